// The Hue/Saturation panel and its hue range strip. The strip: hit tests at
// the seam, the push chains of a handle drag as a table, segment drags, the
// announcement after eight quiet ticks (once), on release, and not for a
// pointer back where it was announced; the painted segments across the
// edges. The panel: the protocol rows, the entry chosen at opening, the
// colorize switch, the strip writing the selected range's bounds, the mode
// list writing nothing, defaults keeping the entry, the result bar.

#include "PanelProtocol.h"

#include "document/adjust/kinds/HueSaturation.h"
#include "document/adjust/panels/HueSaturationPanel.h"
#include "document/adjust/presets/PresetsUI.h"
#include "document/adjust/widgets/HueSaturationSlider.h"

#include "gui/Param.h"
#include "style/StyleTestApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace PanelTest;
using GUI::HueSaturationSlider;

namespace {

// GoogleTest owns both environments, sets them up in the order they are registered and tears them
// down in reverse. With this one first, PresetFolders is in place before the application
// environment starts and goes away after it.
const auto* const folders = ::testing::AddGlobalTestEnvironment(new PresetFolders);
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("doc_huesaturationpanel_test"));

// Radians per degree. The adjustment stores hue in radians while the panel's rows count whole
// degrees, so the tests convert with this factor in both directions.
constexpr double Radian = 0.017453292519943295;

using Range = HueSaturationSlider::Range;

// Compares position by position without folding the ring: 0.0 and 1.0 count as different although
// they are the same place on the hue circle. The tolerance absorbs the float rounding of added
// moves, far below the 0.001 of one pixel on a 1000 pixel strip.
void ExpectRange(const Range& got, const Range& want)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(got[std::size_t(i)], want[std::size_t(i)], 2e-6f) << "handle " << i;
}

// A strip 1000 pixels wide, so that pixel x is position x / 1000.
struct Strip {
    // Leaves the widget's own starting range and active state alone. Several tests press without
    // calling Set and so depend on that start being 0.2, 0.3, 0.5, 0.7 and active: a press at 300
    // then takes handle 1.
    Strip()
    {
        s.resize(1000, 8);
        s.show();
    }
    void Set(const Range& r) { s.setRange(r.data()); }
    // Qt separates the button that caused an event from the buttons held after it. A press names
    // the left button in both, a move names no cause but still holds it, and a release names it as
    // the cause with nothing held. The strip's drag logic depends on these pairs.
    void Press(int x) { Send(QEvent::MouseButtonPress, x, Qt::LeftButton, Qt::LeftButton); }
    void Move(int x) { Send(QEvent::MouseMove, x, Qt::NoButton, Qt::LeftButton); }
    void Release(int x) { Send(QEvent::MouseButtonRelease, x, Qt::LeftButton, Qt::NoButton); }
    // Steps the rest counter by hand. No event loop runs between these calls, so the strip's real
    // timer adds no ticks and the counts in the tests are exact.
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            s.tick();
    }
    // Delivers the event synchronously, so the strip's state can be read as soon as this returns.
    // The height of 4 is the middle of the 8 pixel strip. Columns outside the widget are passed on
    // as they are, which some tests use.
    void Send(QEvent::Type type, int x, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, QPointF(x, 4), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&s, &e);
    }
    HueSaturationSlider s;
};

} // namespace

// ---- the strip

