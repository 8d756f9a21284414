// The layer base and its kinds: defaults, copies, visibility, the group's
// child list and tree search (with copy on write three groups deep), the
// visitor walk, position and mask setters with their stale bits, the content
// and mask bounds caches, thumbnails, the effect list and the copy of
// rendered pixels.

#include "LayerEffectTestSupport.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/ContentBounds.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/LayerTransform.h"
#include "document/layers/RasterLayer.h"
#include "document/objects/DocPath.h"
#include "document/shapes/ShapesLayer.h"
#include "document/shapes/SafeTextDocument.h"
#include "document/shapes/TextLayer.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::Document;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;

// A content bounds cache is clean when neither bit is set. CalcContentBounds reads and rewrites
// these two, so masking with them ignores the other flags a layer starts with.
constexpr std::uint32_t kBoundsBits = Layer::Flag_BoundsEmpty | Layer::Flag_BoundsStale;
// The mask setters raise these two together, so a test that first zeroes the flags can compare the
// whole word with this value.
constexpr std::uint32_t kMaskBits = Layer::Flag_MaskBoundsStale | Layer::Flag_MaskPlacementStale;

// A new layer has blendChannels 0 and so does not count as rendered. The non-zero default here
// makes R(1) rendered unless a test hides it or passes blend 0.
Layer::ptr_t R(int id, bool visible = true, std::uint32_t blend = 0x201c)
{
    Layer::ptr_t l(new RasterLayer);
    l->SetId(id);
    l->SetVisible(visible);
    l->SetBlendChannels(blend);
    return l;
}

// The children go straight into the list without InsertChild, so the order in the braces is the
// stored order, with index 0 as the top. The temporaries in the braces are gone after the call,
// which leaves the group as the only owner of such a child; the reference count checks below
// depend on that.
Layer::ptr_t G(int id, std::initializer_list<Layer::ptr_t> children, bool visible = true, std::uint32_t blend = 0x201c)
{
    auto* g = new LayerGroup;
    g->SetId(id);
    g->SetVisible(visible);
    g->SetBlendChannels(blend);
    g->children.assign(children.begin(), children.end());
    return Layer::ptr_t(g);
}

// The cast is unchecked, so the caller must pass a group. The reference points at the very object
// the pointer holds, which lets tests compare addresses, and it lasts only as long as some pointer
// keeps that group alive.
LayerGroup& asGroup(const Layer::ptr_t& p)
{
    return static_cast<LayerGroup&>(*p);
}

std::vector<int> childIds(const LayerGroup& g)
{
    std::vector<int> out;
    for (const auto& c : g.children)
        out.push_back(c->id);
    return out;
}

// With the default empty content nothing is filled, and a size with a zero side gives the
// degenerate channel that the setters and bounds code treat as none. fillRect reads one sample
// through the pointer, so v has to have the channel's own 8 bit type.
Layer::ChannelPtr channel(ISize size, const IRect& content = IRect(0, 0, 0, 0), std::uint8_t v = 255)
{
    Layer::ChannelPtr ch(new DataChannel(size, DataStorage::ChannelType_UInt8));
    if (!content.isEmpty())
        DataStorage::fillRect(*ch, content, &v);
    return ch;
}

// ---------------------------------------------------------------- kinds

TEST(Layer, EveryKindStartsWithTheDefaultFlagsAndIsNotRendered)
{
    const struct {
        // Factories rather than finished layers, so that each row's layer is built inside the loop
        // and handed at once to a counting pointer.
        std::function<Layer*()> make;
        int type, caps;
        const char* name;
    } kinds[] = {
        {[] { return new LayerGroup; }, 0, 0, "LayerGroup"},
        {[] { return new RasterLayer; }, 1, 11, "RasterLayer"},
        {[] { return new AdjustLayer; }, 4, 0, "AdjustLayer"},
        {[] { return new TextLayer; }, 3, 22, "TextLayer"},
        {[] { return new ShapesLayer; }, 5, 38, "ShapesLayer"},
        {[] { return new TextOnPathLayer; }, 7, 54, "TextOnPathLayer"},
    };
    for (const auto& k : kinds) {
        Layer::ptr_t l(k.make());
        // The flags are compared before GetBounds runs further down, because GetBounds may measure
        // and then clear the stale bit.
        EXPECT_EQ(l->flags, 0x96Bu) << k.name;
        EXPECT_EQ(l->blendChannels, 0u) << k.name;
        EXPECT_FALSE(l->IsRendered()) << k.name;
        EXPECT_EQ(l->GetLayerType(), k.type) << k.name;
        EXPECT_EQ(l->GetCapabilities(), k.caps) << k.name;
        EXPECT_EQ(l->objectName(), k.name);
        EXPECT_NE(l->GetPixels(), nullptr) << k.name;
        // Kinds without content of their own have empty, clean bounds.
        if (k.type == 0 || k.type == 4) {
            EXPECT_TRUE(l->GetBounds().isEmpty()) << k.name;
            EXPECT_EQ(l->flags & kBoundsBits, 0u) << k.name;
        }
    }
    // One shared empty plane for kinds without pixels.
    LayerGroup g;
    AdjustLayer a;
    RasterLayer r;
    // GetPixels gives a valid pointer even when there is nothing to draw, so a null check says
    // nothing about content. Callers have to look at the size, which is 0 wide here.
    EXPECT_EQ(g.GetPixels(), a.GetPixels());
    EXPECT_EQ(r.GetPixels(), g.GetPixels());
    EXPECT_EQ(g.GetPixels()->width(), 0);
}

