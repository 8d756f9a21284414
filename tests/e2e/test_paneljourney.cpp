// The journey through the window's side panels, on a private X server, as a
// person makes it with pointer and keys (the geometry file tells where the
// buttons are; the file dialogs are answered by the test hook):
// - the chroma-key panel opens with the key colour the settings hold, OK
//   takes its mask, the project is saved and opened again, Ctrl+S hands the
//   image back: the host's alpha is the chroma-key tool's mask, exactly, in
//   both runs of one filter process;
// - the refine-edge panel gets one plus stroke dragged over the mask's edge,
//   OK, Ctrl+S: the edge changes under the stroke and nowhere else.
// Each run leaves its marks in the program log, and the settings file keeps
// what the panels and the project commands wrote.

#include "JourneySupport.h"

#include "support/ProcessWait.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Journey::Geometry;
using Journey::logged;
using Journey::waitFor;
using Journey::xdotool;

TestSupport::TestSandbox sandbox({
    .prefix = "ilvex-paneljourney",
    .logRules = "qt*=false;default=debug;lib.filter=debug",
    .platform = "xcb",
    .untranslated = true,
});

const QString root = QString::fromLocal8Bit(sandbox.root);
std::string path(const char* sub) { return sandbox.root.toStdString() + sub; }
QString qpath(const char* sub) { return root + QLatin1String(sub); }

// The filter's settings file below the sandbox's XDG_CONFIG_HOME, and the
// group of the filter's own keys in it.
const QString kSettingsFile = qpath("/config/ILVEX/Lumenweaver.conf");
const QString kGroup = QStringLiteral("Filters/ZBQ/Velistrom/");

int count(const char* line) { return logged(root, QString::fromLatin1(line)); }

// The host of one journey; the geometry file, numbered by the filter
// process from 1, starts anew.
pid_t startHost(const std::vector<std::string>& args, const char* outName)
{
    QFile::remove(qpath("/files/geometry.json"));
    return Journey::startHost(ZBQ_HOST, E2E_FILTER, path("/files/zbq.log"), args, path(outName),
                              {{"ILVEX_TEST_GEOMETRY", path("/files/geometry.json")}, {"ILVEX_TEST_MODAL", "accept"}});
}

const QSize kWindowSize(1500, 1260);

// Until the window of the next run has prepared its image and written its
// geometry (a write after the one numbered `after`) with no panel hosted;
// focuses the window for the keys.
Geometry readyWindow(int preparedBefore, int run, int after)
{
    EXPECT_TRUE(waitFor([&] { return count("runFinishEvent(): algorithmOk = 1") >= preparedBefore + run; }, 40000))
        << Journey::programLog(root).right(3000).toStdString();
    const Geometry g = Journey::waitGeometry(
        qpath("/files/geometry.json"), after,
        [](const Geometry& g) { return g.hosted.isEmpty() && g.has("btnChroma") && g.has("btnRefine"); }, 20000);
    EXPECT_GT(g.serial, 0) << "no geometry of the window";
    EXPECT_EQ(xdotool({"search", "--sync", "--onlyvisible", "--name", "Velistrom", "windowfocus", "--sync"}), 0);
    // Large enough for the taller panel's buttons, as a person would make it.
    if (g.serial == 0 || g.rect("PluginUIClass").size() == kWindowSize)
        return g;
    EXPECT_EQ(xdotool({"search", "--sync", "--onlyvisible", "--name", "Velistrom", "windowsize", "--sync",
                       QString::number(kWindowSize.width()), QString::number(kWindowSize.height())}),
              0);
    const Geometry resized = Journey::waitGeometry(
        qpath("/files/geometry.json"), g.serial,
        [](const Geometry& g) { return g.rect("PluginUIClass").size() == kWindowSize && g.hosted.isEmpty(); }, 20000);
    EXPECT_GT(resized.serial, 0) << "the window did not take its new size";
    return resized;
}

// Clicks the panel's button and waits until the panel is hosted.
Geometry openPanel(const Geometry& window, const char* button, const char* panel)
{
    EXPECT_EQ(Journey::clickOn(window, button), 0);
    const Geometry g = Journey::waitGeometry(
        qpath("/files/geometry.json"), window.serial,
        [panel](const Geometry& g) { return g.hosted == QLatin1String(panel) && g.has("btnBox.Ok"); }, 20000);
    EXPECT_GT(g.serial, 0) << panel << " did not open";
    return g;
}

// OK on the hosted panel; until the window has let it go.
Geometry acceptPanel(const Geometry& hosted)
{
    EXPECT_EQ(Journey::clickOn(hosted, "btnBox.Ok"), 0);
    const Geometry g = Journey::waitGeometry(
        qpath("/files/geometry.json"), hosted.serial, [](const Geometry& g) { return g.hosted.isEmpty(); }, 30000);
    EXPECT_GT(g.serial, 0) << "the panel did not close";
    return g;
}

