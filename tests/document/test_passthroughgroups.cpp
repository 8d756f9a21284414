// Pass-through groups through the scene graph as the program drives it.
// An adjustment layer in a pass-through group acts on everything below the
// group, as its sibling would: alone, beside a small layer, in nested
// groups, through the group's opacity and mask, and again after an edit
// below the group or inside it. In an isolated group it acts on the group's
// own layers only. An empty group as the base of a clipping group hides the
// layers clipped to it, as an empty pixel layer does. Every expected sample
// is worked out by hand: the backdrop holds 51, 102, 153 and 204, so that an
// inversion mixed in by a third stays a whole number.

#include "AdjustTestSupport.h"
#include "SceneGraphTestSupport.h"

#include "document/adjust/AdjustmentKinds.h"
#include "document/layers/AdjustLayer.h"

#include "support/QtAppEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace SceneTest;
using AdjustTest::Samples;

namespace {

::testing::Environment* const qtEnvironment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QCoreApplication>("doc_passthroughgroups_test"));

// Two by two tiles, so that every area below crosses a tile edge.
const ISize kDocSize(80, 70);
const IRect kAll(0, 0, 80, 70);
// The small layer inside the groups: red, across the tile edges.
const IRect kSmall(58, 60, 70, 66);
// The group mask's white part (black elsewhere).
const IRect kMaskOn(30, 0, 80, 70);
constexpr float kThird = 85.0f / 255.0f;

// The backdrop's sample of channel c (0 red, 1 green, 2 blue) at (x, y).
int backdropAt(int x, int y, int c)
{
    static const int values[4] = {51, 102, 153, 204};
    return values[(x / 5 + y / 3 + c) % 4];
}

// The backdrop after an edit over a rectangle across the tile edges: each
// value there replaced by its inversion.
int editedBackdropAt(int x, int y, int c)
{
    const bool edited = x >= 10 && x < 75 && y >= 20 && y < 68;
    return edited ? 255 - backdropAt(x, y, c) : backdropAt(x, y, c);
}

LayerDesc backdrop(const std::function<int(int, int, int)>& value)
{
    LayerDesc desc = fill({0, 0, 0}, 1.0, kAll);
    desc.paint = [value](PixelPlane& plane) {
        const ChannelId ids[3] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
        for (int c = 0; c < 3; ++c) {
            std::vector<std::uint8_t> row(size_t(plane.width()));
            for (int y = 0; y < plane.height(); ++y) {
                for (int x = 0; x < plane.width(); ++x)
                    row[size_t(x)] = std::uint8_t(value(x, y, c));
                DataStorage::setData(*plane.channelForWrite(ids[c]), IRect(0, y, plane.width(), y + 1), row.data(),
                                     unsigned(row.size()));
            }
        }
    };
    return desc;
}

// A new version of the document with the backdrop layer (of the id)
// painted as editedBackdropAt says.
DocumentData::ptr_t withEditedBackdrop(const DocumentData& doc, int backId)
{
    return newVersion(doc, backId, [](Layer& l) {
        auto& raster = static_cast<RasterLayer&>(l);
        PixelPlane::ptr_t plane(new PixelPlane(*raster.GetPixels()));
        backdrop(editedBackdropAt).paint(*plane);
        raster.SetPixels(plane);
    });
}

Layer::ptr_t adjustLayer(const char* kind, float opacity = 1.0f)
{
    const AdjustmentKind* k = FindAdjustmentKind(QString::fromLatin1(kind));
    EXPECT_TRUE(k);
    Scriptable::ptr<AdjustLayer> layer(new AdjustLayer);
    layer->adjustment = MakeAdjustment(*k, QString::fromLatin1(k->sample));
    Scriptable::ptr<LayerCombiner> combiner(new LayerCombiner);
    combiner->SetMode(ModeNormal);
    combiner->SetOpacity(opacity);
    layer->combiner = combiner;
    layer->blendChannels = 0x201c;
    return Layer::ptr_t(layer.get());
}

