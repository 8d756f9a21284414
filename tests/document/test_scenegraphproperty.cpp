// Seeded random edit sequences, each edit a new document version: after
// every synchronisation and validation the graph's level-0 composite equals
// what a fresh graph renders for the same version, bit for bit, and (for
// documents the reference compositor handles) the reference.

#include "SceneGraphTestSupport.h"

#include "gpu/FastViewport.h"

#include "support/QtAppEnvironment.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

using namespace SceneTest;

namespace {

// Overlay in the blend-mode table.
constexpr int kModeOverlay = 30;

::testing::Environment* const qtEnvironment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QCoreApplication>("doc_scenegraphproperty_test"));

// Builds version one from the bottom up: a white base, a Multiply fill, a group holding a Screen
// fill and a masked fill, and an Overlay fill on top. The edits below thus find both rasters and a
// group to act on.
DocumentData::ptr_t startDocument()
{
    DocBuilder b(Cases::kSize);
    b.raster(Cases::white());
    LayerDesc m = fill({1, 0.2, 0}, 1.0, IRect(0, 0, 160, 120));
    m.mode = ModeMultiply;
    b.raster(m);
    const int group = b.group(LayerDesc{});
    LayerDesc s = fill({0, 0.3, 1}, 0.7, IRect(64, 40, 256, 192));
    s.mode = ModeScreen;
    b.raster(s, group);
    LayerDesc masked = fill({0, 1, 0}, 0.9, IRect(30, 30, 200, 170));
    // The mask has the size of the fill's rectangle (200 - 30 by 170 - 30), and its offset equals
    // that rectangle's top left corner.
    masked.mask = maskOf(ISize(170, 140), IRect(20, 20, 120, 100), 1.0, 0.25);
    masked.mask->offset = IPoint(30, 30);
    b.raster(masked, group);
    LayerDesc o = fill({0.8, 0.8, 0.1}, 0.6, IRect(120, 0, 256, 100));
    o.mode = kModeOverlay;
    b.raster(o);
    return b.doc;
}

// Every layer id, depth first.
void collect(const LayerGroup& group, std::vector<const Layer*>& out)
{
    // A group goes in before its children, and the group passed in first is itself left out, so
    // the root is never picked as a target. The pointers are borrowed and last only as long as the
    // document.
    for (const auto& child : group.children) {
        out.push_back(child.get());
        if (auto* sub = dynamic_cast<const LayerGroup*>(child.get()))
            collect(*sub, out);
    }
}

// Clone before setting a mode or opacity: the earlier version may still hold the same combiner,
// and its values must stay as they were.
Scriptable::ptr<LayerCombiner> combinerCopy(const Layer& l)
{
    return Scriptable::ptr<LayerCombiner>(static_cast<LayerCombiner*>(l.combiner->Clone()));
}

struct Step {
    std::string what;
    DocumentData::ptr_t doc;
};

