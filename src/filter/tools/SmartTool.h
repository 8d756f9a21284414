#pragma once

// The quick-selection brush of the masking window: the user paints over the
// picture and the stroke replaces, adds to or subtracts from the active
// selection. With a tolerance above 0 every dab also floods the connected
// pixels whose colour is close to the colour under the brush, small gaps
// inside the flooded area are closed and the result reaches the selection
// with a slightly softened edge; with tolerance 0 the dabs paint the
// selection directly as soft-edged discs and capsules. Each stroke is one
// history step; one that changed nothing leaves none.

#include "filter/tools/ThreadTool.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"

#include <atomic>

class IlvexParam;
class QButtonGroup;
class QToolButton;

namespace Ilvex {

class DataUtils;

class SmartTool : public ThreadTool {
    Q_OBJECT

public:
    // The stroke modes; the node of a stroke carries the mode it was queued
    // in.
    enum SmartMode : int { ModeReplace = 0, ModeAdd = 1, ModeSubtract = 2 };

    explicit SmartTool(QObject* parent = nullptr);
    ~SmartTool() override;

    void SetDataUtils(DataUtils* data) { dataUtils_ = data; }
    DataUtils* GetDataUtils() const { return dataUtils_; }

    int Lambda() const { return lambda_.load(std::memory_order_relaxed); }
    int Mode() const { return mode_.load(std::memory_order_relaxed); }

    // The base keys, "mode" and "lambda".
    void getToolParameters(ToolParameters& params) override;
    void setToolParameters(const ToolParameters& params) override;
    QWidget* CreateParamsUI() override;

    void Detach() override;
    // For tests: whether the tool holds document-sized working data.
    bool HoldsWorkingImages() const;

public slots:
    // 0..2 (a stored value outside is clamped).
    void setMode(int mode);
    // The tolerance, 0..100.
    void setLambda(int lambda);
    virtual void modeChanged();
    void SignalFromWorkThread(int code, const void* node) override;
    void AcceptContextUI(bool accepted) override;
    void Retranslate() override;
    void setDefaults() override;

protected:
    void OnLockedCall(void* arg) override;
    void DrawOne(const sStrokeNode& node) override;
    void DrawPair(const sStrokeNode& previous, const sStrokeNode& current) override;
    void Apply(int toolType) override;
    QWidget* CreateContextUI() override;

private:
    struct Rows {
        QWidget* owner = nullptr;
        IlvexParam* tolerance = nullptr;
        QToolButton* replace = nullptr;
        QToolButton* add = nullptr;
        QToolButton* subtract = nullptr;
        QButtonGroup* group = nullptr;
    };
    void buildRows(Rows& rows, QWidget* owner, bool panel);
    void showMode(Rows& rows);
    bool hasActiveSelection() const;
    void beginStroke(int mode);
    void updateStroke();

    DataUtils* dataUtils_ = nullptr;
    std::atomic<int> lambda_{25};
    std::atomic<int> mode_{ModeReplace};
    int savedLambda_ = 25;
    int savedMode_ = ModeReplace;
    Rows popupRows_;
    Rows panelRows_;
    RectRegion pendingRegion_;
    RectRegion strokeRegion_;
    IPoint selectionOffset_{0, 0};
    DataStorage::DataChannel workSelection_;
    DataStorage::DataChannel binaryMap_;
    DataStorage::PixelPlane image_;
    // The flood needs the picture at the document's size; without it the
    // stroke paints as with tolerance 0.
    bool floodUsable_ = false;
};

} // namespace Ilvex
