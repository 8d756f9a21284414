// Table tags (lut8, lut16, lutAtoB, lutBtoA): 16-bit evaluations of the
// tables we read compared with lcms2's evaluation of the same tags, round
// trips, and refusal of malformed tables.
//
// Tolerances of the evaluations (units of 65535): lcms2 evaluates a tag's
// pipeline in floating point between its 16-bit interpolations, the engine
// in integers throughout (s15.16 matrices, 16-bit curve and grid
// interpolation), so results differ by rounding. Where a tag stores PCS Lab
// in another encoding than the engine's version-2 16-bit Lab (lut8 Lab
// tables, version 4 lutAtoB/lutBtoA), lcms2's raw values are converted to
// the engine's encoding first, which adds one more rounding. The measured
// maxima are printed as "figures".

#include "IccTestSupport.h"

#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/tables/LUT.h"
#include "cmm/profile/TagTypes.h"
#include "cmm/tables/ToneCurve.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>

using namespace Ilvex::CMM;
using namespace IccTest;

namespace {

// Encoding conversions between what lcms2's raw tables hold and the
// engine's version-2 16-bit Lab.
enum class Ends {
    Same,         // both ends as stored
    InputV4,      // lcms2 expects version-4 Lab (or 8-bit-derived) input
    OutputV4,     // lcms2 gives version-4 Lab output
    InputV4OutV4, // both
};

// Multiplies by 257/256 with rounding. The clamp to 0xFF00, which is 100% in the version-2
// encoding, keeps the result within 16 bits: 0xFF00 gives 0xFFFF, and 0x8000 gives 0x8080.
std::uint16_t V2ToV4(std::uint16_t v) { return std::uint16_t((std::min<std::uint32_t>(v, 0xFF00) * 257 + 128) >> 8); }
// Inverse of V2ToV4 for values up to 0xFF00. Adding 128, half of 257, rounds to nearest: 0xFFFF
// gives 0xFF00 and 0x8080 gives 0x8000.
std::uint16_t V4ToV2(std::uint16_t v) { return std::uint16_t((std::uint32_t(v) * 256 + 128) / 257); }

// worst is the largest distance, in units of 65535, by which an output fell outside the range
// lcms2 gave. points counts inputs, not output channels.
struct Agreement {
    int worst = 0;
    long points = 0;
};

// Evaluates our table and lcms2's pipeline on a grid of inputs plus random
// points.
Agreement Compare(const cLUT& ours, const cmsPipeline* theirs, Ends ends, int gridSteps)
{
    const int in = ours.inputs;
    const int out = ours.outputs;
    // These are EXPECT rather than ASSERT because a fatal assertion cannot be used in a function
    // that returns a value. The loops below go by the channel counts of our table.
    EXPECT_EQ(int(cmsPipelineInputChannels(theirs)), in);
    EXPECT_EQ(int(cmsPipelineOutputChannels(theirs)), out);
    Agreement a;
    std::vector<std::vector<std::uint16_t>> inputs;
    // idx counts through the grid like an odometer, with the last channel running fastest. Three
    // inputs at 17 steps give 4913 points, four inputs at 9 steps give 6561.
    std::vector<int> idx(std::size_t(in), 0);
    for (;;) {
        std::vector<std::uint16_t> v(16, 0);
        // Spreads the steps over the full range so that both 0 and 65535 are hit exactly.
        // gridSteps must be at least 2, since gridSteps - 1 is the divisor.
        for (int k = 0; k < in; ++k)
            v[std::size_t(k)] = std::uint16_t(std::lround(idx[std::size_t(k)] * 65535.0 / (gridSteps - 1)));
        inputs.push_back(v);
        int k = in - 1;
        // A digit that reaches gridSteps is reset and the carry moves to the channel before it.
        // When the carry leaves channel 0, k becomes -1 and every combination has been visited.
        while (k >= 0 && ++idx[std::size_t(k)] == gridSteps)
            idx[std::size_t(k--)] = 0;
        if (k < 0)
            break;
    }
    // The fixed seed gives the same random points in every run, so the printed figures can be
    // compared between runs.
    std::mt19937 rng(12345);
    for (int i = 0; i < 3000; ++i) {
        std::vector<std::uint16_t> v(16, 0);
        for (int k = 0; k < in; ++k)
            v[std::size_t(k)] = std::uint16_t(rng() & 0xFFFF);
        inputs.push_back(v);
    }
    const bool inV4 = ends == Ends::InputV4 || ends == Ends::InputV4OutV4;
    const bool outV4 = ends == Ends::OutputV4 || ends == Ends::InputV4OutV4;
    for (const auto& v : inputs) {
        std::uint16_t mine[16] = {};
        ours.Eval16(v.data(), mine);
        cmsUInt16Number lin[16] = {};
        for (int k = 0; k < in; ++k)
            lin[k] = v[std::size_t(k)];
        // The lut8 gray-axis fix moves a and b before the table.
        if (ours.fixGrayAxes && (ours.flags & LutFlag_Matrix)) {
            // The subtraction stops at 0 instead of wrapping to a large value. It has to come
            // before the version-4 conversion because 128 is in version-2 units: 0x8000 becomes
            // 0x7F80 here, which V2ToV4 then turns into exactly 0x8000.
            lin[1] = lin[1] <= 128 ? 0 : cmsUInt16Number(lin[1] - 128);
            lin[2] = lin[2] <= 128 ? 0 : cmsUInt16Number(lin[2] - 128);
        }
        if (inV4)
            for (int k = 0; k < 3; ++k)
                lin[k] = V2ToV4(lin[k]);
        // A converted input is known to one unit only: our value must lie
        // within lcms2's values over that neighbourhood.
        int lo[16], hi[16];
        // Both start values lie outside the 16-bit range, so the first probe sets lo and hi for
        // every output channel.
        std::fill(lo, lo + 16, 1 << 20);
        std::fill(hi, hi + 16, -1);
        // With a converted input the three loops make 27 probes, moving each of the first three
        // channels by -1, 0 and 1. Otherwise they make a single probe, and lo equals hi.
        const int reach = inV4 ? 1 : 0;
        for (int d0 = -reach; d0 <= reach; ++d0)
            for (int d1 = -reach; d1 <= reach; ++d1)
                for (int d2 = -reach; d2 <= reach; ++d2) {
                    cmsUInt16Number probe[16];
                    std::copy(lin, lin + 16, probe);
                    const int d[3] = {d0, d1, d2};
                    // Clamping keeps a probe next to 0 or 0xFFFF from wrapping to the other end of
                    // the range, which would widen the accepted interval to nonsense.
                    for (int k = 0; k < 3 && k < in; ++k)
                        probe[k] = cmsUInt16Number(std::clamp(int(probe[k]) + d[k], 0, 0xFFFF));
                    cmsUInt16Number lout[16] = {};
                    cmsPipelineEval16(probe, lout, theirs);
                    for (int k = 0; k < out; ++k) {
                        // Only the first three outputs can be Lab. The conversion is applied to
                        // each probe's result before the minimum and maximum are taken, so lo and
                        // hi are in the same encoding as mine.
                        const int t = (outV4 && k < 3) ? V4ToV2(lout[k]) : lout[k];
                        lo[k] = std::min(lo[k], t);
                        hi[k] = std::max(hi[k], t);
                    }
                }
        for (int k = 0; k < out; ++k) {
            const int m = mine[k];
            // Zero when our value lies inside the interval, otherwise the distance to its nearer
            // end. With lo 100 and hi 103, a value of 101 adds nothing and 105 counts as 2. When
            // lo equals hi this is the plain absolute difference.
            a.worst = std::max(a.worst, std::max({0, lo[k] - m, m - hi[k]}));
        }
        ++a.points;
    }
    return a;
}

// One tag of one profile to compare. profile is a callable, so the profile is built in the test
// body and not when the list is made. type is the tag type the reader must report, and tolerance
// is the largest accepted Agreement::worst.
struct TableCase {
    const char* name;
    std::function<QByteArray()> profile;
    const char* sig;
    const char* type;
    Ends ends;
    int tolerance;
};

// Packs four characters big-endian, as ICC files store them: "A2B0" gives 0x41324230. The string
// needs four characters, so short names carry their trailing space, as in "Lab ". Going through
// uint8_t prevents sign extension of characters above 0x7F.
std::uint32_t Sig(const char* s)
{
    return (std::uint32_t(std::uint8_t(s[0])) << 24) | (std::uint32_t(std::uint8_t(s[1])) << 16)
           | (std::uint32_t(std::uint8_t(s[2])) << 8) | std::uint32_t(std::uint8_t(s[3]));
}

class TableAgreement : public ::testing::TestWithParam<TableCase> {};

TEST_P(TableAgreement, EvaluationsMatchLcms)
{
    const TableCase& c = GetParam();
    const QByteArray bytes = c.profile();
    cProfile p;
    // The read must succeed before the tag is looked up, and the reader's messages are printed if
    // it does not.
    const ReadResult r = ReadProfile(p, bytes);
    ASSERT_TRUE(r.ok) << r.messages.join(QString()).toStdString();
    const auto* ours = p.FindTagAs<cLUT>(Sig(c.sig));
    ASSERT_NE(ours, nullptr);
    EXPECT_EQ(ours->tagType, Sig(c.type));
    LcmsProfile h = LcmsOpen(bytes);
    ASSERT_TRUE(h);
    // The pipeline belongs to the lcms2 profile: it must not be freed here, and h has to stay open
    // until Compare is done.
    const auto* theirs = static_cast<const cmsPipeline*>(cmsReadTag(h.get(), cmsTagSignature(Sig(c.sig))));
    ASSERT_NE(theirs, nullptr);
    // Four inputs use the coarser grid because 17 steps would mean 83521 points, each evaluated by
    // both engines.
    const Agreement a = Compare(*ours, theirs, c.ends, ours->inputs == 4 ? 9 : 17);
    std::printf("[ figures  ] %s %s: largest difference %d over %ld inputs\n", c.name, c.sig, a.worst, a.points);
    EXPECT_LE(a.worst, c.tolerance);
}

std::vector<TableCase> TableCases()
{
    // The conversion follows the side on which Lab lies: output for A2B tags, input for B2A and
    // gamt. The lut8 rows use InputV4 although they are not version-4 tables, since their 8-bit
    // Lab scales to 16 bits in the same way.
    return {
        {"cmyk_lut16_v2", [] { return LcmsCmykLut(2.1); }, "A2B0", "mft2", Ends::Same, 2},
        {"cmyk_lut16_v2", [] { return LcmsCmykLut(2.1); }, "B2A0", "mft2", Ends::Same, 2},
        {"cmyk_lutAtoB_v4", [] { return LcmsCmykLut(4.3); }, "A2B0", "mAB ", Ends::OutputV4, 5},
        {"cmyk_lutBtoA_v4", [] { return LcmsCmykLut(4.3); }, "B2A0", "mBA ", Ends::InputV4, 5},
        {"lab_identity_v4", [] { return LcmsLab4(); }, "A2B0", "mAB ", Ends::OutputV4, 1},
        {"lab_identity_v2", [] { return LcmsLab2(); }, "A2B0", "mft2", Ends::Same, 1},
        {"resource", ResourceCmyk, "A2B0", "mft2", Ends::Same, 2},
        {"resource", ResourceCmyk, "A2B1", "mft2", Ends::Same, 2},
        {"resource_lut8_lab", ResourceCmyk, "B2A0", "mft1", Ends::InputV4, 2},
        {"resource_lut8_lab", ResourceCmyk, "B2A1", "mft1", Ends::InputV4, 2},
        {"resource_lut8_lab", ResourceCmyk, "gamt", "mft1", Ends::InputV4, 2},
    };
}

std::string TableCaseName(const ::testing::TestParamInfo<TableCase>& info)
{
    // Parameterized test names must be unique, and several rows share a name. Adding the tag
    // signature separates them, as in cmyk_lut16_v2_A2B0 and cmyk_lut16_v2_B2A0.
    return std::string(info.param.name) + "_" + info.param.sig;
}

INSTANTIATE_TEST_SUITE_P(Tables, TableAgreement, ::testing::ValuesIn(TableCases()), TableCaseName);

} // namespace

