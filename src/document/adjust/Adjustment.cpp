#include "document/adjust/Adjustment.h"

#include <typeinfo>

namespace Ilvex::Document {

Adjustment::sPrecalcParams::~sPrecalcParams() = default;

Adjustment::Adjustment() = default;
Adjustment::Adjustment(const Adjustment& src) = default;
Adjustment::~Adjustment() = default;

bool Adjustment::AlwaysInvalidate() const
{
    return true;
}

bool Adjustment::AffectsAlpha() const
{
    return false;
}

bool Adjustment::IsEqual(const Adjustment& other) const
{
    // Two kinds never match, even when neither has parameters to compare;
    // the kinds' own comparisons rely on this before they cast.
    return typeid(*this) == typeid(other);
}

void Adjustment::SelectWorkingFormat(std::uint32_t&, DataStorage::ChannelType&, SharedPtr<CMM::cProfile>&) const
{
}

PrecalcCache::~PrecalcCache() = default;

PrecalcCache::Record::ptr_t PrecalcCache::Find(const QString& name) const
{
    const auto it = m_records.find(name);
    return it == m_records.end() ? Record::ptr_t() : it->second;
}

void PrecalcCache::Store(const QString& name, const Record::ptr_t& record)
{
    if (!record) {
        m_records.erase(name);
        return;
    }
    m_records[name] = record;
}

void PrecalcCache::Remove(const QString& name)
{
    m_records.erase(name);
}

void PrecalcCache::Clear()
{
    // Released outside the map: a record's destructor must not see the map
    // half cleared.
    std::map<QString, Record::ptr_t> old;
    old.swap(m_records);
}

} // namespace Ilvex::Document
