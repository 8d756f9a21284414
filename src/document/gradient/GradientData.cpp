/*
 * Keeps the stops of a gradient ordered by position, computes the colour or opacity of inner stops
 * that have theirs switched off, and stores the gradient in settings. Adding, inserting, moving
 * and removing a stop all finish by recomputing those switched-off values. The searches rely on
 * the sorted order and on a stop at each end: the constructor creates two, removal refuses the
 * outer ones, and loading accepts no fewer than two and sorts them. Colours are mixed in the
 * format and profile of the left stop.
 */
#include "document/gradient/GradientData.h"

#include "cmm/registry/XFormCache.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "kernel/Settings.h"

#include <QColor>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Ilvex::Document {

using DataStorage::ColorExchange;

namespace {

// Save and Load share these names; renaming one leaves values that are already stored unread.
const QString GroupName = QStringLiteral("GradientData");
const QString SmoothKey = QStringLiteral("Smooth");
const QString PointsKey = QStringLiteral("Points");
const QString PositionKey = QStringLiteral("Position");
const QString ColorEnabledKey = QStringLiteral("ColorEnabled");
const QString OpacityEnabledKey = QStringLiteral("OpacityEnabled");
const QString OpacityKey = QStringLiteral("Opacity");
constexpr const char* ColorName = "Color";

QString PointGroupName(int i)
{
    return QStringLiteral("Point_%1").arg(i);
}

// Where x lies between a and b: 0 at a, 1 at b. Stops at one position
// have no span between them; the nearer one (a) counts alone.
float SpanFraction(float x, float a, float b)
{
    const float span = b - a;
    return span != 0.0f ? (x - a) / span : 0.0f;
}

// An opacity computed in float, truncated toward zero inside 0..100.
int OpacityFromFloat(float value)
{
    // Written as a negation so that NaN also gives 0; converting NaN to int is undefined.
    if (!(value >= 0.0f))
        return 0;
    return int(std::min(value, 100.0f));
}

// A stored number clamped to lo..hi before it is converted; anything that
// is not a number gives the fallback.
double StoredNumber(const SettingsGroupRO& group, const QString& key, double fallback, double lo, double hi)
{
    bool ok = false;
    const double value = group.value(key, fallback).toDouble(&ok);
    // NaN has to be caught before the clamp, which would hand it back unchanged. Infinity passes
    // this test and ends at a bound.
    if (!ok || std::isnan(value))
        return fallback;
    return std::clamp(value, lo, hi);
}

// Whether the settings hold a group of that view. Stores that answer
// contains() for groups do it at once; for the others the keys are listed.
bool GroupPresent(const SettingsGroupRO& group)
{
    return group.exists() || !group.allKeys().isEmpty();
}

DataStorage::sXFormOptions MixOptions()
{
    // As colour values are converted elsewhere: perceptual, default flags.
    DataStorage::sXFormOptions options;
    options.intent = 0;
    options.flags = -1;
    options.proofIntent = -1;
    return options;
}

} // namespace

// SortPoint moves stops with this, so a field left out here would stay behind at the old index.
void GradientPoint::swap(GradientPoint& other) noexcept
{
    std::swap(position, other.position);
    std::swap(colorEnabled, other.colorEnabled);
    std::swap(opacityEnabled, other.opacityEnabled);
    std::swap(opacity, other.opacity);
    color.Swap(other.color);
}

// Computes 3x² - 2x³, so 0, 0.5 and 1 map to themselves and 0.25 gives 0.15625. The argument is
// not clamped: 2 gives -4.
float GradientSmoothStep(float x)
{
    return x * ((3.0f - 2.0f * x) * x);
}

GradientData::GradientData()
{
    GradientPoint first;
    first.position = 0.0f;
    first.color = ColorExchange(QColor(Qt::black));
    GradientPoint last;
    last.position = 1.0f;
    last.color = ColorExchange(QColor(Qt::white));
    points.push_back(std::move(first));
    points.push_back(std::move(last));
}

int GradientData::AddPoint(const GradientPoint& point)
{
    points.push_back(point);
    return SortPoint(int(points.size()) - 1);
}

