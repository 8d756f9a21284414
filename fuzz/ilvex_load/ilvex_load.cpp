// Fuzz target: a whole native project file through every loading entry
// point of the native format: the documents, the composite with its
// profile and metadata, the metadata alone, the image facts, the thumbnail
// sizes and the thumbnail at a side the first byte chooses. A successful
// load must give a current document with a size and channels, and saving
// what loaded must give a file that loads again.

#include "../FuzzQuiet.h"

#include "document/fileformat/native/FileFormatIlvex.h"
#include "document/fileformat/options/FileSaveOptionsBase.h"

#include "cmm/profile/Profile.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/model/DocumentList.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

// An offscreen GUI application: text layers lay out with its fonts.
struct Setup {
    Setup()
    {
        qInstallMessageHandler(FuzzSupport::QuietHandler);
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_ilvex_load";
        static char* argv[] = {name, nullptr};
        app = new QGuiApplication(argc, argv);
    }
    QGuiApplication* app = nullptr;
    FileFormatIlvex format;
};

// A fresh read-only device over the bytes for each call.
struct Device {
    explicit Device(const QByteArray& bytes) : data(bytes)
    {
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadOnly);
    }
    QByteArray data;
    QBuffer buffer;
};

void CheckLoaded(const DocumentList& documents)
{
    const DocumentList::Item* item = documents.currentItem();
    if (!item || !item->document || item->document->size.width <= 0 || item->document->size.height <= 0
        || item->document->channelSet == 0 || !item->document->root)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup setup;
    if (size < 1)
        return 0;
    const int sides[] = {1, 64, 160, 256, 257, 1024};
    const int side = sides[data[0] % 6];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), int(size - 1));
    FileFormatIlvex& format = setup.format;

    DocumentList documents;
    bool loaded = false;
    {
        Device d(bytes);
        loaded = format.LoadData(&d.buffer, documents, nullptr);
        if (loaded)
            CheckLoaded(documents);
    }
    DataStorage::PixelPlane composite;
    {
        Device d(bytes);
        ProfileRef profile;
        MetaData::ptr_t meta(new MetaData);
        QImage thumbnail;
        if (format.LoadPlane(&d.buffer, composite, profile, meta, &thumbnail, nullptr) && !meta)
            std::abort();
    }
    {
        Device d(bytes);
        MetaData::ptr_t meta(new MetaData);
        format.LoadMetaInfo(&d.buffer, meta);
    }
    {
        Device d(bytes);
        ImageInfo info;
        if (format.GetImageInfo(&d.buffer, info) && (info.width < 0 || info.height < 0))
            std::abort();
    }
    {
        Device d(bytes);
        format.GetThumbnailSizes(&d.buffer);
    }
    {
        Device d(bytes);
        QImage image;
        if (format.LoadThumbnail(&d.buffer, image, side, nullptr) && !image.isNull()
            && (image.width() > side || image.height() > side))
            std::abort();
    }

    // What loaded saves, and the saved file loads.
    if (loaded) {
        SaveOptionsRef options = format.CreateSaveOptions(2, -1, ISize{1, 1}, 0, 0, QString());
        format.AttachDocument(options, documents, composite);
        QByteArray saved;
        QBuffer out(&saved);
        out.open(QIODevice::WriteOnly);
        options->device = &out;
        if (format.Save(options, nullptr)) {
            out.close();
            Device again(saved);
            DocumentList reread;
            if (!format.LoadData(&again.buffer, reread, nullptr))
                std::abort();
            CheckLoaded(reread);
            if (reread.items.size() != documents.items.size())
                std::abort();
        }
    }
    return 0;
}
