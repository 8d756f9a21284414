// The view's eyedropper on a shown window: picks average a 3 x 3 box
// weighted by alpha (so transparent pixels do not darken the colour), shrink
// at the image's corners, report nothing over (nearly) transparent pixels,
// and read planes of every colour space in their own terms. The expected
// colours are computed here from the pixels the fixture wrote.

#include "WindowTestSupport.h"

#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "dataview/tools/EyeDropperTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataView;
using DataStorage::ColorExchange;
using DataStorage::PixelFormat;
using DataStorage::PixelPlane;
using WindowTest::ShownWindow;

namespace {

// The comma expression runs PrepareEnvironment while the file's globals are initialised, so before
// SetUpTestSuite calls EnsureApplication; the stored true only gives the call a variable to hang
// on.
const bool prepared = (WindowTest::PrepareEnvironment(), true);

class EyeDropper : public ::testing::Test {
protected:
    static void SetUpTestSuite() { WindowTest::EnsureApplication("dataview_eyedropper_test"); }
};

constexpr int W = 16;
constexpr int H = 12;

// The components of pixel (x, y) in the plane's channel order.
using PixelFn = std::function<std::vector<float>(int x, int y)>;

// The pixels come from a function so that makePlane and expectedPick read one source and the
// expected colour never passes through the plane. The function must return the same number of
// components at each position, as many as the plane has channels.
struct Fixture {
    std::uint32_t channels;
    DataStorage::ChannelType type;
    PixelFn pixel;
    ISize size{W, H};
};

PixelPlane makePlane(const Fixture& f)
{
    PixelPlane plane(f.channels, f.type, f.size);
    // The buffer is float whatever type the plane has; handing tSetData this second format makes
    // it convert to the plane's 8-bit, 16-bit or float storage.
    const PixelFormat format(f.channels, DataStorage::ChannelType_Float);
    std::vector<float> data;
    for (int y = 0; y < f.size.height; ++y)
        for (int x = 0; x < f.size.width; ++x)
            for (float v : f.pixel(x, y))
                data.push_back(v);
    DataStorage::tSetData(plane, plane.rect(), data.data(), 0, format);
    return plane;
}

// What a pick at q should give: the alpha-weighted mean of the pixels of the
// 3 x 3 box about q that lies inside the image (pixels below 10/255 count
// for nothing), alpha then 1; nothing when the mean alpha is below 10/255.
std::optional<std::vector<float>> expectedPick(const Fixture& f, IPoint q, int alphaIndex)
{
    // Taken from pixel (0, 0) and counting alpha, so the result has one entry for each component
    // of the plane.
    const std::size_t count = f.pixel(0, 0).size();
    std::vector<double> sums(count, 0.0);
    double alphaSum = 0.0;
    int n = 0;
    // Clamping both ends drops what lies outside the image instead of repeating edge pixels: at
    // (0, 0) both loops run 0 to 1 and n ends at 4, not 9.
    for (int y = std::max(q.y - 1, 0); y <= std::min(q.y + 1, f.size.height - 1); ++y)
        for (int x = std::max(q.x - 1, 0); x <= std::min(q.x + 1, f.size.width - 1); ++x) {
            // Counted before the alpha test, so a skipped pixel adds no colour but still lowers
            // the mean alpha. With four opaque and five transparent pixels the mean is 4/9.
            ++n;
            const std::vector<float> p = f.pixel(x, y);
            const double a = alphaIndex < 0 ? 1.0 : p[std::size_t(alphaIndex)];
            if (a < 10.0 / 255.0)
                continue;
            for (std::size_t c = 0; c < count; ++c)
                sums[c] += p[c] * a;
            alphaSum += a;
        }
    // This also keeps the division below from a zero alphaSum: when all nine pixels have alpha
    // 9.5/255 each is skipped, 0/9 is under the limit and nothing is returned.
    if (alphaSum / n < 10.0 / 255.0)
        return std::nullopt;
    std::vector<float> out(count);
    // Dividing by the summed alpha rather than by n undoes the weighting. Four opaque red pixels
    // among five transparent green ones give 4/4 = 1 for red and 0 for green, not a darkened 4/9.
    for (std::size_t c = 0; c < count; ++c)
        out[c] = int(c) == alphaIndex ? 1.0f : float(sums[c] / alphaSum);
    return out;
}

// Half a pixel is added to aim at the pixel's centre, so that cutting the result to whole numbers
// stays inside the same image pixel once zoomed in. The mapping uses the view as it is now, so set
// the zoom first.
QPoint onScreen(const ShownWindow& w, IPoint image)
{
    const DPoint v = w.window.ImageToViewport(DPoint(image.x + 0.5, image.y + 0.5));
    return QPoint(int(v.x), int(v.y));
}

// The connections capture this, so a Recorder must not be copied or moved, and the tool must emit
// nothing after the Recorder is gone.
struct Recorder {
    std::vector<std::pair<ColorExchange, IPoint>> presses, selections, live;
    // Runs parallel to live: entry i is the button state that came with live[i].
    std::vector<bool> livePressed;
    int releases = 0, requests = 0, disconnects = 0;

