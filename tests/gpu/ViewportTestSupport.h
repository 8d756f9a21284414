#pragma once

// What the fast viewport tests share: a private folder for everything the
// application objects write, the viewport's warnings captured per test and
// a fixture giving every test its own QApplication on the offscreen
// platform (without GLX).

#include "LogCapture.h"

#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QApplication>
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
// handler is installed while a capture runs; other messages pass on to it.
inline std::unique_ptr<LibDvLog> warningCapture;

inline void startWarningCapture()
{
    warningCapture.reset();
    warningCapture = std::make_unique<LibDvLog>(QtWarningMsg);
}

inline void stopWarningCapture()
{
    warningCapture.reset();
}

// The warnings captured so far, oldest first.
inline std::vector<std::string> capturedWarnings()
{
    std::vector<std::string> out;
    for (const sLogLine& l : LibDvLog::lines())
        out.push_back(l.text.toStdString());
    return out;
}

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
