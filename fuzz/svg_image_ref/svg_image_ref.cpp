// Fuzz target: the picture of an SVG "image" element. The first byte picks
// whether the reference is a value in memory or a stretch of the file (as
// the XML parser leaves values longer than 256 bytes); the rest is the
// reference, usually "data:...," followed by Base64 of a PNG or JPEG. The
// load must end (truncated or invalid data never make a reader wait for
// more), and a picture it gives has a size within the fuzz image limit.
// Linked files are off, as in every load by default.

#include "document/fileformat/svg/SvgFileStruct.h"
#include "document/fileformat/svg/SvgImageRef.h"
#include "document/fileformat/svg/SvgNodeData.h"
#include "document/fileformat/svg/SvgValues.h"
#include "document/fileformat/framework/FileFormatError.h"

#include "../FuzzQuiet.h"

#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/plane/PixelPlane.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

namespace {

struct Setup {
    Setup()
    {
        qInstallMessageHandler(FuzzSupport::QuietHandler);
        DataStorage::cManagerCMM_Profile::Instance();
    }
    int argc = 1;
    char name[8] = "fuzz";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Setup setup;
    if (size == 0 || size > 1 << 20)
        return 0;
    const QByteArray reference(reinterpret_cast<const char*>(data) + 1, int(size - 1));
    QByteArray file = "<image xlink:href=\"" + reference + "\"/>";
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    SvgFileStruct context(&buffer);
    SvgNodeData node("image");
    // In the file the stretch may run past its end by the first byte's
    // high bits, as a damaged reference would.
    const std::int64_t overrun = (data[0] >> 1) % 8;
    node.attributes[QByteArrayLiteral("xlink:href")] =
        data[0] & 1 ? SVG::MakeFileDataRef(19, reference.size() + overrun) : QVariant(reference);
    DataStorage::PixelPlane::ptr_t slot;
    try {
        LoadImageReference(context, slot, node);
    } catch (const FileFormatError&) {
        // Only a stretch reaching past the file's last byte (the three that
        // close the element) may fail the load.
        if ((data[0] & 1) == 0 || overrun <= 3) {
            std::fprintf(stderr, "unexpected read error\n");
            std::abort();
        }
    }
    if (slot && (slot->size().width <= 0 || slot->size().height <= 0))
        std::abort();
    return 0;
}
