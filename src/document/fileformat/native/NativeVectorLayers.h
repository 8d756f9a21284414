#pragma once

// Records of the layers that render from vector content or rich text: shape
// layers (0x80000b), text layers (0x800018; 0x800011 and 0x800009 read
// only) and text-on-path layers (0x800016; 0x800015 and 0x800014 read only).
//
// Shape record: the common header, the fill record and the stroke record;
// sub-blocks 31 and 32 (the fill's gradient and its placement, written for a
// gradient fill) and the geometry 38 (position, angle, scales, shears,
// translations, a revision-4 path list). Older geometry blocks 37, 36 and 33
// (angle, scales, shears and a path list of revision 3, 2 or 1) carry no
// position: it is the header position plus the stroke margin.
//
// Text record: the common header, box size, angle, scales, shears,
// translations, box position, resolution, antialias byte; sub-blocks 8 (the
// default font), 7 (the HTML through the prediction codec, counted in
// bytes) and 42 (an active warp).
//
// Text-on-path record: the common header, resolution, character style,
// layout values, fill and stroke records and the used range of the guide;
// sub-blocks 31 and 32 (a gradient fill), 6 (the text) and 39 (the guide as
// a document path record; 41 when its paths need sized payloads). Key 41 is
// also the vector mask of every layer record; the masks are entered ahead of
// the kind's blocks, so a key-41 entry after the text entry is the guide
// path and one before it the vector mask (IsSizedGuidePathEntry). Key 39
// wins over a sized guide path.
//
// Everything read from a file is made safe before it reaches a renderer:
// non-finite values take their defaults and ranges are limited to what the
// panels offer; the HTML is held to kMaxTextHtmlBytes and set on a document
// that opens no resource but data: images. Text needs the font database of
// a GUI application: without one, text and text-on-path records are skipped
// (with a warning in "lib.ff").

#include "document/fileformat/native/NativeContainer.h"

#include <cstddef>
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

// Sub-block keys of these records.
namespace VectorKeys {
inline constexpr std::uint32_t FillGradient = 31;
inline constexpr std::uint32_t FillPlacement = 32;
// A gradient fill's aspect (an ellipse), a float64, written only where it is
// not 1: an older reader skips it and draws the circle of the first axis.
inline constexpr std::uint32_t FillAspect = 46;
inline constexpr std::uint32_t Geometry = 38;
inline constexpr std::uint32_t Geometry3 = 37;
inline constexpr std::uint32_t Geometry2 = 36;
inline constexpr std::uint32_t Geometry1 = 33;
inline constexpr std::uint32_t Font = 8;
inline constexpr std::uint32_t Html = 7;
inline constexpr std::uint32_t Warp = 42;
inline constexpr std::uint32_t PlainText = 6;
inline constexpr std::uint32_t GuidePath = 39;
inline constexpr std::uint32_t GuidePathSized = 41;
} // namespace VectorKeys

// The largest HTML of a text layer that is read (bytes of UTF-16).
inline constexpr std::int64_t kMaxTextHtmlBytes = std::int64_t(16) << 20;
// The largest drawing of a text layer rendered while loading (pixels of its
// placed bounds); a larger one loads without pixels, logged in "lib.ff".
inline constexpr std::int64_t kMaxTextPixels = std::int64_t(1) << 26;
// Longest plain text of a text-on-path layer (code units).
inline constexpr std::int64_t kMaxPathTextUnits = std::int64_t(1) << 20;

// Whether entry position of a text-on-path record's index is the guide path
// of sized payloads: key 41 with a text entry (key 6) before it.
bool IsSizedGuidePathEntry(const std::vector<BlockIndexEntry>& index, std::size_t position);

// The header extension of the layer's kind after the common header (shape,
// text and text-on-path layers); 0 bytes for other kinds.
std::int64_t WriteVectorExtension(IlvexFileStruct& file, const IlvexLayerStruct& layer);
// The kind's sub-blocks, appended to list; returns the bytes.
std::int64_t WriteVectorBlocks(IlvexFileStruct& file, const IlvexLayerStruct& layer, BlockList& list);

void ReadShapesLayerRecord(BlockFileStruct& record, LayerReadContext& context, DocumentData& document,
                           EditState& selected, int parentId, DataStorage::BaseProgressData* progress);
// The revision is told by context.typeCode.
void ReadTextLayerRecord(BlockFileStruct& record, LayerReadContext& context, DocumentData& document,
                         EditState& selected, int parentId, DataStorage::BaseProgressData* progress);
void ReadTextOnPathLayerRecord(BlockFileStruct& record, LayerReadContext& context, DocumentData& document,
                               EditState& selected, int parentId, DataStorage::BaseProgressData* progress);

} // namespace Ilvex::Document::FileFormat::Native
