// The check of the settings file before QSettings reads it: damaged
// "@Variant(" values dropped (and only those), files too large or not
// regular refused, and a store read that throws giving the default. The
// application's store: every file of Qt's chain checked before it is read,
// the user's file before every save, a save that fails said once.

#include "kernel/Logger.h"
#include "kernel/SettingsFileCheck.h"
#include "kernel/SettingsStores.h"
#include "kernel/UserSettings.h"

#include "support/SwappingLoop.h"

#include <gtest/gtest.h>

#include <QBrush>
#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLinearGradient>
#include <QPen>
#include <QPolygon>
#include <QPolygonF>
#include <QRect>
#include <QRegion>
#include <QSettings>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariant>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <mutex>
#include <new>
#include <string>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Ilvex;

namespace {

// The payload QSettings writes after "@Variant(": the value in the stream
// format of Qt 4.0.
QByteArray payload(const QVariant& v)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_0);
    out << v;
    return bytes;
}

QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (24 - 8 * i)) & 0xff);
    return b;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The largest address space the process has had, in KiB (0 where /proc
// does not tell): a value that makes Qt reserve its claimed count raises it
// even when the memory is never touched.
qint64 peakAddressSpaceKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmPeak:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// The bytes with the one big-endian count `from` they hold set to `to`;
// empty when from is not there exactly once.
QByteArray withCount(const QByteArray& bytes, quint32 from, quint32 to)
{
    const QByteArray old = be32(from);
    const int at = bytes.indexOf(old, 4);
    if (at < 0 || bytes.indexOf(old, at + 1) >= 0)
        return QByteArray();
    QByteArray out = bytes;
    out.replace(at, 4, be32(to));
    return out;
}

// A value stored by name, as Qt writes the types it added after 4.0.
QByteArray byName(const QByteArray& name, const QByteArray& body)
{
    return be32(127) + be32(quint32(name.size() + 1)) + name + QByteArray(1, '\0') + body;
}

// The damaged colour list as it was found in a user's file: a list whose
// count says 0x7fffffff.
const QByteArray kDamagedLine =
    QByteArrayLiteral("ZBQ\\Velistrom\\Step3\\Drop\\%28value%29=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n");

// The messages logged while it lives, as "category level text" lines, under
// the program log's built-in rules.
class LoggedLines {
public:
    LoggedLines()
    {
        QLoggingCategory::installFilter(&Logger::categoryFilter);
        previous_ = qInstallMessageHandler(&LoggedLines::handler);
        lines().clear();
    }
    ~LoggedLines()
    {
        qInstallMessageHandler(previous_);
        QLoggingCategory::installFilter(nullptr);
    }
    QStringList taken() const { return lines(); }

private:
    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        lines().append(QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(context.category),
                                                        QString::fromLatin1(levelName(type)), message));
    }
    QtMessageHandler previous_ = nullptr;
};

} // namespace

