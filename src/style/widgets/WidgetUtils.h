#pragma once

// Small set-ups that make buttons, combo boxes, frames and dialogs look the
// way the program's styles expect. The styles read the marks left here:
// "ilvexShape" (the skin shape of a button), "ilvexIcon" (the icon name,
// to rebuild the icon when the button is polished) and "ilvexIconSize".

#include <Qt>

class QAbstractButton;
class QComboBox;
class QFrame;
class QSize;
class QWidget;

namespace Ilvex::Style {

// The window flags the program's dialogs are created with.
Qt::WindowFlags dialogWindowFlags();

// Makes the box editable or not. The second flag has no meaning on the
// standard toolkit and is ignored. Null is ignored.
void setComboEditable(QComboBox* combo, bool editable, bool keepSelection);

// Marks a button with its skin shape ("None", "AboutButton", ...). A button
// with an icon shows it at the icon's own size, up to 512 x 512.
void setButtonShape(QWidget* widget, const char* shape);

// Marks a button with its skin shape and icon name ("ilvexIconSize" too when
// both dimensions of the size are above 0) and gives it the icon of that
// name; a relative name follows later changes of style and scale by itself.
// An invalid size loads the icon at its natural size.
void setButtonSkin(QAbstractButton* button, const char* icon, const char* shape, const QSize& size);

// A plain, frameless panel whose light and dark colours come from the
// extended roles "ComponentLight" and "ComponentDark" and whose text and
// highlight follow the standard palette.
void applyPanelPalette(QFrame* frame);

} // namespace Ilvex::Style
