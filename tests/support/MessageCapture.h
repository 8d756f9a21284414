#pragma once

// Collects the messages a test provokes. While a capture lives, the
// messages its filter takes (one logging category, one message type, or
// both) are kept in order; the others go on to the handler installed
// before, or are dropped when the test wants silence. Captured messages
// may also be passed on. Messages may come from any thread.
//
// One store serves every capture: a capture started inside another takes
// over until it ends (and clears the store when it starts), as the tests
// expect of a fresh capture; what it passes on goes to the handler that
// was installed before the outermost capture.

#include <QMessageLogContext>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>

#include <cstring>
#include <utility>
#include <vector>

namespace TestSupport {

struct LoggedMessage {
    QtMsgType type;
    QString category;
    QString text;
};

struct CaptureFilter {
    const char* category = nullptr; // only this category; nullptr for any
    int type = -1;                  // only this QtMsgType; -1 for any
    bool forwardOthers = true;      // messages not taken go on, else are dropped
    bool forwardCaptured = false;   // taken messages go on as well
};

class MessageCapture {
public:
    explicit MessageCapture(CaptureFilter filter = {})
        : filter_(filter)
    {
        {
            QMutexLocker lock(&mutex());
            store().clear();
        }
        outer_ = current();
        current() = this;
        previous_ = qInstallMessageHandler(&collect);
    }
    ~MessageCapture()
    {
        qInstallMessageHandler(previous_);
        current() = outer_;
    }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    // The messages taken so far (a copy; safe while other threads log).
    static std::vector<LoggedMessage> lines()
    {
        QMutexLocker lock(&mutex());
        return store();
    }
    static QStringList texts()
    {
        QMutexLocker lock(&mutex());
        QStringList out;
        for (const LoggedMessage& m : store())
            out << m.text;
        return out;
    }
    // Whether some message taken contains the text.
    static bool contains(const QString& part)
    {
        for (const QString& text : texts())
            if (text.contains(part))
                return true;
        return false;
    }
    // The messages taken so far, and an empty store, in one step.
    static std::vector<LoggedMessage> takeLines()
    {
        QMutexLocker lock(&mutex());
        return std::exchange(store(), {});
    }
    static QStringList take()
    {
        QStringList out;
        for (const LoggedMessage& m : takeLines())
            out << m.text;
        return out;
    }
    static void clear()
    {
        QMutexLocker lock(&mutex());
        store().clear();
    }

private:
    static MessageCapture*& current()
    {
        static MessageCapture* capture = nullptr;
        return capture;
    }
    static std::vector<LoggedMessage>& store()
    {
        static std::vector<LoggedMessage> messages;
        return messages;
    }
    static QMutex& mutex()
    {
        static QMutex m;
        return m;
    }
    bool takes(QtMsgType type, const char* category) const
    {
        if (filter_.type >= 0 && filter_.type != int(type))
            return false;
        return !filter_.category || (category && std::strcmp(category, filter_.category) == 0);
    }
    static void collect(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        const MessageCapture* capture = current();
        if (!capture)
            return;
        const bool taken = capture->takes(type, context.category);
        if (taken) {
            QMutexLocker lock(&mutex());
            store().push_back({type, QString::fromLatin1(context.category ? context.category : ""), text});
        }
        // A fatal message always goes on: the program ends right after it,
        // and its text should not be lost with it.
        const bool forward = type == QtFatalMsg
            || (taken ? capture->filter_.forwardCaptured : capture->filter_.forwardOthers);
        if (!forward)
            return;
        // Past the captures this one started inside, to the handler before them.
        while (capture && capture->previous_ == &collect)
            capture = capture->outer_;
        if (capture && capture->previous_)
            capture->previous_(type, context, text);
    }

    CaptureFilter filter_;
    MessageCapture* outer_ = nullptr;
    QtMessageHandler previous_ = nullptr;
};

} // namespace TestSupport
