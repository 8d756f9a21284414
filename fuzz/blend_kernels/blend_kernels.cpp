// Fuzz target: the blend kernels of Linear Light, Vivid Light and the HSL
// processor (whose B comes in a float plane) on one block, through the
// scalar loops or the vector rows as the block's width chooses.
//
// Input: byte 0 the family (modulo 3), byte 1 the sample types of out, x1
// (= a1), x2 and a2, two bits each (FuzzSupport::SampleTypeOfCode), byte 2
// flags (bit 0 invert_, bit 1 an opacity from the next four bytes, taken as
// float bits, else 1; bit 2 the block as one row of 64 x height samples, as
// the driver passes a block 64 wide), byte 3 the width (1 to 64), byte 4 the
// height (1 to 64), then four opacity bytes when bit 1 is set, then the
// samples, as raw bytes (any float bit pattern: NaN, infinities, values
// outside [0, 1]), repeated to fill the planes x1, a1, x2, a2 and x3 in turn.
//
// Every plane spans exactly the block's samples with rows 64 apart, so the
// last row ends at the end of its allocation and a read or write past the
// block leaves it (ASan). UBSan checks the conversions. Checked:
// - where both alphas are zero, or the backdrop alpha is zero at opacity 0,
//   the output is the backdrop converted to the output type (under invert_
//   the complement converted and complemented back). Blocks whose width is a
//   multiple of 16 run the vector rows, the others the scalar loops, and the
//   two may differ there in what the conversion leaves free: a float keeps
//   its value but not necessarily the sign of a zero (the loops give +0, the
//   rows pass a -0 through), and an integer from a float backdrop is the
//   backdrop times full scale rounded either halves up (the loops) or to
//   nearest even (the rows), which differ where that product lies at or
//   within a rounding of a half. Integer backdrops convert the same way on
//   both paths;
// - the inverted kernel is max - (the plain kernel on the complemented
//   colours), bit for bit (a float 1 - r, NaN as NaN);
// - an output sharing the backdrop's storage gives what a separate output
//   gives.

#include "datastorage/kernels/combiner/BlendModeKernels.h"
#include "datastorage/base/channel/ProcessingSamples.h"

#include "../FuzzBytes.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

[[noreturn]] void Fail(const char* what, std::size_t at)
{
    std::fprintf(stderr, "%s at sample %zu\n", what, at);
    std::abort();
}

std::size_t sampleSize(int type)
{
    return type == ChannelType_UInt8 ? 1 : type == ChannelType_UInt16 ? 2 : 4;
}

// A plane of exactly n samples, its own allocation.
struct Plane {
    int type;
    std::size_t n;
    std::unique_ptr<unsigned char[]> bytes;

    Plane(int t, std::size_t count) : type(t), n(count), bytes(new unsigned char[count * sampleSize(t)]) {}
    Plane(const Plane& o) : Plane(o.type, o.n) { std::memcpy(bytes.get(), o.bytes.get(), n * sampleSize(type)); }

    std::size_t byteSize() const { return n * sampleSize(type); }
    // Samples at position k (rows 64 apart) as double and as a fraction.
    double raw(std::size_t k) const
    {
        if (type == ChannelType_UInt8)
            return bytes[k];
        if (type == ChannelType_UInt16) {
            uint16_t v;
            std::memcpy(&v, bytes.get() + 2 * k, 2);
            return v;
        }
        float v;
        std::memcpy(&v, bytes.get() + 4 * k, 4);
        return v;
    }
    void complementAt(std::size_t k)
    {
        if (type == ChannelType_UInt8) {
            bytes[k] = uint8_t(255 - bytes[k]);
        } else if (type == ChannelType_UInt16) {
            uint16_t v;
            std::memcpy(&v, bytes.get() + 2 * k, 2);
            v = uint16_t(65535 - v);
            std::memcpy(bytes.get() + 2 * k, &v, 2);
        } else {
            float v;
            std::memcpy(&v, bytes.get() + 4 * k, 4);
            v = 1.0f - v;
            std::memcpy(bytes.get() + 4 * k, &v, 4);
        }
    }
};

bool isZero(const Plane& p, std::size_t k)
{
    return p.raw(k) == 0.0; // a float -0.0 too, not NaN
}

