// The save requests and pages of the native, BMP, JPEG, PNG, TGA and WebP
// formats: each settings key's default and normalisation and its value
// written back when the request dies, the features each request always or
// never keeps, the values derived from the image, and the pages clicked as
// a user would (feature boxes off and on, the BMP exclusion, the TGA packed
// rule, WebP's lossless switch).

#include "document/fileformat/options/SimpleSaveOptions.h"
#include "document/fileformat/ui/SimpleSaveOptionsPages.h"

#include "document/fileformat/framework/FormatTypes.h"
#include "gui/Param.h"
#include "kernel/IlvexApplication.h"

#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <functional>
#include <memory>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

namespace {

// Built during static initialisation, so the private folders are in place before the environment
// below makes the application and opens any settings.
TestSupport::TestSandbox sandbox({.prefix = "ilvex-simplesaveoptions-test", .untranslated = true});

const char kApplication[] = "SimpleSaveOptionsTest";

class AppEnvironment : public ::testing::Environment {
public:
    // NoInternet has to be in the settings before the application object is made. The inner block
    // ends the temporary QSettings first, because its destructor is what saves the pending value.
    // The same kApplication name goes to both, so both mean the same settings.
    void SetUp() override
    {
        {
            QSettings settings(QSettings::UserScope, "ILVEX", kApplication);
            settings.setValue("NoInternet", true);
        }
        app = std::make_unique<IlvexApplication>(argc_, argv_, QString::fromLatin1(kApplication));
    }
    // The application is dropped here and not left to the member destructors: members die in
    // reverse order, so argv_ and name_ would go before app, while Qt still refers to them.
    void TearDown() override { app.reset(); }
    std::unique_ptr<IlvexApplication> app;

private:
    QByteArray name_ = "doc_simplesaveoptions_test";
    // Qt's application object keeps a reference to argc and uses argv for its whole life, so these
    // are members and not locals of SetUp. name_ stands before argv_ because argv_ is initialised
    // from its writable buffer.
    int argc_ = 1;
    char* argv_[2] = {name_.data(), nullptr};
};

// The variable exists for its initialiser, which registers the environment before main() runs.
// googletest takes ownership of the object and deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

QSettings& Store()
{
    // This is the application's live store, which the requests read and write, so a check sees a
    // request's values as soon as it has died, without a sync to the file.
    return IlvexApplication::instance()->settings();
}

class SimpleSaveOptions : public ::testing::Test {
protected:
    // Each request writes its values when it dies, so a finished test leaves keys behind. Clearing
    // before each test lets the defaults apply again. Only FileOptions is removed, so a test that
    // uses another group has to clean up after itself.
    void SetUp() override
    {
        IlvexApplication::instance()->settingsRoot.clear();
        Store().remove("FileOptions");
    }
};

using SaveOptionsRef = FileSaveOptionsBase::ptr_t;
using Make = std::function<SaveOptionsRef(int colorSpace, int type, std::uint32_t present, bool page)>;

// Hides the request class behind one signature so that tables can mix formats. The loss mask
// starts at 0 and the group name is empty, which puts the keys below FileOptions. The returned
// reference is the only owner: when it goes, the request dies and writes its settings.
template <class T>
Make Maker()
{
    return [](int colorSpace, int type, std::uint32_t present, bool page) {
        return SaveOptionsRef(new T(nullptr, colorSpace, type, present, 0, QString(), page));
    };
}

} // namespace

