// The layered PSD load (LoadData) against Magick++ reading every image of
// the file (readImages: the merged image and each layer), on a generated
// 4000 x 3000 RGB 8-bit file with 8 raster layers of 3000 x 2000, each with
// transparency and a layer mask, the channels PackBits or deflate
// compressed. One pinned thread on both sides (Magick++ limited to one
// thread). "peakMB" is the run's resident-set peak above the memory held
// before it; "readMB" what LoadData read of the file, which must stay below
// the start of the merged image, give or take the device's read-ahead (the
// run fails otherwise).

#include "document/fileformat/psd/FileFormatPSD.h"
#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"

#include "BenchThreads.h"
#include "PsdBenchSupport.h"

#include <Magick++.h>
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <fstream>
#include <list>
#include <malloc.h>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

using namespace PsdBench;

constexpr int W = 4000;
constexpr int H = 3000;
constexpr int LW = 3000;
constexpr int LH = 2000;
constexpr int Layers = 8;

void Patch32(QByteArray& b, int at, std::uint32_t v)
{
    b[at] = char(v >> 24);
    b[at + 1] = char(v >> 16);
    b[at + 2] = char(v >> 8);
    b[at + 3] = char(v);
}

// Flat areas and a little texture, as artwork gives; channel c of layer l
// (-1 transparency, -2 mask).
std::vector<std::uint8_t> Row(int l, int c, int y, int width)
{
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        int v;
        if (c == -2)
            v = ((x / 300 + y / 200) & 1) ? 255 : ((x + y) / 20) & 0xff;
        else if (c == -1)
            v = ((x - 1500) * (x - 1500) + (y - 1000) * (y - 1000) < 900 * 900) ? 255 : (x / 12) & 0xff;
        else if ((x / 64 + y / 64 + l) % 3 == 0)
            v = 40 * c + 20 + l;
        else
            v = (((x / 7) * (c + 1) + (y / 5) * 3 + l * 11) & 0xff) ^ ((x * y) & 3);
        row[std::size_t(x)] = std::uint8_t(v);
    }
    return row;
}

// One channel's block: compression word, then PackBits rows with their
// counts, or one deflate stream of the rows.
QByteArray ChannelBlock(int l, int c, int width, int height, int compression)
{
    QByteArray b;
    Put16(b, std::uint16_t(compression));
    if (compression == 1) {
        std::vector<QByteArray> rows;
        rows.reserve(std::size_t(height));
        for (int y = 0; y < height; ++y) {
            const std::vector<std::uint8_t> r = Row(l, c, y, width);
            rows.push_back(PackBits(r.data(), width));
        }
        for (const QByteArray& r : rows)
            Put16(b, std::uint16_t(r.size()));
        for (const QByteArray& r : rows)
            b += r;
        return b;
    }
    z_stream z{};
    deflateInit(&z, 6);
    std::vector<std::uint8_t> out(1 << 20);
    for (int y = 0; y <= height; ++y) {
        std::vector<std::uint8_t> r = y < height ? Row(l, c, y, width) : std::vector<std::uint8_t>();
        z.next_in = r.data();
        z.avail_in = uInt(r.size());
        int ret;
        do {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            ret = deflate(&z, y < height ? Z_NO_FLUSH : Z_FINISH);
            b.append(reinterpret_cast<const char*>(out.data()), int(out.size() - z.avail_out));
        } while (z.avail_out == 0 || (y == height && ret != Z_STREAM_END));
    }
    deflateEnd(&z);
    return b;
}

struct MadeFile {
    QString path;
    qint64 mergedStart = 0;
};

