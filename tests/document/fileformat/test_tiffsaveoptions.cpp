// The TIFF save request and page: the division for a table of image sizes
// and sample types, each settings key with its normalisation and what is
// written back, and the page clicked as a user would (JPEG offered by
// sample type and transparency, its strip rounding and the locked pixel
// order). For every kind of image the page offers JPEG exactly where the
// writer writes it, and the file holds what the page shows.

#include "document/fileformat/options/TiffSaveOptions.h"

#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/fileformat/framework/FormatTypes.h"
#include "document/fileformat/tiff/TiffFileStruct.h"
#include "gui/Param.h"
#include "kernel/IlvexApplication.h"

#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCheckBox>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

namespace {

// Objects at namespace scope are built in the order they are defined, so the sandbox exists before
// the environment below is registered and long before its SetUp writes the first setting.
TestSupport::TestSandbox sandbox({.prefix = "ilvex-tiffsaveoptions-test", .untranslated = true});

const char kApplication[] = "TiffSaveOptionsTest";

class AppEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        {
            // The inner block ends the life of this QSettings before the application is built. Its
            // destructor flushes pending changes, so NoInternet is already stored when the
            // constructor runs.
            QSettings settings(QSettings::UserScope, "ILVEX", kApplication);
            settings.setValue("NoInternet", true);
        }
        app = std::make_unique<IlvexApplication>(argc_, argv_, QString::fromLatin1(kApplication));
    }
    // Destroys the application while argc_ and argv_ still exist. Left to the implicit destructor,
    // app would go last, because members are destroyed in reverse order of declaration.
    void TearDown() override { app.reset(); }
    std::unique_ptr<IlvexApplication> app;

private:
    // Must stay declared before argv_, whose first element points into this buffer. The three
    // members live as long as the environment because Qt refers to argc and argv for the lifetime
    // of the application object.
    QByteArray name_ = "doc_tiffsaveoptions_test";
    int argc_ = 1;
    char* argv_[2] = {name_.data(), nullptr};
};

// GoogleTest takes ownership, so nothing here deletes the environment. The constant exists to make
// the registration run during static initialisation, ahead of the tests.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

// Usable only between the environment's SetUp and TearDown, since it goes through the running
// application instance.
QSettings& Store() { return IlvexApplication::instance()->settings(); }

// Starts each test without stored file options, because a request writes its normalised values
// back and would otherwise pass them on to the next test.
class TiffSaveOptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        IlvexApplication::instance()->settingsRoot.clear();
        Store().remove("FileOptions");
    }
};

using Ref = FileSaveOptionsBase::ptr_t;

// The object's life is tied to keep, and the returned raw pointer only gives access to the TIFF
// members. Keep the Ref in scope for as long as the pointer is used. In present, 0x4 stands for
// transparency, 0x8 for the profile and 0x10 for EXIF.
FileSaveOptionsTiff* Make(Ref& keep, int colorSpace, int type, QSize size, std::uint32_t present, bool page)
{
    auto* o = new FileSaveOptionsTiff(nullptr, colorSpace, type, size, present, 0, QString(), page);
    keep = Ref(o);
    return o;
}

// Looks a widget up by object name, so renaming one on the page breaks the tests at run time, not
// at compile time. The request must have been built with page set to true.
template <class T>
T* Child(FileSaveOptionsBase& o, const char* name)
{
    T* w = o.page->findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(w) << name;
    return w;
}

// Aims near the left edge, where check boxes and radio buttons have their indicator. The default
// target of mouseClick is the widget's centre, which can lie beyond the label of a wide button and
// then toggles nothing.
void Click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2)); }

} // namespace

