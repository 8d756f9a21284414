#pragma once

// The shared leaf records of the native format: one colour and one font.

#include <cstdint>

class QFont;

namespace Ilvex::DataStorage {
class ColorExchange;
}

namespace Ilvex::Document::FileFormat {
class BaseReadWrite;
}

namespace Ilvex::Document::FileFormat::Native {

// length byte (the whole record), colour space, then for space 0 the extra
// channel's id and one float, for Gray, RGB, CMYK and Lab the components and
// an alpha float when it is not 1.0. A colour with a profile other than its
// space's working profile is written converted into the working profile.
// A colour the reader would refuse (a colour space above 4, or space 0 with
// a channel outside 13 to 16) is "Write error!": nothing is saved that
// cannot be loaded.
std::int64_t WriteColorRecord(BaseReadWrite& stream, const DataStorage::ColorExchange& color);
// Within the record's own length: "Read beyond of file!" past the stream,
// "Damaged file!" for a space above 4, a channel outside 13 to 16 or a
// length too short for the space. Leaves the position after the record.
// channelSet, when given, receives the float layout's channels as stored:
// the space's channels, with Alpha (bit 13) when an alpha was stored.
DataStorage::ColorExchange ReadColorRecord(BaseReadWrite& stream, std::uint32_t* channelSet = nullptr);

// family (UTF-16), point size (float), weight (uint32), capitalization
// (uint8), flags (italic, underline, strike-out, prefer antialias).
std::int64_t WriteFontRecord(BaseReadWrite& stream, const QFont& font);
// The point size truncated to a whole number; a size, weight or
// capitalization out of range takes the default. Needs a GUI application
// (the font's family is checked against the font database).
QFont ReadFontRecord(BaseReadWrite& stream);

} // namespace Ilvex::Document::FileFormat::Native
