#pragma once

// Snapping of image points and rectangles to the targets of an image
// window's guides model; the base every tool has. Without a window a snap
// offers no offset. GUI thread only.

#include "datastorage/base/Rect.h"

namespace Ilvex::DataView {

class ImageWindow;

class SnappingBase {
public:
    SnappingBase() = default;
    virtual ~SnappingBase() = default;

    SnappingBase(const SnappingBase&) = delete;
    SnappingBase& operator=(const SnappingBase&) = delete;

    // Whether the window's guides model would snap for GetSnapMask() on the
    // window's master viewport.
    virtual bool IsSnapEnabled() const;
    // Targets of the guides model (0x1 image edges, 0x2 grid, 0x4 selection
    // bounds, 0x8 guidelines, 0x20 layer bounds) and the modifiers 0x80 (also
    // rectangle centres), 0x100 and 0x200 (leave x or y unsnapped).
    virtual int GetSnapMask() const { return 15; }

    // The offset to add to an image point (a rectangle: left, top, right,
    // bottom) so that it lies on the nearest target, moved back off the snap
    // line by the wheel nudge of the axis that snapped.
    DPoint SnapPoint(const DPoint& imagePoint);
    DPoint SnapRect(const Detail::RectT<double>& imageRect);
    // Forgets the snapped axes and the nudge (a drag starts).
    void ResetSnap();
    // With exactly one axis snapped last time, one image pixel of nudge per
    // wheel notch on that axis, at most five either way.
    void AddWheelSteps(int delta);
    void HideSnapMarker();

    // Per axis 1 when the last snap found a target there; the guides model
    // writes them during a snap.
    int* GetSnapped() { return snapped_; }
    const int* GetSnapped() const { return snapped_; }
    DPoint GetNudge() const { return nudge_; }

protected:
    // The mask the guides model snaps with and what it answered.
    int effectiveSnapMask() const;
    DPoint finishSnap(const DPoint& modelOffset);

    ImageWindow* snapWindow_ = nullptr;
    int snapped_[2] = {0, 0};
    DPoint nudge_{0.0, 0.0};
};

} // namespace Ilvex::DataView
