#pragma once

// The text warp: fifteen point mappings (styles) of a text box, two
// perspective distortions on top of them, paths rebuilt through the whole
// map with adaptive subdivision, and the inverse of the map for one point.
// All point arithmetic is single precision. Pure functions: any thread.

#include <QPointF>
#include <QVector>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

class QPainterPath;

namespace Ilvex::Document {

enum TextWarpStyle : std::uint32_t {
    TextWarp_None = 0,
    TextWarp_Arc = 1,
    TextWarp_ArcLower = 2,
    TextWarp_ArcUpper = 3,
    TextWarp_Arch = 4,
    TextWarp_Bulge = 5,
    TextWarp_ShellLower = 6,
    TextWarp_ShellUpper = 7,
    TextWarp_Flag = 8,
    TextWarp_Wave = 9,
    TextWarp_Fish = 10,
    TextWarp_Rise = 11,
    TextWarp_Fisheye = 12,
    TextWarp_Inflate = 13,
    TextWarp_Squeeze = 14,
    TextWarp_Twist = 15,
};

// The warp settings of a text layer.
struct TextWarp {
    std::uint32_t Style = TextWarp_None; // 1..15 warp; anything else none
    std::uint32_t Vertical = 0;          // 0 horizontal orientation, else vertical
    int Bend = 50;                       // percent
    int HorizontalDistortion = 0;        // percent
    int VerticalDistortion = 0;          // percent

    // A style and at least one non-zero percentage.
    bool IsActive() const
    {
        return Style != TextWarp_None && (Bend != 0 || HorizontalDistortion != 0 || VerticalDistortion != 0);
    }
    bool operator==(const TextWarp& o) const
    {
        return Style == o.Style && Vertical == o.Vertical && Bend == o.Bend &&
               HorizontalDistortion == o.HorizontalDistortion && VerticalDistortion == o.VerticalDistortion;
    }
    bool operator!=(const TextWarp& o) const { return !(*this == o); }
};

// A style's point mapping: (horizontal flag, bend, point, centre x, centre
// y, half width, half height) -> point.
using TextWarpPointFn = QPointF (*)(int horizontal, int bend, float x, float y, float cx, float cy, float hw,
                                    float hh);

// The mapping of style 1..15, or null.
TextWarpPointFn GetTextWarpPointFn(std::uint32_t style);

// The full point map of a warp over a box (left, top, right, bottom):
// the style's mapping under the two distortion layers.
class TextWarpMap {
public:
    TextWarpMap(const TextWarp& warp, double left, double top, double right, double bottom);
    bool valid() const { return fn_ != nullptr; }
    QPointF operator()(float x, float y) const;
    // The frame.
    float cx = 0, cy = 0, hw = 0, hh = 0, L = 0, R = 0, T = 0, B = 0;

private:
    enum class Layer { Identity, PerspectiveColumns, PerspectiveRows, TaperTopBottom, TaperLeftRight, TaperShell };
    struct Point {
        float x = 0, y = 0;
    };
    QPointF base(float x, float y) const;
    QPointF inner(float x, float y) const;
    QPointF apply(Layer layer, float d, int percent, float x, float y, bool outer) const;
    // The map beneath the inner (false) or outer (true) layer at the frame's
    // corners (L, T), (R, T), (L, B), (R, B): the tapers read them on every
    // point, and they depend on the frame alone.
    std::array<Point, 4> corners(bool outer) const;
    std::array<Point, 4> innerCorners_, outerCorners_;

    TextWarpPointFn fn_ = nullptr;
    int horizontal_ = 1;
    int bend_ = 0;
    Layer outer_ = Layer::Identity, inner_ = Layer::Identity;
    float dOuter_ = 0, dInner_ = 0;
    int pOuter_ = 0, pInner_ = 0;
    float sigma_ = 0;
};

// Replaces path by its image under the warp of box (left, top, right,
// bottom); a style outside 1..15 leaves it untouched.
void ApplyTextWarp(QPainterPath& path, const TextWarp& warp, double left, double top, double right,
                   double bottom);

// The point of the unwarped box whose image is p, found by a quadtree search
// of at most kInverseTextWarpLevels levels (then the centre of the current
// box); exactly (-1, -1) when p lies outside the bent box. A style outside
// 1..15 answers p in single precision.
constexpr int kInverseTextWarpLevels = 64;
QPointF InverseTextWarp(const QPointF& p, const TextWarp& warp, double left, double top, double right,
                        double bottom);

// InverseTextWarp for many points under one warp and box, with the same
// answers: the searches of nearby points bend the same rectangles (the whole
// box, the quadrants near the top of the tree), which are bent once and
// kept, as long as all kept outlines together hold at most kMaxKeptElements
// points. One object per thread.
class TextWarpInverse {
public:
    static constexpr std::size_t kMaxKeptElements = 1u << 20;
    TextWarpInverse(const TextWarp& warp, double left, double top, double right, double bottom);
    ~TextWarpInverse();
    TextWarpInverse(const TextWarpInverse&) = delete;
    TextWarpInverse& operator=(const TextWarpInverse&) = delete;
    QPointF operator()(const QPointF& p);

private:
    struct Kept;
    bool contains(float l, float t, float r, float b, const QPointF& p);

    TextWarpMap map_;
    std::unique_ptr<Kept> kept_;
};

// Above this many points added to one path (over all its segments) the
// subdivision of the path's later segments stops refining: a path of text
// under a warp so strong that its bent outline takes seconds to build and
// fill ends as a coarser outline instead. Ordinary warped text adds a few
// hundred points per glyph run.
constexpr std::size_t kMaxPathSubdivision = 1u << 14;

// The path rebuilt through map (lines and curves subdivided, every point
// mapped), adding at most kMaxPathSubdivision points.
QPainterPath BendPath(const QPainterPath& in, const TextWarpMap& map);

// One segment's subdivision: the points of a line, the pieces (four points
// each, flattened) of a cubic. Each split takes one from budget, and none
// happens once it is 0.
QVector<QPointF> SubdivideLine(const TextWarpMap& map, QPointF start, QPointF end);
QVector<QPointF> SubdivideCubic(const TextWarpMap& map, QPointF p0, QPointF c1, QPointF c2, QPointF p3);
QVector<QPointF> SubdivideLine(const TextWarpMap& map, QPointF start, QPointF end, std::size_t& budget);
QVector<QPointF> SubdivideCubic(const TextWarpMap& map, QPointF p0, QPointF c1, QPointF c2, QPointF p3,
                                std::size_t& budget);

} // namespace Ilvex::Document
