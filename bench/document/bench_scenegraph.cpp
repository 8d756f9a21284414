// A whole document through the scene graph as the workspace drives it,
// against a pixman chain of the same operators: the render from scratch, the
// re-render after a small dab, and the time until the first picture reaches
// the shown pyramid when the view is at a quarter of the size.
//
// The document: 4000 x 3000, RGB with alpha, 8-bit, six layers, bottom
// first: Normal (opaque), Multiply, a Normal group holding a Screen layer and
// a Normal layer with a layer mask, and Overlay on top. Colours and alpha
// are pseudo-random per pixel, the mask a ramp with noise.
//
// From scratch: a new graph, SyncDocument and Validate(2) (level 0 on the
// calling thread). pixman: the same samples premultiplied into a8r8g8b8;
// the destination cleared; OVER, MULTIPLY; the group rendered into a
// cleared buffer of its own (SCREEN, then OVER through the a8 mask) and laid
// OVER the destination; OVERLAY. One thread.
//
// The dab: 64 x 64 pixels of the top layer painted off the tile grid in a
// new document version (the document, the root group and the top layer
// copied, every other layer shared; the pixel plane copied so only the
// painted tiles are new), then SyncDocument and Validate(2) on the graph
// that rendered the version before. Making the version is not timed.
//
// The first delivery: a viewport at zoom 1/4 attached to the graph, a new
// version whose change covers the whole image (the Multiply layer's
// opacity), SyncDocument and Validate(1), then events processed until the
// graph's job hands over its first pass; also until the render has ended.
// With the whole image in view (one pass at level 2; the first time the
// nodes make their level-2 inputs from the layers), then with a quarter of
// it in view (the visible part first), then the whole image again.
//
// BM_SceneGraphAgainstPixman runs everything in one run and reports the
// best of its iterations with the ratios.

#include "BenchApplication.h"
#include "BenchLayerPixels.h"

#include "document/combine/LayerCombiner.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "document/scene/SceneGraph.h"

#include "gpu/FastViewport.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/DataPyramid.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace Ilvex::Document;
using namespace Ilvex::Document::Detail;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int W = 4000;
constexpr int H = 3000;
constexpr size_t Pixels = size_t(W) * H;
const ISize kSize(W, H);

constexpr int ModeNormal = 2;
constexpr int ModeMultiply = 11;
constexpr int ModeScreen = 21;
constexpr int ModeOverlay = 30;

constexpr std::uint32_t kRgba = 0x201c; // red, green, blue, alpha

// The dab on the top layer: 64 x 64, across four tiles.
const IRect kDab(2016, 1504, 2080, 1568);

double seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

Scriptable::ptr<LayerCombiner> combinerOf(int mode, float opacity)
{
    Scriptable::ptr<LayerCombiner> combiner(new LayerCombiner);
    combiner->SetMode(mode);
    combiner->SetOpacity(opacity);
    return combiner;
}

