// Resamples an image through a 3 x 3 transform with the raster layer
// transform kernels.
//
//   transform IN OUT --kernel nearest|bilinear|bicubic
//             (--matrix m11,...,m33 | --rotate DEG --scale S [--perspective P]) [--layer]
//
// See usage() for the details.

#include "ToolApplication.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/layers/Layer.h"
#include "document/layers/LayerTransform.h"
#include "document/layers/RasterLayer.h"
#include "document/transform/MatrixInverse.h"
#include "document/transform/TransformKernels.h"
#include "datastorage/base/Transform2D.h"

#include "ToolArgs.h"
#include "ToolInput.h"
#include "ToolOutput.h"

#include <QGuiApplication>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <QStringList>
#include <QTransform>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

// Maps an image through a 3 x 3 matrix and saves the result with transparent surroundings. main
// checks the options, reads the input as straight ARGB, and builds a forward matrix either from
// nine given values or from rotation, scale and perspective about the centre. The mapped corners
// give the output size, the matrix is shifted to fit it, and its inverse is computed last, because
// it has to include that shift. The pixels are then split into a four-channel plane, resampled by
// a kernel directly or through a raster layer, and interleaved again for saving.
void usage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: transform IN OUT --kernel nearest|bilinear|bicubic\n"
                 "                 (--matrix m11,...,m33 | --rotate DEG --scale S [--perspective P]) [--layer]\n"
                 "\n"
                 "Maps image IN (as imgconv reads it) through a 3 x 3 transform and writes OUT with\n"
                 "alpha (the format follows OUT's extension, e.g. .png). The output is as large as\n"
                 "the bounds of the transformed image; pixels outside it are transparent.\n"
                 "\n"
                 "  --kernel nearest|bilinear|bicubic   the resampling kernel\n"
                 "  --matrix m11,...,m33   the nine values of the transform from IN to OUT, row\n"
                 "                         vectors: X = m11 x + m21 y + m31, Y = m12 x + m22 y +\n"
                 "                         m32, w = m13 x + m23 y + m33, the point (X / w, Y / w)\n"
                 "  --rotate DEG           rotation about the image centre, in degrees; the\n"
                 "                         centre stays at the output's centre (an identity\n"
                 "                         gives IN back, a quarter turn moves whole pixels)\n"
                 "  --scale S              scale (above 0) about the image centre\n"
                 "  --perspective P        m13 of the scaled, rotated image (|P| below 1 / width):\n"
                 "                         the right side shrinks for P > 0\n"
                 "  --layer                run the raster layer's transform operation on a layer\n"
                 "                         holding IN instead of calling the kernel directly\n"
                 "\n"
                 "Exit code 1 on any error.\n");
}

// Also handed to startTool as its error reporter, so command line errors end with code 1 like the
// others.
int fail(const QString& message)
{
    std::fprintf(stderr, "transform: %s\n", qPrintable(message));
    return 1;
}

bool parseNumber(const QString& text, double& v)
{
    bool ok = false;
    v = text.toDouble(&ok);
    return ok && std::isfinite(v);
}

constexpr std::uint32_t kRGBA =
    (1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Blue) | (1u << ChannelId_Alpha);
// Runs parallel to kByte: index c names the same channel in both, so red, at index 0, is byte 2 of
// a pixel. Reordering one table without the other swaps colours.
const ChannelId kIds[4] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha};

// ARGB32 pixels in memory: blue, green, red, alpha.
const int kByte[4] = {2, 1, 0, 3};

