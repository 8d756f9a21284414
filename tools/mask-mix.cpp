// Mixes two RGBA images through a grey mask, as a pass-through group with a
// layer mask mixes the composite below it with its own: colour weighted by
// each image's alpha, alpha interpolated.
//
//   mask-mix A.png B.png MASK.png OUT.png [--opacity F] [--depth 8|16|float]
//
// See usage() for the details.

#include "ToolApplication.h"
#include "datastorage/kernels/ipol3/DataProcessing_ipol3.h"
#include "datastorage/kernels/ipol5/DataProcessing_ipol5.h"
#include "datastorage/processing/ProcessingDriver.h"

#include "ToolArgs.h"
#include "ToolImages.h"

#include <QGuiApplication>
#include <QCoreApplication>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace ToolImages;

namespace {

void usage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: mask-mix A B MASK OUT [--opacity F] [--depth 8|16|float]\n"
                 "\n"
                 "Mixes images A and B (as imgconv reads them, the same size) through the grey\n"
                 "image MASK: black keeps A, white gives B, grey mixes them. With t = mask x\n"
                 "opacity, the colour is (A a_A (1 - t) + B a_B t) / (a_A (1 - t) + a_B t) and\n"
                 "the alpha a_A (1 - t) + a_B t. OUT is written as PNG (or the format of its\n"
                 "extension).\n"
                 "\n"
                 "  --opacity F   scales the mask, from 0 to 1 (default 1)\n"
                 "  --depth D     the sample type the mix is computed and stored in: 8 (8-bit,\n"
                 "                the default), 16 (16-bit) or float; 16 and float write a\n"
                 "                16-bit image\n"
                 "\n"
                 "Exit code 1 on any error.\n");
}

