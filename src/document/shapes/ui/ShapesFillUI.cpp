/*
 * Edits a FillData record held by the caller, through three mode buttons over a stack with a solid
 * and a gradient page. Init builds the widgets once and connects them, ParamsToUI carries the
 * record to the widgets with their signals blocked, and the slots carry user edits back into the
 * record and emit DefferedUpdate. Most slots compare with the record first and stay quiet when
 * nothing differs. Init has to run before the form is of use; the entry points that may be reached
 * earlier, such as Retranslate and the show and hide events, check built_.
 */
#include "document/shapes/ui/ShapesFillUI.h"

#include "gui/ColorPalette.h"
#include "gui/ColorSwatch.h"
#include "gui/IlvexAngleParam.h"
#include "gui/Param.h"
#include "gui/RecentColors.h"
#include "gui/SignalBlocker.h"
#include "gui/gradient/GradientEdit.h"
#include "kernel/IlvexApplication.h"
#include "style/widgets/WidgetUtils.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Ilvex::Document {

namespace {

// Serves both as the translation context handed to the solid rows and as the form's object name
// when it has none.
constexpr const char* kContext = "ShapesFillUIClass";
// Values closer than single precision can tell apart are the same setting.
constexpr double kTolerance = 9.999999974752427e-07;

// The block lasts until the function returns, so the toggled signal of this change does not get
// out.
void setCheckedSilently(QAbstractButton* b, bool on)
{
    const SignalBlocker block(b);
    b->setChecked(on);
}

} // namespace

// The record is kept by pointer and must outlive the panel, while the snapshot is a copy. No
// widgets exist yet after construction.
ShapesFillUI::ShapesFillUI(FillData& record) : record_(&record), snapshot_(record)
{
    // A language change can arrive before Init has built the form, which is why Retranslate checks
    // built_.
    if (IlvexApplication* app = IlvexApplication::instance())
        connect(app, &IlvexApplication::languageChanged, this, &ShapesFillUI::Retranslate);
}

ShapesFillUI::~ShapesFillUI() = default;

// Only creates and arranges the widgets; skins, ranges, connections and texts are added by Init.
// Running it twice would create a second set of widgets, so Init guards it with built_.
void ShapesFillUI::SetupForm()
{
    if (objectName().isEmpty())
        setObjectName(QString::fromLatin1(kContext));
    resize(349, 224);
    setMinimumWidth(240);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));

    auto* top = new QHBoxLayout();
    top->setObjectName(QStringLiteral("horizontalLayout"));
    rbFillNone_ = makeFormButton(this, "rbFillNone", true);
    rbFillSolidColor_ = makeFormButton(this, "rbFillSolidColor", true);
    rbFillGradient_ = makeFormButton(this, "rbFillGradient", true);
    top->addWidget(rbFillNone_);
    top->addWidget(rbFillSolidColor_);
    top->addWidget(rbFillGradient_);
    top->addStretch();
    outer->addLayout(top);
    outer->addWidget(makeSunkenLine(this, "line_2"));

    swFillMode_ = new QStackedWidget(this);
    swFillMode_->setObjectName(QStringLiteral("swFillMode"));
    swFillMode_->setMinimumWidth(235);
    // Both pages are created without a parent; addWidget on the stack takes them over.
    auto* solidPage = new QWidget();
    solidPage->setObjectName(QStringLiteral("pageSolidColor"));
    solidPage->setMinimumWidth(285);
    // build() has to come first, because it creates the grid that is added to the page's layout
    // below.
    solid_.build(solidPage, "vSolidlOpacity");
    auto* solidBox = new QVBoxLayout(solidPage);
    solidBox->addLayout(solid_.grid);
    swFillMode_->addWidget(solidPage);

    auto* gradientPage = new QWidget();
    gradientPage->setObjectName(QStringLiteral("pageGradient"));
    auto* gbox = new QVBoxLayout(gradientPage);
    auto* row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("horizontalLayout_5"));
    bnGrType_ = makeFormButton(gradientPage, "bnGrType", false);
    bnGrReverse_ = makeFormButton(gradientPage, "bnGrReverse", true);
    chGrLayerAlign_ = new QCheckBox(gradientPage);
    chGrLayerAlign_->setObjectName(QStringLiteral("chGrLayerAlign"));
    chGrDither_ = new QCheckBox(gradientPage);
    chGrDither_->setObjectName(QStringLiteral("chGrDither"));
    row->addWidget(bnGrType_);
    row->addWidget(bnGrReverse_);
    row->addWidget(chGrLayerAlign_);
    row->addWidget(chGrDither_);
    row->addStretch();
    gbox->addLayout(row);
    gradientEdit_ = new GUI::GradientEdit(gradientPage);
    gradientEdit_->setObjectName(QStringLiteral("gradientEdit"));
    gradientEdit_->setMinimumHeight(24);
    gbox->addWidget(gradientEdit_);
    vGrScale_ = new GUI::Param(gradientPage);
    vGrScale_->setObjectName(QStringLiteral("vGrScale"));
    gbox->addWidget(vGrScale_);
    vGrRotate_ = new ::IlvexAngleParam(gradientPage);
    vGrRotate_->setObjectName(QStringLiteral("vGrRotate"));
    gbox->addWidget(vGrRotate_);
    vGrSmooth_ = new GUI::Param(gradientPage);
    vGrSmooth_->setObjectName(QStringLiteral("vGrSmooth"));
    gbox->addWidget(vGrSmooth_);
    vGrOpacity_ = new GUI::Param(gradientPage);
    vGrOpacity_->setObjectName(QStringLiteral("vGrOpacity"));
    gbox->addWidget(vGrOpacity_);
    swFillMode_->addWidget(gradientPage);
    // Page 1 is the gradient page. This is only a starting state, as UpdateModeButtons selects the
    // page from the record's mode.
    swFillMode_->setCurrentIndex(1);
    outer->addWidget(swFillMode_);

    outer->addWidget(makeSunkenLine(this, "line"));
    auto* bottom = new QHBoxLayout();
    bottom->setObjectName(QStringLiteral("horizontalLayout_2"));
    bottom->addStretch();
    bnDefaultsFill_ = new QPushButton(this);
    bnDefaultsFill_->setObjectName(QStringLiteral("bnDefaultsFill"));
    bnDefaultsFill_->setFocusPolicy(Qt::NoFocus);
    bottom->addWidget(bnDefaultsFill_);
    outer->addLayout(bottom);
    setTabOrder(chGrLayerAlign_, chGrDither_);
}

