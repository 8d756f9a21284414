#pragma once

// The noise gradient map: every pixel takes the colour that a random
// gradient of 1024 entries has at the pixel's brightness, optionally with a
// random opacity that scales its alpha and a small random shake of its
// position in the gradient (dithering).
//
// The gradient comes from a seeded gradient-noise field. Its random numbers
// are those of the C library's srand/rand, but drawn from a generator of
// the call's own (random_r over a state of the same size), so a Seed keeps
// its gradient whatever other threads draw meanwhile.

#include "document/adjust/Adjustment.h"

#include <cstdint>
#include <cstdlib>

namespace Ilvex::Document {

struct GradientMapNoiseParams {
    // 0 RGB, 1 HSB, 2 Lab: what the three channels mean.
    std::int32_t ColorModelType = 0;
    std::int32_t Seed = 0;
    // Each channel's value at the lowest and the highest noise sample
    // (Min may exceed Max); 0 .. 1.
    float Channel1Min = 0.0f;
    float Channel1Max = 1.0f;
    float Channel2Min = 0.0f;
    float Channel2Max = 1.0f;
    float Channel3Min = 0.0f;
    float Channel3Max = 1.0f;
    // 0 .. 100: weight of the fine detail (clamped when used).
    float Roughness = 50.0f;
    bool UseTransparency = false;
    bool Dithering = false;

    bool operator==(const GradientMapNoiseParams& o) const;
    bool operator!=(const GradientMapNoiseParams& o) const { return !(*this == o); }
};

// The eleven keys into and out of a group (the adjustment's subgroup, or a
// preset's data group); missing keys take the defaults, no range check.
void WriteGradientMapNoiseParams(const GradientMapNoiseParams& params, SettingsGroupRW& group);
void ReadGradientMapNoiseParams(GradientMapNoiseParams& params, const SettingsGroupRO& group);

// The numbers of srand/rand from a state of one's own: Seed(s) then Next()
// repeated gives what srand(s) then rand() repeated give on one thread.
class NoiseRandom {
public:
    NoiseRandom();
    NoiseRandom(const NoiseRandom&) = delete;
    NoiseRandom& operator=(const NoiseRandom&) = delete;

    void Seed(unsigned int seed);
    // 0 .. 2^31 - 1.
    int Next();

private:
    random_data m_data{};
    char m_state[128]{};
};

// Gradient noise over a lattice of 256 random unit vectors, summed over
// octaves.
class PerlinNoise {
public:
    explicit PerlinNoise(NoiseRandom& random) : m_random(random) {}

    // Tables from the seed; one octave, amplitude divisor and frequency
    // factor 2.
    void Init(int seed);
    void SetOctaves(int count, float amplitudeDivisor, float frequencyFactor);
    // The noise at a point (coordinates not negative), roughly -1 .. 1.
    float Noise3(float x, float y, float z) const;
    // The octaves summed, each frequencyFactor times finer and
    // amplitudeDivisor times weaker than the one before.
    float Fractal(float x, float y, float z) const;

private:
    void BuildTables(int seed);

    NoiseRandom& m_random;
    float m_gradients[256][3] = {};
    int m_permutation[512] = {};
    float m_amplitudeDivisor = 2.0f;
    float m_frequencyFactor = 2.0f;
    int m_octaves = 1;
};

// Fills colours (n entries of nch interleaved values) and opacities (n
// values) from the seed: channel k runs from mins[k] at the lowest noise
// sample to maxs[k] at the highest (clamped to 0 .. 1); the opacities span
// 0 .. 1 when withOpacity is set and are 1 otherwise. roughness 0 .. 1
// (clamped; NaN is taken as 0.5). random is seeded here; the caller may go
// on drawing from it.
void MakeNoiseGradient(int n, int seed, const float* mins, const float* maxs, int nch, bool withOpacity,
                       float roughness, float* colours, float* opacities, NoiseRandom& random);
// As above with a generator of its own.
void MakeNoiseGradient(int n, int seed, const float* mins, const float* maxs, int nch, bool withOpacity,
                       float roughness, float* colours, float* opacities);

class Adjustment_GradientMapNoise : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Gradient Map")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/GradientMapNoise")

public:
    Adjustment_GradientMapNoise();
    Adjustment_GradientMapNoise(const Adjustment_GradientMapNoise& src);
    ~Adjustment_GradientMapNoise() override;

    Scriptable* Clone() const override;
    // Subgroup "GradientMapNoise": the eleven fields under their own names.
    void WriteParams(SettingsGroupRW& parent) const override;
    // Missing keys take the defaults; no range check.
    void ReadParams(const SettingsGroupRO& parent) override;
    // True: the map writes alpha.
    bool AffectsAlpha() const override;
    void SetDefaults() override;
    AdjustmentType GetType() const override;
    bool IsEqual(const Adjustment& other) const override;
    // Maps the bounding rectangle of the colour region, writing back the
    // region's own rectangles only (colour channels and Alpha).
    void Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                 const DataStorage::ChannelRegions& changed, int level, DataStorage::ProgressData* progress,
                 PrecalcCache* cache) const override;

    GradientMapNoiseParams params;
};

} // namespace Ilvex::Document
