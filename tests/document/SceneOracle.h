#pragma once

// A naive reference compositor of a whole document, and a small builder for
// the documents the scene-graph tests render.
//
// The compositor walks the layer tree recursively and composites every layer
// in full at one pyramid level, with nothing cached and nothing incremental.
// It is made of the same primitives the scene-graph nodes use (the combine
// functions behind LayerCombiner::Combine, the multiply, dissolve and
// interpolation kernels, the Blend If filter, the level caches' reduce
// kernels), so a node tree that renders a document must match it bit for
// bit. What it encodes on purpose, because the nodes must reproduce it:
//  - layers and masks are placed at their floored positions; the layer
//    composites only inside its content bounds, narrowed by the bounds of
//    every mask that applies; a mask without content has the bounds
//    (0, 0, 1, 1), so the layer then composites there alone, with alpha 0;
//  - a clipping stack renders its base with the base's own mode at full
//    opacity and without its masks into a transparent buffer, the clipped
//    layers above it, gives the buffer the base's own alpha times the
//    base's masks (the stack composites inside their bounds) and composites
//    the buffer with the base's combiner: the base's opacity and
//    transparency count once;
//  - a pass-through group without masks at full opacity and fill composites
//    its children straight onto the backdrop; with a layer mask or a vector
//    mask, or below full opacity times fill, it renders them onto a copy of
//    the backdrop and mixes that back through the layer mask alone (else the
//    vector mask, else nothing) times its opacity times its fill, inside the
//    intersection of the bounds of both masks;
//  - a pass-through group at the base of a clipping stack is the isolated
//    Normal group of the same opacities;
//  - an isolated group composites its children into a transparent plane,
//    multiplies that plane's alpha by its masks, applies Blend If and
//    composites the plane with its combiner;
//  - the root composite starts transparent (all channels 0).
// Level n > 0 composites the level-n planes of level caches built from the
// level-0 placements, the way the nodes' caches reduce them.
//
// Adjustment layers and layer effects are not handled: the oracle ignores
// them.

#include "CombineTestSupport.h"

#include "cmm/profile/Profile.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/ContentBounds.h"
#include "datastorage/kernels/dissolve/DataProcessing_alpha_dissolve.h"
#include "datastorage/kernels/ipol3/DataProcessing_ipol3.h"
#include "datastorage/kernels/ipol5/DataProcessing_ipol5.h"
#include "datastorage/kernels/mul3/DataProcessing_mul3.h"
#include "datastorage/kernels/multiply/DataProcessing_mul.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PlaneImage.h"
#include "datastorage/processing/ProcessingDriver.h"
#include "datastorage/pyramid/PlaneLevelCache.h"

#include "document/combine/LayerCombiner.h"
#include "document/effects/LayerCombinerFilter.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "document/objects/DocPath.h"

#include <QImage>
#include <QString>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace SceneTest {

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace Ilvex::Document;

constexpr int ModePassThrough = 1;
constexpr int ModeNormal = 2;
constexpr int ModeDissolve = 3;
constexpr int ModeMultiply = 11;
constexpr int ModeScreen = 21;

// A level-0 rectangle at level n: left and top truncated, right and bottom
// rounded up. Bounds are never negative here.
inline IRect scaleToLevel(const IRect& r, int level)
{
    if (level == 0 || r.isEmpty())
        return r;
    const int add = (1 << level) - 1;
    return IRect(r.left >> level, r.top >> level, (r.right + add) >> level, (r.bottom + add) >> level);
}

inline IPoint floorOf(const DPoint& p)
{
    return IPoint(int(std::floor(p.x)), int(std::floor(p.y)));
}

inline IRect clipTo(const IRect& r, const ISize& size)
{
    return r.isEmpty() ? IRect() : r.clippedTo(size.width, size.height);
}

// ---------------------------------------------------------------------------
// The compositor.

class SceneOracle {
public:
    // minSide is the level caches' minimum side: small, so that small test
    // documents have a level 1.
    explicit SceneOracle(const DocumentData& doc, int level = 0, int minSide = 1)
        : doc_(doc),
          level_(level),
          minSide_(minSide),
          format_(doc.channelSet & 0x3fffe, doc.channelType),
          docSize_(doc.size)
    {
        const IRect whole = scaleToLevel(IRect(0, 0, docSize_.width, docSize_.height), level);
        levelSize_ = whole.size();
        outputChannels_ = (doc.channelSet & 0x3fffe) & ~channelBit(ChannelId_Extra);
    }

