// The journey a person makes, on a private X server with the real driver:
// the project's host hands the filter a photograph whose true mask is known
// (a coffee cup cut out of one photograph, laid over another), the filter's
// window prepares it, and then only pointer and keys: the polygon selection
// tool (V until it is current), a click on each corner of the subject's
// outline and a double click to close it, Ctrl+Delete to clear what lies
// outside, a screenshot of the screen, Ctrl+S. The host gets the mask as the
// image's alpha; it must match the true alpha.

#include "../filter/MaskComposites.h"
#include "JourneySupport.h"

#include "support/ProcessWait.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <opencv2/imgproc.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace MC = Ilvex::MaskComposites;

const std::string Host = ZBQ_HOST;
const std::string Filter = E2E_FILTER;

// The filter draws on the X server run_with_xvfb.sh started: keep DISPLAY.
TestSupport::TestSandbox sandbox({
    .prefix = "ilvex-journey",
    .logRules = "qt*=false;default=debug;lib.filter=debug",
    .platform = "xcb",
    .untranslated = true,
});

std::string path(const char* sub) { return sandbox.root.toStdString() + sub; }

using Journey::Mapping;
using Journey::waitFor;
using Journey::xdotool;

QString programLog() { return Journey::programLog(sandbox.root); }

// Starts the project's host on the picture (an RGBA document), its output
// printed into the file outName of the sandbox; extra environment for the
// filter in env.
pid_t startHost(const std::vector<std::string>& hostArgs, const char* outName,
                const std::vector<std::pair<const char*, std::string>>& env = {})
{
    return Journey::startHost(Host, Filter, path("/files/zbq.log"), hostArgs, path(outName), env);
}

// The same for an RGBA document of the picture.
pid_t startHost(const std::string& input, const std::string& output, const char* outName,
                const std::vector<std::pair<const char*, std::string>>& env = {})
{
    return startHost({"--mode", "rgba8", input, output}, outName, env);
}

