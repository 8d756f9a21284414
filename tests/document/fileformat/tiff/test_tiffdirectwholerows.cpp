// Uncompressed strips read several rows at a time (one read per strip's
// share of a band, or 8-bit rows taken in place from the buffer in memory
// when the band's strips follow one another) against rows read one at a
// time: every row of an image
// is also decoded as an image of that one row (the one-row read path), and
// the planes must agree sample for sample, for 8- and 16-bit samples in
// both byte orders, odd widths, strips of 1 to all rows placed apart in
// the file, bands of 64 rows crossed; a file cut anywhere keeps exactly the
// rows before the first row it cuts, and fails with "Read error!". The
// preview reader's full plane is the direct reader's plane on the same
// bytes.

#include "PlainDevice.h"
#include "TiffPreviewTestSupport.h"

#include "document/fileformat/framework/FileFormatError.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <random>

using namespace TiffDirectTest;
using namespace TiffPreviewTest;

namespace {

struct Case {
    std::uint32_t bits, width, height, samples, photometric, rowsPerStrip;
    bool extra;
    std::uint16_t order;
};

std::vector<std::vector<double>> AllSamples(const DataStorage::PixelPlane& plane)
{
    std::vector<std::vector<double>> out;
    const DataStorage::PixelFormat format = plane.pixelFormat();
    for (int i = 0; i < format.count(); ++i)
        out.push_back(Samples(plane, format.entry(i).id));
    return out;
}

TiffColorModel ModelOf(const Case& c)
{
    return c.photometric == 2 ? TiffColorModel::Rgb : TiffColorModel::Gray;
}

struct File {
    QByteArray bytes;
    TiffDirectLayout layout;
    std::vector<std::int64_t> rowAt; // where each row's bytes start
    std::size_t rowBytes = 0;
};

// Strips in reverse order with a gap before each, samples edge-biased.
File Make(const Case& c, std::mt19937& rng)
{
    File f;
    f.layout = OneStrip(c.bits, c.width, c.height, c.samples, c.photometric);
    f.layout.extraSamples = c.extra;
    f.layout.rowsPerStrip = c.rowsPerStrip;
    const std::uint32_t perStrip = c.rowsPerStrip ? c.rowsPerStrip : c.height;
    const std::uint32_t strips = (c.height + perStrip - 1) / perStrip;
    f.rowBytes = std::size_t(c.width) * c.samples * c.bits / 8;
    f.layout.offsets.assign(strips, 0);
    f.rowAt.assign(c.height, 0);
    for (std::uint32_t s = strips; s-- > 0;) {
        f.bytes.append(QByteArray(int(1 + rng() % 7), '\x5A'));
        f.layout.offsets[s] = std::uint32_t(f.bytes.size());
        for (std::uint32_t y = s * perStrip; y < std::min(c.height, (s + 1) * perStrip); ++y) {
            f.rowAt[y] = f.bytes.size();
            for (std::size_t i = 0; i < f.rowBytes; ++i) {
                const unsigned pick = rng() % 8;
                f.bytes.append(char(pick == 0 ? 0 : pick == 1 ? 0xFF : int(rng() & 0xFF)));
            }
        }
    }
    return f;
}

// Row y alone: a one-row image of the same samples.
DataStorage::PixelPlane OneRow(const File& f, const Case& c, std::uint32_t y)
{
    TiffDirectLayout row = f.layout;
    row.height = 1;
    row.rowsPerStrip = 1;
    row.offsets = {0};
    return Decode(f.bytes.mid(int(f.rowAt[y]), int(f.rowBytes)), row, ModelOf(c), 1, c.order);
}

} // namespace

