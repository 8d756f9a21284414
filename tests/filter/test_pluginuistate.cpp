// The main window's state: what the destructor keeps (read back as stored
// and by the next window), the title by colour model and depth, the hints
// panel fed by the status tip under the pointer, the learning page scaled
// to the interface, the preparation pass and tabbed view of every window
// of the process, the double clicks on the hand and zoom buttons, and the
// geometry file for outside drivers. Offscreen, over an in-memory host,
// inside the program's application object with its own settings store.

#include "filter/mask/CalcThread.h"
#include "filter/mask/DataUtils.h"
#include "filter/mask/Step1Params.h"
#include "filter/tools/EyeDropperTool.h"
#include "filter/mask/Step2Params.h"
#include "filter/tools/MyAbstractTool.h"
#include "filter/tools/SmartTool.h"
#include "filter/ui/PluginUI.h"
#include "filter/ui/PluginUIForm.h"

#include "datastorage/plane/PixelPlane.h"
#include "dataview/window/ImageWindow.h"
#include "dataview/window/Navigator.h"
#include "document/model/DocumentData.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/FastViewport.h"
#include "gpu/widget/GPUWidget.h"
#include "gui/ColorButton.h"
#include "gui/IlvexParam.h"
#include "gui/RollupBar.h"
#include "gui/RollupBox.h"
#include "kernel/IlvexApplication.h"
#include "kernel/ProductInfo.h"
#include "style/base/IlvexStyle.h"

#include "WarningLog.h"
#include "HotkeyLookup.h"
#include "WindowHarness.h"
#include "../dataview/WindowTestSupport.h"
#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSettings>
#include <QShortcutEvent>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>
#include <memory>

using namespace Ilvex;
namespace WT = Ilvex::DataView::WindowTest;

namespace {

const bool offscreen = (WT::PrepareEnvironment(), true);

TestSupport::TestSandbox sandbox({
    .prefix = "ilvex-pluginuistate-test",
    .logRules = "qt*=warning;default=debug;lib.filter=debug",
    .untranslated = true,
});

const QString kRoot = QStringLiteral("Filters/ZBQ/PluginUIStateTest");

struct AppName {
    static constexpr const char* value = "PluginUIStateTest";
};
using WindowApp = TestSupport::OfflineApplication<AppName>;

auto* const environment = static_cast<TestSupport::AppEnvironment<WindowApp>*>(
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<WindowApp>("filter_pluginuistate_test")));

QSettings& Store() { return environment->app->settings(); }
QVariant Get(const QString& key) { return Store().value(kRoot + QLatin1Char('/') + key); }
void Set(const QString& key, const QVariant& value) { Store().setValue(kRoot + QLatin1Char('/') + key, value); }

class WindowState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        environment->app->settingsRoot = kRoot;
        Store().remove(kRoot);
        step1Params() = Step1Params();
        step2Params() = Step2Params();
        qunsetenv("ILVEX_TEST_GEOMETRY");
    }
    void TearDown() override
    {
        Store().remove(kRoot);
        qunsetenv("ILVEX_TEST_GEOMETRY");
    }

    static DataStorage::PixelPlane Picture(ISize size = ISize(96, 64)) { return WindowHarness::rgbaPicture(size); }
};

// Shows the window and waits for the preparation pass and the first zoom.
void ShowAndSettle(PluginUI& ui)
{
    ui.resize(1000, 700);
    ui.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ui));
    ASSERT_TRUE(QTest::qWaitFor([&ui] { return !ui.runController().runInProgress() && ui.isEnabled(); }, 20000));
    WT::Settle();
}

int ManualSlot(const PluginUI& ui, int mode)
{
    const ToolTable& t = ui.toolTable(1);
    for (int s = 0; s < t.count; ++s)
        if (t.entries[s].modeId == mode)
            return s + 1;
    return -1;
}

