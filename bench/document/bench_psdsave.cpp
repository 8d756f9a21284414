// Saving a layered document as PSD (PackBits) against Magick++ writing the
// same layers as a PSD: a 4000 x 3000 RGB 8-bit document of 8 layers, each
// the whole canvas with its own picture and an opaque rectangle. Both sides
// write to a file on one pinned thread (Magick++ limited to one thread);
// "bytes" is the file size and "peakMB" the run's resident-set peak above
// the memory held before it (the documents and images are built before).
//
// A 16000-pixel-wide PSB of one uniform layer is saved at heights 2000 and
// 16000: the writer holds one row per channel, so "peakMB" stays flat.

#include "document/fileformat/psd/FileFormatPSD.h"

#include "BenchThreads.h"
#include "PsdBenchSupport.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/combine/LayerCombiner.h"
#include "document/fileformat/framework/FormatTypes.h"
#include "document/fileformat/options/FileSaveOptionsBase.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"

#include <Magick++.h>
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

using PsdBench::ResetPeak;
using PsdBench::SetPeak;

constexpr int W = 4000;
constexpr int H = 3000;
constexpr int Layers = 8;


// Sample x of row y of channel c (0..3) of layer l: smooth steps, flat
// areas and a little texture; alpha opaque inside the layer's rectangle.
std::uint8_t Sample(int l, int c, int x, int y)
{
    if (c == 3) {
        const int left = 200 * l, top = 150 * l;
        return x >= left && x < W - 100 * l && y >= top && y < H - 80 * l ? 255 : 0;
    }
    int v = ((x / (5 + l)) * (c + 1) + (y / 5) * 3 + l * 17) & 0xff;
    if ((x / 64 + y / 64 + l) % 3 == 0)
        v = 40 * c + 20 + l;
    else
        v ^= (x * y) & 3;
    return std::uint8_t(v);
}

std::vector<std::uint8_t> Interleaved(int l)
{
    std::vector<std::uint8_t> rgba(std::size_t(W) * H * 4);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < 4; ++c)
                rgba[(std::size_t(y) * W + x) * 4 + std::size_t(c)] = Sample(l, c, x, y);
    return rgba;
}

DataStorage::PixelPlane::ptr_t LayerPlane(int l)
{
    DataStorage::PixelPlane::ptr_t plane(new DataStorage::PixelPlane(0x201c, DataStorage::ChannelType_UInt8, ISize(W, H)));
    const ChannelId ids[4] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha};
    std::vector<std::uint8_t> row(W);
    for (int c = 0; c < 4; ++c) {
        DataStorage::DataChannel* channel = plane->channelForWrite(ids[c]);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x)
                row[std::size_t(x)] = Sample(l, c, x, y);
            DataStorage::setData(*channel, IRect(0, y, W, y + 1), row.data(), W);
        }
    }
    return plane;
}

struct Prepared {
    DocumentData::ptr_t document;
    DataStorage::PixelPlane merged;
};

const Prepared& EightLayers()
{
    static const Prepared prepared = [] {
        Prepared p;
        p.document = DocumentData::ptr_t(new DocumentData);
        p.document->SetChannelSet(0x201c);
        p.document->SetChannelType(DataStorage::ChannelType_UInt8);
        p.document->SetSize(ISize(W, H));
        for (int l = 0; l < Layers; ++l) {
            auto* raster = new RasterLayer;
            raster->SetName(QStringLiteral("Layer %1").arg(l + 1));
            raster->SetPixels(LayerPlane(l));
            Layer::ptr_t layer(raster);
            layer->SetCombiner(Scriptable::ptr<LayerCombiner>(new LayerCombiner));
            layer->SetBlendChannels(0x201c);
            p.document->AddLayer(layer, 0, 0, 1);
        }
        // The merged image: the top layer's picture, opaque.
        p.merged = *LayerPlane(0);
        return p;
    }();
    return prepared;
}

std::int64_t SaveOurs(const DocumentData::ptr_t& document, const DataStorage::PixelPlane& merged,
                      std::uint16_t version, const QString& path)
{
    FileFormatPSD psd;
    FileFormatPSB psb;
    FileFormatPSD& format = version == 2 ? psb : psd;
    const std::uint32_t features = FormatCapability_Alpha | FormatCapability_Layers;
    SaveOptionsRef options = format.CreateSaveOptions(2, 1, document->size, features, 0, QString());
    options->presentFeatures = options->usedFeatures = features;
    DocumentList documents;
    documents.items.push_back(DocumentList::Item{document, QString()});
    format.AttachDocument(options, documents, merged);
    format.ConvertForSave(options);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    options->device = &file;
    const bool ok = format.Save(options, nullptr);
    file.close();
    return ok ? QFileInfo(path).size() : -1;
}

