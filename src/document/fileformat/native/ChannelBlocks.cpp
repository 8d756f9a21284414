/*
 * Saves and loads channels as lists of tile numbers, with the tile data kept apart in one shared
 * table. On saving, a channel record holds only numbers, while its tiles queue up in the file's
 * Saved() state; WriteTileRuns encodes that queue, so it must run after the last channel record.
 * On loading the order is reversed: ReadTileTable first notes where each tile record lies, then
 * the plane and channel readers call LoadTile, which decodes a tile at its first reference and
 * shares it from then on. A tile's number is its place in the queue and also its place in the
 * table, so neither side may reorder tiles. Readers build into local objects and swap them in at
 * the end, so a throw leaves the caller's object as it was.
 */
#include "document/fileformat/native/ChannelBlocks.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/ImageLimits.h"
#include "document/fileformat/framework/Progress.h"
#include "document/fileformat/native/BlockFileStruct.h"
#include "document/fileformat/native/IlvexFileStruct.h"
#include "document/fileformat/native/SavedTiles.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Ilvex::Document::FileFormat::Native {

using DataStorage::DataChannel;

namespace {

constexpr std::uint8_t kUniformForm = 77;
// Bits 1 to 30 set, bits 0 and 31 clear: the same ids that the loops over a plane's channels
// visit.
constexpr std::uint32_t kPlaneChannels = 0x7ffffffe;
constexpr std::int64_t kHeaderBytes = 10;
// Width and height (4 bytes each) and the type byte. There is no form byte here, so the record's
// length has to tell the two forms apart.
constexpr std::int64_t kInlineHeaderBytes = 9;
constexpr int kTileSamples = DataStorage::TileElements;
// The uint16 size of a tile record.
constexpr std::int64_t kMaxTileBytes = 0xFFFF;
// Loaded tiles are kept in holder channels of this many tiles across.
constexpr int kHolderColumns = 1024;

[[noreturn]] void ThrowDamaged()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

[[noreturn]] void ThrowWriteError()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
}

[[noreturn]] void ThrowReadError()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
}

// 0 to 3 for element sizes 1, 2, 4 and 8.
int SizeSlot(int elementSize)
{
    // Element sizes are powers of two, so the count of trailing zero bits is their logarithm: 8 is
    // binary 1000 and gives slot 3. The result indexes the holders and loaded arrays of the tile
    // table.
    return std::countr_zero(unsigned(elementSize));
}

std::int64_t WriteValue(BaseReadWrite& stream, const std::uint8_t* value, int elementSize)
{
    // With little-endian byte order the copy fills the low bytes of the zeroed integer, so the
    // narrowing casts below keep exactly the sample. A 2-byte sample 0x3C00 becomes the 64-bit
    // value 0x3C00 and is written as that word.
    std::uint64_t bits = 0;
    std::memcpy(&bits, value, std::size_t(elementSize));
    switch (elementSize) {
    case 1: return stream.WriteByte(std::uint8_t(bits));
    case 2: return stream.WriteWord(std::uint16_t(bits));
    case 4: return stream.WriteDword(std::uint32_t(bits));
    case 8: return stream.WriteQword(bits);
    default: ThrowWriteError();
    }
}

// One sample in its type's width: float bits travel as integers of that
// width, so nothing about them is changed on the way.
void ReadValue(BaseReadWrite& stream, std::uint8_t* value, int elementSize)
{
    std::uint64_t bits = 0;
    switch (elementSize) {
    case 1: bits = stream.ReadByte(); break;
    case 2: bits = stream.ReadWord(); break;
    case 4: bits = stream.ReadDword(); break;
    case 8: bits = stream.ReadQword(); break;
    default: ThrowDamaged();
    }
    std::memcpy(value, &bits, std::size_t(elementSize));
}

// A channel type as the file stores it: only the built-in types are read.
DataStorage::ChannelType ReadType(BaseReadWrite& stream)
{
    // The cast restores the sign: byte 0xFF has to become type -1, not 255, before it is compared
    // with the built-in types.
    const int type = std::int8_t(stream.ReadByte());
    if (!DataStorage::isBuiltinType(type))
        ThrowDamaged();
    return DataStorage::ChannelType(type);
}

