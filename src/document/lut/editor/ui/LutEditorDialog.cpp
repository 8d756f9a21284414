/*
 * Runs the dialog that edits a LUT's 1D curves and 3D cube. Control handlers mark a stage dirty
 * and either start a short timer or update at once; OnDefferedUpdate then rebuilds the dirty
 * stages in editLut, copies the result to previewLut and publishes it through params. A worker
 * thread renders the visible part of the sample with that table, and previewFinishEvent copies the
 * new tiles into the shown pyramid. While the worker is busy previewLut must not change, so an
 * update arriving then cancels the run and tries again. Open comes first and FinishOpen follows
 * from the event loop; until it sets ready, nothing is published.
 */
#include "document/lut/editor/ui/LutEditorDialog.h"
#include "kernel/ThreadStart.h"

#include "document/adjust/kernels/CurvesLUT.h"
#include "document/adjust/kinds/CurvesParams.h"
#include "document/adjust/panels/CurvesPanel.h"
#include "document/adjust/panels/DrawHistogramImage.h"
#include "document/adjust/widgets/CurvesWidget.h"
#include "document/effects/ChannelNames.h"
#include "document/lut/Lut3DKernel.h"
#include "document/lut/editor/PolarGrid.h"
#include "document/lut/editor/ui/LutEditorSaving.h"

#include "cmm/profile/BuiltinProfiles.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "dataview/tools/EyeDropperSession.h"
#include "dataview/tools/EyeDropperTool.h"
#include "dataview/tools/MoveTool.h"
#include "dataview/window/ImageWindow.h"
#include "gpu/FastViewport.h"
#include "gui/ColorButton.h"
#include "gui/GeneralSlider.h"
#include "gui/RangeGradientSlider.h"
#include "kernel/ProductInfo.h"
#include "style/ExtendedColor.h"
#include "style/base/IlvexStyle.h"
#include "style/scale/Scaling.h"
#include "style/widgets/WidgetUtils.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace Ilvex::Document {

namespace {

// Restarting the timer postpones it, so a drag that sends changes faster than this updates once it
// pauses.
constexpr int kUpdateDelayMs = 50;
constexpr int kRetryDelayMs = 5;
constexpr int kTileAlign = 64;
// The position in this array is also the index into the LUT's curves, scale1D and offset1D, so the
// order must stay red, green, blue.
constexpr int kCurveChannels[3] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
// The numbers of the quality levels of cboxCubeList.
constexpr int kQualityNumbers[8] = {2, 8, 16, 24, 32, 64, 128, 256};
// Row i of the quality list pairs name i with number i of the table above; both need the same
// length and order.
const char* const kQualityNames[8] = {"Minimum", "Very Low", "Low", "Normal", "Middle", "High", "Very High", "Maximum"};
constexpr int kGridSizes[7] = {6, 8, 12, 16, 20, 24, 32};
constexpr int kModels[4] = {PolarColorSpace_HSL, PolarColorSpace_HCY, PolarColorSpace_Lab, PolarColorSpace_YUV};

// Halves move away from zero: 2.5 gives 3 and −2.5 gives −3.
int roundHalfAway(double v)
{
    return int(std::lround(v));
}

// The dialog's texts are translated in the form's context.
QString formText(const char* text)
{
    return QCoreApplication::translate("Adj_LUTedit_UIClass", text);
}

// Created at the first call and then shared by later ones, so sampling colours under the pointer
// does not build a profile each time.
const CMM::cProfile::ptr_t& srgbProfile()
{
    static const CMM::cProfile::ptr_t profile = CMM::CreateSRGBProfile();
    return profile;
}

// Finds a row by its data, −1 when absent. Separators carry no data, and an invalid variant
// converts to 0, so without the validity test a search for 0 could stop at a separator.
int comboIndexOfData(const QComboBox* combo, int value)
{
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant d = combo->itemData(i);
        if (d.isValid() && d.toInt() == value)
            return i;
    }
    return -1;
}

} // namespace

QColor ChannelCurveColor(int channelId, float alpha)
{
    // The tone-curve panel's colours; ids it leaves transparent are black
    // here.
    const double a = std::clamp(double(alpha), 0.0, 1.0);
    if (channelId > 11) {
        QColor black(Qt::black);
        black.setAlphaF(a);
        return black;
    }
    return Adj_CurvesUI::ChannelColor(channelId, a);
}

// Turns a sampled LUT curve into editable points. The curve is first brought to 256 levels in
// 0..255, then TableToCurvePoints looks for points that describe them; if it finds none, eleven
// evenly spaced samples serve instead. An empty curve gives an empty list.
void LutCurveToPoints(const std::vector<float>& curve, float scale, float offset, CurvePoints& out)
{
    out.clear();
    const int n = int(curve.size());
    if (n == 0)
        return;
    const int b = std::max(n - 1, 0);
    // Reads the curve at input u: scale and offset map u to 0..1, which is stretched over the
    // entries and interpolated linearly. With 25 entries, scale 1 and offset 0, u = 0.51 gives t =
    // 12.24, so entry 12 plus 0.24 of the step to entry 13.
    auto value = [&](float u) {
        const float t = std::clamp(u * scale + offset, 0.0f, 1.0f) * float(b);
        const int i = int(std::floor(t));
        // At the upper end t equals b and entry i + 1 does not exist; the last entry is returned
        // directly. This also covers a curve of one entry, where b is 0.
        if (i < b) {
            const float f = t - float(i);
            return curve[std::size_t(i)] + (curve[std::size_t(i) + 1] - curve[std::size_t(i)]) * f;
        }
        return curve[std::size_t(b)];
    };
    std::vector<int> table(256, 0);
    // Curves of 3 to 64 entries are taken as spline nodes, which rounds the corners between their
    // few samples. Shorter and longer ones are sampled as they are.
    if (n < 3 || n > 64) {
        for (int i = 0; i < 256; ++i)
            table[std::size_t(i)] = roundHalfAway(double(value(float(i) / 255.0f)) * 255.0);
    } else {
        CurvePoints points;
        for (int i = 0; i < n; ++i) {
            const float u = float(i) / float(n - 1);
            points.push_back({u, value(u)});
        }
        CurvePointsToTable(points, table, 256, 256);
    }
    if (TableToCurvePoints(out, table, 256))
        return;
    // Drops whatever the failed attempt left in out before the eleven samples at 0, 0.1 … 1 are
    // added.
    out.clear();
    for (int i = 0; i <= 10; ++i) {
        const float u = float(i) / 10.0f;
        out.push_back({u, value(u)});
    }
}

// Picks the coarsest of c levels that still has at least the resolution shown, level i being 2^−i
// of full size. With c = 5, zoom 0.3 lies in (0.25, 0.5] and gives level 1; exactly 0.25 belongs
// to the next interval and gives level 2. Zooms at or below 1/16 end at level 4, and a pyramid of
// one level gives 0.
int PyramidLevelForZoom(int c, double z)
{
    if (z >= 1.0)
        return 0;
    if (c <= 1)
        return std::max(c - 1, 0);
    for (int i = 0; i <= c - 2; ++i) {
        const double upper = std::ldexp(1.0, -i);
        const double lower = std::ldexp(1.0, -(i + 1));
        if (lower < z && z <= upper)
            return i;
    }
    return c - 1;
}

int PyramidLevelForZoom(const DataStorage::DataPyramid& pyramid, double zoom)
{
    return PyramidLevelForZoom(pyramid.levelCount(), zoom);
}

// Maps a curve size to the slider's 0..2000 in four straight pieces, so small sizes get the finest
// control: 1024 lies at 1000, 2048 at 1500, 3072 at 1750 and 4096 at 2000. A size of 25 becomes
// 16000 / 1015 = 15.8, hence 16.
int CurveSizeToSlider(int a)
{
    a = std::clamp(a, 9, 4096);
    double x;
    if (a <= 1024)
        x = double(a - 9) / 1015.0;
    else if (a <= 2048)
        x = 1.0 + double(a - 1024) / 2048.0;
    else if (a <= 3072)
        x = 1.5 + double(a - 2048) / 4096.0;
    else
        x = 1.75 + double(a - 3072) / 4096.0;
    return roundHalfAway(1000.0 * x);
}

