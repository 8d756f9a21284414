#pragma once

// Blend-mode and warp-style keys of PSD files: the descriptor keys ("BlnM"
// values) and the four-character layer-record codes against the program's
// blend-mode ids, and the warp-style names against the text-warp styles.
// All are total: an unknown key gives Normal (2) or no warp (0). Keys are
// compared whole, byte for byte and case-sensitively; "H   " and "Clr "
// keep their trailing blanks.

#include <QByteArray>

#include <cstdint>

namespace Ilvex::Document::FileFormat {

// The descriptor key of a blend mode; ids without one give "Nrml".
QByteArray PsdModeToBlendKey(int id);
int PsdBlendKeyToMode(const QByteArray& key);
// A layer-record code, first letter in the most significant byte.
int PsdLayerBlendToMode(std::uint32_t code);
// The layer-record code of a blend mode, the exact inverse of
// PsdLayerBlendToMode; ids without one (Normal, the height modes, unknown
// ids) give "norm".
std::uint32_t PsdModeToLayerBlendKey(int id);
// 0..15; any other name 0.
int PsdWarpStyleToIndex(const QByteArray& name);
// The name of a warp-style index, "warpNone" outside 0..15.
QByteArray PsdWarpIndexToStyle(int index);

// What an adjustment layer block of this key holds ("levels" for "levl",
// "hue/saturation" for "hue2"), for the log; nullptr for every key that is
// no adjustment.
const char* PsdAdjustmentName(std::uint32_t key);

// A four-character code as its big-endian 32-bit number ("8BIM").
constexpr std::uint32_t PsdCode(const char (&text)[5])
{
    return std::uint32_t(std::uint8_t(text[0])) << 24 | std::uint32_t(std::uint8_t(text[1])) << 16 |
           std::uint32_t(std::uint8_t(text[2])) << 8 | std::uint32_t(std::uint8_t(text[3]));
}

} // namespace Ilvex::Document::FileFormat
