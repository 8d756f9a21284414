// The tool that takes the pointer is the tool the window shows, on a private
// X server with keys and clicks through the X server (xdotool) as a person
// makes them, on an 800 x 600 photograph and a fresh home:
// - K and a click on the image, D and a click (the keep and drop
//   eyedroppers), Q, a click into the Quick Selection panel's Brush size
//   field and a drag across the picture: the drag is a Quick Selection (its
//   history entry, a selection along the drag, the cutout's mask as it was),
//   not the Magic Brush's erasing with the drop colour;
// - the same after the Magic Brush's recovery swatch started picking;
// - the same with every other tool key: the key's tool shows (its button
//   lit, its panel, the eyedroppers unlit) and takes the drag, whatever the
//   click into a field of its panel (or of the window) does to the focus;
// - the keys of the window's actions, a right click on the picture and a
//   press beside it end the picking as well: the Magic Brush paints the
//   next drag and no colour is picked;
// - the Chroma Key panel's key swatch picks by the same rule: each action
//   ends its picking and the next drag leaves the key colour; the wheel
//   keeps it.
// A screenshot of the screen after the Quick Selection drag is written to the
// build folder.

#include "filter/chroma/ChromaKeyUI.h"
#include "filter/chroma/ChromaKeyUIForm.h"
#include "filter/tools/BrushTool.h"
#include "filter/tools/EyeDropperTool.h"
#include "filter/tools/MyAbstractTool.h"
#include "filter/tools/SmartTool.h"
#include "filter/ui/PluginUI.h"
#include "filter/ui/PluginUIForm.h"

#include "ToolHarness.h"
#include "WindowHarness.h"
#include "XdotoolInput.h"
#include "../dataview/XvfbWindowSupport.h"

#include "datastorage/plane/PlaneImage.h"
#include "document/layers/Layer.h"
#include "document/model/DocumentData.h"
#include "document/workspace/WorkSpace.h"
#include "dataview/window/ImageWindow.h"
#include "dataview/window/Navigator.h"
#include "gpu/widget/GPUWidget.h"
#include "gui/ColorButton.h"
#include "gui/IlvexParam.h"
#include "gui/RollupBox.h"
#include "style/StyleCatalogue.h"

#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace Ilvex;

namespace {

TestSupport::TestSandbox sandbox({
    .prefix = "ilvex-xvfbtoolswitch-test",
    .logRules = "qt*=warning;default=warning",
    .platform = "xcb",
    .untranslated = true,
});
const bool answered = qputenv("ILVEX_TEST_MODAL", "accept:5");

const QString kRoot = QStringLiteral("Filters/ZBQ/XvfbToolSwitchTest");

struct AppName {
    static constexpr const char* value = "XvfbToolSwitchTest";
};
using WindowApp = TestSupport::OfflineApplication<AppName>;

auto* const environment = static_cast<TestSupport::AppEnvironment<WindowApp>*>(
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<WindowApp>("filter_xvfbtoolswitch_test")));

constexpr int kW = 800;
constexpr int kH = 600;

