// The format manager: extensions from filter texts, the last-used-first
// look-up, CanHandle, loading by trying the formats in turn (with the retry
// keyed to the translated "Bad File Format"), the dates a load stores, the
// error announcement, and the atomic save through a temporary file beside
// the target.

#include "document/fileformat/framework/FileFormatManager.h"

#include "document/model/DocumentList.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"

#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"
#include "support/TinyFormats.h"
#include "support/UnixSocket.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>

#include <atomic>
#include <csignal>
#include <cstring>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using namespace TestSupport;

namespace {

TestSandbox sandbox({.prefix = "ilvex-formatmanager-test", .untranslated = true});
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new AppEnvironment<QApplication>("doc_formatmanager_test"));

struct Registry {
    FileFormatManager manager{false, false, false, false, false};
    TinyFormat* png = nullptr;
    TinyFormat* jpeg = nullptr;
    TinyFormat* tga = nullptr;
    TinyFormat* ilvex = nullptr;
    TinyFormat* raw = nullptr;

    // Registration order as the product's: PNG, JPEG, TGA, the native format, RAW.
    Registry()
    {
        png = Add(PngLike());
        jpeg = Add(JpegLike());
        tga = Add(TgaLike());
        ilvex = Add(IlvexLike());
        raw = Add(RawLike());
        manager.SetQuiet(true);
    }
    TinyFormat* Add(TinyTraits traits)
    {
        auto format = std::make_unique<TinyFormat>(std::move(traits));
        TinyFormat* raw = format.get();
        manager.AddFormat(std::move(format));
        return raw;
    }
    std::vector<QString> FormatOrder() const
    {
        std::vector<QString> names;
        for (FileFormatBase* f : manager.Formats())
            names.push_back(QString::fromLatin1(f->GetExtension()));
        return names;
    }
};

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(FormatManagerExtensions, FilterTextsGiveTheirPatternsInOrder)
{
    struct Case {
        const char* filter;
        QStringList expected;
    };
    const QStringList raw29 = {"3fr", "arq", "arw", "cr2", "cr3", "crw", "dcr", "dng", "erf", "fff",
                               "iiq", "kdc", "mdc", "mef", "mos", "mrw", "nef", "nrw", "orf", "ori",
                               "pef", "raf", "raw", "rw2", "rwl", "sr2", "srf", "srw", "x3f"};
    const Case cases[] = {
        {JpegFilter, {"jpg", "jpeg"}},
        {PngFilter, {"png"}},
        {RawFilter, raw29},
        {"Tagged Image File Format (*.tif *.tiff)", {"tif", "tiff"}},
        {"No parentheses *.abc", {}},
        {"Only open (*.abc", {}},
        {"Close before open ) (*.abc)", {"abc"}},
        {"Empty ()", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilterExtensions(QString::fromLatin1(c.filter)), c.expected) << c.filter;
}

TEST(FormatManagerExtensions, TableFollowsRegistrationOrder)
{
    Registry r;
    const auto table = r.manager.ExtensionTable();
    ASSERT_EQ(table.size(), 1u + 2u + 1u + 1u + 29u);
    EXPECT_EQ(table[0].first, "png");
    EXPECT_EQ(table[1].first, "jpg");
    EXPECT_EQ(table[2].first, "jpeg");
    EXPECT_EQ(table[2].second, r.jpeg);
    EXPECT_EQ(table[4].first, "ilvex");
    EXPECT_EQ(table[5].first, "3fr");
    EXPECT_EQ(table.back().first, "x3f");
    EXPECT_EQ(table.back().second, r.raw);
}

TEST(FormatManagerFind, CaseIgnoredStrictnessAndSizeLimits)
{
    struct Case {
        const char* extension;
        int mode;
        unsigned side;
        bool strict;
        const char* expected; // extension of the format found, null for none
    };
    const Case cases[] = {
        {"JPG", 0, 0, true, "jpg"},
        {"Jpeg", 1, 0, true, "jpg"},
        {"RW2", 0, 0, true, "raw"},
        {"rw2", 1, 0, true, nullptr},      // RAW cannot save
        {"xyz", 0, 0, true, nullptr},
        {"xyz", 0, 0, false, "png"},      // first candidate
        {"", 1, 0, false, "png"},
        {"jpg", 1, 65535, true, "jpg"},
        {"jpg", 1, 65536, true, nullptr},
        {"tga", 1, 64535, true, "tga"},
        {"tga", 1, 64536, true, nullptr},
        {"tga", 1, 65535, true, nullptr},
        {"jpg", 1, 65536, false, "png"},
        {"jpg", 2, 0, false, nullptr},    // no other modes
    };
    for (const Case& c : cases) {
        Registry r;
        FileFormatBase* found = r.manager.FindFormat(QString::fromLatin1(c.extension), c.mode, c.side, c.strict);
        if (!c.expected)
            EXPECT_EQ(found, nullptr) << c.extension << " mode " << c.mode << " side " << c.side;
        else
            ASSERT_NE(found, nullptr) << c.extension << " mode " << c.mode << " side " << c.side;
        if (found && c.expected) {
            EXPECT_STREQ(found->GetExtension(), c.expected) << c.extension;
        }
    }
}

TEST(FormatManagerFind, MatchMovesToTheFrontOfBothSequences)
{
    Registry r;
    EXPECT_EQ(r.manager.FindFormat("jpeg", 0, 0, true), r.jpeg);
    // The first table entry of the format is swapped with the table's first.
    auto table = r.manager.ExtensionTable();
    EXPECT_EQ(table[0].first, "jpg");
    EXPECT_EQ(table[1].first, "png");
    EXPECT_EQ(table[2].first, "jpeg");
    EXPECT_EQ(r.FormatOrder(), (std::vector<QString>{"jpg", "png", "tga", "ilvex", "raw"}));

    EXPECT_EQ(r.manager.FindFormat("ilvex", 1, 0, true), r.ilvex);
    table = r.manager.ExtensionTable();
    EXPECT_EQ(table[0].first, "ilvex");
    EXPECT_EQ(table[4].first, "jpg");
    EXPECT_EQ(r.FormatOrder(), (std::vector<QString>{"ilvex", "png", "tga", "jpg", "raw"}));

    // No match: nothing moves.
    EXPECT_EQ(r.manager.FindFormat("zzz", 0, 0, false), r.ilvex);
    EXPECT_EQ(r.FormatOrder(), (std::vector<QString>{"ilvex", "png", "tga", "jpg", "raw"}));
}

TEST(FormatManagerFind, LastMatchInTableOrderWins)
{
    Registry r;
    // A second format claiming "png" after the first one.
    TinyFormat* other = r.Add({QByteArray("OPNG"), "png", "Other (*.png)", FormatId_PNG, 0xF});
    EXPECT_EQ(r.manager.FindFormat("PNG", 0, 0, true), other);
    EXPECT_EQ(r.manager.Formats().front(), other);
}

TEST(FormatManagerCanHandle, FirstEntryDecidesWithoutReordering)
{
    Registry r;
    const auto before = r.FormatOrder();
    EXPECT_FALSE(r.manager.CanHandle("", 0));
    EXPECT_TRUE(r.manager.CanHandle("ILVEX", 1));
    EXPECT_TRUE(r.manager.CanHandle("nef", 0));
    EXPECT_FALSE(r.manager.CanHandle("nef", 1));
    EXPECT_FALSE(r.manager.CanHandle("bmp", 0));
    EXPECT_FALSE(r.manager.CanHandle("png", 2));
    EXPECT_EQ(r.FormatOrder(), before);

    FileFormatManager project(false, false, false, false, false);
    project.AddFormat(std::make_unique<TinyFormat>(IlvexLike()));
    EXPECT_TRUE(project.CanHandle("ilvex", 1));
    EXPECT_FALSE(project.CanHandle("png", 0));
}

TEST(FormatManagerLoad, WrongSuffixRetriesAfterBadFormatAndRewind)
{
    Registry r;
    QTemporaryDir dir;
    const QString path = WriteFile(dir, "image.jpg", TinyFile(QByteArray("\x89PNG", 4), 3, 2, 3, 77));
    DocumentList documents;
    ASSERT_TRUE(r.manager.Load(path, documents, nullptr)) << r.manager.ErrorText().toStdString();
    EXPECT_EQ(r.jpeg->loads, 1);
    EXPECT_EQ(r.png->loads, 1);
    EXPECT_TRUE(r.manager.ErrorText().isEmpty());
    ASSERT_EQ(documents.items.size(), 1u);
    const DocumentData& doc = *documents.items[0].document;
    EXPECT_EQ(doc.size, ISize(3, 2));
    EXPECT_EQ(doc.channelSet, 0x1cu);
    const MetaDataSection::ptr& hints = doc.metadata->GetSection("/TMP/FileHints");
    ASSERT_TRUE(hints);
    EXPECT_EQ(hints->GetValue("OriginalFilename").toString(), path);
    EXPECT_TRUE(doc.metadata->GetSection("/STD")->GetValue("DateTime").toDateTime().isValid());
    // JPEG was tried first and stays first.
    EXPECT_EQ(r.FormatOrder().front(), "jpg");
}

TEST(FormatManagerLoad, DamagedFileStopsAtItsOwnFormat)
{
    Registry r;
    QTemporaryDir dir;
    QByteArray bytes = TinyFile(QByteArray("\x89PNG", 4), 4, 4, 3, 1);
    bytes.chop(5);
    const QString path = WriteFile(dir, "image.png", bytes);
    DocumentList documents;
    EXPECT_FALSE(r.manager.Load(path, documents, nullptr));
    EXPECT_EQ(r.manager.ErrorText(), "Damaged file!");
    EXPECT_EQ(r.png->loads, 1);
    EXPECT_EQ(r.jpeg->loads, 0);
    EXPECT_EQ(r.tga->loads, 0);
}

TEST(FormatManagerLoad, EmptyDocumentTriesTheNextFormat)
{
    Registry r;
    r.png->loadEmpty = true;
    QTemporaryDir dir;
    const QString path = WriteFile(dir, "image.png", TinyFile(QByteArray("\x89PNG", 4), 2, 2, 1, 9));
    DocumentList documents;
    EXPECT_FALSE(r.manager.Load(path, documents, nullptr));
    // Every other format refused the file; the last try's text remains.
    EXPECT_EQ(r.manager.ErrorText(), "Bad File Format");
    EXPECT_EQ(r.jpeg->loads, 1);
    EXPECT_EQ(r.raw->loads, 1);
    // The empty document of the first try stays in the list.
    EXPECT_EQ(documents.items.size(), 1u);
}

TEST(FormatManagerLoad, UnreadableAndUnloadable)
{
    Registry r;
    DocumentList documents;
    EXPECT_FALSE(r.manager.Load(sandbox.path("/missing.png"), documents, nullptr));
    EXPECT_FALSE(r.manager.ErrorText().isEmpty());

    FileFormatManager saveOnly(false, false, false, false, false);
    saveOnly.AddFormat(std::make_unique<TinyFormat>(TinyTraits{"PDF!", "pdf", "Portable Document Format (*.pdf)",
                                                             FormatId_PDF, 0x2}));
    QTemporaryDir dir;
    const QString path = WriteFile(dir, "a.pdf", "PDF!");
    EXPECT_FALSE(saveOnly.Load(path, documents, nullptr));
    EXPECT_EQ(saveOnly.ErrorText(), "Bad File Format");
}

TEST(FormatManagerLoad, RetryComparesTheTranslatedText)
{
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(FORMATMANAGER_TEST_QM)));
    QCoreApplication::installTranslator(&translator);
    ASSERT_EQ(QCoreApplication::translate("FileFormat", "Bad File Format"), "Falsches Dateiformat");
    {
        Registry r;
        QTemporaryDir dir;
        const QString path = WriteFile(dir, "image.jpg", TinyFile(QByteArray("\x89PNG", 4), 2, 2, 3, 5));
        DocumentList documents;
        EXPECT_TRUE(r.manager.Load(path, documents, nullptr)) << r.manager.ErrorText().toStdString();
        EXPECT_EQ(r.png->loads, 1);
    }
    {
        // A format that reports the untranslated English text under a
        // translation is no "Bad File Format": the search stops there.
        struct English : TinyFormat {
            using TinyFormat::TinyFormat;
            bool LoadData(QIODevice*, DocumentList&, DataStorage::BaseProgressData*) override
            {
                SetErrorText(QStringLiteral("Bad File Format"));
                return false;
            }
        };
        FileFormatManager manager(false, false, false, false, false);
        manager.AddFormat(std::make_unique<English>(JpegLike()));
        auto png = std::make_unique<TinyFormat>(PngLike());
        TinyFormat* pngRaw = png.get();
        manager.AddFormat(std::move(png));
        QTemporaryDir dir;
        const QString path = WriteFile(dir, "image.jpg", TinyFile(QByteArray("\x89PNG", 4), 2, 2, 3, 5));
        DocumentList documents;
        EXPECT_FALSE(manager.Load(path, documents, nullptr));
        EXPECT_EQ(pngRaw->loads, 0);
    }
    QCoreApplication::removeTranslator(&translator);
}

