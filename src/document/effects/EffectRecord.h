#pragma once

// What the parameter records of the layer effects have in common: the
// effect's own combiner (blend mode and opacity of the effect plane), the
// value ranges of their integer settings, the scaling of pixel lengths and
// the settings helpers every effect writes and reads its group with.

#include "document/effects/LayerEffect.h"

#include <initializer_list>
#include <type_traits>
#include <utility>

class QString;

namespace Ilvex {

class SettingsGroupRO;
class SettingsGroupRW;

namespace DataStorage {
class ColorExchange;
} // namespace DataStorage

namespace Document {

// An inclusive range of an integer setting.
struct IntRange {
    int min;
    int max;

    constexpr int Clamp(int v) const { return v < min ? min : (v > max ? max : v); }
    constexpr bool Contains(int v) const { return v >= min && v <= max; }
};

// Angles are directions: every whole turn is the same, so a value outside
// the range is brought into it by whole turns (-180 and 180 both stay).
inline constexpr IntRange AngleRange{-180, 180};
// Any stored angle (wrapped into AngleRange after reading).
inline constexpr IntRange AnyAngle{-2147483647 - 1, 2147483647};
int WrapAngle(int degrees);

// Percent settings (spread, choke, opacities of the emboss colours).
inline constexpr IntRange PercentRange{0, 100};

// v x factor in single precision, rounded half away from zero, then limited
// to range (done before the conversion, so no factor overflows an int).
int ScaleLength(int v, float factor, const IntRange& range);

// The part every parameter record starts with: one counted reference to
// the effect's combiner. Copies share the combiner object; whoever changes
// it detaches it first. The special members live in the .cpp so that a
// record can be used without the combiner's header.
struct EffectRecord {
    // A new combiner of the given mode and opacity.
    EffectRecord(int mode, float opacity);
    // Takes over combiner (the stroke brings its own kind).
    explicit EffectRecord(LayerCombiner* combiner);
    EffectRecord(const EffectRecord& other);
    EffectRecord& operator=(const EffectRecord& other);
    ~EffectRecord();

    LayerEffect::CombinerPtr Combiner;

    // Same mode and opacity (two missing combiners are equal too).
    bool SameCombiner(const EffectRecord& other) const;
};

// The combiner access of every effect, through its record.
class EffectWithRecord : public LayerEffect {
public:
    CombinerPtr GetCombiner() const override;
    CombinerPtr& ModifyCombiner() override;

protected:
    virtual const EffectRecord& Record() const = 0;
    EffectRecord& Record() { return const_cast<EffectRecord&>(std::as_const(*this).Record()); }
};

// What every effect does with its record: Params is the record (an
// EffectRecord with an equality), Family the class whose objects compare
// with it (the effect itself, or the base of a family of kinds). A concrete
// Family is cloned by its copy constructor, which shares the combiner.
template <class Family, class Params>
class EffectWithParams : public EffectWithRecord {
public:
    using sParams = Params;
    static Params DefaultParams() { return Params(); }

    Params params;

    Scriptable* Clone() const override
    {
        if constexpr (std::is_abstract_v<Family>)
            return nullptr; // each kind of the family clones itself
        else
            return new Family(static_cast<const Family&>(*this));
    }
    // Another object of the family with an equal record; the disabled flag
    // plays no part.
    bool IsEqual(const LayerEffect& other) const override
    {
        const auto* o = qobject_cast<const Family*>(&other);
        return o && LayerEffect::IsEqual(other) && params == o->params;
    }

protected:
    const EffectRecord& Record() const override { return params; }
};

// The settings of one effect: the subgroup named after it holds "Disabled",
// the combiner's "Combiner" group, then the effect's own keys.
void WriteEffectHead(SettingsGroupRW& group, const LayerEffect& effect, const LayerEffect::CombinerPtr& combiner);
// Reads "Disabled" and the combiner's keys into the existing combiner (one
// is made when the effect has none).
void ReadEffectHead(const SettingsGroupRO& group, LayerEffect& effect, LayerEffect::CombinerPtr& combiner);

void WriteColor(SettingsGroupRW& group, const char* key, const DataStorage::ColorExchange& color);
void ReadColor(const SettingsGroupRO& group, const char* key, DataStorage::ColorExchange& color,
               const DataStorage::ColorExchange& fallback);

// Integer keys, written in the order given.
void WriteInts(SettingsGroupRW& group, std::initializer_list<std::pair<const char*, int>> values);
struct IntKey {
    const char* key;
    int* value;
    int fallback;
};
// A missing key gives its fallback; values are taken as stored.
void ReadInts(const SettingsGroupRO& group, std::initializer_list<IntKey> keys);
// As ReadInts for settings a panel edits within a range: a stored value
// that is no finite number takes the fallback, any other is rounded and
// limited to the range, so a render never meets a length the panel cannot
// set.
struct RangedIntKey {
    const char* key;
    int* value;
    int fallback;
    IntRange range;
};
void ReadRangedInts(const SettingsGroupRO& group, std::initializer_list<RangedIntKey> keys);
void WriteBool(SettingsGroupRW& group, const char* key, bool value);
bool ReadBool(const SettingsGroupRO& group, const char* key, bool fallback);

} // namespace Document
} // namespace Ilvex
