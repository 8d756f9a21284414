#pragma once

// The five brushes of the masking window in one tool: the magic brush (mode
// 6), the restore brush (7), the erase-opacity brush (8), the blur brush (9)
// and the desaturation brush (10). They edit the foreground layer of the
// masking document, its mask and for some brushes its colours. The work
// thread places dabs into a coverage channel and turns the coverage into
// work-mask and work-pixel values by the mode's rule, always from snapshots
// of the stroke's start; the GUI thread copies the changed tiles into the
// document after every batch. Each stroke is one history step; a stroke
// that changed nothing leaves none.

#include "filter/tools/ThreadTool.h"

#include "filter/tools/brush/BrushDabs.h"
#include "filter/tools/brush/BrushRules.h"
#include "filter/tools/brush/MagicColorModel.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <vector>

class IlvexDualParam;
class IlvexParam;
class IlvexParamDouble;
class QAbstractButton;
class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QToolButton;
class colorButton;

namespace Ilvex {

class DataUtils;

// The brushes' own parameters (size and hardness belong to the base).
struct BrushParameters {
    int penOpacity = 100;  // percent, 1..100: modes 7, 8, 10
    double blurRadius = 1.5; // pixels, 0.5..15: mode 9
    bool sampling = false;   // mode 8
    int tolerance = 20;      // percent, 1..100: mode 8
    bool erasedecont = false; // mode 8, no widget
    int magicMode = 3;       // 1 Clean, 2 Repair, 3 Calculate: mode 6
    int threshold = 10;      // 0..100, at least 10 below transition
    int transition = 90;     // 0..100
    int alphaPower = 0;      // -50..50
    bool decont = false;     // Foreground Recovery
    int recovery = 50;       // percent, 0..100
    int recoveryColor = 0;   // ARGB
    bool useLab = false;
    bool useWeight = false;
};

class BrushTool : public ThreadTool {
    Q_OBJECT

public:
    explicit BrushTool(QObject* parent = nullptr);
    ~BrushTool() override;

    void SetDataUtils(DataUtils* data) { dataUtils_ = data; }
    DataUtils* GetDataUtils() const { return dataUtils_; }
    // The window's keep and drop colour lists, shown at the top of the
    // panel for the magic brush; not owned.
    void SetOptionsWidget(QWidget* widget) { optionsWidget_ = widget; }
    QWidget* GetOptionsWidget() const { return optionsWidget_; }

    const BrushParameters& Parameters() const { return params_; }
    double BlurRadius() const { return blurRadius_.load(std::memory_order_relaxed); }

    void getToolParameters(ToolParameters& params) override;
    void setToolParameters(const ToolParameters& params) override;
    QWidget* CreateParamsUI() override;

    void Detach() override;

    // For tests: whether the tool holds working images (none once detached).
    bool HoldsWorkingImages() const;
    // The stroke's accumulated coverage; read it only while the work thread
    // is idle.
    const DataStorage::DataChannel& Coverage() const { return coverage_; }

public slots:
    void setPenOpacity(int opacity);
    void setBlurRadius(double radius);
    void setSampling(bool on);
    void setTolerance(int tolerance);
    void setEraseDecont(bool on);
    void setAlphaPower(int power);
    void setRecovery(int recovery);
    void setRecoveryColor(int argb);
    void setMagicLab(bool on);
    void setMagicWeight(bool on);
    void setDecont(bool on);
    void setThresholds(int threshold, int transition);
    void setMagicMode(int mode);
    void modeChanged();
    void emitPicker();
    void getRecoveryColor();

    void SignalFromWorkThread(int code, const void* node) override;
    void AcceptContextUI(bool accepted) override;
    void Retranslate() override;
    void setDefaults() override;

signals:
    void pickerClicked(QAbstractButton* button);
    void weightsToggled(bool on);

protected:
    // The colour lists' frame changes its width with the panel's scroll bar.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void DrawOne(const sStrokeNode& node) override;
    void DrawPair(const sStrokeNode& previous, const sStrokeNode& current) override;
    void Apply(int toolType) override;
    QWidget* CreateContextUI() override;

private:
    // One place the parameters are edited: the panel or the popup.
    struct Rows {
        QWidget* owner = nullptr;
        IlvexParam* strength = nullptr;
        IlvexParamDouble* blur = nullptr;
        QFrame* samplingFrame = nullptr;
        QCheckBox* sampling = nullptr;
        IlvexParam* tolerance = nullptr;
        QFrame* magicFrame = nullptr;
        QCheckBox* useLab = nullptr;
        QCheckBox* useWeights = nullptr;
        // The panel's pair of check boxes beside the colour lists' icons:
        // side by side where their texts fit, else one above the other.
        QBoxLayout* checks = nullptr;
        QToolButton* clean = nullptr;
        QToolButton* calculate = nullptr;
        QToolButton* repair = nullptr;
        QButtonGroup* modes = nullptr;
        QGroupBox* fineTuning = nullptr;
        IlvexDualParam* thresholds = nullptr;
        IlvexParam* sensitivity = nullptr;
        QGroupBox* recoveryGroup = nullptr;
        colorButton* recoveryColor = nullptr;
        IlvexParam* recovery = nullptr;
    };

    void buildRows(Rows& rows, QWidget* owner, bool panel);
    void showValues(Rows& rows);
    void showVisibility(Rows& rows);
    void retranslateRows(Rows& rows);
    // Puts the panel's check boxes side by side when the row of the colour
    // lists' icons has the room their texts need, else one above the other,
    // and lets the panel's height follow.
    void arrangeChecks();
    template <class F>
    void forRows(F f)
    {
        for (Rows* r : {&popupRows_, &panelRows_})
            if (r->owner)
                f(*r);
    }
    // The values of the current mode's group, from a set (Set Defaults and
    // a rejected popup).
    void restoreModeValues(const BrushParameters& from);

    // Stroke start, on the GUI thread; false when the stroke may not begin.
    bool beginStroke(int mode, const DPoint& press);
    void updateStroke();
    // Prepares the tiles of the work rectangle not yet prepared in this
    // stroke (the whole rectangle at the first Apply).
    template <class F>
    void prepareTiles(const IRect& workRect, F prepare);
    void releaseWorkingImages();

    DataUtils* dataUtils_ = nullptr;
    QPointer<QWidget> optionsWidget_;
    BrushParameters params_;
    BrushParameters saved_;
    // Read by the blur rule on the work thread.
    std::atomic<double> blurRadius_{1.5};
    Rows popupRows_;
    Rows panelRows_;

    // Stroke state (see the class comment).
    DataStorage::DataChannel startMask_;
    DataStorage::PixelPlane startPixels_;
    DataStorage::DataChannel workMask_;
    DataStorage::PixelPlane workPixels_;
    RectRegion pendingRegion_;
    RectRegion strokeRegion_;
    RectRegion applyRegion_;
    BrushDabs dabs_;
    DataStorage::DataChannel coverage_;
    DataStorage::DataChannel appliedCoverage_;
    DataStorage::DataChannel auxChannel_;
    DataStorage::PixelPlane auxPlane_;
    DataStorage::PixelPlane sourcePixels_;
    bool tilesPrepared_ = false;
    std::vector<std::uint8_t> tileFlags_;
    float strokeOpacity_ = 1.0f;
    int strokeMode_ = 0;
    bool strokeErasedecont_ = false;
    EraseSampling eraseSampling_;
    BlurKernels blurKernels_;
    MagicColorModel magic_;
};

} // namespace Ilvex
