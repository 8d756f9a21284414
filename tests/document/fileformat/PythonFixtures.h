#pragma once

// Fixture files written by a Python generator (run with /usr/bin/python3 so
// that Debian's packages are found) into a private folder, once per test
// program and generator; tests read them by name.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace PythonFixtures {

inline const QTemporaryDir& Folder(const char* generator)
{
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<QTemporaryDir>> folders;
    const std::lock_guard<std::mutex> lock(mutex);
    std::unique_ptr<QTemporaryDir>& folder = folders[generator];
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        const std::string cmd = std::string("/usr/bin/python3 ") + generator + " " + folder->path().toStdString();
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    return *folder;
}

inline QString Path(const char* generator, const char* name)
{
    return Folder(generator).filePath(QString::fromUtf8(name));
}

inline QByteArray Bytes(const char* generator, const char* name)
{
    QFile f(Path(generator, name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

} // namespace PythonFixtures
