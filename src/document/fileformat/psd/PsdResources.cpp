// The image resources section: tagged "8BIM" blocks with the resolution,
// profile, thumbnail, metadata, guides, paths and the ids of alpha channels
// and layers. The walk never trusts a length further than the bytes its
// block and section really hold.

#include "document/fileformat/psd/PsdFileStruct.h"

#include "datastorage/base/Guideline.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/FileFormatLog.h"
#include "document/fileformat/jpeg/JpegFileStruct.h"
#include "document/fileformat/metadata/IptcBlock.h"
#include "document/fileformat/metadata/TagDirectoryWriter.h"
#include "document/fileformat/metadata/TagsFileStruct.h"
#include "document/fileformat/psd/PsdKeys.h"
#include "document/fileformat/psd/PsdPaths.h"

#include "datastorage/plane/PixelPlane.h"

#include <QBuffer>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>

namespace Ilvex::Document::FileFormat {

namespace {

// A profile larger than this is not a profile anybody embeds.
constexpr std::uint32_t kMaxIccBytes = 64u << 20;
// The thumbnail JPEG is a preview; a larger header is refused unread.
constexpr std::uint32_t kMaxThumbnailSide = 4096;

[[noreturn]] void ThrowReadError()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
}

// A count at or below zero is a no-op, so a caller can hand over whatever remainder it has left,
// as ReadGuides does after its loop. Only a skip that the stream refuses throws.
void SkipOrThrow(PsdFileStruct& stream, std::int64_t count)
{
    if (count > 0 && !stream.Skip(count))
        ThrowReadError();
}

// A resolution from the file: at or below 0, or not finite, counts as 72.
double SaneResolution(double value)
{
    return std::isfinite(value) && value > 0 ? value : 72.0;
}

// Degrees into -180 .. 180 (180 stays 180) without looping over the turns.
float NormalizedAngle(std::int32_t degrees)
{
    // fmod keeps the sign and leaves a value strictly between -360 and 360, so one correction is
    // enough: 270 becomes -90, -190 becomes 170, and 540 gives 180, which stays.
    double value = std::fmod(double(degrees), 360.0);
    if (value < -180.0)
        value += 360.0;
    else if (value > 180.0)
        value -= 360.0;
    return float(value);
}

// Half away from zero after clamping into the 32-bit range; NaN gives 0.
std::int32_t RoundedFixed(double value)
{
    // Only NaN differs from itself. It has to leave here, because clamp would pass it on and
    // casting it to an integer is undefined.
    if (!(value == value))
        return 0;
    value = std::clamp(value, -2147483648.0, 2147483647.0);
    // The cast below cuts toward zero, so the half is added in the direction of the sign: 2.5
    // becomes 3 and -2.5 becomes -3.
    const double rounded = value < 0 ? value - 0.5 : value + 0.5;
    return std::int32_t(std::clamp(rounded, -2147483648.0, 2147483647.0));
}

// What WalkBlocks tells a handler about one block. The name holds the raw bytes without the pad
// byte, and may still contain zero bytes.
struct BlockHead {
    std::uint16_t id = 0;
    QByteArray name;
    std::uint32_t length = 0; // padded, and never beyond the section
};

// Walks the blocks between the current position and end; each block is
// handed over at its data start and the walk goes on at its padded end.
void WalkBlocks(PsdFileStruct& stream, std::int64_t end, const std::function<void(const BlockHead&)>& handle)
{
    // Twelve bytes are the smallest possible head: signature 4, id 2, empty name with its pad 2,
    // data length 4. Fewer bytes than that cannot start another block.
    while (stream.Pos() + 12 <= end) {
        // Without the signature there is no telling where a next block would begin, so the walk
        // ends quietly and what was read so far stays.
        if (stream.ReadDword() != PsdCode("8BIM"))
            break;
        BlockHead head;
        head.id = stream.ReadWord();
        const std::uint8_t count = stream.ReadByte();
        // The count byte and the name together take an even number of bytes, so the bytes after
        // the count are always odd in number: count 0 reads 1, count 3 reads 3, count 4 reads 5.
        // The truncation then drops the pad.
        head.name = stream.ReadByteArray(count | 1);
        head.name.truncate(count);
        // The loop condition allowed for an empty name only. A longer one may have used up the
        // room for the length field, so this is checked again.
        if (stream.Pos() + 4 > end)
            break;
        // Held in 64 bits so that rounding up to even below cannot wrap, even for a length of
        // 0xffffffff.
        const std::uint64_t length = stream.ReadDword();
        const std::int64_t dataStart = stream.Pos();
        const std::int64_t left = end - dataStart;
        // A block that claims more than is left is not read, nor is anything
        // after it; a missing pad byte after the last block is forgiven. A
        // profile lost so is said, or its colours would pass for sRGB.
        if (left < 0 || std::int64_t(length) > left) {
            if (head.id == 1039)
                stream.iccFault = QStringLiteral("its block runs past the image resources");
            break;
        }
        // Rounded up to even, then cut to what is left: a length of 5 gives 6, or 5 when the
        // section ends without the pad byte.
        head.length = std::uint32_t(std::min<std::int64_t>(std::int64_t((length + 1) & ~std::uint64_t(1)), left));
        // An empty block never reaches a handler, so handlers may count on a length of at least 1.
        if (head.length)
            handle(head);
        // The next block is found from the data start and not from the current position, so a
        // handler may read only part of its block or nothing at all.
        if (!stream.Seek(dataStart + head.length))
            ThrowReadError();
    }
}

// The resource of this program's writer that marks the merged image as
// blended over white (a plug-in id, which readers step over), and its bytes.
constexpr std::uint16_t kMergedOverWhiteResource = 4000;
// The literal macro takes its size from the array, so the embedded zeros count and the mark is 12
// bytes long. Building it from a plain C string would stop at the first zero.
const QByteArray kMergedOverWhiteMark = QByteArrayLiteral("ILVXMgWt\0\0\0\1");

// The blocks both passes read: thumbnail, profile, colour count,
// transparency index, alpha identifiers, the software name and the blend
// mark. False for any other id.
bool ReadPreviewBlock(PsdFileStruct& s, const BlockHead& block)
{
    const std::uint32_t p = block.length;
    switch (block.id) {
    case 1036:
        s.ReadThumbnailResource(p);
        return true;
    case 1039:
        // Tested before the read, so no memory is taken for an oversized profile. The block still
        // counts as handled, and the reason is kept in iccFault.
        if (p > kMaxIccBytes) {
            s.iccFault = QStringLiteral("its size of %1 bytes is past the limit of %2").arg(p).arg(kMaxIccBytes);
            return true;
        }
        // A usable profile replaces the complaint that an earlier profile block may have left.
        s.iccFault.clear();
        s.iccProfile = s.ReadByteArray(p);
        if (std::uint32_t(s.iccProfile.size()) < p)
            ThrowReadError();
        return true;
    case 1046:
        if (p >= 2)
            s.colorCount = std::int16_t(s.ReadWord());
        return true;
    // The signed cast matters: 0xffff becomes -1, which ReadImageResources does not count as a
    // transparency index.
    case 1047:
        if (p >= 2)
            s.transparencyIndex = std::int16_t(s.ReadWord());
        return true;
    case 1053:
        s.ReadAlphaIdentifiers(p);
        return true;
    case 1035:
        // Only the first bytes are compared, so a pad byte after the name does no harm. The length
        // is tested first to keep the read inside the block. WriteUrlResource writes the matching
        // block.
        s.writtenHere = p >= std::uint32_t(SoftwareName().size()) &&
                        s.ReadByteArray(SoftwareName().size()) == SoftwareName();
        return true;
    case kMergedOverWhiteResource:
        s.mergedOverWhiteMark = p >= std::uint32_t(kMergedOverWhiteMark.size()) &&
                                s.ReadByteArray(kMergedOverWhiteMark.size()) == kMergedOverWhiteMark;
        return true;
    default:
        return false;
    }
}

} // namespace

