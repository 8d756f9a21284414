#pragma once

// The document layers made from PSD layer records: raster, group,
// adjustment and shape layers with their masks, blending, Blend If ranges
// and effects. Each builder inserts its layer at the top of its parent group
// (records come bottom first) and appends the layer's id to selected when
// the file marks the record selected.

#include "document/fileformat/metadata/MetadataTree.h"
#include "document/fileformat/psd/PsdLayerRecord.h"

#include <cstdint>
#include <vector>

namespace Ilvex::Document {
class DocumentData;
class Layer;
class LayerGroup;
} // namespace Ilvex::Document

namespace Ilvex::Document::FileFormat {

class PsdFileStruct;

// The attributes of a group record onto the group the walk opened for it.
void BuildPsdGroupCombiner(PsdFileStruct& stream, DocumentData& document, const PsdLayerRecord& record,
                           std::vector<int>& selected, Layer& group);
// An adjustment layer for a record with an adjustment, one without
// adjustment (changing nothing) for a record whose adjustment block was not
// read; false otherwise.
bool MakePsdAdjustmentLayer(PsdFileStruct& stream, DocumentData& document, PsdLayerRecord& record,
                            std::vector<int>& selected, int parentId);
// Whether a record is built as a shape layer (when shape layers are built
// at all): a record with a fill block (whatever its name source), or a
// "shap" record with a vector mask and no pixels.
bool IsPsdShapeRecord(const PsdLayerRecord& record);
// A shape layer for a record IsPsdShapeRecord accepts; false otherwise. A
// pattern fill paints nothing.
bool MakePsdShapeLayer(PsdFileStruct& stream, DocumentData& document, PsdLayerRecord& record,
                       std::vector<int>& selected, int parentId);
// A raster layer; always true.
bool MakePsdRasterLayer(PsdFileStruct& stream, DocumentData& document, PsdLayerRecord& record,
                        std::vector<int>& selected, int parentId);
// The mask entry's data (as 8-bit, through the record's user mask density)
// as the layer mask at the mask rectangle's corner, widened with the
// record's default colour (through the density) over the canvas and the
// layer's rectangle when that colour is not black or the rectangle is
// empty; nothing for an entry without data or an empty rectangle of white.
void ApplyPsdLayerMask(Layer& layer, const PsdChannelEntry& mask, const PsdLayerRecord& record, const ISize& canvas);
// One of the record's effects trees onto the layer: "lmfx", else "lfxs",
// else "lfx2", else the legacy tree.
void ApplyPsdRecordEffects(PsdFileStruct& stream, Layer& layer, const PsdLayerRecord& record);
// The value at index of a data node as int; 0 when absent.
int GetDataNodeInt(const DataNodePtr& node, int index);
// The record's flag word onto the layer, keeping its cache-stale bits.
void ApplyPsdRecordFlags(Layer& layer, std::uint32_t flags);
// The blending every builder gives its layer: blend channels (with the
// vector mask, the layer mask and the blend restrictions), the combiner and
// the Blend If ranges.
void ApplyPsdLayerBlending(const DocumentData& document, Layer& layer, const PsdLayerRecord& record);
// The layer's id to selected when the file marks the record selected.
void ApplyPsdSelection(const PsdFileStruct& stream, const PsdLayerRecord& record, int layerId,
                       std::vector<int>& selected);

} // namespace Ilvex::Document::FileFormat
