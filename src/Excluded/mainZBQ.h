#pragma once

// The filter process's whole top level: it builds the application object,
// connects to the host through the slave end of the host link and serves the
// host's run requests until the host says quit or goes away. The exit code
// tells the host how it ended:
//   0  M2S_Quit, or the host gone when the loop looks;
//   1  no "--master-link=" argument, no display for the window (one line on
//      standard error, before the link is touched: kernel/DisplayCheck.h),
//      the host's shutdown bit, or the host gone while the filter waited for
//      a reply;
//   2  a standard exception outside a run (link failures, "Unexpected
//      message", "request mismatch", "Failed to send S2M_Done"), logged as
//      "[S] Exception caught: %s";
//   3  any other exception.
// A standard exception inside a run, a run request the filter refuses (see
// RunRequestCheck.h, RunParams.h), a parameter text the INFO reader cannot
// parse ("Malformed parameter text: line N: <the reader's reason>") and a host
// image the window refuses ("Source image has no alpha channel", ...) fail
// only that run: the reply carries result 2 and the error text, and the
// process goes on serving.

#include <functional>
#include <string>

#include <boost/property_tree/ptree_fwd.hpp>

namespace Ilvex {

namespace ZBQ {
struct RunRequest;
}

// One run of the filter on the host's image; returns the run's result (0
// applied, 1 cancelled, 2 failed). The default is processImage.
using RunHandler = std::function<int(const ZBQ::RunRequest& header, const std::string& fileName,
                                     const std::string& iccBytes, boost::property_tree::ptree& params)>;

// The process entry with processImage as the run.
int mainZBQ(int argc, char** argv);

// The process entry with another run (tests drive the loop with their own).
int runFilterProcess(int argc, char** argv, const RunHandler& run);

} // namespace Ilvex