// May be called again: each call takes a new snapshot of the record, while the form and the type
// menu are created only the first time. It does not load the record into the widgets; ParamsToUI
// does that, for instance when the panel is shown.
void ShapesFillUI::Init()
{
    snapshot_ = *record_;
    if (!built_) {
        SetupForm();
        built_ = true;
    }
    setMinimumWidth(235);
    Style::setButtonSkin(rbFillNone_, "DocumentFilters/select_no_color_mode", "ToolType", QSize());
    Style::setButtonSkin(rbFillSolidColor_, "DocumentFilters/select_solid_mode", "ToolType", QSize());
    Style::setButtonSkin(rbFillGradient_, "DocumentFilters/select_gradient_mode", "ToolType", QSize());

    // UniqueConnection matters throughout this method. Without it a second Init would connect each
    // signal again, and one click would run its slot twice.
    connect(bnDefaultsFill_, &QPushButton::clicked, this, &ShapesFillUI::OnFillDefaults, Qt::UniqueConnection);
    for (QToolButton* b : {rbFillNone_, rbFillSolidColor_, rbFillGradient_})
        connect(b, &QToolButton::clicked, this, &ShapesFillUI::OnModeClicked, Qt::UniqueConnection);
    // The palette reports in two stages: colorSelected goes to the slot that only displays the
    // colour, and colorFinished, connected below, goes to the one that stores it.
    connect(solid_.palette, &GUI::ColorPalette::colorSelected, this, &ShapesFillUI::OnColorChanged,
            Qt::UniqueConnection);
    connect(solid_.swatch, &GUI::ColorWidget::colorSelected, this, &ShapesFillUI::OnColorFinished,
            Qt::UniqueConnection);
    connect(solid_.recentColors, &GUI::RecentColors::ColorSelected, this, &ShapesFillUI::OnColorFinished,
            Qt::UniqueConnection);
    connect(solid_.palette, &GUI::ColorPalette::colorFinished, this, &ShapesFillUI::OnColorFinished,
            Qt::UniqueConnection);
    // Both opacity rows edit the same stored value and share one slot, which tells them apart by
    // sender().
    connect(solid_.opacity, &GUI::Param::valueChanged, this, &ShapesFillUI::OnOpacity, Qt::UniqueConnection);
    connect(vGrOpacity_, &GUI::Param::valueChanged, this, &ShapesFillUI::OnOpacity, Qt::UniqueConnection);

    bnGrType_->setPopupMode(QToolButton::InstantPopup);
    bnGrType_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    Style::setButtonShape(bnGrType_, "ToolType");
    bnGrType_->setProperty("ilvexIconSize", QSize(26, 26));
    bnGrType_->setCheckable(true);
    // Without this check a repeated Init would add another menu and another five actions to the
    // panel.
    if (!typeMenu_)
        typeMenu_ = makeTypeMenu(this, bnGrType_, 26,
                                 {{0, "DocumentFilters/Gradient/gradient_linear"},
                                  {1, "DocumentFilters/Gradient/gradient_radial"},
                                  {2, "DocumentFilters/Gradient/gradient_angle"},
                                  {3, "DocumentFilters/Gradient/gradient_reflected"},
                                  {4, "DocumentFilters/Gradient/gradient_diamond"}});
    // The menu's own announcement: the button passes a choice on only while
    // its popup is open, the menu for every way an action is chosen.
    connect(typeMenu_, &QMenu::triggered, this, &ShapesFillUI::OnGrTypeChanged, Qt::UniqueConnection);
    Style::setButtonSkin(bnGrReverse_, "DocumentFilters/Gradient/reverse_gradient", "ToolButton", QSize());
    connect(bnGrReverse_, &QToolButton::toggled, this, &ShapesFillUI::OnGrReverseChanged, Qt::UniqueConnection);
    connect(chGrLayerAlign_, &QCheckBox::toggled, this, &ShapesFillUI::OnGrLayerAlignChanged, Qt::UniqueConnection);
    connect(chGrDither_, &QCheckBox::toggled, this, &ShapesFillUI::OnGrDitherChanged, Qt::UniqueConnection);
    connect(gradientEdit_, &GUI::GradientEdit::dataChanged, this, &ShapesFillUI::OnGrEditChanged,
            Qt::UniqueConnection);
    // Percent, with the same limits as the clamp in OnGrScale. The record holds the value as a
    // factor, 0.1 to 1.5.
    vGrScale_->setMinimum(10);
    vGrScale_->setMaximum(150);
    vGrRotate_->setReversed(false);
    vGrSmooth_->setRange(0, 100);
    vGrOpacity_->setRange(0, 100);
    connect(vGrScale_, &GUI::Param::valueChanged, this, &ShapesFillUI::OnGrScale, Qt::UniqueConnection);
    connect(vGrRotate_, &::IlvexAngleParam::valueChanged, this, &ShapesFillUI::OnGrRotate, Qt::UniqueConnection);
    connect(vGrSmooth_, &GUI::Param::valueChanged, this, &ShapesFillUI::OnGrSmooth, Qt::UniqueConnection);
    // Comes last because it needs the widgets and sets their texts, which nothing before this has
    // done.
    Retranslate();
}