// Inverse of the mapping above, piece by piece; position 16 gives 9 + 16.24 and so 25 again. In
// the upper pieces one position spans two to four sizes, so a size does not always survive the
// round trip. A changed breakpoint must be changed in both functions.
int SliderToCurveSize(int position)
{
    const double x = std::clamp(position, 0, 2000) / 1000.0;
    double a;
    if (x <= 1.0)
        a = 9.0 + x * 1015.0;
    else if (x <= 1.5)
        a = 1024.0 + (x - 1.0) * 2048.0;
    else if (x <= 1.75)
        a = 2048.0 + (x - 1.5) * 4096.0;
    else
        a = 3072.0 + (x - 1.75) * 4096.0;
    return std::clamp(roundHalfAway(a), 9, 4096);
}

// Levels 1 to 5 get one node more than their number: 8 becomes 9, 32 becomes 33, 64 becomes 65.
// The smallest level stays at 2 nodes and the two largest at 128 and 256.
int CubeSizeOfQualityIndex(int index)
{
    index = std::clamp(index, 0, 7);
    const int n = kQualityNumbers[index];
    return index > 0 && n <= 64 ? n + 1 : n;
}

// Accepts a level's number as well as that number plus one, so 32 and 33 both show level 4. Sizes
// between levels show the lower one: for 50 the first larger number is 64 at index 5, which gives
// 4. Sizes 3 to 8 count as level 1, and those above 257 as level 7.
int QualityIndexForCubeSize(int v)
{
    if (v <= 2)
        return 0;
    if (v <= 8)
        return 1;
    for (int i = 0; i < 8; ++i)
        if (v == kQualityNumbers[i] || v == kQualityNumbers[i] + 1)
            return i;
    for (int i = 0; i < 8; ++i)
        if (kQualityNumbers[i] > v)
            return std::max(i - 1, 0);
    return 7;
}

// Asks the record for its default test, so the dialog and the curve table code share one notion of
// an untouched curve.
bool Adj_LUTedit_UI::sCurveState::IsNeutral() const
{
    return ToRecord().IsDefault();
}

// Copies points and table alike; splineMode tells the reader which of the two counts.
CurveRecord Adj_LUTedit_UI::sCurveState::ToRecord() const
{
    CurveRecord r;
    r.splineMode = pointsMode;
    r.points = points;
    r.table = table;
    return r;
}

// ---- the preview thread ----

Adj_LUTedit_UI::PreviewThread::PreviewThread() = default;

Adj_LUTedit_UI::PreviewThread::~PreviewThread()
{
    // Must happen in this class's destructor: run() works on members declared here, and a QThread
    // must not be destroyed while it runs.
    stopAndWait();
}

void Adj_LUTedit_UI::PreviewThread::stopAndWait()
{
    // The flag comes first, otherwise wait() would last until the whole region is rendered. It
    // stays set afterwards; RequestPreview resets it before the next start.
    progress.cancel.exchange(true);
    wait();
}

void Adj_LUTedit_UI::PreviewThread::run()
{
    // Every exit publishes what the run wrote; the GUI thread reads it after
    // an acquire of this count (Qt's own hand-off of finished() is not one a
    // race detector sees).
    struct Ended {
        std::atomic<int>& count;
        ~Ended() { count.fetch_add(1, std::memory_order_release); }
    } ended{runsEnded};
    // A different size means another pyramid level or image, so the plane is started again from
    // the source before tiles are written into it.
    if (result.size() != source.size())
        result = source;
    // Tiles rendered for another level, edit count or interpolation no longer match, so both the
    // finished and the not yet shown tiles are forgotten and get rendered again.
    if (result.size() != source.size() || request.level != lastRequest.level ||
        request.editCount != lastRequest.editCount || request.trilinear != lastRequest.trilinear) {
        validRegion = RectRegion();
        pendingRegion = RectRegion();
    }
    // What is left after subtracting the finished tiles is the work of this run; scrolling by a
    // little therefore renders just the newly exposed part.
    RectRegion w = request.region;
    w.alignTo(kTileAlign, true);
    for (const IRect& r : validRegion.rects())
        w.subtract(r);
    // An empty remainder still counts as done, because tiles of an earlier run may wait in
    // pendingRegion. A cancelled run is marked done here too; the finish handler tests the cancel
    // flag itself.
    if (w.isEmpty() || progress.cancel.load()) {
        done = true;
        return;
    }
    const LutPtr lut = request.lut;
    // On failure or cancellation the function leaves before the regions are updated, so half
    // written tiles are not taken for finished ones and done stays false.
    if (!lut || !ApplyLut3D(lut, request.trilinear, source, result, w, &progress))
        return;
    lastRequest = request;
    lastRequest.region = w;
    validRegion.unite(w);
    // Collects tiles until the GUI thread has copied them. If a run ends while a restart is
    // wanted, its tiles stay here and are shown after the next run, provided the settings are
    // still the same.
    pendingRegion.unite(w);
    ++renderedRuns;
    done = true;
}

// ---- construction ----

Adj_LUTedit_UI::Adj_LUTedit_UI(bool isNew_, QWidget* parent)
    : LutEditorBase(parent), isNew(isNew_), sourcePyramid(std::make_unique<DataStorage::DataPyramid>()),
      resultPyramid(std::make_unique<DataStorage::DataPyramid>()),
      eyeDropper(std::make_unique<DataView::EyeDropperTool>()), moveTool(std::make_unique<DataView::MoveTool>()),
      eyeDropSession(std::make_unique<DataView::EyeDropperSession>(eyeDropper.get())),
      previewThread(std::make_unique<PreviewThread>())
{
    setupUi(this);
    installEventFilter(new ShowAdjustFilter(this));
    sboxCurveSize->setFixedWidth(50);
    sboxCubeSize->setFixedWidth(50);
    sboxZOff->setFixedWidth(roundHalfAway(36.0 * Style::scaleFactor()));

    const QColor background = Style::extendedColor(66, QColor(136, 136, 136));
    viewSample->SetBackgroundColor(background);
    framePolarView->setBackgroundColor(background);

    // The stack follows the tab index from the connection below on, so the pages must stand in the
    // same order as the tabs; both are set to the cube before that.
    tabWidget->setCurrentWidget(tabCube);
    stackedWidget->setCurrentWidget(pageCube);
    connect(tabWidget, &QTabWidget::currentChanged, stackedWidget, &QStackedWidget::setCurrentIndex);

    // Size controls.
    for (int i = 0; i < 8; ++i)
        cboxCubeList->addItem(formText(kQualityNames[i]), kQualityNumbers[i]);
    // None takes row 0 and the separator row 1, so Hald level 2 stands in row 2 and each further
    // level in the row of its own number.
    cboxHaldLevel->addItem(formText("None"), 0);
    cboxHaldLevel->insertSeparator(1);
    for (int level = 2; level <= 16; ++level)
        cboxHaldLevel->addItem(QString::number(level), level);
    cboxFormat->addItem(QStringLiteral(".3dl"), int(LutFileKind_3dl));
    cboxFormat->addItem(QStringLiteral(".cube (Ir)"), int(LutFileKind_CubeDomain));
    cboxFormat->addItem(QStringLiteral(".cube (Re)"), int(LutFileKind_CubeRange));
    cboxFormat->setCurrentIndex(0);
    for (int model : kModels)
        cboxCSpace->addItem(PolarView::ColorSpaceNames().at(model), model);
    cboxCSpace->setCurrentIndex(0);
    for (int n : kGridSizes)
        cboxGridSize->addItem(QString::number(n), n);
    cboxGridSize->setCurrentIndex(std::max(comboIndexOfData(cboxGridSize, framePolarView->sectors()), 0));

    methodGroup = new QButtonGroup(this);
    methodGroup->addButton(radioTrilinear);
    methodGroup->addButton(radioTetrahedral);

    for (int channel : kCurveChannels) {
        cbChannel->addItem(QString::fromLatin1(ChannelIdName(channel)), channel);
        // The widget numbers its curves itself; the map leads from channel id to that number, and
        // CurveIndex reads it.
        curveIndexByChannel[channel] = curveBox->AddCurve(ChannelCurveColor(channel, 1.0f), false);
    }
    curveBox->SetPointShape(2);

    updateTimer.setSingleShot(true);
    updateTimer.setInterval(kUpdateDelayMs);
    for (QFrame* line : {line_sample_T, line_sample_L, line_sample_R, line_bottom})
        Style::makeSeparatorLine(line, true);
    Style::setButtonSkin(btnSampleEyedrop, "tools/eyedropper", "ToolType", QSize(27, 27));
    Style::setButtonSkin(btnSampleHandTool, "tools/hand", "ToolType", QSize(27, 27));
    // The row data drives the zoom: −2 and −1 name the two fitting modes, positive values are
    // percentages. zoomSample and eventFilter depend on these numbers.
    cbSampleZoom->addItem(QCoreApplication::translate("SampleTab", "Fit To View"), -2);
    cbSampleZoom->addItem(QCoreApplication::translate("SampleTab", "Fill View"), -1);
    cbSampleZoom->insertSeparator(2);
    for (int z : {10, 25, 50, 75, 100, 150, 200})
        cbSampleZoom->addItem(QStringLiteral("%1%").arg(z), z);
    cbSampleZoom->setCurrentIndex(1);
    for (colorButton* swatch : {currentOrigin, currentRColor}) {
        swatch->setClickMode(2);
        swatch->setColor(0);
    }

    if (GPU::FastViewport* vp = viewSample->GetViewport()) {
        // Both pyramids lie at the same place in the view; the result is shown at first, and the
        // Before box switches between them. The viewport gets raw pointers, which the destructor
        // takes back.
        vp->ConnectSource(sourcePyramid.get(), DPoint(0, 0), 0, 1, nullptr, 1.0f);
        vp->ConnectSource(resultPyramid.get(), DPoint(0, 0), 0, 1, nullptr, 1.0f);
        checkBefore->setChecked(false);
        vp->SetSourceVisible(resultPyramid.get(), true, false);
    }

    eyeDropper->liveColor = true;
    connect(eyeDropper.get(), &DataView::EyeDropperTool::currentColor, this, &Adj_LUTedit_UI::OnEyeDropMoved);
    connect(eyeDropper.get(), &DataView::EyeDropperTool::disconnected, framePolarView, &PolarView::clearEyeDrop);
    // The picking ends as every eyedropper's does; the hand takes the view.
    eyeDropSession->AddButton(btnSampleEyedrop);
    eyeDropSession->SetToolAfter(moveTool.get());
    connect(eyeDropSession.get(), &DataView::EyeDropperSession::ended, this,
            [this] { btnSampleHandTool->setChecked(true); });
    connect(this, &QDialog::finished, eyeDropSession.get(), &DataView::EyeDropperSession::Stop);

    ConnectControls();
    viewSample->installEventFilter(this);
}

