// Draws every blend mode into one sheet, as layer compositing applies them:
// for each mode a backdrop ramp with a layer ramp composited onto it.
//
//   blendsheet OUT.png [--type u8|u16|float] [--model rgb|cmyk|lab] [--simd off|auto]
//
// See usage() for the details.

#include "document/combine/LayerCombiner.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/SimdLevel.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneImage.h"

#include "cmm/profile/Profile.h"

#include "ToolApplication.h"
#include "ToolArgs.h"
#include "ToolImages.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using Ilvex::Document::LayerCombiner;

namespace {

// A square of 160 gives ramp positions from 0/159 to 159/159, so both ends of every ramp are
// reached exactly.
constexpr int Tile = 160;  // one mode's square
constexpr int Label = 22;  // the caption's band below it
constexpr int Gap = 8;
constexpr int Columns = 7;

// The modes in the order of the blend-mode menus, Pass Through first (it
// composites nothing: its tile shows the backdrop).
constexpr int Modes[] = {1,  2,  3,  10, 11, 12, 13, 14, 20, 21, 22, 23, 24, 30,
                         31, 32, 34, 33, 35, 36, 40, 41, 42, 43, 51, 52, 53, 54};

// The text names 28 modes, the number of entries in Modes, so a mode added to or taken from the
// table needs this text changed too. The stream is a parameter because wrong arguments print the
// same text to stderr.
void usage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: blendsheet OUT.png [--type u8|u16|float] [--model rgb|cmyk|lab] [--simd off|auto]\n"
                 "\n"
                 "Draws all 28 blend modes in a grid. In each tile an opaque backdrop ramp\n"
                 "(left to right) lies under a layer ramp (top to bottom) composited in that\n"
                 "mode; the layer is opaque in its upper two thirds and fades in from left to\n"
                 "right in the lower third. The mode's name stands under its tile.\n"
                 "\n"
                 "  --type T    the sample type of both planes: u8 (the default), u16 or float\n"
                 "  --model M   the colour model: rgb (the default), cmyk or lab; CMYK and Lab\n"
                 "              are shown through the working profile of their colour space\n"
                 "  --simd S    off: every kernel runs its scalar loops; auto (the default): the\n"
                 "              SSE2 rows where the processor has them, so that both paths can\n"
                 "              be rendered and compared\n"
                 "\n"
                 "Exit code 1 on any error.\n");
}

// Returns the exit code, so that a caller can report and leave with one `return fail(...)`.
int fail(const QString& message)
{
    std::fprintf(stderr, "blendsheet: %s\n", qPrintable(message));
    return 1;
}

using Ramp = std::function<float(float x, float y)>;

// A channel of the tile's size whose sample at (x, y) is f(u, v), u and v the
// position as fractions 0..1.
DataChannel rampChannel(const Ramp& f, ChannelType type)
{
    std::vector<float> samples(size_t(Tile) * Tile);
    for (int y = 0; y < Tile; ++y)
        for (int x = 0; x < Tile; ++x)
            samples[size_t(y) * Tile + x] = f(float(x) / (Tile - 1), float(y) / (Tile - 1));
    // The ramp is stored as float first and converted to the wanted sample type as a whole, so all
    // types start from the same samples. The last argument of setData is the length of a source
    // row in bytes: 160 floats of 4 bytes, 640.
    DataChannel channel(ISize(Tile, Tile), ChannelType_Float);
    setData(channel, IRect(0, 0, Tile, Tile), samples.data(), unsigned(Tile * sizeof(float)));
    return type == ChannelType_Float ? channel : DataChannel(channel, type);
}

// The three vectors run in parallel: ramp i belongs to channel i. makePlane indexes the ramps by
// the channel's position without a check, so each list needs at least as many ramps as there are
// channels.
struct Model {
    std::vector<int> channels;
    std::vector<Ramp> backdrop; // one ramp per colour channel
    std::vector<Ramp> layer;
};

