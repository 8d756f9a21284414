#pragma once

// The layer effects of a layer in the native format: one effects list
// record (a sub-block of the layer record) holding one flat record per
// effect, keyed by the effect's kind, then the list's block index. Each
// effect record starts with the disabled byte, the blend mode (uint32) and
// opacity (float) of the effect's own combiner, then the kind's values in a
// fixed order; there are no names in the file.

#include "document/effects/LayerEffect.h"

#include <cstdint>
#include <vector>

namespace Ilvex::Document::FileFormat {
class BaseReadWrite;
}

namespace Ilvex::Document::FileFormat::Native {

class BlockFileStruct;

// The key of the effects list inside a layer record.
inline constexpr std::uint32_t EffectsListKey = 0x800010;

// The record key of an effect kind (14 to 22 and 24); 0 for a type that has
// no record.
std::uint32_t EffectRecordKey(int type);
// The LayerEffectType of a record key; -1 for a key the reader skips.
int EffectTypeOfKey(std::uint32_t key);

// One record per effect of a kind with a record, in list order, then the
// index. Returns the bytes written; 0 when no effect had a record (and then
// nothing at all is written, so the layer makes no entry for the list).
std::int64_t WriteEffectsList(BaseReadWrite& stream, const std::vector<LayerEffect::ptr_t>& effects);
// The effect's record alone (no key, no index); 0 for a type without one.
std::int64_t WriteEffectRecord(BaseReadWrite& stream, const LayerEffect& effect);

// The effects of the list record seen through the window, in index order;
// entries of other keys are skipped. A record shorter than its kind's values
// is "Read beyond of file!" from the window, and a damaged index fails as
// the container says.
std::vector<LayerEffect::ptr_t> ReadEffectsList(BlockFileStruct& record);
// One effect of the kind of key from its record's window; null for a key
// without a kind.
//
// What is read is made safe for the renderers: a non-finite opacity or
// colour component takes the kind's default; the opacity is limited to
// 0..1; sizes, distances and the other integer settings are limited to the
// ranges of the effects' settings, and angles are brought into -180..180 by
// whole turns. A record that ends right before its position byte reads the
// kind's default position.
LayerEffect::ptr_t ReadEffectRecord(BlockFileStruct& block, std::uint32_t key);

} // namespace Ilvex::Document::FileFormat::Native
