#include "datastorage/outline/MaskOutline.h"

#include "datastorage/channel/ChannelTypes.h"
#include "datastorage/channel/DataChannel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Ilvex::DataStorage {

namespace {

// Rows are kept as run lists: the x positions where the state changes,
// framed so that pairs (2m, 2m+1) are the outside runs and (2m+1, 2m+2) the
// inside runs. The tracer holds the row above a band, the rows carried over,
// the band's rows and the outside row below the last band: at most 67.
constexpr int MaxLists = TileSize + 3;

struct RunList {
    std::vector<int> xs;
    bool inside = false;

    void reset()
    {
        xs.clear();
        xs.push_back(0);
        inside = false;
    }
    void set(bool in, int x)
    {
        if (in != inside) {
            xs.push_back(x);
            inside = in;
        }
    }
};

class OutlineTracer {
public:
    OutlineTracer(const DataChannel& channel, const IRect& rect, int threshold, OutlineSegments& out)
        : channel_(channel), cursor_(channel), r_(rect), threshold_(uint8_t(threshold)), out_(out)
    {
        w_ = IRect(r_.left - 1, r_.top - 1, r_.right + 1, r_.bottom + 1).clippedTo(channel.width(), channel.height());
        col_.assign(size_t(w_.right) + 1, -1);
        lists_.resize(MaxLists);
        const size_t room = size_t(std::max(3, w_.width() / 3));
        for (RunList& l : lists_) {
            l.xs.reserve(room);
            l.reset();
        }
    }

    void run()
    {
        // The row above the first row is entirely outside.
        setOutside(lists_[0]);
        int count = 1; // lists in use
        const int ty0 = w_.top >> TileShift, ty1 = (w_.bottom - 1) >> TileShift;
        for (int ty = ty0; ty <= ty1; ++ty) {
            const int y0 = std::max(w_.top, ty << TileShift);
            const int y1 = std::min(w_.bottom, (ty + 1) << TileShift);
            const int first = count;
            scanBand(ty, y0, y1, first);
            count += y1 - y0;
            for (int i = first; i < count; ++i)
                close(lists_[size_t(i)]);
            if (ty == ty1)
                setOutside(lists_[size_t(count++)]);
            // lists_[first - 1] holds row y0 - 1 (or the frame above).
            const int rowOfFirstList = y0 - first;
            for (int i = 1; i + 1 < count; ++i)
                emitRow(i, rowOfFirstList + i);
            // The last processed row and the waiting row move to the front.
            if (ty != ty1) {
                std::swap(lists_[0], lists_[size_t(count - 2)]);
                std::swap(lists_[1], lists_[size_t(count - 1)]);
                for (int i = 2; i < count; ++i)
                    lists_[size_t(i)].reset();
                count = 2;
            }
        }
    }

private:
    void setOutside(RunList& l)
    {
        l.xs.clear();
        l.xs.push_back(0);
        l.xs.push_back(w_.right + 1);
        l.inside = false;
    }
    void close(RunList& l)
    {
        if (l.inside)
            l.xs.push_back(w_.right);
        l.xs.push_back(w_.right + 1);
        l.inside = false;
    }

    void scanBand(int ty, int y0, int y1, int first)
    {
        const int tx0 = w_.left >> TileShift, tx1 = (w_.right - 1) >> TileShift;
        for (int tx = tx0; tx <= tx1; ++tx) {
            const int slot = ty * channel_.tilesX() + tx;
            cursor_.switchTo(slot);
            const int x0 = std::max(w_.left, tx << TileShift);
            const int x1 = std::min(w_.right, (tx + 1) << TileShift);
            if (cursor_.tile()->rawState() == DataChannel::TileState_Uniform) {
                uint8_t v = 0;
                cursor_.value(&v);
                const bool in = v > threshold_;
                for (int y = y0; y < y1; ++y)
                    lists_[size_t(first + y - y0)].set(in, x0);
                continue;
            }
            const uint8_t* data = cursor_.dataAs<uint8_t>();
            for (int y = y0; y < y1; ++y) {
                RunList& l = lists_[size_t(first + y - y0)];
                const uint8_t* row = data + size_t(y & TileMask) * TileSize - (tx << TileShift);
                bool in = l.inside;
                for (int x = x0; x < x1; ++x) {
                    const bool px = row[x] > threshold_;
                    if (px != in) {
                        l.xs.push_back(x);
                        in = px;
                    }
                }
                l.inside = in;
            }
        }
    }

