// A whole document rendered through the scene-graph nodes, against a pixman
// chain of the same operators, and the re-render after a small paint against
// the full render.
//
// The document: 4000 x 3000, RGB with alpha, 8-bit, five raster layers
// covering it, bottom first: Normal (opaque), Multiply, Screen at 60 %,
// Overlay, and a Normal layer with a layer mask. Colours and alpha are
// pseudo-random per pixel, the mask a ramp with noise, so no tile is uniform.
//
// Ours: a fresh cRasterLayerSG per layer, set up and validated, then level 0
// rendered from a transparent start through every node into a pyramid cache
// (allocated once, outside the timing), the way the scene graph drives a
// flat document. Planar, unpremultiplied.
//
// pixman: the same samples premultiplied into a8r8g8b8 images; the
// destination cleared, then pixman_image_composite32 with OVER, MULTIPLY,
// SCREEN through a solid 60 % mask, OVERLAY, and OVER through the a8 mask.
// One thread.
//
// The repaint: 256 x 256 pixels of the top layer painted (off the tile grid),
// the layer replaced by the edited copy as the history does, the node rebound
// and set up against itself, the tree validated and only the dirty part of
// level 0 rendered. The edit itself (copying the layer and filling the
// square) is outside the timing.
//
// BM_NodesFull, BM_PixmanFull and BM_NodesRepaint time each part on its own;
// BM_NodesAgainstPixman times all three in one run (best of its repetitions)
// and reports the ratios ours / pixman and repaint / full as counters.

#include "BenchLayerPixels.h"

#include "document/combine/LayerCombiner.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "document/scene/nodes/PixelLayerNodes.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PixelPlane.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace Ilvex::Document;
using namespace Ilvex::Document::Detail;

namespace {

constexpr int W = 4000;
constexpr int H = 3000;
constexpr size_t Pixels = size_t(W) * H;

constexpr int ModeNormal = 2;
constexpr int ModeMultiply = 11;
constexpr int ModeScreen = 21;
constexpr int ModeOverlay = 30;

constexpr std::uint32_t kRgba = 0x201c; // red, green, blue, alpha
constexpr std::uint32_t kColourBits = 0x1ffeu;
constexpr std::uint32_t kAlphaBit = 1u << 13;

// The painted square on the top layer: 256 x 256, not on the tile grid.
const IRect kPaint(1000, 1000, 1256, 1256);

// The five-layer document both sides render; the pixman images are taken
// from its layers, so the two work on the same samples.
DocumentData::ptr_t makeDocument()
{
    DocumentData::ptr_t doc(new DocumentData);
    doc->SetChannelType(ChannelType_UInt8);
    doc->SetChannelSet(kRgba);
    doc->SetSize(ISize(W, H));
    struct Desc {
        int mode;
        float opacity;
        int alphaLow; // alpha runs from here to 255
        bool masked;
    };
    const Desc layers[] = {
        {ModeNormal, 1.0f, 255, false}, {ModeMultiply, 1.0f, 96, false}, {ModeScreen, 0.6f, 128, false},
        {ModeOverlay, 1.0f, 64, false}, {ModeNormal, 1.0f, 160, true},
    };
    std::uint32_t salt = 1;
    for (const Desc& d : layers) {
        auto* raster = new RasterLayer;
        Layer::ptr_t layer(raster);
        PixelPlane::ptr_t plane(new PixelPlane(doc->channelSet & 0x3fffe, ChannelType_UInt8, ISize(W, H)));
        for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue})
            plane->setChannel(id, BenchLayers::channelOf(ISize(W, H), salt++, 0));
        plane->setChannel(ChannelId_Alpha, BenchLayers::channelOf(ISize(W, H), salt++, d.alphaLow));
        raster->SetPixels(plane);
        layer->position = DPoint(0, 0);
        Scriptable::ptr<LayerCombiner> combiner(new LayerCombiner);
        combiner->SetMode(d.mode);
        combiner->SetOpacity(d.opacity);
        layer->combiner = combiner;
        std::uint32_t blend = doc->channelSet & 0x3fffe;
        if (d.masked) {
            // A left-to-right ramp with some noise on it.
            std::vector<std::uint8_t> samples(Pixels);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    samples[size_t(y) * W + x] = std::uint8_t(std::min(255, x * 224 / W + (BenchLayers::noise(x, y, 99) >> 3)));
            Layer::ChannelPtr mask(new DataChannel(ISize(W, H), ChannelType_UInt8));
            setData(*mask, IRect(0, 0, W, H), samples.data(), W);
            layer->SetMask(mask);
            layer->maskOffset = DPoint(0, 0);
            blend |= Layer::Blend_Mask;
        }
        layer->blendChannels = blend;
        doc->AddLayer(layer, 0, 0, 0); // each new layer goes on top
    }
    return doc;
}