// The image must have four bytes per pixel in the kByte order; main converts to ARGB32 before
// calling. One channel at a time is gathered into a tightly packed buffer and stored with a stride
// of w bytes.
PixelPlane::ptr_t planeFromImage(const QImage& image)
{
    const int w = image.width(), h = image.height();
    PixelPlane::ptr_t plane(new PixelPlane(kRGBA, ChannelType_UInt8, ISize(w, h)));
    // The size_t cast comes first so that the product is not computed in int.
    std::vector<std::uint8_t> buf(size_t(w) * h);
    for (int c = 0; c < 4; ++c) {
        for (int y = 0; y < h; ++y) {
            const uchar* row = image.constScanLine(y);
            for (int x = 0; x < w; ++x)
                buf[size_t(y) * w + x] = row[x * 4 + kByte[c]];
        }
        setData(*plane->channelForWrite(kIds[c]), IRect(0, 0, w, h), buf.data(), unsigned(w));
    }
    return plane;
}

// Places the plane with its top-left pixel at at in a w x h image; what it does not cover stays
// transparent. A null image is returned when Qt cannot allocate it, which main reports as out of
// memory.
QImage imageFromPlane(const PixelPlane& plane, int w, int h, IPoint at)
{
    QImage out(w, h, QImage::Format_ARGB32);
    if (out.isNull())
        return out;
    out.fill(0u);
    // r is the visible part in output coordinates. A 100 x 50 plane at (-10, 5) in an 80 x 60
    // image gives columns 0 to 80 and rows 5 to 55, right and bottom exclusive.
    const IRect r = IRect(at.x, at.y, at.x + plane.width(), at.y + plane.height()).clippedTo(w, h);
    if (r.isEmpty())
        return out;
    std::vector<std::uint8_t> buf(size_t(r.width()) * r.height());
    for (int c = 0; c < 4; ++c) {
        // Subtracting at turns r back into plane coordinates; in the example above that is columns
        // 10 to 90 and rows 0 to 50.
        getData(*plane.channel(kIds[c]), IRect(r.left - at.x, r.top - at.y, r.right - at.x, r.bottom - at.y),
                buf.data(), unsigned(r.width()));
        for (int y = r.top; y < r.bottom; ++y) {
            uchar* row = out.scanLine(y);
            for (int x = r.left; x < r.right; ++x)
                row[x * 4 + kByte[c]] = buf[size_t(y - r.top) * r.width() + (x - r.left)];
        }
    }
    return out;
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
    const QStringList options = {QStringLiteral("--kernel"), QStringLiteral("--matrix"), QStringLiteral("--rotate"),
                                 QStringLiteral("--scale"), QStringLiteral("--perspective")};
    if (const auto exitCode = startTool(options, usage, fail, parsed, {QStringLiteral("--layer")}))
        return *exitCode;
    const QStringList& files = parsed.files;
    if (files.size() != 2) {
        usage(stderr);
        return fail(QStringLiteral("expected an input and an output file"));
    }
    const QString kernel = parsed.value(QStringLiteral("--kernel"));
    // These values serve both as flags for the layer's ApplyTransform and as the selector of the
    // direct kernel below. 0x802 contains the bit of 0x2, so they must be compared whole, not
    // tested bit by bit. Bicubic leaves the value at 0.
    unsigned flags = 0;
    if (kernel == QLatin1String("nearest"))
        flags = 0x2;
    else if (kernel == QLatin1String("bilinear"))
        flags = 0x802;
    else if (kernel != QLatin1String("bicubic"))
        return fail(kernel.isEmpty() ? QStringLiteral("--kernel is required")
                                     : QStringLiteral("unknown kernel '%1' (nearest, bilinear or bicubic)").arg(kernel));
    const bool byMatrix = parsed.values.contains(QStringLiteral("--matrix"));
    const bool byParts = parsed.values.contains(QStringLiteral("--rotate")) ||
                         parsed.values.contains(QStringLiteral("--scale")) ||
                         parsed.values.contains(QStringLiteral("--perspective"));
    // Equal when both forms are given and when neither is; both cases are refused.
    if (byMatrix == byParts)
        return fail(QStringLiteral("give either --matrix or --rotate and --scale"));

    // Done before the input is read, so a refused output costs no decoding.
    if (const QString refused = OutputsRefusal({files[1]}); !refused.isEmpty())
        return fail(refused);

    QString why;
    QImage in = readToolImage(files[0], why);
    if (in.isNull())
        return fail(QStringLiteral("cannot read %1: %2").arg(files[0], why));
    in = in.convertToFormat(QImage::Format_ARGB32);
    // Held as doubles so that half sizes stay exact: the centre of a 5 pixel wide image is 2.5.
    const double w = in.width(), h = in.height();

    QTransform forward;
    if (byMatrix) {
        const QStringList parts = parsed.value(QStringLiteral("--matrix")).split(QLatin1Char(','));
        double v[9];
        if (parts.size() != 9)
            return fail(QStringLiteral("--matrix needs nine comma-separated numbers"));
        for (int i = 0; i < 9; ++i)
            if (!parseNumber(parts[i].trimmed(), v[i]))
                return fail(QStringLiteral("bad matrix value '%1'").arg(parts[i]));
        // Row by row, with the translation in the seventh and eighth values: 1,0,0,0,1,0,10,5,1
        // moves the image 10 right and 5 down.
        forward.setMatrix(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
    } else {
        double deg = 0.0, scale = 0.0, p = 0.0;
        if (!parseNumber(parsed.value(QStringLiteral("--rotate")), deg))
            return fail(QStringLiteral("--rotate needs a number of degrees"));
        // Written as a negated comparison, so that zero and negative scales both fail; parseNumber
        // has already turned away anything not finite.
        if (!parseNumber(parsed.value(QStringLiteral("--scale")), scale) || !(scale > 0.0))
            return fail(QStringLiteral("--scale needs a number above 0"));
        if (parsed.values.contains(QStringLiteral("--perspective")) &&
            !parseNumber(parsed.value(QStringLiteral("--perspective")), p))
            return fail(QStringLiteral("--perspective needs a number"));
        // Whole quarter turns with their exact sine and cosine: the cosine
        // of 90 degrees in floating point is not 0, and would widen the
        // bounds by a pixel.
        const double turn = std::remainder(deg, 360.0);
        double cosA = std::cos(turn * M_PI / 180.0), sinA = std::sin(turn * M_PI / 180.0);
        if (turn == 0.0 || turn == 90.0 || turn == -90.0 || turn == 180.0 || turn == -180.0) {
            cosA = std::round(cosA);
            sinA = std::round(sinA);
        }
        // With row vectors the leftmost factor acts first: centre to the origin, then scale and
        // rotation, then perspective. As y points down, positive angles turn clockwise.
        // Perspective divides by 1 + p * x: for a 200 pixel wide image at scale 1 and p = 0.002,
        // the right edge goes from 100 to 100 / 1.2 = 83.3 and the left from -100 to -100 / 0.8 =
        // -125. The centre is left at the origin, to be moved once the output size is known.
        forward = QTransform::fromTranslate(-w / 2, -h / 2) *
                  QTransform(scale * cosA, scale * sinA, -scale * sinA, scale * cosA, 0, 0) *
                  QTransform(1, 0, p, 0, 1, 0, 0, 0, 1);
    }
    // The image must lie on one side of the horizon to have bounds.
    const DPoint corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
    for (const DPoint& c : corners) {
        // The divisor is linear in x and y, so if it is positive at the four corners it is
        // positive across the whole image, and the corners alone give the bounds. The negated test
        // below also stops NaN.
        const double wc = forward.m13() * c.x + forward.m23() * c.y + forward.m33();
        if (!(wc > 0.0))
            return fail(QStringLiteral("the transform folds the image over its horizon"));
        const DPoint q = GPU::MapPoint(forward, c);
        left = std::min(left, q.x);
        top = std::min(top, q.y);
        right = std::max(right, q.x);
        bottom = std::max(bottom, q.y);
    }
    // Must come before the conversions to int below, which are undefined for values int cannot
    // hold. It also limits how much memory the output takes.
    if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top) || !std::isfinite(bottom) ||
        right - left > 30000 || bottom - top > 30000)
        return fail(QStringLiteral("the transformed image is too large (at most 30000 pixels a side)"));
    int outW = 0, outH = 0;
    if (byMatrix || forward.m13() != 0.0 || forward.m23() != 0.0) {
        // The output starts at the bounds' top-left: a matrix's whole-pixel
        // translation stays as it is given.
        forward = forward * QTransform::fromTranslate(-std::floor(left), -std::floor(top));
        // Rounds outwards on both sides: bounds from -3.4 to 10.2 become -4 to 11, a width of 15,
        // and the shift of +4 puts the left edge at 0.6. The subtraction is done in double, so
        // bounds far from the origin do not overflow.
        outW = int(std::ceil(right) - std::floor(left));
        outH = int(std::ceil(bottom) - std::floor(top));
    } else {
        // A rotation and scale about the centre: the output is the bounds'
        // size in whole pixels (a hair of rounding in the products is no
        // pixel more) and the image's centre stays at the output's centre,
        // so that an identity gives the picture back and a quarter turn
        // moves whole pixels, at every size, odd or even.
        constexpr double kRoundingHair = 1e-6;
        // A 5 pixel width at scale 0.5 measures 2.5 and gives 3 pixels; with the centre at 1.5 the
        // image then spans 0.25 to 2.75. A measured 100.0000000001 stays 100 instead of growing to
        // 101.
        outW = int(std::ceil(right - left - kRoundingHair));
        outH = int(std::ceil(bottom - top - kRoundingHair));
        forward = forward * QTransform::fromTranslate(outW / 2.0, outH / 2.0);
    }
    QTransform inverse;
    // A matrix that flattens the image onto a whole coordinate has bounds of no width or height,
    // so the size test catches it before the inversion is tried.
    if (outW < 1 || outH < 1 || !Document::InvertByCofactors(forward, inverse))
        return fail(QStringLiteral("the transform is singular"));

    const PixelPlane::ptr_t src = planeFromImage(in);
    QImage out;
    if (parsed.flags.contains(QStringLiteral("--layer"))) {
        Document::RasterLayer source;
        // Source and target start on the same plane, which lets the pointer comparison after the
        // call tell whether the target received new pixels.
        source.SetPixels(src);
        Document::RasterLayer target;
        target.SetPixels(src);
        Document::LayerTransform xf;
        // The size of the input, not of the output; the output size is passed to ApplyTransform
        // separately.
        xf.size = {w, h};
        xf.matrix = forward;
        xf.inverse = inverse;
        Document::ScratchBuffers scratch;
        target.ApplyTransform(source, xf, ISize(outW, outH), scratch, flags | Document::Layer::Move_Clip, nullptr);
        if (target.pixels.get() == src.get())
            return fail(QStringLiteral("the layer transform refused the matrix"));
        // The layer's plane may have its own size and position, so it is placed, and clipped if
        // needed, within the full output size.
        out = imageFromPlane(*target.pixels, outW, outH,
                             IPoint(int(std::floor(target.position.x)), int(std::floor(target.position.y))));
    } else {
        // The direct route fills a plane as large as the output, so it is copied back at (0, 0).
        // The kernels are given the inverse, the map from output to input.
        PixelPlane dst(kRGBA, ChannelType_UInt8, ISize(outW, outH));
        const IRect all(0, 0, outW, outH);
        if (flags == 0x2)
            Document::TransformNearest<std::uint8_t>(*src, dst, all, inverse, nullptr, nullptr);
        else if (flags == 0x802)
            Document::TransformBilinear<std::uint8_t>(*src, dst, all, inverse, nullptr, nullptr);
        else
            Document::TransformBicubic<std::uint8_t>(*src, dst, all, inverse, nullptr, nullptr);
        out = imageFromPlane(dst, outW, outH, IPoint(0, 0));
    }
    if (out.isNull())
        return fail(QStringLiteral("out of memory"));
    if (const QString error = saveToolImage(out, files[1]); !error.isEmpty())
        return fail(error);
    return 0;
}
