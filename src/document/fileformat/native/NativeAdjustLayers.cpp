/*
 * Stores adjustment layers in the native file and restores them. On writing, the layer header gets
 * a numeric code for the adjustment kind and a separate block gets the kind's parameters; the
 * block's length goes into the caller's block list. On reading, the code picks the class to
 * construct, then its block fills the parameters, with numbers forced to be finite and mostly
 * clamped to a range. The block has no field names or tags, so WriteParams and
 * ReadAdjustmentParams must agree on the order and width of the fields for each kind.
 */
#include "document/fileformat/native/NativeAdjustLayers.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/native/BlockFileStruct.h"
#include "document/fileformat/native/IlvexFileStruct.h"
#include "document/fileformat/native/NativeLayers.h"
#include "document/fileformat/native/NativePaths.h"
#include "document/fileformat/native/NativeRasterLayers.h"

#include "document/adjust/kinds/BlackAndWhite.h"
#include "document/adjust/kinds/BrightnessContrast.h"
#include "document/adjust/kinds/ColorBalance.h"
#include "document/adjust/kinds/Curves.h"
#include "document/adjust/kinds/Exposure.h"
#include "document/adjust/kinds/GradientMapNoise.h"
#include "document/adjust/kinds/GradientMapSolid.h"
#include "document/adjust/kinds/HueSaturation.h"
#include "document/adjust/kinds/Invert.h"
#include "document/adjust/kinds/LUT3D.h"
#include "document/adjust/kinds/Levels.h"
#include "document/adjust/kinds/PhotoFilter.h"
#include "document/adjust/kinds/Posterize.h"
#include "document/adjust/kinds/SelectiveColor.h"
#include "document/adjust/kinds/Threshold.h"
#include "document/adjust/kinds/VibranceSaturation.h"
#include "document/layers/AdjustLayer.h"
#include "document/lut/Lut3D.h"
#include "document/lut/LutLibrary.h"
#include "document/model/DocumentData.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Ilvex::Document::FileFormat::Native {

namespace {

// Code of each AdjustmentType, by type.
constexpr std::uint32_t kCodes[AdjustmentTypeCount] = {1, 2, 4, 10, 5, 3, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16};
// The value the code-15 header may carry after its code.
constexpr std::uint32_t kLutHeaderMark = 16;
// The second Posterize value as every writer stores it.
constexpr std::uint32_t kPosterizeSecond = 2;
// Highest channel id accepted by KeptChannel. Levels and curves entries with ids from 0 to 30 are
// kept, and an entry for id 31 is read and dropped.
constexpr int kMaxChannelId = 30;

// Shared exit for blocks whose counts promise more data than is left. The text is also the lookup
// key for its translation, so rewording it here detaches existing translations.
[[noreturn]] void ThrowShort()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read beyond of file!"));
}

