#include "datastorage/plane/PlaneAccess.h"

#include "cmm/transform/ColorFormat.h"
#include "cmm/transform/Processing.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/jobs/JobsPool.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccessDetail.h"
#include "datastorage/base/channel/SampleConvert.h"
#include "datastorage/base/channel/SampleConvertRows.h"

#include <emmintrin.h>
#include <tmmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

namespace Ilvex::DataStorage {

namespace {

constexpr std::size_t ScratchInitialBytes = 65536;
constexpr std::align_val_t ScratchAlignment{64};

// The largest element a channel type can have (user types carry their size
// in one byte).
constexpr int MaxElementBytes = 256;

// Tile-local index of plane position (x, y).
inline int tileIndex(int x, int y)
{
    return (x & TileMask) + TileSize * (y & TileMask);
}

inline IRect tileRectOf(int tx, int ty)
{
    return IRect(tx * TileSize, ty * TileSize, tx * TileSize + TileSize, ty * TileSize + TileSize);
}

// The clipped rectangle of a get or set call; empty when nothing is to be
// done.
inline IRect clipToPlane(const IRect& rect, const ISize& size)
{
    if (rect.isEmpty())
        return rect;
    return rect.intersected(IRect(0, 0, size.width, size.height));
}

// A cursor whose tile is uniform (a scan of a possibly uniform tile
// included); a cursor on no tile (missing channel) reads a constant and
// counts as uniform too.
inline bool cursorUniform(const DataChannel::TileReadOnly& cursor)
{
    DataChannel::Tile* t = cursor.tile();
    if (!t)
        return true;
    const int state = t->state();
    return state == DataChannel::TileState_Uniform || state == 3;
}

// The byte lanes in which the block's four-byte pixels (width x height, rows
// rowStride apart) differ from its first pixel: lane k nonzero where the
// component at offset k is not one value throughout. One pass for all four
// components, each row folded without a branch; it stops once every lane
// differs.
std::uint32_t lanesThatVary(const std::uint8_t* pixel, std::ptrdiff_t rowStride, int width, int height)
{
    std::uint32_t first = 0;
    std::memcpy(&first, pixel, 4);
    std::uint32_t varies = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* p = pixel + std::ptrdiff_t(y) * rowStride;
        std::uint32_t row = 0;
        for (int x = 0; x < width; ++x) {
            std::uint32_t w = 0;
            std::memcpy(&w, p + std::ptrdiff_t(x) * 4, 4);
            row |= w ^ first;
        }
        varies |= row;
        if ((varies & 0xffu) && (varies & 0xff00u) && (varies & 0xff0000u) && (varies & 0xff000000u))
            break;
    }
    return varies;
}

// The channel's tile is uniform and the component at offset of the block,
// one value throughout (its lane of lanesThatVary zero), converts to the
// tile's.
bool componentMatchesUniformTile(const DataChannel& ch, int slot, const std::uint8_t* pixel, int offset,
                                 std::uint32_t varies)
{
    if (((varies >> (8 * offset)) & 0xffu) != 0 || ch.elementSize() > 8 || !ch.isTileUniform(slot))
        return false;
    const std::uint8_t first = pixel[offset];
    std::uint8_t converted[8] = {};
    std::uint8_t held[8] = {};
    if (!convertSamples(converted, &first, ch.type(), ChannelType_UInt8, 1))
        return false;
    ch.tileValue(slot, held);
    return std::memcmp(converted, held, std::size_t(ch.elementSize())) == 0;
}

// The pixel size a converter's code describes, when the PixelFormat made
// from the code lays the pixel out with the same size; 0 otherwise (codes
// with several extra channels have no layout of their own).
int layoutBytes(const PixelFormat& format, CMMFormat code)
{
    const int codeBytes = CMM::cColorFormat(code).PixelSize();
    return format.count() > 0 && format.bytesPerPixel() == codeBytes ? codeBytes : 0;
}

// Samples of one type, one pixel apart.
template <int Size>
void gatherSamples(std::uint8_t* dst, const std::uint8_t* src, int count, int pixelStep)
{
    for (int i = 0; i < count; ++i, dst += pixelStep, src += Size)
        std::memcpy(dst, src, Size);
}

template <int Size>
void scatterSamples(std::uint8_t* dst, const std::uint8_t* src, int count, int pixelStep)
{
    for (int i = 0; i < count; ++i, dst += Size, src += pixelStep)
        std::memcpy(dst, src, Size);
}

void gather(std::uint8_t* dst, const std::uint8_t* src, int size, int count, int pixelStep)
{
    if (pixelStep == size) {
        std::memcpy(dst, src, std::size_t(size) * std::size_t(count));
        return;
    }
    switch (size) {
    case 1: gatherSamples<1>(dst, src, count, pixelStep); break;
    case 2: gatherSamples<2>(dst, src, count, pixelStep); break;
    default: gatherSamples<4>(dst, src, count, pixelStep); break;
    }
}

void scatter(std::uint8_t* dst, const std::uint8_t* src, int size, int count, int pixelStep)
{
    if (pixelStep == size) {
        std::memcpy(dst, src, std::size_t(size) * std::size_t(count));
        return;
    }
    switch (size) {
    case 1: scatterSamples<1>(dst, src, count, pixelStep); break;
    case 2: scatterSamples<2>(dst, src, count, pixelStep); break;
    default: scatterSamples<4>(dst, src, count, pixelStep); break;
    }
}

// Formats whose samples the row movers handle.
inline bool movableType(ChannelType type)
{
    return type == ChannelType_UInt8 || type == ChannelType_UInt16 || type == ChannelType_Float;
}

// One scratch buffer of a thread.
class ScratchBuffer {
public:
    explicit ScratchBuffer(std::size_t initial) { grow(initial); }
    ~ScratchBuffer() { release(); }
    ScratchBuffer(const ScratchBuffer&) = delete;
    ScratchBuffer& operator=(const ScratchBuffer&) = delete;

    std::uint8_t* get(std::size_t size, bool zero)
    {
        if (size > m_capacity)
            grow(size);
        if (zero && size > 0)
            std::memset(m_data, 0, size);
        return m_data;
    }

private:
    void grow(std::size_t size)
    {
        // The new block first, so a failed allocation leaves the old one.
        auto* fresh = static_cast<std::uint8_t*>(::operator new(size > 0 ? size : 1, ScratchAlignment));
        release();
        m_data = fresh;
        m_capacity = size;
    }
    void release()
    {
        if (m_data)
            ::operator delete(m_data, ScratchAlignment);
        m_data = nullptr;
        m_capacity = 0;
    }

    std::uint8_t* m_data = nullptr;
    std::size_t m_capacity = 0;
};

// ---- strided components ---------------------------------------------------------
//
// One component of interleaved pixels moved between its strided place and a
// contiguous run of samples. The vector bodies load and store whole pixels
// (from the pixel start, not the component), so they never touch a byte
// outside the pixels of the run; the other bytes of a pixel are written back
// unchanged.

// 8-bit samples, four-byte pixels: 16 pixels per step.
int gatherU8Step4(std::uint8_t* dst, const std::uint8_t* pixels, int offset, int count)
{
    const __m128i shift = _mm_cvtsi32_si128(8 * offset);
    const __m128i mask = _mm_set1_epi32(0xFF);
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const auto* p = reinterpret_cast<const __m128i*>(pixels + std::ptrdiff_t(i) * 4);
        const __m128i a = _mm_and_si128(_mm_srl_epi32(_mm_loadu_si128(p), shift), mask);
        const __m128i b = _mm_and_si128(_mm_srl_epi32(_mm_loadu_si128(p + 1), shift), mask);
        const __m128i c = _mm_and_si128(_mm_srl_epi32(_mm_loadu_si128(p + 2), shift), mask);
        const __m128i d = _mm_and_si128(_mm_srl_epi32(_mm_loadu_si128(p + 3), shift), mask);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d)));
    }
    return i;
}

int scatterU8Step4(std::uint8_t* pixels, const std::uint8_t* src, int offset, int count)
{
    const __m128i shift = _mm_cvtsi32_si128(8 * offset);
    const __m128i keep = _mm_xor_si128(_mm_sll_epi32(_mm_set1_epi32(0xFF), shift), _mm_set1_epi32(-1));
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i lo = _mm_unpacklo_epi8(v, zero);
        const __m128i hi = _mm_unpackhi_epi8(v, zero);
        const __m128i w[4] = {_mm_unpacklo_epi16(lo, zero), _mm_unpackhi_epi16(lo, zero),
                              _mm_unpacklo_epi16(hi, zero), _mm_unpackhi_epi16(hi, zero)};
        auto* p = reinterpret_cast<__m128i*>(pixels + std::ptrdiff_t(i) * 4);
        for (int k = 0; k < 4; ++k) {
            const __m128i old = _mm_and_si128(_mm_loadu_si128(p + k), keep);
            _mm_storeu_si128(p + k, _mm_or_si128(old, _mm_sll_epi32(w[k], shift)));
        }
    }
    return i;
}