void ShapesFillUI::Retranslate()
{
    if (!built_)
        return;
    // These buttons show icons only, so their texts are kept empty in all languages.
    for (QToolButton* b : {rbFillNone_, rbFillSolidColor_, rbFillGradient_, bnGrType_, bnGrReverse_})
        b->setText(QString());
    solid_.retranslate(kContext);
    chGrLayerAlign_->setText(QCoreApplication::translate("ShapesFillUIClass", "Align with Layer"));
    chGrDither_->setText(QCoreApplication::translate("ShapesFillUIClass", "Dither"));
    vGrScale_->setText(QCoreApplication::translate("ShapesFillUIClass", "Scale"));
    vGrRotate_->setText(QCoreApplication::translate("ShapesFillUIClass", "Angle"));
    vGrRotate_->setStatusTip(QCoreApplication::translate("ShapesFillUIClass", "MotionAngle_HINT"));
    vGrSmooth_->setText(QCoreApplication::translate("ShapesFillUIClass", "Smooth"));
    vGrOpacity_->setText(QCoreApplication::translate("ShapesFillUIClass", "Opacity"));
    bnDefaultsFill_->setText(QCoreApplication::translate("ShapesFillUIClass", "Defaults"));
}

// Brings the buttons and the visible page in line with the record's mode: 0 none, 1 solid, 2
// gradient. The three buttons are not made exclusive by a group, so each one is set explicitly.
void ShapesFillUI::UpdateModeButtons()
{
    const int mode = record_->Mode;
    setCheckedSilently(rbFillNone_, mode == 0);
    setCheckedSilently(rbFillSolidColor_, mode == 1);
    setCheckedSilently(rbFillGradient_, mode == 2);
    // Modes 0 and 1 share the solid page. With the fill off its colour and opacity controls thus
    // remain within reach, and using them turns the fill on.
    const int page = mode == 2 ? 1 : 0;
    if (swFillMode_->currentIndex() != page) {
        const SignalBlocker block(swFillMode_);
        swFillMode_->setCurrentIndex(page);
    }
}

