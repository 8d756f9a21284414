#pragma once

// The application object of a style test program: an IlvexApplication (the
// styles reach it by an unchecked cast), offscreen, with its settings and
// log inside a private sandbox folder made before main() runs. Made once
// before the first test and destroyed after the last.

#include "kernel/IlvexApplication.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QSettings>

#include <memory>

namespace StyleTest {

// Made before main() runs, so that no path comes from the real environment.
inline TestSupport::TestSandbox sandbox({
    .prefix = "ilvex-style-test",
    .logRules = "lib.style=debug",
    .untranslated = true,
});

class AppEnvironment : public ::testing::Environment {
public:
    explicit AppEnvironment(const char* programName)
        : name_(programName)
    {
    }

    void SetUp() override
    {
        {
            // No network preparation in tests.
            QSettings settings(QSettings::UserScope, "ILVEX", "StyleTest");
            settings.setValue("NoInternet", true);
        }
        app = std::make_unique<IlvexApplication>(argc_, argv_, QStringLiteral("StyleTest"));
    }
    void TearDown() override { app.reset(); }

    std::unique_ptr<IlvexApplication> app;

private:
    QByteArray name_;
    int argc_ = 1;
    char* argv_[2] = {name_.data(), nullptr};
};

// The running application object.
inline IlvexApplication& application()
{
    return *IlvexApplication::instance();
}

// Collects the messages logged while it lives, on top of the installed handler.
class MessageCapture {
public:
    MessageCapture()
    {
        messages().clear();
        previous_ = qInstallMessageHandler(&MessageCapture::handler);
        previousRef() = previous_;
    }
    ~MessageCapture() { qInstallMessageHandler(previous_); }
    const QStringList& captured() const { return messages(); }

private:
    static QStringList& messages()
    {
        static QStringList list;
        return list;
    }
    static QtMessageHandler& previousRef()
    {
        static QtMessageHandler h = nullptr;
        return h;
    }
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        messages().append(message);
        if (previousRef())
            previousRef()(type, context, message);
    }
    QtMessageHandler previous_ = nullptr;
};

} // namespace StyleTest