// Called before the first byte of a record is written, so a refused channel leaves no half-written
// header behind.
void CheckWritable(const DataChannel& channel)
{
    if (!DataStorage::isBuiltinType(channel.type()))
        ThrowWriteError();
}

std::int64_t WriteChannelHeader(IlvexFileStruct& file, const DataChannel& channel, std::uint8_t form)
{
    std::int64_t written = file.WriteDword(std::uint32_t(channel.width()));
    written += file.WriteDword(std::uint32_t(channel.height()));
    written += file.WriteByte(std::uint8_t(std::int8_t(channel.type())));
    return written + file.WriteByte(form);
}

// Writes the size word first and corrects it once the encoded length is known. The returned length
// counts the size word too, because WriteTileRuns adds it up into the length of the run.
std::int64_t WriteTileRecord(IlvexFileStruct& file, DataChannel::Tile* tile)
{
    const int elementSize = tile->elementSize;
    const std::int64_t start = file.Pos();
    // Already the final size for a tile of one value; for a tile with data it only holds the place
    // until the encoding is done.
    file.WriteWord(std::uint16_t(elementSize));
    if (tile->state() != DataChannel::TileState_Data) {
        std::uint8_t value[8] = {};
        tile->value(value);
        return 2 + WriteValue(file, value, elementSize);
    }
    // The tile stays pinned while the codec reads its data. Unpinning in a destructor covers the
    // throws below as well as the normal return.
    struct ReadPin {
        DataChannel::Tile* tile;
        explicit ReadPin(DataChannel::Tile* t) : tile(t) { tile->pin(0); }
        ~ReadPin() { tile->unpin(0); }
    } pin(tile);
    // An encoding exactly as long as one element is refused further down, because LoadTile tells
    // the two kinds of record apart by size alone: a tile of doubles coded into 8 bytes would come
    // back as a single value.
    std::int64_t coded = 0;
    switch (elementSize) {
    case 1: coded = file.EncodeBytes(tile->data, kTileSamples); break;
    case 2: coded = file.EncodeWords(reinterpret_cast<const std::uint16_t*>(tile->data), kTileSamples); break;
    case 4: coded = file.EncodeFloats(reinterpret_cast<const float*>(tile->data), kTileSamples); break;
    case 8: coded = file.EncodeDoubles(reinterpret_cast<const double*>(tile->data), kTileSamples); break;
    default: ThrowWriteError();
    }
    // The size is a uint16: a larger encoding would be read back as another
    // tile's bytes, so it is refused here rather than written wrapped.
    if (coded <= 0 || coded > kMaxTileBytes || coded == elementSize)
        ThrowWriteError();
    // Back to the size word to fill in the real length, then forward past the data, so that the
    // next record starts right behind this one.
    if (!file.Seek(start))
        ThrowWriteError();
    file.WriteWord(std::uint16_t(coded));
    if (!file.Seek(start + 2 + coded))
        ThrowWriteError();
    return 2 + coded;
}

// Null when there is no progress object or it is of another kind. Callers then skip setting totals
// and weights but still report their steps through the original pointer.
DataStorage::ProgressData* Stages(DataStorage::BaseProgressData* progress)
{
    return dynamic_cast<DataStorage::ProgressData*>(progress);
}

// Channels must hold tiles of their own size and type before one is built.
ISize CheckedSize(std::uint32_t width, std::uint32_t height)
{
    // Must come before the casts to int: a width of 0xFFFFFFFF would otherwise turn into -1.
    CheckImageSize(width, height);
    return ISize{int(width), int(height)};
}

// Rounds up in both directions, so partly covered edge tiles count: 100 x 64 pixels give (163 /
// 64) * (127 / 64) = 2 * 1 = 2 tiles. The sums are 64-bit so that a width near the uint32 limit
// does not wrap.
std::int64_t TileCountOf(std::uint32_t width, std::uint32_t height)
{
    return ((std::int64_t(width) + 63) / 64) * ((std::int64_t(height) + 63) / 64);
}

