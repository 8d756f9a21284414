// The vector value records of the native format: path records of every
// revision and path lists, gradients, gradient placements, fills and
// strokes. Older path revisions are built here byte by byte from their
// field order. The seeds of the records' fuzz target are this writer's
// output and are checked against it.

#include "NativeTestSupport.h"

#include "document/fileformat/native/BlockFileStruct.h"
#include "document/fileformat/native/NativePaths.h"
#include "document/fileformat/native/ValueRecords.h"
#include "document/objects/DocPath.h"

#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PixelPlane.h"

#include <QColor>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <limits>
#include <utility>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat::Native;
using DataStorage::ColorExchange;
using DataStorage::VPath;
using DataStorage::VPaths;
using NativeTest::ErrorOf;
using NativeTest::Memory;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr float kInfF = std::numeric_limits<float>::infinity();
// The message the readers report when a read would pass the end of their window. The damage tests
// compare against this exact text, so a record that fails for another reason does not pass as a
// short one.
const std::string kShort = "Read beyond of file!";

// Little-endian bytes written field by field.
struct Raw {
    // The setters return the object, so a record can be written as one chain in the order of its
    // fields. Nothing is padded or aligned: the bytes are exactly the fields given.
    QByteArray bytes;
    // Takes an int so that flags, enum values and small counts go in without a cast; the low eight
    // bits are kept.
    Raw& u8(int v) { bytes.append(char(v)); return *this; }
    Raw& u32(std::uint32_t v)
    {
        // Shifting instead of copying memory fixes the byte order whatever the host is: 0x01020304
        // becomes 04 03 02 01.
        for (int i = 0; i < 4; ++i)
            bytes.append(char((v >> (8 * i)) & 0xff));
        return *this;
    }
    // Copies the bit pattern, not the numeric value, so NaN and infinity reach the record as well.
    Raw& f32(float v) { std::uint32_t u; std::memcpy(&u, &v, 4); return u32(u); }
    Raw& f64(double v)
    {
        std::uint64_t u;
        std::memcpy(&u, &v, 8);
        // The low half goes first, which together with u32 gives eight little-endian bytes. 0.5 is
        // 0x3FE0000000000000, so it is stored as 00 00 00 00 00 00 E0 3F.
        u32(std::uint32_t(u));
        return u32(std::uint32_t(u >> 32));
    }
    Raw& raw(const QByteArray& b) { bytes.append(b); return *this; }
};

// Runs a writer on an empty memory stream and returns the bytes it left there. The writer's own
// return value goes to reported, which lets a test compare the length it claims with the length it
// really wrote.
template <class F>
QByteArray Written(F&& write, std::int64_t* reported = nullptr)
{
    Memory m;
    const std::int64_t n = write(m.stream);
    if (reported)
        *reported = n;
    return m.data;
}

// Runs read on a window over the bytes; the bytes left unread go to left.
template <class F>
void InWindow(const QByteArray& bytes, F&& read, std::int64_t* left = nullptr)
{
    Memory m(bytes);
    // The window covers the given bytes and no more, so a reader that asks for one byte too many
    // fails here instead of running on.
    BlockFileStruct block(m.stream, 0, std::uint64_t(bytes.size()));
    read(block);
    // Reached only if read returns normally. Callers start their variable at -1, so a count that
    // was not set cannot be mistaken for a fully consumed record.
    if (left)
        *left = block.Left();
}

// A path with two subpaths, a curve and values set in the remaining fields, so that a field
// dropped or swapped by a round trip is likely to show. The payload has no zero byte, which keeps
// the path in the terminated revision; tests that need the sized one replace it.
VPath::shared_ptr_t SamplePath()
{
    VPath::shared_ptr_t p(new VPath);
    p->moveTo(1.5, -2.25);
    p->lineTo(10, 4);
    p->cubicTo({12, 5}, {14, 9}, {3, 7});
    p->moveTo(100, 200);
    p->lineTo(120, 210);
    p->setSubpathStart(5);
    // Negative on purpose: the record stores it as an unsigned 32-bit value, 0xFFFFFFF9, and the
    // reader has to bring the sign back.
    p->setExtraValue(-7);
    p->setOperation(2);
    p->setClosed(true);
    p->setWindingFill(true);
    p->setData("payload");
    return p;
}

// Uses non-fatal checks, so one run lists every field that differs. Payloads are compared as hex
// so that zero bytes are visible in a failure message.
void ExpectSamePath(const VPath& a, const VPath& b)
{
    EXPECT_EQ(a.elements(), b.elements());
    EXPECT_EQ(a.operation(), b.operation());
    EXPECT_EQ(a.isClosed(), b.isClosed());
    EXPECT_EQ(a.isWindingFill(), b.isWindingFill());
    EXPECT_EQ(a.extraValue(), b.extraValue());
    EXPECT_EQ(a.subpathStart(), b.subpathStart());
    EXPECT_EQ(a.data().toHex(), b.data().toHex());
}

// InWindow discards what its callable returns, so the path is carried out through a captured
// variable. If the reader throws, the exception passes through to the caller, where ErrorOf can
// pick it up.
VPath::shared_ptr_t ReadPath(const QByteArray& bytes, int revision, std::int64_t* left = nullptr)
{
    VPath::shared_ptr_t out;
    InWindow(bytes, [&](BlockFileStruct& b) { out = ReadPathRecord(b, revision); }, left);
    return out;
}

