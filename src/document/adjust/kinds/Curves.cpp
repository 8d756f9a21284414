/*
 * Maps samples through tables built from curves, one curve per channel id, and keeps the tables in
 * the precalc cache between runs. Process fetches the cache entry and picks the sample type;
 * ProcessCurves rebuilds the tables when the type or the curves have changed, then applies them.
 * The cache entry is altered during a run, the adjustment is not. Settings go through two free
 * functions that share one layout, a Channels group with a subgroup per channel name.
 */
#include "document/adjust/kinds/Curves.h"

#include "document/adjust/AdjustmentKinds.h"

#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "document/adjust/kernels/TileWalk.h"
#include "document/adjust/kernels/ToneTableProcessing.h"
#include "document/adjust/kinds/ToneKindSupport.h"
#include "document/layers/ColorModel.h"
#include "kernel/Settings.h"

#include <algorithm>

namespace Ilvex::Document {

using namespace DataStorage;

namespace {

const QString kCacheName = QStringLiteral("Curves");

// Brings the cached tables up to date for T, then applies them. The cache is written without a
// lock here, so two runs must not share one entry at the same time unless the caller keeps them
// apart.
template <class T>
void ProcessCurves(const CurvesMap& curves, Adjustment_Curves::sPrecalcParams& cache, const PixelPlane& source,
                   PixelPlane& destination, const ChannelRegions& changed, ProgressData* progress)
{
    // The type test also protects the static_cast further down: the tables are held by their base
    // type, and CurvesLUTsStale compares curves without looking at the sample type.
    if (cache.sampleType != channelTypeOf<T>() || CurvesLUTsStale(cache, curves)) {
        // The new set is built aside, so the old tables stay in the cache until building has
        // finished.
        CurvesTableMap<T> built;
        BuildCurvesLUTs<T>(built, curves, 0);
        cache.tables.clear();
        for (const auto& [id, table] : built) {
            // Two-byte samples get a direct table expanded from the coarser one, unless the
            // builder already filled it or there is nothing to expand.
            if constexpr (sizeof(T) == 2)
                if (table->direct.empty() && !table->table.empty())
                    table->direct = ExpandToneTable(table->table);
            cache.tables[id] = table.get();
        }
        // Recorded after the tables are in place, so the type describes what the map holds.
        cache.sampleType = channelTypeOf<T>();
        ++cache.builds;
    }
    // Borrowed pointers, valid as long as cache.tables is not changed; the cache remains the
    // owner.
    std::map<int, const CurvesLUT<T>*> typed;
    for (const auto& [id, table] : cache.tables)
        typed[id] = static_cast<const CurvesLUT<T>*>(table.get());
    ApplyToneTables<T>(typed, [](const CurvesLUT<T>& t) { return t.Curve().IsDefault(); }, source, destination,
                       changed, progress);
}

} // namespace

Adjustment_Curves::sPrecalcParams::~sPrecalcParams() = default;

Adjustment_Curves::Adjustment_Curves() = default;
Adjustment_Curves::Adjustment_Curves(const Adjustment_Curves& src) = default;
Adjustment_Curves::~Adjustment_Curves() = default;

Scriptable* Adjustment_Curves::Clone() const
{
    return new Adjustment_Curves(*this);
}

BaseAutomationUI* Adjustment_Curves::CreateUI(const UIContext&)
{
    return nullptr;
}

void Adjustment_Curves::WriteParams(SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, QStringLiteral("Curves"));
    WriteCurvesChannels(group, curves);
}

void Adjustment_Curves::ReadParams(const SettingsGroupRO& parent)
{
    ReadCurvesChannels(SettingsGroupRO(parent, QStringLiteral("Curves")), curves);
}

// Default curves are left out, so a group without entries stands for an untouched adjustment.
// Empty point lists and empty tables are not written either.
void WriteCurvesChannels(SettingsGroupRW& group, const CurvesMap& curves)
{
    SettingsGroupRW channels(group, QStringLiteral("Channels"));
    for (const auto& [id, curve] : curves) {
        // Keys without a channel name cannot be stored.
        if (curve.IsDefault() || ToneKinds::StoredName(id).isEmpty())
            continue;
        SettingsGroupRW entry(channels, ToneKinds::StoredName(id));
        entry.setValue(QStringLiteral("SplineMode"), curve.splineMode);
        if (!curve.points.empty()) {
            SettingsArrayRW points(entry, QStringLiteral("Points"), int(curve.points.size()));
            for (std::size_t i = 0; i < curve.points.size(); ++i) {
                points.setArrayIndex(int(i));
                points.setValue(QStringLiteral("X"), double(curve.points[i].x));
                points.setValue(QStringLiteral("Y"), double(curve.points[i].y));
            }
        }
        if (!curve.table.empty()) {
            SettingsArrayRW values(entry, QStringLiteral("Curves"), int(curve.table.size()));
            for (std::size_t i = 0; i < curve.table.size(); ++i) {
                values.setArrayIndex(int(i));
                values.setValue(QStringLiteral("M"), double(curve.table[i]));
            }
        }
    }
}

