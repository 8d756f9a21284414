// The bytes the TIFF writer puts in a file, pinned: a few fixed planes
// written with every compression, strips and tiles, both planar
// configurations and byte orders hash to the SHA-256 the writer has always
// given. A faster writer must give the same files, not only files that
// decode alike.

#include "TiffWriterTestSupport.h"

#include "document/fileformat/framework/SaveClock.h"

#include "kernel/IlvexApplication.h"

#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;
using namespace TiffWriterTest;

namespace {

TestSupport::TestSandbox sandbox({.prefix = "ilvex-tiffwritebytes-test", .untranslated = true});

struct AppName {
    static constexpr const char* value = "TiffWriteBytesTest";
};
using App = TestSupport::OfflineApplication<AppName>;
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<App>("doc_tiffwritebytes_test"));

struct Case {
    const char* name;
    int model;
    DataStorage::ChannelType type;
    int w, h;
    bool alpha;
    bool smooth;
    std::uint16_t compression;
    std::uint16_t planar;
    int division;
    std::uint16_t order;
    std::uint32_t rows;
    std::uint32_t tile;
    const char* sha256;
};

// Odd sizes leave partial strips, tiles and JPEG blocks at the right and
// bottom; the smooth planes are the ones JPEG is meant for.
const Case kCases[] = {
    {"rgb8_none", RGB, U8, 301, 203, false, false, 1, 1, 1, II, 20, 64, "43ec412369e4585f0e76c2db34b8b08842d3989c3859372ca805e7ad6d3edeca"},
    {"rgb8_none_mm_planar", RGB, U8, 97, 61, false, false, 1, 2, 1, MM, 7, 64, "cbe150eb40015cb2bdd586d3cfb91ac2cc507a6227328b0a6c55a2b5efdfd65e"},
    {"rgba8_none_tiles", RGB, U8, 150, 77, true, false, 1, 1, 2, II, 20, 48, "4129f5573d3e68c3d324f3fd2bb86fb3e317f017d40526cd25698ffe92183503"},
    {"gray8_none_one_strip", Gray, U8, 83, 41, false, false, 1, 1, 0, MM, 20, 64, "521d29d1b8584c9e878b7d9542f2b65e0e28e4506a7299ae988aabeccd8c732e"},
    {"cmyk8_none", CMYK, U8, 64, 50, false, false, 1, 1, 1, II, 16, 64, "eba00017a18c6b6e35f7086baef602beed7b83bd44f7dbca928245bf1fa1be1a"},
    {"lab8_none", Lab, U8, 57, 33, false, false, 1, 1, 1, MM, 20, 64, "92d166bcc4cc424a9980179f2e2edf951302a40364bb31ba1dd0cc8d253505c9"},
    {"rgb16_none", RGB, U16, 131, 67, false, false, 1, 1, 1, MM, 20, 64, "0088e04dce0922207b2bf3dae98f1c6d68f93b943657c2acfbb4df8b73be44c2"},
    {"rgb8_lzw", RGB, U8, 301, 203, false, false, 5, 1, 1, II, 20, 64, "4cacf9f0ebe7fb82cc6b948eeddb1d01bc0b49ef75fde96a0f847d66d7d0efa9"},
    {"rgb8_deflate_smooth", RGB, U8, 301, 203, false, true, 8, 1, 1, II, 20, 64, "5163326d4789fe1ba00ec85119f6699bc58f250abd0754f2dc8b05afe2091557"},
    {"rgb8_packbits", RGB, U8, 120, 90, false, true, 32773, 1, 1, MM, 20, 64, "7e44edb58bf1c7697733df67d2b3dbfac4ca21e98504d43e4bf93351f2800d0f"},
    {"rgb8_jpeg_strips", RGB, U8, 301, 203, false, true, 7, 1, 1, II, 20, 64, "079b9053a0e3ef3eecf7b20a50acd5cdcfca2f219c4f511c6e0a8190b3531742"},
    {"rgb8_jpeg_rich_mm", RGB, U8, 97, 61, false, false, 7, 1, 1, MM, 16, 64, "b34c81ce042bf7822c831f36428ade423f2baff48701bee3b724213c4d6e9b69"},
    {"rgb8_jpeg_tiles", RGB, U8, 150, 77, false, true, 7, 1, 2, II, 20, 48, "92b1ee83cd6c4c2866d70d1d8364d8906ebd7f08529456e1e3d0c2d32c3bd9f6"},
    {"gray8_jpeg", Gray, U8, 83, 41, false, true, 7, 1, 1, II, 20, 64, "00a97051189053cd065b4ff2b6f93579bca28bdbe0fa596f567ebae084091c78"},
    {"cmyk8_jpeg", CMYK, U8, 70, 45, false, true, 7, 1, 1, MM, 20, 64, "31e813b4e0513316e5fada76e50f329d08c15e5258c83c5026fb104e09fe6971"},
    {"lab8_jpeg", Lab, U8, 70, 45, false, true, 7, 1, 0, II, 20, 64, "acaa62b775833c849f8fa5f75eaf2f7d670db1b46f6fc2f9c533b6b6dc1bb370"},
    {"rgbf_none", RGB, F32, 45, 30, false, false, 1, 1, 1, II, 20, 64, "e9bbda8932a432ff137f9bf5b2a30636efe2e793b277bfdb9006ed0d75df6103"},
};

class TiffWriteBytes : public ::testing::TestWithParam<Case> {
protected:
    QTemporaryDir dir;
};

TEST_P(TiffWriteBytes, FileHashIsUnchanged)
{
    const Case& c = GetParam();
    struct FixedClock {
        FixedClock() { SetSaveClock([] { return QDateTime(QDate(2024, 5, 17), QTime(13, 45, 7)); }); }
        ~FixedClock() { SetSaveClock({}); }
    } clock;
    const DataStorage::PixelPlane plane = MakePlane(c.model, c.type, c.w, c.h, c.alpha, c.smooth);
    SaveRequest r;
    r.compression = c.compression;
    r.planar = c.planar;
    r.division = c.division;
    r.byteOrder = c.order;
    r.alpha = c.alpha;
    r.rowsPerStrip = c.rows;
    r.tile = c.tile;
    const QString path = dir.filePath(QStringLiteral("out.tif"));
    ASSERT_EQ(Save(plane, c.model, r, path), QString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    // The working profile stored with the image carries the time it was
    // made and an identifier (an MD5 that covers that time) in its header:
    // they alone may differ from run to run.
    for (int at = bytes.indexOf("acsp"); at >= 36 && bytes.size() >= at + 64; at = bytes.indexOf("acsp", at + 4)) {
        bytes.replace(at - 12, 12, QByteArray(12, '\0'));
        bytes.replace(at + 48, 16, QByteArray(16, '\0'));
    }
    const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    EXPECT_EQ(hash.toStdString(), std::string(c.sha256)) << c.name << " (" << bytes.size() << " bytes)";
}

INSTANTIATE_TEST_SUITE_P(Cases, TiffWriteBytes, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