// Expects the stream right behind the header and a size that has already been checked; it does no
// size check of its own.
void ReadUniform(BaseReadWrite& stream, const ISize& size, DataStorage::ChannelType type, DataChannel& out,
                 DataStorage::BaseProgressData* progress)
{
    std::uint8_t value[8] = {};
    ReadValue(stream, value, DataStorage::elementSizeOf(type));
    DataChannel channel(size, type);
    DataStorage::fillRect(channel, IRect(0, 0, size.width, size.height), value);
    StepProgress(progress);
    out.swap(channel);
}

void ReadReferences(BaseReadWrite& stream, TileTable& table, std::uint32_t width, std::uint32_t height,
                    DataStorage::ChannelType type, DataChannel& out, DataStorage::BaseProgressData* progress)
{
    // Compared with the bytes left before the channel is built, so a short record cannot cause a
    // large allocation: 6400 x 6400 pixels mean 10000 tiles and need at least 10000 bytes of
    // references.
    const std::int64_t tiles = TileCountOf(width, height);
    // Every reference takes at least one byte.
    const std::int64_t left = stream.Size() - stream.Pos();
    if (tiles > left)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read beyond of file!"));
    DataChannel channel(CheckedSize(width, height), type);
    if (DataStorage::ProgressData* stages = Stages(progress))
        stages->setTotal(int(std::min<std::int64_t>(tiles, 0x7fffffff)));
    // Our own place in the list of references, taken again right after each number is read and
    // before LoadTile can move the device. The seek stands at the top of the loop because after
    // the last reference this may equal the window's size, a position that a window's Seek
    // refuses.
    std::int64_t next = stream.Pos();
    for (std::int64_t i = 0; i < tiles; ++i) {
        // The table may share this stream's device: come back to our place.
        if (!stream.Seek(next))
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read beyond of file!"));
        const std::uint32_t index = ReadVarint(stream);
        next = stream.Pos();
        LoadTile(table, channel, int(i), index);
        StepProgress(progress);
    }
    out.swap(channel);
}

} // namespace

// ---- saving ----------------------------------------------------------------------

std::int64_t WriteChannelRecord(IlvexFileStruct& file, const DataChannel& channel)
{
    if (channel.tileCount() == 0)
        return 0;
    CheckWritable(channel);
    std::int64_t written = WriteChannelHeader(file, channel, 0);
    // The codec is noted now and used only later, when WriteTileRuns encodes the tile, so changing
    // the file's codec between two records affects only tiles entered afterwards.
    const std::uint8_t codec = CurrentCodecId(file);
    SavedTiles& saved = file.Saved();
    for (int slot = 0; slot < channel.tileCount(); ++slot) {
        // A tile whose uniformity is pending settles first, so that it is
        // entered as the shared uniform tile it is.
        channel.isTileUniform(slot);
        const DataChannel::TileReadOnly cursor(&channel, slot);
        DataChannel::Tile* tile = cursor.tile();
        // The size of the queue before the push is the new tile's number. Tiles A, B, A entered
        // into an empty map give references 0, 1, 0 and two queue entries; a tile met again keeps
        // its number and the codec it was first entered with. The key is the tile's address, so
        // entered tiles have to stay alive and unchanged until WriteTileRuns is done.
        auto [at, added] = saved.map.try_emplace(tile, std::uint32_t(saved.pending.size()));
        if (added)
            saved.pending.push_back({DataChannel::TileRef(tile), codec});
        written += WriteVarint(file, at->second);
    }
    return written;
}

// Does not test that the other tiles hold the same value; the caller has to know that.
// WritePlaneRecord asks isUniform first.
std::int64_t WriteUniformChannelRecord(IlvexFileStruct& file, const DataChannel& channel)
{
    if (channel.tileCount() == 0)
        return 0;
    CheckWritable(channel);
    std::int64_t written = WriteChannelHeader(file, channel, kUniformForm);
    std::uint8_t value[8] = {};
    // Called for its effect, not its result: a pending first tile settles before its value is
    // taken.
    channel.isTileUniform(0);
    channel.tileValue(0, value);
    return written + WriteValue(file, value, channel.elementSize());
}