// 16-bit samples, eight-byte pixels: 8 pixels per step.
inline __m128i low16Of64(__m128i v, __m128i shift, __m128i mask)
{
    // The component to the low 16 bits of each 64-bit lane, then the two
    // lanes' low dwords side by side in the low half.
    return _mm_shuffle_epi32(_mm_and_si128(_mm_srl_epi64(v, shift), mask), _MM_SHUFFLE(3, 1, 2, 0));
}

int gatherU16Step8(std::uint8_t* dst, const std::uint8_t* pixels, int offset, int count)
{
    const __m128i shift = _mm_cvtsi32_si128(8 * offset);
    const __m128i mask = _mm_set_epi32(0, 0xFFFF, 0, 0xFFFF);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const auto* p = reinterpret_cast<const __m128i*>(pixels + std::ptrdiff_t(i) * 8);
        const __m128i ab = _mm_unpacklo_epi64(low16Of64(_mm_loadu_si128(p), shift, mask),
                                              low16Of64(_mm_loadu_si128(p + 1), shift, mask));
        const __m128i cd = _mm_unpacklo_epi64(low16Of64(_mm_loadu_si128(p + 2), shift, mask),
                                              low16Of64(_mm_loadu_si128(p + 3), shift, mask));
        // Sign-extend the low 16 bits so the signed pack keeps them exactly.
        const __m128i lo = _mm_srai_epi32(_mm_slli_epi32(ab, 16), 16);
        const __m128i hi = _mm_srai_epi32(_mm_slli_epi32(cd, 16), 16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + std::ptrdiff_t(i) * 2), _mm_packs_epi32(lo, hi));
    }
    return i;
}

int scatterU16Step8(std::uint8_t* pixels, const std::uint8_t* src, int offset, int count)
{
    const __m128i shift = _mm_cvtsi32_si128(8 * offset);
    const __m128i keep = _mm_xor_si128(_mm_sll_epi64(_mm_set_epi32(0, 0xFFFF, 0, 0xFFFF), shift),
                                       _mm_set1_epi32(-1));
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + std::ptrdiff_t(i) * 2));
        const __m128i lo = _mm_unpacklo_epi16(v, zero);
        const __m128i hi = _mm_unpackhi_epi16(v, zero);
        const __m128i w[4] = {_mm_unpacklo_epi32(lo, zero), _mm_unpackhi_epi32(lo, zero),
                              _mm_unpacklo_epi32(hi, zero), _mm_unpackhi_epi32(hi, zero)};
        auto* p = reinterpret_cast<__m128i*>(pixels + std::ptrdiff_t(i) * 8);
        for (int k = 0; k < 4; ++k) {
            const __m128i old = _mm_and_si128(_mm_loadu_si128(p + k), keep);
            _mm_storeu_si128(p + k, _mm_or_si128(old, _mm_sll_epi64(w[k], shift)));
        }
    }
    return i;
}

// One component of three-sample pixels (RGB of 8 or 16 bits, or floats):
// 48 bytes of pixels hold 16 bytes of the component, picked from the three
// loads with byte shuffles. The shuffles are SSSE3, taken where the
// processor has it; the other processors keep the per-sample loop.
bool hasSsse3()
{
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

// The shuffle masks of one component, per 16-byte load: pick takes the
// component's bytes out of the load (0x80: a zero byte), put places the
// run's bytes into it and keep holds the bytes of the other components.
struct Step3Masks {
    alignas(16) std::uint8_t pick[3][16];
    alignas(16) std::uint8_t put[3][16];
    alignas(16) std::uint8_t keep[3][16];
};

// Built once for the sample sizes 1, 2 and 4 and the three components.
const Step3Masks& step3Masks(int offset, int size)
{
    static const auto table = [] {
        std::vector<Step3Masks> all(9);
        for (int sizeIndex = 0; sizeIndex < 3; ++sizeIndex)
            for (int component = 0; component < 3; ++component) {
                const int sz = 1 << sizeIndex;
                const int off = component * sz;
                Step3Masks& m = all[std::size_t(sizeIndex * 3 + component)];
                for (int k = 0; k < 3; ++k)
                    for (int j = 0; j < 16; ++j) {
                        const int source = j / sz * 3 * sz + off + j % sz - 16 * k;
                        m.pick[k][j] = source >= 0 && source < 16 ? std::uint8_t(source) : 0x80;
                        const int at = 16 * k + j;
                        const int inPixel = at % (3 * sz) - off;
                        const bool mine = inPixel >= 0 && inPixel < sz;
                        m.put[k][j] = mine ? std::uint8_t(at / (3 * sz) * sz + inPixel) : 0x80;
                        m.keep[k][j] = mine ? 0x00 : 0xFF;
                    }
            }
        return all;
    }();
    const int sizeIndex = size == 1 ? 0 : size == 2 ? 1 : 2;
    return table[std::size_t(sizeIndex * 3 + offset / size)];
}

// 16 bytes of the component per step: 16 / size pixels.
__attribute__((target("ssse3"))) int gatherStep3Ssse3(std::uint8_t* dst, const std::uint8_t* pixels, int offset,
                                                      int size, int count)
{
    const Step3Masks& masks = step3Masks(offset, size);
    const __m128i m0 = _mm_load_si128(reinterpret_cast<const __m128i*>(masks.pick[0]));
    const __m128i m1 = _mm_load_si128(reinterpret_cast<const __m128i*>(masks.pick[1]));
    const __m128i m2 = _mm_load_si128(reinterpret_cast<const __m128i*>(masks.pick[2]));
    const int per = 16 / size;
    int i = 0;
    for (; i + per <= count; i += per) {
        const auto* p = reinterpret_cast<const __m128i*>(pixels + std::ptrdiff_t(i) * 3 * size);
        const __m128i v = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(_mm_loadu_si128(p), m0),
                                                    _mm_shuffle_epi8(_mm_loadu_si128(p + 1), m1)),
                                       _mm_shuffle_epi8(_mm_loadu_si128(p + 2), m2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + std::ptrdiff_t(i) * size), v);
    }
    return i;
}

__attribute__((target("ssse3"))) int scatterStep3Ssse3(std::uint8_t* pixels, const std::uint8_t* src, int offset,
                                                       int size, int count)
{
    const Step3Masks& masks = step3Masks(offset, size);
    __m128i put[3], keep[3];
    for (int k = 0; k < 3; ++k) {
        put[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(masks.put[k]));
        keep[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(masks.keep[k]));
    }
    const int per = 16 / size;
    int i = 0;
    for (; i + per <= count; i += per) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + std::ptrdiff_t(i) * size));
        auto* p = reinterpret_cast<__m128i*>(pixels + std::ptrdiff_t(i) * 3 * size);
        for (int k = 0; k < 3; ++k) {
            const __m128i old = _mm_and_si128(_mm_loadu_si128(p + k), keep[k]);
            _mm_storeu_si128(p + k, _mm_or_si128(old, _mm_shuffle_epi8(v, put[k])));
        }
    }
    return i;
}

// All three components at once, from three contiguous runs into the
// pixels: each 16-byte store of pixels takes its bytes from the three runs
// with one shuffle each. mask[k][c]: the bytes of run c in store k.
struct Interleave3Masks {
    alignas(16) std::uint8_t mask[3][3][16];
};

const Interleave3Masks& interleave3Masks(int size)
{
    static const auto table = [] {
        std::vector<Interleave3Masks> all(3);
        for (int sizeIndex = 0; sizeIndex < 3; ++sizeIndex) {
            const int sz = 1 << sizeIndex;
            for (int k = 0; k < 3; ++k)
                for (int c = 0; c < 3; ++c)
                    for (int j = 0; j < 16; ++j) {
                        const int g = 16 * k + j;
                        const int inPixel = g % (3 * sz);
                        all[std::size_t(sizeIndex)].mask[k][c][j] =
                            inPixel / sz == c ? std::uint8_t(g / (3 * sz) * sz + inPixel % sz) : 0x80;
                    }
        }
        return all;
    }();
    return table[std::size_t(size == 1 ? 0 : size == 2 ? 1 : 2)];
}