// With ILVEX_PANEL_SHOTS=<folder> set, the screen is saved there as <name>
// (for a person to look at the hosted panels); otherwise nothing.
void shot(const char* name)
{
    const QString folder = qEnvironmentVariable("ILVEX_PANEL_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    // What the panel computed reaches the screen a moment later.
    TestSupport::sleepMs(1500);
    const QString file = folder + QLatin1Char('/') + QLatin1String(name);
    EXPECT_EQ(QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file}), 0);
    std::printf("[paneljourney] screenshot %s\n", qPrintable(file));
}

// A green screen with a subject whose rim blends into the green over a few
// pixels, so that the key's transition gives partial alpha as well.
constexpr int kW = 120, kH = 90;
constexpr QRgb kKey = 0xFF14B43Cu; // rgb(20, 180, 60)

QImage greenScreen()
{
    QImage image(kW, kH, QImage::Format_RGBA8888);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const double r = std::hypot(x + 0.5 - 62, y + 0.5 - 44);
            const double t = std::clamp((30.0 - r) / 6.0, 0.0, 1.0); // 1 inside, 0 outside
            const int sr = 200 - x / 3, sg = 90 + y / 4, sb = 40;
            image.setPixel(x, y, qRgba(int(std::lround(qRed(kKey) * (1 - t) + sr * t)),
                                       int(std::lround(qGreen(kKey) * (1 - t) + sg * t)),
                                       int(std::lround(qBlue(kKey) * (1 - t) + sb * t)), 255));
        }
    return image;
}