// Goes over the channels twice: the first pass checks them all and the second writes, so a plane
// that is refused for its sizes or types has put nothing into the file.
std::int64_t WritePlaneRecord(IlvexFileStruct& file, const DataStorage::PixelPlane& plane)
{
    const std::uint32_t mask = plane.channelMask(kPlaneChannels);
    if (mask == 0)
        return 0;
    // The reader takes one size and one type per plane; nothing else is saved.
    const DataChannel* first = nullptr;
    for (int id = 1; id <= 30; ++id) {
        if (!(mask & channelBit(id)))
            continue;
        const DataChannel* channel = plane.channel(ChannelId(id));
        if (!channel)
            ThrowWriteError();
        CheckWritable(*channel);
        if (!first)
            first = channel;
        else if (channel->type() != first->type() || !(channel->size() == first->size()))
            ThrowWriteError();
    }
    // The channel set comes first, since block starts are counted from its end on reading. The
    // index comes last, since the record lengths are known only by then.
    std::int64_t written = file.WriteDword(mask);
    BlockList list;
    for (int id = 1; id <= 30; ++id) {
        if (!(mask & channelBit(id)))
            continue;
        const DataChannel& channel = *plane.channel(ChannelId(id));
        // Only an output for isUniform; the uniform writer takes the value from the channel
        // itself.
        std::uint8_t value[8];
        const std::int64_t bytes = channel.isUniform(value) ? WriteUniformChannelRecord(file, channel)
                                                            : WriteChannelRecord(file, channel);
        // Entered also when empty: the k-th record belongs to the k-th bit.
        list.push_back({Keys::TiledChannel, std::uint64_t(bytes)});
        written += bytes;
    }
    return written + WriteBlockIndex(file, list);
}

// Keeps the queue in its order instead of grouping it by codec, because the references already
// written are places in that order. Tiles with codecs a, a, b, a therefore make three runs, and
// the reader numbers their records 0 to 3 across the runs.
void WriteTileRuns(IlvexFileStruct& file, BlockList& topLevel, DataStorage::BaseProgressData* progress)
{
    std::vector<PendingTile>& pending = file.Saved().pending;
    if (pending.empty())
        return;
    DataStorage::ProgressStage stage(Stages(progress));
    if (DataStorage::ProgressData* stages = Stages(progress))
        stages->setTotal(int(std::min<std::size_t>(pending.size(), 0x7fffffff)));
    std::int64_t run = 0;
    // No codec id is negative, so the first tile always opens a run.
    int current = -1;
    for (const PendingTile& entry : pending) {
        if (entry.codec != current) {
            if (run > 0)
                topLevel.push_back({Keys::TileRun, std::uint64_t(run)});
            SetBlockCodec(file, entry.codec);
            // The length of a run starts at its codec id byte, which ReadTileTable reads from the
            // start of the same block.
            run = file.WriteByte(entry.codec);
            current = entry.codec;
        }
        run += WriteTileRecord(file, entry.tile.get());
        StepProgress(progress);
    }
    // The loop enters a run only when the next one begins, so the last one is entered here. The
    // queue is not empty at this point, so there is always one.
    topLevel.push_back({Keys::TileRun, std::uint64_t(run)});
}

// ---- the tile table --------------------------------------------------------------

struct TileTable::Impl {
    BaseReadWrite* stream = nullptr;
    // The codec last installed on the table stream; -1 before the first tile.
    int currentCodec = -1;
    // In file order; a tile reference is an index into this list.
    std::vector<Entry> entries;
    // Loaded tiles, one holder channel per element size with slot k for
    // entry k: a channel slot can only take a tile from another channel.
    // Holders are whole tiles wide and high, so no tile of theirs is an
    // edge tile and a decoded tile is kept exactly as decoded.
    std::unique_ptr<DataChannel> holders[4];
    // Tells for each holder slot whether its tile has been decoded; a slot not yet marked must not
    // be shared into a channel.
    std::vector<bool> loaded[4];

