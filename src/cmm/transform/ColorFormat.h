#pragma once

#include <cstdint>

namespace Ilvex {

// The colour engine's 32-bit code of one interleaved pixel layout:
//   bits 0-2   sample type (0 float, 1 unsigned 8-bit, 2 unsigned 16-bit)
//   bits 3-6   colour channels (0 to 15)
//   bits 7-9   extra channels (0 to 7), alpha and the like
//   bit  10    the whole stored pixel is in reverse order
//   bit  11    the stored pixel begins with the value the working pixel has
//              last (alpha first)
//   bit  12    planar (refused by the pixel-format conversion; not read here)
//   bit  13    flavour (refused by the pixel-format conversion; not read here)
//   bits 16-20 colour space (CMM::ColorSpaceCode; 0 = any)
using CMMFormat = std::uint32_t;

namespace CMM {

enum CMMSampleType : int {
    CMMSample_Float = 0,
    CMMSample_UInt8 = 1,
    CMMSample_UInt16 = 2,
};

// Colour-space codes of the format field used by the formatters and by the
// engine's own format codes (the full table is CMM::ColorSpaceCode).
enum CMMFormatSpace : int {
    CMMSpace_Any = 0,
    CMMSpace_Lab = 4,
    CMMSpace_Gray = 5,
    CMMSpace_RGB = 6,
    CMMSpace_CMYK = 8,
};

constexpr int FormatSampleType(CMMFormat f) { return int(f & 7u); }
constexpr int FormatChannels(CMMFormat f) { return int((f >> 3) & 15u); }
constexpr int FormatExtras(CMMFormat f) { return int((f >> 7) & 7u); }
constexpr bool FormatReversed(CMMFormat f) { return (f >> 10) & 1u; }
constexpr bool FormatFirstMoved(CMMFormat f) { return (f >> 11) & 1u; }
constexpr bool FormatPlanar(CMMFormat f) { return (f >> 12) & 1u; }
constexpr bool FormatFlavour(CMMFormat f) { return (f >> 13) & 1u; }
constexpr int FormatColorSpace(CMMFormat f) { return int((f >> 16) & 31u); }
// Bytes of one sample; 0 for the unsupported sample types 3 to 7.
constexpr int FormatSampleSize(CMMFormat f)
{
    return FormatSampleType(f) == CMMSample_Float ? 4 : FormatSampleType(f) == CMMSample_UInt8 ? 1
                                                    : FormatSampleType(f) == CMMSample_UInt16 ? 2
                                                                                                : 0;
}

constexpr CMMFormat MakeCMMFormat(int colorSpace, int channels, int extras, int sampleType, bool reversed = false,
                                  bool firstMoved = false)
{
    return (CMMFormat(sampleType) & 7u) | ((CMMFormat(channels) & 15u) << 3) | ((CMMFormat(extras) & 7u) << 7)
           | (CMMFormat(reversed) << 10) | (CMMFormat(firstMoved) << 11) | ((CMMFormat(colorSpace) & 31u) << 16);
}

// The formats the program converts between: Lab, RGB, CMYK and Gray, each
// with and without one extra channel, in each sample type, plus two 8-bit
// blue-first RGB layouts.
namespace Formats {
inline constexpr CMMFormat Gray8 = MakeCMMFormat(CMMSpace_Gray, 1, 0, CMMSample_UInt8);
inline constexpr CMMFormat GrayA8 = MakeCMMFormat(CMMSpace_Gray, 1, 1, CMMSample_UInt8);
inline constexpr CMMFormat Gray16 = MakeCMMFormat(CMMSpace_Gray, 1, 0, CMMSample_UInt16);
inline constexpr CMMFormat GrayA16 = MakeCMMFormat(CMMSpace_Gray, 1, 1, CMMSample_UInt16);
inline constexpr CMMFormat GrayF = MakeCMMFormat(CMMSpace_Gray, 1, 0, CMMSample_Float);
inline constexpr CMMFormat GrayAF = MakeCMMFormat(CMMSpace_Gray, 1, 1, CMMSample_Float);
inline constexpr CMMFormat RGB8 = MakeCMMFormat(CMMSpace_RGB, 3, 0, CMMSample_UInt8);
inline constexpr CMMFormat RGBA8 = MakeCMMFormat(CMMSpace_RGB, 3, 1, CMMSample_UInt8);
inline constexpr CMMFormat RGB16 = MakeCMMFormat(CMMSpace_RGB, 3, 0, CMMSample_UInt16);
inline constexpr CMMFormat RGBA16 = MakeCMMFormat(CMMSpace_RGB, 3, 1, CMMSample_UInt16);
inline constexpr CMMFormat RGBF = MakeCMMFormat(CMMSpace_RGB, 3, 0, CMMSample_Float);
inline constexpr CMMFormat RGBAF = MakeCMMFormat(CMMSpace_RGB, 3, 1, CMMSample_Float);
inline constexpr CMMFormat CMYK8 = MakeCMMFormat(CMMSpace_CMYK, 4, 0, CMMSample_UInt8);
inline constexpr CMMFormat CMYKA8 = MakeCMMFormat(CMMSpace_CMYK, 4, 1, CMMSample_UInt8);
inline constexpr CMMFormat CMYK16 = MakeCMMFormat(CMMSpace_CMYK, 4, 0, CMMSample_UInt16);
inline constexpr CMMFormat CMYKA16 = MakeCMMFormat(CMMSpace_CMYK, 4, 1, CMMSample_UInt16);
inline constexpr CMMFormat CMYKF = MakeCMMFormat(CMMSpace_CMYK, 4, 0, CMMSample_Float);
inline constexpr CMMFormat CMYKAF = MakeCMMFormat(CMMSpace_CMYK, 4, 1, CMMSample_Float);
inline constexpr CMMFormat Lab8 = MakeCMMFormat(CMMSpace_Lab, 3, 0, CMMSample_UInt8);
inline constexpr CMMFormat LabA8 = MakeCMMFormat(CMMSpace_Lab, 3, 1, CMMSample_UInt8);
inline constexpr CMMFormat Lab16 = MakeCMMFormat(CMMSpace_Lab, 3, 0, CMMSample_UInt16);
inline constexpr CMMFormat LabA16 = MakeCMMFormat(CMMSpace_Lab, 3, 1, CMMSample_UInt16);
inline constexpr CMMFormat LabF = MakeCMMFormat(CMMSpace_Lab, 3, 0, CMMSample_Float);
inline constexpr CMMFormat LabAF = MakeCMMFormat(CMMSpace_Lab, 3, 1, CMMSample_Float);
// Stored B, G, R.
inline constexpr CMMFormat BGR8 = MakeCMMFormat(CMMSpace_RGB, 3, 0, CMMSample_UInt8, true, false);
// Stored B, G, R, A.
inline constexpr CMMFormat BGRA8 = MakeCMMFormat(CMMSpace_RGB, 3, 1, CMMSample_UInt8, true, true);
} // namespace Formats

// One CMMFormat code and its fields.
class cColorFormat {
public:
    constexpr cColorFormat() = default;
    constexpr explicit cColorFormat(CMMFormat format) : m_format(format) {}

