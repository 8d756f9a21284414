#pragma once

// What the fill and stroke panels share: the solid-colour grid (recent
// colours, opacity row, swatch, palette, hex field), the checkable icon
// menus of their tool buttons, and the hook through which the swatch opens
// the colour dialog.

#include "cmm/converters/ColorExchange.h"

#include <QString>

#include <initializer_list>
#include <utility>

class QAbstractButton;
class QAction;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QWidget;

namespace Ilvex::GUI {
class ColorPalette;
class ColorWidget;
class Param;
class RecentColors;
} // namespace Ilvex::GUI

namespace Ilvex::Document {

// The solid-colour rows of both panels, in a grid of the parent.
struct SolidColorRows {
    QGridLayout* grid = nullptr;
    QLabel* label = nullptr;
    GUI::RecentColors* recentColors = nullptr;
    GUI::Param* opacity = nullptr;
    GUI::ColorWidget* swatch = nullptr;
    GUI::ColorPalette* palette = nullptr;
    QLineEdit* hex = nullptr;

    // Builds the rows (opacity row named opacityName) into parent.
    void build(QWidget* parent, const char* opacityName);
    // The swatch and the hex field show the colour, signals blocked.
    void showColor(const DataStorage::ColorExchange& color);
    // The hex field alone: the colour in sRGB, six upper-case digits.
    void showHex(const DataStorage::ColorExchange& color);
    // The recent colours from the application's settings, and back when
    // they changed since.
    void loadRecent();
    void saveRecent();
    // The texts of the rows in the form's translation context.
    void retranslate(const char* context);
};

// A tool button of the forms: minimum 30 x 30, no focus.
QToolButton* makeFormButton(QWidget* parent, const char* name, bool checkable);
// A sunken horizontal line.
QFrame* makeSunkenLine(QWidget* parent, const char* name);

// Checkable actions with the dynamic properties "type" and "ilvexIcon" and
// their icons at size x size, in order, in a new menu (child of owner,
// "ilvexIconSize" size x size) given to the button.
QMenu* makeTypeMenu(QWidget* owner, QToolButton* button, int size,
                    std::initializer_list<std::pair<int, const char*>> items);
// Checks exactly the actions of the menu whose "type" is type (silently)
// and copies the matching one's look to the button; false when none
// matches.
bool showTypeInMenu(QMenu* menu, QToolButton* button, int type);
// The button takes the look of source: "ilvexIcon", icon, tool tip and
// status tip.
void copyLook(QToolButton* button, const QObject* source);

} // namespace Ilvex::Document
