#pragma once

// What the PDF and OpenDocument-image tests share: the Python oracles next
// to this file (run with /usr/bin/python3, which has Debian's packages),
// other command-line tools, and files in a temporary folder.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace PdfTest {

// A file beside this one; the compiler may name this file relative to the
// build folder it runs in.
inline QString HereFile(const char* name)
{
    QString here = QString::fromUtf8(__FILE__);
#ifdef QT_TESTCASE_BUILDDIR
    here = QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).absoluteFilePath(here);
#endif
    return QFileInfo(here).absolutePath() + QLatin1Char('/') + QString::fromLatin1(name);
}

struct ToolResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline ToolResult RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    ToolResult result;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        result.err = "timed out or did not start";
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

inline ToolResult RunPython(const char* script, const QStringList& arguments)
{
    return RunTool(QStringLiteral("/usr/bin/python3"), QStringList{HereFile(script)} + arguments);
}

inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace PdfTest
