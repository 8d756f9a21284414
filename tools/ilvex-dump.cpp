// Prints the block tree of a native document file: every block with its key,
// offset and length, each record's index with its CRC status (blocks whose
// index reads are shown as records with their sub-blocks), the tile runs with
// their codec and record count, each plane's channels with their size,
// sample type (u8, u16, float) and form, the thumbnail and composite planes
// named, the metadata blocks (file-wide and per document) as their
// section tree with each value's name, type code and a short value, and each
// document's header and layer tree: every layer's kind, name, id, blend
// mode, opacity, fill opacity (when below full), effects, layer mask, vector
// mask and plane, children below their group in file order (bottom layer
// first), then its selections and
// document paths. --composite and --thumbnail write the flattened image and
// the thumbnail (as the format's loaders give them) as PNG files:
//   ilvex-dump FILE [--composite OUT.png] [--thumbnail OUT.png]
// Exit status 1 when the file is not a native file or its top-level index is
// damaged; damage below the top level is printed and the walk goes on.

#include "ToolInput.h"
#include "ToolOutput.h"
#include "ToolUsage.h"

#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/native/BlockFileStruct.h"
#include "document/fileformat/native/ChannelBlocks.h"
#include "document/fileformat/native/IlvexFileStruct.h"
#include "document/fileformat/native/NativeContainer.h"
#include "document/fileformat/native/NativeEffects.h"
#include "document/fileformat/native/NativeAdjustLayers.h"
#include "document/fileformat/native/NativeLayers.h"
#include "document/fileformat/native/NativeVectorLayers.h"
#include "document/fileformat/native/NativeMetadata.h"
#include "document/fileformat/native/NativePaths.h"
#include "document/fileformat/native/ValueRecords.h"
#include "document/fileformat/framework/FileFormatManager.h"
#include "document/fileformat/native/FileFormatIlvex.h"
#include "document/fileformat/native/NativeDocument.h"
#include "document/fileformat/options/FileSaveOptionsBase.h"
#include "document/objects/DocPath.h"
#include "document/objects/Selection.h"

#include "cmm/profile/Profile.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PlaneImage.h"

#include "document/combine/LayerCombiner.h"
#include "document/adjust/kinds/BrightnessContrast.h"
#include "document/adjust/kinds/Curves.h"
#include "document/adjust/kinds/Exposure.h"
#include "document/adjust/kinds/LUT3D.h"
#include "document/adjust/kinds/Levels.h"
#include "document/adjust/kinds/Posterize.h"
#include "document/adjust/kinds/Threshold.h"
#include "document/adjust/kinds/VibranceSaturation.h"
#include "document/lut/Lut3D.h"

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QImage>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;
using namespace Ilvex::Document::FileFormat::Native;
using Ilvex::Document::MetaData;

