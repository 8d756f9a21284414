// Dock panel groups: their tabs and current panel, header buttons and sizes,
// tearing tabs and whole groups out under the mouse, merging on a drop, the
// header blink, painting through the style and the saved state.

// Mouse input goes through the window system layer, so the toolkit's record
// of the pressed widget is really set and handed to a torn-out dock.
#define QTEST_QPA_MOUSE_HANDLING

#include "gui/docking/BaseDock.h"
#include "gui/docking/DockPanelGroup.h"
#include "gui/docking/DockPanelGroupLayout.h"
#include "gui/docking/FloatingDock.h"
#include "gui/docking/TabBar.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"
#include "style/StyleOptions.h"
#include "style/StyleTestApp.h"
#include "style/shadow/ShadowStyle.h"

#include "DockTestSupport.h"
#include "support/MessageCapture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>

#include <memory>
#include <vector>

using namespace Ilvex;
using GUI::DockPanel;
using GUI::DockPanelGroup;
using GUI::DockPanelGroupLayout;
using GUI::FloatingDock;

using DockTest::flushDeletes;

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_dockpanelgroup_test"));

// The program's style, recording the group option of every header it draws.
class RecordingStyle : public Style::ModernDarkShadow {
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        if (control == ComplexControl(CC_CustomBase + 6)) {
            if (const auto* group = qstyleoption_cast<const GUI::DockPanelGroupStyleOption*>(option))
                groups.push_back(*group);
        }
        Style::ModernDarkShadow::drawComplexControl(control, option, painter, widget);
    }
    mutable std::vector<GUI::DockPanelGroupStyleOption> groups;
};

// A content widget with a fixed wish for its size.
class Content : public QLabel {
public:
    explicit Content(const QString& text, QSize hint = QSize(160, 120))
        : QLabel(text)
        , hint_(hint)
    {
        resize(hint);
    }
    QSize sizeHint() const override { return hint_; }

private:
    QSize hint_;
};

struct PanelDesc {
    const char* id;
    GUI::DockPanelFlags flags{};
    bool withMenu = false;
};

DockPanel* makePanel(const PanelDesc& desc, QObject* owner, QSize hint = QSize(160, 120))
{
    auto* action = new QAction(QString::fromLatin1(desc.id), owner);
    QMenu* menu = desc.withMenu ? new QMenu : nullptr;
    return new DockPanel(desc.id, new Content(QString::fromLatin1(desc.id), hint), action, QIcon(), menu,
                         GUI::kAllDockAreas, desc.flags);
}

// A host standing for a line dock: a floating dock holding groups.
struct Host {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QPointer<FloatingDock> dock;

    explicit Host(QRect geometry = QRect(100, 100, 300, 400))
    {
        window->setGeometry(0, 0, 800, 600);
        window->show();
        dock = new FloatingDock(window.get());
        dock->setGeometry(geometry);
        dock->show();
    }
    ~Host()
    {
        window.reset();
        flushDeletes();
    }

    DockPanelGroup* addGroup(std::initializer_list<PanelDesc> descs, QSize hint = QSize(160, 120))
    {
        auto* group = new DockPanelGroup;
        for (const PanelDesc& s : descs)
            group->addPanel(makePanel(s, group, hint));
        dock->insertWidget(-1, group);
        settle();
        return group;
    }
    void settle() const
    {
        QApplication::processEvents();
        dock->layout()->activate();
        QApplication::processEvents();
    }
    // The floating docks of the window other than the host.
    std::vector<FloatingDock*> others() const
    {
        std::vector<FloatingDock*> result;
        for (FloatingDock* d : window->findChildren<FloatingDock*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (d != dock)
                result.push_back(d);
        }
        return result;
    }
};

class GroupTest : public ::testing::Test {
protected:
    void SetUp() override { QApplication::setStyle(new Style::ModernDarkShadow); }
    void TearDown() override
    {
        flushDeletes();
        EXPECT_TRUE(GUI::DockList::instance().docks().isEmpty());
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }
};

// ---------------------------------------------------------------------------
// Tabs and the current panel.

