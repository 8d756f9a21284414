// The 3D LUT kernel on a 4000 x 4000 RGB picture, 8-bit and float, 33 and
// 65 nodes, tetrahedral and trilinear, against OpenColorIO's CPU processor
// applying the same LUT file to packed RGB; one thread on both sides.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/lut/Lut3DKernel.h"
#include "document/lut/LutFiles.h"
#include "BenchThreads.h"

#include <OpenColorIO/OpenColorIO.h>

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace OCIO = OCIO_NAMESPACE;

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace Ilvex::Document;

namespace {

constexpr int Side = 4000;
// The channel mask both planes are built with; it has to cover red, green and blue, because
// planeFrom writes those three channels.
constexpr std::uint32_t Rgb = 0x1c;

// A smooth grid with some twist, written once per size to a temporary file
// that both sides read.
struct LutFile {
    LutPtr lut;
    QString path;
};

// Builds the LUT of n nodes per axis on the first call and serves it from the map afterwards, so
// both benchmarks of one size share one file. The reference stays valid as more sizes are added,
// since std::map does not move its elements. The static directory keeps the files on disk until
// the program exits.
const LutFile& lutFile(int n)
{
    static QTemporaryDir dir;
    static std::map<int, LutFile> files;
    auto it = files.find(n);
    if (it != files.end())
        return it->second;
    Lut3DParams record;
    record.lut = std::make_shared<cLUT_1D3_3D>();
    record.lut->fileKind = LutFileKind_CubeRange;
    record.lut->stageFlags = 2;
    record.lut->Reset3D(n);
    record.lut->apply3D = true;
    for (std::size_t i = 0; i < record.lut->grid.data.size(); i += 3) {
        float* p = &record.lut->grid.data[i];
        // All three inputs are copied before any is overwritten, because each output mixes in
        // another channel's input.
        const float r = p[0], g = p[1], b = p[2];
        p[0] = std::pow(r, 0.8f) * 0.9f + 0.1f * b;
        p[1] = 0.5f * g + 0.5f * g * g + 0.05f * std::sin(6.0f * r);
        // The product can pass 1: with r = b = 1 it is 1.1 and is cut to 1.
        p[2] = std::min(1.0f, b * (0.7f + 0.4f * r));
    }
    LutFile f;
    f.path = dir.filePath(QStringLiteral("bench%1.cube").arg(n));
    WriteLutFile(record, f.path);
    // Read back, so both sides use the values of the file.
    Lut3DParams back;
    back.lut = std::make_shared<cLUT_1D3_3D>();
    ReadLutFileAt(f.path, back);
    f.lut = back.lut;
    return files.emplace(n, f).first->second;
}

// Interleaved samples, drawn in the order R, G, B of each pixel. planeFrom uses the same seed but
// fills one whole channel after another, so the two pictures have the same distribution of values,
// not the same pixels.
template <class T>
std::vector<T> packedPixels()
{
    std::vector<T> v(std::size_t(Side) * Side * 3);
    std::mt19937 rng(4);
    for (T& x : v) {
        if constexpr (std::is_same_v<T, float>)
            x = float(rng() % 65536) / 65535.0f;
        else
            x = T(rng() % 256);
    }
    return v;
}

PixelPlane planeFrom(bool isFloat)
{
    PixelPlane plane(Rgb, isFloat ? ChannelType_Float : ChannelType_UInt8, ISize(Side, Side));
    // One generator runs on through the three channels, so they differ from each other while every
    // run gets the same picture.
    std::mt19937 rng(4);
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue}) {
        if (isFloat) {
            std::vector<float> v(std::size_t(Side) * Side);
            for (float& x : v)
                x = float(rng() % 65536) / 65535.0f;
            // The last argument is the row stride in bytes: 4000 floats take 16000.
            setData(*plane.channelForWrite(id), plane.rect(), v.data(), unsigned(Side * 4));
        } else {
            std::vector<std::uint8_t> v(std::size_t(Side) * Side);
            for (auto& x : v)
                x = std::uint8_t(rng() % 256);
            setData(*plane.channelForWrite(id), plane.rect(), v.data(), unsigned(Side));
        }
    }
    return plane;
}

