/*
 * Applies a hand-shaped polar grid of node offsets to colours, singly or as a whole 3D table. A
 * colour becomes angle, radius and level through the converter; LutBuilder::target finds the grid
 * cell it lies in and blends the displaced corners, and map turns the blended position back into
 * RGB. Grids have sectors as width and circles as height, circle 0 being the centre. hasOffsets
 * must pass before a LutBuilder is made, as it guards the divisions in the constructor. Grids can
 * also be written to and read from JSON, or estimated from an existing LUT.
 */
#include "document/lut/editor/PolarGrid.h"

#include "datastorage/base/jobs/JobsPool.h"
#include "document/lut/Lut3D.h"
#include "document/lut/editor/PolarColorConverter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace {

constexpr float kTwoPi = 6.2831855f;
// Thread count of the table's slices at most, whatever the machine offers.
constexpr unsigned int kMaxSliceThreads = 16;
// From this size the red slices spread over the pool.
constexpr int kParallelSize = 71;

// A wheel position with the centre at the origin and y pointing down, as on screen.
struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

// Base position (first) and displaced position with level (second) of
// every node, computed once per table.
using Construction = Ilvex::Detail::MatrixDynamic<std::pair<Point, PolarGridPoint>>;

// Exact comparison on purpose: any stored offset, however small, counts as a move. Negative zero
// counts as zero.
bool isZero(const PolarGridPoint& p)
{
    return p.x == 0.0f && p.y == 0.0f && p.z == 0.0f;
}

// The sine is negated because y points down: radius 1 at a quarter turn gives (0, -1).
// LutBuilder::map negates y again before atan2 to get the angle back.
Point polarPoint(float radius, float angle)
{
    return {float(double(radius) * std::cos(double(angle))), float(-(double(radius) * std::sin(double(angle))))};
}

// Where the ray from the centre through u meets the line through p and q;
// u itself when they are parallel.
Point rayHit(Point u, Point p, Point q)
{
    const double dx = double(q.x) - p.x, dy = double(q.y) - p.y;
    const double den = double(u.x) * dy - double(u.y) * dx;
    if (den == 0.0)
        return u;
    // k solves cross(k·u - p, q - p) = 0. For u = (0.5, 0), p = (1, -1), q = (1, 1): den = 1, k =
    // 2, and the hit is (1, 0).
    const double k = (double(p.x) * dy - double(p.y) * dx) / den;
    return {float(k * u.x), float(k * u.y)};
}

float distance(Point a, Point b)
{
    // Wheel distances stay far from overflow: no need for hypot's care.
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
    return float(std::sqrt(dx * dx + dy * dy));
}

// A ratio of distances; 0 when the denominator vanishes.
float ratio(float num, float den)
{
    // A zero distance would otherwise give NaN or infinite weights; with 0 the blend falls wholly
    // on the first corner.
    return den > 0.0f ? num / den : 0.0f;
}

// A weighted sum of displaced nodes. The level is on a 0..1 scale where 0.5 means unchanged,
// unlike the grid's own z, where 0 does.
struct Blend {
    float x = 0.0f;
    float y = 0.0f;
    float level = 0.5f;
};

// The result is a proper average only if the caller clears all three fields first, the default
// level of 0.5 included, and passes weights that add up to 1.
void accumulate(Blend& b, const PolarGridPoint& p, float w)
{
    b.x += w * p.x;
    b.y += w * p.y;
    b.level += w * p.z;
}

// Whether the grid moves anything; a grid needs two circles and a sector to
// describe a move.
bool hasOffsets(const PolarGridMatrix& grid)
{
    // LutBuilder divides by height - 1 and by width, so this test also keeps it from dividing by
    // zero.
    if (grid.width() < 1 || grid.height() < 2)
        return false;
    const std::int64_t cells = grid.width() * grid.height();
    for (std::int64_t i = 0; i < cells; ++i) {
        if (!isZero(grid.data()[i]))
            return true;
    }
    return false;
}

