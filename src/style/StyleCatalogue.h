#pragma once

// The catalogue of the program's styles: their names, creation by name, the
// default, the style combo box of the preferences, and putting a style and
// an interface scale into force for the whole running application.

#include <QStringList>

class QComboBox;
class QStyle;

namespace Ilvex::Style {

// The names the user can choose from, in the order of the catalogue.
QStringList styleNames();
// A new style for the name (compared case-sensitively); the base style for
// any other name. The caller owns it until it is applied.
QStyle* createStyle(const QString& name);
// "ModernDarkShadow" where the shadow styles are offered, else "ModernGray".
QString defaultStyleName();
// The setting "Preferences/ShowOldStyle" (default false).
bool showOldStyles();
// Fills the combo box with the offered styles and selects the stored one.
void fillStyleCombo(QComboBox* combo);
// Puts the style (the application takes it over; null is ignored) and the
// scale (0 or any value that is not a finite positive number: automatic;
// capped by the screen) into force: fake palettes are dropped, the pixmap
// cache emptied, every window rescaled, and the application object told
// the scale (styleScaleChanged), then the change (styleChanged). Tools that
// run on a plain QApplication get everything but the signals.
void applyStyleAndScale(QStyle* style, double scale);
// Puts a new scale into force for the current style without replacing it:
// a program style unpolishes and polishes again with the new factor; the
// windows are rescaled under any style. Emits styleScaleChanged only.
void applyScale(double scale);
// applyStyleAndScale with the stored "UIScale" (automatic when absent).
void applyStoredScale(QStyle* style);

} // namespace Ilvex::Style