// Each row runs one full cycle: empty store, optional stored value, request built, field compared,
// request dropped, store compared. The value is therefore checked once as read and once as
// written.
TEST_F(SimpleSaveOptions, SettingsDefaultsNormalisationAndWriteBack)
{
    struct Case {
        const char* key;              // below FileOptions
        QVariant stored;              // invalid: absent
        Make make;
        std::function<QVariant(FileSaveOptionsBase&)> field;
        QVariant expected;            // the field, and what is written back
    };
    // The readers cast without a check, so a row must pair a reader with the Maker of the same
    // class.
    auto jpegQuality = [](FileSaveOptionsBase& o) { return QVariant(static_cast<FileSaveOptionsJpeg&>(o).quality); };
    auto webpQuality = [](FileSaveOptionsBase& o) { return QVariant(static_cast<FileSaveOptionsWebp&>(o).quality); };
    auto pngLevel = [](FileSaveOptionsBase& o) {
        return QVariant(static_cast<FileSaveOptionsPNG&>(o).compressionLevel);
    };
    auto used = [](std::uint32_t bit) {
        return [bit](FileSaveOptionsBase& o) { return QVariant((o.usedFeatures & bit) != 0); };
    };
    // Out-of-range values do not all go to the nearest end: a JPEG quality of -5 becomes 100, just
    // as 250 does, while a PNG level of -3 becomes 0 and 12 becomes 9.
    const Case cases[] = {
        {"Jpeg/Quality", QVariant(), Maker<FileSaveOptionsJpeg>(), jpegQuality, 90u},
        {"Jpeg/Quality", 250, Maker<FileSaveOptionsJpeg>(), jpegQuality, 100u},
        {"Jpeg/Quality", -5, Maker<FileSaveOptionsJpeg>(), jpegQuality, 100u},
        {"Jpeg/Quality", 55, Maker<FileSaveOptionsJpeg>(), jpegQuality, 55u},
        {"Jpeg/UsedExif", QVariant(), Maker<FileSaveOptionsJpeg>(), used(0x10), true},
        {"Jpeg/UsedProfile", false, Maker<FileSaveOptionsJpeg>(), used(0x8), false},
        {"Webp/Quality", QVariant(), Maker<FileSaveOptionsWebp>(), webpQuality, 75u},
        {"Webp/Quality", 101, Maker<FileSaveOptionsWebp>(), webpQuality, 100u},
        {"Webp/Lostless", QVariant(), Maker<FileSaveOptionsWebp>(),
         [](FileSaveOptionsBase& o) { return QVariant(static_cast<FileSaveOptionsWebp&>(o).lossless); }, false},
        {"Webp/Lostless", true, Maker<FileSaveOptionsWebp>(),
         [](FileSaveOptionsBase& o) { return QVariant(static_cast<FileSaveOptionsWebp&>(o).lossless); }, true},
        {"PNG/Compression", QVariant(), Maker<FileSaveOptionsPNG>(), pngLevel, 6},
        {"PNG/Compression", -3, Maker<FileSaveOptionsPNG>(), pngLevel, 0},
        {"PNG/Compression", 12, Maker<FileSaveOptionsPNG>(), pngLevel, 9},
        {"PNG/Resolution", QVariant(), Maker<FileSaveOptionsPNG>(),
         [](FileSaveOptionsBase& o) { return QVariant(static_cast<FileSaveOptionsPNG&>(o).writeResolution); }, true},
        {"PNG/Interlaced", true, Maker<FileSaveOptionsPNG>(),
         [](FileSaveOptionsBase& o) { return QVariant(static_cast<FileSaveOptionsPNG&>(o).interlaced); }, true},
        {"PNG/UsedAlpha", false, Maker<FileSaveOptionsPNG>(), used(0x4), false},
        {"BMP/Flipped", true, Maker<FileSaveOptionsBMP>(),
         [](FileSaveOptionsBase& o) { return QVariant(static_cast<FileSaveOptionsBMP&>(o).flipped); }, true},
        {"TGA/Packed", true, Maker<FileSaveOptionsTGA>(),
         [](FileSaveOptionsBase& o) { return QVariant(static_cast<FileSaveOptionsTGA&>(o).packed); }, true},
        {"TGA/UsedAlpha", QVariant(), Maker<FileSaveOptionsTGA>(), used(0x4), true},
        {"Ilvex/UsedExif", false, Maker<FileSaveOptionsIlvex>(), used(0x10), false},
        {"Ilvex/UsedProfile", QVariant(), Maker<FileSaveOptionsIlvex>(), used(0x8), true},
    };
    for (const Case& c : cases) {
        // The previous row's request wrote its keys on dying. Without this, a row meant to test a
        // default, such as Jpeg/UsedExif, would read the value an earlier JPEG row left.
        Store().remove("FileOptions");
        const QString key = QStringLiteral("FileOptions/") + QString::fromLatin1(c.key);
        if (c.stored.isValid())
            Store().setValue(key, c.stored);
        {
            // The mask 0x3DC includes 0x4, 0x8 and 0x10, the bits the used() rows look at. The
            // block ends the request before the store is read again below.
            SaveOptionsRef options = c.make(2, -1, 0x3DC, false);
            // Compared as text, so that the variant's type does not matter: an unsigned 90 and an
            // int 90 both read "90", and a bool reads "true" or "false".
            EXPECT_EQ(c.field(*options).toString(), c.expected.toString()) << c.key << " " << c.stored.toString().toStdString();
        }
        // What goes back is the normalised value, not the stored one: a quality of 250 is replaced
        // by 100 in the store.
        EXPECT_EQ(Store().value(key).toString(), c.expected.toString()) << c.key << " written back";
    }
}