TEST(NativePaths, RecordSizesOfTheCurrentRevision)
{
    VPath empty;
    std::int64_t n = 0;
    QByteArray bytes = Written([&](auto& s) { return WritePathRecord(s, empty, PathRevisionFor(empty)); }, &n);
    // The fixed part: two u32 (8), two doubles (16), three single bytes (3), the element count (4)
    // and the payload's terminating zero (1) make 32.
    EXPECT_EQ(n, 32);
    EXPECT_EQ(bytes, Raw().u32(0).u32(0).f64(0.5).f64(0.5).u8(0).u8(0).u8(0).u32(0).u8(0).bytes);

    VPath three;
    three.moveTo(1, 2);
    three.lineTo(3, 4);
    three.lineTo(5, 6);
    three.setData("ab");
    bytes = Written([&](auto& s) { return WritePathRecord(s, three, PathRevisionFor(three)); }, &n);
    // An element takes 17 bytes, two doubles and a type byte. Three of them add 51 and the payload
    // "ab" adds 2, so 32 + 51 + 2 = 85.
    EXPECT_EQ(n, 85);
    EXPECT_EQ(bytes.size(), 85);
    // The explicit length of 3 takes in the literal's own terminator, so this checks for 'a', 'b'
    // and the closing zero byte.
    EXPECT_EQ(bytes.right(3), QByteArray("ab", 3));
}

TEST(NativePaths, PathRoundTripKeepsEveryField)
{
    const VPath::shared_ptr_t p = SamplePath();
    // Fatal, because the rest of the test writes and reads with this revision by name.
    ASSERT_EQ(PathRevisionFor(*p), PathRevisionTerminated);
    std::int64_t n = 0;
    const QByteArray bytes = Written([&](auto& s) { return WritePathRecord(s, *p, PathRevisionTerminated); }, &n);
    EXPECT_EQ(n, bytes.size());
    std::int64_t left = -1;
    const VPath::shared_ptr_t back = ReadPath(bytes, PathRevisionTerminated, &left);
    // Nothing may be left over. In a list the next path starts right where this one ends, so a
    // reader that stops early would misread everything after it.
    EXPECT_EQ(left, 0);
    ExpectSamePath(*p, *back);
    // Bounds come from the new elements, not from a stale cache.
    EXPECT_EQ(back->boundingRect(), p->boundingRect());

    // Every operation a path set combines by (3 excludes, as PSD files
    // store) comes back, and the record keeps its length.
    for (int operation : {0, 1, 2, 3}) {
        SCOPED_TRACE(operation);
        VPath::shared_ptr_t q = SamplePath();
        q->setOperation(operation);
        const QByteArray written = Written([&](auto& s) { return WritePathRecord(s, *q, PathRevisionTerminated); });
        std::int64_t rest = -1;
        const VPath::shared_ptr_t read = ReadPath(written, PathRevisionTerminated, &rest);
        EXPECT_EQ(rest, 0);
        ExpectSamePath(*q, *read);
    }
}

// The fault: a zero byte inside a payload ended it there and the rest was
// read as the next fields. Such a path is written with a sized payload.
TEST(NativePaths, PayloadWithZeroByteUsesTheSizedRevision)
{
    VPaths paths;
    VPath::shared_ptr_t first = SamplePath();
    // The length has to be given, since a conversion from the plain literal would stop after "a".
    // The zeros sit both inside the payload and at its end, two places where a terminated form
    // would cut it.
    first->setData(QByteArray("a\0b\0", 4));
    VPath::shared_ptr_t second(new VPath);
    second->moveTo(5, 5);
    second->lineTo(6, 6);
    // An ordinary path follows the one with zero bytes. It reads back correctly only if the reader
    // took exactly four payload bytes from the first.
    second->setData("tail");
    paths.append(first);
    paths.append(second);
    // The revision belongs to the whole list, not to single paths: one payload with a zero byte
    // moves both paths to the sized form.
    ASSERT_EQ(PathListRevisionFor(paths), PathRevisionSized);

    const QByteArray bytes = Written([&](auto& s) { return WritePathList(s, paths, PathRevisionSized); });
    // Starts out null; ReadPathList creates the list. With an existing list it appends instead, as
    // PathListAppendsAfterExistingPathsAndDetaches shows.
    VPaths::shared_ptr_t back;
    std::int64_t left = -1;
    InWindow(bytes, [&](BlockFileStruct& b) { ReadPathList(b, PathRevisionSized, back); }, &left);
    EXPECT_EQ(left, 0);
    ASSERT_EQ(back->count(), 2);
    ExpectSamePath(*first, *back->at(0));
    ExpectSamePath(*second, *back->at(1));

    // Without a zero byte the list stays in the current revision, byte for
    // byte what it always was.
    first->setData("a");
    EXPECT_EQ(PathListRevisionFor(paths), PathRevisionTerminated);
    const QByteArray plain = Written([&](auto& s) { return WritePathList(s, paths, PathListRevisionFor(paths)); });
    Raw expected;
    // A list is a u32 count followed by the path records, with nothing between them.
    expected.u32(2);
    for (const VPath* p : {paths.at(0), paths.at(1)}) {
        // The two doubles of 0.5 are constants of the record in this layout; they do not come from
        // the path.
        expected.u32(std::uint32_t(p->extraValue())).u32(std::uint32_t(p->subpathStart())).f64(0.5).f64(0.5);
        expected.u8(p->operation()).u8(p->isClosed()).u8(p->isWindingFill()).u32(std::uint32_t(p->count()));
        for (const VPath::Element& e : p->elements())
            expected.f64(e.x).f64(e.y).u8(e.type);
        // The terminated form stores no length: the payload bytes are followed by a single zero,
        // and that zero is what ends them.
        expected.raw(p->data()).u8(0);
    }
    EXPECT_EQ(plain.toHex(), expected.bytes.toHex());
}

