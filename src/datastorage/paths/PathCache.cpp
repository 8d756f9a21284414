#include "datastorage/paths/PathCache.h"

#include "datastorage/paths/VPath.h"
#include "datastorage/paths/VPaths.h"

namespace Ilvex::DataStorage {

QString pathCacheKey(int stamp)
{
    return QStringLiteral("Path_") + QString::number(qlonglong(stamp), 16);
}

QString pathsCacheKey(const QString& setName)
{
    return QStringLiteral("Paths_") + setName;
}

Private::sPathCache* pathCache(CacheTable& table, const VPath& path)
{
    return table.cacheObject<Private::sPathCache>(pathCacheKey(path.stamp()));
}

Private::sPathsCache* pathsCache(CacheTable& table, const VPaths& set)
{
    return table.cacheObject<Private::sPathsCache>(pathsCacheKey(set.name()));
}

void VPath::updateCache(CacheTable& table) const
{
    Private::sPathCache* entry = pathCache(table, *this);
    // The key holds the stamp, so a found entry is either new (stamp 0) or
    // already built from this version. A never changed path (stamp 0) is
    // empty, and so is the new entry's painter path.
    if (entry->stamp == stamp_)
        return;
    flags_ &= ~uint32_t(FreshStamp);
    entry->stamp = stamp_;
    toPainterPath(entry->path);
}

} // namespace Ilvex::DataStorage
