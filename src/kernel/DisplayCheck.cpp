#include "kernel/DisplayCheck.h"

#include "kernel/HomeFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QLibraryInfo>
#include <QList>
#include <QPluginLoader>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace Ilvex {

namespace {

// Connects to the X server of DISPLAY, as the xcb platform plugin would;
// true when the server accepted it. An accepted connection is kept for the
// rest of the process: a server started without -noreset (as xvfb-run starts
// it) resets when its last client leaves, and Qt's own connection, made
// right after, would meet the reset and abort, the very end this check is
// there to prevent. Kept, the server has a client until Qt has its own.
bool xServerReachable()
{
    static xcb_connection_t* kept = nullptr;
    static QByteArray keptDisplay;
    const QByteArray display = qgetenv("DISPLAY");
    if (kept && display == keptDisplay && xcb_connection_has_error(kept) == 0)
        return true;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool ok = connection && xcb_connection_has_error(connection) == 0;
    if (!ok) {
        if (connection)
            xcb_disconnect(connection);
        return false;
    }
    // Not handed to the programs this one starts.
    const int fd = xcb_get_file_descriptor(connection);
    if (fd >= 0)
        ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
    if (kept)
        xcb_disconnect(kept);
    kept = connection;
    keptDisplay = display;
    return true;
}

// Connects to the Wayland compositor's socket as the wayland platform
// plugin would: WAYLAND_DISPLAY, else "wayland-0", a path or a name in
// XDG_RUNTIME_DIR; true when the compositor accepted the connection.
bool waylandServerReachable()
{
    QByteArray name = qgetenv("WAYLAND_DISPLAY");
    if (name.isEmpty())
        name = "wayland-0";
    QByteArray path = name;
    if (!name.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        path = runtime + '/' + name;
    }
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (std::size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// Empty when the platform of one entry of a platform list ("xcb",
// "wayland:option") can start here, else why it cannot.
std::string whyNotStarting(const QByteArray& entry)
{
    const QByteArray name = entry.split(':').front().trimmed();
    const bool xcb = name.startsWith("xcb");
    const char* variable = xcb ? "DISPLAY" : name.startsWith("wayland") ? "WAYLAND_DISPLAY" : nullptr;
    if (!variable)
        return {};
    if (xcb && qEnvironmentVariableIsEmpty(variable))
        return std::string(variable) + " is not set";
    if (xcb && !xServerReachable())
        return "cannot connect to DISPLAY " + qEnvironmentVariable("DISPLAY").toStdString();
    if (!xcb && !waylandServerReachable())
        return qEnvironmentVariableIsEmpty(variable)
                   ? std::string(variable) + " is not set"
                   : "cannot connect to WAYLAND_DISPLAY " + qEnvironmentVariable(variable).toStdString();
    return {};
}

// The folders Qt's platform loader looks in, as QGuiApplication would: the
// platform plugin path (-platformpluginpath, else QT_QPA_PLATFORM_PLUGIN_PATH)
// itself, then "platforms" below each plugin folder (QT_PLUGIN_PATH, Qt's
// own, the program's folder). Found without QCoreApplication::libraryPaths(),
// which would keep a list made before the application object exists.
QStringList platformFolders(int argc, char** argv)
{
    QStringList folders;
    QString direct = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platformpluginpath") == 0 || std::strcmp(argv[i], "--platformpluginpath") == 0)
            direct = QString::fromLocal8Bit(argv[i + 1]);
    if (!direct.isEmpty())
        folders << direct;
    QStringList roots = qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    roots << QLibraryInfo::location(QLibraryInfo::PluginsPath);
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!self.isEmpty())
        roots << QFileInfo(self).path();
    for (const QString& root : roots)
        folders << root + QStringLiteral("/platforms");
    return folders;
}

// The names of the platform plugins in the folders, lower case (Qt matches
// them so), read from each library's metadata without loading it.
QStringList platformPluginNames(const QStringList& folders)
{
    QStringList names;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        for (const QString& file : dir.entryList(QDir::Files)) {
            if (!QLibrary::isLibrary(file))
                continue;
            const QJsonObject meta = QPluginLoader(dir.absoluteFilePath(file)).metaData();
            if (!meta.value(QStringLiteral("IID"))
                     .toString()
                     .startsWith(QLatin1String("org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface")))
                continue;
            const QJsonObject plugin = meta.value(QStringLiteral("MetaData")).toObject();
            for (const QJsonValue& key : plugin.value(QStringLiteral("Keys")).toArray())
                if (const QString name = key.toString().toLower(); !name.isEmpty() && !names.contains(name))
                    names << name;
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

bool displayAvailable(const char* program, int argc, char** argv)
{
    // Before the application object, which looks for the runtime folder
    // (and before the compositor's socket is looked for in it).
    checkRuntimeFolder();
    QByteArray platforms = qgetenv("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            platforms = argv[i + 1];
    if (platforms.isEmpty())
        platforms = "xcb";
    // A name Qt has no plugin for makes Qt abort in the application object
    // as a missing display does. When no plugin at all is found here, Qt's
    // loader is left to tell (the check would rather let a platform try).
    const QStringList plugins = platformPluginNames(platformFolders(argc, argv));
    std::string reason;
    QByteArray missing;
    for (const QByteArray& entry : platforms.split(';')) {
        const QByteArray name = entry.split(':').front().trimmed();
        if (!name.isEmpty() && !plugins.isEmpty() && !plugins.contains(QString::fromLocal8Bit(name).toLower())) {
            if (reason.empty() && missing.isEmpty())
                missing = name;
            continue;
        }
        const std::string why = whyNotStarting(entry);
        if (why.empty())
            return true;
        if (reason.empty() && missing.isEmpty())
            reason = why;
    }
    if (!program || !*program)
        program = "program";
    if (const char* slash = std::strrchr(program, '/'))
        program = slash + 1;
    if (!missing.isEmpty())
        std::fprintf(stderr, "%s: no Qt platform plugin \"%s\" (there are: %s); name one in QT_QPA_PLATFORM\n",
                     program, missing.constData(), plugins.join(QStringLiteral(", ")).toLocal8Bit().constData());
    else
        std::fprintf(stderr, "%s: needs a display (%s); run it under xvfb-run\n", program, reason.c_str());
    return false;
}

QByteArray startablePlatforms(const QByteArray& platforms)
{
    QByteArray kept;
    for (const QByteArray& entry : platforms.split(';')) {
        if (entry.trimmed().isEmpty() || !whyNotStarting(entry).empty())
            continue;
        if (!kept.isEmpty())
            kept += ';';
        kept += entry;
    }
    return kept;
}

} // namespace Ilvex