// Whether some object of the text names a key twice. Only the nesting and
// the strings are followed (escapes decoded, as the parser compares keys);
// whether the text is JSON at all is the parser's business. Such a text is
// never one of ours, and the JSON parser loses the replaced value's memory
// when a key repeats with an object or array value.
bool hasDuplicateKeys(const QByteArray& text)
{
    struct Level {
        bool object = false;
        bool expectKey = false;
        std::vector<std::string> keys;
    };
    // One entry per open object or array, so equal keys in different objects do not clash.
    std::vector<Level> stack;
    const int n = text.size();
    // Reads four hex digits starting at the given index and fails if the text ends first or a
    // character is no hex digit; the position in the text is advanced by the caller.
    auto hex4 = [&](int at, unsigned& v) {
        if (at + 4 > n)
            return false;
        v = 0;
        for (int k = at; k < at + 4; ++k) {
            const char c = text[k];
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0)
                return false;
            v = v * 16 + unsigned(d);
        }
        return true;
    };
    auto utf8 = [](std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xc0 | cp >> 6);
            out += char(0x80 | (cp & 0x3f));
        } else if (cp < 0x10000) {
            out += char(0xe0 | cp >> 12);
            out += char(0x80 | (cp >> 6 & 0x3f));
            out += char(0x80 | (cp & 0x3f));
        } else {
            out += char(0xf0 | cp >> 18);
            out += char(0x80 | (cp >> 12 & 0x3f));
            out += char(0x80 | (cp >> 6 & 0x3f));
            out += char(0x80 | (cp & 0x3f));
        }
    };
    for (int i = 0; i < n; ++i) {
        const char ch = text[i];
        if (ch == '"') {
            std::string str;
            for (++i; i < n && text[i] != '"'; ++i) {
                // A backslash that is the very last byte has nothing to escape and is kept as a
                // plain character.
                if (text[i] != '\\' || i + 1 >= n) {
                    str += text[i];
                    continue;
                }
                const char e = text[++i];
                unsigned cp = 0, low = 0;
                switch (e) {
                case 'b': str += '\b'; break;
                case 'f': str += '\f'; break;
                case 'n': str += '\n'; break;
                case 'r': str += '\r'; break;
                case 't': str += '\t'; break;
                case 'u':
                    // With bad digits nothing is added and i stays on the u, so what follows is
                    // read as ordinary characters.
                    if (!hex4(i + 1, cp))
                        break;
                    i += 4;
                    // A high surrogate joins a low one escaped right after it: d83d and de00 give
                    // 0x10000 + 0xf400 + 0x200 = 0x1f600. i stands on the last digit of the first
                    // escape here, so the second one's digits start at i + 3. A surrogate without
                    // its partner is encoded alone.
                    if (cp >= 0xd800 && cp < 0xdc00 && i + 2 < n && text[i + 1] == '\\' && text[i + 2] == 'u' &&
                        hex4(i + 3, low) && low >= 0xdc00 && low < 0xe000) {
                        cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
                        i += 6;
                    }
                    utf8(str, cp);
                    break;
                default: str += e; break;
                }
            }
            // A string is a key just after { or a comma in an object. Clearing expectKey makes the
            // string after the colon a value, which may repeat freely.
            if (!stack.empty() && stack.back().object && stack.back().expectKey) {
                std::vector<std::string>& keys = stack.back().keys;
                if (std::find(keys.begin(), keys.end(), str) != keys.end())
                    return true;
                keys.push_back(std::move(str));
                stack.back().expectKey = false;
            }
        } else if (ch == '{') {
            stack.push_back({true, true, {}});
        } else if (ch == '[') {
            stack.push_back({false, false, {}});
        } else if (ch == '}' || ch == ']') {
            if (!stack.empty())
                stack.pop_back();
        } else if (ch == ',') {
            if (!stack.empty() && stack.back().object)
                stack.back().expectKey = true;
        }
    }
    return false;
}

// The grid prepared for many lookups. The node positions are computed once in the constructor and
// the public methods are const, so the slices in PolarGridMakeLut can share one builder. Converter
// and grid are held by reference and must outlive it.
class LutBuilder {
public:
    LutBuilder(const PolarColorConverter& converter, int model, const PolarGridMatrix& grid)
        : converter_(converter), model_(model), grid_(grid), S_(int(grid.width())), K_(int(grid.height())),
          built_(grid.width(), grid.height())
    {
        for (int c = 0; c < K_; ++c) {
            const float r = float(c) / float(K_ - 1);
            for (int s = 0; s < S_; ++s) {
                const float theta = float(s) * kTwoPi / float(S_);
                const Point base = polarPoint(r, theta);
                const PolarGridPoint& off = grid_.at(s, c);
                // The z offset moves from -1..1 to 0..1 here: -1 gives 0, 0 gives 0.5 and 1 gives
                // 1.
                built_.at(s, c) = {base, PolarGridPoint{base.x + off.x, base.y + off.y, (off.z + 1.0f) * 0.5f}};
            }
        }
    }