// The independent reader decodes what the writer wrote, in both revisions.
TEST(NativePaths, OracleReadsWrittenPathLists)
{
    VPaths paths;
    paths.append(SamplePath());
    VPath::shared_ptr_t zero(new VPath);
    // Neither coordinate is a round number: 0.1 has no exact binary form and 1e300 is near the top
    // of the range, so a lossy conversion on the way through text would show.
    zero->moveTo(0.1, 1e300);
    zero->setData(QByteArray("\0\1\0", 3));
    paths.append(zero);
    // The first pass writes only the sample path and gets the terminated revision. The second adds
    // the path with zero bytes, which turns the whole list to the sized one.
    for (const bool withZero : {false, true}) {
        SCOPED_TRACE(withZero);
        VPaths list;
        list.append(paths.paths()[0]);
        if (withZero)
            list.append(paths.paths()[1]);
        const int revision = PathListRevisionFor(list);
        EXPECT_EQ(revision, withZero ? PathRevisionSized : PathRevisionTerminated);
        const QByteArray bytes = Written([&](auto& s) { return WritePathList(s, list, revision); });

        // A fresh directory for each pass, so an output file from the previous pass cannot be read
        // by mistake. It is deleted at the end of the pass.
        QTemporaryDir dir;
        const QString in = dir.filePath("list.bin"), out = dir.filePath("out.txt");
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closing flushes the data to disk; the reader runs as a separate process and would
        // otherwise find an incomplete file.
        f.close();
        const std::string cmd = std::string("/usr/bin/python3 ") + NATIVE_ORACLE + " --paths " +
                                std::to_string(revision) + " " + in.toStdString() + " " + out.toStdString();
        // A non-zero exit status ends the test here, before the output is opened.
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        QFile result(out);
        ASSERT_TRUE(result.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(result.readAll()).split('\n', Qt::SkipEmptyParts);

        QStringList want;
        for (const VPath::shared_ptr_t& p : list.paths()) {
            // The extra value is compared as unsigned, so the -7 of the sample path is expected as
            // 4294967289. The payload is given as hex, which keeps it a single word without
            // spaces.
            want << QStringLiteral("path %1 %2 %3 %4 %5 %6 %7")
                        .arg(std::uint32_t(p->extraValue()))
                        .arg(p->subpathStart())
                        .arg(p->operation())
                        .arg(int(p->isClosed()))
                        .arg(int(p->isWindingFill()))
                        .arg(p->count())
                        .arg(QString::fromLatin1(p->data().toHex()));
            for (const VPath::Element& e : p->elements())
                want << QStringLiteral("element %1 %2 %3")
                            .arg(QString::number(e.x, 'g', 17), QString::number(e.y, 'g', 17))
                            .arg(e.type);
        }
        // The closing line counts in the size check below, so output that stops early is noticed
        // even if its lines so far are right.
        want << QStringLiteral("ok");
        // Python prints floats in their shortest form: compare numerically.
        ASSERT_EQ(lines.size(), want.size()) << lines.join('|').toStdString();
        for (int i = 0; i < lines.size(); ++i) {
            const QStringList a = lines[i].split(' '), b = want[i].split(' ');
            ASSERT_EQ(a.size(), b.size()) << lines[i].toStdString();
            // A word is compared as a number if both sides parse as one, so 0.1 and
            // 0.10000000000000001 count as equal. Other words, such as "path" or "ok", have to
            // match as text.
            for (int j = 0; j < a.size(); ++j) {
                bool okA = false, okB = false;
                const double da = a[j].toDouble(&okA), db = b[j].toDouble(&okB);
                if (okA && okB)
                    EXPECT_EQ(da, db) << lines[i].toStdString();
                else
                    EXPECT_EQ(a[j], b[j]) << lines[i].toStdString();
            }
        }
    }
}

// Older revisions, as their field tables give them: a move and a line.
TEST(NativePaths, OlderRevisionsRead)
{
    // The element block is the same in the three revisions: a count, then x, y and a type byte for
    // each element. Type 0 is the move and 1 the line, and the block takes 4 + 2 * 17 = 38 bytes.
    auto elements = [](Raw& r) { r.u32(2).f64(1).f64(2).u8(0).f64(3).f64(4).u8(1); };
    // The expected values for fields a revision does not store are the reader's defaults: an extra
    // value of 0 and no winding fill.
    struct Case {
        int revision;
        Raw bytes;
        int extra;
        bool winding;
        int operation;
    };
    std::vector<Case> cases;
    {
        Raw r;
        // Revision 1 has just two bytes, the operation and the closed flag, ahead of the elements.
        r.u8(1).u8(1);
        elements(r);
        cases.push_back({1, r, 0, false, 1});
    }
    {
        Raw r;
        // Revision 2 puts a u32 in front of those two bytes. The operation is 2 here, so it cannot
        // be confused with the closed flag of 1.
        r.u32(0).u8(2).u8(1);
        elements(r);
        cases.push_back({2, r, 0, false, 2});
    }
    {
        Raw r;
        // Revision 3 already has the header of the terminated revision, including the extra value
        // and the winding flag; what it lacks is the payload.
        r.u32(9).u32(0).f64(0.5).f64(0.5).u8(1).u8(1).u8(1);
        elements(r);
        cases.push_back({3, r, 9, true, 1});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.revision);
        // A trailing byte must stay unread: no payload in these revisions.
        QByteArray bytes = c.bytes.bytes;
        bytes.append('x');
        std::int64_t left = -1;
        const VPath::shared_ptr_t p = ReadPath(bytes, c.revision, &left);
        EXPECT_EQ(left, 1);
        const std::vector<VPath::Element> want = {{1, 2, VPath::MoveTo}, {3, 4, VPath::LineTo}};
        EXPECT_EQ(p->elements(), want);
        EXPECT_EQ(p->extraValue(), c.extra);
        EXPECT_EQ(p->isWindingFill(), c.winding);
        EXPECT_EQ(p->operation(), c.operation);
        EXPECT_TRUE(p->isClosed());
        EXPECT_TRUE(p->data().isEmpty());
    }
}

