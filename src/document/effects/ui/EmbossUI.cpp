/*
 * Builds the panel that edits an emboss, bevel or scarf effect and moves values between its
 * widgets and the effect's record. The constructor lays out the rows first and connects the
 * signals last. From then on data runs two ways: ShowEffect titles the group box and hands on to
 * the base class, ParamsToUI copies a record into the widgets, and the slots pass one changed
 * field at a time to the inherited Edit or EditColor.
 */
#include "document/effects/ui/EmbossUI.h"

#include "gui/ColorSwatch.h"
#include "gui/IlvexAngleParam.h"
#include "gui/Param.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Ilvex::Document {

namespace {

// Translation context of the form. The QT_TRANSLATE_NOOP calls below repeat it as a literal,
// because the macro only marks text for extraction and the extraction tool cannot read a constant;
// keep the two spellings equal.
constexpr const char* Form = "EmbossUIClass";

} // namespace

EmbossUI::EmbossUI(const UIContext& target, const BaseEmboss::EffectParams& defaults, QWidget* parent)
    : tEffectPanel<BaseEmboss>(target, parent), defaults_(defaults)
{
    const FormFrame frame =
        BuildFrame(Form, "EmbossUI", "groupBox", QT_TRANSLATE_NOOP("EmbossUIClass", "Emboss"), 554, 477);
    group_ = frame.group;
    QVBoxLayout* rows = frame.rows;
    AddBlendModeRow(rows, Form);
    shadowOpacity_ =
        AddParamRow(rows, Form, "slShadowOpacity", QT_TRANSLATE_NOOP("EmbossUIClass", "Shadow Opacity"), 0, 100);
    highlightOpacity_ =
        AddParamRow(rows, Form, "slHighlightOpacity", QT_TRANSLATE_NOOP("EmbossUIClass", "Highlight Opacity"), 0, 100);
    smooth_ = AddParamRow(rows, Form, "slSmooth", QT_TRANSLATE_NOOP("EmbossUIClass", "Smooth"), 0, 50);
    // Size, depth and border start at 1, whereas the opacities, smoothing and altitude may go down
    // to 0.
    size_ = AddParamRow(rows, Form, "slSize", QT_TRANSLATE_NOOP("EmbossUIClass", "Size"), 1, 200);
    angle_ = AddAngleRow(rows, Form, "slAngle");
    altitude_ = AddParamRow(rows, Form, "slAltitude", QT_TRANSLATE_NOOP("EmbossUIClass", "Altitude"), 0, 90);
    depth_ = AddParamRow(rows, Form, "slDepth", QT_TRANSLATE_NOOP("EmbossUIClass", "Depth"), 1, 150);
    border_ = AddParamRow(rows, Form, "slBorder", QT_TRANSLATE_NOOP("EmbossUIClass", "Border"), 1, 99);
    position_ = AddComboRow(rows, Form, "label_2", QT_TRANSLATE_NOOP("EmbossUIClass", "Position"), "cbPosition");

    // Each swatch sits in the caption line of its opacity row.
    auto swatchIn = [this](GUI::Param* row, const char* name) {
        // The row is the swatch's parent, so Qt deletes both together. The opacity rows must
        // therefore exist before this lambda is called.
        auto* swatch = new GUI::ColorWidget(row);
        swatch->setObjectName(QString::fromLatin1(name));
        swatch->setMinimumSize(48, 13);
        SetupSwatch(swatch, Form);
        row->captionLayout()->insertWidget(2, swatch);
        row->captionLayout()->setSpacing(2);
        return swatch;
    };
    shadowColor_ = swatchIn(shadowOpacity_, "shadowColor");
    highlightColor_ = swatchIn(highlightOpacity_, "highlightColor");

    // The position is kept and shown, not offered.
    findChild<QLabel*>(QStringLiteral("label_2"))->hide();
    // Hidden, the combo box still holds the position and still emits its signal when ParamsToUI
    // changes the index.
    position_->hide();
    {
        // The first item added to an empty combo box moves the current index from -1 to 0, which
        // would emit currentIndexChanged; the blocker keeps the filling silent.
        const QSignalBlocker blocker(position_);
        // Each item's data equals its row number. ParamsToUI relies on this when it uses the
        // stored position directly as an index, so a new or reordered item has to keep the match.
        position_->addItem(Text("EmbossEffect", "Bevel"), 0);
        position_->addItem(Text("EmbossEffect", "BaseEmboss"), 1);
        position_->addItem(Text("EmbossEffect", "Scarf"), 2);
    }

    // Connected after all rows are built and filled, so nothing done to the widgets above reaches
    // the slots.
    connect(shadowOpacity_, &GUI::Param::valueChanged, this, &EmbossUI::OnShOpacityChanged);
    connect(shadowColor_, &GUI::ColorWidget::colorChanged, this, &EmbossUI::OnShColorChanged);
    connect(highlightOpacity_, &GUI::Param::valueChanged, this, &EmbossUI::OnHlOpacityChanged);
    connect(highlightColor_, &GUI::ColorWidget::colorChanged, this, &EmbossUI::OnHlColorChanged);
    connect(smooth_, &GUI::Param::valueChanged, this, &EmbossUI::OnSmoothChanged);
    connect(size_, &GUI::Param::valueChanged, this, &EmbossUI::OnSizeChanged);
    connect(angle_, &IlvexAngleParam::valueChanged, this, &EmbossUI::OnAngleChanged);
    connect(altitude_, &GUI::Param::valueChanged, this, &EmbossUI::OnAltitudeChanged);
    connect(depth_, &GUI::Param::valueChanged, this, &EmbossUI::OnDepthChanged);
    connect(border_, &GUI::Param::valueChanged, this, &EmbossUI::OnBorderChanged);
    // The int overload delivers the row number, which OnPositionChanged turns into the item's
    // data.
    connect(position_, qOverload<int>(&QComboBox::currentIndexChanged), this, &EmbossUI::OnPositionChanged);
}