TEST(FormatManagerLoad, AFailureWithoutTextSaysReadErrorAndStopsTheSearch)
{
    // A format that fails without a word of its own, its object still
    // holding "Bad File Format" from an earlier file: the stale text neither
    // passes for this failure nor sends the search on to the next format.
    struct Silent : TinyFormat {
        using TinyFormat::TinyFormat;
        bool LoadData(QIODevice*, DocumentList&, DataStorage::BaseProgressData*) override { return false; }
    };
    FileFormatManager manager(false, false, false, false, false);
    manager.SetQuiet(true);
    auto silent = std::make_unique<Silent>(JpegLike());
    silent->SetErrorText(QCoreApplication::translate("FileFormat", "Bad File Format"));
    manager.AddFormat(std::move(silent));
    auto png = std::make_unique<TinyFormat>(PngLike());
    TinyFormat* pngRaw = png.get();
    manager.AddFormat(std::move(png));
    QTemporaryDir dir;
    const QString path = WriteFile(dir, "image.jpg", TinyFile(QByteArray("\x89PNG", 4), 2, 2, 3, 5));
    DocumentList documents;
    EXPECT_FALSE(manager.Load(path, documents, nullptr));
    EXPECT_EQ(manager.ErrorText(), "Read error!");
    EXPECT_EQ(pngRaw->loads, 0);
}

