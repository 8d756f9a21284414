/*
 * Applies levels curves by table look-up. Process fetches the consumer's cache record, picks the
 * sample type from the destination and lets ProcessLevels rebuild stale tables before they are
 * applied. The composite curve is folded into the channel tables while they are built, so applying
 * them takes one table per channel. The remaining functions move the parameter map to and from
 * settings groups and compare it with the tables.
 */
#include "document/adjust/kinds/Levels.h"

#include "document/adjust/AdjustmentKinds.h"

#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "document/adjust/kernels/TileWalk.h"
#include "document/adjust/kernels/ToneTableProcessing.h"
#include "document/adjust/kinds/ToneKindSupport.h"
#include "document/layers/ColorModel.h"
#include "kernel/Settings.h"

#include <map>

namespace Ilvex::Document {

using namespace DataStorage;

namespace {

const QString kCacheName = QStringLiteral("Levels");

// Ink planes: at least one of Cyan, Magenta, Yellow and Black and no other
// colour channel.
bool IsInkPlane(const PixelPlane& plane)
{
    // Black alone counts as ink, Cyan together with Red does not, and a plane without colour
    // channels gives false.
    const std::uint32_t colour = plane.channelMask(ColorModelBits_All);
    return colour != 0 && (colour & ~ColorModelBits_CMYK) == 0;
}

template <class T>
void ProcessLevels(const LevelsParamsMap& params, Adjustment_Levels::sPrecalcParams& cache,
                   const PixelPlane& source, PixelPlane& destination, const ChannelRegions& changed,
                   ProgressData* progress)
{
    const bool cmyk = IsInkPlane(source);
    // Sample type and ink reading are tested separately because LevelsLUTsDiffer looks at
    // parameters alone. Without the type test, 8-bit tables built from the same parameters would
    // pass as current and then be cast to another table type below.
    if (cache.sampleType != channelTypeOf<T>() || cache.cmyk != cmyk || LevelsLUTsDiffer(cache, params))
        BuildLevelsLUTs<T>(cache, params, cmyk);

    // The tables are stored as their base; each holds the sample type the
    // cache was just built for.
    std::map<int, const LevelsLUT<T>*> typed;
    // These are borrowed pointers: cache.tables owns the tables and must not be changed until
    // ApplyToneTables has returned.
    for (const auto& [id, table] : cache.tables)
        typed[id] = static_cast<const LevelsLUT<T>*>(table.get());
    ApplyToneTables<T>(typed, [](const LevelsLUT<T>& t) { return t.Params().IsIdentity(); }, source,
                       destination, changed, progress);
}

} // namespace

Adjustment_Levels::sPrecalcParams::~sPrecalcParams() = default;

Adjustment_Levels::Adjustment_Levels() = default;
Adjustment_Levels::Adjustment_Levels(const Adjustment_Levels& src) = default;
Adjustment_Levels::~Adjustment_Levels() = default;

Scriptable* Adjustment_Levels::Clone() const
{
    return new Adjustment_Levels(*this);
}

BaseAutomationUI* Adjustment_Levels::CreateUI(const UIContext&)
{
    return nullptr;
}

void Adjustment_Levels::WriteParams(SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, QStringLiteral("Levels"));
    WriteLevelsParams(params, group);
}

void Adjustment_Levels::ReadParams(const SettingsGroupRO& parent)
{
    const SettingsGroupRO group(parent, QStringLiteral("Levels"));
    ReadLevelsParams(params, group);
}

bool Adjustment_Levels::IsCompatible(int colorSpace) const
{
    return ToneKinds::KeysSuitModel(params, colorSpace);
}

void Adjustment_Levels::SetDefaults()
{
    // An empty map is the neutral state: no entries, hence no tables.
    params.clear();
}

AdjustmentType Adjustment_Levels::GetType() const
{
    return AdjustmentType_Levels;
}

bool Adjustment_Levels::IsEqual(const Adjustment& other) const
{
    if (!Adjustment::IsEqual(other))
        return false;
    return ToneKinds::SameEntries(params, static_cast<const Adjustment_Levels&>(other).params,
                                  [](const LevelsParams& a, const LevelsParams& b) { return a.Matches(b); });
}

void Adjustment_Levels::Process(const PixelPlane& source, PixelPlane& destination, const ChannelRegions& changed,
                                int, ProgressData* progress, PrecalcCache* cache) const
{
    const ProgressStage stage(progress);
    // Create mode is required here, since the record is dereferenced without a null check. The
    // local pointer also keeps the record alive until processing ends.
    const sPrecalcParams::ptr_t tables = GetLevelsPrecalcParams(cache, kCacheName, true);
    // The destination decides T, while the ink reading inside ProcessLevels is taken from the
    // source.
    AdjustKernels::ForSampleType(destination.commonType(), false, [&]<class T>() {
        ProcessLevels<T>(params, *tables, source, destination, changed, progress);
        return true;
    });
}

void WriteLevelsParams(const LevelsParamsMap& params, SettingsGroupRW& parent)
{
    if (params.empty())
        return;
    SettingsGroupRW channels(parent, QStringLiteral("Channels"));
    for (const auto& [id, p] : params) {
        // Keys without a channel name cannot be stored.
        if (p.IsIdentity() || ToneKinds::StoredName(id).isEmpty())
            continue;
        SettingsGroupRW group(channels, ToneKinds::StoredName(id));
        group.setValue(QStringLiteral("SrcDark"), double(p.SrcDark));
        group.setValue(QStringLiteral("SrcLight"), double(p.SrcLight));
        group.setValue(QStringLiteral("DstDark"), double(p.DstDark));
        group.setValue(QStringLiteral("DstLight"), double(p.DstLight));
        group.setValue(QStringLiteral("Gamma"), double(p.Gamma));
    }
}

