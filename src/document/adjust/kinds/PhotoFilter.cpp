/*
 * Keeps the photo filter's five parameters, stores them in settings and passes them to the pixel
 * kernel. Two free functions do the reading and writing on a group chosen by the caller, and
 * WriteParams and ReadParams merely open the "PhotoFilter" subgroup for them. Process adds no
 * pixel work of its own.
 */
#include "document/adjust/kinds/PhotoFilter.h"

#include "document/adjust/AdjustmentKinds.h"
#include "document/adjust/kernels/PhotoFilterKernel.h"

#include "datastorage/pyramid/ChannelRegions.h"
#include "kernel/Settings.h"

namespace Ilvex::Document {

Adjustment_PhotoFilter::Adjustment_PhotoFilter() = default;
// With a hand-written copy constructor the base has to be named, or C++ would default-construct it
// and lose its state. A new data member must be added to this list as well, since Clone copies
// through it.
Adjustment_PhotoFilter::Adjustment_PhotoFilter(const Adjustment_PhotoFilter& src)
    : Adjustment(src), m_params(src.m_params)
{
}
Adjustment_PhotoFilter::~Adjustment_PhotoFilter() = default;

Scriptable* Adjustment_PhotoFilter::Clone() const
{
    return new Adjustment_PhotoFilter(*this);
}

void WritePhotoFilterParams(const PhotoFilterParams& params, SettingsGroupRW& group)
{
    group.setValue(QStringLiteral("coef_lightness"), int(params.coef_lightness));
    group.setValue(QStringLiteral("color1"), ColorToSettingsText(params.color1));
    group.setValue(QStringLiteral("filterColor"), int(params.filterColor));
    group.setValue(QStringLiteral("preserve_luminosity"), params.preserve_luminosity);
    group.setValue(QStringLiteral("_IsFilter"), params._IsFilter);
}

void ReadPhotoFilterParams(PhotoFilterParams& params, const SettingsGroupRO& group)
{
    // The fallbacks come from a fresh record and not from params, so reading over an edited object
    // leaves none of its former values behind.
    const PhotoFilterParams defaults;
    // The default of 50 covers a missing key only; text that is not a number gives 0 from toInt.
    params.coef_lightness = group.value(QStringLiteral("coef_lightness"), defaults.coef_lightness).toInt();
    // The default colour goes in as its text, "#808080", because stored and fallback values both
    // pass through the same parser.
    params.color1 = ColorFromSettingsText(group.value(QStringLiteral("color1"), defaults.color1.name()).toString());
    params.filterColor = group.value(QStringLiteral("filterColor"), defaults.filterColor).toInt();
    params.preserve_luminosity =
        group.value(QStringLiteral("preserve_luminosity"), defaults.preserve_luminosity).toBool();
    params._IsFilter = group.value(QStringLiteral("_IsFilter"), defaults._IsFilter).toBool();
}

void Adjustment_PhotoFilter::WriteParams(SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, QStringLiteral("PhotoFilter"));
    WritePhotoFilterParams(m_params, group);
}

void Adjustment_PhotoFilter::ReadParams(const SettingsGroupRO& parent)
{
    ReadPhotoFilterParams(m_params, SettingsGroupRO(parent, QStringLiteral("PhotoFilter")));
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
    // The base comparison comes first, and the downcast is evaluated only when it succeeds.
    return Adjustment::IsEqual(other) && m_params == static_cast<const Adjustment_PhotoFilter&>(other).m_params;
}

void Adjustment_PhotoFilter::Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                                     const DataStorage::ChannelRegions& changed, int,
                                     DataStorage::ProgressData* progress, PrecalcCache*) const
{
    // Only the colour region is handed on, so the kernel is not told of changes in other channels.
    ProcessPhotoFilter(source, destination, m_params, changed.colorRegion(), progress);
}

ILVEX_ADJUSTMENT_FACTORY(PhotoFilter)

} // namespace Ilvex::Document