    // The document's composite at the level, from a transparent start.
    PixelPlane Render()
    {
        PixelPlane target(format_, levelSize_, doc_.profile);
        IRect done;
        if (doc_.root)
            renderList(*doc_.root, target, done);
        return target;
    }

    ISize levelSize() const { return levelSize_; }

private:
    struct Rendered {
        // The layer's own result before its composite (alpha after masks,
        // Dissolve and Blend If); null when the layer has none.
        std::optional<PixelPlane> output;
        // The rectangle it covered at the level; empty when it covered none.
        IRect bounds;
    };

    IRect levelRect() const { return IRect(0, 0, levelSize_.width, levelSize_.height); }

    // Children of a group, bottom first, with clip stacks formed the way the
    // tree builder forms them: a clipped layer belongs to the nearest
    // unclipped layer below it; a clipped bottom layer stays unclipped.
    void renderList(const LayerGroup& group, PixelPlane& target, IRect& done)
    {
        std::vector<const Layer*> bottomUp;
        for (auto it = group.children.rbegin(); it != group.children.rend(); ++it)
            if (renders(**it))
                bottomUp.push_back(it->get());
        size_t i = 0;
        while (i < bottomUp.size()) {
            size_t j = i + 1;
            if (bottomUp[i]->IsClipped()) { // no base below it: composited unclipped
                renderLayer(*bottomUp[i], target, done, true);
                i = j;
                continue;
            }
            while (j < bottomUp.size() && bottomUp[j]->IsClipped())
                ++j;
            if (j == i + 1) {
                renderLayer(*bottomUp[i], target, done, true);
            } else {
                std::vector<const Layer*> clipped(bottomUp.begin() + long(i) + 1, bottomUp.begin() + long(j));
                renderStack(*bottomUp[i], clipped, target, done);
            }
            i = j;
        }
    }

    // Layers that get a node: raster layers, and groups with children or a
    // mask. Other kinds are left out.
    static bool renders(const Layer& layer)
    {
        if (layer.GetLayerType() == Layer::Type_Raster)
            return true;
        if (layer.GetLayerType() == Layer::Type_Group) {
            const auto& g = static_cast<const LayerGroup&>(layer);
            return !g.children.empty() || layer.mask || layer.vectorMask;
        }
        return false;
    }

    static bool visible(const Layer& layer) { return (layer.flags & Layer::Flag_Visible) != 0; }

    Rendered renderLayer(const Layer& layer, PixelPlane& target, IRect& done, bool composite)
    {
        if (layer.GetLayerType() == Layer::Type_Group)
            return renderGroup(static_cast<const LayerGroup&>(layer), target, done, composite);
        return renderRaster(static_cast<const RasterLayer&>(layer), target, done, composite);
    }

    // --- masks ---

    struct MaskAtLevel {
        bool applies = false;
        IRect bounds; // at the level
        PixelPlane plane;
        const DataChannel* channel() const { return plane.channel(id); }
        ChannelId id = ChannelId_Mask;
    };

    // A mask channel placed at its floored offset in a one-channel plane of
    // the document's size, copied only inside its content bounds; reduced
    // to the level.
    MaskAtLevel placeMask(const DataChannel* mask, const IRect& contentBounds, const IPoint& offset, ChannelId id,
                          bool flag) const
    {
        MaskAtLevel m;
        m.id = id;
        if (!mask)
            return m;
        IRect bounds = clipTo(contentBounds.translated(offset), docSize_);
        const bool hasContent = !contentBounds.isEmpty();
        if (bounds.isEmpty())
            bounds = IRect(0, 0, 1, 1);
        const IRect scaled = scaleToLevel(bounds, level_);
        m.applies = flag && !scaled.isEmpty();
        m.bounds = scaled;
        PlaneLevelCache cache(PixelFormat({id}, mask->type()), docSize_, ProfilePtr(), minSide_);
        PixelPlane& level0 = cache.level(0).plane();
        if (hasContent) {
            RectRegion region;
            region.add(bounds);
            level0.copyChannelRegionFrom(region, *mask, id, offset);
        }
        RectRegion whole;
        whole.add(IRect(0, 0, docSize_.width, docSize_.height));
        cache.invalidate(whole, channelBit(id), true);
        m.plane = levelPlane(cache);
        return m;
    }

