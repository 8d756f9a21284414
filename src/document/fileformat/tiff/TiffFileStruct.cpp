#include "document/fileformat/tiff/TiffFileStruct.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/FormatTypes.h"
#include "document/fileformat/framework/ImageLimits.h"
#include "document/fileformat/framework/SaveConversion.h"

#include "cmm/profile/Profile.h"

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <limits>

namespace Ilvex::Document::FileFormat {

namespace {

// The tag's node when the directory holds it, else null.
DataNodePtr Tag(const ContainerNodePtr& directory, const char* name)
{
    const DataNodePtr node = GetChildData(directory, name);
    return node->name.isEmpty() ? nullptr : node;
}

// Every number of the tag in order. Byte-typed tags come as one byte array,
// whose bytes are the numbers.
std::vector<std::uint32_t> Numbers(const DataNodePtr& node)
{
    std::vector<std::uint32_t> numbers;
    if (!node)
        return numbers;
    for (const QVariant& v : node->values) {
        if (v.type() == QVariant::ByteArray) {
            const QByteArray bytes = v.toByteArray();
            for (char c : bytes)
                numbers.push_back(std::uint8_t(c));
        } else {
            numbers.push_back(v.toUInt());
        }
    }
    return numbers;
}

// 0 for an absent tag.
std::uint32_t FirstNumber(const DataNodePtr& node)
{
    if (!node)
        return 0;
    const QVariant v = GetDataNodeValue(node, 0);
    if (v.type() == QVariant::ByteArray) {
        const QByteArray bytes = v.toByteArray();
        return bytes.isEmpty() ? 0 : std::uint8_t(bytes[0]);
    }
    return v.toUInt();
}

QString TagText(const DataNodePtr& node)
{
    const QVariant v = GetDataNodeValue(node, 0);
    QString text = v.type() == QVariant::ByteArray ? QString::fromLocal8Bit(v.toByteArray()) : v.toString();
    // TIFF texts carry their terminating zero.
    while (text.endsWith(QChar(0)))
        text.chop(1);
    return text.trimmed();
}

bool IsStoredCompression(std::uint32_t c)
{
    return (c >= 1 && c <= 8) || c == 32771 || c == 32773 || c == 32809 || c == 32946 || c == 34676 || c == 34677;
}

QString CompressionName(std::uint32_t c)
{
    switch (c) {
    case 32766: return QStringLiteral("NeXT");
    case 32895: return QStringLiteral("IT8 CT w/padding");
    case 32896: return QStringLiteral("IT8 Linework RLE");
    case 32897: return QStringLiteral("IT8 Monochrome picture");
    case 32898: return QStringLiteral("IT8 Binary line art");
    case 32908: return QStringLiteral("PixarFilm");
    case 32909: return QStringLiteral("PixarLog");
    case 32947: return QStringLiteral("Kodak DCS");
    case 34661: return QStringLiteral("ISO JBIG");
    case 34712: return QStringLiteral("JP2000");
    case 34925: return QStringLiteral("LZMA");
    default: return QString::number(c);
    }
}

bool IsAcceptedPhotometric(std::uint32_t p, std::uint32_t bits)
{
    switch (p) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 8: case 9: case 10:
    case 32803: case 32844: case 32845:
        return true;
    case 6:
        return bits == 8 || bits == 12;
    default:
        return false;
    }
}

// Whether the pixels of the decoded directory depend on the tag: one whose
// value could not be read leaves the picture unknowable. Photometric is the
// decoded one (a ColorMap matters to palette images, and decides the
// photometric of a directory without one).
bool NeedsTag(std::uint32_t id, const TiffFileStruct& t, bool hasPhotometric)
{
    switch (id) {
    case 256: case 257: case 258: case 259: case 262: case 266: case 273: case 277: case 278: case 279:
    case 284: case 317: case 322: case 323: case 324: case 325: case 338: case 339: case 32998:
        return true;
    case 292:
        return t.compression == 3;
    case 320:
        return t.photometric == 3 || !hasPhotometric;
    case 347: case 519: case 520: case 521:
        return t.compression == 6 || t.compression == 7;
    case 530:
        return t.photometric == 6;
    default:
        return false;
    }
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b)
{
    return b <= 0 ? 0 : (a + b - 1) / b;
}

// Products of outside values in 128 bits, saturated to the 64-bit range.
std::int64_t Saturate(unsigned __int128 value)
{
    constexpr auto top = std::uint64_t(std::numeric_limits<std::int64_t>::max());
    return value > top ? std::int64_t(top) : std::int64_t(value);
}

} // namespace

