#pragma once

// A private folder for everything a test program, or a process it starts,
// reads or writes through the user's environment: settings, the program log,
// Qt's runtime folder, colour profiles. Made before main() runs (as a global
// object), so that no path is ever computed from the real environment, and
// removed with everything in it at the end. HOME, the XDG folders and the
// application root point into it; each test keeps its own log rules, Qt
// platform and list of variables it clears.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdlib>
#include <vector>

#include <unistd.h>

namespace TestSupport {

// Which subfolders only their owner may enter.
enum class OwnerOnly { None, Runtime, All };

struct SandboxSettings
{
    // The folder is /tmp/<prefix>-XXXXXX.
    const char* prefix = "ilvex-test";
    // ILVEX_LOG_RULES, the program log's category rules; null leaves the
    // variable as it is.
    const char* logRules = nullptr;
    // QT_QPA_PLATFORM.
    const char* platform = "offscreen";
    // Subfolders besides home, config, data, cache, runtime and app.
    std::vector<const char*> moreFolders = {};
    // Qt refuses a runtime folder that others may enter.
    OwnerOnly ownerOnly = OwnerOnly::Runtime;
    // Clears LANGUAGE, LC_ALL, LC_MESSAGES and LANG: texts the tests compare
    // stay untranslated.
    bool untranslated = false;
    // Further variables cleared, e.g. DISPLAY for tests that must not reach a
    // real screen.
    std::vector<const char*> unset = {};
    // A variable that hands the folder to child runs of the same program
    // (death tests): a child takes the folder from it and leaves the removal
    // to its parent.
    const char* inheritedThrough = nullptr;
};

struct TestSandbox
{
    QByteArray root;
    bool owner = true;

    explicit TestSandbox(const SandboxSettings& s)
    {
        const char* inherited = s.inheritedThrough ? std::getenv(s.inheritedThrough) : nullptr;
        if (inherited) {
            root = inherited;
            owner = false;
        } else {
            QByteArray pattern = QByteArray("/tmp/") + s.prefix + "-XXXXXX";
            const char* made = mkdtemp(pattern.data());
            if (!made)
                std::abort(); // never fall back to paths outside a private folder
            root = made;
            if (s.inheritedThrough)
                setenv(s.inheritedThrough, root.constData(), 1);
        }
        std::vector<const char*> folders = {"/home", "/config", "/data", "/cache", "/runtime", "/app"};
        folders.insert(folders.end(), s.moreFolders.begin(), s.moreFolders.end());
        for (const char* sub : folders) {
            QDir().mkpath(path(sub));
            if (s.ownerOnly == OwnerOnly::All || (s.ownerOnly == OwnerOnly::Runtime && qstrcmp(sub, "/runtime") == 0))
                QFile::setPermissions(path(sub), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        setenv("HOME", root + "/home", 1);
        setenv("XDG_CONFIG_HOME", root + "/config", 1);
        setenv("XDG_DATA_HOME", root + "/data", 1);
        setenv("XDG_CACHE_HOME", root + "/cache", 1);
        setenv("XDG_RUNTIME_DIR", root + "/runtime", 1);
        // An application root keeps the program log inside HOME.
        setenv("APPDIR", root + "/app", 1);
        setenv("QT_QPA_PLATFORM", s.platform, 1);
        if (s.logRules)
            setenv("ILVEX_LOG_RULES", s.logRules, 1);
        if (s.untranslated)
            for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
                unsetenv(name);
        for (const char* name : s.unset)
            unsetenv(name);
    }
    ~TestSandbox()
    {
        if (owner)
            QDir(QString::fromLocal8Bit(root)).removeRecursively();
    }
    TestSandbox(const TestSandbox&) = delete;
    TestSandbox& operator=(const TestSandbox&) = delete;

    // A path below the folder; `sub` starts with a slash.
    QString path(const QString& sub) const { return QString::fromLocal8Bit(root) + sub; }
};

} // namespace TestSupport