// Unknown codes do not reject the record: operation 7 becomes 0 and element type 9 becomes a move.
// The line and the payload after them check that the reader keeps its place.
TEST(NativePaths, UnknownOperationAndElementTypeAreMapped)
{
    const QByteArray bytes = Raw().u32(0).u32(0).f64(0.5).f64(0.5).u8(7).u8(0).u8(0)
                                 .u32(2).f64(1).f64(1).u8(9).f64(2).f64(2).u8(1).raw("p").u8(0).bytes;
    const VPath::shared_ptr_t p = ReadPath(bytes, PathRevisionTerminated);
    EXPECT_EQ(p->operation(), 0);
    ASSERT_EQ(p->count(), 2);
    EXPECT_EQ(p->elements()[0].type, VPath::MoveTo);
    EXPECT_EQ(p->data(), QByteArray("p"));
}

TEST(NativePaths, DamagedPathRecordsFail)
{
    // The sized form is used although the payload has no zero byte; it is valid for ordinary
    // payloads too. A cut inside the payload leaves fewer bytes than its stored length, so such
    // cuts fail as well.
    const QByteArray whole = Written([](auto& s) { return WritePathRecord(s, *SamplePath(), PathRevisionSized); });
    // Every cut short of the whole record runs out of the window.
    for (int cut = 1; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(ErrorOf([&] { ReadPath(whole.left(cut), PathRevisionSized); }), kShort);
    }
    struct Case {
        const char* name;
        QByteArray bytes;
        int revision;
    };
    // Two elements need 2 * 17 = 34 bytes, so the 33 supplied are one short. The payload cases
    // have an element count of 0, so that reading gets as far as the payload.
    const Case cases[] = {
        // Counts that cannot fit fail before anything is reserved.
        {"huge element count", Raw().u8(0).u8(0).u32(0xffffffffu).bytes, 1},
        {"count over bytes/17", Raw().u8(0).u8(0).u32(2).raw(QByteArray(33, '\0')).bytes, 1},
        {"huge payload size", Raw().u32(0).u32(0).f64(0.5).f64(0.5).u8(0).u8(0).u8(0).u32(0).u32(0x7fffffff).bytes, 5},
        {"unterminated payload", Raw().u32(0).u32(0).f64(0.5).f64(0.5).u8(0).u8(0).u8(0).u32(0).raw("abc").bytes, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorOf([&] { ReadPath(c.bytes, c.revision); }), kShort);
    }
    // A list count of 1000 with no records behind it: the list reader has to fail in the same way
    // as the single record.
    EXPECT_EQ(ErrorOf([] {
                  VPaths::shared_ptr_t set;
                  InWindow(Raw().u32(1000).bytes, [&](BlockFileStruct& b) { ReadPathList(b, 4, set); });
              }),
              kShort);
}

TEST(NativePaths, PathListAppendsAfterExistingPathsAndDetaches)
{
    VPaths source;
    source.append(SamplePath());
    const QByteArray bytes = Written([&](auto& s) { return WritePathList(s, source, PathRevisionTerminated); });

    VPaths::shared_ptr_t target(new VPaths(QStringLiteral("kept")));
    VPath::shared_ptr_t a(new VPath), b(new VPath);
    a->moveTo(1, 1);
    b->moveTo(2, 2);
    target->append(a);
    target->append(b);
    // Sharing the list makes it visible whether ReadPathList copies before it appends. Appending
    // in place would raise this holder's count to 3 as well.
    const VPaths::shared_ptr_t other = target; // a second holder
    InWindow(bytes, [&](BlockFileStruct& blk) { ReadPathList(blk, PathRevisionTerminated, target); });
    ASSERT_EQ(target->count(), 3);
    EXPECT_EQ(target->at(0)->elements(), a->elements());
    EXPECT_EQ(target->at(1)->elements(), b->elements());
    ExpectSamePath(*source.at(0), *target->at(2));
    // The name is not in the list record, so it has to survive the copy made for detaching.
    EXPECT_EQ(target->name(), QStringLiteral("kept"));
    EXPECT_EQ(other->count(), 2);
}

GradientData ReadGradient(const QByteArray& bytes, std::int64_t* left = nullptr)
{
    GradientData g;
    InWindow(bytes, [&](BlockFileStruct& b) { g = ReadGradientRecord(b); }, left);
    return g;
}

TEST(NativePaths, GradientRoundTripKeepsStopOrder)
{
    GradientData g;
    g.smooth = 42;
    // A default gradient comes with stops of its own, as GradientOddRecords checks; they would be
    // written in front of the three added here.
    g.points.clear();
    // Deliberately unsorted: a reader or writer that sorted the stops by position would return 0.2
    // first.
    const float positions[] = {0.8f, 0.2f, 0.5f};
    for (int i = 0; i < 3; ++i) {
        GradientPoint p;
        p.position = positions[i];
        // The middle stop has its colour switched off and the last one its opacity, so the two
        // flags cannot be swapped unnoticed.
        p.colorEnabled = i != 1;
        p.opacityEnabled = i != 2;
        p.opacity = 10 * (i + 1);
        p.color = ColorExchange(QColor(40 * i, 200, 17));
        g.points.push_back(p);
    }
    std::int64_t n = 0;
    const QByteArray bytes = Written([&](auto& s) { return WriteGradientRecord(s, g); }, &n);
    EXPECT_EQ(n, bytes.size());
    std::int64_t left = -1;
    const GradientData back = ReadGradient(bytes, &left);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(back.smooth, 42);
    ASSERT_EQ(back.points.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Exact comparison is right here, since the position is stored as a 32-bit float and
        // nothing is rounded on the way.
        EXPECT_EQ(back.points[i].position, positions[i]);
        EXPECT_EQ(back.points[i].colorEnabled, g.points[i].colorEnabled);
        EXPECT_EQ(back.points[i].opacityEnabled, g.points[i].opacityEnabled);
        EXPECT_EQ(back.points[i].opacity, g.points[i].opacity);
        EXPECT_TRUE(back.points[i].color.IsEqual(g.points[i].color));
    }
}

