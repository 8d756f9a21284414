/*
 * Turns one TGA stream into 8-bit planes and writes planes back as TGA rows. Reading starts with
 * ReadHeader, which fills the fields and records where the pixels begin. DecodeWithPreview and
 * DecodeReduced then both go through Decode, which asks DataEnd how far the pixels may reach,
 * installs a codec and converts one row at a time. Writing takes the other direction: the caller
 * sets the fields, WriteHeader puts them out with the colour map, and WritePixels encodes the rows
 * behind them. The public fields are the only link between these steps, so the header has to be
 * read or set before any pixels move.
 */
#include "document/fileformat/tga/TgaFileStruct.h"

#include "document/fileformat/codecs/TgaRleCodec.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/ImageLimits.h"
#include "document/fileformat/framework/PreviewReduction.h"
#include "document/fileformat/framework/Progress.h"
#include "document/fileformat/framework/RowBandWriter.h"
#include "document/fileformat/framework/RowStage.h"
#include "document/fileformat/stream/BaseCodec.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace Ilvex::Document::FileFormat {

namespace {

using DataStorage::ChannelType_UInt8;
using DataStorage::PixelFormat;

// ReadFooter compares all 18 bytes, so the terminating NUL has to be in the file too.
constexpr char Signature[] = "TRUEVISION-XFILE.";
static_assert(sizeof(Signature) == 18, "the signature ends with its NUL byte");

constexpr std::uint32_t GrayAlphaMask = channelBit(ChannelId_Gray) | channelBit(ChannelId_Alpha);
constexpr std::uint32_t RGBAlphaMask =
    channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue) | channelBit(ChannelId_Alpha);

// The top bits are repeated in the low ones so that the full range is reached: 31 gives 248 | 7 =
// 255, 16 gives 128 | 4 = 132, 0 stays 0. Shifting the result right by 3 gives the 5-bit value
// back, so 16-bit colours survive a load and a save.
std::uint8_t Widen5(unsigned c)
{
    return std::uint8_t((c << 3) | (c >> 2));
}

// Red, green, blue, alpha in memory order from a 5-5-5 word.
std::uint32_t FromWord(std::uint16_t word)
{
    // Bit 15 of the word is ignored and alpha is always 255. Pure red, 0x7C00, becomes 0xFF0000FF,
    // which lies in memory as FF 00 00 FF on a little-endian host; the copies in Decode count on
    // that order.
    return std::uint32_t(Widen5((word >> 10) & 31)) | std::uint32_t(Widen5((word >> 5) & 31)) << 8
        | std::uint32_t(Widen5(word & 31)) << 16 | 0xFF000000u;
}

// How the stored pixels of a file become plane samples.
enum class PixelKind {
    ColorMapped, // index bytes through the palette: red, green, blue, alpha
    BGRA,        // 32-bit true colour as stored
    BGR,         // 24-bit true colour as stored
    Packed,      // 15- and 16-bit true-colour words, widened
    GrayAlpha,   // 16-bit grey words: grey in the low byte, alpha in the high
    Gray,        // 8-bit grey
};

// The colour map is tested first because ReadHeader gives colour-mapped images the RGB model, and
// their depth of 8 would otherwise end as Packed.
PixelKind KindOf(const TgaFileStruct& file)
{
    if (file.IsColorMapped())
        return PixelKind::ColorMapped;
    if (file.colorModel == ColorSpace_RGB)
        return file.pixelDepth == 32 ? PixelKind::BGRA : file.pixelDepth == 24 ? PixelKind::BGR : PixelKind::Packed;
    return file.pixelDepth >= 9 ? PixelKind::GrayAlpha : PixelKind::Gray;
}

// These kinds go through DecodeWords, which counts pixels; the others go through DecodeBytes,
// which counts bytes.
bool ReadsWords(PixelKind kind)
{
    return kind == PixelKind::Packed || kind == PixelKind::GrayAlpha;
}

