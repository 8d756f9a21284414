// The navigator linked to a shown image window: its zoom text and slider
// follow the window's zoom, typed zooms and the fit item steer it, a press
// outside the frame centres the window's view and a drag of the frame moves
// it, the dim covers the image outside the frame. Input goes to the
// navigator's widgets as a person would give it.

#include "WindowTestSupport.h"

#include "dataview/view/ZoomSteps.h"
#include "dataview/window/MultiViewport.h"
#include "dataview/window/Navigator.h"
#include "gpu/Decoration.h"
#include "gpu/DecorationShapes.h"
#include "gui/IlvexSlider.h"
#include "style/StyleCatalogue.h"
#include "style/scale/Scaling.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QToolButton>

#include <cmath>
#include <memory>
#include <string>

using namespace Ilvex;
using namespace Ilvex::DataView;
using WindowTest::ShownWindow;

namespace {

const bool prepared = (WindowTest::PrepareEnvironment(), true);

using DRect = Detail::RectT<double>;

// A window at 800 x 600 and a navigator showing the same picture at half
// the size, linked as the workspace links them.
class NavigatorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { WindowTest::EnsureApplication("dataview_navigator_test"); }

    void SetUp() override
    {
        w = std::make_unique<ShownWindow>(ISize(400, 300), ISize(800, 600));
        nav = std::make_unique<Navigator>();
        nav->resize(240, 260);
        nav->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(nav.get()));
        small = std::make_unique<DataStorage::DataPyramid>(0x201c, DataStorage::ChannelType_UInt8, ISize(400, 300));
        nav->GetViewport()->ConnectSource(small.get(), DPoint(0, 0), 0, 1, nullptr, 1.0f);
        WindowTest::Settle();
        w->window.SetNavigator(nav.get());
        WindowTest::Settle();
    }
    void TearDown() override
    {
        w->window.SetNavigator(nullptr);
        nav->GetViewport()->DisconnectSource(small.get());
        nav.reset();
        small.reset();
        w.reset();
    }

    QLineEdit* edit() const { return nav->GetZoomBox()->lineEdit(); }
    void Type(const QString& text)
    {
        edit()->setFocus();
        edit()->selectAll();
        QTest::keyClicks(edit(), text);
        QTest::keyClick(edit(), Qt::Key_Return);
        WindowTest::Settle();
    }
    // A press, moves and release on the navigator's GPU widget at viewport
    // positions (the viewport fills the widget).
    void Mouse(QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons)
    {
        QWidget* gpu = nav->GetGPUWidget();
        QMouseEvent e(type, at, gpu->mapToGlobal(at.toPoint()),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(gpu, &e);
    }
    GPU::FastViewport* navViewport() const { return nav->GetViewport(); }
    DRect frameRect() const { return nav->GetFrame().GetBounds(); }

    std::unique_ptr<ShownWindow> w;
    std::unique_ptr<Navigator> nav;
    std::unique_ptr<DataStorage::DataPyramid> small;
};

TEST_F(NavigatorTest, LinkFitsAndShowsTheFrame)
{
    EXPECT_TRUE(nav->IsFitted());
    EXPECT_EQ(nav->GetSource(), w->window.GetMultiViewport());
    EXPECT_EQ(nav->GetScaleRatio(), DPoint(2, 2));
    EXPECT_TRUE(nav->GetZoomBox()->isEnabled());
    EXPECT_TRUE(nav->GetFrame().IsVisible());
    // The window shows image (200, 150)-(600, 450): the navigator's
    // (100, 75)-(300, 225), one pixel wider on either side.
    const DRect expect = navViewport()->ImageRectToViewport(DRect(100, 75, 300, 225));
    const DRect got = frameRect();
    EXPECT_NEAR(got.left, expect.left - 1, 1e-6);
    EXPECT_NEAR(got.top, expect.top, 1e-6);
    w->window.SetNavigator(nullptr);
    EXPECT_EQ(nav->GetSource(), nullptr);
    EXPECT_FALSE(nav->GetFrame().IsVisible());
    EXPECT_FALSE(nav->GetDim().IsVisible());
    EXPECT_FALSE(nav->GetZoomBox()->isEnabled()) << "unlinked, the zoom controls rest";
    EXPECT_FALSE(nav->GetSlider()->isEnabled());
}

