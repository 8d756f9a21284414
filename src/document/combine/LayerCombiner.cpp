/*
 * Keeps the blend settings of a layer and hands the compositing to a combine function found by
 * mode id. Combine uses the function stored with the object and scales by the object's own
 * opacities. The static CombineByMode takes everything as arguments, provides an opaque backdrop
 * alpha and a dissolve mask where needed, and passes on to ApplyModeHandler, which looks the
 * function up and calls it. The panel maker is one pointer shared by all combiners.
 */
#include "document/combine/LayerCombiner.h"

#include "document/combine/CombineSupport.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/kernels/dissolve/DataProcessing_alpha_dissolve.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/processing/ProcessingDriver.h"
#include "kernel/Settings.h"

#include <QString>
#include <QVariant>

#include <bit>
#include <cmath>

namespace Ilvex::Document {

using DataStorage::ChannelType;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;

namespace {

constexpr std::uint32_t AlphaBit = channelBit(ChannelId_Alpha);

// Tile grid of the storage: the opaque substitute alpha is filled in whole
// tiles, which become shared uniform tiles.
constexpr int TileSide = 64;

IRect tileAligned(const IRect& r)
{
    // Clearing the low bits rounds towards minus infinity, for negative values too: 70 gives 64
    // and -5 gives -64. Rounding up turns 130 into 192 and leaves 128 as it is. Both rely on
    // TileSide being a power of two.
    const auto down = [](int v) { return v & ~(TileSide - 1); };
    const auto up = [](int v) { return (v + TileSide - 1) & ~(TileSide - 1); };
    return IRect(down(r.left), down(r.top), up(r.right), up(r.bottom));
}

RectRegion translatedRegion(const RectRegion& region, const IPoint& by)
{
    if (by == IPoint{0, 0})
        return region;
    RectRegion moved;
    for (const IRect& r : region)
        moved.add(r.translated(by));
    return moved;
}

} // namespace

LayerCombiner::LayerCombiner() = default;

LayerCombiner::LayerCombiner(const LayerCombiner& other)
    : Scriptable(other), opacity_(other.opacity_), fill_(other.fill_), mode_(other.mode_), combine_(other.combine_)
{
}

LayerCombiner::~LayerCombiner() = default;

LayerCombiner* LayerCombiner::Clone() const
{
    return new LayerCombiner(*this);
}

namespace {

// A NaN would make every comparison of two combiners fail, so a render cache
// keyed on IsEqual would never hit; the kernels count it as 0 too.
float unitOpacity(float value)
{
    // Tested first because NaN fails both comparisons below and would pass through unchanged.
    // Infinities need no such care and end at 1 or 0.
    if (std::isnan(value))
        value = 0.0f;
    return value > 1.0f ? 1.0f : (value < 0.0f ? 0.0f : value);
}

} // namespace

void LayerCombiner::SetOpacity(float value) { opacity_ = unitOpacity(value); }

void LayerCombiner::SetFillOpacity(float value) { fill_ = unitOpacity(value); }

void LayerCombiner::SetMode(int id)
{
    if (id == mode_)
        return;
    // The id and the function must change together: Combine looks only at combine_, while IsEqual
    // and WriteParams look only at mode_.
    mode_ = id;
    combine_ = GetModeHandler(id);
}

bool LayerCombiner::IsEqual(const LayerCombiner& other) const
{
    // combine_ is left out because it follows from mode_.
    return mode_ == other.mode_ && opacity_ == other.opacity_ && fill_ == other.fill_;
}

void LayerCombiner::WriteParams(SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, QStringLiteral("Combiner"));
    group.setValue(QStringLiteral("Mode"), GetModeName(mode_));
    group.setValue(QStringLiteral("OpacityCoeff"), QVariant(opacity_));
    if (fill_ < 1.0f)
        group.setValue(QStringLiteral("FillCoeff"), QVariant(fill_));
}