// The backdrop sample in the output type, as the scalar loops convert it.
template <typename Out>
Out convertFrom(const Plane& x1, std::size_t k)
{
    if (x1.type == ChannelType_UInt8)
        return convertSampleScalar<Out>(uint8_t(x1.raw(k)));
    if (x1.type == ChannelType_UInt16)
        return convertSampleScalar<Out>(uint16_t(x1.raw(k)));
    return convertSampleScalar<Out>(float(x1.raw(k)));
}

// The same as the vector rows convert it: a float backdrop into an integer
// output rounded to nearest even; every other pair as the loops do.
template <typename Out>
Out convertFromNearest(const Plane& x1, std::size_t k)
{
    if constexpr (std::is_same_v<Out, uint8_t>) {
        if (x1.type == ChannelType_Float)
            return floatToU8Nearest(float(x1.raw(k)));
    } else if constexpr (std::is_same_v<Out, uint16_t>) {
        if (x1.type == ChannelType_Float)
            return floatToU16Nearest(float(x1.raw(k)));
    }
    return convertFrom<Out>(x1, k);
}

// Equal values: a float -0 equals +0, NaN equals NaN.
template <typename Out>
bool sameValue(Out a, Out b)
{
    if constexpr (std::is_same_v<Out, float>)
        return a == b || (std::isnan(a) && std::isnan(b));
    else
        return a == b;
}

template <typename Out>
bool sameSample(Out a, Out b)
{
    if constexpr (std::is_same_v<Out, float>)
        return std::memcmp(&a, &b, 4) == 0 || (std::isnan(a) && std::isnan(b));
    else
        return a == b;
}

template <typename Out>
Out complementOut(Out v)
{
    if constexpr (std::is_same_v<Out, float>)
        return 1.0f - v;
    else
        return Out(sampleMax<Out>() - v);
}

template <typename Out>
Out at(const Plane& p, std::size_t k)
{
    Out v;
    std::memcpy(&v, p.bytes.get() + k * sizeof(Out), sizeof(Out));
    return v;
}

struct Run {
    int family;
    int out, x1, x2, a2;
    bool invert;
    float opacity;
    ISize size;
};

BaseDataProcessing::ptr_t make(const Run& r)
{
    const auto o = ChannelType(r.out), c1 = ChannelType(r.x1), c2 = ChannelType(r.x2), c4 = ChannelType(r.a2);
    if (r.family == 0)
        return createDataProcessing_linear_light(o, c1, c1, c2, c4);
    if (r.family == 1)
        return createDataProcessing_vivid_light(o, c1, c1, c2, c4);
    return createDataProcessingHSL(o, c1, c1, c2, c4, ChannelType_Float);
}

void process(BaseDataProcessing& p, const Run& r, void* out, const Plane& x1, const Plane& a1, const Plane& x2,
             const Plane& a2, const Plane& x3)
{
    if (r.family == 2)
        p.process5(out, x1.bytes.get(), a1.bytes.get(), x2.bytes.get(), a2.bytes.get(), x3.bytes.get(), r.size, 0);
    else
        p.process4(out, x1.bytes.get(), a1.bytes.get(), x2.bytes.get(), a2.bytes.get(), r.size, 0);
}