    constexpr CMMFormat Format() const { return m_format; }
    constexpr int SampleType() const { return FormatSampleType(m_format); }
    constexpr int Channels() const { return FormatChannels(m_format); }
    constexpr int Extras() const { return FormatExtras(m_format); }
    // Colour plus extra values of one pixel.
    constexpr int ValueCount() const { return Channels() + Extras(); }
    constexpr bool IsReversed() const { return FormatReversed(m_format); }
    constexpr bool IsFirstMoved() const { return FormatFirstMoved(m_format); }
    constexpr bool IsPlanar() const { return FormatPlanar(m_format); }
    constexpr bool IsFlavour() const { return FormatFlavour(m_format); }
    constexpr int ColorSpace() const { return FormatColorSpace(m_format); }
    constexpr int SampleSize() const { return FormatSampleSize(m_format); }
    constexpr int PixelSize() const { return SampleSize() * ValueCount(); }

protected:
    CMMFormat m_format = 0;
};

// The same fields fixed at compile time.
template <CMMFormat format>
struct tColorFormat {
    static constexpr CMMFormat Format = format;
    static constexpr int SampleType = FormatSampleType(format);
    static constexpr int Channels = FormatChannels(format);
    static constexpr int Extras = FormatExtras(format);
    static constexpr int ValueCount = Channels + Extras;
    static constexpr bool IsReversed = FormatReversed(format);
    static constexpr bool IsFirstMoved = FormatFirstMoved(format);
    static constexpr int ColorSpace = FormatColorSpace(format);
    static constexpr int SampleSize = FormatSampleSize(format);
    static constexpr int PixelSize = SampleSize * ValueCount;
};

} // namespace CMM
} // namespace Ilvex
