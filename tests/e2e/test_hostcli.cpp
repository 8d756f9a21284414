// The host program itself (zbq_host): images in and out as PNG, the modes
// built through the colour engine, the printed reply, its exit codes, and a
// host that dies in the middle of a run.

#include "E2ESupport.h"

#include "cmm/math/ColorMath.h"
#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/profile/Profile.h"
#include "cmm/tables/ToneCurve.h"
#include "document/fileformat/framework/FileFormatManager.h"
#include "document/model/DocumentList.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSettings>

#include <png.h>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

using namespace E2E;

namespace {

const std::string Host = ZBQ_HOST;
const std::string Filter = E2E_FILTER;

struct Result
{
    std::optional<int> status;
    std::string out; // standard output
    std::string err;
    pid_t pid = 0; // the host's
};

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs zbq_host with the filter of the tests and the link log of the sandbox;
// `during`, when given, runs while the host does, with the path its standard
// output goes to.
Result runHost(std::vector<std::string> args, int timeoutMs = 30000,
               const std::function<void(const std::string&)>& during = {})
{
    static int counter = 0;
    const std::string outPath = sandbox().path("/files/host-" + std::to_string(++counter) + ".out");
    const std::string errPath = outPath + ".err";
    args.insert(args.begin(), {Host, "--filter", Filter, "--link-log", sandbox().path("/zbq.log")});
    const pid_t pid = fork();
    if (pid == 0) {
        const int o = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(o, 1);
        dup2(e, 2);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Result r;
    r.pid = pid;
    if (during)
        during(outPath);
    r.status = waitExit(pid, timeoutMs);
    if (!r.status) {
        kill(pid, SIGKILL);
        waitExit(pid, 5000);
    }
    r.out = readAll(outPath);
    r.err = readAll(errPath);
    return r;
}

std::string file(const std::string& name)
{
    return sandbox().path("/files/" + name);
}

bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A 16-bit RGBA image with smooth colours and varying alpha.
QImage testImage16(int w, int h)
{
    QImage img(w, h, QImage::Format_RGBA64);
    for (int y = 0; y < h; ++y) {
        auto* px = reinterpret_cast<uint16_t*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            px[x * 4 + 0] = uint16_t(x * 65535 / (w - 1));
            px[x * 4 + 1] = uint16_t(y * 65535 / (h - 1));
            px[x * 4 + 2] = uint16_t((x * 37 + y * 91) * 13 % 65536);
            px[x * 4 + 3] = uint16_t(65535 - x * 300);
        }
    }
    return img;
}

QImage testImage8(int w, int h, QImage::Format format = QImage::Format_RGB888)
{
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        uchar* px = img.scanLine(y);
        for (int x = 0; x < w; ++x) {
            px[x * 3 + 0] = uchar(40 + x * 170 / w);
            px[x * 3 + 1] = uchar(60 + y * 150 / h);
            px[x * 3 + 2] = uchar(120 + ((x + y) % 50));
        }
    }
    return img.convertToFormat(format);
}

