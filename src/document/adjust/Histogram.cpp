/*
 * Counts the samples of a pixel plane into 256-bin histograms and derives display statistics from
 * them. Reset chooses the channel set and requests a count; Calculate then prepares the entries,
 * counts tile by tile, and adds up the colour sum last, because it is built from finished channel
 * entries. Channels needed for luminosity are counted together in one pass, the others one by one.
 * Counts gather in 64 bits and are stored saturated to 32. Statistics are worked out lazily: a
 * negative displayMax marks them stale, and the getters refresh them.
 */
#include "document/adjust/Histogram.h"

#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"

#include <QMutexLocker>

#include <algorithm>
#include <array>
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

// The getters may write: the first call after a change recomputes every statistic.
// UpdateStatistics leaves displayMax at 0 or more, so later calls return the cached value until
// the histogram is marked stale again.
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

// The mean is taken over non-empty bins, and displayMax is capped at four times that mean so that
// one spike does not flatten the rest of the graph. Seven bins of 10 and one of 1000 give total
// 1070, mean 133 and displayMax 532, while max stays 1000.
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

// Stretches or shrinks the histogram to n bins. Equal sizes copy everything, statistics included;
// otherwise the result starts stale. An n below 1 gives no bins, and an empty source gives n zero
// bins.
void Histogram::Resample(Histogram& out, int n) const
{
    // The code below clears out.bins before it reads bins, so resampling in place has to go
    // through a temporary.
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
    // Stretching repeats counts instead of sharing them out: 2 bins to 4 gives step 0.5 and source
    // bins 0, 0, 1, 1, so the total doubles.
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
    // Shrinking has a step below 1, so a source bin touches at most two columns. From 3 bins to 2
    // the step is 2/3: bin 0 goes to column 0, bin 1 ends at 1.33 and is split in halves, and bin
    // 2 goes to column 1.
    const double step = double(n) / double(m);
    double position = 0.0;
    // Several large bins can meet in one column, so the sums stay in 64 bits until they are
    // saturated at the end.
    std::vector<std::int64_t> sums(std::size_t(n), 0);
    for (int i = 0; i < m; ++i) {
        // Repeated addition can drift past the last column; the cap keeps the index in range.
        const int lo = std::min(int(position), n - 1);
        position += step;
        const int hi = int(position);
        const std::int32_t count = bins[std::size_t(i)];
        if (lo == hi || hi >= n) {
            sums[std::size_t(lo)] += count;
        } else {
            // f is the share of this source bin that lies past the column border. Both parts are
            // truncated, so a sample can be lost: a count of 5 split in halves adds 2 and 2.
            const double f = (position - hi) / step;
            sums[std::size_t(lo)] += std::int64_t(std::trunc((1.0 - f) * count));
            sums[std::size_t(hi)] += std::int64_t(std::trunc(f * count));
        }
    }
    for (int i = 0; i < n; ++i) {
        out.bins[std::size_t(i)] = saturated(sums[std::size_t(i)]);
    }
}

// The cached statistics travel with the bins, so a stale mark stays with the histogram it
// describes.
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

