/*
 * Reads LibRaw's unpacked samples into a 16-bit plane and measures them on the way.
 * SensorReaderFor picks a reader from the flags of the sensor record, and that reader fills a
 * Mosaic while it counts each sample it places in a histogram per channel. The order after that is
 * fixed: the histograms give the black levels, and histograms and black levels together give the
 * automatic neutral. The plane is built in a local and swapped into the caller's as the last step,
 * so a reader that fails early leaves the caller's plane alone.
 */
#include "document/fileformat/raw/SensorReaders.h"

#include "document/fileformat/framework/FileFormatLog.h"
#include "document/fileformat/raw/CameraSensor.h"
#include "document/fileformat/raw/LibRawCompat.h"

#include "cmm/profile/Profile.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"

#include <algorithm>
#include <cstring>

namespace Ilvex::Document::FileFormat {

namespace {

using DataStorage::PixelFormat;
using DataStorage::PixelPlane;

// One bin for each 16-bit value, so a sample can index its histogram without a range check.
constexpr int kBins = 65536;
constexpr std::uint32_t kRgbMask = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);
constexpr std::uint32_t kGcmyMask = channelBit(ChannelId_Green) | channelBit(ChannelId_Cyan)
                                    | channelBit(ChannelId_Magenta) | channelBit(ChannelId_Yellow);

// Copies a pattern into a table of fixed size: bytes past N are dropped, and a shorter pattern
// leaves -1 in the rest, which the readers skip as no channel.
template <std::size_t N>
std::array<std::int8_t, N> TableOf(const QByteArray& pattern)
{
    std::array<std::int8_t, N> table;
    table.fill(-1);
    std::memcpy(table.data(), pattern.constData(), std::min<std::size_t>(N, std::size_t(pattern.size())));
    return table;
}

void ClearHistograms(CameraSensor& sensor, int count)
{
    // Assigning replaces the old counts, so a second read into the same record does not add to the
    // first. A negative count gives no histograms.
    sensor.channelHistograms.assign(std::size_t(std::max(count, 0)), std::vector<int>(kBins, 0));
}

// The black levels of the thresholds, one per histogram, when LibRaw gave
// none (or always, when forced).
void EstimateBlackLevels(CameraSensor& sensor, const std::vector<std::uint64_t>& thresholds, bool force)
{
    // Clearing first makes the test below pass, so forced levels replace the ones already in the
    // record.
    if (force)
        sensor.blackLevels.clear();
    // Levels that are present stay as they are, even when there are fewer of them than histograms;
    // ComputeAutoNeutral takes a missing one as 0.
    if (!sensor.blackLevels.empty())
        return;
    // A histogram without a threshold gets 0, which is met at bin 0 and gives black level 0.
    // Surplus thresholds are ignored, so a caller may pass four for three channels. The bin number
    // is at most 65535 and fits the 16-bit level.
    for (std::size_t c = 0; c < sensor.channelHistograms.size(); ++c)
        sensor.blackLevels.push_back(std::uint16_t(
            HistogramLowLevel(sensor.channelHistograms[c], c < thresholds.size() ? thresholds[c] : 0)));
}

// The colour number of filter field k of LibRaw's filters.
int FilterColour(const LibRaw& raw, int k)
{
    // The filters word packs sixteen 2-bit fields, field k at bits 2k and 2k + 1. With the low
    // byte 0x94, fields 0 to 3 are 0, 1, 1, 2, which the letters RGBG turn into colours 0, 1, 1,
    // 2. A second green at index 3 also becomes 1, because the letter decides and not the index.
    const unsigned index = (raw.imgdata.idata.filters >> (2 * k)) & 3;
    return color_num_by_char(raw.imgdata.idata.cdesc[index]);
}

// A mosaic buffer of comps 16-bit components per pixel, and its plane.
struct Mosaic {
    // Every component starts at 0, so the channels a pixel has no filter for stay 0. The size is
    // multiplied as size_t from the first factor on, which keeps large sensors from overflowing
    // int.
    Mosaic(int w, int h, int comps) : width(w), height(h), components(comps), samples(std::size_t(w) * h * comps, 0) {}
    int width;
    int height;
    int components;
    std::vector<std::uint16_t> samples;

