/*
 * Implements the panels for outer glow, inner glow, colour stroke and drop shadow, all on one
 * pattern. A constructor builds the frame, adds the rows from top to bottom and then connects the
 * widgets' signals to the panel's slots. ParamsToUI fills the widgets from a record, and each slot
 * sends a single field back through Edit or EditColor, naming it by a pointer to member. Blend
 * mode and opacity have no slots here; their rows and their display are left to the shared
 * helpers.
 */
#include "document/effects/ui/OptionPanels.h"

#include "gui/ColorSwatch.h"
#include "gui/IlvexAngleParam.h"
#include "gui/Param.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QComboBox>
#include <QVBoxLayout>

namespace Ilvex::Document {

// ---- Outer glow

OuterGlowUI::OuterGlowUI(const UIContext& target, QWidget* parent) : tEffectPanel<OuterGlow>(target, parent)
{
    // The same name has to appear as a literal in the QT_TRANSLATE_NOOP calls below, since the
    // extraction tool does not evaluate constants. The macro itself returns the text untranslated.
    constexpr const char* form = "OuterGlowUIClass";
    const FormFrame frame = BuildFrame(form, "OuterGlowUI", "groupBox_DropShadow",
                                       QT_TRANSLATE_NOOP("OuterGlowUIClass", "Outer Glow"), 250, 210);
    // Only the width gets a floor; a minimum height of 0 leaves the height to the layout.
    setMinimumSize(220, 0);
    QVBoxLayout* rows = frame.rows;
    AddBlendModeRow(rows, form);
    color_ = AddColorRow(rows, form, "glowColor", 22);
    AddOpacityRow(rows, form);
    spread_ = AddParamRow(rows, form, "slSpread", QT_TRANSLATE_NOOP("OuterGlowUIClass", "Spread"), 0, 100);
    size_ = AddParamRow(rows, form, "slSize", QT_TRANSLATE_NOOP("OuterGlowUIClass", "Size"), 0, 250);
    // Range starts at 1, unlike spread and size, so the slider cannot reach 0 here.
    range_ = AddParamRow(rows, form, "slRange", QT_TRANSLATE_NOOP("OuterGlowUIClass", "Range"), 1, 100);

    // The connections come last, so that the widgets exist and their set-up does not run the
    // slots.
    connect(color_, &GUI::ColorWidget::colorChanged, this, &OuterGlowUI::OnColorChanged);
    connect(spread_, &GUI::Param::valueChanged, this, &OuterGlowUI::OnSpreadChanged);
    connect(size_, &GUI::Param::valueChanged, this, &OuterGlowUI::OnSizeChanged);
    connect(range_, &GUI::Param::valueChanged, this, &OuterGlowUI::OnRangeChanged);
}

OuterGlowUI::~OuterGlowUI() = default;

// Every widget with a member in this class needs its line here. One left out would go on showing
// the value of the effect displayed before.
void OuterGlowUI::ParamsToUI(const EffectRecord& record)
{
    const Params& p = RecordOf(record);
    ShowCombiner(p);
    color_->setColor(p.GlowColor);
    ShowValue(spread_, p.Spread);
    ShowValue(size_, p.Size);
    ShowValue(range_, p.Range);
}

void OuterGlowUI::OnColorChanged(DataStorage::ColorExchange color)
{
    // False makes alpha count in the comparison: the same red, green and blue with a lower alpha
    // is still an edit. The panels in this group all pass false.
    EditColor(&Params::GlowColor, color, false);
}

void OuterGlowUI::OnRangeChanged(int value)
{
    Edit(&Params::Range, value);
}

void OuterGlowUI::OnSpreadChanged(int value)
{
    Edit(&Params::Spread, value);
}

void OuterGlowUI::OnSizeChanged(int value)
{
    Edit(&Params::Size, value);
}

// ---- Inner glow

InnerGlowUI::InnerGlowUI(const UIContext& target, QWidget* parent) : tEffectPanel<InnerGlow>(target, parent)
{
    constexpr const char* form = "InnerGlowUIClass";
    const FormFrame frame = BuildFrame(form, "InnerGlowUI", "groupBox_DropShadow",
                                       QT_TRANSLATE_NOOP("InnerGlowUIClass", "Inner Glow"), 250, 210);
    // The rows match those of the outer glow, except that choke takes the place of spread.
    QVBoxLayout* rows = frame.rows;
    AddBlendModeRow(rows, form);
    color_ = AddColorRow(rows, form, "glowColor", 22);
    AddOpacityRow(rows, form);
    choke_ = AddParamRow(rows, form, "slChoke", QT_TRANSLATE_NOOP("InnerGlowUIClass", "Choke"), 0, 100);
    size_ = AddParamRow(rows, form, "slSize", QT_TRANSLATE_NOOP("InnerGlowUIClass", "Size"), 0, 250);
    range_ = AddParamRow(rows, form, "slRange", QT_TRANSLATE_NOOP("InnerGlowUIClass", "Range"), 1, 100);

    connect(color_, &GUI::ColorWidget::colorChanged, this, &InnerGlowUI::OnColorChanged);
    connect(choke_, &GUI::Param::valueChanged, this, &InnerGlowUI::OnChokeChanged);
    connect(size_, &GUI::Param::valueChanged, this, &InnerGlowUI::OnSizeChanged);
    connect(range_, &GUI::Param::valueChanged, this, &InnerGlowUI::OnRangeChanged);
}

InnerGlowUI::~InnerGlowUI() = default;

// Follows the order of the rows; ShowCombiner takes the whole record, while the other calls take
// one field each.
void InnerGlowUI::ParamsToUI(const EffectRecord& record)
{
    const Params& p = RecordOf(record);
    ShowCombiner(p);
    color_->setColor(p.GlowColor);
    ShowValue(choke_, p.Choke);
    ShowValue(size_, p.Size);
    ShowValue(range_, p.Range);
}

void InnerGlowUI::OnColorChanged(DataStorage::ColorExchange color)
{
    EditColor(&Params::GlowColor, color, false);
}

void InnerGlowUI::OnRangeChanged(int value)
{
    Edit(&Params::Range, value);
}

void InnerGlowUI::OnChokeChanged(int value)
{
    // The pointer to member fixes both the field and its type, so a slot wired to the wrong widget
    // would still compile and write that widget's value into Choke.
    Edit(&Params::Choke, value);
}

void InnerGlowUI::OnSizeChanged(int value)
{
    Edit(&Params::Size, value);
}

// ---- Colour stroke

ColorStrokeUI::ColorStrokeUI(const UIContext& target, QWidget* parent) : tEffectPanel<ColorStroke>(target, parent)
{
    constexpr const char* form = "ColorStrokeUIClass";
    const FormFrame frame = BuildFrame(form, "ColorStrokeUI", "groupBox_ColorStroke",
                                       QT_TRANSLATE_NOOP("ColorStrokeUIClass", "Color Stroke"), 252, 268);
    QVBoxLayout* rows = frame.rows;
    AddBlendModeRow(rows, form);
    color_ = AddColorRow(rows, form, "satinColor", 23);
    AddOpacityRow(rows, form);
    // A stroke's size starts at 1, whereas the glow and shadow sizes in this file start at 0.
    size_ = AddParamRow(rows, form, "slSize", QT_TRANSLATE_NOOP("ColorStrokeUIClass", "Size"), 1, 250);
    smooth_ = AddParamRow(rows, form, "slSmooth", QT_TRANSLATE_NOOP("ColorStrokeUIClass", "Smooth"), 0, 50);
    border_ = AddParamRow(rows, form, "slBorder", QT_TRANSLATE_NOOP("ColorStrokeUIClass", "Border"), 1, 99);
    position_ = AddComboRow(rows, form, "label_2", QT_TRANSLATE_NOOP("ColorStrokeUIClass", "Position"), "cbPosition");
    {
        // Clearing and refilling move the current index, first to -1 and then to 0 with the first
        // item. The blocker keeps currentIndexChanged from being emitted for either.
        const QSignalBlocker blocker(position_);
        position_->clear();
        // The data holds the enum value as an int, so rows may be reordered without changing what
        // is stored. Saving and showing both go through the data and never through the row number.
        position_->addItem(Text("StrokeEffect", "Inner"), int(StrokePosition_Inner));
        position_->addItem(Text("StrokeEffect", "Center"), int(StrokePosition_Center));
        position_->addItem(Text("StrokeEffect", "Outer"), int(StrokePosition_Outer));
    }

    connect(color_, &GUI::ColorWidget::colorChanged, this, &ColorStrokeUI::OnColorChanged);
    connect(size_, &GUI::Param::valueChanged, this, &ColorStrokeUI::OnSizeChanged);
    connect(smooth_, &GUI::Param::valueChanged, this, &ColorStrokeUI::OnSmoothChanged);
    connect(border_, &GUI::Param::valueChanged, this, &ColorStrokeUI::OnBorderChanged);
    // currentIndexChanged may be overloaded, depending on the Qt version; qOverload picks the form
    // that carries the row number.
    connect(position_, qOverload<int>(&QComboBox::currentIndexChanged), this, &ColorStrokeUI::OnPositionChanged);
}

ColorStrokeUI::~ColorStrokeUI() = default;

void ColorStrokeUI::ParamsToUI(const EffectRecord& record)
{
    const Params& p = RecordOf(record);
    ShowCombiner(p);
    color_->setColor(p.OverlayColor);
    ShowValue(size_, p.Size);
    ShowValue(smooth_, p.Smooth);
    ShowValue(border_, p.Border);
    // Looks the row up by its stored value. A position that no item carries gives -1, which clears
    // the selection, and OnPositionChanged ignores that index.
    position_->setCurrentIndex(position_->findData(p.Position, Qt::UserRole, Qt::MatchExactly));
}

void ColorStrokeUI::OnColorChanged(DataStorage::ColorExchange color)
{
    EditColor(&Params::OverlayColor, color, false);
}

void ColorStrokeUI::OnSizeChanged(int value)
{
    Edit(&Params::Size, value);
}

void ColorStrokeUI::OnPositionChanged(int index)
{
    // A row of -1 means that nothing is selected, so the stored position is left alone.
    if (index < 0)
        return;
    // Picking the third item arrives as index 2, but what is stored is the value of
    // StrokePosition_Outer held in that item's data.
    Edit(&Params::Position, position_->itemData(index).toInt());
}

void ColorStrokeUI::OnSmoothChanged(int value)
{
    Edit(&Params::Smooth, value);
}

void ColorStrokeUI::OnBorderChanged(int value)
{
    Edit(&Params::Border, value);
}

// ---- Drop shadow

DropShadowUI::DropShadowUI(const UIContext& target, QWidget* parent) : tEffectPanel<DropShadow>(target, parent)
{
    constexpr const char* form = "DropShadowUIClass";
    const FormFrame frame = BuildFrame(form, "DropShadowUI", "groupBox_DropShadow",
                                       QT_TRANSLATE_NOOP("DropShadowUIClass", "Drop Shadow"), 250, 240);
    // With a vertical policy of Maximum the size hint is the greatest height, so spare room in the
    // surrounding layout does not stretch the panel.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    QVBoxLayout* rows = frame.rows;
    AddBlendModeRow(rows, form);
    color_ = AddColorRow(rows, form, "shadowColor", 22);
    AddOpacityRow(rows, form);
    distance_ = AddParamRow(rows, form, "slDistance", QT_TRANSLATE_NOOP("DropShadowUIClass", "Distance"), 0, 3000);
    // On a linear track from 0 to 3000 a distance of 50 would lie less than 2 percent from the
    // left end (50 / 3000 = 0.017). Here 50 is the middle of the track, which leaves half of it
    // for fine steps. The bounds repeat those given to AddParamRow.
    distance_->setNonLinearRange(0, 3000, 50);
    angle_ = AddAngleRow(rows, form, "slAngle");
    spread_ = AddParamRow(rows, form, "slSpread", QT_TRANSLATE_NOOP("DropShadowUIClass", "Spread"), 0, 100);
    size_ = AddParamRow(rows, form, "slSize", QT_TRANSLATE_NOOP("DropShadowUIClass", "Size"), 0, 250);
    // The group box is the parent and deletes the checkbox; knocks_ only refers to it.
    knocks_ = new QCheckBox(frame.group);
    knocks_->setObjectName(QStringLiteral("chkKnocks"));
    knocks_->setText(Text("DropShadowUIClass", "Layer Knocks Out"));
    rows->addWidget(knocks_);

    connect(color_, &GUI::ColorWidget::colorChanged, this, &DropShadowUI::OnColorChanged);
    connect(distance_, &GUI::Param::valueChanged, this, &DropShadowUI::OnDistanceChanged);
    connect(angle_, &IlvexAngleParam::valueChanged, this, &DropShadowUI::OnAngleChanged);
    connect(spread_, &GUI::Param::valueChanged, this, &DropShadowUI::OnSpreadChanged);
    connect(size_, &GUI::Param::valueChanged, this, &DropShadowUI::OnSizeChanged);
    // clicked, not toggled: showing a record does not count as an edit.
    connect(knocks_, &QCheckBox::clicked, this, &DropShadowUI::OnKnocksChanged);
}

DropShadowUI::~DropShadowUI() = default;

void DropShadowUI::ParamsToUI(const EffectRecord& record)
{
    const Params& p = RecordOf(record);
    ShowCombiner(p);
    color_->setColor(p.OverlayColor);
    ShowValue(distance_, p.Distance);
    // The angle row has its own widget type, so its value is set directly rather than through
    // ShowValue.
    angle_->setValue(p.Angle);
    ShowValue(spread_, p.Spread);
    ShowValue(size_, p.Size);
    knocks_->setChecked(p.LayerKnocks);
}

void DropShadowUI::OnColorChanged(DataStorage::ColorExchange color)
{
    EditColor(&Params::OverlayColor, color, false);
}

void DropShadowUI::OnDistanceChanged(int value)
{
    Edit(&Params::Distance, value);
}

void DropShadowUI::OnAngleChanged(int value)
{
    Edit(&Params::Angle, value);
}

void DropShadowUI::OnSpreadChanged(int value)
{
    Edit(&Params::Spread, value);
}

void DropShadowUI::OnSizeChanged(int value)
{
    Edit(&Params::Size, value);
}

// The argument is the state after the click, so it can be stored as it comes.
void DropShadowUI::OnKnocksChanged(bool on)
{
    Edit(&Params::LayerKnocks, on);
}

} // namespace Ilvex::Document