    PixelPlane levelPlane(PlaneLevelCache& cache) const
    {
        RectRegion region;
        region.add(levelRect());
        return cache.level(level_).updateAll(region);
    }

    MaskAtLevel layerMask(const Layer& layer) const
    {
        if (!layer.mask)
            return {};
        auto& l = const_cast<Layer&>(layer); // the bounds are a cache of the layer
        return placeMask(layer.mask.get(), l.GetMaskBounds(), floorOf(layer.maskOffset), ChannelId_Mask,
                         (layer.blendChannels & Layer::Blend_Mask) != 0);
    }

    MaskAtLevel vectorMask(const Layer& layer) const
    {
        if (!layer.vectorMask)
            return {};
        auto& path = const_cast<DocPath&>(*layer.vectorMask); // the bounds are a cache of the path
        const DocPath::sDataHolder& data = path.GetData();
        if (data.mask.width() < 1 || data.mask.height() < 1)
            return {};
        return placeMask(&data.mask, path.GetBounds(), floorOf(data.position), ChannelId_VMask,
                         (layer.blendChannels & Layer::Blend_VectorMask) != 0);
    }

    // alpha := alpha x the applying masks over the whole level; uncovered
    // parts become transparent.
    void multiplyByMasks(PixelPlane& plane, const MaskAtLevel& m, const MaskAtLevel& v) const
    {
        DataChannel* alpha = plane.channelForWrite(ChannelId_Alpha);
        if (!alpha || !(m.applies || v.applies))
            return;
        sProcessingTarget target;
        target.channel = alpha;
        target.region.add(levelRect());
        target.fillOutside = true;
        target.fillValue = 0;
        const sProcessingSource a{alpha, {0, 0}};
        if (m.applies && v.applies) {
            auto p = createDataProcessing_mul3(alpha->type(), alpha->type(), m.channel()->type(),
                                               v.channel()->type());
            applyProcessing3(p.get(), target, a, sProcessingSource{m.channel(), {0, 0}},
                             sProcessingSource{v.channel(), {0, 0}});
        } else {
            const MaskAtLevel& one = m.applies ? m : v;
            auto p = createDataProcessing_mul(alpha->type(), alpha->type(), one.channel()->type());
            applyProcessing2(p.get(), target, a, sProcessingSource{one.channel(), {0, 0}});
        }
    }

    static LayerCombinerFilter* activeFilter(const Layer& layer)
    {
        LayerCombinerFilter* f = layer.combinerFilter.get();
        return f && !f->IsIdentity() ? f : nullptr;
    }

    void applyBlendIf(const Layer& layer, PixelPlane& own, const PixelPlane& target) const
    {
        if (LayerCombinerFilter* f = activeFilter(layer))
            if (DataChannel* alpha = own.channelForWrite(ChannelId_Alpha)) {
                RectRegion region;
                region.add(levelRect());
                f->Apply(*alpha, region, own, IPoint(0, 0), target, IPoint(0, 0));
            }
    }

    // The layer's own combiner composites plane onto target over area.
    void combine(const LayerCombiner* combiner, PixelPlane& target, const IRect& area, std::uint32_t channels,
                 PixelPlane& plane)
    {
        if (!combiner || area.isEmpty() || combiner->GetOpacity() <= 0.0f || channels == 0)
            return;
        RectRegion region;
        region.add(area);
        combiner->Combine(target, region, channels, plane, plane.channelForWrite(ChannelId_Alpha), 1.0f,
                          IPoint(0, 0), false, &scratch_, true);
    }

    std::uint32_t blendChannelsOf(const Layer& layer) const
    {
        return layer.blendChannels & ~(std::uint32_t(Layer::Blend_Mask) | Layer::Blend_VectorMask) &
               outputChannels_;
    }

    // --- raster layers ---

