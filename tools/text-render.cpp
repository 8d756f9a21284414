// Text layers rendered as a document holds them: one line of text in each of
// the fifteen warp styles, horizontal and vertical, text on a circle and on a
// line guide, and a rich-text box with bold, colour and two sizes.
//
//   text-render OUTDIR
//
// See usage() for the details.

#include "kernel/SafeSave.h"
#include "ToolUsage.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/paths/VPath.h"
#include "datastorage/paths/VPaths.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/objects/DocPath.h"
#include "document/shapes/ShapesLayer.h"
#include "document/shapes/TextLayer.h"

#include "ToolApplication.h"
#include "ToolImages.h"

#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace Ilvex::Document;

namespace {

// Builds a list of named, labelled 320 x 180 pictures of text, then writes each one and a contact
// sheet as PNG. The warp and rich-text pictures come from text layers centred in their cell, the
// two path pictures from a layer laid out along a guide given in cell coordinates. Both routes end
// in OverWhite, which flattens a plane onto white. The offscreen GUI application has to exist
// before fonts are loaded or text is drawn. No picture is written until the shots are complete and
// their file names have passed the output check.
constexpr int CellW = 320, CellH = 180;
constexpr std::uint32_t RGBA = 0x201c;
const char* const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Indexed by the warp style number, so the order must follow those numbers. Entry 0 is not
// rendered, as main starts at style 1. The names also become part of the file names.
const char* const kStyleNames[16] = {"none",  "arc",   "arclower", "arcupper", "arch",    "bulge",
                                     "shelllower", "shellupper", "flag", "wave", "fish", "rise",
                                     "fisheye", "inflate", "squeeze", "twist"};

void usage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: text-render OUTDIR\n"
                 "\n"
                 "Renders text layers into %d x %d RGB cells over white: one line of text in\n"
                 "each of the fifteen warp styles (bend 50) in the horizontal and the vertical\n"
                 "orientation, text on a circle and on a line guide, and a rich-text box (bold,\n"
                 "colour, two sizes). Writes OUTDIR/warp-<style>-<h|v>.png, path-circle.png,\n"
                 "path-line.png, richtext.png and sheet.png with all of them, labelled. Uses\n"
                 "DejaVu Sans (%s) when present.\n"
                 "\n"
                 "Exit code 1 on any error.\n",
                 CellW, CellH, kFontFile);
}

// Returns the exit code, so that main can report and leave in one statement.
int fail(const QString& message)
{
    std::fprintf(stderr, "text-render: %s\n", qPrintable(message));
    return 1;
}

// file is the name without folder or extension; main adds ".png" both when it checks the outputs
// and when it writes them.
struct Shot {
    QString file;
    QString label;
    QImage image;
};

// plane composited over white into a cell, its pixel (0, 0) at at.
QImage OverWhite(const PixelPlane& px, QPoint at)
{
    QImage out(CellW, CellH, QImage::Format_RGB32);
    out.fill(Qt::white);
    // An empty plane leaves the cell plain white.
    if (px.width() <= 0 || px.height() <= 0)
        return out;
    const ChannelId ids[4] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha};
    std::vector<float> v[4];
    for (int c = 0; c < 4; ++c) {
        // A channel the plane lacks keeps these defaults: colour 1 and alpha 0. A plane without
        // alpha therefore counts as fully transparent and gives a white cell.
        v[c].assign(size_t(px.width()) * size_t(px.height()), c == 3 ? 0.0f : 1.0f);
        if (const DataChannel* ch = px.channel(ids[c])) {
            // Converting to float first lets the blend below work on one 0 to 1 range, whatever
            // type the channel has. The last argument of getData is the row stride in bytes.
            const DataChannel f(*ch, ChannelType_Float);
            getData(f, px.rect(), v[c].data(), unsigned(px.width() * sizeof(float)));
        }
    }
    for (int y = 0; y < px.height(); ++y) {
        const int dy = at.y() + y;
        // Parts of the plane beyond the cell are skipped, so at may be negative and the plane may
        // be larger than the cell.
        if (dy < 0 || dy >= CellH)
            continue;
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(dy));
        for (int x = 0; x < px.width(); ++x) {
            const int dx = at.x() + x;
            if (dx < 0 || dx >= CellW)
                continue;
            const size_t i = size_t(y) * size_t(px.width()) + size_t(x);
            const float a = std::clamp(v[3][i], 0.0f, 1.0f);
            int rgb[3];
            // Straight alpha over white: a colour of 0.2 at alpha 0.5 gives 0.2 * 0.5 + 0.5 = 0.6,
            // stored as 153.
            for (int c = 0; c < 3; ++c)
                rgb[c] = int(std::lround((std::clamp(v[c][i], 0.0f, 1.0f) * a + (1.0f - a)) * 255.0f));
            row[dx] = qRgb(rgb[0], rgb[1], rgb[2]);
        }
    }
    return out;
}