    // Row y is lists_[i]; its neighbours are lists_[i - 1] and lists_[i + 1].
    void emitRow(int i, int y)
    {
        const std::vector<int>& row = lists_[size_t(i)].xs;
        const std::vector<int>& above = lists_[size_t(i - 1)].xs;
        const std::vector<int>& below = lists_[size_t(i + 1)].xs;
        size_t ia = 0, ib = 0;
        for (size_t k = 1; k + 1 < row.size(); k += 2) {
            const int a = row[k], b = row[k + 1];
            if (a >= b)
                continue;
            emitEdges(a, b, y, above, ia, 1);
            emitEdges(a, b, y + 1, below, ib, 0);
        }
    }

    // Walks the outside runs of the other row that overlap the inside run
    // [a, b); pos is where the previous inside run of the row left off.
    void emitEdges(int a, int b, int y, const std::vector<int>& other, size_t& pos, int d)
    {
        const size_t n = other.size();
        // Skip outside runs that end at or before a.
        while (pos + 1 < n && other[pos + 1] <= a)
            pos += 2;
        for (size_t p = pos; p + 1 < n; p += 2) {
            const int o0 = other[p], o1 = other[p + 1];
            if (o0 >= b)
                break;
            const int xl = std::max(a, o0), xr = std::min(b, o1);
            if (xl >= xr)
                continue;
            vertical(xl, y, d);
            vertical(xr, y, 1 - d);
            horizontal(xl, xr, y, 3 - d);
        }
    }

    void vertical(int x, int y, int kind)
    {
        int& c = col_[size_t(x)];
        if (c < 0) {
            c = y;
            return;
        }
        const int start = c;
        c = -1;
        if (start == y)
            kind += 2;
        if (x < r_.left || x > r_.right)
            return;
        const int ya = std::max(start, r_.top), yb = std::min(y, r_.bottom);
        // A segment that clipping shrinks to a point carries no border.
        if (ya > yb || (ya == yb && start != y))
            return;
        out_.push_back({x, ya, x, yb, kind});
    }

    void horizontal(int xl, int xr, int y, int kind)
    {
        if (y < r_.top || y > r_.bottom)
            return;
        const int xa = std::max(xl, r_.left), xb = std::min(xr, r_.right);
        if (xa >= xb)
            return;
        out_.push_back({xa, y, xb, y, kind});
    }

    const DataChannel& channel_;
    DataChannel::TileReadOnly cursor_;
    IRect r_;
    IRect w_;
    uint8_t threshold_;
    OutlineSegments& out_;
    std::vector<RunList> lists_;
    std::vector<int> col_;
};

struct EndPoint {
    uint64_t key; // y in the high half, x in the low half
    uint32_t seg;
    bool operator<(const EndPoint& o) const { return key < o.key || (key == o.key && seg < o.seg); }
};

uint64_t pointKey(int x, int y)
{
    return (uint64_t(uint32_t(y)) << 32) | uint32_t(x);
}

// Appends the points of [f, l) that stay, point f first; point l is the
// caller's. Halves that are not straight enough are split at their middle.
void simplifyOutlineRange(OutlinePolylines& out, const OutlinePoint* pts, int f, int l)
{
    for (;;) {
        if (l - f < 2) {
            out.push_back(pts[f]);
            return;
        }
        const OutlinePoint& pf = pts[f];
        const OutlinePoint& pl = pts[l];
        bool accepted = true;
        if (pf.x == pl.x && pf.y == pl.y) {
            for (int i = f + 1; i < l && accepted; ++i) {
                const int64_t dx = int64_t(pts[i].x) - pf.x, dy = int64_t(pts[i].y) - pf.y;
                accepted = dx * dx + dy * dy <= 1;
            }
        } else {
            // 64-bit sums and products: borders of tens of thousands of
            // pixels overflow 32 bits.
            const int64_t dx = int64_t(pl.x) - pf.x, dy = int64_t(pl.y) - pf.y;
            const int64_t len = int64_t(std::sqrt(double(dx * dx + dy * dy)) + 0.5);
            for (int i = f + 1; i < l && accepted; ++i) {
                const int64_t cross = dx * (int64_t(pf.y) - pts[i].y) + (int64_t(pts[i].x) - pf.x) * dy;
                accepted = std::llabs(cross) <= len;
            }
        }
        if (accepted) {
            out.push_back(pf);
            return;
        }
        const int m = (f + l) / 2;
        simplifyOutlineRange(out, pts, f, m);
        f = m;
    }
}

} // namespace