void Adj_LUTedit_UI::ConnectControls()
{
    // The lists that change the grid or cube use activated, which Qt sends for a user's choice but
    // not for setCurrentIndex. The dialog can thus select rows itself without starting an edit;
    // controls that do signal program changes are guarded by blockers or by ready.
    connect(sboxCurveSize, qOverload<int>(&QSpinBox::valueChanged), this, &Adj_LUTedit_UI::OnCurveSizeChanged);
    connect(sldrCurveSize, &QSlider::valueChanged, this, &Adj_LUTedit_UI::OnCurveSliderMoved);
    connect(sboxCubeSize, qOverload<int>(&QSpinBox::valueChanged), this, &Adj_LUTedit_UI::OnCubeSizeChanged);
    // The slider holds 100 · log2 of the node count, so equal steps multiply the size equally:
    // position 464 gives 2^4.64 = 24.9, hence 25 nodes.
    connect(sldrCubeSize, &QSlider::valueChanged, this,
            [this](int value) { sboxCubeSize->setValue(roundHalfAway(std::exp2(value / 100.0))); });
    connect(cboxCubeList, qOverload<int>(&QComboBox::activated), this, &Adj_LUTedit_UI::OnQualityChosen);
    connect(cboxHaldLevel, qOverload<int>(&QComboBox::activated), this, &Adj_LUTedit_UI::OnHaldLevelChosen);
    connect(cboxFormat, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { OnFormatChanged(index, true); });
    connect(radio1D, &QCheckBox::clicked, this, [this] { OnDatasetChanged(true, true); });
    connect(radio3D, &QCheckBox::clicked, this, [this] { OnDatasetChanged(false, true); });
    connect(cboxCSpace, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        const int m = cboxCSpace->itemData(index).toInt();
        if (m != int(framePolarView->colorSpace())) {
            framePolarView->setColorSpace(PolarView::eColorSpace(m));
            dirty3D = true;
            OnDefferedUpdate();
        }
    });
    connect(cboxGridSize, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        const int n = cboxGridSize->itemData(index).toInt();
        if (n != framePolarView->sectors()) {
            // Circles equal sectors up to 12 and stay at 12 beyond: 8 sectors give 8 circles, 32
            // give 12. PolarGridFromJson accepts just such shapes, so this rule must agree with
            // it. The new grid starts with zero offsets.
            framePolarView->setGridSize(n, std::min(n, 12));
            dirty3D = true;
            OnDefferedUpdate();
        }
    });
    connect(framePolarView, &PolarView::valueChanged, this, &Adj_LUTedit_UI::OnCubeGridChanged);
    connect(framePolarView, &PolarView::currNodeChanged, this, &Adj_LUTedit_UI::OnCurrNodeChanged);
    connect(sldrZOff, &QSlider::valueChanged, this,
            [this](int value) { framePolarView->setCurrZOff(float(value) / 100.0f, true); });
    // Slider and spin box drive each other. This comes to rest because setValue with an unchanged
    // value sends no signal.
    connect(sboxZOff, qOverload<int>(&QSpinBox::valueChanged), sldrZOff, &QSlider::setValue);
    connect(sldrZOff, &QSlider::valueChanged, sboxZOff, &QSpinBox::setValue);
    connect(btnSelectAll, &QPushButton::clicked, framePolarView, &PolarView::doSelectAll);
    connect(btnDeselect, &QPushButton::clicked, framePolarView, &PolarView::doDeselect);
    // Sent for clicks, not for setChecked, so SetMethod can select a method without causing an
    // update of its own.
    connect(methodGroup, qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this,
            [this] { OnDefferedUpdate(); });
    connect(curveBox, &GUI::CurvesWidget::Resized, this, &Adj_LUTedit_UI::OnCurveBoxResized);
    connect(curveBox, &GUI::CurvesWidget::ChangedByMouse, this, &Adj_LUTedit_UI::OnCurveBoxChanged);
    connect(cbChannel, qOverload<int>(&QComboBox::currentIndexChanged), this, &Adj_LUTedit_UI::OnChannelsChanged);
    connect(slRange, &GUI::RangeGradientSlider::valueChanged, this, &Adj_LUTedit_UI::OnCurvesSliderChanged);
    connect(&updateTimer, &QTimer::timeout, this, &Adj_LUTedit_UI::OnDefferedUpdate);
    connect(btnSampleEyedrop, &QToolButton::clicked, this,
            [this] { eyeDropSession->Toggle(viewSample, btnSampleEyedrop); });
    connect(btnSampleHandTool, &QToolButton::clicked, this, [this] { viewSample->SetTool(moveTool.get()); });
    connect(cbSampleZoom, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { zoomSample(cbSampleZoom->itemData(index).toInt()); });
    connect(checkBefore, &QCheckBox::clicked, this, [this](bool checked) {
        if (GPU::FastViewport* vp = viewSample->GetViewport())
            vp->SetSourceVisible(checked ? sourcePyramid.get() : resultPyramid.get(), true, true);
    });
}

Adj_LUTedit_UI::~Adj_LUTedit_UI()
{
    // The preview may still be running when the panel deletes the dialog
    // right after its modal loop: stop it before anything it reads goes.
    updateTimer.stop();
    // The worker reads the source plane and the LUT held by this dialog, so it has to be joined
    // before any of the following steps.
    previewThread->stopAndWait();
    eyeDropSession->Stop();
    viewSample->removeEventFilter(this);
    // The view refers to a tool owned by this dialog and must let go of it before the members are
    // destroyed.
    viewSample->SetTool(nullptr);
    if (GPU::FastViewport* vp = viewSample->GetViewport()) {
        vp->DisconnectSource(resultPyramid.get());
        vp->DisconnectSource(sourcePyramid.get());
    }
    // The polar grid's jobs read the image given to it; they are joined by
    // the view's own destructor, which runs with the form's widgets (before
    // the members below), so nothing outlives what it reads. Only joined
    // here: running the event loop inside a destructor would deliver queued
    // calls to the window being destroyed around this dialog.
    framePolarView->joinJobs();
}

// ---- opening ----

