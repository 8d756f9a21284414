#pragma once

// The parts of the first step's minimum cut that tests reach directly: the
// active queue of the solve and the repair of a segment that lost its link
// to its tree.
//
// Residual capacities: each SegmentEdge holds the remaining capacity of its
// own direction, from its owner to its neighbour. Pushing u from p to q takes
// u from p->q and gives it to q->p, so flow can later be pushed back. The
// drop terminal is the source and the keep terminal the sink: a drop-tree
// segment grows along owner->neighbour, a keep-tree segment along
// neighbour->owner, and every test reads the direction that points toward
// the keep terminal.

#include "filter/mask/Segmentation.h"

namespace Ilvex::Step1 {

// Segments linked through nextActive, each at most once (its queued flag).
// Taken from the front only.
struct ActiveQueue
{
    VelistromStep1::SegmentNode* first = nullptr;
    VelistromStep1::SegmentNode* last = nullptr;

    bool empty() const { return first == nullptr; }
    // Both do nothing for a segment that is already queued.
    void putFront(VelistromStep1::SegmentNode& s);
    void append(VelistromStep1::SegmentNode& s);
    // The first segment with its queued flag cleared, or null.
    VelistromStep1::SegmentNode* take();
};

// The remaining capacity that a tree can use on the link from, taken from
// the side nearer the tree's terminal (the parent side) to the other one:
// the link's own direction in the drop tree (1), its twin in the keep tree
// (2). That is always the direction that points toward the keep terminal.
inline float treeLink(const VelistromStep1::SegmentEdge& from, int tree)
{
    return tree == 1 ? from.capacity : from.twin->capacity;
}

// Called when s lost its parent link or its terminal capacity. A segment
// still linked to its terminal becomes a root. Otherwise it looks, in the
// order of its links, for a neighbour of its tree joined to it by an
// unsaturated link whose chain of parents ends at a root (not at an orphan,
// s included). Without one, s leaves its tree, its children are repaired
// first, depth first, and each neighbour goes to the front of the queue.
void ProcessOrphan(VelistromStep1::SegmentNode& s, ActiveQueue& queue);

} // namespace Ilvex::Step1
