#include "filter/ui/ToolTables.h"

#include "kernel/Settings.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Ilvex {

namespace {

// Qt makes an int of a wider number by dropping its high bits, and of a real
// beyond the 64-bit range whatever the processor gives: a stored number
// outside the int range (or a NaN) must not become a parameter at all.
bool OutsideIntRange(const QVariant& stored)
{
    bool isNumber = false;
    const double number = stored.toDouble(&isNumber);
    return isNumber && !(number >= double(INT_MIN) && number <= double(INT_MAX));
}

} // namespace

int ActiveSlotOf(const ToolTable& table)
{
    for (int s = 0; s < std::min(table.count, ToolTable::kSlots); ++s)
        if (table.entries[s].active)
            return s;
    return -1;
}

StoredSlot ReadToolSlot(ToolParameters& params, bool readParameters, bool withAction, const SettingsGroupRO& group)
{
    if (readParameters) {
        for (auto it = params.begin(); it != params.end(); ++it) {
            if (it.key() == QLatin1String("maxSize"))
                continue;
            QVariant stored = group.value(it.key(), it.value());
            const int type = int(it.value().type());
            if (type == QMetaType::Int && OutsideIntRange(stored))
                continue;
            if (!stored.convert(type))
                continue;
            if (type == QMetaType::Double && !std::isfinite(stored.toDouble()))
                continue;
            it.value() = stored;
        }
    }
    StoredSlot slot;
    slot.active = group.value(QStringLiteral("active"), false).toBool();
    if (withAction)
        slot.isDefault = group.value(QStringLiteral("default"), false).toBool();
    return slot;
}

} // namespace Ilvex
