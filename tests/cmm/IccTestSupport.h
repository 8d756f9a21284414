#pragma once

// Helpers of the ICC profile tests: building ICC data byte by byte, reading
// it with the status and messages kept, the profiles several tests compare,
// and handing profiles to lcms2, the independent checker.

#include "cmm/math/ColorMath.h"
#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/profile/Profile.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include "LcmsProfiles.h"
#include "support/MessageCapture.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace IccTest {

using Ilvex::CMM::SigOf;

// ---- big-endian byte building ------------------------------------------------------

struct Bytes {
    QByteArray b;

    Bytes& u8(unsigned v)
    {
        b.append(char(v & 0xFF));
        return *this;
    }
    Bytes& u16(unsigned v) { return u8(v >> 8).u8(v); }
    Bytes& u32(std::uint32_t v) { return u16(v >> 16).u16(v & 0xFFFF); }
    Bytes& s15(double v) { return u32(std::uint32_t(std::int32_t(std::lround(v * 65536.0)))); }
    Bytes& sig(const char (&s)[5]) { return u32(SigOf(s)); }
    Bytes& raw(const QByteArray& data)
    {
        b.append(data);
        return *this;
    }
    Bytes& zeros(int n)
    {
        b.append(QByteArray(n, '\0'));
        return *this;
    }
    Bytes& pad4()
    {
        while (b.size() % 4)
            b.append('\0');
        return *this;
    }
    // Tag base: type signature and 4 reserved bytes.
    Bytes& base(const char (&type)[5]) { return sig(type).u32(0); }
    int size() const { return b.size(); }
};

inline void Put32(QByteArray& b, int offset, std::uint32_t v)
{
    b[offset] = char(v >> 24);
    b[offset + 1] = char(v >> 16);
    b[offset + 2] = char(v >> 8);
    b[offset + 3] = char(v);
}

inline std::uint32_t Get32(const QByteArray& b, int offset)
{
    auto u = [&](int i) { return std::uint32_t(std::uint8_t(b[offset + i])); };
    return (u(0) << 24) | (u(1) << 16) | (u(2) << 8) | u(3);
}

struct TagSpec {
    std::uint32_t sig;
    QByteArray data;
};

struct HeaderSpec {
    std::uint32_t version = 0x02100000;
    std::uint32_t deviceClass = SigOf("mntr");
    std::uint32_t colorSpace = SigOf("RGB ");
    std::uint32_t pcs = SigOf("XYZ ");
    std::uint32_t flags = 0;
};

// A complete profile: header, directory and the tags' data in the given
// order, each at a multiple of 4.
inline QByteArray BuildIcc(const HeaderSpec& h, const std::vector<TagSpec>& tags)
{
    Bytes out;
    out.u32(0).sig("test").u32(h.version).u32(h.deviceClass).u32(h.colorSpace).u32(h.pcs);
    out.u16(2024).u16(1).u16(2).u16(3).u16(4).u16(5);
    out.sig("acsp").sig("APPL").u32(h.flags).sig("test").u32(7).u32(0x80000000u).u32(0).u32(1);
    out.u32(0xF6D6).u32(0x10000).u32(0xD32D).sig("test").zeros(16 + 28);
    out.u32(std::uint32_t(tags.size()));
    const int dir = out.size();
    out.zeros(12 * int(tags.size()));
    for (std::size_t i = 0; i < tags.size(); ++i) {
        out.pad4();
        const int offset = out.size();
        out.raw(tags[i].data);
        Put32(out.b, dir + 12 * int(i), tags[i].sig);
        Put32(out.b, dir + 12 * int(i) + 4, std::uint32_t(offset));
        Put32(out.b, dir + 12 * int(i) + 8, std::uint32_t(tags[i].data.size()));
    }
    out.pad4();
    Put32(out.b, 0, std::uint32_t(out.size()));
    return out.b;
}

inline QByteArray XYZTag(double x, double y, double z)
{
    return Bytes().base("XYZ ").s15(x).s15(y).s15(z).b;
}

inline QByteArray TextTag(const char* text)
{
    return Bytes().base("text").raw(QByteArray(text)).u8(0).b;
}

