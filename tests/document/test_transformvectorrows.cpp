// The transform kernels with their vector rows (positions, indices and taps
// in SSE2 lanes, the separable scale paths) against the same kernels on the
// scalar walk, byte for byte: every kernel and sample type, rotations, pure
// and mixed scales with and without box reduction, mirrors and perspective
// (with and without a horizon), sources with edge values (0, full scale;
// NaN, infinities, -0 and values off 0..1 for float), odd sizes and offsets,
// on RGBA, on four colour channels with alpha and on RGB without alpha.

#include "datastorage/DataStorageTestSupport.h"

#include "document/transform/TransformKernels.h"

#include "datastorage/base/SimdLevel.h"

#include "datastorage/plane/PixelPlane.h"

#include <gtest/gtest.h>

#include <QTransform>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::Document;
using DataStorage::PixelPlane;
using DataStorageTest::Image;

using Ids = std::vector<ChannelId>;
const Ids kRGBA = {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha};
const Ids kCMYKA = {ChannelId_Cyan, ChannelId_Magenta, ChannelId_Yellow, ChannelId_Black, ChannelId_Alpha};
const Ids kRGB = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};

std::uint32_t maskOf(const Ids& ids)
{
    std::uint32_t m = 0;
    for (ChannelId id : ids)
        m |= 1u << id;
    return m;
}

template <class T>
T edgeSample(std::mt19937& rng)
{
    if constexpr (std::is_same_v<T, float>) {
        const float inf = std::numeric_limits<float>::infinity();
        const float special[] = {0.0f, -0.0f, 1.0f, std::nanf(""), inf, -inf, 2.0f, -1.0f, 1e30f, 1e-40f};
        return rng() % 5 == 0 ? special[rng() % std::size(special)] : float(rng() % 10001) / 10000.0f;
    } else {
        const std::uint32_t full = DataStorage::sampleMax<T>();
        const std::uint32_t r = rng() % 5;
        return T(r == 0 ? 0 : r == 1 ? full : rng() % (full + 1));
    }
}

// Colours of edge values; alpha opaque (the fast paths' tiles) or, with
// varying alpha, random as the colours. With uniformTiles every third tile
// of each colour channel holds one edge value (kernels that read the tiles
// themselves meet both kinds in one read rectangle).
template <class T>
PixelPlane sourcePlane(std::mt19937& rng, ISize size, bool varyingAlpha, const Ids& ids, bool uniformTiles = false)
{
    PixelPlane p(maskOf(ids), DataStorage::channelTypeOf<T>(), size);
    for (ChannelId id : ids) {
        Image<T> im(size.width, size.height);
        for (T& v : im.px)
            v = id == ChannelId_Alpha && !varyingAlpha ? T(DataStorage::sampleMax<T>()) : edgeSample<T>(rng);
        DataStorageTest::writeChannel(*p.channelForWrite(id), im);
        if (uniformTiles && id != ChannelId_Alpha) {
            DataStorage::DataChannel& ch = *p.channelForWrite(id);
            for (int slot = int(id) % 3; slot < ch.tileCount(); slot += 3) {
                const T v = edgeSample<T>(rng);
                ch.setTileValue(slot, &v);
            }
        }
    }
    return p;
}

template <class T>
using Kernel = bool (*)(const PixelPlane&, PixelPlane&, const IRect&, const QTransform&,
                        DataStorage::ProgressData*, const T*);

struct Case {
    const char* name;
    QTransform m; // destination to source
};