// A width x height block: three runs (rows srcStride apart) into pixels of
// three samples of size bytes.
__attribute__((target("ssse3"))) void interleave3BlockSsse3(std::uint8_t* pixels, std::ptrdiff_t rowStride,
                                                            const std::uint8_t* const src[3], int srcStride,
                                                            int size, int width, int height)
{
    const Interleave3Masks& masks = interleave3Masks(size);
    __m128i m[3][3];
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c)
            m[k][c] = _mm_load_si128(reinterpret_cast<const __m128i*>(masks.mask[k][c]));
    const int per = 16 / size;
    for (int y = 0; y < height; ++y, pixels += rowStride) {
        const std::uint8_t* r0 = src[0] + std::ptrdiff_t(y) * srcStride;
        const std::uint8_t* r1 = src[1] + std::ptrdiff_t(y) * srcStride;
        const std::uint8_t* r2 = src[2] + std::ptrdiff_t(y) * srcStride;
        int i = 0;
        for (; i + per <= width; i += per) {
            const std::ptrdiff_t at = std::ptrdiff_t(i) * size;
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + at));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + at));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r2 + at));
            auto* p = reinterpret_cast<__m128i*>(pixels + at * 3);
            for (int k = 0; k < 3; ++k)
                _mm_storeu_si128(p + k, _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, m[k][0]),
                                                                  _mm_shuffle_epi8(b, m[k][1])),
                                                     _mm_shuffle_epi8(c, m[k][2])));
        }
        for (; i < width; ++i)
            for (int k = 0; k < 3; ++k)
                std::memcpy(pixels + std::ptrdiff_t(i) * 3 * size + k * size,
                            src[k] + std::ptrdiff_t(y) * srcStride + std::ptrdiff_t(i) * size, std::size_t(size));
    }
}

// The reverse: three-sample pixels split into three runs in one pass.
__attribute__((target("ssse3"))) void deinterleave3BlockSsse3(std::uint8_t* const dst[3], int dstStride,
                                                              const std::uint8_t* pixels, std::ptrdiff_t rowStride,
                                                              int size, int width, int height)
{
    __m128i m[3][3];
    for (int c = 0; c < 3; ++c) {
        const Step3Masks& masks = step3Masks(c * size, size);
        for (int k = 0; k < 3; ++k)
            m[c][k] = _mm_load_si128(reinterpret_cast<const __m128i*>(masks.pick[k]));
    }
    const int per = 16 / size;
    for (int y = 0; y < height; ++y, pixels += rowStride) {
        std::uint8_t* const rows[3] = {dst[0] + std::ptrdiff_t(y) * dstStride, dst[1] + std::ptrdiff_t(y) * dstStride,
                                       dst[2] + std::ptrdiff_t(y) * dstStride};
        int i = 0;
        for (; i + per <= width; i += per) {
            const std::ptrdiff_t at = std::ptrdiff_t(i) * size;
            const auto* p = reinterpret_cast<const __m128i*>(pixels + at * 3);
            const __m128i a = _mm_loadu_si128(p), b = _mm_loadu_si128(p + 1), d = _mm_loadu_si128(p + 2);
            for (int c = 0; c < 3; ++c)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(rows[c] + at),
                                 _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, m[c][0]), _mm_shuffle_epi8(b, m[c][1])),
                                              _mm_shuffle_epi8(d, m[c][2])));
        }
        for (; i < width; ++i)
            for (int c = 0; c < 3; ++c)
                std::memcpy(rows[c] + std::ptrdiff_t(i) * size, pixels + std::ptrdiff_t(i) * 3 * size + c * size,
                            std::size_t(size));
    }
}

// All four 8-bit components of four-byte pixels at once: split into four
// runs (lane k holds the byte at offset k) and merged back, 16 pixels per
// vector step.

// 16 pixels into their four lanes.
inline void split16(const std::uint8_t* pixels, __m128i lane[4])
{
    const __m128i low = _mm_set1_epi16(0x00FF);
    const auto* p = reinterpret_cast<const __m128i*>(pixels);
    const __m128i a0 = _mm_loadu_si128(p);
    const __m128i a1 = _mm_loadu_si128(p + 1);
    const __m128i a2 = _mm_loadu_si128(p + 2);
    const __m128i a3 = _mm_loadu_si128(p + 3);
    // Bytes 0 and 2, then bytes 1 and 3, as 16-bit pairs.
    const __m128i even0 = _mm_packus_epi16(_mm_and_si128(a0, low), _mm_and_si128(a1, low));
    const __m128i even1 = _mm_packus_epi16(_mm_and_si128(a2, low), _mm_and_si128(a3, low));
    const __m128i odd0 = _mm_packus_epi16(_mm_srli_epi16(a0, 8), _mm_srli_epi16(a1, 8));
    const __m128i odd1 = _mm_packus_epi16(_mm_srli_epi16(a2, 8), _mm_srli_epi16(a3, 8));
    lane[0] = _mm_packus_epi16(_mm_and_si128(even0, low), _mm_and_si128(even1, low));
    lane[2] = _mm_packus_epi16(_mm_srli_epi16(even0, 8), _mm_srli_epi16(even1, 8));
    lane[1] = _mm_packus_epi16(_mm_and_si128(odd0, low), _mm_and_si128(odd1, low));
    lane[3] = _mm_packus_epi16(_mm_srli_epi16(odd0, 8), _mm_srli_epi16(odd1, 8));
}

// Four lanes of 16 bytes into 16 pixels.
inline void merge16(std::uint8_t* pixels, __m128i r, __m128i g, __m128i b, __m128i a)
{
    const __m128i rgLo = _mm_unpacklo_epi8(r, g);
    const __m128i rgHi = _mm_unpackhi_epi8(r, g);
    const __m128i baLo = _mm_unpacklo_epi8(b, a);
    const __m128i baHi = _mm_unpackhi_epi8(b, a);
    auto* p = reinterpret_cast<__m128i*>(pixels);
    _mm_storeu_si128(p, _mm_unpacklo_epi16(rgLo, baLo));
    _mm_storeu_si128(p + 1, _mm_unpackhi_epi16(rgLo, baLo));
    _mm_storeu_si128(p + 2, _mm_unpacklo_epi16(rgHi, baHi));
    _mm_storeu_si128(p + 3, _mm_unpackhi_epi16(rgHi, baHi));
}

void splitBytes4(std::uint8_t* const lanes[4], const std::uint8_t* pixels, int count)
{
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        __m128i lane[4];
        split16(pixels + std::ptrdiff_t(i) * 4, lane);
        for (int k = 0; k < 4; ++k)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes[k] + i), lane[k]);
    }
    for (; i < count; ++i)
        for (int k = 0; k < 4; ++k)
            lanes[k][i] = pixels[std::ptrdiff_t(i) * 4 + k];
}

void mergeBytes4(std::uint8_t* pixels, const std::uint8_t* const lanes[4], int count)
{
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        __m128i lane[4];
        for (int k = 0; k < 4; ++k)
            lane[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes[k] + i));
        merge16(pixels + std::ptrdiff_t(i) * 4, lane[0], lane[1], lane[2], lane[3]);
    }
    for (; i < count; ++i)
        for (int k = 0; k < 4; ++k)
            pixels[std::ptrdiff_t(i) * 4 + k] = lanes[k][i];
}

// The split and the merge fused with the conversion of the channel samples
// (T = uint8_t: none; T = uint16_t: the 8 <-> 16-bit conversion), straight
// between the pixels and four channel rows. The vector steps compute what
// the library's conversion computes (v x 257 as the byte beside itself;
// (v + 127) / 257); the last count % 16 samples go through the conversion
// itself.
template <class T>
constexpr ChannelType channelTypeOf()
{
    return sizeof(T) == 1 ? ChannelType_UInt8 : ChannelType_UInt16;
}

template <class T>
void splitPixels4(T* const rows[4], const std::uint8_t* pixels, int count)
{
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        __m128i lane[4];
        split16(pixels + std::ptrdiff_t(i) * 4, lane);
        for (int k = 0; k < 4; ++k) {
            auto* d = reinterpret_cast<__m128i*>(rows[k] + i);
            if constexpr (sizeof(T) == 1) {
                _mm_storeu_si128(d, lane[k]);
            } else {
                _mm_storeu_si128(d, _mm_unpacklo_epi8(lane[k], lane[k]));
                _mm_storeu_si128(d + 1, _mm_unpackhi_epi8(lane[k], lane[k]));
            }
        }
    }
    if (i == count)
        return;
    alignas(16) std::uint8_t tail[4][16];
    std::uint8_t* const tails[4] = {tail[0], tail[1], tail[2], tail[3]};
    splitBytes4(tails, pixels + std::ptrdiff_t(i) * 4, count - i);
    for (int k = 0; k < 4; ++k)
        convertSamples(rows[k] + i, tail[k], channelTypeOf<T>(), ChannelType_UInt8, count - i);
}

