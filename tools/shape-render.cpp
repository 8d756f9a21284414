// Shape layers rendered as a document holds them: a star and a rounded
// rectangle, each with a solid fill and with each of the five gradient
// types, stroked with every cap, every join and a dash pattern.
//
//   shape-render OUTDIR [--depth 8|16|float]
//
// See usage() for the details.

#include "kernel/SafeSave.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/paths/VPath.h"
#include "datastorage/paths/VPaths.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/shapes/GradientFill.h"
#include "document/shapes/ShapesLayer.h"

#include "ToolApplication.h"
#include "ToolArgs.h"
#include "ToolImages.h"

#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <cmath>
#include <cstdio>
#include <exception>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace Ilvex::Document;

namespace {

// Builds twelve shape layers, one for each pairing of two outlines with six fills, renders each
// through the shapes layer code and saves it composited over white. In main, every outline goes
// into a fresh data holder that receives its fill, stroke and an empty plane of the chosen sample
// type. The holder's transform, bounds and raster are then worked out in that order. OverWhite
// turns the raster into a document-sized picture, and Sheet joins the finished pictures into one
// labelled image. A running picture number picks cap, join and dash, so changing the loops changes
// which combinations appear.
constexpr int DocW = 260, DocH = 220;
constexpr std::uint32_t RGBA = 0x201c;

void usage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: shape-render OUTDIR [--depth 8|16|float]\n"
                 "\n"
                 "Renders shape layers into a %d x %d RGB document and writes each over white:\n"
                 "a star and a rounded rectangle, each with a solid fill and with a linear,\n"
                 "radial, angle, reflected and diamond gradient. The strokes go through the flat,\n"
                 "square and round caps, the miter, bevel and round joins, solid and dashed.\n"
                 "Writes OUTDIR/<shape>-<fill>.png for each and OUTDIR/sheet.png with all of\n"
                 "them, labelled. --depth sets the document's sample type (default 8); results\n"
                 "are 8-bit PNGs for 8, else 16-bit.\n"
                 "\n"
                 "Exit code 1 on any error.\n",
                 DocW, DocH);
}

int fail(const QString& message)
{
    // The result is the process exit code, which lets main write return fail(...) at any point.
    std::fprintf(stderr, "shape-render: %s\n", qPrintable(message));
    return 1;
}

std::vector<VPath::Element> Star(double cx, double cy, double outer, double inner)
{
    // Ten corners alternate between the outer and the inner radius in steps of 36 degrees. The
    // quarter turn subtracted from the angle puts corner 0 straight up, as y grows downwards. With
    // centre (90, 85) and radii 85 and 36, corner 0 is (90, 0) and corner 5 is (90, 121). No line
    // leads back to the start, so the path has to be closed by the caller.
    std::vector<VPath::Element> e;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = M_PI * i / 5.0 - M_PI / 2.0;
        e.push_back({cx + r * std::cos(a), cy + r * std::sin(a), i == 0 ? VPath::MoveTo : VPath::LineTo});
    }
    return e;
}

std::vector<VPath::Element> RoundedRect(double x, double y, double w, double h, double r)
{
    // The factor is the usual one for drawing a quarter circle as a cubic curve. For r = 34, k is
    // about 18.78, so the first corner of a 190 x 140 box runs from (156, 0) through (174.78, 0)
    // and (190, 15.22) to (190, 34).
    const double k = 0.5522847498 * r;
    using E = VPath::Element;
    // A curve takes three elements in a row: C holds the first control point, and the two D
    // elements hold the second control point and the end point. Their order must not change. r may
    // be at most half the shorter side, or the straight edges would run backwards.
    const int M = VPath::MoveTo, L = VPath::LineTo, C = VPath::CurveTo, D = VPath::CurveToData;
    return {E{x + r, y, M},         E{x + w - r, y, L},         E{x + w - r + k, y, C},     E{x + w, y + r - k, D},
            E{x + w, y + r, D},     E{x + w, y + h - r, L},     E{x + w, y + h - r + k, C}, E{x + w - r + k, y + h, D},
            E{x + w - r, y + h, D}, E{x + r, y + h, L},         E{x + r - k, y + h, C},     E{x, y + h - r + k, D},
            E{x, y + h - r, D},     E{x, y + r, L},             E{x, y + r - k, C},         E{x + r - k, y, D},
            E{x + r, y, D}};
}

ColorExchange Rgb(int r, int g, int b)
{
    return ColorExchange(QColor(r, g, b));
}

GradientData Stops()
{
    GradientData g;
    g.points.resize(4);
    // Positions run from 0 to 1 in ascending order and share their index with the colours below.
    // The third stop, at 0.7, has opacity 70 and the others 100, so opacity varies along the
    // gradient too.
    const float at[4] = {0.0f, 0.35f, 0.7f, 1.0f};
    const QColor colours[4] = {QColor(250, 200, 40), QColor(230, 60, 60), QColor(60, 80, 220), QColor(40, 200, 160)};
    for (int i = 0; i < 4; ++i) {
        g.points[size_t(i)].position = at[i];
        g.points[size_t(i)].color = ColorExchange(colours[i]);
        g.points[size_t(i)].opacity = i == 2 ? 70 : 100;
    }
    g.smooth = 50;
    return g;
}