TEST_F(SimpleSaveOptions, FixedFeaturesAndDerivedValues)
{
    {
        FileSaveOptionsIlvex native(nullptr, 2, -2, 0x3DC, 0, QString(), false);
        // With nothing stored, the native request uses every feature of the image: the used mask
        // equals the present mask. Type -2 gives the 16 bits checked next.
        EXPECT_EQ(native.usedFeatures, 0x3DCu);
        EXPECT_EQ(native.bitsPerSample, 16);
        EXPECT_EQ(native.blockCodec, 2);
        EXPECT_TRUE(native.writeThumbnail);
    }
    Store().setValue("FileOptions/Jpeg/UsedExif", true);
    // The image has transparency (0x4 is part of 0x1C), yet the JPEG request never marks it used,
    // while the WebP request on the next line does. The requests are temporaries, so each dies at
    // the end of its statement and writes its settings then.
    EXPECT_EQ(FileSaveOptionsJpeg(nullptr, 2, -1, 0x1C, 0, QString(), false).usedFeatures & 0x4, 0u);
    EXPECT_EQ(FileSaveOptionsWebp(nullptr, 2, -1, 0x1C, 0, QString(), false).usedFeatures & 0x4, 0x4u);
    struct JpegSpace {
        int colorSpace, expected;
    };
    // Colour spaces 4 and 5 give the same result as 2; only 3 gives 4.
    for (JpegSpace j : {JpegSpace{1, 1}, {2, 2}, {3, 4}, {4, 2}, {5, 2}})
        EXPECT_EQ(FileSaveOptionsJpeg(nullptr, j.colorSpace, -1, 0, 0, QString(), false).jpegColorSpace, j.expected);
    // Only type -2 gives 16 bits. Types -3 and -4 drop to 8, although BitsPerSample reports 32 and
    // 64 for them.
    for (auto [type, depth] : {std::pair{-1, 8}, {-2, 16}, {-3, 8}, {-4, 8}})
        EXPECT_EQ(FileSaveOptionsPNG(nullptr, 2, type, 0, 0, QString(), false).bitDepth, depth);

    struct Bmp {
        int colorSpace;
        std::uint32_t present;
        int bits;
        bool allowed;
        bool compress;
    };
    Store().setValue("FileOptions/BMP/Compress", true);
    // Transparency gives 32 bits in both colour spaces 1 and 2; without it they take 8 and 24.
    // Compression is allowed for colour space 1 only. The two allowed rows must come first: the
    // first refused request writes false to the store on dying, and an allowed row after it would
    // read that false.
    for (Bmp b : {Bmp{1, 0, 8, true, true}, {1, 0x4, 32, true, true}, {2, 0x4, 32, false, false},
                  {2, 0, 24, false, false}, {0, 0, 0, false, false}}) {
        FileSaveOptionsBMP bmp(nullptr, b.colorSpace, -1, b.present, 0, QString(), false);
        EXPECT_EQ(bmp.bitsPerPixel, b.bits) << b.colorSpace << " " << b.present;
        EXPECT_EQ(bmp.compressAllowed, b.allowed);
        EXPECT_EQ(bmp.compress, b.compress);
    }
    // The forced value is what goes back.
    EXPECT_FALSE(Store().value("FileOptions/BMP/Compress").toBool());
    // A group of the caller's.
    { FileSaveOptionsTGA tga(nullptr, 2, -1, 0, 0, QStringLiteral("Project"), false); }
    EXPECT_TRUE(Store().contains("Project/TGA/Packed"));
    // The fixture clears FileOptions only, so this group would stay for later tests.
    Store().remove("Project");
}