std::vector<Case> cases(ISize src)
{
    const double cx = src.width / 2.0, cy = src.height / 2.0;
    const auto about = [&](const QTransform& f) {
        // f about the source centre, the destination centred on (90, 80).
        const QTransform fwd = QTransform::fromTranslate(-cx, -cy) * f * QTransform::fromTranslate(90, 80);
        return fwd.inverted();
    };
    return {
        {"rotate 30", about(QTransform().rotate(30))},
        {"rotate 90", about(QTransform().rotate(90))},
        {"scale 1.7", about(QTransform::fromScale(1.7, 1.7))},
        {"scale 0.3", about(QTransform::fromScale(0.3, 0.3))},
        {"scale 0.45 x 1.3", about(QTransform::fromScale(0.45, 1.3))},
        {"scale 2 x 0.7", about(QTransform::fromScale(2.0, 0.7))},
        {"mirror 1.3", about(QTransform::fromScale(-1.3, 1.3))},
        {"mirror 0.4", about(QTransform::fromScale(0.4, -0.4))},
        // Whole and half steps: positions on the nearest kernel's ties.
        {"scale 2 at halves", QTransform::fromScale(0.5, 0.5) * QTransform::fromTranslate(0.25, -0.25)},
        {"identity", QTransform()},
        {"skew", about(QTransform().shear(0.3, -0.1))},
        {"perspective", about(QTransform(1, 0, 0.0005, 0, 1, 0.0002, 0, 0, 1))},
        {"perspective scaled", about(QTransform(0.6, 0.1, 0.001, -0.1, 0.7, -0.0007, 0, 0, 1))},
        {"horizon", QTransform(1, 0, 0.01, 0, 1, 0.004, -40, -30, 1)},
    };
}

template <class T>
std::vector<std::vector<unsigned char>> bytesOf(const PixelPlane& p, const Ids& ids)
{
    std::vector<std::vector<unsigned char>> out;
    for (ChannelId id : ids) {
        const Image<T> im = DataStorageTest::fromChannel<T>(*p.channel(id));
        std::vector<unsigned char> b(im.px.size() * sizeof(T));
        std::memcpy(b.data(), im.px.data(), b.size());
        out.push_back(std::move(b));
    }
    return out;
}

template <class T>
void vectorRowsMatchScalar(bool varyingAlpha, const Ids& ids = kRGBA, bool uniformTiles = false)
{
    std::mt19937 rng(2024);
    const ISize srcSize(203, 157);
    const PixelPlane src = sourcePlane<T>(rng, srcSize, varyingAlpha, ids, uniformTiles);
    const ISize dstSize(190, 171);
    const IRect rects[] = {IRect(0, 0, 190, 171), IRect(3, 5, 187, 166)};
    const std::pair<const char*, Kernel<T>> kernels[] = {
        {"nearest", &TransformNearest<T>}, {"bilinear", &TransformBilinear<T>}, {"bicubic", &TransformBicubic<T>}};
    for (const Case& c : cases(srcSize))
        for (const auto& [name, kernel] : kernels)
            for (const IRect& rect : rects) {
                SCOPED_TRACE(std::string(c.name) + " / " + name + " / rect at " + std::to_string(rect.left));
                std::vector<std::vector<unsigned char>> results[2];
                for (int vector = 0; vector < 2; ++vector) {
                    Testing::setVectorRows(vector == 1);
                    PixelPlane dst(maskOf(ids), DataStorage::channelTypeOf<T>(), dstSize);
                    ASSERT_TRUE(kernel(src, dst, rect, c.m, nullptr, nullptr));
                    results[vector] = bytesOf<T>(dst, ids);
                }
                Testing::setVectorRows(true);
                for (size_t ch = 0; ch < ids.size(); ++ch) {
                    const auto& a = results[0][ch];
                    const auto& b = results[1][ch];
                    ASSERT_EQ(a.size(), b.size());
                    // Float: where two NaN meet, the one kept depends on the
                    // operand order a compiler gives an addition, so any NaN
                    // stands for NaN; every other value must have its bits.
                    size_t first = a.size();
                    for (size_t i = 0; i < a.size() && first == a.size(); i += sizeof(T))
                        if (std::memcmp(&a[i], &b[i], sizeof(T)) != 0) {
                            T x, y;
                            std::memcpy(&x, &a[i], sizeof(T));
                            std::memcpy(&y, &b[i], sizeof(T));
                            if (!(std::isnan(double(x)) && std::isnan(double(y))))
                                first = i;
                        }
                    const size_t px = first / sizeof(T);
                    EXPECT_EQ(first, a.size()) << "channel " << int(ids[ch]) << " differs first at ("
                                               << px % dstSize.width << ", " << px / dstSize.width << ")";
                }
            }
}

