#pragma once

// Member definitions of vHGW_Circle_apply, included by the one translation
// unit per sample type that instantiates both operations.

#include "document/morphology/CircleApply.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "document/morphology/LaneOps.h"
#include "document/morphology/LineFamilies.h"
#include "document/morphology/ScratchSize.h"
#include "document/morphology/SegmentPass.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace Ilvex {

namespace MorphologyDetail {

using DataStorage::LineDirection;
using DataStorage::ProgressData;

// The running-extremum core on one line of n samples already gathered into
// line[L .. L + n - 1]. The line is cut into blocks of w = 2L + 1 entries
// counted from entry 0 (a replicated end sample when L >= 1); per block the
// backward extrema run from its last entry down, the forward ones from the
// same entry up into the next block, and result k is op(backward k,
// forward k): the extremum of entries s + k .. s + k + 2L, about three
// comparisons per sample whatever L. u is always the extremum held, v the
// new entry (backward as u when combining), which fixes what float NaN and
// signed zeros give. Result j goes to out[j * step].
template <typename T, const T& (*op)(const T&, const T&)>
void filterLine(T* line, T* extrema, int n, int L, T* out, std::ptrdiff_t step)
{
    if (n <= 0)
        return;
    if (L >= 1) {
        const T first = line[L];
        const T last = line[L + n - 1];
        std::fill(line, line + L, first);
        std::fill(line + L + n, line + 2 * L + n, last);
    }
    const int w = 2 * L + 1;
    const int L2 = 2 * L;
    for (int s = 0; s < n; s += w) {
        const int count = std::min(n - s, w);
        const T* block = line + s;
        extrema[L2] = block[L2];
        for (int m = 1; m <= L2; ++m)
            extrema[L2 - m] = op(extrema[L2 - m + 1], block[L2 - m]);
        // Forward extrema beyond the last result of a short block reach no
        // result: not computed.
        for (int m = 1; m < count; ++m)
            extrema[L2 + m] = op(extrema[L2 + m - 1], block[L2 + m]);
        T* dst = out + std::ptrdiff_t(s) * step;
        if (step == 1) {
            for (int k = 0; k < count; ++k)
                dst[k] = op(extrema[k], extrema[L2 + k]);
        } else {
            for (int k = 0; k < count; ++k)
                dst[std::ptrdiff_t(k) * step] = op(extrema[k], extrema[L2 + k]);
        }
    }
}

// The longest segment whose float pass runs in the direct form when no
// progress is watched; longer ones run through the line walker.
inline constexpr int DirectFloatLength = 8;

// Lines of a run filtered together when no progress object is watched.
inline constexpr int GroupLines = 16; // the lanes of laneOp16

// The core of filterLine on GroupLines lines at once, interleaved: entry e of
// lane i at lines[e * GroupLines + i], its result j at results[j *
// GroupLines + i]. Blocks start at the same entries in every lane, so each
// lane runs exactly the comparisons, in the same operand order, that
// filterLine runs on it alone; a lane shorter than the longest (n[i] < most)
// computes further blocks whose results nobody reads.
template <typename T, const T& (*op)(const T&, const T&)>
void filterGroup(T* lines, T* extrema, const int* n, int most, int L, T* results)
{
    constexpr int G = GroupLines;
    if (L >= 1) {
        for (int i = 0; i < G; ++i) {
            if (n[i] <= 0)
                continue;
            const T first = lines[std::size_t(L) * G + i];
            const T last = lines[std::size_t(L + n[i] - 1) * G + i];
            for (int e = 0; e < L; ++e)
                lines[std::size_t(e) * G + i] = first;
            for (int e = L + n[i]; e < 2 * L + n[i]; ++e)
                lines[std::size_t(e) * G + i] = last;
        }
    }
    const int w = 2 * L + 1;
    const int L2 = 2 * L;
    for (int s = 0; s < most; s += w) {
        const int count = std::min(most - s, w);
        const T* block = lines + std::size_t(s) * G;
        for (int i = 0; i < G; ++i)
            extrema[std::size_t(L2) * G + i] = block[std::size_t(L2) * G + i];
        for (int m = 1; m <= L2; ++m) {
            T* to = extrema + std::size_t(L2 - m) * G;
            const T* held = extrema + std::size_t(L2 - m + 1) * G;
            const T* next = block + std::size_t(L2 - m) * G;
            laneOp16<T, op>(to, held, next);
        }
        for (int m = 1; m < count; ++m) {
            T* to = extrema + std::size_t(L2 + m) * G;
            const T* held = extrema + std::size_t(L2 + m - 1) * G;
            const T* next = block + std::size_t(L2 + m) * G;
            laneOp16<T, op>(to, held, next);
        }
        T* out = results + std::size_t(s) * G;
        for (int k = 0; k < count; ++k) {
            const T* back = extrema + std::size_t(k) * G;
            const T* fwd = extrema + std::size_t(L2 + k) * G;
            T* o = out + std::size_t(k) * G;
            laneOp16<T, op>(o, back, fwd);
        }
    }
}

// The one line walker of all twelve passes: sizes the scratch arrays for the
// family's longest line, opens a progress stage counting one step per line,
// and filters the lines in the family's order, each gathered whole before its
// results are stored (so src may be dst). A set cancel flag stops it after
// the line in progress. Without a progress object nothing can observe the
// order, and the lines are taken in groups of neighbours of one run:
// gathered together, filtered side by side (filterGroup, one vector lane per
// line) and stored together,
// which also keeps strided accesses within few cache lines.
template <typename T, const T& (*op)(const T&, const T&)>
void walkLines(std::vector<T>& line, std::vector<T>& extrema, std::vector<T>& batch, LineDirection direction,
               int width, int height, const T* src, int L, T* dst, ProgressData* progress)
{
    const DataStorage::LineFamily family = DataStorage::lineFamily(direction, width, height);
    const int64_t longest = family.longestLine(width, height);
    const int64_t window = 2 * int64_t(L) + 1;
    const int64_t lineSize = longest + 4 * int64_t(L) + 2 - longest % window;
    line.resize(DataStorage::checkedScratchCount(lineSize));
    extrema.resize(DataStorage::checkedScratchCount(4 * int64_t(L) + 3));

    const DataStorage::ProgressStage stage(progress);
    if (progress)
        progress->setTotal(int(std::min<int64_t>(family.lineCount(), INT32_MAX)));
    const std::ptrdiff_t step = std::ptrdiff_t(family.sy) * width + family.sx;
    T* const extremaData = extrema.data();
    const bool grouped = !progress && longest > 1;
    // The group's lines, extrema and results, interleaved.
    const int64_t groupEntries = lineSize + 4 * int64_t(L) + 3 + longest;
    if (grouped)
        batch.resize(DataStorage::checkedScratchCount(int64_t(GroupLines) * groupEntries));
    for (int r = 0; r < family.runCount; ++r) {
        const DataStorage::LineRun& run = family.runs[r];
        if (grouped) {
            constexpr int G = GroupLines;
            T* const lines = batch.data();
            T* const groupExtrema = lines + std::size_t(lineSize) * G;
            T* const results = groupExtrema + std::size_t(4 * int64_t(L) + 3) * G;
            for (int k0 = 0; k0 < run.count; k0 += G) {
                const int g = std::min(G, run.count - k0);
                int n[G] = {};
                std::ptrdiff_t start[G] = {};
                int most = 0;
                for (int i = 0; i < g; ++i) {
                    const int64_t x = run.x0 + int64_t(k0 + i) * run.dx;
                    const int64_t y = run.y0 + int64_t(k0 + i) * run.dy;
                    n[i] = int(family.lineLength(x, y, width, height));
                    start[i] = n[i] > 0 ? std::ptrdiff_t(y) * width + std::ptrdiff_t(x) : 0;
                    most = std::max(most, n[i]);
                }
                if (most == 0)
                    continue;
                int least = most;
                for (int i = 0; i < g; ++i)
                    least = std::min(least, n[i]);
                const T* from[G];
                T* into[G];
                for (int i = 0; i < g; ++i) {
                    from[i] = src + start[i];
                    into[i] = dst + start[i];
                }
                // Every lane holds a sample up to least, some beyond. The
                // starts of a run along a row are neighbours: a full group's
                // samples j then lie side by side (in reverse for a run
                // walked leftwards).
                const int adjacent = g == G && run.dy == 0 && (run.dx == 1 || run.dx == -1) ? run.dx : 0;
                for (int j = 0; j < least; ++j) {
                    T* to = lines + std::size_t(L + j) * G;
                    if (adjacent == 1) {
                        std::copy(from[0] + std::ptrdiff_t(j) * step, from[0] + std::ptrdiff_t(j) * step + G, to);
                    } else if (adjacent == -1) {
                        const T* at = from[0] + std::ptrdiff_t(j) * step;
                        for (int i = 0; i < G; ++i)
                            to[i] = at[-i];
                    } else {
                        for (int i = 0; i < g; ++i)
                            to[i] = from[i][std::ptrdiff_t(j) * step];
                    }
                }
                for (int j = least; j < most; ++j) {
                    T* to = lines + std::size_t(L + j) * G;
                    for (int i = 0; i < g; ++i)
                        if (j < n[i])
                            to[i] = from[i][std::ptrdiff_t(j) * step];
                }
                filterGroup<T, op>(lines, groupExtrema, n, most, L, results);
                for (int j = 0; j < least; ++j) {
                    const T* res = results + std::size_t(j) * G;
                    if (adjacent == 1) {
                        std::copy(res, res + G, into[0] + std::ptrdiff_t(j) * step);
                    } else if (adjacent == -1) {
                        T* at = into[0] + std::ptrdiff_t(j) * step;
                        for (int i = 0; i < G; ++i)
                            at[-i] = res[i];
                    } else {
                        for (int i = 0; i < g; ++i)
                            into[i][std::ptrdiff_t(j) * step] = res[i];
                    }
                }
                for (int j = least; j < most; ++j) {
                    const T* res = results + std::size_t(j) * G;
                    for (int i = 0; i < g; ++i)
                        if (j < n[i])
                            into[i][std::ptrdiff_t(j) * step] = res[i];
                }
            }
            continue;
        }
        T* const lineData = line.data();
        for (int k = 0; k < run.count; ++k) {
            const int64_t x = run.x0 + int64_t(k) * run.dx;
            const int64_t y = run.y0 + int64_t(k) * run.dy;
            const int n = int(family.lineLength(x, y, width, height));
            if (n > 0) {
                const std::ptrdiff_t start = std::ptrdiff_t(y) * width + std::ptrdiff_t(x);
                const T* in = src + start;
                T* gathered = lineData + L;
                if (step == 1) {
                    std::copy(in, in + n, gathered);
                } else {
                    for (int j = 0; j < n; ++j)
                        gathered[j] = in[std::ptrdiff_t(j) * step];
                }
                filterLine<T, op>(lineData, extremaData, n, L, dst + start, step);
            }
            if (progress) {
                if (DataStorage::isCancelled(progress))
                    return;
                progress->step();
            }
        }
    }
}

// padded (pw x ph, border P) = the W x H buffer with its edge samples
// repeated outward; corners take the corner sample.
template <typename T>
void fillPadded(const T* src, int W, int H, int P, T* padded)
{
    const std::size_t pw = std::size_t(W) + 2 * std::size_t(P);
    const int ph = H + 2 * P;
    for (int i = 0; i < ph; ++i) {
        const T* row = src + std::size_t(std::clamp(i - P, 0, H - 1)) * std::size_t(W);
        T* out = padded + std::size_t(i) * pw;
        std::fill(out, out + P, row[0]);
        std::copy(row, row + W, out + P);
        std::fill(out + P + W, out + pw, row[W - 1]);
    }
}

template <typename T>
void copyInner(const T* padded, int W, int H, int P, T* dst)
{
    const std::size_t pw = std::size_t(W) + 2 * std::size_t(P);
    for (int y = 0; y < H; ++y) {
        const T* row = padded + (std::size_t(y) + std::size_t(P)) * pw + std::size_t(P);
        std::copy(row, row + W, dst + std::size_t(y) * std::size_t(W));
    }
}

// Sizes padded for a W x H buffer with border P, counted in 64 bits.
template <typename T>
void sizePadded(std::vector<T>& padded, int W, int H, int64_t P)
{
    const int64_t pw = int64_t(W) + 2 * P;
    const int64_t ph = int64_t(H) + 2 * P;
    // A side beyond the 32-bit range would overflow the product itself.
    const bool sidesFit = pw <= INT32_MAX && ph <= INT32_MAX;
    padded.resize(DataStorage::checkedScratchCount(sidesFit ? pw * ph : INT64_MAX));
}

} // namespace MorphologyDetail

