// The dock containers' registry: which container under the pointer takes a
// dragged floating dock, the highlight of its drop zone, and the side size
// record.

#include "gui/docking/BaseDock.h"
#include "gui/docking/DockPanelGroup.h"
#include "gui/docking/DockPanelGroupLayout.h"
#include "gui/docking/FloatingDock.h"
#include "style/StyleTestApp.h"
#include "style/shadow/ShadowStyle.h"

#include "DockTestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Ilvex;
using GUI::BaseDock;
using GUI::DockList;
using GUI::DockPanel;
using GUI::DockPanelGroup;
using GUI::FloatingDock;

using DockTest::flushDeletes;

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_dockbase_test"));

// A top-level container that takes any area and records what it is handed.
// It stands for the main window (the lowest search rank).
class PlainDock : public BaseDock {
public:
    explicit PlainDock(QWidget* parent = nullptr, GUI::fDockType type = 0x06)
        : BaseDock(parent)
        , type_(type)
    {
    }
    bool acceptsArea(GUI::fDockArea areas) const override { return (areas & GUI::kAllDockAreas) != 0; }
    GUI::fDockType dockType() const override { return type_; }
    void takeDock(QWidget* dragged, GUI::PDockOptions options) override
    {
        taken.push_back(dragged);
        takenOptions = options;
    }

    std::vector<QWidget*> taken;
    GUI::PDockOptions takenOptions;
    // When set, the drop zone is this rectangle instead of the whole dock.
    std::optional<QRect> zone;

    GUI::PDockOptions dockOptionsAt(const QPoint& globalPos, GUI::fDockArea areas, QWidget* dragged) override
    {
        GUI::PDockOptions options = BaseDock::dockOptionsAt(globalPos, areas, dragged);
        if (options && zone)
            options->rect = *zone;
        return options;
    }

private:
    GUI::fDockType type_;
};

// Emits the floating dock's drag signal without being one.
// A floating dock of panel groups offering its whole window as the drop
// place. A plain widget fills it (an empty line hides its dock).
class WholeFloatingDock : public FloatingDock {
public:
    WholeFloatingDock()
    {
        auto* filler = new QWidget;
        filler->resize(100, 100);
        insertWidget(-1, filler);
    }
    GUI::fDockType dockType() const override { return GUI::kDockTypeGroupLine; }
    GUI::PDockOptions dockOptionsAt(const QPoint& globalPos, GUI::fDockArea areas, QWidget* dragged) override
    {
        return BaseDock::dockOptionsAt(globalPos, areas, dragged);
    }
};

class OtherSender : public QObject {
    Q_OBJECT
signals:
    void showDockZone(const QPoint& cursorPos, Ilvex::GUI::fDockType dockType, Ilvex::GUI::fDockArea areas);
};

DockPanel* makePanel(const char* id, QObject* owner)
{
    auto* action = new QAction(QString::fromLatin1(id), owner);
    return new DockPanel(id, new QLabel(QString::fromLatin1(id)), action);
}

class DockBaseTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(DockList::instance().docks().isEmpty()); }
    void TearDown() override
    {
        flushDeletes();
        EXPECT_TRUE(DockList::instance().docks().isEmpty());
        EXPECT_EQ(DockList::instance().targetDock(), nullptr);
    }
};

// ---------------------------------------------------------------------------
// Choosing the target.