TEST(FormatManagerDates, FileDatesUnlessTheMetadataNamesOthers)
{
    const QDateTime created(QDate(2020, 1, 2), QTime(3, 4, 5));
    const QDateTime modified(QDate(2021, 6, 7), QTime(8, 9, 10));
    const QDateTime exifOriginal(QDate(2019, 5, 5), QTime(5, 5, 5));
    const QDateTime ifdDate(QDate(2018, 4, 4), QTime(4, 4, 4));
    struct Case {
        bool ifd;
        bool exif;
        QDateTime creation;
        QDateTime modification;
    };
    const Case cases[] = {
        {false, false, created, modified},
        {true, false, created, ifdDate},
        {false, true, exifOriginal, modified},
        {true, true, exifOriginal, ifdDate},
    };
    for (const Case& c : cases) {
        MetaData meta;
        if (c.ifd)
            meta.GetSectionForWrite("/TMP/IFD0")->SetValue("DateTime", ifdDate);
        if (c.exif)
            meta.GetSectionForWrite("/EXIF")->SetValue("DateTimeOriginal", exifOriginal);
        FillDocumentDates(meta, created, modified);
        const MetaDataSection::ptr& std = meta.GetSection("/STD");
        ASSERT_TRUE(std);
        EXPECT_EQ(std->GetValue("CreationDate").toDateTime(), c.creation);
        EXPECT_EQ(std->GetValue("DateTime").toDateTime(), c.modification);
    }
    MetaData none;
    FillDocumentDates(none, QDateTime(), QDateTime());
    EXPECT_FALSE(none.GetSection("/STD")->HasValue("DateTime"));
    EXPECT_FALSE(none.GetSection("/STD")->HasValue("CreationDate"));
}

