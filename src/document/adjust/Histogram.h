#pragma once

// One channel's histogram: its bins and a few statistics computed on demand.
// Adjustment panels copy these records out of a counted set, fit them to a
// drawing width with Resample and scale their bars by GetDisplayMax.
//
// A plain value record without locking: one thread at a time.

#include <cstdint>
#include <vector>

namespace Ilvex::Document {

class Histogram {
public:
    // One count per bin (a counted histogram has 256).
    std::vector<std::int32_t> bins;
    // The ChannelId of the counted channel, or a pseudo-channel of a set.
    std::int32_t channelId = 0;
    // Cached statistics: the largest bin, the sum divided by the number of
    // non-empty bins (truncated), the sum of all bins, and the bar-scaling
    // maximum. displayMax -1 marks all four as stale; whoever changes the
    // bins sets it (MarkStale) and the next query recomputes them. Sums that
    // do not fit 32 bits saturate at 2^31 - 1.
    std::int32_t max = 0;
    std::int32_t mean = 0;
    std::int32_t total = 0;
    std::int32_t displayMax = -1;

    Histogram() = default;

    // The sum of all bins.
    int GetTotal();
    // The value a display scales its bars to: the largest bin, but at most
    // 4 x the mean of the non-empty bins; 0 when every bin is empty.
    int GetDisplayMax();

    // Writes this histogram re-binned to n bins into out (this record is
    // unchanged). The same count gives an exact copy, statistics included.
    // More bins repeat source bins; fewer add each source bin to the one or
    // two target bins it overlaps, split by the overlap (each part
    // truncated). Otherwise out keeps this channel id and stale statistics.
    // n below 1 gives out without bins.
    void Resample(Histogram& out, int n) const;

    void SetChannelId(int id) { channelId = id; }
    void MarkStale() { displayMax = -1; }
    void swap(Histogram& other) noexcept;

private:
    void UpdateStatistics();
};

inline void swap(Histogram& a, Histogram& b) noexcept
{
    a.swap(b);
}

} // namespace Ilvex::Document
