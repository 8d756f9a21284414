/*
 * Checks that a tab widget works through its own kind of tab bar: the bar is found among the
 * widget's children, and then one side is changed and the other read. The drag switch is driven by
 * setter and by property, the bar's signals are emitted by hand and caught at the widget, and the
 * meta-object is read for the declared names.
 */
#include "gui/TabWidget.h"
#include "gui/docking/TabBar.h"
#include "style/StyleTestApp.h"

#include <gtest/gtest.h>

#include <QMetaMethod>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTabBar>

using namespace Ilvex;

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_tabwidget_test"));

// Searches all descendants by type and returns null when there is none, so callers assert the
// result before using it.
GUI::TabBar* barOf(GUI::TabWidget& widget)
{
    return widget.findChild<GUI::TabBar*>();
}

TEST(TabWidget, UsesTheProgramsTabBar)
{
    GUI::TabWidget widget;
    GUI::TabBar* bar = barOf(widget);
    ASSERT_NE(bar, nullptr);
    // The search also counts subclasses of QTabBar, so a size of one means that no plain bar is
    // left beside the program's.
    EXPECT_EQ(widget.findChildren<QTabBar*>().size(), 1);
    // The bar the tab widget shows is the program's bar, draggable at first.
    widget.addTab(new QWidget, QStringLiteral("one"));
    widget.addTab(new QWidget, QStringLiteral("two"));
    EXPECT_EQ(bar->count(), 2);
    EXPECT_TRUE(widget.dragableTabs());
    EXPECT_TRUE(bar->isMovable());
}

struct DragCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    bool viaProperty;
    bool value;
};

class TabWidgetDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(TabWidgetDrag, SwitchesTheBarsMovableTabs)
{
    const DragCase& c = GetParam();
    GUI::TabWidget widget;
    GUI::TabBar* bar = barOf(widget);
    ASSERT_NE(bar, nullptr);
    // Start from the opposite state, so the switch must really act.
    bar->setMovable(!c.value);
    // The state was changed on the bar alone, so the getter has to read the bar and cannot answer
    // from a copy of its own.
    ASSERT_EQ(widget.dragableTabs(), !c.value);
    // setProperty() returns true only for a declared property; a misspelt name would create a
    // dynamic one and return false.
    if (c.viaProperty)
        EXPECT_TRUE(widget.setProperty("dragableTabs", c.value));
    else
        widget.setDragableTabs(c.value);
    EXPECT_EQ(bar->isMovable(), c.value);
    EXPECT_EQ(widget.dragableTabs(), c.value);
    EXPECT_EQ(widget.property("dragableTabs").toBool(), c.value);
}

INSTANTIATE_TEST_SUITE_P(Cases, TabWidgetDrag,
    ::testing::Values(DragCase{"setter_on", false, true}, DragCase{"setter_off", false, false},
        DragCase{"property_on", true, true}, DragCase{"property_off", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TabWidget, ForwardsTheBarsTwoRequests)
{
    GUI::TabWidget widget;
    GUI::TabBar* bar = barOf(widget);
    ASSERT_NE(bar, nullptr);
    QSignalSpy menu(&widget, &GUI::TabWidget::contextMenuClicked);
    QSignalSpy close(&widget, &GUI::TabWidget::tabCloseClicked);

    // The negative coordinate shows that the point is passed on unchanged.
    emit bar->contextMenuClicked(QPoint(17, -4));
    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu.at(0).at(0).toPoint(), QPoint(17, -4));
    EXPECT_EQ(close.count(), 0);

    emit bar->tabCloseClicked(3);
    emit bar->tabCloseClicked(0);
    ASSERT_EQ(close.count(), 2);
    EXPECT_EQ(close.at(0).at(0).toInt(), 3);
    EXPECT_EQ(close.at(1).at(0).toInt(), 0);
    // Still one: the two close requests did not reach the menu signal as well.
    EXPECT_EQ(menu.count(), 1);
}

TEST(TabWidget, IsKnownByItsOwnNameAndAsATabWidget)
{
    GUI::TabWidget widget;
    QObject* object = &widget;
    EXPECT_EQ(qobject_cast<GUI::TabWidget*>(object), &widget);
    EXPECT_EQ(qobject_cast<QTabWidget*>(object), &widget);
    EXPECT_TRUE(object->inherits("QTabWidget"));
    EXPECT_TRUE(object->inherits("Ilvex::GUI::TabWidget"));
    EXPECT_STREQ(object->metaObject()->className(), "Ilvex::GUI::TabWidget");
    QTabWidget plain;
    // The cast goes by the meta-object, so a plain QTabWidget must not pass.
    EXPECT_EQ(qobject_cast<GUI::TabWidget*>(static_cast<QObject*>(&plain)), nullptr);
}

TEST(TabWidget, DeclaresTwoSignalsAndOneProperty)
{
    const QMetaObject& meta = GUI::TabWidget::staticMetaObject;
    EXPECT_EQ(meta.superClass(), &QTabWidget::staticMetaObject);
    // methodOffset() counts the inherited methods, so the difference is what the class declares
    // itself. The signals are then read by position, which makes their order of declaration
    // matter.
    ASSERT_EQ(meta.methodCount() - meta.methodOffset(), 2);
    const QMetaMethod first = meta.method(meta.methodOffset());
    const QMetaMethod second = meta.method(meta.methodOffset() + 1);
    EXPECT_EQ(first.methodSignature(), QByteArray("contextMenuClicked(QPoint)"));
    EXPECT_EQ(first.methodType(), QMetaMethod::Signal);
    EXPECT_EQ(second.methodSignature(), QByteArray("tabCloseClicked(int)"));
    EXPECT_EQ(second.methodType(), QMetaMethod::Signal);

    ASSERT_EQ(meta.propertyCount() - meta.propertyOffset(), 1);
    const QMetaProperty property = meta.property(meta.propertyOffset());
    EXPECT_STREQ(property.name(), "dragableTabs");
    EXPECT_EQ(property.userType(), int(QMetaType::Bool));
    EXPECT_TRUE(property.isReadable());
    EXPECT_TRUE(property.isWritable());
    EXPECT_TRUE(property.isDesignable());
    EXPECT_TRUE(property.isScriptable());
    EXPECT_TRUE(property.isStored());
    EXPECT_FALSE(property.hasNotifySignal());
}

} // namespace
