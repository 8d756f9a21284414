/*
 * Builds the stroke form and keeps its controls and a StrokeData record, owned by the caller, in
 * step. Init builds and connects the form once; after that showEvent and the defaults button push
 * the record into the controls through ParamsToUI. In the other direction each edit handler turns
 * the stroke on if it was off, writes a value that differs and emits DefferedUpdate once. built_
 * guards the paths that can run before Init, when the control pointers are still null.
 */
#include "document/shapes/ui/ShapesStrokeUI.h"

#include "gui/ColorPalette.h"
#include "gui/ColorSwatch.h"
#include "gui/Param.h"
#include "gui/RecentColors.h"
#include "gui/SignalBlocker.h"
#include "kernel/IlvexApplication.h"
#include "style/widgets/WidgetUtils.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace Ilvex::Document {

namespace {

constexpr const char* kContext = "ShapesStrokeUIClass";

// InstantPopup opens the menu on the press itself, so these buttons need no click handler of their
// own.
void popupButton(QToolButton* b)
{
    b->setPopupMode(QToolButton::InstantPopup);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    Style::setButtonShape(b, "ToolType");
}

// One line style of the popup. type is a Qt::PenStyle value; it travels as the button's "type"
// property and is what the record's Style stores.
struct StyleEntry {
    int type;
    const char* icon;
};

// The order here is the order of the buttons in the popup, top to bottom.
constexpr StyleEntry kStyles[] = {
    {Qt::SolidLine, "DocumentFilters/stroke_line"},
    {Qt::DashLine, "DocumentFilters/stroke_dash"},
    {Qt::DotLine, "DocumentFilters/stroke_dot"},
    {Qt::DashDotLine, "DocumentFilters/stroke_dash_dot"},
    {Qt::DashDotDotLine, "DocumentFilters/stroke_dash_dot_dot"},
};

} // namespace

// Keeps a pointer to the record, which must therefore outlive this panel. No control exists until
// Init.
ShapesStrokeUI::ShapesStrokeUI(StrokeData& record) : record_(&record), snapshot_(record)
{
    if (IlvexApplication* app = IlvexApplication::instance())
        connect(app, &IlvexApplication::languageChanged, this, &ShapesStrokeUI::Retranslate);
}

ShapesStrokeUI::~ShapesStrokeUI() = default;

// Creates and places the widgets only; icons, menus, connections and texts follow in Init. It must
// run once, since a widget takes a single top-level layout, and Init's built_ test sees to that.
void ShapesStrokeUI::SetupForm()
{
    if (objectName().isEmpty())
        setObjectName(QString::fromLatin1(kContext));
    resize(240, 305);
    setMinimumWidth(240);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    auto* top = new QHBoxLayout();
    top->setObjectName(QStringLiteral("horizontalLayout_2"));
    rbStrokeNone_ = makeFormButton(this, "rbStrokeNone", true);
    rbStrokeSolidColor_ = makeFormButton(this, "rbStrokeSolidColor", true);
    top->addWidget(rbStrokeNone_);
    top->addWidget(rbStrokeSolidColor_);
    top->addStretch();
    outer->addLayout(top);
    outer->addWidget(makeSunkenLine(this, "line_3"));
    solid_.build(this, "vSolidOpacity");
    outer->addLayout(solid_.grid);

    auto* column = new QVBoxLayout();
    column->setObjectName(QStringLiteral("verticalLayout"));
    vStrokeWidth_ = new GUI::Param(this);
    vStrokeWidth_->setObjectName(QStringLiteral("vStrokeWidth"));
    column->addWidget(vStrokeWidth_);
    auto* row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("horizontalLayout"));
    bnStrokeCapStyle_ = makeFormButton(this, "bnStrokeCapStyle", true);
    bnStrokeJoinStyle_ = makeFormButton(this, "bnStrokeJoinStyle", true);
    bnStrokeStyle_ = makeFormButton(this, "bnStrokeStyle", false);
    bnStrokeStyle_->setMinimumSize(18, 18);
    row->addWidget(bnStrokeCapStyle_);
    row->addWidget(bnStrokeJoinStyle_);
    row->addWidget(bnStrokeStyle_);
    row->addStretch();
    column->addLayout(row);
    outer->addLayout(column);
    outer->addStretch();
    outer->addWidget(makeSunkenLine(this, "line_2"));
    auto* bottom = new QHBoxLayout();
    bottom->setObjectName(QStringLiteral("horizontalLayout_3"));
    bottom->addStretch();
    bnDefaultsStroke_ = new QPushButton(this);
    bnDefaultsStroke_->setObjectName(QStringLiteral("bnDefaultsStroke"));
    bnDefaultsStroke_->setFocusPolicy(Qt::NoFocus);
    bottom->addWidget(bnDefaultsStroke_);
    outer->addLayout(bottom);
}

