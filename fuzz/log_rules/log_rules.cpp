// Fuzz target: the log rules language, from the environment text and from
// the sections of the rules file.
//
// Besides memory safety it checks the rule list's meaning: reducing the list
// must keep exactly the rules its definition keeps (support/
// LogRulesReference.h) and must not change the levels of any category (tried
// on every pattern, on names just longer and just shorter than each, and on
// a few fixed names), and each rule's text must parse back to the same rule.

#include "../FuzzQuiet.h"
#include "kernel/Logger.h"
#include "support/LogRulesReference.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

using namespace Ilvex;

namespace {

using FuzzSupport::QuietHandler;

// In a private folder: the logger reads no rules file that another user
// may change, nor one in a folder that others may write (as the temporary
// folder is).
const QString& RulesFile()
{
    static const QString path = [] {
        qInstallMessageHandler(QuietHandler);
        QByteArray folder = QFile::encodeName(QDir::tempPath()) + "/ilvex-fuzz-logrules-XXXXXX";
        if (!::mkdtemp(folder.data())) {
            std::fprintf(stderr, "cannot make a folder for the rules file\n");
            std::abort();
        }
        return QFile::decodeName(folder) + QStringLiteral("/LogRules.txt");
    }();
    static const bool cleanup = (std::atexit([] {
                                     QFile::remove(RulesFile());
                                     QDir().rmdir(QFileInfo(RulesFile()).path());
                                 }),
                                 true);
    (void)cleanup;
    return path;
}

[[noreturn]] void Fail(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "log_rules: %s: %s\n", what, detail.c_str());
    std::abort();
}

std::string Str(const QByteArray& b)
{
    return std::string(b.constData(), std::size_t(b.size()));
}

// Category names that tell the rules apart.
std::vector<std::string> Probes(const LogRules& rules)
{
    std::vector<std::string> probes = {"", "lib", "lib.", "lib.cmm", "lib.kernel", "qt", "qt.core", "default"};
    for (const LogRule& rule : rules.rules) {
        const std::string p = Str(rule.pattern);
        probes.push_back(p);
        probes.push_back(p + "x");
        probes.push_back(p + ".");
        if (!p.empty())
            probes.push_back(p.substr(0, p.size() - 1));
    }
    return probes;
}

void CheckReduce(LogRules& rules)
{
    const std::vector<std::string> probes = Probes(rules);
    std::vector<LogLevels> before;
    before.reserve(probes.size());
    for (const std::string& probe : probes)
        before.push_back(rules.levelsFor(probe));
    const std::vector<LogRule> expected = TestSupport::ReducedByDefinition(rules.rules);
    rules.reduce();
    if (rules.rules.size() != expected.size())
        Fail("the reduction keeps another number of rules than its definition", std::to_string(rules.rules.size()));
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (rules.rules[i].text() != expected[i].text())
            Fail("the reduction keeps another rule than its definition", Str(rules.rules[i].text()));
    for (std::size_t i = 0; i < probes.size(); ++i)
        if (!(rules.levelsFor(probes[i]) == before[i]))
            Fail("reducing the rules changed the levels of category", probes[i]);
}

void CheckRuleTexts(const LogRules& rules)
{
    for (const LogRule& rule : rules.rules) {
        const QByteArray text = rule.text();
        LogRule again;
        QByteArray errors;
        if (!again.parse(std::string_view(text.constData(), std::size_t(text.size())), errors))
            Fail("a rule's text does not parse", Str(text));
        // Level names are canonical ("off" reads as fatal), so compare meanings.
        if (again.pattern != rule.pattern || again.wildcard != rule.wildcard
            || !(levelsOf(again.level) == levelsOf(rule.level)))
            Fail("a rule's text parses to another rule", Str(text));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString& path = RulesFile();
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // As the environment text.
    {
        LogRules rules;
        rules.parseRules(text);
        CheckRuleTexts(rules);
        CheckReduce(rules);
    }

    // As the rules file, with the same text as the environment's too.
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) {
            std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(path));
            std::abort();
        }
        // Private whatever the umask: a file its group may write is not read.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    LogRules rules;
    rules.readAll(QByteArray(reinterpret_cast<const char*>(data), int(size)), path);
    if (rules.errors.contains("Not reading"))
        Fail("the private rules file was refused", Str(rules.errors));
    CheckRuleTexts(rules);
    // readAll reduced the list already: a second reduction changes nothing.
    const std::size_t count = rules.rules.size();
    CheckReduce(rules);
    if (rules.rules.size() != count)
        Fail("a reduced list reduces further", std::to_string(count) + " rules");
    return 0;
}