// Any name other than cmyk and lab yields the RGB model, so main has to reject unknown names
// first. Backdrop ramps depend on x alone and layer ramps on y alone; a tile thus crosses each
// backdrop value with each layer value.
Model modelOf(const QString& name)
{
    Model m;
    if (name == QLatin1String("cmyk")) {
        m.channels = {ChannelId_Cyan, ChannelId_Magenta, ChannelId_Yellow, ChannelId_Black};
        m.backdrop = {[](float x, float) { return x; }, [](float x, float) { return 1.0f - x; },
                      [](float, float) { return 0.25f; }, [](float x, float) { return 0.1f * x; }};
        m.layer = {[](float, float) { return 0.2f; }, [](float, float y) { return y; },
                   [](float, float y) { return 1.0f - y; }, [](float, float) { return 0.0f; }};
    } else if (name == QLatin1String("lab")) {
        m.channels = {ChannelId_L, ChannelId_A, ChannelId_B};
        // The second channel climbs from 0.3 to 0.7 while the third falls from 0.7 to 0.3; both
        // pass 0.5 in the middle of the tile.
        m.backdrop = {[](float x, float) { return x; }, [](float x, float) { return 0.3f + 0.4f * x; },
                      [](float x, float) { return 0.7f - 0.4f * x; }};
        m.layer = {[](float, float y) { return 1.0f - y; }, [](float, float y) { return 0.5f + 0.3f * y; },
                   [](float, float) { return 0.5f; }};
    } else {
        m.channels = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
        // Scaling the sine by 0.5 and shifting it by 0.5 keeps the samples within 0..1. Green
        // peaks near x = 0.26, is lowest near x = 0.79 and ends at about 0.36, so it follows
        // neither red nor blue.
        m.backdrop = {[](float x, float) { return x; }, [](float x, float) { return 0.5f + 0.5f * std::sin(6.0f * x); },
                      [](float x, float) { return 1.0f - x; }};
        m.layer = {[](float, float y) { return y; }, [](float, float y) { return 1.0f - y; },
                   [](float, float y) { return 0.5f + 0.5f * std::cos(5.0f * y); }};
    }
    return m;
}

// Alpha is added here because Model::channels lists the colour channels only. The same mask
// creates the planes and tells the combiner which channels to work on, so the two can't drift
// apart.
uint32_t maskOf(const std::vector<int>& ids)
{
    uint32_t mask = channelBit(ChannelId_Alpha);
    for (int id : ids)
        mask |= channelBit(id);
    return mask;
}

// Builds one plane from a ramp per colour channel plus a separate alpha ramp, with all channels in
// the same sample type and of the tile's size.
PixelPlane makePlane(const Model& model, const std::vector<Ramp>& ramps, const Ramp& alpha, ChannelType type)
{
    PixelPlane plane(maskOf(model.channels), type, ISize(Tile, Tile));
    for (size_t i = 0; i < model.channels.size(); ++i)
        plane.setChannel(ChannelId(model.channels[i]), rampChannel(ramps[i], type));
    plane.setChannel(ChannelId_Alpha, rampChannel(alpha, type));
    return plane;
}

} // namespace