    // The displaced position and level of wheel point (d, h) (h in
    // [0, 2π)), blended from the nodes of its cell; false when the point's
    // cell has no moved corner.
    bool target(float h, float d, Blend& m) const
    {
        // The circle at or just inside d. The limit on d keeps the product within int range; any
        // larger d, or NaN, gets K_, which the test for outer below treats as past the rim.
        const int g = d < float(K_) ? int((K_ - 1) * d) : K_; // beyond every circle when huge
        const float t = h / kTwoPi * float(S_);
        // Guards the conversion to int. Angles of up to four turns are wrapped by the modulo
        // below, which also maps a t rounded up to S_ to sector 0.
        const int whole = t < float(S_) * 4.0f ? int(t) : 0;
        const int index = whole % S_, next = (whole + 1) % S_;

        if (d < 1e-5f && g == 0) {
            // Greys take the centre's move; an unmoved centre leaves them
            // exactly, as every unmoved cell leaves its colours.
            if (isZero(grid_.at(0, 0)))
                return false;
            const PolarGridPoint& c = built_.at(0, 0).second;
            m = {c.x, c.y, c.z};
            return true;
        }
        // Below here d and h matter through this point alone, measured against the straight edges
        // between nodes.
        const Point u = polarPoint(d, h);
        bool outer = g >= K_ - 1;
        int ci = g;
        if (!outer) {
            // Neighbouring nodes are joined by straight chords, which run inside the circle, so a
            // point short of circle g + 1 may already be past its chord. X >= 0 says it is. With 4
            // sectors and 4 circles, d = 0.9 midway between two nodes gives g = 2, but the rim's
            // chord is at 0.707 there, so the point counts as outer.
            const Point P = first(g + 1, index), Q = first(g + 1, next);
            const float X = (P.y - Q.y) * (u.x - P.x) - (P.x - Q.x) * (u.y - P.y);
            if (X >= 0.0f) {
                if (g + 1 >= K_ - 1)
                    outer = true;
                else
                    ci = g + 1;
            }
        }
        // At or past the rim's chord the two rim nodes alone decide, weighted by where the ray
        // crosses the chord. The distance beyond it has no effect, and the result is true even if
        // both nodes are unmoved.
        if (outer) {
            const Point A = first(K_ - 1, index), B = first(K_ - 1, next);
            const Point J = rayHit(u, A, B);
            const float tt = ratio(distance(A, J), distance(A, B));
            m = {0.0f, 0.0f, 0.0f};
            accumulate(m, second(K_ - 1, index), 1.0f - tt);
            accumulate(m, second(K_ - 1, next), tt);
            return true;
        }
        const int co = ci + 1;
        // Checked on the raw offsets, so colours in an untouched cell are passed through exactly,
        // without rounding from a trip through the colour model.
        if (isZero(grid_.at(index, ci)) && isZero(grid_.at(next, ci)) && isZero(grid_.at(index, co)) &&
            isZero(grid_.at(next, co)))
            return false;
        // In the innermost ring both inner nodes sit at the origin. rayHit would see a line of no
        // length and return u, which would make ss 0 and give every colour there the centre's
        // move.
        const Point I = ci == 0 ? Point{} : rayHit(u, first(ci, index), first(ci, next));
        const Point A = first(co, index), B = first(co, next);
        const Point J = rayHit(u, A, B);
        // ss runs from the inner to the outer chord along the ray, tt from sector index to next
        // along the outer chord. The four weights add up to 1: ss = 0.25 and tt = 0.5 give 0.375
        // twice for the inner nodes and 0.125 twice for the outer ones.
        const float ss = ratio(distance(I, u), distance(I, J));
        const float tt = ratio(distance(A, J), distance(A, B));
        m = {0.0f, 0.0f, 0.0f};
        accumulate(m, second(ci, index), (1.0f - ss) * (1.0f - tt));
        accumulate(m, second(ci, next), (1.0f - ss) * tt);
        accumulate(m, second(co, index), ss * (1.0f - tt));
        accumulate(m, second(co, next), ss * tt);
        return true;
    }