TEST(HueRangeStrip, PushChains)
{
    // A pushed handle lands 0.01 beyond the one pushing it, and moves caps how many handles are
    // placed, the dragged one included. Handle 1 at 0.3 moved by 0.95 reaches 1.25, which is 0.25;
    // handles 2, 3 and 0 go to 0.26, 0.27 and 0.28, and the fifth move puts handle 1 itself at
    // 0.29. With three moves the chain stops at handle 3, and handle 0 keeps 0.2.
    const struct {
        const char* what;
        Range start;
        int handle;
        float d;
        int moves;
        Range want;
    } chains[] = {
        {"free move", {0.2f, 0.3f, 0.5f, 0.7f}, 1, 0.15f, 5, {0.2f, 0.45f, 0.5f, 0.7f}},
        {"meets the next, pushes it", {0.2f, 0.3f, 0.5f, 0.7f}, 1, 0.25f, 5, {0.2f, 0.55f, 0.56f, 0.7f}},
        {"pushes two", {0.2f, 0.3f, 0.5f, 0.7f}, 1, 0.6f, 5, {0.2f, 0.9f, 0.91f, 0.92f}},
        {"round the ring, five moves", {0.2f, 0.3f, 0.5f, 0.7f}, 1, 0.95f, 5, {0.28f, 0.29f, 0.26f, 0.27f}},
        {"three moves only", {0.2f, 0.3f, 0.5f, 0.7f}, 1, 0.95f, 3, {0.2f, 0.25f, 0.26f, 0.27f}},
        {"left past the edge wraps", {0.2f, 0.3f, 0.5f, 0.7f}, 0, -0.25f, 5, {0.95f, 0.3f, 0.5f, 0.7f}},
        {"left, pushes the previous", {0.2f, 0.3f, 0.5f, 0.7f}, 2, -0.25f, 5, {0.2f, 0.24f, 0.25f, 0.7f}},
        {"left across the seam", {0.02f, 0.1f, 0.2f, 0.9f}, 1, -0.2f, 5, {0.89f, 0.9f, 0.2f, 0.88f}},
        {"a wrapped gap counts the turn", {0.9f, 0.95f, 0.05f, 0.1f}, 1, 0.12f, 5, {0.9f, 0.07f, 0.08f, 0.1f}},
        {"nothing to move", {0.2f, 0.3f, 0.5f, 0.7f}, 3, 0.0f, 5, {0.2f, 0.3f, 0.5f, 0.7f}},
    };
    for (const auto& c : chains) {
        SCOPED_TRACE(c.what);
        Range r = c.start;
        // Static and in place: it needs no widget, and r is a copy so that the table's start stays
        // untouched.
        HueSaturationSlider::MoveHandle(r, c.handle, c.d, c.moves);
        ExpectRange(r, c.want);
    }
}

TEST(HueRangeStrip, HitTestsAtTheSeam)
{
    // The inner handle is 5 pixels wide at a height of 8: handle 0 takes
    // x0 - 5 .. x0 + 2, handles 1 and 2 +-3.5 about their columns, handle 3
    // x3 - 2 .. x3 + 5, all open and not wrapping.
    const struct {
        Range range;
        int x;
        // -1 stands for no handle, and likewise for no segment below. Segment i lies between
        // handles i and i + 1, so 1 is the full effect and 2 the falling edge. For handle 0 at
        // column 980 the interval is 975 to 982, which takes 978 and leaves out 974.
        int handle;
        int segment;
    } hits[] = {
        {{0.98f, 0.995f, 0.01f, 0.03f}, 978, 0, -1},
        {{0.98f, 0.995f, 0.01f, 0.03f}, 974, -1, -1}, // beyond the interval
        {{0.98f, 0.995f, 0.01f, 0.03f}, 995, 1, -1},
        {{0.98f, 0.995f, 0.01f, 0.03f}, 10, 2, -1},
        {{0.98f, 0.995f, 0.01f, 0.03f}, 33, 3, -1},
        {{0.98f, 0.995f, 0.01f, 0.03f}, 0, -1, 1},    // full effect across the seam
        {{0.98f, 0.995f, 0.01f, 0.03f}, 1000, -1, 1},
        {{0.98f, 0.995f, 0.01f, 0.03f}, 20, -1, 2},
        {{0.98f, 0.995f, 0.01f, 0.03f}, 500, -1, -1},
        {{0.2f, 0.5f, 0.7f, 0.999f}, 0, -1, -1},      // handle 3's interval does not wrap
        {{0.2f, 0.5f, 0.7f, 0.999f}, 1000, 3, -1},
        {{0.001f, 0.3f, 0.5f, 0.7f}, 999, -1, -1},    // nor does handle 0's
        {{0.001f, 0.3f, 0.5f, 0.7f}, 2, 0, -1},
    };
    for (const auto& h : hits) {
        SCOPED_TRACE(h.x);
        // A new strip for each row, so no drag or range is carried from one hit test into the
        // next.
        Strip strip;
        strip.Set(h.range);
        strip.Press(h.x);
        // The grabbed part is read between press and release, while the drag is still on.
        EXPECT_EQ(strip.s.draggedHandle(), h.handle);
        EXPECT_EQ(strip.s.draggedSegment(), h.segment);
        strip.Release(h.x);
    }
}

