#pragma once

// One IlvexApplication per test program (the style code casts the
// application object to it unchecked), offscreen, inside a private sandbox
// folder, with the style resources registered.

#include "kernel/IlvexApplication.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QMutex>
#include <QSettings>
#include <QStringList>

#include <memory>

inline void initStyleResources()
{
    Q_INIT_RESOURCE(style_resources);
}

namespace StyleTest {

// Made before the first test and destroyed after the last one, while the
// rest of the program is still in place.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        {
            QSettings user(QSettings::UserScope, "ILVEX", "Lumenweaver");
            user.setValue("NoInternet", true);
            user.sync();
        }
        static int argc = 1;
        static char arg0[] = "style_test";
        static char* argv[] = {arg0, nullptr};
        app() = std::make_unique<IlvexApplication>(argc, argv, "Lumenweaver");
        initStyleResources();
    }
    void TearDown() override { app().reset(); }

    static std::unique_ptr<IlvexApplication>& app()
    {
        static std::unique_ptr<IlvexApplication> instance;
        return instance;
    }
};

inline ::testing::Environment* const applicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

inline IlvexApplication& application()
{
    return *ApplicationEnvironment::app();
}

// Messages logged while an object of this type lives.
class MessageCapture {
public:
    MessageCapture()
    {
        QMutexLocker lock(&mutex());
        messages().clear();
        previous() = qInstallMessageHandler(&MessageCapture::handler);
    }
    ~MessageCapture() { qInstallMessageHandler(previous()); }
    QStringList taken() const
    {
        QMutexLocker lock(&mutex());
        return messages();
    }

private:
    static QMutex& mutex()
    {
        static QMutex m;
        return m;
    }
    static QStringList& messages()
    {
        static QStringList list;
        return list;
    }
    static QtMessageHandler& previous()
    {
        static QtMessageHandler h = nullptr;
        return h;
    }
    static void handler(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        QMutexLocker lock(&mutex());
        messages().append(message);
    }
};

} // namespace StyleTest
