// The layer and mask information section of PSD and PSB files: the layer
// records with their masks, blending ranges, names and tagged blocks, the
// channel data that follows them, the section-level blocks and the grouping
// of legacy adjustments.
//
// Outside bytes decide every length here, so each one is checked against
// what is left of the section or block that holds it before anything is
// read into memory or allocated; sums are kept in signed 64 bits.

#include "document/fileformat/psd/PsdFileStruct.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/adjust/kinds/HueSaturation.h"
#include "document/adjust/kinds/Invert.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/FileFormatLog.h"
#include "document/fileformat/framework/ImageLimits.h"
#include "document/fileformat/psd/PsdDescriptor.h"
#include "document/fileformat/psd/PsdKeys.h"
#include "document/fileformat/psd/PsdLayerInfo.h"
#include "document/fileformat/psd/PsdLayerSeam.h"
#include "document/fileformat/psd/PsdPaths.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace Ilvex::Document::FileFormat {

namespace {

constexpr std::int64_t kMaxLayerSide = 300000;
// Bytes the parsed layer section may run past its stated length.
constexpr std::int64_t kSectionSlack = 3;
constexpr std::uint16_t kMaxRecordChannels = 56;

[[noreturn]] void ThrowDamaged()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

// The end of what the reads may touch: end, or the device's end when end is
// -1 or lies beyond it.
std::int64_t Bound(PsdFileStruct& s, std::int64_t end)
{
    const std::int64_t size = s.Size();
    return end < 0 ? size : std::min(end, size);
}

// "Damaged file!" when fewer than count bytes are left before end.
void Need(PsdFileStruct& s, std::int64_t end, std::int64_t count)
{
    if (count < 0 || count > end - s.Pos())
        ThrowDamaged();
}

void SeekTo(PsdFileStruct& s, std::int64_t position)
{
    if (!s.Seek(position))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
}

std::int32_t ReadInt(PsdFileStruct& s)
{
    return std::int32_t(s.ReadDword());
}

// The four sides in file order (top, left, bottom, right).
IRect ReadRect(PsdFileStruct& s)
{
    const std::int32_t top = ReadInt(s);
    const std::int32_t left = ReadInt(s);
    const std::int32_t bottom = ReadInt(s);
    const std::int32_t right = ReadInt(s);
    return IRect(left, top, right, bottom);
}

// A rectangle channels of that size may be made for.
bool IsSafeRect(const IRect& r)
{
    const std::int64_t w = std::int64_t(r.right) - r.left;
    const std::int64_t h = std::int64_t(r.bottom) - r.top;
    return w >= 0 && h >= 0 && w <= kMaxLayerSide && h <= kMaxLayerSide && IsImageSizeAllowed(w, h);
}

void CheckRect(const IRect& r)
{
    if (!IsSafeRect(r))
        ThrowDamaged();
}

bool IsEmptyRect(const IRect& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

// An over-large rectangle collapsed to its top-left corner.
void CollapseRect(IRect& r)
{
    r = IRect(r.left, r.top, r.left, r.top);
}

// Whether the channel block at blockStart carries data for rectangle r of
// samples of es bytes; false for a block with nothing after its compression
// code. A block too short for the rows of its compression
// (PsdLeastChannelBytes) cannot fill the rectangle: "Damaged file!".
bool BlockFillsRect(PsdFileStruct& s, std::int64_t blockStart, std::uint64_t length, const IRect& r, int es)
{
    if (length <= 2)
        return false;
    SeekTo(s, blockStart);
    const std::uint16_t compression = s.ReadWord();
    const std::int64_t w = std::int64_t(r.right) - r.left, h = std::int64_t(r.bottom) - r.top;
    if (PsdLeastChannelBytes(compression, h, w * es, s.IsPsb()) > std::int64_t(length) - 2)
        ThrowDamaged();
    return true;
}

// Each group of four made non-decreasing by lowering the earlier values.
void ClampRange(std::uint8_t* v)
{
    v[2] = std::min(v[2], v[3]);
    v[1] = std::min(v[1], v[2]);
    v[0] = std::min(v[0], v[1]);
}

void ReadRangeBytes(PsdFileStruct& s, std::uint8_t* out)
{
    for (int i = 0; i < 8; ++i)
        out[i] = s.ReadByte();
    ClampRange(out);
    ClampRange(out + 4);
}

bool IsSectionSignature(std::uint32_t signature)
{
    return signature == PsdCode("8BIM") || signature == PsdCode("8B64");
}

QByteArray KeyText(std::uint32_t key)
{
    QByteArray text(4, '\0');
    for (int i = 0; i < 4; ++i)
        text[i] = char((key >> (24 - 8 * i)) & 0xff);
    return text;
}

// Section-level keys whose length is 8 bytes in PSB files.
bool HasLongLength(std::uint32_t key)
{
    const QByteArray text = KeyText(key);
    for (const char* k : {"LMsk", "Lr16", "Lr32", "Layr", "Mt16", "Mt32", "Mtrn", "Alph", "FMsk", "lnk2", "FEid",
                          "FXid", "PxSD"})
        if (text == k)
            return true;
    return false;
}

// The value of the data node under a container item ("Angl" holding "#Ang").
DataNodePtr ItemValue(const ContainerNodePtr& object, const QByteArray& item, const QByteArray& inner)
{
    const ContainerNodePtr c = GetChildContainer(object, item);
    const DataNodePtr d = GetChildData(c, inner);
    return d && !d->values.empty() ? d : DataNodePtr();
}

DataNodePtr Value(const ContainerNodePtr& object, const QByteArray& item)
{
    const DataNodePtr d = GetChildData(object, item);
    return d && !d->values.empty() ? d : DataNodePtr();
}

float Radians(double degrees)
{
    return float(degrees * double(0.017453292f));
}

// A tree cleared of whatever a failed parse left in it.
void Clear(const ContainerNodePtr& tree)
{
    if (!tree)
        return;
    tree->attributes.clear();
    tree->data.clear();
    tree->containers.clear();
}

} // namespace

bool IsPsdRectWithinBudget(const IRect& r, std::uint32_t width, std::uint32_t height)
{
    constexpr std::int64_t kFloor = std::int64_t(1) << 24;
    constexpr std::int64_t kDocumentFactor = 16;
    const std::int64_t area = (std::int64_t(r.right) - r.left) * (std::int64_t(r.bottom) - r.top);
    const std::int64_t document = std::int64_t(width) * std::int64_t(height);
    return area <= std::max(kFloor, kDocumentFactor * document);
}

ChannelId PsdFileStruct::ChannelIdFromPsd(std::int16_t id) const
{
    static constexpr int kTables[4][7] = {
        {16, 14, 13, 1, 0, 0, 0},
        {16, 14, 13, 2, 3, 4, 0},
        {16, 14, 13, 5, 6, 7, 8},
        {16, 14, 13, 9, 10, 11, 0},
    };
    const int index = int(id) + 3;
    if (colorSpace < 1 || colorSpace > 4 || index < 0 || index > 6)
        return ChannelId(0);
    return ChannelId(kTables[colorSpace - 1][index]);
}

void PsdFileStruct::ReadLayerAndMaskInfo(std::uint64_t start)
{
    SeekTo(*this, std::int64_t(std::min<std::uint64_t>(start, std::uint64_t(std::numeric_limits<std::int64_t>::max()))));
    const int field = IsPsb() ? 8 : 4;
    const std::uint64_t length = IsPsb() ? ReadQword() : ReadDword();
    const std::int64_t bodyStart = Pos();
    // The stored end is where the merged image starts, even when the
    // section itself is damaged.
    if (length > std::uint64_t(std::numeric_limits<std::int64_t>::max() - bodyStart))
        ThrowDamaged();
    imageDataStart = start + std::uint64_t(field) + length;
    if (length == 0)
        return;
    const std::int64_t sectionEnd = bodyStart + std::int64_t(length);
    // The reads may pass the stated end by a few bytes: some writers count
    // the layer info's pad byte in its own length but not in the section's.
    // A section ending within the slack of the largest offset ends at the
    // file's end all the same, and the sum stays in range.
    const std::int64_t end =
        Bound(*this, std::min(sectionEnd, std::numeric_limits<std::int64_t>::max() - kSectionSlack) + kSectionSlack);

    // Layer info.
    Need(*this, end, field);
    const std::uint64_t infoLength = IsPsb() ? ReadQword() : ReadDword();
    if (infoLength > std::uint64_t(end - Pos()))
        ThrowDamaged();
    const std::int64_t infoStart = Pos();
    const std::int64_t infoEnd = infoStart + std::int64_t(infoLength);
    if (infoLength != 0) {
        const std::size_t first = layerRecords.size();
        ReadLayerRecords(infoEnd);
        ReadLayerChannels(first, infoEnd);
        SeekTo(*this, infoEnd);
    }

    // Some writers leave the global layer mask info out, length and all,
    // when there is none: the section then ends with the layer info, and
    // neither that info nor tagged blocks follow. (A section that ends one
    // to three bytes short of the length is the pad byte case above.)
    if (Pos() < sectionEnd) {
        // Global layer mask info: skipped.
        Need(*this, end, 4);
        const std::uint32_t globalLength = ReadDword();
        if (std::int64_t(globalLength) > end - Pos())
            ThrowDamaged();
        SeekTo(*this, Pos() + std::int64_t(globalLength));

        // Section-level blocks over what is left of the section.
        const std::int64_t left = sectionEnd - Pos();
        if (left > 0)
            ReadSectionAdditionalInfo(std::uint64_t(left));
    }
    if (Pos() > sectionEnd)
        qCWarning(FileFormatLog()) << "PSD layer section" << Pos() - sectionEnd << "bytes longer than stated";
}

std::uint64_t PsdFileStruct::WalkSectionBlocks(std::uint64_t byteCount,
                                               const std::function<bool(std::uint32_t, std::int64_t)>& visit)
{
    const std::int64_t start = Pos();
    const std::uint64_t room = std::uint64_t(std::numeric_limits<std::int64_t>::max() - start);
    const std::int64_t stop = Bound(*this, start + std::int64_t(std::min(byteCount, room)));
    std::uint64_t accounted = 0;
    while (accounted < byteCount) {
        SeekTo(*this, start + std::int64_t(accounted));
        if (stop - Pos() < 12)
            break;
        const std::uint32_t signature = ReadDword();
        if (!IsSectionSignature(signature))
            return accounted + 4;
        const std::uint32_t key = ReadDword();
        const bool longLength = IsPsb() && HasLongLength(key);
        if (longLength && stop - Pos() < 8)
            break;
        const std::uint64_t length = longLength ? ReadQword() : ReadDword();
        accounted += longLength ? 16 : 12;
        const std::uint64_t padded = (length + 3) & ~std::uint64_t(3);
        if (length > std::uint64_t(stop - Pos()) || padded < length) {
            ReportPartialLoad(Device(), QStringLiteral("PSD section block %1 runs past its section; it and the "
                                                       "blocks after it are left out")
                                            .arg(QString::fromLatin1(KeyText(key))));
            break;
        }
        const std::int64_t blockEnd = Pos() + std::int64_t(length);
        accounted += padded;
        if (!visit(key, blockEnd))
            return accounted;
    }
    SeekTo(*this, std::min<std::int64_t>(stop, start + std::int64_t(std::min(accounted, room))));
    return accounted;
}

std::uint64_t PsdFileStruct::ReadSectionAdditionalInfo(std::uint64_t byteCount)
{
    return WalkSectionBlocks(byteCount, [this](std::uint32_t key, std::int64_t blockEnd) {
        if (key == PsdCode("Lr16") || key == PsdCode("Lr32")) {
            const std::size_t first = layerRecords.size();
            ReadLayerRecords(blockEnd);
            ReadLayerChannels(first, blockEnd);
        }
        return true;
    });
}

bool PsdFileStruct::HasLayerRecords()
{
    if (layerInfoStart == 0)
        return false;
    const std::int64_t back = Pos();
    bool found = false;
    try {
        SeekTo(*this, std::int64_t(std::min<std::uint64_t>(layerInfoStart, std::uint64_t(Size()))));
        const int field = IsPsb() ? 8 : 4;
        const std::uint64_t length = IsPsb() ? ReadQword() : ReadDword();
        const std::int64_t sectionEnd =
            Pos() + std::int64_t(std::min<std::uint64_t>(length, std::uint64_t(std::max<std::int64_t>(Size() - Pos(), 0))));
        auto countAt = [&](std::int64_t blockEnd) {
            return blockEnd - Pos() >= 2 && std::int16_t(ReadWord()) != 0;
        };
        if (sectionEnd - Pos() >= field) {
            const std::uint64_t info = IsPsb() ? ReadQword() : ReadDword();
            const std::int64_t infoStart = Pos();
            if (info >= 2 && countAt(sectionEnd))
                found = true;
            else if (info <= std::uint64_t(sectionEnd - infoStart) && sectionEnd - (infoStart + std::int64_t(info)) >= 4) {
                // 16- and 32-bit layers stand in "Lr16" and "Lr32" blocks
                // after the global mask info.
                SeekTo(*this, infoStart + std::int64_t(info));
                const std::uint32_t global = ReadDword();
                if (std::int64_t(global) <= sectionEnd - Pos()) {
                    SeekTo(*this, Pos() + std::int64_t(global));
                    WalkSectionBlocks(std::uint64_t(sectionEnd - Pos()), [&](std::uint32_t key, std::int64_t blockEnd) {
                        if (key == PsdCode("Lr16") || key == PsdCode("Lr32"))
                            found = countAt(blockEnd);
                        return !found;
                    });
                }
            }
        }
    } catch (const FileFormatError&) {
        found = false;
    }
    Seek(back);
    return found;
}

// After the mask's rectangle, colour and flags: with flag bit 3 the real
// user mask's flags, colour and rectangle (they replace the mask's), with
// bit 4 the mask parameters. Photoshop writes the real mask first and the
// parameters after it; the format's documentation has them the other way
// round, so a real rectangle that no channel could have in Photoshop's
// order is looked for behind the parameters. The densities and feathers go
// to the record; the builder applies them.
void PsdFileStruct::ReadRealMaskAndParameters(PsdLayerRecord& record, std::int64_t maskEnd)
{
    const std::int64_t start = Pos();
    const bool real = (record.maskFlags & 0x8) != 0;
    const bool parameters = (record.maskFlags & 0x10) != 0;
    // The parameter bytes at the position: false when they run past the
    // mask data. A feather that is not a finite positive number of pixels
    // counts as none.
    struct Parameters {
        std::uint8_t userDensity = 255, vectorDensity = 255;
        double userFeather = 0.0, vectorFeather = 0.0;
    };
    Parameters values;
    auto feather = [&] {
        const double v = ReadDouble();
        return std::isfinite(v) && v > 0.0 ? v : 0.0;
    };
    auto readParameters = [&] {
        values = Parameters();
        if (maskEnd - Pos() < 1)
            return false;
        const std::uint8_t present = ReadByte();
        const std::int64_t bytes = ((present & 1) ? 1 : 0) + ((present & 2) ? 8 : 0) + ((present & 4) ? 1 : 0) +
                                   ((present & 8) ? 8 : 0);
        if (bytes > maskEnd - Pos())
            return false;
        // User density and feather, vector density and feather.
        if (present & 1)
            values.userDensity = ReadByte();
        if (present & 2)
            values.userFeather = feather();
        if (present & 4)
            values.vectorDensity = ReadByte();
        if (present & 8)
            values.vectorFeather = feather();
        return true;
    };
    struct Real {
        std::uint8_t flags = 0, color = 0;
        IRect rect;
        bool read = false;
    };
    auto readReal = [&] {
        Real r;
        if (maskEnd - Pos() < 18)
            return r;
        r.flags = std::uint8_t(ReadByte() | 0x8);
        r.color = ReadByte();
        r.rect = ReadRect(*this);
        r.read = true;
        return r;
    };
    Real found;
    if (real)
        found = readReal();
    if (parameters) {
        bool fits = readParameters();
        Parameters kept = values;
        if (real && (!fits || (found.read && !IsSafeRect(found.rect)))) {
            SeekTo(*this, start);
            if (readParameters()) {
                const Real behind = readReal();
                if (behind.read && IsSafeRect(behind.rect)) {
                    found = behind;
                    kept = values;
                    fits = true;
                }
            }
        }
        if (fits) {
            record.userMaskDensity = kept.userDensity;
            record.userMaskFeather = kept.userFeather;
            record.vectorMaskDensity = kept.vectorDensity;
            record.vectorMaskFeather = kept.vectorFeather;
        }
    }
    if (found.read) {
        record.maskFlags = found.flags;
        record.maskDefaultColor = found.color;
        record.maskRect = found.rect;
    }
}

std::uint64_t PsdFileStruct::ReadLayerRecords(std::int64_t endHint)
{
    const std::int64_t end = Bound(*this, endHint);
    const int lengthWidth = IsPsb() ? 8 : 4;
    Need(*this, end, 2);
    const std::int16_t count = std::int16_t(ReadWord());
    const int records = count == std::numeric_limits<std::int16_t>::min() ? 0 : std::abs(int(count));
    std::uint64_t consumed = 2;
    for (int index = 0; index < records; ++index) {
        PsdLayerRecord record;
        record.id = index;
        Need(*this, end, 18);
        record.rect = ReadRect(*this);

        const std::uint16_t channelCount = ReadWord();
        if (channelCount > kMaxRecordChannels)
            ThrowDamaged();
        Need(*this, end, std::int64_t(channelCount) * (2 + lengthWidth) + 16);
        bool hasAlpha = false;
        bool hasPixels = false;
        record.channels.reserve(channelCount);
        for (std::uint16_t c = 0; c < channelCount; ++c) {
            PsdChannelEntry entry;
            entry.psdId = std::int16_t(ReadWord());
            entry.channelId = ChannelIdFromPsd(entry.psdId);
            entry.length = IsPsb() ? ReadQword() : ReadDword();
            hasAlpha = hasAlpha || entry.channelId == ChannelId_Alpha;
            // Past the compression code a block holds pixels.
            const bool mask = entry.channelId == ChannelId_Mask || entry.channelId == ChannelId_Extra;
            hasPixels = hasPixels || (!mask && entry.length > 2);
            record.channels.push_back(entry);
        }
        // An inverted rectangle without pixels is an empty layer at its
        // corner: Photoshop stores an empty fill layer with bottom -1. One
        // with pixels, or one too large, is damaged.
        if (!hasPixels && (record.rect.right < record.rect.left || record.rect.bottom < record.rect.top))
            CollapseRect(record.rect);
        CheckRect(record.rect);
        record.position = IPoint(record.rect.left, record.rect.top);
        record.positionF = DPoint(record.rect.left, record.rect.top);
        if (!hasAlpha)
            record.locks = 5;

        if (ReadDword() != PsdCode("8BIM"))
            break;
        record.blendMode = PsdLayerBlendToMode(ReadDword());
        record.opacity = float(ReadByte()) / 255.0f;
        record.clipping = ReadByte();
        record.psdFlags = ReadByte();
        record.nameSource = (record.psdFlags & 0x18) == 0x18 ? 0 : PsdCode("layr");
        if (record.psdFlags & 0x1)
            record.locks |= 4;
        if (!(record.psdFlags & 0x2))
            record.layerFlags |= 1;
        ReadByte();
        const std::uint32_t extraLength = ReadDword();
        if (std::int64_t(extraLength) > end - Pos())
            ThrowDamaged();
        const std::int64_t extraEnd = Pos() + std::int64_t(extraLength);

        // Layer mask data.
        Need(*this, extraEnd, 4);
        const std::uint32_t maskLength = ReadDword();
        Need(*this, extraEnd, std::int64_t(maskLength));
        const std::int64_t maskEnd = Pos() + std::int64_t(maskLength);
        // Mask data too short for its rectangle and flags are skipped.
        if (maskLength >= 18) {
            record.maskRect = ReadRect(*this);
            record.maskDefaultColor = ReadByte();
            record.maskFlags = ReadByte();
            ReadRealMaskAndParameters(record, maskEnd);
            SeekTo(*this, maskEnd);
            if (!(record.maskFlags & 0x1))
                record.layerFlags |= 2;
        }

        // Blending ranges.
        Need(*this, extraEnd, 4);
        const std::uint32_t rangeLength = ReadDword();
        Need(*this, extraEnd, std::int64_t(rangeLength));
        const std::int64_t rangeEnd = Pos() + std::int64_t(rangeLength);
        if (rangeLength >= 8) {
            std::uint8_t gray[8];
            ReadRangeBytes(*this, gray);
            std::copy(gray, gray + 4, record.sourceRange.begin());
            std::copy(gray + 4, gray + 8, record.destRange.begin());
            if (rangeLength % 8 == 0) {
                const std::size_t n = rangeLength / 8 - 1;
                if (n >= 5)
                    record.channelRanges.resize(n, PsdChannelRange{0, 0, 255, 255, 0, 0, 255, 255});
                for (std::size_t i = 0; i < n; ++i)
                    ReadRangeBytes(*this, record.channelRanges[i].data());
            }
        }
        SeekTo(*this, rangeEnd);

        // Name: a length byte and the bytes, padded to a multiple of 4.
        Need(*this, extraEnd, 1);
        const std::uint8_t nameLength = ReadByte();
        const std::int64_t nameBytes = std::int64_t(((nameLength + 4) & ~3) - 1);
        Need(*this, extraEnd, nameBytes);
        const QByteArray rawName = ReadByteArray(nameBytes);
        if (rawName.size() != nameBytes)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
        // A divider by its name; an "lsct" block below decides over it.
        if (PsdNameMarksDivider(rawName))
            record.sectionType = 3;

        record.shapeData = ShapesLayer::DataPtr(new ShapesLayer::sDataHolder);
        const QByteArray treeName = QByteArray::number(index);
        for (const ContainerNodePtr& tree : {record.typeTree, record.solidFillTree, record.gradientFillTree,
                                             record.strokeTree, record.oldEffectsTree, record.effectsTree,
                                             record.multiEffectsTree, record.lfxsTree})
            tree->name = treeName;

        // Tagged blocks, each handled within its own bounds.
        QString unicodeName;
        while (extraEnd - Pos() >= 12) {
            const std::uint32_t signature = ReadDword();
            if (!IsSectionSignature(signature))
                break;
            const std::uint32_t key = ReadDword();
            const std::uint32_t length = ReadDword();
            if (std::int64_t(length) > extraEnd - Pos()) {
                ReportPartialLoad(Device(), QStringLiteral("PSD layer block %1 runs past its record; it and the "
                                                           "blocks after it are left out")
                                                .arg(QString::fromLatin1(KeyText(key))));
                break;
            }
            const std::int64_t blockEnd = Pos() + std::int64_t(length);
            ReadLayerBlock(record, key, length, unicodeName);
            SeekTo(*this, blockEnd);
        }
        SeekTo(*this, extraEnd);

        // Name.
        if (!unicodeName.isEmpty())
            record.name = unicodeName;
        else if (nameLength > 0)
            record.name = QString::fromLocal8Bit(rawName.left(nameLength));
        else if (record.sectionType == 0 && !hasAlpha)
            record.name = QCoreApplication::translate("Document", "Background");

        // Fills and strokes of shape records.
        ShapesLayer::sDataHolder& shape = *record.shapeData;
        ReadPsdSolidColor(shape, record.solidFillTree);
        const ContainerNodePtr gradient = GetChildContainer(record.gradientFillTree, "null");
        if (IsPsdNodePresent(gradient))
            ApplyPsdGradientFill(shape, gradient);
        ReadPsdStrokeStyle(shape, record);
        if (record.nameSource == PsdCode("shap") || record.nameSource == PsdCode("cont") || record.fillKey != 0) {
            if (!record.fillEnabled)
                shape.fill.Mode = 0;
            if (record.strokeEnabled && shape.stroke.Mode == 0)
                shape.stroke.Mode = 1;
        }

        layerRecords.push_back(record);
        consumed += 18 + std::uint64_t(channelCount) * std::uint64_t(2 + lengthWidth) + 16 + extraLength;
    }
    return consumed;
}

void PsdFileStruct::ReadLayerBlock(PsdLayerRecord& record, std::uint32_t key, std::uint32_t length,
                                   QString& unicodeName)
{
    // Descriptor blocks: a failure drops the block, the layer stays.
    auto parsed = [&](const char* what, const ContainerNodePtr& tree, auto read) {
        try {
            read();
        } catch (const FileFormatError& e) {
            ReportPartialLoad(Device(), QStringLiteral("PSD layer block %1 dropped: %2")
                                            .arg(QString::fromLatin1(what), e.Message()));
            Clear(tree);
        }
    };
    switch (key) {
    case PsdCode("luni"): {
        if (length < 4)
            break;
        const std::uint32_t count = std::min<std::uint32_t>(ReadDword(), (length - 4) / 2);
        QString text;
        text.reserve(int(count));
        for (std::uint32_t i = 0; i < count; ++i)
            text.append(QChar(ReadWord()));
        // A terminating zero unit is not part of the name.
        while (!text.isEmpty() && text.back() == QChar(0))
            text.chop(1);
        unicodeName = text;
        break;
    }
    case PsdCode("lnsr"):
        if (length >= 4)
            record.nameSource = ReadDword();
        break;
    case PsdCode("lyid"):
        if (length >= 4) {
            const std::int32_t id = ReadInt(*this);
            if (!selectedLayerIds.empty())
                record.id = id;
        }
        break;
    case PsdCode("clbl"):
        if (length >= 1)
            record.blendClipped = ReadByte();
        break;
    case PsdCode("iOpa"):
        if (length >= 1)
            record.fillOpacity = float(ReadByte()) / 255.0f;
        break;
    case PsdCode("lsct"):
        if (length >= 4) {
            record.sectionType = ReadInt(*this);
            if (length >= 12 && ReadDword() == PsdCode("8BIM"))
                record.blendMode = PsdLayerBlendToMode(ReadDword());
        }
        break;
    case PsdCode("lspf"):
        if (length >= 4) {
            const std::uint32_t v = ReadDword();
            record.locks = 0;
            if (v & 0x80000000u)
                record.locks = 16;
            else
                record.locks = ((v & 1) ? 4 : 0) | ((v & 2) ? 2 : 0) | ((v & 4) ? 1 : 0);
        }
        break;
    case PsdCode("brst"):
        for (std::uint32_t i = 0; i < length / 4; ++i)
            record.blendRestrictions.insert(ReadInt(*this));
        break;
    case PsdCode("lrFX"):
        parsed("lrFX", record.oldEffectsTree, [&] { PsdReadLegacyEffectsBlock(*this, record.oldEffectsTree, length); });
        break;
    case PsdCode("lfx2"):
        parsed("lfx2", record.effectsTree, [&] { ReadEffectsDescriptor(record.effectsTree, length); });
        break;
    case PsdCode("lmfx"):
        parsed("lmfx", record.multiEffectsTree, [&] { ReadEffectsDescriptor(record.multiEffectsTree, length); });
        break;
    case PsdCode("lfxs"):
        parsed("lfxs", record.lfxsTree, [&] { ReadEffectsDescriptor(record.lfxsTree, length); });
        break;
    case PsdCode("TySh"):
        parsed("TySh", record.typeTree, [&] { ReadTypeToolObject(record, length); });
        break;
    case PsdCode("SoCo"):
        parsed("SoCo", record.solidFillTree, [&] {
            ReadSolidColorFill(record, length);
            record.fillKey = key;
        });
        break;
    case PsdCode("GdFl"):
        parsed("GdFl", record.gradientFillTree, [&] {
            ReadGradientFill(record, length);
            record.fillKey = key;
        });
        break;
    case PsdCode("PtFl"):
        // A pattern fill: the pattern itself is not read.
        record.fillKey = key;
        break;
    case PsdCode("vscg"):
        try {
            ReadVectorStrokeContent(record, length);
        } catch (const FileFormatError& e) {
            ReportPartialLoad(Device(), QStringLiteral("PSD layer block vscg dropped: %1").arg(e.Message()));
            Clear(record.solidFillTree);
            Clear(record.gradientFillTree);
        }
        break;
    case PsdCode("vstk"):
        parsed("vstk", record.strokeTree, [&] { ReadVectorStroke(record, length); });
        break;
    case PsdCode("vmsk"):
    case PsdCode("vsms"):
        try {
            ReadVectorMask(record, length);
        } catch (const FileFormatError& e) {
            ReportPartialLoad(Device(), QStringLiteral("PSD vector mask dropped: %1").arg(e.Message()));
            record.vectorMask = DocPath::ptr_t();
        }
        break;
    case PsdCode("nvrt"):
        record.adjustment = Adjustment::ptr_t(new Adjustment_Invert);
        break;
    case PsdCode("hue2"):
        if (Adjustment::ptr_t hue = ReadPsdHueSaturation(*this, length))
            record.adjustment = hue;
        else
            record.unreadAdjustment = key;
        break;
    default:
        // The other adjustments' settings are not read; the record still
        // is an adjustment layer, never a pixel or shape layer.
        if (PsdAdjustmentName(key))
            record.unreadAdjustment = key;
        break;
    }
}

void PsdFileStruct::ReadEffectsDescriptor(const ContainerNodePtr& tree, std::uint32_t length)
{
    const std::int64_t start = Pos();
    const std::int64_t end = start + std::int64_t(length);
    Need(*this, end, 8);
    ReadDword();
    ReadDword();
    ParseDescriptor(tree, end);
    if (Pos() > end)
        ThrowDamaged();
}

void PsdFileStruct::ReadTypeToolObject(PsdLayerRecord& record, std::uint32_t length)
{
    const std::int64_t start = Pos();
    const std::int64_t end = start + std::int64_t(length);
    Need(*this, end, 2 + 48 + 6);
    ReadWord();
    const DataNodePtr transform = MakeDataNode("Transform", ReadDouble());
    for (int i = 0; i < 5; ++i)
        AddDataNodeValue(transform, ReadDouble());
    PutChildData(record.typeTree, transform);
    ReadWord();
    ReadDword();
    ParseDescriptor(record.typeTree, end);
    Need(*this, end, 6);
    ReadWord();
    ReadDword();
    ParseDescriptor(record.typeTree, end);
    Need(*this, end, 16);
    const DataNodePtr rect = MakeDataNode("Rectangle", double(ReadFloat()));
    for (int i = 0; i < 3; ++i)
        AddDataNodeValue(rect, double(ReadFloat()));
    PutChildData(record.typeTree, rect);
    if (Pos() > end)
        ThrowDamaged();
}

void PsdFileStruct::ReadSolidColorFill(PsdLayerRecord& record, std::uint32_t length)
{
    const std::int64_t end = Pos() + std::int64_t(length);
    Need(*this, end, 4);
    ReadDword();
    ParseDescriptor(record.solidFillTree, end);
}

void PsdFileStruct::ReadGradientFill(PsdLayerRecord& record, std::uint32_t length)
{
    const std::int64_t end = Pos() + std::int64_t(length);
    Need(*this, end, 4);
    ReadDword();
    ParseDescriptor(record.gradientFillTree, end);
}

void PsdFileStruct::ReadVectorStroke(PsdLayerRecord& record, std::uint32_t length)
{
    const std::int64_t end = Pos() + std::int64_t(length);
    Need(*this, end, 4);
    ReadDword();
    ParseDescriptor(record.strokeTree, end);
}

void PsdFileStruct::ReadVectorStrokeContent(PsdLayerRecord& record, std::uint32_t length)
{
    const std::int64_t end = Pos() + std::int64_t(length);
    Need(*this, end, 8);
    const std::uint32_t key = ReadDword();
    ReadDword();
    if (key == PsdCode("GdFl"))
        ParseDescriptor(record.gradientFillTree, end);
    else if (key == PsdCode("SoCo"))
        ParseDescriptor(record.solidFillTree, end);
    if (key == PsdCode("GdFl") || key == PsdCode("SoCo") || key == PsdCode("PtFl"))
        record.fillKey = key;
}

void PsdFileStruct::ReadVectorMask(PsdLayerRecord& record, std::uint32_t length)
{
    record.vectorMask = DocPath::ptr_t();
    if (length < 8)
        return;
    DocPath::ptr_t path(new DocPath);
    ReadDword();
    record.vectorMaskFlags = ReadDword();
    DocPath::DataPtr& data = path->GetDataForWrite();
    DocPath::DetachData(data);
    DataStorage::VPaths::shared_ptr_t paths(new DataStorage::VPaths(QStringLiteral("Path")));
    // The corner is lowered to the paths' top-left, as for saved paths.
    DPoint corner{double(width), double(height)};
    const std::uint16_t initialFill = ReadPsdPathRecords(*this, paths, corner, std::uint64_t(length) - 8);
    data->paths = paths;
    if (!paths || paths->isEmpty()) {
        // No subpath: the initial fill rule says all (1) or nothing.
        data->position = DPoint{0, 0};
        path->SetFillWithoutPaths(initialFill == 1);
        record.vectorMask = path;
        return;
    }
    data->position = corner;
    DataStorage::tBufferMgr<DataStorage::PixelPlane> context;
    IRect extent;
    // A placement far beyond any canvas keeps its geometry unpainted.
    if (data->MaskExtent(context, extent) &&
        std::int64_t(extent.right) * std::int64_t(extent.bottom) <= kMaxImageSamples)
        data->Rasterize(context, nullptr);
    record.vectorMask = path;
}

Adjustment::ptr_t ReadPsdHueSaturation(PsdFileStruct& stream, std::uint32_t length)
{
    if (length < 10)
        return Adjustment::ptr_t();
    auto* hue = new Adjustment_HueSaturation;
    Adjustment::ptr_t result(hue);
    HueSaturationParams& p = hue->params();
    stream.ReadWord();
    const std::uint8_t colorize = stream.ReadByte();
    stream.ReadByte();
    auto value = [&] { return double(std::int16_t(stream.ReadWord())); };
    const double h = value(), s = value(), l = value();
    HueSaturationRange& master = p.Ranges[HueSaturationModel_Master];
    if (colorize) {
        master.Hue = Radians(h);
        master.Saturation = float((s - 50.0) / 50.0);
        master.Lightness = float(l / 100.0);
        return result;
    }
    if (length < 100)
        return result;
    const double mh = value(), ms = value(), ml = value();
    master.Hue = Radians(mh);
    master.Saturation = float(ms / 100.0);
    master.Lightness = float(ml / 100.0);
    for (int r = 0; r < 6; ++r) {
        double v[7];
        for (double& x : v)
            x = value();
        HueSaturationRange& range = p.Ranges[HueSaturationModel_Reds + r];
        range.Hue = Radians(v[4]);
        range.Saturation = float(v[5] / 100.0);
        range.Lightness = float(v[6] / 100.0);
        range.pH0 = Radians(v[0] - 180.0);
        range.pH1 = Radians(v[1] - 180.0);
        range.pH2 = Radians(v[2] - 180.0);
        range.pH3 = Radians(v[3] - 180.0);
    }
    return result;
}

void ApplyPsdGradientFill(ShapesLayer::sDataHolder& holder, const ContainerNodePtr& object)
{
    FillData& fill = holder.fill;
    GradientFillParams& g = fill.Params;
    fill.Mode = 2;
    fill.AlignWithLayer = true;
    g.Angle = 0.0;
    g.Scale = 1.0;
    g.Reverse = false;
    g.Dither = false;
    g.Type = 0;
    g.OffsetX = 0.0;
    g.OffsetY = 0.0;
    if (const DataNodePtr v = Value(object, "Algn"))
        fill.AlignWithLayer = v->values[0].toInt() != 0;
    if (const DataNodePtr v = Value(object, "Dthr"))
        g.Dither = v->values[0].toBool();
    if (const DataNodePtr v = Value(object, "Rvrs"))
        g.Reverse = v->values[0].toBool();
    if (const DataNodePtr v = ItemValue(object, "Angl", "#Ang"))
        g.Angle = v->values[0].toDouble();
    if (const DataNodePtr v = ItemValue(object, "Type", "GrdT")) {
        const QByteArray t = v->values[0].toByteArray();
        const char* const kinds[] = {"Lnr ", "Rdl ", "Angl", "Rflc", "Dmnd"};
        for (int i = 0; i < 5; ++i)
            if (t == kinds[i])
                g.Type = i;
    }
    if (const DataNodePtr v = ItemValue(object, "Scl ", "#Prc"))
        g.Scale = v->values[0].toDouble() / 100.0;
    const ContainerNodePtr offset = GetContainerByPath(object, "Ofst/Pnt ");
    if (const DataNodePtr v = ItemValue(offset, "Hrzn", "#Prc"))
        g.OffsetX = v->values[0].toDouble() / 100.0;
    if (const DataNodePtr v = ItemValue(offset, "Vrtc", "#Prc"))
        g.OffsetY = v->values[0].toDouble() / 100.0;
    PsdReadGradientStops(fill.Gradient, object);
}

std::uint64_t PsdFileStruct::ReadLayerChannels(std::size_t firstRecord, std::int64_t endHint)
{
    const std::int64_t end = Bound(*this, endHint);
    const std::int64_t start = Pos();
    // Every declared length is checked before any channel is made.
    std::int64_t total = 0;
    for (std::size_t r = firstRecord; r < layerRecords.size(); ++r)
        for (const PsdChannelEntry& entry : layerRecords[r].channels) {
            if (entry.length > std::uint64_t(end - start - total))
                ThrowDamaged();
            total += std::int64_t(entry.length);
        }

    const auto type = DataStorage::ChannelType(channelType);
    auto makeChannel = [&](const IRect& rect) {
        return DataStorage::DataChannel::shared_ptr_t(
            new DataStorage::DataChannel(ISize(rect.right - rect.left, rect.bottom - rect.top), type));
    };
    const int es = DataStorage::elementSizeOf(type);
    std::int64_t offset = 0;
    for (std::size_t r = firstRecord; r < layerRecords.size(); ++r) {
        PsdLayerRecord& record = layerRecords[r];
        // A rectangle beyond the budget is read when its blocks can fill
        // it; one whose blocks hold no data has no pixels.
        auto overBudget = [&](const IRect& rect, bool mask) {
            if (IsPsdRectWithinBudget(rect, width, height))
                return false;
            bool data = false;
            std::int64_t at = start + offset;
            for (const PsdChannelEntry& entry : record.channels) {
                const bool isMask = entry.channelId == ChannelId_Mask || entry.channelId == ChannelId_Extra;
                if (isMask == mask && BlockFillsRect(*this, at, entry.length, rect, es))
                    data = true;
                at += std::int64_t(entry.length);
            }
            return !data;
        };
        if (overBudget(record.rect, false)) {
            qCWarning(FileFormatLog()) << "PSD layer" << record.id << "far larger than the document, without data";
            CollapseRect(record.rect);
            record.position = IPoint(record.rect.left, record.rect.top);
        }
        const bool maskTooLarge = overBudget(record.maskRect, true);
        if (maskTooLarge) {
            qCWarning(FileFormatLog()) << "PSD layer mask" << record.id << "far larger than the document, without data";
            CollapseRect(record.maskRect);
        }
        const bool realMaskFlag = (record.maskFlags & 0x8) != 0;
        auto findEntry = [&](ChannelId id) {
            return std::find_if(record.channels.begin(), record.channels.end(),
                                [id](const PsdChannelEntry& e) { return e.channelId == id; });
        };
        const bool hasExtra = findEntry(ChannelId_Extra) != record.channels.end();
        const bool useReal = realMaskFlag && hasExtra;
        // A mask rectangle without area takes the layer's when data follow.
        auto maskRectFor = [&](const PsdChannelEntry& entry) {
            if (IsEmptyRect(record.maskRect) && entry.length >= 3 && !maskTooLarge)
                record.maskRect = record.rect;
            if (IsEmptyRect(record.maskRect))
                record.maskRect = IRect(record.maskRect.left, record.maskRect.top, record.maskRect.left,
                                        record.maskRect.top);
            CheckRect(record.maskRect);
            return record.maskRect;
        };
        // Damaged channel data fail the section: a peer would show other
        // pixels than the ones we could read.
        for (PsdChannelEntry& entry : record.channels) {
            const std::int64_t blockStart = start + offset;
            offset += std::int64_t(entry.length);
            const std::int64_t blockEnd = start + offset;
            // A block too short for its rectangle under any compression
            // fails before the channel is made (ReadChannel checks it
            // against its own code).
            auto read = [&](DataStorage::DataChannel::shared_ptr_t& data, const IRect& rect, int id) {
                const std::int64_t w = std::int64_t(rect.right) - rect.left, h = std::int64_t(rect.bottom) - rect.top;
                if (entry.length > 2 &&
                    PsdLeastChannelBytes(-1, h, w * es, IsPsb()) > std::int64_t(entry.length) - 2)
                    ThrowDamaged();
                SeekTo(*this, blockStart);
                data = makeChannel(rect);
                if (!ReadChannel(*data, id, blockEnd))
                    ThrowDamaged();
            };
            if (entry.channelId == ChannelId_Extra) {
                const auto mask = findEntry(ChannelId_Mask);
                if (!useReal || mask == record.channels.end())
                    continue;
                read(mask->data, maskRectFor(entry), ChannelId_Mask);
            } else if (entry.channelId == ChannelId_Mask) {
                if (realMaskFlag)
                    continue;
                read(entry.data, maskRectFor(entry), ChannelId_Mask);
            } else {
                read(entry.data, record.rect, entry.channelId);
            }
        }
        const auto extra = findEntry(ChannelId_Extra);
        if (extra != record.channels.end())
            record.channels.erase(extra);
        else if (realMaskFlag) {
            const auto mask = findEntry(ChannelId_Mask);
            if (mask != record.channels.end())
                record.channels.erase(mask);
        }
    }
    SeekTo(*this, start + total);
    return std::uint64_t(total);
}

} // namespace Ilvex::Document::FileFormat
