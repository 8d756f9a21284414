#pragma once

// Collects the warnings of the default logging category, from any thread,
// while an instance is alive: the mask computation reports its progress and
// outcome there. No message goes on to the handler installed before.

#include "support/MessageCapture.h"

namespace FilterTest {

class Warnings : public TestSupport::MessageCapture
{
public:
    Warnings()
        : MessageCapture({.type = QtWarningMsg, .forwardOthers = false})
    {
    }

    int count(const QString& text) const { return int(texts().count(text)); }
};

} // namespace FilterTest
