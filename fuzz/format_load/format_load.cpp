// Fuzz target: loading a file through the format manager.
//
// The first byte picks the file's suffix (the extension of a registered
// format, an upper-case one, one no format knows, or none at all); the rest
// is the file, written to a temporary folder and loaded with
// FileFormatManager::Load over every registered format, the small test
// formats included. So the tries of one format after another, the rewinds
// between them and the reordering by suffix all see hostile input. A
// successful load must give a current document with a size and channels.

#include "../FuzzQuiet.h"
#include "document/fileformat/framework/FileFormatManager.h"

#include "document/model/DocumentList.h"

#include "support/TinyFormats.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

using FuzzSupport::QuietHandler;

const char* const kSuffixes[] = {"png", "jpg", "JPEG", "tga", "ilvex", "raw", "NEF", "bmp", "tif", "webp",
                                 "xyz", ""};

struct Setup {
    Setup()
    {
        qInstallMessageHandler(QuietHandler);
        // The product's image manager: every registered group on.
        manager = std::make_unique<FileFormatManager>(true, false, true, true, false);
        for (TestSupport::TinyTraits traits : {TestSupport::PngLike(), TestSupport::JpegLike(), TestSupport::TgaLike(),
                                           TestSupport::IlvexLike(), TestSupport::RawLike()})
            manager->AddFormat(std::make_unique<TestSupport::TinyFormat>(std::move(traits)));
        manager->SetQuiet(true);
        manager->SetFormatFlags(0x4);
    }
    QTemporaryDir folder;
    std::unique_ptr<FileFormatManager> manager;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup setup;
    if (size < 1 || !setup.folder.isValid())
        return 0;
    const char* suffix = kSuffixes[data[0] % (sizeof(kSuffixes) / sizeof(kSuffixes[0]))];
    const QString path = setup.folder.filePath(*suffix ? QStringLiteral("input.") + QLatin1String(suffix)
                                                       : QStringLiteral("input"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }
    DocumentList documents;
    if (setup.manager->Load(path, documents, nullptr)) {
        const DocumentList::Item* item = documents.currentItem();
        if (!item || !item->document || item->document->size.width <= 0 || item->document->size.height <= 0
            || item->document->channelSet == 0)
            std::abort();
        if (!setup.manager->ErrorText().isEmpty())
            std::abort();
    } else if (setup.manager->ErrorText().isEmpty()) {
        std::abort();
    }
    setup.manager->CanHandle(QLatin1String(suffix), data[0] & 1);
    return 0;
}
