// The LUT editor's polar grid: its JSON text against Python's json module,
// the reading rules as a table, the 3D table it describes (identity, cells
// left alone, the displaced node and its lightness curve, the threaded
// slices against the single thread) and the grid derived back from a table.

#include "document/lut/Lut3D.h"
#include "document/lut/editor/PolarColorConverter.h"
#include "document/lut/editor/PolarGrid.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using Ilvex::Document::cLUT_1D3_3D;

namespace {

// Checks the polar grid from both ends: as JSON text that is written and read, and as a
// displacement of colours that is baked into a 3D table and recovered from it. Grids come from
// randomGrid or from zero grids with one node changed, while JSON input is built as an object by
// validRoot and then damaged case by case. The table tests share one const converter and compute
// the expected colours themselves. Output variables are often preset to a model that no correct
// result can give, so a call that leaves them alone is told apart from one that fills them.
constexpr float kTwoPi = 6.2831855f;

// Built on the first call and kept for the whole run, so the tests reuse one converter instead of
// constructing their own.
const PolarColorConverter& converter()
{
    static const PolarColorConverter c;
    return c;
}

// Fills the grid circle by circle, drawing x, y and z in that order, with offsets from -3 to 3,
// the range ReadingRules expects the reader to accept. A fixed seed repeats the same grid on each
// run.
PolarGridMatrix randomGrid(int S, int K, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-3.0f, 3.0f);
    PolarGridMatrix g(S, K);
    for (int c = 0; c < K; ++c)
        for (int s = 0; s < S; ++s)
            g.at(s, c) = {d(rng), d(rng), d(rng)};
    return g;
}

// Every node gets the same offset, so a test that replaces one element can recognise its
// neighbours by 0.25, -0.5, 1. The size is not checked here: a caller may ask for 65 x 1 just to
// get an array of 65 elements.
QJsonObject validRoot(int S, int K)
{
    QJsonArray data;
    for (int i = 0; i < S * K; ++i)
        data.append(QJsonObject{{"x", 0.25}, {"y", -0.5}, {"z", 1.0}});
    return QJsonObject{{"1_ColorSpace", "HCY"},
                       {"2_GridSize", QJsonObject{{"circles", K}, {"sectors", S}}},
                       {"3_GridData", data}};
}

} // namespace

