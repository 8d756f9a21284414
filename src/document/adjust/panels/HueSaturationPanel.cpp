/*
 * Runs the hue and saturation panel: rows for the selected colour range, separate rows for
 * colorizing, a strip for the range's bounds and two bars comparing source and resulting hues.
 * selected_ decides which entry of Ranges the rows and the strip show and edit; it belongs to the
 * view and not to the parameters. Edits go through Working and end in ParametersChanged, while
 * ShowParams reads through Shown and fills the widgets with their signals blocked. UpdateResultBar
 * follows DefferedUpdate and redraws the lower bar from a table cached in store_, skipping the
 * work when the parameters are those last used.
 */
#include "document/adjust/panels/HueSaturationPanel.h"

#include "document/adjust/panels/AdjustPanelForms.h"

#include "document/adjust/presets/PresetsUI.h"
#include "document/adjust/widgets/HueSaturationSlider.h"
#include "document/layers/AdjustLayer.h"

#include "gui/Param.h"
#include "gui/SignalBlocker.h"
#include "kernel/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Ilvex::Document {

namespace {

const char* const FormContext = "Adj_HueSaturationUIClass";
const char* const Context = "Adj_HueSaturation";
const QString PrecalcName = QStringLiteral("HueSaturation");
// One degree in radians. The Hue of a range and its four bounds are stored in radians, while the
// hue row counts in degrees.
constexpr double Radian = 0.017453292519943295;
constexpr double Turn = 6.283185307179586;
constexpr double Pi = 3.141592653589793;
// Rounds because a float rarely holds a hundredth exactly: 0.42 is stored slightly below that
// value, and cutting it off would show 41 instead of 42.
int percent(float v)
{
    return int(std::round(double(v) * 100.0));
}

// The smallest steps of the rows are 0.01 and, for the hue, about 0.0175 radians, so the tolerance
// hides rounding but no real step.
bool differs(float a, float b)
{
    return std::fabs(a - b) > 1e-6f;
}

} // namespace

// ---- presets

void Adj_HueSaturationUIPreset::Save(SettingsGroupRW& group) const
{
    // The cast relies on this preset holding hue and saturation parameters; static_cast does not
    // check the type at run time.
    WriteHueSaturationParams(static_cast<const Adjustment_HueSaturation&>(*params).params(), group);
}

void Adj_HueSaturationUIPreset::Load(const SettingsGroupRO& group)
{
    ReadHueSaturationParams(static_cast<Adjustment_HueSaturation&>(*params).params(), group);
}

// ---- helpers

QColor Adj_HueSaturationUI::PureColour(int a)
{
    // Angles above 360 are wrapped, but 360 itself is kept: it falls into the last branch, where
    // blue has dropped to 0, and gives the same red as 0. Negative angles are not wrapped, so
    // callers add 180 or 360 first.
    if (a > 360)
        a %= 360;
    const float f = float(a);
    float r = 0, g = 0, b = 0;
    // The circle has six sections of 60 degrees; in each, one channel stays at 255, one is 0 and
    // one rises or falls in a straight line. At 90 degrees red has fallen to 127.5, which is cut
    // to 127, so the colour is (127, 255, 0).
    if (a <= 60) {
        r = 255;
        g = f / 60.0f * 255.0f;
    } else if (a <= 120) {
        r = ((f - 60.0f) / -60.0f + 1.0f) * 255.0f;
        g = 255;
    } else if (a <= 180) {
        g = 255;
        b = (f - 120.0f) / 60.0f * 255.0f;
    } else if (a <= 240) {
        g = ((f - 180.0f) / -60.0f + 1.0f) * 255.0f;
        b = 255;
    } else if (a <= 300) {
        r = (f - 240.0f) / 60.0f * 255.0f;
        b = 255;
    } else {
        r = 255;
        b = ((f - 300.0f) / -60.0f + 1.0f) * 255.0f;
    }
    auto level = [](float v) { return std::clamp(int(std::trunc(v)), 0, 255); };
    return QColor(level(r), level(g), level(b));
}

