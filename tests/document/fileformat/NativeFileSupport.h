#pragma once

// A native file in memory opened for reading the way a loader opens it:
// the top-level window (after the magic when the bytes start with it), its
// index, the base of its sub-blocks and the shared tile table. Used by the
// native tests, fuzz targets and benchmarks; no test framework inside.

#include "document/fileformat/native/BlockFileStruct.h"
#include "document/fileformat/native/ChannelBlocks.h"
#include "document/fileformat/native/IlvexFileStruct.h"
#include "document/fileformat/native/NativeContainer.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace NativeTest {

struct OpenedFile {
    // Throws what the container throws for a damaged top-level index.
    explicit OpenedFile(const QByteArray& bytes)
        : data(bytes)
    {
        using namespace Ilvex::Document::FileFormat::Native;
        device.setBuffer(&data);
        device.open(QIODevice::ReadOnly);
        file = std::make_unique<IlvexFileStruct>(&device);
        const bool magic = data.size() >= 8 && std::memcmp(data.constData(), kFileMagic, 8) == 0;
        const std::int64_t start = magic ? kTopLevelStart : 0;
        top = std::make_unique<BlockFileStruct>(*file, std::uint64_t(start), std::uint64_t(data.size() - start));
        index = ReadBlockIndex(*top);
        top->Seek(0);
        top->ReadWord();
        base = std::uint64_t(top->Pos());
        table = std::make_unique<TileTable>(ReadTileTable(*top, index, base));
    }

    // A window over the entry's block.
    std::unique_ptr<Ilvex::Document::FileFormat::Native::BlockFileStruct>
    Window(const Ilvex::Document::FileFormat::Native::BlockIndexEntry& entry) const
    {
        using namespace Ilvex::Document::FileFormat::Native;
        return std::make_unique<BlockFileStruct>(*top, BlockStart(base, entry), entry.length);
    }

    QByteArray data;
    QBuffer device;
    std::unique_ptr<Ilvex::Document::FileFormat::Native::IlvexFileStruct> file;
    std::unique_ptr<Ilvex::Document::FileFormat::Native::BlockFileStruct> top;
    std::vector<Ilvex::Document::FileFormat::Native::BlockIndexEntry> index;
    std::uint64_t base = 0;
    std::unique_ptr<Ilvex::Document::FileFormat::Native::TileTable> table;
};

} // namespace NativeTest
