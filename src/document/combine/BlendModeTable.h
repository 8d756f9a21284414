#pragma once

// The blend-mode vocabulary of the program: the mode ids, their untranslated
// names and the translation keys of their hints. The names are the source
// texts of the translation context "Combiners"; settings store them with the
// blanks removed ("ColorBurn"), never translated.

#include <cstdint>

namespace Ilvex::Document {

// The numbers are stored in documents and settings: never renumber.
enum class BlendModeId : int {
    PassThrough = 1,
    Normal = 2,
    Dissolve = 3,
    Darken = 10,
    Multiply = 11,
    ColorBurn = 12,
    LinearBurn = 13,
    DarkerColor = 14,
    Lighten = 20,
    Screen = 21,
    ColorDodge = 22,
    LinearDodge = 23,
    LighterColor = 24,
    Overlay = 30,
    SoftLight = 31,
    HardLight = 32,
    LinearLight = 33,
    VividLight = 34,
    PinLight = 35,
    HardMix = 36,
    Difference = 40,
    Exclusion = 41,
    Subtract = 42,
    Divide = 43,
    Hue = 51,
    Saturation = 52,
    Color = 53,
    Luminosity = 54,
    // A name and a hint key, but no combine function of their own (they
    // composite as Normal) and no place in the mode combo.
    LinearHeight = 61,
    Height = 62,
};

constexpr int blendModeInt(BlendModeId id) { return static_cast<int>(id); }

// One row of the mode table.
struct sBlendModeInfo {
    int id;
    const char* name;    // display name in English, UTF-8; the translation source
    const char* hintKey; // translation key of the hint, context "Combiners"
};

constexpr int BlendModeCount = 30;

// The table's ids as bits: bit (id - 1) for every id of the table.
constexpr std::uint64_t ValidBlendModeMask = 0x303C078FE0F83E07ull;

// Whether id is one of the 30 ids of the table.
constexpr bool IsValidBlendMode(int id)
{
    return id >= 1 && id <= 62 && ((ValidBlendModeMask >> (id - 1)) & 1u) != 0;
}

// The rows in ascending id order (BlendModeCount of them).
const sBlendModeInfo* BlendModeTable();

// The row of a valid id; null for any other.
const sBlendModeInfo* FindBlendModeInfo(int id);

} // namespace Ilvex::Document