TEST(HostProgram, PngRoundTripWithTheMaskAsAlpha)
{
    const QImage in = testImage16(70, 50);
    ASSERT_TRUE(in.save(QString::fromStdString(file("in16.png"))));
    QImage sel(70, 50, QImage::Format_Grayscale8);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 70; ++x)
            sel.scanLine(y)[x] = uchar(x < 20 ? 0 : (x * 3 + y) % 256);
    ASSERT_TRUE(sel.save(QString::fromStdString(file("sel.png"))));

    const Result r = runHost({"--auto", "apply", "--selection", file("sel.png"), "--params", "keep { me 1 }",
                              file("in16.png"), file("out16.png")});
    ASSERT_EQ(describeStatus(r.status), exitText(0)) << r.out << r.err;
    EXPECT_TRUE(has(r.out, "document: 70 x 50 rgba16, selection: yes")) << r.out;
    EXPECT_TRUE(has(r.out, "result: 0")) << r.out;
    EXPECT_TRUE(has(r.out, "me 1")) << r.out;
    EXPECT_TRUE(has(r.out, "filter ended: exit code 0")) << r.out;

    QImage out(QString::fromStdString(file("out16.png")));
    ASSERT_FALSE(out.isNull());
    ASSERT_EQ(out.format(), QImage::Format_RGBA64);
    ASSERT_EQ(out.size(), in.size());
    int wrong = 0;
    for (int y = 0; y < 50; ++y) {
        const auto* a = reinterpret_cast<const uint16_t*>(in.constScanLine(y));
        const auto* b = reinterpret_cast<const uint16_t*>(out.constScanLine(y));
        for (int x = 0; x < 70; ++x) {
            for (int c = 0; c < 3; ++c)
                wrong += a[x * 4 + c] != b[x * 4 + c];
            // No edit: the host's own 16-bit alpha times the inverted
            // selection, at 16 bits (one step for the multiply's rounding).
            const double s = sel.constScanLine(y)[x] / 255.0;
            wrong += std::abs(double(b[x * 4 + 3]) - a[x * 4 + 3] * (1.0 - s)) > 1.0;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// An Apply without edits returns a 16-bit PNG's alpha bit for bit, in a
// 16-bit document and in a float one, though the mask holds 8 bits.
TEST(HostProgram, ApplyWithoutEditsKeepsTheSixteenBitAlpha)
{
    const QImage in = testImage16(70, 50);
    ASSERT_TRUE(in.save(QString::fromStdString(file("deep16.png"))));
    for (const char* mode : {"rgba16", "rgbaf"}) {
        SCOPED_TRACE(mode);
        const std::string out = file(std::string("deep-") + mode + ".png");
        const Result r = runHost({"--auto", "apply", "--mode", mode, file("deep16.png"), out});
        ASSERT_EQ(describeStatus(r.status), exitText(0)) << r.out << r.err;
        const QImage got = QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_RGBA64);
        ASSERT_EQ(got.size(), in.size());
        int differing = 0;
        for (int y = 0; y < 50; ++y) {
            const auto* a = reinterpret_cast<const uint16_t*>(in.constScanLine(y));
            const auto* b = reinterpret_cast<const uint16_t*>(got.constScanLine(y));
            for (int x = 0; x < 70; ++x)
                differing += a[x * 4 + 3] != b[x * 4 + 3];
        }
        EXPECT_EQ(differing, 0);
    }
}

// One damaged value in the settings file (a colour list whose count says
// 0x7fffffff) is dropped and its default used: the run ends as every run,
// and the file written back keeps every other key, also the groups of a
// later version. Under the built-in log rules the user learns it in one
// line naming the file and the key, on standard error and in the log; no
// trace comes with it.
TEST(HostProgram, ADamagedSettingsValueIsDroppedAndTheWindowOpens)
{
    const QString folder = sandbox().folder.path("/config/ILVEX");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString conf = folder + QStringLiteral("/Lumenweaver.conf");
    {
        QFile f(conf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[Filters]\n"
                "ZBQ\\Velistrom\\Step3\\Drop\\%28value%29=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n"
                "ZBQ\\Velistrom\\BackgroundColor=#102030\n"
                "\n[LaterVersion]\nfeature\\level=3\n");
    }
    ASSERT_TRUE(testImage8(40, 30).save(QString::fromStdString(file("damaged-settings.png"))));
    const QByteArray savedRules = qgetenv("ILVEX_LOG_RULES");
    unsetenv("ILVEX_LOG_RULES");
    const Result r = runHost({"--auto", "apply", "--mode", "rgba8", file("damaged-settings.png"),
                              file("damaged-settings-out.png")});
    setenv("ILVEX_LOG_RULES", savedRules.constData(), 1);
    EXPECT_EQ(describeStatus(r.status), exitText(0)) << r.out << r.err;
    const std::string said = "[notice] " + conf.toStdString()
        + ": the value of Filters/ZBQ\\Velistrom\\Step3\\Drop\\%28value%29 cannot be read; it is dropped and its "
          "default used\n";
    size_t count = 0;
    for (size_t at = r.err.find("[notice] "); at != std::string::npos; at = r.err.find("[notice] ", at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << r.err;
    EXPECT_TRUE(has(r.err, "[wrn] " + said)) << r.err;
    EXPECT_FALSE(has(r.err, "[dbg]")) << r.err;
    // The program log at its place: the user's log folder, ~/.local/log/ILVEX
    // under the sandbox's application root.
    EXPECT_TRUE(has(readAll(sandbox().path("/home/.local/log/ILVEX/ILVEX.log")), said)) << r.err;
    EXPECT_TRUE(has(r.out, "result: 0")) << r.out << r.err;
    EXPECT_TRUE(has(r.out, "filter ended: exit code 0")) << r.out;

    // The window wrote its own (empty) drop list in place of the damaged one.
    QFile written(conf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_FALSE(written.readAll().contains("\\x7f\\xff\\xff\\xff"));
    QSettings settings(conf, QSettings::IniFormat);
    EXPECT_TRUE(settings.value(QStringLiteral("Filters/ZBQ/Velistrom/Step3/Drop/(value)")).toList().isEmpty());
    EXPECT_EQ(settings.value(QStringLiteral("Filters/ZBQ/Velistrom/BackgroundColor")).toString(), "#102030");
    EXPECT_EQ(settings.value(QStringLiteral("LaterVersion/feature/level")).toInt(), 3);
    QFile::remove(conf);
}

// A FIFO as the organisation's settings file, the user's or one that a
// second user put into a system folder ($XDG_CONFIG_DIRS), never holds the
// filter in Qt's settings read: the run ends as every run, one line names the
// file, the user's node goes aside and the system's stays.
TEST(HostProgram, AFifoAsTheOrganisationFileDoesNotHoldTheFilter)
{
    const QString system = sandbox().folder.path("/system-config");
    ASSERT_TRUE(QDir().mkpath(system));
    ASSERT_TRUE(QDir().mkpath(sandbox().folder.path("/config")));
    const struct {
        const char* name;
        QString fifo;
        QString keptAs;
    } cases[] = {
        {"the user's", sandbox().folder.path("/config/ILVEX.conf"), sandbox().folder.path("/config/ILVEX.conf.not-a-file")},
        {"the system's", system + "/ILVEX.conf", system + "/ILVEX.conf"},
    };
    ASSERT_TRUE(testImage8(40, 30).save(QString::fromStdString(file("fifo-settings.png"))));
    const QByteArray savedDirs = qgetenv("XDG_CONFIG_DIRS");
    const QByteArray savedRules = qgetenv("ILVEX_LOG_RULES");
    setenv("XDG_CONFIG_DIRS", system.toLocal8Bit().constData(), 1);
    unsetenv("ILVEX_LOG_RULES");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(c.keptAs);
        ASSERT_EQ(mkfifo(c.fifo.toLocal8Bit().constData(), 0600), 0);
        const Result r = runHost({"--auto", "apply", "--mode", "rgba8", file("fifo-settings.png"),
                                  file("fifo-settings-out.png")},
                                 20000);
        EXPECT_EQ(describeStatus(r.status), exitText(0)) << r.out << r.err;
        EXPECT_TRUE(has(r.out, "result: 0")) << r.out << r.err;
        EXPECT_TRUE(has(r.out, "filter ended: exit code 0")) << r.out;
        const std::string said = "settings file " + c.fifo.toStdString() + " not read: not a regular file";
        EXPECT_TRUE(has(r.err, said)) << r.err;
        size_t count = 0;
        for (size_t at = r.err.find("settings file "); at != std::string::npos;
             at = r.err.find("settings file ", at + 1))
            ++count;
        EXPECT_EQ(count, 1u) << r.err;
        struct stat st;
        ASSERT_EQ(lstat(c.keptAs.toLocal8Bit().constData(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        QFile::remove(c.keptAs);
    }
    if (savedDirs.isNull())
        unsetenv("XDG_CONFIG_DIRS");
    else
        setenv("XDG_CONFIG_DIRS", savedDirs.constData(), 1);
    setenv("ILVEX_LOG_RULES", savedRules.constData(), 1);
}

// An SVG is read as imgconv --svg reads it: a drawing with text (which Qt's
// reader, in a host without a GUI application, crashed on) with its text
// drawn, and one sized in millimetres at 96 pixels to the inch.
TEST(HostProgram, SvgIsReadAsImgconvReadsIt)
{
    {
        std::ofstream svg(file("text.svg"));
        svg << "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='60'><rect width='100' height='60' "
               "fill='#fff'/><text x='10' y='40' font-family='DejaVu Sans' font-size='20'>Hi</text></svg>";
        std::ofstream mm(file("mm.svg"));
        mm << "<svg xmlns='http://www.w3.org/2000/svg' width='20mm' height='10mm' viewBox='0 0 20 10'>"
              "<rect width='20' height='10' fill='#3060c0'/></svg>";
    }
    const Result text = runHost({"--auto", "apply", file("text.svg"), file("text-out.png")});
    ASSERT_EQ(describeStatus(text.status), exitText(0)) << text.out << text.err;
    EXPECT_TRUE(has(text.out, "document: 100 x 60 ")) << text.out;
    const QImage drawn(QString::fromStdString(file("text-out.png")));
    ASSERT_EQ(drawn.size(), QSize(100, 60));
    // "Hi" in black on white: dark pixels where the text stands, none far off.
    int inside = 0, outside = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) {
            const bool dark = qGray(drawn.pixel(x, y)) < 128;
            (x >= 8 && x < 50 && y >= 18 && y < 44 ? inside : outside) += dark;
        }
    EXPECT_GT(inside, 40);
    EXPECT_EQ(outside, 0);

    const Result mm = runHost({"--auto", "apply", file("mm.svg"), file("mm-out.png")});
    ASSERT_EQ(describeStatus(mm.status), exitText(0)) << mm.out << mm.err;
    EXPECT_TRUE(has(mm.out, "document: 76 x 38 ")) << mm.out;
    EXPECT_EQ(QImage(QString::fromStdString(file("mm-out.png"))).size(), QSize(76, 38));
}

TEST(HostProgram, ModesThroughTheColourEngine)
{
    const QImage rgb = testImage8(60, 40);
    ASSERT_TRUE(rgb.save(QString::fromStdString(file("in8.png"))));
    const QImage gray = testImage8(60, 40, QImage::Format_Grayscale8);
    ASSERT_TRUE(gray.save(QString::fromStdString(file("gray8.png"))));

    // Differences from the input in 8-bit steps. The colour engine's
    // round trip sRGB -> Lab -> sRGB is not exact (up to 7 steps in saturated
    // greens here); a wrong channel order or scale would be far off.
    struct Case
    {
        const char* mode;
        const char* input;
        double mean, worst; // < 0: not compared
    };
    const Case cases[] = {
        {"laba16", "in8.png", 1.0, 8.0},
        {"labaf", "in8.png", 1.0, 8.0},
        {"grayaf", "gray8.png", 0.0, 0.0}, // a gray PNG is taken as it is
        {"cmyka8", "in8.png", -1.0, -1.0}, // a press profile: colours move into its gamut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::string out = file(std::string("out-") + c.mode + ".png");
        const Result r = runHost({"--auto", "apply", "--mode", c.mode, file(c.input), out});
        ASSERT_EQ(describeStatus(r.status), exitText(0)) << r.out << r.err;
        EXPECT_TRUE(has(r.out, "result: 0")) << r.out;
        QImage img(QString::fromStdString(out));
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.size(), QSize(60, 40));
        if (c.worst < 0)
            continue;
        const QImage want = QImage(QString::fromStdString(file(c.input))).convertToFormat(QImage::Format_RGBA64);
        const QImage got = img.convertToFormat(QImage::Format_RGBA64);
        double worst = 0, sum = 0;
        for (int y = 0; y < 40; ++y) {
            const auto* a = reinterpret_cast<const uint16_t*>(want.constScanLine(y));
            const auto* b = reinterpret_cast<const uint16_t*>(got.constScanLine(y));
            for (int i = 0; i < 60 * 4; ++i) {
                const double d = std::abs(double(a[i]) - double(b[i])) / 257.0;
                worst = std::max(worst, d);
                sum += d;
            }
        }
        EXPECT_LE(sum / (60 * 40 * 4), c.mean);
        EXPECT_LE(worst, c.worst);
    }
}

// Two runs in one filter process: each gets a window of its own, prepares
// its image and applies.
TEST(HostProgram, RepeatedRunsInOneProcess)
{
    ASSERT_TRUE(testImage8(40, 30).save(QString::fromStdString(file("repeat.png"))));
    const Result r = runHost({"--auto", "apply", "--repeat", "2", "--mode", "rgba8", file("repeat.png"),
                              file("repeat-out.png")});
    ASSERT_EQ(describeStatus(r.status), exitText(0)) << r.out << r.err;
    std::size_t applied = 0;
    for (std::size_t at = r.out.find("result: 0"); at != std::string::npos; at = r.out.find("result: 0", at + 1))
        ++applied;
    EXPECT_EQ(applied, 2u) << r.out;
    EXPECT_TRUE(has(r.out, "filter ended: exit code 0")) << r.out;
    // Each applied run's image beside the output, which is the last one.
    const QImage last(QString::fromStdString(file("repeat-out.png")));
    ASSERT_FALSE(last.isNull()) << r.out;
    for (const char* each : {"repeat-out-1.png", "repeat-out-2.png"}) {
        const QImage run(QString::fromStdString(file(each)));
        EXPECT_EQ(run.convertToFormat(QImage::Format_RGBA8888), last.convertToFormat(QImage::Format_RGBA8888))
            << each << "\n" << r.out;
    }
}

TEST(HostProgram, CancelWritesNothing)
{
    ASSERT_TRUE(testImage8(30, 20).save(QString::fromStdString(file("small.png"))));
    const std::string out = file("never.png");
    const Result r = runHost({"--auto", "cancel", "--mode", "rgba8", file("small.png"), out});
    ASSERT_EQ(describeStatus(r.status), exitText(0)) << r.out << r.err;
    EXPECT_TRUE(has(r.out, "result: 1")) << r.out;
    EXPECT_TRUE(has(r.out, "not applied")) << r.out;
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(out)));
}

TEST(HostProgram, ReportsRefusedRequestsAndUsageErrors)
{
    ASSERT_TRUE(testImage8(30, 20).save(QString::fromStdString(file("small.png"))));
    // A refused request is a reply: printed, exit 0.
    Result r = runHost({"--auto", "apply", "--test-width", "1073741824", file("small.png")});
    ASSERT_EQ(describeStatus(r.status), exitText(0)) << r.out << r.err;
    EXPECT_TRUE(has(r.out, "result: 2")) << r.out;
    EXPECT_TRUE(has(r.out, "image size")) << r.out;

    r = runHost({"--filter-name", "Other", file("small.png")});
    EXPECT_EQ(describeStatus(r.status), exitText(4)) << r.out << r.err;
    EXPECT_TRUE(has(r.out, "filter ended: exit code 2")) << r.out;

    EXPECT_EQ(describeStatus(runHost({}).status), exitText(2));
    EXPECT_EQ(describeStatus(runHost({"--mode", "hsv8", file("small.png")}).status), exitText(2));
    EXPECT_EQ(describeStatus(runHost({file("missing.png")}).status), exitText(2));
    EXPECT_EQ(describeStatus(runHost({"--filter", file("no-such-filter"), file("small.png")}).status), exitText(2));
}

// A run the filter refuses under --auto: an image the window cannot mask
// (its box answered at once by the automation, no test hook for boxes) or a
// parameter text the reader cannot parse. Each is a reply, promptly: result 2
// with the reason printed, the filter quits with 0 and so does the host; the
// image is not written. The watchdog ends a run that waits for a press.
TEST(HostProgram, RefusedRunsEndPromptlyWithTheReason)
{
    ASSERT_TRUE(testImage8(30, 20).save(QString::fromStdString(file("refused.png"))));
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--mode", "rgb8"}, "Source image has no alpha channel"},
        {{"--mode", "rgba8", "--alpha-locked"}, "Source image has read-only alpha channel"},
        {{"--params", "keep { radius 3"}, "Malformed parameter text: line 1: unmatched {"},
        {{"--params", "name \"cut in the mid"}, "Malformed parameter text: line 1: unexpected end of line"},
    };
    unsetenv("ILVEX_TEST_MODAL");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        std::vector<std::string> args = {"--auto", "apply"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(file("refused.png"));
        args.push_back(file("refused-out.png"));
        const Result r = runHost(args, 20000);
        ASSERT_TRUE(r.status.has_value()) << "the host waited (killed after 20 s)\n" << r.out << r.err;
        EXPECT_EQ(describeStatus(r.status), exitText(0)) << r.out << r.err;
        EXPECT_TRUE(has(r.out, "result: 2\nerror: " + std::to_string(std::strlen(c.error)) + " bytes\n" + c.error
                               + "\n"))
            << r.out;
        EXPECT_TRUE(has(r.out, "filter ended: exit code 0")) << r.out;
        EXPECT_TRUE(has(r.out, "not applied")) << r.out;
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(file("refused-out.png"))));
    }
}