namespace Ilvex::DataStorage {

namespace {

using Document::Histogram;

// Bit k stands for channel id k: ids 2 to 4 here, 5 to 8 for CMYK, and 1 to 12 for all colour
// channels.
constexpr std::uint32_t kRgbMask = 0x1c;
constexpr std::uint32_t kCmykMask = 0x1e0;
constexpr std::uint32_t kColorMask = 0x1ffe;
constexpr std::uint32_t kSumBit = std::uint32_t(1) << HistogramData::ColorSumChannel;
constexpr std::uint32_t kLumBit = std::uint32_t(1) << HistogramData::LuminosityChannel;

// 64-bit counts of one entry while a channel is counted.
using Counts = std::array<std::int64_t, 256>;

// Negative values become 0 here, unlike in saturated() above, which keeps them.
std::int32_t saturatedCount(std::int64_t v)
{
    return std::int32_t(std::clamp<std::int64_t>(v, 0, std::numeric_limits<std::int32_t>::max()));
}

// Adds counts to the bins (stored saturated) and marks the statistics stale.
void storeCounts(Histogram& h, const Counts& counts)
{
    if (h.bins.size() != 256)
        h.bins.assign(256, 0);
    // This adds to what the bins already hold. Calculate clears each entry through PrepareStat
    // first; counting twice without that would double the numbers.
    for (std::size_t i = 0; i < 256; ++i)
        h.bins[i] = saturatedCount(std::int64_t(h.bins[i]) + counts[i]);
    h.MarkStale();
}

// Sample to bin. Float and double bins outside 0..255 (and NaN) are clamped
// into the end bins so that nothing is written outside the table.
inline int binOf(std::uint8_t v) { return v; }
// 65535 is 255 x 257, so full scale lands exactly in bin 255, and each bin covers 257 values.
inline int binOf(std::uint16_t v) { return v / 257; }
template <class F>
inline int binOfReal(F scaled)
{
    // Written as a negated test so that NaN, which fails every comparison, also ends up in bin 0
    // and never reaches the conversion to int.
    if (!(scaled > F(0)))
        return 0;
    if (scaled >= F(255))
        return 255;
    return int(scaled);
}
inline int binOf(float v) { return binOfReal(v * 255.0f); }
inline int binOf(double v) { return binOfReal(v * 255.0); }

inline std::uint8_t inverted(std::uint8_t v) { return std::uint8_t(255 - v); }
inline std::uint16_t inverted(std::uint16_t v) { return std::uint16_t(65535 - v); }
inline float inverted(float v) { return 1.0f - v; }
inline double inverted(double v) { return 1.0 - v; }

inline int luminosityBin(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    // The weights add up to 1000, so white stays at 255. Samples 200, 100 and 50 give 124200 /
    // 1000 = bin 124.
    return (r * 299 + g * 587 + b * 114) / 1000;
}
inline int luminosityBin(std::uint16_t r, std::uint16_t g, std::uint16_t b)
{
    return int((std::int64_t(r) * 299 + std::int64_t(g) * 587 + std::int64_t(b) * 114) / 1000 / 257);
}
inline int luminosityBin(float r, float g, float b)
{
    // The grouping of this sum affects its rounding; reordering the terms could move a sample on a
    // bin border into the neighbouring bin.
    const float sum = b * 114.0f + (r * 299.0f + g * 587.0f);
    return binOfReal((sum / 1000.0f) * 255.0f);
}
inline int luminosityBin(double r, double g, double b)
{
    const double sum = b * 114.0 + (r * 299.0 + g * 587.0);
    return binOfReal((sum / 1000.0) * 255.0);
}

template <class A>
inline bool opaqueAt(const A* alpha, int i)
{
    // Coverage is not weighted: any non-zero alpha counts the sample in full, and zero leaves it
    // out.
    return alpha[i] != A(0);
}

// Calls f(T) with the sample type of a built-in type code; false otherwise.
template <class F>
bool withType(int type, F&& f)
{
    // The value passed to f is just a type tag that callers read through decltype. For an unknown
    // type f is not called, so the counts stay at zero.
    switch (type) {
    case ChannelType_UInt8: f(std::uint8_t()); return true;
    case ChannelType_UInt16: f(std::uint16_t()); return true;
    case ChannelType_Float: f(float()); return true;
    case ChannelType_Double: f(double()); return true;
    default: return false;
    }
}

// Alpha tile state: 0 all transparent, 1 all opaque (uniform), 2 per sample.
template <class A>
int alphaTileState(const DataChannel& alpha, int slot)
{
    // A uniform tile is settled from its single value, without visiting its samples.
    if (!alpha.isTileUniform(slot))
        return 2;
    A v{};
    alpha.tileValue(slot, &v);
    return v == A(0) ? 0 : 1;
}

int alphaState(const DataChannel* alpha, int slot)
{
    if (!alpha)
        return 1;
    // A missing alpha channel counts as opaque. An alpha type that withType does not know leaves
    // the state at 2, and since withAlphaData then calls nothing, no sample of the tile is
    // counted.
    int state = 2;
    withType(alpha->type(), [&](auto a) { state = alphaTileState<decltype(a)>(*alpha, slot); });
    return state;
}

// Calls f(const A*) with the alpha tile's samples.
template <class F>
void withAlphaData(const DataChannel::TileReadOnly& cursor, int type, F&& f)
{
    // The cursor must already have been switched to the wanted tile.
    withType(type, [&](auto a) { f(cursor.dataAs<decltype(a)>()); });
}

// Starts a step range of tiles on progress; false when cancelled.
void startTiles(ProgressData* progress, int tiles)
{
    if (!progress)
        return;
    QMutexLocker lock(&progress->mutex);
    progress->total = tiles;
    progress->done = 0;
}

bool stepTile(ProgressData* progress)
{
    if (!progress)
        return true;
    // Called once at the head of each tile, before any skip, so empty and transparent tiles also
    // advance the progress towards the total.
    progress->step();
    return !progress->cancel.load();
}

// Adds one channel to counts, taking the cheapest route for each tile: transparent tiles are
// skipped, uniform ones are added in one step, and the rest are read sample by sample. On
// cancellation counts keeps what was gathered so far. The alpha channel is addressed by the same
// slot numbers, so it must share the tile layout.
template <class T>
void countChannelTiles(const DataChannel& channel, const DataChannel* alpha, ProgressData* progress, Counts& counts)
{
    const int tilesX = channel.tilesX(), tilesY = channel.tilesY();
    DataChannel::TileReadOnly data(channel);
    // Without alpha the cursor is opened on the channel itself as a filler; the state is then 1,
    // so it is not switched or read.
    DataChannel::TileReadOnly mask = alpha ? DataChannel::TileReadOnly(*alpha) : DataChannel::TileReadOnly(channel);
    for (int ty = 0; ty < tilesY; ++ty) {
        for (int tx = 0; tx < tilesX; ++tx) {
            if (!stepTile(progress))
                return;
            const int slot = ty * tilesX + tx;
            const IRect r = channel.validTileRect(slot);
            const int cols = r.width(), rows = r.height();
            if (cols <= 0 || rows <= 0)
                continue;
            const int state = alphaState(alpha, slot);
            if (state == 0)
                continue;
            if (channel.isTileUniform(slot)) {
                T v{};
                channel.tileValue(slot, &v);
                // All samples of the tile fall into one bin, so only their number matters. With
                // mixed alpha it is replaced by the number of non-transparent samples.
                std::int64_t n = std::int64_t(cols) * rows;
                if (state == 2) {
                    mask.switchTo(slot);
                    n = 0;
                    withAlphaData(mask, alpha->type(), [&](const auto* a) {
                        for (int y = 0; y < rows; ++y)
                            for (int x = 0; x < cols; ++x)
                                n += opaqueAt(a, y * TileSize + x) ? 1 : 0;
                    });
                }
                counts[std::size_t(binOf(v))] += n;
                continue;
            }
            data.switchTo(slot);
            const T* d = data.dataAs<T>();
            if (state == 1) {
                for (int y = 0; y < rows; ++y) {
                    // Rows lie TileSize samples apart even in edge tiles, where the valid
                    // rectangle is smaller.
                    const T* row = d + y * TileSize;
                    for (int x = 0; x < cols; ++x)
                        ++counts[std::size_t(binOf(row[x]))];
                }
                continue;
            }
            mask.switchTo(slot);
            withAlphaData(mask, alpha->type(), [&](const auto* a) {
                for (int y = 0; y < rows; ++y)
                    for (int x = 0; x < cols; ++x) {
                        const int i = y * TileSize + x;
                        if (opaqueAt(a, i))
                            ++counts[std::size_t(binOf(d[i]))];
                    }
            });
        }
    }
}

// Counts three or four channels and their luminosity in one pass, since luminosity needs all
// samples of a pixel at once. The counts follow the order of channelList, with luminosity in the
// slot after the last channel: index 3 for RGB, 4 for CMYK.
template <class T>
void countCompositeTiles(const DataChannel* const* channelList, int n, const DataChannel* alpha,
                         ProgressData* progress, Counts* counts)
{
    const DataChannel& first = *channelList[0];
    const int tilesX = first.tilesX(), tilesY = first.tilesY();
    DataChannel::TileReadOnly cursors[4] = {DataChannel::TileReadOnly(*channelList[0]),
                                            DataChannel::TileReadOnly(*channelList[1]),
                                            DataChannel::TileReadOnly(*channelList[2]),
                                            DataChannel::TileReadOnly(*channelList[n == 4 ? 3 : 2])};
    DataChannel::TileReadOnly mask = alpha ? DataChannel::TileReadOnly(*alpha) : DataChannel::TileReadOnly(first);
    const bool cmyk = n == 4;
    for (int ty = 0; ty < tilesY; ++ty) {
        for (int tx = 0; tx < tilesX; ++tx) {
            if (!stepTile(progress))
                return;
            const int slot = ty * tilesX + tx;
            const IRect r = first.validTileRect(slot);
            const int cols = r.width(), rows = r.height();
            const int state = alphaState(alpha, slot);
            if (cols <= 0 || rows <= 0 || state == 0)
                continue;
            const T* d[4];
            for (int c = 0; c < n; ++c) {
                cursors[c].switchTo(slot);
                d[c] = cursors[c].dataAs<T>();
            }
            auto countAt = [&](int i) {
                if (cmyk) {
                    // Samples are inverted before binning, so an 8-bit 255 goes to bin 0.
                    // Luminosity uses the inverted first three channels in place of red, green and
                    // blue; the fourth has no part in it.
                    const T c = inverted(d[0][i]), m = inverted(d[1][i]), y = inverted(d[2][i]);
                    ++counts[0][std::size_t(binOf(c))];
                    ++counts[1][std::size_t(binOf(m))];
                    ++counts[2][std::size_t(binOf(y))];
                    ++counts[3][std::size_t(binOf(inverted(d[3][i])))];
                    ++counts[4][std::size_t(luminosityBin(c, m, y))];
                } else {
                    const T rr = d[0][i], gg = d[1][i], bb = d[2][i];
                    ++counts[0][std::size_t(binOf(rr))];
                    ++counts[1][std::size_t(binOf(gg))];
                    ++counts[2][std::size_t(binOf(bb))];
                    ++counts[3][std::size_t(luminosityBin(rr, gg, bb))];
                }
            };
            if (state == 1) {
                for (int y = 0; y < rows; ++y)
                    for (int x = 0; x < cols; ++x)
                        countAt(y * TileSize + x);
                continue;
            }
            mask.switchTo(slot);
            withAlphaData(mask, alpha->type(), [&](const auto* a) {
                for (int y = 0; y < rows; ++y)
                    for (int x = 0; x < cols; ++x) {
                        const int i = y * TileSize + x;
                        if (opaqueAt(a, i))
                            countAt(i);
                    }
            });
        }
    }
}

} // namespace

HistogramData::ChannelStat::~ChannelStat() = default;

// Leaves 256 zero bins and stale statistics; the channel id is kept, so the entry can still be
// found.
void HistogramData::ChannelStat::ClearCounts()
{
    histogram.bins.assign(256, 0);
    histogram.max = 0;
    histogram.mean = 0;
    histogram.total = 0;
    histogram.displayMax = -1;
}

HistogramData::HistogramData() = default;
HistogramData::~HistogramData() = default;

void HistogramData::Reset(std::uint32_t channelSet)
{
    channels = channelSet;
    recountPending = true;
    // Luminosity next to other channels needs exactly the RGB or the CMYK set. One colour channel
    // plus luminosity, for example, loses the luminosity bit here; luminosity requested alone
    // keeps it.
    if ((channels & kLumBit) && (channels & ~kLumBit)) {
        const std::uint32_t color = channels & kColorMask;
        if (color != kRgbMask && color != kCmykMask)
            channels &= ~kLumBit;
    }
    for (StatPtr& stat : stats)
        stat.detach();
}

// Entries are detached before a writable pointer is handed out; writes should go through here and
// not through a pointer taken straight from stats.
HistogramData::ChannelStat* HistogramData::FindForWrite(int id)
{
    for (StatPtr& stat : stats)
        if (stat->histogram.channelId == id)
            return stat.detach();
    return nullptr;
}

// Gives back a zeroed entry for id and adds one when there is none. Calculate relies on this: its
// later FindForWrite calls use the result for the luminosity and sum entries without a null test.
HistogramData::ChannelStat* HistogramData::PrepareStat(int id)
{
    ChannelStat* stat = FindForWrite(id);
    if (!stat) {
        StatPtr made(new ChannelStat);
        made->histogram.channelId = id;
        stats.push_back(made);
        stat = made.get();
    }
    stat->ClearCounts();
    return stat;
}

void HistogramData::CountChannel(int id, const DataChannel* channel, const DataChannel* alpha,
                                 ProgressData* progress)
{
    ChannelStat* stat = FindForWrite(id);
    if (!stat)
        return;
    // Marked before the null test, so an entry whose channel is absent also has its statistics
    // worked out afresh.
    stat->histogram.MarkStale();
    if (!channel)
        return;
    startTiles(progress, channel->tilesX() * channel->tilesY());
    Counts counts{};
    withType(channel->type(), [&](auto t) { countChannelTiles<decltype(t)>(*channel, alpha, progress, counts); });
    storeCounts(stat->histogram, counts);
}

// The entries array must hold n + 1 pointers, luminosity last. The channel pointers are
// dereferenced unchecked, so Calculate calls this just when all are present.
void HistogramData::CountComposite(ChannelStat* const* entries, const DataChannel* const* channelList, int n,
                                   const DataChannel* alpha, ProgressData* progress)
{
    if (n != 3 && n != 4)
        return;
    const DataChannel& first = *channelList[0];
    for (int c = 1; c < n; ++c) {
        // Channels of one plane share type and size; anything else is not
        // counted rather than read out of bounds.
        if (channelList[c]->type() != first.type() || channelList[c]->size() != first.size())
            return;
    }
    startTiles(progress, first.tilesX() * first.tilesY());
    Counts counts[5] = {};
    withType(first.type(), [&](auto t) { countCompositeTiles<decltype(t)>(channelList, n, alpha, progress, counts); });
    for (int c = 0; c <= n; ++c)
        storeCounts(entries[c]->histogram, counts[c]);
}

// Does nothing until Reset asks for a count. A cancelled run returns with recountPending still
// set, so partial counts may remain in the entries, but the next call clears them and starts
// again.
void HistogramData::Calculate(const PixelPlane& plane, ProgressData* progress)
{
    if (!recountPending)
        return;
    stats.erase(std::remove_if(stats.begin(), stats.end(),
                               [&](const StatPtr& s) {
                                   const int id = s->histogram.channelId;
                                   // The range test guards the shift, which is undefined for a
                                   // negative or too large id.
                                   return id < 0 || id > 31 || !(channels & (std::uint32_t(1) << id));
                               }),
                stats.end());
    std::uint32_t handled = 0;
    for (int id = 0; id < 32; ++id) {
        if (id == ColorSumChannel || id == LuminosityChannel || !(channels & (std::uint32_t(1) << id)))
            continue;
        PrepareStat(id);
        handled |= std::uint32_t(1) << id;
    }
    if (channels & kLumBit)
        PrepareStat(LuminosityChannel);
    if (channels & kSumBit)
        PrepareStat(ColorSumChannel);

    // When luminosity is wanted and the colour channels form a full RGB or CMYK set, they leave
    // the separate jobs and are counted in the joint pass.
    std::uint32_t composite = 0;
    if (channels & kLumBit) {
        const std::uint32_t color = handled & kColorMask;
        if (color == kRgbMask || color == kCmykMask)
            composite = color;
    }
    const std::uint32_t separate = handled & ~composite;
    // The joint pass is one job whatever its size: RGB with alpha and luminosity makes two jobs of
    // weight 0.5. A set with no such job, such as the sum alone, must not divide by zero.
    const int jobs = __builtin_popcount(separate) + (composite ? 1 : 0);
    const double weight = jobs > 0 ? 1.0 / jobs : 1.0;

    ProgressStage stage(progress);
    const DataChannel* alpha = plane.hasChannel(ChannelId_Alpha) ? plane.channel(ChannelId_Alpha) : nullptr;
    for (int id = 0; id < 32; ++id) {
        if (!(separate & (std::uint32_t(1) << id)))
            continue;
        if (progress)
            progress->setStepWeight(weight);
        const DataChannel* channel = plane.hasChannel(ChannelId(id)) ? plane.channel(ChannelId(id)) : nullptr;
        // Alpha is counted without a mask; masked by itself it would lose all its zero samples.
        if (id == ChannelId_Alpha)
            CountChannel(id, alpha, nullptr, progress);
        else
            CountChannel(id, channel, alpha, progress);
        if (isCancelled(progress))
            return;
    }
    if (composite) {
        ChannelStat* entries[5] = {};
        const DataChannel* list[4] = {};
        int n = 0;
        // Ascending ids fix the order of the list, and countCompositeTiles takes each channel's
        // role from its position there.
        for (int id = 0; id < 32; ++id) {
            if (!(composite & (std::uint32_t(1) << id)))
                continue;
            entries[n] = FindForWrite(id);
            list[n] = plane.hasChannel(ChannelId(id)) ? plane.channel(ChannelId(id)) : nullptr;
            ++n;
        }
        entries[n] = FindForWrite(LuminosityChannel);
        bool present = true;
        for (int c = 0; c < n; ++c)
            present = present && list[c];
        if (progress)
            progress->setStepWeight(weight);
        // If any channel is missing, the entries keep the zeros that PrepareStat gave them.
        if (present)
            CountComposite(entries, list, n, alpha, progress);
        if (isCancelled(progress))
            return;
    }
    if (channels & kSumBit) {
        ChannelStat* sum = FindForWrite(ColorSumChannel);
        sum->ClearCounts();
        // After a joint pass the sum takes just that pass's colour channels, so a separately
        // counted alpha stays out of it. Luminosity and the sum itself are in neither mask and are
        // skipped below.
        const std::uint32_t parts = composite ? composite : separate;
        Counts counts{};
        for (const StatPtr& stat : stats) {
            const Histogram& h = stat->histogram;
            if (h.channelId < 0 || h.channelId > 31 || !(parts & (std::uint32_t(1) << h.channelId))
                || h.bins.size() != sum->histogram.bins.size())
                continue;
            for (std::size_t i = 0; i < 256; ++i)
                counts[i] += h.bins[i];
        }
        sum->histogram.bins.assign(256, 0);
        storeCounts(sum->histogram, counts);
    }
    // Reached only when no job was cancelled; from here on Calculate returns at once until the
    // next Reset.
    recountPending = false;
}

} // namespace Ilvex::DataStorage
