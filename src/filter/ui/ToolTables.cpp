#include "filter/ui/ToolTables.h"

#include "kernel/Settings.h"

#include <cmath>

namespace Ilvex {

StoredSlot ReadToolSlot(ToolParameters& params, bool readParameters, bool withAction, const SettingsGroupRO& group)
{
    if (readParameters) {
        for (auto it = params.begin(); it != params.end(); ++it) {
            if (it.key() == QLatin1String("maxSize"))
                continue;
            QVariant stored = group.value(it.key(), it.value());
            const int type = int(it.value().type());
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
