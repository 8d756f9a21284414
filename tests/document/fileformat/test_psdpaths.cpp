// PSD path records: reading runs of records into paths (operations, fill
// rules, closing, 8.24 fractions of the image size, the origin taken out),
// writing paths as records, and read, write and read again.

#include "document/fileformat/psd/PsdFileStruct.h"
#include "document/fileformat/psd/PsdPaths.h"

#include <gtest/gtest.h>

#include "datastorage/base/CacheTable.h"
#include "datastorage/paths/PathCache.h"
#include "datastorage/paths/PathFold.h"
#include "support/ThreadCpuTime.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <random>
#include <utility>
#include <vector>

#include <sys/resource.h>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;
using DataStorage::VPath;
using DataStorage::VPaths;

namespace {

struct Records {
    QByteArray bytes;
    void u16(std::uint16_t v) { bytes.append(char(v >> 8)).append(char(v)); }
    void s32(std::int32_t v)
    {
        const std::uint32_t u = std::uint32_t(v);
        u16(std::uint16_t(u >> 16));
        u16(std::uint16_t(u));
    }
    void length(bool closed, std::uint16_t knots, std::uint16_t operation)
    {
        u16(closed ? 0 : 3);
        u16(knots);
        u16(operation);
        bytes.append(QByteArray(20, '\0'));
    }
    // Fractions of the image size, (x, y) pairs.
    void knot(bool closed, DPoint preceding, DPoint anchor, DPoint leaving)
    {
        u16(closed ? 1 : 4);
        for (DPoint p : {preceding, anchor, leaving}) {
            s32(std::int32_t(std::lround(p.y * 16777216.0)));
            s32(std::int32_t(std::lround(p.x * 16777216.0)));
        }
    }
    void fill(std::uint16_t value)
    {
        u16(6);
        u16(value);
        bytes.append(QByteArray(22, '\0'));
    }
    void initialFill(std::uint16_t value)
    {
        u16(8);
        u16(value);
        bytes.append(QByteArray(22, '\0'));
    }
    // A closed polygon of corner knots (fractions of the image size).
    void polygon(std::uint16_t operation, std::initializer_list<DPoint> corners)
    {
        length(true, std::uint16_t(corners.size()), operation);
        for (DPoint p : corners)
            knot(true, p, p, p);
    }
};

struct Read {
    Read(const QByteArray& records, std::uint32_t width, std::uint32_t height, DPoint start)
        : data(records), buffer(&data), origin(start), paths(new VPaths("Path"))
    {
        buffer.open(QIODevice::ReadOnly);
        stream = std::make_unique<PsdFileStruct>(&buffer, 1);
        stream->width = width;
        stream->height = height;
        ReadPsdPathRecords(*stream, paths, origin, std::uint64_t(data.size()));
    }
    QByteArray data;
    QBuffer buffer;
    std::unique_ptr<PsdFileStruct> stream;
    DPoint origin;
    VPaths::shared_ptr_t paths;
};

QByteArray Write(const VPaths& paths, std::uint32_t width, std::uint32_t height)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    PsdFileStruct stream(&buffer, 1);
    stream.width = width;
    stream.height = height;
    const std::int64_t written = WritePsdPathRecords(stream, paths, QTransform());
    EXPECT_EQ(written, out.size());
    return out;
}

} // namespace