TEST_F(NavigatorTest, ZoomTextAndSliderFollowTheWindow)
{
    struct Case {
        double zoom;
        const char* text;
    };
    for (const Case& c : {Case{1.5, "150%"}, Case{1.0 / 3, "33.3%"}, Case{0.125, "12.5%"}, Case{1.0, "100%"}}) {
        SCOPED_TRACE(c.text);
        w->window.SetImageZoom(c.zoom, true);
        EXPECT_EQ(nav->GetZoomBox()->currentText(), QString::fromLatin1(c.text));
        EXPECT_EQ(nav->GetSlider()->value(), int(ZoomToSliderPosition(w->window.GetZoom()) * 160000));
    }
    EXPECT_EQ(nav->GetSlider()->value(), 80000);
    // A German navigator writes the same text.
    nav->setLocale(QLocale(QStringLiteral("de_DE")));
    w->window.SetImageZoom(1.0 / 3, true);
    EXPECT_EQ(nav->GetZoomBox()->currentText(), QStringLiteral("33.3%"));
}

TEST_F(NavigatorTest, TypedZooms)
{
    struct Case {
        const char* locale;
        double start;
        const char* typed;
        double zoom; // 0: nothing happens
    };
    const Case cases[] = {
        {"C", 1.0, "150", 1.5},        {"C", 1.0, "150%", 1.5},     {"C", 1.0, "149.96", 1.5},
        {"C", 1.5, "149.96", 0},       {"C", 1.0, "abc", 0},        {"C", 1.0, "25 %", 0.25},
        {"de_DE", 1.0, "12,5", 0.125}, {"de_DE", 1.0, "12.5", 0.125}, {"de_DE", 1.0 / 3, "33.3%", 0},
        {"de_DE", 1.0, "1.250", 0.013}, // a point is no group separator: 1.25 %
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        nav->setLocale(QLocale(QLatin1String(c.locale)));
        w->window.SetImageZoom(c.start, true);
        const double before = w->window.GetZoom();
        QSignalSpy zoomed(w->window.GetMultiViewport(), &MultiViewport::ImageZoomed);
        Type(QLatin1String(c.typed));
        if (c.zoom == 0) {
            EXPECT_EQ(zoomed.count(), 0);
            EXPECT_DOUBLE_EQ(w->window.GetZoom(), before);
        } else {
            EXPECT_DOUBLE_EQ(w->window.GetZoom(), c.zoom);
        }
    }
}

TEST_F(NavigatorTest, FitItemFitsTheWindow)
{
    w->window.SetImageZoom(3.0, true);
    QComboBox* box = nav->GetZoomBox();
    box->showPopup();
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(list->isVisible());
    const QRect item = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    WindowTest::Settle();
    EXPECT_FALSE(list->isVisible());
    EXPECT_DOUBLE_EQ(w->window.GetZoom(), 0.5) << "800 x 600 into 400 x 300";
    EXPECT_EQ(box->currentText(), QStringLiteral("50%")) << "the text is rewritten";
}

TEST_F(NavigatorTest, SliderAndStepButtons)
{
    nav->GetSlider()->setValue(120000);
    EXPECT_NEAR(w->window.GetZoom(), SliderPositionToZoom(0.75), 0.0005);
    w->window.SetImageZoom(1.0, true);
    nav->GetZoomInButton()->click();
    EXPECT_DOUBLE_EQ(w->window.GetZoom(), ZoomStepUp(1.0));
    nav->GetZoomOutButton()->click();
    nav->GetZoomOutButton()->click();
    EXPECT_DOUBLE_EQ(w->window.GetZoom(), ZoomStepDown(1.0));
}

