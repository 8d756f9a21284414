#pragma once

// What the image window keeps of the last tablet events, to pair them with
// the mouse events Qt synthesises from them.

#include "dataview/tools/TabletRecord.h"

#include <cstdint>

namespace Ilvex::DataView {

struct ImageWindow::TabletTracker {
    enum { Move = 0, Press = 1, Release = 2 };
    struct Slot {
        std::int64_t timeMs = 0;
        int state = 0; // 0 empty, 1 fresh, 2 used
        TabletRecord record;
    };
    Slot entries[3];
    int tabletButtons = 0;
};

} // namespace Ilvex::DataView
