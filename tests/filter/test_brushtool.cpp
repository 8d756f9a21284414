// The brush tool through its work thread and the workspace: what each brush
// does to the foreground layer's mask and colours, one history step per
// stroke and none for a stroke that changed nothing, working images freed
// with the window; and the brushes' parameters: clamps, maps, Set Defaults,
// the popup's Escape and the two places that show every value.

#include "ToolHarness.h"

#include "filter/tools/BrushTool.h"
#include "filter/ui/PluginUI.h"

#include "document/layers/Layer.h"
#include "document/model/DocumentData.h"

#include "gui/IlvexDualParam.h"
#include "gui/IlvexParam.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Ilvex;
using ToolTest::MaskWindow;

namespace {

// The comma operator runs PrepareEnvironment during static initialisation, so it has happened
// before main starts and before SetUpTestSuite asks for the application; the stored true only
// gives the call a variable to initialise.
const bool prepared = (DataView::WindowTest::PrepareEnvironment(), true);

class BrushTools : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, because the windows and panels built in the
    // tests need an application object.
    static void SetUpTestSuite() { DataView::WindowTest::EnsureApplication("filter_brushtool_test"); }
};

// Pixel offsets are worked out as y * W + x, so the document has to be created with this size, and
// the coordinates written into the tests assume it too.
constexpr int W = 200;
constexpr int H = 150;