// The compact text is what Python's json.dumps writes for the same object
// with sorted keys and no spaces: each float widened to double (integral
// values as integers, as the JSON writer prints them).
TEST(PolarGridJson, MatchesPythonCompactDump)
{
    struct Case {
        PolarColorSpace model;
        int S, K;
    };
    const Case cases[] = {{PolarColorSpace_Lab, 6, 6}, {PolarColorSpace_HSL, 16, 12}, {PolarColorSpace_HCY, 32, 12}};
    // Values whose text form is easy to get wrong: whole numbers, which must print without a
    // fraction, negative zero, which the script turns into a plain 0, small values that need an
    // exponent, and fractions with long expansions.
    const float specials[] = {0.0f, -0.0f, 3.0f, -3.0f, 0.5f, 0.1f, 1e-5f, -2.999999f, 1.5e-7f, 1.0f / 3.0f};
    for (const Case& c : cases) {
        PolarGridMatrix g = randomGrid(c.S, c.K, unsigned(c.S * 31 + c.K));
        // The shifts by 3 and 7 carry each of the ten values through x, y and z in turn. Point 0
        // becomes 0, -3, -2.999999.
        for (int i = 0; i < int(std::size(specials)) && i < c.S * c.K; ++i)
            g.data()[i] = {specials[i], specials[(i + 3) % std::size(specials)], specials[(i + 7) % std::size(specials)]};
        const QByteArray ours = gridToJson(c.model, g);

        std::string values;
        char buf[128];
        for (int i = 0; i < c.S * c.K; ++i) {
            const PolarGridPoint& p = g.data()[i];
            // Seventeen significant digits identify a double exactly, so Python parses the same
            // value that the float was widened to. Three such numbers with their separators fit
            // well within the 128 bytes.
            std::snprintf(buf, sizeof buf, "%.17g %.17g %.17g\n", double(p.x), double(p.y), double(p.z));
            values += buf;
        }
        // Reads one node per line and makes whole values ints, so that 3.0 is dumped as 3. Sorting
        // puts circles before sectors, whatever order the dict was built in.
        const QString script = QStringLiteral(R"(
import json, sys
name, S, K = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
def num(t):
    v = float(t)
    return int(v) if v == int(v) else v
data = [dict(zip('xyz', map(num, line.split()))) for line in sys.stdin.read().splitlines()]
o = {'1_ColorSpace': name, '2_GridSize': {'sectors': S, 'circles': K}, '3_GridData': data}
sys.stdout.write(json.dumps(o, sort_keys=True, separators=(',', ':')))
)");
        QProcess python;
        // The arguments after the script arrive as sys.argv[1] to [3]. The model's enum value is
        // used directly as the index into the name list.
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"), script, PolarColorSpaceNames().at(c.model), QString::number(c.S),
                      QString::number(c.K)});
        ASSERT_TRUE(python.waitForStarted(30000));
        python.write(QByteArray::fromStdString(values));
        // The script reads its input to the end before it writes anything, so without closing the
        // channel it would keep waiting and waitForFinished would time out.
        python.closeWriteChannel();
        ASSERT_TRUE(python.waitForFinished(60000));
        ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        EXPECT_EQ(ours.toStdString(), python.readAllStandardOutput().toStdString());

        // HSV is not among the cases, so finding c.model afterwards shows that the reader set it.
        PolarColorSpace back = PolarColorSpace_HSV;
        PolarGridMatrix read;
        ASSERT_TRUE(PolarGridFromJson(ours, back, read));
        EXPECT_EQ(back, c.model);
        ASSERT_EQ(read.width(), c.S);
        ASSERT_EQ(read.height(), c.K);
        // Compared exactly, not within a tolerance: a float widened to double, printed so that it
        // can be recovered, and narrowed again must give the same float.
        for (int i = 0; i < c.S * c.K; ++i)
            EXPECT_EQ(read.data()[i], g.data()[i]) << i;
    }

    const QByteArray zeros = gridToJson(PolarColorSpace_Lab, PolarGridMatrix(6, 6));
    EXPECT_TRUE(zeros.startsWith(
        R"({"1_ColorSpace":"Lab","2_GridSize":{"circles":6,"sectors":6},"3_GridData":[{"x":0,"y":0,"z":0},)"));
    // A grid without nodes gives empty text, while a model number beyond the names throws instead
    // of producing any.
    EXPECT_TRUE(gridToJson(PolarColorSpace_Lab, PolarGridMatrix()).isEmpty());
    EXPECT_THROW(gridToJson(PolarColorSpace(8), PolarGridMatrix(6, 6)), std::out_of_range);
}

