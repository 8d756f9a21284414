/*
 * Supplies points, sizes and half-open rectangles as small constexpr value types, with aliases for
 * the int and double forms. The rectangle operations return new values and leave their operands
 * unchanged. Edges are stored as given and never reordered, so an inverted rectangle is kept and
 * simply counts as empty.
 */
#pragma once

#include <algorithm>

namespace Ilvex {

namespace Detail {

template <class T>
struct PointT {
    T x{};
    T y{};

    constexpr PointT() = default;
    constexpr PointT(T x_, T y_) : x(x_), y(y_) {}
    constexpr bool operator==(const PointT&) const = default;
};

template <class T>
struct SizeT {
    T width{};
    T height{};

    constexpr SizeT() = default;
    constexpr SizeT(T w, T h) : width(w), height(h) {}
    constexpr bool isEmpty() const { return width <= 0 || height <= 0; }
    constexpr bool operator==(const SizeT&) const = default;
};

// Rectangle with exclusive right and bottom edges; empty when left >= right
// or top >= bottom.
template <class T>
struct RectT {
    T left{};
    T top{};
    T right{};
    T bottom{};

    constexpr RectT() = default;
    constexpr RectT(T l, T t, T r, T b) : left(l), top(t), right(r), bottom(b) {}
    constexpr RectT(const PointT<T>& pos, const SizeT<T>& size)
        : left(pos.x), top(pos.y), right(pos.x + size.width), bottom(pos.y + size.height) {}

    constexpr bool isEmpty() const { return left >= right || top >= bottom; }
    // Negative when the edges are inverted, so test isEmpty() before using it as a count.
    constexpr T width() const { return right - left; }
    constexpr T height() const { return bottom - top; }
    constexpr PointT<T> topLeft() const { return {left, top}; }
    constexpr SizeT<T> size() const { return {right - left, bottom - top}; }

    // An empty rect intersected with anything is itself.
    constexpr RectT intersected(const RectT& o) const {
        if (isEmpty())
            return *this;
        // Disjoint rects give inverted edges: 0..10 with 20..30 yields left 20, right 10, which
        // isEmpty() reports. An empty o also gives an empty result.
        return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                std::min(bottom, o.bottom)};
    }
    constexpr RectT united(const RectT& o) const {
        // Empty operands are skipped because their edges would still stretch the result: a default
        // rect united with 10..20 would become 0..20. If both are empty, o is returned.
        if (isEmpty())
            return o;
        if (o.isEmpty())
            return *this;
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
                std::max(bottom, o.bottom)};
    }
    // An empty rect comes back unclipped, so its edges may still lie outside 0..w and 0..h.
    constexpr RectT clippedTo(T w, T h) const { return intersected(RectT(0, 0, w, h)); }
    constexpr RectT translated(const PointT<T>& p) const {
        return {left + p.x, top + p.y, right + p.x, bottom + p.y};
    }
    constexpr RectT translated(T dx, T dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    // Whether the two rects share at least one element.
    constexpr bool overlaps(const RectT& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    // Whether o lies entirely inside this rect (an empty o never does).
    constexpr bool contains(const RectT& o) const {
        return !o.isEmpty() && o.left >= left && o.top >= top && o.right <= right && o.bottom <= bottom;
    }
    constexpr bool contains(const PointT<T>& p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    // Compares edges, so two empty rects at different positions are unequal.
    constexpr bool operator==(const RectT&) const = default;
};

} // namespace Detail

using IRect = Detail::RectT<int>;
using IPoint = Detail::PointT<int>;
using ISize = Detail::SizeT<int>;
using DPoint = Detail::PointT<double>;

static_assert(sizeof(IRect) == 16, "IRect is four 32-bit ints");

} // namespace Ilvex