inline QByteArray GammaTag(double gamma)
{
    return Bytes().base("curv").u32(1).u16(unsigned(std::lround(gamma * 256.0))).b;
}

// ---- reading with status and messages --------------------------------------------------

// Collects the messages of category "lib.cmm" while it lives; the others go
// on to the handler installed before.
class MessageCapture : public TestSupport::MessageCapture {
public:
    MessageCapture()
        : TestSupport::MessageCapture({.category = "lib.cmm"})
    {
    }
    QStringList messages() const { return texts(); }
};

struct ReadResult {
    bool ok = false;
    QDataStream::Status status = QDataStream::Ok;
    QStringList messages;
};

inline ReadResult ReadProfile(Ilvex::CMM::cProfile& p, const QByteArray& bytes)
{
    MessageCapture capture;
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QDataStream s(&buffer);
    s.setByteOrder(QDataStream::BigEndian);
    ReadResult r;
    r.ok = p.Read(s, QStringLiteral("MemoryBlock"));
    r.status = s.status();
    r.messages = capture.messages();
    return r;
}

// A profile read from ICC bytes that must be valid.
inline Ilvex::CMM::cProfile::ptr_t ReadValid(const QByteArray& bytes)
{
    Ilvex::CMM::cProfile::ptr_t p(new Ilvex::CMM::cProfile());
    EXPECT_TRUE(p->LoadFromMemory(bytes.constData(), unsigned(bytes.size())));
    return p;
}

// The built-in Lab identity profile on the D50 white.
inline Ilvex::CMM::cProfile::ptr_t LabD50()
{
    const Ilvex::CMM::sCIExyY d50 = Ilvex::CMM::XYZToxyY(Ilvex::CMM::D50XYZ);
    return Ilvex::CMM::CreateLabProfile(&d50);
}

