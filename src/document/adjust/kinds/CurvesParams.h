#pragma once

// The parameters of the tone-curve adjustment: one curve per channel, given
// either by control points joined by the natural cubic spline or as a
// free-hand table of output levels evenly spaced over the input range.

#include "document/adjust/kernels/CurvePoints.h"

#include <map>
#include <vector>

namespace Ilvex::Document {

struct CurveRecord {
    // true: the curve is given by points; false: by the free-hand table.
    bool splineMode = true;
    // Both coordinates 0..1, x strictly increasing.
    CurvePoints points;
    // Values 0..1 from input 0 to input 1.
    std::vector<float> table;

    // The identity: in spline mode no point, one point, or exactly (0, 0)
    // and (1, 1) within 1e-6; in free-hand mode an empty table.
    bool IsDefault() const;
    // Same mode and sizes, every coordinate and value within 1e-6.
    bool Matches(const CurveRecord& other) const;
};

// ChannelId to curve, ascending: key 0 is the composite, 1 to 12 the colour
// channels. Only channels with an entry are processed; the composite acts
// through them, after the channel's own curve.
using CurvesMap = std::map<int, CurveRecord>;

} // namespace Ilvex::Document
