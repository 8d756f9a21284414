// The filter side of the host-link tests: a slave end that serves text
// commands sent in M2S_Run messages, and ends with the exit codes of the
// filter process (0 quit, 1 shutdown, 2 standard exception, 3 other).

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "support/LinkTestSupport.h"
#include "ZBQ/ZBQBroker.h"

using namespace Ilvex::ZBQ;

namespace {

// Empty text goes out as a null pointer with length 0, since a non-null buffer with length 0 is
// one of the contract violations that violate() provokes. A failed send throws, which main() turns
// into exit code 2.
void reply(Broker& b, const std::string& text)
{
    if (!b.send_message(S2M_Done, text.empty() ? nullptr : text.data(), uint32_t(text.size())))
        throw std::runtime_error("reply failed");
}

// Copies exactly msg_size() bytes, so no terminator is needed. The copy also keeps the command
// intact when later messages replace the pad's contents.
std::string payload(const Broker& b)
{
    return std::string(reinterpret_cast<const char*>(b.data()), b.msg_size());
}

// Each known case is meant to abort inside its broker call. The closing reply is reached only if
// that call returns, or if the name matches no case.
void violate(Broker& b, const std::string& what)
{
    static const char text[] = "0123456789";
    if (what == "nullbuf")
        b.send_message(S2M_Done, nullptr, 4);
    else if (what == "emptybuf")
        b.send_message(S2M_Done, text, 0);
    else if (what == "range")
        b.send_message(M2S_Run, nullptr, 0);
    else if (what == "length")
        b.send_message(S2M_Done, text, ZBQDataPad::MaxDataSize + 1);
    else if (what == "padmax") {
        std::vector<char> big(200, 'x');
        b.send_message(S2M_Done, big.data(), uint32_t(big.size()));
    } else if (what == "initChild")
        b.initChild();
    reply(b, "no violation");
}

// Serves one command; returns once the host's next message is in the pad.
void serve(Broker& b, const std::string& command)
{
    // Numbers missing from the command keep their initial 0, so "recv" alone runs the zero-size
    // case.
    std::istringstream in(command);
    std::string verb;
    in >> verb;
    if (verb == "ping") {
        reply(b, "pong");
    } else if (verb == "ask") {
        const char question[] = "ping?";
        // Length 5 leaves out the terminating null of the array.
        if (!b.send_message(S2M_GetChannel, question, 5))
            throw std::runtime_error("ask failed");
        const bool ok = b.msg_id() == 256 && payload(b) == "pong!";
        reply(b, ok ? "asked:ok" : "asked:bad");
    } else if (verb == "recv") {
        uint64_t n = 0, seed = 0;
        in >> n >> seed;
        if (n == 0) {
            unsigned char dummy[8];
            // Both calls must be refused: a real buffer with size 0, and a null buffer with size
            // 5. No size request is sent to the host here.
            const bool refused = !b.receive_data_block(dummy, 0) && !b.receive_data_block(nullptr, 5);
            reply(b, refused ? "ok" : "zero-size stream accepted");
            return;
        }
        // The host learns the size as decimal text, 1000 as "1000", before the block is received.
        const std::string request = std::to_string(n);
        if (!b.send_message(S2M_GetChannel, request.data(), uint32_t(request.size())))
            throw std::runtime_error("request failed");
        std::vector<unsigned char> buffer(n);
        if (!b.receive_data_block(buffer.data(), n)) {
            reply(b, "receive failed");
            return;
        }
        reply(b, LinkTest::matchesPattern(buffer.data(), n, seed) ? "ok" : "mismatch");
    } else if (verb == "send") {
        uint64_t n = 0, seed = 0;
        in >> n >> seed;
        // The extra byte keeps data() non-null when n is 0, so that case tests the size and not a
        // null buffer.
        std::vector<unsigned char> buffer(n + 1);
        LinkTest::fillPattern(buffer.data(), n, seed);
        if (b.send_data_block(nullptr, 5)) {
            reply(b, "null buffer accepted");
            return;
        }
        reply(b, b.send_data_block(buffer.data(), n) ? "sent" : "send failed");
    } else if (verb == "request") {
        const char text[] = "req";
        // The result is ignored: whatever message the host answers with, "answered" follows.
        b.send_message(S2M_GetChannel, text, 3);
        reply(b, "answered");
    } else if (verb == "wait-host-gone") {
        broker_log_line("wait-host-gone: started");
        // Polling stops after 20 seconds, so a host that stays alive gets "late" instead of a
        // hang.
        const int64_t until = LinkTest::nowMs() + 20000;
        while (b.other_side_still_running() && LinkTest::nowMs() < until)
            LinkTest::sleepMs(5);
        reply(b, "late"); // ends the process: the host is gone
    } else if (verb == "reply-then-die") {
        int code = 0;
        in >> code;
        // _exit follows at once and runs no destructors, so the Broker in main() is not torn down
        // in order.
        test_hooks::post_message(b, S2M_Done, 0);
        ::_exit(code);
    } else if (verb == "sleep-then-die") {
        int ms = 0, code = 0;
        in >> ms >> code;
        LinkTest::sleepMs(ms);
        ::_exit(code);
    } else if (verb == "violate") {
        std::string what;
        in >> what;
        violate(b, what);
    } else {
        reply(b, "unknown command");
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Contract violations abort on purpose; no core files from the tests.
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);

    const char* log = std::getenv("ZBQ_TEST_LOG");
    // An unset variable gives an empty path, which turns logging off.
    test_hooks::set_log_path(log ? log : "");

    if (const char* mute = std::getenv("ZBQ_TEST_MUTE")) {
        // A filter that never answers the handshake.
        LinkTest::sleepMs(std::atoi(mute) * 1000);
        return 0;
    }

    std::string link;
    bool haveLink = false;
    for (int i = 0; i < argc; ++i) {
        // 14 is the length of "--master-link=", so "--master-link=abc" yields "abc". If the option
        // is repeated, the last one wins.
        if (std::strncmp(argv[i], "--master-link=", 14) == 0) {
            link = argv[i] + 14;
            haveLink = true;
        }
    }
    if (!haveLink) {
        broker_log_line("Please don't run this file directly");
        return 1;
    }

    try {
        Broker broker(link, false);
        // There is no receive call here: serve() leaves the next message in the pad, ready for the
        // next round.
        while (broker.other_side_still_running()) {
            const uint32_t id = broker.msg_id();
            if (id == M2S_Quit)
                break;
            if (id != M2S_Run)
                throw std::runtime_error("Unexpected message");
            serve(broker, payload(broker));
        }
        return 0;
    } catch (const silent_exception&) {
        // Same exit code as a missing link option, and nothing is logged here.
        return 1;
    } catch (const std::exception& e) {
        broker_log_line("[S] Exception caught: %s", e.what());
        return 2;
    } catch (...) {
        return 3;
    }
}
