#pragma once

// A test fixture for tests that start processes over the host link: a private
// folder per test with the host-link log of both sides in it. This process
// writes the log there directly; the processes it starts find it through
// ZBQ_TEST_LOG. Kept apart from LinkTestSupport.h, which the filter-side
// programs include without the test framework.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "ZBQ/ZBQLog.h"
#include "support/LinkTestSupport.h"

namespace LinkTest {

class LinkLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = std::make_unique<TempDir>();
        logPath = dir->file("zbq.log");
        Ilvex::ZBQ::test_hooks::set_log_path(logPath);
        setenv("ZBQ_TEST_LOG", logPath.c_str(), 1);
    }
    void TearDown() override { Ilvex::ZBQ::test_hooks::set_log_path(""); }

    std::string log() const { return readFile(logPath); }

    std::unique_ptr<TempDir> dir;
    std::string logPath;
};

} // namespace LinkTest
