// The merged-image reader and the layer channel reader: every colour mode
// and depth with every compression, the sample conversions, the merged
// alpha, reduced reads and the preview pass against the full read, short
// data, and psd-tools and ImageMagick as independent decoders.

#include "PsdTestSupport.h"

#include "datastorage/base/channel/ChannelTypes.h"
#include "document/fileformat/framework/FileFormatError.h"

#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;
using PsdTest::Fixture;
using PsdTest::Opened;
using PsdTest::Samples;

namespace {

// A string literal cannot be a template argument, so the application name travels as the static
// member of a type.
struct ApplicationName {
    static constexpr const char* value = "PsdMergedTest";
};
// The variable exists so that the registration runs while statics are initialised, before the
// tests start. GoogleTest takes ownership of the environment, so nothing here deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<TestSupport::OfflineApplication<ApplicationName>>("doc_psdmerged_test"));

// The generator's sample formulas (make_psd_fixtures.py).
double Raw(int depth, int c, int x, int y)
{
    // The integer formulas wrap by masking: at 8 bits channel 3 starts at 3 * 71 = 213 and channel
    // 4 at 284 & 255 = 28. The 32-bit values run from -0.05 to 1.05, so they leave 0 to 1 at both
    // ends and exercise the clamp in Converted. They are rounded to float first, because a test
    // compares them exactly with samples stored in single precision.
    switch (depth) {
    case 8:
        return (x * 37 + y * 11 + c * 71) & 255;
    case 16:
        return (x * 9001 + y * 313 + c * 17000) & 65535;
    case 32:
        return float(((x * 7 + y * 3 + c * 5) % 23) / 20.0 - 0.05);
    default:
        return (x + y + c) % 3 == 0 ? 1 : 0;
    }
}

// Gives the sample the plane must hold for a stored one. A 1-bit sample widens to 8 bits with a
// set bit as black, so 1 becomes 0 and 0 becomes 255. At 8 and 16 bits invert mirrors the range,
// so 71 becomes 184. At 1 and 32 bits invert has no effect.
double Converted(int depth, double raw, bool invert)
{
    switch (depth) {
    case 1:
        return raw != 0 ? 0 : 255;
    case 8:
        return invert ? 255 - raw : raw;
    case 16:
        return invert ? 65535 - raw : raw;
    default:
        return std::clamp(raw, 0.0, 1.0);
    }
}

// Full alpha in the plane's own sample range. Depth 1 shares 255 with depth 8, because bitmap
// samples are widened to 8 bits.
double Opaque(int depth)
{
    return depth == 16 ? 65535 : depth == 32 ? 1.0 : 255;
}

// Probes the ids 1 to 17 in rising order, so the result is sorted by id. The tests lean on that
// order: the first colour is at the front, Alpha at the back, and ids[k] stands for colour channel
// k of the file.
std::vector<ChannelId> Ids(const DataStorage::PixelPlane& plane)
{
    std::vector<ChannelId> ids;
    for (int id = 1; id < 18; ++id)
        if (plane.channel(ChannelId(id)))
            ids.push_back(ChannelId(id));
    return ids;
}

// Checks that part holds each r-th sample of each r-th row of full, exactly and without averaging.
// With r = 1 it is a plain equality test. A failed ASSERT leaves just this helper, and the calling
// test goes on with its next step.
void ExpectSampled(const DataStorage::PixelPlane& full, const DataStorage::PixelPlane& part, unsigned r,
                   const std::string& what)
{
    // The size rounds up, since the sample at 0 is kept even when the last step is incomplete:
    // width 7 at r = 3 gives (7 + 2) / 3 = 3 samples, from x = 0, 3 and 6.
    ASSERT_EQ(part.width(), int((full.width() + r - 1) / r)) << what;
    ASSERT_EQ(part.height(), int((full.height() + r - 1) / r)) << what;
    ASSERT_EQ(Ids(part), Ids(full)) << what;
    for (const ChannelId id : Ids(full)) {
        // The two vectors have different row lengths: b is indexed with the reduced width, a with
        // the full width and both coordinates multiplied by r.
        const std::vector<double> a = Samples(full, id), b = Samples(part, id);
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x)
                ASSERT_EQ(b[std::size_t(y) * part.width() + x],
                          a[std::size_t(y) * r * full.width() + std::size_t(x) * r])
                    << what << " r " << r << " channel " << id << " at " << x << "," << y;
    }
}

