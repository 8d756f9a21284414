#pragma once

// Fonts named by PostScript name (ArialMT, Times-Bold), as documents store
// them, translated to and from the Qt fonts found by family and style.

#include <QString>

class QFont;
class QFontDatabase;

namespace Ilvex::Document::FileFormat {

// One font database for the process, made on first use (thread-safe) and
// deleted with the Qt application object, never after it; null without a
// QGuiApplication. A later application object gets a new one.
QFontDatabase* SharedFontDatabase();

// The PostScript name of the installed face of family and style, empty when
// there is none. Qt's " [Foundry]" suffix of a family is ignored.
QString postScriptNameOf(const QString& family, const QString& style);

// Synthesis flags of FontToPostScriptName.
constexpr int FontSynthesizeItalic = 1;
constexpr int FontSynthesizeBold = 2;

// True when the font's face has a PostScript name (the face of its style
// name, or without one the face Qt resolves it to); name gets the answer
// (empty when there is none). flags, when given, gets on success which of
// bold and italic the face lacks and must be synthesised.
bool FontToPostScriptName(const QFont& font, QString& name, int* flags = nullptr);

// The installed font closest to a PostScript or family name: an exact
// PostScript name, then name + "-Regular", then the longest shared prefix
// (hyphens not counted, first found on a tie); a default QFont when no
// family starts with the name's first three letters. The font carries the
// first point size listed for its style.
QFont FontFromPostScriptName(const QString& name);

// The installed family the system's font configuration gives for a family
// name it knows by another name (Times, Helvetica, Times New Roman: their
// metric-compatible faces); empty when it would only give its default face,
// as it does for a name it does not know.
QString SubstituteFamilyOf(const QString& family);

} // namespace Ilvex::Document::FileFormat
