// The PNG format as the registry drives it: identity, saving (checked by
// pngcheck and decoded by libpng), resolution, metadata, profiles (the
// built ones against lcms2), thumbnails and cancelling.

#include "PngTestSupport.h"

#include "document/fileformat/framework/FileFormatManager.h"
#include "document/fileformat/options/SimpleSaveOptions.h"
#include "document/fileformat/png/PngFileStruct.h"

#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/base/jobs/Progress.h"
#include "document/model/DocumentList.h"
#include "kernel/IlvexApplication.h"
#include "support/MessageCapture.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using namespace PngTest;

namespace {

// A namespace-scope object, so it is built before main and, by declaration order, before the
// environment below is registered. It therefore already exists when AppEnvironment::SetUp first
// touches QSettings.
TestSupport::TestSandbox sandbox({.prefix = "ilvex-pngformat-test", .untranslated = true});

// The settings written before the start and the application itself must use the same name; with
// two names NoInternet would go into a store under another name.
const char kApplication[] = "PngFormatTest";

// Googletest runs SetUp once before the first test and TearDown once after the last, so every test
// shares this one application. State a test leaves in its settings lives on until PngFormat::SetUp
// removes it.
class AppEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        {
            // The inner block ends the life of this QSettings object before the application is
            // built. Its destructor writes pending changes out, so the value is stored by the time
            // the constructor runs.
            QSettings settings(QSettings::UserScope, "ILVEX", kApplication);
            settings.setValue("NoInternet", true);
        }
        app = std::make_unique<IlvexApplication>(argc_, argv_, QString::fromLatin1(kApplication));
    }
    // The application is destroyed here, while main still runs, and not during the destruction of
    // static objects, when things it uses might already be gone.
    void TearDown() override { app.reset(); }
    std::unique_ptr<IlvexApplication> app;

private:
    // Must stay declared before argv_: members are initialised in declaration order and argv_
    // takes its pointer from this buffer.
    QByteArray name_ = "doc_pngformat_test";
    // Qt application objects refer to argc and argv for their whole life, so both are members that
    // outlive app's reset and not locals of SetUp.
    int argc_ = 1;
    // The closing null keeps the C convention that argv[argc] is a null pointer.
    char* argv_[2] = {name_.data(), nullptr};
};

// The initialiser does the registering, which places it before the tests run. Googletest takes
// ownership of the environment, so nothing here deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

class PngFormat : public ::testing::Test {
protected:
    // Runs before each test and undoes what an earlier one stored. ResolutionTable, for one,
    // leaves ScreenResolution at 300 in the Units group, which would change the fallback
    // resolution of later saves.
    void SetUp() override
    {
        IlvexApplication::instance()->settingsRoot.clear();
        IlvexApplication::instance()->settings().remove("FileOptions");
        IlvexApplication::instance()->settings().remove("Units");
    }
};

// A plane of random samples; with alpha an Alpha channel of random values.
DataStorage::PixelPlane RandomPlane(int w, int h, bool grey, bool alpha, bool wide, std::uint32_t seed)
{
    // The mask has one bit per channel: 0x2 is the single grey channel, 0x1C the three colour
    // channels, and 0x2000 adds alpha. Grey with alpha is thus 0x2002 and colour with alpha
    // 0x201C.
    std::uint32_t mask = grey ? 0x2u : 0x1Cu;
    if (alpha)
        mask |= 0x2000u;
    const auto type = wide ? DataStorage::ChannelType_UInt16 : DataStorage::ChannelType_UInt8;
    DataStorage::PixelPlane plane(mask, type, ISize(w, h));
    const DataStorage::PixelFormat format = plane.pixelFormat(0x3FFFE);
    // Rows are packed without padding. The factors are widened to size_t before multiplying, so
    // the product is not formed in int. With 16-bit samples the pixel has twice the bytes, and two
    // random bytes make up one sample.
    std::vector<std::uint8_t> bytes(std::size_t(w) * std::size_t(h) * std::size_t(format.bytesPerPixel()));
    // The standard fixes the output of mt19937 for a given seed, so the same arguments give the
    // same plane on every run and a failure can be repeated.
    std::mt19937 random(seed);
    for (std::uint8_t& b : bytes)
        b = std::uint8_t(random());
    DataStorage::tSetData(plane, plane.rect(), bytes.data(), 0, format);
    return plane;
}

// The defaults describe an 8-bit, non-interlaced save that keeps alpha, profile and resolution, so
// a test passes {} for the ordinary case and sets only what it varies.
struct SaveSetup {
    // Only the value 16 selects the 16-bit sample type in SaveWithFormat; any other value selects
    // 8 bits.
    int depth = 8;
    bool interlaced = false;
    bool keepAlpha = true;
    bool keepProfile = true;
    bool resolution = true;
    MetaData::ptr_t metaData;
    // Borrowed: the caller keeps the progress object alive during the save and reads its counters
    // afterwards.
    DataStorage::BaseProgressData* progress = nullptr;
};

// The bytes are copied out whether or not the save succeeded, so a test can also check that a
// failed save wrote nothing.
struct Saved {
    bool ok = false;
    QString error;
    Bytes file;
};

// Runs one save through the same steps as a caller of the format: create options for the plane's
// colour model and depth, fill in the PNG fields, point them at a memory device, then call Save.
// The error text is read from the same format object, since that is where Save leaves it.
Saved SaveWithFormat(const DataStorage::PixelPlane& plane, const SaveSetup& setup)
{
    FileFormatPNG format;
    const int type = setup.depth == 16 ? DataStorage::ChannelType_UInt16 : DataStorage::ChannelType_UInt8;
    // Colour model 1 is asked for when the plane has a Gray channel and 2 in every other case, so
    // a CMYK plane also arrives as 2 and it is left to Save to refuse it.
    SaveOptionsRef options = format.CreateSaveOptions(plane.hasChannel(ChannelId_Gray) ? 1 : 2, type, plane.size(),
                                                      FormatCapability_Alpha | FormatCapability_Profile, 0, QString());
    auto* png = dynamic_cast<FileSaveOptionsPNG*>(options.get());
    png->interlaced = setup.interlaced;
    png->writeResolution = setup.resolution;
    // Alpha and profile go through setters, after the options were created with both capabilities.
    // Switching one off here is how a test asks for a file without it.
    png->SetUsedAlpha(setup.keepAlpha);
    png->SetUsedProfile(setup.keepProfile);
    png->plane = plane;
    png->metaData = setup.metaData;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // The options hold a bare pointer to this local buffer, so Save has to finish before the
    // function returns.
    png->device = &buffer;
    Saved saved;
    saved.ok = format.Save(options, setup.progress);
    saved.error = format.ErrorText();
    // QBuffer writes straight into data, so the bytes are complete here although the buffer was
    // never closed.
    saved.file.assign(data.begin(), data.end());
    return saved;
}

// pngcheck's verdict; its output on failure.
bool PassesPngcheck(const Bytes& file, std::string& output)
{
    // pngcheck reads from a path, so the bytes go to a file in a temporary folder that is removed
    // with its contents when this object goes out of scope.
    QTemporaryDir folder;
    const QString path = folder.filePath("check.png");
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(AsQByteArray(file));
    // Closing flushes Qt's write buffer; without it the other process could see a file cut short.
    out.close();
    QProcess check;
    check.start("pngcheck", {"-v", path});
    // Blocks for at most 30 seconds, so a hanging tool cannot stall the run for good.
    check.waitForFinished(30000);
    output = check.readAll().toStdString();
    // An exit code means something only after a normal exit, hence both conditions: a crash counts
    // as a failure just as a non-zero code does.
    return check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0;
}

