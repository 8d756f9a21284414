// PackBits channels decoded on the worker pool: the merged image (full,
// reduced and with its preview) and a layer channel of 8 and 16 bits give
// the same samples for 1, 2, 4 and 15 threads; so do a row-count table that
// lies, a damaged row and data that end early, with the same error and the
// same rows left behind. The files are written here, row by row.

#include "PooledTestSupport.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/OrderedBlocks.h"
#include "document/fileformat/psd/FileFormatPSD.h"
#include "document/fileformat/psd/PsdFileStruct.h"
#include "document/fileformat/metadata/MetadataTree.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/JobsPoolImpl.h"
#include "datastorage/plane/PixelPlane.h"

#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

namespace {

// Carries the application name as a type, because OfflineApplication takes it as a template
// argument.
struct ApplicationName {
    static constexpr const char* value = "PsdPooledTest";
};
// Registered while statics are initialised, so the application environment is in place before the
// first test runs. GoogleTest takes ownership of the object; the pointer only gives the call
// somewhere to run.
const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<TestSupport::OfflineApplication<ApplicationName>>("doc_psdpooled_test"));

using PooledTest::kThreadCounts;
using PooledTest::Threads;

// PackBits as the writers pack: runs of three or more equal bytes, literals
// between them, at most 128 of either.
QByteArray Pack(const std::uint8_t* row, int n)
{
    // Example: 5 5 5 9 9 7 packs to FE 05 02 09 09 07, a run of three and then a literal of three.
    // A pair stays inside the literal, as a run of two would save nothing.
    QByteArray out;
    int i = 0;
    while (i < n) {
        int run = 1;
        while (i + run < n && run < 128 && row[i + run] == row[i])
            ++run;
        if (run >= 3) {
            // The header of a run is 1 - run, from -2 for three bytes to -127 for 128. The value
            // -128 is never produced.
            out.append(char(1 - run)).append(char(row[i]));
            i += run;
            continue;
        }
        int j = i;
        while (j < n && j - i < 128) {
            // This cannot fire at j == i, because a run of three there was taken above. So j moves
            // on by at least one and the outer loop always ends.
            if (j + 2 < n && row[j] == row[j + 1] && row[j] == row[j + 2])
                break;
            ++j;
        }
        // The literal header is the length minus one, 0 to 127, which keeps it apart from the
        // negative headers of runs.
        out.append(char(j - i - 1)).append(reinterpret_cast<const char*>(row + i), j - i);
        i = j;
    }
    return out;
}

void PutWord(QByteArray& b, std::uint32_t v)
{
    // Big-endian, and only the low 16 bits are kept: 0x12345 is written as 23 45.
    b.append(char(v >> 8)).append(char(v));
}

void PutDword(QByteArray& b, std::uint32_t v)
{
    PutWord(b, v >> 16);
    PutWord(b, v & 0xFFFF);
}

// File rows (big-endian samples) biased to 0, full scale and runs.
std::vector<QByteArray> MakeRows(int rows, int rowBytes, int depth, std::uint32_t seed)
{
    // The fixed seed makes the rows the same on each run. rowBytes must be a multiple of the
    // sample size, or the last sample would be written past the row.
    std::mt19937 random(seed);
    std::vector<QByteArray> out;
    for (int y = 0; y < rows; ++y) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes));
        const int unit = depth / 8;
        for (int x = 0; x < rowBytes; x += unit) {
            const std::uint32_t pick = random() % 6;
            // Of six picks, 0 gives a zero sample, 1 full scale, 2 and 3 a random one; 4 and 5
            // repeat the sample before, or stay random at the row's start. The repeats give Pack
            // runs to find in 8-bit rows.
            const std::uint32_t v = pick == 0 ? 0 : pick == 1 ? 0xFFFFFFFFu : random();
            for (int b = 0; b < unit; ++b)
                row[std::size_t(x + b)] = (pick >= 4 && x >= unit) ? row[std::size_t(x + b - unit)]
                                                                     : std::uint8_t(v >> (8 * (unit - 1 - b)));
        }
        out.push_back(Pack(row.data(), rowBytes));
    }
    return out;
}

