/*
 * Stores, reads back and compares a gradient given as a list of stops, and passes it to the pixel
 * kernel. The stops are written as an array in the parent group, beside the subgroup that holds
 * the scalar settings. Reading rebuilds the list from the elements that exist, up to MaxStops, so
 * it can end up shorter than the stored size says. Process gives ProcessGradientMapSolid its own
 * copy of the parameters and the changed colour region.
 */
#include "document/adjust/kinds/GradientMapSolid.h"

#include "document/adjust/AdjustmentKinds.h"
#include "document/adjust/kernels/GradientMapSolidKernel.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "kernel/Settings.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Ilvex::Document {

namespace {

const QString kGroup = QStringLiteral("GradientMapSolid");
const QString kPoints = QStringLiteral("gradientsPoints");

} // namespace

void WriteGradientMapStops(const std::vector<GradientPoint>& points, SettingsGroupRW& group)
{
    SettingsArrayRW array(group, kPoints, int(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        const GradientPoint& p = points[i];
        // The index has to be set before the values, since it selects the element they are written
        // to.
        array.setArrayIndex(int(i));
        // Colours pass through QColor both here and in ReadGradientMapStops, so anything a
        // ColorExchange holds beyond that does not survive a round trip.
        array.setValue(QStringLiteral("color"), ColorToSettingsText(p.color.ToQColor(CMM::cProfile::ptr_t())));
        array.setValue(QStringLiteral("opacity"), p.opacity);
        array.setValue(QStringLiteral("position"), p.position);
        array.setValue(QStringLiteral("colorEnabled"), p.colorEnabled);
        array.setValue(QStringLiteral("opacityEnabled"), p.opacityEnabled);
    }
}

void ReadGradientMapStops(std::vector<GradientPoint>& points, const SettingsGroupRO& arrayGroup, int maxStops)
{
    points.clear();
    // The elements that exist, not the stored size: a size of two thousand
    // million over a handful of elements must not loop that long. Elements
    // beyond the size are left-overs of an earlier, longer write.
    const int size = arrayGroup.value(QStringLiteral("size"), 0).toInt();
    std::vector<int> elements;
    for (const QString& name : arrayGroup.childGroups()) {
        bool ok = false;
        const int n = name.toInt(&ok);
        // The comparison with the number's own text rejects spellings such as "01" or "+1", which
        // toInt also reads as 1 and which would otherwise add element 1 a second time.
        if (ok && n >= 1 && n <= size && name == QString::number(n))
            elements.push_back(n);
    }
    // Sorting by number puts 2 before 10, which text order would not. It has to come before the
    // cut below, so that the lowest-numbered stops are the ones kept.
    std::sort(elements.begin(), elements.end());
    // A negative maxStops counts as 0 and leaves the list empty.
    if (elements.size() > std::size_t(std::max(maxStops, 0)))
        elements.resize(std::size_t(std::max(maxStops, 0)));
    // Gaps close up: elements 1 and 3 become the first and second stop. Stops stay in element
    // order and are not sorted by position.
    for (const int n : elements) {
        const SettingsGroupRO e(arrayGroup, QString::number(n));
        GradientPoint p;
        const QVariant text = e.value(QStringLiteral("color"));
        const QColor colour = text.isValid() ? ColorFromSettingsText(text.toString()) : QColor(Qt::black);
        p.color = DataStorage::ColorExchange(colour);
        // The fourth value is set to 1 whatever the text said; a stop's opacity is held in its own
        // field.
        p.color.values[3] = 1.0f;
        // An element without these keys becomes a stop at position 0 with opacity 0 and both flags
        // off. Stored values are taken without a range check.
        p.opacity = e.value(QStringLiteral("opacity"), 0).toInt();
        p.position = e.value(QStringLiteral("position"), 0.0f).toFloat();
        p.colorEnabled = e.value(QStringLiteral("colorEnabled"), false).toBool();
        p.opacityEnabled = e.value(QStringLiteral("opacityEnabled"), false).toBool();
        points.push_back(p);
    }
}

bool SameGradientStops(const std::vector<GradientPoint>& a, const std::vector<GradientPoint>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Stops are compared pairwise, so the same stops in another order differ. Positions 0.25
        // and 0.2500005 match. Writing the test as a negated <= makes a NaN position count as
        // different, which a plain > would let through.
        if (!(std::fabs(a[i].position - b[i].position) <= 1e-6f) || a[i].colorEnabled != b[i].colorEnabled
            || a[i].opacityEnabled != b[i].opacityEnabled || a[i].opacity != b[i].opacity
            || !a[i].color.IsEqual(b[i].color, true))
            return false;
    }
    return true;
}

