#pragma once

// The layer tree of a native document: one layer record per layer, nested
// as records inside records. A group record holds its children as
// sub-blocks keyed by the children's layer type codes; there is no depth
// field and no parent id in the file.
//
// Layer record: the common layer header (below), the header extension of
// the layer's kind (empty for groups and raster layers), the sub-blocks,
// the block index. Sub-block offsets count from the end of the whole
// header.
//
// Common layer header, 49 bytes plus the name:
//   id uint32, name UTF-16, flags uint32, locks uint32, position x and y
//   int32, mask offset x and y int32, blend channels uint32, blend mode
//   uint32, opacity float32, Blend If of this layer and of the underlying
//   layer (4 bytes each: MinBeg, MinEnd, MaxBeg, MaxEnd), selected byte.
//
// Order: a group's children are written from the last child to the first,
// and the reader puts each child it reads at the front of its parent, so the
// list comes back in its saved order. A group is inserted into the document
// before its children are read, so that they can name it as their parent.
//
// The root group (id 0) is stored like any group; its header is written but
// never applied, and its children go into the document's own root group.

#include "document/effects/LayerCombinerFilter.h"
#include "document/layers/Layer.h"
#include "document/objects/DocPath.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace Ilvex::DataStorage {
class BaseProgressData;
class PixelPlane;
} // namespace Ilvex::DataStorage

namespace Ilvex::Document {
class DocumentData;
struct EditState;
} // namespace Ilvex::Document

namespace Ilvex::Document::FileFormat {
class BaseReadWrite;
}

namespace Ilvex::Document::FileFormat::Native {

class BlockFileStruct;
class IlvexFileStruct;
class TileTable;
struct BlockIndexEntry;

// The keys of layer records in their parent group's index.
namespace LayerKeys {
inline constexpr std::uint32_t Group = 0x800006;
inline constexpr std::uint32_t Raster = 0x800007;
inline constexpr std::uint32_t TextOld = 0x800009; // read only
inline constexpr std::uint32_t Adjust = 0x80000a;
inline constexpr std::uint32_t Shapes = 0x80000b;
inline constexpr std::uint32_t Texture = 0x80000c;        // read only, loaded as a raster layer
inline constexpr std::uint32_t TextOld2 = 0x800011;       // read only
inline constexpr std::uint32_t TextOnPathOld = 0x800014;  // read only
inline constexpr std::uint32_t TextOnPathOld2 = 0x800015; // read only
inline constexpr std::uint32_t TextOnPath = 0x800016;
inline constexpr std::uint32_t Text = 0x800018;
// Sub-blocks every layer kind may have.
inline constexpr std::uint32_t Mask = 26;
inline constexpr std::uint32_t MaskOld = 5; // inline channel record, read only
inline constexpr std::uint32_t VectorMask = 41;
// A vector mask whose path list needs sized payloads (older readers skip it
// rather than misread it).
inline constexpr std::uint32_t VectorMaskSized = 43;
// The fill opacity, a float32 0..1, written only below 1 (an older reader
// skips it and draws the layer's content at full fill).
inline constexpr std::uint32_t FillOpacity = 44;
// The initial fill of a vector mask without paths, a uint32: 1 shows the
// whole layer, 0 hides it (the same values as a PSD file's initial fill
// rule). Written beside the vector mask only when it has no paths; a file
// without it (an older one) shows the whole layer, as it always read, and an
// older reader skips it.
inline constexpr std::uint32_t VectorMaskFill = 45;
} // namespace LayerKeys

// Groups open around a record, the root's included, beyond which a file is
// "Damaged file!" (and a document "Write error!": nothing is saved that
// cannot be loaded).
inline constexpr int kMaxGroupDepth = 64;

// The common header size for a name of that many UTF-16 code units: 49
// bytes of values, the units and their terminating zero unit.
constexpr std::int64_t LayerHeaderSize(std::int64_t nameUnits)
{
    return 49 + 2 * (nameUnits + 1);
}

// One layer's common header in memory, with the references of what its
// record holds beside the header. The saver builds one tree of them per
// document; the reader makes one from each header it reads.
struct IlvexLayerStruct {
    // Mode 1 (Pass Through) for a group, 2 (Normal) for every other kind.
    explicit IlvexLayerStruct(std::uint32_t typeCode = 0);

    std::uint32_t typeCode = 0; // the key the record is entered under
    std::uint32_t id = 0;
    QString name;
    std::uint32_t flags = 1;
    std::uint32_t locks = 0;
    IPoint position{0, 0};
    IPoint maskOffset{0, 0};
    std::uint32_t blendChannels = 0;
    std::uint32_t mode = 2;
    float opacity = 1.0f;
    float fillOpacity = 1.0f; // a sub-block (LayerKeys::FillOpacity), not in the header
    BlendIfRange thisLayer;
    BlendIfRange underlying;
    bool selected = false;

