/*
 * Edits the three exposure numbers of an adjustment layer from its rows and from colours clicked
 * in the image. A changed row goes through its slot to SetWorking, which stores and publishes the
 * value; a click goes from the tool to OnGetColor, which writes the working parameters itself and
 * then refreshes the silenced rows. Clicks depend on the image copy that a queued call fetches
 * after start, and on the session that knows which button is on. The session is given a plain
 * pointer to the tool, so the tool has to outlive it.
 */
#include "document/adjust/panels/ExposurePanel.h"

#include "document/adjust/panels/AdjustPanelForms.h"

#include "document/Logging.h"
#include "document/adjust/presets/PresetsUI.h"
#include "document/adjust/widgets/CustomSlider.h"
#include "document/layers/AdjustLayer.h"
#include "document/workspace/WorkSpace.h"

#include "dataview/tools/EyeDropperSession.h"
#include "dataview/tools/EyeDropperTool.h"
#include "dataview/window/ImageWindow.h"
#include "gui/Param.h"
#include "gui/SignalBlocker.h"
#include "kernel/Settings.h"
#include "style/widgets/WidgetUtils.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace Ilvex::Document {

namespace {

const char* const Context = "Adj_ExposureUIClass";

// Bounds the exposition that the gray and white picks compute; values from the slider do not pass
// through here.
float clampExposition(float v)
{
    return std::clamp(v, -20.0f, 20.0f);
}

} // namespace

// ---- presets

void ExposureUIPreset::Save(SettingsGroupRW& group) const
{
    const ExposureParams& p = static_cast<const Adjustment_Exposure&>(*params).params;
    group.setValue(QStringLiteral("exposition"), p.exposition);
    group.setValue(QStringLiteral("offset"), p.offset);
    group.setValue(QStringLiteral("gamma"), p.gamma);
}

// A missing key resets its number to the neutral value, 0 for exposition and offset and 1 for
// gamma, instead of leaving the previous one in place.
void ExposureUIPreset::Load(const SettingsGroupRO& group)
{
    ExposureParams& p = static_cast<Adjustment_Exposure&>(*params).params;
    p.exposition = group.value(QStringLiteral("exposition"), 0.0f).toFloat();
    p.offset = group.value(QStringLiteral("offset"), 0.0f).toFloat();
    p.gamma = group.value(QStringLiteral("gamma"), 1.0f).toFloat();
}

// ---- the picks' arithmetic

float ExposureUI::BlackPointOffset(const QColor& c, float exposition)
{
    // The result amounts to -level x 2^exposition, held at -0.5, the lower end of the offset row.
    // The knee is the level that reaches this limit.
    const float a = exp2f(exposition);
    // Red counts also when it is 0; green and blue only when they are not.
    int d = c.red();
    // So (200, 0, 60) gives 60, while (0, 90, 60) gives 0 and with it a zero offset.
    if (c.green() != 0)
        d = std::min(d, c.green());
    if (c.blue() != 0)
        d = std::min(d, c.blue());
    const float level = float(d) / 255.0f;
    const float knee = 0.5f / a;
    if (knee <= level)
        return -0.5f;
    // A darkest component of 51 is level 0.2: at exposition 0 the knee is 0.5 and the offset -0.2,
    // at exposition 1 the knee is 0.25 and the offset -0.4. At exposition 2 the knee, 0.125, lies
    // below the level and the limit above applies.
    return -level / knee * 0.5f;
}

float ExposureUI::GrayPointExposition(const QColor& c, float exposition)
{
    const float l = float(c.lightness()) / 100.0f;
    // A zero l would divide by zero and the clamp would turn the infinity into an exposition of
    // 20. Otherwise the current exposition has no influence, so picking the same colour twice
    // gives the same result.
    if (!(l > 0.0f))
        return exposition;
    return clampExposition(17100.0f / powf(l, 0.0001f) + -17102.470703125f);
}

float ExposureUI::WhitePointExposition(const QColor& c, float exposition)
{
    const float w = float(std::max({c.red(), c.green(), c.blue()})) / 255.0f;
    if (!(w > 0.0f))
        return exposition;
    // A maximum component of 255 gives 0 and one of 128 gives about 1; darker picks raise the
    // exposition further.
    return clampExposition(14.0f / powf(w, 0.1f) - 14.0f);
}

// ---- the panel

ExposureUI::ExposureUI(const AdjustLayer* layer)
    : tAdjustPanel(layer), tool_(std::make_unique<DataView::EyeDropperTool>()),
      session_(std::make_unique<DataView::EyeDropperSession>(tool_.get()))
{
}

// Covers a panel destroyed without a normal finish. The window is checked again after Stop because
// it may still hold this tool. Exceptions end here, since one leaving a destructor terminates the
// program.
ExposureUI::~ExposureUI()
{
    // A window must not keep a tool that goes with the panel.
    try {
        session_->Stop();
        if (DataView::ImageWindow* window = tool_->GetWindow(); window && window->GetTool() == tool_.get())
            window->SetTool(nullptr);
    } catch (const std::exception& e) {
        qCWarning(GetDocumentLogCategory()).noquote() << "Exposure panel:" << e.what();
    }
}