// The six-layer document; the pixman images are taken from its layers, so
// both sides work on the same samples.
DocumentData::ptr_t makeDocument()
{
    DocumentData::ptr_t doc(new DocumentData);
    doc->SetChannelType(ChannelType_UInt8);
    doc->SetChannelSet(kRgba);
    doc->SetSize(kSize);
    const std::uint32_t set = doc->channelSet & 0x3fffe;
    std::uint32_t salt = 1;
    // Each new layer goes on top of its parent's list.
    const auto raster = [&](int parent, int mode, int alphaLow, bool masked) {
        auto* r = new RasterLayer;
        Layer::ptr_t layer(r);
        PixelPlane::ptr_t plane(new PixelPlane(set, ChannelType_UInt8, kSize));
        for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue})
            plane->setChannel(id, BenchLayers::channelOf(kSize, salt++, 0));
        plane->setChannel(ChannelId_Alpha, BenchLayers::channelOf(kSize, salt++, alphaLow));
        r->SetPixels(plane);
        layer->position = DPoint(0, 0);
        layer->combiner = combinerOf(mode, 1.0f);
        std::uint32_t blend = set;
        if (masked) {
            // A left-to-right ramp with some noise on it.
            std::vector<std::uint8_t> samples(Pixels);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    samples[size_t(y) * W + x] =
                        std::uint8_t(std::min(255, x * 224 / W + (BenchLayers::noise(x, y, 99) >> 3)));
            Layer::ChannelPtr mask(new DataChannel(kSize, ChannelType_UInt8));
            setData(*mask, IRect(0, 0, W, H), samples.data(), W);
            layer->SetMask(mask);
            layer->maskOffset = DPoint(0, 0);
            blend |= Layer::Blend_Mask;
        }
        layer->blendChannels = blend;
        return doc->AddLayer(layer, parent, 0, 0);
    };
    raster(0, ModeNormal, 255, false);
    raster(0, ModeMultiply, 96, false);
    Layer::ptr_t group(new LayerGroup);
    group->combiner = combinerOf(ModeNormal, 1.0f);
    group->blendChannels = set;
    const int groupId = doc->AddLayer(group, 0, 0, 0);
    raster(groupId, ModeScreen, 128, false);
    raster(groupId, ModeNormal, 160, true);
    raster(0, ModeOverlay, 64, false);
    return doc;
}

// A new version of the document with one top-level layer replaced by a
// changed copy, the way an edit makes one: the document and the root group
// are new objects, every other layer is shared with the version before.
// index 0 is the top layer.
template <class Change>
DocumentData::ptr_t newVersion(const DocumentData& doc, size_t index, const Change& change)
{
    DocumentData::ptr_t next(static_cast<DocumentData*>(doc.Clone()));
    next->root = LayerGroup::ptr_t(static_cast<LayerGroup*>(doc.root->Clone()));
    Layer::ptr_t& slot = next->root->children[index];
    slot = Layer::ptr_t(static_cast<Layer*>(slot->Clone()));
    change(*slot);
    return next;
}

// The dab: the top layer's plane copied (sharing its tiles) and the square
// filled in every channel.
DocumentData::ptr_t dabVersion(const DocumentData& doc, std::uint8_t value)
{
    return newVersion(doc, 0, [value](Layer& layer) {
        auto& raster = static_cast<RasterLayer&>(layer);
        PixelPlane::ptr_t copy(new PixelPlane(*raster.GetPixels()));
        for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha}) {
            const std::uint8_t v = std::uint8_t(value + int(id) * 37);
            fillRect(*copy->channelForWrite(id), kDab, &v);
        }
        raster.SetPixels(copy);
    });
}

// A change that covers the whole image: the Multiply layer's opacity.
DocumentData::ptr_t wholeImageVersion(const DocumentData& doc, float opacity)
{
    const size_t multiply = doc.root->children.size() - 2;
    return newVersion(doc, multiply, [opacity](Layer& layer) {
        auto combiner = combinerOf(ModeMultiply, opacity);
        layer.combiner = combiner;
    });
}

// A graph that notes when its job first hands over a rendered pass.
class TimedGraph : public cSceneGraph {
public:
    TimedGraph() : cSceneGraph(QThread::NormalPriority, false)
    {
        QObject::connect(this, &cSceneGraph::Validated, [this](const DocumentData*) { ++validated; });
    }
    ~TimedGraph() override { StopThread(); }

    void SignalFromWorkThread(int tag, const void* userData) override
    {
        if (userData && !delivered) {
            delivered = true;
            firstDelivery = Clock::now();
        }
        cSceneGraph::SignalFromWorkThread(tag, userData);
    }