struct Shot {
    QString file;
    QString label;
    QImage image;
};

// The rendered raster of the holder, placed in the document and composited
// over white.
QImage OverWhite(const ShapesLayer::sDataHolder& holder, float margin)
{
    // Four 16-bit values per pixel keep the precision of deeper documents. The white fill also
    // sets alpha to opaque, and the loops below leave it alone. An empty raster therefore gives a
    // plain white picture.
    QImage out(DocW, DocH, QImage::Format_RGBA64);
    out.fill(Qt::white);
    const PixelPlane& px = holder.rendered;
    if (px.width() <= 0 || px.height() <= 0)
        return out;
    // The raster starts a stroke margin before the holder's position. Rounding down also holds for
    // negative origins: position 34.5 with a margin of 5 gives column 29, and -0.5 would give -1,
    // not 0.
    const int ox = int(std::floor(holder.position.x - margin));
    const int oy = int(std::floor(holder.position.y - margin));
    const ChannelId ids[4] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha};
    std::vector<float> v[4];
    for (int c = 0; c < 4; ++c) {
        // These values stand where a channel is absent: colours count as 1 and alpha as 0, so a
        // raster without alpha leaves the picture white.
        v[c].assign(size_t(px.width()) * size_t(px.height()), c == 3 ? 0.0f : 1.0f);
        if (const DataChannel* ch = px.channel(ids[c])) {
            // Converting to float first lets one loop serve all three sample types. The last
            // argument of getData is the row length in bytes, for rows packed without gaps.
            const DataChannel f(*ch, ChannelType_Float);
            getData(f, px.rect(), v[c].data(), unsigned(px.width() * sizeof(float)));
        }
    }
    for (int y = 0; y < px.height(); ++y) {
        const int dy = oy + y;
        if (dy < 0 || dy >= DocH)
            continue;
        auto* row = reinterpret_cast<std::uint16_t*>(out.scanLine(dy));
        for (int x = 0; x < px.width(); ++x) {
            const int dx = ox + x;
            if (dx < 0 || dx >= DocW)
                continue;
            const size_t i = size_t(y) * size_t(px.width()) + size_t(x);
            const float a = std::clamp(v[3][i], 0.0f, 1.0f);
            for (int c = 0; c < 3; ++c) {
                const float s = std::clamp(v[c][i], 0.0f, 1.0f);
                // Colour is taken as not yet multiplied by alpha. With s = 0.2 and a = 0.85 the
                // result is 0.17 + 0.15 = 0.32, stored as 20971.
                row[size_t(dx) * 4 + size_t(c)] = std::uint16_t(std::lround((s * a + (1.0f - a)) * 65535.0f));
            }
        }
    }
    return out;
}