int fail(const QString& message)
{
    std::fprintf(stderr, "mask-mix: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Help is answered before the application object exists, so asking for it neither starts the
    // GUI platform nor touches a file.
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    // A GUI application on the offscreen platform: an SVG's text is laid out
    // with the font database, as imgconv lays it out.
    ToolApplication::Offscreen<QGuiApplication> app(argc, argv);
    ToolArgs parsed;
    const QStringList options = {QStringLiteral("--opacity"), QStringLiteral("--depth")};
    // A value in exitCode means the run is over and becomes the exit code; otherwise parsed is
    // ready for the lines below. The two option names must be the ones looked up afterwards with
    // parsed.value.
    if (const auto exitCode = startTool(options, usage, fail, parsed))
        return *exitCode;
    const QStringList& files = parsed.files;
    const QString opacityText = parsed.value(QStringLiteral("--opacity"), QStringLiteral("1"));
    const QString depthText = parsed.value(QStringLiteral("--depth"), QStringLiteral("8"));
    if (files.size() != 4) {
        usage(stderr);
        return fail(QStringLiteral("expected the files A, B, MASK and OUT"));
    }
    bool ok = false;
    const float opacity = opacityText.toFloat(&ok);
    // The range test is negated rather than written as two "outside" tests: NaN compares false
    // with everything, so a parsed "nan" fails here, while "opacity < 0 || opacity > 1" would let
    // it through.
    if (!ok || !(opacity >= 0.0f && opacity <= 1.0f))
        return fail(QStringLiteral("bad opacity '%1': expected a number from 0 to 1").arg(opacityText));
    ChannelType type = ChannelType_UInt8;
    if (!parseDepth(depthText, type))
        return fail(QStringLiteral("bad depth '%1': expected 8, 16 or float").arg(depthText));

    // Checked before the inputs are decoded, so a refused output name ends the run without that
    // work.
    if (const QString refused = OutputsRefusal({files[3]}); !refused.isEmpty())
        return fail(refused);
    QString error;
    QImage a = readImage(files[0], error);
    if (a.isNull())
        return fail(error);
    QImage b = readImage(files[1], error);
    if (b.isNull())
        return fail(error);
    QImage mask = readImage(files[2], error);
    if (mask.isNull())
        return fail(error);
    // Everything below takes its width and height from A alone, so B and the mask have to match it
    // exactly before a region is processed.
    if (a.size() != b.size() || a.size() != mask.size())
        return fail(QStringLiteral("the images differ in size: %1x%2, %3x%4, mask %5x%6")
                        .arg(a.width())
                        .arg(a.height())
                        .arg(b.width())
                        .arg(b.height())
                        .arg(mask.width())
                        .arg(mask.height()));
    const int w = a.width(), h = a.height();
    // The product is formed in 64 bits because two int sides can overflow. The limit is 2^28
    // pixels: 16384 x 16384 just passes, and at 8 bytes per RGBA64 pixel each such image already
    // takes 2 GiB.
    if (int64_t(w) * h > (int64_t(1) << 28))
        return fail(QStringLiteral("%1x%2 is too large").arg(w).arg(h));

    // Every input is read at 16 bits (8-bit files widen exactly, v x 257)
    // and converted once into the working type.
    a = a.convertToFormat(QImage::Format_RGBA64);
    // RGBA64 holds straight, not premultiplied, colour. The mix applies the alpha weights itself,
    // so premultiplied input would be weighted twice.
    b = b.convertToFormat(QImage::Format_RGBA64);
    mask = mask.convertToFormat(QImage::Format_Grayscale16);
    QImage out(w, h, QImage::Format_RGBA64);
    // A conversion that cannot allocate returns a null image, so this one test covers the three
    // conversions and the new output.
    if (a.isNull() || b.isNull() || mask.isNull() || out.isNull())
        return fail(QStringLiteral("out of memory for %1x%2").arg(w).arg(h));

    // The two numbers are the components per pixel and the index of the wanted one: the grey mask
    // has a single component, and alpha is the last of four. These three channels are made once
    // and reused by the colour passes and the alpha pass.
    const DataChannel maskChannel = componentChannel(mask, 1, 0, type);
    const DataChannel alphaA = componentChannel(a, 4, 3, type);
    const DataChannel alphaB = componentChannel(b, 4, 3, type);

    // Colour: one processor for the three channels.
    BaseDataProcessing::ptr_t colourMix = createDataProcessing_ipol5(type, type, type, type);
    BaseDataProcessing::ptr_t alphaMix = createDataProcessing_ipol3(type, type, type, type);
    if (!colourMix || !alphaMix)
        return fail(QStringLiteral("no mixing kernels for the depth %1").arg(depthText));
    // Both processors need the same opacity, since the colour is divided by the very alpha the
    // other one stores. With a_A = 1, a_B = 0.5, mask 0.5 and opacity 1, t is 0.5: the alpha
    // becomes 0.5 + 0.25 = 0.75 and the colour (0.5 A + 0.25 B) / 0.75, two thirds A and one third
    // B.
    colourMix->setParameter(opacity);
    alphaMix->setParameter(opacity);

    const IRect all(0, 0, w, h);
    // The colour channels live for one pass only, so the working copies of red, green and blue are
    // never held together.
    for (int c = 0; c < 3; ++c) {
        const DataChannel colourA = componentChannel(a, 4, c, type);
        const DataChannel colourB = componentChannel(b, 4, c, type);
        DataChannel result(ISize(w, h), type);
        sProcessingTarget target;
        target.channel = &result;
        target.region.assign(all);
        // The order of the inputs carries the meaning: A with its alpha, B with its alpha, then
        // the mask. Swapping the pairs would turn the mask round, with black keeping B.
        applyProcessing5(*colourMix, target, {&colourA}, {&alphaA}, {&colourB}, {&alphaB}, {&maskChannel});
        storeComponent(out, result, c);
    }
    DataChannel alpha(ISize(w, h), type);
    sProcessingTarget target;
    target.channel = &alpha;
    target.region.assign(all);
    // Alpha is interpolated without weights, so this kernel takes just the two alphas and the
    // mask.
    applyProcessing3(*alphaMix, target, {&alphaA}, {&alphaB}, {&maskChannel});
    storeComponent(out, alpha, 3);

    // The image in memory is 16-bit at each depth, so the working type goes along to tell the
    // writer which depth was asked for. An empty string means success.
    const QString written = writeResult(out, type, files[3]);
    return written.isEmpty() ? 0 : fail(written);
}
