#pragma once

// Collects the critical messages of the document library's category
// "lib.doc" while alive, so tests can check what an operation refused.

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <cstring>

namespace Ilvex::Document::Testing {

class DocCriticals {
public:
    DocCriticals()
    {
        lines.clear();
        previous_ = qInstallMessageHandler(&handler);
    }
    ~DocCriticals() { qInstallMessageHandler(previous_); }
    DocCriticals(const DocCriticals&) = delete;
    DocCriticals& operator=(const DocCriticals&) = delete;

    static inline QStringList lines;

private:
    static void handler(QtMsgType type, const QMessageLogContext& ctx, const QString& text)
    {
        if (type == QtCriticalMsg && ctx.category && std::strcmp(ctx.category, "lib.doc") == 0)
            lines << text;
    }
    QtMessageHandler previous_ = nullptr;
};

} // namespace Ilvex::Document::Testing
