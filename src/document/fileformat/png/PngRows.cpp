// The rows of a PNG: the transparency chunk, unfiltering, the
// Adam7 passes, sample unpacking and the writer's side of the rows.

#include "document/fileformat/png/PngFileStruct.h"

#include "document/fileformat/codecs/PngZipCodec.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/Progress.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"

#include <QMutexLocker>

#include <emmintrin.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numeric>
#include <type_traits>

namespace Ilvex::Document::FileFormat {

namespace {

using DataStorage::PixelFormat;
using DataStorage::PixelPlane;

// Starting row, starting column, row step and column step of the passes.
struct Pass {
    std::uint32_t row, column, rowStep, columnStep;
};
constexpr Pass kAdam7[7] = {{0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4}, {0, 2, 4, 4},
                            {2, 0, 4, 2}, {0, 1, 2, 2}, {1, 0, 2, 1}};

// How many of the first passes lie on the grid of the factor.
int PassesOnGrid(unsigned factor)
{
    static constexpr int table[7] = {5, 7, 3, 7, 7, 7, 1};
    return factor >= 2 && factor <= 8 ? table[factor - 2] : 7;
}

std::uint32_t CeilDiv(std::uint32_t value, std::uint32_t divisor)
{
    return std::uint32_t((std::uint64_t(value) + divisor - 1) / divisor);
}

// The pixels of a row of the pass (columns of them) whose image column is a
// multiple of factor: the first of them, the step from one to the next and
// their count, and the column and column step they land on in a plane of
// every factor-th column. False when none does.
struct GridPixels {
    std::uint32_t first, step, count, column, columnStep;
};
bool PassPixelsOnGrid(const Pass& pass, std::uint32_t columns, unsigned factor, GridPixels& out)
{
    std::uint32_t j0 = 0;
    while (j0 < factor && (pass.column + j0 * pass.columnStep) % factor != 0)
        ++j0;
    if (j0 == factor || j0 >= columns)
        return false;
    const std::uint32_t jStep = factor / std::gcd(pass.columnStep, factor);
    out = {j0, jStep, CeilDiv(columns - j0, jStep), (pass.column + j0 * pass.columnStep) / factor,
           jStep * pass.columnStep / factor};
    return true;
}

// A stage of its own for the decode or write, total steps, done 0.
class ProgressScope {
public:
    ProgressScope(DataStorage::BaseProgressData* progress, int total)
        : stage_(dynamic_cast<DataStorage::ProgressData*>(progress))
    {
        if (!progress)
            return;
        QMutexLocker lock(&progress->mutex);
        progress->total = total;
        progress->done = 0;
    }

private:
    DataStorage::ProgressStage stage_;
};

int Predict(int a, int b, int c)
{
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

// Paeth over a row of whole pixels of Bpp bytes (Bpp known, so that the
// inner loop unrolls); left and upper-left travel in small arrays instead
// of a saved copy of the prior row.
template <std::size_t Bpp>
void PaethPixels(std::uint8_t* row, const std::uint8_t* raw, std::size_t n)
{
    std::uint8_t left[Bpp], upLeft[Bpp];
    for (std::size_t k = 0; k < Bpp; ++k) {
        upLeft[k] = row[k];
        left[k] = row[k] = std::uint8_t(raw[k] + row[k]);
    }
    for (std::size_t i = Bpp; i < n; i += Bpp)
        for (std::size_t k = 0; k < Bpp; ++k) {
            const int a = left[k], b = row[i + k], c = upLeft[k];
            const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
            const int predicted = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
            upLeft[k] = std::uint8_t(b);
            left[k] = row[i + k] = std::uint8_t(raw[i + k] + predicted);
        }
}

// Sub, Average and Paeth a pixel at a time in 16-bit lanes, for pixels of
// 3, 4, 6 and 8 bytes (the way libpng's SSE2 filters walk a row: each pixel
// needs the one before it). The first pixel has left and upper-left 0,
// which gives what the per-byte rules give there.
template <std::size_t Bpp>
inline __m128i LoadPixel(const std::uint8_t* p)
{
    std::uint64_t v = 0;
    std::memcpy(&v, p, Bpp);
    return _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(v)), _mm_setzero_si128());
}

template <std::size_t Bpp>
inline void StorePixel(std::uint8_t* p, __m128i lanes)
{
    const std::uint64_t v = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(lanes, lanes)));
    std::memcpy(p, &v, Bpp);
}

