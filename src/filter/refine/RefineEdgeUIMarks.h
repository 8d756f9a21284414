#pragma once

// What the refine-edge dialog needs of its pens: the pen outline tool it
// installs on the image window, the three pens' size and hardness, the two
// mark images (red, blue) with their history, and showing them over the
// image. makeRefinePens gives the brush tools (ToolUtils) behind it; tests
// can give the dialog marks of their own.

#include "datastorage/base/Rect.h"
#include "datastorage/base/channel/DataChannel.h"
#include "filter/refine/RefineBrushTools.h"

#include <QObject>

#include <memory>
#include <utility>

namespace Ilvex {
namespace DataStorage {
class DataPyramid;
}
namespace DataView {
class ImageWindow;
class PenTool;
}

class RefineEdgeUIMarks : public QObject {
    Q_OBJECT

public:
    // Size and hardness of one pen with their limits.
    struct Pen {
        int sizeMin = 10;
        int sizeMax = 3000;
        int size = 100;
        int hardMin = 0;
        int hardMax = 100;
        int hard = 80;
    };

    explicit RefineEdgeUIMarks(QObject* parent = nullptr);
    ~RefineEdgeUIMarks() override;

    virtual DataView::PenTool& penTool() = 0;
    // Makes the pen of a tool id current and loads it into the pen tool.
    virtual void selectPen(int toolId) = 0;
    virtual int currentToolId() const = 0;
    // The pen of a tool id (the eraser for unknown ids), to read and change.
    virtual Pen pen(int toolId) const = 0;
    virtual void setPen(int toolId, const Pen& pen) = 0;

    virtual void attach(DataView::ImageWindow* window) = 0;
    virtual void detach(DataView::ImageWindow* window) = 0;
    virtual void resetMarks(const ISize& size) = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    virtual bool canUndo() const = 0;
    virtual bool canRedo() const = 0;
    bool hasHistory() const { return canUndo() || canRedo(); }
    // The red and blue channels of the current history step, and its serial
    // (0 without a step).
    using Marks = std::pair<DataStorage::DataChannel, DataStorage::DataChannel>;
    virtual Marks currentMarks() const = 0;
    virtual int currentStepId() const = 0;
    // The two overlays (red, blue) that attach connects to the viewport.
    virtual DataStorage::DataPyramid* redMarks() = 0;
    virtual DataStorage::DataPyramid* blueMarks() = 0;

signals:
    void UndoRedoChanged();
    void strokeVisibleChanged(bool visible);
};

// The brush tools of the refine-edge dialog (a ToolUtils) as its pens.
std::unique_ptr<RefineEdgeUIMarks> makeRefinePens();

} // namespace Ilvex