    explicit Recorder(EyeDropperTool& tool)
    {
        QObject::connect(&tool, &EyeDropperTool::mousePress,
                         [this](const ColorExchange& c, IPoint p) { presses.emplace_back(c, p); });
        QObject::connect(&tool, &EyeDropperTool::colorSelected,
                         [this](const ColorExchange& c, IPoint p) { selections.emplace_back(c, p); });
        QObject::connect(&tool, &EyeDropperTool::currentColor, [this](const ColorExchange& c, IPoint p, bool down) {
            live.emplace_back(c, p);
            livePressed.push_back(down);
        });
        QObject::connect(&tool, &EyeDropperTool::mouseRelease, [this] { ++releases; });
        QObject::connect(&tool, &EyeDropperTool::colorRequested, [this] { ++requests; });
        QObject::connect(&tool, &EyeDropperTool::disconnected, [this] { ++disconnects; });
    }
};

// The loop follows the length of want, so values of got beyond it go unchecked; a gray pick
// compares two components, a CMYK pick five.
void expectColor(const ColorExchange& got, int colorSpace, const std::vector<float>& want, float tolerance)
{
    EXPECT_EQ(got.colorSpace, colorSpace);
    for (std::size_t c = 0; c < want.size(); ++c)
        EXPECT_NEAR(got.values[c], want[c], tolerance) << "component " << c;
}

std::vector<float> redOr(bool red, float alpha)
{
    return red ? std::vector<float>{1, 0, 0, alpha} : std::vector<float>{0, 1, 0, alpha};
}

// A fixture's pixel function has to match its mask: four components for RGBA, three for RGB, two
// for GrayA and five for CMYKA, with alpha last where there is one.
constexpr std::uint32_t RGBA = 0x201c;
constexpr std::uint32_t RGB = 0x1c;
constexpr std::uint32_t GrayA = 0x2002;
constexpr std::uint32_t CMYKA = 0x21e0;

// Each case tests two picks in one gesture: the colour under press must arrive with mousePress,
// the one under drag with colorSelected.
struct PickCase {
    std::string name;
    Fixture fixture;
    int colorSpace;
    int alphaIndex; // -1: the plane has no alpha
    IPoint press, drag;
};

TEST_F(EyeDropper, PicksTable)
{
    // Each channel gets its own slope, x/16, y/12 and (x + y)/28, so swapped channels or a box
    // that is off by a pixel change the result.
    const auto gradient = [](int x, int y, float alpha) {
        return std::vector<float>{x / float(W), y / float(H), (x + y) / float(W + H), alpha};
    };
    const PickCase cases[] = {
        {"opaque red", {RGBA, DataStorage::ChannelType_Float, [](int, int) { return redOr(true, 1); }}, 2, 3,
         {7, 5}, {8, 6}},
        {"alpha 0.5 over a gradient, 8-bit",
         {RGBA, DataStorage::ChannelType_UInt8,
          [](int x, int y) {
              // Multiples of 1/255, which the plane stores exactly.
              return std::vector<float>{x * 15 / 255.0f, y * 20 / 255.0f, (x + y) * 7 / 255.0f, 128 / 255.0f};
          }},
         2, 3, {7, 5}, {3, 9}},
        {"alphas 0.2 and 1 weigh the colours",
         {RGBA, DataStorage::ChannelType_Float,
          [&](int x, int y) { return gradient(x, y, (x + y) % 2 ? 0.2f : 1.0f); }},
         2, 3, {7, 5}, {10, 2}},
        {"five transparent green and four red pixels give red",
         {RGBA, DataStorage::ChannelType_Float, [](int x, int y) { return redOr((x + y) % 2 == 1, (x + y) % 2); }},
         2, 3, {8, 6}, {4, 4}},
        {"all below 10/255 gives nothing",
         {RGBA, DataStorage::ChannelType_Float, [](int, int) { return redOr(true, 9.5f / 255.0f); }}, 2, 3, {7, 5},
         {8, 6}},
        {"corner boxes are 2 x 2",
         {RGBA, DataStorage::ChannelType_Float, [&](int x, int y) { return gradient(x, y, 1.0f); }}, 2, 3, {0, 0},
         {W - 1, H - 1}},
        {"a plane without alpha is opaque",
         {RGB, DataStorage::ChannelType_Float,
          [](int x, int y) { return std::vector<float>{x / float(W), 0.25f, y / float(H)}; }},
         2, -1, {7, 5}, {0, H - 1}},
        {"gray",
         {GrayA, DataStorage::ChannelType_Float,
          [](int x, int y) { return std::vector<float>{(x * y) / float(W * H), x % 3 ? 1.0f : 0.4f}; }},
         1, 1, {7, 5}, {W - 1, 0}},
        {"CMYK",
         {CMYKA, DataStorage::ChannelType_Float,
          [](int x, int y) {
              // Alpha depends on the row and the fourth component on the column. About (7, 5) the
              // alphas add up to 3 + 1.8 + 3 = 7.8, and the fourth component is 0.3 * 2.6 / 7.8 =
              // 0.1.
              return std::vector<float>{x / float(W), y / float(H), 0.5f, (x % 2) * 0.3f, y % 2 ? 0.6f : 1.0f};
          }},
         3, 4, {7, 5}, {2, 2}},
        {"a box across four tiles",
         {RGBA, DataStorage::ChannelType_UInt16,
          [](int x, int y) {
              // The box about (64, 64) spans 63 to 65 on both axes. The colours are multiples of
              // 1/65535 and stay in range (129 * 500 = 64500); alpha 0.5 lies between two 16-bit
              // steps, an error of about 8e-6 that only touches the weights.
              return std::vector<float>{x * 500 / 65535.0f, y * 900 / 65535.0f, 0.0f, (x + y) % 3 ? 1.0f : 0.5f};
          },
          ISize(130, 70)},
         2, 3, {64, 64}, {63, 40}},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShownWindow w(ISize(400, 300), c.fixture.size);
        // Has to precede onScreen, which maps through the current view. At zoom 4 an image pixel
        // is four units wide, enough for the truncation there to stay inside it.
        w.window.SetImagePivotZoom(DPoint(c.press.x, c.press.y), 4.0, true);
        const PixelPlane plane = makePlane(c.fixture);
        EyeDropperTool tool;
        // The tool is given a pointer, so the plane is declared before it and outlives it.
        tool.SetSamplePlane(&plane);
        Recorder r(tool);
        w.window.SetTool(&tool);

        const QPoint press = onScreen(w, c.press), drag = onScreen(w, c.drag);
        w.Move(press);
        w.Press(press);
        w.Move(drag, Qt::LeftButton);
        w.Release(drag);

        const auto atPress = expectedPick(c.fixture, c.press, c.alphaIndex);
        const auto atDrag = expectedPick(c.fixture, c.drag, c.alphaIndex);
        const float tolerance = 1e-5f;
        // An ASSERT, because presses[0] is read next; a pick over nearly transparent pixels must
        // send no signal at all, not an empty colour.
        ASSERT_EQ(r.presses.size(), atPress ? 1u : 0u);
        if (atPress) {
            EXPECT_EQ(r.presses[0].second, c.press);
            expectColor(r.presses[0].first, c.colorSpace, *atPress, tolerance);
            // For a plane without alpha the expected vector has three entries, so expectColor does
            // not reach the fourth value; it has to read as opaque.
            if (c.alphaIndex < 0) {
                EXPECT_EQ(r.presses[0].first.values[3], 1.0f);
            }
        }
        ASSERT_EQ(r.selections.size(), atDrag ? 1u : 0u);
        if (atDrag) {
            EXPECT_EQ(r.selections[0].second, c.drag);
            expectColor(r.selections[0].first, c.colorSpace, *atDrag, tolerance);
        }
        // Two requests per gesture even where no colour results; without a plane there are none,
        // as NoPlaneOrEmptyPlaneReadsNothing checks.
        EXPECT_EQ(r.requests, 2);
        EXPECT_EQ(r.releases, 1);
        // liveColor was left at its default here, so neither the plain move nor the drag reports a
        // current colour.
        EXPECT_TRUE(r.live.empty());
        EXPECT_FALSE(tool.IsPressed());
        // Detached while window, recorder and tool all still exist; at the end of the pass the
        // tool is destroyed before the window.
        w.window.SetTool(nullptr);
    }
}

TEST_F(EyeDropper, LiveColourFollowsThePointerAndEmptiesOnLeave)
{
    ShownWindow w(ISize(400, 300), ISize(W, H));
    // At zoom 8 the image takes 128 x 96 units, so all of it fits in the 400 x 300 window and each
    // position below can be reached.
    w.window.SetImagePivotZoom(DPoint(W / 2.0, H / 2.0), 8.0, true);
    // Transparent on the left half: live colour reads single pixels.
    const Fixture f{RGBA, DataStorage::ChannelType_Float,
                    [](int x, int y) {
                        return std::vector<float>{x / float(W), y / float(H), 0.5f, x < W / 2 ? 0.0f : 0.5f};
                    }};
    const PixelPlane plane = makePlane(f);
    EyeDropperTool tool;
    tool.liveColor = true;
    tool.SetSamplePlane(&plane);
    Recorder r(tool);
    w.window.SetTool(&tool);

    w.Move(onScreen(w, IPoint(12, 3)));
    w.Move(onScreen(w, IPoint(2, 3)));
    w.Press(onScreen(w, IPoint(13, 4)));
    w.Release(onScreen(w, IPoint(13, 4)));
    // sendEvent delivers at once and takes no ownership, so the event can live on the stack and
    // its signal is recorded before the checks.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w.gpu(), &leave);

    // Two moves, the press and the leave; the release adds no entry.
    ASSERT_EQ(r.live.size(), 4u);
    // The pixel's alpha is 0.5, yet the colour comes undarkened and with alpha 1, as in a box
    // pick.
    expectColor(r.live[0].first, 2, {12 / float(W), 3 / float(H), 0.5f, 1.0f}, 1e-6f);
    EXPECT_EQ(r.live[0].second, IPoint(12, 3));
    EXPECT_EQ(r.live[1].first.colorSpace, 0) << "a transparent pixel is no colour";
    EXPECT_EQ(r.live[1].second, IPoint(2, 3));
    expectColor(r.live[2].first, 2, {13 / float(W), 4 / float(H), 0.5f, 1.0f}, 1e-6f);
    EXPECT_EQ(r.live[3].first.colorSpace, 0);
    // Position (-1, -1) together with colour space 0 tells that the pointer has left, while a
    // transparent pixel keeps its real position.
    EXPECT_EQ(r.live[3].second, IPoint(-1, -1));
    EXPECT_EQ(r.livePressed, (std::vector<bool>{false, false, true, false}));
    w.window.SetTool(nullptr);
}

TEST_F(EyeDropper, NoPlaneOrEmptyPlaneReadsNothing)
{
    ShownWindow w(ISize(400, 300), ISize(W, H));
    const PixelPlane empty;
    EyeDropperTool tool;
    tool.SetSamplePlane(&empty);
    // An empty plane counts as no plane: the getter gives null although a valid pointer was set.
    EXPECT_EQ(tool.GetSamplePlane(), nullptr);
    Recorder r(tool);
    w.window.SetTool(&tool);
    const QPoint p = onScreen(w, IPoint(5, 5));
    w.Press(p);
    w.Move(p + QPoint(3, 3), Qt::LeftButton);
    w.Release(p);
    EXPECT_TRUE(r.presses.empty());
    EXPECT_TRUE(r.selections.empty());
    EXPECT_EQ(r.requests, 0);
    EXPECT_EQ(r.releases, 1) << "the press still ends";
    w.window.SetTool(nullptr);
}

TEST_F(EyeDropper, DisconnectedOncePerDetach)
{
    ShownWindow w(ISize(400, 300), ISize(W, H));
    EyeDropperTool tool;
    Recorder r(tool);
    w.window.SetTool(&tool);
    // Attaching is silent, the first time and again below; only taking the tool off the window is
    // counted.
    EXPECT_EQ(r.disconnects, 0);
    w.window.SetTool(nullptr);
    EXPECT_EQ(r.disconnects, 1);
    w.window.SetTool(&tool);
    w.window.SetTool(nullptr);
    EXPECT_EQ(r.disconnects, 2);
}

} // namespace