// Cleans a stored float. The finite test has to come first because std::clamp passes NaN through.
// With the Levels gamma limits, NaN becomes the fallback 1, 12 becomes 9.99, and infinity also
// becomes 1 rather than the upper limit.
float F(float v, float fallback, float lo, float hi)
{
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

// Same rule as F for values stored in double precision: a non-finite value gives the fallback, a
// finite one is clamped.
double D(double v, double fallback, double lo, double hi)
{
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

// The dword is reinterpreted as signed before clamping, so negative values survive the round trip:
// -40 is stored as 0xFFFFFFD8 and reads back as -40. For a range that starts at 0, a dword with
// the top bit set therefore ends at the lower limit, not the upper.
std::int32_t I(std::uint32_t v, std::int32_t lo, std::int32_t hi)
{
    return std::clamp(std::int32_t(v), lo, hi);
}

// Builds a default-constructed adjustment which the caller must take ownership of. Types outside
// the list, including the -1 that AdjustmentTypeOfCode returns for an unknown code, give null. A
// new kind needs an entry here, in kCodes and in both parameter switches.
Adjustment* MakeAdjustment(int type)
{
    switch (type) {
    case AdjustmentType_Levels: return new Adjustment_Levels;
    case AdjustmentType_Curves: return new Adjustment_Curves;
    case AdjustmentType_BrightnessContrast: return new Adjustment_BrightnessContrast;
    case AdjustmentType_VibranceSaturation: return new Adjustment_VibranceSaturation;
    case AdjustmentType_HueSaturation: return new Adjustment_HueSaturation;
    case AdjustmentType_ColorBalance: return new Adjustment_ColorBalance;
    case AdjustmentType_Invert: return new Adjustment_Invert;
    case AdjustmentType_Threshold: return new Adjustment_Threshold;
    case AdjustmentType_Posterize: return new Adjustment_Posterize;
    case AdjustmentType_BlackAndWhite: return new Adjustment_BlackAndWhite;
    case AdjustmentType_PhotoFilter: return new Adjustment_PhotoFilter;
    case AdjustmentType_GradientMapSolid: return new Adjustment_GradientMapSolid;
    case AdjustmentType_GradientMapNoise: return new Adjustment_GradientMapNoise;
    case AdjustmentType_SelectiveColor: return new Adjustment_SelectiveColor;
    case AdjustmentType_LUT3D: return new Adjustment_LUT3D;
    case AdjustmentType_Exposure: return new Adjustment_Exposure;
    default: return nullptr;
    }
}

// Returns a borrowed pointer that stays owned by the layer. It is null both for a layer of another
// class and for an adjustment layer that holds no adjustment, so callers need only one test.
const Adjustment* AdjustmentOf(const IlvexLayerStruct& layer)
{
    const auto* adjust = qobject_cast<const AdjustLayer*>(layer.layer);
    return adjust ? adjust->adjustment.get() : nullptr;
}

// ---- writing

std::int64_t WriteLut(BaseReadWrite& s, const Adjustment_LUT3D& a)
{
    // The name goes first because ReadLut stops right after an empty one. The table is tied to the
    // name: without a name no table is stored, and both sizes below are written as 0.
    std::int64_t bytes = WriteUtf16String(s, a.params.name);
    const cLUT_1D3_3D* lut = a.params.name.isEmpty() ? nullptr : a.params.lut.get();
    std::uint32_t k = 0, g = 0;
    if (lut) {
        const std::size_t n1 = lut->curves[0].size();
        // The 1D part is stored only if its three curves have the same length, since a single
        // count describes them all. Otherwise k stays 0 and the part is left out.
        if (n1 > 0 && n1 <= kMaxLut1D && lut->curves[1].size() == n1 && lut->curves[2].size() == n1)
            k = std::uint32_t(n1);
        const std::size_t n3 = std::size_t(std::max(0, lut->grid.size()));
        // The grid must hold exactly three floats for each node of an n by n by n cube, because
        // the reader derives the amount of data from the edge length alone. An edge of 2 needs 3 *
        // 8 = 24 floats.
        if (n3 > 0 && n3 <= kMaxLut3D && lut->grid.data.size() == 3 * n3 * n3 * n3)
            g = std::uint32_t(n3);
    }
    // Both sizes are written before either array, even when they are 0, so the reader can check
    // the whole amount before it allocates.
    bytes += s.WriteDword(k);
    bytes += s.WriteDword(g);
    if (k > 0)
        for (const auto& curve : lut->curves)
            bytes += s.WriteFloats(curve.data(), std::int64_t(k));
    if (g > 0)
        bytes += s.WriteFloats(lut->grid.data.data(), std::int64_t(lut->grid.data.size()));
    return bytes;
}

// Writes the parameters of one adjustment and returns their size in bytes. The sum becomes the
// block's length in the block list, so a write whose result is not added to b would make that
// length too short. The static casts rely on GetType matching the object's real class.
std::int64_t WriteParams(BaseReadWrite& s, const Adjustment& adjustment)
{
    std::int64_t b = 0;
    switch (adjustment.GetType()) {
    case AdjustmentType_Levels: {
        const auto& a = static_cast<const Adjustment_Levels&>(adjustment);
        b += s.WriteDword(std::uint32_t(a.params.size()));
        // One record is a channel id and five floats, 4 + 5 * 4 = 24 bytes. ReadLevels passes this
        // size to ReadFittingCount, so a new field has to change both.
        for (const auto& [channel, p] : a.params) {
            b += s.WriteDword(std::uint32_t(channel));
            b += s.WriteFloat(p.SrcDark);
            b += s.WriteFloat(p.SrcLight);
            b += s.WriteFloat(p.Gamma);
            b += s.WriteFloat(p.DstDark);
            b += s.WriteFloat(p.DstLight);
        }
        break;
    }
    case AdjustmentType_Curves: {
        const auto& a = static_cast<const Adjustment_Curves&>(adjustment);
        b += s.WriteDword(std::uint32_t(a.curves.size()));
        for (const auto& [channel, c] : a.curves) {
            // The fixed part of a curve is 4 + 1 + 4 + 4 = 13 bytes, the minimum record size
            // ReadCurves uses. Both counts precede the data, so the reader knows the full length
            // before it reads a point.
            b += s.WriteDword(std::uint32_t(channel));
            b += s.WriteByte(c.splineMode ? 1 : 0);
            b += s.WriteDword(std::uint32_t(c.points.size()));
            b += s.WriteDword(std::uint32_t(c.table.size()));
            for (const CurvePoint& p : c.points) {
                b += s.WriteFloat(p.x);
                b += s.WriteFloat(p.y);
            }
            b += s.WriteFloats(c.table.data(), std::int64_t(c.table.size()));
        }
        break;
    }
    case AdjustmentType_ColorBalance: {
        const ColorBalanceParams& p = static_cast<const Adjustment_ColorBalance&>(adjustment).params();
        b += s.WriteDword(p.Preserve_Luminocity ? 1 : 0);
        // Three tonal ranges with three colour axes each, as signed values stored in dwords. The
        // reader lists the same nine fields in the same order; swapping two in only one list would
        // exchange sliders without any error.
        for (std::int32_t v : {p.Shadows_Cyan_Red, p.Shadows_Magenta_Green, p.Shadows_Yellow_Blue,
                               p.Midtones_Cyan_Red, p.Midtones_Magenta_Green, p.Midtones_Yellow_Blue,
                               p.Highlights_Cyan_Red, p.Highlights_Magenta_Green, p.Highlights_Yellow_Blue})
            b += s.WriteDword(std::uint32_t(v));
        break;
    }
    case AdjustmentType_BrightnessContrast: {
        const auto& a = static_cast<const Adjustment_BrightnessContrast&>(adjustment);
        b += s.WriteDouble(a.params.brightness);
        b += s.WriteDouble(a.params.contrast);
        break;
    }
    case AdjustmentType_HueSaturation: {
        const HueSaturationParams& p = static_cast<const Adjustment_HueSaturation&>(adjustment).params();
        b += s.WriteDword(p.Colorize ? 1 : 0);
        b += s.WriteFloat(p.HueColorize);
        b += s.WriteFloat(p.SaturationColorize);
        b += s.WriteFloat(p.LightnessColorize);
        for (const HueSaturationRange& r : p.Ranges)
            for (float v : {r.Hue, r.Saturation, r.Lightness, r.pH0, r.pH1, r.pH2, r.pH3})
                b += s.WriteFloat(v);
        break;
    }
    // Invert has no parameters, so its block has length 0.
    case AdjustmentType_Invert: break;
    case AdjustmentType_Threshold:
        b += s.WriteDword(std::uint32_t(static_cast<const Adjustment_Threshold&>(adjustment).threshold));
        break;
    case AdjustmentType_Posterize:
        b += s.WriteDword(std::uint32_t(static_cast<const Adjustment_Posterize&>(adjustment).levels));
        b += s.WriteDword(kPosterizeSecond);
        break;
    case AdjustmentType_BlackAndWhite: {
        const auto& a = static_cast<const Adjustment_BlackAndWhite&>(adjustment);
        b += s.WriteFloat(a.coloration);
        b += s.WriteFloat(a.hue);
        b += s.WriteFloat(a.saturation);
        for (float v : a.mixer)
            b += s.WriteFloat(v);
        break;
    }
    case AdjustmentType_VibranceSaturation: {
        const auto& a = static_cast<const Adjustment_VibranceSaturation&>(adjustment);
        b += s.WriteDouble(a.vibrance);
        b += s.WriteDouble(a.saturation);
        break;
    }
    case AdjustmentType_PhotoFilter: {
        const PhotoFilterParams& p = static_cast<const Adjustment_PhotoFilter&>(adjustment).params();
        b += s.WriteDword(std::uint32_t(p.coef_lightness));
        b += s.WriteDword(std::uint32_t(p.filterColor));
        b += s.WriteDword(p._IsFilter ? 1 : 0);
        b += s.WriteDword(p.preserve_luminosity ? 1 : 0);
        b += s.WriteDword(std::uint32_t(p.color1.rgba()));
        break;
    }
    case AdjustmentType_GradientMapSolid: {
        const GradientMapSolidParams& p = static_cast<const Adjustment_GradientMapSolid&>(adjustment).params;
        b += s.WriteDword(p.UseAlpha ? 1 : 0);
        b += s.WriteFloat(p.Smoothness);
        b += WriteGradientRecord(s, p.Gradient);
        break;
    }
    case AdjustmentType_GradientMapNoise: {
        const GradientMapNoiseParams& p = static_cast<const Adjustment_GradientMapNoise&>(adjustment).params;
        b += s.WriteDword(std::uint32_t(p.ColorModelType));
        b += s.WriteDword(std::uint32_t(p.Seed));
        b += s.WriteDword(p.UseTransparency ? 1 : 0);
        // Max is stored before Min for each channel, and the reader follows that order.
        for (float v : {p.Channel1Max, p.Channel1Min, p.Channel2Max, p.Channel2Min, p.Channel3Max, p.Channel3Min,
                        p.Roughness})
            b += s.WriteFloat(v);
        break;
    }
    case AdjustmentType_SelectiveColor: {
        const auto& p = static_cast<const Adjustment_SelectiveColor&>(adjustment).params;
        b += s.WriteDword(p.relative ? 1 : 0);
        for (const auto& range : p.values)
            for (float v : range)
                b += s.WriteFloat(v);
        break;
    }
    case AdjustmentType_LUT3D: b += WriteLut(s, static_cast<const Adjustment_LUT3D&>(adjustment)); break;
    case AdjustmentType_Exposure: {
        const ExposureParams& p = static_cast<const Adjustment_Exposure&>(adjustment).params;
        b += s.WriteFloat(p.exposition);
        b += s.WriteFloat(p.offset);
        b += s.WriteFloat(p.gamma);
        break;
    }
    default: break;
    }
    return b;
}

// ---- reading

bool KeptChannel(std::uint32_t id)
{
    // 0 is the composite's entry; the rest are channel ids.
    return id <= std::uint32_t(kMaxChannelId);
}

// Fills the per-channel levels. A non-finite value falls back to its neutral setting: darks 0,
// lights 1, gamma 1.
void ReadLevels(BlockFileStruct& s, Adjustment_Levels& a)
{
    const std::uint32_t count = ReadFittingCount(s, 24);
    for (std::uint32_t i = 0; i < count; ++i) {
        // The whole record is consumed before the channel is judged, so a dropped one leaves the
        // stream at the start of the next. If a channel occurs twice, the later record replaces
        // the earlier.
        const std::uint32_t channel = s.ReadDword();
        LevelsParams p;
        p.SrcDark = F(s.ReadFloat(), 0.0f, 0.0f, 1.0f);
        p.SrcLight = F(s.ReadFloat(), 1.0f, 0.0f, 1.0f);
        p.Gamma = F(s.ReadFloat(), 1.0f, 0.01f, 9.99f);
        p.DstDark = F(s.ReadFloat(), 0.0f, 0.0f, 1.0f);
        p.DstLight = F(s.ReadFloat(), 1.0f, 0.0f, 1.0f);
        if (KeptChannel(channel))
            a.params[int(channel)] = p;
    }
}

// Reads curves of variable length. Each consists of the 13-byte fixed part, the points at 8 bytes
// each and the table at 4 bytes per value.
void ReadCurves(BlockFileStruct& s, Adjustment_Curves& a)
{
    const std::uint32_t count = ReadFittingCount(s, 13);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t channel = s.ReadDword();
        CurveRecord c;
        c.splineMode = s.ReadByte() != 0;
        const std::uint32_t points = s.ReadDword();
        const std::uint32_t values = s.ReadDword();
        // Tested before the resizes so that a damaged count cannot cause a huge allocation. The
        // sum is done in 64 bits because 32 would wrap: 0x20000000 points * 8 is 2^32, which would
        // come out as 0 and pass.
        if (std::int64_t(points) * 8 + std::int64_t(values) * 4 > s.Left())
            ThrowShort();
        c.points.resize(points);
        for (CurvePoint& p : c.points) {
            p.x = F(s.ReadFloat(), 0.0f, 0.0f, 1.0f);
            p.y = F(s.ReadFloat(), 0.0f, 0.0f, 1.0f);
        }
        c.table.resize(values);
        if (values > 0 && s.ReadFloats(c.table.data(), std::int64_t(values)) != std::int64_t(values))
            ThrowShort();
        for (float& v : c.table)
            v = F(v, 0.0f, 0.0f, 1.0f);
        // A table the curve cannot use: more entries than a curve holds, or
        // a free-hand curve without two values to span the input.
        const bool tableFits = values <= std::uint32_t(Adjustment_Curves::MaxStoredElements) &&
                               points <= std::uint32_t(Adjustment_Curves::MaxStoredElements) &&
                               (c.splineMode || values >= 2);
        // An unusable curve is skipped only now, when its data has been consumed and the next
        // record can be read. A free-hand curve with one value is dropped, while a spline curve
        // with an empty table is kept.
        if (KeptChannel(channel) && tableFits)
            a.curves[int(channel)] = std::move(c);
    }
}

// Restores a lookup table from its name and the copy embedded in the block. With an empty name it
// returns at once and the adjustment keeps the table state it was constructed with.
void ReadLut(BlockFileStruct& s, Adjustment_LUT3D& a)
{
    a.params.name = ReadUtf16String(s);
    if (a.params.name.isEmpty())
        return;
    const std::uint32_t k = s.ReadDword();
    const std::uint32_t g = s.ReadDword();
    // With no table data, or with a size above the limits, only the name is restored. The limits
    // also keep the cubic product below small enough for 64 bits.
    if ((k == 0 && g == 0) || k > kMaxLut1D || g > kMaxLut3D)
        return;
    // Both arrays must lie in the block before anything is allocated.
    const std::int64_t floats = 3 * std::int64_t(k) + 3 * std::int64_t(g) * g * g;
    // Each float takes 4 bytes. For example, k = 256 with g = 0 means 768 floats, so 3072 bytes
    // must remain.
    if (floats * 4 > s.Left())
        ThrowShort();
    auto lut = std::make_shared<cLUT_1D3_3D>();
    if (k > 0) {
        // Reset1D has to come before the loop, which writes k floats straight into each curve's
        // storage.
        lut->Reset1D(int(k));
        for (auto& curve : lut->curves)
            if (s.ReadFloats(curve.data(), std::int64_t(k)) != std::int64_t(k))
                ThrowShort();
        lut->apply1D = true;
    }
    if (g > 0) {
        lut->Reset3D(int(g));
        // The amount to read is taken from the grid after Reset3D has sized it, so the read cannot
        // run past the storage.
        const std::int64_t n = std::int64_t(lut->grid.data.size());
        if (s.ReadFloats(lut->grid.data.data(), n) != n)
            ThrowShort();
        lut->apply3D = true;
    }
    // Only non-finite entries are replaced, by 0. There is no clamping here, so table values below
    // 0 or above 1 are kept as stored.
    for (auto& curve : lut->curves)
        for (float& v : curve)
            v = std::isfinite(v) ? v : 0.0f;
    for (float& v : lut->grid.data)
        v = std::isfinite(v) ? v : 0.0f;
    // The embedded table is set before the library is asked, so it remains in use if the name is
    // not valid for a file or no table can be loaded under it.
    a.params.lut = lut;

    // The library is consulted only for names it may turn into a file.
    if (!IsValidLutName(a.params.name))
        return;
    Lut3DParams lookup;
    lookup.name = a.params.name;
    // A table that loads from the library under this name takes precedence over the embedded copy.
    if (LoadLutFile(lookup) && lookup.lut) {
        a.params.lut = lookup.lut;
        return;
    }
    Lut3DParams entry;
    entry.name = a.params.name;
    AddLutToLibrary(entry);
}

} // namespace

