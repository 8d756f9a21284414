// The raster layer transform kernels on 4000 x 3000 opaque RGBA photo planes
// (8-bit, 16-bit, float) against OpenCV's warpAffine / warpPerspective with
// WARP_INVERSE_MAP (nearest, linear, cubic), and the bilinear kernel also
// against pixman's bilinear transform (8-bit, premultiplied a8r8g8b8, which
// an opaque plane does not change).
//
// Transforms, each about the image centre: a rotation by 30 degrees, scale
// 1.7, scale 0.3 and a mild perspective. The destination is a window of at
// most 2048 x 2048 pixels around the transformed centre (the whole output at
// scale 0.3), the same window on every side. Everything runs on one thread
// (BenchSupport::OneThread): our kernels run on the calling thread anyway,
// and their source reads are kept off the worker pool.
//
// At scale 0.3 our bilinear and bicubic kernels box-reduce the source by 3
// before sampling and the warps do not; the pairs "area then warp" time
// cv::resize INTER_AREA by the whole factor 3 followed by the warp of the
// reduced image, which is the like-for-like pair there.

#include "BenchThreads.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/transform/MatrixInverse.h"
#include "document/transform/TransformKernels.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

constexpr int SrcW = 4000;
constexpr int SrcH = 3000;
constexpr int Window = 2048;
constexpr std::uint32_t kRGBA =
    (1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Blue) | (1u << ChannelId_Alpha);
const ChannelId kIds[4] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha};

// The photo once per sample type: our plane and the same pixels as a
// four-channel matrix. Smooth gradients with some noise, opaque.
template <class T>
struct Source {
    PixelPlane plane{kRGBA, channelTypeOf<T>(), ISize(SrcW, SrcH)};
    cv::Mat mat;

    Source()
    {
        const int type = std::is_same_v<T, std::uint8_t> ? CV_8UC4 : std::is_same_v<T, std::uint16_t> ? CV_16UC4 : CV_32FC4;
        mat = cv::Mat(SrcH, SrcW, type);
        double full = 1.0;
        if constexpr (!std::is_same_v<T, float>)
            full = double(T(~T(0)));
        std::vector<T> ch(size_t(SrcW) * SrcH);
        std::uint32_t seed = 12345;
        for (int c = 0; c < 4; ++c) {
            for (int y = 0; y < SrcH; ++y)
                for (int x = 0; x < SrcW; ++x) {
                    seed = seed * 1664525u + 1013904223u;
                    double u = 0.5 + 0.39 * std::sin(x * (0.01 + 0.003 * c)) * std::cos(y * 0.013) +
                               (double(seed >> 28) - 8.0) / 255.0;
                    u = c == 3 ? 1.0 : std::clamp(u, 0.0, 1.0);
                    T v;
                    if constexpr (std::is_same_v<T, float>)
                        v = float(u);
                    else
                        v = T(std::lround(u * full));
                    ch[size_t(y) * SrcW + x] = v;
                    mat.ptr<T>(y)[x * 4 + c] = v;
                }
            setData(*plane.channelForWrite(kIds[c]), IRect(0, 0, SrcW, SrcH), ch.data(), unsigned(SrcW * sizeof(T)));
        }
    }
};

template <class T>
const Source<T>& source()
{
    static const Source<T> s;
    return s;
}

enum Xform { Rotate30, Scale17, Scale03, Perspective };
enum Kind { Nearest, Linear, Cubic };

// The forward matrix (source to destination) about the centre and the
// destination window; then the destination-to-source matrix of the window.
struct Setup {
    QTransform dstToSrc;
    int w = 0, h = 0;
    bool projective = false;
};

Setup setup(int x)
{
    QTransform f;
    const QTransform centre = QTransform::fromTranslate(-SrcW / 2.0, -SrcH / 2.0);
    switch (x) {
    case Rotate30: f = centre * QTransform().rotate(30); break;
    case Scale17: f = centre * QTransform::fromScale(1.7, 1.7); break;
    case Scale03: f = centre * QTransform::fromScale(0.3, 0.3); break;
    default: f = centre * QTransform(1, 0, 0.00005, 0, 1, 0.00002, 0, 0, 1); break;
    }
    Setup s;
    s.projective = x == Perspective;
    s.w = x == Scale03 ? int(SrcW * 0.3) : Window;
    s.h = x == Scale03 ? int(SrcH * 0.3) : Window;
    // The window's centre on the transformed centre (the origin of f).
    f = f * QTransform::fromTranslate(s.w / 2.0, s.h / 2.0);
    QTransform inv;
    Document::InvertByCofactors(f, inv);
    s.dstToSrc = inv;
    return s;
}

