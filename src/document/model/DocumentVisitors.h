#pragma once

// Walkers over a document's layer tree used by DocumentData's look-ups. All
// of them run in stored order; those that look for a layer's enclosing
// groups visit groups on leaving: a walk stopped at the target still leaves
// every group it has entered, innermost first, and that is how they see them.

#include "document/layers/Layer.h"

#include <cstdint>
#include <vector>

namespace Ilvex::Document {

// Collects every non-zero layer and group id (groups on entering).
class FnMakeLayerId : public LayerVisitor {
public:
    FnMakeLayerId() : LayerVisitor(true, true) {}
    void VisitLayer(Layer* layer) override;

    std::vector<int> ids;
};

namespace Helpers {

// The group that directly holds the target: the first group left after the
// target was met (the root group, id 0, for a top-level layer).
class FindParentVisitor : public LayerVisitor {
public:
    explicit FindParentVisitor(int target) : LayerVisitor(false, true), targetId(target) {}
    void VisitLayer(Layer* layer) override;
    void LeaveGroup(LayerGroup* group) override;

    int targetId;
    int parentId = 0;
    LayerGroup* parent = nullptr;
};

// Every group that holds the target, innermost first, the root included.
class GetParentsToLayerVisitor : public LayerVisitor {
public:
    explicit GetParentsToLayerVisitor(int target) : LayerVisitor(false, true), targetId(target) {}
    void VisitLayer(Layer* layer) override;
    void LeaveGroup(LayerGroup* group) override;

    int targetId;
    std::vector<LayerGroup*> groups;
};

// The target's own lock word, the OR of the lock words of the groups that
// hold it (the root excluded) and the innermost of those groups.
class CalcTotalLocks : public LayerVisitor {
public:
    explicit CalcTotalLocks(int target) : LayerVisitor(false, true), targetId(target) {}
    void VisitLayer(Layer* layer) override;
    void LeaveGroup(LayerGroup* group) override;

    int targetId;
    LayerGroup* parent = nullptr;
    std::uint32_t inherited = 0;
    std::uint32_t own = 0;
};

} // namespace Helpers

// The smallest id at or above start that is not in ids: the ids are sorted
// and walked while they do not exceed the candidate, each moving it past
// itself. ids is sorted in place.
int SmallestFreeId(std::vector<int>& ids, int start);

} // namespace Ilvex::Document