// Chooses the entry to open with: the first one whose hue, saturation or lightness is not zero, so
// that an existing change is visible at once. An entry with nothing but its bounds moved is passed
// over, and the master entry is the answer if none is found.
int Adj_HueSaturationUI::FirstShiftedEntry(const HueSaturationParams& p)
{
    for (int i = 0; i < HueSaturationModel_Count; ++i) {
        const HueSaturationRange& r = p.Ranges[i];
        if (std::fabs(r.Hue) > 1e-6f || std::fabs(r.Saturation) > 1e-6f || std::fabs(r.Lightness) > 1e-6f)
            return i;
    }
    return HueSaturationModel_Master;
}

// Maps an angle from -π to π onto the strip's 0 to 1, with angle 0 in the middle at 0.5. Bounds
// further out stop at the ends of the strip.
double Adj_HueSaturationUI::BoundToPosition(float bound)
{
    const double v = double(bound) / Turn + 0.5;
    // NaN stays out of the strip's arithmetic.
    return std::isnan(v) ? 0.5 : std::clamp(v, 0.0, 1.0);
}

// The inverse of BoundToPosition: 0.75 gives half of π. It does not clamp, so the position has to
// lie in 0 to 1 already.
float Adj_HueSaturationUI::PositionToBound(double position)
{
    return float(position * 2.0 * Pi - Pi);
}

QImage Adj_HueSaturationUI::SourceColourBar()
{
    // The image starts with undefined pixels; the loop paints all 1025 columns over the full
    // height of 8 rows, so none remain.
    QImage bar(1025, 8, QImage::Format_RGB32);
    QPainter painter(&bar);
    for (int i = 0; i <= 1024; ++i) {
        // Dividing by the width keeps the hue below 1 in the last column.
        painter.setPen(QColor::fromHslF(i / 1025.0, 1.0, 0.5));
        painter.drawLine(i, 0, i, 7);
    }
    return bar;
}

QImage Adj_HueSaturationUI::ResultColourBar(const Adjustment_HueSaturation::sPrecalcParams& record)
{
    QImage bar(1025, 8, QImage::Format_RGB32);
    QPainter painter(&bar);
    for (int i = 0; i <= 1024; ++i) {
        // One table entry per column, so the table must hold at least 1025 entries.
        const auto& e = record.ResultTable[i];
        // The factor is 1/1024, so the column gives a hue from 0 to 1, and the entry's shift in
        // radians is added as a fraction of a turn. Column 256 with a shift of -π gives 0.25 - 0.5
        // = -0.25, which the lines below wrap to 0.75.
        float hue = e.Hue / 6.2831855f + float(i) * 0.0009765625f;
        if (hue > 1.0f)
            hue -= 1.0f;
        if (hue < 0.0f)
            hue += 1.0f;
        // An entry without a shift gives saturation 1 and lightness 0.5, the pure colour of the
        // source bar. Saturation falls to 0 at about -1.414 and cannot rise above 1; lightness
        // runs from black at -1 to white at 1.
        const float saturation = std::clamp(e.Saturation * 0.70710677f + 1.0f, 0.0f, 1.0f);
        const float lightness = std::clamp(e.Lightness * 0.5f + 0.5f, 0.0f, 1.0f);
        // A shift of whole turns can leave the hue just outside 0..1.
        painter.setPen(QColor::fromHslF(std::clamp(double(hue), 0.0, 1.0), saturation, lightness));
        painter.drawLine(i, 0, i, 7);
    }
    return bar;
}

// ---- the panel

Adj_HueSaturationUI::Adj_HueSaturationUI(const AdjustLayer* layer) : tAdjustPanel(layer) {}

Adj_HueSaturationUI::~Adj_HueSaturationUI() = default;

// The way to the parameters for writing. Code that merely displays them goes through Shown, which
// asks GetParams and not EditParams.
HueSaturationParams& Adj_HueSaturationUI::Working()
{
    return static_cast<Adjustment_HueSaturation&>(EditParams()).params();
}

const HueSaturationParams& Adj_HueSaturationUI::Shown() const
{
    return static_cast<const Adjustment_HueSaturation&>(GetParams()).params();
}

// The lookup takes a cache it may modify, hence the const_cast in this const method. The local
// shared pointer ends with the call, so the returned pointer depends on store_ still holding the
// record; do not keep it.
const Adjustment_HueSaturation::sPrecalcParams* Adj_HueSaturationUI::GetResultRecord() const
{
    const SharedPtr<Adjustment_HueSaturation::sPrecalcParams> record =
        Adjustment_HueSaturation::GetHueSaturationPrecalcParams(const_cast<PrecalcCache*>(&store_), PrecalcName,
                                                                false);
    return record.get();
}

