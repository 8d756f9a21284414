// Filling one metadata section with many values, as a file's metadata is
// loaded: n distinct names appended, then each replaced under another case.
// The time per value stays flat from a thousand to a hundred thousand
// values in one section.

#include "document/layers/MetaData.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <vector>

using namespace Ilvex::Document;

namespace {

void BM_MetaDataSection_SetValue(benchmark::State& state)
{
    const int n = int(state.range(0));
    std::vector<QByteArray> names, upper;
    for (int i = 0; i < n; ++i) {
        names.push_back("Value" + QByteArray::number(i));
        upper.push_back(names.back().toUpper());
    }
    for (auto _ : state) {
        MetaData md;
        MetaDataSection& s = *md.GetSectionForWrite("/EXIF");
        for (int i = 0; i < n; ++i)
            s.SetValue(names[std::size_t(i)].constData(), i);
        for (int i = 0; i < n; ++i)
            s.SetValue(upper[std::size_t(i)].constData(), -i);
        benchmark::DoNotOptimize(s.values().data());
    }
    state.SetItemsProcessed(state.iterations() * 2 * n);
}

} // namespace

BENCHMARK(BM_MetaDataSection_SetValue)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
