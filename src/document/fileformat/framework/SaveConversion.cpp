/*
 * Holds the work on pixels and profiles that loaders and writers have in common. On loading, ICC
 * bytes become a profile object that may carry a load fault; ReplaceVirtualProfile then decides
 * from that fault and the colour space whether the profile stays, is mapped to a built-in one or
 * gives way to the default. On saving, ProfileFileData turns a profile back into bytes, and
 * FlattenAlphaOnWhite works the alpha into the colour samples tile by tile. The profile registry
 * may be absent, so its pointer is tested before use.
 */
#include "document/fileformat/framework/SaveConversion.h"

#include "cmm/converters/ColorExchange.h"
#include "cmm/converters/ConversionEntry.h"
#include "cmm/profile/Profile.h"
#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/fileformat/framework/FileFormatLog.h"
#include "document/layers/LayerGroup.h"

#include <cstdint>
#include <cstring>

namespace Ilvex::Document::FileFormat {

namespace {

constexpr std::uint32_t AlphaBit = channelBit(ChannelId_Alpha);
// The row stride inside a tile, in samples. It holds for edge tiles too, where fewer columns are
// valid: row 2, column 5 is at index 133.
constexpr int TileSide = 64;

// Whether the alpha channel is uniform with the fully opaque value; null
// when the type has no such value.
bool AlphaUniformOpaque(const DataStorage::DataChannel& alpha, bool& known)
{
    known = true;
    unsigned char value[8] = {};
    switch (alpha.type()) {
    case DataStorage::ChannelType_UInt8: {
        std::uint8_t v = 0;
        return alpha.isUniform(&v) && v == 255;
    }
    case DataStorage::ChannelType_UInt16: {
        std::uint16_t v = 0;
        return alpha.isUniform(&v) && v == 65535;
    }
    case DataStorage::ChannelType_Float: {
        float v = 0;
        return alpha.isUniform(&v) && v == 1.0f;
    }
    case DataStorage::ChannelType_Double: {
        double v = 0;
        return alpha.isUniform(&v) && v == 1.0;
    }
    // Without a known opaque value the answer is false, so PlaneIsTransparent counts such an alpha
    // as transparent and PlaneIsOpaqueLayer does not count it as opaque.
    default:
        (void)value;
        known = false;
        return false;
    }
}

// For each sample type, the opaque value Max and the composite of one sample over white;
// FlattenTiles is written against these two.
template <class T>
struct Flatten;

template <>
struct Flatten<std::uint8_t> {
    static constexpr std::uint8_t Max = 255;
    static std::uint8_t apply(std::uint8_t c, std::uint8_t a)
    {
        // With c = 100 and a = 128 this is 12800 / 255 = 50, plus 127, so 177. White stays white:
        // 255 * 128 / 255 + 127 = 255. The sum cannot pass 255, so the narrowing loses nothing.
        return std::uint8_t(unsigned(c) * a / 255u + 255u - a);
    }
};

template <>
struct Flatten<std::uint16_t> {
    static constexpr std::uint16_t Max = 65535;
    static std::uint16_t apply(std::uint16_t c, std::uint16_t a)
    {
        // The widening comes before the product: two 16-bit operands would be promoted to int, and
        // 65535 * 65535 = 4294836225 does not fit a 32-bit int.
        return std::uint16_t(std::uint64_t(c) * a / 65535u + 65535u - a);
    }
};

template <>
struct Flatten<float> {
    static constexpr float Max = 1.0f;
    // Nothing is clamped, so samples above white keep their excess: c = 4 and a = 0.5 give 2.5.
    static float apply(float c, float a) { return c * a + (1.0f - a); }
};

template <>
struct Flatten<double> {
    static constexpr double Max = 1.0;
    static double apply(double c, double a) { return c * a + (1.0 - a); }
};

// T must be the sample type of the alpha channel, which the caller picks by its type. The alpha is
// only read here; the colour tiles are changed in place, so a second pass with the same alpha
// would lighten them again.
template <class T>
void FlattenTiles(DataStorage::PixelPlane& plane)
{
    const DataStorage::DataChannel* alpha = plane.channel(ChannelId_Alpha);
    std::vector<DataStorage::DataChannel*> channels;
    // Channels whose sample type differs from the alpha's are left out, because the loops below
    // read both through the same T.
    for (int id = 1; id <= 17; ++id)
        if (id != ChannelId_Alpha && plane.hasChannel(ChannelId(id)))
            if (DataStorage::DataChannel* c = plane.channelForWrite(ChannelId(id)); c && c->type() == alpha->type())
                channels.push_back(c);
    if (channels.empty())
        return;
    const int tiles = alpha->tileCount();
    for (int slot = 0; slot < tiles; ++slot) {
        // Tiles at the right and bottom edges may be only partly covered, so the loops run over
        // the valid area and not the full 64 x 64.
        const IRect area = alpha->validTileRect(slot);
        const int w = area.width();
        const int h = area.height();
        // A uniform alpha tile needs a single value for all its pixels, and an opaque one is
        // skipped before any colour tile is opened for writing.
        if (alpha->isTileUniform(slot)) {
            T a{};
            alpha->tileValue(slot, &a);
            if (a >= Flatten<T>::Max)
                continue;
            for (DataStorage::DataChannel* c : channels) {
                DataStorage::DataChannel::TileReadWrite cw(c, slot, 1);
                T* data = cw.dataAs<T>();
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        data[y * TileSide + x] = Flatten<T>::apply(data[y * TileSide + x], a);
            }
            continue;
        }
        DataStorage::DataChannel::TileReadOnly ar(alpha, slot);
        const T* as = ar.dataAs<T>();
        for (DataStorage::DataChannel* c : channels) {
            DataStorage::DataChannel::TileReadWrite cw(c, slot, 1);
            T* data = cw.dataAs<T>();
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const T a = as[y * TileSide + x];
                    // Opaque pixels keep their exact value. For float samples the test also keeps
                    // out an alpha above 1, for which 1 - a would turn negative and darken the
                    // colour.
                    if (a < Flatten<T>::Max)
                        data[y * TileSide + x] = Flatten<T>::apply(data[y * TileSide + x], a);
                }
        }
    }
}

} // namespace

