#pragma once

// The per-window data of the mask computation: the image being masked, the
// user's strokes, the smoothed Lab copy of the image the colour-similarity
// brush works on, the ids of the project's layers in the workspace document
// and the window's two colour lists. One instance lives in the filter's main
// window for as long as the window; the window's tools, dialogs, the project
// loader and the calculation thread share it by reference.
//
// Besides the data it holds the small operations those users share: keeping
// the strokes in the document (so history and project files carry them),
// resizing them, the window's selection commands, showing and hiding layers,
// and three plane routines.
//
// No lock: everything runs on the GUI thread except what the calculation
// thread and the project loader do while the window starts no other work
// (the mask computation reads the strokes and the source layer and writes
// the foreground layer; the source Lab preparation replaces that plane).

#include "datastorage/base/Rect.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/DataPyramid.h"

#include <QColor>
#include <QList>

#include <cstdint>

namespace Ilvex {

namespace DataStorage {
class ColorExchange;
class DataChannel;
class ProgressData;
} // namespace DataStorage

class RectRegion;

namespace Document {
class WorkSpace;
} // namespace Document

// The samples of the strokes channel (ChannelId 12 of the strokes pyramid).
enum StrokeValue : std::uint8_t {
    StrokeNone = 0,
    StrokeDrop = 1,       // red, "excluded"
    StrokeKeep = 2,       // blue, "included"
    StrokeTransition = 3, // green
};

// The strokes palette, 0xAARRGGBB, indexed by StrokeValue.
inline constexpr std::uint32_t kStrokePalette[4] = {0x00000000u, 0xFFFF0000u, 0xFF0000FFu, 0xFF00FF00u};

// One colour of the keep or drop list as the magic brush reads it: the
// colour in sRGB with its transition and weight (drop entries keep 100 and
// 100). Entries compare by colour only.
struct ColorEntry
{
    QColor color;
    int transition = 100;
    int weight = 100;
};

class DataUtils
{
public:
    // The metadata section and value that carry the strokes in the document.
    static constexpr const char* kStrokesSection = "/Velistrom";
    static constexpr const char* kStrokesValue = "Strokes";

    // The strokes pyramid is 64 x 64 of StrokeNone until UpdateMaskPyramid.
    explicit DataUtils(Document::WorkSpace* workspace);
    ~DataUtils();
    DataUtils(const DataUtils&) = delete;
    DataUtils& operator=(const DataUtils&) = delete;

    // A different size rebuilds the strokes pyramid empty with the same
    // palette; the same size changes nothing.
    void UpdateMaskPyramid(const ISize& size);

    // Stores the strokes channel in the current document (inside the
    // caller's open transaction): the changed region only, or the whole
    // channel when the region is empty or the stored channel's size
    // differs. A stored channel that an older document version shares is
    // copied first, so that version keeps its strokes.
    void SaveStrokes(const RectRegion& changed);
    // Restores the strokes channel from the current document (cleared when
    // the document has none) and announces the strokes pyramid's update.
    void LoadStrokes();

    // Shows or hides a layer in place, outside the history; the scene graph
    // recomposites it.
    void SetLayerVisible(int layerId, bool visible);

    // The window's selection commands: 1 deselect, 2 select all, 3 inverse,
    // 4 clear the selected area, 5 clear outside the selection; other kinds
    // do nothing.
    void SelectionOperation(int kind);
    // Multiplies the foreground layer's mask by the inverted selection
    // (outside false) or by the selection (outside true), as one history
    // entry; nothing without a non-empty active selection.
    void ClearSelectedArea(bool outside);

    // Rebuilds the source Lab plane from the image pyramid's base level, or
    // from a given plane: 8-bit RGB, the transcate pass, 8-bit Lab. False
    // when progress's cancel flag stopped it (the previous plane then stays
    // unless the cancel came after the new plane was in place).
    bool Transcate(DataStorage::ProgressData* progress);
    bool Transcate(const DataStorage::PixelPlane& image, DataStorage::ProgressData* progress);
    // The same into a plane of the caller's (sourceLab stays as it is).
    static bool Transcate(const DataStorage::PixelPlane& image, DataStorage::ProgressData* progress,
                          DataStorage::PixelPlane& lab);

    // The first step's light blur of the 8-bit working plane, in place.
    // False when progress's cancel flag is set.
    static bool Denoise(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);

    Document::WorkSpace* workspace() const { return workspace_; }

    // The members the window, the tools and the steps use directly.
    DataStorage::DataPyramid imagePyramid;
    DataStorage::DataPyramid strokesPyramid;
    DataStorage::PixelPlane sourceLab;
    int backgroundWidth = 0;
    int backgroundHeight = 0;
    int foregroundLayerId = 0;
    int backgroundLayerId = 0;
    int backgroundColorLayerId = 0;
    int sourceLayerId = 0;
    int rawBackgroundLayerId = 0;
    QList<ColorEntry> keepColors;
    QList<ColorEntry> dropColors;
    // The host's alpha at the host's own precision (times the inverted host
    // selection) and the 8-bit mask the import made of it: where the mask
    // still holds that value, Apply returns the host's sample (see
    // KeepHostAlpha in filter/ui/HostImport.h). Null for 8-bit hosts, whose
    // mask holds the alpha exactly, and once a project replaced the document.
    DataStorage::DataChannel::shared_ptr_t hostAlpha;
    DataStorage::DataChannel::shared_ptr_t importedMask;

private:
    Document::WorkSpace* workspace_;
};

// False for a null channel and for one that is not uniform; otherwise
// whether the uniform value is the type's maximum (255, 65535, exactly 1.0).
bool IsChannelFullyOpaque(const DataStorage::DataChannel* channel);
// Whether the plane has an alpha channel that is not fully opaque.
bool HasTransparency(const DataStorage::PixelPlane& plane);
// Fills the rectangle (clipped to the plane) with the colour in the plane's
// profile, and its alpha, when it has one, with the type's maximum.
void FillPlaneRect(DataStorage::PixelPlane& plane, const IRect& rect, const DataStorage::ColorExchange& colour);

} // namespace Ilvex