EmbossUI::~EmbossUI() = default;

// The constructor's title is only a start value; the kind of the effect shown replaces it here. A
// kind outside the family leaves the title as it was.
void EmbossUI::ShowEffect(const LayerEffect& effect)
{
    switch (effect.GetType()) {
    case LayerEffect_Emboss:
        group_->setTitle(Text("EmbossEffect", "BaseEmboss"));
        break;
    case LayerEffect_Bevel:
        group_->setTitle(Text("EmbossEffect", "Bevel"));
        break;
    case LayerEffect_Scarf:
        group_->setTitle(Text("EmbossEffect", "Scarf"));
        break;
    default:
        break;
    }
    // The base class does the rest of the showing, so an override that skipped this call would
    // change the title alone.
    tEffectPanel<BaseEmboss>::ShowEffect(effect);
}

void EmbossUI::ParamsToUI(const EffectRecord& record)
{
    const Params& p = RecordOf(record);
    ShowCombiner(p);
    ShowValue(shadowOpacity_, p.ShadowOpacity);
    ShowValue(highlightOpacity_, p.HighlightOpacity);
    shadowColor_->setColor(p.ShadowColor);
    highlightColor_->setColor(p.HighlightColor);
    ShowValue(size_, p.Size);
    ShowValue(smooth_, p.Smooth);
    // The angle widget is not a GUI::Param like the other numeric rows, so it is set directly and
    // not through ShowValue.
    angle_->setValue(p.Angle);
    ShowValue(altitude_, p.Altitude);
    ShowValue(depth_, p.Depth);
    ShowValue(border_, p.Border);
    // A negative position would clear the selection, so it is shown as row 0: -1 gives 0, while 2
    // stays 2.
    position_->setCurrentIndex(p.Position < 0 ? 0 : p.Position);
}

void EmbossUI::OnHlOpacityChanged(int value)
{
    Edit(&Params::HighlightOpacity, value);
}

void EmbossUI::OnHlColorChanged(DataStorage::ColorExchange color)
{
    // The last argument leaves alpha out of the comparison, so a colour that differs from the
    // stored one in alpha alone is not taken as a change.
    EditColor(&Params::HighlightColor, color, true);
}

void EmbossUI::OnShOpacityChanged(int value)
{
    Edit(&Params::ShadowOpacity, value);
}

void EmbossUI::OnShColorChanged(DataStorage::ColorExchange color)
{
    EditColor(&Params::ShadowColor, color, true);
}

void EmbossUI::OnSizeChanged(int value)
{
    Edit(&Params::Size, value);
}

void EmbossUI::OnSmoothChanged(int value)
{
    Edit(&Params::Smooth, value);
}

void EmbossUI::OnAngleChanged(int value)
{
    Edit(&Params::Angle, value);
}

void EmbossUI::OnAltitudeChanged(int value)
{
    Edit(&Params::Altitude, value);
}

void EmbossUI::OnDepthChanged(int value)
{
    Edit(&Params::Depth, value);
}

void EmbossUI::OnBorderChanged(int value)
{
    Edit(&Params::Border, value);
}

void EmbossUI::OnPositionChanged(int index)
{
    // Qt reports -1 when the combo box has no current item; there is no data to store then, and
    // the record keeps its position.
    if (index < 0)
        return;
    Edit(&Params::Position, position_->itemData(index).toInt());
}

} // namespace Ilvex::Document
