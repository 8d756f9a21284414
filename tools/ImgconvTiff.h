#pragma once

// imgconv's TIFF save choices, for an OUT named .tif or .tiff:
//   --compression none|lzw|deflate|packbits|jpeg   (default: none)
//   --quality Q    JPEG quality 1 to 100 (default 100)
//   --planar       one plane per channel instead of interleaved samples
//   --mm           big-endian ("MM") instead of little-endian ("II")
// JPEG is written only for 8-bit images without alpha, and always
// interleaved; other images asking for it are written with deflate. A TIFF
// save prints which compression it used on one line, for example
//   TIFF compression: Deflate (JPEG takes only 8-bit images without transparency)

#include "document/fileformat/framework/FileFormatBase.h"

#include <QMap>
#include <QString>
#include <QStringList>

// The options with a value and the switches these choices add.
QStringList TiffValueOptions();
QStringList TiffFlags();
// Empty when the values are well formed, else what is wrong with them.
QString CheckTiffOptions(const QMap<QString, QString>& values);
// Puts the choices on a TIFF save request; other requests stay unchanged.
void ApplyTiffOptions(Ilvex::Document::FileFormat::SaveOptionsRef& options, const QMap<QString, QString>& values,
                      const QStringList& flags);
// The line a TIFF save prints: the compression written (the options page's
// name for it) and, where it is not what was asked, why. Empty for other
// requests.
QString TiffCompressionLine(const Ilvex::Document::FileFormat::SaveOptionsRef& options);