// Each pass is the line walker over its family.
template <typename T, const T& (*op)(const T&, const T&), int Side>
void vHGW_Circle_apply<T, op, Side>::Buffers::pass_1_0(int width, int height, const T* src, int L, T* dst,
                                                DataStorage::ProgressData* progress)
{
    MorphologyDetail::walkLines<T, op>(line, extrema, batch, DataStorage::LineDirection::Row, width, height, src, L, dst,
                                       progress);
}

template <typename T, const T& (*op)(const T&, const T&), int Side>
void vHGW_Circle_apply<T, op, Side>::Buffers::pass_0_1(int width, int height, const T* src, int L, T* dst,
                                                DataStorage::ProgressData* progress)
{
    MorphologyDetail::walkLines<T, op>(line, extrema, batch, DataStorage::LineDirection::Column, width, height, src, L, dst,
                                       progress);
}

template <typename T, const T& (*op)(const T&, const T&), int Side>
void vHGW_Circle_apply<T, op, Side>::Buffers::pass_1_1(int width, int height, const T* src, int L, T* dst,
                                                DataStorage::ProgressData* progress)
{
    MorphologyDetail::walkLines<T, op>(line, extrema, batch, DataStorage::LineDirection::Diagonal, width, height, src, L, dst,
                                       progress);
}

