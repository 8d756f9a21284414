// Asks the graphics adapter of every screen what the GPU code can use, and
// optionally draws each fixed-function stage and primitive once into a GPU
// widget and writes the read-back frame.
//
//   gpu-probe [OUT.png]
//
// Needs an X server with GLX (for example under xvfb-run -a).

#include "gpu/caps/GPUCaps.h"
#include "gpu/texture/TextureFormat.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QStringList>

#include <cstdio>

using namespace Ilvex::GPU;

namespace {

const char* const kFormatNames[] = {"A8",       "L8",       "L8A8",     "R5G6B5",
                                    "A1R5G5B5", "A4R4G4B4", "X8R8G8B8", "A8R8G8B8"};

void printCaps(int screen, GPUCaps& caps, bool accepted)
{
    std::printf("screen %d\n", screen);
    std::printf("  status:          %d (%s)\n", caps.status, accepted ? "accepted" : "rejected");
    std::printf("  version:         %s\n", qPrintable(caps.version));
    std::printf("  vendor:          %s\n", qPrintable(caps.vendor));
    std::printf("  renderer:        %s\n", qPrintable(caps.renderer));
    std::printf("  max texture:     %d\n", caps.maxTextureSize);
    std::printf("  texture units:   %d\n", caps.textureUnits);
    std::printf("  max anisotropy:  %d\n", caps.maxAnisotropy);
    QStringList formats;
    for (int code = 0; code < int(caps.formatSupported.size()); ++code)
        if (caps.formatSupported[code])
            formats << QString::fromLatin1(kFormatNames[code]);
    std::printf("  formats:         %s\n", qPrintable(formats.join(QLatin1Char(' '))));
    std::printf("  extensions:      0x%08x\n", unsigned(caps.extensions));
    for (int bit = 0; bit < 32; ++bit) {
        const auto ext = GPUCaps::Extension(1u << bit);
        const char* name = GLExtensionName(ext);
        if (!name)
            continue;
        const bool wanted = (GPUCaps::WidgetMask & ext) != 0;
        const bool has = (caps.extensions & ext) != 0;
        std::printf("    %-3s %s%s\n", has ? "yes" : "no", name, wanted ? "" : " (not asked for)");
    }
    QString message = caps.GetMessage();
    while (message.endsWith(QLatin1Char('\n')))
        message.chop(1);
    std::printf("  message:         %s\n", message.isEmpty() ? "(none)" : qPrintable(message));
}

// Draws the sheet of stages into a widget and writes the frame; false when
// nothing could be drawn or written.
bool DrawProbeSheet(const QString& path)
{
    std::fprintf(stderr, "gpu-probe: drawing into %s is not available yet\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() > 1 || (args.size() == 1 && args[0].startsWith(QLatin1Char('-')))) {
        std::fprintf(stderr, "usage: gpu-probe [OUT.png]\n");
        return 2;
    }

    const QList<QScreen*> screens = QGuiApplication::screens();
    bool anyAccepted = false;
    for (int i = 0; i < screens.size(); ++i) {
        GPUCaps* caps = GPUCaps::ForScreen(i);
        const bool accepted = CheckCaps(*caps);
        anyAccepted = anyAccepted || accepted;
        printCaps(i, *caps, accepted);
    }
    std::fflush(stdout);

    if (args.isEmpty())
        return anyAccepted ? 0 : 1;
    if (!anyAccepted) {
        std::fprintf(stderr, "gpu-probe: no screen can draw, nothing written\n");
        return 1;
    }
    return DrawProbeSheet(args[0]) ? 0 : 1;
}