// Three containers under one point: a floating dock, a panel group (inside
// a plain container) and the plain container itself. Whatever order they
// are searched in, the rank decides; the container types that the dragged
// dock may enter narrow the choice.
TEST_F(DockBaseTest, TheRankDecidesWhateverTheSearchOrder)
{
    PlainDock plain;
    plain.setGeometry(100, 100, 300, 300);
    auto* box = new QVBoxLayout(&plain);
    auto* group = new DockPanelGroup(&plain);
    group->addPanel(makePanel("A", group));
    box->addWidget(group);
    plain.show();
    WholeFloatingDock floating;
    floating.setGeometry(150, 150, 100, 100);
    floating.show();
    QApplication::processEvents();
    ASSERT_TRUE(group->isVisible());

    const QPoint p(200, 200);
    ASSERT_TRUE(QRect(group->mapToGlobal(QPoint(0, 0)), group->size()).contains(p));
    std::vector<BaseDock*> docks{&plain, group, &floating};
    std::sort(docks.begin(), docks.end());
    struct Case {
        GUI::fDockType dragged;
        BaseDock* expected;
    };
    const Case cases[] = {
        {0x07, &floating}, // all kinds: the floating dock ranks first
        {0x03, &floating},
        {0x01, group},     // only groups take a single group's panels
        {0x04, &plain},    // only the plain dock takes palettes
        {0x00, nullptr},   // nothing shares a bit
    };
    do {
        for (BaseDock* d : docks)
            DockList::instance().activated(d);
        ASSERT_EQ(std::vector<BaseDock*>(DockList::instance().docks().begin(), DockList::instance().docks().end()), docks);
        for (const Case& c : cases) {
            DockList::instance().updateDockZone(p, c.dragged, GUI::kAllDockAreas);
            EXPECT_EQ(DockList::instance().targetDock(), c.expected) << "dragged type " << c.dragged;
        }
    } while (std::next_permutation(docks.begin(), docks.end()));

    // Areas nobody accepts, and a point on none of them.
    DockList::instance().updateDockZone(p, 0x07, 0);
    EXPECT_EQ(DockList::instance().targetDock(), nullptr);
    DockList::instance().updateDockZone(QPoint(20, 20), 0x07, GUI::kAllDockAreas);
    EXPECT_EQ(DockList::instance().targetDock(), nullptr);
}

// Within one rank the container activated earlier is tried first; hidden
// and minimised containers never qualify.
TEST_F(DockBaseTest, ActivationMovesAContainerToTheEndOfTheSearch)
{
    WholeFloatingDock a;
    WholeFloatingDock b;
    for (FloatingDock* d : {&a, &b}) {
        d->setGeometry(100, 100, 100, 100);
        d->show();
    }
    QApplication::processEvents();
    const QPoint p(150, 150);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&b, &activate);
    QApplication::sendEvent(&a, &activate);
    DockList::instance().updateDockZone(p, 0x02, GUI::kAllDockAreas);
    EXPECT_EQ(DockList::instance().targetDock(), &b);
    EXPECT_EQ(DockList::instance().docks().last(), &a);

    QApplication::sendEvent(&b, &activate);
    DockList::instance().updateDockZone(p, 0x02, GUI::kAllDockAreas);
    EXPECT_EQ(DockList::instance().targetDock(), &a);
    EXPECT_EQ(DockList::instance().docks().last(), &b);
    // Other events leave the order alone.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&a, &deactivate);
    EXPECT_EQ(DockList::instance().docks().last(), &b);

    a.setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(a.windowState() & Qt::WindowMinimized);
    DockList::instance().updateDockZone(p, 0x02, GUI::kAllDockAreas);
    EXPECT_EQ(DockList::instance().targetDock(), &b);
    b.hide();
    DockList::instance().updateDockZone(p, 0x02, GUI::kAllDockAreas);
    EXPECT_EQ(DockList::instance().targetDock(), nullptr);
}

// A dragged floating dock over itself and its own group is never its own
// target: the dock below it is chosen. Another sender of the same signal
// excludes nothing.
TEST_F(DockBaseTest, TheDraggedDockNeverTargetsItselfOrWhatItHolds)
{
    WholeFloatingDock below;
    below.setGeometry(100, 100, 200, 200);
    below.show();
    FloatingDock dragged;
    auto* group = new DockPanelGroup;
    group->addPanel(makePanel("A", group));
    dragged.insertWidget(-1, group);
    dragged.setGeometry(120, 120, 150, 150);
    dragged.show();
    QApplication::processEvents();
    ASSERT_TRUE(group->isVisible());
    const QPoint p = group->mapToGlobal(QPoint(5, 5));

    emit dragged.showDockZone(p, 0x03, GUI::kAllDockAreas);
    EXPECT_EQ(DockList::instance().targetDock(), &below);

    // Drag types that only a group takes: the own group is excluded and no
    // other group is there.
    emit dragged.showDockZone(p, 0x01, GUI::kAllDockAreas);
    EXPECT_EQ(DockList::instance().targetDock(), nullptr);

    OtherSender other;
    QObject::connect(&other, &OtherSender::showDockZone, &DockList::instance(), &DockList::updateDockZone);
    emit other.showDockZone(p, 0x01, GUI::kAllDockAreas);
    EXPECT_EQ(DockList::instance().targetDock(), group);
    emit other.showDockZone(p, 0x02, GUI::kAllDockAreas);
    EXPECT_EQ(DockList::instance().targetDock(), &below) << "registered first, same rank";
    DockList::instance().updateDockZone(QPoint(), 0, 0);
}

