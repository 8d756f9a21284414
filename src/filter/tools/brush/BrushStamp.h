#pragma once

// The brush tip and the placing of one dab of it.
//
// The tip is a square image of 16-bit coverage (65535 = full): full up to
// the soft edge, a smoothstep fall-off across it, and an edge
// averaged over 9 x 9 subsamples when that edge is narrow, so small and hard
// brushes do not look jagged. A dab adds the tip, shifted by the centre's
// sub-pixel fraction with integer bilinear weights, to a buffer of coverage
// by screen accumulation (P + Q - P Q / 65535): repeated dabs approach full
// coverage and never pass it.
//
// Only the round tip is rendered; roundness and angle are kept as data for
// the tools that may want elongated or rotated tips later.

#include "datastorage/base/Rect.h"

#include <cstdint>
#include <vector>

namespace Ilvex {

class RectRegion;

class BrushStamp {
public:
    // Called in interpolation mode 3 before each dab with the tip, its size
    // and the centre's fractions, so a caller can reshape the tip per dab.
    using RegenerateFn = void (*)(std::vector<std::uint16_t>& tip, const ISize& tipSize, float fx, float fy,
                                  void* userData);

    // Interpolation modes: whole-pixel placement, bilinear sub-pixel
    // placement, bilinear with the per-dab callback.
    enum : int { WholePixel = 1, Bilinear = 2, BilinearRegenerate = 3 };

    // Renders the tip for the radii (pixels) and selects bilinear placement.
    // Radii that are negative or not numbers count as 0; radii above
    // kMaxRadius count as kMaxRadius.
    void Build(float innerRadius, float outerRadius);

    // The rectangle a dab centred at (cx, cy) may touch, clamped to the
    // image; empty when the dab lies outside it.
    IRect DabRect(float cx, float cy, const ISize& imageSize) const;

    // Adds one dab centred at (cx, cy) to the buffer, which holds bufferRect
    // of the coverage (rows of bufferRect's width). When any sample of the
    // dab was below full coverage, the 64-aligned bounds of those samples,
    // clamped to the image, are added to both regions and the result is true.
    bool Stamp(std::uint16_t* buffer, const IRect& bufferRect, float cx, float cy, const ISize& imageSize,
               RectRegion& applyRegion, RectRegion& pendingRegion);

    static constexpr float kMaxRadius = 8192.0f;

    int interpolationMode() const { return mode_; }
    void setInterpolationMode(int mode) { mode_ = mode; }
    void setRegenerate(RegenerateFn fn, void* userData)
    {
        regenerate_ = fn;
        userData_ = userData;
    }

    bool isRound() const { return round_; }
    float roundness() const { return roundness_; }
    float angle() const { return angle_; }
    float innerRadius() const { return innerRadius_; }
    float outerRadius() const { return outerRadius_; }
    const ISize& dabSize() const { return dabSize_; }
    const ISize& tipSize() const { return tipSize_; }
    const std::vector<std::uint16_t>& tip() const { return tip_; }
    unsigned int serial() const { return serial_; }

    // The state of the last dab: its centre, integer placement, neighbour
    // step and weights (units of 1/10000).
    float lastX() const { return lastX_; }
    float lastY() const { return lastY_; }
    IPoint placement() const { return {ix_, iy_}; }
    IPoint neighbourStep() const { return {sx_, sy_}; }
    int w00() const { return w00_; }
    int w10() const { return w10_; }
    int w01() const { return w01_; }
    int w11() const { return w11_; }

private:
    int mode_ = Bilinear;
    bool round_ = true;
    float roundness_ = 1.0f;
    float angle_ = 0.0f;
    float innerRadius_ = 0.0f;
    float outerRadius_ = 0.0f;
    ISize dabSize_{0, 0};
    ISize tipSize_{0, 0};
    std::vector<std::uint16_t> tip_;
    float lastX_ = 0.0f;
    float lastY_ = 0.0f;
    int ix_ = 0;
    int iy_ = 0;
    int sx_ = 1;
    int sy_ = 1;
    int w00_ = 10000;
    int w10_ = 0;
    int w01_ = 0;
    int w11_ = 0;
    RegenerateFn regenerate_ = nullptr;
    void* userData_ = nullptr;
    unsigned int serial_ = 0;
};

} // namespace Ilvex
