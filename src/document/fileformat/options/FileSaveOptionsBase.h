#pragma once

// The save request that travels from the save dialog to a format's writer.
// The format that will write builds it (FileFormatBase::CreateSaveOptions,
// or ...WithPage for one with an options page), knowing which features the
// document has and which of them it would lose; the request then carries
// the features to keep, the format's own values from the settings, the
// image and metadata to write, the target name and the output device.
//
// A feature is written only when its bit is set in both presentFeatures and
// usedFeatures. Requests are built and their pages shown on the GUI thread;
// a request may then travel to a save thread, and whichever thread drops the
// last reference runs the destructor, which writes the settings back.
//
// Settings convention of the subclasses: their values live in the group
// groupName + "/" + the format's own name below the application's settings
// root; the subclass constructor reads them (ReadBoolSetting,
// ReadIntSetting), its destructor writes them back (WriteSettings).

#include "datastorage/base/RefCounted.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/layers/MetaData.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

class QIODevice;
class QWidget;

namespace Ilvex::Document::FileFormat {

class FileFormatBase;

class FileSaveOptionsBase : public RefCounted<MultiThreadedLocks> {
public:
    using ptr_t = SharedPtr<FileSaveOptionsBase>;
    using SettingValues = std::vector<std::pair<QString, QVariant>>;

    // usedFeatures 0, an empty plane, no metadata, page, file name or
    // device; an empty group becomes "FileOptions". The count starts at 0.
    FileSaveOptionsBase(FileFormatBase* format, std::uint32_t presentFeatures, std::uint32_t lostFeatures,
                        const QString& groupName);
    FileSaveOptionsBase(const FileSaveOptionsBase&) = delete;
    FileSaveOptionsBase& operator=(const FileSaveOptionsBase&) = delete;
    // Deletes a page that was built but never shown (one without parent);
    // off the page's thread that deletion is left to the page's thread.
    ~FileSaveOptionsBase() override;

    // For each of the seven features a user can keep or drop: its loss bit
    // is set when the feature is present but not used, cleared otherwise.
    // The other loss bits are kept. Returns the new lostFeatures.
    virtual std::uint32_t UpdateLosses();

    // Each sets or clears one capability bit of usedFeatures only.
    void SetUsedAlpha(bool used);
    void SetUsedProfile(bool used);
    void SetUsedExif(bool used);
    void SetUsedLayers(bool used);
    void SetUsedDocPaths(bool used);
    void SetUsedSelections(bool used);
    void SetUsedNativeExtras(bool used);

    // Whether the writer keeps the feature (present and used).
    bool Keeps(std::uint32_t capability) const
    {
        return (presentFeatures & usedFeatures & capability) == capability;
    }

    // 8 times the element size of a sample type: 8, 16, 32, 64 for the
    // built-in types, 8 x the size for a positive user type.
    static int BitsPerSample(int sampleType);

    std::uint32_t presentFeatures; // FormatCapability bits the document has
    std::uint32_t usedFeatures = 0; // FormatCapability bits the writer keeps
    std::uint32_t lostFeatures;     // LossFlag bits
    QString groupName;
    DataStorage::PixelPlane plane;
    MetaData::ptr_t metaData;
    QPointer<QWidget> page;         // reads null once the page is destroyed elsewhere
    FileFormatBase* format;         // not owned
    QString fileName;
    QIODevice* device = nullptr;    // not owned

protected:
    // groupName + "/" + formatName, the group below the settings root.
    QString SettingsGroupName(const QString& formatName) const;
    // The stored value or the default; the default without an application.
    QVariant ReadSetting(const QString& formatName, const QString& key, const QVariant& defaultValue) const;
    bool ReadBoolSetting(const QString& formatName, const QString& key, bool defaultValue) const;
    // An integer clamped to minimum .. maximum; the default when the stored
    // value is no integer.
    int ReadIntSetting(const QString& formatName, const QString& key, int defaultValue, int minimum,
                       int maximum) const;
    // Stores the values in the format's group: at once on the GUI thread;
    // from another thread the values are handed to the GUI thread, which
    // writes them when it next runs its event loop (the application's store
    // is not shared between threads). Nothing without an application.
    void WriteSettings(const QString& formatName, SettingValues values) const;
};

// The options pages are widgets of the file-format widget library
// (fileformat_ui), which installs the maker of each request's page at start
// (installFileFormatUi). A request built with its page asks here, by its own
// type; without a maker for the type it has no page.
using SaveOptionsPageMaker = QWidget* (*)(FileSaveOptionsBase* request);
void InstallSaveOptionsPage(const std::type_info& request, SaveOptionsPageMaker maker);
QWidget* MakeSaveOptionsPage(const std::type_info& request, FileSaveOptionsBase* self);

} // namespace Ilvex::Document::FileFormat
