// Outline of a 4000 x 3000 mask (thresholded blurred noise, so the border is
// long and winding and no tile is uniform): our trace and join of the
// polylines against OpenCV's findContours (RETR_LIST, CHAIN_APPROX_NONE), one
// thread each, timed in the same run. Diagonal touches are filled in first so
// that both find the same borders; a differing polyline count stops the run.
// Counters: ours_ms (trace_ms of it the trace alone), opencv_ms and ratio = ours / OpenCV.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/outline/MaskOutline.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

constexpr int W = 4000;
constexpr int H = 3000;

struct OutlineSource {
    std::unique_ptr<DataChannel> channel;
    cv::Mat padded; // the mask with a frame of zeros, 0 / 255

    OutlineSource()
    {
        cv::Mat noise(H, W, CV_8UC1);
        std::mt19937 rng(4000);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                noise.at<uint8_t>(y, x) = uint8_t(rng() & 255u);
        cv::Mat blurred;
        cv::GaussianBlur(noise, blurred, cv::Size(0, 0), 3.0);
        cv::Mat mask;
        cv::threshold(blurred, mask, 127, 255, cv::THRESH_BINARY);
        // Fill one corner of every diagonal-only 2 x 2 window.
        for (bool changed = true; changed;) {
            changed = false;
            for (int y = 0; y + 1 < H; ++y)
                for (int x = 0; x + 1 < W; ++x) {
                    uint8_t* r0 = mask.ptr<uint8_t>(y);
                    const uint8_t* r1 = mask.ptr<uint8_t>(y + 1);
                    const bool a = r0[x], b = r0[x + 1], c = r1[x], d = r1[x + 1];
                    if (a == d && b == c && a != b) {
                        r0[a ? x + 1 : x] = 255;
                        changed = true;
                    }
                }
        }
        channel = std::make_unique<DataChannel>(ISize(W, H), ChannelType_UInt8);
        setData(*channel, IRect(0, 0, W, H), mask.data, unsigned(mask.step));
        cv::copyMakeBorder(mask, padded, 1, 1, 1, 1, cv::BORDER_CONSTANT, cv::Scalar(0));
    }
};

const OutlineSource& source()
{
    static const OutlineSource s;
    return s;
}

using Clock = std::chrono::steady_clock;

void BM_MaskOutlineAgainstOpenCV(benchmark::State& state)
{
    const OutlineSource& src = source();
    const int cvThreads = cv::getNumThreads();
    cv::setNumThreads(1);
    OutlineSegments segments;
    OutlinePolylines polylines;
    std::vector<std::vector<cv::Point>> contours;
    double ours = 0, theirs = 0, tracing = 0;
    int64_t ourCount = 0, theirCount = 0, segmentCount = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        traceChannelOutline(*src.channel, IRect(0, 0, W, H), 127, segments);
        const auto tt = Clock::now();
        const int count = joinOutlineSegments(segments, polylines);
        const auto t1 = Clock::now();
        contours.clear();
        cv::findContours(src.padded, contours, cv::RETR_LIST, cv::CHAIN_APPROX_NONE);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(polylines.data());
        benchmark::DoNotOptimize(contours.data());
        tracing += std::chrono::duration<double, std::milli>(tt - t0).count();
        ours += std::chrono::duration<double, std::milli>(t1 - t0).count();
        theirs += std::chrono::duration<double, std::milli>(t2 - t1).count();
        ourCount = count;
        theirCount = int64_t(contours.size());
        segmentCount = int64_t(segments.size());
    }
    cv::setNumThreads(cvThreads);
    if (ourCount != theirCount) {
        state.SkipWithError("the polyline count differs from OpenCV's contour count");
        return;
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours / n;
    state.counters["trace_ms"] = tracing / n;
    state.counters["opencv_ms"] = theirs / n;
    state.counters["ratio"] = ours / theirs;
    state.counters["polylines"] = double(ourCount);
    state.counters["segments"] = double(segmentCount);
}

} // namespace

BENCHMARK(BM_MaskOutlineAgainstOpenCV)->Unit(benchmark::kMillisecond)->Iterations(10);