void Adj_HueSaturationUI::SetupForm()
{
    // A name given by the owner before the setup is kept.
    if (objectName().isEmpty())
        setObjectName(QString::fromLatin1(FormContext));
    resize(260, 187);

    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_3"));
    outer->setSpacing(2);
    outer->setContentsMargins(4, 4, 4, 0);
    auto* presets = named<PresetsUI>(this, "Presets");
    outer->addWidget(presets);
    SetPresetBar(presets);

    auto* modeRow = new QHBoxLayout();
    modeRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    modeRow->setSpacing(5);
    cbMode_ = named<QComboBox>(this, "cbMode");
    cbMode_->setIconSize(QSize(0, 0));
    modeRow->addWidget(cbMode_);
    modeRow->addItem(new QSpacerItem(0, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    outer->addLayout(modeRow);

    auto* rows = new QVBoxLayout();
    rows->setObjectName(QStringLiteral("verticalLayout"));
    rows->setSpacing(2);
    rows->setContentsMargins(Unset, 0, Unset, Unset);
    paramHueColorize_ = named<GUI::Param>(this, "paramHueColorize");
    paramSaturationColorize_ = named<GUI::Param>(this, "paramSaturationColorize");
    paramLightnessColorize_ = named<GUI::Param>(this, "paramLightnessColorize");
    paramHue_ = named<GUI::Param>(this, "paramHue");
    paramSaturation_ = named<GUI::Param>(this, "paramSaturation");
    paramLightness_ = named<GUI::Param>(this, "paramLightness");
    for (GUI::Param* row : {paramHueColorize_, paramSaturationColorize_, paramLightnessColorize_, paramHue_,
                            paramSaturation_, paramLightness_})
        rows->addWidget(row);
    paramChbColorize_ = named<QCheckBox>(this, "paramChbColorize");
    rows->addWidget(paramChbColorize_);
    outer->addLayout(rows);

    auto* strip = new QVBoxLayout();
    strip->setObjectName(QStringLiteral("verticalLayout_2"));
    strip->setSpacing(2);
    strip->setContentsMargins(Unset, 3, Unset, Unset);
    lblOriginColors_ = named<QLabel>(this, "lblOriginColors");
    rangeSelector_ = named<GUI::HueSaturationSlider>(this, "rangeSelector");
    lblResultColors_ = named<QLabel>(this, "lblResultColors");
    // The list type is spelled out because two labels and a slider have no common type the
    // compiler could deduce.
    for (QWidget* w : std::initializer_list<QWidget*>{lblOriginColors_, rangeSelector_, lblResultColors_}) {
        w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        w->setMinimumSize(0, 8);
        strip->addWidget(w);
    }
    outer->addLayout(strip);

    // First texts in English; ConnectWidgets calls retranslate, which replaces them.
    paramHueColorize_->setText(QStringLiteral("Hue"));
    paramSaturationColorize_->setText(QStringLiteral("Saturation"));
    paramLightnessColorize_->setText(QStringLiteral("Lightness"));
    paramHue_->setText(QStringLiteral("Hue"));
    paramSaturation_->setText(QStringLiteral("Saturation"));
    paramLightness_->setText(QStringLiteral("Lightness"));
    paramChbColorize_->setText(translated("Adj_HueSaturationUIClass", "Colorize"));
    QMetaObject::connectSlotsByName(this);
}

void Adj_HueSaturationUI::retranslate()
{
    // The combo box is null until SetupForm has created it, and the other widgets set here come
    // from the same method.
    if (!cbMode_)
        return;
    paramChbColorize_->setText(translated("Adj_HueSaturationUIClass", "Colorize"));
    paramChbColorize_->setText(translated("Adj_HueSaturation", "Colorize"));
    {
        const SignalBlocker block(cbMode_);
        // Row i gets the name of entry i, which holds because ConnectWidgets adds the items in
        // that order. Before that the box is empty and the loop does nothing.
        for (int i = 0; i < cbMode_->count() && i < HueSaturationModel_Count; ++i)
            cbMode_->setItemText(i, translated("Adj_HueSaturation", HueSaturationModelName(i)));
    }
    paramHueColorize_->setText(translated("Adj_HueSaturation", "HueColorize"));
    paramSaturationColorize_->setText(translated("Adj_HueSaturation", "SaturationColorize"));
    paramLightnessColorize_->setText(translated("Adj_HueSaturation", "LighnessColorize"));
    paramHue_->setText(translated("Adj_HueSaturation", "Hue"));
    paramSaturation_->setText(translated("Adj_HueSaturation", "Saturation"));
    paramLightness_->setText(translated("Adj_HueSaturation", "Lighness"));
}

// Paints the saturation row from grey to the pure colour of the hue just set, so the row shows
// which colour it will strengthen.
void Adj_HueSaturationUI::SetSaturationGroove(GUI::Param* row, int degrees)
{
    const QColor colours[2] = {Qt::darkGray, PureColour(degrees)};
    row->setGradientColors(colours, 2);
}

void Adj_HueSaturationUI::ConnectWidgets()
{
    {
        const SignalBlocker block(cbMode_);
        // The items are added without a text, as retranslate below names them. Their data is the
        // entry number as an unsigned value, and ShowParams searches for it in the same type.
        for (int i = 0; i < HueSaturationModel_Count; ++i)
            cbMode_->addItem(QString(), QVariant(unsigned(i)));
    }
    retranslate();
    for (QLabel* bar : {lblOriginColors_, lblResultColors_}) {
        bar->setMinimumWidth(250);
        bar->setMaximumHeight(8);
        // The bars are images 1025 pixels wide; scaling lets them fit labels of any width.
        bar->setScaledContents(true);
    }
    {
        const SignalBlocker block({paramHueColorize_, paramSaturationColorize_, paramLightnessColorize_, paramHue_,
                                   paramSaturation_, paramLightness_});
        // The two hue rows differ in scale: the colorize hue is an absolute angle from 0 to 360,
        // the other a shift of up to half a turn either way.
        paramHueColorize_->setRange(0, 360);
        paramSaturationColorize_->setRange(0, 100);
        paramLightnessColorize_->setRange(-100, 100);
        paramHue_->setRange(-180, 180);
        paramSaturation_->setRange(-100, 100);
        paramLightness_->setRange(-100, 100);
        // Red stands at both ends because the hue closes into a circle. On the shift row the
        // middle, a shift of 0, therefore lies on cyan.
        const QColor wheel[7] = {Qt::red, Qt::yellow, Qt::green, Qt::cyan, Qt::blue, Qt::magenta, Qt::red};
        const QColor saturation[2] = {Qt::darkGray, Qt::red};
        const QColor lightness[2] = {Qt::black, Qt::white};
        for (GUI::Param* row : {paramHueColorize_, paramHue_})
            row->setGradientColors(wheel, 7);
        for (GUI::Param* row : {paramSaturationColorize_, paramSaturation_})
            row->setGradientColors(saturation, 2);
        for (GUI::Param* row : {paramLightnessColorize_, paramLightness_})
            row->setGradientColors(lightness, 2);
    }
    OnParamChbColorizeChecked();
    connect(cbMode_, SIGNAL(currentIndexChanged(int)), this, SLOT(OnComboBoxChanged(int)));
    connect(paramChbColorize_, SIGNAL(clicked(bool)), this, SLOT(OnParamChbColorize()));
    for (GUI::Param* row : {paramHueColorize_, paramSaturationColorize_, paramLightnessColorize_})
        connect(row, SIGNAL(valueChanged(int)), this, SLOT(OnParamChangedColorize(int)));
    for (GUI::Param* row : {paramHue_, paramSaturation_, paramLightness_})
        connect(row, SIGNAL(valueChanged(int)), this, SLOT(OnParamChanged(int)));
    // Like the connections above, made after the ranges and colours are set, so the setup does not
    // arrive in the slots as an edit.
    connect(rangeSelector_, SIGNAL(valueChanged()), this, SLOT(OnRangeChanged()));
}

void Adj_HueSaturationUI::ShowParams()
{
    const HueSaturationParams& p = Shown();
    {
        const SignalBlocker block(paramChbColorize_);
        // The box has to be set before the call below, which takes the state from the box and not
        // from the parameters.
        paramChbColorize_->setChecked(p.Colorize);
    }
    OnParamChbColorizeChecked();
    {
        const SignalBlocker block({paramHueColorize_, paramSaturationColorize_, paramLightnessColorize_, paramHue_,
                                   paramSaturation_, paramLightness_});
        paramHueColorize_->setValue(percent(p.HueColorize));
        paramSaturationColorize_->setValue(percent(p.SaturationColorize));
        paramLightnessColorize_->setValue(percent(p.LightnessColorize));
        const HueSaturationRange& r = p.Ranges[selected_];
        // Radians back to whole degrees: 1.0472 shows as 60.
        paramHue_->setValue(int(std::round(double(r.Hue) / Radian)));
        paramSaturation_->setValue(percent(r.Saturation));
        paramLightness_->setValue(percent(r.Lightness));
    }
    rangeSelector_->blockSignals(true);
    // The master entry has no bounds to edit, so the strip is switched off for it and
    // OnRangeChanged ignores it as well.
    if (selected_ != HueSaturationModel_Master) {
        const HueSaturationRange& r = p.Ranges[selected_];
        const float positions[4] = {float(BoundToPosition(r.pH0)), float(BoundToPosition(r.pH1)),
                                    float(BoundToPosition(r.pH2)), float(BoundToPosition(r.pH3))};
        rangeSelector_->setRange(positions);
        rangeSelector_->setActive(true);
    } else {
        rangeSelector_->setActive(false);
    }
    rangeSelector_->blockSignals(false);
    const SignalBlocker block(cbMode_);
    // Blocked, since a changed index would run OnComboBoxChanged, which calls ShowParams again.
    cbMode_->setCurrentIndex(cbMode_->findData(QVariant(unsigned(selected_))));
}

void Adj_HueSaturationUI::Started()
{
    // selected_ has to be chosen before ShowParams, which uses it to pick the entry for the rows,
    // the strip and the combo box.
    selected_ = FirstShiftedEntry(Shown());
    ShowParams();
    // After the protocol's own receiver, which publishes the change.
    connect(this, &AdjustPanel::DefferedUpdate, this, &Adj_HueSaturationUI::UpdateResultBar);
}

void Adj_HueSaturationUI::PresetActivated()
{
    // A preset may shift a different entry than the one selected, so the choice is made anew, as
    // in Started but without connecting a second time.
    selected_ = FirstShiftedEntry(Shown());
    ShowParams();
}

// Takes the check box as the truth: writes its state to the parameters, shows the matching set of
// three rows and locks the range choice while colorizing, because the colorize values are not kept
// per range. It reports no change, so ShowParams can use it too.
void Adj_HueSaturationUI::OnParamChbColorizeChecked()
{
    const bool on = paramChbColorize_->isChecked();
    Working().Colorize = on;
    for (GUI::Param* row : {paramHue_, paramSaturation_, paramLightness_})
        row->setVisible(!on);
    for (GUI::Param* row : {paramHueColorize_, paramSaturationColorize_, paramLightnessColorize_})
        row->setVisible(on);
    cbMode_->setEnabled(!on);
}

// The user's click: the same step as above, followed by the report.
void Adj_HueSaturationUI::OnParamChbColorize()
{
    OnParamChbColorizeChecked();
    ParametersChanged();
}

// One slot for three rows, told apart by sender(). That works only when the slot is called through
// a signal; with a direct call no row matches, field stays null and nothing is written.
void Adj_HueSaturationUI::OnParamChangedColorize(int v)
{
    HueSaturationParams& p = Working();
    const QObject* from = sender();
    float* field = nullptr;
    float value = float(v) / 100.0f;
    if (from == paramHueColorize_) {
        // The colorize hue is already an angle, and adding a full turn does not change the colour:
        // 120 becomes 480, which PureColour wraps back to 120, green.
        SetSaturationGroove(paramSaturationColorize_, v + 360);
        field = &p.HueColorize;
        // The hue is kept in hundredths of a degree count, so 210 is stored as 2.1 and 360 as the
        // upper limit 3.6; it is not in radians like the Hue of a range.
        value = std::clamp(value, 0.0f, 3.6f);
    } else if (from == paramSaturationColorize_) {
        field = &p.SaturationColorize;
        value = std::clamp(value, 0.0f, 1.0f);
    } else if (from == paramLightnessColorize_) {
        field = &p.LightnessColorize;
        value = std::clamp(value, -1.0f, 1.0f);
    }
    if (!field || !differs(value, *field))
        return;
    *field = value;
    ParametersChanged();
}

void Adj_HueSaturationUI::OnParamChanged(int v)
{
    // The three rows serve all entries, so the target depends on selected_ at the moment of the
    // signal.
    HueSaturationRange& r = Working().Ranges[selected_];
    const QObject* from = sender();
    float* field = nullptr;
    float value = float(v) / 100.0f;
    if (from == paramHue_) {
        // Half a turn is added to match the row's own colours, where -180 is red: a shift of -60
        // gives 120, green.
        SetSaturationGroove(paramSaturation_, v + 180);
        field = &r.Hue;
        // Replaces the hundredths computed above with radians, so -60 is stored as about -1.0472.
        // The clamp is done in double, before rounding to float.
        value = float(std::clamp(double(v) * Radian, -Pi, Pi));
    } else if (from == paramSaturation_) {
        field = &r.Saturation;
        value = std::clamp(value, -1.0f, 1.0f);
    } else if (from == paramLightness_) {
        field = &r.Lightness;
        value = std::clamp(value, -1.0f, 1.0f);
    }
    if (!field || !differs(value, *field))
        return;
    *field = value;
    ParametersChanged();
}

void Adj_HueSaturationUI::OnComboBoxChanged(int index)
{
    const QVariant data = cbMode_->itemData(index);
    // An index of -1, sent when the box has no current item, yields invalid data and leaves the
    // selection alone.
    if (!data.isValid())
        return;
    // Ranges is indexed with selected_ without further checks, so the value is kept within the
    // entries here. Changing the selection alters no parameter and reports nothing.
    selected_ = std::clamp(int(data.toUInt()), 0, HueSaturationModel_Count - 1);
    ShowParams();
}

void Adj_HueSaturationUI::OnRangeChanged()
{
    if (selected_ == HueSaturationModel_Master)
        return;
    const GUI::HueSaturationSlider::Range positions = rangeSelector_->range();
    HueSaturationRange& r = Working().Ranges[selected_];
    // All four bounds are written on each signal, without comparing them first, so any report from
    // the strip counts as a change.
    r.pH0 = PositionToBound(double(positions[0]));
    r.pH1 = PositionToBound(double(positions[1]));
    r.pH2 = PositionToBound(double(positions[2]));
    r.pH3 = PositionToBound(double(positions[3]));
    ParametersChanged();
}

void Adj_HueSaturationUI::UpdateResultBar()
{
    const auto* writable = static_cast<const Adjustment_HueSaturation*>(GetWritable());
    if (!writable)
        return;
    const SharedPtr<Adjustment_HueSaturation::sPrecalcParams> record =
        Adjustment_HueSaturation::GetHueSaturationPrecalcParams(&store_, PrecalcName, true);
    // The parameters alone cannot decide: a new record may already equal them although its table
    // was never filled, so fills must be nonzero as well.
    if (record->fills != 0 && record->params.IsEqual(writable->params()))
        return;
    // Stored before the fill, which takes no arguments and so has to find its input in the record;
    // the same copy serves the comparison next time.
    record->params = writable->params();
    record->FillResultTable();
    lblResultColors_->setPixmap(QPixmap::fromImage(ResultColourBar(*record)));
}

void Adj_HueSaturationUI::showEvent(QShowEvent* event)
{
    tAdjustPanel::showEvent(event);
    // The source bar never changes, so it is drawn at the first show, and later shows find the
    // pixmap and skip this.
    if (lblOriginColors_ && lblOriginColors_->pixmap(Qt::ReturnByValue).isNull()) {
        const QPixmap bar = QPixmap::fromImage(SourceColourBar());
        lblOriginColors_->setPixmap(bar);
        // A change made before the first show has drawn its result already.
        if (lblResultColors_->pixmap(Qt::ReturnByValue).isNull())
            lblResultColors_->setPixmap(bar);
    }
}

} // namespace Ilvex::Document
