// The camera sensor record and the white point over the synthetic DNGs:
// the record against what raw-identify reports, the colour matrices
// against the matrices written into the files, and the camera-to-PCS
// matrix recomputed from those matrices with lcms2's Bradford adaptation.

#include "RawFixtures.h"
#include "RawTestSupport.h"

#include "document/fileformat/raw/RawWhitePoint.h"

#include "fileformat/ImageToolSupport.h"

#include <lcms2.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace RawTest;
using namespace ImageTools;
using namespace Ilvex::DataStorage;

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment("RawSensorFixturesTest"));

std::vector<std::string> FixtureNames()
{
    std::vector<std::string> names;
    for (const auto& [name, bytes] : FixtureFiles())
        names.push_back(name);
    return names;
}

struct Filled {
    std::unique_ptr<OpenedRaw> opened;
    std::unique_ptr<CameraSensor> sensor = std::make_unique<CameraSensor>();
};

Filled Fill(const std::string& name)
{
    Filled f;
    f.opened = OpenAndUnpack(FixtureFiles().at(name));
    EXPECT_EQ(f.opened->result, LIBRAW_SUCCESS);
    FillCameraSensor(*f.sensor, *f.opened->raw);
    FillCameraSensorMatrices(*f.sensor, *f.opened->raw);
    return f;
}

// lcms2's Bradford adaptation from white1 to white2 as a matrix: the
// adapted unit vectors are its columns.
RawMatrix LcmsBradford(const Chromaticity& white1, const Chromaticity& white2)
{
    const RawVector w1 = ChromaticityToXYZ(white1);
    const RawVector w2 = ChromaticityToXYZ(white2);
    const cmsCIEXYZ src{w1[0], w1[1], w1[2]};
    const cmsCIEXYZ dst{w2[0], w2[1], w2[2]};
    RawMatrix m(3, 3);
    for (int c = 0; c < 3; ++c) {
        const cmsCIEXYZ unit{c == 0 ? 1.0 : 0.0, c == 1 ? 1.0 : 0.0, c == 2 ? 1.0 : 0.0};
        cmsCIEXYZ out;
        EXPECT_TRUE(cmsAdaptToIlluminant(&out, &src, &dst, &unit));
        m.at(c, 0) = out.X;
        m.at(c, 1) = out.Y;
        m.at(c, 2) = out.Z;
    }
    return m;
}

} // namespace

class SensorFixture : public ::testing::TestWithParam<std::string> {};

