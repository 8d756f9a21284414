#pragma once

// The plane a panel's eyedroppers sample from. The scene graph's plane below
// the edited layer can be replaced by any re-render while an eyedropper
// still points at it, so each panel keeps its own copy (the tiles are
// shared, nothing is copied pixel by pixel), refreshed on the GUI thread,
// and hands the copy's address to the eyedropper tool. The address stays
// the same for the helper's whole life; Refresh only changes what it holds.

#include "datastorage/plane/PixelPlane.h"

namespace Ilvex::Document {

class WorkSpace;

class PanelSamplePlane {
public:
    // Copies the rendered image below the edited layer (brought up to date
    // first) when the workspace's document still has the layer; otherwise
    // the copy becomes empty. True when the copy has channels afterwards.
    bool Refresh(WorkSpace& ws, int layerId);
    void Clear();

    const DataStorage::PixelPlane& Plane() const { return plane_; }
    // The copy, or null while it has no channels (what the eyedropper tool
    // takes as "no sample plane").
    const DataStorage::PixelPlane* SamplePlane() const;

private:
    DataStorage::PixelPlane plane_;
};

} // namespace Ilvex::Document
