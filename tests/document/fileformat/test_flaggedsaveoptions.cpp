// The save requests of the flagged formats: PSD and PSB share the "PSD"
// settings and differ only in their version; the PSD page's five boxes
// follow the feature rule (Paths disabled without paths, its icon and loss
// bit 0x80 on a click); the PDF page has no controls and is never shown;
// SVG and HDR build no page; the fixed used bits. Settings live in the
// sandbox's own XDG_CONFIG_HOME.

#include "document/fileformat/options/FlaggedSaveOptions.h"
#include "document/fileformat/ui/FlaggedSaveOptionsPages.h"

#include "document/fileformat/framework/FormatTypes.h"
#include "document/fileformat/pdf/FileFormatPDF.h"
#include "kernel/IlvexApplication.h"

#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <thread>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

namespace {

// Builds save requests from chosen feature bits and compares three views of them: the used and
// lost bits, the widgets of the page, and the keys under FileOptions in the application's
// settings. The global environment creates the application before the first test runs, and Store()
// gives access to its settings. The fixture empties the FileOptions group before each test, so
// flags stored by one test cannot become the starting values of the next. Requests are held by
// Ref, and several tests drop it on purpose before they look at the store or at the page's
// lifetime.
TestSupport::TestSandbox sandbox({.prefix = "ilvex-flaggedsaveoptions-test", .untranslated = true});

const char kApplication[] = "FlaggedSaveOptionsTest";

class AppEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        {
            // The inner block destroys this QSettings, which writes its pending changes, before
            // the application is constructed under the same name.
            QSettings settings(QSettings::UserScope, "ILVEX", kApplication);
            settings.setValue("NoInternet", true);
        }
        app = std::make_unique<IlvexApplication>(argc_, argv_, QString::fromLatin1(kApplication));
    }
    // Ends the application while name_, argc_ and argv_ still exist; Qt needs the arguments for
    // the application's whole life, and these members are destroyed before app is.
    void TearDown() override { app.reset(); }
    std::unique_ptr<IlvexApplication> app;

private:
    // Must stay declared before argv_, whose initializer takes a pointer into this buffer.
    QByteArray name_ = "doc_flaggedsaveoptions_test";
    int argc_ = 1;
    char* argv_[2] = {name_.data(), nullptr};
};

// GoogleTest takes ownership of the environment, so nothing here deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

QSettings& Store()
{
    return IlvexApplication::instance()->settings();
}

class FlaggedSaveOptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        IlvexApplication::instance()->settingsRoot.clear();
        Store().remove("FileOptions");
    }
};

using Ref = FileSaveOptionsBase::ptr_t;

// present holds the feature bits the document has; a negative sampleType selects a depth, and the
// default -1 gives 8 bits.
Ref Psd(std::uint32_t present, std::uint16_t version, bool page, int sampleType = -1)
{
    return Ref(new FileSaveOptionsPSD(nullptr, 2, sampleType, present, 0, QString(), version, page));
}

void Click(QWidget* widget)
{
    // Aims at the left edge, over the indicator: a check box wider than its label ignores clicks
    // past the text, where the widget's centre may lie.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(8, widget->height() / 2));
}

} // namespace

TEST_F(FlaggedSaveOptions, PsdAndPsbShareTheirSettings)
{
    {
        Ref psd = Psd(0x3DC, 1, false);
        EXPECT_EQ(psd->usedFeatures, 0xDCu) << "every key defaults to true";
        EXPECT_EQ(static_cast<FileSaveOptionsPSD&>(*psd).version, 1);
        psd->SetUsedLayers(false);
        psd->SetUsedExif(false);
    }
    EXPECT_FALSE(Store().value("FileOptions/PSD/UsedLayers").toBool());
    EXPECT_FALSE(Store().value("FileOptions/PSD/UsedExif").toBool());
    // A missing key would read as false, so true shows that a flag nobody changed was stored as
    // well.
    EXPECT_TRUE(Store().value("FileOptions/PSD/UsedDocPaths").toBool());
    {
        Ref psb = Psd(0x3DC, 2, false);
        // Layers and Exif together are 0x50, so 0xDC without them leaves 0x8C.
        EXPECT_EQ(psb->usedFeatures, 0x8Cu) << "the PSD keys, read back";
        auto& request = static_cast<FileSaveOptionsPSD&>(*psb);
        EXPECT_EQ(request.version, 2);
        EXPECT_TRUE(request.layerRecords.empty());
        EXPECT_TRUE(request.layerMap.empty());
        EXPECT_TRUE(request.layerList.empty());
        EXPECT_TRUE(request.selectedLayerIds.empty());
        EXPECT_TRUE(request.docPaths.empty());
        psb->SetUsedAlpha(false);
    }
    EXPECT_FALSE(Store().value("FileOptions/PSD/UsedAlpha").toBool());
    EXPECT_FALSE(Store().contains("FileOptions/PSB/UsedAlpha"));
    for (auto [type, bits] : {std::pair{-1, 8}, {-2, 16}, {-3, 32}, {-4, 64}, {3, 24}})
        EXPECT_EQ(static_cast<FileSaveOptionsPSD&>(*Psd(0, 1, false, type)).bitsPerSample, bits);
}