[[noreturn]] void ThrowUnsupportedCompression(const QString& name)
{
    throw FileFormatError(QCoreApplication::translate("FileFormat", "Unsupported compression: %1").arg(name));
}

TiffFileStruct::TiffFileStruct(QIODevice* device)
    : TiffFileStruct(device, LittleEndian)
{
}

TiffFileStruct::TiffFileStruct(QIODevice* device, std::uint16_t byteOrder)
    : TagsFileStruct(device, byteOrder == BigEndian ? BigEndian : LittleEndian)
{
    if (!device)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Can not create TiffFileStruct!"));
}

TiffFileStruct::~TiffFileStruct() = default;

bool TiffFileStruct::ReadDirectories(const ContainerNodePtr& root)
{
    // BigTIFF ("II" 43, "MM" 0 43) has 64-bit offsets and entries of 20
    // bytes: walked as a classic file it would give nothing but nonsense.
    {
        std::uint8_t head[4] = {};
        std::int64_t at = 0;
        if (ReadBytesAt(head, 4, &at) == 4 &&
            ((head[0] == 'I' && head[1] == 'I' && head[2] == 43 && head[3] == 0) ||
             (head[0] == 'M' && head[1] == 'M' && head[2] == 0 && head[3] == 43)))
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "BigTIFF is not supported!"));
    }
    if (!TagsFileStruct::ReadDirectories(root))
        return false;
    ContainerNodePtr chosen;
    const ContainerNodePtr tmp = GetChildContainer(root, "TMP");
    for (const ContainerNodePtr& ifd : tmp->containers) {
        if (!ifd->name.startsWith("IFD"))
            continue;
        const DataNodePtr type = Tag(ifd, "NewSubfileType");
        if (!type)
            continue;
        if ((FirstNumber(type) & 5) == 0) {
            chosen = ifd;
            break;
        }
        for (const ContainerNodePtr& sub : ifd->containers) {
            if (!sub->name.startsWith("SubIFD"))
                continue;
            const DataNodePtr subType = Tag(sub, "NewSubfileType");
            if (subType && (FirstNumber(subType) & 5) == 0) {
                chosen = sub;
                break;
            }
        }
        if (chosen)
            break;
    }
    if (!chosen)
        chosen = GetContainerByPath(root, "/TMP/IFD0");
    if (!DecodeDirectory(chosen, 1))
        return false;
    nextBlock = 0;
    return true;
}

