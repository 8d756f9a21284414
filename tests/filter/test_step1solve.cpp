// The first step's minimum cut and hole elimination. The cut is checked
// against an independent maximum flow (Boost's Boykov-Kolmogorov, test-only)
// on the same graph: by max-flow/min-cut, the energy of our labelling must
// equal that flow, both with the undecided segments counted as keep and as
// drop. Chains with a known cut, random grids at several smoothness scales,
// random irregular graphs with ties, the repair rules of an orphan, the
// region passes of the hole elimination, its consistency check, progress and
// cancel.

#include "filter/mask/Segmentation.h"
#include "filter/mask/Step1.h"
#include "filter/mask/Step1Solve.h"

#include "datastorage/base/jobs/Progress.h"

// The flow's edge iterators trip GCC's uninitialised-use heuristics in
// Boost's own headers; nothing of ours is hidden by this.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/boykov_kolmogorov_max_flow.hpp>
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <unordered_map>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::VelistromStep1;
using DataStorage::ProgressData;

constexpr float kStrokeCapacity = 1e12f;

struct Node
{
    int label = 0; // terminal: 0 none, 1 drop, 2 keep
    float capacity = 0.0f; // terminal capacity (strokes: never runs out)
    bool fixed = false;
};

struct Link
{
    int a, b;
    float w;
};

struct Problem
{
    std::vector<Node> nodes;
    std::vector<Link> links;
};

// The segment graph of a problem, built the way the preparation and the
// energy terms leave it: each list in reverse order of discovery, both
// directions of a link with the same capacity, strokes as fixed roots.
struct SegmentGraph
{
    explicit SegmentGraph(const Problem& p)
    {
        for (const Node& n : p.nodes) {
            SegmentNode& s = segments.emplace_back();
            s.label = s.tree = n.label;
            s.capacity = n.fixed ? kStrokeCapacity : n.capacity;
            s.fixed = n.fixed ? 1 : 0;
            if (n.fixed)
                s.parentState = 2;
        }
        for (const Link& l : p.links)
            link(l.a, l.b, l.w);
    }

    void link(int i, int j, float w)
    {
        SegmentEdge& a = edges.emplace_back();
        SegmentEdge& b = edges.emplace_back();
        a = {&segments[std::size_t(j)], w, segments[std::size_t(i)].edges, &b};
        b = {&segments[std::size_t(i)], w, segments[std::size_t(j)].edges, &a};
        segments[std::size_t(i)].edges = &a;
        segments[std::size_t(j)].edges = &b;
    }

    std::vector<int> trees() const
    {
        std::vector<int> out;
        for (const SegmentNode& s : segments)
            out.push_back(s.tree);
        return out;
    }

    SegmentList segments;
    SegmentEdgeList edges;
};

// The energy of a labelling from the original terms: a segment pays its
// terminal capacity when it ends on the other side, a link its weight when
// its ends differ.
double energy(const Problem& p, const std::function<bool(std::size_t)>& onDropSide)
{
    double e = 0.0;
    for (std::size_t i = 0; i < p.nodes.size(); ++i) {
        const Node& n = p.nodes[i];
        const double c = n.fixed ? double(kStrokeCapacity) : double(n.capacity);
        if ((n.label == 1 && !onDropSide(i)) || (n.label == 2 && onDropSide(i)))
            e += c;
    }
    for (const Link& l : p.links)
        if (onDropSide(std::size_t(l.a)) != onDropSide(std::size_t(l.b)))
            e += double(l.w);
    return e;
}