TEST_F(TiffSaveOptions, DivisionFollowsTheImageSize)
{
    using namespace DataStorage;
    // The row limits agree with 32 MiB (33,554,432 bytes) per strip, one sample per pixel more
    // than the colour model has, and a ceiling of 320. For 16-bit CMYK that is 5 * 2 = 10 bytes
    // per pixel: 3355443 pixels take 33,554,430 bytes and one row fits, while one pixel more takes
    // 33,554,440 and none does. Gray doubles take 16 bytes, so 100000 pixels allow 20 rows.
    struct Case { int colorSpace, type; QSize size; int division; std::uint32_t maxRows; bool fits; } cases[] = {
        {ColorSpace_RGB, ChannelType_UInt8, {2000, 2000}, 0, 320, true},
        {ColorSpace_RGB, ChannelType_UInt8, {2500, 2000}, 1, 320, true},
        {ColorSpace_RGB, ChannelType_UInt8, {2000000, 3}, 1, 4, true},
        {ColorSpace_CMYK, ChannelType_UInt16, {3355443, 2}, 1, 1, true},
        {ColorSpace_CMYK, ChannelType_UInt16, {3355444, 2}, 2, 0, false},
        {ColorSpace_Gray, ChannelType_Double, {100000, 100}, 1, 20, true},
        {ColorSpace_Unknown, ChannelType_UInt8, {3000, 3000}, 2, 0, false},
        {ColorSpace_Indexed, ChannelType_UInt8, {0, 10}, 0, 0, false},
    };
    // The store is not cleared between cases, so the division must come out right whatever the
    // previous request wrote back: the last row expects 0 straight after a 2.
    for (const Case& c : cases) {
        Ref keep;
        FileSaveOptionsTiff* o = Make(keep, c.colorSpace, c.type, c.size, 0x1C, false);
        EXPECT_EQ(o->division, c.division) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(o->maxRowsPerStrip, c.maxRows) << c.size.width();
        EXPECT_EQ(o->stripFits, c.fits) << c.size.width();
        // Stays at 20 even where maxRowsPerStrip is 4 or 0: a request built without a page does
        // not cut the stored row count down to the limit.
        EXPECT_EQ(o->rowsPerStrip, 20u);
        EXPECT_EQ(o->tileWidth, 64u);
        EXPECT_EQ(o->bitsPerSample, DataStorage::elementSizeOf(DataStorage::ChannelType(c.type)) * 8);
    }
}

TEST_F(TiffSaveOptions, SettingsAreNormalisedAndWrittenBack)
{
    // An invalid stored value means the key is absent, which tests the default. The field function
    // reads the member that the key ends up in.
    struct Case { const char* key; QVariant stored; std::function<QVariant(FileSaveOptionsTiff&)> field; QVariant expected; };
    auto compression = [](FileSaveOptionsTiff& o) { return QVariant(unsigned(o.compression)); };
    auto planar = [](FileSaveOptionsTiff& o) { return QVariant(unsigned(o.planarConfig)); };
    auto order = [](FileSaveOptionsTiff& o) { return QVariant(unsigned(o.byteOrder)); };
    auto quality = [](FileSaveOptionsTiff& o) { return QVariant(o.quality); };
    auto used = [](std::uint32_t bit) { return [bit](FileSaveOptionsTiff& o) { return QVariant((o.usedFeatures & bit) != 0); }; };
    // Codes are cut to 16 bits before they are checked: 65536 + 5 becomes 5, and 65536 + 19789
    // becomes 19789, which is 0x4D4D. Both Deflate codes, 8 and 32946, end as 8. Unsupported
    // values fall back to a default, such as compression 6 to 1 and planar 3 to 1, whereas a
    // quality of 250 is clamped to 100.
    const Case cases[] = {
        {"Compression", QVariant(), compression, 1u},     {"Compression", 32946, compression, 8u},
        {"Compression", 6, compression, 1u},              {"Compression", 32773, compression, 32773u},
        {"Compression", 65536 + 5, compression, 5u},      {"Compression", 7, compression, 7u},
        {"Planar", 3, planar, 1u},                        {"Planar", 2, planar, 2u},
        {"Planar", QVariant(), planar, 1u},               {"Format", 0, order, 0x4949u},
        {"Format", 19789, order, 0x4D4Du},                {"Format", 65536 + 19789, order, 0x4D4Du},
        {"Quality", 250, quality, 100u},                  {"Quality", QVariant(), quality, 100u},
        {"Quality", 40, quality, 40u},                    {"UsedAlpha", false, used(0x4), false},
        {"UsedExif", QVariant(), used(0x10), true},       {"UsedProfile", false, used(0x8), false},
    };
    for (const Case& c : cases) {
        // Without this, a value written back by the previous case could pass for the default of a
        // case that stores nothing.
        Store().remove("FileOptions");
        const QString key = QStringLiteral("FileOptions/Tiff/") + QString::fromLatin1(c.key);
        if (c.stored.isValid())
            Store().setValue(key, c.stored);
        {
            Ref keep;
            FileSaveOptionsTiff* o = Make(keep, ColorSpace_RGB, DataStorage::ChannelType_UInt8, {10, 10}, 0x1C, false);
            // Compared as text because the types differ: a setting may come back as a string,
            // while the field holds a number or a bool.
            EXPECT_EQ(c.field(*o).toString(), c.expected.toString()) << c.key << " " << c.stored.toString().toStdString();
        }
        // Read after the block has released the request, so the normalised value has to outlive it
        // in the store.
        EXPECT_EQ(Store().value(key).toString(), c.expected.toString()) << c.key << " written back";
    }
    EXPECT_EQ(Store().value("FileOptions/Tiff/UsedLayers").toBool(), false);
    // Needed beside the check above, because toBool() also yields false for a missing key.
    EXPECT_TRUE(Store().contains("FileOptions/Tiff/UsedLayers"));
    EXPECT_EQ(Store().value("FileOptions/Tiff/Division").toInt(), 0);
    EXPECT_EQ(Store().value("FileOptions/Tiff/TileWidth").toUInt(), 64u);
    EXPECT_EQ(Store().value("FileOptions/Tiff/TileHeight").toUInt(), 64u);
    EXPECT_EQ(Store().value("FileOptions/Tiff/RowsPerStrip").toUInt(), 20u);
}

