/*
 * Blends a brush stroke's coverage and opacity into work pixels and masks, to restore from a
 * source, erase, or fade toward gray. The apply functions read the start state and write the work
 * state, so running one again with the same inputs does not add to the earlier result. Erasing by
 * colour runs in the order prepareEraseSampling, computeEraseTargets, applySampledEraseRule;
 * desaturation in the order prepareDesaturation, computeGrayRendition, applyDesaturationRule. What
 * lies between those steps is held by the caller in the state, plane and channel arguments. Type
 * combinations that have no processing leave the output as it was.
 */
#include "filter/tools/brush/BrushRules.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/kernels/ipol3/DataProcessing_ipol3.h"
#include "datastorage/kernels/ipol5/DataProcessing_ipol5.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/processing/ProcessingDriver.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

namespace Ilvex {

using namespace DataStorage;

namespace {

// The sample types the colour sampling and the gray rendition accept; other types make their
// callers return early.
bool isMaskType(ChannelType type)
{
    return type == ChannelType_UInt8 || type == ChannelType_UInt16 || type == ChannelType_Float;
}

// The plane's alpha as a channel of the type the interpolation wants next to
// a colour channel of that type; a plane without alpha is opaque.
const DataChannel* alphaAs(const PixelPlane& plane, ChannelType type, DataChannel& holder)
{
    const DataChannel* alpha = plane.channel(ChannelId_Alpha);
    // On a type match the plane's own channel is returned and holder stays unused, so the result
    // is valid only while both the plane and holder live.
    if (alpha && alpha->type() == type)
        return alpha;
    if (alpha) {
        // Converts the whole channel, not just the region about to be painted, so the cost grows
        // with the plane.
        holder = DataChannel(*alpha, type);
    } else {
        holder = DataChannel(plane.size(), type);
        fillRectMax(holder, plane.rect());
    }
    return &holder;
}

// One ipol3 run: out = in1 interpolated toward in2 by mask x opacity.
void interpolate(DataChannel& out, const DataChannel& in1, const DataChannel& in2, const DataChannel& mask,
                 float opacity, const RectRegion& region)
{
    // Callers may pass an empty region; nothing is created or written then.
    if (region.isEmpty())
        return;
    // The kernel is picked from all four types, so the inputs need not share one type. A null
    // result leaves out unchanged.
    BaseDataProcessing::ptr_t p = createDataProcessing_ipol3(out.type(), in1.type(), in2.type(), mask.type());
    if (!p)
        return;
    p->setParameter(opacity);
    sProcessingTarget target;
    target.channel = &out;
    target.region = region;
    applyProcessing3(*p, target, sProcessingSource{&in1}, sProcessingSource{&in2}, sProcessingSource{&mask});
}

RectRegion regionOf(const IRect& rect)
{
    // An empty rectangle gives an empty region, which the callers test before doing any work.
    RectRegion region;
    if (!rect.isEmpty())
        region.add(rect);
    return region;
}

} // namespace

// ---- restore -----------------------------------------------------------------

void applyRestoreRule(const PixelPlane& source, const PixelPlane& startPixels, PixelPlane& workPixels,
                      const DataChannel& startMask, DataChannel& workMask, const DataChannel& coverage, float opacity,
                      const IRect& bounds)
{
    const RectRegion region = regionOf(bounds);
    if (region.isEmpty())
        return;
    for (int id = ChannelId_Gray; id <= ChannelId_Indexed; ++id) {
        const DataChannel* from = source.channel(ChannelId(id));
        const DataChannel* start = startPixels.channel(ChannelId(id));
        // A channel has to exist in all three planes. One that is missing anywhere is skipped and
        // keeps its work samples.
        if (!from || !start || !workPixels.hasChannel(ChannelId(id)))
            continue;
        // The factory is told the types of the two colours and the coverage but not of the alphas,
        // which is why alphaAs brings each alpha to the type of the colour it accompanies.
        BaseDataProcessing::ptr_t p =
            createDataProcessing_ipol5(workPixels.channelType(ChannelId(id)), start->type(), from->type(), coverage.type());
        if (!p)
            continue;
        p->setParameter(opacity);
        DataChannel startAlphaHolder, sourceAlphaHolder;
        const DataChannel* startAlpha = alphaAs(startPixels, start->type(), startAlphaHolder);
        const DataChannel* sourceAlpha = alphaAs(source, from->type(), sourceAlphaHolder);
        sProcessingTarget target;
        // Write access is requested only once a kernel exists, so a skipped channel is not
        // touched.
        target.channel = workPixels.channelForWrite(ChannelId(id));
        target.region = region;
        applyProcessing5(*p, target, sProcessingSource{start}, sProcessingSource{startAlpha}, sProcessingSource{from},
                         sProcessingSource{sourceAlpha}, sProcessingSource{&coverage});
    }
    DataChannel alphaHolder;
    // An existing alpha is used in its own type, since interpolate passes that type to the
    // factory. Only a missing one is built, fully opaque and in the mask's type, so restoring from
    // a source without alpha moves the mask toward its maximum.
    const DataChannel* sourceAlpha = source.channel(ChannelId_Alpha);
    if (!sourceAlpha)
        sourceAlpha = alphaAs(source, startMask.type(), alphaHolder);
    interpolate(workMask, startMask, *sourceAlpha, coverage, opacity, region);
}

// ---- erase without sampling --------------------------------------------------

std::uint8_t eraseOpacityByte(float opacity)
{
    // The NaN test has to come first: clamp would hand a NaN through, and lround has no defined
    // result for it. An opacity of 0.5 gives 127.5, which rounds to 128.
    const float o = std::isnan(opacity) ? 0.0f : std::clamp(opacity, 0.0f, 1.0f);
    return std::uint8_t(std::lround(o * 255.0f));
}

template <int Out, int Cov>
ChannelType DataProcessing_invert_mul<Out, Cov>::getArgType(int index) const
{
    // Index 0 is the output, 1 the mask, 2 the coverage. The cast to unsigned turns a negative
    // index into a large one, so a single comparison rejects both ends.
    static constexpr ChannelType types[3] = {ChannelType(Out), ChannelType(Out), ChannelType(Cov)};
    return unsigned(index) < 3u ? types[index] : ChannelType(0);
}

// Decides from single known values whether a tile needs the sample loop. A null pointer means that
// input has no single value to go by. The shortcuts have to agree with the formula in process2.
template <int Out, int Cov>
int DataProcessing_invert_mul<Out, Cov>::classify2(const void* mask, const void* coverage)
{
    // Two single values can only give a single result.
    if (mask && coverage)
        return Classify_Uniform;
    if (mask) {
        bool zero;
        if constexpr (Out == ChannelType_Float)
            zero = *static_cast<const float*>(mask) == 0.0f;
        else if constexpr (Out == ChannelType_UInt16)
            zero = *static_cast<const std::uint16_t*>(mask) == 0;
        else
            zero = *static_cast<const std::uint8_t*>(mask) == 0;
        // Zero times any keep factor stays zero, so the mask itself is already the answer.
        if (zero)
            return Classify_Input1;
    }
    if (coverage) {
        // Read as 16 bits whatever Cov says, which holds because the instantiations below all use
        // ChannelType_UInt16 for the coverage.
        const std::uint16_t c = *static_cast<const std::uint16_t*>(coverage);
        if (c == 0)
            return Classify_Input1;
        // Here keep is 65535 - 255 * 65535 / 255 = 0, so the result is zero whatever the mask
        // holds. At a lower opacity some of the mask remains and the samples are needed.
        if (c == 65535 && opacity == 255)
            return Classify_Uniform;
    }
    return Classify_Process;
}

// Multiplies the mask by what the brush leaves of it. Both integer divisions truncate: with
// opacity 128 and coverage 65535, keep is 65535 - 32896 = 32639, and an 8-bit mask value of 200
// becomes 6527800 / 65535 = 99.
template <int Out, int Cov>
void DataProcessing_invert_mul<Out, Cov>::process2(void* out, const void* mask, const void* coverage,
                                                   const ISize& size, int)
{
    using T = std::conditional_t<Out == ChannelType_UInt8, std::uint8_t,
                                 std::conditional_t<Out == ChannelType_UInt16, std::uint16_t, float>>;
    T* o = static_cast<T*>(out);
    const T* m = static_cast<const T*>(mask);
    const std::uint16_t* c = static_cast<const std::uint16_t*>(coverage);
    const std::uint32_t op = opacity;
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            // At most 65535 x 65535: fits 32 unsigned bits.
            const std::uint32_t keep = 65535u - op * c[x] / 255u;
            if constexpr (Out == ChannelType_Float)
                o[x] = float(keep) * m[x] / 65535.0f;
            else
                o[x] = T(keep * m[x] / 65535u);
        }
        // Rows lie TileSize samples apart even when size.width is smaller, so stepping by the
        // width would shear the tile.
        o += TileSize;
        m += TileSize;
        c += TileSize;
    }
}

