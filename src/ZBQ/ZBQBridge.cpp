/*
 * Moves image channels between the host and the filter's DataChannel objects, and answers what the
 * current run's header, file name and profile bytes say about the image. A transfer clips its
 * rectangle to the host image, then goes either to an in-memory host, when one is set, or over the
 * broker link in bands of rows, one request and one data block per band. getMask builds on
 * getChannel and narrows the selection to its non-zero box through boundBox. The functions share
 * currentRunRequest and one static RunHostData, so both have to describe the current run before
 * anything here is called.
 */
#include "ZBQ/ZBQBridge.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <QtGlobal>

#include "ZBQ/ZBQBroker.h"
#include "ZBQ/ZBQDataPad.h"
#include "ZBQ/ZBQLog.h"
#include "ZBQ/ZBQMemoryHost.h"
#include "ZBQ/ZBQRequests.h"
#include "cmm/converters/ColorExchange.h"
#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/pixel/PixelFormat.h"

namespace Ilvex::ZBQ {

using DataStorage::DataChannel;

namespace {

// The host data of the current run that does not live in the request header.
struct RunHostData
{
    // Borrowed pointers: setRunHostData stores them without copying, so the bytes behind them must
    // stay alive until clearRunHostData or the next setRunHostData.
    const char* fileName = nullptr;
    std::size_t fileNameLength = 0;
    const char* icc = nullptr;
    std::size_t iccLength = 0;
    // The document profile of this run, once computed. Kept per run: a later
    // run may bring another colour mode or other profile bytes.
    bool profileKnown = false;
    // May be null while profileKnown is true: that is a kept answer too, meaning that no profile
    // was found.
    CMM::cProfile::ptr_t profile;
};

// Returns a reference to the single process-wide instance, so callers change the run's data in
// place.
RunHostData& runData()
{
    static RunHostData data;
    return data;
}

const RunRequest& request()
{
    return currentRunRequest;
}

// Packs four characters with the first in the top byte, so "desc" gives 0x64657363. The array size
// of 5 admits only four-character literals plus their terminator, and the uint8_t casts stop a
// negative char from spreading sign bits over its neighbours.
uint32_t sig(const char (&s)[5])
{
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8)
           | uint32_t(uint8_t(s[3]));
}

// The full value (opaque) of a host sample type, as element bytes.
void fullValue(int type, unsigned char (&out)[4])
{
    std::memset(out, 0, sizeof out);
    if (type == DataStorage::ChannelType_UInt8) {
        out[0] = 0xFF;
    } else if (type == DataStorage::ChannelType_UInt16) {
        const uint16_t v = 65535;
        std::memcpy(out, &v, 2);
    } else if (type == DataStorage::ChannelType_Float) {
        const float v = 1.0f;
        std::memcpy(out, &v, 4);
    }
}

// The rectangle clipped to the host image; a given empty rect stays empty.
IRect clipToHost(const IRect& rect)
{
    if (rect.isEmpty())
        return rect;
    const IRect clipped = rect.clippedTo(request().width, request().height);
    return clipped;
}

// A missing link is only logged here; the callers turn the null into a false return.
Broker* broker(const char* operation)
{
    if (!hostBroker)
        qCritical("%s : no host link", operation);
    return hostBroker;
}

// Grows box (edges exclusive) to include r.
void grow(IRect& box, const IRect& r)
{
    // Also works from an inverted box: [100,80,0,0] grown by [3,4,5,6] becomes exactly [3,4,5,6],
    // which is why getMask starts its boxes that way.
    box.left = std::min(box.left, r.left);
    box.top = std::min(box.top, r.top);
    box.right = std::max(box.right, r.right);
    box.bottom = std::max(box.bottom, r.bottom);
}

template <class T>
bool nonZero(T v)
{
    return v != T(0); // for float a NaN is not equal to 0 and counts
}

// Judges a uniform tile by its one stored value, without visiting its samples. The integer casts
// keep the low-order bytes, which are the element's first bytes on a little-endian machine; a
// float has to be copied bitwise instead.
bool uniformNonZero(const DataChannel& channel, int slot)
{
    uint32_t value = 0;
    channel.tileValue(slot, &value);
    switch (channel.type()) {
    case DataStorage::ChannelType_UInt8: return nonZero(uint8_t(value));
    case DataStorage::ChannelType_UInt16: return nonZero(uint16_t(value));
    default: {
        float f;
        std::memcpy(&f, &value, 4);
        return nonZero(f);
    }
    }
}

// Searches one strip of the channel and grows box by what it finds there.
template <class T>
void searchStrip(const DataChannel& channel, const IRect& strip, const IRect& area, IRect& box)
{
    // Only samples inside the area count, whatever the start box is.
    const IRect s = strip.intersected(area).intersected(IRect(0, 0, channel.width(), channel.height()));
    if (s.isEmpty())
        return;
    DataChannel::TileReadOnly cursor(channel);
    // The right and bottom edges are exclusive, so the last tile is found from the last sample.
    // With s.right at exactly two tile widths, tx1 is 1; without the -1 it would name a tile
    // beyond the strip.
    const int tx0 = s.left >> DataStorage::TileShift, tx1 = (s.right - 1) >> DataStorage::TileShift;
    const int ty0 = s.top >> DataStorage::TileShift, ty1 = (s.bottom - 1) >> DataStorage::TileShift;
    for (int ty = ty0; ty <= ty1; ++ty) {
        for (int tx = tx0; tx <= tx1; ++tx) {
            const int slot = ty * channel.tilesX() + tx;
            if (channel.isTileUniform(slot)) {
                // A whole tile of one non-zero value: only the part inside the
                // searched area counts, so the box never leaves the channel.
                if (uniformNonZero(channel, slot)) {
                    // Clipped to the area but not to the strip, so the box may grow past the strip
                    // here. That is correct, because every sample of this tile is non-zero.
                    const IRect r = channel.validTileRect(slot).intersected(area);
                    if (!r.isEmpty())
                        grow(box, r);
                }
                continue;
            }
            cursor.switchTo(slot);
            const T* data = cursor.dataAs<T>();
            const IRect part = s.intersected(channel.validTileRect(slot));
            const int ox = tx << DataStorage::TileShift, oy = ty << DataStorage::TileShift;
            for (int y = part.top; y < part.bottom; ++y) {
                // Rows of a tile lie TileSize samples apart. The vertical offset is taken relative
                // to the tile, and subtracting ox lets the loop index the row with the channel's
                // own x.
                const T* row = data + (y - oy) * DataStorage::TileSize - ox;
                for (int x = part.left; x < part.right; ++x)
                    if (nonZero(row[x]))
                        grow(box, IRect(x, y, x + 1, y + 1));
            }
        }
    }
}

// Searches only the four strips of the area around the start box, since what is inside cannot
// enlarge it. The order matters: top and bottom go first over the full width, then the sides only
// between the box's current rows. With area [0,0,100,100], start [40,40,60,60] and a sample at
// (10,5), the top strip makes the box [10,5,60,60], and the left strip is then only columns 0 to 9
// of rows 5 to 59.
template <class T>
IRect boundBoxT(const DataChannel& channel, const IRect& area, const IRect& start)
{
    IRect b = start;
    if (area.top < b.top)
        searchStrip<T>(channel, IRect(area.left, area.top, area.right, b.top), area, b);
    if (b.bottom < area.bottom)
        searchStrip<T>(channel, IRect(area.left, b.bottom, area.right, area.bottom), area, b);
    if (area.left < b.left)
        searchStrip<T>(channel, IRect(area.left, b.top, b.left, b.bottom), area, b);
    if (b.right < area.right)
        searchStrip<T>(channel, IRect(b.right, b.top, area.right, b.bottom), area, b);
    return b;
}

// Whether a profile is one of the host's built-in virtual profiles, told by
// the text of its 'desc' tag (case-sensitive).
bool isHostVirtualProfile(const CMM::cProfile& profile)
{
    // A profile without the tag counts as not virtual, so it is used as it is.
    if (!profile.HasTag(sig("desc")))
        return false;
    const QString desc = profile.FindText(sig("desc"));
    switch (DataStorage::ColorSpaceFromICC(profile.colorSpace)) {
    case ColorSpace_Gray: return desc == QLatin1String("Gray D50 virtual profile");
    // Unlike the other spaces, RGB compares just the first four characters, so any description
    // beginning with "sRGB" matches.
    case ColorSpace_RGB: return desc.left(4) == QLatin1String("sRGB");
    case ColorSpace_CMYK: return desc == QLatin1String("CMYK virtual profile");
    case ColorSpace_LAB: return desc == QLatin1String("Lab D50 identity");
    default: return false;
    }
}

// A band larger than one data stream cannot be moved: refuse it before any
// buffer is allocated or any request is sent.
void checkBandSize(uint64_t rowBytes, int band)
{
    // Needed because bandHeight never plans fewer than 64 rows for a taller image, however wide a
    // row is. The product is formed in 64 bits so that it is not cut short before the comparison.
    if (rowBytes * uint64_t(band) > ZBQDataPad::MaxDataStreamSize)
        throw std::runtime_error("Broker: data size > ZBQDataPad::MaxDataStreamSize");
}

// Holds the in-memory host that replaces the broker link; null means that transfers use the link.
// Returned by reference so that setMemoryHost can assign through it.
test_hooks::MemoryHost*& memoryHostSlot()
{
    static test_hooks::MemoryHost* host = nullptr;
    return host;
}

// What the in-memory host sends for `clipped` (host coordinates) of a
// channel: the samples land in `result`, which has the host's sample type and
// the clipped size. False where a real host transfer would fail.
bool readMemoryHost(test_hooks::MemoryHost& host, DataChannel& result, ChannelId id, const IRect& clipped)
{
    if (int(id) < 0 || int(id) >= test_hooks::MemoryHost::MaxChannels)
        return false;
    const DataChannel& source = host.channels[id];
    // A stored channel that does not cover the whole clipped rectangle fails the read; no partial
    // copy is made.
    if (!IRect(0, 0, source.width(), source.height()).contains(clipped))
        return false;
    DataStorage::copyRect(result, source, clipped, IPoint(0, 0));
    // Only reads that succeeded are recorded.
    host.reads.push_back(id);
    return true;
}

// Stores the host-typed samples of `source` (its (0, 0) at `target`'s corner)
// in the in-memory host, as the host would keep what it receives.
void writeMemoryHost(test_hooks::MemoryHost& host, const DataChannel& source, ChannelId id, const IRect& target)
{
    if (int(id) < 0 || int(id) >= test_hooks::MemoryHost::MaxChannels)
        return;
    const ISize hostSize(request().width, request().height);
    DataChannel& dst = host.channels[id];
    // A channel of another size is replaced by one of the full host size, so a partial write still
    // lands at its host position. One that already has the right size keeps its own sample type.
    if (dst.size() != hostSize)
        dst = DataChannel(hostSize, source.type());
    DataStorage::copyRect(dst, source, IRect(0, 0, target.width(), target.height()),
                          IPoint(target.left, target.top));
    host.writes.push_back(id);
}

} // namespace

