#pragma once

// Shared helpers of the profile registry and transform cache tests: a private
// folder for everything the program reads or writes (set up before main, so
// no path is ever computed from the real environment), captured log
// messages and small profiles with chosen descriptions.

#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/math/ColorMath.h"
#include "cmm/profile/Profile.h"
#include "cmm/tables/ToneCurve.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdlib>
#include <mutex>
#include <ostream>
#include <unistd.h>
#include <utility>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace RegistryTest {

struct Sandbox {
    QByteArray root;

    // platform: the Qt platform plug-in; the display is kept only for "xcb".
    explicit Sandbox(const char* platform)
    {
        char pattern[] = "/tmp/ilvex-cmm-registry-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made)
            std::abort(); // never fall back to paths outside a private folder
        root = made;
        for (const char* sub : {"/home", "/config", "/data", "/cache", "/runtime", "/app", "/files"})
            QDir().mkpath(QString::fromLocal8Bit(root + sub));
        QFile::setPermissions(QString::fromLocal8Bit(root + "/runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setenv("HOME", root + "/home", 1);
        setenv("XDG_CONFIG_HOME", root + "/config", 1);
        setenv("XDG_DATA_HOME", root + "/data", 1);
        setenv("XDG_CACHE_HOME", root + "/cache", 1);
        setenv("XDG_RUNTIME_DIR", root + "/runtime", 1);
        // An application root keeps the program log inside HOME.
        setenv("APPDIR", root + "/app", 1);
        setenv("QT_QPA_PLATFORM", platform, 1);
        if (qstrcmp(platform, "xcb") != 0)
            unsetenv("DISPLAY"); // headless tests must not see a real screen
        setenv("ILVEX_LOG_RULES", "lib.cmm=critical", 1);
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            unsetenv(name);
    }
    ~Sandbox() { QDir(QString::fromLocal8Bit(root)).removeRecursively(); }

    QString path(const QString& sub) const { return QString::fromLocal8Bit(root) + sub; }
};

// ---- captured messages ------------------------------------------------------------

inline std::mutex& capturedMutex()
{
    static std::mutex m;
    return m;
}
inline QStringList& captured()
{
    static QStringList list;
    return list;
}
inline QtMessageHandler& previousHandler()
{
    static QtMessageHandler h = nullptr;
    return h;
}

inline void captureHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtCriticalMsg) {
        const std::lock_guard lock(capturedMutex());
        captured().append(message);
    }
    if (previousHandler())
        previousHandler()(type, context, message);
}

// Collects critical messages from now on (on top of whatever handler runs).
inline void startCapture()
{
    const std::lock_guard lock(capturedMutex());
    captured().clear();
    if (!previousHandler())
        previousHandler() = qInstallMessageHandler(captureHandler);
}

inline QStringList takeCaptured()
{
    const std::lock_guard lock(capturedMutex());
    return std::exchange(captured(), QStringList());
}

// ---- profiles ---------------------------------------------------------------------

// A display RGB profile (sRGB primaries, D65) whose description is exactly
// `description`; gamma 0 gives the sRGB curve.
inline Ilvex::CMM::cProfile::ptr_t rgbProfile(const QString& description, float gamma = 0.0f)
{
    using namespace Ilvex::CMM;
    cProfile::ptr_t p;
    if (gamma <= 0.0f) {
        p = CreateSRGBProfile();
    } else {
        sCIExyY white{};
        if (!WhitePointFromTemp(white, 6504))
            return {};
        const sChromaticity primaries{{0.64f, 0.33f, 1.0f}, {0.30f, 0.60f, 1.0f}, {0.15f, 0.06f, 1.0f}};
        const sToneCurve curve(256, 1, &gamma);
        const sToneCurve curves[3] = {curve, curve, curve};
        p = CreateRGBProfile(&white, &primaries, curves);
    }
    if (!p)
        return {};
    p->RemoveTag(SigOf("dmnd"));
    p->RemoveTag(SigOf("dmdd"));
    p->SetTag(SigOf("desc"), description);
    return p;
}

inline Ilvex::CMM::cProfile::ptr_t grayProfile(const QString& description)
{
    using namespace Ilvex::CMM;
    sCIExyY white{};
    if (!WhitePointFromTemp(white, 6504))
        return {};
    const float gamma = 2.2f;
    const sToneCurve curve(256, 1, &gamma);
    cProfile::ptr_t p = CreateGrayProfile(&white, &curve);
    if (!p)
        return {};
    p->RemoveTag(SigOf("dmnd"));
    p->RemoveTag(SigOf("dmdd"));
    p->SetTag(SigOf("desc"), description);
    return p;
}

inline QByteArray iccBytes(const Ilvex::CMM::cProfile::ptr_t& profile)
{
    return profile ? profile->ToByteArray() : QByteArray();
}

// Writes the profile's ICC data to a file (folders created); false on failure.
inline bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

} // namespace RegistryTest
