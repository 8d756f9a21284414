#include "document/adjust/kernels/BrightnessContrastKernel.h"

#include "document/adjust/kernels/TileWalk.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Ilvex::Document {

namespace {

using DataStorage::BaseDataProcessing;
using DataStorage::ChannelType;

constexpr int FixedPoint = 2000;

template <class T>
struct SampleTraits;
template <>
struct SampleTraits<std::uint8_t> {
    static constexpr int Max = 255;
};
template <>
struct SampleTraits<std::uint16_t> {
    static constexpr int Max = 65535;
};

template <class T>
class ProcessingBrightnessContrast : public DataStorage::TypedDataProcessing1<int(DataStorage::channelTypeOf<T>()),
                                                                             int(DataStorage::channelTypeOf<T>())> {
public:
    ProcessingBrightnessContrast(float gain, float offset) : gain_(gain), offset_(offset) {}

    bool alwaysClassify() const override { return true; }

    int classify1(const void* uniform) override
    {
        if (std::fabs(gain_ - 1.0f) <= 1e-6f && std::fabs(offset_) <= 1e-6f)
            return DataStorage::Classify_Input1;
        if (uniform || std::fabs(gain_) <= 1e-6f)
            return DataStorage::Classify_Uniform;
        return DataStorage::Classify_Process;
    }

    // Blocks depend only on their input and the two factors.
    bool independentBlocks() const override { return true; }

    void process1(void* out, const void* in, const ISize& size, int) override
    {
        const T* src = static_cast<const T*>(in);
        T* dst = static_cast<T*>(out);
        const int rows = size.height, cols = size.width;
        if constexpr (std::is_same_v<T, float>) {
            // A zero gain makes every output the offset, NaN and infinite
            // inputs too (as the filled blocks have it).
            const float g = std::fabs(gain_) <= 1e-6f ? 0.0f : gain_, o = offset_;
            if (g == 0.0f) {
                const float v = o < 0.0f ? 0.0f : (o > 1.0f ? 1.0f : o);
                for (int y = 0; y < rows; ++y)
                    std::fill(dst + y * 64, dst + y * 64 + cols, v);
                return;
            }
            for (int y = 0; y < rows; ++y) {
                const float* s = src + y * 64;
                float* d = dst + y * 64;
                AdjustKernels::ForEachIndex(0, cols, [&](int x) {
                    float v = g * s[x] + o;
                    v = v < 0.0f ? 0.0f : v;
                    d[x] = v > 1.0f ? 1.0f : v;
                });
            }
        } else {
            // Truncation toward zero, as the fixed-point form is defined.
            const std::int32_t k = std::int32_t(gain_ * float(FixedPoint));
            const std::int32_t b = std::int32_t(float(FixedPoint) * offset_);
            constexpr std::int32_t max = SampleTraits<T>::Max;
            for (int y = 0; y < rows; ++y) {
                const T* s = src + y * 64;
                T* d = dst + y * 64;
                AdjustKernels::ForEachIndex(0, cols, [&](int x) {
                    const std::int32_t t = std::int32_t(s[x]) * k + b;
                    // Below -1999 the quotient would be negative; from -1999
                    // to -1 it truncates to 0 anyway. What is left is not
                    // negative, where an unsigned division is the same.
                    const std::uint32_t q = std::uint32_t(t < 0 ? 0 : t) / std::uint32_t(FixedPoint);
                    d[x] = T(q > std::uint32_t(max) ? max : q);
                });
            }
        }
    }

private:
    const float gain_;
    const float offset_;
};

} // namespace

BrightnessContrastFactors MakeBrightnessContrastFactors(double brightness, double contrast, ChannelType type, bool cmyk)
{
    const float b = float(brightness);
    const float c = float(contrast);
    // Raising the brightness counts double: +200 triples, -200 blackens.
    const float b2 = b > 0.0f ? 2.0f * b : b;
    const float e = float(double(b2) / 200.0 + 1.0);
    const float gain = float(double(c) / 200.0 + 1.0) * e;
    const float half = type == DataStorage::ChannelType_UInt8    ? 127.5f
                       : type == DataStorage::ChannelType_UInt16 ? 32767.5f
                                                                 : 0.5f;
    float offset = (-half * gain) + (e * half);
    if (cmyk) {
        // Ink amounts run the other way: the same visual change on 1 - x.
        const float full = type == DataStorage::ChannelType_UInt8    ? 255.0f
                           : type == DataStorage::ChannelType_UInt16 ? 65535.0f
                                                                     : 1.0f;
        offset = ((1.0f - gain) * full) - offset;
    }
    return {gain, offset};
}

BaseDataProcessing::ptr_t CreateBrightnessContrastKernel(ChannelType type, float gain, float offset)
{
    switch (type) {
    case DataStorage::ChannelType_UInt8:
        return BaseDataProcessing::ptr_t(new ProcessingBrightnessContrast<std::uint8_t>(gain, offset));
    case DataStorage::ChannelType_UInt16:
        return BaseDataProcessing::ptr_t(new ProcessingBrightnessContrast<std::uint16_t>(gain, offset));
    case DataStorage::ChannelType_Float:
        return BaseDataProcessing::ptr_t(new ProcessingBrightnessContrast<float>(gain, offset));
    default:
        return {};
    }
}

} // namespace Ilvex::Document
