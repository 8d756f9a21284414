// A file cut shorter while the readers have it mapped: the process lives on.
// The mapping's bytes past the cut read as zeros on every thread and mark
// it (and every view of it) changed; loads of TIFF strips and tiles (on the
// worker pool too), of a PSD merged image and of a JPEG image whose file is
// cut at a step of their progress fail with "Read error!", and the same file
// loads again once it is whole. Faults outside the mappings still end the
// process as they did. libtiff and libjpeg write the files (test only).

#include "PooledTestSupport.h"
#include "tiff/TiffFixtureWriter.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/OrderedBlocks.h"
#include "document/fileformat/jpeg/FileFormatJpeg.h"
#include "document/fileformat/psd/FileFormatPSD.h"
#include "document/fileformat/psd/PsdFileStruct.h"
#include "document/fileformat/stream/DeviceBytes.h"
#include "document/fileformat/tiff/FileFormatTiff.h"

#include "cmm/profile/Profile.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/layers/MetaData.h"

#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <jpeglib.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

namespace {

struct ApplicationName {
    static constexpr const char* value = "MappedFileCutTest";
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<TestSupport::OfflineApplication<ApplicationName>>("doc_mappedfilecut_test"));

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MAPPED_CUT_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define MAPPED_CUT_SANITIZED 1
#endif
#endif

// A file of its own folder that the tests write, cut and write again.
class TempFile {
public:
    explicit TempFile(const char* name) : path_(dir_.filePath(QString::fromLatin1(name))) {}
    const QString& Path() const { return path_; }
    QByteArray LocalPath() const { return QFile::encodeName(path_); }
    void Write(const QByteArray& bytes) const
    {
        QFile file(path_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

private:
    QTemporaryDir dir_;
    QString path_;
};

// Progress that cuts the file to size at the step-th step it is given.
class CutAtStep : public DataStorage::BaseProgressData {
public:
    CutAtStep(const QByteArray& path, int step, qint64 size) : path_(path), step_(step), size_(size) {}
    void step() override { step(1); }
    void step(int n) override
    {
        const int before = steps_;
        steps_ += n;
        if (before < step_ && steps_ >= step_)
            cut_ = ::truncate(path_.constData(), size_) == 0;
        DataStorage::BaseProgressData::step(n);
    }
    bool Cut() const { return cut_; }
    int Steps() const { return steps_; }

private:
    QByteArray path_;
    int step_;
    qint64 size_;
    int steps_ = 0;
    bool cut_ = false;
};

long PageSize()
{
    return sysconf(_SC_PAGESIZE);
}

// Bytes that are never zero.
QByteArray Pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(1 + i % 251);
    return bytes;
}

TEST(MappedFileCut, PagesPastTheCutReadAsZerosOnEveryThread)
{
    const int size = int(64 * PageSize());
    const QByteArray bytes = Pattern(size);
    TempFile temp("bytes.tif");
    temp.Write(bytes);
    TempFile other("other.tif");
    other.Write(bytes);
    QFile file(temp.Path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QFile otherFile(other.Path());
    ASSERT_TRUE(otherFile.open(QIODevice::ReadOnly));
    const DeviceBytes mapped(&file);
    const DeviceBytes untouched(&otherFile);
    ASSERT_TRUE(mapped.Valid());
    ASSERT_TRUE(untouched.Valid());
    DeviceView view(mapped);
    const DeviceBytes viewed(view.Device());
    ASSERT_TRUE(viewed.Valid());
    EXPECT_FALSE(mapped.Changed());
    EXPECT_FALSE(viewed.Changed());

    // Mid-page: the rest of the cut page reads as zeros without a fault.
    const int cut = int(10 * PageSize() + 100);
    ASSERT_EQ(::truncate(temp.LocalPath().constData(), cut), 0);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            // Each thread starts in a page of its own, so that faults come
            // from several threads and addresses.
            const volatile std::uint8_t* data = mapped.Data();
            for (int k = 0; k < size; ++k) {
                const int i = (k + t * 7 * int(PageSize())) % size;
                const std::uint8_t expected = i < cut ? std::uint8_t(bytes[i]) : 0;
                if (data[i] != expected)
                    ++wrong;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_TRUE(mapped.Changed());
    EXPECT_TRUE(viewed.Changed());
    EXPECT_FALSE(untouched.Changed());
    try {
        viewed.ThrowIfChanged();
        ADD_FAILURE() << "no error";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Read error!"));
    }
    EXPECT_EQ(std::memcmp(untouched.Data(), bytes.constData(), std::size_t(size)), 0);
}

TEST(MappedFileCut, MappingsHandTheirWatchBack)
{
    TempFile temp("watch.tif");
    temp.Write(Pattern(int(PageSize())));
    // More mappings, one after another, than can be watched at once.
    for (int i = 0; i < 1000; ++i) {
        QFile file(temp.Path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const DeviceBytes bytes(&file);
        ASSERT_TRUE(bytes.Valid()) << i;
        ASSERT_FALSE(bytes.Changed());
    }
}

// ---- loads ----------------------------------------------------------------

struct Loaded {
    bool ok = false;
    QString error;
    PooledTest::Dump dump;
};

template <class Format>
Loaded LoadWith(QIODevice* device, DataStorage::BaseProgressData* progress)
{
    Format format;
    DataStorage::PixelPlane plane;
    ProfileRef profile;
    Document::MetaData::ptr_t metaData;
    Loaded loaded;
    loaded.ok = format.LoadPlane(device, plane, profile, metaData, nullptr, progress);
    loaded.error = format.ErrorText();
    if (loaded.ok)
        loaded.dump = PooledTest::DumpPlane(plane);
    return loaded;
}

TiffFixture::Values RandomValues(const TiffFixture::FileSetup& s, std::uint32_t seed)
{
    std::mt19937 random(seed);
    TiffFixture::Values v(std::size_t(s.width) * s.height * s.samples);
    for (auto& x : v)
        x = random() & 0xFF;
    return v;
}

QByteArray TiffFile(std::uint16_t compression, std::uint32_t rowsPerStrip, std::uint32_t tile)
{
    TiffFixture::FileSetup s;
    s.width = 1024;
    s.height = 1024;
    s.samples = 3;
    s.photometric = 2;
    s.compression = compression;
    s.rowsPerStrip = rowsPerStrip;
    s.tileWidth = tile;
    s.tileLength = tile;
    return TiffFixture::Write(s, RandomValues(s, 7));
}

// PackBits of a row, literals only.
QByteArray PackLiterals(const std::uint8_t* row, int n)
{
    QByteArray out;
    for (int i = 0; i < n; i += 128) {
        const int count = std::min(128, n - i);
        out.append(char(count - 1)).append(reinterpret_cast<const char*>(row + i), count);
    }
    return out;
}

void PutBig(QByteArray& b, std::uint32_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        b.append(char(v >> (8 * i)));
}

// An RGB PSD of 8 bits without layers, its merged image in PackBits: large
// enough that its rows are decoded on the pool.
QByteArray PsdFile()
{
    const int w = 1024, h = 1024, channels = 3;
    std::mt19937 random(11);
    std::vector<QByteArray> rows;
    std::vector<std::uint8_t> row(w);
    for (int i = 0; i < h * channels; ++i) {
        for (auto& v : row)
            v = std::uint8_t(random());
        rows.push_back(PackLiterals(row.data(), w));
    }
    QByteArray b("8BPS");
    PutBig(b, 1, 2);
    b.append(QByteArray(6, '\0'));
    PutBig(b, channels, 2);
    PutBig(b, h, 4);
    PutBig(b, w, 4);
    PutBig(b, 8, 2);
    PutBig(b, 3, 2);
    PutBig(b, 0, 4); // colour mode data
    PutBig(b, 0, 4); // image resources
    PutBig(b, 0, 4); // layer and mask information
    PutBig(b, 1, 2);
    for (const QByteArray& r : rows)
        PutBig(b, std::uint32_t(r.size()), 2);
    for (const QByteArray& r : rows)
        b.append(r);
    return b;
}

QByteArray JpegFile()
{
    const int w = 1024, h = 1024;
    jpeg_compress_struct c{};
    jpeg_error_mgr errors{};
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::mt19937 random(13);
    std::vector<JSAMPLE> row(std::size_t(w) * 3);
    while (c.next_scanline < c.image_height) {
        for (auto& v : row)
            v = JSAMPLE(random());
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    QByteArray bytes(reinterpret_cast<const char*>(out), int(size));
    std::free(out);
    jpeg_destroy_compress(&c);
    return bytes;
}

struct LoadCase {
    const char* name;
    const char* file;
    QByteArray (*make)();
    Loaded (*load)(QIODevice*, DataStorage::BaseProgressData*);
    // The worker pool's threads (1: the calling thread alone).
    unsigned threads;
    // Whether the read stops at the block after the cut (else at its end).
    bool stopsEarly = true;
};

const LoadCase kLoads[] = {
    {"TiffStrips", "strips.tif", [] { return TiffFile(1, 16, 0); }, &LoadWith<FileFormatTiff>, 1},
    {"TiffPackBitsStripsPooled", "packbits.tif", [] { return TiffFile(32773, 8, 0); }, &LoadWith<FileFormatTiff>, 4},
    {"TiffLzwStripsPooled", "lzw.tif", [] { return TiffFile(5, 8, 0); }, &LoadWith<FileFormatTiff>, 4},
    {"TiffTiles", "tiles.tif", [] { return TiffFile(1, 0, 64); }, &LoadWith<FileFormatTiff>, 1, false},
    {"TiffDeflateTilesPooled", "deflate.tif", [] { return TiffFile(8, 0, 64); }, &LoadWith<FileFormatTiff>, 4},
    {"PsdMergedPooled", "merged.psd", &PsdFile, &LoadWith<FileFormatPSD>, 4},
    {"Jpeg", "image.jpg", &JpegFile, &LoadWith<FileFormatJpeg>, 1},
};

// The file's share that is left: none, or the first half.
constexpr double kCuts[] = {0.0, 0.5};

class MappedFileCutLoad : public ::testing::TestWithParam<std::tuple<LoadCase, double>> {};

TEST_P(MappedFileCutLoad, FailsAsReadErrorAndLoadsAgainOnceWhole)
{
    const LoadCase& c = std::get<0>(GetParam());
    const QByteArray bytes = c.make();
    ASSERT_GT(bytes.size(), 1 << 20);
    PooledTest::Threads threads(c.threads);
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    CutAtStep counted(QByteArray(), INT_MAX, 0);
    const Loaded reference = c.load(&buffer, &counted);
    ASSERT_TRUE(reference.ok) << reference.error.toStdString();

    TempFile temp(c.file);
    temp.Write(bytes);
    {
        CutAtStep cut(temp.LocalPath(), 1, qint64(double(bytes.size()) * std::get<1>(GetParam())));
        QFile file(temp.Path());
        const std::uint64_t runs = OrderedBlockRunsForTests();
        const Loaded loaded = c.load(&file, &cut);
        ASSERT_TRUE(cut.Cut());
        EXPECT_FALSE(loaded.ok);
        EXPECT_EQ(loaded.error.toStdString(), "Read error!");
        EXPECT_EQ(OrderedBlockRunsForTests() > runs, c.threads > 1);
        if (c.stopsEarly) {
            EXPECT_LT(cut.Steps(), counted.Steps());
        }
    }
    temp.Write(bytes);
    QFile file(temp.Path());
    const Loaded again = c.load(&file, nullptr);
    ASSERT_TRUE(again.ok) << again.error.toStdString();
    EXPECT_TRUE(again.dump == reference.dump);
}

INSTANTIATE_TEST_SUITE_P(Formats, MappedFileCutLoad, ::testing::Combine(::testing::ValuesIn(kLoads),
                                                                         ::testing::ValuesIn(kCuts)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == 0.0 ? "CutToNothing" : "CutToHalf");
                         });

// A thumbnail of the main image maps the file in the reader itself, on the
// pool: it fails too (its reader calls every failure damage), and a whole
// file gives it again.
TEST(MappedFileCut, TiffThumbnailOnThePoolFails)
{
    const QByteArray bytes = TiffFile(5, 8, 0);
    TempFile temp("thumbnail.tif");
    temp.Write(bytes);
    PooledTest::Threads threads(4);
    {
        CutAtStep cut(temp.LocalPath(), 1, 0);
        QFile file(temp.Path());
        FileFormatTiff format;
        QImage image;
        const std::uint64_t runs = OrderedBlockRunsForTests();
        EXPECT_FALSE(format.LoadThumbnail(&file, image, 256, &cut));
        EXPECT_TRUE(cut.Cut());
        EXPECT_GT(OrderedBlockRunsForTests(), runs);
        EXPECT_EQ(format.ErrorText().toStdString(), "Damaged file!");
    }
    temp.Write(bytes);
    QFile file(temp.Path());
    FileFormatTiff format;
    QImage image;
    ASSERT_TRUE(format.LoadThumbnail(&file, image, 256, nullptr)) << format.ErrorText().toStdString();
    EXPECT_EQ(std::max(image.width(), image.height()), 256);
}

// A layer channel that ends short is no error of its own (the layer keeps
// the rows read): a cut must still fail it.
TEST(MappedFileCut, PsdLayerChannelOnThePoolFailsAsReadError)
{
    const int w = 2048, h = 1024;
    std::mt19937 random(17);
    std::vector<std::uint8_t> row(w);
    std::vector<QByteArray> rows;
    for (int y = 0; y < h; ++y) {
        for (auto& v : row)
            v = std::uint8_t(random());
        rows.push_back(PackLiterals(row.data(), w));
    }
    QByteArray block;
    PutBig(block, 1, 2);
    for (const QByteArray& r : rows)
        PutBig(block, std::uint32_t(r.size()), 2);
    for (const QByteArray& r : rows)
        block.append(r);
    TempFile temp("channel.psd");
    temp.Write(block);
    for (const double left : kCuts) {
        SCOPED_TRACE(left);
        PooledTest::Threads threads(4);
        QFile device(temp.Path());
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        PsdFileStruct file(&device, 1);
        file.colorSpace = 3;
        CutAtStep cut(temp.LocalPath(), 1, qint64(double(block.size()) * left));
        file.SetProgress(&cut);
        DataStorage::DataChannel channel(ISize{w, h}, DataStorage::ChannelType_UInt8);
        const std::uint64_t runs = OrderedBlockRunsForTests();
        try {
            file.ReadChannel(channel, ChannelId_Cyan, -1);
            ADD_FAILURE() << "no error";
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.Message().toStdString(), "Read error!");
        }
        EXPECT_TRUE(cut.Cut());
        EXPECT_GT(OrderedBlockRunsForTests(), runs);
        temp.Write(block);
    }
}

// ---- faults elsewhere -------------------------------------------------------

// How a process ended by the signal ends: without a sanitizer, killed by
// it; a sanitizer's handler reports it and exits with an error instead.
struct DiedOf {
    int signal;
    bool operator()(int status) const
    {
#ifdef MAPPED_CUT_SANITIZED
        return !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
#else
        return WIFSIGNALED(status) && WTERMSIG(status) == signal;
#endif
    }
};

#ifdef MAPPED_CUT_SANITIZED
constexpr const char* kReport = "Sanitizer";
#else
constexpr const char* kReport = "";
#endif

// A read of a mapping that no watch knows, of a file cut under it.
void ReadUnwatchedCutMapping(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY);
    const std::size_t length = std::size_t(4 * PageSize());
    void* mapping = fd >= 0 ? ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, 0) : MAP_FAILED;
    if (mapping == MAP_FAILED || ::truncate(path.constData(), 0) != 0)
        std::_Exit(0);
    const volatile std::uint8_t* data = static_cast<const std::uint8_t*>(mapping);
    std::fprintf(stderr, "read %d\n", int(data[2 * PageSize()]));
    std::_Exit(0);
}

void ReadProtectedPage()
{
    void* page = ::mmap(nullptr, std::size_t(PageSize()), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED)
        std::_Exit(0);
    const volatile std::uint8_t* data = static_cast<const std::uint8_t*>(page);
    std::fprintf(stderr, "read %d\n", int(data[0]));
    std::_Exit(0);
}

void RaiseBusError()
{
    std::raise(SIGBUS);
    std::_Exit(0);
}

// Every fault below meets the handler with a mapping watched.
class MappedFileCutDeathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        watched_.Write(Pattern(int(4 * PageSize())));
        file_.setFileName(watched_.Path());
        ASSERT_TRUE(file_.open(QIODevice::ReadOnly));
        bytes_.emplace(&file_);
        ASSERT_TRUE(bytes_->Valid());
        other_.Write(Pattern(int(4 * PageSize())));
    }

    TempFile watched_{"watched.tif"};
    QFile file_;
    std::optional<DeviceBytes> bytes_;
    TempFile other_{"other.bin"};
};

TEST_F(MappedFileCutDeathTest, BusErrorOutsideTheMappingsStillEndsTheProcess)
{
    EXPECT_EXIT(ReadUnwatchedCutMapping(other_.LocalPath()), DiedOf{SIGBUS}, kReport);
}

TEST_F(MappedFileCutDeathTest, SentBusErrorStillEndsTheProcess)
{
    EXPECT_EXIT(RaiseBusError(), DiedOf{SIGBUS}, kReport);
}

TEST_F(MappedFileCutDeathTest, SegmentationFaultStillEndsTheProcess)
{
    EXPECT_EXIT(ReadProtectedPage(), DiedOf{SIGSEGV}, kReport);
}

} // namespace