template <class T>
void mergePixels4(std::uint8_t* pixels, const T* const rows[4], int count)
{
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        __m128i lane[4];
        for (int k = 0; k < 4; ++k) {
            const auto* s = reinterpret_cast<const __m128i*>(rows[k] + i);
            if constexpr (sizeof(T) == 1) {
                lane[k] = _mm_loadu_si128(s);
            } else {
                lane[k] = _mm_packus_epi16(u16ToU8Lanes(_mm_loadu_si128(s)), u16ToU8Lanes(_mm_loadu_si128(s + 1)));
            }
        }
        merge16(pixels + std::ptrdiff_t(i) * 4, lane[0], lane[1], lane[2], lane[3]);
    }
    if (i == count)
        return;
    alignas(16) std::uint8_t tail[4][16];
    for (int k = 0; k < 4; ++k)
        convertSamples(tail[k], rows[k] + i, ChannelType_UInt8, channelTypeOf<T>(), count - i);
    const std::uint8_t* const tails[4] = {tail[0], tail[1], tail[2], tail[3]};
    mergeBytes4(pixels + std::ptrdiff_t(i) * 4, tails, count - i);
}

// Pulls the next tile's block of the caller's rows into the cache while the
// current one is moved: a block is 64 short runs one buffer row apart, which
// the hardware prefetchers do not follow in time.
inline void prefetchBlock(const std::uint8_t* pixels, std::ptrdiff_t rowStride, int rowBytes, int height)
{
    for (int y = 0; y < height; ++y, pixels += rowStride)
        for (int b = 0; b < rowBytes; b += 64)
            _mm_prefetch(reinterpret_cast<const char*>(pixels + b), _MM_HINT_T0);
}

// A width x height block of one component: from pixels (rows rowStride
// apart, the component offset bytes into each pixel) to contiguous rows
// dstStride apart, and back.
void gatherBlock(std::uint8_t* dst, int dstStride, const std::uint8_t* pixels, std::ptrdiff_t rowStride, int offset,
                 int size, int step, int width, int height)
{
    for (int y = 0; y < height; ++y, dst += dstStride, pixels += rowStride) {
        int done = 0;
        if (size == 1 && step == 4)
            done = gatherU8Step4(dst, pixels, offset, width);
        else if (size == 2 && step == 8 && offset % 2 == 0)
            done = gatherU16Step8(dst, pixels, offset, width);
        else if ((size == 1 || size == 2 || size == 4) && step == 3 * size && offset % size == 0 && hasSsse3())
            done = gatherStep3Ssse3(dst, pixels, offset, size, width);
        const std::ptrdiff_t skip = std::ptrdiff_t(done);
        // scatter() reads strided samples into a run, gather() writes them back.
        scatter(dst + skip * size, pixels + skip * step + offset, size, width - done, step);
    }
}

void scatterBlock(std::uint8_t* pixels, std::ptrdiff_t rowStride, int offset, const std::uint8_t* src, int srcStride,
                  int size, int step, int width, int height)
{
    for (int y = 0; y < height; ++y, src += srcStride, pixels += rowStride) {
        int done = 0;
        if (size == 1 && step == 4)
            done = scatterU8Step4(pixels, src, offset, width);
        else if (size == 2 && step == 8 && offset % 2 == 0)
            done = scatterU16Step8(pixels, src, offset, width);
        else if ((size == 1 || size == 2 || size == 4) && step == 3 * size && offset % size == 0 && hasSsse3())
            done = scatterStep3Ssse3(pixels, src, offset, size, width);
        const std::ptrdiff_t skip = std::ptrdiff_t(done);
        gather(pixels + skip * step + offset, src + skip * size, size, width - done, step);
    }
}

// Contiguous samples of one tile block between the interleaved buffer and a
// converter. Eight bytes past a 64-byte boundary: the converter then takes
// its unaligned path with ordinary stores, so what it writes here stays in
// cache for the next step.
std::uint8_t* componentScratch()
{
    thread_local ScratchBuffer buffer{std::size_t(TileElements) * 4 + 64};
    return buffer.get(0, false) + 8;
}

// The four lanes of splitBytes4 / mergeBytes4 for one tile block, in the
// same buffer. Reading lanes start 64-byte aligned, so converting them into
// aligned tile rows may stream; writing lanes sit eight bytes off, as the
// component scratch.
inline std::uint8_t* laneScratch(bool forReading)
{
    return componentScratch() - (forReading ? 8 : 0);
}

// Whether a component takes the strided path: built-in sample types the
// vector converters reproduce exactly, and pixels wider than the sample.
// Floats to integers stay on the per-sample formula, which rounds the
// scaled value in double precision where the vector body scales in single
// precision.
inline bool stridedComponent(ChannelType to, ChannelType from, ChannelType entryType, int step)
{
    if (!movableType(to) || !movableType(from) || step == elementSizeOf(entryType))
        return false;
    return to == from || from != ChannelType_Float || to == ChannelType_Float;
}

struct ThreadScratch {
    ScratchBuffer bytes{ScratchInitialBytes};
    ScratchBuffer floats{ScratchInitialBytes};
};

ThreadScratch& threadScratch()
{
    thread_local ThreadScratch scratch;
    return scratch;
}

// One component of a get or set call.
struct Component {
    const DataChannel* readChannel = nullptr;
    DataChannel* writeChannel = nullptr;
    ChannelType type = ChannelType_UInt8; // the entry's type
    int offset = 0;
    bool opaque = false; // missing Alpha: written as full scale
    bool lane = false;   // an 8-bit entry of four-byte pixels, moved with its neighbours
};

// Marks the components that go through the four-lane split or merge: 8-bit
// entries of four-byte pixels whose channels take the strided path; only
// worth it for two or more. Returns whether any is marked.
bool markLanes(Component* components, int n, int bpp)
{
    if (bpp != 4)
        return false;
    int count = 0;
    for (int k = 0; k < n; ++k) {
        Component& c = components[k];
        const DataChannel* ch = c.readChannel ? c.readChannel : c.writeChannel;
        c.lane = ch && !c.opaque && c.type == ChannelType_UInt8
                 && (c.readChannel ? stridedComponent(ChannelType_UInt8, ch->type(), ChannelType_UInt8, bpp)
                                   : stridedComponent(ch->type(), ChannelType_UInt8, ChannelType_UInt8, bpp));
        count += c.lane ? 1 : 0;
    }
    if (count < 2)
        for (int k = 0; k < n; ++k)
            components[k].lane = false;
    return count >= 2;
}

// Tile columns and rows of a clipped rectangle, as half-open ranges.
struct TileSpan {
    int tx0, ty0, tx1, ty1;
    explicit TileSpan(const IRect& r)
        : tx0(r.left >> TileShift), ty0(r.top >> TileShift), tx1((r.right + TileMask) >> TileShift),
          ty1((r.bottom + TileMask) >> TileShift)
    {
        tx1 = std::max(tx1, tx0 + 1);
        ty1 = std::max(ty1, ty0 + 1);
    }
};

// Areas of a few tiles run on the calling thread: waking the pool costs more
// than the copy, and a picker reading or writing a small patch per pointer
// move then allocates nothing.
constexpr std::int64_t InlinePixels = 4 * 64 * 64;

template <typename Body>
void forEachBand(const TileSpan& span, const IRect& clip, const Body& body)
{
    if (span.ty1 - span.ty0 <= 1 || std::int64_t(clip.width()) * clip.height() <= InlinePixels)
        body(unsigned(span.ty0), unsigned(span.ty1));
    else
        MT::parallelFor(unsigned(span.ty0), unsigned(span.ty1), body, 1, 0);
}

// The channel type when whole four-byte pixels move between the buffer and
// four channels in one pass, split or merged and converted at once: four 8-bit
// lane components on four different channels of one type, 8 or 16 bits,
// each holding every tile of the span. ChannelType(0) otherwise.
ChannelType fusedLaneType(const Component* components, int n, const TileSpan& span)
{
    if (n != 4)
        return ChannelType(0);
    const DataChannel* channels[4] = {};
    for (int k = 0; k < 4; ++k) {
        const Component& c = components[k];
        const DataChannel* ch = c.readChannel ? c.readChannel : c.writeChannel;
        if (!c.lane || !ch || ch->tilesX() < span.tx1 || ch->tilesY() < span.ty1)
            return ChannelType(0);
        for (int j = 0; j < k; ++j)
            if (channels[j] == ch)
                return ChannelType(0);
        channels[k] = ch;
    }
    const ChannelType type = channels[0]->type();
    if (type != ChannelType_UInt8 && type != ChannelType_UInt16)
        return ChannelType(0);
    for (const DataChannel* ch : channels)
        if (ch->type() != type)
            return ChannelType(0);
    return type;
}

// Prefetch of the next tile's part of a row of the caller's buffer while the
// current tile's part is moved: each part is a short run one buffer row
// from the last, which the hardware prefetchers do not follow in time.
// (Fetching the next tiles' rows too measured slower.)
inline void prefetchRun(const std::uint8_t* pixels, int bytes)
{
    for (int b = 0; b < bytes; b += 64)
        _mm_prefetch(reinterpret_cast<const char*>(pixels + b), _MM_HINT_T0);
}