TEST_F(TiffSaveOptions, PageOffersJpegByTypeAndTransparency)
{
    // 16-bit: no JPEG, a stored JPEG turns into None on the page.
    Store().setValue("FileOptions/Tiff/Compression", 7);
    {
        Ref keep;
        FileSaveOptionsTiff* o = Make(keep, ColorSpace_RGB, DataStorage::ChannelType_UInt16, {10, 10}, 0x1C, true);
        ASSERT_TRUE(o->page);
        EXPECT_EQ(o->page->objectName(), QStringLiteral("SaveOptionsTiffClass"));
        EXPECT_EQ(o->page->size(), QSize(335, 205));
        o->page->show();
        EXPECT_FALSE(Child<QRadioButton>(*o, "rbJPEG")->isEnabled());
        EXPECT_TRUE(Child<QRadioButton>(*o, "rbNone")->isChecked());
        EXPECT_EQ(o->compression, 1u);
        // Dropping transparency must not unlock JPEG here, as the 16-bit samples rule it out on
        // their own.
        Click(Child<QCheckBox>(*o, "chAlpha"));
        EXPECT_FALSE(o->Keeps(FormatCapability_Alpha));
        EXPECT_FALSE(Child<QRadioButton>(*o, "rbJPEG")->isEnabled());
        EXPECT_EQ(Child<QCheckBox>(*o, "chExif")->text(), QStringLiteral("EXIF / IPTC"));
    }
    // Built without page the stored JPEG stays.
    Store().setValue("FileOptions/Tiff/Compression", 7);
    {
        Ref keep;
        EXPECT_EQ(Make(keep, ColorSpace_RGB, DataStorage::ChannelType_UInt16, {10, 10}, 0x1C, false)->compression, 7u);
    }
    // 8-bit with transparency kept: JPEG only once it is switched off; back
    // on while JPEG is chosen moves to Deflate.
    Store().remove("FileOptions");
    Ref keep;
    FileSaveOptionsTiff* o = Make(keep, ColorSpace_RGB, DataStorage::ChannelType_UInt8, {100, 100}, 0x1C, true);
    o->page->show();
    auto* jpeg = Child<QRadioButton>(*o, "rbJPEG");
    auto* alpha = Child<QCheckBox>(*o, "chAlpha");
    auto* planar = Child<QRadioButton>(*o, "rbPlanar");
    EXPECT_FALSE(jpeg->isEnabled());
    // Has to be attached before the click, since a spy records only signals emitted after its
    // construction.
    QSignalSpy attention(o->page.data(), SIGNAL(Attention(int)));
    Click(alpha);
    EXPECT_EQ(attention.count(), 1);
    EXPECT_TRUE(jpeg->isEnabled());
    EXPECT_EQ(o->allowedCompressions, 0x1F);
    // Planar is chosen first so that the JPEG click has something to undo: planarConfig must go
    // from 2 back to 1 and the button must lock.
    Click(planar);
    EXPECT_EQ(o->planarConfig, 2u);
    Click(jpeg);
    EXPECT_EQ(o->compression, 7u);
    EXPECT_EQ(o->planarConfig, 1u);
    EXPECT_TRUE(Child<QRadioButton>(*o, "rbContiguous")->isChecked());
    EXPECT_FALSE(planar->isEnabled());
    // The default of 20 rows is rounded down to a multiple of 16, as JPEG codes whole blocks of
    // rows.
    EXPECT_EQ(o->rowsPerStrip, 16u);
    Click(alpha);
    EXPECT_TRUE(o->Keeps(FormatCapability_Alpha));
    EXPECT_TRUE(Child<QRadioButton>(*o, "rbDeflate")->isChecked());
    EXPECT_EQ(o->compression, 8u);
    EXPECT_TRUE(planar->isEnabled());
    // Leaving JPEG unlocks the planar button but does not bring back the earlier choice of 2.
    EXPECT_EQ(o->planarConfig, 1u);
    Click(Child<QRadioButton>(*o, "rbMotorola"));
    EXPECT_EQ(o->byteOrder, 0x4D4D);
    Click(Child<QRadioButton>(*o, "rbPackBits"));
    EXPECT_EQ(o->compression, 32773u);
    // Set in code, not clicked, so this checks that the page passes a changed parameter value on
    // to the request.
    Child<GUI::Param>(*o, "jpegQuality")->setValue(55);
    EXPECT_EQ(o->quality, 55u);
}