inline __m128i Abs16(__m128i v)
{
    return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v));
}

// The sum of raw and the prediction, wrapped to a byte in each lane.
inline __m128i AddWrapped(__m128i raw, __m128i predicted)
{
    return _mm_and_si128(_mm_add_epi16(raw, predicted), _mm_set1_epi16(0xFF));
}

// Eight bytes from p into the low half (the pixel and what follows it).
inline __m128i Load8(const std::uint8_t* p)
{
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

// Stores the Bpp bytes of a pixel with an eight-byte store whose other bytes
// are kept as they were (kept: those bytes as loaded, in the same places).
template <std::size_t Bpp>
inline void Store8(std::uint8_t* p, __m128i pixel, __m128i kept)
{
    if constexpr (Bpp == 8) {
        (void)kept;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), pixel);
    } else {
        const __m128i mask = _mm_srli_epi64(_mm_set1_epi32(-1), int(64 - 8 * Bpp));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p),
                         _mm_or_si128(_mm_and_si128(mask, pixel), _mm_andnot_si128(mask, kept)));
    }
}

// Pixels of 6 and 8 bytes (16-bit samples), while eight bytes from the pixel
// lie inside the row, are loaded and stored eight bytes at a time (the bytes
// beyond the pixel are kept); the last pixels and the pixels of 3 and 4
// bytes go through the exact-size loads, which cost no more there.
template <std::size_t Bpp>
void SubPixels(std::uint8_t* row, const std::uint8_t* raw, std::size_t n)
{
    __m128i left = _mm_setzero_si128();
    std::size_t i = 0;
    for (; Bpp >= 6 && i + 8 <= n; i += Bpp) {
        left = _mm_add_epi8(Load8(raw + i), left);
        Store8<Bpp>(row + i, left, Load8(row + i));
    }
    left = _mm_unpacklo_epi8(left, _mm_setzero_si128());
    for (; i < n; i += Bpp) {
        left = AddWrapped(LoadPixel<Bpp>(raw + i), left);
        StorePixel<Bpp>(row + i, left);
    }
}

template <std::size_t Bpp>
void AveragePixels(std::uint8_t* row, const std::uint8_t* raw, std::size_t n)
{
    __m128i left = _mm_setzero_si128();
    std::size_t i = 0;
    // floor((left + up) / 2) in byte lanes: the rounded-up mean less the odd
    // bit.
    const __m128i one = _mm_set1_epi8(1);
    for (; Bpp >= 6 && i + 8 <= n; i += Bpp) {
        const __m128i up = Load8(row + i);
        const __m128i mean = _mm_sub_epi8(_mm_avg_epu8(left, up), _mm_and_si128(_mm_xor_si128(left, up), one));
        left = _mm_add_epi8(Load8(raw + i), mean);
        Store8<Bpp>(row + i, left, up);
    }
    left = _mm_unpacklo_epi8(left, _mm_setzero_si128());
    for (; i < n; i += Bpp) {
        const __m128i up = LoadPixel<Bpp>(row + i);
        left = AddWrapped(LoadPixel<Bpp>(raw + i), _mm_srli_epi16(_mm_add_epi16(left, up), 1));
        StorePixel<Bpp>(row + i, left);
    }
}

// Paeth's prediction in 16-bit lanes; ties go to a, then b, then c.
inline __m128i PaethPredict(__m128i a, __m128i b, __m128i c)
{
    const __m128i bc = _mm_sub_epi16(b, c), ac = _mm_sub_epi16(a, c);
    const __m128i pa = Abs16(bc), pb = Abs16(ac), pc = Abs16(_mm_add_epi16(bc, ac));
    const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
    const __m128i takeA = _mm_cmpeq_epi16(smallest, pa);
    const __m128i takeB = _mm_andnot_si128(takeA, _mm_cmpeq_epi16(smallest, pb));
    const __m128i takeC = _mm_andnot_si128(_mm_or_si128(takeA, takeB), _mm_set1_epi16(-1));
    return _mm_or_si128(_mm_or_si128(_mm_and_si128(takeA, a), _mm_and_si128(takeB, b)), _mm_and_si128(takeC, c));
}

