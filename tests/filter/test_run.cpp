// One run of the real window through real processes: this test is the host,
// excluded_test_filter the filter (the product's entry and window), driven to
// Apply or Cancel through ILVEX_TEST_AUTOCLOSE. The host serves the channel
// requests from images in memory and checks what comes back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <memory>

#include <sys/prctl.h>

#include "../Excluded/EntryTestSupport.h"
#include "support/LinkLogTest.h"
#include "support/SanitizerBuild.h"
#include "ZBQ/ZBQLog.h"

using namespace Ilvex::ZBQ;
using namespace LinkTest;
using EntryTest::ChannelBytes;
using EntryTest::HostImage;
using EntryTest::RunLog;
using EntryTest::RunOrder;

namespace {

EntryTest::Sandbox sandbox;
const bool logOffAtStart = (test_hooks::set_log_path(""), true);

const std::string FilterProgram = EXCLUDED_TEST_FILTER;

// Samples of a pattern that differs per channel, position and sample type.
ChannelBytes pattern(int width, int height, int sampleSize, int seed)
{
    ChannelBytes out(size_t(width) * height * sampleSize);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = size_t(y) * width + x;
            const int v = (x * 7 + y * 13 + seed * 29) % 256;
            if (sampleSize == 1) {
                out[i] = uint8_t(v);
            } else if (sampleSize == 2) {
                const uint16_t s = uint16_t(v * 257 + (x & 1));
                std::memcpy(&out[i * 2], &s, 2);
            } else {
                const float f = float(v) / 255.0f;
                std::memcpy(&out[i * 4], &f, 4);
            }
        }
    return out;
}

ChannelBytes fullValue(int width, int height, int sampleSize)
{
    ChannelBytes out(size_t(width) * height * sampleSize);
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        if (sampleSize == 1) {
            out[i] = 255;
        } else if (sampleSize == 2) {
            const uint16_t s = 65535;
            std::memcpy(&out[i * 2], &s, 2);
        } else {
            const float f = 1.0f;
            std::memcpy(&out[i * 4], &f, 4);
        }
    }
    return out;
}

// A selection: an ellipse-like blob of 8-bit values in the host's sample size.
ChannelBytes selection(int width, int height, int sampleSize)
{
    ChannelBytes out(size_t(width) * height * sampleSize, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double dx = (x - width / 2.0) / (width / 3.0), dy = (y - height / 2.0) / (height / 3.0);
            const double d = dx * dx + dy * dy;
            const int v = d < 1.0 ? 255 : 0;
            const size_t i = size_t(y) * width + x;
            if (sampleSize == 1) {
                out[i] = uint8_t(v);
            } else if (sampleSize == 2) {
                const uint16_t s = uint16_t(v * 257);
                std::memcpy(&out[i * 2], &s, 2);
            } else {
                const float f = float(v) / 255.0f;
                std::memcpy(&out[i * 4], &f, 4);
            }
        }
    return out;
}

class Run : public LinkLogTest
{
protected:
    void SetUp() override
    {
        LinkLogTest::SetUp();
        unsetenv("EXCLUDED_TEST_RUN");
    }
    void TearDown() override
    {
        unsetenv("ILVEX_TEST_AUTOCLOSE");
        LinkLogTest::TearDown();
    }
};

std::vector<int> codes(const std::vector<ChannelRequest>& requests)
{
    std::vector<int> out;
    for (const ChannelRequest& r : requests)
        out.push_back(r.channel);
    return out;
}

} // namespace

// The alpha an applied run writes back without edits: the host's own
// samples, at their own precision, cut out where the host selection is full
// (the selection here is all or nothing).
ChannelBytes expectedAlpha(const ChannelBytes& alpha, const ChannelBytes* sel, int width, int height, int sampleSize)
{
    ChannelBytes out(alpha);
    if (!sel)
        return out;
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        bool selected = false;
        if (sampleSize == 1) {
            selected = (*sel)[i] == 255;
        } else if (sampleSize == 2) {
            uint16_t s = 0;
            std::memcpy(&s, &(*sel)[i * 2], 2);
            selected = s == 65535;
        } else {
            float s = 0;
            std::memcpy(&s, &(*sel)[i * 4], 4);
            selected = s == 1.0f;
        }
        if (selected)
            std::memset(&out[i * size_t(sampleSize)], 0, size_t(sampleSize));
    }
    return out;
}