void Adj_LUTedit_UI::Open(Lut3DParams& p, const DataStorage::PixelPlane& image)
{
    QString name;
    if (isNew) {
        name = QStringLiteral("Untitled.3dl");
        canSave = true;
        btnRestore1D->hide();
        btnRestore3D->hide();
    } else {
        name = p.name;
        // A leading dot marks a LUT that cannot be saved in place: ".film.cube" is shown as
        // "film.cube" with Save disabled.
        if (name.startsWith(QLatin1Char('.'))) {
            canSave = false;
            name.remove(0, 1);
        } else {
            canSave = true;
        }
    }
    btnSave->setEnabled(canSave);
    // Kept for Cancel and the restore buttons. Edits go to a separate copy, so initialLut itself
    // is not modified and can be handed back as it is.
    initialTrilinear = p.trilinear;
    initialLut = p.lut;
    // Two tables are needed: editLut changes while controls move, while previewLut is what params
    // and the worker see and is replaced between runs only.
    editLut = std::make_shared<cLUT_1D3_3D>();
    previewLut = std::make_shared<cLUT_1D3_3D>();
    // The pointer is kept and written at each update, so the caller's parameters must outlive the
    // dialog or at least its last update or revert.
    params = &p;
    setWindowTitle(formText("LUT Editor") + QStringLiteral(" - ") + (isNew ? formText("Creating") : name));
    lineFName->setText(name);
    lineFName->setReadOnly(!isNew);
    sourcePyramid->assignPlane(image);
    resultPyramid->assignPlane(image);
    if (!viewSample->GetTool()) {
        if (btnSampleEyedrop->isChecked())
            eyeDropSession->Start(viewSample, btnSampleEyedrop);
        else
            viewSample->SetTool(moveTool.get());
    }
    QTimer::singleShot(0, this, [this] { zoomSample(); });
    connect(viewSample, &DataView::ImageWindow::DefferedUpdate, this, &Adj_LUTedit_UI::viewAreaChanged,
            Qt::UniqueConnection);
    // The thread object signals from the worker, while the dialog lives in the GUI thread, so the
    // handler is queued and runs there. The unique connection keeps a repeated Open from handling
    // one end twice.
    connect(previewThread.get(), &QThread::finished, this, &Adj_LUTedit_UI::previewFinishEvent,
            Qt::UniqueConnection);

    int formatIndex;
    if (isNew) {
        lineTitle->clear();
        textComment->clear();
        lineCopyrt->clear();
        lineCreated->setText(GetProductName());
        const bool cube = name.endsWith(QStringLiteral(".cube"), Qt::CaseInsensitive);
        const int curveSize = cube ? 1024 : 25;
        const int cubeSize = 25;
        setSizesSilently(curveSize, cubeSize);
        editLut->Reset1D(curveSize);
        editLut->Reset3D(cubeSize);
        formatIndex = comboIndexOfData(cboxFormat, cube ? int(LutFileKind_CubeRange) : int(LutFileKind_3dl));
        {
            // Blocked because the format handler would run with emission on. It is called by hand
            // below, after the stage boxes it reads have been set.
            const QSignalBlocker block(cboxFormat);
            cboxFormat->setCurrentIndex(formatIndex);
        }
        radio1D->setChecked(false);
        radio3D->setChecked(true);
        tabWidget->setCurrentWidget(tabCube);
        OnFormatChanged(formatIndex, false);
        p.trilinear = false;
        radioTetrahedral->setChecked(true);
    } else {
        if (initialLut)
            *editLut = *initialLut;
        lineTitle->setText(p.title);
        textComment->setPlainText(p.comments.join(QLatin1Char('\n')));
        lineCopyrt->setText(p.copyright);
        lineCreated->setText(p.createdBy);
        // A stage that is not applied counts as size 0 and its control gets a default: 25 curve
        // entries for .3dl and 1024 otherwise, 25 nodes for the cube. A .cube LUT with just a
        // 33-node cube thus opens with 1024 and 33, 3D checked and 1D not.
        const int s1 = editLut->apply1D ? editLut->size1D : 0;
        const int s3 = editLut->apply3D ? editLut->grid.size() : 0;
        const int curveSize = s1 >= 1 ? s1 : (editLut->fileKind == LutFileKind_3dl ? 25 : 1024);
        const int cubeSize = s3 >= 1 ? s3 : 25;
        setSizesSilently(curveSize, cubeSize);
        formatIndex = std::max(comboIndexOfData(cboxFormat, editLut->fileKind), 0);
        {
            const QSignalBlocker block(cboxFormat);
            cboxFormat->setCurrentIndex(formatIndex);
        }
        radio1D->setChecked(s1 > 0);
        radio3D->setChecked(s3 > 0);
        // The curves come to the front just when the LUT has a 1D stage and no 3D stage.
        tabWidget->setCurrentWidget(s3 > 0 || s1 < 1 ? tabCube : tabCurves);
        OnFormatChanged(formatIndex, false);
        SetMethod(initialTrilinear);
    }
    image_ = image;
    opened_ = true;
    // Histograms and grid fitting can take a while, so they run after Open has returned to the
    // event loop.
    QTimer::singleShot(0, this, [this] { FinishOpen(); });
}

void Adj_LUTedit_UI::setSizesSilently(int curveSize, int cubeSize)
{
    // The size controls' own handlers keep the sliders and lists in step;
    // ready is still false, so they start no update.
    sboxCurveSize->setValue(curveSize);
    // Called again by hand because setValue sends nothing when the value is unchanged, which would
    // leave slider and lists unset. The value is read back since the spin box may have limited it.
    OnCurveSizeChanged(sboxCurveSize->value());
    sboxCubeSize->setValue(cubeSize);
    OnCubeSizeChanged(sboxCubeSize->value());
}

void Adj_LUTedit_UI::FinishOpen()
{
    // Keeps the queued call from running before Open or a second time.
    if (!opened_ || finished_)
        return;
    finished_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);

    LoadCurveStates();
    ApplyCurveStates();

    if (image_.width() > 0 && image_.height() > 0) {
        if (histograms.empty()) {
            std::uint32_t set = image_.channelMask() & 0x1ffeu; // ids 1 to 12
            const std::uint32_t rgb = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);
            const std::uint32_t cmyk = channelBit(ChannelId_Cyan) | channelBit(ChannelId_Magenta) |
                                       channelBit(ChannelId_Yellow) | channelBit(ChannelId_Black);
            // The sum over the colour channels is added for plain RGB or plain CMYK, not when
            // other channels are present as well.
            if (set == rgb || set == cmyk)
                set |= channelBit(DataStorage::HistogramData::ColorSumChannel);
            DataStorage::HistogramData data;
            data.Reset(set);
            data.Calculate(image_, nullptr);
            for (int i = 0; i < data.GetCount(); ++i) {
                Histogram h = data.GetHistogram(i);
                // The sum is filed under id 0, apart from the ids of real channels.
                if (h.channelId == DataStorage::HistogramData::ColorSumChannel)
                    h.SetChannelId(0);
                histograms.push_back(std::move(h));
            }
        }
    } else {
        histograms.clear();
    }
    UpdateCurveBackground();

    // Installing a grid sends currNodeChanged but not valueChanged, so dirty3D stays false. An
    // opened LUT therefore keeps its own cube, which the grid may match just roughly, until the
    // user edits it.
    RestorePolarGrid(*framePolarView, isNew, params ? params->editorData : QByteArray(), editLut->grid,
                     jsonColorSpace, jsonGrid);
    SelectGridControls();
    framePolarView->setOrigImage(image_);

    setEnabled(true);
    QApplication::restoreOverrideCursor();
    // From here on handlers may start updates. A new LUT is published right away so that params
    // holds one from the start.
    ready = true;
    if (isNew)
        OnDefferedUpdate();
}

void Adj_LUTedit_UI::SelectGridControls()
{
    // setCurrentIndex does not send activated, so showing the view's state here does not mark the
    // cube dirty.
    cboxCSpace->setCurrentIndex(std::max(comboIndexOfData(cboxCSpace, int(framePolarView->colorSpace())), 0));
    const int g = comboIndexOfData(cboxGridSize, framePolarView->sectors());
    if (g >= 0)
        cboxGridSize->setCurrentIndex(g);
}

