#pragma once

// The stream of one Radiance picture: the text header with its variables,
// the resolution line that gives the size and the orientation, the codec of
// the scanlines, and the pixel side: RGBE pixels read into float planes
// (full size with a same-pass preview, or reduced by an integer factor) with
// the automatic tone correction, and float planes written as RGBE
// scanlines. Pixels of a "32-bit_rle_xyze" file hold CIE XYZ; they are
// read as linear sRGB (the colour engine's primaries and D65 white) and the
// plane gets the sRGB profile. Saving writes RGBE only.
//
// Reading order: ReadHeader, ReadResolution, SelectCodec, then ReadWithPreview
// or ReadScaled. The raster is read in its stored shape (for the X-first
// resolution lines a scanline is an image column) and turned into the image
// by its orientation at the end.

#include "document/fileformat/metadata/MetadataTree.h"
#include "document/fileformat/stream/BaseReadWrite.h"

#include "datastorage/base/RefCounted.h"

#include <cstdint>
#include <unordered_map>

namespace Ilvex::CMM {
class cProfile;
}

namespace Ilvex::DataStorage {
class BaseProgressData;
class PixelPlane;
} // namespace Ilvex::DataStorage

namespace Ilvex::Document::FileFormat {

// One RGBE pixel and its float colour.
struct RgbeColor {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
};
// E = 0 is black; otherwise each mantissa m gives (m + 0.5) x 2^(E - 136).
RgbeColor DecodeRgbe(const std::uint8_t* pixel);
// The largest component chooses the shared exponent. A largest component
// not above 1e-32 gives four zero bytes; NaN components count as 0, negative
// ones give a zero mantissa; from 2^127 on (infinity included) the pixel is
// clamped to the largest encodable exponent.
void EncodeRgbe(const RgbeColor& color, std::uint8_t* pixel);

// The reduction factor for a side limit: 8, 4, 2 or 1, the first at which a
// side divided by it still reaches the limit.
std::uint32_t HdrPreviewFactor(std::uint32_t width, std::uint32_t height, std::uint32_t limit);

// Maps black .. white onto 0 .. 1 with a power curve that puts mean at one
// half, on every colour channel of a float plane; alpha is not touched. Does
// nothing unless white > black.
void ApplyHdrCorrection(DataStorage::PixelPlane& plane, float black, float mean, float white);

class HdrFileStruct : public BaseReadWrite {
public:
    // Big-endian; the resolution comes from the "Units"/"ScreenResolution"
    // setting (72 without an application).
    explicit HdrFileStruct(QIODevice* device);
    ~HdrFileStruct() override;

    // From byte 11 up to the empty line: every variable and the last comment
    // into the container "IFD0" of the tree. Throws "Read error!" when the
    // data ends first.
    void ReadHeader(const ContainerNodePtr& tree);
    // The size and orientation; false for a line of another form, an axis
    // pair that is not one of the eight, or sizes that are not positive
    // decimal numbers. Throws "Read error!" when the data ends first.
    bool ReadResolution();
    // Flat data when exactly width x height pixels follow, the adaptive
    // run-length codec when they begin with 2, 2, else the bytes as stored.
    void SelectCodec();

    // The full raster into plane and, in the same pass, every f-th pixel of
    // every f-th row into preview (f the preview factor for the limit). Both
    // float red, green, blue and opaque alpha, tone-corrected with the
    // parameters of the full raster.
    void ReadWithPreview(DataStorage::PixelPlane& plane, DataStorage::PixelPlane& preview, std::uint32_t limit,
                         DataStorage::BaseProgressData* progress);
    // The same with the preview's reduction factor given.
    void ReadWithPreviewAt(DataStorage::PixelPlane& plane, DataStorage::PixelPlane& preview, std::uint32_t factor,
                           DataStorage::BaseProgressData* progress);
    // Every factor-th pixel of every factor-th row, tone-corrected with the
    // parameters of the pixels read.
    void ReadScaled(DataStorage::PixelPlane& plane, std::uint32_t factor, DataStorage::BaseProgressData* progress);
    // A profile for primaries other than the standard ones (left alone for
    // those, and when they make no usable profile); sRGB for XYZ pixels,
    // whatever PRIMARIES says.
    void CreateProfile(SharedPtr<CMM::cProfile>& profile) const;
    // Red, green and blue of every row as one scanline, top row first: run
    // length from 8 to 32767 pixels per row, flat pixels otherwise (a whole
    // file of flat rows is recognised by its size).
    void WriteImage(const DataStorage::PixelPlane& plane, DataStorage::BaseProgressData* progress);

    // The tone correction is on unless switched off; off, the planes hold
    // the decoded values (a test's view of the raster).
    void SetToneCorrection(bool on) { toneCorrection_ = on; }

    // Rows and pixels per row of the raster as stored.
    std::uint32_t RasterRows() const;
    std::uint32_t RasterColumns() const;

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t orientation = 1;
    double xResolution;
    double yResolution;
    std::uint32_t resolutionUnit = 2;
    double exposure = 0.0;
    // FORMAT says "32-bit_rle_xyze": the mantissas are X, Y and Z.
    bool xyze = false;
    // x, y, Y of red, green, blue and the white point.
    float primaries[4][3] = {{0.64f, 0.33f, 1.0f}, {0.29f, 0.60f, 1.0f}, {0.15f, 0.06f, 1.0f},
                             {0.333f, 0.333f, 1.0f}};

private:
    // Reads one raster row of RasterColumns() pixels into rowBytes_.
    void ReadRasterRow();
    // Decodes pixel x of rowBytes_, counting its samples.
    RgbeColor TakePixel(std::uint32_t x);
    // Correction parameters from the counted samples; false when there is
    // nothing to correct.
    bool CorrectionParameters(float& black, float& mean, float& white) const;
    void FinishPlane(DataStorage::PixelPlane& plane) const;

    // Keyed by the bit pattern of the value: for the values read (0 or
    // positive) the order of the patterns is the order of the values.
    std::unordered_map<std::uint32_t, std::uint32_t> valueCounts_;
    float sum_ = 0.0f;
    std::uint64_t pixelsDecoded_ = 0;
    QByteArray rowBytes_;
    bool toneCorrection_ = true;
};

} // namespace Ilvex::Document::FileFormat
