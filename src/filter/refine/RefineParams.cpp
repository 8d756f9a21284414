/*
 * Packs the edge parameters into one integer and compares two records field by field, leaving out
 * fields that cannot affect the result.
 */
#include "filter/refine/RefineParams.h"

namespace Ilvex::ns_RefineEdge {

std::int32_t RefineParams::radiusKey() const
{
    // Each value is cut to 8 bits, so values 256 apart share a key; 1, 50 and 3 give 2 + 25600 +
    // 393216 = 418818.
    const auto low8 = [](std::int32_t v) { return std::uint32_t(v) & 0xFFu; };
    return std::int32_t((low8(thresDrop) << 1) | (low8(transDrop) << 9) | (low8(edgeRadius) << 17));
}

bool RefineParams::operator==(const RefineParams& o) const
{
    const bool none = noEdgeWork(), otherNone = o.noEdgeWork();
    if (none || otherNone) {
        if (none != otherNone)
            return false;
    } else if (strokesSerial != o.strokesSerial || thresDrop != o.thresDrop || transDrop != o.transDrop ||
               edgeRadius != o.edgeRadius) {
        return false;
    }
    if (smooth != o.smooth || feather != o.feather || contrast != o.contrast || shift != o.shift)
        return false;
    if (useMask != o.useMask)
        return false;
    return !useMask || (decontame == o.decontame && desaturate == o.desaturate);
}

} // namespace Ilvex::ns_RefineEdge
