#include "document/fileformat/psd/PsdPaths.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/psd/PsdFileStruct.h"

#include "document/fileformat/psd/PsdKeys.h"

#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PixelPlane.h"

#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Ilvex::Document::FileFormat {

namespace {

constexpr double kFraction = 5.960464477539063e-08; // 2^-24

void SkipOrFail(PsdFileStruct& stream, std::int64_t count)
{
    if (!stream.Skip(count))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
}

// The length record's operation says how its subpath combines with the
// shape drawn so far: 1 combine, 2 subtract, 3 intersect, 0 exclude (the
// document's 0 add, 1 subtract, 2 intersect, 3 exclude), and -1 draws the
// subpath as one shape with the subpath before, taking its operation.
constexpr std::int16_t kMergedCode = -1;

int OperationOfCode(std::int16_t code)
{
    switch (code) {
    case 0:
        return 3;
    case 1:
        return 0;
    case 3:
        return 2;
    default:
        return 1;
    }
}

std::uint16_t CodeOfOperation(int operation)
{
    switch (operation) {
    case 0:
        return 1;
    case 2:
        return 3;
    case 3:
        return 0;
    default:
        return 2;
    }
}

std::int32_t Fixed(double value, double size)
{
    const double scaled = size > 0 ? value / size * 16777216.0 : 0.0;
    // A point that is no number goes to the origin.
    if (scaled != scaled)
        return 0;
    const double rounded = scaled < 0 ? scaled - 0.5 : scaled + 0.5;
    // Points far outside the image saturate instead of wrapping.
    if (!(rounded > -2147483648.0))
        return INT32_MIN;
    if (!(rounded < 2147483647.0))
        return INT32_MAX;
    return std::int32_t(rounded);
}

std::int64_t WriteZeros(PsdFileStruct& stream, int count)
{
    static const char zeros[24] = {};
    stream.WriteBytes(zeros, count);
    return count;
}

// The knots (in pixels) as one more subpath of path.
void AppendKnots(DataStorage::VPath& path, const PsdSubpath& subpath)
{
    const auto& knots = subpath.knots;
    path.moveTo(knots[0].anchor.x, knots[0].anchor.y);
    for (std::size_t i = 1; i < knots.size(); ++i)
        path.cubicTo(knots[i - 1].leaving, knots[i].preceding, knots[i].anchor);
    if (subpath.closed)
        path.cubicTo(knots.back().leaving, knots.front().preceding, knots.front().anchor);
}

// Twice the signed area of the subpath (in pixels, closed), from its
// flattened outline.
double SignedArea(const PsdSubpath& subpath)
{
    const auto& knots = subpath.knots;
    QPainterPath outline(QPointF(knots[0].anchor.x, knots[0].anchor.y));
    auto segment = [&](const PsdKnot& from, const PsdKnot& to) {
        outline.cubicTo(QPointF(from.leaving.x, from.leaving.y), QPointF(to.preceding.x, to.preceding.y),
                        QPointF(to.anchor.x, to.anchor.y));
    };
    for (std::size_t i = 1; i < knots.size(); ++i)
        segment(knots[i - 1], knots[i]);
    segment(knots.back(), knots.front());
    double area = 0;
    for (const QPolygonF& polygon : outline.toSubpathPolygons())
        for (int i = 0; i < polygon.size(); ++i) {
            const QPointF a = polygon[i], b = polygon[(i + 1) % polygon.size()];
            area += a.x() * b.y() - b.x() * a.y();
        }
    return area;
}

// The subpaths of one shape act on the shapes before as one: their union.
// One path holds them as its subpaths, each turned to wind the same way and
// filled by the winding rule, which is the union of subpaths that do not
// cross themselves. The subpath (knots in pixels) is appended to a copy of
// shape, or starts a path when shape is null.
// The subpath appended to the joined path of its shape, turned so that all
// of them run one way.
void JoinShape(PsdSubpath& subpath, DataStorage::VPath& joined)
{
    if (SignedArea(subpath) < 0) {
        std::reverse(subpath.knots.begin(), subpath.knots.end());
        for (PsdKnot& knot : subpath.knots)
            std::swap(knot.preceding, knot.leaving);
    }
    joined.setWindingFill(true);
    AppendKnots(joined, subpath);
}

// A new joined path of a shape, starting with its first subpath.
DataStorage::VPath::shared_ptr_t StartShape(PsdSubpath& subpath)
{
    DataStorage::VPath::shared_ptr_t joined(new DataStorage::VPath);
    joined->setOperation(OperationOfCode(subpath.operation));
    JoinShape(subpath, *joined);
    return joined;
}

} // namespace

