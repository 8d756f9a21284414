/*
 * Writes and reads the two small records, colour and font, through a BaseReadWrite stream, each
 * read function taking the fields in the order its write function lays them down. A colour record
 * starts with its own length, so the writer has to seek back to fill it in and the reader can skip
 * bytes it does not know. A font record has no length, so its layout cannot grow without shifting
 * whatever follows. Damaged colours throw, whereas odd font values fall back to defaults.
 */
#include "document/fileformat/native/ValueRecords.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/native/NativeContainer.h"
#include "document/fileformat/stream/BaseReadWrite.h"

#include "cmm/converters/ColorExchange.h"
#include "cmm/registry/ProfileRegistry.h"

#include <QApplication>
#include <QFont>
#include <QFontInfo>

#include <cmath>

namespace Ilvex::Document::FileFormat::Native {

namespace {

// Components of each colour space id 0 to 4; the alpha follows them.
constexpr int kComponents[5] = {1, 1, 3, 4, 3};
// The float layouts' channel sets of spaces 1 to 4, without alpha.
constexpr std::uint32_t kChannelSets[5] = {0, 0x2, 0x1c, 0x1e0, 0xe00};
constexpr std::uint32_t kAlphaBit = 0x2000;

// Both ends are inclusive. Writer and reader share this test, so they accept the same channels for
// space 0.
bool IsExtraChannel(int id)
{
    return id >= ChannelId_Alpha && id <= ChannelId_Extra;
}

[[noreturn]] void ThrowDamaged()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

} // namespace

std::int64_t WriteColorRecord(BaseReadWrite& stream, const DataStorage::ColorExchange& color)
{
    const int space = color.colorSpace;
    // The reader refuses these; saving them would make a file nobody loads.
    if (space < 0 || space > ColorSpace_LAB || (space == ColorSpace_Unknown && !IsExtraChannel(color.extraChannel)))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    // Work on a copy, as the caller's colour is const and the conversion below may replace it.
    DataStorage::ColorExchange stored(color);
    if (space != ColorSpace_Unknown && color.profile) {
        DataStorage::cManagerCMM_Profile* registry = DataStorage::cManagerCMM_Profile::Instance();
        // Without a registry this is null, so a colour that has a profile goes through the
        // conversion.
        const CMM::cProfile::ptr_t working =
            registry ? registry->GetProfile(registry->WorkingProfileName(space)) : CMM::cProfile::ptr_t();
        if (color.profile != working) {
            DataStorage::ColorExchange target(space);
            color.ConvertTo(target);
            stored = target;
        }
    }
    const std::int64_t start = stream.Pos();
    // Placeholder for the length, overwritten once the end of the record is known.
    stream.WriteByte(0);
    stream.WriteByte(std::uint8_t(space));
    if (space == ColorSpace_Unknown) {
        stream.WriteByte(std::uint8_t(stored.extraChannel));
        stream.WriteFloat(stored.values[0]);
    } else {
        const int k = kComponents[space];
        for (int i = 0; i < k; ++i)
            stream.WriteFloat(stored.values[i]);
        // The alpha sits right after the components, at index k. An opaque RGB colour takes 2 + 3
        // * 4 = 14 bytes, a translucent one 18.
        if (stored.values[k] != 1.0f)
            stream.WriteFloat(stored.values[k]);
    }
    const std::int64_t end = stream.Pos();
    if (!stream.Seek(start))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Seek error!"));
    // The longest record, CMYK with alpha, is 2 + 16 + 4 = 22 bytes, so the length fits the byte.
    stream.WriteByte(std::uint8_t((end - start) & 0xFF));
    // Return to the end, or the next write would overwrite this colour's own bytes.
    if (!stream.Seek(end))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Seek error!"));
    return end - start;
}

DataStorage::ColorExchange ReadColorRecord(BaseReadWrite& stream, std::uint32_t* channelSet)
{
    const std::int64_t start = stream.Pos();
    const std::uint8_t length = stream.ReadByte();
    if (start + length > stream.Size())
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read beyond of file!"));
    const std::uint8_t space = stream.ReadByte();
    // Must come before kComponents is indexed, which has entries for 0 to 4 only.
    if (space > ColorSpace_LAB)
        ThrowDamaged();
    // The record's own length bounds what is read of it: a length shorter
    // than the space's components would take the next record's bytes.
    const int k = kComponents[space];
    // Space 0 needs length, space, channel id and a float: 1 + 1 + 1 + 4 = 7. The smallest value
    // here is 6, for Gray, so lengths of 0 and 1 are refused too.
    const int needed = space == ColorSpace_Unknown ? 7 : 2 + 4 * k;
    if (length < needed)
        ThrowDamaged();
    DataStorage::ColorExchange color(space);
    if (space == ColorSpace_Unknown) {
        const std::uint8_t channel = stream.ReadByte();
        if (!IsExtraChannel(channel))
            ThrowDamaged();
        color.extraChannel = channel;
        color.values[0] = stream.ReadFloat();
        if (channelSet)
            *channelSet = channelBit(channel);
    } else {
        for (int i = 0; i < k; ++i)
            color.values[i] = stream.ReadFloat();
        // For RGB, needed is 14: a length of 18 carries an alpha, while 15 to 17 is too short for
        // one and the extra bytes are skipped.
        const bool alpha = length >= needed + 4;
        color.values[k] = alpha ? stream.ReadFloat() : 1.0f;
        if (channelSet)
            *channelSet = kChannelSets[space] | (alpha ? kAlphaBit : 0u);
    }
    // Bytes a later revision may add to the record are passed over.
    if (stream.Pos() != start + length && !stream.Seek(start + length) && start + length != stream.Size())
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read beyond of file!"));
    return color;
}

std::int64_t WriteFontRecord(BaseReadWrite& stream, const QFont& font)
{
    std::int64_t written = WriteUtf16String(stream, font.family());
    // Qt reports -1 for a font sized in pixels; the reader turns that into the default size.
    written += stream.WriteFloat(float(font.pointSizeF()));
    written += stream.WriteDword(std::uint32_t(font.weight()));
    written += stream.WriteByte(std::uint8_t(font.capitalization()));
    std::uint8_t flags = 0;
    // Oblique sets this bit as well and comes back as italic.
    if (font.style() != QFont::StyleNormal)
        flags |= 1;
    if (font.underline())
        flags |= 2;
    if (font.strikeOut())
        flags |= 4;
    if (font.styleStrategy() & QFont::PreferAntialias)
        flags |= 8;
    return written + stream.WriteByte(flags);
}

QFont ReadFontRecord(BaseReadWrite& stream)
{
    const QString family = ReadUtf16String(stream);
    const float size = stream.ReadFloat();
    const std::uint32_t weight = stream.ReadDword();
    const std::uint8_t capitalization = stream.ReadByte();
    const std::uint8_t flags = stream.ReadByte();
    // Values out of range take Qt's defaults (-1 is the default size);
    // a float outside int's range must never reach the truncation.
    const int pointSize = std::isfinite(size) && size >= 1.0f && size <= 16384.0f ? int(size) : -1;
    // The weight is unsigned, so a negative one written as a dword arrives far above 99 and
    // becomes Normal.
    const int fontWeight = weight <= 99 ? int(weight) : int(QFont::Normal);
    QFont font(family, pointSize, fontWeight, (flags & 1) != 0);
    // The application font replaces family, size, weight and italic together; the settings below
    // are still applied to it.
    if (QFontInfo(font).family().isEmpty())
        font = QApplication::font();
    // The range is checked before the cast, so no value outside the enum reaches Qt.
    font.setCapitalization(capitalization <= QFont::Capitalize ? QFont::Capitalization(capitalization)
                                                               : QFont::MixedCase);
    font.setUnderline((flags & 2) != 0);
    font.setStrikeOut((flags & 4) != 0);
    font.setStyleStrategy((flags & 8) ? QFont::PreferAntialias : QFont::NoAntialias);
    return font;
}

} // namespace Ilvex::Document::FileFormat::Native
