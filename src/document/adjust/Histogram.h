#pragma once

// One channel's histogram: its bins and a few statistics computed on demand.
// Adjustment panels copy these records out of a counted set, fit them to a
// drawing width with Resample and scale their bars by GetDisplayMax.
//
// A plain value record without locking: one thread at a time.
//
// HistogramData is the set of histograms of one pixel plane: which channels
// to measure, one shared entry per measured channel, and the counting.

#include "datastorage/base/RefCounted.h"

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

namespace Ilvex::DataStorage {

class DataChannel;
class PixelPlane;
class ProgressData;

// The histograms of one plane. Use: Reset with the channels wanted,
// Calculate on the plane, then read GetCount histograms with GetHistogram.
//
// Channel ids 24 and 25 are pseudo-channels: 24 the bin-by-bin sum of the
// colour channels' histograms, 25 the luminosity composite of the red,
// green and blue (or inverted cyan, magenta and yellow) samples, counted in
// the same sweep as those channels. In that sweep CMYK channels count their
// inverted samples; counted on their own they count their plain samples.
//
// Entries are shared copy on write: a list that shares an entry with
// another detaches it before changing it. No locking otherwise: one thread
// at a time uses a set.
class HistogramData {
public:
    static constexpr int ColorSumChannel = 24;
    static constexpr int LuminosityChannel = 25;

    class ChannelStat : public RefCounted<MultiThreadedLocks> {
    public:
        ChannelStat() = default;
        ChannelStat(const ChannelStat& other) : RefCounted(other), histogram(other.histogram) {}
        ~ChannelStat() override;
        // 256 zero bins, statistics zero and stale.
        void ClearCounts();

        Document::Histogram histogram;
    };
    using StatPtr = SharedPtr<ChannelStat>;

    HistogramData();
    ~HistogramData();
    HistogramData(const HistogramData& other) = default;
    HistogramData& operator=(const HistogramData& other) = default;

    // Chooses the channels to measure and makes the set pending. Counts
    // are neither made nor cleared: entries keep their old bins until the
    // next Calculate. Bit 25 is dropped when other bits are set and their
    // colour channels are neither exactly RGB nor exactly CMYK.
    void Reset(std::uint32_t channelSet);
    // Counts the plane when a recount is pending; every bin it fills starts
    // from zero. Transparent pixels (alpha 0) are left out when the plane
    // has Alpha. progress may be null; a cancel stops the count and leaves
    // the set pending. Float bins: trunc(v x 255) with values below 0 and
    // NaN in bin 0 and values from 1 up in bin 255. Counts run in 64 bits
    // and saturate at 2^31 - 1 when stored. A requested channel that the
    // plane lacks keeps 256 zero bins.
    void Calculate(const PixelPlane& plane, ProgressData* progress);

    int GetCount() const { return int(stats.size()); }
    // The histogram of the entry at index (0 .. GetCount() - 1, unchecked).
    Document::Histogram& GetHistogram(int index) { return stats[std::size_t(index)]->histogram; }
    const Document::Histogram& GetHistogram(int index) const { return stats[std::size_t(index)]->histogram; }

    // The entry of id, created (appended) when missing, then cleared.
    ChannelStat* PrepareStat(int id);
    // Adds one channel's samples to the entry of id; alpha may be null.
    void CountChannel(int id, const DataChannel* channel, const DataChannel* alpha, ProgressData* progress);
    // Adds n (3: RGB, 4: CMYK) colour channels and their luminosity in one
    // sweep; entries holds the n channel entries followed by that of 25.
    void CountComposite(ChannelStat* const* entries, const DataChannel* const* channelList, int n,
                        const DataChannel* alpha, ProgressData* progress);

    std::uint32_t channels = 0;
    bool recountPending = true;
    std::vector<StatPtr> stats;

private:
    ChannelStat* FindForWrite(int id);
};

} // namespace Ilvex::DataStorage
