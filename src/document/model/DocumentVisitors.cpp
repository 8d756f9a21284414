#include "document/model/DocumentVisitors.h"

#include "document/layers/LayerGroup.h"

#include <algorithm>
#include <limits>

namespace Ilvex::Document {

void FnMakeLayerId::VisitLayer(Layer* layer)
{
    if (layer->id != 0)
        ids.push_back(layer->id);
}

namespace Helpers {

// The target's own visit comes first (for a group, from its own leave), so a
// group counts as an enclosing one only when the stop flag was set before it
// was left.

void FindParentVisitor::VisitLayer(Layer* layer)
{
    if (layer->id == targetId)
        stop = true;
}

void FindParentVisitor::LeaveGroup(LayerGroup* group)
{
    if (stop && !parent) {
        parent = group;
        parentId = group->id;
        return;
    }
    LayerVisitor::LeaveGroup(group);
}

void GetParentsToLayerVisitor::VisitLayer(Layer* layer)
{
    if (layer->id == targetId)
        stop = true;
}

void GetParentsToLayerVisitor::LeaveGroup(LayerGroup* group)
{
    if (stop) {
        groups.push_back(group);
        return;
    }
    LayerVisitor::LeaveGroup(group);
}

void CalcTotalLocks::VisitLayer(Layer* layer)
{
    if (layer->id == targetId) {
        own |= layer->locks;
        stop = true;
    }
}

void CalcTotalLocks::LeaveGroup(LayerGroup* group)
{
    if (stop) {
        if (!parent)
            parent = group;
        if (group->id != 0)
            inherited |= group->locks;
        return;
    }
    LayerVisitor::LeaveGroup(group);
}

} // namespace Helpers

int SmallestFreeId(std::vector<int>& ids, int start)
{
    std::sort(ids.begin(), ids.end());
    // 64-bit: an id of INT_MAX (file data) must not overflow.
    long long candidate = start;
    for (int id : ids) {
        if (id > candidate)
            break;
        // Ids below the start (a path's -1, the work path's 1) never lower
        // the candidate.
        candidate = std::max(candidate, (long long)id + 1);
    }
    return int(std::min<long long>(candidate, std::numeric_limits<int>::max()));
}

} // namespace Ilvex::Document
