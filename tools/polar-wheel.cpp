// polar-wheel OUTDIR [--grid grid.json] [--image IN.png]: the colour wheels of
// the LUT editor's seven grid models (wheel-HSL.png ... wheel-HCY.png, each
// 721 × 721) and a screenshot of the grid view (view.png, 480 × 480) showing
// the grid of grid.json (the editor block's JSON text; a zero 8 × 8 grid in
// HSL without it) over its model's wheel, with the colours of IN.png plotted
// when given.

#include "kernel/SafeSave.h"
#include "ToolApplication.h"
#include "ToolArgs.h"
#include "ToolImages.h"
#include "ToolInput.h"

#include "document/lut/editor/ui/PolarView.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "polar-wheel: %s\n", qPrintable(message));
    return 2;
}

void usage(std::FILE* to)
{
    std::fprintf(to, "usage: polar-wheel OUTDIR [--grid grid.json] [--image IN.png]\n"
                         "  Writes the seven colour-model wheels and a screenshot of the grid view.\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    ToolApplication::Offscreen<QApplication> app(argc, argv);
    const ToolArgs args = parseToolArgs(app.arguments().mid(1), {"--grid", "--image"});
    if (!args.error.isEmpty() || args.files.size() != 1) {
        usage(stderr);
        return args.error.isEmpty() ? 2 : fail(args.error);
    }
    const QString out = args.files[0];
    // A wheel of each model, then the view.
    const auto wheelFile = [](const QString& name) { return QStringLiteral("wheel-%1.png").arg(name); };
    QStringList files{QStringLiteral("view.png")};
    for (const auto& entry : PolarColorSpaceNames())
        files << wheelFile(entry.second);
    if (const QString refused = FolderOutputsRefusal(out, files); !refused.isEmpty())
        return fail(refused);
    if (const QString why = Ilvex::MakeFolders(out); !why.isEmpty())
        return fail(why);

    PolarColorSpace model = PolarColorSpace_HSL;
    PolarGridMatrix grid(8, 8);
    if (args.values.contains("--grid")) {
        QByteArray text;
        if (QString why; !readToolInput(args.value("--grid"), kToolSmallInputLimit, text, why))
            return fail(why);
        if (!PolarGridFromJson(text, model, grid))
            return fail(QStringLiteral("%1: not a valid grid text").arg(args.value("--grid")));
    }
    Ilvex::DataStorage::PixelPlane source;
    bool haveSource = false;
    if (args.values.contains("--image")) {
        QString error;
        const QImage image = ToolImages::readImage(args.value("--image"), error);
        if (image.isNull())
            return fail(error);
        source = ToolImages::sourcePlane(image);
        haveSource = true;
    }

    const PolarColorConverter converter;
    for (const auto& [id, name] : PolarColorSpaceNames()) {
        QImage wheel;
        converter.renderWheel(PolarModelIndex(id), 350, 10, wheel, nullptr, kPolarChromaScale);
        const QString path = QDir(out).filePath(wheelFile(name));
        const QString error = ToolImages::writeImage(wheel, path);
        if (!error.isEmpty())
            return fail(error);
    }

    PolarView view;
    view.setBackgroundColor(QColor(136, 136, 136));
    view.resize(480, 480);
    view.move(100, 100); // the pointer (at the screen origin offscreen) stays off the view: no probe
    view.show();
    QCoreApplication::processEvents();
    view.setGrid(model, grid);
    if (haveSource)
        view.setOrigImage(source);
    view.repaint(); // the first paint starts the wheel
    view.waitForJobs();
    QCoreApplication::processEvents();
    const QImage shot = view.grab().toImage();
    const QString error = ToolImages::writeImage(shot, QDir(out).filePath(QStringLiteral("view.png")));
    if (!error.isEmpty())
        return fail(error);
    return 0;
}
