#pragma once

// The sensor read-out of a RAW load: LibRaw's unpacked samples turned into a
// 16-bit raw plane, a mosaic in which every pixel holds its sample in the
// channel of its filter colour (0 elsewhere), or all samples of a sensor
// without a filter array. Each reader also leaves in the sensor record the
// filter pattern, the plane size, per-channel histograms, estimated black
// levels (when LibRaw gave none) and an automatic neutral.
//
// A reader returns false after one critical message in "lib.ff"; the plane
// is then unchanged, while the pattern, size and histograms may be set.

#include <QByteArray>

#include <array>
#include <cstdint>
#include <vector>

class LibRaw;

namespace Ilvex::DataStorage {
class PixelPlane;
}

namespace Ilvex::Document::FileFormat {

struct CameraSensor;

// Colour number of a filter letter: R 0, G 1, B 2, E 3; any other -1, logged.
int color_num_by_char(char letter);

// The filter pattern of the record, read at (column, row). Each keeps its
// own copy of the bytes; missing bytes answer -1.
class CfaLookup8x2 {
public:
    explicit CfaLookup8x2(const QByteArray& pattern);
    int colorAt(unsigned x, unsigned y) const { return table_[(y & 7) * 2 + (x & 1)]; }

private:
    std::array<std::int8_t, 16> table_;
};

class CfaLookup4x4 {
public:
    explicit CfaLookup4x4(const QByteArray& pattern);
    int colorAt(unsigned x, unsigned y) const { return table_[(y & 3) * 4 + (x & 3)]; }

private:
    std::array<std::int8_t, 16> table_;
};

class CfaLookup6x6 {
public:
    explicit CfaLookup6x6(const QByteArray& pattern);
    int colorAt(unsigned x, unsigned y) const { return table_[(y % 6) * 6 + x % 6]; }

private:
    std::array<std::int8_t, 36> table_;
};

// The first bin at which the running count, times 256, reaches the
// threshold; 0 when none does. Counted in 64 bits.
int HistogramLowLevel(const std::vector<int>& histogram, std::uint64_t threshold);

// Per channel: the level below which all but 1/256 of the samples lie, less
// the channel's black level (at least 0), divided by the largest such range.
// All ranges 0 give 1 for every channel.
std::vector<double> ComputeAutoNeutral(const std::vector<std::vector<int>>& histograms,
                                       const std::vector<std::uint16_t>& blackLevels);

// Moves the origin of the record's 8 x 2 (or, for X-Trans, 6 x 6) pattern by
// its top and left margins.
void ShiftCfaPattern(CameraSensor& sensor);

// The 4 x 4 SuperCCD pattern built from the first 2 x 2 cell of LibRaw's
// filters and colour letters.
QByteArray SuperCcdPattern(const LibRaw& raw);

bool ReadFullColorImage(CameraSensor& sensor, DataStorage::PixelPlane& plane, const LibRaw& raw);
bool ReadDirectRafImage(CameraSensor& sensor, DataStorage::PixelPlane& plane, const LibRaw& raw);
bool ReadRafImage(CameraSensor& sensor, DataStorage::PixelPlane& plane, const LibRaw& raw);
bool ReadGMCYImage(CameraSensor& sensor, DataStorage::PixelPlane& plane, const LibRaw& raw);
bool ReadBayerImage(CameraSensor& sensor, DataStorage::PixelPlane& plane, const LibRaw& raw);

using SensorReader = bool (*)(CameraSensor& sensor, DataStorage::PixelPlane& plane, const LibRaw& raw);

// The reader of the record's sensor layout: full colour, direct or merged
// SuperCCD, four-colour, else the RGB mosaics.
SensorReader SensorReaderFor(const CameraSensor& sensor);

} // namespace Ilvex::Document::FileFormat