    // The rectangle (left, top, width, height) of the mosaic, clipped to it,
    // as a plane of the given size with the rectangle at (0, 0).
    PixelPlane ToPlane(std::uint32_t mask, const ISize& size, int left, int top, int w, int h) const
    {
        PixelPlane plane(mask, DataStorage::ChannelType_UInt16, size, nullptr);
        const PixelFormat format(mask, DataStorage::ChannelType_UInt16);
        // The corner is clamped before the extent, because width - left must be the columns that
        // remain. A mosaic 100 wide with left 10 and w 95 yields 90 columns.
        left = std::max(left, 0);
        top = std::max(top, 0);
        w = std::min({w, width - left, size.width});
        h = std::min({h, height - top, size.height});
        if (w > 0 && h > 0) {
            // The source starts inside the mosaic but keeps the row step of the whole mosaic, in
            // bytes: 4000 pixels of 3 components at 2 bytes each make 24000. Using the clipped
            // width here would skew the picture.
            const std::uint16_t* origin = samples.data() + (std::size_t(top) * width + left) * components;
            DataStorage::tSetData(plane, IRect(0, 0, w, h), origin, unsigned(width * components * 2), format);
        }
        return plane;
    }
};

void LogNoRawImage(const char* reader)
{
    qCCritical(FileFormatLog(), "%s: rawdata -> raw image is null", reader);
}

void LogAccessViolation(const char* reader)
{
    qCCritical(FileFormatLog(), "%s: Access violation in read image", reader);
}

// The number of samples in the whole raw area, margins included. The readers treat 0 as a missing
// image.
std::size_t RawCount(const LibRaw& raw)
{
    return std::size_t(raw.imgdata.rawdata.sizes.raw_width) * raw.imgdata.rawdata.sizes.raw_height;
}

// Distributes every raw sample of the whole raw area into a mosaic of raw
// size; pattern entries outside 0 .. components - 1 index no channel and
// their samples are skipped.
template <class Lookup>
void DistributeRaw(CameraSensor& sensor, Mosaic& mosaic, const std::uint16_t* rawImage, const Lookup& lookup)
{
    // The sensor must already have at least as many histograms as the mosaic has components, since
    // c is checked against the components only. Rows of rawImage are taken to lie one mosaic width
    // apart. Margin samples are counted too, because the mosaic covers the raw area.
    const int w = mosaic.width;
    const int comps = mosaic.components;
    for (int y = 0; y < mosaic.height; ++y) {
        const std::uint16_t* row = rawImage + std::size_t(y) * w;
        std::uint16_t* out = mosaic.samples.data() + std::size_t(y) * w * comps;
        for (int x = 0; x < w; ++x) {
            const int c = lookup.colorAt(unsigned(x), unsigned(y));
            if (c < 0 || c >= comps)
                continue;
            const std::uint16_t v = row[x];
            ++sensor.channelHistograms[std::size_t(c)][v];
            out[std::size_t(x) * comps + std::size_t(c)] = v;
        }
    }
}

} // namespace

// Letters are matched in upper case only. The 3 of an E lies outside a three-component mosaic, so
// DistributeRaw skips those samples just as it skips -1.
int color_num_by_char(char letter)
{
    switch (letter) {
    case 'R':
        return 0;
    case 'G':
        return 1;
    case 'B':
        return 2;
    case 'E':
        return 3;
    default:
        qCCritical(FileFormatLog(), "color_num_by_char: unknown component in raw data");
        return -1;
    }
}

// The first two lookups hold the same 16 bytes and differ only in how colorAt walks them: 8 rows
// of 2 or 4 rows of 4. Column 1 of row 2 is byte 5 in the first and byte 9 in the second.
CfaLookup8x2::CfaLookup8x2(const QByteArray& pattern) : table_(TableOf<16>(pattern)) {}
CfaLookup4x4::CfaLookup4x4(const QByteArray& pattern) : table_(TableOf<16>(pattern)) {}
CfaLookup6x6::CfaLookup6x6(const QByteArray& pattern) : table_(TableOf<36>(pattern)) {}

