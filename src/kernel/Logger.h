#pragma once

// The process-wide sink of all Qt logging. Which levels of which logging
// categories are enabled is decided once per category from a small rule
// language ("lib.*=debug; lib.ds=warning"); every enabled message becomes one
// line on standard error and in "ILVEX.log" in the log folder (Locations::Log:
// the user's own, unless the user alone may write the system's).
//
// Rules come, in this order, from four built-in rules ("*=critical",
// "notice=warning", "qt*=info", "qt.widgets.painting=warning"), the
// environment variable ILVEX_LOG_RULES, and the sections
// "[common]" and "[<product name>]" of "LogRules.txt" in the log folder; where
// several rules match a category the last one wins. The rules file counts
// only where no other user may change it or its folder.

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

#include <string_view>
#include <vector>

class QMessageLogContext;
class QTime;

namespace Ilvex {

// The logging category "lib.kernel" of this library.
const QLoggingCategory& lcLibKernel();

// The logging category "notice": what a user must know about a file the
// program read and went on with (an image that loaded only in part or was
// repaired, a setting that was dropped). Its warnings are shown under the
// built-in rules ("notice=warning"), on standard error and in the log, in
// every program; "notice=false" (or "*=false") silences them like any other
// category. Traces never go here: they stay at debug in their own category.
const QLoggingCategory& lcNotice();

// The one way to tell the user such a thing: one warning line of "notice",
// "<file>: <text>".
void NoticeAbout(const QString& file, const QString& text);

// Levels use Qt's message-type codes: 0 debug, 1 warning, 2 critical,
// 3 fatal (which here means "nothing"), 4 info.
struct LogRule {
    QByteArray pattern; // category name, or name prefix without the '*'
    int level = QtCriticalMsg;
    int wildcard = 0; // 1: prefix rule ("lib.*"), 0: exact category name

    // Parses "key=value" with blanks allowed around both. On failure appends
    // 'Logger ERROR: LogRule::parse() failed on "<ruleText>"' to errors and
    // leaves the rule unchanged.
    bool parse(std::string_view ruleText, QByteArray& errors);

    // True when this rule matches every category that `other` matches (a
    // prefix rule covers longer patterns it begins; an exact rule only its
    // twin), so a later covering rule makes `other` pointless.
    bool covers(const LogRule& other) const;
    bool matches(std::string_view category) const;

    // "lib.*=debug": as the header lists the rule.
    QByteArray text() const;
};

// Which of the four switchable levels a rule level enables. Fatal messages
// cannot be switched off.
struct LogLevels {
    bool debug = false;
    bool info = false;
    bool warning = false;
    bool critical = false;
    bool operator==(const LogLevels&) const = default;
};

LogLevels levelsOf(int level);

// "debug", "info", "warning", "critical" or "fatal".
const char* levelName(int level);

// An ordered rule list and the errors met while it was read.
struct LogRules {
    std::vector<LogRule> rules; // starts with the four built-in rules
    QByteArray errors;

    LogRules();

    // Splits a rules text at ';' and line ends (anything after the first '#'
    // is a comment) and appends every rule that parses.
    void parseRules(std::string_view text);

    // Reads every source in order: the environment text, then the "common"
    // and product sections of the rules file (no file when rulesFile is
    // empty or names nothing), then reduces the list. The file is read only
    // when it is a regular file of at most 1 MiB, this user's or root's, that
    // neither its group nor others may write, in a folder of the same kind;
    // else errors receives 'Not reading "<file>": <why>' and a line end.
    void readAll(const QByteArray& environmentText, const QString& rulesFile);

    // Drops rules that a later rule overrides, then rules that repeat the
    // level of the nearest earlier rule covering them.
    void reduce();

    // The enabled levels of a category: every matching rule in order, the
    // last one wins.
    LogLevels levelsFor(std::string_view category) const;
};

// The section of "LogRules.txt" that belongs to this product: the product
// name without blanks, in lower case.
QByteArray productRulesSection();

class Logger {
public:
    // Reads and reduces the rules, installs the category filter, builds the
    // header and installs the message handler. Once per process; later calls
    // return at once. Call after the Q(Core)Application exists, on the thread
    // that is to be shown as "main", before other threads start.
    static void init();

    // The first part of init(): reads and reduces the rules and installs the
    // category filter, once per process. A program may call it before its
    // application object exists, so that the rules already decide what Qt
    // says while it builds that object (Qt's GUI application looks for the
    // runtime folder and warns in "default" where XDG_RUNTIME_DIR is unset).
    // Qt's own handler writes those lines until init() installs ours.
    static void applyRules();

    // Appends the rules of a text to the process-wide list.
    static void parseRules(std::string_view text);

    // Qt category filter: enables a category's levels from the rule list.
    static void categoryFilter(QLoggingCategory* category);

    // Qt message handler: one line to standard error and the log file. The
    // first call opens "ILVEX.log" through LogFile::openForAppendMakingFolder
    // (created 0600, never through a symbolic link, only a regular file of
    // this user); when it cannot be opened the program logs to standard error
    // only.
    static void messageHandler(QtMsgType type, const QMessageLogContext& context,
                               const QString& message);

    // Writes "*** Logger shutdown ***" and closes the file; runs at process
    // exit by itself.
    static void shutdown();

    // One log line: linePrefix "[hh:mm:ss] " "[thread] " tag category "] "
    // (source place for critical and fatal) message, ending with a newline.
    static QString formatLine(const QString& linePrefix, const QTime& time, const QString& thread,
                              QtMsgType type, const QMessageLogContext& context,
                              const QString& message);
};

} // namespace Ilvex
