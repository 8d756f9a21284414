#pragma once

// What the style benchmarks share: a program style put into force for the
// application as the preferences do, and the timing of one picture drawn by
// it against the same picture drawn by the toolkit's Fusion style, in one
// run, so that the ratio of the two is read off directly.

#include "BenchApplication.h"

#include "style/StyleCatalogue.h"
#include "style/scale/Scaling.h"

#include <benchmark/benchmark.h>

#include <QSize>
#include <QString>
#include <QStyle>

#include <chrono>

namespace BenchStyles {

// Puts the named style at the scale into force for the application (the
// application owns it) and returns it. The offscreen screen would cap every
// scale at 1.0: a large screen is assumed instead.
inline QStyle* useProgramStyle(const QString& name, double scale)
{
    BenchSupport::ensureApplication();
    Ilvex::Style::setScreenMetricsOverride(Ilvex::Style::ScreenMetrics{QSize(3840, 2160), 72.0});
    QStyle* style = Ilvex::Style::createStyle(name);
    Ilvex::Style::applyStyleAndScale(style, scale);
    return style;
}

// Runs `ours` and `fusion` once each per iteration, timing each on its own;
// the counters ours_us and fusion_us are the mean times and
// ours_over_fusion their ratio.
template <class Ours, class Fusion>
void timeAgainstFusion(benchmark::State& state, Ours&& ours, Fusion&& fusion)
{
    using Clock = std::chrono::steady_clock;
    double oursTotal = 0;
    double fusionTotal = 0;
    for (auto _ : state) {
        auto begin = Clock::now();
        ours();
        oursTotal += std::chrono::duration<double>(Clock::now() - begin).count();
        begin = Clock::now();
        fusion();
        fusionTotal += std::chrono::duration<double>(Clock::now() - begin).count();
    }
    const double n = double(state.iterations());
    state.counters["ours_us"] = oursTotal / n * 1e6;
    state.counters["fusion_us"] = fusionTotal / n * 1e6;
    state.counters["ours_over_fusion"] = fusionTotal > 0 ? oursTotal / fusionTotal : 0;
}

} // namespace BenchStyles