TEST_F(FlaggedSaveOptions, PsdPageFeatureBoxes)
{
    // A document with everything but paths.
    Ref options = Psd(0x5C, 1, true);
    ASSERT_TRUE(options->page);
    QWidget* page = options->page.data();
    EXPECT_EQ(page->objectName(), QStringLiteral("SaveOptionsPSDClass"));
    EXPECT_EQ(page->size(), QSize(304, 121));
    page->show();
    struct Box {
        const char* name;
        const char* text;
        bool enabled;
    };
    for (const Box& b : {Box{"chProfile", "Profile", true}, {"chExif", "Exif/IPTC", true},
                         {"chAlpha", "Transparency", true}, {"chLayers", "Layers", true},
                         {"chDocPath", "Paths", false}}) {
        auto* box = page->findChild<QCheckBox*>(b.name);
        ASSERT_TRUE(box) << b.name;
        EXPECT_EQ(box->text(), QString::fromLatin1(b.text));
        EXPECT_EQ(box->isEnabled(), b.enabled) << b.name;
        // With an empty store every flag defaults to true, so a box is checked exactly when the
        // document has the feature: 0x5C lacks 0x80, which leaves Paths unchecked.
        EXPECT_EQ(box->isChecked(), b.enabled) << b.name;
        // Holds for the disabled Paths box too: a feature the document never had does not count as
        // lost.
        EXPECT_TRUE(box->icon().isNull()) << b.name;
    }
    // Paths present, then clicked off and on; Layers is not touched.
    Ref withPaths = Psd(0xDC, 1, true);
    QWidget* second = withPaths->page.data();
    second->show();
    auto* paths = second->findChild<QCheckBox*>("chDocPath");
    auto* layers = second->findChild<QCheckBox*>("chLayers");
    ASSERT_TRUE(paths && layers);
    // The string form of the signal is needed because second is a plain QWidget pointer, and
    // QWidget declares no Attention signal.
    QSignalSpy attention(second, SIGNAL(Attention(int)));
    Click(paths);
    EXPECT_FALSE(paths->isChecked());
    EXPECT_EQ(withPaths->lostFeatures & 0x80u, 0x80u);
    EXPECT_EQ(withPaths->usedFeatures & 0x80u, 0u);
    EXPECT_FALSE(paths->icon().isNull());
    EXPECT_TRUE(layers->icon().isNull());
    EXPECT_TRUE(layers->isChecked());
    // Asserted, not just expected, because the next line indexes the first recorded emission.
    ASSERT_EQ(attention.count(), 1);
    EXPECT_EQ(attention[0][0].toUInt(), withPaths->lostFeatures);
    Click(paths);
    EXPECT_EQ(withPaths->lostFeatures & 0x80u, 0u);
    EXPECT_TRUE(paths->icon().isNull());
    EXPECT_EQ(withPaths->usedFeatures & 0xDCu, 0xDCu);
}

