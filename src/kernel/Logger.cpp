#include "kernel/Logger.h"

#include "kernel/FolderWalk.h"
#include "kernel/HomeFolder.h"
#include "kernel/Locations.h"
#include "kernel/LogFile.h"
#include "kernel/ProductInfo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSysInfo>
#include <QThread>
#include <QTime>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace Ilvex {

// Debug is off until a rule turns it on: before the logger reads its rules
// (and in a program without the logger) Qt would print every trace.
Q_LOGGING_CATEGORY(lcLibKernel, "lib.kernel", QtInfoMsg)
Q_LOGGING_CATEGORY(lcNotice, "notice", QtWarningMsg)

void NoticeAbout(const QString& file, const QString& text)
{
    qCWarning(lcNotice).noquote() << file + QLatin1String(": ") + text;
}

namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

std::string_view trim(std::string_view s)
{
    const std::size_t first = s.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = s.find_last_not_of(kWhiteSpace);
    return s.substr(first, last - first + 1);
}

std::string_view view(const QByteArray& bytes)
{
    return {bytes.constData(), std::size_t(bytes.size())};
}

// The bound of the rules file: a few lines in practice.
constexpr qint64 kRulesFileLimit = qint64(1) << 20;

// ---- process-wide state ---------------------------------------------------

struct LoggerState {
    LogRules rules;
    QString linePrefix;
    QByteArray header;
    Qt::HANDLE mainThread = nullptr;
    QString logPath;
    int fd = -1;
    bool fileTried = false; // the file is opened at most once per process
    bool shutDown = false;
    std::mutex mutex;
    std::once_flag rulesOnce;
    std::once_flag initOnce;
};

// Never destroyed: Qt may still call the filter or the handler from static
// destructors that run after ours. The file itself is closed by shutdown().
LoggerState& state()
{
    static LoggerState* s = new LoggerState;
    return *s;
}

// Constructed before main, so its destructor runs late during exit, after
// everything constructed later has gone.
struct ShutdownAtExit {
    ShutdownAtExit() { state(); }
    ~ShutdownAtExit() { Logger::shutdown(); }
} g_shutdownAtExit;

void writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += n;
        size -= std::size_t(n);
    }
}

void writeAll(int fd, const QByteArray& bytes)
{
    writeAll(fd, bytes.constData(), std::size_t(bytes.size()));
}

QString threadIdText(Qt::HANDLE id)
{
    return QString::number(quintptr(id), 16);
}

// ---- CPU features for the header ------------------------------------------

QString cpuFeatureText()
{
    QString list;
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return {};
    bool osSavesYmm = false;
    if ((ecx & bit_OSXSAVE) != 0) {
        unsigned lo = 0, hi = 0;
        __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
        osSavesYmm = (lo & 6) == 6; // XMM and YMM state enabled by the OS
    }
    const bool avx = (ecx & bit_AVX) != 0 && osSavesYmm;
    bool avx2 = false;
    unsigned a7 = 0, b7 = 0, c7 = 0, d7 = 0;
    if (avx && __get_cpuid_count(7, 0, &a7, &b7, &c7, &d7))
        avx2 = (b7 & bit_AVX2) != 0;

    if (edx & bit_SSE2)
        list += QLatin1String(" SSE2");
    if (ecx & bit_SSE3)
        list += QLatin1String(" SSE3");
    if (ecx & bit_SSE4_1)
        list += QLatin1String(" SSE4.1");
    if (ecx & bit_SSE4_2)
        list += QLatin1String(" SSE4.2");
    if (avx)
        list += QLatin1String(" AVX");
    if (avx2)
        list += QLatin1String(" AVX2");
#endif
    return list.isEmpty() ? QString() : QLatin1String(" Features:") + list;
}

QString buildHeader(const LogRules& rules, Qt::HANDLE thread)
{
    const QString stars(40, QLatin1Char('*'));
    QString h = stars;
    h += QLatin1String("\nStarted  : ")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    h += QLatin1String("\nProcess  : ") + QCoreApplication::applicationFilePath();
    h += QLatin1String("\nVersion  : ") + QCoreApplication::applicationVersion() + QLatin1String(" / ")
        + GetVersionText();
    h += QLatin1String("\nOS       : ") + QSysInfo::prettyProductName();
    h += QLatin1String("\nCPU      : ") + cpuFeatureText();
    h += QLatin1String("\nPID      : ") + QString::number(::getpid());
    h += QLatin1String("\nThread ID: ") + threadIdText(thread) + QLatin1String(" - main");
    h += QLatin1Char('\n') + stars + QLatin1String("\nActive Log Rules:\n");
    for (const LogRule& rule : rules.rules)
        h += QString::fromUtf8(rule.text()) + QLatin1Char('\n');
    h += stars + QLatin1Char('\n');
    return h;
}

