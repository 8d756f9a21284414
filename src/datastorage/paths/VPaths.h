#pragma once

#include "datastorage/paths/VPath.h"

#include <QString>

#include <set>
#include <vector>

class QPainterPath;

namespace Ilvex::DataStorage {

class CacheTable;
class PathSelection;

// An ordered set of shared paths with a name. Each path's operation (0 add,
// 1 subtract, 2 intersect, 3 exclude) says how it combines with the paths before it;
// where the paths before leave nothing, it starts the combination again.
// The combined painter path is cached in a CacheTable under "Paths_<name>"
// and rebuilt when the recorded stamps of its paths no longer match. A run
// of paths of one operation acts at once, through the union, intersection
// or exclusion of its paths taken pairwise in a balanced tree: the cost
// grows about as n log n with the number of paths, not as its square. Where
// the operations change often (many short runs), the paths are folded per
// point in sweeps instead (CombineShapes), which give the exact outline of
// the result: each stretch after a path that leaves nothing is folded on
// its own, found by windows of paths that double in length.
//
// Not guarded: a set and the table it caches into are used by one thread at
// a time; shared paths are detached before a change.
class VPaths : public RefCounted<MultiThreadedLocks>, public Tagged {
public:
    using PathPtr = VPath::shared_ptr_t;
    using shared_ptr_t = SharedPtr<VPaths>;

    explicit VPaths(const QString& name = QString());
    // New serial; the same path pointers (each shared) and the same name.
    VPaths(const VPaths& other);
    VPaths& operator=(const VPaths&) = delete;
    ~VPaths() override;

    // A new set sharing other's paths (reference count 0).
    static VPaths* clone(const VPaths& other) { return new VPaths(other); }

    // The slots in combine order; a slot may hold a path shared with others,
    // so detach a slot (pathForWrite) before changing its path.
    std::vector<PathPtr>& paths() { return paths_; }
    const std::vector<PathPtr>& paths() const { return paths_; }
    int count() const { return int(paths_.size()); }
    bool isEmpty() const { return paths_.empty(); }
    // Null outside the set.
    const VPath* at(int index) const;
    // The path of a slot made unshared (copied when shared); null outside the set.
    VPath* pathForWrite(int index);
    void append(const PathPtr& path) { paths_.push_back(path); }

    const QString& name() const { return name_; }
    void setName(const QString& name) { name_ = name; }

    // Brings the set's combined painter path in the table up to date.
    void updateCache(CacheTable& table) const;
    // The combined painter path; the reference stays valid while the table
    // holds the entry (sets of the same name share one entry).
    const QPainterPath& painterPath(CacheTable& table) const;
    // Bounds of the combined shape (left, top, right, bottom); union of the
    // path bounds unless a later path subtracts or intersects.
    DRect boundingRect(CacheTable& table) const;
    // Moves every path by delta (nothing within PathEpsilon); shared paths
    // are copied first.
    void translate(const DPoint& delta);

    // Defined with the path selection: removes what the selection selects
    // (split: cut paths at selected points; otherwise delete selected anchors
    // and join their neighbours) and replaces the selection.
    bool removeSelection(PathSelection& selection, bool split);
    // The per-path step of the joining mode; its context is defined with
    // removeSelection.
    struct DeleteAnchorsContext;
    void deleteAnchors(DeleteAnchorsContext& context, const VPath& path, int index, const std::set<int>& points);

private:
    std::vector<PathPtr> paths_;
    QString name_;
};

} // namespace Ilvex::DataStorage
