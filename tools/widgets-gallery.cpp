// Pictures of the widget library's widgets and dialogs as the program shows
// them, one PNG per page, for looking at them under each style and scale.
//
// usage: widgets-gallery OUTDIR [--scale S] [--style NAME] [--gradlib FILE]
//
// Runs inside the program's application object with the style NAME of the
// catalogue (default: the catalogue's default style) and the interface scale
// S (1 to 3, default 1) put into force as the preferences do. Every page is
// built from real widgets, shown off screen and grabbed into
// OUTDIR/<page>.png (tools/WidgetsGalleryPages.cpp lists the pages). The
// settings live in a temporary folder, so neither the user's preferences nor
// a previous run change the pictures, and the network stays untouched.
// Prints the style and scale, then each file written with its size.
//
// --gradlib FILE also draws the gradients of a gradient library file, read
// by the program's own reader, into OUTDIR/gradlib.png; a file the reader
// refuses ends the tool with its error before anything is written.

#include "WidgetsGalleryPages.h"
#include "ToolApplication.h"
#include "ToolArgs.h"
#include "ToolInput.h"
#include "ToolOutput.h"

#include "gui/gradient/GradientLibraryFile.h"

#include "kernel/IlvexApplication.h"
#include "kernel/ProductInfo.h"
#include "style/StyleCatalogue.h"
#include "style/base/IlvexStyle.h"
#include "style/scale/Scaling.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