    // Processes events until the first pass has been handed over (first)
    // or until the graph has announced count validations; false on time-out.
    bool waitFirstDelivery()
    {
        QElapsedTimer t;
        t.start();
        while (!delivered && t.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        return delivered;
    }
    bool waitValidated(int count)
    {
        QElapsedTimer t;
        t.start();
        while (validated < count && t.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        return validated >= count;
    }

    bool delivered = false;
    Clock::time_point firstDelivery;
    int validated = 0;
};

// ---- pixman: premultiplied a8r8g8b8 images of the same layers

struct PixmanChain {
    std::vector<std::vector<std::uint32_t>> layerPixels; // bottom first
    std::vector<pixman_image_t*> layers;
    std::vector<std::uint8_t> maskPixels;
    pixman_image_t* mask = nullptr;
    std::vector<std::uint32_t> groupPixels;
    pixman_image_t* group = nullptr;
    std::vector<std::uint32_t> destPixels;
    pixman_image_t* dest = nullptr;

    explicit PixmanChain(const DocumentData& doc)
    {
        // Bottom first, the group's children in their place.
        std::vector<const Layer*> order;
        for (auto it = doc.root->children.rbegin(); it != doc.root->children.rend(); ++it) {
            if (const auto* g = dynamic_cast<const LayerGroup*>(it->get())) {
                for (auto c = g->children.rbegin(); c != g->children.rend(); ++c)
                    order.push_back(c->get());
            } else {
                order.push_back(it->get());
            }
        }
        for (const Layer* layer : order) {
            layerPixels.push_back(BenchLayers::premultipliedPixels(*layer->GetPixels()));
            layers.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, layerPixels.back().data(), W * 4));
            if (layer->mask) {
                // a8 rows are padded to four bytes; 4000 already is.
                maskPixels.resize(Pixels);
                getData(*layer->mask, IRect(0, 0, W, H), maskPixels.data(), W);
                mask = pixman_image_create_bits(PIXMAN_a8, W, H, reinterpret_cast<std::uint32_t*>(maskPixels.data()),
                                                W);
            }
        }
        groupPixels.assign(Pixels, 0);
        group = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, groupPixels.data(), W * 4);
        destPixels.assign(Pixels, 0);
        dest = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, destPixels.data(), W * 4);
    }

    ~PixmanChain()
    {
        for (pixman_image_t* i : layers)
            pixman_image_unref(i);
        for (pixman_image_t* i : {mask, group, dest})
            if (i)
                pixman_image_unref(i);
    }

    void render()
    {
        const pixman_box32_t all{0, 0, W, H};
        const pixman_color_t clear{0, 0, 0, 0};
        pixman_image_fill_boxes(PIXMAN_OP_SRC, dest, &clear, 1, &all);
        pixman_image_composite32(PIXMAN_OP_OVER, layers[0], nullptr, dest, 0, 0, 0, 0, 0, 0, W, H);
        pixman_image_composite32(PIXMAN_OP_MULTIPLY, layers[1], nullptr, dest, 0, 0, 0, 0, 0, 0, W, H);
        // The group is isolated: its children meet a transparent start.
        pixman_image_fill_boxes(PIXMAN_OP_SRC, group, &clear, 1, &all);
        pixman_image_composite32(PIXMAN_OP_SCREEN, layers[2], nullptr, group, 0, 0, 0, 0, 0, 0, W, H);
        pixman_image_composite32(PIXMAN_OP_OVER, layers[3], mask, group, 0, 0, 0, 0, 0, 0, W, H);
        pixman_image_composite32(PIXMAN_OP_OVER, group, nullptr, dest, 0, 0, 0, 0, 0, 0, W, H);
        pixman_image_composite32(PIXMAN_OP_OVERLAY, layers[4], nullptr, dest, 0, 0, 0, 0, 0, 0, W, H);
    }
};

