#include "style/ExtendedColor.h"

namespace Ilvex::Style {

// The program's own styles, which carry the extended palette, are not part
// of the application yet; until one is installed every role answers its
// fallback.
QColor extendedColor(int /*role*/, const QColor& fallback)
{
    return fallback;
}

} // namespace Ilvex::Style