template <std::size_t Bpp>
void PaethPixelsSse2(std::uint8_t* row, const std::uint8_t* raw, std::size_t n)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i a = zero, c = zero;
    std::size_t i = 0;
    for (; Bpp >= 6 && i + 8 <= n; i += Bpp) {
        const __m128i up = Load8(row + i);
        const __m128i b = _mm_unpacklo_epi8(up, zero);
        const __m128i predicted = PaethPredict(a, b, c);
        c = b;
        a = AddWrapped(_mm_unpacklo_epi8(Load8(raw + i), zero), predicted);
        Store8<Bpp>(row + i, _mm_packus_epi16(a, a), up);
    }
    for (; i < n; i += Bpp) {
        const __m128i b = LoadPixel<Bpp>(row + i);
        const __m128i predicted = PaethPredict(a, b, c);
        c = b;
        a = AddWrapped(LoadPixel<Bpp>(raw + i), predicted);
        StorePixel<Bpp>(row + i, a);
    }
}

// The filters of rows of whole pixels of 3, 4, 6 or 8 bytes; false for
// the others.
bool UnfilterPixels(std::uint8_t type, std::uint8_t* row, const std::uint8_t* raw, std::size_t n, std::size_t bpp)
{
    if (type < 1 || type == 2 || type > 4 || n < bpp || n % bpp != 0)
        return false;
    auto run = [&](auto size) {
        constexpr std::size_t B = decltype(size)::value;
        if (type == 1)
            SubPixels<B>(row, raw, n);
        else if (type == 3)
            AveragePixels<B>(row, raw, n);
        else
            PaethPixelsSse2<B>(row, raw, n);
        return true;
    };
    switch (bpp) {
    case 3: return run(std::integral_constant<std::size_t, 3>{});
    case 4: return run(std::integral_constant<std::size_t, 4>{});
    case 6: return run(std::integral_constant<std::size_t, 6>{});
    case 8: return run(std::integral_constant<std::size_t, 8>{});
    default: return false;
    }
}

// Undoes the filter of raw (its type in front) over row, which holds the
// prior row. saved keeps the prior bytes a Paeth row still needs.
void Unfilter(std::uint8_t* row, const std::uint8_t* filtered, std::uint8_t* saved, std::size_t n, std::size_t bpp)
{
    const std::uint8_t* raw = filtered + 1;
    if (UnfilterPixels(filtered[0], row, raw, n, bpp))
        return;
    const std::size_t lead = std::min(bpp, n);
    switch (filtered[0]) {
    case 1:
        std::memcpy(row, raw, lead);
        for (std::size_t i = lead; i < n; ++i)
            row[i] = std::uint8_t(raw[i] + row[i - bpp]);
        break;
    case 2:
        for (std::size_t i = 0; i < n; ++i)
            row[i] = std::uint8_t(raw[i] + row[i]);
        break;
    case 3:
        for (std::size_t i = 0; i < lead; ++i)
            row[i] = std::uint8_t(raw[i] + (row[i] >> 1));
        for (std::size_t i = lead; i < n; ++i)
            row[i] = std::uint8_t(raw[i] + ((unsigned(row[i - bpp]) + row[i]) >> 1));
        break;
    case 4:
        // Rows of whole pixels of the common sizes take the unrolled path.
        if (n % bpp == 0 && n >= bpp) {
            switch (bpp) {
            case 1:
                return PaethPixels<1>(row, raw, n);
            case 2:
                return PaethPixels<2>(row, raw, n);
            case 3:
                return PaethPixels<3>(row, raw, n);
            case 4:
                return PaethPixels<4>(row, raw, n);
            case 6:
                return PaethPixels<6>(row, raw, n);
            case 8:
                return PaethPixels<8>(row, raw, n);
            default:
                break;
            }
        }
        for (std::size_t i = 0; i < lead; ++i) {
            saved[i] = row[i];
            row[i] = std::uint8_t(raw[i] + row[i]);
        }
        for (std::size_t i = lead; i < n; ++i) {
            const int up = row[i];
            saved[i] = std::uint8_t(up);
            row[i] = std::uint8_t(raw[i] + Predict(row[i - bpp], up, saved[i - bpp]));
        }
        break;
    default:
        std::memcpy(row, raw, n);
        break;
    }
}

