// Fuzz target: the vector value records of the native format.
//
// The first byte chooses the reader of the rest (modulo 11): 0 to 4 a path
// list of revision 1 to 5, 5 a gradient, 6 a gradient placement, 7 a fill,
// 8 a stroke, 9 and 10 a document path record of the plain and the sized
// kind (its mask rendered). Whatever reads without an error must be safe to use (paths
// well formed, stops, opacities, widths and dashes inside their ranges, no
// non-finite placement value), and must survive the writer: written and read
// again it writes the same bytes.

#include "../FuzzQuiet.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/native/BlockFileStruct.h"
#include "document/fileformat/native/NativePaths.h"
#include "document/fileformat/stream/BaseReadWrite.h"
#include "document/objects/DocPath.h"

#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PixelPlane.h"

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using namespace Ilvex::Document::FileFormat::Native;

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void Check(bool ok, const char* what)
{
    if (!ok)
        Fail(what);
}

struct Stream {
    explicit Stream(const QByteArray& bytes = QByteArray())
        : data(bytes)
    {
        device.setBuffer(&data);
        device.open(QIODevice::ReadWrite);
    }
    QByteArray data;
    QBuffer device;
    BaseReadWrite stream{&device, BaseReadWrite::LittleEndian};
};

// Reads one value of the kind from the bytes; false on a format error.
template <class Value, class Read>
bool ReadFrom(const QByteArray& bytes, Value& out, Read&& read)
{
    if (bytes.isEmpty())
        return false;
    Stream s(bytes);
    BlockFileStruct block(s.stream, 0, std::uint64_t(bytes.size()));
    try {
        read(block, out);
    } catch (const FileFormatError&) {
        return false;
    }
    return true;
}

template <class Value, class Write>
QByteArray WriteOut(const Value& value, Write&& write)
{
    Stream s;
    const std::int64_t n = write(s.stream, value);
    Check(n == s.data.size(), "reported length differs from the bytes written");
    return s.data;
}

// Read, check, write; then read the written bytes and write them again: the
// two writes must agree.
template <class Value, class Read, class Write, class Safe>
void RoundTrip(const QByteArray& bytes, Read&& read, Write&& write, Safe&& safe)
{
    Value first;
    if (!ReadFrom(bytes, first, read))
        return;
    safe(first);
    const QByteArray once = WriteOut(first, write);
    Value second;
    Check(ReadFrom(once, second, read) || once.isEmpty(), "written record does not read back");
    safe(second);
    Check(WriteOut(second, write) == once, "record changes when written again");
}

void SafePaths(const DataStorage::VPaths::shared_ptr_t& paths)
{
    Check(bool(paths), "no path set");
    for (int i = 0; i < paths->count(); ++i) {
        const DataStorage::VPath* p = paths->at(i);
        Check(p, "null path");
        Check(DataStorage::VPath::isWellFormed(p->elements()), "path not well formed");
        Check(p->operation() >= 0 && p->operation() < PathOperationCount, "operation out of range");
    }
}

void Paths(const QByteArray& bytes, int revision)
{
    // The revision a set is written with depends on its payloads, and it
    // decides how the written bytes read back.
    RoundTrip<DataStorage::VPaths::shared_ptr_t>(
        bytes, [&](BlockFileStruct& b, DataStorage::VPaths::shared_ptr_t& out) { ReadPathList(b, revision, out); },
        [&](BaseReadWrite& s, const DataStorage::VPaths::shared_ptr_t& paths) {
            revision = PathListRevisionFor(*paths);
            return WritePathList(s, *paths, revision);
        },
        SafePaths);
}

void SafeGradient(const GradientData& g)
{
    Check(g.smooth >= 0 && g.smooth <= 100, "smoothness out of range");
    Check(g.points.size() >= 2, "fewer than two stops");
    for (const GradientPoint& p : g.points) {
        Check(p.position >= 0.0f && p.position <= 1.0f, "stop position out of range");
        Check(p.opacity >= 0 && p.opacity <= 100, "stop opacity out of range");
    }
}

void SafeFill(const FillSettings& f)
{
    Check(f.mode >= 0 && f.mode <= 2, "fill mode out of range");
    Check(f.opacity >= 0 && f.opacity <= 100, "fill opacity out of range");
    Check(f.gradientType >= 0 && f.gradientType <= 4, "gradient type out of range");
    Check(std::isfinite(f.offsetX) && std::isfinite(f.offsetY) && std::isfinite(f.angle), "non-finite placement");
    Check(f.scale >= FillSettings::MinScale && f.scale <= FillSettings::MaxScale, "scale out of range");
}

void SafeStroke(const StrokeSettings& s)
{
    Check(s.mode >= 0 && s.mode <= 2, "stroke mode out of range");
    Check(s.width >= 0 && s.width <= StrokeSettings::MaxWidth, "width out of range");
    Check(s.opacity >= 0 && s.opacity <= 100, "stroke opacity out of range");
    Check(s.penStyle >= 1 && s.penStyle <= 6, "pen style out of range");
    for (const float d : s.dashPattern)
        Check(d >= 0.0f && d <= StrokeSettings::MaxDash, "dash out of range");
}

void DocPathRecord(const QByteArray& bytes, std::uint32_t key)
{
    DataStorage::tBufferMgr<DataStorage::PixelPlane> context;
    RoundTrip<DocPath>(
        bytes, [&](BlockFileStruct& b, DocPath& p) { ReadDocPathRecord(b, key, p, context); },
        [&](BaseReadWrite& s, const DocPath& p) {
            key = DocPathKeyFor(p);
            return WriteDocPathRecord(s, &p);
        },
        [](const DocPath& p) {
            SafePaths(p.GetData().paths);
            Check(std::isfinite(p.GetData().scaleX) && std::isfinite(p.GetData().angle), "non-finite placement");
        });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(FuzzSupport::QuietHandler), true);
    (void)quiet;
    if (size < 2)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), int(size - 1));
    const int selector = data[0] % 11;
    switch (selector) {
    case 5:
        RoundTrip<GradientData>(
            bytes, [](BlockFileStruct& b, GradientData& g) { g = ReadGradientRecord(b); },
            [](BaseReadWrite& s, const GradientData& g) { return WriteGradientRecord(s, g); }, SafeGradient);
        break;
    case 6:
        RoundTrip<FillSettings>(
            bytes, [](BlockFileStruct& b, FillSettings& f) { ReadGradientPlacement(b, f); },
            [](BaseReadWrite& s, const FillSettings& f) { return WriteGradientPlacement(s, f); }, SafeFill);
        break;
    case 7:
        RoundTrip<FillSettings>(
            bytes, [](BlockFileStruct& b, FillSettings& f) { ReadFillRecord(b, f); },
            [](BaseReadWrite& s, const FillSettings& f) { return WriteFillRecord(s, f); }, SafeFill);
        break;
    case 8:
        RoundTrip<StrokeSettings>(
            bytes, [](BlockFileStruct& b, StrokeSettings& st) { ReadStrokeRecord(b, st); },
            [](BaseReadWrite& s, const StrokeSettings& st) { return WriteStrokeRecord(s, st); }, SafeStroke);
        break;
    case 9:
        DocPathRecord(bytes, DocPathKeyOther);
        break;
    case 10:
        DocPathRecord(bytes, DocPathKeyOtherSized);
        break;
    default:
        Paths(bytes, selector + 1);
        break;
    }
    return 0;
}