void ShapesStrokeUI::Init()
{
    // Taken again on every Init, because the container fills the record after this panel's
    // constructor has made its first copy.
    snapshot_ = *record_;
    // A second pass would create the controls again and connect a second set of handlers.
    if (built_) {
        setMinimumWidth(235);
        return;
    }
    SetupForm();
    // Has to be set before the Retranslate call at the end, which returns at once while it is
    // false.
    built_ = true;
    setMinimumWidth(235);

    Style::setButtonSkin(rbStrokeNone_, "DocumentFilters/select_no_color_mode", "ToolType", QSize());
    Style::setButtonSkin(rbStrokeSolidColor_, "DocumentFilters/select_solid_mode", "ToolType", QSize());
    connect(rbStrokeNone_, &QToolButton::clicked, this, &ShapesStrokeUI::OnModeClicked);
    connect(rbStrokeSolidColor_, &QToolButton::clicked, this, &ShapesStrokeUI::OnModeClicked);
    connect(bnDefaultsStroke_, &QPushButton::clicked, this, &ShapesStrokeUI::OnStrokeDefaults);

    // The palette reports in two steps: colorSelected only previews, colorFinished writes the
    // record. The swatch and the recent colours go straight to the writing handler.
    connect(solid_.palette, &GUI::ColorPalette::colorSelected, this, &ShapesStrokeUI::OnColorChanged);
    connect(solid_.swatch, &GUI::ColorWidget::colorSelected, this, &ShapesStrokeUI::OnColorFinished);
    connect(solid_.recentColors, &GUI::RecentColors::ColorSelected, this, &ShapesStrokeUI::OnColorFinished);
    connect(solid_.palette, &GUI::ColorPalette::colorFinished, this, &ShapesStrokeUI::OnColorFinished);
    connect(solid_.opacity, &GUI::Param::valueChanged, this, &ShapesStrokeUI::OnOpacity);

    // The line styles: five buttons in a popup of their own.
    popupButton(bnStrokeStyle_);
    styleMenu_ = new QMenu(this);
    styleMenu_->setProperty("ilvexIconSize", QSize(30, 30));
    // The buttons sit in a widget inside one action, so a click on them does not trigger a menu
    // action; that is why each button is also connected to the menu's hide.
    auto* holder = new QWidgetAction(bnStrokeStyle_);
    auto* box = new QWidget();
    auto* lay = new QVBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    for (const StyleEntry& e : kStyles) {
        auto* b = new QToolButton(box);
        b->setProperty("type", e.type);
        Style::setButtonSkin(b, e.icon, "ToolType", QSize());
        b->setMinimumSize(30, 30);
        b->setCheckable(true);
        lay->addWidget(b);
        connect(b, &QToolButton::clicked, this, &ShapesStrokeUI::OnStrokeStyleChanged);
        connect(b, &QToolButton::clicked, styleMenu_, &QMenu::hide);
        // Kept so that ShowStyle can find the button of a style; box remains their parent.
        styleButtons_.push_back(b);
    }
    holder->setDefaultWidget(box);
    styleMenu_->addAction(holder);
    bnStrokeStyle_->setMenu(styleMenu_);

    for (QToolButton* b : {bnStrokeCapStyle_, bnStrokeJoinStyle_}) {
        popupButton(b);
        b->setProperty("ilvexIconSize", QSize(30, 30));
    }
    capMenu_ = makeTypeMenu(this, bnStrokeCapStyle_, 30,
                            {{Qt::FlatCap, "DocumentFilters/flat_cap"},
                             {Qt::SquareCap, "DocumentFilters/square_cap"},
                             {Qt::RoundCap, "DocumentFilters/round_cap"}});
    joinMenu_ = makeTypeMenu(this, bnStrokeJoinStyle_, 30,
                             {{Qt::MiterJoin, "DocumentFilters/miter_join"},
                              {Qt::BevelJoin, "DocumentFilters/bevel_join"},
                              {Qt::RoundJoin, "DocumentFilters/round_join"}});
    // The menus' own announcements (see the fill tab's type menu).
    connect(capMenu_, &QMenu::triggered, this, &ShapesStrokeUI::OnStrokeCapStyleChanged);
    connect(joinMenu_, &QMenu::triggered, this, &ShapesStrokeUI::OnStrokeJoinStyleChanged);

    // Set before the connection, so that a value change caused by the new range cannot reach
    // OnStrokeWidthChanged, which would turn the stroke on.
    vStrokeWidth_->setRange(1, 1000);
    connect(vStrokeWidth_, &GUI::Param::valueChanged, this, &ShapesStrokeUI::OnStrokeWidthChanged);
    Retranslate();
}

