// Segmentation: the gradient formula at borders and on one-pixel images, the
// truncation floor (10 goes, 11 stays), hand-made plateaus, the walk against
// a separately written step-by-step toboggan on random gradients, mean
// colours, the segment graph (each touching pair linked once, twins, lists in
// reverse discovery order), and OpenCV's marker watershed as a sanity check.

#include "filter/mask/Segmentation.h"

#include "datastorage/base/jobs/Progress.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using namespace Ilvex::VelistromStep1;

GradientMatrix gradientOf(int w, int h, const std::vector<int>& values)
{
    GradientMatrix g(w, h);
    for (int i = 0; i < w * h; ++i)
        g.data()[i] = values[size_t(i)];
    return g;
}

// Segment index of every pixel (order of the segment list).
std::vector<int> indexMap(const SegmentList& segments, const SegmentMap& map)
{
    std::map<const SegmentNode*, int> index;
    for (const SegmentNode& s : segments)
        index.emplace(&s, int(index.size()));
    std::vector<int> out;
    for (int64_t i = 0; i < map.width() * map.height(); ++i) {
        auto it = index.find(map.data()[i]);
        out.push_back(it == index.end() ? -1 : it->second);
    }
    return out;
}

std::vector<int> segment(const GradientMatrix& g, int* count = nullptr)
{
    SegmentList segments;
    SegmentMap map;
    EXPECT_TRUE(tobogganSegments(g, segments, map, nullptr));
    if (count)
        *count = int(segments.size());
    return indexMap(segments, map);
}

// The walk written apart: integer labels in a plain grid, the next pixel
// chosen by trying every neighbour in the fixed order and keeping the last
// that qualifies, labels renumbered when a walk dies.
std::vector<int> naiveToboggan(int w, int h, const std::vector<int>& g, int& count)
{
    std::vector<int> label(size_t(w * h), -1);
    count = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (label[size_t(y * w + x)] >= 0)
                continue;
            const int mine = count++;
            std::vector<std::pair<int, int>> path;
            int px = x, py = y, ended = -1;
            while (ended < 0) {
                label[size_t(py * w + px)] = mine;
                path.emplace_back(px, py);
                int best = g[size_t(py * w + px)];
                int bx = px, by = py;
                const int dxs[4] = {0, -1, 0, 1}, dys[4] = {-1, 0, 1, 0};
                for (int k = 0; k < 4; ++k) {
                    const int qx = px + dxs[k], qy = py + dys[k];
                    if (qx < 0 || qy < 0 || qx >= w || qy >= h)
                        continue;
                    const int gq = g[size_t(qy * w + qx)];
                    const int lq = label[size_t(qy * w + qx)];
                    const bool freeMove = k < 2 ? gq <= best : (gq < best || (gq == best && lq >= 0));
                    if (freeMove && lq != mine) {
                        bx = qx, by = qy;
                        best = gq;
                    }
                }
                if (bx == px && by == py)
                    ended = mine;
                else if (label[size_t(by * w + bx)] >= 0)
                    ended = label[size_t(by * w + bx)];
                else
                    px = bx, py = by;
            }
            if (ended != mine) {
                for (auto [qx, qy] : path)
                    label[size_t(qy * w + qx)] = ended;
                --count;
            }
        }
    return label;
}

TEST(SegmentationGradient, BordersAndOnePixelAxes)
{
    std::mt19937 rng(7);
    for (const auto& size : {std::pair{5, 4}, {1, 6}, {6, 1}, {1, 1}, {2, 3}}) {
        const int w = size.first, h = size.second;
        std::vector<uint8_t> pl[3];
        for (auto& p : pl) {
            p.resize(size_t(w * h));
            for (auto& v : p)
                v = uint8_t(rng());
        }
        const uint8_t* planes[3] = {pl[0].data(), pl[1].data(), pl[2].data()};
        GradientMatrix g;
        computeGradient(planes, w, w, h, g);
        ASSERT_EQ(g.width(), w);
        ASSERT_EQ(g.height(), h);
        auto at = [&](int c, int x, int y) { return int(pl[c][size_t(y * w + x)]); };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int want = 0;
                for (int c = 0; c < 3; ++c) {
                    const int x0 = std::max(x - 1, 0), x1 = std::min(x + 1, w - 1);
                    const int y0 = std::max(y - 1, 0), y1 = std::min(y + 1, h - 1);
                    const int dx = at(c, x1, y) - at(c, x0, y);
                    const int dy = at(c, x, y1) - at(c, x, y0);
                    want += dx * dx + dy * dy;
                }
                EXPECT_EQ(g.at(x, y), want) << w << "x" << h << " at " << x << "," << y;
            }
    }
}