bool TiffFileStruct::DecodeDirectory(const ContainerNodePtr& directory, std::uint32_t defaultOrientation)
{
    if (!directory || (directory->name.isEmpty() && directory->IsEmpty()))
        return false;

    imageWidth = 0;
    imageLength = 0;
    compression = 1;
    samplesPerPixel = 1;
    photometric = 0;
    sampleFormat = 1;
    predictor = 1;
    tileWidth = 0;
    tileLength = 0;
    nextBlock = 0;
    rowsPerStrip = 0;
    blockRow = 0;
    blockByteCounts.clear();
    orientation = defaultOrientation;
    bitsPerSample = 1;
    tileDepth = 1;
    extraSamples.clear();
    planarConfig = 1;
    inkSet = 1;
    ycbcrSubsamplingH = 1;
    ycbcrSubsamplingV = 1;
    ycbcrSubsamplingGiven = false;
    t4Options = 0;
    fillOrder = 1;
    tiled = false;
    colorMap.clear();
    jpegTables.clear();
    jpegQTables.clear();
    jpegDCTables.clear();
    jpegACTables.clear();
    jpegInterchangeFormat = 0;
    jpegInterchangeFormatLength = 0;
    jpegRestartInterval = 0;
    resolutionUnit = 2;

    if (const DataNodePtr n = Tag(directory, "Orientation")) {
        const std::uint32_t v = FirstNumber(n);
        if (v >= 1 && v <= 8)
            orientation = v;
    }
    imageWidth = FirstNumber(Tag(directory, "ImageWidth"));
    if (imageWidth == 0)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Image width is zero!"));
    imageLength = FirstNumber(Tag(directory, "ImageLength"));
    rowsPerStrip = imageLength;
    if (imageLength == 0)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Image height is zero!"));
    if (const DataNodePtr n = Tag(directory, "Compression")) {
        const std::uint32_t v = FirstNumber(n);
        if (!IsStoredCompression(v))
            ThrowUnsupportedCompression(CompressionName(v));
        compression = v;
    }
    if (const DataNodePtr n = Tag(directory, "Predictor")) {
        const std::uint32_t v = FirstNumber(n);
        if (v >= 1 && v <= 3)
            predictor = v;
    }
    std::size_t bitsCount = 0;
    if (const DataNodePtr n = Tag(directory, "BitsPerSample")) {
        bitsPerSample = FirstNumber(n);
        bitsCount = n->values.size();
        if (bitsPerSample < 1 || bitsPerSample > 64)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Invalid bit depth!"));
    }
    if (const DataNodePtr n = Tag(directory, "SamplesPerPixel"))
        samplesPerPixel = FirstNumber(n);
    // One depth for all samples is common; a list must give every sample
    // its own: a shorter one contradicts the sample count.
    if (bitsCount > 1 && bitsCount < samplesPerPixel)
        return false;
    if (const DataNodePtr n = Tag(directory, "PlanarConfiguration")) {
        const std::uint32_t v = FirstNumber(n);
        if (v == 1 || v == 2)
            planarConfig = v;
    }
    if (const DataNodePtr n = Tag(directory, "InkSet")) {
        const std::uint32_t v = FirstNumber(n);
        if (v == 1 || v == 2)
            inkSet = v;
    }
    for (std::uint32_t v : Numbers(Tag(directory, "ExtraSamples")))
        if (v < 3)
            extraSamples.push_back(v);
    if (const DataNodePtr n = Tag(directory, "SampleFormat")) {
        const std::uint32_t v = FirstNumber(n);
        if (v >= 1 && v <= 6)
            sampleFormat = v;
    }
    if (const DataNodePtr n = Tag(directory, "StripOffsets"))
        blockOffsets = Numbers(n);
    else if (const DataNodePtr t = Tag(directory, "TileOffsets"))
        blockOffsets = Numbers(t);
    else
        return false;
    if (const DataNodePtr n = Tag(directory, "StripByteCounts"))
        blockByteCounts = Numbers(n);
    else if (const DataNodePtr t = Tag(directory, "TileByteCounts"))
        blockByteCounts = Numbers(t);
    {
        const DataNodePtr width = Tag(directory, "TileWidth");
        const DataNodePtr length = Tag(directory, "TileLength");
        if (width && length) {
            tiled = true;
            tileWidth = FirstNumber(width);
            tileLength = FirstNumber(length);
            if (const DataNodePtr depth = Tag(directory, "TileDepth"))
                tileDepth = FirstNumber(depth);
        }
    }
    if (const DataNodePtr n = Tag(directory, "RowsPerStrip"))
        rowsPerStrip = FirstNumber(n);
    {
        const std::vector<std::uint32_t> map = Numbers(Tag(directory, "ColorMap"));
        const std::size_t entries = map.size() / 3;
        if (map.size() > 2) {
            colorMap.resize(entries);
            for (std::size_t i = 0; i < entries; ++i)
                colorMap[i] = {std::uint16_t(map[i]), std::uint16_t(map[entries + i]),
                               std::uint16_t(map[2 * entries + i])};
        }
    }
    if (const DataNodePtr n = Tag(directory, "YCbCrSubSampling")) {
        const std::vector<std::uint32_t> v = Numbers(n);
        const auto allowed = [](std::uint32_t s) { return s == 1 || s == 2 || s == 4; };
        if (v.size() != 2 || !allowed(v[0]) || !allowed(v[1]) || v[1] > v[0])
            return false;
        ycbcrSubsamplingH = std::uint16_t(v[0]);
        ycbcrSubsamplingV = std::uint16_t(v[1]);
        ycbcrSubsamplingGiven = true;
    }
    if (const DataNodePtr n = Tag(directory, "JPEGTables"))
        jpegTables = GetDataNodeValue(n, 0).toByteArray();
    for (std::uint32_t v : Numbers(Tag(directory, "JPEGQTables")))
        jpegQTables.push_back(v);
    for (std::uint32_t v : Numbers(Tag(directory, "JPEGDCTables")))
        jpegDCTables.push_back(v);
    for (std::uint32_t v : Numbers(Tag(directory, "JPEGACTables")))
        jpegACTables.push_back(v);
    if (const DataNodePtr n = Tag(directory, "JPEGInterchangeFormat"))
        jpegInterchangeFormat = FirstNumber(n);
    if (const DataNodePtr n = Tag(directory, "JPEGInterchangeFormatLength"))
        jpegInterchangeFormatLength = FirstNumber(n);
    if (const DataNodePtr n = Tag(directory, "JPEGRestartInterval"))
        jpegRestartInterval = FirstNumber(n);
    const DataNodePtr photometricTag = Tag(directory, "PhotometricInterpretation");
    if (const DataNodePtr n = photometricTag) {
        photometric = FirstNumber(n);
        if (!IsAcceptedPhotometric(photometric, bitsPerSample))
            return false;
    } else {
        switch (samplesPerPixel) {
        case 1: photometric = colorMap.empty() ? 0 : 3; break;
        case 2:
            if (extraSamples.empty())
                return false;
            photometric = colorMap.empty() ? 0 : 3;
            break;
        case 3: photometric = 2; break;
        case 4: photometric = extraSamples.empty() ? 5 : 2; break;
        default: return false;
        }
    }
    if (const DataNodePtr n = Tag(directory, "FillOrder"))
        if (FirstNumber(n) == 2)
            fillOrder = 2;
    if (const DataNodePtr n = Tag(directory, "T4Options"))
        t4Options = FirstNumber(n);
    if (const DataNodePtr n = Tag(directory, "ResolutionUnit")) {
        const std::uint32_t v = FirstNumber(n);
        if (v >= 1 && v <= 3)
            resolutionUnit = std::uint16_t(v);
    }
    if (const DataNodePtr n = Tag(directory, "XResolution"))
        xResolution = GetDataNodeValue(n, 0).toDouble();
    if (const DataNodePtr n = Tag(directory, "YResolution"))
        yResolution = GetDataNodeValue(n, 0).toDouble();

    for (const QVariant& id : GetContainerNodeAttribute(directory, "UnreadableTags").toList())
        if (NeedsTag(id.toUInt(), *this, photometricTag != nullptr))
            return false;

    // What the readers derive from the fields must stay small and inside
    // what the file describes.
    if (!IsImageSizeAllowed(imageWidth, imageLength))
        return false;
    // No rows per strip means one strip; more rows than the image have the
    // same meaning. RowsPerStrip 0 over more strips than one per sample
    // plane says nothing of where their rows begin.
    if (rowsPerStrip == 0 && !tiled && blockOffsets.size() > (planarConfig == 2 ? samplesPerPixel : 1u))
        return false;
    if (rowsPerStrip == 0 || rowsPerStrip > imageLength)
        rowsPerStrip = imageLength;
    if (tiled) {
        if (tileWidth == 0 || tileLength == 0 || tileWidth % 16 != 0 || tileLength % 16 != 0 || tileDepth == 0)
            return false;
        // A tile is decoded and converted whole.
        if (!IsImageSizeAllowed(tileWidth, tileLength))
            return false;
        if (RawTileBytes() > kMaxTiffBlockBytes)
            return false;
    } else if (RawRowBytes() > kMaxTiffBlockBytes) {
        return false;
    }
    if (samplesPerPixel == 0 || samplesPerPixel < SlotCount())
        return false;
    if (std::int64_t(blockOffsets.size()) < BlocksRead())
        return false;
    // Offset 0 is the file header, never a strip or tile (a writer's mark
    // of a block it left out, as an empty extra-sample plane): a damaged
    // file, not the header's bytes decoded as pixels.
    if (std::find(blockOffsets.begin(), blockOffsets.begin() + BlocksRead(), 0u) != blockOffsets.begin() + BlocksRead())
        return false;
    // Separate planes begin every StripsPerImage strips: more strips than
    // RowsPerStrip gives the planes say that each plane has more of them,
    // and one plane's strips would be read as the next plane's.
    if (!tiled && planarConfig == 2 && samplesPerPixel > 1 &&
        std::int64_t(blockOffsets.size()) > StripsPerImage() * samplesPerPixel)
        return false;
    return true;
}

