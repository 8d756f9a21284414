#pragma once

// Helpers of the precalculation and proofing tests: the profiles the cases
// use and one-pixel conversions through the engine's transforms.

#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/math/ColorMath.h"
#include "cmm/transform/Processing.h"
#include "cmm/profile/Profile.h"
#include "cmm/tables/ToneCurve.h"
#include "cmm/transform/XForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace PrecalcTest {

using namespace Ilvex;
using namespace Ilvex::CMM;

using Pixel = std::array<std::uint16_t, 16>;

inline sCIExyY D50xyY() { return XYZToxyY(D50XYZ); }

inline sCIExyY D65xyY()
{
    sCIExyY w;
    EXPECT_TRUE(WhitePointFromTemp(w, 6504));
    return w;
}

inline cProfile::ptr_t SRGB() { return CreateSRGBProfile(); }
inline cProfile::ptr_t CMYK() { return CreateCMYKProfile(); }
inline cProfile::ptr_t Lab()
{
    const sCIExyY w = D50xyY();
    return CreateLabProfile(&w);
}

// An RGB display profile with sRGB primaries and one pure gamma.
inline cProfile::ptr_t GammaRGB(float gamma)
{
    const sCIExyY w = D65xyY();
    const sChromaticity srgb{{0.64f, 0.33f, 1.0f}, {0.30f, 0.60f, 1.0f}, {0.15f, 0.06f, 1.0f}};
    const sToneCurve c(4096, 1, &gamma);
    const sToneCurve curves[3] = {c, c, c};
    return CreateRGBProfile(&w, &srgb, curves);
}

// Wide-gamut RGB with the primaries of the common 1998 press-oriented space, gamma 2.2.
inline cProfile::ptr_t AdobeLikeRGB()
{
    const sCIExyY w = D65xyY();
    const sChromaticity wide{{0.64f, 0.33f, 1.0f}, {0.21f, 0.71f, 1.0f}, {0.15f, 0.06f, 1.0f}};
    const float g = 2.2f;
    const sToneCurve c(4096, 1, &g);
    const sToneCurve curves[3] = {c, c, c};
    return CreateRGBProfile(&w, &wide, curves);
}

inline cProfile::ptr_t Gray(float gamma)
{
    const sCIExyY w = D50xyY();
    const sToneCurve c(4096, 1, &gamma);
    return CreateGrayProfile(&w, &c);
}

// A transform with its processing; Run converts one pixel of 16-bit values.
struct Engine {
    cXForm::ptr_t xform;
    std::unique_ptr<cInternalProcessing> processing;

    Engine(const cProfile::ptr_t& in, CMMFormat inFormat, const cProfile::ptr_t& out, CMMFormat outFormat, int intent,
           int flags, const cProfile::ptr_t& proof = {}, int proofIntent = Intent_AbsoluteColorimetric)
        : xform(new cXForm)
    {
        CreateTransform(*xform, in.get(), inFormat, out.get(), outFormat, intent,
                        sXFormOptions{flags, proof, proofIntent});
        if (xform->IsValid())
            processing = std::make_unique<cInternalProcessing>(xform);
    }

    bool valid() const { return processing != nullptr; }

    Pixel Run(const Pixel& in) const
    {
        Pixel out{};
        processing->Convert(in.data(), out.data(), 1);
        return out;
    }

    // One pixel of 16-bit values through the precalculated grid itself (the
    // combined pipeline), whichever evaluator the transform runs: between
    // matrix-shaper profiles that is the shaper chain, not the grid.
    Pixel RunGrid(const Pixel& in) const
    {
        Pixel out{};
        xform->Combined.Eval16(in.data(), out.data());
        return out;
    }
};

inline Pixel Px(std::initializer_list<int> v)
{
    Pixel p{};
    int i = 0;
    for (int x : v)
        p[std::size_t(i++)] = std::uint16_t(x);
    return p;
}

// Samples 0, 1/(n-1), ..., 1 of the 16-bit range on every one of `channels`
// axes (n^channels pixels).
inline std::vector<Pixel> GridInputs(int channels, int n)
{
    std::vector<Pixel> out;
    int total = 1;
    for (int c = 0; c < channels; ++c)
        total *= n;
    for (int i = 0; i < total; ++i) {
        Pixel p{};
        int r = i;
        for (int c = 0; c < channels; ++c) {
            p[std::size_t(c)] = std::uint16_t(std::lround((r % n) * 65535.0 / (n - 1)));
            r /= n;
        }
        out.push_back(p);
    }
    return out;
}

} // namespace PrecalcTest