// Expects the other stops to be in order and walks the given one left or right by neighbour swaps.
// The strict comparisons leave stops at equal positions unswapped. Returns the new index, or -1
// for an index out of range.
int GradientData::SortPoint(int index)
{
    const int n = int(points.size());
    if (index < 0 || index >= n)
        return -1;
    int i = index;
    if (i > 0 && points[size_t(i - 1)].position > points[size_t(i)].position) {
        while (i > 0 && points[size_t(i - 1)].position > points[size_t(i)].position) {
            points[size_t(i - 1)].swap(points[size_t(i)]);
            --i;
        }
    } else {
        while (i < n - 1 && points[size_t(i + 1)].position < points[size_t(i)].position) {
            points[size_t(i + 1)].swap(points[size_t(i)]);
            ++i;
        }
    }
    // Runs even when nothing moved between indices, since a changed position alone alters the mix
    // of switched-off stops.
    UpdateDisabledPoints();
    return i;
}

int GradientData::InsertPoint(float position)
{
    const auto beyond = std::find_if(points.begin(), points.end(),
                                     [position](const GradientPoint& p) { return p.position > position; });
    // There must be a stop on both sides, so a position before the first stop, or at or after the
    // last, is refused. The span below is therefore never zero.
    if (beyond == points.begin() || beyond == points.end())
        return -1;
    // These references point into the vector and are used up before AddPoint, whose push_back may
    // move the storage.
    const GradientPoint& next = *beyond;
    const GradientPoint& prev = *(beyond - 1);
    const float t = SpanFraction(position, prev.position, next.position);

    GradientPoint point;
    point.position = position;
    point.color = MixColors(prev.color, next.color, t);
    // Plain linear mix without the smoothing setting: from 100 to 50 at t = 0.25 this is 87.5,
    // stored as 87.
    point.opacity = OpacityFromFloat(float(next.opacity) * t + (1.0f - t) * float(prev.opacity));
    return AddPoint(point);
}

void GradientData::RemovePoint(int index)
{
    // The first and last stops cannot be removed, which keeps a neighbour on both sides of inner
    // stops.
    if (index <= 0 || index >= int(points.size()) - 1)
        return;
    points.erase(points.begin() + index);
    UpdateDisabledPoints();
}

// Each switched-off value comes from enabled stops or the two ends, never from another computed
// one, so the order of the loop does not affect the result. The ends themselves are left as they
// are, whatever their flags say.
void GradientData::UpdateDisabledPoints()
{
    const int n = int(points.size());
    if (n <= 2)
        return;
    // The nearest stop on each side that defines the value; the ends when
    // none of the inner stops does.
    const auto neighbours = [&](int i, bool GradientPoint::*enabled) {
        int prev = i - 1;
        while (prev > 0 && !(points[size_t(prev)].*enabled))
            --prev;
        int next = i + 1;
        while (next < n - 1 && !(points[size_t(next)].*enabled))
            ++next;
        // A pair of references, so the bindings below read the stops in place without copying
        // their colours.
        return std::pair<const GradientPoint&, const GradientPoint&>(points[size_t(prev)], points[size_t(next)]);
    };
    const float s = float(smooth) * 0.01f;
    for (int i = 1; i < n - 1; ++i) {
        GradientPoint& point = points[size_t(i)];
        if (!point.colorEnabled) {
            const auto [prev, next] = neighbours(i, &GradientPoint::colorEnabled);
            point.color = MixColors(prev.color, next.color, SpanFraction(point.position, prev.position, next.position));
        }
        if (!point.opacityEnabled) {
            const auto [prev, next] = neighbours(i, &GradientPoint::opacityEnabled);
            const float h = SpanFraction(point.position, prev.position, next.position);
            // Blends the smooth step with the straight line by the setting; colour above stays
            // linear. At h = 0.25 between opacities 0 and 100, smooth 100 gives 15, 50 gives 20
            // and 0 gives 25.
            const float hs = s * (3.0f - 2.0f * h) * h * h + (1.0f - s) * h;
            point.opacity = OpacityFromFloat(float(next.opacity) * hs + (1.0f - hs) * float(prev.opacity));
        }
    }
}

