/*
 * Lets tests drive the refine-edge dialog without a mouse and check its mask against one computed
 * apart from it. Fixture::open() builds the window, then the dialog, then writes the starting
 * mask; attach() connects the dialog to that document, so it comes after open(). Strokes made
 * through RectMarks become history steps announced by signals, and settled() waits until the
 * dialog and its calculation are at rest. expected() then reads the dialog's parameters and the
 * current marks and runs them through refinedMask(), for comparison with what mask() reads from
 * the foreground layer.
 */
#pragma once

// The refine-edge dialog's tests: marks painted as filled rectangles, with
// the history the dialog expects (one step after a reset, a new serial per
// step, undo and redo), the mask a calculation thread of its own computes
// for given parameters and marks, and the main window with a disc picture
// and a disc mask to attach the dialog to.

#include "filter/refine/RefineCalculation.h"
#include "filter/refine/RefineEdgeUIMarks.h"

#include "ChromaTestSupport.h"
#include "WindowHarness.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/ContentBounds.h"
#include "dataview/tools/PenTool.h"
#include "document/layers/Layer.h"
#include "document/model/DocumentData.h"
#include "document/objects/Selection.h"
#include "document/workspace/WorkSpace.h"
#include "filter/mask/DataUtils.h"
#include "filter/refine/RefineEdgeUI.h"

#include <gtest/gtest.h>

#include <QTest>

#include <cmath>
#include <memory>

#include <vector>

namespace RefineDialogTest {

// Each history step holds a serial and the complete pair of mark channels, minus marks first, plus
// marks second. Undo and redo therefore just move index, and nothing is replayed. An index of -1
// means there is no history.
class RectMarks : public Ilvex::RefineEdgeUIMarks {
public:
    Ilvex::DataView::PenTool& penTool() override { return tool; }
    void selectPen(int id) override
    {
        if (id == Ilvex::RefineToolId_Minus || id == Ilvex::RefineToolId_Plus || id == Ilvex::RefineToolId_Erase)
            current = id;
        // The pen's hardness is a percentage and the tool's a fraction, so 80 becomes 0.8.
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
        // An empty size leaves no steps and emits nothing; currentMarks() is then a default Marks
        // and currentStepId() is 0. Serial is not set back, so steps after a reset never repeat an
        // earlier step's id.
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
    // Step 0 is the blank pair pushed by resetMarks(), so it can be returned to but not undone.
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
        // The stroke is shown and ended before push(), so during these two signals currentMarks()
        // still gives the previous step; UndoRedoChanged then announces the new one.
        emit strokeVisibleChanged(true);
        emit strokeVisibleChanged(false);
        push(m);
    }

    int attached = 0;
    int detached = 0;

private:
    // Every id other than minus and plus shares slot 2, which keeps the index inside pens.
    static int slot(int id) { return id == Ilvex::RefineToolId_Minus ? 0 : id == Ilvex::RefineToolId_Plus ? 1 : 2; }
    void push(const Marks& m)
    {
        // Drops the steps that were undone before adding the new one: with three steps and index
        // 1, two are kept and the new step gets index 2. From index -1 it empties the list. Serial
        // is raised before use, so the first id is 1 and 0 stays free for no history.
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
    // The thread's inputs are all set before start(), and dc_dst is read only after wait() has
    // returned, so the two threads never touch them at the same time. The marks passed in must be
    // those of the step named by params.strokesSerial.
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

using namespace Ilvex;
using ns_RefineEdge::RefineParams;

inline constexpr int kW = 96, kH = 72;

// A red disc on a grey-green ground: the mask's edge runs close to the
// disc's rim, so the band and the colour stages have something to find.
inline DataStorage::PixelPlane picture()
{
    DataStorage::PixelPlane plane(0x201Cu, DataStorage::ChannelType_UInt8, ISize(kW, kH));
    std::vector<std::uint8_t> r, g, b, a(size_t(kW * kH), 255);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Distance from the pixel's centre, hence the 0.5, to the middle of the picture at
            // (48, 36).
            const double d = std::hypot(x + 0.5 - kW / 2.0, y + 0.5 - kH / 2.0);
            // Full disc colour up to distance 20, pure ground from 24, and a linear ramp between.
            // At 22, s is 0.5 and the pixel is (150, 85, 75).
            const double s = std::clamp((24.0 - d) / 4.0, 0.0, 1.0);
            r.push_back(std::uint8_t(std::lround(s * 210 + (1 - s) * 90)));
            g.push_back(std::uint8_t(std::lround(s * 40 + (1 - s) * 130)));
            b.push_back(std::uint8_t(std::lround(s * 50 + (1 - s) * 100)));
        }
    plane.setChannel(ChannelId_Red, ChromaTest::channelFrom(r, kW, kH));
    plane.setChannel(ChannelId_Green, ChromaTest::channelFrom(g, kW, kH));
    plane.setChannel(ChannelId_Blue, ChromaTest::channelFrom(b, kW, kH));
    plane.setChannel(ChannelId_Alpha, ChromaTest::channelFrom(a, kW, kH));
    return plane;
}

// A hard-edged disc a little larger than the picture's.
inline DataStorage::DataChannel discMask(double radius)
{
    // Shares its centre with picture(). The radius of 27 used by open() puts the hard edge 3
    // pixels outside the end of the colour ramp at 24.
    std::vector<std::uint8_t> m;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            m.push_back(std::hypot(x + 0.5 - kW / 2.0, y + 0.5 - kH / 2.0) < radius ? 255 : 0);
    return ChromaTest::channelFrom(m, kW, kH);
}

class Fixture : public ::testing::Test {
protected:
    // realPens: the dialog's own brush tools instead of rectangle marks.
    void open(bool realPens = false, const WindowHarness::HostRequest& request = {})
    {
        window = std::make_unique<WindowHarness::Window>(picture(), request);
        window->ui->resize(1000, 700);
        window->showReady();
        if (realPens) {
            dialog = std::make_unique<RefineEdgeUI>(window->ui.get());
        } else {
            // The raw pointer is taken before ownership moves to the dialog. With realPens it
            // stays null, so such tests must go through marks instead.
            auto owned = std::make_unique<RefineDialogTest::RectMarks>();
            pens = owned.get();
            dialog = std::make_unique<RefineEdgeUI>(window->ui.get(), std::move(owned));
        }
        marks = dialog->marks();
        // The cutout's mask: a disc, written as one step of its own.
        ws().BeginTransaction(QStringLiteral("Mask"), QString(), 5);
        DataStorage::DataChannel* mask = ws().GetLayerMaskForWrite(data().foregroundLayerId);
        ASSERT_NE(mask, nullptr);
        *mask = discMask(27.0);
        ws().CommitTransaction();
    }
    void TearDown() override
    {
        // Disconnects while the document still exists, then destroys the dialog before the window
        // whose ui it was built on. The null check covers a test that never called open().
        if (dialog && dialog->isConnected())
            dialog->OnDisconnect(false);
        dialog.reset();
        window.reset();
    }