TEST(PsdPaths, ReadingRecords)
{
    {
        Records r;
        r.fill(1);
        Read read(r.bytes, 1000, 500, {1000, 500});
        EXPECT_TRUE(read.paths->isEmpty());
        EXPECT_EQ(read.origin.x, 1000);
        EXPECT_EQ(read.origin.y, 500);
    }
    // A closed square of four knots in a 1000 x 500 image, 0x800000 = 1/2.
    Records r;
    r.fill(1);
    r.knot(true, {0.9, 0.9}, {0.9, 0.9}, {0.9, 0.9});  // orphan: no length record before it
    r.length(true, 4, 0);
    for (DPoint p : {DPoint{0.5, 0.5}, DPoint{0.75, 0.5}, DPoint{0.75, 0.75}, DPoint{0.5, 0.75}})
        r.knot(true, p, p, p);
    r.bytes.append(QByteArray(10, '\0'));  // a tail shorter than a record
    Read read(r.bytes, 1000, 500, {1000, 500});
    ASSERT_EQ(read.paths->count(), 1);
    const VPath& square = *read.paths->at(0);
    EXPECT_EQ(read.origin.x, 500);
    EXPECT_EQ(read.origin.y, 250);
    EXPECT_EQ(read.stream->Pos(), r.bytes.size());
    EXPECT_TRUE(square.isWindingFill());
    EXPECT_EQ(square.operation(), 3);  // code 0, exclude
    // A move and four cubics; the last ends where the first knot is.
    ASSERT_EQ(square.count(), 1 + 4 * 3);
    EXPECT_EQ(square.elements()[0].type, VPath::MoveTo);
    EXPECT_EQ(square.pointAt(0).x, 0);
    EXPECT_EQ(square.pointAt(0).y, 0);
    EXPECT_EQ(square.pointAt(3).x, 250);
    EXPECT_EQ(square.pointAt(6).y, 125);
    EXPECT_EQ(square.pointAt(12).x, 0);
    EXPECT_EQ(square.pointAt(12).y, 0);

    // A first subpath subtracted from the full canvas comes after it; an
    // unknown code combines.
    for (auto [code, operation] : {std::pair{0, 3}, {1, 0}, {2, 1}, {3, 2}, {7, 0}}) {
        Records ops;
        ops.length(false, 2, std::uint16_t(code));
        ops.knot(false, {0.1, 0.1}, {0.1, 0.1}, {0.1, 0.1});
        ops.knot(false, {0.2, 0.1}, {0.2, 0.1}, {0.2, 0.1});
        Read one(ops.bytes, 100, 100, {100, 100});
        ASSERT_EQ(one.paths->count(), code == 2 ? 2 : 1);
        EXPECT_EQ(one.paths->at(one.paths->count() - 1)->operation(), operation) << code;
        EXPECT_EQ(one.paths->at(0)->operation(), code == 2 ? 0 : operation) << code;
        EXPECT_FALSE(one.paths->at(0)->isWindingFill());
    }
    // Paths beyond the right and bottom edges keep their top-left corner;
    // paths entirely outside leave the origin at the image size.
    Records beyond;
    beyond.length(false, 2, 1);
    beyond.knot(false, {0.8, 0.9}, {0.8, 0.9}, {0.8, 0.9});
    beyond.knot(false, {1.5, 1.2}, {1.5, 1.2}, {1.5, 1.2});
    Read edge(beyond.bytes, 1000, 500, {1000, 500});
    EXPECT_NEAR(edge.origin.x, 800, 1e-4);
    EXPECT_NEAR(edge.origin.y, 450, 1e-4);
    Records outside;
    outside.length(false, 2, 1);
    outside.knot(false, {1.2, 1.2}, {1.2, 1.2}, {1.2, 1.2});
    outside.knot(false, {1.5, 1.3}, {1.5, 1.3}, {1.5, 1.3});
    Read away(outside.bytes, 1000, 500, {1000, 500});
    EXPECT_EQ(away.origin.x, 1000);
    EXPECT_EQ(away.origin.y, 500);
    EXPECT_NEAR(away.paths->at(0)->pointAt(0).x, 200, 1e-4);

    // A shared set is copied before it changes.
    VPaths::shared_ptr_t shared(new VPaths);
    VPaths::shared_ptr_t other = shared;
    DPoint origin{100, 100};
    QByteArray data = Records{}.bytes;
    Records two;
    two.length(false, 2, 1);
    two.knot(false, {0.1, 0.1}, {0.1, 0.1}, {0.1, 0.1});
    two.knot(false, {0.2, 0.2}, {0.2, 0.2}, {0.2, 0.2});
    QBuffer buffer(&two.bytes);
    buffer.open(QIODevice::ReadOnly);
    PsdFileStruct stream(&buffer, 1);
    stream.width = stream.height = 100;
    ReadPsdPathRecords(stream, shared, origin, std::uint64_t(two.bytes.size()));
    EXPECT_EQ(shared->count(), 1);
    EXPECT_EQ(other->count(), 0);
}

TEST(PsdPaths, WritingRecords)
{
    // A rectangle closed by a line back to its start: four knots with their
    // controls on the anchors. An open polyline of four points: four knots.
    VPaths paths;
    VPath::shared_ptr_t rect(new VPath);
    rect->moveTo(100, 50);
    rect->lineTo(300, 50);
    rect->lineTo(300, 200);
    rect->lineTo(100, 200);
    rect->lineTo(100, 50);
    rect->setWindingFill(true);
    rect->setOperation(1);
    paths.append(rect);
    VPath::shared_ptr_t line(new VPath);
    line->moveTo(10, 10);
    line->lineTo(20, 10);
    line->lineTo(20, 20);
    line->lineTo(30, 20);
    line->setOperation(2);
    line->moveTo(5, 5);  // a lone point: left out
    paths.append(line);
    const QByteArray out = Write(paths, 1000, 500);
    ASSERT_EQ(out.size(), 26 * (2 + 5 + 5));
    auto u16 = [&](int offset) { return (std::uint8_t(out[offset]) << 8) | std::uint8_t(out[offset + 1]); };
    auto s32 = [&](int offset) { return std::int32_t(std::uint32_t(u16(offset)) << 16 | std::uint32_t(u16(offset + 2))); };
    EXPECT_EQ(u16(0), 6);
    EXPECT_EQ(u16(2), 1);
    EXPECT_EQ(u16(26), 8);
    EXPECT_EQ(u16(52), 0);      // closed length record
    EXPECT_EQ(u16(54), 4);      // four knots
    EXPECT_EQ(u16(56), 1);      // the first path starts the shape: combined
    for (int k = 0; k < 4; ++k) {
        const int at = 78 + 26 * k;
        EXPECT_EQ(u16(at), 2);  // closed, unlinked
        EXPECT_EQ(s32(at + 2), s32(at + 10));
        EXPECT_EQ(s32(at + 6), s32(at + 14));
        EXPECT_EQ(s32(at + 18), s32(at + 10));
    }
    // The first anchor (100, 50): 50 / 500 and 100 / 1000 of 2^24, rounded.
    EXPECT_EQ(s32(78 + 10), 1677722);
    EXPECT_EQ(s32(78 + 14), 1677722);
    EXPECT_EQ(s32(78 + 26 + 14), 5033165);  // x 300: 0.3 of 2^24
    const int open = 78 + 26 * 4;
    EXPECT_EQ(u16(open), 3);
    EXPECT_EQ(u16(open + 2), 4);
    EXPECT_EQ(u16(open + 4), 3);  // operation 2 -> code 3
    EXPECT_EQ(u16(open + 26), 5);
    // First knot: preceding = anchor; last knot: leaving = anchor.
    EXPECT_EQ(s32(open + 26 + 2), s32(open + 26 + 10));
    EXPECT_EQ(s32(open + 26 * 4 + 18), s32(open + 26 * 4 + 10));

    // An empty path: one open length record of no knots.
    VPaths empty;
    empty.append(VPath::shared_ptr_t(new VPath));
    const QByteArray none = Write(empty, 10, 10);
    ASSERT_EQ(none.size(), 78);
    EXPECT_EQ(none.mid(52, 6).toHex(), "000300000001");
}

