#pragma once

// imgconv --svg --dump: the SVG reader's XML tree and parsed-node tree as
// text, for looking at what the reader made of a file.

#include <QString>

// Writes the dump of the file to stdout; returns the tool's exit code.
int DumpSvgFile(const QString& path);