template <typename T, const T& (*op)(const T&, const T&), int Side>
void vHGW_Circle_apply<T, op, Side>::Buffers::pass_m1_1(int width, int height, const T* src, int L, T* dst,
                                                DataStorage::ProgressData* progress)
{
    MorphologyDetail::walkLines<T, op>(line, extrema, batch, DataStorage::LineDirection::AntiDiagonal, width, height, src, L, dst,
                                       progress);
}

template <typename T, const T& (*op)(const T&, const T&), int Side>
void vHGW_Circle_apply<T, op, Side>::Buffers::pass_2_1(int width, int height, const T* src, int L, T* dst,
                                                DataStorage::ProgressData* progress)
{
    MorphologyDetail::walkLines<T, op>(line, extrema, batch, DataStorage::LineDirection::Slope2_1, width, height, src, L, dst,
                                       progress);
}

template <typename T, const T& (*op)(const T&, const T&), int Side>
void vHGW_Circle_apply<T, op, Side>::Buffers::pass_m2_1(int width, int height, const T* src, int L, T* dst,
                                                DataStorage::ProgressData* progress)
{
    MorphologyDetail::walkLines<T, op>(line, extrema, batch, DataStorage::LineDirection::SlopeM2_1, width, height, src, L, dst,
                                       progress);
}

