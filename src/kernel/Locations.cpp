/*
 * Turns the process environment into one cached set of base folders and answers folder and file
 * queries from it. The first query runs computeLayout, which picks the root and prefix and derives
 * the remaining folders from them; later queries read the stored result through layout(). dirs()
 * maps a kind to its folders in search order, and writable, find, locate and entries build on that
 * order, the first folder being the one for writing. Listing goes from entries through entriesIn
 * to listMatching and the recursive scan, and applyDuplicates then thins the list. The Testing
 * functions replace the cached state in place, without a lock.
 */
#include "kernel/Locations.h"

#include "kernel/ProductInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace Ilvex {

namespace {

// The application root and prefix come from a fixed-size buffer in the
// installers' conventions; longer values are cut.
constexpr std::size_t kMaxRootLength = 1023;

// Filled in one go by computeLayout and then only read. installedData and userData end in the
// product name, whereas common and log do not, so those two are the same folders for each product.
struct Layout {
    bool hasAppRoot = false;
    QString appRoot;
    QString prefix;
    QString home;
    QString configHome;
    QString cacheHome;
    QString installedData;
    QString userData;
    QString common;
    QString log;
};

// A variable set to an empty string counts as set here, unlike in userBase, which looks at the
// value.
bool envSet(const char* name)
{
    return std::getenv(name) != nullptr;
}

// A base folder of the user's: the variable when it holds an absolute path,
// else the usual folder in the home. An empty or relative value is ignored,
// as the desktop's base-directory rules ask.
QString userBase(const char* variable, const QString& home, const char* fallback)
{
    const char* value = std::getenv(variable);
    // The first character decides: "/data//cfg/" is taken and cleaned to "/data/cfg", while "cfg",
    // "~/cfg" and "" fall through to the home folder.
    if (value && value[0] == '/')
        return QDir::cleanPath(QFile::decodeName(value));
    return Locations::join(home, QLatin1String(fallback));
}

// "/var/log/ILVEX", unless a test stands in another folder.
QString& systemLogFolderStorage()
{
    // A local static is built on the first call, so the folder is ready whenever the layout is
    // first computed. The function hands out a reference because setSystemLogFolder writes through
    // it.
    static QString folder = QStringLiteral("/var/log/ILVEX");
    return folder;
}

// The system log folder serves only a user who alone may write it (root, as
// installed): a log folder that others may write lets them plant the rules
// file, and the first user's log shuts every later user out. A missing one
// is made by a user who alone may write /var/log.
bool systemLogFolderIsOwn(const char* folder, const char* parent)
{
    // The effective user id counts, as that is the identity the kernel checks when files are
    // created. Mode 0755 owned by this user passes; 0775 fails on the group's write bit.
    struct stat st {};
    const uid_t self = ::geteuid();
    const auto ownAlone = [self](const struct stat& s) {
        return S_ISDIR(s.st_mode) && s.st_uid == self && (s.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    };
    // A folder that exists is judged by itself alone; the parent matters only when the folder is
    // missing.
    if (::stat(folder, &st) == 0)
        return ownAlone(st);
    // errno is read before the second stat can overwrite it, so the order of these tests matters.
    // Errors other than ENOENT, such as a denied search, give false and send the log to the user's
    // own folder.
    return errno == ENOENT && ::stat(parent, &st) == 0 && ownAlone(st);
}

// The log folder: under an application root a folder in the home; else the
// system's for the user who owns it, and for every other user a folder of
// the user's own, the state folder of the desktop's base-directory rules.
QString logFolder(const Layout& l)
{
    if (l.hasAppRoot)
        return Locations::join(l.home, QStringLiteral(".local/log/ILVEX"));
    const QString system = systemLogFolderStorage();
    // The encoded byte arrays are temporaries that live until the end of the full condition, so
    // their pointers stay valid during the call. Nothing is created here; the folder is made when
    // writable(Log) asks for it.
    if (systemLogFolderIsOwn(QFile::encodeName(system).constData(),
                             QFile::encodeName(QFileInfo(system).path()).constData()))
        return system;
    return Locations::join(userBase("XDG_STATE_HOME", l.home, ".local/state"), QStringLiteral("ILVEX"));
}

// The order of the steps counts: home must be known before the userBase calls, and hasAppRoot and
// home before common and logFolder use them. The log folder's ownership is therefore checked at
// this moment and not again on later queries.
Layout computeLayout()
{
    Layout l;
    QByteArray root;
    QByteArray prefix;
    // APPDIR takes precedence: once it is set, the flatpak variables are not looked at. An empty
    // APPDIR gives an empty root and the prefix "/usr", hence hasAppRoot false and the same
    // folders as a system installation.
    if (const char* appDir = std::getenv("APPDIR")) {
        root = QByteArray(appDir, int(std::min(std::strlen(appDir), kMaxRootLength)));
        // The 4 is the length of "/usr", which is appended only if the result stays within the
        // limit: a root of 1019 bytes still gets it, one of 1020 serves as the prefix unchanged.
        prefix = std::size_t(root.size()) + 4 <= kMaxRootLength ? root + "/usr" : root;
    } else {
        const char* container = std::getenv("container");
        // Either sign is enough: the container variable must equal "flatpak" exactly, but the
        // other two need only be set.
        if ((container && std::strcmp(container, "flatpak") == 0) || envSet("FLATPAK_ID")
            || envSet("FLATPAK_SANDBOX_DIR")) {
            root = "/app";
            prefix = "/app";
        } else {
            // Snap packages are not supported yet; they run with the system
            // layout.
            prefix = "/usr";
        }
    }
    l.appRoot = QFile::decodeName(root);
    l.prefix = QFile::decodeName(prefix);
    l.hasAppRoot = !l.appRoot.isEmpty();
    l.home = QDir::homePath();
    l.configHome = userBase("XDG_CONFIG_HOME", l.home, ".config");
    l.cacheHome = userBase("XDG_CACHE_HOME", l.home, ".cache");

    const QString product = GetProductName();
    l.installedData = Locations::join(Locations::join(l.prefix, QStringLiteral("share/ILVEX")), product);
    l.userData = Locations::join(Locations::join(userBase("XDG_DATA_HOME", l.home, ".local/share"),
                                                 QStringLiteral("ILVEX")),
                                 product);
    l.common = l.hasAppRoot ? Locations::join(l.home, QStringLiteral(".local/var/ILVEX"))
                            : QStringLiteral("/var/lib/ILVEX");
    l.log = logFolder(l);
    return l;
}

// The language guarantees that a local static is initialised once even when several threads arrive
// together. The reference is writable only for the sake of Testing::reset; other code goes through
// the const layout().
Layout& layoutStorage()
{
    static Layout layout = computeLayout();
    return layout;
}

const Layout& layout()
{
    return layoutStorage();
}

// Asked of Qt on each call and not kept in Layout. Qt returns an empty string when it cannot
// determine the location.
QString platformFolder(QStandardPaths::StandardLocation which)
{
    return QStandardPaths::writableLocation(which);
}

// ---- pattern listing ----------------------------------------------------

QRegularExpression wildcard(const QString& component)
{
    // The converted expression is anchored at both ends, so the whole name must match: "*.png"
    // accepts "A.PNG" but not "a.png.bak".
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(component),
                              QRegularExpression::CaseInsensitiveOption);
}

bool isHiddenName(const QString& name)
{
    return name.startsWith(QLatin1Char('.'));
}

// Entries directly in folder, in file-system order, without "." and ".." and
// without hidden entries.
QStringList listNames(const QString& folder, QDir::Filters kinds)
{
    QDir dir(folder);
    if (!dir.exists())
        return {};
    // Leaving out "." and ".." is essential for collectSubfolders, which would otherwise descend
    // into the same folder without end. Unsorted means that KeepFirst, among files of one folder
    // tree, depends on the file system's order.
    QStringList names = dir.entryList(kinds | QDir::NoDotAndDotDot, QDir::Unsorted);
    names.erase(std::remove_if(names.begin(), names.end(), isHiddenName), names.end());
    return names;
}

void scan(const QString& folder, const QStringList& components, int index, std::vector<QString>& out);

// Every folder below folder, at any depth. Symbolic links to folders are not
// followed: a link back up the tree would never end.
void collectSubfolders(const QString& folder, std::vector<QString>& out)
{
    // A folder is added before its own subfolders, so files nearer the top are listed earlier
    // within a branch.
    for (const QString& name : listNames(folder, QDir::Dirs | QDir::NoSymLinks)) {
        const QString sub = Locations::join(folder, name);
        out.push_back(sub);
        collectSubfolders(sub, out);
    }
}

void scan(const QString& folder, const QStringList& components, int index, std::vector<QString>& out)
{
    const QString& component = components[index];
    const bool last = index + 1 == components.size();
    if (last) {
        const QRegularExpression re = wildcard(component);
        for (const QString& name : listNames(folder, QDir::Files))
            if (re.match(name).hasMatch())
                out.push_back(Locations::join(folder, name));
        return;
    }
    if (component == QLatin1String("**")) {
        scan(folder, components, index + 1, out);
        std::vector<QString> below;
        collectSubfolders(folder, below);
        for (const QString& sub : below)
            scan(sub, components, index + 1, out);
        return;
    }
    const QRegularExpression re = wildcard(component);
    // Links to folders are followed here, unlike under "**". That cannot loop, because the depth
    // is bounded by the number of components.
    for (const QString& name : listNames(folder, QDir::Dirs))
        if (re.match(name).hasMatch())
            scan(Locations::join(folder, name), components, index + 1, out);
}

// Results are grouped by pattern, in the order the patterns are written. With "*.png;a*" the file
// a.png is found twice, which is why callers pass the list through applyDuplicates. Spaces are not
// trimmed: in "*.png; *.jpg" the second pattern asks for names that begin with a space.
std::vector<QString> listMatching(const QString& folder, const QString& patterns)
{
    std::vector<QString> out;
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    for (const QString& pattern : patterns.split(separators, Qt::SkipEmptyParts)) {
        const QStringList components = pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // A pattern such as "/" splits into nothing, and scan must not be entered with an empty
        // list because it reads components[index] at once.
        if (!components.isEmpty())
            scan(folder, components, 0, out);
    }
    return out;
}

QString fileNameOf(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

} // namespace

bool DetectInstallPrefix()
{
    return layout().hasAppRoot;
}

namespace Locations {

// The switch has no default; a number without a kind, such as 5, drops through to the empty string
// at the end.
QString kindName(Kind kind)
{
    switch (kind) {
    case InstalledData: return QStringLiteral("InstalledData");
    case UserData: return QStringLiteral("UserData");
    case CommonData: return QStringLiteral("CommonData");
    case CommonDoc: return QStringLiteral("CommonDoc");
    case Log: return QStringLiteral("Log");
    case Binaries: return QStringLiteral("Binaries");
    case Help: return QStringLiteral("Help");
    case Config: return QStringLiteral("Config");
    case NN: return QStringLiteral("NN");
    case Cache: return QStringLiteral("Cache");
    case Textures: return QStringLiteral("Textures");
    case Presets: return QStringLiteral("Presets");
    case UserPresets: return QStringLiteral("UserPresets");
    case IlvexPresets: return QStringLiteral("IlvexPresets");
    case FramePacks: return QStringLiteral("FramePacks");
    case IlvexActions: return QStringLiteral("IlvexActions");
    case UserActions: return QStringLiteral("UserActions");
    case Plugins: return QStringLiteral("Plugins");
    case ColorProfiles: return QStringLiteral("ColorProfiles");
    case UserDesktop: return QStringLiteral("UserDesktop");
    case UserDocuments: return QStringLiteral("UserDocuments");
    case UserDownloads: return QStringLiteral("UserDownloads");
    }
    return {};
}

// Each kind yields at least one folder, which writable and locate rely on when they call front().
// Where a user's folder and an installed one are both listed, the user's comes first, so it wins
// in find and under KeepFirst.
std::vector<QString> dirs(Kind kind)
{
    const Layout& l = layout();
    switch (kind) {
    case InstalledData:
    case Textures:
        return {l.installedData};
    case UserData:
        return {l.userData};
    case CommonData:
        return {l.common, l.installedData};
    case CommonDoc:
        return {l.common};
    case Log:
        return {l.log};
    case Binaries:
        return {join(l.prefix, QStringLiteral("libexec/ILVEX"))};
    case Help:
        return {join(l.installedData, QStringLiteral("Help"))};
    case Config:
        return {join(l.configHome, QStringLiteral("ILVEX")), QStringLiteral("/etc/xdg/ILVEX")};
    case NN:
        // No product name in this path, unlike installedData: the folder is common to the products
        // under one prefix.
        return {l.prefix + QStringLiteral("/share/ILVEX/nn")};
    case Cache:
        return {join(join(l.cacheHome, QStringLiteral("ILVEX")), GetProductName())};
    case Presets: {
        std::vector<QString> all = dirs(UserPresets);
        // dirs returns a fresh vector that lives as long as the loop, so its strings can be moved
        // out without touching the cached layout.
        for (QString& d : dirs(IlvexPresets))
            all.push_back(std::move(d));
        return all;
    }
    case UserPresets:
        return {join(l.userData, QStringLiteral("Presets"))};
    case IlvexPresets:
        return {join(l.installedData, QStringLiteral("Presets"))};
    case FramePacks:
        return {l.userData, l.installedData};
    case IlvexActions:
        return {join(l.installedData, QStringLiteral("Presets/Actions"))};
    case UserActions:
        return {join(l.userData, QStringLiteral("Actions"))};
    case Plugins:
        return {join(l.prefix, QStringLiteral("libexec/ILVEX/plugins"))};
    case ColorProfiles:
        return {join(l.home, QStringLiteral(".color/icc")), QStringLiteral("/usr/share/color/icc")};
    case UserDesktop:
        return {platformFolder(QStandardPaths::DesktopLocation)};
    case UserDocuments:
        return {platformFolder(QStandardPaths::DocumentsLocation)};
    case UserDownloads:
        return {platformFolder(QStandardPaths::DownloadLocation)};
    }
    throw std::runtime_error("Unexpected Location::dirs() parameter: ");
}

QString writable(Kind kind)
{
    // Tested before ensurePath, so a refused call leaves the disk untouched.
    if (kind == InstalledData || kind == Binaries)
        throw std::logic_error("Locations::writable(" + kindName(kind).toStdString() + ") called; it's RO");
    return ensurePath(dirs(kind).front());
}

QString find(Kind kind, const QString& name)
{
    for (const QString& folder : dirs(kind)) {
        const QString path = join(folder, name);
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

// The returned path need not exist, and neither need its folder: unlike writable, this creates
// nothing.
QString locate(Kind kind, const QString& name)
{
    QString found = find(kind, name);
    if (!found.isEmpty())
        return found;
    return join(dirs(kind).front(), name);
}

// Works in two passes, full paths first and then, for KeepFirst, bare names; the order of the
// survivors is kept. Paths are compared as text, so two spellings of one file, or a link and its
// target, count as different.
std::vector<QString> applyDuplicates(std::vector<QString> list, Duplicates policy)
{
    std::vector<QString> kept;
    kept.reserve(list.size());
    QSet<QString> seenPaths;
    for (QString& path : list) {
        if (seenPaths.contains(path))
            continue;
        // The set takes its copy before the move below empties path.
        seenPaths.insert(path);
        kept.push_back(std::move(path));
    }

    switch (policy) {
    case KeepAll:
        return kept;
    case KeepFirst: {
        std::vector<QString> firsts;
        firsts.reserve(kept.size());
        QSet<QString> seenNames;
        for (QString& path : kept) {
            // Names are compared with case, although patterns match without it: "A.png" and
            // "a.png" both stay.
            const QString name = fileNameOf(path);
            if (seenNames.contains(name))
                continue;
            seenNames.insert(name);
            firsts.push_back(std::move(path));
        }
        return firsts;
    }
    case KeepNewer:
        throw std::runtime_error("Duplicates::KeepNewer -- not implemented yet");
    }
    throw std::runtime_error("Unexpected Locations::Duplicates value");
}

std::vector<QString> entriesIn(const QString& folder, const QString& patterns, Duplicates policy)
{
    return applyDuplicates(listMatching(folder, patterns), policy);
}

std::vector<QString> entriesIn(const QString& folder, std::wstring_view patterns, Duplicates policy)
{
    // The length is passed explicitly because a string view need not end in a null character.
    return entriesIn(folder, QString::fromWCharArray(patterns.data(), int(patterns.size())), policy);
}

std::vector<QString> entries(Kind kind, const QString& patterns, Duplicates policy)
{
    std::vector<QString> all;
    for (const QString& folder : dirs(kind))
        for (QString& path : entriesIn(folder, patterns, policy))
            all.push_back(std::move(path));
    // The second pass works across folders: if a user folder and an installed folder both hold
    // x.png, KeepFirst has kept one in each list and now drops the installed one, while KeepAll
    // keeps both since their paths differ.
    return applyDuplicates(std::move(all), policy);
}

std::vector<QString> entries(Kind kind, std::wstring_view patterns, Duplicates policy)
{
    return entries(kind, QString::fromWCharArray(patterns.data(), int(patterns.size())), policy);
}

// Only the end of folder is examined and nothing is normalised: "/a" with "/b" gives "/a//b", and
// "/a" with an empty name gives "/a/".
QString join(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString ensurePath(const QString& path)
{
    // The test accepts anything at the path, so a plain file there also stops the creation and the
    // path is returned as it is.
    if (!path.isEmpty() && !QFileInfo::exists(path))
        QDir().mkpath(path);
    return path;
}

QString configHome()
{
    return layout().configHome;
}

bool hasAppRoot()
{
    return DetectInstallPrefix();
}

QString installPrefix()
{
    return layout().prefix;
}

namespace Testing {

void reset()
{
    // Assigns into the existing object, so a reference obtained from layout() earlier stays valid
    // but shows the new folders. Copies of paths that callers already hold do not change.
    layoutStorage() = computeLayout();
}

void setSystemLogFolder(const QString& folder)
{
    // Changes only the name that logFolder will read; the log folder already stored in the layout
    // stays until computeLayout runs again.
    systemLogFolderStorage() = folder.isEmpty() ? QStringLiteral("/var/log/ILVEX") : folder;
}

} // namespace Testing

} // namespace Locations

} // namespace Ilvex