TEST(PsdPaths, ReadWriteReadKeepsThePaths)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<double> position(0, 1);
    for (int trial = 0; trial < 20; ++trial) {
        Records r;
        r.fill(std::uint16_t(trial % 2));
        const int subpaths = 1 + trial % 3;
        for (int s = 0; s < subpaths; ++s) {
            const bool closed = (trial + s) % 2 == 0;
            const int knots = 2 + (trial + s) % 4;
            r.length(closed, std::uint16_t(knots), std::uint16_t(1 + s % 3));
            for (int k = 0; k < knots; ++k)
                r.knot(closed, {position(random), position(random)}, {position(random), position(random)},
                       {position(random), position(random)});
        }
        Read first(r.bytes, 1234, 777, {1234, 777});
        // Write where the paths were, read again.
        VPaths placed(*first.paths);
        placed.translate(first.origin);
        Read second(Write(placed, 1234, 777), 1234, 777, {1234, 777});
        ASSERT_EQ(second.paths->count(), first.paths->count()) << trial;
        EXPECT_NEAR(second.origin.x, first.origin.x, 1e-4);
        EXPECT_NEAR(second.origin.y, first.origin.y, 1e-4);
        for (int p = 0; p < first.paths->count(); ++p) {
            const VPath& a = *first.paths->at(p);
            const VPath& b = *second.paths->at(p);
            ASSERT_EQ(a.count(), b.count()) << trial;
            EXPECT_EQ(a.operation(), b.operation());
            EXPECT_EQ(a.isWindingFill(), b.isWindingFill());
            // One 8.24 step of a 1234-pixel side is 7.4e-5 pixels.
            for (int i = 0; i < a.count(); ++i) {
                EXPECT_NEAR(a.pointAt(i).x + first.origin.x, b.pointAt(i).x + second.origin.x, 1e-4);
                EXPECT_NEAR(a.pointAt(i).y + first.origin.y, b.pointAt(i).y + second.origin.y, 1e-4);
            }
        }
    }
}