// args: type (8 or 32), nodes, trilinear (0 or 1).
void BM_Lut3DApply(benchmark::State& state)
{
    const bool isFloat = state.range(0) == 32;
    const LutFile& f = lutFile(int(state.range(1)));
    const bool trilinear = state.range(2) == 1;
    const PixelPlane source = planeFrom(isFloat);
    PixelPlane out(Rgb, source.channelType(ChannelId_Red), source.size());
    RectRegion all;
    all.add(source.rect());
    // Stays in force to the end of the function, so it covers the whole timed loop; the LUT and
    // the source are prepared before it.
    BenchSupport::OneThread single;
    for (auto _ : state)
        ApplyLut3D(f.lut, trilinear, source, out, all, nullptr);
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_Lut3DApply)
    ->ArgNames({"type", "nodes", "trilinear"})
    ->ArgsProduct({{8, 32}, {33, 65}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same file through OpenColorIO's default CPU processor on packed RGB of
// the same sample type (its apply runs on the calling thread).
void BM_OcioLut3DApply(benchmark::State& state)
{
    const bool isFloat = state.range(0) == 32;
    const LutFile& f = lutFile(int(state.range(1)));
    const bool trilinear = state.range(2) == 1;
    // A raw config brings no colour management of its own, so the processor holds just the file's
    // LUT. It is built before the loop and its cost is not timed.
    OCIO::ConstConfigRcPtr config = OCIO::Config::CreateRaw();
    OCIO::FileTransformRcPtr t = OCIO::FileTransform::Create();
    t->setSrc(f.path.toStdString().c_str());
    t->setInterpolation(trilinear ? OCIO::INTERP_LINEAR : OCIO::INTERP_TETRAHEDRAL);
    OCIO::ConstProcessorRcPtr processor = config->getProcessor(t);
    const OCIO::BitDepth depth = isFloat ? OCIO::BIT_DEPTH_F32 : OCIO::BIT_DEPTH_UINT8;
    // Input and output depth are fixed here, and the image descriptions passed to apply must have
    // the same depths.
    OCIO::ConstCPUProcessorRcPtr cpu = processor->getOptimizedCPUProcessor(depth, depth, OCIO::OPTIMIZATION_DEFAULT);
    std::vector<float> fsrc, fdst;
    std::vector<std::uint8_t> bsrc, bdst;
    // Only the pair of buffers for the chosen type is filled; the other stays empty.
    if (isFloat) {
        fsrc = packedPixels<float>();
        fdst.resize(fsrc.size());
    } else {
        bsrc = packedPixels<std::uint8_t>();
        bdst.resize(bsrc.size());
    }
    BenchSupport::OneThread single;
    for (auto _ : state) {
        if (isFloat) {
            OCIO::PackedImageDesc in(fsrc.data(), Side, Side, 3);
            OCIO::PackedImageDesc out(fdst.data(), Side, Side, 3);
            cpu->apply(in, out);
        } else {
            // Unlike the float form, 8-bit needs its depth and strides spelled out: 1 byte between
            // channels, 3 between pixels, 12000 between rows.
            OCIO::PackedImageDesc in(bsrc.data(), Side, Side, 3, OCIO::BIT_DEPTH_UINT8, 1, 3, Side * 3);
            OCIO::PackedImageDesc out(bdst.data(), Side, Side, 3, OCIO::BIT_DEPTH_UINT8, 1, 3, Side * 3);
            cpu->apply(in, out);
        }
    }
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_OcioLut3DApply)
    ->ArgNames({"type", "nodes", "trilinear"})
    ->ArgsProduct({{8, 32}, {33, 65}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