// Lists chunk types in file order and folds a run of neighbouring IDATs into one entry, so the
// expected order does not depend on the data size. IHDR IDAT IDAT IEND gives IHDR IDAT IEND. Other
// repeated types stay repeated, and an IDAT that follows a different chunk is listed again, so a
// split run shows up.
std::vector<std::string> ChunkTypes(const Bytes& file)
{
    std::vector<std::string> types;
    for (const Chunk& chunk : SplitChunks(file))
        if (types.empty() || types.back() != chunk.type || chunk.type != "IDAT")
            types.push_back(chunk.type);
    return types;
}

TEST_F(PngFormat, Identity)
{
    FileFormatPNG format;
    EXPECT_STREQ(format.GetExtension(), "png");
    EXPECT_STREQ(format.GetFilter(), "Portable Network Graphics (*.png)");
    EXPECT_EQ(format.GetCapabilities(), 15u);
    EXPECT_EQ(format.GetFormatId(), 2);
    EXPECT_EQ(format.GetMaxSize(), 0xFFFFFFFFu);
    EXPECT_FALSE(format.ReservedQuery());
    // Pairs of requested and resulting colour model: 1 stays 1, and the rest, 0 included, become
    // 2.
    const std::pair<int, int> models[] = {{1, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {0, 2}};
    for (auto [in, out] : models)
        EXPECT_EQ(format.GetSaveColorModel(in), out) << in;
    // Types -1 and -2 are kept, while -3 and -4 fall back to -1.
    const std::pair<int, int> types[] = {{-1, -1}, {-2, -2}, {-3, -1}, {-4, -1}};
    for (auto [in, out] : types)
        EXPECT_EQ(format.GetSaveSampleType(in), out) << in;
    // The answer has alpha even where the request lacks it, and is either 0x2002 or 0x201C. Grey
    // together with a colour channel (0x6) becomes colour, and a channel the format does not store
    // (0x4000 in 0x4002) is dropped.
    const std::pair<std::uint32_t, std::uint32_t> masks[] = {
        {0x2, 0x2002}, {0x2002, 0x2002}, {0x1C, 0x201C}, {0x1E0, 0x201C}, {0x6, 0x201C}, {0x4002, 0x2002}};
    for (auto [in, out] : masks)
        EXPECT_EQ(format.GetSaveChannels(in), out) << in;
}

// Walks 48 combinations of depth, colour, alpha, interlacing and size, and checks each file with
// pngcheck, libpng and our own reader. An error that our writer and reader share would pass the
// round trip but not the two outside tools.
TEST_F(PngFormat, SavedFilesPassPngcheckAndDecodeInLibpng)
{
    std::uint32_t seed = 3;
    // 150 x 70 is no multiple of 8 in either direction, so Adam7 passes end in partial blocks. 1 x
    // 1 fills only the first pass, and 5 x 1 leaves three of the seven empty.
    const std::pair<int, int> sizes[] = {{150, 70}, {1, 1}, {5, 1}};
    for (int depth : {8, 16})
        for (bool grey : {true, false})
            for (bool alpha : {true, false})
                for (bool interlaced : {false, true})
                    for (const auto& [w, h] : sizes) {
                        SCOPED_TRACE("depth " + std::to_string(depth) + (grey ? " grey" : " rgb") +
                                     (alpha ? " alpha" : "") + (interlaced ? " Adam7 " : " plain ") +
                                     std::to_string(w) + "x" + std::to_string(h));
                        // The plane has alpha in every case, and keepAlpha alone decides whether
                        // the file gets it. The cases without alpha therefore test that the writer
                        // drops a channel that is there.
                        const DataStorage::PixelPlane plane = RandomPlane(w, h, grey, true, depth == 16, ++seed);
                        SaveSetup setup;
                        setup.depth = depth;
                        setup.interlaced = interlaced;
                        setup.keepAlpha = alpha;
                        const Saved saved = SaveWithFormat(plane, setup);
                        ASSERT_TRUE(saved.ok) << saved.error.toStdString();
                        std::string output;
                        EXPECT_TRUE(PassesPngcheck(saved.file, output)) << output;
                        for (const Chunk& chunk : SplitChunks(saved.file))
                            EXPECT_LE(chunk.data.size(), 20480u) << chunk.type;
                        // The PNG standard requires pHYs and iCCP before the first IDAT, and IHDR
                        // and IEND at the ends. Comparing the whole list also catches a missing or
                        // an extra chunk.
                        const std::vector<std::string> order = {"IHDR", "tIME", "tEXt", "pHYs", "iCCP", "IDAT", "IEND"};
                        EXPECT_EQ(ChunkTypes(saved.file), order);
                        const LibpngDecoded ref = DecodeWithLibpng(saved.file);
                        ASSERT_EQ(ref.depth, depth);
                        ASSERT_EQ(ref.channels, (grey ? 1 : 3) + (alpha ? 1 : 0));
                        int channels = 0;
                        const std::vector<std::uint16_t> ours = PlaneSamples(plane, channels);
                        // Both sides are indexed by pixel, but ours steps by its own channel
                        // count. For a colour file saved without alpha, pixel x = 2 of row 0
                        // starts at ours[8] with four channels, and only c = 0 to 2 are compared.
                        // This relies on alpha being the last sample of a pixel.
                        for (std::uint32_t y = 0; y < ref.height; ++y)
                            for (std::uint32_t x = 0; x < ref.width; ++x)
                                for (int c = 0; c < ref.channels; ++c)
                                    ASSERT_EQ(ref.At(x, y, c),
                                              ours[(std::size_t(y) * std::size_t(w) + x) * std::size_t(channels) +
                                                   std::size_t(c)]);
                        // The round trip through our reader.
                        const Loaded back = LoadWithFormat(saved.file);
                        ASSERT_TRUE(back.ok);
                        int backChannels = 0;
                        const std::vector<std::uint16_t> again = PlaneSamples(back.plane, backChannels);
                        // Without alpha in the file the random alpha values are gone, so the
                        // loaded samples can equal the originals only in the cases that kept it.
                        if (alpha) {
                            EXPECT_EQ(again, ours);
                        }
                    }
}

TEST_F(PngFormat, LargeSavesCutTheDataIntoChunksOfAtMost20480Bytes)
{
    // Random samples hardly compress. Even at one byte a sample, 400 x 300 pixels of four channels
    // are 480000 bytes, more than 23 chunks of 20480, so the count of over 10 below has ample
    // margin.
    const DataStorage::PixelPlane plane = RandomPlane(400, 300, false, true, true, 11);
    const Saved saved = SaveWithFormat(plane, {});
    ASSERT_TRUE(saved.ok);
    int idats = 0;
    for (const Chunk& chunk : SplitChunks(saved.file))
        if (chunk.type == "IDAT") {
            ++idats;
            EXPECT_LE(chunk.data.size(), 20480u);
            // A trailing empty IDAT, left when the data end exactly on a chunk boundary, would
            // fail here.
            EXPECT_GT(chunk.data.size(), 0u);
        }
    EXPECT_GT(idats, 10);
}

// Filter bytes of the rows of a saved 8-bit file, pass by pass.
std::vector<std::vector<int>> PassFilters(const Bytes& file, std::uint32_t w, std::uint32_t h, int bpp, bool adam7)
{
    // Each entry holds first row, first column, row step and column step of one Adam7 pass.
    static const std::array<std::uint32_t, 4> passes[7] = {{0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4}, {0, 2, 4, 4},
                                                           {2, 0, 4, 2}, {0, 1, 2, 2}, {1, 0, 2, 1}};
    const Bytes data = ImageData(file);
    std::vector<std::vector<int>> out;
    std::size_t at = 0;
    // A file without interlacing is treated as a single pass that starts at 0, 0 and steps by 1.
    for (int p = 0; p < (adam7 ? 7 : 1); ++p) {
        const auto [r0, c0, dr, dc] = adam7 ? passes[p] : std::array<std::uint32_t, 4>{0, 0, 1, 1};
        // A pass without pixels has no bytes in the stream, not even a filter byte, so it adds no
        // entry. The result can hold fewer than seven passes, and its index is then not the pass
        // number.
        if (c0 >= w || r0 >= h)
            continue;
        // Rounds up the number of columns the pass touches: for width 5, the first pass gives (5 -
        // 0 + 7) / 8 = 1 and the sixth (5 - 1 + 1) / 2 = 2. The unsigned subtraction cannot wrap
        // because c0 >= w was skipped above.
        const std::uint32_t columns = (w - c0 + dc - 1) / dc;
        out.emplace_back();
        for (std::uint32_t y = r0; y < h; y += dr) {
            out.back().push_back(data.at(at));
            // Moves past the filter byte and the pixels of the row to the next filter byte. With
            // 64 columns at 2 bytes a pixel, that is 129 bytes.
            at += 1 + std::size_t(columns) * std::size_t(bpp);
        }
    }
    // The walk must end exactly at the end of the data. A wrong pixel size or a missing row would
    // otherwise yield pixel bytes passed off as filter types.
    EXPECT_EQ(at, data.size());
    return out;
}

TEST_F(PngFormat, FilterChoiceFollowsTheEntropyRule)
{
    // Every row the same noise: all rows after the first are Up, the first
    // of every pass is None or Sub (no prior row to refer to).
    DataStorage::PixelPlane plane(0x2002, DataStorage::ChannelType_UInt8, ISize(64, 40));
    std::vector<std::uint8_t> row(64 * 2);
    std::mt19937 random(5);
    for (std::uint8_t& b : row)
        b = std::uint8_t(random());
    // The same 64 pixels go into all 40 rows. Up then leaves only zeros, which have zero entropy.
    // This also holds within an Adam7 pass, as its rows pick the same columns.
    for (int y = 0; y < 40; ++y)
        DataStorage::tSetData(plane, IRect(0, y, 64, y + 1), row.data(), 0, plane.pixelFormat(0x3FFFE));
    for (bool adam7 : {false, true}) {
        SaveSetup setup;
        setup.interlaced = adam7;
        const Saved saved = SaveWithFormat(plane, setup);
        ASSERT_TRUE(saved.ok);
        const std::vector<std::vector<int>> filters = PassFilters(saved.file, 64, 40, 2, adam7);
        // At 64 x 40 none of the seven passes is empty, so the interlaced file must show all of
        // them.
        EXPECT_EQ(filters.size(), adam7 ? 7u : 1u);
        for (const std::vector<int>& pass : filters) {
            // Filter type 0 is None and 1 is Sub.
            EXPECT_LE(pass.front(), 1);
            for (std::size_t i = 1; i < pass.size(); ++i)
                EXPECT_EQ(pass[i], 2) << i;
        }
    }
    // A horizontal ramp: Sub makes every byte equal, the least entropy.
    DataStorage::PixelPlane ramp(0x2, DataStorage::ChannelType_UInt8, ISize(200, 1));
    std::vector<std::uint8_t> values(200);
    // The cast wraps modulo 256: x = 85 gives 255 and x = 86 gives 2. Sub also works modulo 256,
    // so the difference is still 3 across the wrap. Only the first byte, a 0 with no left
    // neighbour, differs.
    for (int x = 0; x < 200; ++x)
        values[std::size_t(x)] = std::uint8_t(3 * x);
    DataStorage::tSetData(ramp, ramp.rect(), values.data(), 0, ramp.pixelFormat(0x2));
    SaveSetup setup;
    // Without alpha a pixel is one byte, which matches the pixel size of 1 handed to PassFilters
    // below.
    setup.keepAlpha = false;
    const Saved saved = SaveWithFormat(ramp, setup);
    ASSERT_TRUE(saved.ok);
    EXPECT_EQ(PassFilters(saved.file, 200, 1, 1, false)[0][0], 1);
}

TEST_F(PngFormat, InterlacedSavesWriteOnlyNonEmptyPasses)
{
    // 5 x 1: passes 1 (pixel 0), 2 (pixel 4), 4 (pixel 2) and 6 (pixels 1, 3).
    DataStorage::PixelPlane plane(0x2, DataStorage::ChannelType_UInt8, ISize(5, 1));
    const std::uint8_t values[5] = {10, 11, 12, 13, 14};
    DataStorage::tSetData(plane, plane.rect(), values, 0, plane.pixelFormat(0x2));
    SaveSetup setup;
    setup.interlaced = true;
    setup.keepAlpha = false;
    const Saved saved = SaveWithFormat(plane, setup);
    ASSERT_TRUE(saved.ok);
    const Bytes data = ImageData(saved.file);
    // Four passes of one row each give four filter bytes plus five pixels. In order: filter, 10,
    // filter, 14, filter, 12, filter, 11, 13. An empty pass that wrote a filter byte would make
    // the stream longer.
    ASSERT_EQ(data.size(), 9u);
    // Each pass starts without a prior row; these rows are short enough for None.
    EXPECT_EQ(data[1], 10);
    EXPECT_EQ(data[3], 14);
    EXPECT_EQ(data[5], 12);
}

TEST_F(PngFormat, ResolutionTable)
{
    // ResolutionUnit follows the TIFF and Exif convention, 2 for inches and 3 for centimetres.
    MetaData::ptr_t inch(new MetaData);
    inch->GetSectionForWrite("/STD")->SetValue("XResolution", 300.0);
    inch->GetSectionForWrite("/STD")->SetValue("YResolution", 300.0);
    inch->GetSectionForWrite("/STD")->SetValue("ResolutionUnit", 2);
    MetaData::ptr_t centimetre(new MetaData);
    // Per centimetre the factor is 100: 118.11 becomes 11811 and 59.0 becomes 5900. The different
    // values also show that x and y are not mixed up.
    centimetre->GetSectionForWrite("/STD")->SetValue("XResolution", 118.11);
    centimetre->GetSectionForWrite("/STD")->SetValue("YResolution", 59.0);
    centimetre->GetSectionForWrite("/STD")->SetValue("ResolutionUnit", 3);
    // Only XResolution is set. The expected result is the fallback for both axes, not 300 for one
    // and the fallback for the other.
    MetaData::ptr_t partial(new MetaData);
    partial->GetSectionForWrite("/STD")->SetValue("XResolution", 300.0);
    // The expected numbers are dots per inch divided by 0.0254 and rounded: 96 gives 3779.5, so
    // 3780; 72 gives 2834.6, so 2835; 300 gives 11811. The metadata pointers are borrowed from the
    // shared pointers above.
    struct Case {
        const MetaData* metaData;
        int fallback;
        std::uint32_t x, y;
    } cases[] = {{nullptr, 96, 3780, 3780}, {nullptr, 72, 2835, 2835},  {inch.get(), 96, 11811, 11811},
                 {centimetre.get(), 72, 11811, 5900}, {partial.get(), 96, 3780, 3780}};
    for (const Case& c : cases) {
        std::uint32_t x = 0, y = 0;
        FileFormatPNG::ResolutionPerMetre(c.metaData, c.fallback, x, y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
    // The fallback is the setting, read at save time.
    IlvexApplication::instance()->settingsGroup("Units").setValue("ScreenResolution", 96);
    const Saved saved = SaveWithFormat(RandomPlane(2, 2, true, true, false, 1), {});
    ASSERT_TRUE(saved.ok);
    for (const Chunk& chunk : SplitChunks(saved.file))
        if (chunk.type == "pHYs") {
            // 0x0EC4 is 3780, stored as a big-endian 32-bit number for each axis. The last byte,
            // 1, says the unit is the metre.
            EXPECT_EQ(chunk.data, (Bytes{0, 0, 0x0E, 0xC4, 0, 0, 0x0E, 0xC4, 1}));
        }
    // A save thread reads the setting too.
    IlvexApplication::instance()->settingsGroup("Units").setValue("ScreenResolution", 300);
    int offThread = 0;
    std::thread save([&offThread] { offThread = FileFormatPNG::ScreenResolution(); });
    // The join comes before offThread is read, so the two threads never access it at the same
    // time.
    save.join();
    EXPECT_EQ(offThread, 300);
    EXPECT_EQ(FileFormatPNG::ScreenResolution(), 300);
    SaveSetup without;
    // Switching the resolution off must remove pHYs alone; the list below is the full chunk order
    // without it.
    without.resolution = false;
    const Saved bare = SaveWithFormat(RandomPlane(2, 2, true, true, false, 1), without);
    const std::vector<std::string> order = {"IHDR", "tIME", "tEXt", "iCCP", "IDAT", "IEND"};
    EXPECT_EQ(ChunkTypes(bare.file), order);
}

TEST_F(PngFormat, LoadedMetadata)
{
    // On loading the conversion goes the other way: 3780 x 0.0254 = 96.012 and 2835 x 0.0254 =
    // 72.009, the values expected below.
    Bytes phys;
    PutDword(phys, 3780);
    PutDword(phys, 2835);
    phys.push_back(1);
    // One filter byte, None, and the two grey pixels of a 2 x 1 image.
    const Bytes rows = {0, 1, 2};
    // tIME starts with a two-byte year, 0x07E9 = 2025, followed by month, day, hour, minute and
    // second.
    const Bytes time = {0x07, 0xE9, 3, 14, 15, 9, 26};
    // The rows where pHYs is absent, has unit 0 or fails its CRC all expect 72. A bad CRC in one
    // of these optional chunks costs only its value, and the load still succeeds.
    struct Case {
        const char* name;
        std::vector<Chunk> extra;
        double x, y;
        bool dated;
    } cases[] = {
        {"none", {}, 72.0, 72.0, false},
        {"pHYs", {{"pHYs", phys}}, 96.012, 72.009, false},
        {"pHYs unit 0", {{"pHYs", Bytes{0, 0, 14, 196, 0, 0, 14, 196, 0}}}, 72.0, 72.0, false},
        {"pHYs CRC wrong", {{"pHYs", phys, true}}, 72.0, 72.0, false},
        {"tIME", {{"tIME", time}}, 72.0, 72.0, true},
        {"tIME CRC wrong", {{"tIME", time, true}}, 72.0, 72.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Chunk> chunks = {{"IHDR", Ihdr(2, 1, 8, 0)}};
        // The extra chunks go between IHDR and IDAT, where pHYs has to be.
        chunks.insert(chunks.end(), c.extra.begin(), c.extra.end());
        chunks.push_back({"IDAT", Deflate(rows)});
        chunks.push_back({"IEND", {}});
        const Bytes file = BuildPng(chunks);
        const Loaded loaded = LoadWithFormat(file);
        ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
        // The local name std hides nothing that is written with std::, because a lookup before ::
        // ignores variables.
        const MetaDataSection::ptr& std = loaded.metaData->GetSection("/STD");
        ASSERT_TRUE(std);
        EXPECT_NEAR(std->GetValue("XResolution").toDouble(), c.x, 1e-9);
        EXPECT_NEAR(std->GetValue("YResolution").toDouble(), c.y, 1e-9);
        EXPECT_EQ(std->GetValue("ResolutionUnit").toInt(), 2);
        EXPECT_EQ(std->GetValue("Width").toUInt(), 2u);
        EXPECT_EQ(std->GetValue("Height").toUInt(), 1u);
        const MetaDataSection::ptr& hints = loaded.metaData->GetSection("/TMP/FileHints");
        ASSERT_TRUE(hints);
        EXPECT_EQ(hints->GetValue("FileFormat").toString(), "PNG");
        EXPECT_TRUE(hints->GetValue("MissingProfile").toBool());
        const MetaDataSection::ptr& ifd0 = loaded.metaData->GetSection("/TMP/IFD0");
        // The section itself may be missing when the file has no date, so the pointer is tested
        // first. No section and a section without DateTime both count as undated.
        EXPECT_EQ(ifd0 && ifd0->HasValue("DateTime"), c.dated);
        if (c.dated) {
            EXPECT_EQ(ifd0->GetValue("DateTime").toDateTime(),
                      QDateTime(QDate(2025, 3, 14), QTime(15, 9, 26), Qt::LocalTime));
        }
        // LoadMetaInfo gives the same without decoding, and no profile hint.
        QByteArray data = AsQByteArray(file);
        QBuffer buffer(&data);
        MetaData::ptr_t info(new MetaData);
        FileFormatPNG format;
        ASSERT_TRUE(format.LoadMetaInfo(&buffer, info));
        EXPECT_NEAR(info->GetSection("/STD")->GetValue("XResolution").toDouble(), c.x, 1e-9);
        // Absence is checked, not false: reading only the metadata makes no statement about the
        // profile, whereas a full load sets the hint.
        EXPECT_FALSE(info->GetSection("/TMP/FileHints")->HasValue("MissingProfile"));
        // A null metadata pointer is refused with false; the function does not create an object
        // for the caller.
        MetaData::ptr_t none;
        EXPECT_FALSE(format.LoadMetaInfo(&buffer, none));
    }
}

TEST_F(PngFormat, SavedFilesLoadBackWithTheirResolution)
{
    MetaData::ptr_t metaData(new MetaData);
    // Neither value is a whole number of pixels per metre: 150.3 per inch is 5917.3 and 299.99 is
    // 11810.6, so both are rounded when written.
    metaData->GetSectionForWrite("/STD")->SetValue("XResolution", 150.3);
    metaData->GetSectionForWrite("/STD")->SetValue("YResolution", 299.99);
    metaData->GetSectionForWrite("/STD")->SetValue("ResolutionUnit", 2);
    SaveSetup setup;
    setup.metaData = metaData;
    const DataStorage::PixelPlane plane = RandomPlane(7, 5, false, true, false, 8);
    const Saved saved = SaveWithFormat(plane, setup);
    ASSERT_TRUE(saved.ok);
    const Loaded loaded = LoadWithFormat(saved.file);
    ASSERT_TRUE(loaded.ok);
    const MetaDataSection::ptr& std = loaded.metaData->GetSection("/STD");
    // pHYs stores whole pixels per metre, so rounding is off by at most half of one, and 0.5 x
    // 0.0254 = 0.0127 per inch. 150.3 is stored as 5917 and comes back as about 150.292.
    EXPECT_NEAR(std->GetValue("XResolution").toDouble(), 150.3, 0.0127);
    EXPECT_NEAR(std->GetValue("YResolution").toDouble(), 299.99, 0.0127);
    int a = 0, b = 0;
    // a and b only receive the channel counts. The comparison is between the sample vectors.
    EXPECT_EQ(PlaneSamples(loaded.plane, a), PlaneSamples(plane, b));
    // A saved file carries its profile and its date.
    EXPECT_FALSE(loaded.metaData->GetSection("/TMP/FileHints")->GetValue("MissingProfile").toBool());
    EXPECT_TRUE(loaded.metaData->GetSection("/TMP/IFD0")->GetValue("DateTime").toDateTime().isValid());
}

// The random planes carry no profile of their own, so the writer has to supply the working profile
// for grey or RGB. It does so even when the profile option is switched off.
TEST_F(PngFormat, EverySaveWritesAProfile)
{
    DataStorage::cManagerCMM_Profile* registry = DataStorage::cManagerCMM_Profile::Instance();
    for (bool keep : {true, false})
        for (bool grey : {true, false}) {
            SCOPED_TRACE(std::to_string(keep) + " " + std::to_string(grey));
            SaveSetup setup;
            setup.keepProfile = keep;
            const Saved saved = SaveWithFormat(RandomPlane(3, 3, grey, true, false, 2), setup);
            ASSERT_TRUE(saved.ok);
            const Loaded loaded = LoadWithFormat(saved.file);
            ASSERT_TRUE(loaded.ok);
            ASSERT_TRUE(loaded.profile);
            const CMM::cProfile::ptr_t working = registry->GetProfile(registry->WorkingProfileName(grey ? 1 : 2));
            ASSERT_TRUE(working);
            // Compared by description, since the loaded profile is a new object read from the file
            // and not the one in the registry.
            EXPECT_EQ(loaded.profile->GetDescription(), working->GetDescription());
        }
}

TEST_F(PngFormat, UnsupportedChannelsWriteNothing)
{
    // Four channels, bits 5 to 8, none of which the PNG writer stores. The save has to fail before
    // the first byte, because even a signature alone would leave a broken file behind.
    const DataStorage::PixelPlane cmyk(0x1E0, DataStorage::ChannelType_UInt8, ISize(2, 2));
    const Saved saved = SaveWithFormat(cmyk, {});
    EXPECT_FALSE(saved.ok);
    EXPECT_TRUE(saved.file.empty());
}

// Counts the steps and raises the cancel flag during a chosen one. The count goes on if the caller
// ignores the flag, so the final value shows how soon the work stopped.
class CancellingProgress : public DataStorage::ProgressData {
public:
    explicit CancellingProgress(int after) : after_(after) {}
    void step() override
    {
        ++steps;
        ProgressData::step();
        // Equality sets the flag once, after the base class has handled the step.
        if (steps == after_)
            cancel = true;
    }
    int steps = 0;

private:
    int after_;
};

TEST_F(PngFormat, CancellingStopsASaveAtTheNextRow)
{
    // 1000 rows are far more than the 37 steps allowed, so the save cannot finish before the
    // cancel takes effect.
    const DataStorage::PixelPlane plane = RandomPlane(8, 1000, true, true, false, 4);
    for (bool adam7 : {false, true}) {
        CancellingProgress progress(37);
        SaveSetup setup;
        setup.interlaced = adam7;
        setup.progress = &progress;
        const Saved saved = SaveWithFormat(plane, setup);
        EXPECT_FALSE(saved.ok);
        EXPECT_EQ(saved.error, "Canceled by user");
        // Exactly 37 means that not one more step was made after the flag was set; a check made
        // only every few rows would give a higher count.
        EXPECT_EQ(progress.steps, 37);
        // Stages opened on the progress object must be closed on the cancel path too, or the
        // caller's progress would stay nested.
        EXPECT_EQ(progress.stageDepth(), 0);
    }
    // Loading stops the same way.
    const Saved saved = SaveWithFormat(plane, {});
    // A fresh progress object, because the ones above are already cancelled and counted.
    CancellingProgress progress(10);
    const Loaded loaded = LoadWithFormat(saved.file, true, &progress);
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(loaded.error, "Canceled by user");
    EXPECT_EQ(progress.steps, 10);
}

// ---- profiles ----

Bytes ReadFileBytes(const char* path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty result, which the callers test for. A machine
    // without the ICC profile then fails with a clear assertion.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    return Bytes(data.begin(), data.end());
}

Bytes IccpData(const Bytes& file)
{
    for (const Chunk& chunk : SplitChunks(file))
        if (chunk.type == "iCCP") {
            // An iCCP chunk is a name, a zero byte, one compression method byte and then the zlib
            // stream, so the stream starts two bytes behind the zero. A file without the chunk
            // yields empty data.
            const auto nul = std::find(chunk.data.begin(), chunk.data.end(), 0);
            return Inflate(Bytes(nul + 2, chunk.data.end()));
        }
    return {};
}

TEST_F(PngFormat, EmbeddedProfilesTravelByteForByte)
{
    const Bytes icc = ReadFileBytes("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc");
    ASSERT_FALSE(icc.empty());
    LibpngImage image = RandomImage(4, 4, 8, 2, false, 6);
    image.iccProfile = icc;
    // The first file comes from libpng, so the profile reaches our reader without our writer
    // having had a hand in it.
    const Loaded loaded = LoadWithFormat(WriteWithLibpng(image));
    ASSERT_TRUE(loaded.ok);
    ASSERT_TRUE(loaded.profile);
    EXPECT_FALSE(loaded.metaData->GetSection("/TMP/FileHints")->GetValue("MissingProfile").toBool());
    DataStorage::PixelPlane plane = loaded.plane;
    // The loaded profile is set on the plane explicitly, so that the save embeds this one and not
    // the working profile.
    plane.setProfile(loaded.profile);
    const Saved saved = SaveWithFormat(plane, {});
    ASSERT_TRUE(saved.ok);
    // The chunk holds the profile as the colour engine writes it; from then
    // on it travels unchanged through every load and save.
    const QByteArray serialised = loaded.profile->ToByteArray();
    const Bytes first = IccpData(saved.file);
    EXPECT_EQ(first, Bytes(serialised.begin(), serialised.end()));
    const Loaded again = LoadWithFormat(saved.file);
    ASSERT_TRUE(again.profile);
    EXPECT_EQ(again.profile->GetDescription(), loaded.profile->GetDescription());
    DataStorage::PixelPlane second = again.plane;
    second.setProfile(again.profile);
    const Saved resaved = SaveWithFormat(second, {});
    // Compares the second generation with the first: once serialised by the engine, the bytes must
    // no longer change.
    EXPECT_EQ(IccpData(resaved.file), first);
    // A grey image with an RGB profile gets the default grey profile, and
    // has no profile of its own.
    Bytes iccp = {'R', 'G', 'B', 0, 0};
    const Bytes packed = Deflate(icc);
    iccp.insert(iccp.end(), packed.begin(), packed.end());
    const Loaded greyLoaded =
        LoadWithFormat(BuildPng({{"IHDR", Ihdr(2, 1, 8, 0)}, {"iCCP", iccp}, {"IDAT", Deflate({0, 1, 2})}, {"IEND", {}}}));
    ASSERT_TRUE(greyLoaded.ok);
    ASSERT_TRUE(greyLoaded.profile);
    EXPECT_EQ(greyLoaded.profile->GetDescription(),
              DataStorage::cManagerCMM_Profile::Instance()->GetProfile("*Gray_2.2")->GetDescription());
    EXPECT_TRUE(greyLoaded.metaData->GetSection("/TMP/FileHints")->GetValue("MissingProfile").toBool());
}

TEST_F(PngFormat, LongProfileNamesAreCut)
{
    const Bytes icc = ReadFileBytes("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc");
    LibpngImage image = RandomImage(2, 2, 8, 2, false, 6);
    image.iccProfile = icc;
    const Loaded loaded = LoadWithFormat(WriteWithLibpng(image));
    ASSERT_TRUE(loaded.profile);
    // A copy, so the test holds a profile of its own, apart from the loaded one.
    CMM::cProfile::ptr_t named(new CMM::cProfile(*loaded.profile));
    // The description is what names the chunk.
    const QString description = named->GetDescription();
    ASSERT_FALSE(description.isEmpty());
    DataStorage::PixelPlane plane = loaded.plane;
    plane.setProfile(named);
    const Saved saved = SaveWithFormat(plane, {});
    for (const Chunk& chunk : SplitChunks(saved.file))
        if (chunk.type == "iCCP") {
            const auto nul = std::find(chunk.data.begin(), chunk.data.end(), 0);
            const std::string name(chunk.data.begin(), nul);
            // PNG limits a keyword to 79 bytes, and Latin-1 has one byte per character, so cutting
            // at 79 characters is the same as cutting at 79 bytes.
            EXPECT_EQ(name, description.left(79).toLatin1().toStdString());
            EXPECT_LE(name.size(), 79u);
        }
}

// The name and the profile of the iCCP chunk as libpng reads them.
struct LibpngProfile {
    std::string name;
    Bytes profile;
};

// Reads the chunk with a second implementation, so the name and data do not depend on our own
// parser. libpng stops with an error on a broken file, and the function passes that on as an
// exception that fails the test.
LibpngProfile ReadIccpWithLibpng(const Bytes& file)
{
    // The read position in memory. libpng hands it back through the io pointer, which is needed
    // because a callback passed as a plain function pointer cannot capture anything.
    struct Source {
        const Bytes* bytes;
        std::size_t at;
    } source{&file, 0};
    LibpngProfile result;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, where setjmp then returns non-zero.
    // The read structures are freed here before throwing, as the normal clean-up below is skipped.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw std::runtime_error("libpng could not read the file");
    }
    png_set_read_fn(png, &source, [](png_structp p, png_bytep data, png_size_t length) {
        auto* s = static_cast<Source*>(png_get_io_ptr(p));
        // png_error does not return, so the copy below runs only when enough bytes are left.
        if (s->at + length > s->bytes->size())
            png_error(p, "read past the end");
        std::memcpy(data, s->bytes->data() + s->at, length);
        s->at += length;
    });
    // Reads up to the first IDAT. iCCP comes before it, so the profile is known without decoding
    // any pixels.
    png_read_info(png, info);
    png_charp name = nullptr;
    int method = 0;
    png_bytep profile = nullptr;
    png_uint_32 length = 0;
    if (png_get_iCCP(png, info, &name, &method, &profile, &length) == PNG_INFO_iCCP) {
        // The name and profile pointers refer to memory owned by libpng, so both are copied before
        // the structures are destroyed.
        result.name = name;
        result.profile.assign(profile, profile + length);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
}

TEST_F(PngFormat, ProfileNamesAreValidKeywords)
{
    CMM::cProfile base;
    ASSERT_TRUE(base.LoadFromFile(QStringLiteral("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc")));
    // 78 letters, a space and 21 letters, 100 characters in all. A cut at 79 ends on the space,
    // which a keyword may not have at its end, so 78 letters remain.
    const QString hundred = QString(78, QLatin1Char('A')) + QLatin1Char(' ') + QString(21, QLatin1Char('B'));
    struct Case {
        QString description;
        std::string keyword;
    };
    // Covers the keyword rules of PNG: no space at either end, no two spaces in a row, Latin-1
    // only, never empty. In the fourth case the two Japanese characters fall out and leave two
    // spaces, which become one, while the accented letters stay as single bytes. Where nothing
    // usable is left, the name is "ICC profile".
    const Case cases[] = {
        {QStringLiteral("Artifex Software A98 ICC Profile "), "Artifex Software A98 ICC Profile"},
        {QStringLiteral("   Leading spaces"), "Leading spaces"},
        {QStringLiteral("Double  spaced   name"), "Double spaced name"},
        {QString::fromUtf8("Profil \xE6\x97\xA5\xE6\x9C\xAC RGB \xC3\xA9t\xC3\xA9\t\xC2\xA0"),
         "Profil RGB \xE9t\xE9"},
        {QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"), "ICC profile"},
        {QString(), "ICC profile"},
        {hundred, std::string(78, 'A')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description.toStdString());
        CMM::cProfile::ptr_t profile(new CMM::cProfile(base));
        profile->RemoveTag(CMM::SigOf("dmnd"));
        profile->RemoveTag(CMM::SigOf("dmdd"));
        ASSERT_TRUE(profile->SetTag(CMM::SigOf("desc"), c.description));
        // Makes sure the profile really reports the text under test. Otherwise the keyword below
        // could be compared with a name taken from another source.
        ASSERT_EQ(profile->GetDescription(), c.description);
        DataStorage::PixelPlane plane = RandomPlane(3, 2, false, true, false, 9);
        plane.setProfile(profile);
        const Saved saved = SaveWithFormat(plane, {});
        ASSERT_TRUE(saved.ok) << saved.error.toStdString();
        std::string output;
        EXPECT_TRUE(PassesPngcheck(saved.file, output)) << output;
        const LibpngProfile read = ReadIccpWithLibpng(saved.file);
        EXPECT_EQ(read.name, c.keyword);
        const QByteArray serialised = profile->ToByteArray();
        const Bytes icc(serialised.begin(), serialised.end());
        // The data must be the full serialised profile whatever happened to the name; cleaning the
        // keyword may not touch or shift the bytes behind it.
        EXPECT_EQ(read.profile, icc);
        EXPECT_EQ(IccpData(saved.file), icc);
        const LibpngDecoded decoded = DecodeWithLibpng(saved.file);
        EXPECT_EQ(decoded.width, 3u);
        // Our reader takes the same profile back.
        const Loaded back = LoadWithFormat(saved.file);
        ASSERT_TRUE(back.ok);
        ASSERT_TRUE(back.profile);
        const QByteArray again = back.profile->ToByteArray();
        EXPECT_EQ(Bytes(again.begin(), again.end()), icc);
    }
}

// Takes the values in chunk order: x and y of white, red, green and blue.
Bytes ChrmData(const double (&values)[8])
{
    Bytes data;
    for (double v : values)
        PutDword(data, std::uint32_t(std::lround(v * 100000)));
    return data;
}

TEST_F(PngFormat, ChromaticitiesAndGammaBuildAProfileAsLcms2Does)
{
    // The green point 0.21, 0.71 is not that of sRGB, so the reader has to build a profile and
    // cannot treat the file as standard.
    const double chrm[8] = {0.3127, 0.3290, 0.64, 0.33, 0.21, 0.71, 0.15, 0.06};
    Bytes gama;
    // gAMA holds the encoding exponent times 100000. 0.45455 is the inverse of 2.2, which is why
    // the reference curve below uses 100000 / 45455.
    PutDword(gama, 45455);
    const Bytes file = BuildPng({{"IHDR", Ihdr(1, 1, 8, 2)},
                                 {"cHRM", ChrmData(chrm)},
                                 {"gAMA", gama},
                                 {"IDAT", Deflate({0, 1, 2, 3})},
                                 {"IEND", {}}});
    const Loaded loaded = LoadWithFormat(file);
    ASSERT_TRUE(loaded.ok);
    ASSERT_TRUE(loaded.profile);
    EXPECT_FALSE(loaded.metaData->GetSection("/TMP/FileHints")->GetValue("MissingProfile").toBool());
    QByteArray ours;
    {
        // The inner block ends the buffer's life before lcms2 reads the bytes it wrote.
        QBuffer buffer(&ours);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(loaded.profile->Save(&buffer));
    }
    cmsHPROFILE built = cmsOpenProfileFromMem(ours.constData(), cmsUInt32Number(ours.size()));
    ASSERT_NE(built, nullptr);
    const cmsCIExyY white = {chrm[0], chrm[1], 1.0};
    const cmsCIExyYTRIPLE primaries = {{chrm[2], chrm[3], 1.0}, {chrm[4], chrm[5], 1.0}, {chrm[6], chrm[7], 1.0}};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 100000.0 / 45455.0);
    // One curve serves all three channels and is therefore freed once at the end, not three times.
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE reference = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    // Both transforms end in Lab with double values, so the two profiles are compared by the
    // colours they produce and not by their bytes, which may differ.
    cmsHTRANSFORM viaOurs = cmsCreateTransform(built, TYPE_RGB_8, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsHTRANSFORM viaLcms =
        cmsCreateTransform(reference, TYPE_RGB_8, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    ASSERT_NE(viaOurs, nullptr);
    // The three primaries test the matrix, the grey and white the neutral axis, and the mixed
    // colours the curve and matrix together.
    const std::uint8_t colours[][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {128, 128, 128}, {200, 90, 30},
                                       {255, 255, 255}, {10, 20, 30}};
    for (const auto& colour : colours) {
        cmsCIELab a, b;
        cmsDoTransform(viaOurs, colour, &a, 1);
        cmsDoTransform(viaLcms, colour, &b, 1);
        // A difference below 1 is about the limit of what the eye can see. It leaves room for the
        // rounding of values stored as fixed-point numbers in a profile.
        EXPECT_LT(cmsDeltaE(&a, &b), 1.0) << int(colour[0]) << " " << int(colour[1]) << " " << int(colour[2]);
    }
    cmsDeleteTransform(viaOurs);
    cmsDeleteTransform(viaLcms);
    cmsCloseProfile(lab);
    cmsCloseProfile(reference);
    cmsCloseProfile(built);
    cmsFreeToneCurve(gamma);
}

TEST_F(PngFormat, StandardChromaticitiesGiveNoProfile)
{
    // The sRGB primaries and daylight white, whatever gAMA says.
    const double chrm[8] = {0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06};
    Bytes gama;
    // An exponent of 1.0, linear light, which is far from the sRGB curve. The expected result is
    // still no profile, so with these primaries the gamma has no say.
    PutDword(gama, 100000);
    const Bytes file = BuildPng({{"IHDR", Ihdr(1, 1, 8, 2)},
                                 {"cHRM", ChrmData(chrm)},
                                 {"gAMA", gama},
                                 {"IDAT", Deflate({0, 1, 2, 3})},
                                 {"IEND", {}}});
    QByteArray data = AsQByteArray(file);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    PngFileStruct png(&buffer);
    // The chunks have to be read first, since ReadProfile works from what was collected there.
    png.ReadChunks();
    CMM::cProfile::ptr_t profile;
    png.ReadProfile(profile);
    EXPECT_FALSE(profile);
    const Loaded loaded = LoadWithFormat(file);
    ASSERT_TRUE(loaded.ok);
    // The full load still supplies a default profile, but it must mark it as not coming from the
    // file.
    EXPECT_TRUE(loaded.metaData->GetSection("/TMP/FileHints")->GetValue("MissingProfile").toBool());
    // sRGB: a copy of the working RGB profile with the chunk's intent.
    const Bytes srgb = BuildPng({{"IHDR", Ihdr(1, 1, 8, 2)}, {"sRGB", {3}}, {"IDAT", Deflate({0, 1, 2, 3})},
                                 {"IEND", {}}});
    QByteArray srgbData = AsQByteArray(srgb);
    QBuffer srgbBuffer(&srgbData);
    srgbBuffer.open(QIODevice::ReadOnly);
    PngFileStruct srgbPng(&srgbBuffer);
    srgbPng.ReadChunks();
    CMM::cProfile::ptr_t fromSrgb;
    srgbPng.ReadProfile(fromSrgb);
    ASSERT_TRUE(fromSrgb);
    // The chunk holds the single byte 3, which must arrive as the profile's rendering intent.
    EXPECT_EQ(fromSrgb->renderingIntent, 3u);
}

TEST_F(PngFormat, ThumbnailReduction)
{
    struct Case {
        std::uint32_t w, h;
        unsigned limit, factor;
    } cases[] = {{1024, 300, 128, 8}, {1000, 300, 128, 4}, {4000, 3000, 512, 4}, {5000, 100, 512, 8},
                 {4096, 10, 512, 8},  {4095, 10, 512, 4},  {2047, 10, 512, 2},   {1023, 10, 512, 1}};
    // The cases fit one rule: the largest power of two that keeps the longer side at or above the
    // limit. 4096 / 8 is exactly 512, so 8 is allowed, whereas 4095 / 8 falls below and gives 4.
    for (const Case& c : cases)
        EXPECT_EQ(PngFileStruct::ReductionFactor(c.w, c.h, c.limit), c.factor) << c.w << "x" << c.h;
    // A thumbnail of a 64 x 40 file asked for 16 pixels comes from the
    // reduction by 4: 16 x 10, each pixel the top-left one of its block.
    const DataStorage::PixelPlane plane = RandomPlane(64, 40, false, true, false, 12);
    const Saved saved = SaveWithFormat(plane, {});
    QByteArray data = AsQByteArray(saved.file);
    QBuffer buffer(&data);
    FileFormatPNG format;
    QImage thumbnail;
    // Asking for 16 pixels of a 64-pixel side gives 64 / 4 = 16, hence a factor of 4 and a height
    // of 40 / 4 = 10.
    ASSERT_TRUE(format.LoadThumbnail(&buffer, thumbnail, 16, nullptr));
    EXPECT_EQ(thumbnail.size(), QSize(16, 10));
    const std::vector<ISize> sizes = format.GetThumbnailSizes(&buffer);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0], ISize(64, 40));
    ImageInfo info;
    ASSERT_TRUE(format.GetImageInfo(&buffer, info));
    EXPECT_EQ(info.width, 64);
    EXPECT_EQ(info.height, 40);
    EXPECT_EQ(info.bitsPerSample, 8);
    // Three colour channels and alpha, because the default setup keeps alpha.
    EXPECT_EQ(info.channels, 4);
    EXPECT_EQ(info.colorModel, 2);
}

TEST_F(PngFormat, TheManagerLoadsByContentAndSavesBySuffix)
{
    QTemporaryDir folder;
    // The suffix is deliberately wrong: PNG data in a file named .tga can load only if the manager
    // looks at the content.
    const QString path = folder.filePath("image.tga");
    const DataStorage::PixelPlane plane = RandomPlane(6, 4, false, true, false, 13);
    const Saved saved = SaveWithFormat(plane, {});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AsQByteArray(saved.file));
    // Closed before loading, so that all bytes are on disk when the manager opens the path itself.
    file.close();
    FileFormatManager manager(false, false, false, true, false);
    manager.SetQuiet(true);
    EXPECT_NE(manager.FindFormat("png", 1, 100, true), nullptr);
    DocumentList documents;
    ASSERT_TRUE(manager.Load(path, documents, nullptr)) << manager.ErrorText().toStdString();
    ASSERT_NE(documents.currentItem(), nullptr);
    EXPECT_EQ(documents.currentItem()->document->size, ISize(6, 4));
}

} // namespace

namespace {

// The seeds of the fuzz target: libpng's files of every legal layout and
// our own saves, each behind the byte that picks the operation.
// ILVEX_WRITE_SEEDS=1 writes them into the corpus; otherwise every seed
// there must load.
TEST_F(PngFormat, FuzzSeedsAreValidFiles)
{
    // The corpus folder is set at build time through a macro, so the test reads the same files
    // whatever the working directory.
    const QDir corpus(QStringLiteral(ILVEX_PNG_CORPUS));
    if (qEnvironmentVariableIsSet("ILVEX_WRITE_SEEDS")) {
        // Bit depth and colour type, the 15 pairs that PNG allows.
        const std::pair<int, int> layouts[] = {{1, 0}, {2, 0}, {4, 0}, {8, 0}, {16, 0}, {8, 2}, {16, 2}, {1, 3},
                                               {2, 3}, {4, 3}, {8, 3}, {8, 4}, {16, 4}, {8, 6}, {16, 6}};
        std::vector<std::pair<std::string, Bytes>> seeds;
        std::uint32_t n = 0;
        for (const auto& [depth, type] : layouts) {
            // Every second layout is interlaced. A width of 9 leaves partly filled bytes at depths
            // below 8: at 1 bit, a row needs two bytes with seven bits unused.
            LibpngImage image = RandomImage(9, 5, depth, type, n % 2 == 1, 100 + n);
            if (type == 3)
                image.paletteAlpha = {0, 128};
            // Only grey and RGB without alpha get a transparent key colour; PNG forbids tRNS for
            // the types with an alpha channel.
            if (type == 0 || type == 2) {
                image.keyed = true;
                image.background = true;
            }
            seeds.push_back({"seed-libpng-" + std::to_string(depth) + "-" + std::to_string(type), WriteWithLibpng(image)});
            ++n;
        }
        for (bool grey : {true, false})
            for (bool wide : {false, true}) {
                SaveSetup setup;
                setup.depth = wide ? 16 : 8;
                // Interlaces grey at 8 bits and colour at 16, so both colour models and both
                // depths appear with and without Adam7 in just four files.
                setup.interlaced = grey != wide;
                seeds.push_back({std::string("seed-save-") + (grey ? "grey" : "rgb") + (wide ? "16" : "8"),
                                 SaveWithFormat(RandomPlane(11, 6, grey, true, wide, n++), setup).file});
            }
        int op = 0;
        for (auto& [name, file] : seeds) {
            QFile out(corpus.filePath(QString::fromStdString(name)));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            // The leading byte runs through 0, 1, 2, 3 and starts again, which spreads the seeds
            // over the four operations.
            out.write(QByteArray(1, char(op++ % 4)));
            out.write(AsQByteArray(file));
        }
        return;
    }
    const QStringList seeds = corpus.entryList({"seed-*"}, QDir::Files);
    // 15 files from libpng and 4 saves of our own make 19. More are allowed, but an empty or wrong
    // folder fails here and does not pass with nothing checked.
    EXPECT_GE(seeds.size(), 19);
    for (const QString& name : seeds) {
        QFile in(corpus.filePath(name));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        // Skips the operation byte in front; the PNG signature starts at the second byte.
        const QByteArray bytes = in.readAll().mid(1);
        EXPECT_TRUE(LoadWithFormat(Bytes(bytes.begin(), bytes.end())).ok) << name.toStdString();
    }
}

} // namespace

// An iCCP whose compressed data do not inflate (cut short), inflate past the
// limit, or inflate to a profile cut short is a profile that does not read:
// dropped for the default, marked missing and said once; the pixels load.
TEST_F(PngFormat, ProfileThatDoesNotInflateIsDroppedAndSaid)
{
    const QByteArray icc = DataStorage::cManagerCMM_Profile::Instance()->GetProfile("*sRGB")->ToByteArray();
    const Bytes whole(icc.begin(), icc.end());
    const Bytes packed = Deflate(whole);
    // The three cases fail at different stages: half a stream never finishes inflating, one byte
    // over the limit is stopped by size, and a profile without its last 8 bytes inflates well but
    // fails when parsed.
    struct Case {
        const char* name;
        Bytes data; // behind the name and the method byte
        const char* cause;
    };
    const Case cases[] = {
        {"cut short", Bytes(packed.begin(), packed.begin() + std::ptrdiff_t(packed.size() / 2)),
         "its compressed data do not inflate"},
        {"past the limit", Deflate(Bytes(std::size_t(PngFileStruct::MaxProfileBytes) + 1, 0)),
         "its data inflate past the limit of 67108864 bytes"},
        {"a profile cut short", Deflate(Bytes(whole.begin(), whole.end() - 8)), "tag "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A one-letter name, its zero byte and the method byte; the broken data follow.
        Bytes iccp = {'p', 0, 0};
        iccp.insert(iccp.end(), c.data.begin(), c.data.end());
        // Must exist before the load, as it collects only what is reported during its lifetime.
        TestSupport::MessageCapture capture({.category = "notice", .forwardOthers = false});
        const Loaded loaded = LoadWithFormat(BuildPng(
            {{"IHDR", Ihdr(4, 3, 8, 2)}, {"iCCP", iccp}, {"IDAT", Deflate(Bytes(4 * 3 * 3 + 3, 0))}, {"IEND", {}}}));
        ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
        EXPECT_EQ(loaded.plane.size(), ISize(4, 3));
        ASSERT_TRUE(loaded.profile);
        // Compares pointers: the default has to be the registry's own sRGB object, not an equal
        // profile rebuilt from the damaged data.
        EXPECT_EQ(loaded.profile.get(), DataStorage::cManagerCMM_Profile::Instance()->GetProfile("*sRGB").get());
        EXPECT_TRUE(loaded.metaData->GetSection("/TMP/FileHints")->GetValue("MissingProfile").toBool());
        const QStringList lines = capture.texts();
        // Exactly one message: none would hide the loss, and two would report the same profile
        // twice.
        ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
        // Only the start is compared, because the parser's own text goes on after "tag " in the
        // third case.
        EXPECT_TRUE(lines[0].startsWith(
            QStringLiteral("(input in memory): loaded partially: ICC profile dropped: it does not read (%1")
                .arg(QLatin1String(c.cause))))
            << lines[0].toStdString();
    }
}

// Tags that name colours are no profiles of the wrong space: on grey
// samples an sRGB chunk gives the working grey profile as the file's own,
// and chromaticities (RGB primaries) give none; neither makes the load say
// that a profile was dropped.
TEST_F(PngFormat, SrgbAndChromaticitiesOnGreyDropNoProfile)
{
    // Not the sRGB primaries, since those give no profile in any case and would prove nothing
    // about grey samples.
    const double chrm[8] = {0.3127, 0.3290, 0.64, 0.33, 0.21, 0.71, 0.15, 0.06};
    struct Case {
        const char* name;
        std::vector<Chunk> tags;
        bool missing;
    };
    const Case cases[] = {
        {"sRGB", {{"sRGB", {1}}}, false},
        {"cHRM", {{"cHRM", ChrmData(chrm)}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Chunk> chunks = {{"IHDR", Ihdr(4, 1, 8, 0)}};
        chunks.insert(chunks.end(), c.tags.begin(), c.tags.end());
        // One row of a filter byte and four grey samples, to match the 4 x 1 header.
        chunks.push_back({"IDAT", Deflate({0, 10, 20, 30, 40})});
        chunks.push_back({"IEND", {}});
        TestSupport::MessageCapture capture({.category = "notice", .forwardOthers = false});
        const Loaded loaded = LoadWithFormat(BuildPng(chunks));
        ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
        ASSERT_TRUE(loaded.profile);
        // Both cases end with a grey profile, so only the MissingProfile hint tells whether it
        // counts as the file's own.
        EXPECT_EQ(loaded.profile->colorSpace, CMM::SigOf("GRAY"));
        EXPECT_EQ(loaded.metaData->GetSection("/TMP/FileHints")->GetValue("MissingProfile").toBool(), c.missing);
        // No message at all is expected: nothing embedded was rejected, so a notice about a
        // dropped profile would mislead the user.
        EXPECT_TRUE(capture.texts().isEmpty()) << capture.texts().join('\n').toStdString();
    }
}