// A whole file: header, empty sections, the merged image in PackBits.
QByteArray MergedFile(int w, int h, int channels, int depth, int mode, const std::vector<QByteArray>& rows,
                      bool lyingTable = false)
{
    // The header comes to 26 bytes: 4 + 2 + 6 + 2 + 4 + 4 + 2 + 2, with height before width. Three
    // empty sections of 4 bytes follow, so the compression word is at offset 38 and the row counts
    // start at 40.
    QByteArray b("8BPS");
    PutWord(b, 1);
    b.append(QByteArray(6, '\0'));
    PutWord(b, std::uint32_t(channels));
    PutDword(b, std::uint32_t(h));
    PutDword(b, std::uint32_t(w));
    PutWord(b, std::uint32_t(depth));
    PutWord(b, std::uint32_t(mode));
    PutDword(b, 0); // colour mode data
    PutDword(b, 0); // image resources
    PutDword(b, 0); // layer and mask information
    PutWord(b, 1);
    // One count per row, all rows of the first channel first. The lying counts start 0, 119, 238,
    // while the rows themselves stay intact, so a reader that trusted the table would start rows
    // at wrong offsets.
    for (std::size_t i = 0; i < rows.size(); ++i)
        PutWord(b, lyingTable ? std::uint32_t((i * 7919) % 300) : std::uint32_t(rows[i].size()));
    for (const QByteArray& r : rows)
        b.append(r);
    return b;
}

// All that one read leaves behind, in a form that can be compared: the error text, empty on
// success, and the bytes of each channel.
struct Dump {
    std::string error;
    std::vector<std::vector<std::uint8_t>> channels;
    bool operator==(const Dump& o) const { return error == o.error && channels == o.channels; }
};

void Add(Dump& d, const DataStorage::PixelPlane& plane)
{
    for (auto& bytes : PooledTest::ChannelBytes(plane))
        d.channels.push_back(std::move(bytes));
}

enum class Read { Full, Reduced3, Preview };

Dump ReadMerged(const QByteArray& bytes, Read read)
{
    // QBuffer wants a non-const array, so it gets a copy.
    QByteArray copy = bytes;
    QBuffer device(&copy);
    device.open(QIODevice::ReadOnly);
    PsdFileStruct file(&device, 1);
    Dump d;
    DataStorage::PixelPlane plane, preview;
    try {
        file.ReadHeader();
        // 26 is the length of the header that MergedFile writes, where the colour mode section
        // begins.
        file.ReadColorModeData(26);
        file.ReadImageResources(file.imageResourcesStart, MakeContainerNode());
        PsdSkipLayerAndMaskInfo(file);
        if (read == Read::Preview)
            file.ReadMergedWithPreview(plane, preview, 60);
        else
            file.ReadMergedImage(plane, read == Read::Full ? 1 : 3);
    } catch (const FileFormatError& e) {
        // The error is kept instead of ending the read, so the rows decoded before it are still
        // dumped below and compared too.
        d.error = e.Message().toStdString();
    }
    Add(d, plane);
    Add(d, preview);
    // The low 16 bits of the final stream position travel as one more channel, so a read that
    // stops elsewhere also breaks equality.
    d.channels.push_back({std::uint8_t(file.Pos() & 0xFF), std::uint8_t((file.Pos() >> 8) & 0xFF)});
    return d;
}

