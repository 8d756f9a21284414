#include "kernel/SettingsFileCheck.h"

#include "kernel/FolderWalk.h"
#include "kernel/Logger.h"
#include "kernel/SafeSave.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QCoreApplication>
#include <QMetaType>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>
#include <QVariant>

#include <cerrno>
#include <exception>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Ilvex {

namespace {

constexpr int kMaxDepth = 64;
const QByteArray kVariantPrefix = QByteArrayLiteral("@Variant(");

// What a value's stored type number names, read as QVariant::load reads a
// stream of the Qt 4.0 format.
constexpr int kStoredByName = -1; // the type's name follows
constexpr int kNeverWritten = -2; // a number no writer of Qt gives

int storedType(quint32 stored)
{
    // Qt 4 numbered its extended core types from 128, put QSizePolicy at 75
    // among its gui types and the gui types after it one higher.
    quint32 id = stored;
    if (stored == 127)
        return kStoredByName;
    if (stored >= 128)
        id = stored - 97;
    else if (stored == 75)
        id = QMetaType::QSizePolicy;
    else if (stored >= 76 && stored <= 86)
        id = stored - 1;
    // A variant keeps 30 bits of its type while Qt's loader chooses how to
    // build the value from all 32: with bit 30 or 31 set a value would be
    // read as one type (a picture, unchecked) and freed as another.
    // QVariant::save never sets them (it writes the id, or 127 and the
    // name), so such a value is refused rather than read as its low bits.
    if (id > 0x3fffffffu)
        return kNeverWritten;
    return int(id);
}

// The types Qt reads from a fixed number of bytes, which the check lets Qt
// read. Everything the program keeps in its settings is one of these or a
// container, string or byte array that the walker reads itself; other
// types (pictures, pens, brushes, regions, polygons, key sequences, fonts,
// text formats ...) are refused: their stream operators reserve the counts
// their bytes claim or decode pictures, and the program stores none.
bool readWithFixedSize(int type)
{
    switch (type) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::QChar:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
    case QMetaType::QRect:
    case QMetaType::QRectF:
    case QMetaType::QSize:
    case QMetaType::QSizeF:
    case QMetaType::QPoint:
    case QMetaType::QPointF:
    case QMetaType::QLine:
    case QMetaType::QLineF:
    case QMetaType::QUuid:
    case QMetaType::QColor: return true;
    default: return false;
    }
}

// Walks one stream value the way QVariant::load reads it in the Qt 4.0
// stream format (a type number, no null flag, the type's name for 127, the
// payload). Containers, strings and byte arrays are walked here with their
// counts checked against the bytes left; the fixed-size types are read by
// Qt itself; every other type is refused.
class VariantWalker
{
public:
    explicit VariantWalker(const QByteArray& bytes)
    {
        buffer_.setData(bytes);
        buffer_.open(QIODevice::ReadOnly);
        in_.setDevice(&buffer_);
        in_.setVersion(QDataStream::Qt_4_0);
    }

    // The type of the value read last at the outermost level.
    int type() const { return type_; }

    bool value(int depth)
    {
        if (depth > kMaxDepth)
            return false;
        const qint64 start = buffer_.pos();
        quint32 stored = 0;
        in_ >> stored;
        if (!ok())
            return false;
        int type = storedType(stored);
        if (type == kNeverWritten)
            return false;
        if (type == kStoredByName) {
            // Qt writes the types it added after 4.0 (QUuid, QPolygonF) and
            // the program's own by name; the name picks the type.
            QByteArray name;
            if (!counted(1, &name) || name.isNull())
                return false;
            type = QMetaType::type(name.constData());
        }
        if (depth == 0)
            type_ = type;
        switch (type) {
        case QMetaType::QVariantList: {
            quint32 n = 0;
            if (!count(n, 4))
                return false;
            for (quint32 i = 0; i < n; ++i)
                if (!value(depth + 1))
                    return false;
            return true;
        }
        case QMetaType::QVariantMap:
        case QMetaType::QVariantHash: {
            quint32 n = 0;
            if (!count(n, 8))
                return false;
            for (quint32 i = 0; i < n; ++i)
                if (!counted(2) || !value(depth + 1))
                    return false;
            return true;
        }
        case QMetaType::QStringList:
        case QMetaType::QByteArrayList: {
            quint32 n = 0;
            if (!count(n, 4))
                return false;
            for (quint32 i = 0; i < n; ++i)
                if (!counted(type == QMetaType::QStringList ? 2 : 1))
                    return false;
            return true;
        }
        case QMetaType::QString: return counted(2);
        case QMetaType::QByteArray: return counted(1);
        case QMetaType::QBitArray: {
            quint32 bits = 0;
            in_ >> bits;
            return ok() && skip((qint64(bits) + 7) / 8);
        }
        default:
            if (!readWithFixedSize(type))
                return false;
            // Qt reads it from the start of the value, and must come to
            // the same type.
            buffer_.seek(start);
            try {
                QVariant v;
                in_ >> v;
                return ok() && v.userType() == type;
            } catch (const std::exception&) {
                return false;
            }
        }
    }