TEST_F(WindowState, DestructorWritesTheWindowsKeys)
{
    QByteArray geometry;
    int quickSlot = 0, ellipseSlot = 0, rectangleSlot = 0, magicSlot = 0;
    {
        FilterTest::Traces warnings;
        auto w = std::make_unique<WindowHarness::Window>(Picture());
        PluginUI& ui = *w->ui;
        Ui::PluginUIClass& f = w->form();
        ui.resize(900, 650);
        f.btnPopupColor->setQColor(QColor(10, 20, 30));
        ui.SetBackgrColor();
        f.topRollup->setExpanded(false);
        f.boxNavigator->doExpand(true, false);
        f.boxToolParams->doExpand(true, false);
        f.boxHistory->doExpand(false, false);
        f.boxRunOptions->doExpand(false, false);
        f.ap_AlphaBlur->setValue(7);
        f.ap_AlphaContrast->setValue(12);
        f.v_EliminateHoles->setChecked(true);

        // The ellipse becomes the shape menu's default, then the quick
        // selection the active slot with a pen changed on its tool.
        quickSlot = ManualSlot(ui, ModeQuickSelection);
        ellipseSlot = ManualSlot(ui, ModeEllipseSelection);
        rectangleSlot = ManualSlot(ui, ModeRectangleSelection);
        magicSlot = ManualSlot(ui, ModeMagicBrush);
        const ToolTable& manual = ui.toolTable(1);
        ui.ToggleTool(manual.entries[ellipseSlot - 1].action);
        ASSERT_TRUE(ui.selectTool(ModeQuickSelection));
        ui.smartTool()->setPenSize(37);
        geometry = ui.saveGeometry();
        w.reset();

        QStringList marks;
        for (const QString& t : warnings.texts())
            if (t.startsWith(QLatin1String("~UI.")))
                marks << t;
        EXPECT_EQ(marks, (QStringList{"~UI.0\n", "~UI.2\n", "~UI.1\n", "~UI.+\n"}));
    }

    const struct {
        const char* key;
        QVariant value;
    } expected[] = {
        {"BackgroundColor", QStringLiteral("#0a141e")},
        {"Topbar/isExpanded", false},
        {"boxNavgExpanded", true},
        {"boxHistExpanded", false},
        {"boxToolExpanded", true},
        {"boxRunpExpanded", false},
        {"Step1/alphaBlur", 7},
        {"Step1/alphaContrast", 12},
        {"Step1/eliminateHoles", false},
        {"Mode1/Tool1/active", true},
        {"Mode1/Tool2/active", false},
        {"Mode1/Tool1/penSize", 10},
    };
    for (const auto& e : expected) {
        const QVariant stored = Get(QLatin1String(e.key));
        ASSERT_TRUE(stored.isValid()) << e.key;
        EXPECT_EQ(stored.toString(), e.value.toString()) << e.key;
    }
    EXPECT_EQ(Get("geometry").toByteArray(), geometry);
    const QString quick = QStringLiteral("Mode2/Tool%1/").arg(quickSlot);
    EXPECT_EQ(Get(quick + "penSize").toInt(), 37);
    EXPECT_TRUE(Get(quick + "active").toBool());
    EXPECT_FALSE(Get(quick + "maxSize").toString().isEmpty());
    EXPECT_FALSE(Get(QStringLiteral("Mode2/Tool%1/active").arg(magicSlot)).toBool());
    EXPECT_TRUE(Get(QStringLiteral("Mode2/Tool%1/default").arg(ellipseSlot)).toBool());
    EXPECT_FALSE(Get(QStringLiteral("Mode2/Tool%1/default").arg(rectangleSlot)).toBool());
    EXPECT_FALSE(Get(QStringLiteral("Mode2/Tool%1/default").arg(quickSlot)).isValid()) << "only action slots";

    // The next window starts where this one ended.
    WindowHarness::Window next(Picture());
    EXPECT_EQ(next.ui->parameters(ModeQuickSelection).value("penSize").toInt(), 37);
    EXPECT_EQ(next.ui->backgroundColorValue(), QColor(10, 20, 30));
    EXPECT_EQ(next.ui->selectionMenu()->defaultAction(), next.ui->toolTable(1).entries[ellipseSlot - 1].action);
    EXPECT_EQ(step1Params().alphaBlur, 7);
    EXPECT_FALSE(step1Params().eliminateHoles);
}