// Checks each kind of read against a one-thread reference. The reference's own error is checked
// first, since equality alone would also hold if every thread count failed in the same wrong way.
void ExpectSameForEveryThreadCount(const QByteArray& bytes, const std::string& name, const char* error)
{
    for (const Read read : {Read::Full, Read::Reduced3, Read::Preview}) {
        SCOPED_TRACE(name + " read " + std::to_string(int(read)));
        Dump reference;
        {
            // Scoped, so that this setting is gone before the loop makes its own.
            const Threads one(1);
            reference = ReadMerged(bytes, read);
        }
        EXPECT_EQ(reference.error, error);
        for (const unsigned n : kThreadCounts) {
            const Threads threads(n);
            const std::uint64_t before = OrderedBlockRunsForTests();
            EXPECT_TRUE(ReadMerged(bytes, read) == reference) << n << " threads";
            // The run counter must grow during the read. Without this check the test would still
            // pass if the block code were bypassed and nothing ran on the pool.
            EXPECT_GT(OrderedBlockRunsForTests(), before) << n << " threads";
        }
    }
}

// The mode is the file's colour mode number: 3 is RGB, 4 is CMYK. The tests derive the channel
// count from it.
struct MergedCase {
    const char* name;
    int width;
    int depth;
    int mode;
};
const MergedCase kMerged[] = {
    {"rgb8", 701, 8, 3},
    {"rgb16", 403, 16, 3},
    {"cmyk8", 523, 8, 4},
};
// Gives 1560 rows for three channels and 2080 for four, stored one channel after another.
constexpr int kHeight = 520;

TEST(PsdPooled, MergedPackBitsGivesTheSamePlanesForAnyThreadCount)
{
    for (const MergedCase& c : kMerged) {
        const int channels = c.mode == 4 ? 4 : 3;
        const std::vector<QByteArray> rows = MakeRows(kHeight * channels, c.width * c.depth / 8, c.depth, 5);
        ExpectSameForEveryThreadCount(MergedFile(c.width, kHeight, channels, c.depth, c.mode, rows), c.name, "");
        // A table that lies: every row is still read where the one before
        // it ended.
        ExpectSameForEveryThreadCount(MergedFile(c.width, kHeight, channels, c.depth, c.mode, rows, true),
                                      std::string(c.name) + " lying table", "");
    }
}

TEST(PsdPooled, DamagedAndShortMergedDataFailAsOnOneThread)
{
    for (const MergedCase& c : kMerged) {
        const int channels = c.mode == 4 ? 4 : 3;
        const int rowBytes = c.width * c.depth / 8;
        std::vector<QByteArray> rows = MakeRows(kHeight * channels, rowBytes, c.depth, 9);
        // Row 700 (second channel): full runs, then one past the row's end.
        std::vector<QByteArray> damaged = rows;
        QByteArray bad;
        // For rgb8, five runs of 128 fill 640 of 701 bytes and the run of 100 reaches 740. The
        // other widths leave 38 and 11 bytes free, so the last run overshoots there as well.
        for (int i = 0; i < rowBytes / 128; ++i)
            bad.append(char(-127)).append(char(7));
        bad.append(char(1 - 100)).append(char(7));
        // The row count table is built from this row's real packed size, so only its unpacked
        // length is wrong.
        damaged[700] = bad;
        ExpectSameForEveryThreadCount(MergedFile(c.width, kHeight, channels, c.depth, c.mode, damaged),
                                      std::string(c.name) + " damaged", "Damaged file!");
        QByteArray file = MergedFile(c.width, kHeight, channels, c.depth, c.mode, rows);
        // The table is small beside the rows, so the cut falls among the row data and the header
        // and counts stay whole.
        file.chop(file.size() / 3);
        ExpectSameForEveryThreadCount(file, std::string(c.name) + " short", "Read error!");
    }
}

// One layer channel block: compression 1, the row counts, the rows.
QByteArray ChannelBlock(const std::vector<QByteArray>& rows, bool lyingTable)
{
    QByteArray b;
    PutWord(b, 1);
    // Each lying count is 3, far below the size of a packed row here.
    for (std::size_t i = 0; i < rows.size(); ++i)
        PutWord(b, lyingTable ? 3 : std::uint32_t(rows[i].size()));
    for (const QByteArray& r : rows)
        b.append(r);
    return b;
}