template <typename T, const T& (*op)(const T&, const T&), int Side>
void vHGW_Circle_apply<T, op, Side>::Buffers::pass_1_2(int width, int height, const T* src, int L, T* dst,
                                                DataStorage::ProgressData* progress)
{
    MorphologyDetail::walkLines<T, op>(line, extrema, batch, DataStorage::LineDirection::Slope1_2, width, height, src, L, dst,
                                       progress);
}

template <typename T, const T& (*op)(const T&, const T&), int Side>
void vHGW_Circle_apply<T, op, Side>::Buffers::pass_m1_2(int width, int height, const T* src, int L, T* dst,
                                                DataStorage::ProgressData* progress)
{
    MorphologyDetail::walkLines<T, op>(line, extrema, batch, DataStorage::LineDirection::SlopeM1_2, width, height, src, L, dst,
                                       progress);
}

template <typename T, const T& (*op)(const T&, const T&), int Side>
void vHGW_Circle_apply<T, op, Side>::Buffers::pass_4_1(int width, int height, T* data, int L,
                                                DataStorage::ProgressData* progress)
{
    MorphologyDetail::walkLines<T, op>(line, extrema, batch, DataStorage::LineDirection::Slope4_1, width, height, data, L, data,
                                       progress);
}

template <typename T, const T& (*op)(const T&, const T&), int Side>
void vHGW_Circle_apply<T, op, Side>::Buffers::pass_m4_1(int width, int height, T* data, int L,
                                                DataStorage::ProgressData* progress)
{
    MorphologyDetail::walkLines<T, op>(line, extrema, batch, DataStorage::LineDirection::SlopeM4_1, width, height, data, L, data,
                                       progress);
}

template <typename T, const T& (*op)(const T&, const T&), int Side>
void vHGW_Circle_apply<T, op, Side>::Buffers::pass_1_4(int width, int height, T* data, int L,
                                                DataStorage::ProgressData* progress)
{
    MorphologyDetail::walkLines<T, op>(line, extrema, batch, DataStorage::LineDirection::Slope1_4, width, height, data, L, data,
                                       progress);
}

template <typename T, const T& (*op)(const T&, const T&), int Side>
void vHGW_Circle_apply<T, op, Side>::Buffers::pass_m1_4(int width, int height, T* data, int L,
                                                DataStorage::ProgressData* progress)
{
    MorphologyDetail::walkLines<T, op>(line, extrema, batch, DataStorage::LineDirection::SlopeM1_4, width, height, data, L, data,
                                       progress);
}

