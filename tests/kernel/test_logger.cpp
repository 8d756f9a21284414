/*
 * Checks the logger from its smallest part outwards: the parser of one rule, lists of rules and
 * their reduction, the layout of a line, and at last the logger at work in a process. The first
 * groups call LogRule, LogRules and Logger::formatLine() directly and compare their results with
 * tables of cases. The LoggerProcess tests need a process for each run of the logger, so
 * runChild() forks, points the environment at a temporary folder, calls Logger::init() and then
 * the test's body. The parent waits, and judges by the exit code, the log file and the captured
 * standard error.
 */
#include "kernel/Locations.h"
#include "kernel/Logger.h"
#include "kernel/ProductInfo.h"
#include "support/ChildAnswer.h"
#include "support/LogRulesReference.h"
#include "support/ThreadCpuTime.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTime>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Ilvex;

namespace {

// ---- one rule ---------------------------------------------------------------

TEST(LogRule, ParseAcceptsTheRuleLanguage)
{
    struct Case {
        const char* ruleText;
        const char* pattern;
        int level;
        int wildcard;
    };
    // The first three rows show that blanks, tabs and line ends are trimmed around both the
    // pattern and the level. A trailing star is cut from the pattern and kept as wildcard 1, so
    // "lib.*" becomes "lib." and a lone "*" becomes the empty prefix. The words true and debug
    // give the same level, and false, off, none and fatal all give QtFatalMsg.
    const Case cases[] = {
        {"lib.ds=debug", "lib.ds", QtDebugMsg, 0},
        {"lib.ds = debug", "lib.ds", QtDebugMsg, 0},
        {"\t lib.ds\v=\fwarning \r\n", "lib.ds", QtWarningMsg, 0},
        {"lib.*=info", "lib.", QtInfoMsg, 1},
        {"*=true", "", QtDebugMsg, 1},
        {"a=critical", "a", QtCriticalMsg, 0},
        {"a=fatal", "a", QtFatalMsg, 0},
        {"a=off", "a", QtFatalMsg, 0},
        {"a=none", "a", QtFatalMsg, 0},
        {"qt*=false", "qt", QtFatalMsg, 1},
    };
    for (const Case& c : cases) {
        LogRule rule;
        QByteArray errors;
        EXPECT_TRUE(rule.parse(c.ruleText, errors)) << c.ruleText;
        EXPECT_EQ(rule.pattern, QByteArray(c.pattern)) << c.ruleText;
        EXPECT_EQ(rule.level, c.level) << c.ruleText;
        EXPECT_EQ(rule.wildcard, c.wildcard) << c.ruleText;
        EXPECT_TRUE(errors.isEmpty()) << c.ruleText;
    }
}

TEST(LogRule, ParseRejectsMalformedRulesWithTheirOwnText)
{
    // A star counts only as the last character of a pattern, a rule has exactly one "=" with text
    // on both sides, and level names are matched by case. "lib.ds=debug;" fails here because
    // parse() takes a single rule: cutting a list at its semicolons happens before it.
    const char* const ruleTexts[] = {
        "lib.ds=Debug", "lib*ds=debug", "a=b=c", "=debug", "lib.ds=", "lib.ds", "**=debug",
        "*lib=debug",   " = ",          "",      "lib.ds=debug;", "lib.ds=verbose",
    };
    for (const char* ruleText : ruleTexts) {
        // The rule starts with recognisable values and the error text is not empty, so the checks
        // below can tell a parse that writes into the rule before it fails, or one that replaces
        // earlier errors instead of appending. The message ends without a line break, so two
        // failures stand directly one after the other.
        LogRule rule{QByteArray("kept"), QtInfoMsg, 1};
        QByteArray errors("before|");
        EXPECT_FALSE(rule.parse(ruleText, errors)) << ruleText;
        EXPECT_EQ(errors, "before|Logger ERROR: LogRule::parse() failed on \"" + QByteArray(ruleText) + "\"");
        EXPECT_EQ(rule.text(), QByteArray("kept*=info")) << "a failed parse leaves the rule alone";
    }
}

// ---- rule lists: splitting, reduction, category levels ------------------------

TEST(LogRules, ReductionAndCategoryLevels)
{
    using L = LogLevels;
    // The four flags stand for debug, info, warning and critical, in this order. A level switches
    // on its own flag and the more severe ones, and a fatal rule leaves all four off.
    const L all{true, true, true, true};
    const L info{false, true, true, true};
    const L warning{false, false, true, true};
    const L critical{false, false, false, true};
    const L none{};
    // One list of rules as the environment gives it, the rules expected to remain in their order,
    // the levels some categories then get, and the error text.
    struct Case {
        const char* env;
        std::vector<QByteArray> kept;
        std::vector<std::pair<const char*, L>> levels;
        const char* errors;
    };
    // The built-in rules come first in a list, so what a user writes comes later and wins. A
    // category takes the level of the last rule that matches it: qt.core matches "*=critical" and
    // then "qt*=info", and so gets info.
    const std::vector<QByteArray> defaults{"*=critical", "notice=warning", "qt*=info", "qt.widgets.painting=warning"};
    // A rule goes for one of two reasons. Either a later rule covers its whole pattern, as
    // "lib.*=debug" does with an earlier "lib.ds=warning", or it repeats the level that the rules
    // before it already give, as "lib.ds=critical" does after "*=critical". Both happen with
    // "qt.widgets.painting=info": it first displaces the built-in warning rule, then only repeats
    // "qt*=info", and three rules remain. A comment runs to the end of the line, past semicolons,
    // so "lib.gui=debug" behind a "#" does not count.
    const Case cases[] = {
        {"", defaults, {{"lib.ds", critical}, {"qt.core", info}, {"qtx", info}, {"default", critical},
          {"qt.widgets.painting", warning}, {"qt.widgets.paintingx", info}, {"notice", warning},
          {"notices", critical}}, ""},
        // What a user must know is switched off like any category, and a
        // rule for the libraries leaves it alone.
        {"notice=false", {"*=critical", "qt*=info", "qt.widgets.painting=warning", "notice=fatal"}, {{"notice", none}}, ""},
        {"*=false", {"*=fatal"}, {{"notice", none}}, ""},
        {"lib.*=false", {"*=critical", "notice=warning", "qt*=info", "qt.widgets.painting=warning", "lib.*=fatal"},
         {{"notice", warning}, {"lib.ds", none}}, ""},
        {"*=debug", {"*=debug"}, {{"lib.ds", all}, {"qt.core", all}, {"default", all}}, ""},
        {"lib.ds=warning; lib.*=debug", {"*=critical", "notice=warning", "qt*=info", "qt.widgets.painting=warning", "lib.*=debug"},
         {{"lib.ds", all}, {"lib.cmm", all}, {"libx", critical}}, ""},
        {"lib.*=debug; lib.ds=warning", {"*=critical", "notice=warning", "qt*=info", "qt.widgets.painting=warning", "lib.*=debug", "lib.ds=warning"},
         {{"lib.ds", warning}, {"lib.cmm", all}, {"lib.ds.sub", all}}, ""},
        {"lib.*=warning; lib.ds=warning", {"*=critical", "notice=warning", "qt*=info", "qt.widgets.painting=warning", "lib.*=warning"}, {{"lib.ds", warning}}, ""},
        {"lib.ds=off", {"*=critical", "notice=warning", "qt*=info", "qt.widgets.painting=warning", "lib.ds=fatal"}, {{"lib.ds", none}, {"lib.dsx", critical}}, ""},
        {"lib.ds=critical", defaults, {{"lib.ds", critical}}, ""},
        {"qt.core=info", defaults, {{"qt.core", info}}, ""},
        // The painting category's built-in silence is lifted like any rule.
        {"qt.widgets.painting=info", {"*=critical", "notice=warning", "qt*=info"}, {{"qt.widgets.painting", info}}, ""},
        {"qt*=debug", {"*=critical", "notice=warning", "qt*=debug"}, {{"qt.widgets.painting", all}, {"lib.ds", critical}}, ""},
        {"*=critical", {"*=critical"}, {{"qt.core", critical}}, ""},
        {"lib.ds=debug;lib.ds=info", {"*=critical", "notice=warning", "qt*=info", "qt.widgets.painting=warning", "lib.ds=info"}, {{"lib.ds", info}}, ""},
        {"lib=debug;lib*=warning", {"*=critical", "notice=warning", "qt*=info", "qt.widgets.painting=warning", "lib*=warning"}, {{"lib", warning}}, ""},
        {"lib*=warning;lib=debug", {"*=critical", "notice=warning", "qt*=info", "qt.widgets.painting=warning", "lib*=warning", "lib=debug"},
         {{"lib", all}, {"library", warning}}, ""},
        {"lib.ds=debug # comment;lib.gui=debug", {"*=critical", "notice=warning", "qt*=info", "qt.widgets.painting=warning", "lib.ds=debug"},
         {{"lib.ds", all}, {"lib.gui", critical}}, ""},
        {"# lib.ds=debug", defaults, {{"lib.ds", critical}}, ""},
        {";;lib.ds=debug;\n;", {"*=critical", "notice=warning", "qt*=info", "qt.widgets.painting=warning", "lib.ds=debug"}, {}, ""},
        {"lib.ds=info\nlib.gui=warning", {"*=critical", "notice=warning", "qt*=info", "qt.widgets.painting=warning", "lib.ds=info", "lib.gui=warning"}, {}, ""},
        {"lib.ds=Debug;lib*ds=debug;lib.gui=debug",
         {"*=critical", "notice=warning", "qt*=info", "qt.widgets.painting=warning", "lib.gui=debug"},
         {{"lib.ds", critical}, {"lib.gui", all}},
         "Logger ERROR: LogRule::parse() failed on \"lib.ds=Debug\""
         "Logger ERROR: LogRule::parse() failed on \"lib*ds=debug\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env);
        LogRules rules;
        // With an empty path no rules file takes part, and the cases expect no error about opening
        // one. The built-in rules and those of the environment are all that count here.
        rules.readAll(c.env, QString());
        std::vector<QByteArray> texts;
        for (const LogRule& r : rules.rules)
            texts.push_back(r.text());
        // The order is compared too, not just the set: since the last match decides, the same
        // rules in another order could give other levels.
        EXPECT_EQ(texts, c.kept);
        for (const auto& [category, expected] : c.levels)
            EXPECT_EQ(rules.levelsFor(category), expected) << category;
        EXPECT_EQ(rules.errors, QByteArray(c.errors));
    }
}

TEST(LogRules, RulesFileSections)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString path = tmp.filePath("LogRules.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Section names are expected to match whatever their case and the blanks inside the brackets.
    // The second "[common]" follows the product's section on purpose: its rule still has to come
    // before the product's, because the sections are ranked by kind and not by their place in the
    // file.
    file.write("lib.x=debug\n"            // before any section: ignored
               "[ Common ]\n"
               "  lib.*=warning   # comment\n"
               "\n"
               "# lib.cmm=off\n"
               "lib.ds=info\n"
               "[other]\n"
               "lib.gui=debug\n"
               "[VELISTROM]\n"
               "lib.ds=critical\n"
               "[common]\n"
               "lib.cmm=debug\n");
    file.close();
    // The product's section below is written in capitals while the function returns it in lower
    // case. Should the name change, the test stops here and not at the precedence checks, which
    // would fail for a less obvious reason.
    ASSERT_EQ(productRulesSection(), QByteArray("velistrom"));

    LogRules rules;
    rules.readAll("lib.ds=debug;lib.doc=debug", path);
    std::vector<QByteArray> texts;
    for (const LogRule& r : rules.rules)
        texts.push_back(r.text());
    // The full order is built-in, environment, common, product. The environment's two rules and
    // common's "lib.ds=info" do not survive: "lib.*=warning" covers the first two, and the
    // product's "lib.ds=critical" replaces the third.
    EXPECT_EQ(texts, (std::vector<QByteArray>{"*=critical", "notice=warning", "qt*=info", "qt.widgets.painting=warning", "lib.*=warning", "lib.cmm=debug",
                                              "lib.ds=critical"}));
    const LogLevels warning{false, false, true, true};
    EXPECT_EQ(rules.levelsFor("lib.ds"), (LogLevels{false, false, false, true})); // product beats common and env
    EXPECT_EQ(rules.levelsFor("lib.doc"), warning);                              // common beats env
    EXPECT_EQ(rules.levelsFor("lib.gui"), warning);                              // other section ignored
    EXPECT_EQ(rules.levelsFor("lib.x"), warning);
    EXPECT_EQ(rules.levelsFor("lib.cmm"), (LogLevels{true, true, true, true}));
    EXPECT_TRUE(rules.errors.isEmpty());

    // A rules "file" that cannot be opened adds its error; the other sources
    // still count.
    ASSERT_TRUE(QDir().mkpath(tmp.filePath("dir/LogRules.txt")));
    LogRules broken;
    broken.readAll("lib.ds=debug", tmp.filePath("dir/LogRules.txt"));
    // The path is a folder, so opening it for reading fails whatever rights the user has. Unlike
    // the errors of parse(), this one ends with a line break.
    EXPECT_EQ(broken.errors, "Error opening \"" + QFile::encodeName(tmp.filePath("dir/LogRules.txt")) + "\"\n");
    EXPECT_EQ(broken.levelsFor("lib.ds"), (LogLevels{true, true, true, true}));
}

// The reduction keeps exactly the rules that its definition keeps
// (support/LogRulesReference.h), on every list of a few thousand drawn
// from patterns that cover one another in every way: prefixes, twins,
// the empty prefix, exact and prefix rules of the same name.
TEST(LogRules, ReductionKeepsWhatItsDefinitionKeeps)
{
    // The patterns go straight into the list without parse(), so the empty pattern also occurs
    // with wildcard 0, which as text would be the refused "=debug". The reduction has to cope with
    // it all the same.
    const char* const patterns[] = {"", "a", "ab", "abc", "abd", "b", "ba", "qt", "qt.widgets"};
    const int levels[] = {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg, QtFatalMsg};
    // A fixed seed makes each run draw the same 3000 lists, so the list number in a failure
    // message is enough to find it again.
    std::uint32_t seed = 12345;
    // A linear congruential generator whose 32-bit product wraps around by design. The low bits of
    // such a sequence repeat after short periods, so they are shifted out before the remainder is
    // taken. The bound must not be 0.
    const auto draw = [&seed](std::uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    const auto texts = [](const std::vector<LogRule>& rules) {
        std::vector<QByteArray> t;
        for (const LogRule& r : rules)
            t.push_back(r.text());
        return t;
    };
    for (int list = 0; list < 3000; ++list) {
        LogRules rules;
        // Between 0 and 23 rules, so the empty list occurs as well.
        const std::uint32_t count = draw(24);
        // The three draws sit in a braced list, which C++ evaluates from left to right. As
        // arguments of a function call their order would be open, and the lists could differ
        // between compilers.
        for (std::uint32_t i = 0; i < count; ++i)
            rules.rules.push_back({QByteArray(patterns[draw(std::size(patterns))]), levels[draw(std::size(levels))],
                                   int(draw(2))});
        // reduce() changes the list in place, so the reference works from a copy taken before it.
        const std::vector<LogRule> before = rules.rules;
        const std::vector<LogRule> expected = TestSupport::ReducedByDefinition(before);
        rules.reduce();
        ASSERT_EQ(texts(rules.rules), texts(expected)) << "list " << list << " of " << count << " rules";
    }
}

// A rules file of many rules costs its length, not its square: 100,000
// rules of their own (the file near its 1 MiB bound), 1 MiB of separators
// alone, 20,000 rules on one line, each read and reduced in a child bound
// to 2 s of CPU: some 0.1 s in a linear reading, where a quadratic one
// took 2.5 s for the line, 8 s for the separators and minutes for the
// 100,000 rules.
TEST(LogRules, AFileOfManyRulesIsReadInTimeLinearInItsLength)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // Writes i in base 36, so different numbers give different names: 0 is "0", 35 is "z" and 36
    // is "10". The loop tests at its end because 0 would otherwise give an empty name. With four
    // characters at most for the numbers used here, no name can be "notice", whose built-in rule
    // must stay.
    const auto name = [](int i) {
        static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
        QByteArray n;
        do {
            n.prepend(digits[i % 36]);
            i /= 36;
        } while (i > 0);
        return n;
    };
    // Those under the built-in "qt*=info" would repeat its level.
    QByteArray many = "[common]\n", oneLine = "[common]\n";
    std::size_t own = 0;
    // The bound is on the names kept, not on i, since some are passed over: "qt" itself (number
    // 965) and the 36 three-character names that start with it. At most 10 bytes a rule, such as
    // "1000=info" and its line break, keep the file below 1 MiB.
    for (int i = 0; own < 100000; ++i) {
        if (!name(i).startsWith("qt")) {
            many += name(i) + "=info\n";
            ++own;
        }
    }
    // Names under "qt" can stay here, because debug differs from the info of the built-in "qt*"
    // rule and is therefore not dropped as a repetition.
    for (int i = 0; i < 20000; ++i)
        oneLine += (i ? ";" : "") + name(i) + "=debug";
    // The section line takes 9 bytes and the final line break 1, so with the 10 subtracted the
    // text is exactly 1 MiB, the largest size the check in the loop lets through.
    const QByteArray separators = "[common]\n" + QByteArray((1 << 20) - 10, ';') + "\n";
    struct Case {
        const char* what;
        QByteArray text;
        std::size_t rules; // after the reduction, the four built-in ones included
    };
    const Case cases[] = {
        {"100,000 rules", many, 100000 + 4},
        {"1 MiB of separators", separators, 4},
        {"20,000 rules on one line", oneLine, 20000 + 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_LE(c.text.size(), 1 << 20);
        const QString path = tmp.filePath("LogRules.txt");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.text);
        file.close();
        ::chmod(QFile::encodeName(tmp.path()).constData(), 0700);
        ::chmod(QFile::encodeName(path).constData(), 0600);
        // A CPU limit holds for the whole process, and without privileges a lowered hard limit
        // cannot be raised again. Set in a child, it ends that child alone and leaves the
        // remaining tests unlimited.
        const TestSupport::ChildAnswer answer = TestSupport::AnswerOfChild([&] {
            // The short bound holds only where kCpuBoundsApply is true and kThreadSanitizer is
            // false. Otherwise 60 s remain, which still stops a reading that never ends.
            const rlim_t seconds = TestSupport::kCpuBoundsApply && !TestSupport::kThreadSanitizer ? 2 : 60;
            const rlimit cpu{seconds, seconds};
            ::setrlimit(RLIMIT_CPU, &cpu);
            LogRules rules;
            rules.readAll(QByteArray(), path);
            // The count and the errors travel as one string. Without errors it ends in the
            // separating blank, as in "100004 ", which is why the expected text has one.
            return std::to_string(rules.rules.size()) + " " + rules.errors.toStdString();
        });
        const int status = answer.status;
        EXPECT_TRUE(WIFEXITED(status)) << "the child was stopped by signal " << WTERMSIG(status)
                                       << ": over its CPU limit";
        EXPECT_EQ(answer.text, std::to_string(c.rules) + " ");
    }
}

// ---- line format ----------------------------------------------------------------

TEST(LoggerFormat, Lines)
{
    const QTime t(9, 15, 2);
    struct Case {
        QtMsgType type;
        const char* file;
        int line;
        const char* function;
        const char* category;
        const char* thread;
        const char* message;
        const char* expected;
    };
    // The place in the code appears for critical and fatal messages only: the same "unit", 12 and
    // "f" show up as [unit:12 f] in a critical line and not in a warning. Null and empty strings
    // both count as absent, and a line number without a file is dropped. QtMsgType(7) names no
    // level and is shown by its number. A message that already ends in a line break gets no second
    // one.
    const Case cases[] = {
        {QtWarningMsg, nullptr, 0, nullptr, "lib.ds", "main", "text of the message",
         "[4711] [09:15:02] [main] [wrn] [lib.ds] text of the message\n"},
        {QtDebugMsg, nullptr, 0, nullptr, "default", "7f3a2b1c0640", "d",
         "[4711] [09:15:02] [7f3a2b1c0640] [dbg] [default] d\n"},
        {QtInfoMsg, nullptr, 0, nullptr, "qt.core", "main", "i", "[4711] [09:15:02] [main] [inf] [qt.core] i\n"},
        {QtMsgType(7), nullptr, 0, nullptr, "c", "main", "m", "[4711] [09:15:02] [main] [#7] [c] m\n"},
        {QtCriticalMsg, "unit", 12, "f", "lib.ds", "main", "boom",
         "[4711] [09:15:02] [main] [crt] [lib.ds] [unit:12 f] boom\n"},
        {QtWarningMsg, "unit", 12, "f", "lib.ds", "main", "boom", "[4711] [09:15:02] [main] [wrn] [lib.ds] boom\n"},
        {QtFatalMsg, nullptr, 0, "f", "lib.ds", "main", "x", "[4711] [09:15:02] [main] [fatal] [lib.ds] [f] x\n"},
        {QtCriticalMsg, "unit", 3, nullptr, "lib.ds", "main", "x", "[4711] [09:15:02] [main] [crt] [lib.ds] [unit:3] x\n"},
        {QtCriticalMsg, "", 3, "", "lib.ds", "main", "x", "[4711] [09:15:02] [main] [crt] [lib.ds] x\n"},
        {QtWarningMsg, nullptr, 0, nullptr, nullptr, "main", "no category", "[4711] [09:15:02] [main] [wrn] [] no category\n"},
        {QtWarningMsg, nullptr, 0, nullptr, "lib.ds", "main", "ends\n", "[4711] [09:15:02] [main] [wrn] [lib.ds] ends\n"},
        {QtWarningMsg, nullptr, 0, nullptr, "lib.ds", "main", "", "[4711] [09:15:02] [main] [wrn] [lib.ds] \n"},
    };
    for (const Case& c : cases) {
        const QMessageLogContext context(c.file, c.line, c.function, c.category);
        // The prefix, time and thread are passed in as arguments, so the expected text is fixed
        // and no logger has to be set up.
        EXPECT_EQ(Logger::formatLine("[4711] ", t, c.thread, c.type, context, QString::fromUtf8(c.message)),
                  QString::fromUtf8(c.expected));
    }
    // Before init there is no line prefix.
    EXPECT_EQ(Logger::formatLine(QString(), t, "main", QtWarningMsg, QMessageLogContext(nullptr, 0, nullptr, "a"), "x"),
              "[09:15:02] [main] [wrn] [a] x\n");
}

// ---- the logger of a whole process -----------------------------------------------
//
// The logger is set up once per process and closes its file at exit, so each
// of these tests runs it in a forked child: the child points HOME and APPDIR
// at a temporary folder (the log then lies in HOME/.local/log/ILVEX), sets
// the rules, logs, and exits normally.

class LoggerProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() makes GoogleTest skip the body of the test, so no child runs
        // without its folder.
        ASSERT_TRUE(tmp_.isValid());
        home_ = tmp_.path() + "/home";
        ASSERT_TRUE(QDir().mkpath(home_));
    }

