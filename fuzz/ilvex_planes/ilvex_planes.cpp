// Fuzz target: the native format's tile table, plane and channel records.
//
// The input is a native file (magic first) or a bare top-level record: its
// index is read from the end, the tile table is built from its key-30 and
// key-13 blocks, and every other entry is read as a plane record and as a
// single tiled and inline channel record, all against the one table, so
// that tiles are shared between the records as a real load shares them.
// Every plane read is settled with ExpandPlaneTiles, and every channel must
// have the size and tile count it claims. FileFormatError is the readers'
// only exception; the allocation limit catches counts trusted too far.

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/Progress.h"
#include "document/fileformat/native/BlockFileStruct.h"
#include "document/fileformat/native/ChannelBlocks.h"
#include "document/fileformat/native/IlvexFileStruct.h"
#include "document/fileformat/native/NativeContainer.h"

#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;
using namespace Ilvex::Document::FileFormat::Native;

namespace {

void CheckChannel(const DataStorage::DataChannel& channel)
{
    const int expected = ((channel.width() + 63) / 64) * ((channel.height() + 63) / 64);
    if (channel.tileCount() != expected) {
        std::fprintf(stderr, "channel %dx%d with %d tiles\n", channel.width(), channel.height(), channel.tileCount());
        std::abort();
    }
    for (int slot = 0; slot < channel.tileCount(); ++slot)
        if (channel.tileAt(slot)->elementSize != channel.elementSize()) {
            std::fprintf(stderr, "tile of %d bytes in a channel of %d\n", channel.tileAt(slot)->elementSize,
                         channel.elementSize());
            std::abort();
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    IlvexFileStruct file(&device);
    const bool withMagic = size >= 8 && std::memcmp(data, kFileMagic, 8) == 0;
    try {
        BlockFileStruct top(file, withMagic ? kTopLevelStart : 0, std::uint64_t(size));
        const std::vector<BlockIndexEntry> index = ReadBlockIndex(top);
        top.Seek(0);
        top.ReadWord();
        const std::uint64_t base = std::uint64_t(top.Pos());
        TileTable table = ReadTileTable(top, index, base);
        int opened = 0;
        for (const BlockIndexEntry& e : index) {
            if (e.key == Keys::TileRun || e.key == Keys::TileBlockOld)
                continue;
            if (++opened > 32)
                break;
            for (int reader = 0; reader < 3; ++reader) {
                try {
                    BlockFileStruct record(top, BlockStart(base, e), e.length);
                    if (reader == 0) {
                        DataStorage::PixelPlane plane;
                        ReadPlaneRecord(record, table, plane, nullptr);
                        ExpandPlaneTiles(plane);
                        for (int id = 1; id <= 30; ++id)
                            if (const DataStorage::DataChannel* channel = plane.channel(ChannelId(id)))
                                CheckChannel(*channel);
                    } else {
                        DataStorage::DataChannel channel;
                        if (reader == 1)
                            ReadChannelRecord(record, table, channel, nullptr);
                        else
                            ReadInlineChannelRecord(record, table, channel, nullptr);
                        CheckChannel(channel);
                    }
                } catch (const FileFormatError&) {
                }
            }
        }
    } catch (const FileFormatError&) {
    }
    return 0;
}
