/*
 * Paints a gradient into a plane, tile by tile and pixel by pixel. FillGradient picks the template
 * instance from the mask's and the plane's sample types, and the constructor converts the stops
 * into a table of samples in the plane's own format. Run then goes through the region's
 * rectangles, FillTiles through their tiles, and BeginTile points the row pointers at the current
 * tile before FillPixel writes to it. For each pixel, ParameterAt gives t, FindSegment finds the
 * stops around it and Quantise stores the blend. The tile pointers and the last segment are state
 * of the object, so one object serves one fill on one thread.
 */
#include "document/shapes/GradientFillKernel.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "cmm/registry/XFormCache.h"

#include <QMutexLocker>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <type_traits>

namespace Ilvex::Document {

using DataStorage::ChannelType;
using DataStorage::DataChannel;
using DataStorage::PixelFormat;

namespace {

// The code also relies on this being 64 through the shifts by 6, so the two must change together.
constexpr int Tile = 64;
constexpr double FullTurn = 6.283185307179586;
// Shorter direction vectors leave t undefined (the division by |o|^2).
constexpr double MinDirectionLength = 1e-9;

// A plain count that orders no other data, so relaxed access is enough.
std::atomic<std::uint64_t> g_fillRuns{0};

template <class T>
constexpr ChannelType ChannelTypeOf()
{
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return DataStorage::ChannelType_UInt8;
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return DataStorage::ChannelType_UInt16;
    else if constexpr (std::is_same_v<T, float>)
        return DataStorage::ChannelType_Float;
    else
        return DataStorage::ChannelType_Double;
}

// Stop opacities from files may lie outside 0..100: they are clamped so
// that the integer columns never overflow.
template <class P>
P OpacitySample(int percent)
{
    // The product is cut, not rounded: 50 percent gives 127 in 8 bits (from 127.5) and 32767 in 16
    // bits. 150 percent is clamped to 100 and gives 255.
    const int opacity = std::clamp(percent, 0, 100);
    if constexpr (std::is_same_v<P, std::uint8_t>)
        return P(int(double(opacity) * 0.01 * 255.0));
    else if constexpr (std::is_same_v<P, std::uint16_t>)
        return P(int(double(opacity) * 0.01 * 65535.0));
    else if constexpr (std::is_same_v<P, float>)
        return float(double(opacity) * 0.01);
    else
        return double(opacity) * 0.01;
}

} // namespace

std::uint64_t GradientFillRuns()
{
    return g_fillRuns.load(std::memory_order_relaxed);
}

template <class M, class P>
tGradientFill<M, P>::tGradientFill(DataStorage::PixelPlane& plane, const GradientData& gradient,
                                   const GradientGeometry& geometry, const DataChannel* mask, int level)
    : stops_(gradient.points), n_(int(gradient.points.size())), geometry_(geometry),
      smooth_(float(gradient.smooth) * 0.01f), mask_(mask)
{
    if (mask_)
        maskCursor_.emplace(*mask_);
    // These flags let FindSegment skip the search for enabled neighbours when no stop has anything
    // disabled.
    for (const GradientPoint& stop : stops_) {
        someColorDisabled_ = someColorDisabled_ || !stop.colorEnabled;
        someOpacityDisabled_ = someOpacityDisabled_ || !stop.opacityEnabled;
    }
    // Past 150 halvings the float is 0 anyway.
    for (int i = 0; i < std::min(level, 160); ++i)
        scale_ *= 0.5f;

    const PixelFormat format = plane.pixelFormat(0x7ffffffeu);
    k_ = format.count();
    // One row per stop, one column per channel. With 4 channels, channel 3 of stop 2 is at 2 * 4 +
    // 3 = 11.
    table_.assign(size_t(n_) * size_t(k_), P(0));
    alphaIndex_ = format.indexOf(ChannelId_Alpha);

    // Stop colours in the plane's own format and profile. Colours are not
    // written into double layouts directly: they go through float.
    using Exchange = std::conditional_t<std::is_same_v<P, double>, float, P>;
    const PixelFormat layout(format.channelMask(), ChannelTypeOf<Exchange>());
    DataStorage::sXFormOptions options;
    options.intent = 0;
    // At least one element, so the buffer is not empty even for a plane without channels.
    std::vector<Exchange> pixel(size_t(std::max(k_, 1)));
    for (int i = 0; i < n_; ++i) {
        // Cleared for each stop, so a channel that ToPixel does not write holds 0 and not the
        // previous stop's value.
        std::fill(pixel.begin(), pixel.end(), Exchange(0));
        stops_[size_t(i)].color.ToPixel(layout, plane.profile(), pixel.data(), options);
        for (int c = 0; c < k_; ++c)
            table_[size_t(i) * size_t(k_) + size_t(c)] = P(pixel[size_t(c)]);
        // The alpha column comes from the stop's opacity and replaces whatever the colour
        // conversion put there.
        if (alphaIndex_ >= 0)
            table_[size_t(i) * size_t(k_) + size_t(alphaIndex_)] = OpacitySample<P>(stops_[size_t(i)].opacity);
    }

    cursors_.reserve(size_t(k_));
    rows_.assign(size_t(k_), nullptr);
    // The cursors follow the order of the format's entries, which is also the order of the table's
    // columns; FillPixel uses one index for both.
    for (int c = 0; c < k_; ++c)
        cursors_.emplace_back(*plane.channelForOverwrite(format.entry(c).id));
    tilesX_ = plane.tilesX();

    // The end points are given for the full-size image, so the direction is reduced by the same
    // factor as the plane.
    ox_ = double(scale_) * (geometry_.End.x - geometry_.Start.x);
    oy_ = double(scale_) * (geometry_.End.y - geometry_.Start.y);
    length_ = std::sqrt(ox_ * ox_ + oy_ * oy_);
    degenerate_ = length_ < MinDirectionLength;
    if (!degenerate_) {
        const double squared = length_ * length_;
        // Dividing by the squared length makes a dot product with (ux_, uy_) come out directly in
        // units of the gradient's length. For a direction of (100, 0), ux_ is 0.01 and a pixel 25
        // to the right of Start gets t = 0.25.
        ux_ = ox_ / squared;
        uy_ = oy_ / squared;
        baseAngle_ = std::atan2(uy_, ux_);
    }
    const double aspect = geometry_.Aspect;
    if (std::isfinite(aspect) && aspect > 0.0)
        acrossScale_ = 1.0 / aspect;
}

template <class M, class P>
tGradientFill<M, P>::~tGradientFill() = default;

// Each rectangle gets a share of the progress equal to its share of the area: 64 x 64 and 64 x 192
// pixels weigh 0.25 and 0.75. A cancel request is checked before each rectangle, and again after
// each tile in FillTiles.
template <class M, class P>
void tGradientFill<M, P>::Run(const RectRegion& region, DataStorage::BaseProgressData* progress)
{
    if (n_ == 0 || k_ == 0)
        return;
    auto* staged = dynamic_cast<DataStorage::ProgressData*>(progress);
    DataStorage::ProgressStage stage(staged);
    double total = 0.0;
    for (const IRect& r : region)
        total += double(r.width()) * double(r.height());
    for (const IRect& r : region) {
        if (DataStorage::isCancelled(progress))
            return;
        if (staged && total > 0.0)
            staged->setStepWeight(double(r.width()) * double(r.height()) / total);
        FillRect(r, progress);
    }
}

template <class M, class P>
void tGradientFill<M, P>::FillRect(const IRect& rect, DataStorage::BaseProgressData* progress)
{
    if (!progress) {
        FillTiles(rect, nullptr);
        return;
    }
    // Counts the tiles the rectangle touches, with the same bounds as FillTiles. Columns 10 to 130
    // give x0 = 0 and x1 = 193 / 64 = 3, so three tiles.
    const int x0 = rect.left >> 6, y0 = rect.top >> 6;
    int x1 = (rect.right + Tile - 1) / Tile, y1 = (rect.bottom + Tile - 1) / Tile;
    // An empty rectangle on a tile edge gives x1 == x0. One more keeps the total above 0, and
    // FillTiles skips that tile because its area is empty.
    if (x1 == x0)
        ++x1;
    if (y1 == y0)
        ++y1;
    DataStorage::ProgressStage stage(dynamic_cast<DataStorage::ProgressData*>(progress));
    {
        // Both counters are set under the lock, so code that takes the same mutex does not see the
        // new total with the old count.
        QMutexLocker lock(&progress->mutex);
        progress->total.store((x1 - x0) * (y1 - y0));
        progress->done.store(0);
    }
    FillTiles(rect, progress);
}

template <class M, class P>
void tGradientFill<M, P>::FillTiles(const IRect& rect, DataStorage::BaseProgressData* progress)
{
    const int x0 = rect.left >> 6, y0 = rect.top >> 6;
    int x1 = (rect.right + Tile - 1) / Tile, y1 = (rect.bottom + Tile - 1) / Tile;
    if (x1 == x0)
        ++x1;
    if (y1 == y0)
        ++y1;
    for (int ty = y0; ty < y1; ++ty) {
        for (int tx = x0; tx < x1; ++tx) {
            const IRect area = IRect(tx * Tile, ty * Tile, tx * Tile + Tile, ty * Tile + Tile).intersected(rect);
            if (area.isEmpty())
                continue;
            const int admitted = BeginTile(tx, ty, area, progress);
            if (admitted != 0) {
                const int width = area.width();
                for (int y = area.top; y < area.bottom; ++y) {
                    // Index of the area's first pixel of this row within the tile. In a tile whose
                    // origin is (64, 0), the pixel (70, 2) is at 2 * 64 + 6 = 134.
                    int position = (y - originY_) * Tile + (area.left - originX_);
                    const int end = position + width;
                    if (admitted == 1) {
                        for (; position < end; ++position)
                            FillPixel(position);
                    } else {
                        // The mask is a gate, not a weight: a sample that is not 0 lets the pixel
                        // be painted at full strength.
                        for (; position < end; ++position)
                            if (maskData_[position] != M(0))
                                FillPixel(position);
                    }
                }
            }
            if (DataStorage::isCancelled(progress))
                return;
        }
    }
}

// Readies one tile and returns how to fill it: 0 to skip it, 1 to fill the whole area, 2 to test
// the mask for each pixel. Must run before FillPixel, which reads the origin and row pointers set
// here.
template <class M, class P>
int tGradientFill<M, P>::BeginTile(int tileX, int tileY, const IRect& area, DataStorage::BaseProgressData* progress)
{
    // Counted before the mask can rule the tile out, so skipped tiles still move the progress
    // towards the total set in FillRect.
    if (progress)
        progress->step();
    int admitted = 1;
    if (mask_) {
        const int maskSlot = tileY * mask_->tilesX() + tileX;
        maskCursor_->switchTo(maskSlot);
        // A tile that is 0 throughout is left before the channel cursors move, so the plane's tile
        // is not touched at all.
        if (mask_->isTileUniform(maskSlot)) {
            M value{};
            mask_->tileValue(maskSlot, &value);
            if (value == M(0))
                return 0;
        }
        maskData_ = maskCursor_->template dataAs<M>();
        admitted = 2;
    }
    originX_ = tileX * Tile;
    originY_ = tileY * Tile;
    const int slot = tileY * tilesX_ + tileX;
    const IRect inTile = area.translated(-originX_, -originY_);
    for (int c = 0; c < k_; ++c) {
        // Without a mask all of the area gets new values, so its old content is not needed. With a
        // mask the pixels it shuts out must keep theirs, hence the ordinary switch.
        if (admitted == 1)
            cursors_[size_t(c)].switchToOverwrite(slot, inTile);
        else
            cursors_[size_t(c)].switchTo(slot);
        rows_[size_t(c)] = cursors_[size_t(c)].template dataAs<P>();
    }
    return admitted;
}

// Returns t without limiting it to 0..1; FillPixel deals with values outside. Start is reduced
// here by the same scale as the direction.
template <class M, class P>
double tGradientFill<M, P>::ParameterAt(double x, double y) const
{
    if (degenerate_)
        return 0.0;
    const double dx = x - double(scale_) * geometry_.Start.x;
    const double dy = y - double(scale_) * geometry_.Start.y;
    double t = 0.0;
    switch (geometry_.Type) {
    case GradientType_Linear:
        t = dx * ux_ + dy * uy_;
        break;
    case GradientType_Reflected:
        t = std::fabs(dx * ux_ + dy * uy_);
        break;
    case GradientType_Radial:
        if (acrossScale_ == 1.0) {
            t = std::sqrt(dx * dx + dy * dy) / length_;
        } else {
            // Along and across Start -> End in units of its length, the
            // second axis stretched to the first.
            const double along = dx * ux_ + dy * uy_;
            // With direction (100, 0) and Aspect 0.5, acrossScale_ is 2: a pixel 50 below Start
            // has across = -0.5 * 2 = -1 and so t = 1, at half the distance needed along the axis.
            const double across = (dx * uy_ - dy * ux_) * acrossScale_;
            t = std::sqrt(along * along + across * across);
        }
        break;
    case GradientType_Angle: {
        // The difference of two angles can be negative, and adding 1 brings it into the turn. With
        // End to the right of Start, a pixel straight below gets 0.25, and one straight above gets
        // -0.25, which becomes 0.75.
        const double a = (std::atan2(dy, dx) - baseAngle_) / FullTurn;
        t = a < 0.0 ? a + 1.0 : a;
        break;
    }
    case GradientType_Diamond:
        // For direction (100, 0) and an offset of (30, 40) this gives 0.3 + 0.4 = 0.7.
        t = std::fabs(dx * ux_ + dy * uy_) + std::fabs(dx * uy_ - dy * ux_);
        break;
    default:
        break;
    }
    // A NaN would fail both end tests in FillPixel and go on into the segment search.
    return std::isnan(t) ? 0.0 : t;
}

// Needs at least two stops, in ascending order of position. The search starts from the last
// pixel's segment, since neighbouring pixels mostly share it.
template <class M, class P>
void tGradientFill<M, P>::FindSegment(double t)
{
    int j = segment_ < 0 ? 0 : segment_;
    while (j < n_ - 2 && t > double(stops_[size_t(j) + 1].position))
        ++j;
    // A t equal to a stop's position belongs to the segment before that stop, from whichever side
    // the search comes. With stops at 0, 0.5, 0.5 and 1, t = 0.5 gives segment 0 and t = 0.51
    // gives segment 2, so the segment of zero width is not chosen.
    while (j > 0 && t <= double(stops_[size_t(j)].position))
        --j;
    // The neighbours depend only on the segment, so those already stored still hold.
    if (j == segment_)
        return;
    segment_ = j;
    c0_ = a0_ = j;
    c1_ = a1_ = j + 1;
    // The nearest stops on each side whose colour (or opacity) is enabled;
    // the end stops when none is.
    auto neighbours = [&](bool GradientPoint::*enabled, int& lower, int& upper) {
        lower = 0;
        // Stops at index 1 or ior higher are tested, so the first stop serves as the fallback even
        // when disabled, as does the last one above. With four stops and stop 1 disabled, segment
        // 1 blends from stop 0 to stop 2.
        for (int i = j; i >= 1; --i)
            if (stops_[size_t(i)].*enabled) {
                lower = i;
                break;
            }
        upper = n_ - 1;
        for (int i = j + 1; i <= n_ - 2; ++i)
            if (stops_[size_t(i)].*enabled) {
                upper = i;
                break;
            }
    };
    if (someColorDisabled_)
        neighbours(&GradientPoint::colorEnabled, c0_, c1_);
    if (someOpacityDisabled_)
        neighbours(&GradientPoint::opacityEnabled, a0_, a1_);
}

// Turns a blended value into a sample. Integers are rounded (127.4 gives 127, 127.5 gives 128) and
// limited to the type's range; floating point samples are limited to 0..1. NaN gives 0. The value
// passes through float, so double planes get float precision.
template <class M, class P>
P tGradientFill<M, P>::Quantise(double v)
{
    const float f = float(v);
    if constexpr (std::is_integral_v<P>) {
        constexpr float top = float(std::numeric_limits<P>::max());
        // Clamped before the conversion: a float outside the integer's range
        // (or not a number) must never reach it.
        if (!(f > 0.0f))
            return P(0);
        if (f >= top)
            return std::numeric_limits<P>::max();
        return P(int(f + 0.5f));
    } else {
        if (!(f >= 0.0f))
            return P(0);
        return P(std::min(f, 1.0f));
    }
}

template <class M, class P>
void tGradientFill<M, P>::FillPixel(int position)
{
    // Locals: the stores below are of the plane's sample type, which for
    // 8-bit planes may alias anything, members included.
    const int k = k_;
    P* const* rows = rows_.data();
    // Undoes the index made in FillTiles: 134 gives column 134 & 63 = 6 and row 134 >> 6 = 2.
    const double x = double(originX_ + (position & (Tile - 1)));
    const double y = double(originY_ + (position >> 6));
    double t = ParameterAt(x, y);
    // Reversed ahead of the end tests, so the first and last stop change places as well.
    if (geometry_.Reverse)
        t = 1.0 - t;
    const P* first = table_.data();
    // Beyond the ends the first or last stop is used as it is, enabled or not and without dither.
    // A single stop must leave here too, because FindSegment would pick a second stop that does
    // not exist.
    if (n_ == 1 || t <= 0.0 || t >= 1.0) {
        const P* row = (n_ == 1 || t <= 0.0) ? first : first + size_t(n_ - 1) * size_t(k);
        for (int c = 0; c < k; ++c)
            rows[c][position] = Quantise(double(row[c]));
        return;
    }
    FindSegment(t);
    const double s = double(smooth_);
    // Mixes the straight fraction f with the curve 3f^2 - 2f^3 by the smoothness. For f = 0.25 the
    // curve gives 0.15625, so a smoothness of 0.5 results in 0.203125.
    auto weight = [&](int s0, int s1) {
        const double p0 = double(stops_[size_t(s0)].position);
        const double f = (t - p0) / (double(stops_[size_t(s1)].position) - p0);
        const float ff = float(f);
        const float curve = ff * ff * (3.0f - 2.0f * ff);
        return (1.0 - s) * f + s * double(curve);
    };
    const int alphaIndex = alphaIndex_;
    const double wColour = weight(c0_, c1_);
    // Opacity needs its own weight only when disabled stops give it other neighbours than the
    // colour has.
    const double wAlpha = alphaIndex >= 0 && (a0_ != c0_ || a1_ != c1_) ? weight(a0_, a1_) : wColour;
    const P* colour0 = first + size_t(c0_) * size_t(k);
    const P* colour1 = first + size_t(c1_) * size_t(k);
    const P* alpha0 = first + size_t(a0_) * size_t(k);
    const P* alpha1 = first + size_t(a1_) * size_t(k);
    [[maybe_unused]] const bool dither = geometry_.Dither;
    for (int c = 0; c < k; ++c) {
        double v;
        if (c == alphaIndex)
            v = (1.0 - wAlpha) * double(alpha0[c]) + wAlpha * double(alpha1[c]);
        else
            v = (1.0 - wColour) * double(colour0[c]) + wColour * double(colour1[c]);
        // The offset is one of 11 steps from -0.4 to 0.4, drawn anew for each channel. It stays
        // below half a step, so 100.0 still rounds to 100, while 100.5 becomes 100 or 101.
        // Floating point planes are not dithered.
        if constexpr (std::is_integral_v<P>) {
            // Process-wide generator, never seeded here: dithered fills are
            // not reproducible between runs.
            if (dither)
                v += double((std::rand() % 11) - 5) / 5.0 * 0.4;
        }
        rows[c][position] = Quantise(v);
    }
}

// The members are defined in this file, so other files can link only the pairs of mask and plane
// type instantiated here.
template class tGradientFill<std::uint8_t, std::uint8_t>;
template class tGradientFill<std::uint8_t, std::uint16_t>;
template class tGradientFill<std::uint8_t, float>;
template class tGradientFill<std::uint8_t, double>;
template class tGradientFill<std::uint16_t, std::uint8_t>;
template class tGradientFill<std::uint16_t, std::uint16_t>;
template class tGradientFill<std::uint16_t, float>;
template class tGradientFill<std::uint16_t, double>;
template class tGradientFill<float, std::uint8_t>;
template class tGradientFill<float, std::uint16_t>;
template class tGradientFill<float, float>;
template class tGradientFill<float, double>;
template class tGradientFill<double, std::uint8_t>;
template class tGradientFill<double, std::uint16_t>;
template class tGradientFill<double, float>;
template class tGradientFill<double, double>;

namespace {

// An empty region returns before the fill is counted and before the constructor takes the channels
// for overwriting. A fill that is cancelled later still counts.
template <class M, class P>
void RunFill(DataStorage::PixelPlane& plane, const GradientData& gradient, const GradientGeometry& geometry,
             const RectRegion& region, const DataChannel* mask, int level, DataStorage::BaseProgressData* progress)
{
    if (region.isEmpty())
        return;
    g_fillRuns.fetch_add(1, std::memory_order_relaxed);
    tGradientFill<M, P> fill(plane, gradient, geometry, mask, level);
    fill.Run(region, progress);
}

// Second half of the choice of types: the mask type is fixed and the plane's common sample type
// selects P. With any other type nothing is constructed, so the plane stays as it is.
template <class M>
void DispatchPlane(DataStorage::PixelPlane& plane, const GradientData& gradient, const GradientGeometry& geometry,
                   const RectRegion& region, const DataChannel* mask, int level,
                   DataStorage::BaseProgressData* progress)
{
    switch (plane.commonType()) {
    case DataStorage::ChannelType_UInt8:
        RunFill<M, std::uint8_t>(plane, gradient, geometry, region, mask, level, progress);
        break;
    case DataStorage::ChannelType_UInt16:
        RunFill<M, std::uint16_t>(plane, gradient, geometry, region, mask, level, progress);
        break;
    case DataStorage::ChannelType_Float:
        RunFill<M, float>(plane, gradient, geometry, region, mask, level, progress);
        break;
    case DataStorage::ChannelType_Double:
        RunFill<M, double>(plane, gradient, geometry, region, mask, level, progress);
        break;
    default:
        break;
    }
}

} // namespace

void FillGradient(DataStorage::PixelPlane& plane, const GradientData& gradient, const GradientGeometry& geometry,
                  const RectRegion& region, const DataChannel* mask, int level,
                  DataStorage::BaseProgressData* progress)
{
    // Without stops there is no colour to paint.
    if (gradient.points.empty())
        return;
    // The template needs a mask type even without a mask. Any would do, since a null mask makes
    // BeginTile return 1 and no mask sample is read.
    if (!mask) {
        DispatchPlane<std::uint8_t>(plane, gradient, geometry, region, nullptr, level, progress);
        return;
    }
    // A mask of any other sample type paints nothing; it is not treated as if there were no mask.
    switch (mask->type()) {
    case DataStorage::ChannelType_UInt8:
        DispatchPlane<std::uint8_t>(plane, gradient, geometry, region, mask, level, progress);
        break;
    case DataStorage::ChannelType_UInt16:
        DispatchPlane<std::uint16_t>(plane, gradient, geometry, region, mask, level, progress);
        break;
    case DataStorage::ChannelType_Float:
        DispatchPlane<float>(plane, gradient, geometry, region, mask, level, progress);
        break;
    case DataStorage::ChannelType_Double:
        DispatchPlane<double>(plane, gradient, geometry, region, mask, level, progress);
        break;
    default:
        break;
    }
}

} // namespace Ilvex::Document