TEST(Journey, APersonMasksTheSubjectWithTheManualTools)
{
    // The picture and its true alpha.
    MC::Options o;
    const MC::Composite c = MC::makeComposite(QStringLiteral(ILVEX_SAMPLES_DIR), o);
    QImage picture(c.width, c.height, QImage::Format_RGBA8888);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const std::size_t i = std::size_t(y) * c.width + x;
            picture.setPixel(x, y, qRgba(c.planes[0][i], c.planes[1][i], c.planes[2][i], 255));
        }
    const std::string input = path("/files/journey.png"), output = path("/files/journey-out.png");
    QDir().mkpath(sandbox.root + QStringLiteral("/files"));
    ASSERT_TRUE(picture.save(QString::fromStdString(input)));
    const std::string geometry = path("/files/geometry.json");

    // The host and its filter; nobody presses anything but the test.
    const pid_t host = startHost(input, output, "/files/host.out", {{"ILVEX_TEST_GEOMETRY", geometry}});
    ASSERT_GE(host, 0);
    // The window has prepared the image when the pass has ended.
    ASSERT_TRUE(waitFor([] { return programLog().contains(QStringLiteral("runFinishEvent(): algorithmOk = 1")); },
                        60000))
        << programLog().right(2000).toStdString() << "\nlogs: "
        << QDir(sandbox.root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString() << "\nhost: "
        << [] {
               QFile f(QString::fromStdString(path("/files/host.out")));
               return f.open(QIODevice::ReadOnly) ? f.readAll().right(3000).toStdString() : std::string("none");
           }();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    QFile g(QString::fromStdString(geometry));
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QJsonObject map = QJsonDocument::fromJson(g.readAll()).object().value(QStringLiteral("imageToScreen")).toObject();
    Mapping m{map.value(QStringLiteral("scaleX")).toDouble(), map.value(QStringLiteral("scaleY")).toDouble(),
              map.value(QStringLiteral("dx")).toDouble(), map.value(QStringLiteral("dy")).toDouble()};
    ASSERT_GT(m.sx, 0.1);

    // The subject's outline as a person would click it: the corners of the
    // true alpha's contour, a few pixels apart.
    cv::Mat mask(c.height, c.width, CV_8U);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            mask.at<std::uint8_t>(y, x) = c.alpha[std::size_t(y) * c.width + x] >= 0.5f ? 255 : 0;
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(mask, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    ASSERT_EQ(contours.size(), 1u);
    std::vector<cv::Point> approx, corners;
    cv::approxPolyDP(contours[0], approx, 1.0, true);
    // Corners closer than a few pixels would make two clicks a double click
    // (which closes the outline); a person leaves them out as well.
    for (const cv::Point& p : approx)
        if (corners.empty() || std::hypot(p.x - corners.back().x, p.y - corners.back().y) >= 9.0)
            corners.push_back(p);
    ASSERT_GE(corners.size(), 10u);

    // Focus the window (no window manager here), choose the polygon tool.
    ASSERT_EQ(xdotool({"search", "--sync", "--onlyvisible", "--name", "Velistrom", "windowfocus", "--sync"}), 0);
    const QPoint first = m.screen(corners[0].x + 0.5, corners[0].y + 0.5);
    xdotool({"mousemove", QString::number(first.x()), QString::number(first.y())});
    for (int i = 0; i < 4; ++i)
        xdotool({"key", "--delay", "150", "v"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const QPoint p = m.screen(corners[i].x + 0.5, corners[i].y + 0.5);
        // Slower than the double-click interval, so that no two clicks are
        // taken for one double click.
        xdotool({"mousemove", "--sync", QString::number(p.x()), QString::number(p.y()), "sleep", "0.05", "click", "1",
                 "sleep", "0.45"});
    }
    // Back on the first corner: a double click closes the outline.
    xdotool({"mousemove", "--sync", QString::number(first.x()), QString::number(first.y()), "sleep", "0.1", "click",
             "--repeat", "2", "--delay", "60", "1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    xdotool({"key", "ctrl+Delete"});
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const QString shot = QStringLiteral(ILVEX_SHOT_DIR "/journey.png");
    QFile::remove(shot);
    EXPECT_EQ(QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot}), 0);
    std::printf("[journey] screenshot %s\n", qPrintable(shot));
    xdotool({"key", "ctrl+s"});

    const auto status = TestSupport::waitExit(host, 60000);
    ASSERT_TRUE(status.has_value()) << "the host did not end";
    QFile out(QString::fromStdString(path("/files/host.out")));
    out.open(QIODevice::ReadOnly);
    const QString printed = QString::fromUtf8(out.readAll());
    EXPECT_TRUE(printed.contains(QStringLiteral("result: 0"))) << printed.toStdString();

    // The returned alpha against the true one.
    const QImage result = QImage(QString::fromStdString(output)).convertToFormat(QImage::Format_RGBA8888);
    ASSERT_FALSE(result.isNull()) << printed.toStdString();
    ASSERT_EQ(result.size(), QSize(c.width, c.height));
    std::vector<std::uint8_t> alpha(std::size_t(c.width) * c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            alpha[std::size_t(y) * c.width + x] = std::uint8_t(qAlpha(result.pixel(x, y)));
    const double iou = MC::iou(alpha, c.alpha);
    std::printf("[journey] IoU of the returned alpha against the true alpha: %.4f (%zu corners)\n", iou,
                corners.size());
    EXPECT_GT(iou, 0.88);

    // Well inside and well outside (5 pixels from the edge) the mask is
    // exact, and where it stays 255 the colours are the input's.
    std::vector<bool> seed(alpha.size());
    for (std::size_t i = 0; i < seed.size(); ++i)
        seed[i] = c.alpha[i] >= 0.5f;
    int wrongInside = 0, wrongOutside = 0, wrongColour = 0, inside = 0;
    for (int y = 5; y < c.height - 5; ++y)
        for (int x = 5; x < c.width - 5; ++x) {
            bool allIn = true, allOut = true;
            for (int dy = -5; dy <= 5; ++dy)
                for (int dx = -5; dx <= 5; ++dx) {
                    const bool in = c.alpha[std::size_t(y + dy) * c.width + (x + dx)] >= 0.5f;
                    allIn = allIn && in;
                    allOut = allOut && !in;
                }
            const std::size_t i = std::size_t(y) * c.width + x;
            if (allIn) {
                ++inside;
                wrongInside += alpha[i] != 255;
                const QRgb p = result.pixel(x, y);
                wrongColour += qRed(p) != c.planes[0][i] || qGreen(p) != c.planes[1][i] || qBlue(p) != c.planes[2][i];
            }
            if (allOut)
                wrongOutside += alpha[i] != 0;
        }
    EXPECT_GT(inside, 1000);
    EXPECT_EQ(wrongInside, 0);
    EXPECT_EQ(wrongOutside, 0);
    EXPECT_EQ(wrongColour, 0);
}

// Keys only: select all, Delete clears what is selected, Ctrl+S applies: the
// host gets a fully transparent image, its colours unchanged.
TEST(Journey, KeysAloneClearAndApply)
{
    QImage picture(120, 90, QImage::Format_RGBA8888);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x)
            picture.setPixel(x, y, qRgba(40 + x, 60 + y, 90, 255));
    const std::string input = path("/files/keys.png"), output = path("/files/keys-out.png");
    QDir().mkpath(sandbox.root + QStringLiteral("/files"));
    ASSERT_TRUE(picture.save(QString::fromStdString(input)));
    const pid_t host = startHost(input, output, "/files/host-keys.out");
    ASSERT_GE(host, 0);
    const int before = programLog().count(QStringLiteral("runFinishEvent(): algorithmOk = 1"));
    ASSERT_TRUE(waitFor(
        [before] { return programLog().count(QStringLiteral("runFinishEvent(): algorithmOk = 1")) > before; }, 60000));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(xdotool({"search", "--sync", "--onlyvisible", "--name", "Velistrom", "windowfocus", "--sync"}), 0);
    xdotool({"key", "--delay", "300", "ctrl+a", "Delete"});
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    xdotool({"key", "ctrl+s"});
    ASSERT_TRUE(TestSupport::waitExit(host, 60000).has_value()) << "the host did not end";
    QFile out(QString::fromStdString(path("/files/host-keys.out")));
    out.open(QIODevice::ReadOnly);
    const QString printed = QString::fromUtf8(out.readAll());
    EXPECT_TRUE(printed.contains(QStringLiteral("result: 0"))) << printed.toStdString();
    const QImage result = QImage(QString::fromStdString(output)).convertToFormat(QImage::Format_RGBA8888);
    ASSERT_FALSE(result.isNull());
    int opaque = 0, recoloured = 0;
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) {
            const QRgb p = result.pixel(x, y);
            opaque += qAlpha(p) != 0;
            recoloured += qRed(p) != 40 + x || qGreen(p) != 60 + y || qBlue(p) != 90;
        }
    EXPECT_EQ(opaque, 0);
    EXPECT_EQ(recoloured, 0);
}

// A 16-bit and a float document whose alpha no 8-bit value holds: one Erase
// Brush stroke across the middle, Ctrl+S. The mask is an 8-bit channel, yet
// only the stroke's pixels may change; every other pixel gets its 16-bit
// alpha back exactly (the float alpha of a 16-bit PNG comes back to the
// same 16-bit value).
TEST(Journey, AStrokeChangesOnlyItsPixelsOfADeepAlpha)
{
    // Larger than the Erase Brush's default size (100) a few times over.
    const int w = 480, h = 320;
    QImage picture(w, h, QImage::Format_RGBA64);
    for (int y = 0; y < h; ++y) {
        auto* px = reinterpret_cast<std::uint16_t*>(picture.scanLine(y));
        for (int x = 0; x < w; ++x) {
            px[x * 4 + 0] = std::uint16_t(x * 200);
            px[x * 4 + 1] = std::uint16_t(y * 300);
            px[x * 4 + 2] = 30000;
            // 40001 to 65517 in steps that miss the multiples of 257.
            px[x * 4 + 3] = std::uint16_t(40001 + (x * 97 + y * 61) % 25517);
        }
    }
    const std::string input = path("/files/deep.png");
    QDir().mkpath(sandbox.root + QStringLiteral("/files"));
    ASSERT_TRUE(picture.save(QString::fromStdString(input)));
    const std::string geometry = path("/files/deep-geometry.json");

    for (const char* mode : {"rgba16", "rgbaf"}) {
        SCOPED_TRACE(mode);
        const std::string output = path((std::string("/files/deep-out-") + mode + ".png").c_str());
        const std::string printedName = std::string("/files/host-deep-") + mode + ".out";
        const int before = programLog().count(QStringLiteral("runFinishEvent(): algorithmOk = 1"));
        QFile::remove(QString::fromStdString(geometry));
        const pid_t host = startHost({"--mode", mode, input, output}, printedName.c_str(),
                                     {{"ILVEX_TEST_GEOMETRY", geometry}});
        ASSERT_GE(host, 0);
        ASSERT_TRUE(waitFor(
            [before] { return programLog().count(QStringLiteral("runFinishEvent(): algorithmOk = 1")) > before; },
            60000));
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        ASSERT_EQ(xdotool({"search", "--sync", "--onlyvisible", "--name", "Velistrom", "windowfocus", "--sync"}), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // The window's place as it is now (a start restores the last one's).
        const Journey::Geometry g = Journey::readGeometry(QString::fromStdString(geometry));
        ASSERT_GT(g.map.sx, 0.1);

        // The Erase Brush, dragged from a quarter to three quarters of the
        // width along the middle row.
        const QPoint from = g.map.screen(w * 0.25, h * 0.5), to = g.map.screen(w * 0.75, h * 0.5);
        xdotool({"mousemove", "--sync", QString::number(from.x()), QString::number(from.y())});
        // The hand first: E on the tool that is already current (the last
        // run's, restored) would put it away.
        xdotool({"key", "--delay", "300", "h", "e"});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_EQ(xdotool({"mousedown", "1"}), 0);
        for (int x = from.x(); x <= to.x(); x += 4)
            xdotool({"mousemove", "--sync", QString::number(x), QString::number(from.y()), "sleep", "0.02"});
        ASSERT_EQ(xdotool({"mouseup", "1"}), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        const QString shot = QStringLiteral(ILVEX_SHOT_DIR "/journey-deep-%1.png").arg(QLatin1String(mode));
        QFile::remove(shot);
        QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot});
        xdotool({"key", "ctrl+s"});
        ASSERT_TRUE(TestSupport::waitExit(host, 60000).has_value()) << "the host did not end";
        const std::string printed = Journey::printed(path(printedName.c_str()));
        EXPECT_NE(printed.find("result: 0"), std::string::npos) << printed;

        const QImage result = QImage(QString::fromStdString(output)).convertToFormat(QImage::Format_RGBA64);
        ASSERT_EQ(result.size(), QSize(w, h)) << printed;
        // The stroke's pixels: near the dragged segment (the default brush's
        // radius of 50 and its soft edge stay inside the band).
        const int reach = 80;
        const auto nearStroke = [&](int x, int y) {
            return std::abs(y - h / 2) <= reach && x >= w / 4 - reach && x <= 3 * w / 4 + reach;
        };
        int changedOutside = 0, changedOnStroke = 0, onStroke = 0;
        QRect changedArea; // where anything changed, for the failure message
        for (int y = 0; y < h; ++y) {
            const auto* a = reinterpret_cast<const std::uint16_t*>(picture.constScanLine(y));
            const auto* b = reinterpret_cast<const std::uint16_t*>(result.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                const bool changed = a[x * 4 + 3] != b[x * 4 + 3];
                if (changed)
                    changedArea |= QRect(x, y, 1, 1);
                if (!nearStroke(x, y))
                    changedOutside += changed;
                else if (y == h / 2 && x >= w * 3 / 8 && x <= w * 5 / 8) {
                    ++onStroke;
                    changedOnStroke += changed && b[x * 4 + 3] < a[x * 4 + 3];
                }
            }
        }
        const std::string area = QStringLiteral("changed in %1,%2 %3 x %4")
                                     .arg(changedArea.x())
                                     .arg(changedArea.y())
                                     .arg(changedArea.width())
                                     .arg(changedArea.height())
                                     .toStdString();
        EXPECT_EQ(changedOutside, 0) << area;
        EXPECT_EQ(changedOnStroke, onStroke) << "the stroke lowered the alpha under its path; " << area;
    }
}

// The window closed as a window manager closes it: WM_DELETE_WINDOW.
void askToClose(unsigned long window)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = Window(window);
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, Window(window), False, NoEventMask, &e);
    XFlush(display);
    XCloseDisplay(display);
}

