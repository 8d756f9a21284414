// Applies one adjustment to an image the way a document shows it: the image
// as a raster layer, an adjustment layer (Normal, 100 %) above it, the
// whole rendered through the scene graph.
//
//   adjust-apply IN OUT KIND[:key=value,...] [--depth 8|16|float] [--model rgb|gray|cmyk|lab]
//   adjust-apply --sheet OUT IN [--depth ...] [--model ...]
//
// See usage() for the details.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "document/adjust/AdjustmentKinds.h"
#include "document/adjust/kinds/Levels.h"
#include "document/adjust/kinds/ToneShorthand.h"
#include "document/combine/LayerCombiner.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/ColorModel.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "document/scene/SceneGraph.h"

#include "ToolApplication.h"
#include "ToolArgs.h"
#include "ToolAutoLevels.h"
#include "ToolImages.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace Ilvex::Document;
using namespace Ilvex::Document::Detail;

namespace {

// Builds a small two-layer document around an image, renders it once and writes the picture. main
// checks the command line, reads the image and gets an adjustment from parseKind or autoKind;
// applyOnce then passes it through makeDocument to render. The sheet takes the same path once per
// kind, on a reduced copy of the image. The helpers report failure by a null image or pointer and
// put the reason in a shared error string, which main turns into an exit code through fail. The
// colour mask handed around never includes alpha; makeDocument adds it.
constexpr int ExitError = 2;
constexpr std::uint32_t AlphaBit = channelBit(ChannelId_Alpha);
constexpr std::uint32_t RgbBits = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);
// The index in this array is also the component index given to storeComponent, so the order must
// stay that of an RGBA pixel.
const ChannelId RgbaIds[4] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha};
// The longest side of one tile of the sheet.
constexpr int SheetTileSide = 256;
constexpr int SheetColumns = 4;
// Height kept free under each picture. The label's rectangle uses 30 of these pixels, and drawText
// clips what does not fit, so long settings are cut off instead of running into the next row.
constexpr int SheetLabelHeight = 34;

// Built from the registry at each call, so the help text and the "unknown adjustment" message name
// exactly the kinds that can be asked for.
QString kindNames()
{
    QStringList names;
    for (const AdjustmentKind& kind : AdjustmentKinds())
        names << QString::fromLatin1(kind.name);
    return names.isEmpty() ? QStringLiteral("(none registered)") : names.join(QStringLiteral(", "));
}

// main hands this to usageRequested before the application object exists, so it must keep working
// without one.
void usage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: adjust-apply IN OUT KIND[:key=value,...] [--depth 8|16|float]\n"
                 "                    [--model rgb|gray|cmyk|lab]\n"
                 "       adjust-apply --sheet OUT IN [--depth ...] [--model ...]\n"
                 "\n"
                 "Makes an opaque document of the image IN (as imgconv reads it) in the colour\n"
                 "model and sample depth asked for (default rgb, 8), the image as a raster layer\n"
                 "with an adjustment layer of KIND above it (Normal, 100 %%), renders it through\n"
                 "the scene graph and writes the result to OUT as an RGB PNG: 8 bits per\n"
                 "component for --depth 8, else 16. Gray, CMYK and Lab documents are converted\n"
                 "from and back to RGB with the working profiles.\n"
                 "\n"
                 "  KIND      one of: %s\n"
                 "            followed by the adjustment's settings keys, as it stores them:\n"
                 "            Threshold:Threshold=40, BrightnessContrast:Brightness=30,Contrast=-20;\n"
                 "            missing keys keep their defaults; short names: huesat, bw,\n"
                 "            brightness, gradnoise, gradsolid, selective; and\n"
                 "            auto[:algorithm=mono|per,shadows=P,highlights=P], the Levels that\n"
                 "            the automatic colour correction sets from the image (RGB only)\n"
                 "  --sheet   writes one labelled tile per kind, each with its sample settings,\n"
                 "            after a tile of the image itself\n"
                 "\n"
                 "Exit code 2 on any error, with the reason on standard error.\n",
                 qPrintable(kindNames()));
}