QToolButton* ExposureUI::GetActiveButton() const { return qobject_cast<QToolButton*>(session_->Button()); }

// Writing through this reference publishes nothing by itself; the caller has to follow with
// ParametersChanged or DefferedUpdate.
ExposureParams& ExposureUI::Working()
{
    return static_cast<Adjustment_Exposure&>(EditParams()).params;
}

void ExposureUI::SetupForm()
{
    if (objectName().isEmpty())
        setObjectName(QString::fromLatin1(Context));
    resize(274, 90);
    const int styleMargin = style()->pixelMetric(QStyle::PM_LayoutTopMargin);

    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 2, 0, 0);

    auto* presetsBox = new QVBoxLayout();
    presetsBox->setObjectName(QStringLiteral("verticalLayout_3"));
    presetsBox->setSpacing(2);
    presetsBox->setContentsMargins(7, styleMargin, 7, styleMargin);
    auto* presets = named<PresetsUI>(this, "Presets");
    presetsBox->addWidget(presets);
    outer->addLayout(presetsBox);
    SetPresetBar(presets);

    auto* line = named<QFrame>(this, "line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    outer->addWidget(line);

    auto* rowsBox = new QHBoxLayout();
    rowsBox->setObjectName(QStringLiteral("horizontalLayout"));
    rowsBox->setSpacing(2);
    auto* rows = new QVBoxLayout();
    rows->setObjectName(QStringLiteral("verticalLayout"));
    rows->setSpacing(2);
    rows->setContentsMargins(7, 6, 7, 3);
    vExposure_ = named<CustomSlider>(this, "vExposure");
    vOffset_ = named<GUI::ParamDbl>(this, "vOffset");
    vGamma_ = named<GUI::ParamDbl>(this, "vGamma");
    vGamma_->setMinimumSize(0, 0);
    rows->addWidget(vExposure_);
    rows->addWidget(vOffset_);
    rows->addWidget(vGamma_);
    rowsBox->addLayout(rows);
    outer->addLayout(rowsBox);

    auto* buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("horizontalLayout_7"));
    buttons->setSpacing(6);
    buttons->setContentsMargins(7, 0, 7, styleMargin);
    btnBlackPoint_ = named<QToolButton>(this, "btnBlackPoint");
    btnGrayPoint_ = named<QToolButton>(this, "btnGrayPoint");
    btnWhitePoint_ = named<QToolButton>(this, "btnWhitePoint");
    for (QToolButton* b : {btnBlackPoint_, btnGrayPoint_, btnWhitePoint_}) {
        b->setCheckable(true);
        buttons->addWidget(b);
    }
    const QIcon eyeDrop(QStringLiteral(":/DocumentFilters/EyeDrop-normal.png"));
    btnGrayPoint_->setIcon(eyeDrop);
    btnWhitePoint_->setIcon(eyeDrop);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    outer->addLayout(buttons);

    retranslate();
    QMetaObject::connectSlotsByName(this);
}

void ExposureUI::retranslate()
{
    setWindowTitle(translated("Adj_ExposureUIClass", "Exposure"));
    // Before SetupForm has created the rows there is only the title to translate.
    if (!vOffset_)
        return;
    vOffset_->setText(translated("Adj_ExposureUIClass", "Offset"));
    vGamma_->setText(translated("Adj_ExposureUIClass", "Gamma"));
}

void ExposureUI::ConnectWidgets()
{
    {
        const SignalBlocker block({vOffset_, vGamma_});
        vOffset_->setDecimals(4);
        vOffset_->setRange(-0.5, 0.5);
        vGamma_->setDecimals(2);
        vGamma_->setNonLinearRangeInverted(double(0.01f), double(9.99f), 1.0);
        vGamma_->setSpinBoxMinimumWidth(80);
    }
    connect(vExposure_, &CustomSlider::valueChanged, this, &ExposureUI::OnExpChanged);
    // String-based connections are matched at run time: after renaming the slot or changing its
    // signature this still compiles, and only a warning tells that the row has gone dead.
    connect(vOffset_, SIGNAL(valueChanged(double)), this, SLOT(OnOffsetChanged(double)));
    connect(vGamma_, SIGNAL(valueChanged(double)), this, SLOT(OnGammaChanged(double)));
    Style::setButtonSkin(btnBlackPoint_, "DocumentFilters/black-eyedropper", "None", QSize(-1, -1));
    Style::setButtonSkin(btnGrayPoint_, "DocumentFilters/gray-eyedropper", "None", QSize(-1, -1));
    Style::setButtonSkin(btnWhitePoint_, "DocumentFilters/white-eyedropper", "None", QSize(-1, -1));
    for (QToolButton* b : {btnBlackPoint_, btnGrayPoint_, btnWhitePoint_}) {
        session_->AddButton(b);
        connect(b, &QToolButton::clicked, this, &ExposureUI::OnEyeDropperBtns);
    }
    connect(tool_.get(), &DataView::EyeDropperTool::mousePress, this, &ExposureUI::OnGetColor);
}