// The photograph as an opaque 8-bit RGBA host image of 800 x 600.
DataStorage::PixelPlane photograph()
{
    QImage image(QStringLiteral(ILVEX_SAMPLES_DIR "/coffee.png"));
    EXPECT_FALSE(image.isNull());
    const QImage scaled =
        image.scaled(kW, kH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
    DataStorage::PixelPlane plane;
    GPU::QImageToPixelPlane(plane, scaled);
    return plane;
}

using XdotoolInput::click;
using XdotoolInput::clickAt;
using XdotoolInput::xdotool;

// The image's history entry names carry a translation marker after the name.
QString plainName(const QString& entry) { return entry.section(QStringLiteral("{TC}"), 0, 0); }

class XvfbToolSwitch : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Style::applyStyleAndScale(Style::createStyle(Style::defaultStyleName()), 1.0); }
    void SetUp() override
    {
        // A fresh home: nothing the window remembers.
        environment->app->settingsRoot = kRoot;
        environment->app->settings().remove(kRoot);
        window = std::make_unique<WindowHarness::Window>(photograph());
        w().resize(1300, 940);
        w().move(0, 0);
        window->showReady();
        ASSERT_TRUE(XvfbSupport::WaitForContext(&w(), view().GetGPUWidget())) << "no GL context";
        QTest::qWait(200);
    }
    void TearDown() override
    {
        window.reset();
        environment->app->settings().remove(kRoot);
    }

    PluginUI& w() const { return *window->ui; }
    Ui::PluginUIClass& form() const { return w().form(); }
    Document::WorkSpace& ws() const { return w().workspace(); }
    DataView::ImageWindow& view() const { return *form().mainView; }

    bool type(const QStringList& keys) { return XdotoolInput::type(w(), keys); }
    QPoint screen(double x, double y) const
    {
        const DPoint v = view().ImageToViewport(DPoint(x, y));
        return view().GetGPUWidget()->mapToGlobal(QPoint(int(std::lround(v.x)), int(std::lround(v.y))));
    }
    // A drag with the left button from one image point to another.
    bool drag(DPoint from, DPoint to)
    {
        const QPoint a = screen(from.x, from.y), b = screen(to.x, to.y);
        QStringList args{QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(a.x()),
                         QString::number(a.y()), QStringLiteral("sleep"), QStringLiteral("0.1"),
                         QStringLiteral("mousedown"), QStringLiteral("1")};
        for (int i = 1; i <= 16; ++i)
            args << QStringLiteral("mousemove") << QString::number(a.x() + (b.x() - a.x()) * i / 16)
                 << QString::number(a.y() + (b.y() - a.y()) * i / 16) << QStringLiteral("sleep")
                 << QStringLiteral("0.03");
        args << QStringLiteral("mouseup") << QStringLiteral("1");
        return xdotool(args);
    }

    // K, a click on the image, D, a click on the image: one keep and one drop
    // colour picked, the drop eyedropper still picking.
    void pickKeepAndDrop()
    {
        ASSERT_TRUE(type({QStringLiteral("k")}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return w().activePicker() == form().btnEyeKeep; }, 5000))
            << "K did not start the keep eyedropper";
        ASSERT_TRUE(clickAt(screen(kW * 0.45, kH * 0.4)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return form().treeKeep->topLevelItemCount() == 1; }, 5000))
            << "no keep colour picked";
        ASSERT_TRUE(type({QStringLiteral("d")}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return w().activePicker() == form().btnEyeDrop; }, 5000))
            << "D did not start the drop eyedropper";
        ASSERT_TRUE(clickAt(screen(kW * 0.6, kH * 0.35)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return form().treeDrop->topLevelItemCount() == 1; }, 5000))
            << "no drop colour picked";
    }

    // The number field of the shown tool panel labelled so (any label when
    // empty), else null.
    QSpinBox* panelField(const QString& label) const
    {
        QWidget* panel = form().boxToolParams->content();
        if (!panel || !panel->isVisible())
            return nullptr;
        // The size is a power row, the other numbers plain rows.
        for (PowerParam* p : panel->findChildren<PowerParam*>())
            if (p->isVisible() && (label.isEmpty() || p->text() == label))
                return p->spinBox();
        for (IlvexParam* p : panel->findChildren<IlvexParam*>())
            if (p->isVisible() && (label.isEmpty() || p->text() == label))
                return p->spinBox();
        return nullptr;
    }
    // A click into the field, which takes the focus.
    void clickInto(QWidget* field)
    {
        ASSERT_TRUE(click(field));
        ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 5000))
            << "the field " << field->metaObject()->className() << " did not take the focus";
    }

    // The tool the window shows: the lit slot's mode, the panel's title, no
    // eyedropper lit; and the view's tool is that slot's tool in that mode.
    void expectShownToolTakesThePointer(int mode, const char* name)
    {
        EXPECT_EQ(w().currentMode(), mode);
        EXPECT_EQ(w().activePicker(), nullptr) << "an eyedropper still picks";
        EXPECT_FALSE(form().btnEyeKeep->isChecked());
        EXPECT_FALSE(form().btnEyeDrop->isChecked());
        const ToolEntry* shown = nullptr;
        const ToolTable& table = w().toolTable(1);
        for (int s = 0; s < std::min(table.count, ToolTable::kSlots); ++s)
            if (table.entries[s].modeId == mode && table.entries[s].active)
                shown = &table.entries[s];
        if (mode == 0) {
            EXPECT_EQ(view().GetTool(), nullptr);
            EXPECT_FALSE(form().boxToolParams->isVisible());
            return;
        }
        ASSERT_NE(shown, nullptr) << "no active slot of mode " << mode;
        EXPECT_TRUE(shown->button->isChecked());
        EXPECT_EQ(view().GetTool(), shown->tool) << "the view's tool is not the one shown";
        if (shown->toolObject) {
            EXPECT_EQ(shown->toolObject->toolType, mode);
            EXPECT_TRUE(form().boxToolParams->isVisible());
            EXPECT_TRUE(form().boxToolParams->text().contains(QLatin1String(name)))
                << form().boxToolParams->text().toStdString();
        }
    }

    std::size_t historySteps() const { return ws().GetHistory().ActiveNode()->entries.size(); }
    std::string currentStep() const { return plainName(ws().GetHistory().CurrentEntry().name).toStdString(); }
    // The cutout's mask (empty without one).
    std::vector<std::uint8_t> cutoutMask() const
    {
        const Document::Layer* layer = ws().GetDocument()->FindLayer(w().dataUtils().foregroundLayerId).get();
        return layer && layer->mask ? ToolTest::Bytes(*layer->mask) : std::vector<std::uint8_t>();
    }
    std::vector<std::uint8_t> selection() const { return ToolTest::SelectionPixels(ws(), ISize(kW, kH)); }
    // Until the tools have painted what the drag queued.
    bool toolsIdle() const
    {
        return QTest::qWaitFor([&] { return !w().smartTool()->IsBusy() && !w().brushTool()->IsBusy(); }, 20000);
    }

    std::unique_ptr<WindowHarness::Window> window;
};

