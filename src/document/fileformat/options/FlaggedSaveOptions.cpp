/*
 * Turns stored settings and fixed rules into the used-feature bits of four kinds of save request.
 * Only the PSD constructor reads settings, and its destructor writes the same table of keys back,
 * so a choice changed during the request's life becomes the next default. The others start from
 * the base's empty usedFeatures and set at most the layers bit. A page is built last, when the
 * maker can be handed a request whose values are set.
 */
#include "document/fileformat/options/FlaggedSaveOptions.h"

#include "document/fileformat/svg/SvgLayerStruct.h"

#include "document/fileformat/framework/FormatTypes.h"

#include <QWidget>

namespace Ilvex::Document::FileFormat {

namespace {

const QString PSDGroup = QStringLiteral("PSD");

// The settings keys of the PSD request with their used bits, in the order
// they are written back.
struct PsdKey {
    const char* key;
    std::uint32_t capability;
};
constexpr PsdKey kPsdKeys[] = {
    {"UsedAlpha", FormatCapability_Alpha},   {"UsedProfile", FormatCapability_Profile},
    {"UsedExif", FormatCapability_Exif},     {"UsedLayers", FormatCapability_Layers},
    {"UsedDocPaths", FormatCapability_Paths},
};

} // namespace

FileSaveOptionsPSD::FileSaveOptionsPSD(FileFormatBase* format, int, int sampleType, std::uint32_t present,
                                       std::uint32_t lost, const QString& group, std::uint16_t version_,
                                       bool withPage)
    : FileSaveOptionsBase(format, present, lost, group)
    , bitsPerSample(0)
    , version(version_)
{
    // A stored false simply leaves its bit clear, because usedFeatures starts at 0. The document's
    // own features are not consulted here; Keeps combines the two words later.
    for (const PsdKey& entry : kPsdKeys)
        if (ReadBoolSetting(PSDGroup, QString::fromLatin1(entry.key), true))
            usedFeatures |= entry.capability;
    bitsPerSample = std::uint16_t(BitsPerSample(sampleType));
    if (withPage)
        page = MakeSaveOptionsPage(typeid(FileSaveOptionsPSD), this);
}

FileSaveOptionsPSD::~FileSaveOptionsPSD()
{
    SettingValues values;
    // Stores the choice itself, not what Keeps reports, so saving a document without transparency
    // leaves a stored UsedAlpha of true as it was.
    for (const PsdKey& entry : kPsdKeys)
        values.emplace_back(QString::fromLatin1(entry.key), (usedFeatures & entry.capability) != 0);
    WriteSettings(PSDGroup, std::move(values));
}

FileSaveOptionsPDF::FileSaveOptionsPDF(FileFormatBase* format, int, int, std::uint32_t present,
                                       std::uint32_t lost, const QString& group, bool withPage)
    : FileSaveOptionsBase(format, present, lost, group)
{
    // With no other bit used, UpdateLosses marks a present profile or transparency as lost.
    SetUsedLayers(true);
    // A page without controls: built when asked, never shown; the base
    // destructor deletes it on its own thread.
    if (withPage)
        page = MakeSaveOptionsPage(typeid(FileSaveOptionsPDF), this);
}

FileSaveOptionsPDF::~FileSaveOptionsPDF() = default;

FileSaveOptionsSVG::FileSaveOptionsSVG(FileFormatBase* format, int, int, std::uint32_t present,
                                       std::uint32_t lost, const QString& group, bool)
    : FileSaveOptionsBase(format, present, lost, group)
{
    SetUsedLayers(true);
}

FileSaveOptionsSVG::~FileSaveOptionsSVG() = default;

FileSaveOptionsHDR::FileSaveOptionsHDR(FileFormatBase* format, int, int, std::uint32_t present, std::uint32_t lost,
                                       const QString& group, bool)
    : FileSaveOptionsBase(format, present, lost, group)
{
}

FileSaveOptionsHDR::~FileSaveOptionsHDR() = default;

} // namespace Ilvex::Document::FileFormat