// With the expected sample count of a channel as threshold, this finds the level reached by the
// darkest 1/256 of them. A threshold of 25600 asks for 100 samples: 60 in bin 5 and 50 in bin 6
// give 6. A threshold of 0 is met at bin 0, even if that bin is empty.
int HistogramLowLevel(const std::vector<int>& histogram, std::uint64_t threshold)
{
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < histogram.size(); ++i) {
        // Going through 32 unsigned bits keeps a negative int from being sign-extended into a huge
        // 64-bit value.
        sum += std::uint64_t(std::uint32_t(histogram[i]));
        if (sum * 256 >= threshold)
            return int(i);
    }
    return 0;
}

// Works out one range per histogram, then scales them all by the largest. Ranges of 6000, 12000
// and 9000 give 0.5, 1.0 and 0.75. No histograms give an empty result.
std::vector<double> ComputeAutoNeutral(const std::vector<std::vector<int>>& histograms,
                                       const std::vector<std::uint16_t>& blackLevels)
{
    std::vector<std::int64_t> ranges;
    for (std::size_t c = 0; c < histograms.size(); ++c) {
        const std::vector<int>& h = histograms[c];
        std::uint64_t total = 0;
        for (int v : h)
            total += std::uint64_t(std::uint32_t(v));
        // A channel without samples, or with a histogram of another size, keeps 0 and so has no
        // range.
        std::int64_t high = 0;
        if (total != 0 && h.size() == std::size_t(kBins)) {
            // The scan below stops at bin 2. When fewer than 1/256 of the samples lie in bins 2
            // and up, the level stays at 65535.
            high = kBins - 1;
            std::uint64_t sum = 0;
            for (int f = kBins - 1; f >= 2; --f) {
                sum += std::uint64_t(std::uint32_t(h[std::size_t(f)]));
                // Counting down from the top passes over the brightest samples, so a few hot
                // pixels do not set the level. Of 25600 samples, the scan stops at the bin that
                // brings the count to 100.
                if (sum * 256 >= total) {
                    high = f;
                    break;
                }
            }
        }
        const std::int64_t black = c < blackLevels.size() ? blackLevels[c] : 0;
        // A high level below the black level would wrap: no range.
        ranges.push_back(std::max<std::int64_t>(high - black, 0));
    }
    const std::int64_t largest = ranges.empty() ? 0 : *std::max_element(ranges.begin(), ranges.end());
    std::vector<double> neutral;
    for (std::int64_t range : ranges)
        neutral.push_back(largest > 0 ? double(range) / double(largest) : 1.0);
    return neutral;
}

// Spreads four filter fields over two rows, p2 p0 p1 p3 and p1 p3 p2 p0, and repeats the pair to
// fill four. Fields of colours 0, 1, 1, 2 give 1 0 1 2 over 1 2 1 0.
QByteArray SuperCcdPattern(const LibRaw& raw)
{
    const char p0 = char(FilterColour(raw, 0));
    const char p1 = char(FilterColour(raw, 1));
    const char p2 = char(FilterColour(raw, 2));
    const char p3 = char(FilterColour(raw, 3));
    const char rows[16] = {p2, p0, p1, p3, p1, p3, p2, p0, p2, p0, p1, p3, p1, p3, p2, p0};
    return QByteArray(rows, 16);
}

