// Normal blend processor: the factory over all 81 type sets and its two
// failure modes, the opacity in the working type with alwaysClassify, and
// the dispatch of process4 (the path is spent by every call, an unknown path
// is the general one, the block width picks rows or scalar loop).

#include "datastorage/kernels/blend/DataProcessing_blend.h"
#include "datastorage/kernels/blend/DataProcessing_blend_impl.h"

#include "DataStorageTestSupport.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QString>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using DataStorageTest::CriticalLog;
using DataStorageTest::SimdLevelScope;

namespace {

constexpr int kCodes[3] = {-1, -2, -3};
const float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Codes {
    int out, x1, x2, a2;
};

std::string name(const Codes& c)
{
    return "<" + std::to_string(c.out) + ", " + std::to_string(c.x1) + ", " + std::to_string(c.x1) + ", " +
           std::to_string(c.x2) + ", " + std::to_string(c.a2) + ">";
}

std::vector<Codes> allMembers()
{
    std::vector<Codes> v;
    for (int o : kCodes)
        for (int x1 : kCodes)
            for (int x2 : kCodes)
                for (int a2 : kCodes)
                    v.push_back({o, x1, x2, a2});
    return v;
}

BaseDataProcessing::ptr_t create(const Codes& c)
{
    return createDataProcessing_blend(ChannelType(c.out), ChannelType(c.x1), ChannelType(c.x1), ChannelType(c.x2),
                                      ChannelType(c.a2));
}

BlendProcessing& blend(const BaseDataProcessing::ptr_t& p)
{
    auto* q = dynamic_cast<BlendProcessing*>(p.get());
    EXPECT_NE(q, nullptr);
    return *q;
}

// The working type by x1 (row) and (x2, a2) (column, in the order 8 8, 8 16,
// 8 F, 16 8, 16 16, 16 F, F 8, F 16, F F); the output never counts.
constexpr int kWorking[3][9] = {
    {-1, -2, -1, -2, -2, -2, -1, -2, -1},
    {-2, -2, -2, -2, -2, -2, -2, -2, -2},
    {-1, -2, -1, -2, -2, -2, -1, -2, -3},
};

int workingOf(const Codes& c)
{
    return kWorking[-c.x1 - 1][(-c.x2 - 1) * 3 + (-c.a2 - 1)];
}

double fullOf(int type)
{
    return type == -1 ? 255.0 : type == -2 ? 65535.0 : 1.0;
}

// ---------------------------------------------------------------------------
// Factory

TEST(BlendFactory, EveryCodeSetBuildsItsMemberAtFullOpacity)
{
    int byWorking[3] = {0, 0, 0};
    for (const Codes& c : allMembers()) {
        SCOPED_TRACE(name(c));
        auto p = create(c);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->refCount(), 1);
        EXPECT_EQ(int(p->getArgType(0)), c.out);
        EXPECT_EQ(int(p->getArgType(1)), c.x1);
        EXPECT_EQ(int(p->getArgType(2)), c.x1);
        EXPECT_EQ(int(p->getArgType(3)), c.x2);
        EXPECT_EQ(int(p->getArgType(4)), c.a2);
        EXPECT_EQ(int(p->getArgType(5)), 0);
        EXPECT_EQ(int(p->getArgType(-1)), 0);
        EXPECT_EQ(int(p->getArgType(INT_MIN)), 0);
        EXPECT_EQ(p->parameter(), 1.0f);
        EXPECT_FALSE(p->invert());
        BlendProcessing& b = blend(p);
        const int w = workingOf(c);
        EXPECT_EQ(int(b.workingType()), w);
        EXPECT_EQ(b.workingOpacityValue(), fullOf(w));
        EXPECT_EQ(b.path(), 0);
        EXPECT_TRUE(p->alwaysClassify());
        ++byWorking[-w - 1];
    }
    EXPECT_EQ(byWorking[0], 21);
    EXPECT_EQ(byWorking[1], 57);
    EXPECT_EQ(byWorking[2], 3);
}