    // Makes the holder for an element size on first use, in the sample type of that first caller.
    // LoadTile has to compare the type afterwards, since a later caller gets the existing holder
    // whatever type it asks for.
    DataChannel& Holder(int slot, DataStorage::ChannelType type)
    {
        if (!holders[slot]) {
            const std::int64_t count = std::max<std::int64_t>(1, std::int64_t(entries.size()));
            const std::int64_t columns = std::min<std::int64_t>(count, kHolderColumns);
            // Rounded up so that every entry has a slot: 2500 entries give 1024 columns and (2500
            // + 1023) / 1024 = 3 rows. The spare slots of the last row stay unused.
            const std::int64_t rows = (count + columns - 1) / columns;
            holders[slot] = std::make_unique<DataChannel>(
                ISize{int(columns * DataStorage::TileSize), int(rows * DataStorage::TileSize)}, type);
            loaded[slot].assign(std::size_t(count), false);
        }
        return *holders[slot];
    }
};

TileTable::TileTable(BaseReadWrite& stream)
    : impl_(std::make_unique<Impl>())
{
    impl_->stream = &stream;
}

// Defaulted here, not in the header, because unique_ptr needs the complete Impl to destroy it. A
// moved-from table has no Impl left and can only be assigned to or destroyed.
TileTable::TileTable(TileTable&& other) noexcept = default;
TileTable& TileTable::operator=(TileTable&& other) noexcept = default;
TileTable::~TileTable() = default;

BaseReadWrite& TileTable::Stream() const
{
    return *impl_->stream;
}

std::size_t TileTable::Count() const
{
    return impl_->entries.size();
}

const TileTable::Entry& TileTable::At(std::size_t index) const
{
    // An index past the end throws std::out_of_range here, not a file format error; LoadTile makes
    // its own check for numbers that come from a file.
    return impl_->entries.at(index);
}

void TileTable::Append(const Entry& entry)
{
    // Holders are sized by the table when first used.
    if (impl_->holders[0] || impl_->holders[1] || impl_->holders[2] || impl_->holders[3])
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    impl_->entries.push_back(entry);
}

// Reads only the size word of each record and steps over the data, so opening a file decodes no
// tile. The entries are collected in index order over all blocks, which gives each record its
// number.
TileTable ReadTileTable(BaseReadWrite& topLevel, const std::vector<BlockIndexEntry>& index, std::uint64_t base)
{
    TileTable table(topLevel);
    for (const BlockIndexEntry& entry : index) {
        // Blocks of length 0 are passed over because a window of size 0 throws.
        if ((entry.key != Keys::TileRun && entry.key != Keys::TileBlockOld) || entry.length == 0)
            continue;
        BlockFileStruct block(topLevel, BlockStart(base, entry), entry.length);
        const std::uint8_t codec = entry.key == Keys::TileRun ? block.ReadByte() : CodecIds::ZipPred;
        // The window's size, not the length in the index: the window is cut to what the stream
        // really holds, and records are measured against that.
        const std::int64_t end = block.Size();
        std::int64_t position = block.Pos();
        while (position < end) {
            // Positions are stored relative to the table stream, not to this window, which is gone
            // when LoadTile needs them.
            table.Append({std::uint64_t(block.Start() + position), codec});
            const std::uint16_t size = block.ReadWord();
            // A record of size 0 holds nothing any channel could read, and one
            // reaching past its run would be read from the next block's bytes.
            if (size == 0 || position + 2 + size > end)
                ThrowDamaged();
            position += 2 + size;
            // Seek refuses a position equal to the size, which is the normal end of a block. A run
            // with one record of 8 data bytes has size 1 + 2 + 8 = 11; position goes from 1 to 11
            // and the loop ends here.
            if (!block.Seek(position))
                break;
        }
    }
    return table;
}

