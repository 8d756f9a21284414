// The native format's deflate-with-prediction codec (id 2) on an 8000 x
// 6000 RGBA plane of photographs, 8-bit and 16-bit: writing the plane
// record and its tile runs, and reading the tile table and the plane back,
// against zlib's compress2 (default level) and uncompress of the same
// samples, one channel at a time. One pinned thread on both sides.
//
// The picture is a 4 x 4 mosaic of the sample photographs, each scaled
// smoothly to 2000 x 1500 (in 16 bits for the 16-bit plane, so its low
// bits are real gradients, not zeros); alpha is opaque, as in a photo.
// Counters: file or stream size in MB, its share of the raw samples, and
// the peak resident memory the loop added (the kernel's high-water mark,
// reset before the loop, with freed memory given back first).

#include "document/fileformat/NativeFileSupport.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/fileformat/native/ChannelBlocks.h"
#include "document/fileformat/native/IlvexFileStruct.h"
#include "document/fileformat/native/NativeContainer.h"
#include "BenchApplication.h"
#include "BenchThreads.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <zlib.h>

#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace Ilvex::Document::FileFormat;
using namespace Ilvex::Document::FileFormat::Native;

namespace {

constexpr int W = 8000;
constexpr int H = 6000;
constexpr int CellW = 2000;
constexpr int CellH = 1500;
constexpr int Ids[4] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue, 13};
constexpr std::uint32_t Rgba = 1u << ChannelId_Red | 1u << ChannelId_Green | 1u << ChannelId_Blue | 1u << 13;

QStringList Photographs()
{
    QStringList out;
    for (const char* dir : {ILVEX_SOURCE_DIR "/../shared/samples", ILVEX_SOURCE_DIR "/samples"}) {
        const QDir d(QString::fromUtf8(dir));
        for (const QFileInfo& f : d.entryInfoList({"*.png", "*.jpg"}, QDir::Files, QDir::Name))
            out << f.filePath();
        if (!out.isEmpty())
            break;
    }
    return out;
}

// The samples of one depth, planar: channel k's W x H samples at k * W * H.
struct Picture {
    int bytesPerSample = 1;
    std::vector<std::uint8_t> planar;
    PixelPlane plane;

    std::size_t ChannelBytes() const { return std::size_t(W) * H * bytesPerSample; }
};

Picture MakePicture(int bytesPerSample)
{
    Picture p;
    p.bytesPerSample = bytesPerSample;
    p.planar.resize(p.ChannelBytes() * 4);
    BenchSupport::ensureApplication();
    const QStringList photos = Photographs();
    const QImage::Format format = bytesPerSample == 1 ? QImage::Format_RGBA8888 : QImage::Format_RGBA64;
    std::vector<QImage> cells;
    for (const QString& path : photos)
        cells.push_back(QImage(path).convertToFormat(format).scaled(CellW, CellH, Qt::IgnoreAspectRatio,
                                                                   Qt::SmoothTransformation));
    if (cells.empty())
        cells.push_back(QImage(CellW, CellH, format));
    for (int cy = 0; cy < H / CellH; ++cy)
        for (int cx = 0; cx < W / CellW; ++cx) {
            const QImage& cell = cells[std::size_t(cx + cy) % cells.size()];
            for (int y = 0; y < CellH; ++y) {
                const std::uint8_t* row = cell.constScanLine(y);
                for (int x = 0; x < CellW; ++x)
                    for (int c = 0; c < 4; ++c) {
                        const std::size_t at =
                            (std::size_t(cy * CellH + y) * W + std::size_t(cx * CellW + x)) * bytesPerSample;
                        std::memcpy(&p.planar[p.ChannelBytes() * c + at], row + (x * 4 + c) * bytesPerSample,
                                    std::size_t(bytesPerSample));
                    }
            }
        }
    p.plane = PixelPlane(Rgba, bytesPerSample == 1 ? ChannelType_UInt8 : ChannelType_UInt16, ISize(W, H));
    for (int c = 0; c < 4; ++c)
        setData(*p.plane.channelForWrite(ChannelId(Ids[c])), IRect(0, 0, W, H), &p.planar[p.ChannelBytes() * c],
                unsigned(W * bytesPerSample));
    return p;
}

const Picture& PictureOf(int bytesPerSample)
{
    static const Picture eight = MakePicture(1);
    static const Picture sixteen = MakePicture(2);
    return bytesPerSample == 1 ? eight : sixteen;
}

long StatusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::strlen(field)));
    return 0;
}

// The resident memory a loop adds at its peak: the high-water mark is reset
// to the current size first.
class PeakMemory {
public:
    PeakMemory()
    {
        // Large blocks are mapped and unmapped, never kept: freed memory of
        // an earlier loop must not hide what this one needs.
        static const bool fixedThreshold = mallopt(M_MMAP_THRESHOLD, 1 << 20) != 0;
        (void)fixedThreshold;
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        base_ = StatusKb("VmRSS:");
    }
    double AddedMb() const { return double(StatusKb("VmHWM:") - base_) / 1024.0; }

private:
    long base_ = 0;
};

