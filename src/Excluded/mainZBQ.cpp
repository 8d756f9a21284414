#include "Excluded/mainZBQ.h"

#include "Excluded/RunParams.h"
#include "Excluded/RunRequestCheck.h"
#include "ZBQ/ZBQBroker.h"
#include "ZBQ/ZBQLog.h"
#include "ZBQ/ZBQRequests.h"
#include "document/fileformat/ui/FileFormatUi.h"
#include "document/workspace/view/WorkSpaceViewBinding.h"
#include "filter/ProcessImage.h"
#include "gui/IlvexMessageBox.h"
#include "kernel/DisplayCheck.h"
#include "kernel/IlvexApplication.h"
#include "kernel/OutOfMemory.h"
#include "kernel/ProductInfo.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/property_tree/detail/file_parser_error.hpp>
#include <boost/property_tree/ptree.hpp>

#include <unistd.h>

namespace Ilvex {

namespace {

using namespace ZBQ;

constexpr char kSourceName[] = "Excluded/mainZBQ";
constexpr char kProductProgram[] = "ilvex-zbq";

// The process-wide broker pointer lives exactly as long as the loop serves.
class HostBrokerScope
{
public:
    explicit HostBrokerScope(Broker* broker) { hostBroker = broker; }
    ~HostBrokerScope() { hostBroker = nullptr; }
    HostBrokerScope(const HostBrokerScope&) = delete;
    HostBrokerScope& operator=(const HostBrokerScope&) = delete;
};

// The settings root is the filter's own group only while a run is in progress.
class SettingsRootScope
{
public:
    SettingsRootScope(IlvexApplication& app, const QString& root)
        : app_(app)
    {
        app_.settingsRoot = root;
    }
    ~SettingsRootScope() { app_.settingsRoot.clear(); }
    SettingsRootScope(const SettingsRootScope&) = delete;
    SettingsRootScope& operator=(const SettingsRootScope&) = delete;

private:
    IlvexApplication& app_;
};

struct RunOutcome
{
    uint32_t result = RunResult_Failed;
    std::string error;
    std::string params; // INFO text of the reply, empty for none
};

// The program's own file, for the messages of a program that the host
// started: a host may pass the link argument as its argv[0], in place of
// its name. Empty when it cannot be read.
std::string programPath()
{
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return std::string();
    return std::string(path, std::size_t(n));
}

// The program's own file name, else the product's program name.
std::string programName()
{
    const std::string path = programPath();
    if (path.empty())
        return kProductProgram;
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Started by hand, the filter has no host to report to: one line on
// standard error says what starts it, after the reason when there is one.
void printStartedByHost(const std::string& reason)
{
    std::fprintf(stderr, "%s: %sthe filter is started by a host; run it with: zbq_host IMAGE OUT\n",
                 programName().c_str(), reason.empty() ? "" : (reason + "; ").c_str());
}

// The largest reply the host accepts: the data area, or less when the pad's
// creator announced a smaller limit.
uint64_t replyCapacity(const Broker& broker)
{
    uint64_t capacity = broker.max_data_size();
    if (const ZBQDataPad* pad = broker.pad())
        capacity = std::min<uint64_t>(capacity, pad->max_data_size_);
    return std::max<uint64_t>(capacity, sizeof(RunReply));
}

// One M2S_Run: checks the request, runs the filter and returns what the reply
// carries. A refused request (a check, a parameter text that does not parse)
// and a standard exception of the run fail only the run. Throws what ends the
// process ("request mismatch", exceptions that are not standard ones).
RunOutcome serveRun(Broker& broker, IlvexApplication& app, const QString& settingsRoot, const RunHandler& run)
{
    broker_trace("Received M2S_Run\n");
    const unsigned char* payload = broker.data();
    const uint64_t payloadSize = broker.msg_size();

    RunOutcome outcome;
    RunRequest header{};
    RunTexts texts;
    boost::property_tree::ptree params;
    try {
        header = readRunRequestHeader(payload, std::min<uint64_t>(payloadSize, broker.max_data_size()));
        currentRunRequest = header;

        // A request for another filter is not ours to answer.
        if (!filterNameMatches(header, kProductName))
            throw std::runtime_error("request mismatch");

        checkRunRequest(header, payloadSize, broker.max_data_size());
        texts = extractRunTexts(header, payload);
        if (!texts.fileName.empty())
            broker_trace("   filename = %s\n", texts.fileName.c_str());
        if (!texts.profile.empty())
            broker_trace("   profile size = %d\n", int(texts.profile.size()));
        if (!texts.params.empty()) {
            broker_trace("   param_bytes = %d\n", int(texts.params.size()));
            broker_trace("   params = %s\n", texts.params.c_str());
        }
        params = ParamsFromInfoText(texts.params);
    } catch (const RunRequestError& e) {
        broker_log("Run request refused: %s\n", e.what());
        outcome.result = RunResult_Failed;
        outcome.error = e.what();
        return outcome;
    } catch (const boost::property_tree::file_parser_error& e) {
        // The reader's own reason, with the line it stopped at; the file
        // name it would print is none.
        outcome.error = "Malformed parameter text: line " + std::to_string(e.line()) + ": " + e.message();
        broker_log("Run request refused: %s\n", outcome.error.c_str());
        outcome.result = RunResult_Failed;
        return outcome;
    }

    broker_trace("Before processImage()\n");
    int result = RunResult_Failed;
    {
        SettingsRootScope root(app, settingsRoot);
        try {
            result = run(header, texts.fileName, texts.profile, params);
        } catch (const silent_exception&) {
            broker_trace("Silent exception\n");
            result = RunResult_Cancelled;
        } catch (const std::bad_alloc&) {
            // Only the run fails; the host hears it in words, and so does
            // the user on the standard error the filter shares with it.
            SayOutOfMemory();
            broker_log("%s\n", OutOfMemoryText());
            outcome.error = OutOfMemoryText();
            result = RunResult_Failed;
        } catch (const std::exception& e) {
            broker_log("std::exception: %s\n", e.what());
            outcome.error = e.what();
            result = RunResult_Failed;
        }
    }
    broker_trace("processImage() return %d\n", result);
    outcome.result = uint32_t(result);
    if (outcome.result == RunResult_Applied && !params.empty())
        outcome.params = ParamsToInfoText(params);
    return outcome;
}

void sendReply(Broker& broker, const RunOutcome& outcome)
{
    const RunReplyLayout layout =
        writeRunReply(broker.data(), replyCapacity(broker), outcome.result, outcome.error, outcome.params);
    if (layout.errorCut)
        broker_log("Reply: error text cut from %d to %d bytes\n", int(outcome.error.size()),
                   int(layout.errorLength));
    if (layout.paramsDropped)
        broker_log("Reply: parameter text of %d bytes left out, it does not fit the data area\n",
                   int(outcome.params.size()));
    if (layout.paramLength)
        broker_trace("  Returned param_bytes = %d\n", int(layout.paramLength));
    if (!broker.send_prepared_message(S2M_Done, layout.size, 0))
        throw std::runtime_error("Failed to send S2M_Done");
}

int serveHost(int argc, char** argv, const RunHandler& run)
{
    broker_trace("[S] mainZBQ start\n");

    // The host passes the link as the only argument, in the program-name
    // position, so the scan starts at index 0; the last link wins. The scan
    // comes before the application object, so that a program started by
    // hand (perhaps without a display) leaves with its log line and touches
    // no file of the program.
    std::optional<std::string> masterLink;
    for (int i = 0; i < argc; ++i) {
        broker_trace("[S] argv[%d] = %s\n", i, argv[i]);
        if (std::strncmp(argv[i], "--master-link=", 14) == 0)
            masterLink = std::string(argv[i] + 14);
    }
    if (!masterLink) {
        broker_log_line("Please don't run this file directly");
        printStartedByHost({});
        return 1;
    }
    // A host that passes the link in the program-name position leaves the
    // program without a name: Qt would call it after the link's file (its
    // messages, its temporary folders) and so would the program's own lines.
    // The program's path goes first then, the link after it.
    static const std::string selfPath = programPath();
    std::vector<char*> namedArgv;
    if (argc > 0 && std::strncmp(argv[0], "--master-link=", 14) == 0 && !selfPath.empty()) {
        namedArgv.push_back(const_cast<char*>(selfPath.c_str()));
        namedArgv.insert(namedArgv.end(), argv, argv + argc);
        namedArgv.push_back(nullptr);
        argc = int(namedArgv.size()) - 1;
        argv = namedArgv.data();
        program_invocation_name = argv[0];
        const char* slash = std::strrchr(argv[0], '/');
        program_invocation_short_name = const_cast<char*>(slash ? slash + 1 : argv[0]);
    }
    // The run's window needs a display; Qt would abort in the application
    // object without one. One line on standard error (the host's), before the
    // link is touched: the host sees the filter end before the handshake.
    if (!displayAvailable(programName().c_str(), argc, argv))
        return 1;

    IlvexApplication app(argc, argv, GetHostProductName());
    Ilvex::GUI::installMessageBoxes();
    Ilvex::Document::FileFormat::installFileFormatUi();
    Ilvex::Document::installWorkSpaceViews();
    const QString settingsRoot = GetSettingsRootPrefix() + GetProductName();

    broker_trace("[S] Master link = %s\n", masterLink->c_str());
    // A link that cannot be opened or answers no handshake: most likely a
    // start by hand, with a made-up link.
    std::optional<Broker> linked;
    try {
        linked.emplace(*masterLink, false);
    } catch (const silent_exception&) {
        throw;
    } catch (const std::exception& e) {
        broker_log_line("[S] Exception caught: %s", e.what());
        printStartedByHost("no host on the link " + *masterLink + " (" + e.what() + ")");
        return 2;
    }
    Broker& broker = *linked;
    HostBrokerScope brokerScope(&broker);
    broker_trace("[S] Broker constructed\n");
    broker_trace("Before loop\n");

    for (;;) {
        if (!broker.other_side_still_running())
            break;
        const uint32_t mid = broker.msg_id();
        if (!msg_in_range(mid, true))
            broker_assert_failed(kSourceName, __LINE__, "main", "zq::msg_in_range( mid, true )");
        broker_trace("Host still running, msg_id = %d\n", int(mid));
        if (mid == M2S_Quit) {
            broker_trace("Received M2S_Quit\n");
            break;
        }
        if (mid != M2S_Run)
            throw std::runtime_error("Unexpected message");
        const RunOutcome outcome = serveRun(broker, app, settingsRoot, run);
        sendReply(broker, outcome);
    }
    return 0;
}

} // namespace

int runFilterProcess(int argc, char** argv, const RunHandler& run)
{
    // Out of memory on a thread of the run (a worker's job): the line and
    // the code of a failed process, as below.
    ExitOnOutOfMemory(2);
    try {
        return serveHost(argc, argv, run);
    } catch (const silent_exception&) {
        return 1;
    } catch (const std::bad_alloc&) {
        SayOutOfMemory();
        broker_log_line("[S] %s", OutOfMemoryText());
        return 2;
    } catch (const std::exception& e) {
        broker_log_line("[S] Exception caught: %s", e.what());
        return 2;
    } catch (...) {
        return 3;
    }
}

int mainZBQ(int argc, char** argv)
{
    // Started by hand without the link, bare or with --help: the usage, as
    // every tool of the project prints it, before anything needs a display.
    const auto has = [&](auto test) { return std::any_of(argv, argv + argc, test); };
    const bool help = has([](const char* a) { return !std::strcmp(a, "--help") || !std::strcmp(a, "-h"); });
    if (!has([](const char* a) { return !std::strncmp(a, "--master-link=", 14); }) && (argc < 2 || help)) {
        std::fputs("usage: ilvex-zbq --master-link=FILE\n"
                   "The filter program: a host (zbq_host) starts it over the link, the shared file FILE.\n",
                   help ? stdout : stderr);
        return help ? 0 : 1;
    }
    return runFilterProcess(argc, argv, &processImage);
}

} // namespace Ilvex