// Call this after the record has been changed from outside the form. It emits no DefferedUpdate,
// so a caller that needs one must emit it itself, as OnFillDefaults does.
void ShapesFillUI::ParamsToUI()
{
    if (!built_)
        return;
    UpdateModeButtons();
    const FillData& f = *record_;
    solid_.showColor(f.Color);
    // The block holds to the end of the method. Without it, loading a record with Mode 0 could
    // send a value change from the solid opacity row, and OnOpacity would answer by switching the
    // fill on.
    const SignalBlocker block({solid_.opacity, bnGrReverse_, chGrLayerAlign_, chGrDither_, gradientEdit_, vGrScale_,
                               vGrRotate_, vGrSmooth_, vGrOpacity_});
    solid_.opacity->setValue(f.Params.Opacity);
    showTypeInMenu(typeMenu_, bnGrType_, f.Params.Type);
    bnGrReverse_->setChecked(f.Params.Reverse);
    chGrLayerAlign_->setChecked(f.AlignWithLayer);
    chGrDither_->setChecked(f.Params.Dither);
    gradientEdit_->setGradient(f.Gradient);
    // Rounded because the product can fall just short of the whole number: 0.29 * 100.0 gives
    // slightly less than 29, which a plain cast would turn into 28.
    vGrScale_->setValue(int(std::round(f.Params.Scale * 100.0)));
    // The fraction is cut off towards zero, so 45.9 shows as 45 and -45.9 as -45. The record keeps
    // its exact angle until the control reports a new value.
    vGrRotate_->setValue(int(std::trunc(f.Params.Angle)));
    vGrSmooth_->setValue(f.Gradient.smooth);
    vGrOpacity_->setValue(f.Params.Opacity);
}

// Switches an absent fill to solid and tells whether it did. An existing solid or gradient fill is
// left alone. It does not emit, so that the caller can announce this together with its own change
// in a single update.
bool ShapesFillUI::TurnFillOn()
{
    if (record_->Mode != 0)
        return false;
    record_->Mode = 1;
    UpdateModeButtons();
    return true;
}

void ShapesFillUI::OnModeClicked()
{
    const QObject* from = sender();
    if (from == rbFillNone_)
        record_->Mode = 0;
    else if (from == rbFillSolidColor_)
        record_->Mode = 1;
    else if (from == rbFillGradient_)
        record_->Mode = 2;
    // A checkable button flips itself when clicked, so clicking the active mode would leave its
    // button unchecked. Setting all three from the record restores it.
    UpdateModeButtons();
    // Sent on every click, even if the mode was already the chosen one.
    emit DefferedUpdate();
}

// Commits a colour from the palette, the swatch or the recent colours. If the fill was off and the
// colour is new, both changes go out in one update.
void ShapesFillUI::OnColorFinished(Ilvex::DataStorage::ColorExchange color)
{
    // A mode turned on is a change of its own: it is announced even when
    // the colour is the one already stored.
    bool changed = TurnFillOn();
    if (!color.IsEqual(record_->Color)) {
        record_->Color = color;
        solid_.showColor(color);
        // Only a colour that differs from the stored one enters the recent list; hideEvent writes
        // that list to the settings.
        solid_.recentColors->PushColor(color);
        changed = true;
    }
    if (changed)
        emit DefferedUpdate();
}

// Preview during a palette selection: the swatch and hex field follow, but the record stays as it
// is and no update is sent. OnColorFinished stores the colour.
void ShapesFillUI::OnColorChanged(Ilvex::DataStorage::ColorExchange color)
{
    solid_.showColor(color);
}

