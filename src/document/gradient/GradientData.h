#pragma once

// Colour gradients: an ordered list of stops, each with a position, a colour
// and an opacity that may be left to interpolation, and one smoothness for
// the interpolated opacities. Shape fills, gradient maps and the gradient
// editor share the type; presets and documents store it in settings.

#include "cmm/converters/ColorExchange.h"

#include <vector>

namespace Ilvex {
class SettingsGroupRO;
class SettingsGroupRW;
} // namespace Ilvex

namespace Ilvex::Document {

// One stop of a gradient.
struct GradientPoint {
    // Place along the gradient, 0 to 1.
    float position = 0.0f;
    // When false the colour is interpolated from the nearest stops with an
    // enabled colour; likewise the opacity.
    bool colorEnabled = true;
    bool opacityEnabled = true;
    // Percent, 0 to 100.
    int opacity = 100;
    // Opaque RGB black without profile.
    DataStorage::ColorExchange color{ColorSpace_RGB};

    // Exchanges every field with other.
    void swap(GradientPoint& other) noexcept;
};

// x (3 - 2x) x: the smooth-step curve that the interpolated opacities
// follow as far as the gradient's smoothness says.
float GradientSmoothStep(float x);

// A gradient. The first and the last stop are its ends: they are never
// removed and never interpolated. The editing operations keep the stops in
// ascending position.
class GradientData {
public:
    // The largest number of stops that Load takes from settings.
    static constexpr int MaxLoadedPoints = 1024;

    // Smoothness 100, black at 0 and white at 1 (RGB without profile), both
    // with colour and opacity enabled and opacity 100.
    GradientData();

    // Appends the stop, sorts it into place (SortPoint) and returns its index.
    int AddPoint(const GradientPoint& point);
    // Moves the stop at index to its place in position order (equal
    // positions keep their order), updates the interpolated stops and
    // returns its new index; -1 (nothing changed) for an index outside the
    // list.
    int SortPoint(int index);
    // Inserts a stop at the position with the colour and opacity of the
    // gradient there; its index, or -1 when the position does not lie
    // between two stops (at or beyond the last one, before the first).
    int InsertPoint(float position);
    // Removes an inner stop; the ends and other indexes are left alone.
    void RemovePoint(int index);
    // Recomputes the colour and opacity of every inner stop whose colour or
    // opacity is disabled, from the nearest enabled stops on each side.
    void UpdateDisabledPoints();
    bool AllColorEnabled() const;
    bool AllOpacityEnabled() const;

    // Writes the group "GradientData" below parent (emptied first):
    // "Smooth", "Points" and one group "Point_<i>" per stop.
    void Save(SettingsGroupRW& parent) const;
    // Reads what Save writes. The stops read are sorted by position (stable)
    // and are not interpolated. Reading stops at the first missing
    // "Point_<i>" group and after MaxLoadedPoints; fewer than two stops
    // leave the current ones (only the smoothness changes). Values out of
    // range are clamped: positions to 0..1, opacity and smoothness to
    // 0..100; a value that is not a number takes its default.
    void Load(const SettingsGroupRO& parent);

    // The colour at t between a (t = 0) and b (t = 1), mixed channel by
    // channel in a's colour space and profile (b is converted there).
    static DataStorage::ColorExchange MixColors(const DataStorage::ColorExchange& a,
                                                const DataStorage::ColorExchange& b, float t);

    std::vector<GradientPoint> points;
    // 0 to 100: how far interpolated opacities follow GradientSmoothStep
    // rather than a straight line.
    int smooth = 100;
};

} // namespace Ilvex::Document
