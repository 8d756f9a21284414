/*
 * Prepares existing widgets for the styles. The button functions leave dynamic properties and set
 * an icon or its size, while the panel function writes a computed palette into the frame. They
 * share no state, and a null widget is ignored.
 */
#include "style/widgets/WidgetUtils.h"

#include "style/ExtendedColor.h"
#include "style/icons/StyleIcons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QIcon>
#include <QPalette>
#include <QStyle>

namespace Ilvex::Style {

Qt::WindowFlags dialogWindowFlags()
{
    return Qt::Dialog;
}

void setComboEditable(QComboBox* combo, bool editable, bool /*keepSelection*/)
{
    if (combo)
        combo->setEditable(editable);
}

void setButtonShape(QWidget* widget, const char* shape)
{
    if (!widget)
        return;
    widget->setProperty("ilvexShape", QString::fromUtf8(shape ? shape : ""));
    auto* button = qobject_cast<QAbstractButton*>(widget);
    // actualSize never enlarges: a 24 x 24 pixmap icon gives 24 x 24, a 1024 x 1024 one 512 x 512.
    // The icon has to be set before this call, as a later one does not update the size.
    if (button && !button->icon().isNull())
        button->setIconSize(button->icon().actualSize(QSize(512, 512), QIcon::Normal, QIcon::Off));
}

void setButtonSkin(QAbstractButton* button, const char* icon, const char* shape, const QSize& size)
{
    if (!button)
        return;
    const QString name = QString::fromUtf8(icon ? icon : "");
    button->setProperty("ilvexShape", QString::fromUtf8(shape ? shape : ""));
    button->setProperty("ilvexIcon", name);
    if (size.width() > 0 && size.height() > 0)
        button->setProperty("ilvexIconSize", size);
    button->setIcon(iconByName(name, size));
}

void applyPanelPalette(QFrame* frame)
{
    if (!frame)
        return;
    frame->setFrameShape(QFrame::NoFrame);
    frame->setFrameShadow(QFrame::Plain);
    frame->setLineWidth(0);

    const QPalette standard = QApplication::style()->standardPalette();
    // Starting from the frame's own palette keeps the roles not set below. The colours are a
    // snapshot, so a later style change needs another call.
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Light, extendedColor(ComponentLight, QColor(255, 255, 255)));
    palette.setColor(QPalette::Dark, extendedColor(ComponentDark, QColor(162, 162, 162)));
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Text, standard.color(group, QPalette::WindowText));
        palette.setColor(group, QPalette::Highlight, standard.color(group, QPalette::Mid));
        // Same colour as normal text, so a selection changes only the background.
        palette.setColor(group, QPalette::HighlightedText, standard.color(group, QPalette::WindowText));
    }
    frame->setPalette(palette);
}

} // namespace Ilvex::Style
