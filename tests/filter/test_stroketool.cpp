// The pencils and the stroke eraser through the real tool, its work thread
// and the workspace: what a stroke paints, publishes and stores, one history
// step per stroke and none for a stroke that changed nothing, undo, the
// erase modes and their rows, and the main window's palette switching.

#include "ToolHarness.h"

#include "filter/tools/StrokeTool.h"
#include "filter/ui/PluginUI.h"

#include "document/layers/MetaData.h"
#include "gui/IlvexParam.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTranslator>
#include <QVBoxLayout>

#include <atomic>
#include <cmath>
#include <string>
#include <vector>

using namespace Ilvex;
using ToolTest::MaskWindow;

namespace {

// The comma expression runs PrepareEnvironment during static initialization, so the environment is
// set before main starts and before a test can create the application.
const bool prepared = (DataView::WindowTest::PrepareEnvironment(), true);

// Widgets need a running application, so it is ensured once before the first test of the suite.
// The tests build their own Fixture objects in their bodies, which lets one test use several in
// turn.
class StrokeTools : public ::testing::Test {
protected:
    static void SetUpTestSuite() { DataView::WindowTest::EnsureApplication("filter_stroketool_test"); }
};

// Counts the batches the work thread takes.
class CountingStrokeTool : public StrokeTool {
public:
    // Atomic because the work thread raises it while the test's thread polls it.
    std::atomic<int> batches{0};

protected:
    bool HasWork() override
    {
        // The base class decides and its answer is passed on unchanged. A poll that finds nothing
        // is not counted, so the number stands for batches and not for wake-ups.
        const bool work = StrokeTool::HasWork();
        if (work)
            ++batches;
        return work;
    }
};

// The strokes the current document stores, or an empty vector.
std::vector<std::uint8_t> DocumentStrokes(const Document::WorkSpace& ws)
{
    const Document::DocumentData* doc = ws.GetDocument().get();
    if (!doc)
        return {};
    const Document::MetaDataSection* sec = doc->GetMetaDataSection(DataUtils::kStrokesSection).get();
    // A missing document, section, value or channel all end as an empty vector. That can't equal
    // the 200 * 150 bytes of the window's strokes, so a comparison with them fails when nothing
    // was stored.
    const QVariant* v = sec ? sec->FindValue(DataUtils::kStrokesValue) : nullptr;
    if (!v)
        return {};
    // QVariant::value gives a null pointer when the variant holds another type, hence the check
    // before the bytes are read.
    const auto ch = v->value<DataStorage::DataChannel::shared_ptr_t>();
    return ch ? ToolTest::Bytes(*ch) : std::vector<std::uint8_t>{};
}

// A window with a document and a tool attached to it. The order of the members matters: the tool
// keeps a pointer to w.data, and being declared after w it is destroyed before it.
struct Fixture {
    MaskWindow w;
    CountingStrokeTool tool;

    explicit Fixture(ISize image = ISize(200, 150)) : w(image, image)
    {
        // The tool gets its data, texts, mode and size limit before the window takes it, so it is
        // fully set up when the first event arrives. The limit lies above the largest pen size
        // used here, 100.
        tool.SetDataUtils(&w.data);
        PluginUI::RegisterModeTexts(tool);
        tool.toolType = ModeDropPencil;
        tool.setMaxSize(1000);
        w.shown.window.SetTool(&tool);
    }
    // Detaches the tool while both it and the window still exist; the members are destroyed after
    // this body.
    ~Fixture() { w.shown.window.SetTool(nullptr); }