namespace {

// One check box and the two bits it moves. The loss bit is its own column because it has its own
// numbering: transparency is 0x4 as a capability but 0x2 as a loss.
struct FeatureBox {
    const char* page;
    const char* box;
    std::uint32_t capability;
    std::uint32_t loss;
    Make make;
};

// On the check box's indicator, where a user aims (a wide box takes clicks
// on its indicator and text only).
void Click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(8, widget->height() / 2));
}

} // namespace

// Drives each box through off and on and checks that the box, the request's masks, the warning
// icon and the signal change together, then checks the box for an image without the feature.
TEST_F(SimpleSaveOptions, FeatureBoxesClickedOffAndOn)
{
    const FeatureBox boxes[] = {
        {"Ilvex", "chProfile", 0x8, 0x4, Maker<FileSaveOptionsIlvex>()},
        {"Ilvex", "chExif", 0x10, 0x8, Maker<FileSaveOptionsIlvex>()},
        {"BMP", "chAlpha", 0x4, 0x2, Maker<FileSaveOptionsBMP>()},
        {"Jpeg", "chProfile", 0x8, 0x4, Maker<FileSaveOptionsJpeg>()},
        {"Jpeg", "chExif", 0x10, 0x8, Maker<FileSaveOptionsJpeg>()},
        {"PNG", "chAlpha", 0x4, 0x2, Maker<FileSaveOptionsPNG>()},
        {"PNG", "chProfile", 0x8, 0x4, Maker<FileSaveOptionsPNG>()},
        {"TGA", "chAlpha", 0x4, 0x2, Maker<FileSaveOptionsTGA>()},
        {"Webp", "cbExif", 0x10, 0x8, Maker<FileSaveOptionsWebp>()},
        {"Webp", "cbIcc", 0x8, 0x4, Maker<FileSaveOptionsWebp>()},
    };
    for (const FeatureBox& f : boxes) {
        // Present: enabled, checked, no icon; clicking off loses it.
        SaveOptionsRef options = f.make(2, -1, 0x3DC, true);
        // Asserted, not just expected, because the following lines use the page's pointer.
        ASSERT_TRUE(options->page) << f.page;
        QWidget* page = options->page.data();
        EXPECT_EQ(page->objectName(), QStringLiteral("SaveOptions%1Class").arg(f.page));
        // Layouts are applied when a widget is shown, and Click aims at half the box's height, so
        // the page is shown before any click.
        page->show();
        auto* box = page->findChild<QCheckBox*>(f.box);
        ASSERT_TRUE(box) << f.page << " " << f.box;
        EXPECT_TRUE(box->isEnabled());
        EXPECT_TRUE(box->isChecked()) << f.page << " " << f.box;
        EXPECT_TRUE(box->icon().isNull());
        // Other features may already be lost, since the mask 0x3DC holds more than a format can
        // keep. Comparing with this value shows that the click adds exactly one loss bit.
        const std::uint32_t before = options->lostFeatures;
        QSignalSpy attention(page, SIGNAL(Attention(int)));
        Click(box);
        EXPECT_FALSE(box->isChecked());
        EXPECT_EQ(options->usedFeatures & f.capability, 0u) << f.page << " " << f.box;
        EXPECT_EQ(options->lostFeatures, before | f.loss);
        // An icon object can be non-null and still have nothing to draw, so a 16 by 16 pixmap is
        // requested.
        EXPECT_FALSE(box->icon().pixmap(16, 16).isNull());
        // The signal comes once per click and carries the new loss mask. The count is asserted
        // because the next line takes the first entry.
        ASSERT_EQ(attention.count(), 1);
        EXPECT_EQ(attention[0][0].toUInt(), options->lostFeatures);
        // Clicking back on must restore the earlier losses exactly. It also means the request
        // writes "used" when it dies, so the next row of the same format starts checked again.
        Click(box);
        EXPECT_EQ(options->usedFeatures & f.capability, f.capability);
        EXPECT_EQ(options->lostFeatures, before);
        EXPECT_TRUE(box->icon().isNull());
        EXPECT_EQ(attention.count(), 2);

        // Absent: disabled and unchecked.
        SaveOptionsRef absent = f.make(2, -1, 0, true);
        auto* off = absent->page->findChild<QCheckBox*>(f.box);
        EXPECT_FALSE(off->isEnabled());
        EXPECT_FALSE(off->isChecked());
    }
    // A stored "not used" shows the warning at once (the page updates the
    // losses first).
    Store().setValue("FileOptions/Ilvex/UsedExif", false);
    SaveOptionsRef native = Maker<FileSaveOptionsIlvex>()(2, -1, 0x10, true);
    auto* exif = native->page->findChild<QCheckBox*>("chExif");
    EXPECT_FALSE(exif->isChecked());
    EXPECT_FALSE(exif->icon().pixmap(16, 16).isNull());
    // The request was given no losses, and only EXIF (0x10) is present. Unused, it yields the loss
    // bit 0x8 before any click.
    EXPECT_EQ(native->lostFeatures, 0x8u);
}

