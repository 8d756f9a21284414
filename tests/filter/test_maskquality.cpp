// How good the masks are on pictures whose true alpha is known: composites
// of the sample photographs (MaskComposites.h) with hard, soft and
// strand-like edges and strokes made from the alpha. The first step's mask
// must overlap the truth (IoU); over the band the second step solves, its
// alpha must be closer to the truth than the first step's (SAD and MSE) and
// within fixed bounds. OpenCV's grabCut from the same strokes is printed
// beside the first step for comparison, not asserted.
//
// The same masks and foreground come out whatever the number of threads:
// the program runs itself once per thread count (ILVEX_OVERRIDE_THREADS is
// read when the worker pool starts) and compares the bytes.
//
// With ILVEX_MASK_QUALITY_DUMP set to a folder, each case writes its
// composite, the true alpha, the strokes and both steps' masks there as PNGs.
//
// Faster arithmetic may move a mask only a little: both steps' masks of the
// quality composites stay within one level of the stored ones (fixture/masks,
// written by ILVEX_MASK_STORE=1), at no more than 0.1 % of the pixels. The
// camera-size composites are compared the same way against masks kept
// outside the tree (ILVEX_MASK_CAMERA_REFERENCE names the folder; a missing
// file is written).

#include "MaskComposites.h"
#include "MaskGrabCut.h"

#include "filter/mask/DataUtils.h"
#include "filter/mask/MaskDocument.h"
#include "filter/mask/MaskRun.h"
#include "filter/mask/Step1.h"
#include "filter/mask/Step1Params.h"
#include "filter/mask/Step2.h"
#include "filter/mask/Step2Params.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/jobs/JobsPoolImpl.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentList.h"
#include "document/workspace/WorkSpace.h"

#include "support/QtAppEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include "support/SanitizerBuild.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::MaskComposites;
using DataStorage::DataChannel;

const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QApplication>("filter_maskquality_test"));

std::vector<std::uint8_t> samples(const DataChannel& ch)
{
    std::vector<std::uint8_t> out(std::size_t(ch.width()) * std::size_t(ch.height()));
    DataStorage::getData(ch, IRect(0, 0, ch.width(), ch.height()), out.data(), unsigned(ch.width()));
    return out;
}

// Both steps on a composite with the default parameters, in one
// transaction that is rolled back, as the calculation thread runs them but
// with the first step's mask read between the two.
struct Masks
{
    bool ok = false;
    std::vector<std::uint8_t> first, second;
    // The second step's foreground, channel after channel.
    std::vector<std::uint8_t> foreground;
    QStringList messages;
};

Masks computeMasks(const Composite& c)
{
    Masks out;
    Document::WorkSpace ws(QThread::NormalPriority, false);
    DataUtils data(&ws);
    OpenMaskDocument(ws, data, c.plane());
    DataStorage::setData(*data.strokesPyramid.channelForWrite(ChannelId_Indexed), IRect(0, 0, c.width, c.height),
                         c.strokes.data(), unsigned(c.width));
    DataStorage::ProgressData progress;
    {
        Step1::RunningScope scope(&progress, [&out](const QString& text, const QString&) { out.messages << text; });
        ws.BeginTransaction(QString::fromLatin1(MaskRun::kTransactionName), QString(), MaskRun::kTransactionFlags);
        Step1::Create(data);
        const bool ok1 = Step1::Run(data, nullptr);
        Step1::Destroy();
        const Document::Layer& fg = *ws.GetDocument()->FindLayer(kMaskForegroundLayerId);
        out.first = samples(*fg.mask);
        const bool ok2 = ok1 && Step2::Run(data, nullptr);
        const Document::Layer& after = *ws.GetDocument()->FindLayer(kMaskForegroundLayerId);
        out.second = samples(*after.mask);
        if (const DataStorage::PixelPlane* pixels = after.GetPixels())
            for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue})
                if (const DataChannel* ch = pixels->channel(id)) {
                    const std::vector<std::uint8_t> bytes = samples(*ch);
                    out.foreground.insert(out.foreground.end(), bytes.begin(), bytes.end());
                }
        out.ok = ok1 && ok2;
        ws.RollbackTransaction();
    }
    return out;
}

