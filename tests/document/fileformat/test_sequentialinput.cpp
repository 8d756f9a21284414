// Inputs whose bytes come once, in order, loaded through the format manager
// and given to every format of it: a link to /dev/zero or /dev/null under an
// image's name, /dev/zero itself, a FIFO without writer, one fed zeros
// without end, and FIFOs fed a valid SVG, TIFF, PNG or JPEG for every
// reader that opens them. Each ends promptly with "File is sequential!",
// decided from the file opened, not from its name, and before any format
// has read from it (so a fed file is not refused for bytes the detection
// took). Regular files and links to them still load. A watchdog ends the
// program when a case hangs or its memory grows, so that a regression fails
// instead of hanging.

#include "document/fileformat/framework/FileFormatBase.h"
#include "document/fileformat/framework/FileFormatManager.h"
#include "document/fileformat/framework/InputFile.h"
#include "document/fileformat/framework/SaveConversion.h"
#include "document/fileformat/options/FileSaveOptionsBase.h"
#include "document/model/DocumentList.h"

#include "cmm/profile/Profile.h"
#include "datastorage/plane/PixelPlane.h"

#include "support/QtAppEnvironment.h"
#include "support/SequentialInputs.h"
#include "support/TestSandbox.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <unistd.h>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using namespace TestSupport;

namespace {

TestSandbox sandbox({.prefix = "ilvex-sequentialinput-test", .untranslated = true});
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new AppEnvironment<QApplication>("doc_sequentialinput_test"));

const QString kSequential = QStringLiteral("File is sequential!");

// Every format the program has, the SVG reader and the native one among them.
std::unique_ptr<FileFormatManager> AllFormats()
{
    auto manager = std::make_unique<FileFormatManager>(true, true, true, true, true);
    manager->RegisterFormats(false, false, false, false, false, true, true, false);
    manager->SetQuiet(true);
    return manager;
}

// A small picture saved by the program's own writer of the suffix.
QByteArray Picture(const QString& suffix)
{
    if (suffix == QLatin1String("svg"))
        return "<svg xmlns='http://www.w3.org/2000/svg' width='12' height='8'>"
               "<rect x='1' y='1' width='6' height='4' fill='#c03030'/></svg>";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.") + suffix);
    DataStorage::PixelPlane plane(0x1c, DataStorage::ChannelType_UInt8, ISize(12, 8));
    const std::uint8_t pixel[3] = {200, 40, 90};
    plane.fillRect(plane.rect(), pixel, plane.pixelFormat());
    FileFormatManager manager(false, false, false, true, false);
    manager.SetQuiet(true);
    FileFormatBase* format = manager.FindFormat(suffix, 1, 12, true);
    if (!format)
        throw std::runtime_error("no writer of the suffix");
    std::uint32_t present = 0, lost = 0;
    MetaData::ptr_t metaData;
    format->GetPlaneLosses(plane, {}, metaData, present, lost);
    SaveOptionsRef options = format->CreateSaveOptions(PlaneColorModel(plane), plane.colorChannelType(), plane.size(),
                                                       present, lost, QString());
    format->AttachPlane(options, plane, {}, metaData);
    options->fileName = path;
    if (!manager.Save(options, nullptr))
        throw std::runtime_error("cannot save the picture");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the picture back");
    return file.readAll();
}

const char* const kSuffixes[] = {"svg", "tif", "png", "jpg"};

// One kind of input under a picture's name: made in the folder for the
// suffix, kept while the object lives.
struct Input {
    const char* name;
    // Whether the test may open the file itself first (a FIFO without
    // writer would wait).
    bool openable;
    std::function<std::shared_ptr<void>(const QString& path, const QByteArray& picture)> make;
};

std::shared_ptr<void> Link(const char* target, const QString& path)
{
    if (::symlink(target, path.toLocal8Bit().constData()) != 0)
        throw std::runtime_error("cannot make the link");
    return {};
}

std::vector<Input> Inputs()
{
    return {
        {"a link to /dev/zero", true, [](const QString& path, const QByteArray&) { return Link("/dev/zero", path); }},
        {"a link to /dev/null", true, [](const QString& path, const QByteArray&) { return Link("/dev/null", path); }},
        {"a FIFO without writer", false,
         [](const QString& path, const QByteArray&) { return std::make_shared<Fifo>(path, Fifo::Feed::None); }},
        {"a FIFO fed zeros without end", true,
         [](const QString& path, const QByteArray&) { return std::make_shared<Fifo>(path, Fifo::Feed::Endless); }},
        {"a FIFO fed the picture", true,
         [](const QString& path, const QByteArray& picture) {
             return std::make_shared<Fifo>(path, Fifo::Feed::Bytes, picture);
         }},
    };
}

} // namespace

