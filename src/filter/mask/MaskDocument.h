#pragma once

// The document the mask computation runs on: the foreground layer that
// receives the result (its pixels start as a copy of the image, its 8-bit
// mask has the image's size) and, above it and hidden, the source layer with
// the untouched image; the composite shows the foreground as masked. The
// filter window builds it when it loads the host image; the tools and tests
// build it the same way.

namespace Ilvex {

class DataUtils;

namespace DataStorage {
class DataChannel;
class PixelPlane;
} // namespace DataStorage

namespace Document {
class WorkSpace;
} // namespace Document

// The names by which a loaded project's layers are recognised.
inline constexpr const char* kSourceLayerName = "[_ILVEX_Velistrom_Original_]";
inline constexpr const char* kForegroundLayerName = "[_ILVEX_Velistrom_Foreground_]";
inline constexpr const char* kBackgroundLayerName = "[_ILVEX_Velistrom_Background_]";
inline constexpr const char* kBackgroundColorLayerName = "[_ILVEX_Velistrom_Background_Color]";
inline constexpr const char* kRawBackgroundLayerName = "[_ILVEX_Velistrom_Background_Original_]";

// The layer ids of a document made by OpenMaskDocument.
inline constexpr int kMaskSourceLayerId = 1;
inline constexpr int kMaskForegroundLayerId = 2;

// Opens a new document of the image's size in workspace (its history starts
// empty) with the source layer and the foreground layer; the foreground
// layer's mask is a copy of mask when given (it must be 8-bit of the image's
// size, else it is ignored), otherwise all 255. Both layers composite
// normally into every channel of the document, the foreground through its
// mask, so the composite shows the image; an image without alpha is opaque
// there. Sets data's source and foreground ids and sizes its strokes to the
// image (all StrokeNone).
void OpenMaskDocument(Document::WorkSpace& workspace, DataUtils& data, const DataStorage::PixelPlane& image,
                      const DataStorage::DataChannel* mask = nullptr);

} // namespace Ilvex