TEST_F(TiffSaveOptions, JpegStripsFitTheBudget)
{
    // RGB 8-bit 838,860 pixels wide: 10 rows fit the budget.
    Ref keep;
    // At 4 bytes per pixel, 10 rows take 33,554,400 bytes, just inside the 32 MiB limit. Ten is
    // below 16, so rounding down to a multiple of 16 would leave no rows, and the limit itself is
    // kept. Without the 0x4 bit in present, JPEG can be clicked straight away.
    FileSaveOptionsTiff* o = Make(keep, ColorSpace_RGB, DataStorage::ChannelType_UInt8, {838860, 10}, 0x18, true);
    EXPECT_EQ(o->maxRowsPerStrip, 10u);
    o->page->show();
    Click(Child<QRadioButton>(*o, "rbJPEG"));
    EXPECT_EQ(o->rowsPerStrip, 10u);
    // A stored JPEG on an 8-bit image without transparency is selected.
    Store().setValue("FileOptions/Tiff/Compression", 7);
    Ref other;
    FileSaveOptionsTiff* p = Make(other, ColorSpace_RGB, DataStorage::ChannelType_UInt8, {100, 100}, 0x18, true);
    EXPECT_TRUE(Child<QRadioButton>(*p, "rbJPEG")->isChecked());
    EXPECT_EQ(p->rowsPerStrip, 16u);
}

namespace {

// The Compression and PlanarConfiguration entries of a little-endian file's
// first directory.
std::pair<unsigned, unsigned> LayoutOf(const QByteArray& file)
{
    // Expects a complete classic TIFF in little-endian order. A tag that is not found leaves its
    // result at 0, which matches none of the values the test expects.
    const auto* p = reinterpret_cast<const std::uint8_t*>(file.constData());
    const auto word = [&](std::uint32_t at) { return unsigned(p[at] | p[at + 1] << 8); };
    // Bytes 4 to 7 of the header hold the offset of the first directory, read as two 16-bit halves
    // with the low one first.
    const std::uint32_t ifd = std::uint32_t(word(4) | word(6) << 16);
    unsigned compression = 0, planar = 0;
    for (unsigned i = 0; i < word(ifd); ++i) {
        // A directory is a 2-byte count followed by 12-byte entries. With the directory at 8,
        // entry 1 starts at 8 + 2 + 12 = 22.
        const std::uint32_t e = ifd + 2 + 12 * i;
        // Tag 259 is Compression and 284 is PlanarConfiguration. Both are 16-bit values, stored in
        // the first bytes of the value field, 8 bytes into the entry.
        if (word(e) == 259)
            compression = word(e + 8);
        if (word(e) == 284)
            planar = word(e + 8);
    }
    return {compression, planar};
}

} // namespace