// Adds to the map or replaces entries in it, but does not clear it: curves whose channels the
// group does not name stay as they are. A caller that wants just the stored ones must start with
// an empty map.
void ReadCurvesChannels(const SettingsGroupRO& group, CurvesMap& curves)
{
    const SettingsGroupRO channels(group, QStringLiteral("Channels"));
    for (const QString& name : channels.childGroups()) {
        const SettingsGroupRO entry(channels, name);
        CurveRecord curve;
        curve.splineMode = entry.value(QStringLiteral("SplineMode"), true).toBool();
        {
            SettingsArrayRO points(entry, QStringLiteral("Points"));
            // The stored count is not taken at its word: a negative one reads as 0, and a huge one
            // stops at the limit.
            const int n = std::clamp(points.size(), 0, Adjustment_Curves::MaxStoredElements);
            for (int i = 0; i < n; ++i) {
                points.setArrayIndex(i);
                const double x = points.value(QStringLiteral("X"), 0.0).toDouble();
                const double y = points.value(QStringLiteral("Y"), 0.0).toDouble();
                // The first bad point ends the list, and the points before it are kept. X must
                // rise strictly, compared as float because that is how it is stored: two close
                // doubles may round to the same float. With X of 0, 0.5, 0.5 and 1, the first two
                // points remain. A missing X reads as 0 and so ends the list after the first
                // point.
                if (!ToneKinds::InUnitRange(x) || !ToneKinds::InUnitRange(y) || (!curve.points.empty() && !(float(x) > curve.points.back().x)))
                    break;
                curve.points.push_back({float(x), float(y)});
            }
        }
        {
            SettingsArrayRO values(entry, QStringLiteral("Curves"));
            const int n = std::clamp(values.size(), 0, Adjustment_Curves::MaxStoredElements);
            for (int i = 0; i < n; ++i) {
                values.setArrayIndex(i);
                const double v = values.value(QStringLiteral("M"), 0.0).toDouble();
                // Cut at the first bad value as well, so the table may end up shorter than the
                // stored count.
                if (!ToneKinds::InUnitRange(v))
                    break;
                curve.table.push_back(float(v));
            }
        }
        // An entry that leaves nothing but defaults does not touch the map, not even an existing
        // curve for that channel.
        if (curve.IsDefault())
            continue;
        // If two names lead to the same id, the later one wins.
        curves[ChannelIdFromName(name.toLatin1().constData())] = std::move(curve);
    }
}

bool Adjustment_Curves::IsCompatible(int colorSpace) const
{
    return ToneKinds::KeysSuitModel(curves, colorSpace);
}

void Adjustment_Curves::SetDefaults()
{
    curves.clear();
}

AdjustmentType Adjustment_Curves::GetType() const
{
    return AdjustmentType_Curves;
}

bool Adjustment_Curves::IsEqual(const Adjustment& other) const
{
    if (!Adjustment::IsEqual(other))
        return false;
    // Matches is also the test behind CurvesLUTsStale, so equality and the reuse of tables judge a
    // curve alike.
    return ToneKinds::SameEntries(curves, static_cast<const Adjustment_Curves&>(other).curves,
                                  [](const CurveRecord& a, const CurveRecord& b) { return a.Matches(b); });
}

void Adjustment_Curves::Process(const PixelPlane& source, PixelPlane& destination, const ChannelRegions& changed,
                                int, ProgressData* progress, PrecalcCache* cache) const
{
    const ProgressStage stage(progress);
    // Held in a local for the whole run, since ProcessCurves works on the entry by reference.
    const sPrecalcParams::ptr_t tables = GetPrecalcParams<sPrecalcParams>(cache, kCacheName);
    AdjustKernels::ForSampleType(destination.commonType(), false, [&]<class T>() {
        ProcessCurves<T>(curves, *tables, source, destination, changed, progress);
        return true;
    });
}

// Each table carries the curve it was built from, so the check compares that with the current one
// and needs no separate copy of the settings. Default curves are pointed out to the comparison by
// the first lambda.
bool CurvesLUTsStale(const Adjustment_Curves::sPrecalcParams& cache, const CurvesMap& curves)
{
    return ToneKinds::TablesStale(
        cache.tables, curves, [](const CurveRecord& c) { return c.IsDefault(); },
        [](const CurvesLUT_Base& t, const CurveRecord& c) { return t.Curve().Matches(c); });
}

ILVEX_ADJUSTMENT_FACTORY(Curves)

} // namespace Ilvex::Document