TEST(TiffDirectWholeRows, StripsReadWholeGiveTheRowsReadOneByOne)
{
    std::mt19937 rng(91);
    const Case cases[] = {
        {8, 1, 1, 1, 1, 0, false, BaseReadWrite::LittleEndian},
        {8, 17, 70, 1, 1, 16, false, BaseReadWrite::LittleEndian},
        {8, 13, 131, 3, 2, 3, false, BaseReadWrite::BigEndian},
        {8, 5, 67, 4, 2, 0, true, BaseReadWrite::LittleEndian},
        {8, 101, 9, 3, 2, 1, false, BaseReadWrite::LittleEndian},
        {16, 7, 66, 3, 2, 5, false, BaseReadWrite::BigEndian},
        {16, 9, 65, 3, 2, 64, false, BaseReadWrite::LittleEndian},
        {16, 3, 40, 2, 1, 7, true, BaseReadWrite::BigEndian},
    };
    for (const Case& c : cases) {
        const File f = Make(c, rng);
        const auto whole = AllSamples(Decode(f.bytes, f.layout, ModelOf(c), 1, c.order));
        const std::size_t perRow = c.width;
        for (std::uint32_t y = 0; y < c.height; ++y) {
            const auto row = AllSamples(OneRow(f, c, y));
            ASSERT_EQ(row.size(), whole.size());
            for (std::size_t ch = 0; ch < row.size(); ++ch)
                ASSERT_TRUE(std::equal(row[ch].begin(), row[ch].end(), whole[ch].begin() + std::ptrdiff_t(perRow * y)))
                    << c.bits << "-bit " << c.width << " x " << c.height << " row " << y << " channel " << ch;
        }
        if (c.order == BaseReadWrite::LittleEndian) {
            const PreviewPlanes planes = Preview(f.bytes, f.layout, 4);
            EXPECT_EQ(AllSamples(planes.image), whole) << c.bits << "-bit " << c.width << " x " << c.height;
        }
    }
}

TEST(TiffDirectWholeRows, ACutFileKeepsTheRowsBeforeTheFirstRowItCuts)
{
    std::mt19937 rng(17);
    const Case cases[] = {
        {8, 11, 70, 3, 2, 16, false, BaseReadWrite::LittleEndian},
        {16, 5, 33, 1, 1, 0, false, BaseReadWrite::BigEndian},
    };
    for (const Case& c : cases) {
        File f = Make(c, rng);
        // Strips in file order this time, so that a cut ends the rows in turn.
        f.layout.offsets.assign(f.layout.offsets.size(), 0);
        QByteArray ordered;
        const std::uint32_t perStrip = c.rowsPerStrip ? c.rowsPerStrip : c.height;
        for (std::uint32_t y = 0; y < c.height; ++y) {
            if (y % perStrip == 0)
                f.layout.offsets[y / perStrip] = std::uint32_t(ordered.size());
            const QByteArray row = f.bytes.mid(int(f.rowAt[y]), int(f.rowBytes));
            f.rowAt[y] = ordered.size();
            ordered.append(row);
        }
        f.bytes = ordered;
        const auto whole = AllSamples(Decode(f.bytes, f.layout, ModelOf(c), 1, c.order));
        DataStorage::PixelPlane fresh;
        try {
            Decode(QByteArray(), f.layout, ModelOf(c), 1, c.order, nullptr, &fresh);
        } catch (const FileFormatError&) {
        }
        const auto untouched = AllSamples(fresh);
        for (int trial = 0; trial < 40; ++trial) {
            const int cut = int(rng() % std::uint32_t(f.bytes.size()));
            const std::uint32_t kept = std::uint32_t(cut / std::int64_t(f.rowBytes));
            DataStorage::PixelPlane plane;
            QString message;
            try {
                Decode(f.bytes.left(cut), f.layout, ModelOf(c), 1, c.order, nullptr, &plane);
            } catch (const FileFormatError& e) {
                message = e.Message();
            }
            EXPECT_EQ(message, "Read error!") << cut;
            const auto got = AllSamples(plane);
            for (std::size_t ch = 0; ch < got.size(); ++ch) {
                // Without extra samples Alpha is filled once every row is in.
                const bool filledAtTheEnd = !c.extra && plane.pixelFormat().entry(int(ch)).id == ChannelId_Alpha;
                const std::size_t split = filledAtTheEnd ? 0 : std::size_t(kept) * c.width;
                ASSERT_TRUE(std::equal(got[ch].begin(), got[ch].begin() + std::ptrdiff_t(split), whole[ch].begin()))
                    << "cut " << cut << " channel " << ch;
                ASSERT_TRUE(std::equal(got[ch].begin() + std::ptrdiff_t(split), got[ch].end(),
                                       untouched[ch].begin() + std::ptrdiff_t(split)))
                    << "cut " << cut << " channel " << ch;
            }
        }
    }
}

namespace {

struct DeviceOutcome {
    std::vector<std::vector<double>> samples;
    QString error;
    std::int64_t position = 0;
    std::uint32_t nextBlock = 0;
    std::int32_t blockRow = 0;
    int steps = 0;
    bool operator==(const DeviceOutcome& o) const
    {
        return samples == o.samples && error == o.error && position == o.position && nextBlock == o.nextBlock &&
               blockRow == o.blockRow && steps == o.steps;
    }
};

// One read through the given device: the planes, the error, where the file
// and its strip counters were left, the progress steps taken.
DeviceOutcome ReadOn(QIODevice& device, const TiffDirectLayout& layout, int cancelAfter)
{
    TiffFileStruct file(&device, BaseReadWrite::LittleEndian);
    Apply(layout, file);
    DataStorage::PixelPlane plane;
    CountingProgress progress(cancelAfter);
    DeviceOutcome o;
    try {
        file.ReadScaled(plane, 1, &progress);
    } catch (const FileFormatError& e) {
        o.error = e.Message();
    }
    o.samples = AllSamples(plane);
    o.position = file.Pos();
    o.nextBlock = file.nextBlock;
    o.blockRow = file.blockRow;
    o.steps = progress.steps;
    return o;
}

} // namespace