// ---------------------------------------------------------------------------
// The zone and the hand-over.

TEST_F(DockBaseTest, TheZoneCoversTheOptionsRectangleUntilTheNextUpdate)
{
    PlainDock target;
    target.zone = QRect(10, 20, 30, 40);
    target.setGeometry(100, 100, 200, 200);
    target.show();
    GUI::Overlay* overlay = target.overlay();
    ASSERT_FALSE(overlay->isVisible());
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));

    DockList::instance().updateDockZone(QPoint(150, 150), 0x02, GUI::kAllDockAreas);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry(), QRect(10, 20, 30, 40));
    EXPECT_EQ(overlay->zone, QRect(0, 0, 30, 40));

    // An invalid rectangle leaves the highlight hidden, though the target
    // is set.
    target.zone = QRect(QPoint(10, 10), QPoint(5, 5));
    DockList::instance().updateDockZone(QPoint(150, 150), 0x02, GUI::kAllDockAreas);
    EXPECT_EQ(DockList::instance().targetDock(), &target);
    EXPECT_FALSE(overlay->isVisible());

    DockList::instance().updateDockZone(QPoint(10, 10), 0x02, GUI::kAllDockAreas);
    EXPECT_EQ(DockList::instance().targetDock(), nullptr);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FALSE(overlay->zone.isValid());
}

TEST_F(DockBaseTest, AReleaseHandsTheDockToTheHighlightedContainerOnly)
{
    PlainDock target;
    target.setGeometry(100, 100, 200, 200);
    target.show();
    FloatingDock dragged;
    dragged.setGeometry(400, 400, 50, 50);
    dragged.show();

    // No zone shown: nothing happens.
    emit dragged.takeMe();
    EXPECT_TRUE(target.taken.empty());

    emit dragged.showDockZone(QPoint(150, 150), 0x02, GUI::kAllDockAreas);
    ASSERT_EQ(DockList::instance().targetDock(), &target);
    emit dragged.takeMe();
    ASSERT_EQ(target.taken.size(), 1u);
    EXPECT_EQ(target.taken[0], &dragged);
    ASSERT_TRUE(target.takenOptions);
    EXPECT_EQ(target.takenOptions->rect, target.rect());
    EXPECT_EQ(DockList::instance().targetDock(), nullptr);
    EXPECT_FALSE(target.overlay()->isVisible());

    // A second release finds no zone.
    emit dragged.takeMe();
    EXPECT_EQ(target.taken.size(), 1u);
}

TEST_F(DockBaseTest, DestroyingTheHighlightedContainerClearsTheTarget)
{
    auto target = std::make_unique<PlainDock>();
    target->setGeometry(100, 100, 200, 200);
    target->show();
    DockList::instance().updateDockZone(QPoint(150, 150), 0x02, GUI::kAllDockAreas);
    ASSERT_EQ(DockList::instance().targetDock(), target.get());
    target.reset();
    EXPECT_EQ(DockList::instance().targetDock(), nullptr);
    EXPECT_TRUE(DockList::instance().docks().isEmpty());
    // A release afterwards reaches nothing.
    DockList::instance().comeToMe();
}

// ---------------------------------------------------------------------------
// The overlay's look.

struct OverlayCase {
    const char* name;
    bool shadowStyle;
    QColor edge;
    QColor fill;
};

class OverlayPaint : public ::testing::TestWithParam<OverlayCase> {};