TEST(PanelJourney, ChromaKeyThroughAProjectAndBackInEachOfTwoRuns)
{
    QDir().mkpath(qpath("/files"));
    const QImage picture = greenScreen();
    const std::string input = path("/files/chroma.png"), output = path("/files/chroma-out.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(input)));

    // The chroma-key tool's mask of the same key: the reference.
    const QString reference = qpath("/files/chroma-ref.png");
    ASSERT_EQ(QProcess::execute(QStringLiteral(CHROMA_KEY_TOOL),
                                {QString::fromStdString(input), reference, QStringLiteral("--key"),
                                 QStringLiteral("%1,%2,%3").arg(qRed(kKey)).arg(qGreen(kKey)).arg(qBlue(kKey))}),
              0);
    const QImage refMask = QImage(reference).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_EQ(refMask.size(), QSize(kW, kH));
    int partial = 0, removed = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const int v = refMask.constScanLine(y)[x];
            partial += v > 0 && v < 255;
            removed += v == 0;
        }
    ASSERT_GT(partial, 20) << "the picture gives the key no transition";
    ASSERT_GT(removed, kW * kH / 3);

    // The key colour waits in the settings; the project goes where the
    // save and open dialogs start.
    const QString project = qpath("/files/chroma.ilvex");
    {
        QSettings settings(kSettingsFile, QSettings::IniFormat);
        settings.setValue(kGroup + QStringLiteral("ChromaKey/ChromaKey0"), unsigned(kKey));
        settings.setValue(kGroup + QStringLiteral("currentSavePath"), qpath("/files/earlier.ilvex"));
        settings.setValue(kGroup + QStringLiteral("currentLoadPath"), qpath("/files/earlier.ilvex"));
    }

    const int prepared = count("runFinishEvent(): algorithmOk = 1"), ended = count("UI8.2");
    const pid_t host = startHost({"--repeat", "2", "--mode", "rgba8", input, output}, "/files/host-chroma.out");
    ASSERT_GE(host, 0);
    int serial = 0;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run);
        const Geometry window = readyWindow(prepared, run, serial);
        ASSERT_GT(window.serial, 0);
        const Geometry hosted = openPanel(window, "btnChroma", "ChromaKeyUIClass");
        ASSERT_GT(hosted.serial, 0);
        EXPECT_TRUE(hosted.has("vChromaKey_1"));
        if (run == 1)
            shot("chroma-key-hosted.png");
        const Geometry back = acceptPanel(hosted);
        ASSERT_GT(back.serial, 0);

        // The project, saved and opened again.
        ASSERT_EQ(Journey::clickOn(back, "btnIlvexSave"), 0);
        ASSERT_TRUE(waitFor([run] { return count("save thread completed.") >= run; }, 20000))
            << Journey::programLog(root).right(3000).toStdString();
        ASSERT_TRUE(QFileInfo::exists(project));
        ASSERT_EQ(Journey::clickOn(back, "btnIlvexLoad"), 0);
        ASSERT_TRUE(waitFor([run] { return count("load thread completed.") >= run; }, 20000))
            << Journey::programLog(root).right(3000).toStdString();
        EXPECT_EQ(count("PUI.load.8"), run);

        ASSERT_EQ(xdotool({"key", "ctrl+s"}), 0);
        ASSERT_TRUE(waitFor([ended, run] { return count("UI8.2") >= ended + run; }, 20000));
        serial = Journey::readGeometry(qpath("/files/geometry.json")).serial;
    }
    const auto status = TestSupport::waitExit(host, 30000);
    ASSERT_TRUE(status.has_value()) << "the host did not end";
    const std::string printed = Journey::printed(path("/files/host-chroma.out"));
    EXPECT_EQ(TestSupport::describeStatus(status), TestSupport::exitText(0)) << printed;

    // Each run handed back the key's mask as the alpha and the colours as
    // they were. The second run starts from the first one's image, whose
    // transparency stays: its alpha is multiplied by the key's mask
    // (rounded to the nearest 8-bit value).
    std::vector<int> hostAlpha(std::size_t(kW) * kH, 255);
    for (const char* each : {"/files/chroma-out-1.png", "/files/chroma-out-2.png"}) {
        SCOPED_TRACE(each);
        const QImage result = QImage(qpath(each)).convertToFormat(QImage::Format_RGBA8888);
        ASSERT_EQ(result.size(), QSize(kW, kH)) << printed;
        int wrongAlpha = 0, wrongColour = 0, worst = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const QRgb got = result.pixel(x, y), was = picture.pixel(x, y);
                int& host = hostAlpha[std::size_t(y) * kW + x];
                const int want = int(std::lround(host * refMask.constScanLine(y)[x] / 255.0));
                const int d = std::abs(qAlpha(got) - want);
                wrongAlpha += d != 0;
                worst = std::max(worst, d);
                wrongColour += (got & 0xFFFFFFu) != (was & 0xFFFFFFu);
                host = qAlpha(got);
            }
        EXPECT_EQ(wrongAlpha, 0) << "largest difference " << worst;
        EXPECT_EQ(wrongColour, 0);
    }

    // The marks of both runs, and no message box but the file dialogs'
    // (the second save replaces the first run's project).
    for (const char* mark : {"PUI.load.8", "load thread completed.", "save thread completed."})
        EXPECT_EQ(count(mark), 2) << mark;
    EXPECT_EQ(count("load thread failed."), 0);
    EXPECT_EQ(count("save thread failed."), 0);
    const QString log = Journey::programLog(root);
    EXPECT_FALSE(log.contains(QStringLiteral("Unknown preset file format")));
    EXPECT_FALSE(log.contains(QStringLiteral("another size")));

    // What the window and the panel left in the settings after closing.
    QSettings settings(kSettingsFile, QSettings::IniFormat);
    EXPECT_EQ(settings.value(kGroup + QStringLiteral("currentSavePath")).toString(), project);
    EXPECT_EQ(settings.value(kGroup + QStringLiteral("currentLoadPath")).toString(), project);
    EXPECT_EQ(settings.value(kGroup + QStringLiteral("ChromaKey/ChromaKey0")).toUInt(), unsigned(kKey));
    EXPECT_EQ(settings.value(kGroup + QStringLiteral("ChromaKey/Threshold")).toInt(), 2);
    EXPECT_EQ(settings.value(kGroup + QStringLiteral("ChromaKey/Transition")).toInt(), 20);
}

// A dark disc on a light ground whose rim fades over a few pixels; the
// host's alpha cuts the disc smaller than its colours show it.
constexpr double kCx = 60, kCy = 45, kColourRadius = 30, kMaskRadius = 22;

QImage discWithTightAlpha()
{
    QImage image(kW, kH, QImage::Format_RGBA8888);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const double r = std::hypot(x + 0.5 - kCx, y + 0.5 - kCy);
            const double t = std::clamp((kColourRadius - r) / 3.0 + 0.5, 0.0, 1.0);
            const int v = int(std::lround(230 * (1 - t) + 30 * t));
            image.setPixel(x, y, qRgba(v, v, std::min(255, v + 10), r < kMaskRadius ? 255 : 0));
        }
    return image;
}