// The mask has to match a whole set exactly: red and green without blue, or gray together with
// red, fall through to ColorSpace_Unknown. The alpha channel plays no part, as only colour
// channels are in the mask.
int PlaneColorModel(const DataStorage::PixelPlane& plane)
{
    switch (plane.channelMask(ColorChannelsMask)) {
    case channelBit(ChannelId_Gray):
        return ColorSpace_Gray;
    case channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue):
        return ColorSpace_RGB;
    case channelBit(ChannelId_Cyan) | channelBit(ChannelId_Magenta) | channelBit(ChannelId_Yellow)
        | channelBit(ChannelId_Black):
        return ColorSpace_CMYK;
    case channelBit(ChannelId_L) | channelBit(ChannelId_A) | channelBit(ChannelId_B):
        return ColorSpace_LAB;
    case channelBit(ChannelId_Indexed):
        return ColorSpace_Indexed;
    default:
        return ColorSpace_Unknown;
    }
}

bool PlaneIsTransparent(const DataStorage::PixelPlane& plane)
{
    const DataStorage::DataChannel* alpha = plane.channel(ChannelId_Alpha);
    if (!alpha)
        return false;
    bool known = false;
    return !AlphaUniformOpaque(*alpha, known);
}

// This is not the negation of PlaneIsTransparent: a plane without alpha gives false in both, and
// so does a uniformly opaque alpha of double samples.
bool PlaneIsOpaqueLayer(const DataStorage::PixelPlane& plane)
{
    const DataStorage::DataChannel* alpha = plane.channel(ChannelId_Alpha);
    if (!alpha || alpha->type() == DataStorage::ChannelType_Double)
        return false;
    bool known = false;
    return AlphaUniformOpaque(*alpha, known);
}

// Both pixel formats are cut down to the colour channels, so the transform does not carry alpha; a
// caller that needs it has to handle it separately.
SharedPtr<CMM::cProcessing> CreateColorTransform(const DataStorage::PixelPlane& source,
                                                 const SharedPtr<CMM::cProfile>& sourceProfile,
                                                 const DataStorage::PixelPlane& target,
                                                 const SharedPtr<CMM::cProfile>& targetProfile)
{
    return DataStorage::CreateCMMProcessing(source.pixelFormat(ColorChannelsMask), sourceProfile,
                                            target.pixelFormat(ColorChannelsMask), targetProfile,
                                            DataStorage::sXFormOptions{});
}