// Outside the frame a press centres the window there; inside it starts a
// drag that keeps the pressed point under the pointer.
TEST_F(NavigatorTest, PressOutsideCentresPressInsideDrags)
{
    w->window.SetImageZoom(2.0, true);
    const DRect frame = frameRect();
    ASSERT_FALSE(frame.isEmpty());
    // Outside: left of the frame.
    const QPointF outside(frame.left - 20, (frame.top + frame.bottom) / 2);
    const DPoint q = navViewport()->ViewportToImage(DPoint(outside.x(), outside.y()));
    Mouse(QEvent::MouseButtonPress, outside, Qt::LeftButton);
    // The window pans by whole screen pixels: half an image pixel at zoom 2.
    EXPECT_NEAR(w->window.GetImagePivot().x, 2 * q.x, 0.5);
    EXPECT_NEAR(w->window.GetImagePivot().y, 2 * q.y, 0.5);
    Mouse(QEvent::MouseButtonRelease, outside, Qt::NoButton);
    EXPECT_FALSE(nav->IsDragging());
    EXPECT_TRUE(nav->GetFrame().IsVisible());

    // Inside, off its centre: the frame follows by the pointer's travel.
    const DRect now = frameRect();
    const QPointF inside(now.left + 10, now.top + 8);
    const DPoint pivot = w->window.GetImagePivot();
    Mouse(QEvent::MouseButtonPress, inside, Qt::LeftButton);
    EXPECT_EQ(w->window.GetImagePivot(), pivot) << "a press on the frame does not jump";
    EXPECT_EQ(nav->GetFrame().GetShape(0)->GetColor(), QColor(0, 255, 0)) << "the frame shows the drag";
    Mouse(QEvent::MouseMove, inside + QPointF(12, 6), Qt::LeftButton);
    const double f = navViewport()->GetZoom();
    EXPECT_NEAR(w->window.GetImagePivot().x, pivot.x + 12 / f * 2, 0.5);
    EXPECT_NEAR(w->window.GetImagePivot().y, pivot.y + 6 / f * 2, 0.5);
    Mouse(QEvent::MouseButtonRelease, inside + QPointF(12, 6), Qt::NoButton);
    EXPECT_FALSE(nav->IsDragging());
    EXPECT_NE(nav->GetFrame().GetShape(0)->GetColor(), QColor(0, 255, 0));
    EXPECT_NEAR(frameRect().left, now.left + 12, 1.0);
}

// The source image is twice the navigator's: navigator point (10, 10) is
// the window's (20, 20).
TEST_F(NavigatorTest, ScaleRatioMapsNavigatorPointsToTheSource)
{
    w->window.SetImageZoom(64.0, true);
    ASSERT_EQ(nav->GetScaleRatio(), DPoint(2, 2));
    const DPoint at = navViewport()->ImageToViewport(DPoint(10, 10));
    Mouse(QEvent::MouseButtonPress, QPointF(at.x, at.y), Qt::LeftButton);
    EXPECT_NEAR(w->window.GetImagePivot().x, 20, 1e-9);
    EXPECT_NEAR(w->window.GetImagePivot().y, 20, 1e-9);
    Mouse(QEvent::MouseButtonRelease, QPointF(at.x, at.y), Qt::NoButton);
}

TEST_F(NavigatorTest, DimCoversTheImageOutsideTheFrame)
{
    w->window.SetImageZoom(2.0, true);
    GPU::Decoration& dim = nav->GetDim();
    ASSERT_TRUE(dim.IsVisible());
    // Four parts around the frame's rounded rectangle, which together with
    // it make up the navigator image exactly.
    const IRect image = navViewport()->ImageRectToViewport(IRect(0, 0, 400, 300));
    const DRect f = frameRect();
    const IRect inner(int(std::round(f.left)), int(std::round(f.top)), int(std::round(f.right - 1)),
                      int(std::round(f.bottom - 1)));
    double area = 0;
    for (int id = 1; id <= 4; ++id) {
        auto* shape = static_cast<GPU::cShapeArea*>(dim.FindShape(0, id));
        ASSERT_NE(shape, nullptr);
        EXPECT_TRUE(shape->IsVisible()) << id;
        EXPECT_TRUE(shape->IsFilled());
        EXPECT_EQ(shape->GetColor(), QColor(128, 128, 128, 90));
        const DRect r = shape->GetRect();
        EXPECT_TRUE(r.left >= image.left && r.top >= image.top && r.right <= image.right && r.bottom <= image.bottom);
        EXPECT_TRUE(r.intersected(DRect(inner.left, inner.top, inner.right, inner.bottom)).isEmpty()) << id;
        area += r.width() * r.height();
    }
    EXPECT_DOUBLE_EQ(area, double(image.width()) * image.height() - double(inner.width()) * inner.height());
    EXPECT_DOUBLE_EQ(dim.GetOpacity(), 2.0);
    for (const int alpha : {5, 250}) {
        nav->SetDimColor(QColor(128, 128, 128, alpha));
        EXPECT_FALSE(dim.IsVisible()) << alpha;
        EXPECT_TRUE(nav->GetFrame().IsVisible());
    }
    nav->SetDimColor(QColor(128, 128, 128, 90));
    EXPECT_TRUE(dim.IsVisible());
}