// One random edit of the document as a new version.
Step randomEdit(const DocumentData& doc, std::mt19937& rng)
{
    // No edit adds or removes a layer, so the list keeps the six layers of the start document and
    // the modulo never divides by zero.
    std::vector<const Layer*> layers;
    collect(*doc.root, layers);
    const Layer* target = layers[rng() % layers.size()];
    const bool raster = dynamic_cast<const RasterLayer*>(target) != nullptr;
    const int id = target->id;
    const int kind = int(rng() % 9);
    std::ostringstream what;
    auto edit = [&](const std::function<void(Layer&)>& change) { return newVersion(doc, id, change); };
    switch (kind) {
    case 0: // paint a dab
        // Only a raster has pixels to paint; a group goes on to the move below.
        if (raster) {
            const int x = int(rng() % 100), y = int(rng() % 80), v = int(rng() % 256);
            what << "paint " << id << " at " << x << "," << y << " value " << v;
            return {what.str(), edit([=](Layer& l) {
                        auto& r = static_cast<RasterLayer&>(l);
                        // Paint into a copy of the plane, so the earlier version keeps its pixels.
                        // The dab can reach 139 by 109, hence the clipping to the plane.
                        PixelPlane::ptr_t plane(new PixelPlane(*r.GetPixels()));
                        const IRect dab = IRect(x, y, x + 40, y + 30).intersected(plane->rect());
                        CombineTest::fillUnit(*plane->channelForWrite(ChannelId_Green), dab, v / 255.0);
                        r.SetPixels(plane);
                    })};
        }
        [[fallthrough]];
    case 1: { // move
        // Each shift runs from -20 to 20; a layer may end up partly outside the canvas.
        const int dx = int(rng() % 41) - 20, dy = int(rng() % 41) - 20;
        what << "move " << id << " by " << dx << "," << dy;
        return {what.str(), edit([=](Layer& l) { l.position = DPoint(l.position.x + dx, l.position.y + dy); })};
    }
    case 2: // mask on or off
        what << "toggle blend through mask " << id;
        return {what.str(), edit([](Layer& l) { l.blendChannels ^= Layer::Blend_Mask; })};
    case 3: { // mode and opacity
        static const int modes[] = {ModeNormal, ModeMultiply, ModeScreen, kModeOverlay};
        const int mode = modes[rng() % 4];
        // Hundredths from 0 to 1, both ends included: a draw of 37 gives 0.37.
        const float opacity = float(rng() % 101) / 100.0f;
        what << "mode " << id << " " << mode << " opacity " << opacity;
        return {what.str(), edit([=](Layer& l) {
                    l.combiner = combinerCopy(l);
                    // A group that draws Normal keeps its mode, so a pass-through group stays
                    // pass-through and changes only its opacity.
                    if (!dynamic_cast<LayerGroup*>(&l) || mode != ModeNormal)
                        l.combiner->SetMode(mode);
                    l.combiner->SetOpacity(opacity);
                })};
    }
    case 4: { // reorder inside the holding group
        // The root is addressed as 0, any other group by its id.
        const int parent = doc.FindParentGroup(id) == doc.root.get() ? 0 : doc.FindParentGroup(id)->id;
        what << "reorder in group " << parent;
        return {what.str(), newVersion(doc, parent, [](Layer& g) {
                    auto& c = static_cast<LayerGroup&>(g).children;
                    // The first child becomes the last: A B C turns into B C A. A lone child stays
                    // put, yet a new version is still made.
                    if (c.size() > 1)
                        std::rotate(c.begin(), c.begin() + 1, c.end());
                })};
    }
    case 5: // hide or show
        what << "toggle visible " << id;
        return {what.str(), edit([](Layer& l) { l.flags ^= Layer::Flag_Visible; })};
    case 6: // group mode between isolated and pass-through
        what << "group mode " << id;
        return {what.str(), edit([](Layer& l) {
                    if (dynamic_cast<LayerGroup*>(&l)) {
                        l.combiner = combinerCopy(l);
                        // Any mode but pass-through becomes pass-through, and the way back is
                        // always Normal: a Multiply group toggled twice ends as Normal.
                        l.combiner->SetMode(l.combiner->GetMode() == ModePassThrough ? ModeNormal : ModePassThrough);
                    }
                })};
    case 7: // clip onto the layer below
        what << "toggle clipped " << id;
        return {what.str(), edit([](Layer& l) { l.flags ^= Layer::Flag_Clipped; })};
    default: { // opacity as the adjustment of the picture (the oracle knows no adjustment layers)
        what << "opacity " << id;
        return {what.str(), edit([](Layer& l) {
                    l.combiner = combinerCopy(l);
                    l.combiner->SetOpacity(0.5f);
                })};
    }
    }
}

class SceneGraphProperty : public ::testing::TestWithParam<unsigned> {};

// One graph lives through all the versions, so whatever it keeps from earlier ones is put to the
// test against a graph that starts from nothing.
TEST_P(SceneGraphProperty, EveryVersionRendersAsAFreshGraph)
{
    // The seed fixes the whole run, since the edits and the viewport choice below draw from this
    // one generator. An added or reordered draw changes every later step of each seed.
    std::mt19937 rng(GetParam());
    // Declared before the graph and so destroyed after it: a failed assertion can leave the test
    // while the viewport is still attached.
    GPU::FastViewport viewport;
    viewport.SetBaseSize(Cases::kSize);
    viewport.SetGeometry(IRect(0, 0, 100, 80));

    RecordingGraph g;
    DocumentData::ptr_t doc = startDocument();
    std::vector<std::string> sequence{"start"};
    g.SyncDocument(doc, 0, {}, 1);
    g.Validate(2);
    for (int step = 0; step < 12; ++step) {
        Step next = randomEdit(*doc, rng);
        sequence.push_back(next.what);
        doc = next.doc;
        const std::vector<int> selected{childIds(*doc->root).back()};
        g.SyncDocument(doc, 0, selected, 1);
        // About one step in three first validates with a small viewport attached, so the full
        // validation then starts from a graph that has already done some work.
        if (rng() % 3 == 0) {
            g.AttachViewport(&viewport);
            // Read the count before validating; taken afterwards, it could already include the
            // validation being waited for, and the wait would fail.
            const size_t seen = g.validated.size();
            g.Validate(1);
            ASSERT_TRUE(g.waitValidated(seen + 1));
            g.AttachViewport(nullptr);
        }
        g.Validate(2);
        const PixelPlane got = CombineTest::snapshot(shownPlane(g.GetCompositePyramid()));
        std::string trail;
        for (const auto& s : sequence)
            trail += "\n  " + s;
        // The fresh graph shows up stale state, while the reference also catches mistakes that
        // both graphs share. The trail lists each edit so far, as every version builds on the one
        // before.
        ASSERT_TRUE(CombineTest::samePlanes(got, freshRender(doc))) << "after" << trail;
        ASSERT_TRUE(CombineTest::samePlanes(got, SceneOracle(*doc).Render())) << "reference, after" << trail;
    }
}

// Six seeds of twelve edits check 72 versions.
INSTANTIATE_TEST_SUITE_P(Seeds, SceneGraphProperty, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

} // namespace
