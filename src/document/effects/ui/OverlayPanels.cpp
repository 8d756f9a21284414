/*
 * Implements the panels for color overlay, inner shadow and satin. Each constructor builds its
 * rows through the shared helpers and then connects them; ParamsToUI loads a record into the
 * widgets, and the slots return one field per change through Edit or EditColor. The colour slots
 * all ask for a comparison without alpha. The color overlay panel alone switches off the
 * notification of edits.
 */
#include "document/effects/ui/OverlayPanels.h"

#include "gui/ColorSwatch.h"
#include "gui/IlvexAngleParam.h"
#include "gui/Param.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

namespace Ilvex::Document {

// ---- Color Overlay

ColorOverlayUI::ColorOverlayUI(const UIContext& target, QWidget* parent) : tEffectPanel<ColorOverlay>(target, parent)
{
    constexpr const char* form = "ColorOverlayUIClass";
    const FormFrame frame = BuildFrame(form, "ColorOverlayUI", "groupBox_ColorOpacity",
                                       QT_TRANSLATE_NOOP("ColorOverlayUIClass", "Color Overlay"), 250, 126);
    // Sets a floor for both directions, so a narrow or low dock cannot squeeze the panel below 220
    // by 100 through its layout.
    setMinimumSize(220, 100);
    AddBlendModeRow(frame.rows, form);
    color_ = AddColorRow(frame.rows, form, "overlayColor", 23);
    AddOpacityRow(frame.rows, form);
    // Applies to the whole panel, not just the colour row. Without this call the panel would
    // notify its edits as the other two in this file do.
    SetNotifiesEdits(false);
    connect(color_, &GUI::ColorWidget::colorChanged, this, &ColorOverlayUI::OnColorChanged);
}

ColorOverlayUI::~ColorOverlayUI() = default;

void ColorOverlayUI::ParamsToUI(const EffectRecord& record)
{
    const Params& p = RecordOf(record);
    ShowCombiner(p);
    // setColor gets the stored colour with whatever alpha it has; alpha is left out only when an
    // edit is compared.
    color_->setColor(p.OverlayColor);
}

void ColorOverlayUI::OnColorChanged(DataStorage::ColorExchange color)
{
    // True leaves alpha out of the comparison: a new colour with the same red, green and blue but
    // another alpha counts as unchanged.
    EditColor(&Params::OverlayColor, color, true);
}

// ---- Inner Shadow

InnerShadowUI::InnerShadowUI(const UIContext& target, QWidget* parent) : tEffectPanel<InnerShadow>(target, parent)
{
    constexpr const char* form = "InnerShadowUIClass";
    const FormFrame frame = BuildFrame(form, "InnerShadowUI", "groupBox_DropShadow",
                                       QT_TRANSLATE_NOOP("InnerShadowUIClass", "Inner Shadow"), 250, 210);
    QVBoxLayout* rows = frame.rows;
    AddBlendModeRow(rows, form);
    color_ = AddColorRow(rows, form, "shadowColor", 22);
    AddOpacityRow(rows, form);
    distance_ = AddParamRow(rows, form, "slDistance", QT_TRANSLATE_NOOP("InnerShadowUIClass", "Distance"), 0, 3000);
    // Short distances get most of the slider: 50 sits at its centre.
    distance_->setNonLinearRange(0, 3000, 50);
    // The angle row comes from its own helper and takes no bounds here, unlike the parameter rows
    // around it.
    angle_ = AddAngleRow(rows, form, "slAngle");
    choke_ = AddParamRow(rows, form, "slChoke", QT_TRANSLATE_NOOP("InnerShadowUIClass", "Choke"), 0, 100);
    size_ = AddParamRow(rows, form, "slSize", QT_TRANSLATE_NOOP("InnerShadowUIClass", "Size"), 0, 250);

    // Rows first, connections last: the set-up above, including the change of the distance range,
    // cannot run a slot.
    connect(color_, &GUI::ColorWidget::colorChanged, this, &InnerShadowUI::OnColorChanged);
    connect(distance_, &GUI::Param::valueChanged, this, &InnerShadowUI::OnDistanceChanged);
    connect(angle_, &IlvexAngleParam::valueChanged, this, &InnerShadowUI::OnAngleChanged);
    connect(choke_, &GUI::Param::valueChanged, this, &InnerShadowUI::OnChokeChanged);
    connect(size_, &GUI::Param::valueChanged, this, &InnerShadowUI::OnSizeChanged);
}

InnerShadowUI::~InnerShadowUI() = default;

// Every row with a member here has to be set, or it would keep the value of the record shown
// before.
void InnerShadowUI::ParamsToUI(const EffectRecord& record)
{
    const Params& p = RecordOf(record);
    ShowCombiner(p);
    color_->setColor(p.OverlayColor);
    ShowValue(distance_, p.Distance);
    // Set directly, since the angle widget is not a GUI::Param.
    angle_->setValue(p.Angle);
    ShowValue(choke_, p.Choke);
    ShowValue(size_, p.Size);
}

void InnerShadowUI::OnColorChanged(DataStorage::ColorExchange color)
{
    EditColor(&Params::OverlayColor, color, true);
}

void InnerShadowUI::OnDistanceChanged(int value)
{
    // The value is the distance itself and not a place on the slider, so the non-linear scale
    // needs no conversion here.
    Edit(&Params::Distance, value);
}

void InnerShadowUI::OnAngleChanged(int value)
{
    Edit(&Params::Angle, value);
}

void InnerShadowUI::OnChokeChanged(int value)
{
    Edit(&Params::Choke, value);
}

void InnerShadowUI::OnSizeChanged(int value)
{
    Edit(&Params::Size, value);
}

// ---- Satin

SatinUI::SatinUI(const UIContext& target, QWidget* parent) : tEffectPanel<Satin>(target, parent)
{
    constexpr const char* form = "SatinUIClass";
    const FormFrame frame =
        BuildFrame(form, "SatinUI", "groupBox_DropShadow", QT_TRANSLATE_NOOP("SatinUIClass", "Satin"), 250, 261);
    QVBoxLayout* rows = frame.rows;
    AddBlendModeRow(rows, form);
    color_ = AddColorRow(rows, form, "satinColor", 22);
    AddOpacityRow(rows, form);
    // Satin's distance ends at 300, a tenth of the inner shadow's 3000, and keeps the plain linear
    // scale.
    distance_ = AddParamRow(rows, form, "slDistance", QT_TRANSLATE_NOOP("SatinUIClass", "Distance"), 0, 300);
    angle_ = AddAngleRow(rows, form, "slAngle");
    size_ = AddParamRow(rows, form, "slSize", QT_TRANSLATE_NOOP("SatinUIClass", "Size"), 0, 300);
    // Created by hand, as a checkbox has no row helper here. The group box is its parent and
    // deletes it.
    invert_ = new QCheckBox(frame.group);
    invert_->setObjectName(QStringLiteral("checkBoxInvert"));
    invert_->setText(Text("SatinUIClass", "Invert"));
    rows->addWidget(invert_);

    connect(color_, &GUI::ColorWidget::colorChanged, this, &SatinUI::OnColorChanged);
    connect(distance_, &GUI::Param::valueChanged, this, &SatinUI::OnDistanceChanged);
    connect(angle_, &IlvexAngleParam::valueChanged, this, &SatinUI::OnAngleChanged);
    connect(size_, &GUI::Param::valueChanged, this, &SatinUI::OnSizeChanged);
    // stateChanged carries a Qt::CheckState as an int and is emitted for changes made in code as
    // well as for clicks.
    connect(invert_, &QCheckBox::stateChanged, this, &SatinUI::OnInvertChanged);
}

SatinUI::~SatinUI() = default;

void SatinUI::ParamsToUI(const EffectRecord& record)
{
    const Params& p = RecordOf(record);
    ShowCombiner(p);
    color_->setColor(p.OverlayColor);
    ShowValue(distance_, p.Distance);
    angle_->setValue(p.Angle);
    ShowValue(size_, p.Size);
    // When this changes the check state, OnInvertChanged runs with the value just read from the
    // record. When the state is already right, Qt emits nothing.
    invert_->setChecked(p.Invert);
}

void SatinUI::OnColorChanged(DataStorage::ColorExchange color)
{
    EditColor(&Params::OverlayColor, color, true);
}

void SatinUI::OnDistanceChanged(int value)
{
    Edit(&Params::Distance, value);
}

void SatinUI::OnAngleChanged(int value)
{
    Edit(&Params::Angle, value);
}

void SatinUI::OnSizeChanged(int value)
{
    Edit(&Params::Size, value);
}

void SatinUI::OnInvertChanged(int state)
{
    // The slot gets a state and not a bool: Qt::Checked gives true and Qt::Unchecked false.
    // Comparing with Checked also keeps a partial state from counting as on.
    Edit(&Params::Invert, state == Qt::Checked);
}

} // namespace Ilvex::Document
