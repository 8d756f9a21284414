#pragma once

// Adjustment layer records (0x80000a): the common header, one uint32 code
// naming the adjustment class (its own numbering, see AdjustmentCodeOf),
// and sub-block 34 with the class's parameters in a layout of its own. An
// Invert layer enters key 34 with length 0. Effects are not read back for
// this kind.
//
// The 3D LUT record is the name, the 1D size k, the 3D size g, then 3 x k
// curve floats and 3 x g^3 grid floats. Sizes beyond 4096 and 256, or
// beyond the bytes the block holds, load a LUT adjustment without data.
// A name the LUT library accepts is looked up there: a library LUT of that
// name replaces the stored one, else the name is entered into the library.
// A name it refuses (a path, say) keeps the stored data and skips the
// library.
//
// Values are made safe: non-finite ones take the class default, the rest
// are limited to the panels' ranges; channel entries beyond 30 are dropped,
// as are free-hand curves without a table of at least two values.

#include "document/fileformat/native/NativeContainer.h"

#include <cstdint>

namespace Ilvex::DataStorage {
class BaseProgressData;
}

namespace Ilvex::Document {
class Adjustment;
class DocumentData;
struct EditState;
} // namespace Ilvex::Document

namespace Ilvex::Document::FileFormat::Native {

class BlockFileStruct;
class IlvexFileStruct;
struct IlvexLayerStruct;
struct LayerReadContext;

inline constexpr std::uint32_t AdjustParamsKey = 34;
inline constexpr std::uint32_t kMaxLut1D = 4096;
inline constexpr std::uint32_t kMaxLut3D = 256;

// The record code of an adjustment type (1 to 16); 0 for a type above 15.
std::uint32_t AdjustmentCodeOf(int type);
// The type of a code; -1 for a code outside 1 to 16.
int AdjustmentTypeOfCode(std::uint32_t code);

// The code after the common header (nothing for a layer without an
// adjustment or of a type without code).
std::int64_t WriteAdjustExtension(IlvexFileStruct& file, const IlvexLayerStruct& layer);
// Sub-block 34, appended to list, for a layer with an adjustment.
std::int64_t WriteAdjustBlocks(IlvexFileStruct& file, const IlvexLayerStruct& layer, BlockList& list);

// A new adjustment of the class a code names, with its defaults; null for a
// code outside 1 to 16.
Adjustment* MakeAdjustmentOfCode(std::uint32_t code);

// The parameters of the adjustment's type from block into it.
void ReadAdjustmentParams(BlockFileStruct& block, Adjustment& adjustment);

void ReadAdjustLayerRecord(BlockFileStruct& record, LayerReadContext& context, DocumentData& document,
                           EditState& selected, int parentId, DataStorage::BaseProgressData* progress);

} // namespace Ilvex::Document::FileFormat::Native