// The composite of a graph that follows the document's versions.
struct Followed {
    RecordingGraph graph;
    PixelPlane sync(const DocumentData::ptr_t& doc, const std::vector<int>& edited = {})
    {
        graph.SyncDocument(doc, 0, edited, 1);
        graph.Validate(2);
        return CombineTest::snapshot(shownPlane(graph.GetCompositePyramid()));
    }
};

// Compares every RGB sample with want(x, y, c) and alpha with 255; the
// first miss of each channel is reported.
void expectPicture(const PixelPlane& got, const std::function<int(int, int, int)>& want)
{
    const ChannelId ids[3] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
    for (int c = 0; c < 4; ++c) {
        const Samples s(got, c < 3 ? ids[c] : ChannelId_Alpha);
        ASSERT_EQ(s.width, kDocSize.width);
        bool reported = false;
        for (int y = 0; y < s.height && !reported; ++y)
            for (int x = 0; x < s.width && !reported; ++x) {
                const int w = c < 3 ? want(x, y, c) : 255;
                const int g = s.bytes[size_t(y * s.width + x)];
                if (g != w) {
                    ADD_FAILURE() << "channel " << c << " at " << x << "," << y << ": " << g << ", not " << w;
                    reported = true;
                }
            }
    }
}

// What lies below the adjustment: the backdrop, and the red layer where the
// layout has one.
int belowAt(const std::function<int(int, int, int)>& back, bool small, int x, int y, int c)
{
    if (small && kSmall.contains(IPoint(x, y)))
        return c == 0 ? 255 : 0;
    return back(x, y, c);
}

struct GroupCase {
    const char* name;
    bool small;      // a red layer below the adjustment, in the group
    float opacity;   // the group's
    bool masked;     // a group mask, white over kMaskOn
    bool nested;     // the adjustment in a pass-through group inside the group
    bool isolated;   // the group in Normal mode
};

const GroupCase kGroupCases[] = {
    {"alone", false, 1.0f, false, false, false},
    {"beside_small_layer", true, 1.0f, false, false, false},
    {"nested", true, 1.0f, false, true, false},
    {"group_at_a_third", true, kThird, false, false, false},
    {"group_masked", true, 1.0f, true, false, false},
    {"group_masked_at_a_third", false, kThird, true, false, false},
    {"nested_in_group_at_a_third", true, kThird, false, true, false},
    {"isolated_group", true, 1.0f, false, false, true},
    {"isolated_group_at_a_third", true, kThird, false, false, true},
};

// The document of the case over the backdrop; *smallId receives the red
// layer's id (0 without).
DocumentData::ptr_t groupDocument(const GroupCase& c, const std::function<int(int, int, int)>& back, int* smallId)
{
    DocBuilder b(kDocSize);
    b.raster(backdrop(back));
    LayerDesc g;
    g.mode = c.isolated ? ModeNormal : ModePassThrough;
    g.opacity = c.opacity;
    if (c.masked)
        g.mask = maskOf(kDocSize, kMaskOn);
    int parent = b.group(g);
    *smallId = c.small ? b.raster(fill({1, 0, 0}, 1.0, kSmall), parent) : 0;
    if (c.nested) {
        LayerDesc inner;
        inner.mode = ModePassThrough;
        parent = b.group(inner, parent);
    }
    Layer::ptr_t invert = adjustLayer("Invert");
    b.doc->AddLayer(invert, parent, 0, 0);
    return b.doc;
}

// The picture the case should give over the backdrop.
std::function<int(int, int, int)> groupPicture(const GroupCase& c, const std::function<int(int, int, int)>& back)
{
    return [c, back](int x, int y, int c2) {
        const int under = back(x, y, c2);
        if (c.isolated) {
            // The group's own picture is the inverted red layer alone.
            if (!kSmall.contains(IPoint(x, y)))
                return under;
            const int inverted = c2 == 0 ? 0 : 255;
            return c.opacity < 1.0f ? (2 * under + inverted) / 3 : inverted;
        }
        const int below = belowAt(back, c.small, x, y, c2);
        if (c.masked && !kMaskOn.contains(IPoint(x, y)))
            return under;
        // The group's result, the inversion of what lies below, mixed with
        // the backdrop by the opacity.
        return c.opacity < 1.0f ? (2 * under + 255 - below) / 3 : 255 - below;
    };
}