// The horizontal drag across the picture's middle, in image pixels; the
// table's drag goes down as well, so that the zoom tool's and the
// rectangle's bands have an area.
const DPoint kDragFrom(kW * 0.35, kH * 0.55);
const DPoint kDragTo(kW * 0.65, kH * 0.55);
const DPoint kBandTo(kW * 0.6, kH * 0.68);

// The selected pixels (above half) on the line between two image points, one
// per column.
int selectedAlong(const std::vector<std::uint8_t>& sel, DPoint from, DPoint to)
{
    int n = 0;
    for (int x = int(from.x); x <= int(to.x); ++x) {
        const int y = int(from.y + (to.y - from.y) * (x - from.x) / (to.x - from.x));
        n += sel[std::size_t(y) * kW + std::size_t(x)] > 127;
    }
    return n;
}

TEST_F(XvfbToolSwitch, QuickSelectionTakesTheDragAfterTheEyedroppersAndAClickIntoItsSizeField)
{
    pickKeepAndDrop();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(type({QStringLiteral("q")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w().currentMode() == ModeQuickSelection; }, 5000));
    EXPECT_TRUE(form().btnQuickBrush->isChecked());
    EXPECT_TRUE(form().boxToolParams->text().contains(QLatin1String("Quick Selection")));

    QSpinBox* size = panelField(QStringLiteral("Brush size"));
    ASSERT_NE(size, nullptr) << "the Quick Selection panel shows no Brush size field";
    clickInto(size);
    ASSERT_FALSE(HasFatalFailure());
    expectShownToolTakesThePointer(ModeQuickSelection, "Quick Selection");

    const std::size_t steps = historySteps();
    const std::vector<std::uint8_t> mask = cutoutMask();
    ASSERT_EQ(selectedAlong(selection(), kDragFrom, kDragTo), 0);
    ASSERT_TRUE(drag(kDragFrom, kDragTo));
    ASSERT_TRUE(QTest::qWaitFor([&] { return historySteps() > steps; }, 20000)) << "the drag made no history entry";
    ASSERT_TRUE(toolsIdle());
    QTest::qWait(300);

    EXPECT_EQ(historySteps(), steps + 1);
    EXPECT_EQ(currentStep(), "Quick Selection");
    // A quick selection selects along the drag and leaves the cutout alone;
    // the Magic Brush would have erased a band of it with the drop colour.
    const std::vector<std::uint8_t> sel = selection();
    EXPECT_GE(selectedAlong(sel, kDragFrom, kDragTo), int(kDragTo.x - kDragFrom.x) * 9 / 10);
    EXPECT_TRUE(cutoutMask() == mask) << "the cutout's mask changed";
    expectShownToolTakesThePointer(ModeQuickSelection, "Quick Selection");

    // The screen as a person sees it after the drag.
    const QString shot = QStringLiteral(ILVEX_SHOT_DIR "/toolswitch-quick-selection.png");
    QFile::remove(shot);
    XvfbSupport::Settle([] { return 0; }, {view().GetGPUWidget()});
    ASSERT_EQ(QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot}),
              0);
    std::printf("[xvfbtoolswitch] saved %s\n", qPrintable(shot));
}