TEST(TransformVectorRows, OpaqueMatchScalar8) { vectorRowsMatchScalar<std::uint8_t>(false); }
TEST(TransformVectorRows, OpaqueMatchScalar16) { vectorRowsMatchScalar<std::uint16_t>(false); }
TEST(TransformVectorRows, OpaqueMatchScalarFloat) { vectorRowsMatchScalar<float>(false); }
TEST(TransformVectorRows, VaryingAlphaMatchScalar8) { vectorRowsMatchScalar<std::uint8_t>(true); }
TEST(TransformVectorRows, VaryingAlphaMatchScalarFloat) { vectorRowsMatchScalar<float>(true); }
// Four colour channels (the interleaved four-channel rows) and no alpha (the
// colours over the fill).
TEST(TransformVectorRows, FourColoursMatchScalar8) { vectorRowsMatchScalar<std::uint8_t>(false, kCMYKA); }
TEST(TransformVectorRows, FourColoursMatchScalar16) { vectorRowsMatchScalar<std::uint16_t>(false, kCMYKA); }
TEST(TransformVectorRows, FourColoursMatchScalarFloat) { vectorRowsMatchScalar<float>(false, kCMYKA); }
TEST(TransformVectorRows, NoAlphaMatchScalar8) { vectorRowsMatchScalar<std::uint8_t>(false, kRGB); }
TEST(TransformVectorRows, NoAlphaMatchScalarFloat) { vectorRowsMatchScalar<float>(false, kRGB); }
// Uniform and data tiles side by side in the source.
TEST(TransformVectorRows, UniformTilesMatchScalar8) { vectorRowsMatchScalar<std::uint8_t>(false, kRGBA, true); }
TEST(TransformVectorRows, UniformTilesMatchScalar16) { vectorRowsMatchScalar<std::uint16_t>(false, kRGBA, true); }
TEST(TransformVectorRows, UniformTilesMatchScalarFloat) { vectorRowsMatchScalar<float>(false, kRGBA, true); }

// Pure scales and perspective over a source of many tiles, some of them
// uniform, against the scalar walk: the nearest kernel's rows read straight
// from the source tiles (a shrink's rows spread over several tile rows and
// columns, the columns cut by the read rectangle's edges) and the
// perspective positions in wide lanes, with the wide rows on and off.
//
// The target as the kernel finds it: fresh (the pre-fill's shared tiles,
// which the sampled rows take over only where they write), or holding
// samples of its own in tiles shared with another plane (copied outside
// the written area only), with a fill of edge values; float sources then
// also hold NaNs with payloads of both signs.
enum class Target { Fresh, Shared, Filled };