// Without --mode the document has alpha, as an editor's layer has: opaque
// where the PNG has none, so that the filter takes it. Each kind of PNG and
// the mode it gives; the applied image comes back with the colours as sent.
TEST(HostProgram, TheDefaultModeHasAlpha)
{
    struct Case {
        const char* name;
        QImage image;
        const char* mode;
    };
    QImage palette = testImage8(30, 20).convertToFormat(QImage::Format_Indexed8);
    const Case cases[] = {
        {"rgb8.png", testImage8(30, 20), "rgba8"},
        {"palette.png", palette, "rgba8"},
        {"rgba8.png", testImage8(30, 20, QImage::Format_ARGB32), "rgba8"},
        {"rgb16.png", testImage16(30, 20).convertToFormat(QImage::Format_RGBX64), "rgba16"},
        {"gray8.png", testImage8(30, 20, QImage::Format_Grayscale8), "graya8"},
        {"gray16.png", testImage16(30, 20).convertToFormat(QImage::Format_Grayscale16), "graya16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.image.save(QString::fromStdString(file(c.name))));
        const std::string out = file(std::string("default-") + c.name);
        const Result r = runHost({"--auto", "apply", file(c.name), out}, 60000);
        ASSERT_EQ(describeStatus(r.status), exitText(0)) << r.out << r.err;
        EXPECT_TRUE(has(r.out, std::string("document: 30 x 20 ") + c.mode + ",")) << r.out;
        EXPECT_TRUE(has(r.out, "result: 0")) << r.out;
        const QImage back(QString::fromStdString(out));
        ASSERT_FALSE(back.isNull()) << r.out;
        const QImage want = QImage(QString::fromStdString(file(c.name))).convertToFormat(QImage::Format_RGBX64);
        EXPECT_EQ(back.convertToFormat(QImage::Format_RGBX64), want);
    }
}

// A PNG's samples as libpng reads them, unconverted: its colour type, bit
// depth and every sample (big-endian pairs joined for 16 bits), row by row.
struct RawPng
{
    int colorType = -1;
    int depth = 0;
    int width = 0;
    int height = 0;
    std::vector<uint16_t> samples;
};

RawPng readRawPng(const std::string& path)
{
    RawPng png;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return png;
    png_structp read = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(read);
    if (setjmp(png_jmpbuf(read))) {
        png_destroy_read_struct(&read, &info, nullptr);
        std::fclose(f);
        return RawPng{};
    }
    png_init_io(read, f);
    png_read_png(read, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png.width = int(png_get_image_width(read, info));
    png.height = int(png_get_image_height(read, info));
    png.depth = png_get_bit_depth(read, info);
    png.colorType = png_get_color_type(read, info);
    const int channels = png_get_channels(read, info);
    png_bytepp rows = png_get_rows(read, info);
    for (int y = 0; y < png.height; ++y)
        for (int i = 0; i < png.width * channels; ++i)
            png.samples.push_back(png.depth == 16 ? uint16_t(rows[y][2 * i] << 8 | rows[y][2 * i + 1])
                                                  : rows[y][i]);
    png_destroy_read_struct(&read, &info, nullptr);
    std::fclose(f);
    return png;
}

// Writes a PNG of `channels` samples per pixel (1 grey, 2 grey and alpha, 3
// RGB) with libpng; `transparent` >= 0 adds a tRNS chunk naming that grey
// transparent, a non-empty `icc` an iCCP chunk.
bool writePng(const std::string& path, int w, int h, int depth, int channels, const std::vector<uint16_t>& samples,
              int transparent = -1, const QByteArray& icc = {})
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp write = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(write);
    if (setjmp(png_jmpbuf(write))) {
        png_destroy_write_struct(&write, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(write, f);
    const int type = channels == 1 ? PNG_COLOR_TYPE_GRAY : channels == 2 ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(write, info, png_uint_32(w), png_uint_32(h), depth, type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color_16 key{};
    key.gray = png_uint_16(std::max(transparent, 0));
    if (transparent >= 0)
        png_set_tRNS(write, info, nullptr, 0, &key);
    if (!icc.isEmpty())
        png_set_iCCP(write, info, "test profile", PNG_COMPRESSION_TYPE_BASE,
                     reinterpret_cast<png_const_bytep>(icc.constData()), png_uint_32(icc.size()));
    png_write_info(write, info);
    const int perRow = w * channels;
    std::vector<png_byte> row(std::size_t(perRow) * (depth == 16 ? 2 : 1));
    for (int y = 0; y < h; ++y) {
        for (int i = 0; i < perRow; ++i) {
            const uint16_t v = samples[std::size_t(y) * perRow + i];
            if (depth == 16) {
                row[2 * i] = png_byte(v >> 8);
                row[2 * i + 1] = png_byte(v & 0xff);
            } else {
                row[i] = png_byte(v);
            }
        }
        png_write_row(write, row.data());
    }
    png_write_end(write, info);
    png_destroy_write_struct(&write, &info);
    return std::fclose(f) == 0;
}

// Writes grey samples (one per pixel, or grey and alpha pairs).
bool writeGrayPng(const std::string& path, int w, int h, int depth, bool alpha, const std::vector<uint16_t>& samples,
                  int transparent = -1)
{
    return writePng(path, w, h, depth, alpha ? 2 : 1, samples, transparent);
}

// A grey PNG with alpha, at 8 and 16 bits, or with a transparent grey, stays
// grey: by default its own mode graya8 or graya16, with --mode graya16 too,
// and an Apply without edits writes a grey PNG with alpha whose samples
// (read by libpng) are the input's exactly, scaled to 16 bits for graya16.
// A grey PNG without alpha comes back grey with an opaque alpha.
TEST(HostProgram, GrayWithAlphaStaysGrayExactly)
{
    constexpr int W = 40, H = 30;
    struct Case {
        const char* name;
        int depth;
        bool alpha;
        int transparent; // a tRNS grey, or -1
        const char* mode; // nullptr: the default
        const char* documentMode;
        int outDepth;
    };
    const Case cases[] = {
        {"ga8.png", 8, true, -1, nullptr, "graya8", 8},
        {"ga16.png", 16, true, -1, nullptr, "graya16", 16},
        {"ga8.png", 8, true, -1, "graya16", "graya16", 16},
        {"ga16.png", 16, true, -1, "graya16", "graya16", 16},
        {"ga16.png", 16, true, -1, "graya8", "graya8", 8},
        {"g8.png", 8, false, -1, nullptr, "graya8", 8},
        {"g8trns.png", 8, false, 54, nullptr, "graya8", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + (c.mode ? c.mode : "default"));
        // Grey and alpha (pairs), every level of each at 8 bits, and values
        // that no 8-bit scale reaches at 16.
        std::vector<uint16_t> grey, alpha;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int i = y * W + x;
                grey.push_back(uint16_t(c.depth == 16 ? (i * 1601 + 7) % 65536 : (i * 7) % 256));
                alpha.push_back(uint16_t(c.depth == 16 ? (65535 - i * 53) % 65536 : 255 - (i * 3) % 256));
            }
        std::vector<uint16_t> samples;
        for (std::size_t i = 0; i < grey.size(); ++i) {
            samples.push_back(grey[i]);
            if (c.alpha)
                samples.push_back(alpha[i]);
        }
        ASSERT_TRUE(writeGrayPng(file(c.name), W, H, c.depth, c.alpha, samples, c.transparent));
        std::vector<std::string> args{"--auto", "apply"};
        if (c.mode)
            args.insert(args.end(), {"--mode", c.mode});
        const std::string out = file(std::string("gray-") + (c.mode ? c.mode : "default") + "-" + c.name);
        args.insert(args.end(), {file(c.name), out});
        const Result r = runHost(args, 60000);
        ASSERT_EQ(describeStatus(r.status), exitText(0)) << r.out << r.err;
        EXPECT_TRUE(has(r.out, std::string("document: 40 x 30 ") + c.documentMode + ",")) << r.out;
        EXPECT_TRUE(has(r.out, "result: 0")) << r.out;

        const RawPng back = readRawPng(out);
        ASSERT_EQ(back.colorType, PNG_COLOR_TYPE_GRAY_ALPHA) << r.out;
        ASSERT_EQ(back.depth, c.outDepth);
        ASSERT_EQ(back.width, W);
        ASSERT_EQ(back.height, H);
        ASSERT_EQ(back.samples.size(), std::size_t(W * H * 2));
        const auto scaled = [&](int v, int full) {
            return c.depth == c.outDepth ? v : c.outDepth == 16 ? v * 257 : (v * 255 + full / 2) / full;
        };
        int greyOff = 0, alphaOff = 0;
        for (int i = 0; i < W * H; ++i) {
            const int full = c.depth == 16 ? 65535 : 255;
            const int wantAlpha = c.alpha ? alpha[std::size_t(i)] : full;
            // Qt's reader gives the transparent grey of a tRNS chunk as
            // transparent black: only its alpha is compared.
            if (c.transparent >= 0 && grey[std::size_t(i)] == c.transparent) {
                alphaOff = std::max(alphaOff, int(back.samples[2 * std::size_t(i) + 1]));
                continue;
            }
            greyOff = std::max(greyOff, std::abs(int(back.samples[2 * std::size_t(i)]) -
                                                 scaled(grey[std::size_t(i)], full)));
            alphaOff = std::max(alphaOff, std::abs(int(back.samples[2 * std::size_t(i) + 1]) - scaled(wantAlpha, full)));
        }
        EXPECT_EQ(greyOff, 0);
        EXPECT_EQ(alphaOff, 0);
    }
}

// The picture the window opens is read as imgconv reads it: a photo with
// EXIF orientation 6 stands upright (its left half, red, on top) in the
// document and in the result, a JPEG cut in its scan loads with the one
// notice line naming it, a cut BMP is refused with the reader's reason and
// no filter is started. The fixtures come from Qt's writers, the orientation
// from Pillow.
TEST(HostProgram, ThePictureIsReadAsImgconvReadsIt)
{
    QImage halves(24, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            halves.setPixel(x, y, x < 12 ? qRgb(230, 20, 20) : qRgb(20, 20, 230));
    const std::string plain = file("halves.jpg"), turned = file("turned.jpg");
    ASSERT_TRUE(halves.save(QString::fromStdString(plain), "JPEG", 95));
    const std::string pillow = "/usr/bin/python3 -c 'import sys; from PIL import Image; e = Image.Exif(); "
                               "e[0x0112] = 6; Image.open(sys.argv[1]).save(sys.argv[2], quality=95, "
                               "exif=e.tobytes())' '" + plain + "' '" + turned + "' 2>/dev/null";
    if (std::system(pillow.c_str()) != 0)
        GTEST_SKIP() << "no Pillow to write the EXIF orientation";
    {
        const std::string out = file("turned-out.png");
        const Result r = runHost({"--auto", "apply", turned, out}, 60000);
        ASSERT_EQ(describeStatus(r.status), exitText(0)) << r.out << r.err;
        EXPECT_TRUE(has(r.out, "document: 16 x 24 rgba8,")) << r.out;
        const QImage back(QString::fromStdString(out));
        ASSERT_EQ(back.size(), QSize(16, 24));
        EXPECT_GT(qRed(back.pixel(8, 2)), 180);
        EXPECT_LT(qBlue(back.pixel(8, 2)), 80);
        EXPECT_GT(qBlue(back.pixel(8, 21)), 180);
        EXPECT_LT(qRed(back.pixel(8, 21)), 80);
    }

    QImage big = testImage8(160, 120);
    const auto cut = [](const std::string& path, double fraction) {
        const std::string bytes = readAll(path);
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(),
                                                                      std::streamsize(bytes.size() * fraction));
    };
    const std::string cutJpeg = file("cut.jpg"), cutBmp = file("cut.bmp");
    ASSERT_TRUE(big.save(QString::fromStdString(cutJpeg), "JPEG", 95));
    cut(cutJpeg, 0.3);
    ASSERT_TRUE(big.save(QString::fromStdString(cutBmp), "BMP"));
    cut(cutBmp, 0.6);
    {
        // Under the built-in log rules, which let the notice through.
        const QByteArray savedRules = qgetenv("ILVEX_LOG_RULES");
        unsetenv("ILVEX_LOG_RULES");
        const Result r = runHost({"--auto", "apply", cutJpeg, file("cut-jpg-out.png")}, 60000);
        setenv("ILVEX_LOG_RULES", savedRules.constData(), 1);
        ASSERT_EQ(describeStatus(r.status), exitText(0)) << r.out << r.err;
        EXPECT_TRUE(has(r.out, "document: 160 x 120 rgba8,")) << r.out;
        std::size_t lines = 0;
        for (std::size_t at = r.err.find("loaded partially"); at != std::string::npos;
             at = r.err.find("loaded partially", at + 1))
            ++lines;
        EXPECT_EQ(lines, 1u) << r.err;
        EXPECT_TRUE(has(r.err, cutJpeg + ": loaded partially: ")) << r.err;
    }
    {
        const Result r = runHost({"--auto", "apply", cutBmp, file("cut-bmp-out.png")}, 60000);
        EXPECT_EQ(describeStatus(r.status), exitText(2)) << r.out << r.err;
        EXPECT_TRUE(has(r.err, "zbq_host: cannot read " + cutBmp + ": Read error!")) << r.err;
        EXPECT_FALSE(has(r.out, "filter pid")) << r.out;
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(file("cut-bmp-out.png"))));
    }
}

// An 8-bit PNG of `channels` samples per pixel (1 grey, 2 grey and alpha, 3
// RGB) carrying `icc`.
bool writePngWithProfile(const std::string& path, int w, int h, int channels, const QByteArray& icc)
{
    std::vector<uint16_t> samples;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c)
                samples.push_back(uint16_t(c == 1 && channels == 2 ? 255 - x * 3 : (x * 5 + y * 7 + c * 60) % 256));
    return writePng(path, w, h, 8, channels, samples, -1, icc);
}

