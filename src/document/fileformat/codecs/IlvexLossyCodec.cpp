#include "document/fileformat/codecs/IlvexLossyCodec.h"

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
            // rows: g(y, u) = sum_x B[u][x] f(y, x)
            for (int y = 0; y < Block; ++y)
                for (int u = 0; u < Block; ++u) {
                    float sum = 0.0f;
                    for (int x = 0; x < Block; ++x)
                        sum += t.basis[u][x] * f[(by + y) * Tile + bx + x];
                    g[(by + y) * Tile + bx + u] = sum;
                }
            // columns: F(v, u) = sum_y B[v][y] g(y, u), divided by its step
            for (int v = 0; v < Block; ++v)
                for (int u = 0; u < Block; ++u) {
                    float sum = 0.0f;
                    for (int y = 0; y < Block; ++y)
                        sum += t.basis[v][y] * g[(by + y) * Tile + bx + u];
                    f[(by + v) * Tile + bx + u] = sum / float(t.steps[v][u]);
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
            // rows: h(v, x) = sum_u B[u][x] F(v, u)
            for (int v = 0; v < Block; ++v)
                for (int x = 0; x < Block; ++x) {
                    float sum = 0.0f;
                    for (int u = 0; u < Block; ++u)
                        sum += t.transposed[x][u] * f[(by + v) * Tile + bx + u];
                    h[(by + v) * Tile + bx + x] = sum;
                }
            // columns: f(y, x) = sum_v B[v][y] h(v, x)
            for (int y = 0; y < Block; ++y)
                for (int x = 0; x < Block; ++x) {
                    float sum = 0.0f;
                    for (int v = 0; v < Block; ++v)
                        sum += t.transposed[y][v] * h[(by + v) * Tile + bx + x];
                    f[(by + y) * Tile + bx + x] = sum;
                }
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
