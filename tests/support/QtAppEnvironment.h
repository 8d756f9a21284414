#pragma once

// The Qt application object of a test program, registered as a global test
// environment: made once before the first test and destroyed after the last,
// on the main thread, with the program's name as its only argument (Qt keeps
// argc and argv for the object's whole life).

#include <gtest/gtest.h>

#include <QByteArray>

#include <functional>
#include <memory>
#include <utility>

namespace TestSupport {

template <class App>
class AppEnvironment : public ::testing::Environment
{
public:
    // started: checks and set-up that need the application, run once it
    // exists (a failed assertion there fails the program's start).
    explicit AppEnvironment(const char* programName, std::function<void(App&)> started = {})
        : name_(programName)
        , started_(std::move(started))
    {
    }

    void SetUp() override
    {
        app = std::make_unique<App>(argc_, argv_);
        if (started_)
            started_(*app);
    }
    void TearDown() override { app.reset(); }

    std::unique_ptr<App> app;

private:
    QByteArray name_;
    int argc_ = 1;
    char* argv_[2] = {name_.data(), nullptr};
    std::function<void(App&)> started_;
};

} // namespace TestSupport