// The member bodies are in this source file, so the combinations used elsewhere must be
// instantiated here. A new mask type needs a line here and a case in createEraseProcessing.
template class DataProcessing_invert_mul<ChannelType_UInt8, ChannelType_UInt16>;
template class DataProcessing_invert_mul<ChannelType_UInt16, ChannelType_UInt16>;
template class DataProcessing_invert_mul<ChannelType_Float, ChannelType_UInt16>;

BaseDataProcessing::ptr_t createEraseProcessing(ChannelType maskType, std::uint8_t opacityByte)
{
    switch (maskType) {
    case ChannelType_UInt8:
        return BaseDataProcessing::ptr_t(
            new DataProcessing_invert_mul<ChannelType_UInt8, ChannelType_UInt16>(opacityByte));
    case ChannelType_UInt16:
        return BaseDataProcessing::ptr_t(
            new DataProcessing_invert_mul<ChannelType_UInt16, ChannelType_UInt16>(opacityByte));
    case ChannelType_Float:
        return BaseDataProcessing::ptr_t(
            new DataProcessing_invert_mul<ChannelType_Float, ChannelType_UInt16>(opacityByte));
    default:
        return {};
    }
}

void applyEraseRule(const DataChannel& startMask, DataChannel& workMask, const DataChannel& coverage, float opacity,
                    const RectRegion& region)
{
    // The processing reads the start mask and writes the work mask through one sample type, so
    // differing types must not get past this point. Coverage is likewise read as 16-bit samples.
    if (region.isEmpty() || startMask.type() != workMask.type() || coverage.type() != ChannelType_UInt16)
        return;
    BaseDataProcessing::ptr_t p = createEraseProcessing(workMask.type(), eraseOpacityByte(opacity));
    if (!p)
        return;
    sProcessingTarget target;
    target.channel = &workMask;
    target.region = region;
    applyProcessing2(*p, target, sProcessingSource{&startMask}, sProcessingSource{&coverage});
}

