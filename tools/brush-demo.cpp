// One brush stroke on an image the way a person would paint it: the masking
// document of the image (its foreground mask taken from --mask, else fully
// opaque) is shown in an offscreen image window, the filter's brush is the
// active tool, and the path is dragged with the left button through the
// tool's work thread and the workspace. The foreground layer is written as
// an RGBA PNG with the mask as alpha.
//
//   brush-demo IN.png OUT.png --mode 6..10 --path "x,y ..." [--size N] [--hard H] [--mask M.png]
//              [--keep RGB]... [--drop RGB]... [--param K=V]...
//
// --mode: 6 magic brush, 7 restore, 8 erase opacity, 9 blur, 10 desaturation.
// RGB is "#rrggbb", "rrggbb" or "r,g,b". --param sets a key of the brush's
// parameters (penOpacity, blurRadius, sampling, tolerance, mode, threshold,
// transition, alphaPower, decont, recovery, recoveryColor, useLab,
// useWeight): true and false are switches, numbers with a point are real.

#include "ToolArgs.h"
#include "ToolImages.h"
#include "ToolPointer.h"
#include "ToolSetup.h"

#include "filter/mask/DataUtils.h"
#include "filter/mask/MaskDocument.h"
#include "filter/tools/BrushTool.h"
#include "filter/ui/PluginUI.h"

#include "document/layers/Layer.h"
#include "document/model/DocumentData.h"
#include "document/workspace/WorkSpace.h"

#include <QApplication>

#include <cstdio>
#include <memory>
#include <vector>

using namespace Ilvex;

namespace {

void usage(std::FILE* to)
{
    std::fputs("usage: brush-demo IN.png OUT.png --mode 6..10 --path \"x,y ...\" [--size N] [--hard H]\n"
               "                  [--mask M.png] [--keep RGB]... [--drop RGB]... [--param K=V]...\n"
               "Paints one stroke along the path with the filter's brush (6 magic, 7 restore,\n"
               "8 erase opacity, 9 blur, 10 desaturation) and writes the foreground layer as\n"
               "RGBA with its mask as alpha. RGB is #rrggbb, rrggbb or r,g,b.\n",
               to);
}

int fail(const QString& message)
{
    std::fprintf(stderr, "brush-demo: %s\n", qPrintable(message));
    return 1;
}

bool parseColor(const QString& text, QColor& out)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() == 3) {
        int c[3];
        for (int i = 0; i < 3; ++i) {
            bool ok = false;
            c[i] = parts[i].toInt(&ok);
            if (!ok || c[i] < 0 || c[i] > 255)
                return false;
        }
        out = QColor(c[0], c[1], c[2]);
        return true;
    }
    QString hex = text.startsWith(QLatin1Char('#')) ? text.mid(1) : text;
    bool ok = false;
    const uint v = hex.toUInt(&ok, 16);
    if (!ok || hex.size() != 6)
        return false;
    out = QColor(QRgb(0xFF000000u | v));
    return true;
}

bool parseParam(const QString& text, QString& key, QVariant& value)
{
    const int eq = text.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    key = text.left(eq);
    const QString v = text.mid(eq + 1);
    if (v == QLatin1String("true") || v == QLatin1String("false")) {
        value = v == QLatin1String("true");
        return true;
    }
    bool ok = false;
    if (v.contains(QLatin1Char('.'))) {
        const double d = v.toDouble(&ok);
        value = d;
    } else {
        const int i = v.toInt(&ok);
        value = i;
    }
    return ok;
}

