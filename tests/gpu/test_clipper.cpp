#include "gpu/items/ClipperItem.h"

#include "gpu/Decoration.h"

#include <gtest/gtest.h>

#include <QTransform>

using namespace Ilvex;
using namespace Ilvex::GPU;

namespace {

using DRectD = Detail::RectT<double>;

const IRect kView(0, 0, 640, 480);

struct RectCase {
    const char* name;
    int flags;
    DRectD bounds;
    QTransform transform;
    IRect start;
    IRect expected;
};

} // namespace

TEST(ClipperItem, StartsAsOutsideClipWithStaleBoundsAndShapesToPrepare)
{
    ClipperItem c;
    EXPECT_EQ(c.Flags(), 0x0c);
    EXPECT_TRUE(c.Bounds().isEmpty());
    EXPECT_TRUE(IsIdentity(c.Transform()));
}

TEST(ClipperItem, ViewportRectTable)
{
    const QTransform id;
    const QTransform scale2 = QTransform::fromScale(2, 2);
    // A transform that flattens everything to a line: the transformed bounds
    // are empty although the bounds are not.
    const QTransform flatten = QTransform::fromScale(1, 0);
    const RectCase cases[] = {
        // Inside clip: floor - 1 aligned down to 8, ceil aligned down to 8 plus 8.
        {"inside aligned", ClipperItem::Inside, {10.5, 20.2, 30.1, 40.9}, id, IRect(), IRect(8, 16, 32, 48)},
        // floor(8.0) - 1 = 7 goes down to 0; ceil(16.0) = 16 is already aligned and still gains 8.
        {"inside on the grid", ClipperItem::Inside, {8.0, 8.0, 16.0, 16.0}, id, IRect(), IRect(0, 0, 24, 24)},
        {"inside one past the grid", ClipperItem::Inside, {9.0, 9.0, 16.5, 15.9}, id, IRect(), IRect(8, 8, 24, 24)},
        // Negative coordinates align toward minus infinity.
        {"inside negative", ClipperItem::Inside, {-3.5, -0.5, 2.0, 7.0}, id, IRect(), IRect(-8, -8, 8, 8)},
        {"inside through the transform", ClipperItem::Inside, {10, 10, 20, 20}, scale2, IRect(),
         IRect(16, 16, 48, 48)},
        // Outside clip: the whole view rectangle, whatever the bounds.
        {"outside", 0, {100, 100, 110, 110}, id, IRect(), kView},
        {"outside shared", ClipperItem::SharedMask, {1, 1, 2, 2}, id, IRect(5, 5, 6, 6), kView},
        // Empty bounds: rect unchanged, also when it already holds something.
        {"empty bounds keep empty", ClipperItem::Inside, {0, 0, 0, 0}, id, IRect(), IRect()},
        {"empty bounds keep rect", ClipperItem::Inside, {5, 5, 5, 9}, id, IRect(1, 2, 3, 4), IRect(1, 2, 3, 4)},
        {"empty bounds outside", 0, {5, 5, 5, 9}, id, IRect(1, 2, 3, 4), IRect(1, 2, 3, 4)},
        // Non-empty bounds mapped to nothing: the rect stays as it was.
        {"flattened stays empty", ClipperItem::Inside, {10, 10, 20, 20}, flatten, IRect(), IRect()},
        {"flattened outside stays empty", 0, {10, 10, 20, 20}, flatten, IRect(), IRect()},
        {"flattened keeps rect", ClipperItem::Inside, {10, 10, 20, 20}, flatten, IRect(1, 2, 3, 4),
         IRect(1, 2, 3, 4)},
        // A non-empty rect is united with the clip's rectangle.
        {"union", ClipperItem::Inside, {10.5, 20.2, 30.1, 40.9}, id, IRect(100, 2, 120, 30), IRect(8, 2, 120, 48)},
        {"union contained", ClipperItem::Inside, {10.5, 20.2, 30.1, 40.9}, id, IRect(0, 0, 200, 200),
         IRect(0, 0, 200, 200)},
        {"union with the view", 0, {10, 10, 20, 20}, id, IRect(-10, 600, 5, 700), IRect(-10, 0, 640, 700)},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClipperItem clip;
        clip.SetFlags(c.flags | ClipperItem::BoundsStale | ClipperItem::PrepareShapes);
        clip.SetBounds(c.bounds);
        clip.SetTransform(c.transform);
        IRect r = c.start;
        clip.GetViewportRect(r, kView);
        EXPECT_EQ(r, c.expected) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

TEST(ClipperItem, ViewportRectBringsTransformedBoundsUpToDate)
{
    ClipperItem clip;
    clip.SetFlags(ClipperItem::Inside | ClipperItem::BoundsStale | ClipperItem::PrepareShapes);
    clip.SetBounds({0, 0, 10, 10});
    IRect r;
    clip.GetViewportRect(r, kView);
    EXPECT_EQ(r, IRect(-8, -8, 16, 16));
    // The stale mark and the shapes' preparation mark are cleared.
    EXPECT_EQ(clip.Flags(), int(ClipperItem::Inside));

    // A new transform marks the bounds stale again and the next call uses it.
    clip.SetTransform(QTransform::fromTranslate(100, 0));
    EXPECT_TRUE(clip.Flags() & ClipperItem::BoundsStale);
    r = IRect();
    clip.GetViewportRect(r, kView);
    EXPECT_EQ(r, IRect(96, -8, 112, 16));
    EXPECT_FALSE(clip.Flags() & ClipperItem::BoundsStale);
    const DRectD& t = clip.TransformedBounds();
    EXPECT_EQ(t, DRectD(100, 0, 110, 10));
}

TEST(ClipperItem, TransformedBoundsOfEmptyBoundsAreEmpty)
{
    ClipperItem clip;
    clip.SetTransform(QTransform::fromTranslate(50, 50));
    clip.SetBounds({3, 3, 3, 8});
    EXPECT_TRUE(clip.TransformedBounds().isEmpty());
    EXPECT_EQ(clip.TransformedBounds(), DRectD(0, 0, 0, 0));
}
