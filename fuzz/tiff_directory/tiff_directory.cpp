// Fuzz target: TIFF directory decoding. The input is a TIFF file: its
// directories are walked and the image directory chosen and decoded, then
// every directory of the tree is decoded in turn, the summary, the basic
// metadata and the profile read, and the codec installed. Whatever a
// decoding accepts must keep the sizes the readers derive within the limits
// it promises.

#include "../FuzzQuiet.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/FormatTypes.h"
#include "document/fileformat/framework/ImageLimits.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include "cmm/profile/Profile.h"

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

namespace {

using FuzzSupport::QuietHandler;

// Ends the process by abort instead of throwing, so none of the FileFormatError handlers around
// the callers can swallow a broken check.
void Fail(const char* what)
{
    std::fprintf(stderr, "decoded directory breaks its promise: %s\n", what);
    std::abort();
}

// Holds only for a structure whose last decode returned true, which is when both callers run it.
// The first check that fails ends the run, so later ones may rely on earlier ones.
void CheckDecoded(const TiffFileStruct& t)
{
    if (!IsImageSizeAllowed(t.imageWidth, t.imageLength) || t.imageWidth == 0 || t.imageLength == 0)
        Fail("image size");
    if (t.rowsPerStrip < 1 || t.rowsPerStrip > t.imageLength)
        Fail("rows per strip");
    if (t.tiled) {
        // Zero needs its own test because 0 % 16 is 0 and would pass as a multiple.
        if (t.tileWidth == 0 || t.tileLength == 0 || t.tileWidth % 16 || t.tileLength % 16 || t.tileDepth == 0)
            Fail("tile size");
        if (t.RawTileBytes() > kMaxTiffBlockBytes)
            Fail("tile bytes");
    } else if (t.RawRowBytes() > kMaxTiffBlockBytes) {
        Fail("row bytes");
    }
    if (t.samplesPerPixel < 1 || t.samplesPerPixel < t.SlotCount() || t.PlanesRead() > t.samplesPerPixel)
        Fail("samples per pixel");
    // A list longer than the blocks to be read passes; only a shorter one would leave a block
    // without an offset.
    if (std::int64_t(t.blockOffsets.size()) < t.BlocksRead())
        Fail("offsets list");
    if (t.orientation < 1 || t.orientation > 8)
        Fail("orientation");
    if (t.bitsPerSample < 1 || t.bitsPerSample > 64)
        Fail("bits per sample");
}

// Walks the tree depth first, parents before children, and decodes each matching directory into
// the same t, so every decode starts from the fields the previous one left.
void DecodeAll(TiffFileStruct& t, const ContainerNodePtr& container, int depth)
{
    if (depth > 20)
        return;
    for (const ContainerNodePtr& child : container->containers) {
        if (child->name.startsWith("IFD") || child->name.startsWith("SubIFD")) {
            try {
                // The second argument follows the depth and cycles through 1 to 8: depth 0 gives
                // 1, depth 7 gives 8, depth 8 gives 1 again.
                if (t.DecodeDirectory(child, 1 + unsigned(depth % 8))) {
                    CheckDecoded(t);
                    try {
                        t.SetupCodec();
                    } catch (const FileFormatError&) {
                    }
                }
            } catch (const FileFormatError&) {
            }
        }
        // Outside the name test and both handlers, so children are visited even under a node that
        // has another name or was refused.
        DecodeAll(t, child, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(QuietHandler), true);
    (void)quiet;
    // Input past 4194304 bytes is ignored, which also keeps the size within int.
    QByteArray bytes(reinterpret_cast<const char*>(data), int(std::min<size_t>(size, 1 << 22)));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        TiffFileStruct tiff(&buffer);
        const ContainerNodePtr root = MakeNamedContainerNode("/");
        bool decoded = false;
        // A refusal here leaves decoded false, and the steps below still run on whatever root
        // holds by then.
        try {
            decoded = tiff.ReadDirectories(root);
        } catch (const FileFormatError&) {
        }
        if (decoded)
            CheckDecoded(tiff);
        tiff.ReadStdInfo(root);
        SharedPtr<CMM::cProfile> profile;
        ReadTiffIccProfile(root, profile);
        DecodeAll(tiff, GetChildContainer(root, "TMP"), 0);

        // A second structure, so that GetImageInfo does not start from fields left by DecodeAll.
        TiffFileStruct fresh(&buffer);
        ImageInfo info;
        try {
            if (fresh.GetImageInfo(info) && (info.width <= 0 || info.height <= 0))
                Fail("image info");
        } catch (const FileFormatError&) {
        }
    } catch (const FileFormatError&) {
    }
    return 0;
}
