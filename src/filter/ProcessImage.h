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
// closes the window unasked). A host image that cannot be masked (the window
// refuses it after its message box) ends the call with a std::runtime_error
// whose text is the refusal's, untranslated ("Source image has no alpha
// channel"): the process entry fails only that run, with result 2 and that
// text. Exceptions of the bridge and the broker pass through
// (ZBQ::silent_exception among them). `params` is neither read nor changed.
// Main (GUI) thread only, with an application object.
int processImage(const ZBQ::RunRequest& header, const std::string& fileName, const std::string& iccBytes,
                 boost::property_tree::ptree& params);

// Whether ILVEX_TEST_AUTOCLOSE asks for the run's window to be applied or
// closed without a person (apply, cancel or close): the tests' and the
// host's --auto. Boxes that only tell the user something are then answered
// at once as well.
bool runWindowAutomated();

} // namespace Ilvex
