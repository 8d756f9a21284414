// The SSE2 rows of Subtract and Divide against their scalar loops (SIMD
// level forced to 0) per output type and alpha pattern, and the rows and
// loops of Pin Light and Hard Mix on the same channels. No peer library has
// these four operators.
//
//   SubtractRows/<Tile|Channel>/<Subtract|Divide>/<out>/<alphas>/<Rows|Loops>
//       Tile: process4 on one 64 x 64 tile handed over as one row of 4096
//       samples (cache resident); Channel: a whole 4000 x 3000 channel
//       through applyProcessing4. Every plane of the output's type, random
//       colours, opacity 0.7; alphas transparent, opaque or mixed
//       (BlendRowsBench.h).
//   SubtractRows/Channel/<PinLight|HardMix>/<out>/<alphas>/<Rows|Loops>
//       the same channels through the rows and the loops of those families.
//
// Every benchmark runs on the calling thread (the drivers start no thread)
// and reports samples per second.

#include "BlendRowsBench.h"

#include <string>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

using namespace BlendRowsBench;

const Alphas kAlphas[] = {Alphas::Transparent, Alphas::Opaque, Alphas::Mixed};

template <int C>
void registerOutput()
{
    const std::string out = outName(C);
    for (const auto& [mode, factory] : {std::pair{"Subtract", &createDataProcessing_subtract},
                                        std::pair{"Divide", &createDataProcessing_divide}})
        for (const Alphas alphas : kAlphas)
            for (const bool rows : {true, false}) {
                const std::string tail =
                    std::string(mode) + "/" + out + "/" + alphasName(alphas) + "/" + (rows ? "Rows" : "Loops");
                const CombinerFactory f = factory;
                benchmark::RegisterBenchmark(("SubtractRows/Tile/" + tail).c_str(), [f, rows, alphas](benchmark::State& s) {
                    BM_Tile<C>(s, f, rows, alphas);
                });
                benchmark::RegisterBenchmark(("SubtractRows/Channel/" + tail).c_str(),
                                             [f, rows, alphas](benchmark::State& s) {
                                                 BM_Channel<C>(s, f, rows, alphas);
                                             })
                    ->Unit(benchmark::kMillisecond);
            }
    for (const auto& [mode, factory] : {std::pair{"PinLight", &createDataProcessing_pin_light},
                                        std::pair{"HardMix", &createDataProcessing_hard_mix}})
        for (const Alphas alphas : kAlphas)
            for (const bool rows : {true, false}) {
                const CombinerFactory f = factory;
                benchmark::RegisterBenchmark(("SubtractRows/Channel/" + std::string(mode) + "/" + out + "/" +
                                              alphasName(alphas) + (rows ? "/Rows" : "/Loops"))
                                                 .c_str(),
                                             [f, rows, alphas](benchmark::State& s) { BM_Channel<C>(s, f, rows, alphas); })
                    ->Unit(benchmark::kMillisecond);
            }
}

const int registered = [] {
    registerOutput<-1>();
    registerOutput<-2>();
    registerOutput<-3>();
    return 0;
}();

} // namespace