    // The image point the click reaches (the pointer has whole viewport
    // pixels).
    DPoint Click(double x, double y)
    {
        // Converting to a viewport pixel rounds, so the point returned may differ a little from x,
        // y. Tests that predict exact pixels must use the returned point. The wait for the idle
        // tool comes before the return, so strokes and history can be read at once.
        const QPoint p = w.At(x, y);
        w.shown.Press(p);
        w.shown.Release(p);
        EXPECT_TRUE(ToolTest::WaitIdle(tool));
        return w.ImageAt(p);
    }
    void Line(double x0, double y0, double x1, double y1)
    {
        w.shown.Press(w.At(x0, y0));
        // Eight even moves, the last one on the end point. From 20.5 to 150.5 the step is 16.25,
        // so the pointer passes 36.75, 53 and so on up to 150.5, and the release adds no further
        // distance.
        for (int i = 1; i <= 8; ++i)
            w.shown.Move(w.At(x0 + (x1 - x0) * i / 8, y0 + (y1 - y0) * i / 8), Qt::LeftButton);
        w.shown.Release(w.At(x1, y1));
        // ASSERT needs a function returning void, which Line is and Click is not. On failure it
        // leaves Line but not the calling test.
        ASSERT_TRUE(ToolTest::WaitIdle(tool));
    }
    // The row length is fixed at 200, so this holds just for the default image size, and x and y
    // are not range checked. For example (21, 30) reads byte 30 * 200 + 21 = 6021.
    std::uint8_t At(int x, int y) const { return w.Strokes()[std::size_t(y) * 200 + std::size_t(x)]; }
};

TEST_F(StrokeTools, EachStrokeIsOneStepAndStoresTheStrokes)
{
    Fixture f;
    const int before = f.w.Entries();
    f.tool.setPenSize(9);
    // The row is measured from where the pointer really lands, since rounding to viewport pixels
    // may shift it from 30. Both ends must fall in the same row, or the line would slant and the
    // edge checks below would not hold.
    const double row = std::floor(f.w.ImageAt(f.w.At(20.5, 30.5)).y);
    ASSERT_EQ(row, std::floor(f.w.ImageAt(f.w.At(150.5, 30.5)).y));
    f.Line(20.5, 30.5, 150.5, 30.5);
    EXPECT_EQ(f.w.Entries(), before + 1);
    EXPECT_FALSE(f.w.ws.IsTransactionOpen());
    const auto& entry = f.w.ws.GetHistory().CurrentEntry();
    // The history name is the mode's text and its translation context joined by {TC}, the same
    // pair that PaletteModeTexts lists for mode 1.
    EXPECT_EQ(entry.name, QStringLiteral("Drop Area Pencil{TC}PluginUIClass"));
    EXPECT_EQ(entry.icon, QStringLiteral("tools/pencil_red"));
    const int r = int(row);
    EXPECT_EQ(f.At(21, r), StrokeDrop);
    EXPECT_EQ(f.At(150, r), StrokeDrop);
    // Pen size 9 covers nine rows, r - 4 to r + 4. The pixels just inside and just outside are
    // checked on both sides, so a stroke one pixel too wide or shifted by one fails.
    EXPECT_EQ(f.At(80, r + 4), StrokeDrop);
    EXPECT_EQ(f.At(80, r - 4), StrokeDrop);
    EXPECT_EQ(f.At(80, r + 5), StrokeNone) << "radius 4.5 about the row's centre";
    EXPECT_EQ(f.At(80, r - 5), StrokeNone);
    // A copy taken before the keep pencil paints; the first undo below has to return to exactly
    // these bytes.
    const std::vector<std::uint8_t> first = f.w.Strokes();
    EXPECT_EQ(DocumentStrokes(f.w.ws), first) << "the step carries the strokes";

    // The keep pencil over the drop stroke replaces it.
    f.tool.toolType = ModeKeepPencil;
    f.Click(60.5, 30.5);
    EXPECT_EQ(f.w.Entries(), before + 2);
    EXPECT_EQ(f.w.ws.GetHistory().CurrentEntry().name, QStringLiteral("Keep Area Pencil{TC}PluginUIClass"));
    EXPECT_EQ(f.w.ws.GetHistory().CurrentEntry().icon, QStringLiteral("tools/pencil_blue"));
    EXPECT_EQ(f.At(60, 30), StrokeKeep);
    EXPECT_EQ(DocumentStrokes(f.w.ws), f.w.Strokes());

    // A click that changes nothing leaves no step.
    f.Click(60.5, 30.5);
    EXPECT_EQ(f.w.Entries(), before + 2);
    EXPECT_FALSE(f.w.ws.IsTransactionOpen());

    // Undo brings the document's strokes back, which the window loads.
    f.w.ws.Undo();
    // The undo changes the document, and the window's strokes follow when they are loaded again.
    // The first undo must already reach the drop stroke: had the click without a change left a
    // step, it would use up this undo.
    f.w.data.LoadStrokes();
    EXPECT_EQ(f.w.Strokes(), first);
    f.w.ws.Undo();
    f.w.data.LoadStrokes();
    // With the drop stroke undone as well, all 30000 pixels are back at zero.
    EXPECT_EQ(f.w.Strokes(), std::vector<std::uint8_t>(200 * 150, 0));
}

TEST_F(StrokeTools, PencilSizesOneAndTwo)
{
    Fixture f;
    f.tool.toolType = ModeTransitionPencil;
    f.tool.setPenSize(1);
    // The landing point is kept because the expected pixels are worked out from it and not from
    // the requested coordinates.
    const DPoint one = f.Click(40.3, 50.8);
    f.tool.setPenSize(2);
    const DPoint two = f.Click(100.4, 60.6);
    std::vector<std::uint8_t> expect(200 * 150, 0);
    // Size 1: the pixel under the pointer; size 2: the four about the
    // nearest pixel corner.
    expect[std::size_t(std::floor(one.y)) * 200 + std::size_t(std::floor(one.x))] = StrokeTransition;
    // Rounding gives the nearest pixel corner. A click landing at (100.4, 60.6) gives corner (100,
    // 61), so the pixels are x 99 to 100 and y 60 to 61. Taking the floor would choose row 60 as
    // the corner and miss by one.
    const long cx = std::lround(two.x);
    const long cy = std::lround(two.y);
    for (long y = cy - 1; y <= cy; ++y)
        for (long x = cx - 1; x <= cx; ++x)
            expect[std::size_t(y) * 200 + std::size_t(x)] = StrokeTransition;
    // The whole image is compared, so a stray pixel elsewhere fails as well.
    EXPECT_EQ(f.w.Strokes(), expect);
}

TEST_F(StrokeTools, AClickInOneBatchStillLeavesOneStep)
{
    Fixture f;
    f.tool.setPenSize(5);
    const int before = f.w.Entries();
    // The first press keeps the work thread blocked in its first signal
    // until events are processed again, so the second click's press and
    // release wait together for the next batch.
    const QPoint a = f.w.At(30.5, 30.5);
    f.w.shown.Press(a);
    // No events processed here: the thread, once it took the press, waits
    // for this thread in its first signal.
    for (int i = 0; i < 25000 && f.tool.batches.load() < 1; ++i)
        QThread::usleep(200);
    // Exactly one batch has been taken, so the release and the second click sent below are still
    // ahead of the thread.
    ASSERT_EQ(f.tool.batches.load(), 1);
    f.w.shown.Release(a);
    const QPoint b = f.w.At(120.5, 90.5);
    f.w.shown.Press(b);
    f.w.shown.Release(b);
    ASSERT_TRUE(ToolTest::WaitIdle(f.tool));
    // The first click's release and the second click's press and release may share a batch, yet
    // each click must have its own step.
    EXPECT_EQ(f.w.Entries(), before + 2);
    EXPECT_EQ(f.At(120, 90), StrokeDrop);
    EXPECT_EQ(DocumentStrokes(f.w.ws), f.w.Strokes()) << "the one-batch click's stamp was stored with its step";
}

TEST_F(StrokeTools, LeavingTheToolMidDragCommitsTheStroke)
{
    Fixture f;
    f.tool.setPenSize(7);
    const int before = f.w.Entries();
    f.w.shown.Press(f.w.At(20.5, 20.5));
    for (int i = 1; i <= 10; ++i)
        f.w.shown.Move(f.w.At(20.5 + 10 * i, 20.5), Qt::LeftButton);
    // A palette switch while the button is down.
    f.w.shown.window.SetTool(nullptr);
    // There is no wait before these checks: SetTool(nullptr) itself must have finished the
    // painting and committed the stroke by the time it returns.
    EXPECT_FALSE(f.w.ws.IsTransactionOpen()) << "no transaction left open";
    EXPECT_EQ(f.w.Entries(), before + 1);
    // The last move went to x = 20.5 + 10 * 10 = 120.5, so a mark here shows that the moves still
    // queued were painted before the commit.
    EXPECT_EQ(f.At(120, 20), StrokeDrop);
    EXPECT_EQ(DocumentStrokes(f.w.ws), f.w.Strokes());
    EXPECT_EQ(f.tool.WorkChannel().width(), 0) << "the working copy goes with the window";
    // The release that follows reaches no tool; a new stroke starts clean.
    f.w.shown.window.SetTool(&f.tool);
    f.Click(100.5, 100.5);
    EXPECT_EQ(f.w.Entries(), before + 2);
}

TEST_F(StrokeTools, EraseModesTable)
{
    // One erase mode and its effect. The array is indexed by the stroke value: 1 is the drop mark,
    // 2 the keep mark and 3 the transition mark. EraseRed with {0, 0, 2, 3} therefore clears the
    // drop mark and leaves the other two. Mode 7 is outside the modes and must change nothing.
    struct Case {
        int mode;
        std::uint8_t left[4]; // what stays of 0, 1, 2, 3
        bool step;
    };
    const Case cases[] = {
        {StrokeTool::EraseAll, {0, 0, 0, 0}, true},
        {StrokeTool::EraseRed, {0, 0, 2, 3}, true},
        {StrokeTool::EraseGreen, {0, 1, 2, 0}, true},
        {StrokeTool::EraseBlue, {0, 1, 0, 3}, true},
        {7, {0, 1, 2, 3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // A new fixture for each case, so marks and history steps from the case before don't
        // count.
        Fixture f;
        // Size 6 reaches 3 pixels from the centre and the marks lie 20 apart, so they don't
        // overlap.
        f.tool.setPenSize(6);
        // Three marks side by side, then the eraser across all of them.
        f.tool.toolType = ModeDropPencil;
        f.Click(50.5, 50.5);
        f.tool.toolType = ModeKeepPencil;
        f.Click(70.5, 50.5);
        f.tool.toolType = ModeTransitionPencil;
        f.Click(90.5, 50.5);
        const int before = f.w.Entries();
        f.tool.toolType = ModeStrokeEraser;
        f.tool.SetEraseMode(c.mode);
        // Size 100 reaches 50 pixels from x = 70.5, which takes in the marks at 50, 70 and 90 with
        // a single click.
        f.tool.setPenSize(100);
        f.Click(70.5, 50.5);
        EXPECT_EQ(f.At(50, 50), c.left[1]);
        EXPECT_EQ(f.At(70, 50), c.left[2]);
        EXPECT_EQ(f.At(90, 50), c.left[3]);
        EXPECT_EQ(f.w.Entries(), before + (c.step ? 1 : 0));
        if (c.step) {
            EXPECT_EQ(f.w.ws.GetHistory().CurrentEntry().name, QStringLiteral("Stroke Eraser{TC}PluginUIClass"));
        }
    }
    // Erasing where there are no strokes leaves no step.
    Fixture f;
    f.tool.toolType = ModeStrokeEraser;
    const int before = f.w.Entries();
    f.Click(100.5, 70.5);
    EXPECT_EQ(f.w.Entries(), before);
}

TEST_F(StrokeTools, EraseModeRowAndParameters)
{
    Fixture f;
    QWidget* panel = f.tool.CreateParamsUI();
    auto* box = panel->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    QWidget* row = box->parentWidget();
    // The row holding the combo box is a direct item of the panel's vertical layout, so its
    // position can be asked for by index.
    auto* layout = static_cast<QVBoxLayout*>(panel->layout());
    EXPECT_EQ(layout->indexOf(row), layout->count() - 2) << "just above Set Defaults";
    ASSERT_EQ(box->count(), 4);
    const char* texts[] = {"Erase All", "Erase red only", "Erase green only", "Erase blue only"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(box->itemText(i), QLatin1String(texts[i]));
        // The item data equals the index, which is why the checks below can use box positions as
        // erase modes.
        EXPECT_EQ(box->itemData(i).toInt(), i);
    }
    EXPECT_EQ(row->findChild<QLabel*>()->text(), QStringLiteral("Mode:"));
    EXPECT_EQ(row->statusTip(), QStringLiteral("STROKE_ERASE_MODE_HINT"));

    f.tool.toolType = ModeDropPencil;
    // A further call brings the existing panel in line with the current toolType. The row and box
    // found above stay valid and are checked again after each change of mode.
    f.tool.CreateParamsUI();
    EXPECT_TRUE(row->isHidden()) << "pencils have no erase mode";
    ToolParameters map;
    f.tool.getToolParameters(map);
    EXPECT_FALSE(map.contains(QStringLiteral("delMode")));

    f.tool.toolType = ModeStrokeEraser;
    f.tool.CreateParamsUI();
    EXPECT_FALSE(row->isHidden());
    // Choosing an item sets the tool's mode directly, and from there it reaches the stored
    // parameters.
    box->setCurrentIndex(3);
    EXPECT_EQ(f.tool.EraseModeValue(), StrokeTool::EraseBlue);
    f.tool.getToolParameters(map);
    EXPECT_EQ(map.value(QStringLiteral("delMode")).toInt(), 3);
    // Back through the palette: the choice is kept.
    f.tool.toolType = ModeKeepPencil;
    f.tool.CreateParamsUI();
    f.tool.toolType = ModeStrokeEraser;
    f.tool.CreateParamsUI();
    EXPECT_EQ(box->currentIndex(), 3);
    // The opposite direction: loading parameters moves the box.
    f.tool.setToolParameters({{QStringLiteral("delMode"), 1}});
    EXPECT_EQ(box->currentIndex(), 1);
    // A stored value outside the modes is kept (and paints nothing) while the
    // box stays where it was.
    f.tool.setToolParameters({{QStringLiteral("delMode"), 9}});
    EXPECT_EQ(f.tool.EraseModeValue(), 9);
    EXPECT_EQ(box->currentIndex(), 1);
    f.tool.setDefaults();
    EXPECT_EQ(f.tool.EraseModeValue(), 0);
    EXPECT_EQ(f.tool.PenSize(), 10);
}

TEST_F(StrokeTools, PopupEscapeRestoresTheEraseMode)
{
    Fixture f;
    f.tool.toolType = ModeStrokeEraser;
    f.tool.SetEraseMode(StrokeTool::EraseGreen);
    struct Case {
        bool escape;
        int after;
    };
    // Both cases start from EraseGreen and choose EraseRed in the popup. Escape must bring back
    // the mode from before the popup opened, while plain hiding keeps the new choice.
    for (const Case& c : {Case{true, StrokeTool::EraseGreen}, Case{false, StrokeTool::EraseRed}}) {
        SCOPED_TRACE(c.escape);
        f.w.shown.Press(f.w.At(100, 70), Qt::RightButton);
        // The popup may not exist yet when the press returns, so the pointer is asked for and
        // tested on each try.
        ASSERT_TRUE(ToolTest::WaitFor([&] { return f.tool.Popup() && f.tool.Popup()->isVisible(); }, 3000));
        QWidget* popup = f.tool.Popup();
        auto* box = popup->findChild<QComboBox*>();
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->parentWidget()->isHidden());
        EXPECT_EQ(box->currentIndex(), f.tool.EraseModeValue());
        box->setCurrentIndex(StrokeTool::EraseRed);
        // The choice reaches the tool while the popup is still open, so Escape has to undo a
        // change already made.
        EXPECT_EQ(f.tool.EraseModeValue(), StrokeTool::EraseRed);
        if (c.escape) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // sendEvent delivers the key straight to the popup, so the test doesn't depend on
            // keyboard focus.
            QApplication::sendEvent(popup, &esc);
        } else {
            popup->hide();
        }
        ToolTest::WaitFor([&] { return !popup->isVisible(); }, 2000);
        EXPECT_EQ(f.tool.EraseModeValue(), c.after);
        EXPECT_EQ(f.tool.CreateParamsUI()->findChild<QComboBox*>()->currentIndex(), c.after)
            << "both boxes follow";
        // Puts the starting mode back for the next case.
        f.tool.SetEraseMode(StrokeTool::EraseGreen);
    }
}

TEST_F(StrokeTools, WithoutDocumentNothingIsRecorded)
{
    Fixture f;
    Document::WorkSpace empty(QThread::NormalPriority, false);
    DataUtils data(&empty);
    ASSERT_FALSE(empty.GetDocument());
    // The tool now paints into data, whose workspace has no document, while the window that sends
    // the events keeps its own.
    f.tool.SetDataUtils(&data);
    f.Click(50.5, 50.5);
    EXPECT_FALSE(empty.IsTransactionOpen());
    EXPECT_FALSE(f.tool.IsStrokeOpen());
    // Without a document the strokes channel is 64 by 64, and it must stay zero.
    EXPECT_EQ(ToolTest::Bytes(*data.strokesPyramid.channel(ChannelId_Indexed)),
              std::vector<std::uint8_t>(64 * 64, 0));
    EXPECT_EQ(f.w.Strokes(), std::vector<std::uint8_t>(200 * 150, 0));
    // data and empty are destroyed before f, whose destructor still detaches the tool. Without
    // this line the tool would hold a pointer to a destroyed object by then.
    f.tool.SetDataUtils(&f.w.data);
}

// ---- the main window's side

// The window's registration gives a tool the texts of every palette mode;
// ids 11 to 13 have none.
TEST_F(StrokeTools, PaletteModeTexts)
{
    StrokeTool owned(nullptr);
    StrokeTool* tool = &owned;
    PluginUI::RegisterModeTexts(owned);
    struct Text {
        int mode;
        const char* name;
        const char* context;
        const char* icon;
        const char* hint;
    };
    // One tool walks through all rows by changing toolType, so the texts must be looked up by the
    // current mode on each call. The selection modes 14 to 17 use the UndoRedo context and have a
    // hint key; the brush modes leave the hint empty.
    const Text texts[] = {
        {1, "Drop Area Pencil", "PluginUIClass", "tools/pencil_red", ""},
        {2, "Transition Area Pencil", "PluginUIClass", "tools/pencil_green", ""},
        {3, "Keep Area Pencil", "PluginUIClass", "tools/pencil_blue", ""},
        {4, "Stroke Eraser", "PluginUIClass", "tools/erase", ""},
        {5, "Quick Selection", "PluginUIClass", "tools/smart_brush", ""},
        {6, "Magic Brush", "PluginUIClass", "tools/magic_brush", ""},
        {7, "Restore Brush", "PluginUIClass", "tools/history_brush", ""},
        {8, "Erase opacity Brush", "PluginUIClass", "tools/erase", ""},
        {9, "Blur Brush", "PluginUIClass", "tools/blur", ""},
        {10, "Desaturation Brush", "PluginUIClass", "tools/recolor_brush", ""},
        {11, "", "", "", ""},
        {13, "", "", "", ""},
        {14, "Rectangle Selection", "UndoRedo", "tools/rectangle_selection", "RectangleSelectionTool_HINT"},
        {15, "Ellipse Selection", "UndoRedo", "tools/ellipse_selection", "EllipseSelectionTool_HINT"},
        {16, "Freelines Selection", "UndoRedo", "tools/freelines_selection", "FreelinesSelectionTool_HINT"},
        {17, "Polylines Selection", "UndoRedo", "tools/polylines_selection", "PolylinesSelectionTool_HINT"},
    };
    for (const Text& t : texts) {
        SCOPED_TRACE(t.mode);
        tool->toolType = t.mode;
        EXPECT_EQ(QString(tool->ModeName()), QLatin1String(t.name));
        EXPECT_EQ(QString(tool->ModeContext()), QLatin1String(t.context));
        EXPECT_EQ(QString(tool->ModeIcon()), QLatin1String(t.icon));
        EXPECT_EQ(QString(tool->ModeHint()), QLatin1String(t.hint));
    }
}

} // namespace

