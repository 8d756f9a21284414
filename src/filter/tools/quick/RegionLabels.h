#pragma once

// Connected-component labelling of an 8-bit channel, tile by tile, and the
// quick-selection brush's closing of the small gaps its colour flood leaves.

#include "datastorage/base/Rect.h"
#include "datastorage/base/channel/DataChannel.h"

#include <vector>

namespace Ilvex {

// One connected component.
struct ComponentRecord {
    int id = 0;             // its label, 1 upward; the value in the label channel
    IRect bounds;           // bounding box of its pixels (option bit 0)
    std::vector<int> tiles; // sorted tile numbers it touches (option bit 1)
    int area = 0;           // pixel count
};

// The 32-bit label channel's type: a user type of four bytes.
inline constexpr DataStorage::ChannelType LabelChannelType = DataStorage::ChannelType(4);

// Option bits of labelComponents.
enum LabelOptions : int {
    LabelKeepBounds = 1,
    LabelKeepTiles = 2,
};

// Labels the pixels of source (8-bit) that are in the class: those different
// from key when classMode is 1, those equal to key otherwise. connectivity 1
// joins diagonal neighbours too, anything else only the four edge neighbours.
// labels becomes a new channel of source's size holding int32 labels (0 for
// pixels outside the class); components gets one record per component in
// ascending id order. A component's id is the smallest label the scan gave any
// of its pixels, so ids follow the tile order and need not be consecutive.
// Returns true.
bool labelComponents(DataStorage::DataChannel& labels, std::vector<ComponentRecord>& components,
                     const DataStorage::DataChannel& source, int key, int classMode, int options, int connectivity);

// Regions of non-key pixels with fewer pixels than this are holes to close.
inline constexpr int SmallHoleArea = 400;

// Fills with key every 4-connected region of binaryMap pixels that differ
// from key and number fewer than SmallHoleArea, wherever it lies (a region on
// the image border counts too). update is united with the bounds of what was
// filled and left unchanged when nothing was.
void DeleteSmallHoles(IRect& update, int key, DataStorage::DataChannel& binaryMap);

// Sets to key every binaryMap pixel inside rect whose label (in labels, as
// labelComponents made it from binaryMap) is one of ids. A uniform binaryMap
// tile with at least skipArea pixels inside the channel is taken to belong to
// a component that is not listed and is skipped (0: no such shortcut).
void fillByList(DataStorage::DataChannel& binaryMap, const DataStorage::DataChannel& labels, const std::vector<int>& ids,
                const IRect& rect, int key, int skipArea = 0);

namespace RegionLabelsDetail {

// labelComponents with a find that walks the parents without shortening
// them. Gives the same labels and records; kept to check that claim and to
// time what the shortening saves.
bool labelComponentsPlainFind(DataStorage::DataChannel& labels, std::vector<ComponentRecord>& components,
                              const DataStorage::DataChannel& source, int key, int classMode, int options,
                              int connectivity);

// labelComponents labelling pixel by pixel instead of by runs: the same
// labels and records, kept as the reference of the run labelling.
bool labelComponentsByPixel(DataStorage::DataChannel& labels, std::vector<ComponentRecord>& components,
                            const DataStorage::DataChannel& source, int key, int classMode, int options,
                            int connectivity);

} // namespace RegionLabelsDetail

} // namespace Ilvex