    // The output of input colour (r, g, b) in 0..1; false when it stays.
    bool map(const float in[3], float out[3]) const
    {
        float h = 0.0f, q = 0.0f, e = 0.0f;
        // The builder keeps the 1-based colour space id, while the converter counts its models
        // from 0.
        converter_.toPolar(model_ - 1, h, q, e, in[0] * 255.0f, in[1] * 255.0f, in[2] * 255.0f);
        if (!std::isfinite(h))
            return false;
        // Reducing far negative angles first leaves the loop below at most one or two steps; a
        // huge value would not even change when 2π is added to it.
        if (h < -kTwoPi)
            h = std::fmod(h, kTwoPi);
        while (h < 0.0f)
            h += kTwoPi;
        Blend m;
        // out has not been written at this point, and callers rely on false meaning that they must
        // fill it themselves.
        if (!target(h, q * kChroma, m))
            return false;

        const float hue = float(std::atan2(-double(m.y), double(m.x)));
        const float chroma = float(std::sqrt(double(m.x) * m.x + double(m.y) * m.y)) / kChroma;
        float level = e;
        if (m.level != 0.5f) {
            // The shift becomes an exponent from 1 (no shift) upwards, which bends the level but
            // keeps 0 and 1 in place. An offset of z = 0.5 blends to 0.75, so p = 3 and a level of
            // 0.5 rises to 1 - 0.5³ = 0.875; z = -0.5 gives 0.25, again p = 3, and lowers it to
            // 0.125.
            const float p = float(std::fabs(double(m.level) - 0.5) * 4.0 * 2.0 + 1.0);
            level = m.level < 0.5f ? std::pow(e, p) : 1.0f - std::pow(1.0f - e, p);
        }
        float r = 0.0f, gg = 0.0f, b = 0.0f;
        converter_.fromPolar(model_ - 1, r, gg, b, hue, chroma, level);
        out[0] = r / 255.0f;
        out[1] = gg / 255.0f;
        out[2] = b / 255.0f;
        return true;
    }

private:
    static constexpr float kChroma = kPolarChromaScale;

    Point first(int c, int s) const { return built_.at(s, c).first; }
    const PolarGridPoint& second(int c, int s) const { return built_.at(s, c).second; }

    const PolarColorConverter& converter_;
    int model_;
    const PolarGridMatrix& grid_;
    int S_;
    int K_;
    Construction built_;
};

} // namespace

const std::map<int, QString>& PolarColorSpaceNames()
{
    static const std::map<int, QString> names{
        {PolarColorSpace_HSL, QStringLiteral("HSL")}, {PolarColorSpace_HSV, QStringLiteral("HSV")},
        {PolarColorSpace_HSI, QStringLiteral("HSI")}, {PolarColorSpace_Lab, QStringLiteral("Lab")},
        {PolarColorSpace_YUV, QStringLiteral("YUV")}, {PolarColorSpace_AHSL, QStringLiteral("AHSL")},
        {PolarColorSpace_HCY, QStringLiteral("HCY")},
    };
    return names;
}

// Turns a colour space id into the converter's model index; ids outside 1..7 give -1, for which
// the converter has its own fallback result.
int PolarModelIndex(int colorSpace)
{
    return colorSpace >= 1 && colorSpace <= 7 ? colorSpace - 1 : -1;
}