// The Magic Brush panel's recovery swatch picks its colour from the image
// with the same eyedropper; Q while it picks makes Quick Selection the tool,
// and a click into the new panel's size field does not bring the brush back.
TEST_F(XvfbToolSwitch, QuickSelectionTakesTheDragAfterTheRecoverySwatchPickedNothing)
{
    ASSERT_TRUE(type({QStringLiteral("w")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w().currentMode() == ModeMagicBrush; }, 5000));
    QWidget* panel = form().boxToolParams->content();
    ASSERT_NE(panel, nullptr);
    colorButton* swatch = nullptr;
    for (QGroupBox* group : panel->findChildren<QGroupBox*>())
        if (group->isCheckable() && group->isVisible())
            if (auto* found = group->findChild<colorButton*>()) {
                // The recovery on, so that its swatch takes clicks (the
                // set-up, not what is tested).
                group->setChecked(true);
                swatch = found;
            }
    ASSERT_NE(swatch, nullptr) << "the Magic Brush panel shows no recovery swatch";
    ASSERT_TRUE(QTest::qWaitFor([&] { return swatch->isEnabled(); }, 5000));
    ASSERT_TRUE(click(swatch));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w().activePicker() == swatch; }, 5000)) << "the swatch does not pick";
    ASSERT_EQ(view().GetTool(), w().eyeDropperTool());

    ASSERT_TRUE(type({QStringLiteral("q")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w().currentMode() == ModeQuickSelection; }, 5000));
    EXPECT_FALSE(swatch->blinking()) << "the swatch still picks";
    QSpinBox* size = panelField(QStringLiteral("Brush size"));
    ASSERT_NE(size, nullptr);
    clickInto(size);
    ASSERT_FALSE(HasFatalFailure());
    expectShownToolTakesThePointer(ModeQuickSelection, "Quick Selection");

    const std::size_t steps = historySteps();
    const std::vector<std::uint8_t> mask = cutoutMask();
    ASSERT_TRUE(drag(kDragFrom, kDragTo));
    ASSERT_TRUE(QTest::qWaitFor([&] { return historySteps() > steps; }, 20000)) << "the drag made no history entry";
    ASSERT_TRUE(toolsIdle());
    QTest::qWait(300);
    EXPECT_EQ(currentStep(), "Quick Selection");
    EXPECT_GE(selectedAlong(selection(), kDragFrom, kDragTo), int(kDragTo.x - kDragFrom.x) * 9 / 10);
    EXPECT_TRUE(cutoutMask() == mask) << "the cutout's mask changed";
}

// One tool key after the two eyedroppers: the tool it shows, and what its
// drag makes.
struct KeyCase {
    const char* key;
    int mode;           // the tool the window shows after the key; 0: none
    const char* name;   // its panel's and its history entry's name
    bool makesHistory;  // its drag makes a history entry of that name
};