namespace test_hooks {

// The pointer is kept, not the object, so the host must outlive its use here. Passing null sends
// transfers back to the broker link.
void setMemoryHost(MemoryHost* host)
{
    memoryHostSlot() = host;
}

MemoryHost* memoryHost()
{
    return memoryHostSlot();
}

} // namespace test_hooks

// An id without a host code is logged and gives HostChannel_None, which getChannel and putChannel
// treat as a refusal.
uint8_t channel_ds2zbq(ChannelId id)
{
    switch (id) {
    case ChannelId_Gray: return HostChannel_Gray;
    case ChannelId_Red: return HostChannel_Red;
    case ChannelId_Green: return HostChannel_Green;
    case ChannelId_Blue: return HostChannel_Blue;
    case ChannelId_Cyan: return HostChannel_Cyan;
    case ChannelId_Magenta: return HostChannel_Magenta;
    case ChannelId_Yellow: return HostChannel_Yellow;
    case ChannelId_Black: return HostChannel_Black;
    case ChannelId_L: return HostChannel_L;
    case ChannelId_A: return HostChannel_A;
    case ChannelId_B: return HostChannel_B;
    case ChannelId_Alpha: return HostChannel_Alpha;
    case ChannelId_Mask: return HostChannel_Mask;
    case ChannelId_Selection: return HostChannel_Selection;
    default: qCritical("channel_ds2zbq() - unknown channel: %d\n", int(id)); return HostChannel_None;
    }
}

