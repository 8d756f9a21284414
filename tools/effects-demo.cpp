// The flat-colour layer effects on an image, composited as a document
// shows them.
//
//   effects-demo IN.png OUTDIR [--depth 8|16|float]
//   effects-demo --panels OUTDIR
//
// See usage() for the details.

#include "kernel/SafeSave.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "document/combine/LayerCombiner.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/EffectFactory.h"
#include "document/effects/Glow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/Satin.h"
#include "document/effects/ui/CombinerUI.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "document/scene/SceneGraph.h"
#include "document/ui/BaseAutomationUI.h"
#include "kernel/IlvexApplication.h"
#include "style/StyleCatalogue.h"

#include "effectpanels/EffectPanelHost.h"

#include "ToolApplication.h"
#include "ToolArgs.h"
#include "ToolImages.h"

#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QMetaObject>
#include <QPainter>
#include <QString>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <exception>
#include <functional>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace Ilvex::Document;

namespace {

// 1 << 24 is 16777216, so a 4096 x 4096 image is the largest square that passes; main refuses only
// counts above the limit. It stays an int because usage prints it with %d.
constexpr int MaxPixels = 1 << 24;

void usage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: effects-demo IN.png OUTDIR [--depth 8|16|float]\n"
                 "\n"
                 "Puts image IN (as imgconv reads it; its alpha is the layer's shape) as a layer\n"
                 "over a white background and composites it once per layer effect: colour overlay,\n"
                 "inner shadow, satin, outer glow, inner glow and drop shadow, each at its\n"
                 "defaults, the emboss family, and a red colour stroke of size 6 inside, centred\n"
                 "on and outside the edge. Writes OUTDIR/<effect>.png for each and OUTDIR/sheet.png with all of\n"
                 "them side by side, labelled. --depth sets the document's sample type (default 8);\n"
                 "results are 8-bit PNGs for 8, else 16-bit. IN may have at most %d pixels.\n"
                 "\n"
                 "With --panels, writes OUTDIR/panel-<effect>.png: the property panel of every\n"
                 "effect kind, started on a layer holding the effect at its defaults, and\n"
                 "OUTDIR/panel-blending-options.png when the layer's blending has a panel.\n"
                 "\n"
                 "Exit code 1 on any error.\n",
                 MaxPixels);
}

int fail(const QString& message)
{
    std::fprintf(stderr, "effects-demo: %s\n", qPrintable(message));
    return 1;
}

// One row of the demo. file is a stem to which main adds ".png", label is the caption on the
// sheet, and make allocates a new effect on each call, which composite then takes over. Reading
// the names alone, as main does for its output check, creates no effect.
struct DemoEffect {
    const char* file;
    const char* label;
    std::function<LayerEffect*()> make;
};

// Shared by the three stroke rows, which differ in position alone, so their pictures can be
// compared directly. The caller owns the returned object.
ColorStroke* Stroke(int position)
{
    auto* e = new ColorStroke;
    e->params.OverlayColor = ColorExchange(QColor(220, 30, 30));
    e->params.Size = 6;
    e->params.Border = 50;
    e->params.Position = position;
    return e;
}

// The effects shown, in sheet order; a new kind is one more row.
std::vector<DemoEffect> DemoEffects()
{
    return {
        {"color-overlay", "Color Overlay", [] { return new ColorOverlay; }},
        {"inner-shadow", "Inner Shadow", [] { return new InnerShadow; }},
        {"satin", "Satin", [] { return new Satin; }},
        {"outer-glow", "Outer Glow", [] {
             auto* e = new OuterGlow;
             e->params.GlowColor = ColorExchange(QColor(255, 190, 40)); // white vanishes on white
             e->params.Size = 16;
             // c is a reference to the pointer the effect itself holds, so the detach and the new
             // opacity act on this effect and not on a local copy of the pointer.
             LayerEffect::CombinerPtr& c = e->ModifyCombiner();
             c.detach();
             c->SetOpacity(0.9f);
             return e;
         }},
        {"inner-glow", "Inner Glow", [] {
             auto* e = new InnerGlow;
             e->params.GlowColor = ColorExchange(QColor(255, 250, 200));
             e->params.Size = 12;
             return e;
         }},
        {"drop-shadow", "Drop Shadow", [] { return new DropShadow; }},
        {"emboss", "Emboss", [] { return new Emboss; }},
        {"bevel", "Bevel", [] { return new Bevel; }},
        {"scarf", "Scarf", [] { return new Scarf; }},
        {"stroke-inner", "Stroke Inside", [] { return Stroke(StrokePosition_Inner); }},
        {"stroke-center", "Stroke Center", [] { return Stroke(StrokePosition_Center); }},
        {"stroke-outer", "Stroke Outside", [] { return Stroke(StrokePosition_Outer); }},
    };
}

