#pragma once

// The per-block kernel of the table-driven tonal adjustments: every sample
// of a channel goes through one tone table (TableLookup.h). The kernel
// points at the table and does not own it; whoever runs it keeps the table
// alive for the run. A 16-bit table may come with its read-out for every
// input (65536 entries, ExpandToneTable): the kernel then indexes that, with
// the same results. Uniform input tiles keep the base classification: the
// look-up runs on one sample and the output tile is made uniform.

#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/processing/DataProcessing.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "document/adjust/kernels/ApplyChannelKernels.h"
#include "document/adjust/kernels/TableLookup.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Ilvex::Document {

template <class T>
class ToneTableProcessing
    : public DataStorage::TypedDataProcessing1<DataStorage::channelTypeOf<T>(), DataStorage::channelTypeOf<T>()> {
public:
    ToneTableProcessing(const T* table, std::size_t count, const T* direct = nullptr)
        : m_table(table), m_count(count), m_direct(direct)
    {
    }

    void process1(void* out, const void* in, const ISize& size, int) override
    {
        auto* o = static_cast<T*>(out);
        const auto* i = static_cast<const T*>(in);
        // Rows are 64 samples apart; a full-width block is one long row.
        const int width = size.width == 64 ? 64 * size.height : size.width;
        const int rows = size.width == 64 ? 1 : size.height;
        for (int y = 0; y < rows; ++y, o += 64, i += 64)
            RunRow(o, i, width);
    }

private:
    void RunRow(T* o, const T* i, int width) const
    {
        if constexpr (sizeof(T) == 1) {
            if (m_count == 256) {
                DirectRow(o, i, m_table, width);
                return;
            }
        }
        if constexpr (sizeof(T) == 2) {
            if (m_direct) {
                DirectRow(o, i, m_direct, width);
                return;
            }
        }
        for (int x = 0; x < width; ++x)
            o[x] = LookupTable(m_table, m_count, i[x]);
    }

    // A table indexed by the sample itself. The table is a local: the byte
    // stores may alias any object, so a member read in the loop is read
    // again after every store. Four samples a step make the loop long enough
    // that where the linker places it no longer moves its speed (a loop of
    // seven instructions across a 64-byte line ran a quarter slower).
    static void DirectRow(T* o, const T* i, const T* table, int width)
    {
        int x = 0;
        for (; x + 4 <= width; x += 4) {
            const T a = table[i[x]];
            const T b = table[i[x + 1]];
            const T c = table[i[x + 2]];
            const T d = table[i[x + 3]];
            o[x] = a;
            o[x + 1] = b;
            o[x + 2] = c;
            o[x + 3] = d;
        }
        for (; x < width; ++x)
            o[x] = table[i[x]];
    }

    const T* m_table;
    std::size_t m_count;
    const T* m_direct;
};

// The read-out of a 16-bit table for every input, for the kernel's direct
// path: 65536 look-ups once instead of an interpolation per sample.
inline std::vector<std::uint16_t> ExpandToneTable(const std::vector<std::uint16_t>& table)
{
    std::vector<std::uint16_t> direct(65536);
    for (std::uint32_t x = 0; x < 65536; ++x)
        direct[x] = LookupTable(table.data(), table.size(), std::uint16_t(x));
    return direct;
}

// Runs the tables of a cache (ChannelId to a counted table holding the
// vectors `table` and `direct` of T, the second empty or 65536 entries; key 0 is the composite's and is never run by itself) over
// the changed colour channels (1 to 12) that have one and whose curve is not
// the identity (skip(table) says which are). A stored curve for alpha or a
// mask is kept but never applied: no adjustment computes those channels. The other channels of the change set are
// copied when the planes differ (ApplyChannelKernels).
template <class T, class TableMap, class Skip>
void ApplyToneTables(const TableMap& tables, Skip&& skip, const DataStorage::PixelPlane& source,
                     DataStorage::PixelPlane& destination, const DataStorage::ChannelRegions& changed,
                     DataStorage::ProgressData* progress)
{
    std::vector<std::unique_ptr<ToneTableProcessing<T>>> owned;
    std::vector<ChannelKernel> kernels;
    for (const auto& [id, table] : tables) {
        if (id < ChannelId_Gray || id > ChannelId_Indexed
            || !(changed.mask() & channelBit(id)) || !table || skip(*table))
            continue;
        const std::vector<T>& entries = table->table;
        if (entries.empty())
            continue;
        const T* direct = table->direct.size() == 65536 ? table->direct.data() : nullptr;
        owned.push_back(std::make_unique<ToneTableProcessing<T>>(entries.data(), entries.size(), direct));
        kernels.push_back({id, owned.back().get()});
    }
    ApplyChannelKernels(source, destination, changed, kernels, progress);
}

} // namespace Ilvex::Document