void FlattenAlphaOnWhite(DataStorage::PixelPlane& plane)
{
    const DataStorage::DataChannel* alpha = plane.channel(ChannelId_Alpha);
    if (!alpha)
        return;
    switch (alpha->type()) {
    case DataStorage::ChannelType_UInt8:
        FlattenTiles<std::uint8_t>(plane);
        break;
    case DataStorage::ChannelType_UInt16:
        FlattenTiles<std::uint16_t>(plane);
        break;
    case DataStorage::ChannelType_Float:
        FlattenTiles<float>(plane);
        break;
    case DataStorage::ChannelType_Double:
        FlattenTiles<double>(plane);
        break;
    default:
        break;
    }
    // The removal comes last because FlattenTiles reads this channel for every tile; the alpha
    // pointer taken above must not be used afterwards.
    plane.removeChannel(ChannelId_Alpha);
}

SharedPtr<CMM::cProfile> ProfileFromFileData(const QByteArray& data)
{
    if (data.isEmpty())
        return SharedPtr<CMM::cProfile>();
    SharedPtr<CMM::cProfile> profile(new CMM::cProfile);
    // The result is not tested here: a profile that failed to load is still returned, and its
    // LoadFault tells the later steps what happened.
    profile->LoadFromMemory(data.constData(), unsigned(data.size()));
    return profile;
}

SharedPtr<CMM::cProfile> TaggedSrgbProfile(int colorModel, int intent)
{
    if (colorModel != ColorSpace_RGB && colorModel != ColorSpace_Gray)
        return SharedPtr<CMM::cProfile>();
    DataStorage::cManagerCMM_Profile* registry = DataStorage::cManagerCMM_Profile::Instance();
    const CMM::cProfile::ptr_t working = registry ? registry->WorkingProfile(colorModel) : CMM::cProfile::ptr_t();
    if (!working)
        return SharedPtr<CMM::cProfile>();
    // The registry's object is shared: the intent goes into a copy.
    SharedPtr<CMM::cProfile> copy(new CMM::cProfile(*working));
    copy->SetRenderingIntent(intent);
    return copy;
}

// Gives data that could not be unpacked the same form as a profile that failed to load, so that
// ReplaceVirtualProfile handles both in one branch.
SharedPtr<CMM::cProfile> UnreadableProfile(const QString& fault)
{
    SharedPtr<CMM::cProfile> profile(new CMM::cProfile);
    profile->SetLoadFault(fault);
    return profile;
}

namespace {

// "grey", "RGB", "CMYK" or "Lab"; empty for another model.
QString ModelName(int colorModel)
{
    switch (colorModel) {
    case ColorSpace_Gray: return QStringLiteral("grey");
    case ColorSpace_RGB: return QStringLiteral("RGB");
    case ColorSpace_CMYK: return QStringLiteral("CMYK");
    case ColorSpace_LAB: return QStringLiteral("Lab");
    default: return QString();
    }
}

// The model's name of a profile's colour space, else its signature.
QString ProfileSpaceName(std::uint32_t signature)
{
    if (const QString name = ModelName(DataStorage::ColorSpaceFromICC(signature)); !name.isEmpty())
        return name;
    QString text;
    // The signature holds four characters, the first in the highest byte: 0x58595A20 gives 'XYZ '
    // with its trailing space. Bytes outside printable ASCII become question marks, so the text
    // can go into a message.
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char((signature >> shift) & 0xFF);
        text += c >= 0x20 && c < 0x7F ? QChar::fromLatin1(c) : QChar(u'?');
    }
    return QStringLiteral("'%1'").arg(text);
}

} // namespace