// Drags through real mouse events, each block on its own strip. A thousand pixels make one turn,
// so a move of 60 columns shifts positions by 0.06.
TEST(HueRangeStrip, DragsByMouse)
{
    {
        SCOPED_TRACE("the middle segment moves the whole range across the seam");
        Strip strip;
        strip.Set({0.875f, 0.958f, 0.042f, 0.125f});
        strip.Press(0);
        ASSERT_EQ(strip.s.draggedSegment(), 1);
        strip.Move(30);
        // 60 pixels from the press in total: 0.958 becomes 1.018 and folds to 0.018, while 0.875
        // becomes 0.935 and stays on its side of the seam. All four handles keep their distances.
        strip.Move(60);
        ExpectRange(strip.s.range(), {0.935f, 0.018f, 0.102f, 0.185f});
        strip.Release(60);
    }
    {
        SCOPED_TRACE("an outer segment: the leading handle pushes, the trailing one follows");
        Strip strip;
        strip.Set({0.2f, 0.3f, 0.5f, 0.7f});
        strip.Press(600);
        ASSERT_EQ(strip.s.draggedSegment(), 2);
        strip.Move(900); // +0.3: handle 3 to 1.0, no push (gap to handle 0 is 0.5)
        // Handle 3 must read 1.0 here. Landing exactly on the right edge does not fold to 0.0, and
        // ExpectRange would reject that.
        ExpectRange(strip.s.range(), {0.2f, 0.3f, 0.8f, 1.0f});
        strip.Move(400); // -0.5: handle 2 leads and pushes handle 1 by 0.01
        ExpectRange(strip.s.range(), {0.2f, 0.29f, 0.3f, 0.5f});
        strip.Release(400);
    }
    {
        SCOPED_TRACE("a handle dragged past the left edge wraps");
        Strip strip;
        strip.Set({0.2f, 0.3f, 0.5f, 0.7f});
        strip.Press(200);
        ASSERT_EQ(strip.s.draggedHandle(), 0);
        // The pointer may leave the widget during a drag. 250 pixels to the left take handle 0
        // from 0.2 to -0.05, which wraps to 0.95; handle 3 at 0.7 is still far enough away not to
        // be pushed.
        strip.Move(-50);
        ExpectRange(strip.s.range(), {0.95f, 0.3f, 0.5f, 0.7f});
        strip.Release(-50);
    }
    {
        SCOPED_TRACE("a move without the button ends the drag");
        Strip strip;
        QSignalSpy spy(&strip.s, &HueSaturationSlider::valueChanged);
        strip.Press(300);
        strip.Move(320);
        // No button is held, as when the release went elsewhere. The strip closes the drag at the
        // last position it took, 320, so the range below shows 0.32 and not 0.34.
        strip.Send(QEvent::MouseMove, 340, Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(strip.s.draggedHandle(), -1);
        EXPECT_EQ(spy.count(), 1) << "the pending change is announced";
        ExpectRange(strip.s.range(), {0.2f, 0.32f, 0.5f, 0.7f});
    }
    {
        SCOPED_TRACE("inactive: presses are ignored");
        Strip strip;
        strip.s.setActive(false);
        strip.Press(300);
        strip.Move(350);
        strip.Release(350);
        ExpectRange(strip.s.range(), {0.2f, 0.3f, 0.5f, 0.7f});
    }
}

// One strip goes through all the steps in order, and the signal count runs on from step to step.
// Handle 1 follows the pointer, so each new press starts at the column where the previous release
// left it.
TEST(HueRangeStrip, AnnouncedAfterRestOnce)
{
    Strip strip;
    QSignalSpy spy(&strip.s, &HueSaturationSlider::valueChanged);
    strip.Press(300);
    strip.Release(300);
    EXPECT_EQ(spy.count(), 0) << "a click without a move";

    strip.Press(300);
    strip.Move(310);
    EXPECT_FALSE(strip.s.isResting());
    strip.Ticks(7);
    EXPECT_EQ(spy.count(), 0);
    strip.Ticks(1);
    EXPECT_EQ(spy.count(), 1) << "the eighth quiet tick";
    strip.Ticks(40);
    EXPECT_EQ(spy.count(), 1) << "not again until the pointer moves";
    strip.Move(320);
    strip.Ticks(5);
    // Five ticks have passed since column 320. This move drops them, so seven more are not enough
    // although twelve have gone by in all; the eighth after this move announces.
    strip.Move(321);
    strip.Ticks(7);
    EXPECT_EQ(spy.count(), 1) << "a move restarts the count";
    strip.Ticks(1);
    EXPECT_EQ(spy.count(), 2);
    // Back to where it was announced, then rest: nothing new to announce.
    strip.Move(330);
    // The pointer did move, but it rests at the column last announced. The strip compares
    // positions and does not merely note that something moved, so neither the ticks nor the
    // release below signal again.
    strip.Move(321);
    strip.Ticks(8);
    EXPECT_EQ(spy.count(), 2);
    strip.Release(321);
    EXPECT_EQ(spy.count(), 2) << "the release finds the announced anchor";
    EXPECT_TRUE(strip.s.isResting());

    // A drag that ends without a pause: once, on release.
    strip.Press(321);
    strip.Move(350);
    strip.Move(360);
    // The release announces the pending change at once, and the two moves before it give one
    // signal between them.
    strip.Release(360);
    EXPECT_EQ(spy.count(), 3);

    // The real timer drives the ticks.
    strip.Press(360);
    strip.Move(380);
    // (a loaded machine may stretch the ticks: wait for it, then check
    // that the rest is announced once)
    EXPECT_TRUE(QTest::qWaitFor([&] { return spy.count() == 4; }, 5000));
    // Twenty tick lengths are more than twice the eight needed for an announcement, enough time
    // for a wrongly repeated one to show.
    QTest::qWait(20 * HueSaturationSlider::TickMs);
    EXPECT_EQ(spy.count(), 4);
    strip.Release(380);
    EXPECT_EQ(spy.count(), 4);
}

// At 240 pixels the handles fall near columns 210, 230, 10 and 30. Columns 220 and 20 therefore
// lie in the outer segments, 235 and 4 in the middle one on either side of the seam, and 100 and
// 180 outside the range.
TEST(HueRangeStrip, PaintsSegmentsAcrossTheEdges)
{
    HueSaturationSlider s;
    s.resize(240, 8);
    const float reds[4] = {0.875f, 0.9583f, 0.0417f, 0.125f};
    s.setRange(reds);
    // Renders the widget into an image without showing it on screen.
    QImage image = s.grab().toImage();
    const QColor background = s.palette().color(QPalette::Window);
    const struct {
        int x;
        QColor colour;
    } columns[] = {{220, QColor(150, 150, 150)}, {235, QColor(120, 120, 120)}, {4, QColor(120, 120, 120)},
                   {20, QColor(150, 150, 150)},  {100, background},             {180, background}};
    for (const auto& c : columns) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(image.pixelColor(c.x, 7).rgb(), c.colour.rgb());
    }
    // Handles: the inner ones are light grey with a black outline.
    const int x1 = int(0.9583f * 240.0f);
    EXPECT_EQ(image.pixelColor(x1, 6).rgb(), QColor(200, 200, 200).rgb());
    s.setActive(false);
    image = s.grab().toImage();
    EXPECT_NE(image.pixelColor(235, 7).rgb(), QColor(120, 120, 120).rgb()) << "inactive: no range";
}