// The clipped rectangle's pixels in tile row ty (rowStart: the pixel of the
// clip's left column on the first row of the band) into the four channels,
// tile by tile, converted on the way; the next tile's pixels are fetched row
// by row while the current one is moved.
template <class T>
void setBandFused(const Component* components, const TileSpan& span, int ty, const IRect& clip,
                  const std::uint8_t* rowStart, std::ptrdiff_t rowStride)
{
    using Cursor = DataChannel::TileReadWrite;
    Cursor cursors[4] = {Cursor(components[0].writeChannel, -1, 1), Cursor(components[1].writeChannel, -1, 1),
                         Cursor(components[2].writeChannel, -1, 1), Cursor(components[3].writeChannel, -1, 1)};
    const int y0 = std::max(clip.top, ty * TileSize);
    const int y1 = std::min(clip.bottom, ty * TileSize + TileSize);
    // Where the samples of a component go that its tile holds already.
    std::optional<std::vector<T>> spare;
    for (int tx = span.tx0; tx < span.tx1; ++tx) {
        const IRect part = tileRectOf(tx, ty).intersected(clip);
        const std::uint8_t* pixel = rowStart + std::ptrdiff_t(part.left - clip.left) * 4;
        T* rows[4];
        // Only where some channel's tile is uniform is the part looked over.
        bool anyUniform = false;
        for (int k = 0; k < 4 && !anyUniform; ++k) {
            const DataChannel& ch = *components[k].writeChannel;
            anyUniform = ch.isTileUniform(tx + ty * ch.tilesX());
        }
        const std::uint32_t varies =
            anyUniform && part.width() > 0 && part.height() > 0
                ? lanesThatVary(pixel, rowStride, part.width(), part.height())
                : 0xffffffffu;
        for (int k = 0; k < 4; ++k) {
            Cursor& cursor = cursors[k];
            const DataChannel& ch = *components[k].writeChannel;
            const int slot = tx + ty * ch.tilesX();
            // A uniform tile given its own value stays as it is: a glyph or
            // a mask in one colour writes its colour channels over tiles of
            // that colour, which would otherwise be made private only to be
            // found uniform again.
            if (componentMatchesUniformTile(ch, slot, pixel, components[k].offset, varies)) {
                if (!spare)
                    spare.emplace(std::size_t(TileElements));
                rows[components[k].offset] = spare->data() + tileIndex(part.left, part.top);
                continue;
            }
            // Every sample of the part is written below.
            cursor.switchToOverwrite(slot, part.translated(-tx * TileSize, -ty * TileSize));
            rows[components[k].offset] = cursor.dataAs<T>() + tileIndex(part.left, part.top);
        }
        const int nextBytes = tx + 1 < span.tx1 ? (std::min(clip.right, part.right + TileSize) - part.right) * 4 : 0;
        for (int y = y0; y < y1; ++y, pixel += rowStride) {
            prefetchRun(pixel + std::ptrdiff_t(part.width()) * 4, nextBytes);
            splitPixels4<T>(rows, pixel, part.width());
            for (T*& r : rows)
                r += TileSize;
        }
    }
}

// The four channels of tile row ty into the clipped rectangle's pixels, as
// setBandFused the other way. A uniform tile's block holds its value
// throughout.
template <class T>
void getBandFused(const Component* components, const TileSpan& span, int ty, const IRect& clip,
                  std::uint8_t* rowStart, std::ptrdiff_t rowStride)
{
    using Cursor = DataChannel::TileReadOnly;
    Cursor cursors[4] = {Cursor(*components[0].readChannel), Cursor(*components[1].readChannel),
                         Cursor(*components[2].readChannel), Cursor(*components[3].readChannel)};
    const int y0 = std::max(clip.top, ty * TileSize);
    const int y1 = std::min(clip.bottom, ty * TileSize + TileSize);
    for (int tx = span.tx0; tx < span.tx1; ++tx) {
        const IRect part = tileRectOf(tx, ty).intersected(clip);
        const T* rows[4];
        for (int k = 0; k < 4; ++k) {
            Cursor& cursor = cursors[k];
            cursor.switchTo(tx + ty * cursor.channel()->tilesX());
            rows[components[k].offset] = cursor.dataAs<T>() + tileIndex(part.left, part.top);
        }
        std::uint8_t* pixel = rowStart + std::ptrdiff_t(part.left - clip.left) * 4;
        const int nextBytes = tx + 1 < span.tx1 ? (std::min(clip.right, part.right + TileSize) - part.right) * 4 : 0;
        for (int y = y0; y < y1; ++y, pixel += rowStride) {
            prefetchRun(pixel + std::ptrdiff_t(part.width()) * 4, nextBytes);
            mergePixels4<T>(pixel, rows, part.width());
            for (const T*& r : rows)
                r += TileSize;
        }
    }
}

} // namespace

// ---- scratch memory -------------------------------------------------------------

std::uint8_t* threadScratchBytes(std::size_t size, bool zero)
{
    return threadScratch().bytes.get(size, zero);
}

float* threadScratchFloats(std::size_t size, bool zero)
{
    return reinterpret_cast<float*>(threadScratch().floats.get(size, zero));
}

// ---- cursor sets ----------------------------------------------------------------

DataChannel::TileReadOnly& ReadCursorSet::set(int i, const DataChannel* channel, int tileNumber)
{
    std::optional<DataChannel::TileReadOnly>& slot = m_cursors[i];
    if (i < m_count && slot->channel() == channel && channel)
        slot->switchTo(tileNumber);
    else
        slot.emplace(channel, tileNumber);
    m_count = std::max(m_count, i + 1);
    return *slot;
}

void ReadCursorSet::truncate(int n)
{
    for (int i = n; i < m_count; ++i)
        m_cursors[i].reset();
    m_count = std::min(m_count, std::max(n, 0));
}

DataChannel::TileReadWrite& WriteCursorSet::set(int i, DataChannel* channel, int tileNumber, int checkMode)
{
    std::optional<DataChannel::TileReadWrite>& slot = m_cursors[i];
    if (i < m_count && slot->channel() == channel && channel && slot->checkMode() == checkMode) {
        slot->switchTo(tileNumber);
    } else {
        slot.reset(); // leave the old tile before another cursor may enter it
        slot.emplace(channel, tileNumber, checkMode);
    }
    m_count = std::max(m_count, i + 1);
    return *slot;
}

void WriteCursorSet::truncate(int n)
{
    for (int i = n; i < m_count; ++i)
        m_cursors[i].reset();
    m_count = std::min(m_count, std::max(n, 0));
}

// ---- row movers -----------------------------------------------------------------

void packChannelRows(std::uint8_t* pixels, const ReadCursorSet& cursors, const PixelFormat& format, int index,
                     int count)
{
    const ChannelType type = format.commonType();
    if (!movableType(type) || count <= 0 || index < 0 || index + count > TileElements)
        return;
    const int size = elementSizeOf(type);
    const int step = format.bytesPerPixel();
    int j = 0;
    for (int i = 0; i < format.count(); ++i) {
        const ChannelId id = format.entry(i).id;
        if (id == ChannelId_None)
            continue;
        if (j >= cursors.size())
            break;
        const DataChannel::TileReadOnly& cursor = cursors[j++];
        std::uint8_t* dst = pixels + format.offset(i);
        const DataChannel* channel = cursor.channel();
        const std::uint8_t* src = cursor.data();
        if (!src || !channel) {
            // No channel: zero, or opaque for Alpha.
            std::uint8_t value[4] = {0, 0, 0, 0};
            if (id == ChannelId_Alpha) {
                const std::uint8_t full = 255;
                convertSamples(value, &full, type, ChannelType_UInt8, 1);
            }
            fillStridedRect(dst, value, size, count, 1, step, 0);
            continue;
        }
        const int srcSize = channel->elementSize();
        if (channel->type() == type)
            gather(dst, src + std::size_t(index) * size, size, count, step);
        else
            convertSamples2D(dst, src + std::size_t(index) * srcSize, type, channel->type(), count, 1, step, srcSize,
                             0, 0);
    }
}

void unpackChannelRows(WriteCursorSet& cursors, const std::uint8_t* pixels, const PixelFormat& format, int index,
                       int count)
{
    const ChannelType type = format.commonType();
    if (!movableType(type) || count <= 0 || index < 0 || index + count > TileElements)
        return;
    const int size = elementSizeOf(type);
    const int step = format.bytesPerPixel();
    int j = 0;
    for (int i = 0; i < format.count(); ++i) {
        if (format.entry(i).id == ChannelId_None)
            continue;
        if (j >= cursors.size())
            break;
        DataChannel::TileReadWrite& cursor = cursors[j++];
        const DataChannel* channel = cursor.channel();
        std::uint8_t* dst = cursor.data();
        if (!dst || !channel)
            continue;
        const std::uint8_t* src = pixels + format.offset(i);
        const int dstSize = channel->elementSize();
        if (channel->type() == type)
            scatter(dst + std::size_t(index) * size, src, size, count, step);
        else
            convertSamples2D(dst + std::size_t(index) * dstSize, src, channel->type(), type, count, 1, dstSize, step,
                             0, 0);
    }
}