// Brings editLut up to date with the controls without waiting for the timer; saving uses it. True
// means no change is left over, while false tells that the update could not be installed, for
// instance before ready is set.
bool Adj_LUTedit_UI::FlushPendingUpdate()
{
    // A running preview alone needs no waiting: it reads previewLut, not the table that gets
    // saved.
    if (!(updateTimer.isActive() || dirty1D || dirty3D || retryPending))
        return true;
    PreviewThread& t = *previewThread;
    if (t.busy) {
        // Stop the run and handle its end now (the queued finished call is
        // delivered here), so the update below can install at once.
        t.progress.cancel.exchange(true);
        t.wait();
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
    OnDefferedUpdate();
    return !(dirty1D || dirty3D || retryPending || updateTimer.isActive());
}

int Adj_LUTedit_UI::CurveIndex(int channelId) const
{
    const auto it = curveIndexByChannel.find(channelId);
    return it == curveIndexByChannel.end() ? -1 : it->second;
}

const QImage& Adj_LUTedit_UI::CurveBackground(int channelId) const
{
    // Gives the returned reference something lasting to point to when the channel has no entry.
    static const QImage none;
    const auto it = backgroundCache.find(channelId);
    return it == backgroundCache.end() ? none : it->second;
}

// ---- closing ----

void Adj_LUTedit_UI::RevertEdits()
{
    // Nothing to put back before Open has stored the parameters.
    if (!params)
        return;
    // Puts back the LUT and method found at opening and sets the edit count to zero. An opened LUT
    // with no published edit is left alone and sends no signal; a new one is reverted in any case.
    if (isNew || params->editCount > 0) {
        params->editCount = 0;
        params->lut = initialLut;
        params->trilinear = initialTrilinear;
        emit DefferedUpdate();
    }
}

void Adj_LUTedit_UI::closeEvent(QCloseEvent* event)
{
    // Closing by the window frame counts as Cancel. Save and Cancel set closed beforehand, so
    // their close does not revert saved work or revert twice.
    if (!closed) {
        closed = true;
        RevertEdits();
    }
    event->accept();
}

void Adj_LUTedit_UI::on_btnCancel_clicked()
{
    RevertEdits();
    // Set before reject, as that may lead to a close event.
    closed = true;
    reject();
}

// ---- format, stages and sizes ----

void Adj_LUTedit_UI::OnFormatChanged(int idx, bool doEmit)
{
    const int k = cboxFormat->itemData(idx).toInt();
    // For .3dl the channels stay linked: the box is checked and cannot be changed. Other formats
    // leave the choice to the user.
    chkAllChs->setEnabled(k != LutFileKind_3dl);
    if (k == LutFileKind_3dl)
        chkAllChs->setChecked(true);
    OnDatasetChanged(radio1D->isChecked(), doEmit);
}

void Adj_LUTedit_UI::OnDatasetChanged(bool btn1D, bool doEmit)
{
    const int k = cboxFormat->currentData().toInt();
    bool a = radio1D->isChecked();
    bool b = radio3D->isChecked();
    // Keeps two rules: at least one stage is on, and the domain form of .cube holds a single one.
    // It is always the stage not clicked that gives way. Switching 1D off while 3D is off turns 3D
    // on; switching 1D on beside 3D in the domain form turns 3D off.
    if ((!a && !b) || (k == LutFileKind_CubeDomain && a && b))
        (btn1D ? radio3D : radio1D)->setChecked(!(a || b));
    a = radio1D->isChecked();
    b = radio3D->isChecked();
    // In the other formats both groups stay usable even for an unchecked stage; the domain form
    // leaves just the checked one enabled.
    const bool on1D = a || k != LutFileKind_CubeDomain;
    const bool on3D = b || k != LutFileKind_CubeDomain;
    for (QWidget* w : {static_cast<QWidget*>(label_1D), static_cast<QWidget*>(sboxCurveSize),
                       static_cast<QWidget*>(sldrCurveSize), static_cast<QWidget*>(label_1D_size)})
        w->setEnabled(on1D);
    for (QWidget* w : {static_cast<QWidget*>(label_3D), static_cast<QWidget*>(sboxCubeSize),
                       static_cast<QWidget*>(sldrCubeSize), static_cast<QWidget*>(cboxCubeList),
                       static_cast<QWidget*>(label_3D_size)})
        w->setEnabled(on3D);
    // Moves to the remaining tab first, so the tab disabled below is not the current one.
    if (!on1D && tabWidget->currentWidget() == tabCurves)
        tabWidget->setCurrentWidget(tabCube);
    else if (!on3D && tabWidget->currentWidget() == tabCube)
        tabWidget->setCurrentWidget(tabCurves);
    tabWidget->setTabEnabled(tabWidget->indexOf(tabCurves), on1D);
    tabWidget->setTabEnabled(tabWidget->indexOf(tabCube), on3D);

    // The table exists from Open on; before that just the controls are adjusted.
    if (!editLut)
        return;
    // Bit 0 stands for the 1D stage and bit 1 for the 3D stage, so both give 3. A change
    // republishes the LUT without marking a stage dirty, as the tables themselves stay valid.
    const int flags = (a ? 1 : 0) + (b ? 2 : 0);
    const bool changed = editLut->stageFlags != flags;
    editLut->fileKind = k;
    editLut->stageFlags = flags;
    if (changed && doEmit && ready)
        updateTimer.start();
}

void Adj_LUTedit_UI::OnCubeSizeChanged(int v)
{
    {
        // Unblocked, the slider would send its rounded value back: 200 nodes lie at 764, and
        // 2^7.64 gives 199, so the typed number would change under the user.
        const QSignalBlocker block(sldrCubeSize);
        sldrCubeSize->setValue(roundHalfAway(100.0 * std::log2(double(v))));
    }
    {
        const QSignalBlocker block(cboxCubeList);
        cboxCubeList->setCurrentIndex(QualityIndexForCubeSize(v));
    }
    {
        // A Hald image of level L describes a cube of L² nodes per axis. 25 nodes select level 5,
        // while 33 is no square and selects None.
        const QSignalBlocker block(cboxHaldLevel);
        int found = 0;
        for (int i = 1; i < cboxHaldLevel->count(); ++i) {
            const int level = cboxHaldLevel->itemData(i).toInt();
            // Excludes None and the separator, whose missing data reads as 0.
            if (level > 0 && level * level == v) {
                found = i;
                break;
            }
        }
        cboxHaldLevel->setCurrentIndex(found);
    }
    ShowHaldSize();
    if (ready) {
        dirty3D = true;
        updateTimer.start();
    }
}

void Adj_LUTedit_UI::ShowHaldSize()
{
    const int level = cboxHaldLevel->currentData().toInt();
    // L² nodes per axis make L⁶ colours, which fill a square of L³ pixels: level 5 has 25³ = 15625
    // = 125² of them. None shows 0 and disables saving.
    const int side = level * level * level;
    labelHaldSize->setText(QStringLiteral("%1 x %1").arg(side));
    btnSaveHald->setEnabled(level > 0);
}

void Adj_LUTedit_UI::OnQualityChosen(int index)
{
    sboxCubeSize->setValue(CubeSizeOfQualityIndex(index));
    // The spin box may already hold the value (then it sends nothing).
    {
        const QSignalBlocker block(cboxCubeList);
        cboxCubeList->setCurrentIndex(index);
    }
    // Marked dirty here as well, because an unchanged size sends no signal. The direct call stops
    // the timer that setValue may have started, so one update results.
    if (ready) {
        dirty3D = true;
        OnDefferedUpdate();
    }
}

void Adj_LUTedit_UI::OnHaldLevelChosen(int index)
{
    (void)index;
    ShowHaldSize();
    const int level = cboxHaldLevel->currentData().toInt();
    // None changes the shown side but leaves the cube size as it is.
    if (level >= 1) {
        sboxCubeSize->setValue(level * level);
        if (ready) {
            dirty3D = true;
            OnDefferedUpdate();
        }
    }
}

void Adj_LUTedit_UI::OnCurveSizeChanged(int value)
{
    {
        // In the upper range the slider is coarser than the spin box: 4000 lies at position 1977,
        // which reads back as 4002. The block keeps the typed size.
        const QSignalBlocker block(sldrCurveSize);
        sldrCurveSize->setValue(CurveSizeToSlider(value));
    }
    CurveSizeEdited();
}

void Adj_LUTedit_UI::OnCurveSliderMoved(int position)
{
    {
        const QSignalBlocker block(sboxCurveSize);
        sboxCurveSize->setValue(SliderToCurveSize(position));
    }
    CurveSizeEdited();
}

void Adj_LUTedit_UI::CurveSizeEdited()
{
    if (!curveStates.empty()) {
        dirty1D = true;
        if (ready)
            updateTimer.start();
    }
}

void Adj_LUTedit_UI::SetMethod(bool trilinear)
{
    (trilinear ? radioTrilinear : radioTetrahedral)->setChecked(true);
}

// ---- the 3D stage ----

void Adj_LUTedit_UI::OnCubeGridChanged()
{
    // The mark is set even before ready, but the timer is not; the grid may report changes quickly
    // during a drag, which the timer gathers.
    dirty3D = true;
    if (ready)
        updateTimer.start();
}

void Adj_LUTedit_UI::OnCurrNodeChanged()
{
    const auto [sector, circle] = framePolarView->currNode();
    labelZOffNum->setText(QStringLiteral("%1,%2").arg(sector).arg(circle));
    const int z = roundHalfAway(double(framePolarView->currZOff()) * 100.0);
    // Showing the node's level must not write it back through setCurrZOff, which both controls
    // would otherwise reach.
    const QSignalBlocker a(sldrZOff);
    const QSignalBlocker b(sboxZOff);
    sldrZOff->setValue(z);
    sboxZOff->setValue(z);
}

void Adj_LUTedit_UI::on_btnReset3D_clicked()
{
    if (editLut && editLut->apply3D) {
        // The cube is reset directly because resetGrid does not send valueChanged and so sets no
        // dirty mark. Should a rebuild be pending already, the zero grid gives the identity as
        // well.
        editLut->Reset3D(sboxCubeSize->value());
        framePolarView->resetGrid();
        radioTetrahedral->setChecked(true);
        OnDefferedUpdate();
    } else {
        radioTetrahedral->setChecked(true);
    }
}

void Adj_LUTedit_UI::on_btnRestore3D_clicked()
{
    if (!editLut)
        return;
    if (isNew) {
        on_btnReset3D_clicked();
        SetMethod(initialTrilinear);
        return;
    }
    // Nothing to restore when the LUT is unchanged or neither state uses a cube.
    if (!initialLut || editLut->IsEqual(*initialLut) || (!editLut->apply3D && !initialLut->apply3D))
        return;
    // Copies the fields of the 3D stage one by one instead of the whole LUT, so edits of the
    // curves survive.
    editLut->grid = initialLut->grid;
    editLut->apply3D = initialLut->apply3D;
    editLut->domain3D = initialLut->domain3D;
    std::copy(std::begin(initialLut->scale3D), std::end(initialLut->scale3D), std::begin(editLut->scale3D));
    std::copy(std::begin(initialLut->offset3D), std::end(initialLut->offset3D), std::begin(editLut->offset3D));
    SetMethod(initialTrilinear);
    // The cube as it was, not one rebuilt from the restored polar grid.
    dirty3D = false;
    {
        const int s = editLut->grid.size();
        const bool wasReady = ready;
        // With ready off, the size handler updates its neighbours but does not set dirty3D, which
        // was just cleared.
        ready = false;
        sboxCubeSize->setValue(editLut->apply3D && s >= 1 ? s : 25);
        ready = wasReady;
    }
    // Model ids start at 1, so 0 means that no JSON was read at opening and the grid has to be
    // derived from the table again.
    if (jsonColorSpace != 0)
        framePolarView->setGrid(PolarView::eColorSpace(jsonColorSpace), jsonGrid);
    else
        editLut->apply3D = framePolarView->makeGridFromLut(editLut->grid);
    SelectGridControls();
    OnDefferedUpdate();
}

// ---- the 1D stage ----

void Adj_LUTedit_UI::LoadCurveStates()
{
    // Rebuilds the editable states from the LUT's curves; with no curves the map stays empty,
    // which stands for straight lines.
    curveStates.clear();
    if (!editLut || editLut->curves[0].empty())
        return;
    const std::size_t n = std::size_t(std::max(editLut->size1D, 0));
    bool equal = true;
    for (int c = 1; c < 3 && equal; ++c) {
        // Checked before the entries are compared, so the loop below stays inside both curves.
        if (editLut->curves[c].size() < n || editLut->curves[0].size() < n)
            equal = false;
        for (std::size_t i = 0; i < n && equal; ++i)
            equal = editLut->curves[0][i] == editLut->curves[c][i]; // NaN differs
    }
    // Equal curves link the channels and are converted once; each channel then gets its own copy
    // of the state. Otherwise the link is released and each is converted by itself.
    if (equal) {
        chkAllChs->setChecked(true);
        sCurveState st;
        LutCurveToPoints(editLut->curves[0], editLut->scale1D[0], editLut->offset1D[0], st.points);
        for (int channel : kCurveChannels)
            curveStates[channel] = st;
    } else {
        chkAllChs->setChecked(false);
        for (int c = 0; c < 3; ++c) {
            sCurveState st;
            LutCurveToPoints(editLut->curves[c], editLut->scale1D[c], editLut->offset1D[c], st.points);
            curveStates[kCurveChannels[c]] = st;
        }
    }
}

void Adj_LUTedit_UI::ApplyCurveStates()
{
    {
        // The states are the source here. Without the block the widget's signals would reach
        // OnCurveBoxChanged, which writes to the map being shown.
        const QSignalBlocker block(curveBox);
        for (int channel : kCurveChannels) {
            const int i = CurveIndex(channel);
            if (i < 0)
                continue;
            const auto it = curveStates.find(channel);
            // A channel without an entry is shown with a default state, a straight line.
            const sCurveState st = it == curveStates.end() ? sCurveState() : it->second;
            const int mode = st.pointsMode ? GUI::CurvesWidget::SplineMode : GUI::CurvesWidget::FreehandMode;
            if (curveBox->GetCurveMode(i) != mode)
                curveBox->SetCurveMode(i, mode);
            if (st.pointsMode)
                curveBox->SetCurvePoints(i, st.points);
            else
                curveBox->SetCurveTable(i, st.table);
            // Untouched curves of other channels are hidden so they do not clutter the box; the
            // current one is visible in any case, otherwise it could not be edited.
            const bool shown = st.pointsMode ? !st.IsNeutral() : !st.table.empty();
            curveBox->SetCurveVisible(i, channel == currentChannel || shown);
            if (channel == currentChannel)
                curveBox->SetCurrentCurve(i);
        }
    }
    UpdateChannelControls();
}

std::pair<float, float> Adj_LUTedit_UI::BlackWhite(const sCurveState& st)
{
    // The black and white points are the inputs of the first and last curve point: points from
    // (0.1, 0) to (0.9, 1) give 0.1 and 0.9. An untouched or empty curve gives the full range.
    if (st.IsNeutral() || st.points.empty())
        return {0.0f, 1.0f};
    return {st.points.front().x, st.points.back().x};
}

void Adj_LUTedit_UI::UpdateChannelControls()
{
    const auto it = curveStates.find(currentChannel);
    const sCurveState st = it == curveStates.end() ? sCurveState() : it->second;
    {
        const QSignalBlocker block(cbChannel);
        cbChannel->setCurrentIndex(std::max(comboIndexOfData(cbChannel, currentChannel), 0));
    }
    {
        const QSignalBlocker block(slRange);
        if (st.pointsMode) {
            const auto [black, white] = BlackWhite(st);
            if (slRange->count() == 2) {
                slRange->setPosition(0, black);
                slRange->setPosition(1, white);
            } else {
                slRange->setPositions({black, white});
            }
        } else {
            // A freehand curve has no end points to move, so the slider loses its stops and is
            // disabled.
            slRange->setPositions({});
        }
        slRange->setEnabled(st.pointsMode);
        slRange->setBarColors(Qt::black, Qt::white);
    }
}

void Adj_LUTedit_UI::OnChannelsChanged(int index)
{
    currentChannel = cbChannel->itemData(index).toInt();
    UpdateCurveBackground();
    ApplyCurveStates();
}

void Adj_LUTedit_UI::UpdateCurveBackground()
{
    auto it = backgroundCache.find(currentChannel);
    // A null picture is tried again, since it may come from a moment when the box had no size yet.
    if (it == backgroundCache.end() || it->second.isNull()) {
        QImage picture;
        for (const Histogram& h : histograms) {
            if (h.channelId != currentChannel)
                continue;
            if (!h.bins.empty()) {
                // The histogram is drawn for the area inside the frame, so its size depends on the
                // box and the cache is cleared when that is resized.
                const int f = curveBox->frameWidth();
                const QSize size(curveBox->width() - 2 * f, curveBox->height() - 2 * f);
                if (size.width() > 0 && size.height() > 0)
                    picture = DrawHistogramImage(h, size, ChannelCurveColor(currentChannel, 0.3f));
            }
            break;
        }
        it = backgroundCache.insert_or_assign(currentChannel, picture).first;
    }
    curveBox->SetBackground(QPixmap::fromImage(it->second));
}

void Adj_LUTedit_UI::OnCurveBoxResized()
{
    backgroundCache.clear();
    UpdateCurveBackground();
}

void Adj_LUTedit_UI::OnCurveBoxChanged(int index)
{
    // Changes of curves other than the selected channel's are not taken over.
    if (index < 0 || index != CurveIndex(currentChannel))
        return;
    sCurveState& slot = curveStates[currentChannel];
    const GUI::CurvesWidget::Curve& curve = curveBox->GetCurve(index);
    slot.pointsMode = curveBox->GetCurveMode(index) == GUI::CurvesWidget::SplineMode;
    if (slot.pointsMode) {
        slot.points = curve.points;
        const auto [black, white] = BlackWhite(slot);
        const QSignalBlocker block(slRange);
        if (slRange->count() == 2) {
            slRange->setPosition(0, black);
            slRange->setPosition(1, white);
        }
    } else {
        curveBox->GetCurveTable(index, slot.table);
    }
    // A copy, because slot refers into the map and the loop below may erase that very entry. Use
    // st, not slot, from here on.
    const sCurveState st = slot;
    // Neutral states are removed so that an empty map means the 1D stage does nothing.
    for (auto i = curveStates.begin(); i != curveStates.end();)
        i = i->second.IsNeutral() ? curveStates.erase(i) : std::next(i);
    if (!curveStates.empty()) {
        if (chkAllChs->isChecked()) {
            // Writing the linked curves must not call this handler again for each of them.
            const QSignalBlocker block(curveBox);
            for (int channel : kCurveChannels) {
                if (channel == currentChannel)
                    continue;
                // A neutral copy is dropped like any neutral state: that
                // channel is then straight either way.
                if (!st.IsNeutral())
                    curveStates[channel] = st;
                else
                    curveStates.erase(channel);
                const int ci = CurveIndex(channel);
                const int mode = st.pointsMode ? GUI::CurvesWidget::SplineMode : GUI::CurvesWidget::FreehandMode;
                if (curveBox->GetCurveMode(ci) != mode)
                    curveBox->SetCurveMode(ci, mode);
                if (st.pointsMode)
                    curveBox->SetCurvePoints(ci, st.points);
                else
                    curveBox->SetCurveTable(ci, st.table);
            }
        }
        dirty1D = true;
    }
    // With the last curve straight again there is no state to build from, so the stage is reset
    // directly at the current size.
    if (curveStates.empty() && editLut)
        editLut->Reset1D(sboxCurveSize->value());
    if (ready)
        updateTimer.start();
}

void Adj_LUTedit_UI::OnCurvesSliderChanged(int stop, float position)
{
    float applied;
    {
        const QSignalBlocker block(curveBox);
        // The curve may limit the position, for example against a neighbouring point, and returns
        // what it took; the slider is then set to that value.
        applied = stop == 0 ? curveBox->SetBlackPoint(position) : curveBox->SetWhitePoint(position);
    }
    if (std::fabs(applied - position) > 1e-6f) {
        const QSignalBlocker block(slRange);
        slRange->setPosition(stop, applied);
    }
    // The widget's signal was blocked, so the change is taken over by hand, including linked
    // channels and the timer.
    OnCurveBoxChanged(CurveIndex(currentChannel));
}

void Adj_LUTedit_UI::on_btnReset1D_clicked()
{
    if (!editLut || !editLut->apply1D || curveStates.empty())
        return;
    editLut->Reset1D(sboxCurveSize->value());
    curveStates.clear();
    ApplyCurveStates();
    OnDefferedUpdate();
}

void Adj_LUTedit_UI::on_btnRestore1D_clicked()
{
    if (!editLut)
        return;
    if (isNew) {
        editLut->Reset1D(sboxCurveSize->value());
        curveStates.clear();
    } else {
        if (!initialLut || editLut->IsEqual(*initialLut) || (!editLut->apply1D && !initialLut->apply1D))
            return;
        // Just the fields of the 1D stage are copied; cube edits stay.
        editLut->size1D = initialLut->size1D;
        editLut->apply1D = initialLut->apply1D;
        editLut->domain1D = initialLut->domain1D;
        for (int c = 0; c < 3; ++c) {
            editLut->curves[c] = initialLut->curves[c];
            editLut->scale1D[c] = initialLut->scale1D[c];
            editLut->offset1D[c] = initialLut->offset1D[c];
        }
        {
            // The states from before are still in the map at this point, so an unblocked size
            // change would mark the curves for rebuilding.
            const QSignalBlocker a(sboxCurveSize);
            const QSignalBlocker b(sldrCurveSize);
            sboxCurveSize->setValue(editLut->size1D);
            sldrCurveSize->setValue(CurveSizeToSlider(sboxCurveSize->value()));
        }
        LoadCurveStates();
        // The curves as they were: no rebuild from the states at the update.
        dirty1D = false;
    }
    ApplyCurveStates();
    OnDefferedUpdate();
}

// ---- update and preview ----

void Adj_LUTedit_UI::OnDefferedUpdate()
{
    // Rebuilds what is dirty, publishes it and asks for a preview. Calls before FinishOpen has
    // ended are ignored and their dirty marks remain.
    if (!ready || !editLut || !params)
        return;
    // A direct call does the work the timer was started for.
    if (updateTimer.isActive())
        updateTimer.stop();
    // The worker reads previewLut through its request, so that table must not be overwritten until
    // the end of the run has been handled. The run is cancelled and this update retried shortly
    // after; retryPending keeps several calls from queuing several retries.
    if (previewThread->busy) {
        if (previewThread->isRunning())
            previewThread->progress.cancel.exchange(true);
        if (!retryPending) {
            retryPending = true;
            QTimer::singleShot(kRetryDelayMs, this, [this] {
                // An update that ran meanwhile has taken this retry's place.
                if (!retryPending)
                    return;
                retryPending = false;
                OnDefferedUpdate();
            });
        }
        return;
    }
    retryPending = false;

    if (dirty1D) {
        dirty1D = false;
        const int n = sboxCurveSize->value();
        // Starts from straight curves of n entries, so a channel without a state or without a
        // usable table stays straight.
        editLut->Reset1D(n);
        if (!curveStates.empty()) {
            CurvesMap curves;
            for (const auto& [channel, st] : curveStates)
                curves[channel] = st.ToRecord();
            DataStorage::CurvesTableMap<float> tables;
            DataStorage::BuildCurvesLUTs(tables, curves, n);
            for (int c = 0; c < 3; ++c) {
                const auto it = tables.find(kCurveChannels[c]);
                // A table shorter than n would be read past its end below, so such a channel is
                // skipped.
                if (it == tables.end() || !it->second || n < 1 || int(it->second->table.size()) < n)
                    continue;
                editLut->curves[c].assign(it->second->table.begin(), it->second->table.begin() + n);
            }
            editLut->apply1D = true;
        }
    }
    if (dirty3D) {
        dirty3D = false;
        const int n = sboxCubeSize->value();
        editLut->Reset3D(n);
        // A grid of zeros returns false, and the identity cube is then not applied at all.
        editLut->apply3D = framePolarView->makeLUTbyOffs(framePolarView->colorSpace(), framePolarView->grid(),
                                                         editLut->grid.data, n);
    }
    *previewLut = *editLut;
    // previewLut remains the same object between updates, so its pointer does not reveal a change.
    // The count does: run() compares it and discards tiles of earlier edits.
    params->editCount += 1;
    params->lut = previewLut;
    params->trilinear = radioTrilinear->isChecked();
    emit DefferedUpdate();
    viewAreaChanged();
}

void Adj_LUTedit_UI::viewAreaChanged()
{
    if (!ready || !viewSample->HasImage() || resultPyramid->levelCount() == 0)
        return;
    GPU::FastViewport* vp = viewSample->GetActiveViewport();
    if (!vp)
        vp = viewSample->GetViewport();
    if (!vp)
        return;
    // The visible area is rounded outwards so that partly visible pixels are rendered too: 10.3 to
    // 99.2 becomes 10 to 100.
    const auto visible = vp->GetVisibleImageRect(resultPyramid.get(), true);
    IRect r(int(std::floor(visible.left)), int(std::floor(visible.top)), int(std::ceil(visible.right)),
            int(std::ceil(visible.bottom)));
    if (r.isEmpty() || !params || !params->lut)
        return;
    RequestPreview(r, viewSample->GetZoom());
}

void Adj_LUTedit_UI::RequestPreview(IRect r, double zoom)
{
    PreviewThread& t = *previewThread;
    if (t.busy) {
        // Also when the run has ended but its end is not handled yet: the
        // handler then asks again, so this view is not left unrendered.
        t.restart = true;
        if (t.isRunning())
            t.progress.cancel.exchange(true);
        return;
    }
    if (t.isRunning())
        return;
    // Stays set until previewFinishEvent, longer than isRunning() is true, since the results still
    // have to be collected after the thread has ended.
    t.busy = true;
    t.restart = false;
    const int level = PyramidLevelForZoom(*resultPyramid, zoom);
    if (level > 0) {
        const int f = 1 << level;
        // Converts to the level's pixels, rounding outwards: at level 2 the factor is 4, and 10 to
        // 101 becomes 2 to 26.
        r = IRect(r.left / f, r.top / f, (r.right + f - 1) / f, (r.bottom + f - 1) / f);
    }
    t.source = DataStorage::PixelPlane(sourcePyramid->level(level));
    RectRegion region;
    region.add(r.intersected(t.source.rect()));
    // A snapshot for the worker, which must not read the dialog's members while the GUI thread
    // changes them.
    t.request = PreviewThread::sRequest{region, level, params->editCount, params->lut, params->trilinear};
    t.done = false;
    // Clears the cancel flag an earlier call may have left; otherwise the new run would end at
    // once.
    t.progress.reset();
    Ilvex::StartThread(t);
}

void Adj_LUTedit_UI::previewFinishEvent()
{
    PreviewThread& t = *previewThread;
    (void)t.runsEnded.load(std::memory_order_acquire);
    if (t.restart) {
        restartQueued_ = true;
        // Queued because busy is still set here and RequestPreview would refuse. When the call
        // runs, busy has been cleared below.
        QTimer::singleShot(0, this, [this] {
            restartQueued_ = false;
            viewAreaChanged();
        });
    } else if (t.done && !t.progress.cancel.load() && !t.pendingRegion.isEmpty()) {
        const int level = t.lastRequest.level;
        if (level >= 0 && level < resultPyramid->levelCount()) {
            // The shown pyramid is switched to the level that was rendered, so tiles and display
            // agree; SampleColor relies on this base level as well.
            if (resultPyramid->baseLevel() != level)
                resultPyramid->setBaseLevel(level, false);
            resultPyramid->level(level).copyRegionFrom(t.result, 0x1fffeu, t.pendingRegion, IPoint(0, 0));
            resultPyramid->level(level).invalidate(t.pendingRegion.bounds());
            resultPyramid->emitUpdated();
        }
        t.pendingRegion = RectRegion();
    }
    // Cleared after the worker's fields have been read, as a new run may start from here on. A
    // cancelled run shows nothing and keeps its pending tiles.
    t.busy = false;
    t.restart = false;
    emit PreviewFinished();
}

void Adj_LUTedit_UI::zoomSample(int zoomVal)
{
    if (resultPyramid->levelCount() == 0)
        return;
    if (zoomVal > 0) {
        // Positive values are percentages, so 150 gives a zoom of 1.5. An image that fits the
        // viewport is reset instead of being stretched, whichever fitting mode was asked for.
        viewSample->SetImageZoom(zoomVal / 100.0);
    } else if (!viewSample->IsImageLargerThanViewport()) {
        viewSample->Reset();
    } else if (zoomVal == -2) {
        viewSample->Fit2Viewport();
    } else {
        viewSample->FitFilled2Viewport();
    }
}

bool Adj_LUTedit_UI::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewSample && event->type() == QEvent::Resize && resultPyramid->levelCount() > 0) {
        const int z = cbSampleZoom->currentData().toInt();
        // The fitting modes follow the new window size, while a fixed percentage stays. The event
        // is passed on, not consumed.
        if (z == -1 || z == -2)
            zoomSample(z);
    }
    return LutEditorBase::eventFilter(watched, event);
}

