#pragma once

// The tile jobs that write the first step's labels into the foreground
// layer's mask. Both walk the tiles of rect (clipped to the mask and to the
// source matrix, so a source of another size never reads out of bounds)
// with one progress step per tile on whatever total the run set, and stop
// after the tile on which the cancel flag is set (false then). A mask that
// is not 8-bit is left alone.

#include "filter/mask/Segmentation.h"

#include "datastorage/base/Rect.h"

#include <cstdint>

namespace Ilvex::DataStorage {
class DataChannel;
class ProgressData;
} // namespace Ilvex::DataStorage

namespace Ilvex::Step1 {

// The value a segment's label gives the mask: 0 drop (tree 1), 255 keep
// (tree 2), 128 undecided.
std::uint8_t SegmentAlpha(const VelistromStep1::SegmentNode& segment);

// Every pixel of the mask becomes its segment's SegmentAlpha.
bool TileWriteSegmentAlpha(const IRect& rect, const VelistromStep1::SegmentMap& map,
                           DataStorage::DataChannel& mask, DataStorage::ProgressData* progress);
// Every pixel of the mask becomes 255 minus the work matrix's value.
bool TileWriteAlphaMatrix(const IRect& rect, const VelistromStep1::MatrixDynamic<std::uint8_t>& work,
                          DataStorage::DataChannel& mask, DataStorage::ProgressData* progress);

} // namespace Ilvex::Step1
