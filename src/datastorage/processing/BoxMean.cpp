#include "datastorage/processing/BoxMean.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/channel/ChannelOps.h"
#include "datastorage/channel/DataChannel.h"
#include "datastorage/jobs/Progress.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace Ilvex::DataStorage {

BandCache::BandCache(const DataChannel& channel, int slotCount)
    : channel_(channel), writable_(nullptr), width_(channel.width()), height_(channel.height())
{
    if (channel.type() != ChannelType_Float)
        throw std::invalid_argument("BandCache needs a float channel");
    table_.assign(size_t(channel.tilesY()), nullptr);
    for (int i = 0; i < std::max(1, slotCount); ++i) {
        slots_.push_back(std::make_unique<Slot>());
        slots_.back()->buffer.resize(size_t(width_) * TileSize);
    }
}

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
    setData(*writable_, IRect(0, y0, width_, y0 + bandRows(slot.band)), slot.buffer.data(),
            unsigned(width_) * sizeof(float));
    slot.modified = false;
}

BandCache::Slot& BandCache::load(int band)
{
    if (slots_.size() > 1)
        std::rotate(slots_.begin(), slots_.begin() + 1, slots_.end());
    Slot& slot = *slots_.back();
    if (slot.band >= 0) {
        writeBack(slot);
        table_[size_t(slot.band)] = nullptr;
    }
    const int y0 = band * TileSize;
    getData(channel_, IRect(0, y0, width_, y0 + bandRows(band)), slot.buffer.data(),
            unsigned(width_) * sizeof(float));
    slot.band = band;
    slot.modified = false;
    table_[size_t(band)] = &slot;
    return slot;
}

const float* BandCache::row(int y)
{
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
    return slot->buffer.data() + size_t(y - band * TileSize) * size_t(width_);
}

void BandCache::flush()
{
    for (auto& slot : slots_)
        writeBack(*slot);
}

namespace {

void addRow(std::vector<float>& sums, const float* row, int c0, int c1, float sign)
{
    if (sign > 0)
        for (int x = c0; x < c1; ++x)
            sums[size_t(x)] += row[x];
    else
        for (int x = c0; x < c1; ++x)
            sums[size_t(x)] -= row[x];
}

} // namespace

bool boxMean(DataChannel& dst, const DataChannel& src, int rx, int ry, const RectRegion& region,
             ProgressData* progress)
{
    if (&dst == &src)
        throw std::invalid_argument("boxMean cannot work in place");
    if (dst.type() != ChannelType_Float || src.type() != ChannelType_Float || dst.size() != src.size())
        throw std::invalid_argument("boxMean needs two float channels of one size");
    const int w = src.width(), h = src.height();
    if (w <= 0 || h <= 0)
        return !isCancelled(progress);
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
    const int slotCount = int(std::clamp<std::int64_t>(reach / 64 + 1, 1, src.tilesY()));
    BandCache in(src, slotCount);
    BandCache out(dst, slotCount);
    std::vector<float> sums(static_cast<size_t>(w), 0.0f);
    const int fullRows = 2 * ryl + 1, fullCols = 2 * rxl + 1;

    for (const IRect& area : region) {
        const IRect r = area.intersected(IRect(0, 0, w, h));
        if (r.isEmpty())
            continue;
        const int c0 = std::max(r.left - rxl, 0), c1 = std::min(r.right + rxl, w);
        std::fill(sums.begin(), sums.end(), 0.0f);
        const int firstRow = std::max(r.top - ryl, 0);
        for (int y = firstRow, end = std::min(r.top + ryl, h); y < end; ++y)
            addRow(sums, in.row(y), c0, c1, 1.0f);
        if (progress)
            progress->step();
        for (int y = r.top; y < r.bottom; ++y) {
            const int leaving = y - ryl - 1, entering = y + ryl;
            if (leaving >= firstRow)
                addRow(sums, in.row(leaving), c0, c1, -1.0f);
            if (entering < h && entering < r.bottom + ryl)
                addRow(sums, in.row(entering), c0, c1, 1.0f);
            const int rows = std::min({y + ryl + 1, fullRows, h + ryl - y});
            double running = 0.0;
            for (int x = c0, end = std::min(r.left + rxl, w); x < end; ++x)
                running += double(sums[size_t(x)]);
            float* o = out.rowForWrite(y);
            const float* s = sums.data();
            // Three runs: the box reaches over the left edge of the needed
            // columns, lies wholly inside them, or reaches over the right one.
            // The interior run has no test and one divisor.
            const int interiorBegin = std::min(std::max(r.left, c0 + rxl + 1), r.right);
            const int interiorEnd = std::max(std::min(r.right, c1 - rxl), interiorBegin);
            auto edge = [&](int x) {
                if (x - rxl - 1 >= c0)
                    running -= double(s[x - rxl - 1]);
                if (x + rxl < c1)
                    running += double(s[x + rxl]);
                const int cols = std::min({x + rxl + 1, fullCols, w + rxl - x});
                o[x] = float(running / double(rows * cols));
            };
            for (int x = r.left; x < interiorBegin; ++x)
                edge(x);
            const double fullCount = double(rows * fullCols);
            const bool interiorFull = interiorBegin - rxl - 1 >= 0 && interiorEnd + rxl <= w;
            if (interiorFull) {
                // One dependent addition per element: the column entering
                // minus the one leaving, both in double.
                for (int x = interiorBegin; x < interiorEnd; ++x) {
                    running += double(s[x + rxl]) - double(s[x - rxl - 1]);
                    o[x] = float(running / fullCount);
                }
            } else {
                for (int x = interiorBegin; x < interiorEnd; ++x)
                    edge(x);
            }
            for (int x = interiorEnd; x < r.right; ++x)
                edge(x);
            if (progress) {
                progress->step();
                if (isCancelled(progress))
                    return false;
            }
        }
    }
    return true;
}

} // namespace Ilvex::DataStorage
