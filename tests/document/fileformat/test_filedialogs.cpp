// The open and save dialogs in front of the format manager: both filter
// texts, the loss warning with its suggestion (Yes switches format and
// suffix, No puts the proposed format back in front), the options page
// shown in its dialog and answered with a click, a page without children
// not shown, and the failures that leave no request.

#include "document/fileformat/ui/FileDialogs.h"
#include "document/fileformat/framework/FileFormatManager.h"

#include "document/model/DocumentList.h"
#include "gui/FileOptionsDialog.h"
#include "gui/IlvexMessageBox.h"
#include "kernel/ProductInfo.h"

#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"
#include "support/TinyFormats.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using namespace TestSupport;

namespace {

TestSandbox sandbox({.prefix = "ilvex-filedialogs-test", .untranslated = true});
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new AppEnvironment<QApplication>("doc_filedialogs_test"));

// Answers the dialogs for one test and puts the real calls back afterwards.
class FileDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileDialogs().getOpenFileName = [this](QWidget*, const QString& title, const QString& path,
                                               const QString& filter) {
            seen.push_back({title, path, filter});
            return openAnswer;
        };
        FileDialogs().getOpenFileNames = [this](QWidget*, const QString& title, const QString& path,
                                                const QString& filter) {
            seen.push_back({title, path, filter});
            return openAnswers;
        };
        FileDialogs().getSaveFileName = [this](QWidget*, const QString& title, const QString& path,
                                               const QString& filter) {
            seen.push_back({title, path, filter});
            return saveAnswer;
        };
        FileDialogs().lossWarning = [this](QWidget*, const QString& title, const QString& text) {
            warnings.push_back({title, text, QString()});
            return warningAnswer;
        };
    }
    void TearDown() override { FileDialogs() = DefaultFileDialogs(); }

    struct Shown {
        QString title, path, filter;
    };
    std::vector<Shown> seen;
    std::vector<Shown> warnings;
    QString openAnswer;
    QStringList openAnswers;
    QString saveAnswer;
    int warningAnswer = QDialogButtonBox::No;
};

TinyFormat* Add(FileFormatManager& manager, TinyTraits traits)
{
    auto format = std::make_unique<TinyFormat>(std::move(traits));
    TinyFormat* raw = format.get();
    manager.AddFormat(std::move(format));
    return raw;
}

DataStorage::PixelPlane Image(int alpha, int width = 8, int height = 6)
{
    DataStorage::PixelPlane plane(alpha >= 0 ? 0x201c : 0x1c, DataStorage::ChannelType_UInt8, ISize(width, height));
    const std::uint8_t pixel[4] = {10, 20, 30, std::uint8_t(alpha)};
    plane.fillRect(plane.rect(), pixel, plane.pixelFormat());
    return plane;
}

DocumentList OneDocument()
{
    DocumentList documents;
    documents.items.push_back({DocumentData::ptr_t(new DocumentData), QString()});
    return documents;
}

std::vector<QString> Order(const FileFormatManager& manager)
{
    std::vector<QString> names;
    for (FileFormatBase* f : manager.Formats())
        names.push_back(QString::fromLatin1(f->GetExtension()));
    return names;
}

// Runs action on the first modal dialog that appears, from the event loop.
void WhenModalShows(std::function<void(QWidget*)> action)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        }
    });
    timer->start();
}