int main(int argc, char** argv)
{
    // A request for help is answered before the application object exists.
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    // The sheet is drawn into an image, never shown: no display is needed.
    ToolApplication::Offscreen<QGuiApplication> app(argc, argv);
    ToolArgs parsed;
    const QStringList options = {QStringLiteral("--type"), QStringLiteral("--model"), QStringLiteral("--simd")};
    if (const auto exitCode = startTool(options, usage, fail, parsed))
        return *exitCode;
    if (parsed.files.size() != 1) {
        usage(stderr);
        return fail(QStringLiteral("expected one output file"));
    }
    const QString typeText = parsed.value(QStringLiteral("--type"), QStringLiteral("u8"));
    const QString modelText = parsed.value(QStringLiteral("--model"), QStringLiteral("rgb"));
    // Has no value until one of the branches sets it; the last branch leaves the program, so it is
    // never read unset.
    ChannelType type;
    if (typeText == QLatin1String("u8"))
        type = ChannelType_UInt8;
    else if (typeText == QLatin1String("u16"))
        type = ChannelType_UInt16;
    else if (typeText == QLatin1String("float"))
        type = ChannelType_Float;
    else
        return fail(QStringLiteral("bad type '%1': expected u8, u16 or float").arg(typeText));
    // Checked here because modelOf would silently draw an unknown model as RGB.
    if (modelText != QLatin1String("rgb") && modelText != QLatin1String("cmyk") && modelText != QLatin1String("lab"))
        return fail(QStringLiteral("bad model '%1': expected rgb, cmyk or lab").arg(modelText));

    // The level is set before the first plane is made, so one sheet is drawn at one level
    // throughout.
    const QString simdText = parsed.value(QStringLiteral("--simd"), QStringLiteral("auto"));
    if (simdText == QLatin1String("off"))
        Testing::overrideSimdLevel(0);
    else if (simdText != QLatin1String("auto"))
        return fail(QStringLiteral("bad simd '%1': expected off or auto").arg(simdText));
    // An unacceptable output path ends the run before anything is drawn. An empty text means that
    // there is no objection.
    if (const QString refused = OutputsRefusal({parsed.files[0]}); !refused.isEmpty())
        return fail(refused);
    const Model model = modelOf(modelText);
    const PixelPlane backdrop = makePlane(model, model.backdrop, [](float, float) { return 1.0f; }, type);
    // Opaque above, fading in from left to right in the lower third.
    const PixelPlane layer =
        makePlane(model, model.layer, [](float x, float y) { return y < 2.0f / 3.0f ? 1.0f : x; }, type);
    DataChannel layerAlpha = *layer.channel(ChannelId_Alpha);

    const int count = int(std::size(Modes));
    // Division rounded up: 28 modes in 7 columns give (28 + 6) / 7 = 4 rows, and a 29th mode would
    // open a fifth.
    const int rows = (count + Columns - 1) / Columns;
    // One gap before the first tile and one after each: 8 + 7 * 168 = 1184 pixels wide and 8 + 4 *
    // 190 = 768 high.
    QImage sheet(Gap + Columns * (Tile + Gap), Gap + rows * (Tile + Label + Gap), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(13);
    painter.setFont(font);

    // One pool serves all the modes, so the combiner's working memory can be kept from tile to
    // tile.
    LayerCombiner::ScratchPool scratch;
    RectRegion all;
    all.assign(IRect(0, 0, Tile, Tile));
    for (int i = 0; i < count; ++i) {
        // The composite is read back from this plane, so each mode starts again from the backdrop
        // and not from the result of the mode before.
        PixelPlane plane = backdrop;
        LayerCombiner::CombineByMode(plane, all, maskOf(model.channels), layer, &layerAlpha, IPoint(0, 0), 1.0f,
                                     IPoint(0, 0), Modes[i], true, &scratch, 0);
        QImage image;
        planeToImage(image, {}, plane, true);
        if (image.isNull())
            return fail(QStringLiteral("cannot show the %1 planes").arg(modelText));
        // Tiles fill the rows from left to right. Index 9 is column 2 of row 1: x = 8 + 2 * 168 =
        // 344, y = 8 + 190 = 198.
        const int x = Gap + (i % Columns) * (Tile + Gap);
        const int y = Gap + (i / Columns) * (Tile + Label + Gap);
        painter.drawImage(x, y, image);
        painter.setPen(Qt::black);
        painter.drawText(QRect(x, y + Tile, Tile, Label), Qt::AlignCenter,
                         LayerCombiner::GetModeDisplayName(Modes[i]));
    }
    // Painting has to be finished before the sheet is written. On the early return inside the loop
    // the painter, declared after the sheet, is destroyed before it.
    painter.end();

    // writeImage answers with an error text, empty on success, which becomes the exit code here.
    const QString written = ToolImages::writeImage(sheet, parsed.files[0]);
    return written.isEmpty() ? 0 : fail(written);
}