template <typename Out>
void check(const Run& r, const Plane& x1, const Plane& a1, const Plane& x2, const Plane& a2, const Plane& x3,
           std::size_t n)
{
    auto p = make(r);
    if (!p)
        Fail("no processor", 0);
    p->setParameter(r.opacity);
    p->setInvert(r.invert);
    const float opacity = dynamic_cast<CombinerProcessing&>(*p).opacity();
    Plane out(r.out, n);
    std::memset(out.bytes.get(), 0xA5, out.byteSize());
    process(*p, r, out.bytes.get(), x1, a1, x2, a2, x3);

    // The positions of the block: every sample of a row within the width.
    const bool oneRow = r.size.height == 1;
    auto inBlock = [&](std::size_t k) { return oneRow || int(k % 64) < r.size.width; };

    // Pass-through where the union alpha is 0 for certain.
    for (std::size_t k = 0; k < n; ++k) {
        // At opacity 0 a finite layer alpha scales to 0; an infinite or NaN
        // one does not.
        if (!inBlock(k) || !isZero(a1, k) || !(isZero(a2, k) || (opacity == 0.0f && std::isfinite(a2.raw(k)))))
            continue;
        // The backdrop converted halves up and to nearest even.
        Out up, even;
        if (r.invert) {
            Plane c = x1;
            c.complementAt(k);
            up = complementOut(convertFrom<Out>(c, k));
            even = complementOut(convertFromNearest<Out>(c, k));
        } else {
            up = convertFrom<Out>(x1, k);
            even = convertFromNearest<Out>(x1, k);
        }
        const Out got = at<Out>(out, k);
        if (!sameValue(got, up) && !sameValue(got, even))
            Fail("a zero union alpha does not pass the backdrop", k);
    }

    // The invert identity: the inverted kernel on x1, x2 against the plain
    // kernel on their complements (taken once, as the inverted kernel takes
    // them: a float complemented twice need not come back).
    {
        Run inv = r, plain = r;
        inv.invert = true;
        plain.invert = false;
        auto pi = make(inv), pp = make(plain);
        pi->setParameter(r.opacity);
        pi->setInvert(true);
        pp->setParameter(r.opacity);
        Plane c1 = x1, c2 = x2;
        for (std::size_t k = 0; k < n; ++k) {
            c1.complementAt(k);
            c2.complementAt(k);
        }
        Plane oi(r.out, n), op(r.out, n);
        process(*pi, inv, oi.bytes.get(), x1, a1, x2, a2, x3);
        process(*pp, plain, op.bytes.get(), c1, a1, c2, a2, x3);
        for (std::size_t k = 0; k < n; ++k) {
            if (!inBlock(k))
                continue;
            Out want = complementOut(at<Out>(op, k));
            if constexpr (std::is_same_v<Out, float>)
                want = want + 0.0f;
            if (!sameSample(at<Out>(oi, k), want))
                Fail("the inverted kernel is not the plain one on the complements", k);
        }
    }

    // In place over the backdrop's storage.
    if (r.out == r.x1) {
        Plane shared = x1;
        process(*p, r, shared.bytes.get(), shared, a1, x2, a2, x3);
        for (std::size_t k = 0; k < n; ++k) {
            if (!inBlock(k))
                continue;
            if (!sameSample(at<Out>(shared, k), at<Out>(out, k)))
                Fail("an in-place output differs from a separate one", k);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::ByteReader in(data, size);
    Run r;
    r.family = in.get<uint8_t>() % 3;
    const uint8_t codes = in.get<uint8_t>();
    r.out = FuzzSupport::SampleTypeOfCode(codes);
    r.x1 = FuzzSupport::SampleTypeOfCode(codes >> 2);
    r.x2 = FuzzSupport::SampleTypeOfCode(codes >> 4);
    r.a2 = FuzzSupport::SampleTypeOfCode(codes >> 6);
    const uint8_t flags = in.get<uint8_t>();
    r.invert = flags & 1;
    const int w = 1 + in.get<uint8_t>() % 64, h = 1 + in.get<uint8_t>() % 64;
    r.opacity = 1.0f;
    if (flags & 2) {
        const uint32_t bits = in.get<uint32_t>();
        std::memcpy(&r.opacity, &bits, 4);
    }
    // A block 64 wide comes from the driver as one row of 64 x height.
    r.size = (flags & 4) ? ISize(64 * h, 1) : ISize(w, h);
    const std::size_t n = r.size.height == 1 ? std::size_t(r.size.width) : std::size_t(64 * (h - 1) + w);

    Plane x1(r.x1, n), a1(r.x1, n), x2(r.x2, n), a2(r.a2, n), x3(ChannelType_Float, n);
    std::vector<uint8_t> pool;
    while (in.left() > 0)
        pool.push_back(in.get<uint8_t>());
    if (pool.empty())
        pool.push_back(0);
    std::size_t next = 0;
    for (Plane* p : {&x1, &a1, &x2, &a2, &x3})
        for (std::size_t b = 0; b < p->byteSize(); ++b)
            p->bytes[b] = pool[next++ % pool.size()];

    if (r.out == ChannelType_UInt8)
        check<uint8_t>(r, x1, a1, x2, a2, x3, n);
    else if (r.out == ChannelType_UInt16)
        check<uint16_t>(r, x1, a1, x2, a2, x3, n);
    else
        check<float>(r, x1, a1, x2, a2, x3, n);
    return 0;
}