    Rendered renderRaster(const RasterLayer& layer, PixelPlane& target, IRect& done, bool composite)
    {
        Rendered r;
        if (!visible(layer))
            return r;
        const PixelPlane* pixels = layer.GetPixels();
        const IPoint pos = floorOf(layer.position);
        IRect source;
        PlaneLevelCache cache(format_, docSize_, doc_.profile, minSide_);
        if (pixels && pixels->width() > 0 && pixels->height() > 0) {
            auto& l = const_cast<RasterLayer&>(layer); // the bounds are a cache of the layer
            source = clipTo(l.GetBounds().translated(pos), docSize_);
            const IRect docRect(0, 0, docSize_.width, docSize_.height);
            const IRect placed = IRect(pos, pixels->size()).intersected(docRect);
            if (!placed.isEmpty())
                cache.level(0).plane().copyFrom(*pixels, format_.channelMask(),
                                                placed.translated(-pos.x, -pos.y), placed.topLeft());
        }
        RectRegion whole;
        whole.add(IRect(0, 0, docSize_.width, docSize_.height));
        cache.invalidate(whole, format_.channelMask(), true);
        PixelPlane own = levelPlane(cache);
        source = scaleToLevel(source, level_);

        const MaskAtLevel m = layerMask(layer);
        const MaskAtLevel v = vectorMask(layer);
        if (m.applies || v.applies) {
            if (m.applies && !source.isEmpty())
                source = source.intersected(m.bounds);
            if (v.applies && !source.isEmpty())
                source = source.intersected(v.bounds);
            multiplyByMasks(own, m, v);
        }
        const LayerCombiner* combiner = layer.combiner.get();
        if (combiner && combiner->GetMode() == ModeDissolve)
            if (DataChannel* alpha = own.channelForWrite(ChannelId_Alpha)) {
                auto p = createDataProcessing_alpha_dissolve(alpha->type(), alpha->type(), 0);
                p->setParameter(combiner->GetOpacity());
                sProcessingTarget t;
                t.channel = alpha;
                t.region.add(levelRect());
                t.fillOutside = true;
                t.fillValue = 0;
                applyProcessing1(p.get(), t, sProcessingSource{alpha, {0, 0}});
            }
        applyBlendIf(layer, own, target);
        if (source.isEmpty())
            source = IRect();
        if (composite)
            combine(combiner, target, levelRect().intersected(source), blendChannelsOf(layer), own);
        r.bounds = source;
        if (!source.isEmpty())
            done = done.united(source);
        r.output = own;
        return r;
    }

    // --- groups ---

    static bool passThrough(const Layer& group)
    {
        return !group.combiner || group.combiner->GetMode() == ModePassThrough;
    }

    static float contentOpacity(const Layer& group)
    {
        return group.combiner ? group.combiner->GetContentOpacity() : 1.0f;
    }

    // A mask that lets everything through, over the whole level.
    MaskAtLevel fullMask() const
    {
        MaskAtLevel m;
        m.applies = true;
        m.bounds = levelRect();
        m.plane = PixelPlane(PixelFormat({ChannelId_Mask}, ChannelType_UInt8), levelSize_, ProfilePtr());
        RectRegion whole;
        whole.add(levelRect());
        const std::uint8_t full = 255; // laid out as the plane's format
        m.plane.fillRegion(whole, &full, m.plane.pixelFormat());
        return m;
    }

    Rendered renderGroup(const LayerGroup& group, PixelPlane& target, IRect& done, bool composite)
    {
        Rendered r;
        if (!visible(group) || group.children.empty())
            return r;
        const MaskAtLevel m = layerMask(group);
        const MaskAtLevel v = vectorMask(group);
        IRect covered;
        if (!passThrough(group)) {
            PixelPlane own(format_, levelSize_, doc_.profile);
            renderList(group, own, covered);
            if (m.applies || v.applies) {
                if (m.applies)
                    covered = covered.intersected(m.bounds);
                if (v.applies)
                    covered = covered.intersected(v.bounds);
                multiplyByMasks(own, m, v);
            }
            applyBlendIf(group, own, target);
            if (covered.isEmpty())
                covered = IRect();
            if (composite)
                combine(group.combiner.get(), target, levelRect().intersected(covered), blendChannelsOf(group),
                        own);
            r.output = own;
        } else if (!m.applies && !v.applies && !(contentOpacity(group) < 1.0f)) {
            renderList(group, target, covered);
        } else {
            // The children on a copy of the backdrop, mixed back through one
            // mask: the layer mask when it applies, else the vector mask.
            PixelPlane own(format_, levelSize_, doc_.profile);
            own.copyFrom(target, format_.channelMask(), levelRect(), IPoint(0, 0));
            renderList(group, own, covered);
            if (m.applies)
                covered = covered.intersected(m.bounds);
            if (v.applies)
                covered = covered.intersected(v.bounds);
            if (covered.isEmpty())
                covered = IRect();
            if (composite && !covered.isEmpty())
                mixThroughMask(group, target, own, m.applies ? m : (v.applies ? v : fullMask()), covered);
            r.output = own;
        }
        r.bounds = covered;
        if (!covered.isEmpty())
            done = done.united(covered);
        return r;
    }