// The full pass. start is the position of the section's length field, and width and height must
// already be set, because path blocks take their scale from them. Unlike ReadPreviewResources it
// lets read errors out to the caller.
void PsdFileStruct::ReadImageResources(std::uint64_t start, const ContainerNodePtr& tree)
{
    if (!Seek(std::int64_t(start)))
        ThrowReadError();
    const std::uint32_t sectionLength = ReadDword();
    // Set before anything else is read, so the layer section can be found even when this one is
    // empty or its walk stops early. A start of 34 and a length of 100 give 138.
    layerInfoStart = start + 4 + sectionLength;
    if (sectionLength == 0)
        return;
    // The section length is only a claim, so the walk also ends where the file does.
    const std::int64_t end = std::min<std::int64_t>(std::int64_t(layerInfoStart), Size());
    WalkBlocks(*this, end, [&](const BlockHead& block) {
        const std::uint32_t p = block.length;
        // Blocks shared with the light pass are taken first and never reach the switch. An id that
        // both passes need belongs in ReadPreviewBlock.
        if (ReadPreviewBlock(*this, block))
            return;
        switch (block.id) {
        case 1005: {
            if (p < 16)
                break;
            // Fixed point with 16 fraction bits: 4718592 / 65536 gives 72.
            double horizontal = double(std::int32_t(ReadDword())) / 65536.0;
            const std::uint16_t horizontalUnit = ReadWord();
            // Unit 1 in the block is stored as 2, per inch, and everything else as 3, per
            // centimetre. WriteResolutionInfo turns this back.
            resolutionUnit = horizontalUnit == 1 ? 2 : 3;
            ReadWord();
            double vertical = double(std::int32_t(ReadDword())) / 65536.0;
            const std::uint16_t verticalUnit = ReadWord();
            // One unit is kept for both axes, so a vertical value in the other unit is converted
            // to the horizontal one: 254 per inch beside a horizontal value per centimetre becomes
            // 100.
            if (verticalUnit != horizontalUnit)
                vertical = verticalUnit == 1 ? vertical / 2.54 : vertical * 2.54;
            ReadWord();
            resolutionX = SaneResolution(horizontal);
            resolutionY = SaneResolution(vertical);
            break;
        }
        case 1024:
            if (p >= 2)
                targetLayerIndex = std::int16_t(ReadWord());
            break;
        case 1026:
            ReadLayerGroupIds(p);
            break;
        case 1025:
        default:
            if (block.id == 1025 || (block.id >= 2000 && block.id <= 2998)) {
                QByteArray name = block.name;
                // The name may carry a zero byte inside its counted length, and only the text
                // before it is used.
                const int zero = name.indexOf('\0');
                if (zero >= 0)
                    name.truncate(zero);
                PsdPathResource entry;
                entry.position = DPoint{double(width), double(height)};
                entry.paths = new DataStorage::VPaths(QStringLiteral("Path"));
                entry.name = QString::fromLocal8Bit(name);
                entry.resourceId = block.id;
                // The entry is stored first and the records are then read into the stored one, so
                // pathResources keeps name and id even if the records yield no path. The reference
                // is used only before another entry is added.
                pathResources.push_back(entry);
                PsdPathResource& stored = pathResources.back();
                ReadPsdPathRecords(*this, stored.paths, stored.position, p);
            }
            break;
        case 1028:
            ReadIptcResource(tree, p);
            break;
        case 1032:
            ReadGuides(tree, p);
            break;
        case 1037:
        case 1049:
            // Both blocks hold one signed number of whole degrees and differ only in the member
            // they fill. A stored 270 ends up as -90.
            if (p >= 4) {
                const float angle = NormalizedAngle(std::int32_t(ReadDword()));
                (block.id == 1037 ? globalLightAngle : globalLightAltitude) = angle;
            }
            break;
        case 1058:
        case 1059:
            ReadExifResource(tree, p);
            break;
        case 1060:
            ReadXmpResource(tree, p);
            break;
        case 1069:
            ReadLayerSelection(p);
            break;
        }
    });
    // Blocks may come in any order, so this waits for the end of the walk. Either sign is enough:
    // a transparency index of 0 or more, or the identifier 0 among the alpha channels, which is
    // what Save writes.
    mergedTransparency = transparencyIndex >= 0 || alphaIdentifiers.count(0) > 0;
}