double boostMaxFlow(const Problem& p)
{
    using namespace boost;
    using Traits = adjacency_list_traits<vecS, vecS, directedS>;
    using Graph = adjacency_list<
        vecS, vecS, directedS,
        property<vertex_color_t, default_color_type,
                 property<vertex_distance_t, long, property<vertex_predecessor_t, Traits::edge_descriptor>>>,
        property<edge_capacity_t, double,
                 property<edge_residual_capacity_t, double, property<edge_reverse_t, Traits::edge_descriptor>>>>;
    const std::size_t n = p.nodes.size();
    Graph g(n + 2);
    auto cap = get(edge_capacity, g);
    auto rev = get(edge_reverse, g);
    auto pair = [&](std::size_t u, std::size_t v, double uv, double vu) {
        const auto e1 = add_edge(u, v, g).first;
        const auto e2 = add_edge(v, u, g).first;
        cap[e1] = uv;
        cap[e2] = vu;
        rev[e1] = e2;
        rev[e2] = e1;
    };
    const std::size_t drop = n, keep = n + 1;
    for (std::size_t i = 0; i < n; ++i) {
        const Node& node = p.nodes[i];
        const double c = node.fixed ? double(kStrokeCapacity) : double(node.capacity);
        if (node.label == 1)
            pair(drop, i, c, 0.0);
        else if (node.label == 2)
            pair(i, keep, c, 0.0);
    }
    for (const Link& l : p.links)
        pair(std::size_t(l.a), std::size_t(l.b), double(l.w), double(l.w));
    return boykov_kolmogorov_max_flow(g, drop, keep);
}

// Solves p and checks the cut against the independent flow; also that the
// strokes kept their labels and that the trees pass the consistency check.
void expectMinimumCut(const Problem& p, const std::string& what)
{
    SCOPED_TRACE(what);
    SegmentGraph g(p);
    ASSERT_TRUE(Step1::SolveSystem(g.segments));
    const std::vector<int> trees = g.trees();
    const double flow = boostMaxFlow(p);
    const double tolerance = 1e-5 * flow + 1e-9;
    EXPECT_NEAR(energy(p, [&](std::size_t i) { return trees[i] == 1; }), flow, tolerance) << "undecided as keep";
    EXPECT_NEAR(energy(p, [&](std::size_t i) { return trees[i] != 2; }), flow, tolerance) << "undecided as drop";
    for (std::size_t i = 0; i < p.nodes.size(); ++i)
        if (p.nodes[i].fixed) {
            EXPECT_EQ(trees[i], p.nodes[i].label) << "stroke segment " << i;
        }
    // Every segment has a neighbour here, so only a broken tree fails.
    bool linked = true;
    for (const SegmentNode& s : g.segments)
        linked = linked && s.edges;
    if (linked) {
        EXPECT_TRUE(Step1::EliminateHoles(g.segments));
    }
}

// A chain from a drop stroke through free segments to a keep stroke.
Problem chain(const std::vector<float>& weights)
{
    Problem p;
    p.nodes.push_back({1, 0.0f, true});
    for (std::size_t i = 1; i < weights.size(); ++i)
        p.nodes.push_back({});
    p.nodes.push_back({2, 0.0f, true});
    for (std::size_t i = 0; i < weights.size(); ++i)
        p.links.push_back({int(i), int(i + 1), weights[i]});
    return p;
}

TEST(Step1Solve, ChainsCutAtTheirWeakestLinks)
{
    struct Case
    {
        std::vector<float> weights;
        std::vector<int> trees; // strokes at both ends included
    };
    const Case cases[] = {
        {{3, 1, 3}, {1, 1, 2, 2}},
        {{1, 3, 3}, {1, 2, 2, 2}},
        {{3, 3, 1}, {1, 1, 1, 2}},
        // Two equal weakest links: the segment between them may take either
        // label at the same energy and stays undecided.
        {{2, 1, 1, 2}, {1, 1, 0, 2, 2}},
        // Equal capacities everywhere: every cut is minimal.
        {{0.5f, 0.5f, 0.5f, 0.5f}, {1, 0, 0, 0, 2}},
        {{1, 1}, {1, 0, 2}},
        // A link without capacity separates the trees with no flow at all.
        {{1, 0, 1}, {1, 1, 2, 2}},
    };
    for (const Case& c : cases) {
        const Problem p = chain(c.weights);
        SegmentGraph g(p);
        ASSERT_TRUE(Step1::SolveSystem(g.segments));
        EXPECT_EQ(g.trees(), c.trees) << "weights " << ::testing::PrintToString(c.weights);
        expectMinimumCut(p, "chain " + ::testing::PrintToString(c.weights));
    }
}

