// Writing the layer and mask information section: the layer records with
// their masks, blending ranges, names and additional-information blocks,
// and the channel data behind them. Every length known only afterwards is
// written as 0 and patched by seeking back. The records are written twice,
// before and after the channel data, the second time with the channel
// lengths that the data pass stored; both passes write the same number of
// bytes, so only those fixed-size fields change.

#include "document/fileformat/psd/PsdFileStruct.h"

#include "datastorage/base/channel/ChannelTypes.h"
#include "document/adjust/kinds/HueSaturation.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/FileFormatLog.h"
#include "document/fileformat/psd/PsdDescriptor.h"
#include "document/fileformat/psd/PsdKeys.h"

#include <QColor>
#include <QTextCodec>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Ilvex::Document::FileFormat {

namespace {

[[noreturn]] void ThrowWriteError()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
}

void SeekOrThrow(PsdFileStruct& s, std::int64_t position)
{
    if (!s.Seek(position))
        ThrowWriteError();
}

// Half-away rounding of a finite value already within the target range.
std::int32_t RoundHalfAway(double v)
{
    return std::int32_t(v < 0.0 ? std::trunc(v - 0.5) : std::trunc(v + 0.5));
}

// A double as a 16-bit word: clamped to the signed 16-bit range, NaN 0.
std::uint16_t Word(double v)
{
    if (!(v == v))
        v = 0.0;
    v = std::clamp(v, -32768.0, 32767.0);
    return std::uint16_t(std::int16_t(RoundHalfAway(v)));
}

std::uint8_t OpacityByte(float opacity)
{
    double v = double(opacity);
    if (!(v == v))
        v = 1.0;
    v = std::clamp(v, 0.0, 1.0);
    return std::uint8_t(RoundHalfAway(v * 255.0) & 0xff);
}

// "8BIM", key and a fixed length; 12 bytes.
std::int64_t BlockHead(PsdFileStruct& s, std::uint32_t key, std::uint32_t length)
{
    s.WriteDword(PsdCode("8BIM"));
    s.WriteDword(key);
    s.WriteDword(length);
    return 12;
}

// "8BIM", key, a length patched once body has written the data.
template <class Body>
std::int64_t PatchedBlock(PsdFileStruct& s, std::uint32_t key, Body&& body)
{
    s.WriteDword(PsdCode("8BIM"));
    s.WriteDword(key);
    const std::int64_t at = s.Pos();
    s.WriteDword(0);
    const std::int64_t data = body();
    const std::int64_t end = s.Pos();
    SeekOrThrow(s, at);
    s.WriteDword(std::uint32_t(data));
    SeekOrThrow(s, end);
    return 12 + data;
}

// The protection word of "lspf" from the lock bits.
std::uint32_t ProtectionFlags(std::uint32_t locks)
{
    if (locks & 0x10)
        return 0x80000000u;
    return ((locks & 0x1) ? 4u : 0u) | ((locks & 0x2) ? 2u : 0u) | ((locks & 0x4) ? 1u : 0u);
}

// The stroke a reader assumes when "vstk" is absent.
bool IsPlainStroke(const ShapesLayer::sDataHolder& shape, bool strokeEnabled)
{
    const StrokeData& s = shape.stroke;
    return s.Width == 1 && s.Opacity == 100 && s.Color.IsEqual(DataStorage::ColorExchange(QColor(Qt::black)), true) &&
           s.Style == 1 && s.CapStyle == 0 && s.JoinStyle == 0 && !strokeEnabled && shape.fill.Mode != 0;
}

// The descriptor node of a tree: the tree itself when it is a class node,
// else its one class child (as the parser leaves it).
ContainerNodePtr DescriptorNode(const ContainerNodePtr& tree)
{
    if (tree && tree->name.isEmpty() && tree->data.empty() && tree->containers.size() == 1)
        return tree->containers.front();
    return tree;
}

// The name in the local 8-bit encoding, at most 255 bytes, ending on a
// whole character.
QByteArray ShortLocalName(const QString& name)
{
    QByteArray whole = name.toLocal8Bit();
    if (whole.size() <= 255)
        return whole;
    QTextCodec* codec = QTextCodec::codecForLocale();
    QByteArray out;
    for (int i = 0; i < name.size();) {
        const int units = name.at(i).isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QByteArray chunk = codec ? codec->fromUnicode(name.constData() + i, units)
                                       : name.mid(i, units).toLocal8Bit();
        if (out.size() + chunk.size() > 255)
            break;
        out += chunk;
        i += units;
    }
    return out;
}

} // namespace

