/*
 * Paints a tool button in layers: icon, then menu arrow, then text, each over the one before. The
 * icon and the arrow depend on the option's subControls, the text only on not being empty. Other
 * complex controls are forwarded to the application's style.
 */
#include "gui/IlvexToolButtonStyle.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionToolButton>

#include <algorithm>

static_assert(IlvexToolButtonStyle::OptionType == QStyleOption::SO_ToolButton);

void IlvexToolButtonStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                              QPainter* painter, const QWidget* widget) const
{
    if (control != CC_ToolButton) {
        QStyle* app = QApplication::style();
        // This style as the application's style would ask itself again.
        if (app && app != this)
            app->drawComplexControl(control, option, painter, widget);
        return;
    }
    // The type test has to come before the static_cast below, which reads the option as a
    // QStyleOptionToolButton.
    if (!option || !painter || option->version < 1 || option->type != OptionType)
        return;

    const QStyleOptionToolButton button(*static_cast<const QStyleOptionToolButton*>(option));
    const QRect buttonRect = subControlRect(CC_ToolButton, &button, SC_ToolButton, widget);
    const QRect menuRect = subControlRect(CC_ToolButton, &button, SC_ToolButtonMenu, widget);
    const QStyle::State state = button.state;

    if (button.subControls & SC_ToolButton) {
        // The icon is requested no larger than the button part: a 32 by 32 icon in a 24 by 20 part
        // is asked for at 24 by 20.
        const QSize size(std::min(buttonRect.width(), button.iconSize.width()),
                         std::min(buttonRect.height(), button.iconSize.height()));
        // Disabled wins over hovering, and the active picture is kept for auto-raise buttons under
        // the mouse.
        QIcon::Mode mode = QIcon::Normal;
        if (!(state & State_Enabled))
            mode = QIcon::Disabled;
        else if ((state & State_AutoRaise) && (state & State_MouseOver))
            mode = QIcon::Active;
        // A button held down shows the same "on" picture as a checked one.
        const QIcon::State onOff = (state & (State_On | State_Sunken)) ? QIcon::On : QIcon::Off;
        const QPixmap pixmap = button.icon.pixmap(size, mode, onOff);
        drawItemPixmap(painter, buttonRect, Qt::AlignCenter, pixmap);
    }

    if (button.subControls & SC_ToolButtonMenu) {
        QStyleOption menu;
        menu.palette = button.palette;
        menu.rect = menuRect;
        menu.state = state;
        if ((state & State_AutoRaise) && !(state & (State_Enabled | State_MouseOver)))
            menu.state &= ~State_Raised;
        // Pressing the menu part adds the sunken flag to this copy only, which also makes the test
        // below draw the frame on an otherwise flat button.
        if (button.activeSubControls & SC_ToolButtonMenu)
            menu.state |= State_Sunken;
        if (menu.state & (State_Raised | State_Sunken | State_On))
            drawPrimitive(PE_IndicatorButtonDropDown, &menu, painter, widget);
        drawPrimitive(PE_IndicatorArrowDown, &menu, painter, widget);
    }

    if (!button.text.isEmpty())
        drawItemText(painter, buttonRect, Qt::AlignCenter, button.palette, (state & State_Enabled) != 0, button.text,
                     QPalette::ButtonText);
}
