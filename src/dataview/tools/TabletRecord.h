#pragma once

// What a tool learns of a tablet behind a mouse event; passed by pointer,
// null when the event came from no tablet.

namespace Ilvex::DataView {

struct TabletRecord {
    int z = 0;
    float pressure = 1.0f;
    float tangentialPressure = 0.0f;
    int xTilt = 60;
    int yTilt = 0;
    float rotation = 360.0f;
    int device = 0;
    int pointerType = 0;
};

} // namespace Ilvex::DataView