// Runs the same walk but takes only the blocks of ReadPreviewBlock, so paths, guides, metadata and
// mergedTransparency are not touched. Errors end the pass without reaching the caller.
void PsdFileStruct::ReadPreviewResources(std::uint64_t start)
{
    try {
        if (!Seek(std::int64_t(start)))
            return;
        // An empty section needs no test of its own: the end then equals the current position and
        // the walk does not start.
        const std::uint32_t sectionLength = ReadDword();
        layerInfoStart = start + 4 + sectionLength;
        const std::int64_t end = std::min<std::int64_t>(std::int64_t(layerInfoStart), Size());
        WalkBlocks(*this, end, [&](const BlockHead& block) { ReadPreviewBlock(*this, block); });
    } catch (...) {
        // The light pass keeps what it found.
    }
}

// One word per entry, in file order. The number of entries comes from the block length, and an odd
// last byte is ignored.
void PsdFileStruct::ReadLayerGroupIds(std::uint32_t length)
{
    const std::uint32_t count = length / 2;
    layerGroupIds.reserve(layerGroupIds.size() + count);
    for (std::uint32_t i = 0; i < count; ++i)
        layerGroupIds.push_back(ReadWord());
}

void PsdFileStruct::ReadIptcResource(const ContainerNodePtr& tree, std::uint32_t length)
{
    const QByteArray bytes = ReadByteArray(length);
    ParseIptcBlock(tree, bytes);
}