TEST(SegmentationGradient, LargestValue)
{
    // Black and white in a checkerboard of 2 x 2 blocks reaches 6 * 255^2 at
    // the one-sided borders of a 2 x 2 image.
    std::vector<uint8_t> p = {0, 255, 255, 0};
    const uint8_t* planes[3] = {p.data(), p.data(), p.data()};
    GradientMatrix g;
    computeGradient(planes, 2, 2, 2, g);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(g.data()[i], 6 * 255 * 255);
}

TEST(SegmentationTruncate, TenGoesElevenStays)
{
    GradientMatrix g = gradientOf(5, 1, {9, 10, 11, 0, 12});
    Ilvex::DataStorage::ProgressData progress;
    EXPECT_TRUE(truncateGradient(g, &progress));
    EXPECT_EQ(std::vector<int>(g.data(), g.data() + 5), (std::vector<int>{0, 0, 11, 0, 12}));

    // A ridge of 10 vanishes and leaves one segment; a ridge of 11 parts two.
    for (auto [ridge, segments] : {std::pair{10, 1}, {11, 2}}) {
        GradientMatrix r = gradientOf(4, 1, {0, ridge, ridge, 0});
        truncateGradient(r, nullptr);
        int count = 0;
        segment(r, &count);
        EXPECT_EQ(count, segments) << ridge;
    }
}

TEST(SegmentationTruncate, CancelStopsAfterRow)
{
    GradientMatrix g = gradientOf(2, 3, {5, 5, 5, 5, 5, 5});
    Ilvex::DataStorage::ProgressData progress;
    progress.cancel = true;
    EXPECT_FALSE(truncateGradient(g, &progress));
    EXPECT_EQ(g.at(0, 0), 0);
    EXPECT_EQ(g.at(0, 1), 5);
}

