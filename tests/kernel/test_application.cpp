/*
 * Runs the real application object against settings and environment variables that each test
 * prepares, and checks how it picks and switches its language, stores settings, hands work and
 * dialogs from worker threads to the GUI thread and treats network errors. A fixture clears both
 * settings scopes and the locale variables, after which a test writes its values and only then
 * builds the application, because the start language is chosen during construction. One
 * application may exist at a time, so a test that needs several destroys each before the next.
 * Dialogs and cross-thread calls need a running event loop: timers inside it press the buttons,
 * and runUntil() keeps the GUI thread serving while workers wait.
 */
#include "gui/IlvexMessageBox.h"
#include "kernel/DialogProvider.h"
#include "kernel/IlvexApplication.h"
#include "kernel/ProductInfo.h"
#include "support/MessageCapture.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileOpenEvent>
#include <QKeyEvent>
#include <QNetworkReply>
#include <QPushButton>
#include <QSettings>
#include <QSslError>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

// Without it GoogleTest would fall back on its generic printing, which does not show a QString as
// readable text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Everything the application writes (settings, the program log, Qt's runtime
// folder) goes below one temporary folder, set up before main() runs so that
// no path is computed from the real environment; the system scope of the
// settings has a folder of its own there.
TestSupport::TestSandbox sandbox({
    .prefix = "ilvex-app-test",
    .logRules = "lib.kernel=debug",
    .moreFolders = {"/system"},
    .untranslated = true,
});

// Holds the application and the message capture of one test and brings the stored settings and the
// locale variables back to a known state before each.
class ApplicationTest : public ::testing::Test {
protected:
    // Also called directly by the language test, once per table row, so it must be repeatable
    // within one test. It expects that no application is alive, as a living one could write its
    // settings back after the clearing.
    void SetUp() override
    {
        // setPath() does not affect QSettings objects that already exist, so it comes before the
        // first call of systemSettings(), which creates one.
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, sandbox.path("/system"));
        // The application saved the user's file through the safe save, a
        // writer of its own: Qt's clear() takes away only the keys this
        // QSettings read last, so the file goes first.
        QFile::remove(userSettings().fileName());
        userSettings().clear();
        // The default for every test; the network test alone turns it off.
        userSettings().setValue("NoInternet", true);
        userSettings().sync();
        systemSettings().clear();
        systemSettings().sync();
        // The variables that the choice of the start language reads. The machine's own locale
        // would otherwise decide the results.
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            unsetenv(name);
    }
    void TearDown() override
    {
        // Undoes installMessageBoxes(), so a test that relies on having no provider does not
        // depend on which test ran before it.
        Ilvex::setDialogProvider(nullptr);
        // The application goes first, while the capture still exists; leaving both to the
        // destructor would destroy them the other way round.
        app_.reset();
        capture_.reset();
    }

    // One object for the whole run, built on first use and shared by all tests. Changes reach the
    // file at the latest with the sync() in makeApp().
    static QSettings& userSettings()
    {
        static QSettings s(QSettings::UserScope, "ILVEX", "Lumenweaver");
        return s;
    }
    // The system scope is opened under GetProductName(), unlike the user scope above, which has a
    // fixed name.
    static QSettings& systemSettings()
    {
        static QSettings s(QSettings::SystemScope, "ILVEX", Ilvex::GetProductName());
        return s;
    }

    // Builds the application from the settings and variables as they are now. app_ must be empty:
    // make_unique constructs the new object before the assignment would destroy an old one, and Qt
    // does not allow two.
    IlvexApplication& makeApp()
    {
        // Brings the values set by the test to disk, where the application's own settings objects
        // find them.
        userSettings().sync();
        systemSettings().sync();
        // QApplication keeps a reference to argc and uses argv while it lives, so both outlast
        // this function.
        static int argc = 2;
        static char arg0[] = "kernel_application_test";
        // The two escaped bytes are the UTF-8 form of "ä"; a later test checks that the command
        // line decodes them.
        static char arg1[] = "--master-link=/tmp/\xc3\xa4.link";
        static char* argv[] = {arg0, arg1, nullptr};
        app_ = std::make_unique<IlvexApplication>(argc, argv, "Lumenweaver");
        return *app_;
    }

    // Captures the messages of the application from now on, on top of the
    // program's logger (which still gets them).
    void startCapture()
    {
        // Call it after makeApp(): the application sets up its logger during construction, and the
        // capture has to lie on top of that.
        capture_ = std::make_unique<TestSupport::MessageCapture>(
            TestSupport::CaptureFilter{.forwardCaptured = true});
    }
    QStringList capturedMessages() { return TestSupport::MessageCapture::texts(); }

    // Runs the event loop until done() holds or the time is up.
    template <class Done>
    bool runUntil(Done done, int ms = 10000)
    {
        // Checks done() every 5 ms from inside a nested loop, so that calls queued by other
        // threads are served in between. The condition is asked once more at the end, so the
        // result is true even if it came to hold just as the time ran out.
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        poll.start(5);
        // With the loop as its receiver the timeout is dropped when the loop is destroyed, so an
        // early return leaves nothing behind to fire later.
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        return done();
    }

    std::unique_ptr<IlvexApplication> app_;
    std::unique_ptr<TestSupport::MessageCapture> capture_;
};

} // namespace

