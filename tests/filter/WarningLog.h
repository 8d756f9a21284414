#pragma once

// Collects the warnings of the default logging category, from any thread,
// while an instance is alive: the mask computation reports its progress and
// outcome there. No message goes on to the handler installed before.

#include "support/MessageCapture.h"

#include <QLoggingCategory>

namespace FilterTest {

class Warnings : public TestSupport::MessageCapture
{
public:
    Warnings()
        : MessageCapture({.type = QtWarningMsg, .forwardOthers = false})
    {
    }

    int count(const QString& text) const { return int(texts().count(text)); }
};

// Collects every message while an instance is alive, with the debug level
// of the filter's category "lib.filter" on: the traces of the tools belong
// there, where a user never sees them unless a rule asks for them.
class Traces : public TestSupport::MessageCapture
{
public:
    Traces()
        : MessageCapture({.forwardOthers = false})
    {
        QLoggingCategory::setFilterRules(QStringLiteral("lib.filter.debug=true"));
    }
    ~Traces() { QLoggingCategory::setFilterRules(QString()); }

    // How often the text came as a debug trace of "lib.filter".
    int count(const QString& text) const
    {
        int n = 0;
        for (const TestSupport::LoggedMessage& m : lines())
            n += m.type == QtDebugMsg && m.category == QLatin1String("lib.filter") && m.text == text;
        return n;
    }
    // How often the text came as a warning of the default category.
    int warned(const QString& text) const
    {
        int n = 0;
        for (const TestSupport::LoggedMessage& m : lines())
            n += m.type == QtWarningMsg && m.text == text;
        return n;
    }
    // The messages of any other category or level.
    QStringList others() const
    {
        QStringList out;
        for (const TestSupport::LoggedMessage& m : lines())
            if (m.type != QtDebugMsg || m.category != QLatin1String("lib.filter"))
                out << m.text;
        return out;
    }
};

} // namespace FilterTest
