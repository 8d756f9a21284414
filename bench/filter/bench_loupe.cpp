// One resample of the eyedropper's loupe on a 4000 x 3000 8-bit RGB masking
// document whose composite is up to date, against cv::mean of the same six
// boxes over ROIs of a cv::Mat holding the same pixels; one thread each.
//
// Ours: EyeDropperTool::UpdateLoupe at pixels that alternate, so every call
// reads the 101 x 101 box, takes the six means, the neighbours and the
// centre, and redraws the 125 x 125 ring image (colour conversions to sRGB
// included). OpenCV: the six means only, the arithmetic alone.

#include "BenchApplication.h"
#include "BenchThreads.h"

#include "filter/mask/DataUtils.h"
#include "filter/mask/MaskDocument.h"
#include "filter/tools/EyeDropperTool.h"

#include "dataview/window/ImageWindow.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/FastViewport.h"
#include "gpu/widget/GPUWidget.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include <QCursor>
#include <QApplication>

#include <cstdint>
#include <memory>
#include <vector>

using namespace Ilvex;

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
const IPoint kPoints[2] = {IPoint(2000, 1500), IPoint(2001, 1500)};

std::uint8_t value(int x, int y, int c) { return std::uint8_t((x * (3 + c) + y * (5 + 2 * c) + (x ^ y)) & 255); }

struct Scene {
    std::vector<std::uint8_t> rgb; // interleaved, for OpenCV
    DataStorage::PixelPlane picture;
    Scene()
        : rgb(std::size_t(kWidth) * kHeight * 3),
          picture(channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue) |
                      channelBit(ChannelId_Alpha),
                  DataStorage::ChannelType_UInt8, ISize(kWidth, kHeight))
    {
        const ChannelId ids[3] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
        std::vector<std::uint8_t> v(std::size_t(kWidth) * kHeight);
        for (int c = 0; c < 3; ++c) {
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const std::size_t i = std::size_t(y) * kWidth + std::size_t(x);
                    v[i] = value(x, y, c);
                    rgb[i * 3 + std::size_t(c)] = v[i];
                }
            DataStorage::setData(*picture.channelForWrite(ids[c]), IRect(0, 0, kWidth, kHeight), v.data(), kWidth);
        }
        DataStorage::fillRectMax(*picture.channelForWrite(ChannelId_Alpha), IRect(0, 0, kWidth, kHeight));
    }
};

const Scene& scene()
{
    static const Scene s;
    return s;
}

void BM_Loupe_Ours(benchmark::State& state)
{
    BenchSupport::ensureApplication();
    const Scene& s = scene();
    Document::WorkSpace ws(QThread::NormalPriority, false);
    DataUtils data(&ws);
    OpenMaskDocument(ws, data, s.picture, nullptr);
    auto window = std::make_unique<DataView::ImageWindow>();
    window->resize(600, 500);
    window->show();
    QApplication::processEvents();
    ws.SetImageWindow(window.get());
    QApplication::processEvents();
    EyeDropperTool tool;
    tool.SetDataUtils(&data);
    const QPoint inside = window->GetGPUWidget()->mapToGlobal(QPoint(100, 100));
    QCursor::setPos(inside);
    window->SetTool(&tool);
    QApplication::processEvents();
    if (!tool.LoupeViewport()) {
        tool.OnEnter(IPoint(100, 100));
    }
    if (!tool.LoupeViewport()) {
        state.SkipWithError("the loupe has no viewport");
        return;
    }
    const BenchSupport::OneThread scope;
    int i = 0;
    for (auto _ : state) {
        tool.UpdateLoupe(kPoints[i++ & 1]);
        benchmark::DoNotOptimize(tool.BoxColor(5).values[0]);
    }
    if (tool.BoxColor(5).values[3] != 1.0f)
        state.SkipWithError("no box mean was taken");
    window->SetTool(nullptr);
    ws.SetImageWindow(nullptr);
    BenchSupport::setThreads(state, 1);
}

void BM_Loupe_OpenCV(benchmark::State& state)
{
    const Scene& s = scene();
    const cv::Mat image(kHeight, kWidth, CV_8UC3, const_cast<std::uint8_t*>(s.rgb.data()));
    const BenchSupport::OneThread scope;
    int i = 0;
    for (auto _ : state) {
        const IPoint q = kPoints[i++ & 1];
        for (int a : Loupe::BoxHalf) {
            const cv::Rect box = cv::Rect(q.x - a, q.y - a, 2 * a + 1, 2 * a + 1) & cv::Rect(0, 0, kWidth, kHeight);
            benchmark::DoNotOptimize(cv::mean(image(box)));
        }
    }
    BenchSupport::setThreads(state, 1);
}

} // namespace

BENCHMARK(BM_Loupe_Ours)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Loupe_OpenCV)->Unit(benchmark::kMicrosecond)->UseRealTime();
