/*
 * Maps the red, green and blue samples of chosen rectangles through a LUT, working on normalized
 * floats whatever the planes store. ApplyLut3D settles the cases that need no mapping, copies
 * alpha between different planes, then hands over to RunLut3DKernel, which picks the template
 * instance from the destination's channel type. That instance walks tiles and converts with
 * Samples on the way in and out. Cancellation travels through the shared progress object, since
 * the kernel itself returns nothing.
 */
#include "document/lut/Lut3DKernel.h"

#include "document/adjust/kernels/AdjustRegionWalk.h"
#include "document/adjust/kernels/TileWalk.h"

#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"

#include <algorithm>
#include <cstdint>

namespace Ilvex::Document {

namespace {

using AdjustKernels::TileSpan;

template <class T>
struct Samples;

template <>
struct Samples<std::uint8_t> {
    static float in(std::uint8_t v) { return float(v) / 255.0f; }
    // Adding 0.5 before the truncating cast rounds to nearest: 0.5 becomes 127.5, then 128.0, and
    // is stored as 128. Negative values and NaN fail the comparison and give 0.
    static std::uint8_t out(float v)
    {
        // Limited before the rounding: the same result for every finite
        // value, and NaN or huge values never reach the conversion to int.
        const float x = v * 255.0f;
        return std::uint8_t(x >= 0.0f ? std::min(x, 255.0f) + 0.5f : 0.0f);
    }
};

template <>
struct Samples<std::uint16_t> {
    static float in(std::uint16_t v) { return float(v) / 65535.0f; }
    static std::uint16_t out(float v)
    {
        const float x = v * 65535.0f;
        return std::uint16_t(x >= 0.0f ? std::min(x, 65535.0f) + 0.5f : 0.0f);
    }
};

template <>
struct Samples<float> {
    static float in(float v) { return v; }
    // Float output is held to 0..1 like the integer types, so a result of 1.7 is stored as 1.0 and
    // NaN as 0.
    static float out(float v) { return v >= 0.0f ? std::min(v, 1.0f) : 0.0f; }
};

template <>
struct Samples<double> {
    // The LUT works in float, so double samples are narrowed here and carry only float precision
    // afterwards.
    static float in(double v) { return float(v); }
    static double out(float v) { return double(v >= 0.0f ? std::min(v, 1.0f) : 0.0f); }
};

template <class T>
void runKernel(const cLUT_1D3_3D& lut, bool trilinear, const DataStorage::PixelPlane& source,
               DataStorage::PixelPlane& destination, const RectRegion& rectangles,
               DataStorage::ProgressData* progress)
{
    static constexpr ChannelId kRGB[3] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
    // Both planes must offer all three channels as T; otherwise the destination stays as it was.
    if (!AdjustKernels::HasChannels<T>(destination, kRGB) || !AdjustKernels::HasChannels<T>(source, kRGB))
        return;
    AdjustKernels::ChannelCursors<T, 3> cursors(source, destination, kRGB);
    const ISize size = destination.size();
    DataStorage::ProgressStage stage(progress);
    // Summed as double so that large areas cannot overflow an int. Empty rectangles are left out
    // here and get weight 0 below.
    double total = 0.0;
    for (const IRect& r : rectangles)
        if (!r.isEmpty())
            total += double(r.width()) * double(r.height());
    for (const IRect& r : rectangles) {
        if (DataStorage::isCancelled(progress))
            return;
        // Progress is shared by area: rectangles of 100x50 and 100x150 weigh 0.25 and 0.75.
        if (progress)
            progress->setStepWeight(total > 0.0 && !r.isEmpty() ? double(r.width()) * double(r.height()) / total
                                                                : 0.0);
        const bool done = AdjustKernels::WalkTiles(r, size, progress, [&](const TileSpan& span) {
            cursors.switchTo(span.tile);
            const T* inR = cursors.in[0];
            const T* inG = cursors.in[1];
            const T* inB = cursors.in[2];
            T* outR = cursors.out[0];
            T* outG = cursors.out[1];
            T* outB = cursors.out[2];
            AdjustKernels::ForEachSample(span, [&](int i) {
                // All three inputs are read before any output is written, which keeps the mapping
                // right when source and destination are one plane.
                float v[3] = {Samples<T>::in(inR[i]), Samples<T>::in(inG[i]), Samples<T>::in(inB[i])};
                lut.MapInput(v, v, trilinear);
                outR[i] = Samples<T>::out(v[0]);
                outG[i] = Samples<T>::out(v[1]);
                outB[i] = Samples<T>::out(v[2]);
            });
        });
        if (!done)
            return;
    }
}

} // namespace

void RunLut3DKernel(const cLUT_1D3_3D& lut, bool trilinear, const DataStorage::PixelPlane& source,
                    DataStorage::PixelPlane& destination, const RectRegion& rectangles,
                    DataStorage::ProgressData* progress)
{
    switch (destination.channelType(ChannelId_None)) {
    case DataStorage::ChannelType_UInt8:
        runKernel<std::uint8_t>(lut, trilinear, source, destination, rectangles, progress);
        break;
    case DataStorage::ChannelType_UInt16:
        runKernel<std::uint16_t>(lut, trilinear, source, destination, rectangles, progress);
        break;
    case DataStorage::ChannelType_Float:
        runKernel<float>(lut, trilinear, source, destination, rectangles, progress);
        break;
    case DataStorage::ChannelType_Double:
        runKernel<double>(lut, trilinear, source, destination, rectangles, progress);
        break;
    default:
        break;
    }
}

bool ApplyLut3D(const LutPtr& lut, bool trilinear, const DataStorage::PixelPlane& source,
                DataStorage::PixelPlane& destination, const RectRegion& rectangles,
                DataStorage::ProgressData* progress)
{
    DataStorage::ProgressStage stage(progress);
    if (rectangles.isEmpty())
        return true;
    if (!lut)
        return true;
    const bool inPlace = &source == &destination;
    if (!lut->apply1D && !lut->apply3D) {
        // With no stage active the pixels bypass the kernel, so they are not clamped by Samples.
        // In place there is nothing to do.
        if (!inPlace)
            destination.convertRegionFrom(source, rectangles, IPoint(0, 0));
        return true;
    }
    // The kernel writes only colour, so alpha has to be carried over separately; in place it is
    // already there.
    if (!inPlace && destination.hasChannel(ChannelId_Alpha) && source.hasChannel(ChannelId_Alpha))
        destination.channelForWrite(ChannelId_Alpha)->copyRegion(*source.channel(ChannelId_Alpha), rectangles,
                                                                 IPoint(0, 0));
    RunLut3DKernel(*lut, trilinear, source, destination, rectangles, progress);
    return !DataStorage::isCancelled(progress);
}

} // namespace Ilvex::Document