// Turns the samples of a row into pixels of the row format, for one depth.
template <int Depth>
class PixelConverter {
public:
    using Sample = std::conditional_t<Depth == 16, std::uint16_t, std::uint8_t>;
    static constexpr unsigned Scale = Depth < 8 ? 255u / ((1u << Depth) - 1u) : 1u;

    PixelConverter(const PngFileStruct& file, int channels, bool hasAlpha)
        : file_(file)
        , channels_(channels)
        , spp_(file.samplesPerPixel)
        , hasAlpha_(hasAlpha)
        , kind_(file.colorType == 3 ? Kind::Palette
                : hasAlpha && file.colorType == 0 ? Kind::KeyedGray
                : hasAlpha && file.colorType == 2 ? Kind::KeyedColor
                                                  : Kind::Plain)
    {
    }

    // Pixels first, first + step ... (count of them) of the row into output
    // pixels outFirst, outFirst + outStep ...
    void Convert(const std::uint8_t* row, std::uint32_t first, std::uint32_t step, std::uint32_t count,
                 std::uint8_t* out, std::uint32_t outFirst, std::uint32_t outStep) const
    {
        Sample* o = reinterpret_cast<Sample*>(out) + std::size_t(outFirst) * channels_;
        const std::size_t outAdvance = std::size_t(outStep) * channels_;
        std::size_t k = std::size_t(first) * spp_;
        const std::size_t advance = std::size_t(step) * spp_;
        switch (kind_) {
        case Kind::Plain:
            // Whole bytes of consecutive pixels are already the row format.
            if constexpr (Depth >= 8) {
                if (step == 1 && outStep == 1 && std::size_t(channels_) == spp_) {
                    std::memcpy(o, row + k * sizeof(Sample), std::size_t(count) * spp_ * sizeof(Sample));
                    break;
                }
            }
            for (std::uint32_t j = 0; j < count; ++j, k += advance, o += outAdvance)
                for (int c = 0; c < channels_; ++c)
                    o[c] = Sample(Get(row, k + std::size_t(c)) * Scale);
            break;
        case Kind::Palette:
            for (std::uint32_t j = 0; j < count; ++j, k += advance, o += outAdvance)
                PalettePixel(Get(row, k), o);
            break;
        case Kind::KeyedGray:
            for (std::uint32_t j = 0; j < count; ++j, k += advance, o += outAdvance) {
                const unsigned v = Get(row, k);
                o[0] = Sample(v * Scale);
                o[1] = v == file_.transparentGray ? 0 : Max;
            }
            break;
        case Kind::KeyedColor:
            for (std::uint32_t j = 0; j < count; ++j, k += advance, o += outAdvance) {
                const unsigned r = Get(row, k), g = Get(row, k + 1), b = Get(row, k + 2);
                const bool keyed = r == file_.transparentRed && g == file_.transparentGreen &&
                                   b == file_.transparentBlue;
                o[0] = Sample(r * Scale);
                o[1] = Sample(g * Scale);
                o[2] = Sample(b * Scale);
                o[3] = keyed ? 0 : Max;
            }
            break;
        }
    }

private:
    enum class Kind { Plain, Palette, KeyedGray, KeyedColor };
    static constexpr Sample Max = Depth == 16 ? 65535 : 255;

    static unsigned Get(const std::uint8_t* row, std::size_t k)
    {
        if constexpr (Depth == 8) {
            return row[k];
        } else if constexpr (Depth == 16) {
            std::uint16_t v;
            std::memcpy(&v, row + 2 * k, 2);
            return v;
        } else {
            constexpr std::size_t perByte = 8 / Depth;
            const unsigned shift = unsigned(8 - Depth * (k % perByte + 1));
            return (row[k / perByte] >> shift) & ((1u << Depth) - 1u);
        }
    }

