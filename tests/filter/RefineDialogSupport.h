#pragma once

// Pens for the refine-edge dialog's tests: marks painted as filled
// rectangles, with the history the dialog expects (one step after a reset,
// a new serial per step, undo and redo), and the mask a calculation thread
// of its own computes for given parameters and marks.

#include "filter/refine/RefineCalculation.h"
#include "filter/refine/RefineEdgeUIMarks.h"

#include "datastorage/channel/ChannelOps.h"
#include "dataview/tools/PenTool.h"

#include <vector>

namespace RefineDialogTest {

class RectMarks : public Ilvex::RefineEdgeUIMarks {
public:
    Ilvex::DataView::PenTool& penTool() override { return tool; }
    void selectPen(int id) override
    {
        if (id == Ilvex::RefineToolId_Minus || id == Ilvex::RefineToolId_Plus || id == Ilvex::RefineToolId_Erase)
            current = id;
        tool.SetSize(pen(id).size);
        tool.hardness = float(pen(id).hard) / 100.0f;
    }
    int currentToolId() const override { return current; }
    Pen pen(int id) const override { return pens[slot(id)]; }
    void setPen(int id, const Pen& p) override { pens[slot(id)] = p; }
    void attach(Ilvex::DataView::ImageWindow*) override { ++attached; }
    void detach(Ilvex::DataView::ImageWindow*) override { ++detached; }
    void resetMarks(const Ilvex::ISize& size) override
    {
        steps.clear();
        index = -1;
        if (size.width < 1 || size.height < 1)
            return;
        push(Marks(Ilvex::DataStorage::DataChannel(size, Ilvex::DataStorage::ChannelType_UInt8),
                   Ilvex::DataStorage::DataChannel(size, Ilvex::DataStorage::ChannelType_UInt8)));
    }
    void undo() override
    {
        if (canUndo()) {
            --index;
            emit UndoRedoChanged();
        }
    }
    void redo() override
    {
        if (canRedo()) {
            ++index;
            emit UndoRedoChanged();
        }
    }
    bool canUndo() const override { return index > 0; }
    bool canRedo() const override { return index < int(steps.size()) - 1; }
    Marks currentMarks() const override { return index < 0 ? Marks() : steps[size_t(index)].second; }
    int currentStepId() const override { return index < 0 ? 0 : steps[size_t(index)].first; }
    Ilvex::DataStorage::DataPyramid* redMarks() override { return nullptr; }
    Ilvex::DataStorage::DataPyramid* blueMarks() override { return nullptr; }

    // One stroke of a pen: full strength over the rectangle (blue for the
    // plus pen, red for the minus pen; each removes the other colour).
    void stroke(int id, const Ilvex::IRect& rect)
    {
        Marks m = currentMarks();
        Ilvex::DataStorage::DataChannel& paint = id == Ilvex::RefineToolId_Minus ? m.first : m.second;
        Ilvex::DataStorage::DataChannel& other = id == Ilvex::RefineToolId_Minus ? m.second : m.first;
        Ilvex::DataStorage::fillRectMax(paint, rect);
        const std::uint8_t none = 0;
        Ilvex::DataStorage::fillRect(other, rect, &none);
        emit strokeVisibleChanged(true);
        emit strokeVisibleChanged(false);
        push(m);
    }

    int attached = 0;
    int detached = 0;

private:
    static int slot(int id) { return id == Ilvex::RefineToolId_Minus ? 0 : id == Ilvex::RefineToolId_Plus ? 1 : 2; }
    void push(const Marks& m)
    {
        steps.resize(size_t(index + 1));
        steps.emplace_back(++serial, m);
        index = int(steps.size()) - 1;
        emit UndoRedoChanged();
    }

    Ilvex::DataView::PenTool tool;
    Pen pens[3];
    int current = Ilvex::RefineToolId_Plus;
    std::vector<std::pair<int, Marks>> steps;
    int index = -1;
    int serial = 0;
};

// The mask the calculation gives for the parameters, marks and source,
// computed on a thread of its own.
inline Ilvex::DataStorage::DataChannel refinedMask(const Ilvex::ns_RefineEdge::RefineParams& params,
                                                   const Ilvex::DataStorage::PixelPlane& source,
                                                   const Ilvex::DataStorage::DataChannel& mask,
                                                   const Ilvex::RefineEdgeUIMarks::Marks& marks)
{
    Ilvex::ns_RefineEdge::calcThread t;
    t.srcImage = source;
    t.dc_src = mask;
    t.dc_dst = mask;
    t.dc_minus = marks.first;
    t.dc_plus = marks.second;
    t.strokesSerial = params.strokesSerial;
    t.requested = params;
    t.start();
    t.wait();
    (void)t.runsEnded();
    return t.dc_dst;
}

} // namespace RefineDialogTest