std::uint16_t ReadPsdPathRecords(PsdFileStruct& stream, DataStorage::VPaths::shared_ptr_t& paths, DPoint& origin,
                                 std::uint64_t byteCount)
{
    std::vector<PsdSubpath> subpaths;
    std::uint16_t fill = 0, initialFill = 0;
    std::uint64_t left = byteCount;
    while (left >= 26) {
        left -= 26;
        const std::uint16_t selector = stream.ReadWord();
        switch (selector) {
        case 0:
        case 3: {
            stream.ReadWord(); // the knot count
            const std::int16_t operation = std::int16_t(stream.ReadWord());
            PsdSubpath subpath;
            subpath.operation = operation;
            subpath.fill = fill;
            subpath.closed = selector == 0;
            // Nothing is reserved for the count: a record claims up to 65535
            // knots in 26 bytes, so a block of such records would reserve
            // far more than it holds. The knots grow as they are read.
            subpaths.push_back(std::move(subpath));
            SkipOrFail(stream, 20);
            break;
        }
        case 1:
        case 2:
        case 4:
        case 5: {
            double v[6];
            for (double& value : v)
                value = double(std::int32_t(stream.ReadDword())) * kFraction;
            if (!subpaths.empty())
                subpaths.back().knots.push_back(PsdKnot{{v[1], v[0]}, {v[3], v[2]}, {v[5], v[4]}});
            break;
        }
        case 6:
            fill = stream.ReadWord() & 3;
            SkipOrFail(stream, 22);
            break;
        case 7:
            SkipOrFail(stream, 24);
            break;
        case 8:
            initialFill = stream.ReadWord() == 1 ? 1 : 0;
            SkipOrFail(stream, 22);
            break;
        default:
            SkipOrFail(stream, 24);
            break;
        }
    }
    if (left > 0)
        SkipOrFail(stream, std::int64_t(left));
    if (subpaths.empty())
        return initialFill;
    if (!paths)
        paths = new DataStorage::VPaths;
    paths.detach();
    // A merged subpath takes the operation of the shape it joins. An
    // intersecting or excluding shape acts once with all its subpaths: they
    // become one path (StartShape, JoinShape), and a merged subpath whose shape has no
    // path yet starts it; under combine and subtract one by one is the same.
    std::int16_t component = 1;
    bool first = true;
    // The slot of the intersecting or excluding shape being read, its first
    // subpath, and whether subpaths joined it yet.
    std::size_t shape = SIZE_MAX;
    PsdSubpath* shapeLead = nullptr;
    bool shapeJoined = false;
    auto lowerOrigin = [&](const DataStorage::VPath& path) {
        const DRect bounds = path.boundingRect();
        origin.x = std::min(origin.x, bounds.left);
        origin.y = std::min(origin.y, bounds.top);
    };
    for (PsdSubpath& subpath : subpaths) {
        const bool merged = subpath.operation == kMergedCode;
        if (merged) {
            subpath.operation = component;
        } else {
            if (subpath.operation < 0 || subpath.operation > 3)
                subpath.operation = 1;
            component = subpath.operation;
            shape = SIZE_MAX;
        }
        DataStorage::VPath::shared_ptr_t path = BuildPsdSubpath(stream, subpath);
        if (!path || !path->isValid(true, true))
            continue;
        if (merged && shape != SIZE_MAX) {
            DataStorage::VPath::shared_ptr_t& slot = paths->paths()[shape];
            if (!shapeJoined)
                slot = StartShape(*shapeLead);
            shapeJoined = true;
            // The joined path is this reader's alone: each subpath is
            // appended to it, not to a copy.
            slot.detach();
            JoinShape(subpath, *slot);
            lowerOrigin(*path);
            continue;
        }
        // Subtracting first takes the shape out of a full mask: the whole
        // canvas goes before it. The corner is the canvas's too: nothing
        // above or left of the corner is drawn.
        if (first && path->operation() == 1) {
            DataStorage::VPath::shared_ptr_t canvas(new DataStorage::VPath);
            canvas->setWindingFill(path->isWindingFill());
            canvas->moveTo(0, 0);
            canvas->lineTo(double(stream.width), 0);
            canvas->lineTo(double(stream.width), double(stream.height));
            canvas->lineTo(0, double(stream.height));
            canvas->lineTo(0, 0);
            lowerOrigin(*canvas);
            paths->append(canvas);
        }
        first = false;
        lowerOrigin(*path);
        paths->append(path);
        if (component == 0 || component == 3) {
            shape = paths->paths().size() - 1;
            shapeLead = &subpath;
            shapeJoined = false;
        }
    }
    paths->translate({-origin.x, -origin.y});
    return initialFill;
}