// ---- round trips ---------------------------------------------------------------------

// Tables encoded from their values give back the bytes that were read, the
// Lab-adjusted lut8 tables included, however often a profile is loaded and
// saved.
TEST(TableRoundTrip, ResourceTablesSurviveRepeatedReencoding)
{
    const QByteArray original = ResourceCmyk();
    ASSERT_FALSE(original.isEmpty());
    QByteArray current = original;
    for (int cycle = 0; cycle < 3; ++cycle) {
        cProfile p;
        ASSERT_TRUE(ReadProfile(p, current).ok);
        // Without this the save could hand back the bytes that were read, and the comparison would
        // say nothing about the encoder.
        p.DropSourceBytes();
        // Each cycle reads what the previous one wrote, while the comparison below is with the
        // original. A small loss per save would therefore add up and show.
        current = p.ToByteArray();
        for (const char* sig : {"A2B0", "A2B1", "A2B2", "B2A0", "B2A1", "B2A2", "gamt"})
            EXPECT_EQ(TagBytes(current, Sig(sig)), TagBytes(original, Sig(sig))) << sig << " cycle " << cycle;
    }
}

TEST(TableRoundTrip, VersionFourTablesReencodeToTheSameEvaluation)
{
    const QByteArray original = LcmsCmykLut(4.3);
    cProfile p;
    ASSERT_TRUE(ReadProfile(p, original).ok);
    // Forces p to be encoded from its values. q is then read from that encoding, while p keeps the
    // tables as first read.
    p.DropSourceBytes();
    cProfile q;
    ASSERT_TRUE(ReadProfile(q, p.ToByteArray()).ok);
    for (const char* sig : {"A2B0", "B2A0"}) {
        const auto* a = p.FindTagAs<cLUT>(Sig(sig));
        const auto* b = q.FindTagAs<cLUT>(Sig(sig));
        ASSERT_TRUE(a && b);
        // Equal flags mean that the same stages and Lab encodings came back. The bytes themselves
        // are not compared, so the layout of the tag may differ.
        EXPECT_EQ(a->flags, b->flags) << sig;
        EXPECT_EQ(a->grid, b->grid) << sig;
        std::mt19937 rng(7);
        for (int i = 0; i < 2000; ++i) {
            std::uint16_t in[16] = {};
            for (int k = 0; k < a->inputs; ++k)
                in[k] = std::uint16_t(rng());
            std::uint16_t oa[16] = {}, ob[16] = {};
            a->Eval16(in, oa);
            b->Eval16(in, ob);
            // All 16 entries can be compared because both arrays start at zero. The assertion is
            // fatal so that one wrong table does not report up to 2000 failures.
            ASSERT_TRUE(std::equal(oa, oa + 16, ob)) << sig;
        }
    }
}