std::int64_t PsdFileStruct::WriteLayerSection()
{
    const std::int64_t start = Pos();
    IsPsb() ? WriteQword(0) : WriteDword(0);
    std::int64_t written = WriteLayerInfo();
    written += WriteDword(0);
    written += WriteDeepLayerInfo();
    const std::int64_t end = Pos();
    SeekOrThrow(*this, start);
    IsPsb() ? WriteQword(std::uint64_t(written)) : WriteDword(std::uint32_t(written));
    SeekOrThrow(*this, end);
    return written + (IsPsb() ? 8 : 4);
}

namespace {

// Records, channel data with compression, zero bytes to a multiple of 4,
// then the records again over the first copy; the stream ends behind the
// padding. The byte count of all three.
std::int64_t WriteRecordsAndChannels(PsdFileStruct& s, int compression)
{
    const std::int64_t first = s.Pos();
    const std::int64_t records = s.WriteLayerRecords();
    const std::uint64_t channels = s.WriteLayerChannels(compression);
    std::int64_t total = records + std::int64_t(channels);
    while (total % 4) {
        s.WriteByte(0);
        ++total;
    }
    const std::int64_t end = s.Pos();
    SeekOrThrow(s, first);
    if (s.WriteLayerRecords() != records)
        ThrowWriteError();
    SeekOrThrow(s, end);
    return total;
}

} // namespace

std::int64_t PsdFileStruct::WriteLayerInfo()
{
    const std::int64_t start = Pos();
    const int field = IsPsb() ? 8 : 4;
    IsPsb() ? WriteQword(0) : WriteDword(0);
    if (depth != 8 || layerRecords.empty())
        return field;
    const std::int64_t length = WriteRecordsAndChannels(*this, 1);
    const std::int64_t end = Pos();
    SeekOrThrow(*this, start);
    IsPsb() ? WriteQword(std::uint64_t(length)) : WriteDword(std::uint32_t(length));
    SeekOrThrow(*this, end);
    return field + length;
}

std::int64_t PsdFileStruct::WriteDeepLayerInfo()
{
    if (depth < 9 || layerRecords.empty())
        return 0;
    WriteDword(PsdCode("8BIM"));
    WriteDword(depth == 32 ? PsdCode("Lr32") : PsdCode("Lr16"));
    const std::int64_t start = Pos();
    const int field = IsPsb() ? 8 : 4;
    IsPsb() ? WriteQword(0) : WriteDword(0);
    const std::int64_t length = WriteRecordsAndChannels(*this, 3);
    const std::int64_t end = Pos();
    SeekOrThrow(*this, start);
    IsPsb() ? WriteQword(std::uint64_t(length)) : WriteDword(std::uint32_t(length));
    SeekOrThrow(*this, end);
    return 8 + field + length;
}

std::int64_t PsdFileStruct::WriteLayerRecords()
{
    // The count is a signed 16-bit field.
    if (layerRecords.size() > 32767)
        ThrowWriteError();
    const int count = int(layerRecords.size());
    std::int64_t n = WriteWord(std::uint16_t(std::int16_t(mergedTransparency ? -count : count)));
    for (const PsdLayerRecord& record : layerRecords) {
        for (const std::int32_t side : {record.rect.top, record.rect.left, record.rect.bottom, record.rect.right})
            n += WriteDword(std::uint32_t(side));
        n += WriteWord(std::uint16_t(record.channels.size()));
        for (const PsdChannelEntry& entry : record.channels) {
            n += WriteWord(std::uint16_t(entry.psdId));
            n += IsPsb() ? WriteQword(entry.length) : WriteDword(std::uint32_t(entry.length));
        }
        n += WriteDword(PsdCode("8BIM"));
        const std::uint32_t key = PsdModeToLayerBlendKey(record.blendMode);
        n += WriteDword(key == PsdCode("pass") ? PsdCode("norm") : key);
        n += WriteByte(OpacityByte(record.opacity));
        n += WriteByte(record.clipping);
        n += WriteByte(record.psdFlags);
        n += WriteByte(0);
        const std::int64_t at = Pos();
        n += WriteDword(0);
        std::int64_t extra = WriteLayerMaskData(record);
        extra += WriteBlendingRanges(record);
        extra += WritePascalName(record.name);
        extra += WriteAdditionalLayerInfo(record);
        const std::int64_t end = Pos();
        SeekOrThrow(*this, at);
        WriteDword(std::uint32_t(extra));
        SeekOrThrow(*this, end);
        n += extra;
    }
    return n;
}

