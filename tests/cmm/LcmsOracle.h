#pragma once

// lcms2 as the independent reference for converted pixels: the colour grids
// both engines convert, how one sample is stored for each engine, the alpha
// ramp carried next to the colour, lcms2's own conversion of a grid and the
// byte differences that count as faults.

#include "IccTestSupport.h"

#include <lcms2.h>

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace LcmsOracle {

enum Kind { Rgb, Gray, Lab, Cmyk };
enum Depth { D8, D16, DF };

using Grid = std::vector<std::vector<double>>;

inline int ChannelsOf(Kind k) { return k == Gray ? 1 : k == Cmyk ? 4 : 3; }
inline int SampleBytes(Depth d) { return d == D8 ? 1 : d == D16 ? 2 : 4; }
inline const char* DepthName(Depth d) { return d == D8 ? "8" : d == D16 ? "16" : "float"; }

inline cmsUInt32Number LcmsCode(Kind k, Depth d)
{
    switch (k) {
    case Rgb: return d == D8 ? TYPE_RGB_8 : d == D16 ? TYPE_RGB_16 : TYPE_RGB_FLT;
    case Gray: return d == D8 ? TYPE_GRAY_8 : d == D16 ? TYPE_GRAY_16 : TYPE_GRAY_FLT;
    case Lab: return d == D8 ? TYPE_Lab_8 : d == D16 ? TYPE_Lab_16 : TYPE_Lab_FLT;
    case Cmyk: return d == D8 ? TYPE_CMYK_8 : d == D16 ? TYPE_CMYK_16 : TYPE_CMYK_FLT;
    }
    return 0;
}

// Device colours as unit values: 65 grays, a 9^3 RGB grid, a 5^4 CMYK grid.
// Lab has no device grid (see SrgbLabGrid).
inline Grid DeviceGrid(Kind k)
{
    Grid grid;
    if (k == Gray) {
        for (int i = 0; i <= 64; ++i)
            grid.push_back({i / 64.0});
    } else if (k == Rgb) {
        for (int r = 0; r < 9; ++r)
            for (int g = 0; g < 9; ++g)
                for (int b = 0; b < 9; ++b)
                    grid.push_back({r / 8.0, g / 8.0, b / 8.0});
    } else if (k == Cmyk) {
        for (int c = 0; c < 5; ++c)
            for (int m = 0; m < 5; ++m)
                for (int y = 0; y < 5; ++y)
                    for (int kk = 0; kk < 5; ++kk)
                        grid.push_back({c / 4.0, m / 4.0, y / 4.0, kk / 4.0});
    }
    return grid;
}

// Real Lab colours (L*, a*, b*): those of the sRGB grid in eighths whose
// components run from `from` / 8 to `to` / 8, converted by lcms2.
inline Grid SrgbLabGrid(const QByteArray& srgbIcc, int from = 0, int to = 8)
{
    Grid grid;
    IccTest::LcmsProfile srgbL(IccTest::LcmsOpen(srgbIcc));
    IccTest::LcmsProfile lab(IccTest::LcmsOpen(IccTest::LcmsLab2()));
    cmsHTRANSFORM toLab = cmsCreateTransform(srgbL.get(), TYPE_RGB_DBL, lab.get(), TYPE_Lab_DBL,
                                             INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
    EXPECT_TRUE(toLab);
    if (!toLab)
        return grid;
    for (int r = from; r <= to; ++r)
        for (int g = from; g <= to; ++g)
            for (int b = from; b <= to; ++b) {
                const double rgb[3] = {r / 8.0, g / 8.0, b / 8.0};
                cmsCIELab v;
                cmsDoTransform(toLab, rgb, &v, 1);
                grid.push_back({v.L, v.a, v.b});
            }
    cmsDeleteTransform(toLab);
    return grid;
}

// One stored sample of a colour. Ours: device values and L* / 100 in the
// unit range, a*, b* as (v + 128) / 255; 8-bit Lab 255 / 128, 16-bit Lab
// 65535 / 32896. lcms2: the same integers (its 8-bit and version-4 16-bit
// Lab encodings are ours), float CMYK 0..100, float Lab as L*, a*, b*.
inline void Put(Kind k, Depth d, int i, double v, std::uint8_t* out, bool lcms)
{
    double unit = v;
    if (k == Lab)
        unit = i == 0 ? v / 100.0 : (v + 128.0) / 255.0;
    if (d == D8) {
        out[i] = std::uint8_t(std::lround(std::clamp(unit, 0.0, 1.0) * 255.0));
    } else if (d == D16) {
        const std::uint16_t u = std::uint16_t(std::lround(std::clamp(unit, 0.0, 1.0) * 65535.0));
        std::memcpy(out + 2 * i, &u, 2);
    } else {
        float f = float(unit);
        if (lcms && k == Cmyk)
            f = float(v * 100.0);
        if (lcms && k == Lab)
            f = float(v);
        std::memcpy(out + 4 * i, &f, 4);
    }
}

// The alpha of pixel i: a ramp over the sample type's range.
inline void PutAlpha(Depth d, int i, std::uint8_t* a)
{
    if (d == D8) {
        *a = std::uint8_t(i % 256);
    } else if (d == D16) {
        const std::uint16_t u = std::uint16_t((i * 331) % 65536);
        std::memcpy(a, &u, 2);
    } else {
        const float f = float((i % 256) / 255.0);
        std::memcpy(a, &f, 4);
    }
}

// The 8-bit alpha the ramp of PutAlpha narrows to. Float samples are widened
// to 16 bits first, then narrowed.
inline int AlphaByte(Depth d, int i)
{
    if (d == D8)
        return i % 256;
    if (d == D16)
        return ((i * 331) % 65536 + 127) / 257;
    const float f = float((i % 256) / 255.0);
    const int w = int(f * 65535.0f + 0.5f);
    return (w + 127) / 257;
}

// lcms2's BGR bytes for the grid (colour only, stored as lcms2 samples),
// converted without precalculation; empty when lcms2 refuses the transform.
inline std::vector<std::uint8_t> Reference(const QByteArray& inIcc, const QByteArray& outIcc, Kind k, Depth d,
                                           const Grid& grid, int intent, bool blackPointCompensation)
{
    IccTest::LcmsProfile inL(IccTest::LcmsOpen(inIcc));
    IccTest::LcmsProfile outL(IccTest::LcmsOpen(outIcc));
    cmsHTRANSFORM ref = cmsCreateTransform(inL.get(), LcmsCode(k, d), outL.get(), TYPE_BGR_8,
                                           cmsUInt32Number(intent),
                                           cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE
                                               | (blackPointCompensation ? cmsFLAGS_BLACKPOINTCOMPENSATION : 0));
    if (!ref)
        return {};
    const int n = int(grid.size());
    const int channels = ChannelsOf(k);
    const int size = SampleBytes(d) * channels;
    std::vector<std::uint8_t> theirs(std::size_t(n) * size), want(std::size_t(n) * 3);
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
            Put(k, d, c, grid[std::size_t(i)][std::size_t(c)], theirs.data() + i * size, true);
    cmsDoTransform(ref, theirs.data(), want.data(), cmsUInt32Number(n));
    cmsDeleteTransform(ref);
    return want;
}

// Byte differences between our converted bytes and lcms2's. Near black a
// gamma-2.2 output curve is so steep that one step of either engine's 16-bit
// linear values spans bytes 0 to 4; there the engines may differ by up to 3.
struct Differences {
    int max = 0;
    int outliers = 0; // bytes beyond the tolerance
    double mean = 0;
    int count = 0;
    long sum = 0;

    void Add(int ours, int theirs, int tolerance)
    {
        const int diff = std::abs(ours - theirs);
        max = std::max(max, diff);
        sum += diff;
        ++count;
        mean = double(sum) / count;
        if (diff > (ours <= 8 && theirs <= 8 ? 3 : tolerance))
            ++outliers;
    }
};

} // namespace LcmsOracle
