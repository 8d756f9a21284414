#pragma once

// The base of the layer effects (emboss, bevel, scarf, colour overlay, inner
// shadow, satin, outer and inner glow, colour stroke, drop shadow). A layer
// keeps an ordered list of shared effects; the compositing asks each for its
// stage, reach and blending and renders it. The base holds the one parameter
// every effect has, its disabled flag.

#include "document/base/Scriptable.h"

#include "datastorage/base/Rect.h"

#include <cstdint>

namespace Ilvex {

namespace DataStorage {
class ChannelRegions;
class DataChannel;
class PixelPlane;
template <class Plane>
class tBufferMgr;
} // namespace DataStorage

namespace Document {

class LayerCombiner;

// The effect kinds; the values are stored in project files.
enum LayerEffectType {
    LayerEffect_Emboss = 0,
    LayerEffect_ColorOverlay = 1,
    LayerEffect_DropShadow = 2,
    LayerEffect_InnerShadow = 3,
    LayerEffect_Satin = 4,
    LayerEffect_OuterGlow = 5,
    LayerEffect_InnerGlow = 6,
    LayerEffect_ColorStroke = 7,
    LayerEffect_Bevel = 8,
    LayerEffect_Scarf = 9,
};

class LayerEffect : public Scriptable {
    Q_OBJECT

public:
    using ptr_t = Scriptable::ptr<LayerEffect>;
    using CombinerPtr = Scriptable::ptr<LayerCombiner>;
    using ScratchBuffers = DataStorage::tBufferMgr<DataStorage::PixelPlane>;

    // Stages in which the compositing draws an effect.
    enum Stage { Stage_Behind = 0, Stage_Inside = 1, Stage_Above = 2 };

    LayerEffect();
    LayerEffect(const LayerEffect& src); // copies the flag
    ~LayerEffect() override;

    bool disabled = false; // kept in the list but not rendered; key "Disabled"
    void SetDisabled(bool on) { disabled = on; }

    // The kind's property panel from the registered makers (context: the
    // layer holding the effect and the effect's index there); null when the
    // panels are not registered.
    BaseAutomationUI* CreateUI(const UIContext& context) override;

    // "Disabled" as a bool.
    void WriteParams(SettingsGroupRW& parent) const override;
    void ReadParams(const SettingsGroupRO& parent) override;

    virtual int GetStage() const = 0;
    // Whether other has the same parameters; the base says yes.
    virtual bool IsEqual(const LayerEffect& other) const;
    // Scales the size parameters.
    virtual void Scale(float factor) = 0;
    // True when the effect extends the layer's alpha (the colour stroke).
    virtual bool GetNodeFlag() const;
    // Widens a change set by the effect's reach; the base adds nothing.
    virtual void ExpandChangeSet(const IRect& whole, std::uint32_t channels, DataStorage::ChannelRegions& set) const;
    // The rectangle the effect can touch from rect; the base: rect.
    virtual IRect GetBounds(const IRect& rect, float scale) const;
    // Renders the effect for the dirty set from the layer's shape channel
    // into its level plane within area; stops when *cancel is not 0. The
    // base draws nothing.
    virtual void Render(const DataStorage::ChannelRegions& dirty, const DataStorage::DataChannel& shape,
                        DataStorage::PixelPlane& level, const IRect& area, const int* cancel, float scale,
                        ScratchBuffers& context) const;
    virtual CombinerPtr GetCombiner() const = 0;
    virtual CombinerPtr& ModifyCombiner() = 0;
    virtual int GetType() const = 0;
};

// The order in which a layer's effects are composited (ascending, stable):
// types 0 to 11 have their rank, any other value -1.
int EffectRenderRank(int type);

} // namespace Document
} // namespace Ilvex