TEST(NativePaths, GradientOddRecords)
{
    const QByteArray stop = Raw().f32(0.3f).u8(1).u8(1).u32(50).bytes
                            + Written([](auto& s) { return WriteColorRecord(s, ColorExchange(QColor(Qt::red))); });
    // One stop: the default gradient, the smoothness read, the stop unread.
    std::int64_t left = -1;
    // Fewer than two stops do not make a gradient, so the reader falls back to black and white but
    // keeps the smoothness of 7. It does not skip the stop either: the bytes left equal the stop's
    // full size.
    GradientData g = ReadGradient(Raw().u32(7).u32(1).raw(stop).bytes, &left);
    EXPECT_EQ(g.smooth, 7);
    EXPECT_EQ(left, stop.size());
    ASSERT_EQ(g.points.size(), 2u);
    EXPECT_TRUE(g.points[0].color.IsEqual(ColorExchange(QColor(Qt::black))));
    EXPECT_TRUE(g.points[1].color.IsEqual(ColorExchange(QColor(Qt::white))));

    // Non-finite and out-of-range values are made safe.
    const QByteArray odd = Raw().f32(kInfF).u8(1).u8(1).u32(0xffffffffu).bytes
                           + Written([](auto& s) { return WriteColorRecord(s, ColorExchange(QColor(Qt::red))); });
    const QByteArray high = Raw().f32(7.0f).u8(1).u8(1).u32(500).bytes
                            + Written([](auto& s) { return WriteColorRecord(s, ColorExchange(QColor(Qt::red))); });
    // Limits in numbers: smoothness 5000 becomes 100, an infinite position 0 and a position of 7
    // becomes 1. Opacity 0xffffffff ends at 0, as -1 would, not at 100, while 500 ends at 100.
    g = ReadGradient(Raw().u32(5000).u32(2).raw(odd).raw(high).bytes);
    EXPECT_EQ(g.smooth, 100);
    ASSERT_EQ(g.points.size(), 2u);
    EXPECT_EQ(g.points[0].position, 0.0f);
    EXPECT_EQ(g.points[0].opacity, 0);
    EXPECT_EQ(g.points[1].position, 1.0f);
    EXPECT_EQ(g.points[1].opacity, 100);

    // First a huge count with no stops behind it, then a count of 3 followed by two complete
    // stops. Both have to end as a short read.
    EXPECT_EQ(ErrorOf([] { ReadGradient(Raw().u32(100).u32(0x7fffffff).bytes); }), kShort);
    EXPECT_EQ(ErrorOf([&] { ReadGradient(Raw().u32(100).u32(3).raw(stop).raw(stop).bytes); }), kShort);
}

// The settings are passed by value as the starting state. The reader overwrites what the record
// carries and leaves the rest, which is how the test sees which fields were not stored.
FillSettings ReadFill(const QByteArray& bytes, FillSettings fill = FillSettings())
{
    InWindow(bytes, [&](BlockFileStruct& b) { ReadFillRecord(b, fill); });
    return fill;
}

TEST(NativePaths, FillCarriesOpacityAsAlpha)
{
    struct Case {
        int mode;
        int opacity;
        float alpha;       // the colour's own alpha
        float storedAlpha; // -1: the record has no alpha
        int readOpacity;
        float readAlpha;
    };
    // In modes 0 and 1 the opacity takes the place of the colour's alpha: 37 is stored as 0.37 and
    // read back as opacity 37 with alpha 1. At opacity 100 no alpha is stored, so the colour's own
    // 0.5 is not kept. Mode 2 stores the colour's alpha of 0.25 and leaves the opacity alone, so
    // the reader's starting value of 80 remains.
    const Case cases[] = {
        {1, 37, 1.0f, 0.37f, 37, 1.0f},
        {1, 100, 0.5f, -1.0f, 100, 1.0f},
        {0, 0, 1.0f, 0.0f, 0, 1.0f},
        {2, 55, 0.25f, 0.25f, 80, 0.25f}, // the placement record carries it
    };
    for (const Case& c : cases) {
        // Folds mode and opacity into one number for failure messages: mode 1 with opacity 37
        // shows as 1037.
        SCOPED_TRACE(c.mode * 1000 + c.opacity);
        FillSettings fill;
        fill.mode = c.mode;
        fill.opacity = c.opacity;
        fill.color = ColorExchange(QColor(10, 20, 30));
        fill.color.values[3] = c.alpha;
        fill.alignWithLayer = false;
        std::int64_t n = 0;
        const QByteArray bytes = Written([&](auto& s) { return WriteFillRecord(s, fill); }, &n);
        EXPECT_EQ(n, bytes.size());
        EXPECT_EQ(std::uint8_t(bytes[0]), c.mode);
        // One mode byte, the colour record and one alignment byte. The colour takes 14 bytes
        // without alpha and 18 with it, so the record has 16 or 20.
        EXPECT_EQ(bytes.size(), c.storedAlpha < 0 ? 1 + 14 + 1 : 1 + 18 + 1);
        if (c.storedAlpha >= 0) {
            float a;
            // The alpha is the last float of the longer colour record: one mode byte plus 14
            // colour bytes put it at offset 15. That offset is not aligned for a float, hence the
            // copy.
            std::memcpy(&a, bytes.constData() + 15, 4);
            EXPECT_FLOAT_EQ(a, c.storedAlpha);
        }
        FillSettings before;
        // Both starting values differ from what was written, so a value that was read can be told
        // from one left untouched.
        before.opacity = 80;
        before.alignWithLayer = true;
        const FillSettings back = ReadFill(bytes, before);
        EXPECT_EQ(back.mode, c.mode);
        EXPECT_EQ(back.opacity, c.readOpacity);
        EXPECT_FLOAT_EQ(back.color.values[3], c.readAlpha);
        EXPECT_FALSE(back.alignWithLayer);
    }
}

