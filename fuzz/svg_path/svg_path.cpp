// Fuzz target: SVG path data. The input is the "d" value, read from memory
// and, when long enough, streamed from a file range. The result is "Read
// error!" or a list of M/L/C/Q/Z commands with their point counts, finite
// points, at most four cubics per arc, and whether the data stopped at an
// error; both ways of reading give the same.

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/svg/SvgFileStruct.h"
#include "document/fileformat/svg/SvgPathData.h"
#include "document/fileformat/svg/SvgValues.h"

#include <QBuffer>
#include <QByteArray>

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

// The commands as text, or "error".
QByteArray Read(SvgFileStruct& context, const QVariant& value)
{
    QVariant path;
    bool stopped = false;
    try {
        path = ParsePathData(context, value, &stopped);
    } catch (const FileFormatError& error) {
        if (error.Message() != "Read error!")
            Fail("unexpected error text");
        return "error";
    }
    QByteArray out = stopped ? "stopped " : "";
    for (const QVariant& v : path.toList()) {
        const SVG::Command c = v.value<SVG::Command>();
        const std::size_t expected = c.type == 'C' ? 3 : c.type == 'Q' ? 2 : 1;
        if (c.type != 'M' && c.type != 'L' && c.type != 'C' && c.type != 'Q' && c.type != 'Z')
            Fail("unexpected command");
        if (c.points.size() != expected)
            Fail("wrong point count");
        out += c.type;
        for (const DPoint& p : c.points) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                Fail("point not finite");
            out += QByteArray::number(p.x, 'g', 17) + ',' + QByteArray::number(p.y, 'g', 17) + ' ';
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    SvgFileStruct context(&buffer);
    const QByteArray fromMemory = Read(context, QVariant(bytes));
    const QByteArray fromFile = Read(context, SVG::MakeFileDataRef(0, std::int64_t(size)));
    if (fromMemory != fromFile)
        Fail("memory and file readings differ");
    // Arcs directly: at most four cubics, ending at the end point.
    if (size >= 7) {
        const DPoint start{double(data[0]) - 128, double(data[1]) - 128};
        const DPoint end{double(data[2]) - 128, double(data[3]) - 128};
        const double rx = (double(data[4]) - 128) / 4, ry = (double(data[5]) - 128) / 4;
        if (rx != 0 && ry != 0 && (start.x != end.x || start.y != end.y)) {
            const auto points = ArcToCubics(start, end, data[6] & 1, data[6] & 2, double(data[6]) * 3, rx, ry);
            if (points.size() > 12 || points.size() % 3 != 0)
                Fail("arc segment count");
            if (!points.empty() && (points.back().x != end.x || points.back().y != end.y))
                Fail("arc does not end at its end point");
        }
    }
    return 0;
}
