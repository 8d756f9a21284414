// Fuzz target: the raster layer transform kernels called directly, as the
// matrices of layers from files reach them.
//
// Input layout (little-endian):
//   0  uint8  kernel (bits 0-1: nearest, bilinear, bicubic), sample type
//             (bits 2-3: 8-bit, 16-bit, float), bit 4 source alpha, bit 5
//             destination alpha, bit 6 fill values, bit 7 extra channel 14
//   1  uint8  source width - 1 (at most 160), 2  uint8  source height - 1
//   3  uint8  destination width - 1, 4  uint8  destination height - 1
//   5  uint8  content: bits 0-1 random, flat, flat with a random patch,
//             alpha in flat regions; bits 2-7 a seed
//   6  uint8  matrix form: 0 nine raw doubles, 1 affine from int16 values,
//             2 projective from int16 values (through w = 0 at times),
//             3 near singular, 4 with NaN or infinity
//   7  int16 x 4  destination rectangle (left, top, right, bottom)
//  15  ..  the matrix values (72 bytes raw, or 9 int16)
//
// Checks beyond memory safety: nothing outside the clipped rectangle
// changes, and float results stay finite for finite sources.

#include "../FuzzQuiet.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/transform/TransformKernels.h"

#include <QTransform>
#include <QtGlobal>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

using FuzzSupport::QuietHandler;

[[noreturn]] void Fail(const char* what, int x, int y)
{
    std::fprintf(stderr, "raster_transform: %s at (%d, %d)\n", what, x, y);
    std::abort();
}

struct Reader {
    const std::uint8_t* data;
    size_t size;
    size_t pos = 0;
    std::uint8_t u8() { return pos < size ? data[pos++] : 0; }
    std::int16_t i16()
    {
        const std::uint16_t lo = u8(), hi = u8();
        return std::int16_t(lo | (hi << 8));
    }
    double f64()
    {
        std::uint8_t b[8];
        for (auto& v : b)
            v = u8();
        double d;
        std::memcpy(&d, b, 8);
        return d;
    }
};

template <class T>
T sampleOf(std::uint32_t r)
{
    if constexpr (std::is_same_v<T, float>)
        return float(r % 1201) / 1000.0f - 0.1f; // a little outside 0..1 too
    else
        return T(r);
}

QTransform readMatrix(Reader& in, int form)
{
    double v[9];
    switch (form) {
    case 0:
        for (double& d : v)
            d = in.f64();
        break;
    case 1:
    case 2:
    case 3:
        for (int i = 0; i < 9; ++i)
            v[i] = in.i16() / 256.0;
        v[2] = form == 2 ? v[2] / 512.0 : 0.0;
        v[5] = form == 2 ? v[5] / 512.0 : 0.0;
        v[8] = form == 2 ? v[8] : 1.0;
        if (form == 3) {
            // Rows almost parallel.
            v[3] = v[0] * (1.0 + v[4] * 1e-12);
            v[4] = v[1] * (1.0 + v[3] * 1e-12);
        }
        break;
    default: {
        for (int i = 0; i < 9; ++i)
            v[i] = in.i16() / 256.0;
        const std::uint8_t which = in.u8();
        const double bad[3] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity()};
        v[which % 9] = bad[(which / 9) % 3];
        break;
    }
    }
    return QTransform(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
}

template <class T>
void run(Reader& in, std::uint8_t head)
{
    const int kernel = head & 3;
    const bool srcAlpha = head & 0x10, dstAlpha = head & 0x20, withFill = head & 0x40, extra = head & 0x80;
    const int sw = 1 + in.u8() % 160, sh = 1 + in.u8() % 160;
    const int dw = 1 + in.u8() % 160, dh = 1 + in.u8() % 160;
    const std::uint8_t content = in.u8();
    const int form = in.u8() % 5;
    const int l = in.i16(), t = in.i16(), r = in.i16(), b = in.i16();
    const QTransform m = readMatrix(in, form);

    const ChannelType type = channelTypeOf<T>();
    std::uint32_t srcMask = (1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Blue);
    if (extra)
        srcMask |= 1u << 14;
    std::uint32_t dstMask = srcMask;
    if (srcAlpha)
        srcMask |= 1u << ChannelId_Alpha;
    if (dstAlpha)
        dstMask |= 1u << ChannelId_Alpha;
    PixelPlane src(srcMask, type, ISize(sw, sh));
    std::uint32_t seed = 0x9e3779b9u * (content | 1u);
    const auto next = [&]() {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    for (int id = 1; id < 31; ++id) {
        if (!(srcMask & (1u << id)))
            continue;
        DataChannel& ch = *src.channelForWrite(ChannelId(id));
        std::vector<T> px(size_t(sw) * sh);
        const T flat = sampleOf<T>(next());
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x) {
                T v = sampleOf<T>(next());
                switch (content & 3) {
                case 1: v = flat; break;
                case 2: v = (x > sw / 3 && y > sh / 4) ? flat : v; break;
                case 3: v = id == ChannelId_Alpha ? (x < sw / 2 ? T(0) : flat) : v; break;
                default: break;
                }
                px[size_t(y) * sw + x] = v;
            }
        setData(ch, IRect(0, 0, sw, sh), px.data(), unsigned(sw * sizeof(T)));
    }
    PixelPlane dst(dstMask, type, ISize(dw, dh));
    const T marker = sampleOf<T>(77);
    for (int id = 1; id < 31; ++id)
        if (dstMask & (1u << id))
            fillRect(*dst.channelForWrite(ChannelId(id)), dst.rect(), &marker);
    T fill[4];
    for (T& f : fill)
        f = sampleOf<T>(next());

    const IRect rect(l, t, r, b);
    const T* fp = withFill ? fill : nullptr;
    switch (kernel) {
    case 0: Document::TransformNearest<T>(src, dst, rect, m, nullptr, fp); break;
    case 1: Document::TransformBilinear<T>(src, dst, rect, m, nullptr, fp); break;
    default: Document::TransformBicubic<T>(src, dst, rect, m, nullptr, fp); break;
    }

    const IRect clipped = rect.clippedTo(dw, dh);
    for (int id = 1; id < 31; ++id) {
        if (!(dstMask & (1u << id)))
            continue;
        std::vector<T> px(size_t(dw) * dh);
        getData(*dst.channel(ChannelId(id)), dst.rect(), px.data(), unsigned(dw * sizeof(T)));
        for (int y = 0; y < dh; ++y)
            for (int x = 0; x < dw; ++x) {
                const T v = px[size_t(y) * dw + x];
                const bool in = !clipped.isEmpty() && clipped.contains(IPoint(x, y));
                if (!in && std::memcmp(&v, &marker, sizeof(T)) != 0)
                    Fail("a pixel outside the rectangle changed", x, y);
                if constexpr (std::is_same_v<T, float>)
                    if (!std::isfinite(v))
                        Fail("a float result is not finite", x, y);
            }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(QuietHandler), true);
    (void)quiet;
    if (size < 1)
        return 0;
    Reader in{data, size};
    const std::uint8_t head = in.u8();
    switch ((head >> 2) & 3) {
    case 0: run<std::uint8_t>(in, head); break;
    case 1: run<std::uint16_t>(in, head); break;
    default: run<float>(in, head); break;
    }
    return 0;
}