// How far the graph's shown level 0 lies from pixman's composite (made
// straight again): the largest and the mean difference of a colour sample.
// Not an oracle (pixman rounds through premultiplied 8-bit samples), only a
// check that both sides did the same work.
void compareWithPixman(DataPyramid& shown, const PixmanChain& chain)
{
    const IRect whole(0, 0, W, H);
    std::vector<std::uint8_t> ours[4];
    const ChannelId ids[4] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha};
    for (int c = 0; c < 4; ++c) {
        ours[c].resize(Pixels);
        getData(*shown.channel(ids[c]), whole, ours[c].data(), W);
    }
    int worst = 0;
    double sum = 0;
    for (size_t i = 0; i < Pixels; ++i) {
        const std::uint32_t p = chain.destPixels[i];
        const unsigned a = p >> 24;
        const unsigned pre[3] = {(p >> 16) & 255, (p >> 8) & 255, p & 255};
        for (int c = 0; c < 3; ++c) {
            const int straight = a ? int((pre[c] * 255 + a / 2) / a) : 0;
            const int d = std::abs(straight - int(ours[c][i]));
            worst = std::max(worst, d);
            sum += d;
        }
        worst = std::max(worst, std::abs(int(a) - int(ours[3][i])));
    }
    std::fprintf(stderr, "scene graph against pixman: largest difference %d, mean %.3f (of 255)\n", worst,
                sum / (3.0 * double(Pixels)));
}

struct Fixture {
    DocumentData::ptr_t doc = makeDocument();
    PixmanChain chain{*doc};
    std::uint8_t dabValue = 0;
    bool compared = false;

    static Fixture& get()
    {
        static Fixture f;
        return f;
    }
};

struct Times {
    double sync = 1e9, validate = 1e9, scratch = 1e9, pixman = 1e9, dab = 1e9;
    double firstWhole = 1e9, doneWhole = 1e9, firstPart = 1e9, donePart = 1e9, firstAgain = 1e9, doneAgain = 1e9;
};

// The time from the change to the first delivery and to the end of the
// render, with the viewport already attached.
void timeQuarterView(TimedGraph& g, DocumentData::ptr_t& doc, float opacity, double& first, double& done)
{
    DocumentData::ptr_t next = wholeImageVersion(*doc, opacity);
    static int shownViews = 0;
    if (shownViews < 2) {
        ++shownViews;
        const auto v = g.GetViewport()->SinkVisibleRect();
        std::fprintf(stderr, "zoom %.2f, visible %.0f,%.0f to %.0f,%.0f\n", g.GetViewport()->SinkZoom(), v.left, v.top, v.right,
                    v.bottom);
    }
    g.delivered = false;
    const int before = g.validated;
    const auto t0 = Clock::now();
    g.SyncDocument(next, 0, {}, 1);
    g.Validate(1);
    if (!g.waitFirstDelivery() || !g.waitValidated(before + 1)) {
        std::fprintf(stderr, "bench_scenegraph: the render at zoom 1/4 did not finish\n");
        std::abort();
    }
    const auto t1 = Clock::now();
    first = std::min(first, seconds(t0, g.firstDelivery));
    done = std::min(done, seconds(t0, t1));
    doc = next;
}

