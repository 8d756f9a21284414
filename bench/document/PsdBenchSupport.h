#pragma once

// What the PSD benchmarks share: big-endian writing and PackBits rows for
// the generated files, and the resident-set peak of a run.

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <cstdint>
#include <fstream>
#include <malloc.h>
#include <string>

namespace PsdBench {

inline void Put16(QByteArray& b, std::uint32_t v)
{
    b.append(char(v >> 8)).append(char(v));
}
inline void Put32(QByteArray& b, std::uint32_t v)
{
    Put16(b, v >> 16);
    Put16(b, v & 0xffff);
}

inline QByteArray PackBits(const std::uint8_t* p, int n)
{
    QByteArray out;
    int i = 0;
    while (i < n) {
        int run = 1;
        while (i + run < n && run < 128 && p[i + run] == p[i])
            ++run;
        if (run >= 2) {
            out.append(char(257 - run)).append(char(p[i]));
            i += run;
            continue;
        }
        const int start = i++;
        while (i < n && i - start < 128 && !(i + 1 < n && p[i] == p[i + 1]))
            ++i;
        out.append(char(i - start - 1));
        out.append(reinterpret_cast<const char*>(p + start), i - start);
    }
    return out;
}

inline long Kilobytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::string(key).size()));
    return 0;
}

// Resets the peak to the present resident set (Linux "clear_refs" 5),
// after handing freed memory back, so that reused memory counts again.
inline long ResetPeak()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return Kilobytes("VmRSS:");
}

// The "peakMB" counter: the peak above before (kilobytes).
inline void SetPeak(benchmark::State& state, long before)
{
    state.counters["peakMB"] = double(Kilobytes("VmHWM:") - before) / 1024.0;
}

} // namespace PsdBench
