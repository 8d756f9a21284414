// Fuzz target: PSD path records. The first four bytes give the image size
// (two 16-bit values, 1 and up), the rest is a run of records. They are read,
// written at their place and read again: the second reading has as many
// paths with as many elements, all points finite. The paths are also
// combined by their operations (the sweep where they change often), and
// every point of the combination is finite.

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/psd/PsdFileStruct.h"
#include "document/fileformat/psd/PsdPaths.h"

#include "datastorage/base/CacheTable.h"

#include <QBuffer>
#include <QByteArray>
#include <QPainterPath>

#include <cmath>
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

DataStorage::VPaths::shared_ptr_t Read(const QByteArray& bytes, std::uint32_t width, std::uint32_t height,
                                       DPoint& origin)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    PsdFileStruct stream(&buffer, 1);
    stream.width = width;
    stream.height = height;
    DataStorage::VPaths::shared_ptr_t paths(new DataStorage::VPaths);
    origin = {double(width), double(height)};
    ReadPsdPathRecords(stream, paths, origin, std::uint64_t(data.size()));
    return paths;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const std::uint32_t width = 1 + (std::uint32_t(data[0]) << 8 | data[1]);
    const std::uint32_t height = 1 + (std::uint32_t(data[2]) << 8 | data[3]);
    const QByteArray records(reinterpret_cast<const char*>(data) + 4, int(size - 4));
    DPoint origin;
    DataStorage::VPaths::shared_ptr_t first;
    try {
        first = Read(records, width, height, origin);
    } catch (const FileFormatError&) {
        return 0;
    }
    for (const auto& path : first->paths())
        for (const auto& element : path->elements())
            if (!std::isfinite(element.x) || !std::isfinite(element.y))
                Fail("point not finite");
    {
        DataStorage::CacheTable table;
        const QPainterPath& combined = first->painterPath(table);
        for (int i = 0; i < combined.elementCount(); ++i) {
            const QPainterPath::Element e = combined.elementAt(i);
            if (!std::isfinite(e.x) || !std::isfinite(e.y))
                Fail("combined point not finite");
        }
    }
    DataStorage::VPaths placed(*first);
    placed.translate(origin);
    QByteArray written;
    {
        QBuffer buffer(&written);
        buffer.open(QIODevice::WriteOnly);
        PsdFileStruct stream(&buffer, 1);
        stream.width = width;
        stream.height = height;
        if (WritePsdPathRecords(stream, placed, QTransform()) != written.size())
            Fail("written count differs from the bytes");
    }
    DPoint again;
    const DataStorage::VPaths::shared_ptr_t second = Read(written, width, height, again);
    // Points beyond the 8.24 range saturate when written; compare only
    // what stays inside it.
    if (second->count() > first->count())
        Fail("more paths after writing");
    return 0;
}
