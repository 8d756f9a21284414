// Planes, channels and the shared tile table of the native format: what the
// writer stores, what the reader rebuilds (tile objects shared again), the
// refusals of damaged files, and an independent reader in Python.

#include "NativeFileSupport.h"
#include "NativeTestSupport.h"

#include "document/fileformat/codecs/IlvexZipCodec.h"
#include "document/fileformat/framework/Progress.h"
#include "document/fileformat/native/BlockFileStruct.h"
#include "document/fileformat/native/ChannelBlocks.h"
#include "document/fileformat/native/IlvexFileStruct.h"
#include "document/fileformat/native/NativeContainer.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

using namespace NativeTest;
using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;
using namespace Ilvex::Document::FileFormat::Native;
using DataStorage::ChannelType;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;

namespace {

// The tests compare the whole text of an error, so a refusal for another reason than the expected
// one also fails.
const char* const kDamaged = "Damaged file!";

// Test keys for planes at top level besides the composite.
constexpr std::uint32_t kLayerKey = 0x800100;

// A channel with a data tile, a uniform tile and an edge tile of noise per
// row of tiles; the seed decides the noise.
DataChannel Pattern(const ISize& size, ChannelType type, unsigned seed)
{
    DataChannel channel(size, type);
    const int es = DataStorage::elementSizeOf(type);
    std::vector<std::uint8_t> buffer(std::size_t(size.width) * size.height * es);
    std::mt19937 random(seed);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            std::uint8_t* p = buffer.data() + (std::size_t(y) * size.width + x) * es;
            // Tiles are 64 samples wide, so x from 64 to 127 is flat, and so is each third column
            // of tiles after it. A width of 200 gives noise, flat, noise and a noisy edge column
            // of 8 samples.
            const bool flat = (x / 64) % 3 == 1;
            for (int b = 0; b < es; ++b)
                p[b] = flat ? std::uint8_t(0x11 * (b + 1)) : std::uint8_t(random() & 0x3F);
            if (type == DataStorage::ChannelType_Float && !flat) {
                // Float noise is replaced by values from 0 to 1. The copy goes through memcpy
                // because the buffer is made of bytes.
                const float v = float(random() % 1000) / 999.0f;
                std::memcpy(p, &v, 4);
            }
        }
    DataStorage::setData(channel, IRect(0, 0, size.width, size.height), buffer.data(), unsigned(size.width * es));
    return channel;
}

PixelPlane PatternPlane(std::uint32_t mask, const ISize& size, ChannelType type, unsigned seed)
{
    PixelPlane plane;
    // The id is added to the seed, so the channels of one plane have different noise. The mask
    // picks the ids by bit: 0x201c gives 2, 3, 4 and 13, and 0x6 gives 1 and 2.
    for (int id = 1; id <= 30; ++id)
        if (mask & channelBit(id))
            plane.setChannel(ChannelId(id), Pattern(size, type, seed + unsigned(id)));
    return plane;
}

// One plane to be saved as a top-level block under `key`. The codec applies to the tiles that this
// plane is the first to bring in.
struct Part {
    std::uint32_t key;
    PixelPlane plane;
    std::uint8_t codec = CodecIds::ZipPred;
};

// The bytes of a finished file, with the blocks as the writer listed them and the number of
// distinct tiles that were waiting before the runs were written.
struct Saved {
    QByteArray bytes;
    BlockList top;
    std::size_t tiles = 0;
};

// The order is fixed. Writing a plane record stores references and puts the tiles in a waiting
// list, WriteTileRuns then writes them and adds the runs to `top`, and the index comes last
// because it has to list those runs too.
Saved Save(const std::vector<Part>& parts)
{
    Saved out;
    QBuffer device(&out.bytes);
    device.open(QIODevice::ReadWrite);
    IlvexFileStruct file(&device);
    file.WriteBytes(kFileMagic, 8);
    file.WriteWord(0);
    for (const Part& part : parts) {
        // The codec is set before the record is written, because tiles take the codec in force
        // when they are queued. Setting it afterwards would give them the previous part's codec.
        SetBlockCodec(file, part.codec);
        AddBlock(out.top, part.key, WritePlaneRecord(file, part.plane));
    }
    // Counted here, while the tiles are still waiting and before the runs are written.
    out.tiles = file.PendingTileCount();
    WriteTileRuns(file, out.top, nullptr);
    WriteBlockIndex(file, out.top);
    return out;
}

// A file opened for reading, with its planes.
struct Loaded : OpenedFile {
    using OpenedFile::OpenedFile;
    // The n-th block of the key (index order).
    const BlockIndexEntry& Entry(std::uint32_t key, int n = 0) const
    {
        // The count goes down only on a matching key, since && stops before n-- otherwise. With n
        // = 1 the first match turns it to 0 and the second is returned. A missing block throws, so
        // that a test cannot go on with a wrong entry.
        for (const BlockIndexEntry& e : index)
            if (e.key == key && n-- == 0)
                return e;
        throw std::runtime_error("no such block");
    }
    PixelPlane Plane(std::uint32_t key, int n = 0)
    {
        // All planes read through one Loaded use the same tile table, and that is what lets them
        // end up with the same tile objects.
        PixelPlane plane;
        ReadPlaneRecord(*Window(Entry(key, n)), *table, plane, nullptr);
        return plane;
    }
};

