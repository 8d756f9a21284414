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
// Puts the style (the application takes it over) and the scale (0 or any
// value that is not a finite positive number: automatic) into force.
void applyStyleAndScale(QStyle* style, double scale);
// Puts a new scale into force for the current style without replacing it.
void applyScale(double scale);
// applyStyleAndScale with the stored "UIScale".
void applyStoredScale(QStyle* style);

} // namespace Ilvex::Style
