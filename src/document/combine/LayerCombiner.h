#pragma once

// The blending options of one layer or layer effect, and the combine
// functions that composite a layer onto the plane below it under a blend
// mode.

#include "document/base/Scriptable.h"
#include "document/combine/BlendModeTable.h"
#include "document/layers/ColorModel.h"

#include "datastorage/base/Rect.h"

#include <cstdint>

class QComboBox;

namespace Ilvex {

class RectRegion;

namespace DataStorage {
class DataChannel;
class PixelPlane;
struct sProcessingSource;
template <class Plane>
class tBufferMgr;
} // namespace DataStorage

namespace Document {

class Layer;

// A document object: shared between document versions and cloned before a
// change (Scriptable::ptr<LayerCombiner>::detach), stored in settings as the
// group "Combiner" with the keys "Mode", "OpacityCoeff" and, when it is not
// full, "FillCoeff".
//
// The fill opacity scales the layer's own content (its pixels or fill) but
// not its effects, which have combiners of their own; the opacity scales
// the layer and its effects as one picture (the compositing mixes them with
// the backdrop by it).
//
// The class also owns the blend-mode vocabulary of the whole program: the
// mode table (BlendModeTable.h), the look-ups between ids, names and hints,
// the table of combine functions and the filler of mode combo boxes.
class LayerCombiner : public Scriptable {
    Q_OBJECT

public:
    using ScratchPool = DataStorage::tBufferMgr<DataStorage::PixelPlane>;

    // Composites the colour channels of layer onto backdrop under one blend
    // mode and, when channels holds Alpha (bit 13), finishes the destination
    // alpha. Arguments in order: destination (written), region (destination
    // coordinates), channels (colour ids 1 to 12, plus bit 13), backdrop,
    // backdrop alpha, layer, opacity (already times the caller's factor),
    // layer alpha (coverage before the opacity), layer offset and alpha
    // offset (source offsets as in sProcessingSource), scratch pool. Callers
    // pass one plane as destination and backdrop: the composite is in place.
    using CombineFunction = void (*)(DataStorage::PixelPlane& destination, const RectRegion& region,
                                     const std::uint32_t& channels, const DataStorage::PixelPlane& backdrop,
                                     DataStorage::DataChannel* backdropAlpha, const DataStorage::PixelPlane& layer,
                                     float opacity, DataStorage::DataChannel* layerAlpha,
                                     const IPoint& layerOffset, const IPoint& alphaOffset, ScratchPool* scratch);

    // Opacity 1.0, Normal.
    LayerCombiner();
    // The Scriptable copy (a new serial), then opacity, fill opacity, mode
    // and combine function.
    LayerCombiner(const LayerCombiner& other);
    LayerCombiner& operator=(const LayerCombiner&) = delete;
    ~LayerCombiner() override;

    LayerCombiner* Clone() const override;
    // The blending-options panel of the layer context.object (a Layer; this
    // combiner plays no further part), made by the maker the panel library
    // registers; null without a maker or a layer. The caller owns it.
    BaseAutomationUI* CreateUI(const UIContext& context) override;
    using PanelMaker = BaseAutomationUI* (*)(const Layer* layer);
    // Replaces the maker (null removes it). GUI thread.
    static void SetPanelMaker(PanelMaker maker);
    // "Combiner"/"Mode" is the mode's name without blanks (empty for an id
    // outside the table), "Combiner"/"OpacityCoeff" the opacity as a float,
    // "Combiner"/"FillCoeff" the fill opacity, written only below 1.
    void WriteParams(SettingsGroupRW& parent) const override;
    // A missing group, an empty or unknown "Mode" read as Normal, a missing
    // "OpacityCoeff" or "FillCoeff" as 1.0. The stored opacity is taken as it
    // stands, not clamped: what was written comes back unchanged; the fill
    // goes through SetFillOpacity.
    void ReadParams(const SettingsGroupRO& parent) override;