ChannelId channel_zbq2ds(uint8_t code)
{
    // Indexed directly by the host's code, so the order of the entries is the mapping: code 10
    // gives Gray, and 15 or more falls outside the table and gives ChannelId_None.
    static constexpr ChannelId ids[] = {
        ChannelId_None,  ChannelId_Alpha, ChannelId_Mask, ChannelId_Selection, ChannelId_Red,
        ChannelId_Green, ChannelId_Blue,  ChannelId_L,    ChannelId_A,         ChannelId_B,
        ChannelId_Gray,  ChannelId_Cyan,  ChannelId_Magenta, ChannelId_Yellow, ChannelId_Black,
    };
    return code < std::size(ids) ? ids[code] : ChannelId_None;
}

ColorSpaceId hostColorSpace(uint8_t colorMode)
{
    switch (colorMode) {
    case HostMode_RGB: return ColorSpace_RGB;
    case HostMode_Lab: return ColorSpace_LAB;
    case HostMode_Gray: return ColorSpace_Gray;
    case HostMode_CMYK: return ColorSpace_CMYK;
    default: return ColorSpace_Unknown;
    }
}

// Gives 0 for a sample size other than 1, 2 or 4 bytes; callers test for it before they build a
// channel.
int hostChannelType(int sampleSize)
{
    switch (sampleSize) {
    case 1: return DataStorage::ChannelType_UInt8;
    case 2: return DataStorage::ChannelType_UInt16;
    case 4: return DataStorage::ChannelType_Float;
    default: return 0;
    }
}