TEST(SettingsFileCheck, VariantPayloads)
{
    const QVariantList colours = {QColor(10, 20, 30), QColor(200, 100, 0)};
    QVariantList nested;
    for (int i = 0; i < 70; ++i)
        nested = QVariantList{QVariant(nested)};
    QVariantMap map;
    map.insert(QStringLiteral("a"), 1);
    map.insert(QStringLiteral("b"), colours);
    const struct {
        const char* name;
        QByteArray bytes;
        bool readable;
    } cases[] = {
        {"colour list", payload(colours), true},
        {"string list", payload(QStringList{"x", "yz"}), true},
        {"map of lists", payload(map), true},
        {"byte array", payload(QByteArray(300, 'q')), true},
        {"rectangle", payload(QRect(1, 2, 3, 4)), true},
        {"empty list", payload(QVariantList()), true},
        {"list count 0x7fffffff", be32(QMetaType::QVariantList) + be32(0x7fffffff), false},
        {"string list count 0x7fffffff", be32(QMetaType::QStringList) + be32(0x7fffffff), false},
        {"map count beyond the bytes", be32(QMetaType::QVariantMap) + be32(1000) + QByteArray(40, '\0'), false},
        {"string longer than the bytes", be32(QMetaType::QString) + be32(0x7ffffffe), false},
        {"odd string length", be32(QMetaType::QString) + be32(3) + QByteArray(3, 'a'), false},
        {"bit array beyond the bytes", be32(QMetaType::QBitArray) + be32(0xfffffff0), false},
        {"polygon beyond the bytes", be32(QMetaType::QPolygon) + be32(0x10000000), false},
        {"truncated colour list", payload(colours).left(payload(colours).size() - 3), false},
        {"lists 71 deep", payload(nested), false},
        {"no bytes", QByteArray(), false},
        {"an image", be32(QMetaType::QImage) + QByteArray(16, '\0'), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsReadableSettingsVariant(c.bytes), c.readable) << c.name;
}

namespace {

// A PNG whose header says 20000 x 20000 pixels, as an image stores it
// (a format flag, then the file): Qt reserves 1.6 GB for it.
const QByteArray kHugePng = QByteArray::fromHex("00000001"
                                                 "89504e470d0a1a0a"
                                                 "0000000d4948445200004e2000004e200806000000e3704639"
                                                 "0000000c49444154789c6360a00c000000400001b7347cef"
                                                 "0000000049454e44ae426082");

// The body of a value after its type number (and name).
QByteArray bodyOf(const QByteArray& bytes)
{
    if (bytes.size() >= 8 && bytes.startsWith(be32(127)))
        return bytes.mid(8 + int(quint8(bytes.at(7))));
    return bytes.mid(4);
}

} // namespace

TEST(SettingsFileCheck, TypesAndCountsAsQtReadsThem)
{
    QPen pen(Qt::black, 1.0);
    pen.setDashPattern(QVector<qreal>(14, 2.0));
    QLinearGradient gradient(0, 0, 1, 1);
    for (int i = 0; i < 13; ++i)
        gradient.setColorAt(i / 12.0, QColor(i, 0, 0));
    QRegion region;
    QPolygon polygon;
    QPolygonF polygonF;
    for (int i = 0; i < 13; ++i) {
        region += QRect(i * 10, i * 10, 5, 5);
        polygon << QPoint(100 + i, 200 + i);
        polygonF << QPointF(100 + i, 200 + i);
    }
    QVariantMap toolParameters;
    toolParameters.insert(QStringLiteral("penSize"), 12);
    toolParameters.insert(QStringLiteral("useLab"), true);
    toolParameters.insert(QStringLiteral("threshold"), 0.25);
    const QByteArray goodList = payload(QVariantList{1, 2});

    const struct {
        const char* name;
        int type; // the value's type to Qt 5
        QByteArray bytes;
        bool readable;
    } cases[] = {
        // What the program stores.
        {"list of numbers", QMetaType::QVariantList, goodList, true},
        {"colour list", QMetaType::QVariantList, payload(QVariantList{QColor(1, 2, 3), QColor(4, 5, 6)}), true},
        {"tool parameters", QMetaType::QVariantMap, payload(toolParameters), true},
        {"string list", QMetaType::QStringList, payload(QStringList{"a", "b"}), true},
        {"string", QMetaType::QString, payload(QStringLiteral("text")), true},
        {"byte array", QMetaType::QByteArray, payload(QByteArray("\1\0\1", 3)), true},
        {"colour", QMetaType::QColor, payload(QColor(10, 20, 30, 40)), true},
        {"float", QMetaType::Float, payload(0.5f), true},
        {"unsigned", QMetaType::UInt, payload(0xffeeddccu), true},
        {"real rectangle", QMetaType::QRectF, payload(QRectF(0.5, 1, 2, 3)), true},
        {"date and time", QMetaType::QDateTime, payload(QDateTime(QDate(2020, 2, 29), QTime(12, 0), Qt::UTC)), true},
        {"uuid (stored by name)", QMetaType::QUuid, payload(QUuid::createUuid()), true},
        {"list stored by name", QMetaType::QVariantList, byName("QVariantList", bodyOf(goodList)), true},
        // Pictures and the other gui values: refused.
        {"image of 20000 x 20000", QMetaType::QImage, be32(70) + kHugePng, false},
        {"bitmap", QMetaType::QBitmap, be32(73) + kHugePng, false},
        {"pixmap", QMetaType::QPixmap, be32(65) + kHugePng, false},
        {"icon", QMetaType::QIcon, be32(69) + be32(0), false},
        {"cursor", QMetaType::QCursor, be32(74) + QByteArray(2, '\0'), false},
        {"vector", QMetaType::QVector3D, be32(84) + QByteArray(12, '\0'), false},
        {"key sequence", QMetaType::QKeySequence, be32(76) + be32(1) + be32('A'), false},
        {"pen, 0x09000000 dashes", QMetaType::QPen, withCount(payload(pen), 14, 0x09000000), false},
        {"brush, 0x7fffffff gradient stops", QMetaType::QBrush, withCount(payload(QBrush(gradient)), 13, 0x7fffffff),
         false},
        {"region, 0x7fffffff rectangles", QMetaType::QRegion, withCount(payload(region), 13, 0x7fffffff), false},
        {"polygon, 0x7fffffff points", QMetaType::QPolygon, withCount(payload(polygon), 13, 0x7fffffff), false},
        {"real polygon, 0x7fffffff points", QMetaType::QPolygonF, withCount(payload(polygonF), 13, 0x7fffffff),
         false},
        {"a variant in a variant", QMetaType::QVariant, be32(QMetaType::QVariant + 97) + goodList, false},
        {"image stored by name", QMetaType::QImage, byName("QImage", kHugePng), false},
        {"list stored by name, 0x7fffffff values", QMetaType::QVariantList,
         byName("QVariantList", be32(0x7fffffff)), false},
        {"unknown name", QMetaType::UnknownType, byName("NoSuchType", be32(0)), false},
    };
    // Qt writes a uuid and a real polygon by name: the check reads the name.
    EXPECT_TRUE(payload(QUuid()).startsWith(byName("QUuid", QByteArray())));
    EXPECT_TRUE(payload(polygonF).startsWith(byName("QPolygonF", QByteArray())));
    const qint64 before = peakAddressSpaceKiB();
    for (const auto& c : cases) {
        ASSERT_GT(c.bytes.size(), 4) << c.name;
        EXPECT_EQ(IsReadableSettingsVariant(c.bytes), c.readable) << c.name;
        // With bit 30 or 31 of its number set (Qt keeps the low 30 bits,
        // after the numbering of Qt 4), every value is refused.
        for (const quint32 high : {0x40000000u, 0x80000000u, 0xc0000000u}) {
            const QByteArray masked = be32((quint32(c.type) + 97u) | high) + bodyOf(c.bytes);
            EXPECT_FALSE(IsReadableSettingsVariant(masked)) << c.name << " with " << std::hex << high;
            const QByteArray raw = be32(quint32(c.type) | high) + bodyOf(c.bytes);
            EXPECT_FALSE(IsReadableSettingsVariant(raw)) << c.name << " with " << std::hex << high;
        }
        // Nothing was reserved for what the bytes claim.
        if (before > 0)
            EXPECT_LT(peakAddressSpaceKiB() - before, 256 * 1024) << c.name;
    }
}

TEST(SettingsFileCheck, EveryValueTheProgramStoresStaysAsQSettingsWroteIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("app.conf");
    QVariantMap toolParameters;
    toolParameters.insert(QStringLiteral("maxSize"), 100);
    toolParameters.insert(QStringLiteral("useWeight"), false);
    const QList<std::pair<QString, QVariant>> values = {
        {"bool", true},
        {"int", -7},
        {"uint", 0xffeeddccu},
        {"double", 0.125},
        {"float", 0.75f},
        {"string", QStringLiteral("@at the start")},
        {"bytes", QByteArray("\0\1\2", 3)},
        {"strings", QStringList{"a", "b,c"}},
        {"colour", QColor(1, 2, 3, 4)},
        {"colours", QVariantList{QColor(1, 2, 3), QColor(4, 5, 6)}},
        {"one colour", QVariantList{QColor(7, 8, 9)}},
        {"one number", QVariantList{5}},
        {"map", toolParameters},
        {"rect", QRect(1, 2, 3, 4)},
        {"real point", QPointF(0.5, 1.5)},
        {"long", qlonglong(1) << 40},
        {"date and time", QDateTime(QDate(2020, 2, 29), QTime(12, 30), Qt::UTC)},
        // Qt writes it by name.
        {"uuid", QUuid::fromString(QStringLiteral("{67c8770b-44f1-410a-ab9a-f9b5446f13ee}"))},
    };
    {
        QSettings s(path, QSettings::IniFormat);
        for (const auto& [key, value] : values)
            s.setValue(key, value);
    }
    const QByteArray written = readFile(path);
    ASSERT_TRUE(written.contains("@Variant(")) << written.constData();
    EXPECT_EQ(CheckSettingsFile(path, kMaxSettingsFileSize, true).outcome, SettingsFileCheck::Clean);
    EXPECT_EQ(readFile(path), written);
    QSettings s(path, QSettings::IniFormat);
    for (const auto& [key, value] : values)
        if (value.userType() != QMetaType::Bool && value.userType() != QMetaType::Int &&
            value.userType() != QMetaType::UInt && value.userType() != QMetaType::Double &&
            value.userType() != QMetaType::LongLong)
            EXPECT_EQ(s.value(key), value) << qPrintable(key);
        else
            EXPECT_EQ(s.value(key).toString(), value.toString()) << qPrintable(key);

    // The lines of the values Qt would read as pictures or vectors go; the
    // rest stays.
    const QByteArray forged = "[Forged]\n"
                              "bitmap=@Variant(\\x80\\0\\0\\xaa\\0)\n"
                              "vector=@Variant(@\\0\\0\\xb4\\t)\n"
                              "kept=1\n";
    QStringList dropped;
    const QByteArray cleaned = WithoutUnreadableSettingsValues(written + forged, dropped);
    EXPECT_EQ(dropped, (QStringList{"Forged/bitmap", "Forged/vector"}));
    EXPECT_EQ(cleaned, written + "[Forged]\nkept=1\n");
}

TEST(SettingsFileCheck, ADamagedValueIsDroppedAndEverythingElseKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("app.conf");
    const QVariantList colours = {QColor(10, 20, 30), QColor(200, 100, 0)};
    {
        QSettings s(path, QSettings::IniFormat);
        s.setValue("LangNo", "de");
        s.setValue("Filters/ZBQ/Velistrom/Step3/Keep/(value)", colours);
        s.setValue("Filters/ZBQ/Velistrom/Hotkeys/Context1/Magic Brush/key0", "W");
        s.setValue("LaterVersion/Feature/list", QStringList{"a", "b,c"});
        s.setValue("LaterVersion/geometry", QByteArray("\x01\x02\x03", 3));
    }
    // The damaged line in the middle of its section.
    QByteArray text = readFile(path);
    const int at = text.indexOf("ZBQ\\Velistrom\\Step3\\Keep");
    ASSERT_GT(at, 0);
    text.insert(at, kDamagedLine);
    ASSERT_TRUE(writeFile(path, text));

    QStringList dropped;
    const QByteArray cleaned = WithoutUnreadableSettingsValues(text, dropped);
    EXPECT_EQ(dropped, QStringList{QStringLiteral("Filters/ZBQ\\Velistrom\\Step3\\Drop\\%28value%29")});
    EXPECT_EQ(cleaned.size(), text.size() - kDamagedLine.size());

    // The user is told under the built-in rules, in one line naming the
    // file and the key.
    const LoggedLines logged;
    const SettingsFileCheck check = CheckSettingsFile(path, kMaxSettingsFileSize, true);
    EXPECT_EQ(check.outcome, SettingsFileCheck::Repaired);
    EXPECT_EQ(logged.taken(), QStringList{QStringLiteral("notice warning %1: the value of "
                                                         "Filters/ZBQ\\Velistrom\\Step3\\Drop\\%28value%29 "
                                                         "cannot be read; it is dropped and its default used")
                                              .arg(path)});
    EXPECT_EQ(readFile(path), cleaned);
    // The file QSettings reads now: every key but the damaged one.
    {
        QSettings s(path, QSettings::IniFormat);
        EXPECT_EQ(s.status(), QSettings::NoError);
        EXPECT_EQ(s.allKeys().size(), 5);
        EXPECT_FALSE(s.contains("Filters/ZBQ/Velistrom/Step3/Drop/(value)"));
        EXPECT_EQ(s.value("Filters/ZBQ/Velistrom/Step3/Keep/(value)").toList(), colours);
        EXPECT_EQ(s.value("Filters/ZBQ/Velistrom/Hotkeys/Context1/Magic Brush/key0").toString(), "W");
        EXPECT_EQ(s.value("LaterVersion/Feature/list").toStringList(), (QStringList{"a", "b,c"}));
        EXPECT_EQ(s.value("LangNo").toString(), "de");
    }
    // A clean file stays as it is, byte for byte.
    const QByteArray clean = readFile(path);
    EXPECT_EQ(CheckSettingsFile(path, kMaxSettingsFileSize, true).outcome, SettingsFileCheck::Clean);
    EXPECT_EQ(readFile(path), clean);
}

TEST(SettingsFileCheck, ValueTextsAsQSettingsWritesThem)
{
    // Quoted lists, continuation lines and comments, as the INI reader cuts
    // them: only the damaged element's line goes.
    const QByteArray damaged = "@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)";
    const QByteArray ini = "[General]\n"
                           "; a comment with @Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n"
                           "plain=text, \"with, commas\"\n"
                           "list=one, " + damaged + "\n"
                           "quoted=\"" + damaged + "\"\n"
                           "continued=\\\n" + damaged + "\n"
                           "joined=abc\\\n" + damaged + "\n"
                           "good=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n"
                           "last=1\n";
    QStringList dropped;
    const QByteArray cleaned = WithoutUnreadableSettingsValues(ini, dropped);
    EXPECT_EQ(dropped, (QStringList{"General/list", "General/quoted", "General/continued"}));
    EXPECT_TRUE(cleaned.contains("plain=text")) << cleaned.constData();
    EXPECT_TRUE(cleaned.contains("; a comment")) << cleaned.constData();
    EXPECT_TRUE(cleaned.contains("good=@Variant(")) << cleaned.constData();
    EXPECT_TRUE(cleaned.contains("last=1")) << cleaned.constData();
    // "abc" before it makes the whole text a string, not a value to decode.
    EXPECT_TRUE(cleaned.contains("joined=abc")) << cleaned.constData();
    EXPECT_FALSE(cleaned.contains("list=")) << cleaned.constData();
    EXPECT_FALSE(cleaned.contains("continued")) << cleaned.constData();

    // QSettings reads what is left as the check did.
    QTemporaryDir dir;
    ASSERT_TRUE(writeFile(dir.filePath("app.conf"), cleaned));
    QSettings settings(dir.filePath("app.conf"), QSettings::IniFormat);
    EXPECT_EQ(settings.allKeys().size(), 4);
    EXPECT_EQ(settings.value("good").toInt(), 5);
    EXPECT_TRUE(settings.value("joined").toString().startsWith("abc@Variant("));
    EXPECT_EQ(settings.value("plain").toStringList(), (QStringList{"text", "with, commas"}));
}

TEST(SettingsFileCheck, ATooLargeFileIsMovedAsideWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("app.conf");
    const QByteArray big = "[General]\nkey=" + QByteArray(5000, 'x') + "\n";
    ASSERT_TRUE(writeFile(path, big));
    const SettingsFileCheck check = CheckSettingsFile(path, 4096, true);
    EXPECT_EQ(check.outcome, SettingsFileCheck::Refused);
    EXPECT_EQ(check.movedTo, path + ".too-large");
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(readFile(path + ".too-large"), big);

    // Where it may not rewrite (a system file) it only refuses.
    ASSERT_TRUE(writeFile(path, big));
    EXPECT_EQ(CheckSettingsFile(path, 4096, false).outcome, SettingsFileCheck::Refused);
    EXPECT_EQ(readFile(path), big);
}

TEST(SettingsFileCheck, AFifoIsRefusedAtOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("app.conf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const auto start = std::chrono::steady_clock::now();
    const SettingsFileCheck check = CheckSettingsFile(path, kMaxSettingsFileSize, true);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(check.outcome, SettingsFileCheck::Refused);
    EXPECT_EQ(check.movedTo, path + ".not-a-file");
    EXPECT_FALSE(QFile::exists(path));
}

namespace {

// A QSettings-like target whose reads throw, as QSettings does while it
// decodes a damaged value.
struct ThrowingTarget {
    void clear() {}
    void sync() {}
    int status() const { return 0; }
    bool isWritable() const { return true; }
    QString group() const { return QString(); }
    QString fileName() const { return QStringLiteral("/settings/of/test.conf"); }
    QStringList allKeys() const { throw std::bad_alloc(); }
    void setValue(const QString&, const QVariant&) {}
    QVariant value(const QString&, const QVariant&) const { throw std::bad_alloc(); }
    void remove(const QString&) {}
    bool contains(const QString&) const { throw std::bad_alloc(); }
};

} // namespace

TEST(SettingsFileCheck, AReadThatThrowsGivesTheDefault)
{
    ThrowingTarget target;
    TSettings<ThrowingTarget> store(&target);
    const LoggedLines logged;
    EXPECT_EQ(store.value("a/b", 42).toInt(), 42);
    EXPECT_TRUE(store.allKeys().isEmpty());
    EXPECT_FALSE(store.hasKeys());
    EXPECT_FALSE(store.contains("a"));
    // Each read that gave its default is said, naming the file and the key.
    const QString file = target.fileName();
    const QString what = QString::fromLocal8Bit(std::bad_alloc().what());
    EXPECT_EQ(logged.taken(),
              (QStringList{"notice warning " + file + ": the value of a/b cannot be read (" + what + "); its default is used",
                           "notice warning " + file + ": the key list cannot be read (" + what + "); its default is used",
                           "notice warning " + file + ": the key list cannot be read (" + what + "); its default is used",
                           "notice warning " + file + ": the value of a cannot be read (" + what + "); its default is used"}));
}

// ---------------------------------------------------------------------------
// Every file of Qt's chain for the application's store, as two users: the
// user whose settings they are and a second one who planted a file where a
// system folder ($XDG_CONFIG_DIRS) lies. Each case runs in a child process
// with a time limit, so that a file that would hold the store fails the case
// instead of holding the test.

namespace {

struct ChildOutcome {
    bool ended = false; // within the time limit
    std::string report;
};

// Runs the body in a child (as nobody when the test runs as root and
// asNobody is set) and takes what it writes to its end of the pipe.
ChildOutcome inChild(const std::function<std::string()>& body, bool asNobody = false, int seconds = 10)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (asNobody && ::getuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        const std::string report = body();
        const ssize_t written = ::write(fds[1], report.data(), report.size());
        ::_exit(written == ssize_t(report.size()) ? 0 : 2);
    }
    ::close(fds[1]);
    ChildOutcome outcome;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ::close(fds[0]);
            return outcome;
        }
        ::usleep(20000);
    }
    outcome.ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        outcome.report.append(buffer, size_t(n));
    ::close(fds[0]);
    return outcome;
}