// Serves three layouts with one flow: X-Trans with a 6 x 6 pattern, a Fuji DNG with the 4 x 4
// SuperCCD pattern, and all else with the 8 x 2 pattern. X-Trans is tested first each time, so the
// pattern stored here and the lookup chosen below stay matched.
bool ReadBayerImage(CameraSensor& sensor, PixelPlane& plane, const LibRaw& raw)
{
    const libraw_rawdata_t& data = raw.imgdata.rawdata;
    const bool fujiDng = sensor.fujiWidth > 0 && sensor.dngVersion != 0;
    if (sensor.isXTrans) {
        QByteArray pattern(36, '\0');
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 6; ++c) {
                const int index = raw.imgdata.idata.xtrans[r][c];
                // cdesc has four letters and its terminator.
                pattern[6 * r + c] = char(color_num_by_char(index >= 0 && index < 5 ? raw.imgdata.idata.cdesc[index] : '\0'));
            }
        sensor.cfaPattern = pattern;
    } else if (fujiDng) {
        sensor.cfaPattern = SuperCcdPattern(raw);
    } else {
        QByteArray pattern(16, '\0');
        // Field k becomes row k / 2 and column k % 2 of the 8 x 2 pattern, so field 5 is column 1
        // of row 2.
        for (int k = 0; k < 16; ++k)
            pattern[k] = char(FilterColour(raw, k));
        sensor.cfaPattern = pattern;
    }
    const std::size_t count = RawCount(raw);
    if (count == 0 || !data.raw_image) {
        LogNoRawImage("ReadBayerImage");
        return false;
    }
    const int rawWidth = data.sizes.raw_width;
    const int rawHeight = data.sizes.raw_height;
    const int width = data.sizes.width;
    const int height = data.sizes.height;
    // A Fuji DNG gets a plane of the full raw size, while the rectangle copied into it at the end
    // still has LibRaw's visible size.
    sensor.width = fujiDng ? rawWidth : width;
    sensor.height = fujiDng ? rawHeight : height;
    if (sensor.colors == 1) {
        qCCritical(FileFormatLog(), "ReadImage: unsupported image type or colorspace");
        return false;
    }
    ClearHistograms(sensor, 3);
    // The mosaic has the raw size, not the visible one, because DistributeRaw walks the margins as
    // well. ToPlane cuts them off afterwards.
    Mosaic mosaic(rawWidth, rawHeight, 3);
    if (sensor.isXTrans)
        DistributeRaw(sensor, mosaic, data.raw_image, CfaLookup6x6(sensor.cfaPattern));
    else if (fujiDng)
        DistributeRaw(sensor, mosaic, data.raw_image, CfaLookup4x4(sensor.cfaPattern));
    else
        DistributeRaw(sensor, mosaic, data.raw_image, CfaLookup8x2(sensor.cfaPattern));

    // The thresholds are the share of samples expected per colour: a quarter red, half green, a
    // quarter blue. With 16,000,000 samples red's threshold is 4,000,000, reached at 15,625
    // samples. X-Trans doubles the thresholds, and EXR multiplies them by 8, which puts the black
    // level higher up the histogram.
    const std::uint64_t m = std::uint64_t(count) * (sensor.isEXR ? 8 : 1);
    if (sensor.isXTrans)
        EstimateBlackLevels(sensor, {m / 2, m, m / 2}, false);
    else
        EstimateBlackLevels(sensor, {m / 4, m / 2, m / 4}, false);
    // Needs the black levels in place, since each range is measured from them.
    sensor.autoNeutral = ComputeAutoNeutral(sensor.channelHistograms, sensor.blackLevels);

    PixelPlane result = mosaic.ToPlane(kRgbMask, ISize(sensor.width, sensor.height), sensor.leftMargin,
                                       sensor.topMargin, width, height);
    plane.swap(result);
    return true;
}

// Keeps four channels and, unlike the RGB readers, replaces the black levels, the as-shot neutral
// and the white balance with values measured from the image.
bool ReadGMCYImage(CameraSensor& sensor, PixelPlane& plane, const LibRaw& raw)
{
    const libraw_rawdata_t& data = raw.imgdata.rawdata;
    QByteArray pattern(16, '\0');
    // The 2-bit field itself is the channel number here, with no detour through the colour
    // letters. Its values 0 to 3 all fit the four components, so no sample is skipped.
    for (int k = 0; k < 16; ++k)
        pattern[k] = char((raw.imgdata.idata.filters >> (2 * k)) & 3);
    sensor.cfaPattern = pattern;
    // The shift has to come before the lookup is built, because the lookup copies the pattern
    // bytes.
    sensor.ShiftCfaPattern();
    const std::size_t count = RawCount(raw);
    if (count == 0 || !data.raw_image) {
        LogNoRawImage("ReadGMCYImage");
        return false;
    }
    const int width = data.sizes.width;
    const int height = data.sizes.height;
    sensor.width = width;
    sensor.height = height;
    if (sensor.colors == 1 || sensor.bitsPerSample < 9) {
        qCCritical(FileFormatLog(), "ReadGMCYImage: not supported color space");
        return false;
    }
    ClearHistograms(sensor, 4);
    Mosaic mosaic(data.sizes.raw_width, data.sizes.raw_height, 4);
    DistributeRaw(sensor, mosaic, data.raw_image, CfaLookup8x2(sensor.cfaPattern));

    // Each of the four channels is expected to hold a quarter of the visible pixels. An image of
    // 2000 x 1500 gives 750,000, reached at 2,930 samples.
    const std::uint64_t m = std::uint64_t(std::uint32_t(width)) * std::uint32_t(height) / 4;
    EstimateBlackLevels(sensor, {m, m, m, m}, true);
    sensor.autoNeutral = ComputeAutoNeutral(sensor.channelHistograms, sensor.blackLevels);
    sensor.asShotNeutral = sensor.autoNeutral;
    // The multipliers are reciprocals of the neutral: the channel with the largest range gets 1.0
    // and one with half that range gets 2.0.
    for (std::size_t c = 0; c < 4 && c < sensor.asShotNeutral.size(); ++c)
        sensor.whiteBalance[c] = float(1.0 / sensor.asShotNeutral[c]);

    PixelPlane result = mosaic.ToPlane(kGcmyMask, ISize(width, height), sensor.leftMargin, sensor.topMargin,
                                       width, height);
    plane.swap(result);
    return true;
}

