/*
 * Sets a push button up as a flat tab and leaves its whole look to the current style. Each paint
 * builds a fresh option from the button's present state, so no drawing state is cached here.
 */
#include "gui/IlvexStyledPushBTab.h"

#include "style/StyleOptions.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QStyle>

IlvexStyledPushBTab::IlvexStyledPushBTab(QWidget* parent)
    : QPushButton(parent)
{
    setAutoFillBackground(true);
    setPalette(QGuiApplication::palette());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(20);
    setFocusPolicy(Qt::NoFocus);
    setCheckable(true);
    setAutoExclusive(true);
    setFlat(true);
}

bool IlvexStyledPushBTab::event(QEvent* event)
{
    // The tab follows the application's palette of the new style.
    if (event->type() == QEvent::StyleChange)
        setPalette(QGuiApplication::palette());
    return QPushButton::event(event);
}

void IlvexStyledPushBTab::initStyleOption(StyledTabStyleOption* option) const
{
    option->initFrom(this);
    option->outline = reserved_;
    option->checked = isChecked();
    // Qt also sets WA_Disabled on the children of a disabled parent, so the tab is then drawn
    // disabled as well.
    option->enabled = !testAttribute(Qt::WA_Disabled);
    option->text = text();
}

void IlvexStyledPushBTab::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    StyledTabStyleOption option;
    initStyleOption(&option);
    // QPushButton's own paintEvent is not called, so what appears depends on the style handling
    // this element.
    style()->drawControl(static_cast<QStyle::ControlElement>(QStyle::CE_CustomBase + 4), &option, &painter, this);
}