// Opens "ILVEX.log" on the first message. Runs under the logger's mutex.
//
// Through the one open of the logs (LogFile.h): the file's own name, a
// regular file of this user, new ones private (0600); an existing one of
// ours is brought back to 0600.
void initLogFile(LoggerState& s)
{
    if (s.fileTried)
        return;
    s.fileTried = true;
    s.logPath = Locations::join(Locations::dirs(Locations::Log).front(), QStringLiteral("ILVEX.log"));

    const QByteArray native = QFile::encodeName(s.logPath);
    struct stat st {};
    const int fd = LogFile::openForAppendMakingFolder(native.constData(), 0600, &st);
    if (fd < 0) {
        // A missing home folder is said once, for the log and the settings.
        if (!sayHomeProblemFor(s.logPath))
            writeAll(STDERR_FILENO, "*** initLogFile() FAILED: can't open " + native + '\n');
        return;
    }

    // A log last written more than a day ago starts afresh; a younger one is
    // continued, the runs separated by blank lines.
    const bool stale = std::time(nullptr) - st.st_mtime > 24 * 60 * 60;
    const bool continued = st.st_size > 0 && !stale;
    if (st.st_size > 0 && stale)
        (void)::ftruncate(fd, 0);
    if ((st.st_mode & 07777) != 0600)
        (void)::fchmod(fd, 0600);

    s.fd = fd;
    if (continued)
        writeAll(fd, "\n\n\n", 3);
    writeAll(fd, s.header);
}

