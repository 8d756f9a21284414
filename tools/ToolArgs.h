#pragma once

// Command lines of the small tools: positional arguments (files) and
// "--name value" options, in any order. Anything else starting with '-' is
// an unknown option; a lone "-" counts as a file.

#include <QMap>
#include <QString>
#include <QStringList>

struct ToolArgs {
    QStringList files;
    QMap<QString, QString> values;
    // Empty when the line is well formed, else what is wrong with it.
    QString error;
    // The error is an option the tool does not know (tools show their usage).
    bool unknownOption = false;

    QString value(const QString& name, const QString& fallback = QString()) const
    {
        return values.value(name, fallback);
    }
};

inline ToolArgs parseToolArgs(const QStringList& args, const QStringList& valueOptions)
{
    ToolArgs parsed;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (valueOptions.contains(a)) {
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