TEST_F(GroupTest, OneVisiblePanelHidesTheTabRowTwoShowIt)
{
    Host host;
    DockPanelGroup* group = host.addGroup({{"A"}});
    DockPanelGroupLayout* layout = group->groupLayout();
    EXPECT_TRUE(group->isVisible());
    EXPECT_EQ(layout->currentIndex(), 0);
    EXPECT_TRUE(layout->tabBar()->isHidden());
    EXPECT_TRUE(layout->tabBar()->testAttribute(Qt::WA_TransparentForMouseEvents));

    group->addPanel(makePanel({"B"}, group));
    EXPECT_FALSE(layout->tabBar()->isHidden());
    EXPECT_FALSE(layout->tabBar()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(layout->tabBar()->count(), 2);
    EXPECT_EQ(layout->tabBar()->tabText(1), QStringLiteral("B"));
    EXPECT_EQ(layout->currentIndex(), 0) << "a new tab after the current one keeps it";
}

// Hiding tabs: the tab list, the current index and the group's own
// visibility. The shown content always belongs to the current tab.
TEST_F(GroupTest, HidingTabsKeepsTheCurrentPanelConsistent)
{
    struct Case {
        const char* name;
        int current;           // the tab made current first
        std::vector<int> hide; // panels hidden, in order
        int expectedCurrent;
        const char* expectedCurrentId; // nullptr for none
        bool groupVisible;
    };
    const Case cases[] = {
        {"earlier tab shifts current down", 2, {0}, 1, "C", true},
        {"later tab leaves current", 0, {2}, 0, "A", true},
        {"last remaining tab: none current, group hidden", 0, {1, 2, 0}, -1, nullptr, false},
        {"current tab: the bar picks a neighbour", 1, {1}, 1, "C", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host host;
        DockPanelGroup* group = host.addGroup({{"A"}, {"B"}, {"C"}});
        DockPanelGroupLayout* layout = group->groupLayout();
        layout->setCurrentPanel(group->panelAt(c.current));
        host.settle();
        for (int i : c.hide)
            group->panelAt(i)->hide();
        host.settle();
        EXPECT_EQ(layout->currentIndex(), c.expectedCurrent);
        EXPECT_EQ(layout->tabBar()->count(), 3 - int(c.hide.size()));
        EXPECT_EQ(group->isVisible(), c.groupVisible);
        DockPanel* current = layout->currentPanel();
        if (!c.expectedCurrentId) {
            EXPECT_EQ(current, nullptr);
            continue;
        }
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->idString, QByteArray(c.expectedCurrentId));
        EXPECT_EQ(layout->tabBar()->currentIndex(), c.expectedCurrent);
        for (int i = 0; i < group->panelCount(); ++i) {
            DockPanel* p = group->panelAt(i);
            EXPECT_EQ(p->widget->isVisible(), p == current) << p->idString.constData();
        }
    }
}

// Showing a hidden panel again puts its tab back in group order; a visible
// panel of a hidden group shows the group again.
TEST_F(GroupTest, ShowingAPanelRestoresItsTabInGroupOrder)
{
    Host host;
    DockPanelGroup* group = host.addGroup({{"A"}, {"B"}, {"C"}});
    DockPanelGroupLayout* layout = group->groupLayout();
    layout->setCurrentPanel(group->panelAt(2));
    group->panelAt(1)->hide();
    EXPECT_EQ(layout->currentIndex(), 1);
    EXPECT_FALSE(group->panelAt(1)->action->isChecked());
    group->panelAt(1)->show();
    EXPECT_TRUE(group->panelAt(1)->action->isChecked());
    EXPECT_EQ(layout->tabBar()->tabText(1), QStringLiteral("B"));
    EXPECT_EQ(layout->currentIndex(), 2) << "the tab inserted before the current one shifts it";
    EXPECT_EQ(layout->currentPanel(), group->panelAt(2));

    group->hide();
    group->panelAt(0)->setVisible(true);
    EXPECT_TRUE(group->isVisible());
}

// Moving the current tab keeps its panel current, and the group order
// follows the tab order.
TEST_F(GroupTest, MovingTabsReordersPanelsAndKeepsTheCurrentOne)
{
    Host host;
    DockPanelGroup* group = host.addGroup({{"A"}, {"B"}, {"C"}});
    DockPanelGroupLayout* layout = group->groupLayout();
    layout->setCurrentPanel(group->panelAt(0));
    layout->tabBar()->moveTab(0, 2);
    EXPECT_EQ(group->panelAt(2)->idString, QByteArray("A"));
    EXPECT_EQ(group->panelAt(0)->idString, QByteArray("B"));
    EXPECT_EQ(layout->currentIndex(), 2);
    EXPECT_EQ(layout->currentPanel()->idString, QByteArray("A"));
    layout->tabBar()->moveTab(0, 1); // B past C, A stays current
    EXPECT_EQ(group->panelAt(1)->idString, QByteArray("B"));
    EXPECT_EQ(layout->currentPanel()->idString, QByteArray("A"));
}

// ---------------------------------------------------------------------------
// Header and sizes.

// Buttons sit at the right end of the header from x1 - 4 leftwards, 3 free
// pixels apart; the tab row ends 23 pixels left of the leftmost button.
TEST_F(GroupTest, HeaderButtonsLineUpFromTheRightEdge)
{
    struct Case {
        const char* name;
        GUI::DockPanelFlags flags;
        bool menu;
        int buttons;
    };
    const Case cases[] = {
        {"none", {}, false, 0},
        {"close", {.closable = true}, false, 1},
        {"close and expander", {.closable = true, .minimizable = true}, false, 2},
        {"all three", {.closable = true, .hasMenu = true, .minimizable = true}, true, 3},
        {"menu flag without a menu", {.hasMenu = true}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host host(QRect(100, 100, 240, 300));
        const char* longName = "A tab with a long title";
        DockPanelGroup* group = host.addGroup({{longName, c.flags, c.menu}, {"Second long tab title", c.flags, c.menu}});
        DockPanelGroupLayout* layout = group->groupLayout();
        group->groupLayout()->setGeometry(group->rect());
        const int x1 = group->rect().right();
        std::vector<QToolButton*> shown;
        for (QToolButton* b : {layout->closeButton(), layout->expanderButton(), layout->menuButton()}) {
            if (!b->isHidden())
                shown.push_back(b);
        }
        ASSERT_EQ(int(shown.size()), c.buttons);
        int right = x1 - 4;
        for (QToolButton* b : shown) {
            EXPECT_EQ(b->geometry().right(), right);
            right = b->geometry().left() - 4; // 3 free pixels
        }
        // Without buttons the row stops 23 pixels inside the right edge.
        const int edge = shown.empty() ? x1 : shown.back()->geometry().left();
        ASSERT_GT(layout->tabBar()->sizeHint().width(), edge - 23) << "the bar must be cut by the buttons";
        EXPECT_EQ(layout->tabBar()->geometry().right(), edge - 23);
        EXPECT_EQ(layout->closeButton()->isEnabled(), c.flags.closable);
    }
}

// Every header button shows its picture, the close button of a floating
// group among them, in a dark and in a light style (whose pictures come from
// different folders), and no picture is missing on the way.
TEST_F(GroupTest, EveryHeaderButtonShowsItsPicture)
{
    for (const bool light : {false, true}) {
        SCOPED_TRACE(light ? "light" : "dark");
        if (light)
            QApplication::setStyle(new Style::ModernLightShadow);
        TestSupport::MessageCapture capture({.forwardCaptured = true});
        Host host(QRect(100, 100, 240, 300));
        const GUI::DockPanelFlags all{.closable = true, .hasMenu = true, .minimizable = true};
        DockPanelGroup* group = host.addGroup({{"First", all, true}, {"Second", all, true}});
        DockPanelGroupLayout* layout = group->groupLayout();
        for (QToolButton* b : {layout->closeButton(), layout->expanderButton(), layout->menuButton()}) {
            ASSERT_FALSE(b->isHidden());
            const QImage picture = b->icon().pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
            ASSERT_FALSE(picture.isNull()) << b->objectName().toStdString();
            int drawn = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    drawn += qAlpha(picture.pixel(x, y)) > 128;
            EXPECT_GT(drawn, 8) << "button " << (b == layout->closeButton() ? "close" : "other");
        }
        EXPECT_FALSE(capture.contains("loadIconForEngine")) << capture.texts().join("\n").toStdString();
    }
}

// A minimised group reports a maximum height without its content and
// without the vertical margins; expanding adds both back.
TEST_F(GroupTest, AMinimisedGroupsMaximumHeightIsItsHeader)
{
    Host host;
    DockPanelGroup* group = host.addGroup({{"A", {.minimizable = true}}, {"B", {.minimizable = true}}});
    DockPanelGroupLayout* layout = group->groupLayout();
    group->panelAt(0)->widget->setMaximumHeight(300);
    layout->setGeometry(group->rect());
    ASSERT_FALSE(layout->expanderButton()->isHidden());

    const int header = std::max(layout->tabBar()->sizeHint().height(),
                                std::max(layout->expanderButton()->sizeHint().height(),
                                         layout->menuButton()->isHidden() ? 0 : layout->menuButton()->sizeHint().height()));
    EXPECT_EQ(layout->maximumSize().height(), header + 300 + 2);

    layout->expanderButton()->click();
    EXPECT_TRUE(layout->isMinimized());
    EXPECT_EQ(layout->maximumSize().height(), header);
    EXPECT_EQ(group->maximumHeight(), header) << "the button applies the new maximum";
    layout->setGeometry(group->rect());
    EXPECT_FALSE(group->panelAt(0)->widget->isVisible());

    // Choosing a tab expands the group again.
    layout->setCurrentPanel(group->panelAt(1));
    EXPECT_FALSE(layout->isMinimized());
    EXPECT_EQ(group->maximumHeight(), layout->maximumSize().height());
}

// The header row keeps the tab bar's height even while the bar is hidden
// (one tab), so a group laid out at its own wish shows its content whole.
TEST_F(GroupTest, AGroupAtItsSizeHintShowsItsContentWhole)
{
    for (int panels : {1, 2}) {
        SCOPED_TRACE(panels);
        Host host;
        DockPanelGroup* group =
            panels == 1 ? host.addGroup({{"A"}}, QSize(160, 100)) : host.addGroup({{"A"}, {"B"}}, QSize(160, 100));
        DockPanelGroupLayout* layout = group->groupLayout();
        ASSERT_EQ(layout->tabBar()->isHidden(), panels == 1);
        const int header = layout->tabBar()->sizeHint().height();
        EXPECT_EQ(layout->sizeHint().height(), header + 100 + 2);
        for (int pass = 0; pass < 3; ++pass) {
            group->setGeometry(QRect(QPoint(0, 0), group->sizeHint()));
            layout->setGeometry(group->rect());
        }
        EXPECT_EQ(group->panelAt(0)->widget->height(), 100) << "the content does not shrink pass by pass";
    }
}

// ---------------------------------------------------------------------------
// Tearing out.

// Presses a point of a widget's window, then moves to the given global
// points with the button held.
void pressAndMove(QWidget* on, QPoint local, const std::vector<QPoint>& globals)
{
    QWidget* window = on->window();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, window->mapFromGlobal(on->mapToGlobal(local)));
    for (const QPoint& g : globals)
        QTest::mouseMove(window, window->mapFromGlobal(g));
}

// Records the mouse events a widget receives.
class MouseLog : public QObject {
public:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonRelease)
            types.push_back(event->type());
        return false;
    }
    std::vector<QEvent::Type> types;
};