unsigned long filterWindow()
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                        QStringLiteral("Velistrom")});
    p.waitForFinished(20000);
    const QList<QByteArray> ids = p.readAllStandardOutput().split('\n');
    return ids.isEmpty() ? 0 : ids.front().trimmed().toULong();
}

std::string printedBy(const char* outName) { return Journey::printed(path(outName)); }

int logged(const QString& line) { return Journey::logged(sandbox.root, line); }

// Keys, then closing the window: the question, answered as the person
// chooses (by the test hook), decides whether the cleared image goes back.
TEST(Journey, ClosingAsksWhetherToApply)
{
    QImage picture(60, 40, QImage::Format_RGBA8888);
    picture.fill(qRgba(120, 80, 40, 255));
    const std::string input = path("/files/close.png");
    QDir().mkpath(sandbox.root + QStringLiteral("/files"));
    ASSERT_TRUE(picture.save(QString::fromStdString(input)));
    struct Case {
        const char* answer;
        const char* result;
    };
    for (const Case& c : {Case{"Do&n't Apply", "result: 1"}, Case{"&Apply", "result: 0"}}) {
        SCOPED_TRACE(c.answer);
        const int before = logged(QStringLiteral("runFinishEvent(): algorithmOk = 1"));
        const pid_t host = startHost(input, path("/files/close-out.png"), "/files/host-close.out",
                                     {{"ILVEX_TEST_MODAL", c.answer}});
        ASSERT_GE(host, 0);
        ASSERT_TRUE(waitFor([before] { return logged(QStringLiteral("runFinishEvent(): algorithmOk = 1")) > before; },
                            60000));
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        ASSERT_EQ(xdotool({"search", "--sync", "--onlyvisible", "--name", "Velistrom", "windowfocus", "--sync"}), 0);
        xdotool({"key", "--delay", "300", "ctrl+a", "Delete"});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        askToClose(filterWindow());
        ASSERT_TRUE(TestSupport::waitExit(host, 60000).has_value()) << "the host did not end";
        EXPECT_NE(printedBy("/files/host-close.out").find(c.result), std::string::npos)
            << printedBy("/files/host-close.out");
    }
    EXPECT_GE(logged(QStringLiteral("Do you want to apply the changes?")), 2);
}

