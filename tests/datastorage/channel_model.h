#pragma once

// A flat reference model of a channel (empty, or read from a channel) and
// helpers that compare a channel or another model with it element by element.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/channel/UniformTileCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ChannelModel {

using namespace Ilvex;
using namespace Ilvex::DataStorage;

// Every element of the channel (defined below).
inline std::vector<uint8_t> readAll(const DataChannel& ch);

struct Model {
    int w = 0, h = 0, es = 1;
    ChannelType type = ChannelType(0); // known only when read from a channel
    std::vector<uint8_t> b;

    Model() = default;
    Model(int w_, int h_, int es_) : w(w_), h(h_), es(es_), b(size_t(w_) * size_t(h_) * size_t(es_), 0) {}
    // The channel's content as it is now.
    explicit Model(const DataChannel& ch)
        : w(ch.width()), h(ch.height()), es(ch.elementSize()), type(ch.type()), b(readAll(ch))
    {
    }

    uint8_t* at(int x, int y) { return &b[(size_t(y) * size_t(w) + size_t(x)) * size_t(es)]; }
    const uint8_t* at(int x, int y) const { return &b[(size_t(y) * size_t(w) + size_t(x)) * size_t(es)]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }

    void fill(const IRect& rect, const void* value)
    {
        static const uint8_t zero[256] = {};
        if (!value)
            value = zero;
        const IRect r = rect.clippedTo(w, h);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                std::memcpy(at(x, y), value, size_t(es));
    }

    // Same clipping as copyRect; src must be another model (or a
    // non-overlapping area of this one).
    void copyFrom(const Model& src, const IRect& srcRect, const IPoint& dstPos)
    {
        if (srcRect.isEmpty())
            return;
        IRect s = srcRect.clippedTo(src.w, src.h);
        if (s.isEmpty())
            return;
        const int64_t dx = int64_t(dstPos.x) - srcRect.left, dy = int64_t(dstPos.y) - srcRect.top;
        const int64_t l = std::max<int64_t>(s.left + dx, 0), t = std::max<int64_t>(s.top + dy, 0);
        const int64_t r = std::min<int64_t>(s.right + dx, w), b = std::min<int64_t>(s.bottom + dy, h);
        if (l >= r || t >= b)
            return;
        for (int64_t y = t; y < b; ++y)
            std::memmove(at(int(l), int(y)), src.at(int(l - dx), int(y - dy)), size_t(r - l) * size_t(es));
    }

    // resize with keepContent: old elements inside both sizes stay, the rest is zero.
    void resize(int nw, int nh, bool keep)
    {
        Model n(nw, nh, es);
        if (keep)
            n.copyFrom(*this, IRect(0, 0, w, h), IPoint(0, 0));
        *this = std::move(n);
    }

    std::vector<uint8_t> rect(const IRect& r) const
    {
        std::vector<uint8_t> out(size_t(r.width()) * size_t(r.height()) * size_t(es));
        for (int y = r.top; y < r.bottom; ++y)
            std::memcpy(&out[size_t(y - r.top) * size_t(r.width()) * size_t(es)], at(r.left, y),
                        size_t(r.width()) * size_t(es));
        return out;
    }
};

// Every element of the channel, read through read cursors.
inline std::vector<uint8_t> readAll(const DataChannel& ch)
{
    const int es = ch.elementSize();
    std::vector<uint8_t> out(size_t(ch.width()) * size_t(ch.height()) * size_t(es));
    DataChannel::TileReadOnly cur(ch);
    for (int slot = 0; slot < ch.tileCount(); ++slot) {
        cur.switchTo(slot);
        const IRect v = ch.validTileRect(slot);
        for (int y = v.top; y < v.bottom; ++y)
            std::memcpy(&out[(size_t(y) * size_t(ch.width()) + size_t(v.left)) * size_t(es)],
                        cur.data() + (size_t(y & 63) * 64 + size_t(v.left & 63)) * size_t(es),
                        size_t(v.width()) * size_t(es));
    }
    return out;
}

// Byte-for-byte equality of two models of the same geometry.
inline ::testing::AssertionResult sameModel(const Model& got, const Model& want)
{
    for (size_t i = 0; i < got.b.size(); ++i)
        if (got.b[i] != want.b[i]) {
            const size_t e = i / size_t(got.es);
            return ::testing::AssertionFailure() << "sample (" << e % size_t(got.w) << ", " << e / size_t(got.w)
                                                 << ") byte " << i % size_t(got.es) << ": " << int(got.b[i])
                                                 << " vs " << int(want.b[i]);
        }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult sameContent(const DataChannel& ch, const Model& m)
{
    if (ch.width() != m.w || ch.height() != m.h || ch.elementSize() != m.es)
        return ::testing::AssertionFailure() << "geometry differs: " << ch.width() << "x" << ch.height() << " vs "
                                             << m.w << "x" << m.h;
    const std::vector<uint8_t> got = readAll(ch);
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != m.b[i]) {
            const size_t e = i / size_t(m.es);
            return ::testing::AssertionFailure()
                   << "element (" << e % size_t(m.w) << ", " << e / size_t(m.w) << ") byte " << i % size_t(m.es)
                   << ": " << int(got[i]) << " vs model " << int(m.b[i]);
        }
    return ::testing::AssertionSuccess();
}

// The process-wide cached tile of a value.
inline DataChannel::Tile* cachedTile(int es, const void* value)
{
    DataChannel::TileRef ref;
    UniformTileCache::acquire(ref, es, value);
    return ref.get(); // the cache keeps it alive
}

// Uniform slots refer to the cached tile of their value; data tiles are not
// uniform over their valid area.
inline ::testing::AssertionResult tilesNormalised(const DataChannel& ch)
{
    const int es = ch.elementSize();
    for (int slot = 0; slot < ch.tileCount(); ++slot) {
        if (ch.isTileUniform(slot)) {
            uint8_t v[256];
            ch.tileValue(slot, v);
            if (ch.tileAt(slot) != cachedTile(es, v))
                return ::testing::AssertionFailure() << "uniform slot " << slot << " is not the cached tile";
        } else {
            DataChannel::TileReadOnly cur(&ch, slot);
            if (cur.tile()->isUniformIn(es, ch.validTileRect(slot)))
                return ::testing::AssertionFailure() << "data slot " << slot << " is uniform over its valid area";
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace ChannelModel
