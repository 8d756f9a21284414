#pragma once

// Megatile passes and the transcate pass of the source Lab preparation.
//
// A megatile pass reads a large plane in blocks of at most 1535 x 1535
// pixels, each with a margin of 6 pixels around it, as one interleaved
// buffer, lets the pass compute the block's pixels into a second buffer and
// writes them back; so the pass itself works on plain arrays of bounded size
// however large the image is.
//
// The transcate pass is a separable edge-preserving mean: along the rows and
// then along the columns, a neighbour within 6 pixels counts when its colour
// distance plus its scaled spatial distance stays inside a ball of radius
// Ball around the pixel's own colour.

#include "datastorage/base/Rect.h"

#include <cstdint>
#include <vector>

namespace Ilvex {

namespace DataStorage {
class PixelPlane;
class ProgressData;
} // namespace DataStorage

template <typename In, typename Out>
class MegatileProcessing;

// The one instance: 8-bit samples in and out.
template <>
class MegatileProcessing<unsigned char, unsigned char>
{
public:
    // The largest megatile side, and the input buffer's pixels (1548 x 1548:
    // the largest megatile with its margins).
    static constexpr int kMaxSide = 1535;
    static constexpr int kMargin = 6;
    static constexpr std::size_t kMaxInputPixels = 2396304;

    // destination may be a copy of source; channelMask names the ChannelIds
    // processed, channelCount is the number of its bits.
    MegatileProcessing(const DataStorage::PixelPlane* source, DataStorage::PixelPlane* destination,
                       std::uint32_t channelMask, int channelCount);
    virtual ~MegatileProcessing();
    MegatileProcessing(const MegatileProcessing&) = delete;
    MegatileProcessing& operator=(const MegatileProcessing&) = delete;

    // Processes rect of the source (clipped to it) into the same rect of the
    // destination. True when every megatile was processed; false on cancel
    // or when Process said stop.
    bool Run(const IRect& rect, DataStorage::ProgressData* progress);

    // in holds inRect of the source, interleaved (the mask's samples in
    // ascending ChannelId order, rows without gaps); out receives outRect,
    // which lies inside inRect. False means stop.
    virtual bool Process(const IRect& inRect, const IRect& outRect, const unsigned char* in, unsigned char* out,
                         DataStorage::ProgressData* progress) = 0;

    // The side cut of Run: the number of megatiles across a side of the
    // given length and their length (the last may be shorter).
    static int tileCount(int side);
    static int tileSide(int side);

protected:
    const DataStorage::PixelPlane* source;
    DataStorage::PixelPlane* destination;
    std::uint32_t channelMask;
    int channelCount;
};

template <typename T, int Ball>
class Transcate_PP;

template <>
class Transcate_PP<unsigned char, 75> final : public MegatileProcessing<unsigned char, unsigned char>
{
public:
    // A neighbour counts while its distance is at most this (below 75 x 75).
    static constexpr int kMaxDistance = 75 * 75 - 1;

    Transcate_PP(const DataStorage::PixelPlane* source, DataStorage::PixelPlane* destination,
                 std::uint32_t channelMask, int channelCount);
    ~Transcate_PP() override;

    bool Process(const IRect& inRect, const IRect& outRect, const unsigned char* in, unsigned char* out,
                 DataStorage::ProgressData* progress) override;

    int radius() const { return radius_; }

private:
    int radius_;
    // The first pass's result of one megatile, one int per sample.
    std::vector<int> work_;
};

namespace TranscateDetail {
// (sum + count / 2) / count for count 1..13 and sums of up to 13 samples of
// 255 plus the rounding, by multiplication (the passes' inner loops divide
// by small counts all the time).
int roundedMean(int sum, int count);
} // namespace TranscateDetail

} // namespace Ilvex
