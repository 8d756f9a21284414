#pragma once

// Body of the mask-to-selection family. Include only in the translation units
// that compile its instantiations (and in tests that need the class).

#include "datastorage/processing/DataProcessing.h"
#include "datastorage/kernels/masktoselection/DataProcessing_ApplyMaskToSelection.h"
#include "datastorage/base/channel/ProcessingSamples.h"

namespace Ilvex::DataStorage {

// The part of the family that does not depend on the sample types, so that
// the factory can set the mode without knowing the instantiation.
class DataProcessing_ApplyMaskToSelectionBase : public BaseDataProcessing {
public:
    // A block's result depends only on its own inputs, the settings and the
    // tile number: the drivers may spread the blocks over the worker pool.
    bool independentBlocks() const override { return true; }

    enum Mode : int {
        Mode_New = 0,       // combined like Mode_Add
        Mode_Add = 1,       // union
        Mode_Subtract = 2,  // the selection minus the mask
        Mode_Intersect = 3, // both
        Mode_None = 4,      // no combination: nothing is written
    };

    int mode() const { return mode_; }
    void setMode(int mode) { mode_ = mode; }

protected:
    static bool validMode(int mode) { return mode >= Mode_New && mode <= Mode_Intersect; }

    int32_t mode_ = Mode_None;
};

namespace MaskToSelection {

// The arithmetic runs in the highest-ranked type of the ones that take part,
// ranked 16-bit above 8-bit above float: integer whenever an integer type
// takes part.
constexpr int rankOf(int code)
{
    return code == ChannelType_UInt16 ? 2 : code == ChannelType_UInt8 ? 1 : 0;
}

constexpr int higherRanked(int a, int b)
{
    return rankOf(a) >= rankOf(b) ? a : b;
}

// Product of two fractions held in one type. The float form adds 0.0 so that
// a negative zero comes out positive.
inline uint8_t mul(uint8_t x, uint8_t y)
{
    return mulU8(x, y);
}

inline uint16_t mul(uint16_t x, uint16_t y)
{
    return mulU16(x, y);
}

inline float mul(float x, float y)
{
    return x * y + 0.0f;
}

// In integer types the union of two fractions never exceeds the maximum and
// the subtraction never goes below 0, so the narrowing below loses nothing.
struct Union {
    template <typename T>
    static T apply(T a, T b)
    {
        if constexpr (std::is_same_v<T, float>)
            return (a + b) - mul(a, b);
        else
            return T((uint32_t(a) + uint32_t(b)) - uint32_t(mul(a, b)));
    }
};

struct Subtract {
    template <typename T>
    static T apply(T a, T b)
    {
        if constexpr (std::is_same_v<T, float>)
            return a - mul(a, b);
        else
            return T(uint32_t(a) - uint32_t(mul(a, b)));
    }
};

struct Intersect {
    template <typename T>
    static T apply(T a, T b)
    {
        return mul(a, b);
    }
};

} // namespace MaskToSelection

template <int Out, int In1, int In2>
class DataProcessing_ApplyMaskToSelection : public DataProcessing_ApplyMaskToSelectionBase {
public:
    using OutT = SampleOf<Out>;
    using In1T = SampleOf<In1>;
    using In2T = SampleOf<In2>;
    // Working type of the union and the subtraction (the output takes part)
    // and of the intersection (only the inputs take part).
    using UnionT = SampleOf<MaskToSelection::higherRanked(Out, MaskToSelection::higherRanked(In1, In2))>;
    using IntersectT = SampleOf<MaskToSelection::higherRanked(In1, In2)>;

    ChannelType getArgType(int index) const override
    {
        static constexpr ChannelType types[3] = {ChannelType(Out), ChannelType(In1), ChannelType(In2)};
        return unsigned(index) < 3u ? types[index] : ChannelType(0);
    }

    // Shortcuts where one uniform input decides the result: a union with a
    // full input is full, a subtraction from an empty selection is empty, an
    // intersection with an empty input is empty. Max and zero are taken in
    // each input's own type; float comparisons are ordered (NaN matches
    // nothing, -0.0 is zero).
    int classify2(const void* u1, const void* u2) override
    {
        if (!validMode(mode_))
            return Classify_Leave; // process2 writes nothing either
        const In1T* a = static_cast<const In1T*>(u1);
        const In2T* b = static_cast<const In2T*>(u2);
        switch (mode_) {
        case Mode_New:
        case Mode_Add:
            if (a && *a == sampleMax<In1T>())
                return Classify_Input1;
            if (b && *b == sampleMax<In2T>())
                return Classify_Input2;
            break;
        case Mode_Subtract:
            if (a && *a == In1T(0))
                return Classify_Input1;
            break;
        case Mode_Intersect:
            if (a && *a == In1T(0))
                return Classify_Input1;
            if (b && *b == In2T(0))
                return Classify_Input2;
            break;
        default:
            break;
        }
        return (a && b) ? Classify_Uniform : Classify_Process;
    }

    // Writes every sample of the block; out may be in1's own buffer, since
    // each sample is stored after its inputs are read.
    void process2(void* out, const void* in1, const void* in2, const ISize& size, int) override
    {
        switch (mode_) {
        case Mode_New:
        case Mode_Add:
            run<MaskToSelection::Union, UnionT>(out, in1, in2, size);
            break;
        case Mode_Subtract:
            run<MaskToSelection::Subtract, UnionT>(out, in1, in2, size);
            break;
        case Mode_Intersect:
            run<MaskToSelection::Intersect, IntersectT>(out, in1, in2, size);
            break;
        default:
            break;
        }
    }

private:
    // Samples between the rows of every block buffer.
    static constexpr int kRowPitch = 64;

    template <class Op, typename W>
    static void run(void* out, const void* in1, const void* in2, const ISize& size)
    {
        auto* o = static_cast<OutT*>(out);
        const auto* a = static_cast<const In1T*>(in1);
        const auto* b = static_cast<const In2T*>(in2);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                const W r = Op::apply(convertSampleScalar<W>(a[x]), convertSampleScalar<W>(b[x]));
                o[x] = convertSampleScalar<OutT>(r);
            }
            o += kRowPitch;
            a += kRowPitch;
            b += kRowPitch;
        }
    }
};

} // namespace Ilvex::DataStorage
