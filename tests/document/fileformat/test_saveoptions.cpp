// The save request base: its fields at construction, the feature setters
// and the loss update, the settings convention through a subclass (group,
// clamps, values written back when the request dies), the options page's
// life, and the last reference dropped on a worker thread: the page dies on
// the GUI thread and the settings are written there.

#include "document/fileformat/options/FileSaveOptionsBase.h"

#include "document/fileformat/framework/FormatTypes.h"

#include "kernel/IlvexApplication.h"

#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

// Qt is not built for the race detector here, and the application object's
// network access manager starts Qt's bus thread while it is made, whose
// hand-offs happen out of the detector's sight. Accesses made inside Qt's
// own code are left out; every access of ours is still checked.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
extern "C" const char* __tsan_default_options()
{
    return "ignore_noninstrumented_modules=1";
}
#endif
#endif

namespace {

// Settings, the log and Qt's folders inside a private folder (a temporary
// XDG_CONFIG_HOME), made before main() runs.
TestSupport::TestSandbox sandbox({.prefix = "ilvex-saveoptions-test", .untranslated = true});

const char kApplication[] = "SaveOptionsTest";

class AppEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        {
            // No network preparation in tests.
            QSettings settings(QSettings::UserScope, "ILVEX", kApplication);
            settings.setValue("NoInternet", true);
        }
        app = std::make_unique<IlvexApplication>(argc_, argv_, QString::fromLatin1(kApplication));
        // The worker test posts to the GUI thread (see the function).
        TestSupport::reserveMainEventQueue();
    }
    void TearDown() override { app.reset(); }

    std::unique_ptr<IlvexApplication> app;

private:
    QByteArray name_ = "doc_saveoptions_test";
    int argc_ = 1;
    char* argv_[2] = {name_.data(), nullptr};
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

QSettings& Store()
{
    return IlvexApplication::instance()->settings();
}

// A format's request as the subclasses build theirs: settings read in the
// constructor (one integer from 0 to 100, one switch), written back in the
// destructor; with a page when asked.
class TestOptions : public FileSaveOptionsBase {
public:
    TestOptions(std::uint32_t present, std::uint32_t lost, const QString& group, bool withPage)
        : FileSaveOptionsBase(nullptr, present, lost, group)
    {
        quality = ReadIntSetting(QStringLiteral("Test"), QStringLiteral("Quality"), 80, 0, 100);
        progressive = ReadBoolSetting(QStringLiteral("Test"), QStringLiteral("Progressive"), false);
        SetUsedAlpha(ReadBoolSetting(QStringLiteral("Test"), QStringLiteral("Alpha"), true));
        if (withPage)
            page = new QWidget();
    }
    ~TestOptions() override
    {
        WriteSettings(QStringLiteral("Test"), {{QStringLiteral("Quality"), quality},
                                               {QStringLiteral("Progressive"), progressive},
                                               {QStringLiteral("Alpha"), bool(usedFeatures & FormatCapability_Alpha)}});
    }
    int quality;
    bool progressive;
};

class SaveOptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        IlvexApplication::instance()->settingsRoot.clear();
        Store().remove(QString());
    }
};

} // namespace

TEST_F(SaveOptions, FieldsAtConstruction)
{
    FileSaveOptionsBase plain(nullptr, 0x1C, 0x200, QString());
    EXPECT_EQ(plain.groupName, "FileOptions");
    EXPECT_EQ(plain.presentFeatures, 0x1Cu);
    EXPECT_EQ(plain.lostFeatures, 0x200u);
    EXPECT_EQ(plain.usedFeatures, 0u);
    EXPECT_TRUE(plain.plane.size().isEmpty());
    EXPECT_EQ(plain.plane.channelCount(), 0);
    EXPECT_FALSE(plain.metaData);
    EXPECT_TRUE(plain.page.isNull());
    EXPECT_TRUE(plain.fileName.isNull());
    EXPECT_EQ(plain.device, nullptr);
    EXPECT_EQ(plain.refCount(), 0);
    EXPECT_EQ(FileSaveOptionsBase(nullptr, 0, 0, QStringLiteral("Export")).groupName, "Export");
}