void Report(benchmark::State& state, const Picture& p, std::size_t stored, const PeakMemory& peak)
{
    state.counters["size_MB"] = double(stored) / 1e6;
    state.counters["of_raw"] = double(stored) / double(p.planar.size());
    state.counters["peak_MB"] = peak.AddedMb();
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(p.planar.size()));
    BenchSupport::setThreads(state, 1);
}

QByteArray WriteFile(const PixelPlane& plane, std::size_t reserve)
{
    QByteArray bytes;
    bytes.reserve(int(reserve));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadWrite);
    IlvexFileStruct file(&device);
    file.WriteBytes(kFileMagic, 8);
    file.WriteWord(0);
    SetBlockCodec(file, CodecIds::ZipPred);
    BlockList top;
    AddBlock(top, Keys::Composite, WritePlaneRecord(file, plane));
    WriteTileRuns(file, top, nullptr);
    WriteBlockIndex(file, top);
    device.close();
    return bytes;
}

PixelPlane ReadFile(const QByteArray& bytes)
{
    NativeTest::OpenedFile opened(bytes);
    PixelPlane plane;
    ReadPlaneRecord(*opened.Window(*FindBlock(opened.index, Keys::Composite)), *opened.table, plane, nullptr);
    return plane;
}

void BM_NativeWriteOneThread(benchmark::State& state)
{
    const Picture& p = PictureOf(int(state.range(0)));
    BenchSupport::OneThread one;
    std::size_t stored = 0;
    PeakMemory peak;
    for (auto _ : state) {
        const QByteArray bytes = WriteFile(p.plane, p.planar.size());
        stored = std::size_t(bytes.size());
        benchmark::DoNotOptimize(bytes.constData());
    }
    Report(state, p, stored, peak);
}
BENCHMARK(BM_NativeWriteOneThread)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_NativeReadOneThread(benchmark::State& state)
{
    const Picture& p = PictureOf(int(state.range(0)));
    const QByteArray bytes = WriteFile(p.plane, p.planar.size());
    BenchSupport::OneThread one;
    PeakMemory peak;
    for (auto _ : state) {
        const PixelPlane plane = ReadFile(bytes);
        benchmark::DoNotOptimize(plane.width());
    }
    // Checked once, outside the timing: the samples came back.
    const PixelPlane plane = ReadFile(bytes);
    std::vector<std::uint8_t> back(p.ChannelBytes());
    getData(*plane.channel(ChannelId(Ids[1])), IRect(0, 0, W, H), back.data(), unsigned(W * p.bytesPerSample));
    if (std::memcmp(back.data(), &p.planar[p.ChannelBytes()], back.size()) != 0)
        state.SkipWithError("samples differ after reading");
    Report(state, p, std::size_t(bytes.size()), peak);
}
BENCHMARK(BM_NativeReadOneThread)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// One zlib stream per channel, as ours stores a channel at a time. Buffers
// are left uninitialised, so only what zlib writes becomes resident.
struct Stream {
    std::unique_ptr<Bytef[]> data;
    uLongf size = 0;
};

std::vector<Stream> Compress(const Picture& p)
{
    std::vector<Stream> streams(4);
    for (int c = 0; c < 4; ++c) {
        Stream& s = streams[std::size_t(c)];
        s.size = compressBound(uLong(p.ChannelBytes()));
        s.data.reset(new Bytef[s.size]);
        compress2(s.data.get(), &s.size, &p.planar[p.ChannelBytes() * c], uLong(p.ChannelBytes()),
                  Z_DEFAULT_COMPRESSION);
    }
    return streams;
}

std::size_t StoredBytes(const std::vector<Stream>& streams)
{
    std::size_t sum = 0;
    for (const Stream& s : streams)
        sum += s.size;
    return sum;
}

void BM_ZlibCompressOneThread(benchmark::State& state)
{
    const Picture& p = PictureOf(int(state.range(0)));
    BenchSupport::OneThread one;
    std::size_t stored = 0;
    PeakMemory peak;
    for (auto _ : state) {
        const auto streams = Compress(p);
        stored = StoredBytes(streams);
        benchmark::DoNotOptimize(streams.data());
    }
    Report(state, p, stored, peak);
}
BENCHMARK(BM_ZlibCompressOneThread)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_ZlibUncompressOneThread(benchmark::State& state)
{
    const Picture& p = PictureOf(int(state.range(0)));
    const auto streams = Compress(p);
    BenchSupport::OneThread one;
    PeakMemory peak;
    for (auto _ : state) {
        const std::unique_ptr<Bytef[]> out(new Bytef[p.planar.size()]);
        for (int c = 0; c < 4; ++c) {
            uLongf size = uLongf(p.ChannelBytes());
            uncompress(out.get() + p.ChannelBytes() * c, &size, streams[std::size_t(c)].data.get(),
                       streams[std::size_t(c)].size);
        }
        benchmark::DoNotOptimize(out.get());
    }
    Report(state, p, StoredBytes(streams), peak);
}
BENCHMARK(BM_ZlibUncompressOneThread)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace
