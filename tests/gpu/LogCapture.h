#pragma once

// What the GPU tests share without any GL: the command line of the
// application a test makes, and the messages of the library's logging
// category "lib.dv" collected while a capture lives.

#include <QMessageLogContext>
#include <QString>
#include <QStringList>

#include <cstring>
#include <vector>

namespace Ilvex::GPU::Test {

inline int appArgc = 1;
inline char appArg0[] = "gpu_test";
inline char* appArgv[] = {appArg0, nullptr};

struct sLogLine {
    QtMsgType type;
    QString text;
};

// Collects the "lib.dv" messages (only those of `onlyType` when it is not
// -1) while it lives. Other messages go to the handler installed before,
// or are dropped when `forwardOthers` is false. One capture at a time.
class LibDvLog {
public:
    explicit LibDvLog(int onlyType = -1, bool forwardOthers = true)
    {
        lines().clear();
        onlyType_() = onlyType;
        forward_() = forwardOthers;
        previous_() = qInstallMessageHandler(&collect);
    }
    ~LibDvLog() { qInstallMessageHandler(previous_()); }
    LibDvLog(const LibDvLog&) = delete;
    LibDvLog& operator=(const LibDvLog&) = delete;

    static std::vector<sLogLine>& lines()
    {
        static std::vector<sLogLine> l;
        return l;
    }
    static QStringList texts()
    {
        QStringList out;
        for (const auto& l : lines())
            out << l.text;
        return out;
    }
    static void clear() { lines().clear(); }

private:
    static int& onlyType_()
    {
        static int t = -1;
        return t;
    }
    static bool& forward_()
    {
        static bool f = true;
        return f;
    }
    static QtMessageHandler& previous_()
    {
        static QtMessageHandler h = nullptr;
        return h;
    }
    static void collect(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        const bool ours = context.category && std::strcmp(context.category, "lib.dv") == 0;
        if (ours && (onlyType_() < 0 || onlyType_() == int(type)))
            lines().push_back({type, text});
        else if (forward_() && previous_())
            previous_()(type, context, text);
    }
};

} // namespace Ilvex::GPU::Test