    bool ok() const { return in_.status() == QDataStream::Ok; }

private:
    qint64 remaining() const { return buffer_.size() - buffer_.pos(); }

    // An element count that the bytes left can hold at unit bytes each.
    bool count(quint32& n, qint64 unit)
    {
        in_ >> n;
        return ok() && qint64(n) <= remaining() / unit;
    }

    // A string (unit 2: even, 0xffffffff is the null string) or a byte
    // array, taken into out when given.
    bool counted(int unit, QByteArray* out = nullptr)
    {
        quint32 n = 0;
        in_ >> n;
        if (!ok())
            return false;
        if (n == 0xffffffffu)
            return true;
        if (unit == 2 && (n & 1u))
            return false;
        if (out && qint64(n) <= remaining())
            *out = buffer_.data().mid(int(buffer_.pos()), int(n));
        return skip(n);
    }

    bool skip(qint64 n)
    {
        if (n > remaining())
            return false;
        return buffer_.seek(buffer_.pos() + n);
    }

    QBuffer buffer_;
    QDataStream in_;
    int type_ = QMetaType::UnknownType;
};

bool isSpace(char c)
{
    return c == ' ' || c == '\t';
}

struct IniLine
{
    int start = 0;      // first byte after the leading blanks
    int end = 0;        // one past the last byte
    int equals = -1;    // the first '=' outside quotes
};

// One logical line, as QSettings' INI reader cuts them: a backslash escapes
// the line end, quotes run over line ends, ';' starts a comment.
bool nextIniLine(const QByteArray& data, int& pos, IniLine& line)
{
    const int n = data.size();
    bool inQuotes = false;
    line.equals = -1;
    int start = pos;
    while (start < n && (isSpace(data.at(start)) || data.at(start) == '\n' || data.at(start) == '\r'))
        ++start;
    int i = start;
    while (i < n) {
        const char ch = data.at(i++);
        if (ch == '=') {
            if (!inQuotes && line.equals < 0)
                line.equals = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                --i;
                break;
            }
        } else if (ch == '\\') {
            if (i < n) {
                const char next = data.at(i++);
                if (i < n) {
                    const char after = data.at(i);
                    if ((next == '\n' && after == '\r') || (next == '\r' && after == '\n'))
                        ++i;
                }
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else if (ch == ';') {
            if (i == start + 1) {
                while (i < n && data.at(i) != '\n' && data.at(i) != '\r')
                    ++i;
                while (i < n && (isSpace(data.at(i)) || data.at(i) == '\n' || data.at(i) == '\r'))
                    ++i;
                start = i;
            } else if (!inQuotes) {
                --i;
                break;
            }
        }
    }
    pos = i;
    line.start = start;
    line.end = i;
    return i > start;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void appendChar(QByteArray& out, unsigned value)
{
    // QString::toLatin1 of what QSettings decodes: beyond Latin-1 is '?'.
    value &= 0xffffu;
    out.append(value > 0xffu ? '?' : char(value));
}

// The elements of a value text, unescaped as QSettings' INI reader does,
// each as the Latin-1 bytes that QSettings decodes a "@Variant(" from.
QList<QByteArray> valueElements(const QByteArray& text, int from, int to)
{
    QList<QByteArray> elements;
    QByteArray current;
    bool quoted = false;
    bool inQuotes = false;
    int chopLimit = 0;
    int i = from;
    while (i < to && isSpace(text.at(i)))
        ++i;
    auto chopTrailing = [&] {
        while (current.size() > chopLimit && isSpace(current.at(current.size() - 1)))
            current.chop(1);
    };
    while (i < to) {
        const char ch = text.at(i);
        if (ch == '\\') {
            ++i;
            if (i >= to)
                break;
            const char e = text.at(i++);
            static const char codes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},
                                            {'r', '\r'}, {'t', '\t'}, {'v', '\v'}, {'"', '"'},
                                            {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
            bool done = false;
            for (const auto& c : codes) {
                if (e == c[0]) {
                    current.append(c[1]);
                    done = true;
                    break;
                }
            }
            if (!done) {
                if (e == 'x') {
                    unsigned v = 0;
                    while (i < to && hexDigit(text.at(i)) >= 0)
                        v = (v << 4) + unsigned(hexDigit(text.at(i++)));
                    appendChar(current, v);
                } else if (e >= '0' && e <= '7') {
                    unsigned v = unsigned(e - '0');
                    while (i < to && text.at(i) >= '0' && text.at(i) <= '7')
                        v = (v << 3) + unsigned(text.at(i++) - '0');
                    appendChar(current, v);
                } else if ((e == '\n' || e == '\r') && i < to) {
                    const char after = text.at(i);
                    if ((after == '\n' || after == '\r') && after != e)
                        ++i;
                }
            }
            chopLimit = current.size();
        } else if (ch == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes)
                while (i < to && isSpace(text.at(i)))
                    ++i;
        } else if (ch == ',' && !inQuotes) {
            if (!quoted)
                chopTrailing();
            elements.append(current);
            current.clear();
            chopLimit = 0;
            quoted = false;
            ++i;
            while (i < to && isSpace(text.at(i)))
                ++i;
        } else {
            current.append(ch);
            ++i;
        }
    }
    if (!quoted)
        chopTrailing();
    elements.append(current);
    return elements;
}

bool elementReadable(const QByteArray& element)
{
    if (!element.startsWith(kVariantPrefix) || !element.endsWith(')'))
        return true;
    return IsReadableSettingsVariant(element.mid(kVariantPrefix.size()));
}

} // namespace

