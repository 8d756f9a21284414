// The window's help on a private X server, reached as a person reaches it:
// F1 typed through the X server (xdotool) and the top bar's Help button
// clicked with the pointer. With a help page installed in the help folder
// (the page of the interface language first, else index.html) the page goes
// to the desktop; without one the web tutorial of the interface language
// does; when the desktop has no browser either, a message over the window
// says that no help is installed and is closed with its OK button. Every
// step is in the log. The desktop is the test's own: the addresses it is
// asked to open are caught, and the program path holds no browser, so
// nothing is ever started. Each message is saved as a picture of the screen
// in the build folder ("help-message-<language>.png").

#include "filter/ui/PluginUI.h"
#include "filter/ui/PluginUIForm.h"

#include "WindowHarness.h"

#include "gui/IlvexMessageBox.h"
#include "kernel/ActionSet.h"
#include "kernel/IlvexApplication.h"
#include "kernel/Locations.h"
#include "style/StyleCatalogue.h"

#include "support/MessageCapture.h"
#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <cstdio>
#include <memory>
#include <ostream>
#include <utility>

using namespace Ilvex;

namespace {

TestSupport::TestSandbox sandbox({
    .prefix = "ilvex-xvfbhelp-test",
    .logRules = "qt*=warning;lib.kernel=info",
    .platform = "xcb",
    .untranslated = true,
});

struct AppName {
    static constexpr const char* value = "XvfbHelpTest";
};
using HelpApp = TestSupport::OfflineApplication<AppName>;

// The program shows its messages in its own boxes; so does the test.
auto* const environment = static_cast<TestSupport::AppEnvironment<HelpApp>*>(::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<HelpApp>("filter_xvfbhelp_test", [](HelpApp&) { GUI::installMessageBoxes(); })));

// The xdotool program itself: the program path is emptied while a case
// runs.
const QString kXdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));

// Runs xdotool with the arguments while the window goes on handling events;
// true when it succeeded.
bool xdotool(const QStringList& args)
{
    QProcess p;
    p.start(kXdotool, args);
    if (!p.waitForStarted(10000))
        return false;
    if (!QTest::qWaitFor([&p] { return p.state() == QProcess::NotRunning; }, 20000))
        return false;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A left click in the middle of the widget, through the X server. The
// pointer goes to the widget's corner first: a synchronous move to where the
// pointer already is would wait for a motion that never comes.
bool click(QWidget* widget)
{
    const QPoint corner = widget->mapToGlobal(QPoint(0, 0));
    const QPoint c = widget->mapToGlobal(widget->rect().center());
    return xdotool({QStringLiteral("mousemove"), QString::number(corner.x()), QString::number(corner.y()),
                    QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(c.x()),
                    QString::number(c.y()), QStringLiteral("click"), QStringLiteral("1")});
}

// The key typed on the window, focused first (there is no window manager).
bool type(QWidget& window, const QString& key)
{
    window.activateWindow();
    return xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window.winId())})
           && xdotool({QStringLiteral("key"), key});
}

// The desktop of a case: the addresses of the given schemes are caught; for
// the others the desktop looks for its programs on a path that holds none,
// and refuses.
class Desktop : public QObject {
    Q_OBJECT
public:
    explicit Desktop(QStringList caught)
        : schemes_(std::move(caught)), path_(qgetenv("PATH"))
    {
        qputenv("PATH", QFile::encodeName(empty_.path()));
        for (const QString& scheme : schemes_)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~Desktop() override
    {
        for (const QString& scheme : schemes_)
            QDesktopServices::unsetUrlHandler(scheme);
        qputenv("PATH", path_);
    }
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }

private:
    QStringList schemes_;
    QTemporaryDir empty_;
    QByteArray path_;
};

// Watches for the window's message boxes while it lives: each one's title,
// text and parent are kept, the first is saved as a picture of the screen,
// and each is closed by a click on its OK button through the X server.
class BoxCloser {
public:
    struct Seen {
        QString title;
        QString text;
        // A box asked for by a window stays above it.
        bool overWindow = false;
        bool closed = false;
    };

