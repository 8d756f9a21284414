// Linear Light and Vivid Light of opaque 8-bit colours against ImageMagick's
// compose operators of the same names: every backdrop level under every
// layer level from 1 to 254 (ImageMagick treats the extreme layer levels by
// its own epsilon rules), through convert on PNG files, within two steps.
// The HSL operators of other libraries use other luma weights and are no
// oracle for the HSL processor, which takes its blend colour precomputed.

#include "datastorage/kernels/combiner/BlendModeKernels.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

constexpr int kW = 256, kH = 254; // backdrop level x, layer level y + 1

QImage greyAsRgb(int (*level)(int x, int y))
{
    QImage img(kW, kH, QImage::Format_RGB888);
    for (int y = 0; y < kH; ++y) {
        uchar* row = img.scanLine(y);
        for (int x = 0; x < kW; ++x)
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = uchar(level(x, y));
    }
    return img;
}

struct Mode {
    const char* compose;
    CombinerFactory make;
};

class CombinerLightMagick : public testing::TestWithParam<Mode> {};

TEST_P(CombinerLightMagick, OpaqueColoursMatchConvertWithinTwoSteps)
{
    const Mode m = GetParam();
    if (QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty())
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString backdrop = dir.filePath(QStringLiteral("backdrop.png")), layer = dir.filePath(QStringLiteral("layer.png")),
                  out = dir.filePath(QStringLiteral("out.png"));
    ASSERT_TRUE(greyAsRgb([](int x, int) { return x; }).save(backdrop));
    ASSERT_TRUE(greyAsRgb([](int, int y) { return y + 1; }).save(layer));
    QProcess im;
    im.start(QStringLiteral("convert"), {backdrop, layer, QStringLiteral("-compose"), QString::fromLatin1(m.compose),
                                         QStringLiteral("-composite"), QStringLiteral("-depth"), QStringLiteral("8"),
                                         out});
    ASSERT_TRUE(im.waitForFinished(60000));
    ASSERT_EQ(im.exitCode(), 0) << im.readAllStandardError().toStdString();
    const QImage theirs = QImage(out).convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(theirs.width(), kW);
    ASSERT_EQ(theirs.height(), kH);

    auto p = m.make(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8);
    ASSERT_TRUE(p);
    std::vector<uint8_t> x1(kW), full(kW, 255), x2(kW), ours(kW);
    for (int x = 0; x < kW; ++x)
        x1[size_t(x)] = uint8_t(x);
    int worst = 0;
    long differ = 0;
    for (int y = 0; y < kH; ++y) {
        std::fill(x2.begin(), x2.end(), uint8_t(y + 1));
        p->process4(ours.data(), x1.data(), full.data(), x2.data(), full.data(), ISize(kW, 1), 0);
        const uchar* row = theirs.constScanLine(y);
        for (int x = 0; x < kW; ++x) {
            const int d = std::abs(int(ours[size_t(x)]) - int(row[3 * x]));
            worst = std::max(worst, d);
            differ += d != 0;
            ASSERT_LE(d, 2) << m.compose << ": backdrop " << x << " layer " << y + 1 << ": ours "
                            << int(ours[size_t(x)]) << ", convert " << int(row[3 * x]);
        }
    }
    RecordProperty("worst", worst);
    RecordProperty("differ", int(differ));
    std::printf("%s: %ld of %d pairs differ, by at most %d\n", m.compose, differ, kW * kH, worst);
}

INSTANTIATE_TEST_SUITE_P(Modes, CombinerLightMagick,
                         testing::Values(Mode{"LinearLight", &createDataProcessing_linear_light},
                                         Mode{"VividLight", &createDataProcessing_vivid_light}),
                         [](const testing::TestParamInfo<Mode>& i) { return std::string(i.param.compose); });

} // namespace
