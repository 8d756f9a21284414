#include "datastorage/base/jobs/JobsPool.h"

#include <benchmark/benchmark.h>

#include <functional>

using Ilvex::MT::parallelFor;

namespace {

const std::function<void(unsigned, unsigned)>& emptyBody()
{
    static const std::function<void(unsigned, unsigned)> body = [](unsigned first, unsigned last) {
        benchmark::DoNotOptimize(first);
        benchmark::DoNotOptimize(last);
    };
    return body;
}

// Whole call: split, queue, run the last chunk, wait.
void BM_ParallelForEmpty(benchmark::State& state)
{
    const unsigned n = unsigned(state.range(0));
    const auto& body = emptyBody();
    parallelFor(0, n, body, 1, 0); // pool started outside the timing
    for (auto _ : state)
        parallelFor(0, n, body, 1, 0);
}
BENCHMARK(BM_ParallelForEmpty)->Arg(2)->Arg(16)->Arg(1000)->UseRealTime();

// A range the calling thread runs alone (minChunk covers it).
void BM_ParallelForSingleChunk(benchmark::State& state)
{
    const auto& body = emptyBody();
    for (auto _ : state)
        parallelFor(0, 1000, body, 1000, 0);
}
BENCHMARK(BM_ParallelForSingleChunk);

// Reference: the body called once through std::function.
void BM_StdFunctionCall(benchmark::State& state)
{
    const auto& body = emptyBody();
    for (auto _ : state)
        body(0, 1000);
}
BENCHMARK(BM_StdFunctionCall);

// Reference: a plain loop calling the body once per index.
void BM_StdFunctionLoop1000(benchmark::State& state)
{
    const auto& body = emptyBody();
    for (auto _ : state)
        for (unsigned i = 0; i < 1000; ++i)
            body(i, i + 1);
}
BENCHMARK(BM_StdFunctionLoop1000);

} // namespace