template <typename T, const T& (*op)(const T&, const T&), int Side>
void vHGW_Circle_apply<T, op, Side>::Buffers::processGeneral(int width, int height, const T* src, int a, int b,
                                                             int c, int d, T* dst,
                                                             DataStorage::ProgressData* progress)
{
    const int64_t border = int64_t(a) + b + 2 * int64_t(c) + 4 * int64_t(d);
    MorphologyDetail::sizePadded(padded, width, height, border);
    const int P = int(border);
    const int pw = width + 2 * P;
    const int ph = height + 2 * P;
    const DataStorage::ProgressStage stage(progress);
    MorphologyDetail::fillPadded(src, width, height, P, padded.data());

    T* const p = padded.data();
    using Pass = void (Buffers::*)(int, int, const T*, int, T*, DataStorage::ProgressData*);
    using InPlacePass = void (Buffers::*)(int, int, T*, int, DataStorage::ProgressData*);
    struct Step {
        Pass pass;
        InPlacePass inPlace;
        int length;
    };
    const Step steps[12] = {
        {&Buffers::pass_2_1, nullptr, c},  {nullptr, &Buffers::pass_4_1, d},  {&Buffers::pass_1_1, nullptr, b},
        {&Buffers::pass_1_2, nullptr, c},  {nullptr, &Buffers::pass_1_4, d},  {&Buffers::pass_m2_1, nullptr, c},
        {nullptr, &Buffers::pass_m4_1, d}, {&Buffers::pass_m1_1, nullptr, b}, {&Buffers::pass_m1_2, nullptr, c},
        {nullptr, &Buffers::pass_m1_4, d}, {&Buffers::pass_0_1, nullptr, a},  {&Buffers::pass_1_0, nullptr, a},
    };
    for (const Step& s : steps) {
        if (progress) {
            if (DataStorage::isCancelled(progress))
                return;
            progress->setStepWeight(1.0 / 12.0);
        }
        if (s.pass)
            (this->*s.pass)(pw, ph, p, s.length, p, progress);
        else
            (this->*s.inPlace)(pw, ph, p, s.length, progress);
    }
    if (DataStorage::isCancelled(progress))
        return;
    MorphologyDetail::copyInner(p, width, height, P, dst);
}

template <typename T, const T& (*op)(const T&, const T&), int Side>
vHGW_Circle_apply<T, op, Side>::vHGW_Circle_apply(DataStorage::DataChannel& output,
                                                  const DataStorage::DataChannel& source, int radius)
    : DataStorage::MegatileProcessing<T, Side>(output, source,
                                               std::max(radius, DataStorage::circleDecomposition(radius).reach())),
      radius(radius)
{
}

template <typename T, const T& (*op)(const T&, const T&), int Side>
bool vHGW_Circle_apply<T, op, Side>::needsProcessing(const IRect& readRect, const IRect&)
{
    return !this->input.isUniform(readRect, nullptr);
}

template <typename T, const T& (*op)(const T&, const T&), int Side>
int vHGW_Circle_apply<T, op, Side>::passSteps(const DataStorage::CircleDecomposition& dec, Step* steps,
                                              int64_t& border)
{
    const int a = dec.a, b = dec.b, c = dec.c;
    switch (dec.kind) {
    case 0:
        border = int64_t(a) + b;
        steps[0] = {&Buffers::pass_1_0, a}, steps[1] = {&Buffers::pass_0_1, a};
        steps[2] = {&Buffers::pass_1_1, b}, steps[3] = {&Buffers::pass_m1_1, b};
        return 4;
    case 1:
        border = int64_t(a) + 2 * int64_t(c);
        steps[0] = {&Buffers::pass_2_1, c}, steps[1] = {&Buffers::pass_1_2, c};
        steps[2] = {&Buffers::pass_m2_1, c}, steps[3] = {&Buffers::pass_m1_2, c};
        steps[4] = {&Buffers::pass_0_1, a}, steps[5] = {&Buffers::pass_1_0, a};
        return 6;
    case 2:
        border = int64_t(a) + b + 2 * int64_t(c);
        steps[0] = {&Buffers::pass_2_1, c}, steps[1] = {&Buffers::pass_1_1, b};
        steps[2] = {&Buffers::pass_1_2, c}, steps[3] = {&Buffers::pass_m2_1, c};
        steps[4] = {&Buffers::pass_m1_1, b}, steps[5] = {&Buffers::pass_m1_2, c};
        steps[6] = {&Buffers::pass_0_1, a}, steps[7] = {&Buffers::pass_1_0, a};
        return 8;
    default:
        return 0;
    }
}

template <typename T, const T& (*op)(const T&, const T&), int Side>
bool vHGW_Circle_apply<T, op, Side>::runsDirect(const Step* steps, int count, DataStorage::ProgressData* progress)
{
    // Without progress the passes' order of lines is unobservable, and for
    // integer samples so is the order of comparisons: each pass runs as the
    // direct segment extremum from one image into the other. Float passes
    // run as the direct form of the running-extremum core's folds
    // (floatLinePass), which costs about 2L comparisons per sample: for
    // short segments only.
    int longest = 0;
    for (int i = 0; i < count; ++i)
        longest = std::max(longest, steps[i].length);
    return !progress && count > 0 && (!std::is_same_v<T, float> || longest <= MorphologyDetail::DirectFloatLength);
}

