/*
 * Swaps widget palettes so that a disabled tree keeps its enabled look, and records each swap in a
 * dynamic property. Marking builds one palette and passes it down the child tree; unmarking walks
 * that tree and resets only the palettes recorded as replaced. The mark has to be set before the
 * palette walk, which reads it to choose a palette.
 */
#include "style/widgets/FakeDisabled.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QWidget>

namespace Ilvex::Style {

namespace {

bool isMarked(const QWidget* widget)
{
    // A stored false still counts as marked; writing an invalid QVariant is what removes the
    // property.
    return widget->property("FakeDisabled").isValid();
}

bool hasFakePalette(const QWidget* widget)
{
    return widget->property("FakePalette").isValid();
}

// A palette the widget's owner set. A palette set here before (a widget
// marked twice) is ours to replace and does not count.
bool hasOwnPalette(const QWidget* widget)
{
    return widget->testAttribute(Qt::WA_SetPalette) && !hasFakePalette(widget);
}

} // namespace

void setFakeDisabled(QObject* object, int state, bool recursive)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return;
    if (state == 1) {
        widget->setProperty("FakeDisabled", true);
        QPalette palette = QApplication::style()->standardPalette();
        // The first twenty roles, WindowText to ToolTipText: disabled looks
        // like active.
        for (int role = QPalette::WindowText; role <= QPalette::ToolTipText; ++role) {
            const auto r = QPalette::ColorRole(role);
            palette.setBrush(QPalette::Disabled, r, QBrush(palette.color(QPalette::Active, r)));
        }
        applyFakePalette(widget, palette, recursive);
    } else if (state == -1) {
        widget->setProperty("FakeDisabled", QVariant());
        clearFakePalette(widget, recursive);
    }
}

void applyFakePalette(QWidget* widget, const QPalette& palette, bool recursive)
{
    if (!widget || hasOwnPalette(widget))
        return;
    // Tested before the disabled state because the marked panel is usually disabled itself and
    // would otherwise get the standard palette. An unmarked, enabled child gets no palette here
    // and inherits the panel's.
    if (isMarked(widget)) {
        widget->setPalette(palette);
        widget->setProperty("FakePalette", true);
    } else if (widget->testAttribute(Qt::WA_ForceDisabled)) {
        widget->setPalette(QApplication::style()->standardPalette());
        widget->setProperty("FakePalette", true);
        return;
    }
    if (!recursive)
        return;
    const QObjectList children = widget->children();
    for (QObject* child : children)
        if (auto* w = qobject_cast<QWidget*>(child))
            applyFakePalette(w, palette, true);
}

void clearFakePalette(QWidget* widget, bool recursive)
{
    if (!widget)
        return;
    if (hasFakePalette(widget)) {
        // An empty palette sets no roles, so Qt clears WA_SetPalette and inheritance resumes.
        widget->setPalette(QPalette());
        widget->setProperty("FakePalette", QVariant());
    }
    if (!recursive)
        return;
    const QObjectList children = widget->children();
    for (QObject* child : children)
        if (auto* w = qobject_cast<QWidget*>(child))
            clearFakePalette(w, true);
}

} // namespace Ilvex::Style