std::int64_t PsdFileStruct::WriteLayerMaskData(const PsdLayerRecord& record)
{
    const IRect& r = record.maskRect;
    // A user mask channel always has its record: with an empty rectangle
    // the default colour and the flags are all the mask is.
    const bool hasChannel = std::any_of(record.channels.begin(), record.channels.end(),
                                        [](const PsdChannelEntry& e) { return e.psdId == -2; });
    if (!hasChannel && !(r.right > r.left && r.bottom > r.top))
        return WriteDword(0);
    std::int64_t n = WriteDword(20);
    for (const std::int32_t side : {r.top, r.left, r.bottom, r.right})
        n += WriteDword(std::uint32_t(side));
    n += WriteByte(record.maskDefaultColor);
    n += WriteByte(record.maskFlags);
    n += WriteByte(0);
    n += WriteByte(0);
    return n;
}

std::int64_t PsdFileStruct::WriteBlendingRanges(const PsdLayerRecord& record)
{
    std::int64_t n = WriteDword(40);
    for (const std::uint8_t v : record.sourceRange)
        n += WriteByte(v);
    for (const std::uint8_t v : record.destRange)
        n += WriteByte(v);
    static const PsdChannelRange identity{0, 0, 255, 255, 0, 0, 255, 255};
    for (std::size_t i = 0; i < 4; ++i) {
        const PsdChannelRange& range = i < record.channelRanges.size() ? record.channelRanges[i] : identity;
        for (const std::uint8_t v : range)
            n += WriteByte(v);
    }
    return n;
}

std::int64_t PsdFileStruct::WritePascalName(const QString& name)
{
    const QByteArray bytes = ShortLocalName(name);
    std::int64_t n = WriteByte(std::uint8_t(bytes.size()));
    n += WriteBytes(bytes.constData(), bytes.size());
    while (n % 4)
        n += WriteByte(0);
    return n;
}

std::int64_t PsdFileStruct::WriteHueSaturation(const Adjustment& adjustment)
{
    const auto& hue = static_cast<const Adjustment_HueSaturation&>(adjustment);
    const HueSaturationParams& p = hue.params();
    constexpr float kDegrees = 57.29578f;
    std::int64_t n = WriteWord(2);
    n += WriteByte(0);
    n += WriteByte(0);
    for (int i = 0; i < 3; ++i)
        n += WriteWord(0);
    const HueSaturationRange& master = p.Ranges[HueSaturationModel_Master];
    n += WriteWord(Word(double(master.Hue * kDegrees)));
    n += WriteWord(Word(double(master.Saturation) * 100.0));
    n += WriteWord(Word(double(master.Lightness) * 100.0));
    for (int r = 0; r < 6; ++r) {
        const HueSaturationRange& range = p.Ranges[HueSaturationModel_Reds + r];
        for (const float bound : {range.pH0, range.pH1, range.pH2, range.pH3})
            n += WriteWord(Word(double(bound * kDegrees) + 180.0));
        n += WriteWord(Word(double(range.Hue * kDegrees)));
        n += WriteWord(Word(double(range.Saturation) * 100.0));
        n += WriteWord(Word(double(range.Lightness) * 100.0));
    }
    return n;
}

std::int64_t PsdFileStruct::WriteTypeToolObject(const PsdLayerRecord& record)
{
    const ContainerNodePtr& tree = record.typeTree;
    if (!IsPsdNodePresent(tree))
        return 0;
    std::int64_t n = WriteWord(1);
    const DataNodePtr transform = GetChildData(tree, "Transform");
    for (int i = 0; transform && i < int(transform->values.size()); ++i)
        n += WriteDouble(GetDataNodeValue(transform, i).toDouble());
    n += WriteWord(50);
    n += WriteDword(16);
    const ContainerNodePtr text = GetChildContainer(tree, "TxLr");
    if (IsPsdNodePresent(text))
        n += WriteDescriptor(text);
    n += WriteWord(1);
    n += WriteDword(16);
    const ContainerNodePtr warp = GetChildContainer(tree, "warp");
    if (IsPsdNodePresent(warp))
        n += WriteDescriptor(warp);
    const DataNodePtr bounds = GetChildData(tree, "Rectangle");
    for (int i = 0; bounds && i < int(bounds->values.size()); ++i)
        n += WriteFloat(float(GetDataNodeValue(bounds, i).toDouble()));
    if (n & 1)
        n += WriteByte(0);
    return n;
}