// Maps a type to its file code, or to 0 if the type is out of range. The codes in kCodes run from
// 1 to 16, which leaves 0 free to mean no adjustment.
std::uint32_t AdjustmentCodeOf(int type)
{
    return type >= 0 && type < AdjustmentTypeCount ? kCodes[type] : 0;
}

// Inverse of AdjustmentCodeOf, by searching the table. Code 10 is found at index 3 and gives type
// 3; code 0 and unknown codes give -1. The codes must stay distinct, as the first match wins.
int AdjustmentTypeOfCode(std::uint32_t code)
{
    for (int t = 0; t < AdjustmentTypeCount; ++t)
        if (kCodes[t] == code)
            return t;
    return -1;
}

// Appends the kind's code to the layer header, where ReadAdjustLayerRecord expects it directly
// after the common fields. Layers of another type code write nothing and return 0.
std::int64_t WriteAdjustExtension(IlvexFileStruct& file, const IlvexLayerStruct& layer)
{
    if (layer.typeCode != LayerKeys::Adjust)
        return 0;
    // A layer without an adjustment (or of a type without code) stores the
    // code 0, which reads back as an adjustment layer without adjustment.
    const Adjustment* a = AdjustmentOf(layer);
    return file.WriteDword(a ? AdjustmentCodeOf(a->GetType()) : 0);
}