TEST(NativePaths, StrokeRoundTripAndMapping)
{
    StrokeSettings stroke;
    stroke.mode = 1;
    stroke.capStyle = 32;
    stroke.joinStyle = 64;
    stroke.width = 12;
    stroke.opacity = 45;
    stroke.penStyle = 6;
    stroke.dashPattern = {4, 2};
    stroke.color = ColorExchange(QColor(1, 2, 3));
    std::int64_t n = 0;
    const QByteArray bytes = Written([&](auto& s) { return WriteStrokeRecord(s, stroke); }, &n);
    EXPECT_EQ(n, bytes.size());
    // Cap and join are stored as small codes, not as the values held in the settings: cap 32 is
    // written as 3 and join 64 as 2.
    EXPECT_EQ(bytes.left(3), NativeTest::Bytes({1, 3, 2}));
    // The tail is the pen style byte, the dash count and two floats: 1 + 4 + 4 + 4 = 13 bytes.
    EXPECT_EQ(bytes.right(13).toHex(), Raw().u8(6).u32(2).f32(4).f32(2).bytes.toHex());
    StrokeSettings back;
    InWindow(bytes, [&](BlockFileStruct& b) { ReadStrokeRecord(b, back); });
    EXPECT_EQ(back.mode, 1);
    EXPECT_EQ(back.capStyle, 32);
    EXPECT_EQ(back.joinStyle, 64);
    EXPECT_EQ(back.width, 12);
    EXPECT_EQ(back.opacity, 45);
    EXPECT_EQ(back.penStyle, 6);
    EXPECT_EQ(back.dashPattern, (std::vector<float>{4, 2}));
    EXPECT_TRUE(back.color.IsEqual(stroke.color));

    // Unknown bytes take the defaults; sizes are limited; a non-finite dash
    // takes 1.
    const QByteArray colour = Written([](auto& s) { return WriteColorRecord(s, ColorExchange(QColor(Qt::black))); });
    // The width 0xfffffff0 would be -16 as a signed number; that it ends at the maximum shows it
    // is taken as a large one. The opacity 400 is cut to 100, the dash 1e9 to MaxDash and the dash
    // -3 to 0.
    const QByteArray odd = Raw().u8(9).u8(7).u8(7).u32(0xfffffff0u).raw(colour).u32(400)
                               .u8(6).u32(3).f32(kInfF).f32(1e9f).f32(-3).bytes;
    StrokeSettings mapped;
    InWindow(odd, [&](BlockFileStruct& b) { ReadStrokeRecord(b, mapped); });
    EXPECT_EQ(mapped.mode, 0);
    EXPECT_EQ(mapped.capStyle, 0);
    EXPECT_EQ(mapped.joinStyle, 0);
    EXPECT_EQ(mapped.width, StrokeSettings::MaxWidth);
    EXPECT_EQ(mapped.opacity, 100);
    EXPECT_EQ(mapped.dashPattern, (std::vector<float>{1.0f, StrokeSettings::MaxDash, 0.0f}));

    StrokeSettings solid;
    // Starts from the dashed style so that the check below sees the reader replace it. Pen byte 0
    // is read as style 1, and no dash count follows: the record ends right there.
    solid.penStyle = 6;
    InWindow(Raw().u8(1).u8(1).u8(1).u32(1).raw(colour).u32(100).u8(0).bytes,
             [&](BlockFileStruct& b) { ReadStrokeRecord(b, solid); });
    EXPECT_EQ(solid.penStyle, 1);
    EXPECT_EQ(ErrorOf([&] {
                  StrokeSettings s;
                  // A dash count of 0x40000000 times four bytes is exactly 2^32, which a 32-bit
                  // product would turn into 0. The count has to be rejected against the bytes that
                  // are left.
                  InWindow(Raw().u8(1).u8(1).u8(1).u32(1).raw(colour).u32(100).u8(6).u32(0x40000000).bytes,
                           [&](BlockFileStruct& b) { ReadStrokeRecord(b, s); });
              }),
              kShort);
}