// Trims the margins while reading, the same amount from both sides, so neither the histograms nor
// the mosaic contains them.
bool ReadDirectRafImage(CameraSensor& sensor, PixelPlane& plane, const LibRaw& raw)
{
    const libraw_rawdata_t& data = raw.imgdata.rawdata;
    sensor.cfaPattern = SuperCcdPattern(raw);
    const std::size_t count = RawCount(raw);
    if (count == 0 || !data.raw_image) {
        LogNoRawImage("ReadDirectRafImage");
        return false;
    }
    const int rawWidth = data.sizes.raw_width;
    const int rawHeight = data.sizes.raw_height;
    const int left = sensor.leftMargin;
    const int top = sensor.topMargin;
    // Computed in 64 bits so that large margins give a negative size instead of an overflow. A raw
    // width of 4352 with a left margin of 16 leaves 4320. The record gets at least 0, even if the
    // reader then refuses the size.
    const std::int64_t w = std::int64_t(rawWidth) - 2 * std::int64_t(left);
    const std::int64_t h = std::int64_t(rawHeight) - 2 * std::int64_t(top);
    sensor.width = int(std::max<std::int64_t>(w, 0));
    sensor.height = int(std::max<std::int64_t>(h, 0));
    if (sensor.colors == 1) {
        qCCritical(FileFormatLog(), "ReadDirectRafImage: unsupported image type or colorspace");
        return false;
    }
    // Margins wider than half the data, or negative, leave positions outside
    // the data or the plane.
    if (w <= 0 || h <= 0 || left < 0 || top < 0) {
        LogAccessViolation("ReadDirectRafImage");
        return false;
    }
    ClearHistograms(sensor, 3);
    // The mosaic is already trimmed, so writes subtract the margins and ToPlane is later given
    // offset 0.
    Mosaic mosaic(int(w), int(h), 3);
    const CfaLookup4x4 lookup(sensor.cfaPattern);
    for (int y = top; y < rawHeight - top; ++y) {
        const std::uint16_t* row = data.raw_image + std::size_t(y) * rawWidth;
        std::uint16_t* out = mosaic.samples.data() + std::size_t(y - top) * std::size_t(w) * 3;
        for (int x = left; x < rawWidth - left; ++x) {
            // The pattern is read at the raw position, margins included. Using the trimmed
            // position would change the colours whenever a margin is not a multiple of 4.
            const int c = lookup.colorAt(unsigned(x), unsigned(y));
            if (c < 0 || c > 2)
                continue;
            const std::uint16_t v = row[x];
            ++sensor.channelHistograms[std::size_t(c)][v];
            out[std::size_t(x - left) * 3 + std::size_t(c)] = v;
        }
    }
    const double m = double(w) * double(h);
    EstimateBlackLevels(sensor, {std::uint64_t(m * 0.25), std::uint64_t(m * 0.5), std::uint64_t(m * 0.25)}, false);
    sensor.autoNeutral = ComputeAutoNeutral(sensor.channelHistograms, sensor.blackLevels);
    PixelPlane result = mosaic.ToPlane(kRgbMask, ISize(int(w), int(h)), 0, 0, int(w), int(h));
    plane.swap(result);
    return true;
}

