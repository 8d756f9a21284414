#include "filter/tools/brush/BrushStamp.h"

#include "datastorage/base/RectRegion.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>

namespace Ilvex {

namespace {

constexpr int kFull = 65535;
constexpr int kWeightOne = 10000;

// Beyond this a dab edge lies outside any image; keeping positions inside it
// also keeps every conversion to int in range.
constexpr float kPositionLimit = 1073741824.0f; // 2^30

float saneRadius(float r)
{
    if (!(r > 0.0f))
        return 0.0f;
    return std::min(r, BrushStamp::kMaxRadius);
}

// Full up to the start of the soft edge, the smoothstep 2N^3 - 3N^2 + 1
// across it, nothing from the outer radius on.
float falloff(float d, float start, float width, float outer)
{
    if (d <= start)
        return 1.0f;
    if (d >= outer)
        return 0.0f;
    const float n = (d - start) / width;
    return 2.0f * n * n * n - 3.0f * n * n + 1.0f;
}

// The screen accumulation of one row of a dab whose four taps all lie
// inside the tip.
void blendRow(std::uint16_t* __restrict dst, const std::uint16_t* __restrict t00,
              const std::uint16_t* __restrict t10, const std::uint16_t* __restrict t01,
              const std::uint16_t* __restrict t11, int n, std::uint32_t w00, std::uint32_t w10, std::uint32_t w01,
              std::uint32_t w11)
{
    for (int i = 0; i < n; ++i) {
        const std::uint32_t q =
            (std::uint32_t(t00[i]) * w00 + std::uint32_t(t10[i]) * w10 + std::uint32_t(t01[i]) * w01 +
             std::uint32_t(t11[i]) * w11 + 5000u) /
            10000u;
        const std::uint32_t p = dst[i];
        dst[i] = std::uint16_t(p + q - p * q / 65535u);
    }
}

std::uint16_t toSample(float coverage)
{
    return std::uint16_t(std::lround(float(kFull) * coverage));
}

} // namespace

void BrushStamp::Build(float innerRadius, float outerRadius)
{
    mode_ = Bilinear;
    const float h = saneRadius(innerRadius);
    const float r = saneRadius(outerRadius);
    innerRadius_ = h;
    outerRadius_ = r;

    // Brushes of radius 10 and more keep a soft edge of 2 pixels even at full
    // hardness; smaller ones get at least one pixel (or their whole radius).
    float w = r - h;
    if (w < 2.0f && roundness_ * r >= 10.0f)
        w = 2.0f;
    if (w < 1.0f)
        w = std::min(r, 1.0f);
    const float start = r - w;

    // Two samples of margin on every side, so the bilinear neighbours of the
    // outermost non-zero samples still lie inside the tip.
    const int side = int(std::lround(2.0f * r)) + 4;
    tipSize_ = {side, side};
    tip_.assign(std::size_t(side) * std::size_t(side), 0);
    const float centre = float(side) * 0.5f;

    // A narrow edge would alias: average it over 9 x 9 subsamples. A wide
    // soft edge is smooth enough at the sample centres.
    const bool supersample = (r - h) * roundness_ <= 10.0f && r >= 1.0f;
    const float edgeIn = r - 0.71f;
    const float edgeOut = r + 0.71f;

    // A round tip is point-symmetric about its centre: large tips render the
    // upper half and mirror it.
    const bool mirror = r > 32.0f && side >= 2;
    const int rendered = mirror ? (side + 1) / 2 : side;

    for (int y = 0; y < rendered; ++y) {
        std::uint16_t* row = tip_.data() + std::size_t(y) * std::size_t(side);
        const float dy = float(y) + 0.5f - centre;
        for (int x = 0; x < side; ++x) {
            const float dx = float(x) + 0.5f - centre;
            const float d = std::sqrt(dx * dx + dy * dy);
            float coverage;
            if (!supersample || d <= edgeIn) {
                coverage = falloff(d, start, w, r);
            } else if (d > edgeOut) {
                coverage = 0.0f;
            } else {
                float sum = 0.0f;
                for (int j = 0; j < 9; ++j) {
                    const float sy = float(y) + (float(j) + 0.5f) / 9.0f - centre;
                    for (int i = 0; i < 9; ++i) {
                        const float sx = float(x) + (float(i) + 0.5f) / 9.0f - centre;
                        sum += falloff(std::sqrt(sx * sx + sy * sy), start, w, r);
                    }
                }
                coverage = sum / 81.0f;
            }
            row[x] = toSample(coverage);
        }
    }
    if (mirror) {
        for (int i = 0; i < side / 2; ++i) {
            const std::uint16_t* src = tip_.data() + std::size_t(i) * std::size_t(side);
            std::uint16_t* dst = tip_.data() + std::size_t(side - 1 - i) * std::size_t(side);
            std::reverse_copy(src, src + side, dst);
        }
    }

    int left = side, top = side, right = -1, bottom = -1;
    for (int y = 0; y < side; ++y) {
        const std::uint16_t* row = tip_.data() + std::size_t(y) * std::size_t(side);
        for (int x = 0; x < side; ++x) {
            if (row[x] == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    dabSize_ = right < 0 ? ISize{0, 0} : ISize{right - left + 1, bottom - top + 1};
}

IRect BrushStamp::DabRect(float cx, float cy, const ISize& imageSize) const
{
    // A tip without a single non-zero sample places nothing.
    if (dabSize_.isEmpty())
        return {};
    const float lf = cx - float(dabSize_.width) * 0.5f;
    const float tf = cy - float(dabSize_.height) * 0.5f;
    if (!(std::fabs(lf) < kPositionLimit) || !(std::fabs(tf) < kPositionLimit))
        return {};
    // One sample more than the dab size: a centre between samples spreads the
    // dab over one more column and row.
    const int left = int(lf);
    const int top = int(tf);
    const IRect rect(left, top, left + dabSize_.width + 1, top + dabSize_.height + 1);
    const IRect clamped = rect.clippedTo(imageSize.width, imageSize.height);
    return clamped.isEmpty() ? IRect{} : clamped;
}

bool BrushStamp::Stamp(std::uint16_t* buffer, const IRect& bufferRect, float cx, float cy, const ISize& imageSize,
                       RectRegion& applyRegion, RectRegion& pendingRegion)
{
    const IRect rect = DabRect(cx, cy, imageSize).intersected(bufferRect);
    if (rect.isEmpty())
        return false;

    lastX_ = cx;
    lastY_ = cy;
    const int tipW = tipSize_.width;
    const int tipH = tipSize_.height;

    // DabRect bounds the centre, so these conversions stay in range.
    int ix = int(cx);
    if (cx < 0.0f)
        --ix;
    int iy = int(cy);
    if (cy < 0.0f)
        --iy;
    // An even tip is centred on a sample corner: round to the nearest one.
    if (tipW % 2 == 0 && cx - float(ix) >= 0.5f)
        ++ix;
    if (tipH % 2 == 0 && cy - float(iy) >= 0.5f)
        ++iy;
    float fx = cx - float(ix);
    float fy = cy - float(iy);
    ix_ = ix;
    iy_ = iy;

    if (mode_ == WholePixel) {
        w00_ = kWeightOne;
        w10_ = w01_ = w11_ = 0;
        sx_ = sy_ = 1;
    } else {
        // An odd tip is centred on a sample centre.
        if (tipW % 2 != 0)
            fx -= 0.5f;
        if (tipH % 2 != 0)
            fy -= 0.5f;
        // The dab moved right of the tip's grid reads the tip from the left.
        sx_ = fx < 0.0f ? 1 : -1;
        sy_ = fy < 0.0f ? 1 : -1;
        const int ax = int(std::lround(std::fabs(fx) * float(kWeightOne)));
        const int ay = int(std::lround(std::fabs(fy) * float(kWeightOne)));
        w00_ = (kWeightOne - ay) * (kWeightOne - ax) / kWeightOne;
        w10_ = ax * (kWeightOne - ay) / kWeightOne;
        w01_ = ay * (kWeightOne - ax) / kWeightOne;
        w11_ = ax * ay / kWeightOne;
        if (mode_ == BilinearRegenerate && regenerate_)
            regenerate_(tip_, tipSize_, fx, fy, userData_);
    }

    const std::uint32_t w00 = std::uint32_t(w00_);
    const std::uint32_t w10 = std::uint32_t(w10_);
    const std::uint32_t w01 = std::uint32_t(w01_);
    const std::uint32_t w11 = std::uint32_t(w11_);
    const int sx = sx_;
    const int sy = sy_;
    const int offX = tipW / 2 - ix; // tip column of image column x: x + offX
    const int offY = tipH / 2 - iy;

    // Columns whose two taps both lie inside the tip; the few outside it
    // read zero.
    const int fastLeft = std::max(rect.left, -offX + std::max(0, -sx));
    const int fastRight = std::min(rect.right, tipW - offX + std::min(0, -sx));

    const std::size_t bufferWidth = std::size_t(bufferRect.width());
    int boxLeft = INT_MAX, boxTop = INT_MAX, boxRight = INT_MIN, boxBottom = INT_MIN;

    for (int y = rect.top; y < rect.bottom; ++y) {
        std::uint16_t* row = buffer + std::size_t(y - bufferRect.top) * bufferWidth;
        const int ty0 = y + offY;
        const int ty1 = ty0 + sy;
        const bool in0 = ty0 >= 0 && ty0 < tipH;
        const bool in1 = ty1 >= 0 && ty1 < tipH;
        const std::uint16_t* t0 = in0 ? tip_.data() + std::size_t(ty0) * std::size_t(tipW) : nullptr;
        const std::uint16_t* t1 = in1 ? tip_.data() + std::size_t(ty1) * std::size_t(tipW) : nullptr;
        // The visited samples of the row: those not full yet. A full sample
        // stays full under the screen formula (P Q / 65535 = Q for P = 65535),
        // so between the first and the last visited one the row is blended
        // without testing each sample.
        const int base = bufferRect.left; // row[x - base] is sample x
        int first = rect.left;
        while (first < rect.right && row[first - base] == kFull)
            ++first;
        if (first == rect.right)
            continue;
        int last = rect.right - 1;
        while (row[last - base] == kFull)
            --last;
        boxLeft = std::min(boxLeft, first);
        boxRight = std::max(boxRight, last + 1);
        boxTop = std::min(boxTop, y);
        boxBottom = y + 1;

        auto tap = [&](const std::uint16_t* t, int tx) -> std::uint32_t {
            return (t && tx >= 0 && tx < tipW) ? t[tx] : 0u;
        };
        auto checked = [&](int x) {
            const int tx = x + offX;
            const std::uint32_t q = (tap(t0, tx) * w00 + tap(t0, tx + sx) * w10 + tap(t1, tx) * w01 +
                                     tap(t1, tx + sx) * w11 + 5000u) /
                                    10000u;
            const std::uint32_t p = row[x - base];
            row[x - base] = std::uint16_t(p + q - p * q / 65535u);
        };

        const int end = last + 1;
        int x = first;
        for (; x < std::min(fastLeft, end); ++x)
            checked(x);
        if (in0 && in1 && x < fastRight) {
            const int fastEnd = std::min(fastRight, end);
            const int tx = x + offX;
            blendRow(row + (x - base), t0 + tx, t0 + (tx + sx), t1 + tx, t1 + (tx + sx), fastEnd - x, w00, w10,
                     w01, w11);
            x = fastEnd;
        }
        for (; x < end; ++x)
            checked(x);
    }

    if (boxLeft >= boxRight)
        return false;
    // Changed areas are tracked in whole tiles of the channel.
    const IRect aligned =
        IRect(boxLeft & ~63, boxTop & ~63, (boxRight + 63) & ~63, (boxBottom + 63) & ~63)
            .clippedTo(imageSize.width, imageSize.height);
    applyRegion.add(aligned);
    pendingRegion.add(aligned);
    return true;
}

} // namespace Ilvex