// A folder of the test open to every user (the child may be nobody), with
// the user's configuration folder and a system folder.
struct SharedFolders {
    QTemporaryDir root;
    QString config;
    QString system;
    SharedFolders()
    {
        ::chmod(QFile::encodeName(root.path()).constData(), 0777);
        config = root.filePath("config");
        system = root.filePath("system");
        QDir().mkpath(config + "/ILVEX");
        QDir().mkpath(system + "/ILVEX");
        for (const QString& f : {config, config + "/ILVEX", system, system + "/ILVEX"})
            ::chmod(QFile::encodeName(f).constData(), 0777);
    }
    // The environment of the child: Qt takes both folders from it.
    void use() const
    {
        ::setenv("XDG_CONFIG_HOME", QFile::encodeName(config).constData(), 1);
        ::setenv("XDG_CONFIG_DIRS", QFile::encodeName(system).constData(), 1);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
    }
};

const char kOrganization[] = "ILVEX";
const char kApplication[] = "Lumenweaver";

std::string fileKind(const QString& path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return "none";
    if (S_ISFIFO(st.st_mode))
        return "fifo";
    if (S_ISLNK(st.st_mode))
        return "link";
    return S_ISREG(st.st_mode) ? "file" : "other";
}

// The lines of the user's kind (critical, or a notice) that were said.
std::string userLines(const QStringList& lines)
{
    std::string said;
    for (const QString& line : lines)
        if (!line.contains(QLatin1String(" debug ")))
            said += line.toStdString() + "\n";
    return said;
}