TEST(FormatManagerShowError, SilentWhenQuietOrOffItsThread)
{
    FileFormatManager manager(false, false, false, false, false);
    QSignalSpy spy(&manager, &FileFormatManager::ShowWarning);
    manager.SetErrorText("Something broke");
    manager.SetQuiet(true);
    manager.ShowError();
    EXPECT_EQ(spy.count(), 0);
    manager.SetQuiet(false);
    std::thread([&] { manager.ShowError(); }).join();
    EXPECT_EQ(spy.count(), 0);
    manager.ShowError();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toString(), "Error");
    EXPECT_EQ(spy[0][1].toString(), "Something broke");
}

TEST(FormatManagerThreads, QueriesMeetALoadThatReorders)
{
    Registry r;
    QTemporaryDir dir;
    const QString jpgPath = WriteFile(dir, "a.jpg", TinyFile(QByteArray("\x89PNG", 4), 2, 2, 3, 1));
    const QString tgaPath = WriteFile(dir, "b.tga", TinyFile(QByteArray("TGA!", 4), 2, 2, 1, 1));
    std::atomic<bool> done{false};
    std::thread loader([&] {
        for (int i = 0; i < 200; ++i) {
            DocumentList documents;
            EXPECT_TRUE(r.manager.Load(i % 2 ? jpgPath : tgaPath, documents, nullptr));
        }
        done = true;
    });
    int answers = 0;
    while (!done) {
        answers += r.manager.CanHandle("ilvex", 0) ? 1 : 0;
        answers += r.manager.CanHandle("TGA", 1) ? 1 : 0;
    }
    loader.join();
    EXPECT_GT(answers, 0);
}

// ---- saving

namespace {

SaveOptionsRef Request(TinyFormat* format, const QString& fileName, std::uint8_t value)
{
    SaveOptionsRef options = format->CreateSaveOptions(2, -1, ISize(2, 2), 0, 0, QString());
    DataStorage::PixelPlane plane(0x1c, DataStorage::ChannelType_UInt8, ISize(2, 2));
    const std::uint8_t pixel[3] = {value, value, value};
    plane.fillRect(plane.rect(), pixel, plane.pixelFormat());
    options->plane = plane;
    options->fileName = fileName;
    return options;
}

QStringList Entries(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

TEST(FormatManagerSave, ReplacesTheTargetAfterACompleteWrite)
{
    Registry r;
    QTemporaryDir dir;
    const QString target = WriteFile(dir, "out.png", "old content");
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    SaveOptionsRef options = Request(r.png, target, 200);
    ASSERT_TRUE(r.manager.Save(options, nullptr)) << r.manager.ErrorText().toStdString();
    EXPECT_EQ(ReadFile(target), TinyFile(QByteArray("\x89PNG", 4), 2, 2, 3, 200));
    EXPECT_EQ(Entries(dir), QStringList{"out.png"});
    EXPECT_EQ(options->device, nullptr);
    EXPECT_EQ(QFile::permissions(target),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadUser
                  | QFileDevice::WriteUser);

    // A new file.
    SaveOptionsRef fresh = Request(r.png, dir.filePath("new.png"), 9);
    ASSERT_TRUE(r.manager.Save(fresh, nullptr));
    EXPECT_EQ(ReadFile(dir.filePath("new.png")).size(), 4 + 5 + 12);
}

TEST(FormatManagerSave, FailingWriterKeepsTheOldFileAndLeavesNoTemporary)
{
    for (bool unknown : {false, true}) {
        Registry r;
        r.png->failWriteAfter = 6;
        r.png->throwUnknown = unknown;
        QTemporaryDir dir;
        const QString target = WriteFile(dir, "out.png", "old content");
        SaveOptionsRef options = Request(r.png, target, 1);
        EXPECT_FALSE(r.manager.Save(options, nullptr));
        EXPECT_EQ(r.manager.ErrorText(), unknown ? "Unknown exception" : "Write failed");
        EXPECT_EQ(ReadFile(target), "old content");
        EXPECT_EQ(Entries(dir), QStringList{"out.png"});
    }
}

TEST(FormatManagerSave, AWriterFailingWithoutTextSaysWriteError)
{
    struct Silent : TinyFormat {
        using TinyFormat::TinyFormat;
        bool Save(SaveOptionsRef&, DataStorage::BaseProgressData*) override { return false; }
    };
    for (bool ownDevice : {false, true}) {
        SCOPED_TRACE(ownDevice ? "the caller's device" : "a file");
        FileFormatManager manager(false, false, false, false, false);
        manager.SetQuiet(true);
        auto silent = std::make_unique<Silent>(PngLike());
        Silent* format = silent.get();
        manager.AddFormat(std::move(silent));
        // An earlier failure's text must not pass for this one's.
        format->SetErrorText(QStringLiteral("an older failure"));
        QTemporaryDir dir;
        SaveOptionsRef options = Request(format, dir.filePath("out.png"), 5);
        QByteArray buffer;
        QBuffer device(&buffer);
        if (ownDevice) {
            ASSERT_TRUE(device.open(QIODevice::WriteOnly));
            options->device = &device;
        }
        EXPECT_FALSE(manager.Save(options, nullptr));
        EXPECT_EQ(manager.ErrorText(), "Write error!");
        EXPECT_TRUE(Entries(dir).isEmpty());
    }
}

TEST(FormatManagerSave, PlantedLinkAtTheFixedTemporaryNameIsLeftAlone)
{
    Registry r;
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString victim = WriteFile(elsewhere, "victim.txt", "precious");
    const QString target = dir.filePath("out.png");
    ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(target + ".tmp").constData()), 0);
    SaveOptionsRef options = Request(r.png, target, 3);
    ASSERT_TRUE(r.manager.Save(options, nullptr));
    EXPECT_EQ(ReadFile(victim), "precious");
    EXPECT_TRUE(QFileInfo(target + ".tmp").isSymLink());
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(ReadFile(target), TinyFile(QByteArray("\x89PNG", 4), 2, 2, 3, 3));
}

