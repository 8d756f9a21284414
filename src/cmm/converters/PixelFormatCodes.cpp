#include "cmm/converters/PixelFormatCodes.h"

#include "cmm/Logging.h"

namespace Ilvex::DataStorage {

namespace {

// The colour ids of each colour space in the space's own order.
struct ColourSet {
    int space;            // CMM::CMMFormatSpace
    int count;
    ChannelId ids[4];
};

constexpr ColourSet kGray{CMM::CMMSpace_Gray, 1, {ChannelId_Gray}};
constexpr ColourSet kRGB{CMM::CMMSpace_RGB, 3, {ChannelId_Red, ChannelId_Green, ChannelId_Blue}};
constexpr ColourSet kCMYK{CMM::CMMSpace_CMYK, 4, {ChannelId_Cyan, ChannelId_Magenta, ChannelId_Yellow, ChannelId_Black}};
constexpr ColourSet kLab{CMM::CMMSpace_Lab, 3, {ChannelId_L, ChannelId_A, ChannelId_B}};

const ColourSet* colourSetOf(std::uint32_t colourMask)
{
    switch (ColorSpaceOfChannels(colourMask)) {
    case ColorSpace_Gray: return &kGray;
    case ColorSpace_RGB: return &kRGB;
    case ColorSpace_CMYK: return &kCMYK;
    case ColorSpace_LAB: return &kLab;
    default: return nullptr; // none, Indexed, partial or mixed sets
    }
}

constexpr int kMaxExtras = 7; // width of the extra-channel field

bool isColourId(ChannelId id) { return (channelBit(int(id) & 31) & ColorChannelsMask) != 0; }

} // namespace

std::uint32_t PixelFormat::GetCMMFormat() const
{
    if (m_count == 0)
        return 0;
    if (m_commonType == 0) {
        qCCritical(CMM::lcCMM, "Not identical pixel type in Ilvex pixel format not supported\n");
        return 0;
    }

    const std::uint32_t mask = channelMask();
    const std::uint32_t colourMask = mask & ColorChannelsMask;
    const ColourSet* set = colourSetOf(colourMask);
    if (!set)
        return 0;

    // A channel named twice would make the pixel longer than the code says;
    // padding entries each take one sample and count as extras.
    std::uint32_t seen = 0;
    for (int i = 0; i < m_count; ++i) {
        const int id = int(m_entries[i].id);
        if (id < 0 || id >= MaxChannelIds)
            return 0;
        if (id != 0 && (seen & channelBit(id)))
            return 0;
        seen |= channelBit(id);
    }

    // The colour channels must stand next to each other, in the space's
    // order or exactly backwards. Gray counts as ascending.
    bool ascending = true;
    bool descending = set->count > 1;
    for (int k = 1; k < set->count; ++k) {
        const int prev = indexOf(set->ids[k - 1]);
        const int cur = indexOf(set->ids[k]);
        ascending = ascending && cur == prev + 1;
        descending = descending && cur == prev - 1;
    }
    if (!ascending && !descending)
        return 0;

    int sampleType;
    switch (m_commonType) {
    case ChannelType_Float: sampleType = CMM::CMMSample_Float; break;
    case ChannelType_UInt8: sampleType = CMM::CMMSample_UInt8; break;
    case ChannelType_UInt16: sampleType = CMM::CMMSample_UInt16; break;
    default: return 0; // double and user types have no engine code
    }

    std::uint32_t code = std::uint32_t(set->space) * 65536u + std::uint32_t(set->count) * 8u + std::uint32_t(sampleType);
    if (descending)
        code |= 1u << 10;

    const int extras = m_count - set->count;
    if (extras == 0)
        return code;
    if (extras > kMaxExtras)
        return 0;

    if (isColourId(m_entries[m_count - 1].id)) {
        // Extras in front of the colour channels. The order bits can move
        // only one channel to the other end, so two or more extras in front
        // have no code that would read the colour channels where they are.
        if (extras > 1)
            return 0;
        for (int i = 0; i < extras; ++i)
            if (isColourId(m_entries[i].id))
                return 0;
        return code + std::uint32_t(extras) * 128u + (ascending ? 1u << 11 : 0u);
    }

    // Extras behind the colour channels.
    for (int i = m_count - extras; i < m_count; ++i)
        if (isColourId(m_entries[i].id))
            return 0;
    if (descending) {
        // Both order bits reverse all but the last channel: that matches
        // backwards colour with exactly one extra behind it, no more.
        if (extras > 1)
            return 0;
        code |= 1u << 11;
    }
    return code + std::uint32_t(extras) * 128u;
}

PixelFormat PixelFormat::FromCMMFormat(std::uint32_t code)
{
    if (CMM::FormatFlavour(code)) {
        qCCritical(CMM::lcCMM, "CMM Flavor in color format not supported\n");
        return {};
    }

    ChannelType type;
    switch (CMM::FormatSampleType(code)) {
    case CMM::CMMSample_Float: type = ChannelType_Float; break;
    case CMM::CMMSample_UInt8: type = ChannelType_UInt8; break;
    case CMM::CMMSample_UInt16: type = ChannelType_UInt16; break;
    default: return {};
    }

    int colorSpace;
    switch (CMM::FormatColorSpace(code)) {
    case CMM::CMMSpace_Lab: colorSpace = ColorSpace_LAB; break;
    case CMM::CMMSpace_Gray: colorSpace = ColorSpace_Gray; break;
    case CMM::CMMSpace_RGB: colorSpace = ColorSpace_RGB; break;
    case CMM::CMMSpace_CMYK: colorSpace = ColorSpace_CMYK; break;
    default: return {};
    }

    // Codes with two or more extras describe the colour channels only.
    const PixelFormat logical(ColorSpaceChannelMask(colorSpace, CMM::FormatExtras(code) == 1), type);
    const bool reversed = CMM::FormatReversed(code);
    const bool firstMoved = CMM::FormatFirstMoved(code);
    if (logical.m_count == 0 || (!reversed && !firstMoved))
        return logical;

    const int n = logical.m_count;
    Entry stored[MaxEntries + 1] = {};
    for (int i = 0; i < n; ++i)
        stored[i] = logical.m_entries[i];
    if (firstMoved) {
        const Entry last = stored[n - 1];
        for (int i = n - 1; i > 0; --i)
            stored[i] = stored[i - 1];
        stored[0] = last;
    }
    if (reversed)
        for (int i = 0, j = n - 1; i < j; ++i, --j) {
            const Entry t = stored[i];
            stored[i] = stored[j];
            stored[j] = t;
        }
    stored[n] = Entry{ChannelId(-1), ChannelType(0)};
    return PixelFormat(stored);
}

} // namespace Ilvex::DataStorage
