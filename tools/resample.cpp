// Scales an image with one of the channel resamplers of the storage library.
//
//   resample IN OUT --method nearest|bilinear|bicubic|box --size WxH
//
// See usage() for the details.

#include "ToolApplication.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/resample/Resample.h"
#include "datastorage/resample/ResampleFilters.h"

#include "ToolArgs.h"
#include "ToolInput.h"
#include "ToolOutput.h"

#include <QGuiApplication>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

void usage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: resample IN OUT --method nearest|bilinear|bicubic|box --size WxH\n"
                 "\n"
                 "Scales image IN (as imgconv reads it) to W x H pixels and writes OUT (the format\n"
                 "follows OUT's extension, e.g. .png).\n"
                 "\n"
                 "  --method nearest   the nearest source pixel\n"
                 "           bilinear  interpolation over 2 x 2 source pixels\n"
                 "           bicubic   cubic convolution over 4 x 4 source pixels (a = -0.75)\n"
                 "           box       mean of whole-number boxes of source pixels (the ratio\n"
                 "                     rounded up); enlargements use nearest\n"
                 "  --size WxH         the output size, each side from 1 to 65535\n"
                 "\n"
                 "Gray images stay gray; others are scaled as 8-bit red, green, blue and, when\n"
                 "present, alpha, each channel on its own (colours are not premultiplied).\n"
                 "Exit code 1 on any error.\n");
}

int fail(const QString& message)
{
    std::fprintf(stderr, "resample: %s\n", qPrintable(message));
    return 1;
}

enum class Method { Nearest, Bilinear, Bicubic, Box };

// Names are matched exactly, including case. On an unknown name the output argument is left
// untouched, so the caller may use it only after a true result.
bool parseMethod(const QString& text, Method& method)
{
    if (text == QLatin1String("nearest"))
        method = Method::Nearest;
    else if (text == QLatin1String("bilinear"))
        method = Method::Bilinear;
    else if (text == QLatin1String("bicubic"))
        method = Method::Bicubic;
    else if (text == QLatin1String("box"))
        method = Method::Box;
    else
        return false;
    return true;
}

