#pragma once

// Memory streams for the native container's tests: a little-endian stream
// over a buffer that can be written, then read back from its start; records
// framed by hand; the check of a fuzz corpus against the writer's output.

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/native/NativeContainer.h"
#include "document/fileformat/stream/BaseReadWrite.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace NativeTest {

// Noise in every tile but a flat band in every third tile column, so that
// channels hold tiles of both forms.
inline Ilvex::DataStorage::DataChannel Pattern(const Ilvex::ISize& size, unsigned seed)
{
    Ilvex::DataStorage::DataChannel channel(size, Ilvex::DataStorage::ChannelType(-1));
    std::vector<std::uint8_t> buffer(std::size_t(size.width) * std::size_t(size.height));
    std::mt19937 random(seed);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            buffer[std::size_t(y) * size.width + x] = (x / 64) % 3 == 1 ? 0x40 : std::uint8_t(random());
    Ilvex::DataStorage::setData(channel, Ilvex::IRect(0, 0, size.width, size.height), buffer.data(),
                                unsigned(size.width));
    return channel;
}

// A plane of such channels for the ids of the set.
inline Ilvex::DataStorage::PixelPlane PatternPlane(std::uint32_t set, const Ilvex::ISize& size, unsigned seed)
{
    Ilvex::DataStorage::PixelPlane plane;
    for (int id = 1; id <= 30; ++id)
        if (set & (1u << id))
            plane.setChannel(Ilvex::ChannelId(id), Pattern(size, seed + unsigned(id)));
    return plane;
}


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

using Blocks = std::vector<std::pair<std::uint32_t, QByteArray>>;

// A record: the header, the blocks given as bytes, their index.
inline QByteArray Framed(const QByteArray& header, const Blocks& blocks)
{
    Memory m;
    m.stream.WriteBytes(header.constData(), header.size());
    Ilvex::Document::FileFormat::Native::BlockList list;
    for (const auto& [key, bytes] : blocks) {
        m.stream.WriteBytes(bytes.constData(), bytes.size());
        list.push_back({key, std::uint64_t(bytes.size())});
    }
    Ilvex::Document::FileFormat::Native::WriteBlockIndex(m.stream, list);
    return m.data;
}

// The lines the independent reader (native_oracle.py at script) writes for
// a file, given the keys of its plane records.
inline std::vector<std::string> RunOracle(const char* script, const QByteArray& bytes,
                                          const std::vector<std::uint32_t>& planeKeys)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("file.ilvex"), out = dir.filePath("out.txt");
    QFile f(in);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    std::string cmd = std::string("/usr/bin/python3 ") + script + " " + in.toStdString() + " " + out.toStdString();
    for (std::uint32_t k : planeKeys) {
        std::ostringstream hex;
        hex << std::hex << k;
        cmd += " " + hex.str();
    }
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::vector<std::string> lines;
    std::ifstream result(out.toStdString());
    for (std::string line; std::getline(result, line);)
        lines.push_back(line);
    return lines;
}

// A fuzz target's seeds are a writer's output: each corpus file must hold
// its seed's bytes. With ILVEX_WRITE_SEEDS set the files are written instead.
inline void CheckSeeds(const QString& folder, const std::vector<std::pair<QString, QByteArray>>& seeds)
{
    const QDir corpus(folder);
    const bool write = qEnvironmentVariableIsSet("ILVEX_WRITE_SEEDS");
    for (const auto& [name, bytes] : seeds) {
        SCOPED_TRACE(name.toStdString());
        QFile f(corpus.filePath(name));
        if (write) {
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            continue;
        }
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll().toHex(), bytes.toHex());
    }
}

} // namespace NativeTest
