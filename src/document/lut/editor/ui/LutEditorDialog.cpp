#include "document/lut/editor/ui/LutEditorDialog.h"

#include "document/adjust/panels/DrawHistogramImage.h"
#include "document/adjust/widgets/CurvesWidget.h"

#include "datastorage/pyramid/DataPyramid.h"
#include "dataview/tools/EyeDropperTool.h"
#include "dataview/tools/MoveTool.h"
#include "dataview/window/ImageWindow.h"
#include "gpu/FastViewport.h"
#include "gui/ColorButton.h"
#include "kernel/IlvexApplication.h"
#include "style/ExtendedColor.h"
#include "style/scale/Scaling.h"

#include <QButtonGroup>
#include <QCloseEvent>

namespace Ilvex::Document {

QColor ChannelCurveColor(int, float) { return QColor(); }
void LutCurveToPoints(const std::vector<float>&, float, float, CurvePoints& out) { out.clear(); }
int PyramidLevelForZoom(int, double) { return 0; }
int PyramidLevelForZoom(const DataStorage::DataPyramid&, double) { return 0; }
int CurveSizeToSlider(int) { return 0; }
int SliderToCurveSize(int) { return 9; }
int CubeSizeOfQualityIndex(int) { return 2; }
int QualityIndexForCubeSize(int) { return 0; }

bool Adj_LUTedit_UI::sCurveState::IsNeutral() const { return true; }

Adj_LUTedit_UI::PreviewThread::PreviewThread() = default;
Adj_LUTedit_UI::PreviewThread::~PreviewThread() { stopAndWait(); }
void Adj_LUTedit_UI::PreviewThread::stopAndWait()
{
    progress.cancel.exchange(true);
    wait();
}
void Adj_LUTedit_UI::PreviewThread::run() {}

Adj_LUTedit_UI::Adj_LUTedit_UI(bool isNew_, QWidget* parent)
    : LutEditorBase(parent), isNew(isNew_), sourcePyramid(std::make_unique<DataStorage::DataPyramid>()),
      resultPyramid(std::make_unique<DataStorage::DataPyramid>()),
      eyeDropper(std::make_unique<DataView::EyeDropperTool>()), moveTool(std::make_unique<DataView::MoveTool>()),
      previewThread(std::make_unique<PreviewThread>())
{
}

Adj_LUTedit_UI::~Adj_LUTedit_UI() { previewThread->stopAndWait(); }

void Adj_LUTedit_UI::Open(Lut3DParams& p, const DataStorage::PixelPlane&) { params = &p; }
void Adj_LUTedit_UI::FinishOpen() { ready = true; }
bool Adj_LUTedit_UI::FlushPendingUpdate() { return true; }
int Adj_LUTedit_UI::CurveIndex(int) const { return -1; }
const QImage& Adj_LUTedit_UI::CurveBackground(int) const
{
    static const QImage none;
    return none;
}
QColor Adj_LUTedit_UI::SampleColor(IPoint, DataStorage::DataPyramid&, colorButton*, QLabel*) { return QColor(); }
void Adj_LUTedit_UI::LoadCurveStates() {}
void Adj_LUTedit_UI::ApplyCurveStates() {}
void Adj_LUTedit_UI::UpdateChannelControls() {}
void Adj_LUTedit_UI::UpdateCurveBackground() {}
void Adj_LUTedit_UI::RevertEdits() {}
void Adj_LUTedit_UI::OnFormatChanged(int, bool) {}
void Adj_LUTedit_UI::OnDatasetChanged(bool, bool) {}
void Adj_LUTedit_UI::on_btnReset1D_clicked() {}
void Adj_LUTedit_UI::on_btnRestore1D_clicked() {}
void Adj_LUTedit_UI::on_btnReset3D_clicked() {}
void Adj_LUTedit_UI::on_btnRestore3D_clicked() {}
void Adj_LUTedit_UI::on_btnSave_clicked() {}
void Adj_LUTedit_UI::on_btnCancel_clicked() {}
void Adj_LUTedit_UI::on_btnSaveAs_clicked() {}
void Adj_LUTedit_UI::on_btnSaveHald_clicked() {}
void Adj_LUTedit_UI::OnChannelsChanged(int) {}
void Adj_LUTedit_UI::OnCurveBoxChanged(int) {}
void Adj_LUTedit_UI::OnCurveBoxResized() {}
void Adj_LUTedit_UI::OnCurvesSliderChanged(int, float) {}
void Adj_LUTedit_UI::OnCubeGridChanged() {}
void Adj_LUTedit_UI::OnCurrNodeChanged() {}
void Adj_LUTedit_UI::OnDefferedUpdate() {}
void Adj_LUTedit_UI::zoomSample(int) {}
void Adj_LUTedit_UI::OnEyeDropMoved(DataStorage::ColorExchange, IPoint, bool) {}
void Adj_LUTedit_UI::viewAreaChanged() {}
void Adj_LUTedit_UI::previewFinishEvent() {}
void Adj_LUTedit_UI::closeEvent(QCloseEvent* event) { event->accept(); }
bool Adj_LUTedit_UI::eventFilter(QObject* watched, QEvent* event) { return LutEditorBase::eventFilter(watched, event); }
void Adj_LUTedit_UI::ConnectControls() {}
void Adj_LUTedit_UI::OnCubeSizeChanged(int) {}
void Adj_LUTedit_UI::OnQualityChosen(int) {}
void Adj_LUTedit_UI::OnHaldLevelChosen(int) {}
void Adj_LUTedit_UI::OnCurveSizeChanged(int) {}
void Adj_LUTedit_UI::OnCurveSliderMoved(int) {}
void Adj_LUTedit_UI::ShowHaldSize() {}
void Adj_LUTedit_UI::SetMethod(bool) {}
void Adj_LUTedit_UI::ScheduleUpdate() {}

void RegisterLutEditor()
{
    SetLutEditorMaker([](bool isNew, QWidget* parent) -> LutEditorBase* { return new Adj_LUTedit_UI(isNew, parent); });
}

} // namespace Ilvex::Document
