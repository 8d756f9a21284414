// Fuzz target: TIFF tag directories. The input is a TIFF file (or the TIFF
// block of an EXIF segment): its directories are read into a tree, the image
// directories listed (which reads JPEG thumbnail headers in place), and the
// first directory written back and read again. The walk must stay within
// its limits whatever the links say, and the listing must only name
// directories that the tree holds.

#include "../FuzzQuiet.h"
#include "document/fileformat/metadata/ImageDirectoryList.h"
#include "document/fileformat/metadata/TagDirectoryWriter.h"
#include "document/fileformat/metadata/TagsFileStruct.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Ilvex::Document::FileFormat;

namespace {

using FuzzSupport::QuietHandler;

std::int64_t CountNodes(const ContainerNodePtr& c, int depth)
{
    if (depth > 64) {
        std::fprintf(stderr, "tree deeper than 64\n");
        std::abort();
    }
    std::int64_t n = std::int64_t(c->data.size());
    for (const auto& child : c->containers)
        n += 1 + CountNodes(child, depth + 1);
    return n;
}

ContainerNodePtr ReadTree(QByteArray& bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TagsFileStruct tags(&buffer, BaseReadWrite::LittleEndian);
    ContainerNodePtr root = MakeNamedContainerNode("/");
    if (tags.ReadDirectories(root) && tags.Pos() != 8) {
        std::fprintf(stderr, "position %lld after reading\n", static_cast<long long>(tags.Pos()));
        std::abort();
    }
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(QuietHandler), true);
    (void)quiet;
    QByteArray bytes(reinterpret_cast<const char*>(data), int(std::min<size_t>(size, 1 << 22)));
    const ContainerNodePtr root = ReadTree(bytes);
    if (CountNodes(root, 0) > DirectoryVisits::MaxEntries + 4 * DirectoryVisits::MaxDirectories + 8) {
        std::fprintf(stderr, "more nodes than the limits allow\n");
        std::abort();
    }

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite stream(&buffer, BaseReadWrite::LittleEndian);
    for (const ImageDirectoryInfo& info : ListImageDirectories(stream, root)) {
        if (info.path != "/TMP/MakerNote/PreviewImage" && GetContainerByPath(root, info.path)->IsEmpty()) {
            std::fprintf(stderr, "listed %s is not in the tree\n", info.path.constData());
            std::abort();
        }
    }

    const ContainerNodePtr ifd0 = GetContainerByPath(root, "TMP/IFD0");
    if (!ifd0->IsEmpty()) {
        QByteArray out;
        QBuffer target(&out);
        target.open(QIODevice::ReadWrite);
        BaseReadWrite s(&target, (size & 1) ? BaseReadWrite::BigEndian : BaseReadWrite::LittleEndian);
        try {
            s.WriteWord(s.ByteOrder());
            s.WriteWord(42);
            s.WriteDword(8);
            std::vector<std::uint32_t> positions;
            std::uint32_t next = 0;
            WriteExifDirectories(ifd0, s, positions, &next);
            for (std::uint32_t p : positions)
                if (std::int64_t(p) + 4 > s.Size()) {
                    std::fprintf(stderr, "offset field outside the block\n");
                    std::abort();
                }
        } catch (...) {
        }
        ReadTree(out);
    }
    return 0;
}