TEST(FormatManagerSave, ParentThatIsNoDirectoryFails)
{
    Registry r;
    QTemporaryDir dir;
    const QString file = WriteFile(dir, "plain", "x");
    SaveOptionsRef options = Request(r.png, file + "/out.png", 3);
    QSignalSpy spy(&r.manager, &FileFormatManager::ShowWarning);
    EXPECT_FALSE(r.manager.Save(options, nullptr));
    EXPECT_FALSE(r.manager.ErrorText().isEmpty());
    EXPECT_EQ(ReadFile(file), "x");
    EXPECT_EQ(spy.count(), 0); // quiet
    EXPECT_EQ(Entries(dir), QStringList{"plain"});
}

TEST(FormatManagerSave, CallersOwnDeviceIsWrittenDirectly)
{
    Registry r;
    QTemporaryDir dir;
    SaveOptionsRef options = Request(r.png, dir.filePath("unused.png"), 4);
    QByteArray buffer;
    QBuffer device(&buffer);
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    options->device = &device;
    ASSERT_TRUE(r.manager.Save(options, nullptr));
    EXPECT_EQ(buffer, TinyFile(QByteArray("\x89PNG", 4), 2, 2, 3, 4));
    EXPECT_TRUE(Entries(dir).isEmpty());
    SaveOptionsRef none;
    EXPECT_FALSE(r.manager.Save(none, nullptr));
}

// ---- what a save replaces, through the real formats

namespace {

// The formats whose saves the table runs through the manager's one path.
const char* const kSavedFormats[] = {"png", "bmp", "jpg", "tif", "tga", "webp", "ilvex", "psd", "odi"};

struct RealFormats {
    FileFormatManager manager{true, true, false, true, false};
    RealFormats()
    {
        manager.SetQuiet(true);
        // OpenDocument images too, which only a manager with its flag saves.
        manager.RegisterFormats(false, false, false, false, false, false, true, false);
    }

    // A request for an RGB plane of noise (which no format can shrink much)
    // in the format of the suffix, to the path.
    SaveOptionsRef Request(const char* suffix, const QString& path, const ISize& size = ISize(48, 40))
    {
        FileFormatBase* format = manager.FindFormat(QString::fromLatin1(suffix), 1, 4096, false);
        EXPECT_TRUE(format) << suffix;
        if (!format)
            return {};
        DataStorage::PixelPlane plane(0x1c, DataStorage::ChannelType_UInt8, size);
        std::vector<std::uint8_t> samples(std::size_t(size.width) * size.height);
        std::uint32_t state = 12345;
        for (int id : {2, 3, 4}) {
            for (std::uint8_t& s : samples) {
                state = state * 1103515245u + 12345u;
                s = std::uint8_t(state >> 23);
            }
            DataStorage::DataChannel channel(size, DataStorage::ChannelType_UInt8);
            DataStorage::setData(channel, IRect(0, 0, size.width, size.height), samples.data(),
                                 unsigned(size.width));
            plane.setChannel(ChannelId(id), channel);
        }
        SaveOptionsRef options = format->CreateSaveOptions(2, -1, size, 0, 0, QString());
        format->AttachPlane(options, plane, ProfileRef(), MetaData::ptr_t(new MetaData));
        options->fileName = path;
        return options;
    }
};

QStringList EntriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A folder in /tmp that another user can reach once it is theirs.
struct Folder {
    QTemporaryDir dir{QStringLiteral("/tmp/ilvex-save-test-XXXXXX")};
    QString Path(const QString& name) const { return dir.filePath(name); }
};

// For the calling thread only, file access as another user (the kernel
// drops the superuser's file capabilities with the file system ids).
struct FileAccessAs {
    FileAccessAs(const FileAccessAs&) = delete;
    FileAccessAs& operator=(const FileAccessAs&) = delete;
    explicit FileAccessAs(uid_t uid)
    {
        ::setfsgid(uid);
        ::setfsuid(uid);
    }
    ~FileAccessAs()
    {
        ::setfsuid(0);
        ::setfsgid(0);
    }
};

constexpr uid_t kNobody = 65534;

// The file as it was before the save.
void WriteOld(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old picture");
}

// The file made read-only by its owner, in a folder that owner may write:
// the superuser's runs hand both to another user, as whom they then save.
void ProtectForItsOwner(const QString& folder, const QString& file)
{
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), kNobody, kNobody), 0);
        ASSERT_EQ(::chown(QFile::encodeName(file).constData(), kNobody, kNobody), 0);
    }
}

