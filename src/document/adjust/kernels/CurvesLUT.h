#pragma once

// The look-up tables of the tone-curve adjustment. A table is built from a
// copy of one curve (kept in the base, so that a cache can tell whether it
// still matches) and a requested size n (0: the sample type's default):
//
//   type    spline curve: entries        free-hand curve: entries
//   8-bit   n when 1 <= n <= 256, else 256     n when n >= 1, else the table's length
//   16-bit  n when 1 <= n <= 16384, else 4096  the same, at most 65536
//   float   n when 1 <= n <= 16384, else 4096  n when n >= 1, else the table's length
//
// Entry i stands for the input i / (N - 1); a level y is stored as
// int(255 y + 0.5), int(65535 y + 0.5) or y. Tables are read with the rules
// of TableLookup.h. A default curve leaves its table empty.

#include "datastorage/base/RefCounted.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "document/adjust/kinds/CurvesParams.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Ilvex::DataStorage {

class CurvesLUT_Base : public RefCounted<MultiThreadedLocks> {
public:
    using ptr_t = SharedPtr<CurvesLUT_Base>;

    explicit CurvesLUT_Base(const Document::CurveRecord& curve);
    ~CurvesLUT_Base() override;

    virtual ChannelType SampleType() const = 0;
    const Document::CurveRecord& Curve() const { return m_curve; }

protected:
    Document::CurveRecord m_curve;
};

template <class T>
class CurvesLUT : public CurvesLUT_Base {
public:
    using ptr_t = SharedPtr<CurvesLUT<T>>;

    explicit CurvesLUT(const Document::CurveRecord& curve);

    ChannelType SampleType() const override { return channelTypeOf<T>(); }
    // Empties the table and fills it from the curve copy for size n.
    void Build(int n);
    // The kernel's read-out of a sample; the table must not be empty.
    T Lookup(T x) const;

    std::vector<T> table;
    // 16-bit tables in a cache: the read-out of every input (65536 entries)
    // once the table is final; empty otherwise.
    std::vector<T> direct;
};

extern template class CurvesLUT<std::uint8_t>;
extern template class CurvesLUT<std::uint16_t>;
extern template class CurvesLUT<float>;

template <class T>
using CurvesTableMap = std::map<int, SharedPtr<CurvesLUT<T>>>;

// Empties out and, in ascending key order, builds a table of size n for
// every non-default curve (a channel's entries then go through the
// composite's table: channel curve first) and shares the composite's table
// with the default curves when there is one.
template <class T>
void BuildCurvesLUTs(CurvesTableMap<T>& out, const Document::CurvesMap& curves, int size);

} // namespace Ilvex::DataStorage