Adjustment_GradientMapSolid::Adjustment_GradientMapSolid() = default;

Adjustment_GradientMapSolid::Adjustment_GradientMapSolid(const Adjustment_GradientMapSolid& src)
    : Adjustment(src), params(src.params)
{
}

Adjustment_GradientMapSolid::~Adjustment_GradientMapSolid() = default;

Scriptable* Adjustment_GradientMapSolid::Clone() const
{
    return new Adjustment_GradientMapSolid(*this);
}

void Adjustment_GradientMapSolid::WriteParams(SettingsGroupRW& parent) const
{
    {
        // g goes out of scope before the stops are written, and they go to parent rather than to
        // g. ReadParams looks for them there first.
        SettingsGroupRW g(parent, kGroup);
        g.setValue(QStringLiteral("UseAlpha"), params.UseAlpha);
        g.setValue(QStringLiteral("Smoothness"), params.Smoothness);
        g.setValue(QStringLiteral("GradientSmooth"), params.Gradient.smooth);
    }
    WriteGradientMapStops(params.Gradient.points, parent);
}

void Adjustment_GradientMapSolid::ReadParams(const SettingsGroupRO& parent)
{
    {
        const SettingsGroupRO g(parent, kGroup);
        params.UseAlpha = g.value(QStringLiteral("UseAlpha"), false).toBool();
        params.Smoothness = g.value(QStringLiteral("Smoothness"), 100.0f).toFloat();
        params.Gradient.smooth = g.value(QStringLiteral("GradientSmooth"), 100).toInt();
    }
    // The array lies beside the group. Only when it is missing there, one
    // inside the group is taken: settings written as "key=value" pairs of
    // the kind's own group (the tools, presets typed by hand) can hold it.
    SettingsGroupRO arrayGroup(parent, kPoints);
    // The "size" key decides whether an array exists, not its count. A stored size of 0 beside the
    // group therefore still wins over an array inside it, and the gradient is read as empty. With
    // neither array present the stops are cleared too.
    if (!arrayGroup.contains(QStringLiteral("size"))) {
        const SettingsGroupRO inside(SettingsGroupRO(parent, kGroup), kPoints);
        if (inside.contains(QStringLiteral("size")))
            arrayGroup = inside;
    }
    ReadGradientMapStops(params.Gradient.points, arrayGroup, MaxStops);
}

bool Adjustment_GradientMapSolid::AffectsAlpha() const
{
    return true;
}

void Adjustment_GradientMapSolid::SetDefaults()
{
    params = GradientMapSolidParams();
}

AdjustmentType Adjustment_GradientMapSolid::GetType() const
{
    return AdjustmentType_GradientMapSolid;
}

bool Adjustment_GradientMapSolid::IsEqual(const Adjustment& other) const
{
    if (!Adjustment::IsEqual(other))
        return false;
    const GradientMapSolidParams& o = static_cast<const Adjustment_GradientMapSolid&>(other).params;
    // Smoothness has to match exactly, unlike the stop positions, and a NaN makes the adjustments
    // differ.
    if (!(params.Smoothness == o.Smoothness) || params.UseAlpha != o.UseAlpha)
        return false;
    return SameGradientStops(params.Gradient.points, o.Gradient.points) && params.Gradient.smooth == o.Gradient.smooth;
}

void Adjustment_GradientMapSolid::Process(const DataStorage::PixelPlane& source,
                                          DataStorage::PixelPlane& destination,
                                          const DataStorage::ChannelRegions& changed, int, DataStorage::ProgressData* progress,
                                          PrecalcCache*) const
{
    // The copy includes the list of stops, so the kernel works on values that later edits to
    // params do not reach.
    const GradientMapSolidParams copy = params;
    ProcessGradientMapSolid(source, destination, changed.colorRegion(), copy, progress);
}

ILVEX_ADJUSTMENT_FACTORY(GradientMapSolid)

} // namespace Ilvex::Document