// ---- shared tile pieces ---------------------------------------------------------

namespace Detail {

void readTileComponent(const DataChannel& channel, int tileNumber, int index, int width, int height,
                       std::uint8_t* dst, ChannelType dstType, int pixelStep, int rowStride)
{
    const DataChannel::TileReadOnly cursor(&channel, tileNumber);
    DataChannel::Tile* tile = cursor.tile();
    if (!tile)
        return;
    const int state = tile->state();
    if (state == DataChannel::TileState_Uniform || state == 3) {
        alignas(8) std::uint8_t value[MaxElementBytes];
        alignas(8) std::uint8_t converted[MaxElementBytes];
        cursor.value(value);
        const void* fill = value;
        if (channel.type() != dstType) {
            if (!convertSamples(converted, value, dstType, channel.type(), 1))
                return;
            fill = converted;
        }
        fillStridedRect(dst, fill, elementSizeOf(dstType), width, height, pixelStep, rowStride);
        return;
    }
    const int srcSize = channel.elementSize();
    convertSamples2D(dst, cursor.data() + std::size_t(index) * srcSize, dstType, channel.type(), width, height,
                     pixelStep, srcSize, rowStride, TileSize * srcSize);
}

void fillOpaqueComponent(std::uint8_t* dst, ChannelType type, int width, int height, int pixelStep, int rowStride)
{
    alignas(8) std::uint8_t value[MaxElementBytes];
    const std::uint8_t full = 255;
    if (!convertSamples(value, &full, type, ChannelType_UInt8, 1))
        return;
    fillStridedRect(dst, value, elementSizeOf(type), width, height, pixelStep, rowStride);
}

void convertRect(PixelPlane& dst, const TiledSource& src, const CMM::cProcessing& processing, const IRect& srcRect,
                 const IPoint& dstPos)
{
    // Clip on both sides, then take the source rectangle back from the
    // destination one.
    const int dx = dstPos.x - srcRect.left;
    const int dy = dstPos.y - srcRect.top;
    const IRect s0 = clipToPlane(srcRect, src.size);
    if (s0.isEmpty())
        return;
    const IRect d = clipToPlane(s0.translated(dx, dy), dst.size());
    if (d.isEmpty())
        return;
    const IRect s = d.translated(-dx, -dy);

    const CMM::cXForm* xform = processing.XForm();
    if (!xform)
        return;
    const PixelFormat inFormat = PixelFormat::FromCMMFormat(xform->InputFormat);
    const PixelFormat outFormat = PixelFormat::FromCMMFormat(xform->OutputFormat);
    const int inBytes = layoutBytes(inFormat, xform->InputFormat);
    const int outBytes = layoutBytes(outFormat, xform->OutputFormat);
    if (inBytes == 0 || outBytes == 0)
        return;

    std::uint8_t* in = threadScratchBytes(std::size_t(inBytes) * TileElements, false);
    auto* out = reinterpret_cast<std::uint8_t*>(threadScratchFloats(std::size_t(outBytes) * TileElements, false));

    // The destination channels, made private once.
    DataChannel* outChannels[PixelFormat::MaxEntries] = {};
    int outOffsets[PixelFormat::MaxEntries] = {};
    ChannelType outTypes[PixelFormat::MaxEntries] = {};
    int outCount = 0;
    for (int i = 0; i < outFormat.count(); ++i) {
        const ChannelId id = outFormat.entry(i).id;
        if (id == ChannelId_None)
            continue;
        outChannels[outCount] = dst.channelForWrite(id);
        outOffsets[outCount] = outFormat.offset(i);
        outTypes[outCount] = outFormat.entry(i).type;
        ++outCount;
    }

    ReadCursorSet readers;
    WriteCursorSet writers;
    const TileSpan span(s);
    for (int sty = span.ty0; sty < span.ty1; ++sty) {
        for (int stx = span.tx0; stx < span.tx1; ++stx) {
            const IRect sPart = tileRectOf(stx, sty).intersected(s);
            if (sPart.isEmpty())
                continue;
            const int uniform = src.cursors(readers, src.source, inFormat, sPart, stx + sty * src.tilesX);
            const bool allUniform = uniform == inFormat.count();
            if (allUniform) {
                packChannelRows(in, readers, inFormat, 0, 1);
                processing.Convert(in, out, 1);
            }

            // The mapped part covers up to 2 x 2 destination tiles.
            const IRect mapped = sPart.translated(dx, dy);
            const TileSpan dSpan(mapped);
            for (int dty = dSpan.ty0; dty < dSpan.ty1; ++dty) {
                for (int dtx = dSpan.tx0; dtx < dSpan.tx1; ++dtx) {
                    const IRect part = tileRectOf(dtx, dty).intersected(mapped);
                    if (part.isEmpty())
                        continue;
                    if (allUniform) {
                        // One converted pixel: fills, which leave whole tiles uniform.
                        for (int j = 0; j < outCount; ++j) {
                            DataChannel* ch = outChannels[j];
                            if (!ch)
                                continue;
                            alignas(8) std::uint8_t value[MaxElementBytes];
                            const void* fill = out + outOffsets[j];
                            if (ch->type() != outTypes[j]) {
                                if (!convertSamples(value, fill, ch->type(), outTypes[j], 1))
                                    continue;
                                fill = value;
                            }
                            fillRect(*ch, part, fill);
                        }
                        continue;
                    }

                    const int dTile = dtx + dty * dst.tilesX();
                    for (int j = 0; j < outCount; ++j)
                        writers.set(j, outChannels[j], dTile, 0);
                    writers.truncate(outCount);

                    int sIndex = tileIndex(part.left - dx, part.top - dy);
                    int dIndex = tileIndex(part.left, part.top);
                    const int width = part.width();
                    if (width == TileSize) {
                        // Whole tile rows on both sides: one run.
                        const int n = TileSize * part.height();
                        packChannelRows(in, readers, inFormat, sIndex, n);
                        processing.Convert(in, out, n);
                        unpackChannelRows(writers, out, outFormat, dIndex, n);
                    } else {
                        for (int y = part.top; y < part.bottom; ++y, sIndex += TileSize, dIndex += TileSize) {
                            packChannelRows(in, readers, inFormat, sIndex, width);
                            processing.Convert(in, out, width);
                            unpackChannelRows(writers, out, outFormat, dIndex, width);
                        }
                    }
                    writers.clear();
                }
            }
        }
    }
    writers.clear();
    readers.clear();
}

} // namespace Detail

// ---- tGetData / tSetData --------------------------------------------------------

