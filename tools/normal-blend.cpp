// Composites a layer over a backdrop with the Normal blend, as layer
// compositing does: the colour channels through the Normal blend kernels,
// the alpha through the alpha-blend kernels.
//
//   normal-blend BACKDROP.png LAYER.png OUT.png [--opacity F] [--depth 8|16|float]
//
// See usage() for the details.

#include "ToolApplication.h"
#include "datastorage/kernels/alphablend/DataProcessing_alpha_blend.h"
#include "datastorage/kernels/blend/DataProcessing_blend.h"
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
                 "usage: normal-blend BACKDROP LAYER OUT [--opacity F] [--depth 8|16|float]\n"
                 "\n"
                 "Composites image LAYER over image BACKDROP (as imgconv reads them, the same\n"
                 "size) with the Normal blend mode: with the layer's alpha a2 scaled by the\n"
                 "opacity, the alpha is a1 + a2 - a1 a2 and the colour the layer's over the\n"
                 "backdrop's, weighted by the alphas. OUT is written as PNG (or the format of\n"
                 "its extension).\n"
                 "\n"
                 "  --opacity F   the layer's opacity, from 0 to 1 (default 1)\n"
                 "  --depth D     the sample type the composite is computed and stored in: 8\n"
                 "                (8-bit, the default), 16 (16-bit) or float; 16 and float\n"
                 "                write a 16-bit image\n"
                 "\n"
                 "Exit code 1 on any error.\n");
}

int fail(const QString& message)
{
    std::fprintf(stderr, "normal-blend: %s\n", qPrintable(message));
    return 1;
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
    const QStringList options = {QStringLiteral("--opacity"), QStringLiteral("--depth")};
    if (const auto exitCode = startTool(options, usage, fail, parsed))
        return *exitCode;
    const QStringList& files = parsed.files;
    if (files.size() != 3) {
        usage(stderr);
        return fail(QStringLiteral("expected the files BACKDROP, LAYER and OUT"));
    }
    // The defaults are given as text, so they run through the same parsing and checks as a typed
    // value.
    const QString opacityText = parsed.value(QStringLiteral("--opacity"), QStringLiteral("1"));
    const QString depthText = parsed.value(QStringLiteral("--depth"), QStringLiteral("8"));
    bool ok = false;
    const float opacity = opacityText.toFloat(&ok);
    // Written as a negated range test so that NaN fails too: toFloat() accepts "nan", and each
    // comparison with it is false.
    if (!ok || !(opacity >= 0.0f && opacity <= 1.0f))
        return fail(QStringLiteral("bad opacity '%1': expected a number from 0 to 1").arg(opacityText));
    ChannelType type = ChannelType_UInt8;
    if (!parseDepth(depthText, type))
        return fail(QStringLiteral("bad depth '%1': expected 8, 16 or float").arg(depthText));

    if (const QString refused = OutputsRefusal({files[2]}); !refused.isEmpty())
        return fail(refused);
    QString error;
    QImage backdrop = readImage(files[0], error);
    if (backdrop.isNull())
        return fail(error);
    QImage layer = readImage(files[1], error);
    if (layer.isNull())
        return fail(error);
    if (backdrop.size() != layer.size())
        return fail(QStringLiteral("the images differ in size: %1x%2 and %3x%4")
                        .arg(backdrop.width())
                        .arg(backdrop.height())
                        .arg(layer.width())
                        .arg(layer.height()));
    const int w = backdrop.width(), h = backdrop.height();
    // The limit is 2^28 pixels, so 16384 x 16384 just passes; at 8 bytes a pixel that is 2 GiB for
    // each RGBA64 image. The product is taken in 64 bits because 50000 x 50000 would overflow an
    // int before the test.
    if (int64_t(w) * h > (int64_t(1) << 28))
        return fail(QStringLiteral("%1x%2 is too large").arg(w).arg(h));

    // RGBA64 holds four 16-bit components in the order red, green, blue, alpha, with the colours
    // not multiplied by the alpha. The component indices below rely on that order, and the blend,
    // which weights by the alphas itself, needs the plain colours.
    backdrop = backdrop.convertToFormat(QImage::Format_RGBA64);
    layer = layer.convertToFormat(QImage::Format_RGBA64);
    QImage out(w, h, QImage::Format_RGBA64);
    // A failed allocation leaves a null image, in the conversions as in the new one, so one test
    // covers all three.
    if (backdrop.isNull() || layer.isNull() || out.isNull())
        return fail(QStringLiteral("out of memory for %1x%2").arg(w).arg(h));

    // Taken out once, since each colour pass reads both alphas unchanged.
    const DataChannel alpha1 = componentChannel(backdrop, 4, 3, type);
    const DataChannel alpha2 = componentChannel(layer, 4, 3, type);

    // One processor for the three colour channels; the alpha is the union of
    // the backdrop's with the layer's weakened by the opacity.
    BaseDataProcessing::ptr_t colourBlend = createDataProcessing_blend(type, type, type, type, type);
    BaseDataProcessing::ptr_t alphaBlend = createDataProcessing_alpha_blend(type, type, type);
    // Has to come before setParameter(), which would go through a null pointer if there is no
    // processor for the type.
    if (!colourBlend || !alphaBlend)
        return fail(QStringLiteral("no blend kernels for the depth %1").arg(depthText));
    // Both get the same opacity, or the colours would be weighted by another alpha than the one
    // stored. By the formula in usage(), a1 = 0.5, a2 = 0.5 and opacity 0.5 give a layer alpha of
    // 0.25 and a result of 0.5 + 0.25 - 0.125 = 0.625.
    colourBlend->setParameter(opacity);
    alphaBlend->setParameter(opacity);

    const IRect all(0, 0, w, h);
    for (int c = 0; c < 3; ++c) {
        const DataChannel colour1 = componentChannel(backdrop, 4, c, type);
        const DataChannel colour2 = componentChannel(layer, 4, c, type);
        DataChannel result(ISize(w, h), type);
        sProcessingTarget target;
        // target keeps a pointer to result, so result must outlive the call.
        target.channel = &result;
        target.region.assign(all);
        // The backdrop's colour and alpha come first, then the layer's; swapping the pairs would
        // put the backdrop on top.
        applyProcessing4(*colourBlend, target, {&colour1}, {&alpha1}, {&colour2}, {&alpha2});
        // Stored within the loop so that the channels of one colour are freed before the next is
        // taken out.
        storeComponent(out, result, c);
    }
    DataChannel alpha(ISize(w, h), type);
    sProcessingTarget target;
    target.channel = &alpha;
    target.region.assign(all);
    applyProcessing2(*alphaBlend, target, {&alpha1}, {&alpha2});
    storeComponent(out, alpha, 3);

    // out is RGBA64 whatever the depth, so the sample type is passed along as well.
    const QString written = writeResult(out, type, files[2]);
    return written.isEmpty() ? 0 : fail(written);
}