void dump(const char* name, const Composite& c, const Masks& m, const std::vector<std::uint8_t>& grabCut)
{
    const QByteArray dir = qgetenv("ILVEX_MASK_QUALITY_DUMP");
    if (dir.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    const QString base = QString::fromLocal8Bit(dir) + QLatin1Char('/') + QString::fromLatin1(name);
    c.image().save(base + QStringLiteral("-composite.png"));
    grayImage(alphaToBytes(c.alpha), c.width, c.height).save(base + QStringLiteral("-alpha.png"));
    std::vector<std::uint8_t> strokes(c.strokes.size());
    for (std::size_t i = 0; i < strokes.size(); ++i)
        strokes[i] = std::uint8_t(c.strokes[i] * 80);
    grayImage(strokes, c.width, c.height).save(base + QStringLiteral("-strokes.png"));
    grayImage(m.first, c.width, c.height).save(base + QStringLiteral("-step1.png"));
    grayImage(m.second, c.width, c.height).save(base + QStringLiteral("-step2.png"));
    grayImage(grabCut, c.width, c.height).save(base + QStringLiteral("-grabcut.png"));
}

Composite qualityComposite(Edge edge, int margin, int band)
{
    Options o;
    o.edge = edge;
    o.strokeMargin = margin;
    o.transitionBand = band;
    return makeComposite(QStringLiteral(ILVEX_SAMPLES_DIR), o);
}

TEST(MaskQuality, CompositesOfThePhotographs)
{
    // Bounds sit about 10% above what the computation reaches on these
    // composites (IoU a little below), so a change that makes the masks
    // worse fails. The second step smooths every band pixel: where the
    // truth inside the band is mostly 0 or 1 (a hard edge under a wide
    // transition stroke, the gaps between strands) that smoothing costs more
    // absolute error than the matting gains, while the squared error still
    // falls; there only MSE must improve on the first step.
    struct Case
    {
        const char* name;
        Edge edge;
        int margin; // strokes keep this far from the edge
        int band;   // transition stroke along the edge, 0: none
        double minIoU;
        bool sadBelowFirst;
        double maxSad; // second step over its band, in alpha units
        double maxMse;
    };
    const Case cases[] = {
        {"hard", Edge::Hard, 12, 0, 0.95, true, 470.0, 0.075},
        {"hard-band", Edge::Hard, 12, 4, 0.95, false, 1800.0, 0.066},
        {"soft-band", Edge::Soft, 16, 8, 0.92, true, 1500.0, 0.025},
        {"strands-band", Edge::Strands, 30, 6, 0.82, false, 7300.0, 0.088},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const Composite c = qualityComposite(k.edge, k.margin, k.band);
        const Masks m = computeMasks(c);
        ASSERT_TRUE(m.ok) << m.messages.join(" | ").toStdString();
        const std::vector<std::uint8_t> grabCut = grabCutMask(toBgr(c), grabCutSeeds(c));
        dump(k.name, c, m, grabCut);

        const std::vector<std::uint8_t> band = freeBand(c.strokes, m.first);
        const BandError e1 = bandError(m.first, c.alpha, band);
        const BandError e2 = bandError(m.second, c.alpha, band);
        const BandError eg = bandError(grabCut, c.alpha, band);
        const double iou1 = iou(m.first, c.alpha), iou2 = iou(m.second, c.alpha), iouG = iou(grabCut, c.alpha);
        std::printf("%-13s IoU step1 %.4f step2 %.4f grabCut %.4f | band %zu px: SAD step1 %.1f step2 %.1f "
                    "grabCut %.1f, MSE step1 %.5f step2 %.5f grabCut %.5f\n",
                    k.name, iou1, iou2, iouG, e1.pixels, e1.sad, e2.sad, eg.sad, e1.mse, e2.mse, eg.mse);

        EXPECT_GE(iou1, k.minIoU);
        ASSERT_GT(e1.pixels, 0u);
        if (k.sadBelowFirst) {
            EXPECT_LT(e2.sad, e1.sad);
        }
        EXPECT_LT(e2.mse, e1.mse);
        EXPECT_LE(e2.sad, k.maxSad);
        EXPECT_LE(e2.mse, k.maxMse);
    }
}

// Runs only as the child of SameOnAnyThreadCount: writes both steps' masks
// and the foreground of the quality composites to the file the variable
// names.
TEST(MaskQuality, ThreadCountChild)
{
    const QString path = qEnvironmentVariable("ILVEX_MASK_THREADS_OUT");
    if (path.isEmpty())
        GTEST_SKIP() << "runs as a child of SameOnAnyThreadCount";
    // The loops split their work as on a machine with that many cores, too.
    const int threads = qEnvironmentVariableIntValue("ILVEX_OVERRIDE_THREADS");
    if (threads > 0)
        MT::Testing::setReportedHardwareThreads(unsigned(threads));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const struct
    {
        Edge edge;
        int margin, band;
    } cases[] = {{Edge::Hard, 12, 0}, {Edge::Hard, 12, 4}, {Edge::Soft, 16, 8}, {Edge::Strands, 30, 6}};
    for (const auto& k : cases) {
        const Masks m = computeMasks(qualityComposite(k.edge, k.margin, k.band));
        ASSERT_TRUE(m.ok) << m.messages.join(" | ").toStdString();
        ASSERT_FALSE(m.foreground.empty());
        for (const std::vector<std::uint8_t>* v : {&m.first, &m.second, &m.foreground})
            file.write(reinterpret_cast<const char*>(v->data()), qint64(v->size()));
    }
}

TEST(MaskQuality, SameOnAnyThreadCount)
{
    if (TestSupport::kAddressSanitizer)
        GTEST_SKIP() << "four whole computations: the plain build checks the thread counts";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An empty count leaves the pool at the hardware's thread count.
    const char* const counts[] = {"1", "2", "4", "15", ""};
    QByteArray reference;
    for (const char* count : counts) {
        SCOPED_TRACE(std::string("ILVEX_OVERRIDE_THREADS=") + count);
        const QString out = dir.filePath(QStringLiteral("masks-%1").arg(QString::fromLatin1(count)));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("ILVEX_OVERRIDE_THREADS"));
        if (*count)
            env.insert(QStringLiteral("ILVEX_OVERRIDE_THREADS"), QString::fromLatin1(count));
        env.insert(QStringLiteral("ILVEX_MASK_THREADS_OUT"), out);
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=MaskQuality.ThreadCountChild")});
        ASSERT_TRUE(child.waitForFinished(170000));
        ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        ASSERT_FALSE(bytes.isEmpty());
        if (reference.isEmpty())
            reference = bytes;
        else
            EXPECT_TRUE(bytes == reference) << "the masks differ from those on one thread";
    }
}