TEST(PolarGridJson, ReadingRules)
{
    struct Case {
        const char* what;
        QByteArray text;
        bool valid;
    };
    // Applies one change to a valid object and serialises the result. A QJsonObject holds each key
    // once, so repeated keys have to be put into the text afterwards.
    auto edit = [](int S, int K, auto change) {
        QJsonObject root = validRoot(S, K);
        change(root);
        return QJsonDocument(root).toJson(QJsonDocument::Compact);
    };
    // Announces S x K but stores dataS * dataK elements, so the two can disagree: size(8, 8, 65,
    // 1) declares 64 nodes and carries 65.
    auto size = [&](int S, int K, int dataS, int dataK) {
        return edit(dataS, dataK, [&](QJsonObject& r) {
            r["2_GridSize"] = QJsonObject{{"circles", K}, {"sectors", S}};
        });
    };
    // toArray returns a separate array value, so the changed copy has to be stored back into the
    // root.
    auto element = [&](int i, QJsonValue v) {
        return edit(8, 8, [&](QJsonObject& r) {
            QJsonArray a = r["3_GridData"].toArray();
            a[i] = v;
            r["3_GridData"] = a;
        });
    };
    // Cuts off the root's closing brace and splices raw text in before a new one, which is how a
    // key can appear twice.
    auto append = [&](const char* tail) {
        QByteArray text = size(8, 8, 8, 8);
        text.chop(1);
        return text + tail + "}";
    };
    const Case cases[] = {
        {"valid 8 x 8", size(8, 8, 8, 8), true},
        {"8 sectors with 12 circles", size(8, 12, 8, 12), false},
        {"16 sectors with 12 circles", size(16, 12, 16, 12), true},
        {"16 sectors with 8 circles", size(16, 8, 16, 8), true},
        {"32 x 12", size(32, 12, 32, 12), true},
        {"33 sectors", size(33, 12, 33, 12), false},
        {"3 circles", size(16, 3, 16, 3), false},
        {"3 sectors", size(3, 3, 3, 3), false},
        {"13 circles", size(16, 13, 16, 13), false},
        {"one element too many", size(8, 8, 65, 1), false},
        {"one element too few", size(8, 8, 63, 1), false},
        {"x of 3.5", element(5, QJsonObject{{"x", 3.5}, {"y", 0}}), false},
        {"z of -3.5", element(5, QJsonObject{{"x", 0}, {"y", 0}, {"z", -3.5}}), false},
        {"y of 1e300", element(5, QJsonObject{{"x", 0}, {"y", 1e300}}), false},
        {"3 and -3", element(5, QJsonObject{{"x", 3}, {"y", -3}, {"z", 3}}), true},
        {"no z", element(5, QJsonObject{{"x", 0.5}, {"y", 0}}), true},
        {"element not an object", element(5, QJsonValue(7)), true},
        {"size as a string", edit(8, 8, [](QJsonObject& r) { r["2_GridSize"] = "8x8"; }), false},
        {"sectors as a string",
         edit(8, 8, [](QJsonObject& r) { r["2_GridSize"] = QJsonObject{{"circles", 8}, {"sectors", "8"}}; }), false},
        {"sectors 8.5", edit(8, 8, [](QJsonObject& r) { r["2_GridSize"] = QJsonObject{{"circles", 8}, {"sectors", 8.5}}; }),
         false},
        {"model lab", edit(8, 8, [](QJsonObject& r) { r["1_ColorSpace"] = "lab"; }), false},
        {"model Lab", edit(8, 8, [](QJsonObject& r) { r["1_ColorSpace"] = "Lab"; }), true},
        {"model empty", edit(8, 8, [](QJsonObject& r) { r["1_ColorSpace"] = ""; }), false},
        {"model a number", edit(8, 8, [](QJsonObject& r) { r["1_ColorSpace"] = 4; }), false},
        {"no grid data", edit(8, 8, [](QJsonObject& r) { r.remove("3_GridData"); }), false},
        {"no size", edit(8, 8, [](QJsonObject& r) { r.remove("2_GridSize"); }), false},
        {"size named twice", append(R"(,"2_GridSize":{"circles":8,"sectors":8})"), false},
        {"size named twice, escaped", append(R"(,"\u0032_GridSize":{"circles":8,"sectors":8})"), false},
        {"element key twice", element(5, QJsonValue(7)).replace(R"({"x":0.25,)", R"({"x":0.25,"x":[0],)"), false},
        {"same key in two objects", append(R"(,"x":{"x":1})"), true},
        {"root an array", QByteArray("[1,2]"), false},
        {"not JSON", QByteArray("{\"1_ColorSpace\":"), false},
        {"empty", QByteArray(), false},
    };
    for (const Case& c : cases) {
        // Neither this model nor a 6 x 6 grid of ones occurs in the inputs, so any write by a
        // failing read would show.
        PolarColorSpace model = PolarColorSpace_AHSL;
        PolarGridMatrix grid(6, 6, PolarGridPoint{1, 1, 1});
        const bool ok = PolarGridFromJson(c.text, model, grid);
        EXPECT_EQ(ok, c.valid) << c.what;
        // A rejected text must leave both outputs as they were, which lets a caller keep its
        // current grid when reading fails.
        if (!ok) {
            EXPECT_EQ(model, PolarColorSpace_AHSL) << c.what;
            EXPECT_EQ(grid.width(), 6) << c.what;
            EXPECT_EQ(grid.at(5, 5), (PolarGridPoint{1, 1, 1})) << c.what;
        }
    }

    // Elements: a missing z reads as 0, a non-object as zeros, row 0 as written.
    PolarColorSpace model = PolarColorSpace_HSL;
    PolarGridMatrix grid;
    // Element 5 is sector 5 of circle 0. Its neighbour, sector 4, keeps its own offset, so reading
    // does not even out the centre row.
    ASSERT_TRUE(PolarGridFromJson(element(5, QJsonObject{{"x", 0.5}, {"y", 0}}), model, grid));
    EXPECT_EQ(grid.at(5, 0), (PolarGridPoint{0.5f, 0, 0}));
    EXPECT_EQ(grid.at(4, 0), (PolarGridPoint{0.25f, -0.5f, 1}));
    EXPECT_EQ(model, PolarColorSpace_HCY);
    // Elements run sector by sector within a circle: with 8 sectors, element 9 is sector 1 of
    // circle 1.
    ASSERT_TRUE(PolarGridFromJson(element(9, QJsonValue(7)), model, grid));
    EXPECT_EQ(grid.at(1, 1), (PolarGridPoint{}));
    EXPECT_EQ(grid.at(2, 1), (PolarGridPoint{0.25f, -0.5f, 1}));
}

