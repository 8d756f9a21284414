#pragma once

// Shared helpers of the profile registry and transform cache tests: a private
// folder for everything the program reads or writes (set up before main, so
// no path is ever computed from the real environment), captured log
// messages and small profiles with chosen descriptions.

#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/math/ColorMath.h"
#include "cmm/profile/Profile.h"
#include "cmm/tables/ToneCurve.h"
#include "support/MessageCapture.h"
#include "support/TestSandbox.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdlib>
#include <ostream>
#include <unistd.h>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace RegistryTest {

// Profiles the tests write go into the folder's "/files".
struct Sandbox : TestSupport::TestSandbox {
    // platform: the Qt platform plug-in; the display is kept only for "xcb"
    // (headless tests must not see a real screen).
    explicit Sandbox(const char* platform)
        : TestSandbox({
            .prefix = "ilvex-cmm-registry",
            .logRules = "lib.cmm=critical",
            .platform = platform,
            .moreFolders = {"/files"},
            .untranslated = true,
            .unset = qstrcmp(platform, "xcb") != 0 ? std::vector<const char*>{"DISPLAY"} : std::vector<const char*>{},
        })
    {
    }
};

// ---- captured messages ------------------------------------------------------------

// Collects critical messages from now on, on top of whatever handler runs
// (which still gets every message); the capture lives until the program ends.
inline void startCapture()
{
    static TestSupport::MessageCapture capture({.type = QtCriticalMsg, .forwardCaptured = true});
    TestSupport::MessageCapture::clear();
}

inline QStringList takeCaptured()
{
    return TestSupport::MessageCapture::take();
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