    QString logDir() const { return home_ + "/.local/log/ILVEX"; }
    QString logPath() const { return logDir() + "/ILVEX.log"; }

    // Runs body in a child process with the logger's environment; returns
    // the child's exit code (its failed checks) and keeps its standard error.
    int runChild(const char* rules, const std::function<int()>& body, const std::function<void()>& setup = {})
    {
        // Both files are reused by each call and truncated in the child, so after several runs
        // childStderr_ holds the output of the last one only.
        const QByteArray errPath = QFile::encodeName(tmp_.path() + "/stderr.txt");
        const QByteArray outPath = QFile::encodeName(tmp_.path() + "/stdout.txt");
        // The child inherits a copy of the stdio buffers and would write them out at its exit, so
        // text still waiting here would turn up in the child's captured output.
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int err = ::open(errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int out = ::open(outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(err, STDERR_FILENO);
            ::dup2(out, STDOUT_FILENO);
            ::setenv("HOME", QFile::encodeName(home_).constData(), 1);
            ::setenv("APPDIR", QFile::encodeName(tmp_.path() + "/app").constData(), 1);
            // Qt's own rule sources must not count once the logger decides.
            ::setenv("QT_LOGGING_RULES", "lib.ds.debug=false;lib.ds.critical=false;qt.*=false", 1);
            // A null pointer removes the variable, so that a value set in the shell that runs the
            // tests cannot change the default rules. An empty string would set it to empty.
            if (rules)
                ::setenv("ILVEX_LOG_RULES", rules, 1);
            else
                ::unsetenv("ILVEX_LOG_RULES");
            // Runs after the settings above, so a test can replace or remove them, as the state
            // folder test does with APPDIR.
            if (setup)
                setup();
            // Comes after the last change of the environment and before Logger::init(). A folder
            // given in setup through setSystemLogFolder() is still expected to count afterwards.
            Locations::Testing::reset();
            int code = 0;
            {
                static int argc = 1;
                static char arg0[] = "kernel_logger_test";
                static char* argv[] = {arg0, nullptr};
                // The application lives in a block of its own because std::exit() does not destroy
                // local variables. It is gone before the destructors of static objects run and the
                // logger closes its file.
                QCoreApplication app(argc, argv);
                Logger::init();
                code = body();
            }
            // A normal exit is needed for the closing line of the log, which _exit() would skip.
            // It also keeps the child from returning into the test, where its copy of tmp_ would
            // delete the folder the parent is about to read.
            std::exit(code);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        QFile err(QString::fromLocal8Bit(errPath));
        childStderr_ = err.open(QIODevice::ReadOnly) ? QString::fromUtf8(err.readAll()) : QString();
        // An exit code lies between 0 and 255, so a child ended by a signal cannot be mistaken for
        // one with failed checks: signal 6 without a core dump gives 1006.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + status;
    }

    QString readLog() const
    {
        QFile f(logPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    static mode_t modeOf(const QString& path)
    {
        // Zeroed first, so a path that does not exist yields mode 0 and fails the comparison with
        // 0600. lstat() looks at a link itself and does not follow it.
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        return st.st_mode & 07777;
    }

    // The ASSERT macros return from this function only; the calling test records the failure and
    // runs on.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // The child is forked and starts no other program, so the parent's own path is also the one
    // the child writes into its header.
    static QString selfPath()
    {
        return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    }

    QTemporaryDir tmp_;
    QString home_;
    QString childStderr_;
};

// Group 1 captures the process id. The thread goes in unescaped so that a caller can pass a
// pattern with a group, which then becomes group 2; category and text are escaped and match
// literally. The place in the code is optional because Qt records it only when
// QT_MESSAGELOGCONTEXT is defined, which release builds leave out by default.
QString lineRegex(const char* tag, const char* category, const char* text, const char* thread = "main")
{
    return QStringLiteral("^\\[(\\d+)\\] \\[\\d\\d:\\d\\d:\\d\\d\\] \\[%1\\] \\[%2\\] \\[%3\\] (\\[[^\\]]*\\] )?%4$")
        .arg(thread, tag, QRegularExpression::escape(category), QRegularExpression::escape(text));
}

bool hasLine(const QString& text, const QString& regex)
{
    // The multiline option lets ^ and $ match at each line; without it a pattern would have to fit
    // the whole text.
    return QRegularExpression(regex, QRegularExpression::MultilineOption).match(text).hasMatch();
}

// One category under the built-in "*=critical" and one under "qt*=info", so the same kind of
// message is hidden in the first and shown in the second.
Q_LOGGING_CATEGORY(lcTestDs, "lib.ds")
Q_LOGGING_CATEGORY(lcTestQt, "qt.kerneltest")

TEST_F(LoggerProcess, DefaultRulesHeaderLinesAndShutdown)
{
    // The child's QT_LOGGING_RULES turns off lib.ds critical messages and the qt categories. That
    // "crt-shown" and "qt-shown" appear nevertheless proves that the logger's rules decide.
    const int code = runChild(nullptr, [] {
        qCDebug(lcTestDs) << "dbg-hidden";
        qCWarning(lcTestDs) << "wrn-hidden";
        qCCritical(lcTestDs).noquote() << "crt-shown";
        qCWarning(lcTestQt).noquote() << "qt-shown";
        qCInfo(lcTestQt).noquote() << "qt-info-shown";
        qWarning() << "default-hidden";
        Ilvex::NoticeAbout(QStringLiteral("/some/file.jpg"), QStringLiteral("notice-shown"));
        // Joined at once, so the worker's line is written before the process exits and the
        // shutdown line remains the last.
        std::thread([] { qCCritical(lcTestDs).noquote() << "from-worker"; }).join();
        return 0;
    });
    ASSERT_EQ(code, 0);
    const QString log = readLog();
    const QStringList lines = log.split('\n');
    ASSERT_GE(lines.size(), 16) << log.toStdString();

    const QString stars(40, '*');
    EXPECT_EQ(lines[0], stars);
    EXPECT_TRUE(QRegularExpression("^Started  : \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(lines[1]).hasMatch())
        << lines[1].toStdString();
    EXPECT_EQ(lines[2], "Process  : " + selfPath());
    EXPECT_EQ(lines[3], "Version  :  / 14.0.2872.28960 zbq");
    EXPECT_TRUE(lines[4].startsWith("OS       : ")) << lines[4].toStdString();
    // Every x86-64 processor has SSE2; the rest are listed in a fixed order.
    EXPECT_TRUE(QRegularExpression("^CPU      :  Features: SSE2( SSE3)?( SSE4\\.1)?( SSE4\\.2)?( AVX)?( AVX2)?$")
                    .match(lines[5])
                    .hasMatch())
        << lines[5].toStdString();
    // runChild() does not hand out the child's process id, so it is taken from the header and
    // compared with the prefix of the message lines.
    const QRegularExpressionMatch pid = QRegularExpression("^PID      : (\\d+)$").match(lines[6]);
    ASSERT_TRUE(pid.hasMatch()) << lines[6].toStdString();
    const QRegularExpressionMatch tid = QRegularExpression("^Thread ID: ([0-9a-f]+) - main$").match(lines[7]);
    ASSERT_TRUE(tid.hasMatch()) << lines[7].toStdString();
    EXPECT_EQ(lines[8], stars);
    EXPECT_EQ(lines[9], "Active Log Rules:");
    EXPECT_EQ(lines[10], "*=critical");
    EXPECT_EQ(lines[11], "notice=warning");
    EXPECT_EQ(lines[12], "qt*=info");
    EXPECT_EQ(lines[13], "qt.widgets.painting=warning");
    EXPECT_EQ(lines[14], stars);

    EXPECT_TRUE(hasLine(log, lineRegex("crt", "lib.ds", "crt-shown")));
    EXPECT_TRUE(hasLine(log, lineRegex("wrn", "qt.kerneltest", "qt-shown")));
    EXPECT_TRUE(hasLine(log, lineRegex("inf", "qt.kerneltest", "qt-info-shown")));
    EXPECT_TRUE(hasLine(log, lineRegex("wrn", "notice", "/some/file.jpg: notice-shown")));
    EXPECT_TRUE(hasLine(childStderr_, lineRegex("wrn", "notice", "/some/file.jpg: notice-shown")));
    for (const char* hidden : {"dbg-hidden", "wrn-hidden", "default-hidden"})
        EXPECT_FALSE(log.contains(hidden)) << hidden;
    // Every line carries the process id of the header.
    const QRegularExpressionMatch crt =
        QRegularExpression(lineRegex("crt", "lib.ds", "crt-shown"), QRegularExpression::MultilineOption).match(log);
    EXPECT_EQ(crt.captured(1), pid.captured(1));
    // A worker shows its own id instead of "main".
    const QRegularExpressionMatch worker =
        QRegularExpression(lineRegex("crt", "lib.ds", "from-worker", "([0-9a-f]+)"), QRegularExpression::MultilineOption)
            .match(log);
    ASSERT_TRUE(worker.hasMatch()) << log.toStdString();
    // Group 2 is the worker's id, captured through the thread pattern passed to lineRegex(). It
    // must differ from the id the header gives for the main thread.
    EXPECT_NE(worker.captured(2), tid.captured(1));

    EXPECT_TRUE(log.endsWith("\n[" + pid.captured(1) + "] *** Logger shutdown ***\n")) << log.toStdString();
    EXPECT_EQ(log.count("*** Logger shutdown ***"), 1);

    // Standard error gets the same message lines, without header and shutdown.
    EXPECT_TRUE(hasLine(childStderr_, lineRegex("crt", "lib.ds", "crt-shown")));
    EXPECT_FALSE(childStderr_.contains("Active Log Rules"));
    EXPECT_FALSE(childStderr_.contains("Logger shutdown"));

    EXPECT_EQ(modeOf(logPath()), mode_t(0600));
}

TEST_F(LoggerProcess, EnvironmentAndFileRulesDecideAndErrorsAreReported)
{
    // The rules file is read from the log folder, so it has to be there before the child starts.
    writeFile(logDir() + "/LogRules.txt", "[common]\nlib.gui=warning\n[velistrom]\nqt*=off\n");
    const int code = runChild("lib.ds=debug; bad rule", [] {
        QLoggingCategory gui("lib.gui");
        QLoggingCategory qt("qt.other");
        int failed = 0;
        // Each check has a bit of its own in the exit code: 5 would mean that the first and the
        // third failed.
        failed |= !lcTestDs().isDebugEnabled() ? 1 : 0;
        failed |= gui.isInfoEnabled() || !gui.isWarningEnabled() ? 2 : 0;
        failed |= qt.isCriticalEnabled() ? 4 : 0;
        qCDebug(lcTestDs).noquote() << "dbg-shown";
        return failed;
    });
    EXPECT_EQ(code, 0);
    const QString log = readLog();
    // The file's "qt*=off" covers both built-in qt rules, so neither is listed any more, and it
    // appears under the name fatal. The environment's rule stands before those of the file.
    EXPECT_TRUE(log.contains("Active Log Rules:\n*=critical\nnotice=warning\nlib.ds=debug\nlib.gui=warning\nqt*=fatal\n"))
        << log.toStdString();
    EXPECT_TRUE(hasLine(log, lineRegex("dbg", "lib.ds", "dbg-shown")));
    // The error as written, its quotes plain (no escapes added).
    EXPECT_TRUE(hasLine(log, lineRegex("crt", "default", "Logger ERROR: LogRule::parse() failed on \" bad rule\"")))
        << log.toStdString();
    EXPECT_FALSE(log.contains("\\\"")) << log.toStdString();
}

TEST_F(LoggerProcess, NothingLoggedLeavesNoFile)
{
    EXPECT_EQ(runChild(nullptr, [] { return 0; }), 0);
    // The file is expected to come into being with the first message, not in Logger::init().
    EXPECT_FALSE(QFileInfo::exists(logPath()));
}

TEST_F(LoggerProcess, RunsOfOneDayAppendOlderLogsStartAfresh)
{
    auto run = [this](const char* text) {
        return runChild(nullptr, [text] {
            qCCritical(lcTestDs).noquote() << text;
            return 0;
        });
    };
    ASSERT_EQ(run("first"), 0);
    ASSERT_EQ(run("second"), 0);
    QString log = readLog();
    const QString stars(40, '*');
    EXPECT_EQ(log.count("Active Log Rules:"), 2);
    // An appended run is set off from the shutdown line before it by three empty lines, followed
    // by a complete header of its own.
    EXPECT_TRUE(QRegularExpression("\\] \\*\\*\\* Logger shutdown \\*\\*\\*\n\n\n\n\\*{40}\nStarted").match(log).hasMatch())
        << log.toStdString();
    EXPECT_LT(log.indexOf("first"), log.indexOf("second"));

    // Two days old: truncated; a foreign mode is brought back to 0600.
    ASSERT_EQ(::chmod(QFile::encodeName(logPath()).constData(), 0666), 0);
    // utimes() takes the access time and the modification time, and both are moved back by 172,800
    // s. This has to follow the first two runs, since their writes would set the modification time
    // to the present again.
    struct timeval old[2];
    ::gettimeofday(&old[0], nullptr);
    old[0].tv_sec -= 2 * 24 * 3600;
    old[1] = old[0];
    ASSERT_EQ(::utimes(QFile::encodeName(logPath()).constData(), old), 0);
    ASSERT_EQ(run("third"), 0);
    log = readLog();
    EXPECT_TRUE(log.startsWith(stars + "\nStarted")) << log.toStdString();
    EXPECT_FALSE(log.contains("first"));
    EXPECT_TRUE(log.contains("third"));
    EXPECT_EQ(modeOf(logPath()), mode_t(0600));
}

TEST_F(LoggerProcess, SymlinkedLogIsRefusedAndTheProgramGoesOn)
{
    const QString target = tmp_.path() + "/elsewhere.txt";
    writeFile(target, "untouched\n");
    ASSERT_TRUE(QDir().mkpath(logDir()));
    ASSERT_TRUE(QFile::link(target, logPath()));
    // The mode of a new file depends on the umask, so it is noted here and not assumed to be a
    // fixed number.
    const mode_t targetMode = modeOf(target);

    const int code = runChild(nullptr, [] {
        qCCritical(lcTestDs).noquote() << "one";
        qCCritical(lcTestDs).noquote() << "two";
        return 0;
    });
    EXPECT_EQ(code, 0);
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), QByteArray("untouched\n"));
    EXPECT_TRUE(QFileInfo(logPath()).isSymLink());
    EXPECT_EQ(modeOf(target), targetMode) << "the link's target keeps its mode";
    // Two messages but a single failure line: the failure is reported once, and both messages
    // still reach standard error.
    EXPECT_EQ(childStderr_.count("*** initLogFile() FAILED: can't open " + logPath() + "\n"), 1)
        << childStderr_.toStdString();
    EXPECT_TRUE(hasLine(childStderr_, lineRegex("crt", "lib.ds", "one")));
    EXPECT_TRUE(hasLine(childStderr_, lineRegex("crt", "lib.ds", "two")));
}

TEST_F(LoggerProcess, UnwritableLogFolderLeavesStandardErrorOnly)
{
    // A plain file where a parent folder should be: the folder cannot be
    // created, whoever runs the test.
    writeFile(home_ + "/.local/log", "not a folder");
    const int code = runChild(nullptr, [] {
        qCCritical(lcTestDs).noquote() << "still logged";
        qCCritical(lcTestDs).noquote() << "and again";
        return 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(childStderr_.count("*** initLogFile() FAILED: can't open " + logPath() + "\n"), 1)
        << childStderr_.toStdString();
    EXPECT_TRUE(hasLine(childStderr_, lineRegex("crt", "lib.ds", "still logged")));
    EXPECT_TRUE(hasLine(childStderr_, lineRegex("crt", "lib.ds", "and again")));
    EXPECT_FALSE(childStderr_.contains("Logger shutdown"));
}

// Without an application root, a user who may not write the system's log
// folder alone (here one opened to all, as /var/log/ILVEX was made for every
// user) logs into the state folder, with no failure line; a rules file there
// that the group may write is not read, and that is said in one line.
TEST_F(LoggerProcess, AUserWhoMayNotWriteTheSystemFolderAloneLogsIntoTheStateFolder)
{
    const QString system = tmp_.path() + "/var-log/ILVEX";
    ASSERT_TRUE(QDir().mkpath(system));
    ASSERT_EQ(::chmod(QFile::encodeName(system).constData(), 01777), 0);
    const QString state = tmp_.path() + "/state";
    const QString folder = state + "/ILVEX";
    // Both rules files ask for debug output of lib.ds, so the child's exit code of 0 shows that
    // neither counted: this one lies in the folder passed over, the other may be written by its
    // group.
    writeFile(system + "/LogRules.txt", "[common]\nlib.ds=debug\n");
    writeFile(folder + "/LogRules.txt", "[common]\nlib.ds=debug\n");
    // Set explicitly, because the umask may have removed the group's write permission when the
    // file was created.
    ASSERT_EQ(::chmod(QFile::encodeName(folder + "/LogRules.txt").constData(), 0664), 0);
    const int code = runChild(
        nullptr,
        [] {
            qCCritical(lcTestDs).noquote() << "in the state folder";
            return lcTestDs().isDebugEnabled() ? 1 : 0;
        },
        [&] {
            ::unsetenv("APPDIR");
            ::setenv("XDG_STATE_HOME", QFile::encodeName(state).constData(), 1);
            Locations::Testing::setSystemLogFolder(system);
        });
    EXPECT_EQ(code, 0) << "a rules file its group may write counted";
    // The log lies outside HOME here, so readLog() and logPath() would look in the wrong place.
    QFile log(folder + "/ILVEX.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << childStderr_.toStdString();
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(hasLine(text, lineRegex("crt", "lib.ds", "in the state folder"))) << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(system + "/ILVEX.log"));
    EXPECT_FALSE(childStderr_.contains("initLogFile() FAILED")) << childStderr_.toStdString();
    EXPECT_EQ(childStderr_.count("Not reading"), 1) << childStderr_.toStdString();
    EXPECT_TRUE(childStderr_.contains(folder + "/LogRules.txt")) << childStderr_.toStdString();
    // Exactly two lines: the one about the rules file and the critical message itself. A further
    // complaint would show up here even if its wording matched none of the checks above.
    EXPECT_EQ(childStderr_.count('\n'), 2) << childStderr_.toStdString();
}

TEST_F(LoggerProcess, LogOfAnotherUserIsRefused)
{
    // Only root may give a file away. Root could also open it whatever its mode, so the refusal
    // expected below has to come from a check of the owner and not from the file permissions.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to hand the file to another user";
    writeFile(logPath(), "theirs\n");
    ASSERT_EQ(::chown(QFile::encodeName(logPath()).constData(), 65534, 65534), 0);
    EXPECT_EQ(runChild(nullptr, [] {
                  qCCritical(lcTestDs).noquote() << "mine";
                  return 0;
              }),
              0);
    EXPECT_EQ(readLog(), "theirs\n");
    EXPECT_TRUE(childStderr_.contains("*** initLogFile() FAILED: can't open "));
}

} // namespace