TEST_F(ApplicationTest, StartLanguageFromSettingsAndEnvironment)
{
    struct Case {
        // A stored choice that is not empty beats the environment: "fr" with LANG=de_DE.UTF-8
        // gives fr, while "" leaves it to LANG. A number counts from 0 through en de fr es it pt
        // jp cn ru, so "3" is es and "9", past the last index 8, gives en.
        const char* langNo; // nullptr: not stored
        // Read from left to right until an entry has a catalogue: in "zh_Hant_TW:zh_HK:de" the
        // first two have none, so de is taken. If none fits, the locale decides, as "zh_TW" with
        // LANG=ja_JP.UTF-8 gives jp.
        const char* language;
        // Of the three locale variables one is used, and an empty one counts as not set: LC_ALL=""
        // with LC_MESSAGES=C gives en although LANG is Japanese. A locale without a catalogue does
        // not pass the choice on to the next variable: zh_TW in LC_ALL gives en even with
        // LANG=de_DE.UTF-8.
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    } cases[] = {
        {"3", nullptr, nullptr, nullptr, nullptr, "es"},
        {"sp", nullptr, nullptr, nullptr, nullptr, "es"},
        {"xx", nullptr, nullptr, nullptr, nullptr, "en"},
        {"9", nullptr, nullptr, nullptr, nullptr, "en"},
        {"JP", nullptr, nullptr, nullptr, nullptr, "jp"},
        {"cn", nullptr, nullptr, nullptr, nullptr, "cn"},
        {"e", nullptr, nullptr, nullptr, nullptr, "en"},
        {"", nullptr, nullptr, nullptr, "de_DE.UTF-8", "de"},
        {nullptr, nullptr, nullptr, nullptr, "de", "de"},
        {nullptr, "fr_FR", nullptr, nullptr, "de_DE.UTF-8", "fr"},
        // LANGUAGE is a list of preferences and may name bare languages, as
        // gettext reads it; the locale variables are read as its entries are.
        {nullptr, "fr", "it_IT.UTF-8", nullptr, "de_DE.UTF-8", "fr"},
        {nullptr, "xx_XX", "it_IT.UTF-8", nullptr, "de_DE.UTF-8", "it"},
        {nullptr, nullptr, nullptr, "ru_RU", nullptr, "ru"},
        {nullptr, "DE_de", nullptr, nullptr, nullptr, "en"},
        {"fr", nullptr, nullptr, nullptr, "de_DE.UTF-8", "fr"},
        // The system names Japanese "ja" and Chinese "zh"; the catalogues are
        // "jp" and "cn", the latter Simplified Chinese only.
        {nullptr, nullptr, nullptr, nullptr, "ja_JP.UTF-8", "jp"},
        {nullptr, nullptr, nullptr, nullptr, "zh_CN.UTF-8", "cn"},
        {nullptr, nullptr, nullptr, nullptr, "zh_SG.UTF-8", "cn"},
        {nullptr, nullptr, "zh_TW.UTF-8", nullptr, "de_DE.UTF-8", "en"},
        {nullptr, nullptr, nullptr, "zh_HK.UTF-8", nullptr, "en"},
        {nullptr, "ja:en", nullptr, nullptr, "de_DE.UTF-8", "jp"},
        {nullptr, "ja_JP.UTF-8:en", nullptr, nullptr, nullptr, "jp"},
        {nullptr, "zh_CN:en", nullptr, nullptr, nullptr, "cn"},
        {nullptr, "zh_Hans_CN", nullptr, nullptr, nullptr, "cn"},
        // An entry without a catalogue leaves the choice to the next one,
        // then to the locale.
        {nullptr, "zh_TW:ja", nullptr, nullptr, nullptr, "jp"},
        {nullptr, "zh_Hant_TW:zh_HK:de", nullptr, nullptr, nullptr, "de"},
        // A bare "zh" is Simplified Chinese.
        {nullptr, "zh_Hant_TW:zh:de", nullptr, nullptr, nullptr, "cn"},
        {nullptr, "zh.UTF-8", nullptr, nullptr, "de_DE.UTF-8", "cn"},
        // A bare language in LC_ALL, LC_MESSAGES or LANG, with or without a
        // code set, is that language as in LANGUAGE.
        {nullptr, nullptr, nullptr, nullptr, "zh", "cn"},
        {nullptr, nullptr, nullptr, nullptr, "zh.UTF-8", "cn"},
        {nullptr, nullptr, nullptr, nullptr, "ja", "jp"},
        {nullptr, nullptr, nullptr, nullptr, "ja.UTF-8@euro", "jp"},
        {nullptr, nullptr, "ru", nullptr, "de_DE.UTF-8", "ru"},
        {nullptr, nullptr, nullptr, "it.UTF-8", "de_DE.UTF-8", "it"},
        {nullptr, nullptr, nullptr, nullptr, "zh_Hans", "cn"},
        {nullptr, nullptr, nullptr, nullptr, "zh_Hant.UTF-8", "en"},
        {nullptr, "zh_TW", nullptr, nullptr, "ja", "jp"},
        {nullptr, "de", nullptr, nullptr, "ja", "de"},
        // Not a language: the wrong case, a lone underscore, one letter.
        {nullptr, nullptr, nullptr, nullptr, "JA", "en"},
        {nullptr, nullptr, nullptr, nullptr, "ja_", "en"},
        {nullptr, nullptr, nullptr, nullptr, "j", "en"},
        // The first locale variable that is set and not empty is the locale,
        // LC_ALL over the others; the C locale (C, POSIX, C.UTF-8) is English
        // and LANGUAGE is not read then, as gettext does.
        {nullptr, nullptr, "C", nullptr, "ja_JP.UTF-8", "en"},
        {nullptr, nullptr, "POSIX", "ja_JP.UTF-8", "ja_JP.UTF-8", "en"},
        {nullptr, "ja:de", "C", nullptr, "ja_JP.UTF-8", "en"},
        {nullptr, "de", "C.UTF-8", nullptr, nullptr, "en"},
        {nullptr, nullptr, nullptr, "C", "ja_JP.UTF-8", "en"},
        {nullptr, "fr", nullptr, nullptr, "C", "en"},
        {nullptr, "fr", "de_DE.UTF-8", nullptr, nullptr, "fr"},
        {nullptr, nullptr, "", "C", "ja_JP.UTF-8", "en"},
        {nullptr, nullptr, "", nullptr, "ja_JP.UTF-8", "jp"},
        {nullptr, nullptr, "ru_RU.UTF-8", "C", "ja_JP.UTF-8", "ru"},
        {nullptr, "zh_HK:en", nullptr, nullptr, "ja_JP.UTF-8", "en"},
        {nullptr, "zh_TW", nullptr, nullptr, "ja_JP.UTF-8", "jp"},
        {nullptr, "xx:ru_RU.UTF-8", nullptr, nullptr, "de_DE.UTF-8", "ru"},
        {nullptr, "", nullptr, nullptr, "ja_JP.UTF-8", "jp"},
    };
    for (const Case& c : cases) {
        // Needed for every row: the application writes the chosen code back as LangNo, and that
        // would beat the variables of the next row.
        SetUp();
        if (c.langNo)
            userSettings().setValue("LangNo", c.langNo);
        const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
        const char* values[] = {c.language, c.lcAll, c.lcMessages, c.lang};
        for (int i = 0; i < 4; ++i) {
            // A null leaves the variable unset, while an empty string sets it to nothing; the
            // table has rows for both.
            if (values[i])
                setenv(names[i], values[i], 1);
        }
        IlvexApplication& app = makeApp();
        EXPECT_EQ(app.language(), c.expected) << (c.langNo ? c.langNo : "-") << " " << (c.language ? c.language : "-")
                                              << " " << (c.lcAll ? c.lcAll : "-") << " "
                                              << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
        // The chosen code is stored at the top level of the store.
        EXPECT_EQ(app.settings().value("LangNo").toString(), c.expected);
        // Makes room for the next row's application and keeps this one from writing after the next
        // SetUp().
        app_.reset();
    }
}

