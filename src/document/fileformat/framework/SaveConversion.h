#pragma once

// What every format shares of loading and saving that does not depend on a
// file layout: the colour model and transparency of a plane as the loss
// checks see them, the conversion between two planes' colour setups, the
// composite over white that drops an alpha channel, and the mapping of the
// profiles that files carry for the program's own built-in profiles back to
// those built-ins.

#include "document/layers/Layer.h"

#include "datastorage/base/RefCounted.h"

namespace Ilvex::CMM {
class cProcessing;
class cProfile;
} // namespace Ilvex::CMM

namespace Ilvex::DataStorage {
class PixelPlane;
}

namespace Ilvex::Document::FileFormat {

// 1 Gray, 2 RGB, 3 CMYK, 4 Lab, 5 Indexed from the colour channels (ids 1 to
// 12) of a plane; 0 for any other combination.
int PlaneColorModel(const DataStorage::PixelPlane& plane);

// Whether the plane has an alpha channel that is not uniformly opaque (255,
// 65535, 1.0); an alpha of another sample type always counts.
bool PlaneIsTransparent(const DataStorage::PixelPlane& plane);

// Whether the plane has an alpha channel that is uniform and fully opaque
// for 8-bit, 16-bit or float samples (double samples never count).
bool PlaneIsOpaqueLayer(const DataStorage::PixelPlane& plane);

// The conversion from the source's colour channels in its profile to the
// target's colour channels in the target profile, with the user's default
// conversion options; null when colour space and profile agree or no
// conversion exists.
SharedPtr<CMM::cProcessing> CreateColorTransform(const DataStorage::PixelPlane& source,
                                                 const SharedPtr<CMM::cProfile>& sourceProfile,
                                                 const DataStorage::PixelPlane& target,
                                                 const SharedPtr<CMM::cProfile>& targetProfile);

// Composites the plane over white by its alpha channel, then removes the
// alpha channel. 8 and 16 bits: c' = floor(c * a / max) + max - a; float and
// double: c' = c * a + (1 - a). Other sample types only lose the alpha.
void FlattenAlphaOnWhite(DataStorage::PixelPlane& plane);

// Maps a profile read from a file to the built-in profile its description
// names; a null profile, or one of another colour model, becomes the default
// profile of the model. True only when the reference was null at entry.
bool ReplaceVirtualProfile(SharedPtr<CMM::cProfile>& profile, int colorModel);

// Counts layers and non-root groups.
class LayersCountVisitor : public LayerVisitor {
public:
    LayersCountVisitor() : LayerVisitor(true, true) {}
    void VisitGroup(LayerGroup* group) override;
    void VisitLayer(Layer* layer) override;
    int count = 0;
};

} // namespace Ilvex::Document::FileFormat
