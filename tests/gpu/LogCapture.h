#pragma once

// What the GPU tests share without any GL: the command line of the
// application a test makes, and the messages of the library's logging
// category "lib.dv" collected while a capture lives.

#include "support/MessageCapture.h"

namespace Ilvex::GPU::Test {

inline int appArgc = 1;
inline char appArg0[] = "gpu_test";
inline char* appArgv[] = {appArg0, nullptr};

using sLogLine = TestSupport::LoggedMessage;

// Collects the "lib.dv" messages (only those of `onlyType` when it is not
// -1) while it lives. Other messages go to the handler installed before,
// or are dropped when `forwardOthers` is false.
class LibDvLog : public TestSupport::MessageCapture {
public:
    explicit LibDvLog(int onlyType = -1, bool forwardOthers = true)
        : MessageCapture({.category = "lib.dv", .type = onlyType, .forwardOthers = forwardOthers})
    {
    }
};

} // namespace Ilvex::GPU::Test
