#pragma once

#include "datastorage/base/RefCounted.h"

#include <QString>

#include <map>

namespace Ilvex::DataStorage {

// The table of named, reference-counted cache objects of a render context.
// The table holds one reference to each object; entries are only removed by
// clear() or the table's destruction. Render contexts (the buffer manager of
// a render pass, a GPU shape, the workspace) derive from it or own one and
// pass it to the cache look-ups (pathCache, pathsCache and others).
//
// Not guarded: one table is used by one thread at a time.
class CacheTable {
public:
    using Object = RefCounted<MultiThreadedLocks>;
    using ObjectPtr = SharedPtr<Object>;

    CacheTable() = default;
    CacheTable(const CacheTable&) = delete;
    CacheTable& operator=(const CacheTable&) = delete;
    virtual ~CacheTable() = default;

    // The object of key as T, created (default constructed) when the key has
    // no entry, a null entry or an object of another kind, which is released.
    // The pointer is not a counted reference: it stays valid while the table
    // holds the entry.
    template <class T>
    T* cacheObject(const QString& key)
    {
        ObjectPtr& slot = objects_[key];
        if (T* existing = dynamic_cast<T*>(slot.get()))
            return existing;
        T* created = new T();
        slot = created;
        return created;
    }

    // The object of key, or null; creates nothing.
    Object* findCacheObject(const QString& key) const
    {
        auto it = objects_.find(key);
        return it == objects_.end() ? nullptr : it->second.get();
    }

    int cacheObjectCount() const { return int(objects_.size()); }
    void clearCacheObjects() { objects_.clear(); }

private:
    std::map<QString, ObjectPtr> objects_;
};

} // namespace Ilvex::DataStorage