void TiffFileStruct::AdoptDirectory(const TiffFileStruct& other)
{
    imageWidth = other.imageWidth;
    imageLength = other.imageLength;
    compression = other.compression;
    samplesPerPixel = other.samplesPerPixel;
    photometric = other.photometric;
    sampleFormat = other.sampleFormat;
    predictor = other.predictor;
    tileWidth = other.tileWidth;
    tileLength = other.tileLength;
    nextBlock = other.nextBlock;
    rowsPerStrip = other.rowsPerStrip;
    blockRow = other.blockRow;
    blockOffsets = other.blockOffsets;
    blockByteCounts = other.blockByteCounts;
    orientation = other.orientation;
    bitsPerSample = other.bitsPerSample;
    tileDepth = other.tileDepth;
    extraSamples = other.extraSamples;
    planarConfig = other.planarConfig;
    inkSet = other.inkSet;
    ycbcrSubsamplingH = other.ycbcrSubsamplingH;
    ycbcrSubsamplingV = other.ycbcrSubsamplingV;
    ycbcrSubsamplingGiven = other.ycbcrSubsamplingGiven;
    t4Options = other.t4Options;
    fillOrder = other.fillOrder;
    tiled = other.tiled;
    saveColorSpace = other.saveColorSpace;
    colorMap = other.colorMap;
    jpegTables = other.jpegTables;
    jpegQTables = other.jpegQTables;
    jpegDCTables = other.jpegDCTables;
    jpegACTables = other.jpegACTables;
    jpegInterchangeFormat = other.jpegInterchangeFormat;
    jpegInterchangeFormatLength = other.jpegInterchangeFormatLength;
    jpegRestartInterval = other.jpegRestartInterval;
    xResolution = other.xResolution;
    yResolution = other.yResolution;
    resolutionUnit = other.resolutionUnit;
}

