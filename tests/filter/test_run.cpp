// One run of the real window through real processes: this test is the host,
// excluded_test_filter the filter (the product's entry and window), driven to
// Apply or Cancel through ILVEX_TEST_AUTOCLOSE. The host serves the channel
// requests from images in memory and checks what comes back.

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <memory>

#include <sys/prctl.h>

#include "../Excluded/EntryTestSupport.h"
#include "support/LinkLogTest.h"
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

TEST_F(Run, AppliedRunsWriteTheImageAndTheMaskBack)
{
    struct Case
    {
        const char* what;
        uint8_t colorMode, sampleSize;
        bool alpha, selection, alphaLocked;
        std::vector<int> colourCodes;
        std::vector<int> expectedGets, expectedPuts;
    };
    const Case cases[] = {
        {"8-bit RGB", 1, 1, false, false, false, {4, 5, 6}, {4, 5, 6}, {4, 5, 6, 2}},
        {"8-bit RGB with selection", 1, 1, false, true, false, {4, 5, 6}, {4, 5, 6, 3}, {4, 5, 6, 2}},
        {"16-bit RGBA", 1, 2, true, false, false, {4, 5, 6}, {4, 5, 6, 1}, {4, 5, 6, 1, 2}},
        {"16-bit RGBA, alpha locked", 1, 2, true, true, true, {4, 5, 6}, {4, 5, 6, 1, 3}, {4, 5, 6}},
        {"float gray with selection", 3, 4, false, true, false, {10}, {10, 3}, {10, 2}},
        {"8-bit Lab", 2, 1, false, false, false, {7, 8, 9}, {7, 8, 9}, {7, 8, 9, 2}},
        {"16-bit CMYK with selection", 4, 2, false, true, false, {11, 12, 13, 14}, {11, 12, 13, 14, 3},
         {11, 12, 13, 14, 2}},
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
        if (c.alpha)
            image.channels[HostChannel_Alpha] = pattern(width, height, c.sampleSize, 9);
        if (c.selection)
            image.channels[HostChannel_Selection] = selection(width, height, c.sampleSize);

        RunOrder order;
        order.width = width;
        order.height = height;
        order.colorMode = c.colorMode;
        order.sampleSize = c.sampleSize;
        order.hasAlpha = c.alpha;
        order.hasSelection = c.selection;
        order.alphaLocked = c.alphaLocked;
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
        if (c.alpha && !c.alphaLocked) {
            EXPECT_TRUE(log.written.at(HostChannel_Alpha) == image.channels.at(HostChannel_Alpha));
        }
        // The mask: the selection, or opaque everywhere.
        if (!c.alphaLocked) {
            const ChannelBytes expected = c.selection ? image.channels.at(HostChannel_Selection)
                                                      : fullValue(width, height, c.sampleSize);
            EXPECT_TRUE(log.written.at(HostChannel_Mask) == expected);
        }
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
    RunOrder order;
    order.width = 20;
    order.height = 10;
    order.colorMode = 3;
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
        EXPECT_EQ(codes(log.gets), std::vector<int>{HostChannel_Gray});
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
    image.channels[HostChannel_Gray] = pattern(order.width, order.height, 1, 2);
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
            // Serves the reads, then dies while the window is up.
            const std::string payload = EntryTest::runPayload(order);
            host.send_message(M2S_Run, payload.data(), uint32_t(payload.size()));
            std::vector<unsigned char> rows(16 * 16);
            std::memcpy(rows.data(), image.channels[HostChannel_Gray].data(), rows.size());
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
    EXPECT_EQ(describeStatus(waitExit(filterPid, 15000)), exitText(1));
    EXPECT_LT(nowMs() - start, 5000);
    EXPECT_TRUE(contains(readFile(logPath), "Slave: host is not running anymore\n")) << readFile(logPath);
}
