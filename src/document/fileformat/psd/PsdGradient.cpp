/*
 * Turns the gradient object of a PSD descriptor into the points of a GradientData. ReadPsdGradient
 * collects colour and opacity stops in two maps keyed by integer location, while the scale grows
 * to the largest location met. FillEnds then completes both maps, and their locations are merged
 * into one sorted list that yields one point each. The order matters: the scale is final only
 * after both lists are read, and FillEnds and the positions depend on it.
 */
#include "document/fileformat/psd/PsdGradient.h"

#include "document/fileformat/psd/PsdDescriptor.h"
#include "document/fileformat/psd/PsdNumbers.h"
#include "document/gradient/GradientData.h"

#include <QColor>

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

namespace Ilvex::Document::FileFormat {

namespace {

// The divisor of a scale that gives no usable position: the usual end.
constexpr int FallbackScale = 4096;

// Fewer than two stops: both ends from the fallback values; then each end
// that has no stop copies the outermost one.
template <class Value>
void FillEnds(std::map<int, Value>& stops, int scale, const Value& start, const Value& end)
{
    // A lone stop is discarded too: one at 1000 on a scale of 4096 gives way to start at 0 and end
    // at 4096. This also ensures that the map is not empty for begin() and rbegin() below.
    if (stops.size() < 2) {
        stops.clear();
        stops[0] = start;
        stops[scale] = end;
    }
    if (stops.find(0) == stops.end()) {
        const Value first = stops.begin()->second;
        stops[0] = first;
    }
    // With stops at 1024 and 3072 on a scale of 4096, location 0 repeats the stop at 1024 and
    // location 4096 the one at 3072.
    if (stops.find(scale) == stops.end()) {
        const Value last = stops.rbegin()->second;
        stops[scale] = last;
    }
}

// The element's class node, or an empty node for an element to skip.
ContainerNodePtr StopAt(const ContainerNodePtr& list, int index, const QByteArray& classId)
{
    // A missing element and an element of another class look the same to the caller, so one
    // IsPsdNodePresent test covers both.
    const ContainerNodePtr element = GetChildContainerAt(list, index);
    if (!IsPsdNodePresent(element))
        return element;
    return GetChildContainer(element, classId);
}

int ListLength(const ContainerNodePtr& list)
{
    return int(std::min<size_t>(list->containers.size(), size_t(GradientData::MaxLoadedPoints)));
}

} // namespace

void ReadPsdGradient(GradientData& gradient, const ContainerNodePtr& owner)
{
    gradient.points.clear();
    const ContainerNodePtr object = GetContainerByPath(owner, "Grad/Grdn");
    if (!IsPsdNodePresent(object))
        return;

    int scale = 0;
    const DataNodePtr interval = GetChildData(object, "Intr");
    if (IsPsdNodePresent(interval))
        scale = PsdDoubleToInt(GetDataNodeDouble(interval, 0), 0, INT_MIN, INT_MAX);

    // Keyed by location, so a later stop at the same place replaces the earlier one.
    std::map<int, DataStorage::ColorExchange> colors;
    const ContainerNodePtr colorList = GetChildContainer(object, "Clrs");
    for (int i = 0, n = ListLength(colorList); i < n; ++i) {
        const ContainerNodePtr stop = StopAt(colorList, i, "Clrt");
        if (!IsPsdNodePresent(stop))
            continue;
        const DataNodePtr location = GetChildData(stop, "Lctn");
        if (!IsPsdNodePresent(location))
            continue;
        const int at = PsdVariantToInt(GetDataNodeValue(location, 0), 0);
        // Raised before the colour is looked for, so a stop without one still stretches the scale.
        // With "Intr" 4096 and a stop at 5000 the scale becomes 5000, and a stop at 2500 ends up
        // at 0.5.
        scale = std::max(scale, at);
        const ContainerNodePtr color = GetChildContainer(stop, "Clr ");
        if (IsPsdNodePresent(color))
            colors[at] = ReadPsdColor(color);
    }

    std::map<int, double> opacities;
    const ContainerNodePtr opacityList = GetChildContainer(object, "Trns");
    for (int i = 0, n = ListLength(opacityList); i < n; ++i) {
        const ContainerNodePtr stop = StopAt(opacityList, i, "TrnS");
        if (!IsPsdNodePresent(stop))
            continue;
        const DataNodePtr location = GetChildData(stop, "Lctn");
        if (!IsPsdNodePresent(location))
            continue;
        const int at = PsdVariantToInt(GetDataNodeValue(location, 0), 0);
        scale = std::max(scale, at);
        const ContainerNodePtr opacity = GetChildContainer(stop, "Opct");
        if (!IsPsdNodePresent(opacity))
            continue;
        const DataNodePtr percent = GetChildData(opacity, "#Prc");
        if (IsPsdNodePresent(percent))
            opacities[at] = GetDataNodeDouble(percent, 0);
    }

    FillEnds(colors, scale, DataStorage::ColorExchange(QColor(Qt::white)),
             DataStorage::ColorExchange(QColor(Qt::black)));
    FillEnds(opacities, scale, 100.0, 100.0);

    std::vector<int> locations;
    locations.reserve(colors.size() + opacities.size());
    for (const auto& c : colors)
        locations.push_back(c.first);
    for (const auto& o : opacities)
        locations.push_back(o.first);
    // std::unique drops only equal neighbours, so the two runs of locations must be sorted
    // together first.
    std::sort(locations.begin(), locations.end());
    locations.erase(std::unique(locations.begin(), locations.end()), locations.end());

    // Avoids a division by zero when there is no "Intr" and no location above 0.
    const double divisor = scale > 0 ? double(scale) : double(FallbackScale);
    gradient.points.reserve(locations.size());
    for (const int at : locations) {
        GradientPoint point;
        point.position = float(double(at) / divisor);
        const auto c = colors.find(at);
        // A location found in one map only makes a point with the other half disabled: colours at
        // 0 and 4096 with opacities at 0, 2048 and 4096 give three points, the middle one at 0.5
        // carrying opacity alone.
        point.colorEnabled = c != colors.end();
        point.color = point.colorEnabled ? c->second : DataStorage::ColorExchange(ColorSpace_RGB);
        const auto o = opacities.find(at);
        point.opacityEnabled = o != opacities.end();
        point.opacity = point.opacityEnabled ? PsdDoubleToInt(o->second, 100, INT_MIN, INT_MAX) : 100;
        gradient.points.push_back(point);
    }
}

} // namespace Ilvex::Document::FileFormat