bool IsReadableSettingsVariant(const QByteArray& bytes)
{
    VariantWalker walker(bytes);
    if (!walker.value(0) || !walker.ok())
        return false;
    // Its counts are sound: Qt reads it as QSettings will.
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_0);
    try {
        QVariant v;
        in >> v;
        return in.status() == QDataStream::Ok && v.userType() == walker.type();
    } catch (const std::exception&) {
        return false;
    }
}

QByteArray WithoutUnreadableSettingsValues(const QByteArray& ini, QStringList& dropped)
{
    QByteArray out;
    QString section;
    int kept = 0; // the first byte not yet copied
    int pos = 0;
    IniLine line;
    while (nextIniLine(ini, pos, line)) {
        if (ini.at(line.start) == '[') {
            const int close = ini.indexOf(']', line.start);
            section = QString::fromLatin1(ini.mid(line.start + 1, (close < 0 || close > line.end ? line.end : close) -
                                                                      line.start - 1));
            continue;
        }
        if (line.equals < 0)
            continue;
        const int prefix = ini.indexOf(kVariantPrefix, line.equals);
        if (prefix < 0 || prefix >= line.end)
            continue;
        bool readable = true;
        for (const QByteArray& element : valueElements(ini, line.equals + 1, line.end))
            readable = readable && elementReadable(element);
        if (readable)
            continue;
        dropped.append(section + QLatin1Char('/') +
                       QString::fromLatin1(ini.mid(line.start, line.equals - line.start).trimmed()));
        out.append(ini.constData() + kept, line.start - kept);
        // The line goes with its line end.
        kept = line.end;
        if (kept < ini.size() && ini.at(kept) == '\r')
            ++kept;
        if (kept < ini.size() && ini.at(kept) == '\n')
            ++kept;
    }
    if (dropped.isEmpty())
        return ini;
    out.append(ini.constData() + kept, ini.size() - kept);
    return out;
}