TEST_F(SaveOptions, SettersTouchOneBitEach)
{
    using Setter = void (FileSaveOptionsBase::*)(bool);
    const std::vector<std::pair<Setter, std::uint32_t>> setters = {
        {&FileSaveOptionsBase::SetUsedAlpha, 0x4},     {&FileSaveOptionsBase::SetUsedProfile, 0x8},
        {&FileSaveOptionsBase::SetUsedExif, 0x10},     {&FileSaveOptionsBase::SetUsedLayers, 0x40},
        {&FileSaveOptionsBase::SetUsedDocPaths, 0x80}, {&FileSaveOptionsBase::SetUsedSelections, 0x100},
        {&FileSaveOptionsBase::SetUsedNativeExtras, 0x200},
    };
    for (const auto& [setter, bit] : setters) {
        FileSaveOptionsBase o(nullptr, 0, 0x7FF, QString());
        o.usedFeatures = 0xFFFFFFFFu;
        (o.*setter)(false);
        EXPECT_EQ(o.usedFeatures, ~bit) << bit;
        o.usedFeatures = 0;
        (o.*setter)(true);
        EXPECT_EQ(o.usedFeatures, bit) << bit;
        EXPECT_EQ(o.lostFeatures, 0x7FFu); // the setters leave the losses alone
    }
}

TEST_F(SaveOptions, UpdateLosses)
{
    struct LossCase {
        std::uint32_t present, used, lost, expected;
    };
    const std::vector<LossCase> cases = {
        {0x1C, 0x0C, 0x200, 0x208},   // EXIF lost, the colour-space loss kept
        {0x3DC, 0, 0, 0x1DE},         // every feature present and dropped
        {0x3DC, 0, 0x600, 0x7DE},     // colour space and bit depth kept
        {0x3DC, 0x3DC, 0x7FF, 0x621}, // all kept: the seven bits cleared, the rest stays
        {0, 0x3DC, 0x1DE, 0},         // used but not present loses nothing
        {0x200, 0, 0, 0x10},          // native extras have their own loss bit
        {0x20, 0, 0x20, 0x20},        // the chosen entry is not the request's
    };
    for (const LossCase& c : cases) {
        FileSaveOptionsBase o(nullptr, c.present, c.lost, QString());
        o.usedFeatures = c.used;
        EXPECT_EQ(o.UpdateLosses(), c.expected) << std::hex << c.present << " " << c.used << " " << c.lost;
        EXPECT_EQ(o.lostFeatures, c.expected);
    }
    FileSaveOptionsBase o(nullptr, 0x4, 0, QString());
    o.SetUsedAlpha(true);
    EXPECT_TRUE(o.Keeps(FormatCapability_Alpha));
    EXPECT_FALSE(o.Keeps(FormatCapability_Profile));
    o.SetUsedProfile(true); // used, not present: not written
    EXPECT_FALSE(o.Keeps(FormatCapability_Profile));
}

TEST_F(SaveOptions, BitsPerSample)
{
    for (const auto& [type, bits] :
         std::vector<std::pair<int, int>>{{-1, 8}, {-2, 16}, {-3, 32}, {-4, 64}, {1, 8}, {3, 24}, {0, 0}, {-5, 0}})
        EXPECT_EQ(FileSaveOptionsBase::BitsPerSample(type), bits) << type;
}

TEST_F(SaveOptions, SettingsAreReadWhenBuiltAndWrittenWhenDropped)
{
    {
        SharedPtr<TestOptions> first(new TestOptions(0x4, 0, QString(), false));
        EXPECT_EQ(first->quality, 80);
        EXPECT_FALSE(first->progressive);
        EXPECT_EQ(first->usedFeatures, 0x4u);
        EXPECT_FALSE(Store().contains("FileOptions/Test/Quality"));
        first->quality = 35;
        first->progressive = true;
        first->SetUsedAlpha(false);
    }
    // A cancelled save writes its values as well: the next request reads them.
    EXPECT_EQ(Store().value("FileOptions/Test/Quality").toInt(), 35);
    SharedPtr<TestOptions> second(new TestOptions(0x4, 0, QString(), false));
    EXPECT_EQ(second->quality, 35);
    EXPECT_TRUE(second->progressive);
    EXPECT_EQ(second->usedFeatures, 0u);

    // The store reaches the settings file in the private config folder
    // (the QSettings works on a private copy of it, which the store's sync
    // saves to the file).
    IlvexApplication::instance()->settingsStore()->sync();
    const QString file = IlvexApplication::instance()->settingsPath();
    EXPECT_TRUE(QFileInfo(file).exists());
    EXPECT_TRUE(file.startsWith(sandbox.path("/config")));
    EXPECT_EQ(QSettings(file, QSettings::NativeFormat).value("FileOptions/Test/Quality").toInt(), 35);

    // Stored values outside the range are clamped; a value that is no
    // integer gives the default.
    for (const auto& [stored, read] : std::vector<std::pair<QVariant, int>>{
             {150, 100}, {-5, 0}, {QStringLiteral("abc"), 80}, {QStringLiteral("42"), 42}}) {
        Store().setValue("FileOptions/Test/Quality", stored);
        EXPECT_EQ(TestOptions(0, 0, QString(), false).quality, read) << stored.toString().toStdString();
    }
}