    void PalettePixel(unsigned index, Sample* o) const
    {
        // An index past the palette is opaque black unless tRNS says otherwise.
        static constexpr PngFileStruct::Rgb black{0, 0, 0};
        const PngFileStruct::Rgb& entry = index < file_.palette.size() ? file_.palette[index] : black;
        int c = 0;
        if (channels_ > 2) {
            o[c++] = entry.red;
            o[c++] = entry.green;
            o[c++] = entry.blue;
        } else {
            o[c++] = entry.red;
        }
        if (hasAlpha_)
            o[c] = index < file_.paletteAlpha.size() ? file_.paletteAlpha[index] : 255;
    }

    const PngFileStruct& file_;
    int channels_;
    std::size_t spp_;
    bool hasAlpha_;
    Kind kind_;
};

// Interleaved samples an interlaced decode may hold besides its planes.
constexpr std::uint64_t kWholeImageBudget = std::uint64_t(1) << 30;

// One plane a decode fills: every factor-th row and column of the image.
struct Target {
    PixelPlane* plane;
    unsigned factor;
    std::uint32_t outWidth, outHeight;
    std::vector<std::uint8_t> row;
};

// The passes and rows a decode reads, and where their pixels land.
template <int Depth>
void DecodeRowsOf(PngFileStruct& file, std::vector<Target>& targets, bool hasAlpha,
                  DataStorage::BaseProgressData* progress)
{
    const PixelFormat format = targets[0].plane->pixelFormat(hasAlpha ? 0x3FFFE : 0x1FFE);
    const PixelConverter<Depth> convert(file, format.count(), hasAlpha);
    const std::size_t bpp = format.bytesPerPixel();
    for (Target& t : targets)
        t.row.assign(std::size_t(t.outWidth) * bpp, 0);

    const std::uint32_t width = file.width, height = file.height, spp = file.samplesPerPixel;
    auto rowLength = [&](std::uint32_t columns) {
        return Depth == 16 ? std::uint64_t(columns) * spp * 2 : (std::uint64_t(columns) * Depth * spp + 7) / 8;
    };
    std::vector<std::uint8_t> buffer(std::size_t(rowLength(width)), 0);
    auto readRow = [&](std::uint32_t columns) -> const std::uint8_t* {
        const std::uint64_t length = rowLength(columns);
        const std::uint8_t* row = nullptr;
        if constexpr (Depth == 16) {
            if (file.ReadRow16(reinterpret_cast<std::uint16_t*>(buffer.data()), std::uint32_t(length / 2)))
                row = buffer.data();
        } else {
            row = file.ReadRow(buffer.data(), std::uint32_t(length));
        }
        // Data that ends early is a damaged file, not a short image.
        if (!row)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
        return row;
    };
    auto store = [&](Target& t, std::uint32_t y) {
        DataStorage::tSetData(*t.plane, IRect(0, int(y), int(t.outWidth), int(y) + 1), t.row.data(), 0, format);
    };

    if (file.interlaceMethod == 0) {
        // Rows in order go to the planes a band of up to one tile row at a
        // time: one store per row visits every tile of the row for each of
        // its rows.
        const std::uint32_t bandRows = DataStorage::TileSize;
        std::vector<std::vector<std::uint8_t>> bands(targets.size());
        std::vector<std::uint32_t> bandStart(targets.size(), 0), filled(targets.size(), 0);
        for (std::size_t i = 0; i < targets.size(); ++i)
            bands[i].resize(std::size_t(targets[i].outWidth) * bpp * std::min(bandRows, targets[i].outHeight));
        auto flush = [&](std::size_t i) {
            if (filled[i] == 0)
                return;
            Target& t = targets[i];
            DataStorage::tSetData(*t.plane,
                                  IRect(0, int(bandStart[i]), int(t.outWidth), int(bandStart[i] + filled[i])),
                                  bands[i].data(), 0, format);
            bandStart[i] += filled[i];
            filled[i] = 0;
        };
        std::uint32_t last = 0;
        for (const Target& t : targets)
            last = std::max(last, (t.outHeight - 1) * t.factor);
        // Rows decoded before a failure stay in the planes, as they did when
        // each row was stored at once.
        try {
            for (std::uint32_t y = 0; y <= last; ++y) {
                const std::uint8_t* row = readRow(width);
                bool stepped = false;
                for (std::size_t i = 0; i < targets.size(); ++i) {
                    Target& t = targets[i];
                    if (y % t.factor != 0 || y / t.factor >= t.outHeight)
                        continue;
                    std::uint8_t* into = bands[i].data() + std::size_t(filled[i]) * t.outWidth * bpp;
                    convert.Convert(row, 0, t.factor, t.outWidth, into, 0, 1);
                    if (++filled[i] == bandRows)
                        flush(i);
                    if (i == 0)
                        stepped = true;
                }
                if (stepped)
                    StepProgress(progress);
            }
        } catch (...) {
            for (std::size_t i = 0; i < targets.size(); ++i)
                flush(i);
            throw;
        }
        for (std::size_t i = 0; i < targets.size(); ++i)
            flush(i);
    } else {
        int lastPass = 0;
        for (const Target& t : targets)
            lastPass = std::max(lastPass, PassesOnGrid(t.factor));
        // The passes land in whole images held here and go to the planes
        // once at the end (while they fit a budget): a store per pass row,
        // and a load before each row of the passes that fill in between,
        // would visit every tile of the row each time.
        std::uint64_t wholeBytes = 0;
        for (const Target& t : targets)
            wholeBytes += std::uint64_t(t.outWidth) * t.outHeight * bpp;
        if (wholeBytes <= kWholeImageBudget) {
            std::vector<std::vector<std::uint8_t>> images(targets.size());
            for (std::size_t i = 0; i < targets.size(); ++i)
                images[i].assign(std::size_t(targets[i].outWidth) * targets[i].outHeight * bpp, 0);
            auto storeAll = [&] {
                for (std::size_t i = 0; i < targets.size(); ++i)
                    if (!images[i].empty())
                        DataStorage::tSetData(*targets[i].plane, targets[i].plane->rect(), images[i].data(), 0,
                                              format);
            };
            try {
                for (int p = 0; p < lastPass; ++p) {
                    const Pass& pass = kAdam7[p];
                    if (pass.column >= width || pass.row >= height)
                        continue;
                    const std::uint32_t columns = CeilDiv(width - pass.column, pass.columnStep);
                    std::fill(buffer.begin(), buffer.end(), std::uint8_t(0));
                    for (std::uint32_t y = pass.row; y < height; y += pass.rowStep) {
                        const std::uint8_t* row = readRow(columns);
                        for (std::size_t i = 0; i < targets.size(); ++i) {
                            const Target& t = targets[i];
                            if (!(p < PassesOnGrid(t.factor) && y % t.factor == 0))
                                continue;
                            GridPixels g;
                            if (!PassPixelsOnGrid(pass, columns, t.factor, g))
                                continue;
                            convert.Convert(row, g.first, g.step, g.count,
                                            images[i].data() + std::size_t(y / t.factor) * t.outWidth * bpp,
                                            g.column, g.columnStep);
                        }
                        StepProgress(progress);
                    }
                }
            } catch (...) {
                storeAll();
                throw;
            }
            storeAll();
            lastPass = 0;
        }
        for (int p = 0; p < lastPass; ++p) {
            const Pass& pass = kAdam7[p];
            if (pass.column >= width || pass.row >= height)
                continue;
            const std::uint32_t columns = CeilDiv(width - pass.column, pass.columnStep);
            std::fill(buffer.begin(), buffer.end(), std::uint8_t(0));
            for (std::uint32_t y = pass.row; y < height; y += pass.rowStep) {
                const bool revisit = p == 1 || p == 3 || p == 5;
                auto takes = [&](const Target& t) { return p < PassesOnGrid(t.factor) && y % t.factor == 0; };
                if (revisit)
                    for (Target& t : targets)
                        if (takes(t))
                            DataStorage::tGetData(*t.plane,
                                                  IRect(0, int(y / t.factor), int(t.outWidth), int(y / t.factor) + 1),
                                                  t.row.data(), 0, format);
                const std::uint8_t* row = readRow(columns);
                for (Target& t : targets) {
                    if (!takes(t))
                        continue;
                    GridPixels g;
                    if (!PassPixelsOnGrid(pass, columns, t.factor, g))
                        continue;
                    convert.Convert(row, g.first, g.step, g.count, t.row.data(), g.column, g.columnStep);
                    store(t, y / t.factor);
                }
                StepProgress(progress);
            }
        }
    }

    if (!hasAlpha)
        for (Target& t : targets)
            if (DataStorage::DataChannel* alpha = t.plane->channelForOverwrite(ChannelId_Alpha))
                DataStorage::fillRectMax(*alpha, t.plane->rect());
}