TEST_P(SensorFixture, RecordAgreesWithRawIdentify)
{
    const std::string& name = GetParam();
    const DngLayout& desc = FixtureLayout(name);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.dng"));
    WriteFile(path, FixtureFiles().at(name));
    const QByteArray identify = RunTool("raw-identify", {"-v", path});
    SCOPED_TRACE(identify.toStdString());
    const Filled f = Fill(name);
    const CameraSensor& s = *f.sensor;

    EXPECT_TRUE(ReportField(identify, "Camera").startsWith(s.make + QLatin1Char(' ') + s.model));
    EXPECT_EQ(s.make, QString::fromStdString(desc.make));
    EXPECT_EQ(s.flip, ReportField(identify, "Image flip").toInt());
    const QString pattern = ReportField(identify, "Filter pattern");
    const int rawColors = ReportField(identify, "Raw colors").toInt();
    EXPECT_EQ(s.isGMCY, rawColors == 4);
    EXPECT_EQ(s.colors, rawColors);
    EXPECT_EQ(s.isFullColor, pattern.isEmpty());
    EXPECT_EQ(s.isMonochrome, rawColors == 1);
    EXPECT_EQ(s.isXTrans, desc.cfaRows == 6);
    // "RGBG" describes every three-colour sensor, X-Trans and linear RGB too.
    EXPECT_EQ(s.isBayer, rawColors == 3);
    EXPECT_EQ(s.dngVersion, 0x01040000);
    EXPECT_FALSE(s.isRaf);
    EXPECT_EQ(s.maximum, desc.white ? desc.white : (1u << desc.bits) - 1);
    EXPECT_EQ(s.bitsPerSample, desc.bits);

    // A per-position black pattern is copied from its first entries.
    const QString cblack = ReportField(identify, "cblack[6 .. 9]");
    if (!cblack.isEmpty() && !s.isGMCY) {
        const QStringList v = cblack.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_EQ(s.blackLevels.size(), std::size_t(s.colors));
        for (int j = 0; j < s.colors; ++j)
            EXPECT_EQ(s.blackLevels[j], v[j].toUInt()) << j;
    } else {
        EXPECT_TRUE(s.blackLevels.empty());
    }

    // The as-shot multipliers are the reciprocal neutral.
    if (!desc.asShotNeutral.empty())
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(s.whiteBalance[j] / s.whiteBalance[1], desc.asShotNeutral[1] / desc.asShotNeutral[j], 1e-5);

    // The colour matrices are the file's ColorMatrix1 and ColorMatrix2 (a
    // missing second one repeats the first); without any, the identity.
    if (s.isMonochrome) {
        EXPECT_TRUE(s.defaultCrop.empty());
    } else {
        ASSERT_EQ(s.defaultCrop.size(), 4u);
        const std::vector<float>& m1 = desc.colorMatrix1;
        const std::vector<float>& m2 = desc.colorMatrix2.empty() ? m1 : desc.colorMatrix2;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                const double id = i == j ? 1.0 : 0.0;
                EXPECT_FLOAT_EQ(float(s.colorMatrix1.at(j, i)), m1.empty() ? id : m1[3 * i + j]);
                EXPECT_FLOAT_EQ(float(s.colorMatrix2.at(j, i)), m2.empty() ? id : m2[3 * i + j]);
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SensorFixture, ::testing::ValuesIn(FixtureNames()),
                         [](const auto& info) { return info.param; });

// The Bayer fixtures carry an as-shot neutral and two calibrations: the
// white found for the neutral, the camera-to-PCS matrix recomputed with
// lcms2's Bradford adaptation, and the neutral mapped onto the PCS white.
TEST(SensorFixtureWhitePoint, CameraToPCSFromTheFileMatrices)
{
    for (const char* name : {"rggb_12", "bggr_14", "gbrg_16", "rggb_area", "xtrans", "linear_rgb"}) {
        SCOPED_TRACE(name);
        const DngLayout& desc = FixtureLayout(name);
        Filled f = Fill(name);
        CameraSensor& s = *f.sensor;
        const RawVector neutral = desc.asShotNeutral.empty()
            ? RawVector{}
            : RawVector(desc.asShotNeutral.begin(), desc.asShotNeutral.end());
        s.asShotNeutral = neutral;
        ComputeWhitePoint(s);

        const Chromaticity w = neutral.empty() ? Chromaticity{0.3324, 0.3474} : WhiteFromNeutral(s, neutral);
        const RawMatrix cm = InterpolateCameraMatrices(s, w);
        if (!neutral.empty()) {
            // The white is the neutral's: the camera sees it as the neutral.
            const RawVector seen = MatrixTimesVector(cm, ChromaticityToXYZ(w));
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(seen[j] / seen[1], neutral[j] / neutral[1], 1e-6) << j;
        }
        RawMatrix p = MatrixMultiply(cm, LcmsBradford(D50Chromaticity(), w));
        const RawVector v = MatrixTimesVector(p, PCSWhiteXYZ());
        p = MatrixScale(1 / *std::max_element(v.begin(), v.end()), p);
        const RawMatrix expected = MatrixInvert(p);
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(s.cameraToPCS.data()[k], expected.data()[k], 1e-9) << k;
        const RawVector camWhite = MatrixTimesVector(cm, ChromaticityToXYZ(w));
        const Chromaticity pcs = XYZToChromaticity(MatrixTimesVector(s.cameraToPCS, camWhite));
        EXPECT_NEAR(pcs[0], 0.3457, 1e-9);
        EXPECT_NEAR(pcs[1], 0.3585, 1e-9);
        const auto tt = TemperatureTintFromChromaticity(w);
        EXPECT_EQ(s.colorTempAsShot, TemperatureField(tt[0]));
        EXPECT_EQ(s.tintAsShot, TintField(tt[1]));
    }
}