DataStorage::VPath::shared_ptr_t BuildPsdSubpath(const PsdFileStruct& stream, PsdSubpath& subpath)
{
    if (subpath.knots.empty())
        return {};
    const double width = stream.width, height = stream.height;
    for (PsdKnot& knot : subpath.knots)
        for (DPoint* p : {&knot.preceding, &knot.anchor, &knot.leaving}) {
            p->x *= width;
            p->y *= height;
        }
    DataStorage::VPath::shared_ptr_t path(new DataStorage::VPath);
    path->setOperation(OperationOfCode(subpath.operation));
    path->setWindingFill(subpath.fill != 0);
    AppendKnots(*path, subpath);
    return path;
}

std::int64_t WritePsdPathRecords(PsdFileStruct& stream, const DataStorage::VPaths& paths, const QTransform& transform,
                                 std::uint16_t initialFill)
{
    const bool winding = !paths.isEmpty() && paths.at(0) && paths.at(0)->isWindingFill();
    stream.WriteWord(6);
    stream.WriteWord(winding ? 1 : 0);
    WriteZeros(stream, 22);
    stream.WriteWord(8);
    stream.WriteWord(initialFill == 1 ? 1 : 0);
    WriteZeros(stream, 22);
    std::int64_t written = 52;
    bool first = true;
    for (const auto& source : paths.paths()) {
        if (!source)
            continue;
        // A private copy: the document's paths never change.
        DataStorage::VPath copy(*source);
        copy.transform(transform, true);
        // The first path starts the shape whatever its operation; a reader
        // subtracts a first subpath from a full mask, so it is written as
        // combined.
        if (first && copy.operation() == 1)
            copy.setOperation(0);
        const std::int64_t records = WritePsdSubpathRecords(stream, copy);
        first = first && records == 0;
        written += records;
    }
    return written;
}

std::int64_t WritePsdSubpathRecords(PsdFileStruct& stream, const DataStorage::VPath& path)
{
    const std::uint16_t operation = CodeOfOperation(path.operation());
    const auto& elements = path.elements();
    if (elements.empty()) {
        stream.WriteWord(3);
        stream.WriteWord(0);
        stream.WriteWord(operation);
        WriteZeros(stream, 20);
        return 26;
    }
    // Subpaths run from a first element up to the next move; the points of
    // lines are written as cubics with their controls on the ends.
    std::vector<std::vector<DPoint>> subpaths;
    for (const auto& element : elements) {
        if (element.type == DataStorage::VPath::MoveTo && !subpaths.empty() && !subpaths.back().empty())
            subpaths.emplace_back();
        if (subpaths.empty())
            subpaths.emplace_back();
        std::vector<DPoint>& points = subpaths.back();
        if (element.type == DataStorage::VPath::LineTo && !points.empty()) {
            const DPoint previous = points.back();
            points.push_back(previous);
            points.push_back(element.point());
            points.push_back(element.point());
        } else {
            points.push_back(element.point());
        }
    }
    const double width = stream.width, height = stream.height;
    auto writePoint = [&](DPoint p) {
        stream.WriteDword(std::uint32_t(Fixed(p.y, height)));
        stream.WriteDword(std::uint32_t(Fixed(p.x, width)));
    };
    std::int64_t written = 0;
    bool firstSubpath = true;
    for (const std::vector<DPoint>& p : subpaths) {
        const std::size_t n = p.size();
        // A lone point has no segment and no leaving control point.
        if (n < 2)
            continue;
        const bool closed = std::fabs(p[0].x - p[n - 1].x) <= 9.999999974752427e-07 &&
                            std::fabs(p[0].y - p[n - 1].y) <= 9.999999974752427e-07;
        std::vector<PsdKnot> knots;
        knots.push_back(PsdKnot{closed ? p[n - 2] : p[0], p[0], p[1]});
        for (std::size_t k = 2; k + 2 < n; k += 3)
            knots.push_back(PsdKnot{p[k], p[k + 1], p[k + 2]});
        if (!closed)
            knots.push_back(PsdKnot{p[n - 2], p[n - 1], p[n - 1]});
        stream.WriteWord(closed ? 0 : 3);
        stream.WriteWord(std::uint16_t(std::min<std::size_t>(knots.size(), 65535)));
        stream.WriteWord(!firstSubpath && path.isWindingFill() ? std::uint16_t(kMergedCode) : operation);
        firstSubpath = false;
        WriteZeros(stream, 20);
        written += 26;
        for (std::size_t i = 0; i < knots.size() && i < 65535; ++i) {
            stream.WriteWord(closed ? 2 : 5);
            writePoint(knots[i].preceding);
            writePoint(knots[i].anchor);
            writePoint(knots[i].leaving);
            written += 26;
        }
    }
    return written;
}