    void mixThroughMask(const Layer& group, PixelPlane& target, const PixelPlane& own, const MaskAtLevel& mask,
                        const IRect& area)
    {
        const float opacity = contentOpacity(group);
        DataChannel* targetAlpha = target.channelForWrite(ChannelId_Alpha);
        const DataChannel* ownAlpha = own.channel(ChannelId_Alpha);
        const std::uint32_t colours = blendChannelsOf(group) & 0x1ffe;
        for (int id = 1; id <= 12; ++id) {
            if (!(colours & channelBit(ChannelId(id))) || !target.hasChannel(ChannelId(id)))
                continue;
            DataChannel* out = target.channelForWrite(ChannelId(id));
            auto p = createDataProcessing_ipol5(target.colorChannelType(), target.colorChannelType(),
                                                own.colorChannelType(), mask.channel()->type());
            p->setParameter(opacity);
            sProcessingTarget t;
            t.channel = out;
            t.region.add(area);
            applyProcessing5(p.get(), t, sProcessingSource{out, {0, 0}}, sProcessingSource{targetAlpha, {0, 0}},
                             sProcessingSource{own.channel(ChannelId(id)), {0, 0}},
                             sProcessingSource{ownAlpha, {0, 0}}, sProcessingSource{mask.channel(), {0, 0}});
        }
        auto p = createDataProcessing_ipol3(targetAlpha->type(), targetAlpha->type(), ownAlpha->type(),
                                            mask.channel()->type());
        p->setParameter(opacity);
        sProcessingTarget t;
        t.channel = targetAlpha;
        t.region.add(area);
        applyProcessing3(p.get(), t, sProcessingSource{targetAlpha, {0, 0}}, sProcessingSource{ownAlpha, {0, 0}},
                         sProcessingSource{mask.channel(), {0, 0}});
    }

    // --- clipping stacks ---

    void renderStack(const Layer& base, const std::vector<const Layer*>& clipped, PixelPlane& target, IRect& done)
    {
        if (!visible(base))
            return;
        PixelPlane buffer(format_, levelSize_, doc_.profile);
        IRect bounds;
        // A copy of the base at full opacity under its own mode, its masks
        // left out.
        Layer::ptr_t inStack(static_cast<Layer*>(base.Clone()));
        // A pass-through group is composited as an isolated Normal group.
        const bool passingGroup = base.GetLayerType() == Layer::Type_Group && passThrough(base);
        Scriptable::ptr<LayerCombiner> finalCombiner = base.combiner;
        if (passingGroup) {
            finalCombiner = Scriptable::ptr<LayerCombiner>(new LayerCombiner);
            finalCombiner->SetMode(ModeNormal);
            if (base.combiner) {
                finalCombiner->SetOpacity(base.combiner->GetOpacity());
                finalCombiner->SetFillOpacity(base.combiner->GetFillOpacity());
            }
        }
        if (finalCombiner) {
            Scriptable::ptr<LayerCombiner> full(static_cast<LayerCombiner*>(finalCombiner->Clone()));
            full->SetOpacity(1.0f);
            full->SetFillOpacity(1.0f);
            inStack->combiner = full;
        }
        inStack->blendChannels &= ~std::uint32_t(Layer::Blend_Mask | Layer::Blend_VectorMask);
        Rendered b = renderLayer(*inStack, buffer, bounds, true);
        const MaskAtLevel m = layerMask(base);
        const MaskAtLevel v = vectorMask(base);
        if (m.applies && !b.bounds.isEmpty())
            b.bounds = b.bounds.intersected(m.bounds);
        if (v.applies && !b.bounds.isEmpty())
            b.bounds = b.bounds.intersected(v.bounds);
        for (const Layer* layer : clipped)
            renderLayer(*layer, buffer, bounds, true);
        DataChannel* alpha = buffer.channelForWrite(ChannelId_Alpha);
        const DataChannel* baseAlpha = b.output ? b.output->channel(ChannelId_Alpha) : nullptr;
        PixelPlane transparent;
        if (!baseAlpha) {
            transparent = PixelPlane(format_, levelSize_, doc_.profile);
            baseAlpha = transparent.channel(ChannelId_Alpha);
        }
        RectRegion whole;
        whole.add(levelRect());
        alpha->copyRegionFrom(whole, *baseAlpha, IPoint(0, 0));
        multiplyByMasks(buffer, m, v);
        if (!bounds.isEmpty())
            bounds = bounds.intersected(b.bounds);
        if (bounds.isEmpty())
            return;
        // The base's combiner once more, over every output channel.
        combine(finalCombiner.get(), target, levelRect().intersected(bounds), outputChannels_, buffer);
        done = done.united(bounds);
    }

