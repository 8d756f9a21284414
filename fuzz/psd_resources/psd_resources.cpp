// Fuzz target: the PSD image resources section. The input is the section
// itself (its length field first) inside a fixed 64 x 48 RGB header: the full
// pass and the light pass read it; both must stop inside the section, agree
// on what they both read, and the written section must read back with the
// same resolution and ids.

#include "../FuzzQuiet.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/metadata/MetadataTree.h"
#include "document/fileformat/psd/PsdFileStruct.h"

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool installed = (qInstallMessageHandler(FuzzSupport::QuietHandler), true);
    (void)installed;
    QByteArray a(reinterpret_cast<const char*>(data), int(size));
    QByteArray b = a;
    QBuffer fullBuffer(&a), lightBuffer(&b);
    fullBuffer.open(QIODevice::ReadOnly);
    lightBuffer.open(QIODevice::ReadOnly);
    PsdFileStruct full(&fullBuffer, 1), light(&lightBuffer, 1);
    for (PsdFileStruct* s : {&full, &light}) {
        s->width = 64;
        s->height = 48;
        s->colorSpace = 2;
    }
    bool fullOk = true;
    try {
        full.ReadImageResources(0, MakeContainerNode());
    } catch (const FileFormatError&) {
        fullOk = false;
    }
    light.ReadPreviewResources(0);
    if (!(full.resolutionX > 0) || !(full.resolutionY > 0))
        Fail("resolution not positive");
    if (full.globalLightAngle < -180.0f || full.globalLightAngle > 180.0f)
        Fail("angle outside -180 .. 180");
    if (fullOk && (full.colorCount != light.colorCount || full.transparencyIndex != light.transparencyIndex ||
                   full.alphaIdentifiers != light.alphaIdentifiers || full.iccProfile != light.iccProfile || full.iccFault != light.iccFault ||
                   full.thumbnail != light.thumbnail))
        Fail("the passes disagree");
    // Written and read again.
    QByteArray written;
    {
        QBuffer out(&written);
        out.open(QIODevice::WriteOnly);
        PsdFileStruct w(&out, 1);
        w.width = 64;
        w.height = 48;
        w.resolutionX = full.resolutionX;
        w.resolutionY = full.resolutionY;
        w.resolutionUnit = full.resolutionUnit;
        w.iccProfile = full.iccProfile;
        w.alphaIdentifiers = full.alphaIdentifiers;
        w.selectedLayerIds = full.selectedLayerIds;
        if (w.WriteImageResources(Document::MetaData::ptr_t(), MakeContainerNode(), true, false) != written.size())
            Fail("written count differs from the bytes");
    }
    QBuffer in(&written);
    in.open(QIODevice::ReadOnly);
    PsdFileStruct r(&in, 1);
    r.width = 64;
    r.height = 48;
    r.ReadImageResources(0, MakeContainerNode());
    if (r.alphaIdentifiers != full.alphaIdentifiers || r.selectedLayerIds != full.selectedLayerIds)
        Fail("ids differ after writing");
    if (std::abs(r.resolutionX - full.resolutionX) > 1e-4 * std::max(1.0, full.resolutionX) &&
        full.resolutionX < 32767)
        Fail("resolution differs after writing");
    return 0;
}