template <class T>
void manyTilesMatchScalar(const Ids& ids, Target target = Target::Fresh)
{
    std::mt19937 rng(77);
    const ISize srcSize(611, 409);
    PixelPlane src = sourcePlane<T>(rng, srcSize, false, ids, true);
    const ISize dstSize(233, 197);
    PixelPlane prior(maskOf(ids), DataStorage::channelTypeOf<T>(), dstSize);
    std::vector<T> fill;
    if (target != Target::Fresh) {
        prior = sourcePlane<T>(rng, dstSize, false, ids);
        for (ChannelId id : ids)
            if (id != ChannelId_Alpha)
                fill.push_back(edgeSample<T>(rng));
        if constexpr (std::is_same_v<T, float>) {
            const std::uint32_t payloads[] = {0x7fc01234u, 0xffc00001u, 0x7fa5a5a5u, 0xfff0000fu};
            for (ChannelId id : ids) {
                if (id == ChannelId_Alpha)
                    continue;
                Image<T> im = DataStorageTest::fromChannel<T>(*src.channel(id));
                for (std::size_t i = rng() % 5; i < im.px.size(); i += 1 + rng() % 9)
                    std::memcpy(&im.px[i], &payloads[rng() % std::size(payloads)], sizeof(float));
                DataStorageTest::writeChannel(*src.channelForWrite(id), im);
            }
        }
    }
    const IRect rects[] = {IRect(0, 0, 233, 197), IRect(3, 5, 230, 190), IRect(67, 1, 131, 196)};
    const double cx = srcSize.width / 2.0, cy = srcSize.height / 2.0;
    const auto about = [&](const QTransform& f, double x, double y) {
        return (QTransform::fromTranslate(-cx, -cy) * f * QTransform::fromTranslate(x, y)).inverted();
    };
    const Case table[] = {
        {"scale 0.3", about(QTransform::fromScale(0.3, 0.3), 116, 98)},
        {"scale 0.3 off centre", about(QTransform::fromScale(0.3, 0.3), 140.5, 61.25)},
        {"scale 0.13 x 0.37", about(QTransform::fromScale(0.13, 0.37), 116, 98)},
        {"scale 0.07", about(QTransform::fromScale(0.07, 0.07), 100, 90)},
        {"mirror 0.3", about(QTransform::fromScale(-0.3, 0.3), 116, 98)},
        {"flip 0.45", about(QTransform::fromScale(0.45, -0.45), 116, 98)},
        {"scale 1.7", about(QTransform::fromScale(1.7, 1.7), 116, 98)},
        {"scale 0.5 at halves", QTransform::fromScale(2.0, 2.0) * QTransform::fromTranslate(0.5, -1.5)},
        {"perspective", about(QTransform(1, 0, 0.0005, 0, 1, 0.0002, 0, 0, 1), 116, 98)},
        {"perspective shrink", about(QTransform(0.4, 0.05, 0.0008, -0.03, 0.5, -0.0006, 0, 0, 1), 116, 98)},
        {"horizon", QTransform(1, 0, 0.01, 0, 1, 0.004, -40, -30, 1)},
    };
    for (const Case& c : table)
        for (const IRect& rect : rects) {
            SCOPED_TRACE(std::string(c.name) + " / rect at " + std::to_string(rect.left));
            std::vector<std::vector<unsigned char>> results[3];
            for (int run = 0; run < 3; ++run) {
                // The scalar walk, the SSE2 rows, the rows in their widest form.
                Testing::setVectorRows(run > 0);
                DataStorage::Testing::allowWideRows(run == 2);
                PixelPlane dst(maskOf(ids), DataStorage::channelTypeOf<T>(), dstSize);
                if (target != Target::Fresh)
                    dst = prior;
                ASSERT_TRUE(TransformNearest<T>(src, dst, rect, c.m, nullptr,
                                                target == Target::Filled ? fill.data() : nullptr));
                results[run] = bytesOf<T>(dst, ids);
            }
            Testing::setVectorRows(true);
            DataStorage::Testing::allowWideRows(true);
            for (int run = 1; run < 3; ++run)
                for (size_t ch = 0; ch < ids.size(); ++ch)
                    EXPECT_TRUE(results[0][ch] == results[run][ch])
                        << "channel " << int(ids[ch]) << (run == 1 ? " (SSE2)" : " (wide)");
        }
}

TEST(TransformVectorRows, NearestManyTilesMatchScalar8) { manyTilesMatchScalar<std::uint8_t>(kRGBA); }
TEST(TransformVectorRows, NearestManyTilesMatchScalar16) { manyTilesMatchScalar<std::uint16_t>(kRGBA); }
TEST(TransformVectorRows, NearestManyTilesMatchScalarFloat) { manyTilesMatchScalar<float>(kRGBA); }
TEST(TransformVectorRows, NearestManyTilesNoAlphaMatchScalar16) { manyTilesMatchScalar<std::uint16_t>(kRGB); }
// Over a target that holds samples already, and over the fill colour.
TEST(TransformVectorRows, NearestManyTilesOverSharedTarget)
{
    manyTilesMatchScalar<std::uint8_t>(kRGBA, Target::Shared);
    manyTilesMatchScalar<std::uint16_t>(kRGBA, Target::Shared);
    manyTilesMatchScalar<float>(kRGBA, Target::Shared);
}
TEST(TransformVectorRows, NearestManyTilesOverFill)
{
    manyTilesMatchScalar<std::uint16_t>(kRGB, Target::Filled);
    manyTilesMatchScalar<float>(kRGB, Target::Filled);
    manyTilesMatchScalar<float>(kCMYKA, Target::Filled);
}

template <class T>
bool sameSamples(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i += sizeof(T)) {
        T x, y;
        std::memcpy(&x, &a[i], sizeof(T));
        std::memcpy(&y, &b[i], sizeof(T));
        if (std::memcmp(&x, &y, sizeof(T)) != 0 && !(std::isnan(double(x)) && std::isnan(double(y))))
            return false;
    }
    return true;
}