TEST(NativePaths, GradientPlacement)
{
    FillSettings fill;
    fill.opacity = 66;
    fill.gradientMode = 9;
    fill.reverse = true;
    fill.dither = false;
    fill.gradientType = 3;
    fill.offsetX = -0.25;
    fill.offsetY = 0.125;
    fill.angle = 33.5;
    fill.scale = 1.25;
    std::int64_t n = 0;
    const QByteArray bytes = Written([&](auto& s) { return WriteGradientPlacement(s, fill); }, &n);
    // Two u32 (8), three single bytes (3) and four doubles (32) make 43.
    EXPECT_EQ(n, 43);
    FillSettings back;
    InWindow(bytes, [&](BlockFileStruct& b) { ReadGradientPlacement(b, back); });
    EXPECT_EQ(back.opacity, 66);
    EXPECT_EQ(back.gradientMode, 9);
    EXPECT_TRUE(back.reverse);
    EXPECT_FALSE(back.dither);
    EXPECT_EQ(back.gradientType, 3);
    EXPECT_EQ(back.offsetX, -0.25);
    EXPECT_EQ(back.offsetY, 0.125);
    EXPECT_EQ(back.angle, 33.5);
    EXPECT_EQ(back.scale, 1.25);

    FillSettings odd;
    // Values that are not numbers go to the neutral setting of their field: 0 for offset and
    // angle, but 1 for the scale. The unknown gradient type 5 becomes 0.
    InWindow(Raw().u32(500).u32(2).u8(1).u8(1).u8(5).f64(kNaN).f64(1).f64(kNaN).f64(kNaN).bytes,
             [&](BlockFileStruct& b) { ReadGradientPlacement(b, odd); });
    EXPECT_EQ(odd.opacity, 100);
    EXPECT_EQ(odd.gradientType, 0);
    EXPECT_EQ(odd.offsetX, 0.0);
    EXPECT_EQ(odd.angle, 0.0);
    EXPECT_EQ(odd.scale, 1.0);
    FillSettings small;
    InWindow(Raw().u32(5).u32(2).u8(1).u8(1).u8(1).f64(0).f64(0).f64(0).f64(0.0).bytes,
             [&](BlockFileStruct& b) { ReadGradientPlacement(b, small); });
    // A scale of 0 is a valid number, so it is raised to the minimum and not replaced by 1 as NaN
    // is.
    EXPECT_EQ(small.scale, FillSettings::MinScale);
}

using Ctx = DataStorage::tBufferMgr<DataStorage::PixelPlane>;

// Builds a document path whose placement values all differ from one another, so that two fields
// swapped in the record show up. The id and the payload are the caller's, because those two decide
// the record key.
DocPath MakeDocPath(int id, const QByteArray& payload)
{
    DocPath path;
    path.SetId(id);
    path.SetName(QStringLiteral("Contour \u00e9"));
    DocPath::DataPtr& data = path.GetDataForWrite();
    // The data can be shared between copies of a path, so it is detached before the fields are
    // changed. The reference stays usable afterwards, since it refers to the path's own pointer.
    DocPath::DetachData(data);
    data->paths = new VPaths;
    VPath::shared_ptr_t p = SamplePath();
    p->setData(payload);
    data->paths->append(p);
    data->position = {3.5, -1.25};
    data->angle = 12.5f;
    data->scaleX = 2;
    data->scaleY = 0.5;
    data->shear[0] = 0.25;
    data->shear[1] = -0.125;
    data->perspective[0] = 0.001;
    data->perspective[1] = 0.002;
    return path;
}

TEST(NativePaths, DocumentPathRecordRoundTrip)
{
    struct Case {
        int id;
        QByteArray payload;
        std::uint32_t key;
    };
    // Id 1 takes the "first" keys and other ids the "other" keys; a zero byte in the payload
    // selects the sized variant of either.
    const Case cases[] = {
        {1, "plain", DocPathKeyFirst},
        {4, "plain", DocPathKeyOther},
        {1, QByteArray("x\0y", 3), DocPathKeyFirstSized},
        {2, QByteArray("\0", 1), DocPathKeyOtherSized},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const DocPath source = MakeDocPath(c.id, c.payload);
        ASSERT_EQ(DocPathKeyFor(source), c.key);
        std::int64_t n = 0;
        const QByteArray bytes = Written([&](auto& s) { return WriteDocPathRecord(s, &source); }, &n);
        EXPECT_EQ(n, bytes.size());
        // Name, the nine placement values, then the list.
        const QByteArray list = Written([&](auto& s) {
            return WritePathList(s, *source.GetData().paths, DocPathRevisionOfKey(c.key));
        });
        // The name is UTF-16 with a terminator: 9 characters give (9 + 1) * 2 = 20 bytes.
        // Position, scale, shear and perspective are eight doubles and the angle is a float, 68
        // bytes together, and the list follows.
        EXPECT_EQ(bytes.size(), (source.GetName().size() + 1) * 2 + 8 * 8 + 4 + list.size());
        EXPECT_EQ(bytes.right(list.size()).toHex(), list.toHex());

        Ctx ctx;
        DocPath back;
        VPaths::shared_ptr_t before(new VPaths);
        // The reader has to give the path a list of its own; adding to this shared one would
        // change it for its other holder, which the count of 0 below rules out.
        back.GetDataForWrite()->paths = before; // shared with "before"
        std::int64_t left = -1;
        InWindow(bytes, [&](BlockFileStruct& b) { ReadDocPathRecord(b, c.key, back, ctx); }, &left);
        EXPECT_EQ(left, 0);
        EXPECT_EQ(before->count(), 0);
        const DocPath::sDataHolder& d = back.GetData();
        EXPECT_EQ(back.GetName(), source.GetName());
        EXPECT_EQ(d.position, source.GetData().position);
        EXPECT_EQ(d.angle, 12.5f);
        EXPECT_EQ(d.scaleX, 2.0);
        EXPECT_EQ(d.scaleY, 0.5);
        EXPECT_EQ(d.shear[0], 0.25);
        EXPECT_EQ(d.shear[1], -0.125);
        EXPECT_EQ(d.perspective[0], 0.001);
        EXPECT_EQ(d.perspective[1], 0.002);
        ASSERT_EQ(d.paths->count(), 1);
        ExpectSamePath(*source.GetData().paths->at(0), *d.paths->at(0));
        // The mask is rendered from what was read.
        DocPath rendered(source);
        DocPath::DataPtr& rd = rendered.GetDataForWrite();
        // Detached before rasterizing, so the mask made for comparison does not end up in the
        // source path's data.
        DocPath::DetachData(rd);
        ASSERT_TRUE(rd->Rasterize(ctx, nullptr));
        EXPECT_GT(d.mask.width(), 0);
        EXPECT_EQ(d.mask.width(), rd->mask.width());
        EXPECT_EQ(d.mask.height(), rd->mask.height());
    }
    // A null path is accepted and writes nothing, not even an empty name.
    EXPECT_EQ(Written([](auto& s) { return WriteDocPathRecord(s, nullptr); }), QByteArray());
}

