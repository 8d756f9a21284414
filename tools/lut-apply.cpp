// lut-apply IN.png LUT.cube|LUT.3dl OUT.png [--trilinear]: an image through a ".cube" or ".3dl" LUT, as the 3D LUT
// adjustment applies it (tetrahedral unless --trilinear). 8-bit images are
// worked in 8 bits, deeper ones in 16; alpha passes through.
//
// lut-convert IN OUT: a LUT file written in the format of the output's suffix.

#include "ToolApplication.h"
#include "ToolArgs.h"
#include "ToolImages.h"
#include "ToolLut.h"

#include "document/lut/Lut3DKernel.h"
#include "document/lut/LutFiles.h"

#include <QGuiApplication>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace Ilvex::Document;
using namespace ToolImages;

namespace {

// One source, two programs: lut-convert is built with ILVEX_LUT_CONVERT.
constexpr bool convertMode()
{
#ifdef ILVEX_LUT_CONVERT
    return true;
#else
    return false;
#endif
}

void usage(std::FILE* to)
{
    if (convertMode())
        std::fprintf(to, "usage: lut-convert IN.cube|IN.3dl OUT.cube|OUT.3dl\n"
                             "  Reads a LUT file and writes it in the format of OUT's suffix.\n");
    else
        std::fprintf(to, "usage: lut-apply IN.png LUT.cube|LUT.3dl OUT.png [--trilinear]\n"
                             "  Maps the image's red, green and blue through the LUT (tetrahedral\n"
                             "  interpolation unless --trilinear); alpha passes through.\n");
}

int fail(const QString& message)
{
    std::fprintf(stderr, "%s: %s\n", convertMode() ? "lut-convert" : "lut-apply", qPrintable(message));
    return 2;
}

bool readLut(const QString& path, Lut3DParams& record, QString& error)
{
    record.lut = std::make_shared<cLUT_1D3_3D>();
    if (!readToolLut(path, record, error))
        return false;
    if (!record.lut->HasData()) {
        error = QStringLiteral("%1: holds no table").arg(path);
        return false;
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
    if (const auto exitCode = startTool({}, usage, fail, parsed, {QStringLiteral("--trilinear")}))
        return *exitCode;
    QString error;
    Lut3DParams record;
    if (convertMode()) {
        if (parsed.files.size() != 2 || !parsed.flags.isEmpty()) {
            usage(stderr);
            return fail(QStringLiteral("expected an input and an output file"));
        }
        if (const QString refused = OutputsRefusal({parsed.files[1]}); !refused.isEmpty())
            return fail(refused);
        if (!readLut(parsed.files[0], record, error))
            return fail(error);
        if (QString why; !WriteLutFile(record, parsed.files[1], &why))
            return fail(QStringLiteral("cannot write %1: %2").arg(parsed.files[1], why));
        return 0;
    }
    if (parsed.files.size() != 3) {
        usage(stderr);
        return fail(QStringLiteral("expected an image, a LUT and an output image"));
    }
    if (const QString refused = OutputsRefusal({parsed.files[2]}); !refused.isEmpty())
        return fail(refused);
    const QImage image = readImage(parsed.files[0], error);
    if (image.isNull())
        return fail(error);
    if (!readLut(parsed.files[1], record, error))
        return fail(error);
    PixelPlane pixels = sourcePlane(image);
    RectRegion all;
    all.add(pixels.rect());
    ApplyLut3D(record.lut, parsed.flags.contains(QStringLiteral("--trilinear")), pixels, pixels, all, nullptr);

    QImage out = image.convertToFormat(QImage::Format_RGBA64);
    storeComponent(out, *pixels.channel(ChannelId_Red), 0);
    storeComponent(out, *pixels.channel(ChannelId_Green), 1);
    storeComponent(out, *pixels.channel(ChannelId_Blue), 2);
    const QString written = writeResult(out, pixels.channelType(ChannelId_Red), parsed.files[2]);
    if (!written.isEmpty())
        return fail(written);
    return 0;
}