// The end stops count here too, although UpdateDisabledPoints ignores their flags.
bool GradientData::AllColorEnabled() const
{
    return std::all_of(points.begin(), points.end(), [](const GradientPoint& p) { return p.colorEnabled; });
}

bool GradientData::AllOpacityEnabled() const
{
    return std::all_of(points.begin(), points.end(), [](const GradientPoint& p) { return p.opacityEnabled; });
}

void GradientData::Save(SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, GroupName);
    // Stops of an earlier, longer gradient must not stay behind.
    group.remove(QString());
    group.setValue(SmoothKey, smooth);
    group.setValue(PointsKey, int(points.size()));
    for (size_t i = 0; i < points.size(); ++i) {
        const GradientPoint& point = points[i];
        SettingsGroupRW stop(group, PointGroupName(int(i)));
        stop.setValue(PositionKey, double(point.position));
        stop.setValue(ColorEnabledKey, point.colorEnabled);
        stop.setValue(OpacityEnabledKey, point.opacityEnabled);
        stop.setValue(OpacityKey, point.opacity);
        DataStorage::SaveColorExchange(stop, ColorName, point.color);
    }
}

void GradientData::Load(const SettingsGroupRO& parent)
{
    const SettingsGroupRO group(parent, GroupName);
    // Taken over even when the stops below are not accepted.
    smooth = int(StoredNumber(group, SmoothKey, 100.0, 0.0, 100.0));
    // The count comes from outside: it only bounds the groups looked at.
    const int count = int(StoredNumber(group, PointsKey, 0.0, 0.0, double(MaxLoadedPoints)));
    if (count < 2)
        return;

    // Collected apart from the current stops, so a load that finds fewer than two leaves the
    // gradient's stops as they were.
    std::vector<GradientPoint> loaded;
    loaded.reserve(size_t(count));
    const ColorExchange black(ColorSpace_RGB);
    for (int i = 0; i < count; ++i) {
        const SettingsGroupRO stop(group, PointGroupName(i));
        // The first gap ends the list: with a count of 5 but no Point_3, three stops are loaded.
        if (!GroupPresent(stop))
            break;
        GradientPoint point;
        point.position = float(StoredNumber(stop, PositionKey, 0.0, 0.0, 1.0));
        point.colorEnabled = stop.value(ColorEnabledKey, true).toBool();
        point.opacityEnabled = stop.value(OpacityEnabledKey, true).toBool();
        point.opacity = int(StoredNumber(stop, OpacityKey, 100.0, 0.0, 100.0));
        point.color = DataStorage::LoadColorExchange(stop, ColorName, black);
        loaded.push_back(std::move(point));
    }
    if (loaded.size() < 2)
        return;
    // Save writes sorted stops; other writers may not.
    std::stable_sort(loaded.begin(), loaded.end(),
                     [](const GradientPoint& a, const GradientPoint& b) { return a.position < b.position; });
    points = std::move(loaded);
}

// The result has the format and profile of a, so swapping the arguments can change it. b is
// converted first because entries can only be mixed within one colour space.
ColorExchange GradientData::MixColors(const ColorExchange& a, const ColorExchange& b, float t)
{
    const DataStorage::PixelFormat format = a.GetPixelFormat();
    float pa[DataStorage::PixelFormat::MaxEntries] = {};
    float pb[DataStorage::PixelFormat::MaxEntries] = {};
    const DataStorage::sXFormOptions options = MixOptions();
    a.ToPixel(format, a.profile, pa, options);
    b.ToPixel(format, a.profile, pb, options);
    // Entries 0.2 and 0.6 at t = 0.25 give 0.15 + 0.15 = 0.3.
    for (int c = 0; c < format.count(); ++c)
        pa[c] = pa[c] * (1.0f - t) + pb[c] * t;
    return ColorExchange(format, a.profile, pa);
}

} // namespace Ilvex::Document