// How far a mask lies from a stored one: the largest difference of a pixel
// and the number of pixels that differ at all.
struct MaskDistance
{
    int largest = 0;
    std::size_t differing = 0;
};

MaskDistance distance(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    MaskDistance d;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) {
            d.largest = std::max(d.largest, std::abs(int(a[i]) - int(b[i])));
            ++d.differing;
        }
    return d;
}

void expectCloseTo(const std::vector<std::uint8_t>& mask, const std::vector<std::uint8_t>& stored)
{
    ASSERT_EQ(mask.size(), stored.size());
    const MaskDistance d = distance(mask, stored);
    std::printf("  %zu of %zu pixels differ, by at most %d\n", d.differing, mask.size(), d.largest);
    EXPECT_LE(d.largest, 1);
    EXPECT_LE(double(d.differing), 1e-3 * double(mask.size()));
}

std::vector<std::uint8_t> grayBytes(const QImage& image)
{
    const QImage g = image.convertToFormat(QImage::Format_Grayscale8);
    std::vector<std::uint8_t> out(std::size_t(g.width()) * std::size_t(g.height()));
    for (int y = 0; y < g.height(); ++y)
        std::copy_n(g.constScanLine(y), g.width(), out.data() + std::size_t(y) * std::size_t(g.width()));
    return out;
}

