/*
 * Keeps the bookkeeping common to save requests: which features the image has, which are kept and
 * which are lost, plus the stored settings and the optional page widget. The SetUsed methods
 * change usedFeatures alone, so UpdateLosses has to follow before lostFeatures is right again.
 * Settings are read on the calling thread but written on the application's. Page makers are
 * registered by request type and looked up by the same type, which spares this code from knowing
 * the widgets.
 */
#include "document/fileformat/options/FileSaveOptionsBase.h"

#include "document/fileformat/framework/FormatTypes.h"

#include "kernel/IlvexApplication.h"

#include <QMetaObject>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <map>
#include <typeindex>

namespace Ilvex::Document::FileFormat {

namespace {

// The seven features a request keeps or drops: capability bit, loss bit.
constexpr std::pair<std::uint32_t, std::uint32_t> kFeatures[] = {
    {FormatCapability_Alpha, LossFlag_Alpha},
    {FormatCapability_Profile, LossFlag_Profile},
    {FormatCapability_Exif, LossFlag_Exif},
    {FormatCapability_Layers, LossFlag_Layers},
    {FormatCapability_Paths, LossFlag_Paths},
    {FormatCapability_Selections, LossFlag_Selections},
    {FormatCapability_NativeExtras, LossFlag_NativeExtras},
};

void SetBit(std::uint32_t& word, std::uint32_t bit, bool on)
{
    word = on ? (word | bit) : (word & ~bit);
}

} // namespace

FileSaveOptionsBase::FileSaveOptionsBase(FileFormatBase* format_, std::uint32_t present, std::uint32_t lost,
                                         const QString& group)
    : presentFeatures(present)
    , lostFeatures(lost)
    , groupName(group.isEmpty() ? QStringLiteral("FileOptions") : group)
    , format(format_)
{
}

// Deletes the page only if it has no parent, since a parent widget owns and deletes its children.
// A page that is already gone reads as null and needs nothing.
FileSaveOptionsBase::~FileSaveOptionsBase()
{
    QWidget* unshown = page.data();
    if (!unshown)
        return;
    if (QThread::currentThread() == unshown->thread()) {
        if (!unshown->parent())
            delete unshown;
        return;
    }
    // A widget may only be touched on its own thread: the check and the
    // deletion run there. Should the page die first, the call is dropped.
    QMetaObject::invokeMethod(
        unshown,
        [unshown] {
            if (!unshown->parent())
                unshown->deleteLater();
        },
        Qt::QueuedConnection);
}

// A feature is lost when it is present but not used. With alpha present and unused its loss bit is
// set; after SetUsedAlpha(true) the next call clears it. A feature the image lacks has its bit
// cleared too, while bits outside the table stay as they were.
std::uint32_t FileSaveOptionsBase::UpdateLosses()
{
    for (const auto& [capability, loss] : kFeatures)
        SetBit(lostFeatures, loss, (presentFeatures & capability) && !(usedFeatures & capability));
    return lostFeatures;
}

void FileSaveOptionsBase::SetUsedAlpha(bool used)
{
    SetBit(usedFeatures, FormatCapability_Alpha, used);
}

void FileSaveOptionsBase::SetUsedProfile(bool used)
{
    SetBit(usedFeatures, FormatCapability_Profile, used);
}

void FileSaveOptionsBase::SetUsedExif(bool used)
{
    SetBit(usedFeatures, FormatCapability_Exif, used);
}

void FileSaveOptionsBase::SetUsedLayers(bool used)
{
    SetBit(usedFeatures, FormatCapability_Layers, used);
}

void FileSaveOptionsBase::SetUsedDocPaths(bool used)
{
    SetBit(usedFeatures, FormatCapability_Paths, used);
}

void FileSaveOptionsBase::SetUsedSelections(bool used)
{
    SetBit(usedFeatures, FormatCapability_Selections, used);
}

void FileSaveOptionsBase::SetUsedNativeExtras(bool used)
{
    SetBit(usedFeatures, FormatCapability_NativeExtras, used);
}

// Sizes come in bytes, so a 2-byte type gives 16. A type that is neither positive nor built in
// gives 0 without asking for its size.
int FileSaveOptionsBase::BitsPerSample(int sampleType)
{
    if (sampleType > 0 || DataStorage::isBuiltinType(sampleType))
        return 8 * DataStorage::elementSizeOf(sampleType);
    return 0;
}

// With the default group and the name "png" this yields "FileOptions/png". Reading and writing
// both go through here, so they meet in the same place.
QString FileSaveOptionsBase::SettingsGroupName(const QString& formatName) const
{
    return groupName + QLatin1Char('/') + formatName;
}

QVariant FileSaveOptionsBase::ReadSetting(const QString& formatName, const QString& key,
                                          const QVariant& defaultValue) const
{
    // Without an application object there are no settings to ask, and the default stands.
    IlvexApplication* app = IlvexApplication::instance();
    if (!app)
        return defaultValue;
    return app->settingsGroup(SettingsGroupName(formatName)).value(key, defaultValue);
}

bool FileSaveOptionsBase::ReadBoolSetting(const QString& formatName, const QString& key, bool defaultValue) const
{
    return ReadSetting(formatName, key, defaultValue).toBool();
}

int FileSaveOptionsBase::ReadIntSetting(const QString& formatName, const QString& key, int defaultValue,
                                        int minimum, int maximum) const
{
    bool ok = false;
    const int value = ReadSetting(formatName, key, defaultValue).toInt(&ok);
    // A stored value that is no number falls back to the default, and the default is clamped as
    // well. With a range of 0 to 9, a stored 15 becomes 9. The minimum must not be above the
    // maximum, which std::clamp requires.
    return std::clamp(ok ? value : defaultValue, minimum, maximum);
}

void FileSaveOptionsBase::WriteSettings(const QString& formatName, SettingValues values) const
{
    IlvexApplication* app = IlvexApplication::instance();
    if (!app)
        return;
    // Captures the group name and the values, not this, because a queued write may run after the
    // request is destroyed.
    auto write = [app, group = SettingsGroupName(formatName), values = std::move(values)] {
        SettingsGroupRW settings = app->settingsGroup(group);
        for (const auto& [key, value] : values)
            settings.setValue(key, value);
    };
    if (QThread::currentThread() == app->thread())
        write();
    else
        QMetaObject::invokeMethod(app, std::move(write), Qt::QueuedConnection);
}

namespace {

// Filled at start, before any request is built; read only afterwards.
std::map<std::type_index, SaveOptionsPageMaker>& PageMakers()
{
    // Built on first use, so a registration made while other statics are being initialised still
    // finds a ready map.
    static std::map<std::type_index, SaveOptionsPageMaker> makers;
    return makers;
}

} // namespace

void InstallSaveOptionsPage(const std::type_info& request, SaveOptionsPageMaker maker)
{
    // Registering the same type again replaces its maker.
    PageMakers()[std::type_index(request)] = maker;
}

QWidget* MakeSaveOptionsPage(const std::type_info& request, FileSaveOptionsBase* self)
{
    const auto& makers = PageMakers();
    const auto it = makers.find(std::type_index(request));
    // The match is on the exact type: a request derived from a registered one finds nothing. A
    // null maker counts as no page.
    return it == makers.end() || !it->second ? nullptr : it->second(self);
}

} // namespace Ilvex::Document::FileFormat
