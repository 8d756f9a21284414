#pragma once

// The host-document bridge: how the filter sees the host's image during a
// run. Every pixel transfer is one S2M_GetChannel or S2M_PutChannel request of
// the host link followed by the rows as a data stream, moved in horizontal
// bands that fit the shared file's data area. Main thread only, and only
// between M2S_Run and S2M_Done. Tests can answer from memory instead
// (ZBQMemoryHost.h).

#include <cstddef>
#include <cstdint>

#include <QString>

#include "cmm/profile/Profile.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/base/Rect.h"

namespace Ilvex::DataStorage {
class DataChannel;
class PixelFormat;
}

namespace Ilvex::ZBQ {

// Payload of S2M_GetChannel and S2M_PutChannel (wire format, little-endian,
// 20 bytes). The rows of the rectangle follow as a data stream, top to bottom,
// (right - left) samples of the host's sample size each, nothing between rows.
struct ChannelRequest
{
    int32_t left;
    int32_t top;
    int32_t right;   // exclusive
    int32_t bottom;  // exclusive
    uint8_t channel; // host channel code, see channel_ds2zbq
    uint8_t padding[3];
};
static_assert(sizeof(ChannelRequest) == 20, "ChannelRequest is a 20-byte wire record");

// Host channel codes.
inline constexpr uint8_t HostChannel_None = 0;
inline constexpr uint8_t HostChannel_Alpha = 1;
inline constexpr uint8_t HostChannel_Mask = 2;
inline constexpr uint8_t HostChannel_Selection = 3;
inline constexpr uint8_t HostChannel_Red = 4;
inline constexpr uint8_t HostChannel_Green = 5;
inline constexpr uint8_t HostChannel_Blue = 6;
inline constexpr uint8_t HostChannel_L = 7;
inline constexpr uint8_t HostChannel_A = 8;
inline constexpr uint8_t HostChannel_B = 9;
inline constexpr uint8_t HostChannel_Gray = 10;
inline constexpr uint8_t HostChannel_Cyan = 11;
inline constexpr uint8_t HostChannel_Magenta = 12;
inline constexpr uint8_t HostChannel_Yellow = 13;
inline constexpr uint8_t HostChannel_Black = 14;

// The host's code of a channel; 0 for an id the host has no channel for.
uint8_t channel_ds2zbq(ChannelId id);
// The channel id of a host code; ChannelId_None for an unknown code.
ChannelId channel_zbq2ds(uint8_t code);

// Host colour modes of the run request.
inline constexpr uint8_t HostMode_RGB = 1;
inline constexpr uint8_t HostMode_Lab = 2;
inline constexpr uint8_t HostMode_Gray = 3;
inline constexpr uint8_t HostMode_CMYK = 4;

// Colour-space id of a host colour mode (ColorSpace_Unknown for others).
ColorSpaceId hostColorSpace(uint8_t colorMode);
// Channel type of a host sample size in bytes (1, 2, 4); 0 for others.
int hostChannelType(int sampleSize);
// The document layout mask (bit n = ChannelId n) of a colour space.
uint32_t hostLayoutMask(ColorSpaceId space, bool withAlpha);

// Height of the bands a rectangle of `width` samples of `sampleSize` bytes is
// moved in: the whole rows that fit one message, raised to the next multiple
// of 64, at least 64 and at most `height`.
int bandHeight(int width, int sampleSize, int height);

// The host file name and ICC profile bytes of the current run. The run entry
// of the main window hands them over before it calls any other bridge
// function; the pointers must stay valid until clearRunHostData (or the next
// setRunHostData). Setting them also starts a new run for DocumentProfile,
// which is computed once per run.
void setRunHostData(const char* fileName, std::size_t fileNameLength, const char* iccBytes,
                    std::size_t iccLength);
void clearRunHostData();

// Scope guard: setRunHostData on construction, clearRunHostData on
// destruction.
class RunHostDataScope
{
public:
    RunHostDataScope(const char* fileName, std::size_t fileNameLength, const char* iccBytes,
                     std::size_t iccLength)
    {
        setRunHostData(fileName, fileNameLength, iccBytes, iccLength);
    }
    ~RunHostDataScope() { clearRunHostData(); }
    RunHostDataScope(const RunHostDataScope&) = delete;
    RunHostDataScope& operator=(const RunHostDataScope&) = delete;
};

// The host file name (UTF-8); empty when the request carried none.
QString GetHostFileName();
// (0, 0, width, height) of the host image.
IRect GetHostImageRect();
// The document's profile, computed once per run; null for an RGB document
// without profile bytes (null stands for the working RGB profile).
CMM::cProfile::ptr_t DocumentProfile();
// The document's pixel layout: its colour channels and, when withAlpha is set
// or the host has alpha, the alpha channel; of the host's sample type.
void dsChannelType(DataStorage::PixelFormat& out, bool withAlpha);

// Reads `rect` (clipped to the host image) of host channel `id` into `out`,
// which ends with the clipped size; its (0, 0) is the clipped rectangle's
// top-left corner. `out` keeps its channel type and the samples are converted
// to it (a default-constructed channel is 8-bit: give `out` the type wanted).
// Alpha and Mask of a host without alpha read as fully opaque, of the host's
// type, without host traffic. False on an empty rectangle, a channel without
// host code, an unknown host sample size or a failed transfer (out is then
// unchanged). Link failures throw the broker's exceptions.
bool getChannel(DataStorage::DataChannel& out, ChannelId id, const IRect& rect);
// Writes `channel` (its (0, 0) at rect's top-left corner) into host channel
// `id`, converted to the host's sample type. Alpha and Mask of an
// alpha-locked host are skipped (true, nothing sent). False on an empty
// rectangle, a channel without host code, or a failed transfer.
bool putChannel(const DataStorage::DataChannel& channel, ChannelId id, const IRect& rect);
// Reads the host selection in `rect` into `out` and its bounding box of
// non-zero samples, in host coordinates, into `outRect`; with `resize` `out`
// is cropped to that box. False when the host has no selection.
bool getMask(DataStorage::DataChannel& out, const IRect& rect, IRect& outRect, bool resize);
// The smallest box that contains `start` and every non-zero sample of
// `channel` inside `area`. Throws std::runtime_error for a channel type other
// than 8-bit, 16-bit or float.
IRect boundBox(const DataStorage::DataChannel& channel, const IRect& area, const IRect& start);

} // namespace Ilvex::ZBQ