void LayerCombiner::ReadParams(const SettingsGroupRO& parent)
{
    const SettingsGroupRO group(parent, QStringLiteral("Combiner"));
    const int id = GetModeByName(group.value(QStringLiteral("Mode"), QStringLiteral("Normal")).toString());
    if (id != mode_)
        SetMode(id);
    // Taken as stored, without SetOpacity's clamp.
    opacity_ = float(group.value(QStringLiteral("OpacityCoeff"), 1.0).toDouble());
    SetFillOpacity(float(group.value(QStringLiteral("FillCoeff"), 1.0).toDouble()));
}

namespace {

LayerCombiner::PanelMaker panelMaker = nullptr;

} // namespace

BaseAutomationUI* LayerCombiner::CreateUI(const UIContext& context)
{
    // Both checks come before the cast, which is not verified at run time: context.object has to
    // point to a Layer.
    if (!panelMaker || !context.object)
        return nullptr;
    return panelMaker(static_cast<const Layer*>(context.object));
}

void LayerCombiner::SetPanelMaker(PanelMaker maker)
{
    panelMaker = maker;
}

void LayerCombiner::Combine(PixelPlane& destination, const RectRegion& region, const std::uint32_t& channels,
                            const PixelPlane& layer, DataChannel* layerAlpha, float factor, const IPoint& layerOffset,
                            bool alphaAtLayerOffset, ScratchPool* scratch, bool applyOpacity) const
{
    if (!combine_)
        return;
    // Read only: the combine function takes the destination alpha for
    // writing itself, after it has read this one.
    DataChannel* backdropAlpha = const_cast<DataChannel*>(destination.channel(ChannelId_Alpha));
    // With opacity 0.5, fill 0.8 and factor 0.5 the layer is drawn at 0.2; without applyOpacity
    // the factor 0.5 stands alone.
    const float opacity = (applyOpacity ? opacity_ * fill_ : 1.0f) * factor;
    // Only the alpha offset is switched. The layer's pixels are read at layerOffset in either
    // case, so an alpha laid out in destination coordinates can accompany a shifted layer.
    const IPoint alphaOffset = alphaAtLayerOffset ? layerOffset : IPoint{0, 0};
    combine_(destination, region, channels, destination, backdropAlpha, layer, opacity, layerAlpha, layerOffset,
             alphaOffset, scratch);
}

void LayerCombiner::CombineByMode(PixelPlane& plane, const RectRegion& region, std::uint32_t channels,
                                  const PixelPlane& layer, DataChannel* layerAlpha, const IPoint& layerOffset,
                                  float opacity, const IPoint& alphaOffset, int mode, bool withAlpha,
                                  ScratchPool* scratch, int seed)
{
    // Declared at function level, because the planes taken from it below must last until
    // ApplyModeHandler has returned.
    ScratchPool ownPool;
    if (!scratch)
        scratch = &ownPool;

    const std::uint32_t present = plane.channelMask(0x7FFFFFFEu);
    // Alpha counts only beside another channel: Red and Alpha give a count of 2 and use the
    // plane's alpha, while Alpha alone gives 1 and takes the opaque route.
    const bool ownAlpha = (present & AlphaBit) != 0 && std::popcount(present) >= 2;

    // Used only for filling the substitute alpha. Widening to whole tiles can pass the plane's
    // edge, hence the clipping: in a plane 100 wide, a region from 70 to 90 widens to 64..128 and
    // is cut to 64..100.
    IRect rect = tileAligned(region.bounds());
    if (!rect.isEmpty())
        rect = rect.intersected(plane.rect());

    DataChannel* backdropAlpha = nullptr;
    if (ownAlpha) {
        backdropAlpha = const_cast<DataChannel*>(plane.channel(ChannelId_Alpha));
    } else {
        // A plane without alpha is opaque: composite over a full alpha of
        // the plane's own sample type.
        const ChannelType type = plane.channelType(ChannelId_None);
        // Checked before a scratch plane of this type is requested. On failure the plane stays
        // unchanged and the caller gets only the report.
        if (!IsKernelSampleType(type)) {
            ReportMissingKernel("LayerCombiner::CombineByMode", type, type, 0, 0, 0);
            return;
        }
        PixelPlane* opaque = scratch->GetPlane(QStringLiteral("CmbFn_Alpha"), type, plane.size(), AlphaBit, true);
        backdropAlpha = opaque->channelForWrite(ChannelId_Alpha);
        // Only rect is filled, so the substitute alpha can be relied on there and nowhere else in
        // the scratch plane.
        DataStorage::fillRectMax(*backdropAlpha, rect);
    }

    // Stays null for other modes and for Dissolve without a layer alpha; ApplyModeHandler then
    // gives up in the latter case. The mask has the type and size of the layer alpha, so both
    // share one coordinate system.
    DataChannel* dissolveTarget = nullptr;
    if (mode == blendModeInt(BlendModeId::Dissolve) && layerAlpha) {
        PixelPlane* dissolved = scratch->GetPlane(QStringLiteral("CmbFn_dissAlpha"), layerAlpha->type(),
                                                  layerAlpha->size(), AlphaBit, true);
        dissolveTarget = dissolved->channelForWrite(ChannelId_Alpha);
    }

    ApplyModeHandler(plane, region, channels, backdropAlpha, layer, opacity, layerAlpha, dissolveTarget, layerOffset,
                     alphaOffset, mode, withAlpha, scratch, seed);
}