// Rows taken where they lie in a buffer in memory (8-bit rows written to the
// plane as they are, 12-bit rows unpacked straight into the plane's tiles)
// against the same bytes read row by row through a device that is no
// buffer: the same planes, error, file position, strip counters and
// progress steps, for odd widths and tile edges, strips back to back, apart
// or out of order, the file cut anywhere and a cancel at any 12-bit row.
TEST(TiffDirectWholeRows, RowsInPlaceGiveTheRowsReadThroughTheDevice)
{
    std::mt19937 rng(2718);
    struct Shape {
        std::uint32_t bits, width, height, samples, photometric, rowsPerStrip;
        bool extra;
        int order; // 0 back to back, 1 gaps between strips, 2 strips in reverse order
    };
    const Shape shapes[] = {
        {12, 1, 1, 1, 1, 0, false, 0},    {12, 3, 70, 1, 1, 16, false, 0},  {12, 63, 65, 1, 1, 5, false, 0},
        {12, 64, 64, 1, 1, 0, false, 1},  {12, 65, 129, 1, 1, 7, false, 0}, {12, 131, 66, 1, 1, 64, false, 1},
        {12, 130, 40, 1, 1, 3, false, 2}, {12, 77, 70, 1, 1, 100, false, 0}, {12, 9, 67, 2, 1, 9, true, 0},
        {12, 21, 33, 3, 2, 4, false, 0},  {8, 67, 70, 3, 2, 16, false, 0},  {8, 5, 131, 3, 2, 1, false, 1},
        {8, 64, 65, 1, 1, 0, false, 0},
    };
    for (const Shape& s : shapes) {
        TiffDirectLayout layout = OneStrip(s.bits, s.width, s.height, s.samples, s.photometric);
        layout.extraSamples = s.extra;
        layout.rowsPerStrip = s.rowsPerStrip;
        const std::uint32_t perStrip = s.rowsPerStrip ? s.rowsPerStrip : s.height;
        const std::uint32_t strips = (s.height + perStrip - 1) / perStrip;
        const std::size_t rowBytes = (std::size_t(s.width) * s.samples * s.bits + 7) / 8;
        layout.offsets.assign(strips, 0);
        QByteArray bytes(3, '\x11');
        for (std::uint32_t i = 0; i < strips; ++i) {
            const std::uint32_t strip = s.order == 2 ? strips - 1 - i : i;
            if (s.order != 0)
                bytes.append(QByteArray(int(1 + rng() % 5), '\x5A'));
            layout.offsets[strip] = std::uint32_t(bytes.size());
            const std::uint32_t rows = std::min(perStrip, s.height - strip * perStrip);
            for (std::size_t k = 0; k < rowBytes * rows; ++k) {
                const unsigned pick = rng() % 8;
                bytes.append(char(pick == 0 ? 0 : pick == 1 ? 0xFF : int(rng() & 0xFF)));
            }
        }
        std::vector<int> cuts = {int(bytes.size())};
        for (int i = 0; i < 12; ++i)
            cuts.push_back(int(rng() % std::uint32_t(bytes.size())));
        for (const int cut : cuts) {
            // A cancel leaves 8-bit rows in place with the file behind the
            // band, which a read through the device does not.
            for (const int cancelAfter : {0, s.bits == 8 ? 0 : 1 + int(rng() % s.height)}) {
                QByteArray inPlaceBytes = bytes.left(cut);
                QBuffer inPlace(&inPlaceBytes);
                inPlace.open(QIODevice::ReadOnly);
                TiffTestDevices::PlainDevice plain(bytes.left(cut));
                const DeviceOutcome reference = ReadOn(plain, layout, cancelAfter);
                EXPECT_TRUE(ReadOn(inPlace, layout, cancelAfter) == reference)
                    << s.bits << "-bit " << s.width << " x " << s.height << " strips of " << s.rowsPerStrip
                    << ", cut " << cut << ", cancel after " << cancelAfter << " (" << reference.error.toStdString()
                    << ")";
            }
        }
    }
}