int TiffFileStruct::ColorSpaceId() const
{
    switch (photometric) {
    case 0: case 1: case 4: return 1;
    case 2: case 3: case 32845: return 2;
    case 5: return 3;
    case 8: return 4;
    case 32844: return samplesPerPixel == 1 ? 1 : 2;
    case 6:
        if (compression == 6 || compression == 7)
            return 2;
        // The YCbCr codecs convert 8-bit samples of three components, or
        // luma alone, in blocks of one chunky row group; other layouts would
        // load as black, separate planes as noise.
        if ((compression == 1 || compression == 5) && bitsPerSample == 8 && (planarConfig != 2 || samplesPerPixel == 1))
            return samplesPerPixel == 3 ? 2 : samplesPerPixel == 1 ? 1 : 0;
        return 0;
    default: return 0;
    }
}

std::int64_t TiffFileStruct::RawRowBytes() const
{
    const auto bits = (unsigned __int128)SamplesPerRow() * imageWidth * bitsPerSample;
    return Saturate((bits + 7) / 8);
}

std::int64_t TiffFileStruct::RawTileBytes() const
{
    const auto bits = (unsigned __int128)tileWidth * bitsPerSample * SamplesPerRow();
    return Saturate((unsigned __int128)tileDepth * tileLength * ((bits + 7) / 8));
}