QByteArray gridToJson(PolarColorSpace model, const PolarGridMatrix& grid)
{
    // model must be a key of the name map, as at() throws for any other value.
    const QString& name = PolarColorSpaceNames().at(int(model));
    const std::int64_t S = grid.width(), K = grid.height();
    if (name.isEmpty() || S <= 0 || K <= 0)
        return {};
    QJsonArray data;
    // Nodes are written circle by circle with the sector running fastest, so node (s, c) is entry
    // c·S + s. PolarGridFromJson depends on this order.
    for (std::int64_t c = 0; c < K; ++c) {
        for (std::int64_t s = 0; s < S; ++s) {
            const PolarGridPoint& p = grid.at(s, c);
            data.append(QJsonObject{{QStringLiteral("x"), double(p.x)},
                                    {QStringLiteral("y"), double(p.y)},
                                    {QStringLiteral("z"), double(p.z)}});
        }
    }
    const QJsonObject size{{QStringLiteral("circles"), int(K)}, {QStringLiteral("sectors"), int(S)}};
    // QJsonObject keeps its keys sorted, so the number prefixes fix the order of the three
    // sections in the text.
    const QJsonObject root{{QStringLiteral("1_ColorSpace"), name},
                           {QStringLiteral("2_GridSize"), size},
                           {QStringLiteral("3_GridData"), data}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// Reads what gridToJson writes. model and grid are assigned at the very end, so after any failure
// they still hold their former values.
bool PolarGridFromJson(const QByteArray& json, PolarColorSpace& model, PolarGridMatrix& grid)
{
    if (hasDuplicateKeys(json))
        return false;
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (doc.isNull() || doc.isEmpty() || !doc.isObject())
        return false;
    const QJsonObject root = doc.object();
    const QString kSpace = QStringLiteral("1_ColorSpace"), kSize = QStringLiteral("2_GridSize"),
                  kData = QStringLiteral("3_GridData");
    if (!root.contains(kSpace) || !root.contains(kSize) || !root.contains(kData))
        return false;

    const QString name = root.value(kSpace).toString();
    if (name.isEmpty())
        return false;
    int id = 0;
    for (const auto& [key, value] : PolarColorSpaceNames()) {
        if (value == name)
            id = key;
    }
    // No name is listed under id 0, so it can stand for an unknown one. The comparison above is
    // case-sensitive.
    if (id == 0)
        return false;

    const QJsonValue sizeValue = root.value(kSize);
    if (!sizeValue.isObject())
        return false;
    const QJsonObject size = sizeValue.toObject();
    // A missing or non-integer size becomes 0 and fails the range check below.
    const int S = size.value(QStringLiteral("sectors")).toInt(0);
    const int K = size.value(QStringLiteral("circles")).toInt(0);
    if (S < 4 || S > 32 || K < 4 || K > 12)
        return false;
    // Up to 12 sectors the grid must be square: 8 by 8 passes, 8 sectors with 6 circles do not.
    // Above 12 sectors any 4 to 12 circles are accepted. PolarGridFromLut picks its sizes within
    // the same rule.
    if (S <= 12 && K != S)
        return false;

    const QJsonArray data = root.value(kData).toArray();
    if (data.size() != S * K)
        return false;
    PolarGridMatrix read(S, K);
    // An absent or non-numeric component reads as 0 and passes; a value outside -3..3 rejects the
    // whole grid.
    auto component = [](const QJsonObject& o, const QString& key, float& out) {
        out = float(o.value(key).toDouble(0.0));
        return !std::isnan(out) && out >= -3.0f && out <= 3.0f;
    };
    for (int i = 0; i < S * K; ++i) {
        const QJsonObject e = data.at(i).toObject();
        PolarGridPoint& p = read.at(i % S, i / S);
        if (!component(e, QStringLiteral("x"), p.x) || !component(e, QStringLiteral("y"), p.y))
            return false;
        if (e.contains(QStringLiteral("z")) && !component(e, QStringLiteral("z"), p.z))
            return false;
    }
    model = PolarColorSpace(id);
    grid = read;
    return true;
}

// Fills table with n³ RGB triples, red slowest and blue fastest. False has two meanings: n is
// outside 1..256 and the table is untouched, or the grid moves nothing and the table holds the
// identity.
bool PolarGridMakeLut(const PolarColorConverter& converter, int model, const PolarGridMatrix& grid,
                      std::vector<float>& table, int n, unsigned int maxThreads)
{
    if (n < 1 || n > 256)
        return false;
    const std::size_t count = std::size_t(n) * std::size_t(n) * std::size_t(n) * 3;
    table.resize(count);

    const bool offsets = hasOffsets(grid);

    // A table of size 1 has the single input 0, so any non-zero divisor will do.
    const float den = n > 1 ? float(n - 1) : 1.0f;
    std::unique_ptr<LutBuilder> builder;
    if (offsets)
        builder = std::make_unique<LutBuilder>(converter, model, grid);

    auto slices = [&](unsigned int first, unsigned int last) {
        for (unsigned int a = first; a < last; ++a) {
            // Each slice finds its own start from its red index, so threads write to separate
            // parts of the table and need no lock. For n = 3, the entry a = 1, i = 0, j = 2 starts
            // at float 33 and stands for the input (0.5, 0, 1).
            float* out = table.data() + std::size_t(a) * std::size_t(n) * std::size_t(n) * 3;
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j < n; ++j, out += 3) {
                    const float in[3] = {float(a) / den, float(i) / den, float(j) / den};
                    if (!builder || !builder->map(in, out)) {
                        out[0] = in[0];
                        out[1] = in[1];
                        out[2] = in[2];
                    }
                }
            }
        }
    };
    if (n < kParallelSize) {
        slices(0, unsigned(n));
    } else {
        // maxThreads = 0 means as many as the hardware offers; either way the count ends up within
        // 1..16.
        unsigned int threads = maxThreads ? maxThreads : Ilvex::MT::hardwareThreads();
        threads = std::clamp(threads, 1u, kMaxSliceThreads);
        Ilvex::MT::parallelFor(0, unsigned(n), slices, 1, threads);
    }
    return offsets;
}

