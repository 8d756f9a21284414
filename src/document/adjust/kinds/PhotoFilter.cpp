#include "document/adjust/kinds/PhotoFilter.h"

#include "document/adjust/AdjustmentKinds.h"
#include "document/adjust/kernels/PhotoFilterKernel.h"

#include "datastorage/pyramid/ChannelRegions.h"
#include "kernel/Settings.h"

namespace Ilvex::Document {

Adjustment_PhotoFilter::Adjustment_PhotoFilter() = default;
Adjustment_PhotoFilter::Adjustment_PhotoFilter(const Adjustment_PhotoFilter& src)
    : Adjustment(src), m_params(src.m_params)
{
}
Adjustment_PhotoFilter::~Adjustment_PhotoFilter() = default;

Scriptable* Adjustment_PhotoFilter::Clone() const
{
    return new Adjustment_PhotoFilter(*this);
}

void Adjustment_PhotoFilter::WriteParams(SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, QStringLiteral("PhotoFilter"));
    group.setValue(QStringLiteral("coef_lightness"), int(m_params.coef_lightness));
    group.setValue(QStringLiteral("color1"), ColorToSettingsText(m_params.color1));
    group.setValue(QStringLiteral("filterColor"), int(m_params.filterColor));
    group.setValue(QStringLiteral("preserve_luminosity"), m_params.preserve_luminosity);
    group.setValue(QStringLiteral("_IsFilter"), m_params._IsFilter);
}

void Adjustment_PhotoFilter::ReadParams(const SettingsGroupRO& parent)
{
    const SettingsGroupRO group(parent, QStringLiteral("PhotoFilter"));
    const PhotoFilterParams defaults;
    m_params.coef_lightness = group.value(QStringLiteral("coef_lightness"), defaults.coef_lightness).toInt();
    m_params.color1 =
        ColorFromSettingsText(group.value(QStringLiteral("color1"), defaults.color1.name()).toString());
    m_params.filterColor = group.value(QStringLiteral("filterColor"), defaults.filterColor).toInt();
    m_params.preserve_luminosity =
        group.value(QStringLiteral("preserve_luminosity"), defaults.preserve_luminosity).toBool();
    m_params._IsFilter = group.value(QStringLiteral("_IsFilter"), defaults._IsFilter).toBool();
}

AdjustmentType Adjustment_PhotoFilter::GetType() const
{
    return AdjustmentType_PhotoFilter;
}

void Adjustment_PhotoFilter::SetDefaults()
{
    m_params = PhotoFilterParams();
}

bool Adjustment_PhotoFilter::IsEqual(const Adjustment& other) const
{
    return Adjustment::IsEqual(other) && m_params == static_cast<const Adjustment_PhotoFilter&>(other).m_params;
}

void Adjustment_PhotoFilter::Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                                     const DataStorage::ChannelRegions& changed, int,
                                     DataStorage::ProgressData* progress, PrecalcCache*) const
{
    ProcessPhotoFilter(source, destination, m_params, changed.colorRegion(), progress);
}

ILVEX_ADJUSTMENT_FACTORY(PhotoFilter)

} // namespace Ilvex::Document