// Weaves pairs of stored rows into single output rows, the even row in the even columns and the
// odd row in the odd ones. With no margins, rows R B R B and G G G G become R G B G R G B G.
bool ReadRafImage(CameraSensor& sensor, PixelPlane& plane, const LibRaw& raw)
{
    const libraw_rawdata_t& data = raw.imgdata.rawdata;
    // Read with the stored layout: R B R B / G G G G / B R B R / G G G G.
    static const char kStored[16] = {0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2, 0, 1, 1, 1, 1};
    sensor.cfaPattern = QByteArray(kStored, 16);
    const std::size_t count = RawCount(raw);
    if (count == 0 || !data.raw_image) {
        LogNoRawImage("ReadRafImage");
        return false;
    }
    const int rawWidth = data.sizes.raw_width;
    const int rawHeight = data.sizes.raw_height;
    // Tall data is read to its own size, anything else to fixed bounds, which without margins give
    // an output of 2944 x 1084.
    const bool tall = rawHeight > rawWidth;
    const std::int64_t rowLimit = tall ? rawHeight : 2168;
    const std::int64_t colLimit = tall ? rawWidth : 1472;
    const std::int64_t left = sensor.leftMargin;
    const std::int64_t top = sensor.topMargin;
    // Every column read yields two output columns, and every two rows read yield one output row.
    const std::int64_t w = 2 * colLimit - 4 * left;
    const std::int64_t h = (rowLimit - 2 * top) / 2;
    sensor.width = int(std::clamp<std::int64_t>(w, 0, 1 << 30));
    sensor.height = int(std::clamp<std::int64_t>(h, 0, 1 << 30));
    if (sensor.colors == 1) {
        qCCritical(FileFormatLog(), "ReadRafImage: unsupported image type or colorspace");
        return false;
    }
    if (w <= 0 || h <= 0 || left < 0 || top < 0) {
        LogAccessViolation("ReadRafImage");
        return false;
    }
    ClearHistograms(sensor, 3);
    Mosaic mosaic(int(w), int(h), 3);
    const CfaLookup4x4 lookup(sensor.cfaPattern);
    // Every index is checked: the fixed bounds of wide data, or an odd count
    // of rows, reach past the data or below the plane.
    std::int64_t outRow = 0;
    for (std::int64_t y = top; y < rowLimit - top; ++y) {
        if (y != top && y % 2 == 0)
            ++outRow;
        // The first row starts at column 0 whatever its parity. After it, an even y opens a new
        // output row and an odd y fills the gaps of the current one: without margins, y = 0 and 1
        // share row 0 and y = 2 begins row 1.
        const std::int64_t start = y == top ? 0 : y % 2;
        for (std::int64_t x = left; x < colLimit - left; ++x) {
            const std::uint64_t index = std::uint64_t(y) * std::uint64_t(rawWidth) + std::uint64_t(x);
            const std::int64_t outCol = start + 2 * (x - left);
            // Leaving here abandons a partly filled mosaic. The histograms keep the counts made so
            // far, but the caller's plane has not been touched.
            if (index >= count || outRow >= h || outCol >= w) {
                LogAccessViolation("ReadRafImage");
                return false;
            }
            const int c = lookup.colorAt(unsigned(x), unsigned(y));
            if (c < 0 || c > 2)
                continue;
            const std::uint16_t v = data.raw_image[index];
            ++sensor.channelHistograms[std::size_t(c)][v];
            mosaic.samples[(std::size_t(outRow) * std::size_t(w) + std::size_t(outCol)) * 3 + std::size_t(c)] = v;
        }
    }
    // Doubling the columns cancels halving the rows, so w * h is also the number of samples read
    // when the row count is even.
    const double m = double(w) * double(h);
    EstimateBlackLevels(sensor, {std::uint64_t(m * 0.25), std::uint64_t(m * 0.5), std::uint64_t(m * 0.25)}, false);
    sensor.autoNeutral = ComputeAutoNeutral(sensor.channelHistograms, sensor.blackLevels);
    PixelPlane result = mosaic.ToPlane(kRgbMask, ISize(int(w), int(h)), 0, 0, int(w), int(h));
    // The stored layout was needed only for the lookup, which has its own copy. The record now
    // gets the SuperCCD pattern; after a failure above it still holds the stored one.
    sensor.cfaPattern = SuperCcdPattern(raw);
    plane.swap(result);
    return true;
}