// ---- the eyedropper ----

void Adj_LUTedit_UI::OnEyeDropMoved(DataStorage::ColorExchange color, IPoint pt, bool mousePressed)
{
    (void)color;
    if (resultPyramid->levelCount() > 0) {
        const ISize size = resultPyramid->level(0).size();
        if (pt.x >= 0 && pt.y >= 0 && pt.x < size.width && pt.y < size.height) {
            // Both swatches show the same pixel before and after the LUT, but the polar grid gets
            // the original colour, as that is what its nodes act on. Alpha 0 means there was no
            // colour to read.
            const QColor o = SampleColor(pt, *sourcePyramid, currentOrigin, labelOrigin);
            SampleColor(pt, *resultPyramid, currentRColor, labelRColor);
            if (o.alpha() == 0)
                framePolarView->clearEyeDrop();
            else
                framePolarView->showEyeDropColor(o, mousePressed);
            return;
        }
    }
    framePolarView->clearEyeDrop();
}

QColor Adj_LUTedit_UI::SampleColor(IPoint pt, DataStorage::DataPyramid& pyramid, colorButton* swatch, QLabel* label)
{
    const int b = pyramid.baseLevel();
    // The point is in full-size pixels and has to be brought to the base level: at level 2, (103,
    // 50) becomes (25, 12).
    const IPoint p(pt.x >> b, pt.y >> b);
    const DataStorage::DataPyramidLevel& level = pyramid.level(b);
    DataStorage::ColorExchange c(level.pixelFormat(0x1fffeu), pyramid.profile(), nullptr);
    const DataStorage::PixelFormat format = c.GetPixelFormat();
    const IRect one(p.x, p.y, p.x + 1, p.y + 1);
    if (format.count() > 0 && level.rect().contains(p))
        level.getData(one, c.values, unsigned(format.bytesPerPixel()), format);
    const QColor q = c.ToQColor(srgbProfile());
    swatch->setQColor(q);
    if (q.alpha() == 0) {
        label->setText(QStringLiteral("RGB (,,)"));
        return q;
    }
    QColor s = q;
    // The label shows RGB values as they are in the image, without its profile, while the swatch
    // shows them converted to sRGB. An asterisk marks that the two differ.
    if (c.colorSpace == ColorSpace_RGB) {
        DataStorage::ColorExchange working = c;
        working.profile = nullptr;
        s = working.ToQColor(nullptr);
    }
    label->setText(QStringLiteral("RGB (%1,%2,%3)%4")
                       .arg(s.red())
                       .arg(s.green())
                       .arg(s.blue())
                       .arg(s.rgb() != q.rgb() ? QStringLiteral("*") : QString()));
    return s;
}

