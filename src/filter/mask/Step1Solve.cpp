#include "filter/mask/Step1Solve.h"
#include "filter/Logging.h"

#include "filter/mask/Step1.h"

#include "datastorage/base/jobs/Progress.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstddef>
#include <vector>

namespace Ilvex::Step1 {

using VelistromStep1::SegmentEdge;
using VelistromStep1::SegmentList;
using VelistromStep1::SegmentNode;

namespace {

enum ParentState : int { HasParent = 0, Orphan = 1, Root = 2 };

// The queue loop has no progress steps of its own; it looks at the cancel
// flag after this many segments taken.
constexpr std::size_t kCancelInterval = 4096;

// A capacity the solve can use: NaN, infinities and negative values would
// stall or corrupt the augmenting loop, so they count as nothing.
float usable(float c)
{
    return std::isfinite(c) && c > 0.0f ? c : 0.0f;
}

bool isChildOf(const SegmentNode& n, const SegmentNode& s)
{
    return n.parentState == HasParent && n.tree != 0 && n.parent && n.parent->neighbour == &s;
}

// True when the chain of parents from b ends at a root; a chain that meets
// an orphan (the segment being repaired included) does not count.
bool reachesRoot(const SegmentNode* b)
{
    while (b->parentState == HasParent && b->parent && b->parent->neighbour)
        b = b->parent->neighbour;
    return b->parentState == Root;
}

// The first two rules of the repair: a segment with a terminal link becomes
// a root; otherwise it takes the first neighbour of its tree that can feed
// it and leads to a root. False when s found nothing (it is an orphan then).
bool adoptParent(SegmentNode& s)
{
    s.parent = nullptr;
    if (s.label != 0) {
        s.parentState = Root;
        return true;
    }
    s.parentState = Orphan;
    for (SegmentEdge* e = s.edges; e; e = e->next) {
        SegmentNode* b = e->neighbour;
        if (!b || b->tree != s.tree || treeLink(*e->twin, s.tree) <= 0.0f)
            continue;
        if (b->parentState != Root && (isChildOf(*b, s) || !reachesRoot(b)))
            continue;
        s.parent = e;
        s.parentState = HasParent;
        return true;
    }
    return false;
}

// Pushes flow along the path through the link e of a, whose other end lies
// in the other tree, and repairs what the push cut off.
void augment(SegmentNode& a, SegmentEdge& e, ActiveQueue& queue)
{
    queue.putFront(a);
    SegmentNode* p = &a; // drop side
    SegmentNode* q = e.neighbour; // keep side
    SegmentEdge* pq = &e;
    if (a.tree != 1) {
        std::swap(p, q);
        pq = e.twin;
    }

    // Drop side: flow runs from the parent to the child, on the parent's
    // link to the child (the twin of the child's parent link). Keep side:
    // from the child to the parent, on the child's parent link itself.
    float u = pq->capacity;
    SegmentNode* x = p;
    for (; x->parentState == HasParent; x = x->parent->neighbour)
        u = std::min(u, x->parent->twin->capacity);
    u = std::min(u, x->capacity);
    for (x = q; x->parentState == HasParent; x = x->parent->neighbour)
        u = std::min(u, x->parent->capacity);
    u = std::min(u, x->capacity);

    pq->capacity -= u;
    pq->twin->capacity += u;
    if (pq->capacity <= 0.0f) {
        pq->capacity = 0.0f;
        queue.putFront(*p);
        queue.putFront(*q);
    }

    for (int side = 0; side < 2; ++side) {
        x = side == 0 ? p : q;
        while (x->parentState == HasParent) {
            SegmentEdge* up = x->parent;
            SegmentEdge* used = side == 0 ? up->twin : up;
            // The repair below gives x another parent or none, so the walk
            // must remember where it goes on.
            SegmentNode* next = up->neighbour;
            used->capacity -= u;
            used->twin->capacity += u;
            if (used->capacity <= 0.0f) {
                used->capacity = 0.0f;
                ProcessOrphan(*x, queue);
            }
            x = next;
        }
        // A stroke's terminal link never runs out.
        if (!x->fixed) {
            x->capacity -= u;
            if (x->capacity <= 0.0f) {
                x->capacity = 0.0f;
                x->label = 0;
                ProcessOrphan(*x, queue);
            }
        }
    }
}

// What a solved segment must look like before its region is examined.
bool consistent(const SegmentNode& s)
{
    if (s.queued || !s.edges || s.tree < 0 || s.tree > 2)
        return false;
    if (s.fixed && (s.parentState != Root || s.tree == 0 || s.tree != s.label))
        return false;
    // Left in neither tree: its energy is the same with either label, so it
    // stays undecided; its parent fields mean nothing.
    if (s.tree == 0)
        return true;
    switch (s.parentState) {
    case HasParent:
        return s.parent && s.parent->neighbour && s.parent->neighbour->tree == s.tree;
    case Root:
        return !(s.parent && s.parent->neighbour);
    default:
        return false;
    }
}

} // namespace

void ActiveQueue::putFront(SegmentNode& s)
{
    if (s.queued)
        return;
    s.queued = 1;
    s.nextActive = first;
    first = &s;
    if (!last)
        last = &s;
}

void ActiveQueue::append(SegmentNode& s)
{
    if (s.queued)
        return;
    s.queued = 1;
    s.nextActive = nullptr;
    if (last)
        last->nextActive = &s;
    else
        first = &s;
    last = &s;
}

SegmentNode* ActiveQueue::take()
{
    SegmentNode* s = first;
    if (!s)
        return nullptr;
    first = s->nextActive;
    if (!first)
        last = nullptr;
    s->nextActive = nullptr;
    s->queued = 0;
    return s;
}

void ProcessOrphan(SegmentNode& s, ActiveQueue& queue)
{
    if (adoptParent(s))
        return;
    s.tree = 0;

    // Depth first over the freed segments without recursion: a chain of
    // children can be as long as the segment graph is wide.
    struct Frame
    {
        SegmentNode* s;
        SegmentEdge* e;
        bool childDone;
    };
    std::vector<Frame> stack{{&s, s.edges, false}};
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (!f.e) {
            stack.pop_back();
            continue;
        }
        SegmentNode* n = f.e->neighbour;
        if (!n) {
            f.e = f.e->next;
            continue;
        }
        if (!f.childDone && isChildOf(*n, *f.s)) {
            f.childDone = true;
            if (!adoptParent(*n)) {
                n->tree = 0;
                stack.push_back({n, n->edges, false}); // f is invalid from here
            }
            continue;
        }
        f.childDone = false;
        f.e = f.e->next;
        queue.putFront(*n);
    }
}