// The compiled-in CMYK profile as stored; empty when it cannot be read.
inline QByteArray ResourceCmyk()
{
    Ilvex::CMM::CreateCMYKProfile(); // registers the library's resources
    QFile f(QStringLiteral(":/profile/cmyk.icc"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Offset and size of a tag in ICC bytes (-1 when absent).
inline std::pair<int, int> FindTagData(const QByteArray& icc, std::uint32_t sig)
{
    const int count = int(Get32(icc, 128));
    for (int i = 0; i < count; ++i) {
        const int e = 132 + 12 * i;
        if (Get32(icc, e) == sig)
            return {int(Get32(icc, e + 4)), int(Get32(icc, e + 8))};
    }
    return {-1, -1};
}

inline QByteArray TagBytes(const QByteArray& icc, std::uint32_t sig)
{
    const auto [offset, size] = FindTagData(icc, sig);
    return offset < 0 ? QByteArray() : icc.mid(offset, size);
}

// A smooth CMYK -> Lab model for the test tables (any encoding will do:
// the comparisons run on the raw tables).
inline cmsInt32Number SampleCmykToLab(const cmsUInt16Number in[], cmsUInt16Number out[], void*)
{
    const double c = in[0] / 65535.0, m = in[1] / 65535.0, y = in[2] / 65535.0, k = in[3] / 65535.0;
    const double L = (1.0 - 0.55 * c - 0.45 * m - 0.1 * y) * (1.0 - 0.85 * k);
    const double a = 0.5 + 0.3 * m - 0.25 * c - 0.05 * y * m;
    const double b = 0.5 + 0.35 * y - 0.3 * c * (1 - k) - 0.05 * m;
    out[0] = cmsUInt16Number(std::lround(std::clamp(L, 0.0, 1.0) * 65280.0));
    out[1] = cmsUInt16Number(std::lround(std::clamp(a, 0.0, 1.0) * 65535.0));
    out[2] = cmsUInt16Number(std::lround(std::clamp(b, 0.0, 1.0) * 65535.0));
    return 1;
}

inline cmsInt32Number SampleLabToCmyk(const cmsUInt16Number in[], cmsUInt16Number out[], void*)
{
    const double L = in[0] / 65535.0, a = in[1] / 65535.0 - 0.5, b = in[2] / 65535.0 - 0.5;
    const double k = std::clamp(0.8 - L, 0.0, 1.0);
    const double vals[4] = {std::clamp(1.0 - L - a * 0.5 + b * 0.2, 0.0, 1.0),
                            std::clamp(1.0 - L + a * 0.7, 0.0, 1.0), std::clamp(1.0 - L + b * 0.8, 0.0, 1.0), k};
    for (int i = 0; i < 4; ++i)
        out[i] = cmsUInt16Number(std::lround(vals[i] * 65535.0));
    return 1;
}

inline cmsStage* GammaCurves(int n, const double* gammas)
{
    std::vector<cmsToneCurve*> curves;
    for (int i = 0; i < n; ++i)
        curves.push_back(cmsBuildGamma(nullptr, gammas[i]));
    cmsStage* st = cmsStageAllocToneCurves(nullptr, cmsUInt32Number(n), curves.data());
    for (auto* c : curves)
        cmsFreeToneCurve(c);
    return st;
}

// A CMYK printer profile with tables only: A2B0 (curves, 5-point grid,
// curves) and B2A0 (curves, matrix with offset, curves, 9-point grid,
// curves). Version 2 writes them as lut16, version 4 as lutAtoB/lutBtoA.
inline QByteArray LcmsCmykLut(double version)
{
    LcmsProfile h(cmsCreateProfilePlaceholder(nullptr));
    cmsSetProfileVersion(h.get(), version);
    cmsSetDeviceClass(h.get(), cmsSigOutputClass);
    cmsSetColorSpace(h.get(), cmsSigCmykData);
    cmsSetPCS(h.get(), cmsSigLabData);

    const double g4[4] = {1.3, 0.9, 1.1, 1.6};
    const double g3[3] = {1.05, 0.95, 1.1}; // no 1.0: lcms2 gives that curve 2 entries
    cmsPipeline* a2b = cmsPipelineAlloc(nullptr, 4, 3);
    cmsPipelineInsertStage(a2b, cmsAT_END, GammaCurves(4, g4));
    cmsStage* clut = cmsStageAllocCLut16bit(nullptr, 5, 4, 3, nullptr);
    cmsStageSampleCLut16bit(clut, SampleCmykToLab, nullptr, 0);
    cmsPipelineInsertStage(a2b, cmsAT_END, clut);
    cmsPipelineInsertStage(a2b, cmsAT_END, GammaCurves(3, g3));
    cmsWriteTag(h.get(), cmsSigAToB0Tag, a2b);
    cmsPipelineFree(a2b);

    cmsPipeline* b2a = cmsPipelineAlloc(nullptr, 3, 4);
    const double g3b[3] = {0.9, 1.02, 1.15};
    cmsPipelineInsertStage(b2a, cmsAT_END, GammaCurves(3, g3b));
    if (version >= 4) {
        const cmsFloat64Number mtx[9] = {0.9, 0.05, 0.0, 0.02, 0.95, 0.03, 0.0, 0.04, 0.92};
        const cmsFloat64Number off[3] = {0.01, 0.02, 0.0};
        cmsPipelineInsertStage(b2a, cmsAT_END, cmsStageAllocMatrix(nullptr, 3, 3, mtx, off));
        cmsPipelineInsertStage(b2a, cmsAT_END, GammaCurves(3, g3));
    }
    cmsStage* clut2 = cmsStageAllocCLut16bit(nullptr, 9, 3, 4, nullptr);
    cmsStageSampleCLut16bit(clut2, SampleLabToCmyk, nullptr, 0);
    cmsPipelineInsertStage(b2a, cmsAT_END, clut2);
    cmsPipelineInsertStage(b2a, cmsAT_END, GammaCurves(4, g4));
    cmsWriteTag(h.get(), cmsSigBToA0Tag, b2a);
    cmsPipelineFree(b2a);

    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(mlu, "en", "US", "Test CMYK tables");
    cmsWriteTag(h.get(), cmsSigProfileDescriptionTag, mlu);
    cmsMLUfree(mlu);
    cmsWriteTag(h.get(), cmsSigMediaWhitePointTag, cmsD50_XYZ());
    return LcmsBytes(h.get());
}

} // namespace IccTest
