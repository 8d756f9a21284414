#pragma once

// What the journeys on a private X server share: starting the project's host
// with the end-to-end filter, reading the program log the filter writes
// below the test's private folder, xdotool, and the window's geometry file
// (ILVEX_TEST_GEOMETRY) with its widget rectangles and image-to-screen
// mapping.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace Journey {

inline bool waitFor(const std::function<bool()>& done, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

// The program log the filter writes somewhere below root.
inline QString programLog(const QString& root)
{
    QDirIterator it(root, {QStringLiteral("ILVEX.log")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            return QString::fromUtf8(f.readAll());
    }
    return QString();
}

// How often the line occurs in that log.
inline int logged(const QString& root, const QString& line) { return int(programLog(root).count(line)); }

inline int xdotool(const QStringList& args) { return QProcess::execute(QStringLiteral("xdotool"), args); }

// What a started program printed into the file.
inline std::string printed(const std::string& file)
{
    QFile out(QString::fromStdString(file));
    return out.open(QIODevice::ReadOnly) ? out.readAll().toStdString() : std::string();
}

// Starts the host (hostPath) with the filter (filterPath) and the arguments,
// its output and errors printed into outFile, the host-link log in linkLog;
// extra environment for both in env.
inline pid_t startHost(const std::string& hostPath, const std::string& filterPath, const std::string& linkLog,
                       const std::vector<std::string>& hostArgs, const std::string& outFile,
                       const std::vector<std::pair<const char*, std::string>>& env = {})
{
    const pid_t host = fork();
    if (host != 0)
        return host;
    for (const auto& [name, value] : env)
        setenv(name, value.c_str(), 1);
    const int fd = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    dup2(fd, 2);
    std::vector<std::string> args = {hostPath, "--filter", filterPath, "--link-log", linkLog};
    args.insert(args.end(), hostArgs.begin(), hostArgs.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

// The view's image coordinates on the screen.
struct Mapping {
    double sx = 1, sy = 1, dx = 0, dy = 0;
    QPoint screen(double x, double y) const
    {
        return QPoint(int(std::lround(dx + sx * x)), int(std::lround(dy + sy * y)));
    }
};

// One write of the geometry file.
struct Geometry {
    QJsonObject widgets;
    QString hosted; // the hosted side panel's object name, empty for none
    int serial = 0; // 0: no file (yet)
    Mapping map;

    bool has(const char* name) const { return widgets.contains(QLatin1String(name)); }
    QRect rect(const char* name) const
    {
        const QJsonArray r = widgets.value(QLatin1String(name)).toArray();
        return r.size() == 4 ? QRect(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt()) : QRect();
    }
};

inline Geometry readGeometry(const QString& path)
{
    Geometry g;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return g;
    const QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
    g.widgets = root.value(QStringLiteral("widgets")).toObject();
    g.hosted = root.value(QStringLiteral("hosted")).toString();
    g.serial = root.value(QStringLiteral("serial")).toInt();
    const QJsonObject m = root.value(QStringLiteral("imageToScreen")).toObject();
    g.map = Mapping{m.value(QStringLiteral("scaleX")).toDouble(), m.value(QStringLiteral("scaleY")).toDouble(),
                    m.value(QStringLiteral("dx")).toDouble(), m.value(QStringLiteral("dy")).toDouble()};
    return g;
}

// Until a write newer than `after` satisfies done; that write (serial 0 when
// none came in time).
inline Geometry waitGeometry(const QString& path, int after, const std::function<bool(const Geometry&)>& done,
                             int ms)
{
    Geometry found;
    const bool ok = waitFor(
        [&] {
            found = readGeometry(path);
            return found.serial > after && done(found);
        },
        ms);
    return ok ? found : Geometry{};
}

// A left click in the middle of the widget's rectangle.
inline int clickOn(const Geometry& g, const char* name)
{
    const QPoint c = g.rect(name).center();
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(c.x()),
                    QString::number(c.y()), QStringLiteral("sleep"), QStringLiteral("0.1"), QStringLiteral("click"),
                    QStringLiteral("1")});
}

} // namespace Journey
