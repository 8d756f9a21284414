#include "document/adjust/Histogram.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Ilvex::Document {

namespace {

constexpr std::int64_t kCountLimit = std::numeric_limits<std::int32_t>::max();

std::int32_t saturated(std::int64_t v)
{
    return std::int32_t(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), kCountLimit));
}

} // namespace

int Histogram::GetTotal()
{
    if (displayMax < 0) {
        UpdateStatistics();
    }
    return total;
}

int Histogram::GetDisplayMax()
{
    if (displayMax < 0) {
        UpdateStatistics();
    }
    return displayMax;
}

void Histogram::UpdateStatistics()
{
    std::int32_t largest = 0;
    std::int64_t sum = 0;
    std::int64_t filled = 0;
    for (const std::int32_t bin : bins) {
        if (bin == 0) {
            continue;
        }
        largest = std::max(largest, bin);
        sum += bin;
        ++filled;
    }
    max = largest;
    total = saturated(sum);
    mean = filled > 0 ? saturated(sum / filled) : 0;
    // 4 x mean in 64 bits: a mean above 2^29 would wrap in 32. A histogram
    // of negative counts (never counted, only set by hand) scales to 0.
    displayMax = filled > 0 ? std::max<std::int32_t>(0, saturated(std::min<std::int64_t>(largest, 4 * std::int64_t(mean))))
                            : 0;
}

void Histogram::Resample(Histogram& out, int n) const
{
    if (&out == this) {
        Histogram copy;
        Resample(copy, n);
        out.swap(copy);
        return;
    }
    const int m = int(bins.size());
    if (n == m) {
        out = *this;
        return;
    }
    out.channelId = channelId;
    out.max = 0;
    out.mean = 0;
    out.total = 0;
    out.displayMax = -1;
    out.bins.assign(std::size_t(std::max(n, 0)), 0);
    if (n < 1 || m == 0) {
        return;
    }
    if (m < n) {
        // Repeated addition, so that every caller sees the same columns
        // whatever the width; the index is kept inside the source.
        const double step = double(m) / double(n);
        double position = 0.0;
        for (int i = 0; i < n; ++i) {
            out.bins[std::size_t(i)] = bins[std::size_t(std::min(int(position), m - 1))];
            position += step;
        }
        return;
    }
    const double step = double(n) / double(m);
    double position = 0.0;
    std::vector<std::int64_t> sums(std::size_t(n), 0);
    for (int i = 0; i < m; ++i) {
        const int lo = std::min(int(position), n - 1);
        position += step;
        const int hi = int(position);
        const std::int32_t count = bins[std::size_t(i)];
        if (lo == hi || hi >= n) {
            sums[std::size_t(lo)] += count;
        } else {
            const double f = (position - hi) / step;
            sums[std::size_t(lo)] += std::int64_t(std::trunc((1.0 - f) * count));
            sums[std::size_t(hi)] += std::int64_t(std::trunc(f * count));
        }
    }
    for (int i = 0; i < n; ++i) {
        out.bins[std::size_t(i)] = saturated(sums[std::size_t(i)]);
    }
}

void Histogram::swap(Histogram& other) noexcept
{
    bins.swap(other.bins);
    std::swap(channelId, other.channelId);
    std::swap(max, other.max);
    std::swap(mean, other.mean);
    std::swap(total, other.total);
    std::swap(displayMax, other.displayMax);
}

} // namespace Ilvex::Document
