/*
 * Implements what the effect records share: owning and comparing the combiner, limiting angles and
 * lengths, and moving values to and from a settings group. An effect's WriteParams and ReadParams
 * open their subgroup, call the head helper for the base and combiner settings, then the typed
 * helpers for their own keys.
 */
#include "document/effects/EffectRecord.h"

#include "document/combine/LayerCombiner.h"

#include "cmm/converters/ColorExchange.h"
#include "kernel/Settings.h"

#include <QString>

#include <QVariant>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Ilvex::Document {

int WrapAngle(int degrees)
{
    if (AngleRange.Contains(degrees))
        return degrees;
    // The remainder first: no sum below can overflow.
    int r = degrees % 360;
    // The remainder lies within -359 to 359, so one turn is enough: 270 gives -90, -270 gives 90,
    // and 540 leaves 180, which stays.
    if (r > 180)
        r -= 360;
    else if (r < -180)
        r += 360;
    return r;
}

int ScaleLength(int v, float factor, const IntRange& range)
{
    const float product = float(v) * factor;
    // Infinity times zero is NaN, which would pass both comparisons below and reach the int
    // conversion.
    if (std::isnan(product))
        return range.min;
    if (product >= float(range.max))
        return range.max;
    if (product <= float(range.min))
        return range.min;
    // 15 x 0.5 = 7.5 gives 8.
    const float rounded = product < 0.0f ? std::trunc(product - 0.5f) : std::trunc(product + 0.5f);
    return range.Clamp(int(rounded));
}

EffectRecord::EffectRecord(int mode, float opacity) : Combiner(new LayerCombiner)
{
    Combiner->SetMode(mode);
    Combiner->SetOpacity(opacity);
}

EffectRecord::EffectRecord(LayerCombiner* combiner) : Combiner(combiner) {}

EffectRecord::EffectRecord(const EffectRecord& other) = default;

EffectRecord& EffectRecord::operator=(const EffectRecord& other) = default;

EffectRecord::~EffectRecord() = default;

bool EffectRecord::SameCombiner(const EffectRecord& other) const
{
    // A single missing combiner makes the records differ; two present ones are compared by
    // content, not by pointer.
    if (!Combiner || !other.Combiner)
        return !Combiner && !other.Combiner;
    return Combiner->IsEqual(*other.Combiner);
}

LayerEffect::CombinerPtr EffectWithRecord::GetCombiner() const
{
    return Record().Combiner;
}

LayerEffect::CombinerPtr& EffectWithRecord::ModifyCombiner()
{
    return Record().Combiner;
}

void WriteEffectHead(SettingsGroupRW& group, const LayerEffect& effect, const LayerEffect::CombinerPtr& combiner)
{
    // The qualified name calls the base version directly. A virtual call would enter the effect's
    // own WriteParams, which called this helper, and never end. ReadEffectHead does the same.
    effect.LayerEffect::WriteParams(group);
    if (combiner)
        combiner->WriteParams(group);
}

void ReadEffectHead(const SettingsGroupRO& group, LayerEffect& effect, LayerEffect::CombinerPtr& combiner)
{
    effect.LayerEffect::ReadParams(group);
    if (!combiner)
        combiner = LayerEffect::CombinerPtr(new LayerCombiner);
    combiner->ReadParams(group);
}

void WriteColor(SettingsGroupRW& group, const char* key, const DataStorage::ColorExchange& color)
{
    DataStorage::SaveColorExchange(group, key, color);
}

void ReadColor(const SettingsGroupRO& group, const char* key, DataStorage::ColorExchange& color,
               const DataStorage::ColorExchange& fallback)
{
    color = DataStorage::LoadColorExchange(group, key, fallback);
}

void WriteInts(SettingsGroupRW& group, std::initializer_list<std::pair<const char*, int>> values)
{
    for (const auto& [key, value] : values)
        group.setValue(QString::fromLatin1(key), value);
}

void ReadInts(const SettingsGroupRO& group, std::initializer_list<IntKey> keys)
{
    // A stored value that is no number becomes 0 here, not the fallback as in ReadRangedInts.
    for (const IntKey& k : keys)
        *k.value = group.value(QString::fromLatin1(k.key), k.fallback).toInt();
}

void ReadRangedInts(const SettingsGroupRO& group, std::initializer_list<RangedIntKey> keys)
{
    for (const RangedIntKey& k : keys) {
        const QVariant v = group.value(QString::fromLatin1(k.key), k.fallback);
        bool ok = false;
        // Read as double, which holds every int exactly and keeps fractions for the rounding: 12.6
        // gives 13.
        const double d = v.toDouble(&ok);
        if (!ok || !std::isfinite(d)) {
            *k.value = k.fallback;
            continue;
        }
        // Limited before lround, so a huge stored number such as 1e12 cannot overflow the integer
        // types.
        const double limited = std::clamp(d, double(k.range.min), double(k.range.max));
        *k.value = k.range.Clamp(int(std::lround(limited)));
    }
}

void WriteBool(SettingsGroupRW& group, const char* key, bool value)
{
    group.setValue(QString::fromLatin1(key), value);
}

bool ReadBool(const SettingsGroupRO& group, const char* key, bool fallback)
{
    // QVariant reads the texts "false" and "0" and an empty text as false, so values stored as
    // text work too.
    return group.value(QString::fromLatin1(key), fallback).toBool();
}

} // namespace Ilvex::Document
