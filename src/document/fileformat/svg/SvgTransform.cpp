/*
 * Cuts a transform list into items, turns each one into a 3x3 matrix and multiplies it onto the
 * matrix built so far, which goes back to the caller as a QTransform at the end. Argument reading
 * reports success per number, so each kind of item decides whether a missing one gets a default or
 * drops the item. A product replaces the accumulated matrix only after it passes the finite check,
 * so a bad item leaves the earlier ones in force.
 */
#include "document/fileformat/svg/SvgTransform.h"

#include "document/fileformat/svg/SvgLength.h"

#include <QList>

#include <cmath>

namespace Ilvex::Document::FileFormat {

namespace {

// Pi / 180, since std::cos, std::sin and std::tan take radians and the list gives degrees.
constexpr double kDegree = 0.017453292519943295;

struct Matrix {
    double m[3][3];
};

Matrix FromTransform(const QTransform& t)
{
    return {{{t.m11(), t.m12(), t.m13()}, {t.m21(), t.m22(), t.m23()}, {t.m31(), t.m32(), t.m33()}}};
}

QTransform ToTransform(const Matrix& a)
{
    return QTransform(a.m[0][0], a.m[0][1], a.m[0][2], a.m[1][0], a.m[1][1], a.m[1][2], a.m[2][0], a.m[2][1],
                      a.m[2][2]);
}

Matrix Multiply(const Matrix& a, const Matrix& b)
{
    Matrix r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    return r;
}

// Takes the six numbers in the order of SVG's matrix(a b c d e f). The translation lies in the
// bottom row, as in QTransform: Rows(1, 0, 0, 1, 5, 7) sends (x, y) to (x + 5, y + 7).
Matrix Rows(double a, double b, double c, double d, double e, double f)
{
    return {{{a, b, 0.0}, {c, d, 0.0}, {e, f, 1.0}}};
}

bool Finite(const Matrix& a)
{
    for (const auto& row : a.m)
        for (double v : row)
            if (!std::isfinite(v))
                return false;
    return true;
}

double Determinant(const Matrix& a)
{
    const auto& m = a.m;
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

struct Number {
    bool ok = false;
    double value = 0.0;
};

Number Read(const QByteArray& text)
{
    Number n;
    n.value = text.toDouble(&n.ok);
    n.ok = n.ok && std::isfinite(n.value);
    return n;
}

} // namespace

void ParseTransformList(QTransform& transform, const QByteArray& text)
{
    QByteArray list = text;
    // Commas must go before the next line adds its own, so that the only ones left stand after a
    // ")". "translate(10,20) scale(2)" becomes "translate(10 20), scale(2),", which splits into
    // two items and an empty piece.
    list.replace(',', ' ');
    list.replace(")", "),");
    Matrix matrix = FromTransform(transform);
    if (!(std::fabs(Determinant(matrix)) > 9.999999974752427e-7))
        matrix = Rows(1, 0, 0, 1, 0, 0);

    static const char* const kKeywords[] = {"translate", "rotate", "scale", "skewX", "skewY", "matrix"};
    for (const QByteArray& raw : list.split(',')) {
        const QByteArray piece = raw.simplified();
        if (piece.isEmpty())
            continue;
        int kind = -1;
        for (int k = 0; k < 6 && kind < 0; ++k)
            if (piece.startsWith(kKeywords[k]))
                kind = k;
        if (kind < 0)
            continue;
        const int keywordLength = int(qstrlen(kKeywords[kind]));
        if (piece.size() <= keywordLength || piece[keywordLength] != '(')
            continue;
        // Without a closing bracket the rest of the piece counts as arguments: "rotate(45" still
        // turns by 45.
        int close = piece.indexOf(')', keywordLength + 1);
        if (close < 0)
            close = piece.size();
        const QList<QByteArray> items = SplitNumberList(piece.mid(keywordLength + 1, close - keywordLength - 1));
        // An index past the end gives a Number that is not ok, so the cases below can ask for
        // optional arguments without checking the count.
        auto item = [&](int i) { return i < items.size() ? Read(items[i]) : Number{}; };

        Matrix left{};
        bool apply = true;
        switch (kind) {
        case 0: { // translate
            const Number tx = item(0);
            if (!tx.ok) {
                apply = false;
                break;
            }
            const Number ty = item(1);
            left = Rows(1, 0, 0, 1, tx.value, ty.ok ? ty.value : 0.0);
            break;
        }
        case 1: { // rotate
            const Number angle = item(0);
            if (!angle.ok) {
                apply = false;
                break;
            }
            double cx = 0.0, cy = 0.0;
            // The centre counts only when both coordinates are there. With "rotate(90 10 0)" the
            // point (11, 0) moves to (1, 0), turns to (0, 1) and ends at (10, 1).
            if (items.size() >= 3) {
                const Number x = item(1), y = item(2);
                cx = x.ok ? x.value : 0.0;
                cy = y.ok ? y.value : 0.0;
            }
            const double radians = angle.value * kDegree;
            const double c = std::cos(radians), s = std::sin(radians);
            // Move by (-cx, -cy), rotate, move back.
            left = Multiply(Multiply(Rows(1, 0, 0, 1, -cx, -cy), Rows(c, s, -s, c, 0, 0)), Rows(1, 0, 0, 1, cx, cy));
            break;
        }
        case 2: { // scale
            const Number sx = item(0);
            if (!sx.ok) {
                apply = false;
                break;
            }
            const Number sy = item(1);
            // A missing or unreadable second factor repeats the first, so "scale(2)" doubles both
            // axes.
            left = Rows(sx.value, 0, 0, items.size() >= 2 && sy.ok ? sy.value : sx.value, 0, 0);
            break;
        }
        case 3:   // skewX
        case 4: { // skewY
            // One number only: a second one makes the item unreadable.
            const Number angle = items.size() == 1 ? item(0) : Number{};
            if (!angle.ok) {
                apply = false;
                break;
            }
            // The tangent goes where one coordinate adds to the other: for skewX, x becomes x + t
            // * y, so 45 degrees sends (0, 10) to about (10, 10).
            const double t = std::tan(angle.value * kDegree);
            left = kind == 3 ? Rows(1, 0, t, 1, 0, 0) : Rows(1, t, 0, 1, 0, 0);
            break;
        }
        default: { // matrix
            if (items.size() < 6) {
                apply = false;
                break;
            }
            static const double kIdentity[6] = {1, 0, 0, 1, 0, 0};
            double v[6];
            // With six or more arguments, an unreadable one takes the identity's value at its
            // place instead of dropping the item.
            for (int i = 0; i < 6; ++i) {
                const Number n = item(i);
                v[i] = n.ok ? n.value : kIdentity[i];
            }
            left = Rows(v[0], v[1], v[2], v[3], v[4], v[5]);
            break;
        }
        }
        if (!apply)
            continue;
        // The new item goes on the left and so acts before the earlier ones: "translate(10 0)
        // scale(2)" sends (1, 0) to (2, 0), then to (12, 0).
        const Matrix product = Multiply(left, matrix);
        if (Finite(product))
            matrix = product;
    }
    transform = ToTransform(matrix);
}

} // namespace Ilvex::Document::FileFormat