// A block is a 16-byte head, with the count in its last four bytes, and then 5 bytes per guide: a
// position and a direction. The guides become one text under ILVEX, which WriteGuides parses
// again.
void PsdFileStruct::ReadGuides(const ContainerNodePtr& tree, std::uint32_t length)
{
    if (length <= 15) {
        SkipOrThrow(*this, length);
        return;
    }
    ReadDword();
    SkipOrThrow(*this, 8);
    std::uint32_t count = ReadDword();
    // The stated count is not enough to go by, so the bytes of the block are counted too. With a
    // length of 22, 6 bytes are left and one guide is read, even if the count says 100.
    std::int64_t left = std::int64_t(length) - 16;
    QString text;
    while (count > 0 && left >= 5) {
        // Positions are stored in 1/32 pixel: 3200 gives 100.
        const double coordinate = double(std::int32_t(ReadDword())) * 0.03125;
        const std::uint8_t direction = ReadByte();
        // A guide is kept as a point and an angle. Direction 0 is a vertical line at x, anything
        // else a horizontal line at y, and the free coordinate is set to the middle of the
        // picture.
        const DataView::Guideline guide = direction != 0
                                              ? DataView::Guideline(width * 0.5, coordinate, 0.0f)
                                              : DataView::Guideline(coordinate, height * 0.5, 90.0f);
        text += guide.ToString() + QLatin1Char(';');
        left -= 5;
        --count;
    }
    SkipOrThrow(*this, left);
    if (!text.isEmpty())
        PutChildData(GetOrAddContainer(tree, "ILVEX"), MakeDataNode("Guidelines", text));
}

void PsdFileStruct::ReadThumbnailResource(std::uint32_t length)
{
    // Shorter than its own header: no thumbnail.
    if (length < 28)
        return;
    PsdThumbnailHeader header;
    // Six double words and two words make up the 28 bytes. WriteThumbnailResource writes the
    // fields in this same order, so the two must change together.
    header.format = ReadDword();
    header.width = ReadDword();
    header.height = ReadDword();
    header.rowBytes = ReadDword();
    header.totalSize = ReadDword();
    header.compressedSize = ReadDword();
    header.bitsPerPixel = ReadWord();
    header.planes = ReadWord();
    thumbnailHeader = header;
    // Everything after the header is taken as the JPEG, including a pad byte if there is one. The
    // compressed size in the header is not consulted.
    thumbnail = ReadByteArray(length - 28);
}

// Four bytes per identifier. Up to three odd bytes at the end are ignored.
void PsdFileStruct::ReadAlphaIdentifiers(std::uint32_t length)
{
    for (std::uint32_t i = 0; i < length / 4; ++i)
        alphaIdentifiers.insert(ReadDword());
}

void PsdFileStruct::ReadExifResource(const ContainerNodePtr& tree, std::uint32_t length)
{
    QByteArray bytes = ReadByteArray(length);
    // Offsets in the tag directories count from the start of the block, not of the file, so the
    // block gets a buffer of its own that starts at 0.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TagsFileStruct tags(&buffer, BigEndian);
    tags.ReadDirectories(tree);
}

void PsdFileStruct::ReadXmpResource(const ContainerNodePtr& tree, std::uint32_t length)
{
    ReadXmpPacket(tree, ReadByteArray(length));
}