// The resting position of a node, by the same formula as in LutBuilder. z is 0 because it is an
// offset here. circles must be at least 2 and sectors not 0.
PolarGridPoint PolarGridBase(int circle, int sector, int sectors, int circles)
{
    const float r = float(circle) / float(circles - 1);
    const float theta = float(sector) * kTwoPi / float(sectors);
    const Point p = polarPoint(r, theta);
    return {p.x, p.y, 0.0f};
}

bool PolarGridProbe(const PolarColorConverter& converter, const PolarGridMatrix& grid, float angle, float radius,
                    PolarGridPoint& displaced)
{
    if (!hasOffsets(grid) || !std::isfinite(angle) || !std::isfinite(radius))
        return false;
    if (angle < -kTwoPi || angle >= kTwoPi)
        angle = std::fmod(angle, kTwoPi);
    while (angle < 0.0f)
        angle += kTwoPi;
    Blend m;
    // target does not use the model, so any id serves. The radius goes in as a wheel distance,
    // without the chroma scale that map applies.
    if (!LutBuilder(converter, 1, grid).target(angle, radius, m))
        return false;
    // z carries the blended level, where 0.5 means unchanged, not a grid offset around 0.
    displaced = {m.x, m.y, m.level};
    return true;
}

void PolarGridMapColor(const PolarColorConverter& converter, int model, const PolarGridMatrix& grid,
                       const float in[3], float out[3])
{
    // Copying the input first lets in and out be the same or overlapping arrays.
    const float keep[3] = {in[0], in[1], in[2]};
    if (!hasOffsets(grid) || !LutBuilder(converter, model, grid).map(keep, out)) {
        out[0] = keep[0];
        out[1] = keep[1];
        out[2] = keep[2];
    }
}

