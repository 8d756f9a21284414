#pragma once

// Helpers of the PSD writer's descriptor-builder tests: block bodies from
// writer trees and the psd-tools oracle (psd_writer_oracle.py), whose
// tab-separated "path value" lines come back as a map (repeated paths keep every value,
// in order, joined by "|").

#include "PsdDescriptorTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <map>
#include <string>

namespace PsdWriterTest {

using namespace PsdDescriptorTest;

// The "lfx2" body: object version 0, descriptor version 16, descriptor.
inline QByteArray EffectsBody(const FF::ContainerNodePtr& root)
{
    return WriteWith([&](FF::PsdFileStruct& s) {
        std::int64_t n = s.WriteDword(0);
        n += s.WriteDword(16);
        return n + s.WriteDescriptor(root);
    });
}

using OracleValues = std::map<std::string, std::string>;

inline OracleValues RunWriterOracle(const char* mode, const QByteArray& body)
{
    OracleValues values;
    QTemporaryDir dir;
    const QString in = dir.filePath("in.bin");
    QFile f(in);
    if (!f.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "cannot write " << in.toStdString();
        return values;
    }
    f.write(body);
    f.close();
    QProcess p;
    p.start("/usr/bin/python3", {PSD_WRITER_ORACLE, mode, in});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "oracle failed: " << p.readAllStandardError().toStdString();
        return values;
    }
    const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
    for (const QByteArray& line : lines) {
        if (line.isEmpty())
            continue;
        const int space = line.indexOf('\t');
        const std::string key = line.left(space).toStdString();
        const std::string value = space < 0 ? std::string() : line.mid(space + 1).toStdString();
        auto it = values.find(key);
        if (it == values.end())
            values[key] = value;
        else
            it->second += "|" + value;
    }
    return values;
}

inline std::string Get(const OracleValues& values, const std::string& key)
{
    const auto it = values.find(key);
    return it == values.end() ? std::string("<missing>") : it->second;
}

// The decimal text Python's repr gives a double.
inline std::string Py(double v)
{
    std::string s = QByteArray::number(v, 'g', 17).toStdString();
    // Shortest round-trip form, as repr prints it.
    for (int precision = 1; precision <= 17; ++precision) {
        const QByteArray t = QByteArray::number(v, 'g', precision);
        if (t.toDouble() == v) {
            s = t.toStdString();
            break;
        }
    }
    if (s.find_first_of(".en") == std::string::npos)
        s += ".0";
    return s;
}

} // namespace PsdWriterTest