// A 10 x 10 overlay: the translucent fill everywhere, and a 2-pixel frame
// on the rectangle from (1, 1) to (7, 7) in the edge colour.
TEST_P(OverlayPaint, FillsAndFramesTheZoneInTheStylesColours)
{
    const OverlayCase& c = GetParam();
    if (c.shadowStyle)
        QApplication::setStyle(new Style::ModernDarkShadow);
    else
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    QWidget host;
    GUI::Overlay overlay(&host);
    overlay.setGeometry(0, 0, 10, 10);
    overlay.zone = QRect(0, 0, 10, 10);
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    overlay.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());

    // The frame drawn independently: a 2-pixel pen on the same rectangle
    // over the fill.
    QImage expected(10, 10, QImage::Format_ARGB32);
    expected.fill(Qt::transparent);
    {
        QPainter p(&expected);
        p.fillRect(QRect(0, 0, 10, 10), c.fill);
        QImage ring(10, 10, QImage::Format_ARGB32);
        ring.fill(Qt::transparent);
        QPainter r(&ring);
        r.setPen(QPen(Qt::black, 2));
        r.drawRect(QRect(QPoint(1, 1), QPoint(7, 7)));
        r.end();
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) {
                if (qAlpha(ring.pixel(x, y)) != 0) {
                    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
                    p.fillRect(QRect(x, y, 1, 1), c.edge);
                }
            }
        }
    }
    int ringPixels = 0;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            EXPECT_EQ(QColor::fromRgba(image.pixel(x, y)), QColor::fromRgba(expected.pixel(x, y))) << x << "," << y;
            ringPixels += image.pixel(x, y) == expected.pixel(x, y) && QColor::fromRgba(image.pixel(x, y)).alpha() == 255;
        }
    }
    // Opaque pixels are the frame's only: the centre and the far corner
    // keep the translucent fill.
    EXPECT_GT(ringPixels, 20);
    EXPECT_EQ(QColor::fromRgba(image.pixel(4, 4)).alpha(), c.fill.alpha());
    EXPECT_EQ(QColor::fromRgba(image.pixel(9, 9)).alpha(), c.fill.alpha());
    EXPECT_EQ(QColor::fromRgba(image.pixel(1, 1)).alpha(), 255);
    EXPECT_EQ(QColor::fromRgba(image.pixel(7, 7)).alpha(), 255);

    // An invalid zone paints nothing.
    overlay.zone = QRect();
    image.fill(Qt::transparent);
    overlay.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_EQ(image.pixel(4, 4), 0u);
    EXPECT_EQ(image.pixel(1, 1), 0u);

    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

INSTANTIATE_TEST_SUITE_P(Styles, OverlayPaint,
                         ::testing::Values(OverlayCase{"shadow", true, QColor(255, 160, 0, 255), QColor(255, 160, 0, 100)},
                                           OverlayCase{"plain", false, QColor(0, 160, 255, 255), QColor(0, 160, 255, 100)}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Side sizes.

TEST(DockSideData, ScalesAndTruncatesBothSizes)
{
    struct Case {
        double scale;
        int raw;
        int scaled;
    };
    const Case cases[] = {
        {1.5, 200, 300}, {1.5, 3, 4}, {1.25, 7, 8}, {2.0, 0, 0}, {1.0, 123, 123}, {0.75, 5, 3},
    };
    for (const Case& c : cases) {
        auto* style = new Style::ModernDarkShadow;
        style->setScaleFactor(c.scale);
        QApplication::setStyle(style);
        ASSERT_DOUBLE_EQ(Style::scaleFactor(), c.scale);
        auto side = GUI::DockSideData::create();
        EXPECT_EQ(side->scaledWidth(), 0);
        EXPECT_FALSE(side->flag());
        side->width = c.raw;
        side->height = c.raw;
        EXPECT_EQ(side->scaledWidth(), c.scaled) << c.scale << " x " << c.raw;
        EXPECT_EQ(side->scaledHeight(), c.scaled) << c.scale << " x " << c.raw;
    }
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

TEST(DockingDrag, IsAlwaysEnabled)
{
    EXPECT_TRUE(GUI::dockingDragEnabled());
}

} // namespace

#include "test_dockbase.moc"
