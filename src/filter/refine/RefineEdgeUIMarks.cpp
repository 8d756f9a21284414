/*
 * Puts the brush tools behind the pen interface that the dialog works with. Calls go straight to
 * one ToolUtils and its signals are passed on as the interface's own; only the pen records and the
 * marks are converted on the way.
 */
#include "filter/refine/RefineEdgeUIMarks.h"

#include <algorithm>

namespace Ilvex {

RefineEdgeUIMarks::RefineEdgeUIMarks(QObject* parent) : QObject(parent) {}

RefineEdgeUIMarks::~RefineEdgeUIMarks() = default;

namespace {

class BrushPens final : public RefineEdgeUIMarks {
public:
    BrushPens()
    {
        connect(&tools, &ToolUtils::UndoRedoChanged, this, &RefineEdgeUIMarks::UndoRedoChanged);
        connect(&tools, &ToolUtils::strokeVisibleChanged, this, &RefineEdgeUIMarks::strokeVisibleChanged);
    }

    DataView::PenTool& penTool() override { return tools.penTool(); }
    void selectPen(int toolId) override { tools.selectPen(toolId); }
    int currentToolId() const override { return tools.currentToolId(); }
    Pen pen(int toolId) const override
    {
        // The fields are copied out, so a caller's change takes effect only through setPen. All
        // six are int: their order must match Pen's, as the compiler would not notice a swap.
        const PenParams& p = const_cast<ToolUtils&>(tools).penParams(toolId);
        return Pen{p.sizeMin, p.sizeMax, p.size, p.hardMin, p.hardMax, p.hard};
    }
    void setPen(int toolId, const Pen& pen) override
    {
        // The limits come from the stored record, and those in the argument are ignored: with
        // limits 10 and 3000, a size of 5000 is stored as 3000.
        PenParams& p = tools.penParams(toolId);
        p.size = std::clamp(pen.size, p.sizeMin, p.sizeMax);
        p.hard = std::clamp(pen.hard, p.hardMin, p.hardMax);
    }
    void attach(DataView::ImageWindow* window) override { tools.attach(window); }
    void detach(DataView::ImageWindow* window) override { tools.detach(window); }
    void resetMarks(const ISize& size) override { tools.resetMarks(size); }
    void undo() override { tools.undo(); }
    void redo() override { tools.redo(); }
    bool canUndo() const override { return tools.canUndo(); }
    bool canRedo() const override { return tools.canRedo(); }
    Marks currentMarks() const override
    {
        // Without a current step the result is a pair of default-constructed channels.
        const ToolUtils::Marks* marks = tools.currentMarks();
        return marks ? Marks(marks->first, marks->second) : Marks();
    }
    int currentStepId() const override { return tools.currentStepId(); }
    DataStorage::DataPyramid* redMarks() override { return &tools.redMarks(); }
    DataStorage::DataPyramid* blueMarks() override { return &tools.blueMarks(); }

    ToolUtils tools;
};

} // namespace

std::unique_ptr<RefineEdgeUIMarks> makeRefinePens()
{
    // No QObject parent is given, so the returned pointer is the sole owner.
    return std::make_unique<BrushPens>();
}

} // namespace Ilvex