class AdjustmentInGroup : public ::testing::TestWithParam<GroupCase> {};

TEST_P(AdjustmentInGroup, ActsOnEverythingBelowThePassThroughGroup)
{
    const GroupCase& c = GetParam();
    int smallId = 0;
    Followed followed;
    expectPicture(followed.sync(groupDocument(c, backdropAt, &smallId)), groupPicture(c, backdropAt));
}

// The backdrop edited below the group: the adjustment follows it, whether
// or not the group's bottom layer is the one being edited (which puts the
// snapshot of everything below at the bottom of the group).
TEST_P(AdjustmentInGroup, FollowsAnEditBelowTheGroup)
{
    const GroupCase& c = GetParam();
    for (bool editingInside : {false, true}) {
        if (editingInside && !c.small)
            continue;
        SCOPED_TRACE(editingInside ? "editing the group's bottom layer" : "no layer edited");
        int smallId = 0;
        DocumentData::ptr_t doc = groupDocument(c, backdropAt, &smallId);
        const std::vector<int> edited = editingInside ? std::vector<int>{smallId} : std::vector<int>{};
        Followed followed;
        followed.sync(doc, edited);
        const int backId = childIds(*doc->root).front();
        DocumentData::ptr_t next = withEditedBackdrop(*doc, backId);
        expectPicture(followed.sync(next, edited), groupPicture(c, editedBackdropAt));
        if (!smallId)
            continue;
        // Then the red layer inside the group edited: moved off the tile
        // edges it crossed, its old place shows the adjusted backdrop.
        DocumentData::ptr_t third = newVersion(*next, smallId, [](Layer& l) { l.position = DPoint(2, 2); });
        EXPECT_TRUE(CombineTest::samePlanes(followed.sync(third, edited), freshRender(third)));
    }
}

