/*
 * Computes the guided filter as a fixed sequence of box means and per-pixel passes over six float
 * work channels. The channels are reused, so the order matters: a pass may overwrite a channel
 * only once its old content has been consumed. Every pass is followed by a cancel check, and only
 * the last one writes to the alpha.
 */
#include "filter/chroma/SmartBlur.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/processing/BoxMean.h"
#include "filter/chroma/ChromaKernels.h"

#include <algorithm>

namespace Ilvex::ns_ChromaKey {

using DataStorage::ChannelType_Float;
using DataStorage::DataChannel;
using DataStorage::ProgressData;

namespace {

template <class Job>
bool runPass(Job job, const IRect& rect, ProgressData* progress)
{
    return DataStorage::processTiles(job, rect, progress);
}

template <class T>
bool applyGuide(DataChannel& alpha, const DataChannel& meanA, const DataChannel& meanB, const DataChannel& guide,
                const IRect& rect, ProgressData* progress)
{
    // Inputs arrive in the order meanA, meanB, guide: 0.5, 0.2 and 0.6 give 0.5 * 0.6 + 0.2 = 0.5,
    // which store converts to the alpha's type.
    auto op = [](const float* v, T* r) { r[0] = AlphaSample<T>::store(v[0] * v[2] + v[1]); };
    return runPass(sGuidePass<3, 1, T, decltype(op)>({&meanA, &meanB, &guide}, {&alpha}, op), rect, progress);
}

} // namespace

bool smartBlur(DataChannel& alpha, const DataChannel& lightness, int radius, ProgressData* progress)
{
    const int type = alpha.type();
    if (type != DataStorage::ChannelType_UInt8 && type != DataStorage::ChannelType_UInt16 && type != DataStorage::ChannelType_Float)
        return false;
    const ISize size = alpha.size();
    const IRect rect(0, 0, size.width, size.height);
    RectRegion region;
    region.add(rect);

    DataStorage::ProgressStage stage(progress);
    // Has to be called once before each of the eleven passes; mean does so itself. Adding or
    // removing a pass means changing the divisor too.
    auto next = [&]() {
        if (progress && !progress->simple)
            progress->setStepWeight(1.0 / 11.0);
    };
    auto stopped = [&]() { return DataStorage::isCancelled(progress); };

    // Float copies put both inputs on one 0..1 scale, so kGuideEpsilon has the same effect for
    // each alpha type.
    const DataChannel p(alpha, DataStorage::ChannelType_Float);
    const DataChannel I(lightness, DataStorage::ChannelType_Float);
    DataChannel S1(size, DataStorage::ChannelType_Float), S2(size, DataStorage::ChannelType_Float), S3(size, DataStorage::ChannelType_Float),
        S4(size, DataStorage::ChannelType_Float), S5(size, DataStorage::ChannelType_Float), S6(size, DataStorage::ChannelType_Float);
    auto mean = [&](DataChannel& dst, const DataChannel& src) {
        next();
        return DataStorage::boxMean(dst, src, radius, radius, region, progress) && !stopped();
    };

    if (!mean(S3, p) || !mean(S4, I))
        return false;
    next();
    DataStorage::copyRect(S1, p, rect, IPoint(0, 0));
    auto product = [](const float* v, float* r) { r[0] = v[0] * v[1]; };
    if (!runPass(sGuidePass<2, 1, float, decltype(product)>({&I, &S1}, {&S1}, product), rect, progress) || stopped())
        return false;
    if (!mean(S5, S1))
        return false;
    next();
    auto square = [](const float* v, float* r) { r[0] = v[0] * v[0]; };
    // S1 can be overwritten now because S5 already holds the mean of its products.
    if (!runPass(sGuidePass<1, 1, float, decltype(square)>({&I}, {&S1}, square), rect, progress) || stopped())
        return false;
    if (!mean(S2, S1))
        return false;
    next();
    // Mean of squares minus squared mean. Rounding can push this just below zero, so it is
    // clamped, and the epsilon keeps the later divisor at 0.01 or more. A window half 0 and half 1
    // gives 0.5 - 0.25 + 0.01 = 0.26.
    auto variance = [](const float* v, float* r) { r[0] = std::max(0.0f, v[0] - v[1] * v[1]) + kGuideEpsilon; };
    if (!runPass(sGuidePass<2, 1, float, decltype(variance)>({&S2, &S4}, {&S6}, variance), rect, progress) ||
        stopped())
        return false;
    next();
    // Where the guide is flat the covariance is 0, so a = 0 and b is the plain mean of the alpha.
    // Where the alpha equals a half 0, half 1 guide, a = 0.25 / 0.26, about 0.96, and b is about
    // 0.02, so the step survives.
    auto coefficients = [](const float* v, float* r) {
        // v: S3, S4, S5, S6
        const float a = (v[2] - v[0] * v[1]) / v[3];
        r[0] = a;
        r[1] = v[0] - a * v[1];
    };
    if (!runPass(sGuidePass<4, 2, float, decltype(coefficients)>({&S3, &S4, &S5, &S6}, {&S1, &S2}, coefficients),
                 rect, progress) ||
        stopped())
        return false;
    if (!mean(S3, S1) || !mean(S4, S2))
        return false;
    next();
    bool done = false;
    if (type == DataStorage::ChannelType_UInt8)
        done = applyGuide<std::uint8_t>(alpha, S3, S4, I, rect, progress);
    else if (type == DataStorage::ChannelType_UInt16)
        done = applyGuide<std::uint16_t>(alpha, S3, S4, I, rect, progress);
    else
        done = applyGuide<float>(alpha, S3, S4, I, rect, progress);
    return done && !stopped();
}

} // namespace Ilvex::ns_ChromaKey
