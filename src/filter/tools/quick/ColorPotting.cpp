/*
 * Decides which pixels a seed wave may fill by comparing their colours with that of the seed
 * pixel. The constructor collects the image's colour channels and tabulates their distance terms;
 * onStart then stores the seed's colour and prepareTile points tileData at one tile, which
 * acceptPixel and acceptRow read. Tiles of a single colour can be judged at once by acceptTile,
 * without tileData. The pixel, row and tile tests must give the same verdict, or the filled area
 * would depend on which of them was asked.
 */
#include "filter/tools/quick/ColorPotting.h"

#include "filter/Logging.h"

#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/plane/PixelPlane.h"

#include <QtGlobal>

#include <emmintrin.h>

namespace Ilvex {

using namespace DataStorage;

namespace {
constexpr int LightnessDivisor = 13;
constexpr int MaxColourChannels = 12;
} // namespace

template <typename T>
cByColorPotting<T>::cByColorPotting(DataChannel& labels, const PixelPlane& image, int threshold_)
    : cSeedWave(labels), threshold(threshold_)
{
    static_assert(sizeof(T) == 1, "the term tables cover 8-bit differences");
    for (int id = ChannelId_Gray; id <= ChannelId_Indexed; ++id) {
        if (const DataChannel* c = image.channel(ChannelId(id))) {
            channels.push_back(c);
            divisors.push_back(id == ChannelId_L ? LightnessDivisor : 1);
        }
    }
    channelCount = int(channels.size());
    terms.resize(channels.size());
    // Entry d + 255 holds the finished term, truncated per channel: with divisor 13 a difference
    // of 5 counts as 25 / 13 = 1 and one of -3 as 0.
    for (std::size_t c = 0; c < channels.size(); ++c)
        for (int d = -255; d <= 255; ++d)
            terms[c][std::size_t(d + 255)] = d * d / divisors[c];
    rowsBySixteen = threshold <= 65535;
    for (int divisor : divisors) {
        lightness.push_back(divisor == LightnessDivisor);
        rowsBySixteen = rowsBySixteen && (divisor == 1 || divisor == LightnessDivisor);
    }
    reference.assign(channels.size(), 0u);
    tileData.assign(channels.size(), nullptr);
    cursors.reserve(channels.size());
    for (const DataChannel* c : channels)
        cursors.emplace_back(*c);
    qCDebug(lcFilter, "cByColorPotting( %dx%d, %d )\n", image.size().width, image.size().height, threshold);
}

template <typename T>
cByColorPotting<T>::~cByColorPotting() = default;

template <typename T>
int cByColorPotting<T>::distance(const unsigned* colour) const
{
    int sum = 0;
    for (int c = 0; c < channelCount; ++c) {
        const int d = int(colour[c]) - int(reference[std::size_t(c)]);
        sum += terms[std::size_t(c)][std::size_t(d + 255)];
    }
    return sum;
}

// Only the position inside the tile is taken from pixel, so prepareTile must have opened the tile
// that holds it.
template <typename T>
bool cByColorPotting<T>::acceptPixel(const IPoint& pixel)
{
    const int at = (pixel.y & TileMask) * TileSize + (pixel.x & TileMask);
    if (channelCount == 3) {
        // The Lab image of the brush: the loop unrolled.
        const int sum = terms[0][std::size_t(int(tileData[0][at]) - int(reference[0]) + 255)] +
                        terms[1][std::size_t(int(tileData[1][at]) - int(reference[1]) + 255)] +
                        terms[2][std::size_t(int(tileData[2][at]) - int(reference[2]) + 255)];
        return sum < threshold;
    }
    unsigned colour[MaxColourChannels];
    for (int c = 0; c < channelCount; ++c)
        colour[c] = unsigned(tileData[std::size_t(c)][at]);
    return similar(colour);
}

// Sixteen pixels of a channel row: each (v - reference)^2 / divisor.
// d^2 <= 65025 fits 16 unsigned bits; x / 13 for any 16-bit x is
// (x * 20165) >> 18, the multiply's high half shifted by 2 (20165 * 13 is
// 2^18 + 1, off by less than 2^18 / 65536 over the whole range).
static inline void addTerms(const unsigned char* v, unsigned reference, bool lightness, __m128i& lo, __m128i& hi)
{
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v));
    const __m128i r = _mm_set1_epi8(char(reference));
    // The absolute difference: one of the two saturating subtractions is 0, as with x = 10 and r =
    // 30, which give 0 | 20 = 20.
    const __m128i d = _mm_or_si128(_mm_subs_epu8(x, r), _mm_subs_epu8(r, x));
    const __m128i zero = _mm_setzero_si128();
    const __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
    __m128i tLo = _mm_mullo_epi16(dLo, dLo), tHi = _mm_mullo_epi16(dHi, dHi);
    if (lightness) {
        // For a difference of 26 the square 676 gives 676 * 20165 >> 16 = 208, and 208 >> 2 = 52 =
        // 676 / 13, the value in the scalar table.
        const __m128i magic = _mm_set1_epi16(short(20165));
        tLo = _mm_srli_epi16(_mm_mulhi_epu16(tLo, magic), 2);
        tHi = _mm_srli_epi16(_mm_mulhi_epu16(tHi, magic), 2);
    }
    // Saturation keeps a large sum large; with wrapping, two terms of 40000 would come out as
    // 14464 and could pass.
    lo = _mm_adds_epu16(lo, tLo);
    hi = _mm_adds_epu16(hi, tHi);
}

