#pragma once

// The LUT editor: a dialog that edits the two stages of a 3D LUT adjustment's
// LUT, its three 1D curves on a tone-curve widget and its cube as a deformed
// polar colour grid, with a sample view that shows the layer's image through
// the edited LUT.
//
// Opening. The 3D LUT panel constructs the dialog, calls Open with its
// parameter record and image, connects DefferedUpdate, runs the dialog and
// deletes it. Open prepares the controls; FinishOpen (queued with zero delay,
// so it runs once the modal loop has started) measures the histograms,
// restores the polar grid and marks the dialog ready.
//
// Updates. Every edit marks the 1D or 3D stage dirty and either restarts a
// 50 ms single-shot timer (drags, spin boxes) or updates at once (combo
// boxes, buttons). An update rebuilds the dirty stages of editLut, copies it
// into previewLut, installs previewLut into the record (editCount + 1),
// emits DefferedUpdate and asks for a preview of the visible area.
//
// Preview. One background thread renders the visible area of the sample
// view through the installed LUT, at the pyramid level of the zoom, in
// 64 x 64 tiles, skipping tiles already rendered for the same level, edit
// and method. An edit cancels a running preview at once; the LUT is not
// replaced while a run reads it (the update retries every 5 ms until the
// run's end has been handled).
//
// Closing. Cancel and the window's close button put the LUT of the opening
// back into the record (only the first close reverts). OK saves through the
// library and keeps the result. Destroying the dialog sets the preview's
// cancel flag and joins it; the polar grid joins its own jobs.
//
// Threads: everything runs on the GUI thread except PreviewThread::run.

#include "document/lut/editor/LutEditorBase.h"
#include "document/lut/editor/ui/LutEditorForm.h"

#include "document/adjust/Histogram.h"
#include "document/adjust/kernels/CurvePoints.h"
#include "document/adjust/kinds/CurvesParams.h"
#include "document/lut/Lut3D.h"
#include "document/lut/editor/ui/PolarView.h"

#include "cmm/converters/ColorExchange.h"
#include "datastorage/base/Rect.h"
#include "datastorage/base/RectRegion.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"

#include <QColor>
#include <QImage>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class QButtonGroup;
class QLabel;

namespace Ilvex::DataStorage {
class DataPyramid;
} // namespace Ilvex::DataStorage

namespace Ilvex::DataView {
class EyeDropperSession;
class EyeDropperTool;
class MoveTool;
} // namespace Ilvex::DataView

namespace Ilvex::Document {

struct LutEditorSave;

// Colour of a channel's curve: Red (0.9, 0.1, 0), Green (0.2, 0.7, 0), Blue
// (0, 0, 1), Cyan, Magenta and Yellow from CMYK (1, 0, 0, 0.2), (0, 1, 0, 0.2)
// and (0, 0.2, 1, 0), any other id black; with the given alpha.
QColor ChannelCurveColor(int channelId, float alpha);

// Editable control points for a sampled curve with its input scale and
// offset (the stage's rescaling of that channel).
void LutCurveToPoints(const std::vector<float>& curve, float scale, float offset, CurvePoints& out);

// The pyramid level whose scale matches a zoom: 0 at zoom >= 1, level i for
// 1 / 2^(i+1) < zoom <= 1 / 2^i, the last level below that.
int PyramidLevelForZoom(int levelCount, double zoom);
int PyramidLevelForZoom(const DataStorage::DataPyramid& pyramid, double zoom);

// The curve-table size (9..4096) and its slider position (0..2000) on a
// scale linear in four pieces.
int CurveSizeToSlider(int size);
int SliderToCurveSize(int position);

// The cube size a quality level of cboxCubeList gives (2, 9, 17, ...), and
// the level index a cube size selects.
int CubeSizeOfQualityIndex(int index);
int QualityIndexForCubeSize(int size);

class Adj_LUTedit_UI : public LutEditorBase, public Ui_Adj_LUTedit_UIClass {
    Q_OBJECT

public:
    // One channel's edited curve.
    struct sCurveState {
        bool pointsMode = true; // false: a free-hand table
        CurvePoints points;
        std::vector<float> table; // the curve widget's free-hand values, 0..1

        // Points mode with at most two points, except exactly two that are
        // not (0, 0) and (1, 1) (1e-6); or table mode with an empty table.
        bool IsNeutral() const;
        // The same curve as the tone-curve adjustment records it.
        CurveRecord ToRecord() const;
    };

    // The preview's background thread: renders the request's region of
    // source through the request's LUT into result.
    class PreviewThread : public QThread {
    public:
        struct sRequest {
            RectRegion region; // in pixels of the chosen level
            int level = -1;
            int editCount = -1;
            LutPtr lut;
            bool trilinear = false;
        };

        PreviewThread();
        ~PreviewThread() override;

        // Sets the cancel flag (atomically) and waits for the thread.
        void stopAndWait();

        DataStorage::ProgressData progress;
        bool done = false;
        DataStorage::PixelPlane source;
        DataStorage::PixelPlane result;
        RectRegion validRegion;
        RectRegion pendingRegion;
        sRequest lastRequest;
        sRequest request;
        // GUI thread only.
        bool busy = false;
        bool restart = false;
        // How many runs rendered something (tests and the benchmark).
        int renderedRuns = 0;
        // Runs that have returned; released by the thread, acquired by the
        // GUI thread before it reads a run's results.
        std::atomic<int> runsEnded{0};

    protected:
        void run() override;
    };

    explicit Adj_LUTedit_UI(bool isNew, QWidget* parent = nullptr);
    ~Adj_LUTedit_UI() override;