// A profile of the colour engine with primaries, white and gamma, and its
// description.
QByteArray rgbProfile(const char* description, CMM::sCIExyY white, CMM::sChromaticity primaries, float gamma)
{
    const CMM::sToneCurve curve(256, 1, &gamma);
    const CMM::sToneCurve curves[3] = {curve, curve, curve};
    CMM::cProfile::ptr_t p = CMM::CreateRGBProfile(&white, &primaries, curves);
    if (!p)
        return {};
    p->SetTag(CMM::SigOf("desc"), QString::fromLatin1(description));
    return p->ToByteArray();
}

QByteArray grayProfile(const char* description, float gamma)
{
    const CMM::sCIExyY d65{0.3127f, 0.3290f, 1.0f};
    const CMM::sToneCurve curve(256, 1, &gamma);
    CMM::cProfile::ptr_t p = CMM::CreateGrayProfile(&d65, &curve);
    if (!p)
        return {};
    p->SetTag(CMM::SigOf("desc"), QString::fromLatin1(description));
    return p->ToByteArray();
}

// What lcms2 (Pillow's ImageCms) reads of the profile embedded in a picture,
// or of a profile file: its description and the Lab values it gives eight
// test colours (grey levels for a grey profile), rounded; "none" without a
// profile, "unreadable" for one lcms2 refuses.
std::string lcmsReading(const std::string& path)
{
    const std::string script = file("lcms-reading.py");
    std::ofstream(script) << R"(import io, sys
from PIL import Image, ImageCms
path = sys.argv[1]
if path.endswith('.icc'):
    data = open(path, 'rb').read()
else:
    data = Image.open(path).info.get('icc_profile')
if not data:
    print('none'); sys.exit(0)
try:
    prof = ImageCms.ImageCmsProfile(io.BytesIO(data))
except Exception:
    print('unreadable'); sys.exit(0)
space = prof.profile.xcolor_space.strip()
mode = 'L' if space == 'GRAY' else 'RGB'
values = [0, 40, 90, 128, 170, 200, 230, 255]
im = Image.new(mode, (8, 1))
im.putdata([v if mode == 'L' else (v, 255 - v, (v * 3) % 256) for v in values])
lab = ImageCms.applyTransform(im, ImageCms.buildTransform(prof, ImageCms.createProfile('LAB'), mode, 'LAB'))
print(ImageCms.getProfileDescription(prof).strip(), space, list(lab.getdata()))
)";
    const std::string out = file("lcms-reading.txt");
    const std::string command = "/usr/bin/python3 '" + script + "' '" + path + "' > '" + out + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return "no reader";
    std::string text = readAll(out);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// The result carries the document's profile, as PNG and as TIFF, as lcms2