TEST_F(ApplicationTest, ForcedLanguageOverridesEveryChoice)
{
    // The forced code comes from the system scope and is accepted in upper case; it wins over the
    // user's "fr" and cuts the offer down to one language.
    systemSettings().setValue("ForceLang", "DE");
    userSettings().setValue("LangNo", "fr");
    IlvexApplication& app = makeApp();
    EXPECT_EQ(app.forcedLanguage(), "de");
    EXPECT_EQ(app.offeredLanguages(), "de");
    EXPECT_EQ(app.language(), "de");

    int emitted = 0;
    QObject::connect(&app, &IlvexApplication::languageChanged, [&](const QString& code) {
        ++emitted;
        EXPECT_EQ(code, "de");
    });
    // The request ends at the forced language, yet the signal is sent once, with "de". Receivers
    // must therefore expect languageChanged without a real change.
    app.switchLanguage("fr");
    EXPECT_EQ(app.language(), "de");
    EXPECT_EQ(emitted, 1);

    QComboBox combo;
    app.fillLanguageCombo(&combo);
    // With a single language there is nothing to choose, so the list has one entry and is
    // disabled.
    ASSERT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.itemText(0), "Deutsch");
    EXPECT_FALSE(combo.isEnabled());
}

TEST_F(ApplicationTest, SwitchingEmitsOncePerChangeAndFillsTheCombo)
{
    userSettings().setValue("LangNo", "de");
    IlvexApplication& app = makeApp();
    EXPECT_EQ(app.offeredLanguages(), "en de fr es it pt jp cn ru");
    QStringList emitted;
    QObject::connect(&app, &IlvexApplication::languageChanged, [&](const QString& code) { emitted.append(code); });
    // Asking for the current code does nothing, so neither a reload nor a signal follows.
    app.switchLanguage("de");
    EXPECT_TRUE(emitted.isEmpty());
    // Compared before lower-casing: reloads and emits again.
    app.switchLanguage("DE");
    app.switchLanguage("cn");
    EXPECT_EQ(emitted, QStringList({"de", "cn"}));

    QComboBox combo;
    app.fillLanguageCombo(&combo);
    ASSERT_EQ(combo.count(), 9);
    // The entries keep the order of offeredLanguages(), so cn stands at index 7. The text is the
    // language's own name, the item data its code, and the current entry follows the last switch.
    EXPECT_EQ(combo.itemText(7), QString::fromUtf8("简体中文"));
    EXPECT_EQ(combo.itemData(0).toString(), "en");
    EXPECT_EQ(combo.currentText(), QString::fromUtf8("简体中文"));
    EXPECT_TRUE(combo.isEnabled());
}

