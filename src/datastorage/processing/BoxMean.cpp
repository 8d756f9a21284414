/*
 * Averages a float channel over a box by updating running sums, so the work per element does not
 * grow with the radius. boxMean reads source rows through one BandCache and writes results through
 * another. In each rectangle of the region, column sums slide down row by row; groups of up to
 * four rows are copied out of them and swept from left to right. Finished rows stay in the output
 * cache until their slot is reused or the cache is destroyed on return, a cancelled run included.
 */
#include "datastorage/processing/BoxMean.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace Ilvex::DataStorage {

// The channel is held by reference and must outlive the cache, whose destructor may still write to
// it.
BandCache::BandCache(const DataChannel& channel, int slotCount)
    : channel_(channel), writable_(nullptr), width_(channel.width()), height_(channel.height())
{
    if (channel.type() != ChannelType_Float)
        throw std::invalid_argument("BandCache needs a float channel");
    table_.assign(size_t(channel.tilesY()), nullptr);
    for (int i = 0; i < std::max(1, slotCount); ++i) {
        // Slots are allocated singly so that their addresses stay fixed: table_ keeps raw pointers
        // to them while load rotates only the owning pointers.
        slots_.push_back(std::make_unique<Slot>());
        slots_.back()->buffer.resize(size_t(width_) * TileSize);
    }
}

// The cast selects the const overload; without it the constructor would delegate to itself.
BandCache::BandCache(DataChannel& channel, int slotCount) : BandCache(static_cast<const DataChannel&>(channel), slotCount)
{
    writable_ = &channel;
}

BandCache::~BandCache()
{
    flush();
}

int BandCache::bandRows(int band) const
{
    return std::min(TileSize, height_ - band * TileSize);
}

void BandCache::writeBack(Slot& slot)
{
    if (!slot.modified || slot.band < 0 || !writable_)
        return;
    const int y0 = slot.band * TileSize;
    // Below rowsWritten, the buffer of an unread band may still hold rows of the band that used
    // the slot before, so only the filled top part goes back.
    const int rows = slot.unread ? slot.rowsWritten : bandRows(slot.band);
    if (rows > 0)
        setData(*writable_, IRect(0, y0, width_, y0 + rows), slot.buffer.data(), unsigned(width_) * sizeof(float));
    slot.modified = false;
}

void BandCache::overwriteRows(int top, int bottom)
{
    overwriteTop_ = top;
    overwriteBottom_ = bottom;
}

BandCache::Slot& BandCache::load(int band)
{
    // The slot loaded longest ago moves to the back and is reused. Hits in row do not refresh a
    // slot.
    if (slots_.size() > 1)
        std::rotate(slots_.begin(), slots_.begin() + 1, slots_.end());
    Slot& slot = *slots_.back();
    if (slot.band >= 0) {
        // Must happen while the slot's band, flags and buffer still describe the old contents.
        // Clearing the table entry makes a later request load that band anew.
        writeBack(slot);
        table_[size_t(slot.band)] = nullptr;
    }
    const int y0 = band * TileSize;
    // With rows 10 to 199 announced in a channel of 300 rows, bands 1 and 2 (rows 64 to 191) skip
    // the read; bands 0 and 3 are read because some of their rows must survive.
    slot.unread = writable_ && y0 >= overwriteTop_ && y0 + bandRows(band) <= overwriteBottom_;
    slot.rowsWritten = 0;
    if (!slot.unread)
        getData(channel_, IRect(0, y0, width_, y0 + bandRows(band)), slot.buffer.data(),
                unsigned(width_) * sizeof(float));
    slot.band = band;
    slot.modified = false;
    table_[size_t(band)] = &slot;
    return slot;
}

const float* BandCache::row(int y)
{
    // y must lie in 0 to height_ - 1, as it indexes the table directly. Row 130 is row 2 of band
    // 2.
    const int band = y / TileSize;
    Slot* slot = table_[size_t(band)];
    if (!slot)
        slot = &load(band);
    return slot->buffer.data() + size_t(y - band * TileSize) * size_t(width_);
}

float* BandCache::rowForWrite(int y)
{
    const int band = y / TileSize;
    Slot* slot = table_[size_t(band)];
    if (!slot)
        slot = &load(band);
    slot->modified = true;
    // Writing row 19 of a band makes this 20, which counts rows 0 to 18 as written too; hence the
    // top-down order.
    slot->rowsWritten = std::max(slot->rowsWritten, y - band * TileSize + 1);
    return slot->buffer.data() + size_t(y - band * TileSize) * size_t(width_);
}