TEST(BlendFactory, EachCallMakesANewObject)
{
    auto a = create({-1, -1, -1, -1});
    auto b = create({-1, -1, -1, -1});
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    a->setParameter(0.25f);
    EXPECT_EQ(b->parameter(), 1.0f);
}

TEST(BlendFactoryDeathTest, BackdropAlphaOfAnotherTypeIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The mismatch is caught before any code is looked at: (5, ..., 7, 9)
    // would otherwise be an unsupported set.
    EXPECT_DEATH(createDataProcessing_blend(ChannelType(-1), ChannelType(-1), ChannelType(-2), ChannelType(-1),
                                            ChannelType(-1)),
                 "Assert x1 channelType same as a1 channelType");
    EXPECT_DEATH(createDataProcessing_blend(ChannelType(5), ChannelType(-1), ChannelType(-3), ChannelType(7),
                                            ChannelType(9)),
                 "Assert x1 channelType same as a1 channelType");
}

TEST(BlendFactory, UnsupportedCodesGiveNullAndOut_X1_X2)
{
    const struct {
        int out, x1, x2, a2;
        const char* text;
    } cases[] = {
        // a2 is never printed: an unsupported a2 shows three supported codes.
        {-1, -1, -1, -4, "( -1, -1, -1 ) unsupported parameters type"},
        {-3, -2, -1, 0, "( -3, -2, -1 ) unsupported parameters type"},
        {-4, -1, -1, -1, "( -4, -1, -1 ) unsupported parameters type"},
        {-1, -4, -1, -1, "( -1, -4, -1 ) unsupported parameters type"},
        {-2, -3, 4, -3, "( -2, -3, 4 ) unsupported parameters type"},
        {0, 0, 0, 0, "( 0, 0, 0 ) unsupported parameters type"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        CriticalLog log("lib.ds");
        EXPECT_FALSE(create({k.out, k.x1, k.x2, k.a2}));
        ASSERT_EQ(CriticalLog::texts().size(), 1);
        EXPECT_EQ(CriticalLog::texts().front().trimmed(), QString::fromLatin1(k.text));
        EXPECT_EQ(CriticalLog::categories().front(), QStringLiteral("lib.ds"));
    }
}

TEST(BlendFactory, NothingIsLoggedWhenCriticalIsOff)
{
    QLoggingCategory::setFilterRules(QStringLiteral("lib.ds.critical=false"));
    {
        CriticalLog log;
        EXPECT_FALSE(create({-4, -1, -1, -1}));
        EXPECT_FALSE(create({-1, -1, -1, -4}));
        EXPECT_TRUE(CriticalLog::texts().isEmpty());
    }
    QLoggingCategory::setFilterRules(QString());
}

// ---------------------------------------------------------------------------
// Opacity

bool sameBits(double a, double b)
{
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

TEST(BlendOpacity, WorkingOpacityByWorkingTypeAndRawParameter)
{
    const struct {
        float op;
        double w8, w16, wf; // working opacity in 8 bits, 16 bits, float
    } cases[] = {
        {-0.5f, 0, 0, 0.0},
        {-0.0f, 0, 0, 0.0}, // a float -0.0 is held as +0.0
        {0.0f, 0, 0, 0.0},
        {0.001f, 0, 66, double(0.001f)}, // 0 in 8 bits: the composite keeps the backdrop
        {0.3f, 77, 19661, double(0.3f)},
        {0.5f, 128, 32768, 0.5},
        {0.999f, 255, 65469, double(0.999f)}, // full in 8 bits only
        {1.0f, 255, 65535, 1.0},
        {1.5f, 255, 65535, 1.0},
        {std::numeric_limits<float>::infinity(), 255, 65535, 1.0},
        {kNaN, 0, 0, 0.0}, // NaN works as 0 in every working type
    };
    for (const Codes& c : allMembers()) {
        SCOPED_TRACE(name(c));
        auto p = create(c);
        ASSERT_TRUE(p);
        BlendProcessing& b = blend(p);
        const int w = workingOf(c);
        for (const auto& k : cases) {
            SCOPED_TRACE(k.op);
            p->setParameter(k.op);
            const double want = w == -1 ? k.w8 : w == -2 ? k.w16 : k.wf;
            EXPECT_TRUE(sameBits(b.workingOpacityValue(), want)) << b.workingOpacityValue() << " want " << want;
            // The parameter keeps the raw value, out of range and NaN too.
            EXPECT_TRUE(std::bit_cast<uint32_t>(p->parameter()) == std::bit_cast<uint32_t>(k.op));
            EXPECT_EQ(p->alwaysClassify(), want == 0.0 || want == fullOf(w));
            EXPECT_EQ(b.path(), 0);
        }
    }
}

TEST(BlendOpacity, SetParameterLeavesThePathAlone)
{
    auto p = create({-1, -1, -1, -1});
    BlendProcessing& b = blend(p);
    ASSERT_EQ(p->classify4(nullptr, nullptr, nullptr, nullptr), 0); // full opacity: path 2
    ASSERT_EQ(b.path(), 2);
    p->setParameter(0.5f);
    EXPECT_EQ(b.path(), 2);
}

// ---------------------------------------------------------------------------
// process4 dispatch

// A member whose path a test can set to any value, as classify4 never would.
template <int Out, int X1, int X2, int A2>
class Probe : public DataProcessing_blend<Out, X1, X1, X2, A2> {
public:
    void setPath(int p) { this->path_ = p; }
};

// One row of w samples per input, every input of the member's type.
template <int Out, int X1, int X2, int A2>
struct Row {
    std::vector<SampleOf<Out>> out;
    std::vector<SampleOf<X1>> x1, a1;
    std::vector<SampleOf<X2>> x2;
    std::vector<SampleOf<A2>> a2;

    explicit Row(int w) : out(size_t(w)), x1(size_t(w)), a1(size_t(w)), x2(size_t(w)), a2(size_t(w)) {}

    void run(BaseDataProcessing& p, ISize size)
    {
        p.process4(out.data(), x1.data(), a1.data(), x2.data(), a2.data(), size, 0);
    }
};

using Probe8 = Probe<-1, -1, -1, -1>;
using Row8 = Row<-1, -1, -1, -1>;

// Inputs for which paths 0 and 2 give different 8-bit results at opacity
// 0.5: a translucent backdrop and a layer alpha that varies along the row.
Row8 distinctPathsRow(int w)
{
    Row8 r(w);
    for (int i = 0; i < w; ++i) {
        r.x1[size_t(i)] = uint8_t(40 + i);
        r.a1[size_t(i)] = 100;
        r.x2[size_t(i)] = uint8_t(220 - i);
        r.a2[size_t(i)] = uint8_t(i == 0 ? 60 : 200);
    }
    return r;
}

std::vector<uint8_t> runPath(int path, int w, float opacity)
{
    Probe8 p;
    p.setParameter(opacity);
    Row8 r = distinctPathsRow(w);
    p.setPath(path);
    r.run(p, ISize(w, 1));
    EXPECT_EQ(p.path(), 0) << "path " << path;
    return r.out;
}

TEST(BlendDispatch, TheTwoPathsDifferAndAnyOtherPathIsTheGeneralOne)
{
    for (int w : {5, 16}) { // scalar loop, rows
        SCOPED_TRACE(w);
        const auto general = runPath(0, w, 0.5f);
        EXPECT_NE(int(general[1]), int(runPath(2, w, 0.5f)[1]));
        for (int path : {-1, 1, 3, 4, 5, 6, 7, INT_MIN, INT_MAX})
            EXPECT_EQ(runPath(path, w, 0.5f), general) << "path " << path;
    }
}

TEST(BlendDispatch, APathIsSpentByEveryCallEmptyBlocksIncluded)
{
    const ISize sizes[] = {ISize(1, 1), ISize(15, 2), ISize(16, 2), ISize(64, 1), ISize(0, 3), ISize(5, 0),
                           ISize(-1, 2), ISize(16, -1)};
    for (int path : {0, 2})
        for (const ISize& s : sizes) {
            SCOPED_TRACE(testing::Message() << "path " << path << ", " << s.width << " x " << s.height);
            Probe8 p;
            p.setParameter(0.5f);
            Row8 r = distinctPathsRow(64 * 2);
            std::fill(r.out.begin(), r.out.end(), uint8_t(7));
            p.setPath(path);
            r.run(p, s);
            EXPECT_EQ(p.path(), 0);
            if (s.width <= 0 || s.height <= 0) { // an empty block writes nothing
                EXPECT_EQ(std::count(r.out.begin(), r.out.end(), uint8_t(7)), 128);
            }
        }
}

TEST(BlendDispatch, APathSetByClassifyIsSpentByProcess)
{
    auto p = create({-1, -1, -1, -1});
    BlendProcessing& b = blend(p);
    p->setParameter(1.0f);
    const uint8_t opaque = 255, mid = 90;
    Row8 r = distinctPathsRow(3);
    ASSERT_EQ(p->classify4(nullptr, &opaque, nullptr, nullptr), 0);
    ASSERT_EQ(b.path(), 2);
    r.run(*p, ISize(3, 1)); // the scalar loop
    EXPECT_EQ(b.path(), 0);
    ASSERT_EQ(p->classify4(&mid, &mid, &mid, &mid), -1);
    ASSERT_EQ(b.path(), 2);
    r.run(*p, ISize(1, 1)); // the one sample
    EXPECT_EQ(b.path(), 0);
}

// The rows round exact halves to even, the scalar loops up: a sample on a
// half shows which of the two computed the block. Both paths meet a half
// with 8-bit inputs (q x 255 = 176.5).
struct HalfCase {
    int path;
    int even, up; // the rows' and the scalar loop's result
};

template <int X2>
Row<-1, -1, X2, -1> halfRow(int w, int path)
{
    Row<-1, -1, X2, -1> r(w);
    for (int i = 0; i < w; ++i) {
        if (path <= 2) {
            r.x1[size_t(i)] = 134;
            r.a1[size_t(i)] = 238;
            r.x2[size_t(i)] = SampleOf<X2>(236);
            r.a2[size_t(i)] = 102;
        } else {
            r.x1[size_t(i)] = 0;
            r.a1[size_t(i)] = 255;
            r.x2[size_t(i)] = SampleOf<X2>(0.0019607844f);
            r.a2[size_t(i)] = 255;
        }
    }
    return r;
}

template <int X2>
int runHalf(int path, int w)
{
    Probe<-1, -1, X2, -1> p;
    p.setParameter(1.0f);
    auto r = halfRow<X2>(w, path);
    p.setPath(path);
    r.run(p, ISize(w, 1));
    EXPECT_EQ(p.path(), 0);
    for (int i = 1; i < w; ++i)
        EXPECT_EQ(r.out[size_t(i)], r.out[0]);
    return r.out[0];
}

int runHalfOnPath(int path, int w)
{
    return path <= 2 ? runHalf<-1>(path, w) : runHalf<-3>(path, w);
}

TEST(BlendDispatch, TheWidthChoosesRowsOrScalarLoop)
{
    const HalfCase cases[] = {{0, 176, 177}, {2, 176, 177}};
    for (const HalfCase& k : cases) {
        SCOPED_TRACE(testing::Message() << "path " << k.path);
        for (int w : {1, 2, 8, 15, 17, 24, 63})
            EXPECT_EQ(runHalfOnPath(k.path, w), k.up) << "width " << w;
        if (getSimdLevel() >= 1) {
            for (int w : {16, 32, 64, 64 * 4})
                EXPECT_EQ(runHalfOnPath(k.path, w), k.even) << "width " << w;
        }
        SimdLevelScope scalar(0);
        for (int w : {16, 64})
            EXPECT_EQ(runHalfOnPath(k.path, w), k.up) << "width " << w << " at level 0";
    }
}

} // namespace
