#pragma once

// Small services that the widgets and the dialogs share: PNG and skin icon
// look-up, the product icon, the parameter rows' caption formatter, the title
// band of frameless windows and the interface font; their soft shadow comes
// with the styles, which paint it too. GUI thread only.

#include "style/SoftShadow.h"

#include <QByteArray>
#include <QLinearGradient>

class QFont;
class QIcon;
class QPainter;
class QPixmap;
class QRect;
class QString;

// The family of the interface font: "Roboto" until getRobotoFont() has to
// install the font from the resources or fall back to another family.
// Process-wide and unguarded; read and written on the GUI thread only.
extern QByteArray str_Robot;

// The interface font: family str_Robot with Qt's default size, weight and
// no italic. When the font database knows no styles of that family, the
// compiled-in ":/fonts/Roboto-Regular.ttf" is added first (and, should that
// fail, the family of the system's "Verdana" is taken instead).
QFont getRobotoFont();

namespace Ilvex::GUI {

// The PNG resource ":/png/Resources/<fileName>", else ":/png/<fileName>";
// a null pixmap when neither exists.
QPixmap loadPngResource(const QString& fileName);

// An icon assembled from the PNGs "<prefix>-normal.png" (Normal, Off),
// "-pressed.png" (Normal, On and Active, On), "-hot.png" (Active, Off),
// "-disabled.png" (Disabled, Off) and "-pressed-disabled.png" (Disabled, On),
// each looked up with loadPngResource. Missing files are skipped; with none
// the icon is null.
QIcon skinIcon(const QString& prefix);

// The product icon that frameless windows show in their title bar: the
// resources ":/appicon/Resources/<product name>_NxN.png" for N = 16, 24, 32,
// 48, 64, 96, 128 and 256 in turn, each added at its size (Normal, Off). The
// first missing size ends the list; with none the icon is null.
QIcon applicationIcon();

// The caption a parameter row shows: the text cut before the last ',', '('
// or ideographic comma (U+3001), whichever stands last; unchanged when none
// occurs. Nothing is trimmed, so "Size (px)" keeps its blank: "Size ".
QString stripCaptionSuffix(const QString& text);

// The brush of the program's frameless windows: a vertical gradient over
// `height` pixels, `title` down to the band's lower edge at `band` pixels and
// `body` below it, with two stops 0.001 either side of the edge so that band
// and body meet in a hard line. Stops stay inside 0..1 (Qt drops others), so
// a window lower than its band is all title colour.
QLinearGradient titleBandGradient(int height, int band, const QColor& title, const QColor& body);

} // namespace Ilvex::GUI