// A tab leaves only once the pointer is out of the tab row grown by 25
// pixels to the sides and 15 above and below, and more than 25 pixels
// (Manhattan) from the press.
TEST_F(GroupTest, ATabTearsOutOnlyFarEnoughFromTheRow)
{
    struct Case {
        const char* name;
        QPoint offset; // from the press, which lies on the tab row's last line
        bool tears;
    };
    const Case cases[] = {
        {"below the grown row, 16 away", {0, 16}, false},
        {"inside the grown row, far along", {-1, 0}, false}, // x: 24 right of the row
        {"below the grown row, 26 away", {0, 26}, true},
        {"below and aside", {10, 16}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host host(QRect(100, 100, 300, 400));
        DockPanelGroup* group = host.addGroup({{"A"}, {"B"}});
        DockPanelGroupLayout* layout = group->groupLayout();
        GUI::TabBar* bar = layout->tabBar();
        const QRect tab = bar->tabRect(1);
        const QPoint local(tab.center().x(), bar->height() - 1);
        const QPoint press = bar->mapToGlobal(local);
        layout->setCurrentPanel(group->panelAt(1));
        ASSERT_EQ(layout->currentPanel()->idString, QByteArray("B"));
        host.settle();
        const QSize sourceHint = group->sizeHint();
        const QPoint sourceOrigin = group->mapToGlobal(QPoint(0, 0));
        const QPoint offset = c.offset.x() == -1
                                  ? QPoint(bar->mapToGlobal(QPoint(bar->width() - 1, 0)).x() + 24 - press.x(), 0)
                                  : c.offset;
        ASSERT_GT(std::abs(offset.x()) + std::abs(offset.y()), c.tears || c.offset.x() == -1 ? 25 : 0);

        pressAndMove(bar, local, {press + QPoint(1, 0), press + offset});
        const auto others = host.others();
        if (!c.tears) {
            EXPECT_TRUE(others.empty());
            EXPECT_EQ(group->panelCount(), 2);
            QTest::mouseRelease(host.dock, Qt::LeftButton, Qt::NoModifier, host.dock->mapFromGlobal(press + offset));
            continue;
        }
        ASSERT_EQ(others.size(), 1u);
        FloatingDock* torn = others[0];
        EXPECT_EQ(group->panelCount(), 1);
        EXPECT_EQ(group->panelAt(0)->idString, QByteArray("A"));
        ASSERT_EQ(torn->widgetCount(), 1);
        auto* fresh = qobject_cast<DockPanelGroup*>(torn->widgetAt(0));
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->panelAt(0)->idString, QByteArray("B"));
        EXPECT_EQ(fresh->panelAt(0)->group, fresh);
        EXPECT_NEAR(torn->windowOpacity(), 0.75, 1.0 / 255);
        // The window keeps the source group's place relative to the pointer
        // (its height is the dock's own fit to its content).
        const QMargins m = torn->contentsMargins();
        const QPoint moved = offset;
        EXPECT_EQ(torn->geometry().topLeft(),
                  QPoint(sourceOrigin.x() + moved.x() - m.left(), sourceOrigin.y() + moved.y() - m.top()));
        EXPECT_EQ(torn->width(), sourceHint.width() + m.left() + m.right());

        // The rest of the press belongs to the new window.
        MouseLog log;
        torn->installEventFilter(&log);
        QTest::mouseMove(host.dock, host.dock->mapFromGlobal(press + offset + QPoint(5, 5)));
        QTest::mouseRelease(host.dock, Qt::LeftButton, Qt::NoModifier,
                            host.dock->mapFromGlobal(press + offset + QPoint(5, 5)));
        EXPECT_EQ(log.types, (std::vector<QEvent::Type>{QEvent::MouseMove, QEvent::MouseButtonRelease}));
        torn->removeEventFilter(&log);
    }
}

