#include "document/fileformat/codecs/IlvexLossyCodec.h"

#include <xmmintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace Ilvex::Document::FileFormat::Codecs {

namespace {

constexpr int Tile = 64;
constexpr int Block = 16;

struct Tables {
    // basis[u][x] and its transpose
    float basis[Block][Block];
    float transposed[Block][Block];
    int steps[Block][Block];
    float stepsF[Block][Block]; // the same, as the divisors
    // Tile plane index of every coefficient byte, in scan order.
    std::array<std::uint16_t, 4096> scan;

    Tables()
    {
        const double pi = 3.141592653589793;
        for (int u = 0; u < Block; ++u)
            for (int x = 0; x < Block; ++x)
                basis[u][x] = u == 0 ? 0.25f : float(std::cos((2 * x + 1) * u * pi / 32) * 0.3535533845424652);
        for (int u = 0; u < Block; ++u)
            for (int x = 0; x < Block; ++x)
                transposed[x][u] = basis[u][x];
        for (int v = 0; v < Block; ++v)
            for (int u = 0; u < Block; ++u) {
                const int s = v + u;
                steps[v][u] = s <= 6 ? 16 + 4 * s : s <= 17 ? 45 + 5 * (s - 7) : 100;
                stepsF[v][u] = float(steps[v][u]);
            }
        int k = 0;
        auto at = [](int block, int v, int u) {
            return std::uint16_t(((block / 4) * Block + v) * Tile + (block % 4) * Block + u);
        };
        for (int block = 0; block < 16; ++block)
            for (int s = 0; s <= 15; ++s)
                for (int v = s; v >= 0; --v)
                    scan[std::size_t(k++)] = at(block, v, s - v);
        for (int block = 0; block < 16; ++block)
            for (int s = 16; s <= 30; ++s)
                for (int v = 15; v >= s - 15; --v)
                    scan[std::size_t(k++)] = at(block, v, s - v);
    }
};

const Tables& tables()
{
    static const Tables t;
    return t;
}

// Built with the program, before any codec runs.
[[maybe_unused]] const Tables& tablesAtStart = tables();

template <class T>
float MapIn(T value);
template <>
float MapIn(std::uint8_t b) { return float(b) - 128.0f; }
template <>
float MapIn(std::uint16_t w) { return float(w) / 257.0f - 128.0f; }
// Samples outside 0..1 (and NaN) would give coefficients beyond a byte.
template <>
float MapIn(float v) { return (v > 0.0f ? std::min(v, 1.0f) : 0.0f) * 255.0f - 128.0f; }
template <>
float MapIn(double v) { return float((v > 0.0 ? std::min(v, 1.0) : 0.0) * 255.0 - 128.0); }

template <class T>
T MapOut(float f);
template <>
std::uint8_t MapOut(float f) { return std::uint8_t(std::clamp(std::trunc(f + 128.0f), 0.0f, 255.0f)); }
template <>
std::uint16_t MapOut(float f) { return std::uint16_t(std::clamp(std::trunc((f + 128.0f) * 257.0f), 0.0f, 65535.0f)); }
template <>
float MapOut(float f) { return std::clamp((f + 128.0f) / 255.0f, 0.0f, 1.0f); }
template <>
double MapOut(float f) { return double(MapOut<float>(f)); }

template <class T>
void Load(float* plane, const void* buffer)
{
    const T* values = static_cast<const T*>(buffer);
    for (int i = 0; i < 4096; ++i)
        plane[i] = MapIn(values[i]);
}

template <class T>
void Store(const float* plane, void* buffer)
{
    T* values = static_cast<T*>(buffer);
    for (int i = 0; i < 4096; ++i)
        values[i] = MapOut<T>(plane[i]);
}

} // namespace

IlvexLossyCodec::IlvexLossyCodec(BaseReadWrite* stream)
    : IlvexZipCodec(stream)
    , plane_(Tile * Tile)
    , work_(Tile * Tile)
{
}

IlvexLossyCodec::~IlvexLossyCodec() = default;

namespace {

// The transforms are 16 x 16 matrix products, four outputs at a time. Each
// output still sums its sixteen products in index order from 0.0f, with a
// separate multiply and add, so the results equal those of the plain loops.

// out[j] = sum_k m[k][j] * in[k] for j = 0..15 (m is 16 x 16, rows of 16).
inline void AccumulateRows(const float* m, const float* in, float* out)
{
    for (int j = 0; j < 16; j += 4) {
        __m128 sum = _mm_setzero_ps();
        for (int k = 0; k < 16; ++k)
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(m + k * 16 + j), _mm_set1_ps(in[k])));
        _mm_storeu_ps(out + j, sum);
    }
}

// out[j] = sum_k w[k] * rows[k * 64 + j] for j = 0..15: one output row from
// sixteen rows of a tile plane.
inline void AccumulateColumns(const float* w, const float* rows, float* out)
{
    for (int j = 0; j < 16; j += 4) {
        __m128 sum = _mm_setzero_ps();
        for (int k = 0; k < 16; ++k)
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(w[k]), _mm_loadu_ps(rows + k * 64 + j)));
        _mm_storeu_ps(out + j, sum);
    }
}

} // namespace

