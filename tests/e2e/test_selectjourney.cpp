// Journeys on a private X server with pointer and keys, on composites whose
// alpha is known exactly (a photograph cut out through a drawn alpha and
// laid over another):
// - the view shows what happens without the pointer over it: the prepared
//   image (no trace of the preparation's progress bar), and each zoom
//   command's new picture at once, the keys' and every entry of the
//   navigator's zoom list;
// - Quick Selection (Q): drags inside the subject (across it, along just
//   inside its outline, into the star's points with a smaller brush),
//   Ctrl+I inverts the selection, Delete clears the background, Ctrl+S
//   applies; then the same with Refine Edge opened from its button, the
//   mask chosen, plus strokes painted along the whole edge and its OK
//   before Ctrl+S. The host's alpha against the true one (IoU and SAD
//   printed, and where the wrong pixels lie).
// Each step leaves a screenshot in the build folder (selectjourney-*.png),
// each journey a picture of its wrong pixels (selectjourney-*-errors.png).

#include "../filter/MaskComposites.h"
#include "JourneySupport.h"

#include "support/ProcessWait.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace MC = Ilvex::MaskComposites;
using Journey::Geometry;
using Journey::waitFor;
using Journey::xdotool;

TestSupport::TestSandbox sandbox({
    .prefix = "ilvex-selectjourney",
    .logRules = "qt*=false;default=debug;lib.filter=debug",
    .platform = "xcb",
    .untranslated = true,
});

const QString root = QString::fromLocal8Bit(sandbox.root);
std::string path(const char* sub) { return sandbox.root.toStdString() + sub; }
QString qpath(const char* sub) { return root + QLatin1String(sub); }
int count(const char* line) { return Journey::logged(root, QString::fromLatin1(line)); }

const QString kSettingsFile = qpath("/config/ILVEX/Lumenweaver.conf");
const QString kGroup = QStringLiteral("Filters/ZBQ/Velistrom/");

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The screen now, saved in the build folder as selectjourney-<name>.png.
QImage shot(const std::string& name)
{
    const QString file = QStringLiteral(ILVEX_SHOT_DIR "/selectjourney-") + QString::fromStdString(name) +
                         QStringLiteral(".png");
    QFile::remove(file);
    EXPECT_EQ(QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file}),
              0);
    std::printf("[selectjourney] screenshot %s\n", qPrintable(file));
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

pid_t startHost(const std::string& input, const std::string& output, const char* outName)
{
    QFile::remove(qpath("/files/geometry.json"));
    return Journey::startHost(ZBQ_HOST, E2E_FILTER, path("/files/zbq.log"), {"--mode", "rgba8", input, output},
                              path(outName),
                              {{"ILVEX_TEST_GEOMETRY", path("/files/geometry.json")}, {"ILVEX_TEST_MODAL", "accept"}});
}

// Until the window has prepared its image (the preparation's end counted
// past `prepared`) and written its geometry; focuses nothing.
Geometry preparedWindow(int prepared)
{
    EXPECT_TRUE(waitFor([&] { return count("runFinishEvent(): algorithmOk = 1") > prepared; }, 60000))
        << Journey::programLog(root).right(3000).toStdString();
    const Geometry g = Journey::waitGeometry(
        qpath("/files/geometry.json"), 0,
        [](const Geometry& g) { return g.hosted.isEmpty() && g.has("ImageWindowGPU") && g.map.sx > 0; }, 20000);
    EXPECT_GT(g.serial, 0) << "no geometry of the window";
    return g;
}

void focusWindow()
{
    EXPECT_EQ(xdotool({"search", "--sync", "--onlyvisible", "--name", "Velistrom", "windowfocus", "--sync"}), 0);
}

// The pointer far from the window (bottom right corner of the screen).
void parkPointer(const Geometry& g)
{
    const QRect window = g.rect("PluginUIClass");
    const QPoint park(1599, 1299);
    EXPECT_FALSE(window.contains(park)) << "the window covers the parking place";
    xdotool({"mousemove", "--sync", QString::number(park.x()), QString::number(park.y())});
}