// ---- file forms -------------------------------------------------------------------------

namespace {

// The version is in the header's packed form: 0x02100000 is 2.1 and 0x04300000 is 4.3. Fields not
// set here keep the defaults of HeaderSpec.
HeaderSpec Space(const char* colorSpace, const char* pcs, std::uint32_t version = 0x02100000)
{
    HeaderSpec h;
    h.deviceClass = SigOf("prtr");
    h.colorSpace = Sig(colorSpace);
    h.pcs = Sig(pcs);
    h.version = version;
    return h;
}

// lut8 with ramps (or the given input tables), identity matrix unless given.
QByteArray Lut8(int in, int out, int points, const std::vector<std::uint8_t>& grid, const double* matrix = nullptr)
{
    Bytes b;
    // The channel counts and grid points land at bytes 8, 9 and 10 of the tag, which the malformed
    // cases below patch by offset. The nine matrix values then end at byte 48.
    b.base("mft1").u8(unsigned(in)).u8(unsigned(out)).u8(unsigned(points)).u8(0);
    for (int i = 0; i < 9; ++i)
        b.s15(matrix ? matrix[i] : (i % 4 == 0 ? 1.0 : 0.0));
    for (int c = 0; c < in; ++c)
        for (int k = 0; k < 256; ++k)
            b.u8(unsigned(k));
    // The grid is written as given, without a check against points to the power of in, times out.
    // Callers supply the full count for a valid table, or fewer values to get a tag that is too
    // short.
    for (const auto v : grid)
        b.u8(v);
    for (int c = 0; c < out; ++c)
        for (int k = 0; k < 256; ++k)
            b.u8(unsigned(k));
    return b.b;
}

QByteArray Lut16(int in, int out, int points, int nIn, int nOut)
{
    Bytes b;
    b.base("mft2").u8(unsigned(in)).u8(unsigned(out)).u8(unsigned(points)).u8(0);
    for (int i = 0; i < 9; ++i)
        b.s15(i % 4 == 0 ? 1.0 : 0.0);
    b.u16(unsigned(nIn)).u16(unsigned(nOut));
    auto tables = [&](int channels, int n) {
        // A ramp over the full range: n of 4 gives 0, 21845, 43690 and 65535. A single entry is
        // written as 0, which avoids dividing by n - 1 when that is zero.
        for (int c = 0; c < channels; ++c)
            for (int k = 0; k < n; ++k)
                b.u16(unsigned(n > 1 ? std::lround(k * 65535.0 / (n - 1)) : 0));
    };
    tables(in, nIn);
    std::uint64_t values = std::uint64_t(out);
    for (int k = 0; k < in; ++k)
        values *= std::uint64_t(points);
    // The limit keeps the 17-input case small: it would need 3 * 2^17 = 393216 values but is
    // refused for its channel count. Multiplying by 977 makes neighbouring entries differ, so that
    // a misplaced index shows.
    for (std::uint64_t i = 0; i < values && i < 100000; ++i)
        b.u16(unsigned((i * 977) & 0xFFFF));
    tables(out, nOut);
    return b.b;
}

// lutAtoB/lutBtoA with 'A' curves (identity 'curv' count 0) and a CLUT.
QByteArray LutAB(const char* type, int in, int out, int points, int precision = 2)
{
    // The 'A' curves sit on the device side of the grid, which is the input of a lutAtoB and the
    // output of a lutBtoA.
    const int aChannels = QByteArray(type) == "mAB " ? in : out;
    Bytes b;
    b.u32(Sig(type)).u32(0).u8(unsigned(in)).u8(unsigned(out)).u16(0);
    // The grid follows the header directly: 8 bytes of signature and reserved, 4 for the channel
    // counts and padding, and five 4-byte offsets.
    const int clutOffset = 32;
    std::uint64_t values = std::uint64_t(out);
    for (int k = 0; k < in; ++k)
        values *= std::uint64_t(points);
    const int clutSize = 20 + int(values) * precision;
    // Rounds up to a multiple of 4 and must agree with the pad4 call further down. With 3 inputs,
    // 3 outputs and 3 points at 16 bits, the grid block takes 20 + 162 bytes and ends at 214, so
    // the curves start at 216.
    const int aOffset = (clutOffset + clutSize + 3) & ~3;
    // The offsets stand in the order B curves, matrix, M curves, CLUT, A curves. Zero marks a
    // stage as absent.
    b.u32(0).u32(0).u32(0).u32(std::uint32_t(clutOffset)).u32(std::uint32_t(aOffset));
    // The CLUT header has 16 point counts whatever the number of inputs, with the unused ones
    // zero. The precision byte follows at tag offset 48.
    for (int k = 0; k < 16; ++k)
        b.u8(k < in ? unsigned(points) : 0u);
    b.u8(unsigned(precision)).u8(0).u8(0).u8(0);
    for (std::uint64_t i = 0; i < values; ++i) {
        if (precision == 2)
            b.u16(unsigned((i * 4099) & 0xFFFF));
        else
            b.u8(unsigned(i & 0xFF));
    }
    b.pad4();
    for (int c = 0; c < aChannels; ++c)
        b.base("curv").u32(0);
    return b.b;
}

// Wraps one tag in a profile and reads it back. The profile is returned by value, so a caller that
// keeps a table pointer has to keep the profile as well.
cProfile ReadTable(const HeaderSpec& h, const char* sig, const QByteArray& data)
{
    cProfile p;
    const ReadResult r = ReadProfile(p, BuildIcc(h, {{Sig(sig), data}}));
    EXPECT_TRUE(r.ok) << sig << ": " << r.messages.join(QString()).toStdString();
    return p;
}

} // namespace

