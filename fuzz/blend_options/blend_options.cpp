// Fuzz target: blend options read from a settings file.
//
// The input is loaded as a settings file; the group "Layer" is read into a
// LayerCombiner as a layer's stored options are. Whatever the file holds,
// the combiner must end with a mode whose compositing is defined (a combine
// function, or none for Pass Through exactly), and writing the options and
// reading them back must give an equal combiner.

#include "../FuzzQuiet.h"
#include "document/combine/LayerCombiner.h"

#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"
#include "kernel/SettingsXML.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

using namespace Ilvex;
using Ilvex::Document::LayerCombiner;

namespace {

using FuzzSupport::QuietHandler;

const QString& InputPath()
{
    static const QString path = [] {
        qInstallMessageHandler(QuietHandler);
        return QDir::tempPath() + QStringLiteral("/ilvex-fuzz-blend-options-%1.xml").arg(::getpid());
    }();
    // Registered after the path is built, so it runs before the path is
    // destroyed at exit.
    static const bool cleanup = (std::atexit([] { QFile::remove(InputPath()); }), true);
    (void)cleanup;
    return path;
}

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString& path = InputPath();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            Fail("cannot write the input file");
    }
    SettingsXML store(path, true);

    LayerCombiner read;
    read.ReadParams(SettingsGroupRO(&store, QStringLiteral("Layer")));
    const int mode = read.GetMode();
    if (LayerCombiner::GetModeName(mode).isEmpty())
        Fail("a stored mode name gave an id outside the table");
    if ((read.GetCombineFunction() == nullptr) != (mode == 1))
        Fail("the combine function does not follow the mode");

    SettingsMap copy;
    {
        SettingsGroupRW group(&copy, QStringLiteral("Layer"));
        read.WriteParams(group);
    }
    LayerCombiner again;
    again.ReadParams(SettingsGroupRO(&copy, QStringLiteral("Layer")));
    const bool nan = std::isnan(read.GetOpacity());
    if (again.GetMode() != mode || (!nan && !again.IsEqual(read)) || (nan && !std::isnan(again.GetOpacity())))
        Fail("written blend options do not read back equal");
    return 0;
}