TEST(NativePaths, DocumentPathRecordOddValues)
{
    const QByteArray name = Written([](auto& s) { return WriteUtf16String(s, QStringLiteral("p")); });
    // In field order: name, position, angle as a float, scale, shear, perspective and a list count
    // of 0. The values that are not finite fall on position x, the angle, both scales, the first
    // shear and the second perspective value.
    const QByteArray bytes = Raw().raw(name).f64(kNaN).f64(1).f32(kInfF).f64(kNaN).f64(kNaN)
                                 .f64(kNaN).f64(0).f64(0).f64(kNaN).u32(0).bytes;
    Ctx ctx;
    DocPath path;
    InWindow(bytes, [&](BlockFileStruct& b) { ReadDocPathRecord(b, DocPathKeyOther, path, ctx); });
    const DocPath::sDataHolder& d = path.GetData();
    EXPECT_EQ(d.position.x, 0.0);
    EXPECT_EQ(d.angle, 0.0f);
    EXPECT_EQ(d.scaleX, 1.0);
    EXPECT_EQ(d.scaleY, 1.0);
    EXPECT_EQ(d.shear[0], 0.0);
    EXPECT_EQ(d.perspective[1], 0.0);
    // An empty list still gives a list object, so code using the path need not tell "no paths"
    // from "no list".
    ASSERT_TRUE(d.paths);
    EXPECT_EQ(d.paths->count(), 0);
    EXPECT_EQ(ErrorOf([&] {
                  DocPath p;
                  // Key 7 is not one of the document path keys, so an intact record is refused
                  // because of its key, with a different message from a short read.
                  InWindow(bytes, [&](BlockFileStruct& b) { ReadDocPathRecord(b, 7, p, ctx); });
              }),
              "Damaged file!");
    EXPECT_EQ(ErrorOf([&] {
                  DocPath p;
                  // The record ends with the four bytes of the list count, so dropping two of them
                  // cuts that count in half.
                  InWindow(bytes.left(bytes.size() - 2), [&](BlockFileStruct& b) { ReadDocPathRecord(b, 39, p, ctx); });
              }),
              kShort);
}

// The seeds of the fuzz target: a selector byte, then a record. Selector
// 0..4 path lists of revision 1..5, 5 gradient, 6 placement, 7 fill, 8 stroke,
// 9 and 10 document path records of keys 39 and 41.
std::vector<std::pair<QString, QByteArray>> Seeds()
{
    std::vector<std::pair<QString, QByteArray>> seeds;
    auto add = [&](const char* name, int selector, const QByteArray& bytes) {
        seeds.emplace_back(QString::fromLatin1(name), QByteArray(1, char(selector)) + bytes);
    };
    VPaths paths;
    paths.append(SamplePath());
    // Has to come before the payload is changed below: written now, the list has no zero byte and
    // fits revision 4, which is selector 3.
    add("paths4", 3, Written([&](auto& s) { return WritePathList(s, paths, 4); }));
    paths.pathForWrite(0)->setData(QByteArray("z\0z", 3));
    add("paths5", 4, Written([&](auto& s) { return WritePathList(s, paths, 5); }));
    // Put together by hand in the layout of revision 1: a list of one path with its operation,
    // closed flag and two elements.
    add("paths1", 0, Raw().u32(1).u8(1).u8(1).u32(2).f64(1).f64(2).u8(0).f64(3).f64(4).u8(1).bytes);
    GradientData g;
    g.points[1].opacity = 20;
    add("gradient", 5, Written([&](auto& s) { return WriteGradientRecord(s, g); }));
    FillSettings fill;
    fill.opacity = 37;
    add("placement", 6, Written([&](auto& s) { return WriteGradientPlacement(s, fill); }));
    add("fill", 7, Written([&](auto& s) { return WriteFillRecord(s, fill); }));
    StrokeSettings stroke;
    // Style 6 is the one written with dashes, so this seed also covers the dash list.
    stroke.penStyle = 6;
    stroke.dashPattern = {3, 1, 0.5f};
    add("stroke", 8, Written([&](auto& s) { return WriteStrokeRecord(s, stroke); }));
    // Id 3 gives the "other" keys. The payload then makes the difference: "p" is written under key
    // 39, and the one starting with a zero byte under key 41.
    const DocPath plain = MakeDocPath(3, "p");
    add("docpath39", 9, Written([&](auto& s) { return WriteDocPathRecord(s, &plain); }));
    const DocPath sized = MakeDocPath(3, QByteArray("\0p", 2));
    add("docpath41", 10, Written([&](auto& s) { return WriteDocPathRecord(s, &sized); }));
    return seeds;
}

TEST(NativePaths, FuzzSeedsAreTheWritersOutput)
{
    // The seeds are built again on each run, so a change to a record layout or to the sample
    // values above also concerns the stored seeds.
    NativeTest::CheckSeeds(QStringLiteral(ILVEX_PATHS_CORPUS), Seeds());
}

} // namespace
