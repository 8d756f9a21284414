#pragma once

// The u,v cells of 24-bit LogLuv: v bands of height kUvStep from kVStart,
// each band a run of u cells of width kUvStep.

#include <cstdint>

namespace Ilvex::Document::FileFormat::Codecs::LogLuv {

struct UvRow {
    float uStart;
    std::uint16_t cells;
    std::uint16_t cellsBefore;
};

constexpr int kUvRowCount = 163;
constexpr int kUvCells = 16289;
constexpr double kUvStep = 0.0035;
constexpr double kVStart = 0.01694;

extern const UvRow kUvRows[kUvRowCount];

} // namespace Ilvex::Document::FileFormat::Codecs::LogLuv