// The whole text must match, so blanks or signs are refused. Five digits at most keep the
// conversion to int from overflowing; the range test then rejects 0 and 65536 to 99999. The
// outputs may be set even when the result is false: "70000x10" stores 70000 and fails.
bool parseSize(const QString& text, int& w, int& h)
{
    static const QRegularExpression re(QStringLiteral("^([0-9]{1,5})[xX]([0-9]{1,5})$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    w = m.captured(1).toInt();
    h = m.captured(2).toInt();
    return w >= 1 && h >= 1 && w <= 65535 && h <= 65535;
}

// Scales one channel over its full area: both rectangles start at 0, 0 and span the whole of their
// channel. The ratio thus comes only from the two channel sizes, and the kernel's own success flag
// is passed on.
bool runMethod(Method method, DataChannel& dst, const DataChannel& src)
{
    const IRect dr(0, 0, dst.width(), dst.height());
    const IRect sr(0, 0, src.width(), src.height());
    switch (method) {
    case Method::Nearest:
        return resampleNearest(dst, src, dr, sr, nullptr);
    case Method::Bilinear:
        return resampleBilinear(dst, src, dr, sr, nullptr);
    case Method::Bicubic:
        return resampleBicubic(dst, src, dr, sr, nullptr);
    case Method::Box:
        return reduceByInteger(dst, src, dr, sr, nullptr);
    }
    // Reached only by a value outside the enumeration, as each named method returns from the
    // switch.
    return false;
}

// Scales the image's bytes at channel offsets [0, channels) of each pixel
// (pixelBytes apart) into out, which has the target size and format.
bool scaleChannels(Method method, const QImage& in, QImage& out, int channels, int pixelBytes)
{
    // Lower-case sizes belong to the source and upper-case ones to the target. Both images must
    // already have the same pixel layout, because pixelBytes and the channel offsets are used for
    // reading and writing alike.
    const int w = in.width(), h = in.height(), W = out.width(), H = out.height();
    // Both buffers hold one channel at a time, tightly packed, and are reused for the next one.
    // The target buffer is at most 2^28 bytes because main refuses more; 16384 x 16384 is just
    // allowed.
    std::vector<uint8_t> buffer(size_t(w) * h);
    std::vector<uint8_t> result(size_t(W) * H);
    // The channel number is also its byte offset within a pixel. With 4 bytes per pixel, channel 1
    // of pixel 2 is byte 2 * 4 + 1 = 9 of the row, a green sample.
    for (int c = 0; c < channels; ++c) {
        for (int y = 0; y < h; ++y) {
            const uchar* row = in.constScanLine(y);
            for (int x = 0; x < w; ++x)
                buffer[size_t(y) * w + x] = row[x * pixelBytes + c];
        }
        DataChannel src(ISize(w, h), ChannelType_UInt8);
        setData(src, IRect(0, 0, w, h), buffer.data(), unsigned(w));
        DataChannel dst(ISize(W, H), ChannelType_UInt8);
        // A failure can leave the output with some channels scaled and others not, so the caller
        // must discard the image.
        if (!runMethod(method, dst, src))
            return false;
        getData(dst, IRect(0, 0, W, H), result.data(), unsigned(W));
        // Only byte c of each pixel is written. Bytes that are not among the scaled channels keep
        // what the caller put there, which the RGB case in main relies on.
        for (int y = 0; y < H; ++y) {
            uchar* row = out.scanLine(y);
            for (int x = 0; x < W; ++x)
                row[x * pixelBytes + c] = result[size_t(y) * W + x];
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    // A GUI application on the offscreen platform: an SVG's text is laid out
    // with the font database, as imgconv lays it out.
    ToolApplication::Offscreen<QGuiApplication> app(argc, argv);
    ToolArgs parsed;
    const QStringList options = {QStringLiteral("--method"), QStringLiteral("--size")};
    if (const auto exitCode = startTool(options, usage, fail, parsed))
        return *exitCode;
    const QStringList& files = parsed.files;
    const QString methodText = parsed.value(QStringLiteral("--method"));
    const QString sizeText = parsed.value(QStringLiteral("--size"));
    if (files.size() != 2) {
        usage(stderr);
        return fail(QStringLiteral("expected an input and an output file"));
    }
    if (methodText.isEmpty() || sizeText.isEmpty()) {
        usage(stderr);
        return fail(QStringLiteral("--method and --size are required"));
    }
    // Has no value until parseMethod succeeds; the failing path returns before it is read.
    Method method;
    if (!parseMethod(methodText, method))
        return fail(QStringLiteral("unknown method '%1' (nearest, bilinear, bicubic or box)").arg(methodText));
    int W = 0, H = 0;
    if (!parseSize(sizeText, W, H))
        return fail(QStringLiteral("bad size '%1': expected WxH, each from 1 to 65535").arg(sizeText));

    // Checked before the input is read, so a refused output path costs no decoding.
    if (const QString refused = OutputsRefusal({files[1]}); !refused.isEmpty())
        return fail(refused);

    QString why;
    // The image is not const because each branch below converts it in place to the byte layout
    // that scaleChannels expects.
    QImage in = readToolImage(files[0], why);
    if (in.isNull())
        return fail(QStringLiteral("cannot read %1: %2").arg(files[0], why));
    // The kernels map destination offsets times source extents in 32-bit
    // integers; keep those products in range (and the buffers sane).
    if (int64_t(W) * in.width() > INT_MAX || int64_t(H) * in.height() > INT_MAX
        || int64_t(W) * H > (int64_t(1) << 28))
        return fail(QStringLiteral("%1x%2 to %3x%4 is too large").arg(in.width()).arg(in.height()).arg(W).arg(H));

    // Byte order of a 32-bit pixel in memory on this little-endian target:
    // blue, green, red, alpha; all four (or the first three) are scaled.
    QImage out;
    // Stays false when the target image cannot be allocated as well as when a kernel fails, so one
    // test after the branches covers both.
    bool ok = false;
    // A grey image with alpha does not come here but goes to the next branch, so its alpha is
    // kept. The conversion also turns palette or 16-bit grey into the one byte per pixel that the
    // call below states.
    if (in.isGrayscale() && !in.hasAlphaChannel()) {
        in = in.convertToFormat(QImage::Format_Grayscale8);
        out = QImage(W, H, QImage::Format_Grayscale8);
        ok = !out.isNull() && scaleChannels(method, in, out, 1, 1);
    } else if (in.hasAlphaChannel()) {
        in = in.convertToFormat(QImage::Format_ARGB32);
        // This format is not premultiplied, so each colour byte is scaled without regard to its
        // alpha. All four bytes are written, so the new image needs no fill first.
        out = QImage(W, H, QImage::Format_ARGB32);
        ok = !out.isNull() && scaleChannels(method, in, out, 4, 4);
    } else {
        in = in.convertToFormat(QImage::Format_RGB32);
        out = QImage(W, H, QImage::Format_RGB32);
        // Only the first three bytes of a pixel are scaled here, and a new QImage holds
        // uninitialised memory. The fill sets the fourth byte to 0xff, which this format requires;
        // a null image is left to the test below.
        if (!out.isNull())
            out.fill(0xff000000u);
        ok = !out.isNull() && scaleChannels(method, in, out, 3, 4);
    }
    if (!ok)
        return fail(QStringLiteral("scaling failed"));
    // No format is named, unlike the PNG-only tools, so the file name decides it. Nothing has been
    // written before this point, so earlier failures leave the output path as it was.
    if (const QString error = saveToolImage(out, files[1]); !error.isEmpty())
        return fail(error);
    return 0;
}
