#pragma once

// The first document of a run, made from the image the host passed in.

#include "datastorage/plane/PixelPlane.h"
#include "document/layers/Layer.h"
#include "document/model/DocumentList.h"

class QImage;

namespace Ilvex {
class SettingsGroupRO;
}

namespace Ilvex::Document {

// Empties the list and fills it with one unnamed document (current index -1,
// the last item) holding one raster layer "Layer 1" over the host image.
// The plane gets an opaque alpha channel when it has none; a plane with
// other holders is first replaced by a copy that shares its channels, so
// that they do not see the new channel; the layer holds the same plane as
// the caller afterwards. A thumbnail that is not null becomes the thumbnail
// of the document and of the layer. A resolution below 1 is read from the
// settings ("Units"/"ScreenResolution", 72 when absent). The document's
// "/STD" metadata gets the author ("UserInfo"/"Author", or the login user's
// full name) and copyright ("UserInfo"/"Copyright") when they are not
// empty, the creation time and the resolution in pixels per inch. The
// settings are the application's; without an application their defaults.
// Returns the new layer, owned by the document.
Layer* CreateDocumentFromHostImage(DocumentList& list, DataStorage::PixelPlane::ptr_t& plane, const QImage& thumbnail,
                                   int resolution);

// The same with the settings read below the given group (its subgroups
// "Units" and "UserInfo"); null reads only defaults.
Layer* CreateDocumentFromHostImage(DocumentList& list, DataStorage::PixelPlane::ptr_t& plane, const QImage& thumbnail,
                                   int resolution, const SettingsGroupRO* settingsRoot);

} // namespace Ilvex::Document