// With Mode 0 and a stored opacity of 40, moving the solid row to 70 sets Mode 1, stores 70,
// copies 70 to the gradient row and emits once.
void ShapesFillUI::OnOpacity(int value)
{
    const bool fromSolid = sender() == solid_.opacity;
    // Only the solid row may turn the fill on; the && keeps TurnFillOn from running for the
    // gradient row.
    bool changed = fromSolid && TurnFillOn();
    if (value != record_->Params.Opacity) {
        record_->Params.Opacity = value;
        GUI::Param* other = fromSolid ? vGrOpacity_ : solid_.opacity;
        // The mirrored value must not come back as an edit. Coming from the solid row, it would
        // count as a request to turn the fill on.
        const SignalBlocker block(other);
        other->setValue(value);
        changed = true;
    }
    if (changed)
        emit DefferedUpdate();
}

void ShapesFillUI::OnGrTypeChanged(QAction* action)
{
    if (!action)
        return;
    const int t = action->property("type").toInt();
    if (t == record_->Params.Type)
        return;
    record_->Params.Type = t;
    // The actions are checkable but not in an exclusive group, so the previously chosen one has to
    // be unchecked here. The button also takes over the new icon and tips.
    showTypeInMenu(typeMenu_, bnGrType_, t);
    emit DefferedUpdate();
}

void ShapesFillUI::OnGrReverseChanged(bool on)
{
    // A toggle that only repeats the stored state ends here and causes no update; the two slots
    // below do the same.
    if (on == record_->Params.Reverse)
        return;
    record_->Params.Reverse = on;
    emit DefferedUpdate();
}

void ShapesFillUI::OnGrDitherChanged(bool on)
{
    if (on == record_->Params.Dither)
        return;
    record_->Params.Dither = on;
    emit DefferedUpdate();
}

void ShapesFillUI::OnGrLayerAlignChanged(bool on)
{
    if (on == record_->AlignWithLayer)
        return;
    record_->AlignWithLayer = on;
    emit DefferedUpdate();
}

void ShapesFillUI::OnGrEditChanged()
{
    // A reference to the editor's own gradient, stops and smoothness together. The record receives
    // a copy of it below.
    const GradientData& edited = gradientEdit_->gradient;
    if (SameGradient(edited, record_->Gradient))
        return;
    record_->Gradient = edited;
    emit DefferedUpdate();
}

void ShapesFillUI::OnGrScale(int value)
{
    // The clamp keeps the factor within 0.1 and 1.5 whatever arrives: 130 gives 1.3 and 5 gives
    // 0.1.
    const double s = std::clamp(value, 10, 150) / 100.0;
    // One step of the control is 0.01, far above the tolerance, so this drops repeats without
    // losing a real change.
    if (std::fabs(s - record_->Params.Scale) < kTolerance)
        return;
    record_->Params.Scale = s;
    emit DefferedUpdate();
}

void ShapesFillUI::OnGrRotate(int value)
{
    // The control works in whole degrees, so an edit replaces any fraction in the stored angle.
    const double a = double(value);
    if (std::fabs(a - record_->Params.Angle) < kTolerance)
        return;
    record_->Params.Angle = a;
    emit DefferedUpdate();
}

void ShapesFillUI::OnGrSmooth(int value)
{
    // The editor keeps the same smoothness, so that its next stop edit
    // (which hands over stops and smoothness together) does not undo this.
    gradientEdit_->gradient.smooth = value;
    gradientEdit_->update();
    // This test comes after the editor has been updated, so the editor is brought into line even
    // when the record already holds the value.
    if (value == record_->Gradient.smooth)
        return;
    record_->Gradient.smooth = value;
    emit DefferedUpdate();
}

// Resets the whole record, including mode, colour and gradient, and leaves the snapshot as it was.
// ParamsToUI works silently, so the single update below announces the reset.
void ShapesFillUI::OnFillDefaults()
{
    *record_ = FillData();
    ParamsToUI();
    emit DefferedUpdate();
}

// Refreshes everything on each showing, because the record may have been changed by its owner
// while the panel was hidden.
void ShapesFillUI::showEvent(QShowEvent* event)
{
    BaseAutomationUI::showEvent(event);
    if (!built_)
        return;
    solid_.loadRecent();
    ParamsToUI();
}

// The recent colours are written back here, before the base class handles the event. A form that
// was never built has no list to save.
void ShapesFillUI::hideEvent(QHideEvent* event)
{
    if (built_)
        solid_.saveRecent();
    BaseAutomationUI::hideEvent(event);
}

} // namespace Ilvex::Document