// reads them back: the input's own (a Display P3-like RGB, a grey gamma 1.8
// with and without alpha), --profile over it (a ProPhoto-like RGB), and
// the default (sRGB) for an input without one.
TEST(HostProgram, TheResultCarriesTheDocumentsProfile)
{
    const QByteArray p3 = rgbProfile("Display P3-like test", {0.3127f, 0.3290f, 1.0f},
                                     {{0.680f, 0.320f, 1.0f}, {0.265f, 0.690f, 1.0f}, {0.150f, 0.060f, 1.0f}}, 2.2f);
    const QByteArray prophoto = rgbProfile("ProPhoto-like test", {0.3457f, 0.3585f, 1.0f},
                                           {{0.7347f, 0.2653f, 1.0f}, {0.1596f, 0.8404f, 1.0f},
                                            {0.0366f, 0.0001f, 1.0f}}, 1.8f);
    const QByteArray gray18 = grayProfile("Gray gamma 1.8 test", 1.8f);
    ASSERT_FALSE(p3.isEmpty());
    ASSERT_FALSE(prophoto.isEmpty());
    ASSERT_FALSE(gray18.isEmpty());
    const auto save = [](const std::string& path, const QByteArray& bytes) {
        std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
        return path;
    };
    const std::string p3File = save(file("p3.icc"), p3), prophotoFile = save(file("prophoto.icc"), prophoto);
    const std::string gray18File = save(file("gray18.icc"), gray18);
    const std::string srgbFile = save(file("srgb.icc"), CMM::CreateSRGBProfile()->ToByteArray());
    if (lcmsReading(p3File) == "no reader")
        GTEST_SKIP() << "no Pillow with ImageCms to read the profiles back";
    ASSERT_TRUE(writePngWithProfile(file("rgb-p3.png"), 24, 16, 3, p3));
    ASSERT_TRUE(writePngWithProfile(file("gray18.png"), 24, 16, 1, gray18));
    ASSERT_TRUE(writePngWithProfile(file("graya18.png"), 24, 16, 2, gray18));
    ASSERT_TRUE(testImage8(24, 16).save(QString::fromStdString(file("rgb-none.png"))));

    struct Case {
        const char* input;
        const char* profileOption; // a file name, or nullptr
        std::string expected;      // the profile file whose reading the result must give
    };
    const Case cases[] = {
        {"rgb-p3.png", nullptr, p3File},
        {"rgb-p3.png", "prophoto.icc", prophotoFile},
        {"rgb-none.png", "p3.icc", p3File},
        {"gray18.png", nullptr, gray18File},
        {"graya18.png", nullptr, gray18File},
        {"rgb-none.png", nullptr, srgbFile},
    };
    for (const Case& c : cases) {
        const std::string want = lcmsReading(c.expected);
        ASSERT_NE(want, "unreadable") << c.expected;
        for (const char* suffix : {".png", ".tif"}) {
            SCOPED_TRACE(std::string(c.input) + (c.profileOption ? std::string(" --profile ") + c.profileOption : "")
                         + " -> " + suffix);
            std::vector<std::string> args{"--auto", "apply"};
            if (c.profileOption)
                args.insert(args.end(), {"--profile", file(c.profileOption)});
            const std::string out = file(std::string("profile-") + c.input + (c.profileOption ? "-option" : "") + suffix);
            args.insert(args.end(), {file(c.input), out});
            const Result r = runHost(args, 60000);
            ASSERT_EQ(describeStatus(r.status), exitText(0)) << r.out << r.err;
            EXPECT_EQ(lcmsReading(out), want);
        }
    }
}

// Pictures of flat 16 x 16 blocks, so that a lossy format keeps the inside
// of each block: eight RGB colours, or eight grey levels reaching into the
// dark end where tone curves differ most.
std::vector<uint16_t> blockSamples(int channels, int depth)
{
    static const uint8_t colours[8][3] = {{200, 30, 40}, {30, 160, 60}, {20, 40, 200}, {240, 220, 30},
                                          {128, 128, 128}, {12, 12, 12}, {250, 250, 250}, {90, 200, 230}};
    static const uint8_t greys[8] = {3, 8, 16, 30, 60, 110, 180, 245};
    std::vector<uint16_t> samples;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            const int block = (y / 16) * 4 + x / 16;
            for (int c = 0; c < channels; ++c) {
                const int v = channels == 1 ? greys[block] : colours[block][c];
                samples.push_back(uint16_t(depth == 16 ? v * 257 : v));
            }
        }
    return samples;
}

// How far a written picture's numbers are from the colours of `want`, in
// 8-bit levels over the inside of the 16 x 16 blocks (4 pixels in from each
// edge): lcms2 (Pillow's ImageCms) converts `want` from the profile it
// carries into the one `got` carries (sRGB numbers for an untagged written
// file, also grey ones) and the numbers are compared; -1 when either cannot
// be read. An untagged grey `want` is in grey gamma 2.2, as every program of
// the system reads such a file. Compared in the written file's own profile,
// so that no 8-bit rounding in a wide space is magnified by a round trip.
int levelsOff(const std::string& want, const std::string& got)
{
    const std::string script = file("levels-off.py");
    std::ofstream(script) << R"(import io, sys
from PIL import Image, ImageCms
def load(path, untagged_grey=None):
    im = Image.open(path)
    im.load()
    icc = im.info.get('icc_profile')
    prof = ImageCms.ImageCmsProfile(io.BytesIO(icc)) if icc else None
    grey = prof is not None and prof.profile.xcolor_space.strip() == 'GRAY'
    if im.mode.startswith('I'):
        im = im.convert('I').point(lambda v: v / 257).convert('L')
    elif im.mode in ('L', 'LA', 'La') or grey:
        im = im.convert('L')
    elif im.mode not in ('RGB', 'CMYK', 'LAB'):
        im = im.convert('RGB')
    if prof is None and im.mode == 'L' and untagged_grey:
        prof = ImageCms.ImageCmsProfile(untagged_grey)
    elif prof is None:
        if im.mode == 'L':
            im = im.convert('RGB')
        prof = ImageCms.createProfile('LAB' if im.mode == 'LAB' else 'sRGB')
    return im, prof, icc is not None
a, source, _ = load(sys.argv[1], sys.argv[3])
b, target, tagged = load(sys.argv[2])
mode = b.mode if tagged else 'RGB'
if not tagged:
    b = b.convert('RGB')
expected = ImageCms.profileToProfile(a, source, target, renderingIntent=1, outputMode=mode)
worst = 0
for y in range(a.size[1]):
    for x in range(a.size[0]):
        if 4 <= x % 16 < 12 and 4 <= y % 16 < 12:
            p, q = expected.getpixel((x, y)), b.getpixel((x, y))
            if mode == 'L':
                p, q = (p,), (q,)
            worst = max(worst, max(abs(u - v) for u, v in zip(p, q)))
print(worst)
)";
    const std::string out = file("levels-off.txt");
    const std::string command =
        "/usr/bin/python3 '" + script + "' '" + want + "' '" + got + "' '" + file("c-gray22.icc") + "' > '" + out
        + "' 2>&1";
    if (std::system(command.c_str()) != 0)
        return -1;
    return std::atoi(readAll(out).c_str());
}