// What a later version wrote (a slot this version's tables lack, a group of
// its own) stays; the slots this version has are written afresh.
TEST_F(WindowState, KeysOfALaterVersionStay)
{
    Set("Mode2/Tool40/penSize", 11);
    Set("Mode2/Tool1/stale", 5);
    Set("LaterVersion/feature", 3);
    { WindowHarness::Window w(Picture()); }
    EXPECT_EQ(Get("Mode2/Tool40/penSize").toInt(), 11);
    EXPECT_EQ(Get("LaterVersion/feature").toInt(), 3);
    EXPECT_FALSE(Get("Mode2/Tool1/stale").isValid());
    EXPECT_TRUE(Get("Mode2/Tool1/active").isValid());
}

TEST_F(WindowState, TitleNamesModelAndDepth)
{
    using DataStorage::ChannelType;
    const struct {
        std::uint8_t hostMode;
        std::uint32_t channels;
        ChannelType type;
        const char* text;
    } cases[] = {
        {3, 0x2002, DataStorage::ChannelType_UInt8, "Gray/8"},
        {1, 0x201C, DataStorage::ChannelType_UInt8, "RGB/8"},
        {1, 0x201C, DataStorage::ChannelType_UInt16, "RGB/16"},
        {4, 0x21E0, DataStorage::ChannelType_UInt16, "CMYK/16"},
        {2, 0x2E00, DataStorage::ChannelType_Float, "Lab/32"},
        {3, 0x2002, DataStorage::ChannelType_Float, "Gray/32"},
    };
    for (const auto& c : cases) {
        DataStorage::PixelPlane picture(c.channels, c.type, ISize(40, 30));
        WindowHarness::HostRequest request;
        request.colorMode = c.hostMode;
        WindowHarness::Window w(picture, request);
        w.ui->UpdateWindowTitle();
        EXPECT_EQ(w.ui->windowTitle(),
                  QStringLiteral("ILVEX Velistrom v.%1 - %2 (%3, 40x30)")
                      .arg(GetProductVersion(), w.ui->workspace().GetFileName(), QLatin1String(c.text)))
            << c.text;
    }

    // What no host delivers reads "Unknown".
    WindowHarness::Window w(Picture());
    Document::WorkSpace& ws = w.ui->workspace();
    ws.BeginTransaction(QStringLiteral("test"), QString(), 0);
    Document::DocumentData::ptr_t& doc = ws.GetDocumentForWrite();
    doc->channelSet = 0x3E;
    doc->channelType = DataStorage::ChannelType_Double;
    ws.CommitTransaction();
    w.ui->UpdateWindowTitle();
    EXPECT_TRUE(w.ui->windowTitle().endsWith(QLatin1String("(Unknown/Unknown, 96x64)"))) << w.ui->windowTitle().toStdString();
}