void tGetData(const PixelPlane& plane, const IRect& rect, void* data, unsigned stride, const PixelFormat& format)
{
    const IRect clip = clipToPlane(rect, plane.size());
    if (clip.isEmpty() || !data)
        return;
    const int bpp = format.bytesPerPixel();
    const std::ptrdiff_t rowStride = stride != 0 ? std::ptrdiff_t(stride) : std::ptrdiff_t(rect.width()) * bpp;

    Component components[PixelFormat::MaxEntries];
    int n = 0;
    for (int i = 0; i < format.count(); ++i) {
        const PixelFormat::Entry& e = format.entry(i);
        if (e.id == ChannelId_None)
            continue;
        Component c;
        c.readChannel = plane.channel(e.id);
        c.type = e.type;
        c.offset = format.offset(i);
        c.opaque = !c.readChannel && e.id == ChannelId_Alpha;
        if (c.readChannel || c.opaque)
            components[n++] = c;
    }
    if (n == 0)
        return;

    const bool lanes = markLanes(components, n, bpp);
    auto* const base = static_cast<std::uint8_t*>(data);
    const TileSpan span(clip);
    const ChannelType fused = lanes ? fusedLaneType(components, n, span) : ChannelType(0);
    std::uint8_t* const clipStart =
        base + std::ptrdiff_t(clip.top - rect.top) * rowStride + std::ptrdiff_t(clip.left - rect.left) * bpp;
    forEachBand(span, clip, [&](unsigned first, unsigned last) {
        for (int ty = int(first); ty < int(last); ++ty) {
            if (fused != ChannelType(0)) {
                std::uint8_t* const rowStart = clipStart + std::ptrdiff_t(std::max(clip.top, ty * TileSize) - clip.top) * rowStride;
                if (fused == ChannelType_UInt8)
                    getBandFused<std::uint8_t>(components, span, ty, clip, rowStart, rowStride);
                else
                    getBandFused<std::uint16_t>(components, span, ty, clip, rowStart, rowStride);
                continue;
            }
            const int y0 = std::max(clip.top, ty * TileSize);
            const int y1 = std::min(clip.bottom, ty * TileSize + TileSize);
            for (int tx = span.tx0; tx < span.tx1; ++tx) {
                const int x0 = std::max(clip.left, tx * TileSize);
                const int x1 = std::min(clip.right, tx * TileSize + TileSize);
                std::uint8_t* pixel = base + std::ptrdiff_t(y0 - rect.top) * rowStride
                                      + std::ptrdiff_t(x0 - rect.left) * bpp;
                const int index = tileIndex(x0, y0);
                const int width = x1 - x0;
                const int height = y1 - y0;
                if (tx + 1 < span.tx1) {
                    const int nx1 = std::min(clip.right, tx * TileSize + 2 * TileSize);
                    prefetchBlock(pixel + std::ptrdiff_t(width) * bpp, rowStride, (nx1 - x1) * bpp, height);
                }
                std::uint8_t* const laneBase = lanes ? laneScratch(false) : nullptr;
                int pendingLanes = 0;
                // Components of three-sample pixels wait for the others, so
                // that all three are interleaved in one pass.
                const std::uint8_t* triple[3] = {nullptr, nullptr, nullptr};
                std::optional<DataChannel::TileReadOnly> tripleHold[3];
                int tripleSize = 0;
                int pendingTriple = 0;
                for (int k = 0; k < n; ++k) {
                    const Component& c = components[k];
                    std::uint8_t* dst = pixel + c.offset;
                    if (c.opaque) {
                        Detail::fillOpaqueComponent(dst, c.type, x1 - x0, y1 - y0, bpp, int(rowStride));
                        continue;
                    }
                    const DataChannel& ch = *c.readChannel;
                    if (tx >= ch.tilesX() || ty >= ch.tilesY())
                        continue;
                    const int tileNumber = tx + ty * ch.tilesX();
                    if (!stridedComponent(c.type, ch.type(), c.type, bpp)) {
                        Detail::readTileComponent(ch, tileNumber, index, x1 - x0, y1 - y0, dst, c.type, bpp,
                                                  int(rowStride));
                        continue;
                    }
                    const DataChannel::TileReadOnly cursor(&ch, tileNumber);
                    if (!cursor.tile() || cursorUniform(cursor)) {
                        Detail::readTileComponent(ch, tileNumber, index, x1 - x0, y1 - y0, dst, c.type, bpp,
                                                  int(rowStride));
                        continue;
                    }
                    const int size = elementSizeOf(c.type);
                    const int chSize = ch.elementSize();
                    const std::uint8_t* src = cursor.data() + std::size_t(index) * chSize;
                    if (c.lane) {
                        // Into its lane; the lanes are merged below.
                        convertSamples2D(laneBase + std::ptrdiff_t(c.offset) * TileElements, src, c.type,
                                         ch.type(), width, height, 1, chSize, width, TileSize * chSize);
                        pendingLanes |= 1 << c.offset;
                    } else if (ch.type() == c.type && (size == 1 || size == 2 || size == 4) && bpp == 3 * size &&
                               c.offset % size == 0 && hasSsse3()) {
                        triple[c.offset / size] = src;
                        tripleHold[c.offset / size].emplace(cursor);
                        tripleSize = size;
                        pendingTriple |= 1 << (c.offset / size);
                    } else if (ch.type() == c.type) {
                        scatterBlock(pixel, rowStride, c.offset, src, TileSize * size, size, bpp, width, height);
                    } else {
                        std::uint8_t* run = componentScratch();
                        convertSamples2D(run, src, c.type, ch.type(), width, height, size, chSize, width * size,
                                         TileSize * chSize);
                        scatterBlock(pixel, rowStride, c.offset, run, width * size, size, bpp, width, height);
                    }
                }
                if (pendingTriple == 0x7) {
                    interleave3BlockSsse3(pixel, rowStride, triple, TileSize * tripleSize, tripleSize, width, height);
                } else {
                    for (int k = 0; k < 3; ++k)
                        if (pendingTriple & (1 << k))
                            scatterBlock(pixel, rowStride, k * tripleSize, triple[k], TileSize * tripleSize,
                                         tripleSize, 3 * tripleSize, width, height);
                }
                if (pendingLanes == 0xF) {
                    const std::uint8_t* rows[4] = {laneBase, laneBase + TileElements, laneBase + 2 * TileElements,
                                                   laneBase + 3 * TileElements};
                    std::uint8_t* out = pixel;
                    for (int y = 0; y < height; ++y, out += rowStride) {
                        mergeBytes4(out, rows, width);
                        for (const std::uint8_t*& r : rows)
                            r += width;
                    }
                } else {
                    for (int k = 0; k < 4; ++k)
                        if (pendingLanes & (1 << k))
                            scatterBlock(pixel, rowStride, k, laneBase + std::ptrdiff_t(k) * TileElements, width, 1,
                                         4, width, height);
                }
            }
        }
    });
}

void tSetData(PixelPlane& plane, const IRect& rect, const void* data, unsigned stride, const PixelFormat& format)
{
    const IRect clip = clipToPlane(rect, plane.size());
    if (clip.isEmpty() || !data)
        return;
    const int bpp = format.bytesPerPixel();
    const std::ptrdiff_t rowStride = stride != 0 ? std::ptrdiff_t(stride) : std::ptrdiff_t(rect.width()) * bpp;

    // Shared channels are detached once, here, before any chunk runs.
    Component components[PixelFormat::MaxEntries];
    int n = 0;
    for (int i = 0; i < format.count(); ++i) {
        const PixelFormat::Entry& e = format.entry(i);
        if (e.id == ChannelId_None || !plane.hasChannel(e.id))
            continue;
        Component c;
        c.writeChannel = plane.channelForWrite(e.id);
        c.type = e.type;
        c.offset = format.offset(i);
        if (c.writeChannel)
            components[n++] = c;
    }
    if (n == 0)
        return;

    const bool lanes = markLanes(components, n, bpp);
    const auto* const base = static_cast<const std::uint8_t*>(data);
    const TileSpan span(clip);
    const ChannelType fused = lanes ? fusedLaneType(components, n, span) : ChannelType(0);
    const std::uint8_t* const clipStart =
        base + std::ptrdiff_t(clip.top - rect.top) * rowStride + std::ptrdiff_t(clip.left - rect.left) * bpp;
    forEachBand(span, clip, [&](unsigned first, unsigned last) {
        for (int ty = int(first); ty < int(last); ++ty) {
            if (fused != ChannelType(0)) {
                const std::uint8_t* const rowStart = clipStart + std::ptrdiff_t(std::max(clip.top, ty * TileSize) - clip.top) * rowStride;
                if (fused == ChannelType_UInt8)
                    setBandFused<std::uint8_t>(components, span, ty, clip, rowStart, rowStride);
                else
                    setBandFused<std::uint16_t>(components, span, ty, clip, rowStart, rowStride);
                continue;
            }
            const int y0 = std::max(clip.top, ty * TileSize);
            const int y1 = std::min(clip.bottom, ty * TileSize + TileSize);
            for (int tx = span.tx0; tx < span.tx1; ++tx) {
                const int x0 = std::max(clip.left, tx * TileSize);
                const int x1 = std::min(clip.right, tx * TileSize + TileSize);
                const std::uint8_t* pixel = base + std::ptrdiff_t(y0 - rect.top) * rowStride
                                            + std::ptrdiff_t(x0 - rect.left) * bpp;
                const int index = tileIndex(x0, y0);
                if (tx + 1 < span.tx1) {
                    const int nx1 = std::min(clip.right, tx * TileSize + 2 * TileSize);
                    prefetchBlock(pixel + std::ptrdiff_t(x1 - x0) * bpp, rowStride, (nx1 - x1) * bpp, y1 - y0);
                }
                std::uint8_t* const laneBase = lanes ? laneScratch(true) : nullptr;
                if (lanes) {
                    // Every lane split once, whichever components use them.
                    std::uint8_t* rows[4] = {laneBase, laneBase + TileElements, laneBase + 2 * TileElements,
                                             laneBase + 3 * TileElements};
                    const std::uint8_t* in = pixel;
                    for (int y = y0; y < y1; ++y, in += rowStride) {
                        splitBytes4(rows, in, x1 - x0);
                        for (std::uint8_t*& r : rows)
                            r += x1 - x0;
                    }
                }
                // Components of three-sample pixels wait for the others, so
                // that all three are split in one pass.
                // Every element of the part is written below: a shared tile
                // is copied without it.
                const IRect written(x0 - tx * TileSize, y0 - ty * TileSize, x1 - tx * TileSize, y1 - ty * TileSize);
                std::optional<DataChannel::TileReadWrite> tripleHold[3];
                std::uint8_t* triple[3] = {nullptr, nullptr, nullptr};
                int tripleSize = 0;
                int pendingTriple = 0;
                for (int k = 0; k < n; ++k) {
                    const Component& c = components[k];
                    DataChannel& ch = *c.writeChannel;
                    if (tx >= ch.tilesX() || ty >= ch.tilesY())
                        continue;
                    if (const int size = ch.elementSize();
                        !c.lane && ch.type() == c.type && stridedComponent(ch.type(), c.type, c.type, bpp) &&
                        (size == 1 || size == 2 || size == 4) && bpp == 3 * size && c.offset % size == 0 &&
                        hasSsse3()) {
                        const int slot = c.offset / size;
                        tripleHold[slot].emplace(&ch, -1, 1);
                        tripleHold[slot]->switchToOverwrite(tx + ty * ch.tilesX(), written);
                        if (!tripleHold[slot]->data()) {
                            tripleHold[slot].reset();
                            continue;
                        }
                        triple[slot] = tripleHold[slot]->data() + std::size_t(index) * size;
                        tripleSize = size;
                        pendingTriple |= 1 << slot;
                        continue;
                    }
                    DataChannel::TileReadWrite cursor(&ch, -1, 1);
                    cursor.switchToOverwrite(tx + ty * ch.tilesX(), written);
                    if (!cursor.data())
                        continue;
                    const int size = ch.elementSize();
                    std::uint8_t* dst = cursor.data() + std::size_t(index) * size;
                    const int width = x1 - x0;
                    const int height = y1 - y0;
                    if (c.lane) {
                        convertSamples2D(dst, laneBase + std::ptrdiff_t(c.offset) * TileElements, ch.type(),
                                         c.type, width, height, size, 1, TileSize * size, width);
                    } else if (!stridedComponent(ch.type(), c.type, c.type, bpp)) {
                        convertSamples2D(dst, pixel + c.offset, ch.type(), c.type, width, height, size, bpp,
                                         TileSize * size, int(rowStride));
                    } else if (ch.type() == c.type) {
                        gatherBlock(dst, TileSize * size, pixel, rowStride, c.offset, size, bpp, width, height);
                    } else {
                        // Gathered first, then converted as contiguous rows.
                        const int entrySize = elementSizeOf(c.type);
                        std::uint8_t* run = componentScratch();
                        gatherBlock(run, width * entrySize, pixel, rowStride, c.offset, entrySize, bpp, width,
                                    height);
                        convertSamples2D(dst, run, ch.type(), c.type, width, height, size, entrySize,
                                         TileSize * size, width * entrySize);
                    }
                }
                if (pendingTriple == 0x7) {
                    deinterleave3BlockSsse3(triple, TileSize * tripleSize, pixel, rowStride, tripleSize, x1 - x0,
                                            y1 - y0);
                } else {
                    for (int k = 0; k < 3; ++k)
                        if (pendingTriple & (1 << k))
                            gatherBlock(triple[k], TileSize * tripleSize, pixel, rowStride, k * tripleSize,
                                        tripleSize, bpp, x1 - x0, y1 - y0);
                }
            }
        }
    });
}

