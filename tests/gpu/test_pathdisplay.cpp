/*
 * Drives a PathDisplay through its setters and reads the result back from its two decorations: one
 * holds the outline as a single path shape, the other a pair of square area shapes per anchor
 * mark. setPaths takes the paths, a selection that decides which anchors get marks and an optional
 * transform that places them, while setScale sizes the marks. A Recorder listens to one
 * decoration, so the moment of its creation decides which repaint requests a test sees. Mark
 * shapes survive a rebuild, so the tests check the number of marks and the number of shapes
 * separately.
 */
#include "gpu/PathDisplay.h"
#include "gpu/DecorationShapes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using GPU::cDecoShape;
using GPU::cShapeArea;
using GPU::cShapePath;
using GPU::Decoration;
using GPU::DRect;

namespace {

const QColor kPathColor(24, 132, 236, 255);

// Observes a decoration: records its repaint requests; its shapes are read
// back through the decoration's own accessors.
struct Recorder {
    // Held by reference, so the PathDisplay that owns the decoration must outlive the recorder;
    // the tests declare it first.
    Decoration& d;
    std::vector<bool> repaints;
    QMetaObject::Connection c;
    explicit Recorder(Decoration& deco) : d(deco)
    {
        d.SetConnected(true);
        // Hooked up after SetConnected, so nothing that call emits is recorded. The lambda
        // captures `this` and has no context object to end the connection, hence the disconnect in
        // the destructor.
        c = QObject::connect(&d, &Decoration::Repaint, [this](bool full) { repaints.push_back(full); });
    }
    ~Recorder() { QObject::disconnect(c); }

    const cShapeArea* area(int id) const
    {
        return static_cast<const cShapeArea*>(d.FindShape(cDecoShape::KindArea, id));
    }
    // Counts collapsed marks too: after a rebuild from 10 anchors to 3 it still returns 20.
    int areaCount() const
    {
        int n = 0;
        for (int i = 0; i < d.GetShapeCount(); ++i)
            n += d.GetShape(i)->GetKind() == cDecoShape::KindArea;
        return n;
    }
};

// Path with n anchors along y = 0 at x = 0, 10, 20, ...
VPath* anchorsPath(int n, double y = 0)
{
    // The moveTo is unconditional, so even n = 0 gives one anchor. The raw pointer belongs to the
    // caller until setOf wraps it.
    auto* p = new VPath;
    p->moveTo(0, y);
    for (int i = 1; i < n; ++i)
        p->lineTo(10.0 * i, y);
    return p;
}

SharedPtr<VPaths> setOf(std::initializer_list<VPath*> paths)
{
    SharedPtr<VPaths> s(new VPaths("DocPath"));
    for (VPath* p : paths)
        s->append(VPath::shared_ptr_t(p));
    return s;
}

// Keys are path indices and values are sets of point indices, with -1 standing for all in either
// place. A path with an empty set gets marks, none of them selected: {{0, {0, 2}}, {1, {}}} over
// paths of 3 and 2 anchors gives 5 marks, the first and third selected.
PathSelection sel(PathSelection::Map m)
{
    PathSelection s;
    s.selected = std::move(m);
    return s;
}

} // namespace

TEST(PathDisplay, StartsHiddenWithOnePathShape)
{
    PathDisplay pd;
    const Decoration& path = pd.pathDecoration();
    const Decoration& anchors = pd.anchorDecoration();
    EXPECT_FALSE(path.IsVisible());
    EXPECT_FALSE(anchors.IsVisible());
    EXPECT_EQ(path.GetLayer(), 3);
    EXPECT_EQ(anchors.GetLayer(), 3);
    ASSERT_EQ(path.GetShapeCount(), 1);
    const auto* shape = static_cast<const cShapePath*>(path.FindShape(cDecoShape::KindPath, 1));
    ASSERT_NE(shape, nullptr);
    EXPECT_TRUE(shape->IsVisible());
    EXPECT_EQ(shape->GetStyle(), 2);
    EXPECT_EQ(shape->GetColor(), kPathColor);
    EXPECT_TRUE(shape->GetPaths().isNull());
    EXPECT_EQ(anchors.GetShapeCount(), 0);
    EXPECT_EQ(pd.color(), kPathColor);
    EXPECT_TRUE(pd.showAnchors());
    // With no scale set yet, the tests that measure marks call setScale before setPaths.
    EXPECT_EQ(pd.scale(), 0);
}

