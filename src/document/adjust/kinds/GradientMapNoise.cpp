/*
 * Builds a random colour gradient from a seed and carries the settings of the adjustment that uses
 * it. MakeNoiseGradient has PerlinNoise::Init seed the generator and draw the lattice tables, then
 * walks one line of the noise field per channel and stretches it to that channel's range. Random
 * numbers are drawn while the tables are built and not while sampling, so the channel count and
 * the opacity line cannot shift the sequence. Init resets the octave settings, so SetOctaves has
 * to follow it.
 */
#include "document/adjust/kinds/GradientMapNoise.h"

#include "document/adjust/AdjustmentKinds.h"
#include "document/adjust/kernels/GradientMapCommon.h"
#include "document/adjust/kernels/GradientMapNoiseKernel.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "kernel/Settings.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Ilvex::Document {

namespace {

const QString kGroup = QStringLiteral("GradientMapNoise");

} // namespace

bool GradientMapNoiseParams::operator==(const GradientMapNoiseParams& o) const
{
    return ColorModelType == o.ColorModelType && Seed == o.Seed && Channel1Min == o.Channel1Min
           && Channel1Max == o.Channel1Max && Channel2Min == o.Channel2Min && Channel2Max == o.Channel2Max
           && Channel3Min == o.Channel3Min && Channel3Max == o.Channel3Max && Roughness == o.Roughness
           && UseTransparency == o.UseTransparency && Dithering == o.Dithering;
}

// m_data keeps pointers into m_state after this call, which is why the class cannot be copied: a
// copy would go on using the first object's state.
NoiseRandom::NoiseRandom()
{
    // A zeroed record and the 128-byte state: the C library's own
    // generator type, seeded 1 like a program that never called srand.
    initstate_r(1u, m_state, sizeof m_state, &m_data);
}

void NoiseRandom::Seed(unsigned int seed)
{
    // The C library treats seed 0 as 1, so these two seeds give the same sequence.
    srandom_r(seed, &m_data);
}

int NoiseRandom::Next()
{
    std::int32_t r = 0;
    random_r(&m_data, &r);
    return int(r);
}

void PerlinNoise::Init(int seed)
{
    BuildTables(seed);
    m_octaves = 1;
    m_amplitudeDivisor = 2.0f;
    m_frequencyFactor = 2.0f;
}

void PerlinNoise::SetOctaves(int count, float amplitudeDivisor, float frequencyFactor)
{
    m_octaves = count;
    m_amplitudeDivisor = amplitudeDivisor;
    m_frequencyFactor = frequencyFactor;
}

void PerlinNoise::BuildTables(int seed)
{
    // The order of draws is part of the result: 768 for the vectors, then 256 for the shuffle. One
    // draw more, fewer or swapped changes the gradient of every stored Seed. A negative seed
    // wraps, so -1 becomes 4294967295.
    m_random.Seed(unsigned(seed));
    for (int i = 0; i < 256; ++i) {
        m_permutation[i] = i;
        // Each component falls in -256 .. 256: a draw of 600 leaves 87 after the remainder and
        // gives -169.
        const int x = m_random.Next() % 513 - 256;
        const int y = m_random.Next() % 513 - 256;
        const int z = m_random.Next() % 513 - 256;
        double length = std::sqrt(double(x * x + y * y + z * z));
        // Three zero components would divide by zero; with length 1 the vector simply stays zero.
        if (length == 0.0)
            length = 1.0;
        m_gradients[i][0] = float(double(x) / length);
        m_gradients[i][1] = float(double(y) / length);
        m_gradients[i][2] = float(double(z) / length);
    }
    for (int i = 0; i < 256; ++i) {
        const int j = m_random.Next() % 256;
        // Swapping keeps each of 0 .. 255 in the table exactly once, whatever j is.
        std::swap(m_permutation[i], m_permutation[j]);
    }
    // The second copy lets Noise3 add a lattice index to a table value without wrapping: the
    // largest sum is 255 + 255 = 510.
    for (int i = 0; i < 256; ++i)
        m_permutation[256 + i] = m_permutation[i];
}