// ---- erase with sampling -----------------------------------------------------

void prepareEraseSampling(EraseSampling& state, bool sampling, int tolerance, bool erasedecont,
                          const PixelPlane& layerPixels, const DPoint& press, const ProfilePtr& documentProfile,
                          const DataChannel& startMask, PixelPlane& auxPlane, DataChannel& auxChannel)
{
    // Reset first, so that each early return below leaves the state inactive and
    // computeEraseTargets then does nothing.
    state = EraseSampling();
    // The lower limit of 1 keeps the divisor span in TargetRule at 0.009 or more.
    state.tolerance = std::clamp(tolerance, 1, 100);
    state.erasedecont = erasedecont;
    if (!sampling)
        return;

    const PixelFormat all = layerPixels.pixelFormat();
    if (all.count() == 0)
        return;
    // Sixteen components of at most eight bytes; zero outside the plane,
    // where the alpha then reads as transparent.
    alignas(8) std::uint8_t pixel[PixelFormat::MaxEntries * 8] = {};
    const IPoint at{int(press.x), int(press.y)};
    if (layerPixels.rect().contains(at))
        tGetData(layerPixels, IRect(at.x, at.y, at.x + 1, at.y + 1), pixel, 0, all);
    ColorExchange color(all, documentProfile, pixel);
    // A fully transparent sample offers no colour to compare with, so sampling stays off.
    if (color.ToQColor(CMM::cProfile::ptr_t()).alpha() == 0)
        return;

    const PixelFormat colours = layerPixels.pixelFormat(ColorChannelsMask);
    PixelFormat format;
    // Stops at MaxChannels because TargetRule keeps its sample values in an array of that size.
    for (int i = 0; i < colours.count() && i < EraseSampling::MaxChannels; ++i)
        format.append(colours.entry(i).id, colours.entry(i).type);
    // One maximum scales all the channels, so they need a common type that is among the supported
    // ones.
    if (format.count() == 0 || !isMaskType(format.commonType()))
        return;
    const PixelFormat components = color.GetPixelFormat();
    for (int i = 0; i < format.count(); ++i) {
        const int c = components.indexOf(format.entry(i).id);
        // A colour channel without a counterpart in the sampled colour would make the distance
        // meaningless, so sampling is given up altogether.
        if (c < 0)
            return;
        state.component[i] = c;
        state.byteOffset[i] = format.offset(i);
    }
    state.color = color;
    state.format = format;
    state.sampleType = format.commonType();
    state.channelCount = format.count();
    state.maximum = state.sampleType == ChannelType_UInt8 ? 255.0f
                    : state.sampleType == ChannelType_UInt16 ? 65535.0f
                                                              : 1.0f;
    // Set only after the last return that gives up; the two copies below are likewise made on this
    // path alone.
    state.active = true;
    auxPlane = layerPixels;
    auxChannel = startMask;
}

