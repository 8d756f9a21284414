/*
 * Turns clicks on a few tool buttons into split mode, swap and background calls on an image
 * window, and follows the window's own changes back to the buttons. The checked button of each
 * exclusive group is the panel's record of the current choice; saving reads it and loading sets
 * it. Clicks all arrive in one slot that identifies the button by its place in the arrays, while
 * changes from the view only check a button, which emits no click, so the two directions cannot
 * loop. setup() has to run before the settings are loaded, since loading checks buttons that the
 * menus create.
 */
#include "gui/split/SplitPanel.h"

#include "dataview/window/ImageWindow.h"
#include "gpu/FastViewport.h"
#include "kernel/IlvexApplication.h"
#include "style/widgets/WidgetUtils.h"

#include <QAction>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QColorDialog>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>

namespace Ilvex::GUI {

namespace {

// The mode buttons: icon, the layout a click asks for (direction -1 keeps
// the view's) and the number stored in the settings.
struct ModeRow {
    const char* icon;
    int mode;
    // The -1 is only a marker for setSplitMode and must not reach the view; loadSettings skips the
    // tabs row for the same reason.
    int direction;
    // Kept apart from the button's index: Hor1 is index 3 but is stored as 4. Changing a number
    // changes the meaning of settings already saved.
    int number;
};
constexpr ModeRow modeRows[SplitPanel::ModeButtonCount] = {
    {"splitmodes/split_tabs", 1, -1, 1},
    {"splitmodes/split_vert1", 2, 0, 2},
    {"splitmodes/split_vert2", 3, 0, 3},
    {"splitmodes/split_hor1", 2, 1, 4},
    {"splitmodes/split_hor2", 3, 1, 5},
};

// In ColorButton order, because the index of an icon here is also the index of its button.
constexpr const char* colorIcons[SplitPanel::ColorButtonCount] = {
    "splitmodes/split_back_white",
    "splitmodes/split_back_gray",
    "splitmodes/split_back_black",
    "splitmodes/split_back_custom",
};

constexpr QRgb defaultGrey = 0xff888888u;
// ARGB, so this is opaque red 28, green 12, blue 88, the same colour that the reset entry of the
// custom colour menu spells out in decimal.
constexpr QRgb defaultCustom = 0xff1c0c58u;

SplitPanel::ColorQuery& colorQuery()
{
    // A function-local static is built on first use, so a query can be set at any time, even
    // before a panel exists.
    static SplitPanel::ColorQuery query;
    return query;
}

QColor askColor(const QColor& initial, QWidget* parent, const QString& title)
{
    if (const auto& query = colorQuery())
        return query(initial, parent, title);
    return QColorDialog::getColor(initial, parent, title);
}

// Hands a view on a group below the program's settings root to use; false
// without the program's application object.
bool withGroup(const QString& name, const std::function<void(SettingsGroupRW&)>& use)
{
    IlvexApplication* app = IlvexApplication::instance();
    if (!app)
        return false;
    SettingsGroupRW group = app->settingsGroup(name);
    use(group);
    return true;
}

void addToLayout(QLayout* layout, QWidget* widget)
{
    // Only a box layout takes a stretch and an alignment here; any other layout the host brings
    // gets the plain call.
    if (auto* box = qobject_cast<QBoxLayout*>(layout))
        box->addWidget(widget, 0, Qt::AlignCenter);
    else
        layout->addWidget(widget);
}

void setSolidPalette(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    const QBrush brush(color, Qt::SolidPattern);
    // Setting all three groups keeps the colour the same when the window loses focus or the widget
    // is disabled.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setBrush(group, QPalette::Window, brush);
        palette.setBrush(group, QPalette::Button, brush);
    }
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

void SplitPanel::setViewMode(int mode, int direction)
{
    view_->SetSplitMode(mode, direction);
}

void SplitPanel::setViewSwapped(bool swapped)
{
    view_->SetSplitSwapped(swapped);
}

void SplitPanel::setViewBackground(const QColor& color)
{
    view_->SetBackgroundColor(color);
}

void SplitPanel::setColorQuery(ColorQuery query) { colorQuery() = std::move(query); }

SplitPanel::SplitPanel(QObject* parent) : QObject(parent) {}

SplitPanel::~SplitPanel() = default;

QToolButton* SplitPanel::makeButton(QLayout* layout, const char* icon, QButtonGroup* group)
{
    // The layout must already be installed on a widget, as that widget becomes the button's parent
    // and owner.
    auto* button = new QToolButton(layout->parentWidget());
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    addToLayout(layout, button);
    if (group) {
        button->setCheckable(true);
        // The id -1 lets Qt pick one; the ids are not used, since buttons are found by their
        // position in the arrays.
        group->addButton(button, -1);
    }
    Style::setButtonSkin(button, icon, "None", QSize());
    connect(button, &QToolButton::clicked, this, &SplitPanel::setSplitMode);
    return button;
}

QToolButton* SplitPanel::makeMenuButton(QLayout* layout, const QToolButton* shown)
{
    auto* button = new QToolButton(layout->parentWidget());
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    addToLayout(layout, button);
    button->setProperty("ilvexShape", QStringLiteral("None"));
    if (shown)
        button->setIcon(shown->icon());
    connect(button, &QToolButton::clicked, this, &SplitPanel::menuExec);
    return button;
}

void SplitPanel::buildMenus(QWidget* host)
{
    withGroup(QStringLiteral("WorkSpace/Viewport"), [this](SettingsGroupRW& g) {
        greyColor_ = QColor::fromRgba(g.value(QStringLiteral("BgrColor"), defaultGrey).toUInt());
    });
    // Still invalid when there was no application object to read the settings from, because the
    // callback above did not run then.
    if (!greyColor_.isValid())
        greyColor_ = QColor::fromRgba(defaultGrey);

    // One menu holding a row of checkable buttons.
    const auto makeMenu = [this, host](QMenu*& menu, QButtonGroup*& group, auto&& fill) {
        menu = new QMenu(host);
        Style::setButtonShape(menu, "ToolType");
        group = new QButtonGroup(menu);
        group->setExclusive(true);
        // Created without a parent: setDefaultWidget below hands the row to the action, which then
        // owns it together with its buttons.
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(2, 2, 2, 2);
        layout->setSpacing(2);
        fill(layout, group);
        auto* action = new QWidgetAction(host);
        action->setDefaultWidget(row);
        menu->addAction(action);
    };

    makeMenu(modeMenu_, modeGroup_, [this](QLayout* layout, QButtonGroup* group) {
        for (int i = 0; i < ModeButtonCount; ++i)
            modeButtons_[i] = makeButton(layout, modeRows[i].icon, group);
    });
    // Checked before the signals are connected and before the menu button exists; setup() later
    // copies the icon of whichever button is checked here.
    if (view_)
        modeButtonFor(view_->GetSplitMode(), view_->GetSplitDirection())->setChecked(true);
    else
        modeButtons_[Tabs]->setChecked(true);
    if (view_) {
        connect(view_, &DataView::ImageWindow::SplitModeChanged, this, &SplitPanel::splitModeChanged);
        connect(view_, &DataView::ImageWindow::SplitDirectionChanged, this, &SplitPanel::splitDirectionChanged);
    }

    makeMenu(colorMenu_, colorGroup_, [this](QLayout* layout, QButtonGroup* group) {
        for (int i = 0; i < ColorButtonCount; ++i)
            colorButtons_[i] = makeButton(layout, colorIcons[i], group);
    });
    colorButtons_[Grey]->setChecked(true);
    setCustomPalette();
}

void SplitPanel::setup(QWidget* host, DataView::ImageWindow* view, const QString& settingsGroup)
{
    view_ = view;
    group_ = settingsGroup;
    // Needs view_ set already, because it reads the view's current mode and connects to its
    // signals.
    buildMenus(host);

    QLayout* layout = host->layout();
    if (!layout) // a host without a layout gets a row
        layout = new QHBoxLayout(host);
    modeMenuButton_ = makeMenuButton(layout, qobject_cast<QToolButton*>(modeGroup_->checkedButton()));
    swapButton_ = makeButton(layout, "splitmodes/split_swap", nullptr);
    colorMenuButton_ = makeMenuButton(layout, qobject_cast<QToolButton*>(colorGroup_->checkedButton()));

    modeMenuButton_->installEventFilter(this);
    colorMenuButton_->installEventFilter(this);
    colorButtons_[Custom]->installEventFilter(this);
    Retranslate();
    if (IlvexApplication* app = IlvexApplication::instance())
        connect(app, &IlvexApplication::languageChanged, this, &SplitPanel::Retranslate);
}

void SplitPanel::Retranslate()
{
    // All three buttons are made in setup(), so a call before that has nothing to label.
    if (!modeMenuButton_ || !swapButton_ || !colorMenuButton_)
        return;
    modeMenuButton_->setToolTip(QCoreApplication::translate("SplitPanel", "To set a tab mode or anything split mode"));
    swapButton_->setToolTip(QCoreApplication::translate("SplitPanel", "To swap views in split mode"));
    colorMenuButton_->setToolTip(QCoreApplication::translate("SplitPanel", "To set a color of view background"));
}

void SplitPanel::menuExec()
{
    // Works only as a slot: sender() is null on a direct call, and no menu is opened then.
    auto* button = qobject_cast<QToolButton*>(sender());
    QMenu* menu = nullptr;
    if (button && button == modeMenuButton_)
        menu = modeMenu_;
    else if (button && button == colorMenuButton_)
        menu = colorMenu_;
    if (!menu)
        return;
    // Beside the button's top-right corner.
    const QPoint corner = button->mapToGlobal(QPoint(button->width() - 1, 0));
    // Blocks until the menu closes. For a button 24 pixels wide whose left edge is at global x
    // 100, the corner is at 123 and the menu opens at 125.
    menu->exec(QPoint(corner.x() + 2, corner.y()));
}

// Direction 0 gives the Vert buttons and any other value the Hor ones, so mode 3 with direction 1
// is Hor2. A mode other than 2 or 3 counts as tabs, whatever the direction.
QToolButton* SplitPanel::modeButtonFor(int mode, int direction) const
{
    if (mode == 2)
        return modeButtons_[direction == 0 ? Vert1 : Hor1];
    if (mode == 3)
        return modeButtons_[direction == 0 ? Vert2 : Hor2];
    return modeButtons_[Tabs];
}

void SplitPanel::checkModeButton(QToolButton* button)
{
    // After a click on a mode button the view may report the change back; the button is already
    // checked then, and setSplitMode updates the icon itself.
    if (button->isChecked())
        return;
    button->setChecked(true);
    if (modeMenuButton_)
        modeMenuButton_->setIcon(button->icon());
}

void SplitPanel::splitModeChanged(int /*mode*/)
{
    if (view_ && modeButtons_[Tabs])
        checkModeButton(modeButtonFor(view_->GetSplitMode(), view_->GetSplitDirection()));
}

void SplitPanel::splitDirectionChanged(int dir)
{
    // Uses the direction from the signal rather than asking the view for it; the mode still comes
    // from the view.
    if (view_ && modeButtons_[Tabs])
        checkModeButton(modeButtonFor(view_->GetSplitMode(), dir));
}

QColor SplitPanel::colorOf(int which) const
{
    switch (which) {
    case White:
        return QColor(Qt::white);
    case Grey:
        return greyColor_;
    case Black:
        return QColor(Qt::black);
    default:
        return customColor_;
    }
}

void SplitPanel::setSplitMode()
{
    auto* button = qobject_cast<QToolButton*>(sender());
    // The swap button is not checkable and passes. A click on an already checked button of an
    // exclusive group leaves it checked and passes too, so clicking the custom button again
    // reopens the colour dialog.
    if (!button || (button->isCheckable() && !button->isChecked()))
        return;
    // A button that is not in an array yields that array's size. The grey button gives modeIndex 5
    // and colorIndex 1; the swap button gives 5 and 4, so it matches neither range.
    const int modeIndex = int(std::find(modeButtons_.begin(), modeButtons_.end(), button) - modeButtons_.begin());
    const int colorIndex = int(std::find(colorButtons_.begin(), colorButtons_.end(), button) - colorButtons_.begin());

    if (view_) {
        if (modeIndex < ModeButtonCount) {
            const ModeRow& row = modeRows[modeIndex];
            setViewMode(row.mode, row.direction < 0 ? view_->GetSplitDirection() : row.direction);
        } else if (button == swapButton_) {
            // Mode 0 leaves the swap alone; none of the mode buttons asks for that mode.
            if (view_->GetSplitMode() != 0)
                setViewSwapped(!view_->IsSplitSwapped());
        } else if (colorIndex < Custom) {
            setViewBackground(colorOf(colorIndex));
        } else if (colorIndex == Custom) {
            const QColor chosen =
                askColor(customColor_, view_, QCoreApplication::translate("ColorDialog", "Select Color"));
            if (!chosen.isValid()) {
                // The background stays; the button that matches it is checked
                // again, in this order (the custom one stays when none does).
                const QColor current = view_->GetViewport()->GetBackgroundColor();
                for (int i = White; i < Custom; ++i)
                    if (current == colorOf(i))
                        colorButtons_[i]->setChecked(true);
                return;
            }
            // The click has already checked the custom button, which is what lets this call reach
            // the view.
            applyCustomColor(chosen, true);
        }
    }

    if (modeIndex < ModeButtonCount) {
        if (modeMenuButton_)
            modeMenuButton_->setIcon(button->icon());
        // A click on a widget inside a QWidgetAction does not close the menu, so it is hidden
        // here, which also ends the exec() in menuExec.
        modeMenu_->hide();
    } else if (colorIndex < ColorButtonCount) {
        updateColorMenuButton(button);
        colorMenu_->hide();
    }
}

void SplitPanel::updateColorMenuButton(const QToolButton* from)
{
    if (!colorMenuButton_ || !from)
        return;
    colorMenuButton_->setIcon(from->icon());
    // The palette goes along with the icon so that the menu button shows the custom colour, and
    // loses it again when another colour is picked.
    colorMenuButton_->setPalette(from->palette());
    colorMenuButton_->setAutoFillBackground(true);
}

void SplitPanel::setCustomPalette() { setSolidPalette(colorButtons_[Custom], customColor_); }

// Stores the colour and repaints the custom button, but changes the menu button and the view only
// while the custom button is checked. Editing the custom colour while grey is chosen therefore
// leaves the background grey.
void SplitPanel::applyCustomColor(const QColor& color, bool touchView)
{
    customColor_ = color;
    if (!colorButtons_[Custom])
        return;
    setCustomPalette();
    const bool checked = colorButtons_[Custom]->isChecked();
    if (checked)
        updateColorMenuButton(colorButtons_[Custom]);
    if (touchView && view_ && checked)
        setViewBackground(color);
}

void SplitPanel::loadSettings()
{
    // These starting values equal the fallbacks passed to value() below, so running without an
    // application object gives the same result as an empty group: tabs, not swapped, grey.
    int modeNumber = 1;
    bool swapped = false;
    int colored = 2;
    QRgb custom = defaultCustom;
    withGroup(group_, [&](SettingsGroupRW& g) {
        modeNumber = g.value(QStringLiteral("splitModeNum"), 1).toInt();
        swapped = g.value(QStringLiteral("splitSwapped"), false).toBool();
        colored = g.value(QStringLiteral("splitColored"), 2).toInt();
        custom = g.value(QStringLiteral("splitCustomColor"), uint(defaultCustom)).toUInt();
    });

    // The view is left alone here because the colour choice is not restored yet; the stored custom
    // colour may not be the one in use.
    applyCustomColor(QColor::fromRgba(custom), false);

    if (view_) {
        int mode = 1;
        int direction = view_->GetSplitDirection();
        for (const ModeRow& row : modeRows)
            if (row.number == modeNumber && row.mode != 1) {
                mode = row.mode;
                direction = row.direction;
            }
        setViewMode(mode, direction);
        if (swapped != view_->IsSplitSwapped())
            setViewSwapped(!view_->IsSplitSwapped());
    }

    if (!colorButtons_[White])
        return;
    // The inverse of the index plus one written by saveSettings; 1 and any number out of range
    // give white.
    const int which = colored == 2 ? Grey : colored == 3 ? Black : colored == 4 ? Custom : White;
    // Has to come before applyCustomColor, which passes the colour to the view only if the custom
    // button is checked.
    colorButtons_[which]->setChecked(true);
    if (which == Custom) {
        applyCustomColor(customColor_, true);
        return;
    }
    if (view_)
        setViewBackground(colorOf(which));
    updateColorMenuButton(colorButtons_[which]);
}

int SplitPanel::checkedIndex(const QToolButton* const* buttons, int count) const
{
    for (int i = 0; i < count; ++i)
        if (buttons[i] && buttons[i]->isChecked())
            return i;
    return -1;
}

// Reads the choices from the buttons and the swap state from the view, so it must run while the
// host and the view still exist.
void SplitPanel::saveSettings()
{
    if (!modeMenu_ || !colorMenu_)
        return;
    const int mode = checkedIndex(modeButtons_.data(), ModeButtonCount);
    const int color = checkedIndex(colorButtons_.data(), ColorButtonCount);
    withGroup(group_, [&](SettingsGroupRW& g) {
        g.setValue(QStringLiteral("splitModeNum"), mode < 0 ? 1 : modeRows[mode].number);
        g.setValue(QStringLiteral("splitSwapped"), view_ ? view_->IsSplitSwapped() : false);
        // Black is index 2 and is stored as 3; with no button checked, 2 for grey is stored.
        g.setValue(QStringLiteral("splitColored"), color < 0 ? 2 : color + 1);
        g.setValue(QStringLiteral("splitCustomColor"), uint(customColor_.rgba()));
    });
}

bool SplitPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // An exact comparison: a right press while another button is held down is not taken.
        if (mouse->buttons() == Qt::RightButton) {
            if (colorButtons_[Custom] && watched == colorButtons_[Custom]) {
                customColorMenuExec(mouse->screenPos().toPoint());
                return true;
            }
            if (auto* button = qobject_cast<QToolButton*>(watched)) {
                // A right press on a menu button acts as a left click and opens its menu; the
                // custom colour button was dealt with above.
                button->click();
                return true;
            }
        }
    } else if (event->type() == QEvent::StyleChange) {
        // A style change may have given the checked button a new icon, so the menu button copies
        // it again. Returning true keeps the event from the menu button itself.
        if (watched == modeMenuButton_ && modeGroup_) {
            if (auto* checked = qobject_cast<QToolButton*>(modeGroup_->checkedButton())) {
                modeMenuButton_->setIcon(checked->icon());
                return true;
            }
        } else if (watched == colorMenuButton_ && colorGroup_) {
            if (auto* checked = qobject_cast<QToolButton*>(colorGroup_->checkedButton())) {
                updateColorMenuButton(checked);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void SplitPanel::customColorMenuExec(QPoint pt)
{
    QMenu menu;
    const QAction* run = menu.addAction(QCoreApplication::translate("SplitPanel", "Run color dialog"));
    const QAction* set = menu.addAction(QCoreApplication::translate("SplitPanel", "Set custom color"));
    const QAction* reset = menu.addAction(QCoreApplication::translate("SplitPanel", "Reset to default"));
    const QAction* chosen = menu.exec(pt);
    if (!chosen || !colorButtons_[Custom])
        return;
    if (chosen == run) {
        // Goes through click() so that setSplitMode runs with a sender and opens the dialog, just
        // as a left click would.
        colorButtons_[Custom]->click();
    } else if (chosen == set) {
        // setChecked rather than click(), because a click would open the dialog. It comes first
        // since the next call reaches the view only when this button is checked.
        colorButtons_[Custom]->setChecked(true);
        applyCustomColor(customColor_, true);
        colorMenu_->hide();
    } else if (chosen == reset) {
        // Does not select the custom colour: the background changes only if the custom button was
        // already checked.
        applyCustomColor(QColor(28, 12, 88, 255), true);
    }
}

} // namespace Ilvex::GUI