// Follows the two boxes through flip on, compress on (flip goes off), flip on (compress goes off)
// and flip off. The last step shows that both may be off at once, unlike radio buttons.
TEST_F(SimpleSaveOptions, BmpCompressionAndFlippingExcludeEachOther)
{
    SaveOptionsRef options(new FileSaveOptionsBMP(nullptr, 1, -1, 0x4, 0, QString(), true));
    // The page's clicks change the request's fields directly, so they are read through this
    // reference with no apply step between.
    auto& bmp = static_cast<FileSaveOptionsBMP&>(*options);
    QWidget* page = options->page.data();
    page->show();
    auto* flip = page->findChild<QCheckBox*>("chFlip");
    auto* compress = page->findChild<QCheckBox*>("chCompress");
    auto* alpha = page->findChild<QCheckBox*>("chAlpha");
    EXPECT_FALSE(page->findChild<QCheckBox*>("chProfile")->isEnabled());
    Click(flip);
    EXPECT_TRUE(bmp.flipped);
    Click(compress);
    EXPECT_TRUE(bmp.compress);
    EXPECT_FALSE(bmp.flipped);
    EXPECT_FALSE(flip->isChecked());
    Click(flip);
    EXPECT_FALSE(bmp.compress);
    EXPECT_FALSE(compress->isChecked());
    Click(flip);
    EXPECT_FALSE(bmp.flipped);
    EXPECT_FALSE(compress->isChecked());
    EXPECT_EQ(bmp.bitsPerPixel, 32);
    Click(alpha);
    // Dropping transparency recomputes the depth at once: 32 becomes 8 in colour space 1, and 24
    // in colour space 2 further down.
    EXPECT_EQ(bmp.bitsPerPixel, 8);

    // RGB with transparency kept: Compress disabled, unchecked.
    SaveOptionsRef rgb(new FileSaveOptionsBMP(nullptr, 2, -1, 0x4, 0, QString(), true));
    auto* rgbCompress = rgb->page->findChild<QCheckBox*>("chCompress");
    EXPECT_FALSE(rgbCompress->isEnabled());
    EXPECT_FALSE(rgbCompress->isChecked());
    rgb->page->show();
    Click(rgb->page->findChild<QCheckBox*>("chAlpha"));
    EXPECT_EQ(static_cast<FileSaveOptionsBMP&>(*rgb).bitsPerPixel, 24);
}