// Wraps a plane as a layer with a combiner of its own. Both the background and the image go
// through here, so they blend under the same settings and differ only in their pixels and effects.
Layer::ptr_t rasterLayer(PixelPlane::ptr_t plane)
{
    auto* raster = new RasterLayer;
    // The smart pointer takes the object over at once; raster is kept beside it because SetPixels
    // is called through the concrete type.
    Layer::ptr_t layer(raster);
    raster->SetPixels(plane);
    Scriptable::ptr<LayerCombiner> combiner(new LayerCombiner);
    layer->combiner = combiner;
    // The mask leaves 0x201c unchanged, since its lowest set bit is 2 and its highest is 13, both
    // inside 0x3fffe. It is the same value composite gives the document and both planes, so a
    // change to one needs a change to all.
    layer->blendChannels = 0x201c & 0x3fffe;
    return layer;
}

// The composite of the image over white with the effect on the image.
QImage composite(const QImage& image, ChannelType type, LayerEffect* effect)
{
    // The image must already be in RGBA64, which main sees to, because its four components are
    // read by position below. The effect passes into the layer's list here, so the caller must not
    // delete it or use it again.
    const ISize size(image.width(), image.height());
    DocumentData::ptr_t doc(new DocumentData);
    doc->SetChannelType(type);
    doc->SetChannelSet(0x201c);
    doc->SetSize(size);

    // All four channels are filled to the maximum of the sample type, alpha included, which makes
    // the background opaque white at every depth.
    PixelPlane::ptr_t white(new PixelPlane(0x201c, type, size));
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha})
        fillRectMax(*white->channelForWrite(id), IRect(0, 0, size.width, size.height));
    Layer::ptr_t background = rasterLayer(white);
    doc->AddLayer(background, 0, 0, 0);

    PixelPlane::ptr_t pixels(new PixelPlane(0x201c, type, size));
    // The order follows the components of an RGBA pixel: c = 0 is red and c = 3 is alpha. The same
    // table serves the read-back below, which stops after blue.
    const ChannelId ids[4] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha};
    for (int c = 0; c < 4; ++c)
        pixels->setChannel(ids[c], ToolImages::componentChannel(image, 4, c, type));
    Layer::ptr_t layer = rasterLayer(pixels);
    layer->effects = {LayerEffect::ptr_t(effect)};
    doc->AddLayer(layer, 0, 0, 0);

    // The graph is used in a fixed order: sync the document, validate, read the pyramid, stop the
    // thread. Reading before Validate would not be reading the finished composite.
    Document::Detail::cSceneGraph graph(QThread::NormalPriority, true);
    graph.SyncDocument(doc, 0, {}, 1);
    graph.Validate(2);
    // This is a reference into the graph, so the samples have to be copied into out while graph
    // still exists.
    DataPyramid& shown = graph.GetCompositePyramid();
    QImage out(image.width(), image.height(), QImage::Format_RGBA64);
    // The white fill also sets alpha to full. The loop below stores colour only, so the result is
    // opaque, and a channel the pyramid does not hold keeps its maximum instead of uninitialised
    // memory.
    out.fill(Qt::white);
    for (int c = 0; c < 3; ++c)
        if (const DataChannel* ch = shown.channel(ids[c]))
            ToolImages::storeComponent(out, *ch, c);
    graph.StopThread();
    return out;
}

// Lays the pictures out row by row, with the caption above each. images must not be empty, as the
// first one gives the cell size for all, and effects[i] must be the row that made images[i].
QImage sheet(const std::vector<QImage>& images, const std::vector<DemoEffect>& effects)
{
    const int columns = 3, label = 28, gap = 8;
    const int w = images.front().width(), h = images.front().height();
    // Rounds up so that a partly filled last row still gets its space: 12 pictures give (12 + 2) /
    // 3 = 4 rows, and 13 would give 5.
    const int rows = int((images.size() + columns - 1) / columns);
    // One extra gap closes the right and bottom edges. For 12 pictures of 100 x 100 the sheet is 3
    // * 108 + 8 = 332 wide and 4 * 136 + 8 = 552 high.
    QImage out(columns * (w + gap) + gap, rows * (h + label + gap) + gap, QImage::Format_RGB32);
    out.fill(QColor(60, 60, 60));
    QPainter p(&out);
    QFont font = p.font();
    font.setPixelSize(16);
    p.setFont(font);
    p.setPen(Qt::white);
    for (size_t i = 0; i < images.size(); ++i) {
        // With 100 x 100 pictures, i = 4 falls in column 1 of row 1, so x = 8 + 108 = 116 and y =
        // 8 + 136 = 144. The picture itself starts label pixels lower.
        const int x = gap + int(i % columns) * (w + gap), y = gap + int(i / columns) * (h + label + gap);
        p.drawText(QRect(x, y, w, label), Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(effects[i].label));
        p.drawImage(x, y + label, images[i].convertToFormat(QImage::Format_RGB32));
    }
    return out;
}

} // namespace