// ---- the panel

namespace {

// Builds an adjustment that differs from a neutral one in a single entry. Hue is in radians and
// saturation a fraction, so 0.3 appears as 30 in the panel's row.
Adjustment::ptr_t HueSat(int entry, float hue, float saturation = 0.0f)
{
    auto* a = new Adjustment_HueSaturation;
    a->params().Ranges[entry].Hue = hue;
    a->params().Ranges[entry].Saturation = saturation;
    return Adjustment::ptr_t(a);
}

// The last two numbers are in row units: the value the built adjustment should show, then a
// different one to set. The second case names no entry; it relies on the panel opening on Blues
// because that is the shifted range, so that the saturation row edits Blues.
const PanelCase Rows[] = {
    {"HueSaturationMaster", [] { return HueSat(HueSaturationModel_Master, float(20 * Radian)); },
     [](QWidget* p, double v) { Widget<GUI::Param>(p, "paramHue")->setValue(int(v)); }, 20, -75},
    {"HueSaturationBlues", [] { return HueSat(HueSaturationModel_Blues, 0.0f, 0.3f); },
     [](QWidget* p, double v) { Widget<GUI::Param>(p, "paramSaturation")->setValue(int(v)); }, 30, -60},
};

// An unchecked cast, valid because every case in these tests builds a hue/saturation adjustment. A
// host for another kind must not be passed here or to Working.
Adj_HueSaturationUI* Panel(const PanelHost& h)
{
    return static_cast<Adj_HueSaturationUI*>(h.panel);
}

// Returns a reference into the panel's own parameters, so later edits show through it. Copy the
// result where a state has to be kept for comparison.
const HueSaturationParams& Working(const PanelHost& h)
{
    return static_cast<const Adjustment_HueSaturation&>(h.panel->GetParams()).params();
}

} // namespace