TEST(SequentialInput, RefusedByTheManagerAndEveryFormat)
{
    for (const char* suffix : kSuffixes) {
        const QByteArray picture = Picture(QLatin1String(suffix));
        for (const Input& input : Inputs()) {
            const std::string what = std::string(input.name) + " named ." + suffix;
            SCOPED_TRACE(what);
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("input.") + QLatin1String(suffix));
            const std::shared_ptr<void> kept = input.make(path, picture);
            const Watchdog watchdog(what);
            const std::unique_ptr<FileFormatManager> manager = AllFormats();
            DocumentList documents;
            EXPECT_FALSE(manager->Load(path, documents, nullptr));
            EXPECT_EQ(manager->ErrorText(), kSequential);
            EXPECT_TRUE(documents.items.empty());
            for (FileFormatBase* format : manager->Formats()) {
                SCOPED_TRACE(format->GetExtension());
                {
                    QFile file(path);
                    format->SetErrorText(QString());
                    EXPECT_FALSE(format->CheckFile(&file));
                    EXPECT_EQ(format->ErrorText(), kSequential);
                    EXPECT_FALSE(file.isOpen());
                }
                {
                    QFile file(path);
                    format->SetErrorText(QString());
                    DocumentList list;
                    EXPECT_FALSE(format->LoadData(&file, list, nullptr));
                    EXPECT_EQ(format->ErrorText(), kSequential);
                }
                if (input.openable) {
                    // Opened by the caller: refused from the open file alone.
                    QFile file(path);
                    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                    format->SetErrorText(QString());
                    ImageInfo info;
                    EXPECT_FALSE(format->GetImageInfo(&file, info));
                    if (format->GetFormatId() != FormatId_SVG) {
                        EXPECT_EQ(format->ErrorText(), kSequential);
                    }
                }
            }
        }
    }
}

TEST(SequentialInput, CharacterDeviceNamedDirectly)
{
    const Watchdog watchdog("/dev/zero");
    const std::unique_ptr<FileFormatManager> manager = AllFormats();
    DocumentList documents;
    EXPECT_FALSE(manager->Load(QStringLiteral("/dev/zero"), documents, nullptr));
    EXPECT_EQ(manager->ErrorText(), kSequential);
    QFile file(QStringLiteral("/dev/zero"));
    EXPECT_EQ(OpenInputFile(file), InputOpen::Sequential);
    EXPECT_FALSE(file.isOpen());
}

TEST(SequentialInput, RegularFilesAndLinksToThemStillLoad)
{
    for (const char* suffix : kSuffixes) {
        SCOPED_TRACE(suffix);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("picture.") + QLatin1String(suffix));
        const QString link = dir.filePath(QStringLiteral("link.") + QLatin1String(suffix));
        {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(Picture(QLatin1String(suffix)));
        }
        ASSERT_EQ(::symlink(path.toLocal8Bit().constData(), link.toLocal8Bit().constData()), 0);
        for (const QString& name : {path, link}) {
            const Watchdog watchdog(name.toStdString());
            const std::unique_ptr<FileFormatManager> manager = AllFormats();
            DocumentList documents;
            ASSERT_TRUE(manager->Load(name, documents, nullptr)) << manager->ErrorText().toStdString();
            ASSERT_NE(documents.currentItem(), nullptr);
            EXPECT_EQ(documents.currentItem()->document->size.width, 12);
            QFile file(name);
            EXPECT_EQ(OpenInputFile(file), InputOpen::Opened);
            EXPECT_FALSE(IsSequentialInput(&file));
        }
    }
}

// The missing file and the folder fail as before, with the open's text.
TEST(SequentialInput, MissingFilesAndFoldersFailAsBefore)
{
    QTemporaryDir dir;
    for (const QString& name : {dir.filePath(QStringLiteral("absent.png")), dir.path()}) {
        QFile file(name);
        EXPECT_EQ(OpenInputFile(file), InputOpen::Failed) << name.toStdString();
        const std::unique_ptr<FileFormatManager> manager = AllFormats();
        DocumentList documents;
        EXPECT_FALSE(manager->Load(name, documents, nullptr));
        EXPECT_NE(manager->ErrorText(), kSequential);
        EXPECT_FALSE(manager->ErrorText().isEmpty());
    }
}