void traceChannelOutline(const DataChannel& channel, const IRect& rect, int threshold, OutlineSegments& segments)
{
    segments.clear();
    segments.reserve(1024);
    if (channel.type() != ChannelType_UInt8)
        return;
    const IRect r = rect.clippedTo(channel.width(), channel.height());
    if (r.isEmpty())
        return;
    OutlineTracer(channel, r, threshold, segments).run();
}

int joinOutlineSegments(OutlineSegments& segments, OutlinePolylines& polylines)
{
    polylines.clear();
    polylines.reserve(std::max<size_t>(3, segments.size() / 2));
    for (OutlineSegment& s : segments)
        s.kind &= ~OutlineSegmentUsed;
    if (segments.empty())
        return 0;

    std::vector<EndPoint> index;
    index.reserve(segments.size() * 2);
    for (size_t i = 0; i < segments.size(); ++i) {
        index.push_back({pointKey(segments[i].x0, segments[i].y0), uint32_t(i)});
        index.push_back({pointKey(segments[i].x1, segments[i].y1), uint32_t(i)});
    }
    std::sort(index.begin(), index.end());

    std::vector<uint8_t> moves; // per point: 1 = one to the left, 2 = one up
    int count = 0;
    for (size_t i = 0; i < segments.size(); ++i) {
        OutlineSegment& s0 = segments[i];
        if (s0.kind & OutlineSegmentUsed)
            continue;
        const size_t header = polylines.size();
        polylines.push_back({OutlineHeaderX, 0, OutlineHeaderKind});
        const size_t first = polylines.size();
        int kind = s0.kind;
        s0.kind |= OutlineSegmentUsed;
        polylines.push_back({s0.x0, s0.y0, kind});
        int cx = s0.x1, cy = s0.y1;
        for (;;) {
            const uint64_t key = pointKey(cx, cy);
            auto it = std::lower_bound(index.begin(), index.end(), EndPoint{key, 0});
            OutlineSegment* next = nullptr;
            for (; it != index.end() && it->key == key; ++it)
                if (!(segments[it->seg].kind & OutlineSegmentUsed)) {
                    next = &segments[it->seg];
                    break;
                }
            if (!next)
                break;
            kind = next->kind;
            next->kind |= OutlineSegmentUsed;
            polylines.push_back({cx, cy, kind});
            if (next->x0 == cx && next->y0 == cy) {
                cx = next->x1;
                cy = next->y1;
            } else {
                cx = next->x0;
                cy = next->y0;
            }
        }
        polylines.push_back({cx, cy, kind});

        // Right sides move one to the left and bottom sides one up, so the
        // polyline runs through the border pixels themselves. A point shared
        // by two segments of one kind moves once.
        const size_t n = polylines.size() - first;
        moves.assign(n, 0);
        for (size_t k = 0; k + 1 < n; ++k) {
            const int kk = polylines[first + k].kind;
            const uint8_t m = kk == 1 ? 1 : kk == 3 ? 2 : 0;
            moves[k] |= m;
            moves[k + 1] |= m;
        }
        for (size_t k = 0; k < n; ++k) {
            if (moves[k] & 1)
                --polylines[first + k].x;
            if (moves[k] & 2)
                --polylines[first + k].y;
        }
        polylines[header].y = int32_t(polylines.size());
        ++count;
    }
    return count;
}

int simplifyOutlines(OutlinePolylines& out, const OutlinePolylines& source, int count)
{
    out.clear();
    const int size = int(source.size());
    if (count <= 0) {
        count = 0;
        for (int h = 0; h < size; h = source[size_t(h)].y)
            ++count;
    }
    int written = 0;
    int h = 0;
    for (int p = 0; p < count && h < size; ++p) {
        const int end = source[size_t(h)].y;
        const int f = h + 1, l = end - 1;
        if (l > f) {
            const size_t header = out.size();
            out.push_back({OutlineHeaderX, 0, OutlineHeaderKind});
            simplifyOutlineRange(out, source.data(), f, l);
            out.push_back(source[size_t(l)]);
            out[header].y = int32_t(out.size());
            ++written;
        }
        h = end;
    }
    return written;
}

} // namespace Ilvex::DataStorage
