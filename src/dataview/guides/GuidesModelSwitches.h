#pragma once

// The guides model's switches and grid settings that the program's own
// interface leaves at their initial values: tests and demos turn them on
// here. Each setter redraws what it changed.

#include "dataview/guides/GuidesModel.h"

namespace Ilvex::DataView {

struct GuidesModelSwitches {
    static void SetGridVisible(GuidesModel& m, bool on)
    {
        m.gridVisible_ = on;
        m.Update(false, true, false, false);
    }
    static void SetPixelGridVisible(GuidesModel& m, bool on)
    {
        m.pixelGridVisible_ = on;
        m.Update(false, false, true, false);
    }
    static void SetRulersVisible(GuidesModel& m, bool on)
    {
        m.rulersVisible_ = on;
        m.relayout();
    }
    static void SetRulerGuidesEnabled(GuidesModel& m, bool on) { m.rulerGuidesEnabled_ = on; }
    static void SetSnappingEnabled(GuidesModel& m, bool on) { m.snappingEnabled_ = on; }
    static void SetSnapTargets(GuidesModel& m, int mask) { m.snapTargets_ = mask; }
    // Spacing in grid units, subdivisions per major step, unit id.
    static void SetGrid(GuidesModel& m, double spacing, int subdivisions, int unit)
    {
        m.gridSpacing_ = spacing;
        m.gridSubdivisions_ = subdivisions;
        m.gridUnit_ = unit;
        m.Update(false, true, false, false);
    }
};

} // namespace Ilvex::DataView