// Pixels of the rectangle (screen coordinates) within `tolerance` of the
// colour.
int pixelsNear(const QImage& screen, const QRect& r, QRgb colour, int tolerance)
{
    int n = 0;
    const QRect in = r.intersected(screen.rect());
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x) {
            const QRgb p = screen.pixel(x, y);
            n += std::abs(qRed(p) - qRed(colour)) <= tolerance && std::abs(qGreen(p) - qGreen(colour)) <= tolerance &&
                 std::abs(qBlue(p) - qBlue(colour)) <= tolerance;
        }
    return n;
}

// The height of the longest run of the colour on the screen column.
int runOnColumn(const QImage& screen, int x, const QRect& within, QRgb colour, int tolerance)
{
    int best = 0, run = 0;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        const int n = pixelsNear(screen, QRect(x, y, 1, 1), colour, tolerance);
        run = n ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

void closeWithApply(pid_t host, const char* outName)
{
    const int ended = count("UI8.2");
    focusWindow();
    ASSERT_EQ(xdotool({"key", "ctrl+s"}), 0);
    ASSERT_TRUE(waitFor([ended] { return count("UI8.2") > ended; }, 30000));
    const auto status = TestSupport::waitExit(host, 30000);
    ASSERT_TRUE(status.has_value()) << "the host did not end";
    const std::string printed = Journey::printed(path(outName));
    EXPECT_NE(printed.find("result: 0"), std::string::npos) << printed;
}

// ---- the navigator's zoom list

// The list journey's picture: square rings around the image centre, the ring
// of a pixel being floor(log2(max(|dx|, |dy|))) for its centre's distances
// dx, dy from the image centre; even rings red, odd ones blue. Every zoom
// from 25 % to 6400 % shows rings from a few to hundreds of screen pixels
// wide, at distances from the centre that only that zoom gives.
constexpr QRgb kEvenRing = qRgb(230, 60, 40), kOddRing = qRgb(40, 90, 220);

int ringOf(int x, int y, int w, int h)
{
    const double r = std::max(std::abs(x + 0.5 - w / 2.0), std::abs(y + 0.5 - h / 2.0));
    return int(std::floor(std::log2(r))) & 1;
}

QImage ringPicture(int w, int h)
{
    QImage picture(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.setPixel(x, y, ringOf(x, y, w, h) ? kOddRing : kEvenRing);
    return picture;
}

bool near(QRgb p, QRgb colour, int tolerance)
{
    return std::abs(qRed(p) - qRed(colour)) <= tolerance && std::abs(qGreen(p) - qGreen(colour)) <= tolerance &&
           std::abs(qBlue(p) - qBlue(colour)) <= tolerance;
}

// What a screen pixel shows of the rings: 0 an even ring, 1 an odd one, 2
// neither (the view's background, or a blend of both).
int shownRing(QRgb p)
{
    return near(p, kEvenRing, 30) ? 0 : near(p, kOddRing, 30) ? 1 : 2;
}

// How the view shows a w x h picture of rings at `zoom`, the image centre at
// the screen point `centre`: the screen pixels along the row and the column
// through the centre whose ring differs from the one that zoom puts there.
// Pixels within 3 of a change of ring (or of the image edge) are left out:
// filtering blends them.
struct RingCheck {
    int compared = 0;
    int wrong = 0;
};

RingCheck checkRings(const QImage& screen, const QRect& view, QPointF centre, double zoom, int w, int h)
{
    const auto expected = [&](int sx, int sy) {
        const double ix = w / 2.0 + (sx + 0.5 - centre.x()) / zoom;
        const double iy = h / 2.0 + (sy + 0.5 - centre.y()) / zoom;
        if (ix < 0 || iy < 0 || ix >= w || iy >= h)
            return 2;
        return ringOf(int(std::floor(ix)), int(std::floor(iy)), w, h);
    };
    RingCheck c;
    const auto look = [&](int sx, int sy) {
        const int ring = expected(sx, sy);
        for (int dy = -3; dy <= 3; dy += 3)
            for (int dx = -3; dx <= 3; dx += 3)
                if (expected(sx + dx, sy + dy) != ring)
                    return;
        ++c.compared;
        c.wrong += shownRing(screen.pixel(sx, sy)) != ring;
    };
    const QRect inner = view.adjusted(2, 2, -2, -2);
    const int cx = int(std::floor(centre.x())), cy = int(std::floor(centre.y()));
    for (int x = inner.left(); x <= inner.right(); ++x)
        look(x, cy);
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        look(cx, y);
    return c;
}

// Opens the navigator's zoom list (`box`, the zoom field) by its arrow and
// finds its entries on the screen: the rows of white text in the part below
// the field that the open list changed. Their middle rows, top to bottom.
std::vector<int> openZoomList(const QRect& box, const std::string& name)
{
    const QImage before = shot(name + "-closed");
    const QPoint arrow(box.right() - 8, box.center().y());
    EXPECT_EQ(xdotool({"mousemove", "--sync", QString::number(arrow.x()), QString::number(arrow.y()), "sleep", "0.1",
                       "click", "1"}),
              0);
    const int left = box.left() + 2, right = box.right() - 2;
    int top = -1, bottom = -1;
    QImage open;
    for (int waited = 0; waited <= 3000 && top < 0; waited += 200) {
        sleepMs(200);
        open = shot(name + "-open");
        for (int y = box.bottom() - 1; y < open.height(); ++y)
            for (int x = left; x <= right; ++x)
                if (open.pixel(x, y) != before.pixel(x, y)) {
                    top = top < 0 ? y : top;
                    bottom = y;
                    break;
                }
    }
    std::vector<int> rows;
    int first = -1, last = -1;
    for (int y = std::max(top, 0); y <= bottom + 1; ++y) {
        bool text = false;
        for (int x = left; x <= right && y <= bottom && !text; ++x) {
            const QRgb p = open.pixel(x, y);
            text = std::min({qRed(p), qGreen(p), qBlue(p)}) > 200;
        }
        if (text && first >= 0 && y - last > 3) {
            rows.push_back((first + last) / 2);
            first = -1;
        }
        if (text) {
            first = first < 0 ? y : first;
            last = y;
        }
    }
    if (first >= 0)
        rows.push_back((first + last) / 2);
    return rows;
}

// A plain picture larger than the view: the window fits it at start. With
// the pointer parked outside, the screen shows the image and nothing of the
// progress bar, twice alike; the zoom keys and the fit command show their
// new picture within half a second. Then on rings smaller than the view,
// every entry of the navigator's zoom list in turn, picked with the pointer
// (which stays outside the view): half a second later the view shows the
// rings where that zoom puts them, not a picture left from the zoom before
// (after 800 % a blurred 800 % crop stayed there after "Fit image", whose
// zoom lies between 100 % and 200 %, until the pointer came over the view).
TEST(SelectJourney, TheViewShowsEveryChangeWithoutThePointer)
{
    QDir().mkpath(qpath("/files"));
    constexpr int kW = 2400, kH = 1600;
    const QRgb colour = qRgb(200, 120, 40);
    QImage picture(kW, kH, QImage::Format_RGBA8888);
    picture.fill(QColor(colour));
    const std::string input = path("/files/plain.png"), output = path("/files/plain-out.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(input)));
    xdotool({"mousemove", "--sync", "1599", "1299"});
    const int prepared = count("runFinishEvent(): algorithmOk = 1");
    const pid_t host = startHost(input, output, "/files/host-plain.out");
    ASSERT_GE(host, 0);
    const Geometry g = preparedWindow(prepared);
    ASSERT_GT(g.serial, 0);
    parkPointer(g);
    const QRect view = g.rect("ImageWindowGPU");
    ASSERT_FALSE(view.isEmpty());

    // The image on the screen: where the mapping puts it, the picture's
    // colour; nowhere the progress bar's (the palette's highlight, bluish).
    // Under load the first frame may reach the screen late: wait for it (a
    // view that never shows the image still fails below), then look again
    // after a while with nothing done.
    const QPoint topLeft = g.map.screen(0, 0), bottomRight = g.map.screen(kW, kH);
    const QRect shown = QRect(topLeft, bottomRight - QPoint(1, 1)).intersected(view);
    ASSERT_GT(shown.width(), 100);
    const QRect inner = shown.adjusted(2, 2, -2, -2);
    QImage first;
    for (int waited = 0;; waited += 300) {
        sleepMs(300);
        first = shot("view-prepared");
        if (pixelsNear(first, inner, colour, 8) == inner.width() * inner.height() || waited >= 10000)
            break;
    }
    sleepMs(700);
    const QImage second = shot("view-later");
    EXPECT_EQ(pixelsNear(first, inner, colour, 8), inner.width() * inner.height())
        << "the prepared image is not (wholly) on the screen";
    int bluish = 0;
    for (int y = view.top(); y < view.top() + 60; ++y)
        for (int x = view.left(); x <= view.right(); ++x) {
            const QRgb p = first.pixel(x, y);
            bluish += qBlue(p) > qRed(p) + 40 && qBlue(p) > qGreen(p) + 20;
        }
    EXPECT_EQ(bluish, 0) << "the progress bar is still on the view";
    EXPECT_EQ(first.copy(view), second.copy(view)) << "the view changed with nothing done";

    // Zoom in by the key: the image's height on the screen (the fitted
    // picture is wider than high) grows at once.
    focusWindow();
    parkPointer(g);
    const int column = view.center().x();
    const int fitted = runOnColumn(first, column, view, colour, 8);
    ASSERT_LT(fitted, view.height() - 20);
    ASSERT_EQ(xdotool({"key", "plus"}), 0);
    sleepMs(500);
    const QImage zoomed = shot("view-zoomed");
    const int wider = runOnColumn(zoomed, column, view, colour, 8);
    EXPECT_GT(wider, fitted + 10) << "the zoomed picture did not reach the screen";

    // Fit (a double click on the hand tool): back to the fitted width.
    const QPoint hand = g.rect("btnHandTool").center();
    ASSERT_EQ(xdotool({"mousemove", "--sync", QString::number(hand.x()), QString::number(hand.y()), "sleep", "0.1",
                       "click", "--repeat", "2", "--delay", "60", "1"}),
              0);
    parkPointer(g);
    sleepMs(500);
    const QImage refitted = shot("view-fitted");
    EXPECT_LE(std::abs(runOnColumn(refitted, column, view, colour, 8) - fitted), 2)
        << "the fitted picture did not reach the screen";
    // The window keeps its tool for the next run: Quick Selection again.
    focusWindow();
    xdotool({"key", "q"});
    sleepMs(300);
    closeWithApply(host, "/files/host-plain.out");

    // The zoom list on rings the window shows at 100 % at start.
    constexpr int kRingW = 480, kRingH = 320;
    const std::string rings = path("/files/rings.png"), ringsOut = path("/files/rings-out.png");
    ASSERT_TRUE(ringPicture(kRingW, kRingH).save(QString::fromStdString(rings)));
    xdotool({"mousemove", "--sync", "1599", "1299"});
    const int ringsPrepared = count("runFinishEvent(): algorithmOk = 1");
    const pid_t ringsHost = startHost(rings, ringsOut, "/files/host-rings.out");
    ASSERT_GE(ringsHost, 0);
    const Geometry r = preparedWindow(ringsPrepared);
    ASSERT_GT(r.serial, 0);
    parkPointer(r);
    const QRect ringView = r.rect("ImageWindowGPU");
    const QRect box = r.rect("ZoomEdit");
    ASSERT_FALSE(ringView.isEmpty());
    ASSERT_FALSE(box.isEmpty()) << "no zoom field on the navigator";
    ASSERT_FALSE(ringView.intersects(QRect(box.left(), box.top(), box.width(), 1000)))
        << "the zoom list would open over the view";
    const QPointF centre(r.map.dx + r.map.sx * kRingW / 2, r.map.dy + r.map.sy * kRingH / 2);
    ASSERT_NEAR(r.map.sx, 1.0, 1e-9) << "the window does not start at 100 %";
    const double fit = std::min(double(ringView.width()) / kRingW, double(ringView.height()) / kRingH);
    ASSERT_GT(fit, 1.0);
    ASSERT_LT(fit, 2.0);
    focusWindow();

    // The list's entries top to bottom, the fit first; then 800 % and the
    // fit again.
    const std::vector<std::pair<const char*, double>> entries = {
        {"Fit image", fit}, {"25%", 0.25},   {"50%", 0.5},    {"100%", 1},    {"150%", 1.5},   {"200%", 2},
        {"300%", 3},        {"400%", 4},     {"500%", 5},     {"800%", 8},    {"1000%", 10},   {"1200%", 12},
        {"1600%", 16},      {"3200%", 32},   {"6400%", 64},
    };
    std::vector<std::pair<int, double>> picks;
    for (int i = 0; i < int(entries.size()); ++i)
        picks.emplace_back(i, entries[std::size_t(i)].second);
    picks.emplace_back(9, 8.0);
    picks.emplace_back(0, fit);
    int step = 0;
    for (const auto& [index, zoom] : picks) {
        const std::string name = "list-" + std::to_string(step++);
        const std::vector<int> rows = openZoomList(box, name);
        ASSERT_EQ(rows.size(), entries.size()) << "the zoom list's entries were not found on the screen";
        const QPoint entry(box.left() + 20, rows[std::size_t(index)]);
        ASSERT_FALSE(ringView.contains(entry));
        ASSERT_EQ(xdotool({"mousemove", "--sync", QString::number(entry.x()), QString::number(entry.y()), "sleep",
                           "0.1", "click", "1"}),
                  0);
        sleepMs(500);
        const QImage picked = shot(name + "-" + entries[std::size_t(index)].first);
        const RingCheck c = checkRings(picked, ringView, centre, zoom, kRingW, kRingH);
        std::printf("[selectjourney] list entry %s: %d of %d view pixels wrong\n", entries[std::size_t(index)].first,
                    c.wrong, c.compared);
        EXPECT_GT(c.compared, 200) << entries[std::size_t(index)].first;
        EXPECT_LE(c.wrong, c.compared / 100)
            << "after \"" << entries[std::size_t(index)].first << "\" the view does not show that zoom ("
            << name << ")";
    }
    closeWithApply(ringsHost, "/files/host-rings.out");
}

// ---- Quick Selection and Refine Edge on the composites

struct Figures {
    double iou = 0;
    double sad = 0; // over the pixels where the true alpha is neither 0 nor 1, or the result differs
};

MC::Options compositeOptions(MC::Edge edge)
{
    MC::Options o;
    o.edge = edge;
    return o;
}

// Drags inside the subject, in image coordinates: across the ellipse at
// several heights, and for the hard case from the star's centre towards
// each of its points, all well inside the outline.
std::vector<std::vector<QPointF>> insideDrags(const MC::Options& o)
{
    const double w = o.width, h = o.height, s = std::min(w, h);
    const QPointF centre(0.40 * w, 0.52 * h);
    const double rx = 0.22 * w, ry = 0.30 * h;
    std::vector<std::vector<QPointF>> drags;
    for (double f : {-0.8, -0.6, -0.4, -0.2, 0.0, 0.2, 0.4, 0.6, 0.8}) {
        const double y = centre.y() + f * ry;
        const double half = std::max(0.0, rx * std::sqrt(1 - f * f) - 14);
        drags.push_back({QPointF(centre.x() - half, y), QPointF(centre.x() + half, y)});
    }
    if (o.edge == MC::Edge::Hard) {
        const QPointF c2(0.72 * w, 0.42 * h);
        for (int k = 0; k < 10; k += 2) {
            const double t = -M_PI / 2 + k * M_PI / 5, r = 0.20 * s - 22;
            drags.push_back({c2, c2 + QPointF(r * std::cos(t), r * std::sin(t))});
        }
    }
    return drags;
}

// The ellipse's outline moved inwards by inset pixels (along both radii),
// from angle a0 to a1 (degrees, clockwise on the screen from the right).
std::vector<QPointF> insideOutline(const MC::Options& o, double inset, double a0, double a1)
{
    const QPointF centre(0.40 * o.width, 0.52 * o.height);
    const double rx = 0.22 * o.width - inset, ry = 0.30 * o.height - inset;
    std::vector<QPointF> arc;
    const int steps = std::max(2, int(std::abs(a1 - a0) / 7.5));
    for (int k = 0; k <= steps; ++k) {
        const double t = (a0 + (a1 - a0) * k / steps) * M_PI / 180;
        arc.push_back(centre + QPointF(rx * std::cos(t), ry * std::sin(t)));
    }
    return arc;
}

// For a brush of the radius: from well inside each of the star's points
// along its axis to where the point is still wider than the brush (its
// sides are 19 degrees off the axis).
std::vector<std::vector<QPointF>> starTips(const MC::Options& o, double brushRadius)
{
    const double s = std::min(o.width, o.height);
    const QPointF c2(0.72 * o.width, 0.42 * o.height);
    const double outer = 0.20 * s, reach = outer - (brushRadius + 1.5) / std::sin(19.0 * M_PI / 180);
    std::vector<std::vector<QPointF>> drags;
    for (int k = 0; k < 10; k += 2) {
        const double t = -M_PI / 2 + k * M_PI / 5;
        const QPointF axis(std::cos(t), std::sin(t));
        drags.push_back({c2 + axis * (0.5 * outer), c2 + axis * reach});
    }
    return drags;
}

// The star's outline, closed: its ten corners.
std::vector<QPointF> starOutline(const MC::Options& o)
{
    const double s = std::min(o.width, o.height);
    const QPointF c2(0.72 * o.width, 0.42 * o.height);
    std::vector<QPointF> loop;
    for (int k = 0; k <= 10; ++k) {
        const double r = (k % 2 ? 0.08 : 0.20) * s, t = -M_PI / 2 + k * M_PI / 5;
        loop.push_back(c2 + QPointF(r * std::cos(t), r * std::sin(t)));
    }
    return loop;
}

void drag(const Journey::Mapping& map, const std::vector<QPointF>& points, int steps)
{
    const QPoint first = map.screen(points.front().x(), points.front().y());
    xdotool({"mousemove", "--sync", QString::number(first.x()), QString::number(first.y()), "sleep", "0.05",
             "mousedown", "1"});
    for (std::size_t i = 1; i < points.size(); ++i)
        for (int k = 1; k <= steps; ++k) {
            const QPointF p = points[i - 1] + (points[i] - points[i - 1]) * (double(k) / steps);
            const QPoint q = map.screen(p.x(), p.y());
            xdotool({"mousemove", "--sync", QString::number(q.x()), QString::number(q.y()), "sleep", "0.02"});
        }
    xdotool({"mouseup", "1"});
    sleepMs(150);
}

Figures figuresOf(const std::string& output, const MC::Composite& c, const std::string& name)
{
    const QImage result = QImage(QString::fromStdString(output)).convertToFormat(QImage::Format_RGBA8888);
    EXPECT_EQ(result.size(), QSize(c.width, c.height));
    if (result.size() != QSize(c.width, c.height))
        return {};
    std::vector<std::uint8_t> alpha(c.pixels());
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            alpha[std::size_t(y) * c.width + x] = std::uint8_t(qAlpha(result.pixel(x, y)));
    std::vector<std::uint8_t> band(c.pixels());
    for (std::size_t i = 0; i < band.size(); ++i)
        band[i] = 1;
    Figures f;
    f.iou = MC::iou(alpha, c.alpha);
    // Where the wrong pixels lie (mask >= 128 against alpha >= 0.5): by
    // their chessboard distance from the true edge, and a picture of them
    // (missed subject red, taken background blue, over the true alpha).
    std::vector<bool> edge(c.pixels());
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const std::size_t i = std::size_t(y) * c.width + x;
            const bool in = c.alpha[i] >= 0.5f;
            edge[i] = (x + 1 < c.width && (c.alpha[i + 1] >= 0.5f) != in) ||
                      (y + 1 < c.height && (c.alpha[i + c.width] >= 0.5f) != in);
        }
    const std::vector<int> distance = MC::chessboardDistance(edge, c.width, c.height);
    QImage errors(c.width, c.height, QImage::Format_RGB32);
    int missed[3] = {}, taken[3] = {}; // within 2, within 8, farther
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const std::size_t i = std::size_t(y) * c.width + x;
            const bool m = alpha[i] >= 128, t = c.alpha[i] >= 0.5f;
            const int g = int(std::lround(c.alpha[i] * 90));
            errors.setPixel(x, y, m == t ? qRgb(g, g, g) : t ? qRgb(255, 40, 40) : qRgb(40, 120, 255));
            const int k = distance[i] <= 2 ? 0 : distance[i] <= 8 ? 1 : 2;
            missed[k] += t && !m;
            taken[k] += m && !t;
        }
    errors.save(QStringLiteral(ILVEX_SHOT_DIR "/selectjourney-") + QString::fromStdString(name) +
                QStringLiteral("-errors.png"));
    std::printf("[selectjourney] %s: missed subject %d / %d / %d, taken background %d / %d / %d pixels "
                "(within 2 px of the edge / 3-8 px / farther)\n",
                name.c_str(), missed[0], missed[1], missed[2], taken[0], taken[1], taken[2]);
    // SAD over the whole picture, in thousands of pixels.
    f.sad = MC::bandError(alpha, c.alpha, band).sad / 1000.0;
    return f;
}

// One journey on the composite; with refine, Refine Edge runs before the
// image goes back. The figures of the returned alpha.
Figures quickSelection(MC::Edge edge, bool refine)
{
    const std::string name = std::string(MC::edgeName(edge)) + (refine ? "-refine" : "");
    const MC::Options o = compositeOptions(edge);
    const MC::Composite c = MC::makeComposite(QStringLiteral(ILVEX_SAMPLES_DIR), o);
    QImage picture = c.image().convertToFormat(QImage::Format_RGBA8888);
    QDir().mkpath(qpath("/files"));
    const std::string input = path("/files/qs.png"), output = path("/files/qs-out.png");
    EXPECT_TRUE(picture.save(QString::fromStdString(input)));
    QFile::remove(QString::fromStdString(output));
    {
        // The band comes from the stroke alone.
        QSettings settings(kSettingsFile, QSettings::IniFormat);
        settings.setValue(kGroup + QStringLiteral("RefineEdge/EdgeRadius"), 0);
        // The window keeps the Quick Selection brush's size from the last
        // run; each journey starts from the tool's own 50 and makes it
        // smaller with the bracket key, so the two journeys on one
        // composite paint alike.
        settings.setValue(kGroup + QStringLiteral("Mode2/Tool1/penSize"), 50);
    }
    const int prepared = count("runFinishEvent(): algorithmOk = 1");
    const pid_t host = startHost(input, output, "/files/host-qs.out");
    EXPECT_GE(host, 0);
    const Geometry g = preparedWindow(prepared);
    if (g.serial == 0)
        return {};
    focusWindow();
    // Large enough for the refine panel's buttons, as a person would make it.
    // (The window keeps its size in the settings from the last run.)
    const QSize windowSize(1500, 1260);
    if (g.rect("PluginUIClass").size() != windowSize) {
        xdotool({"search", "--sync", "--onlyvisible", "--name", "Velistrom", "windowsize", "--sync",
                 QString::number(windowSize.width()), QString::number(windowSize.height())});
        const Geometry sized = Journey::waitGeometry(
            qpath("/files/geometry.json"), g.serial,
            [windowSize](const Geometry& h) { return h.rect("PluginUIClass").size() == windowSize; }, 20000);
        EXPECT_GT(sized.serial, 0) << "the window did not take its new size";
    }
    // The view settles after a resize (the image is placed anew).
    sleepMs(1500);
    const Geometry g2 = Journey::readGeometry(qpath("/files/geometry.json"));
    EXPECT_EQ(g2.rect("PluginUIClass").size(), windowSize);

    // Quick Selection (the window starts with it; its button or key would
    // switch it off again) with a brush narrower than the star's points
    // (the bracket key takes 5 off its 50), drags inside the subject.
    for (int i = 0; i < 7; ++i)
        xdotool({"key", "--delay", "30", "bracketleft"});
    for (const auto& d : insideDrags(o))
        drag(g2.map, d, 8);
    // What the drags left out near the outline: along just inside it (the
    // brush's 7.5 pixels from the outline plus a margin) where the subject
    // differs from what lies beyond (not on the right, where the cup's
    // silver spoon meets the cat's grey fur and the flood would run out),
    // and for the star its points with a brush of 5.
    drag(g2.map, insideOutline(o, 11, 95, 300), 2);
    if (edge == MC::Edge::Hard) {
        for (int i = 0; i < 2; ++i)
            xdotool({"key", "--delay", "30", "bracketleft"});
        for (const auto& d : starTips(o, 2.5))
            drag(g2.map, d, 6);
    }
    sleepMs(800);
    shot(name + "-1-selected");
    xdotool({"key", "ctrl+i"});
    sleepMs(500);
    shot(name + "-2-inverted");
    xdotool({"key", "Delete"});
    sleepMs(800);
    shot(name + "-3-cleared");

    if (refine) {
        const int taken = count("RefineEdgeUI::runFinished() : result taken");
        EXPECT_EQ(Journey::clickOn(g2, "btnRefine"), 0);
        const Geometry hosted = Journey::waitGeometry(
            qpath("/files/geometry.json"), g2.serial,
            [](const Geometry& h) { return h.hosted == QLatin1String("RefineEdgeUIClass") && h.has("btnBox.Ok"); },
            20000);
        EXPECT_GT(hosted.serial, 0) << "Refine Edge did not open";
        if (hosted.serial == 0)
            return {};
        (void)taken;
        // The mask is refined (the selection is the cleared background).
        const int chosen = count("RefineEdgeUI::runFinished() : result taken");
        EXPECT_EQ(Journey::clickOn(hosted, "btnUseMask"), 0);
        EXPECT_TRUE(
            waitFor([chosen] { return count("RefineEdgeUI::runFinished() : result taken") > chosen; }, 20000));
        // The pen's size, whatever it starts at: down to its smallest, 10
        // (each bracket key takes 5 off), and for hair up again to 30, about
        // as wide as the hair is long. On the hard edge the pen of 10 goes
        // along the whole outline, the ellipse's (2 pixels outside it, where
        // the selection took background) and the star's; on hair round the
        // ellipse over the strands, its inner rim on the outline.
        for (int i = 0; i < 40; ++i)
            xdotool({"key", "--delay", "20", "bracketleft"});
        if (edge != MC::Edge::Hard)
            for (int i = 0; i < 4; ++i)
                xdotool({"key", "--delay", "30", "bracketright"});
        std::vector<std::vector<QPointF>> outlines = {insideOutline(o, edge == MC::Edge::Hard ? -2 : -13, 0, 360)};
        if (edge == MC::Edge::Hard)
            outlines.push_back(starOutline(o));
        for (const auto& outline : outlines) {
            const int before = count("RefineEdgeUI::runFinished() : result taken");
            drag(hosted.map, outline, 2);
            EXPECT_TRUE(
                waitFor([before] { return count("RefineEdgeUI::runFinished() : result taken") > before; }, 30000))
                << "the stroke started no cycle\n"
                << Journey::programLog(root).right(4000).toStdString();
        }
        sleepMs(800);
        shot(name + "-4-refine-stroke");
        EXPECT_EQ(Journey::clickOn(hosted, "btnBox.Ok"), 0);
        const Geometry back = Journey::waitGeometry(
            qpath("/files/geometry.json"), hosted.serial, [](const Geometry& h) { return h.hosted.isEmpty(); },
            30000);
        EXPECT_GT(back.serial, 0) << "Refine Edge did not close";
        sleepMs(800);
        shot(name + "-5-refined");
    }
    closeWithApply(host, "/files/host-qs.out");
    const Figures f = figuresOf(output, c, name);
    std::printf("[selectjourney] %s: IoU %.4f, SAD %.2f k\n", name.c_str(), f.iou, f.sad);
    return f;
}

// The figures each journey reaches are printed, with where the wrong pixels
// lie and a picture of them (selectjourney-<case>-errors.png). Refine Edge
// goes along the whole outline: on the hard edge it keeps the IoU at least
// where Quick Selection left it, on hair it raises it.
TEST(SelectJourney, QuickSelectionThenRefineEdgeOnTheHardEdge)
{
    const Figures plain = quickSelection(MC::Edge::Hard, false);
    EXPECT_GE(plain.iou, 0.97);
    const Figures refined = quickSelection(MC::Edge::Hard, true);
    EXPECT_GE(refined.iou, plain.iou);
}

TEST(SelectJourney, QuickSelectionThenRefineEdgeOnHair)
{
    const Figures plain = quickSelection(MC::Edge::Strands, false);
    EXPECT_GE(plain.iou, 0.85);
    const Figures refined = quickSelection(MC::Edge::Strands, true);
    EXPECT_GT(refined.iou, plain.iou);
}

} // namespace
