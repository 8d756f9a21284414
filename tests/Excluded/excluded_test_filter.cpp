// The filter process as the tests run it: the product's own entry, with the
// host-link log redirected to ZBQ_TEST_LOG (unset: no log), so that no test
// writes into the real log folder. With EXCLUDED_TEST_RUN=stub a scripted run
// takes the window's place; its script is the run's parameter tree:
//   stub apply | cancel | fail       return 0, 1 or 2
//   stub throw, what <text>          throw std::runtime_error(text)
//   stub throw-big, size <n>         throw std::runtime_error of n bytes
//   stub throw-other                 throw an int
//   sleep <ms>                       sleep before acting
// Without "stub" the run applies. A run that applies adds a "seen" subtree
// with what it was given (file name, profile size, image size, settings
// root), which comes back to the host in the reply's parameters.

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

#include <sys/resource.h>

#include <boost/property_tree/ptree.hpp>

#include "Excluded/mainZBQ.h"
#include "ZBQ/ZBQLog.h"
#include "ZBQ/ZBQRequests.h"
#include "kernel/IlvexApplication.h"

namespace {

int stubRun(const Ilvex::ZBQ::RunRequest& header, const std::string& fileName, const std::string& iccBytes,
            boost::property_tree::ptree& params)
{
    if (const int ms = params.get<int>("sleep", 0); ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    const std::string action = params.get<std::string>("stub", "apply");
    if (action == "cancel")
        return 1;
    if (action == "fail")
        return 2;
    if (action == "throw")
        throw std::runtime_error(params.get<std::string>("what", "stub failure"));
    if (action == "throw-big")
        throw std::runtime_error(std::string(params.get<size_t>("size", 1), 'E'));
    if (action == "throw-other")
        throw 42;
    if (!params.empty()) {
        boost::property_tree::ptree seen;
        seen.put("file", fileName);
        seen.put("profile", iccBytes.size());
        seen.put("width", header.width);
        seen.put("height", header.height);
        seen.put("same-as-current", std::memcmp(&header, &Ilvex::ZBQ::currentRunRequest, sizeof header) == 0);
        seen.put("root", IlvexApplication::instance()->settingsRoot.toStdString());
        params.put_child("seen", seen);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Contract violations abort on purpose; no core files from the tests.
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);

    const char* log = std::getenv("ZBQ_TEST_LOG");
    Ilvex::ZBQ::test_hooks::set_log_path(log ? log : "");

    const char* run = std::getenv("EXCLUDED_TEST_RUN");
    if (run && std::strcmp(run, "stub") == 0)
        return Ilvex::runFilterProcess(argc, argv, &stubRun);
    return Ilvex::mainZBQ(argc, argv);
}