TEST(HueSaturationPanel, Protocol)
{
    for (const PanelCase& c : Rows) {
        CheckStartChangeRenderAndCommit(c);
        CheckEndingsWithoutAChangeRollBack(c);
        CheckDefaultsAndPresets(c);
        CheckProgramSetValuesAreSilent(c);
    }
}

// Fixes what other code looks up by name or number: object names, row limits and the list's order.
// Each list item carries its own index as data, which lets the tests pass HueSaturationModel
// values straight to setCurrentIndex.
TEST(HueSaturationPanel, FormAndCaptions)
{
    Host h(Rows[0]);
    h.Start();
    QWidget* p = h.panel;
    EXPECT_EQ(p->objectName(), QStringLiteral("Adj_HueSaturationUIClass"));
    auto* mode = Widget<QComboBox>(p, "cbMode");
    ASSERT_EQ(mode->count(), 7);
    const char* names[] = {"Master", "Reds", "Yellows", "Greens", "Cyans", "Blues", "Magentas"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(mode->itemText(i), QString::fromLatin1(names[i]));
        EXPECT_EQ(mode->itemData(i).toUInt(), unsigned(i));
    }
    // The two hue rows differ in meaning: colorize picks an absolute hue from 0 to 360, while a
    // range shifts by up to 180 degrees either way. Saturation likewise starts at 0 for colorize
    // but can be negative for a range.
    const struct {
        const char* row;
        int min, max;
        const char* caption;
    } rows[] = {{"paramHueColorize", 0, 360, "Hue"},
                {"paramSaturationColorize", 0, 100, "Saturation"},
                {"paramLightnessColorize", -100, 100, "Lightness"},
                {"paramHue", -180, 180, "Hue"},
                {"paramSaturation", -100, 100, "Saturation"},
                {"paramLightness", -100, 100, "Lightness"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        auto* row = Widget<GUI::Param>(p, r.row);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->minimum(), r.min);
        EXPECT_EQ(row->maximum(), r.max);
        // The English entries of the source texts ("LighnessColorize", ...).
        EXPECT_EQ(row->captionLabel()->text(), QString::fromLatin1(r.caption));
    }
    EXPECT_EQ(Widget<QCheckBox>(p, "paramChbColorize")->text(), QStringLiteral("Colorize"));
    for (const char* name : {"lblOriginColors", "rangeSelector", "lblResultColors"})
        EXPECT_NE(Widget<QWidget>(p, name), nullptr) << name;
    h.popup->show();
    EXPECT_FALSE(Widget<QLabel>(p, "lblOriginColors")->pixmap(Qt::ReturnByValue).isNull()) << "drawn on show";
    h.Accept(false);
}