// Lays the shots out row by row, six to a row, each with its label above it. The 33 shots of main
// need (33 + 5) / 6 = 6 rows, which makes a sheet of 1976 x 1268 pixels. The 30 warp shots fill
// the first five rows, and since each style adds its horizontal and vertical shot in turn, a row
// shows three styles.
QImage Sheet(const std::vector<Shot>& shots)
{
    const int columns = 6, label = 22, gap = 8;
    const int rows = int((shots.size() + columns - 1) / columns);
    QImage out(columns * (CellW + gap) + gap, rows * (CellH + label + gap) + gap, QImage::Format_RGB32);
    out.fill(QColor(60, 60, 60));
    QPainter p(&out);
    p.setPen(Qt::white);
    for (size_t i = 0; i < shots.size(); ++i) {
        const int x = gap + int(i % columns) * (CellW + gap), y = gap + int(i / columns) * (CellH + label + gap);
        p.drawText(QRect(x, y, CellW, label), Qt::AlignLeft | Qt::AlignVCenter, shots[i].label);
        p.drawImage(x, y + label, shots[i].image);
    }
    return out;
}

// A text layer's plane centred in a cell.
QImage Centred(const TextLayer& layer)
{
    // A layer larger than the cell gets a negative offset and loses both edges equally: at a width
    // of 400 the offset is -40, and OverWhite drops the first and last 40 columns.
    const DPoint size = layer.data->GetSize();
    return OverWhite(layer.data->Pixels, QPoint(int((CellW - size.x) / 2), int((CellH - size.y) / 2)));
}

// Takes ownership of p through the shared pointer, so the caller must pass a path made with new
// and must not delete it.
DocPath::ptr_t Guide(VPath* p)
{
    VPaths::shared_ptr_t set(new VPaths(QStringLiteral("Path")));
    set->append(VPath::shared_ptr_t(p));
    DocPath::ptr_t path(new DocPath);
    tBufferMgr<PixelPlane> ctx;
    DocPath::DataPtr& d = path->GetDataForWrite();
    d->paths = set;
    // Normalize is called on the data only once its paths are in place.
    d->Normalize(LayerTransform(), ctx);
    return path;
}

// Sets text, style and guide in a data holder, gives it to the layer and lays the glyphs out. The
// picture and its position are read back from the layer after LayoutGlyphs, not from d.
QImage OnPath(const QString& family, const QString& text, const DocPath::ptr_t& guide)
{
    TextOnPathLayer layer;
    TextOnPathLayer::DataPtr d(new TextOnPathLayer::sDataHolder);
    d->text = text;
    d->TextStyle.Family = family;
    d->TextStyle.FontSize = 22;
    d->TextStyle.Fill.Color = DataStorage::ColorExchange(QColor(30, 60, 160));
    d->path = guide;
    // Starts from a plane of no size that only carries the channel mask and the 8-bit type.
    d->rendered = PixelPlane(RGBA, ChannelType_UInt8, ISize{0, 0});
    layer.SetData(d);
    tBufferMgr<PixelPlane> ctx;
    const ISize canvas{CellW, CellH};
    layer.LayoutGlyphs(*layer.data, &canvas, ctx, nullptr);
    // floor instead of a plain cast, which would round negative positions towards zero: -0.5 has
    // to become -1, not 0.
    return OverWhite(layer.data->rendered,
                     QPoint(int(std::floor(layer.position.x)), int(std::floor(layer.position.y))));
}

} // namespace