template <typename T, const T& (*op)(const T&, const T&), int Side>
bool vHGW_Circle_apply<T, op, Side>::process(const ISize& size, T* buffer, DataStorage::ProgressData* progress)
{
    const DataStorage::CircleDecomposition dec = DataStorage::circleDecomposition(radius);
    if (dec.kind == 4) {
        buffers.processGeneral(size.width, size.height, buffer, dec.a, dec.b, dec.c, dec.d, buffer, progress);
        return !DataStorage::isCancelled(progress);
    }
    int64_t border = 0;
    Step steps[8] = {};
    const int count = passSteps(dec, steps, border);
    if (count == 0)
        return false;
    const int W = size.width, H = size.height;
    if (runsDirect(steps, count, progress)) {
        bandPasses(steps, count, int(border), W, H, buffer, nullptr, nullptr, 0);
        return true;
    }
    // The line walker over a padded image (the bands need none).
    const int P = int(border);
    const int pw = W + 2 * P;
    const int ph = H + 2 * P;
    MorphologyDetail::sizePadded(buffers.padded, W, H, border);
    const DataStorage::ProgressStage stage(progress);
    T* const p = buffers.padded.data();
    MorphologyDetail::fillPadded(buffer, W, H, P, p);
    bool cancelled = false;
    for (int i = 0; i < count && !cancelled; ++i) {
        if (progress) {
            cancelled = DataStorage::isCancelled(progress);
            if (cancelled)
                break;
            progress->setStepWeight(1.0 / count);
        }
        (buffers.*steps[i].pass)(pw, ph, p, steps[i].length, p, progress);
    }
    if (!cancelled && !DataStorage::isCancelled(progress))
        MorphologyDetail::copyInner(p, W, H, P, buffer);
    return !DataStorage::isCancelled(progress);
}

template <typename T, const T& (*op)(const T&, const T&), int Side>
bool vHGW_Circle_apply<T, op, Side>::processDirectly(const IRect& readRect, const IRect& writeRect,
                                                     size_t runBytes, DataStorage::ProgressData* progress)
{
    // The band passes read their bands from the input and write the
    // results to the output themselves: the megatile then never passes
    // through the dense buffer, which is larger than a core's cache, once
    // filled, copied into the bands and back and read again. The last float
    // pass writes its results directly (there are two passes at least);
    // integer results go from the last band image to the output.
    const DataStorage::CircleDecomposition dec = DataStorage::circleDecomposition(radius);
    int64_t border = 0;
    Step steps[8] = {};
    const int count = passSteps(dec, steps, border);
    if (!runsDirect(steps, count, progress))
        return false;
    if constexpr (std::is_same_v<T, float>) {
        int passes = 0;
        for (int i = 0; i < count; ++i)
            passes += steps[i].length > 0;
        if (passes < 2)
            return false;
    }
    bandPasses(steps, count, int(border), readRect.width(), readRect.height(), nullptr, &readRect, &writeRect,
               runBytes);
    return true;
}