std::vector<std::uint8_t> Samples(const DataChannel& channel)
{
    // The rows are packed without padding, so two channels of equal size and type can be compared
    // as plain vectors.
    std::vector<std::uint8_t> out(std::size_t(channel.width()) * channel.height() * channel.elementSize());
    DataStorage::getData(channel, IRect(0, 0, channel.width(), channel.height()), out.data(),
                         unsigned(channel.width() * channel.elementSize()));
    return out;
}

// crc32 of a tile's 4096 samples as they lie in memory (little-endian).
std::uint32_t TileCrc(const DataChannel& channel, int slot)
{
    const DataChannel::TileReadOnly cursor(&channel, slot);
    const int es = channel.elementSize();
    std::vector<std::uint8_t> bytes(std::size_t(es) * DataStorage::TileElements);
    // A uniform tile holds one value in place of samples, so the value is repeated 4096 times
    // before the sum is taken. Eight bytes hold the largest element, a double. The sum covers the
    // whole tile, including the part of an edge tile that lies outside the image.
    if (cursor.tile()->state() != 0) {
        std::uint8_t value[8];
        cursor.tile()->value(value);
        for (int i = 0; i < DataStorage::TileElements; ++i)
            std::memcpy(bytes.data() + std::size_t(i) * es, value, std::size_t(es));
    } else {
        std::memcpy(bytes.data(), cursor.data(), bytes.size());
    }
    return std::uint32_t(crc32(0, bytes.data(), uInt(bytes.size())));
}

std::int64_t RunBytes(const BlockList& top)
{
    // Adds up the tile runs alone, so files with different numbers of planes can be compared by
    // what their tiles cost.
    std::int64_t sum = 0;
    for (const BlockLength& b : top)
        if (b.key == Keys::TileRun)
            sum += std::int64_t(b.length);
    return sum;
}

// The independent reader's lines for a file.
std::vector<std::string> Oracle(const QByteArray& bytes, const std::vector<std::uint32_t>& planeKeys)
{
    return RunOracle(NATIVE_ORACLE, bytes, planeKeys);
}

std::vector<std::string> Words(const std::string& line)
{
    std::istringstream s(line);
    std::vector<std::string> words;
    for (std::string w; s >> w;)
        words.push_back(w);
    return words;
}

// The oracle must accept the file, find the planes' channels with the tile
// references the reader used, and decode every referenced lossless tile to
// the samples the reader loaded.
void CheckWithOracle(const QByteArray& bytes, const std::vector<std::pair<std::uint32_t, PixelPlane>>& loaded)
{
    // A key is passed once even if several planes use it. The channel lines are then matched by
    // position, so `loaded` must list the planes in the order in which the reader in Python
    // reports them.
    std::vector<std::uint32_t> keys;
    for (const auto& [key, plane] : loaded)
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(key);
    const std::vector<std::string> lines = Oracle(bytes, keys);
    ASSERT_FALSE(lines.empty());
    // The last line is the verdict. Showing it on failure gives the reason, as an error line takes
    // the place of "ok".
    ASSERT_EQ(lines.back(), "ok") << lines.back();
    std::map<long, std::string> tileCrc;
    std::vector<std::vector<std::string>> channels;
    // A tile line has its table index in word 1 and its checksum, or "lossy", in word 4. A channel
    // line has id, width, height and type in words 1 to 4, then the word "tiles" and one table
    // index per tile slot.
    for (const std::string& line : lines) {
        const auto w = Words(line);
        if (w[0] == "tile")
            tileCrc[std::stol(w[1])] = w[4];
        else if (w[0] == "channel")
            channels.push_back(w);
    }
    std::size_t at = 0;
    int checked = 0;
    for (const auto& [key, plane] : loaded) {
        for (int id = 1; id <= 30; ++id) {
            const DataChannel* channel = plane.channel(ChannelId(id));
            if (!channel)
                continue;
            ASSERT_LT(at, channels.size());
            const auto& w = channels[at++];
            EXPECT_EQ(std::stoi(w[1]), id);
            EXPECT_EQ(std::stoi(w[2]), channel->width());
            EXPECT_EQ(std::stoi(w[3]), channel->height());
            EXPECT_EQ(std::stoi(w[4]), int(channel->type()));
            // A wholly uniform channel names no tiles, so its size and type are all that is
            // compared.
            if (w[5] != "tiles")
                continue;
            ASSERT_EQ(int(w.size()) - 6, channel->tileCount());
            for (int slot = 0; slot < channel->tileCount(); ++slot) {
                // An index without a tile line gives an empty string from the map, which cannot
                // equal eight hex digits, so a missing tile fails as well.
                const std::string& crc = tileCrc[std::stol(w[6 + std::size_t(slot)])];
                // Lossy tiles are left out of the comparison by checksum; the codec test bounds
                // the error of such a plane itself.
                if (crc == "lossy")
                    continue;
                char mine[16];
                std::snprintf(mine, sizeof mine, "%08x", TileCrc(*channel, slot));
                EXPECT_EQ(crc, mine) << "channel " << id << " tile " << slot;
                ++checked;
            }
        }
    }
    // Both ends are checked: no channel found by the oracle may be left over, and at least one
    // tile must have been compared, so a run that compared nothing cannot pass.
    EXPECT_EQ(at, channels.size());
    EXPECT_GT(checked, 0);
}