    // The layer's mask channel and vector mask; the raster kind's plane (the
    // layer outlives the save).
    Layer::ChannelPtr mask;
    Scriptable::ptr<DocPath> vectorMask;
    const DataStorage::PixelPlane* plane = nullptr;
    // The layer itself, for the kinds whose records carry its own data
    // (shapes, text, adjustments).
    const Layer* layer = nullptr;
    // Every effect of the layer, all stages, in the layer's order.
    std::vector<LayerEffect::ptr_t> effects;
    // A group's saved children, last child first (the order of writing).
    std::vector<IlvexLayerStruct> children;
};

// floor(v) limited to int32, NaN as 0: how positions are stored.
std::int32_t FloorToInt32(double v);

// The type code of the layer's kind (the current revision's); 0 for a kind
// without one.
std::uint32_t LayerTypeCode(const Layer& layer);
// Whether WriteLayerRecord writes records of that code: groups, raster,
// adjustment, shape, text and text-on-path layers.
bool IsWrittenKind(std::uint32_t typeCode);

// The tree of layer, as the saver writes it: the header fields (positions
// rounded down, mode and opacity from the combiner when there is one, the
// Blend If ranges from the filter when there is one, selected when the id is
// among state's selected layers), the effects, the mask references, and for
// a group its children of saved kinds, last first. Children of other kinds
// are left out: they have no record.
IlvexLayerStruct MakeLayerStruct(const Layer& layer, const EditState& state);

// The common header alone; returns its size.
std::int64_t WriteLayerHeader(BaseReadWrite& stream, const IlvexLayerStruct& layer);
// The whole record: the header, the layer mask (key 26) when there is one,
// the fill opacity (key 44) when it is below 1, the effects list (key
// 0x800010) when there are effects, a raster layer's
// plane (key 0x800002), the child records under their type codes, the index. A kind
// without a writer, or a tree nested deeper than kMaxGroupDepth, is
// "Write error!". Returns the bytes written.
std::int64_t WriteLayerRecord(IlvexFileStruct& file, const IlvexLayerStruct& layer);

// The common header from the record seen through the window, which must be
// positioned at its start; every value read stays inside the window.
// A non-finite opacity reads as 1.0, any other is limited to 0..1; the blend
// mode is kept as stored (an unknown one composites as Normal). The type
// code is left 0: the caller knows the key.
IlvexLayerStruct ReadLayerHeader(BlockFileStruct& record);

// Sets the header on the layer in file order: id, name, flags, locks,
// position, mask offset, blend channels, a new combiner with the mode and
// opacity, and a Blend If filter only when a range is not the identity.
void ApplyLayerHeader(Layer& layer, const IlvexLayerStruct& header);

// What the readers of one document's layer tree share.
struct LayerReadContext {
    TileTable* tiles = nullptr; // the file's shared tile table (raster layers, masks)
    int depth = 0;              // groups open around the record being read
    std::uint32_t typeCode = 0; // the key of the record being read (its revision)
};

// The shape every layer kind's reader has: the record's window, the
// context, the document being loaded, the edit state collecting the ids
// stored as selected, the id of the parent group, the progress or null.
using LayerRecordReader = void (*)(BlockFileStruct& record, LayerReadContext& context, DocumentData& document,
                                   EditState& selected, int parentId, DataStorage::BaseProgressData* progress);

// A group record. Stored id 0 is the root: its header is not applied and its
// children go into the document's root group (then the text-on-path layers
// read in this load are tied to their guide paths). Any other id makes a
// LayerGroup with its mask and effects, inserted at the front of the parent
// before its children. The index is walked in order; keys of kinds without a
// reader, the group's other sub-blocks and unknown keys are skipped. Progress advances by one share
// of the index per entry. Deeper than kMaxGroupDepth: "Damaged file!".
void ReadGroupRecord(BlockFileStruct& record, LayerReadContext& context, DocumentData& document, EditState& selected,
                     int parentId, DataStorage::BaseProgressData* progress);

// The reader of a layer type code; null for a code that is skipped.
LayerRecordReader LayerReaderOf(std::uint32_t typeCode);

// Shared steps of the kind readers.
//
// The fill opacity of the first fill opacity block in the index, set on the
// layer's combiner (a non-finite value reads as 1, any other is limited to
// 0..1); nothing without one. A block shorter than its float is "Damaged
// file!".
void ReadLayerFillOpacity(Layer& layer, BlockFileStruct& record, const std::vector<BlockIndexEntry>& index,
                          std::uint64_t base);
//
// The effects of the first effects list in the index (base: the end of the
// record's header), appended to the layer; nothing without one.
void ReadLayerEffects(Layer& layer, BlockFileStruct& record, const std::vector<BlockIndexEntry>& index,
                      std::uint64_t base);
// Inserts the layer at the front of the parent group and, when the header
// was marked selected, appends its id to selected. A stored id that the
// document already uses, or that is not a positive int, is replaced by a
// fresh one. Returns the id (0 when the parent is not a group: the layer is
// then not in the document).
int InsertReadLayer(Layer::ptr_t& layer, const IlvexLayerStruct& header, DocumentData& document,
                    EditState& selected, int parentId);

// Ties the text-on-path layers of this load to the shape layers carrying
// their guide paths: the pairs "text/shape;" of the value "PathLayerIds" in
// the metadata section "/TMP" (which older text-on-path records add while
// they are read). Each text-on-path layer gets the shape's path and an empty
// rendered plane of the document's format, the shape layer is hidden, and
// the value is removed. A pair naming a missing layer or one of another kind
// is "Damaged file!".
void LinkTextOnPathLayers(DocumentData& document);

} // namespace Ilvex::Document::FileFormat::Native
