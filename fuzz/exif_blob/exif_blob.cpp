// Fuzz target: raw EXIF blocks. The input is parsed, its tree copied into a
// document's metadata, a block built from that and parsed again; a block of
// our own must always parse to a tree with its sections.

#include "../FuzzQuiet.h"
#include "document/fileformat/metadata/ExifBlob.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

using FuzzSupport::QuietHandler;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(QuietHandler), true);
    (void)quiet;
    const ContainerNodePtr root = ParseExifBlob(reinterpret_cast<const char*>(data), std::uint32_t(size));
    if (root->name != "/" || GetChildContainer(root, "STD")->name != "STD"
        || GetChildContainer(root, "EXIF")->name != "EXIF") {
        std::fprintf(stderr, "root without its sections\n");
        std::abort();
    }
    MetaData::ptr_t md;
    TreeToMetaData(md, root);
    std::vector<std::uint8_t> blob;
    QString error;
    BuildExifBlob(md, blob, error, ExifBlobLookInStd);
    if (blob.size() < 8 + 18 + 6 || blob[0] != 'I' || blob[1] != 'I') {
        std::fprintf(stderr, "no block built\n");
        std::abort();
    }
    const ContainerNodePtr again = ParseExifBlob(reinterpret_cast<const char*>(blob.data()), std::uint32_t(blob.size()));
    if (GetChildContainer(again, "EXIF")->name != "EXIF") {
        std::fprintf(stderr, "own block not read\n");
        std::abort();
    }
    return 0;
}
