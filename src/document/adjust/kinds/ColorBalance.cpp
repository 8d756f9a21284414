/*
 * Stores the nine shifts and the lightness option under named keys and passes them to
 * ProcessColorBalance for the pixel work. One table pairs the shift keys with their fields, and
 * both the writer and the reader walk it, so the two agree on names and order. These two functions
 * work on whatever group they are given, while the adjustment's own methods open the ColorBalance
 * subgroup first.
 */
#include "document/adjust/kinds/ColorBalance.h"

#include "document/adjust/AdjustmentKinds.h"
#include "document/adjust/kernels/ColorBalanceKernel.h"

#include "datastorage/pyramid/ChannelRegions.h"
#include "kernel/Settings.h"

namespace Ilvex::Document {

namespace {

// The keys in record order with their fields.
struct ShiftKey {
    const char* key;
    // A pointer to member, used as p.*k.field, lets one loop reach nine separate fields.
    std::int32_t ColorBalanceParams::*field;
};
// A new shift needs a row here and a larger array size. With fewer rows than the size, the rest
// would be zero-filled and the loops would follow a null key and a null member pointer. The
// strings are the stored names: after renaming one, settings saved earlier read as 0 for it.
constexpr ShiftKey ShiftKeys[9] = {
    {"Shadows_Cyan_Red", &ColorBalanceParams::Shadows_Cyan_Red},
    {"Shadows_Magenta_Green", &ColorBalanceParams::Shadows_Magenta_Green},
    {"Shadows_Yellow_Blue", &ColorBalanceParams::Shadows_Yellow_Blue},
    {"Midtones_Cyan_Red", &ColorBalanceParams::Midtones_Cyan_Red},
    {"Midtones_Magenta_Green", &ColorBalanceParams::Midtones_Magenta_Green},
    {"Midtones_Yellow_Blue", &ColorBalanceParams::Midtones_Yellow_Blue},
    {"Highlights_Cyan_Red", &ColorBalanceParams::Highlights_Cyan_Red},
    {"Highlights_Magenta_Green", &ColorBalanceParams::Highlights_Magenta_Green},
    {"Highlights_Yellow_Blue", &ColorBalanceParams::Highlights_Yellow_Blue},
};

} // namespace

void WriteColorBalanceParams(const ColorBalanceParams& p, SettingsGroupRW& group)
{
    for (const ShiftKey& k : ShiftKeys)
        group.setValue(QString::fromLatin1(k.key), int(p.*k.field));
    // A bool does not fit the table's field type, so this key is written by hand here and read by
    // hand in ReadColorBalanceParams, under the same spelling.
    group.setValue(QStringLiteral("Preserve_Luminocity"), p.Preserve_Luminocity);
}

void ReadColorBalanceParams(ColorBalanceParams& p, const SettingsGroupRO& group)
{
    // Each shift is overwritten, so no earlier value survives a missing key.
    for (const ShiftKey& k : ShiftKeys)
        p.*k.field = group.value(QString::fromLatin1(k.key), 0).toInt();
    p.Preserve_Luminocity = group.value(QStringLiteral("Preserve_Luminocity"), false).toBool();
}

Adjustment_ColorBalance::Adjustment_ColorBalance() = default;
Adjustment_ColorBalance::Adjustment_ColorBalance(const Adjustment_ColorBalance& src)
    : Adjustment(src), m_params(src.m_params)
{
}
Adjustment_ColorBalance::~Adjustment_ColorBalance() = default;

Scriptable* Adjustment_ColorBalance::Clone() const
{
    return new Adjustment_ColorBalance(*this);
}

void Adjustment_ColorBalance::WriteParams(SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, QStringLiteral("ColorBalance"));
    WriteColorBalanceParams(m_params, group);
}

void Adjustment_ColorBalance::ReadParams(const SettingsGroupRO& parent)
{
    const SettingsGroupRO group(parent, QStringLiteral("ColorBalance"));
    ReadColorBalanceParams(m_params, group);
}

AdjustmentType Adjustment_ColorBalance::GetType() const
{
    return AdjustmentType_ColorBalance;
}

void Adjustment_ColorBalance::SetDefaults()
{
    m_params = ColorBalanceParams();
}

bool Adjustment_ColorBalance::IsEqual(const Adjustment& other) const
{
    // The cast is valid only when other is of this class.
    return Adjustment::IsEqual(other) && m_params == static_cast<const Adjustment_ColorBalance&>(other).m_params;
}

void Adjustment_ColorBalance::Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                                      const DataStorage::ChannelRegions& changed, int,
                                      DataStorage::ProgressData* progress, PrecalcCache*) const
{
    // The level and the cache go unused; a run depends on m_params and the planes.
    ProcessColorBalance(source, destination, changed.colorRegion(), progress, m_params);
}

ILVEX_ADJUSTMENT_FACTORY(ColorBalance)

} // namespace Ilvex::Document
