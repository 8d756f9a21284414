#pragma once

// The Qt application object of a test program, registered as a global test
// environment: made once before the first test and destroyed after the last,
// on the main thread, with the program's name as its only argument (Qt keeps
// argc and argv for the object's whole life).

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <functional>
#include <memory>
#include <utility>

namespace TestSupport {

// Qt is not built for the race detector here: the main thread's posted-event
// queue is guarded by a mutex the detector cannot see. When a job thread's
// queued call has to grow that queue, the reallocation (a memcpy on the job
// thread) and the main thread's later compaction (a memmove) are reported
// although Qt orders them. Growing the queue on the main thread first leaves
// the job threads only plain stores into it, which the detector does not
// watch in uninstrumented code.
inline void reserveMainEventQueue()
{
    QObject sink;
    for (int i = 0; i < 256; ++i)
        QCoreApplication::postEvent(&sink, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
}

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
        reserveMainEventQueue();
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