// ---- saving ----

LutEditorSave Adj_LUTedit_UI::MakeSave()
{
    LutEditorSave save;
    save.dialog = this;
    save.params = params;
    save.isNew = isNew;
    save.form.fileName = lineFName->text();
    save.form.formatText = cboxFormat->currentText();
    save.form.title = lineTitle->text();
    save.form.comments = textComment->toPlainText();
    save.form.copyright = lineCopyrt->text();
    save.form.createdBy = lineCreated->text();
    save.form.editorData =
        gridToJson(PolarView::eColorSpace(cboxCSpace->currentData().toInt()), framePolarView->grid());
    save.form.cubeSize = sboxCubeSize->value();
    save.form.haldLevel = cboxHaldLevel->currentData().toInt();
    // Passed as calls, not values, so the saving code can flush pending edits first and fetch the
    // LUT afterwards.
    save.flushUpdate = [this] { FlushPendingUpdate(); };
    save.editLut = [this] { return EditedLut(); };
    save.showName = [this](const QString& name) { lineFName->setText(name); };
    return save;
}

void Adj_LUTedit_UI::on_btnSave_clicked()
{
    if (!canSave)
        return;
    if (SaveLutFromEditor(MakeSave())) {
        // Set before accept, so closing does not revert the saved LUT. If saving fails or is given
        // up, the dialog stays open with its edits.
        closed = true;
        accept();
    }
}

void Adj_LUTedit_UI::on_btnSaveAs_clicked()
{
    ExportLutFromEditor(MakeSave());
}

void Adj_LUTedit_UI::on_btnSaveHald_clicked()
{
    SaveHaldFromEditor(MakeSave());
}

void RegisterLutEditor()
{
    // Code that opens the editor gets it through this maker as a LutEditorBase and needs no
    // knowledge of the dialog class. It has to be registered before the first request.
    SetLutEditorMaker([](bool isNew, QWidget* parent) -> LutEditorBase* { return new Adj_LUTedit_UI(isNew, parent); });
}

} // namespace Ilvex::Document