namespace {

// Whether the finding (a file and what about it) is new in this run: the
// application's store and the system store share the organisation's
// system files, and a file that stays as it is would be said at each read.
bool firstTime(const QString& path, const QString& finding)
{
    static QMutex mutex;
    static QSet<QString> said;
    const QMutexLocker lock(&mutex);
    const QString what = path + QLatin1Char('\n') + finding;
    if (said.contains(what))
        return false;
    said.insert(what);
    return true;
}

// Moves a file that is not to be read aside (with mayRewrite) and says so.
SettingsFileCheck refuse(const QString& path, const QString& reason, const QString& suffix, bool mayRewrite)
{
    SettingsFileCheck check;
    check.outcome = SettingsFileCheck::Refused;
    if (mayRewrite) {
        // In the folder reached as a save reaches one (kernel/FolderWalk.h):
        // the node itself is moved, a link as a link.
        FolderWalk::Walked walked;
        if (FolderWalk::Walk(QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData(), walked, 0)
                == FolderWalk::Outcome::Reached) {
            const QByteArray name(walked.name);
            const QByteArray asideName = name + QFile::encodeName(suffix);
            (void)::unlinkat(walked.folder, asideName.constData(), 0);
            if (!name.isEmpty() && ::renameat(walked.folder, name.constData(), walked.folder, asideName.constData()) == 0)
                check.movedTo = path + suffix;
            ::close(walked.folder);
        }
    }
    // The whole file is out of this run: said under the built-in rules
    // too, once.
    if (!firstTime(path, reason) && check.movedTo.isEmpty())
        return check;
    qCCritical(lcLibKernel).noquote()
        << QStringLiteral("settings file %1 not read: %2; the defaults are used%3")
               .arg(path, reason,
                    check.movedTo.isEmpty() ? QString() : QStringLiteral(" (the file is now %1)").arg(check.movedTo));
    return check;
}

QString tooLarge(qint64 size, qint64 maxBytes)
{
    return QStringLiteral("%1 bytes, more than the %2 a settings file may have").arg(size).arg(maxBytes);
}

} // namespace