void ShapesStrokeUI::Retranslate()
{
    // languageChanged is connected in the constructor and can arrive before the controls exist.
    if (!built_)
        return;
    for (QToolButton* b : {rbStrokeNone_, rbStrokeSolidColor_, bnStrokeCapStyle_, bnStrokeJoinStyle_, bnStrokeStyle_})
        b->setText(QString());
    solid_.retranslate(kContext);
    vStrokeWidth_->setText(QCoreApplication::translate("ShapesStrokeUIClass", "Width"));
    bnDefaultsStroke_->setText(QCoreApplication::translate("ShapesStrokeUIClass", "Defaults"));
}

// Sets both buttons from the record rather than from the click, so clicking the button of the
// current mode leaves it checked. A Mode other than 0 or 1 leaves both unchecked.
void ShapesStrokeUI::ShowModeButtons()
{
    const SignalBlocker block({rbStrokeNone_, rbStrokeSolidColor_});
    rbStrokeNone_->setChecked(record_->Mode == 0);
    rbStrokeSolidColor_->setChecked(record_->Mode == 1);
}

// Checks the button whose type equals style and gives the popup button its look. For Qt::DotLine
// that is the third button; a value outside kStyles, such as Qt::NoPen, unchecks them all and
// leaves the popup button's look as it was.
void ShapesStrokeUI::ShowStyle(int style)
{
    for (QToolButton* b : styleButtons_) {
        const bool on = b->property("type").toInt() == style;
        const SignalBlocker block(b);
        b->setChecked(on);
        if (on)
            copyLook(bnStrokeStyle_, b);
    }
}

void ShapesStrokeUI::ParamsToUI()
{
    if (!built_)
        return;
    ShowModeButtons();
    const StrokeData& s = *record_;
    solid_.showColor(s.Color);
    // Without the block, setValue could run OnOpacity or OnStrokeWidthChanged, and their
    // TurnStrokeOn would switch on a stroke that is off merely because the panel was shown.
    const SignalBlocker block({solid_.opacity, vStrokeWidth_});
    solid_.opacity->setValue(s.Opacity);
    ShowStyle(s.Style);
    showTypeInMenu(capMenu_, bnStrokeCapStyle_, s.CapStyle);
    showTypeInMenu(joinMenu_, bnStrokeJoinStyle_, s.JoinStyle);
    vStrokeWidth_->setValue(s.Width);
}

// The result starts the changed flag of the edit handlers. As the method is public it may be
// called before Init, so the buttons are updated only once they exist.
bool ShapesStrokeUI::TurnStrokeOn()
{
    if (record_->Mode != 0)
        return false;
    record_->Mode = 1;
    if (built_)
        ShowModeButtons();
    return true;
}

// Switching off changes Mode alone: colour, width and styles stay in the record and return when
// the stroke is switched on. The signal is sent even if the mode stays the same; the container
// compares the records and drops such a call.
void ShapesStrokeUI::OnModeClicked()
{
    const QObject* from = sender();
    if (from == rbStrokeNone_)
        record_->Mode = 0;
    else if (from == rbStrokeSolidColor_)
        record_->Mode = 1;
    ShowModeButtons();
    emit DefferedUpdate();
}