    const DocumentData& doc_;
    int level_;
    int minSide_;
    PixelFormat format_;
    ISize docSize_;
    ISize levelSize_;
    std::uint32_t outputChannels_ = 0;
    tBufferMgr<PixelPlane> scratch_;
};

// Writes a plane as a PNG with alpha; false when it could not be written.
inline bool writePng(const PixelPlane& plane, const QString& path)
{
    QImage image;
    planeToImage(image, ProfilePtr(), plane, true);
    return !image.isNull() && image.save(path, "PNG");
}

// ---------------------------------------------------------------------------
// Documents built in code.

// A rectangle of a mask channel at one value on a background value.
struct MaskDesc {
    ISize size;          // the mask channel's size
    IPoint offset;       // its document position
    IRect on;            // mask coordinates at onValue
    double onValue = 1.0;
    double offValue = 0.0;
};

struct LayerDesc {
    // One fraction per colour channel of the document, in ascending id
    // order, and the alpha; the layer's pixels cover rect (document
    // coordinates) at those values.
    std::vector<double> colour;
    double alpha = 1.0;
    IRect rect;
    int mode = ModeNormal;
    float opacity = 1.0f;
    float fill = 1.0f;
    bool clipped = false;
    bool hidden = false;
    std::optional<MaskDesc> mask;
    std::optional<MaskDesc> vectorMask;
    std::optional<BlendIfRange> blendIfThis;
    std::optional<BlendIfRange> blendIfUnderlying;
    // Runs on the layer's plane (layer coordinates) after the fill.
    std::function<void(PixelPlane&)> paint;
};

// A layer of one colour and alpha over rect.
inline LayerDesc fill(std::vector<double> colour, double alpha, const IRect& rect)
{
    LayerDesc desc;
    desc.colour = std::move(colour);
    desc.alpha = alpha;
    desc.rect = rect;
    return desc;
}

inline MaskDesc maskOf(const ISize& size, const IRect& on, double onValue = 1.0, double offValue = 0.0)
{
    MaskDesc m;
    m.size = size;
    m.on = on;
    m.onValue = onValue;
    m.offValue = offValue;
    return m;
}

inline DataChannel makeMaskChannel(const MaskDesc& desc)
{
    DataChannel ch(desc.size, ChannelType_UInt8);
    CombineTest::fillUnit(ch, IRect(0, 0, desc.size.width, desc.size.height), desc.offValue);
    if (!desc.on.isEmpty())
        CombineTest::fillUnit(ch, desc.on, desc.onValue);
    return ch;
}

// Layers are added bottom first; each add returns the new layer's id.
class DocBuilder {
public:
    explicit DocBuilder(const ISize& size, std::uint32_t channels = 0x201c, ChannelType type = ChannelType_UInt8)
        : doc(new DocumentData)
    {
        doc->SetChannelType(type);
        doc->SetChannelSet(channels);
        doc->SetSize(size);
    }

