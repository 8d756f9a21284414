#pragma once

// Planes for the colour-adjustment kernel tests: built from per-channel
// sample lists (channels in ascending id order, pixels row by row) and read
// back the same way; and a runner for the numpy oracles, which get their
// input on stdin and print one line per result.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace AdjustKernelTest {

using namespace Ilvex;
using namespace Ilvex::DataStorage;

template <class T>
constexpr ChannelType typeOf()
{
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return ChannelType_UInt8;
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return ChannelType_UInt16;
    else
        return ChannelType_Float;
}

inline std::vector<int> idsOf(std::uint32_t mask)
{
    std::vector<int> ids;
    for (int id = 0; id < 31; ++id)
        if (mask & channelBit(id))
            ids.push_back(id);
    return ids;
}

// channels[k] holds the samples of the k-th id of mask.
template <class T>
PixelPlane makePlane(std::uint32_t mask, ISize size, const std::vector<std::vector<T>>& channels)
{
    PixelPlane plane(mask, typeOf<T>(), size);
    const std::vector<int> ids = idsOf(mask);
    for (size_t k = 0; k < ids.size() && k < channels.size(); ++k)
        setData(*plane.channelForWrite(ChannelId(ids[k])), plane.rect(), channels[k].data(),
                unsigned(size.width * sizeof(T)));
    return plane;
}

template <class T>
std::vector<T> samples(const PixelPlane& plane, ChannelId id, IRect rect = IRect(0, 0, 0, 0))
{
    if (rect.width() <= 0)
        rect = plane.rect();
    std::vector<T> v(size_t(rect.width()) * size_t(rect.height()));
    getData(*plane.channel(id), rect, v.data(), unsigned(rect.width() * sizeof(T)));
    return v;
}

// Random samples biased toward 0 and full scale.
template <class T>
std::vector<T> randomSamples(std::mt19937& rng, size_t n)
{
    std::vector<T> v(n);
    std::uniform_int_distribution<int> pick(0, 9);
    for (T& s : v) {
        const int p = pick(rng);
        if constexpr (std::is_same_v<T, float>) {
            s = p == 0 ? 0.0f : p == 1 ? 1.0f : std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
        } else {
            const int max = std::is_same_v<T, std::uint8_t> ? 255 : 65535;
            s = T(p == 0 ? 0 : p == 1 ? max : std::uniform_int_distribution<int>(0, max)(rng));
        }
    }
    return v;
}

// Runs a python3 script with input on stdin; returns its output lines.
inline std::vector<std::string> runPython(const char* script, const std::string& input)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script)});
    EXPECT_TRUE(python.waitForStarted(30000));
    python.write(QByteArray::fromStdString(input));
    python.closeWriteChannel();
    EXPECT_TRUE(python.waitForFinished(120000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    std::vector<std::string> lines;
    for (const QByteArray& l : python.readAllStandardOutput().split('\n'))
        if (!l.trimmed().isEmpty())
            lines.push_back(l.trimmed().toStdString());
    return lines;
}

inline std::string floatBits(float f)
{
    return std::to_string(std::bit_cast<std::uint32_t>(f));
}

inline float bitsFloat(const std::string& s)
{
    return std::bit_cast<float>(std::uint32_t(std::stoul(s)));
}

} // namespace AdjustKernelTest