// The bilinear and bicubic kernels over a source of many tiles, some of
// them uniform, against the scalar walk, with the wide rows on and off:
// rotations, shears, scales with and without reduction along either axis,
// mirrors and perspective, so that the fast paths' tiles cross source
// tiles, reach the source's edges and end on rows of every length.
template <class T>
void scaledManyTilesMatchScalar(const Ids& ids)
{
    std::mt19937 rng(83);
    const ISize srcSize(611, 409);
    const PixelPlane src = sourcePlane<T>(rng, srcSize, false, ids, true);
    const ISize dstSize(233, 197);
    const IRect rects[] = {IRect(0, 0, 233, 197), IRect(3, 5, 230, 190), IRect(67, 1, 131, 196)};
    const double cx = srcSize.width / 2.0, cy = srcSize.height / 2.0;
    const auto about = [&](const QTransform& f, double x, double y) {
        return (QTransform::fromTranslate(-cx, -cy) * f * QTransform::fromTranslate(x, y)).inverted();
    };
    const Case table[] = {
        {"rotate 30", about(QTransform().rotate(30), 116, 98)},
        {"rotate -17 scaled", about(QTransform().rotate(-17).scale(0.8, 0.8), 120.5, 90.25)},
        {"rotate 30 to the edges", about(QTransform().rotate(30).scale(0.45, 0.45), 116, 98)},
        {"skew", about(QTransform().shear(0.3, -0.1), 116, 98)},
        {"scale 1.7", about(QTransform::fromScale(1.7, 1.7), 116, 98)},
        {"scale 0.45 x 1.3", about(QTransform().rotate(3).scale(0.45, 1.3), 116, 98)},
        {"scale 1.2 x 0.3", about(QTransform().rotate(-5).scale(1.2, 0.3), 116, 98)},
        {"mirror 1.3", about(QTransform().rotate(12).scale(-1.3, 1.3), 116, 98)},
        {"fraction shift", QTransform::fromTranslate(0.37, 0.61)},
        {"perspective", about(QTransform(1, 0, 0.0005, 0, 1, 0.0002, 0, 0, 1), 116, 98)},
        {"perspective shrink", about(QTransform(0.4, 0.05, 0.0008, -0.03, 0.5, -0.0006, 0, 0, 1), 116, 98)},
        {"horizon", QTransform(1, 0, 0.01, 0, 1, 0.004, -40, -30, 1)},
    };
    const std::pair<const char*, Kernel<T>> kernels[] = {{"bilinear", &TransformBilinear<T>},
                                                         {"bicubic", &TransformBicubic<T>}};
    for (const Case& c : table)
        for (const auto& [name, kernel] : kernels)
            for (const IRect& rect : rects) {
                SCOPED_TRACE(std::string(c.name) + " / " + name + " / rect at " + std::to_string(rect.left));
                std::vector<std::vector<unsigned char>> results[3];
                for (int run = 0; run < 3; ++run) {
                    // The scalar walk, the SSE2 rows, the rows in their widest form.
                    Testing::setVectorRows(run > 0);
                    DataStorage::Testing::allowWideRows(run == 2);
                    PixelPlane dst(maskOf(ids), DataStorage::channelTypeOf<T>(), dstSize);
                    ASSERT_TRUE(kernel(src, dst, rect, c.m, nullptr, nullptr));
                    results[run] = bytesOf<T>(dst, ids);
                }
                Testing::setVectorRows(true);
                DataStorage::Testing::allowWideRows(true);
                for (size_t ch = 0; ch < ids.size(); ++ch) {
                    // The wide rows give the SSE2 rows' bytes, NaNs included;
                    // against the scalar walk any NaN stands for NaN (see
                    // vectorRowsMatchScalar).
                    EXPECT_TRUE(results[1][ch] == results[2][ch]) << "channel " << int(ids[ch]);
                    EXPECT_TRUE(sameSamples<T>(results[0][ch], results[1][ch])) << "channel " << int(ids[ch]);
                }
            }
}

TEST(TransformVectorRows, ScaledManyTilesMatchScalar8)
{
    scaledManyTilesMatchScalar<std::uint8_t>(kRGBA);
    scaledManyTilesMatchScalar<std::uint8_t>(kCMYKA);
}
TEST(TransformVectorRows, ScaledManyTilesMatchScalar16) { scaledManyTilesMatchScalar<std::uint16_t>(kRGBA); }
TEST(TransformVectorRows, ScaledManyTilesMatchScalarFloat) { scaledManyTilesMatchScalar<float>(kRGBA); }

} // namespace

