#pragma once

// Brute-force references of the morphology filters, written from their rules
// rather than from the implementation: a line pass per sample (its line found
// by walking back to the line's start, the window folded exactly in the
// running-extremum core's operand order), the composite element as the
// Minkowski sum of its segments' point sets, and helpers for channels.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

namespace MorphologyTest {

using Ilvex::IRect;
using Ilvex::ISize;
using Ilvex::DataStorage::DataChannel;

// The comparisons of dilation and erosion with their operand rule: u held,
// v new; equal operands keep u; a NaN in either gives v.
template <typename T>
T opMax(T u, T v)
{
    return u >= v ? u : v;
}
template <typename T>
T opMin(T u, T v)
{
    return u <= v ? u : v;
}

template <typename T>
using Op = T (*)(T, T);

// One line of n samples with half-length L: the result for sample j, from
// the core's rule. Entry e of the padded line is sample clamp(e - L). The
// result of sample j belongs to the block s = (j / w) * w; its backward
// extremum folds entries s + 2L down to j, its forward one entries s + 2L up
// to j + 2L; the result is op(backward, forward).
template <typename T>
std::vector<T> referenceLine(const std::vector<T>& samples, int L, Op<T> op)
{
    const int n = int(samples.size());
    auto entry = [&](int e) { return samples[size_t(std::clamp(e - L, 0, n - 1))]; };
    const int w = 2 * L + 1;
    std::vector<T> out(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
        const int s = (j / w) * w;
        const int end = s + 2 * L;
        T back = entry(end);
        for (int e = end - 1; e >= j; --e)
            back = op(back, entry(e));
        T fwd = entry(end);
        for (int e = end + 1; e <= j + 2 * L; ++e)
            fwd = op(fwd, entry(e));
        out[size_t(j)] = op(back, fwd);
    }
    return out;
}

// The walking step of each pass, in the order pass_1_0, pass_0_1, pass_1_1,
// pass_m1_1, pass_2_1, pass_m2_1, pass_1_2, pass_m1_2, pass_4_1, pass_m4_1,
// pass_1_4, pass_m1_4. The m passes of slopes other than one walk their
// lines from the lower end.
struct Walk {
    const char* name;
    int sx;
    int sy;
};
inline constexpr Walk Walks[12] = {
    {"pass_1_0", 1, 0},  {"pass_0_1", 0, 1},   {"pass_1_1", 1, 1},  {"pass_m1_1", -1, 1},
    {"pass_2_1", 2, 1},  {"pass_m2_1", 2, -1}, {"pass_1_2", 1, 2},  {"pass_m1_2", 1, -2},
    {"pass_4_1", 4, 1},  {"pass_m4_1", 4, -1}, {"pass_1_4", 1, 4},  {"pass_m1_4", 1, -4},
};

// The whole pass on a w x h buffer: each sample's line is found by walking
// back from it while the previous position is inside.
template <typename T>
std::vector<T> referencePass(const std::vector<T>& in, int w, int h, const Walk& walk, int L, Op<T> op)
{
    std::vector<T> out(in.size());
    std::vector<char> done(in.size(), 0);
    auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (done[size_t(y) * w + x])
                continue;
            int x0 = x, y0 = y;
            while (inside(x0 - walk.sx, y0 - walk.sy))
                x0 -= walk.sx, y0 -= walk.sy;
            std::vector<std::pair<int, int>> pos;
            for (int px = x0, py = y0; inside(px, py); px += walk.sx, py += walk.sy)
                pos.emplace_back(px, py);
            std::vector<T> samples;
            for (auto [px, py] : pos)
                samples.push_back(in[size_t(py) * w + px]);
            const std::vector<T> res = referenceLine(samples, L, op);
            for (size_t j = 0; j < pos.size(); ++j) {
                const size_t i = size_t(pos[j].second) * w + pos[j].first;
                out[i] = res[j];
                done[i] = 1;
            }
        }
    return out;
}