    int raster(const LayerDesc& desc, int parent = 0)
    {
        auto* raster = new RasterLayer;
        Layer::ptr_t layer(raster);
        const std::uint32_t set = doc->channelSet & 0x3fffe;
        PixelPlane::ptr_t plane(new PixelPlane(set, doc->channelType, desc.rect.size()));
        size_t k = 0;
        for (int id = 1; id <= 12; ++id)
            if (set & channelBit(ChannelId(id)))
                CombineTest::fillUnit(*plane, ChannelId(id), k < desc.colour.size() ? desc.colour[k++] : 0.0);
        CombineTest::fillUnit(*plane, ChannelId_Alpha, desc.alpha);
        if (desc.paint)
            desc.paint(*plane);
        raster->SetPixels(plane);
        layer->position = DPoint(desc.rect.left, desc.rect.top);
        configure(*layer, desc);
        return doc->AddLayer(layer, parent, 0, 0);
    }

    // A group; its mode may be ModePassThrough.
    int group(const LayerDesc& desc, int parent = 0)
    {
        Layer::ptr_t layer(new LayerGroup);
        configure(*layer, desc);
        return doc->AddLayer(layer, parent, 0, 0);
    }

    DocumentData::ptr_t doc;

private:
    void configure(Layer& layer, const LayerDesc& desc)
    {
        Scriptable::ptr<LayerCombiner> combiner(new LayerCombiner);
        combiner->SetMode(desc.mode);
        combiner->SetOpacity(desc.opacity);
        combiner->SetFillOpacity(desc.fill);
        layer.combiner = combiner;
        std::uint32_t blend = doc->channelSet & 0x3fffe;
        if (desc.mask) {
            layer.SetMask(Layer::ChannelPtr(new DataChannel(makeMaskChannel(*desc.mask))));
            layer.maskOffset = DPoint(desc.mask->offset.x, desc.mask->offset.y);
            blend |= Layer::Blend_Mask;
        }
        if (desc.vectorMask) {
            Scriptable::ptr<DocPath> path(new DocPath);
            DocPath::DataPtr& data = path->GetDataForWrite();
            DocPath::DetachData(data);
            data->mask = makeMaskChannel(*desc.vectorMask);
            data->position = DPoint(desc.vectorMask->offset.x, desc.vectorMask->offset.y);
            layer.SetVectorMask(path);
            blend |= Layer::Blend_VectorMask;
        }
        layer.blendChannels = blend;
        if (desc.blendIfThis || desc.blendIfUnderlying) {
            LayerCombinerFilter::ptr_t filter(new LayerCombinerFilter);
            if (desc.blendIfThis)
                filter->thisLayer = *desc.blendIfThis;
            if (desc.blendIfUnderlying)
                filter->underlying = *desc.blendIfUnderlying;
            layer.combinerFilter = filter;
        }
        if (desc.clipped)
            layer.flags |= Layer::Flag_Clipped;
        if (desc.hidden)
            layer.flags &= ~std::uint32_t(Layer::Flag_Visible);
    }
};