// A stored JPEG, per channel, for every kind of image: the page offers JPEG
// only where the writer writes it (8-bit colours without transparency),
// shows None elsewhere, locks Interleaved with JPEG, and the file saved
// with the request holds the compression and pixel order the page shows.
TEST_F(TiffSaveOptions, PageOffersJpegWhereTheWriterWritesIt)
{
    using namespace DataStorage;
    // The masks have one bit per channel for the pixel plane. They are unrelated to the feature
    // bits in present, although the RGB mask 0x1C looks like the value other tests pass there.
    const std::pair<int, std::uint32_t> models[] = {
        {ColorSpace_Gray, 0x2}, {ColorSpace_RGB, 0x1C}, {ColorSpace_CMYK, 0x1E0}, {ColorSpace_LAB, 0xE00}};
    int offered = 0;
    for (const auto& [model, mask] : models)
        for (ChannelType type : {ChannelType_UInt8, ChannelType_UInt16, ChannelType_Float})
            for (bool alpha : {false, true}) {
                const std::string name = std::to_string(model) + " type " + std::to_string(int(type)) +
                                         (alpha ? " alpha" : "");
                // Stored again on every pass because the previous request may have written back
                // None or Interleaved. Planar 2 makes the lock visible: JPEG must force it to 1,
                // and the other cases must leave it at 2.
                Store().setValue("FileOptions/Tiff/Compression", 7);
                Store().setValue("FileOptions/Tiff/Planar", 2);
                Store().setValue("FileOptions/Tiff/UsedAlpha", true);
                const std::uint32_t present = 0x18 | (alpha ? 0x4 : 0);
                Ref keep;
                FileSaveOptionsTiff* o = Make(keep, model, type, {24, 18}, present, true);
                o->page->show();
                auto* jpeg = Child<QRadioButton>(*o, "rbJPEG");
                const bool jpegFits = type == ChannelType_UInt8 && !alpha;
                EXPECT_EQ(jpeg->isEnabled(), jpegFits) << name;
                EXPECT_EQ(jpeg->isChecked(), jpegFits) << name;
                EXPECT_EQ(Child<QRadioButton>(*o, "rbNone")->isChecked(), !jpegFits) << name;
                EXPECT_EQ(Child<QRadioButton>(*o, "rbContiguous")->isChecked(), jpegFits) << name;
                EXPECT_EQ(Child<QRadioButton>(*o, "rbPlanar")->isEnabled(), !jpegFits) << name;
                const unsigned shownCompression = jpegFits ? 7 : 1, shownPlanar = jpegFits ? 1 : 2;
                EXPECT_EQ(o->WrittenCompression(), shownCompression) << name;
                EXPECT_EQ(o->WrittenPlanarConfig(), shownPlanar) << name;
                offered += jpeg->isEnabled();

                // The plane gets the size, sample type and transparency the request was built
                // with, so the writer decides on the same facts as the page.
                o->plane = PixelPlane(mask | (alpha ? 1u << ChannelId_Alpha : 0u), type, ISize(24, 18));
                QByteArray bytes;
                QBuffer buffer(&bytes);
                ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
                // 0x4949 selects little-endian output, the only order LayoutOf can read.
                TiffFileStruct tiff(&buffer, 0x4949);
                tiff.WriteFile(*o, nullptr);
                EXPECT_EQ(LayoutOf(bytes), std::make_pair(shownCompression, shownPlanar)) << name;
            }
    // Of the 4 * 3 * 2 = 24 combinations, only 8-bit without alpha qualifies, once per colour
    // model. The total also guards against a loop that never offers JPEG.
    EXPECT_EQ(offered, 4);
}