float PerlinNoise::Noise3(float x, float y, float z) const
{
    // The cast truncates towards zero, which matches rounding down only from 0 upwards. At -0.5
    // the cell would be 0 and the fraction -0.5, outside the range the blend weights expect.
    const int ix = int(x), iy = int(y), iz = int(z);
    const float fx = x - float(ix), fy = y - float(iy), fz = z - float(iz);
    const float gx = fx - 1.0f, gy = fy - 1.0f, gz = fz - 1.0f;
    // The mask makes the field repeat every 256 cells along each axis; cell 1007 uses entry 239.
    const int bx0 = ix & 255, bx1 = (ix + 1) & 255;
    const int by0 = iy & 255, by1 = (iy + 1) & 255;
    const int bz0 = iz & 255, bz1 = (iz + 1) & 255;
    const int i = m_permutation[bx0], j = m_permutation[bx1];
    const int b00 = m_permutation[i + by0], b10 = m_permutation[j + by0];
    const int b01 = m_permutation[i + by1], b11 = m_permutation[j + by1];
    // These weights run from 0 to 1 with zero slope at both ends, so neighbouring cells join
    // without a crease. A fraction of 0.25 gives 0.15625, and 0.5 stays 0.5.
    const float sx = fx * fx * (3.0f - 2.0f * fx);
    const float sy = fy * fy * (3.0f - 2.0f * fy);
    const float sz = fz * fz * (3.0f - 2.0f * fz);
    // A corner contributes the dot product of its vector and the offset from that corner to the
    // point, so at a lattice point the noise is 0.
    auto corner = [&](int b, int bz, float ox, float oy, float oz) {
        const float* g = m_gradients[m_permutation[b + bz]];
        return ((g[0] * ox) + g[1] * oy) + g[2] * oz;
    };
    auto layer = [&](int bz, float oz) {
        float u = corner(b00, bz, fx, fy, oz), v = corner(b10, bz, gx, fy, oz);
        const float a = u + sx * (v - u);
        u = corner(b01, bz, fx, gy, oz);
        v = corner(b11, bz, gx, gy, oz);
        const float b = u + sx * (v - u);
        return a + sy * (b - a);
    };
    const float c0 = layer(bz0, fz);
    const float c1 = layer(bz1, gz);
    return c0 + sz * (c1 - c0);
}

float PerlinNoise::Fractal(float x, float y, float z) const
{
    float v = Noise3(x, y, z);
    float h = m_amplitudeDivisor;
    // The sum is not normalised. With divisor 4 the octaves weigh 1, 1/4, 1/16 and so on, and the
    // total may leave -1 .. 1; sampleLine stretches the range afterwards.
    for (int o = 1; o < m_octaves; ++o) {
        x *= m_frequencyFactor;
        y *= m_frequencyFactor;
        z *= m_frequencyFactor;
        v += Noise3(x, y, z) / h;
        h *= m_amplitudeDivisor;
    }
    return v;
}

namespace {

// One line through the noise field at depth z, stretched to span 0 .. 1.
void sampleLine(const PerlinNoise& noise, int n, float dx, float z, std::vector<float>& t)
{
    t.resize(std::size_t(n));
    float lo = 0.0f, hi = 0.0f;
    for (int l = 0; l < n; ++l) {
        const float v = (noise.Fractal(float(l) * dx, 0.0f, z) + 1.0f) * 0.5f;
        t[std::size_t(l)] = v;
        if (l == 0 || v < lo)
            lo = v;
        if (l == 0 || v > hi)
            hi = v;
    }
    // A flat line, such as one with a single sample, has no span to divide by and becomes 0.5
    // throughout, the middle of the channel's range.
    const float span = hi - lo;
    for (float& v : t)
        v = span <= 0.0f ? 0.5f : (v - lo) / span;
}

} // namespace

void MakeNoiseGradient(int n, int seed, const float* mins, const float* maxs, int nch, bool withOpacity,
                       float roughness, float* colours, float* opacities, NoiseRandom& random)
{
    // This return comes before the seeding, so with n at 0 or below random stays as the caller
    // left it. It also keeps a zero out of the division below.
    if (n <= 0)
        return;
    std::fill(opacities, opacities + n, 1.0f);
    // From 100 entries up, the line covers about a fifth of a lattice cell in the first octave,
    // whatever n is: 1024 entries give c = 5120 and 1023 steps of 1/5120. Shorter gradients keep c
    // = 500 and cover less.
    const float c = float(n) / float(std::min(100, n)) * 500.0f;
    const float dx = 1.0f / c;
    // Roughness beyond 0 .. 1 never comes from the panel; below 0 the
    // square root would be NaN and every entry meaningless.
    const float r = std::isnan(roughness) ? 0.5f : std::clamp(roughness, 0.0f, 1.0f);
    // Roughness 0 gives divisor 10 and faint detail, 0.25 gives 5.5, and 1 gives 1, where all
    // seven octaves weigh the same.
    const float amplitude = 10.0f - 9.0f * std::sqrt(r);
    PerlinNoise noise(random);
    noise.Init(seed);
    noise.SetOctaves(7, amplitude, 4.2f);
    std::vector<float> t;
    for (int k = 0; k < nch; ++k) {
        // Each channel reads the same field at its own depth: 1007.5, 2014.5, 3021.5. The half
        // matters because y is 0: at a whole depth the first octave would vanish at each whole x.
        const float z = float(1007 * (k + 1)) + 0.5f;
        sampleLine(noise, n, dx, z, t);
        for (int l = 0; l < n; ++l)
            colours[std::size_t(l) * std::size_t(nch) + std::size_t(k)] =
                Clamp01(mins[k] + (maxs[k] - mins[k]) * t[std::size_t(l)]);
    }
    if (withOpacity) {
        // The opacity line takes the next depth after the last channel, 4028.5 for three channels,
        // so switching it on leaves the colours unchanged.
        const float z = float(1007 * (nch + 1)) + 0.5f;
        sampleLine(noise, n, dx, z, t);
        for (int l = 0; l < n; ++l)
            opacities[l] = Clamp01(t[std::size_t(l)]);
    }
}