// Two runs in one filter process: each window prepares its image, its keys
// work (Ctrl+S applies), and each run marks its stages in the program log.
TEST(Journey, TwoRunsInOneProcess)
{
    QImage picture(50, 40, QImage::Format_RGBA8888);
    picture.fill(qRgba(10, 200, 30, 255));
    const std::string input = path("/files/repeat.png");
    QDir().mkpath(sandbox.root + QStringLiteral("/files"));
    ASSERT_TRUE(picture.save(QString::fromStdString(input)));
    const int ok0 = logged(QStringLiteral("runFinishEvent(): algorithmOk = 1"));
    const int marks0 = logged(QStringLiteral("UI8.2"));
    const pid_t host =
        startHost({"--repeat", "2", "--mode", "rgba8", input, path("/files/repeat-out.png")}, "/files/host-repeat.out");
    ASSERT_GE(host, 0);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(waitFor(
            [ok0, run] { return logged(QStringLiteral("runFinishEvent(): algorithmOk = 1")) >= ok0 + run; }, 60000));
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        ASSERT_EQ(xdotool({"search", "--sync", "--onlyvisible", "--name", "Velistrom", "windowfocus", "--sync"}), 0);
        xdotool({"key", "ctrl+s"});
        ASSERT_TRUE(waitFor([marks0, run] { return logged(QStringLiteral("UI8.2")) >= marks0 + run; }, 30000));
    }
    ASSERT_TRUE(TestSupport::waitExit(host, 60000).has_value()) << "the host did not end";
    const std::string printed = printedBy("/files/host-repeat.out");
    std::size_t applied = 0;
    for (std::size_t at = printed.find("result: 0"); at != std::string::npos; at = printed.find("result: 0", at + 1))
        ++applied;
    EXPECT_EQ(applied, 2u) << printed;
    for (const char* mark : {"UI8.0", "UI8.1", "UI8.2"})
        EXPECT_GE(logged(QString::fromLatin1(mark)), 2) << mark;
}