// A grid of segments with colours from a smooth field plus noise, the
// smoothness weight and colour term formed as the energy terms form them at
// the given lambda, drop strokes along the top row and keep strokes along
// the bottom one. A palette of few colours makes many exact ties.
Problem grid(int w, int h, float lambda, unsigned seed, int palette)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> noise(-40.0f, 40.0f);
    std::vector<std::array<int, 3>> colour(std::size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                float v = 127.5f + 100.0f * std::sin(0.4f * float(x) + float(c)) * std::cos(0.3f * float(y)) + noise(rng);
                int q = std::clamp(int(v), 0, 255);
                if (palette > 0)
                    q = (q * palette / 256) * (255 / std::max(palette - 1, 1));
                colour[std::size_t(y * w + x)][std::size_t(c)] = q;
            }
    const std::array<int, 3> dropColour{200, 60, 60}, keepColour{60, 60, 200};
    auto dist = [](const std::array<int, 3>& a, const std::array<int, 3>& b) {
        int d = 0;
        for (int c = 0; c < 3; ++c)
            d += (a[std::size_t(c)] - b[std::size_t(c)]) * (a[std::size_t(c)] - b[std::size_t(c)]);
        return d;
    };
    Problem p;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto& col = colour[std::size_t(y * w + x)];
            if (y == 0 || y == h - 1) {
                p.nodes.push_back({y == 0 ? 1 : 2, 0.0f, true});
                continue;
            }
            const float t = float(dist(col, dropColour) - dist(col, keepColour))
                            * ((1.0f - lambda) * (1.0f / (3.0f * 255.0f * 255.0f)));
            p.nodes.push_back({t > 0 ? 2 : t < 0 ? 1 : 0, std::fabs(t), false});
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int i = y * w + x;
            for (const int j : {x + 1 < w ? i + 1 : -1, y + 1 < h ? i + w : -1}) {
                if (j < 0)
                    continue;
                const float d2 = float(dist(colour[std::size_t(i)], colour[std::size_t(j)]));
                p.links.push_back({i, j, lambda / (3.0f * d2 + 0.1f)});
            }
        }
    return p;
}

TEST(Step1Solve, GridsCutAtTheMaximumFlow)
{
    for (const float lambda : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f})
        for (const int palette : {0, 3})
            for (unsigned seed = 1; seed <= 3; ++seed) {
                const int w = 6 + int(seed) * 5, h = 5 + int(seed) * 4;
                expectMinimumCut(grid(w, h, lambda, seed, palette),
                                 "lambda " + std::to_string(lambda) + " palette " + std::to_string(palette) + " seed "
                                     + std::to_string(seed));
            }
}

// Irregular graphs like a segmentation's: a spanning chain plus random
// links, weights over several scales (some equal, some 0), terminal terms of
// both kinds, ties and a few strokes.
Problem randomGraph(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pick(0, n - 1), kind(0, 9), scale(-4, 1);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto weight = [&] {
        switch (kind(rng)) {
        case 0:
            return 0.0f;
        case 1:
        case 2:
            return 0.25f; // equal weights make ties
        default:
            return unit(rng) * std::pow(10.0f, float(scale(rng)));
        }
    };
    Problem p;
    for (int i = 0; i < n; ++i) {
        const int k = kind(rng);
        if (k == 0)
            p.nodes.push_back({1, 0.0f, true});
        else if (k == 1)
            p.nodes.push_back({2, 0.0f, true});
        else if (k <= 3)
            p.nodes.push_back({}); // tie of the colour terms
        else
            p.nodes.push_back({k % 2 ? 1 : 2, weight() + 1e-3f, false});
    }
    std::vector<std::pair<int, int>> seen;
    auto add = [&](int a, int b) {
        if (a == b || std::find(seen.begin(), seen.end(), std::make_pair(std::min(a, b), std::max(a, b))) != seen.end())
            return;
        seen.emplace_back(std::min(a, b), std::max(a, b));
        p.links.push_back({a, b, weight()});
    };
    for (int i = 1; i < n; ++i)
        add(i - 1, i);
    for (int i = 0; i < 2 * n; ++i)
        add(pick(rng), pick(rng));
    return p;
}