// Evaluates f for every pixel into a row-major buffer. Rows are packed without padding, which is
// why the stride handed to setData is plain W.
DataStorage::DataChannel Mask(const std::function<std::uint8_t(int, int)>& f)
{
    DataStorage::DataChannel ch(ISize(W, H), DataStorage::ChannelType_UInt8);
    std::vector<std::uint8_t> v(std::size_t(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            v[std::size_t(y) * W + std::size_t(x)] = f(x, y);
    DataStorage::setData(ch, IRect(0, 0, W, H), v.data(), W);
    return ch;
}

// Ties a window, its document and one brush tool together for a test. The tool is declared after
// the window and so is destroyed first; the destructor therefore detaches it beforehand, or the
// window would be left pointing at a dead tool.
struct Fixture {
    MaskWindow w;
    BrushTool tool;

    // With no mask given, the tests count on the foreground starting at 255 wherever they look
    // outside a stroke.
    explicit Fixture(const DataStorage::DataChannel* mask = nullptr) : w(ISize(W, H), ISize(W, H), mask)
    {
        tool.SetDataUtils(&w.data);
        PluginUI::RegisterModeTexts(tool);
        tool.setMaxSize(1000);
        w.shown.window.SetTool(&tool);
    }
    ~Fixture() { w.shown.window.SetTool(nullptr); }

    const Document::Layer& Foreground() const
    {
        // The layer is looked up anew on each call, so a read after a stroke or an Undo sees the
        // document's present state. The result is dereferenced unchecked, so the layer must exist.
        return *w.ws.GetDocument()->FindLayer(w.data.foregroundLayerId);
    }
    std::vector<std::uint8_t> MaskBytes() const { return ToolTest::Bytes(*Foreground().mask); }
    std::uint8_t MaskAt(int x, int y) const { return MaskBytes()[std::size_t(y) * W + std::size_t(x)]; }
    std::vector<std::uint8_t> Colour(ChannelId id) const
    {
        return ToolTest::Bytes(*Foreground().GetPixels()->channel(id));
    }

    // Plays a whole stroke: press, ten evenly spaced moves, release. From x 50.5 to 150.5 the
    // moves land on 60.5, 70.5 and so on to 150.5, so the release repeats the last position. The
    // brush works on its own thread, hence the wait for idle before a caller reads the mask or the
    // history. A failed ASSERT leaves only this helper; the calling test carries on.
    void Drag(double x0, double y0, double x1, double y1)
    {
        w.shown.Press(w.At(x0, y0));
        for (int i = 1; i <= 10; ++i)
            w.shown.Move(w.At(x0 + (x1 - x0) * i / 10, y0 + (y1 - y0) * i / 10), Qt::LeftButton);
        w.shown.Release(w.At(x1, y1));
        ASSERT_TRUE(ToolTest::WaitIdle(tool));
    }
    // Joins name and icon with a bar so that one comparison checks both.
    std::string LastStep() const
    {
        const auto e = w.ws.GetHistory().CurrentEntry();
        return (e.name + QLatin1Char('|') + e.icon).toStdString();
    }
};

TEST_F(BrushTools, EraseThenRestore)
{
    Fixture f;
    f.tool.toolType = ModeEraseBrush;
    f.tool.SetPenParams(40, 100);
    // A copy taken before the stroke, to compare the whole plane afterwards and not just one
    // pixel.
    const auto red = f.Colour(ChannelId_Red);
    const int before = f.w.Entries();
    f.Drag(50.5, 75.5, 150.5, 75.5);
    EXPECT_EQ(f.w.Entries(), before + 1);
    EXPECT_EQ(f.LastStep(), "Erase opacity Brush{TC}PluginUIClass|tools/erase");
    EXPECT_EQ(f.MaskAt(100, 75), 0) << "full coverage at opacity 100";
    // This pixel lies 35 rows below the line of the stroke.
    EXPECT_EQ(f.MaskAt(100, 110), 255) << "outside the brush";
    EXPECT_EQ(f.Colour(ChannelId_Red), red) << "without sampling only the mask changes";

    // Half opacity lowers by half: 255 -> 127 under full coverage.
    f.tool.setPenOpacity(50);
    f.Drag(100.5, 20.5, 100.5, 40.5);
    // Half opacity enters as 128 of 255. In 16 bits that is 128 * 65535 / 255 = 32896, leaving
    // 65535 - 32896 = 32639, and 32639 * 255 / 65535 = 127. The expectation repeats this integer
    // arithmetic so that it matches to the last unit.
    EXPECT_EQ(f.MaskAt(100, 30), (65535 - 128 * 65535 / 255) * 255 / 65535);

    // The restore brush brings the source's opacity back.
    f.tool.toolType = ModeRestoreBrush;
    f.tool.setPenOpacity(100);
    f.Drag(60.5, 75.5, 140.5, 75.5);
    // Three strokes since the count was taken: the full erase, the half erase and the restore.
    EXPECT_EQ(f.w.Entries(), before + 3);
    EXPECT_EQ(f.LastStep(), "Restore Brush{TC}PluginUIClass|tools/history_brush");
    EXPECT_EQ(f.MaskAt(100, 75), 255);
    EXPECT_EQ(f.MaskAt(100, 30), (65535 - 128 * 65535 / 255) * 255 / 65535) << "outside the restore stroke";

    // Undo takes the restore back.
    f.w.ws.Undo();
    // Only the latest step is undone, so the pixel returns to what the first erase left.
    EXPECT_EQ(f.MaskAt(100, 75), 0);
}

TEST_F(BrushTools, StrokesThatChangeNothingLeaveNoStep)
{
    Fixture f;
    struct Case {
        const char* what;
        int mode;
        std::function<void()> stroke;
    };
    // The strokes capture the fixture by reference and run only inside the loop, after the case's
    // mode has been set. The last one spans x from 260 to 290 in an image 200 wide.
    const Case cases[] = {
        {"a magic brush without colours", ModeMagicBrush, [&] { f.Drag(50.5, 50.5, 90.5, 60.5); }},
        {"erase outside the image", ModeEraseBrush, [&] { f.Drag(-80, -70, -60, -75); }},
        {"erase beyond the right edge", ModeEraseBrush, [&] { f.Drag(W + 60, 40, W + 90, 80); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counted afresh for each case, so a step left behind by one is not blamed on the next.
        const int before = f.w.Entries();
        f.tool.toolType = c.mode;
        c.stroke();
        EXPECT_EQ(f.w.Entries(), before);
        // Adding no step is not enough: the transaction and the stroke must also be closed, even
        // when there was nothing to commit.
        EXPECT_FALSE(f.w.ws.IsTransactionOpen());
        EXPECT_FALSE(f.tool.IsStrokeOpen());
    }
}

TEST_F(BrushTools, BlurSoftensAnEdge)
{
    // A hard vertical edge: 0 in columns 0 to 99 and 255 from column 100 on. The stroke below runs
    // down along it.
    const auto edge = Mask([](int x, int) { return x < 100 ? 0 : 255; });
    Fixture f(&edge);
    f.tool.toolType = ModeBlurBrush;
    f.tool.setBlurRadius(3.0);
    f.tool.SetPenParams(60, 100);
    f.Drag(100.5, 40.5, 100.5, 110.5);
    EXPECT_EQ(f.LastStep(), "Blur Brush{TC}PluginUIClass|tools/blur");
    // One pixel from each side of the edge. Blurring has to lift the dark one and lower the bright
    // one while keeping their order; exact values are not fixed here.
    const int left = f.MaskAt(98, 75), right = f.MaskAt(101, 75);
    EXPECT_GT(left, 0);
    EXPECT_LT(right, 255);
    EXPECT_LT(left, right);
    EXPECT_EQ(f.MaskAt(100, 5), 255) << "outside the stroke";
    EXPECT_EQ(f.MaskAt(60, 75), 0) << "far from the edge";
}

TEST_F(BrushTools, DesaturationAndTheMagicBrush)
{
    Fixture f;
    f.tool.toolType = ModeDesaturationBrush;
    f.tool.SetPenParams(40, 100);
    f.Drag(60.5, 75.5, 140.5, 75.5);
    EXPECT_EQ(f.LastStep(), "Desaturation Brush{TC}PluginUIClass|tools/recolor_brush");
    // Row 75, column 100 gives offset 75 * 200 + 100 = 15100, in the middle of the stroke.
    const std::size_t centre = 75 * W + 100;
    const int r = f.Colour(ChannelId_Red)[centre], g = f.Colour(ChannelId_Green)[centre],
              b = f.Colour(ChannelId_Blue)[centre];
    // Grey means equal channels; a difference of up to 2 is accepted.
    EXPECT_LE(std::abs(r - g), 2);
    EXPECT_LE(std::abs(g - b), 2);
    EXPECT_EQ(f.Colour(ChannelId_Red)[10 * W + 10], 60) << "outside the stroke";
    // Desaturation rewrites colours only, so the mask under the stroke must stay full.
    EXPECT_EQ(f.MaskAt(100, 75), 255);

    // The picture's own colour as the drop colour: Clean takes the mask
    // away under the stroke.
    f.w.data.dropColors.append(ColorEntry{QColor(60, 120, 180), 100, 100});
    // Takes the desaturation back, so that the next stroke along the same path meets the picture's
    // colour of 60, 120, 180 again and not the grey.
    f.w.ws.Undo();
    f.tool.toolType = ModeMagicBrush;
    f.tool.setMagicMode(1);
    f.Drag(60.5, 75.5, 140.5, 75.5);
    EXPECT_EQ(f.LastStep(), "Magic Brush{TC}PluginUIClass|tools/magic_brush");
    EXPECT_EQ(f.MaskAt(100, 75), 0);
    EXPECT_EQ(f.MaskAt(100, 120), 255);
}

TEST_F(BrushTools, DetachingFreesTheWorkingImages)
{
    Fixture f;
    f.tool.toolType = ModeEraseBrush;
    f.Drag(50.5, 50.5, 90.5, 60.5);
    // The images outlive the stroke itself; it is detaching from the window that must release
    // them.
    EXPECT_TRUE(f.tool.HoldsWorkingImages());
    f.w.shown.window.SetTool(nullptr);
    EXPECT_FALSE(f.tool.HoldsWorkingImages());
    f.w.shown.window.SetTool(&f.tool);
    const int before = f.w.Entries();
    // After reattaching, the tool has to build its working images again, and a stroke in a new
    // place shows that it does.
    f.Drag(120.5, 100.5, 160.5, 100.5);
    EXPECT_EQ(f.w.Entries(), before + 1);
    EXPECT_EQ(f.MaskAt(140, 100), 0);
}

// ---- parameters

TEST_F(BrushTools, ClampsTable)
{
    // No window or data is attached: the setters have to work on the parameters alone. The cases
    // share this tool, so each one checks only fields that it set itself.
    BrushTool tool;
    struct Case {
        const char* what;
        std::function<void()> act;
        std::function<bool(const BrushParameters&)> holds;
    };
    const Case cases[] = {
        {"opacity 0 gives 1", [&] { tool.setPenOpacity(0); }, [](auto& p) { return p.penOpacity == 1; }},
        {"opacity 250 gives 100", [&] { tool.setPenOpacity(250); }, [](auto& p) { return p.penOpacity == 100; }},
        {"blur 20 gives 15", [&] { tool.setBlurRadius(20); }, [](auto& p) { return p.blurRadius == 15.0; }},
        {"blur 0.1 gives 0.5", [&] { tool.setBlurRadius(0.1); }, [](auto& p) { return p.blurRadius == 0.5; }},
        {"tolerance 0 gives 1", [&] { tool.setTolerance(0); }, [](auto& p) { return p.tolerance == 1; }},
        {"tolerance -7 gives 1", [&] { tool.setTolerance(-7); }, [](auto& p) { return p.tolerance == 1; }},
        {"equal bounds keep a gap of 10", [&] { tool.setThresholds(50, 50); },
         [](auto& p) { return p.threshold == 40 && p.transition == 50; }},
        {"magic mode 7 gives 3", [&] { tool.setMagicMode(7); }, [](auto& p) { return p.magicMode == 3; }},
        {"alpha power 80 gives 50", [&] { tool.setAlphaPower(80); }, [](auto& p) { return p.alphaPower == 50; }},
        {"recovery 120 gives 100", [&] { tool.setRecovery(120); }, [](auto& p) { return p.recovery == 100; }},
        {"a map with threshold only changes neither",
         [&] {
             // Sets a known valid pair first. The two bounds are taken together, so the map below,
             // which brings only one of them, must leave 10 and 90 standing.
             tool.setThresholds(10, 90);
             tool.setToolParameters({{QStringLiteral("threshold"), 30}});
         },
         [](auto& p) { return p.threshold == 10 && p.transition == 90; }},
        {"a blur map with penOpacity still stores it",
         [&] {
             // The blur mode does not list penOpacity when its map is read, yet a map that carries
             // the key is stored whatever the mode.
             tool.toolType = ModeBlurBrush;
             tool.setToolParameters({{QStringLiteral("penOpacity"), 42}});
         },
         [](auto& p) { return p.penOpacity == 42; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_TRUE(c.holds(tool.Parameters()));
    }
    EXPECT_EQ(tool.BlurRadius(), tool.Parameters().blurRadius);
}

TEST_F(BrushTools, MapsRoundTripEveryKey)
{
    BrushTool tool;
    // The values must lie within the setters' limits, and the two bounds well apart, or clamping
    // would change them and the comparison at the end would fail.
    const ToolParameters set{
        {QStringLiteral("penOpacity"), 33},  {QStringLiteral("blurRadius"), 4.5},  {QStringLiteral("sampling"), true},
        {QStringLiteral("tolerance"), 44},   {QStringLiteral("erasedecont"), true}, {QStringLiteral("mode"), 2},
        {QStringLiteral("threshold"), 20},   {QStringLiteral("transition"), 70},   {QStringLiteral("alphaPower"), -30},
        {QStringLiteral("decont"), true},    {QStringLiteral("recovery"), 60},     {QStringLiteral("recoveryColor"), 0x7f102030},
        {QStringLiteral("useLab"), true},    {QStringLiteral("useWeight"), true},  {QStringLiteral("penSize"), 77},
        {QStringLiteral("brushHard"), 30},   {QStringLiteral("maxSize"), 900},
    };
    // One call stores the keys of all modes at once, while the loop below can read back only those
    // of the mode it has selected.
    tool.setToolParameters(set);
    ToolParameters all;
    const std::pair<int, QStringList> perMode[] = {
        {ModeMagicBrush,
         {"mode", "threshold", "transition", "alphaPower", "decont", "recovery", "recoveryColor", "useLab",
          "useWeight"}},
        {ModeRestoreBrush, {"penOpacity"}},
        {ModeEraseBrush, {"penOpacity", "sampling", "tolerance", "erasedecont"}},
        {ModeBlurBrush, {"blurRadius"}},
        {ModeDesaturationBrush, {"penOpacity"}},
    };
    for (const auto& [mode, keys] : perMode) {
        SCOPED_TRACE(mode);
        tool.toolType = mode;
        ToolParameters map;
        tool.getToolParameters(map);
        QStringList expected = keys;
        expected << QStringLiteral("maxSize") << QStringLiteral("penSize") << QStringLiteral("brushHard");
        // Both lists are sorted, so only the set of keys matters and not the order in which they
        // were written.
        expected.sort();
        QStringList got = map.keys();
        got.sort();
        EXPECT_EQ(got, expected);
        // Collects the union over the modes. A key returned by several of them, such as
        // penOpacity, merely overwrites itself and does not inflate the count.
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            all.insert(it.key(), it.value());
    }
    // Equal sizes rule out extra keys; the loop after it then finds any that is missing or
    // altered.
    EXPECT_EQ(all.size(), set.size());
    for (auto it = set.constBegin(); it != set.constEnd(); ++it)
        EXPECT_EQ(all.value(it.key()), it.value()) << it.key().toStdString();
}

TEST_F(BrushTools, SetDefaultsPerMode)
{
    BrushTool tool;
    // Starts from values that differ from the expected defaults, so a reset that does nothing
    // cannot pass.
    tool.setToolParameters({{QStringLiteral("recovery"), 80},
                            {QStringLiteral("penOpacity"), 40},
                            {QStringLiteral("alphaPower"), 20}});
    tool.toolType = ModeRestoreBrush;
    tool.setDefaults();
    EXPECT_EQ(tool.Parameters().penOpacity, 100);
    EXPECT_EQ(tool.Parameters().recovery, 80) << "the magic values belong to the magic brush";
    tool.toolType = ModeMagicBrush;
    tool.setDefaults();
    EXPECT_EQ(tool.Parameters().recovery, 25) << "Set Defaults' recovery, not the initial 50";
    EXPECT_EQ(tool.Parameters().alphaPower, 0);
    // A newly built tool begins at 50, so setDefaults is not the same as constructing the
    // parameters again.
    EXPECT_EQ(BrushTool().Parameters().recovery, 50);
}

TEST_F(BrushTools, PanelAndPopupShowTheSameValues)
{
    Fixture f;
    f.tool.toolType = ModeMagicBrush;
    QWidget* panel = f.tool.CreateParamsUI();
    f.w.shown.Press(f.w.At(100, 70), Qt::RightButton);
    // The popup may appear some time after the press, so the pointer is tested before its
    // visibility until both hold.
    ASSERT_TRUE(ToolTest::WaitFor([&] { return f.tool.Popup() && f.tool.Popup()->isVisible(); }, 3000));
    QWidget* popup = f.tool.Popup();
    // The sensitivity rows are the IlvexParams of range -50..50.
    auto sensitivity = [](QWidget* owner) -> IlvexParam* {
        // Rows are recognised by their spin box's minimum, as the panel and the popup are searched
        // in the same way; the first match wins, and null means none was found.
        for (IlvexParam* p : owner->findChildren<IlvexParam*>())
            if (p->spinBox() && p->spinBox()->minimum() == -50)
                return p;
        return nullptr;
    };
    IlvexParam* panelRow = sensitivity(panel);
    IlvexParam* popupRow = sensitivity(popup);
    ASSERT_NE(panelRow, nullptr);
    ASSERT_NE(popupRow, nullptr);
    QSignalSpy panelReports(panelRow, qOverload<int>(&IlvexParam::valueChanged));
    // Emitting the signal directly stands for the finished edit without touching the spin box. It
    // must reach the tool and then the panel's row, but the panel must not report the value back,
    // which the spy would count.
    emit popupRow->valueChanged(17); // the user finished an edit in the popup
    EXPECT_EQ(f.tool.Parameters().alphaPower, 17);
    EXPECT_EQ(panelRow->value(), 17) << "the panel follows";
    EXPECT_EQ(panelReports.count(), 0) << "without a second report";

    // More edits while the popup is open...
    f.tool.setThresholds(30, 60);
    f.tool.setRecovery(70);
    f.tool.setMagicLab(true);
    f.tool.setMagicMode(1);
    f.tool.setDecont(true);
    // ...and Escape restores what the popup showed when it opened, in both
    // places.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(popup, &esc);
    ToolTest::WaitFor([&] { return !popup->isVisible(); }, 2000);
    // A reference to the tool's own record, compared with a freshly constructed one. That is a
    // fair measure of what the popup opened with, because no brush parameter compared here was
    // changed before it opened.
    const BrushParameters& p = f.tool.Parameters();
    const BrushParameters initial;
    EXPECT_EQ(p.alphaPower, 0);
    EXPECT_EQ(p.threshold, initial.threshold);
    EXPECT_EQ(p.transition, initial.transition);
    EXPECT_EQ(p.recovery, initial.recovery);
    EXPECT_EQ(p.useLab, initial.useLab);
    EXPECT_EQ(p.magicMode, initial.magicMode);
    EXPECT_EQ(p.decont, initial.decont);
    EXPECT_EQ(panelRow->value(), 0);
    EXPECT_EQ(popupRow->value(), 0);
    for (QWidget* owner : {panel, popup}) {
        // The two bounds share one widget, so they are checked as a pair in the panel and in the
        // popup alike.
        IlvexDualParam* dual = owner->findChild<IlvexDualParam*>();
        ASSERT_NE(dual, nullptr);
        EXPECT_EQ(dual->values(), qMakePair(initial.threshold, initial.transition));
    }

    // Clean and Repair switch Foreground Recovery off, Calculate on.
    QGroupBox* recovery = nullptr;
    // The recovery group is identified by being checkable; if several were, the last would be
    // kept.
    for (QGroupBox* g : panel->findChildren<QGroupBox*>())
        if (g->isCheckable())
            recovery = g;
    ASSERT_NE(recovery, nullptr);
    QList<QToolButton*> modes;
    for (QToolButton* b : panel->findChildren<QToolButton*>())
        if (b->isCheckable() && b->group())
            modes << b;
    // Guards the fixed indexes below. The buttons' order is not that of the mode values: indexes
    // 0, 1 and 2 stand for modes 1, 3 and 2.
    ASSERT_EQ(modes.size(), 3);
    modes[0]->click(); // Clean
    EXPECT_EQ(f.tool.Parameters().magicMode, 1);
    EXPECT_FALSE(recovery->isEnabled());
    modes[2]->click(); // Repair
    EXPECT_EQ(f.tool.Parameters().magicMode, 2);
    EXPECT_FALSE(recovery->isEnabled());
    // Clicked last, so it also shows that the group is enabled again after the two modes that
    // switched it off.
    modes[1]->click(); // Calculate
    EXPECT_EQ(f.tool.Parameters().magicMode, 3);
    EXPECT_TRUE(recovery->isEnabled());
}

} // namespace