// The filter window's rule for its keep and drop lists: a colour goes in
// once, checked (transition and weight 100), while the list has room.
bool addListColor(QList<ColorEntry>& list, const QColor& color)
{
    if (list.size() >= PluginUI::kMaxListColors)
        return false;
    const QColor srgb = color.toRgb();
    for (const ColorEntry& entry : list)
        if (entry.color == srgb)
            return false;
    list.append(ColorEntry{srgb, 100, 100});
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    ToolPointer::useOffscreenPlatform();
    QApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    // The repeatable options are taken out before the common parser.
    QList<QColor> keep, drop;
    ToolParameters extra;
    QStringList rest;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool repeatable =
            a == QLatin1String("--keep") || a == QLatin1String("--drop") || a == QLatin1String("--param");
        if (!repeatable) {
            rest << a;
            continue;
        }
        if (i + 1 >= args.size())
            return fail(QStringLiteral("%1 needs a value").arg(a));
        const QString v = args[++i];
        if (a == QLatin1String("--param")) {
            QString key;
            QVariant value;
            if (!parseParam(v, key, value))
                return fail(QStringLiteral("bad --param \"%1\" (expected KEY=VALUE)").arg(v));
            extra.insert(key, value);
        } else {
            QColor c;
            if (!parseColor(v, c))
                return fail(QStringLiteral("bad colour \"%1\"").arg(v));
            (a == QLatin1String("--keep") ? keep : drop) << c;
        }
    }
    const ToolArgs parsed = parseToolArgs(rest, {QStringLiteral("--mode"), QStringLiteral("--path"),
                                                 QStringLiteral("--size"), QStringLiteral("--hard"),
                                                 QStringLiteral("--mask")});
    if (!parsed.error.isEmpty()) {
        if (parsed.unknownOption)
            usage(stderr);
        return fail(parsed.error);
    }
    if (parsed.files.size() != 2) {
        usage(stderr);
        return fail(QStringLiteral("expected the files IN and OUT"));
    }
    bool ok = false;
    const int mode = parsed.value(QStringLiteral("--mode")).toInt(&ok);
    if (!ok || mode < ModeMagicBrush || mode > ModeDesaturationBrush)
        return fail(QStringLiteral("--mode must be 6 to 10"));
    std::vector<DPoint> path;
    QString error;
    if (!parsed.values.contains(QStringLiteral("--path")))
        return fail(QStringLiteral("no --path given"));
    if (!ToolPointer::parsePath(parsed.value(QStringLiteral("--path")), path, error))
        return fail(error);
    ToolParameters params;
    for (const char* option : {"--size", "--hard"}) {
        if (!parsed.values.contains(QLatin1String(option)))
            continue;
        const int v = parsed.value(QLatin1String(option)).toInt(&ok);
        if (!ok || v < (option[2] == 's' ? 1 : 0) || v > (option[2] == 's' ? 1000 : 100))
            return fail(QStringLiteral("%1 must be %2").arg(QLatin1String(option),
                                                             option[2] == 's' ? QStringLiteral("1 to 1000")
                                                                              : QStringLiteral("0 to 100")));
        params.insert(option[2] == 's' ? QStringLiteral("penSize") : QStringLiteral("brushHard"), v);
    }

    if (const QString refused = OutputsRefusal({parsed.files[1]}); !refused.isEmpty())
        return fail(refused);
    const QImage image = ToolImages::readDocumentImage(parsed.files[0], error);
    if (image.isNull())
        return fail(error);
    const int w = image.width(), h = image.height();
    DataStorage::DataChannel maskChannel;
    if (parsed.values.contains(QStringLiteral("--mask")) &&
        !ToolImages::readGrayOfSize(parsed.value(QStringLiteral("--mask")), image.size(), "mask", maskChannel, error))
        return fail(error);

    Document::WorkSpace workspace(QThread::NormalPriority, false);
    DataUtils data(&workspace);
    OpenMaskDocument(workspace, data, ToolImages::sourcePlane(image), maskChannel.width() > 0 ? &maskChannel : nullptr);
    ToolPointer::Window shown(data.strokesPyramid);

    for (const QColor& c : keep)
        if (!addListColor(data.keepColors, c))
            return fail(QStringLiteral("at most %1 different keep colours").arg(PluginUI::kMaxListColors));
    for (const QColor& c : drop)
        if (!addListColor(data.dropColors, c))
            return fail(QStringLiteral("at most %1 different drop colours").arg(PluginUI::kMaxListColors));
    // The entry's start values, then --param, then --size and --hard.
    ToolParameters map = PluginUI::DefaultParameters(mode);
    for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
        map.insert(it.key(), it.value());
    if (params.contains(QStringLiteral("brushHard")))
        map.insert(QStringLiteral("brushHard"), params.value(QStringLiteral("brushHard")));
    if (params.contains(QStringLiteral("penSize")))
        ToolSetup::setPenSize(map, params.value(QStringLiteral("penSize")).toInt());
    const std::unique_ptr<BrushTool> tool = ToolSetup::make<BrushTool>(data);
    ToolSetup::enter(*tool, mode, map);
    shown.window.SetTool(tool.get());
    const int entriesBefore = int(workspace.GetHistory().CurrentSlot().root->entries.size());
    shown.drag(path);
    if (!ToolPointer::waitIdle(*tool))
        return fail(QStringLiteral("the tool did not finish painting"));
    shown.window.SetTool(nullptr);

    const Document::Layer* layer = workspace.GetDocument()->FindLayer(data.foregroundLayerId).get();
    if (!layer || !layer->GetPixels() || !layer->mask)
        return fail(QStringLiteral("no foreground layer"));
    const QImage out = ToolImages::foregroundImage(*layer->GetPixels(), *layer->mask);
    if (const QString error = saveToolImage(out, parsed.files[1], "PNG"); !error.isEmpty())
        return fail(error);
    std::printf("%s: %dx%d, %d history step(s)\n", qPrintable(parsed.files[1]), w, h,
                int(workspace.GetHistory().CurrentSlot().root->entries.size()) - entriesBefore);
    return 0;
}