namespace {

// Plane records at top level and in raster layers.
bool IsPlaneKey(std::uint32_t key)
{
    // Block asks this before it treats an entry as a plane. The test is on the key alone, so it is
    // only meaningful where the walk knows which level it is on; Block also requires a tile table.
    return key == Keys::Thumbnail || key == Keys::Composite || key == 0x800002;
}

// An id the switch does not list still gets a word, so TileRun can print the number and go on
// counting records, which does not depend on the codec.
const char* CodecName(int id)
{
    switch (id) {
    case CodecIds::Plain: return "plain";
    case CodecIds::Zip: return "zip";
    case CodecIds::ZipPred: return "zip-pred";
    case CodecIds::Lossy: return "lossy";
    default: return "unknown";
    }
}

// Declared ahead because KindBlock and LayerRecord call it for guide paths and vector masks before
// its definition.
void DocPathBlock(BaseReadWrite& parent, const BlockIndexEntry& e, std::uint64_t base, int depth, int revision);

// Pads an empty string to a width of two columns per level: depth 3 prints six spaces, depth 0
// prints nothing. It writes no line break, so the caller must go on with the text of the same
// line.
void Indent(int depth)
{
    std::printf("%*s", 2 * depth, "");
}

// Walks the records of a run by their sizes alone and decompresses nothing, so a run with an
// unknown codec can still be counted.
void TileRun(BaseReadWrite& parent, const BlockIndexEntry& e, std::uint64_t base, int depth)
{
    BlockFileStruct block(parent, BlockStart(base, e), e.length);
    // Only the current key stores a codec byte in front of the records. Under the older key the
    // records begin at once, and reading a byte there would shift every size that follows.
    const int codec = e.key == Keys::TileRun ? block.ReadByte() : CodecIds::ZipPred;
    std::int64_t records = 0, uniform = 0;
    std::int64_t position = block.Pos();
    // Each step moves on by at least the two size bytes, so the loop ends even on records of size
    // 0. With a codec byte the first record is at 1; if its size is 5, the next one is at 1 + 2 +
    // 5 = 8.
    while (position < block.Size()) {
        block.Seek(position);
        const std::uint16_t size = block.ReadWord();
        // A payload of at most 8 bytes is counted as a value instead of tile data; 8 bytes is the
        // width of one double sample.
        if (size <= 8)
            ++uniform;
        ++records;
        position += 2 + size;
    }
    Indent(depth + 1);
    // The loop stops at the first position not below the block's size. Landing exactly on the size
    // means the records fill the block; landing beyond it means the last size claims more bytes
    // than the block has.
    std::printf("codec %d (%s): %lld tile records, %lld of them values%s\n", codec, CodecName(codec),
                (long long)records, (long long)uniform, position > block.Size() ? ", the last cut short" : "");
}

// A channel's or document's sample type as the file stores it.
std::string TypeName(int type)
{
    switch (type) {
    case DataStorage::ChannelType_UInt8: return "u8";
    case DataStorage::ChannelType_UInt16: return "u16";
    case DataStorage::ChannelType_Float: return "float";
    case DataStorage::ChannelType_Double: return "double";
    default: return "code " + std::to_string(type);
    }
}

// Reads the whole plane record into a temporary PixelPlane and describes that object, so the sizes
// and types shown are those the reader gives. The tile table is needed for it, and a damaged
// record throws to the handler in Block.
void Plane(BaseReadWrite& parent, const BlockIndexEntry& e, std::uint64_t base, TileTable& table, int depth)
{
    BlockFileStruct record(parent, BlockStart(base, e), e.length);
    DataStorage::PixelPlane plane;
    ReadPlaneRecord(record, table, plane, nullptr);
    Indent(depth + 1);
    std::printf("plane %dx%d, channels 0x%x\n", plane.width(), plane.height(), plane.channelMask());
    // Channel ids are probed one by one, and channel() gives null for those the plane does not
    // have. The mask printed above shows the same set in compact form.
    for (int id = 1; id <= 30; ++id) {
        const DataStorage::DataChannel* channel = plane.channel(ChannelId(id));
        if (!channel)
            continue;
        // Eight bytes hold a sample of the widest type, double. Only the yes or no of isUniform is
        // printed, not the value.
        std::uint8_t value[8];
        Indent(depth + 2);
        std::printf("channel %d: %dx%d type %s, %d tiles%s\n", id, channel->width(), channel->height(),
                    TypeName(channel->type()).c_str(), channel->tileCount(), channel->isUniform(value) ? ", uniform" : "");
    }
}

// Codes count from 1 while the array counts from 0, so code 1 is names[0], "bool", and code 17 is
// names[16], "byte array". The upper bound is written out, so a name added to the table needs the
// bound raised too.
const char* ValueCodeName(int code)
{
    static const char* const names[] = {"bool",    "int8",    "uint8",          "int16",       "uint16",
                                        "int32",   "uint32",  "int64",          "uint64",      "float32",
                                        "float64", "inline channel", "byte string", "UTF-16 string", "colour",
                                        "tiled channel", "byte array"};
    return code >= 1 && code <= 17 ? names[code - 1] : "unknown";
}

// A value in a few words: texts cut after 40 characters, bytes that are not
// text as hex.
std::string ShortValue(const QVariant& v)
{
    // The special types are tested before the general conversion to a string at the end. A null
    // channel pointer is allowed and prints as "channel 0x0 type none".
    if (v.userType() == qMetaTypeId<DataStorage::DataChannel::shared_ptr_t>()) {
        const DataStorage::DataChannel* c = v.value<DataStorage::DataChannel::shared_ptr_t>().get();
        char text[64];
        std::snprintf(text, sizeof text, "channel %dx%d type %s", c ? c->width() : 0, c ? c->height() : 0,
                      c ? TypeName(c->type()).c_str() : "none");
        return text;
    }
    if (v.userType() == QMetaType::QColor)
        return v.value<QColor>().name(QColor::HexArgb).toStdString();
    if (v.userType() == QMetaType::QByteArray) {
        const QByteArray bytes = v.toByteArray();
        // Bytes count as text only if all lie from 0x20 to 0x7e, so a line break or a zero byte
        // turns the whole value to hex. Text falls through to the string handling below; an empty
        // array does as well and prints as a pair of quotes.
        bool text = true;
        for (char c : bytes)
            text = text && c >= 0x20 && c < 0x7f;
        // The size given is the full one while at most 16 bytes are shown: 20 bytes print as "20
        // bytes", the first 16 in hex and then " ...".
        if (!text)
            return std::to_string(bytes.size()) + " bytes " + bytes.left(16).toHex(' ').toStdString() +
                   (bytes.size() > 16 ? " ..." : "");
    }
    QString text = v.toString();
    if (text.size() > 40)
        text = text.left(40) + QStringLiteral("...");
    // The quotes go on after the cut, so they enclose the dots too. They also tell the text "12"
    // from the number 12.
    if (v.userType() == QMetaType::QString || v.userType() == QMetaType::QByteArray)
        text = QLatin1Char('"') + text + QLatin1Char('"');
    return text.toStdString();
}

// A metadata block (the root) or a section record, and everything below.
void Metadata(BlockFileStruct& record, TileTable& table, int depth, int level)
{
    // The index is read from the end of the record, so the position has to go back to 0 before the
    // name at the start is read. Where the name ends, the sub-blocks begin, and that position is
    // the base for the offsets in the index.
    const std::vector<BlockIndexEntry> index = ReadBlockIndex(record);
    record.Seek(0);
    const QByteArray name = ReadByteString(record);
    const std::uint64_t base = std::uint64_t(record.Pos());
    Indent(depth);
    std::printf("%s \"%s\", %zu entries\n", level == 0 ? "metadata" : "section", name.constData(), index.size());
    // The name line is already printed, but the entries are not followed. This bounds the
    // recursion, so a file with endlessly nested sections cannot use up the stack.
    if (level > kMaxSectionDepth) {
        Indent(depth + 1);
        std::printf("error: sections nested deeper than %d\n", kMaxSectionDepth);
        return;
    }
    for (const BlockIndexEntry& e : index) {
        if (e.length == 0)
            continue;
        // The handler is inside the loop, so a damaged entry costs its own output and the entries
        // behind it are still shown.
        try {
            BlockFileStruct child(record, BlockStart(base, e), e.length);
            if (e.key == MetadataKeys::Section) {
                // The child's offsets are relative to its own name's end, so the recursive call
                // works out its own base; only the tile table is shared, for values that hold
                // channels.
                Metadata(child, table, depth + 1, level + 1);
                continue;
            }
            Indent(depth + 1);
            if (e.key != MetadataKeys::Value) {
                std::printf("key 0x%x, %llu bytes, skipped\n", e.key, (unsigned long long)e.length);
                continue;
            }
            const StoredValue value = ReadStoredValue(child, table);
            std::printf("value \"%s\" code %d (%s)", value.name.constData(), value.Code(), ValueCodeName(value.Code()));
            if (value.IsList())
                std::printf(", list of %zu", value.elements.size());
            // A value whose kind the reader does not know has no usable elements, but its name and
            // code are printed so that it can be recognised.
            if (!value.known) {
                std::printf(": dropped\n");
                continue;
            }
            std::string shown;
            // A list of ten values shows the first eight and then ", ...". A single value goes the
            // same way as a list with one element.
            for (std::size_t i = 0; i < value.elements.size() && i < 8; ++i)
                shown += (i ? ", " : "") + ShortValue(value.elements[i]);
            std::printf(": %s%s\n", shown.c_str(), value.elements.size() > 8 ? ", ..." : "");
        } catch (const FileFormatError& error) {
            Indent(depth + 1);
            std::printf("error: %s\n", qPrintable(error.Message()));
        }
    }
}

// Record and Block call each other, a record walking its blocks and a block opening as a record,
// so both must be declared before either is defined.
void Record(BaseReadWrite& stream, int depth, TileTable* table);
void Block(BaseReadWrite& parent, const BlockIndexEntry& e, std::uint64_t base, int depth, TileTable* table);

// The null result for other keys matters: LayerRecord uses it to tell child layers from the rest
// of the sub-blocks. A key added here is therefore not only named but also walked as a layer
// record.
const char* KindName(std::uint32_t code)
{
    switch (code) {
    case LayerKeys::Group: return "group";
    case LayerKeys::Raster: return "raster layer";
    case LayerKeys::Texture: return "texture layer";
    case LayerKeys::Adjust: return "adjustment layer";
    case LayerKeys::Shapes: return "shapes layer";
    // The older text keys share the name of the current one, because the kind is the same and only
    // the layout differs; KindHeader tells them apart.
    case LayerKeys::TextOld:
    case LayerKeys::TextOld2:
    case LayerKeys::Text: return "text layer";
    case LayerKeys::TextOnPathOld:
    case LayerKeys::TextOnPathOld2:
    case LayerKeys::TextOnPath: return "text-on-path layer";
    default: return nullptr;
    }
}

std::string ModeText(std::uint32_t mode)
{
    // The number is printed beside the name, so a mode the combiner has no name for can still be
    // identified, for example as "unknown mode (99)".
    const QString name = Document::LayerCombiner::GetModeName(int(mode));
    return (name.isEmpty() ? std::string("unknown mode") : name.toStdString()) + " (" + std::to_string(mode) + ")";
}

// Sub-block offsets start where the header ends; for kinds with a header
// extension that is known from the framing alone: the record less its
// sub-blocks and index.
std::int64_t HeaderEnd(BaseReadWrite& record, const std::vector<BlockIndexEntry>& index)
{
    // The record is header, sub-blocks, index and a final 4-byte index length, so the header is
    // what is left over. A record of 1000 bytes with a 40-byte index and 700 bytes of sub-blocks
    // gives 1000 - 4 - 40 - 700 = 256.
    std::uint64_t blocks = 0;
    for (const BlockIndexEntry& e : index)
        blocks += e.length;
    std::int64_t at = record.Size() - 4;
    const std::uint32_t n = record.ReadDwordAt(&at);
    // The arithmetic is signed, so lengths that add up to more than the record give a negative
    // result, which LayerRecord notices because it is less than the end of the common header.
    return record.Size() - 4 - std::int64_t(n) - std::int64_t(blocks);
}

const char* FillModeName(int mode)
{
    return mode == 2 ? "gradient" : (mode == 1 ? "solid" : "none");
}

// Reads from the current position on, fill first and stroke behind it as they are stored, and
// leaves the position after them for fields that follow. The stream handed in must really be a
// BlockFileStruct, as the cast does not check it.
void FillAndStroke(BaseReadWrite& stream, int depth, bool withFill = true)
{
    auto& record = static_cast<BlockFileStruct&>(stream);
    if (withFill) {
        FillSettings fill;
        ReadFillRecord(record, fill);
        Indent(depth);
        std::printf("fill %s, opacity %d%%, %s\n", FillModeName(fill.mode), fill.opacity,
                    fill.alignWithLayer ? "aligned with the layer" : "aligned with the document");
    }
    StrokeSettings stroke;
    ReadStrokeRecord(record, stroke);
    Indent(depth);
    std::printf("stroke %s, width %d, pen %d, cap %d, join %d, opacity %d%%\n", stroke.mode ? "on" : "none",
                stroke.width, stroke.penStyle, stroke.capStyle, stroke.joinStyle, stroke.opacity);
}

// The header extension of shape, text, text-on-path and adjustment records.
void KindHeader(BlockFileStruct& record, std::uint32_t code, int depth)
{
    // The caller has to place the record right behind the common layer header. The fields have no
    // offsets of their own, so each must be read in the stored order and at its stored width,
    // including those that are not printed.
    switch (code) {
    case LayerKeys::Shapes: FillAndStroke(record, depth); break;
    case LayerKeys::Text:
    case LayerKeys::TextOld2:
    case LayerKeys::TextOld: {
        // Only the current key stores the box as two doubles. The older ones hold two 32-bit
        // integers, converted to signed first so that a negative size does not turn into a huge
        // positive one.
        const bool current = code == LayerKeys::Text;
        const double w = current ? record.ReadDouble() : double(std::int32_t(record.ReadDword()));
        const double h = current ? record.ReadDouble() : double(std::int32_t(record.ReadDword()));
        const float angle = record.ReadFloat();
        double v[6] = {};
        // The oldest layout has four doubles here, the others six. The array starts as zeros, so
        // the oldest one prints a translation of 0 0.
        for (int i = 0; i < (code == LayerKeys::TextOld ? 4 : 6); ++i)
            v[i] = record.ReadDouble();
        Indent(depth);
        // The box counts as bounded only if both width and height are above 0; 200 x 0 is shown as
        // unbounded.
        std::printf("text box %gx%g%s, angle %g, scale %g %g, shear %g %g, translation %g %g", w, h,
                    w > 0 && h > 0 ? "" : " (unbounded)", double(angle), v[0], v[1], v[2], v[3], v[4], v[5]);
        if (current) {
            const double x = record.ReadDouble(), y = record.ReadDouble();
            std::printf(", at (%g, %g)", x, y);
        }
        // The two values are read into variables before printing because the order in which
        // function arguments are evaluated is not fixed, and two reads inside one call could be
        // swapped.
        const double rx = record.ReadDouble(), ry = record.ReadDouble();
        std::printf(", %g x %g dpi, antialias %d\n", rx, ry, record.ReadByte());
        break;
    }
    case LayerKeys::TextOnPath:
    case LayerKeys::TextOnPathOld2:
    case LayerKeys::TextOnPathOld: {
        Indent(depth);
        // The older layouts begin with the id of a path layer, which the current one does not
        // have.
        if (code != LayerKeys::TextOnPath)
            std::printf("path layer %u, ", record.ReadDword());
        const double rx = record.ReadDouble(), ry = record.ReadDouble();
        // Two more doubles stand here in the older layouts. They are read without being shown,
        // only to bring the position to the font name.
        if (code != LayerKeys::TextOnPath) {
            record.ReadDouble();
            record.ReadDouble();
        }
        const QString family = ReadUtf16String(record);
        const std::uint32_t size = record.ReadDword(), weight = record.ReadDword();
        const int italic = record.ReadByte();
        std::printf("font \"%s\" %u pt, weight %u%s, %g x %g dpi\n", family.toUtf8().constData(), size, weight,
                    italic ? ", italic" : "", rx, ry);
        // Just the oldest layout has a colour record at this place. The later ones have a full
        // fill and stroke further down instead, so a revision reads one or the other.
        if (code == LayerKeys::TextOnPathOld)
            ReadColorRecord(record);
        std::uint32_t v[3];
        for (auto& x : v)
            x = record.ReadDword();
        // One byte between the two groups of numbers is read and not shown; without this step the
        // layout values would start a byte too early.
        record.ReadByte();
        std::uint32_t layout[4];
        for (auto& x : layout)
            x = record.ReadDword();
        Indent(depth);
        std::printf("capitalization %u, vertical %u, flags %u, alignment %u, offset %d, baseline %d, spacing %d\n",
                    v[0], v[1], v[2], layout[0], int(layout[1]), int(layout[2]), int(layout[3]));
        // The nested call goes on at the current position, behind the layout values, and the range
        // of the current layout follows directly after the stroke.
        if (code != LayerKeys::TextOnPathOld)
            FillAndStroke(record, depth);
        if (code == LayerKeys::TextOnPath) {
            const double a = record.ReadDouble(), b = record.ReadDouble();
            Indent(depth);
            std::printf("range %g to %g\n", a, b);
        }
        break;
    }
    case LayerKeys::Adjust: {
        const std::uint32_t c = record.ReadDword();
        // A negative type means that the code belongs to no adjustment. It must be tested before
        // the type is used as an index into the name table.
        const int type = AdjustmentTypeOfCode(c);
        Indent(depth);
        if (type < 0)
            std::printf("adjustment code %u: none\n", c);
        else
            std::printf("adjustment code %u: %s\n", c, Document::AdjustmentTypeTable[type].name);
        break;
    }
    default: break;
    }
}

// The sub-blocks of those kinds; false for keys they do not own. sizedGuide:
// the entry is a text-on-path record's guide path under key 41 (after the
// text), not the vector mask under the same key.
bool KindBlock(BlockFileStruct& record, std::uint32_t code, const BlockIndexEntry& e, std::uint64_t base, int depth,
               bool sizedGuide)
{
    // The three families decide which keys are looked at below, since the same number can mean
    // different things under different layer kinds. Text layers are not part of the vector group:
    // they own a font, HTML and warp block.
    const bool text = code == LayerKeys::Text || code == LayerKeys::TextOld2 || code == LayerKeys::TextOld;
    const bool onPath = code == LayerKeys::TextOnPath || code == LayerKeys::TextOnPathOld2 ||
                        code == LayerKeys::TextOnPathOld;
    const bool vector = code == LayerKeys::Shapes || onPath;
    // The parameter block does not say which adjustment it belongs to, so an empty object of the
    // right class is made from the code in the record's header and the block is then read into it.
    if (code == LayerKeys::Adjust && e.key == AdjustParamsKey) {
        Indent(depth);
        std::printf("parameters: %llu bytes\n", (unsigned long long)e.length);
        if (e.length == 0)
            return true;
        // The code after the common header names the layout.
        const std::int64_t back = record.Pos();
        // Reading the code moves the position of the record, so it is saved before and put back
        // after for the code that called.
        record.Seek(0);
        ReadLayerHeader(record);
        const Document::Adjustment::ptr_t a(MakeAdjustmentOfCode(record.ReadDword()));
        record.Seek(back);
        // True is returned although nothing was decoded, because the line with the length is
        // already printed and the caller would otherwise list the same entry again.
        if (!a)
            return true;
        BlockFileStruct block(record, BlockStart(base, e), e.length);
        ReadAdjustmentParams(block, *a);
        Indent(depth + 1);
        // The type decides the static casts below, so each case must name the class that belongs
        // to its value.
        switch (a->GetType()) {
        case Document::AdjustmentType_Levels:
            // Each channel's five numbers are the input black and white points, the gamma and the
            // output black and white points, in that order.
            for (const auto& [channel, p] : static_cast<const Document::Adjustment_Levels&>(*a).params)
                std::printf("channel %d: %g %g %g %g %g; ", channel, p.SrcDark, p.SrcLight, p.Gamma, p.DstDark,
                            p.DstLight);
            break;
        case Document::AdjustmentType_Curves:
            for (const auto& [channel, c] : static_cast<const Document::Adjustment_Curves&>(*a).curves)
                std::printf("channel %d: %s, %zu points, %zu values; ", channel, c.splineMode ? "spline" : "free",
                            c.points.size(), c.table.size());
            break;
        case Document::AdjustmentType_BrightnessContrast: {
            const auto& p = static_cast<const Document::Adjustment_BrightnessContrast&>(*a).params;
            std::printf("brightness %g, contrast %g", p.brightness, p.contrast);
            break;
        }
        case Document::AdjustmentType_VibranceSaturation: {
            const auto& v = static_cast<const Document::Adjustment_VibranceSaturation&>(*a);
            std::printf("vibrance %g, saturation %g", v.vibrance, v.saturation);
            break;
        }
        case Document::AdjustmentType_Threshold:
            std::printf("threshold %d", static_cast<const Document::Adjustment_Threshold&>(*a).threshold);
            break;
        case Document::AdjustmentType_Posterize:
            std::printf("levels %d", static_cast<const Document::Adjustment_Posterize&>(*a).levels);
            break;
        case Document::AdjustmentType_Exposure: {
            const auto& p = static_cast<const Document::Adjustment_Exposure&>(*a).params;
            std::printf("exposure %g, offset %g, gamma %g", p.exposition, p.offset, p.gamma);
            break;
        }
        case Document::AdjustmentType_LUT3D: {
            const auto& p = static_cast<const Document::Adjustment_LUT3D&>(*a).params;
            std::printf("LUT \"%s\"", p.name.toUtf8().constData());
            // The table data is optional, so the name can be shown even where no lookup table came
            // with the record.
            if (p.lut)
                std::printf(", 1D size %zu, 3D size %d", p.lut->curves[0].size(), p.lut->grid.size());
            else
                std::printf(", no data");
            break;
        }
        // Kinds without a case of their own show their class name. The part after the last colon
        // is kept, so a name such as A::B::C prints as C.
        default: {
            const char* kind = a->metaObject()->className();
            if (const char* last = std::strrchr(kind, ':'))
                kind = last + 1;
            std::printf("%s", kind);
            break;
        }
        }
        std::printf("\n");
        return true;
    }
    if (vector && e.key == VectorKeys::FillGradient) {
        BlockFileStruct block(record, BlockStart(base, e), e.length);
        const Document::GradientData g = ReadGradientRecord(block);
        Indent(depth);
        std::printf("fill gradient: %zu stops, smoothness %d\n", g.points.size(), g.smooth);
        return true;
    }
    if (vector && e.key == VectorKeys::FillPlacement) {
        BlockFileStruct block(record, BlockStart(base, e), e.length);
        FillSettings f;
        ReadGradientPlacement(block, f);
        Indent(depth);
        std::printf("gradient placement: type %d, angle %g, scale %g, offset %g %g%s\n", f.gradientType, f.angle,
                    f.scale, f.offsetX, f.offsetY, f.reverse ? ", reversed" : "");
        return true;
    }
    // The current key and three older ones hold the same kind of data in different layouts, so one
    // branch reads them all and picks the field counts by key.
    if (code == LayerKeys::Shapes && (e.key == VectorKeys::Geometry || e.key == VectorKeys::Geometry3 ||
                                      e.key == VectorKeys::Geometry2 || e.key == VectorKeys::Geometry1)) {
        BlockFileStruct block(record, BlockStart(base, e), e.length);
        Indent(depth);
        if (e.key == VectorKeys::Geometry) {
            const double x = block.ReadDouble(), y = block.ReadDouble();
            std::printf("geometry at (%g, %g)", x, y);
        } else {
            // Key 37 is revision 3, key 36 revision 2 and the one remaining key revision 1. The
            // same mapping is handed to ReadPathList below, with 4 for the current key; the two
            // must agree.
            std::printf("geometry of revision %d", e.key == 37 ? 3 : (e.key == 36 ? 2 : 1));
        }
        const float angle = block.ReadFloat();
        double v[6] = {};
        // The older revisions store four doubles, so for key 36 the last two stay 0 and the
        // translation prints as 0 0.
        for (int i = 0; i < (e.key == VectorKeys::Geometry ? 6 : 4); ++i)
            v[i] = block.ReadDouble();
        DataStorage::VPaths::shared_ptr_t paths;
        // The path list begins right behind the transform, so the count of doubles read above also
        // decides where it is looked for.
        ReadPathList(block, e.key == VectorKeys::Geometry ? 4 : (e.key == 37 ? 3 : (e.key == 36 ? 2 : 1)), paths);
        std::printf(", angle %g, scale %g %g, shear %g %g, translation %g %g, %zu paths\n", double(angle), v[0], v[1],
                    v[2], v[3], v[4], v[5], paths->paths().size());
        return true;
    }
    if (text && e.key == VectorKeys::Font) {
        BlockFileStruct block(record, BlockStart(base, e), e.length);
        const QString family = ReadUtf16String(block);
        const float size = block.ReadFloat();
        Indent(depth);
        std::printf("font \"%s\" %g pt\n", family.toUtf8().constData(), double(size));
        return true;
    }
    if (text && e.key == VectorKeys::Html) {
        BlockFileStruct block(record, BlockStart(base, e), e.length);
        // The number at the start of the block is the length of the HTML, while "stored" is the
        // length of the whole entry with these four bytes included. The text itself is neither
        // decoded nor printed.
        const std::uint32_t n = block.ReadDword();
        Indent(depth);
        std::printf("text block: %u bytes of HTML, %llu stored\n", n, (unsigned long long)e.length);
        return true;
    }
    if (text && e.key == VectorKeys::Warp) {
        BlockFileStruct block(record, BlockStart(base, e), e.length);
        // Declared in the stored order, one read after the other. The cast to signed keeps
        // negative bends and distortions readable.
        const std::int32_t bend = std::int32_t(block.ReadDword()), hd = std::int32_t(block.ReadDword()),
                           vd = std::int32_t(block.ReadDword());
        const int style = block.ReadByte(), vertical = block.ReadByte();
        Indent(depth);
        std::printf("warp style %d%s, bend %d, distortion %d %d\n", style, vertical ? " vertical" : "", bend, hd, vd);
        return true;
    }
    if (onPath && e.key == VectorKeys::PlainText) {
        BlockFileStruct block(record, BlockStart(base, e), e.length);
        Indent(depth);
        std::printf("text \"%s\"\n", ReadUtf16String(block).toUtf8().constData());
        return true;
    }
    // Depth 0 is passed because the indentation and the label are already on this line. The layout
    // comes from the key: the guide path's own key has the terminated form, the shared key the
    // sized one.
    if (onPath && (e.key == VectorKeys::GuidePath || sizedGuide)) {
        Indent(depth);
        std::printf("guide path: ");
        DocPathBlock(record, e, base, 0, e.key == VectorKeys::GuidePath ? PathRevisionTerminated : PathRevisionSized);
        return true;
    }
    // The entry has not been touched or printed, so the caller is free to try its other meanings.
    return false;
}

// Prints a layer's line, then its kind header, then each sub-block, calling itself for child
// layers. The level counts nested groups and not layers, while depth only sets the indentation.
void LayerRecord(BlockFileStruct& record, std::uint32_t code, int depth, int level, TileTable* table)
{
    if (level > kMaxGroupDepth) {
        Indent(depth);
        std::printf("error: groups nested deeper than %d\n", kMaxGroupDepth);
        return;
    }
    const std::vector<BlockIndexEntry> index = ReadBlockIndex(record);
    // Two ends are taken after going back to the start: common is where the fields shared by all
    // kinds stop, and base is where the sub-blocks begin. The bytes between them are the extension
    // that KindHeader reads.
    record.Seek(0);
    const IlvexLayerStruct h = ReadLayerHeader(record);
    const std::int64_t common = record.Pos();
    const std::int64_t base = HeaderEnd(record, index);
    Indent(depth);
    // The outermost group is recognised by id 0 on level 0 and gets no name or id; a group with id
    // 0 further in is printed like any other.
    if (code == LayerKeys::Group && h.id == 0 && level == 0)
        std::printf("root group");
    else
        std::printf("%s \"%s\" id %u", KindName(code), h.name.toUtf8().constData(), h.id);
    // Bit 0 of the flags means visible, so "hidden" is printed when it is clear.
    std::printf(", %s, opacity %g%s%s", ModeText(h.mode).c_str(), h.opacity, h.flags & 1 ? "" : ", hidden",
                h.selected ? ", selected" : "");
    if (base > common)
        std::printf(", %lld bytes of kind header", (long long)(base - common));
    std::printf("\n");
    // With the base inside the common header the lengths in the index cannot be right, and blocks
    // placed by them would be read from the wrong bytes. The header line stays and the sub-blocks
    // are left out.
    if (base < common) {
        Indent(depth + 1);
        std::printf("error: sub-blocks overlap the header\n");
        return;
    }
    // A failure in the extension is caught separately and does not end the layer: the base was
    // worked out from the framing, not from how far the extension could be read.
    try {
        record.Seek(common);
        KindHeader(record, code, depth + 1);
    } catch (const FileFormatError& error) {
        Indent(depth + 1);
        std::printf("error: %s\n", qPrintable(error.Message()));
    }
    const bool onPath = code == LayerKeys::TextOnPath || code == LayerKeys::TextOnPathOld2 ||
                        code == LayerKeys::TextOnPathOld;
    // The loop goes by number and not by entry because IsSizedGuidePathEntry needs the position in
    // the index to judge an entry.
    for (std::size_t i = 0; i < index.size(); ++i) {
        const BlockIndexEntry& e = index[i];
        try {
            // This must come first: a guide path and a vector mask can have the same key, and only
            // KindBlock, with the flag, can claim the entry as a guide path. The branch is empty
            // because KindBlock has then printed everything.
            if (KindBlock(record, code, e, std::uint64_t(base), depth + 1, onPath && IsSizedGuidePathEntry(index, i))) {
            } else if (e.key == EffectsListKey) {
                BlockFileStruct list(record, BlockStart(std::uint64_t(base), e), e.length);
                // One block holds all effects of the layer. Blend mode and opacity are taken from
                // the effect's combiner, the kind from the last part of its class name.
                for (const Document::LayerEffect::ptr_t& effect : ReadEffectsList(list)) {
                    const Document::LayerEffect::CombinerPtr c = effect->GetCombiner();
                    Indent(depth + 1);
                    const char* kind = effect->metaObject()->className();
                    if (const char* last = std::strrchr(kind, ':'))
                        kind = last + 1;
                    std::printf("effect %s, %s, opacity %g%s\n", kind,
                                ModeText(std::uint32_t(c->GetMode())).c_str(), c->GetOpacity(),
                                effect->disabled ? ", off" : "");
                }
            } else if (e.key == LayerKeys::FillOpacity && e.length >= 4) {
                // The length was tested for at least the four bytes of a float; a shorter entry
                // fails that condition and ends up in the general listing below.
                BlockFileStruct block(record, BlockStart(std::uint64_t(base), e), e.length);
                Indent(depth + 1);
                std::printf("fill opacity %g\n", double(block.ReadFloat()));
            } else if (e.key == LayerKeys::VectorMask || e.key == LayerKeys::VectorMaskSized) {
                Indent(depth + 1);
                std::printf("vector mask: ");
                DocPathBlock(record, e, std::uint64_t(base), 0,
                             e.key == LayerKeys::VectorMask ? PathRevisionTerminated : PathRevisionSized);
            } else if ((e.key == LayerKeys::Mask || e.key == LayerKeys::MaskOld) && table) {
                BlockFileStruct block(record, BlockStart(std::uint64_t(base), e), e.length);
                DataStorage::DataChannel mask;
                // The current key keeps the mask as a tiled channel record, the older one has its
                // samples inside the block. Both readers fill the same channel object, so one line
                // of output serves the two.
                if (e.key == LayerKeys::Mask)
                    ReadChannelRecord(block, *table, mask, nullptr);
                else
                    ReadInlineChannelRecord(block, *table, mask, nullptr);
                std::uint8_t value[8];
                Indent(depth + 1);
                // The position is not part of the mask block but comes from the layer header read
                // at the start.
                std::printf("layer mask%s %dx%d type %s at (%d, %d), %d tiles%s\n",
                            e.key == LayerKeys::MaskOld ? " (inline)" : "", mask.width(), mask.height(),
                            TypeName(mask.type()).c_str(), h.maskOffset.x, h.maskOffset.y, mask.tileCount(),
                            mask.isUniform(value) ? ", uniform" : "");
            } else if (KindName(e.key)) {
                BlockFileStruct child(record, BlockStart(std::uint64_t(base), e), e.length);
                // Only a group raises the level, so the nesting limit is compared with groups
                // inside groups and not with the number of layers.
                LayerRecord(child, e.key, depth + 1, e.key == LayerKeys::Group ? level + 1 : level, table);
            } else {
                // Entries that nobody above recognised, masks without a tile table among them, are
                // still listed with key, offset and length.
                Block(record, e, std::uint64_t(base), depth + 1, table);
            }
        } catch (const FileFormatError& error) {
            Indent(depth + 1);
            std::printf("error: %s\n", qPrintable(error.Message()));
        }
    }
}

// A selection record: name, flags, position, cached bounds and its mask.
void Selection(BaseReadWrite& parent, const BlockIndexEntry& e, std::uint64_t base, int depth, TileTable& table)
{
    // Errors are caught here and not in DocumentRecord, so one damaged selection does not stop the
    // rest of the document. The description is only started after the record has been read
    // completely.
    try {
        BlockFileStruct block(parent, BlockStart(base, e), e.length);
        // The name is written out in full because plain Selection means this function here.
        Ilvex::Document::Selection selection;
        ReadSelectionRecord(block, table, selection);
        const IRect box = selection.GetBounds();
        Indent(depth);
        // Of the flags just bit 0 is shown; the others are masked off.
        std::printf("selection \"%s\" flags 0x%x at (%g, %g), bounds (%d, %d, %d, %d)", selection.GetName().toUtf8().constData(),
                    selection.GetFlags() & 1u, selection.GetOffset().x, selection.GetOffset().y, box.left, box.top,
                    box.right, box.bottom);
        // A selection can come without a mask channel, and then the line ends after the bounds.
        if (const Ilvex::Document::Selection::ChannelPtr& mask = selection.GetChannel())
            std::printf(", mask %dx%d", mask->width(), mask->height());
        std::printf("\n");
    } catch (const FileFormatError& error) {
        Indent(depth);
        std::printf("selection: error: %s\n", qPrintable(error.Message()));
    }
}

// A document path record: name, placement and its paths; records of the
// earlier document key are not read by loaders and only listed.
void DocPathBlock(BaseReadWrite& parent, const BlockIndexEntry& e, std::uint64_t base, int depth, int revision)
{
    Indent(depth);
    // Revision 0 is the caller's way to ask for a listing without reading. DocumentRecord passes
    // it for path records found in a document of the earlier key.
    if (revision == 0) {
        std::printf("path record (key %u, %llu bytes), not read under this document key\n", e.key,
                    (unsigned long long)e.length);
        return;
    }
    try {
        BlockFileStruct block(parent, BlockStart(base, e), e.length);
        Ilvex::Document::DocPath path;
        // The reader asks for a buffer manager, so an empty one is made that lives as long as this
        // call.
        DataStorage::tBufferMgr<DataStorage::PixelPlane> context;
        // Geometry only: nothing is rendered for a listing.
        ReadDocPathRecordOfRevision(block, revision, path, context, 0);
        const Ilvex::Document::DocPath::sDataHolder& d = path.GetData();
        std::size_t elements = 0;
        // The path list may be missing, which counts as no paths and no elements. Two paths with
        // four and five elements print as "2 paths, 9 elements".
        const int count = d.paths ? d.paths->count() : 0;
        for (int i = 0; i < count; ++i)
            elements += d.paths->at(i)->elements().size();
        // The first keys of both forms stand for the path with id 1, which is noted because the
        // key alone does not show it.
        std::printf("path \"%s\" (key %u%s) at (%g, %g), angle %g, scale %g x %g, %d paths, %zu elements\n",
                    path.GetName().toUtf8().constData(), e.key,
                    e.key == DocPathKeyFirst || e.key == DocPathKeyFirstSized ? ", id 1" : "", d.position.x,
                    d.position.y, double(d.angle), d.scaleX, d.scaleY, count, elements);
    } catch (const FileFormatError& error) {
        // No indentation here: it was printed before the block was read, and the error completes
        // that line, also behind a label such as "vector mask: ".
        std::printf("path: error: %s\n", qPrintable(error.Message()));
    }
}

// The document header (the active path id only under the current key), then
// the root group and the other sub-blocks.
void DocumentRecord(BlockFileStruct& record, std::uint32_t key, int depth, TileTable* table)
{
    // As in the other records the index is read first and the header after going back to the
    // start. The header has no stored length, so its fields must be read completely and in order
    // for the base to be right.
    const std::vector<BlockIndexEntry> index = ReadBlockIndex(record);
    record.Seek(0);
    const QString name = ReadUtf16String(record);
    const std::uint32_t width = record.ReadDword();
    const std::uint32_t height = record.ReadDword();
    const std::uint32_t set = record.ReadDword();
    // The byte is taken as signed, so 0xff becomes -1 and is shown as "code -1".
    const int type = std::int8_t(record.ReadByte());
    const std::uint32_t selection = record.ReadDword();
    // The earlier document key has no such field. Reading it there would move the base by four
    // bytes and put every sub-block in the wrong place, so 0 is used without reading.
    const std::uint32_t path = key == Keys::Document ? record.ReadDword() : 0;
    const std::uint64_t base = std::uint64_t(record.Pos());
    Indent(depth);
    std::printf("document \"%s\" %ux%u, channels 0x%x, type %s, active selection %u, active path %u\n",
                name.toUtf8().constData(), width, height, set, TypeName(type).c_str(), selection, path);
    for (const BlockIndexEntry& e : index) {
        // Reading a selection's mask needs the tile table. Without one the entry passes the later
        // tests and is listed by Block.
        if (table && e.key == DocumentKeys::Selection) {
            Selection(record, e, base, depth, *table);
            continue;
        }
        // A revision other than 0 marks the key as one of a document path. The same number then
        // selects the layout, but only under the current document key.
        if (DocPathRevisionOfKey(e.key) != 0) {
            DocPathBlock(record, e, base, depth, key == Keys::Document ? DocPathRevisionOfKey(e.key) : 0);
            continue;
        }
        if (e.key != LayerKeys::Group) {
            Block(record, e, base, depth, table);
            continue;
        }
        Indent(depth);
        std::printf("layers (key 0x%x, %llu bytes):\n", e.key, (unsigned long long)e.length);
        try {
            // The root group starts at level 0, which LayerRecord needs to recognise it. Its own
            // handler keeps a damaged layer tree from hiding the entries behind it.
            BlockFileStruct root(record, BlockStart(base, e), e.length);
            LayerRecord(root, e.key, depth + 1, 0, table);
        } catch (const FileFormatError& error) {
            Indent(depth + 1);
            std::printf("error: %s\n", qPrintable(error.Message()));
        }
    }
}

// The common entry point for a sub-block: it prints the key line and then passes the block to the
// function that knows its content. Errors are caught here, so main and Record can go on with the
// next entry.
void Block(BaseReadWrite& parent, const BlockIndexEntry& e, std::uint64_t base, int depth, TileTable* table)
{
    Indent(depth);
    // The top level's thumbnail plane is 8-bit whatever the documents' sample type.
    const char* role = depth != 1                  ? ""
                       : e.key == Keys::Thumbnail ? " (thumbnail)"
                       : e.key == Keys::Composite ? " (composite)"
                                                  : "";
    std::printf("key 0x%x at %llu, %llu bytes%s\n", e.key, (unsigned long long)e.offset, (unsigned long long)e.length,
                role);
    try {
        // Tile runs are tested first and need no tile table, as only their record sizes are
        // walked. The branches for planes and metadata below do need it.
        if (e.key == Keys::TileRun || e.key == Keys::TileBlockOld) {
            TileRun(parent, e, base, depth);
            return;
        }
        if (table && IsPlaneKey(e.key)) {
            Plane(parent, e, base, *table, depth);
            return;
        }
        BlockFileStruct block(parent, BlockStart(base, e), e.length);
        if (table && (e.key == Keys::FileMetadata || e.key == MetadataKeys::DocumentBlock)) {
            Metadata(block, *table, depth + 1, 0);
            return;
        }
        // The remaining keys have no meaning known here and are tried as plain records. They get
        // no tile table, so the blocks below them are shown by their framing and not as planes or
        // metadata.
        if (e.key == Keys::Document || e.key == Keys::DocumentOld)
            DocumentRecord(block, e.key, depth + 1, table);
        else
            Record(block, depth + 1, nullptr);
    } catch (const FileFormatError& error) {
        Indent(depth + 1);
        std::printf("error: %s\n", qPrintable(error.Message()));
    }
}

// A block whose index reads is shown as a record; anything else as a leaf.
// The header's length is not known below the top level: sub-blocks are
// placed from the end of the index backwards, as the framing allows.
void Record(BaseReadWrite& stream, int depth, TileTable*)
{
    // There is no mark that tells a record from plain data, so reading the index is the test: if
    // it throws, the block is a leaf.
    std::vector<BlockIndexEntry> index;
    try {
        index = ReadBlockIndex(stream);
    } catch (const FileFormatError& error) {
        Indent(depth);
        // The two reasons are told apart by the text of the error, so this comparison depends on
        // the exact wording that ReadBlockIndex uses.
        std::printf("leaf (%s)\n", error.Message() == QLatin1String("CRC error!") ? "CRC error in what reads as an index" : "no index");
        return;
    }
    std::uint64_t blocks = 0;
    for (const BlockIndexEntry& e : index)
        blocks += e.length;
    std::uint32_t n = 0;
    std::int64_t at = stream.Size() - 4;
    n = stream.ReadDwordAt(&at);
    // What the blocks, the index and its 4-byte length leave over is the header: 120 bytes with 80
    // bytes of blocks and a 16-byte index give 120 - 4 - 16 - 80 = 20.
    const std::int64_t header = stream.Size() - 4 - std::int64_t(n) - std::int64_t(blocks);
    Indent(depth);
    std::printf("record: header %lld bytes, %zu sub-blocks, index CRC ok\n", (long long)header, index.size());
    // The lengths in the index add up to more than the record holds, so there is no start from
    // which the sub-blocks could be placed.
    if (header < 0)
        return;
    for (const BlockIndexEntry& e : index)
        Block(stream, e, std::uint64_t(header), depth, nullptr);
}

// Writes the plane as a PNG file through the format manager.
bool SavePng(const DataStorage::PixelPlane& plane, const ProfileRef& profile, const QString& path)
{
    FileFormatManager manager(false, false, false, true, false);
    manager.SetQuiet(true);
    FileFormatBase* png = manager.FindFormat(QStringLiteral("png"), 1, 0, true);
    if (!png)
        return false;
    // The options are made for the plane's own sample type and size, and the plane is attached to
    // them before the file name is set and the manager saves.
    SaveOptionsRef options = png->CreateSaveOptions(2, int(plane.colorChannelType()), plane.size(), 0, 0, QString());
    png->AttachPlane(options, plane, profile, MetaData::ptr_t(new MetaData));
    options->fileName = path;
    if (!manager.Save(options, nullptr)) {
        std::fprintf(stderr, "ilvex-dump: %s: %s\n", qPrintable(path), qPrintable(manager.ErrorText()));
        return false;
    }
    return true;
}

// --composite and --thumbnail: the format's own entry points. Both are read
// before either is written, since an output may be the input itself.
bool Export(const QString& input, const QString& composite, const QString& thumbnail)
{
    FileFormatIlvex format;
    bool ok = true;
    DataStorage::PixelPlane compositePlane, thumbnailPlane;
    ProfileRef compositeProfile;
    bool compositeRead = false, thumbnailRead = false;
    // Reports a failed read and remembers it in ok, without ending the function, so the other
    // output is still tried. An empty reason means that the file did open, and the text is then
    // taken from the format.
    const auto failed = [&](const char* what, const QString& why) {
        std::fprintf(stderr, "ilvex-dump: %s: %s: %s\n", qPrintable(input), what,
                     qPrintable(why.isEmpty() ? format.ErrorText() : why));
        ok = false;
    };
    if (!composite.isEmpty()) {
        QFile device(input);
        MetaData::ptr_t meta;
        QString why;
        // The order matters: the format is asked to load only if the device could be opened, and
        // why stays empty when it was the loading that failed.
        if (!openToolInput(device, why) ||
            !format.LoadPlane(&device, compositePlane, compositeProfile, meta, nullptr, nullptr))
            failed("composite", why);
        else
            compositeRead = true;
    }
    if (!thumbnail.isEmpty()) {
        // The file is opened afresh for the thumbnail, so the read does not depend on where the
        // composite's loader left its device.
        QFile device(input);
        QImage image;
        QString why;
        if (!openToolInput(device, why) || !format.LoadThumbnail(&device, image, 256, nullptr)) {
            failed("thumbnail", why);
        } else {
            // The thumbnail arrives as a QImage, while SavePng takes a plane, so it is converted
            // to share the same way out.
            GPU::QImageToPixelPlane(thumbnailPlane, image);
            thumbnailRead = true;
        }
    }
    // SavePng stands before ok in the condition on purpose: the other way round, an earlier
    // failure would skip the call and the image that was read would not be written.
    if (compositeRead)
        ok = SavePng(compositePlane, compositeProfile, composite) && ok;
    // The thumbnail has no profile to pass on, so an empty one is given.
    if (thumbnailRead)
        ok = SavePng(thumbnailPlane, ProfileRef(), thumbnail) && ok;
    return ok;
}

void usage(std::FILE* to)
{
    std::fputs("usage: ilvex-dump FILE [--composite OUT.png] [--thumbnail OUT.png]\n", to);
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    QCoreApplication app(argc, argv);
    QString input, composite, thumbnail;
    bool malformed = false;
    for (int i = 1; i < argc; ++i) {
        // An option counts only if a value follows. As the last argument "--composite" fails this
        // test, begins with a dash and so ends up as malformed.
        if ((std::strcmp(argv[i], "--composite") == 0 || std::strcmp(argv[i], "--thumbnail") == 0) && i + 1 < argc) {
            (argv[i][2] == 'c' ? composite : thumbnail) = QString::fromLocal8Bit(argv[i + 1]);
            // Steps over the value, which would otherwise be taken for the input file in the next
            // round.
            ++i;
        } else if (input.isEmpty() && argv[i][0] != '-') {
            // The first argument without a leading dash is the input. A second one finds input
            // already set and makes the call malformed.
            input = QString::fromLocal8Bit(argv[i]);
        } else {
            malformed = true;
        }
    }
    if (malformed || input.isEmpty()) {
        usage(stderr);
        return 1;
    }
    // The output names are checked before anything is opened or printed; names that were not given
    // go in as empty strings.
    if (const QString refused = OutputsRefusal({composite, thumbnail}); !refused.isEmpty()) {
        std::fprintf(stderr, "ilvex-dump: %s\n", qPrintable(refused));
        return 1;
    }
    QFile device(input);
    if (QString why; !openToolInput(device, why)) {
        std::fprintf(stderr, "ilvex-dump: cannot open %s: %s\n", qPrintable(input), qPrintable(why));
        return 1;
    }
    IlvexFileStruct file(&device);
    try {
        char magic[8] = {};
        // The count is compared as well, so a file shorter than eight bytes is refused and not
        // judged by a partly filled buffer.
        if (file.ReadBytes(magic, 8) != 8 || std::memcmp(magic, kFileMagic, 8) != 0) {
            std::fprintf(stderr, "not a native document file\n");
            return 1;
        }
        // Offsets below are relative to this window, which starts at kTopLevelStart and reaches to
        // the end of the file.
        BlockFileStruct top(file, kTopLevelStart, std::uint64_t(file.Size() - kTopLevelStart));
        const std::vector<BlockIndexEntry> index = ReadBlockIndex(top);
        top.Seek(0);
        // The top level's header is this one 16-bit word, so the base for its blocks is 2.
        const int current = top.ReadWord();
        const std::uint64_t base = std::uint64_t(top.Pos());
        // The table has to exist before the walk starts, because planes, masks, selections and
        // metadata values look up their tiles in it.
        TileTable table = ReadTileTable(top, index, base);
        std::printf("native document file, %lld bytes, current document %d\n", (long long)file.Size(), current);
        std::printf("top-level index: %zu blocks, CRC ok; tile table: %zu tiles\n", index.size(), table.Count());
        // Depth 1 marks the top level for Block, which names the thumbnail and the composite only
        // there.
        for (const BlockIndexEntry& e : index)
            Block(top, e, base, 1, &table);
    } catch (const FileFormatError& error) {
        // Block handles its own errors, so what arrives here comes from the header, the index or
        // the tile table, without which nothing can be walked.
        std::fprintf(stderr, "top level: %s\n", qPrintable(error.Message()));
        return 1;
    }
    // The images are written after the listing, and Export opens the input again by name. Damage
    // found during the walk does not change the exit code, but a failed export does.
    if ((!composite.isEmpty() || !thumbnail.isEmpty()) && !Export(input, composite, thumbnail))
        return 1;
    return 0;
}