uint32_t hostLayoutMask(ColorSpaceId space, bool withAlpha)
{
    // Both tables are indexed by the colour space's numeric value. Where alpha applies it adds bit
    // 0x2000, as in 0x1C and 0x201C; the first and last entries are the same in both.
    static constexpr uint32_t plain[] = {0x0, 0x2, 0x1C, 0x1E0, 0xE00, 0x1000};
    static constexpr uint32_t alpha[] = {0x0, 0x2002, 0x201C, 0x21E0, 0x2E00, 0x1000};
    if (int(space) < 0 || int(space) > 5)
        return 0;
    return withAlpha ? alpha[space] : plain[space];
}

// Plans how many rows travel in one block. The quotient is rounded up to a multiple of 64, raised
// to at least 64 and cut to the height: a quotient of 100 becomes 128, 0 becomes 64, and an image
// of 50 rows gives 50. Rounding up can exceed MaxDataSize, so callers check the result with
// checkBandSize. A height of 0 or less gives 0, which would stall a band loop, so callers rule out
// empty rectangles first.
int bandHeight(int width, int sampleSize, int height)
{
    const uint64_t rowBytes = uint64_t(std::max(width, 1)) * uint64_t(std::max(sampleSize, 1));
    uint64_t rows = ZBQDataPad::MaxDataSize / rowBytes;
    rows = (rows + 63) / 64 * 64;
    rows = std::max<uint64_t>(rows, 64);
    return int(std::min<uint64_t>(rows, uint64_t(std::max(height, 0))));
}