void ReadLevelsParams(LevelsParamsMap& params, const SettingsGroupRO& parent)
{
    const SettingsGroupRO channels(parent, QStringLiteral("Channels"));
    for (const QString& name : channels.childGroups()) {
        const SettingsGroupRO group(channels, name);
        LevelsParams p;
        // The two arrays run in parallel: keys[k] is read into ends[k], so they must keep the same
        // order and length, and the loop bound must match.
        float* const ends[] = {&p.SrcDark, &p.SrcLight, &p.DstDark, &p.DstLight};
        const char* const keys[] = {"SrcDark", "SrcLight", "DstDark", "DstLight"};
        for (int k = 0; k < 4; ++k) {
            // A missing end point reads as 0.0 and passes the range test. A missing Gamma also
            // reads as 0.0, but fails its test below and ends the reading.
            const double v = group.value(QLatin1String(keys[k]), 0.0).toDouble();
            if (!ToneKinds::InUnitRange(v))
                return;
            *ends[k] = float(v);
        }
        const double gamma = group.value(QStringLiteral("Gamma"), 0.0).toDouble();
        // The accepted range is tested and then negated so that a NaN, for which both comparisons
        // are false, is refused too. Entries stored from earlier groups stay in params after this
        // return.
        if (!(gamma > 0.0 && gamma < 10.0))
            return;
        p.Gamma = float(gamma);
        if (p.IsIdentity())
            continue;
        // An entry already held for this channel is overwritten. An identity group was skipped
        // above and leaves such an entry as it was.
        params[ChannelIdFromName(name.toLatin1().constData())] = p;
    }
}

Adjustment_Levels::sPrecalcParams::ptr_t GetLevelsPrecalcParams(PrecalcCache* cache, const QString& name,
                                                                bool create)
{
    if (create)
        return Adjustment_Levels::GetPrecalcParams<Adjustment_Levels::sPrecalcParams>(cache, name);
    if (!cache)
        return {};
    // A null record and one of another type both come out of the cast as null. Making a SharedPtr
    // from the raw pointer relies on the reference count living in the object itself, as do the
    // table assignments in BuildLevelsLUTs.
    return dynamic_cast<Adjustment_Levels::sPrecalcParams*>(cache->Find(name).get());
}

bool LevelsLUTsDiffer(const Adjustment_Levels::sPrecalcParams& cache, const LevelsParamsMap& params)
{
    return ToneKinds::TablesStale(
        cache.tables, params, [](const LevelsParams& p) { return p.IsIdentity(); },
        [](const LevelsLUT_Base& t, const LevelsParams& p) { return t.BuiltFrom(p); });
}

// Works in one pass because the map is ascending: key 0 comes before channels 1 to 12, so the
// composite exists by the time a channel needs it. A channel without an entry gets no table, even
// when there is a composite.
template <class T>
void BuildLevelsLUTs(Adjustment_Levels::sPrecalcParams& cache, const LevelsParamsMap& params, bool cmyk)
{
    cache.tables.clear();
    // Recording the type and ink reading with the tables is what lets the next ProcessLevels call
    // reuse them.
    cache.sampleType = channelTypeOf<T>();
    cache.cmyk = cmyk;
    ++cache.builds;
    SharedPtr<LevelsLUT<T>> composite;
    for (const auto& [id, p] : params) {
        if (p.IsIdentity()) {
            // An identity channel still has to receive the composite's curve, so it shares that
            // table. With no composite there is nothing to apply and the key stays without a
            // table.
            if (composite)
                cache.tables[id] = composite.get();
            continue;
        }
        SharedPtr<LevelsLUT<T>> made(new LevelsLUT<T>(p, cmyk));
        if (id == 0) {
            // The composite's own table is kept unmodified, as later channels look their values up
            // in it. If a channel's table takes 100 to 140 and the composite takes 140 to 180, the
            // channel's entry for 100 becomes 180.
            composite = made;
        } else if (composite) {
            // The channel's curve first, the composite's second.
            for (T& e : made->table)
                e = composite->Lookup(e);
        }
        cache.tables[id] = made.get();
    }
    // The direct table is expanded from the finished one, so this must follow the composition
    // above. Of the three sample types built here, only the 16-bit one has a size of 2.
    if constexpr (sizeof(T) == 2)
        for (auto& [id, table] : cache.tables) {
            auto& typed = static_cast<LevelsLUT<T>&>(*table);
            // A shared composite table turns up under several keys; the empty test expands it just
            // once.
            if (typed.direct.empty())
                typed.direct = ExpandToneTable(typed.table);
        }
}

// The template's body is in this source file, so other files can link against these three sample
// types only. A further type needs its own line here.
template void BuildLevelsLUTs<std::uint8_t>(Adjustment_Levels::sPrecalcParams&, const LevelsParamsMap&, bool);
template void BuildLevelsLUTs<std::uint16_t>(Adjustment_Levels::sPrecalcParams&, const LevelsParamsMap&, bool);
template void BuildLevelsLUTs<float>(Adjustment_Levels::sPrecalcParams&, const LevelsParamsMap&, bool);

ILVEX_ADJUSTMENT_FACTORY(Levels)

} // namespace Ilvex::Document