void BM_PsdSave_EightLayersRle(benchmark::State& state)
{
    const Prepared& p = EightLayers();
    const QString path = QDir::tempPath() + QStringLiteral("/ilvex-bench-psdsave-ours.psd");
    BenchSupport::OneThread scope;
    const long before = ResetPeak();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        bytes = SaveOurs(p.document, p.merged, 1, path);
        if (bytes < 0)
            state.SkipWithError("save failed");
    }
    SetPeak(state, before);
    state.counters["bytes"] = double(bytes);
    BenchSupport::setThreads(state, 1);
    QFile::remove(path);
}

void BM_MagickWrite_EightLayersRle(benchmark::State& state)
{
    static const bool started = (Magick::InitializeMagick(nullptr), true);
    (void)started;
    Magick::ResourceLimits::thread(1);
    // The merged image first, then the layers, as ImageMagick's PSD writer
    // takes them.
    static std::vector<Magick::Image> images = [] {
        std::vector<Magick::Image> list;
        for (int l = -1; l < Layers; ++l) {
            const std::vector<std::uint8_t> rgba = Interleaved(l < 0 ? 0 : l);
            Magick::Image image(W, H, "RGBA", Magick::CharPixel, rgba.data());
            image.compressType(Magick::RLECompression);
            image.label("Layer " + std::to_string(l + 1));
            list.push_back(image);
        }
        return list;
    }();
    const std::string path = (QDir::tempPath() + QStringLiteral("/ilvex-bench-psdsave-magick.psd")).toStdString();
    BenchSupport::OneThread scope;
    const long before = ResetPeak();
    for (auto _ : state) {
        try {
            Magick::writeImages(images.begin(), images.end(), "psd:" + path, true);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    SetPeak(state, before);
    state.counters["bytes"] = double(QFileInfo(QString::fromStdString(path)).size());
    BenchSupport::setThreads(state, 1);
    QFile::remove(QString::fromStdString(path));
}

BENCHMARK(BM_PsdSave_EightLayersRle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_MagickWrite_EightLayersRle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One layer of uniform channels (tiles without storage of their own), so
// that the document costs next to nothing and the peak is the writer's.
void BM_PsbSave_WideUniform(benchmark::State& state)
{
    const int height = int(state.range(0));
    constexpr int width = 16000;
    DocumentData::ptr_t document(new DocumentData);
    document->SetChannelSet(0x201c);
    document->SetChannelType(DataStorage::ChannelType_UInt8);
    document->SetSize(ISize(width, height));
    DataStorage::PixelPlane::ptr_t plane(
        new DataStorage::PixelPlane(0x201c, DataStorage::ChannelType_UInt8, ISize(width, height)));
    const std::uint8_t grey = 90;
    for (const ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue})
        DataStorage::fillRect(*plane->channelForWrite(id), IRect(0, 0, width, height), &grey);
    DataStorage::fillRectMax(*plane->channelForWrite(ChannelId_Alpha), IRect(0, 0, width, height));
    auto* raster = new RasterLayer;
    raster->SetName(QStringLiteral("uniform"));
    raster->SetPixels(plane);
    Layer::ptr_t layer(raster);
    layer->SetCombiner(Scriptable::ptr<LayerCombiner>(new LayerCombiner));
    layer->SetBlendChannels(0x201c);
    document->AddLayer(layer, 0, 0, 1);
    const DataStorage::PixelPlane merged = *plane;
    const QString path = QDir::tempPath() + QStringLiteral("/ilvex-bench-psbsave-wide.psb");
    BenchSupport::OneThread scope;
    const long before = ResetPeak();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        bytes = SaveOurs(document, merged, 2, path);
        if (bytes < 0)
            state.SkipWithError("save failed");
    }
    SetPeak(state, before);
    state.counters["bytes"] = double(bytes);
    BenchSupport::setThreads(state, 1);
    QFile::remove(path);
}
BENCHMARK(BM_PsbSave_WideUniform)->Arg(2000)->Arg(16000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