// Writes the parameter block and registers it. The list entry is added after the data because the
// length is known only then. Without an adjustment that has a code there is neither data nor an
// entry.
std::int64_t WriteAdjustBlocks(IlvexFileStruct& file, const IlvexLayerStruct& layer, BlockList& list)
{
    const Adjustment* a = AdjustmentOf(layer);
    if (!a || AdjustmentCodeOf(a->GetType()) == 0)
        return 0;
    // Entered even when empty (Invert): the reader tells a kind without
    // parameters from a record that lost them.
    const std::int64_t bytes = WriteParams(file, *a);
    list.push_back({AdjustParamsKey, std::uint64_t(bytes)});
    return bytes;
}

// Returns a default adjustment for a file code, owned by the caller, or null for code 0 and
// unknown codes.
Adjustment* MakeAdjustmentOfCode(std::uint32_t code)
{
    return MakeAdjustment(AdjustmentTypeOfCode(code));
}

// Counterpart of WriteParams: reads the fields of the adjustment's kind in the order they were
// written and overwrites them in place. The adjustment must already be of the right class, since
// the block itself does not say which kind it holds.
void ReadAdjustmentParams(BlockFileStruct& s, Adjustment& adjustment)
{
    switch (adjustment.GetType()) {
    case AdjustmentType_Levels: ReadLevels(s, static_cast<Adjustment_Levels&>(adjustment)); break;
    case AdjustmentType_Curves: ReadCurves(s, static_cast<Adjustment_Curves&>(adjustment)); break;
    case AdjustmentType_ColorBalance: {
        ColorBalanceParams& p = static_cast<Adjustment_ColorBalance&>(adjustment).params();
        p.Preserve_Luminocity = s.ReadDword() != 0;
        for (std::int32_t* v : {&p.Shadows_Cyan_Red, &p.Shadows_Magenta_Green, &p.Shadows_Yellow_Blue,
                                &p.Midtones_Cyan_Red, &p.Midtones_Magenta_Green, &p.Midtones_Yellow_Blue,
                                &p.Highlights_Cyan_Red, &p.Highlights_Magenta_Green, &p.Highlights_Yellow_Blue})
            *v = I(s.ReadDword(), -100, 100);
        break;
    }
    case AdjustmentType_BrightnessContrast: {
        auto& a = static_cast<Adjustment_BrightnessContrast&>(adjustment);
        const double limit = Adjustment_BrightnessContrast::Limit;
        a.params.brightness = D(s.ReadDouble(), 0.0, -limit, limit);
        a.params.contrast = D(s.ReadDouble(), 0.0, -limit, limit);
        break;
    }
    case AdjustmentType_HueSaturation: {
        HueSaturationParams& p = static_cast<Adjustment_HueSaturation&>(adjustment).params();
        // A default-constructed set supplies the fallbacks, so a non-finite value in one range
        // returns to that range's own default. The limits of plus or minus a million only cut off
        // extreme values; a hue of 720 passes unchanged.
        const HueSaturationParams defaults;
        p.Colorize = s.ReadDword() != 0;
        p.HueColorize = F(s.ReadFloat(), defaults.HueColorize, -1.0e6f, 1.0e6f);
        p.SaturationColorize = F(s.ReadFloat(), defaults.SaturationColorize, -1.0e6f, 1.0e6f);
        p.LightnessColorize = F(s.ReadFloat(), defaults.LightnessColorize, -1.0e6f, 1.0e6f);
        for (int m = 0; m < HueSaturationModel_Count; ++m) {
            HueSaturationRange& r = p.Ranges[m];
            const HueSaturationRange& d = defaults.Ranges[m];
            r.Hue = F(s.ReadFloat(), d.Hue, -1.0e6f, 1.0e6f);
            r.Saturation = F(s.ReadFloat(), d.Saturation, -1.0e6f, 1.0e6f);
            r.Lightness = F(s.ReadFloat(), d.Lightness, -1.0e6f, 1.0e6f);
            r.pH0 = F(s.ReadFloat(), d.pH0, -1.0e6f, 1.0e6f);
            r.pH1 = F(s.ReadFloat(), d.pH1, -1.0e6f, 1.0e6f);
            r.pH2 = F(s.ReadFloat(), d.pH2, -1.0e6f, 1.0e6f);
            r.pH3 = F(s.ReadFloat(), d.pH3, -1.0e6f, 1.0e6f);
        }
        break;
    }
    case AdjustmentType_Invert: break;
    case AdjustmentType_Threshold:
        static_cast<Adjustment_Threshold&>(adjustment).threshold = I(s.ReadDword(), 0, 100);
        break;
    case AdjustmentType_Posterize:
        // Levels 0 and 1 would divide by zero in the kernel.
        static_cast<Adjustment_Posterize&>(adjustment).levels =
            I(s.ReadDword(), Adjustment_Posterize::MinLevels, Adjustment_Posterize::MaxLevels);
        // Consumes the second stored value, which has no effect on the adjustment.
        s.ReadDword();
        break;
    case AdjustmentType_BlackAndWhite: {
        auto& a = static_cast<Adjustment_BlackAndWhite&>(adjustment);
        const Adjustment_BlackAndWhite defaults;
        a.coloration = F(s.ReadFloat(), defaults.coloration, -1.0e6f, 1.0e6f);
        a.hue = F(s.ReadFloat(), defaults.hue, -1.0e6f, 1.0e6f);
        a.saturation = F(s.ReadFloat(), defaults.saturation, -1.0e6f, 1.0e6f);
        for (int i = 0; i < 6; ++i)
            a.mixer[i] = F(s.ReadFloat(), defaults.mixer[i], -1.0e6f, 1.0e6f);
        break;
    }
    case AdjustmentType_VibranceSaturation: {
        auto& a = static_cast<Adjustment_VibranceSaturation&>(adjustment);
        a.vibrance = D(s.ReadDouble(), 0.0, -100.0, 100.0);
        a.saturation = D(s.ReadDouble(), 0.0, -100.0, 100.0);
        break;
    }
    case AdjustmentType_PhotoFilter: {
        PhotoFilterParams& p = static_cast<Adjustment_PhotoFilter&>(adjustment).params();
        p.coef_lightness = I(s.ReadDword(), 1, 100);
        p.filterColor = I(s.ReadDword(), 0, 19);
        p._IsFilter = s.ReadDword() != 0;
        p.preserve_luminosity = s.ReadDword() != 0;
        // QColor built from a QRgb ignores the alpha bits, so the stored 0x80FF0000 becomes opaque
        // red.
        p.color1 = QColor(QRgb(s.ReadDword()));
        break;
    }
    case AdjustmentType_GradientMapSolid: {
        GradientMapSolidParams& p = static_cast<Adjustment_GradientMapSolid&>(adjustment).params;
        p.UseAlpha = s.ReadDword() != 0;
        p.Smoothness = F(s.ReadFloat(), 100.0f, 0.0f, 100.0f);
        GradientData g = ReadGradientRecord(s);
        // The record is read completely first, then the stops beyond the limit are cut from the
        // end. The test makes sure that resize only shrinks the list and never adds default stops.
        if (int(g.points.size()) > Adjustment_GradientMapSolid::MaxStops)
            g.points.resize(std::size_t(Adjustment_GradientMapSolid::MaxStops));
        p.Gradient = std::move(g);
        break;
    }
    case AdjustmentType_GradientMapNoise: {
        GradientMapNoiseParams& p = static_cast<Adjustment_GradientMapNoise&>(adjustment).params;
        const GradientMapNoiseParams d;
        p.ColorModelType = I(s.ReadDword(), 0, 2);
        // The seed is not clamped because every 32-bit pattern is a valid value; negative seeds
        // come back unchanged.
        p.Seed = std::int32_t(s.ReadDword());
        p.UseTransparency = s.ReadDword() != 0;
        p.Channel1Max = F(s.ReadFloat(), d.Channel1Max, 0.0f, 1.0f);
        p.Channel1Min = F(s.ReadFloat(), d.Channel1Min, 0.0f, 1.0f);
        p.Channel2Max = F(s.ReadFloat(), d.Channel2Max, 0.0f, 1.0f);
        p.Channel2Min = F(s.ReadFloat(), d.Channel2Min, 0.0f, 1.0f);
        p.Channel3Max = F(s.ReadFloat(), d.Channel3Max, 0.0f, 1.0f);
        p.Channel3Min = F(s.ReadFloat(), d.Channel3Min, 0.0f, 1.0f);
        p.Roughness = F(s.ReadFloat(), d.Roughness, 0.0f, 100.0f);
        break;
    }
    case AdjustmentType_SelectiveColor: {
        auto& p = static_cast<Adjustment_SelectiveColor&>(adjustment).params;
        p.relative = s.ReadDword() != 0;
        for (auto& range : p.values)
            for (float& v : range)
                v = F(s.ReadFloat(), 0.0f, -1.0f, 1.0f);
        break;
    }
    case AdjustmentType_LUT3D: ReadLut(s, static_cast<Adjustment_LUT3D&>(adjustment)); break;
    case AdjustmentType_Exposure: {
        ExposureParams& p = static_cast<Adjustment_Exposure&>(adjustment).params;
        p.exposition = F(s.ReadFloat(), 0.0f, -20.0f, 20.0f);
        p.offset = F(s.ReadFloat(), 0.0f, -0.5f, 0.5f);
        // The lower limit of 0.01 rules out a gamma of zero or below, as it does for Levels.
        p.gamma = F(s.ReadFloat(), 1.0f, 0.01f, 9.99f);
        break;
    }
    default: break;
    }
}

