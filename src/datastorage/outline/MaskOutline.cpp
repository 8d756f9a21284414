#include "datastorage/outline/MaskOutline.h"

#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/base/channel/DataChannel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
            const int base = tx << TileShift;
            // Bits of the tile columns inside the working rectangle.
            const int lo = x0 - base, hi = x1 - base;
            const uint64_t keep = (hi == 64 ? ~uint64_t(0) : (uint64_t(1) << hi) - 1) & ~((uint64_t(1) << lo) - 1);
            for (int y = y0; y < y1; ++y) {
                RunList& l = lists_[size_t(first + y - y0)];
                const uint64_t in = insideBits(data + size_t(y & TileMask) * TileSize) & keep;
                // A change happens at every column whose state differs from
                // the column before it (the row's state before the first).
                const uint64_t before = (in << 1) | (l.inside ? uint64_t(1) << lo : 0);
                uint64_t changes = (in ^ before) & keep;
                while (changes) {
                    l.xs.push_back(base + std::countr_zero(changes));
                    changes &= changes - 1;
                }
                l.inside = (in >> (hi - 1)) & 1;
            }
        }
    }

    // Bit i is set when sample i of the 64 is inside.
    uint64_t insideBits(const uint8_t* row) const
    {
#if defined(__SSE2__)
        const __m128i flip = _mm_set1_epi8(char(0x80));
        const __m128i thr = _mm_xor_si128(_mm_set1_epi8(char(threshold_)), flip);
        uint64_t bits = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 16 * k)), flip);
            bits |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpgt_epi8(v, thr)))) << (16 * k);
        }
        return bits;
#else
        uint64_t bits = 0;
        for (int i = 0; i < TileSize; ++i)
            bits |= uint64_t(row[i] > threshold_) << i;
        return bits;
#endif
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
    // One point per segment plus a header and an end point per polyline; a
    // closed polyline has at least four segments, so this never grows.
    polylines.reserve(segments.size() + segments.size() / 2 + 3);
    for (OutlineSegment& s : segments)
        s.kind &= ~OutlineSegmentUsed;
    if (segments.empty())
        return 0;

    // The index of both end points of every segment, ordered by y, then x,
    // then segment number: a counting pass by row, then each row's entries
    // (x in the high half, segment number in the low half) sorted.
    int maxY = 0;
    for (const OutlineSegment& s : segments)
        maxY = std::max({maxY, s.y0, s.y1});
    std::vector<uint32_t> rowStart(size_t(maxY) + 2, 0);
    for (const OutlineSegment& s : segments) {
        ++rowStart[size_t(s.y0) + 1];
        ++rowStart[size_t(s.y1) + 1];
    }
    for (size_t y = 1; y < rowStart.size(); ++y)
        rowStart[y] += rowStart[y - 1];
    std::vector<uint64_t> index(segments.size() * 2);
    {
        std::vector<uint32_t> fill(rowStart.begin(), rowStart.end() - 1);
        for (size_t i = 0; i < segments.size(); ++i) {
            const OutlineSegment& s = segments[i];
            index[fill[size_t(s.y0)]++] = (uint64_t(uint32_t(s.x0)) << 32) | uint32_t(i);
            index[fill[size_t(s.y1)]++] = (uint64_t(uint32_t(s.x1)) << 32) | uint32_t(i);
        }
    }
    for (size_t y = 0; y + 1 < rowStart.size(); ++y)
        std::sort(index.begin() + std::ptrdiff_t(rowStart[y]), index.begin() + std::ptrdiff_t(rowStart[y + 1]));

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
            // Bisection within the row of the current point.
            OutlineSegment* next = nullptr;
            if (cy >= 0 && cy <= maxY) {
                const auto rowEnd = index.begin() + std::ptrdiff_t(rowStart[size_t(cy) + 1]);
                auto it = std::lower_bound(index.begin() + std::ptrdiff_t(rowStart[size_t(cy)]), rowEnd,
                                           uint64_t(uint32_t(cx)) << 32);
                for (; it != rowEnd && uint32_t(*it >> 32) == uint32_t(cx); ++it) {
                    OutlineSegment& s = segments[size_t(uint32_t(*it))];
                    if (!(s.kind & OutlineSegmentUsed)) {
                        next = &s;
                        break;
                    }
                }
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
        const size_t last = polylines.size() - 1;
        int entering = 0; // kind of the segment that arrives at the point
        for (size_t k = first; k <= last; ++k) {
            OutlinePoint& p = polylines[k];
            const int leaving = k < last ? p.kind : 0;
            if (entering == 1 || leaving == 1)
                --p.x;
            if (entering == 3 || leaving == 3)
                --p.y;
            entering = p.kind;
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