TEST_F(ApplicationTest, TranslationsLoadForEveryOfferedLanguage)
{
    IlvexApplication& app = makeApp();
    // Started after the application exists, so that its logger is already in place beneath the
    // capture.
    startCapture();
    // The application's catalogues carry its own codes, Qt's files carry Qt's: jp goes with qt_ja,
    // cn with qt_zh_CN, pt with qt_pt_PT. English comes last so that switching to it is a real
    // change. A null cancel text skips the check of Qt's wording.
    const struct {
        const char* code;
        const char* qtFile;
        const char* cancel; // Qt's own text, from the system's Qt translations
    } cases[] = {
        {"de", "qt_de.qm", "Abbrechen"}, {"fr", "qt_fr.qm", "Annuler"},   {"es", "qt_es.qm", "Cancelar"},
        {"it", "qt_it.qm", "Annulla"},   {"ru", "qt_ru.qm", "Отмена"},    {"jp", "qt_ja.qm", "キャンセル"},
        {"cn", "qt_zh_CN.qm", "取消"},   {"pt", "qt_pt_PT.qm", nullptr}, {"en", "qt_en.qm", "Cancel"},
    };
    for (const auto& c : cases) {
        // Without this the messages of earlier languages would still be in the list that the
        // checks search.
        TestSupport::MessageCapture::clear();
        app.switchLanguage(c.code);
        ASSERT_EQ(app.language(), c.code);
        const QStringList messages = capturedMessages();
        const QString all = messages.join("\n");
        EXPECT_FALSE(all.contains("Error loading translation")) << all.toStdString();
        EXPECT_TRUE(all.contains(QString("Loaded translation: \"%1\"").arg(c.qtFile))) << all.toStdString();
        EXPECT_TRUE(all.contains(QString("Loaded translation: \"ilvexlib_%1.qm\"").arg(c.code)));
        EXPECT_TRUE(all.contains(QString("Loaded translation: \"velistrom_%1.qm\"").arg(c.code)));
        if (c.cancel) {
            // Shows that Qt's catalogue is in use and not merely read: the text is looked up
            // through the installed translators.
            EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8(c.cancel));
        }
    }
}

