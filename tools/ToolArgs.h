#pragma once

// Command lines of the small tools: positional arguments (files),
// "--name value" options and "--name" switches, in any order. Anything else starting with '-' is
// an unknown option; a lone "-" counts as a file.

#include "ToolUsage.h"

#include <QCoreApplication>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>
#include <optional>

struct ToolArgs {
    QStringList files;
    QMap<QString, QString> values;
    // The switches given (options without a value).
    QStringList flags;
    // Empty when the line is well formed, else what is wrong with it.
    QString error;
    // The error is an option the tool does not know (tools show their usage).
    bool unknownOption = false;

    QString value(const QString& name, const QString& fallback = QString()) const
    {
        return values.value(name, fallback);
    }
};

inline ToolArgs parseToolArgs(const QStringList& args, const QStringList& valueOptions,
                              const QStringList& flagOptions = {})
{
    ToolArgs parsed;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (flagOptions.contains(a)) {
            if (!parsed.flags.contains(a))
                parsed.flags << a;
        } else if (valueOptions.contains(a)) {
            if (i + 1 >= args.size()) {
                parsed.error = QStringLiteral("%1 needs a value").arg(a);
                return parsed;
            }
            parsed.values.insert(a, args[++i]);
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            parsed.error = QStringLiteral("unknown option %1").arg(a);
            parsed.unknownOption = true;
            return parsed;
        } else {
            parsed.files << a;
        }
    }
    return parsed;
}

// The start every tool's main() shares, once the application object exists
// (after usageRequested): reads its arguments (after the program name) into
// parsed, with the switches flagOptions. --help or -h shows the usage on
// standard output and ends the tool with exit code 0; a malformed line is
// reported through fail (after the usage on standard error for an unknown
// option) and ends it with fail's exit code. Returns that exit code when the
// tool is to end at once, nothing when it goes on.
inline std::optional<int> startTool(const QStringList& valueOptions, ToolUsage usage,
                                    int (*fail)(const QString& message), ToolArgs& parsed,
                                    const QStringList& flagOptions = {})
{
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        usage(stdout);
        return 0;
    }
    parsed = parseToolArgs(args, valueOptions, flagOptions);
    if (!parsed.error.isEmpty()) {
        if (parsed.unknownOption)
            usage(stderr);
        return fail(parsed.error);
    }
    return std::nullopt;
}

// An integer option: its name, its range and the field it sets.
struct IntOption {
    const char* name;
    int lo, hi;
    std::int32_t* field;
};

// Sets the field of every option given in parsed. Empty, or the message for
// the first value that is not an integer within its range.
inline QString readIntOptions(const ToolArgs& parsed, std::initializer_list<IntOption> options)
{
    for (const IntOption& o : options) {
        const QString name = QString::fromLatin1(o.name);
        if (!parsed.values.contains(name))
            continue;
        bool ok = false;
        const int v = parsed.value(name).toInt(&ok);
        if (!ok || v < o.lo || v > o.hi)
            return QStringLiteral("bad %1 '%2': expected an integer from %3 to %4")
                .arg(name, parsed.value(name))
                .arg(o.lo)
                .arg(o.hi);
        *o.field = v;
    }
    return {};
}
