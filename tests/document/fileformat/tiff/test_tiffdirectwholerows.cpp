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

#include "TiffPreviewTestSupport.h"

#include "document/fileformat/framework/FileFormatError.h"

#include <gtest/gtest.h>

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