TEST(PathDisplay, SelectionDecidesMarks)
{
    const auto paths = setOf({anchorsPath(3), anchorsPath(2, 50)});
    const QTransform id;
    struct Case {
        const char* what;
        PathSelection::Map map;
        int marks;
        // Indexed for each k below `marks`, so it needs at least that many entries.
        std::vector<bool> filled; // per mark: selected (filled in the path colour)
    };
    const Case cases[] = {
        {"no selection: outlines only", {}, 0, {}},
        {"all paths: every anchor, none selected", {{-1, {}}}, 5, {false, false, false, false, false}},
        {"all points: every anchor selected", {{-1, {-1}}}, 5, {true, true, true, true, true}},
        {"one path, one point", {{1, {1}}}, 2, {false, true}},
        {"whole second path, first path's points", {{0, {0, 2}}, {1, {}}}, 5,
         {true, false, true, false, false}},
        {"keys outside the set get no marks", {{2, {-1}}, {7, {}}}, 0, {}},
    };
    for (const Case& c : cases) {
        // A fresh display for each case: shapes left from a larger case would break the count of
        // exactly two per mark.
        PathDisplay pd;
        pd.setScale(1);
        pd.setPaths(paths, sel(c.map), &id, true);
        const Recorder rec(pd.anchorDecoration());
        EXPECT_TRUE(pd.pathDecoration().IsVisible()) << c.what;
        EXPECT_EQ(pd.anchorCount(), c.marks) << c.what;
        EXPECT_EQ(pd.anchorDecoration().IsVisible(), c.marks > 0) << c.what;
        ASSERT_EQ(rec.areaCount(), 2 * c.marks) << c.what;
        for (int k = 0; k < c.marks; ++k) {
            // Shape ids start at 1 and go in pairs, fill before border: mark 0 has ids 1 and 2,
            // mark 3 has 7 and 8.
            const cShapeArea* fill = rec.area(2 * k + 1);
            const cShapeArea* border = rec.area(2 * k + 2);
            ASSERT_TRUE(fill && border) << c.what;
            EXPECT_TRUE(fill->IsFilled());
            EXPECT_FALSE(border->IsFilled());
            const bool selected = c.filled[size_t(k)];
            EXPECT_EQ(fill->GetColor(), selected ? kPathColor : QColor(Qt::white)) << c.what << k;
            EXPECT_EQ(border->GetColor(), selected ? kPathColor : QColor(Qt::black)) << c.what << k;
        }
    }
}

TEST(PathDisplay, MarkGeometry)
{
    auto* p = new VPath;
    p->moveTo(100, 50);
    const auto paths = setOf({p});
    PathDisplay pd;
    pd.setScale(1);
    const QTransform id;
    pd.setPaths(paths, sel({{0, {-1}}}), &id, true);
    const Recorder rec(pd.anchorDecoration());
    // Inclusive corners (97.5, 47.5, 101.5, 51.5) and (96.5, 46.5, 102.5, 52.5),
    // stored with exclusive right and bottom.
    EXPECT_EQ(rec.area(1)->GetRect(), DRect(97.5, 47.5, 102.5, 52.5));
    EXPECT_EQ(rec.area(2)->GetRect(), DRect(96.5, 46.5, 103.5, 53.5));

    // Twice the scale: a 14-unit square around the mapped anchor, and the
    // path decoration gets the transform while the marks are pre-mapped.
    pd.setScale(2);
    // QTransform applies the scale to a point first and the translation after it: x = 100 * 2 +
    // 10, y = 50 * 2 + 20. The other order would give (220, 140).
    const QTransform m = QTransform::fromTranslate(10, 20).scale(2, 2);
    pd.setTransform(m, true);
    // (100, 50) maps to (210, 120).
    EXPECT_EQ(rec.area(1)->GetRect(), DRect(204, 114, 216, 126));
    // The border reaches 3.5 * scale from the anchor, here 7, and the fill stays one unit inside
    // it at any of these scales: 6 here, 2.5 at scale 1.
    EXPECT_EQ(rec.area(2)->GetRect(), DRect(203, 113, 217, 127));
    EXPECT_EQ(pd.pathDecoration().GetTransform(), m);
    // The rectangles are already in mapped coordinates; a transform here would map them a second
    // time.
    EXPECT_TRUE(GPU::IsIdentity(pd.anchorDecoration().GetTransform()));
}

