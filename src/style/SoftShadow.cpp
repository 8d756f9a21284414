/*
 * Builds a drop shadow from three corner and two edge gradients: drawSoftShadow works out the
 * shared colours and distances, and both helpers fade through matching stops so that the pieces
 * line up.
 */
#include "style/SoftShadow.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QRect>

namespace Ilvex::GUI {

namespace {

struct ShadowColors {
    QColor full, near, far, clear;
};

void fillCorner(QPainter* p, const QRect& square, const QPointF& centre, int reach, double inner,
                const ShadowColors& c)
{
    QRadialGradient g(centre, reach, centre);
    // Solid inside the corner radius, fading over the band.
    g.setColorAt(0, c.full);
    g.setColorAt(inner, c.full);
    // The stops divide only the band outside the solid core, as in fillEdge: size 10 and radius 5
    // give inner 1/3, near at 7 pixels and far at 13.
    g.setColorAt(inner + 0.2 * (1 - inner), c.near);
    g.setColorAt(inner + 0.8 * (1 - inner), c.far);
    g.setColorAt(1, c.clear);
    p->fillRect(square, g);
}

void fillEdge(QPainter* p, const QRect& area, const QPointF& from, const QPointF& to, const ShadowColors& c)
{
    QLinearGradient g(from, to);
    g.setColorAt(0, c.full);
    g.setColorAt(0.2, c.near);
    g.setColorAt(0.8, c.far);
    g.setColorAt(1, c.clear);
    p->fillRect(area, g);
}

} // namespace

void drawSoftShadow(QPainter* painter, const QRect& rect, int size, int radius, double opacity)
{
    // Opacity 0.5 gives alphas 128, 115, 13 and 0.
    const ShadowColors c{QColor(0, 0, 0, qRound(255 * opacity)), QColor(0, 0, 0, qRound(255 * 0.9 * opacity)),
                         QColor(0, 0, 0, qRound(255 * 0.1 * opacity)), QColor(0, 0, 0, 0)};
    const int L = rect.left(), T = rect.top(), R = rect.right(), B = rect.bottom();
    const int S = size, r = radius;
    const int D = S + r;        // the corner gradients' radius and the corner squares' side
    const int o = S / 2 + 2;    // how far down and along the shadow begins
    // Size and radius both 0 would divide by zero.
    const double inner = D > 0 ? double(r) / D : 0.0;

    // Centred on the square's bottom row, this quarter fades up and right; the right edge
    // continues from the next row.
    fillCorner(painter, QRect(R + 1 - r, T + o, D, D), QPointF(R + 1 - r, T + o + D - 1), D, inner, c);
    fillCorner(painter, QRect(R + 1 - r, B + 1 - r, D, D), QPointF(R + 1 - r, B + 1 - r), D, inner, c);
    fillCorner(painter, QRect(L + o, B + 1 - r, D, D), QPointF(L + o + D - 1, B + 1 - r), D, inner, c);
    // A QRect made from two points includes both, so the strip ends just before the corner square
    // at R + 1 - r.
    fillEdge(painter, QRect(QPoint(L + o + D, B + 1), QPoint(R - r, B + 1 + S)), QPointF(L + o + D, B + 1),
             QPointF(L + o + D, B + 1 + S), c);
    fillEdge(painter, QRect(QPoint(R + 1, T + o + D), QPoint(R + 1 + S, B - r)), QPointF(R + 1, T + o + D),
             QPointF(R + 1 + S, T + o + D), c);
}

} // namespace Ilvex::GUI