// ---- ours: one node per layer, as the scene graph drives a flat document

struct NodeScene {
    DocumentData::ptr_t doc;
    PixelFormat format;
    std::vector<Scriptable::ptr<cRasterLayerSG>> nodes; // bottom first
    GPU::PyramidCache target;
    ChannelRegions changed;
    tBufferMgr<PixelPlane> pool;
    std::vector<Layer::ptr_t> kept; // replaced layer versions, as the history keeps them

    explicit NodeScene(DocumentData::ptr_t d)
        : doc(std::move(d)),
          format(doc->channelSet & 0x3fffe, doc->channelType),
          target(format, doc->size, doc->profile, cBaseNodeSG::CacheLimit)
    {
        build();
    }

    // A fresh tree: one new node per layer, set up without a predecessor.
    void build()
    {
        nodes.clear();
        for (auto it = doc->root->children.rbegin(); it != doc->root->children.rend(); ++it) {
            Layer* layer = it->get();
            nodes.emplace_back(new cRasterLayerSG(0, layer->id, layer));
            nodes.back()->Setup(format, doc->size, doc->profile, nullptr, 0);
        }
    }

    void validate()
    {
        changed = ChannelRegions();
        for (size_t i = 0; i < nodes.size(); ++i)
            nodes[i]->Update(changed, true, i == 0, nullptr);
        target.UpdateFrom(changed);
    }

    // Renders what level 0 holds dirty, from a transparent start.
    void render()
    {
        GPU::PyramidCache::Level& l = target.GetLevel(0);
        const ChannelRegions requested = l.dirty;
        const ChannelType type = l.plane.commonType();
        const std::uint32_t colour = requested.mask() & kColourBits & l.plane.channelMask();
        if (colour)
            l.plane.fillRegion(requested.colorRegion(), nullptr, PixelFormat(colour, type));
        if (requested.mask() & kAlphaBit)
            l.plane.fillRegion(requested.region(ChannelId_Alpha), nullptr, PixelFormat(kAlphaBit, type));
        IRect done;
        const int cancel = 0;
        for (size_t i = 0; i < nodes.size(); ++i)
            nodes[i]->Render(l, requested, i == 0, done, &cancel, pool);
        l.dirty.subtract(requested);
    }

    // The full render: a fresh tree over the same document, validated (which
    // makes the whole of level 0 dirty) and rendered. Only the target cache
    // is kept, so its allocation stays out of the timing.
    void full()
    {
        build();
        validate();
        render();
    }

    // Paints the square on the top layer into a copy of the layer, which
    // replaces it as the history does. Not timed.
    void paintTop(std::uint8_t value)
    {
        auto& children = doc->root->children;
        Layer::ptr_t& slot = children.front();
        kept.push_back(slot);
        if (kept.size() > 2)
            kept.erase(kept.begin());
        Layer::ptr_t next(static_cast<Layer*>(slot->Clone()));
        auto& raster = static_cast<RasterLayer&>(*next);
        PixelPlane::ptr_t copy(new PixelPlane(*raster.GetPixels()));
        for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha}) {
            const std::uint8_t v = std::uint8_t(value + int(id) * 37);
            fillRect(*copy->channelForWrite(id), kPaint, &v);
        }
        raster.SetPixels(copy);
        slot = next;
    }

    // What follows an edit: the node rebound and set up against itself, the
    // tree validated, the dirty part rendered. Timed.
    void repaint()
    {
        cRasterLayerSG& node = *nodes.back();
        node.RebindLayer(*doc->root);
        node.Setup(format, doc->size, doc->profile, &node, 0);
        validate();
        render();
    }
};

// ---- pixman: premultiplied a8r8g8b8 images of the same layers

struct PixmanChain {
    std::vector<std::vector<std::uint32_t>> layerPixels;
    std::vector<pixman_image_t*> layers;
    std::vector<std::uint8_t> maskPixels;
    pixman_image_t* mask = nullptr;
    pixman_image_t* sixty = nullptr;
    std::vector<std::uint32_t> destPixels;
    pixman_image_t* dest = nullptr;

