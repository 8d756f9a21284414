#pragma once

// One filter run on the host's image, as the process entry calls it for each
// M2S_Run request.

#include <string>

#include <boost/property_tree/ptree_fwd.hpp>

namespace Ilvex {

namespace ZBQ {
struct RunRequest;
}

// Keeps the file name and ICC bytes for the bridge, reads every channel of
// the host image and its selection through the bridge, shows the run window
// titled "<maker> <product> v.<version>" and runs the event loop until the
// window closes. On Apply it writes the image back with the mask (the host
// selection, or fully opaque without one) and returns 0; Cancel or closing
// the window returns 1; any other end returns 2. Exceptions of the bridge and
// the broker pass through (ZBQ::silent_exception among them); a channel that
// cannot be read or written fails the run with std::runtime_error, so a
// partly read image is never written back. `params` is neither read nor
// changed. Main (GUI) thread only, with an application object.
int processImage(const ZBQ::RunRequest& header, const std::string& fileName, const std::string& iccBytes,
                 boost::property_tree::ptree& params);

} // namespace Ilvex