TEST_F(SimpleSaveOptions, TgaPackedFollowsColourAndTransparency)
{
    Store().setValue("FileOptions/TGA/Packed", true);
    SaveOptionsRef options(new FileSaveOptionsTGA(nullptr, 2, -1, 0x4, 0, QString(), true));
    QWidget* page = options->page.data();
    page->show();
    auto* packed = page->findChild<QCheckBox*>("chPacked");
    // With transparency kept, the box is disabled and unchecked although true is stored. Once
    // transparency is clicked off it becomes enabled and shows the stored value, so the rule
    // changes the box and not the setting.
    EXPECT_FALSE(packed->isEnabled());
    EXPECT_FALSE(packed->isChecked());
    Click(page->findChild<QCheckBox*>("chAlpha"));
    EXPECT_TRUE(packed->isEnabled());
    EXPECT_TRUE(packed->isChecked());
    Click(packed);
    EXPECT_FALSE(static_cast<FileSaveOptionsTGA&>(*options).packed);

    SaveOptionsRef grey(new FileSaveOptionsTGA(nullptr, 1, -1, 0x4, 0, QString(), true));
    grey->page->show();
    auto* greyPacked = grey->page->findChild<QCheckBox*>("chPacked");
    // In colour space 1 the box stays disabled whether transparency is kept or not.
    EXPECT_FALSE(greyPacked->isEnabled());
    Click(grey->page->findChild<QCheckBox*>("chAlpha"));
    EXPECT_FALSE(greyPacked->isEnabled());
    // Only this request is dropped before the store is read. The first one, whose packed was
    // clicked to false, is still alive and has written nothing yet, so the true found below is not
    // disturbed by it.
    grey.reset();
    // The disabled box kept the stored value.
    EXPECT_TRUE(Store().value("FileOptions/TGA/Packed").toBool());
}

TEST_F(SimpleSaveOptions, QualityRowsAndLossless)
{
    Store().setValue("FileOptions/Jpeg/Quality", 250);
    {
        SaveOptionsRef jpeg(new FileSaveOptionsJpeg(nullptr, 2, -1, 0, 0, QString(), true));
        auto* quality = jpeg->page->findChild<GUI::Param*>("Quality");
        ASSERT_TRUE(quality);
        // The page starts from the clamped quality, not from the stored 250.
        EXPECT_EQ(quality->value(), 100);
        quality->setValue(40);
        EXPECT_EQ(static_cast<FileSaveOptionsJpeg&>(*jpeg).quality, 40u);
    }
    // The block above has ended the request, so the 40 set through the page is now in the store.
    EXPECT_EQ(Store().value("FileOptions/Jpeg/Quality").toUInt(), 40u);

    Store().setValue("FileOptions/Webp/Lostless", true);
    SaveOptionsRef webp(new FileSaveOptionsWebp(nullptr, 2, -1, 0, 0, QString(), true));
    webp->page->show();
    auto* quality = webp->page->findChild<GUI::Param*>("Quality");
    auto* lossless = webp->page->findChild<QCheckBox*>("cbLossless");
    EXPECT_TRUE(lossless->isChecked());
    // Quality has no use while lossless is on, so its row starts disabled and the click below
    // enables it.
    EXPECT_FALSE(quality->isEnabled());
    Click(lossless);
    EXPECT_TRUE(quality->isEnabled());
    EXPECT_FALSE(static_cast<FileSaveOptionsWebp&>(*webp).lossless);
    quality->setValue(33);
    EXPECT_EQ(static_cast<FileSaveOptionsWebp&>(*webp).quality, 33u);

    SaveOptionsRef png(new FileSaveOptionsPNG(nullptr, 2, -1, 0, 0, QString(), true));
    auto* level = png->page->findChild<GUI::Param*>("Compression");
    // Set by code and not by mouse, so this page, like the JPEG one, does not need to be shown.
    level->setValue(3);
    EXPECT_EQ(static_cast<FileSaveOptionsPNG&>(*png).compressionLevel, 3);
}