// A zero grid is the identity and reports false, on one thread and on the
// parallel path alike.
TEST(PolarGridLut, ZeroGridIsIdentity)
{
    for (int n : {2, 17, 71}) {
        std::vector<float> table;
        // False means that the grid changes nothing, yet the table, passed in empty, must still be
        // sized and filled with the identity.
        EXPECT_FALSE(PolarGridMakeLut(converter(), PolarColorSpace_HSL, PolarGridMatrix(8, 8), table, n));
        ASSERT_EQ(table.size(), std::size_t(3 * n * n * n));
        for (int a = 0; a < n; ++a)
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    // The first channel varies slowest and the third fastest, with three floats
                    // per entry. For n = 17, entry (1, 0, 2) starts at ((1 * 17 + 0) * 17 + 2) * 3
                    // = 873.
                    const float* t = &table[std::size_t((a * n + i) * n + j) * 3];
                    ASSERT_EQ(t[0], float(a) / float(n - 1));
                    ASSERT_EQ(t[1], float(i) / float(n - 1));
                    ASSERT_EQ(t[2], float(j) / float(n - 1));
                }
    }
}

// One inner node moved: colours in cells away from it stay exactly, the
// colour at the node's base position lands on its displaced position with
// the lightness curve of its z, and the threaded slices equal one thread.
TEST(PolarGridLut, MovedNode)
{
    // Node 2 of 8 sectors lies at a quarter turn and circle 2 of 0 to 7 at radius 2/7, so its base
    // is about (0, -0.286) and the move takes it to about (0.08, -0.336).
    const int S = 8, K = 8, nodeC = 2, nodeS = 2;
    const float radius = float(nodeC) / float(K - 1), theta = float(nodeS) * kTwoPi / float(S);
    const float dx = 0.08f, dy = -0.05f;
    struct Case {
        int model;
        float z;
        float e;
    };
    // HSL holds every lightness at every saturation; the other models move
    // in the plane only, where the target stays inside their gamut.
    const Case cases[] = {{PolarColorSpace_HSL, 0.0f, 0.5f},  {PolarColorSpace_HSL, 1.0f, 0.4f},
                          {PolarColorSpace_HSL, -1.0f, 0.6f}, {PolarColorSpace_HSL, 0.5f, 0.3f},
                          {PolarColorSpace_HCY, 0.0f, 0.5f},  {PolarColorSpace_Lab, 0.0f, 0.5f},
                          {PolarColorSpace_YUV, 0.0f, 0.5f},  {PolarColorSpace_HSL, -0.5f, 0.7f}};
    for (const Case& c : cases) {
        PolarGridMatrix g(S, K);
        g.at(nodeS, nodeC) = {dx, dy, c.z};
        // The converter counts its models from one below the enum value.
        const int index = c.model - 1;

        float in[3], out[3];
        // A grid radius is chroma times kPolarChromaScale, so the scale is divided out here and
        // multiplied back in after each toPolar.
        converter().fromPolar(index, in[0], in[1], in[2], theta, radius / kPolarChromaScale, c.e);
        float h0, q0, e0;
        converter().toPolar(index, h0, q0, e0, in[0], in[1], in[2]);
        // A colour outside the gamut would not come back at the same radius, and the position
        // checks below would then start from the wrong point. The lightness e0 read back here, not
        // c.e, feeds the expected curve.
        ASSERT_NEAR(q0 * kPolarChromaScale, radius, 1e-3) << c.model; // in the model's gamut
        // The converter works in 0 to 255, PolarGridMapColor in 0 to 1.
        for (float& v : in)
            v /= 255.0f;
        PolarGridMapColor(converter(), c.model, g, in, out);
        float h, q, e;
        converter().toPolar(index, h, q, e, out[0] * 255.0f, out[1] * 255.0f, out[2] * 255.0f);
        // Grid y points down while hue runs counter-clockwise, hence the minus before the sine.
        const double ex = radius * std::cos(theta) + dx, ey = -radius * std::sin(theta) + dy;
        EXPECT_NEAR(q * kPolarChromaScale * std::cos(h), ex, 2e-3) << c.model << " z " << c.z;
        EXPECT_NEAR(-q * kPolarChromaScale * std::sin(h), ey, 2e-3) << c.model << " z " << c.z;
        // z from -1 to 1 becomes L from 0 to 1, and the exponent grows from 1 in the middle to 5
        // at either end. For z = 1 and lightness 0.4 the result is 1 - 0.6^5, about 0.92; for z =
        // -1 and 0.6 it is 0.6^5, about 0.08. At z = 0 the lightness stays.
        const float L = (c.z + 1.0f) * 0.5f;
        const double p = std::fabs(L - 0.5) * 8.0 + 1.0;
        const double expected = L == 0.5f ? e0 : L < 0.5f ? std::pow(e0, p) : 1.0 - std::pow(1.0 - e0, p);
        EXPECT_NEAR(e, expected, 2e-3) << c.model << " z " << c.z;

        // Cells that do not touch the node keep their colours exactly.
        const int n = 33;
        std::vector<float> table;
        ASSERT_TRUE(PolarGridMakeLut(converter(), c.model, g, table, n));
        int kept = 0, moved = 0;
        for (int a = 0; a < n; ++a)
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    const float rgb[3] = {float(a) / (n - 1), float(i) / (n - 1), float(j) / (n - 1)};
                    const float* t = &table[std::size_t((a * n + i) * n + j) * 3];
                    float hh, qq, ee;
                    converter().toPolar(index, hh, qq, ee, rgb[0] * 255.0f, rgb[1] * 255.0f, rgb[2] * 255.0f);
                    // A negative hue has to be wrapped first, because the int conversion below
                    // truncates towards zero and would put a small negative angle into sector 0.
                    while (hh < 0)
                        hh += kTwoPi;
                    const float d = qq * kPolarChromaScale;
                    // The remainder sends a hue that rounds up to a full turn back to sector 0.
                    // Sector k spans the rays k and k + 1, so the node on ray 2 borders sectors 1
                    // and 2.
                    const int sector = int(hh / kTwoPi * S) % S;
                    const bool away = sector != nodeS && sector != nodeS - 1;
                    // The straight edge between two neighbouring nodes comes closer to the centre
                    // than the nodes do, by the cosine of half a sector. Here the limit is 6/7 *
                    // cos(22.5°), about 0.79, less a small margin.
                    const bool inside = d < float(K - 2) / float(K - 1) * std::cos(kTwoPi / S / 2) - 1e-3f;
                    const bool near = (sector == nodeS || sector == nodeS - 1) && std::fabs(d - radius) < 0.05f;
                    if (away && inside) {
                        ASSERT_TRUE(t[0] == rgb[0] && t[1] == rgb[1] && t[2] == rgb[2])
                            << c.model << " " << a << "," << i << "," << j << " hue " << hh << " d " << d << " out " << t[0] << " "
                            << t[1] << " " << t[2];
                        ++kept;
                    }
                    if (near && (t[0] != rgb[0] || t[1] != rgb[1] || t[2] != rgb[2]))
                        ++moved;
                }
        // The exact comparison above would also pass if no colour met its conditions, so both
        // counts make sure that colours were really tested.
        EXPECT_GT(kept, 100) << c.model;
        EXPECT_GT(moved, 0) << c.model;
    }

    // Threaded slices write the same floats as one thread.
    PolarGridMatrix g = randomGrid(12, 12, 5);
    // Shrinks the offsets to at most 0.15 in the plane and 0.9 in z, for all 12 * 12 nodes.
    for (int k = 0; k < 144; ++k) {
        g.data()[k].x *= 0.05f;
        g.data()[k].y *= 0.05f;
        g.data()[k].z *= 0.3f;
    }
    std::vector<float> one, all;
    // The last argument selects the threading: 1 for a single thread, 0 for the threaded run. The
    // results are compared for exact equality, so how the slices are divided must not affect any
    // value.
    ASSERT_TRUE(PolarGridMakeLut(converter(), PolarColorSpace_HCY, g, one, 72, 1));
    ASSERT_TRUE(PolarGridMakeLut(converter(), PolarColorSpace_HCY, g, all, 72, 0));
    EXPECT_TRUE(one == all);
}