// OpenCV's index-space matrix for our centre-based destination-to-source
// matrix: s = M(x + 0.5, y + 0.5) - 0.5.
cv::Matx33d opencvMatrix(const QTransform& m)
{
    const double X[3] = {m.m11(), m.m21(), 0.5 * (m.m11() + m.m21()) + m.m31()};
    const double Y[3] = {m.m12(), m.m22(), 0.5 * (m.m12() + m.m22()) + m.m32()};
    const double W[3] = {m.m13(), m.m23(), 0.5 * (m.m13() + m.m23()) + m.m33()};
    return cv::Matx33d(X[0] - 0.5 * W[0], X[1] - 0.5 * W[1], X[2] - 0.5 * W[2], Y[0] - 0.5 * W[0],
                       Y[1] - 0.5 * W[1], Y[2] - 0.5 * W[2], W[0], W[1], W[2]);
}

// args: transform, kernel.
template <class T>
void BM_Transform_Ours(benchmark::State& state)
{
    const Source<T>& src = source<T>();
    const BenchSupport::OneThread one;
    const Setup s = setup(int(state.range(0)));
    const int kind = int(state.range(1));
    PixelPlane dst(kRGBA, channelTypeOf<T>(), ISize(s.w, s.h));
    const IRect all(0, 0, s.w, s.h);
    const auto run = [&] {
        switch (kind) {
        case Nearest: return Document::TransformNearest<T>(src.plane, dst, all, s.dstToSrc, nullptr, nullptr);
        case Linear: return Document::TransformBilinear<T>(src.plane, dst, all, s.dstToSrc, nullptr, nullptr);
        default: return Document::TransformBicubic<T>(src.plane, dst, all, s.dstToSrc, nullptr, nullptr);
        }
    };
    run(); // the destination tiles exist from here on, as OpenCV's output does
    for (auto _ : state) {
        run();
        benchmark::ClobberMemory();
    }
    BenchSupport::setThreads(state, 1);
    state.SetItemsProcessed(state.iterations() * std::int64_t(s.w) * s.h);
}

int cvInterpolation(int kind)
{
    return kind == Nearest ? cv::INTER_NEAREST : kind == Linear ? cv::INTER_LINEAR : cv::INTER_CUBIC;
}

void warp(const cv::Mat& in, cv::Mat& out, const Setup& s, const cv::Matx33d& H, int kind)
{
    const int flags = cvInterpolation(kind) | cv::WARP_INVERSE_MAP;
    if (s.projective)
        cv::warpPerspective(in, out, cv::Mat(H), cv::Size(s.w, s.h), flags, cv::BORDER_CONSTANT);
    else
        cv::warpAffine(in, out, cv::Mat(H.get_minor<2, 3>(0, 0)), cv::Size(s.w, s.h), flags, cv::BORDER_CONSTANT);
}

// args: transform, kernel.
template <class T>
void BM_Transform_OpenCV(benchmark::State& state)
{
    const Source<T>& src = source<T>();
    const BenchSupport::OneThread one;
    const Setup s = setup(int(state.range(0)));
    const int kind = int(state.range(1));
    const cv::Matx33d H = opencvMatrix(s.dstToSrc);
    cv::Mat out(s.h, s.w, src.mat.type());
    warp(src.mat, out, s, H, kind);
    for (auto _ : state) {
        warp(src.mat, out, s, H, kind);
        benchmark::ClobberMemory();
    }
    BenchSupport::setThreads(state, BenchSupport::openCvThreads());
    state.SetItemsProcessed(state.iterations() * std::int64_t(s.w) * s.h);
}