// Unlike a merged read, a channel read reports failure by its return value, so ok takes the place
// of the error text.
struct ChannelRead {
    bool ok = false;
    std::int64_t pos = 0;
    std::vector<std::uint8_t> samples;
    bool operator==(const ChannelRead& o) const { return ok == o.ok && pos == o.pos && samples == o.samples; }
};

ChannelRead ReadLayerChannel(const QByteArray& block, int w, int h, DataStorage::ChannelType type, std::int64_t end)
{
    QByteArray copy = block;
    QBuffer device(&copy);
    device.open(QIODevice::ReadOnly);
    PsdFileStruct file(&device, 1);
    // No header is read here, so the colour space is set by hand.
    file.colorSpace = 3;
    DataStorage::DataChannel channel(ISize{w, h}, type);
    ChannelRead r;
    r.ok = file.ReadChannel(channel, ChannelId_Cyan, end);
    r.pos = file.Pos();
    // Sized for tightly packed rows plus one spare zero byte. The samples are fetched even when
    // the read failed, so the rows left behind are compared as well.
    r.samples.assign(std::size_t(w) * h * channel.elementSize() + 1, 0);
    DataStorage::getData(channel, IRect(0, 0, w, h), r.samples.data(), unsigned(w * channel.elementSize()));
    return r;
}

TEST(PsdPooled, LayerChannelsGiveTheSameSamplesForAnyThreadCount)
{
    struct Case {
        const char* name;
        int width;
        int height;
        DataStorage::ChannelType type;
        bool lying;
        int damagedRow; // -1: none
        // In the short case 40000 bytes are about 18 unpacked rows of 2218 bytes, so the last rows
        // are missing while the counts at the front remain.
        int chop;       // bytes cut off the block's end
    } const cases[] = {
        {"8-bit", 2111, 530, DataStorage::ChannelType_UInt8, false, -1, 0},
        {"16-bit", 1109, 500, DataStorage::ChannelType_UInt16, false, -1, 0},
        {"16-bit lying table", 1109, 500, DataStorage::ChannelType_UInt16, true, -1, 0},
        {"8-bit damaged row", 2111, 530, DataStorage::ChannelType_UInt8, false, 300, 0},
        {"16-bit short", 1109, 500, DataStorage::ChannelType_UInt16, false, -1, 40000},
    };
    for (const Case& c : cases) {
        const int depth = c.type == DataStorage::ChannelType_UInt16 ? 16 : 8;
        const int rowBytes = c.width * depth / 8;
        std::vector<QByteArray> rows = MakeRows(c.height, rowBytes, depth, 3);
        if (c.damagedRow >= 0) {
            QByteArray bad;
            // 16 runs of 128 fill 2048 of the 2111 bytes; the run of 127 then ends at 2175, 64
            // past the row.
            for (int i = 0; i < rowBytes / 128; ++i)
                bad.append(char(-127)).append(char(1));
            bad.append(char(1 - 127)).append(char(1));
            rows[std::size_t(c.damagedRow)] = bad;
        }
        QByteArray block = ChannelBlock(rows, c.lying);
        block.chop(c.chop);
        // Read once with -1 and once with the block's size after the cut. Each has its own
        // reference; the two are not compared with each other.
        for (const std::int64_t end : {std::int64_t(-1), std::int64_t(block.size())}) {
            SCOPED_TRACE(std::string(c.name) + " end " + std::to_string(end));
            ChannelRead reference;
            {
                const Threads one(1);
                reference = ReadLayerChannel(block, c.width, c.height, c.type, end);
            }
            // A lying table must still succeed; only damage or missing bytes may fail.
            EXPECT_EQ(reference.ok, c.damagedRow < 0 && c.chop == 0);
            for (const unsigned n : kThreadCounts) {
                const Threads threads(n);
                const std::uint64_t before = OrderedBlockRunsForTests();
                EXPECT_TRUE(ReadLayerChannel(block, c.width, c.height, c.type, end) == reference) << n;
                EXPECT_GT(OrderedBlockRunsForTests(), before) << n;
            }
        }
    }
}

} // namespace
