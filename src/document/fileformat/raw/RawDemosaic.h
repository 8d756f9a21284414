#pragma once

// Demosaicing of a RAW load's mosaic plane: every pixel of the input holds
// its sensor sample (float, nominal 0 to 1) in the channel of its filter
// colour; afterwards every pixel holds all colour components. The plane is
// streamed row by row through a small ring of row buffers, so memory grows
// with the width only.
//
// Patterns: one byte per pattern position. RGB mosaics use 0 red, 1 green,
// 2 blue (the opposite of a red/blue value c is 2 - c); the four-colour
// mosaic uses the position 0 to 3 of the component in (Green, Cyan, Magenta,
// Yellow) order.
//
//   Bayer, CMYG   16 bytes, entry (row mod 8) * 2 + (column mod 2)
//   SuperCCD      16 bytes, entry (row mod 4) * 4 + (column mod 4)
//   X-Trans       36 bytes, entry (row mod 6) * 6 + (column mod 6)
//
// A pattern shorter than its form, a plane narrower than 8 columns or lower
// than the operation's row limit (8 rows; 6 for SuperCCD and the resample)
// leaves the plane unchanged. Progress: one step per output row inside a
// stage of its own; a cancel throws FileFormatError "Canceled by user"
// between rows, leaving the rows already written in the plane (the Bayer
// operation on the regular 2 x 2 cells writes bands of 64 rows, each band
// whole before its steps are counted).

#include <QByteArray>

namespace Ilvex::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Ilvex::DataStorage

namespace Ilvex::Document::FileFormat {

// RGBG Bayer mosaic in the Red, Green and Blue float channels, in place.
void RawDeMosaicBayer(DataStorage::PixelPlane& plane, const QByteArray& cfaPattern,
                      DataStorage::ProgressData* progress);

// The stored SuperCCD grid (green in every other column, red and blue
// alternating every two columns in the others), in place.
void RawDeMosaicSuperCCD(DataStorage::PixelPlane& plane, const QByteArray& cfaPattern,
                         DataStorage::ProgressData* progress);

// Turns the demosaiced SuperCCD grid (w x h) into the square image of
// (int)(w * 0.70710677 + 0.5) x (int)(h * 1.4142135 + 0.5) pixels with float
// Red, Green and Blue channels; the plane object receives the new plane.
void RawSuperCCDResample(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);

// 6 x 6 X-Trans mosaic in the Red, Green and Blue float channels, in place.
void RawDeMosaicXTrans(DataStorage::PixelPlane& plane, const QByteArray& cfaPattern,
                       DataStorage::ProgressData* progress);

// Four-colour mosaic in the Green, Cyan, Magenta and Yellow float channels,
// in place; no RGB channels are made.
void RawDeMosaicGMCY(DataStorage::PixelPlane& plane, const QByteArray& cfaPattern,
                     DataStorage::ProgressData* progress);

} // namespace Ilvex::Document::FileFormat