void DecodeRows(PngFileStruct& file, std::vector<Target>& targets, bool hasAlpha, int total,
                DataStorage::BaseProgressData* progress)
{
    ProgressScope scope(progress, total);
    switch (file.bitDepth) {
    case 1:
        return DecodeRowsOf<1>(file, targets, hasAlpha, progress);
    case 2:
        return DecodeRowsOf<2>(file, targets, hasAlpha, progress);
    case 4:
        return DecodeRowsOf<4>(file, targets, hasAlpha, progress);
    case 8:
        return DecodeRowsOf<8>(file, targets, hasAlpha, progress);
    case 16:
        return DecodeRowsOf<16>(file, targets, hasAlpha, progress);
    default:
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read Error"));
    }
}

PixelPlane DecodedPlane(const PngFileStruct& file, std::uint32_t w, std::uint32_t h)
{
    const std::uint32_t mask = file.colorModel == ColorSpace_Gray ? 0x2002u : 0x201Cu;
    return PixelPlane(mask, DataStorage::ChannelType(file.channelType), ISize(int(w), int(h)));
}

} // namespace

// ---- rows ----

const std::uint8_t* PngFileStruct::ReadRow(std::uint8_t* row, std::uint32_t rowBytes)
{
    const std::size_t need = std::size_t(rowBytes) + 1;
    if (filteredRow.size() < need)
        filteredRow.resize(need);
    if (DecodeBytes(filteredRow.data(), std::int32_t(need)) != std::int64_t(need))
        return nullptr;
    if (paethRow.size() < need)
        paethRow.resize(need);
    Unfilter(row, filteredRow.data(), paethRow.data(), rowBytes, samplesPerPixel);
    if (!isCgBI || rowBytes < 3)
        return row;
    // Stored blue-green-red: the next row unfilters against the stored order.
    swappedRow_.assign(row, row + rowBytes);
    for (std::size_t k = 0; 4 * k + 2 < rowBytes; ++k)
        std::swap(swappedRow_[4 * k], swappedRow_[4 * k + 2]);
    return swappedRow_.data();
}