TEST(PsdPaths, ReadingReservesNoMoreThanTheBlockHolds)
{
    // 6,000 length records each claiming 65,535 knots and followed by none:
    // 156,000 bytes of records. Reserved up front they asked for 18 GB;
    // read under an address limit of 1 GB above what the process holds,
    // they must read to 6,000 empty subpaths and no path.
    Records r;
    for (int i = 0; i < 6000; ++i)
        r.length(true, 65535, 1);
    EXPECT_EXIT(
        {
            rlimit limit{};
            getrlimit(RLIMIT_AS, &limit);
            std::FILE* status = std::fopen("/proc/self/statm", "r");
            unsigned long pages = 0;
            if (!status || std::fscanf(status, "%lu", &pages) != 1)
                std::_Exit(3);
            std::fclose(status);
            limit.rlim_cur = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(1) << 30);
            setrlimit(RLIMIT_AS, &limit);
            try {
                Read read(r.bytes, 100, 100, {100, 100});
                std::_Exit(read.paths->isEmpty() && read.stream->Pos() == r.bytes.size() ? 0 : 2);
            } catch (...) {
                std::_Exit(1);
            }
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(PsdPaths, InitialFillAndTheCornerOfAFirstSubtraction)
{
    // The initial fill rule record's value comes back, with or without
    // subpaths; a first subtracting subpath inside the canvas puts the
    // canvas first and the corner at the canvas's, so that a mask made from
    // the paths reaches the canvas's top-left.
    for (std::uint16_t value : {0, 1}) {
        Records r;
        r.fill(0);
        r.initialFill(value);
        QByteArray data = r.bytes;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        PsdFileStruct stream(&buffer, 1);
        stream.width = stream.height = 10;
        VPaths::shared_ptr_t paths(new VPaths);
        DPoint origin{10, 10};
        EXPECT_EQ(ReadPsdPathRecords(stream, paths, origin, std::uint64_t(data.size())), value);
        EXPECT_TRUE(paths->isEmpty());
    }
    Records r;
    r.polygon(2, {{0.5, 0.3}, {0.9, 0.3}, {0.9, 0.7}, {0.5, 0.7}});
    Read read(r.bytes, 10, 10, {10, 10});
    ASSERT_EQ(read.paths->count(), 2);
    EXPECT_EQ(read.origin.x, 0);
    EXPECT_EQ(read.origin.y, 0);
    DataStorage::CacheTable table;
    const QPainterPath& shape = read.paths->painterPath(table);
    EXPECT_TRUE(shape.contains(QPointF(1, 1)));
    EXPECT_TRUE(shape.contains(QPointF(9.5, 9.5)));
    EXPECT_FALSE(shape.contains(QPointF(7, 5)));
}

TEST(PsdPaths, MergedSubpathsOfALaterShapeActAsOne)
{
    // The left half, then a shape of two squares (the second merged, wound
    // the other way, odd-even) excluded or intersected: one path of two
    // subpaths, wound alike and filled by the winding rule, so that it acts
    // as the squares' union; written with the merged code for the second
    // subpath and read back alike. The squares overlap on (4, 4)-(6, 6) of
    // a 20 x 20 image.
    for (std::uint16_t code : {0, 3}) {
        SCOPED_TRACE(code);
        Records r;
        r.fill(0);
        r.polygon(1, {{0, 0}, {0.5, 0}, {0.5, 1}, {0, 1}});
        r.polygon(code, {{0.1, 0.1}, {0.3, 0.1}, {0.3, 0.3}, {0.1, 0.3}});
        r.polygon(std::uint16_t(-1), {{0.2, 0.2}, {0.2, 0.4}, {0.4, 0.4}, {0.4, 0.2}});
        Read read(r.bytes, 20, 20, {20, 20});
        ASSERT_EQ(read.paths->count(), 2);
        const VPath& shape = *read.paths->at(1);
        EXPECT_TRUE(shape.isWindingFill());
        EXPECT_EQ(shape.operation(), code == 0 ? 3 : 2);
        int moves = 0;
        for (const VPath::Element& e : shape.elements())
            moves += e.type == VPath::MoveTo;
        EXPECT_EQ(moves, 2);
        DataStorage::CacheTable table;
        const QPainterPath& mask = read.paths->painterPath(table);
        // Inside both squares and the left half: out when excluded, in when
        // intersected; one by one it would be the other way.
        EXPECT_EQ(mask.contains(QPointF(5, 5)), code == 3);
        // In the first square only: out when excluded, in when intersected.
        EXPECT_EQ(mask.contains(QPointF(3, 3)), code == 3);
        // In the second square only: likewise. Outside everything: out.
        EXPECT_EQ(mask.contains(QPointF(7, 7)), code == 3);
        EXPECT_FALSE(mask.contains(QPointF(11, 0.5)));

        VPaths placed(*read.paths);
        placed.translate(read.origin);
        const QByteArray written = Write(placed, 20, 20);
        // Records: fill, initial fill, the half (5), the first square (5),
        // the second square (5) with code -1.
        ASSERT_EQ(written.size(), 26 * 17);
        auto u16 = [&](int offset) { return (std::uint8_t(written[offset]) << 8) | std::uint8_t(written[offset + 1]); };
        EXPECT_EQ(u16(26 * 7 + 4), code);
        EXPECT_EQ(std::int16_t(u16(26 * 12 + 4)), -1);
        Read again(written, 20, 20, {20, 20});
        ASSERT_EQ(again.paths->count(), 2);
        DataStorage::CacheTable other;
        const QPainterPath& back = again.paths->painterPath(other);
        for (QPointF p : {QPointF(5, 5), QPointF(3, 3), QPointF(7, 7), QPointF(1, 15)})
            EXPECT_EQ(back.contains(p), mask.contains(p)) << p.x() << "," << p.y();
    }
}

TEST(PsdPaths, ManySubpathsCombineInAboutLinearTime)
{
    // 1,000 overlapping triangles each excluded from the shape before, and
    // a square with 10,000 small triangles subtracted, in a 1000 x 1000
    // image. Combined one by one over the whole shape so far they took
    // minutes of processor time; the limit is ten times what combining them
    // takes now.
    const auto Combined = [](const Records& r, std::uint32_t side) {
        Read read(r.bytes, side, side, {double(side), double(side)});
        DataStorage::CacheTable table;
        return read.paths->painterPath(table);
    };
    // Processor time: the machine may be busy with other work.
    const auto cpuSeconds = [] {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    };
    const double started = cpuSeconds();
    {
        Records r;
        for (int i = 0; i < 2000; ++i) {
            const double x = i / 1000.0;
            r.polygon(0, {{x, 0}, {x + 0.05, 0}, {x, 0.05}});
        }
        const QPainterPath shape = Combined(r, 1000);
        // Left of the second triangle only the first covers.
        EXPECT_TRUE(shape.contains(QPointF(0.5, 10)));
        // 26 triangles cover (25.5, 0.5), an even count; 27 (26.2, 0.5).
        EXPECT_FALSE(shape.contains(QPointF(25.5, 0.5)));
        EXPECT_TRUE(shape.contains(QPointF(26.2, 0.5)));
    }
    {
        Records r;
        r.polygon(1, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        for (int i = 0; i < 10000; ++i) {
            const double x = (i % 100) / 100.0, y = (i / 100) / 100.0;
            r.polygon(2, {{x, y}, {x + 0.006, y}, {x, y + 0.006}});
        }
        const QPainterPath shape = Combined(r, 1000);
        EXPECT_FALSE(shape.contains(QPointF(1, 1)));
        EXPECT_TRUE(shape.contains(QPointF(8, 8)));
        EXPECT_FALSE(shape.contains(QPointF(501, 501)));
        EXPECT_TRUE(shape.contains(QPointF(508, 508)));
    }
    EXPECT_LT(cpuSeconds() - started, 30.0);
}

TEST(PsdPaths, AShapeOfManyMergedSubpathsIsJoinedInTimeInProportion)
{
    // An excluding shape of 20,000 merged triangles joins them into one
    // path. With the joined path copied for each, that took some 8 s of
    // processor time; the bound is ten times what it takes now.
    Records r;
    r.polygon(3, {{0.0, 0.0}, {0.001, 0.0}, {0.0, 0.001}});
    for (int i = 1; i < 20000; ++i) {
        const double x = (i % 200) / 200.0, y = (i / 200) / 200.0;
        r.polygon(std::uint16_t(-1), {{x, y}, {x + 0.001, y}, {x, y + 0.001}});
    }
    timespec before{}, after{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &before);
    Read read(r.bytes, 2000, 2000, {2000, 2000});
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &after);
    const double seconds = double(after.tv_sec - before.tv_sec) + double(after.tv_nsec - before.tv_nsec) * 1e-9;
    ASSERT_EQ(read.paths->count(), 1);
    const auto& joined = *read.paths->paths().front();
    // Each triangle: a move and three cubics of three elements.
    EXPECT_EQ(joined.elements().size(), std::size_t(20000 * 10));
    EXPECT_TRUE(joined.isWindingFill());
    // The address sanitizer makes the join some ten times slower; the copy
    // per subpath would still take minutes there.
    EXPECT_LT(seconds, TestSupport::kCpuBoundsApply ? 3.0 : 40.0);
}

namespace {

// A subpath of a fold test: a square at whole pixels, a square turned about
// its centre, an ellipse of cubics, or two squares merged into one shape;
// with its operation, and whether a point is in it: exactly, or unknown
// near an outline where the test cannot tell (an ellipse's curves are
// flattened before they combine; a turned square's corners are rounded to
// doubles).
struct FoldShape {
    enum Kind { Square, Turned, Ellipse, Merged } kind;
    double x0, y0, x1, y1, angle;
    int operation;
    // 1 in, 0 out, -1 too near the outline to tell.
    int holds(double x, double y) const
    {
        const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, rx = (x1 - x0) / 2, ry = (y1 - y0) / 2;
        switch (kind) {
        case Square:
            return x > x0 && x < x1 && y > y0 && y < y1;
        case Merged:
            // The square and a copy moved down and right by about half its
            // size, in whole pixels.
            return (x > x0 && x < x1 && y > y0 && y < y1) || (x > x0 + std::floor(rx) && x < x1 + std::floor(rx) &&
                                                              y > y0 + std::floor(ry) && y < y1 + std::floor(ry));
        case Turned: {
            const double c = std::cos(angle), s = std::sin(angle);
            const double u = (x - cx) * c + (y - cy) * s, v = -(x - cx) * s + (y - cy) * c;
            const double margin = std::min(rx - std::fabs(u), ry - std::fabs(v));
            if (std::fabs(margin) < 1e-6)
                return -1;
            return margin > 0;
        }
        case Ellipse: {
            const double dx = (x - cx) / rx, dy = (y - cy) / ry;
            const double r = std::sqrt(dx * dx + dy * dy);
            if (std::fabs(r - 1) * std::min(rx, ry) < 0.35)
                return -1;
            return r < 1;
        }
        }
        return 0;
    }
    VPath::shared_ptr_t path() const
    {
        VPath::shared_ptr_t p(new VPath);
        const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, rx = (x1 - x0) / 2, ry = (y1 - y0) / 2;
        const auto square = [&](double dx, double dy) {
            p->moveTo(x0 + dx, y0 + dy);
            p->lineTo(x1 + dx, y0 + dy);
            p->lineTo(x1 + dx, y1 + dy);
            p->lineTo(x0 + dx, y1 + dy);
            p->lineTo(x0 + dx, y0 + dy);
        };
        if (kind == Square) {
            square(0, 0);
        } else if (kind == Merged) {
            square(0, 0);
            square(std::floor(rx), std::floor(ry));
            p->setWindingFill(true);
        } else if (kind == Turned) {
            const double c = std::cos(angle), s = std::sin(angle);
            const auto corner = [&](double u, double v) { return DPoint{cx + u * c - v * s, cy + u * s + v * c}; };
            const DPoint a = corner(-rx, -ry), b = corner(rx, -ry), d = corner(rx, ry), e = corner(-rx, ry);
            p->moveTo(a.x, a.y);
            p->lineTo(b.x, b.y);
            p->lineTo(d.x, d.y);
            p->lineTo(e.x, e.y);
            p->lineTo(a.x, a.y);
        } else {
            // Four quarter arcs of cubics.
            const double k = 0.5522847498;
            p->moveTo(cx + rx, cy);
            p->cubicTo({cx + rx, cy + k * ry}, {cx + k * rx, cy + ry}, {cx, cy + ry});
            p->cubicTo({cx - k * rx, cy + ry}, {cx - rx, cy + k * ry}, {cx - rx, cy});
            p->cubicTo({cx - rx, cy - k * ry}, {cx - k * rx, cy - ry}, {cx, cy - ry});
            p->cubicTo({cx + k * rx, cy - ry}, {cx + rx, cy - k * ry}, {cx + rx, cy});
        }
        p->setOperation(operation);
        return p;
    }
};

// Add, subtract, exclude, and intersect where asked, drawn at random:
// alternating, each most often unlike the one before, or in runs of a
// given length.
std::vector<FoldShape> FoldShapes(std::mt19937& random, int count, int canvas, FoldShape::Kind kind, int runLength,
                                  bool intersect)
{
    static const int kinds[] = {0, 1, 3, 2};
    const unsigned kindCount = intersect ? 4 : 3;
    std::vector<FoldShape> shapes;
    int previous = 0;
    for (int i = 0; i < count; ++i) {
        const int w = 2 + int(random() % 30), h = 2 + int(random() % 30);
        const int x = int(random() % unsigned(canvas)), y = int(random() % unsigned(canvas));
        int operation = i == 0 ? 0 : kinds[random() % kindCount];
        if (runLength > 1) {
            operation = i % runLength ? previous : operation;
        } else if (i > 0 && operation == previous && random() % 4) {
            operation = kinds[(std::find(std::begin(kinds), std::end(kinds), operation) - kinds + 1) % kindCount];
        }
        previous = operation;
        const double angle = kind == FoldShape::Turned ? double(random() % 1000) / 1000.0 * 3.14159 : 0;
        shapes.push_back({kind, double(x), double(y), double(x + w), double(y + h), angle, operation});
    }
    return shapes;
}

// The shapes' painter paths and operations, as the set combines them.
void FoldInputs(const std::vector<FoldShape>& shapes, std::vector<QPainterPath>& paths, std::vector<int>& operations)
{
    VPaths set("Inputs");
    for (const FoldShape& f : shapes)
        set.append(f.path());
    DataStorage::CacheTable table;
    for (const VPath::shared_ptr_t& p : set.paths()) {
        p->updateCache(table);
        paths.push_back(DataStorage::pathCache(table, *p)->path);
        operations.push_back(p->operation());
    }
}

// The area a path fills by the odd-even rule, where its edges do not cross
// (as both ways of combining give them): in the bands between its vertices'
// heights the filled length changes linearly, so its value halfway down a
// band times the band's height is exact. And the length of its outline.
std::pair<double, double> AreaAndLength(const QPainterPath& path)
{
    struct Line {
        QPointF a, b;
    };
    std::vector<Line> lines;
    std::vector<double> heights;
    double length = 0;
    for (const QPolygonF& polygon : path.toSubpathPolygons()) {
        for (int i = 0; i < polygon.size(); ++i) {
            const QPointF a = polygon[i], b = polygon[(i + 1) % polygon.size()];
            length += std::hypot(b.x() - a.x(), b.y() - a.y());
            heights.push_back(a.y());
            if (a.y() != b.y())
                lines.push_back(a.y() < b.y() ? Line{a, b} : Line{b, a});
        }
    }
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
    double area = 0;
    std::vector<double> xs;
    for (std::size_t h = 0; h + 1 < heights.size(); ++h) {
        const double y = (heights[h] + heights[h + 1]) / 2;
        xs.clear();
        for (const Line& l : lines)
            if (l.a.y() < y && l.b.y() > y)
                xs.push_back(l.a.x() + (y - l.a.y()) * (l.b.x() - l.a.x()) / (l.b.y() - l.a.y()));
        std::sort(xs.begin(), xs.end());
        for (std::size_t k = 0; k + 1 < xs.size(); k += 2)
            area += (xs[k + 1] - xs[k]) * (heights[h + 1] - heights[h]);
    }
    return {area, length};
}

QImage Render(const QPainterPath& path, int size, double scale)
{
    QImage image(size, size, QImage::Format_Grayscale8);
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    painter.fillPath(path, Qt::white);
    return image;
}

} // namespace

TEST(PsdPaths, AlternatingOperationsGiveWhatEachPointFolds)
{
    // 400 subpaths with operations drawn at random, most unlike the one
    // before or in runs of twenty, in several sizes of canvas: whether a
    // pixel's centre is in the shape is the fold of the operations, in
    // order, over whether it is in each subpath; where nothing is left the
    // next subpath starts the shape again (intersecting subpaths make that
    // happen). Near an outline the test cannot tell a point is not told.
    struct Case {
        FoldShape::Kind kind;
        int runLength;
        bool intersect;
        std::vector<int> canvases;
    };
    const Case cases[] = {
        {FoldShape::Square, 1, false, {60, 200, 400}},
        {FoldShape::Square, 20, false, {60}},
        {FoldShape::Square, 1, true, {60}},
        {FoldShape::Turned, 1, false, {200}},
        {FoldShape::Ellipse, 1, false, {200}},
        {FoldShape::Ellipse, 1, true, {100}},
        {FoldShape::Merged, 1, false, {200}},
    };
    std::mt19937 random(1234);
    for (const Case& c : cases) {
        for (int canvas : c.canvases) {
            SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << ", runs of " << c.runLength
                                            << (c.intersect ? ", intersecting" : "") << ", canvas " << canvas);
            const std::vector<FoldShape> shapes = FoldShapes(random, 400, canvas, c.kind, c.runLength, c.intersect);
            VPaths paths("Alternating");
            for (const FoldShape& f : shapes)
                paths.append(f.path());
            DataStorage::CacheTable table;
            const QPainterPath& shape = paths.painterPath(table);
            // The fold over the pixels' centres at once. A point once near
            // an outline stays unknown (-1) until a restart.
            const int W = canvas + 70;
            std::vector<signed char> in(std::size_t(W) * std::size_t(W), 0);
            std::size_t onCount = 0;
            for (const FoldShape& f : shapes) {
                const bool restart = onCount == 0;
                // Away from its box a subpath holds no point: only
                // intersecting and restarting change the points there.
                const bool everywhere = restart || f.operation == 2;
                const int from = everywhere ? -1 : std::max(-1, int(f.x0) - 1);
                const int to = everywhere ? W - 1 : std::min(W - 1, int(f.x1 + (f.x1 - f.x0) / 2) + 2);
                const int top = everywhere ? -1 : std::max(-1, int(f.y0) - 1);
                const int bottom = everywhere ? W - 1 : std::min(W - 1, int(f.y1 + (f.y1 - f.y0) / 2) + 2);
                const double reach = f.kind == FoldShape::Turned ? std::max(f.x1 - f.x0, f.y1 - f.y0) + 2 : 0;
                for (int py = std::max(-1, top - int(reach)); py < std::min(W - 1, bottom + int(reach)); ++py) {
                    for (int px = std::max(-1, from - int(reach)); px < std::min(W - 1, to + int(reach)); ++px) {
                        const int here = f.holds(px + 0.5, py + 0.5);
                        signed char& v = in[std::size_t(py + 1) * std::size_t(W) + std::size_t(px + 1)];
                        const signed char old = v;
                        if (here < 0 || (v < 0 && !restart))
                            v = -1;
                        else if (restart)
                            v = char(here);
                        else if (f.operation == 0)
                            v = char(v || here);
                        else if (f.operation == 1)
                            v = char(v && !here);
                        else if (f.operation == 2)
                            v = char(v && here);
                        else
                            v = char(bool(v) != bool(here));
                        onCount += std::size_t(v == 1) - std::size_t(old == 1);
                    }
                }
            }
            // Every pixel of the upright squares; of the others every other
            // pixel of every other row: the shape's point test goes over its
            // whole outline, thousands of elements.
            const int stride = c.kind == FoldShape::Square && c.runLength == 1 && !c.intersect ? 1 : 2;
            int inside = 0, told = 0;
            for (int py = -1; py < W - 1; py += stride) {
                for (int px = -1; px < W - 1; px += stride) {
                    const int expected = in[std::size_t(py + 1) * std::size_t(W) + std::size_t(px + 1)];
                    if (expected < 0)
                        continue;
                    ++told;
                    inside += expected;
                    ASSERT_EQ(shape.contains(QPointF(px + 0.5, py + 0.5)), bool(expected)) << px << "," << py;
                }
            }
            // Intersecting subpaths may leave nothing at all.
            if (!c.intersect) {
                EXPECT_GT(inside, canvas);
            }
            EXPECT_GT(told, W * W / (2 * stride * stride));
        }
    }
}

TEST(PsdPaths, AlternatingSubpathsFoldToTheOutlineOfTheRunByRunCombination)
{
    // A few hundred alternating subpaths folded per point against the run
    // by run combination of the same subpaths, which is exact but slow: the
    // same area, the same length of outline (steps along rows, seams between
    // bands or inner edges would add to it), about as many vertices, and the
    // same pixels within a level, at 1x and at 8x, where a step of a row
    // would show. FOLD_TEST_IMAGES=DIR saves the drawings there.
    struct Case {
        FoldShape::Kind kind;
        int count;
    };
    std::mt19937 random(77);
    int misdrawn = 0, curved = 0, worst = 0;
    for (const Case c : {Case{FoldShape::Square, 300}, Case{FoldShape::Turned, 200}, Case{FoldShape::Ellipse, 150},
                         Case{FoldShape::Merged, 150}}) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind));
        std::vector<QPainterPath> paths;
        std::vector<int> operations;
        FoldInputs(FoldShapes(random, c.count, 120, c.kind, 1, false), paths, operations);
        const QPainterPath oracle = DataStorage::CombineShapesByRuns(paths, operations);
        QPainterPath folded;
        ASSERT_TRUE(DataStorage::FoldShapesPerPoint(paths, operations, folded));
        const auto [oracleArea, oracleLength] = AreaAndLength(oracle);
        const auto [area, length] = AreaAndLength(folded);
        // Curves are flattened as the outline operations flatten them, but
        // not at quite the same points: there the area is within 1e-4.
        EXPECT_NEAR(area, oracleArea, oracleArea * (c.kind == FoldShape::Ellipse ? 1e-4 : 1e-6));
        EXPECT_NEAR(length, oracleLength, oracleLength * 1e-3);
        EXPECT_LE(folded.elementCount(), oracle.elementCount() * 3 / 2 + 8);
        for (double scale : {1.0, 8.0}) {
            const int size = int(160 * scale);
            const QImage a = Render(oracle, size, scale), b = Render(folded, size, scale);
            const QString dir = qEnvironmentVariable("FOLD_TEST_IMAGES");
            if (!dir.isEmpty()) {
                a.save(QString("%1/runs-%2-%3.png").arg(dir).arg(int(c.kind)).arg(scale));
                b.save(QString("%1/fold-%2-%3.png").arg(dir).arg(int(c.kind)).arg(scale));
            }
            for (int y = 0; y < size; ++y) {
                const uchar* p = a.constScanLine(y);
                const uchar* q = b.constScanLine(y);
                for (int x = 0; x < size; ++x) {
                    const int d = std::abs(int(p[x]) - int(q[x]));
                    if (d <= 1)
                        continue;
                    worst = std::max(worst, d);
                    // Flattened at other points than the outline operations
                    // take, an ellipse's outline moves by a few hundredths
                    // of a pixel: a tenth of a pixel at 1x, and more of the
                    // pixels at 8x.
                    const bool curve = c.kind == FoldShape::Ellipse;
                    ++(curve ? curved : misdrawn);
                    // The rasteriser misses a little of some tight corners
                    // of the old outlines: there the two outlines still
                    // cover the same part of the pixel, and the new one is
                    // drawn as that part.
                    QPainterPath pixel;
                    pixel.addRect(QRectF(x / scale, y / scale, 1 / scale, 1 / scale));
                    const double cover = AreaAndLength(folded.intersected(pixel)).first * scale * scale;
                    if (!curve || scale == 1) {
                        ASSERT_NEAR(cover, AreaAndLength(oracle.intersected(pixel)).first * scale * scale,
                                    curve ? 0.1 : 1e-6)
                            << x << "," << y << " at " << scale;
                    }
                    ASSERT_NEAR(q[x], cover * 255, 6) << x << "," << y << " at " << scale;
                }
            }
        }
    }
    // Not more than a few such pixels; about one in a hundred of the 1x
    // pixels an ellipse's outline crosses.
    EXPECT_LT(misdrawn, 40);
    EXPECT_LT(curved, 4000);
    std::fprintf(stderr, "pixels off by more than a level: %d polygonal, %d curved, at most %d levels\n", misdrawn,
                 curved, worst);
}

