#pragma once

// One filter run on the host's image, as the process entry calls it for each
// M2S_Run request.

#include <string>

#include <boost/property_tree/ptree_fwd.hpp>

namespace Ilvex {

namespace ZBQ {
struct RunRequest;
}

// Keeps the file name and ICC bytes for the bridge, builds the filter's main
// window over the host image, shows it and runs the event loop until the
// window closes, then turns the window's status into the run's result: 0
// when the window applied its result to the host, 1 when it closed without,
// 2 otherwise (also when the host went away while the window was up, which
// closes the window unasked). A host image that cannot be masked ends the
// call with the window's exception (the text "getFromHost", not a standard
// exception). Exceptions of the bridge and the broker pass through
// (ZBQ::silent_exception among them). `params` is neither read nor changed.
// Main (GUI) thread only, with an application object.
int processImage(const ZBQ::RunRequest& header, const std::string& fileName, const std::string& iccBytes,
                 boost::property_tree::ptree& params);

} // namespace Ilvex