std::int64_t TiffFileStruct::StripsPerImage() const
{
    return CeilDiv(imageLength, rowsPerStrip);
}

std::int64_t TiffFileStruct::TilesAcross() const
{
    return CeilDiv(imageWidth, tileWidth);
}

std::int64_t TiffFileStruct::TilesDown() const
{
    return CeilDiv(imageLength, tileLength);
}

std::uint32_t TiffFileStruct::SlotCount() const
{
    const std::uint32_t extra = extraSamples.empty() ? 0 : 1;
    if (photometric == 3)
        return 1 + extra;
    switch (ColorSpaceId()) {
    case 1: return 1 + extra;
    case 2: return 3 + extra;
    case 3: return 4 + extra;
    case 4: return 3 + extra;
    default: return 0;
    }
}

std::uint32_t TiffFileStruct::PlanesRead() const
{
    return planarConfig == 2 ? SlotCount() : 1;
}

bool TiffFileStruct::BlocksCanHoldImage()
{
    // A colour space no reader takes is refused by the readers, with their
    // own message.
    if (ColorSpaceId() == 0)
        return true;
    // The most decoded bytes one compressed byte can give (CCITT: rows,
    // at least one bit each), generous for every scheme: a file passes
    // unless its directory asks for far more than its data can be.
    std::int64_t expansion = 1;
    switch (compression) {
    case 1: break;
    case 2: case 3: case 4: case 32771: expansion = 8; break;
    case 32773: expansion = 64; break; // two bytes, a run of 128
    case 32809: expansion = 64; break; // one byte, up to 63 four-bit pixels
    case 8: case 32946: expansion = 1032; break; // deflate's limit
    case 34676: case 34677: expansion = 1024; break; // byte runs, floats in the directory
    case 5: expansion = 4096; break; // a code of 9 bits or more, a string below 4096 bytes
    case 7: expansion = 4096; break; // two bits or more a block of 64 samples, chroma subsampled
    // Old-style JPEG data may lie elsewhere than the offsets say.
    default: return true;
    }
    const std::int64_t size = Size();
    const std::int64_t blocks = BlocksRead();
    if (std::int64_t(blockOffsets.size()) < blocks)
        return false;
    for (std::int64_t b = 0; b < blocks; ++b) {
        const std::int64_t offset = blockOffsets[std::size_t(b)];
        std::int64_t held = offset < size ? size - offset : 0;
        if (compression != 1 && std::int64_t(blockByteCounts.size()) > b && blockByteCounts[std::size_t(b)] > 0)
            held = std::min<std::int64_t>(held, blockByteCounts[std::size_t(b)]);
        const std::int64_t needed = BlockRawBytes(b);
        if (held * expansion < needed)
            return false;
    }
    return true;
}

std::int64_t TiffFileStruct::BlockRawBytes(std::int64_t block) const
{
    // Uncompressed YCbCr: row groups of v rows, each a unit of h x v luma
    // samples and the chroma per h columns, a last group cut short read
    // whole. Fax data: rows, at least one bit each.
    const bool fax = compression == 2 || compression == 3 || compression == 4 || compression == 32771;
    const bool ycbcr = compression == 1 && photometric == 6;
    const auto rawBytes = [&](std::uint32_t width, std::int64_t rows) -> std::int64_t {
        if (fax)
            return rows;
        if (ycbcr) {
            const std::int64_t units = CeilDiv(width, ycbcrSubsamplingH);
            const std::int64_t unitBytes = std::int64_t(ycbcrSubsamplingH) * ycbcrSubsamplingV + samplesPerPixel - 1;
            return CeilDiv(rows, ycbcrSubsamplingV) * units * unitBytes;
        }
        return rows * (tiled ? CeilDiv(std::int64_t(tileWidth) * bitsPerSample * SamplesPerRow(), 8) : RawRowBytes());
    };
    if (tiled)
        return rawBytes(tileWidth, std::int64_t(tileDepth) * tileLength);
    const std::int64_t perPlane = BlocksPerPlane();
    if (perPlane <= 0 || block < 0)
        return 0;
    const std::int64_t first = (block % perPlane) * rowsPerStrip;
    return rawBytes(imageWidth, std::max<std::int64_t>(0, std::min<std::int64_t>(rowsPerStrip, imageLength - first)));
}

