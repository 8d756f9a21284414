/*
 * Gives compositing tests an effect whose output can be worked out by hand. ExpandChangeSet and
 * GetBounds announce how far the fill reaches and Render paints that reach, so the three must keep
 * agreeing on margin_. Tests watch it through the raw log and raiseCancel pointers, whose targets
 * must outlive the effect and its clones. The functions at the end return new effects with
 * distinct values, so a filled level shows which of them wrote it.
 */
#pragma once

// Layer effects for compositing tests: each fills its level plane with one
// value over the dirty area grown by its margin, reaches that margin in its
// change sets and bounds, logs the order in which it was rendered, and can
// raise the cancel flag once it has rendered.

#include "document/combine/LayerCombiner.h"
#include "document/effects/LayerEffect.h"

#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/ChannelRegions.h"

#include <cstdint>
#include <vector>

namespace Ilvex::Document::Testing {

class SceneTestEffect : public LayerEffect {
public:
    SceneTestEffect(int type, int stage, int margin, std::uint8_t value, bool extendsAlpha = false)
        : type_(type), stage_(stage), margin_(margin), value_(value), extendsAlpha_(extendsAlpha)
    {
        combiner = CombinerPtr(new LayerCombiner);
    }
    // Clone relies on this memberwise copy: a clone appends to the same log vector and raises the
    // same flag as its source.
    SceneTestEffect(const SceneTestEffect&) = default;

    Scriptable* Clone() const override { return new SceneTestEffect(*this); }
    int GetStage() const override { return stage_; }
    // Truncates, while GetBounds and Render round up: margin 3 scaled by 0.5 becomes 1 here, but a
    // scale of 0.5 passed to them gives 2.
    void Scale(float factor) override { margin_ = int(float(margin_) * factor); }
    bool GetNodeFlag() const override { return extendsAlpha_; }
    bool IsEqual(const LayerEffect& other) const override
    {
        // Type, stage and the alpha flag take no part, so effects of different types with equal
        // margin and value compare equal.
        auto* o = dynamic_cast<const SceneTestEffect*>(&other);
        return o && o->margin_ == margin_ && o->value_ == value_;
    }
    void ExpandChangeSet(const IRect& whole, std::uint32_t, DataStorage::ChannelRegions& set) const override
    {
        // Collected apart from set, so the loop reads only the original regions and no rectangle
        // is grown twice.
        DataStorage::ChannelRegions grown;
        for (int id = 1; id <= 17; ++id) {
            // Ids 2 to 12 are not grown from their own regions; they grow only through id 1, which
            // spreads to whichever of channels 1 to 12 are in the set. Ids 13 to 17 each grow
            // alone.
            if (!(set.mask() & channelBit(id)) || (id > 1 && id < 13))
                continue;
            for (const IRect& r : set.region(id))
                grown.add(id == 1 ? (set.mask() & 0x1ffeu) : channelBit(id),
                          IRect(r.left - margin_, r.top - margin_, r.right + margin_, r.bottom + margin_)
                              .intersected(whole));
        }
        set.unite(grown);
    }
    IRect GetBounds(const IRect& rect, float scale) const override
    {
        // Must match the formula in Render, or pixels could land outside the announced bounds.
        const int m = int(float(margin_) * scale + 0.999f);
        return IRect(rect.left - m, rect.top - m, rect.right + m, rect.bottom + m);
    }
    void Render(const DataStorage::ChannelRegions& dirty, const DataStorage::DataChannel&,
                DataStorage::PixelPlane& level, const IRect& area, const int* cancel, float scale,
                ScratchBuffers&) const override
    {
        if (log)
            log->push_back(type_);
        const int m = int(float(margin_) * scale + 0.999f);
        // Merges the dirty areas of all channels, so every channel of the level is filled wherever
        // one of them changed.
        const RectRegion all = dirty.united(dirty.mask());
        const DataStorage::PixelFormat format = level.pixelFormat();
        std::vector<std::uint8_t> pixel(size_t(format.count()), value_);
        for (const IRect& r : all) {
            const IRect grown = IRect(r.left - m, r.top - m, r.right + m, r.bottom + m).intersected(area);
            if (!grown.isEmpty())
                level.fillRect(grown, pixel.data(), format);
        }
        // Raised only after the fill, so this effect's own output is complete and the cancel can
        // only affect what follows.
        if (raiseCancel)
            *raiseCancel = 1;
        (void)cancel;
    }
    CombinerPtr GetCombiner() const override { return combiner; }
    CombinerPtr& ModifyCombiner() override { return combiner; }
    int GetType() const override { return type_; }

    CombinerPtr combiner;
    std::vector<int>* log = nullptr;
    int* raiseCancel = nullptr;

private:
    int type_;
    int stage_;
    int margin_;
    std::uint8_t value_;
    bool extendsAlpha_;
};

// One per stage, and the alpha-extending one of stage 1.
inline SceneTestEffect* BehindEffect(int margin = 4) { return new SceneTestEffect(LayerEffect_DropShadow, 0, margin, 40); }
inline SceneTestEffect* GlowEffect(int margin = 8) { return new SceneTestEffect(LayerEffect_OuterGlow, 0, margin, 80); }
inline SceneTestEffect* InsideEffect(int margin = 2) { return new SceneTestEffect(LayerEffect_ColorOverlay, 1, margin, 120); }
inline SceneTestEffect* StrokeEffect(int margin = 3)
{
    return new SceneTestEffect(LayerEffect_ColorStroke, 1, margin, 160, true);
}
inline SceneTestEffect* AboveEffect(int margin = 6) { return new SceneTestEffect(LayerEffect_Bevel, 2, margin, 200); }

} // namespace Ilvex::Document::Testing