void PsdFileStruct::ReadLayerSelection(std::uint32_t length)
{
    if (length < 2)
        return;
    // The stated count is cut to the identifiers that fit: a block of 10 bytes that claims 5
    // yields (10 - 2) / 4 = 2.
    const std::uint32_t count = std::min<std::uint32_t>(ReadWord(), (length - 2) / 4);
    for (std::uint32_t i = 0; i < count; ++i)
        selectedLayerIds.insert(ReadDword());
}

// False means that there is no thumbnail to use: none stored, too large, smaller than asked for,
// or not decodable. Nothing thrown while decoding leaves this method.
bool PsdFileStruct::DecodeThumbnail(DataStorage::PixelPlane& plane, int minSide, DataStorage::BaseProgressData* progress)
{
    if (thumbnail.isEmpty())
        return false;
    try {
        QBuffer buffer(&thumbnail);
        buffer.open(QIODevice::ReadOnly);
        JpegFileStruct jpeg(&buffer);
        jpeg.ReadHeader(false, false);
        // The size comes from the JPEG's own header, not from thumbnailHeader, which may disagree.
        // It is checked before any pixels are decoded.
        const std::uint32_t w = jpeg.GetWidth(), h = jpeg.GetHeight();
        if (w > kMaxThumbnailSide || h > kMaxThumbnailSide)
            return false;
        // The longer side decides: 160 x 100 passes a minSide of 160 and fails 161. The signed
        // 64-bit compare keeps a negative minSide from turning into a huge number.
        if (std::int64_t(std::max(w, h)) < std::int64_t(minSide))
            return false;
        jpeg.ReadImage(plane, 1, false, 1, progress);
        return true;
    } catch (...) {
        return false;
    }
}

// The camera and author texts are taken from /TMP/IFD0 in the same tree, so the EXIF data must be
// in it before this runs. Artist is stored as Author, and Save maps it back.
void PsdFileStruct::AddStdMetadata(const ContainerNodePtr& tree)
{
    const ContainerNodePtr ifd0 = GetContainerByPath(tree, "/TMP/IFD0");
    auto text = [&](const QByteArray& name) {
        // Trimmed, so a field that holds only blanks counts as empty and is left out below.
        return GetDataNodeValue(GetChildData(ifd0, name), 0).toString().trimmed();
    };
    const QString make = text("Make"), model = text("Model"), artist = text("Artist"),
                  copyright = text("Copyright");
    const ContainerNodePtr standard = GetOrAddContainer(tree, "STD");
    PutChildData(standard, MakeDataNode("XResolution", resolutionX));
    PutChildData(standard, MakeDataNode("YResolution", resolutionY));
    PutChildData(standard, MakeDataNode("ResolutionUnit", uint(resolutionUnit)));
    PutChildData(standard, MakeDataNode("Width", uint(width)));
    PutChildData(standard, MakeDataNode("Height", uint(height)));
    if (!make.isEmpty())
        PutChildData(standard, MakeDataNode("Make", make));
    if (!model.isEmpty())
        PutChildData(standard, MakeDataNode("Model", model));
    if (!artist.isEmpty())
        PutChildData(standard, MakeDataNode("Author", artist));
    if (!copyright.isEmpty())
        PutChildData(standard, MakeDataNode("Copyright", copyright));
}

namespace {

// "8BIM", the id, the empty name and the data length; 12 bytes.
std::int64_t WriteBlockHead(PsdFileStruct& stream, std::uint16_t id, std::uint32_t length)
{
    stream.WriteDword(PsdCode("8BIM"));
    stream.WriteWord(id);
    // A zero word is the empty name: a count byte of 0 and its pad byte.
    stream.WriteWord(0);
    // The length goes out without padding. A caller with an odd length must add the pad byte and
    // count it as written.
    stream.WriteDword(length);
    return 12;
}

// Returns all bytes written, padding included: 5 bytes of data give 12 + 5 + 1 = 18, while the
// length field says 5.
std::int64_t WriteBlock(PsdFileStruct& stream, std::uint16_t id, const QByteArray& data)
{
    std::int64_t written = WriteBlockHead(stream, id, std::uint32_t(data.size()));
    written += stream.WriteBytes(data.constData(), data.size());
    if (data.size() & 1)
        written += stream.WriteByte(0);
    return written;
}

} // namespace

