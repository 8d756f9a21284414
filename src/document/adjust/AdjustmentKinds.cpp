/*
 * Builds the table of adjustment kinds by including one list twice under two definitions of
 * ADJUSTMENT_KIND: first to declare a factory per entry, then to fill a table that points at those
 * factories. Lookup by name walks that table, and making an adjustment calls a kind's factory and
 * then feeds the new object settings parsed from text.
 */
#include "document/adjust/AdjustmentKinds.h"

#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"

namespace Ilvex::Document {

#define ADJUSTMENT_KIND(Name, area, types, sample) Adjustment* CreateAdjustment_##Name();
#include "document/adjust/kinds/KindList.h"
#undef ADJUSTMENT_KIND

const std::vector<AdjustmentKind>& AdjustmentKinds()
{
    using enum AdjustmentArea;
    // Built on the first call and kept until exit, so the pointers FindAdjustmentKind returns stay
    // valid.
    static const std::vector<AdjustmentKind> kinds = {
#define ADJUSTMENT_KIND(Name, area, types, sample) {#Name, &CreateAdjustment_##Name, area, types, sample},
#include "document/adjust/kinds/KindList.h"
#undef ADJUSTMENT_KIND
    };
    return kinds;
}

const AdjustmentKind* FindAdjustmentKind(const QString& name)
{
    for (const AdjustmentKind& kind : AdjustmentKinds())
        if (name.compare(QLatin1String(kind.name), Qt::CaseInsensitive) == 0)
            return &kind;
    return nullptr;
}

bool ReadKindSettings(Adjustment& adjustment, const AdjustmentKind& kind, const QString& keyValues)
{
    SettingsMap store;
    SettingsGroupRW root(&store, QString());
    SettingsGroupRW group(root, QLatin1String(kind.name));
    const QStringList pairs = keyValues.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& pair : pairs) {
        const int eq = pair.indexOf(QLatin1Char('='));
        const QString key = pair.left(eq).trimmed();
        // The first "=" splits the pair: "a=b=c" stores "b=c" under "a". Returning before
        // ReadParams keeps earlier good pairs from reaching the adjustment.
        if (eq < 0 || key.isEmpty())
            return false;
        group.setValue(key, pair.mid(eq + 1).trimmed());
    }
    adjustment.ReadParams(root);
    return true;
}

Adjustment::ptr_t MakeAdjustment(const AdjustmentKind& kind, const QString& keyValues)
{
    Adjustment::ptr_t made(kind.create());
    if (!ReadKindSettings(*made, kind, keyValues))
        return {};
    return made;
}

} // namespace Ilvex::Document