bool ReplaceVirtualProfile(SharedPtr<CMM::cProfile>& profile, int colorModel, QIODevice* device)
{
    // A profile is checked against the four models it can describe; with
    // another model (none known, indexed) it makes way for the default as
    // it always did.
    const QString model = ModelName(colorModel);
    // The reason for dropping the profile, and at the same time the flag for it: an empty string
    // means that nothing speaks against the profile. The load fault is tested first, since the
    // colour space of a profile that did not load says nothing.
    QString dropped;
    if (profile && !profile->LoadFault().isEmpty())
        dropped = QStringLiteral("it does not read (%1)").arg(profile->LoadFault());
    else if (profile && !model.isEmpty() && DataStorage::ColorSpaceFromICC(profile->colorSpace) != colorModel)
        dropped = QStringLiteral("its colour space is %1, the image's is %2").arg(ProfileSpaceName(profile->colorSpace), model);
    DataStorage::cManagerCMM_Profile* registry = DataStorage::cManagerCMM_Profile::Instance();
    if (!registry) {
        if (!dropped.isEmpty())
            profile = SharedPtr<CMM::cProfile>();
        return false;
    }
    // The last condition matters only for a model without a name, such as indexed: a mismatch
    // there leaves dropped empty, so the profile is replaced without a message and does not count
    // as missing.
    if (!profile || !dropped.isEmpty() || DataStorage::ColorSpaceFromICC(profile->colorSpace) != colorModel) {
        // Taken before the next line overwrites profile; afterwards a null profile from the file
        // could no longer be told from a replaced one.
        const bool missing = !profile || !dropped.isEmpty();
        profile = UntaggedProfile(colorModel);
        if (!dropped.isEmpty() && device)
            ReportPartialLoad(device, profile ? QStringLiteral("ICC profile dropped: %1; the default profile (%2) is used")
                                                    .arg(dropped, profile->GetDescription())
                                              : QStringLiteral("ICC profile dropped: %1").arg(dropped));
        return missing;
    }
    // From here on the profile loaded and fits the colour model. Only its description is compared,
    // and a profile without one stays as it is.
    const QString desc = profile->FindText(CMM::SigOf("desc"));
    if (desc.isEmpty())
        return false;
    QString replacement;
    switch (colorModel) {
    case ColorSpace_RGB:
        // RGB is matched by prefix, so that "sRGB IEC61966-2.1" is taken as well; the descriptions
        // of the other models must match in full.
        if (desc.startsWith(QLatin1String("sRGB")))
            replacement = DataStorage::cManagerCMM_Profile::DefaultProfileName(ColorSpace_RGB);
        break;
    case ColorSpace_CMYK:
        if (desc == QLatin1String("CMYK virtual profile"))
            replacement = DataStorage::cManagerCMM_Profile::DefaultProfileName(ColorSpace_CMYK);
        break;
    case ColorSpace_LAB:
        if (desc == QLatin1String("Lab D50 identity"))
            replacement = QStringLiteral("*Lab");
        else if (desc == QLatin1String("Lab D65 identity"))
            replacement = QStringLiteral("*LabD65");
        break;
    case ColorSpace_Gray:
        if (desc == QLatin1String("Gray Gamma 2.2"))
            replacement = QStringLiteral("*Gray_2.2");
        else if (desc == QLatin1String("Gray Gamma 1.8"))
            replacement = QStringLiteral("*Gray_1.8");
        else if (desc == QLatin1String("Gray D50 virtual profile")) {
            // The file's own profile stays with this document only: putting
            // file data into the registry under this name would hand it to
            // every later file that carries the same description.
            const QString name = QStringLiteral("-Gray D50 virtual profile");
            if (registry->Contains(name))
                replacement = name;
        }
        break;
    default:
        break;
    }
    // If the registry has no profile of that name, the file's own profile stays. The result is
    // false either way, because the file did bring a usable profile.
    if (!replacement.isEmpty())
        if (SharedPtr<CMM::cProfile> builtin = registry->GetProfile(replacement))
            profile = builtin;
    return false;
}

SharedPtr<CMM::cProfile> UntaggedProfile(int colorModel)
{
    DataStorage::cManagerCMM_Profile* registry = DataStorage::cManagerCMM_Profile::Instance();
    const QString name = DataStorage::cManagerCMM_Profile::DefaultProfileName(colorModel);
    // An empty name means that the model has no default profile, so callers must be ready for
    // null, as the message in ReplaceVirtualProfile is.
    if (!registry || name.isEmpty())
        return SharedPtr<CMM::cProfile>();
    return registry->GetProfile(name);
}

// An empty result means that the writer stores no profile. The encoding is loaded once more as a
// trial before it is handed out; a failure is logged and does not throw, so the save can go on
// without the profile.
QByteArray ProfileFileData(const SharedPtr<CMM::cProfile>& profile)
{
    if (!profile || !profile->LoadFault().isEmpty())
        return QByteArray();
    const QByteArray data = profile->ToByteArray();
    if (data.isEmpty())
        return data;
    // What the engine reads is what any reader can be expected to open: an
    // encoding it would not read again (a profile without tags) stays out.
    CMM::cProfile check;
    if (!check.LoadFromMemory(data.constData(), unsigned(data.size()))) {
        qCCritical(FileFormatLog()).noquote()
            << QStringLiteral("The document's profile \"%1\" is not written: its ICC data would not read (%2)")
                   .arg(profile->GetDescription(), check.LoadFault());
        return QByteArray();
    }
    return data;
}

void LayersCountVisitor::VisitGroup(LayerGroup* group)
{
    // The root group has id 0 and is left out. With one group and two layers visited below the
    // root, the count is 3. The count is never reset, so each new total needs a fresh visitor.
    if (group && group->id != 0)
        ++count;
}

void LayersCountVisitor::VisitLayer(Layer*)
{
    ++count;
}

} // namespace Ilvex::Document::FileFormat