// Estimates a grid by sending the resting colour of every node through the LUT and noting where it
// lands, for three models and six grid sizes. Sampling is at level 0.5 and just x and y are filled
// in, so level changes are not recovered. model and grid stay as they were when nothing is found.
bool PolarGridFromLut(const PolarColorConverter& converter, const Ilvex::Document::LutGrid& lut,
                      PolarColorSpace& model, PolarGridMatrix& grid)
{
    using Ilvex::Document::cLUT_1D3_3D;
    const std::int64_t n = lut.size();
    if (n < 1 || lut.axes != 3 || lut.view.components != 3 || std::uint64_t(lut.data.size()) != std::uint64_t(3 * n * n * n))
        return false;

    bool found = false;
    float bestPeak = 0.0f, bestFraction = 0.0f;
    PolarColorSpace bestModel = PolarColorSpace_HSL;
    PolarGridMatrix best;
    for (PolarColorSpace candidate : {PolarColorSpace_Lab, PolarColorSpace_YUV, PolarColorSpace_HSL}) {
        const int index = PolarModelIndex(candidate);
        for (int S : {6, 8, 12, 16, 20, 24}) {
            const int K = std::min(S, 12);
            PolarGridMatrix g(S, K);
            float peak = 0.0f, fraction = 0.0f;
            // The share of one distinct node, with the centre counted once: 6 sectors and 6
            // circles have 5·6 + 1 = 31 nodes.
            const float w = 1.0f / float((K - 1) * S + 1);
            for (int s = 0; s < S; ++s) {
                const float theta = float(s) / float(S) * kTwoPi;
                for (int c = 0; c < K; ++c) {
                    // The centre is one point stored once per sector. Sector 0 comes first, so its
                    // result is ready to be copied, and fraction counts it once.
                    if (s > 0 && c == 0) {
                        g.at(s, 0) = g.at(0, 0);
                        continue;
                    }
                    const float r = float(c) / float(K - 1);
                    float rgb[3];
                    converter.fromPolar(index, rgb[0], rgb[1], rgb[2], theta, r, 0.5f);
                    for (float& v : rgb)
                        v /= 255.0f;
                    float looked[3];
                    cLUT_1D3_3D::Lookup3D(lut.view, rgb, looked, lut.data.data());
                    bool same = true;
                    // Differences of up to 0.002 per channel count as unmoved, so interpolation
                    // and rounding noise does not turn into offsets.
                    for (int k = 0; k < 3; ++k)
                        same = same && std::fabs(looked[k] - rgb[k]) <= 0.002f;
                    if (same)
                        continue;
                    float h = 0.0f, q = 0.0f, e = 0.0f;
                    converter.toPolar(index, h, q, e, looked[0] * 255.0f, looked[1] * 255.0f, looked[2] * 255.0f);
                    const Point to = polarPoint(q, h), from = polarPoint(r, theta);
                    PolarGridPoint& p = g.at(s, c);
                    p.x = to.x - from.x;
                    p.y = to.y - from.y;
                    fraction += w;
                    // The peak is a squared distance, which is enough for comparing candidates.
                    peak = std::max(peak, p.x * p.x + p.y * p.y);
                }
            }
            // The candidate with the largest single move wins; on equal peaks the one with the
            // smaller share of moved nodes does, and on a full tie the earlier one stays. A peak
            // of 0 is never accepted.
            if (peak != 0.0f && (peak > bestPeak || (found && peak == bestPeak && bestFraction > fraction))) {
                found = true;
                bestPeak = peak;
                bestFraction = fraction;
                bestModel = candidate;
                best = g;
            }
        }
    }
    if (!found)
        return false;
    model = bestModel;
    grid = best;
    return true;
}

// Finds the nodes where the offsets bend along a spoke, taking the others as interpolated between
// them. Index 0 of the result is the centre, and circle c >= 1 of sector s is at (c - 1)·S + s +
// 1. The centre and the rim are never marked.
std::vector<bool> PolarGridRecoverKeys(const PolarGridMatrix& grid)
{
    const int S = int(grid.width()), K = int(grid.height());
    std::vector<bool> keys(K > 1 ? std::size_t((K - 1) * S + 1) : 1, false);
    // Written as a negated <= so that NaN counts as different.
    auto differs = [](float a, float b) { return !(std::fabs(a - b) <= 0.001f); };
    for (int s = 0; s < S; ++s) {
        int c = 0;
        for (int j = 2; j <= K - 1; ++j) {
            const PolarGridPoint& vj = grid.at(s, j);
            const PolarGridPoint& vc = grid.at(s, c);
            const PolarGridPoint& mid = grid.at(s, j - 1);
            // c is the last bend found. Node j - 1 should lie one step back from j on the line to
            // c. For x offsets 0, 0.1, 0.2, 0.1, 0, the step j = 3 expects about 0.067 at circle 2
            // but finds 0.2, so circle 2 is marked; j = 4 then measures from there, expects 0.1
            // and finds it.
            const float f = 1.0f / float(j - c);
            if (differs(mid.x, vj.x - (vj.x - vc.x) * f) || differs(mid.y, vj.y - (vj.y - vc.y) * f) ||
                differs(mid.z, vj.z - (vj.z - vc.z) * f)) {
                keys[std::size_t((j - 2) * S + s + 1)] = true;
                c = j - 1;
            }
        }
    }
    return keys;
}