// The file name of an effect kind's panel shot.
QString panelName(int type)
{
    // Indexed by the kind number given to NewLayerEffect, so the order here has to follow the
    // factory's numbering and not the order of the sheet.
    static const char* const names[] = {"emboss",     "color-overlay", "drop-shadow",  "inner-shadow", "satin",
                                        "outer-glow", "inner-glow",    "color-stroke", "bevel",        "scarf"};
    // A kind beyond the table still gets a file name of its own, for example "type12" for 12, so
    // no two kinds write to the same file.
    return type >= 0 && type < int(std::size(names)) ? QString::fromLatin1(names[type])
                                                      : QStringLiteral("type%1").arg(type);
}

// Starts a panel on the host's workspace, shows it, grabs it and ends it
// without keeping anything.
QString shootPanel(BaseAutomationUI* panel, WorkSpace& ws, const QString& file)
{
    // Takes the panel over, so it is deleted on return, before the caller's host and workspace go
    // away.
    std::unique_ptr<BaseAutomationUI> owned(panel);
    // The slot is found by name at run time, and Qt compares the argument type as text, so the
    // type is spelt out with its namespaces. The direct connection makes start finish before the
    // panel is measured.
    QMetaObject::invokeMethod(panel, "start", Qt::DirectConnection, Q_ARG(Ilvex::Document::WorkSpace*, &ws));
    // The forms' initial sizes are small; the shot shows every row whole.
    panel->resize(panel->size().expandedTo(panel->sizeHint()));
    panel->show();
    // Lets the pending show and layout events run, so that the grab sees the panel laid out at its
    // new size.
    QCoreApplication::processEvents();
    const QImage shot = panel->grab().toImage();
    // The picture is already taken at this point, so ending the panel cannot change it. A
    // transaction still open afterwards is rolled back, which leaves the workspace without one
    // before it is used for another panel.
    QMetaObject::invokeMethod(panel, "accept", Qt::DirectConnection, Q_ARG(bool, false));
    if (ws.IsTransactionOpen())
        ws.RollbackTransaction();
    return saveToolImage(shot, file);
}

// Every panel the effects' and the blending's CreateUI give.
int panelShots(const QString& dir)
{
    if (const QString why = Ilvex::MakeFolders(dir); !why.isEmpty())
        return fail(why);
    // Both registrations come before the loop, which holds the first calls to CreateUI.
    RegisterEffectPanels();
    RegisterCombinerPanel();
    int written = 0;
    // Every kind the factory makes; kinds without a panel are left out.
    for (int type = 0; type < 32; ++type) {
        // The kind numbers 0 to 31 are simply tried in turn, and a null result means there is no
        // such kind. A factory that numbers kinds from 32 up would need a higher bound.
        LayerEffect* made = NewLayerEffect(type);
        if (!made)
            continue;
        // Each kind gets a fresh host, so nothing a panel does to its layer or workspace carries
        // over to the next kind. The host's pointer takes made over.
        EffectPanelTest::EffectPanelHost host(LayerEffect::ptr_t(made), [](const UIContext&) { return nullptr; });
        UIContext context;
        context.object = host.layer;
        context.index = EffectPanelTest::EditedIndex;
        // The layer gives read-only access to its effects, while CreateUI needs a mutable object,
        // hence the cast. The index must be the one stored in the context, or the panel would be
        // made by one effect and edit another.
        auto* edited = const_cast<LayerEffect*>(host.layer->effects[EffectPanelTest::EditedIndex].get());
        if (BaseAutomationUI* panel = edited->CreateUI(context)) {
            const QString error =
                shootPanel(panel, host.ws, dir + QStringLiteral("/panel-") + panelName(type) + QStringLiteral(".png"));
            if (!error.isEmpty())
                return fail(error);
            ++written;
        }
        // The blending panel belongs to the layer and not to an effect kind, so one shot is
        // enough, and it is taken during the first kind's turn.
        if (type == 0 && host.layer->combiner) {
            UIContext blending;
            blending.object = host.layer;
            auto* combiner = const_cast<LayerCombiner*>(host.layer->combiner.get());
            if (BaseAutomationUI* panel = combiner->CreateUI(blending)) {
                const QString error = shootPanel(panel, host.ws, dir + QStringLiteral("/panel-blending-options.png"));
                if (!error.isEmpty())
                    return fail(error);
                ++written;
            }
        }
    }
    std::printf("%d panels\n", written);
    return 0;
}