TEST(PsdPaths, AlternatingSubpathsCombineInTimeInProportion)
{
    // 2,000 subpaths alternating subtract and exclude, then combine and
    // exclude, each a small square, upright or turned, in a 1000 x 1000 image
    // with the canvas first where the first subtracts. One pass over the
    // shape so far per subpath took half a minute and more of processor
    // time each; folded per point they take about a second each. The
    // address sanitizer makes that some ten times slower.
    std::mt19937 random(99);
    timespec before{}, after{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &before);
    for (int second : {2, 1}) {
        for (bool turned : {false, true}) {
            Records r;
            r.fill(0);
            r.initialFill(1);
            for (int i = 0; i < 2000; ++i) {
                const double x = (random() % 900) / 1000.0, y = (random() % 900) / 1000.0;
                const double w = 0.01 + (random() % 50) / 1000.0, h = 0.01 + (random() % 50) / 1000.0;
                r.length(true, 4, std::uint16_t(i % 2 ? 0 : second));
                const double a = turned ? (random() % 1000) / 1000.0 : 0, c = std::cos(a), s = std::sin(a);
                for (DPoint p : {DPoint{-w, -h}, DPoint{w, -h}, DPoint{w, h}, DPoint{-w, h}}) {
                    const DPoint q{x + w + (p.x * c - p.y * s) / 2, y + h + (p.x * s + p.y * c) / 2};
                    r.knot(true, q, q, q);
                }
            }
            Read read(r.bytes, 1000, 1000, {1000, 1000});
            DataStorage::CacheTable table;
            const QPainterPath& shape = read.paths->painterPath(table);
            EXPECT_FALSE(shape.isEmpty());
        }
    }
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &after);
    const double seconds = double(after.tv_sec - before.tv_sec) + double(after.tv_nsec - before.tv_nsec) * 1e-9;
    EXPECT_LT(seconds, TestSupport::kCpuBoundsApply ? 10.0 : 100.0);
}

