// The segments the mask computation's first step cuts an image into: the
// image becomes the source layer of a workspace, the step's preparation
// blurs it lightly, cuts it into segments and links them, and every segment
// is painted in its mean colour with a 1-pixel border.
//
//   mask-segments IMAGE OUT [--transcate OUT2]
//
// See usage() for the details.

#include "filter/mask/DataUtils.h"
#include "filter/mask/MaskDocument.h"
#include "filter/mask/Step1.h"
#include "filter/mask/Transcate.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/workspace/WorkSpace.h"

#include "ToolApplication.h"
#include "ToolArgs.h"
#include "ToolImages.h"

#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <vector>

using namespace Ilvex;

namespace {

void usage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: mask-segments IMAGE OUT [--transcate OUT2]\n"
                 "\n"
                 "Cuts IMAGE (as imgconv reads it; its alpha is ignored) into the segments of\n"
                 "the mask computation's first step: a Gaussian blur of sigma 1, the colour\n"
                 "gradient, a toboggan watershed on it and the links between touching\n"
                 "segments. OUT (PNG, or the format of its extension) shows every segment in\n"
                 "its mean colour; a pixel whose right or lower neighbour lies in another\n"
                 "segment is drawn black, which outlines every segment with a 1-pixel border.\n"
                 "Prints \"N segments, M edges\" (M counts both directions of every link).\n"
                 "\n"
                 "--transcate OUT2  also writes the image after the edge-preserving mean of\n"
                 "                  the colour-similarity brush's preparation (8-bit RGB).\n"
                 "\n"
                 "Exit code 1 on any error.\n");
}

int fail(const QString& message)
{
    std::fprintf(stderr, "mask-segments: %s\n", qPrintable(message));
    return 1;
}

