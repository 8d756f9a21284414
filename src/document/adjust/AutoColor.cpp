/*
 * Turns channel histograms into input black and white points for automatic colour correction, and
 * stores its options. The channel mask is first classified into a colour model, which decides the
 * clip ends and how channels are combined. Each channel's points are then found by walking its
 * bins from both ends until a clip share is reached. Unless algorithm 2 is chosen, a second pass
 * replaces these points with shared ones, so it depends on the first having filled the map.
 */
#include "document/adjust/AutoColor.h"

#include "document/adjust/Histogram.h"

#include "datastorage/base/channel/ChannelTypes.h"
#include "kernel/Settings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Ilvex::Document {

namespace {

const QString kAuto = QStringLiteral("Auto");

enum class Model { RGB, Lab, CMYK, Gray, Indexed, Other };

// Bit k of the mask stands for channel id k. The first three tests accept subsets, so a mask with
// one RGB channel (0x4) is still RGB. An empty mask would also pass as RGB; ComputeAutoCorrection
// returns before that can happen.
Model modelOf(std::uint32_t colours)
{
    if ((colours & ~0x1cu) == 0)
        return Model::RGB;
    if ((colours & ~0xe00u) == 0)
        return Model::Lab;
    if ((colours & ~0x1e0u) == 0)
        return Model::CMYK;
    if (colours == 0x2u)
        return Model::Gray;
    if (colours == 0x1000u)
        return Model::Indexed;
    return Model::Other;
}

const Histogram* histogramOf(const std::vector<Histogram>& histograms, int id)
{
    for (const Histogram& h : histograms)
        if (h.channelId == id)
            return &h;
    return nullptr;
}

// truncate(clip x (total x 0.01)) in single precision, as an unsigned
// count; a negative or NaN share asks for nothing.
std::uint32_t threshold(float clip, std::int32_t total)
{
    // With clip 0.1 and 1000000 samples this gives 0.1 x 10000 = 1000.
    const float t = std::trunc(clip * (float(total) * 0.01f));
    if (!(t > 0.0f))
        return 0;
    if (t >= 4294967296.0f)
        return std::numeric_limits<std::uint32_t>::max();
    return std::uint32_t(t);
}

// With 256 bins and a low threshold of 1000, counts of 500 up to bin 9 and 600 in bin 10 reach it
// at bin 10, so SrcDark is 10/256. A threshold of 0 is met by the first bin visited, even an empty
// one, giving 0 and 255/256.
LevelsParams pointsOf(const Histogram& h, float lowClip, float highClip)
{
    const int count = int(h.bins.size());
    std::int64_t sum = 0;
    for (const std::int32_t b : h.bins)
        sum += b;
    const std::int32_t total = std::int32_t(
        std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));

    const std::uint32_t low = threshold(lowClip, total);
    int n = 0;
    if (count >= 2) {
        // Used when the bins below the last one do not reach the threshold.
        n = count - 1;
        std::uint32_t running = 0;
        for (int i = 0; i <= count - 2; ++i) {
            running += std::uint32_t(h.bins[std::size_t(i)]);
            if (running >= low) {
                n = i;
                break;
            }
        }
    }
    const std::uint32_t high = threshold(highClip, total);
    int w = -1;
    std::uint32_t running = 0;
    for (int i = count - 1; i >= 0; --i) {
        running += std::uint32_t(h.bins[std::size_t(i)]);
        if (running >= high) {
            w = i;
            break;
        }
    }
    LevelsParams p;
    p.SrcDark = float(n) / float(count);
    p.SrcLight = float(w) / float(count);
    return p;
}

} // namespace

void AutoColorOptions::Save(SettingsGroupRW& parent, const AutoColorOptions& options)
{
    SettingsGroupRW g(parent, kAuto);
    g.setValue(QStringLiteral("Algorithm"), options.Algorithm);
    g.setValue(QStringLiteral("ShadowsClip"), options.ShadowsClip);
    g.setValue(QStringLiteral("HighlightsClip"), options.HighlightsClip);
}