TEST(Lut8, RampsAreNoCurvesAndLabAdjustments)
{
    std::vector<std::uint8_t> grid;
    // Two points on three inputs and four outputs need 2^3 * 4 = 32 values. The largest, 31 * 7 +
    // 3 = 220, still fits in a byte.
    for (int i = 0; i < 8 * 4; ++i)
        grid.push_back(std::uint8_t(i * 7 + 3));
    // B2A0 in a Lab-PCS profile: matrix 257/256 x identity, grid unchanged.
    cProfile b2a = ReadTable(Space("CMYK", "Lab "), "B2A0", Lut8(3, 4, 2, grid));
    const auto* t = b2a.FindTagAs<cLUT>(Sig("B2A0"));
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->flags & LutFlag_InputCurves);
    EXPECT_FALSE(t->flags & LutFlag_OutputCurves);
    EXPECT_TRUE(t->flags & LutFlag_Matrix);
    // 257/256 in s15.16 is 65536 * 257 / 256 = 65792.
    EXPECT_EQ(t->matrix[0], 65792);
    EXPECT_EQ(t->matrix[1], 0);
    // A byte is widened by multiplying by 257, so the first value 3 becomes 0x0303.
    EXPECT_EQ(t->grid[0], 3 * 257);

    // A2B0 of the same kind of profile: grid values lose their low byte.
    std::vector<std::uint8_t> grid43;
    for (int i = 0; i < 16 * 3; ++i)
        grid43.push_back(std::uint8_t(255 - i));
    cProfile a2b = ReadTable(Space("CMYK", "Lab "), "A2B0", Lut8(4, 3, 2, grid43));
    const auto* u = a2b.FindTagAs<cLUT>(Sig("A2B0"));
    ASSERT_NE(u, nullptr);
    for (const auto v : u->grid)
        EXPECT_EQ(v & 0xFF, 0);
    // Byte 255 widens to 0xFFFF and then loses its low byte, giving 0xFF00, the version-2 value
    // for L* = 100.
    EXPECT_EQ(u->grid[0], 0xFF00);
    EXPECT_FALSE(u->flags & LutFlag_Matrix);

    // Both written back unchanged.
    for (cProfile* p : {&b2a, &a2b}) {
        const std::uint32_t sig = p == &b2a ? Sig("B2A0") : Sig("A2B0");
        // Taken before the source bytes are dropped, so it is the reference for the encoding from
        // values. To match it, the writer has to undo the matrix and grid adjustments checked
        // above.
        const QByteArray before = TagBytes(p->ToByteArray(), sig);
        p->DropSourceBytes();
        EXPECT_EQ(TagBytes(p->ToByteArray(), sig), before);
    }
}

