/*
 * Holds one colour value as floats together with its colour space and profile, and moves it
 * between pixels, Qt colours, settings and drag data. The values lie in ascending ChannelId order
 * with alpha last, the layout GetPixelFormat describes, so the array itself serves as a float
 * pixel for converters. ToPixel does the conversion work; ToQColorWith, ConvertToWith and
 * SaveColorExchange go through it. A colour of space Unknown is a single channel value in
 * values[0] and takes its own branch in these functions.
 */
#include "cmm/converters/ColorExchange.h"

#include "cmm/math/ColorMath.h"
#include "cmm/converters/ConversionEntry.h"
#include "cmm/converters/FloatConverters.h"
#include "cmm/converters/PixelFormatCodes.h"
#include "cmm/registry/ProfileRegistry.h"
#include "cmm/registry/XFormCache.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/base/channel/SampleConvert.h"
#include "kernel/Settings.h"

#include <QColor>

#include <algorithm>
#include <cstring>
#include <utility>

namespace Ilvex::DataStorage {

namespace {

// Colour values always convert with intent 0 and the user's other settings.
sXFormOptions ValueOptions()
{
    sXFormOptions options;
    options.intent = 0;
    options.flags = -1;
    options.proofIntent = -1;
    return options;
}

bool IsAlphaLike(int id) { return id >= ChannelId_Alpha && id <= ChannelId_VMask; }

bool IsStorableType(ChannelType type)
{
    return type == ChannelType_UInt8 || type == ChannelType_UInt16 || type == ChannelType_Float;
}

// The colour space a layout's colour channels name: a subset of RGB, Lab or
// CMYK counts as that space; Gray and Indexed must stand alone.
int ColorSpaceOfLayout(std::uint32_t channelMask)
{
    const std::uint32_t colour = channelMask & ColorChannelsMask;
    // Zero has to be caught first: it would pass the subset test below, and a layout with alpha
    // alone would count as RGB.
    if (colour == 0)
        return ColorSpace_Unknown;
    // The test asks whether any colour channel lies outside the space. Red alone gives RGB; red
    // together with gray fits no space and ends as Unknown.
    for (int cs : {ColorSpace_RGB, ColorSpace_LAB, ColorSpace_CMYK})
        if ((colour & ~ColorSpaceChannelMask(cs, false)) == 0)
            return cs;
    if (colour == channelBit(ChannelId_Gray))
        return ColorSpace_Gray;
    if (colour == channelBit(ChannelId_Indexed))
        return ColorSpace_Indexed;
    return ColorSpace_Unknown;
}

// Sample i of the pixel as a float 0..1 (8-bit / 255, 16-bit / 65535, float
// and double as stored); false for a type that has no such reading.
bool ReadUnit(const PixelFormat& layout, const void* pixel, int i, float& out)
{
    const ChannelType type = layout.entry(i).type;
    if (!isBuiltinType(type))
        return false;
    // The sample passes through an aligned buffer because its offset in a packed pixel need not
    // suit its type. Eight bytes leave room for a double.
    alignas(8) unsigned char sample[8] = {};
    std::memcpy(sample, static_cast<const unsigned char*>(pixel) + layout.offset(i), std::size_t(elementSizeOf(type)));
    if (type == ChannelType_Float) {
        std::memcpy(&out, sample, sizeof(float));
        return true;
    }
    return convertSamples(&out, sample, ChannelType_Float, type, 1);
}

// Writes v into sample i in its own type (8-bit and 16-bit: v clamped to
// 0..1, times full scale, rounded; float as is); other types are left alone.
void WriteUnit(const PixelFormat& layout, void* pixel, int i, float v)
{
    const ChannelType type = layout.entry(i).type;
    if (!IsStorableType(type))
        return;
    alignas(8) unsigned char sample[8] = {};
    if (type == ChannelType_Float) {
        std::memcpy(sample, &v, sizeof(float));
    } else {
        // The sample conversion wraps values outside 0..1; a colour
        // component beyond its range saturates instead.
        const float unit = v >= 0.0f ? std::min(v, 1.0f) : 0.0f; // NaN gives 0
        // The pixel is written last, so a failed conversion leaves the sample as it was.
        if (!convertSamples(sample, &unit, type, ChannelType_Float, 1))
            return;
    }
    std::memcpy(static_cast<unsigned char*>(pixel) + layout.offset(i), sample, std::size_t(elementSizeOf(type)));
}

// The full value of an alpha-like channel.
void WriteFull(const PixelFormat& layout, void* pixel, int i) { WriteUnit(layout, pixel, i, 1.0f); }

cManagerCMM_Profile* Registry() { return cManagerCMM_Profile::Instance(); }

// Number of components IsEqual compares, alpha included.
int ComponentCount(int colorSpace)
{
    switch (colorSpace) {
    case ColorSpace_Gray: return 2;
    case ColorSpace_RGB:
    case ColorSpace_LAB: return 4;
    case ColorSpace_CMYK: return 5;
    // Unknown has one value and no alpha behind it.
    default: return 1;
    }
}

// Alpha follows the last colour component: index 1 for Gray, 3 for RGB and Lab, 4 for CMYK. For
// Unknown this gives 0, which is the value itself, so the space has to be checked before the
// result is used as an alpha.
int AlphaIndex(int colorSpace) { return ComponentCount(colorSpace) - 1; }

// Setting keys of the colour components, in component order.
const char* const GrayKeys[] = {"L"};
const char* const RGBKeys[] = {"R", "G", "B"};
const char* const CMYKKeys[] = {"C", "M", "Y", "K"};
const char* const LabKeys[] = {"L", "a", "b"};

// The count leaves out alpha, which settings keep under "T". A null key list tells saving and
// loading that the space has no named components; Unknown is such a space.
std::pair<const char* const*, int> KeysOf(int colorSpace)
{
    switch (colorSpace) {
    case ColorSpace_Gray: return {GrayKeys, 1};
    case ColorSpace_RGB: return {RGBKeys, 3};
    case ColorSpace_CMYK: return {CMYKKeys, 4};
    case ColorSpace_LAB: return {LabKeys, 3};
    default: return {nullptr, 0};
    }
}

QString Key(const char* key) { return QString::fromLatin1(key); }

float Clamp01(float v) { return v >= 0.0f ? std::min(v, 1.0f) : 0.0f; } // NaN gives 0

} // namespace

// ---- construction -----------------------------------------------------------------

ColorExchange::ColorExchange(int colorSpaceId) : colorSpace(colorSpaceId) {}

ColorExchange::ColorExchange(const ColorExchange& other)
    : colorSpace(other.colorSpace), extraChannel(other.extraChannel), profile(other.profile)
{
    std::copy(std::begin(other.values), std::end(other.values), values);
}

// Delegating first builds a complete Unknown colour, so Swap has valid members to exchange. The
// moved-from object is left holding that Unknown colour.
ColorExchange::ColorExchange(ColorExchange&& other) noexcept : ColorExchange(ColorSpace_Unknown)
{
    Swap(other);
}

ColorExchange::ColorExchange(const CMM::sCIELab& lab) : colorSpace(ColorSpace_LAB)
{
    // The values are kept in the encoded float form of Lab pixels, not as plain L, a and b
    // numbers. ToCIELab decodes the same form on its way out.
    values[0] = LabFloatFromL(lab.L);
    values[1] = LabFloatFromAB(lab.a);
    values[2] = LabFloatFromAB(lab.b);
    values[3] = 1.0f;
}

ColorExchange::ColorExchange(const QColor& color) : colorSpace(ColorSpace_RGB)
{
    values[0] = float(color.redF());
    values[1] = float(color.greenF());
    values[2] = float(color.blueF());
    values[3] = float(color.alphaF());
}

// The layout's channels decide the colour space. If they name none, the object becomes an Unknown
// colour that holds one alpha-like channel of the pixel.
ColorExchange::ColorExchange(const PixelFormat& layout, const CMM::cProfile::ptr_t& profile_, const void* pixel)
    : colorSpace(ColorSpaceOfLayout(layout.channelMask())), profile(profile_)
{
    if (colorSpace != ColorSpace_Unknown) {
        // Without a pixel only the space and profile are taken, which is enough for a target of
        // ConvertTo.
        if (!pixel)
            return;
        const std::uint32_t target = ColorSpaceChannelMask(colorSpace, true);
        int component = 0;
        // Going by id instead of layout position brings any channel order into component order. An
        // 8-bit BGR pixel 0, 51, 255 becomes 1.0, 0.2, 0.0 with alpha 1.0, since a missing alpha
        // counts as opaque and a missing colour channel as 0.
        for (int id = 0; id < 32; ++id) {
            if (!(target & channelBit(id)))
                continue;
            float v = id < ChannelId_Alpha ? 0.0f : 1.0f;
            const int i = layout.indexOf(id);
            float read = 0.0f;
            if (i >= 0 && ReadUnit(layout, pixel, i, read))
                v = read;
            values[component++] = v;
        }
        return;
    }

    // 32 lies past the last bit of a channel mask and stands for no channel found. Otherwise the
    // lowest alpha-like id present wins, wherever it sits in the layout.
    extraChannel = 32;
    for (int id = ChannelId_Alpha; id <= ChannelId_VMask; ++id)
        if (layout.indexOf(id) >= 0) {
            extraChannel = id;
            break;
        }
    // A profile passed in is dropped, because IsEqual would otherwise tell equal channel values
    // apart by it.
    profile.reset();
    values[0] = 0.0f;
    values[1] = 1.0f;
    values[3] = 0.0f;
    if (!pixel || extraChannel == 32)
        return;
    const int i = layout.indexOf(extraChannel);
    const unsigned char* p = static_cast<const unsigned char*>(pixel) + layout.offset(i);
    switch (layout.entry(i).type) {
    case ChannelType_Float:
        std::memcpy(&values[0], p, sizeof(float));
        break;
    case ChannelType_UInt16: {
        std::uint16_t v;
        std::memcpy(&v, p, sizeof v);
        values[0] = float(v) * (1.0f / 65535.0f);
        break;
    }
    case ChannelType_UInt8:
        values[0] = float(*p) * (1.0f / 255.0f);
        break;
    // A sample of any other type leaves the value at the 0 set above.
    default:
        break;
    }
}

ColorExchange::~ColorExchange() = default;

void ColorExchange::Swap(ColorExchange& other) noexcept
{
    std::swap(colorSpace, other.colorSpace);
    std::swap(extraChannel, other.extraChannel);
    profile.swap(other.profile);
    std::swap(values, other.values);
}

// Describes the values array as a packed float pixel, alpha included. ToPixel and ConvertToWith
// hand the array to converters under this layout, so component order and layout must stay in step.
PixelFormat ColorExchange::GetPixelFormat() const
{
    if (colorSpace != ColorSpace_Unknown)
        return PixelFormat(ColorSpaceChannelMask(colorSpace, true), ChannelType_Float);
    if (extraChannel >= 0 && extraChannel < PixelFormat::MaxChannelIds)
        return PixelFormat({ChannelId(extraChannel)}, ChannelType_Float);
    return PixelFormat();
}

// ---- conversions ------------------------------------------------------------------

void ColorExchange::ToPixel(const PixelFormat& layout, const CMM::cProfile::ptr_t& outProfile, void* pixel,
                            const sXFormOptions& options, ConverterCache* cache) const
{
    // Either source may return null, and both uses below test for that.
    const auto converterFor = [&](const PixelFormat& from) {
        return cache ? cache->Get(from, profile, layout, outProfile, options)
                     : CreateCMMProcessing(from, profile, layout, outProfile, options);
    };
    if (!pixel || layout.count() == 0)
        return;

    if (colorSpace != ColorSpace_Unknown) {
        const PixelFormat own = GetPixelFormat();
        if (const CMM::cProcessing::ptr_t converter = converterFor(own)) {
            converter->Convert(values, pixel, 1);
            return;
        }
        // Nothing to convert (or no way to): copy by ChannelId.
        if (!IsStorableType(layout.commonType()))
            return;
        const std::uint32_t ownMask = own.channelMask();
        // A target channel the colour also has takes its component, any other id below alpha gets
        // 0, and the rest get full value. RGB 0.2, 0.4, 0.6 copied to 8-bit BGR writes 153, 102,
        // 51.
        for (int i = 0; i < layout.count(); ++i) {
            const int id = int(layout.entry(i).id);
            // The position in the colour's own layout is also the index into values.
            const int component = own.indexOf(id);
            if (id > 0 && (ownMask & channelBit(id)) && component >= 0)
                WriteUnit(layout, pixel, i, values[component]);
            else if (id < ChannelId_Alpha)
                WriteUnit(layout, pixel, i, 0.0f);
            else
                WriteFull(layout, pixel, i);
        }
        return;
    }

    // The value of one channel that is not a colour channel.
    const float v = values[0];
    const std::uint32_t colour = layout.channelMask() & ColorChannelsMask;
    // A lone gray channel takes the value directly, with no profile involved, and alpha-like
    // channels become opaque. The value 0.2 is written to 16-bit gray as 13107.
    if (colour == channelBit(ChannelId_Gray) && IsStorableType(layout.commonType())) {
        for (int i = 0; i < layout.count(); ++i) {
            const int id = int(layout.entry(i).id);
            if (id == ChannelId_Gray)
                WriteUnit(layout, pixel, i, v);
            else if (IsAlphaLike(id))
                WriteFull(layout, pixel, i);
        }
        return;
    }
    // With no colour channel in the target, every alpha-like channel receives the value, whichever
    // channel it was read from.
    if (colour == 0) {
        for (int i = 0; i < layout.count(); ++i)
            if (IsAlphaLike(int(layout.entry(i).id)))
                WriteUnit(layout, pixel, i, v);
        return;
    }
    // Any other layout takes the value as a gray.
    const PixelFormat gray({ChannelId_Gray}, ChannelType_Float);
    // If no converter is found, the pixel stays untouched.
    if (const CMM::cProcessing::ptr_t converter = converterFor(gray))
        converter->Convert(&v, pixel, 1);
}

QColor ColorExchange::ToQColor(const CMM::cProfile::ptr_t& rgbProfile) const
{
    return ToQColorWith(rgbProfile, nullptr);
}

QColor ColorExchange::ToQColor(const CMM::cProfile::ptr_t& rgbProfile, ConverterCache& cache) const
{
    return ToQColorWith(rgbProfile, &cache);
}

QColor ColorExchange::ToQColorWith(const CMM::cProfile::ptr_t& rgbProfile, ConverterCache* cache) const
{
    QColor color;
    // A channel value is shown as an opaque gray, so it never makes the result transparent.
    if (colorSpace == ColorSpace_Unknown) {
        const float v = Clamp01(values[0]);
        color.setRgbF(v, v, v, 1.0);
        return color;
    }
    // With no profile on either side, gray goes to red, green and blue unchanged. The copy by
    // ChannelId in ToPixel could not do this: gray has none of those channels, so they would all
    // become 0.
    if (colorSpace == ColorSpace_Gray && !profile && !rgbProfile) {
        const float v = Clamp01(values[0]);
        color.setRgbF(v, v, v, Clamp01(values[1]));
        return color;
    }
    float rgba[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    ToPixel(FloatRGBAPixelFormat, rgbProfile, rgba, ValueOptions(), cache);
    // Float results may leave 0..1. Clamping keeps the QColor in its ordinary range and turns NaN
    // into 0.
    color.setRgbF(Clamp01(rgba[0]), Clamp01(rgba[1]), Clamp01(rgba[2]), Clamp01(rgba[3]));
    return color;
}

void ColorExchange::ConvertTo(ColorExchange& target) const { ConvertToWith(target, nullptr); }

void ColorExchange::ConvertTo(ColorExchange& target, ConverterCache& cache) const { ConvertToWith(target, &cache); }

void ColorExchange::ConvertToWith(ColorExchange& target, ConverterCache* cache) const
{
    if (&target == this)
        return; // the colour already is in its own space and profile
    // Only the value moves; the target keeps its own extraChannel, so an alpha value can become a
    // mask value.
    if (colorSpace == ColorSpace_Unknown && target.colorSpace == ColorSpace_Unknown) {
        target.values[0] = values[0];
        return;
    }
    // The target's space and profile are inputs here and stay as they are; only its values are
    // overwritten.
    ToPixel(target.GetPixelFormat(), target.profile, target.values, ValueOptions(), cache);
}

bool ColorExchange::IsEqual(const ColorExchange& other, bool ignoreAlpha) const
{
    if (colorSpace != other.colorSpace || extraChannel != other.extraChannel)
        return false;
    // A colour whose space id is outside this range equals nothing, not even itself.
    if (colorSpace < ColorSpace_Unknown || colorSpace > ColorSpace_LAB)
        return false;
    int n = ComponentCount(colorSpace);
    // Unknown is exempt because its single component is the value: dropping it would leave nothing
    // to compare.
    if (colorSpace != ColorSpace_Unknown && ignoreAlpha)
        --n;
    // The comparison is exact, without tolerance, and a NaN component makes the colours unequal.
    for (int i = 0; i < n; ++i)
        if (!(values[i] == other.values[i]))
            return false;
    if (profile == other.profile)
        return true;
    if (profile && other.profile)
        return false;
    cManagerCMM_Profile* registry = Registry();
    if (!registry)
        return false;
    // Exactly one side has a profile at this point. The side without one counts as being in the
    // working profile of the space, so the colours are equal if the other side carries that very
    // profile.
    const CMM::cProfile::ptr_t working = registry->WorkingProfile(colorSpace);
    return working && working == (profile ? profile : other.profile);
}

void ToCIELab(const QColor& color, CMM::sCIELab& out)
{
    const PixelFormat rgb(ColorSpaceChannelMask(ColorSpace_RGB, false), ChannelType_Float);
    const PixelFormat lab(ColorSpaceChannelMask(ColorSpace_LAB, false), ChannelType_Float);
    const CMM::cProcessing::ptr_t converter = CreateCMMProcessing(rgb, {}, lab, {}, ValueOptions());
    // Without a converter, out keeps its previous contents, so a caller that needs a defined
    // result sets it beforehand.
    if (!converter)
        return;
    const float in[3] = {float(color.redF()), float(color.greenF()), float(color.blueF())};
    float result[3] = {0.0f, 0.0f, 0.0f};
    converter->Convert(in, result, 1);
    out.L = LabLFromFloat(result[0]);
    out.a = LabABFromFloat(result[1]);
    out.b = LabABFromFloat(result[2]);
}

int ColorSpaceFromICC(std::uint32_t iccSignature)
{
    // Signatures have four characters, so the trailing space in the shorter names is part of the
    // match.
    switch (iccSignature) {
    case CMM::SigOf("GRAY"): return ColorSpace_Gray;
    case CMM::SigOf("RGB "): return ColorSpace_RGB;
    case CMM::SigOf("CMYK"): return ColorSpace_CMYK;
    case CMM::SigOf("Lab "): return ColorSpace_LAB;
    default: return ColorSpace_Unknown;
    }
}

// ---- settings ---------------------------------------------------------------------

void SaveColorExchange(SettingsGroupRW& parent, const char* name, const ColorExchange& color)
{
    SettingsGroupRW group(parent, Key(name));
    // Keys of an earlier save are cleared first, because the set written depends on the colour. A
    // leftover "T" would otherwise make an opaque colour load as translucent.
    group.remove(QString());

    // Settings keep no profile: a colour in any profile but the factory one
    // of its space is kept as Lab, which needs none.
    ColorExchange stored(color);
    if (color.colorSpace >= ColorSpace_Gray && color.colorSpace <= ColorSpace_LAB && color.profile) {
        // Without a registry the factory profile is null, so any colour that has a profile is then
        // kept as Lab.
        cManagerCMM_Profile* registry = Registry();
        const CMM::cProfile::ptr_t factory =
            registry ? registry->GetProfile(cManagerCMM_Profile::DefaultProfileName(color.colorSpace))
                     : CMM::cProfile::ptr_t();
        if (color.profile != factory) {
            // The temporary colour has no profile and a float layout with alpha, so ToPixel can
            // write straight into its values and the alpha has a place to go.
            ColorExchange lab(ColorSpace_LAB);
            color.ToPixel(lab.GetPixelFormat(), {}, lab.values, ValueOptions());
            stored = lab;
        }
    }

    group.setValue(QStringLiteral("colorSpace"), stored.colorSpace);
    const auto [keys, count] = KeysOf(stored.colorSpace);
    // The channel value shares the key "L" with Gray and Lab; the stored colorSpace tells them
    // apart when loading.
    if (!keys) {
        group.setValue(QStringLiteral("Extra"), stored.extraChannel);
        group.setValue(QStringLiteral("L"), double(stored.values[0]));
        return;
    }
    for (int i = 0; i < count; ++i)
        group.setValue(Key(keys[i]), double(stored.values[i]));
    // Alpha is written only if it is not 1, the value loading assumes when "T" is missing.
    const float alpha = stored.values[AlphaIndex(stored.colorSpace)];
    if (alpha != 1.0f)
        group.setValue(QStringLiteral("T"), double(alpha));
}

ColorExchange LoadColorExchange(const SettingsGroupRO& parent, const char* name, const ColorExchange& fallback)
{
    const SettingsGroupRO group(parent, Key(name));
    // A group that was never saved reads as 0, which is Unknown. Its missing "Extra" then also
    // reads as 0, below the alpha ids, and the fallback is returned.
    const int colorSpace = group.value(QStringLiteral("colorSpace"), 0).toInt();

    if (colorSpace == ColorSpace_Unknown) {
        const int extra = group.value(QStringLiteral("Extra"), 0).toInt();
        if (extra < ChannelId_Alpha || extra > ChannelId_Extra)
            return fallback;
        const float v = group.value(QStringLiteral("L"), 0.0).toFloat();
        return ColorExchange(PixelFormat({ChannelId(extra)}, ChannelType_Float), {}, &v);
    }

    const auto [keys, count] = KeysOf(colorSpace);
    if (!keys)
        return fallback;
    // Five floats hold the largest case, four CMYK components and alpha. Alpha goes right behind
    // the components, so a gray fills pixel[0] from "L" and pixel[1] from "T".
    float pixel[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < count; ++i)
        pixel[i] = group.value(Key(keys[i]), 0.0).toFloat();
    pixel[count] = group.value(QStringLiteral("T"), 1.0).toFloat();
    // The loaded colour has no profile. One that was saved as Lab comes back as Lab, not in the
    // space it had before.
    return ColorExchange(PixelFormat(ColorSpaceChannelMask(colorSpace, true), ChannelType_Float), {}, pixel);
}

// ---- drag and drop ----------------------------------------------------------------

DragAndDropColorExchange::DragAndDropColorExchange(const ColorExchange& color) : ColorExchange(color) {}

DragAndDropColorExchange::~DragAndDropColorExchange() = default;

QStringList DragAndDropColorExchange::formats() const
{
    // The base class's formats stay in the list, so data set in the usual Qt way is still offered
    // beside the colour.
    QStringList list = QMimeData::formats();
    list.append(QString::fromLatin1(ColorMimeType));
    return list;
}

bool DragAndDropColorExchange::hasFormat(const QString& mimeType) const
{
    return mimeType == QLatin1String(ColorMimeType) || QMimeData::hasFormat(mimeType);
}

// The cast succeeds only for the drag object itself, so any other mime data, or null, gives null,
// even if it names the same type. The result points into data and is valid only as long as data
// lives.
const ColorExchange* ColorExchangeFromMimeData(const QMimeData* data)
{
    const auto* drag = qobject_cast<const DragAndDropColorExchange*>(data);
    return drag ? static_cast<const ColorExchange*>(drag) : nullptr;
}

} // namespace Ilvex::DataStorage