// Installed as Qt's message handler, it drops whatever is logged through Qt. The tool's own errors
// still appear because fail() writes to stderr directly.
void quiet(QtMsgType, const QMessageLogContext&, const QString&)
{
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    // The stages' and the libraries' diagnostic log stays out of the output.
    qInstallMessageHandler(quiet);
    ToolApplication::Offscreen<QGuiApplication> app(argc, argv);
    ToolArgs parsed;
    if (const auto exitCode = startTool({QStringLiteral("--transcate")}, usage, fail, parsed))
        return *exitCode;
    if (parsed.files.size() != 2) {
        usage(stderr);
        return fail(QStringLiteral("expected the files IMAGE and OUT"));
    }
    // Both output names are checked together, before the image is read, so a bad second name
    // cannot surface after the first file is written.
    if (const QString refused = OutputsRefusal({parsed.files[1], parsed.value(QStringLiteral("--transcate"))});
        !refused.isEmpty())
        return fail(refused);
    QString error;
    QImage image = ToolImages::readImage(parsed.files[0], error);
    if (image.isNull())
        return fail(error);
    const int w = image.width(), h = image.height();
    if (std::int64_t(w) * h > (std::int64_t(1) << 26))
        return fail(QStringLiteral("%1x%2 is too large").arg(w).arg(h));
    // This drops the alpha and fixes the layout to three bytes per pixel in the order red, green,
    // blue, which the 3 * x + c indexing below relies on.
    image = image.convertToFormat(QImage::Format_RGB888);

    // The order matches the bytes of an RGB888 pixel, so one index c selects both the byte in the
    // image and the channel in the plane.
    constexpr ChannelId colours[3] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
    constexpr std::uint32_t rgb = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);
    DataStorage::PixelPlane pixels(rgb, DataStorage::ChannelType_UInt8, ISize(w, h));
    {
        // A tightly packed buffer for one component at a time. QImage pads its rows to 4 bytes (5
        // pixels take 15 bytes but 16 in memory), so rows are fetched by scan line, while pixel
        // (2, 1) of that image lands in samples[7].
        std::vector<std::uint8_t> samples(std::size_t(w) * std::size_t(h));
        for (int c = 0; c < 3; ++c) {
            for (int y = 0; y < h; ++y) {
                const std::uint8_t* row = image.constScanLine(y);
                for (int x = 0; x < w; ++x)
                    samples[std::size_t(y) * std::size_t(w) + std::size_t(x)] = row[3 * x + c];
            }
            DataStorage::setData(*pixels.channelForWrite(colours[c]), pixels.rect(), samples.data(), unsigned(w));
        }
    }
    const QString transcateFile = parsed.value(QStringLiteral("--transcate"));
    if (!transcateFile.isEmpty()) {
        // The pass writes into its own plane, and the segmentation below is given pixels, not this
        // result. The file is written before the segmentation starts, so it remains even if that
        // fails.
        DataStorage::PixelPlane smoothed(pixels);
        Transcate_PP<unsigned char, 75> pass(&pixels, &smoothed, rgb, 3);
        pass.Run(smoothed.rect(), nullptr);
        QImage out(w, h, QImage::Format_RGB888);
        if (out.isNull())
            return fail(QStringLiteral("out of memory for %1x%2").arg(w).arg(h));
        std::vector<std::uint8_t> samples(std::size_t(w) * std::size_t(h));
        for (int c = 0; c < 3; ++c) {
            DataStorage::getData(*smoothed.channel(colours[c]), smoothed.rect(), samples.data(), unsigned(w));
            for (int y = 0; y < h; ++y) {
                std::uint8_t* row = out.scanLine(y);
                for (int x = 0; x < w; ++x)
                    row[3 * x + c] = samples[std::size_t(y) * std::size_t(w) + std::size_t(x)];
            }
        }
        const QString written = ToolImages::writeImage(out, transcateFile);
        if (!written.isEmpty())
            return fail(written);
    }

    Document::WorkSpace workspace(QThread::NormalPriority, false);
    DataUtils data(&workspace);
    OpenMaskDocument(workspace, data, pixels);

    // The document has to be open in data before this call. From here on, each way out of main
    // calls Step1::Destroy.
    Step1::Create(data);
    DataStorage::ProgressData progress;
    QString message;
    bool prepared;
    {
        // The scope holds the address of progress and a callback that refers to message, so both
        // are declared outside it and outlive it. Each report replaces the previous one, which
        // leaves the last text for the error below.
        Step1::RunningScope scope(&progress, [&message](const QString& text, const QString&) { message = text; });
        prepared = Step1::Preprocess(*Step1::Instance(), data);
    }
    if (!prepared) {
        Step1::Destroy();
        return fail(message.isEmpty() ? QStringLiteral("the image was not prepared") : message);
    }

    // Both references point into the step's instance, so Destroy may come only after the painting
    // and the printed counts.
    const Step1::Impl& impl = *Step1::Instance();
    const VelistromStep1::SegmentMap& map = impl.segmentMap;
    QImage out(w, h, QImage::Format_RGB32);
    if (out.isNull()) {
        Step1::Destroy();
        return fail(QStringLiteral("out of memory for %1x%2").arg(w).arg(h));
    }
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const VelistromStep1::SegmentNode* s = map.at(x, y);
            // Segments are told apart by node address, not by colour, so two neighbours with equal
            // means still get a line. In a row A A B B the second A turns black and the first B
            // keeps its colour, so the line is one pixel wide. The bounds tests come first to keep
            // at() inside the image, and the image's own right and lower edges get no line.
            const bool border = (x + 1 < w && map.at(x + 1, y) != s) || (y + 1 < h && map.at(x, y + 1) != s);
            row[x] = border ? qRgb(0, 0, 0) : QRgb(s->color);
        }
    }
    std::printf("%d segments, %d edges\n", int(impl.segments.size()), int(impl.edges.size()));
    // The picture no longer depends on the step, so it can go before the file is written.
    Step1::Destroy();
    const QString written = ToolImages::writeImage(out, parsed.files[1]);
    return written.isEmpty() ? 0 : fail(written);
}
