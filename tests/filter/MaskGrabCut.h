#pragma once

// OpenCV's grabCut from the strokes of a composite, the peer the mask
// computation's first step is shown beside (tests) and timed against
// (benchmark). Drop strokes are sure background, keep strokes sure
// foreground; every other pixel (transition strokes included) starts as
// probable background or foreground after the nearer of the two stroke
// kinds, so neither model starts from the whole unknown region.

#include "MaskComposites.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace Ilvex::MaskComposites {

// I as a BGR image for OpenCV.
inline cv::Mat toBgr(const Composite& c)
{
    cv::Mat m(c.height, c.width, CV_8UC3);
    for (int y = 0; y < c.height; ++y) {
        auto* row = m.ptr<cv::Vec3b>(y);
        for (int x = 0; x < c.width; ++x) {
            const std::size_t i = std::size_t(y) * c.width + x;
            row[x] = cv::Vec3b(c.planes[2][i], c.planes[1][i], c.planes[0][i]);
        }
    }
    return m;
}

// The grabCut seeds of the strokes (see the file's description).
inline cv::Mat grabCutSeeds(const Composite& c)
{
    const std::size_t n = c.pixels();
    std::vector<bool> drop(n), keep(n);
    for (std::size_t i = 0; i < n; ++i) {
        drop[i] = c.strokes[i] == 1;
        keep[i] = c.strokes[i] == 2;
    }
    const std::vector<int> toDrop = chessboardDistance(drop, c.width, c.height);
    const std::vector<int> toKeep = chessboardDistance(keep, c.width, c.height);
    cv::Mat seeds(c.height, c.width, CV_8UC1);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const std::size_t i = std::size_t(y) * c.width + x;
            seeds.at<std::uint8_t>(y, x) = std::uint8_t(drop[i]            ? cv::GC_BGD
                                                        : keep[i]          ? cv::GC_FGD
                                                        : toKeep[i] < toDrop[i] ? cv::GC_PR_FGD
                                                                                : cv::GC_PR_BGD);
        }
    return seeds;
}

// grabCut's labels as a 0/255 mask (iterations rounds from the seeds).
inline std::vector<std::uint8_t> grabCutMask(const cv::Mat& bgr, const cv::Mat& seeds, int iterations = 5)
{
    cv::Mat labels = seeds.clone(), bgModel, fgModel;
    cv::grabCut(bgr, labels, cv::Rect(), bgModel, fgModel, iterations, cv::GC_INIT_WITH_MASK);
    std::vector<std::uint8_t> out(std::size_t(labels.rows) * labels.cols);
    for (int y = 0; y < labels.rows; ++y)
        for (int x = 0; x < labels.cols; ++x) {
            const int l = labels.at<std::uint8_t>(y, x);
            out[std::size_t(y) * labels.cols + x] = (l == cv::GC_FGD || l == cv::GC_PR_FGD) ? 255 : 0;
        }
    return out;
}

} // namespace Ilvex::MaskComposites
