#pragma once

// The pencils and the stroke eraser: one tool for four palette entries.
// Mode 1 paints drop marks, 2 transition marks, 3 keep marks into the
// strokes channel of the window's mask data; mode 4 erases them, all of them
// or, by the erase mode, only one kind. The work thread paints into a
// working copy of the strokes channel; the GUI thread publishes the changed
// tiles into the strokes pyramid after every batch of nodes, and each
// finished stroke is one history step that stores the strokes in the
// document. A stroke that changed nothing leaves no step.

#include "filter/tools/ThreadTool.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/DataChannel.h"

#include <atomic>
#include <cstdint>

class QComboBox;
class QFrame;
class QLabel;

namespace Ilvex {

class DataUtils;

class StrokeTool : public ThreadTool {
    Q_OBJECT

public:
    // The erase modes: what the eraser removes.
    enum EraseMode : int { EraseAll = 0, EraseRed = 1, EraseGreen = 2, EraseBlue = 3 };

    explicit StrokeTool(QObject* parent = nullptr);
    ~StrokeTool() override;

    void SetDataUtils(DataUtils* data) { dataUtils_ = data; }
    DataUtils* GetDataUtils() const { return dataUtils_; }

    // The base keys, and "delMode" in mode 4.
    void getToolParameters(ToolParameters& params) override;
    void setToolParameters(const ToolParameters& params) override;
    QWidget* CreateParamsUI() override;

    // Any value is stored; one outside 0..3 makes the eraser paint nothing.
    void SetEraseMode(int mode);
    int EraseModeValue() const { return delMode_.load(std::memory_order_relaxed); }

    void Detach() override;

    // The working copy of the strokes channel (empty until the first stroke
    // and after Detach); read it only while the work thread is idle.
    const DataStorage::DataChannel& WorkChannel() const { return workChannel_; }

    // Work thread: a disc and a capsule of the mode's value into the working
    // copy; a restricted eraser only turns its kind into 0.
    void penCircle(int mode, float cx, float cy, float r);
    void penStroke(int mode, float x0, float y0, float x1, float y1, float r, bool exact);

public slots:
    void modeChanged(int index);
    void SignalFromWorkThread(int code, const void* node) override;
    void AcceptContextUI(bool accepted) override;
    void Retranslate() override;
    void setDefaults() override;

protected:
    void DrawOne(const sStrokeNode& node) override;
    void DrawPair(const sStrokeNode& previous, const sStrokeNode& current) override;
    QWidget* CreateContextUI() override;

private:
    struct ModeRow {
        QFrame* row = nullptr;
        QLabel* label = nullptr;
        QComboBox* box = nullptr;
    };
    void addModeRow(QWidget* owner, ModeRow& row);
    void showModeRows();
    // The value painted and the value the eraser is restricted to (-1 none)
    // for a mode; false when nothing may be painted.
    bool paintRule(int mode, std::uint8_t& value, int& removed) const;

    ModeRow popupMode_;
    ModeRow panelMode_;
    DataUtils* dataUtils_ = nullptr;
    std::atomic<int> delMode_{EraseAll};
    int savedDelMode_ = EraseAll;
    RectRegion pendingRegion_;
    RectRegion strokeRegion_;
    DataStorage::DataChannel workChannel_;
};

} // namespace Ilvex
