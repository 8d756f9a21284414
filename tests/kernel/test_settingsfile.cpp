// The check of the settings file before QSettings reads it: damaged
// "@Variant(" values dropped (and only those), files too large or not
// regular refused, and a store read that throws giving the default.

#include "kernel/Logger.h"
#include "kernel/SettingsFileCheck.h"
#include "kernel/SettingsStores.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QDataStream>
#include <QFile>
#include <QRect>
#include <QSettings>
#include <QTemporaryDir>
#include <QVariant>

#include <chrono>
#include <mutex>
#include <new>

#include <sys/stat.h>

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