TEST(PanelJourney, RefineEdgeWithOnePlusStrokeOverTheEdge)
{
    QDir().mkpath(qpath("/files"));
    const QImage picture = discWithTightAlpha();
    const std::string input = path("/files/refine.png"), output = path("/files/refine-out.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(input)));
    {
        // Only the stroke makes a band: no band along the whole edge.
        QSettings settings(kSettingsFile, QSettings::IniFormat);
        settings.setValue(kGroup + QStringLiteral("RefineEdge/EdgeRadius"), 0);
        settings.remove(kGroup + QStringLiteral("Topbar"));
    }

    const int prepared = count("runFinishEvent(): algorithmOk = 1"), ended = count("UI8.2");
    const pid_t host = startHost({"--mode", "rgba8", input, output}, "/files/host-refine.out");
    ASSERT_GE(host, 0);
    const Geometry window = readyWindow(prepared, 1, 0);
    ASSERT_GT(window.serial, 0);
    const int taken = count("RefineEdgeUI::runFinished() : result taken");
    const Geometry hosted = openPanel(window, "btnRefine", "RefineEdgeUIClass");
    ASSERT_GT(hosted.serial, 0);
    // The first cycle, without strokes, leaves the mask as it is.
    ASSERT_TRUE(waitFor([taken] { return count("RefineEdgeUI::runFinished() : result taken") > taken; }, 20000));

    // The brush-size keys reach the panel's pen: 16 steps of 5 down from
    // its 100 (the settings file says so after closing).
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(xdotool({"key", "--delay", "30", "bracketleft"}), 0);
    ASSERT_EQ(xdotool({"key", "--delay", "30", "bracketright", "bracketleft"}), 0);
    const double penRadius = 10;

    // One plus stroke (the pen the panel starts with) dragged from inside
    // the mask out over both edges, to the right of the centre.
    const double y = kCy;
    const double x0 = kCx + 12, x1 = kCx + 44;
    const QPoint from = hosted.map.screen(x0, y), to = hosted.map.screen(x1, y);
    ASSERT_GT(hosted.map.sx, 0.5);
    ASSERT_EQ(xdotool({"mousemove", "--sync", QString::number(from.x()), QString::number(from.y()), "sleep", "0.1",
                       "mousedown", "1"}),
              0);
    for (int i = 1; i <= 12; ++i) {
        const int x = from.x() + (to.x() - from.x()) * i / 12;
        xdotool({"mousemove", "--sync", QString::number(x), QString::number(from.y()), "sleep", "0.03"});
    }
    ASSERT_EQ(xdotool({"mouseup", "1"}), 0);
    const int afterFirst = count("RefineEdgeUI::runFinished() : result taken");
    ASSERT_TRUE(waitFor([afterFirst] { return count("RefineEdgeUI::runFinished() : result taken") > afterFirst; },
                        20000))
        << "the stroke started no cycle";
    shot("refine-edge-hosted.png");

    const Geometry back = acceptPanel(hosted);
    ASSERT_GT(back.serial, 0);
    ASSERT_EQ(xdotool({"key", "ctrl+s"}), 0);
    ASSERT_TRUE(waitFor([ended] { return count("UI8.2") > ended; }, 20000));
    const auto status = TestSupport::waitExit(host, 30000);
    ASSERT_TRUE(status.has_value()) << "the host did not end";
    const std::string printed = Journey::printed(path("/files/host-refine.out"));
    EXPECT_EQ(TestSupport::describeStatus(status), TestSupport::exitText(0)) << printed;
    EXPECT_NE(printed.find("result: 0"), std::string::npos) << printed;

    const QImage result = QImage(QString::fromStdString(output)).convertToFormat(QImage::Format_RGBA8888);
    ASSERT_EQ(result.size(), QSize(kW, kH)) << printed;
    // What the stroke covered: within the pen's radius (and the pointer's
    // rounding) of the dragged segment. Only there may the alpha change,
    // and there the edge is worked out again: most of it changes, and the
    // disc's colours that lay outside the host's alpha gain some.
    int changed = 0, outside = 0, grown = 0;
    for (int py = 0; py < kH; ++py)
        for (int px = 0; px < kW; ++px) {
            const int was = qAlpha(picture.pixel(px, py)), got = qAlpha(result.pixel(px, py));
            if (was == got)
                continue;
            ++changed;
            const double cx = std::clamp(px + 0.5, x0, x1);
            outside += std::hypot(px + 0.5 - cx, py + 0.5 - y) > penRadius + 2;
            const double r = std::hypot(px + 0.5 - kCx, py + 0.5 - kCy);
            grown += got > was && r > kMaskRadius && r < kColourRadius - 2;
        }
    const double covered = 2 * penRadius * (x1 - x0) + M_PI * penRadius * penRadius;
    EXPECT_EQ(outside, 0);
    EXPECT_GT(changed, covered / 2);
    EXPECT_GT(grown, 20);

    QSettings settings(kSettingsFile, QSettings::IniFormat);
    EXPECT_TRUE(settings.contains(kGroup + QStringLiteral("Topbar/isExpanded")));
    EXPECT_EQ(settings.value(kGroup + QStringLiteral("RefineEdge/EdgeRadius")).toInt(), 0);
    EXPECT_EQ(settings.value(kGroup + QStringLiteral("RefineTools/BluePen.size")).toInt(), 20);
}

} // namespace
