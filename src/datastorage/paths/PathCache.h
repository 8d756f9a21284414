#pragma once

#include "datastorage/base/CacheTable.h"
#include "datastorage/base/RefCounted.h"

#include <QPainterPath>
#include <QString>

#include <vector>

namespace Ilvex::DataStorage {

class VPath;
class VPaths;

namespace Private {

// Painter path of one path version, under "Path_<stamp in hex>".
struct sPathCache : RefCounted<MultiThreadedLocks> {
    int stamp = 0;
    QPainterPath path;
};

// Combined painter path of one set, under "Paths_<name>": valid while the
// stamps of the set's paths equal the recorded ones, in order.
struct sPathsCache : RefCounted<MultiThreadedLocks> {
    std::vector<int> stamps;
    QPainterPath path;
};

} // namespace Private

// Cache keys.
QString pathCacheKey(int stamp);
QString pathsCacheKey(const QString& setName);

// Table look-ups; a missing entry is created empty. The pointers stay valid
// while the table holds the entry.
Private::sPathCache* pathCache(CacheTable& table, const VPath& path);
Private::sPathsCache* pathsCache(CacheTable& table, const VPaths& set);

} // namespace Ilvex::DataStorage