// An image without alpha: the message (a person's run: no automation, the
// test hook presses OK), then the log line, no run stage of the window shown;
// the run fails with the refusal's text, and the filter and the host end with
// exit code 0.
TEST(Journey, AnImageWithoutAlphaIsRefused)
{
    QImage picture(30, 20, QImage::Format_RGB888);
    picture.fill(Qt::darkGreen);
    const std::string input = path("/files/refuse.png");
    QDir().mkpath(sandbox.root + QStringLiteral("/files"));
    ASSERT_TRUE(picture.save(QString::fromStdString(input)));
    const int refused0 = logged(QStringLiteral("hasAlphaChannel() == false"));
    const int shown0 = logged(QStringLiteral("UI8.0"));
    const pid_t host = startHost({"--mode", "rgb8", input, path("/files/refuse-out.png")}, "/files/host-refuse.out",
                                 {{"ILVEX_TEST_MODAL", "accept"}});
    ASSERT_GE(host, 0);
    const auto status = TestSupport::waitExit(host, 60000);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(TestSupport::describeStatus(status), TestSupport::exitText(0));
    const std::string printed = printedBy("/files/host-refuse.out");
    EXPECT_NE(printed.find("result: 2\nerror: 33 bytes\nSource image has no alpha channel\n"), std::string::npos)
        << printed;
    EXPECT_NE(printed.find("filter ended: exit code 0"), std::string::npos) << printed;
    EXPECT_EQ(logged(QStringLiteral("hasAlphaChannel() == false")), refused0 + 1);
    EXPECT_EQ(logged(QStringLiteral("UI8.0")), shown0);
}

} // namespace
