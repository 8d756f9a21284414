#pragma once

// What every format shares of loading and saving that does not depend on a
// file layout: the colour model and transparency of a plane as the loss
// checks see them, the conversion between two planes' colour setups, the
// composite over white that drops an alpha channel, and the profiles that
// files carry: read, checked and mapped for the program's own built-in
// profiles on loading, checked on saving.

#include "document/layers/Layer.h"

#include "datastorage/base/RefCounted.h"

#include <QByteArray>

class QIODevice;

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

// The profile that ICC data a file carries hold: null for no data; a
// profile whose data do not read keeps its fault (cProfile::LoadFault), for
// ReplaceVirtualProfile to drop and say.
SharedPtr<CMM::cProfile> ProfileFromFileData(const QByteArray& data);

// The profile a file's tag saying "sRGB" (a BMP header's colour space, PNG's
// sRGB chunk) gives an image of the colour model, with the tag's rendering
// intent: for RGB a copy of the working RGB profile, for grey one of the
// working grey profile (the tag names the samples' tone, and grey samples
// have no primaries); null for another model or without a registry. A tag
// is no profile of the wrong space: it never makes the load drop one.
SharedPtr<CMM::cProfile> TaggedSrgbProfile(int colorModel, int intent);

// A profile for ICC data a file carries that do not even reach the colour
// engine (compressed data that do not inflate), with that fault.
SharedPtr<CMM::cProfile> UnreadableProfile(const QString& fault);

// The one place where a loader makes the profile it found in a file the
// image's. A profile whose data did not read, or one of another colour space
// than the image's (a grey profile on an RGB image, an RGB one on a CMYK
// image), is dropped: it becomes the default profile of the colour model,
// and with a device the load says so once (ReportPartialLoad: "FILE: loaded
// partially: ICC profile dropped: ..."). A null profile becomes the default
// profile too, without a word. A profile that fits is mapped to the built-in
// profile its description names. True when the image has no profile of the
// file's own: none in the file, or one dropped ("MissingProfile").
bool ReplaceVirtualProfile(SharedPtr<CMM::cProfile>& profile, int colorModel, QIODevice* device = nullptr);

// The profile of an image of the colour model that carries none: the
// registry's default of the model (DefaultProfileName: "Gray Gamma 2.2" for
// grey, sRGB, the built-in CMYK, Lab D65). Every program takes an untagged
// file's numbers in it, as the readers do (ReplaceVirtualProfile). Null for
// a model without a default, or without a registry.
SharedPtr<CMM::cProfile> UntaggedProfile(int colorModel);

// The ICC data a writer stores for a profile: empty (no profile written)
// for none, for a profile that did not read, and for one whose encoding
// would not read back, so that no file gets a profile that no reader opens.
QByteArray ProfileFileData(const SharedPtr<CMM::cProfile>& profile);

// Counts layers and non-root groups.
class LayersCountVisitor : public LayerVisitor {
public:
    LayersCountVisitor() : LayerVisitor(true, true) {}
    void VisitGroup(LayerGroup* group) override;
    void VisitLayer(Layer* layer) override;
    int count = 0;
};

} // namespace Ilvex::Document::FileFormat