    // Composites layer onto destination in place under this combiner's mode:
    // destination is both the target and the backdrop, its own Alpha channel
    // the backdrop alpha (destination must have one, and layerAlpha must be
    // given). The opacity passed on is (applyOpacity ? opacity x fill
    // opacity : 1) x factor.
    // The layer alpha is read at layerOffset when alphaAtLayerOffset, else at
    // (0, 0). Pass Through does nothing.
    virtual void Combine(DataStorage::PixelPlane& destination, const RectRegion& region,
                         const std::uint32_t& channels, const DataStorage::PixelPlane& layer,
                         DataStorage::DataChannel* layerAlpha, float factor, const IPoint& layerOffset,
                         bool alphaAtLayerOffset, ScratchPool* scratch, bool applyOpacity) const;

    float GetOpacity() const { return opacity_; }
    float GetFillOpacity() const { return fill_; }
    // Opacity times fill opacity: what the layer's own content is drawn at.
    float GetContentOpacity() const { return opacity_ * fill_; }
    int GetMode() const { return mode_; }
    // Always GetModeHandler(GetMode()): null for Pass Through.
    CombineFunction GetCombineFunction() const { return combine_; }

    // Clamped to 0..1 (NaN as 0).
    void SetOpacity(float value);
    void SetFillOpacity(float value);
    // Any integer is stored; an id without a combine function of its own
    // composites as Normal.
    void SetMode(int id);
    // Same mode, opacities and fill opacities equal as floats.
    bool IsEqual(const LayerCombiner& other) const;

    // The combine function of a mode: null for Pass Through, CombineNormal
    // for every id that has none of its own (outside 1..54 included).
    static CombineFunction GetModeHandler(int id);
    // The untranslated name without blanks ("ColorBurn"); empty for an id
    // outside the table.
    static QString GetModeName(int id);
    // The id whose name without blanks equals name exactly; Normal when none
    // does ("Color Burn", with its blank, gives Normal).
    static int GetModeByName(const QString& name);
    // The name and the rich-text hint translated in context "Combiners";
    // empty for an id outside the table.
    static QString GetModeDisplayName(int id);
    static QString GetModeHint(int id);

    // Fills a blend-mode combo box: the modes in their groups between
    // separators, each item with its id under Qt::UserRole and its hint under
    // Qt::UserRole + 1, Pass Through only withPassThrough, Dissolve unless
    // withoutDissolve; then selects currentId (the first item when it is not
    // offered). The box remembers the variant in its property "typeTag"; a
    // refill of another variant adjusts the list in place. Only a change of
    // the selection is signalled.
    static void FillModeCombo(QComboBox* box, bool withPassThrough, bool withoutDissolve, int currentId);
    static void FillModeCombo(QComboBox* box, bool withPassThrough, int currentId);
    // Appends the item of one mode.
    static void AddModeItem(QComboBox* box, int id);

    // Composites layer onto plane in place by a mode id. A plane without an
    // Alpha channel of its own (or holding nothing but Alpha) is composited as
    // opaque, through the scratch plane "CmbFn_Alpha". Dissolve turns the
    // layer alpha times the opacity into a noise mask first (pattern seed),
    // in the scratch plane "CmbFn_dissAlpha". The destination alpha changes
    // only withAlpha.
    static void CombineByMode(DataStorage::PixelPlane& plane, const RectRegion& region, std::uint32_t channels,
                              const DataStorage::PixelPlane& layer, DataStorage::DataChannel* layerAlpha,
                              const IPoint& layerOffset, float opacity, const IPoint& alphaOffset, int mode,
                              bool withAlpha, ScratchPool* scratch, int seed);
    // The second half of CombineByMode, with the backdrop alpha and the
    // dissolve target already chosen (dissolveTarget is used for Dissolve
    // only, and must then be given).
    static void ApplyModeHandler(DataStorage::PixelPlane& plane, const RectRegion& region, std::uint32_t channels,
                                 DataStorage::DataChannel* backdropAlpha, const DataStorage::PixelPlane& layer,
                                 float opacity, DataStorage::DataChannel* layerAlpha,
                                 DataStorage::DataChannel* dissolveTarget, const IPoint& layerOffset,
                                 const IPoint& alphaOffset, int mode, bool withAlpha, ScratchPool* scratch, int seed);

private:
    float opacity_ = 1.0f;
    float fill_ = 1.0f;
    int mode_ = blendModeInt(BlendModeId::Normal);
    CombineFunction combine_ = &LayerCombiner::CombineNormal;

public:
#define ILVEX_COMBINE_FUNCTION(name)                                                                          \
    static void name(DataStorage::PixelPlane& destination, const RectRegion& region,                          \
                     const std::uint32_t& channels, const DataStorage::PixelPlane& backdrop,                  \
                     DataStorage::DataChannel* backdropAlpha, const DataStorage::PixelPlane& layer,           \
                     float opacity, DataStorage::DataChannel* layerAlpha, const IPoint& layerOffset,          \
                     const IPoint& alphaOffset, ScratchPool* scratch)