TEST(PsdPaths, ShapesEmptiedPartWayStartAgainAndFoldInTimeInProportion)
{
    // Alternating subpaths after which nothing is left at some steps: the
    // next starts the shape again, so each stretch between is a fold of its
    // own. Whole-pixel squares, told at pixel centres, which no outline
    // meets: the per point fold must give what the run by run combination
    // gives, and thousands of subpaths must not cost one pass over the shape
    // so far per subpath.
    const auto square = [](int x, int y, int w, int h) {
        QPainterPath p;
        p.addRect(QRectF(x, y, w, h));
        return p;
    };
    // kind 0: emptied by the second subpath, then alternating subtract and
    // exclude; 1: a subpath over everything subtracts every restartEvery;
    // 2: alternating exclude and intersect with large squares, some of
    // which meet nothing left.
    const auto make = [&](int kind, int count, int restartEvery, std::mt19937& random,
                          std::vector<QPainterPath>& shapes, std::vector<int>& operations) {
        shapes.clear();
        operations.clear();
        const auto add = [&](const QPainterPath& p, int operation) {
            shapes.push_back(p);
            operations.push_back(operation);
        };
        if (kind == 0) {
            add(square(0, 0, 200, 200), 0);
            add(square(0, 0, 200, 200), 1);
        }
        for (int i = 0; int(shapes.size()) < count - 1; ++i) {
            if (kind == 1 && i % restartEvery == restartEvery - 1) {
                add(square(-1, -1, 202, 202), 1);
                continue;
            }
            const int x = int(random() % 180), y = int(random() % 180);
            if (kind == 2 && i % 2) {
                const int w = 20 + int(random() % 160), h = 20 + int(random() % 160);
                add(square(int(random() % 100), int(random() % 100), w, h), 2);
                continue;
            }
            add(square(x, y, 2 + int(random() % 20), 2 + int(random() % 20)), kind == 2 ? 3 : (i % 2 ? 3 : 1));
        }
        // Whatever is left, a last square leaves something.
        add(square(201, 201, 3, 3), 3);
    };
    std::mt19937 random(7);
    struct Case {
        int kind, restartEvery;
    };
    const Case cases[] = {{0, 0}, {1, 50}, {1, 7}, {2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", restart every " << c.restartEvery);
        std::vector<QPainterPath> shapes;
        std::vector<int> operations;
        make(c.kind, 300, c.restartEvery, random, shapes, operations);
        const QPainterPath oracle = DataStorage::CombineShapesByRuns(shapes, operations);
        const QPainterPath folded = DataStorage::CombineShapes(shapes, operations);
        int inside = 0;
        for (int y = -2; y < 204; ++y)
            for (int x = -2; x < 204; ++x) {
                const QPointF p(x + 0.5, y + 0.5);
                const bool expected = oracle.contains(p);
                inside += expected;
                ASSERT_EQ(folded.contains(p), expected) << x << "," << y;
            }
        EXPECT_GT(inside, 0);
    }
    // The same forms at 4,000 subpaths; the first and the last took minutes
    // run by run, as do 1,000 strewn rounded squares.
    timespec before{}, after{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &before);
    for (const Case& c : cases) {
        std::vector<QPainterPath> shapes;
        std::vector<int> operations;
        make(c.kind, 4000, c.restartEvery, random, shapes, operations);
        EXPECT_FALSE(DataStorage::CombineShapes(shapes, operations).isEmpty());
    }
    {
        // Rounded squares strewn over the canvas, alternating subtract and
        // exclude: short curve edges beside long ones make the bands meet
        // many edges, still far fewer than one pass per subpath would.
        std::vector<QPainterPath> shapes;
        std::vector<int> operations;
        for (int i = 0; i < 1000; ++i) {
            QPainterPath p;
            const double x = random() % 1000, y = random() % 1000, w = 10 + random() % 50, h = 10 + random() % 50;
            p.addRoundedRect(QRectF(x, y, w, h), w / 4, h / 4);
            shapes.push_back(p);
            operations.push_back(i % 2 ? 3 : 1);
        }
        EXPECT_FALSE(DataStorage::CombineShapes(shapes, operations).isEmpty());
    }
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &after);
    const double seconds = double(after.tv_sec - before.tv_sec) + double(after.tv_nsec - before.tv_nsec) * 1e-9;
    EXPECT_LT(seconds, TestSupport::kCpuBoundsApply ? 6.0 : 60.0);
}