int main(int argc, char** argv)
{
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    // The panels are widgets in the program's style: their own application,
    // whose log keeps Qt's own painting chatter out. The rules are read, and
    // hold, from the platform's choice on.
    const bool panels = argc > 1 && std::strcmp(argv[1], "--panels") == 0;
    // Rules already set in the environment win; the default is put in only when the variable is
    // unset or empty.
    if (panels && qEnvironmentVariableIsEmpty("ILVEX_LOG_RULES"))
        qputenv("ILVEX_LOG_RULES", "qt.*=warning");
    // Qt picks its platform plugin while the application object is built, so this has to come
    // before both of the applications below.
    ToolApplication::useOffscreenPlatform();
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--panels") == 0) {
            // The loop looks at every argument so that a misplaced option is refused and not taken
            // for a file name: "IN.png OUTDIR --panels" arrives with i = 3 and fails here.
            if (argc != 3 || i != 1)
                return fail(QStringLiteral("--panels takes OUTDIR and nothing else"));
            IlvexApplication app(argc, argv, QStringLiteral("effects-demo"));
            Style::applyStyleAndScale(Style::createStyle(Style::defaultStyleName()), 1.0);
            return panelShots(QString::fromLocal8Bit(argv[2]));
        }
    QGuiApplication app(argc, argv);
    ToolArgs parsed;
    if (const auto exitCode = startTool({QStringLiteral("--depth")}, usage, fail, parsed))
        return *exitCode;
    if (parsed.files.size() != 2)
        return fail(QStringLiteral("give IN.png and OUTDIR (see --help)"));
    ChannelType type = ChannelType_UInt8;
    if (parsed.values.contains(QStringLiteral("--depth")) &&
        !ToolImages::parseDepth(parsed.values.value(QStringLiteral("--depth")), type))
        return fail(QStringLiteral("--depth takes 8, 16 or float"));
    // One picture per effect and the sheet of them all.
    const auto effectFile = [](const DemoEffect& e) { return QString::fromLatin1(e.file) + QStringLiteral(".png"); };
    // The full list of outputs is drawn up first, so a refused folder stops the run before the
    // image is read or any effect is rendered.
    QStringList files{QStringLiteral("sheet.png")};
    for (const DemoEffect& e : DemoEffects())
        files << effectFile(e);
    if (const QString refused = FolderOutputsRefusal(parsed.files[1], files); !refused.isEmpty())
        return fail(refused);
    QString error;
    QImage image = ToolImages::readImage(parsed.files[0], error);
    if (image.isNull())
        return fail(error);
    // The product is taken in 64 bits, because 65536 x 65536 is 2^32, which would overflow an int
    // and could slip past the limit.
    if (qint64(image.width()) * image.height() > MaxPixels)
        return fail(QStringLiteral("%1 has more than %2 pixels").arg(parsed.files[0]).arg(MaxPixels));
    // Gives composite four 16-bit components in red, green, blue, alpha order with colour not
    // premultiplied, whatever format the file was read in.
    image = image.convertToFormat(QImage::Format_RGBA64);
    const QString dir = parsed.files[1];
    if (const QString why = Ilvex::MakeFolders(dir); !why.isEmpty())
        return fail(why);
    try {
        // One list serves both the loop and the sheet, which keeps shown[i] and effects[i] in
        // step.
        const std::vector<DemoEffect> effects = DemoEffects();
        std::vector<QImage> shown;
        for (const DemoEffect& e : effects) {
            shown.push_back(composite(image, type, e.make()));
            // Each picture is written as soon as it is ready, so a later failure leaves the
            // earlier files in place but no new sheet.
            error = ToolImages::writeResult(shown.back(), type, dir + QLatin1Char('/') + effectFile(e));
            if (!error.isEmpty())
                return fail(error);
        }
        error = ToolImages::writeImage(sheet(shown, effects), dir + QStringLiteral("/sheet.png"));
        if (!error.isEmpty())
            return fail(error);
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    return 0;
}