MadeFile MakeFile(int compression)
{
    const QString path = QDir::tempPath() + QStringLiteral("/ilvex-bench-psdlayers-%1.psd").arg(compression);
    const QString startPath = path + QStringLiteral(".start");
    if (QFile::exists(path) && QFile::exists(startPath)) {
        QFile s(startPath);
        s.open(QIODevice::ReadOnly);
        return {path, s.readAll().toLongLong()};
    }
    QByteArray b("8BPS");
    Put16(b, 1);
    b.append(QByteArray(6, '\0'));
    Put16(b, 3);
    Put32(b, H);
    Put32(b, W);
    Put16(b, 8);
    Put16(b, 3);
    Put32(b, 0); // colour mode data
    Put32(b, 0); // image resources

    const int sectionAt = b.size();
    Put32(b, 0); // section length, patched
    const int infoAt = b.size();
    Put32(b, 0); // layer info length, patched
    Put16(b, std::uint16_t(-Layers)); // the first alpha channel is the merged transparency
    const int ids[] = {-1, 0, 1, 2, -2};
    std::vector<QByteArray> blocks;
    for (int l = 0; l < Layers; ++l) {
        const int top = l * 100, left = l * 120;
        std::vector<QByteArray> channels;
        for (const int c : ids)
            channels.push_back(ChannelBlock(l, c, LW, LH, compression));
        Put32(b, std::uint32_t(top));
        Put32(b, std::uint32_t(left));
        Put32(b, std::uint32_t(top + LH));
        Put32(b, std::uint32_t(left + LW));
        Put16(b, 5);
        for (int i = 0; i < 5; ++i) {
            Put16(b, std::uint16_t(ids[i]));
            Put32(b, std::uint32_t(channels[std::size_t(i)].size()));
        }
        b.append("8BIMnorm");
        b.append(char(l == 0 ? 255 : 200)).append(char(0)).append(char(0)).append(char(0));
        QByteArray extra;
        Put32(extra, 20);
        Put32(extra, std::uint32_t(top));
        Put32(extra, std::uint32_t(left));
        Put32(extra, std::uint32_t(top + LH));
        Put32(extra, std::uint32_t(left + LW));
        extra.append(char(0)).append(char(0)).append(char(0)).append(char(0));
        Put32(extra, 0); // blending ranges
        const QByteArray name = QByteArray("Layer ") + QByteArray::number(l);
        QByteArray pascal;
        pascal.append(char(name.size())).append(name);
        while (pascal.size() % 4)
            pascal.append('\0');
        extra += pascal;
        Put32(b, std::uint32_t(extra.size()));
        b += extra;
        for (QByteArray& c : channels)
            blocks.push_back(std::move(c));
    }
    for (const QByteArray& c : blocks)
        b += c;
    if ((b.size() - infoAt - 4) % 2)
        b.append('\0');
    Patch32(b, infoAt, std::uint32_t(b.size() - infoAt - 4));
    Put32(b, 0); // global layer mask info
    Patch32(b, sectionAt, std::uint32_t(b.size() - sectionAt - 4));

    // The merged image (PackBits), which the layered load must not read.
    const qint64 mergedStart = b.size();
    Put16(b, 1);
    std::vector<QByteArray> rows;
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < H; ++y) {
            const std::vector<std::uint8_t> r = Row(0, c, y, W);
            rows.push_back(PackBits(r.data(), W));
        }
    for (const QByteArray& r : rows)
        Put16(b, std::uint16_t(r.size()));
    for (const QByteArray& r : rows)
        b += r;

    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(b);
    QFile s(startPath);
    s.open(QIODevice::WriteOnly);
    s.write(QByteArray::number(mergedStart));
    return {path, mergedStart};
}

// A file that counts the bytes read through it.
class CountingFile : public QFile {
public:
    explicit CountingFile(const QString& name) : QFile(name) {}
    qint64 bytesRead = 0;

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = QFile::readData(data, maxSize);
        if (n > 0)
            bytesRead += n;
        return n;
    }
};

void Ours(benchmark::State& state, int compression)
{
    const MadeFile made = MakeFile(compression);
    BenchSupport::OneThread scope;
    const long before = ResetPeak();
    qint64 read = 0;
    for (auto _ : state) {
        CountingFile file(made.path);
        file.open(QIODevice::ReadOnly);
        FileFormatPSD format;
        DocumentList list;
        if (!format.LoadData(&file, list, nullptr) || list.items.size() != 1 ||
            list.items[0].document->root->children.size() != std::size_t(Layers)) {
            state.SkipWithError("load failed");
            break;
        }
        read = file.bytesRead;
        // The device's read-ahead may take one buffer past the layers.
        if (read >= made.mergedStart + 65536) {
            state.SkipWithError("the layered load read the merged image");
            break;
        }
        benchmark::DoNotOptimize(list.items[0].document.get());
    }
    SetPeak(state, before);
    state.counters["readMB"] = double(read) / (1024.0 * 1024.0);
    BenchSupport::setThreads(state, 1);
}

void Magick(benchmark::State& state, int compression)
{
    static const bool started = (Magick::InitializeMagick(nullptr), true);
    (void)started;
    const MadeFile made = MakeFile(compression);
    BenchSupport::OneThread scope;
    Magick::ResourceLimits::thread(1);
    const long before = ResetPeak();
    for (auto _ : state) {
        try {
            std::list<Magick::Image> images;
            Magick::readImages(&images, made.path.toStdString());
            if (images.size() != std::size_t(Layers + 1)) {
                state.SkipWithError("Magick++ read a different number of images");
                break;
            }
            benchmark::DoNotOptimize(images.front().columns());
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    SetPeak(state, before);
    BenchSupport::setThreads(state, 1);
}

void BM_PsdLoadData_8Layers_Rle(benchmark::State& s) { Ours(s, 1); }
void BM_MagickReadImages_8Layers_Rle(benchmark::State& s) { Magick(s, 1); }
void BM_PsdLoadData_8Layers_Zip(benchmark::State& s) { Ours(s, 2); }
void BM_MagickReadImages_8Layers_Zip(benchmark::State& s) { Magick(s, 2); }
BENCHMARK(BM_PsdLoadData_8Layers_Rle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_MagickReadImages_8Layers_Rle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PsdLoadData_8Layers_Zip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_MagickReadImages_8Layers_Zip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
