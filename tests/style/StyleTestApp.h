#pragma once

// The application object of a style test program: an IlvexApplication (the
// styles reach it by an unchecked cast), offscreen, with its settings and
// log inside a private sandbox folder made before main() runs. Made once
// before the first test and destroyed after the last.

#include "kernel/IlvexApplication.h"
#include "support/MessageCapture.h"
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
class MessageCapture : public TestSupport::MessageCapture {
public:
    MessageCapture()
        : TestSupport::MessageCapture({.forwardCaptured = true})
    {
    }
    QStringList captured() const { return texts(); }
};

} // namespace StyleTest