// The file access of that owner (the superuser's runs act as the other user).
std::optional<FileAccessAs> AsTheOwner()
{
    return ::geteuid() == 0 ? std::optional<FileAccessAs>(std::in_place, kNobody) : std::nullopt;
}

} // namespace

// A file its owner made read-only (mode 444, its folder writable) is not
// replaced: the save fails with the system's text, as a shell redirect by
// that user does, and the old bytes stay. The superuser's save goes through,
// as its shell redirect does, and the file keeps its mode.
TEST(FormatManagerSave, AWriteProtectedFileIsNotReplaced)
{
    const bool root = ::geteuid() == 0;
    for (const char* suffix : kSavedFormats) {
        SCOPED_TRACE(suffix);
        RealFormats r;
        Folder folder;
        ASSERT_TRUE(folder.dir.isValid());
        const QString target = folder.Path(QStringLiteral("protected.") + QLatin1String(suffix));
        WriteOld(target);
        ProtectForItsOwner(folder.dir.path(), target);
        {
            const std::optional<FileAccessAs> user = AsTheOwner();
            // What a shell redirect by the owner meets.
            EXPECT_EQ(::open(QFile::encodeName(target).constData(), O_WRONLY | O_TRUNC), -1);
            EXPECT_EQ(errno, EACCES);
            SaveOptionsRef options = r.Request(suffix, target);
            ASSERT_TRUE(options);
            EXPECT_FALSE(r.manager.Save(options, nullptr));
            EXPECT_EQ(r.manager.ErrorText().toStdString(), QString(QStringLiteral("Permission denied")).toStdString());
        }
        EXPECT_EQ(ReadFile(target), QByteArray("old picture"));
        EXPECT_EQ(EntriesOf(folder.dir.path()), QStringList{QFileInfo(target).fileName()});
        if (root) {
            SaveOptionsRef options = r.Request(suffix, target);
            ASSERT_TRUE(r.manager.Save(options, nullptr)) << r.manager.ErrorText().toStdString();
            EXPECT_NE(ReadFile(target), QByteArray("old picture"));
            struct stat info {};
            ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, 0444u);
        }
    }
}

// A save to a symbolic link writes the file the link names (through a chain
// of links, relative or absolute, and to a file not there yet): the link
// stays the link it was, the temporary file lies beside the real file, and
// the real file holds the new picture.
TEST(FormatManagerSave, ASaveThroughALinkWritesTheFileItNames)
{
    enum class Kind { Relative, Absolute, Chain, Dangling };
    for (Kind kind : {Kind::Relative, Kind::Absolute, Kind::Chain, Kind::Dangling}) {
        for (const char* suffix : kSavedFormats) {
            SCOPED_TRACE(testing::Message() << suffix << " link kind " << int(kind));
            RealFormats r;
            Folder links;
            Folder pictures;
            const QString name = QStringLiteral("picture.") + QLatin1String(suffix);
            const QString real = pictures.Path(name);
            if (kind != Kind::Dangling) {
                QFile file(real);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("old picture");
            }
            const QString link = links.Path(QStringLiteral("link.") + QLatin1String(suffix));
            QString firstHop = kind == Kind::Relative ? QStringLiteral("../") + QFileInfo(pictures.dir.path()).fileName()
                                                            + QLatin1Char('/') + name
                                                      : real;
            if (kind == Kind::Chain) {
                ASSERT_EQ(::symlink(QFile::encodeName(real).constData(),
                                    QFile::encodeName(links.Path(QStringLiteral("middle"))).constData()),
                          0);
                firstHop = QStringLiteral("middle");
            }
            ASSERT_EQ(::symlink(QFile::encodeName(firstHop).constData(), QFile::encodeName(link).constData()), 0);

            SaveOptionsRef options = r.Request(suffix, link);
            ASSERT_TRUE(r.manager.Save(options, nullptr)) << r.manager.ErrorText().toStdString();
            EXPECT_TRUE(QFileInfo(link).isSymLink());
            char text[4096] = {};
            ASSERT_GT(::readlink(QFile::encodeName(link).constData(), text, sizeof text - 1), 0);
            EXPECT_EQ(QFile::decodeName(text).toStdString(), firstHop.toStdString());
            const QByteArray saved = ReadFile(real);
            EXPECT_GT(saved.size(), 20);
            EXPECT_NE(saved, QByteArray("old picture"));
            EXPECT_EQ(EntriesOf(pictures.dir.path()), QStringList{name});
            QStringList expectedLinks{QFileInfo(link).fileName()};
            if (kind == Kind::Chain)
                expectedLinks = QStringList{QFileInfo(link).fileName(), QStringLiteral("middle")};
            QStringList gotLinks = EntriesOf(links.dir.path());
            gotLinks.sort();
            expectedLinks.sort();
            EXPECT_EQ(gotLinks, expectedLinks);
        }
    }
}