bool SolveSystem(SegmentList& segments)
{
    qCDebug(lcFilter, "Step1::SolveSystem(): started...\n");
    ActiveQueue queue;
    for (SegmentNode& s : segments) {
        for (SegmentEdge* e = s.edges; e; e = e->next)
            e->capacity = usable(e->capacity);
        s.queued = 0;
        s.nextActive = nullptr;
        if (!s.fixed)
            s.capacity = usable(s.capacity);
        if (s.label != 0 && (s.fixed || s.capacity > 0.0f)) {
            s.tree = s.label == 1 ? 1 : 2;
            s.parentState = Root;
            s.parent = nullptr;
            queue.putFront(s);
        } else {
            s.label = 0;
            s.tree = 0;
            s.parentState = HasParent;
            s.parent = nullptr;
        }
        if (Progress(1))
            return false;
    }

    std::size_t taken = 0;
    while (SegmentNode* a = queue.take()) {
        if (++taken % kCancelInterval == 0 && DataStorage::isCancelled(CurrentProgress()))
            return false;
        if (a->tree == 0)
            continue;
        for (SegmentEdge* e = a->edges; e; e = e->next) {
            SegmentNode* b = e->neighbour;
            if (!b || b->tree == a->tree || treeLink(*e, a->tree) <= 0.0f)
                continue;
            if (b->tree == 0) {
                b->parentState = HasParent;
                b->parent = e->twin;
                b->tree = a->tree;
                queue.append(*b);
                continue;
            }
            // The rest of a's links are looked at when a is taken again.
            augment(*a, *e, queue);
            break;
        }
    }

    if (Progress(int(std::min<std::size_t>(6 * segments.size(), std::size_t(INT_MAX)))))
        return false;
    qCDebug(lcFilter, "Step1::SolveSystem(): ended\n");
    return true;
}

bool EliminateHoles(SegmentList& segments)
{
    qCDebug(lcFilter, "Step1::EliminateHoles(): started...\n");
    bool failed = false;
    for (const SegmentNode& s : segments) {
        failed = failed || !consistent(s);
        if (Progress(1))
            return false;
    }
    if (failed) {
        ReportError(QStringLiteral("EliminateHoles(): check failed"));
        return false;
    }

    for (SegmentNode& s : segments)
        s.reached = s.fixed ? s.tree : 0;
    // Drop regions first: a drop region without a drop stroke becomes keep,
    // and the keep pass then sees it as part of its keep region.
    for (int i = 1; i <= 2; ++i) {
        const int other = 3 - i;
        if (Progress(1))
            return false;
        ActiveQueue work;
        for (SegmentNode& s : segments)
            if (s.fixed && s.tree == i)
                work.putFront(s);
        while (SegmentNode* a = work.take())
            for (SegmentEdge* e = a->edges; e; e = e->next) {
                SegmentNode* n = e->neighbour;
                if (n && n->tree == i && n->reached == 0) {
                    n->reached = i;
                    work.append(*n);
                }
            }
        for (SegmentNode& s : segments)
            if (s.tree == i && s.reached == 0)
                s.tree = other;
    }
    qCDebug(lcFilter, "Step1::EliminateHoles(): ended\n");
    return true;
}

} // namespace Ilvex::Step1
