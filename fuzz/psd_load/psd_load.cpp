// Fuzz target: whole PSD and PSB files through the format's reading slots,
// on the offscreen platform: the layered load with text and shape layers
// (option bit 0x2), the flattened load and the metadata load.

#include "../FuzzQuiet.h"
#include "document/fileformat/psd/FileFormatPSD.h"
#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"

#include "datastorage/plane/PixelPlane.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QtGlobal>

#include <cstdint>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

// Runs the same bytes through three separate loads, each with its own buffer and format object, so
// none starts from a position or state another left behind. The results are ignored because
// refusing a damaged file is a normal outcome; only a crash, a hang or an escaping exception
// counts as a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool installed = (qInstallMessageHandler(FuzzSupport::QuietHandler), true);
    (void)installed;
    static int argc = 1;
    static char name[] = "fuzz_psd_load";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;

    // The buffers below refer to this array instead of copying it, so it must outlive them; opened
    // read-only, they leave it unchanged for the next load.
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        FileFormatPSD format;
        // Set before LoadData, which is the call the option is meant for.
        format.SetOptionWord(0x2);
        DocumentList list;
        format.LoadData(&buffer, list, nullptr);
    }
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // The flattened load goes through the PSB object, so one input exercises both format
        // classes whichever version its header names.
        FileFormatPSB format;
        DataStorage::PixelPlane plane;
        ProfileRef profile;
        MetaData::ptr_t meta(new MetaData);
        format.LoadPlane(&buffer, plane, profile, meta, nullptr, nullptr);
    }
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        FileFormatPSD format;
        MetaData::ptr_t meta(new MetaData);
        format.LoadMetaInfo(&buffer, meta);
    }
    return 0;
}