bool PngFileStruct::ReadRow16(std::uint16_t* row, std::uint32_t samples)
{
    const std::size_t bytes = std::size_t(samples) * 2;
    const std::size_t need = bytes + 1;
    if (filteredRow.size() < need)
        filteredRow.resize(need);
    if (DecodeBytes(filteredRow.data(), std::int32_t(need)) != std::int64_t(need))
        return false;
    if (paethRow.size() < need)
        paethRow.resize(need);
    // The filters work byte by byte a whole sample apart, so swapping every
    // sample to host order first gives the same result.
    if (!IsLittleEndian())
        for (std::size_t i = 1; i + 1 < need; i += 2)
            std::swap(filteredRow[i], filteredRow[i + 1]);
    Unfilter(reinterpret_cast<std::uint8_t*>(row), filteredRow.data(), paethRow.data(), bytes,
             std::size_t(samplesPerPixel) * 2);
    return true;
}

// ---- decoding ----

void PngFileStruct::DecodeWithPreview(DataStorage::PixelPlane& plane, DataStorage::PixelPlane& preview,
                                      unsigned previewLimit, DataStorage::BaseProgressData* progress)
{
    SetCodec(std::make_shared<Codecs::PngZipCodec>(this, samplesPerPixel, isCgBI, -1));
    PixelPlane full = DecodedPlane(*this, width, height);
    plane.swap(full);
    const unsigned e = ReductionFactor(width, height, previewLimit);
    PixelPlane small = DecodedPlane(*this, CeilDiv(width, e), CeilDiv(height, e));
    preview.swap(small);
    const bool hasAlpha = colorType == 4 || colorType == 6 || ReadTransparency();
    std::vector<Target> targets;
    targets.push_back({&plane, 1, width, height, {}});
    targets.push_back({&preview, e, CeilDiv(width, e), CeilDiv(height, e), {}});
    DecodeRows(*this, targets, hasAlpha, int(height), progress);
}

