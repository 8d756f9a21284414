// The filter program of the end-to-end tests: the product's process entry and
// run window, unchanged, with the host-link log redirected to ZBQ_TEST_LOG
// (none when unset), so that tests never write into /var/log.

#include "Excluded/mainZBQ.h"
#include "ZBQ/ZBQLog.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    const char* log = std::getenv("ZBQ_TEST_LOG");
    Ilvex::ZBQ::test_hooks::set_log_path(log ? log : "");
    return Ilvex::mainZBQ(argc, argv);
}
