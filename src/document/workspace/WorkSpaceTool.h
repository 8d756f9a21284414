#pragma once

// The objects a workspace tells about document changes: the current tool
// and the current filter object. Both are reference counted; the workspace
// holds one reference to each while it is current. A tool object refers to
// its view tool and a filter object to its view filter, the parts an image
// window hands its input to.

#include "datastorage/base/Rect.h"
#include "datastorage/base/RefCounted.h"

#include <QObject>

#include <cstdint>

namespace Ilvex::DataView {
class AbstractTool;
class AbstractFilter;
} // namespace Ilvex::DataView

namespace Ilvex::Document {

class WorkSpaceTool : public QObject, public RefCounted<MultiThreadedLocks> {
public:
    using ptr_t = SharedPtr<WorkSpaceTool>;

    ~WorkSpaceTool() override;

    // The change flags the tool wants besides those every attached tool gets.
    virtual std::uint32_t GetChangeMask() const = 0;
    // Receives the flags of one announced change, already limited to what
    // the tool gets (see WorkSpace::NotifyChanges).
    virtual void OnChanges(std::uint32_t changes) = 0;
    // Whether the tool's view part is attached to an image window; by
    // default whether its view tool or its view filter has a window.
    virtual bool IsAttachedToWindow() const;

    // The view parts; null when the object has none. Not owned by the
    // workspace.
    virtual DataView::AbstractTool* GetViewTool() const { return nullptr; }
    virtual DataView::AbstractFilter* GetViewFilter() const { return nullptr; }

    // Whether the image window should show the paths the object edits (a
    // layer's vector mask, shape or text path) as an overlay; document
    // paths are shown in any case.
    virtual bool ShowsPathOverlays() const { return false; }
    // Whether the object wants the image size of the window's base image,
    // and the hand-over of that size when the window gets a new image. A
    // filter object gets the size always, a tool only when it wants it.
    virtual bool WantsImageSize() const { return false; }
    virtual void SetImageSize(const ISize& size) { (void)size; }
};

} // namespace Ilvex::Document
