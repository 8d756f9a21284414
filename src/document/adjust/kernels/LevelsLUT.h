#pragma once

// The look-up tables of the levels adjustment, one per sample type:
//
//   unsigned char   256 entries, entry i for input i
//   unsigned short  2048 entries, entry i for input i / 2047 of full scale
//   float           2048 entries, entry i for input i / 2047
//
// A table is built from one LevelsParams record (kept in the base, so that a
// cache can tell whether it still matches) and the CMYK flag: ink channels
// store the amount of ink, so their curve works on the inverted value
// (x = 1 - i / (N - 1), entry = 1 - transfer). Integer entries are
// trunc(y * full + 0.5), clamped to the type's range. The tables are read
// with the rules of TableLookup.h.

#include "datastorage/base/RefCounted.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "document/adjust/kinds/LevelsParams.h"

#include <cstdint>
#include <vector>

namespace Ilvex::DataStorage {

class LevelsLUT_Base : public RefCounted<MultiThreadedLocks> {
public:
    using ptr_t = SharedPtr<LevelsLUT_Base>;

    LevelsLUT_Base(const Document::LevelsParams& params, bool cmyk);
    ~LevelsLUT_Base() override;

    virtual ChannelType SampleType() const = 0;
    // Whether the table was built from values within 1e-6 of params.
    bool BuiltFrom(const Document::LevelsParams& params) const { return m_params.Matches(params); }
    const Document::LevelsParams& Params() const { return m_params; }
    bool IsCmyk() const { return m_cmyk; }

protected:
    Document::LevelsParams m_params;
    bool m_cmyk;
};

template <class T>
class LevelsLUT : public LevelsLUT_Base {
public:
    using ptr_t = SharedPtr<LevelsLUT<T>>;
    static constexpr int Entries = sizeof(T) == 1 ? 256 : 2048;

    // Builds the table at once.
    LevelsLUT(const Document::LevelsParams& params, bool cmyk);

    ChannelType SampleType() const override { return channelTypeOf<T>(); }
    // Fills the table from the stored values and the CMYK flag.
    void Build();
    // The value the table gives the sample (the kernel's look-up).
    T Lookup(T x) const;

    std::vector<T> table;
    // 16-bit tables in a cache: the read-out of every input (65536 entries)
    // once the table is final; empty otherwise.
    std::vector<T> direct;
};

extern template class LevelsLUT<std::uint8_t>;
extern template class LevelsLUT<std::uint16_t>;
extern template class LevelsLUT<float>;

} // namespace Ilvex::DataStorage