int main(int argc, char** argv)
{
    // Answered before the application object exists, so that help needs no GUI platform.
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    ToolApplication::Offscreen<QGuiApplication> app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1 || args[0].startsWith(QLatin1Char('-'))) {
        usage(stderr);
        return 1;
    }
    const QString dir = args[0];
    // An empty text means success here, as with the other helpers below that return a message.
    if (const QString why = Ilvex::MakeFolders(dir); !why.isEmpty())
        return fail(why);

    QString family = QStringLiteral("DejaVu Sans");
    // When the font file cannot be loaded the id is negative and the family name above stays,
    // leaving the choice of a substitute to Qt's font matching.
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kFontFile));
    if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty())
        family = QFontDatabase::applicationFontFamilies(id).front();
    QFont font(family);
    font.setPointSizeF(32);

    std::vector<Shot> shots;
    // The upper bound must stay within kStyleNames, which ends at index 15.
    for (std::uint32_t style = 1; style <= 15; ++style) {
        for (std::uint32_t vertical : {0u, 1u}) {
            TextLayerSetup s;
            s.html = QStringLiteral("<span style='color:#203080'>Warped text</span>");
            s.font = font;
            s.warp.Style = style;
            s.warp.Vertical = vertical;
            s.warp.Bend = 50;
            std::unique_ptr<TextLayer> layer(MakeTextLayer(s, RGBA, ChannelType_UInt8, ProfilePtr()));
            const QString name =
                QStringLiteral("warp-%1-%2").arg(QLatin1String(kStyleNames[style]), vertical ? "v" : "h");
            shots.push_back({name, QStringLiteral("%1 %2").arg(QLatin1String(kStyleNames[style]),
                                                                vertical ? "vertical" : "horizontal"),
                             Centred(*layer)});
        }
    }

    // Text on a circle (clockwise from its rightmost point) and on a line.
    {
        // k is the handle length with which one cubic curve closely follows a quarter circle,
        // about 38.7 for a radius of 70. The path starts at (90, 90), passes the top at (160, 20)
        // and comes back to its start after four such curves.
        const double cx = CellW / 2.0, cy = CellH / 2.0, r = 70, k = 0.5522847498 * r;
        auto* p = new VPath();
        p->moveTo(cx - r, cy);
        p->cubicTo({cx - r, cy - k}, {cx - k, cy - r}, {cx, cy - r});
        p->cubicTo({cx + k, cy - r}, {cx + r, cy - k}, {cx + r, cy});
        p->cubicTo({cx + r, cy + k}, {cx + k, cy + r}, {cx, cy + r});
        p->cubicTo({cx - k, cy + r}, {cx - r, cy + k}, {cx - r, cy});
        p->setClosed(true);
        shots.push_back({QStringLiteral("path-circle"), QStringLiteral("text on a circle"),
                         OnPath(family, QStringLiteral("Text around a circle guide"), Guide(p))});
        // Cell coordinates with y pointing down, so this line climbs to the right.
        auto* l = new VPath();
        l->moveTo(20, 150);
        l->lineTo(300, 40);
        shots.push_back({QStringLiteral("path-line"), QStringLiteral("text on a line"),
                         OnPath(family, QStringLiteral("Along a line guide"), Guide(l))});
    }

    // A rich-text box: bold, colour, two sizes, wrapped.
    {
        TextLayerSetup s;
        s.font = font;
        // Changes only the setup's copy of the font; text without a size of its own is set at 16
        // points, between the 30 and 11 point spans.
        s.font.setPointSizeF(16);
        s.boxWidth = 290;
        s.boxHeight = 160;
        s.html = QStringLiteral("<p>Plain, <b>bold</b> and <span style='color:#c03020'>coloured</span> words,</p>"
                                "<p><span style='font-size:30pt'>large</span> and "
                                "<span style='font-size:11pt'>small ones</span> wrapped in a box.</p>");
        std::unique_ptr<TextLayer> layer(MakeTextLayer(s, RGBA, ChannelType_UInt8, ProfilePtr()));
        shots.push_back({QStringLiteral("richtext"), QStringLiteral("rich text box"), Centred(*layer)});
    }

    // Every picture is checked before the first is written.
    QStringList files{QStringLiteral("sheet.png")};
    // These names must match the ones written below, or the check would cover the wrong files.
    for (const Shot& shot : shots)
        files << shot.file + QStringLiteral(".png");
    if (const QString refused = FolderOutputsRefusal(dir, files); !refused.isEmpty())
        return fail(refused);
    // The first failure ends the run; pictures written before it stay in the folder.
    for (const Shot& shot : shots) {
        const QString error = ToolImages::writeImage(shot.image, dir + QLatin1Char('/') + shot.file + ".png");
        if (!error.isEmpty())
            return fail(error);
    }
    const QString error = ToolImages::writeImage(Sheet(shots), dir + QStringLiteral("/sheet.png"));
    if (!error.isEmpty())
        return fail(error);
    return 0;
}
