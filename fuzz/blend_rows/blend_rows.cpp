// Fuzz target: the SSE2 rows of every separable blend family that has them,
// reached as the program reaches them (the family's processor, process4 on
// a block whose width is a multiple of 16), against the per-lane models of
// the rows (tests/datastorage/kernels/combiner), bit for bit, and the
// samples beyond the block's width left as they were.
//
// Input layout:
//   0  uint8  family (modulo the number of families)
//   1  uint8  member (modulo 81): a2, x2, x1 (= a1) and output type, base 3,
//             lowest digit first; 0 8-bit, 1 16-bit, 2 float
//   2  uint8  bit 0 invert, bits 1-2 rows - 1, bits 3-4 width / 16 - 1
//   3  float  the opacity's bits (little-endian), given to setParameter as
//             they are (the processor clamps them)
//   7  ...    the sample bytes of x1, a1, x2 and a2 in turn, each plane in
//             its own type from raw bits (floats meet NaN, infinities and
//             subnormals); they repeat from the start when they run out.
// The planes are exactly as long as the block reaches, rows 64 samples
// apart, so that a read past the last sample is a sanitizer report.

#include "kernels/combiner/multiply_rows_model.h"
#include "kernels/combiner/separable_rows_model.h"
#include "kernels/combiner/soft_light_rows_model.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

using SeparableModel::Mode;

// The families: those of the separable model, then Multiply and Soft Light
// with models of their own.
enum class Family { Separable, Multiply, SoftLight };

struct Entry {
    Family family;
    Mode mode; // for the separable ones
    CombinerFactory make;
    const char* name;
};

const Entry kFamilies[] = {
    {Family::Separable, Mode::Lighten, nullptr, nullptr},
    {Family::Separable, Mode::Screen, nullptr, nullptr},
    {Family::Separable, Mode::Darken, nullptr, nullptr},
    {Family::Separable, Mode::Overlay, nullptr, nullptr},
    {Family::Separable, Mode::HardLight, nullptr, nullptr},
    {Family::Separable, Mode::ColorBurn, nullptr, nullptr},
    {Family::Separable, Mode::ColorDodge, nullptr, nullptr},
    {Family::Separable, Mode::Plus, nullptr, nullptr},
    {Family::Separable, Mode::Difference, nullptr, nullptr},
    {Family::Separable, Mode::Exclusion, nullptr, nullptr},
    {Family::Multiply, Mode::Lighten, &createDataProcessing_multiply, "multiply"},
    {Family::SoftLight, Mode::Lighten, &createDataProcessing_soft_light, "soft light"},
};

struct Bytes {
    const uint8_t* data;
    size_t size, at = 0;

    uint8_t next()
    {
        if (size == 0)
            return 0;
        const uint8_t b = data[at];
        at = at + 1 < size ? at + 1 : 0;
        return b;
    }
};

template <typename T>
std::vector<T> plane(Bytes& b, size_t n)
{
    std::vector<T> v(n);
    for (T& s : v) {
        unsigned char raw[sizeof(T)];
        for (unsigned char& c : raw)
            c = b.next();
        std::memcpy(&s, raw, sizeof(T));
    }
    return v;
}

template <typename T>
T sentinel()
{
    if constexpr (std::is_same_v<T, float>)
        return -12345.0f;
    else
        return T(0xA5A5);
}

[[noreturn]] void fail(const Entry& e, const char* what, size_t i, double got, double want)
{
    std::fprintf(stderr, "%s: %s at sample %zu: %.9g, want %.9g\n",
                 e.family == Family::Separable ? SeparableModel::modeName(e.mode) : e.name, what, i, got, want);
    std::abort();
}