    explicit BoxCloser(QString shotName)
        : shotName_(std::move(shotName))
    {
        timer_.setInterval(50);
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start();
    }
    std::vector<Seen> boxes;

private:
    void look()
    {
        auto* box = qobject_cast<IlvexMessageBox*>(QApplication::activeModalWidget());
        if (!box || busy_)
            return;
        busy_ = true;
        Seen seen{box->windowTitle(), box->textLabel()->text(), box->windowFlags().testFlag(Qt::WindowStaysOnTopHint)};
        if (QTest::qWaitForWindowExposed(box)) {
            QTest::qWait(200);
            if (boxes.empty())
                save(box, shotName_);
            QPushButton* ok = box->buttonBox()->button(QDialogButtonBox::Ok);
            seen.closed = ok && click(ok) && QTest::qWaitFor([box] { return !box->isVisible(); }, 5000);
        }
        if (!seen.closed)
            box->reject(); // never leave the test waiting on a box
        boxes.push_back(seen);
        busy_ = false;
    }
    static void save(QWidget* box, const QString& name)
    {
        const QString shot = QStringLiteral(ILVEX_SHOT_DIR "/") + name;
        QFile::remove(shot);
        const int rc = QProcess::execute(QStringLiteral("/usr/bin/import"),
                                         {QStringLiteral("-window"), QStringLiteral("root"), shot});
        ASSERT_EQ(rc, 0) << "ImageMagick's import failed";
        const QImage screen(shot);
        ASSERT_FALSE(screen.isNull());
        std::printf("[xvfbhelp] saved %s\n", qPrintable(shot));
        const QRect area = box->frameGeometry().intersected(screen.rect());
        ASSERT_FALSE(area.isEmpty());
        QSet<QRgb> colours;
        for (int y = area.top(); y <= area.bottom(); y += 2)
            for (int x = area.left(); x <= area.right(); x += 2)
                colours.insert(screen.pixel(x, y));
        EXPECT_GT(colours.size(), 20) << "the message's area is nearly flat";
    }

    QTimer timer_;
    QString shotName_;
    bool busy_ = false;
};

enum class Trigger { F1, HelpButton };

struct Case {
    const char* name;
    Trigger trigger;
    const char* language;
    const char* installed;  // the page in the help folder, or null
    QStringList caught;     // the schemes the desktop opens
    const char* opened;     // the page (a file name) or address that opens, or null
    const char* message;    // how the message begins, or null for none
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class XvfbHelp : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() { Style::applyStyleAndScale(Style::createStyle(Style::defaultStyleName()), 1.0); }
    void TearDown() override
    {
        window.reset();
        QDir(helpFolder()).removeRecursively();
        IlvexApplication::instance()->switchLanguage(QStringLiteral("en"));
    }
    static QString helpFolder() { return Locations::dirs(Locations::Help).front(); }

    std::unique_ptr<WindowHarness::Window> window;
};

TEST_P(XvfbHelp, ReachesTheHelpOrTellsThereIsNone)
{
    const Case& c = GetParam();
    ASSERT_FALSE(kXdotool.isEmpty()) << "xdotool is needed";
    IlvexApplication::instance()->switchLanguage(QLatin1String(c.language));
    ASSERT_EQ(IlvexApplication::instance()->language(), QLatin1String(c.language));
    const QString folder = helpFolder();
    QDir(folder).removeRecursively();
    if (c.installed) {
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile page(folder + QLatin1Char('/') + QLatin1String(c.installed));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html><body>Help</body></html>");
    }

    window = std::make_unique<WindowHarness::Window>(WindowHarness::rgbaPicture(ISize(320, 240)));
    PluginUI& w = *window->ui;
    w.resize(1200, 820);
    w.move(0, 0);
    window->showReady();
    QToolButton* help = window->form().btnHelp;
    ASSERT_TRUE(help->isVisible());
    ASSERT_EQ(help->defaultAction(), w.actionSet()->helpAction());

    int triggered = 0;
    QObject::connect(w.actionSet()->helpAction(), &QAction::triggered, &w, [&triggered] { ++triggered; });
    Desktop desktop(c.caught);
    BoxCloser closer(QStringLiteral("help-message-%1.png").arg(QLatin1String(c.language)));
    TestSupport::MessageCapture log({.category = "lib.kernel", .forwardOthers = true, .forwardCaptured = true});
    if (c.trigger == Trigger::F1)
        ASSERT_TRUE(type(w, QStringLiteral("F1")));
    else
        ASSERT_TRUE(click(help));
    // The counter runs after the help's own slot, so also after its box.
    ASSERT_TRUE(QTest::qWaitFor([&] { return triggered == 1; }, 10000)) << "the help was not reached";
    QTest::qWait(100);
    EXPECT_EQ(triggered, 1);

    QList<QUrl> expected;
    if (c.opened)
        expected << (c.installed ? QUrl::fromLocalFile(folder + QLatin1Char('/') + QLatin1String(c.opened))
                                 : QUrl(QLatin1String(c.opened)));
    EXPECT_EQ(desktop.opened, expected);

    const QStringList lines = TestSupport::MessageCapture::texts();
    ASSERT_FALSE(lines.isEmpty()) << "nothing was logged";
    EXPECT_EQ(lines.front(), QStringLiteral("Help: looking for index_%1.html, then index.html, in %2")
                                 .arg(QLatin1String(c.language), folder));
    if (!c.message) {
        EXPECT_TRUE(closer.boxes.empty());
        EXPECT_TRUE(lines.contains(QStringLiteral("Help: opening ") + expected.value(0).toString()));
        return;
    }
    ASSERT_EQ(closer.boxes.size(), 1u);
    const BoxCloser::Seen& box = closer.boxes.front();
    EXPECT_TRUE(box.closed) << "the OK button did not close the message";
    EXPECT_TRUE(box.overWindow);
    EXPECT_EQ(box.title, QCoreApplication::translate("MacMenu", "Help"));
    EXPECT_TRUE(box.text.startsWith(QString::fromUtf8(c.message))) << box.text.toStdString();
    // The message names where the help belongs and the address that failed.
    EXPECT_TRUE(box.text.contains(folder)) << box.text.toStdString();
    const QString tutorial = QStringLiteral("https://ilvex.example/%1/velistrom-tutorial/howwork/index.php")
                                 .arg(QLatin1String(c.language));
    EXPECT_TRUE(box.text.contains(tutorial)) << box.text.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Help: the desktop could not open ") + tutorial));
    EXPECT_TRUE(TestSupport::MessageCapture::contains(QStringLiteral("Help: nothing could be opened")));
}