// Bit i of the result stands for pixel left + i. The span must lie in the prepared tile, since
// that tile's whole row is tested and then cut to left .. right.
template <typename T>
std::uint64_t cByColorPotting<T>::acceptRow(int y, int left, int right)
{
    if (!rowsBySixteen)
        return cSeedWave::acceptRow(y, left, right);
    // Sums are never negative, so nothing passes. A negative threshold must not get further: as an
    // unsigned 16-bit limit, -1 would read as 65535.
    if (threshold <= 0)
        return 0;
    const int offset = (y & TileMask) * TileSize;
    const __m128i limit = _mm_set1_epi16(short(threshold));
    std::uint64_t rejected = 0;
    for (int i = 0; i < 4; ++i) {
        __m128i lo = _mm_setzero_si128(), hi = _mm_setzero_si128();
        for (int c = 0; c < channelCount; ++c)
            addTerms(tileData[std::size_t(c)] + offset + 16 * i, reference[std::size_t(c)],
                     lightness[std::size_t(c)] != 0, lo, hi);
        // sum < threshold exactly when threshold - sum, saturated, is not 0.
        const __m128i zero = _mm_setzero_si128();
        const __m128i failLo = _mm_cmpeq_epi16(_mm_subs_epu16(limit, lo), zero);
        const __m128i failHi = _mm_cmpeq_epi16(_mm_subs_epu16(limit, hi), zero);
        // The signed pack keeps 0xffff as 0xff and 0 as 0, which leaves one mask bit per pixel.
        rejected |= std::uint64_t(std::uint32_t(_mm_movemask_epi8(_mm_packs_epi16(failLo, failHi)))) << (16 * i);
    }
    const int width = right - left;
    // Shifting a 64-bit value by 64 is undefined, so a full row gets its mask directly. For left =
    // 70, right = 74 the mask is 15 and bits 6 .. 9 move down to 0 .. 3.
    const std::uint64_t inRow = width >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << width) - 1;
    return (~rejected >> (left & TileMask)) & inRow;
}

template <typename T>
bool cByColorPotting<T>::canTestTile(int tile)
{
    for (const DataChannel* c : channels)
        if (!c->isTileUniform(tile))
            return false;
    return true;
}

template <typename T>
bool cByColorPotting<T>::acceptTile(int tile)
{
    unsigned colour[MaxColourChannels];
    for (int c = 0; c < channelCount; ++c) {
        T v{};
        channels[std::size_t(c)]->tileValue(tile, &v);
        colour[c] = unsigned(v);
    }
    return similar(colour);
}

// The pointers in tileData belong to the tiles the cursors hold open, so they serve only until the
// next call.
template <typename T>
void cByColorPotting<T>::prepareTile(int tile)
{
    const int tileCount = channels.empty() ? 0 : channels[0]->tilesX() * channels[0]->tilesY();
    if (tile >= tileCount)
        qFatal("cByColorPotting::prepareTile( %d ), tileCount = %d\n", tile, tileCount);
    for (int c = 0; c < channelCount; ++c) {
        cursors[std::size_t(c)].switchTo(tile);
        tileData[std::size_t(c)] = cursors[std::size_t(c)].template dataAs<T>();
    }
}

// Each seed replaces the reference. It is read through a cursor of its own, which leaves cursors
// and tileData as they were.
template <typename T>
void cByColorPotting<T>::onStart(const IPoint& seed)
{
    if (channels.empty())
        return;
    const int tile = (seed.y >> TileShift) * channels[0]->tilesX() + (seed.x >> TileShift);
    const int at = (seed.y & TileMask) * TileSize + (seed.x & TileMask);
    for (int c = 0; c < channelCount; ++c) {
        const DataChannel::TileReadOnly cursor(channels[std::size_t(c)], tile);
        reference[std::size_t(c)] = unsigned(cursor.dataAs<T>()[at]);
    }
}

template class cByColorPotting<unsigned char>;

} // namespace Ilvex