    int addSelection(const DataStorage::DataChannel& channel)
    {
        ws().BeginTransaction(QStringLiteral("Add"), QString(), 0);
        Document::Selection::ptr_t selection(new Document::Selection);
        selection->SetChannel(Document::Selection::ChannelPtr(new DataStorage::DataChannel(channel)));
        const int id = ws().AddSelection(selection, true);
        ws().CommitTransaction();
        return id;
    }
    std::vector<std::uint8_t> selectionValues() const
    {
        // Needs an active selection that has a channel, for example one made by addSelection() and
        // then active.
        return ChromaTest::valuesOf<std::uint8_t>(
            *ws().GetDocument()->FindSelection(ws().GetEditState().activeSelection, false)->GetChannel());
    }
    Document::WorkSpace& ws() const { return window->ui->workspace(); }
    DataUtils& data() const { return window->ui->dataUtils(); }
    void attach() { dialog->OnConnect(&data(), false, window->ui->form().mainView); }
    bool settled() const
    {
        // qWaitFor processes events between checks, so signals queued to this thread by the
        // calculation still arrive. Gives false if both conditions do not hold together within 30
        // seconds.
        return QTest::qWaitFor(
            [this] { return dialog->isIdle() && !dialog->calculation().isRunning(); }, 30000);
    }
    const Document::Layer& foreground() const { return *ws().GetDocument()->FindLayer(data().foregroundLayerId); }
    std::vector<std::uint8_t> mask() const { return ChromaTest::valuesOf<std::uint8_t>(*foreground().mask); }
    std::vector<std::uint8_t> colour(ChannelId id) const
    {
        return ChromaTest::valuesOf<std::uint8_t>(*ws().GetLayerPixels(data().foregroundLayerId)->channel(id));
    }
    const DataStorage::PixelPlane& original() const { return *ws().GetLayerPixels(data().sourceLayerId); }
    // What the widgets ask for now, with the marks of the current step.
    RefineParams shown() const
    {
        // The serial and noStrokes come from the marks, whatever getParams() put there. noStrokes
        // holds only when both channels are blank, as after a reset or after undoing back to step
        // 0; one stroke of either pen clears it.
        RefineParams p;
        dialog->getParams(p);
        p.strokesSerial = marks->currentStepId();
        const auto m = marks->currentMarks();
        p.noStrokes = DataStorage::channelContentBounds(m.first, IRect(0, 0, kW, kH)).isEmpty() &&
                      DataStorage::channelContentBounds(m.second, IRect(0, 0, kW, kH)).isEmpty();
        return p;
    }
    // The caller supplies the unrefined mask, since the layer's own may already hold a result.
    // Parameters and marks are read at the time of the call, so they must still be the ones under
    // test.
    std::vector<std::uint8_t> expected(const DataStorage::DataChannel& from) const
    {
        return ChromaTest::valuesOf<std::uint8_t>(
            RefineDialogTest::refinedMask(shown(), original(), from, marks->currentMarks()));
    }

    std::unique_ptr<WindowHarness::Window> window;
    std::unique_ptr<RefineEdgeUI> dialog;
    // Both pointers refer to an object the dialog keeps, and are not to be used once the dialog is
    // reset.
    RefineDialogTest::RectMarks* pens = nullptr;
    RefineEdgeUIMarks* marks = nullptr;
};

} // namespace RefineDialogTest