TEST(PathDisplay, PerspectiveTransformMapsAnchors)
{
    auto* p = new VPath;
    p->moveTo(2, 4);
    const auto paths = setOf({p});
    PathDisplay pd;
    pd.setScale(1);
    // At x = 2, w is 2, so both coordinates are halved. Without the division the mark would sit at
    // (2, 4).
    const QTransform persp(1, 0, 0.5, 0, 1, 0, 0, 0, 1); // w = 0.5 x + 1
    pd.setPaths(paths, sel({{-1, {}}}), &persp, true);
    const Recorder rec(pd.anchorDecoration());
    // (2, 4) maps to (1, 2).
    EXPECT_EQ(rec.area(2)->GetRect(), DRect(1 - 3.5, 2 - 3.5, 1 + 3.5, 2 + 3.5));
}

TEST(PathDisplay, RebuildReusesAndCollapsesMarks)
{
    const auto ten = setOf({anchorsPath(10)});
    const auto three = setOf({anchorsPath(3, 5)});
    const QTransform id;
    PathDisplay pd;
    pd.setScale(1);
    pd.setPaths(ten, sel({{-1, {}}}), &id, true);
    // Created after the first build, so the repaints checked below come from the second one alone.
    Recorder rec(pd.anchorDecoration());
    ASSERT_EQ(rec.areaCount(), 20);
    const cShapeArea* shape1 = rec.area(1);

    pd.setPaths(three, sel({{0, {1}}}), &id, true);
    EXPECT_EQ(pd.anchorCount(), 3);
    EXPECT_EQ(rec.areaCount(), 20);
    EXPECT_EQ(rec.area(1), shape1); // reused, not recreated
    // Id 3 is the fill of mark 1, whose anchor is (10, 5): 2.5 units to each side.
    EXPECT_EQ(rec.area(3)->GetRect(), DRect(7.5, 2.5, 12.5, 7.5));
    EXPECT_EQ(rec.area(3)->GetColor(), kPathColor);
    // Ids 7 to 20 belong to marks 3 to 9, which the three-anchor path no longer uses; they keep
    // their place with an empty rectangle.
    for (int id7 = 7; id7 <= 20; ++id7)
        EXPECT_TRUE(rec.area(id7)->GetRect().isEmpty()) << id7;
    for (int id1 = 1; id1 <= 6; ++id1)
        EXPECT_FALSE(rec.area(id1)->GetRect().isEmpty()) << id1;
    EXPECT_FALSE(rec.d.GetShapesBounds().isEmpty());
    // One repaint request per rebuild of a connected decoration.
    EXPECT_EQ(rec.repaints, (std::vector<bool>{true}));

    // An empty selection hides the marks without deleting them.
    pd.setPaths(three, PathSelection(), &id, true);
    EXPECT_EQ(pd.anchorCount(), 0);
    EXPECT_FALSE(pd.anchorDecoration().IsVisible());
    EXPECT_EQ(rec.areaCount(), 20);
}