TEST_F(WindowState, HintsFollowThePointer)
{
    const struct {
        const char* placement;
        bool right;
        bool left;
    } cases[] = {{"right", true, false}, {"left", false, true}, {"hide", false, false}};
    for (const auto& c : cases) {
        Set("showHints", QLatin1String(c.placement));
        WindowHarness::Window w(Picture());
        PluginUI& ui = *w.ui;
        Ui::PluginUIClass& f = w.form();
        EXPECT_EQ(!f.PLtextInfo->isHidden(), c.right) << c.placement;
        EXPECT_EQ(!f.line_17->isHidden(), c.right) << c.placement;
        EXPECT_EQ(!f.PLtextInfo2->isHidden(), c.left) << c.placement;
        EXPECT_EQ(!f.line_12->isHidden(), c.left) << c.placement;

        // The pointer enters a button: its status tip (the translated hint,
        // rich text) goes to the panels.
        const auto plain = [](const QString& html) {
            QTextDocument d;
            d.setHtml(html);
            return d.toPlainText().toStdString();
        };
        const QString tip = f.btnIlvexLoad->statusTip();
        ASSERT_TRUE(tip.contains(QLatin1String("<FONT COLOR=\"#18115A\">"))) << tip.toStdString();
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(f.btnIlvexLoad, &enter);
        EXPECT_EQ(f.PLtextInfo->toPlainText().toStdString(), plain(tip)) << c.placement;
        EXPECT_EQ(f.PLtextInfo2->toPlainText().toStdString(), plain(tip)) << c.placement;
        // The title colour becomes white on these (dark) styles.
        EXPECT_TRUE(f.PLtextInfo->toHtml().contains(QLatin1String("#ffffff"))) << f.PLtextInfo->toHtml().toStdString();
        EXPECT_FALSE(f.PLtextInfo->toHtml().contains(QLatin1String("#18115a"), Qt::CaseInsensitive));

        // Leaving sends an empty tip, which keeps the last hint.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(f.btnIlvexLoad, &leave);
        EXPECT_EQ(f.PLtextInfo->toPlainText().toStdString(), plain(tip));

        // Another widget, another hint.
        QCoreApplication::sendEvent(f.btnRefine, &enter);
        EXPECT_EQ(f.PLtextInfo->toPlainText().toStdString(), plain(f.btnRefine->statusTip()));
        EXPECT_NE(f.btnRefine->statusTip(), tip);
        (void)ui;
    }

    // A style change of the window reaches the application's listeners.
    WindowHarness::Window w(Picture());
    QSignalSpy spy(environment->app.get(), &IlvexApplication::styleChanged);
    QEvent change(QEvent::StyleChange);
    QCoreApplication::sendEvent(w.ui.get(), &change);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(WindowState, LearningPageScaledMarkers)
{
    const QString source = QStringLiteral(
        "<p style=\"font-size:11px\">a</p><table width=\"260\"><tr><td width=\"32\" height=\"24\">"
        "<img src=\"video.png\"></td><td><img src=\"book.png\"/></td><td><img src=\"e.png\"></td></tr></table>");
    const struct {
        double scale;
        const char* size;
        const char* quoted;
        const char* icon;
    } cases[] = {
        {1.0, "font-size:11px", "width=\"256\"><tr><td width=\"28\" height=\"24\">",
         "src=\"qrc:/translate/Translations/learn_move.svg\" width=\"29\" height=\"24\">"},
        {1.5, "font-size:17px", "width=\"384\"><tr><td width=\"42\" height=\"36\">",
         "src=\"qrc:/translate/Translations/learn_move.svg\" width=\"44\" height=\"36\">"},
    };
    for (const auto& c : cases) {
        const QString out = PluginUI::ScaledLearningHtml(source, c.scale);
        EXPECT_TRUE(out.contains(QLatin1String(c.size))) << out.toStdString();
        EXPECT_TRUE(out.contains(QLatin1String(c.quoted))) << out.toStdString();
        EXPECT_TRUE(out.contains(QLatin1String(c.icon))) << out.toStdString();
        EXPECT_TRUE(out.contains(QLatin1String("src=\"qrc:/translate/Translations/learn_book.svg\""))) << out.toStdString();
        EXPECT_TRUE(out.contains(QLatin1String("src=\"qrc:/translate/Translations/e.png\""))) << out.toStdString();
        EXPECT_TRUE(out.contains(QLatin1String("<table valign=\"middle\" width="))) << out.toStdString();
        EXPECT_FALSE(out.contains(QLatin1String("video.png")));
    }

    // The page of the program carries every marker and the images it points
    // to after the rewrite.
    QFile page(QStringLiteral(":/translate/Translations/howto_en.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    for (const char* marker : {"11px", "\"260\"", "\"32\"", "\"24\"", "video.png", "book.png", "e.png", "<table"})
        EXPECT_TRUE(html.contains(QLatin1String(marker))) << marker;
    for (const char* image : {":/translate/Translations/learn_move.svg", ":/translate/Translations/learn_book.svg",
                              ":/translate/Translations/e.png"})
        EXPECT_TRUE(QFile::exists(QLatin1String(image))) << image;

    // The window shows it at the interface scale of its style.
    auto* style = new Style::DarkStyle;
    QApplication::setStyle(style);
    for (const auto& c : cases) {
        style->setScaleFactor(c.scale);
        WindowHarness::Window w(Picture());
        Ui::PluginUIClass& f = w.form();
        w.ui->setLearningText();
        const QString shown = f.learningText->toHtml();
        EXPECT_TRUE(shown.contains(QLatin1String(c.size))) << c.scale;
        EXPECT_TRUE(shown.contains(QLatin1String("qrc:/translate/Translations/learn_move.svg"))) << c.scale;
        EXPECT_TRUE(shown.contains(QLatin1String("Quick Selection"))) << c.scale;

        // The colour lists and mode buttons follow the same scale, rounded
        // half away from zero (7.5 -> 8, 97.5 -> 98).
        w.ui->OnStyleChanged();
        const int r20 = int(std::lround(20 * c.scale));
        EXPECT_EQ(f.treeKeep->height(), 5 * r20) << c.scale;
        EXPECT_EQ(f.treeDrop->maximumHeight(), 5 * r20) << c.scale;
        EXPECT_EQ(f.treeDrop->iconSize(), QSize(int(std::lround(60 * c.scale)), r20 - 2)) << c.scale;
        EXPECT_EQ(f.treeKeep->indentation(), c.scale == 1.0 ? 5 : 8) << c.scale;
        EXPECT_EQ(f.treeKeep->columnWidth(1), c.scale == 1.0 ? 65 : 98) << c.scale;
        EXPECT_EQ(f.btnAuto->font().pixelSize(), c.scale == 1.0 ? 15 : 23) << c.scale;
        EXPECT_EQ(f.learningText->palette().color(QPalette::Base), QColor(136, 136, 136));
    }
    style->setScaleFactor(1.0);
}

class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

TEST_F(WindowState, LearningPanelAndLinks)
{
    WindowHarness::Window w(Picture());
    PluginUI& ui = *w.ui;
    Ui::PluginUIClass& f = w.form();
    ui.setLearningText();

    f.stackedRight->setCurrentIndex(0);
    QWidget* before = f.stackedRight->currentWidget();
    f.btnLearning->setCheckable(true);
    f.btnLearning->setChecked(true);
    ui.showLearning(true);
    EXPECT_EQ(f.stackedRight->currentWidget(), f.pageLearning);
    ui.showLearning(true);
    ui.showLearning();
    EXPECT_EQ(f.stackedRight->currentWidget(), before);
    EXPECT_FALSE(f.btnLearning->isChecked());
    // Nothing remembered: closing again changes nothing.
    f.stackedRight->setCurrentWidget(f.pageLearning);
    ui.showLearning(false);
    EXPECT_EQ(f.stackedRight->currentWidget(), f.pageLearning);

    // A link of the page goes to the desktop's handler; the browser stays.
    ui.OnStyleChanged();
    EXPECT_FALSE(f.learningText->openLinks());
    const QString html = f.learningText->toHtml();
    const int at = html.indexOf(QLatin1String("href=\""));
    ASSERT_GE(at, 0);
    const QUrl link(html.mid(at + 6, html.indexOf(QLatin1Char('"'), at + 6) - at - 6));
    ASSERT_TRUE(link.isValid());
    EXPECT_EQ(link.scheme(), QStringLiteral("https"));
    EXPECT_EQ(link.host(), QStringLiteral("ilvex.example"));

    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    emit f.learningText->anchorClicked(link);
    ui.OnStyleChanged(); // a second style change must not open links twice
    emit f.learningText->anchorClicked(link);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(recorder.opened, (QList<QUrl>{link, link}));
    EXPECT_EQ(f.learningText->source(), QUrl()) << "the browser does not follow links";
}

TEST_F(WindowState, EveryWindowIsPreparedAndSplit)
{
    for (int run = 0; run < 2; ++run) {
        FilterTest::Traces warnings;
        WindowHarness::Window w(Picture());
        PluginUI& ui = *w.ui;
        DataView::ImageWindow& view = *w.form().mainView;
        ShowAndSettle(ui);
        EXPECT_EQ(warnings.count("UI.SE.1\n"), 1) << run;
        EXPECT_EQ(warnings.count("UI.SE.+\n"), 1) << run;
        EXPECT_EQ(warnings.count("runFinishEvent(): algorithmOk = 1"), 1) << run;
        EXPECT_EQ(ui.runController().thread()->mode, 2) << run;
        EXPECT_TRUE(ui.isEnabled()) << run;

        EXPECT_EQ(view.GetSplitMode(), 1) << run;
        EXPECT_EQ(view.GetSplitTabbedIndex(), 0) << run;
        ASSERT_NE(view.GetSlaveViewport(), nullptr);
        EXPECT_TRUE(view.GetSlaveViewport()->IsConnected(&ui.dataUtils().imagePyramid)) << run;
        EXPECT_TRUE(view.GetViewport()->IsConnected(&ui.dataUtils().strokesPyramid)) << run;
        EXPECT_TRUE(w.form().mainNavigator->GetViewport()->IsConnected(&ui.dataUtils().strokesPyramid)) << run;

        // A second show of the same window prepares nothing again.
        ui.hide();
        ui.show();
        WT::Settle();
        EXPECT_EQ(warnings.count("UI.SE.1\n"), 1) << run;
    }
}

TEST_F(WindowState, DoubleClicksOnHandAndZoom)
{
    WindowHarness::Window w(Picture(ISize(2400, 1800)));
    PluginUI& ui = *w.ui;
    Ui::PluginUIClass& f = w.form();
    ShowAndSettle(ui);
    DataView::ImageWindow& view = *f.mainView;
    ASSERT_LT(view.GetZoom(), 1.0) << "a large picture starts fitted";

    const auto doubleClick = [](QWidget* target) {
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(3, 3), target->mapToGlobal(QPoint(3, 3)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &e);
        WT::Settle();
    };
    doubleClick(f.btnZoomTool);
    EXPECT_DOUBLE_EQ(view.GetZoom(), 1.0);
    doubleClick(f.btnHandTool);
    const double fitted = view.GetZoom();
    EXPECT_LT(fitted, 1.0);

    // The zoom commands walk the presets.
    ui.zoomIn();
    EXPECT_GT(view.GetZoom(), fitted);
    ui.zoomScaleToOne();
    ui.zoomOut();
    EXPECT_LT(view.GetZoom(), 1.0);
    ui.zoomIn();
    EXPECT_DOUBLE_EQ(view.GetZoom(), 1.0);
}

// A first start (no stored geometry) fits the picture to the size the
// window then takes, not to the size of its first show: a large picture to
// the fit of the final view, a small one at 100 % once the view holds it.
// A zoom the user picked stays through later resizes.
TEST_F(WindowState, TheStartFitFollowsTheSizeTheWindowTakes)
{
    for (const ISize size : {ISize(2400, 1800), ISize(800, 600)}) {
        SCOPED_TRACE(size.width);
        WindowHarness::Window w(Picture(size));
        PluginUI& ui = *w.ui;
        Ui::PluginUIClass& f = w.form();
        ui.resize(700, 520);
        ui.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ui));
        ASSERT_TRUE(QTest::qWaitFor([&ui] { return !ui.runController().runInProgress() && ui.isEnabled(); }, 20000));
        WT::Settle();
        DataView::ImageWindow& view = *f.mainView;
        const double first = view.GetZoom();
        EXPECT_LT(first, 1.0) << "the picture is larger than the first view";

        ui.resize(1600, 1150);
        WT::Settle();
        const double taken = view.GetZoom();
        EXPECT_GT(taken, first);
        if (size.width == 800) {
            EXPECT_DOUBLE_EQ(taken, 1.0);
        } else {
            // The fit of the view as it is now: fitting again changes nothing.
            EXPECT_LT(taken, 1.0);
            ui.zoomFitToView();
            EXPECT_DOUBLE_EQ(view.GetZoom(), taken);
        }

        ui.zoomIn();
        const double chosen = view.GetZoom();
        ASSERT_NE(chosen, taken);
        ui.resize(900, 700);
        WT::Settle();
        EXPECT_DOUBLE_EQ(view.GetZoom(), chosen);
    }
}