// The stem is completed with "_c", the compression code and ".psd" to give the fixture's name. The
// channel count leaves out the Alpha that the reader adds, and cmyk tells whether the colours are
// expected inverted.
struct ModeCase {
    const char* stem;
    int depth;
    int colourChannels; // read from the file
    bool cmyk;
    ChannelId first;
};

// Duotone is expected as one Gray channel, the same as gray8. Lab channels are compared as stored,
// without inversion.
const ModeCase kModes[] = {
    {"bitmap", 1, 1, false, ChannelId_Gray},   {"gray8", 8, 1, false, ChannelId_Gray},
    {"gray16", 16, 1, false, ChannelId_Gray},  {"gray32", 32, 1, false, ChannelId_Gray},
    {"rgb8", 8, 3, false, ChannelId_Red},      {"rgb16", 16, 3, false, ChannelId_Red},
    {"rgb32", 32, 3, false, ChannelId_Red},    {"cmyk8", 8, 4, true, ChannelId_Cyan},
    {"cmyk16", 16, 4, true, ChannelId_Cyan},   {"duotone", 8, 1, false, ChannelId_Gray},
    {"lab8", 8, 3, false, ChannelId_L},        {"lab16", 16, 3, false, ChannelId_L},
};

} // namespace

TEST(PsdMerged, EveryModeDepthAndCompression)
{
    for (const ModeCase& m : kModes)
        for (int comp = 0; comp <= 3; ++comp) {
            // The bitmap runs with compressions 0 to 2 and the other eleven modes with 0 to 3,
            // which makes 47 files.
            if (m.depth == 1 && comp == 3)
                continue;
            const std::string name = std::string(m.stem) + "_c" + std::to_string(comp) + ".psd";
            Opened o(Fixture(name.c_str()));
            DataStorage::PixelPlane plane;
            o.file.ReadMergedImage(plane, 1);
            // Ten pixels at 1 bit do not fill whole bytes: a row takes 2 bytes with 6 bits of
            // padding, so a reader that ran on through the padding would shift the second row.
            const int w = m.depth == 1 ? 10 : 7, h = m.depth == 1 ? 2 : 5;
            ASSERT_EQ(plane.width(), w) << name;
            ASSERT_EQ(plane.height(), h) << name;
            const std::vector<ChannelId> ids = Ids(plane);
            // One channel more than the file's colours: the plane gets an Alpha even when the file
            // stores none, and the loop further down expects it to be opaque throughout.
            ASSERT_EQ(int(ids.size()), m.colourChannels + 1) << name;
            EXPECT_EQ(ids.front(), m.first) << name;
            EXPECT_EQ(ids.back(), ChannelId_Alpha) << name;
            for (int k = 0; k < m.colourChannels; ++k) {
                const std::vector<double> s = Samples(plane, ids[k]);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        ASSERT_EQ(s[std::size_t(y) * w + x], Converted(m.depth, Raw(m.depth, k, x, y), m.cmyk))
                            << name << " channel " << k << " at " << x << "," << y;
            }
            for (const double a : Samples(plane, ChannelId_Alpha))
                ASSERT_EQ(a, Opaque(m.depth)) << name;
        }
    // An unknown compression code reads as raw data.
    Opened raw(Fixture("rgb8_c0.psd")), unknown(Fixture("rgb8_c9.psd"));
    // Both planes come from the same sample formula, so comparing them channel by channel shows
    // that code 9 took the raw path and was not refused.
    DataStorage::PixelPlane a, b;
    raw.file.ReadMergedImage(a, 1);
    unknown.file.ReadMergedImage(b, 1);
    for (const ChannelId id : Ids(a))
        EXPECT_EQ(Samples(a, id), Samples(b, id));
}