// A table computed from a grid derives a grid back. The derivation samples
// the wheel at lightness 0.5 and reads a node's radius as chroma (without
// the wheel's chroma scale), and it may settle on another model or sector
// count, so the move is recovered in direction and size rather than node by
// node: the strongest derived move inside half the wheel points the way the
// moved node went, with about its length.
TEST(PolarGridLut, GridFromItsTable)
{
    const float dx = 0.03f, dy = 0.02f;
    for (PolarColorSpace m : {PolarColorSpace_Lab, PolarColorSpace_YUV, PolarColorSpace_HSL}) {
        PolarGridMatrix g(8, 8);
        g.at(1, 2) = {dx, dy, 0.0f};
        cLUT_1D3_3D lut;
        // The edge length set here must match the 33 passed to PolarGridMakeLut, which writes
        // straight into this table's data.
        lut.Reset3D(33);
        ASSERT_TRUE(PolarGridMakeLut(converter(), m, g, lut.grid.data, 33));
        PolarColorSpace model = PolarColorSpace_HSV;
        PolarGridMatrix d;
        ASSERT_TRUE(PolarGridFromLut(converter(), lut.grid, model, d)) << m;
        EXPECT_TRUE(model == PolarColorSpace_Lab || model == PolarColorSpace_YUV || model == PolarColorSpace_HSL);
        EXPECT_GE(d.width(), 6);
        EXPECT_LE(d.width(), 24);
        // Circles follow the sector count up to 12: 8 sectors give 8 circles, 16 give 12.
        EXPECT_EQ(d.height(), std::min<std::int64_t>(d.width(), 12));
        PolarGridPoint strongest;
        // With 8 circles this covers circles 0 to 3, which include the radius 2/7 of the moved
        // node. Should nothing have moved there, strongest stays zero and the ratio check fails.
        for (int c = 0; c <= (d.height() - 1) / 2; ++c)
            for (int s = 0; s < d.width(); ++s) {
                const PolarGridPoint& p = d.at(s, c);
                EXPECT_EQ(p.z, 0.0f);
                if (std::hypot(p.x, p.y) > std::hypot(strongest.x, strongest.y))
                    strongest = p;
            }
        // The difference needs no wrapping: the true direction is about 0.59 radians, so any angle
        // within 0.45 of it stays far from the jump at half a turn.
        const double angle = std::atan2(strongest.y, strongest.x) - std::atan2(dy, dx);
        EXPECT_LT(std::fabs(angle), 0.45) << m;
        const double ratio = std::hypot(strongest.x, strongest.y) / std::hypot(dx, dy);
        EXPECT_GT(ratio, 0.5) << m;
        // Reading radius as unscaled chroma can stretch the move by 1 / kPolarChromaScale, so the
        // upper bound includes that factor.
        EXPECT_LT(ratio, 2.0 / kPolarChromaScale) << m;
    }

    // The identity derives nothing, a table of the wrong length neither.
    cLUT_1D3_3D lut;
    lut.Reset3D(17);
    PolarColorSpace model = PolarColorSpace_HSV;
    PolarGridMatrix derived;
    EXPECT_FALSE(PolarGridFromLut(converter(), lut.grid, model, derived));
    // One float fewer leaves 14738 instead of 3 * 17^3 = 14739, which no longer fits the edge
    // length.
    lut.grid.data.pop_back();
    EXPECT_FALSE(PolarGridFromLut(converter(), lut.grid, model, derived));
    // Both failed calls must leave the model and the empty grid untouched.
    EXPECT_EQ(model, PolarColorSpace_HSV);
    EXPECT_EQ(derived.width(), 0);
}