void AutoColorOptions::Load(const SettingsGroupRO& parent, AutoColorOptions& out)
{
    const SettingsGroupRO g(parent, kAuto);
    // A missing key gives 2, although a default-constructed record holds 1.
    out.Algorithm = g.value(QStringLiteral("Algorithm"), 2).toInt();
    out.ShadowsClip = g.value(QStringLiteral("ShadowsClip"), 0.1f).toFloat();
    out.HighlightsClip = g.value(QStringLiteral("HighlightsClip"), 0.1f).toFloat();
}

void ComputeAutoCorrection(const AutoColorOptions& options, std::uint32_t channelMask,
                           const std::vector<Histogram>& histograms, LevelsParamsMap& map)
{
    std::uint32_t colours = channelMask & ColorChannelsMask;
    if (!colours)
        return;
    const Model model = modelOf(colours);
    // Black is dropped after the model is known. A mask of Black alone leaves no channels, so
    // nothing is counted and the map stays unchanged.
    if (model == Model::CMYK)
        colours &= ~channelBit(ChannelId_Black);
    const bool cmyk = model == Model::CMYK;
    const float lowClip = cmyk ? options.HighlightsClip : options.ShadowsClip;
    const float highClip = cmyk ? options.ShadowsClip : options.HighlightsClip;

    bool counted = false;
    for (int id = 1; id <= 12; ++id) {
        if (!(colours & channelBit(id)))
            continue;
        const Histogram* h = histogramOf(histograms, id);
        // No histogram (an empty image below), or one without bins: the
        // entry stays as it is.
        if (!h || h->bins.empty())
            continue;
        map[id] = pointsOf(*h, lowClip, highClip);
        counted = true;
    }
    // Without any histogram there is nothing to combine either.
    if (options.Algorithm == 2 || !counted)
        return;

    // Resets each entry before setting its points, so Gamma and the output range return to their
    // defaults.
    auto setAll = [&](float dark, float light, std::uint32_t except) {
        for (int id = 1; id <= 12; ++id) {
            if (!(colours & channelBit(id)) || (except & channelBit(id)))
                continue;
            LevelsParams& p = map[id];
            p = LevelsParams();
            p.SrcDark = dark;
            p.SrcLight = light;
        }
    };
    switch (model) {
    case Model::Gray:
        break;
    case Model::RGB: {
        const LevelsParams &r = map[ChannelId_Red], &g = map[ChannelId_Green], &b = map[ChannelId_Blue];
        // Points of 0.1, 0.2 and 0.3 give 0.03 + 0.118 + 0.033 = 0.181. Both means are finished
        // before setAll overwrites the entries that r, g and b refer to.
        const float dark = float(double(0.3f) * r.SrcDark + 0.59 * g.SrcDark + 0.11 * b.SrcDark);
        const float light = float(double(0.3f) * r.SrcLight + 0.59 * g.SrcLight + 0.11 * b.SrcLight);
        setAll(dark, light, 0);
        break;
    }
    case Model::CMYK: {
        const LevelsParams &c = map[ChannelId_Cyan], &m = map[ChannelId_Magenta], &y = map[ChannelId_Yellow];
        // Weights the complements, then turns the result back: 0.2, 0.4 and 0.6 give 1 - (0.24 +
        // 0.354 + 0.044) = 0.362.
        auto mix = [](double cv, double mv, double yv) {
            return float(1.0 - (double(0.3f) * (1.0 - cv) + 0.59 * (1.0 - mv) + 0.11 * (1.0 - yv)));
        };
        const float dark = mix(c.SrcDark, m.SrcDark, y.SrcDark);
        const float light = mix(c.SrcLight, m.SrcLight, y.SrcLight);
        setAll(dark, light, 0);
        break;
    }
    case Model::Lab:
        // L keeps the points from its own histogram; the other two channels get the full input
        // range.
        setAll(0.0f, 1.0f, channelBit(ChannelId_L));
        break;
    case Model::Indexed:
    case Model::Other:
        // No rule combines these channels.
        setAll(0.0f, 0.0f, 0);
        break;
    }
}

} // namespace Ilvex::Document