SettingsFileCheck CheckSettingsFile(const QString& path, qint64 maxBytes, bool mayRewrite)
{
    SettingsFileCheck check;
    // The file is reached as a save reaches it (kernel/FolderWalk.h): folder
    // by folder, a link another user planted in a shared folder not
    // followed, each look and the read in the folder the walk holds, so that
    // a folder swapped for a link on the way never leads the check to
    // another file, nor the move aside to judge the user's file by it.
    const QByteArray absolute = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    FolderWalk::Walked walked;
    const FolderWalk::Outcome outcome = FolderWalk::Walk(absolute.constData(), walked, FolderWalk::FollowLast);
    if (outcome != FolderWalk::Outcome::Reached) {
        // A folder on the way missing is no file; a link not followed is one
        // whose text is not known.
        check.unread = outcome != FolderWalk::Outcome::FolderFailed ||
                       (walked.error != ENOENT && walked.error != ENOTDIR);
        return check;
    }
    struct stat st = {};
    const bool named = walked.name[0] != '\0';
    if (named && ::fstatat(walked.folder, walked.name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        const int error = errno;
        ::close(walked.folder);
        if (error != ENOENT) {
            check.unread = true;
            return check;
        }
        // Nothing there, or a link that leads nowhere (not read as a file).
        if (!QFileInfo(path).isSymLink())
            return check;
        return refuse(path, QStringLiteral("not a regular file"), QStringLiteral(".not-a-file"), mayRewrite);
    }
    // A FIFO would hold QSettings' read for ever, a device may never end.
    if (!named || !S_ISREG(st.st_mode)) {
        ::close(walked.folder);
        return refuse(path, QStringLiteral("not a regular file"), QStringLiteral(".not-a-file"), mayRewrite);
    }
    if (st.st_size > maxBytes) {
        ::close(walked.folder);
        return refuse(path, tooLarge(st.st_size, maxBytes), QStringLiteral(".too-large"), mayRewrite);
    }

    // Opened without waiting and taken only as the regular file it was: a
    // FIFO put in its place since the look above never holds the read.
    check.unread = true;
    const int fd = ::openat(walked.folder, walked.name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    const int openError = errno;
    ::close(walked.folder);
    if (fd < 0) {
        check.unread = openError != ENOENT; // gone since the look above: nothing to read
        return check;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse(path, QStringLiteral("not a regular file"), QStringLiteral(".not-a-file"), mayRewrite);
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return check;
    }
    const QByteArray data = file.read(maxBytes + 1);
    const bool readWhole = file.error() == QFileDevice::NoError;
    file.close();
    if (!readWhole)
        return check;
    check.unread = false;
    if (data.size() > maxBytes)
        return refuse(path, tooLarge(data.size(), maxBytes), QStringLiteral(".too-large"), mayRewrite);

    QStringList dropped;
    const QByteArray cleaned = WithoutUnreadableSettingsValues(data, dropped);
    check.text = cleaned;
    if (dropped.isEmpty())
        return check;
    check.outcome = SettingsFileCheck::Repaired;
    // The user must learn that a setting of theirs is gone.
    for (const QString& key : dropped)
        if (firstTime(path, key))
            NoticeAbout(path,
                        QStringLiteral("the value of %1 cannot be read; it is dropped and its default used").arg(key));
    if (!mayRewrite)
        return check;
    if (QString why; !SaveBytesSafely(path, cleaned, &why)) {
        qCWarning(lcLibKernel).noquote()
            << QStringLiteral("settings file %1: cannot write it without the damaged values: %2").arg(path, why);
        // Read as it is, the damaged value would stop every read of its
        // section: the file goes aside instead.
        return refuse(path, QStringLiteral("damaged values"), QStringLiteral(".damaged"), mayRewrite);
    }
    return check;
}

QStringList SettingsFilesRead(QSettings::Scope scope, const QString& organization, const QString& application)
{
    // QSettings names the first file it reads; an organisation of this
    // process that no one else uses has none of the files a probe reads.
    const QString probeOrganization = QStringLiteral(".ilvex-settings-paths-%1").arg(QCoreApplication::applicationPid());
    const QString probeApplication = QStringLiteral("probe");
    const QString probeTail = QLatin1Char('/') + probeOrganization + QLatin1Char('/') + probeApplication;
    const auto folderOf = [&](QSettings::Scope probeScope) {
        const QString name = QSettings(probeScope, probeOrganization, probeApplication).fileName();
        const int at = name.lastIndexOf(probeTail);
        return at < 0 ? QString() : name.left(at);
    };
    const QString suffix = QStringLiteral(".conf");
    const QString appFile = QLatin1Char('/') + organization + QLatin1Char('/') + application + suffix;
    const QString orgFile = QLatin1Char('/') + organization + suffix;

    QStringList files;
    if (scope == QSettings::UserScope) {
        const QString user = folderOf(QSettings::UserScope);
        if (!user.isEmpty()) {
            if (!application.isEmpty())
                files << user + appFile;
            files << user + orgFile;
        }
    }
    // The system folders as Qt takes them: the configuration folders of the
    // standard paths after the user's, unless a program set its own folder.
    const QString firstSystem = folderOf(QSettings::SystemScope);
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    if (!folders.isEmpty())
        folders.removeFirst();
    if (firstSystem.isEmpty() || folders.value(0) != firstSystem)
        folders = firstSystem.isEmpty() ? QStringList() : QStringList{firstSystem};
    if (!application.isEmpty())
        for (const QString& folder : folders)
            files << folder + appFile;
    for (const QString& folder : folders)
        files << folder + orgFile;
    return files;
}

QString SettingsFileSaveRefusal(const QString& path)
{
    // Qt's writer follows every link by its path: one that the safe save
    // would not follow is refused before it writes.
    if (const QString planted = PlantedLinkRefusal(path); !planted.isEmpty())
        return planted;
    // Each node looked at once, in the folder the walk holds: looks by the
    // path could each meet another node while a folder on the way is being
    // swapped.
    FolderWalk::Walked walked;
    if (FolderWalk::Walk(QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData(), walked,
                         FolderWalk::FollowLast) != FolderWalk::Outcome::Reached)
        return QString(); // a folder missing or a link refused: the save says why
    const auto irregular = [&](const QByteArray& name) {
        struct stat st = {};
        return ::fstatat(walked.folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode);
    };
    const QByteArray name(walked.name);
    QString refusal;
    if (name.isEmpty() || irregular(name))
        refusal = QStringLiteral("not a regular file");
    // Qt's writer takes a lock file beside it and reads one that is there
    // to see whether its owner still runs: a FIFO there holds it as well.
    else if (irregular(name + ".lock"))
        refusal = QStringLiteral("its lock file %1.lock is not a regular file").arg(path);
    ::close(walked.folder);
    return refusal;
}

bool SettingsFileMayBeRead(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return !info.isSymLink();
    return info.isFile() && info.size() <= kMaxSettingsFileSize;
}

} // namespace Ilvex