template <int Out, int X1, int X2, int A2>
void run(const Entry& e, bool invert, int width, int rows, float opacityBits, Bytes& b)
{
    using O = SampleOf<Out>;
    const size_t n = size_t(64) * size_t(rows - 1) + size_t(width);
    const auto x1 = plane<SampleOf<X1>>(b, n), a1 = plane<SampleOf<X1>>(b, n);
    const auto x2 = plane<SampleOf<X2>>(b, n);
    const auto a2 = plane<SampleOf<A2>>(b, n);
    std::vector<O> out(n, sentinel<O>());
    const CombinerFactory make = e.family == Family::Separable ? SeparableModel::factoryOf(e.mode) : e.make;
    auto p = make(ChannelType(Out), ChannelType(X1), ChannelType(X1), ChannelType(X2), ChannelType(A2));
    if (!p)
        std::abort();
    p->setParameter(opacityBits);
    p->setInvert(invert);
    p->process4(out.data(), x1.data(), a1.data(), x2.data(), a2.data(), ISize(width, rows), 0);
    const float opacity = clampScaled(opacityBits, 1.0f);
    for (size_t i = 0; i < n; ++i) {
        const O got = out[i];
        if (int(i % 64) >= width) {
            if (!SeparableModel::sameValue(got, sentinel<O>()))
                fail(e, "written beyond the width", i, double(got), double(sentinel<O>()));
            continue;
        }
        VectorModel::Divergence d;
        O want;
        if (e.family == Family::Separable)
            want = SeparableModel::modelLane<O>(e.mode, x1[i], a1[i], x2[i], a2[i], opacity, invert, d);
        else if (e.family == Family::Multiply)
            want = MultiplyModel::lane<O>(x1[i], a1[i], x2[i], a2[i], opacity, invert, d);
        else
            want = SoftLightModel::modelLane<O>(x1[i], a1[i], x2[i], a2[i], opacity, invert, d);
        if (!SeparableModel::sameValue(got, want))
            fail(e, "rows off the model", i, double(got), double(want));
    }
}

// The member's four type codes from the digits of k.
template <int Out, int X1, int X2>
void byA2(int k, const Entry& e, bool inv, int w, int r, float op, Bytes& b)
{
    if (k == 0)
        run<Out, X1, X2, -1>(e, inv, w, r, op, b);
    else if (k == 1)
        run<Out, X1, X2, -2>(e, inv, w, r, op, b);
    else
        run<Out, X1, X2, -3>(e, inv, w, r, op, b);
}

template <int Out, int X1>
void byX2(int k, const Entry& e, bool inv, int w, int r, float op, Bytes& b)
{
    if (k / 3 == 0)
        byA2<Out, X1, -1>(k % 3, e, inv, w, r, op, b);
    else if (k / 3 == 1)
        byA2<Out, X1, -2>(k % 3, e, inv, w, r, op, b);
    else
        byA2<Out, X1, -3>(k % 3, e, inv, w, r, op, b);
}

template <int Out>
void byX1(int k, const Entry& e, bool inv, int w, int r, float op, Bytes& b)
{
    if (k / 9 == 0)
        byX2<Out, -1>(k % 9, e, inv, w, r, op, b);
    else if (k / 9 == 1)
        byX2<Out, -2>(k % 9, e, inv, w, r, op, b);
    else
        byX2<Out, -3>(k % 9, e, inv, w, r, op, b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 7)
        return 0;
    const Entry& e = kFamilies[data[0] % (sizeof kFamilies / sizeof kFamilies[0])];
    const int member = data[1] % 81;
    const bool invert = data[2] & 1;
    const int rows = 1 + ((data[2] >> 1) & 3);
    const int width = 16 * (1 + ((data[2] >> 3) & 3));
    float opacity;
    std::memcpy(&opacity, data + 3, 4);
    Bytes b{data + 7, size - 7};
    const int k = member % 27;
    if (member / 27 == 0)
        byX1<-1>(k, e, invert, width, rows, opacity, b);
    else if (member / 27 == 1)
        byX1<-2>(k, e, invert, width, rows, opacity, b);
    else
        byX1<-3>(k, e, invert, width, rows, opacity, b);
    return 0;
}