void MakeNoiseGradient(int n, int seed, const float* mins, const float* maxs, int nch, bool withOpacity,
                       float roughness, float* colours, float* opacities)
{
    NoiseRandom random;
    MakeNoiseGradient(n, seed, mins, maxs, nch, withOpacity, roughness, colours, opacities, random);
}

Adjustment_GradientMapNoise::Adjustment_GradientMapNoise() = default;

Adjustment_GradientMapNoise::Adjustment_GradientMapNoise(const Adjustment_GradientMapNoise& src)
    : Adjustment(src), params(src.params)
{
}

Adjustment_GradientMapNoise::~Adjustment_GradientMapNoise() = default;

Scriptable* Adjustment_GradientMapNoise::Clone() const
{
    return new Adjustment_GradientMapNoise(*this);
}

void WriteGradientMapNoiseParams(const GradientMapNoiseParams& params, SettingsGroupRW& g)
{
    g.setValue(QStringLiteral("Channel1Max"), params.Channel1Max);
    g.setValue(QStringLiteral("Channel1Min"), params.Channel1Min);
    g.setValue(QStringLiteral("Channel2Max"), params.Channel2Max);
    g.setValue(QStringLiteral("Channel2Min"), params.Channel2Min);
    g.setValue(QStringLiteral("Channel3Max"), params.Channel3Max);
    g.setValue(QStringLiteral("Channel3Min"), params.Channel3Min);
    g.setValue(QStringLiteral("ColorModelType"), int(params.ColorModelType));
    g.setValue(QStringLiteral("Roughness"), params.Roughness);
    g.setValue(QStringLiteral("Seed"), int(params.Seed));
    g.setValue(QStringLiteral("UseTransparency"), params.UseTransparency);
    g.setValue(QStringLiteral("Dithering"), params.Dithering);
}

void ReadGradientMapNoiseParams(GradientMapNoiseParams& params, const SettingsGroupRO& g)
{
    auto real = [&](const char* key, float fallback) {
        return g.value(QLatin1String(key), fallback).toFloat();
    };
    // The fallbacks repeat the defaults of GradientMapNoiseParams; change both together, or a
    // missing key and SetDefaults will disagree.
    params.Channel1Max = real("Channel1Max", 1.0f);
    params.Channel1Min = real("Channel1Min", 0.0f);
    params.Channel2Max = real("Channel2Max", 1.0f);
    params.Channel2Min = real("Channel2Min", 0.0f);
    params.Channel3Max = real("Channel3Max", 1.0f);
    params.Channel3Min = real("Channel3Min", 0.0f);
    params.ColorModelType = std::int32_t(g.value(QStringLiteral("ColorModelType"), 0u).toUInt());
    params.Roughness = real("Roughness", 50.0f);
    params.Seed = g.value(QStringLiteral("Seed"), 0).toInt();
    params.UseTransparency = g.value(QStringLiteral("UseTransparency"), false).toBool();
    params.Dithering = g.value(QStringLiteral("Dithering"), false).toBool();
}

void Adjustment_GradientMapNoise::WriteParams(SettingsGroupRW& parent) const
{
    SettingsGroupRW g(parent, kGroup);
    WriteGradientMapNoiseParams(params, g);
}

void Adjustment_GradientMapNoise::ReadParams(const SettingsGroupRO& parent)
{
    ReadGradientMapNoiseParams(params, SettingsGroupRO(parent, kGroup));
}

bool Adjustment_GradientMapNoise::AffectsAlpha() const
{
    return true;
}

void Adjustment_GradientMapNoise::SetDefaults()
{
    params = GradientMapNoiseParams();
}

AdjustmentType Adjustment_GradientMapNoise::GetType() const
{
    return AdjustmentType_GradientMapNoise;
}

bool Adjustment_GradientMapNoise::IsEqual(const Adjustment& other) const
{
    if (!Adjustment::IsEqual(other))
        return false;
    // The numbers are compared exactly, without a tolerance, so a NaN makes two copies unequal.
    return params == static_cast<const Adjustment_GradientMapNoise&>(other).params;
}

void Adjustment_GradientMapNoise::Process(const DataStorage::PixelPlane& source,
                                          DataStorage::PixelPlane& destination,
                                          const DataStorage::ChannelRegions& changed, int, DataStorage::ProgressData* progress,
                                          PrecalcCache*) const
{
    const GradientMapNoiseParams copy = params;
    ProcessGradientMapNoise(source, destination, changed.colorRegion(), progress, copy);
}

ILVEX_ADJUSTMENT_FACTORY(GradientMapNoise)

} // namespace Ilvex::Document
