/*
 * Turns stored attribute values into QString by the encoding code in the context. A value is
 * either a reference into the file, read through the context, or bytes in memory, or some other
 * variant that converts itself. DecodeNodeName puts title and id through the same path, so layer
 * names and layer text decode alike.
 */
#include "document/fileformat/svg/SvgAttributeText.h"

#include "document/fileformat/svg/SvgFileStruct.h"
#include "document/fileformat/svg/SvgNodeData.h"
#include "document/fileformat/svg/SvgValues.h"

#include <QIODevice>

#include <algorithm>
#include <vector>

namespace Ilvex::Document::FileFormat {

namespace {

QString DecodeUnits16(const char16_t* units, std::int64_t count)
{
    return QString::fromUtf16(units, int(count));
}

QString DecodeUnits32(const char32_t* units, std::int64_t count)
{
    return QString::fromUcs4(units, int(count));
}

QString DecodeRawText(SvgFileStruct& context, const QVariant& value)
{
    SVG::FileDataRef ref;
    if (SVG::HoldsFileDataRef(value, &ref)) {
        // Never more than the file holds from the offset: the rest of the
        // zeroed buffer would only be decoded as zero characters.
        std::int64_t length = std::max<std::int64_t>(ref.length, 0);
        // A reference to 50 bytes at offset 990 of a 1000-byte file is cut to 10; an offset past
        // the end gives 0 and so an empty text.
        if (QIODevice* device = context.Device())
            length = std::min(length, std::max<std::int64_t>(device->size() - ref.offset, 0));
        std::int64_t offset = ref.offset;
        switch (context.encoding) {
        case SvgFileStruct::Latin1:
        case SvgFileStruct::Utf8: {
            QByteArray bytes(int(length), '\0');
            context.ReadBytesAt(bytes.data(), length, &offset);
            // A Latin-1 file's text is Latin-1 wherever the parser left it.
            return context.encoding == SvgFileStruct::Latin1 ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
        }
        case SvgFileStruct::Utf16:
        case SvgFileStruct::Ucs2: {
            // Whole units only: 7 bytes give 3 units and the last byte is dropped. ReadWordsAt
            // counts units, not bytes.
            std::vector<std::uint16_t> units(std::size_t(length / 2), 0);
            context.ReadWordsAt(units.data(), std::int64_t(units.size()), &offset);
            return DecodeUnits16(reinterpret_cast<const char16_t*>(units.data()), std::int64_t(units.size()));
        }
        case SvgFileStruct::Ucs4: {
            std::vector<std::uint32_t> units(std::size_t(length / 4), 0);
            context.ReadDwordsAt(units.data(), std::int64_t(units.size()), &offset);
            return DecodeUnits32(reinterpret_cast<const char32_t*>(units.data()), std::int64_t(units.size()));
        }
        default:
            return value.toString();
        }
    }
    // Only byte arrays need the file's encoding; a value that is already a string is returned by
    // its own conversion.
    if (value.userType() != QMetaType::QByteArray)
        return value.toString();
    const QByteArray bytes = value.toByteArray();
    switch (context.encoding) {
    case SvgFileStruct::Latin1:
        return QString::fromLatin1(bytes);
    case SvgFileStruct::Utf8:
        return QString::fromUtf8(bytes);
    case SvgFileStruct::Utf16:
    case SvgFileStruct::Ucs2: {
        std::vector<char16_t> units(std::size_t(bytes.size() / 2));
        // Copied as bytes instead of casting the pointer, because a byte array's data need not be
        // aligned for wider units.
        std::copy_n(bytes.constData(), units.size() * 2, reinterpret_cast<char*>(units.data()));
        return DecodeUnits16(units.data(), std::int64_t(units.size()));
    }
    case SvgFileStruct::Ucs4: {
        std::vector<char32_t> units(std::size_t(bytes.size() / 4));
        std::copy_n(bytes.constData(), units.size() * 4, reinterpret_cast<char*>(units.data()));
        return DecodeUnits32(units.data(), std::int64_t(units.size()));
    }
    default:
        return value.toString();
    }
}

} // namespace

QString DecodeAttributeText(SvgFileStruct& context, const QVariant& value)
{
    return DecodeRawText(context, value);
}

QString DecodeNodeName(SvgFileStruct& context, const SvgNodeData& node)
{
    // A title that is present but decodes to nothing does not count, so the layer still gets its
    // id as name.
    if (node.title.isValid()) {
        const QString title = DecodeAttributeText(context, node.title);
        if (!title.isEmpty())
            return title;
    }
    return DecodeAttributeText(context, QVariant(node.id));
}


} // namespace Ilvex::Document::FileFormat