void BandCache::flush()
{
    for (auto& slot : slots_)
        writeBack(*slot);
}

namespace {

// Output rows swept side by side.
constexpr int kRowGroup = 4;

void addRow(std::vector<float>& sums, const float* row, int c0, int c1, float sign)
{
    // Distinct buffers: the loops vectorise without a run-time overlap test.
    float* __restrict dst = sums.data();
    const float* __restrict src = row;
    if (sign > 0)
        for (int x = c0; x < c1; ++x)
            dst[x] += src[x];
    else
        for (int x = c0; x < c1; ++x)
            dst[x] -= src[x];
}

} // namespace

bool boxMean(DataChannel& dst, const DataChannel& src, int rx, int ry, const RectRegion& region,
             ProgressData* progress)
{
    // A source row is read again when it leaves the box, after its own output row is done. Written
    // in place, it could have changed by then, and the sums would no longer balance.
    if (&dst == &src)
        throw std::invalid_argument("boxMean cannot work in place");
    if (dst.type() != ChannelType_Float || src.type() != ChannelType_Float || dst.size() != src.size())
        throw std::invalid_argument("boxMean needs two float channels of one size");
    const int w = src.width(), h = src.height();
    if (w <= 0 || h <= 0)
        return !isCancelled(progress);
    // Keeps the box from being cut by both edges at once, which the divisors below rely on. Width
    // 10 allows a radius of at most 4, a box of 9 columns; widths under 4 give radius 0.
    const int rxl = std::max(0, std::min(rx, w / 2 - 1));
    const int ryl = std::max(0, std::min(ry, h / 2 - 1));

    ProgressStage stage(progress);
    if (progress) {
        int rows = 0;
        for (const IRect& r : region)
            rows += std::max(0, r.height());
        QMutexLocker lock(&progress->mutex);
        progress->setTotal(rows);
        progress->done = 0;
    }

    // The rows in flight span 2 r + 2 rows of the source; counted in 64 bits
    // so that no radius overflows.
    const std::int64_t reach = 4 * std::int64_t(std::max(rx, ry)) + 1 + 63;
    // Radius 40 gives 224 / 64 + 1 = 4 slots for 82 rows in flight. Fewer slots would give the
    // same result but reload bands for the leaving rows.
    const int slotCount = int(std::clamp<std::int64_t>(reach / 64 + 1, 1, src.tilesY()));
    BandCache in(src, slotCount);
    BandCache out(dst, slotCount);
    std::vector<float> sums(static_cast<size_t>(w), 0.0f);
    std::vector<float> groupSums(static_cast<size_t>(w) * kRowGroup, 0.0f);
    std::vector<float> groupOut(static_cast<size_t>(w) * kRowGroup, 0.0f);
    const int fullRows = 2 * ryl + 1, fullCols = 2 * rxl + 1;

    for (const IRect& area : region) {
        const IRect r = area.intersected(IRect(0, 0, w, h));
        if (r.isEmpty())
            continue;
        const int c0 = std::max(r.left - rxl, 0), c1 = std::min(r.right + rxl, w);
        // Full rows are written whole, from the top: their bands need no read.
        out.overwriteRows(r.left == 0 && r.right == w ? r.top : 0, r.left == 0 && r.right == w ? r.bottom : 0);
        std::fill(sums.begin(), sums.end(), 0.0f);
        // Primes the sums with the first box less its bottom row. With r.top 10 and ryl 2, rows 8
        // to 11 go in here, row 12 enters at y = 10, and row 8 leaves at y = 11.
        const int firstRow = std::max(r.top - ryl, 0);
        for (int y = firstRow, end = std::min(r.top + ryl, h); y < end; ++y)
            addRow(sums, in.row(y), c0, c1, 1.0f);
        if (progress)
            progress->step();
        // Three runs per row: the box reaches over the left edge of the
        // needed columns, lies wholly inside them, or reaches over the right
        // one. The interior run has no test and one divisor.
        const int interiorBegin = std::min(std::max(r.left, c0 + rxl + 1), r.right);
        // For a full-width area with w 100 and rxl 3, the interior is columns 4 to 96. Column 3
        // has a whole box too, but no column leaves there yet, so it belongs to the left run.
        const int interiorEnd = std::max(std::min(r.right, c1 - rxl), interiorBegin);
        for (int y0 = r.top; y0 < r.bottom; y0 += kRowGroup) {
            // The column sums of up to four output rows, one after another,
            // then their row sweeps side by side: each row's running sum is a
            // chain of dependent additions, and four chains overlap.
            const int n = std::min(kRowGroup, r.bottom - y0);
            int rows[kRowGroup] = {};
            for (int k = 0; k < n; ++k) {
                const int y = y0 + k;
                const int leaving = y - ryl - 1, entering = y + ryl;
                if (leaving >= firstRow)
                    addRow(sums, in.row(leaving), c0, c1, -1.0f);
                if (entering < h && entering < r.bottom + ryl)
                    addRow(sums, in.row(entering), c0, c1, 1.0f);
                // The source rows the box covers: with h 100 and ryl 2, 3 at y = 0, 5 at y = 50
                // and 3 at y = 99.
                rows[k] = std::min({y + ryl + 1, fullRows, h + ryl - y});
                // A copy is needed because sums moves on to the next row before this one is swept.
                std::copy(sums.begin() + c0, sums.begin() + c1, groupSums.begin() + std::ptrdiff_t(k) * w + c0);
            }
            double running[kRowGroup] = {};
            for (int k = 0; k < n; ++k) {
                const float* s = groupSums.data() + size_t(k) * size_t(w);
                for (int x = c0, end = std::min(r.left + rxl, w); x < end; ++x)
                    running[k] += double(s[x]);
            }
            // Moves row k's sum to column x and stores the mean. Columns must come in rising order
            // without gaps, since the sum carries over from one run to the next.
            auto edge = [&](int k, int x) {
                const float* s = groupSums.data() + size_t(k) * size_t(w);
                if (x - rxl - 1 >= c0)
                    running[k] -= double(s[x - rxl - 1]);
                if (x + rxl < c1)
                    running[k] += double(s[x + rxl]);
                const int cols = std::min({x + rxl + 1, fullCols, w + rxl - x});
                groupOut[size_t(k) * size_t(w) + size_t(x)] = float(running[k] / double(rows[k] * cols));
            };
            for (int k = 0; k < n; ++k)
                for (int x = r.left; x < interiorBegin; ++x)
                    edge(k, x);
            // One dependent addition per element: the column entering minus
            // the one leaving, both in double.
            if (n == kRowGroup) {
                const float* s0 = groupSums.data();
                const float* s1 = s0 + w;
                const float* s2 = s1 + w;
                const float* s3 = s2 + w;
                float* o0 = groupOut.data();
                float* o1 = o0 + w;
                float* o2 = o1 + w;
                float* o3 = o2 + w;
                const double n0 = double(rows[0] * fullCols), n1 = double(rows[1] * fullCols);
                const double n2 = double(rows[2] * fullCols), n3 = double(rows[3] * fullCols);
                for (int x = interiorBegin; x < interiorEnd; ++x) {
                    const int in_ = x + rxl, out_ = x - rxl - 1;
                    running[0] += double(s0[in_]) - double(s0[out_]);
                    running[1] += double(s1[in_]) - double(s1[out_]);
                    running[2] += double(s2[in_]) - double(s2[out_]);
                    running[3] += double(s3[in_]) - double(s3[out_]);
                    o0[x] = float(running[0] / n0);
                    o1[x] = float(running[1] / n1);
                    o2[x] = float(running[2] / n2);
                    o3[x] = float(running[3] / n3);
                }
            } else {
                // Takes the last group when the height is no multiple of four: 10 rows go as 4, 4
                // and 2.
                for (int k = 0; k < n; ++k) {
                    const float* s = groupSums.data() + size_t(k) * size_t(w);
                    float* o = groupOut.data() + size_t(k) * size_t(w);
                    const double count = double(rows[k] * fullCols);
                    for (int x = interiorBegin; x < interiorEnd; ++x) {
                        running[k] += double(s[x + rxl]) - double(s[x - rxl - 1]);
                        o[x] = float(running[k] / count);
                    }
                }
            }
            for (int k = 0; k < n; ++k)
                for (int x = interiorEnd; x < r.right; ++x)
                    edge(k, x);
            // Only columns r.left to r.right - 1 are replaced; the rest of the row keeps what its
            // band was loaded with.
            for (int k = 0; k < n; ++k)
                std::copy(groupOut.begin() + std::ptrdiff_t(k) * w + r.left,
                          groupOut.begin() + std::ptrdiff_t(k) * w + r.right, out.rowForWrite(y0 + k) + r.left);
            if (progress) {
                progress->step(n);
                if (isCancelled(progress))
                    return false;
            }
        }
    }
    return true;
}

} // namespace Ilvex::DataStorage
