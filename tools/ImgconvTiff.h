#pragma once

// imgconv's TIFF save choices, for an OUT named .tif or .tiff:
//   --compression none|lzw|deflate|packbits|jpeg   (default: none)
//   --quality Q    JPEG quality 1 to 100 (default 100)
//   --planar       one plane per channel instead of interleaved samples
//   --mm           big-endian ("MM") instead of little-endian ("II")
// The writer keeps JPEG only for 8-bit images without alpha and falls back
// to deflate otherwise.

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