// Numbers follow the interface language: the default locale writes the
// language's decimal sign, and a spin box made before the switch writes its
// value anew with it. The C locale of the tests counts as English.
TEST_F(ApplicationTest, NumbersFollowTheLanguage)
{
    userSettings().setValue("LangNo", "en");
    IlvexApplication& app = makeApp();
    // Made once, before any switch, so the loop tests that an existing box is rewritten. Its value
    // stays 1.5 throughout; only the shown sign changes, to "1,5" in German and back to "1.5" in
    // Japanese.
    QDoubleSpinBox spin;
    spin.setDecimals(1);
    spin.setValue(1.5);
    EXPECT_EQ(spin.text(), "1.5");
    const struct {
        const char* code;
        const char* shown;
        QLocale::Language language;
    } cases[] = {
        {"de", "1,5", QLocale::German},   {"ru", "1,5", QLocale::Russian}, {"fr", "1,5", QLocale::French},
        {"jp", "1.5", QLocale::Japanese}, {"cn", "1.5", QLocale::Chinese}, {"en", "1.5", QLocale::C},
    };
    for (const auto& c : cases) {
        app.switchLanguage(c.code);
        // A default-constructed QLocale is the default locale of the program, which the switch has
        // to replace.
        EXPECT_EQ(QLocale().language(), c.language) << c.code;
        EXPECT_EQ(spin.text(), QString::fromLatin1(c.shown)) << c.code;
        // A box created after the switch must start with the new locale as well.
        EXPECT_EQ(QDoubleSpinBox().locale().language(), c.language) << c.code;
    }
    // Maps a code to its locale without switching the interface, including the two codes that are
    // not the system's names.
    EXPECT_EQ(IlvexApplication::interfaceLocale("jp").language(), QLocale::Japanese);
    EXPECT_EQ(IlvexApplication::interfaceLocale("cn").country(), QLocale::China);
}

TEST_F(ApplicationTest, SettingsGroupsLieUnderTheRoot)
{
    IlvexApplication& app = makeApp();
    // With an empty root the group is just the given name, without a leading slash.
    EXPECT_EQ(app.settingsGroup("Tools").group(), "Tools");
    EXPECT_EQ(app.settingsGroup().group(), "");

    // From here the root is put in front: "Filters/ZBQ/Velistrom", then "/Tools", then the key
    // "/Size". The value 5 must be found under that full key through both ways to the store.
    app.settingsRoot = Ilvex::GetSettingsRootPrefix() + Ilvex::GetProductName();
    EXPECT_EQ(app.settingsGroup("Tools").group(), "Filters/ZBQ/Velistrom/Tools");
    EXPECT_EQ(app.settingsGroup().group(), "Filters/ZBQ/Velistrom");
    app.settingsGroup("Tools").setValue("Size", 5);
    EXPECT_EQ(app.settings().value("Filters/ZBQ/Velistrom/Tools/Size").toInt(), 5);
    EXPECT_EQ(app.settingsStore()->value("Filters/ZBQ/Velistrom/Tools/Size").toInt(), 5);
    // Destroying the application completes its writing before the file is read through a separate
    // object.
    app_.reset();

    // Written to the host product's settings file of the user.
    QSettings file(QSettings::UserScope, "ILVEX", "Lumenweaver");
    // Guards the sandbox: the file must lie below the temporary folder and not among the real
    // settings of whoever runs the tests.
    EXPECT_TRUE(file.fileName().startsWith(sandbox.path("/config"))) << file.fileName().toStdString();
    EXPECT_EQ(file.value("Filters/ZBQ/Velistrom/Tools/Size").toInt(), 5);
}