TEST(MaskQuality, CloseToTheStoredMasks)
{
    const bool store = qEnvironmentVariableIsSet("ILVEX_MASK_STORE");
    const struct
    {
        const char* name;
        Edge edge;
        int margin, band;
    } cases[] = {{"hard", Edge::Hard, 12, 0},
                 {"hard-band", Edge::Hard, 12, 4},
                 {"soft-band", Edge::Soft, 16, 8},
                 {"strands-band", Edge::Strands, 30, 6}};
    const QString dir = QStringLiteral(ILVEX_MASK_FIXTURE_DIR);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const Composite c = qualityComposite(k.edge, k.margin, k.band);
        const Masks m = computeMasks(c);
        ASSERT_TRUE(m.ok) << m.messages.join(" | ").toStdString();
        const std::pair<const char*, const std::vector<std::uint8_t>*> steps[] = {{"step1", &m.first},
                                                                                  {"step2", &m.second}};
        for (const auto& [step, mask] : steps) {
            const QString path = dir + QStringLiteral("/%1-%2.png").arg(QLatin1String(k.name), QLatin1String(step));
            if (store) {
                ASSERT_TRUE(grayImage(*mask, c.width, c.height).save(path));
                continue;
            }
            const QImage image(path);
            ASSERT_FALSE(image.isNull()) << path.toStdString();
            ASSERT_EQ(image.width(), c.width);
            std::printf("%s %s:", k.name, step);
            expectCloseTo(*mask, grayBytes(image));
        }
    }
}

// Both steps on the camera-size composites (minutes): only with
// ILVEX_MASK_CAMERA_REFERENCE set to a folder, where each case's masks are
// stored on the first run and compared on later ones.
TEST(MaskQuality, CloseToTheStoredCameraMasks)
{
    const QString dir = qEnvironmentVariable("ILVEX_MASK_CAMERA_REFERENCE");
    if (dir.isEmpty())
        GTEST_SKIP() << "set ILVEX_MASK_CAMERA_REFERENCE to a folder of stored masks";
    QDir().mkpath(dir);
    const struct
    {
        const char* name;
        Edge edge;
        int band;
    } cases[] = {{"hard", Edge::Hard, 12}, {"soft", Edge::Soft, 12}, {"strands", Edge::Strands, 60}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const Composite c = makeComposite(QStringLiteral(ILVEX_SAMPLES_DIR), cameraOptions(k.edge, k.band));
        const Masks m = computeMasks(c);
        ASSERT_TRUE(m.ok) << m.messages.join(" | ").toStdString();
        const std::pair<const char*, const std::vector<std::uint8_t>*> steps[] = {{"step1", &m.first},
                                                                                  {"step2", &m.second}};
        for (const auto& [step, mask] : steps) {
            QFile file(dir + QStringLiteral("/%1-%2.raw").arg(QLatin1String(k.name), QLatin1String(step)));
            if (!file.exists()) {
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(reinterpret_cast<const char*>(mask->data()), qint64(mask->size()));
                continue;
            }
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            const std::vector<std::uint8_t> stored(bytes.begin(), bytes.end());
            std::printf("%s %s:", k.name, step);
            expectCloseTo(*mask, stored);
        }
    }
}

} // namespace
