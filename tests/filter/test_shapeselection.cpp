// The shape selection tools through the image window, their work thread and
// the workspace: how a drawn shape combines with the selection in each mode
// (also over a selection at a fractional offset), moving the selection by
// drag and by arrow keys, the refusal without image data, the parameter map
// with its clamps, the bounds-style round trip, the rectangle and ellipse
// geometry rules, degenerate shapes, polygon closing and the point limit,
// the swallow window after a closed polygon (on a fake clock), the history
// steps, and Escape or detaching during a long job.

#include "ToolHarness.h"

#include "filter/tools/select/ShapeSelectionTool.h"
#include "filter/ui/PluginUI.h"

#include "document/model/DocumentData.h"
#include "document/objects/Selection.h"

#include "datastorage/base/channel/ContentBounds.h"
#include "gui/IlvexParam.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QToolButton>
#include <QTranslator>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace Ilvex;
using ToolTest::MaskWindow;

namespace {

// Runs PrepareEnvironment while this file's globals are initialised, ahead of any test body and of
// the application that SetUpTestSuite asks for. The comma expression exists just to hang the call
// on an initialiser; the value true carries no information.
const bool prepared = (DataView::WindowTest::PrepareEnvironment(), true);

// Holds nothing per test. The state of a test lives in Fixture, which each test builds itself, so
// that a loop can start every case with a fresh window and tool and choose the shape and the image
// size.
class ShapeTools : public ::testing::Test {
protected:
    // Once for the whole suite: the widgets created in the tests need an application object to
    // exist first.
    static void SetUpTestSuite() { DataView::WindowTest::EnsureApplication("filter_shapeselection_test"); }
};

// Size of the default image. The pixel vectors from Selection() are row by row with W as the
// stride, so a pixel is found at y * W + x.
constexpr int W = 160;
constexpr int H = 120;

// Anything that is not one of the three named shapes falls through to the polygon tool, so a wrong
// number gives a polygon rather than a null pointer.
std::unique_ptr<ShapeSelectionTool> MakeTool(int shape)
{
    switch (shape) {
    case ShapeSelectionTool::ShapeRectangle:
        return std::make_unique<RectangleSelectionTool>();
    case ShapeSelectionTool::ShapeEllipse:
        return std::make_unique<EllipseSelectionTool>();
    case ShapeSelectionTool::ShapeFreehand:
        return std::make_unique<FreelinesSelectionTool>();
    default:
        return std::make_unique<PolylinesSelectionTool>();
    }
}

// One window with a workspace, a tool attached to it and a clock that the test controls. The
// lambdas set up in the constructor capture this, so a Fixture has to stay where it was built and
// must not be copied or moved.
struct Fixture {
    MaskWindow w;
    std::unique_ptr<ShapeSelectionTool> tool;
    // Time as the tool sees it. It stands still except for Advance(), so the time limits can be
    // tested to the millisecond without sleeping.
    ShapeSelectionTool::Clock::time_point clockNow{std::chrono::seconds(1000)};
    // The workspace's busy state at each change signal, in order. Tests clear it before the action
    // of interest and read the front, which is then the state under which that action's job began.
    std::vector<int> busyStates;

    explicit Fixture(int shape = ShapeSelectionTool::ShapeRectangle, ISize image = ISize(W, H))
        : w(image, ISize(300, 200)), tool(MakeTool(shape))
    {
        // The tool gets its data, its texts and its usable flag before SetTool attaches it,
        // because attaching is where the tool judges whether it can work (see the test without
        // image data).
        tool->SetDataUtils(&w.data);
        PluginUI::RegisterModeTexts(*tool);
        // Relies on the selection tool types being numbered in the same order as the Shape
        // constants; a type inserted between them would give the tool the wrong identity here.
        tool->toolType = ModeRectangleSelection + shape;
        tool->SetUsable(true);
        tool->SetClock([this] { return clockNow; });
        // Puts a second between the clock's start and the first input, which is longer than the
        // 500 ms in which a polygon click can be swallowed.
        Advance(1000);
        QObject::connect(&w.ws, &Document::WorkSpace::WorkSpaceBusyChanged,
                         [this] { busyStates.push_back(w.ws.GetBusyState()); });
        w.shown.window.SetTool(tool.get());
    }
    // The tool is declared after the window and is therefore destroyed before it. Without
    // detaching it here the window would be left pointing at a deleted tool.
    ~Fixture() { w.shown.window.SetTool(nullptr); }

    void Advance(int ms) { clockNow += std::chrono::milliseconds(ms); }
    // Zooms about the image point (80, 60) and lets the view settle. Window positions taken with
    // At() before the zoom no longer match the image afterwards, so call At() again after it.
    void Zoom(double zoom)
    {
        w.shown.window.SetImagePivotZoom(DPoint(W / 2.0, H / 2.0), zoom, true);
        DataView::WindowTest::Settle();
    }
    // Waits for both flags to clear and returns false if that does not happen in time. A drawn
    // shape is committed by a job on the work thread, so history and selection may be read only
    // after this.
    bool Idle() { return ToolTest::WaitFor([&] { return !tool->IsBusy() && !tool->IsComputing(); }); }
    // A whole gesture: press, evenly spaced moves, release, then the wait for the job. The ASSERT
    // leaves only this helper when it fails; the calling test carries on with its own checks.
    void Drag(QPoint from, QPoint to, int steps = 4)
    {
        w.shown.Press(from);
        // Multiplying before dividing makes the last move land exactly on the end point. For a
        // drag by (7, 5) in 4 steps the first move is at (2, 1), rounded from 1.75 and 1.25.
        for (int i = 1; i <= steps; ++i)
            w.shown.Move(from + (to - from) * i / steps, Qt::LeftButton);
        w.shown.Release(to);
        ASSERT_TRUE(Idle());
    }
    // Does not wait for a job, unlike Drag. After the click that closes a polygon the caller has
    // to call Idle() itself.
    void Click(QPoint at)
    {
        w.shown.Press(at);
        w.shown.Release(at);
    }

