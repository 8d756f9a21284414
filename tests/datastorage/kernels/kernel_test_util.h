#pragma once

// Helpers of the arithmetic kernel tests: typed channels built from a
// function, random samples, a driver run over a whole channel, one-sample
// calls of a processor by type codes, loops over the 27 type combinations,
// and 8-bit compositing through pixman as an independent reference.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/processing/DataProcessing.h"
#include "datastorage/processing/ProcessingDriver.h"
#include "datastorage/base/channel/ProcessingSamples.h"

#include "DataStorageTestSupport.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace KernelTest {

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace DataStorageTest;

inline std::string comboName(int out, int in1, int in2)
{
    return std::string("(") + sampleTypeName(out) + ", " + sampleTypeName(in1) + ", " + sampleTypeName(in2) + ")";
}

// A channel whose sample (x, y) is f(x, y).
template <typename T, class F>
DataChannel makeChannel(int w, int h, F f)
{
    DataChannel ch(ISize(w, h), channelTypeOf<T>());
    std::vector<T> buf(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            buf[size_t(y) * size_t(w) + size_t(x)] = T(f(x, y));
    setData(ch, IRect(0, 0, w, h), buf.data(), unsigned(w * int(sizeof(T))));
    return ch;
}

// A random processing sample: integers over their whole range, floats in
// [0, 1] on a grid of 2^-24.
template <typename T>
T randomValue(std::mt19937& rng)
{
    if constexpr (std::is_same_v<T, float>)
        return float(rng() % 16777217u) / 16777216.0f;
    else
        return T(rng());
}

// Runs the processor over the whole output channel, inputs at offset 0.
inline void runWhole(BaseDataProcessing& p, DataChannel& out, const DataChannel& in1, const DataChannel& in2)
{
    sProcessingTarget target;
    target.channel = &out;
    target.region.add(IRect(0, 0, out.width(), out.height()));
    sProcessingSource s1{&in1, IPoint(0, 0)};
    sProcessingSource s2{&in2, IPoint(0, 0)};
    applyProcessing2(p, target, s1, s2);
}

// A sample held as a double, written to and read from a buffer of any
// processing type (integers are stored as they are: the value must fit).
inline void putSample(void* p, int type, double v)
{
    if (type == ChannelType_UInt8)
        *static_cast<uint8_t*>(p) = uint8_t(v);
    else if (type == ChannelType_UInt16)
        *static_cast<uint16_t*>(p) = uint16_t(v);
    else
        *static_cast<float*>(p) = float(v);
}

inline double getSample(const void* p, int type)
{
    if (type == ChannelType_UInt8)
        return *static_cast<const uint8_t*>(p);
    if (type == ChannelType_UInt16)
        return *static_cast<const uint16_t*>(p);
    return *static_cast<const float*>(p);
}

inline double typeMax(int type)
{
    return type == ChannelType_UInt8 ? 255.0 : type == ChannelType_UInt16 ? 65535.0 : 1.0;
}

// Calls f.template operator()<Out, In1, In2>() for each of the 27
// combinations of the processing types.
template <class F>
void forEachCombination(F&& f)
{
    auto withIn2 = [&]<int O, int A>() {
        f.template operator()<O, A, -1>();
        f.template operator()<O, A, -2>();
        f.template operator()<O, A, -3>();
    };
    auto withIn1 = [&]<int O>() {
        withIn2.template operator()<O, -1>();
        withIn2.template operator()<O, -2>();
        withIn2.template operator()<O, -3>();
    };
    withIn1.template operator()<-1>();
    withIn1.template operator()<-2>();
    withIn1.template operator()<-3>();
}

// 8-bit alpha compositing through pixman on w x h a8 images (w a multiple of
// 4, so that rows need no padding): dst = src op dst, with an optional
// constant mask alpha (< 0: no mask).
inline std::vector<uint8_t> pixmanComposite(pixman_op_t op, const std::vector<uint8_t>& src,
                                            std::vector<uint8_t> dst, int w, int h, int maskAlpha = -1)
{
    std::vector<uint32_t> s(size_t(w) * size_t(h) / 4), d(s.size());
    std::memcpy(s.data(), src.data(), src.size());
    std::memcpy(d.data(), dst.data(), dst.size());
    pixman_image_t* si = pixman_image_create_bits(PIXMAN_a8, w, h, s.data(), w);
    pixman_image_t* di = pixman_image_create_bits(PIXMAN_a8, w, h, d.data(), w);
    pixman_image_t* mi = nullptr;
    if (maskAlpha >= 0) {
        const pixman_color_t c = {0, 0, 0, uint16_t(maskAlpha * 257)};
        mi = pixman_image_create_solid_fill(&c);
    }
    pixman_image_composite32(op, si, mi, di, 0, 0, 0, 0, 0, 0, w, h);
    pixman_image_unref(si);
    pixman_image_unref(di);
    if (mi)
        pixman_image_unref(mi);
    std::memcpy(dst.data(), d.data(), dst.size());
    return dst;
}

} // namespace KernelTest