TEST(Step1Solve, RandomGraphsCutAtTheMaximumFlow)
{
    for (unsigned seed = 1; seed <= 40; ++seed)
        expectMinimumCut(randomGraph(8 + int(seed % 7) * 25, seed), "random graph seed " + std::to_string(seed));
}

// Segment graphs as the preparation makes them: a composite of the two
// sample photographs (one inside a disc over the other) is segmented by
// the step's own routines, each segment gets the colour term of its distance
// to the mean colours under the drop and keep strokes and each touching pair
// its smoothness weight, both at the given lambda.
Problem compositeGraph(float lambda)
{
    const QImage back = QImage(QStringLiteral(ILVEX_SAMPLES_DIR "/chelsea.png")).convertToFormat(QImage::Format_RGB32);
    const QImage front = QImage(QStringLiteral(ILVEX_SAMPLES_DIR "/coffee.png")).convertToFormat(QImage::Format_RGB32);
    if (back.isNull() || front.isNull())
        return {};
    const int w = 220, h = 150;
    std::vector<std::uint8_t> planes[3];
    std::vector<std::uint8_t> stroke(std::size_t(w * h), 0);
    for (auto& pl : planes)
        pl.resize(std::size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = x - 110.0, dy = y - 75.0, r = std::sqrt(dx * dx + dy * dy);
            const QRgb c = r < 50.0 ? front.pixel(2 * x + 60, 2 * y + 50) : back.pixel(2 * x, 2 * y);
            const std::size_t i = std::size_t(y * w + x);
            planes[0][i] = std::uint8_t(qRed(c));
            planes[1][i] = std::uint8_t(qGreen(c));
            planes[2][i] = std::uint8_t(qBlue(c));
            if (r < 20.0 && std::abs(dy) < 3.0)
                stroke[i] = 2;
            else if (r > 62.0 && (y < 6 || x < 6))
                stroke[i] = 1;
        }
    const std::uint8_t* ptr[3] = {planes[0].data(), planes[1].data(), planes[2].data()};
    GradientMatrix gradient;
    computeGradient(ptr, w, w, h, gradient);
    truncateGradient(gradient, nullptr);
    SegmentList segments;
    SegmentMap map;
    tobogganSegments(gradient, segments, map, nullptr);
    sumSegmentColors(ptr, w, map);
    averageSegmentColors(segments);
    SegmentEdgeList edges;
    gatherSegmentEdges(edges, map, nullptr);

    std::unordered_map<const SegmentNode*, int> index;
    for (const SegmentNode& s : segments)
        index.emplace(&s, int(index.size()));
    // Mean stroke colours stand in for the colour models.
    double mean[3][3] = {};
    double count[3] = {};
    for (std::size_t i = 0; i < stroke.size(); ++i)
        if (stroke[i]) {
            count[stroke[i]] += 1;
            for (int c = 0; c < 3; ++c)
                mean[stroke[i]][c] += planes[c][i];
        }
    auto colourOf = [](const SegmentNode& s) {
        return std::array<int, 3>{int(s.color >> 16 & 0xFF), int(s.color >> 8 & 0xFF), int(s.color & 0xFF)};
    };
    Problem p;
    for (const SegmentNode& s : segments) {
        const auto col = colourOf(s);
        float d[3] = {};
        for (int k = 1; k <= 2; ++k)
            for (int c = 0; c < 3; ++c) {
                const float m = float(std::lround(mean[k][c] / std::max(count[k], 1.0)));
                d[k] += (float(col[std::size_t(c)]) - m) * (float(col[std::size_t(c)]) - m);
            }
        const float t = (d[1] - d[2]) * ((1.0f - lambda) * (1.0f / (3.0f * 255.0f * 255.0f)));
        p.nodes.push_back({t > 0 ? 2 : t < 0 ? 1 : 0, std::fabs(t), false});
    }
    for (std::size_t i = 0; i < stroke.size(); ++i)
        if (stroke[i])
            p.nodes[std::size_t(index.at(map.data()[i]))] = {stroke[i], 0.0f, true};
    for (std::size_t k = 0; k + 1 < edges.size(); k += 2) {
        const SegmentNode* a = edges[k + 1].neighbour;
        const SegmentNode* b = edges[k].neighbour;
        const auto ca = colourOf(*a), cb = colourOf(*b);
        int d2 = 0;
        for (std::size_t c = 0; c < 3; ++c)
            d2 += (ca[c] - cb[c]) * (ca[c] - cb[c]);
        p.links.push_back({index.at(a), index.at(b), lambda / (3.0f * float(d2) + 0.1f)});
    }
    return p;
}