void setRunHostData(const char* fileName, std::size_t fileNameLength, const char* iccBytes,
                    std::size_t iccLength)
{
    RunHostData& d = runData();
    // Starting from a fresh struct also drops the profile kept for the previous run. A null
    // pointer below forces its length to 0, whatever length was passed.
    d = RunHostData{};
    d.fileName = fileName;
    d.fileNameLength = fileName ? fileNameLength : 0;
    d.icc = iccBytes;
    d.iccLength = iccBytes ? iccLength : 0;
}

void clearRunHostData()
{
    // Drops the borrowed pointers and this module's reference to the kept profile.
    runData() = RunHostData{};
}

QString GetHostFileName()
{
    const RunHostData& d = runData();
    if (!d.fileName || d.fileNameLength == 0)
        return {};
    // The cap keeps the conversion to int from turning a huge length negative.
    return QString::fromUtf8(d.fileName, int(std::min<std::size_t>(d.fileNameLength, INT_MAX)));
}

IRect GetHostImageRect()
{
    return IRect(0, 0, request().width, request().height);
}

// Picks the profile in steps: the host's bytes if they load, the working profile if they are
// absent or belong to another colour space, and the filter's own working profile in place of a
// host virtual one. The result is kept for the run, except for RGB without usable bytes, which
// returns null and is worked out again on the next call.
CMM::cProfile::ptr_t DocumentProfile()
{
    broker_trace("DocumentProfile()\n");
    RunHostData& d = runData();
    if (d.profileKnown)
        return d.profile;

    CMM::cProfile::ptr_t candidate;
    // LoadFromMemory is given an unsigned length, so a longer block would be truncated; it is
    // treated as if no profile came.
    if (d.icc && d.iccLength != 0 && d.iccLength <= 0xFFFFFFFFu) {
        CMM::cProfile::ptr_t loaded(new CMM::cProfile);
        if (loaded->LoadFromMemory(d.icc, unsigned(d.iccLength)))
            candidate = loaded;
        else
            // The colour engine's lines about the data are traces: this is
            // the one line that says it.
            qCritical("The host's document profile does not read (%s); the working profile is used\n",
                      qUtf8Printable(loaded->LoadFault()));
    }

    const int space = hostColorSpace(request().colorMode);
    if (space == ColorSpace_RGB && !candidate)
        return {}; // the working RGB profile; nothing is kept

    auto* registry = DataStorage::cManagerCMM_Profile::Instance();
    // Without a registry the working profile is null, and callers of DocumentProfile have to
    // expect that.
    auto working = [registry](int cs) -> CMM::cProfile::ptr_t {
        if (!registry)
            return {};
        return registry->GetProfile(registry->WorkingProfileName(cs));
    };

    // A CMYK profile on a Gray image, for instance, is replaced by the working Gray profile. With
    // an unknown colour mode there is nothing to compare, so a profile that loaded is kept.
    if (!candidate || (space != ColorSpace_Unknown && DataStorage::ColorSpaceFromICC(candidate->colorSpace) != space))
        candidate = working(space);

    if (candidate && isHostVirtualProfile(*candidate)) {
        // The host's built-in virtual profiles stand for its working spaces:
        // the filter uses its own working profile of the same colour space.
        candidate = working(DataStorage::ColorSpaceFromICC(candidate->colorSpace));
    }

    // Stored even when null, so a failed lookup is not repeated within the run.
    d.profile = candidate;
    d.profileKnown = true;
    return candidate;
}

// Passing false for withAlpha does not remove alpha: the layout still has it when the host image
// does. An unknown sample size is only logged, and the format is then built with type 0.
void dsChannelType(DataStorage::PixelFormat& out, bool withAlpha)
{
    int type = hostChannelType(request().sampleSize);
    if (type == 0)
        qCritical("dsChannelType() : Unknown host channel size: %d\n", int(request().sampleSize));
    const ColorSpaceId space = hostColorSpace(request().colorMode);
    const uint32_t mask = hostLayoutMask(space, withAlpha || request().hasAlpha != 0);
    out = DataStorage::PixelFormat(mask, DataStorage::ChannelType(type));
}

