// Prints the block tree of a native document file: every block with its key,
// offset and length, each record's index with its CRC status (blocks whose
// index reads are shown as records with their sub-blocks), the tile runs with
// their codec and record count, each plane's channels with their size,
// type and form, and the metadata blocks (file-wide and per document) as
// their section tree with each value's name, type code and a short value:
//   ilvex-dump FILE
// Exit status 1 when the file is not a native file or its top-level index is
// damaged; damage below the top level is printed and the walk goes on.

#include "datastorage/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/native/BlockFileStruct.h"
#include "document/fileformat/native/ChannelBlocks.h"
#include "document/fileformat/native/IlvexFileStruct.h"
#include "document/fileformat/native/NativeContainer.h"
#include "document/fileformat/native/NativeMetadata.h"

#include <QColor>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;
using namespace Ilvex::Document::FileFormat::Native;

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

void Record(BaseReadWrite& stream, int depth, TileTable& table);

void Block(BaseReadWrite& parent, const BlockIndexEntry& e, std::uint64_t base, int depth, TileTable& table,
           bool topLevel)
{
    Indent(depth);
    std::printf("key 0x%x at %llu, %llu bytes\n", e.key, (unsigned long long)e.offset, (unsigned long long)e.length);
    try {
        if (e.key == Keys::TileRun || e.key == Keys::TileBlockOld) {
            TileRun(parent, e, base, depth);
            return;
        }
        if (topLevel && IsPlaneKey(e.key)) {
            Plane(parent, e, base, table, depth);
            return;
        }
        BlockFileStruct block(parent, BlockStart(base, e), e.length);
        if ((topLevel && e.key == Keys::FileMetadata) || (!topLevel && e.key == MetadataKeys::DocumentBlock)) {
            Metadata(block, table, depth + 1, 0);
            return;
        }
        Record(block, depth + 1, table);
    } catch (const FileFormatError& error) {
        Indent(depth + 1);
        std::printf("error: %s\n", qPrintable(error.Message()));
    }
}

// A block whose index reads is shown as a record; anything else as a leaf.
// The header's length is not known below the top level: sub-blocks are
// placed from the end of the index backwards, as the framing allows.
void Record(BaseReadWrite& stream, int depth, TileTable& table)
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
        Block(stream, e, std::uint64_t(header), depth, table, false);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fprintf(stdout, "usage: ilvex-dump FILE\n");
        return argc == 2 ? 0 : 1;
    }
    QFile device(QString::fromLocal8Bit(argv[1]));
    if (!device.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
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
            Block(top, e, base, 1, table, true);
    } catch (const FileFormatError& error) {
        std::fprintf(stderr, "top level: %s\n", qPrintable(error.Message()));
        return 1;
    }
    return 0;
}