// Dragging a one-tab group's header: 25 pixels (Manhattan) do nothing, 26
// float the whole group with the grabbed point under the pointer, scaled
// into a narrower window when the group is wider than it wishes.
TEST_F(GroupTest, AHeaderDragFloatsTheWholeGroupFrom26Pixels)
{
    struct Case {
        const char* name;
        QPoint move;
        bool floats;
        int hostWidth;
    };
    const Case cases[] = {
        {"25 across", {25, 0}, false, 200},
        {"25 diagonal", {12, 13}, false, 200},
        {"26 diagonal", {13, 13}, true, 200},
        {"26 from a wide line", {0, 26}, true, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host host(QRect(100, 100, c.hostWidth, 300));
        // The first group's header moves the floating dock itself.
        DockPanelGroup* keeper = host.addGroup({{"K"}});
        DockPanelGroup* group = host.addGroup({{"A"}}, QSize(160, 120));
        ASSERT_TRUE(group->tabAreaContains(group->mapToGlobal(QPoint(30, 3))));
        const QPoint local(group->width() * 3 / 4, 3);
        const QPoint press = group->mapToGlobal(local);
        const QPoint origin = group->mapToGlobal(QPoint(0, 0));
        const int widthBefore = group->width();
        const QSize hint = group->sizeHint();

        pressAndMove(group, local, {press + c.move});
        const auto others = host.others();
        if (!c.floats) {
            EXPECT_TRUE(others.empty());
            EXPECT_EQ(group->parentWidget(), host.dock.data());
            QTest::mouseRelease(host.dock, Qt::LeftButton, Qt::NoModifier, host.dock->mapFromGlobal(press + c.move));
            continue;
        }
        ASSERT_EQ(others.size(), 1u);
        FloatingDock* torn = others[0];
        EXPECT_EQ(group->parentWidget(), torn);
        EXPECT_EQ(host.dock->widgetCount(), 1);
        EXPECT_EQ(host.dock->widgetAt(0), keeper);
        EXPECT_NEAR(torn->windowOpacity(), 0.75, 1.0 / 255);
        torn->layout()->activate();

        const QPoint pointer = press + c.move;
        const QPoint grabbed = pointer - group->mapToGlobal(QPoint(0, 0));
        EXPECT_EQ(grabbed.y(), local.y());
        if (hint.width() < widthBefore) {
            // The same fraction of the narrower width.
            EXPECT_NEAR(double(grabbed.x()) / hint.width(), double(local.x()) / widthBefore, 1.0 / hint.width());
            EXPECT_EQ(group->width(), hint.width());
        } else {
            EXPECT_EQ(grabbed.x(), local.x());
        }
        EXPECT_EQ(torn->geometry().top(), origin.y() + c.move.y() - torn->contentsMargins().top());

        MouseLog log;
        torn->installEventFilter(&log);
        QTest::mouseRelease(host.dock, Qt::LeftButton, Qt::NoModifier, host.dock->mapFromGlobal(pointer));
        EXPECT_EQ(log.types, (std::vector<QEvent::Type>{QEvent::MouseButtonRelease}));
        torn->removeEventFilter(&log);
    }
}

// ---------------------------------------------------------------------------
// Merging.

TEST_F(GroupTest, MergingMovesEveryPanelAndKeepsTheShownOne)
{
    struct Case {
        const char* name;
        std::vector<int> hiddenInSource;
        int sourceCurrent; // panel index in the source
    };
    const Case cases[] = {
        {"all visible", {}, 1},
        {"a hidden panel before the current one", {0}, 2},
        {"first current", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Outside any line dock, so that no layout overrides the sizes.
        QWidget holder;
        auto* empty = new DockPanelGroup(&holder);
        auto* other = new DockPanelGroup(&holder);
        for (const char* id : {"A", "B", "C"})
            other->addPanel(makePanel({id}, other));
        for (int i : c.hiddenInSource)
            other->panelAt(i)->hide();
        other->groupLayout()->setCurrentPanel(other->panelAt(c.sourceCurrent));
        other->resize(210, 170);
        QPointer<DockPanelGroup> source(other);
        const QByteArray shownId = other->panelAt(c.sourceCurrent)->idString;

        empty->mergeGroup(other);
        EXPECT_EQ(empty->size(), QSize(210, 170));
        ASSERT_EQ(empty->panelCount(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(empty->panelAt(i)->idString, QByteArray(1, char('A' + i)));
            EXPECT_EQ(empty->panelAt(i)->group, empty);
        }
        ASSERT_NE(empty->groupLayout()->currentPanel(), nullptr);
        EXPECT_EQ(empty->groupLayout()->currentPanel()->idString, shownId);
        EXPECT_EQ(empty->groupLayout()->tabCount(), 3 - int(c.hiddenInSource.size()));
        flushDeletes();
        EXPECT_TRUE(source.isNull()) << "the emptied group deletes itself";
        EXPECT_EQ(holder.findChildren<DockPanelGroup*>().size(), 1);
    }
}

// Dropping a floating group on another group through the dock list merges
// it there; the emptied floating dock goes away.
TEST_F(GroupTest, ADropOnAGroupMergesTheDraggedGroup)
{
    Host host;
    DockPanelGroup* target = host.addGroup({{"T1"}, {"T2"}});
    const QSize sizeBefore = target->size();
    auto* dragged = new FloatingDock(host.window.get());
    auto* floatingGroup = new DockPanelGroup;
    floatingGroup->addPanel(makePanel({"F"}, floatingGroup));
    dragged->insertWidget(-1, floatingGroup);
    dragged->setGeometry(500, 100, 200, 200);
    dragged->show();
    QPointer<FloatingDock> guard(dragged);

    // Within the line's drop band at the start of the group.
    const QPoint over = target->mapToGlobal(QPoint(20, 4));
    emit dragged->showDockZone(over, 0x03, GUI::kAllDockAreas);
    EXPECT_EQ(GUI::DockList::instance().targetDock(), host.dock.data()) << "line docks rank before groups";
    emit dragged->showDockZone(over, 0x01, GUI::kAllDockAreas);
    ASSERT_EQ(GUI::DockList::instance().targetDock(), target);
    EXPECT_TRUE(target->overlay()->isVisible());
    emit dragged->takeMe();

    EXPECT_EQ(target->panelCount(), 3);
    EXPECT_EQ(target->panelAt(2)->idString, QByteArray("F"));
    EXPECT_EQ(target->groupLayout()->currentPanel()->idString, QByteArray("F"));
    EXPECT_EQ(target->size(), sizeBefore) << "a group with panels keeps its size";
    EXPECT_FALSE(target->overlay()->isVisible());
    // The emptied line dock deletes itself on the next turn of the loop.
    QApplication::processEvents();
    flushDeletes();
    EXPECT_TRUE(guard.isNull());
}

// ---------------------------------------------------------------------------
// Blink and painting.

TEST_F(GroupTest, HidingAPanelEndsTheBlink)
{
    Host host;
    DockPanelGroup* group = host.addGroup({{"A"}, {"B"}});
    group->blink(Qt::red, Qt::blue, 10000, 1);
    QPointer<QObject> animation = group->blinkAnimation();
    ASSERT_FALSE(animation.isNull());

    GUI::TabBar* bar = group->groupLayout()->tabBar();
    EXPECT_EQ(bar->blinkAnimation(), animation.data()) << "the current tab blinks along";
    EXPECT_EQ(bar->blinkTab(), bar->currentIndex());

    auto* running = qobject_cast<QVariantAnimation*>(animation.data());
    ASSERT_NE(running, nullptr);
    running->setCurrentTime(5000);
    EXPECT_EQ(group->blinkColor(), running->currentValue().value<QColor>());
    EXPECT_EQ(bar->property("ActiveTabColor").value<QColor>(), group->blinkColor());

    group->panelAt(1)->hide();
    EXPECT_EQ(group->blinkAnimation(), nullptr);
    EXPECT_EQ(bar->blinkAnimation(), nullptr);
    EXPECT_FALSE(bar->property("ActiveTabColor").isValid());
    flushDeletes();
    EXPECT_TRUE(animation.isNull());
    // A second end is harmless.
    group->On_BlickColorFinished();

    // Steps reach a hidden group not at all.
    const QColor last = group->blinkColor();
    group->hide();
    QMetaObject::invokeMethod(group, "On_BlickColorChanged", Q_ARG(QColor, QColor(9, 9, 9)));
    EXPECT_EQ(group->blinkColor(), last);
}

TEST_F(GroupTest, TheBlinkRunsToItsEndAndClearsItself)
{
    Host host;
    DockPanelGroup* group = host.addGroup({{"A"}});
    group->blink(Qt::red, Qt::blue, 60, 1);
    QPointer<QObject> animation = group->blinkAnimation();
    ASSERT_TRUE(QTest::qWaitFor([&] { return group->blinkAnimation() == nullptr; }, 2000));
    EXPECT_EQ(group->blinkColor(), QColor(Qt::blue));
    flushDeletes();
    EXPECT_TRUE(animation.isNull());
}

TEST_F(GroupTest, PaintsTheHeaderThroughTheStyleWithItsState)
{
    auto* style = new RecordingStyle;
    QApplication::setStyle(style);
    Host host;
    DockPanelGroup* first = host.addGroup({{"One", {.minimizable = true}}});
    DockPanelGroup* second = host.addGroup({{"Two"}, {"Three"}});
    first->blink(Qt::red, Qt::blue, 10000, 1);
    QMetaObject::invokeMethod(first, "On_BlickColorChanged", Q_ARG(QColor, QColor(10, 20, 30)));
    first->groupLayout()->expanderButton()->setChecked(false);

    struct Expect {
        DockPanelGroup* group;
        int tabCount;
        bool minimized;
        bool blinking;
        bool isFirst;
        bool hasNext;
        QString text;
    };
    const Expect expects[] = {
        {first, 1, true, true, true, true, QStringLiteral("One")},
        {second, 2, false, false, false, false, QStringLiteral("Two")},
    };
    for (const Expect& e : expects) {
        style->groups.clear();
        QImage image(e.group->size(), QImage::Format_ARGB32_Premultiplied);
        e.group->render(&image);
        ASSERT_FALSE(style->groups.empty());
        const GUI::DockPanelGroupStyleOption& o = style->groups.front();
        EXPECT_EQ(o.rect, e.group->contentsRect());
        EXPECT_EQ(o.headerHeight, e.group->groupLayout()->tabBar()->sizeHint().height());
        EXPECT_EQ(o.tabCount, e.tabCount);
        EXPECT_EQ(o.minimized, e.minimized);
        EXPECT_EQ(o.blinking, e.blinking);
        EXPECT_EQ(o.first, e.isFirst);
        EXPECT_EQ(o.hasNext, e.hasNext);
        EXPECT_EQ(o.text, e.text);
        if (e.blinking) {
            EXPECT_EQ(o.blinkColor, QColor(10, 20, 30));
        }
    }
    first->On_BlickColorFinished();
}

// ---------------------------------------------------------------------------
// Saved state.

TEST_F(GroupTest, SavesTheGroupAndItsPanelsUnderFixedKeys)
{
    Host host;
    DockPanelGroup* group = host.addGroup({{"first.panel"}, {"second"}, {"third"}});
    group->groupLayout()->setCurrentPanel(group->panelAt(1));
    group->panelAt(2)->hide();
    group->panelAt(0)->savedSize = QSize(111, 77);
    group->groupLayout()->setCachedSize(QSize(150, 90));

    SettingsMap store;
    SettingsGroupRW root(&store, QStringLiteral("Root"));
    // A longer earlier array must not leave elements behind.
    store.setValue(QStringLiteral("Root/DockPanelGroup/7/DockPanel/IdString"), QStringLiteral("stale"));
    group->saveState(root);

    auto value = [&](const char* key) { return store.value(QStringLiteral("Root/DockPanelGroup/") + key); };
    EXPECT_EQ(value("size").toInt(), 3);
    EXPECT_EQ(value("ActiveTab").toInt(), 1);
    EXPECT_EQ(value("Minimized").toBool(), false);
    EXPECT_EQ(value("CacheWidth").toInt(), 150);
    EXPECT_EQ(value("CacheHeight").toInt(), 90);
    EXPECT_EQ(value("1/DockPanel/IdString").toString(), QStringLiteral("first.panel"));
    EXPECT_EQ(value("1/DockPanel/Visible").toBool(), true);
    EXPECT_EQ(value("1/DockPanel/SavedWidth").toInt(), 111);
    EXPECT_EQ(value("1/DockPanel/SavedHeight").toInt(), 77);
    EXPECT_EQ(value("1/DockPanel/Width").toInt(), group->panelAt(0)->widget->width());
    EXPECT_EQ(value("2/DockPanel/IdString").toString(), QStringLiteral("second"));
    EXPECT_FALSE(store.contains(QStringLiteral("Root/DockPanelGroup/2/DockPanel/SavedWidth")));
    EXPECT_EQ(value("3/DockPanel/Visible").toBool(), false);
    EXPECT_FALSE(store.contains(QStringLiteral("Root/DockPanelGroup/7")));

    // No cached size: no cache keys.
    group->groupLayout()->setCachedSize(QSize(-1, -1));
    group->saveState(root);
    EXPECT_FALSE(store.contains(QStringLiteral("Root/DockPanelGroup/CacheWidth")));
    EXPECT_EQ(value("size").toInt(), 3);
}

// ---------------------------------------------------------------------------
// Container answers.

TEST_F(GroupTest, IsAGroupContainerThatAsksItsParentForAreas)
{
    DockPanelGroup loose;
    EXPECT_EQ(loose.dockType(), 0x01);
    EXPECT_FALSE(loose.acceptsArea(GUI::kAllDockAreas));
    Host host;
    DockPanelGroup* inside = host.addGroup({{"A"}});
    EXPECT_EQ(inside->acceptsArea(0x01), host.dock->acceptsArea(0x01));
    EXPECT_TRUE(inside->acceptsArea(0x01));
}

// Taking panels out: the emptied group leaves its line dock and deletes
// itself; an index past the end takes nothing.
TEST_F(GroupTest, TakingTheLastPanelRemovesTheGroup)
{
    Host host;
    DockPanelGroup* keeper = host.addGroup({{"K"}});
    DockPanelGroup* group = host.addGroup({{"A"}, {"B"}});
    QPointer<DockPanelGroup> guard(group);
    EXPECT_EQ(group->takePanelAt(2), nullptr);
    std::unique_ptr<DockPanel> a(group->takePanelAt(0));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->group, nullptr);
    EXPECT_EQ(a->widget->parentWidget(), nullptr);
    std::unique_ptr<QWidget> aWidget(a->widget.data());
    DockPanel* b = group->panelAt(0);
    QPointer<QWidget> bWidget = b->widget.data();
    group->removePanel(b);
    std::unique_ptr<DockPanel> ownedB(b);
    std::unique_ptr<QWidget> ownedBWidget(bWidget.data());
    EXPECT_EQ(host.dock->widgetCount(), 1);
    EXPECT_EQ(host.dock->widgetAt(0), keeper);
    flushDeletes();
    EXPECT_TRUE(guard.isNull());
}

} // namespace
