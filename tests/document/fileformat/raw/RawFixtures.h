/*
 * Describes synthetic DNG files as named layouts and turns them into bytes. MakeFixtures builds
 * the full list from the sample photo; FixtureFiles runs each layout through WriteDng, while
 * FixtureLayout keeps the layouts, so a test can hold what a reader makes of the bytes against the
 * samples and tags that went in. The two share only the fixture names as keys. Each fills its own
 * map on its first call and keeps it until the program ends, which relies on MakeFixtures giving
 * the same list every time.
 */
#pragma once

// The synthetic DNG fixtures the RAW tests share: each kind of sensor the
// readers tell apart, the levels and area tags, orientations, neutral and
// matrices, a profile and both kinds of preview. Small (64 x 48 unless a
// case needs more), made on demand from samples/.

#include "DngWriter.h"

#include <lcms2.h>

#include <QRegularExpression>

#include <map>

namespace RawTest {

inline const std::vector<std::uint8_t> kRggb{kRed, kGreen, kGreen, kBlue};
inline const std::vector<std::uint8_t> kBggr{kBlue, kGreen, kGreen, kRed};
inline const std::vector<std::uint8_t> kGrbg{kGreen, kRed, kBlue, kGreen};
inline const std::vector<std::uint8_t> kGbrg{kGreen, kBlue, kRed, kGreen};
// Row-major like the Bayer cells above, but with four different codes: 1, 4 / 3, 5.
inline const std::vector<std::uint8_t> kGmcy{kGreen, kMagenta, kCyan, kYellow};
inline const std::vector<std::uint8_t> kXTrans{
    1, 1, 0, 1, 1, 2, //
    1, 1, 2, 1, 1, 0, //
    2, 0, 1, 0, 2, 1, //
    1, 1, 2, 1, 1, 0, //
    1, 1, 0, 1, 1, 2, //
    0, 2, 1, 2, 0, 1, //
};

// A daylight-ish camera matrix (XYZ to camera) and a tungsten one.
inline const std::vector<float> kMatrixD65{0.6722f, -0.0635f, -0.0963f, -0.4287f, 1.2460f, 0.2028f,
                                           -0.0908f, 0.2162f, 0.5668f};
inline const std::vector<float> kMatrixA{0.7171f, -0.1986f, 0.0648f, -0.8085f, 1.5555f, 0.2718f,
                                         -0.1170f, 0.2139f, 0.6951f};

inline QImage Photo()
{
    // The file is decoded once; callers get implicitly shared copies of the image.
    static const QImage photo = SamplePhoto(ILVEX_SAMPLES_DIR);
    return photo;
}

// The value of a "label: value" line of a tool's report (raw-identify,
// dcraw), trimmed; empty when there is none.
inline QString ReportField(const QByteArray& report, const char* label)
{
    // The label is escaped, so brackets or dots in it match literally, and the multiline option
    // lets it start at any line of the report. The first match wins: "Colors" on the line "Colors:
    // 3" gives "3".
    const QRegularExpression re(QStringLiteral("^%1:?\\s*(.*)$").arg(QRegularExpression::escape(label)),
                                QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = re.match(QString::fromUtf8(report));
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// lcms2's sRGB profile as ICC bytes.
inline QByteArray SrgbProfileBytes()
{
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    // With a null buffer lcms2 only reports the size needed; the second call fills the buffer.
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray bytes(int(size), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

struct Fixture {
    std::string name;
    DngLayout desc;
};

// Names must be unique, because both maps below are keyed by them and a repeated name would
// replace the earlier fixture.
inline std::vector<Fixture> MakeFixtures()
{
    const QImage photo = Photo();
    std::vector<Fixture> out;
    const std::pair<const char*, const std::vector<std::uint8_t>*> bayers[] = {
        {"rggb", &kRggb}, {"bggr", &kBggr}, {"grbg", &kGrbg}, {"gbrg", &kGbrg}};
    for (int bits : {12, 14, 16})
        for (const auto& [name, cfa] : bayers) {
            DngLayout desc = MosaicLayout(photo, 64, 48, bits, 2, 2, *cfa);
            // The black level grows with the depth: 16 at 12 bits, 64 at 14 and 256 at 16.
            desc.black = {float(1 << (bits - 8))};
            desc.asShotNeutral = {0.5f, 1.0f, 0.7f};
            desc.colorMatrix1 = kMatrixA;
            desc.colorMatrix2 = kMatrixD65;
            out.push_back({std::string(name) + "_" + std::to_string(bits), std::move(desc)});
        }
    {
        // The area starts at column 3, row 1, so the red site of the pattern falls there and not
        // at (0, 0); 60 x 46 pixels are active.
        DngLayout desc = MosaicLayout(photo, 64, 48, 14, 2, 2, kRggb, {1, 3, 47, 63});
        // Four values make WriteRaw add the repeat dimensions, 2 x 2 like the pattern.
        desc.black = {256.f, 260.f, 264.f, 268.f};
        // Below the 14-bit maximum of 16383, which would be written if this stayed 0.
        desc.white = 15000;
        desc.colorMatrix1 = kMatrixD65;
        out.push_back({"rggb_area", std::move(desc)});
    }
    {
        // 72 and 48 are both multiples of 6, so the pattern repeats whole, 12 x 8 times.
        DngLayout desc = MosaicLayout(photo, 72, 48, 14, 6, 6, kXTrans);
        desc.colorMatrix1 = kMatrixD65;
        out.push_back({"xtrans", std::move(desc)});
    }
    {
        DngLayout desc = MosaicLayout(photo, 64, 48, 12, 2, 2, kGmcy);
        out.push_back({"gmcy", std::move(desc)});
    }
    {
        DngLayout desc = LinearLayout(photo, 64, 48, 16, 1);
        out.push_back({"linear_grey", std::move(desc)});
    }
    {
        DngLayout desc = LinearLayout(photo, 64, 48, 16, 3);
        desc.colorMatrix1 = kMatrixD65;
        out.push_back({"linear_rgb", std::move(desc)});
    }
    // Orientations 5, 6 and 8 swap width and height for display, 3 does not. The preview moves the
    // raw data into a sub-IFD, while the orientation tag stays in IFD0.
    for (int orientation : {3, 5, 6, 8}) {
        DngLayout desc = MosaicLayout(photo, 64, 48, 12, 2, 2, kRggb);
        desc.orientation = orientation;
        desc.bitmapPreview = photo.scaled(48, 32);
        out.push_back({"orientation_" + std::to_string(orientation), std::move(desc)});
    }
    {
        DngLayout desc = MosaicLayout(photo, 64, 48, 12, 2, 2, kRggb);
        desc.icc = SrgbProfileBytes();
        desc.jpegPreview = JpegOf(photo.scaled(160, 107));
        out.push_back({"jpeg_preview", std::move(desc)});
    }
    {
        DngLayout desc = MosaicLayout(photo, 64, 48, 12, 2, 2, kRggb);
        desc.bitmapPreview = photo.scaled(40, 30);
        out.push_back({"bitmap_preview", std::move(desc)});
    }
    return out;
}

inline const std::map<std::string, QByteArray>& FixtureFiles()
{
    static const std::map<std::string, QByteArray> files = [] {
        std::map<std::string, QByteArray> m;
        // A fixture that could not be written stays in the map with empty bytes.
        for (const Fixture& f : MakeFixtures())
            m[f.name] = WriteDng(f.desc);
        return m;
    }();
    return files;
}

// Throws std::out_of_range for an unknown name; the reference stays valid for the rest of the run.
inline const DngLayout& FixtureLayout(const std::string& name)
{
    static const std::map<std::string, DngLayout> descs = [] {
        std::map<std::string, DngLayout> m;
        for (Fixture& f : MakeFixtures())
            m[f.name] = std::move(f.desc);
        return m;
    }();
    return descs.at(name);
}

} // namespace RawTest