TEST_F(SaveOptions, GroupBelowTheSettingsRoot)
{
    IlvexApplication::instance()->settingsRoot = QStringLiteral("Filters/ZBQ/Velistrom");
    {
        TestOptions o(0, 0, QStringLiteral("Export"), false);
        o.quality = 12;
    }
    EXPECT_EQ(Store().value("Filters/ZBQ/Velistrom/Export/Test/Quality").toInt(), 12);
    EXPECT_FALSE(Store().contains("Filters/ZBQ/Velistrom/FileOptions/Test/Quality"));
    EXPECT_EQ(TestOptions(0, 0, QStringLiteral("Export"), false).quality, 12);
    EXPECT_EQ(TestOptions(0, 0, QString(), false).quality, 80);
}

TEST_F(SaveOptions, PageLife)
{
    // Built but never shown: deleted with the request.
    QPointer<QWidget> unshown;
    {
        SharedPtr<TestOptions> o(new TestOptions(0, 0, QString(), true));
        unshown = o->page;
        ASSERT_FALSE(unshown.isNull());
    }
    EXPECT_TRUE(unshown.isNull());

    // Shown in the options dialog: it dies with the dialog, and the request
    // reads null afterwards.
    SharedPtr<TestOptions> o(new TestOptions(0, 0, QString(), true));
    auto dialog = std::make_unique<QDialog>();
    auto* layout = new QVBoxLayout(dialog.get());
    layout->addWidget(o->page);
    EXPECT_EQ(o->page->parentWidget(), dialog.get());
    dialog.reset();
    EXPECT_TRUE(o->page.isNull());

    // Still inside a live dialog when the request goes: left to the dialog.
    QDialog host;
    QPointer<QWidget> kept;
    {
        SharedPtr<TestOptions> r(new TestOptions(0, 0, QString(), true));
        kept = r->page;
        (new QVBoxLayout(&host))->addWidget(r->page);
    }
    EXPECT_FALSE(kept.isNull());
}

// The request travels to a save thread, which drops the last reference.
TEST_F(SaveOptions, LastReferenceOnAWorkerThread)
{
    SharedPtr<TestOptions> request(new TestOptions(0x4, 0, QString(), true));
    request->quality = 61;
    QPointer<QWidget> page = request->page;
    std::atomic<QThread*> destroyedOn{nullptr};
    QObject::connect(
        page.data(), &QObject::destroyed, page.data(), [&] { destroyedOn = QThread::currentThread(); },
        Qt::DirectConnection);

    std::thread saver([held = std::move(request)]() mutable {
        EXPECT_EQ(held->refCount(), 1);
        held.reset();
    });
    saver.join();

    // Nothing has happened on the GUI thread yet: the page lives and the
    // values wait for the event loop.
    EXPECT_FALSE(page.isNull());
    EXPECT_EQ(destroyedOn.load(), nullptr);
    EXPECT_FALSE(Store().contains("FileOptions/Test/Quality"));

    for (int i = 0; i < 3 && (page || !Store().contains("FileOptions/Test/Quality")); ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(page.isNull());
    EXPECT_EQ(destroyedOn.load(), QCoreApplication::instance()->thread());
    EXPECT_EQ(Store().value("FileOptions/Test/Quality").toInt(), 61);
    EXPECT_EQ(Store().value("FileOptions/Test/Alpha").toBool(), true);
}