    // A selection of rect (selection coordinates) moved by offset, active.
    void MakeSelection(const IRect& rect, const DPoint& offset)
    {
        // Adding the selection is a transaction of its own and so goes into the history. Tests
        // therefore read their starting Entries() after this call, not before.
        w.ws.BeginTransaction(QStringLiteral("Add"), QString(), 0);
        Document::Selection::ptr_t sel(new Document::Selection);
        DataStorage::DataChannel::shared_ptr_t ch(
            new DataStorage::DataChannel(ISize(W, H), DataStorage::ChannelType_UInt8));
        const std::uint8_t full = 255;
        DataStorage::fillRect(*ch, rect, &full);
        sel->SetChannel(ch);
        // The offset is kept beside the channel and the pixels stay where they were filled, so
        // channel and document coordinates differ by it. Fractional offsets such as (10.7, -3.2)
        // are allowed.
        sel->Move(offset, ISize(W, H), 0);
        w.ws.AddSelection(sel, true);
        w.ws.CommitTransaction();
        // The tool is told of the new selection by a direct call, before the test sends it any
        // input.
        tool->OnWorkSpaceChanges(0x100200);
    }
    // Id 0 stands for no active selection and gives null. The pointer is borrowed from the
    // document and does not keep the selection alive, so fetch it again after a step instead of
    // holding it.
    const Document::Selection* Active() const
    {
        const int id = w.ws.GetEditState().activeSelection;
        return id ? w.ws.GetDocument()->FindSelection(id, false).get() : nullptr;
    }
    // The active selection in document pixels (0 where it has none).
    std::vector<std::uint8_t> Selection() const { return ToolTest::SelectionPixels(w.ws, ISize(W, H)); }
    // The content bounds of the active selection in document pixels.
    IRect Content() const
    {
        const Document::Selection* sel = Active();
        // No selection and a selection without a channel both give the empty rectangle, so
        // isEmpty() on the result covers either case.
        if (!sel || !sel->GetChannel())
            return IRect(0, 0, 0, 0);
        const auto& ch = *sel->GetChannel();
        const IRect b = DataStorage::channelContentBounds(ch, IRect(0, 0, ch.width(), ch.height()));
        // Floor rather than a plain cast, because the two differ below zero: an offset of -3.2
        // becomes -4, where a cast would give -3.
        return b.translated(int(std::floor(sel->GetOffset().x)), int(std::floor(sel->GetOffset().y)));
    }
    // Name and icon of the current history entry, joined by a bar. An expected text that ends in
    // the bar, like "Move Selection|", thus also checks that the step has no icon.
    std::string LastStep() const
    {
        const auto e = w.ws.GetHistory().CurrentEntry();
        return (e.name + QLatin1Char('|') + e.icon).toStdString();
    }
    // The outline's rectangle in image coordinates.
    GPU::DRect OutlineRect()
    {
        const GPU::DRect b = tool->Outline().GetBounds();
        const DPoint a = w.shown.window.ViewportToImage(DPoint(b.left, b.top));
        const DPoint c = w.shown.window.ViewportToImage(DPoint(b.right, b.bottom));
        return GPU::DRect(a.x, a.y, c.x, c.y);
    }
};

// Half open: left and top belong to the rectangle, right and bottom do not. From 10 to 30 are 20
// columns.
bool inRect(int x, int y, const IRect& r) { return x >= r.left && y >= r.top && x < r.right && y < r.bottom; }

// ---- modes

TEST_F(ShapeTools, ModesCombineTheShapeWithTheSelection)
{
    const IRect base(20, 20, 80, 70); // selection coordinates
    struct Case {
        int mode;
        DPoint offset;
        IRect shape; // image pixels; dragged from bottom right, outside the selection
        int steps;   // history steps expected
    };
    // Shares the 30 by 30 pixels from (50, 40) to (80, 70) with the base at offset zero. The other
    // rectangle begins at x 110, past the base's right edge at 80, and shares nothing.
    const IRect overlap(50, 40, 140, 110);
    const IRect apart(110, 80, 150, 115);
    const Case cases[] = {
        {0, {0, 0}, overlap, 1},     {1, {0, 0}, overlap, 1},     {2, {0, 0}, overlap, 1},
        {3, {0, 0}, overlap, 1},     {0, {10.7, -3.2}, overlap, 1}, {1, {10.7, -3.2}, overlap, 1},
        {2, {10.7, -3.2}, overlap, 1}, {3, {10.7, -3.2}, overlap, 1},
        // Excluding what does not touch the selection records nothing;
        // intersecting with it leaves an empty selection.
        {2, {0, 0}, apart, 0},       {3, {0, 0}, apart, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " offset " << c.offset.x);
        Fixture f;
        f.MakeSelection(base, c.offset);
        // Taken after the offset is applied and in document pixels. The expected result is built
        // from this, so the test does not have to repeat how a fractional offset is rounded.
        const auto before = f.Selection();
        const int entries = f.w.Entries();
        f.tool->setToolParameters({{QStringLiteral("CreateMode"), c.mode}});
        ASSERT_EQ(f.tool->Mode(), c.mode);
        // The top left of the overlapping shape lies inside the selection, where a press would
        // start moving the selection instead of drawing. Starting at the bottom right avoids that
        // and also covers a drag towards smaller coordinates.
        f.Drag(f.w.At(c.shape.right, c.shape.bottom), f.w.At(c.shape.left, c.shape.top));
        EXPECT_EQ(f.w.Entries(), entries + c.steps);
        EXPECT_FALSE(f.w.ws.IsTransactionOpen());
        const auto after = f.Selection();
        int wrong = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // Only a full 255 counts as selected, here and in the result, so a partly covered
                // pixel is treated as outside on both sides.
                const bool a = before[std::size_t(y) * W + std::size_t(x)] == 255;
                const bool b = inRect(x, y, c.shape);
                // The four modes as set operations: the shape alone, union, difference,
                // intersection. At offset zero, pixel (60, 50) is in both areas and is expected in
                // modes 0, 1 and 3; pixel (30, 30) is only in the base and is expected in modes 1
                // and 2.
                const bool expected = c.mode == 0 ? b : c.mode == 1 ? a || b : c.mode == 2 ? a && !b : a && b;
                // Counts mismatches instead of checking each pixel on its own, so a broken mode
                // gives one failure and not up to 19200.
                wrong += (after[std::size_t(y) * W + std::size_t(x)] == 255) != expected;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// ---- moving the selection

TEST_F(ShapeTools, DraggingTheSelectionAtZoomTwoMovesWholePixels)
{
    Fixture f;
    f.MakeSelection(IRect(20, 20, 60, 50), DPoint(0, 0));
    f.Zoom(2);
    const int entries = f.w.Entries();
    const QPoint start = f.w.At(40, 40);
    // The tool learns from the hover that the pointer is over the selection. The check after it
    // makes sure that the following drag is a move and not a new shape.
    f.w.shown.Move(start);
    ASSERT_TRUE(f.tool->IsOverSelection());
    // Drops the states left by MakeSelection and the zoom, so that the front entry belongs to the
    // drag.
    f.busyStates.clear();
    // 7 and 5 screen pixels: 3.5 and 2.5 image pixels, shown and committed
    // as 4 and 3.
    f.Drag(start, start + QPoint(7, 5));
    EXPECT_EQ(f.w.Entries(), entries + 1);
    EXPECT_EQ(f.LastStep(), "Move Selection|");
    // The old corners (20, 20) and (60, 50) plus (4, 3). The size stays 40 by 30.
    EXPECT_EQ(f.Content(), IRect(24, 23, 64, 53));
    ASSERT_FALSE(f.busyStates.empty());
    // A move runs under busy state 5 and a drawn shape under 66, so the first recorded state tells
    // which kind of job the gesture started.
    EXPECT_EQ(f.busyStates.front(), 5);
    EXPECT_FALSE(f.tool->MoveImage().IsVisible());

    // Less than half an image pixel (one screen pixel at zoom 4): no step.
    f.Zoom(4);
    // Image point (40, 40) still lies within the moved selection, 24 to 64 by 23 to 53, so this
    // press takes hold of it again. The quarter pixel of movement rounds to zero.
    f.Drag(f.w.At(40, 40), f.w.At(40, 40) + QPoint(1, 1));
    EXPECT_EQ(f.w.Entries(), entries + 1);
    EXPECT_EQ(f.Content(), IRect(24, 23, 64, 53));
}

// An arrow key moves by one screen pixel, with Shift by ten, converted to image pixels by the
// zoom: at 0.25 that is 1 / 0.25 = 4 and 10 / 0.25 = 40.
TEST_F(ShapeTools, ArrowKeysMoveTheSelectionByScreenSteps)
{
    struct Case {
        double zoom;
        Qt::KeyboardModifiers modifiers;
        int key;
        IPoint delta;
    };
    const Case cases[] = {
        {0.25, Qt::NoModifier, Qt::Key_Right, {4, 0}},   {0.25, Qt::ShiftModifier, Qt::Key_Down, {0, 40}},
        {1.0, Qt::NoModifier, Qt::Key_Left, {-1, 0}},    {1.0, Qt::ShiftModifier, Qt::Key_Up, {0, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " key " << c.key);
        Fixture f;
        // Leaves room for the largest step: 40 pixels down puts the bottom edge at 110, still
        // inside the image height of 120, so the bounds are not cut by the image.
        f.MakeSelection(IRect(40, 40, 80, 70), DPoint(0, 0));
        f.Zoom(c.zoom);
        const IRect before = f.Content();
        const int entries = f.w.Entries();
        f.busyStates.clear();
        // The pointer is placed off the selection, which starts at (40, 40): the keys must work
        // without hovering over it.
        f.w.shown.Move(f.w.At(5, 5));
        f.w.shown.Key(QEvent::KeyPress, c.key, c.modifiers);
        f.w.shown.Key(QEvent::KeyRelease, c.key, c.modifiers);
        // Press and release together make exactly one step.
        EXPECT_EQ(f.w.Entries(), entries + 1);
        EXPECT_EQ(f.LastStep(), "Move Selection|");
        EXPECT_EQ(f.Content(), before.translated(c.delta.x, c.delta.y));
        ASSERT_FALSE(f.busyStates.empty());
        EXPECT_EQ(f.busyStates.front(), 5);
    }
}

TEST_F(ShapeTools, WithoutImageDataEveryPressIsRefused)
{
    // Built by hand instead of through Fixture, whose window always comes with an image. This
    // workspace is given no document.
    Document::WorkSpace ws(QThread::NormalPriority, false);
    DataUtils data(&ws);
    DataView::WindowTest::ShownWindow shown(ISize(200, 150));
    RectangleSelectionTool tool;
    tool.SetDataUtils(&data);
    PluginUI::RegisterModeTexts(tool);
    tool.toolType = ModeRectangleSelection;
    tool.SetUsable(true);
    std::vector<std::pair<QString, QString>> shownMessages;
    // Collects the refusals, so the test can check their number, their texts and that they are
    // reported with the window as parent.
    tool.SetRefusalReporter([&](QWidget* parent, const QString& title, const QString& text) {
        EXPECT_EQ(parent, &shown.window);
        shownMessages.emplace_back(title, text);
    });
    shown.window.SetTool(&tool);
    // SetUsable(true) above does not last: attaching the tool to a window without image data makes
    // it unusable again.
    EXPECT_FALSE(tool.IsUsable());
    shown.Press(QPoint(50, 50));
    shown.Release(QPoint(50, 50));
    // Exactly one message for the press; the release that follows must not add a second.
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0].first, QStringLiteral("Rectangle Selection"));
    EXPECT_EQ(shownMessages[0].second, QStringLiteral("Empty layer data inadmissible"));
    EXPECT_FALSE(tool.IsPressed());
    // The tool is a local declared after the window and dies first, so it has to be detached
    // before the test ends.
    shown.window.SetTool(nullptr);
}

// ---- parameters

TEST_F(ShapeTools, ParameterMapKeysPerShape)
{
    // Every shape has these. The sized keys belong to rectangle and ellipse alone, since a
    // freehand line or polygon has no bounds style, and Antialias is absent for the rectangle.
    const QStringList common = {"CreateMode", "Feather"};
    const QStringList sized = {"FromCenter", "BoundsStyle", "FixedRatioX", "FixedRatioY", "FixedSizeX", "FixedSizeY"};
    const struct {
        int shape;
        QStringList keys;
    } cases[] = {
        {ShapeSelectionTool::ShapeRectangle, common + sized},
        {ShapeSelectionTool::ShapeEllipse, common + QStringList{"Antialias"} + sized},
        {ShapeSelectionTool::ShapeFreehand, common + QStringList{"Antialias"}},
        {ShapeSelectionTool::ShapePolygon, common + QStringList{"Antialias"}},
    };
    for (const auto& c : cases) {
        auto tool = MakeTool(c.shape);
        ToolParameters map;
        tool->getToolParameters(map);
        QStringList expected = c.keys;
        // The map gives its keys in ascending order, so the expected list has to be sorted before
        // the two can be compared.
        expected.sort();
        EXPECT_EQ(map.keys(), expected) << "shape " << c.shape;
    }
}

TEST_F(ShapeTools, StoredParametersAreClamped)
{
    RectangleSelectionTool tool;
    struct Case {
        const char* key;
        QVariant value;
        // A plain function pointer is enough because the reading lambdas below capture nothing.
        int (*read)(const ShapeSelectionTool&);
        int expected;
    };
    const auto mode = [](const ShapeSelectionTool& t) { return t.Mode(); };
    const auto feather = [](const ShapeSelectionTool& t) { return t.Feather(); };
    const auto style = [](const ShapeSelectionTool& t) { return t.BoundsStyle(); };
    const auto ratioX = [](const ShapeSelectionTool& t) { return t.FixedRatio().x; };
    const auto ratioY = [](const ShapeSelectionTool& t) { return t.FixedRatio().y; };
    const auto sizeX = [](const ShapeSelectionTool& t) { return t.FixedSize().x; };
    const auto sizeY = [](const ShapeSelectionTool& t) { return t.FixedSize().y; };
    // The ranges tested are 0 to 3 for the mode, 0 to 250 for the feather, 0 to 2 for the bounds
    // style and 1 to 10000 for ratio and size terms. Text that is not a number reads as 0, which
    // is why mode "x" gives 0.
    const Case cases[] = {
        {"CreateMode", 7, mode, 3},        {"CreateMode", -2, mode, 0},        {"CreateMode", "x", mode, 0},
        {"Feather", 999, feather, 250},    {"Feather", -5, feather, 0},        {"BoundsStyle", 5, style, 2},
        {"BoundsStyle", -1, style, 0},     {"FixedRatioX", 0, ratioX, 1},      {"FixedRatioY", 20000, ratioY, 10000},
        {"FixedSizeX", -3, sizeX, 1},      {"FixedSizeY", 123456, sizeY, 10000},
    };
    for (const Case& c : cases) {
        // One tool goes through all cases and each map holds a single key, so what earlier cases
        // set stays in place.
        tool.setToolParameters({{QString::fromLatin1(c.key), c.value}});
        EXPECT_EQ(c.read(tool), c.expected) << c.key << " " << c.value.toString().toStdString();
    }
    // The last mode written above was "x", so the button mode must have ended at 0 and stayed
    // there through the maps without a CreateMode key.
    EXPECT_EQ(tool.ButtonMode(), 0);
}

// Width and height are one pair of fields that serves both the ratio and the size, depending on
// the style. Changing the style must reload the fields without writing their shown values into the
// wrong pair.
TEST_F(ShapeTools, BoundsStyleRoundTrip)
{
    RectangleSelectionTool tool;
    QWidget* panel = tool.CreateParamsUI();
    ASSERT_TRUE(panel);
    auto* combo = panel->findChild<QComboBox*>(QStringLiteral("cbBoundsStyle"));
    auto* width = panel->findChild<IlvexParam*>(QStringLiteral("ui_vFixedWidth"));
    auto* height = panel->findChild<IlvexParam*>(QStringLiteral("ui_vFixedHeight"));
    ASSERT_TRUE(combo && width && height);
    // The free style, index 0, takes no numbers, so its fields are disabled.
    EXPECT_FALSE(width->isEnabled());
    tool.SetDefaults();
    combo->setCurrentIndex(2);
    EXPECT_EQ(tool.BoundsStyle(), 2);
    EXPECT_TRUE(width->isEnabled());
    EXPECT_EQ(width->value(), 64);
    EXPECT_EQ(height->value(), 64);
    width->setIntValue(100);
    // Sends the change signal explicitly after setting the value, so that the tool hears of the
    // edit as it would from a user.
    emit width->valueChanged(100);
    EXPECT_EQ(tool.FixedSize(), IPoint(100, 64));
    combo->setCurrentIndex(1);
    // Style 1 shows the ratio term, still at its default of 1, and not the 100 just entered as a
    // size.
    EXPECT_EQ(width->value(), 1);
    combo->setCurrentIndex(0);
    EXPECT_FALSE(width->isEnabled());
    // The zeros are for display only. If they were stored, they would overwrite the size, which
    // the return to style 2 below would reveal.
    EXPECT_EQ(width->value(), 0);
    EXPECT_EQ(height->value(), 0);
    combo->setCurrentIndex(2);
    EXPECT_EQ(width->value(), 100) << "the stored size survives";
    EXPECT_EQ(tool.FixedRatio(), IPoint(1, 1));
    delete panel;
}

// ---- geometry

TEST_F(ShapeTools, RectangleGeometry)
{
    struct Case {
        const char* name;
        bool fromCenter;
        bool shift;
        int style;
        // Ratio terms for style 1, width and height for style 2, ignored for the free style.
        IPoint terms;
        QPoint to;
        GPU::DRect expected;
    };
    // For the ratios the pointer is 6 across and 20 down, and the larger distance goes to the
    // larger term: 2:1 gives 20 by 10, 1:2 gives 10 by 20. In 3:0 the zero counts as 1 and 20 / 3
    // is cut to 6. A fixed size follows the pointer, with its top left there or, from the centre,
    // its middle: 30 - 32 = -2 and 20 - 24 = -4.
    const Case cases[] = {
        {"free", false, false, 0, {1, 1}, {30, 20}, {10, 10, 30, 20}},
        {"from centre", true, false, 0, {1, 1}, {30, 20}, {-10, 0, 30, 20}},
        {"square", false, true, 0, {1, 1}, {30, 20}, {10, 10, 30, 30}},
        {"square from centre", true, true, 0, {1, 1}, {30, 20}, {-10, -10, 30, 30}},
        {"ratio 2:1", false, false, 1, {2, 1}, {16, 30}, {10, 10, 30, 20}},
        {"ratio 1:2", false, false, 1, {1, 2}, {16, 30}, {10, 10, 20, 30}},
        {"ratio 3:0", false, false, 1, {3, 0}, {16, 30}, {10, 10, 30, 16}},
        {"fixed size", false, false, 2, {64, 48}, {30, 20}, {30, 20, 94, 68}},
        {"fixed size from centre", true, false, 2, {64, 48}, {30, 20}, {-2, -4, 62, 44}},
        {"fixed size at the press", false, false, 2, {64, 48}, {10, 10}, {10, 10, 74, 58}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.tool->CreateParamsUI();
        ToolParameters map{{QStringLiteral("FromCenter"), c.fromCenter}, {QStringLiteral("BoundsStyle"), c.style}};
        if (c.style == 1) {
            map.insert(QStringLiteral("FixedRatioX"), c.terms.x);
            map.insert(QStringLiteral("FixedRatioY"), c.terms.y);
            // A stored 0 reaches the tool only through a map written by
            // hand; the clamp makes it 1, the ratio rule must cope anyway.
        } else if (c.style == 2) {
            map.insert(QStringLiteral("FixedSizeX"), c.terms.x);
            map.insert(QStringLiteral("FixedSizeY"), c.terms.y);
        }
        f.tool->setToolParameters(map);
        f.w.shown.Press(f.w.At(10, 10));
        // Shift goes down after the press on purpose. Before it, Shift would switch the tool to
        // mode 1; during the drag it makes the shape square.
        if (c.shift)
            f.w.shown.Key(QEvent::KeyPress, Qt::Key_Shift);
        f.w.shown.Move(f.w.At(c.to.x(), c.to.y()), Qt::LeftButton, c.shift ? Qt::ShiftModifier : Qt::NoModifier);
        ASSERT_TRUE(f.tool->Outline().IsVisible());
        const GPU::DRect r = f.OutlineRect();
        EXPECT_DOUBLE_EQ(r.left, c.expected.left);
        EXPECT_DOUBLE_EQ(r.top, c.expected.top);
        EXPECT_DOUBLE_EQ(r.right, c.expected.right);
        EXPECT_DOUBLE_EQ(r.bottom, c.expected.bottom);
        // Ends the case without a commit. For the tool, Escape is sent as a key release, here and
        // in the other tests.
        f.w.shown.Key(QEvent::KeyRelease, Qt::Key_Escape);
        EXPECT_FALSE(f.tool->Outline().IsVisible());
    }
}

// The outline of an ellipse is a radius with an aspect, and its bounds must include both. The drag
// is 40 by 20, so the centre is (30, 20) and the radius 20; with the aspect left out, the bounds
// would run from y 0 to 40.
TEST_F(ShapeTools, EllipseOutlineCarriesItsAspect)
{
    Fixture f(ShapeSelectionTool::ShapeEllipse);
    f.w.shown.Press(f.w.At(10, 10));
    f.w.shown.Move(f.w.At(50, 30), Qt::LeftButton);
    const GPU::DRect r = f.OutlineRect();
    EXPECT_DOUBLE_EQ(r.left, 10);
    EXPECT_DOUBLE_EQ(r.top, 10);
    EXPECT_DOUBLE_EQ(r.right, 50);
    EXPECT_DOUBLE_EQ(r.bottom, 30) << "radius 20, aspect 0.5";
    f.w.shown.Release(f.w.At(50, 30));
    ASSERT_TRUE(f.Idle());
    // The committed pixels must fill the same bounds as the outline shown while drawing.
    EXPECT_EQ(f.Content(), IRect(10, 10, 50, 30));
}

TEST_F(ShapeTools, ShapesBelowThreeScreenPixelsAreDropped)
{
    for (int shape : {ShapeSelectionTool::ShapeRectangle, ShapeSelectionTool::ShapeEllipse}) {
        Fixture f(shape);
        const int entries = f.w.Entries();
        // The shape is 20 high but only 2 wide: one side that is too short is enough to drop it.
        f.Drag(f.w.At(40, 40), f.w.At(42, 60));
        EXPECT_EQ(f.w.Entries(), entries);
        EXPECT_FALSE(f.tool->IsPressed());
        EXPECT_FALSE(f.tool->Outline().IsVisible());
    }
}

TEST_F(ShapeTools, FreehandNeedsFourPoints)
{
    Fixture f(ShapeSelectionTool::ShapeFreehand);
    const int entries = f.w.Entries();
    // Start, one move, release: three points.
    f.Drag(f.w.At(20, 20), f.w.At(60, 60), 1);
    EXPECT_EQ(f.w.Entries(), entries);
    EXPECT_TRUE(f.tool->Points().empty());
    // Start, two moves, release: four points.
    f.w.shown.Press(f.w.At(20, 20));
    f.w.shown.Move(f.w.At(80, 20), Qt::LeftButton);
    f.w.shown.Move(f.w.At(80, 80), Qt::LeftButton);
    f.w.shown.Release(f.w.At(20, 80));
    ASSERT_TRUE(f.Idle());
    EXPECT_EQ(f.w.Entries(), entries + 1);
    EXPECT_EQ(f.LastStep(), "Freelines Selection|tools/freelines_selection");
    // Three edges are drawn; the fourth, from (20, 80) back to the start, comes from closing the
    // line, and without it the area would not be the full square.
    EXPECT_EQ(f.Content(), IRect(20, 20, 80, 80));
}

TEST_F(ShapeTools, FreehandStopsAtThePointLimit)
{
    Fixture f(ShapeSelectionTool::ShapeFreehand);
    f.w.shown.Press(f.w.At(20, 20));
    // Sweeps a 60 by 60 field row by row. Neighbouring positions always differ, so no move can be
    // passed over for repeating the point before it.
    for (int i = 0; i < ShapeSelectionTool::kMaxPoints + 100; ++i)
        f.w.shown.Move(f.w.At(20 + i % 60, 20 + (i / 60) % 60), Qt::LeftButton);
    // The list ends one entry above the constant, although 100 more moves than the limit were
    // sent.
    EXPECT_EQ(f.tool->Points().size(), std::size_t(ShapeSelectionTool::kMaxPoints) + 1);
    EXPECT_FALSE(f.tool->RubberBand().IsVisible());
    // A line that has reached the limit is still a valid shape: the release commits what was
    // collected.
    f.w.shown.Release(f.w.At(20, 80));
    ASSERT_TRUE(f.Idle());
    EXPECT_FALSE(f.Content().isEmpty());
}

TEST_F(ShapeTools, PolygonClosingAndTheSwallowWindow)
{
    Fixture f(ShapeSelectionTool::ShapePolygon);
    const int entries = f.w.Entries();
    f.Click(f.w.At(20, 20));
    // About 3.6 pixels from the vertex just placed, so no second vertex is added. A hand that
    // trembles between two clicks would otherwise leave tiny edges.
    f.Click(f.w.At(23, 22)); // within 5 screen pixels of the last vertex
    ASSERT_EQ(f.tool->Points().size(), 1u);
    f.Click(f.w.At(80, 20));
    // Two vertices: a click at the start does not close.
    f.Click(f.w.At(21, 21));
    EXPECT_EQ(f.tool->Points().size(), 2u);
    EXPECT_EQ(f.w.Entries(), entries);
    f.Click(f.w.At(80, 80));
    f.Click(f.w.At(20, 80));
    // The close mark shows near the first vertex.
    f.w.shown.Move(f.w.At(22, 21));
    // Mark 5 announces that a click will close the polygon, and 0 means no mark. Marks 1 to 3
    // stand for the modes, as the modifier test shows.
    EXPECT_EQ(f.tool->ShownMark(), 5);
    f.w.shown.Move(f.w.At(40, 60));
    EXPECT_EQ(f.tool->ShownMark(), 0);
    f.Click(f.w.At(22, 21));
    ASSERT_TRUE(f.Idle());
    EXPECT_TRUE(f.tool->Points().empty());
    EXPECT_EQ(f.w.Entries(), entries + 1);
    EXPECT_EQ(f.LastStep(), "Polylines Selection|tools/polylines_selection");
    EXPECT_EQ(f.Content(), IRect(20, 20, 80, 80));

    // A click right after the close is swallowed; one after 500 ms is not.
    f.Advance(499);
    f.Click(f.w.At(100, 100));
    EXPECT_TRUE(f.tool->Points().empty());
    // Now at 500 ms exactly, which is already outside the window. The swallowed click must not
    // have restarted it, or this one would be lost too.
    f.Advance(1);
    f.Click(f.w.At(100, 100));
    EXPECT_EQ(f.tool->Points().size(), 1u);
    f.w.shown.Key(QEvent::KeyRelease, Qt::Key_Escape);
    EXPECT_TRUE(f.tool->Points().empty());
    EXPECT_EQ(f.w.Entries(), entries + 1);
}

// With Shift an edge takes the direction of its larger distance from the last vertex. (60, 25) is
// 40 across and 5 down and becomes (60, 20); (64, 60) is 4 across and 40 down and becomes (60,
// 60); (40, 80) is 20 both ways, and the tie goes to vertical, giving (60, 80).
TEST_F(ShapeTools, ShiftMakesPolygonEdgesAxisAligned)
{
    Fixture f(ShapeSelectionTool::ShapePolygon);
    f.Click(f.w.At(20, 20));
    // Pressed after the first vertex is placed, since there is no edge to straighten before that.
    f.w.shown.Key(QEvent::KeyPress, Qt::Key_Shift);
    f.Click(f.w.At(60, 25));
    f.Click(f.w.At(64, 60));
    f.Click(f.w.At(40, 80)); // a tie of the integer parts would be vertical
    ASSERT_EQ(f.tool->Points().size(), 4u);
    EXPECT_EQ(f.tool->Points()[1].y, 20.0);
    EXPECT_EQ(f.tool->Points()[2].x, 60.0);
    EXPECT_EQ(f.tool->Points()[3].x, 60.0);
}

// ---- history

TEST_F(ShapeTools, OneHistoryStepWithFlags66AndNoneWithoutAShape)
{
    Fixture f;
    const int entries = f.w.Entries();
    f.busyStates.clear();
    f.Drag(f.w.At(10, 10), f.w.At(30, 20));
    EXPECT_EQ(f.w.Entries(), entries + 1);
    EXPECT_EQ(f.LastStep(), "Rectangle Selection|tools/rectangle_selection");
    ASSERT_FALSE(f.busyStates.empty());
    EXPECT_EQ(f.busyStates.front(), 66);
    const auto sel = f.Selection();
    int inside = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            inside += sel[std::size_t(y) * W + std::size_t(x)] == 255 ? (inRect(x, y, IRect(10, 10, 30, 20)) ? 1 : 1000) : 0;
    EXPECT_EQ(inside, 20 * 10);

    // Escape while drawing: no step.
    f.w.shown.Press(f.w.At(40, 40));
    f.w.shown.Move(f.w.At(90, 90), Qt::LeftButton);
    f.w.shown.Key(QEvent::KeyRelease, Qt::Key_Escape);
    // The button is still down when Escape drops the shape. Its release must not commit anything.
    f.w.shown.Release(f.w.At(90, 90));
    ASSERT_TRUE(f.Idle());
    EXPECT_EQ(f.w.Entries(), entries + 1);

    // A shape wholly outside the image renders nothing: no step.
    f.Drag(QPoint(5, 5), QPoint(40, 30));
    EXPECT_EQ(f.w.Entries(), entries + 1);
    EXPECT_FALSE(f.w.ws.IsTransactionOpen());
    // The tool is still in mode 0, where a shape replaces the selection. A shape that renders
    // nothing must leave the old one alone, not clear it.
    EXPECT_EQ(f.Selection(), sel);
}

TEST_F(ShapeTools, EscapeOrDetachDuringAJobLeavesTheSelection)
{
    for (bool detach : {false, true}) {
        SCOPED_TRACE(detach ? "detach" : "escape");
        // The large image and the feather of 250 keep the job running long enough to be
        // interrupted. A small image could be finished before the test reaches it.
        Fixture f(ShapeSelectionTool::ShapeEllipse, ISize(3000, 3000));
        // Brings the 3000 pixels down to 180, so that both drag points fit into the window's 200
        // pixels of height.
        f.Zoom(0.06);
        f.tool->setToolParameters({{QStringLiteral("Feather"), 250}, {QStringLiteral("Antialias"), true}});
        const int entries = f.w.Entries();
        const auto before = f.Selection();
        f.w.shown.Press(f.w.At(100, 100));
        f.w.shown.Move(f.w.At(2900, 2900), Qt::LeftButton);
        f.w.shown.Release(f.w.At(2900, 2900));
        // Interrupting makes sense only once the job is running, so the test waits for that first
        // and stops here if it never happens.
        ASSERT_TRUE(ToolTest::WaitFor([&] { return f.tool->IsComputing(); }, 20000));
        if (detach)
            f.w.shown.window.SetTool(nullptr);
        else
            f.w.shown.Key(QEvent::KeyRelease, Qt::Key_Escape);
        // Checked at once, with no wait between: Escape and detaching both have to end the
        // computation before they return.
        EXPECT_FALSE(f.tool->IsComputing());
        ASSERT_TRUE(f.Idle());
        EXPECT_EQ(f.w.Entries(), entries);
        EXPECT_FALSE(f.w.ws.IsTransactionOpen());
        EXPECT_EQ(f.Selection(), before);
    }
}

} // namespace

namespace {

// The right-click popup repeats the panel: the mode buttons as the tool's
// own twins, then the feather row and the check boxes; a twin click sets the
// mode, Escape puts the panel back as it was at opening.
TEST_F(ShapeTools, ContextPopupTwinsTheModeButtons)
{
    Fixture f(ShapeSelectionTool::ShapeEllipse);
    f.tool->CreateParamsUI();
    f.w.shown.Press(f.w.At(80, 60), Qt::RightButton, Qt::ShiftModifier);
    f.w.shown.Release(f.w.At(80, 60), Qt::RightButton);
    // Gives a popup opened by mistake the chance to appear before the check that there is none.
    QApplication::processEvents();
    EXPECT_EQ(f.tool->ContextPanel(), nullptr) << "no popup with a modifier held";
    f.w.shown.Press(f.w.At(80, 60), Qt::RightButton);
    f.w.shown.Release(f.w.At(80, 60), Qt::RightButton);
    // The popup may come up some time after the release, so the test polls until it is visible.
    ASSERT_TRUE(ToolTest::WaitFor([&] { return f.tool->ContextPanel() && f.tool->ContextPanel()->isVisible(); }, 3000));
    QWidget* popup = f.tool->ContextPanel();
    // Finds the buttons by the prefix of their object names. The checks below rely on the list
    // being in mode order, so that twins[3] is the button for mode 3.
    const auto twins = popup->findChildren<QToolButton*>(QRegularExpression(QStringLiteral("^bnCreate")));
    ASSERT_EQ(twins.size(), 4);
    EXPECT_TRUE(twins[0]->isChecked());
    EXPECT_NE(popup->findChild<IlvexParam*>(QStringLiteral("ui_chFeather")), nullptr);
    EXPECT_NE(popup->findChild<QComboBox*>(QStringLiteral("cbBoundsStyle")), nullptr);
    twins[3]->click();
    EXPECT_EQ(f.tool->Mode(), 3);
    // The click in the popup must also show on the tool's own panel, not only in the mode.
    auto* panelButton = f.tool->ParamsPanel()->findChild<QToolButton*>(QStringLiteral("bnCreate3"));
    ASSERT_NE(panelButton, nullptr);
    EXPECT_TRUE(panelButton->isChecked());
    // Sent to the popup itself and as a key press, unlike the Escape releases that the tool gets
    // through the window.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(popup, &esc);
    ToolTest::WaitFor([&] { return !f.tool->ContextPanel() || !f.tool->ContextPanel()->isVisible(); }, 2000);
    EXPECT_EQ(f.tool->Mode(), 0);
    EXPECT_EQ(f.tool->ButtonMode(), 0);
    // Hidden and gone are two stages, so there are two waits. The popup and twins pointers must
    // not be used from here on, as the popup may already be deleted.
    ToolTest::WaitFor([&] { return !f.tool->ContextPanel(); }, 2000);

    // Shift+F10 opens it only while the pointer is over the image.
    f.w.shown.Move(QPoint(5, 5));
    f.w.shown.Key(QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_TRUE(!f.tool->ContextPanel() || !f.tool->ContextPanel()->isVisible());
    f.w.shown.Move(f.w.At(80, 60));
    f.w.shown.Key(QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(ToolTest::WaitFor([&] { return f.tool->ContextPanel() && f.tool->ContextPanel()->isVisible(); }, 3000));
}

// Shift and Alt switch the mode while held; the mark shows only once there
// is a selection, and a mode button clicked while drawing changes nothing.
TEST_F(ShapeTools, ModifierModesAndTheirMarks)
{
    Fixture f;
    f.tool->CreateParamsUI();
    f.w.shown.Move(f.w.At(100, 100));
    // Key events carry the modifiers from before the key (as the platform
    // sends them); Qt reports those after it.
    f.w.shown.Key(QEvent::KeyPress, Qt::Key_Shift);
    EXPECT_EQ(f.tool->Mode(), 1);
    EXPECT_EQ(f.tool->ShownMark(), 0) << "no selection yet";
    f.w.shown.Key(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(f.tool->Mode(), 0);
    f.MakeSelection(IRect(10, 10, 40, 40), DPoint(0, 0));
    // Walks through the combinations while keys go down and up: Shift gives 1, Shift and Alt
    // together 3, Alt alone 2, none 0. The order matters, as each step starts from the keys the
    // previous one left held.
    const struct {
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers before;
        int mode;
    } steps[] = {{QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier, 1},
                 {QEvent::KeyPress, Qt::Key_Alt, Qt::ShiftModifier, 3},
                 {QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier | Qt::AltModifier, 2},
                 {QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier, 0}};
    for (const auto& step : steps) {
        f.w.shown.Key(step.type, step.key, step.before);
        EXPECT_EQ(f.tool->Mode(), step.mode);
        // With a selection present the mark number equals the mode, and mode 0 shows none.
        EXPECT_EQ(f.tool->ShownMark(), step.mode);
        // Mode() is the mode in force, ButtonMode() the one chosen by button. Held keys change
        // only the first, so letting go returns to the chosen mode.
        EXPECT_EQ(f.tool->ButtonMode(), 0);
    }
    auto* exclude = f.tool->ParamsPanel()->findChild<QToolButton*>(QStringLiteral("bnCreate2"));
    f.w.shown.Press(f.w.At(100, 100));
    // The press has already begun a shape, and its mode must not change halfway. The button must
    // also drop its checked look, or the panel would show a mode the tool is not in.
    exclude->click();
    EXPECT_EQ(f.tool->Mode(), 0);
    EXPECT_FALSE(exclude->isChecked());
    // Ends the shape, after which the very same click is accepted.
    f.w.shown.Key(QEvent::KeyRelease, Qt::Key_Escape);
    exclude->click();
    EXPECT_EQ(f.tool->Mode(), 2);
    EXPECT_EQ(f.tool->ButtonMode(), 2);
    f.tool->SetDefaults();
    EXPECT_EQ(f.tool->Mode(), 0);
    EXPECT_TRUE(f.tool->ParamsPanel()->findChild<QToolButton*>(QStringLiteral("bnCreate0"))->isChecked());
}

// Above zoom 1 a rectangle covers whole image pixels.
TEST_F(ShapeTools, AtZoomFourRectanglesCoverWholePixels)
{
    Fixture f;
    f.Zoom(4);
    // Moves both corners off the pixel grid. At zoom 4 one screen pixel is a quarter of an image
    // pixel, so the corners are off by (0.25, 0.5) and (0.75, 0.25).
    const QPoint a = f.w.At(70, 50) + QPoint(1, 2);
    const QPoint b = f.w.At(80, 58) + QPoint(3, 1);
    f.w.shown.Press(a);
    f.w.shown.Move(b, Qt::LeftButton);
    const GPU::DRect r = f.OutlineRect();
    for (double v : {r.left, r.top, r.right, r.bottom})
        EXPECT_EQ(v, std::round(v));
    f.w.shown.Release(b);
    ASSERT_TRUE(f.Idle());
    // The casts lose nothing because the loop above has shown the four values to be whole. The
    // result must match the outline the user saw.
    EXPECT_EQ(f.Content(), IRect(int(r.left), int(r.top), int(r.right), int(r.bottom)));
}

} // namespace

namespace {

// A double click closes the polygon from anywhere once it has three
// vertices, the one its first click places included; Escape drops an open
// polygon with its outline and rubber band.
TEST_F(ShapeTools, DoubleClickClosesThePolygon)
{
    Fixture f(ShapeSelectionTool::ShapePolygon);
    const int entries = f.w.Entries();
    f.Click(f.w.At(20, 20));
    f.Click(f.w.At(80, 20));
    // Only hovers, so there are still two vertices. The outline shows the edge between them and
    // the rubber band the edge to the pointer.
    f.w.shown.Move(f.w.At(50, 50));
    EXPECT_TRUE(f.tool->RubberBand().IsVisible());
    EXPECT_TRUE(f.tool->Outline().IsVisible());
    f.w.shown.Key(QEvent::KeyRelease, Qt::Key_Escape);
    EXPECT_TRUE(f.tool->Points().empty());
    EXPECT_FALSE(f.tool->RubberBand().IsVisible());
    EXPECT_FALSE(f.tool->Outline().IsVisible());

    f.Click(f.w.At(20, 20));
    f.Click(f.w.At(80, 20));
    const QPoint third = f.w.At(80, 80);
    // The first half of the double click, which places the third vertex. Qt reports the second
    // press as a double click event instead of a normal press, so it is sent separately below. The
    // position is far from the first vertex, so nearness cannot be what closes the polygon.
    f.Click(third);
    f.w.shown.Mouse(QEvent::MouseButtonDblClick, third, Qt::LeftButton, Qt::LeftButton);
    f.w.shown.Release(third);
    ASSERT_TRUE(f.Idle());
    EXPECT_TRUE(f.tool->Points().empty());
    EXPECT_EQ(f.w.Entries(), entries + 1);
    const auto sel = f.Selection();
    // The triangle is (20, 20), (80, 20), (80, 80), with its diagonal along x = y. Pixel (70, 25)
    // lies above it and is selected; (30, 70) lies below it and is not.
    EXPECT_EQ(sel[std::size_t(25) * W + 70], 255) << "inside the triangle";
    EXPECT_EQ(sel[std::size_t(70) * W + 30], 0) << "beyond its diagonal";
}

} // namespace

namespace {

// A reset from inside the job's start signal (the workspace's busy signal
// of the new transaction) cannot wait for the job, which waits for the
// signal: the job is cancelled instead and leaves no step.
TEST_F(ShapeTools, AResetInsideTheStartSignalCancelsTheJob)
{
    Fixture f;
    const int entries = f.w.Entries();
    // Both a guard and the proof that the handler ran. It is set before ResetTool, because
    // cancelling may change the busy state and call the handler again.
    bool reset = false;
    QObject::connect(&f.w.ws, &Document::WorkSpace::WorkSpaceBusyChanged, [&] {
        // Waits for the state of a shape job, 66, so that the reset falls exactly into the start
        // of that job.
        if (!reset && f.w.ws.GetBusyState() == 66) {
            reset = true;
            f.tool->ResetTool();
        }
    });
    f.Drag(f.w.At(10, 10), f.w.At(60, 50));
    EXPECT_TRUE(reset);
    EXPECT_EQ(f.w.Entries(), entries);
    EXPECT_FALSE(f.w.ws.IsTransactionOpen());
    EXPECT_FALSE(f.tool->IsComputing());
    // There was no selection at the start, and the cancelled job must not leave one.
    EXPECT_TRUE(f.Content().isEmpty());
}

} // namespace

namespace {

// Settings carry the keys of the controls the panel has, and reading them
// back (with defaults for what is missing and the same clamps as the map)
// restores the tool.
TEST_F(ShapeTools, SettingsRoundTrip)
{
    SettingsMap store;
    EllipseSelectionTool ellipse;
    ellipse.CreateParamsUI();
    // The values differ from the defaults, for instance Antialias is off where the default is on,
    // so that a key lost on the way shows up as a difference in the maps.
    ellipse.setToolParameters({{QStringLiteral("CreateMode"), 2},
                               {QStringLiteral("Feather"), 7},
                               {QStringLiteral("Antialias"), false},
                               {QStringLiteral("FromCenter"), true},
                               {QStringLiteral("BoundsStyle"), 1},
                               {QStringLiteral("FixedRatioX"), 3},
                               {QStringLiteral("FixedRatioY"), 2}});
    SettingsGroupRW group(&store, QStringLiteral("Ellipse"));
    ellipse.SaveSettings(group);
    EllipseSelectionTool restored;
    restored.CreateParamsUI();
    restored.LoadSettings(SettingsGroupRO(&store, QStringLiteral("Ellipse")));
    ToolParameters a, b;
    ellipse.getToolParameters(a);
    restored.getToolParameters(b);
    EXPECT_EQ(a, b);
    // The stored mode comes back as the chosen button, not just as a passing mode.
    EXPECT_EQ(restored.ButtonMode(), 2);

    FreelinesSelectionTool freehand;
    freehand.CreateParamsUI();
    SettingsGroupRW freeGroup(&store, QStringLiteral("Free"));
    freehand.SaveSettings(freeGroup);
    QStringList keys = SettingsGroupRO(&store, QStringLiteral("Free")).childKeys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"Antialias", "CreateMode", "Feather"}));

    // Missing keys take the defaults, stored ones are clamped.
    freeGroup.setValue(QStringLiteral("Feather"), 999);
    freeGroup.setValue(QStringLiteral("CreateMode"), 9);
    freeGroup.remove(QStringLiteral("Antialias"));
    // This tool never gets a panel: loading has to work on the tool's own values without any
    // controls.
    FreelinesSelectionTool loaded;
    loaded.LoadSettings(SettingsGroupRO(&store, QStringLiteral("Free")));
    EXPECT_EQ(loaded.Feather(), 250);
    EXPECT_EQ(loaded.Mode(), 3);
    EXPECT_TRUE(loaded.Antialias());
}

} // namespace

namespace {

// While a New-mode shape is drawn over an existing selection, the
// selection's overlay is hidden; it shows again when the shape is done.
TEST_F(ShapeTools, TheOverlayHidesWhileANewShapeIsDrawn)
{
    Fixture f;
    f.MakeSelection(IRect(10, 10, 40, 40), DPoint(0, 0));
    GPU::FastViewport* vp = f.w.shown.window.GetViewport();
    DataStorage::DataPyramid* overlay = &f.w.ws.GetSelectionPyramid(2);
    // The test connects the overlay itself, so that there is a source whose visibility it can ask
    // for, and disconnects it at the end while the workspace that holds it still exists.
    vp->ConnectSource(overlay, DPoint(0, 0), 5, 1, nullptr, 1.0f);
    ASSERT_TRUE(vp->IsSourceVisible(overlay));
    f.w.shown.Press(f.w.At(100, 60));
    f.w.shown.Move(f.w.At(140, 100), Qt::LeftButton);
    EXPECT_FALSE(vp->IsSourceVisible(overlay));
    f.w.shown.Release(f.w.At(140, 100));
    ASSERT_TRUE(f.Idle());
    EXPECT_TRUE(vp->IsSourceVisible(overlay));
    // Include mode leaves it shown.
    f.tool->setToolParameters({{QStringLiteral("CreateMode"), 1}});
    // The first drag replaced the selection with (100, 60) to (140, 100). The point (60, 60) lies
    // outside it, so this press draws and does not move.
    f.w.shown.Press(f.w.At(60, 60));
    f.w.shown.Move(f.w.At(90, 90), Qt::LeftButton);
    EXPECT_TRUE(vp->IsSourceVisible(overlay));
    f.w.shown.Release(f.w.At(90, 90));
    ASSERT_TRUE(f.Idle());
    vp->DisconnectSource(overlay);
}

} // namespace

namespace {

// With the window's snapping (image edges by default), shape points near an
// edge land on it, and a dragged selection's edge snaps to the image's.
TEST_F(ShapeTools, PointsAndMovesSnapToTheImageEdges)
{
    Fixture f;
    f.w.shown.Press(f.w.At(3, 2));
    f.w.shown.Move(f.w.At(157, 118), Qt::LeftButton);
    const GPU::DRect r = f.OutlineRect();
    EXPECT_DOUBLE_EQ(r.left, 0);
    EXPECT_DOUBLE_EQ(r.top, 0);
    EXPECT_DOUBLE_EQ(r.right, W);
    EXPECT_DOUBLE_EQ(r.bottom, H);
    // Drops the drawn shape, so that it neither becomes a step nor gets in the way of the
    // selection added next.
    f.w.shown.Key(QEvent::KeyRelease, Qt::Key_Escape);

    f.MakeSelection(IRect(20, 20, 60, 50), DPoint(0, 0));
    // Dragged left by 17: the left edge comes within 3 pixels of the
    // image's and snaps onto it.
    f.Drag(f.w.At(40, 30), f.w.At(23, 30));
    // 20 - 17 leaves the left edge at 3, and the snap carries it on to 0, so the selection moves
    // by 20 in all. The top edge at 20 is too far from the image's and stays.
    EXPECT_EQ(f.Content(), IRect(0, 20, 40, 50));
}

} // namespace

namespace {

// The English catalogue has the panel's texts, and the panel picks them up.
TEST_F(ShapeTools, EnglishTextsOfThePanel)
{
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/translate/Translations/velistrom_en.qm")));
    // Installed before the panel is created, so that its texts are already looked up in English
    // while it is built.
    QCoreApplication::installTranslator(&english);
    EllipseSelectionTool tool;
    QWidget* panel = tool.CreateParamsUI();
    const struct {
        const char* object;
        const char* key;
        const char* disambiguation;
    } hints[] = {
        {"bnCreate0", "Selection_MODE_New_HINT", nullptr},
        {"bnCreate3", "Selection_MODE_Intersect_HINT", nullptr},
        {"ui_chFeather", "All_HINT_Feather", "SelectionTool"},
        {"ui_chAntialias", "Antialias_HINT", "SelectionTool"},
        {"chFromCenter", "From center_HINT", "SelectionTool"},
        {"cbBoundsStyle", "StyleBounds_HINT", "SelectionTool"},
        {"ui_vFixedHeight", "Height_HINT", "SelectionTool"},
    };
    for (const auto& h : hints) {
        SCOPED_TRACE(h.object);
        QWidget* w = panel->findChild<QWidget*>(QLatin1String(h.object));
        ASSERT_NE(w, nullptr);
        const QString text = english.translate("Brushes", h.key, h.disambiguation);
        // Also catches a key that comes back untranslated: the longest key in the table has 29
        // characters, while a real hint is a sentence or more.
        EXPECT_GT(text.size(), 40);
        EXPECT_EQ(w->statusTip(), text);
    }
    EXPECT_EQ(panel->findChild<QToolButton*>(QStringLiteral("bnCreate2"))->toolTip(),
              QStringLiteral("Exclude from selection"));
    EXPECT_EQ(panel->findChild<QComboBox*>(QStringLiteral("cbBoundsStyle"))->itemText(1),
              QStringLiteral("Fixed ratio"));
    // The button is found as a plain QWidget and its text read by property name, so the test does
    // not depend on its class.
    EXPECT_EQ(panel->findChild<QWidget*>(QStringLiteral("Defaults"))->property("text").toString(),
              QStringLiteral("Set Defaults"));
    EXPECT_NE(english.translate("Brushes", "Empty layer data inadmissible"), QString());
    // Other tests in this process compare untranslated texts, so the translator must not stay
    // installed.
    QCoreApplication::removeTranslator(&english);
    delete panel;
}

} // namespace