TEST(PsdMerged, MergedAlphaAndIndexedColour)
{
    // The alpha identifier 0 makes the channel after the colours Alpha,
    // never inverted; without it further channels are not read.
    struct Case {
        const char* name;
        int depth, colours;
        bool alpha, cmyk;
    } cases[] = {
        {"rgba8_alpha0.psd", 8, 3, true, false},
        {"rgba16_alpha0.psd", 16, 3, true, false},
        {"cmyka8_alpha0.psd", 8, 4, true, true},
        {"rgb8_extra.psd", 8, 3, false, false},
    };
    // The file rgb8_extra.psd has a channel after its colours but no alpha identifier, so its
    // Alpha must be opaque and must not show that channel's samples.
    for (const Case& c : cases) {
        Opened o(Fixture(c.name));
        EXPECT_EQ(o.file.mergedTransparency, c.alpha) << c.name;
        DataStorage::PixelPlane plane;
        o.file.ReadMergedImage(plane, 1);
        const std::vector<double> alpha = Samples(plane, ChannelId_Alpha);
        // The alpha is the channel numbered c.colours in the generator's formula. For the CMYK
        // file that is channel 4, whose first sample is 28; had it been inverted like the colours
        // it would read 227.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                ASSERT_EQ(alpha[std::size_t(y) * 7 + x],
                          c.alpha ? Raw(c.depth, c.colours, x, y) : Opaque(c.depth))
                    << c.name << " " << x << "," << y;
        // One colour sample is enough to see that inversion still applies beside an alpha: the raw
        // value at the origin is 0, which must come out as 255 in the CMYK file and as 0 in the
        // RGB ones.
        const std::vector<double> first = Samples(plane, Ids(plane).front());
        EXPECT_EQ(first[0], Converted(c.depth, Raw(c.depth, 0, 0, 0), c.cmyk)) << c.name;
    }

    // Indexed: palette colours; Alpha 0 only at the transparency index,
    // opaque without one, also when the alpha identifier 0 sets the flag.
    for (const char* name : {"indexed_c0.psd", "indexed_c1.psd", "indexed_c2.psd", "indexed_c3.psd",
                             "indexed_ti.psd", "indexed_alpha0.psd"}) {
        Opened o(Fixture(name));
        const bool ti = std::string(name) == "indexed_ti.psd";
        DataStorage::PixelPlane plane;
        o.file.ReadMergedImage(plane, 1);
        // An indexed file stores one channel, but the plane must hold four, because the palette is
        // resolved during the read and no index channel is kept.
        ASSERT_EQ(Ids(plane), (std::vector<ChannelId>{ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha}));
        const auto r = Samples(plane, ChannelId_Red), g = Samples(plane, ChannelId_Green),
                   b = Samples(plane, ChannelId_Blue), a = Samples(plane, ChannelId_Alpha);
        int transparent = 0;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                // The stored samples are palette indexes. The pixel at x = 1, y = 1 has index 37 +
                // 11 = 48, for which the palette gives red 48, green 255 - 48 = 207 and blue 144.
                // Blue wraps for larger indexes, hence the mask.
                const int index = int(Raw(8, 0, x, y));
                const std::size_t i = std::size_t(y) * 7 + x;
                ASSERT_EQ(r[i], index) << name;
                ASSERT_EQ(g[i], 255 - index) << name;
                ASSERT_EQ(b[i], (index * 3) & 255) << name;
                ASSERT_EQ(a[i], ti && index == 48 ? 0 : 255) << name << " " << x << "," << y;
                transparent += a[i] == 0;
            }
        // Guards the loop above against passing for nothing: at least one pixel must really have
        // been transparent in this file.
        if (ti) {
            EXPECT_GT(transparent, 0);
        }
    }
}