// Builds one adjustment layer from its record and inserts it into the document. A code without a
// known type still gives a layer with its header, masks and opacity, just without an adjustment.
void ReadAdjustLayerRecord(BlockFileStruct& record, LayerReadContext& context, DocumentData& document,
                           EditState& selected, int parentId, DataStorage::BaseProgressData*)
{
    // The block index is read first, then the position is set back to 0 because the header lies at
    // the start of the record.
    const std::vector<BlockIndexEntry> index = ReadBlockIndex(record);
    if (!record.Seek(0))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Seek error!"));
    const IlvexLayerStruct header = ReadLayerHeader(record);
    const std::uint32_t code = record.ReadDword();
    const int type = AdjustmentTypeOfCode(code);
    if (type == AdjustmentType_LUT3D) {
        const std::int64_t mark = record.Pos();
        // A record ending right after the code has no mark to look at.
        if (record.Left() < 4 || record.ReadDword() != kLutHeaderMark)
            record.Seek(mark);
    }
    // Block positions are computed from this point, so it must lie behind the code and, for a LUT,
    // behind the optional mark. Reading anything more before this line would shift every block.
    const std::uint64_t base = std::uint64_t(record.Pos());

    auto* adjust = new AdjustLayer;
    // The smart pointer takes ownership at once, so the layer is released if a later read throws.
    // The raw pointer is kept only to reach the AdjustLayer interface.
    Layer::ptr_t layer(adjust);
    ApplyLayerHeader(*adjust, header);
    Adjustment::ptr_t adjustment(MakeAdjustment(type));
    if (adjustment) {
        const BlockIndexEntry* e = FindBlock(index, AdjustParamsKey);
        // A missing block and an empty one are treated alike: the adjustment keeps its constructed
        // defaults.
        if (e && e->length != 0) {
            // The parameters are read through a view of their own block, so the size checks in
            // ReadCurves and ReadLut measure against this block's remaining bytes.
            BlockFileStruct block(record, BlockStart(base, *e), e->length);
            ReadAdjustmentParams(block, *adjustment);
        }
        adjust->SetAdjustment(adjustment);
    }
    ReadLayerMask(record, *adjust, context, index, base, nullptr, 0.0);
    ReadVectorMask(record, *adjust, index, base);
    ReadLayerFillOpacity(*adjust, record, index, base);
    // The document and the selection are first handed on here, after all reading is done, so an
    // error thrown earlier does not leave a half-read layer in the document.
    InsertReadLayer(layer, header, document, selected, parentId);
}

} // namespace Ilvex::Document::FileFormat::Native
