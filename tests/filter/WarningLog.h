#pragma once

// Collects the warnings of the default logging category, from any thread,
// while an instance is alive (one at a time): the mask computation reports
// its progress and outcome there.

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace FilterTest {

class Warnings
{
public:
    Warnings()
    {
        QMutexLocker lock(&mutex());
        lines().clear();
        previous_ = qInstallMessageHandler(&handler);
    }
    ~Warnings() { qInstallMessageHandler(previous_); }
    Warnings(const Warnings&) = delete;
    Warnings& operator=(const Warnings&) = delete;

    int count(const QString& text) const
    {
        QMutexLocker lock(&mutex());
        return int(lines().count(text));
    }

private:
    static QMutex& mutex()
    {
        static QMutex m;
        return m;
    }
    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type != QtWarningMsg)
            return;
        QMutexLocker lock(&mutex());
        lines() << text;
    }
    QtMessageHandler previous_ = nullptr;
};

} // namespace FilterTest