// The plane layout of the converted row.
PixelFormat RowFormat(PixelKind kind)
{
    // BGRA and BGR keep the order of the file, so their rows need no conversion and the band
    // writers are told the channel order instead. Only ColorMapped and Packed rows are rebuilt, as
    // red first.
    switch (kind) {
    case PixelKind::ColorMapped:
        return PixelFormat({ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha}, ChannelType_UInt8);
    case PixelKind::BGRA:
        return PixelFormat({ChannelId_Blue, ChannelId_Green, ChannelId_Red, ChannelId_Alpha}, ChannelType_UInt8);
    case PixelKind::BGR:
        return PixelFormat({ChannelId_Blue, ChannelId_Green, ChannelId_Red}, ChannelType_UInt8);
    case PixelKind::Packed:
        return PixelFormat({ChannelId_Red, ChannelId_Green, ChannelId_Blue}, ChannelType_UInt8);
    case PixelKind::GrayAlpha:
        return PixelFormat({ChannelId_Gray, ChannelId_Alpha}, ChannelType_UInt8);
    case PixelKind::Gray:
        break;
    }
    return PixelFormat({ChannelId_Gray}, ChannelType_UInt8);
}

// Whether the file's pixels carry an alpha of their own.
bool HasStoredAlpha(PixelKind kind)
{
    // Colour-mapped images count here because each palette entry has an alpha byte, set to 255
    // when the map stores none.
    return kind == PixelKind::ColorMapped || kind == PixelKind::BGRA || kind == PixelKind::GrayAlpha;
}

void FillAlpha(DataStorage::PixelPlane& plane)
{
    if (DataStorage::DataChannel* alpha = plane.channelForOverwrite(ChannelId_Alpha))
        DataStorage::fillRectMax(*alpha, plane.rect());
}

} // namespace

TgaFileStruct::TgaFileStruct(QIODevice* device)
    : BaseReadWrite(device, LittleEndian)
{
}

TgaFileStruct::~TgaFileStruct() = default;