// A link to a file its owner protected protects it too; a loop of links
// fails with the system's text. Neither leaves a file behind.
TEST(FormatManagerSave, ALinkToAProtectedFileOrALoopIsRefused)
{
    RealFormats r;
    Folder folder;
    const QString a = folder.Path(QStringLiteral("a.png"));
    const QString b = folder.Path(QStringLiteral("b.png"));
    ASSERT_EQ(::symlink("b.png", QFile::encodeName(a).constData()), 0);
    ASSERT_EQ(::symlink("a.png", QFile::encodeName(b).constData()), 0);
    SaveOptionsRef options = r.Request("png", a);
    EXPECT_FALSE(r.manager.Save(options, nullptr));
    EXPECT_EQ(r.manager.ErrorText().toStdString(), QString(QString::fromLocal8Bit(std::strerror(ELOOP))).toStdString());
    EXPECT_TRUE(QFileInfo(a).isSymLink());
    EXPECT_TRUE(QFileInfo(b).isSymLink());
    EXPECT_EQ(EntriesOf(folder.dir.path()).size(), 2);

    Folder other;
    const QString real = other.Path(QStringLiteral("real.png"));
    WriteOld(real);
    const QString link = other.Path(QStringLiteral("link.png"));
    ASSERT_EQ(::symlink("real.png", QFile::encodeName(link).constData()), 0);
    ProtectForItsOwner(other.dir.path(), real);
    {
        const std::optional<FileAccessAs> user = AsTheOwner();
        SaveOptionsRef save = r.Request("png", link);
        EXPECT_FALSE(r.manager.Save(save, nullptr));
        EXPECT_EQ(r.manager.ErrorText().toStdString(), QString(QStringLiteral("Permission denied")).toStdString());
    }
    EXPECT_EQ(ReadFile(real), QByteArray("old picture"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    QStringList entries = EntriesOf(other.dir.path());
    entries.sort();
    EXPECT_EQ(entries, (QStringList{QStringLiteral("link.png"), QStringLiteral("real.png")}));
}

namespace {

// Writes beyond a size fail for the process while it lives: the system's
// limit of a file's size, with the signal that would end the process
// ignored, so that write() answers EFBIG.
struct FileSizeLimit {
    rlimit old{};
    void (*oldHandler)(int) = nullptr;
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old);
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
};

// A small tmpfs over a folder, for the superuser; unmounted at the end.
struct SmallDisk {
    Folder folder;
    bool mounted = false;
    explicit SmallDisk(const char* size)
    {
        const QByteArray options = QByteArray("size=") + size;
        mounted = ::geteuid() == 0 && folder.dir.isValid()
                  && ::mount("tmpfs", QFile::encodeName(folder.dir.path()).constData(), "tmpfs", 0,
                             options.constData())
                         == 0;
    }
    ~SmallDisk()
    {
        if (mounted)
            ::umount2(QFile::encodeName(folder.dir.path()).constData(), MNT_DETACH);
    }
};

} // namespace

// A save the system cuts short names its cause, as the failed open or
// rename of a save does: "No space left on device" on a full disk (a small
// tmpfs, where the superuser can mount one), "File too large" beyond the
// process's file size limit. The old file keeps its bytes, and no temporary
// file is left.
TEST(FormatManagerSave, AWriteTheSystemRefusesNamesItsCause)
{
    const ISize large(512, 512);
    for (const char* suffix : kSavedFormats) {
        SCOPED_TRACE(suffix);
        {
            SmallDisk disk("64k");
            if (disk.mounted) {
                RealFormats r;
                const QString target = disk.folder.Path(QStringLiteral("full.") + QLatin1String(suffix));
                WriteOld(target);
                SaveOptionsRef options = r.Request(suffix, target, large);
                EXPECT_FALSE(r.manager.Save(options, nullptr));
                EXPECT_EQ(r.manager.ErrorText().toStdString(), QString(QString::fromLocal8Bit(std::strerror(ENOSPC))).toStdString());
                EXPECT_EQ(ReadFile(target), QByteArray("old picture"));
                EXPECT_EQ(EntriesOf(disk.folder.dir.path()), QStringList{QFileInfo(target).fileName()});
            } else {
                std::printf("no tmpfs for the full disk case (needs the superuser)\n");
            }
        }
        RealFormats r;
        Folder folder;
        const QString target = folder.Path(QStringLiteral("limited.") + QLatin1String(suffix));
        WriteOld(target);
        SaveOptionsRef options = r.Request(suffix, target, large);
        {
            FileSizeLimit limit(64 * 1024);
            EXPECT_FALSE(r.manager.Save(options, nullptr));
        }
        EXPECT_EQ(r.manager.ErrorText().toStdString(), QString(QString::fromLocal8Bit(std::strerror(EFBIG))).toStdString());
        EXPECT_EQ(ReadFile(target), QByteArray("old picture"));
        EXPECT_EQ(EntriesOf(folder.dir.path()), QStringList{QFileInfo(target).fileName()});
    }
}

namespace {

// What identifies a node, printable: its kind, device and inode, the
// device it stands for, and for a link the text it holds; empty when
// nothing is there.
std::string NodeAt(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::string();
    std::string text = std::to_string(info.st_mode & S_IFMT) + " " + std::to_string(info.st_dev) + ":"
                       + std::to_string(info.st_ino) + " rdev " + std::to_string(info.st_rdev);
    if (S_ISLNK(info.st_mode)) {
        char target[4096] = {};
        if (::readlink(QFile::encodeName(path).constData(), target, sizeof target - 1) > 0)
            text += std::string(" -> ") + target;
    }
    return text;
}

using Socket = TestSupport::UnixSocket;

// Saves to the path in every format: each refused with the text that
// names the kind of node, and every entry of the folders as it was.
void ExpectEverySaveRefused(const QString& path, const QString& kind, const QStringList& folders)
{
    const auto nodes = [&folders] {
        std::vector<std::pair<std::string, std::string>> all;
        for (const QString& folder : folders)
            for (const QString& entry : EntriesOf(folder))
                all.emplace_back(entry.toStdString(), NodeAt(QDir(folder).filePath(entry)));
        return all;
    };
    const std::vector<std::pair<std::string, std::string>> before = nodes();
    for (const char* suffix : kSavedFormats) {
        SCOPED_TRACE(suffix);
        RealFormats r;
        SaveOptionsRef options = r.Request(suffix, path);
        ASSERT_TRUE(options);
        EXPECT_FALSE(r.manager.Save(options, nullptr));
        EXPECT_EQ(r.manager.ErrorText().toStdString(),
                  (QStringLiteral("Is a ") + kind + QStringLiteral(", not a regular file: a save replaces only a "
                                                                   "regular file"))
                      .toStdString());
        EXPECT_EQ(nodes(), before);
    }
}

} // namespace

// A save never replaces anything but a regular file: a FIFO, a socket or a
// folder, named directly or at the end of a chain of links, is refused with
// the kind of node it is, and every node (the links too) stays as it was,
// with no temporary file left beside it.
TEST(FormatManagerSave, ANodeThatIsNoRegularFileIsNeverReplaced)
{
    Folder nodes;
    Folder links;
    ASSERT_TRUE(nodes.dir.isValid() && links.dir.isValid());
    const QString fifo = nodes.Path(QStringLiteral("fifo.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QString socket = nodes.Path(QStringLiteral("socket.png"));
    const Socket listening(socket);
    ASSERT_GE(listening.fd, 0);
    const QString folder = nodes.Path(QStringLiteral("folder.png"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const struct {
        QString path;
        QString kind;
    } cases[] = {{fifo, QStringLiteral("FIFO")}, {socket, QStringLiteral("socket")},
                 {folder, QStringLiteral("folder")}};
    const QStringList both{nodes.dir.path(), links.dir.path()};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ExpectEverySaveRefused(c.path, c.kind, both);
        // Through a link, and through a chain of two with a relative hop.
        const QString name = QFileInfo(c.path).fileName();
        const QString link = links.Path(QStringLiteral("link-") + name);
        ASSERT_EQ(::symlink(QFile::encodeName(c.path).constData(), QFile::encodeName(link).constData()), 0);
        ExpectEverySaveRefused(link, c.kind, both);
        const QString chain = links.Path(QStringLiteral("chain-") + name);
        ASSERT_EQ(::symlink(QFile::encodeName(QFileInfo(link).fileName()).constData(),
                            QFile::encodeName(chain).constData()),
                  0);
        ExpectEverySaveRefused(chain, c.kind, both);
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(EntriesOf(folder).isEmpty());
}

// A link to a real device. Only for an ordinary user: the superuser's
// save, had it the fault, would replace /dev/null itself.
TEST(FormatManagerSave, ALinkToADeviceIsRefusedForAnOrdinaryUser)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "as the superuser a faulty save would replace /dev/null";
    Folder links;
    const std::string device = NodeAt(QStringLiteral("/dev/null"));
    ASSERT_EQ(device.rfind(std::to_string(S_IFCHR) + " ", 0), 0u) << device;
    const QString link = links.Path(QStringLiteral("null.png"));
    ASSERT_EQ(::symlink("/dev/null", QFile::encodeName(link).constData()), 0);
    ExpectEverySaveRefused(link, QStringLiteral("device"), {links.dir.path()});
    EXPECT_EQ(NodeAt(QStringLiteral("/dev/null")), device);
}