TEST(HueSaturationPanel, EntryChosenAtOpening)
{
    {
        SCOPED_TRACE("only Blues shifted");
        // Only the factory matters here. The name, the setter and both values belong to the shared
        // protocol checks, which this test does not call, so they are left blank.
        Host h({"", [] { return HueSat(HueSaturationModel_Blues, 0.0f, 0.3f); }, nullptr, 0, 0});
        h.Start();
        EXPECT_EQ(Panel(h)->GetSelectedEntry(), int(HueSaturationModel_Blues));
        EXPECT_EQ(Widget<QComboBox>(h.panel, "cbMode")->currentText(), QStringLiteral("Blues"));
        // Strip positions run from red at the left edge with cyan at 0.5, while bounds are angles
        // from cyan. A bound of 15 degrees sits at 0.5 + 15 / 360, that is 195 / 360.
        auto* strip = Widget<HueSaturationSlider>(h.panel, "rangeSelector");
        EXPECT_TRUE(strip->isActive());
        // Blues: 15, 45, 75, 105 degrees from cyan.
        ExpectRange(strip->range(), {float(195.0 / 360), float(225.0 / 360), float(255.0 / 360), float(285.0 / 360)});
        EXPECT_EQ(Widget<GUI::Param>(h.panel, "paramSaturation")->value(), 30);
        h.Accept(false);
    }
    {
        SCOPED_TRACE("neutral");
        Host h({"", [] { return Adjustment::ptr_t(new Adjustment_HueSaturation); }, nullptr, 0, 0});
        h.Start();
        EXPECT_EQ(Panel(h)->GetSelectedEntry(), int(HueSaturationModel_Master));
        // Master has no bounds to show, so the strip is switched off.
        EXPECT_FALSE(Widget<HueSaturationSlider>(h.panel, "rangeSelector")->isActive());
        h.Accept(false);
    }
}