void ClickButton(QWidget* dialog, QDialogButtonBox::StandardButton which)
{
    auto* box = dialog->findChild<QDialogButtonBox*>();
    ASSERT_TRUE(box);
    QPushButton* button = box->button(which);
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

TEST_F(FileDialogsTest, OpenFilterListsLoadableFormatsAfterImageTypes)
{
    FileFormatManager manager(false, false, false, false, false);
    Add(manager, PngLike());
    Add(manager, TinyTraits{"PDF!", "pdf", "Portable Document Format (*.pdf)", FormatId_PDF, 0x2});
    Add(manager, JpegLike());
    Add(manager, TinyTraits{"NOPA", "nop", "No parentheses", FormatId_BMP, 0x3});
    LoadFileDialog dialog(nullptr, &manager, QString(), true);
    EXPECT_EQ(dialog.Filters(), "Image types (*.png *.jpg *.jpeg);;Portable Network Graphics (*.png);;"
                                "Joint Photographic Experts Group (*.jpg *.jpeg);;All files (*)");

    FileFormatManager project(false, false, false, false, false);
    Add(project, IlvexLike());
    LoadFileDialog single(nullptr, &project, QString(), true);
    EXPECT_EQ(single.Filters(), "ILVEX Document (*.ilvex);;All files (*)");

    // The start path: a file in an existing folder, else the documents.
    LoadFileDialog inFolder(nullptr, &project, sandbox.path("/x.ilvex"), true);
    EXPECT_EQ(inFolder.StartPath(), sandbox.path("/x.ilvex"));
    LoadFileDialog missing(nullptr, &project, "/no/such/folder/x.ilvex", true);
    EXPECT_EQ(missing.StartPath(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

TEST_F(FileDialogsTest, OpenAnswersBecomeAbsolutePaths)
{
    FileFormatManager manager(false, false, false, false, false);
    Add(manager, PngLike());
    openAnswer = "relative/a.png";
    EXPECT_EQ(manager.GetOpenFileName(nullptr, QString(), true), QStringList{QDir::current().absoluteFilePath("relative/a.png")});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Select file to open");

    openAnswers = QStringList{"/p/a.png", "b.png"};
    const QStringList several = manager.GetOpenFileName(nullptr, QString(), false);
    EXPECT_EQ(several, (QStringList{"/p/a.png", QDir::current().absoluteFilePath("b.png")}));
    EXPECT_EQ(seen[1].title, "Select one or more files to open");

    openAnswer.clear();
    EXPECT_TRUE(manager.GetOpenFileName(nullptr, QString(), true).isEmpty());
}

TEST_F(FileDialogsTest, LossWarningYesSwitchesFormatAndSuffix)
{
    FileFormatManager manager(false, false, false, false, false);
    TinyFormat* jpeg = Add(manager, JpegLike());
    TinyFormat* native = Add(manager, IlvexLike());
    const DocumentList documents = OneDocument();
    const DataStorage::PixelPlane image = Image(100);
    warningAnswer = QDialogButtonBox::Yes;
    SaveFileDialog dialog(nullptr, &manager, jpeg, "/somewhere", "photo.jpg", documents, image, QString());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].title, "Lost data");
    EXPECT_EQ(warnings[0].path,
              "Writing to a file with the extension 'jpg' will lose the: Transparency,\nChange the format to 'ilvex'");
    EXPECT_EQ(dialog.Format(), native);
    EXPECT_EQ(dialog.StartPath(), "/somewhere/photo.ilvex");
    EXPECT_EQ(dialog.Filters(), "ILVEX Document (*.ilvex);;Joint Photographic Experts Group (*.jpg *.jpeg)");
}

TEST_F(FileDialogsTest, RealWarningBoxAnsweredWithAClick)
{
    FileDialogs().lossWarning = DefaultFileDialogs().lossWarning;
    FileFormatManager manager(false, false, false, false, false);
    TinyFormat* jpeg = Add(manager, JpegLike());
    TinyFormat* png = Add(manager, PngLike());
    const DataStorage::PixelPlane image = Image(0);
    for (auto [answer, expected] : {std::pair{QDialogButtonBox::Yes, png}, {QDialogButtonBox::No, jpeg}}) {
        QString text;
        bool yesIsDefault = false;
        WhenModalShows([&, answer = answer](QWidget* modal) {
            auto* box = qobject_cast<IlvexMessageBox*>(modal);
            ASSERT_TRUE(box);
            text = box->textLabel()->text();
            yesIsDefault = box->defaultButton() == box->buttonBox()->button(QDialogButtonBox::Yes);
            ClickButton(modal, answer);
        });
        SaveFileDialog dialog(nullptr, &manager, jpeg, "/d", "a.jpg", image, MetaData::ptr_t(), QString(), true);
        EXPECT_EQ(dialog.Format(), expected);
        EXPECT_TRUE(yesIsDefault);
        EXPECT_TRUE(text.contains("Transparency")) << text.toStdString();
    }
}

TEST_F(FileDialogsTest, LossWarningNoRestoresTheOrder)
{
    FileFormatManager manager(false, false, false, false, false);
    TinyFormat* jpeg = Add(manager, JpegLike());
    Add(manager, PngLike());
    TinyFormat* png = static_cast<TinyFormat*>(manager.Formats()[1]);
    png->pageWithChild = true;
    const DataStorage::PixelPlane image = Image(100);
    warningAnswer = QDialogButtonBox::No;
    SaveFileDialog dialog(nullptr, &manager, jpeg, "/d", "photo.png", image, MetaData::ptr_t(), QString(), true);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].path.endsWith("Change the format to 'png'"));
    EXPECT_EQ(dialog.Format(), jpeg);
    EXPECT_EQ(Order(manager), (std::vector<QString>{"jpg", "png"}));
    EXPECT_EQ(dialog.StartPath(), "/d/photo.jpg");

    // Without the loss check, and without a format to suggest, nothing is shown.
    SaveFileDialog unchecked(nullptr, &manager, jpeg, "/d", "photo.png", image, MetaData::ptr_t(), QString(), false);
    FileFormatManager bare(false, false, false, false, false);
    TinyFormat* onlyJpeg = Add(bare, JpegLike());
    SaveFileDialog nothing(nullptr, &bare, onlyJpeg, "/d", "photo.png", image, MetaData::ptr_t(), QString(), true);
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(FileDialogsTest, OptionsPageIsShownAndAnsweredWithAClick)
{
    FileFormatManager manager(false, false, false, false, false);
    TinyFormat* png = Add(manager, PngLike());
    Add(manager, TgaLike());
    manager.SetQuiet(true);
    const DataStorage::PixelPlane image = Image(-1);
    MetaData::ptr_t meta(new MetaData);

    for (bool accept : {true, false}) {
        saveAnswer = sandbox.path("/result.png");
        bool sawPage = false;
        WhenModalShows([&](QWidget* modal) {
            sawPage = qobject_cast<GUI::FileOptionsDialog*>(modal) && modal->findChild<QWidget*>("TinyPage");
            EXPECT_EQ(modal->windowTitle(), GetProductName());
            if (const QByteArray snapshot = qgetenv("ILVEX_OPTIONS_DIALOG_PNG"); !snapshot.isEmpty() && accept)
                modal->grab().save(QString::fromLocal8Bit(snapshot));
            ClickButton(modal, accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        });
        const SaveOptionsRef options = manager.GetPlaneSaveOptions(nullptr, "/in/picture.png", image, meta, QString(), false);
        EXPECT_TRUE(sawPage);
        if (!accept) {
            EXPECT_FALSE(options);
            continue;
        }
        ASSERT_TRUE(options);
        EXPECT_EQ(options->format, png);
        EXPECT_EQ(options->fileName, sandbox.path("/result.png"));
        EXPECT_EQ(options->device, nullptr);
        EXPECT_EQ(options->plane.size(), image.size());
        EXPECT_EQ(options->metaData.get(), meta.get());
        // The page died with its dialog.
        EXPECT_TRUE(options->page.isNull());
        EXPECT_TRUE(manager.ErrorText().isEmpty());
        EXPECT_EQ(seen.back().title, "Save as");
        EXPECT_EQ(seen.back().path, "/in/picture.png");
    }
}

TEST_F(FileDialogsTest, PageWithoutChildrenIsNotShownAndDiesBeforeTheSave)
{
    FileFormatManager manager(false, false, false, false, false);
    TinyFormat* png = Add(manager, PngLike());
    png->pageWithChild = false;
    saveAnswer = sandbox.path("/result");
    bool modalSeen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { modalSeen |= QApplication::activeModalWidget() != nullptr; });
    watch.start(1);
    const SaveOptionsRef options =
        manager.GetPlaneSaveOptions(nullptr, QString(), Image(-1), MetaData::ptr_t(), QString(), true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(modalSeen);
    ASSERT_TRUE(options);
    // A name without suffix: the first format that can save.
    EXPECT_EQ(options->format, png);
    EXPECT_TRUE(options->page.isNull());
}

TEST_F(FileDialogsTest, FailuresLeaveNoRequest)
{
    FileFormatManager manager(false, false, false, false, false);
    Add(manager, JpegLike());
    const DataStorage::PixelPlane image = Image(-1);

    saveAnswer.clear();
    EXPECT_FALSE(manager.GetPlaneSaveOptions(nullptr, "a.jpg", image, MetaData::ptr_t(), QString(), false));
    EXPECT_EQ(manager.ErrorText(), "Canceled by user");

    // No format can write this size: nothing is shown at all.
    seen.clear();
    saveAnswer = "/x/a.jpg";
    const DataStorage::PixelPlane huge = Image(-1, 65536, 1);
    EXPECT_FALSE(manager.GetPlaneSaveOptions(nullptr, "a.jpg", huge, MetaData::ptr_t(), QString(), true));
    EXPECT_EQ(manager.ErrorText(), "Bad File Format");
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(warnings.empty());
}

TEST_F(FileDialogsTest, DocumentSaveTakesTheSuffixFromTheFileHints)
{
    FileFormatManager manager(false, false, false, false, false);
    Add(manager, JpegLike());
    TinyFormat* png = Add(manager, PngLike());
    png->pageWithChild = false;
    DocumentList documents = OneDocument();
    MetaData::ptr_t meta(new MetaData);
    meta->GetSectionForWrite("/TMP/FileHints")->SetValue("FileFormat", "PNG");
    documents.items[0].document->SetMetaData(meta);
    saveAnswer = "/out/name.png";
    const SaveOptionsRef options = manager.GetSaveOptions(nullptr, "/out/name", documents, Image(-1), QString());
    ASSERT_TRUE(options);
    EXPECT_EQ(seen.back().path, "/out/name.png");
    EXPECT_EQ(Order(manager).front(), "png");
}
