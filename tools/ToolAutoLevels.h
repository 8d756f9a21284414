#pragma once

// The Levels that the automatic colour correction sets for an image: the
// red, green and blue histograms of the image at the given depth, then the
// correction's black and white points. Shared by histogram-dump (which
// prints them) and adjust-apply (which applies them).

#include "ToolImages.h"

#include "document/adjust/AutoColor.h"
#include "document/adjust/Histogram.h"
#include "document/adjust/kinds/LevelsParams.h"

#include <QImage>

#include <vector>

namespace ToolImages {

// The histograms of set (0x1c and optionally a composite) of image at type.
inline Ilvex::DataStorage::HistogramData countHistograms(const QImage& image, Ilvex::DataStorage::ChannelType type,
                                                         std::uint32_t set)
{
    using namespace Ilvex;
    using namespace Ilvex::DataStorage;
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA64);
    PixelPlane plane(0x1c | channelBit(ChannelId_Alpha), type, ISize(rgba.width(), rgba.height()));
    constexpr ChannelId ids[4] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha};
    for (int c = 0; c < 4; ++c)
        *plane.channelForWrite(ids[c]) = componentChannel(rgba, 4, c, type);
    HistogramData histograms;
    histograms.Reset(set);
    histograms.Calculate(plane, nullptr);
    return histograms;
}

inline Ilvex::Document::LevelsParamsMap autoLevels(const QImage& image, Ilvex::DataStorage::ChannelType type,
                                                   const Ilvex::Document::AutoColorOptions& options)
{
    const Ilvex::DataStorage::HistogramData histograms = countHistograms(image, type, 0x1c);
    std::vector<Ilvex::Document::Histogram> list;
    for (int i = 0; i < histograms.GetCount(); ++i)
        list.push_back(histograms.GetHistogram(i));
    Ilvex::Document::LevelsParamsMap map;
    Ilvex::Document::ComputeAutoCorrection(options, 0x1c, list, map);
    return map;
}

} // namespace ToolImages
