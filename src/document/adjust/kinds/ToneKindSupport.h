#pragma once

// What the two per-channel tone kinds (tone curves, levels) share: their
// maps run from a ChannelId (0 the composite) to a curve, and their caches
// from a ChannelId to a table built from a copy of one curve.

#include "datastorage/base/channel/ChannelTypes.h"
#include "document/effects/ChannelNames.h"
#include "document/layers/ColorModel.h"

#include <QString>

#include <cstddef>

namespace Ilvex::Document::ToneKinds {

// The stored group name of a key; empty for keys that have none (they cannot
// be stored).
inline QString StoredName(int id)
{
    return id >= 0 && id <= ChannelId_UserLast ? QString::fromLatin1(ChannelIdName(id)) : QString();
}

// A stored value of 0..1; false for NaN as well.
inline bool InUnitRange(double v)
{
    return v >= 0.0 && v <= 1.0;
}

// The colour model a key's curve belongs to: the composite (0) suits RGB
// and CMYK, which the caller tests; any other key outside 1..12 suits only
// the unknown model 0.
constexpr int ModelOfChannel(int id)
{
    if (id == ChannelId_Gray)
        return ColorModel_Gray;
    if (id >= ChannelId_Red && id <= ChannelId_Blue)
        return ColorModel_RGB;
    if (id >= ChannelId_Cyan && id <= ChannelId_Black)
        return ColorModel_CMYK;
    if (id >= ChannelId_L && id <= ChannelId_B)
        return ColorModel_Lab;
    if (id == ChannelId_Indexed)
        return ColorModel_Indexed;
    return ColorModel_Unknown;
}

// Whether every key of the map suits the colour model; an empty map suits
// every model.
template <class Map>
bool KeysSuitModel(const Map& map, int colorSpace)
{
    for (const auto& entry : map) {
        const int id = entry.first;
        if (id == 0 ? colorSpace != ColorModel_RGB && colorSpace != ColorModel_CMYK
                    : ModelOfChannel(id) != colorSpace)
            return false;
    }
    return true;
}

// Same keys in the same order and matches(a, b) for every pair of curves.
template <class Map, class Matches>
bool SameEntries(const Map& a, const Map& b, Matches&& matches)
{
    if (a.size() != b.size())
        return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i->first != j->first || !matches(i->second, j->second))
            return false;
    return true;
}

// Whether a cache of tables no longer matches the map: an entry whose curve
// is not the identity (isIdentity) needs a table built from a matching copy
// (builtFrom(table, curve)); an identity entry needs the composite's very
// table when the composite has a curve, and no table otherwise; no other key
// may have a table. The builders follow the same rules, so a cache they made
// from the same map always matches.
template <class Tables, class Map, class IsIdentity, class BuiltFrom>
bool TablesStale(const Tables& tables, const Map& map, IsIdentity&& isIdentity, BuiltFrom&& builtFrom)
{
    const auto composite = map.find(0);
    const bool hasComposite = composite != map.end() && !isIdentity(composite->second);
    const auto compositeTable = tables.find(0);
    if (hasComposite && (compositeTable == tables.end() || !builtFrom(*compositeTable->second, composite->second)))
        return true;
    std::size_t expected = 0;
    for (const auto& [id, curve] : map) {
        const auto it = tables.find(id);
        if (isIdentity(curve)) {
            if (!hasComposite) {
                if (it != tables.end())
                    return true;
                continue;
            }
            if (it == tables.end() || it->second != compositeTable->second)
                return true;
        } else if (it == tables.end() || !builtFrom(*it->second, curve)) {
            return true;
        }
        ++expected;
    }
    return expected != tables.size();
}

} // namespace Ilvex::Document::ToneKinds