// The colour fixtures: profiles (a Display P3-like and a ProPhoto-like RGB,
// grey gamma 1.8 and 2.2, the engine's CMYK press profile) and pictures of
// blocks in them: RGB in P3 and untagged, grey 1.8 at 8 and 16 bits, CMYK
// TIFFs with their profile (one converted from the RGB blocks, one of inks
// set directly) and a Lab TIFF (all written by Pillow). False when
// Pillow with ImageCms is missing.
bool makeColourFixtures()
{
    const auto save = [](const std::string& name, const QByteArray& bytes) {
        std::ofstream(file(name), std::ios::binary).write(bytes.constData(), bytes.size());
    };
    const QByteArray p3 = rgbProfile("Display P3-like test", {0.3127f, 0.3290f, 1.0f},
                                     {{0.680f, 0.320f, 1.0f}, {0.265f, 0.690f, 1.0f}, {0.150f, 0.060f, 1.0f}}, 2.2f);
    const QByteArray gray18 = grayProfile("Gray gamma 1.8 test", 1.8f);
    save("c-p3.icc", p3);
    save("c-prophoto.icc", rgbProfile("ProPhoto-like test", {0.3457f, 0.3585f, 1.0f},
                                      {{0.7347f, 0.2653f, 1.0f}, {0.1596f, 0.8404f, 1.0f}, {0.0366f, 0.0001f, 1.0f}},
                                      1.8f));
    save("c-gray22.icc", grayProfile("Gray gamma 2.2 test", 2.2f));
    save("c-cmyk.icc", CMM::CreateCMYKProfile()->ToByteArray());
    if (!writePng(file("c-rgb-p3.png"), 64, 32, 8, 3, blockSamples(3, 8), -1, p3)
        || !writePng(file("c-rgb-none.png"), 64, 32, 8, 3, blockSamples(3, 8))
        || !writePng(file("c-gray-none.png"), 64, 32, 8, 1, blockSamples(1, 8))
        || !writePng(file("c-gray18.png"), 64, 32, 8, 1, blockSamples(1, 8), -1, gray18)
        || !writePng(file("c-gray18-16.png"), 64, 32, 16, 1, blockSamples(1, 16), -1, gray18))
        return false;
    const std::string script = file("colour-fixtures.py");
    std::ofstream(script) << R"(import sys
from PIL import Image, ImageCms
folder = sys.argv[1]
rgb = Image.open(folder + '/c-rgb-none.png').convert('RGB')
cmyk = ImageCms.ImageCmsProfile(folder + '/c-cmyk.icc')
ImageCms.profileToProfile(rgb, ImageCms.createProfile('sRGB'), cmyk, renderingIntent=1, outputMode='CMYK').save(
    folder + '/c-cmyk.tif', icc_profile=cmyk.tobytes())
ImageCms.profileToProfile(rgb, ImageCms.createProfile('sRGB'), ImageCms.createProfile('LAB'),
                          outputMode='LAB').save(folder + '/c-lab.tif')
# Inks as a press file holds them, not as a conversion from RGB would give
# them: solid inks (cyan beyond sRGB), black alone, three-ink grey, a
# four-ink mix and all four inks full.
inks = [(255, 0, 0, 0), (0, 255, 0, 0), (0, 0, 255, 0), (0, 0, 0, 128),
        (64, 64, 64, 0), (128, 100, 30, 60), (10, 200, 150, 20), (255, 255, 255, 255)]
press = Image.new('CMYK', (64, 32))
press.putdata([inks[(y // 16) * 4 + x // 16] for y in range(32) for x in range(64)])
press.save(folder + '/c-inks.tif', icc_profile=cmyk.tobytes())
)";
    const std::string command = "/usr/bin/python3 '" + script + "' '" + file("") + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

// A document in a profile of its own is built from the input's colours:
// the samples the reader hands over (sRGB for a CMYK or Lab file, the
// file's own profile for RGB and grey) are converted into the profile the
// result carries, so that the result read through it gives the input's
// colours, as lcms2 converts them; a CMYK or Lab file already in that
// profile keeps its own samples. An untagged file's numbers are taken in
// the profile given (an editor hands its samples with their profile): the
// result is those numbers in it.
TEST(HostColours, TheResultReadThroughItsProfileGivesTheInputsColours)
{
    if (!makeColourFixtures())
        GTEST_SKIP() << "no Pillow with ImageCms to make the fixtures";
    // The colours of a CMYK or a Lab file are those the reader hands over in
    // sRGB, as the host writes them without a profile of its own (the
    // engine's reading of its CMYK press profile is not lcms2's to a level
    // or two): that result is the reference there.
    struct Case {
        const char* input;
        std::vector<std::string> options;
        bool readersColours;
        const char* want = nullptr; // the colours expected, else the input's
    };
    const Case cases[] = {
        {"c-cmyk.tif", {"--profile", "c-p3.icc"}, true},
        {"c-lab.tif", {"--profile", "c-p3.icc"}, true},
        {"c-rgb-p3.png", {"--profile", "c-prophoto.icc"}, false},
        {"c-rgb-none.png", {"--profile", "c-p3.icc"}, false, "c-rgb-p3.png"},
        {"c-gray18.png", {"--profile", "c-gray22.icc"}, false},
        {"c-gray18.png", {"--mode", "rgba8"}, false},
        {"c-gray18.png", {"--mode", "rgba8", "--profile", "c-p3.icc"}, false},
        {"c-gray18-16.png", {"--mode", "rgba16"}, false},
        // A CMYK file in the document's profile keeps its inks (read here
        // by lcms2 from the file, as the host reads a CMYK result:
        // relative colorimetric), with the profile given, by default, and
        // at every sample type; a Lab file in the document's Lab keeps its
        // numbers. The file carries lcms2's encoding of c-cmyk.icc (one of
        // its output tables in another precision): the same profile.
        {"c-inks.tif", {"--mode", "cmyka8", "--profile", "c-cmyk.icc"}, false},
        {"c-inks.tif", {"--mode", "cmyka8"}, false},
        {"c-inks.tif", {"--mode", "cmyka16", "--profile", "c-cmyk.icc"}, false},
        {"c-inks.tif", {"--mode", "cmykaf"}, false},
        {"c-lab.tif", {"--mode", "laba16"}, true},
    };
    for (const Case& c : cases) {
        std::string name = c.input;
        for (const std::string& o : c.options)
            name += " " + o;
        SCOPED_TRACE(name);
        const auto run = [&](const std::vector<std::string>& options, const std::string& out) {
            std::vector<std::string> args{"--auto", "apply"};
            for (const std::string& o : options)
                args.push_back(o.find(".icc") != std::string::npos ? file(o) : o);
            args.insert(args.end(), {file(c.input), out});
            return runHost(args, 60000);
        };
        const std::string out = file("colours-" + std::to_string(&c - cases) + ".png");
        const Result r = run(c.options, out);
        ASSERT_EQ(describeStatus(r.status), exitText(0)) << r.out << r.err;
        std::string want = file(c.want ? c.want : c.input);
        if (c.readersColours) {
            want = file("colours-" + std::to_string(&c - cases) + "-srgb.png");
            const Result plain = run({}, want);
            ASSERT_EQ(describeStatus(plain.status), exitText(0)) << plain.out << plain.err;
        }
        const int off = levelsOff(want, out);
        std::printf("%s: %d levels off\n", name.c_str(), off);
        EXPECT_GE(off, 0);
        EXPECT_LE(off, 2) << "levels off: " << off;
    }
}

// Each format the host writes holds the document's colours: with the
// document's profile where the file carries it, else as sRGB numbers (an
// untagged file's numbers are sRGB to every reader), never the numbers of
// another tone curve. A grey gamma 1.8 document (8 and 16 bits), a P3 one
// and an untagged grey one (whose numbers come back as they were) into each
// format, read back by lcms2 against the input.
TEST(HostColours, EveryOutputFormatHoldsTheDocumentsColours)
{
    if (!makeColourFixtures())
        GTEST_SKIP() << "no Pillow with ImageCms to make the fixtures";
    // Lossy WebP at its default quality moves saturated flat colours by up
    // to 4 levels (Pillow's own encoder of the same numbers too).
    const std::pair<const char*, int> formats[] = {{".png", 0}, {".tif", 0}, {".jpg", 2},
                                                   {".webp", 4}, {".bmp", 1}, {".tga", 1}};
    for (const char* input : {"c-gray18.png", "c-gray18-16.png", "c-rgb-p3.png", "c-gray-none.png"}) {
        for (const auto& [suffix, tolerance] : formats) {
            SCOPED_TRACE(std::string(input) + " -> " + suffix);
            const std::string out = file(std::string("format-") + input + suffix);
            const Result r = runHost({"--auto", "apply", file(input), out}, 60000);
            ASSERT_EQ(describeStatus(r.status), exitText(0)) << r.out << r.err;
            const int off = levelsOff(file(input), out);
            std::printf("%s -> %s: %d levels off\n", input, suffix, off);
            EXPECT_GE(off, 0);
            EXPECT_LE(off, tolerance) << "levels off: " << off;
        }
    }
}

// An untagged grey file is one colour in every program: the host labels the
// document it keeps its numbers in with the profile the format library's
// readers (imgconv's) give the file, and its result read by lcms2 through
// that label is the file read so.
TEST(HostColours, AnUntaggedGreyFileHasTheReadersProfile)
{
    if (!makeColourFixtures())
        GTEST_SKIP() << "no Pillow with ImageCms to make the fixtures";
    const std::string input = file("c-gray-none.png");
    Document::FileFormat::FileFormatManager manager(true, false, false, true, false);
    manager.SetQuiet(true);
    Document::DocumentList documents;
    ASSERT_TRUE(manager.Load(QString::fromStdString(input), documents, nullptr));
    ASSERT_TRUE(documents.currentItem() && documents.currentItem()->document);
    const CMM::cProfile::ptr_t readers = documents.currentItem()->document->profile;
    ASSERT_TRUE(readers);
    EXPECT_EQ(readers->GetDescription(), QStringLiteral("Gray Gamma 2.2"));
    const QByteArray bytes = readers->ToByteArray();
    const std::string readersFile = file("readers-grey.icc");
    std::ofstream(readersFile, std::ios::binary).write(bytes.constData(), bytes.size());
    const std::string want = lcmsReading(readersFile);
    for (const char* suffix : {".png", ".tif"}) {
        SCOPED_TRACE(suffix);
        const std::string out = file(std::string("untagged-grey") + suffix);
        const Result r = runHost({"--auto", "apply", input, out}, 60000);
        ASSERT_EQ(describeStatus(r.status), exitText(0)) << r.out << r.err;
        EXPECT_EQ(lcmsReading(out), want);
        EXPECT_EQ(levelsOff(input, out), 0);
    }
}

TEST(HostProgram, AHostThatDiesMidRunEndsTheFilter)
{
    // The filter, orphaned when its host dies, is handed to this process.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    ASSERT_TRUE(testImage8(30, 20).save(QString::fromStdString(file("die.png"))));
    // The host answers the last of the four channel reads and dies at once,
    // while the filter's window is up (no automation: nobody closes it).
    const Result r = runHost({"--test-die-after-request", "4", "--mode", "rgba8", file("die.png")});
    ASSERT_EQ(describeStatus(r.status), exitText(9)) << r.out << r.err;
    const size_t at = r.out.find("filter pid: ");
    ASSERT_NE(at, std::string::npos) << r.out;
    const pid_t filter = pid_t(std::stol(r.out.substr(at + 12)));
    ASSERT_GT(filter, 0);
    const auto status = waitExit(filter, 20000);
    if (!status)
        kill(filter, SIGKILL);
    EXPECT_EQ(describeStatus(status), exitText(1));
    EXPECT_TRUE(has(sandbox().linkLog(), "Slave: host is not running anymore"));
}

} // namespace

// The host's own messages and the libraries' lines follow the program log's
// rules, as in every program: one line each, no empty ones; with the
// built-in rules the host's line alone (the colour engine's lines about a
// profile that does not load are traces), as with a rule that turns the
// category off; one that asks for debug adds the engine's traces.
TEST(HostProgram, LibraryLinesFollowTheLogRules)
{
    ASSERT_TRUE(testImage8(16, 12).save(QString::fromStdString(file("rules.png"))));
    const std::string bad = file("bad.icc");
    {
        std::ofstream(bad) << "not a profile";
    }
    const QByteArray savedRules = qgetenv("ILVEX_LOG_RULES");
    const auto run = [&](const char* rules) {
        if (rules)
            setenv("ILVEX_LOG_RULES", rules, 1);
        else
            unsetenv("ILVEX_LOG_RULES");
        return runHost({"--profile", bad, file("rules.png"), file("rules-out.png")});
    };
    const Result builtIn = run(nullptr);
    const Result off = run("lib.cmm=false");
    const Result all = run("lib.cmm=debug");
    setenv("ILVEX_LOG_RULES", savedRules.constData(), 1);

    const std::string line = "zbq_host: " + bad + " is not a readable ICC profile: 13 bytes, too short for a profile header\n";
    const auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
    for (const Result* r : {&builtIn, &off, &all}) {
        ASSERT_EQ(describeStatus(r->status), exitText(2)) << r->err;
        EXPECT_FALSE(has(r->err, "\n\n")) << r->err;
        ASSERT_GE(r->err.size(), line.size()) << r->err;
        EXPECT_EQ(r->err.substr(r->err.size() - line.size()), line) << r->err;
    }
    EXPECT_EQ(off.err, line);
    EXPECT_EQ(builtIn.err, line);
    EXPECT_TRUE(has(all.err, "[dbg] [lib.cmm] ")) << all.err;
    EXPECT_GT(lines(all.err), lines(builtIn.err)) << all.err;
}

// With the built-in log rules (no ILVEX_LOG_RULES) a whole run through the
// window writes a handful of lines: Qt's per-update painting lines must not
// reach the terminal or the program log.
TEST(HostProgram, ARunUnderTheBuiltInLogRulesWritesFewLines)
{
    ASSERT_TRUE(testImage8(160, 120).save(QString::fromStdString(file("quiet.png"))));
    // The program log at its place, the log folder of the user's own
    // (~/.local/log/ILVEX under the sandbox's application root). So that the
    // filter writes one, the rules file there adds the application's start
    // traces (a few lines); Qt's categories keep their built-in rules.
    const QString logFolder = QString::fromStdString(sandbox().path("/home/.local/log/ILVEX"));
    ASSERT_TRUE(QDir().mkpath(logFolder));
    QFile rulesFile(logFolder + "/LogRules.txt");
    ASSERT_TRUE(rulesFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    rulesFile.write("[common]\nlib.kernel=debug\n");
    rulesFile.close();
    const QByteArray savedRules = qgetenv("ILVEX_LOG_RULES");
    unsetenv("ILVEX_LOG_RULES");
    const Result r = runHost({"--auto", "apply", "--mode", "rgba8", file("quiet.png"), file("quiet-out.png")});
    setenv("ILVEX_LOG_RULES", savedRules.constData(), 1);
    rulesFile.remove();
    ASSERT_EQ(describeStatus(r.status), exitText(0)) << r.out << r.err;
    ASSERT_TRUE(has(r.out, "result: 0")) << r.out;

    const auto lines = [](const std::string& text) {
        return std::count(text.begin(), text.end(), '\n');
    };
    EXPECT_LT(lines(r.err), 50) << r.err.substr(0, 4000);
    EXPECT_EQ(r.err.find("qt.widgets.painting"), std::string::npos) << r.err.substr(0, 4000);
    // The host and the filter share the log with the other runs of this test
    // program: the lines of this run are those that begin with the id of its
    // host or its filter (the headers' lists of rules are not lines of the
    // run).
    const std::string logPath = logFolder.toStdString() + "/ILVEX.log";
    const std::string log = readAll(logPath);
    const size_t at = r.out.find("filter pid: ");
    ASSERT_NE(at, std::string::npos) << r.out;
    const std::string filterPid = r.out.substr(at + 12, r.out.find('\n', at) - at - 12);
    const std::string hostPrefix = "[" + std::to_string(r.pid) + "] ";
    const std::string filterPrefix = "[" + filterPid + "] ";
    ASSERT_NE(log.find("\nPID      : " + filterPid + "\n"), std::string::npos)
        << "the filter's run is in " << logPath << ":\n" << log.substr(0, 4000);
    std::istringstream in(log);
    std::string runLines;
    int count = 0;
    for (std::string line; std::getline(in, line);)
        if (line.rfind(hostPrefix, 0) == 0 || line.rfind(filterPrefix, 0) == 0) {
            runLines += line + "\n";
            ++count;
        }
    EXPECT_TRUE(has(runLines, "[dbg] [lib.kernel] ")) << "the rules file's traces:\n" << log.substr(0, 4000);
    EXPECT_LT(count, 50) << runLines.substr(0, 4000);
    EXPECT_EQ(runLines.find("qt.widgets.painting"), std::string::npos) << runLines.substr(0, 4000);
}

// A filter start writes nothing a user has not asked for, on standard
// output or standard error, with the built-in log rules and an AppImage's
// APPDIR set (the sandbox sets it): no install folder, no traces of the
// application's start (nor the blank lines they ended with), no missing GL
// extension (Xvfb's GLX has no swap control; the test runs under Xvfb as
// well), no clash of meta-type names, no icon the style lacks.
TEST(HostProgram, AFilterStartPrintsNoStrayLines)
{
    ASSERT_FALSE(qgetenv("APPDIR").isEmpty());
    ASSERT_TRUE(testImage8(64, 48).save(QString::fromStdString(file("start.png"))));
    const QByteArray savedRules = qgetenv("ILVEX_LOG_RULES");
    unsetenv("ILVEX_LOG_RULES");
    const Result r = runHost({"--auto", "apply", "--mode", "rgba8", file("start.png"), file("start-out.png")});
    setenv("ILVEX_LOG_RULES", savedRules.constData(), 1);
    ASSERT_EQ(describeStatus(r.status), exitText(0)) << r.out << r.err;
    ASSERT_TRUE(has(r.out, "result: 0")) << r.out;
    for (const char* stray : {"APPDIR=", "SNAP detected", "IlvexApplication ctor", "lib.kernel", "OGL extention",
                              "OGL extension", "swap_control", "registerTypedef", "previously registered",
                              "loadIconForEngine"}) {
        EXPECT_FALSE(has(r.out, stray)) << stray << " on standard output:\n" << r.out;
        EXPECT_FALSE(has(r.err, stray)) << stray << " on standard error:\n" << r.err;
    }
    EXPECT_FALSE(has(r.err, "\n\n")) << r.err;
}

namespace {

// The size and the samples of an image, as 8-bit RGBA.
std::vector<QRgb> pixelsOf(const QImage& image)
{
    const QImage rgba = image.convertToFormat(QImage::Format_ARGB32);
    std::vector<QRgb> pixels;
    for (int y = 0; y < rgba.height(); ++y)
        for (int x = 0; x < rgba.width(); ++x)
            pixels.push_back(rgba.pixel(x, y));
    return pixels;
}

} // namespace

// Every file the host reads goes through the one input check: a FIFO
// without writer or a link to /dev/zero as INPUT, --selection, --params-file
// or --profile is refused at once with "File is sequential!" (exit 2), and
// no filter is started.
TEST(HostProgram, SequentialInputsAreRefusedAtOnce)
{
    ASSERT_TRUE(testImage8(30, 20).save(QString::fromStdString(file("plain.png"))));
    const std::string fifo = file("fifo-in");
    const std::string zero = file("zero-in");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    for (const std::string& input : {fifo, zero}) {
        const std::vector<std::vector<std::string>> routes = {
            {input, file("never-out.png")},
            {"--selection", input, file("plain.png"), file("never-out.png")},
            {"--params-file", input, file("plain.png"), file("never-out.png")},
            {"--profile", input, file("plain.png"), file("never-out.png")},
        };
        for (const auto& args : routes) {
            SCOPED_TRACE(args[0] + " " + args[1]);
            const Result r = runHost(args, 10000);
            ASSERT_TRUE(r.status.has_value()) << "the host waited (killed after 10 s)";
            EXPECT_EQ(describeStatus(r.status), exitText(2)) << r.out << r.err;
            EXPECT_TRUE(has(r.err, "File is sequential!")) << r.err;
            EXPECT_FALSE(has(r.out, "filter pid")) << r.out;
        }
    }
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(file("never-out.png"))));
    ::unlink(fifo.c_str());
    ::unlink(zero.c_str());
}

// OUTPUT is checked before the filter starts: a missing folder, a folder
// that is a file, a folder or a FIFO as the output, a write-protected file
// (for an ordinary user) and a suffix the host does not write are each
// refused at once with the reason (exit 2), before any filter is started
// and with the node left as it was.
TEST(HostProgram, AnOutputItCannotWriteIsRefusedBeforeTheFilterStarts)
{
    ASSERT_TRUE(testImage8(30, 20).save(QString::fromStdString(file("plain.png"))));
    const std::string folder = file("out-folder.png");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    const std::string fifo = file("out-fifo.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string out;
        std::string reason;
    };
    std::vector<Case> cases = {
        {file("no/such/dir/out.png"), "No such file or directory"},
        {file("plain.png") + "/out.png", "Not a directory"},
        {folder, "Is a folder, not a regular file"},
        {fifo, "Is a FIFO, not a regular file"},
        {file("out.xyz"), "the host does not write .xyz files (it writes .png, "},
    };
    if (::geteuid() != 0) {
        const std::string locked = file("locked.png");
        ASSERT_TRUE(testImage8(4, 4).save(QString::fromStdString(locked)));
        ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
        cases.push_back({locked, "Permission denied"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        const Result r = runHost({"--auto", "apply", file("plain.png"), c.out}, 10000);
        EXPECT_EQ(describeStatus(r.status), exitText(2)) << r.out << r.err;
        EXPECT_TRUE(has(r.err, "zbq_host: cannot write " + c.out + ": ")) << r.err;
        EXPECT_TRUE(has(r.err, c.reason)) << r.err;
        EXPECT_FALSE(has(r.out, "filter pid")) << r.out;
    }
    struct stat info {};
    ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_TRUE(QFileInfo(QString::fromStdString(folder)).isDir());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(file("out.xyz"))));
    ::unlink(fifo.c_str());
}

// OUTPUT's suffix names the format written: TIFF bytes for .tif, BMP for
// .bmp, JPEG for .jpg, PNG for .png and for a name without suffix, each
// holding the picture the filter returned (an Apply without edits gives
// back the colours, opaque).
TEST(HostProgram, TheOutputSuffixNamesItsFormat)
{
    const QImage in = testImage8(40, 24);
    ASSERT_TRUE(in.save(QString::fromStdString(file("formats.png"))));
    struct Case {
        const char* name;
        QByteArray magic;
        bool exact;
    };
    const Case cases[] = {
        {"formats-out.tif", QByteArray("II*\0", 4), true},
        {"formats-out.TIFF", QByteArray("II*\0", 4), true},
        {"formats-out.bmp", QByteArray("BM"), true},
        {"formats-out.jpg", QByteArray("\xff\xd8\xff"), false},
        {"formats-out.png", QByteArray("\x89PNG"), true},
        {"formats-out", QByteArray("\x89PNG"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = file(c.name);
        const Result r = runHost({"--auto", "apply", "--mode", "rgba8", file("formats.png"), out}, 60000);
        ASSERT_EQ(describeStatus(r.status), exitText(0)) << r.out << r.err;
        EXPECT_TRUE(has(r.out, "output: " + out)) << r.out;
        const std::string bytes = readAll(out);
        ASSERT_GE(bytes.size(), std::size_t(c.magic.size()));
        EXPECT_EQ(QByteArray(bytes.data(), c.magic.size()), c.magic);
        QImage back;
        if (c.magic.startsWith("II") && !QImageReader::supportedImageFormats().contains("tiff")) {
            // Qt without its TIFF plugin: Pillow reads the file as the peer.
            const std::string png = out + ".peer.png";
            const std::string command = "/usr/bin/python3 -c 'import sys; from PIL import Image; "
                                        "Image.open(sys.argv[1]).save(sys.argv[2])' '"
                                        + out + "' '" + png + "' 2>/dev/null";
            if (std::system(command.c_str()) != 0) {
                std::printf("no TIFF reader for %s (neither Qt's plugin nor Pillow)\n", c.name);
                continue;
            }
            back = QImage(QString::fromStdString(png));
        } else {
            back.loadFromData(QByteArray(bytes.data(), int(bytes.size())));
        }
        ASSERT_FALSE(back.isNull()) << c.name;
        ASSERT_EQ(back.size(), in.size());
        if (c.exact) {
            EXPECT_EQ(pixelsOf(back), pixelsOf(in));
        } else {
            // JPEG: close, not exact.
            const std::vector<QRgb> a = pixelsOf(back), b = pixelsOf(in);
            int worst = 0;
            for (std::size_t i = 0; i < a.size(); ++i)
                worst = std::max({worst, std::abs(qRed(a[i]) - qRed(b[i])), std::abs(qGreen(a[i]) - qGreen(b[i])),
                                  std::abs(qBlue(a[i]) - qBlue(b[i]))});
            EXPECT_LE(worst, 24);
        }
    }
}

// A write that fails after the run although the check passed (here: the
// folder is removed while the window is open) loses no work: the result
// goes into the temporary folder, and the host says where (exit 2).
TEST(HostProgram, AWriteThatFailsAfterTheRunKeepsTheResultInTheTemporaryFolder)
{
    const QImage in = testImage8(30, 20);
    ASSERT_TRUE(in.save(QString::fromStdString(file("kept.png"))));
    const QString folder = QString::fromStdString(file("vanishing"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::string out = (folder + QStringLiteral("/result.png")).toStdString();
    // Apply only after a while, so that the folder can go first.
    setenv("ILVEX_TEST_AUTOCLOSE", "apply:3000", 1);
    bool removed = false;
    const Result r = runHost({"--mode", "rgba8", file("kept.png"), out}, 60000, [&](const std::string& stdoutPath) {
        for (int i = 0; i < 400 && !removed; ++i) {
            if (has(readAll(stdoutPath), "filter pid:"))
                removed = QDir(folder).removeRecursively();
            else
                usleep(25000);
        }
    });
    unsetenv("ILVEX_TEST_AUTOCLOSE");
    ASSERT_TRUE(removed);
    EXPECT_EQ(describeStatus(r.status), exitText(2)) << r.out << r.err;
    EXPECT_TRUE(has(r.out, "result: 0")) << r.out;
    const std::string marker = "; the result is in ";
    const std::size_t at = r.err.find(marker);
    ASSERT_NE(at, std::string::npos) << r.err;
    EXPECT_TRUE(has(r.err, "zbq_host: cannot write " + out + ": ")) << r.err;
    std::string kept = r.err.substr(at + marker.size());
    kept = kept.substr(0, kept.find('\n'));
    EXPECT_EQ(kept.rfind(sandbox().path("/tmp/result-"), 0), 0u) << kept;
    EXPECT_EQ(kept.substr(kept.size() - 4), ".png");
    const QImage back(QString::fromStdString(kept));
    ASSERT_FALSE(back.isNull()) << kept;
    EXPECT_EQ(pixelsOf(back), pixelsOf(in));
    ::unlink(kept.c_str());
}
