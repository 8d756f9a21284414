// Prints the block tree of a native document file: every block with its key,
// offset and length, each record's index with its CRC status (blocks whose
// index reads are shown as records with their sub-blocks), the tile runs with
// their codec and record count, each plane's channels with their size, type
// and form, the metadata blocks (file-wide and per document) as their
// section tree with each value's name, type code and a short value, and each
// document's header and layer tree: every layer's kind, name, id, blend
// mode, opacity, effects, layer mask, vector mask and plane, children below
// their group in file order (bottom layer first), then its selections and
// document paths. --composite and --thumbnail write the flattened image and
// the thumbnail (as the format's loaders give them) as PNG files:
//   ilvex-dump FILE [--composite OUT.png] [--thumbnail OUT.png]
// Exit status 1 when the file is not a native file or its top-level index is
// damaged; damage below the top level is printed and the walk goes on.

#include "datastorage/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/native/BlockFileStruct.h"
#include "document/fileformat/native/ChannelBlocks.h"
#include "document/fileformat/native/IlvexFileStruct.h"
#include "document/fileformat/native/NativeContainer.h"
#include "document/fileformat/native/NativeEffects.h"
#include "document/fileformat/native/NativeLayers.h"
#include "document/fileformat/native/NativeMetadata.h"
#include "document/fileformat/native/NativePaths.h"
#include "document/fileformat/framework/FileFormatManager.h"
#include "document/fileformat/native/FileFormatIlvex.h"
#include "document/fileformat/native/NativeDocument.h"
#include "document/fileformat/options/FileSaveOptionsBase.h"
#include "document/objects/DocPath.h"
#include "document/objects/Selection.h"

#include "cmm/profile/Profile.h"
#include "datastorage/plane/BufferMgr.h"
#include "gpu/image/QImagePlane.h"

#include "document/combine/LayerCombiner.h"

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
    return key == Keys::Thumbnail || key == Keys::Composite || key == 0x800002;
}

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

void DocPathBlock(BaseReadWrite& parent, const BlockIndexEntry& e, std::uint64_t base, int depth, int revision);

void Indent(int depth)
{
    std::printf("%*s", 2 * depth, "");
}

void TileRun(BaseReadWrite& parent, const BlockIndexEntry& e, std::uint64_t base, int depth)
{
    BlockFileStruct block(parent, BlockStart(base, e), e.length);
    const int codec = e.key == Keys::TileRun ? block.ReadByte() : CodecIds::ZipPred;
    std::int64_t records = 0, uniform = 0;
    std::int64_t position = block.Pos();
    while (position < block.Size()) {
        block.Seek(position);
        const std::uint16_t size = block.ReadWord();
        if (size <= 8)
            ++uniform;
        ++records;
        position += 2 + size;
    }
    Indent(depth + 1);
    std::printf("codec %d (%s): %lld tile records, %lld of them values%s\n", codec, CodecName(codec),
                (long long)records, (long long)uniform, position > block.Size() ? ", the last cut short" : "");
}

void Plane(BaseReadWrite& parent, const BlockIndexEntry& e, std::uint64_t base, TileTable& table, int depth)
{
    BlockFileStruct record(parent, BlockStart(base, e), e.length);
    DataStorage::PixelPlane plane;
    ReadPlaneRecord(record, table, plane, nullptr);
    Indent(depth + 1);
    std::printf("plane %dx%d, channels 0x%x\n", plane.width(), plane.height(), plane.channelMask());
    for (int id = 1; id <= 30; ++id) {
        const DataStorage::DataChannel* channel = plane.channel(ChannelId(id));
        if (!channel)
            continue;
        std::uint8_t value[8];
        Indent(depth + 2);
        std::printf("channel %d: %dx%d type %d, %d tiles%s\n", id, channel->width(), channel->height(),
                    int(channel->type()), channel->tileCount(), channel->isUniform(value) ? ", uniform" : "");
    }
}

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
    if (v.userType() == qMetaTypeId<DataStorage::DataChannel::shared_ptr_t>()) {
        const DataStorage::DataChannel* c = v.value<DataStorage::DataChannel::shared_ptr_t>().get();
        char text[64];
        std::snprintf(text, sizeof text, "channel %dx%d type %d", c ? c->width() : 0, c ? c->height() : 0,
                      c ? int(c->type()) : 0);
        return text;
    }
    if (v.userType() == QMetaType::QColor)
        return v.value<QColor>().name(QColor::HexArgb).toStdString();
    if (v.userType() == QMetaType::QByteArray) {
        const QByteArray bytes = v.toByteArray();
        bool text = true;
        for (char c : bytes)
            text = text && c >= 0x20 && c < 0x7f;
        if (!text)
            return std::to_string(bytes.size()) + " bytes " + bytes.left(16).toHex(' ').toStdString() +
                   (bytes.size() > 16 ? " ..." : "");
    }
    QString text = v.toString();
    if (text.size() > 40)
        text = text.left(40) + QStringLiteral("...");
    if (v.userType() == QMetaType::QString || v.userType() == QMetaType::QByteArray)
        text = QLatin1Char('"') + text + QLatin1Char('"');
    return text.toStdString();
}