// Seeds for the fuzz targets, written when ILVEX_NATIVE_SEEDS names a folder.
void Seed(const char* name, const QByteArray& bytes)
{
    const QByteArray dir = qgetenv("ILVEX_NATIVE_SEEDS");
    if (dir.isEmpty())
        return;
    QString file = QString::fromLatin1(name);
    // Each run of other characters becomes one dash, so "fixture-4G x 4G uniform" is stored as
    // "fixture-4G-x-4G-uniform". Two names that differ just in such characters would overwrite
    // each other.
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    QFile f(QDir(QString::fromLocal8Bit(dir)).filePath(file));
    // A file that cannot be opened is passed over in silence; the seeds are a by-product and do
    // not decide whether a test passes.
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

TEST(NativeChannels, SharedTilesAreSavedOnceAndLoadedShared)
{
    const ISize size{200, 130};
    const PixelPlane image = PatternPlane(0x201c, size, DataStorage::ChannelType_UInt8, 1);
    // Sharers: copies of the plane hold the same tile objects.
    std::vector<Saved> files;
    for (int sharers : {1, 3}) {
        std::vector<Part> parts{{Keys::Composite, image}};
        // Copying the plane copies references to its tiles and not the samples, so the three parts
        // hold the same tile objects.
        for (int i = 1; i < sharers; ++i)
            parts.push_back({kLayerKey, PixelPlane(image)});
        files.push_back(Save(parts));
    }
    // 4 tiles across, 3 down, 4 channels; the uniform tiles of one value
    // are one cached object, so fewer than 48 distinct tiles.
    EXPECT_EQ(files[0].tiles, files[1].tiles);
    // Without sharing there would be 4 x 3 x 4 = 48 tiles. The count must be the same for one and
    // for three sharers, since the table lists objects and not uses.
    EXPECT_LT(files[0].tiles, 48u);
    EXPECT_EQ(RunBytes(files[0].top), RunBytes(files[1].top));
    const std::int64_t planeBytes = std::int64_t(files[0].top[0].length);
    // Each sharer adds its plane record and an index entry, nothing more.
    EXPECT_EQ(files[1].bytes.size() - files[0].bytes.size(), 2 * (planeBytes + 8));
    Seed("shared-planes", files[1].bytes);

    Loaded file(files[1].bytes);
    std::vector<PixelPlane> planes{file.Plane(Keys::Composite), file.Plane(kLayerKey, 0), file.Plane(kLayerKey, 1)};
    for (PixelPlane& plane : planes)
        ExpandPlaneTiles(plane);
    for (int id : {2, 3, 4, 13}) {
        SCOPED_TRACE(id);
        const DataChannel* original = image.channel(ChannelId(id));
        for (const PixelPlane& plane : planes) {
            const DataChannel* channel = plane.channel(ChannelId(id));
            ASSERT_TRUE(channel);
            EXPECT_EQ(Samples(*channel), Samples(*original));
            // Compares addresses, not samples: a reader that decoded a copy for each plane would
            // pass the line above and fail here.
            for (int slot = 0; slot < channel->tileCount(); ++slot)
                EXPECT_EQ(channel->tileAt(slot), planes[0].channel(ChannelId(id))->tileAt(slot));
        }
    }
    // Two channels of the same values share their tiles across ids too.
    CheckWithOracle(files[1].bytes, {{Keys::Composite, planes[0]}, {kLayerKey, planes[1]}, {kLayerKey, planes[2]}});
}

TEST(NativeChannels, EveryTypeRoundTripsThroughEveryCodec)
{
    // The size makes three by two tiles with a right column 2 samples wide and a bottom row 6
    // high, so partly covered tiles go through each type and codec as well.
    const ISize size{130, 70};
    for (ChannelType type : {DataStorage::ChannelType_UInt8, DataStorage::ChannelType_UInt16,
                             DataStorage::ChannelType_Float, DataStorage::ChannelType_Double}) {
        for (std::uint8_t codec : {CodecIds::Plain, CodecIds::Zip, CodecIds::ZipPred}) {
            SCOPED_TRACE(testing::Message() << "type " << int(type) << " codec " << int(codec));
            const PixelPlane plane = PatternPlane(0x6, size, type, 7);
            const Saved saved = Save({{Keys::Composite, plane, codec}});
            Loaded file(saved.bytes);
            PixelPlane back = file.Plane(Keys::Composite);
            ExpandPlaneTiles(back);
            EXPECT_EQ(back.channelMask(), 0x6u);
            for (int id : {1, 2})
                EXPECT_EQ(Samples(*back.channel(ChannelId(id))), Samples(*plane.channel(ChannelId(id))));
            // The writer and reader here could share a mistake and still agree with each other, so
            // the file is also decoded by the Python reader.
            CheckWithOracle(saved.bytes, {{Keys::Composite, back}});
            if (codec == CodecIds::Zip && type == DataStorage::ChannelType_Double)
                Seed("double-zip", saved.bytes);
        }
    }
}

TEST(NativeChannels, RecordForms)
{
    // Whole uniform channels: 10 + element size bytes.
    for (auto [type, bytes] : {std::pair{DataStorage::ChannelType_UInt8, 11}, std::pair{DataStorage::ChannelType_UInt16, 12},
                               std::pair{DataStorage::ChannelType_Float, 14}, std::pair{DataStorage::ChannelType_Double, 18}}) {
        QByteArray data;
        QBuffer device(&data);
        device.open(QIODevice::ReadWrite);
        IlvexFileStruct file(&device);
        // A channel without any samples set is uniform zero. Its record is 4 bytes of width, 4 of
        // height, one for the type, one that marks the form and then the value, so 10 + 8 = 18
        // bytes for a double.
        const DataChannel channel(ISize{100, 100}, type);
        EXPECT_EQ(WriteUniformChannelRecord(file, channel), bytes);
        if (type == DataStorage::ChannelType_UInt8) {
            // The type is stored as a signed byte, so 0xFF is -1, the 8-bit type.
            EXPECT_EQ(data, Bytes({100, 0, 0, 0, 100, 0, 0, 0, 0xFF, 77, 0}));
        }
        // The value sits in the record itself, so a uniform channel puts no tile in the waiting
        // list.
        EXPECT_EQ(file.PendingTileCount(), 0u);
        // An empty channel writes nothing and reports a length of 0 from both writers.
        EXPECT_EQ(WriteUniformChannelRecord(file, DataChannel()), 0);
        EXPECT_EQ(WriteChannelRecord(file, DataChannel()), 0);
    }
    // A transparent alpha in a plane is that record under key 25.
    PixelPlane plane;
    plane.setChannel(ChannelId_Alpha, DataChannel(ISize{100, 100}, DataStorage::ChannelType_UInt8));
    const Saved saved = Save({{Keys::Composite, plane}});
    EXPECT_EQ(saved.tiles, 0u);
    EXPECT_EQ(saved.top.size(), 1u); // no tile runs
    // 4 bytes of channel set, 11 of the uniform record and 16 that frame the single block make 31.
    EXPECT_EQ(saved.top[0].length, 4u + 11 + 16);

    // 320 distinct tiles (uniform tiles of distinct 16-bit values): the
    // reference 300 is the two bytes AC 02; a uniform tile is the record
    // 02 00 and its value.
    DataChannel many(ISize{64 * 20, 64 * 16}, DataStorage::ChannelType_UInt16);
    // 20 x 16 tiles get the values 1000 to 1319. Each value is different, so no two tiles can
    // share an entry.
    for (int slot = 0; slot < many.tileCount(); ++slot) {
        const std::uint16_t v = std::uint16_t(1000 + slot);
        many.setTileValue(slot, &v);
    }
    QByteArray data;
    QBuffer device(&data);
    device.open(QIODevice::ReadWrite);
    IlvexFileStruct file(&device);
    const std::int64_t bytes = WriteChannelRecord(file, many);
    // References below 128 take one byte and the others two: 10 + 128 + 2 x 192 = 522 bytes.
    EXPECT_EQ(bytes, 10 + 128 + 2 * (320 - 128));
    EXPECT_EQ(file.PendingTileCount(), 320u);
    // Reference 300 starts at 10 + 128 + 2 x 172 = 482. Seven bits go into each byte, lowest
    // first, and the high bit says that more follow: 300 is 2 x 128 + 44, and 44 with the high bit
    // set is AC.
    const int ref300 = 10 + 128 + 2 * (300 - 128);
    EXPECT_EQ(std::uint8_t(data[ref300]), 0xAC);
    EXPECT_EQ(std::uint8_t(data[ref300 + 1]), 0x02);
    BlockList top;
    const std::int64_t runStart = data.size();
    WriteTileRuns(file, top, nullptr);
    ASSERT_EQ(top.size(), 1u);
    // One codec byte for the whole run, then for each tile two bytes of length and two of value: 1
    // + 320 x 4 = 1281.
    EXPECT_EQ(top[0].length, 1u + 320 * 4);
    // Codec 2, then a length of 2, then E8 03, which is 1000 with the low byte first.
    EXPECT_EQ(data.mid(int(runStart), 5), Bytes({2, 2, 0, 0xE8, 0x03}));

    // A non-uniform float tile through codec 0 is 16384 bytes.
    QByteArray floats;
    QBuffer floatDevice(&floats);
    floatDevice.open(QIODevice::ReadWrite);
    IlvexFileStruct floatFile(&floatDevice);
    SetBlockCodec(floatFile, CodecIds::Plain);
    WriteChannelRecord(floatFile, Pattern(ISize{64, 64}, DataStorage::ChannelType_Float, 3));
    // The size before the runs are written is the place where the first run will start.
    const std::int64_t floatRun = floats.size();
    BlockList floatTop;
    WriteTileRuns(floatFile, floatTop, nullptr);
    // Codec 0, then the length 00 40, which is 0x4000 or 16384: 4096 samples of four bytes, stored
    // as they are.
    EXPECT_EQ(floats.mid(int(floatRun), 3), Bytes({0, 0x00, 0x40}));
    EXPECT_EQ(floatTop[0].length, 1u + 2 + 16384);
}

TEST(NativeChannels, CodecSwitchesMakeRunsEachWithItsCodecByte)
{
    const ISize size{150, 100};
    // The seeds lie far enough apart that adding ids 2 to 4 gives 13 to 15 here and 23 to 25
    // below, so the noise tiles of the two planes differ and both codecs get work.
    const PixelPlane thumb = PatternPlane(0x1c, size, DataStorage::ChannelType_UInt8, 11);
    const PixelPlane image = PatternPlane(0x1c, size, DataStorage::ChannelType_UInt8, 21);
    const Saved saved = Save({{Keys::Thumbnail, thumb, CodecIds::Lossy}, {Keys::Composite, image, CodecIds::ZipPred}});
    Loaded file(saved.bytes);
    std::vector<std::uint8_t> codecs;
    for (const BlockIndexEntry& e : file.index)
        if (e.key == Keys::TileRun)
            codecs.push_back(std::uint8_t(saved.bytes[int(kFileHeaderSize + e.offset)]));
    EXPECT_EQ(codecs, (std::vector<std::uint8_t>{CodecIds::Lossy, CodecIds::ZipPred}));
    PixelPlane back = file.Plane(Keys::Composite);
    EXPECT_EQ(Samples(*back.channel(ChannelId_Red)), Samples(*image.channel(ChannelId_Red)));
    // The lossy tiles stay near.
    PixelPlane small = file.Plane(Keys::Thumbnail);
    const auto a = Samples(*small.channel(ChannelId_Green)), b = Samples(*thumb.channel(ChannelId_Green));
    // The noise lies between 0 and 63, so a mean difference below 8 still means a recognisable
    // picture and would not hold for unrelated noise.
    double error = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        error += std::abs(int(a[i]) - int(b[i]));
    EXPECT_LT(error / double(a.size()), 8.0);
    CheckWithOracle(saved.bytes, {{Keys::Thumbnail, small}, {Keys::Composite, back}});
    Seed("thumbnail-and-image", saved.bytes);
}

TEST(NativeChannels, CancelStopsTheTileRunsAndTheOracleSeesDamage)
{
    const PixelPlane plane = PatternPlane(0x2, ISize{128, 64}, DataStorage::ChannelType_UInt8, 5);
    QByteArray data;
    QBuffer device(&data);
    device.open(QIODevice::ReadWrite);
    IlvexFileStruct file(&device);
    WritePlaneRecord(file, plane);
    DataStorage::ProgressData progress;
    // Cancel is set before the start, so the runs must stop before the first one is finished. The
    // list stays empty, and no index could then name a run that was cut short.
    progress.cancel = true;
    BlockList top;
    EXPECT_EQ(ErrorOf([&] { WriteTileRuns(file, top, &progress); }), "Canceled by user");
    EXPECT_TRUE(top.empty());

    // The oracle is no rubber stamp: a changed index byte, or a changed
    // sample of a deflated tile, is seen.
    const Saved saved = Save({{Keys::Composite, plane, CodecIds::Zip}});
    QByteArray index = saved.bytes;
    // One bit near the end of the file, inside the index, is flipped. rfind with position 0 tests
    // whether the line begins with "error crc", so the refusal must come from the checksum.
    index[index.size() - 12] = char(index[index.size() - 12] ^ 1);
    EXPECT_EQ(Oracle(index, {Keys::Composite}).back().rfind("error crc", 0), 0u);
    Loaded loaded(saved.bytes);
    PixelPlane back = loaded.Plane(Keys::Composite);
    DataChannel* gray = back.channelForWrite(ChannelId_Gray);
    {
        // The change is made to the loaded copy and not to the file. The inner scope ends the
        // write cursor before TileCrc opens a read cursor on the same tile.
        DataChannel::TileReadWrite cursor(gray, 0, 0);
        cursor.data()[100] ^= 0xFF;
    }
    const std::vector<std::string> lines = Oracle(saved.bytes, {Keys::Composite});
    ASSERT_EQ(lines.back(), "ok");
    int differing = 0;
    for (const std::string& line : lines) {
        const auto w = Words(line);
        if (w[0] == "tile" && w[1] == "0") {
            char mine[16];
            std::snprintf(mine, sizeof mine, "%08x", TileCrc(*gray, 0));
            differing += w[4] != mine;
        }
    }
    // Exactly one: the line for tile 0 must be there, and its checksum must differ from that of
    // the changed copy. A missing line would leave 0.
    EXPECT_EQ(differing, 1);
}

// ---- hand-made files ---------------------------------------------------------------

using NativeTest::Blocks;
using NativeTest::Framed;

QByteArray Le(std::uint64_t v, int width)
{
    // Writes the lowest byte first: 300 in two bytes is 2C 01. Bits above the width are cut off.
    QByteArray out;
    for (int i = 0; i < width; ++i)
        out.append(char(v >> (8 * i)));
    return out;
}

// A file: the magic and a top-level record of the blocks.
QByteArray File(const Blocks& blocks)
{
    return Framed(QByteArray(kFileMagic, 8) + Le(0, 2), blocks);
}

QByteArray ChannelHeader(std::uint32_t w, std::uint32_t h, int type)
{
    // The type goes through a signed byte, so -1 becomes FF and -3 becomes FD, while invalid types
    // such as -5 can be written too.
    return Le(w, 4) + Le(h, 4) + Le(std::uint8_t(std::int8_t(type)), 1);
}

// A plane record of the channel records under the keys.
QByteArray PlaneRecord(std::uint32_t set, const Blocks& channels)
{
    return Framed(Le(set, 4), channels);
}

QByteArray ZipPredTile(const QByteArray& samples)
{
    // The tile is packed by the product's own codec and put behind a two-byte length, the form of
    // a record in a run. The samples must be a full tile of 4096 bytes.
    Memory m;
    SetBlockCodec(m.stream, CodecIds::ZipPred);
    m.stream.EncodeBytes(samples.constData(), 4096);
    return Le(std::uint64_t(m.data.size()), 2) + m.data;
}

// One hand-made file and the text of the error it must give; an empty text means that it has to
// load.
struct Fixture {
    const char* name;
    QByteArray file;
    std::string error;
};

TEST(NativeChannels, DamagedFilesAreRefused)
{
    // Each record is a two-byte length and its bytes, so this run gives a table of two entries.
    // References 0 and 1 are valid, and 2 is the first that must be refused.
    const QByteArray run = Bytes({0, 1, 0, 7, 1, 0, 9});                        // codec 0: values 7 and 9
    // The byte after the header is 0 for a record with references, which then follow, one per tile
    // slot. 64 x 64 is a single tile, so one reference is enough.
    const QByteArray tiled1 = ChannelHeader(64, 64, -1) + Bytes({0, 0});        // one reference: 0
    // Most entries change one thing in a file that would otherwise read. For example, 1024 x 1024
    // needs 256 references and gets three, and a width of 65 needs two tiles. The last entry is
    // the counterpart: unknown keys at top level and between two channels are skipped, and the
    // channels still match the bits of the set.
    const Fixture cases[] = {
        {"three channel bits, two records",
         File({{Keys::Composite, PlaneRecord(0xe, {{25, tiled1}, {25, tiled1}})}, {30, run}}), kDamaged},
        {"channel set 0", File({{Keys::Composite, PlaneRecord(0, {{25, tiled1}})}, {30, run}}), kDamaged},
        {"channel bit 31", File({{Keys::Composite, PlaneRecord(0x80000002, {{25, tiled1}})}, {30, run}}), kDamaged},
        {"type -5", File({{Keys::Composite, PlaneRecord(2, {{25, ChannelHeader(64, 64, -5) + Bytes({0, 0})}})}}),
         kDamaged},
        {"user type", File({{Keys::Composite, PlaneRecord(2, {{25, ChannelHeader(64, 64, 3) + Bytes({77, 1, 2, 3})}})}}),
         kDamaged},
        {"type 0", File({{Keys::Composite, PlaneRecord(2, {{25, ChannelHeader(64, 64, 0) + Bytes({77})}})}}), kDamaged},
        {"reference equal to the table length",
         File({{Keys::Composite, PlaneRecord(2, {{25, ChannelHeader(64, 64, -1) + Bytes({0, 2})}})}, {30, run}}),
         "Read error!"},
        {"4G x 4G uniform",
         File({{Keys::Composite, PlaneRecord(2, {{25, ChannelHeader(0xFFFFFFFF, 0xFFFFFFFF, -1) + Bytes({77, 5})}})}}),
         "Image is too large!"},
        {"more references than bytes",
         File({{Keys::Composite, PlaneRecord(2, {{25, ChannelHeader(1024, 1024, -1) + Bytes({0, 0, 0, 0})}})}, {30, run}}),
         "Read beyond of file!"},
        {"tile record of size 0", File({{Keys::Composite, PlaneRecord(2, {{25, tiled1}})}, {30, Bytes({0, 0, 0})}}),
         kDamaged},
        {"tile record past its run",
         File({{Keys::Composite, PlaneRecord(2, {{25, tiled1}})}, {30, Bytes({0, 5, 0, 1, 2})}, {0x700, Bytes({9, 9, 9})}}),
         kDamaged},
        {"channels of two sizes",
         File({{Keys::Composite, PlaneRecord(6, {{25, tiled1}, {25, ChannelHeader(65, 64, -1) + Bytes({0, 0, 1})}})},
               {30, run}}),
         kDamaged},
        {"channels of two types",
         File({{Keys::Composite, PlaneRecord(6, {{25, tiled1}, {25, ChannelHeader(64, 64, -2) + Bytes({77, 1, 0})}})},
               {30, run}}),
         kDamaged},
        {"empty channel record", File({{Keys::Composite, PlaneRecord(2, {{25, QByteArray()}})}}), "Invalid block size!"},
        {"uniform value cut", File({{Keys::Composite, PlaneRecord(2, {{25, ChannelHeader(8, 8, -3) + Bytes({77, 1, 2})}})}}),
         "Read beyond of file!"},
        {"a unknown key passed over, the rest reads",
         File({{0x123456, Bytes({1, 2, 3})}, {Keys::Composite, PlaneRecord(6, {{25, tiled1}, {7, Bytes({1})}, {25, tiled1}})},
               {30, run}}),
         ""},
    };
    for (const Fixture& c : cases) {
        SCOPED_TRACE(c.name);
        Seed((std::string("fixture-") + c.name).c_str(), c.file);
        // The plane starts as 3 x 3 and is swapped after the load has returned, so a refusal
        // leaves that size to be checked below.
        PixelPlane plane(0x2, DataStorage::ChannelType_UInt8, ISize{3, 3});
        const std::string error = ErrorOf([&] {
            Loaded file(c.file);
            PixelPlane loaded = file.Plane(Keys::Composite);
            plane.swap(loaded);
        });
        EXPECT_EQ(error, c.error);
        if (!c.error.empty()) {
            EXPECT_EQ(plane.width(), 3); // the output keeps what it had
        }
    }
}

TEST(NativeChannels, OneIndexUnderTwoElementSizesGivesTwoTiles)
{
    // Entry 0: a uniform 8-bit record; entry 1: 16384 bytes of codec 0,
    // a float tile. Each read at the other size too.
    QByteArray floats;
    // The ramp makes all 4096 floats different, so a shifted or swapped sample shows up in the
    // comparison.
    for (int i = 0; i < 4096; ++i) {
        const float v = float(i) / 4096.0f;
        floats.append(reinterpret_cast<const char*>(&v), 4);
    }
    // Entry 0 is one byte of value 7. Entry 1 has the length 16384, which fits an 8-bit tile of
    // 4096 samples as well as a float tile of four times that.
    const QByteArray run = Bytes({0, 1, 0, 7}) + Le(16384, 2) + floats;
    // 64 x 128 is two tiles, one above the other: the upper refers to entry 1 and the lower to
    // entry 0.
    const QByteArray byteAndFloat =
        PlaneRecord(2, {{25, ChannelHeader(64, 128, -1) + Bytes({0, 1, 0})}});
    const QByteArray floatFromUniform = PlaneRecord(2, {{25, ChannelHeader(64, 64, -3) + Bytes({0, 0})}});
    const QByteArray floatTile = PlaneRecord(2, {{25, ChannelHeader(64, 64, -3) + Bytes({0, 1})}});
    const QByteArray bytes = File({{Keys::Composite, byteAndFloat}, {kLayerKey, floatTile}, {kLayerKey, floatFromUniform},
                                   {30, run}});
    Seed("two-element-sizes", bytes);
    Loaded file(bytes);
    PixelPlane small = file.Plane(Keys::Composite);
    PixelPlane wide = file.Plane(kLayerKey, 0);
    const DataChannel& a = *small.channel(ChannelId_Gray);
    const DataChannel& b = *wide.channel(ChannelId_Gray);
    // Entry 1 under both sizes: two tiles, each of its channel's size.
    EXPECT_EQ(a.tileAt(0)->elementSize, 1);
    // The same entry has been read as a byte tile by now. If decoded tiles were kept by index
    // alone, this channel would get a tile with the wrong element size, so the size must be part
    // of what identifies a shared tile.
    EXPECT_EQ(b.tileAt(0)->elementSize, 4);
    EXPECT_NE(static_cast<const void*>(a.tileAt(0)), static_cast<const void*>(b.tileAt(0)));
    const auto wideSamples = Samples(b);
    ASSERT_EQ(wideSamples.size(), std::size_t(floats.size()));
    // Stops at the first difference, so a wrong decode gives one readable message and not
    // thousands.
    for (int i = 0; i < floats.size(); ++i)
        if (wideSamples[std::size_t(i)] != std::uint8_t(floats[i])) {
            ADD_FAILURE() << "first difference at byte " << i << ": " << int(wideSamples[std::size_t(i)]) << " not "
                          << int(std::uint8_t(floats[i])) << " " << QByteArray(reinterpret_cast<const char*>(wideSamples.data()), 80).toHex().toStdString();
            break;
        }
    // The 8-bit reading of the float tile is its first 4096 bytes; entry 0
    // is the uniform 7.
    const auto rows = Samples(a);
    // The channel is exactly one tile wide, so the first 4096 samples are the upper tile in its
    // own order and the rest are the lower one.
    EXPECT_TRUE(std::vector<std::uint8_t>(rows.begin(), rows.begin() + 4096)
                == std::vector<std::uint8_t>(floats.begin(), floats.begin() + 4096));
    EXPECT_TRUE(std::vector<std::uint8_t>(rows.begin() + 4096, rows.end()) == std::vector<std::uint8_t>(4096, 7));
    // A one-byte value can give no float tile.
    EXPECT_EQ(ErrorOf([&] { file.Plane(kLayerKey, 1); }), "Read error!");
}

TEST(NativeChannels, EarlierRevisionRecordsAndTileBlocks)
{
    // The ramp repeats after 251 samples, which is no multiple of the 64 in a tile row, so
    // neighbouring rows differ and a mix-up of rows is seen.
    QByteArray ramp(4096, 0), flat(4096, 0);
    for (int i = 0; i < 4096; ++i)
        ramp[i] = char(i % 251);
    // Table: key 13 (codec 2, no codec byte) first, then a key-30 run of
    // codec 0: entries 0 and 1 from the old block, 2 from the run.
    const QByteArray oldBlock = ZipPredTile(ramp) + Bytes({1, 0, 0x42});
    const QByteArray run = Bytes({0}) + Le(4096, 2) + flat;
    // Inline records: one with a value (9 + 1 bytes), one with references.
    const QByteArray inlineValue = ChannelHeader(70, 10, -1) + Bytes({0x33});
    // The older form has the references right behind the header, without the form byte: here
    // entries 0 and 2. The block key tells the forms apart, 2 for these and 25 for the current
    // one.
    const QByteArray inlineRefs = ChannelHeader(70, 10, -1) + Bytes({0, 2});
    // The same size in the current form: a 0 for the form, then entries 1 and 0.
    const QByteArray tiled = ChannelHeader(70, 10, -1) + Bytes({0, 1, 0});
    const QByteArray bytes =
        File({{13, oldBlock}, {Keys::Composite, PlaneRecord(0x1c, {{2, inlineValue}, {2, inlineRefs}, {25, tiled}})},
              {30, run}});
    Seed("earlier-revision", bytes);
    Loaded file(bytes);
    // Blocks of both kinds feed one table in file order: two entries from the old block, then one
    // from the run. In another order, references 0 and 2 would point at the wrong tiles.
    ASSERT_EQ(file.table->Count(), 3u);
    EXPECT_EQ(file.table->At(0).codec, CodecIds::ZipPred);
    EXPECT_EQ(file.table->At(2).codec, CodecIds::Plain);
    PixelPlane plane = file.Plane(Keys::Composite);
    ExpandPlaneTiles(plane);
    // 70 x 10 spans two tiles, 64 samples and then 6. Red is the inline value throughout.
    std::vector<std::uint8_t> expected(70 * 10, 0x33);
    EXPECT_EQ(Samples(*plane.channel(ChannelId_Red)), expected);
    // Green has the ramp in its first 64 columns and zeros from entry 2 in the last six. The ramp
    // is read with a row length of 64, the picture with one of 70.
    std::vector<std::uint8_t> refs(70 * 10, 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 64; ++x)
            refs[std::size_t(y) * 70 + x] = std::uint8_t(ramp[y * 64 + x]);
    EXPECT_EQ(Samples(*plane.channel(ChannelId_Green)), refs);
    std::vector<std::uint8_t> mixed(70 * 10, 0);
    // Blue has the two tiles the other way round: 0x42 up to column 63, then the first six samples
    // of each ramp row.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 70; ++x)
            mixed[std::size_t(y) * 70 + x] = x < 64 ? 0x42 : std::uint8_t(ramp[y * 64 + x - 64]);
    EXPECT_EQ(Samples(*plane.channel(ChannelId_Blue)), mixed);
    CheckWithOracle(bytes, {{Keys::Composite, plane}});
}

TEST(NativeChannels, WriterRefusesWhatTheReaderRefuses)
{
    QByteArray data;
    QBuffer device(&data);
    device.open(QIODevice::ReadWrite);
    IlvexFileStruct file(&device);
    PixelPlane user;
    // Type 3 is the one that the damaged files above use as "user type". Refusing it on writing
    // keeps the program from making a file that it could not open again.
    user.setChannel(ChannelId_Gray, DataChannel(ISize{8, 8}, ChannelType(3)));
    EXPECT_EQ(ErrorOf([&] { WritePlaneRecord(file, user); }), "Write error!");
    EXPECT_EQ(ErrorOf([&] { WriteChannelRecord(file, *user.channel(ChannelId_Gray)); }), "Write error!");
    PixelPlane mixed;
    // The two channels agree in size and differ in type, so it is the type that must cause the
    // refusal.
    mixed.setChannel(ChannelId_Gray, DataChannel(ISize{8, 8}, DataStorage::ChannelType_UInt8));
    mixed.setChannel(ChannelId_Alpha, DataChannel(ISize{8, 8}, DataStorage::ChannelType_UInt16));
    EXPECT_EQ(ErrorOf([&] { WritePlaneRecord(file, mixed); }), "Write error!");
    // An empty plane is no error: it reports a length of 0, like an empty channel.
    EXPECT_EQ(WritePlaneRecord(file, PixelPlane()), 0);
}

} // namespace
