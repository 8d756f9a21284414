#pragma once

// The formats that are read and written only when their option switches
// them on (imgconv's --psd, --hdr, --svg, --odi, --pdf): which of them a
// file is, so that a program that does not read it can say what it is
// instead of a bare "Bad File Format".

#include <QString>

namespace Ilvex::Document::FileFormat {

struct FlaggedFormat {
    int id;           // the FormatId
    const char* kind; // with its article: "a PSD file"
    const char* flag; // imgconv's option: "--psd"
};

// The format behind an option that loads the file at path (loads it, not
// merely accepts its first bytes: the SVG check takes almost any file); null
// when none does. The readers' own reports stay quiet.
const FlaggedFormat* FlaggedFormatReading(const QString& path);

// The format behind an option that saves files of the suffix; null when none.
const FlaggedFormat* FlaggedFormatSaving(const QString& suffix);

} // namespace Ilvex::Document::FileFormat
