#pragma once

// Planes for the combine-function tests: built from a channel set and a
// sample type, filled by fraction of full scale, read back as fractions, and
// a capture of the warnings the document library logs.

#include "datastorage/DataStorageTestSupport.h"

#include "datastorage/plane/PixelPlane.h"
#include "document/combine/LayerCombiner.h"
#include "support/MessageCapture.h"

#include <functional>

namespace CombineTest {

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace Ilvex::Document;
using namespace DataStorageTest;

constexpr uint32_t bit(ChannelId id) { return channelBit(id); }
constexpr uint32_t CMYK = bit(ChannelId_Cyan) | bit(ChannelId_Magenta) | bit(ChannelId_Yellow) | bit(ChannelId_Black);
constexpr uint32_t Lab = bit(ChannelId_L) | bit(ChannelId_A) | bit(ChannelId_B);

inline double fullOf(ChannelType t)
{
    return t == U8 ? 255.0 : t == U16 ? 65535.0 : 1.0;
}

// Writes fraction u of full scale into rect of the channel (integers rounded
// to the nearest).
inline void fillUnit(DataChannel& ch, const IRect& rect, double u)
{
    switch (ch.type()) {
    case U8: { const uint8_t v = fromUnit<uint8_t>(u); fillRect(ch, rect, &v); break; }
    case U16: { const uint16_t v = fromUnit<uint16_t>(u); fillRect(ch, rect, &v); break; }
    case F32: { const float v = float(u); fillRect(ch, rect, &v); break; }
    default: { const double v = u; fillRect(ch, rect, &v); break; }
    }
}

inline void fillUnit(PixelPlane& plane, ChannelId id, double u)
{
    fillUnit(*plane.channelForWrite(id), plane.rect(), u);
}

inline void fillUnit(PixelPlane& plane, ChannelId id, const IRect& rect, double u)
{
    fillUnit(*plane.channelForWrite(id), rect, u);
}

// Sample (x, y) as a fraction of full scale.
inline double unitAt(const DataChannel& ch, int x, int y)
{
    const IRect r(x, y, x + 1, y + 1);
    switch (ch.type()) {
    case U8: { uint8_t v; getData(ch, r, &v, 1); return v / 255.0; }
    case U16: { uint16_t v; getData(ch, r, &v, 2); return v / 65535.0; }
    case F32: { float v; getData(ch, r, &v, 4); return v; }
    default: { double v; getData(ch, r, &v, 8); return v; }
    }
}

inline double unitAt(const PixelPlane& plane, ChannelId id, int x, int y)
{
    return unitAt(*plane.channel(id), x, y);
}

// One unit of the type: the tolerance of a comparison in fractions.
inline double step(ChannelType t)
{
    return t == F32 ? 1e-6 : 1.0 / fullOf(t);
}

// The fraction u as the type stores it.
inline double stored(ChannelType t, double u)
{
    return t == F32 ? double(float(u)) : std::lround(u * fullOf(t)) / fullOf(t);
}

inline RectRegion regionOf(const IRect& r)
{
    RectRegion region;
    region.add(r);
    return region;
}

// Every sample of every channel of two planes equal, bit for bit.
inline bool samePlanes(const PixelPlane& a, const PixelPlane& b)
{
    if (a.channelMask() != b.channelMask() || a.size() != b.size())
        return false;
    for (int id = 0; id < PixelPlane::MaxChannels; ++id) {
        const DataChannel* ca = a.channel(ChannelId(id));
        const DataChannel* cb = b.channel(ChannelId(id));
        if (!ca)
            continue;
        if (ca->type() != cb->type())
            return false;
        const size_t n = size_t(a.width()) * size_t(a.height()) * size_t(ca->elementSize());
        std::vector<unsigned char> pa(n), pb(n);
        const unsigned stride = unsigned(a.width() * ca->elementSize());
        getData(*ca, a.rect(), pa.data(), stride);
        getData(*cb, b.rect(), pb.data(), stride);
        if (pa != pb)
            return false;
    }
    return true;
}

// A deep copy of a plane (its own tiles), to compare a composite against.
inline PixelPlane snapshot(const PixelPlane& p)
{
    PixelPlane copy(p.channelMask(), p.colorChannelType() ? p.colorChannelType() : U8, p.size());
    for (int id = 0; id < PixelPlane::MaxChannels; ++id)
        if (const DataChannel* c = p.channel(ChannelId(id)))
            copy.setChannel(ChannelId(id), DataChannel(*c));
    return copy;
}

// The warnings of category "lib.doc" while alive.
class DocWarnings : public TestSupport::MessageCapture {
public:
    DocWarnings()
        : MessageCapture({.category = "lib.doc", .type = QtWarningMsg, .forwardOthers = false})
    {
    }
};

// Calls a combine function in place, as the layer combiner does.
inline void combineInPlace(LayerCombiner::CombineFunction fn, PixelPlane& plane, const RectRegion& region,
                           uint32_t channels, const PixelPlane& layer, DataChannel* layerAlpha, float opacity,
                           IPoint layerOffset = {0, 0}, IPoint alphaOffset = {0, 0})
{
    DataChannel* backdropAlpha = const_cast<DataChannel*>(plane.channel(ChannelId_Alpha));
    fn(plane, region, channels, plane, backdropAlpha, layer, opacity, layerAlpha, layerOffset, alphaOffset, nullptr);
}

} // namespace CombineTest