// The documents of the scene-graph comparisons, by name. RGB with alpha,
// 8-bit, 256 x 192 (four by three tiles) unless told otherwise.
namespace Cases {

inline const ISize kSize(256, 192);
inline const IRect kWhole(0, 0, 256, 192);

inline LayerDesc white() { return fill({1, 1, 1}, 1.0, kWhole); }

// P at the bottom, Q and R clipped to it, S on top. P is a half-opaque red
// square at 50 %, Q green over its left part, R blue at the bottom right
// partly outside P, S a grey strip across everything.
inline DocumentData::ptr_t clipStack()
{
    DocBuilder b(kSize);
    LayerDesc p = fill({1, 0, 0}, 1.0, IRect(64, 32, 192, 160));
    p.opacity = 0.5f;
    b.raster(p);
    LayerDesc q = fill({0, 1, 0}, 1.0, IRect(0, 0, 128, 192));
    q.clipped = true;
    b.raster(q);
    LayerDesc r = fill({0, 0, 1}, 1.0, IRect(160, 128, 256, 192));
    r.clipped = true;
    b.raster(r);
    b.raster(fill({0.5, 0.5, 0.5}, 1.0, IRect(0, 176, 256, 192)));
    return b.doc;
}

// White, then a pass-through group (mask black on the left half) holding a
// black Multiply layer over the whole image.
inline DocumentData::ptr_t passThroughHalfMask()
{
    DocBuilder b(kSize);
    b.raster(white());
    LayerDesc g;
    g.mode = ModePassThrough;
    g.mask = maskOf(kSize, IRect(128, 0, 256, 192));
    const int group = b.group(g);
    LayerDesc black = fill({0, 0, 0}, 1.0, kWhole);
    black.mode = ModeMultiply;
    b.raster(black, group);
    return b.doc;
}

// White, then an isolated Normal group at 50 % holding one opaque black
// layer: mid grey.
inline DocumentData::ptr_t isolatedGroupHalf()
{
    DocBuilder b(kSize);
    b.raster(white());
    LayerDesc g;
    g.opacity = 0.5f;
    const int group = b.group(g);
    b.raster(fill({0, 0, 0}, 1.0, kWhole), group);
    return b.doc;
}

// White, then black in Dissolve at 50 %.
inline DocumentData::ptr_t dissolve()
{
    DocBuilder b(kSize);
    b.raster(white());
    LayerDesc d = fill({0, 0, 0}, 1.0, kWhole);
    d.mode = ModeDissolve;
    d.opacity = 0.5f;
    b.raster(d);
    return b.doc;
}

// White, then a black layer with a layer mask open on the left 3/4 at 50 %
// and a vector mask at 75 % on the top half: the layer shows at 37.5 % where
// both are open and not at all elsewhere.
inline DocumentData::ptr_t bothMasks()
{
    DocBuilder b(kSize);
    b.raster(white());
    LayerDesc black = fill({0, 0, 0}, 1.0, kWhole);
    black.mask = maskOf(kSize, IRect(0, 0, 192, 192), 0.5);
    black.vectorMask = maskOf(kSize, IRect(0, 0, 256, 96), 0.75);
    b.raster(black);
    return b.doc;
}

// A pass-through group with both masks: the same openings, the group holding
// a black Normal layer over white; it mixes by the layer mask alone (50 %, not
// the vector mask's 75 % nor their product),
// inside the bounds of both.
inline DocumentData::ptr_t passThroughBothMasks()
{
    DocBuilder b(kSize);
    b.raster(white());
    LayerDesc g;
    g.mode = ModePassThrough;
    g.mask = maskOf(kSize, IRect(0, 0, 192, 192), 0.5);
    g.vectorMask = maskOf(kSize, IRect(0, 0, 256, 96), 0.75);
    const int group = b.group(g);
    b.raster(fill({0, 0, 0}, 1.0, kWhole), group);
    return b.doc;
}

// A backdrop dark on the left half and light on the right, then a red layer
// whose Blend If hides it over an underlying value below 128.
inline DocumentData::ptr_t blendIf()
{
    DocBuilder b(kSize);
    b.raster(fill({0.2, 0.2, 0.2}, 1.0, IRect(0, 0, 128, 192)));
    b.raster(fill({0.8, 0.8, 0.8}, 1.0, IRect(128, 0, 256, 192)));
    LayerDesc red = fill({1, 0, 0}, 1.0, kWhole);
    red.blendIfUnderlying = BlendIfRange{128, 128, 255, 255};
    b.raster(red);
    return b.doc;
}

// A layer whose mask has no content: it composites nowhere but at (0, 0),
// and there with alpha 0.
inline DocumentData::ptr_t emptyMask()
{
    DocBuilder b(kSize);
    b.raster(white());
    LayerDesc black = fill({0, 0, 0}, 1.0, kWhole);
    black.mask = maskOf(kSize, IRect(), 1.0, 0.0);
    b.raster(black);
    return b.doc;
}

struct Named {
    const char* name;
    DocumentData::ptr_t (*make)();
};

inline std::vector<Named> all()
{
    return {{"clipstack", clipStack},         {"passthrough_halfmask", passThroughHalfMask},
            {"isolated_half", isolatedGroupHalf}, {"dissolve", dissolve},
            {"both_masks", bothMasks},         {"passthrough_both_masks", passThroughBothMasks},
            {"blendif", blendIf},              {"empty_mask", emptyMask}};
}

} // namespace Cases

} // namespace SceneTest