template <typename T, const T& (*op)(const T&, const T&), int Side>
void vHGW_Circle_apply<T, op, Side>::bandPasses(const Step* steps, int count, int border, int W, int H, T* buffer,
                                                const IRect* readRect, const IRect* writeRect, size_t runBytes)
{
    constexpr bool isFloat = std::is_same_v<T, float>;
    const int P = border;
    const int pw = W + 2 * P;
    const int ph = H + 2 * P;
    constexpr bool max = op == &DataStorage::fmax<T>;
    // (vx, vy) the segment, (sx, sy) the walking step of the pass's line
    // family: the same points, walked in the family's order.
    struct Segment {
        int vx, vy, sx, sy, length;
    };
    Segment segments[8] = {};
    for (int i = 0; i < count; ++i) {
        const Pass pass = steps[i].pass;
        const int length = steps[i].length;
        if (pass == &Buffers::pass_1_0)
            segments[i] = {1, 0, 1, 0, length};
        else if (pass == &Buffers::pass_0_1)
            segments[i] = {0, 1, 0, 1, length};
        else if (pass == &Buffers::pass_1_1)
            segments[i] = {1, 1, 1, 1, length};
        else if (pass == &Buffers::pass_m1_1)
            segments[i] = {-1, 1, -1, 1, length};
        else if (pass == &Buffers::pass_2_1)
            segments[i] = {2, 1, 2, 1, length};
        else if (pass == &Buffers::pass_m2_1)
            segments[i] = {-2, 1, 2, -1, length};
        else if (pass == &Buffers::pass_1_2)
            segments[i] = {1, 2, 1, 2, length};
        else
            segments[i] = {-1, 2, 1, -2, length};
    }
    // Float passes along a sloped family look up the pivot of each
    // column's lines.
    std::size_t tableAt[8] = {};
    if constexpr (isFloat) {
        std::size_t entries = 0;
        for (int i = 0; i < count; ++i) {
            tableAt[i] = entries;
            if (segments[i].length > 0 && segments[i].sx != 0)
                entries += std::size_t(MorphologyDetail::floatLinePhaseCount(segments[i].sx, segments[i].length));
        }
        buffers.phases.resize(entries);
        for (int i = 0; i < count; ++i)
            if (segments[i].length > 0 && segments[i].sx != 0)
                MorphologyDetail::floatLinePhases(pw, segments[i].sx, segments[i].length,
                                                  buffers.phases.data() + tableAt[i]);
    }
    // The padded image is filtered in bands of rows small enough to
    // stay in cache, each read with the rows the passes reach
    // (clipped only at the image's own top and bottom): pass i
    // computes the band's rows widened by what the passes after it
    // reach, so the band's own rows come out as over the whole image.
    int reach = 0;
    for (int i = 0; i < count; ++i)
        reach += segments[i].length * std::abs(segments[i].vy);
    // A band's results are written back only after the next band
    // has read its rows (which reach into the band before it); with
    // Band >= reach the band after that no longer does. The three
    // integer band images together stay within a core's second-level
    // cache; float bands are taken larger, their passes costing more
    // per sample than the rows recomputed at a band's ends save in
    // cache.
    const int64_t budget = isFloat ? 400 << 10 : 96 << 10;
    const int64_t most = isFloat ? 128 : 64;
    const int fit = int(std::min<int64_t>(most, budget / (int64_t(pw) * int64_t(sizeof(T)))));
    const int Band = std::max({16, reach, fit - 2 * reach});
    const std::size_t bandSize = std::size_t(Band + 2 * reach) * std::size_t(pw);
    // Three band images: the edge-replicated rows a band reads (made
    // here rather than in padded, so that they are still in cache
    // when the first pass reads them) and two the passes alternate
    // between; without a buffer, the float band's results for the output
    // after them (integer results go to the output from the last pass's
    // band image).
    const int outWidth = buffer || !isFloat ? 0 : writeRect->width();
    buffers.spare.resize(
        DataStorage::checkedScratchCount(3 * int64_t(bandSize) + int64_t(Band) * int64_t(outWidth)));
    T* const bandOutput = buffers.spare.data() + 3 * bandSize;
    // The band rows filtered, of the padded image: the buffer's, or
    // those of the rectangle written.
    const int yBegin = P + (buffer ? 0 : writeRect->top - readRect->top);
    const int yEnd = P + (buffer ? H : writeRect->bottom - readRect->top);
    const T* pending = nullptr;
    int pendingFirst = 0, pendingEnd = 0, pendingLo = 0;
    const auto flush = [&] {
        for (int y = pendingFirst; y < pendingEnd; ++y) {
            const T* row = pending + std::size_t(y - pendingLo) * std::size_t(pw) + std::size_t(P);
            std::copy(row, row + W, buffer + std::size_t(y - P) * std::size_t(W));
        }
        pending = nullptr;
    };
    T* const bandInput = buffers.spare.data() + 2 * bandSize;
    // The edge-replicated rows lo .. hi - 1 of the padded image.
    const auto readBand = [&](int lo, int hi) {
        if (buffer) {
            for (int i = lo; i < hi; ++i) {
                const T* row = buffer + std::size_t(std::clamp(i - P, 0, H - 1)) * std::size_t(W);
                T* into = bandInput + std::size_t(i - lo) * std::size_t(pw);
                std::fill(into, into + P, row[0]);
                std::copy(row, row + W, into + P);
                std::fill(into + P + W, into + pw, row[W - 1]);
            }
            return;
        }
        // The read rectangle's rows a .. b - 1 stand for them, row a at
        // at and the rows above and below it replicated.
        const int a = std::clamp(lo - P, 0, H - 1);
        const int b = std::clamp(hi - 1 - P, 0, H - 1) + 1;
        const int at = std::max(lo, a + P);
        const auto rowOf = [&](int i) { return bandInput + std::size_t(i - lo) * std::size_t(pw); };
        DataStorage::getData(this->input,
                             IRect(readRect->left, readRect->top + a, readRect->right, readRect->top + b),
                             rowOf(at) + P, unsigned(pw) * unsigned(sizeof(T)));
        for (int i = at; i < at + (b - a); ++i) {
            T* into = rowOf(i);
            std::fill(into, into + P, into[P]);
            std::fill(into + P + W, into + pw, into[P + W - 1]);
        }
        for (int i = lo; i < at; ++i)
            std::copy(rowOf(at), rowOf(at) + pw, rowOf(i));
        for (int i = at + (b - a); i < hi; ++i)
            std::copy(rowOf(at + (b - a) - 1), rowOf(at + (b - a) - 1) + pw, rowOf(i));
    };
    // The float passes write their last one's results straight into
    // the buffer: the next band's rows are read before it runs (its
    // band input is free once the first pass has run, so there must be
    // two passes at least). Without a buffer they go to the band's
    // output and on to the output channel.
    int lastPass = -1, passes = 0;
    for (int i = 0; i < count; ++i)
        if (segments[i].length > 0)
            lastPass = i, ++passes;
    const bool directLast = isFloat && passes >= 2;
    bool bandRead = false;
    for (int y0 = yBegin; y0 < yEnd; y0 += Band) {
        const int y1 = std::min(y0 + Band, yEnd);
        const int lo = std::max(0, y0 - reach);
        const int hi = std::min(ph, y1 + reach);
        if (!bandRead)
            readBand(lo, hi);
        bandRead = false;
        if (pending)
            flush();
        const T* from = bandInput;
        T* to = buffers.spare.data();
        T* other = to + bandSize;
        int remaining = reach;
        for (int i = 0; i < count; ++i) {
            if (segments[i].length == 0)
                continue;
            remaining -= segments[i].length * std::abs(segments[i].vy);
            const int first = std::max(lo, y0 - remaining) - lo;
            const int last = std::min(hi, y1 + remaining) - lo;
            if constexpr (isFloat) {
                MorphologyDetail::FloatLinePass line;
                line.width = pw;
                line.height = hi - lo;
                line.src = from;
                line.dst = to + std::size_t(first) * std::size_t(pw);
                line.dstStride = pw;
                line.columnLast = pw;
                line.sx = segments[i].sx;
                line.sy = segments[i].sy;
                line.L = segments[i].length;
                line.first = first;
                line.last = last;
                line.rowOffset = lo;
                line.imageHeight = ph;
                line.phases = buffers.phases.data() + tableAt[i];
                if (directLast && i == lastPass) {
                    // Its rows are the band's own (nothing remains).
                    if (y1 < yEnd) {
                        readBand(std::max(0, y1 - reach), std::min(ph, std::min(y1 + Band, yEnd) + reach));
                        bandRead = true;
                    }
                    if (buffer) {
                        line.dst = buffer + std::size_t(y0 - P) * std::size_t(W);
                        line.dstStride = W;
                        line.columnFirst = P;
                        line.columnLast = P + W;
                    } else {
                        line.dst = bandOutput;
                        line.dstStride = outWidth;
                        line.columnFirst = P + writeRect->left - readRect->left;
                        line.columnLast = line.columnFirst + outWidth;
                    }
                }
                MorphologyDetail::floatLinePass<max>(line);
                // Stored as the run's whole result would be (it is
                // hardly read back before it has left the cache).
                if (!buffer && i == lastPass)
                    DataStorage::setDataBand(*this->output,
                                             IRect(writeRect->left, readRect->top + y0 - P, writeRect->right,
                                                   readRect->top + y1 - P),
                                             bandOutput, unsigned(outWidth) * unsigned(sizeof(T)), runBytes);
            } else {
                MorphologyDetail::segmentPass<T, max>(pw, hi - lo, from, segments[i].vx, segments[i].vy,
                                                      segments[i].length, to, first, last);
            }
            from = to;
            std::swap(to, other);
        }
        if (directLast)
            continue;
        if (!buffer) {
            // The last band image's rows of the band, columns of the written
            // rectangle (the band's input when no pass ran).
            const std::size_t at = std::size_t(y0 - lo) * std::size_t(pw) + std::size_t(P) +
                                   std::size_t(writeRect->left - readRect->left);
            DataStorage::setDataBand(*this->output,
                                     IRect(writeRect->left, readRect->top + y0 - P, writeRect->right,
                                           readRect->top + y1 - P),
                                     from + at, unsigned(pw) * unsigned(sizeof(T)), runBytes);
            continue;
        }
        pending = from;
        pendingFirst = y0;
        // (Every table radius has a row segment, so from is a pass's
        // result; the band input would be rebuilt under it.)
        pendingEnd = y1;
        pendingLo = lo;
    }

    if (pending)
        flush();
}

} // namespace Ilvex