// Works on the raw bytes alone and moves no stream, so it can run before a TgaFileStruct exists.
// The caller must supply at least 17 readable bytes.
bool TgaFileStruct::IsPlausibleHeader(const std::uint8_t* header)
{
    const int mapType = header[1];
    const int type = header[2];
    // Low byte first: 0x80, 0x02 gives 128 + 512 = 640.
    const int w = header[12] | header[13] << 8;
    const int h = header[14] | header[15] << 8;
    const int depth = header[16];
    if (mapType > 1 || w == 0 || h == 0)
        return false;
    switch (type) {
    case 1:
    case 9:
        return mapType == 1 && depth == 8;
    case 2:
    case 10:
        // The map type is not looked at here: a true-colour file may carry a colour map, which
        // ReadColorMap steps over.
        return depth == 15 || depth == 16 || depth == 24 || depth == 32;
    case 3:
    case 11:
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

// Reads the fields in file order without judging them; that is the work of IsPlausibleHeader.
void TgaFileStruct::ReadHeader()
{
    idLength = ReadByte();
    colorMapType = ReadByte();
    imageType = ReadByte();
    colorMapFirst = ReadWord();
    colorMapLength = ReadWord();
    colorMapEntrySize = ReadByte();
    xOrigin = ReadWord();
    yOrigin = ReadWord();
    width = ReadWord();
    height = ReadWord();
    pixelDepth = ReadByte();
    imageDescriptor = ReadByte();
    // The ID and the colour map must both be passed before dataOffset is taken, as the pixels
    // follow them directly.
    Skip(idLength);
    ReadColorMap();
    dataOffset = std::uint32_t(Pos());
    isTopDown = (imageDescriptor & 0x20) != 0;
    isRightToLeft = (imageDescriptor & 0x10) != 0;
    // Types 9, 10 and 11 are the run-length forms of 1, 2 and 3. The low two bits are the same in
    // both forms, so 3 and 11 alike give grey.
    isCompressed = imageType > 7;
    colorModel = (imageType & 3) == 3 ? ColorSpace_Gray : ColorSpace_RGB;
}

// Unless it throws, this leaves the stream just behind the map, whether the entries are used or
// not; ReadHeader takes dataOffset from there.
void TgaFileStruct::ReadColorMap()
{
    if (colorMapType != 1)
        return;
    // Rounded up to whole bytes, so 15-bit entries take (15 + 7) / 8 = 2.
    const std::uint32_t b = (colorMapEntrySize + 7) / 8;
    const std::int64_t bytes = std::int64_t(b) * colorMapLength;
    if (!IsColorMapped() || (b != 2 && b != 3 && b != 4)) {
        // Entries of other sizes stay transparent black.
        if (IsColorMapped())
            palette.assign(colorMapLength, 0);
        Skip(bytes);
        return;
    }
    std::vector<std::uint8_t> stored(static_cast<std::size_t>(bytes));
    if (ReadBytes(stored.data(), bytes) != bytes)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    palette.assign(colorMapLength, 0);
    for (std::uint32_t i = 0; i < colorMapLength; ++i) {
        // Longer entries are stored blue, green, red and perhaps alpha. The bytes 10 20 30 (hex)
        // become 0xFF102030, with red in the lowest byte as in FromWord.
        const std::uint8_t* e = &stored[std::size_t(i) * b];
        if (b == 2)
            palette[i] = FromWord(std::uint16_t(e[0] | e[1] << 8));
        else
            palette[i] = std::uint32_t(e[2]) | std::uint32_t(e[1]) << 8 | std::uint32_t(e[0]) << 16
                | (b == 4 ? std::uint32_t(e[3]) << 24 : 0xFF000000u);
    }
}

// The last 26 bytes are two offsets of 4 bytes and the signature of 18. The offsets are kept only
// when the signature matches; otherwise hasFooter stays false and they stay 0. The stream position
// is moved, so a caller has to seek before it reads on.
void TgaFileStruct::ReadFooter()
{
    const std::int64_t size = Size();
    if (size < FooterSize)
        return;
    Seek(size - FooterSize);
    const std::uint32_t extension = ReadDword();
    const std::uint32_t developer = ReadDword();
    char signature[18];
    if (ReadBytes(signature, 18) == 18 && std::memcmp(signature, Signature, 18) == 0) {
        hasFooter = true;
        extensionOffset = extension;
        developerOffset = developer;
    }
}

std::int64_t TgaFileStruct::DataEnd()
{
    ReadFooter();
    const std::int64_t size = Size();
    if (!hasFooter)
        return size;
    const std::int64_t footer = size - FooterSize;
    std::int64_t end = footer;
    // The first of the areas the footer leads to that lies behind the data.
    const auto bound = [&](std::int64_t offset) {
        // Offsets of 0 (no such area) and offsets that point into the header, the data start or
        // the footer fail this test and leave the end alone. In a file of 10000 bytes the footer
        // starts at 9974; an extension area at 9000 brings the end down to 9000.
        if (offset > std::int64_t(dataOffset) && offset < footer)
            end = std::min(end, offset);
    };
    bound(extensionOffset);
    bound(developerOffset);
    std::int64_t at = extensionOffset;
    // The area must fit before the footer and open with its own size, or its inner offsets are not
    // followed.
    if (at > std::int64_t(dataOffset) && at + ExtensionSize <= footer && ReadWordAt(&at) == ExtensionSize) {
        // The colour correction table, the postage stamp, the scan line table.
        at = std::int64_t(extensionOffset) + 482;
        // Three offsets of 4 bytes from 482 end at 494, within the 495 bytes checked above. Each
        // read moves at on to the next.
        for (int i = 0; i < 3; ++i)
            bound(ReadDwordAt(&at));
    }
    at = developerOffset;
    if (at > std::int64_t(dataOffset) && at + 2 <= footer) {
        // The developer fields: entries of a tag, an offset and a size.
        const int fields = ReadWordAt(&at);
        // The bound on the footer holds even when the field count is too large for the file.
        for (int i = 0; i < fields && at + 10 <= footer; ++i, at += 10) {
            // The read gets a copy of the position, so at moves only by the 10 bytes of an entry.
            std::int64_t offset = at + 2;
            bound(ReadDwordAt(&offset));
        }
    }
    return end;
}

void TgaFileStruct::DecodeWithPreview(DataStorage::PixelPlane& plane, DataStorage::PixelPlane& preview,
                                      std::uint32_t previewLimit, DataStorage::BaseProgressData* progress)
{
    Decode(&plane, preview, ReductionFactor(width, height, previewLimit), progress);
}

void TgaFileStruct::DecodeReduced(DataStorage::PixelPlane& plane, std::uint32_t factor,
                                  DataStorage::BaseProgressData* progress)
{
    // Decode divides by the factor, so 0 is raised to 1. The null plane tells it to build the
    // decimated image alone.
    Decode(nullptr, plane, std::max<std::uint32_t>(factor, 1), progress);
}

// Does the work of both public decoders; plane may be null, reduced is always built. Both are
// replaced before the first row is read, so after a throw the caller holds new, unfinished planes
// and not its old ones.
void TgaFileStruct::Decode(DataStorage::PixelPlane* plane, DataStorage::PixelPlane& reduced, std::uint32_t factor,
                           DataStorage::BaseProgressData* progress)
{
    // Comes before any buffer or plane is sized from the header.
    CheckImageSize(width, height);
    // A file that ends with its footer is whole: image data that would reach
    // into the footer (or the areas before it) means the header's ID or
    // colour map lengths, or the packets, do not fit the pixels.
    const std::int64_t dataEnd = DataEnd();
    // DataEnd has left the position near the end of the file.
    Seek(dataOffset);
    const PixelKind kind = KindOf(*this);
    const bool words = ReadsWords(kind);
    // Colour-mapped and grey pixels are single bytes; a header whose depth
    // says otherwise still reads its pixels whole and uses their first byte.
    const std::size_t pixelBytes = std::max<std::size_t>((pixelDepth + 7) / 8, 1);
    const std::size_t storedBytes = words ? 2 : pixelBytes;
    std::shared_ptr<Codecs::TgaRleCodec> packets;
    if (isCompressed) {
        // Kept beside the codec slot because EndsWithImage is asked after the last row.
        packets = std::make_shared<Codecs::TgaRleCodec>(this, pixelDepth);
        packets->SetDataEnd(dataEnd, hasFooter);
        SetCodec(packets);
    } else {
        // Raw data has a known length, so a misfit shows before decoding: 100 x 50 pixels of 3
        // bytes from offset 18 end at 15018. Without a footer the row reads below find a short
        // file. The product is formed in 64 bits, since 65535 x 65535 x 4 does not fit in 32.
        if (hasFooter && std::int64_t(dataOffset) + std::int64_t(width) * height * std::int64_t(storedBytes) > dataEnd)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
        SetCodec(std::make_shared<Codecs::BaseCodec>(this));
    }

    const std::uint32_t mask = colorModel == ColorSpace_Gray && kind != PixelKind::ColorMapped ? GrayAlphaMask
                                                                                                : RGBAlphaMask;
    const ISize fullSize{int(width), int(height)};
    const std::uint32_t reducedWidth = ReducedSide(width, factor);
    const std::uint32_t reducedRows = ReducedSide(height, factor);
    if (plane) {
        DataStorage::PixelPlane built(mask, ChannelType_UInt8, fullSize);
        plane->swap(built);
    }
    {
        DataStorage::PixelPlane built(mask, ChannelType_UInt8, ISize(int(reducedWidth), int(reducedRows)));
        reduced.swap(built);
    }
    RowStage stage(progress, height);

    const PixelFormat format = RowFormat(kind);
    const std::size_t outBytes = std::size_t(format.bytesPerPixel());
    std::vector<std::uint8_t> stored(std::size_t(width) * storedBytes, 0);
    const bool converts = kind == PixelKind::ColorMapped || kind == PixelKind::Packed;
    std::vector<std::uint8_t> converted(converts ? std::size_t(width) * outBytes : 0, 0);
    std::vector<std::uint8_t> swapSpace(storedBytes);
    std::optional<RowBandWriter> planeBands;
    if (plane)
        planeBands.emplace(*plane, format);
    RowBandWriter reducedBands(reduced, format);

    for (std::uint32_t k = 0; k < height; ++k) {
        const std::int64_t got = words
            ? DecodeWords(reinterpret_cast<std::uint16_t*>(stored.data()), std::int32_t(width))
            : DecodeBytes(stored.data(), std::int32_t(stored.size()));
        // The unit must match the call above: pixels for words, bytes for the rest.
        const std::int64_t wanted = words ? std::int64_t(width) : std::int64_t(stored.size());
        // The last row too: pixels missing there may as well have been lost
        // anywhere before (an image ID that runs into the pixels).
        if (got < wanted)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
        // Whole pixels change places, so the bytes within each keep their order; with a width of
        // 4, 0 swaps with 3 and 1 with 2. It is done before conversion, so the full and the
        // reduced image both get the mirrored row.
        if (isRightToLeft && width > 1)
            for (std::size_t a = 0, b = width - 1; a < b; ++a, --b) {
                std::memcpy(swapSpace.data(), &stored[a * storedBytes], storedBytes);
                std::memcpy(&stored[a * storedBytes], &stored[b * storedBytes], storedBytes);
                std::memcpy(&stored[b * storedBytes], swapSpace.data(), storedBytes);
            }
        const std::uint8_t* row = stored.data();
        if (kind == PixelKind::ColorMapped) {
            for (std::size_t x = 0; x < width; ++x) {
                // The map may start above 0: with colorMapFirst 16 and 200 entries, index 20 takes
                // palette[4], while 5 and 216 fall outside. The lower bound is tested first
                // because the unsigned subtraction would wrap.
                const std::uint32_t index = stored[x * pixelBytes];
                // An index the colour map does not hold is opaque black.
                const std::uint32_t entry = index >= colorMapFirst && index - colorMapFirst < palette.size()
                    ? palette[index - colorMapFirst]
                    : 0xFF000000u;
                std::memcpy(&converted[x * 4], &entry, 4);
            }
            row = converted.data();
        } else if (kind == PixelKind::Packed) {
            for (std::size_t x = 0; x < width; ++x) {
                const std::uint32_t rgba = FromWord(std::uint16_t(stored[2 * x] | stored[2 * x + 1] << 8));
                // Only the three colour bytes are taken; alpha is filled after the loop.
                std::memcpy(&converted[x * 3], &rgba, 3);
            }
            row = converted.data();
        }
        if (planeBands)
            std::memcpy(planeBands->Row(int(isTopDown ? k : height - 1 - k)), row, std::size_t(width) * outBytes);
        // Decimation picks pixels and does not average them. With height 10 and factor 4, file
        // rows 0, 4 and 8 become r = 0, 1 and 2, so reducedRows has to be the height divided by
        // the factor, rounded up. Bottom-up files count r from the last reduced row, which keeps
        // the preview the same way up as the plane.
        if (k % factor == 0) {
            const std::uint32_t r = k / factor;
            std::uint8_t* out = reducedBands.Row(int(isTopDown ? r : reducedRows - 1 - r));
            for (std::size_t i = 0; i < reducedWidth; ++i)
                std::memcpy(out + i * outBytes, row + i * factor * outBytes, outBytes);
        }
        StepProgress(progress);
    }
    // Packets that do not end with the image have lost step with the
    // pixels: what was decoded cannot be trusted.
    if (packets && !packets->EndsWithImage())
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    if (planeBands)
        planeBands->Flush();
    reducedBands.Flush();
    // Rows of BGR, Packed and Gray bring no alpha, yet both planes have the channel, so it is made
    // opaque here.
    if (!HasStoredAlpha(kind)) {
        if (plane)
            FillAlpha(*plane);
        FillAlpha(reduced);
    }
}

// Writes the same 18 bytes that ReadHeader takes. No image ID follows them, so idLength has to
// stay 0, and the values cast to words must not exceed 65535.
void TgaFileStruct::WriteHeader()
{
    WriteByte(idLength);
    WriteByte(colorMapType);
    WriteByte(imageType);
    WriteWord(std::uint16_t(colorMapFirst));
    WriteWord(std::uint16_t(colorMapLength));
    WriteByte(std::uint8_t(colorMapEntrySize));
    WriteWord(std::uint16_t(xOrigin));
    WriteWord(std::uint16_t(yOrigin));
    WriteWord(std::uint16_t(width));
    WriteWord(std::uint16_t(height));
    WriteByte(pixelDepth);
    WriteByte(imageDescriptor);
    WriteColorMap();
}

void TgaFileStruct::WriteColorMap()
{
    // Entry sizes other than 24 and 32 write no map at all. The loop below writes the whole
    // palette, so its size has to equal the colorMapLength already in the header.
    if (colorMapLength == 0 || (colorMapEntrySize != 24 && colorMapEntrySize != 32))
        return;
    const std::size_t b = colorMapEntrySize / 8;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(palette.size() * b);
    for (std::uint32_t entry : palette) {
        // Reverses ReadColorMap: 0xFF102030 goes out as 10 20 30, followed by FF for 32-bit
        // entries.
        bytes.push_back(std::uint8_t(entry >> 16));
        bytes.push_back(std::uint8_t(entry >> 8));
        bytes.push_back(std::uint8_t(entry));
        if (b == 4)
            bytes.push_back(std::uint8_t(entry >> 24));
    }
    WriteBytes(bytes.data(), std::int64_t(bytes.size()));
}

// Goes by isCompressed, isTopDown and colorModel, while WriteHeader stores imageType and
// imageDescriptor. Nothing here derives one from the other, so the caller must set them to agree.
// Pixels go out left to right; isRightToLeft is not consulted.
void TgaFileStruct::WritePixels(const DataStorage::PixelPlane& plane, DataStorage::BaseProgressData* progress)
{
    if (isCompressed)
        SetCodec(std::make_shared<Codecs::TgaRleCodec>(this, pixelDepth));
    else
        SetCodec(std::make_shared<Codecs::BaseCodec>(this));
    RowStage stage(progress, height);

    enum class Layout { Gray, GrayAlpha, BGR, BGRA, Packed } layout;
    if (colorModel != ColorSpace_RGB)
        layout = pixelDepth <= 8 ? Layout::Gray : Layout::GrayAlpha;
    else
        layout = pixelDepth == 24 ? Layout::BGR : pixelDepth == 32 ? Layout::BGRA : Layout::Packed;
    PixelFormat format;
    switch (layout) {
    case Layout::Gray:
        format = PixelFormat({ChannelId_Gray}, ChannelType_UInt8);
        break;
    case Layout::GrayAlpha:
        format = PixelFormat({ChannelId_Gray, ChannelId_Alpha}, ChannelType_UInt8);
        break;
    case Layout::BGR:
        format = PixelFormat({ChannelId_Blue, ChannelId_Green, ChannelId_Red}, ChannelType_UInt8);
        break;
    case Layout::BGRA:
        format = PixelFormat({ChannelId_Blue, ChannelId_Green, ChannelId_Red, ChannelId_Alpha}, ChannelType_UInt8);
        break;
    case Layout::Packed:
        format = PixelFormat({ChannelId_Red, ChannelId_Green, ChannelId_Blue}, ChannelType_UInt8);
        break;
    }
    const std::size_t pixelBytes = std::size_t(format.bytesPerPixel());
    std::vector<std::uint8_t> row(std::size_t(width) * pixelBytes, 0);
    std::vector<std::uint16_t> words(layout == Layout::Packed || layout == Layout::GrayAlpha ? width : 0);
    for (std::uint32_t k = 0; k < height; ++k) {
        // Bottom-up files start with the last plane row: for a height of 3 the order is 2, 1, 0.
        const int y = int(isTopDown ? k : height - 1 - k);
        DataStorage::tGetData(plane, IRect(0, y, int(width), y + 1), row.data(), 0, format);
        switch (layout) {
        case Layout::Packed:
            for (std::size_t x = 0; x < width; ++x) {
                const std::uint8_t* p = &row[3 * x];
                // Keeps the top five bits of each channel: 255, 128, 0 gives 31 << 10 | 16 << 5 |
                // 0 = 0x7E00. Bit 15 stays clear.
                words[x] = std::uint16_t((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
            }
            EncodeWords(words.data(), std::int32_t(width));
            break;
        case Layout::GrayAlpha:
            // Grey 0x40 with alpha 0xFF becomes 0xFF40, the layout that GrayAlpha rows are read
            // in.
            for (std::size_t x = 0; x < width; ++x)
                words[x] = std::uint16_t(row[2 * x] | row[2 * x + 1] << 8);
            EncodeWords(words.data(), std::int32_t(width));
            break;
        default:
            // The remaining layouts were fetched in file byte order, so the row is encoded as it
            // is.
            EncodeBytes(row.data(), std::int32_t(row.size()));
            break;
        }
        StepProgress(progress);
    }
}

} // namespace Ilvex::Document::FileFormat