// Fetches the part of rect inside the host image; out's (0, 0) is then the corner of the clipped
// rectangle, not of rect. When it returns false, out has not been touched, because the samples are
// gathered in a separate channel first. A band too large for one stream throws instead.
bool getChannel(DataChannel& out, ChannelId id, const IRect& rect)
{
    broker_trace("getChannel( %d, [%d,%d,%d,%d] )\n", int(id), rect.left, rect.top, rect.right, rect.bottom);
    const int sampleSize = request().sampleSize;
    const int hostType = hostChannelType(sampleSize);
    if (hostType == 0) {
        qCritical("getChannel() : Unknown host channel size: %d\n", sampleSize);
        return false;
    }
    const IRect clipped = clipToHost(rect);
    if (clipped.isEmpty()) {
        qDebug("Empty rect in getChannel()\n");
        return false;
    }
    const int width = clipped.width(), height = clipped.height();

    // Decided before any host is looked up, so an image without alpha needs neither link nor
    // in-memory host. Here out takes the host's sample type, whatever type it had.
    if ((id == ChannelId_Alpha || id == ChannelId_Mask) && request().hasAlpha == 0) {
        DataChannel opaque(ISize(width, height), DataStorage::ChannelType(hostType));
        unsigned char value[4];
        fullValue(hostType, value);
        DataStorage::fillRect(opaque, IRect(0, 0, width, height), value);
        out.swap(opaque);
        qDebug("getChannel: no alpha, filled as opaque\n");
        broker_trace("getChannel: no alpha, filled as opaque\n");
        return true;
    }

    // A channel the host has no code for cannot be asked for: code 0 would
    // name no host channel.
    const uint8_t code = channel_ds2zbq(id);
    if (code == HostChannel_None)
        return false;
    test_hooks::MemoryHost* memory = memoryHostSlot();
    // The link is looked up only when no in-memory host is set, so its absence is not logged in
    // that case.
    Broker* link = memory ? nullptr : broker("getChannel()");
    if (!memory && !link)
        return false;

    DataChannel result(ISize(width, height), DataStorage::ChannelType(hostType));
    if (memory && !readMemoryHost(*memory, result, id, clipped))
        return false;
    const uint64_t rowBytes = uint64_t(width) * uint64_t(sampleSize);
    const int band = bandHeight(width, sampleSize, height);
    checkBandSize(rowBytes, band);
    // One band's worth of memory, reused for each band. It stays empty with an in-memory host,
    // whose samples are already in result; the null link also skips the loop.
    std::vector<unsigned char> buffer(link ? std::size_t(rowBytes * uint64_t(band)) : 0, 0);
    for (int y0 = 0; link && y0 < height; y0 += band) {
        // The last band may be shorter: height 300 with band 128 gives rows 0-128, 128-256 and
        // 256-300.
        const int y1 = std::min(height, y0 + band);
        ChannelRequest req{};
        req.left = clipped.left;
        // Requests use host coordinates while result starts at 0: with clipped.top 10 and bands of
        // 128 rows, the second request begins at row 138 and its data goes to row 128 of result.
        req.top = clipped.top + y0;
        req.right = clipped.right;
        req.bottom = clipped.top + y1;
        req.channel = code;
        if (!link->send_message(S2M_GetChannel, &req, sizeof req, 0))
            return false;
        // Each request is answered in full before the next is sent. Rows arrive packed, so
        // rowBytes is also the stride given to setData.
        if (!link->receive_data_block(buffer.data(), rowBytes * uint64_t(y1 - y0)))
            return false;
        DataStorage::setData(result, IRect(0, y0, width, y1), buffer.data(), unsigned(rowBytes));
    }

    // With equal types a swap avoids a copy; otherwise the samples are copied into a channel that
    // keeps the caller's type.
    if (out.type() == result.type()) {
        out.swap(result);
    } else {
        out.resize(ISize(width, height), false);
        DataStorage::copyRect(out, result, IRect(0, 0, width, height), IPoint(0, 0));
    }
    qDebug("getChannel: done\n");
    broker_trace("getChannel: done\n");
    return true;
}

