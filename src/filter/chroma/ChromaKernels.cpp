/*
 * Holds the chroma-key code that needs no sample type: the desaturation table, the transform call
 * and the keyness job. desaturation must be set before buildTable(), which in turn comes before
 * the first tableAt(). In the keyness job, beginTile() either settles a uniform tile at once or
 * points a_, b_ and out_ at the tile's samples, which pixel() then relies on.
 */
#include "filter/chroma/ChromaKernels.h"

#include "cmm/transform/Processing.h"

#include <cmath>
#include <stdexcept>

namespace Ilvex::ns_ChromaKey {

sKeyParams::sKeyParams() = default;
sKeyParams::~sKeyParams() = default;

void sKeyParams::buildTable()
{
    table.clear();
    tableSize = 0;
    // The negated comparison also turns NaN away, leaving the table empty.
    if (!(desaturation > 0.0f))
        return;
    tableSize = 1000;
    table.resize(size_t(tableSize));
    // At desaturation 0.2 the exponent is 2, so entry 500 is about 0.25.
    const float exponent = desaturation * 5.0f + 1.0f;
    for (int i = 0; i < tableSize; ++i)
        table[size_t(i)] = std::pow(float(i) / 999.0f, exponent);
}

float sKeyParams::tableAt(float e) const
{
    const int n = tableSize;
    // Without a table the factor is 1, which leaves a and b as they are.
    if (n <= 0)
        return 1.0f;
    const float x = e * float(n - 1);
    const int i = int(x);
    if (i < 0)
        return table[0];
    // The last entry has no right neighbour to interpolate with.
    if (i >= n - 1)
        return table[size_t(n - 1)];
    const float f = x - float(i);
    return (1.0f - f) * table[size_t(i)] + f * table[size_t(i + 1)];
}

void sKeyParams::convertScratch()
{
    if (transform)
        transform->Convert(scratchIn, scratchOut, 1);
}

sKeyness::sKeyness(const PixelPlane& lab, DataChannel& keyness, const sKeyParams& params)
    : A_(Detail::channelOf(lab, ChannelId_A)), B_(Detail::channelOf(lab, ChannelId_B)),
      keyness_(keyness), params_(params)
{
}

std::uint16_t sKeyness::compute(float A, float B) const
{
    if (params_.keyCount <= 0)
        return 0;
    int index = 0;
    const float best = params_.nearest(0.0f, A, B, false, index);
    // Transition 3000 and distance 1500 give w = 0.5, k = 0.5 and code 32768.
    const float w = params_.transition > 0.0f ? std::sqrt(best) / params_.transition : 0.0f;
    const float k = std::clamp(0.5f + 1.4f * (0.5f - std::clamp(w, 0.0f, 1.0f)), 0.0f, 1.0f);
    return roundCode(k * 65535.0f);
}

int sKeyness::beginTile(int tx, int ty)
{
    const IPoint pos(tx, ty);
    A_.switchTo(pos);
    B_.switchTo(pos);
    if (Detail::tileUniform(A_) && Detail::tileUniform(B_)) {
        const std::uint16_t k =
            compute(Detail::tileValue<std::uint16_t>(A_), Detail::tileValue<std::uint16_t>(B_));
        keyness_.channel()->setTileValue(ty * keyness_.channel()->tilesX() + tx, &k);
        return DataStorage::TileFinished;
    }
    keyness_.switchTo(pos);
    a_ = A_.dataAs<std::uint16_t>();
    b_ = B_.dataAs<std::uint16_t>();
    out_ = keyness_.dataAs<std::uint16_t>();
    return DataStorage::TileAllPixels;
}

namespace Detail {

const DataChannel& channelOf(const PixelPlane& plane, ChannelId id)
{
    const DataChannel* c = plane.channel(id);
    if (!c)
        throw std::invalid_argument("chroma key: a plane lacks a channel the pass reads");
    return *c;
}

} // namespace Detail

} // namespace Ilvex::ns_ChromaKey