TEST_F(FlaggedSaveOptions, DisabledPathsBoxKeepsTheStoredValue)
{
    Store().setValue("FileOptions/PSD/UsedDocPaths", false);
    {
        Ref options = Psd(0x1C, 1, true);
        auto* paths = options->page->findChild<QCheckBox*>("chDocPath");
        ASSERT_TRUE(paths);
        EXPECT_FALSE(paths->isEnabled());
        EXPECT_FALSE(paths->isChecked());
    }
    EXPECT_FALSE(Store().value("FileOptions/PSD/UsedDocPaths").toBool());
    // A lost feature read from the settings shows its icon at once.
    Store().setValue("FileOptions/PSD/UsedProfile", false);
    // Needs a new request, since the stored flags are read when one is built. Profile is 0x4,
    // which 0x1C contains, so the stored false makes it a loss without any click or show().
    Ref lost = Psd(0x1C, 1, true);
    EXPECT_EQ(lost->lostFeatures & 0x4u, 0x4u);
    EXPECT_FALSE(lost->page->findChild<QCheckBox*>("chProfile")->icon().isNull());
}

TEST_F(FlaggedSaveOptions, PdfSvgAndHdrRequests)
{
    FileFormatPDF format;
    {
        Ref pdf = format.CreateSaveOptionsWithPage(2, -1, ISize{4, 4}, 0x3DC, 0, QString());
        EXPECT_EQ(pdf->usedFeatures, 0x40u);
        ASSERT_TRUE(pdf->page);
        EXPECT_TRUE(pdf->page->children().isEmpty()) << "nothing for the dialog to show";
        EXPECT_EQ(pdf->page->parent(), nullptr);
        QSignalSpy attention(pdf->page.data(), SIGNAL(Attention(int)));
        EXPECT_TRUE(attention.isValid());
        // The mask 0x19E does not include 0x40, so the expected value is 0x19E in full, even with
        // 0x2, which the 0x3DC passed in lacks.
        EXPECT_EQ(pdf->lostFeatures & 0x19Eu, 0x19Eu & ~0x40u) << "losses brought in line with the used bits";
    }
    {
        // The unshown page dies with its request, here on the GUI thread.
        Ref pdf = format.CreateSaveOptionsWithPage(2, -1, ISize{4, 4}, 0, 0, QString());
        QPointer<QWidget> page = pdf->page;
        ASSERT_TRUE(page);
        pdf = Ref();
        EXPECT_TRUE(page.isNull());
    }
    {
        // Released on a save thread: the page is left to the GUI thread,
        // which deletes it when its event loop next runs.
        Ref pdf = format.CreateSaveOptionsWithPage(2, -1, ISize{4, 4}, 0, 0, QString());
        QPointer<QWidget> page = pdf->page;
        // The request is moved into the lambda so that pdf keeps no reference and the reset inside
        // the thread releases the last one; mutable is what allows the captured Ref to be
        // assigned.
        std::thread saveThread([request = std::move(pdf)]() mutable { request = Ref(); });
        saveThread.join();
        ASSERT_TRUE(page) << "not touched off its thread";
        for (int i = 0; i < 10 && page; ++i) {
            QCoreApplication::sendPostedEvents();
            // Outside a running event loop the plain call above skips deferred deletions, so they
            // are requested by type. The rounds stop as soon as the page is gone, or after ten.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_TRUE(page.isNull());
    }
    EXPECT_FALSE(format.CreateSaveOptions(2, -1, ISize{4, 4}, 0, 0, QString())->page);
    // Asks for a page with the final true, so the null page below is the format's own answer,
    // unlike the PDF call above, which requests none.
    Ref svg(new FileSaveOptionsSVG(nullptr, 2, -1, 0x3DC, 0, QString(), true));
    EXPECT_EQ(svg->usedFeatures, 0x40u);
    EXPECT_FALSE(svg->page);
    Ref hdr(new FileSaveOptionsHDR(nullptr, 2, -3, 0x3DC, 0, QString(), true));
    EXPECT_EQ(hdr->usedFeatures, 0u);
    EXPECT_FALSE(hdr->page);
    EXPECT_EQ(svg->groupName, QStringLiteral("FileOptions"));
    // Released before the store is checked, so that anything written on release would count too.
    svg = Ref();
    hdr = Ref();
    EXPECT_FALSE(Store().contains("FileOptions/SVG"));
    EXPECT_FALSE(Store().contains("FileOptions/PDF"));
    EXPECT_FALSE(Store().contains("FileOptions/HDR"));
}