class XvfbToolKeys : public XvfbToolSwitch, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(XvfbToolKeys, TheToolShownTakesTheDragAfterAClickIntoAField)
{
    const KeyCase& c = GetParam();
    // The image larger than the view, so that the hand has room to pan.
    view().SetImagePivotZoom(DPoint(kW / 2.0, kH / 2.0), 2.0, true);
    QTest::qWait(100);
    pickKeepAndDrop();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(type({QString::fromLatin1(c.key)}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w().currentMode() == c.mode; }, 5000))
        << "mode " << w().currentMode() << " after " << c.key;

    // A click into the panel's size field, or its first number field, or
    // for a tool without a panel into the navigator's zoom field.
    QSpinBox* field = panelField(QStringLiteral("Brush size"));
    if (c.mode >= ModeQuickSelection && c.mode < ModeRectangleSelection) {
        ASSERT_NE(field, nullptr) << "no Brush size field in the panel of " << c.name;
    }
    if (!field)
        field = panelField(QString());
    if (field) {
        clickInto(field);
    } else {
        ASSERT_TRUE(c.mode == 0 || !w().toolFor(c.mode)) << "no number field in the panel of " << c.name;
        clickInto(form().mainNavigator->GetZoomBox());
    }
    ASSERT_FALSE(HasFatalFailure());
    expectShownToolTakesThePointer(c.mode, c.name);

    const std::size_t steps = historySteps();
    const double zoom = view().GetZoom();
    const DPoint centre = view().ViewportToImage(DPoint(view().GetGPUWidget()->width() / 2.0,
                                                        view().GetGPUWidget()->height() / 2.0));
    const std::vector<std::uint8_t> mask = cutoutMask();
    ASSERT_TRUE(drag(kDragFrom, kBandTo));
    if (c.makesHistory) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return historySteps() > steps; }, 20000)) << "the drag made no entry";
    }
    ASSERT_TRUE(toolsIdle());
    QTest::qWait(300);

    if (c.makesHistory) {
        EXPECT_EQ(historySteps(), steps + 1);
        EXPECT_EQ(currentStep(), c.name);
    } else {
        EXPECT_EQ(historySteps(), steps) << "the drag made the entry " << currentStep();
        EXPECT_TRUE(cutoutMask() == mask) << "the cutout's mask changed";
        EXPECT_EQ(selectedAlong(selection(), kDragFrom, kBandTo), 0);
    }
    const DPoint centreAfter = view().ViewportToImage(DPoint(view().GetGPUWidget()->width() / 2.0,
                                                             view().GetGPUWidget()->height() / 2.0));
    const bool panned = std::abs(centreAfter.x - centre.x) > 20;
    // The zoom tool fits the view to the band, which moves it as well.
    if (c.mode != 21) {
        EXPECT_EQ(panned, c.mode == 20) << "the view " << (panned ? "panned" : "did not pan");
    }
    EXPECT_EQ(view().GetZoom() != zoom, c.mode == 21) << "the zoom went from " << zoom << " to " << view().GetZoom();
    expectShownToolTakesThePointer(c.mode, c.name);
}

// W is the Magic Brush's key: the eyedroppers have already made it the
// current tool, and its key switches it off as a click on its button does.
INSTANTIATE_TEST_SUITE_P(
    Keys, XvfbToolKeys,
    ::testing::Values(KeyCase{"w", 0, "", false}, KeyCase{"r", ModeRestoreBrush, "Restore Brush", true},
                      KeyCase{"e", ModeEraseBrush, "Erase opacity Brush", true},
                      KeyCase{"b", ModeBlurBrush, "Blur Brush", true},
                      KeyCase{"g", ModeDesaturationBrush, "Desaturation Brush", true},
                      KeyCase{"v", ModeRectangleSelection, "Rectangle Selection", true},
                      KeyCase{"h", 20, "Hand", false}, KeyCase{"z", 21, "Zoom", false}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string("key_") + info.param.key; });

// What ends the eyedroppers' picking besides a tool key: a typed key that
// one of the window's actions takes (undo, redo, zoom in and out, brush
// size, clear the selection, select all), a right click on the picture and
// a press in the view beside the picture. The Magic Brush, the tool the
// window shows, then takes the drag: it paints (its history entry) and no
// colour goes into the keep or drop list.
struct EndCase {
    const char* name;
    const char* keys;  // typed on the window; null: a press
    int button;        // the press's button (1 left, 3 right)
    bool beside;       // the press lands in the view beside the picture
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class XvfbPickingEnds : public XvfbToolSwitch, public ::testing::WithParamInterface<EndCase> {};

TEST_P(XvfbPickingEnds, TheMagicBrushTakesTheDragAfterIt)
{
    const EndCase& c = GetParam();
    // The picture smaller than the view, with room beside it.
    view().SetImagePivotZoom(DPoint(kW / 2.0, kH / 2.0), 0.6, true);
    QTest::qWait(200);
    pickKeepAndDrop();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(view().GetTool(), w().eyeDropperTool());
    const int keeps = form().treeKeep->topLevelItemCount();
    const int drops = form().treeDrop->topLevelItemCount();

    if (c.keys) {
        ASSERT_TRUE(type({QString::fromLatin1(c.keys)}));
    } else {
        QPoint at = screen(kW * 0.5, kH * 0.45);
        if (c.beside) {
            // Halfway between the picture's left edge and the view's.
            const QPoint left = screen(0, kH * 0.45);
            const QPoint edge = view().GetGPUWidget()->mapToGlobal(QPoint(0, 0));
            ASSERT_GT(left.x() - edge.x(), 20) << "no room beside the picture";
            at.setX((left.x() + edge.x()) / 2);
        }
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                             QString::number(at.y()), QStringLiteral("click"), QString::number(c.button)}));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return w().activePicker() == nullptr; }, 3000))
        << "the eyedropper still picks after " << c.name;
    expectShownToolTakesThePointer(ModeMagicBrush, "Magic Brush");
    ASSERT_TRUE(toolsIdle());
    QTest::qWait(300);

    const std::size_t steps = historySteps();
    ASSERT_TRUE(drag(kDragFrom, kDragTo));
    EXPECT_TRUE(QTest::qWaitFor([&] { return historySteps() > steps; }, 20000)) << "the drag painted nothing";
    ASSERT_TRUE(toolsIdle());
    QTest::qWait(300);
    EXPECT_EQ(historySteps(), steps + 1);
    EXPECT_EQ(currentStep(), "Magic Brush");
    EXPECT_EQ(form().treeKeep->topLevelItemCount(), keeps) << "the drag picked a keep colour";
    EXPECT_EQ(form().treeDrop->topLevelItemCount(), drops) << "the drag picked a drop colour";
    expectShownToolTakesThePointer(ModeMagicBrush, "Magic Brush");
}

