#pragma once

// The objects a workspace tells about document changes: the current tool
// and the current filter object. Both are reference counted; the workspace
// holds one reference to each while it is current.

#include "datastorage/base/RefCounted.h"

#include <cstdint>

namespace Ilvex::Document {

class WorkSpaceTool : public RefCounted<MultiThreadedLocks> {
public:
    using ptr_t = SharedPtr<WorkSpaceTool>;

    ~WorkSpaceTool() override;

    // The change flags the tool wants besides those every attached tool gets.
    virtual std::uint32_t GetChangeMask() const = 0;
    // Receives the flags of one announced change, already limited to what
    // the tool gets (see WorkSpace::NotifyChanges).
    virtual void OnChanges(std::uint32_t changes) = 0;
    // Whether the tool's view part is attached to an image window.
    virtual bool IsAttachedToWindow() const = 0;
};

} // namespace Ilvex::Document
