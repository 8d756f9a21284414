// Fuzz target: the mask computation's first-step and second-step
// parameters read from a settings file (the application's settings,
// presets, project files).
//
// The input is loaded as a settings file and the groups "Step1" and "Step2"
// at its root are read. Whatever the file holds, the parameters must come
// out in range (a finite weight in 0..1, blur 0..15, contrast -100..100; an
// exponent gamma in 0.02..50, every member but gamma at its default), must
// read back equal after writing them, and must pass through the parameter
// lists unchanged. The raw entries of each group are also fed to its list
// reader, which must obey the same ranges.

#include "../FuzzQuiet.h"
#include "filter/mask/Step1Params.h"
#include "filter/mask/Step2Params.h"

#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"
#include "kernel/SettingsXML.h"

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

namespace {

using FuzzSupport::QuietHandler;

const QString& InputPath()
{
    static const QString path = [] {
        qInstallMessageHandler(QuietHandler);
        return QDir::tempPath() + QStringLiteral("/ilvex-fuzz-step1-%1.xml").arg(::getpid());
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

void CheckInRange(const Step1Params& p)
{
    if (!std::isfinite(p.energyLambda) || p.energyLambda < 0.0f || p.energyLambda > 1.0f)
        Fail("energyLambda outside 0..1");
    if (p.alphaBlur < 0 || p.alphaBlur > Step1Params::kMaxAlphaBlur)
        Fail("alphaBlur outside 0..15");
    if (p.alphaContrast < -Step1Params::kMaxAlphaContrast || p.alphaContrast > Step1Params::kMaxAlphaContrast)
        Fail("alphaContrast outside -100..100");
    if (p.subclassCount != Step1Params::kDefaultSubclassCount ||
        p.covarianceFloor != Step1Params::kDefaultCovarianceFloor)
        Fail("a member without a key changed");
}

bool Same(const Step1Params& a, const Step1Params& b)
{
    return a.subclassCount == b.subclassCount && a.covarianceFloor == b.covarianceFloor &&
           a.energyLambda == b.energyLambda && a.eliminateHoles == b.eliminateHoles && a.alphaBlur == b.alphaBlur &&
           a.alphaContrast == b.alphaContrast;
}

void CheckInRange(const Step2Params& p)
{
    if (!std::isfinite(p.gamma) || p.gamma < Step2Params::kMinGamma || p.gamma > Step2Params::kMaxGamma)
        Fail("gamma outside 0.02..50");
    if (p.epsilon != Step2Params::kDefaultEpsilon || p.window_size != Step2Params::kDefaultWindowSize ||
        p.alphaBlur != Step2Params::kDefaultAlphaBlur || p.alphaContrast != Step2Params::kDefaultAlphaContrast)
        Fail("a second-step member without a key changed");
}

bool Same(const Step2Params& a, const Step2Params& b)
{
    return a.epsilon == b.epsilon && a.window_size == b.window_size && a.gamma == b.gamma &&
           a.alphaBlur == b.alphaBlur && a.alphaContrast == b.alphaContrast;
}

// The raw entries of a group as a parameter list, in the file's order.
void RawLists(const SettingsGroupRO& root, const QString& name, QStringList& keys, QList<QVariant>& values)
{
    const SettingsGroupRO group(root, name);
    keys = group.allKeys();
    values.clear();
    for (const QString& key : keys)
        values << group.value(key);
}

// Load, write and read back, through the lists, and the raw entries
// through the list reader.
template <typename Params>
void CheckParams(const SettingsGroupRO& root, const QString& name)
{
    Params read;
    read.Load(root);
    CheckInRange(read);

    SettingsMap copy;
    {
        SettingsGroupRW copyRoot(&copy, QString());
        read.Save(copyRoot);
    }
    Params again;
    again.Load(SettingsGroupRO(&copy, QString()));
    if (!Same(read, again))
        Fail("written parameters read back different");

    QStringList keys;
    QList<QVariant> values;
    read.ToLists(keys, values);
    Params listed;
    listed.FromLists(keys, values);
    if (!Same(read, listed))
        Fail("parameters change through the lists");

    RawLists(root, name, keys, values);
    Params raw;
    raw.FromLists(keys, values);
    CheckInRange(raw);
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
    const SettingsGroupRO root(&store, QString());

    CheckParams<Step1Params>(root, QStringLiteral("Step1"));
    CheckParams<Step2Params>(root, QStringLiteral("Step2"));
    return 0;
}