int IlvexLossyCodec::Step(int v, int u)
{
    return tables().steps[v][u];
}

void IlvexLossyCodec::Quantise(std::uint8_t* scan)
{
    const Tables& t = tables();
    float* f = plane_.data();
    float* g = work_.data();
    for (int by = 0; by < Tile; by += Block)
        for (int bx = 0; bx < Tile; bx += Block) {
            // rows: g(y, u) = sum_x B[u][x] f(y, x), four u at a time
            for (int y = 0; y < Block; ++y)
                AccumulateRows(&t.transposed[0][0], f + (by + y) * Tile + bx, g + (by + y) * Tile + bx);
            // columns: F(v, u) = sum_y B[v][y] g(y, u), divided by its step
            for (int v = 0; v < Block; ++v) {
                float* out = f + (by + v) * Tile + bx;
                AccumulateColumns(t.basis[v], g + by * Tile + bx, out);
                for (int u = 0; u < Block; u += 4)
                    _mm_storeu_ps(out + u, _mm_div_ps(_mm_loadu_ps(out + u), _mm_loadu_ps(&t.stepsF[v][u])));
            }
        }
    for (int k = 0; k < 4096; ++k) {
        // Bounded first: a float cast of a value beyond int is undefined.
        const float c = std::clamp(f[t.scan[std::size_t(k)]], -32768.0f, 32767.0f);
        const int rounded = int(c >= 0.0f ? c + 0.5f : c - 0.5f);
        scan[k] = std::uint8_t(rounded & 0xFF);
    }
}

void IlvexLossyCodec::Dequantise(const std::uint8_t* scan)
{
    const Tables& t = tables();
    float* f = plane_.data();
    float* h = work_.data();
    for (int k = 0; k < 4096; ++k) {
        const int at = t.scan[std::size_t(k)];
        const int v = (at / Tile) % Block;
        const int u = at % Block;
        f[at] = float(std::int8_t(scan[k])) * float(t.steps[v][u]);
    }
    for (int by = 0; by < Tile; by += Block)
        for (int bx = 0; bx < Tile; bx += Block) {
            // rows: h(v, x) = sum_u B[u][x] F(v, u), four x at a time
            for (int v = 0; v < Block; ++v)
                AccumulateRows(&t.basis[0][0], f + (by + v) * Tile + bx, h + (by + v) * Tile + bx);
            // columns: f(y, x) = sum_v B[v][y] h(v, x)
            for (int y = 0; y < Block; ++y)
                AccumulateColumns(t.transposed[y], h + by * Tile + bx, f + (by + y) * Tile + bx);
        }
}

std::int64_t IlvexLossyCodec::WriteTile()
{
    coefficients_.resize(TileSamples);
    Quantise(coefficients_.data());
    return Deflate(coefficients_.data(), TileSamples);
}

bool IlvexLossyCodec::ReadTile()
{
    coefficients_.assign(TileSamples, 0);
    if (Inflate(coefficients_.data(), TileSamples) != TileSamples)
        return false;
    Dequantise(coefficients_.data());
    return true;
}

std::int64_t IlvexLossyCodec::ReadBytes(void* buffer, std::int32_t count)
{
    if (count != TileSamples || !ReadTile())
        return 0;
    Store<std::uint8_t>(plane_.data(), buffer);
    return TileSamples;
}

std::int64_t IlvexLossyCodec::ReadWords(std::uint16_t* buffer, std::int32_t count)
{
    if (count != TileSamples || !ReadTile())
        return 0;
    Store<std::uint16_t>(plane_.data(), buffer);
    return TileSamples;
}

std::int64_t IlvexLossyCodec::ReadFloats(float* buffer, std::int32_t count)
{
    if (count != TileSamples || !ReadTile())
        return 0;
    Store<float>(plane_.data(), buffer);
    return TileSamples;
}

std::int64_t IlvexLossyCodec::ReadDoubles(double* buffer, std::int32_t count)
{
    if (count != TileSamples || !ReadTile())
        return 0;
    Store<double>(plane_.data(), buffer);
    return TileSamples;
}

std::int64_t IlvexLossyCodec::WriteBytes(const void* buffer, std::int32_t count)
{
    if (count != TileSamples)
        return 0;
    Load<std::uint8_t>(plane_.data(), buffer);
    return WriteTile();
}

std::int64_t IlvexLossyCodec::WriteWords(const std::uint16_t* buffer, std::int32_t count)
{
    if (count != TileSamples)
        return 0;
    Load<std::uint16_t>(plane_.data(), buffer);
    return WriteTile();
}

std::int64_t IlvexLossyCodec::WriteFloats(const float* buffer, std::int32_t count)
{
    if (count != TileSamples)
        return 0;
    Load<float>(plane_.data(), buffer);
    return WriteTile();
}

std::int64_t IlvexLossyCodec::WriteDoubles(const double* buffer, std::int32_t count)
{
    if (count != TileSamples)
        return 0;
    Load<double>(plane_.data(), buffer);
    return WriteTile();
}

} // namespace Ilvex::Document::FileFormat::Codecs