INSTANTIATE_TEST_SUITE_P(
    Ends, XvfbPickingEnds,
    ::testing::Values(EndCase{"undo", "ctrl+z", 0, false}, EndCase{"redo", "ctrl+y", 0, false},
                      EndCase{"zoom_in", "plus", 0, false}, EndCase{"zoom_out", "minus", 0, false},
                      EndCase{"brush_size", "bracketright", 0, false}, EndCase{"clear_selection", "Delete", 0, false},
                      EndCase{"select_all", "ctrl+a", 0, false}, EndCase{"right_click", nullptr, 3, false},
                      EndCase{"press_beside", nullptr, 1, true}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

} // namespace

// The Chroma Key panel's key swatches pick their colour from the picture with
// the same eyedropper, and the picking ends by the same rule: after a click
// on key swatch 1, each of these actions ends it, and the next drag across
// the picture leaves the key colour as it was (a picking that went on would
// take the fur's brown under the drag). The wheel on the picture keeps the
// picking, so that a user can zoom to the pixel to pick.
struct ChromaEndCase {
    const char* name;
    const char* keys;  // typed on the window; null: a press or a field
    int button;        // the press's button (1 left, 2 middle, 3 right); 0: none
    bool beside;       // the press lands in the view beside the picture
    bool field;        // a click into a number field of the panel
    bool spaceDrag;    // Space held down during a drag on the picture
};

void PrintTo(const ChromaEndCase& c, std::ostream* os) { *os << c.name; }

class XvfbChromaPicking : public XvfbToolSwitch {
protected:
    // The Chroma Key panel hosted in the window, its first key swatch
    // picking.
    colorButton* startPickingKey()
    {
        // The picture smaller than the view, with room beside it.
        view().SetImagePivotZoom(DPoint(kW / 2.0, kH / 2.0), 0.6, true);
        QTest::qWait(200);
        w().my_btnChroma_clicked();
        EXPECT_TRUE(QTest::qWaitFor([&] { return w().chromaKeyDialog() && w().chromaKeyDialog()->isIdle(); }, 30000));
        colorButton* key = w().chromaKeyDialog()->form().vChromaKey_1;
        EXPECT_TRUE(QTest::qWaitFor([&] { return key->isVisible() && key->isEnabled(); }, 5000));
        EXPECT_TRUE(click(key));
        EXPECT_TRUE(QTest::qWaitFor([&] { return w().activePicker() == key; }, 5000)) << "the key swatch does not pick";
        EXPECT_EQ(view().GetTool(), w().eyeDropperTool());
        return key;
    }
};

class XvfbChromaPickingEnds : public XvfbChromaPicking, public ::testing::WithParamInterface<ChromaEndCase> {};

TEST_P(XvfbChromaPickingEnds, TheNextDragLeavesTheKeyColour)
{
    const ChromaEndCase& c = GetParam();
    colorButton* key = startPickingKey();
    ASSERT_FALSE(HasFailure());
    const QColor before = key->color();

    if (c.keys) {
        ASSERT_TRUE(type({QString::fromLatin1(c.keys)}));
    } else if (c.field) {
        IlvexParam* field = nullptr;
        for (IlvexParam* p : w().chromaKeyDialog()->findChildren<IlvexParam*>())
            if (!field && p->isVisible() && p->spinBox())
                field = p;
        ASSERT_NE(field, nullptr) << "the panel shows no number field";
        clickInto(field->spinBox());
        ASSERT_FALSE(HasFatalFailure());
    } else if (c.spaceDrag) {
        ASSERT_TRUE(xdotool({QStringLiteral("keydown"), QStringLiteral("space")}));
        QTest::qWait(100);
        const bool dragged = drag(DPoint(kW * 0.3, kH * 0.3), DPoint(kW * 0.35, kH * 0.35));
        ASSERT_TRUE(xdotool({QStringLiteral("keyup"), QStringLiteral("space")}));
        ASSERT_TRUE(dragged);
    } else {
        QPoint at = screen(kW * 0.5, kH * 0.45);
        if (c.beside) {
            const QPoint left = screen(0, kH * 0.45);
            const QPoint edge = view().GetGPUWidget()->mapToGlobal(QPoint(0, 0));
            ASSERT_GT(left.x() - edge.x(), 20) << "no room beside the picture";
            at.setX((left.x() + edge.x()) / 2);
        }
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                             QString::number(at.y()), QStringLiteral("click"), QString::number(c.button)}));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return w().activePicker() == nullptr; }, 3000))
        << "the key swatch still picks after " << c.name;
    EXPECT_FALSE(key->blinking()) << "the key swatch still blinks";
    EXPECT_NE(view().GetTool(), w().eyeDropperTool()) << "the eyedropper still takes the pointer";
    // A menu or a field the action opened is closed before the drag.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    QTest::qWait(200);
    ASSERT_TRUE(drag(kDragFrom, kDragTo));
    QTest::qWait(500);
    EXPECT_EQ(key->color(), before) << "the drag set the key colour to " << key->color().name().toStdString()
                                    << " after " << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Ends, XvfbChromaPickingEnds,
    ::testing::Values(ChromaEndCase{"escape", "Escape", 0, false, false, false},
                      ChromaEndCase{"undo", "ctrl+z", 0, false, false, false},
                      ChromaEndCase{"redo", "ctrl+y", 0, false, false, false},
                      ChromaEndCase{"zoom_in", "plus", 0, false, false, false},
                      ChromaEndCase{"zoom_out", "minus", 0, false, false, false},
                      ChromaEndCase{"brush_size", "bracketright", 0, false, false, false},
                      ChromaEndCase{"delete", "Delete", 0, false, false, false},
                      ChromaEndCase{"key_e", "e", 0, false, false, false},
                      ChromaEndCase{"key_q", "q", 0, false, false, false},
                      ChromaEndCase{"key_x", "x", 0, false, false, false},
                      ChromaEndCase{"right_press", nullptr, 3, false, false, false},
                      ChromaEndCase{"middle_press", nullptr, 2, false, false, false},
                      ChromaEndCase{"press_beside", nullptr, 1, true, false, false},
                      ChromaEndCase{"panel_field", nullptr, 0, false, true, false},
                      ChromaEndCase{"space_drag", nullptr, 0, false, false, true}),
    [](const ::testing::TestParamInfo<ChromaEndCase>& info) { return std::string(info.param.name); });

// The wheel on the picture keeps the picking: the next click on
// the picture gives key swatch 1 the picture's colour there.
TEST_F(XvfbChromaPicking, TheWheelKeepsThePickingAndAClickPicks)
{
    colorButton* key = startPickingKey();
    ASSERT_FALSE(HasFailure());
    const QColor before = key->color();
    const QPoint at = screen(kW * 0.5, kH * 0.5);
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                         QString::number(at.y()), QStringLiteral("click"), QStringLiteral("4"), QStringLiteral("click"),
                         QStringLiteral("5")}));
    QTest::qWait(300);
    EXPECT_EQ(w().activePicker(), key) << "the wheel ended the picking";
    ASSERT_TRUE(clickAt(screen(kW * 0.5, kH * 0.5)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return key->color() != before; }, 3000)) << "the click picked nothing";
    EXPECT_EQ(w().activePicker(), nullptr) << "the swatch picks on after its colour";
}