    // The separable modes: one kernel per colour channel.
    ILVEX_COMBINE_FUNCTION(CombineNormal);
    ILVEX_COMBINE_FUNCTION(CombineDissolve);
    ILVEX_COMBINE_FUNCTION(CombineDarken);
    ILVEX_COMBINE_FUNCTION(CombineMultiply);
    ILVEX_COMBINE_FUNCTION(CombineColorBurn);
    ILVEX_COMBINE_FUNCTION(CombineLinearBurn);
    ILVEX_COMBINE_FUNCTION(CombineLighten);
    ILVEX_COMBINE_FUNCTION(CombineScreen);
    ILVEX_COMBINE_FUNCTION(CombineColorDodge);
    ILVEX_COMBINE_FUNCTION(CombineLinearDodge);
    ILVEX_COMBINE_FUNCTION(CombineOverlay);
    ILVEX_COMBINE_FUNCTION(CombineSoftLight);
    ILVEX_COMBINE_FUNCTION(CombineHardLight);
    ILVEX_COMBINE_FUNCTION(CombineLinearLight);
    ILVEX_COMBINE_FUNCTION(CombineVividLight);
    ILVEX_COMBINE_FUNCTION(CombinePinLight);
    ILVEX_COMBINE_FUNCTION(CombineHardMix);
    ILVEX_COMBINE_FUNCTION(CombineDifference);
    ILVEX_COMBINE_FUNCTION(CombineExclusion);
    ILVEX_COMBINE_FUNCTION(CombineSubtract);
    ILVEX_COMBINE_FUNCTION(CombineDivide);

    // The modes that need the whole pixel.
    ILVEX_COMBINE_FUNCTION(CombineDarkerColor);
    ILVEX_COMBINE_FUNCTION(CombineLighterColor);
    ILVEX_COMBINE_FUNCTION(CombineHue);
    ILVEX_COMBINE_FUNCTION(CombineSaturation);
    ILVEX_COMBINE_FUNCTION(CombineColor);
    ILVEX_COMBINE_FUNCTION(CombineLuminosity);

#undef ILVEX_COMBINE_FUNCTION

    // The alpha finish every combine function ends with: when channels holds
    // Alpha, each destination alpha in region becomes Da + Sa op - Da Sa op
    // (the union of the two coverages); without Alpha nothing changes.
    static void FinishAlpha(DataStorage::PixelPlane& destination, const RectRegion& region,
                            const std::uint32_t& channels, DataStorage::DataChannel* backdropAlpha,
                            const DataStorage::sProcessingSource& layerAlpha, float opacity);
};

// Whether a backdrop of this channel set stores ink amounts (darker is
// larger): no Gray, RGB, Lab or Indexed channel and at least one of Cyan,
// Magenta, Yellow and Black. Alpha and the channels above it play no part.
constexpr bool IsSubtractiveChannelSet(std::uint32_t channelMask)
{
    return ChannelSetColorSpace(channelMask) == ColorModel_CMYK;
}

} // namespace Document
} // namespace Ilvex