TEST(PsdMerged, BlendOverWhiteUndoneWhereverTheLayersStand)
{
    // Another writer's layered file holds its merged colours blended over
    // white, whether its layers stand in the layer info or, at 16 and 32
    // bits, in an "Lr16" or "Lr32" block: straight (1, 0.25, 0) comes back
    // within the stored precision, as psd-tools shows it. A file without
    // layers keeps what it stores (psd-tools unblends that too).
    struct Case {
        const char* name;
        bool layered;
    };
    const Case cases[] = {{"blended8_info.psd", true},
                          {"blended16_lr16.psd", true},
                          {"blended32_lr32.psd", true},
                          {"blended32_none.psd", false}};
    QTemporaryDir dir;
    // Input and output paths alternate, and the script walks its arguments two at a time, so one
    // interpreter start serves all the files.
    QStringList pairs;
    for (const Case& c : cases)
        pairs << PsdTest::FixturePath(c.name) << dir.filePath(QString(c.name) + ".rgba");
    QProcess py;
    py.start("/usr/bin/python3", QStringList{"-c", "import sys\nfrom psd_tools import PSDImage\n"
                                                   "a = sys.argv[1:]\n"
                                                   "for i in range(0, len(a), 2):\n"
                                                   "    image = PSDImage.open(a[i]).topil().convert('RGBA')\n"
                                                   "    open(a[i + 1], 'wb').write(image.tobytes())\n"} +
                                     pairs);
    // False after 60 seconds, and also when the interpreter cannot be started. The exit code says
    // something about the script only after this check.
    ASSERT_TRUE(py.waitForFinished(60000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened o(Fixture(c.name));
        // Unblending needs the file's own alpha. Without this flag the plane's Alpha would be
        // opaque and the formulas below would compare the wrong thing.
        ASSERT_TRUE(o.file.mergedTransparency);
        DataStorage::PixelPlane plane;
        o.file.ReadMergedImage(plane, 1);
        // Samples are divided by the full value of the file's depth, so the same limits between 0
        // and 1 serve 8, 16 and 32 bits.
        const double full = Opaque(o.file.depth);
        const std::vector<double> green = Samples(plane, ChannelId_Green), blue = Samples(plane, ChannelId_Blue),
                                  alpha = Samples(plane, ChannelId_Alpha);
        QFile peer(dir.filePath(QString(c.name) + ".rgba"));
        ASSERT_TRUE(peer.open(QIODevice::ReadOnly));
        const QByteArray theirs = peer.readAll();
        // The image is 8 by 2 pixels with four bytes each for red, green, blue and alpha.
        ASSERT_EQ(theirs.size(), 8 * 2 * 4);
        for (std::size_t i = 0; i < 16; ++i) {
            // Where alpha is 0 the blended sample is pure white and the straight colour cannot be
            // recovered, so such pixels are passed over. This also keeps the division by a below
            // defined.
            const double a = alpha[i] / full;
            if (a == 0.0)
                continue;
            // An integer sample unblended is off by up to a level over a:
            // half from its own rounding, half from the alpha's.
            const double slack = o.file.depth == 32 ? 1e-5 : (1.0 / a + 0.5) / full;
            const double g = green[i] / full, b = blue[i] / full;
            if (c.layered) {
                EXPECT_NEAR(g, 0.25, slack) << i;
                EXPECT_NEAR(b, 0.0, slack) << i;
                // The green byte is the second of pixel i. It goes through an unsigned type
                // because QByteArray holds char, which may be signed and would turn bytes above
                // 127 negative.
                EXPECT_NEAR(g * 255, double(std::uint8_t(theirs[int(4 * i + 1)])), 2.5) << i;
            } else {
                // Without layers the samples stay blended over white: at alpha 0.5, green is 0.25
                // * 0.5 + 0.5 = 0.625 and blue is 0.5.
                EXPECT_NEAR(g, 0.25 * a + 1 - a, 1e-6) << i;
                EXPECT_NEAR(b, 1 - a, 1e-6) << i;
            }
        }
    }
}

TEST(PsdMerged, ReducedAndPreviewEqualTheFullReadSampled)
{
    for (const char* name : {"rgb8_big_c1.psd", "rgb16_big_c3.psd", "indexed_big_c2.psd", "rgb32_big_c3.psd",
                             "bitmap_big_c1.psd", "rgba8_alpha0.psd", "cmyk16_c2.psd", "rgb8_c1.psb"}) {
        // The full read is the reference for this fixture. Each reduced or preview read below
        // opens the file anew, so no stream position or state from an earlier read can influence
        // it.
        Opened full(Fixture(name));
        DataStorage::PixelPlane plane;
        full.file.ReadMergedImage(plane, 1);
        // The factor 3 does not divide the 7 by 5 fixtures evenly, and 100 is larger than either
        // of their sides, so one sample per channel must remain.
        for (const unsigned r : {2u, 3u, 8u, 100u}) {
            Opened o(Fixture(name));
            DataStorage::PixelPlane reduced;
            o.file.ReadMergedImage(reduced, r);
            ExpectSampled(plane, reduced, r, name);
        }
        for (const unsigned limit : {4u, 8u, 16u, 512u}) {
            Opened o(Fixture(name));
            DataStorage::PixelPlane whole, preview;
            o.file.ReadMergedWithPreview(whole, preview, limit);
            // The preview's step is computed from the same function the rule checks below pin
            // down, so an error in the rule shows there and an error in the sampling shows here.
            const unsigned g = PsdPreviewFactor(o.file.width, o.file.height, limit);
            ExpectSampled(plane, whole, 1, name);
            ExpectSampled(plane, preview, g, name);
        }
    }
    // The factor rule.
    EXPECT_EQ(PsdPreviewFactor(3000, 2000, 512), 4u);
    // The expected values fit the largest power of two not above the longer side divided by the
    // limit: 600 / 512 is 1.17 and gives 1, while 3000 / 512 is 5.86 and gives 4. The preview then
    // has at least the limit on its longer side, here 750.
    EXPECT_EQ(PsdPreviewFactor(600, 400, 512), 1u);
    EXPECT_EQ(PsdPreviewFactor(1100, 500, 512), 2u);
    // A very flat image follows its longer side: 20000 / 512 is 39, which gives 32. The height of
    // 10 still keeps one row, because reduced sizes round up.
    EXPECT_EQ(PsdPreviewFactor(20000, 10, 512), 32u);
}

namespace {

// Counts the bytes read through it.
class CountingBuffer : public QBuffer {
public:
    using QBuffer::QBuffer;
    // Bytes that are read again after a seek count again, so the total can exceed the size of the
    // data.
    qint64 total = 0;

protected:
    // QIODevice fetches its data through this virtual function, which makes it the one place to
    // count. It returns -1 on an error, and the maximum with 0 keeps that from lowering the total.
    qint64 readData(char* data, qint64 len) override
    {
        const qint64 n = QBuffer::readData(data, len);
        total += std::max<qint64>(n, 0);
        return n;
    }
};

} // namespace

TEST(PsdMerged, OnePassPerLoad)
{
    // The preview comes from the same pass as the full image: the file is
    // read once, not twice.
    for (const char* name : {"rgb8_big_c1.psd", "rgb16_big_c3.psd", "indexed_big_c2.psd"}) {
        QByteArray bytes = Fixture(name);
        // The buffer works on bytes through a pointer and does not copy it, so bytes is declared
        // first and outlives it.
        CountingBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        FileFormatPSD format;
        DataStorage::PixelPlane plane;
        ProfileRef profile;
        Document::MetaData::ptr_t meta;
        QImage preview;
        ASSERT_TRUE(format.LoadPlane(&buffer, plane, profile, meta, &preview, nullptr)) << name;
        EXPECT_FALSE(preview.isNull());
        // The bound leaves room for some repeated reading but not for a second pass over the whole
        // file: for 1000 bytes the total must stay below 1974.
        EXPECT_LT(buffer.total, 2 * bytes.size() - 26) << name;
    }
}

TEST(PsdMerged, ShortDataAndBadOffsets)
{
    // A merged image that ends early: "Read error!", and what was stored
    // is all zero beyond the end, never a stale row.
    for (const char* name : {"rgb8_c0.psd", "rgb8_c1.psd", "rgb8_c2.psd", "rgb16_c3.psd"}) {
        QByteArray bytes = Fixture(name);
        // The merged image is the last section of a PSD file, so cutting the final third takes
        // away sample data. Just the read stands inside EXPECT_THROW, so the exception has to come
        // from there and not from opening the shortened file.
        bytes.chop(bytes.size() / 3);
        Opened o(bytes);
        DataStorage::PixelPlane plane;
        EXPECT_THROW(o.file.ReadMergedImage(plane, 1), FileFormatError) << name;
    }
    // Without the image data offset.
    {
        PsdTest::Device d(Fixture("rgb8_c0.psd"));
        PsdFileStruct file(&d.buffer, 1);
        // Nothing after the header is parsed here, so the place of the merged image is still
        // unknown when it is asked for.
        file.ReadHeader();
        DataStorage::PixelPlane plane;
        EXPECT_THROW(file.ReadMergedImage(plane, 1), FileFormatError);
    }
    // A PackBits run that crosses its row's end: the rows are damaged.
    for (const char* name : {"rgb8_c1.psd", "gray16_c1.psd"}) {
        QByteArray bytes = Fixture(name);
        // Opened just to learn where the image data starts and how large the image is. The changed
        // bytes are opened a second time below.
        Opened probe(bytes);
        // Finds the first PackBits header: behind the 2-byte compression code stands a table with
        // a 2-byte count for each row of each channel. For 7 by 5 RGB that is 2 + 5 * 3 * 2 = 32
        // bytes after the start.
        const std::int64_t first = std::int64_t(probe.file.imageDataStart) + 2 +
                                   std::int64_t(probe.file.height) * probe.file.channelCount * 2;
        const int rowBytes = int(probe.file.width) * probe.file.depth / 8;
        // A PackBits run repeats at most 128 bytes, and the run written next is one byte longer
        // than the row.
        ASSERT_LT(rowBytes, 128) << name;
        // A header n above 128 repeats the following byte 257 - n times. For a row of 7 bytes this
        // writes 249, a run of 8, which goes one byte past the row's end.
        bytes[int(first)] = char(257 - (rowBytes + 1));
        Opened o(bytes);
        DataStorage::PixelPlane plane;
        try {
            o.file.ReadMergedImage(plane, 1);
            ADD_FAILURE() << name << " read";
        } catch (const FileFormatError& e) {
            // The message is compared too, so the "Read error!" of data that ends early would not
            // pass for damaged rows.
            EXPECT_EQ(e.Message(), "Damaged file!") << name;
        }
    }
    // An RLE count table larger than the file.
    {
        QByteArray bytes = Fixture("rgb8_big_c1.psd");
        bytes.truncate(100);
        Opened o(bytes);
        DataStorage::PixelPlane plane;
        EXPECT_THROW(o.file.ReadMergedImage(plane, 1), FileFormatError);
    }
}

TEST(PsdMerged, LayerChannels)
{
    // One channel block per case: compression, (RLE) row counts, rows.
    auto block = [](int compression, const QByteArray& rows, int height, bool psb) {
        QByteArray b;
        // The compression code is a big-endian 16-bit number, so its high byte comes first and is
        // 0.
        b.append(char(0)).append(char(compression));
        // The row counts are all left at zero, 4 bytes each in a PSB and 2 in a PSD. The RLE case
        // still expects decoded samples, so the reader must step over the table without taking the
        // counts as row lengths.
        if (compression == 1)
            b.append(QByteArray(height * (psb ? 4 : 2), '\0'));
        return b + rows;
    };
    struct Case {
        int colorSpace;
        DataStorage::ChannelType type;
        int id;
        int compression;
        QByteArray rows;
        bool psb;
        // Two rows of three samples in order. In the RLE case 0xfe repeats 7 three times, as 257 -
        // 254 = 3, and 0x02 copies the next three bytes, 9, 8 and 7. The 16-bit case is
        // big-endian: 02 00 is 0x200. The last case holds a zlib header and no data, so no row
        // comes out and all samples are 0.
        std::vector<double> expected; // 3 x 2 channel
    } cases[] = {
        {2, DataStorage::ChannelType_UInt8, ChannelId_Red, 0, QByteArray("\x01\x02\x03\x04\x05\x06", 6), false,
         {1, 2, 3, 4, 5, 6}},
        // CMYK colour channels are inverted, their masks and alpha not.
        {3, DataStorage::ChannelType_UInt8, ChannelId_Cyan, 0, QByteArray("\x00\x02\x03\x04\x05\xff", 6), false,
         {255, 253, 252, 251, 250, 0}},
        {3, DataStorage::ChannelType_UInt8, ChannelId_Mask, 0, QByteArray("\x00\x02\x03\x04\x05\xff", 6), false,
         {0, 2, 3, 4, 5, 255}},
        {3, DataStorage::ChannelType_UInt8, ChannelId_Alpha, 1, QByteArray("\xfe\x07\x02\x09\x08\x07", 6), true,
         {7, 7, 7, 9, 8, 7}},
        {2, DataStorage::ChannelType_UInt16, ChannelId_Red, 0,
         QByteArray("\x01\x01\x02\x00\xff\xff\x00\x01\x00\x02\x00\x03", 12), false,
         {0x101, 0x200, 0xffff, 1, 2, 3}},
        // Short: the rest of the channel is 0, not the last row again.
        {2, DataStorage::ChannelType_UInt8, ChannelId_Red, 0, QByteArray("\x01\x02\x03\x04", 4), false,
         {1, 2, 3, 4, 0, 0}},
        {2, DataStorage::ChannelType_UInt8, ChannelId_Red, 2, QByteArray("\x78\x9c", 2), false, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        PsdTest::Device d(block(c.compression, c.rows, 2, c.psb));
        // Version 2 stands for PSB and decides the width of the RLE row counts.
        PsdFileStruct file(&d.buffer, c.psb ? 2 : 1);
        // No header is read in this test, so the colour space is set by hand. ReadChannel needs it
        // to decide on inversion: 3 is CMYK, where a stored cyan of 0x02 becomes 253.
        file.colorSpace = c.colorSpace;
        DataStorage::DataChannel channel(ISize{3, 2}, c.type);
        // Unlike ReadMergedImage, this must not throw on short data: the two short cases expect a
        // normal return with zeros in the missing samples.
        file.ReadChannel(channel, c.id);
        DataStorage::PixelPlane plane(channel, ChannelId(c.id == ChannelId_Mask ? ChannelId_Mask : c.id));
        EXPECT_EQ(Samples(plane, ChannelId(c.id)), c.expected) << c.rows.toHex().toStdString();
    }
    // Height 0: only the compression code is read.
    PsdTest::Device d(QByteArray("\x00\x01\xaa\xbb", 4));
    PsdFileStruct file(&d.buffer, 1);
    DataStorage::DataChannel empty(ISize{3, 0}, DataStorage::ChannelType_UInt8);
    file.ReadChannel(empty, ChannelId_Red);
    // The code 00 01 announces RLE, but with no rows there are neither counts nor data to read.
    // The position must stop at 2 and leave aa bb to whatever is read next.
    EXPECT_EQ(file.Pos(), 2);
}

TEST(PsdMerged, PsdToolsDecodesTheSameChannels)
{
    // psd-tools decompresses every merged channel; the plane must hold the
    // same samples after the documented conversions.
    QTemporaryDir dir;
    std::vector<std::string> names;
    for (const ModeCase& m : kModes)
        for (int comp = 0; comp <= 3; ++comp)
            // psd-tools takes a 1-bit RLE row as width / 8 bytes.
            if (!(m.depth == 1 && comp != 0 && comp != 2))
                names.push_back(std::string(m.stem) + "_c" + std::to_string(comp) + ".psd");
    // These add what the mode table lacks: PSB files, a larger predicted 32-bit image and a file
    // with a stored alpha.
    names.insert(names.end(), {"rgb8_c1.psb", "gray8_c2.psb", "rgb32_big_c3.psd", "rgba16_alpha0.psd"});
    // One interpreter for all files: each input followed by its output.
    QStringList pairs;
    for (std::size_t i = 0; i < names.size(); ++i)
        pairs << PsdTest::FixturePath(names[i].c_str()) << dir.filePath(QString::number(i) + ".bin");
    QProcess py;
    py.start("/usr/bin/python3",
             QStringList{"-c", "import sys\nfrom psd_tools.psd import PSD\n"
                               "a = sys.argv[1:]\n"
                               "for i in range(0, len(a), 2):\n"
                               "    p = PSD.read(open(a[i], 'rb'))\n"
                               "    open(a[i + 1], 'wb').write(b''.join(p.image_data.get_data(p.header, True)))\n"} +
                 pairs);
    ASSERT_TRUE(py.waitForFinished(120000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        QFile f(dir.filePath(QString::number(i) + ".bin"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray raw = f.readAll();

        Opened o(Fixture(name.c_str()));
        DataStorage::PixelPlane plane;
        o.file.ReadMergedImage(plane, 1);
        const int w = plane.width(), h = plane.height(), depth = o.file.depth;
        // 1-bit rows are padded to whole bytes, so 10 pixels take 2 bytes. At the other depths a
        // row is exactly width times sample size.
        const int rowBytes = depth == 1 ? (w + 7) / 8 : w * depth / 8;
        const std::vector<ChannelId> ids = Ids(plane);
        // The plane may have an Alpha that the file does not store, and psd-tools returns no data
        // for it. An RGB file therefore compares 3 of its 4 plane channels, while
        // rgba16_alpha0.psd compares all 4.
        const int channels = std::min<int>(o.file.channelCount, int(ids.size()));
        ASSERT_GE(raw.size(), channels * rowBytes * h) << name;
        for (int k = 0; k < channels; ++k) {
            const std::vector<double> s = Samples(plane, ids[k]);
            // CMYK colours are stored inverted against the plane, and a stored alpha is not, the
            // same rule the layer channels follow.
            const bool invert = o.file.colorSpace == 3 && ids[k] != ChannelId_Alpha;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // The decoded data is planar, with all rows of one channel before the next: at
                    // height 5, row 2 of channel 1 is row 1 * 5 + 2 = 7 of the whole.
                    const auto* row = reinterpret_cast<const std::uint8_t*>(raw.constData()) +
                                      std::size_t(k * h + y) * rowBytes;
                    double v;
                    if (depth == 1)
                        v = (row[x / 8] >> (7 - x % 8)) & 1;
                    else if (depth == 8)
                        v = row[x];
                    else if (depth == 16)
                        v = row[2 * x] << 8 | row[2 * x + 1];
                    else {
                        // The bytes are big-endian. The first is widened before the shift, because
                        // a byte of 128 or more moved up by 24 would not fit a signed int.
                        const std::uint32_t bits = std::uint32_t(row[4 * x]) << 24 | row[4 * x + 1] << 16 |
                                                   row[4 * x + 2] << 8 | row[4 * x + 3];
                        float fv;
                        // Copying the bits turns the integer into the float with the same pattern,
                        // without breaking the aliasing rules and on either byte order.
                        std::memcpy(&fv, &bits, 4);
                        v = fv;
                    }
                    // The raw value still has to pass Converted, since psd-tools returns samples
                    // as stored, with no clamp and no inversion.
                    ASSERT_EQ(s[std::size_t(y) * w + x], Converted(depth, v, invert))
                        << name << " channel " << k << " at " << x << "," << y;
                }
        }
    }
}

TEST(PsdMerged, ImageMagickReadsTheSameMergedImage)
{
    // ImageMagick reads raw and RLE merged images (not ZIP); its CMYK
    // output is inverted as ours.
    struct Case {
        const char* name;
        const char* map;
        int depth;
    } cases[] = {
        {"gray8_c0.psd", "gray", 8},   {"gray8_c1.psd", "gray", 8},  {"gray16_c1.psd", "gray", 16},
        {"rgb8_c0.psd", "rgb", 8},     {"rgb8_c1.psd", "rgb", 8},    {"rgb16_c0.psd", "rgb", 16},
        {"rgb16_c1.psd", "rgb", 16},   {"cmyk8_c0.psd", "cmyk", 8},  {"cmyk8_c1.psd", "cmyk", 8},
        {"cmyk16_c1.psd", "cmyk", 16}, {"rgb8_big_c1.psd", "rgb", 8},   {"bitmap_c0.psd", "gray", 8},
        {"bitmap_c1.psd", "gray", 8},  {"bitmap_big_c1.psd", "gray", 8},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString out = dir.filePath("out.raw");
        QProcess im;
        // The suffix "[0]" picks the first image of the file, which for a PSD is the merged one.
        // The output is raw samples with the high byte first, as the comparison below reads them.
        im.start("/usr/bin/convert", {PsdTest::FixturePath(c.name) + "[0]", "-depth", QString::number(c.depth),
                                      "-endian", "MSB", QString(c.map) + ":" + out});
        ASSERT_TRUE(im.waitForFinished(60000));
        ASSERT_EQ(im.exitCode(), 0) << c.name << im.readAllStandardError().toStdString();
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray raw = f.readAll();
        Opened o(Fixture(c.name));
        DataStorage::PixelPlane plane;
        o.file.ReadMergedImage(plane, 1);
        const std::vector<ChannelId> ids = Ids(plane);
        // The map names colours alone, so the Alpha at the end of ids is left out of the count.
        const int n = int(ids.size()) - 1, w = plane.width(), h = plane.height(), bytes = c.depth / 8;
        // The exact size shows that both sides agree on width, height and channel count before
        // samples are compared.
        ASSERT_EQ(raw.size(), w * h * n * bytes) << c.name;
        for (int k = 0; k < n; ++k) {
            const std::vector<double> s = Samples(plane, ids[k]);
            for (int i = 0; i < w * h; ++i) {
                // This output is interleaved by pixel, unlike the planar data of psd-tools: for
                // 16-bit RGB, channel 1 of pixel 2 is at (2 * 3 + 1) * 2 = 14.
                const auto* p = reinterpret_cast<const std::uint8_t*>(raw.constData()) + (std::size_t(i) * n + k) * bytes;
                const double v = bytes == 1 ? p[0] : p[0] << 8 | p[1];
                // The values are compared directly, without Converted, because both sides have
                // already widened the bitmap and inverted CMYK.
                ASSERT_EQ(s[i], v) << c.name << " channel " << k << " sample " << i;
            }
        }
    }
}