namespace {

// Shrinks whose consecutive sampled rows lie in one tile row or in the next
// (or the one before, flipped), with every other tile row of the colour
// channels uniform: the nearest kernel asks for the next sampled row's lines
// while it copies a row, from the tiles of that row's band, which may be
// uniform (nothing to ask for) or data. Float sources hold NaNs with
// payloads of both signs, infinities and -0. Against the scalar walk, byte
// for byte.
template <class T>
void shrinkAcrossBandsMatchScalar(const Ids& ids)
{
    std::mt19937 rng(4242);
    const ISize srcSize(517, 1351);
    PixelPlane src = sourcePlane<T>(rng, srcSize, false, ids);
    for (ChannelId id : ids) {
        if (id == ChannelId_Alpha)
            continue;
        DataStorage::DataChannel& ch = *src.channelForWrite(id);
        if constexpr (std::is_same_v<T, float>) {
            Image<T> im = DataStorageTest::fromChannel<T>(ch);
            const std::uint32_t payloads[] = {0x7fc01234u, 0xffc00001u, 0x7fa5a5a5u, 0xfff0000fu, 0x80000000u};
            for (std::size_t i = rng() % 7; i < im.px.size(); i += 1 + rng() % 11)
                std::memcpy(&im.px[i], &payloads[rng() % std::size(payloads)], sizeof(float));
            DataStorageTest::writeChannel(ch, im);
        }
        for (int ty = int(id) % 2; ty < ch.tilesY(); ty += 2)
            for (int tx = 0; tx < ch.tilesX(); ++tx) {
                const T v = edgeSample<T>(rng);
                ch.setTileValue(ty * ch.tilesX() + tx, &v);
            }
    }
    const ISize dstSize(171, 149);
    const double cx = srcSize.width / 2.0, cy = srcSize.height / 2.0;
    const auto about = [&](double sx, double sy, double x, double y) {
        return (QTransform::fromTranslate(-cx, -cy) * QTransform::fromScale(sx, sy) * QTransform::fromTranslate(x, y))
            .inverted();
    };
    const Case table[] = {
        {"scale 0.3", about(0.3, 0.3, 85.5, 74)},
        {"scale 0.3 x 0.11", about(0.3, 0.11, 80, 77.25)},
        {"scale 0.5 x 0.017", about(0.5, 0.017, 90, 70)},
        {"flip 0.2 x -0.09", about(0.2, -0.09, 86, 75.5)},
        {"mirror -0.33 x 0.06", about(-0.33, 0.06, 84, 73)},
    };
    const IRect rects[] = {IRect(0, 0, 171, 149), IRect(5, 3, 166, 146), IRect(63, 65, 130, 131)};
    for (const Case& c : table)
        for (const IRect& rect : rects) {
            SCOPED_TRACE(std::string(c.name) + " / rect at " + std::to_string(rect.left));
            std::vector<std::vector<unsigned char>> results[2];
            for (int vector = 0; vector < 2; ++vector) {
                Testing::setVectorRows(vector == 1);
                PixelPlane dst(maskOf(ids), DataStorage::channelTypeOf<T>(), dstSize);
                ASSERT_TRUE(TransformNearest<T>(src, dst, rect, c.m, nullptr, nullptr));
                results[vector] = bytesOf<T>(dst, ids);
            }
            Testing::setVectorRows(true);
            for (size_t ch = 0; ch < ids.size(); ++ch)
                EXPECT_TRUE(results[0][ch] == results[1][ch]) << "channel " << int(ids[ch]);
        }
}

TEST(TransformVectorRows, NearestShrinkAcrossBandsMatchScalar)
{
    shrinkAcrossBandsMatchScalar<std::uint8_t>(kRGBA);
    shrinkAcrossBandsMatchScalar<std::uint16_t>(kRGBA);
    shrinkAcrossBandsMatchScalar<float>(kRGBA);
    shrinkAcrossBandsMatchScalar<std::uint16_t>(kRGB);
    shrinkAcrossBandsMatchScalar<float>(kCMYKA);
}

} // namespace
