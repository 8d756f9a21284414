#pragma once

// Collects the critical messages of the document library's category
// "lib.doc" while alive, so tests can check what an operation refused.

#include "support/MessageCapture.h"

namespace Ilvex::Document::Testing {

class DocCriticals : public TestSupport::MessageCapture {
public:
    DocCriticals()
        : MessageCapture({.category = "lib.doc", .type = QtCriticalMsg, .forwardOthers = false})
    {
    }
};

} // namespace Ilvex::Document::Testing
