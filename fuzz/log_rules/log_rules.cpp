// Fuzz target: the log rules language, from the environment text and from
// the sections of the rules file.
//
// Besides memory safety it checks the rule list's meaning: reducing the list
// must keep exactly the rules its definition keeps (support/
// LogRulesReference.h) and must not change the levels of any category (tried
// on every pattern, on names just longer and just shorter than each, and on
// a few fixed names), and each rule's text must parse back to the same rule.
//
// The checks cost in proportion to the input: the definition is applied
// rule against rule only to short lists; a longer one is held to the same
// definition applied through a tree of the patterns' bytes (which the short
// lists check against the rule-against-rule form), and the levels of every
// probe are found through such a tree too, levelsFor being asked for as
// many probes as keep it in proportion.

#include "../FuzzQuiet.h"
#include "kernel/Logger.h"
#include "support/LogRulesReference.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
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

// Rule against rule up to this many rules; levelsFor for this many probes
// beyond that.
constexpr std::size_t kQuadraticRules = 400;
constexpr std::size_t kProbesByLevelsFor = 64;

// The rules added so far in a tree of their patterns' bytes, each node with
// the latest exact rule and the latest prefix rule whose pattern ends there:
// the latest rule that covers a given one is on the way down its pattern.
class LatestRules {
public:
    LatestRules() : nodes_(1) {}

    void add(const LogRule& rule, int index)
    {
        std::uint64_t at = 0;
        for (const char c : rule.pattern) {
            const auto [edge, added] = next_.try_emplace(Edge(at, c), nodes_.size());
            if (added)
                nodes_.emplace_back();
            at = edge->second;
        }
        (rule.wildcard != 0 ? nodes_[at].prefix : nodes_[at].exact) = index;
    }

    // The latest rule added that covers one of this pattern (a prefix rule
    // whose pattern begins it; an exact rule of the same pattern when it is
    // exact too), or -1. For an exact pattern: the latest rule matching the
    // category of that name.
    int covering(std::string_view pattern, bool wildcard) const
    {
        std::uint64_t at = 0;
        int latest = nodes_[0].prefix;
        for (const char c : pattern) {
            const auto found = next_.find(Edge(at, c));
            if (found == next_.end())
                return latest;
            at = found->second;
            latest = std::max(latest, nodes_[at].prefix);
        }
        return wildcard ? latest : std::max(latest, nodes_[at].exact);
    }

private:
    static std::uint64_t Edge(std::uint64_t node, char c) { return node << 8 | std::uint8_t(c); }

    struct Node {
        int exact = -1;
        int prefix = -1;
    };
    std::vector<Node> nodes_;
    std::unordered_map<std::uint64_t, std::uint64_t> next_; // (node, byte) -> node
};

std::string_view View(const QByteArray& b)
{
    return std::string_view(b.constData(), std::size_t(b.size()));
}

// The definition of the reduction (see LogRulesReference.h), each "covered
// by a later rule" and "nearest earlier rule covering it" found in the tree.
std::vector<LogRule> ReducedThroughTree(const std::vector<LogRule>& rules)
{
    std::vector<LogRule> kept;
    {
        std::vector<bool> keep(rules.size());
        LatestRules later;
        for (std::size_t i = rules.size(); i-- > 0;) {
            keep[i] = later.covering(View(rules[i].pattern), rules[i].wildcard != 0) < 0;
            later.add(rules[i], int(i));
        }
        for (std::size_t i = 0; i < rules.size(); ++i)
            if (keep[i])
                kept.push_back(rules[i]);
    }
    std::vector<LogRule> reduced;
    LatestRules earlier;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const int nearest = earlier.covering(View(kept[i].pattern), kept[i].wildcard != 0);
        earlier.add(kept[i], int(i));
        if (nearest < 0 || kept[std::size_t(nearest)].level != kept[i].level)
            reduced.push_back(kept[i]);
    }
    return reduced;
}

// The levels of every probe under the rules: the last matching rule's.
std::vector<LogLevels> LevelsOf(const std::vector<LogRule>& rules, const std::vector<std::string>& probes)
{
    LatestRules all;
    for (std::size_t i = 0; i < rules.size(); ++i)
        all.add(rules[i], int(i));
    std::vector<LogLevels> out;
    out.reserve(probes.size());
    for (const std::string& probe : probes) {
        const int last = all.covering(probe, false);
        out.push_back(last < 0 ? LogLevels() : levelsOf(rules[std::size_t(last)].level));
    }
    return out;
}

void CheckSameRules(const std::vector<LogRule>& got, const std::vector<LogRule>& expected, const char* what)
{
    if (got.size() != expected.size())
        Fail(what, std::to_string(got.size()) + " rules, not " + std::to_string(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (got[i].text() != expected[i].text())
            Fail(what, Str(got[i].text()));
}

void CheckReduce(LogRules& rules)
{
    const std::vector<std::string> probes = Probes(rules);
    const std::vector<LogLevels> before = LevelsOf(rules.rules, probes);
    const bool small = rules.rules.size() <= kQuadraticRules;
    for (std::size_t i = 0; i < probes.size() && (small || i < kProbesByLevelsFor); ++i)
        if (!(rules.levelsFor(probes[i]) == before[i]))
            Fail("levelsFor gives other levels than the last matching rule's for", probes[i]);
    const std::vector<LogRule> expected = ReducedThroughTree(rules.rules);
    if (small)
        CheckSameRules(expected, TestSupport::ReducedByDefinition(rules.rules),
                       "the tree's reduction differs from the rule-against-rule one");
    rules.reduce();
    CheckSameRules(rules.rules, expected, "the reduction keeps other rules than its definition");
    const std::vector<LogLevels> after = LevelsOf(rules.rules, probes);
    for (std::size_t i = 0; i < probes.size(); ++i)
        if (!(after[i] == before[i]))
            Fail("reducing the rules changed the levels of category", probes[i]);
    for (std::size_t i = 0; i < probes.size() && (small || i < kProbesByLevelsFor); ++i)
        if (!(rules.levelsFor(probes[i]) == after[i]))
            Fail("after the reduction levelsFor gives other levels than the last matching rule's for", probes[i]);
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
