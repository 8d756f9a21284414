/*
 * Fills the changed part of a layer's plane with one flat colour, and keeps that colour and its
 * combiner in the settings. Render merges the change regions, clips them to the area, converts the
 * colour once to the plane's format and profile, and fills. The shape, cancel flag, scale and
 * scratch buffers play no part in it. WriteParams and ReadParams mirror each other.
 */
#include "document/effects/ColorOverlay.h"

#include "document/combine/BlendModeTable.h"

#include "document/effects/EffectPipeline.h"
#include "document/effects/MergeChangeRegions.h"

#include "cmm/registry/XFormCache.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "kernel/Settings.h"

#include <QColor>

namespace Ilvex::Document {

ColorOverlayParams::ColorOverlayParams()
    : EffectRecord(blendModeInt(BlendModeId::Normal), 1.0f), OverlayColor(QColor(Qt::red))
{
}

bool ColorOverlayParams::operator==(const ColorOverlayParams& other) const
{
    return SameCombiner(other) && OverlayColor.IsEqual(other.OverlayColor, false);
}

void ColorOverlay::WriteParams(SettingsGroupRW& parent) const
{
    // ReadParams opens the same subgroup and key, so a name changed here must change there too, or
    // stored colours are no longer found.
    SettingsGroupRW group(parent, QStringLiteral("ColorOverlay"));
    WriteEffectHead(group, *this, params.Combiner);
    WriteColor(group, "OverlayColor", params.OverlayColor);
}

void ColorOverlay::ReadParams(const SettingsGroupRO& parent)
{
    const SettingsGroupRO group(parent, QStringLiteral("ColorOverlay"));
    ReadEffectHead(group, *this, params.Combiner);
    ReadColor(group, "OverlayColor", params.OverlayColor, sParams().OverlayColor);
}

void ColorOverlay::Render(const DataStorage::ChannelRegions& dirty, const DataStorage::DataChannel&,
                          DataStorage::PixelPlane& level, const IRect& area, const int*, float,
                          ScratchBuffers&) const
{
    if (area.isEmpty() || dirty.mask() == 0)
        return;
    const RectRegion region = MergeChangeRegions(dirty).intersected(area);
    if (region.isEmpty())
        return;
    const DataStorage::PixelFormat format = level.pixelFormat();
    // One pixel in the plane's own format, with room for MaxEntries values, serves the whole
    // region.
    double pixel[DataStorage::PixelFormat::MaxEntries] = {};
    params.OverlayColor.ToPixel(format, level.profile(), pixel, DataStorage::sXFormOptions());
    level.fillRegion(region, pixel, format);
}

} // namespace Ilvex::Document