    explicit PixmanChain(const DocumentData& doc)
    {
        const IRect whole(0, 0, W, H);
        // Bottom first.
        for (auto it = doc.root->children.rbegin(); it != doc.root->children.rend(); ++it) {
            const Layer& layer = **it;
            std::vector<std::uint32_t> px = BenchLayers::premultipliedPixels(*layer.GetPixels());
            layerPixels.push_back(std::move(px));
            layers.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, layerPixels.back().data(), W * 4));
            if (layer.mask) {
                // a8 rows are padded to four bytes; 4000 already is.
                maskPixels.resize(Pixels);
                getData(*layer.mask, whole, maskPixels.data(), W);
                mask = pixman_image_create_bits(PIXMAN_a8, W, H, reinterpret_cast<std::uint32_t*>(maskPixels.data()),
                                                W);
            }
        }
        const pixman_color_t c60{0, 0, 0, std::uint16_t(0.6 * 65535 + 0.5)};
        sixty = pixman_image_create_solid_fill(&c60);
        destPixels.assign(Pixels, 0);
        dest = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, destPixels.data(), W * 4);
    }

    ~PixmanChain()
    {
        for (pixman_image_t* i : layers)
            pixman_image_unref(i);
        for (pixman_image_t* i : {mask, sixty, dest})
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
        pixman_image_composite32(PIXMAN_OP_SCREEN, layers[2], sixty, dest, 0, 0, 0, 0, 0, 0, W, H);
        pixman_image_composite32(PIXMAN_OP_OVERLAY, layers[3], nullptr, dest, 0, 0, 0, 0, 0, 0, W, H);
        pixman_image_composite32(PIXMAN_OP_OVER, layers[4], mask, dest, 0, 0, 0, 0, 0, 0, W, H);
    }
};

// Built once: making the layers takes longer than rendering them.
struct Fixture {
    NodeScene scene{makeDocument()};
    PixmanChain chain{*scene.doc};
    std::uint8_t paintValue = 0;

    Fixture()
    {
        scene.full();
    }
    static Fixture& get()
    {
        static Fixture f;
        return f;
    }
};

double secondsOf(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_NodesFull(benchmark::State& state)
{
    Fixture& f = Fixture::get();
    for (auto _ : state) {
        f.scene.full();
        benchmark::ClobberMemory();
    }
    state.counters["px/s"] = benchmark::Counter(double(Pixels) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_PixmanFull(benchmark::State& state)
{
    Fixture& f = Fixture::get();
    for (auto _ : state) {
        f.chain.render();
        benchmark::ClobberMemory();
    }
    state.counters["px/s"] = benchmark::Counter(double(Pixels) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_NodesRepaint(benchmark::State& state)
{
    Fixture& f = Fixture::get();
    for (auto _ : state) {
        state.PauseTiming();
        f.scene.paintTop(++f.paintValue);
        state.ResumeTiming();
        f.scene.repaint();
        benchmark::ClobberMemory();
    }
}

// All three in one run; the best of the repetitions of each.
void BM_NodesAgainstPixman(benchmark::State& state)
{
    Fixture& f = Fixture::get();
    double ours = 1e9, pixman = 1e9, repaint = 1e9;
    for (auto _ : state) {
        ours = std::min(ours, secondsOf([&] { f.scene.full(); }));
        pixman = std::min(pixman, secondsOf([&] { f.chain.render(); }));
        f.scene.paintTop(++f.paintValue);
        repaint = std::min(repaint, secondsOf([&] { f.scene.repaint(); }));
    }
    state.counters["ours_ms"] = ours * 1e3;
    state.counters["pixman_ms"] = pixman * 1e3;
    state.counters["repaint_ms"] = repaint * 1e3;
    state.counters["ours/pixman"] = ours / pixman;
    state.counters["repaint/full"] = repaint / ours;
    std::fprintf(stderr, "nodes full %.1f ms, pixman %.1f ms, ours/pixman %.2f; repaint 256x256 %.2f ms, repaint/full %.4f\n",
                ours * 1e3, pixman * 1e3, ours / pixman, repaint * 1e3, repaint / ours);
}

} // namespace

BENCHMARK(BM_NodesFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodesRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodesAgainstPixman)->Unit(benchmark::kMillisecond)->Iterations(5);