// One panel goes through all the steps, and later ones depend on earlier ones: the 30 degrees set
// on Reds must survive colorize and then be cleared by the defaults. Keep the order when adding
// steps.
TEST(HueSaturationPanel, ModeListStripColorizeAndDefaults)
{
    Host h({"", [] { return Adjustment::ptr_t(new Adjustment_HueSaturation); }, nullptr, 0, 0});
    h.Start();
    auto* mode = Widget<QComboBox>(h.panel, "cbMode");
    auto* strip = Widget<HueSaturationSlider>(h.panel, "rangeSelector");
    auto* hue = Widget<GUI::Param>(h.panel, "paramHue");

    // Choosing Reds shows its bounds, wrapping across the strip's edges;
    // the layer is not touched and the bar keeps its name.
    mode->setCurrentIndex(HueSaturationModel_Reds);
    // Still null: browsing the list must not begin a change. The strip drag below is the first
    // edit, and the same call then returns an object.
    EXPECT_EQ(h.panel->GetWritable(), nullptr);
    EXPECT_EQ(PresetShown(*h.panel), QStringLiteral("Default"));
    EXPECT_TRUE(strip->isActive());
    ExpectRange(strip->range(), {0.875f, float(345.0 / 360), float(15.0 / 360), 0.125f});

    // Dragging the strip writes the Reds bounds (the middle segment, by 0.1).
    strip->resize(1000, 8);
    // Column 0 lies between Reds handle 1 at 958 and handle 2 at 42 across the seam, so the press
    // takes the middle segment. The three events are sent again further down, on Master.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 4), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 4), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(100, 4), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(strip, &press);
    QCoreApplication::sendEvent(strip, &move);
    QCoreApplication::sendEvent(strip, &release);
    // A reference on purpose: the hue check further down reads the new value through it.
    const HueSaturationRange& reds = Working(h).Ranges[HueSaturationModel_Reds];
    const double turn = 6.283185307179586;
    // The inverse of the strip mapping, (position - 0.5) x turn. Handle 0 goes from 0.875 to
    // 0.975, a bound of about 2.985. Handle 1 passes the edge, 1.0583 folding to 0.0583, so its
    // bound is negative, about -2.775.
    EXPECT_NEAR(reds.pH0, float((0.975 - 0.5) * turn), 1e-5);
    EXPECT_NEAR(reds.pH1, float((345.0 / 360 + 0.1 - 1 - 0.5) * turn), 1e-5);
    EXPECT_NEAR(reds.pH3, float((0.225 - 0.5) * turn), 1e-5);
    ASSERT_NE(h.panel->GetWritable(), nullptr);
    // The layer's adjustment must match the panel's parameters after an edit; this is how the test
    // sees that the change got through.
    EXPECT_TRUE(h.Current()->IsEqual(h.panel->GetParams()));
    EXPECT_EQ(PresetShown(*h.panel), QStringLiteral("Custom"));

    // The hue row on Reds: 30 degrees in radians.
    hue->setValue(30);
    // An exact comparison: the panel's conversion has to round to the same float as 30 times the
    // double constant.
    EXPECT_EQ(reds.Hue, float(30 * 0.017453292519943295));
    EXPECT_EQ(Working(h).Ranges[HueSaturationModel_Master].Hue, 0.0f);

    // Master: the strip is inactive and writes nothing.
    mode->setCurrentIndex(HueSaturationModel_Master);
    EXPECT_FALSE(strip->isActive());
    EXPECT_EQ(hue->value(), 0);
    // Must be a copy. A reference would compare the working parameters with themselves and pass
    // whatever the strip wrote.
    const HueSaturationParams before = Working(h);
    QCoreApplication::sendEvent(strip, &press);
    QCoreApplication::sendEvent(strip, &move);
    QCoreApplication::sendEvent(strip, &release);
    EXPECT_TRUE(Working(h).IsEqual(before));

    // Colorize hides the range rows, disables the list, keeps the ranges.
    auto* colorize = Widget<QCheckBox>(h.panel, "paramChbColorize");
    colorize->click();
    EXPECT_TRUE(Working(h).Colorize);
    // isHidden reads the row's own flag. isVisible would also depend on whether the popup and the
    // parents are on screen.
    EXPECT_TRUE(hue->isHidden());
    EXPECT_FALSE(Widget<GUI::Param>(h.panel, "paramHueColorize")->isHidden());
    EXPECT_FALSE(mode->isEnabled());
    EXPECT_TRUE(h.Current()->IsEqual(h.panel->GetParams()));
    colorize->click();
    EXPECT_FALSE(hue->isHidden());
    EXPECT_TRUE(mode->isEnabled());
    EXPECT_EQ(Working(h).Ranges[HueSaturationModel_Reds].Hue, float(30 * 0.017453292519943295));

    // Defaults keep the shown entry.
    mode->setCurrentIndex(HueSaturationModel_Reds);
    // Invoked by name, so a renamed slot still compiles and shows up only in the checks that
    // follow. The same holds for Preset_Activated below.
    QMetaObject::invokeMethod(h.panel, "OnRestoreDefaults");
    EXPECT_EQ(Panel(h)->GetSelectedEntry(), int(HueSaturationModel_Reds));
    EXPECT_EQ(hue->value(), 0);
    EXPECT_TRUE(h.Current()->IsEqual(Adjustment_HueSaturation()));

    // A preset chooses the shown entry anew: its first shifted range.
    Presets* presets = h.panel->GetPresetBar()->presets();
    presets->Add(QStringLiteral("Greener"),
                 Presets::Preset::ptr_t(new Adj_HueSaturationUIPreset(HueSat(HueSaturationModel_Greens, 0.25f))));
    QMetaObject::invokeMethod(h.panel, "Preset_Activated", Q_ARG(QString, QStringLiteral("Greener")));
    EXPECT_EQ(Panel(h)->GetSelectedEntry(), int(HueSaturationModel_Greens));
    EXPECT_EQ(mode->currentText(), QStringLiteral("Greens"));
    // 0.25 radians are 14.32 degrees, and the row shows the rounded 14.
    EXPECT_EQ(hue->value(), int(std::round(0.25 / Radian)));
    EXPECT_TRUE(h.Current()->IsEqual(h.panel->GetParams()));
    // Takes the preset out again so that the list ends as it began.
    presets->Remove(QStringLiteral("Greener"));
    h.Accept(false);
}