namespace {

template <class C>
double componentAt(const std::uint8_t* pixel, int offset)
{
    C v;
    // Components are packed without regard to alignment, so they are copied out instead of being
    // read through a cast pointer.
    std::memcpy(&v, pixel + offset, sizeof(C));
    return double(v);
}

// The target of one colour: e = clamp((d - lo) / span, 0, 1), d the distance
// of the colour channels (full scale 1) to the sampled colour.
struct TargetRule {
    // Held by reference: the state must outlive the rule.
    const EraseSampling& state;
    double lo;
    double span;
    double sample[EraseSampling::MaxChannels];

    explicit TargetRule(const EraseSampling& s) : state(s)
    {
        // With a tolerance of 50, lo is 0.05 and span 0.45: a distance up to 0.05 gives target 0,
        // 0.275 gives 0.5, and 0.5 or more gives 1.
        const double tol = s.tolerance / 100.0;
        lo = 0.1 * tol;
        span = 0.9 * tol;
        for (int i = 0; i < s.channelCount; ++i)
            sample[i] = double(s.color.values[s.component[i]]);
    }

    double target(const std::uint8_t* pixel) const
    {
        double sum = 0.0;
        const double scale = 1.0 / double(state.maximum);
        for (int i = 0; i < state.channelCount; ++i) {
            double v;
            if (state.sampleType == ChannelType_UInt8)
                v = componentAt<std::uint8_t>(pixel, state.byteOffset[i]);
            else if (state.sampleType == ChannelType_UInt16)
                v = componentAt<std::uint16_t>(pixel, state.byteOffset[i]);
            else
                v = componentAt<float>(pixel, state.byteOffset[i]);
            const double d = v * scale - sample[i];
            sum += d * d;
        }
        // The distance is not divided by the channel count, so with three channels it can reach
        // about 1.73; clamp turns whatever exceeds the tolerance into 1.
        const double e = (std::sqrt(sum) - lo) / span;
        return std::clamp(e, 0.0, 1.0);
    }
};

template <class T>
constexpr double fullScale()
{
    if constexpr (std::is_same_v<T, float>)
        return 1.0;
    else
        return double(std::numeric_limits<T>::max());
}

// A target e in the channel's samples; integers rounded half away from zero.
template <class T>
T storedTarget(double e)
{
    // Expects e within 0 to 1, as target returns it; a larger value would not fit T.
    if constexpr (std::is_same_v<T, float>)
        return float(e);
    else
        return T(std::lround(e * fullScale<T>()));
}

// Lowers each target sample in rect to the rule's value for the colour at that place and never
// raises one, so passes over several colour planes would keep the minimum. T is the target's
// sample type; the colours may have another.
template <class T>
void computeTargetsOf(const EraseSampling& state, const PixelPlane& colours, DataChannel& target, const IRect& rect)
{
    const TargetRule rule(state);
    const int bpp = state.format.bytesPerPixel();
    std::vector<std::uint8_t> pixels(std::size_t(TileSize) * std::size_t(bpp));
    std::vector<T> values(TileElements);
    ReadCursorSet cursors;
    // Clipped to both images, so the tile slots computed below exist in each.
    const IRect r = rect.intersected(IRect(0, 0, target.width(), target.height())).intersected(colours.rect());
    if (r.isEmpty())
        return;
    // The bottom edge is exclusive: without the - 1, a rectangle ending exactly on a tile border
    // would also visit the next row of tiles.
    for (int ty = r.top >> TileShift; ty <= (r.bottom - 1) >> TileShift; ++ty) {
        for (int tx = r.left >> TileShift; tx <= (r.right - 1) >> TileShift; ++tx) {
            const int slot = ty * target.tilesX() + tx;
            // The slot is worked out per image from its own number of tiles per row.
            const int colourSlot = ty * colours.tilesX() + tx;
            const IRect tileRect = target.validTileRect(slot);
            const IRect area = tileRect.intersected(r);
            const bool uniformTarget = target.isTileUniform(slot);
            DataChannel::TileReadOnly current(&target, slot);
            if (uniformTarget) {
                T v;
                current.value(&v);
                if (v == T(0))
                    continue; // nothing left to lower
            }
            const int uniformColours = PixelPlane::tileCursors(cursors, colours, state.format, area, colourSlot);
            // setTileValue replaces the whole tile, so the shortcut also requires that the
            // rectangle covers all of the tile's valid area; otherwise samples outside rect would
            // change.
            if (uniformTarget && uniformColours == cursors.size() && area == tileRect) {
                // One colour over one target: one value for the whole tile.
                T v;
                current.value(&v);
                packChannelRows(pixels.data(), cursors, state.format, 0, 1);
                const double e = rule.target(pixels.data());
                if (e < double(v) / fullScale<T>()) {
                    const T stored = storedTarget<T>(e);
                    // Rounding up can leave e just below the stored value: 0.5 is stored as 128 in
                    // 8 bits, and 128 / 255 is still larger than 0.5. Comparing the stored values
                    // avoids writing the same number again.
                    if (stored != v) {
                        // The read access lets go of the tile before the tile is changed; v was
                        // copied out earlier.
                        current.switchTo(-1);
                        target.setTileValue(slot, &stored);
                    }
                }
                continue;
            }
            // Works on a copy, so a tile in which no sample falls is never opened for writing.
            std::memcpy(values.data(), current.data(), sizeof(T) * TileElements);
            bool changed = false;
            for (int y = area.top; y < area.bottom; ++y) {
                // Position inside the tile, with rows TileSize apart. An area starting 3 rows and
                // 5 columns into the tile begins at 3 * TileSize + 5.
                const int index = (y - tileRect.top) * TileSize + (area.left - tileRect.left);
                packChannelRows(pixels.data(), cursors, state.format, index, area.width());
                for (int i = 0; i < area.width(); ++i) {
                    T& v = values[std::size_t(index + i)];
                    // Zero cannot fall further, so the distance need not be computed.
                    if (v == T(0))
                        continue;
                    const double e = rule.target(pixels.data() + std::size_t(i) * std::size_t(bpp));
                    if (e < double(v) / fullScale<T>()) {
                        const T stored = storedTarget<T>(e);
                        if (stored != v) {
                            v = stored;
                            changed = true;
                        }
                    }
                }
            }
            current.switchTo(-1);
            if (!changed)
                continue;
            DataChannel::TileReadWrite write(&target, slot, 1);
            T* data = write.dataAs<T>();
            // Copies back only the rows and columns of the area; the rest of the tile is left
            // alone.
            for (int y = area.top; y < area.bottom; ++y) {
                const int index = (y - tileRect.top) * TileSize + (area.left - tileRect.left);
                std::memcpy(data + index, values.data() + index, sizeof(T) * std::size_t(area.width()));
            }
        }
    }
}

} // namespace

