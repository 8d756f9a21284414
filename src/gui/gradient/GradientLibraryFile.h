#pragma once

// Gradient library files: the XML of the exchange files "*.gradlib" and of
// the installed "gradient.presets". The reader takes outside bytes: it reads
// into a result of its own and either succeeds completely or reports why it
// stopped, so a caller never replaces anything with half a file.
//
//   <GradientLibrary>
//     <Gradient Name="..." Id="3" Smooth="100">
//       <Point Position="0" ColorEnabled="1" OpacityEnabled="1" Opacity="100" Color="255;0;0"/>
//       ...
//     </Gradient>
//   </GradientLibrary>
//
// The root's name and other elements are ignored; "Gradient" elements count
// wherever they stand.

#include "document/gradient/GradientData.h"

#include <QString>

#include <vector>

class QIODevice;

namespace Ilvex::GUI {

struct GradientLibraryFileEntry {
    int id = 0;
    QString name;
    Document::GradientData gradient;
};

struct GradientLibraryFileResult {
    // False: the entries are empty and error (and line, when the text was
    // being read) say why.
    bool ok = false;
    QString error;
    qint64 line = 0;
    std::vector<GradientLibraryFileEntry> entries;

    // error with its line: "<error> (line <n>)" (the error alone without line).
    QString describe() const;
};

// Limits of one file; anything beyond them is refused as a whole.
inline constexpr qint64 GradientLibraryMaxBytes = 16 * 1024 * 1024;
inline constexpr int GradientLibraryMaxGradients = 10000;
inline constexpr int GradientLibraryMaxPoints = 1000;

// Reads a library from the bytes (at most GradientLibraryMaxBytes). Values
// are repaired: positions held to 0..1 (not a number: 0), opacity and
// smoothness to 0..100 (a smoothness that is not a number: 100), colour
// numbers to 0..255 (missing ones 0); the stops are sorted by position
// (stable) and the first is put at 0 and the last at 1; a gradient of fewer
// than two stops is skipped. An XML error (also a truncated file or an entity
// that expands too far) or a limit fails the whole read.
GradientLibraryFileResult readGradientLibrary(const QByteArray& bytes);

// As readGradientLibrary for the file; a file that cannot be opened or is
// larger than the limit fails with the reason.
GradientLibraryFileResult readGradientLibraryFile(const QString& path);

// Writes the entries (in their order) as a library document.
QByteArray writeGradientLibrary(const std::vector<GradientLibraryFileEntry>& entries);

} // namespace Ilvex::GUI