// The overview shows the window's effect schemes, its checkerboards with
// small cells.
TEST_F(NavigatorTest, FollowsTheWindowsSchemes)
{
    GPU::FastViewport* master = w->window.GetViewport();
    master->SetBackgroundColor(QColor(10, 20, 30));
    EXPECT_EQ(navViewport()->GetBackgroundColor(), QColor(10, 20, 30));
    master->SetCheckerScheme({QColor(1, 2, 3), QColor(4, 5, 6), 16});
    const GPU::FastViewport::PatternScheme checker = navViewport()->GetCheckerScheme();
    EXPECT_EQ(checker.first, QColor(1, 2, 3));
    EXPECT_EQ(checker.second, QColor(4, 5, 6));
    EXPECT_EQ(checker.size, 4);
    master->SetOverlayColor(QColor(200, 0, 0, 128));
    EXPECT_EQ(navViewport()->GetOverlayColor(), QColor(200, 0, 0, 128));
    master->SetStripeScheme({QColor(7, 7, 7), QColor(9, 9, 9), 6});
    EXPECT_EQ(navViewport()->GetStripeScheme().size, 6) << "stripes keep their width";
}

struct CountingNavigator : Navigator {
    int menus = 0;
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        ++menus;
        e->accept();
    }
};

TEST(NavigatorMenu, RightClickOpensNoMenu)
{
    WindowTest::EnsureApplication("dataview_navigator_test");
    CountingNavigator nav;
    nav.resize(200, 220);
    nav.show();
    QContextMenuEvent mouse(QContextMenuEvent::Mouse, QPoint(50, 50), nav.mapToGlobal(QPoint(50, 50)));
    QApplication::sendEvent(&nav, &mouse);
    EXPECT_EQ(nav.menus, 0);
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(50, 50), nav.mapToGlobal(QPoint(50, 50)));
    QApplication::sendEvent(&nav, &key);
    EXPECT_EQ(nav.menus, 1) << "the keyboard's menu key still reaches it";
}

// The zoom field holds its widest texts whole at every interface scale: the
// room its line edit leaves for text (the edit field the style gives the
// box, less the edit's inner margins) takes the texts in the field's font.
TEST(NavigatorZoomField, ShowsItsTextsWholeAtEveryScale)
{
    WindowTest::EnsureApplication("dataview_navigator_test");
    // A screen that allows scale 2.
    Style::setScreenMetricsOverride(Style::ScreenMetrics{QSize(3840, 2160), 144.0});
    for (const double scale : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(scale);
        Style::applyStyleAndScale(Style::createStyle(QStringLiteral("ModernStyle")), scale);
        Navigator nav;
        nav.resize(260, 260);
        nav.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&nav));
        QComboBox* box = nav.GetZoomBox();
        QLineEdit* edit = box->lineEdit();
        ASSERT_NE(edit, nullptr);
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = true;
        option.frame = box->hasFrame();
        const QRect field =
            box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        EXPECT_LE(edit->width(), field.width());
        const QMargins margins = edit->textMargins();
        const int room = std::min(edit->width(), field.width()) - 4 - margins.left() - margins.right();
        const QFontMetrics metrics(edit->font());
        for (const char* text : {"6400%", "84.5%"}) {
            edit->setText(QLatin1String(text));
            EXPECT_GE(room, metrics.horizontalAdvance(QLatin1String(text)))
                << text << " in a field of " << box->width() << " pixels, font " << edit->font().pixelSize() << " px";
        }
        // The font grows with the scale, and the field with it.
        if (scale == 2.0)
            EXPECT_GE(edit->font().pixelSize(), 20);
    }
    Style::applyStyleAndScale(Style::createStyle(QStringLiteral("ModernStyle")), 1.0);
    Style::setScreenMetricsOverride(std::nullopt);
}

} // namespace
