// A filter program for the end-to-end tests whose runs exercise the
// host-document bridge directly instead of showing a window: the product's
// process entry and link, with a run that does what the parameter "probe"
// names. A run returns 0 when everything it saw was as expected and throws
// (result 2, the reason as error text) otherwise. Some probes break the
// protocol on purpose, to show that the host notices.
//
// The host-link log goes to ZBQ_TEST_LOG (none when unset).

#include "Excluded/mainZBQ.h"
#include "ZBQ/ZBQBridge.h"
#include "ZBQ/ZBQBroker.h"
#include "ZBQ/ZBQLog.h"
#include "ZBQ/ZBQRequests.h"
#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/pixel/PixelFormat.h"

#include <boost/property_tree/ptree.hpp>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::ZBQ;
using DataStorage::DataChannel;
using boost::property_tree::ptree;

namespace {

// Callers build the text before the call, so it is evaluated even when the check passes: whatever
// it reads must already be valid, which is why probeProfile() tests for null before any text that
// uses the profile.
void expect(bool ok, const std::string& what)
{
    if (!ok)
        throw std::runtime_error("probe: " + what);
}

// The numbers are the four edges, not a size: "[95,75,105,85]" is a 10 x 10 rectangle.
std::string rectText(const IRect& r)
{
    return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + ","
           + std::to_string(r.bottom) + "]";
}

// The edges are read from children of key, such as "expect.left". get<int> without a default
// throws when one is missing or no number, so an incomplete parameter ends the run.
IRect rectParam(const ptree& p, const std::string& key)
{
    return IRect(p.get<int>(key + ".left"), p.get<int>(key + ".top"), p.get<int>(key + ".right"),
                 p.get<int>(key + ".bottom"));
}

// The channel type that matches the run's sample size. Channels made with it take the host's
// samples as they are; probeClip() also reads into a float channel to cover conversion.
DataStorage::ChannelType hostType()
{
    return DataStorage::ChannelType(hostChannelType(currentRunRequest.sampleSize));
}

// Reads a rectangle of one channel and compares it with the same part of the
// whole channel: clipping keeps the rectangle's corner at out's (0, 0).
void probeClip()
{
    // The constants below need an image of at least 30 x 25 pixels; in a smaller one the clipped
    // size could not be 30 x 25.
    const IRect image = GetHostImageRect();
    const int w = image.width(), h = image.height();
    // The 1 x 1 size is a mere start value: the read is expected to resize the channel to the
    // rectangle.
    DataChannel whole(ISize(1, 1), hostType());
    expect(getChannel(whole, ChannelId_Red, image), "reading the whole red channel");
    expect(whole.size() == ISize(w, h), "whole channel size");

    DataChannel part(ISize(1, 1), hostType());
    // With w = 100 this asks for [70,-10,140,25]. Clipping cuts the 10 rows above the image and
    // the 40 columns to its right, which leaves [70,0,100,25], 30 x 25 samples.
    expect(getChannel(part, ChannelId_Red, IRect(w - 30, -10, w + 40, 25)), "reading a rectangle beyond the image");
    expect(part.size() == ISize(30, 25), "clipped size " + std::to_string(part.width()) + "x"
                                             + std::to_string(part.height()));
    const int es = whole.elementSize();
    // Both buffers are packed at 30 * es bytes a row, without padding, so comparing the vectors
    // compares samples and nothing else.
    std::vector<unsigned char> a(size_t(30) * 25 * es), b(a.size());
    DataStorage::getData(part, IRect(0, 0, 30, 25), a.data(), unsigned(30 * es));
    DataStorage::getData(whole, IRect(w - 30, 0, w, 25), b.data(), unsigned(30 * es));
    expect(a == b, "the clipped rectangle holds other samples than the image there");

    // A channel of another type keeps its type: the samples are converted.
    DataChannel wide(ISize(1, 1), DataStorage::ChannelType_Float);
    expect(getChannel(wide, ChannelId_Green, IRect(0, 0, 4, 4)), "reading into a float channel");
    expect(wide.type() == DataStorage::ChannelType_Float && wide.size() == ISize(4, 4), "converted read");

    // Writing 10 x 10 samples at the bottom-right corner writes only the 5 x 5
    // inside the image.
    DataChannel patch(ISize(10, 10), hostType());
    DataStorage::fillRectMax(patch, IRect(0, 0, 10, 10));
    // In a 100 x 80 image the target is [95,75,105,85], of which [95,75,100,80] lies inside. The
    // call must report success although part of the patch is dropped.
    expect(putChannel(patch, ChannelId_Blue, IRect(w - 5, h - 5, w + 5, h + 5)), "writing beyond the image");
}

// Answers that need no host traffic.
void probeQuiet()
{
    DataChannel alpha(ISize(1, 1), hostType());
    // The results below hold just for a document without alpha whose alpha is locked, so a run
    // with other settings stops here.
    expect(currentRunRequest.hasAlpha == 0 && currentRunRequest.alphaLocked != 0, "run this probe without alpha, locked");
    expect(getChannel(alpha, ChannelId_Alpha, GetHostImageRect()), "opaque alpha");
    expect(alpha.size() == GetHostImageRect().size(), "opaque alpha size");
    // A write to the locked alpha must report success, so callers need no special case. The probe
    // "alpha-locked-write" sends the same kind of write past putChannel(), where the host has to
    // object.
    expect(putChannel(alpha, ChannelId_Alpha, GetHostImageRect()), "locked alpha write");
    expect(putChannel(alpha, ChannelId_Mask, GetHostImageRect()), "locked mask write");
    // For these two channels false is the right answer, hence the negation.
    expect(!getChannel(alpha, ChannelId_Indexed, GetHostImageRect()), "a channel without host code");
    expect(!putChannel(alpha, ChannelId_Extra, GetHostImageRect()), "a channel without host code");
}

// The selection's bounding box, with and without cropping.
void probeMask(const ptree& p)
{
    const IRect expected = rectParam(p, "expect");
    // Without an "area" parameter the whole image is searched.
    const IRect area = p.get_child_optional("area") ? rectParam(p, "area") : GetHostImageRect();
    DataChannel sel(ISize(1, 1), DataStorage::ChannelType_UInt8);
    IRect box;
    expect(getMask(sel, area, box, false), "getMask");
    expect(box == expected, "outRect " + rectText(box) + ", expected " + rectText(expected));
    // Without cropping the channel covers the area as far as it lies in the image, however small
    // the selection is. For an area of 100 x 80 and a box of [20,10,60,50] the size is 100 x 80
    // here and 40 x 40 after the cropping call below.
    const IRect clipped = area.clippedTo(GetHostImageRect().width(), GetHostImageRect().height());
    expect(sel.size() == clipped.size(), "uncropped selection size");

    expect(getMask(sel, area, box, true), "getMask with resize");
    // Cropping changes the channel's size but not the box, which stays in the same coordinates.
    expect(box == expected, "outRect with resize " + rectText(box));
    expect(sel.size() == expected.size(), "cropped size " + std::to_string(sel.width()) + "x"
                                              + std::to_string(sel.height()));
}

// Inverts every colour channel: whole-image reads and writes in bands.
void probeInvert()
{
    DataStorage::PixelFormat layout;
    dsChannelType(layout, false);
    const IRect image = GetHostImageRect();
    for (int i = 0; i < layout.count(); ++i) {
        const ChannelId id = layout.entry(i).id;
        // Alpha keeps its samples, so the inversion also works on documents whose alpha is locked.
        if (id == ChannelId_Alpha)
            continue;
        DataChannel c(ISize(1, 1), hostType());
        expect(getChannel(c, id, image), "reading channel " + std::to_string(int(id)));
        DataChannel inverted(c.size(), c.type());
        // Just a start value: the loop below overwrites every row at full width.
        DataStorage::fillRectMax(inverted, image);
        // full - v, row by row
        const int es = c.elementSize();
        std::vector<unsigned char> row(size_t(c.width()) * es);
        for (int y = 0; y < c.height(); ++y) {
            DataStorage::getData(c, IRect(0, y, c.width(), y + 1), row.data(), unsigned(row.size()));
            for (int x = 0; x < c.width(); ++x) {
                if (es == 1) {
                    // Full is 255 here, so 200 becomes 55; with 16 bits it is 65535.
                    row[x] = uint8_t(255 - row[x]);
                } else if (es == 2) {
                    uint16_t v;
                    // The row is a byte buffer; memcpy reads a wider sample from it without
                    // breaking the aliasing rules.
                    std::memcpy(&v, &row[size_t(x) * 2], 2);
                    v = uint16_t(65535 - v);
                    std::memcpy(&row[size_t(x) * 2], &v, 2);
                } else {
                    float v;
                    std::memcpy(&v, &row[size_t(x) * 4], 4);
                    // No clamping: -0.5 becomes 1.5 and 1.5 becomes -0.5, so values outside 0 to 1
                    // survive and a second inversion brings them back, apart from rounding.
                    v = 1.0f - v;
                    std::memcpy(&row[size_t(x) * 4], &v, 4);
                }
            }
            DataStorage::setData(inverted, IRect(0, y, c.width(), y + 1), row.data(), unsigned(row.size()));
        }
        expect(putChannel(inverted, id, image), "writing channel " + std::to_string(int(id)));
    }
}

// The document profile of this run.
void probeProfile(const ptree& p)
{
    const CMM::cProfile::ptr_t profile = DocumentProfile();
    // "null" and "working" are reserved words; any other value is the description text the profile
    // must carry.
    const std::string want = p.get<std::string>("expect");
    if (want == "null") {
        expect(!profile, "expected no profile");
        return;
    }
    expect(bool(profile), "expected a profile");
    if (want == "working") {
        auto* registry = DataStorage::cManagerCMM_Profile::Instance();
        const int space = hostColorSpace(currentRunRequest.colorMode);
        // This compares pointers, not contents: an equal copy of the working profile would fail.
        expect(registry && registry->WorkingProfile(space).get() == profile.get(),
               "expected the working profile, got \"" + profile->FindText(CMM::SigOf("desc")).toStdString() + "\"");
    } else {
        const std::string desc = profile->FindText(CMM::SigOf("desc")).toStdString();
        expect(desc == want, "expected the profile \"" + want + "\", got \"" + desc + "\"");
    }
}

// ---- protocol breakers: the host must stop these --------------------------

ChannelRequest request(int l, int t, int r, int b, uint8_t code)
{
    // The braces zero whatever the lines below don't set, so no random bytes reach the host. Right
    // and bottom are exclusive: (0, 0, 1, 1) is one pixel.
    ChannelRequest q{};
    q.left = l;
    q.top = t;
    q.right = r;
    q.bottom = b;
    q.channel = code;
    return q;
}

// Goes straight to the broker, because getChannel() and putChannel() clip rectangles and answer
// some calls themselves, and the broken message would never leave. It has no normal return.
void sendRaw(uint32_t id, const void* payload, uint32_t size)
{
    hostBroker->send_message(id, payload, size, 0);
    // The host stops the filter; getting here means it answered instead.
    throw std::runtime_error("probe: the host answered a broken message");
}

// Each branch breaks one thing and keeps the rest valid, so that a stop by the host can be traced
// to that one rule. Every branch ends in an exception if the host lets the filter go on.
void probeBreak(const std::string& how)
{
    const int w = currentRunRequest.width;
    if (how == "rect-outside") {
        // One column too many: in an image 100 wide the right edge may be at most 100, and this
        // asks for 101.
        const ChannelRequest q = request(0, 0, w + 1, 1, HostChannel_Red);
        sendRaw(S2M_GetChannel, &q, sizeof q);
    } else if (how == "rect-empty") {
        // Left equals right, so the rectangle is 0 wide although it is 4 high.
        const ChannelRequest q = request(5, 5, 5, 9, HostChannel_Red);
        sendRaw(S2M_GetChannel, &q, sizeof q);
    } else if (how == "code-zero") {
        const ChannelRequest q = request(0, 0, 1, 1, 0);
        sendRaw(S2M_GetChannel, &q, sizeof q);
    } else if (how == "alpha-missing") {
        // Needs a document without alpha; with one, this is an ordinary request.
        const ChannelRequest q = request(0, 0, 1, 1, HostChannel_Alpha);
        sendRaw(S2M_GetChannel, &q, sizeof q);
    } else if (how == "short-request") {
        const ChannelRequest q = request(0, 0, 1, 1, HostChannel_Red);
        // The contents are valid, but 16 is passed as the size instead of sizeof q.
        sendRaw(S2M_GetChannel, &q, 16);
    } else if (how == "alpha-locked-write") {
        // Needs a document that has alpha and locks it, so that the lock is the reason for the
        // stop.
        const ChannelRequest q = request(0, 0, 1, 1, HostChannel_Alpha);
        sendRaw(S2M_PutChannel, &q, sizeof q);
    } else if (how == "unknown-id") {
        sendRaw(523, nullptr, 0);
    } else if (how == "block-order") {
        // Rows announced, then a block numbered 1 first.
        const ChannelRequest q = request(0, 0, 1, 1, HostChannel_Red);
        // This first message is valid and has to return, so it doesn't go through sendRaw(), which
        // would throw before the block is sent.
        hostBroker->send_message(S2M_PutChannel, &q, sizeof q, 0);
        hostBroker->pad()->msg_block_ = 1;
        const unsigned char sample[4] = {};
        // The size is right for the one announced pixel, which leaves the block number as the sole
        // error.
        sendRaw(S2M_DataStream, sample, uint32_t(currentRunRequest.sampleSize));
    } else if (how == "block-too-big") {
        const ChannelRequest q = request(0, 0, 1, 1, HostChannel_Red);
        hostBroker->send_message(S2M_PutChannel, &q, sizeof q, 0);
        // The number is right this time. One pixel takes at most 4 bytes, so 16 exceed what was
        // announced at any sample size.
        hostBroker->pad()->msg_block_ = 0;
        const unsigned char samples[16] = {};
        sendRaw(S2M_DataStream, samples, 16);
    } else if (how == "reply-lengths") {
        RunReply r{0, 0, 100, 0};
        sendRaw(S2M_Done, &r, sizeof r);
    } else {
        throw std::runtime_error("probe: unknown break " + how);
    }
}

int probeRun(const RunRequest&, const std::string& fileName, const std::string& iccBytes, ptree& params)
{
    // A named object, so the scope lasts until the probe has returned or thrown. The sizes are
    // passed along because profile bytes may contain zeros.
    RunHostDataScope scope(fileName.data(), fileName.size(), iccBytes.data(), iccBytes.size());
    // A missing "probe" gives an empty name, which matches no branch and ends in the exception
    // below.
    const std::string what = params.get<std::string>("probe", "");
    if (what == "clip")
        probeClip();
    else if (what == "quiet")
        probeQuiet();
    else if (what == "mask")
        probeMask(params);
    else if (what == "invert")
        probeInvert();
    else if (what == "profile")
        probeProfile(params);
    else if (what == "break")
        probeBreak(params.get<std::string>("how"));
    else
        throw std::runtime_error("probe: unknown probe '" + what + "'");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const char* log = std::getenv("ZBQ_TEST_LOG");
    // Set before the process entry runs, so that the link is logged from its start. getenv()
    // returns null for an unset variable; the empty path stands for no log.
    test_hooks::set_log_path(log ? log : "");
    return runFilterProcess(argc, argv, &probeRun);
}