// Bitwise equality, so that NaN equals NaN and -0 differs from +0.
template <typename T>
bool sameBits(T a, T b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Random samples; float buffers get NaN, +0 and -0 among small integers so
// that ties and NaN occur often.
template <typename T>
std::vector<T> randomSamples(size_t n, std::mt19937& rng)
{
    std::vector<T> v(n);
    for (T& s : v) {
        const uint32_t r = rng();
        if constexpr (std::is_floating_point_v<T>) {
            switch (r % 8) {
            case 0:
                s = std::numeric_limits<T>::quiet_NaN();
                break;
            case 1:
                s = T(0.0);
                break;
            case 2:
                s = T(-0.0);
                break;
            default:
                s = T(int(r >> 8) % 7 - 3);
            }
        } else if constexpr (sizeof(T) == 2) {
            // Both halves of the unsigned range.
            s = T((r & 1) ? 32768 + (r >> 20) % 8 : (r >> 20) % 8);
        } else {
            s = T(r >> 24);
        }
    }
    return v;
}

// The composite element as a set of offsets inside (2R + 1)^2, R its reach:
// the Minkowski sum of the centred segments {k v : -n <= k <= n}.
struct Element {
    int R = 0;
    std::vector<char> cells; // (dy + R) * (2R + 1) + dx + R

    bool has(int dx, int dy) const
    {
        return std::abs(dx) <= R && std::abs(dy) <= R && cells[size_t(dy + R) * (2 * R + 1) + dx + R];
    }
    int count() const
    {
        int n = 0;
        for (char c : cells)
            n += c;
        return n;
    }
};

struct Segment {
    int vx;
    int vy;
    int n;
};

inline Element minkowskiSum(const std::vector<Segment>& segments)
{
    int R = 0;
    for (const Segment& s : segments)
        R += std::max(std::abs(s.vx), std::abs(s.vy)) * s.n;
    Element e;
    e.R = R;
    const int side = 2 * R + 1;
    e.cells.assign(size_t(side) * side, 0);
    e.cells[size_t(R) * side + R] = 1;
    for (const Segment& s : segments) {
        if (s.n == 0)
            continue;
        std::vector<char> next(e.cells.size(), 0);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                if (!e.cells[size_t(y) * side + x])
                    continue;
                for (int k = -s.n; k <= s.n; ++k) {
                    const int nx = x + k * s.vx, ny = y + k * s.vy;
                    if (nx >= 0 && ny >= 0 && nx < side && ny < side)
                        next[size_t(ny) * side + nx] = 1;
                }
            }
        e.cells.swap(next);
    }
    return e;
}

// The segments of a decomposition: table case 0, 1, 2 or the twelve of 4.
inline std::vector<Segment> segmentsOf(int kind, int a, int b, int c, int d)
{
    std::vector<Segment> s = {{1, 0, a}, {0, 1, a}};
    if (kind == 0 || kind == 2 || kind == 4)
        s.insert(s.end(), {{1, 1, b}, {-1, 1, b}});
    if (kind == 1 || kind == 2 || kind == 4)
        s.insert(s.end(), {{2, 1, c}, {-2, 1, c}, {1, 2, c}, {-1, 2, c}});
    if (kind == 4)
        s.insert(s.end(), {{4, 1, d}, {-4, 1, d}, {1, 4, d}, {-1, 4, d}});
    return s;
}

// One megatile of a decomposition (table case 0, 1, 2, or 4 for the twelve
// directions): the W x H buffer padded by edge replication, the passes of
// the case applied one after the other in their order, the inner part.
template <typename T>
std::vector<T> referenceMegatile(const std::vector<T>& in, int W, int H, int kind, int a, int b, int c, int dd,
                                 bool max)
{
    const struct {
        int kind, a, b, c, d;
    } d{kind, a, b, c, dd};
    struct Step {
        int walk;
        int length;
    };
    std::vector<Step> steps;
    int P = 0;
    switch (d.kind) {
    case 0:
        P = d.a + d.b;
        steps = {{0, d.a}, {1, d.a}, {2, d.b}, {3, d.b}};
        break;
    case 1:
        P = d.a + 2 * d.c;
        steps = {{4, d.c}, {6, d.c}, {5, d.c}, {7, d.c}, {1, d.a}, {0, d.a}};
        break;
    case 2:
        P = d.a + d.b + 2 * d.c;
        steps = {{4, d.c}, {2, d.b}, {6, d.c}, {5, d.c}, {3, d.b}, {7, d.c}, {1, d.a}, {0, d.a}};
        break;
    default:
        P = d.a + d.b + 2 * d.c + 4 * d.d;
        steps = {{4, d.c}, {8, d.d}, {2, d.b}, {6, d.c}, {10, d.d},  {5, d.c},
                 {9, d.d}, {3, d.b}, {7, d.c}, {11, d.d}, {1, d.a}, {0, d.a}};
        break;
    }
    const int pw = W + 2 * P, ph = H + 2 * P;
    std::vector<T> padded(size_t(pw) * ph);
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x)
            padded[size_t(y) * pw + x] = in[size_t(std::clamp(y - P, 0, H - 1)) * W + size_t(std::clamp(x - P, 0, W - 1))];
    for (const Step& s : steps)
        padded = referencePass(padded, pw, ph, Walks[s.walk], s.length, max ? &opMax<T> : &opMin<T>);
    std::vector<T> out(size_t(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            out[size_t(y) * W + x] = padded[size_t(y + P) * pw + x + P];
    return out;
}

// Channels from sample vectors and back.
template <typename T>
DataChannel makeChannel(int w, int h, const std::vector<T>& samples)
{
    constexpr auto type = Ilvex::DataStorage::channelTypeOf<T>();
    DataChannel c(ISize(w, h), type);
    Ilvex::DataStorage::setData(c, IRect(0, 0, w, h), samples.data(), unsigned(w * sizeof(T)));
    return c;
}

template <typename T>
std::vector<T> samplesOf(const DataChannel& c)
{
    std::vector<T> v(size_t(c.width()) * size_t(c.height()));
    Ilvex::DataStorage::getData(c, IRect(0, 0, c.width(), c.height()), v.data(), unsigned(c.width() * sizeof(T)));
    return v;
}

} // namespace MorphologyTest