TEST(Step1Solve, CompositeSegmentGraphsCutAtTheMaximumFlow)
{
    for (const float lambda : {0.0f, 0.5f, 1.0f}) {
        const Problem p = compositeGraph(lambda);
        ASSERT_GT(p.nodes.size(), 200u) << "samples missing or segmentation degenerate";
        expectMinimumCut(p, "composite, lambda " + std::to_string(lambda));
    }
}

// The repair of a long subtree must not depend on the call stack: the
// weakest link sits next to the drop stroke of a chain of many segments,
// so the push frees the whole chain below it, one child after the other.
TEST(Step1Solve, LongChainCutNextToTheDropStroke)
{
    constexpr int n = 300000;
    std::vector<float> weights(n, 2.0f);
    weights[0] = 1.0f;
    const Problem p = chain(weights);
    SegmentGraph g(p);
    ASSERT_TRUE(Step1::SolveSystem(g.segments));
    std::vector<int> expected(std::size_t(n) + 1, 2);
    expected[0] = 1;
    EXPECT_EQ(g.trees(), expected);
    EXPECT_TRUE(Step1::EliminateHoles(g.segments));
}

// A repair of an orphan s of the given tree with one neighbour b: which
// capacity direction counts and which chains lead to a root.
TEST(Step1Solve, OrphanTakesOnlyNeighboursThatLeadToARoot)
{
    enum BState { BRoot, BChildOfRoot, BChildOfOrphan, BChildOfS };
    struct Case
    {
        int tree;
        float sToB, bToS;
        BState b;
        bool adopted;
    };
    const Case cases[] = {
        {1, 0.0f, 1.0f, BRoot, true}, // drop tree: b feeds s through b->s
        {1, 1.0f, 0.0f, BRoot, false},
        {2, 1.0f, 0.0f, BRoot, true}, // keep tree: s drains into b through s->b
        {2, 0.0f, 1.0f, BRoot, false},
        {1, 1.0f, 1.0f, BChildOfRoot, true},
        {1, 1.0f, 1.0f, BChildOfOrphan, false},
        {2, 1.0f, 1.0f, BChildOfS, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "tree " << c.tree << " b " << int(c.b));
        // s - b - r: r is b's parent (a root or an orphan) unless b hangs
        // from s.
        Problem p;
        p.nodes = {{}, {}, {}};
        p.links = {{0, 1, 1.0f}, {1, 2, 1.0f}};
        SegmentGraph g(p);
        SegmentNode &s = g.segments[0], &b = g.segments[1], &r = g.segments[2];
        SegmentEdge* sb = s.edges;
        sb->capacity = c.sToB;
        sb->twin->capacity = c.bToS;
        for (SegmentNode* x : {&s, &b, &r})
            x->tree = c.tree;
        s.parentState = 1;
        r.parentState = c.b == BChildOfOrphan ? 1 : 2;
        r.label = c.b == BChildOfOrphan ? 0 : c.tree;
        if (c.b == BRoot) {
            b.parentState = 2;
            b.label = c.tree;
        } else if (c.b == BChildOfS) {
            b.parentState = 0;
            b.parent = sb->twin;
            r.label = 0; // r then leads nowhere but through s
            r.parentState = 1;
        } else {
            b.parentState = 0;
            b.parent = b.edges; // the link to r (discovered last, head of the list)
            ASSERT_EQ(b.parent->neighbour, &r);
        }
        Step1::ActiveQueue queue;
        Step1::ProcessOrphan(s, queue);
        if (c.adopted) {
            EXPECT_EQ(s.parentState, 0);
            EXPECT_EQ(s.parent, sb);
            EXPECT_EQ(s.tree, c.tree);
            EXPECT_TRUE(queue.empty());
        } else {
            EXPECT_EQ(s.tree, 0);
            EXPECT_EQ(s.parent, nullptr);
            // The neighbour is queued so it can reach s again; a child of s
            // was repaired first and, finding no root, left the tree too.
            EXPECT_EQ(queue.take(), &b);
            EXPECT_EQ(b.tree, c.b == BChildOfS ? 0 : c.tree);
        }
    }
}