int lineCount(const std::string& text)
{
    return int(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

TEST(UserSettingsStore, NoFileOfTheChainHoldsTheStore)
{
    // Where a file was planted (relative to the configuration folder or the
    // system folder), what: a FIFO or a link to a device that never ends.
    const struct {
        const char* name;
        bool system;
        const char* file;
        bool fifo;
        const char* keptAs; // where the node is afterwards, relative to its folder
    } cases[] = {
        {"the user's organisation file, a FIFO", false, "ILVEX.conf", true, "ILVEX.conf.not-a-file"},
        {"the user's organisation file, a link to a zero device", false, "ILVEX.conf", false, "ILVEX.conf.not-a-file"},
        {"the user's application file, a FIFO", false, "ILVEX/Lumenweaver.conf", true,
         "ILVEX/Lumenweaver.conf.not-a-file"},
        {"the system's organisation file, a FIFO", true, "ILVEX.conf", true, "ILVEX.conf"},
        {"the system's organisation file, a link to a zero device", true, "ILVEX.conf", false, "ILVEX.conf"},
        {"the system's application file, a FIFO", true, "ILVEX/Lumenweaver.conf", true, "ILVEX/Lumenweaver.conf"},
        {"the system's file of the product, a FIFO", true, "ILVEX/Velistrom.conf", true, "ILVEX/Velistrom.conf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SharedFolders folders;
        const QString folder = c.system ? folders.system : folders.config;
        const QString path = folder + "/" + c.file;
        // The user's own value, and one the system gives where the user has none.
        if (!QString(c.file).startsWith("ILVEX/Lumenweaver") || c.system)
            ASSERT_TRUE(writeFile(folders.config + "/ILVEX/Lumenweaver.conf", "[General]\nLangNo=de\n"));
        if (!c.system || QString(c.file) != "ILVEX.conf")
            ASSERT_TRUE(writeFile(folders.system + "/ILVEX.conf", "[General]\nNoInternet=true\n"));
        if (c.fifo)
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0666), 0);
        else
            ASSERT_TRUE(QFile::link("/dev/zero", path));
        const bool product = QString(c.file).contains("Velistrom");
        const ChildOutcome outcome = inChild([&] {
            folders.use();
            const LoggedLines logged;
            std::string report;
            if (product) {
                const auto values = ReadSettingsFiles(
                    SettingsFilesRead(QSettings::SystemScope, kOrganization, QStringLiteral("Velistrom")), 0);
                report += "NoInternet=" + values.at("NoInternet").toString().toStdString() + "\n";
            } else {
                UserSettingsStore store(kOrganization, kApplication);
                report += "LangNo=" + store.value("LangNo").toString().toStdString() + "\n";
                report += "NoInternet=" + store.value("NoInternet").toString().toStdString() + "\n";
                store.setValue("Later", 1);
            }
            return report + userLines(logged.taken());
        });
        ASSERT_TRUE(outcome.ended) << "held";
        // The store read the rest of the chain as before.
        if (!product && (!QString(c.file).startsWith("ILVEX/Lumenweaver") || c.system))
            EXPECT_NE(outcome.report.find("LangNo=de\n"), std::string::npos) << outcome.report;
        if (!c.system || QString(c.file) != "ILVEX.conf")
            EXPECT_NE(outcome.report.find("NoInternet=true\n"), std::string::npos) << outcome.report;
        // One line, naming the file.
        const std::string said = "lib.kernel critical settings file " + path.toStdString() +
                                 " not read: not a regular file; the defaults are used";
        EXPECT_NE(outcome.report.find(said), std::string::npos) << outcome.report;
        EXPECT_EQ(lineCount(outcome.report), product ? 2 : 3) << outcome.report;
        // The user's node goes aside, the system's stays as it is.
        EXPECT_EQ(fileKind(folder + "/" + c.keptAs), c.fifo ? "fifo" : "link");
    }
}

// Qt's settings writer follows every link by its path: a link that the
// safe save would not follow (another user's, in a shared sticky folder,
// for the superuser too) is refused before Qt reads or writes through it,
// and nothing is made where it leads.
TEST(UserSettingsStore, ALinkAnotherUserPlantedOnTheWayIsNotWrittenThrough)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs the superuser to plant a link as another user";
    constexpr uid_t kPlanter = 4242;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const QString shared = dir.filePath("shared"), theirs = dir.filePath("theirs");
    ASSERT_TRUE(QDir().mkpath(shared) && QDir().mkpath(theirs));
    ::chmod(QFile::encodeName(shared).constData(), 01777);
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), kPlanter, kPlanter), 0);
    ::chmod(QFile::encodeName(theirs).constData(), 0777);
    const QString link = shared + "/config";
    ASSERT_EQ(::symlink(QFile::encodeName(theirs).constData(), QFile::encodeName(link).constData()), 0);
    ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), kPlanter, kPlanter), 0);
    const QString path = link + "/ILVEX/Lumenweaver.conf";
    EXPECT_EQ(SettingsFileSaveRefusal(path).toStdString(),
              "Is a link of another user's in a shared folder, not followed: " + link.toStdString());
    {
        UserSettingsFile file(path);
        file.setValue("Later", 2);
        file.noteChange();
        EXPECT_FALSE(file.save());
    }
    EXPECT_EQ(QDir(theirs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(" ").toStdString(),
              "");
}