// Receives the keys the event filter lets through.
struct KeySink : QWidget {
    using QWidget::QWidget;
    QList<int> keys;
    void keyPressEvent(QKeyEvent* e) override { keys << e->key(); }
};

TEST_F(WindowState, PickingEndsOnEscapeAndForeignClicks)
{
    WindowHarness::Window w(Picture());
    PluginUI& ui = *w.ui;
    Ui::PluginUIClass& f = w.form();
    auto* sink = new KeySink(&ui);
    const auto key = [sink](int k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(sink, &e);
    };
    const auto press = [](QWidget* target, QPoint at = QPoint(2, 2), Qt::MouseButton button = Qt::LeftButton) {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), target->mapToGlobal(at), button, button,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(target, &e);
    };
    // The window on the screen, its picture in the middle of the view.
    ShowAndSettle(ui);
    QWidget* gpu = f.mainView->GetGPUWidget();
    const DPoint centre = f.mainView->ImageToViewport(DPoint(48, 32));
    const QPoint onPicture(int(centre.x), int(centre.y));
    ASSERT_TRUE(gpu->rect().contains(onPicture));
    const DPoint corner = f.mainView->ImageToViewport(DPoint(0, 0));
    ASSERT_GT(corner.x, 4) << "no room beside the picture";

    ui.pickerClicked(f.btnEyeKeep);
    ASSERT_EQ(ui.activePicker(), f.btnEyeKeep);
    for (int modifier : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_CapsLock})
        key(modifier);
    EXPECT_EQ(ui.activePicker(), f.btnEyeKeep) << "modifier keys alone go on picking";
    key(Qt::Key_Escape);
    EXPECT_EQ(ui.activePicker(), nullptr);
    EXPECT_FALSE(f.btnEyeKeep->isChecked());
    EXPECT_EQ(sink->keys, (QList<int>{Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_CapsLock}))
        << "Escape ends picking and goes no further";

    // Another key ends picking and is passed on.
    ui.pickerClicked(f.btnEyeDrop);
    key(Qt::Key_X);
    EXPECT_EQ(ui.activePicker(), nullptr);
    EXPECT_EQ(sink->keys.last(), int(Qt::Key_X));

    // Left presses on the picture, the navigator and the pickers keep
    // picking; on anything else they end it.
    ui.pickerClicked(f.btnEyeKeep);
    press(gpu, onPicture);
    EXPECT_EQ(ui.activePicker(), f.btnEyeKeep) << "a press on the picture";
    for (QWidget* keeps :
         std::initializer_list<QWidget*>{f.mainView, f.mainNavigator, f.btnEyeDrop, f.btnPopupColor}) {
        press(keeps);
        EXPECT_EQ(ui.activePicker(), f.btnEyeKeep) << keeps->objectName().toStdString();
    }
    press(f.btnUndo);
    EXPECT_EQ(ui.activePicker(), nullptr);

    // In the view, a press beside the picture and a right press on it end
    // the picking too.
    const struct {
        const char* what;
        QPoint at;
        Qt::MouseButton button;
    } ends[] = {{"a press beside the picture", QPoint(int(corner.x) / 2, onPicture.y()), Qt::LeftButton},
                {"a right press on the picture", onPicture, Qt::RightButton},
                {"a middle press on the picture", onPicture, Qt::MiddleButton}};
    for (const auto& c : ends) {
        ui.pickerClicked(f.btnEyeDrop);
        ASSERT_EQ(ui.activePicker(), f.btnEyeDrop);
        press(gpu, c.at, c.button);
        EXPECT_EQ(ui.activePicker(), nullptr) << c.what;
        EXPECT_NE(f.mainView->GetTool(), ui.eyeDropperTool()) << c.what;
    }

    // A key one of the window's actions takes comes as a shortcut, not as
    // a key press: it ends the picking as well. The eyedroppers' own keys
    // do what their buttons do: D switches to the drop list, D again ends.
    const auto shortcut = [](const char* name) {
        QAction* action = FilterTest::hotkeyItem(name).action;
        ASSERT_NE(action, nullptr) << name;
        ASSERT_FALSE(action->shortcuts().isEmpty()) << name;
        QShortcutEvent e(action->shortcuts().front(), 0);
        QCoreApplication::sendEvent(action, &e);
    };
    for (const char* name : {"Undo", "Redo", "Zoom In", "Zoom Out", "Brush Size Increment", "Clear select",
                             "All select"}) {
        ui.pickerClicked(f.btnEyeKeep);
        ASSERT_EQ(ui.activePicker(), f.btnEyeKeep);
        shortcut(name);
        EXPECT_EQ(ui.activePicker(), nullptr) << name;
        EXPECT_NE(f.mainView->GetTool(), ui.eyeDropperTool()) << name;
    }
    ui.pickerClicked(f.btnEyeKeep);
    shortcut("Drop Eyedropper");
    EXPECT_EQ(ui.activePicker(), f.btnEyeDrop);
    shortcut("Drop Eyedropper");
    EXPECT_EQ(ui.activePicker(), nullptr);
}