    void Open(Lut3DParams& params, const DataStorage::PixelPlane& image) override;
    void FinishOpen() override;
    bool IsReady() const override { return ready; }
    bool IsClosed() const override { return closed; }
    bool IsNew() const override { return isNew; }
    LutPtr EditedLut() const override { return editLut; }
    LutPtr InstalledLut() const override { return previewLut; }
    LutPtr InitialLut() const override { return initialLut; }
    Lut3DParams* Params() const override { return params; }
    bool FlushPendingUpdate() override;

    // Whether OK may write (new LUTs and user LUTs).
    bool CanSave() const { return canSave; }
    // The colour model and grid read from the record's editor block at
    // opening (0 when none was read).
    int JsonColorSpace() const { return jsonColorSpace; }
    const PolarView::Grid& JsonGrid() const { return jsonGrid; }
    // Marks the dialog closed (OK after a successful save).
    void SetClosed() { closed = true; }

    const std::map<int, sCurveState>& CurveStates() const { return curveStates; }
    int CurrentChannel() const { return currentChannel; }
    int CurveIndex(int channelId) const;
    bool Dirty1D() const { return dirty1D; }
    bool Dirty3D() const { return dirty3D; }
    bool RetryPending() const { return retryPending; }
    // A preview request queued by the end of a run that was asked to restart.
    bool RestartQueued() const { return restartQueued_; }
    const QTimer& UpdateTimer() const { return updateTimer; }
    const std::vector<Histogram>& Histograms() const { return histograms; }
    const QImage& CurveBackground(int channelId) const;
    DataStorage::DataPyramid& SourcePyramid() { return *sourcePyramid; }
    DataStorage::DataPyramid& ResultPyramid() { return *resultPyramid; }
    PreviewThread& Preview() { return *previewThread; }
    DataView::EyeDropperTool& EyeDropper() { return *eyeDropper; }
    DataView::MoveTool& HandTool() { return *moveTool; }
    DataView::EyeDropperSession& EyeDropSession() { return *eyeDropSession; }

    // The pixel at an image point of a pyramid's base level into the swatch
    // and its label; returns the colour shown in the label.
    QColor SampleColor(IPoint pt, DataStorage::DataPyramid& pyramid, colorButton* swatch, QLabel* label);

    void LoadCurveStates();
    void ApplyCurveStates();
    void UpdateChannelControls();
    void UpdateCurveBackground();
    // Cancel and close: the record gets its LUT of the opening back.
    void RevertEdits();

signals:
    // After each handled end of a preview run (tests, tools).
    void PreviewFinished();

public slots:
    void OnFormatChanged(int idx, bool doEmit = true);
    void OnDatasetChanged(bool btn1D, bool doEmit = true);
    void on_btnReset1D_clicked();
    void on_btnRestore1D_clicked();
    void on_btnReset3D_clicked();
    void on_btnRestore3D_clicked();
    void on_btnSave_clicked();
    void on_btnCancel_clicked();
    void on_btnSaveAs_clicked();
    void on_btnSaveHald_clicked();
    void OnChannelsChanged(int index);
    void OnCurveBoxChanged(int index);
    void OnCurveBoxResized();
    void OnCurvesSliderChanged(int stop, float position);
    void OnCubeGridChanged();
    void OnCurrNodeChanged();
    void OnDefferedUpdate();
    void zoomSample(int zoomVal = -1);
    void OnEyeDropMoved(Ilvex::DataStorage::ColorExchange color, Ilvex::IPoint pt, bool mousePressed);
    void viewAreaChanged();
    void previewFinishEvent();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConnectControls();
    void OnCubeSizeChanged(int value);
    void OnQualityChosen(int index);
    void OnHaldLevelChosen(int index);
    void OnCurveSizeChanged(int value);
    void OnCurveSliderMoved(int position);
    // What saving needs of the form.
    LutEditorSave MakeSave();
    void CurveSizeEdited();
    void ShowHaldSize();
    void SetMethod(bool trilinear);
    void setSizesSilently(int curveSize, int cubeSize);
    void SelectGridControls();
    void RequestPreview(IRect visible, double zoom);
    // The black and white positions of a state's curve: (0, 1) when neutral.
    static std::pair<float, float> BlackWhite(const sCurveState& st);

    bool isNew = false;
    bool canSave = false;
    bool initialTrilinear = false;
    LutPtr initialLut;
    LutPtr editLut;
    LutPtr previewLut;
    Lut3DParams* params = nullptr;
    int jsonColorSpace = 0;
    PolarView::Grid jsonGrid;
    bool ready = false;
    bool closed = false;
    int currentChannel = 2;
    std::map<int, sCurveState> curveStates;
    std::map<int, int> curveIndexByChannel;
    bool dirty1D = false;
    std::vector<Histogram> histograms;
    std::map<int, QImage> backgroundCache;
    bool dirty3D = false;
    QTimer updateTimer;
    bool savedOverscroll = false;
    std::unique_ptr<DataStorage::DataPyramid> sourcePyramid;
    std::unique_ptr<DataStorage::DataPyramid> resultPyramid;
    std::unique_ptr<DataView::EyeDropperTool> eyeDropper;
    std::unique_ptr<DataView::MoveTool> moveTool;
    // When the sample's eyedropper picks and stops (then the hand takes over).
    std::unique_ptr<DataView::EyeDropperSession> eyeDropSession;
    bool retryPending = false;
    std::unique_ptr<PreviewThread> previewThread;

    QButtonGroup* methodGroup = nullptr;
    DataStorage::PixelPlane image_; // the image of Open, kept for FinishOpen
    bool opened_ = false;
    bool finished_ = false;
    bool restartQueued_ = false;
};

// Installs the editor's maker (CreateLutEditor then builds this dialog).
void RegisterLutEditor();

} // namespace Ilvex::Document
