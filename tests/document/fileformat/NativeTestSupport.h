#pragma once

// Memory streams for the native container's tests: a little-endian stream
// over a buffer that can be written, then read back from its start.

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/stream/BaseReadWrite.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

namespace NativeTest {

using Ilvex::Document::FileFormat::BaseReadWrite;
using Ilvex::Document::FileFormat::FileFormatError;

struct Memory {
    explicit Memory(const QByteArray& bytes = QByteArray())
        : data(bytes)
    {
        device.setBuffer(&data);
        device.open(QIODevice::ReadWrite);
    }
    QByteArray data;
    QBuffer device;
    BaseReadWrite stream{&device, BaseReadWrite::LittleEndian};
};

inline QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// The message of the FileFormatError that f throws; "" when it throws none.
inline std::string ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const FileFormatError& e) {
        return e.Message().toStdString();
    }
    return std::string();
}

} // namespace NativeTest