// Each edit below first turns a stroke that is off on; that alone is a
// change the container must see, even when the edited value stays.

void ShapesStrokeUI::OnColorFinished(Ilvex::DataStorage::ColorExchange color)
{
    // With Mode 0 and the record's own colour picked again, Mode becomes 1 and the update is sent,
    // but the colour is not pushed to the recent ones.
    bool changed = TurnStrokeOn();
    if (!color.IsEqual(record_->Color)) {
        record_->Color = color;
        solid_.recentColors->PushColor(color);
        changed = true;
    }
    if (changed)
        emit DefferedUpdate();
}

// Shows the colour while it is still being chosen. The record is untouched and nothing is
// announced, so the layer is not rendered for each intermediate colour.
void ShapesStrokeUI::OnColorChanged(Ilvex::DataStorage::ColorExchange color)
{
    solid_.showColor(color);
}

void ShapesStrokeUI::OnOpacity(int value)
{
    // Mode and value share one announcement: with Mode 0 and opacity 100, a new value of 40
    // changes both fields but makes the container render once.
    bool changed = TurnStrokeOn();
    if (value != record_->Opacity) {
        record_->Opacity = value;
        changed = true;
    }
    if (changed)
        emit DefferedUpdate();
}

void ShapesStrokeUI::OnStrokeWidthChanged(int value)
{
    bool changed = TurnStrokeOn();
    // The control's range, set in Init, keeps the width between 1 and 1000; nothing is checked
    // here.
    if (value != record_->Width) {
        record_->Width = value;
        changed = true;
    }
    if (changed)
        emit DefferedUpdate();
}

void ShapesStrokeUI::OnStrokeStyleChanged()
{
    bool changed = TurnStrokeOn();
    // The slot takes no argument, so the style is read from the clicked button's "type" property,
    // which Init set from kStyles.
    const QObject* from = sender();
    if (from) {
        const int t = from->property("type").toInt();
        if (t != record_->Style) {
            record_->Style = t;
            ShowStyle(t);
            changed = true;
        }
    }
    if (changed)
        emit DefferedUpdate();
}

// One slot serves the whole cap menu; the action carries its Qt::PenCapStyle value in "type". Menu
// and button are redrawn only when the cap differs, and a null action can change nothing but the
// mode.
void ShapesStrokeUI::OnStrokeCapStyleChanged(QAction* action)
{
    bool changed = TurnStrokeOn();
    if (action) {
        const int t = action->property("type").toInt();
        if (t != record_->CapStyle) {
            record_->CapStyle = t;
            showTypeInMenu(capMenu_, bnStrokeCapStyle_, t);
            changed = true;
        }
    }
    if (changed)
        emit DefferedUpdate();
}

// Works as the cap handler does, with Qt::PenJoinStyle values and the join menu.
void ShapesStrokeUI::OnStrokeJoinStyleChanged(QAction* action)
{
    bool changed = TurnStrokeOn();
    if (action) {
        const int t = action->property("type").toInt();
        if (t != record_->JoinStyle) {
            record_->JoinStyle = t;
            showTypeInMenu(joinMenu_, bnStrokeJoinStyle_, t);
            changed = true;
        }
    }
    if (changed)
        emit DefferedUpdate();
}

// Replaces the whole record, Mode included, so the stroke may go on or off with it. ParamsToUI
// blocks the opacity and width controls, and the snapshot stays as Init took it, so accept still
// compares with the opening state.
void ShapesStrokeUI::OnStrokeDefaults()
{
    *record_ = StrokeData();
    ParamsToUI();
    emit DefferedUpdate();
}

void ShapesStrokeUI::showEvent(QShowEvent* event)
{
    BaseAutomationUI::showEvent(event);
    if (!built_)
        return;
    // Refills the controls on every show, which picks up changes made to the record while the
    // panel was hidden.
    solid_.loadRecent();
    ParamsToUI();
}

void ShapesStrokeUI::hideEvent(QHideEvent* event)
{
    // Before Init the recent colours row does not exist, so there is nothing to save.
    if (built_)
        solid_.saveRecent();
    BaseAutomationUI::hideEvent(event);
}

} // namespace Ilvex::Document