TEST_F(Run, AppliedRunsWriteTheImageAndTheMaskBack)
{
    struct Case
    {
        const char* what;
        uint8_t colorMode, sampleSize;
        bool selection;
        std::vector<int> colourCodes;
        std::vector<int> expectedGets, expectedPuts;
    };
    const Case cases[] = {
        {"8-bit RGBA", 1, 1, false, {4, 5, 6}, {4, 5, 6, 1}, {4, 5, 6, 1}},
        {"8-bit RGBA with selection", 1, 1, true, {4, 5, 6}, {4, 5, 6, 1, 3}, {4, 5, 6, 1}},
        {"16-bit RGBA", 1, 2, false, {4, 5, 6}, {4, 5, 6, 1}, {4, 5, 6, 1}},
        {"float gray with selection", 3, 4, true, {10}, {10, 1, 3}, {10, 1}},
        {"8-bit Lab", 2, 1, false, {7, 8, 9}, {7, 8, 9, 1}, {7, 8, 9, 1}},
        {"16-bit CMYK with selection", 4, 2, true, {11, 12, 13, 14}, {11, 12, 13, 14, 1, 3}, {11, 12, 13, 14, 1}},
    };
    const int width = 150, height = 70; // more than one tile across
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostImage image;
        image.width = width;
        image.height = height;
        image.sampleSize = c.sampleSize;
        int seed = 0;
        for (int code : c.colourCodes)
            image.channels[uint8_t(code)] = pattern(width, height, c.sampleSize, ++seed);
        image.channels[HostChannel_Alpha] = pattern(width, height, c.sampleSize, 9);
        if (c.selection)
            image.channels[HostChannel_Selection] = selection(width, height, c.sampleSize);

        RunOrder order;
        order.width = width;
        order.height = height;
        order.colorMode = c.colorMode;
        order.sampleSize = c.sampleSize;
        order.hasAlpha = true;
        order.hasSelection = c.selection;
        order.fileName = "/pictures/run.tif";
        order.params = "radius 3";

        setenv("ILVEX_TEST_AUTOCLOSE", "apply", 1);
        Broker host("", true, FilterProgram);
        const RunLog log = EntryTest::serveRun(host, order, image);
        ASSERT_TRUE(log.faults.empty()) << log.faults.front();
        ASSERT_TRUE(log.replied);
        EXPECT_EQ(log.reply.result, 0u) << log.reply.error;
        EXPECT_EQ(log.reply.params, "radius 3\n");
        EXPECT_EQ(codes(log.gets), c.expectedGets);
        EXPECT_EQ(codes(log.puts), c.expectedPuts);
        for (const ChannelRequest& r : log.gets) {
            EXPECT_EQ(r.left, 0);
            EXPECT_EQ(r.top, 0);
            EXPECT_EQ(r.right, width);
            EXPECT_EQ(r.bottom, height);
        }
        // The image comes back as it went.
        for (int code : c.colourCodes)
            EXPECT_TRUE(log.written.at(uint8_t(code)) == image.channels.at(uint8_t(code))) << "channel " << code;
        // The alpha: the host's, cut out where the selection is full.
        const ChannelBytes* sel = c.selection ? &image.channels.at(HostChannel_Selection) : nullptr;
        const ChannelBytes want = expectedAlpha(image.channels.at(HostChannel_Alpha), sel, width, height, c.sampleSize);
        const ChannelBytes& got = log.written.at(HostChannel_Alpha);
        ASSERT_EQ(got.size(), want.size());
        int wrong = 0;
        for (size_t i = 0; i < size_t(width) * height; ++i) {
            if (c.sampleSize == 4) {
                float a = 0, b = 0;
                std::memcpy(&a, &got[i * 4], 4);
                std::memcpy(&b, &want[i * 4], 4);
                wrong += std::fabs(a - b) > 1e-6f;
            } else {
                wrong += std::memcmp(&got[i * c.sampleSize], &want[i * c.sampleSize], c.sampleSize) != 0;
            }
        }
        EXPECT_EQ(wrong, 0);
        host.disconnectFromChild();
        EXPECT_EQ(describeStatus(host.wait_child_exit(10000)), exitText(0));
    }
}