QImage Sheet(const std::vector<Shot>& shots)
{
    const int columns = 6, label = 24, gap = 8;
    // Rounds up to whole rows: 12 pictures give 17 / 6 = 2 rows, and an image of 1616 x 512.
    // Picture 7 lands in column 1 of row 1, at (276, 260).
    const int rows = int((shots.size() + columns - 1) / columns);
    QImage out(columns * (DocW + gap) + gap, rows * (DocH + label + gap) + gap, QImage::Format_RGB32);
    out.fill(QColor(60, 60, 60));
    QPainter p(&out);
    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(Qt::white);
    for (size_t i = 0; i < shots.size(); ++i) {
        const int x = gap + int(i % columns) * (DocW + gap), y = gap + int(i / columns) * (DocH + label + gap);
        p.drawText(QRect(x, y, DocW, label), Qt::AlignLeft | Qt::AlignVCenter, shots[i].label);
        p.drawImage(x, y + label, shots[i].image.convertToFormat(QImage::Format_RGB32));
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    // Sheet draws text, which needs a running GUI application for its fonts.
    ToolApplication::Offscreen<QGuiApplication> app(argc, argv);
    ToolArgs parsed;
    if (const auto exitCode = startTool({QStringLiteral("--depth")}, usage, fail, parsed))
        return *exitCode;
    if (parsed.files.size() != 1)
        return fail(QStringLiteral("give OUTDIR (see --help)"));
    ChannelType type = ChannelType_UInt8;
    if (parsed.values.contains(QStringLiteral("--depth")) &&
        !ToolImages::parseDepth(parsed.values.value(QStringLiteral("--depth")), type))
        return fail(QStringLiteral("--depth takes 8, 16 or float"));
    const QString dir = parsed.files[0];

    struct ShapeKind {
        const char* name;
        std::vector<VPath::Element> elements;
    };
    const ShapeKind shapes[2] = {{"star", Star(90, 85, 85, 36)}, {"rounded", RoundedRect(0, 0, 190, 140, 34)}};
    // The order carries meaning: index 0 is the solid fill, and a gradient's index less one
    // becomes its type number below. The cap and join tables pair names with values by index in
    // the same way.
    const char* fills[6] = {"solid", "linear", "radial", "angle", "reflected", "diamond"};
    const char* caps[3] = {"flat", "square", "round"};
    const int capStyles[3] = {0x00, 0x10, 0x20};
    const char* joins[3] = {"miter", "bevel", "round"};
    const int joinStyles[3] = {0x00, 0x40, 0x80};
    // A picture per shape and fill, and the sheet.
    const auto shotFile = [](const char* shape, const char* fill) {
        // Both the list of outputs checked beforehand and the files written later take their names
        // from here, so the two agree.
        return QStringLiteral("%1-%2").arg(QLatin1String(shape), QLatin1String(fill));
    };
    QStringList files{QStringLiteral("sheet.png")};
    for (const ShapeKind& shape : shapes)
        for (const char* fill : fills)
            files << shotFile(shape.name, fill) + QStringLiteral(".png");
    // Checked before the folder is made or anything is drawn, so a refused run stops early.
    if (const QString refused = FolderOutputsRefusal(dir, files); !refused.isEmpty())
        return fail(refused);
    if (const QString why = Ilvex::MakeFolders(dir); !why.isEmpty())
        return fail(why);

    try {
        std::vector<Shot> shots;
        ScratchBuffers scratch;
        int n = 0;
        for (const ShapeKind& shape : shapes) {
            for (int f = 0; f < 6; ++f, ++n) {
                // A fresh holder for each picture keeps fill, stroke and raster settings from
                // carrying over.
                ShapesLayer::DataPtr holder(new ShapesLayer::sDataHolder());
                if (!holder->paths)
                    holder->paths = new VPaths(QStringLiteral("ShapesLayer"));
                VPath::shared_ptr_t path(new VPath());
                path->setElements(shape.elements, 0);
                path->setClosed(true);
                holder->paths->append(path);
                holder->position = DPoint(34.5, 30.25);
                FillData& fill = holder->fill;
                // The solid picture uses mode 1 and leaves the type at -1. The gradients use mode
                // 2 with types 0 to 4.
                fill.Mode = f == 0 ? 1 : 2;
                fill.Color = Rgb(70, 130, 200);
                fill.Gradient = Stops();
                fill.Params.Type = f - 1;
                fill.Params.Angle = 30.0;
                fill.Params.Dither = false;
                StrokeData& stroke = holder->stroke;
                stroke.Mode = 1;
                // n runs on from 0 to 11 across both shapes. The first nine pictures cover all
                // nine pairs of cap and join, and odd ones are dashed: n = 7, the rounded
                // rectangle with the linear gradient, gets square cap, round join and dash.
                const int cap = n % 3, join = (n / 3) % 3;
                const bool dashed = n % 2 == 1;
                stroke.CapStyle = capStyles[cap];
                stroke.JoinStyle = joinStyles[join];
                stroke.Width = 9;
                stroke.Style = dashed ? 6 : 1;
                if (dashed)
                    stroke.DashPattern = {3.0f, 1.5f, 0.5f, 1.5f};
                stroke.Color = Rgb(30, 30, 40);
                stroke.Opacity = 85;
                // Here --depth takes effect: the plane is still empty but already carries the
                // sample type for rendering.
                holder->rendered = PixelPlane(RGBA, type, ISize(0, 0));
                ShapesLayer layer;
                const LayerTransform placement = holder->GetLayerTransform(scratch);
                holder->UpdateBounds(layer, placement, scratch);
                const ISize canvas(DocW, DocH);
                holder->Render(&canvas, scratch, nullptr);
                Shot shot;
                shot.file = shotFile(shape.name, fills[f]);
                shot.label = QStringLiteral("%1 %2: %3 cap, %4%5")
                                 .arg(QLatin1String(shape.name), QLatin1String(fills[f]), QLatin1String(caps[cap]),
                                      QLatin1String(joins[join]), dashed ? QStringLiteral(", dash") : QString());
                shot.image = OverWhite(*holder, holder->GetStrokeMargin());
                // The picture is saved before the shot is moved into the list, since the move
                // takes its image and file name away.
                const QString error =
                    ToolImages::writeResult(shot.image, type, dir + QLatin1Char('/') + shot.file + QStringLiteral(".png"));
                if (!error.isEmpty())
                    return fail(error);
                shots.push_back(std::move(shot));
            }
        }
        // Reached only after all twelve pictures were written; a failure returns earlier and
        // leaves the sheet unwritten.
        const QString error = ToolImages::writeImage(Sheet(shots), dir + QStringLiteral("/sheet.png"));
        if (!error.isEmpty())
            return fail(error);
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    return 0;
}