// Every writer called here must return exactly the bytes it wrote, since their sum becomes the
// section length by which a reader finds the layer section. The result also counts the 4 bytes of
// that length field.
std::int64_t PsdFileStruct::WriteImageResources(const MetaData::ptr_t& metaData, const ContainerNodePtr& ifd0,
                                                bool layered, bool withPaths)
{
    const std::int64_t start = Pos();
    // Holds the place of the length, which is known only after all blocks are written. The device
    // must therefore be able to seek back.
    WriteDword(0);
    std::int64_t written = WriteResolutionInfo();
    if (layered) {
        written += WriteBlockHead(*this, 1024, 2);
        written += WriteWord(std::uint16_t(targetLayerIndex));
    }
    written += WriteIptcResource(metaData);
    written += WriteGuides(metaData);
    written += WriteUrlResource();
    written += WriteThumbnailResource();
    written += WriteIccResource();
    written += WriteAlphaIdentifiers();
    written += WriteMergedOverWhiteMark();
    written += WriteExifResource(ifd0);
    written += WriteXmpResource(metaData);
    if (layered)
        written += WriteLayerSelection();
    if (withPaths)
        written += WritePathResources();
    // After the length is filled in, the position is start + 4, so skipping the written bytes
    // leads to the section's end, where the next section begins.
    Seek(start);
    WriteDword(std::uint32_t(written));
    Skip(written);
    return written + 4;
}

std::int64_t PsdFileStruct::WriteResolutionInfo()
{
    std::int64_t written = WriteBlockHead(*this, 1005, 16);
    const std::uint16_t unit = resolutionUnit == 2 ? 1 : 2;
    for (const double resolution : {resolutionX, resolutionY}) {
        // The reverse of the reading side: 300 becomes 19660800. A value too large for the field
        // is clamped by RoundedFixed.
        written += WriteDword(std::uint32_t(RoundedFixed(SaneResolution(resolution) * 65536.0)));
        written += WriteWord(unit);
        written += WriteWord(3);
    }
    return written;
}

std::int64_t PsdFileStruct::WriteIptcResource(const MetaData::ptr_t& metaData)
{
    const QByteArray block = BuildIptcBlock(metaData);
    return block.isEmpty() ? 0 : WriteBlock(*this, 1028, block);
}

// Reads the semicolon-separated text that ReadGuides builds. Guides are sorted into two lists
// first, because the count has to be written ahead of them.
std::int64_t PsdFileStruct::WriteGuides(const MetaData::ptr_t& metaData)
{
    if (!metaData)
        return 0;
    const MetaDataSection::ptr& section = metaData->GetSection("/ILVEX");
    if (!section || !section->HasValue("Guidelines"))
        return 0;
    QStringList horizontal, vertical;
    const QStringList parts = section->GetValue("Guidelines").toString().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        DataView::Guideline guide;
        if (!guide.FromString(part))
            continue;
        // The block can express only two directions. Angles of 0 and 180 count as horizontal and
        // 90 as vertical, with either sign; a slanted guide is left out.
        const double a = std::fabs(double(guide.angle));
        // Six significant digits take off rounding noise before location cuts the fraction:
        // 99.9999999 becomes "100" and then 3200, not 3199.
        if (a <= 1e-6 || std::fabs(a - 180.0) <= 1e-6)
            horizontal.append(QString::number(guide.y, 'g', 6));
        else if (std::fabs(a - 90.0) <= 1e-6)
            vertical.append(QString::number(guide.x, 'g', 6));
    }
    const std::uint32_t count = std::uint32_t(horizontal.size() + vertical.size());
    if (count == 0)
        return 0;
    // Three guides give 31 bytes. The length field keeps this odd number and the pad byte follows
    // at the end.
    const std::uint32_t length = 16 + 5 * count;
    std::int64_t written = WriteBlockHead(*this, 1032, length);
    written += WriteDword(1);
    written += WriteDword(576);
    written += WriteDword(576);
    written += WriteDword(count);
    auto location = [](const QString& text) {
        // Truncated toward zero; clamped so that far guides do not wrap.
        double value = text.toDouble() * 32.0;
        // A text can parse as NaN, which clamp would let through to the integer cast.
        if (!(value == value))
            value = 0;
        return std::uint32_t(std::int32_t(std::clamp(value, -2147483648.0, 2147483647.0)));
    };
    for (const QString& y : horizontal) {
        written += WriteDword(location(y));
        written += WriteByte(1);
    }
    for (const QString& x : vertical) {
        written += WriteDword(location(x));
        written += WriteByte(0);
    }
    if (length & 1)
        written += WriteByte(0);
    return written;
}

