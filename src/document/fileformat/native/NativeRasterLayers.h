#pragma once

// Raster layer records and the masks every layer record may carry.
//
// Raster layer record (0x800007): the common layer header with no
// extension, then the sub-blocks layer mask (26), vector mask (41), effects
// (0x800010) and pixel plane (0x800002), in that order, and the index. The
// mask is stored from its own origin; where it lies in the document is the
// header's mask offset. The earlier revision stored the mask as an inline
// channel record under key 5, which is read when there is no key 26.
//
// A raster layer without a plane, or with a plane of no channels, has no
// plane block; its record reads back as a raster layer without pixels.
//
// Legacy texture layer record (0x80000c), read only: the common header, an
// extension (flags uint32; bump scale, bump depth, fill opacity and fill mix
// float32; two colour records), then the texture sources (key 9 plane, key
// 27 or 10 height channel, key 28 or 11 second channel, key 29 or 12 bump
// texture; key 35 marks a record without sources) and the sub-blocks of
// every layer. It loads as a raster layer with its header, mask and
// effects, its pixels drawn from the texture by RenderLegacyTexture
// (LegacyTexture.h); inputs the renderer refuses leave it without pixels.

#include "cmm/converters/ColorExchange.h"
#include "document/fileformat/native/NativeContainer.h"
#include "document/fileformat/native/NativeLayers.h"
#include "document/layers/Layer.h"

#include <cstdint>
#include <vector>

namespace Ilvex::DataStorage {
class BaseProgressData;
}

namespace Ilvex::Document {
class DocumentData;
struct EditState;
} // namespace Ilvex::Document

namespace Ilvex::Document::FileFormat::Native {

class BlockFileStruct;
class IlvexFileStruct;
struct IlvexLayerStruct;
struct LayerReadContext;

inline constexpr std::uint32_t PlaneKey = 0x800002;

// The keys of the legacy texture record's sources.
namespace TextureKeys {
inline constexpr std::uint32_t NoSource = 35;
inline constexpr std::uint32_t Source = 9;
inline constexpr std::uint32_t Height = 27;
inline constexpr std::uint32_t HeightOld = 10;
inline constexpr std::uint32_t Second = 28;
inline constexpr std::uint32_t SecondOld = 11;
inline constexpr std::uint32_t Bump = 29;
inline constexpr std::uint32_t BumpOld = 12;
} // namespace TextureKeys

// The header extension of a legacy texture record.
struct TextureLayerExtension {
    std::uint32_t flags = 0; // bit 0 bump texture on, bit 1 colour fill on
    float bumpScale = 1.0f;
    float bumpDepth = 0.0f;
    float fillOpacity = 0.0f;
    float fillMix = 0.0f;
    DataStorage::ColorExchange first;
    DataStorage::ColorExchange second;
};

TextureLayerExtension ReadTextureLayerExtension(BlockFileStruct& record);

// The start of a layer record: its index and common header, read from the
// window positioned anywhere; the window is left after the header. base is
// for the caller to set once the kind's extension is read.
struct LayerRecordStart {
    std::vector<BlockIndexEntry> index;
    IlvexLayerStruct header;
    std::uint64_t base = 0;
};
LayerRecordStart ReadLayerRecordStart(BlockFileStruct& record);

// The mask sub-blocks of one layer, appended to list: the mask channel
// (key 26) when the layer has one of non-zero size, the vector mask as a
// document path record (key 41, or 43 when its paths need sized payloads)
// when it has one, and for a vector mask without paths its initial fill
// (key 45). Returns the bytes.
std::int64_t WriteLayerMasks(IlvexFileStruct& file, const IlvexLayerStruct& layer, BlockList& list);
// The pixel plane block (key 0x800002) of a raster layer whose plane has
// at least one channel, appended to list. Returns the bytes.
std::int64_t WriteLayerPlane(IlvexFileStruct& file, const IlvexLayerStruct& layer, BlockList& list);

// The first key-26 block of the index as a tiled channel record, else the
// first key-5 block as an inline one, set as the layer's mask with its
// thumbnail (at most 256 pixels); nothing without either. The progress
// advances by share before the mask is read.
void ReadLayerMask(BlockFileStruct& record, Layer& layer, LayerReadContext& context,
                   const std::vector<BlockIndexEntry>& index, std::uint64_t base,
                   DataStorage::BaseProgressData* progress, double share);

// The first key-41 block as a document path record of revision 4, else the
// first key-43 block as one of revision 5, set as the layer's vector mask;
// nothing without either. A vector mask without paths takes the initial
// fill of the first key-45 block (shown all without one, as older files
// read). A text-on-path record passes its index without the guide path's
// key-41 entry.
void ReadVectorMask(BlockFileStruct& record, Layer& layer, const std::vector<BlockIndexEntry>& index,
                    std::uint64_t base);

// Kind readers (the shape of LayerRecordReader). A raster record without a
// plane block reads as a raster layer without pixels.
void ReadRasterLayerRecord(BlockFileStruct& record, LayerReadContext& context, DocumentData& document,
                           EditState& selected, int parentId, DataStorage::BaseProgressData* progress);
// A legacy texture record without key 35 and without key 9, or without
// both 27 and 10, or without both 28 and 11, is "Damaged file!".
void ReadTextureLayerRecord(BlockFileStruct& record, LayerReadContext& context, DocumentData& document,
                            EditState& selected, int parentId, DataStorage::BaseProgressData* progress);

} // namespace Ilvex::Document::FileFormat::Native
