#pragma once

// lcms2 handles and the profiles lcms2 makes for comparisons with our own
// engine; used by the colour tests and by the benchmarks.

#include <lcms2.h>

#include <QByteArray>

#include <memory>

namespace IccTest {

// ---- lcms2 -------------------------------------------------------------------------

struct ProfileCloser {
    void operator()(void* h) const
    {
        if (h)
            cmsCloseProfile(h);
    }
};
using LcmsProfile = std::unique_ptr<void, ProfileCloser>;

struct TransformCloser {
    void operator()(void* t) const
    {
        if (t)
            cmsDeleteTransform(t);
    }
};
using LcmsTransform = std::unique_ptr<void, TransformCloser>;

inline QByteArray LcmsBytes(cmsHPROFILE h)
{
    cmsUInt32Number size = 0;
    if (!cmsSaveProfileToMem(h, nullptr, &size))
        return {};
    QByteArray bytes(int(size), '\0');
    if (!cmsSaveProfileToMem(h, bytes.data(), &size))
        return {};
    return bytes;
}

inline LcmsProfile LcmsOpen(const QByteArray& bytes)
{
    return LcmsProfile(cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size())));
}

// Profiles made by lcms2 for the comparisons. `version` 0 keeps lcms2's
// default (4.3).
inline QByteArray LcmsSRGB(double version = 0)
{
    LcmsProfile h(cmsCreate_sRGBProfile());
    if (version)
        cmsSetProfileVersion(h.get(), version);
    return LcmsBytes(h.get());
}

inline QByteArray LcmsGray22(double version = 0)
{
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    LcmsProfile h(cmsCreateGrayProfile(cmsD50_xyY(), gamma));
    cmsFreeToneCurve(gamma);
    if (version)
        cmsSetProfileVersion(h.get(), version);
    return LcmsBytes(h.get());
}

// A wide-gamut display: the primaries of the common 1998 press-oriented RGB
// space, D65 white, gamma 2.2 unless another is given.
inline QByteArray LcmsWideGamutRGB(double gamma = 2.2)
{
    cmsCIExyY d65{0.3127, 0.3290, 1.0};
    cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    LcmsProfile h(cmsCreateRGBProfile(&d65, &primaries, curves));
    cmsFreeToneCurve(curve);
    return LcmsBytes(h.get());
}

inline QByteArray LcmsLab4()
{
    LcmsProfile h(cmsCreateLab4Profile(nullptr));
    return LcmsBytes(h.get());
}

inline QByteArray LcmsLab2()
{
    LcmsProfile h(cmsCreateLab2Profile(nullptr));
    return LcmsBytes(h.get());
}

} // namespace IccTest
