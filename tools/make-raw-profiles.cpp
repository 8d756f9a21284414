// Generator of the two compiled-in ICC profiles of the RAW development's
// output colour spaces (src/document/fileformat/raw/resources/sRGB.icc and
// ProPhoto.icc).
//
// How it was run (once; the results are committed and compiled into the
// format library as ":/raw/sRGB.icc" and ":/raw/ProPhoto.icc"):
//
//     cmake --build build --target make-raw-profiles
//     build/tools/make-raw-profiles src/document/fileformat/raw/resources
//
// The target is excluded from the normal build; it needs the lcms2
// development package (pkg-config lcms2) and nothing of the program itself.
// The output is deterministic: the creation date in the header is fixed.
//
// Both are ICC version 2.1 display profiles (class 'mntr', RGB data, XYZ
// PCS) with desc, cprt, wtpt, the three colorants and one tone curve shared
// by the three TRC tags:
//  - "sRGB IEC61966-2.1": the IEC primaries and D65 white, colorants adapted
//    to D50 by Bradford, wtpt the D65 white as in the standard profile, the
//    piecewise sRGB curve sampled at 1024 points;
//  - "ProPhoto RGB": the ROMM RGB primaries with the D50 white itself, so
//    no adaptation, and a pure gamma of 1.8.

#include "ToolUsage.h"

#include "kernel/SafeSave.h"

#include <QByteArray>
#include <QString>

#include <lcms2.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Space {
    const char* file;
    const char* description;
    double primaries[3][2];
    double white[2];
    bool srgbCurve;
};

cmsCIEXYZ FromXy(double x, double y) { return {x / y, 1.0, (1 - x - y) / y}; }

// The columns of the matrix from linear RGB to XYZ whose white is the
// space's white (Y = 1).
void Colorants(const Space& s, cmsCIEXYZ out[3])
{
    double m[3][3];
    for (int c = 0; c < 3; ++c) {
        const cmsCIEXYZ p = FromXy(s.primaries[c][0], s.primaries[c][1]);
        m[0][c] = p.X;
        m[1][c] = p.Y;
        m[2][c] = p.Z;
    }
    const cmsCIEXYZ w = FromXy(s.white[0], s.white[1]);
    // Solve m * k = w by Cramer's rule.
    const auto det3 = [](const double a[3][3]) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0])
            + a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    const double d = det3(m);
    const double wv[3] = {w.X, w.Y, w.Z};
    for (int c = 0; c < 3; ++c) {
        double t[3][3];
        std::memcpy(t, m, sizeof t);
        for (int r = 0; r < 3; ++r)
            t[r][c] = wv[r];
        const double k = det3(t) / d;
        out[c] = {m[0][c] * k, m[1][c] * k, m[2][c] * k};
    }
}

bool WriteText(cmsHPROFILE h, cmsTagSignature sig, const char* text)
{
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(mlu, "en", "US", text);
    const bool ok = cmsWriteTag(h, sig, mlu);
    cmsMLUfree(mlu);
    return ok;
}

bool Build(const Space& s, const std::string& dir)
{
    cmsHPROFILE h = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(h, 2.1);
    cmsSetDeviceClass(h, cmsSigDisplayClass);
    cmsSetColorSpace(h, cmsSigRgbData);
    cmsSetPCS(h, cmsSigXYZData);
    cmsSetHeaderRenderingIntent(h, INTENT_PERCEPTUAL);

    bool ok = WriteText(h, cmsSigProfileDescriptionTag, s.description)
        && WriteText(h, cmsSigCopyrightTag, "No copyright, use freely");

    const cmsCIEXYZ white = FromXy(s.white[0], s.white[1]);
    ok = ok && cmsWriteTag(h, cmsSigMediaWhitePointTag, &white);
    cmsCIEXYZ colorants[3];
    Colorants(s, colorants);
    const cmsTagSignature colorantTags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
    for (int c = 0; c < 3; ++c) {
        cmsCIEXYZ pcs = colorants[c];
        // Colorants are stated relative to the D50 white, taken from its
        // chromaticity (0.3457, 0.3585) as the standard profile does.
        const cmsCIEXYZ d50 = FromXy(0.3457, 0.3585);
        if (s.white[0] != 0.3457 || s.white[1] != 0.3585)
            ok = ok && cmsAdaptToIlluminant(&pcs, &white, &d50, &colorants[c]);
        ok = ok && cmsWriteTag(h, colorantTags[c], &pcs);
    }

    cmsToneCurve* curve = nullptr;
    if (s.srgbCurve) {
        std::vector<cmsUInt16Number> table(1024);
        for (int i = 0; i < 1024; ++i) {
            const double x = i / 1023.0;
            const double y = x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
            table[i] = cmsUInt16Number(std::lround(y * 65535));
        }
        curve = cmsBuildTabulatedToneCurve16(nullptr, 1024, table.data());
    } else {
        curve = cmsBuildGamma(nullptr, 1.8);
    }
    ok = ok && curve && cmsWriteTag(h, cmsSigRedTRCTag, curve) && cmsLinkTag(h, cmsSigGreenTRCTag, cmsSigRedTRCTag)
        && cmsLinkTag(h, cmsSigBlueTRCTag, cmsSigRedTRCTag);
    cmsFreeToneCurve(curve);

    cmsUInt32Number size = 0;
    ok = ok && cmsSaveProfileToMem(h, nullptr, &size);
    std::vector<unsigned char> bytes(size);
    ok = ok && cmsSaveProfileToMem(h, bytes.data(), &size);
    cmsCloseProfile(h);
    if (!ok || size < 128) {
        std::fprintf(stderr, "failed to build %s\n", s.file);
        return false;
    }
    // A fixed creation date (2024-01-01 00:00:00) keeps the output reproducible.
    const unsigned char date[12] = {0x07, 0xE8, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0};
    std::memcpy(bytes.data() + 24, date, sizeof date);
    // Version 2 profiles carry no profile ID.
    std::memset(bytes.data() + 84, 0, 16);

    const std::string path = dir + "/" + s.file;
    QString why;
    if (!Ilvex::SaveBytesSafely(QString::fromStdString(path),
                                QByteArray(reinterpret_cast<const char*>(bytes.data()), int(size)), &why)) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), qPrintable(why));
        return false;
    }
    std::printf("wrote %s (%u bytes)\n", path.c_str(), static_cast<unsigned>(size));
    return true;
}

void usage(std::FILE* to)
{
    std::fputs("usage: make-raw-profiles OUTPUT-DIRECTORY\n"
               "Writes the compiled-in RAW output profiles (sRGB.icc, ProPhoto.icc) into OUTPUT-DIRECTORY.\n",
               to);
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    if (argc != 2) {
        usage(stderr);
        return 1;
    }
    const Space srgb{"sRGB.icc", "sRGB IEC61966-2.1", {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}}, {0.3127, 0.3290},
                     true};
    const Space prophoto{
        "ProPhoto.icc", "ProPhoto RGB", {{0.7347, 0.2653}, {0.1596, 0.8404}, {0.0366, 0.0001}}, {0.3457, 0.3585},
        false};
    return Build(srgb, argv[1]) && Build(prophoto, argv[1]) ? 0 : 1;
}
