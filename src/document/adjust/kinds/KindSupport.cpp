/*
 * Reads a stored setting as an int in two attempts, first as a 64-bit integer and then as a real,
 * so text such as "2.7" fails the first and gives 2 by the second.
 */
#include "document/adjust/kinds/KindSupport.h"

#include <climits>
#include <cmath>

namespace Ilvex::Document::AdjustKinds {

int IntFromSetting(const QVariant& value)
{
    bool ok = false;
    // toInt would wrap a larger integer around.
    const qlonglong whole = value.toLongLong(&ok);
    if (ok)
        return whole > INT_MAX ? INT_MAX : whole < INT_MIN ? INT_MIN : int(whole);
    const double real = value.toDouble(&ok);
    if (!ok || std::isnan(real))
        return 0;
    // Casting a double outside the int range is undefined in C++, so both limits, and with them
    // the infinities, are dealt with before the cast.
    if (real >= double(INT_MAX))
        return INT_MAX;
    if (real <= double(INT_MIN))
        return INT_MIN;
    return int(real);
}

} // namespace Ilvex::Document::AdjustKinds