// ---- plane members --------------------------------------------------------------

int PixelPlane::tileCursors(ReadCursorSet& cursors, const PixelPlane& plane, const PixelFormat& format,
                            const IRect& rect, int tileNumber)
{
    int uniform = 0;
    int j = 0;
    for (int i = 0; i < format.count(); ++i) {
        const ChannelId id = format.entry(i).id;
        if (id == ChannelId_None) {
            ++uniform;
            continue;
        }
        const DataChannel::TileReadOnly& cursor = cursors.set(j++, plane.channelAt(rect, id), tileNumber);
        if (cursorUniform(cursor))
            ++uniform;
    }
    cursors.truncate(j);
    return uniform;
}

namespace {

int planeCursors(ReadCursorSet& cursors, const void* source, const PixelFormat& format, const IRect& rect,
                 int tileNumber)
{
    return PixelPlane::tileCursors(cursors, *static_cast<const PixelPlane*>(source), format, rect, tileNumber);
}

} // namespace

void PixelPlane::convertRect(const PixelPlane& src, CMM::cProcessing& processing, const IRect& srcRect,
                             const IPoint& dstPos)
{
    Detail::TiledSource source;
    source.source = &src;
    source.size = src.size();
    source.tilesX = src.tilesX();
    source.cursors = planeCursors;
    Detail::convertRect(*this, source, processing, srcRect, dstPos);
}

void PixelPlane::getDataConverted(const IRect& rect, void* data, unsigned stride, CMM::cProcessing& processing) const
{
    const IRect clip = clipToPlane(rect, size());
    if (clip.isEmpty() || !data)
        return;
    const CMM::cXForm* xform = processing.XForm();
    if (!xform)
        return;
    const PixelFormat inFormat = PixelFormat::FromCMMFormat(xform->InputFormat);
    const int inBytes = layoutBytes(inFormat, xform->InputFormat);
    const int outBytes = CMM::cColorFormat(xform->OutputFormat).PixelSize();
    if (inBytes == 0 || outBytes == 0)
        return;
    const std::ptrdiff_t rowStride = stride != 0 ? std::ptrdiff_t(stride) : std::ptrdiff_t(rect.width()) * outBytes;

    std::vector<std::uint8_t> row(std::size_t(inBytes) * TileSize, 0);
    std::vector<std::uint8_t> pixel(std::size_t(outBytes), 0);
    auto* const base = static_cast<std::uint8_t*>(data);
    ReadCursorSet readers;
    const TileSpan span(clip);
    for (int ty = span.ty0; ty < span.ty1; ++ty) {
        for (int tx = span.tx0; tx < span.tx1; ++tx) {
            const IRect part = tileRectOf(tx, ty).intersected(clip);
            if (part.isEmpty())
                continue;
            std::uint8_t* dst = base + std::ptrdiff_t(part.top - rect.top) * rowStride
                                + std::ptrdiff_t(part.left - rect.left) * outBytes;
            const int uniform = tileCursors(readers, *this, inFormat, part, tx + ty * tilesX());
            if (uniform == inFormat.count()) {
                packChannelRows(row.data(), readers, inFormat, 0, 1);
                processing.Convert(row.data(), pixel.data(), 1);
                fillElementRect(dst, pixel.data(), outBytes, part.width(), part.height(), int(rowStride));
                continue;
            }
            int index = tileIndex(part.left, part.top);
            for (int y = part.top; y < part.bottom; ++y, index += TileSize, dst += rowStride) {
                packChannelRows(row.data(), readers, inFormat, index, part.width());
                processing.Convert(row.data(), dst, part.width());
            }
        }
    }
}

void PixelPlane::setDataConverted(const IRect& rect, const void* data, unsigned stride, CMM::cProcessing& processing)
{
    const IRect clip = clipToPlane(rect, size());
    if (clip.isEmpty() || !data)
        return;
    const CMM::cXForm* xform = processing.XForm();
    if (!xform)
        return;
    const PixelFormat outFormat = PixelFormat::FromCMMFormat(xform->OutputFormat);
    const int outBytes = layoutBytes(outFormat, xform->OutputFormat);
    const int inBytes = CMM::cColorFormat(xform->InputFormat).PixelSize();
    if (inBytes == 0 || outBytes == 0)
        return;
    const std::ptrdiff_t rowStride = stride != 0 ? std::ptrdiff_t(stride) : std::ptrdiff_t(rect.width()) * inBytes;

    DataChannel* channels[PixelFormat::MaxEntries] = {};
    int count = 0;
    for (int i = 0; i < outFormat.count(); ++i) {
        const ChannelId id = outFormat.entry(i).id;
        if (id != ChannelId_None)
            channels[count++] = channelForWrite(id);
    }

    std::vector<std::uint8_t> row(std::size_t(outBytes) * TileSize, 0);
    const auto* const base = static_cast<const std::uint8_t*>(data);
    WriteCursorSet writers;
    const TileSpan span(clip);
    for (int ty = span.ty0; ty < span.ty1; ++ty) {
        for (int tx = span.tx0; tx < span.tx1; ++tx) {
            const IRect part = tileRectOf(tx, ty).intersected(clip);
            if (part.isEmpty())
                continue;
            const std::uint8_t* src = base + std::ptrdiff_t(part.top - rect.top) * rowStride
                                      + std::ptrdiff_t(part.left - rect.left) * inBytes;
            const int tile = tx + ty * tilesX();
            for (int j = 0; j < count; ++j)
                writers.set(j, channels[j], tile, 1);
            writers.truncate(count);
            int index = tileIndex(part.left, part.top);
            for (int y = part.top; y < part.bottom; ++y, index += TileSize, src += rowStride) {
                processing.Convert(src, row.data(), part.width());
                unpackChannelRows(writers, row.data(), outFormat, index, part.width());
            }
            writers.clear();
        }
    }
}

} // namespace Ilvex::DataStorage