// Finds the tile in the holder for the channel's element size, decoding it there first if needed,
// then shares it into the channel. A tile record carries no sample type, so the channel's own type
// decides how the bytes are read.
void LoadTile(TileTable& table, DataChannel& channel, int tileNumber, std::uint32_t index)
{
    TileTable::Impl& t = *table.impl_;
    const DataStorage::ChannelType type = channel.type();
    if (!DataStorage::isBuiltinType(type))
        ThrowDamaged();
    const int elementSize = channel.elementSize();
    const int slot = SizeSlot(elementSize);
    // Checked before the holder is made, so a bad number costs no allocation and an empty table
    // never gets a holder.
    if (index >= t.entries.size())
        ThrowReadError();
    DataChannel& holder = t.Holder(slot, type);
    // The holder has the type of its first user; a different type of the same width is refused
    // rather than shared under the wrong type.
    if (holder.type() != type)
        ThrowDamaged();
    if (!t.loaded[slot][index]) {
        const TileTable::Entry& entry = t.entries[index];
        // The codec has to be set before the window below is made, since a window takes its codec
        // kind from its parent when it is constructed. The id is remembered to avoid setting it
        // again for every tile, so nothing else may change this stream's codec while the table is
        // in use.
        if (t.currentCodec < 0 || entry.codec != t.currentCodec) {
            t.currentCodec = entry.codec;
            SetBlockCodec(*t.stream, entry.codec);
        }
        std::int64_t at = std::int64_t(entry.position);
        const std::uint16_t size = t.stream->ReadWordAt(&at);
        // The record's data as a window of its own (with a codec of the
        // table stream's kind): a decoder can read no byte of the next record.
        BlockFileStruct data(*t.stream, entry.position + 2, size);
        if (size == elementSize) {
            std::uint8_t value[8] = {};
            ReadValue(data, value, elementSize);
            holder.setTileValue(int(index), value);
        } else {
            // Every sample is decoded, so the zero tile is not copied first.
            DataChannel::TileReadWrite cursor(holder);
            cursor.switchToOverwrite(int(index), IRect(0, 0, DataStorage::TileSize, DataStorage::TileSize));
            std::int64_t got = 0;
            switch (elementSize) {
            case 1: got = data.DecodeBytes(cursor.data(), kTileSamples); break;
            case 2: got = data.DecodeWords(cursor.dataAs<std::uint16_t>(), kTileSamples); break;
            case 4: got = data.DecodeFloats(cursor.dataAs<float>(), kTileSamples); break;
            default: got = data.DecodeDoubles(cursor.dataAs<double>(), kTileSamples); break;
            }
            // Throwing here leaves the entry unmarked, so a partly decoded tile is never shared
            // and a later call would decode it afresh.
            if (got < kTileSamples)
                ThrowReadError();
        }
        t.loaded[slot][index] = true;
    }
    channel.shareTile(tileNumber, holder, int(index));
}

// ---- planes and channels ---------------------------------------------------------

void ReadChannelRecord(BaseReadWrite& stream, TileTable& table, DataChannel& channel,
                       DataStorage::BaseProgressData* progress)
{
    const std::uint32_t width = stream.ReadDword();
    const std::uint32_t height = stream.ReadDword();
    const DataStorage::ChannelType type = ReadType(stream);
    const std::uint8_t form = stream.ReadByte();
    // Done before either form is read, because ReadUniform builds its channel straight from this
    // size.
    const ISize size = CheckedSize(width, height);
    if (form == kUniformForm)
        ReadUniform(stream, size, type, channel, progress);
    else
        ReadReferences(stream, table, width, height, type, channel, progress);
}

// Needs a stream that covers exactly one record, since its size decides between the two forms.
void ReadInlineChannelRecord(BaseReadWrite& stream, TileTable& table, DataChannel& channel,
                             DataStorage::BaseProgressData* progress)
{
    const std::uint32_t width = stream.ReadDword();
    const std::uint32_t height = stream.ReadDword();
    const DataStorage::ChannelType type = ReadType(stream);
    const ISize size = CheckedSize(width, height);
    // With a 4-byte type a record of 13 bytes is one value; other lengths are read as tile
    // references.
    if (stream.Size() - kInlineHeaderBytes == DataStorage::elementSizeOf(type))
        ReadUniform(stream, size, type, channel, progress);
    else
        ReadReferences(stream, table, width, height, type, channel, progress);
}