void ExposureUI::ShowParams()
{
    const ExposureParams& p = static_cast<const Adjustment_Exposure&>(GetParams()).params;
    // Without the block, setValue would run the row slots, and a row that rounds to its decimals
    // could write the rounded number back into the parameters and publish it.
    const SignalBlocker block({vExposure_, vOffset_, vGamma_});
    vExposure_->setValue(double(p.exposition));
    vOffset_->setValue(double(p.offset));
    vGamma_->setValue(double(p.gamma));
}

// The panel is the context object of the queued call, so Qt drops the call if the panel is
// destroyed first.
void ExposureUI::Started()
{
    // The fetch waits for the compositing: it runs from the event loop, on
    // this thread, once start has returned.
    QMetaObject::invokeMethod(
        this, [this] { FetchSamplePlane(); }, Qt::QueuedConnection);
}

void ExposureUI::FetchSamplePlane()
{
    WorkSpace* ws = GetWorkSpace();
    if (!ws)
        return;
    // The tool lets go of the old copy before it changes.
    tool_->SetSamplePlane(nullptr);
    try {
        sample_.Refresh(*ws, GetLayer()->id);
        fetchFailure_.clear();
    } catch (const std::exception& e) {
        sample_.Clear();
        fetchFailure_ = QString::fromUtf8(e.what());
    } catch (...) {
        // This runs straight from the event loop, where no caller could handle an exception, so
        // every failure becomes text that Finishing logs.
        sample_.Clear();
        fetchFailure_ = QStringLiteral("unknown failure");
    }
    tool_->SetSamplePlane(sample_.SamplePlane());
    // Nothing left to pick from.
    if (!tool_->GetSamplePlane())
        session_->Stop();
}

void ExposureUI::SetWorking(float ExposureParams::*field, double value)
{
    ExposureParams& p = Working();
    // Compared as float because the field is one: a row's 0.1 as a double differs from the stored
    // 0.1f, and an unchanged value would be published again.
    if (float(value) == p.*field)
        return;
    p.*field = float(value);
    ParametersChanged();
}

void ExposureUI::OnExpChanged(double value)
{
    SetWorking(&ExposureParams::exposition, value);
}

void ExposureUI::OnOffsetChanged(double value)
{
    SetWorking(&ExposureParams::offset, value);
}

void ExposureUI::OnGammaChanged(double value)
{
    SetWorking(&ExposureParams::gamma, value);
}

void ExposureUI::OnEyeDropperBtns()
{
    // Works only as a slot: sender() is null on a direct call, which then does nothing.
    auto* button = qobject_cast<QToolButton*>(sender());
    if (!button)
        return;
    session_->SetPopupHost(parentWidget());
    session_->Toggle(GetWorkSpace() ? GetWorkSpace()->GetImageWindow() : nullptr, button);
}

void ExposureUI::OnGetColor(DataStorage::ColorExchange color)
{
    // The host's type is unknown here, so the slot is looked up by name first. The zero timer
    // delays the activation until the current press has been handled.
    if (QWidget* host = parentWidget(); host && host->metaObject()->indexOfSlot("Activate()") >= 0)
        QTimer::singleShot(0, host, SLOT(Activate()));
    WorkSpace* ws = GetWorkSpace();
    QToolButton* const active = GetActiveButton();
    if (!ws || !ws->IsTransactionOpen() || !active)
        return;
    const QColor picked = color.ToQColor(CMM::cProfile::ptr_t());
    ExposureParams& p = Working();
    // The black pick uses the exposition of this moment, and later gray or white picks leave the
    // offset alone, so the order matters. Black at 51 with exposition 0 sets -0.2; a white pick
    // that then raises the exposition to 1 keeps -0.2, where the reverse order gives -0.4.
    if (active == btnBlackPoint_) {
        p.blackPointColor = picked;
        p.offset = BlackPointOffset(picked, p.exposition);
    } else if (active == btnGrayPoint_) {
        p.grayPointColor = picked;
        p.exposition = GrayPointExposition(picked, p.exposition);
    } else if (active == btnWhitePoint_) {
        p.whitePointColor = picked;
        p.exposition = WhitePointExposition(picked, p.exposition);
    }
    ShowPresetName(QStringLiteral("Custom"));
    // ShowParams silences the rows, so SetWorking does not run for a pick; that is why the preset
    // name and the update signal are handled here.
    ShowParams();
    emit DefferedUpdate();
}

void ExposureUI::Finishing()
{
    // A failure to give the tool back is only logged, so that it does not stop the panel from
    // finishing.
    try {
        session_->Stop();
    } catch (const std::exception& e) {
        qCWarning(GetDocumentLogCategory()).noquote() << "Exposure panel: giving the tool back failed:" << e.what();
    }
    if (!fetchFailure_.isEmpty())
        qCWarning(GetDocumentLogCategory()).noquote()
            << "Exposure panel: the image below could not be sampled:" << fetchFailure_;
}

} // namespace Ilvex::Document
