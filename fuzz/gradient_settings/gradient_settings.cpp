// Fuzz target: a gradient read from a settings file (presets, documents).
//
// The input is loaded as a settings file and the group "GradientData" at its
// root is read into a GradientData. Whatever the file holds, the gradient
// must come out bounded and ordered (2 to 1024 stops, positions 0..1 in
// ascending order, opacities and smoothness 0..100), must read back equal
// after writing it, and must stay so through the editing operations, which
// interpolate colours and opacities between the loaded stops.

#include "../FuzzQuiet.h"
#include "document/gradient/GradientData.h"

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
#include <cstring>

#include <unistd.h>

using namespace Ilvex;
using Ilvex::Document::GradientData;
using Ilvex::Document::GradientPoint;

namespace {

using FuzzSupport::QuietHandler;

const QString& InputPath()
{
    static const QString path = [] {
        qInstallMessageHandler(QuietHandler);
        return QDir::tempPath() + QStringLiteral("/ilvex-fuzz-gradient-%1.xml").arg(::getpid());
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

void CheckBounded(const GradientData& g, const char* when)
{
    const size_t n = g.points.size();
    if (n < 2 || n > size_t(GradientData::MaxLoadedPoints) + 2) {
        std::fprintf(stderr, "%s: %zu stops\n", when, n);
        Fail("stop count out of range");
    }
    if (g.smooth < 0 || g.smooth > 100)
        Fail("smoothness out of range");
    for (size_t i = 0; i < n; ++i) {
        const GradientPoint& p = g.points[i];
        if (!(p.position >= 0.0f && p.position <= 1.0f))
            Fail("a position outside 0..1");
        if (i > 0 && p.position < g.points[i - 1].position)
            Fail("stops out of order");
        if (p.opacity < 0 || p.opacity > 100) {
            std::fprintf(stderr, "%s: stop %zu opacity %d\n", when, i, p.opacity);
            Fail("an opacity outside 0..100");
        }
    }
}

// Equal components, where NaN equals NaN (a stored NaN reads back as NaN).
bool SameColor(const DataStorage::ColorExchange& a, const DataStorage::ColorExchange& b)
{
    if (a.colorSpace != b.colorSpace || a.extraChannel != b.extraChannel)
        return false;
    for (int c = 0; c < 5; ++c)
        if (!(a.values[c] == b.values[c] || (std::isnan(a.values[c]) && std::isnan(b.values[c]))))
            return false;
    return true;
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

    GradientData read;
    read.Load(SettingsGroupRO(&store, QString()));
    CheckBounded(read, "loaded");

    SettingsMap copy;
    {
        SettingsGroupRW root(&copy, QString());
        read.Save(root);
    }
    GradientData again;
    again.Load(SettingsGroupRO(&copy, QString()));
    if (again.points.size() != read.points.size() || again.smooth != read.smooth)
        Fail("a written gradient reads back with other stops");
    for (size_t i = 0; i < read.points.size(); ++i) {
        const GradientPoint& p = read.points[i];
        const GradientPoint& q = again.points[i];
        if (p.position != q.position || p.colorEnabled != q.colorEnabled || p.opacityEnabled != q.opacityEnabled ||
            p.opacity != q.opacity)
            Fail("a written stop reads back different");
        if (!SameColor(p.color, q.color))
            Fail("a written stop colour reads back different");
    }

    // Editing what was read.
    read.UpdateDisabledPoints();
    CheckBounded(read, "interpolated");
    const float middle = 0.5f * (read.points[0].position + read.points[1].position);
    read.InsertPoint(middle);
    read.InsertPoint(0.5f);
    CheckBounded(read, "inserted");
    read.RemovePoint(1);
    GradientPoint extra = read.points.back();
    extra.position = read.points.front().position;
    extra.colorEnabled = false;
    extra.opacityEnabled = false;
    read.AddPoint(extra);
    CheckBounded(read, "added");
    return 0;
}