void PngFileStruct::DecodeReduced(DataStorage::PixelPlane& plane, unsigned factor,
                                  DataStorage::BaseProgressData* progress)
{
    factor = std::max(factor, 1u);
    SetCodec(std::make_shared<Codecs::PngZipCodec>(this, samplesPerPixel, isCgBI, -1));
    const std::uint32_t w = CeilDiv(width, factor), h = CeilDiv(height, factor);
    PixelPlane reduced = DecodedPlane(*this, w, h);
    plane.swap(reduced);
    const bool hasAlpha = colorType == 4 || colorType == 6 || ReadTransparency();
    std::vector<Target> targets;
    targets.push_back({&plane, factor, w, h, {}});
    DecodeRows(*this, targets, hasAlpha, int(h), progress);
}

// ---- writing ----

template <class Sample>
void PngFileStruct::WriteRows(const DataStorage::PixelPlane& plane, bool keepAlpha, int level,
                              DataStorage::BaseProgressData* progress)
{
    auto codec = std::make_shared<Codecs::PngZipCodec>(this, samplesPerPixel, isCgBI, level);
    SetCodec(codec);
    constexpr auto type = sizeof(Sample) == 2 ? DataStorage::ChannelType_UInt16 : DataStorage::ChannelType_UInt8;
    std::vector<int> ids;
    if (colorModel == ColorSpace_Gray)
        ids = {ChannelId_Gray};
    else
        ids = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
    if (keepAlpha)
        ids.push_back(ChannelId_Alpha);
    const PixelFormat format(ids.data(), ids.size(), type);
    const std::size_t pixelBytes = std::size_t(format.bytesPerPixel());
    const std::size_t spp = ids.size();
    std::vector<std::uint8_t> image(std::size_t(width) * pixelBytes);
    std::vector<std::uint8_t> out(image.size());
    auto encode = [&](const std::uint8_t* bytes, std::uint32_t pixels) {
        if constexpr (sizeof(Sample) == 2)
            EncodeWords(reinterpret_cast<const std::uint16_t*>(bytes), std::int32_t(pixels * spp));
        else
            EncodeBytes(bytes, std::int32_t(pixels * spp));
    };
    auto readImageRow = [&](std::uint32_t y) {
        DataStorage::tGetData(plane, IRect(0, int(y), int(width), int(y) + 1), image.data(), 0, format);
    };

    ProgressScope scope(progress, int(height));
    if (interlaceMethod == 0) {
        for (std::uint32_t y = 0; y < height; ++y) {
            readImageRow(y);
            encode(image.data(), width);
            StepProgress(progress);
        }
    } else {
        for (const Pass& pass : kAdam7) {
            if (pass.row >= height || pass.column >= width)
                continue;
            const std::uint32_t columns = CeilDiv(width - pass.column, pass.columnStep);
            for (std::uint32_t y = pass.row; y < height; y += pass.rowStep) {
                readImageRow(y);
                for (std::uint32_t j = 0; j < columns; ++j)
                    std::memcpy(out.data() + j * pixelBytes,
                                image.data() + (pass.column + std::size_t(j) * pass.columnStep) * pixelBytes,
                                pixelBytes);
                encode(out.data(), columns);
                StepProgress(progress);
            }
            codec->Reset();
        }
    }
    codec->Finish();
    FlushIdat();
}

void PngFileStruct::WriteRows8(const DataStorage::PixelPlane& plane, bool keepAlpha, int level,
                               DataStorage::BaseProgressData* progress)
{
    WriteRows<std::uint8_t>(plane, keepAlpha, level, progress);
}

void PngFileStruct::WriteRows16(const DataStorage::PixelPlane& plane, bool keepAlpha, int level,
                                DataStorage::BaseProgressData* progress)
{
    WriteRows<std::uint16_t>(plane, keepAlpha, level, progress);
}

} // namespace Ilvex::Document::FileFormat