// A layer counts when it is visible and has at least one blend bit, the alpha bit alone being
// enough. A group also needs a rendered child, and the question is passed down: group 1 holds
// group 2, which holds hidden 3 and visible 4, so 4 makes both groups rendered. A hidden group is
// out whatever it contains.
TEST(Layer, IsRendered)
{
    const struct {
        const char* what;
        Layer::ptr_t layer;
        bool rendered;
    } cases[] = {
        {"visible, blending", R(1), true},
        {"hidden", R(1, false), false},
        {"no blend channels", R(1, true, 0), false},
        {"only the alpha bit", R(1, true, Layer::Blend_Alpha), true},
        {"empty group", G(1, {}), false},
        {"group of hidden children", G(1, {R(2, false), R(3, false)}), false},
        {"group of one rendered child", G(1, {R(2, false), R(3)}), true},
        {"hidden group of rendered children", G(1, {R(2)}, false), false},
        {"group rendered only deep down", G(1, {G(2, {R(3, false), R(4)})}), true},
        {"group whose nested group is empty", G(1, {G(2, {})}), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.layer->IsRendered(), c.rendered) << c.what;
}

TEST(Layer, CopySharesMasksAndChildrenWithANewSerial)
{
    Layer::ptr_t a = R(7);
    // The fields get values a fresh layer would not have, so that a member left out of the copy
    // shows up as a difference below.
    a->SetName("base");
    a->SetLocks(5);
    a->SetPosition(DPoint(1.5, -2.0));
    a->SetMask(channel(ISize(4, 4)));
    a->SetVectorMask(DocPath::ptr_t(new DocPath));
    a->SetMaskOffsetExact(DPoint(3.25, 4.0));
    a->SetThumbnail(QImage(8, 8, QImage::Format_ARGB32), false, "key");
    a->SetCombiner(Scriptable::ptr<LayerCombiner>(new LayerCombiner));
    a->SetCombinerFilter(LayerCombinerFilter::ptr_t(new LayerCombinerFilter));
    a->InsertEffect(Testing::MakeEffect(LayerEffect_DropShadow, LayerEffect::Stage_Behind), -1);
    a->InsertEffect(Testing::MakeEffect(LayerEffect_Bevel, LayerEffect::Stage_Above), -1);
    Layer::ptr_t b(static_cast<Layer*>(a->Clone()));
    // The id names the layer within the document and survives the copy, while the serial tells two
    // objects with the same id apart.
    EXPECT_NE(b->serial(), a->serial());
    EXPECT_EQ(b->objectName(), "RasterLayer");
    EXPECT_EQ(b->id, 7);
    EXPECT_EQ(b->name, "base");
    // The position and mask setters above have raised stale bits, and the copy takes them along.
    // It therefore has to bring its own caches up to date later.
    EXPECT_EQ(b->flags, a->flags);
    EXPECT_EQ(b->locks, 5u);
    EXPECT_EQ(b->position.x, 1.5);
    EXPECT_EQ(b->maskOffset.x, 3.25);
    EXPECT_EQ(b->blendChannels, 0x201cu);
    EXPECT_EQ(b->mask.get(), a->mask.get());
    EXPECT_EQ(b->vectorMask.get(), a->vectorMask.get());
    EXPECT_EQ(b->GetThumbnailKey(false), "key");
    // The blend settings are shared too; the effect list is a new vector
    // holding the same effects.
    ASSERT_TRUE(b->combiner);
    EXPECT_EQ(b->combiner.get(), a->combiner.get());
    EXPECT_EQ(b->combinerFilter.get(), a->combinerFilter.get());
    ASSERT_EQ(b->effects.size(), 2u);
    EXPECT_EQ(b->effects[0].get(), a->effects[0].get());
    EXPECT_EQ(b->effects[1].get(), a->effects[1].get());
    // One reference from each layer's list. The effects are shared, so a change made directly to
    // one of them would show in both layers.
    EXPECT_EQ(a->effects[0]->refCount(), 2);
    // Inserting into the copy leaves the original at two effects, which proves that the lists
    // themselves are separate.
    b->InsertEffect(Testing::MakeEffect(LayerEffect_Satin), 0);
    EXPECT_EQ(a->effects.size(), 2u);

    Layer::ptr_t g = G(1, {R(2), R(3)});
    Layer::ptr_t h(static_cast<Layer*>(g->Clone()));
    EXPECT_NE(&asGroup(g).children, &asGroup(h).children);
    EXPECT_EQ(asGroup(g).children[0].get(), asGroup(h).children[0].get());
    // Cloning a group copies one level only: the list is new, the children are the same objects.
    // Whoever wants to change a child of a copy must first make it private, which is the job of
    // FindLayerForWrite for the groups on the way.
    EXPECT_EQ(asGroup(g).children[0]->refCount(), 2);
}

// ---------------------------------------------------------------- child list

TEST(LayerGroup, InsertChild)
{
    const struct {
        const char* what;
        // Index 0 is the top of the stack. With where 2 the new layer goes below the anchor, at
        // the anchor's index plus one; with 0 or 1 it takes the anchor's index and pushes the
        // anchor down. For anchor 3 at index 2 that gives 3 or 2. An anchor that is not found
        // means index 0, even with where 2.
        int anchor, where;
        int index;
        std::vector<int> order;
    } cases[] = {
        {"anchor 0 goes on top", 0, 2, 0, {9, 1, 2, 3}},
        {"below the bottom child", 3, 2, 3, {1, 2, 3, 9}},
        {"where 1 directly above", 2, 1, 1, {1, 9, 2, 3}},
        {"where 0 directly above", 3, 0, 2, {1, 2, 9, 3}},
        {"below the top child", 1, 2, 1, {1, 9, 2, 3}},
        {"missing anchor goes on top", 42, 2, 0, {9, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        Layer::ptr_t g = G(0, {R(1), R(2), R(3)});
        Layer::ptr_t nine = R(9);
        EXPECT_EQ(asGroup(g).InsertChild(nine, c.anchor, c.where), c.index) << c.what;
        EXPECT_EQ(childIds(asGroup(g)), c.order) << c.what;
        // The list holds its own reference beside the local one, so the caller may drop its
        // pointer after inserting.
        EXPECT_EQ(nine->refCount(), 2) << c.what;
    }
}

TEST(LayerGroup, RemoveChildTakesTheFirstDirectChild)
{
    Layer::ptr_t g = G(0, {R(1), R(2), G(5, {R(6)}), R(2)});
    LayerGroup& group = asGroup(g);
    // Two children share id 2, so the address, not the id, has to show which of them was taken.
    // The result of RemoveChild keeps that layer alive once the list has let go of it.
    const Layer* firstTwo = group.children[1].get();
    Layer::ptr_t taken = group.RemoveChild(2);
    EXPECT_EQ(taken.get(), firstTwo);
    EXPECT_EQ(childIds(group), (std::vector<int>{1, 5, 2}));
    EXPECT_FALSE(group.RemoveChild(6)); // not a direct child
    EXPECT_FALSE(group.RemoveChild(42));
    EXPECT_EQ(childIds(group), (std::vector<int>{1, 5, 2}));
}

TEST(LayerGroup, FindLayerSearchesDepthFirstGroupBeforeContents)
{
    // Two layers with id 4: the one inside the upper group is met first;
    // a group's own id wins over a child with the same id.
    Layer::ptr_t g = G(0, {R(1), G(2, {R(4), G(3, {R(3)})}), R(4)});
    // The root has id 0, yet a search for 0 finds nothing: the search covers what is below the
    // group and not the group it is called on.
    const LayerGroup& root = asGroup(g);
    EXPECT_FALSE(root.FindLayer(0));
    EXPECT_FALSE(root.FindLayer(42));
    // The walk goes 1, group 2, then into group 2, where it meets a 4 before it gets to the 4 in
    // the root's own list.
    EXPECT_EQ(root.FindLayer(4).get(), asGroup(root.children[1]).children[0].get());
    // Group 3 is compared before its contents, so the group is returned and not the raster layer 3
    // inside it.
    EXPECT_EQ(root.FindLayer(3)->GetLayerType(), Layer::Type_Group);
    RasterLayer plain;
    // A layer that cannot hold children answers both searches with an empty pointer, so callers
    // need not ask for the kind first.
    EXPECT_FALSE(plain.FindLayer(1));
    EXPECT_FALSE(plain.FindLayerForWrite(1));
}

TEST(LayerGroup, FindLayerForWriteDetachesEveryGroupOnTheWayButNotTheLayer)
{
    // The named pointers g1, g2 and g3 stay alive through the test, so each group is shared and
    // has to be copied on the way down. They also give the addresses of the old tree to compare
    // with.
    Layer::ptr_t leaf = R(4);
    Layer::ptr_t g3 = G(3, {leaf});
    Layer::ptr_t g2 = G(2, {g3});
    Layer::ptr_t g1 = G(1, {g2, R(9)});
    LayerGroup::ptr_t oldRoot(new LayerGroup);
    oldRoot->children = {g1};
    LayerGroup::ptr_t root = oldRoot; // the new version's root, shared

    // The root must be made private first. The search replaces child pointers inside the group it
    // is called on, so on a shared root it would alter the old version too.
    root.detach();
    // Going down, the search swaps g1, g2 and g3 for copies, each in the list of the copy above
    // it. The result is a reference to the pointer in the last copy's list, so the caller can
    // detach or replace the layer in place. It stays valid only while that list is not changed.
    Layer::ptr_t& slot = root->FindLayerForWrite(4);
    ASSERT_TRUE(slot);
    // The leaf itself is not copied. A caller that means to change it still has to detach it
    // through the slot.
    EXPECT_EQ(slot.get(), leaf.get());

    // Raw pointers on purpose: a counting pointer would make the copies shared again, and the
    // second search below would then copy them once more.
    const Layer* n1 = root->children[0].get();
    const Layer* n2 = asGroup(root->children[0]).children[0].get();
    const Layer* n3 = asGroup(asGroup(root->children[0]).children[0]).children[0].get();
    EXPECT_NE(n1, g1.get());
    EXPECT_NE(n2, g2.get());
    EXPECT_NE(n3, g3.get());
    // The old tree is untouched and still holds the same leaf.
    EXPECT_EQ(oldRoot->children[0].get(), g1.get());
    EXPECT_EQ(asGroup(g3).children[0].get(), leaf.get());
    // Shared between the two trees plus the test's own pointer.
    EXPECT_EQ(leaf->refCount(), 3);
    // A sibling off the path stays shared.
    EXPECT_EQ(asGroup(root->children[0]).children[1].get(), asGroup(g1).children[1].get());

    // A second write search in the now private tree copies nothing more.
    Layer::ptr_t& again = root->FindLayerForWrite(4);
    // With single owners all along the path there is nothing to detach, so the same slot comes
    // back, down to its address.
    EXPECT_EQ(&again, &slot);
    EXPECT_EQ(root->children[0].get(), n1);
    EXPECT_FALSE(root->FindLayerForWrite(42));
}

// ---------------------------------------------------------------- visitor

class Recorder : public LayerVisitor {
public:
    using LayerVisitor::LayerVisitor;
    std::string log; // E enter, L leave, V visit, each with the id
    // No layer in these trees has id -1, so the walk runs to its end by default.
    int stopAt = -1;

    void EnterGroup(LayerGroup* g) override
    {
        // The mark is written before the call is passed on, so a visit made on entering follows
        // it, as in E0 V0. LeaveGroup below does the same, which gives L0 V0.
        log += " E" + std::to_string(g->id);
        LayerVisitor::EnterGroup(g);
    }
    void LeaveGroup(LayerGroup* g) override
    {
        log += " L" + std::to_string(g->id);
        LayerVisitor::LeaveGroup(g);
    }
    void VisitLayer(Layer* l) override
    {
        // The default visit of each kind ends up here, so one override sees groups and plain
        // layers alike. The id is logged before stop is set, and so the stopping layer is itself
        // in the log.
        log += " V" + std::to_string(l->id);
        if (l->id == stopAt)
            stop = true;
    }
};

TEST(LayerVisitor, WalkOrders)
{
    // root 0 { 1, group 2 { 3, 4 }, 5 }
    const struct {
        const char* what;
        // The two constructor arguments. onEnter decides whether a group gets its own visit before
        // or after its contents; topDown decides whether children are taken in stored order or
        // backwards.
        bool onEnter, topDown;
        // Stopping skips the layers still to come but not the way out. With stop at 3, layers 4
        // and 5 are left out, yet L2 and L0 follow, so what a visitor opens on entering it can
        // close on leaving. When groups are visited on leaving, the root still gets its V0 after a
        // stop at 2.
        int stopAt;
        const char* log;
    } cases[] = {
        {"groups on entering, stored order", true, true, -1, " E0 V0 V1 E2 V2 V3 V4 L2 V5 L0"},
        {"groups on leaving", false, true, -1, " E0 V1 E2 V3 V4 L2 V2 V5 L0 V0"},
        {"bottom up", true, false, -1, " E0 V0 V5 E2 V2 V4 V3 L2 V1 L0"},
        {"stop at the first visit still leaves the root", true, true, 0, " E0 V0 L0"},
        {"stop inside a group leaves it and the root", true, true, 3, " E0 V0 V1 E2 V2 V3 L2 L0"},
        {"stop on leaving a group", false, true, 2, " E0 V1 E2 V3 V4 L2 V2 L0 V0"},
    };
    for (const auto& c : cases) {
        Layer::ptr_t root = G(0, {R(1), G(2, {R(3), R(4)}), R(5)});
        Recorder r(c.onEnter, c.topDown);
        r.stopAt = c.stopAt;
        root->Accept(r);
        EXPECT_EQ(r.log, c.log) << c.what;
    }
    // A walk that starts stopped does nothing.
    Layer::ptr_t root = G(0, {R(1)});
    // The stop flag is read before the root is entered, so not even an E or L is logged. A visitor
    // that was stopped needs the flag cleared before it can walk again.
    Recorder r;
    r.stop = true;
    root->Accept(r);
    EXPECT_TRUE(r.log.empty());
}

TEST(LayerVisitor, EachKindReachesItsOwnVisitAndTheDefaultsForwardToVisitLayer)
{
    // Checks both steps of the dispatch: the layer picks the visit for its kind, and the base
    // version of that visit goes on to VisitLayer. Each layer should therefore leave its kind's
    // word followed by "layer".
    struct Kinds : LayerVisitor {
        std::string log;
        void VisitGroup(LayerGroup* g) override { note(" group", g); }
        void VisitAdjustLayer(Layer* l) override { note(" adjust", l); }
        void VisitRasterLayer(Layer* l) override { note(" raster", l); }
        void VisitShapesLayer(Layer* l) override { note(" shapes", l); }
        void VisitTextLayer(Layer* l) override { note(" text", l); }
        void VisitTextOnPathLayer(Layer* l) override { note(" textpath", l); }
        void VisitLayer(Layer*) override { log += " layer"; }
        // The kind's own visit, then what the default of that visit does.
        void note(const char* kind, Layer* l)
        {
            log += kind;
            // The calls name LayerVisitor explicitly to reach the base version. An unqualified
            // call would come back to the override above and recurse without end.
            if (auto* g = qobject_cast<LayerGroup*>(l))
                LayerVisitor::VisitGroup(g);
            else if (qobject_cast<AdjustLayer*>(l))
                LayerVisitor::VisitAdjustLayer(l);
            else if (qobject_cast<RasterLayer*>(l))
                LayerVisitor::VisitRasterLayer(l);
            else if (qobject_cast<ShapesLayer*>(l))
                LayerVisitor::VisitShapesLayer(l);
            else if (qobject_cast<TextLayer*>(l))
                LayerVisitor::VisitTextLayer(l);
            else
                LayerVisitor::VisitTextOnPathLayer(l);
        }
    };
    LayerGroup::ptr_t root(new LayerGroup);
    root->children = {Layer::ptr_t(new AdjustLayer), Layer::ptr_t(new RasterLayer), Layer::ptr_t(new ShapesLayer),
                      Layer::ptr_t(new TextLayer), Layer::ptr_t(new TextOnPathLayer)};
    Kinds v;
    root->Accept(v);
    // A visitor built without arguments visits the group on entering and takes the children in
    // stored order, hence "group layer" at the front.
    EXPECT_EQ(v.log, " group layer adjust layer raster layer shapes layer text layer textpath layer");
}

// ---------------------------------------------------------------- setters and stale bits

TEST(Layer, PositionSetters)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        DPoint start;
        bool exact;
        DPoint exactTo;
        IPoint intTo;
        // The exact setter compares both coordinates as they are. The int setter compares with the
        // position rounded down: (3.7, -2.2) gives (3, -3), so setting that point keeps the
        // fraction and marks nothing, while (4, -3) replaces the position. NaN and 1e300 have no
        // int to round to, so an int point counts as new there.
        bool marks;
        DPoint result;
    } cases[] = {
        {"same exact point", {3.5, 2.0}, true, {3.5, 2.0}, {}, false, {3.5, 2.0}},
        {"new exact point", {3.5, 2.0}, true, {3.5, 2.25}, {}, true, {3.5, 2.25}},
        {"int point the position rounds down to", {3.7, -2.2}, false, {}, {3, -3}, false, {3.7, -2.2}},
        {"int point elsewhere", {3.7, -2.2}, false, {}, {4, -3}, true, {4.0, -3.0}},
        {"int point beside a non-finite position", {nan, 0.0}, false, {}, {0, 0}, true, {0.0, 0.0}},
        {"int point beside a huge position", {1e300, -1e300}, false, {}, {0, 0}, true, {0.0, 0.0}},
    };
    for (const auto& c : cases) {
        RasterLayer l;
        // The field is written directly and the flags are zeroed afterwards, so that whatever is
        // set at the end comes from the one setter under test.
        l.position = c.start;
        l.SetFlags(0);
        if (c.exact)
            l.SetPosition(c.exactTo);
        else
            l.SetPositionInt(c.intTo);
        EXPECT_EQ(l.flags, c.marks ? std::uint32_t(Layer::Flag_BoundsStale | Layer::Flag_PositionStale) : 0u) << c.what;
        EXPECT_EQ(l.position.x, c.result.x) << c.what;
        EXPECT_EQ(l.position.y, c.result.y) << c.what;
    }
}

TEST(Layer, MaskSetters)
{
    const struct {
        const char* what;
        std::function<void(Layer&)> change;
        // Setting a channel marks the mask even when there was none before and none results.
        // GetMaskForWrite marks at once, because it cannot see when the caller writes through the
        // result. Offsets mark only on a real change, with (1.5, 2.5) rounding down to (1, 2).
        std::uint32_t marks;
        // HasMask speaks of the pixel mask alone: a layer with just a vector mask still answers
        // false.
        bool hasMask;
    } cases[] = {
        {"empty channel leaves no mask", [](Layer& l) { l.SetMask(channel(ISize(0, 5))); }, kMaskBits, false},
        {"null channel", [](Layer& l) { l.SetMask(Layer::ChannelPtr()); }, kMaskBits, false},
        {"channel", [](Layer& l) { l.SetMask(channel(ISize(2, 2))); }, kMaskBits, true},
        {"exact offset, same", [](Layer& l) { l.SetMaskOffsetExact(DPoint(1.5, 2.5)); }, 0, false},
        {"exact offset, new", [](Layer& l) { l.SetMaskOffsetExact(DPoint(1.5, 2.75)); }, kMaskBits, false},
        {"int offset it rounds down to", [](Layer& l) { l.SetMaskOffset(IPoint(1, 2)); }, 0, false},
        {"int offset elsewhere", [](Layer& l) { l.SetMaskOffset(IPoint(1, 3)); }, kMaskBits, false},
        {"invalidate", [](Layer& l) { l.InvalidateMask(); }, kMaskBits, false},
        {"for write", [](Layer& l) { l.GetMaskForWrite(); }, kMaskBits, false},
        {"vector mask marks nothing", [](Layer& l) { l.SetVectorMask(DocPath::ptr_t(new DocPath)); }, 0, false},
    };
    for (const auto& c : cases) {
        RasterLayer l;
        l.maskOffset = DPoint(1.5, 2.5);
        l.SetFlags(0);
        c.change(l);
        EXPECT_EQ(l.flags, c.marks) << c.what;
        EXPECT_EQ(l.HasMask(), c.hasMask) << c.what;
    }
}

TEST(Layer, MoveOfTheBaseAndOfAnAdjustmentLayer)
{
    DataStorage::tBufferMgr<PixelPlane> scratch;
    LayerGroup g;
    g.SetFlags(0);
    g.Move(DPoint(1.5, -2.0), ISize(10, 10), scratch, 0);
    EXPECT_EQ(g.position.x, 1.5);
    EXPECT_EQ(g.position.y, -2.0);
    // Unlike SetPosition, the base Move leaves the bounds bit alone and marks only the position.
    EXPECT_EQ(g.flags, std::uint32_t(Layer::Flag_PositionStale));

    AdjustLayer a;
    a.SetFlags(Layer::Flag_PositionStale | Layer::Flag_Visible);
    a.Move(DPoint(1.5, -2.0), ISize(10, 10), scratch, 0);
    // An adjustment layer does not take on the position. It also drops a pending position bit,
    // while the visible flag stays as it was.
    EXPECT_EQ(a.position.x, 0.0);
    EXPECT_EQ(a.flags, std::uint32_t(Layer::Flag_Visible));
}

TEST(Layer, TransformPlacesThePixelsAtThePosition)
{
    DataStorage::tBufferMgr<PixelPlane> scratch;
    RasterLayer l;
    l.position = DPoint(10.5, -3.0);
    // The position is already set here, but without pixels there is nothing to place and the
    // matrix stays the identity.
    EXPECT_TRUE(l.GetTransform(scratch).matrix.isIdentity());
    l.SetPixels(PixelPlane::ptr_t(new PixelPlane(0x2000, DataStorage::ChannelType_UInt8, ISize(20, 8))));
    const LayerTransform xf = l.GetTransform(scratch);
    EXPECT_EQ(xf.size[0], 20.0);
    EXPECT_EQ(xf.size[1], 8.0);
    const QPointF tl = xf.matrix.map(QPointF(0, 0));
    const QPointF br = xf.matrix.map(QPointF(20, 8));
    // The matrix takes plane coordinates to document coordinates and keeps the fraction: (0, 0)
    // lands on (10.5, -3) and the far corner (20, 8) on (30.5, 5).
    EXPECT_DOUBLE_EQ(tl.x(), 10.5);
    EXPECT_DOUBLE_EQ(tl.y(), -3.0);
    EXPECT_DOUBLE_EQ(br.x(), 30.5);
    EXPECT_DOUBLE_EQ(br.y(), 5.0);
    // An empty plane leaves the layer without pixels.
    l.SetPixels(PixelPlane::ptr_t(new PixelPlane(0x2000, DataStorage::ChannelType_UInt8, ISize(0, 8))));
    EXPECT_FALSE(l.pixels);
}

// ---------------------------------------------------------------- bounds caches

TEST(Layer, ContentBoundsCache)
{
    // Content: samples in (10, 10)-(20, 20) of a 64 x 64 alpha channel; the
    // cache may hold a stale rectangle that the rules keep or widen.
    const IRect none(0, 0, 0, 0);
    const IRect content(10, 10, 20, 20);
    const struct {
        const char* what;
        // The cache before the call, often wrong on purpose, so that the result tells a kept
        // rectangle from a scanned one. (0, 0)-(5, 5) misses the content altogether; getting the
        // content back means that the whole channel was read.
        IRect cache;
        // With the empty bit set the changed rectangle is not used as a limit. (40, 40)-(50, 50)
        // holds no samples, yet the content is found.
        std::uint32_t flags;
        bool withChangedRect;
        // Strictly inside means clear of all four sides. Such a change cannot touch the outermost
        // rows and columns of the cached box nor reach beyond it, so the box stands without a
        // scan. (0, 1)-(59, 59) shares the left side with the cache and therefore forces one.
        IRect changed;
        // When cache and change overlap, only their union is searched: (12, 12)-(40, 40) here,
        // which cuts the content to (12, 12)-(20, 20). The caller's rectangle must thus cover all
        // that changed since the last measurement. When they are apart, the find inside the
        // change, (10, 10)-(16, 16), is joined to the cache, and the box may come out larger than
        // the content.
        IRect expected;
        // The bit stays up in the last case because nothing was found in the change and the old
        // box was not looked at again. A later call still has something to measure.
        std::uint32_t flagsAfter;
    } cases[] = {
        {"no rectangle: whole scan", IRect(0, 0, 5, 5), Layer::Flag_BoundsStale, false, none, content, 0},
        {"empty rectangle: whole scan", IRect(0, 0, 5, 5), Layer::Flag_BoundsStale, true, none, content, 0},
        {"known empty: whole scan", none, Layer::Flag_BoundsEmpty, true, IRect(40, 40, 50, 50), content, 0},
        {"empty cache: only inside the rectangle", none, Layer::Flag_BoundsStale, true, IRect(15, 0, 64, 64),
         IRect(15, 10, 20, 20), 0},
        {"strictly inside: kept without a scan", IRect(0, 0, 60, 60), Layer::Flag_BoundsStale, true,
         IRect(1, 1, 59, 59), IRect(0, 0, 60, 60), 0},
        {"touching an edge is not inside", IRect(0, 0, 60, 60), Layer::Flag_BoundsStale, true, IRect(0, 1, 59, 59),
         content, 0},
        {"overlapping: scan over the union", IRect(12, 12, 30, 30), Layer::Flag_BoundsStale, true,
         IRect(25, 25, 40, 40), IRect(12, 12, 20, 20), 0},
        {"disjoint with content: united", IRect(50, 50, 60, 60), Layer::Flag_BoundsStale, true, IRect(0, 0, 16, 16),
         IRect(10, 10, 60, 60), 0},
        {"disjoint without content: cache and stale bit stay", IRect(50, 50, 60, 60), Layer::Flag_BoundsStale, true,
         IRect(30, 0, 40, 5), IRect(50, 50, 60, 60), Layer::Flag_BoundsStale},
    };
    for (const auto& c : cases) {
        RasterLayer l;
        const Layer::ChannelPtr alpha = channel(ISize(64, 64), content);
        l.SetFlags(c.flags);
        l.contentBounds = c.cache;
        // A null pointer stands for an unknown extent and leads to a full scan, the same as an
        // empty rectangle.
        l.CalcContentBounds(alpha.get(), c.withChangedRect ? &c.changed : nullptr);
        EXPECT_EQ(l.contentBounds, c.expected) << c.what;
        EXPECT_EQ(l.flags, c.flagsAfter) << c.what;
    }
}

TEST(Layer, ContentBoundsWithoutChannel)
{
    RasterLayer l;
    l.SetFlags(Layer::Flag_BoundsStale);
    l.contentBounds = IRect(1, 2, 3, 4);
    l.CalcContentBounds(nullptr, nullptr);
    // Having no channel is a final answer, not a stale one: the empty bit replaces the stale bit
    // and the rectangle is cleared.
    EXPECT_EQ(l.flags, std::uint32_t(Layer::Flag_BoundsEmpty));
    EXPECT_TRUE(l.contentBounds.isEmpty());

    // Already known empty: nothing is touched, not even the stale bit.
    l.SetFlags(kBoundsBits);
    l.contentBounds = IRect(1, 2, 3, 4);
    // A channel without width is treated like no channel. As the empty bit is already set the call
    // returns early, so the rectangle may hold old values while that bit is up.
    const Layer::ChannelPtr flat = channel(ISize(0, 3));
    l.CalcContentBounds(flat.get(), nullptr);
    EXPECT_EQ(l.flags, kBoundsBits);
    EXPECT_EQ(l.contentBounds, IRect(1, 2, 3, 4));
}

TEST(Layer, GetBoundsOfARasterLayerFollowsItsAlpha)
{
    RasterLayer l;
    PixelPlane::ptr_t plane(new PixelPlane(0x201c, DataStorage::ChannelType_UInt8, ISize(32, 16)));
    const std::uint8_t v = 9;
    DataStorage::fillRect(*plane->channelForWrite(ChannelId_Alpha), IRect(3, 4, 5, 6), &v);
    l.SetPixels(plane);
    // SetPixels only marks the bounds. The measuring waits until GetBounds, which then clears the
    // bit, so this check has to come first.
    EXPECT_EQ(l.flags & Layer::Flag_BoundsStale, std::uint32_t(Layer::Flag_BoundsStale));
    EXPECT_EQ(l.GetBounds(), IRect(3, 4, 5, 6));
    EXPECT_EQ(l.flags & kBoundsBits, 0u);

    // Without an alpha channel there is no content.
    RasterLayer opaque;
    // This plane has the colour channels but not the alpha, and the bounds are read from alpha
    // alone. Its 8 x 8 pixels thus count as no content.
    opaque.SetPixels(PixelPlane::ptr_t(new PixelPlane(0x1c, DataStorage::ChannelType_UInt8, ISize(8, 8))));
    EXPECT_TRUE(opaque.GetBounds().isEmpty());
}

TEST(Layer, MaskBoundsCache)
{
    const struct {
        const char* what;
        bool withMask;
        std::uint32_t flags;
        // The mask's samples fill (4, 5)-(6, 7), so (1, 1)-(2, 2) in the answer can only come from
        // the cache. With no bit set that old rectangle is returned unchecked, which is why code
        // that writes to a mask has to mark it.
        IRect cache;
        IRect expected;
        // Without a mask the stale bit turns into the empty bit. If the empty bit was up already,
        // nothing is touched and the rectangle comes back as it stands, the same rule as for the
        // content bounds.
        std::uint32_t flagsAfter;
    } cases[] = {
        {"clean cache answers", true, 0, IRect(1, 1, 2, 2), IRect(1, 1, 2, 2), 0},
        {"stale: measured", true, Layer::Flag_MaskBoundsStale, IRect(1, 1, 2, 2), IRect(4, 5, 6, 7), 0},
        {"known empty with a mask: measured", true, Layer::Flag_MaskBoundsEmpty, IRect(0, 0, 0, 0),
         IRect(4, 5, 6, 7), 0},
        {"stale without a mask: known empty", false, Layer::Flag_MaskBoundsStale, IRect(1, 1, 2, 2),
         IRect(0, 0, 0, 0), Layer::Flag_MaskBoundsEmpty},
        {"known empty without a mask stays", false, Layer::Flag_MaskBoundsEmpty | Layer::Flag_MaskBoundsStale,
         IRect(1, 1, 2, 2), IRect(1, 1, 2, 2), Layer::Flag_MaskBoundsEmpty | Layer::Flag_MaskBoundsStale},
    };
    for (const auto& c : cases) {
        RasterLayer l;
        if (c.withMask)
            l.mask = channel(ISize(10, 10), IRect(4, 5, 6, 7));
        l.SetFlags(c.flags);
        l.maskBounds = c.cache;
        EXPECT_EQ(l.GetMaskBounds(), c.expected) << c.what;
        EXPECT_EQ(l.flags, c.flagsAfter) << c.what;
    }
}

TEST(Layer, UniteRects)
{
    // An empty rectangle must not pull the union to the origin: taking the smallest and largest
    // sides of this one and (5, 5)-(6, 6) would give (0, 0)-(6, 6).
    const IRect e(0, 0, 0, 0);
    // A rectangle whose sides are the wrong way round counts as empty as well. If both are empty
    // the first is returned unchanged, so the result may be inverted and should be tested with
    // isEmpty.
    const IRect inverted(9, 9, 1, 1);
    const struct {
        IRect a, b, united;
    } cases[] = {
        {IRect(0, 0, 2, 2), IRect(5, 5, 6, 6), IRect(0, 0, 6, 6)},
        {IRect(0, 0, 2, 2), e, IRect(0, 0, 2, 2)},
        {e, IRect(5, 5, 6, 6), IRect(5, 5, 6, 6)},
        {inverted, IRect(5, 5, 6, 6), IRect(5, 5, 6, 6)},
        {IRect(0, 0, 2, 2), inverted, IRect(0, 0, 2, 2)},
        {inverted, e, inverted},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UniteRects(c.a, c.b), c.united);
}

// ---------------------------------------------------------------- effects

std::vector<int> effectTypes(const Layer& l)
{
    std::vector<int> out;
    for (const auto& e : l.effects)
        out.push_back(e->GetType());
    return out;
}

TEST(Layer, InsertEffect)
{
    // Starting from [DropShadow, Bevel]: where the new Satin lands.
    const struct {
        int index;
        // The place where the effect really landed. A negative index or one at or past the count
        // appends, so 99 in a list of two gives 2.
        int returned;
        // The numbers are effect types: 2 is the drop shadow, 8 the bevel and 4 the satin.
        std::vector<int> order;
    } cases[] = {
        {-1, 2, {2, 8, 4}},
        {INT32_MIN, 2, {2, 8, 4}},
        {2, 2, {2, 8, 4}},  // the count itself appends
        {99, 2, {2, 8, 4}},
        {0, 0, {4, 2, 8}},
        {1, 1, {2, 4, 8}},
    };
    for (const auto& c : cases) {
        RasterLayer l;
        EXPECT_EQ(l.InsertEffect(Testing::MakeEffect(LayerEffect_DropShadow), -1), 0);
        EXPECT_EQ(l.InsertEffect(Testing::MakeEffect(LayerEffect_Bevel), 5), 1);
        EXPECT_EQ(l.InsertEffect(Testing::MakeEffect(LayerEffect_Satin), c.index), c.returned) << c.index;
        EXPECT_EQ(effectTypes(l), c.order) << c.index;
    }
    // Into an empty list index 0 is beyond the count: appended at 0.
    RasterLayer empty;
    EXPECT_EQ(empty.InsertEffect(Testing::MakeEffect(LayerEffect_Satin), 0), 0);
    EXPECT_EQ(empty.effects.size(), 1u);
}

TEST(Layer, CountAndFindEffects)
{
    using Testing::MakeEffect;
    RasterLayer l;
    // Stages 0, 1 and 2 count effects behind, inside and above; 3 counts all of them, and other
    // values give 0.
    EXPECT_EQ(l.CountEffects(3), 0);
    EXPECT_EQ(l.FindEffectByType(LayerEffect_Emboss), -1);
    // Types and stages: the stage comes from the effect, not from its type.
    l.InsertEffect(MakeEffect(LayerEffect_OuterGlow, LayerEffect::Stage_Behind), -1);
    l.InsertEffect(MakeEffect(LayerEffect_InnerGlow, LayerEffect::Stage_Inside), -1);
    l.InsertEffect(MakeEffect(LayerEffect_Emboss, LayerEffect::Stage_Above), -1);
    l.InsertEffect(MakeEffect(LayerEffect_InnerGlow, LayerEffect::Stage_Inside), -1);
    l.InsertEffect(MakeEffect(LayerEffect_Satin, LayerEffect::Stage_Inside), -1);
    l.effects[4]->SetDisabled(true); // disabled effects still count
    const struct {
        int stage, count;
    } stages[] = {{0, 1}, {1, 3}, {2, 1}, {3, 5}, {4, 0}, {-1, 0}};
    for (const auto& c : stages)
        EXPECT_EQ(l.CountEffects(c.stage), c.count) << c.stage;
    // The first match wins: the inner glow sits at 1 and 3, and 1 is returned. A type not in the
    // list gives -1.
    const struct {
        int type, index;
    } types[] = {{LayerEffect_OuterGlow, 0}, {LayerEffect_InnerGlow, 1}, {LayerEffect_Emboss, 2},
                 {LayerEffect_Satin, 4},     {LayerEffect_DropShadow, -1}, {-1, -1}};
    for (const auto& c : types)
        EXPECT_EQ(l.FindEffectByType(c.type), c.index) << c.type;
}

TEST(Layer, SetCombinerFilterReplacesTheFilter)
{
    RasterLayer l;
    EXPECT_FALSE(l.combinerFilter);
    const LayerCombinerFilter::ptr_t f(new LayerCombinerFilter);
    l.SetCombinerFilter(f);
    EXPECT_EQ(l.combinerFilter.get(), f.get());
    // The layer shares the filter instead of copying it; setting an empty pointer later releases
    // that reference and brings the count back to 1.
    EXPECT_EQ(f->refCount(), 2);
    const std::uint32_t flags = l.flags;
    l.SetCombinerFilter(LayerCombinerFilter::ptr_t());
    EXPECT_FALSE(l.combinerFilter);
    EXPECT_EQ(f->refCount(), 1);
    // Changing the filter raises no stale bit, so the flags cannot tell anyone that it was
    // exchanged.
    EXPECT_EQ(l.flags, flags);
}

// ---------------------------------------------------------------- rendered pixels

TEST(Layer, CopyRenderedPixels)
{
    // A rendered plane whose alpha holds one marked sample.
    const auto rendered = [] {
        PixelPlane p(0x201c, DataStorage::ChannelType_UInt8, ISize(20, 10));
        const std::uint8_t v = 200;
        DataStorage::fillRect(*p.channelForWrite(ChannelId_Alpha), IRect(3, 4, 4, 5), &v);
        return p;
    };
    // Four raw pointers that nobody owns until the table below wraps them. Each must be wrapped
    // exactly once, since two separate counting pointers made from raw ones are easily mistaken
    // for one shared owner.
    auto* shapes = new ShapesLayer;
    shapes->data->rendered = rendered();
    auto* text = new TextLayer;
    text->data->Pixels = rendered();
    auto* onPath = new TextOnPathLayer;
    onPath->data->rendered = rendered();
    auto* raster = new RasterLayer;
    raster->SetPixels(PixelPlane::ptr_t(new PixelPlane(rendered())));

    const struct {
        Layer::ptr_t layer;
        DPoint position;
        bool copied;
        // The position rounded down, not cut off: (2.5, -3.25) gives (2, -4), where cutting would
        // give -3.
        IPoint at;
    } cases[] = {
        {Layer::ptr_t(shapes), DPoint(2.5, -3.25), true, IPoint(2, -4)},
        {Layer::ptr_t(text), DPoint(-0.5, 7.0), true, IPoint(-1, 7)},
        {Layer::ptr_t(onPath), DPoint(0, 0), true, IPoint(0, 0)},
        // Painted pixels are not a rendering: nothing is copied.
        {Layer::ptr_t(raster), DPoint(1, 1), false, IPoint(-9, -9)},
        {Layer::ptr_t(new LayerGroup), DPoint(1, 1), false, IPoint(-9, -9)},
        // A position no int holds is not floored.
        {Layer::ptr_t(new TextLayer), DPoint(std::numeric_limits<double>::quiet_NaN(), 0), false, IPoint(-9, -9)},
    };
    for (const auto& c : cases) {
        c.layer->position = c.position;
        // Mask, sample type and size all differ from the rendering, so a success has to replace
        // the whole plane. On failure the size and the (-9, -9) mark show that the outputs were
        // left alone.
        PixelPlane out(0x2, DataStorage::ChannelType_UInt16, ISize(3, 3));
        IPoint at(-9, -9);
        const std::string what = c.layer->objectName().toStdString();
        EXPECT_EQ(c.layer->CopyRenderedPixels(out, at), c.copied) << what;
        EXPECT_EQ(at, c.at) << what;
        if (!c.copied) {
            EXPECT_EQ(out.size(), ISize(3, 3)) << what;
            continue;
        }
        ASSERT_EQ(out.size(), ISize(20, 10)) << what;
        EXPECT_EQ(out.channelMask(), 0x201cu) << what;
        // The marked sample keeps its place within the plane. The layer's position is not worked
        // into the pixels but handed back separately in at.
        EXPECT_EQ(DataStorage::channelContentBounds(*out.channel(ChannelId_Alpha), IRect(0, 0, 20, 10)),
                  IRect(3, 4, 4, 5))
            << what;
        // A copy: changing it leaves the layer's rendering alone.
        const std::uint8_t zero = 0;
        // channelForWrite has to give the copy a channel of its own before the zeros go in;
        // otherwise they would wipe the mark in the layer as well.
        DataStorage::fillRect(*out.channelForWrite(ChannelId_Alpha), IRect(0, 0, 20, 10), &zero);
        const PixelPlane* own = c.layer->GetPixels();
        EXPECT_EQ(DataStorage::channelContentBounds(*own->channel(ChannelId_Alpha), IRect(0, 0, 20, 10)),
                  IRect(3, 4, 4, 5))
            << what;
    }
}

TEST(Layer, TextLayerKeepsItsTextAndRenderingInASharedHolder)
{
    TextLayer a;
    a.data->TextDocument->setPlainText(QStringLiteral("Hello"));
    a.data->Pixels = PixelPlane(0x201c, DataStorage::ChannelType_UInt8, ISize(16, 8));
    const std::uint8_t v = 255;
    DataStorage::fillRect(*a.data->Pixels.channelForWrite(ChannelId_Alpha), IRect(2, 1, 9, 6), &v);
    // The pointer leads into the holder itself, so it is good only while that holder lives and
    // this layer still uses it.
    EXPECT_EQ(a.GetPixels(), &a.data->Pixels);
    EXPECT_EQ(a.GetBounds(), IRect(2, 1, 9, 6));

    Layer::ptr_t b(static_cast<Layer*>(a.Clone()));
    auto& copy = static_cast<TextLayer&>(*b);
    // Cloning the layer does not copy the holder. Until one side detaches it, an edit of the text
    // through either layer shows in both.
    EXPECT_EQ(copy.data.get(), a.data.get());
    EXPECT_EQ(copy.objectName(), "TextLayer");
    // A holder copy keeps the text and shares the rendered channels.
    copy.data.detach();
    EXPECT_NE(copy.data.get(), a.data.get());
    EXPECT_EQ(copy.data->TextDocument->toPlainText(), "Hello");
    // The text document is mutable and gets a real copy, whereas the channels in the plane stay
    // shared until one side asks to write.
    EXPECT_NE(copy.data->TextDocument, a.data->TextDocument);
    EXPECT_EQ(copy.data->Pixels.channel(ChannelId_Alpha), a.data->Pixels.channel(ChannelId_Alpha));
    EXPECT_NE(copy.data->serial(), a.data->serial());
}

// ---------------------------------------------------------------- colour models

// Every set of the channels 0 to 17 against the model read off independently:
// which of the five groups of colour channels the set touches.
TEST(ColorModel, EverySetOfChannels)
{
    // The place in this table plus one is the model number expected from the code, so the order of
    // the rows matters.
    const std::uint32_t groups[] = {1u << ChannelId_Gray,
                                    (1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Blue),
                                    (1u << ChannelId_Cyan) | (1u << ChannelId_Magenta) | (1u << ChannelId_Yellow) |
                                        (1u << ChannelId_Black),
                                    (1u << ChannelId_L) | (1u << ChannelId_A) | (1u << ChannelId_B),
                                    1u << ChannelId_Indexed};
    // All 262144 sets are tried, including those with alpha or other channels outside the five
    // groups, which must not affect the answer.
    for (std::uint32_t set = 0; set < (1u << 18); ++set) {
        int touched = 0, model = 0, exact = 0;
        for (int g = 0; g < 5; ++g) {
            if (set & groups[g]) {
                ++touched;
                // The last group touched overwrites earlier ones, so model and exact mean
                // something only when touched is 1. Red and green without blue give model 2 and
                // exact 0; gray with red touches two groups and yields 0 for both.
                model = g + 1;
                if ((set & groups[g]) == groups[g])
                    exact = g + 1;
            }
        }
        const int subset = touched == 1 ? model : 0;
        const int whole = touched == 1 ? exact : 0;
        // ASSERT ends the test at the first wrong set, where EXPECT could print a message for each
        // of a quarter of a million.
        ASSERT_EQ(ChannelSetColorSpace(set), subset) << std::hex << set;
        ASSERT_EQ(ChannelSetColorSpaceExact(set), whole) << std::hex << set;
        ASSERT_EQ(IsSubtractiveChannelSet(set), subset == ColorModel_CMYK) << std::hex << set;
    }
}

// ---------------------------------------------------------------- thumbnails

TEST(Layer, Thumbnails)
{
    RasterLayer l;
    // Pixels of a QImage made from a size are uninitialised, so the checks stay with sizes and
    // keys. The longer side is limited to 256, which turns 1000 x 500 into 256 x 128.
    l.SetThumbnail(QImage(1000, 500, QImage::Format_ARGB32), false, "k1");
    ASSERT_EQ(l.thumbnails.Images().size(), 1u);
    EXPECT_EQ(l.thumbnails.Images()[0].size(), QSize(256, 128));
    EXPECT_EQ(l.GetThumbnailKey(false), "k1");

    l.SetThumbnail(QImage(200, 100, QImage::Format_ARGB32), false, "k2");
    // A new thumbnail replaces the list instead of adding to it, and an image below the limit is
    // not enlarged.
    ASSERT_EQ(l.thumbnails.Images().size(), 1u);
    EXPECT_EQ(l.thumbnails.Images()[0].size(), QSize(200, 100));

    l.SetThumbnail(QImage(256, 128, QImage::Format_ARGB32), false, "k3");
    QImage out;
    ASSERT_TRUE(l.GetThumbnail(out, false, 64));
    EXPECT_EQ(out.size(), QSize(64, 32));
    EXPECT_EQ(out.text("Thumbnail"), "k3");
    // The 64 pixel version was scaled from the stored image and kept in the list, key included.
    // The same request again finds it there, so the count stays at 2.
    EXPECT_EQ(l.thumbnails.Images().size(), 2u);
    ASSERT_TRUE(l.GetThumbnail(out, false, 64));
    EXPECT_EQ(l.thumbnails.Images().size(), 2u);
    // A size of -1 asks for the image without further scaling, not for the smaller version made
    // last.
    ASSERT_TRUE(l.GetThumbnail(out, false, -1));
    EXPECT_EQ(out.size(), QSize(256, 128));

    // The mask list needs a mask.
    l.SetThumbnail(QImage(10, 10, QImage::Format_ARGB32), true, "m");
    EXPECT_TRUE(l.maskThumbnails.Images().empty());
    EXPECT_FALSE(l.GetThumbnail(out, true, -1));
    // A failed request also clears the output, so an image left from an earlier call cannot be
    // taken for the answer.
    EXPECT_TRUE(out.isNull());
    l.SetMask(channel(ISize(4, 4)));
    l.SetThumbnail(QImage(10, 10, QImage::Format_ARGB32), true, "m");
    EXPECT_EQ(l.GetThumbnailKey(true), "m");

    // A null image without a key clears the list.
    l.SetThumbnail(QImage(), false, QString());
    EXPECT_TRUE(l.thumbnails.Images().empty());
    EXPECT_FALSE(l.GetThumbnail(out, false, 64));
    EXPECT_TRUE(l.GetThumbnailKey(false).isNull());

    // A null image with a key records "known to be empty": the key stays
    // (a null QImage cannot carry a text), no new key is made for it, and
    // the null image is what a request of any size gets.
    l.SetThumbnail(QImage(), false, "empty@9");
    EXPECT_EQ(l.GetThumbnailKey(false), "empty@9");
    EXPECT_FALSE(l.thumbnails.NeedsKey());
    // The return value is what tells the two apart: true with a null image means known to be
    // empty, false means that there is no thumbnail yet.
    ASSERT_TRUE(l.GetThumbnail(out, false, 64));
    EXPECT_TRUE(out.isNull());
}

} // namespace