// Despite the name, the block holds the software name. ReadPreviewBlock compares it to set
// writtenHere.
std::int64_t PsdFileStruct::WriteUrlResource()
{
    return WriteBlock(*this, 1035, SoftwareName());
}

std::int64_t PsdFileStruct::WriteMergedOverWhiteMark()
{
    return WritesMergedOverWhite() ? WriteBlock(*this, kMergedOverWhiteResource, kMergedOverWhiteMark) : 0;
}

std::int64_t PsdFileStruct::WriteThumbnailResource()
{
    if (thumbnail.isEmpty())
        return 0;
    const std::uint32_t length = std::uint32_t(thumbnail.size()) + 28;
    std::int64_t written = WriteBlockHead(*this, 1036, length);
    const PsdThumbnailHeader& h = thumbnailHeader;
    // The header goes out as it stands, so thumbnailHeader must belong to the bytes in thumbnail.
    // EncodeThumbnail sets both together.
    for (const std::uint32_t v : {h.format, h.width, h.height, h.rowBytes, h.totalSize, h.compressedSize})
        written += WriteDword(v);
    written += WriteWord(h.bitsPerPixel);
    written += WriteWord(h.planes);
    written += WriteBytes(thumbnail.constData(), thumbnail.size());
    if (length & 1)
        written += WriteByte(0);
    return written;
}

std::int64_t PsdFileStruct::WriteIccResource()
{
    return iccProfile.isEmpty() ? 0 : WriteBlock(*this, 1039, iccProfile);
}

std::int64_t PsdFileStruct::WriteAlphaIdentifiers()
{
    if (alphaIdentifiers.empty())
        return 0;
    // Four bytes per identifier keep the length even, so no pad byte is needed.
    std::int64_t written = WriteBlockHead(*this, 1053, std::uint32_t(4 * alphaIdentifiers.size()));
    for (const std::uint32_t id : alphaIdentifiers)
        written += WriteDword(id);
    return written;
}

// The tags are first built as a small TIFF stream in memory. If that fails, 0 is returned and the
// file has not been touched.
std::int64_t PsdFileStruct::WriteExifResource(const ContainerNodePtr& ifd0)
{
    if (!ifd0)
        return 0;
    QByteArray tiff;
    {
        QBuffer buffer(&tiff);
        buffer.open(QIODevice::WriteOnly);
        TagsFileStruct tags(&buffer, BigEndian);
        // The TIFF header: byte order mark, the number 42 and the offset of the first directory,
        // which is 8 because it follows these 8 bytes directly.
        tags.WriteWord(BigEndian);
        tags.WriteWord(42);
        tags.WriteDword(8);
        std::vector<std::uint32_t> positions;
        std::uint32_t next = 0;
        if (!WriteExifDirectories(ifd0, tags, positions, &next))
            return 0;
    }
    return WriteBlock(*this, 1058, tiff);
}

std::int64_t PsdFileStruct::WriteXmpResource(const MetaData::ptr_t& metaData)
{
    if (!metaData)
        return 0;
    const MetaDataSection::ptr& section = metaData->GetSection("/XMP");
    if (!section || !section->HasValue("XMLPacket"))
        return 0;
    const QByteArray packet = section->GetValue("XMLPacket").toByteArray();
    return packet.isEmpty() ? 0 : WriteBlock(*this, 1060, packet);
}

std::int64_t PsdFileStruct::WriteLayerSelection()
{
    if (selectedLayerIds.empty())
        return 0;
    // The count field has 16 bits, so further identifiers are dropped. Length, count and the loop
    // below all use this same number, or the block would not match its head.
    const std::size_t count = std::min<std::size_t>(selectedLayerIds.size(), 65535);
    std::int64_t written = WriteBlockHead(*this, 1069, std::uint32_t(4 * count + 2));
    written += WriteWord(std::uint16_t(count));
    std::size_t i = 0;
    for (const std::uint32_t id : selectedLayerIds) {
        if (i++ == count)
            break;
        written += WriteDword(id);
    }
    return written;
}

} // namespace Ilvex::Document::FileFormat