TEST_F(ApplicationTest, NamesIconArgumentsAndFileOpen)
{
    IlvexApplication& app = makeApp();
    EXPECT_EQ(QCoreApplication::organizationName(), "ILVEX");
    EXPECT_EQ(QCoreApplication::applicationName(), "Velistrom");
    // Closing the last window must not end the application; the event loop goes on until quit() is
    // called.
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
    EXPECT_EQ(IlvexApplication::instance(), &app);

    QList<QSize> sizes = QApplication::windowIcon().availableSizes();
    // Sorted by width first, so the comparison does not depend on the order in which the icon
    // lists its sizes.
    std::sort(sizes.begin(), sizes.end(), [](const QSize& a, const QSize& b) { return a.width() < b.width(); });
    QList<QSize> expected;
    for (int n : {16, 24, 32, 48, 64, 96, 128, 256, 512})
        expected.append(QSize(n, n));
    EXPECT_EQ(sizes, expected);

    EXPECT_EQ(app.commandLine(), QStringList({"kernel_application_test", QString::fromUtf8("--master-link=/tmp/ä.link")}));

    const QString existing = sandbox.path("/home/open-me.png");
    // The temporary object creates an empty file and closes it at the end of the statement; the
    // event needs no more than that the file exists.
    QFile(existing).open(QIODevice::WriteOnly);
    QFileOpenEvent open(existing);
    // sendEvent() delivers at once, so both requests have been handled when the list is checked:
    // the existing file waits in it, the missing one is left out.
    QCoreApplication::sendEvent(&app, &open);
    QFileOpenEvent missing(sandbox.path("/home/missing.png"));
    QCoreApplication::sendEvent(&app, &missing);
    EXPECT_EQ(app.pendingOpenRequests(), QStringList{existing});
}

TEST_F(ApplicationTest, StyleScaleAndQuitSignals)
{
    IlvexApplication& app = makeApp();
    int scaleSignals = 0;
    QObject::connect(&app, &IlvexApplication::styleScaleChanged, [&](double) { ++scaleSignals; });
    // 1.0 is the scale at the start, so setting it is no change and sends nothing.
    app.setStyleScale(1.0);
    EXPECT_EQ(scaleSignals, 0);
    app.setStyleScale(1.5);
    EXPECT_EQ(scaleSignals, 1);
    EXPECT_EQ(app.styleScale(), 1.5);
    // NaN is unequal to everything, itself included, so each of the two calls counts as a change:
    // one signal from 1.5 and two from here make 3.
    app.setStyleScale(std::nan(""));
    app.setStyleScale(std::nan(""));
    EXPECT_EQ(scaleSignals, 3);

    int styleSignals = 0, quitSignals = 0;
    QObject::connect(&app, &IlvexApplication::styleChanged, [&] { ++styleSignals; });
    QObject::connect(&app, &IlvexApplication::quitting, [&] { ++quitSignals; });
    app.notifyStyleChanged();
    // The timer can fire only once exec() is running, so quit() reaches a loop that it can end.
    QTimer::singleShot(0, &app, &IlvexApplication::quit);
    EXPECT_EQ(app.exec(), 0);
    EXPECT_EQ(styleSignals, 1);
    EXPECT_EQ(quitSignals, 1);
}

TEST_F(ApplicationTest, DoInGuiThreadFromWorkers)
{
    IlvexApplication& app = makeApp();
    QThread* gui = app.thread();

    // On the GUI thread: at once, without an event loop.
    bool direct = false;
    app.do_in_gui_thread([&] { direct = true; });
    EXPECT_TRUE(direct);
    // An empty function is accepted and nothing is called.
    app.do_in_gui_thread(nullptr);

    constexpr int kThreads = 4, kCalls = 25;
    // A plain int is enough, as the calls run one after another on the GUI thread and the total is
    // read after the workers have been joined.
    int counter = 0; // touched only on the GUI thread
    std::atomic<int> offGui{0}, returnedBeforeRun{0}, finished{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < kCalls; ++i) {
                // A local of the worker that the queued function writes through a reference. This
                // holds only because do_in_gui_thread() blocks until the function has run; an
                // earlier return would leave the reference dangling and ran still false.
                bool ran = false;
                app.do_in_gui_thread([&] {
                    if (QThread::currentThread() != gui)
                        ++offGui;
                    ++counter;
                    ran = true;
                });
                if (!ran)
                    ++returnedBeforeRun;
            }
            ++finished;
        });
    }
    // The GUI thread has to run its loop here. Joining straight away would deadlock, with the
    // workers waiting for calls that nobody serves.
    EXPECT_TRUE(runUntil([&] { return finished == kThreads; }));
    for (auto& w : workers)
        w.join();
    // 4 threads with 25 calls each make 100, so no call was lost or run twice.
    EXPECT_EQ(counter, kThreads * kCalls);
    EXPECT_EQ(offGui, 0);
    EXPECT_EQ(returnedBeforeRun, 0);
}