const QStringList kAll = {QStringLiteral("file"), QStringLiteral("https")};

INSTANTIATE_TEST_SUITE_P(
    Cases, XvfbHelp,
    ::testing::Values(
        Case{"F1_LanguagePage", Trigger::F1, "de", "index_de.html", kAll, "index_de.html", nullptr},
        Case{"Button_IndexPage", Trigger::HelpButton, "en", "index.html", kAll, "index.html", nullptr},
        Case{"F1_Tutorial", Trigger::F1, "ru", nullptr, kAll,
             "https://ilvex.example/ru/velistrom-tutorial/howwork/index.php", nullptr},
        Case{"F1_NoHelpNoBrowser", Trigger::F1, "en", nullptr, {}, nullptr, "No help is installed."},
        Case{"Button_NoHelpNoBrowser", Trigger::HelpButton, "de", nullptr, {}, nullptr,
             "Es ist keine Hilfe installiert."},
        Case{"Button_NoHelpNoBrowserJapanese", Trigger::HelpButton, "jp", nullptr, {}, nullptr,
             "ヘルプがインストールされていません。"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// F1 on a desktop whose opener is there but finds no browser: the opener
// (xdg-open, on a path of the basic tools and no browser) fails, and the
// message says that no help is installed; the opener's own lines stay off
// the program's standard error.
class XvfbHelpOpener : public ::testing::Test {
protected:
    void TearDown() override
    {
        window.reset();
        qputenv("PATH", path_);
    }
    std::unique_ptr<WindowHarness::Window> window;
    QByteArray path_ = qgetenv("PATH");
    QTemporaryDir tools_;
};

TEST_F(XvfbHelpOpener, F1WithoutABrowserSaysThatNoHelpIsInstalled)
{
    ASSERT_FALSE(kXdotool.isEmpty()) << "xdotool is needed";
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        GTEST_SKIP() << "no xdg-open (xdg-utils) on this machine";
    IlvexApplication::instance()->switchLanguage(QStringLiteral("en"));
    QDir(Locations::dirs(Locations::Help).front()).removeRecursively();
    window = std::make_unique<WindowHarness::Window>(WindowHarness::rgbaPicture(ISize(320, 240)));
    PluginUI& w = *window->ui;
    w.resize(1200, 820);
    w.move(0, 0);
    window->showReady();
    // The opener and the tools a shell script needs; no browser.
    for (const char* tool : {"xdg-open", "sh", "sed", "grep", "which", "cat", "tr", "cut", "head", "basename",
                             "dirname", "readlink", "env", "uname", "ls", "test", "expr", "printf"}) {
        const QString found = QStandardPaths::findExecutable(QLatin1String(tool));
        if (!found.isEmpty())
            ASSERT_TRUE(QFile::link(found, tools_.filePath(QLatin1String(tool))));
    }
    qputenv("PATH", QFile::encodeName(tools_.path()));
    int triggered = 0;
    QObject::connect(w.actionSet()->helpAction(), &QAction::triggered, &w, [&triggered] { ++triggered; });
    BoxCloser closer(QStringLiteral("help-message-no-browser.png"));
    ::testing::internal::CaptureStderr();
    const bool typed = type(w, QStringLiteral("F1"));
    const bool reached = QTest::qWaitFor([&] { return triggered == 1; }, 20000);
    QTest::qWait(300);
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(typed);
    ASSERT_TRUE(reached) << "the help was not reached";
    ASSERT_EQ(closer.boxes.size(), 1u) << "no message after the opener failed";
    EXPECT_TRUE(closer.boxes.front().closed);
    EXPECT_TRUE(closer.boxes.front().text.startsWith(QStringLiteral("No help is installed.")))
        << closer.boxes.front().text.toStdString();
    EXPECT_EQ(err.find("xdg-open"), std::string::npos) << err;
    EXPECT_EQ(err.find("not found"), std::string::npos) << err;
}

} // namespace

#include "test_xvfbhelp.moc"