// The record holds the computed result colours and counts how often they were filled. The pointer
// taken after the first change is read again after later ones, so the panel has to refill the same
// record.
TEST(HueSaturationPanel, ResultBarFollowsMasterOnly)
{
    Host h({"", [] { return Adjustment::ptr_t(new Adjustment_HueSaturation); }, nullptr, 0, 0});
    h.Start();
    EXPECT_EQ(Panel(h)->GetResultRecord(), nullptr) << "nothing before the first change";
    Widget<QComboBox>(h.panel, "cbMode")->setCurrentIndex(HueSaturationModel_Greens);
    Widget<GUI::Param>(h.panel, "paramHue")->setValue(50);
    const auto* record = Panel(h)->GetResultRecord();
    ASSERT_NE(record, nullptr);
    const int fills = record->fills;
    EXPECT_EQ(record->ResultTable[0].Hue, 0.0f) << "ranges alone do not shift the bar";

    Widget<QComboBox>(h.panel, "cbMode")->setCurrentIndex(HueSaturationModel_Master);
    Widget<GUI::Param>(h.panel, "paramSaturation")->setValue(-100);
    // The count was taken before the switch to Master. One more fill means that the saturation
    // edit refilled the table and the switch of entry did not.
    EXPECT_EQ(record->fills, fills + 1);
    EXPECT_EQ(record->ResultTable[512].Saturation, -1.0f);
    const QImage bar = Adj_HueSaturationUI::ResultColourBar(*record);
    // Saturation -1 pales every column to 1 - 0.7071 of full saturation.
    EXPECT_NEAR(bar.pixelColor(300, 4).hslSaturationF(), 1.0 - 0.70710677, 0.01);
    h.Accept(false);
}

TEST(HueSaturationPanel, ColoursAndPositions)
{
    // Between the pure hues a channel is 127, since half of 255 is truncated. Angles past a full
    // turn fold back: 390 gives the colour of 30, and 540 that of 180.
    const struct {
        int degrees;
        QColor colour;
    } pure[] = {{0, QColor(255, 0, 0)},     {30, QColor(255, 127, 0)}, {60, QColor(255, 255, 0)},
                {90, QColor(127, 255, 0)},  {180, QColor(0, 255, 255)}, {210, QColor(0, 127, 255)},
                {270, QColor(127, 0, 255)}, {330, QColor(255, 0, 127)}, {360, QColor(255, 0, 0)},
                {390, QColor(255, 127, 0)}, {540, QColor(0, 255, 255)}};
    for (const auto& c : pure) {
        SCOPED_TRACE(c.degrees);
        EXPECT_EQ(Adj_HueSaturationUI::PureColour(c.degrees), c.colour);
    }
    // The source bar is the hue circle, HSL at full saturation.
    const QImage source = Adj_HueSaturationUI::SourceColourBar();
    ASSERT_EQ(source.size(), QSize(1025, 8));
    // Columns near red, green, blue and the far end. The tolerance of 0.005 of a turn covers the
    // rounding of hues to 8-bit channels.
    for (int i : {0, 341, 683, 1000})
        EXPECT_NEAR(source.pixelColor(i, 3).hslHueF(), i / 1025.0, 0.005) << i;
    // Bounds and positions: the Reds defaults wrap.
    HueSaturationParams defaults;
    const HueSaturationRange& reds = defaults.Ranges[HueSaturationModel_Reds];
    EXPECT_NEAR(Adj_HueSaturationUI::BoundToPosition(reds.pH0), 0.875, 1e-6);
    EXPECT_NEAR(Adj_HueSaturationUI::BoundToPosition(reds.pH1), 0.9583333, 1e-6);
    EXPECT_NEAR(Adj_HueSaturationUI::BoundToPosition(reds.pH2), 0.0416667, 1e-6);
    EXPECT_NEAR(Adj_HueSaturationUI::BoundToPosition(reds.pH3), 0.125, 1e-6);
    // Bounds far outside the circle are clamped, not wrapped: 10 radians would come to about 2.09
    // and give 1.0. NaN gives 0.5, the place of a zero bound.
    EXPECT_EQ(Adj_HueSaturationUI::BoundToPosition(10.0f), 1.0);
    EXPECT_EQ(Adj_HueSaturationUI::BoundToPosition(std::nanf("")), 0.5);
    // The way back from the first position checked above: 0.375 of a turn, about 2.356 radians.
    EXPECT_NEAR(Adj_HueSaturationUI::PositionToBound(0.875), reds.pH0, 1e-6);
}
