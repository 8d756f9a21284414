#pragma once

// The pixel rules of the restore, erase-opacity, blur and desaturation
// brushes. The brush tool calls them from its Apply on the work thread (and
// the preparations from its stroke start on the GUI thread) with its own
// members: the stroke-start snapshots (start mask, start pixels), the stroke
// results (work mask, work pixels), the stroke's coverage (UInt16, 0..65535),
// the coverage the blur last used (applied coverage), the auxiliary channel
// and plane, and the stroke opacity (penOpacity / 100, 0..1).
//
// Every rule reads the snapshots, never what it wrote before, so a sample
// painted many times in one stroke is computed afresh from the stroke start.
// Rectangles are image coordinates; the tool passes 64-aligned rectangles
// clamped to the image (the drivers and the rules clip to the channels
// anyway). Which tiles of the auxiliary data still need preparing is the
// tool's bookkeeping: the per-tile preparations take any rectangle and
// prepare every tile it touches.

#include "cmm/converters/ColorExchange.h"
#include "datastorage/base/Rect.h"
#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/processing/DataProcessing.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Ilvex {

// ---- restore brush (mode 7) --------------------------------------------------

// Brings back the source layer (the untouched input image) over bounds: every
// colour channel (ids 1 to 12) of source present in both pixel planes is
// written into workPixels as the alpha-weighted interpolation of the start
// colour toward the source colour by t = coverage x opacity, and workMask
// becomes startMask interpolated toward the source's alpha by the same t.
// A plane without an Alpha channel counts as opaque.
void applyRestoreRule(const DataStorage::PixelPlane& source, const DataStorage::PixelPlane& startPixels,
                      DataStorage::PixelPlane& workPixels, const DataStorage::DataChannel& startMask,
                      DataStorage::DataChannel& workMask, const DataStorage::DataChannel& coverage, float opacity,
                      const IRect& bounds);

// ---- erase-opacity brush (mode 8) without sampling ---------------------------

// The opacity byte the erase processor takes: round(opacity x 255), halves
// away from zero, opacity clamped to 0..1.
std::uint8_t eraseOpacityByte(float opacity);

// The erase processor, arguments (output, mask, coverage) of the types
// (Out, Out, Cov); Out is -1, -2 or -3 and Cov must be UInt16. Per sample
//
//   out = (65535 - floor(opacity x coverage / 255)) x mask / 65535
//
// with truncating integer divisions for 8-bit and 16-bit masks; for float
// masks the first division truncates and the second is a float division.
// Uniform inputs are classified: both uniform -> computed once and filled;
// mask 0 or coverage 0 -> the output is the mask (the start mask's tile is
// shared); coverage 65535 at opacity 255 -> filled (with 0).
template <int Out, int Cov>
class DataProcessing_invert_mul : public DataStorage::BaseDataProcessing {
    static_assert(Out == DataStorage::ChannelType_UInt8 || Out == DataStorage::ChannelType_UInt16
                      || Out == DataStorage::ChannelType_Float,
                  "masks are 8-bit, 16-bit or float");
    static_assert(Cov == DataStorage::ChannelType_UInt16, "coverage is 16-bit");

public:
    explicit DataProcessing_invert_mul(std::uint8_t opacityByte = 255) : opacity(opacityByte) {}

    DataStorage::ChannelType getArgType(int index) const override;
    int classify2(const void* mask, const void* coverage) override;
    void process2(void* out, const void* mask, const void* coverage, const ISize& size, int tileNumber) override;
    // A block depends on its inputs and the opacity only.
    bool independentBlocks() const override { return true; }

    // The stroke opacity as a byte (eraseOpacityByte).
    std::uint8_t opacity;
};

extern template class DataProcessing_invert_mul<DataStorage::ChannelType_UInt8, DataStorage::ChannelType_UInt16>;
extern template class DataProcessing_invert_mul<DataStorage::ChannelType_UInt16, DataStorage::ChannelType_UInt16>;
extern template class DataProcessing_invert_mul<DataStorage::ChannelType_Float, DataStorage::ChannelType_UInt16>;

// The erase processor for a mask type (-1, -2 or -3) at the opacity byte;
// null for any other type.
DataStorage::BaseDataProcessing::ptr_t createEraseProcessing(DataStorage::ChannelType maskType,
                                                            std::uint8_t opacityByte);

// Lowers the mask by coverage x opacity over every rectangle of region (not
// its bounds): workMask = startMask x (1 - coverage x opacity) as the erase
// processor computes it. Masks of other types than 8-bit, 16-bit and float
// are left alone.
void applyEraseRule(const DataStorage::DataChannel& startMask, DataStorage::DataChannel& workMask,
                    const DataStorage::DataChannel& coverage, float opacity, const RectRegion& region);

// ---- erase-opacity brush (mode 8) with sampling -------------------------------

// What the sampled erase takes at stroke start (prepareEraseSampling).
struct EraseSampling {
    static constexpr int MaxChannels = 5;

