// Prints the block tree of a native document file: every block with its key,
// offset and length, each record's index with its CRC status (blocks whose
// index reads are shown as records with their sub-blocks), the tile runs with
// their codec and record count, and each plane's channels with their size,
// type and form:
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

void Record(BaseReadWrite& stream, int depth, TileTable* table);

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
    const std::int64_t header = stream.Size() - 4 - std::int64_t(n) - 4 - std::int64_t(blocks);
    Indent(depth);
    std::printf("record: header %lld bytes, %zu sub-blocks, index CRC ok\n", (long long)header, index.size());
    if (header < 0)
        return;
    for (const BlockIndexEntry& e : index)
        Block(stream, e, std::uint64_t(header), depth, nullptr);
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
            Block(top, e, base, 1, &table);
    } catch (const FileFormatError& error) {
        std::fprintf(stderr, "top level: %s\n", qPrintable(error.Message()));
        return 1;
    }
    return 0;
}