// An image the window cannot mask is refused with a message, which the
// run's automation answers at once (no test hook for boxes); the run fails
// with the refusal's text, nothing is written, and the filter serves on and
// quits with exit code 0.
TEST_F(Run, ImagesWithoutWritableAlphaAreRefused)
{
    struct Case {
        const char* what;
        bool alpha, locked;
        const char* error;
    };
    const Case cases[] = {{"no alpha", false, false, "Source image has no alpha channel"},
                          {"locked alpha", true, true, "Source image has read-only alpha channel"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostImage image;
        image.width = 20;
        image.height = 10;
        image.channels[HostChannel_Gray] = pattern(20, 10, 1, 1);
        if (c.alpha)
            image.channels[HostChannel_Alpha] = pattern(20, 10, 1, 2);
        RunOrder order;
        order.width = 20;
        order.height = 10;
        order.colorMode = 3;
        order.hasAlpha = c.alpha;
        order.alphaLocked = c.locked;
        setenv("ILVEX_TEST_AUTOCLOSE", "apply", 1);
        unsetenv("ILVEX_TEST_MODAL");
        Broker host("", true, FilterProgram);
        const RunLog log = EntryTest::serveRun(host, order, image);
        ASSERT_TRUE(log.replied);
        EXPECT_EQ(log.reply.result, 2u);
        EXPECT_EQ(log.reply.error, c.error);
        EXPECT_TRUE(log.puts.empty());
        host.disconnectFromChild();
        EXPECT_EQ(describeStatus(host.wait_child_exit(10000)), exitText(0));
    }
}

TEST_F(Run, CancelledOrClosedRunsWriteNothing)
{
    HostImage image;
    image.width = 20;
    image.height = 10;
    image.channels[HostChannel_Gray] = pattern(20, 10, 1, 1);
    image.channels[HostChannel_Alpha] = pattern(20, 10, 1, 2);
    RunOrder order;
    order.width = 20;
    order.height = 10;
    order.colorMode = 3;
    order.hasAlpha = true;
    order.params = "radius 3";
    for (const char* how : {"cancel", "close"}) {
        SCOPED_TRACE(how);
        setenv("ILVEX_TEST_AUTOCLOSE", how, 1);
        Broker host("", true, FilterProgram);
        const RunLog log = EntryTest::serveRun(host, order, image);
        ASSERT_TRUE(log.faults.empty()) << log.faults.front();
        ASSERT_TRUE(log.replied);
        EXPECT_EQ(log.reply.result, 1u);
        EXPECT_EQ(log.reply.params, "");
        EXPECT_EQ(codes(log.gets), (std::vector<int>{HostChannel_Gray, HostChannel_Alpha}));
        EXPECT_TRUE(log.puts.empty());
        host.disconnectFromChild();
        EXPECT_EQ(describeStatus(host.wait_child_exit(10000)), exitText(0));
    }
}

TEST_F(Run, UnsupportedColourModeFailsOnlyThatRun)
{
    // A colour mode without channels leaves nothing to read or show.
    setenv("ILVEX_TEST_AUTOCLOSE", "apply", 1);
    Broker host("", true, FilterProgram);
    RunOrder order;
    order.colorMode = 9;
    order.hasAlpha = true;
    HostImage image;
    image.width = order.width;
    image.height = order.height;
    const RunLog log = EntryTest::serveRun(host, order, image);
    ASSERT_TRUE(log.replied);
    EXPECT_EQ(log.reply.result, 2u);
    EXPECT_EQ(log.reply.error, "The host document's colour mode 9 with 1-byte samples is not supported");
    EXPECT_TRUE(log.gets.empty());
    EXPECT_TRUE(log.puts.empty());

    // The same process serves the next run.
    order.colorMode = 3;
    order.hasAlpha = true;
    image.channels[HostChannel_Gray] = pattern(order.width, order.height, 1, 2);
    image.channels[HostChannel_Alpha] = pattern(order.width, order.height, 1, 3);
    const RunLog next = EntryTest::serveRun(host, order, image);
    ASSERT_TRUE(next.replied);
    EXPECT_EQ(next.reply.result, 0u);
    host.disconnectFromChild();
    EXPECT_EQ(describeStatus(host.wait_child_exit(10000)), exitText(0));
}

TEST_F(Run, HostGoneWhileTheWindowIsOpen)
{
    // Nobody presses a button; the window notices the vanished host.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t hostPid = fork();
    ASSERT_GE(hostPid, 0);
    if (hostPid == 0) {
        close(fds[0]);
        try {
            Broker host(dir->file("link"), true, FilterProgram);
            const pid_t child = host.child_pid();
            [[maybe_unused]] ssize_t n = write(fds[1], &child, sizeof child);
            HostImage image;
            image.width = 16;
            image.height = 16;
            image.channels[HostChannel_Gray] = pattern(16, 16, 1, 3);
            RunOrder order;
            order.width = 16;
            order.height = 16;
            order.colorMode = 3;
            order.hasAlpha = true;
            // Serves the reads, then dies while the window is up.
            const std::string payload = EntryTest::runPayload(order);
            host.send_message(M2S_Run, payload.data(), uint32_t(payload.size()));
            // The grey rows, then the alpha rows, as the window asks for them.
            std::vector<unsigned char> rows(16 * 16);
            std::memcpy(rows.data(), image.channels[HostChannel_Gray].data(), rows.size());
            host.send_data_block(rows.data(), rows.size());
            std::fill(rows.begin(), rows.end(), 255);
            host.send_data_block(rows.data(), rows.size());
        } catch (...) {
        }
        _exit(0);
    }
    close(fds[1]);
    pid_t filterPid = 0;
    ASSERT_EQ(read(fds[0], &filterPid, sizeof filterPid), ssize_t(sizeof filterPid));
    close(fds[0]);
    // The host child sends the rows and waits in its send; kill it there.
    sleepMs(300);
    kill(hostPid, SIGKILL);
    EXPECT_TRUE(waitExit(hostPid, 5000).has_value());
    const int64_t start = nowMs();
    EXPECT_EQ(describeStatus(waitExit(filterPid, 30000)), exitText(1));
    // The watch starts once the window is built, and the host may die while
    // it still is: under the address sanitizer that build alone takes
    // seconds on a busy machine, so only the plain build holds the bound.
    EXPECT_LT(nowMs() - start, TestSupport::kAddressSanitizer ? 25000 : 5000);
    EXPECT_TRUE(contains(readFile(logPath), "Slave: host is not running anymore\n")) << readFile(logPath);
}
