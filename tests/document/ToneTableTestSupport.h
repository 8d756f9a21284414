#pragma once

// What the tone-table adjustment tests (tone curves, levels) share: planes
// of random samples, whole channels read back as flat arrays, a scalar
// reference of the table read-out written straight from its rules, and a
// runner for ImageMagick and Python oracles.

#include "datastorage/DataStorageTestSupport.h"

#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/ChannelRegions.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace ToneTableTest {

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace DataStorageTest;

// A random sample of the type, a fifth of them at 0 or full scale; floats
// also go a little outside 0..1.
template <class T>
T randomSample(std::mt19937& rng)
{
    const unsigned pick = rng() % 10;
    if constexpr (std::is_same_v<T, float>) {
        if (pick == 0)
            return 0.0f;
        if (pick == 1)
            return 1.0f;
        return std::uniform_real_distribution<float>(-0.05f, 1.05f)(rng);
    } else {
        if (pick == 0)
            return 0;
        if (pick == 1)
            return sampleMax<T>();
        return T(rng() % (unsigned(sampleMax<T>()) + 1));
    }
}

// A plane of the channel set with random samples in every channel; a few
// tiles of each channel are uniform.
template <class T>
PixelPlane randomPlane(std::mt19937& rng, std::uint32_t mask, ISize size)
{
    PixelPlane plane(mask, channelTypeOf<T>(), size);
    for (int id = 0; id < PixelPlane::MaxChannels; ++id) {
        if (!(mask & channelBit(id)))
            continue;
        Image<T> im(size.width, size.height);
        for (T& v : im.px)
            v = randomSample<T>(rng);
        DataChannel& ch = *plane.channelForWrite(ChannelId(id));
        writeChannel(ch, im);
        for (int slot = 0; slot < ch.tileCount(); ++slot)
            if (rng() % 4 == 0) {
                const T v = randomSample<T>(rng);
                fillRect(ch, ch.tileRect(slot), &v);
            }
    }
    return plane;
}

template <class T>
std::vector<T> samples(const PixelPlane& plane, ChannelId id)
{
    return readChannel<T>(*plane.channel(id));
}

// The table read-out, from its rules (not from the library's code).
inline std::uint8_t referenceLookup(const std::vector<std::uint8_t>& L, std::uint8_t x)
{
    const std::uint64_t n = L.size();
    if (n == 256)
        return L[x];
    const std::uint64_t d = x * (256 * n - 256) / 255;
    const std::uint64_t j = d >> 8, f = d & 255;
    return f == 0 ? L[j] : std::uint8_t(((256 - f) * L[j] + f * L[j + 1]) >> 8);
}

inline std::uint16_t referenceLookup(const std::vector<std::uint16_t>& L, std::uint16_t x)
{
    const std::uint64_t n = L.size();
    const std::uint64_t q = 65536 / n;
    const std::uint64_t d = std::uint64_t(x) * (n - 1) * q / 65535;
    const std::uint64_t j = d / q, r = d % q;
    return r == 0 ? L[j] : std::uint16_t(((q - r) * L[j] + r * L[j + 1]) / q);
}

inline float referenceLookup(const std::vector<float>& L, float x)
{
    if (std::isnan(x) || x < 0.0f)
        return L.front();
    const float p = x * float(L.size() - 1);
    const float jf = std::trunc(p);
    if (jf >= float(L.size() - 1))
        return L.back();
    const std::size_t j = std::size_t(jf);
    return (1.0f - (p - jf)) * L[j] + (p - jf) * L[j + 1];
}

// Runs a program with stdin and returns its stdout; fails the test on a
// non-zero exit.
inline QByteArray runTool(const QString& program, const QStringList& args, const QByteArray& input)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(30000)) {
        ADD_FAILURE() << "cannot start " << program.toStdString();
        return {};
    }
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << ": " << p.readAllStandardError().toStdString();
        return {};
    }
    return p.readAllStandardOutput();
}

inline QByteArray runPython(const char* script, const QByteArray& input)
{
    return runTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script)}, input);
}

} // namespace ToneTableTest

namespace ToneTableTest {

// Runs process(source, destination, changed) on a random plane of the
// channel set plus Alpha (in place or into a second random plane) over a
// colour region and a smaller Alpha region, and checks every sample: where
// tableOf(id) gives a table, the changed area must read the source through
// it (referenceLookup); everywhere else the destination keeps its own
// samples, except that changed colour channels without a table are copied
// from the source when the planes differ (alpha is not).
template <class T, class Process, class TableOf>
void CheckAgainstReadOut(std::uint32_t mask, bool inPlace, Process&& process, TableOf&& tableOf,
                         unsigned seed = 7)
{
    std::mt19937 rng(seed);
    const ISize size(150, 97);
    const std::uint32_t all = mask | channelBit(ChannelId_Alpha);
    PixelPlane src = randomPlane<T>(rng, all, size);
    const PixelPlane before(src);
    PixelPlane other = randomPlane<T>(rng, all, size);
    PixelPlane& dst = inPlace ? src : other;
    const PixelPlane dstBefore(dst);

    const IRect area(5, 3, 140, 90);
    const IRect alphaArea(0, 0, 20, 20);
    ChannelRegions changed;
    changed.add(mask, area);
    changed.add(channelBit(ChannelId_Alpha), alphaArea);
    process(inPlace ? dst : src, dst, changed);

    for (int id = 1; id <= ChannelId_Alpha; ++id) {
        if (!(all & channelBit(id)))
            continue;
        const auto in = samples<T>(before, ChannelId(id));
        const auto was = samples<T>(dstBefore, ChannelId(id));
        const auto out = samples<T>(dst, ChannelId(id));
        const std::vector<T> table = tableOf(id);
        const IRect r = id == ChannelId_Alpha ? alphaArea : area;
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                const std::size_t i = std::size_t(y) * std::size_t(size.width) + std::size_t(x);
                T want = was[i];
                if (r.contains(IPoint{x, y}) && (id != ChannelId_Alpha || !table.empty()))
                    want = table.empty() ? in[i] : referenceLookup(table, in[i]);
                ASSERT_TRUE(sameBits(out[i], want))
                    << sampleTypeName<T>() << " channel " << id << " at " << x << "," << y << " in " << +in[i]
                    << " got " << +out[i] << " want " << +want << (inPlace ? " in place" : "");
            }
    }
}

// Every entry of table sent through composite: a channel curve followed by
// the composite curve, in the read-out of the kernels.
template <class T>
std::vector<T> composed(std::vector<T> table, const std::vector<T>& composite)
{
    for (T& e : table)
        e = referenceLookup(composite, e);
    return table;
}

} // namespace ToneTableTest
