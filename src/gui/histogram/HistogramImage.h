#pragma once

// Histogram previews: one channel's histogram, or every colour channel's
// overlaid in mixed colours, drawn as columns from the bottom of an image.

#include <QColor>

#include <vector>

class QImage;

namespace Ilvex::Document {
class Histogram;
}

namespace Ilvex::GUI {

// The channel value that draws every colour channel overlaid.
inline constexpr int kAllHistogramChannels = 18;

// Fills image with background, then draws the histograms fitted to its
// width, each column scaled by the display maximum to the image's height.
// channel kAllHistogramChannels overlays red, green and blue (and over them
// cyan, magenta, yellow and black) where they overlap in mixed colours; any
// other channel draws the first histogram of that channel id. colored false
// draws every column in foreground; so does a single channel without a
// colour of its own.
void drawHistogramImage(QImage& image, const std::vector<Document::Histogram>& histograms, int channel, bool colored,
                        const QColor& background, const QColor& foreground);

// The colour of a single channel's columns (ChannelId Red to Black); 0 for
// other channels.
QRgb histogramChannelColor(int channelId);

} // namespace Ilvex::GUI