// A layer edited above the bottom of a pass-through group puts the snapshot
// of everything below it into the group, and the render restarts there: an
// edit below the group must reach that snapshot too.
TEST(AdjustmentInGroup, SnapshotInTheGroupFollowsAnEditBelow)
{
    for (bool withAdjustment : {false, true}) {
        SCOPED_TRACE(withAdjustment ? "an adjustment above the edited layer" : "no adjustment");
        DocBuilder b(kDocSize);
        const int backId = b.raster(backdrop(backdropAt));
        LayerDesc g;
        g.mode = ModePassThrough;
        const int parent = b.group(g);
        b.raster(fill({0, 0, 1}, 0.5, IRect(0, 0, 20, 20)), parent);
        const int redId = b.raster(fill({1, 0, 0}, 1.0, kSmall), parent);
        if (withAdjustment) {
            Layer::ptr_t invert = adjustLayer("Invert");
            b.doc->AddLayer(invert, parent, 0, 0);
        }
        Followed followed;
        followed.sync(b.doc, {redId});
        DocumentData::ptr_t next = withEditedBackdrop(*b.doc, backId);
        EXPECT_TRUE(CombineTest::samePlanes(followed.sync(next, {redId}), freshRender(next)));
        DocumentData::ptr_t third = newVersion(*next, redId, [](Layer& l) { l.position = DPoint(2, 2); });
        EXPECT_TRUE(CombineTest::samePlanes(followed.sync(third, {redId}), freshRender(third)));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AdjustmentInGroup, ::testing::ValuesIn(kGroupCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every kind, in a pass-through group whose mask is white everywhere (the
// path that mixes the group's result back through its mask), gives what it
// gives at the top level.
TEST(AdjustmentInGroup, EveryKindUnderAWhollyWhiteMaskAsAtTheTop)
{
    for (const AdjustmentKind& kind : AdjustmentKinds()) {
        const Adjustment::ptr_t sample = MakeAdjustment(kind, QString::fromLatin1(kind.sample));
        if (!sample || !sample->IsCompatible(2))
            continue;
        SCOPED_TRACE(kind.name);
        DocBuilder grouped(kDocSize), flat(kDocSize);
        grouped.raster(backdrop(backdropAt));
        flat.raster(backdrop(backdropAt));
        LayerDesc g;
        g.mode = ModePassThrough;
        g.mask = maskOf(kDocSize, kAll);
        const int parent = grouped.group(g);
        grouped.raster(fill({1, 0, 0}, 1.0, kSmall), parent);
        flat.raster(fill({1, 0, 0}, 1.0, kSmall));
        Layer::ptr_t inGroup = adjustLayer(kind.name);
        grouped.doc->AddLayer(inGroup, parent, 0, 0);
        Layer::ptr_t atTop = adjustLayer(kind.name);
        flat.doc->AddLayer(atTop, 0, 0, 0);
        EXPECT_TRUE(CombineTest::samePlanes(freshRender(grouped.doc), freshRender(flat.doc)));
    }
}

// ---- an empty group as a clipping base

struct EmptyBaseCase {
    const char* name;
    int mode;        // the empty group's
    bool hidden;     // the empty group hidden
    bool inGroup;    // the whole clipping group inside a pass-through group
    bool twoClipped; // a second clipped layer
};

const EmptyBaseCase kEmptyBaseCases[] = {
    {"pass_through", ModePassThrough, false, false, false},
    {"normal", ModeNormal, false, false, false},
    {"pass_through_hidden", ModePassThrough, true, false, false},
    {"two_clipped", ModePassThrough, false, false, true},
    {"inside_a_group", ModePassThrough, false, true, false},
    {"normal_inside_a_group", ModeNormal, false, true, true},
};

class EmptyGroupAsClipBase : public ::testing::TestWithParam<EmptyBaseCase> {};

// Over the backdrop: the empty group, a red layer clipped to it (and a
// green one), then a blue layer not clipped, over kSmall. Only the backdrop
// and the blue layer show; the same with an empty pixel layer as the base.
TEST_P(EmptyGroupAsClipBase, HidesTheClippedLayers)
{
    const EmptyBaseCase& c = GetParam();
    const auto want = [](int x, int y, int ch) {
        if (kSmall.contains(IPoint(x, y)))
            return ch == 2 ? 255 : 0;
        return backdropAt(x, y, ch);
    };
    for (bool pixelBase : {false, true}) {
        SCOPED_TRACE(pixelBase ? "an empty pixel layer as the base" : "the empty group as the base");
        DocBuilder b(kDocSize);
        b.raster(backdrop(backdropAt));
        int parent = 0;
        if (c.inGroup) {
            LayerDesc outer;
            outer.mode = ModePassThrough;
            parent = b.group(outer);
        }
        LayerDesc base = fill({0, 0, 0}, 0.0, IRect(0, 0, 1, 1));
        base.mode = pixelBase ? ModeNormal : c.mode;
        base.hidden = c.hidden;
        if (pixelBase)
            b.raster(base, parent);
        else
            b.group(base, parent);
        LayerDesc red = fill({1, 0, 0}, 1.0, kAll);
        red.clipped = true;
        b.raster(red, parent);
        if (c.twoClipped) {
            LayerDesc green = fill({0, 1, 0}, 1.0, IRect(5, 5, 70, 60));
            green.clipped = true;
            b.raster(green, parent);
        }
        b.raster(fill({0, 0, 1}, 1.0, kSmall), parent);
        Followed followed;
        expectPicture(followed.sync(b.doc), want);
        // A new version, the nodes set up against the previous ones, keeps
        // them hidden.
        const PixelPlane again = followed.sync(newVersion(*b.doc, 0, [](Layer&) {}));
        expectPicture(again, want);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EmptyGroupAsClipBase, ::testing::ValuesIn(kEmptyBaseCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
