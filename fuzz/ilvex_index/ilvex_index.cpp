// Fuzz target: the native format's block index, windows and small values.
//
// Byte 0 picks what is read inside each block (bits 0-2 the first reader,
// bit 3 nested indexes, bits 4-7 a start offset for reads at an offset);
// the rest is a record whose index is read from its end. Every entry is
// opened as a window, and inside it the readers run until the window is
// used up: varints, UTF-16 and byte strings, colour records, single values
// and arrays at the position and at offsets, byte arrays, decodes through
// the window's codec, and the window's own index. After each read the
// window must keep its promises: the position stays inside it, array reads
// deliver no more than what was left, byte arrays are no larger than what
// is left, and a window over a window stays inside its parent.

#include "../FuzzQuiet.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/native/BlockFileStruct.h"
#include "document/fileformat/native/NativeContainer.h"
#include "document/fileformat/native/ValueRecords.h"
#include "document/fileformat/stream/BaseReadWrite.h"

#include "cmm/converters/ColorExchange.h"

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Ilvex::Document::FileFormat;
using namespace Ilvex::Document::FileFormat::Native;

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

void CheckInside(BlockFileStruct& w)
{
    const std::int64_t pos = w.Pos();
    if (pos < 0 || pos > w.Size())
        Fail("position outside the window");
    if (w.Start() < 0 || w.Start() + w.Size() > w.Parent().Size())
        Fail("window outside its parent");
}

// One reader; false when it made no progress.
bool ReadOne(BlockFileStruct& w, int kind, std::int64_t offsetSeed)
{
    const std::int64_t before = w.Pos();
    const std::int64_t left = w.Size() - before;
    switch (kind & 7) {
    case 0: ReadVarint(w); break;
    case 1: ReadUtf16String(w); break;
    case 2: ReadByteString(w); break;
    case 3: ReadColorRecord(w); break;
    case 4: {
        std::uint32_t dwords[64];
        const std::int64_t got = w.ReadDwords(dwords, 64);
        if (got < 0 || got * 4 > left)
            Fail("array read past the window");
        std::int64_t at = offsetSeed % (w.Size() + 1);
        std::uint16_t words[64];
        const std::int64_t gotAt = w.ReadWordsAt(words, 64, &at);
        if (gotAt < 0 || gotAt > 64 || at > w.Size())
            Fail("array read at an offset past the window");
        if (w.Pos() != before + got * 4)
            Fail("read at an offset moved the position");
        if (got == 0)
            return false;
        break;
    }
    case 5: {
        const QByteArray bytes = w.ReadByteArray(offsetSeed * 977 + 1);
        if (bytes.size() > left)
            Fail("byte array larger than the window");
        if (bytes.isEmpty())
            return false;
        break;
    }
    case 6: {
        std::int64_t at = offsetSeed % (w.Size() + 8);
        w.ReadQwordAt(&at);
        w.ReadDword();
        break;
    }
    default: {
        std::vector<std::uint8_t> tile(4096);
        SetBlockCodec(w, std::uint8_t(offsetSeed & 3));
        const std::int64_t got = w.DecodeBytes(tile.data(), 4096);
        if (got > 4096)
            Fail("decode delivered more than asked");
        if (w.Pos() > w.Size())
            Fail("decode left the window");
        if (w.Pos() == before)
            return false;
        break;
    }
    }
    return w.Pos() != before;
}

void Walk(BlockFileStruct& w, int kind, std::int64_t offsetSeed, int depth)
{
    if ((kind & 8) && depth < 3) {
        try {
            const std::vector<BlockIndexEntry> index = ReadBlockIndex(w);
            int opened = 0;
            for (const BlockIndexEntry& e : index) {
                if (++opened > 16)
                    break;
                try {
                    BlockFileStruct inner(w, BlockStart(0, e), e.length);
                    if (inner.Start() + inner.Size() > w.Size())
                        Fail("inner window outside its parent");
                    Walk(inner, kind + 1, offsetSeed + opened, depth + 1);
                } catch (const FileFormatError&) {
                }
            }
        } catch (const FileFormatError&) {
        }
        w.Seek(0);
    }
    for (int step = 0; step < 4096; ++step) {
        bool moved = false;
        try {
            moved = ReadOne(w, kind + step, offsetSeed + step);
        } catch (const FileFormatError&) {
            moved = false;
        }
        CheckInside(w);
        if (!moved)
            break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(FuzzSupport::QuietHandler), true);
    (void)quiet;
    if (size < 2)
        return 0;
    const int kind = data[0] & 15;
    const std::int64_t offsetSeed = data[0] >> 4;
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), int(size - 1));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    BaseReadWrite stream(&device, BaseReadWrite::LittleEndian);
    try {
        const std::vector<BlockIndexEntry> index = ReadBlockIndex(stream);
        // A record's header is unknown here: the base is its first byte, or
        // the two bytes of a top-level record when the kind says so.
        const std::uint64_t base = (kind & 1) ? 2 : 0;
        int opened = 0;
        for (const BlockIndexEntry& e : index) {
            if (++opened > 64)
                break;
            try {
                BlockFileStruct w(stream, BlockStart(base, e), e.length);
                CheckInside(w);
                Walk(w, kind, offsetSeed, 0);
            } catch (const FileFormatError&) {
            }
        }
    } catch (const FileFormatError&) {
    }
    // The whole input as one window too, so that values are read even
    // where no index could be.
    try {
        BlockFileStruct all(stream, 0, std::uint64_t(bytes.size()));
        Walk(all, kind & 7, offsetSeed, 3);
    } catch (const FileFormatError&) {
    }
    return 0;
}