std::int64_t PsdFileStruct::WriteSolidColorFill(const DataStorage::ColorExchange& color)
{
    std::int64_t n = WriteDword(16);
    const ContainerNodePtr object = MakePsdContainerItem("null", PsdCode("Objc"));
    PutChildContainer(object, WritePsdColor(color));
    return n + WriteDescriptor(object);
}

std::int64_t PsdFileStruct::WriteAdditionalLayerInfo(const PsdLayerRecord& record)
{
    // "luni": the full name as UTF-16 units.
    const std::uint32_t units = std::uint32_t(record.name.size());
    const std::uint32_t length = (2 * units + 4 + 3) & ~3u;
    std::int64_t n = BlockHead(*this, PsdCode("luni"), length);
    n += WriteDword(units);
    if (units > 0) {
        std::vector<std::uint16_t> text(record.name.utf16(), record.name.utf16() + units);
        n += WriteWords(text.data(), std::int64_t(text.size()));
    }
    for (std::uint32_t k = 2 * units + 4; k < length; ++k)
        n += WriteByte(0);

    if (record.adjustment) {
        const int type = record.adjustment->GetType();
        if (type == AdjustmentType_HueSaturation) {
            n += BlockHead(*this, PsdCode("hue2"), 100);
            n += WriteHueSaturation(*record.adjustment);
        } else if (type == AdjustmentType_Invert) {
            n += BlockHead(*this, PsdCode("nvrt"), 0);
        } else {
            qCDebug(FileFormatLog()) << "Unknown Adjustment Type: " << type;
        }
    }

    n += BlockHead(*this, PsdCode("lnsr"), 4);
    n += WriteDword(record.nameSource);
    n += BlockHead(*this, PsdCode("lyid"), 4);
    n += WriteDword(std::uint32_t(record.id));
    // A layer whose name the reader would take for a divider says what it is.
    if (record.sectionType != 0 || PsdNameMarksDivider(ShortLocalName(record.name))) {
        if (record.sectionType == 0 || record.sectionType == 3) {
            n += BlockHead(*this, PsdCode("lsct"), 4);
            n += WriteDword(std::uint32_t(record.sectionType));
        } else {
            n += BlockHead(*this, PsdCode("lsct"), 12);
            n += WriteDword(std::uint32_t(record.sectionType));
            n += WriteDword(PsdCode("8BIM"));
            n += WriteDword(PsdModeToLayerBlendKey(record.blendMode));
        }
    }
    if (OpacityByte(record.fillOpacity) != 255) {
        n += BlockHead(*this, PsdCode("iOpa"), 4);
        n += WriteByte(OpacityByte(record.fillOpacity));
        n += WriteByte(0);
        n += WriteByte(0);
        n += WriteByte(0);
    }
    if (record.blendClipped != 0) {
        n += BlockHead(*this, PsdCode("clbl"), 4);
        n += WriteByte(std::uint8_t(record.blendClipped));
        n += WriteByte(0);
        n += WriteByte(0);
        n += WriteByte(0);
    }
    n += BlockHead(*this, PsdCode("lspf"), 4);
    n += WriteDword(ProtectionFlags(record.locks));
    if (!record.blendRestrictions.empty()) {
        n += BlockHead(*this, PsdCode("brst"), std::uint32_t(4 * record.blendRestrictions.size()));
        for (const int id : record.blendRestrictions)
            n += WriteDword(std::uint32_t(id));
    }
    if (IsPsdNodePresent(record.effectsTree))
        n += PatchedBlock(*this, PsdCode("lfx2"), [&] {
            std::int64_t d = WriteDword(0);
            d += WriteDword(16);
            return d + WriteDescriptor(DescriptorNode(record.effectsTree));
        });
    if (IsPsdNodePresent(record.typeTree))
        n += PatchedBlock(*this, PsdCode("TySh"), [&] { return WriteTypeToolObject(record); });
    if (record.nameSource == PsdCode("shap") && record.shapeData) {
        const ShapesLayer::sDataHolder& shape = *record.shapeData;
        if (shape.fill.Mode == 2)
            n += PatchedBlock(*this, PsdCode("GdFl"), [&] { return WriteGradientFill(record); });
        else
            n += PatchedBlock(*this, PsdCode("SoCo"), [&] { return WriteSolidColorFill(shape.fill.Color); });
        if (!IsPlainStroke(shape, shape.stroke.Mode != 0))
            n += PatchedBlock(*this, PsdCode("vstk"), [&] { return WriteStrokeStyle(record); });
    }
    if (record.vectorMask)
        n += PatchedBlock(*this, PsdCode("vmsk"), [&] { return WriteVectorMaskData(record); });
    return n;
}

} // namespace Ilvex::Document::FileFormat