namespace {

constexpr double kMinScale = 1.0;
// The largest scale the catalogue puts into force on any screen.
constexpr double kMaxScale = 3.0;

const char kSettingsApplication[] = "WidgetsGallery";

void usage(std::FILE* to)
{
    std::fputs("usage: widgets-gallery OUTDIR [--scale S] [--style NAME] [--gradlib FILE]\n"
               "Writes one PNG per page of widgets (OUTDIR/sliders.png, messagebox.png, helpers.png, ...)\n"
               "drawn by the style NAME of the catalogue (default: the catalogue's default style)\n"
               "at the interface scale S (from 1 to 3, default 1).\n"
               "--gradlib FILE also draws the gradients of a gradient library file into OUTDIR/gradlib.png.\n",
               to);
}

int fail(const QString& message)
{
    std::fprintf(stderr, "widgets-gallery: %s\n", qUtf8Printable(message));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    // Everything is checked before the application object comes up, so a
    // bad line costs nothing and leaves no trace. The toolkit never sees the
    // line: it would take "--style" for its own option.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const ToolArgs args = parseToolArgs(arguments, {QStringLiteral("--scale"), QStringLiteral("--style"), QStringLiteral("--gradlib")});
    if (!args.error.isEmpty()) {
        if (args.unknownOption)
            usage(stderr);
        return fail(args.error);
    }
    if (args.files.isEmpty())
        return fail(QStringLiteral("an output folder is needed"));
    if (args.files.size() > 1)
        return fail(QStringLiteral("one output folder is needed, not %1").arg(args.files.size()));

    bool ok = false;
    const double scale = args.value(QStringLiteral("--scale"), QStringLiteral("1")).toDouble(&ok);
    if (!ok || !std::isfinite(scale) || scale < kMinScale || scale > kMaxScale)
        return fail(QStringLiteral("--scale takes a number from %1 to %2, not \"%3\"")
                        .arg(kMinScale)
                        .arg(kMaxScale)
                        .arg(args.value(QStringLiteral("--scale"))));

    const QStringList styles = Ilvex::Style::styleNames();
    const QString styleName = args.value(QStringLiteral("--style"), Ilvex::Style::defaultStyleName());
    if (!styles.contains(styleName))
        return fail(QStringLiteral("unknown style \"%1\"; the styles are %2")
                        .arg(styleName, styles.join(QStringLiteral(", "))));

    // The library file is read before anything else is done.
    Ilvex::GUI::GradientLibraryFileResult gradlib;
    const QString gradlibPath = args.value(QStringLiteral("--gradlib"));
    if (args.values.contains(QStringLiteral("--gradlib"))) {
        // Through the one input check; one byte more than the limit lets the
        // reader tell a file at the limit from a larger one.
        QByteArray bytes;
        if (QString why; !readToolInput(gradlibPath, Ilvex::GUI::GradientLibraryMaxBytes + 1, bytes, why))
            return fail(QStringLiteral("cannot read %1").arg(why));
        gradlib = Ilvex::GUI::readGradientLibrary(bytes);
        if (!gradlib.ok)
            return fail(QStringLiteral("cannot read %1: %2").arg(gradlibPath, gradlib.describe()));
    }

    const QString outdir = args.files.first();
    if (const QString why = Ilvex::MakeFolders(outdir); !why.isEmpty())
        return fail(why);
    if (!QFileInfo(outdir).isWritable())
        return fail(QStringLiteral("cannot write into %1").arg(outdir));

    // The toolkit's painting and layout chatter stays out of the output
    // unless rules are asked for, the start-up lines included: the rules are
    // read, and hold, from the platform's choice on.
    if (qEnvironmentVariableIsEmpty("ILVEX_LOG_RULES"))
        qputenv("ILVEX_LOG_RULES", "qt*=warning");
    ToolApplication::useOffscreenPlatform();

    // A settings store of this run alone, without network preparation.
    QTemporaryDir settingsFolder;
    if (!settingsFolder.isValid())
        return fail(QStringLiteral("cannot make a temporary settings folder"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
    {
        // The store's own file alone: a QSettings of the user scope would
        // read the system's files too, before any check.
        QSettings settings(settingsFolder.path() + QLatin1Char('/') + Ilvex::GetOrganizationName() + QLatin1Char('/') +
                               QLatin1String(kSettingsApplication) + QStringLiteral(".conf"),
                           QSettings::NativeFormat);
        settings.setValue(QStringLiteral("NoInternet"), true);
    }

    int appArgc = 1;
    char* appArgv[] = {argv[0], nullptr};
    IlvexApplication app(appArgc, appArgv, QLatin1String(kSettingsApplication));

    // The pictures never reach a screen: no screen caps the scale.
    Ilvex::Style::setScreenMetricsOverride(Ilvex::Style::ScreenMetrics{QSize(3840, 2160), 72.0});
    Ilvex::Style::applyStyleAndScale(Ilvex::Style::createStyle(styleName), scale);
    const double inForce = Ilvex::Style::scaleFactor();
    if (inForce != scale)
        return fail(QStringLiteral("the scale in force is %1, not %2").arg(inForce).arg(scale));
    std::printf("style %s, scale %g\n", qUtf8Printable(styleName), inForce);

    // Every picture before the first page is drawn.
    QStringList files;
    for (const WidgetsGallery::Page& page : WidgetsGallery::pages())
        files << QLatin1String(page.file) + QStringLiteral(".png");
    if (gradlib.ok)
        files << QStringLiteral("gradlib.png");
    if (const QString refused = FolderOutputsRefusal(outdir, files); !refused.isEmpty())
        return fail(refused);

    for (const WidgetsGallery::Page& page : WidgetsGallery::pages()) {
        const QImage picture = page.render();
        const QString file = QDir(outdir).filePath(QLatin1String(page.file) + QStringLiteral(".png"));
        if (const QString error = saveToolImage(picture, file, "PNG"); !error.isEmpty())
            return fail(error);
        std::printf("%s %dx%d\n", qUtf8Printable(file), picture.width(), picture.height());
    }
    if (gradlib.ok) {
        const QImage picture = WidgetsGallery::gradientLibraryPicture(gradlib.entries);
        const QString file = QDir(outdir).filePath(QStringLiteral("gradlib.png"));
        if (const QString error = saveToolImage(picture, file, "PNG"); !error.isEmpty())
            return fail(error);
        std::printf("%s %dx%d, %d gradients\n", qUtf8Printable(file), picture.width(), picture.height(),
                    int(gradlib.entries.size()));
    }
    return 0;
}
