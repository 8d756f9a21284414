#pragma once

// What imgconv says about its input and output files. Some formats are read
// or written only with their option (--psd, --hdr, --svg, --odi, --pdf);
// a file of such a format given without it names the option instead of a
// bare "Bad File Format" or "no format saves". A file that cannot be opened
// is named with the system's reason.

#include <QString>
#include <QStringList>

// For an input the formats at hand did not read: "IN is a PSD file: add
// --psd to read it" when a format behind an option not among flags loads
// it; empty otherwise.
QString ReadFlagHint(const QString& path, const QStringList& flags);
// For an output whose suffix no format at hand saves: "OUT is a PDF file:
// add --pdf to write it" when a format behind an option not among flags
// saves that suffix; empty otherwise.
QString WriteFlagHint(const QString& path, const QStringList& flags);
// "IN: No such file or directory" when the file cannot be opened for
// reading; empty when it can.
QString UnreadableInput(const QString& path);