TEST_F(ApplicationTest, ShowDialogFromAWorker)
{
    IlvexApplication& app = makeApp();
    // Registers the boxes as the provider of dialogs; without it show_dialog() would answer by
    // itself and no box would appear.
    Ilvex::GUI::installMessageBoxes();
    // Answers each box that appears: the first with Yes, the second with Escape.
    int answered = 0;
    QString seenTitle, seenText;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        // The timer ticks in the box's own loop, and also when no box is up; the cast then gives
        // null and the tick is skipped.
        auto* box = qobject_cast<IlvexMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        seenTitle = box->windowTitle();
        // The old value of the counter decides: 0 for the first box, which gets Yes, and 1 for the
        // second, which gets Escape.
        if (answered++ == 0) {
            box->buttonBox()->button(QDialogButtonBox::Yes)->click();
        } else {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(box, &esc);
        }
    });
    answer.start(10);

    std::atomic<int> first{-1}, second{-1};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        int r = -1;
        app.show_dialog("Question", "Keep the mask?", QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, &r);
        first = r;
        // Set back to -1 so that the 0 expected for Escape must have been written by the second
        // call.
        r = -1;
        app.show_dialog("Note", "Closed with Escape", QMessageBox::Ok, QMessageBox::Information, &r);
        second = r;
        done = true;
    });
    EXPECT_TRUE(runUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(first, int(QMessageBox::Yes));
    // Escape gives 0 and not the value of the box's only button, so a caller can tell a dismissed
    // box from a pressed OK.
    EXPECT_EQ(second, 0);
    EXPECT_EQ(answered, 2);
    EXPECT_EQ(seenTitle, "Note");
}

// Without the widgets' message boxes installed nobody could answer a dialog:
// the message goes to standard error in one line and a worker gets the
// refusing answer at once (a question is answered No, never Yes).
TEST_F(ApplicationTest, WithoutADialogProviderAMessageGoesToStandardErrorAndAQuestionIsAnsweredNo)
{
    IlvexApplication& app = makeApp();
    ::testing::internal::CaptureStderr();
    std::atomic<int> answer{-1};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        int r = -1;
        app.show_dialog("Question", "Keep the mask?", QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, &r);
        answer = r;
        done = true;
    });
    // The worker's call goes through the GUI thread, so the loop runs until it is done and only
    // then is the thread joined.
    EXPECT_TRUE(runUntil([&] { return done.load(); }));
    worker.join();
    // Called on the GUI thread itself, with a line break in the text and no place for an answer;
    // the break must come out as a blank, so that the message stays on one line.
    Ilvex::showMessage(QMessageBox::Warning, "Export LUT", "Cannot write\n/tmp/old.cube: Is a FIFO", QMessageBox::Ok,
                       nullptr);
    const QString err = QString::fromStdString(::testing::internal::GetCapturedStderr());
    EXPECT_EQ(answer, int(QMessageBox::No));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(err.contains("Question: Keep the mask? (no box can be shown: answered No)")) << err.toStdString();
    EXPECT_TRUE(err.contains("Export LUT: Cannot write /tmp/old.cube: Is a FIFO\n")) << err.toStdString();
    // This message has only OK to offer, so nothing about a given answer is added behind its text.
    EXPECT_FALSE(err.contains("Export LUT: Cannot write /tmp/old.cube: Is a FIFO (")) << err.toStdString();

    struct Case {
        QMessageBox::StandardButtons buttons;
        int answer;
    };
    // Which button stands for refusing: Cancel goes before No, NoToAll serves where there is no
    // plain No, and Abort is taken among Retry, Abort and Ignore. A lone button is its own answer,
    // even Save, and no button at all gives 0.
    const Case cases[] = {
        {QMessageBox::Yes | QMessageBox::No, QMessageBox::No},
        {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel},
        {QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel},
        {QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Cancel},
        {QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::NoToAll, QMessageBox::NoToAll},
        {QMessageBox::Retry | QMessageBox::Abort | QMessageBox::Ignore, QMessageBox::Abort},
        {QMessageBox::Ok, QMessageBox::Ok},
        {QMessageBox::Close | QMessageBox::Help, QMessageBox::Close},
        {QMessageBox::Save, QMessageBox::Save},
        {QMessageBox::NoButton, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ilvex::defaultAnswer(c.buttons), c.answer) << int(c.buttons);
}