void computeEraseTargets(const EraseSampling& state, const PixelPlane& colours, DataChannel& target,
                         const IRect& rect)
{
    if (!state.active || state.channelCount == 0)
        return;
    // Chosen by the mask's type, not the colours': an 8-bit mask over float colours works because
    // TargetRule reads the colours by state.sampleType.
    switch (target.type()) {
    case ChannelType_UInt8: computeTargetsOf<std::uint8_t>(state, colours, target, rect); break;
    case ChannelType_UInt16: computeTargetsOf<std::uint16_t>(state, colours, target, rect); break;
    case ChannelType_Float: computeTargetsOf<float>(state, colours, target, rect); break;
    default: break;
    }
}

void applySampledEraseRule(const DataChannel& startMask, DataChannel& workMask, const DataChannel& target,
                           const DataChannel& coverage, float opacity, const RectRegion& region)
{
    // Where coverage times opacity is one half, a start value of 200 with a target of 80 becomes
    // 140. A target equal to the start leaves the mask at its start value.
    interpolate(workMask, startMask, target, coverage, opacity, region);
}

// ---- desaturation ------------------------------------------------------------

void prepareDesaturation(const PixelPlane& startPixels, PixelPlane& auxPlane)
{
    // Pixels that computeGrayRendition has not reached yet equal the start, so blending toward
    // them leaves the start colours.
    auxPlane = startPixels;
}