// Small graphs with strong colour terms and weak links, so the cut follows
// the terms; then the regions without a stroke of their label flip.
TEST(Step1Solve, HoleEliminationFlipsRegionsWithoutTheirStroke)
{
    constexpr float weak = 0.01f;
    struct Case
    {
        const char* what;
        Problem p;
        std::vector<int> solved, eliminated;
    };
    const Case cases[] = {
        {"drop island inside keep",
         // 0 keep stroke, 1..3 keep terms around 4 (a drop term), 5 drop
         // stroke next to 1.
         {{{2, 0, true}, {2, 5, false}, {2, 5, false}, {2, 5, false}, {1, 5, false}, {1, 0, true}},
          {{0, 1, weak}, {0, 2, weak}, {0, 3, weak}, {1, 4, weak}, {2, 4, weak}, {3, 4, weak}, {1, 5, weak}}},
         {2, 2, 2, 2, 1, 1},
         {2, 2, 2, 2, 2, 1}},
        {"keep island inside drop",
         {{{1, 0, true}, {1, 5, false}, {2, 5, false}, {2, 0, true}}, {{0, 1, weak}, {1, 2, weak}, {0, 3, weak}}},
         {1, 1, 2, 2},
         {1, 1, 1, 2}},
        {"drop pass first",
         // keep stroke - drop term - keep term - drop stroke: the drop term
         // joins the keep stroke's region in the first pass, so both
         // middle segments end keep (the other order would give drop).
         {{{2, 0, true}, {1, 5, false}, {2, 5, false}, {1, 0, true}}, {{0, 1, weak}, {1, 2, weak}, {2, 3, weak}}},
         {2, 1, 2, 1},
         {2, 2, 2, 1}},
        {"undecided segments are left alone",
         // drop stroke - free - keep stroke with equal links: a tie.
         {{{1, 0, true}, {}, {2, 0, true}}, {{0, 1, 1.0f}, {1, 2, 1.0f}}},
         {1, 0, 2},
         {1, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SegmentGraph g(c.p);
        ASSERT_TRUE(Step1::SolveSystem(g.segments));
        EXPECT_EQ(g.trees(), c.solved);
        ASSERT_TRUE(Step1::EliminateHoles(g.segments));
        EXPECT_EQ(g.trees(), c.eliminated);
        for (const SegmentNode& s : g.segments)
            EXPECT_EQ(s.queued, 0);
    }
}

// Messages and cancel flag of a run around the calls.
struct Running
{
    explicit Running(bool cancelled = false)
    {
        progress.setTotal(1 << 30);
        progress.cancel.store(cancelled);
    }
    ProgressData progress{true};
    std::vector<QString> messages;
    Step1::RunningScope scope{&progress, [this](const QString& text, const QString&) { messages.push_back(text); }};
};

TEST(Step1Solve, CheckFailsOnBrokenTreesAndLonelySegments)
{
    // drop stroke 0 - 1 - 2 keep stroke; the weak link 1-2 is cut, so 1
    // hangs from 0 in the drop tree.
    const Problem p{{{1, 0, true}, {}, {2, 0, true}}, {{0, 1, 5.0f}, {1, 2, 1.0f}}};
    struct Case
    {
        const char* what;
        std::function<void(SegmentGraph&)> damage;
    };
    const Case cases[] = {
        {"one segment without neighbours", [](SegmentGraph& g) { g.segments[1].edges = nullptr; }},
        {"orphan in a tree", [](SegmentGraph& g) { g.segments[1].parentState = 1; }},
        {"still queued", [](SegmentGraph& g) { g.segments[1].queued = 1; }},
        {"parent link missing", [](SegmentGraph& g) { g.segments[1].parent = nullptr; }},
        {"parent link without neighbour", [](SegmentGraph& g) { g.segments[1].parent->neighbour = nullptr; }},
        {"parent in the other tree", [](SegmentGraph& g) { g.segments[0].tree = 2; g.segments[0].fixed = 0; }},
        {"root with a parent", [](SegmentGraph& g) {
             g.segments[1].parentState = 2;
             g.segments[1].label = 1;
         }},
        {"stroke that is no root", [](SegmentGraph& g) {
             g.segments[2].parentState = 0;
             g.segments[2].parent = g.segments[2].edges;
         }},
        {"stroke outside its tree", [](SegmentGraph& g) { g.segments[2].tree = 1; g.segments[2].parentState = 2; }},
    };
    {
        SegmentGraph g(p);
        ASSERT_TRUE(Step1::SolveSystem(g.segments));
        ASSERT_EQ(g.trees(), (std::vector<int>{1, 1, 2}));
        ASSERT_EQ(g.segments[1].parentState, 0);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SegmentGraph g(p);
        ASSERT_TRUE(Step1::SolveSystem(g.segments));
        c.damage(g);
        Running run;
        EXPECT_FALSE(Step1::EliminateHoles(g.segments));
        EXPECT_EQ(run.messages, std::vector<QString>{QStringLiteral("EliminateHoles(): check failed")});
        EXPECT_TRUE(run.progress.cancel.load());
    }
    {
        SCOPED_TRACE("an image of one segment");
        Problem one{{{1, 0, true}}, {}};
        SegmentGraph g(one);
        ASSERT_TRUE(Step1::SolveSystem(g.segments));
        Running run;
        EXPECT_FALSE(Step1::EliminateHoles(g.segments));
        EXPECT_EQ(run.messages, std::vector<QString>{QStringLiteral("EliminateHoles(): check failed")});
    }
}

TEST(Step1Solve, ProgressStepsAndCancel)
{
    const Problem p = grid(9, 7, 0.5f, 5, 0);
    const int n = int(p.nodes.size());
    {
        SegmentGraph g(p);
        Running run;
        ASSERT_TRUE(Step1::SolveSystem(g.segments));
        EXPECT_EQ(run.progress.done.load(), 7 * n);
        ASSERT_TRUE(Step1::EliminateHoles(g.segments));
        EXPECT_EQ(run.progress.done.load(), 7 * n + n + 2);
        EXPECT_TRUE(run.messages.empty());
    }
    {
        SegmentGraph g(p);
        Running run(true);
        EXPECT_FALSE(Step1::SolveSystem(g.segments));
        EXPECT_EQ(run.progress.done.load(), 1) << "stops at the first segment";
    }
    {
        SegmentGraph g(p);
        ASSERT_TRUE(Step1::SolveSystem(g.segments));
        const std::vector<int> before = g.trees();
        Running run(true);
        EXPECT_FALSE(Step1::EliminateHoles(g.segments));
        EXPECT_TRUE(run.messages.empty()) << "cancel shows no message";
        EXPECT_EQ(g.trees(), before);
    }
}

} // namespace