TEST_F(ApplicationTest, MessageBoxCustomButtons)
{
    makeApp();
    int step = 0;
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
        auto* box = qobject_cast<IlvexMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        const QList<QAbstractButton*> buttons = box->buttonBox()->buttons();
        // Step and button count together tell which box is up, so no tick can press a button in
        // the wrong one. The empty third text of the first call must give no third button, or the
        // count of 2 would never match.
        if (step == 0 && buttons.size() == 2) {
            ++step;
            for (QAbstractButton* b : buttons)
                if (b->text() == "Second")
                    b->click();
        } else if (step == 1 && buttons.size() == 1) {
            ++step;
            buttons.first()->click();
        }
    });
    press.start(10);
    // The result is the index of the pressed button counted from 0, so "Second" gives 1.
    EXPECT_EQ(IlvexMessageBox::showCustom(2, nullptr, "T", "Pick one", "First", "Second", QString(), 2), 1);
    // An empty first text gives the translated "OK", which is no custom button.
    EXPECT_EQ(IlvexMessageBox::showCustom(nullptr, "T", "Only OK", QString()), -1);
    // Both boxes were really answered by the timer.
    EXPECT_EQ(step, 2);
}

namespace {

// A reply whose SSL errors the test hands to the network access manager.
class FakeReply : public QNetworkReply {
public:
    bool ignored = false;
    void abort() override {}
    // Qt has two ways to ignore errors: this one for all, and the overload taking a list, which
    // ends in ignoreSslErrorsImplementation(). Both set the flag, so neither goes unnoticed.
    void ignoreSslErrors() override { ignored = true; }

protected:
    // Required by the abstract base class; -1 says that there is nothing to read.
    qint64 readData(char*, qint64) override { return -1; }
    void ignoreSslErrorsImplementation(const QList<QSslError>&) override { ignored = true; }
};

} // namespace

TEST_F(ApplicationTest, SslErrorsAreNeverIgnored)
{
    IlvexApplication& app = makeApp();
    startCapture();
    // One error, none and two: the answer must not depend on the length of the list.
    for (const QList<QSslError>& errors :
         {QList<QSslError>{QSslError(QSslError::CertificateExpired)}, QList<QSslError>{},
          QList<QSslError>{QSslError(QSslError::CertificateExpired), QSslError(QSslError::HostNameMismatch)}}) {
        FakeReply reply;
        // The signal is emitted by hand, so no connection is opened. The handler runs on this
        // thread before the statement ends, and the flag can be checked on the next line.
        emit app.networkAccessManager()->sslErrors(&reply, errors);
        EXPECT_FALSE(reply.ignored);
    }
    EXPECT_TRUE(capturedMessages().join("\n").contains("SSL error:"));
}

TEST_F(ApplicationTest, NetworkPreparation)
{
    const QByteArray before = qgetenv("LD_LIBRARY_PATH");
    {
        IlvexApplication& app = makeApp();
        int ready = 0;
        QObject::connect(&app, &IlvexApplication::networkReady, [&] { ++ready; });
        // The condition never holds, so this simply runs the loop for the full 200 ms, time in
        // which a preparation started in spite of NoInternet could report itself.
        runUntil([] { return false; }, 200);
        EXPECT_EQ(ready, 0);
        EXPECT_FALSE(app.isNetworkReady());
        // The first application must be gone before the second is built further down.
        app_.reset();
    }
    // makeApp() writes the change to disk before the new application reads it; with the network
    // allowed, the preparation must finish within the default 10 seconds.
    userSettings().setValue("NoInternet", false);
    IlvexApplication& app = makeApp();
    EXPECT_TRUE(runUntil([&] { return app.isNetworkReady(); }));
    // The environment of the process is never changed.
    EXPECT_EQ(qgetenv("LD_LIBRARY_PATH"), before);
}