void computeGrayRendition(const PixelPlane& startPixels, PixelPlane& auxPlane, const IRect& rect)
{
    const ChannelType type = startPixels.colorChannelType();
    const IRect r = rect.intersected(startPixels.rect()).intersected(auxPlane.rect());
    if (!isMaskType(type) || r.isEmpty())
        return;
    // No profile: the working gray profile is the rendition's reference.
    PixelPlane gray(channelBit(ChannelId_Gray), type, startPixels.size());
    // Two conversions: the first reduces the colours to a single gray channel, the second spreads
    // that gray over auxPlane's own channels. The temporary plane has the full image size, so r
    // means the same place in all three planes.
    gray.convertFrom(startPixels, r, r.topLeft());
    auxPlane.convertFrom(gray, r, r.topLeft());
}

void applyDesaturationRule(const PixelPlane& startPixels, PixelPlane& workPixels, const PixelPlane& gray,
                           const DataChannel& coverage, float opacity, const IRect& bounds)
{
    const RectRegion region = regionOf(bounds);
    if (region.isEmpty())
        return;
    // Channels are paired by id, so gray must carry the same colour channels as the start pixels;
    // a plane holding only a gray channel would match nothing in a colour image.
    for (int id = ChannelId_Gray; id <= ChannelId_Indexed; ++id) {
        const DataChannel* start = startPixels.channel(ChannelId(id));
        const DataChannel* toward = gray.channel(ChannelId(id));
        if (!start || !toward || !workPixels.hasChannel(ChannelId(id)))
            continue;
        interpolate(*workPixels.channelForWrite(ChannelId(id)), *start, *toward, coverage, opacity, region);
    }
}

} // namespace Ilvex
