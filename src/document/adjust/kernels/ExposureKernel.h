#pragma once

// The pixel work of Exposure on Gray or RGB planes of 8-bit, 16-bit, float
// or double samples: each colour sample is scaled by the exposition factor,
// passed through the offset curve (a lift of the shadows for a positive
// offset, its inverse for a negative one) and raised to 1 / gamma.
//
// Every sample costs one powf (and a square root on the inverse path). For
// 8-bit and 16-bit planes a call may instead look its results up in a table
// of all 256 or 65 536 inputs, filled by the same per-sample function: the
// results are the same bit for bit, the table only pays off over larger
// areas.

#include "datastorage/base/RectRegion.h"

#include <cstdint>
#include <vector>

namespace Ilvex {
namespace DataStorage {
class PixelPlane;
class ProgressData;
} // namespace DataStorage

namespace Document {

struct ExposureValues {
    float exposition = 0.0f;
    float offset = 0.0f;
    float gamma = 1.0f;
};

class tExposureKernel {
public:
    // Whether a lookup table is used for integer samples.
    enum class Table { Auto, Never, Always };

    // The constants of one call; M is the full scale of the sample type.
    struct Constants {
        float M = 1.0f;
        float exposition = 0.0f, offset = 0.0f, gamma = 1.0f;
        float m = 1.0f, A = 0.0f, B = 0.0f, K = 0.0f, D = 0.0f, E = 0.0f;
        float invGamma = 1.0f;
    };
    static Constants MakeConstants(const ExposureValues& values, float M);

    // The result for a sample already divided by M and multiplied by m
    // (x = (s / M) * m), before the scaling to M.
    static float Curve(const Constants& c, float x);
    // One sample of each type.
    static std::uint8_t Sample(const Constants& c, std::uint8_t s);
    static std::uint16_t Sample(const Constants& c, std::uint16_t s);
    static float Sample(const Constants& c, float s);
    static double Sample(const Constants& c, double s);

    // Processes the Gray channel (channels == 0x2) or Red, Green and Blue
    // (0x1c) of both planes over the region. Planes of another channel set
    // or sample type are left as they are.
    static void ProcessRegion(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                              std::uint32_t channels, const ExposureValues& values, const RectRegion& region,
                              DataStorage::ProgressData* progress, Table table = Table::Auto);
};

} // namespace Document
} // namespace Ilvex
