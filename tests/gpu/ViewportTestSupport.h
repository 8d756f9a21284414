#pragma once

// What the fast viewport tests share: a private folder for everything the
// application objects write, the viewport's warnings captured per test and
// a fixture giving every test its own QApplication on the offscreen
// platform (without GLX).

#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QMessageLogContext>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace Ilvex::GPU::Test {

// Set up before main() runs. A death-test child inherits the folder of its
// parent and leaves its removal to it. The application's logger switches
// categories by rules; the viewport's warnings must stay visible to the
// tests.
inline TestSupport::TestSandbox viewportSandbox({
    .prefix = "ilvex-gpu-test",
    .logRules = "lib.dv=warning",
    .inheritedThrough = "ILVEX_GPU_TEST_ROOT",
});

// Warnings of the viewport's category "lib.dv", captured on top of whatever
// handler is installed while a capture runs.
inline std::vector<std::string> viewportWarnings;
inline QtMessageHandler previousWarningHandler = nullptr;

inline void captureViewportWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && context.category && std::string(context.category) == "lib.dv")
        viewportWarnings.push_back(message.toStdString());
    if (previousWarningHandler)
        previousWarningHandler(type, context, message);
}

inline void startWarningCapture()
{
    viewportWarnings.clear();
    previousWarningHandler = qInstallMessageHandler(&captureViewportWarning);
}

inline void stopWarningCapture()
{
    qInstallMessageHandler(previousWarningHandler);
    previousWarningHandler = nullptr;
}

// The command line of the applications the tests make.
inline int appArgc = 1;
inline char appArg0[] = "gpu_fastviewport_test";
inline char* appArgv[] = {appArg0, nullptr};

// A plain QApplication per test, warnings captured while it lives. Tests
// that need another application object replace app_ (only one may exist
// at a time).
class ViewportAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_QPA_OFFSCREEN_NO_GLX", "1");
        app_ = std::make_unique<QApplication>(appArgc, appArgv);
        startWarningCapture();
    }
    void TearDown() override
    {
        stopWarningCapture();
        app_.reset();
    }

    std::unique_ptr<QApplication> app_;
};

} // namespace Ilvex::GPU::Test