std::int64_t TiffFileStruct::OpenedBlockBytes()
{
    if (nextBlock == 0)
        return -1;
    const std::size_t block = nextBlock - 1;
    if (block >= blockByteCounts.size() || block >= blockOffsets.size() || blockByteCounts[block] == 0 ||
        Pos() != std::int64_t(blockOffsets[block]))
        return -1;
    return blockByteCounts[block];
}

bool TiffFileStruct::GetImageInfo(ImageInfo& info)
{
    const ContainerNodePtr tree = MakeContainerNode();
    if (!ReadDirectories(tree))
        return false;
    const bool turned = orientation > 4;
    info.width = int(turned ? imageLength : imageWidth);
    info.height = int(turned ? imageWidth : imageLength);
    info.bitsPerSample = int(bitsPerSample);
    info.channels = int(samplesPerPixel);
    info.colorModel = ColorSpaceId();
    return info.width != 0 && info.height != 0;
}

void TiffFileStruct::ReadStdInfo(const ContainerNodePtr& root)
{
    const ContainerNodePtr ifd0 = GetContainerByPath(root, "/TMP/IFD0");
    const auto text = [&](const char* name) {
        const DataNodePtr node = Tag(ifd0, name);
        return node ? TagText(node) : QString();
    };
    const QString make = text("Make");
    const QString model = text("Model");
    const QString artist = text("Artist");
    const QString copyright = text("Copyright");
    const ContainerNodePtr std = GetOrAddContainer(root, "STD");
    PutChildData(std, MakeDataNode("XResolution", xResolution));
    PutChildData(std, MakeDataNode("YResolution", yResolution));
    PutChildData(std, MakeDataNode("ResolutionUnit", int(resolutionUnit)));
    PutChildData(std, MakeDataNode("Width", unsigned(imageWidth)));
    PutChildData(std, MakeDataNode("Height", unsigned(imageLength)));
    if (!make.isEmpty())
        PutChildData(std, MakeDataNode("Make", make));
    if (!model.isEmpty())
        PutChildData(std, MakeDataNode("Model", model));
    if (!artist.isEmpty())
        PutChildData(std, MakeDataNode("Author", artist));
    if (!copyright.isEmpty())
        PutChildData(std, MakeDataNode("Copyright", copyright));
    const ContainerNodePtr hints = GetOrAddContainer(GetOrAddContainer(root, "TMP"), "FileHints");
    PutChildData(hints, MakeDataNode("FileFormat", QStringLiteral("TIFF")));
}

bool ReadTiffIccProfile(const ContainerNodePtr& root, SharedPtr<CMM::cProfile>& profile)
{
    const ContainerNodePtr ifd0 = GetContainerByPath(root, "/TMP/IFD0");
    const DataNodePtr icc = Tag(ifd0, "InterColorProfile");
    if (!icc) {
        // A profile whose bytes the walk could not read (they lie past the
        // end of a cut file) was meant all the same: its loss is said as a
        // profile that does not read, not passed over as an untagged file.
        for (const QVariant& id : GetContainerNodeAttribute(ifd0, "UnreadableTags").toList())
            if (id.toUInt() == 34675u) {
                profile = UnreadableProfile(QStringLiteral("its data lie past the end of the file"));
                return false;
            }
        return false;
    }
    // Data that do not read give a profile with its fault, for the load to
    // drop and say.
    profile = ProfileFromFileData(GetDataNodeValue(icc, 0).toByteArray());
    return profile && profile->LoadFault().isEmpty();
}

} // namespace Ilvex::Document::FileFormat