// Handles sensors whose pixels carry all their components, so no pattern is stored or looked up.
// Grey data comes from raw_image only, colour data from color4_image or else color3_image.
bool ReadFullColorImage(CameraSensor& sensor, PixelPlane& plane, const LibRaw& raw)
{
    const libraw_rawdata_t& data = raw.imgdata.rawdata;
    if (!data.raw_image && !data.color4_image && !data.color3_image) {
        qCCritical(FileFormatLog(), "ReadFullColorImage: rawdata and color4_image are null");
        return false;
    }
    const bool grey = sensor.colors == 1;
    const std::uint32_t mask = grey ? channelBit(ChannelId_Gray) : kRgbMask;
    const int comps = grey ? 1 : 3;
    sensor.width = data.sizes.width;
    sensor.height = data.sizes.height;
    // LibRaw reports at most four colours; the plane keeps three.
    const int colours = std::clamp(sensor.colors, 0, 4);
    ClearHistograms(sensor, colours);
    const int rawWidth = data.sizes.raw_width;
    const int rawHeight = data.sizes.raw_height;
    const std::size_t count = RawCount(raw);
    Mosaic pixels(rawWidth, rawHeight, comps);
    if (grey) {
        if (!data.raw_image) {
            qCCritical(FileFormatLog(), "ReadFullColorImage: empty data-source");
            return false;
        }
        // Grey means colors is 1, so exactly one histogram was made above and index 0 exists.
        std::vector<int>& histogram = sensor.channelHistograms[0];
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint16_t v = data.raw_image[i];
            ++histogram[v];
            pixels.samples[i] = v;
        }
    } else {
        const std::uint16_t* source = nullptr;
        std::size_t stride = 0;
        if (data.color4_image) {
            source = &data.color4_image[0][0];
            stride = 4;
        } else if (data.color3_image) {
            source = &data.color3_image[0][0];
            stride = 3;
        } else {
            qCCritical(FileFormatLog(), "ReadFullColorImage: empty data-source");
            return false;
        }
        // Limits the loop to components that both the record and the source have; a larger count
        // would read into the next pixel. A fourth component is counted in its histogram but not
        // stored.
        const int used = std::min(colours, int(stride));
        for (std::size_t i = 0; i < count; ++i)
            for (int j = 0; j < used; ++j) {
                const std::uint16_t v = source[i * stride + std::size_t(j)];
                ++sensor.channelHistograms[std::size_t(j)][v];
                if (j < 3)
                    pixels.samples[i * 3 + std::size_t(j)] = v;
            }
    }
    const std::uint64_t m = count;
    // Every pixel counts in each histogram used here, so these thresholds are reached at 1/1024 of
    // the pixels for the first channel and at 1/512 for the second. A grey image uses just the
    // first.
    EstimateBlackLevels(sensor, {m / 4, m / 2, m / 4, m / 4}, false);
    sensor.autoNeutral = ComputeAutoNeutral(sensor.channelHistograms, sensor.blackLevels);
    PixelPlane result = pixels.ToPlane(mask, ISize(sensor.width, sensor.height), sensor.leftMargin, sensor.topMargin,
                                       sensor.width, sensor.height);
    plane.swap(result);
    return true;
}

// The order of the tests settles records with several flags set: full colour comes before RAF, and
// RAF before GMCY. X-Trans and Fuji DNG have no branch, as ReadBayerImage tells them apart itself.
SensorReader SensorReaderFor(const CameraSensor& sensor)
{
    if (sensor.isFullColor)
        return ReadFullColorImage;
    if (sensor.isRaf)
        return sensor.isDirectRaf ? ReadDirectRafImage : ReadRafImage;
    if (sensor.isGMCY)
        return ReadGMCYImage;
    return ReadBayerImage;
}

} // namespace Ilvex::Document::FileFormat