// Returns the exit code, so a caller can report and leave in one statement: return fail(...).
int fail(const QString& message)
{
    std::fprintf(stderr, "adjust-apply: %s\n", qPrintable(message));
    return ExitError;
}

// The names are compared with case. For an unknown name the result is false and colours keeps its
// old value. Alpha is left out on purpose of the mask: main compares it with RgbBits, and
// makeDocument adds the alpha bit itself.
bool parseModel(const QString& text, std::uint32_t& colours)
{
    if (text == QLatin1String("rgb"))
        colours = RgbBits;
    else if (text == QLatin1String("gray"))
        colours = channelBit(ChannelId_Gray);
    else if (text == QLatin1String("cmyk"))
        colours = channelBit(ChannelId_Cyan) | channelBit(ChannelId_Magenta) | channelBit(ChannelId_Yellow) |
                  channelBit(ChannelId_Black);
    else if (text == QLatin1String("lab"))
        colours = channelBit(ChannelId_L) | channelBit(ChannelId_A) | channelBit(ChannelId_B);
    else
        return false;
    return true;
}

// "KIND[:key=value,...]" as a new adjustment; null with the reason.
// Short names for kinds whose registered names are long.
QString kindName(const QString& name)
{
    static const std::pair<const char*, const char*> aliases[] = {
        {"huesat", "HueSaturation"},      {"bw", "BlackAndWhite"},         {"brightness", "BrightnessContrast"},
        {"gradnoise", "GradientMapNoise"}, {"gradsolid", "GradientMapSolid"}, {"selective", "SelectiveColor"},
    };
    // "BW" and "bw" both become "BlackAndWhite". A name that is not an alias comes back unchanged,
    // so full names pass through and a mistyped one reaches the error message as it was written.
    for (const auto& [alias, full] : aliases)
        if (name.compare(QLatin1String(alias), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(full);
    return name;
}

// "auto[:algorithm=mono|per,shadows=P,highlights=P]": Levels with the black
// and white points that the automatic colour correction sets from the image's
// red, green and blue histograms at the working depth.
Adjustment::ptr_t autoKind(const QString& text, const QImage& image, ChannelType depth, QString& error)
{
    // Starts from the defaults, and only the keys present overwrite them; plain "auto" and "auto:"
    // therefore give the same result.
    AutoColorOptions options;
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        // Empty parts are skipped, so a doubled or trailing comma does no harm:
        // "shadows=1,,highlights=2" gives two pairs.
        for (const QString& pair : text.mid(colon + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            // The value is everything after the first equals sign. "shadows=1=2" thus gives "1=2",
            // which fails as a number, and a pair without an equals sign has an empty value, which
            // fails too.
            const QString key = pair.section(QLatin1Char('='), 0, 0), value = pair.section(QLatin1Char('='), 1);
            bool ok = true;
            if (key == QLatin1String("algorithm") && (value == QLatin1String("mono") || value == QLatin1String("per"))) {
                // "mono" sets 1 and "per" sets 2. Another value for algorithm does not match this
                // branch or the next one and ends in the error below.
                options.Algorithm = value == QLatin1String("per") ? 2 : 1;
            } else if (key == QLatin1String("shadows") || key == QLatin1String("highlights")) {
                const float v = value.toFloat(&ok);
                // Both limits are allowed. A NaN parses as a number but fails the comparisons, so
                // it is refused as well.
                ok = ok && v >= 0.0f && v <= 9.99f;
                (key == QLatin1String("shadows") ? options.ShadowsClip : options.HighlightsClip) = v;
            } else {
                ok = false;
            }
            if (!ok) {
                error = QStringLiteral("'%1': auto takes algorithm=mono|per, shadows=P and highlights=P "
                                       "(percent, 0 to 9.99)")
                            .arg(pair);
                return {};
            }
        }
    }
    auto* levels = new Adjustment_Levels;
    // The smart pointer takes the new object at once; the raw pointer stays only to reach params,
    // which the base type does not offer here.
    Adjustment::ptr_t adj(levels);
    levels->params = ToolImages::autoLevels(image, depth, options);
    return adj;
}

// A null result means that error has been filled. "Threshold:Threshold=40" splits at the first
// colon into the name "Threshold" and the settings "Threshold=40"; without a colon the settings
// are empty and the defaults stand.
Adjustment::ptr_t parseKind(const QString& text, QString& error)
{
    const int colon = text.indexOf(QLatin1Char(':'));
    // Aliases are resolved before the lookup, and the full name is also what ExpandToneShorthand
    // gets to tell which kind's settings it is given.
    const QString name = kindName(colon < 0 ? text : text.left(colon));
    const AdjustmentKind* kind = FindAdjustmentKind(name);
    if (!kind) {
        error = QStringLiteral("unknown adjustment '%1'; known: %2").arg(name, kindNames());
        return {};
    }
    Adjustment::ptr_t adj =
        MakeAdjustment(*kind, colon < 0 ? QString() : ExpandToneShorthand(name, text.mid(colon + 1)));
    if (!adj)
        error = QStringLiteral("'%1': settings are key=value pairs separated by commas").arg(text);
    return adj;
}

// The document: the image in the model and depth, opaque, as one raster
// layer; the adjustment layer above it.
DocumentData::ptr_t makeDocument(const QImage& image, std::uint32_t colours, ChannelType depth,
                                 const Adjustment::ptr_t& adjustment)
{
    const PixelPlane rgb = ToolImages::sourcePlane(image);
    const ISize size = rgb.size();
    // This plane already has the document's channels and depth, so the conversion out of RGB
    // happens once, in convertFrom, before the layer sees the pixels.
    PixelPlane::ptr_t pixels(new PixelPlane(colours | AlphaBit, depth, size));
    pixels->convertFrom(rgb, rgb.rect(), IPoint(0, 0));
    // The fill value carries its own format, a single 8-bit alpha sample. 255 therefore stands for
    // full opacity at each depth, and the colour channels are not touched.
    const std::uint8_t opaque = 255;
    pixels->fillRect(pixels->rect(), &opaque, PixelFormat(AlphaBit, ChannelType_UInt8));

    DocumentData::ptr_t doc(new DocumentData);
    // Type, channel set and size must agree with the plane made above, since that plane becomes
    // the raster layer's pixels.
    doc->SetChannelType(depth);
    doc->SetChannelSet(colours | AlphaBit);
    doc->SetSize(size);
    // Called once for each layer, so the two layers do not share one combiner object.
    auto normal = [] {
        Scriptable::ptr<LayerCombiner> combiner(new LayerCombiner);
        combiner->SetMode(LayerCombiner::GetModeByName(QStringLiteral("Normal")));
        combiner->SetOpacity(1.0f);
        return combiner;
    };
    auto* raster = new RasterLayer;
    Layer::ptr_t rasterLayer(raster);
    raster->SetPixels(pixels);
    raster->combiner = normal();
    raster->blendChannels = colours | AlphaBit;
    doc->AddLayer(rasterLayer, 0, 0, 0);

    auto* adjust = new AdjustLayer;
    Layer::ptr_t adjustLayer(adjust);
    adjust->adjustment = adjustment;
    adjust->combiner = normal();
    adjust->blendChannels = colours | AlphaBit;
    // Both AddLayer calls pass the same position arguments, so it is their order that puts the
    // adjustment above the raster. Swapping them would leave it nothing to work on.
    doc->AddLayer(adjustLayer, 0, 0, 0);
    return doc;
}

// The document's composite as an RGB image: 8 or 16 bits per component.
QImage render(const DocumentData::ptr_t& doc, bool wide, QString& error)
{
    cSceneGraph graph(QThread::NormalPriority, false);
    graph.SyncDocument(doc, 0, {}, 1);
    graph.Validate(SGValidateNow);
    // A reference into the graph, not a copy: its pixels have to be converted into a plane of our
    // own while the graph still exists.
    DataPyramid& shown = graph.GetCompositePyramid();
    // A pyramid without levels also counts as failure, because level 0 is read next. This path
    // stops the graph's thread just as the normal one does.
    if (!graph.IsValidated() || shown.levelCount() < 1) {
        graph.StopThread();
        error = QStringLiteral("the scene graph gave no picture");
        return {};
    }
    const DataPyramidLevel& level = shown.level(0);
    // Always 16-bit RGB with alpha, whatever the document holds. Converting into it brings Gray,
    // CMYK and Lab back to RGB, and it is also where float samples become 16-bit ones.
    PixelPlane out(RgbBits | AlphaBit, ChannelType_UInt16, ISize(level.width(), level.height()));
    out.convertFromLevel(level, level.rect(), IPoint(0, 0));
    graph.StopThread();

    const int w = out.width(), h = out.height();
    QImage image(w, h, QImage::Format_RGBA64);
    // QImage reports a failed allocation by being null; writing components into it would then have
    // no memory behind it.
    if (image.isNull()) {
        error = QStringLiteral("out of memory");
        return {};
    }
    // Replaces the composite's alpha by full opacity, as the RGBX format below requires 65535
    // there and the RGB file has no place for it.
    const std::uint16_t opaque = 65535;
    out.fillRect(out.rect(), &opaque, PixelFormat(AlphaBit, ChannelType_UInt16));
    for (int c = 0; c < 4; ++c)
        ToolImages::storeComponent(image, *out.channel(RgbaIds[c]), c);
    return image.convertToFormat(wide ? QImage::Format_RGBX64 : QImage::Format_RGB888);
}

// Wide output is chosen for each depth but 8 bits, so both 16-bit and float documents end as 16
// bits per component. Document and graph are made anew for each call, so no state passes from one
// tile of the sheet to the next.
QImage applyOnce(const QImage& image, std::uint32_t colours, ChannelType depth, const Adjustment::ptr_t& adj,
                 QString& error)
{
    return render(makeDocument(image, colours, depth, adj), depth != ChannelType_UInt8, error);
}

// One tile per kind after the image itself, four to a row, each labelled
// with the kind's name and sample settings.
QImage sheet(const QImage& input, std::uint32_t colours, ChannelType depth, QString& error)
{
    // Fits the image into the square in both directions: 1024 x 512 becomes 256 x 128, and so does
    // 100 x 50, which is enlarged.
    const QImage small = input.scaled(SheetTileSide, SheetTileSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    struct Tile {
        QString label;
        QImage image;
    };
    std::vector<Tile> tiles;
    tiles.push_back({QStringLiteral("(image)"), small.convertToFormat(QImage::Format_RGB888)});
    for (const AdjustmentKind& kind : AdjustmentKinds()) {
        const QString settings = QString::fromLatin1(kind.sample);
        Adjustment::ptr_t adj = MakeAdjustment(kind, settings);
        // Kinds that do not work in the chosen model are left out without a message, so a gray
        // sheet can have fewer tiles than an RGB one. Asking for such a kind by name is an error
        // in main instead.
        if (!adj || !adj->IsCompatible(ChannelSetColorSpaceExact(colours)))
            continue;
        // One failed render gives up the whole sheet; render has already set the reason.
        QImage done = applyOnce(small, colours, depth, adj, error);
        if (done.isNull())
            return {};
        tiles.push_back({QString::fromLatin1(kind.name) + (settings.isEmpty() ? QString() : QLatin1String("\n") + settings),
                         done.convertToFormat(QImage::Format_RGB888)});
    }
    const int cellW = small.width(), cellH = small.height() + SheetLabelHeight;
    // The image's own tile is always there, so there is at least one column. Fewer than four tiles
    // make a narrower page.
    const int columns = std::min<int>(SheetColumns, int(tiles.size()));
    // Rounds up: 4 tiles give 7 / 4 = 1 row, 9 tiles give 12 / 4 = 3.
    const int rows = int((tiles.size() + SheetColumns - 1) / SheetColumns);
    QImage page(columns * cellW, rows * cellH, QImage::Format_RGB888);
    if (page.isNull()) {
        error = QStringLiteral("out of memory");
        return {};
    }
    // A new QImage holds undefined pixels. The fill gives the labels their background and blanks
    // the cells that a short last row leaves over.
    page.fill(Qt::white);
    QPainter painter(&page);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (size_t i = 0; i < tiles.size(); ++i) {
        // Counting from 0, tile 5 goes to column 1 of row 1.
        const int x = int(i % SheetColumns) * cellW, y = int(i / SheetColumns) * cellH;
        painter.drawImage(x, y, tiles[i].image);
        painter.drawText(QRect(x + 4, y + small.height() + 2, cellW - 8, SheetLabelHeight - 4),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, tiles[i].label);
    }
    painter.end();
    return page;
}

} // namespace

int main(int argc, char** argv)
{
    // Decided before the application object is made, so a request for help starts no GUI.
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    // The sheet's labels need a GUI application, but the tool runs in scripts
    // without a display.
    ToolApplication::Offscreen<QGuiApplication> app(argc, argv);
    ToolArgs parsed;
    if (const auto exitCode = startTool({QStringLiteral("--depth"), QStringLiteral("--model")}, usage, fail, parsed,
                                        {QStringLiteral("--sheet")}))
        return *exitCode;
    const bool asSheet = parsed.flags.contains(QStringLiteral("--sheet"));
    // KIND is counted among the files, as it has no option of its own: three arguments for a
    // single adjustment, two for a sheet.
    if (parsed.files.size() != (asSheet ? 2 : 3)) {
        usage(stderr);
        return fail(asSheet ? QStringLiteral("--sheet takes an output file and an image")
                            : QStringLiteral("expected an image, an output file and an adjustment"));
    }
    ChannelType depth = ChannelType_UInt8;
    if (parsed.values.contains(QStringLiteral("--depth")) &&
        !ToolImages::parseDepth(parsed.value(QStringLiteral("--depth")), depth))
        return fail(QStringLiteral("bad depth '%1': expected 8, 16 or float").arg(parsed.value(QStringLiteral("--depth"))));
    std::uint32_t colours = RgbBits;
    if (parsed.values.contains(QStringLiteral("--model")) && !parseModel(parsed.value(QStringLiteral("--model")), colours))
        return fail(QStringLiteral("bad model '%1': expected rgb, gray, cmyk or lab").arg(parsed.value(QStringLiteral("--model"))));

    // The order differs between the modes: IN OUT KIND for one adjustment, but OUT IN after
    // --sheet.
    const QString in = asSheet ? parsed.files[1] : parsed.files[0];
    const QString out = asSheet ? parsed.files[0] : parsed.files[1];
    // Checked before the image is read, so a mistyped folder is reported before the rendering and
    // not after it.
    if (!QFileInfo(out).absoluteDir().exists())
        return fail(QStringLiteral("no folder for %1").arg(out));
    if (const QString refused = OutputsRefusal({out}); !refused.isEmpty())
        return fail(refused);
    QString error;
    const QImage image = ToolImages::readDocumentImage(in, error);
    if (image.isNull())
        return fail(error);

    QImage result;
    if (asSheet) {
        result = sheet(image, colours, depth, error);
    } else {
        const QString kindText = parsed.files[2];
        // Only the part before the colon counts, and without case, so "AUTO:shadows=1" is
        // automatic too. It must be caught here because parseKind would look "auto" up as a
        // registered kind.
        const bool automatic = kindText.section(QLatin1Char(':'), 0, 0).compare(QLatin1String("auto"),
                                                                                 Qt::CaseInsensitive) == 0;
        // The levels are worked out from red, green and blue histograms, so only the plain RGB
        // mask will do.
        if (automatic && colours != RgbBits)
            return fail(QStringLiteral("auto works on RGB documents"));
        const Adjustment::ptr_t adj =
            automatic ? autoKind(kindText, image, depth, error) : parseKind(kindText, error);
        if (!adj)
            return fail(error);
        if (!adj->IsCompatible(ChannelSetColorSpaceExact(colours)))
            return fail(QStringLiteral("%1 does not work in a %2 document")
                            .arg(parsed.files[2].section(QLatin1Char(':'), 0, 0), parsed.value(QStringLiteral("--model"))));
        result = applyOnce(image, colours, depth, adj, error);
    }
    // Both modes end here, a null picture being their common sign of failure.
    if (result.isNull())
        return fail(error);
    // An empty string means the file was written; the size goes to standard output only after
    // that.
    error = ToolImages::writeImage(result, out);
    if (!error.isEmpty())
        return fail(error);
    std::printf("%d x %d\n", result.width(), result.height());
    return 0;
}