// Scale 0.3: INTER_AREA by the whole factor 3, then the warp of the reduced
// image by the remaining 0.9. args: kernel.
template <class T>
void BM_Transform_OpenCVAreaThenWarp(benchmark::State& state)
{
    const Source<T>& src = source<T>();
    const BenchSupport::OneThread one;
    Setup s = setup(Scale03);
    const int kind = int(state.range(0));
    // Reduced pixel X covers source pixels 3X .. 3X + 2: source position
    // p = 3 q, so the reduced image's centre-based matrix is M / 3.
    s.dstToSrc = s.dstToSrc * QTransform::fromScale(1.0 / 3.0, 1.0 / 3.0);
    const cv::Matx33d H = opencvMatrix(s.dstToSrc);
    cv::Mat small, out(s.h, s.w, src.mat.type());
    const auto run = [&] {
        cv::resize(src.mat, small, cv::Size(SrcW / 3, SrcH / 3), 0, 0, cv::INTER_AREA);
        warp(small, out, s, H, kind);
    };
    run();
    for (auto _ : state) {
        run();
        benchmark::ClobberMemory();
    }
    BenchSupport::setThreads(state, BenchSupport::openCvThreads());
    state.SetItemsProcessed(state.iterations() * std::int64_t(s.w) * s.h);
}

// pixman's bilinear transform of the 8-bit photo (a8r8g8b8). args: transform.
void BM_Transform_PixmanBilinear(benchmark::State& state)
{
    const Source<std::uint8_t>& src = source<std::uint8_t>();
    const Setup s = setup(int(state.range(0)));
    std::vector<std::uint32_t> in(size_t(SrcW) * SrcH), out(size_t(s.w) * s.h);
    for (int y = 0; y < SrcH; ++y)
        for (int x = 0; x < SrcW; ++x) {
            const std::uint8_t* p = src.mat.ptr<std::uint8_t>(y) + x * 4;
            in[size_t(y) * SrcW + x] = std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 |
                                       std::uint32_t(p[1]) << 8 | p[2];
        }
    pixman_image_t* srcImg = pixman_image_create_bits(PIXMAN_a8r8g8b8, SrcW, SrcH, in.data(), SrcW * 4);
    pixman_image_t* dstImg = pixman_image_create_bits(PIXMAN_a8r8g8b8, s.w, s.h, out.data(), s.w * 4);
    // pixman maps destination pixel centres to source coordinates (column
    // vectors): the transpose of our row-vector matrix.
    const QTransform& m = s.dstToSrc;
    pixman_transform_t t;
    const double v[3][3] = {{m.m11(), m.m21(), m.m31()}, {m.m12(), m.m22(), m.m32()}, {m.m13(), m.m23(), m.m33()}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            t.matrix[i][j] = pixman_double_to_fixed(v[i][j]);
    pixman_image_set_transform(srcImg, &t);
    pixman_image_set_filter(srcImg, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(srcImg, PIXMAN_REPEAT_NONE);
    const auto run = [&] {
        pixman_image_composite32(PIXMAN_OP_SRC, srcImg, nullptr, dstImg, 0, 0, 0, 0, 0, 0, s.w, s.h);
    };
    run();
    for (auto _ : state) {
        run();
        benchmark::ClobberMemory();
    }
    pixman_image_unref(srcImg);
    pixman_image_unref(dstImg);
    BenchSupport::setThreads(state, 1);
    state.SetItemsProcessed(state.iterations() * std::int64_t(s.w) * s.h);
}

void xformsAndKernels(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"xform", "kernel"});
    for (int x = Rotate30; x <= Perspective; ++x)
        for (int k = Nearest; k <= Cubic; ++k)
            b->Args({x, k});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK_TEMPLATE(BM_Transform_Ours, std::uint8_t)->Apply(xformsAndKernels);
BENCHMARK_TEMPLATE(BM_Transform_OpenCV, std::uint8_t)->Apply(xformsAndKernels);
BENCHMARK_TEMPLATE(BM_Transform_Ours, std::uint16_t)->Apply(xformsAndKernels);
BENCHMARK_TEMPLATE(BM_Transform_OpenCV, std::uint16_t)->Apply(xformsAndKernels);
BENCHMARK_TEMPLATE(BM_Transform_Ours, float)->Apply(xformsAndKernels);
BENCHMARK_TEMPLATE(BM_Transform_OpenCV, float)->Apply(xformsAndKernels);
BENCHMARK_TEMPLATE(BM_Transform_OpenCVAreaThenWarp, std::uint8_t)
    ->ArgName("kernel")->Arg(Linear)->Arg(Cubic)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Transform_OpenCVAreaThenWarp, std::uint16_t)
    ->ArgName("kernel")->Arg(Linear)->Arg(Cubic)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Transform_OpenCVAreaThenWarp, float)
    ->ArgName("kernel")->Arg(Linear)->Arg(Cubic)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Transform_PixmanBilinear)->ArgName("xform")->DenseRange(Rotate30, Perspective)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
