#pragma once

// Small set-ups that make buttons, combo boxes, frames and dialogs look the
// way the program's styles expect. The styles read the marks left here:
// "ilvexShape" (the skin shape of a button), "ilvexIcon" (the icon name,
// to rebuild the icon when the button is polished) and "ilvexIconSize".

#include <Qt>

class QComboBox;
class QFrame;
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

// A plain, frameless panel whose light and dark colours come from the
// extended roles "ComponentLight" and "ComponentDark" and whose text and
// highlight follow the standard palette.
void applyPanelPalette(QFrame* frame);

} // namespace Ilvex::Style
