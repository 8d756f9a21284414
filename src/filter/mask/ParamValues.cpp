#include "filter/mask/ParamValues.h"

#include <algorithm>
#include <cmath>

namespace Ilvex::ParamValues {

bool finiteNumber(const QVariant& value, double& out)
{
    if (!value.isValid() || value.isNull())
        return false;
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    out = d;
    return true;
}

int clampedInt(const QVariant& value, int current, int lo, int hi)
{
    double d = 0.0;
    if (!finiteNumber(value, d)) {
        // An infinite number still says which end is meant; anything else
        // is no number at all.
        bool ok = false;
        const double e = value.isValid() ? value.toDouble(&ok) : 0.0;
        if (ok && std::isinf(e))
            return e > 0 ? hi : lo;
        return current;
    }
    // Clamp before converting: a double beyond int's range has no int.
    d = std::clamp(d, double(lo), double(hi));
    return int(std::lround(d));
}

} // namespace Ilvex::ParamValues