namespace {

// The English catalogue has every text the pencils, the eraser and the
// palette show, and the rows pick them up when the tool retranslates.
TEST_F(StrokeTools, EnglishTextsOfTheTools)
{
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/translate/Translations/velistrom_en.qm")));
    struct Entry {
        const char* context;
        const char* source;
        const char* disambiguation;
        bool key; // a hint key, whose text is longer than the key
    };
    const Entry entries[] = {
        {"Tools", "Brush size", nullptr, false},
        {"Tools", "Brush hardness", nullptr, false},
        {"Tools", "Set Defaults", nullptr, false},
        {"Tools", "PEN_SIZE_PARAM_HINT", nullptr, true},
        {"Tools", "BRUSH_HARD_PARAM_HINT", nullptr, true},
        {"Tools", "SET_DEFAULTS_HINT", nullptr, true},
        {"Tools", "STROKE_ERASE_MODE_HINT", nullptr, true},
        {"Tools", "Mode:", "Stroke erase tool", false},
        {"Tools", "Erase All", "Stroke erase tool", false},
        {"Tools", "Erase blue only", "Stroke erase tool", false},
        {"PluginUIClass", "Drop Area Pencil", nullptr, false},
        {"PluginUIClass", "Desaturation Brush", nullptr, false},
        {"UndoRedo", "Polylines Selection", nullptr, false},
        {"UndoRedo", "RectangleSelectionTool_HINT", nullptr, true},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.source);
        // The catalogue is asked directly, before it is installed, so no other translator can
        // supply the text.
        const QString text = english.translate(e.context, e.source, e.disambiguation);
        if (e.key) {
            // The longest key listed has 27 characters, so neither a missing text, which comes
            // back empty, nor the bare key can pass.
            EXPECT_GT(text.size(), 40);
        } else {
            EXPECT_EQ(text, QLatin1String(e.source));
        }
    }
    // Installed before the tool is built, so the panel's status tips below must come from the
    // catalogue.
    QCoreApplication::installTranslator(&english);
    StrokeTool tool;
    tool.toolType = ModeStrokeEraser;
    QWidget* panel = tool.CreateParamsUI();
    EXPECT_EQ(panel->findChild<PowerParam*>()->statusTip(), english.translate("Tools", "PEN_SIZE_PARAM_HINT"));
    EXPECT_EQ(panel->findChild<QComboBox*>()->parentWidget()->statusTip(),
              english.translate("Tools", "STROKE_ERASE_MODE_HINT"));
    // Other tests, such as EraseModeRowAndParameters, expect the bare hint key as the status tip,
    // which holds just while no translator is installed.
    QCoreApplication::removeTranslator(&english);
}

} // namespace