void LayerCombiner::ApplyModeHandler(PixelPlane& plane, const RectRegion& region, std::uint32_t channels,
                                     DataChannel* backdropAlpha, const PixelPlane& layer, float opacity,
                                     DataChannel* layerAlpha, DataChannel* dissolveTarget, const IPoint& layerOffset,
                                     const IPoint& alphaOffset, int mode, bool withAlpha, ScratchPool* scratch,
                                     int seed)
{
    const CombineFunction combine = GetModeHandler(mode);
    if (!combine)
        return;
    // channels is a local copy, so the caller's mask is untouched. Without the Alpha bit,
    // FinishAlpha leaves the destination alpha as it is.
    if (!withAlpha)
        channels &= ~AlphaBit;

    DataChannel* coverage = layerAlpha;
    if (mode == blendModeInt(BlendModeId::Dissolve)) {
        if (!layerAlpha || !dissolveTarget)
            return;
        const ChannelType out = dissolveTarget->type();
        const ChannelType in = layerAlpha->type();
        DataStorage::BaseDataProcessing::ptr_t noise;
        if (IsKernelSampleType(out) && IsKernelSampleType(in))
            noise = DataStorage::createDataProcessing_alpha_dissolve(out, in, seed);
        // Reached in two ways: a sample type was refused above, or the factory returned nothing
        // for the pair. Either way the plane is not modified.
        if (!noise) {
            ReportMissingKernel("LayerCombiner::ApplyModeHandler", out, in, 0, 0, 0);
            return;
        }
        noise->setParameter(opacity);
        // The dissolved alpha replaces the layer alpha sample for sample, so
        // it is made in the layer alpha's own coordinates: the region moved
        // back by the offset at which the combine function reads it.
        DataStorage::sProcessingTarget target;
        target.channel = dissolveTarget;
        // For an alpha offset of (10, 4), a rectangle from (30, 20) to (50, 40) becomes (20, 16)
        // to (40, 36).
        target.region = translatedRegion(region, IPoint{-alphaOffset.x, -alphaOffset.y});
        target.fillOutside = true;
        target.fillValue = 0;
        // The source offset is zero because the target region is already in the coordinates of the
        // layer alpha.
        DataStorage::applyProcessing1(*noise, target, DataStorage::sProcessingSource{layerAlpha, IPoint{0, 0}});
        // From here the mask stands in for the layer alpha and is read at the same alphaOffset.
        coverage = dissolveTarget;
    }

    // plane is both target and backdrop. Its alpha is passed separately because it may be the
    // opaque substitute rather than a channel of the plane.
    combine(plane, region, channels, plane, backdropAlpha, layer, opacity, coverage, layerOffset, alphaOffset,
            scratch);
}

} // namespace Ilvex::Document
