#pragma once

// Shared helpers of the process-entry and run-window tests: a private
// environment for the filter processes, the run request builder, the reply
// reader, and a small host that answers the filter's channel requests from
// images held in memory.

#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>

#include "support/LinkTestSupport.h"
#include "ZBQ/ZBQBridge.h"
#include "ZBQ/ZBQBroker.h"
#include "ZBQ/ZBQRequests.h"
#include "support/TestSandbox.h"

extern char** environ;

namespace EntryTest {

using namespace Ilvex::ZBQ;

// Every file the filter processes write (settings, the program log, Qt's
// runtime folder) goes below one private folder, set up before the first
// process starts; children inherit it. Qt's own info messages (one per
// repaint) would drown the output; no switch of a test run may leak in.
struct Sandbox : TestSupport::TestSandbox
{
    Sandbox()
        : TestSandbox({
            .prefix = "ilvex-entry-test",
            .logRules = "qt*=warning",
            .ownerOnly = TestSupport::OwnerOnly::All,
            .untranslated = true,
            .unset = {"ILVEX_RPC_LOG", "ILVEX_TEST_AUTOCLOSE", "EXCLUDED_TEST_RUN"},
        })
    {
    }
};

// What a run request holds; the lengths are those of the texts unless set.
struct RunOrder
{
    int32_t width = 8;
    int32_t height = 6;
    uint8_t colorMode = 1;
    uint8_t sampleSize = 1;
    uint8_t hasAlpha = 0;
    uint8_t hasSelection = 0;
    uint8_t alphaLocked = 0;
    std::string filterName = "Velistrom";
    std::string fileName;
    std::string profile;
    std::string params;
    std::optional<uint32_t> fileNameLength, profileLength, paramLength;
};

inline RunRequest makeHeader(const RunOrder& s)
{
    RunRequest h;
    std::memset(&h, 0, sizeof h);
    h.width = s.width;
    h.height = s.height;
    h.fileNameLength = s.fileNameLength.value_or(uint32_t(s.fileName.size()));
    h.profileLength = s.profileLength.value_or(uint32_t(s.profile.size()));
    h.paramLength = s.paramLength.value_or(uint32_t(s.params.size()));
    h.colorMode = s.colorMode;
    h.sampleSize = s.sampleSize;
    h.hasAlpha = s.hasAlpha;
    h.hasSelection = s.hasSelection;
    h.alphaLocked = s.alphaLocked;
    std::memcpy(h.filterName, s.filterName.data(), std::min(s.filterName.size(), sizeof h.filterName));
    return h;
}

inline std::string runPayload(const RunOrder& s)
{
    const RunRequest h = makeHeader(s);
    std::string out(reinterpret_cast<const char*>(&h), sizeof h);
    return out + s.fileName + s.profile + s.params;
}

struct Reply
{
    uint32_t id = 0;
    uint32_t result = 0xFFFFFFFF;
    uint32_t reserved = 0xFFFFFFFF;
    uint32_t size = 0;
    std::string error;
    std::string params;
};

inline Reply readReply(const Broker& host)
{
    Reply r;
    r.id = host.msg_id();
    r.size = host.msg_size();
    if (r.id != S2M_Done || r.size < sizeof(RunReply))
        return r;
    RunReply header;
    std::memcpy(&header, host.data(), sizeof header);
    r.result = header.result;
    r.reserved = header.reserved;
    if (uint64_t(sizeof header) + header.errorLength + header.paramLength != r.size)
        throw std::runtime_error("reply lengths do not add up to the message size");
    const char* text = reinterpret_cast<const char*>(host.data()) + sizeof header;
    r.error.assign(text, header.errorLength);
    r.params.assign(text + header.errorLength, header.paramLength);
    return r;
}

// Starts a program with the given arguments (argv[0] included); 0 on failure.
// With errPath, the child's standard error goes into that file.
inline pid_t spawn(const std::string& program, const std::vector<std::string>& args,
                   const std::string& errPath = std::string())
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!errPath.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : 0;
}

// One channel of a host image: whole rows, top to bottom, of the host's
// sample size.
using ChannelBytes = std::vector<unsigned char>;

// A host image served to the filter: channel code -> samples.
struct HostImage
{
    int width = 0;
    int height = 0;
    int sampleSize = 1;
    std::map<uint8_t, ChannelBytes> channels;
};

// What the filter did during one run, as the host saw it.
struct RunLog
{
    std::vector<ChannelRequest> gets;
    std::vector<ChannelRequest> puts;
    std::map<uint8_t, ChannelBytes> written; // channel code -> whole image
    std::vector<std::string> faults;         // protocol faults the host saw
    Reply reply;
    bool replied = false;
};

// Sends the run request and serves the filter's channel requests until its
// S2M_Done (or until the filter is gone).
inline RunLog serveRun(Broker& host, const RunOrder& order, const HostImage& image)
{
    RunLog log;
    const std::string payload = runPayload(order);
    bool ok = host.send_message(M2S_Run, payload.data(), uint32_t(payload.size()));
    while (ok) {
        const uint32_t id = host.msg_id();
        if (id == S2M_Done) {
            log.reply = readReply(host);
            log.replied = true;
            break;
        }
        if ((id != S2M_GetChannel && id != S2M_PutChannel) || host.msg_size() != sizeof(ChannelRequest)) {
            log.faults.push_back("unexpected message " + std::to_string(id));
            break;
        }
        ChannelRequest req;
        std::memcpy(&req, host.data(), sizeof req);
        if (req.left < 0 || req.top < 0 || req.right > image.width || req.bottom > image.height
            || req.left >= req.right || req.top >= req.bottom) {
            log.faults.push_back("request outside the image");
            break;
        }
        const size_t w = size_t(req.right - req.left);
        const size_t rows = size_t(req.bottom - req.top);
        const size_t rowBytes = w * size_t(image.sampleSize);
        const size_t stride = size_t(image.width) * size_t(image.sampleSize);
        std::vector<unsigned char> band(rowBytes * rows);
        if (id == S2M_GetChannel) {
            log.gets.push_back(req);
            auto it = image.channels.find(req.channel);
            if (it == image.channels.end()) {
                log.faults.push_back("read of channel " + std::to_string(req.channel) + " the host lacks");
                break;
            }
            for (size_t y = 0; y < rows; ++y)
                std::memcpy(band.data() + y * rowBytes,
                            it->second.data() + (size_t(req.top) + y) * stride + size_t(req.left) * image.sampleSize,
                            rowBytes);
            ok = host.send_data_block(band.data(), band.size());
        } else {
            log.puts.push_back(req);
            if (!host.send_message(M2S_ClearToSend, nullptr, 0) || !host.receive_data_block(band.data(), band.size())) {
                log.faults.push_back("put stream failed");
                break;
            }
            ChannelBytes& target = log.written[req.channel];
            target.resize(stride * size_t(image.height));
            for (size_t y = 0; y < rows; ++y)
                std::memcpy(target.data() + (size_t(req.top) + y) * stride + size_t(req.left) * image.sampleSize,
                            band.data() + y * rowBytes, rowBytes);
            // Hands the turn back after the stream's last block.
            ok = host.send_message(M2S_ClearToSend, nullptr, 0);
        }
    }
    return log;
}

} // namespace EntryTest