// A metadata block (the root) or a section record, and everything below.
void Metadata(BlockFileStruct& record, TileTable& table, int depth, int level)
{
    const std::vector<BlockIndexEntry> index = ReadBlockIndex(record);
    record.Seek(0);
    const QByteArray name = ReadByteString(record);
    const std::uint64_t base = std::uint64_t(record.Pos());
    Indent(depth);
    std::printf("%s \"%s\", %zu entries\n", level == 0 ? "metadata" : "section", name.constData(), index.size());
    if (level > kMaxSectionDepth) {
        Indent(depth + 1);
        std::printf("error: sections nested deeper than %d\n", kMaxSectionDepth);
        return;
    }
    for (const BlockIndexEntry& e : index) {
        if (e.length == 0)
            continue;
        try {
            BlockFileStruct child(record, BlockStart(base, e), e.length);
            if (e.key == MetadataKeys::Section) {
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
            if (!value.known) {
                std::printf(": dropped\n");
                continue;
            }
            std::string shown;
            for (std::size_t i = 0; i < value.elements.size() && i < 8; ++i)
                shown += (i ? ", " : "") + ShortValue(value.elements[i]);
            std::printf(": %s%s\n", shown.c_str(), value.elements.size() > 8 ? ", ..." : "");
        } catch (const FileFormatError& error) {
            Indent(depth + 1);
            std::printf("error: %s\n", qPrintable(error.Message()));
        }
    }
}

void Record(BaseReadWrite& stream, int depth, TileTable* table);
void Block(BaseReadWrite& parent, const BlockIndexEntry& e, std::uint64_t base, int depth, TileTable* table);

const char* KindName(std::uint32_t code)
{
    switch (code) {
    case LayerKeys::Group: return "group";
    case LayerKeys::Raster: return "raster layer";
    case LayerKeys::Texture: return "texture layer";
    case LayerKeys::Adjust: return "adjustment layer";
    case LayerKeys::Shapes: return "shapes layer";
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
    const QString name = Document::LayerCombiner::GetModeName(int(mode));
    return (name.isEmpty() ? std::string("unknown mode") : name.toStdString()) + " (" + std::to_string(mode) + ")";
}

// Sub-block offsets start where the header ends; for kinds with a header
// extension that is known from the framing alone: the record less its
// sub-blocks and index.
std::int64_t HeaderEnd(BaseReadWrite& record, const std::vector<BlockIndexEntry>& index)
{
    std::uint64_t blocks = 0;
    for (const BlockIndexEntry& e : index)
        blocks += e.length;
    std::int64_t at = record.Size() - 4;
    const std::uint32_t n = record.ReadDwordAt(&at);
    return record.Size() - 4 - std::int64_t(n) - std::int64_t(blocks);
}

void LayerRecord(BlockFileStruct& record, std::uint32_t code, int depth, int level, TileTable* table)
{
    if (level > kMaxGroupDepth) {
        Indent(depth);
        std::printf("error: groups nested deeper than %d\n", kMaxGroupDepth);
        return;
    }
    const std::vector<BlockIndexEntry> index = ReadBlockIndex(record);
    record.Seek(0);
    const IlvexLayerStruct h = ReadLayerHeader(record);
    const std::int64_t common = record.Pos();
    const std::int64_t base = HeaderEnd(record, index);
    Indent(depth);
    if (code == LayerKeys::Group && h.id == 0 && level == 0)
        std::printf("root group");
    else
        std::printf("%s \"%s\" id %u", KindName(code), h.name.toUtf8().constData(), h.id);
    std::printf(", %s, opacity %g%s%s", ModeText(h.mode).c_str(), h.opacity, h.flags & 1 ? "" : ", hidden",
                h.selected ? ", selected" : "");
    if (base > common)
        std::printf(", %lld bytes of kind header", (long long)(base - common));
    std::printf("\n");
    if (base < common) {
        Indent(depth + 1);
        std::printf("error: sub-blocks overlap the header\n");
        return;
    }
    for (const BlockIndexEntry& e : index) {
        try {
            if (e.key == EffectsListKey) {
                BlockFileStruct list(record, BlockStart(std::uint64_t(base), e), e.length);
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
            } else if (e.key == LayerKeys::VectorMask || e.key == LayerKeys::VectorMaskSized) {
                Indent(depth + 1);
                std::printf("vector mask: ");
                DocPathBlock(record, e, std::uint64_t(base), 0,
                             e.key == LayerKeys::VectorMask ? PathRevisionTerminated : PathRevisionSized);
            } else if ((e.key == LayerKeys::Mask || e.key == LayerKeys::MaskOld) && table) {
                BlockFileStruct block(record, BlockStart(std::uint64_t(base), e), e.length);
                DataStorage::DataChannel mask;
                if (e.key == LayerKeys::Mask)
                    ReadChannelRecord(block, *table, mask, nullptr);
                else
                    ReadInlineChannelRecord(block, *table, mask, nullptr);
                std::uint8_t value[8];
                Indent(depth + 1);
                std::printf("layer mask%s %dx%d type %d at (%d, %d), %d tiles%s\n",
                            e.key == LayerKeys::MaskOld ? " (inline)" : "", mask.width(), mask.height(),
                            int(mask.type()), h.maskOffset.x, h.maskOffset.y, mask.tileCount(),
                            mask.isUniform(value) ? ", uniform" : "");
            } else if (KindName(e.key)) {
                BlockFileStruct child(record, BlockStart(std::uint64_t(base), e), e.length);
                LayerRecord(child, e.key, depth + 1, e.key == LayerKeys::Group ? level + 1 : level, table);
            } else {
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
    try {
        BlockFileStruct block(parent, BlockStart(base, e), e.length);
        Ilvex::Document::Selection selection;
        ReadSelectionRecord(block, table, selection);
        const IRect box = selection.GetBounds();
        Indent(depth);
        std::printf("selection \"%s\" flags 0x%x at (%g, %g), bounds (%d, %d, %d, %d)", selection.GetName().toUtf8().constData(),
                    selection.GetFlags() & 1u, selection.GetOffset().x, selection.GetOffset().y, box.left, box.top,
                    box.right, box.bottom);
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
    if (revision == 0) {
        std::printf("path record (key %u, %llu bytes), not read under this document key\n", e.key,
                    (unsigned long long)e.length);
        return;
    }
    try {
        BlockFileStruct block(parent, BlockStart(base, e), e.length);
        Ilvex::Document::DocPath path;
        DataStorage::tBufferMgr<DataStorage::PixelPlane> context;
        // Geometry only: nothing is rendered for a listing.
        ReadDocPathRecordOfRevision(block, revision, path, context, 0);
        const Ilvex::Document::DocPath::sDataHolder& d = path.GetData();
        std::size_t elements = 0;
        const int count = d.paths ? d.paths->count() : 0;
        for (int i = 0; i < count; ++i)
            elements += d.paths->at(i)->elements().size();
        std::printf("path \"%s\" (key %u%s) at (%g, %g), angle %g, scale %g x %g, %d paths, %zu elements\n",
                    path.GetName().toUtf8().constData(), e.key,
                    e.key == DocPathKeyFirst || e.key == DocPathKeyFirstSized ? ", id 1" : "", d.position.x,
                    d.position.y, double(d.angle), d.scaleX, d.scaleY, count, elements);
    } catch (const FileFormatError& error) {
        std::printf("path: error: %s\n", qPrintable(error.Message()));
    }
}

// The document header (the active path id only under the current key), then
// the root group and the other sub-blocks.
void DocumentRecord(BlockFileStruct& record, std::uint32_t key, int depth, TileTable* table)
{
    const std::vector<BlockIndexEntry> index = ReadBlockIndex(record);
    record.Seek(0);
    const QString name = ReadUtf16String(record);
    const std::uint32_t width = record.ReadDword();
    const std::uint32_t height = record.ReadDword();
    const std::uint32_t set = record.ReadDword();
    const int type = std::int8_t(record.ReadByte());
    const std::uint32_t selection = record.ReadDword();
    const std::uint32_t path = key == Keys::Document ? record.ReadDword() : 0;
    const std::uint64_t base = std::uint64_t(record.Pos());
    Indent(depth);
    std::printf("document \"%s\" %ux%u, channels 0x%x, type %d, active selection %u, active path %u\n",
                name.toUtf8().constData(), width, height, set, type, selection, path);
    for (const BlockIndexEntry& e : index) {
        if (table && e.key == DocumentKeys::Selection) {
            Selection(record, e, base, depth, *table);
            continue;
        }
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
            BlockFileStruct root(record, BlockStart(base, e), e.length);
            LayerRecord(root, e.key, depth + 1, 0, table);
        } catch (const FileFormatError& error) {
            Indent(depth + 1);
            std::printf("error: %s\n", qPrintable(error.Message()));
        }
    }
}

void Block(BaseReadWrite& parent, const BlockIndexEntry& e, std::uint64_t base, int depth, TileTable* table)
{
    Indent(depth);
    std::printf("key 0x%x at %llu, %llu bytes\n", e.key, (unsigned long long)e.offset, (unsigned long long)e.length);
    try {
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
    std::vector<BlockIndexEntry> index;
    try {
        index = ReadBlockIndex(stream);
    } catch (const FileFormatError& error) {
        Indent(depth);
        std::printf("leaf (%s)\n", error.Message() == QLatin1String("CRC error!") ? "CRC error in what reads as an index" : "no index");
        return;
    }
    std::uint64_t blocks = 0;
    for (const BlockIndexEntry& e : index)
        blocks += e.length;
    std::uint32_t n = 0;
    std::int64_t at = stream.Size() - 4;
    n = stream.ReadDwordAt(&at);
    const std::int64_t header = stream.Size() - 4 - std::int64_t(n) - std::int64_t(blocks);
    Indent(depth);
    std::printf("record: header %lld bytes, %zu sub-blocks, index CRC ok\n", (long long)header, index.size());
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
    SaveOptionsRef options = png->CreateSaveOptions(2, int(plane.colorChannelType()), plane.size(), 0, 0, QString());
    png->AttachPlane(options, plane, profile, MetaData::ptr_t(new MetaData));
    options->fileName = path;
    if (!manager.Save(options, nullptr)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(manager.ErrorText()));
        return false;
    }
    return true;
}

// --composite and --thumbnail: the format's own entry points.
bool Export(const QString& input, const QString& composite, const QString& thumbnail)
{
    FileFormatIlvex format;
    bool ok = true;
    if (!composite.isEmpty()) {
        QFile device(input);
        DataStorage::PixelPlane plane;
        ProfileRef profile;
        MetaData::ptr_t meta;
        if (!device.open(QIODevice::ReadOnly) || !format.LoadPlane(&device, plane, profile, meta, nullptr, nullptr)) {
            std::fprintf(stderr, "composite: %s\n", qPrintable(format.ErrorText()));
            ok = false;
        } else {
            ok = SavePng(plane, profile, composite) && ok;
        }
    }
    if (!thumbnail.isEmpty()) {
        QFile device(input);
        QImage image;
        if (!device.open(QIODevice::ReadOnly) || !format.LoadThumbnail(&device, image, 256, nullptr)) {
            std::fprintf(stderr, "thumbnail: %s\n", qPrintable(format.ErrorText()));
            ok = false;
        } else {
            DataStorage::PixelPlane plane;
            GPU::QImageToPixelPlane(plane, image);
            ok = SavePng(plane, ProfileRef(), thumbnail) && ok;
        }
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString input, composite, thumbnail;
    bool usage = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fprintf(stdout, "usage: ilvex-dump FILE [--composite OUT.png] [--thumbnail OUT.png]\n");
            return 0;
        }
        if ((std::strcmp(argv[i], "--composite") == 0 || std::strcmp(argv[i], "--thumbnail") == 0) && i + 1 < argc) {
            (argv[i][2] == 'c' ? composite : thumbnail) = QString::fromLocal8Bit(argv[i + 1]);
            ++i;
        } else if (input.isEmpty() && argv[i][0] != '-') {
            input = QString::fromLocal8Bit(argv[i]);
        } else {
            usage = true;
        }
    }
    if (usage || input.isEmpty()) {
        std::fprintf(stderr, "usage: ilvex-dump FILE [--composite OUT.png] [--thumbnail OUT.png]\n");
        return 1;
    }
    QFile device(input);
    if (!device.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(input));
        return 1;
    }
    IlvexFileStruct file(&device);
    try {
        char magic[8] = {};
        if (file.ReadBytes(magic, 8) != 8 || std::memcmp(magic, kFileMagic, 8) != 0) {
            std::fprintf(stderr, "not a native document file\n");
            return 1;
        }
        BlockFileStruct top(file, kTopLevelStart, std::uint64_t(file.Size() - kTopLevelStart));
        const std::vector<BlockIndexEntry> index = ReadBlockIndex(top);
        top.Seek(0);
        const int current = top.ReadWord();
        const std::uint64_t base = std::uint64_t(top.Pos());
        TileTable table = ReadTileTable(top, index, base);
        std::printf("native document file, %lld bytes, current document %d\n", (long long)file.Size(), current);
        std::printf("top-level index: %zu blocks, CRC ok; tile table: %zu tiles\n", index.size(), table.Count());
        for (const BlockIndexEntry& e : index)
            Block(top, e, base, 1, &table);
    } catch (const FileFormatError& error) {
        std::fprintf(stderr, "top level: %s\n", qPrintable(error.Message()));
        return 1;
    }
    if ((!composite.isEmpty() || !thumbnail.isEmpty()) && !Export(input, composite, thumbnail))
        return 1;
    return 0;
}
