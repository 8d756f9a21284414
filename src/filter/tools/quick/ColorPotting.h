#pragma once

// The seed wave whose tests compare colours: from a seed pixel it fills the
// 4-connected pixels of an image whose colour is close to the seed's own
// colour, writing labels into a separate 8-bit channel of the image's size.
//
// Distance of a colour v to the reference: the sum over the colour channels
// of (v - reference)^2 / divisor, each term divided on its own with
// truncating integer division; similar when the sum is below the threshold.
// Lightness (ChannelId_L) has divisor 13, so a lightness step weighs far less
// than the same step in a or b; every other channel has divisor 1.
//
// The colour channels are those of the image with ids 1..12, in ascending id
// order; alpha and the other ids play no part. Only reads the image, which
// must outlive the object and keep its channels meanwhile.

#include "filter/tools/quick/SeedWave.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Ilvex {

namespace DataStorage {
class PixelPlane;
}

template <typename T>
class cByColorPotting : public DataStorage::cSeedWave {
public:
    cByColorPotting(DataStorage::DataChannel& labels, const DataStorage::PixelPlane& image, int threshold);
    ~cByColorPotting() override;

protected:
    bool acceptPixel(const IPoint& pixel) override;
    bool canTestTile(int tile) override;
    bool acceptTile(int tile) override;
    void prepareTile(int tile) override;
    void onStart(const IPoint& seed) override;
    // The distance rule for a whole row, 16 pixels at a time where the
    // threshold allows. A subclass that changes acceptPixel must change this
    // too.
    std::uint64_t acceptRow(int y, int left, int right) override;

private:
    // The distance rule above against the current reference (the last
    // seed's colour).
    int distance(const unsigned* colour) const;
    bool similar(const unsigned* colour) const { return distance(colour) < threshold; }

    int threshold = 0;
    int channelCount = 0;
    std::vector<unsigned> reference;
    std::vector<const DataStorage::DataChannel*> channels;
    std::vector<DataStorage::DataChannel::TileReadOnly> cursors;
    std::vector<const T*> tileData;
    std::vector<int> divisors;
    // Per channel, the term of a difference d (-255..255, at d + 255):
    // d^2 / divisor, so the per-pixel test neither divides nor branches.
    std::vector<std::array<int, 511>> terms;
    // Whether the rows can be tested 16 pixels at a time: the threshold fits
    // the saturating 16-bit sums (a sum at or above 65535 fails any such
    // threshold, as the exact sum does).
    bool rowsBySixteen = false;
    std::vector<std::uint8_t> lightness; // per channel, 1 for divisor 13
};

extern template class cByColorPotting<unsigned char>;

} // namespace Ilvex