// Walks the record from offset 0 with reads that carry their own offset, so the stream's current
// position does not matter. It checks neither size nor type again and therefore depends on the
// record having been read successfully before.
std::int64_t ChannelRecordEnd(BaseReadWrite& record, bool inlineForm)
{
    std::int64_t at = 0;
    const std::uint32_t width = record.ReadDwordAt(&at);
    const std::uint32_t height = record.ReadDwordAt(&at);
    const int elementSize = DataStorage::elementSizeOf(std::int8_t(record.ReadByteAt(&at)));
    const bool uniform = inlineForm ? record.Size() - kInlineHeaderBytes == elementSize
                                    : record.ReadByteAt(&at) == kUniformForm;
    if (uniform)
        return at + elementSize;
    // Skips one varint per tile without decoding it: a set high bit means another byte follows.
    // For a tiled record of 128 x 64 pixels with references 5 and 300, the offset goes from 10 to
    // 11, then to 13, as 300 takes two bytes.
    for (std::int64_t i = TileCountOf(width, height); i > 0; --i)
        while (record.ReadByteAt(&at) & 0x80) {
        }
    return at;
}

void ReadPlaneRecord(BaseReadWrite& stream, TileTable& table, DataStorage::PixelPlane& plane,
                     DataStorage::BaseProgressData* progress)
{
    // Reading the index moves the position, so the stream is sent back to 0 before the channel set
    // is read.
    const std::vector<BlockIndexEntry> index = ReadBlockIndex(stream);
    if (!stream.Seek(0))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Seek error!"));
    const std::uint32_t set = stream.ReadDword();
    // Also keeps the step weight below from dividing by zero.
    if (set == 0 || (set & ~kPlaneChannels))
        ThrowDamaged();
    const std::uint64_t base = std::uint64_t(stream.Pos());
    DataStorage::ProgressStage stage(Stages(progress));
    const int count = std::popcount(set);
    DataStorage::PixelPlane built;
    const DataChannel* first = nullptr;
    // Moves forward only, so the k-th channel block goes to the k-th set bit whatever other keys
    // lie between. With bits 1, 2 and 3 set and an unrelated block second in the index, ids 1, 2
    // and 3 take entries 0, 2 and 3. Too few channel blocks are an error; extra ones are ignored.
    std::size_t next = 0;
    for (int id = 1; id <= 30; ++id) {
        if (!(set & channelBit(id)))
            continue;
        while (next < index.size() && index[next].key != Keys::TiledChannel && index[next].key != Keys::InlineChannel)
            ++next;
        if (next == index.size())
            ThrowDamaged();
        const BlockIndexEntry& entry = index[next++];
        if (DataStorage::ProgressData* stages = Stages(progress))
            stages->setStepWeight(1.0 / count);
        BlockFileStruct record(stream, BlockStart(base, entry), entry.length);
        DataChannel channel;
        // Decided for each block, so one plane may mix both kinds of record.
        if (entry.key == Keys::TiledChannel)
            ReadChannelRecord(record, table, channel, progress);
        else
            ReadInlineChannelRecord(record, table, channel, progress);
        // One size and one type per plane, as the plane itself assumes.
        if (!first) {
            built.setChannel(ChannelId(id), channel);
            // Taken from the plane being built, since the local channel ends with this pass of the
            // loop while later channels are still compared with the first.
            first = built.channel(ChannelId(id));
        } else if (channel.type() != first->type() || !(channel.size() == first->size())) {
            ThrowDamaged();
        } else {
            built.setChannel(ChannelId(id), channel);
        }
    }
    plane.swap(built);
}

bool ReadChannelFrom(BlockFileStruct& record, TileTable& tiles, const BlockIndexEntry* tiled,
                     const BlockIndexEntry* inlined, std::uint64_t base, DataStorage::DataChannel& channel,
                     DataStorage::BaseProgressData* progress)
{
    // The reader below is picked by the same test on tiled, so the block and the format it is read
    // in always match.
    const BlockIndexEntry* entry = tiled ? tiled : inlined;
    if (!entry)
        return false;
    BlockFileStruct block(record, BlockStart(base, *entry), entry->length);
    if (tiled)
        ReadChannelRecord(block, tiles, channel, progress);
    else
        ReadInlineChannelRecord(block, tiles, channel, progress);
    return true;
}

} // namespace Ilvex::Document::FileFormat::Native