// Writes the channel's samples from its (0, 0) onto the corner of the clipped rectangle. Unlike
// getChannel, it throws on an unknown sample size; an empty rectangle, a channel without a host
// code or a failed transfer returns false.
bool putChannel(const DataChannel& channel, ChannelId id, const IRect& rect)
{
    broker_trace("putChannel( %d, [%d,%d,%d,%d] )\n", int(id), rect.left, rect.top, rect.right, rect.bottom);
    if ((id == ChannelId_Alpha || id == ChannelId_Mask) && request().alphaLocked != 0) {
        broker_trace("putChannel: alpha locked\n");
        // Reported as success, so a caller writing all channels does not take a locked alpha for a
        // failure.
        return true;
    }
    const int sampleSize = request().sampleSize;
    const int hostType = hostChannelType(sampleSize);
    if (hostType == 0) {
        qCritical("dsChannelType() : Unknown host channel size: %d\n", sampleSize);
        throw std::runtime_error("putChannel(): unknown host sample size");
    }
    const IRect clipped = clipToHost(rect);
    // The smaller of rectangle and channel wins, so samples that do not exist are never read: an
    // 80-column channel for a 100-column rectangle writes 80 columns and leaves the other 20
    // alone.
    const int width = std::min(clipped.width(), channel.width());
    const int height = std::min(clipped.height(), channel.height());
    if (clipped.isEmpty() || width <= 0 || height <= 0)
        return false;

    const uint8_t code = channel_ds2zbq(id);
    if (code == HostChannel_None)
        return false;
    test_hooks::MemoryHost* memory = memoryHostSlot();
    Broker* link = memory ? nullptr : broker("putChannel()");
    if (!memory && !link)
        return false;

    // Rows go out in the host's sample type.
    DataChannel converted;
    // Points at the caller's channel unless the types differ, so matching samples are not copied.
    // The converted channel is declared outside the branch because source may refer to it until
    // the last band.
    const DataChannel* source = &channel;
    if (channel.type() != hostType) {
        converted = DataChannel(channel, DataStorage::ChannelType(hostType));
        source = &converted;
    }
    if (memory) {
        // Fails the way a broken link would, before anything is stored.
        if (memory->refuseWrites)
            return false;
        writeMemoryHost(*memory, *source, id,
                        IRect(clipped.left, clipped.top, clipped.left + width, clipped.top + height));
        broker_trace("putChannel: done\n");
        return true;
    }

    const uint64_t rowBytes = uint64_t(width) * uint64_t(sampleSize);
    const int band = bandHeight(width, sampleSize, height);
    checkBandSize(rowBytes, band);
    std::vector<unsigned char> buffer(std::size_t(rowBytes * uint64_t(band)), 0);
    for (int y0 = 0; y0 < height; y0 += band) {
        const int y1 = std::min(height, y0 + band);
        DataStorage::getData(*source, IRect(0, y0, width, y1), buffer.data(), unsigned(rowBytes));
        ChannelRequest req{};
        req.left = clipped.left;
        req.top = clipped.top + y0;
        req.right = clipped.left + width;
        req.bottom = clipped.top + y1;
        req.channel = code;
        // A failure partway leaves the earlier bands already sent; nothing here takes them back.
        if (!link->send_message(S2M_PutChannel, &req, sizeof req, 0))
            return false;
        if (!link->send_data_block(buffer.data(), rowBytes * uint64_t(y1 - y0)))
            return false;
    }
    qDebug("putChannel: done\n");
    broker_trace("putChannel: done\n");
    return true;
}

