#include "filter/tools/quick/ColorPotting.h"

#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/plane/PixelPlane.h"

#include <QtGlobal>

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
    for (std::size_t c = 0; c < channels.size(); ++c)
        for (int d = -255; d <= 255; ++d)
            terms[c][std::size_t(d + 255)] = d * d / divisors[c];
    reference.assign(channels.size(), 0u);
    tileData.assign(channels.size(), nullptr);
    cursors.reserve(channels.size());
    for (const DataChannel* c : channels)
        cursors.emplace_back(*c);
    qWarning("cByColorPotting( %dx%d, %d )\n", image.size().width, image.size().height, threshold);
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