// A second user swaps a folder of theirs on the settings file's way with a
// link of theirs, in a shared sticky folder, as fast as they can, while the
// user saves the settings again and again: each save either writes the file
// in the folder it checked or is refused naming the link; none writes
// through the link into the folder it names (the user's own private
// folder, or one of the second user's), whatever the system's
// protected-symlinks setting.
TEST(UserSettingsStore, ASwappedFolderNeverLeadsTheSaveThroughTheLink)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs the superuser to save as two users";
    constexpr uid_t kNobody = 65534, kPlanter = 4242;
    TestSupport::SayProtectedSymlinks();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const auto makeFolder = [](const QString& path, uid_t owner, mode_t mode) {
        return QDir().mkpath(path) && ::chown(QFile::encodeName(path).constData(), owner, owner) == 0 &&
               ::chmod(QFile::encodeName(path).constData(), mode) == 0;
    };
    const QString shared = dir.filePath("shared"), theirs = dir.filePath("theirs"), mine = dir.filePath("mine");
    ASSERT_TRUE(makeFolder(shared, 0, 01777));
    ASSERT_TRUE(makeFolder(theirs, kPlanter, 0777));
    ASSERT_TRUE(makeFolder(mine, kNobody, 0700));
    const QString secret = mine + "/Lumenweaver.conf";
    ASSERT_TRUE(writeFile(secret, "[General]\nprivate=1\n"));
    ASSERT_EQ(::chown(QFile::encodeName(secret).constData(), kNobody, kNobody), 0);
    // Every node below a folder: its name, kind, inode and bytes.
    const auto nodes = [](const QString& folder) {
        std::string listed;
        for (const QString& entry :
             QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            struct stat st = {};
            ::lstat(QFile::encodeName(folder + "/" + entry).constData(), &st);
            listed += entry.toStdString() + " " + std::to_string(st.st_mode) + " " + std::to_string(st.st_ino) + " " +
                      readFile(folder + "/" + entry).toStdString() + "\n";
        }
        return listed;
    };
    constexpr int kSaves = 400;
    for (const QString& wrong : {mine, theirs}) {
        SCOPED_TRACE("the link to " + QFileInfo(wrong).fileName().toStdString());
        const QString folder = shared + "/d", link = shared + "/l";
        ASSERT_TRUE(makeFolder(folder, kPlanter, 0777));
        ASSERT_EQ(::symlink(QFile::encodeName(wrong).constData(), QFile::encodeName(link).constData()), 0);
        ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), kPlanter, kPlanter), 0);
        const QString path = folder + "/Lumenweaver.conf";
        const std::string wrongBefore = nodes(wrong);
        int ready[2], go[2], report[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(go), 0);
        ASSERT_EQ(::pipe(report), 0);
        const pid_t saver = ::fork();
        if (saver == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(3);
            std::string answer;
            {
                const LoggedLines logged;
                // Read before the race starts: the folder is a folder.
                UserSettingsFile file(path);
                char byte = 1;
                if (::write(ready[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1)
                    ::_exit(4);
                int saved = 0, refused = 0;
                for (int i = 0; i < kSaves; ++i) {
                    file.setValue("Count", i);
                    file.noteChange();
                    (file.save() ? saved : refused) += 1;
                }
                answer = std::to_string(saved) + " saved, " + std::to_string(refused) + " refused\n";
                for (const QString& line : logged.taken())
                    answer += line.toStdString() + "\n";
            }
            const ssize_t written = ::write(report[1], answer.data(), answer.size());
            ::_exit(written == ssize_t(answer.size()) ? 0 : 2);
        }
        ::close(ready[1]);
        ::close(go[0]);
        ::close(report[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        std::string answer;
        int status = -1;
        {
            TestSupport::SwappingLoop loop(kPlanter, folder, link);
            ASSERT_EQ(::write(go[1], &byte, 1), 1);
            char buffer[4096];
            for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
                answer.append(buffer, size_t(n));
            ::waitpid(saver, &status, 0);
        }
        for (int fd : {ready[0], go[1], report[0]})
            ::close(fd);
        std::printf("racing settings saves through the link to %s: %s", qPrintable(QFileInfo(wrong).fileName()),
                    answer.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << answer;
        EXPECT_EQ(nodes(wrong), wrongBefore) << answer;
        // Every save said that failed names the link it did not follow: the
        // name on the file's way, whenever it is the second user's link.
        std::size_t from = answer.find('\n') + 1;
        for (std::size_t end; (end = answer.find('\n', from)) != std::string::npos; from = end + 1) {
            const std::string line = answer.substr(from, end - from);
            EXPECT_NE(line.find("not saved: Is a link of another user's in a shared folder, not followed: " +
                                folder.toStdString()),
                      std::string::npos)
                << line;
        }
        // Whichever name the real folder has now, it holds only the settings.
        for (const QString& name : {folder, link}) {
            struct stat st = {};
            if (::lstat(QFile::encodeName(name).constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
                const QStringList entries =
                    QDir(name).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
                EXPECT_LE(entries.size(), 1) << entries.join(' ').toStdString();
                for (const QString& entry : entries)
                    EXPECT_EQ(entry.toStdString(), "Lumenweaver.conf");
                QDir(name).removeRecursively();
            } else {
                ::unlink(QFile::encodeName(name).constData());
            }
        }
    }
}

TEST(UserSettingsStore, ASaveThroughAFifoIsRefusedAndTheNodeKept)
{
    // The file, or the lock file Qt's writer takes beside it, becomes a FIFO
    // while the window runs.
    const struct {
        const char* name;
        const char* suffix;
        const char* reason;
    } cases[] = {
        {"the settings file", "", "not a regular file"},
        {"its lock file", ".lock", "its lock file %1.lock is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SharedFolders folders;
        const QString path = folders.config + "/ILVEX/Lumenweaver.conf";
        const QString fifo = path + c.suffix;
        ASSERT_TRUE(writeFile(path, "[General]\nLangNo=de\n"));
        const ChildOutcome outcome = inChild([&] {
            folders.use();
            int argc = 1;
            char name[] = "settings-test";
            char* argv[] = {name, nullptr};
            QCoreApplication app(argc, argv);
            const LoggedLines logged;
            std::string report;
            {
                UserSettingsStore store(kOrganization, kApplication);
                store.setValue("Filters/ZBQ/Velistrom/Hotkeys/Context1/Magic Brush/key0", "W");
                QFile::remove(fifo);
                ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
                // The write Qt makes on its own when the event loop comes
                // back, as after the hot-key editor's OK, then an explicit
                // one and the one at the end.
                QCoreApplication::processEvents();
                store.setValue("Later", 2);
                store.sync();
                report += "value=" + store.value("Later").toString().toStdString() + "\n";
            }
            return report + userLines(logged.taken());
        });
        ASSERT_TRUE(outcome.ended) << "held";
        EXPECT_EQ(fileKind(fifo), "fifo");
        EXPECT_NE(outcome.report.find("value=2\n"), std::string::npos) << outcome.report;
        const std::string said = "lib.kernel critical settings file " + path.toStdString() + " not saved: " +
                                 QString::fromLatin1(c.reason).replace("%1", path).toStdString() + "; it is left as it is\n";
        EXPECT_NE(outcome.report.find(said), std::string::npos) << outcome.report;
        EXPECT_EQ(lineCount(outcome.report), 2) << outcome.report;
        if (*c.suffix)
            EXPECT_EQ(readFile(path), "[General]\nLangNo=de\n");
    }
}

TEST(UserSettingsStore, SettingsThatCannotBeSavedAreSaidOnce)
{
    // Run as nobody where the test runs as root: the superuser writes
    // through the folder's modes.
    const bool root = ::getuid() == 0;
    enum Kind { ReadOnlyFolder, RootsFile, NoHome };
    const struct {
        const char* name;
        Kind kind;
        const char* reason; // %1: the settings folder
    } cases[] = {
        {"a folder the user may not write", ReadOnlyFolder, "%1: Permission denied"},
        {"a settings file of the superuser's", RootsFile, "Permission denied"},
        {"a HOME that is not there, below a folder the user may not write", NoHome,
         "cannot make the folder %1: Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.kind == RootsFile && !root) {
            GTEST_LOG_(INFO) << "skipped: needs root to make the superuser's file";
            continue;
        }
        SharedFolders folders;
        const QString locked = folders.root.filePath("locked");
        ASSERT_TRUE(QDir().mkpath(locked));
        ::chmod(QFile::encodeName(locked).constData(), 0555);
        const QString config = c.kind == NoHome ? locked + "/home/.config" : folders.config;
        const QString path = config + "/ILVEX/Lumenweaver.conf";
        if (c.kind != NoHome) {
            ASSERT_TRUE(writeFile(path, "[General]\nLangNo=de\n"));
            ::chmod(QFile::encodeName(path).constData(), c.kind == RootsFile ? 0644 : 0666);
            if (root && c.kind != RootsFile)
                ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        }
        if (c.kind == ReadOnlyFolder)
            ::chmod(QFile::encodeName(folders.config + "/ILVEX").constData(), 0555);
        const QByteArray before = readFile(path);
        const ChildOutcome outcome = inChild(
            [&] {
                folders.use();
                ::setenv("XDG_CONFIG_HOME", QFile::encodeName(config).constData(), 1);
                QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
                const LoggedLines logged;
                {
                    UserSettingsStore store(kOrganization, kApplication);
                    store.setValue("LangNo", "fr");
                    store.sync();
                    store.setValue("NoInternet", true);
                }
                return userLines(logged.taken());
            },
            true);
        ::chmod(QFile::encodeName(folders.config + "/ILVEX").constData(), 0777);
        ::chmod(QFile::encodeName(locked).constData(), 0777);
        ASSERT_TRUE(outcome.ended) << "held";
        EXPECT_EQ(readFile(path), before);
        const std::string said = "lib.kernel critical settings file " + path.toStdString() + " not saved: " +
                                 QString::fromLatin1(c.reason).replace("%1", config + "/ILVEX").toStdString() + "\n";
        EXPECT_EQ(outcome.report, said);
    }
}

TEST(UserSettingsStore, TheSuperusersSaveLeavesTheUsersFileTheirs)
{
    // The superuser running the program with a user's HOME (su without -):
    // the user's settings file stays the user's, with its mode, so that the
    // user's own runs still save it.
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to save over another user's file";
    SharedFolders folders;
    const QString path = folders.config + "/ILVEX/Lumenweaver.conf";
    ASSERT_TRUE(writeFile(path, "[General]\nLangNo=de\n"));
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    const ChildOutcome outcome = inChild([&] {
        folders.use();
        const LoggedLines logged;
        {
            UserSettingsStore store(kOrganization, kApplication);
            store.setValue("LangNo", "fr");
            store.sync();
        }
        return userLines(logged.taken());
    });
    ASSERT_TRUE(outcome.ended) << "held";
    EXPECT_EQ(outcome.report, "");
    EXPECT_NE(readFile(path).indexOf("LangNo=fr"), -1);
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(UserSettingsStore, TheChainAnswersAsQtsDoes)
{
    // The user's file over the organisation's, over the system's; keys of all.
    SharedFolders folders;
    ASSERT_TRUE(writeFile(folders.config + "/ILVEX/Lumenweaver.conf", "[General]\na=user\n[g]\nb=user\n"));
    ASSERT_TRUE(writeFile(folders.config + "/ILVEX.conf", "[General]\na=org\nc=org\n"));
    ASSERT_TRUE(writeFile(folders.system + "/ILVEX/Lumenweaver.conf", "[g]\nb=system\nd=system\n"));
    ASSERT_TRUE(writeFile(folders.system + "/ILVEX.conf", "[General]\ne=system-org\n"));
    const ChildOutcome outcome = inChild([&] {
        folders.use();
        std::string report;
        QStringList qtKeys, qtValues;
        {
            const QSettings qt(QSettings::UserScope, kOrganization, kApplication);
            qtKeys = qt.allKeys();
            for (const QString& k : qtKeys)
                qtValues << qt.value(k).toString();
        }
        UserSettingsStore store(kOrganization, kApplication);
        QStringList values;
        for (const QString& k : store.allKeys())
            values << store.value(k).toString();
        report += (store.allKeys() == qtKeys ? "keys same\n" : "keys differ\n");
        report += (values == qtValues ? "values same\n" : "values differ\n");
        report += "keys=" + store.allKeys().join(',').toStdString() + "\n";
        report += "values=" + values.join(',').toStdString() + "\n";
        report += std::string("contains g/d: ") + (store.contains("g/d") ? "yes" : "no") + "\n";
        return report;
    });
    ASSERT_TRUE(outcome.ended) << "held";
    EXPECT_NE(outcome.report.find("keys same\nvalues same\n"), std::string::npos) << outcome.report;
    EXPECT_NE(outcome.report.find("keys=a,c,e,g/b,g/d\nvalues=user,org,system-org,user,system\n"), std::string::npos)
        << outcome.report;
    EXPECT_NE(outcome.report.find("contains g/d: yes"), std::string::npos) << outcome.report;
}

TEST(UserSettingsStore, ADamagedValueOfASystemFileIsSaidOnceAndTheRestRead)
{
    // The organisation's system file lies in the chain of the application's
    // store and in that of the system store: one line for its one damaged
    // value, its other values read, the file as it was.
    SharedFolders folders;
    const QString path = folders.system + "/ILVEX.conf";
    const QByteArray text = "[General]\nForceLang=de\n" + kDamagedLine;
    ASSERT_TRUE(writeFile(path, text));
    const ChildOutcome outcome = inChild([&] {
        folders.use();
        const LoggedLines logged;
        std::string report;
        UserSettingsStore store(kOrganization, kApplication);
        const auto system = ReadSettingsFiles(
            SettingsFilesRead(QSettings::SystemScope, kOrganization, QStringLiteral("Velistrom")), 0);
        report += "store=" + store.value("ForceLang").toString().toStdString() + "\n";
        report += "system=" + system.at("ForceLang").toString().toStdString() + "\n";
        report += std::string("dropped=") + (store.contains("ZBQ/Velistrom/Step3/Drop/(value)") ? "no" : "yes") + "\n";
        return report + userLines(logged.taken());
    });
    ASSERT_TRUE(outcome.ended) << "held";
    EXPECT_EQ(outcome.report, "store=de\nsystem=de\ndropped=yes\nnotice warning " + path.toStdString() +
                                  ": the value of General/ZBQ\\Velistrom\\Step3\\Drop\\%28value%29 cannot be read; "
                                  "it is dropped and its default used\n");
    EXPECT_EQ(readFile(path), text);
}
