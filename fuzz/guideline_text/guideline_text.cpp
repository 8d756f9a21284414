// Fuzz target: the guidelines text a document keeps in its metadata, entries
// "x:y:angle" each followed by ";", read one guideline at a time.
//
// Besides memory safety and termination it checks what a reader relies on:
// a text that parses gives finite coordinates and an angle in -180..180; the
// text written back from it parses again to the same text; a text without
// exactly three parts leaves the guideline alone; and the visible part of
// every parsed line inside a rectangle lies in that rectangle.

#include "datastorage/base/Guideline.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using Ilvex::DataView::Guideline;

namespace {

[[noreturn]] void fail(const char* what, const QString& text)
{
    std::fprintf(stderr, "guideline_text: %s for \"%s\"\n", what, qUtf8Printable(text));
    std::abort();
}

bool same(const Guideline& a, const Guideline& b)
{
    // Bit patterns matter here: NaN must not slip through as "unchanged".
    return std::memcmp(&a.x, &b.x, sizeof a.x) == 0 && std::memcmp(&a.y, &b.y, sizeof a.y) == 0 &&
           std::memcmp(&a.angle, &b.angle, sizeof a.angle) == 0;
}

void checkSegment(const Guideline& g, double left, double top, double right, double bottom, const QString& text)
{
    const Guideline::Segment s = g.VisibleSegment(left, top, right, bottom);
    if (s.isNone())
        return;
    // Clipping works in doubles: allow a rounding's worth beyond the edges.
    const double slack = 1e-6 * (1.0 + std::fabs(left) + std::fabs(right) + std::fabs(top) + std::fabs(bottom) +
                                 std::fabs(g.x) + std::fabs(g.y));
    for (double v : {s.x0, s.x1})
        if (!(v >= left - slack && v <= right + slack))
            fail("visible segment leaves the rectangle in x", text);
    for (double v : {s.y0, s.y1})
        if (!(v >= top - slack && v <= bottom + slack))
            fail("visible segment leaves the rectangle in y", text);
}

void checkOne(const QString& entry)
{
    const Guideline before(11.0, -22.0, 33.0f);
    Guideline g = before;
    const bool ok = g.FromString(entry);
    const int parts = entry.split(QLatin1Char(':'), Qt::SkipEmptyParts).size();
    if (parts != 3) {
        if (ok || !same(g, before))
            fail("a text without three parts was taken", entry);
        return;
    }
    if (!ok)
        return;
    if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.angle))
        fail("parsed guideline is not finite", entry);
    if (g.angle < -180.0f || g.angle > 180.0f)
        fail("parsed angle outside -180..180", entry);

    const QString written = g.ToString();
    Guideline again(1.0, 2.0, 3.0f);
    if (!again.FromString(written))
        fail("written text does not parse", entry);
    if (again.ToString() != written)
        fail("written text does not come back the same", entry);

    checkSegment(g, 0.0, 0.0, 640.0, 480.0, entry);
    checkSegment(g, -1e6, -5.0, 3.0, 1e6, entry);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    checkOne(text);
    const QStringList entries = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& entry : entries)
        checkOne(entry);
    return 0;
}
