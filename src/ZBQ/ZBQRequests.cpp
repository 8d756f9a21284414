/*
 * Holds the zeroed run header and the null broker pointer.
 */
#include "ZBQ/ZBQRequests.h"

namespace Ilvex::ZBQ {

RunRequest currentRunRequest{};
Broker* hostBroker = nullptr;

} // namespace Ilvex::ZBQ