TEST(SegmentationToboggan, HandMadeCases)
{
    struct Case {
        const char* name;
        int w, h;
        std::vector<int> g;
        std::vector<int> want;
    };
    const Case cases[] = {
        {"two basins", 5, 1, {0, 5, 9, 5, 0}, {0, 0, 0, 1, 1}},
        // On the ridge the left pixel is equal (taken first) but the lower
        // right one replaces it.
        {"lower right beats equal left", 5, 1, {0, 5, 5, 5, 0}, {0, 0, 0, 1, 1}},
        // A plateau is crossed to the right only into an assigned pixel, to
        // the left freely: the first pixel stays the minimum of the row.
        {"flat row", 4, 1, {3, 3, 3, 3}, {0, 0, 0, 0}},
        {"down into basin", 1, 4, {9, 5, 2, 0}, {0, 0, 0, 0}},
        {"single pixel", 1, 1, {7}, {0}},
        // U-shaped minimum plateau: the right arm is reached before anything
        // links it to the left one and stays a segment of its own; the
        // bottom corner takes the later (left) of two equal neighbours.
        {"u plateau", 3, 3, {0, 9, 0, 0, 9, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 1, 0, 0, 0}},
        {"centre basin", 3, 3, {3, 1, 3, 1, 0, 1, 3, 1, 3}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        int count = 0;
        std::vector<int> got = segment(gradientOf(c.w, c.h, c.g), &count);
        int naiveCount = 0;
        EXPECT_EQ(naiveToboggan(c.w, c.h, c.g, naiveCount), got) << c.name;
        EXPECT_EQ(got, c.want) << c.name;
    }
}

TEST(SegmentationToboggan, MatchesNaiveWalkOnRandomGradients)
{
    std::mt19937 rng(24);
    const int w = 40, h = 30;
    for (int range : {2, 4, 30, 400}) {
        for (int round = 0; round < 25; ++round) {
            std::vector<int> values(size_t(w * h));
            std::uniform_int_distribution<int> d(0, range);
            for (int& v : values)
                v = d(rng);
            GradientMatrix g = gradientOf(w, h, values);
            truncateGradient(g, nullptr);
            std::vector<int> truncated(g.data(), g.data() + w * h);
            int count = 0, naiveCount = 0;
            std::vector<int> got = segment(g, &count);
            EXPECT_EQ(got, naiveToboggan(w, h, truncated, naiveCount)) << range << " " << round;
            EXPECT_EQ(count, naiveCount);
            for (int v : got)
                ASSERT_GE(v, 0);
            std::set<int> used(got.begin(), got.end());
            EXPECT_EQ(int(used.size()), count) << "every segment has a pixel";
        }
    }
}

TEST(SegmentationToboggan, CancelStopsAfterFirstRow)
{
    GradientMatrix g = gradientOf(3, 3, {0, 5, 0, 0, 5, 0, 0, 5, 0});
    Ilvex::DataStorage::ProgressData progress;
    progress.cancel = true;
    SegmentList segments;
    SegmentMap map;
    EXPECT_FALSE(tobogganSegments(g, segments, map, &progress));
    EXPECT_NE(map.at(2, 0), nullptr);
    EXPECT_EQ(map.at(0, 1), nullptr);
}

TEST(SegmentationColors, MeansRoundHalfUp)
{
    // Three segments: one pixel (exact colour), two pixels of red 0 and 1
    // (0.5 rounds up), three pixels of blue 1, 1, 2 (1.33 rounds down).
    SegmentList segments(3);
    SegmentMap map(6, 1);
    SegmentNode* s[6] = {&segments[0], &segments[1], &segments[1], &segments[2], &segments[2], &segments[2]};
    for (int x = 0; x < 6; ++x)
        map.at(x, 0) = s[x];
    std::vector<uint8_t> r = {200, 0, 1, 0, 0, 0}, g = {17, 4, 4, 0, 0, 0}, b = {255, 0, 0, 1, 1, 2};
    const uint8_t* planes[3] = {r.data(), g.data(), b.data()};
    sumSegmentColors(planes, 6, map);
    averageSegmentColors(segments);
    EXPECT_EQ(segments[0].color, 0xFFC811FFu);
    EXPECT_EQ(segments[1].color, 0xFF010400u);
    EXPECT_EQ(segments[2].color, 0xFF000001u);
    EXPECT_EQ(segments[2].pixelCount, 3);
}

struct Graph {
    SegmentList segments;
    SegmentMap map;
    SegmentEdgeList edges;
};

void build(Graph& gr, int w, int h, const std::vector<uint8_t>& pixels)
{
    const uint8_t* planes[3] = {pixels.data(), pixels.data(), pixels.data()};
    GradientMatrix g;
    computeGradient(planes, w, w, h, g);
    ASSERT_TRUE(truncateGradient(g, nullptr));
    ASSERT_TRUE(tobogganSegments(g, gr.segments, gr.map, nullptr));
    sumSegmentColors(planes, w, gr.map);
    averageSegmentColors(gr.segments);
    ASSERT_TRUE(gatherSegmentEdges(gr.edges, gr.map, nullptr));
}

TEST(SegmentationGraph, UniformImageIsOneSegment)
{
    Graph gr;
    build(gr, 37, 23, std::vector<uint8_t>(37 * 23, 93));
    ASSERT_EQ(gr.segments.size(), 1u);
    EXPECT_EQ(gr.edges.size(), 0u);
    EXPECT_EQ(gr.segments[0].edges, nullptr);
    EXPECT_EQ(gr.segments[0].color, 0xFF5D5D5Du);
    EXPECT_EQ(gr.segments[0].pixelCount, 37 * 23);
}

TEST(SegmentationGraph, EachTouchingPairLinkedOnce)
{
    std::mt19937 rng(11);
    const int w = 40, h = 30;
    for (int round = 0; round < 20; ++round) {
        std::vector<uint8_t> pixels(size_t(w * h));
        for (auto& p : pixels)
            p = uint8_t(rng() % 6 * 40);
        Graph gr;
        build(gr, w, h, pixels);

        // Pairs found independently, in discovery order per segment.
        std::set<std::pair<const SegmentNode*, const SegmentNode*>> pairs;
        std::map<const SegmentNode*, std::vector<const SegmentNode*>> order;
        auto see = [&](const SegmentNode* r, const SegmentNode* o) {
            if (r == o || pairs.count({std::min(r, o), std::max(r, o)}))
                return;
            pairs.insert({std::min(r, o), std::max(r, o)});
            order[r].push_back(o);
            order[o].push_back(r);
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (y > 0)
                    see(gr.map.at(x, y), gr.map.at(x, y - 1));
                if (x > 0)
                    see(gr.map.at(x, y), gr.map.at(x - 1, y));
            }
        ASSERT_GT(pairs.size(), 10u);
        ASSERT_EQ(gr.edges.size(), 2 * pairs.size());
        for (size_t i = 0; i < gr.edges.size(); i += 2) {
            EXPECT_EQ(gr.edges[i].twin, &gr.edges[i + 1]);
            EXPECT_EQ(gr.edges[i + 1].twin, &gr.edges[i]);
            EXPECT_EQ(gr.edges[i].capacity, 0.0f);
        }
        for (const SegmentNode& s : gr.segments) {
            std::vector<const SegmentNode*> list;
            for (const SegmentEdge* e = s.edges; e; e = e->next) {
                list.push_back(e->neighbour);
                EXPECT_EQ(e->twin->neighbour, &s);
            }
            std::vector<const SegmentNode*> want = order[&s];
            std::reverse(want.begin(), want.end());
            EXPECT_EQ(list, want);
        }
    }
}

TEST(SegmentationGraph, CancelledGatherStops)
{
    Graph gr;
    std::vector<uint8_t> pixels(16, 0);
    pixels[5] = 255;
    build(gr, 4, 4, pixels);
    Ilvex::DataStorage::ProgressData progress;
    progress.cancel = true;
    SegmentEdgeList edges;
    EXPECT_FALSE(gatherSegmentEdges(edges, gr.map, &progress));
}

TEST(SegmentationGraph, AgreesWithMarkerWatershed)
{
    // Four flat blocks of different colours: the regional minima of the
    // gradient are their interiors. OpenCV's watershed from those markers
    // and our catchment regions must agree away from the borders.
    const int w = 64, h = 48;
    cv::Mat img(h, w, CV_8UC3);
    const uint8_t tones[4] = {20, 90, 160, 230};
    std::vector<uint8_t> grey(size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t t = tones[(y < 20 ? 0 : 2) + (x < 37 ? 0 : 1)];
            img.at<cv::Vec3b>(y, x) = cv::Vec3b(t, t, t);
            grey[size_t(y * w + x)] = t;
        }
    cv::GaussianBlur(img, img, cv::Size(5, 5), 1.0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            grey[size_t(y * w + x)] = img.at<cv::Vec3b>(y, x)[0];

    Graph gr;
    build(gr, w, h, grey);

    // Markers: connected components of zero truncated gradient whose
    // neighbours are all higher or equal (flat minima).
    const uint8_t* planes[3] = {grey.data(), grey.data(), grey.data()};
    GradientMatrix g;
    computeGradient(planes, w, w, h, g);
    truncateGradient(g, nullptr);
    cv::Mat flat(h, w, CV_8U);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            flat.at<uint8_t>(y, x) = g.at(x, y) == 0 ? 255 : 0;
    cv::Mat markers;
    const int componentCount = cv::connectedComponents(flat, markers, 4, CV_32S) - 1;
    ASSERT_EQ(componentCount, 4);
    cv::watershed(img, markers);
    EXPECT_EQ(int(gr.segments.size()), componentCount);

    // Majority mapping from watershed regions to segments.
    std::map<int, std::map<const SegmentNode*, int>> overlap;
    int labelled = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int m = markers.at<int>(y, x);
            if (m > 0) {
                ++overlap[m][gr.map.at(x, y)];
                ++labelled;
            }
        }
    int agree = 0;
    std::set<const SegmentNode*> used;
    for (auto& [m, counts] : overlap) {
        auto best = std::max_element(counts.begin(), counts.end(),
                                     [](auto& a, auto& b) { return a.second < b.second; });
        agree += best->second;
        used.insert(best->first);
    }
    EXPECT_EQ(used.size(), overlap.size()) << "regions map to distinct segments";
    EXPECT_GE(agree, labelled * 95 / 100);
}

} // namespace