// Reads the rules file whole. The rules decide what the program writes to
// standard error and into the log, so only a file that no other user may
// change counts: a regular file of this user's or root's, in such a folder,
// that neither its group nor others may write. A refusal is said through the
// errors ("Error opening" where it is no regular file that can be opened); a
// file that is not there is no error.
bool readRulesFile(const QString& path, QByteArray& text, QByteArray& errors)
{
    const QByteArray native = QFile::encodeName(path);
    const auto refuse = [&](const char* why) {
        errors += "Not reading \"" + native + "\": " + why + '\n';
        return false;
    };
    const auto cannotOpen = [&] {
        errors += "Error opening \"" + native + "\"\n";
        return false;
    };
    // Its folder reached as the log's (kernel/FolderWalk.h), the file
    // opened there: never through a link, and a FIFO must not hold the
    // start.
    FolderWalk::Walked walked;
    const FolderWalk::Outcome outcome = FolderWalk::Walk(native.constData(), walked, 0);
    if (outcome != FolderWalk::Outcome::Reached)
        return walked.error == ENOENT ? false : cannotOpen();
    struct stat folder {};
    const bool folderKnown = ::fstat(walked.folder, &folder) == 0;
    const int fd = walked.name[0] == '\0' ? -1
                                          : ::openat(walked.folder, walked.name,
                                                     O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    const int openError = errno;
    ::close(walked.folder);
    if (fd < 0)
        return walked.name[0] != '\0' && openError == ENOENT ? false : cannotOpen();
    struct stat st {};
    bool ok = false;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        cannotOpen();
    else if (LogFile::othersMayWrite(st))
        refuse("another user may change it");
    else if (!folderKnown || LogFile::othersMayWrite(folder))
        refuse("another user may change its folder");
    else if (st.st_size > kRulesFileLimit)
        refuse("larger than 1 MiB");
    else
        ok = true;
    if (ok) {
        text.resize(int(st.st_size));
        qsizetype done = 0;
        while (done < text.size()) {
            const ssize_t n = ::read(fd, text.data() + done, std::size_t(text.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
        text.truncate(int(done));
    }
    ::close(fd);
    return ok;
}

} // namespace

// ---- rules ------------------------------------------------------------------

bool LogRule::parse(std::string_view ruleText, QByteArray& errors)
{
    auto fail = [&] {
        errors += "Logger ERROR: LogRule::parse() failed on \"";
        errors.append(ruleText.data(), int(ruleText.size()));
        errors += '"';
        return false;
    };

    const std::size_t eq = ruleText.find('=');
    if (eq == std::string_view::npos || ruleText.rfind('=') != eq)
        return fail();
    const std::string_view key = trim(ruleText.substr(0, eq));
    const std::string_view value = trim(ruleText.substr(eq + 1));
    if (key.empty() || value.empty())
        return fail();

    struct Word {
        std::string_view word;
        int level;
    };
    static constexpr Word words[] = {
        {"debug", QtDebugMsg},   {"true", QtDebugMsg},    {"info", QtInfoMsg},
        {"warning", QtWarningMsg}, {"critical", QtCriticalMsg}, {"fatal", QtFatalMsg},
        {"off", QtFatalMsg},     {"none", QtFatalMsg},    {"false", QtFatalMsg},
    };
    int parsedLevel = -1;
    for (const Word& w : words)
        if (w.word == value)
            parsedLevel = w.level;
    if (parsedLevel < 0)
        return fail();

    const std::size_t star = key.find('*');
    if (star != std::string_view::npos && star != key.size() - 1)
        return fail();

    const bool prefix = star != std::string_view::npos;
    const std::string_view name = prefix ? key.substr(0, key.size() - 1) : key;
    pattern = QByteArray(name.data(), int(name.size()));
    level = parsedLevel;
    wildcard = prefix ? 1 : 0;
    return true;
}

bool LogRule::covers(const LogRule& other) const
{
    if (pattern.size() > other.pattern.size() || !other.pattern.startsWith(pattern))
        return false;
    return wildcard != 0 || (wildcard == other.wildcard && pattern.size() == other.pattern.size());
}

bool LogRule::matches(std::string_view category) const
{
    const std::string_view p = view(pattern);
    if (wildcard != 0)
        return category.substr(0, p.size()) == p;
    return category == p;
}

QByteArray LogRule::text() const
{
    QByteArray t = pattern;
    if (wildcard != 0)
        t += '*';
    t += '=';
    t += levelName(level);
    return t;
}

LogLevels levelsOf(int level)
{
    switch (level) {
    case QtDebugMsg: return {true, true, true, true};
    case QtInfoMsg: return {false, true, true, true};
    case QtWarningMsg: return {false, false, true, true};
    case QtCriticalMsg: return {false, false, false, true};
    default: return {};
    }
}

const char* levelName(int level)
{
    switch (level) {
    case QtDebugMsg: return "debug";
    case QtInfoMsg: return "info";
    case QtWarningMsg: return "warning";
    case QtCriticalMsg: return "critical";
    default: return "fatal";
    }
}

QByteArray productRulesSection()
{
    return GetProductName().remove(QLatin1Char(' ')).toLower().toUtf8();
}

LogRules::LogRules()
{
    rules.push_back({QByteArray(), QtCriticalMsg, 1});
    // What a user must know about a file read (NoticeAbout).
    rules.push_back({QByteArrayLiteral("notice"), QtWarningMsg, 0});
    rules.push_back({QByteArrayLiteral("qt"), QtInfoMsg, 1});
    // Since Qt 5.15 the widget painting category logs every dirty rectangle
    // at info level: thousands of lines a minute while the window is used.
    rules.push_back({QByteArrayLiteral("qt.widgets.painting"), QtWarningMsg, 0});
}

void LogRules::parseRules(std::string_view text)
{
    const std::size_t hash = text.find('#');
    if (hash != std::string_view::npos) {
        text = trim(text.substr(0, hash));
        if (text.empty())
            return;
    }
    while (!text.empty()) {
        const std::size_t end = text.find_first_of(";\n");
        if (end == 0) {
            text.remove_prefix(1);
            continue;
        }
        LogRule rule;
        if (rule.parse(end == std::string_view::npos ? text : text.substr(0, end), errors))
            rules.push_back(rule);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

void LogRules::readAll(const QByteArray& environmentText, const QString& rulesFile)
{
    QByteArray common;
    QByteArray product;
    QByteArray text;
    if (!rulesFile.isEmpty() && readRulesFile(rulesFile, text, errors)) {
        // As a text-mode read: carriage returns are dropped.
        text.replace('\r', QByteArray());
        const QByteArray productSection = productRulesSection();
        QByteArray section;
        for (QByteArray line : text.split('\n')) {
            const int hash = line.indexOf('#');
            if (hash >= 0)
                line.truncate(hash);
            line = line.trimmed();
            if (line.isEmpty())
                continue;
            if (line.size() >= 2 && line.startsWith('[') && line.endsWith(']')) {
                section = line.mid(1, line.size() - 2).trimmed().toLower();
                continue;
            }
            if (section == "common")
                common += line + ';';
            else if (section == productSection)
                product += line + ';';
        }
    }
    if (!environmentText.isEmpty())
        parseRules(view(environmentText));
    if (!common.isEmpty())
        parseRules(view(common));
    if (!product.isEmpty())
        parseRules(view(product));
    reduce();
}

namespace {

// The patterns of rules as a tree of their bytes, each node marked with the
// latest rule (by the order of insertion's index) whose pattern ends there,
// a prefix rule and an exact one apart. The rules that cover a pattern are
// those ending on its path: prefix rules at any node of it, exact rules at
// its end. So a rule finds the ones covering it in the length of its
// pattern, whatever their number. Children are a list of siblings: at most
// 256 to pass at each byte.
class PatternTree {
public:
    PatternTree() { nodes_.push_back({}); }

    void insert(const LogRule& rule, int index)
    {
        int node = 0;
        for (const char byte : rule.pattern) {
            const int next = find(node, byte);
            node = next >= 0 ? next : add(node, byte);
        }
        (rule.wildcard != 0 ? nodes_[std::size_t(node)].prefixRule : nodes_[std::size_t(node)].exactRule) = index;
    }

    // The latest rule inserted that covers `rule`, -1 for none.
    int latestCovering(const LogRule& rule) const
    {
        int latest = nodes_[0].prefixRule;
        int node = 0;
        for (const char byte : rule.pattern) {
            node = find(node, byte);
            if (node < 0)
                return latest;
            latest = std::max(latest, nodes_[std::size_t(node)].prefixRule);
        }
        if (rule.wildcard == 0)
            latest = std::max(latest, nodes_[std::size_t(node)].exactRule);
        return latest;
    }

private:
    struct Node {
        int firstChild = -1;
        int nextSibling = -1;
        char byte = 0;
        int prefixRule = -1;
        int exactRule = -1;
    };

    int find(int parent, char byte) const
    {
        for (int node = nodes_[std::size_t(parent)].firstChild; node >= 0; node = nodes_[std::size_t(node)].nextSibling)
            if (nodes_[std::size_t(node)].byte == byte)
                return node;
        return -1;
    }

    // A new first child: the order of siblings does not matter.
    int add(int parent, char byte)
    {
        Node node;
        node.byte = byte;
        node.nextSibling = nodes_[std::size_t(parent)].firstChild;
        nodes_.push_back(node);
        const int made = int(nodes_.size()) - 1;
        nodes_[std::size_t(parent)].firstChild = made;
        return made;
    }

    std::vector<Node> nodes_;
};

} // namespace

void LogRules::reduce()
{
    // A rule that a later rule covers never decides anything.
    std::vector<bool> keep(rules.size(), true);
    {
        PatternTree later;
        for (std::size_t i = rules.size(); i-- > 0;) {
            keep[i] = later.latestCovering(rules[i]) < 0;
            later.insert(rules[i], int(i));
        }
    }
    std::vector<LogRule> left;
    left.reserve(rules.size());
    for (std::size_t i = 0; i < rules.size(); ++i)
        if (keep[i])
            left.push_back(std::move(rules[i]));
    // A rule that repeats the level of the nearest earlier rule covering it
    // changes nothing.
    rules.clear();
    PatternTree earlier;
    for (std::size_t i = 0; i < left.size(); ++i) {
        const int nearest = earlier.latestCovering(left[i]);
        earlier.insert(left[i], int(i));
        if (nearest < 0 || left[std::size_t(nearest)].level != left[i].level)
            rules.push_back(left[i]);
    }
}

LogLevels LogRules::levelsFor(std::string_view category) const
{
    LogLevels levels;
    for (const LogRule& rule : rules)
        if (rule.matches(category))
            levels = levelsOf(rule.level);
    return levels;
}

// ---- logger -------------------------------------------------------------------

void Logger::applyRules()
{
    // Called before Qt's GUI application exists, which looks for the
    // runtime folder while it is built. Once an application object exists
    // (a tool's log set up after its QCoreApplication, which never looks
    // for the folder) there is nothing to check for.
    if (!QCoreApplication::instance())
        checkRuntimeFolder();
    LoggerState& s = state();
    std::call_once(s.rulesOnce, [&s] {
        s.rules.readAll(qgetenv("ILVEX_LOG_RULES"),
                        Locations::find(Locations::Log, QStringLiteral("LogRules.txt")));
        QLoggingCategory::installFilter(&Logger::categoryFilter);
    });
}

void Logger::init()
{
    LoggerState& s = state();
    std::call_once(s.initOnce, [&s] {
        applyRules();

        s.mainThread = QThread::currentThreadId();
        s.header = buildHeader(s.rules, s.mainThread).toUtf8();
        s.linePrefix = QLatin1Char('[') + QString::number(::getpid()) + QLatin1String("] ");
        qInstallMessageHandler(&Logger::messageHandler);

        if (!s.rules.errors.isEmpty()) {
            const QString errors = QString::fromUtf8(s.rules.errors);
            s.rules.errors.clear();
            // Each error as its own line, as written: no quotes added, no
            // line end shown as "\n".
            for (const QString& line : errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                qCritical().noquote() << line;
        }
    });
}

void Logger::parseRules(std::string_view text)
{
    state().rules.parseRules(text);
}

void Logger::categoryFilter(QLoggingCategory* category)
{
    const LogLevels levels = state().rules.levelsFor(category->categoryName());
    category->setEnabled(QtDebugMsg, levels.debug);
    category->setEnabled(QtInfoMsg, levels.info);
    category->setEnabled(QtWarningMsg, levels.warning);
    category->setEnabled(QtCriticalMsg, levels.critical);
}

QString Logger::formatLine(const QString& linePrefix, const QTime& time, const QString& thread,
                           QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QString line;
    line.reserve(1024);
    line += linePrefix;
    line += QLatin1Char('[') + time.toString(QStringLiteral("hh:mm:ss")) + QLatin1String("] ");
    line += QLatin1Char('[') + thread + QLatin1String("] ");
    switch (type) {
    case QtDebugMsg: line += QLatin1String("[dbg] ["); break;
    case QtWarningMsg: line += QLatin1String("[wrn] ["); break;
    case QtCriticalMsg: line += QLatin1String("[crt] ["); break;
    case QtFatalMsg: line += QLatin1String("[fatal] ["); break;
    case QtInfoMsg: line += QLatin1String("[inf] ["); break;
    default: line += QStringLiteral("[#%1] [").arg(int(type)); break;
    }
    if (context.category)
        line += QString::fromUtf8(context.category);
    line += QLatin1String("] ");

    const bool hasFile = context.file && *context.file;
    const bool hasFunction = context.function && *context.function;
    if ((type == QtCriticalMsg || type == QtFatalMsg) && (hasFile || hasFunction)) {
        line += QLatin1Char('[');
        if (hasFile)
            line += QString::fromUtf8(context.file) + QLatin1Char(':') + QString::number(context.line);
        if (hasFile && hasFunction)
            line += QLatin1Char(' ');
        if (hasFunction)
            line += QString::fromUtf8(context.function);
        line += QLatin1String("] ");
    }
    line += message;
    if (!message.endsWith(QLatin1Char('\n')))
        line += QLatin1Char('\n');
    return line;
}

void Logger::messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    LoggerState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.shutDown)
        initLogFile(s);
    const Qt::HANDLE self = QThread::currentThreadId();
    const QString thread = self == s.mainThread ? QStringLiteral("main") : threadIdText(self);
    const QByteArray bytes = formatLine(s.linePrefix, QTime::currentTime(), thread, type, context, message).toUtf8();
    writeAll(STDERR_FILENO, bytes);
    if (s.fd >= 0)
        writeAll(s.fd, bytes);
}

void Logger::shutdown()
{
    LoggerState& s = state();
    // The mutex keeps a late writer on another thread off the closing file.
    std::lock_guard<std::mutex> lock(s.mutex);
    s.shutDown = true;
    if (s.fd < 0)
        return;
    writeAll(s.fd, s.linePrefix.toLatin1() + "*** Logger shutdown ***\n");
    ::close(s.fd);
    s.fd = -1;
}

} // namespace Ilvex