// Fetches the selection and reports in outRect, in host coordinates, the box of its non-zero
// samples. With resize, out is cropped to that box; without it, out keeps the whole clipped
// rectangle. When it returns false, outRect is unchanged.
bool getMask(DataChannel& out, const IRect& rect, IRect& outRect, bool resize)
{
    broker_trace("getMask( [%d,%d,%d,%d], resize=%s )\n", rect.left, rect.top, rect.right, rect.bottom,
                 resize ? "true" : "false");
    if (request().hasSelection == 0) {
        broker_trace("getMask: !hasSelection()\n");
        return false;
    }
    if (!getChannel(out, ChannelId_Selection, rect)) {
        broker_trace("getMask: getChannel() failed\n");
        return false;
    }
    // out's (0, 0) is the clipped rectangle's corner.
    const IRect host = clipToHost(rect);
    const int w = out.width(), h = out.height();

    unsigned char value[4] = {0, 0, 0, 0};
    if (out.isUniform(value)) {
        outRect = host;
        // A selection of zeros everywhere still returns true, with an empty outRect at the clipped
        // corner, so callers must check for emptiness. Any other single value selects the whole
        // clipped rectangle.
        if (value[0] == 0 && value[1] == 0 && value[2] == 0 && value[3] == 0) {
            outRect = IRect(host.left, host.top, host.left, host.top);
            if (resize)
                out.resize(ISize(0, 0), false);
        }
        broker_trace("Monotone selection\n");
        return true;
    }

    // Both boxes start inverted so that the first grow sets them. The start box collects uniform
    // non-zero tiles, known to be selected without a look at their samples, and area collects the
    // mixed tiles that need a search. Uniform zero tiles enter neither.
    IRect start(w, h, 0, 0), area(w, h, 0, 0);
    for (int slot = 0; slot < out.tileCount(); ++slot) {
        const IRect tile = out.tileRect(slot);
        if (out.isTileUniform(slot)) {
            if (uniformNonZero(out, slot))
                grow(start, tile);
        } else {
            grow(area, tile);
        }
    }
    const IRect whole(0, 0, w, h);
    // Edge tiles can reach past the channel, so the boxes are cut back to it. An inverted box is
    // left alone because boundBoxT relies on its edges: an area of [w,h,0,0] fails all four of its
    // comparisons, so start comes back unchanged.
    start = start.isEmpty() ? start : start.intersected(whole);
    area = area.isEmpty() ? area : area.intersected(whole);

    IRect box = boundBox(out, area, start);
    if (box.isEmpty())
        box = IRect(0, 0, 0, 0); // data tiles that hold only zeros
    broker_trace("outHostMaskRect = [%d,%d,%d,%d]\n", box.left, box.top, box.right, box.bottom);

    // After the crop, out's (0, 0) corresponds to outRect's corner.
    if (resize && box != whole) {
        DataChannel cropped(box.size(), out.type());
        DataStorage::copyRect(cropped, out, box, IPoint(0, 0));
        out.swap(cropped);
    }
    // Moves the box from out's coordinates to the host's: [5,7,20,30] with the clipped corner at
    // (100,50) becomes [105,57,120,80].
    outRect = box.translated(host.left, host.top);
    broker_trace("translated outHostMaskRect = [%d,%d,%d,%d]\n", outRect.left, outRect.top, outRect.right,
                 outRect.bottom);
    return true;
}

// Chooses the search for the channel's sample type. Both rectangles are in channel coordinates
// with exclusive edges; start is taken on trust as part of the result, and samples outside area
// are not looked for. If nothing is found and start was empty, the result is empty too, possibly
// with inverted edges.
IRect boundBox(const DataChannel& channel, const IRect& area, const IRect& start)
{
    switch (channel.type()) {
    case DataStorage::ChannelType_UInt8: return boundBoxT<uint8_t>(channel, area, start);
    case DataStorage::ChannelType_UInt16: return boundBoxT<uint16_t>(channel, area, start);
    case DataStorage::ChannelType_Float: return boundBoxT<float>(channel, area, start);
    default: throw std::runtime_error("ZBQ::boundBox() : unexpected channelType");
    }
}

} // namespace Ilvex::ZBQ
