#pragma once

// The formats that are read and written only when their option switches
// them on (imgconv's --psd, --hdr, --svg, --odi, --pdf): which of them a
// file is, so that a program that does not read it can say what it is
// instead of a bare "Bad File Format".

#include <QString>

class QIODevice;

namespace Ilvex::Document::FileFormat {

struct FlaggedFormat {
    int id;           // the FormatId
    const char* kind; // with its article: "a PSD file"
    const char* flag; // imgconv's option: "--psd"
};

// The format behind an option that reads the file at path, named by its
// signature and header: the format's own check of the first bytes, then its
// header read (for PSD and PSB the version there; for SVG, whose check takes
// almost any file, an "svg" element among the first bytes). Nothing more is
// read, so the answer costs the same for any size of picture and needs no
// memory for it. Null when none is; the readers' own reports stay quiet.
const FlaggedFormat* FlaggedFormatReading(const QString& path);

// Whether an "svg" element is among the first bytes of the device (of 8- or
// 16-bit text), read without moving it.
bool SvgElementInHead(QIODevice& device);

// The format behind an option that saves files of the suffix; null when none.
const FlaggedFormat* FlaggedFormatSaving(const QString& suffix);

} // namespace Ilvex::Document::FileFormat