TEST_F(WindowState, GeometryFileOnlyWhenAsked)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString unsetPath = dir.filePath(QStringLiteral("unset.json"));
    {
        WindowHarness::Window w(Picture());
        ShowAndSettle(*w.ui);
        w.ui->writeTestGeometry();
    }
    EXPECT_FALSE(QFile::exists(unsetPath));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    const QString path = dir.filePath(QStringLiteral("geometry.json"));
    qputenv("ILVEX_TEST_GEOMETRY", QFile::encodeName(path));
    WindowHarness::Window w(Picture());
    PluginUI& ui = *w.ui;
    Ui::PluginUIClass& f = w.form();
    ShowAndSettle(ui);
    // Written by the first show already; the layout may still move after
    // that, so the comparison below reads a fresh copy.
    ASSERT_TRUE(QFile::exists(path));
    ASSERT_TRUE(QFile::remove(path));
    ui.writeTestGeometry();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject widgets = root.value(QStringLiteral("widgets")).toObject();
    for (QWidget* named : std::initializer_list<QWidget*>{f.mainView, f.btnOK, f.btnQuickBrush, f.boxHistory}) {
        const QJsonArray r = widgets.value(named->objectName()).toArray();
        ASSERT_EQ(r.size(), 4) << named->objectName().toStdString();
        const QPoint at = named->mapToGlobal(QPoint(0, 0));
        EXPECT_EQ(QRect(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt()), QRect(at, named->size()))
            << named->objectName().toStdString();
    }
    EXPECT_FALSE(widgets.contains(f.btnAuto->objectName())) << "hidden widgets are left out";

    const QJsonObject m = root.value(QStringLiteral("imageToScreen")).toObject();
    DataView::ImageWindow& view = *f.mainView;
    for (const DPoint p : {DPoint(0, 0), DPoint(50, 30), DPoint(95, 63)}) {
        const DPoint v = view.ImageToViewport(p);
        const QPointF g = QPointF(view.GetGPUWidget()->mapToGlobal(QPoint(0, 0))) + QPointF(v.x, v.y);
        EXPECT_NEAR(m.value("dx").toDouble() + m.value("scaleX").toDouble() * p.x, g.x(), 1e-6);
        EXPECT_NEAR(m.value("dy").toDouble() + m.value("scaleY").toDouble() * p.y, g.y(), 1e-6);
    }
}

} // namespace

#include "test_pluginuistate.moc"