// A lut8 grid keeps all the points it declares (up to 255).
TEST(Lut8, LargeGridIsReadAsDeclared)
{
    std::vector<std::uint8_t> grid;
    for (int i = 0; i < 255 * 3; ++i)
        grid.push_back(std::uint8_t(i % 251));
    cProfile p = ReadTable(Space("GRAY", "XYZ "), "A2B0", Lut8(1, 3, 255, grid));
    const auto* t = p.FindTagAs<cLUT>(Sig("A2B0"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->gridParams.gridPoints, 255);
    // The last of the 765 values has index 764, and 764 % 251 is 11, so both this entry and the
    // evaluation below must give 11 * 257 = 2827.
    EXPECT_EQ(t->grid.back(), (764 % 251) * 257);
    // Full-scale input falls on the last grid point, whose third output is the last value of the
    // grid.
    std::uint16_t in[16] = {0xFFFF}, out[16] = {};
    t->Eval16(in, out);
    EXPECT_EQ(out[2], (764 % 251) * 257);
}

TEST(LutAB, OnlyACurvesAndGridAndWrittenOffsets)
{
    cProfile p = ReadTable(Space("RGB ", "XYZ ", 0x04300000), "A2B0", LutAB("mAB ", 3, 3, 3));
    const auto* t = p.FindTagAs<cLUT>(Sig("A2B0"));
    ASSERT_NE(t, nullptr);
    // Identity 'A' curves still count as an input curve stage. They are held with two entries,
    // enough for a straight line.
    EXPECT_EQ(t->flags, std::uint32_t(LutFlag_InputCurves | LutFlag_Grid));
    EXPECT_EQ(t->inputDomain.entries, 2);
    p.DropSourceBytes();
    const QByteArray tag = TagBytes(p.ToByteArray(), Sig("A2B0"));
    EXPECT_EQ(Get32(tag, 12), 0u); // B curves
    EXPECT_EQ(Get32(tag, 16), 0u); // matrix
    EXPECT_EQ(Get32(tag, 20), 0u); // M curves
    // The written grid has to start right behind the 32-byte header, as no earlier stage is
    // present.
    EXPECT_EQ(Get32(tag, 24), 32u);
    EXPECT_NE(Get32(tag, 28), 0u);
}

TEST(LutAB, VersionFourLabFlagsByEnd)
{
    const HeaderSpec h = Space("RGB ", "Lab ", 0x04300000);
    // The mask 0xC000 leaves only the two Lab encoding flags. An A2B table has Lab at its output,
    // a B2A table at its input, and pre0 at both ends. gamt has a single output that is not Lab,
    // so only its input is flagged.
    EXPECT_EQ(ReadTable(h, "A2B0", LutAB("mAB ", 3, 3, 2)).FindTagAs<cLUT>(Sig("A2B0"))->flags & 0xC000u,
              std::uint32_t(LutFlag_OutputLabV2));
    EXPECT_EQ(ReadTable(h, "B2A0", LutAB("mBA ", 3, 3, 2)).FindTagAs<cLUT>(Sig("B2A0"))->flags & 0xC000u,
              std::uint32_t(LutFlag_InputLabV4));
    EXPECT_EQ(ReadTable(h, "pre0", LutAB("mBA ", 3, 3, 2)).FindTagAs<cLUT>(Sig("pre0"))->flags & 0xC000u,
              std::uint32_t(LutFlag_InputLabV4 | LutFlag_OutputLabV2));
    EXPECT_EQ(ReadTable(h, "gamt", LutAB("mBA ", 3, 1, 2)).FindTagAs<cLUT>(Sig("gamt"))->flags & 0xC000u,
              std::uint32_t(LutFlag_InputLabV4));
    // Version 2: no encoding change.
    EXPECT_EQ(ReadTable(Space("RGB ", "Lab "), "A2B0", LutAB("mAB ", 3, 3, 2)).FindTagAs<cLUT>(Sig("A2B0"))->flags
                  & 0xC000u,
              0u);
}

TEST(LutWrite, DefaultTableAndRefusals)
{
    cProfile p;
    p.colorSpace = SigOf("XYZ ");
    // The first constructor argument is the number of grid points. With 0 the expected tag has no
    // grid values, only the six two-entry ramps for three inputs and three outputs.
    p.SetTag(SigOf("A2B0"), cLUT(0, 3, 3));
    const QByteArray tag = TagBytes(p.ToByteArray(), Sig("A2B0"));
    Bytes expected;
    expected.base("mft2").u8(3).u8(3).u8(0).u8(0);
    for (int i = 0; i < 9; ++i)
        expected.s15(i % 4 == 0 ? 1.0 : 0.0);
    expected.u16(2).u16(2);
    for (int c = 0; c < 6; ++c)
        expected.u16(0).u16(0xFFFF);
    EXPECT_EQ(tag, expected.b);

    // lut8 needs 256-entry curves.
    cLUT eight(2, 3, 3);
    eight.tagType = SigOf("mft1");
    sToneCurve curves[3];
    for (auto& c : curves)
        c.table = {0, 30000, 65535};
    eight.SetCurves(LutCurves_Input, curves);
    cProfile q;
    q.SetTag(SigOf("A2B0"), eight);
    {
        MessageCapture capture;
        // A table that cannot be written makes the whole save return an empty array, and the
        // reason goes out as a message.
        EXPECT_TRUE(q.ToByteArray().isEmpty());
        EXPECT_TRUE(capture.contains(QStringLiteral("LUT8 needs 256 entries on prelinearization\n")));
    }
    // Stages a lut16 cannot hold are not dropped silently.
    cLUT staged(2, 3, 3);
    staged.SetCurves(LutCurves_4, curves);
    cProfile r;
    r.SetTag(SigOf("A2B0"), staged);
    {
        MessageCapture capture;
        EXPECT_TRUE(r.ToByteArray().isEmpty());
    }
    // The same stages are accepted once the table is typed as lutAtoB, which shows that the
    // refusal above was about the tag type and not about the curves.
    staged.tagType = SigOf("mAB ");
    r.SetTag(SigOf("A2B0"), staged);
    cProfile back;
    ASSERT_TRUE(ReadProfile(back, r.ToByteArray()).ok);
    EXPECT_TRUE(back.FindTagAs<cLUT>(Sig("A2B0"))->flags & LutFlag_Curves4);
}

TEST(LutRead, TwoInputGrid)
{
    cProfile p = ReadTable(Space("2CLR", "Lab "), "A2B0", Lut16(2, 3, 5, 2, 2));
    const auto* t = p.FindTagAs<cLUT>(Sig("A2B0"));
    ASSERT_NE(t, nullptr);
    std::uint16_t in[16] = {0xFFFF, 0xFFFF}, out[16] = {};
    t->Eval16(in, out);
    // Two inputs at 5 points and three outputs give 75 values. Full scale on both inputs selects
    // the last grid point, which starts at index 72.
    EXPECT_EQ(out[0], t->grid[t->grid.size() - 3]);
}

// ---- malformed tables --------------------------------------------------------------------

namespace {

// One malformed tag and the header it is placed under. message needs to be only a part of what the
// reader reports.
struct BadTable {
    const char* name;
    HeaderSpec header;
    const char* sig;
    std::function<QByteArray()> data;
    const char* message;
};

// Takes the tag by value and returns the changed copy, so a patch fits in one expression. This one
// replaces four bytes, PatchedByte a single one.
QByteArray Patched(QByteArray b, int offset, std::uint32_t value)
{
    Put32(b, offset, value);
    return b;
}

QByteArray PatchedByte(QByteArray b, int offset, int value)
{
    b[offset] = char(value);
    return b;
}

std::vector<BadTable> BadTables()
{
    const HeaderSpec cmyk = Space("CMYK", "Lab ");
    const HeaderSpec rgb = Space("RGB ", "XYZ ");
    const HeaderSpec rgb4 = Space("RGB ", "XYZ ", 0x04300000);
    // This signature names no colour space, so the channel count cases do not also contradict a
    // count declared by the header.
    const HeaderSpec unknown = Space("????", "XYZ ");
    return {
        {"lut16_zero_inputs", unknown, "A2B0", [] { return Lut16(0, 3, 2, 2, 2); }, "channel counts"},
        {"lut16_17_inputs", unknown, "A2B0", [] { return Lut16(17, 3, 2, 2, 2); }, "channel counts"},
        {"lut16_zero_outputs", unknown, "A2B0", [] { return Lut16(3, 0, 2, 2, 2); }, "channel counts"},
        {"lut16_17_outputs", unknown, "B2A0", [] { return PatchedByte(Lut16(3, 3, 2, 2, 2), 9, 17); },
         "channel counts"},
        {"lut8_17_outputs", unknown, "B2A0", [] { return Lut8(3, 17, 0, {}); }, "channel counts"},
        {"lut8_zero_inputs", unknown, "A2B0", [] { return Lut8(0, 3, 0, {}); }, "channel counts"},
        {"lutAtoB_17_inputs", unknown, "A2B0", [] { return PatchedByte(LutAB("mAB ", 3, 3, 2), 8, 17); },
         "channel counts"},
        {"lutAtoB_zero_outputs", unknown, "A2B0", [] { return PatchedByte(LutAB("mAB ", 3, 3, 2), 9, 0); },
         "channel counts"},
        {"inputs_not_the_colour_space", cmyk, "A2B0", [] { return Lut16(3, 3, 2, 2, 2); }, "colour spaces"},
        {"outputs_not_the_colour_space", cmyk, "B2A0", [] { return Lut16(3, 3, 2, 2, 2); }, "colour spaces"},
        {"gamut_with_3_outputs", cmyk, "gamt", [] { return Lut16(3, 3, 2, 2, 2); }, "colour spaces"},
        {"lut16_one_point_grid", rgb, "A2B0", [] { return Lut16(3, 3, 1, 2, 2); }, "fewer than 2 points"},
        {"lut8_one_point_grid", rgb, "A2B0", [] { return Lut8(3, 3, 1, {0, 0, 0}); }, "fewer than 2 points"},
        {"lutAtoB_one_point_grid", rgb4, "A2B0", [] { return LutAB("mAB ", 3, 3, 1); }, "fewer than 2 points"},
        {"lut16_one_entry_input_curve", rgb, "A2B0", [] { return Lut16(3, 3, 2, 1, 2); }, "fewer than 2 entries"},
        {"lut16_one_entry_output_curve", rgb, "A2B0", [] { return Lut16(3, 3, 2, 2, 1); }, "fewer than 2 entries"},
        {"lut16_grid_beyond_tag", cmyk, "A2B0", [] { return PatchedByte(Lut16(4, 3, 2, 2, 2), 10, 255); },
         "fewer bytes"},
        {"lut16_curves_beyond_tag", rgb, "A2B0",
         [] {
             // The input entry count is the 16-bit big-endian value at byte 48. Replacing its high
             // byte turns 2 into 0xFF02.
             QByteArray b = Lut16(3, 3, 2, 2, 2);
             b[48] = char(0xFF); // 65282 input entries
             return b;
         },
         "fewer bytes"},
        {"lut8_grid_beyond_tag", rgb, "A2B0", [] { return Lut8(3, 3, 200, {1, 2, 3}); }, "fewer bytes"},
        {"lutAtoB_grid_beyond_tag", rgb4, "A2B0",
         [] {
             QByteArray b = LutAB("mAB ", 3, 3, 2);
             // Declares 250 points on each of the three inputs, which would take 250^3 * 3 * 2 =
             // 93750000 bytes, while the tag holds the 48 bytes of a two-point grid.
             for (int k = 0; k < 3; ++k)
                 b[32 + k] = char(250);
             return b;
         },
         "fewer bytes"},
        {"lutAtoB_nine_input_grid", Space("MCH9", "Lab ", 0x04300000), "A2B0", [] { return LutAB("mAB ", 9, 3, 2); },
         "Unsupported table grid"},
        {"lutAtoB_grid_points_differ", rgb4, "A2B0", [] { return PatchedByte(LutAB("mAB ", 3, 3, 3), 33, 4); },
         "different point counts"},
        {"lutAtoB_precision_3", rgb4, "A2B0", [] { return PatchedByte(LutAB("mAB ", 3, 3, 2), 48, 3); },
         "Unknow CLUT precission of 3"},
        {"lutAtoB_clut_header_cut", rgb4, "A2B0",
         [] {
             QByteArray b = LutAB("mAB ", 3, 3, 2);
             // Moves the grid offset to 8 bytes before the end. It still lies inside the tag, but
             // the 20-byte CLUT header no longer fits.
             Put32(b, 24, std::uint32_t(b.size() - 8));
             return b;
         },
         "Invalid CLUT structure"},
        {"lutAtoB_offset_outside", rgb4, "A2B0", [] { return Patched(LutAB("mAB ", 3, 3, 2), 28, 0x10000); },
         "offset outside"},
        {"lutAtoB_curve_runs_past", rgb4, "A2B0",
         [] {
             QByteArray b = LutAB("mAB ", 3, 3, 2);
             // The tag ends with the count of the last curve, so any count above zero asks for
             // entries beyond the tag.
             Put32(b, b.size() - 4, 40000); // last 'curv' count
             return b;
         },
         "too short"},
        {"unknown_table_type", rgb, "A2B0", [] { return Bytes().base("curv").u32(0).b; },
         "Bad tag signature 63757276 found"},
    };
}

class MalformedTable : public ::testing::TestWithParam<BadTable> {};

TEST_P(MalformedTable, IsRefusedAsCorruptData)
{
    const BadTable& c = GetParam();
    cProfile p;
    const ReadResult r = ReadProfile(p, BuildIcc(c.header, {{Sig(c.sig), c.data()}}));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, QDataStream::ReadCorruptData);
    // The messages are joined because the expected text may stand in any one of them.
    const QString all = r.messages.join(QString());
    EXPECT_TRUE(all.contains(QLatin1String(c.message))) << all.toStdString();
}

std::string BadTableName(const ::testing::TestParamInfo<BadTable>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Tables, MalformedTable, ::testing::ValuesIn(BadTables()), BadTableName);

} // namespace

// Every cut of a table tag is refused cleanly.
TEST(LutRead, TruncatedTablesAreRefused)
{
    const QByteArray tables[] = {Lut16(3, 3, 3, 4, 4), Lut8(3, 3, 2, std::vector<std::uint8_t>(24, 9)),
                                 LutAB("mAB ", 3, 3, 3)};
    // Collects the messages of all the refusals in the loops below.
    MessageCapture quiet;
    for (const QByteArray& full : tables) {
        // Starting at 8 keeps the type signature and reserved word whole, so the table reader is
        // reached. Steps of 3 put cuts at all positions within a 4-byte word, and the bound leaves
        // out the complete table, which would be valid.
        for (int n = 8; n < full.size(); n += 3) {
            HeaderSpec h = Space("RGB ", "XYZ ", 0x04300000);
            cProfile p;
            const ReadResult r = ReadProfile(p, BuildIcc(h, {{Sig("A2B0"), full.left(n)}}));
            EXPECT_FALSE(r.ok) << n;
        }
    }
}