void BM_SceneGraphAgainstPixman(benchmark::State& state)
{
    BenchSupport::ensureApplication();
    Fixture& f = Fixture::get();
    Times t;
    for (auto _ : state) {
        // From scratch.
        auto g = std::make_unique<TimedGraph>();
        const auto t0 = Clock::now();
        g->SyncDocument(f.doc, 0, {}, 1);
        const auto t1 = Clock::now();
        g->Validate(2);
        const auto t2 = Clock::now();
        // The validation the synchronisation posted finds the graph valid.
        QCoreApplication::processEvents();
        t.sync = std::min(t.sync, seconds(t0, t1));
        t.validate = std::min(t.validate, seconds(t1, t2));
        t.scratch = std::min(t.scratch, seconds(t0, t2));

        const auto p0 = Clock::now();
        f.chain.render();
        t.pixman = std::min(t.pixman, seconds(p0, Clock::now()));
        if (!f.compared) {
            compareWithPixman(g->GetCompositePyramid(), f.chain);
            f.compared = true;
        }

        // The dab, on the graph that shows the version before.
        DocumentData::ptr_t dabbed = dabVersion(*f.doc, ++f.dabValue);
        const auto dabArea = [&g] {
            std::vector<std::uint8_t> red(size_t(kDab.width()) * kDab.height());
            getData(*g->GetCompositePyramid().channel(ChannelId_Red), kDab, red.data(), unsigned(kDab.width()));
            return red;
        };
        const std::vector<std::uint8_t> before = dabArea();
        const auto d0 = Clock::now();
        g->SyncDocument(dabbed, 0, {}, 1);
        g->Validate(2);
        t.dab = std::min(t.dab, seconds(d0, Clock::now()));
        QCoreApplication::processEvents();
        if (dabArea() == before) {
            std::fprintf(stderr, "bench_scenegraph: the dab did not reach the composite\n");
            std::abort();
        }

        // The first delivery at zoom 1/4: the whole image in view, then a
        // quarter of it.
        GPU::FastViewport viewport;
        viewport.SetBaseSize(kSize);
        viewport.SetGeometry(IRect(0, 0, W / 4, H / 4));
        viewport.ApplyZoom(DPoint(0, 0), DPoint(0.25, 0.25), false);
        g->AttachViewport(&viewport);
        DocumentData::ptr_t shown = dabbed;
        timeQuarterView(*g, shown, 0.9f, t.firstWhole, t.doneWhole);
        viewport.SetGeometry(IRect(0, 0, W / 8, H / 8));
        viewport.ApplyZoom(DPoint(0, 0), DPoint(0.25, 0.25), false);
        timeQuarterView(*g, shown, 0.8f, t.firstPart, t.donePart);
        viewport.SetGeometry(IRect(0, 0, W / 4, H / 4));
        viewport.ApplyZoom(DPoint(0, 0), DPoint(0.25, 0.25), false);
        timeQuarterView(*g, shown, 0.7f, t.firstAgain, t.doneAgain);
        g->AttachViewport(nullptr);
        g.reset();
    }
    state.counters["scratch_ms"] = t.scratch * 1e3;
    state.counters["pixman_ms"] = t.pixman * 1e3;
    state.counters["dab_ms"] = t.dab * 1e3;
    state.counters["first_quarter_ms"] = t.firstWhole * 1e3;
    state.counters["scratch/pixman"] = t.scratch / t.pixman;
    state.counters["dab/pixman"] = t.dab / t.pixman;
    std::fprintf(stderr, "from scratch %.1f ms (SyncDocument %.1f, Validate(2) %.1f), pixman %.1f ms, ours/pixman %.2f\n",
                t.scratch * 1e3, t.sync * 1e3, t.validate * 1e3, t.pixman * 1e3, t.scratch / t.pixman);
    std::fprintf(stderr, "dab 64x64 on the top layer: re-validation %.2f ms, dab/pixman full %.4f, dab/ours full %.4f\n",
                t.dab * 1e3, t.dab / t.pixman, t.dab / t.scratch);
    std::fprintf(stderr, "zoom 1/4, whole image in view: first delivery %.1f ms (%.3f of our full, %.3f of pixman's), "
                "render done %.1f ms\n",
                t.firstWhole * 1e3, t.firstWhole / t.scratch, t.firstWhole / t.pixman, t.doneWhole * 1e3);
    std::fprintf(stderr, "zoom 1/4, whole image in view again (the layers' level 2 made): first delivery %.1f ms (%.3f of our "
                "full, %.3f of pixman's), render done %.1f ms\n",
                t.firstAgain * 1e3, t.firstAgain / t.scratch, t.firstAgain / t.pixman, t.doneAgain * 1e3);
    std::fprintf(stderr, "zoom 1/4, a quarter in view: first delivery %.1f ms (%.3f of our full, %.3f of pixman's), "
                "render done %.1f ms\n",
                t.firstPart * 1e3, t.firstPart / t.scratch, t.firstPart / t.pixman, t.donePart * 1e3);
}

} // namespace

BENCHMARK(BM_SceneGraphAgainstPixman)->Unit(benchmark::kMillisecond)->Iterations(3);