TEST(PathDisplay, PathShapeFollowsThePathsObject)
{
    const auto a = setOf({anchorsPath(2)});
    const auto b = setOf({anchorsPath(4)});
    PathDisplay pd;
    Recorder rec(pd.pathDecoration());
    // Returns a bare pointer to compare identity, not content; `a` and `b` keep the objects alive
    // meanwhile.
    const auto shapePaths = [&] {
        return static_cast<const cShapePath*>(pd.pathDecoration().FindShape(cDecoShape::KindPath, 1))
            ->GetPaths()
            .get();
    };

    pd.setPaths(a, PathSelection(), nullptr, true);
    EXPECT_EQ(shapePaths(), a.get());
    EXPECT_TRUE(pd.pathDecoration().IsVisible());
    // EndUpdate's full repaint, then the repaint of becoming visible.
    EXPECT_EQ(rec.repaints, (std::vector<bool>{true, true}));
    // The line runs from (0, 0) to (10, 0). The bounds reach half a unit past it on each side, and
    // the bottom also carries PathEpsilon because the path has no height.
    EXPECT_EQ(pd.pathDecoration().GetShapesBounds(), DRect(-0.5, -0.5, 10.5, 0.5 + PathEpsilon));

    // Same object again with pathUnchanged: the shape is not touched.
    rec.repaints.clear();
    pd.setPaths(a, PathSelection(), nullptr, true);
    EXPECT_TRUE(rec.repaints.empty());

    // The last argument is still true, yet a different object must replace the old one. The
    // decoration is already visible, so one repaint comes instead of two.
    pd.setPaths(b, PathSelection(), nullptr, true);
    EXPECT_EQ(shapePaths(), b.get());
    EXPECT_EQ(rec.repaints, (std::vector<bool>{true}));
    EXPECT_EQ(a->refCount(), 1); // the display released a
}

TEST(PathDisplay, NullPathsHideBoth)
{
    const auto paths = setOf({anchorsPath(3)});
    const QTransform id;
    PathDisplay pd;
    pd.setScale(1);
    pd.setPaths(paths, sel({{-1, {-1}}}), &id, true);
    ASSERT_TRUE(pd.pathDecoration().IsVisible());
    ASSERT_TRUE(pd.anchorDecoration().IsVisible());

    // The selection still asks for all points, so it is the null paths alone that must hide the
    // marks.
    pd.setPaths(SharedPtr<VPaths>(), sel({{-1, {-1}}}), &id, true);
    EXPECT_FALSE(pd.pathDecoration().IsVisible());
    EXPECT_FALSE(pd.anchorDecoration().IsVisible());
    EXPECT_TRUE(static_cast<const cShapePath*>(pd.pathDecoration().FindShape(cDecoShape::KindPath, 1))
                    ->GetPaths()
                    .isNull());
    EXPECT_EQ(paths->refCount(), 1);
}

TEST(PathDisplay, ScaleChanges)
{
    const auto paths = setOf({anchorsPath(2)});
    const QTransform id;
    PathDisplay pd;
    pd.setScale(1);
    pd.setPaths(paths, sel({{-1, {}}}), &id, true);
    Recorder rec(pd.anchorDecoration());

    pd.setScale(1 + 1e-7); // within the tolerance
    // The old value is kept exactly, not replaced by the nearly equal one.
    EXPECT_EQ(pd.scale(), 1);
    EXPECT_TRUE(rec.repaints.empty());

    pd.setScale(3);
    EXPECT_EQ(pd.scale(), 3);
    // The marks are resized without another setPaths: 3.5 * 3 = 10.5 around the anchor at (0, 0).
    EXPECT_EQ(rec.area(2)->GetRect(), DRect(-10.5, -10.5, 10.5, 10.5));
    EXPECT_EQ(rec.repaints.size(), 1u);

    // With the marks hidden a new scale is only stored.
    pd.setPaths(paths, PathSelection(), &id, true);
    // Drops whatever hiding the marks recorded, so the check below sees setScale alone.
    rec.repaints.clear();
    pd.setScale(2);
    EXPECT_EQ(pd.scale(), 2);
    EXPECT_TRUE(rec.repaints.empty());
}

TEST(PathDisplay, WithoutTransformMarksStay)
{
    const auto paths = setOf({anchorsPath(2)});
    const QTransform id;
    PathDisplay pd;
    pd.setScale(1);
    pd.setPaths(paths, sel({{-1, {-1}}}), &id, true);
    ASSERT_EQ(pd.anchorCount(), 2);
    // A new selection without a transform rebuilds nothing.
    pd.setPaths(paths, PathSelection(), nullptr, true);
    // Given an identity transform, the same empty selection would have brought the count to 0 and
    // hidden the marks.
    EXPECT_EQ(pd.anchorCount(), 2);
    EXPECT_TRUE(pd.anchorDecoration().IsVisible());
    // Mark 0 keeps the selected colour, so the earlier selection still shows.
    EXPECT_EQ(static_cast<const cShapeArea*>(pd.anchorDecoration().FindShape(cDecoShape::KindArea, 1))->GetColor(),
              kPathColor);
}