    // Whether the stroke erases by colour similarity; false also when the
    // press hit a transparent pixel or the plane's colours cannot be compared.
    bool active = false;
    // 1..100: the colour distance (in hundredths of the unit range) from
    // which the mask is no longer lowered.
    int tolerance = 20;
    // The brush also writes the colour channels back (decontamination).
    bool erasedecont = false;
    // The colour under the press point, in the document's profile.
    DataStorage::ColorExchange color;
    // The colour layout of the plane (ids 1 to 12 present, ascending, at most
    // five), its sample type and full scale.
    DataStorage::PixelFormat format;
    DataStorage::ChannelType sampleType = DataStorage::ChannelType_UInt8;
    float maximum = 255.0f;
    int channelCount = 0;
    // Per colour channel: the component of color it is compared with and its
    // byte offset in one pixel of format.
    int component[MaxChannels] = {};
    int byteOffset[MaxChannels] = {};
};

// Stroke start of the erase brush: copies the settings into state (tolerance
// clamped to 1..100, since 0 would divide by zero and a negative one would
// erase everything) and, with sampling on, reads the layer's pixel at the
// press point (truncated to integers) as the sampled colour in the
// document's profile. Sampling stays active only when that colour has a
// non-zero alpha as a QColor. When active, auxPlane becomes a copy of
// layerPixels and auxChannel a copy of startMask (the erase target starts
// at "keep everything"); the tool resets its per-tile flags.
void prepareEraseSampling(EraseSampling& state, bool sampling, int tolerance, bool erasedecont,
                          const DataStorage::PixelPlane& layerPixels, const DPoint& press,
                          const DataStorage::ProfilePtr& documentProfile,
                          const DataStorage::DataChannel& startMask, DataStorage::PixelPlane& auxPlane,
                          DataStorage::DataChannel& auxChannel);

// The erase target of every tile rect touches, in target (the auxiliary
// channel): with tol = tolerance / 100, lo = 0.1 tol and span = 0.9 tol, each
// sample whose target v (0..1) is not 0 becomes
//
//   e = clamp((d - lo) / span, 0, 1)   when e < v,
//
// d being the Euclidean distance of the pixel's colour channels (divided by
// the full scale) to the sampled colour; integer targets are rounded, halves
// away from zero. A tile is written only when a value changed. Nothing
// happens unless the state is active.
void computeEraseTargets(const EraseSampling& state, const DataStorage::PixelPlane& colours,
                         DataStorage::DataChannel& target, const IRect& rect);

// workMask = startMask interpolated toward the target by coverage x opacity,
// over every rectangle of region.
void applySampledEraseRule(const DataStorage::DataChannel& startMask, DataStorage::DataChannel& workMask,
                           const DataStorage::DataChannel& target, const DataStorage::DataChannel& coverage,
                           float opacity, const RectRegion& region);

// ---- blur brush (mode 9) ------------------------------------------------------

// One Gaussian per coverage level: kernel i (1..255) has sigma
// i x blurRadius / 255, at most 30 weights (made odd); kernel 0 stays empty.
struct BlurKernels {
    static constexpr int Count = 256;
    static constexpr int MaxLength = 30;
    std::array<std::vector<float>, Count> kernels;
};

// Rebuilds kernels 1..255 for the stroke's blur radius (stroke start).
void buildBlurKernels(BlurKernels& table, double blurRadius);

// How far the blur reads beyond the rectangle it writes: 1 when
// R = round(6 blurRadius) is below 3, else (R + 1) / 2, at most 64.
int blurHalfWidth(double blurRadius);

// Blurs the work mask over rect (the work rectangle) where the coverage
// changed since the last call (coverage != applied coverage) and is above
// 256: the sample becomes the mean of the START mask over the square window
// of kernel coverage / 257, weighted by k[dy] x k[dx] and clipped to rect
// grown by blurHalfWidth (and to the mask); integer masks round halves away
// from zero. Other samples keep their work value. Then the coverage is copied
// into the applied coverage over rect, so the next call blurs only what new
// dabs changed. 8-bit, 16-bit and float masks.
void applyBlurRule(const BlurKernels& table, double blurRadius, const DataStorage::DataChannel& startMask,
                   DataStorage::DataChannel& workMask, const DataStorage::DataChannel& coverage,
                   DataStorage::DataChannel& appliedCoverage, const IRect& rect);

// ---- desaturation brush (mode 10) ---------------------------------------------

// Stroke start: the auxiliary plane becomes a copy of the start pixels (the
// tool resets its per-tile flags).
void prepareDesaturation(const DataStorage::PixelPlane& startPixels, DataStorage::PixelPlane& auxPlane);

// The gray rendition of rect: the start pixels converted into one Gray
// channel of their colour sample type in the working gray profile and from
// there back into auxPlane's colour space and profile.
void computeGrayRendition(const DataStorage::PixelPlane& startPixels, DataStorage::PixelPlane& auxPlane,
                          const IRect& rect);

// Every colour channel (ids 1 to 12) of the start pixels present in the work
// pixels and the gray rendition: the start colour interpolated toward its
// gray by coverage x opacity, over bounds.
void applyDesaturationRule(const DataStorage::PixelPlane& startPixels, DataStorage::PixelPlane& workPixels,
                           const DataStorage::PixelPlane& gray, const DataStorage::DataChannel& coverage,
                           float opacity, const IRect& bounds);

} // namespace Ilvex
