#pragma once

// The lookup tables of the fax decoders, built once from the T.4 code lists:
// an index is the next 12 (white), 13 (black) or 7 (mode) bits of a row,
// the first bit of the data in bit 0; every index whose low bits spell a
// code holds that code.

#include <cstdint>

namespace Ilvex::Document::FileFormat::Codecs::Ccitt {

enum Kind : std::uint8_t {
    Invalid = 0,
    Pass = 1,
    Horizontal = 2,
    V0 = 3,
    VR = 4,
    VL = 5,
    Extension = 6,
    TermWhite = 7,
    TermBlack = 8,
    MakeUpWhite = 9,
    MakeUpBlack = 10,
    MakeUp = 11,
    Eol = 12,
};

struct Entry {
    std::uint8_t kind;
    std::uint8_t length;
    std::uint32_t value;
};

constexpr int kWhiteBits = 12;
constexpr int kBlackBits = 13;
constexpr int kModeBits = 7;

struct Tables {
    Entry white[1 << kWhiteBits];
    Entry black[1 << kBlackBits];
    Entry mode[1 << kModeBits];
};

const Tables& CodeTables();

} // namespace Ilvex::Document::FileFormat::Codecs::Ccitt