namespace {

// The name in the local 8-bit encoding, cut at a character boundary so that
// the count byte can hold its length.
QByteArray PathName(const QString& name)
{
    QByteArray bytes = name.toLocal8Bit();
    if (bytes.size() <= 255)
        return bytes;
    QString cut = name;
    while (!cut.isEmpty() && bytes.size() > 255) {
        cut.chop(cut.size() >= 2 && cut.at(cut.size() - 1).isLowSurrogate() ? 2 : 1);
        bytes = cut.toLocal8Bit();
    }
    return bytes;
}

QTransform PlacementOf(const DocPath& path)
{
    DataStorage::tBufferMgr<DataStorage::PixelPlane> context;
    return path.GetData().GetTransform(context).matrix;
}

bool HasPaths(const DocPath& path)
{
    const auto& paths = path.GetData().paths;
    return paths && !paths->isEmpty();
}

} // namespace

std::int64_t PsdFileStruct::WritePathResources()
{
    std::int64_t written = 0;
    std::uint16_t nextId = 2000;
    for (const DocPath::ptr_t& path : pathsToWrite) {
        if (!path || !HasPaths(*path))
            continue;
        const bool workPath = path->GetId() == 1;
        WriteDword(PsdCode("8BIM"));
        WriteWord(workPath ? 1025 : nextId);
        written += 6;
        if (workPath) {
            written += WriteWord(0);
        } else {
            const QByteArray name = PathName(path->GetName());
            written += WriteByte(std::uint8_t(name.size()));
            written += WriteBytes(name.constData(), name.size());
            if ((name.size() & 1) == 0)
                written += WriteByte(0);
        }
        const std::int64_t lengthAt = Pos();
        written += WriteDword(0);
        const std::int64_t records = WritePsdPathRecords(*this, *path->GetData().paths, PlacementOf(*path));
        Seek(lengthAt);
        WriteDword(std::uint32_t(records));
        Skip(records);
        written += records;
        if (!workPath && ++nextId > 2997)
            break;
    }
    return written;
}

std::int64_t PsdFileStruct::WriteVectorMaskData(const PsdLayerRecord& record)
{
    if (!record.vectorMask)
        return 0;
    std::int64_t written = WriteDword(3);
    written += WriteDword(record.vectorMaskFlags);
    const auto& paths = record.vectorMask->GetData().paths;
    if (paths && !paths->isEmpty())
        written += WritePsdPathRecords(*this, *paths, PlacementOf(*record.vectorMask));
    else
        written += WritePsdPathRecords(*this, DataStorage::VPaths(), QTransform(),
                                       record.vectorMask->ShowsAllWithoutPaths() ? 1 : 0);
    while (written % 4)
        written += WriteByte(0);
    return written;
}

} // namespace Ilvex::Document::FileFormat
