/*
 * Supplies the widgets and small helpers from which the shape panels assemble their forms. The
 * solid-colour rows are built once by build(), and the other methods of that struct use the
 * pointers it sets, so it has to run first. The menu helpers work through dynamic properties:
 * makeTypeMenu stores a type number and an icon name on each action, and showTypeInMenu and
 * copyLook read them back to keep the menu's check marks and the button's appearance in step.
 */
#include "document/shapes/ui/ShapePanelSupport.h"

#include "gui/ColorPalette.h"
#include "gui/ColorSwatch.h"
#include "gui/Param.h"
#include "gui/RecentColors.h"
#include "gui/SignalBlocker.h"
#include "kernel/IlvexApplication.h"
#include "kernel/Settings.h"
#include "style/icons/StyleIcons.h"

#include <QAction>
#include <QCoreApplication>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace Ilvex::Document {

// The widgets become children of parent, but the grid is created without one and is not installed
// here. The caller has to add it to a layout of parent, as the fill panel does.
void SolidColorRows::build(QWidget* parent, const char* opacityName)
{
    grid = new QGridLayout();
    grid->setObjectName(QStringLiteral("gridLayout"));
    label = new QLabel(parent);
    label->setObjectName(QStringLiteral("label"));
    grid->addWidget(label, 0, 0);
    recentColors = new GUI::RecentColors(parent);
    recentColors->setObjectName(QStringLiteral("solidRecentColors"));
    grid->addWidget(recentColors, 0, 1, Qt::AlignRight);
    opacity = new GUI::Param(parent);
    opacity->setObjectName(QString::fromLatin1(opacityName));
    opacity->setMinimumWidth(232);
    grid->addWidget(opacity, 1, 0, 1, 2);
    swatch = new GUI::ColorWidget(parent);
    swatch->setObjectName(QStringLiteral("bnSolidColor"));
    swatch->setMinimumSize(65, 65);
    grid->addWidget(swatch, 2, 0);
    palette = new GUI::ColorPalette(parent);
    palette->setObjectName(QStringLiteral("solidColorPalette"));
    palette->setMouseTracking(true);
    // Spans rows 2 and 3, beside the swatch and the hex field.
    grid->addWidget(palette, 2, 1, 2, 1);
    hex = new QLineEdit(parent);
    hex->setObjectName(QStringLiteral("solidEditHex"));
    hex->setReadOnly(true);
    // H demands a hexadecimal digit at each of the six places, and the leading > turns letters
    // into upper case.
    hex->setInputMask(QStringLiteral(">HHHHHH"));
    hex->setAcceptDrops(false);
    hex->setMouseTracking(true);
    QFont font = hex->font();
    font.setStyleStrategy(QFont::NoAntialias);
    hex->setFont(font);
    hex->setCursorMoveStyle(Qt::VisualMoveStyle);
    hex->setPlaceholderText(QString());
    grid->addWidget(hex, 3, 0);

    recentColors->build(14);
    opacity->setRange(0, 100);
    swatch->clickMode = 0;
}

void SolidColorRows::showHex(const DataStorage::ColorExchange& color)
{
    const SignalBlocker block(hex);
    // name() gives a form such as #ff8000; mid(1) drops the sign and the input mask raises the
    // rest to FF8000.
    hex->setText(color.ToQColor(CMM::cProfile::ptr_t()).name().mid(1));
}

void SolidColorRows::showColor(const DataStorage::ColorExchange& color)
{
    {
        // The inner scope ends the block on the swatch before the hex field is updated under its
        // own.
        const SignalBlocker block(swatch);
        swatch->setColor(color);
    }
    showHex(color);
}

void SolidColorRows::loadRecent()
{
    if (IlvexApplication* app = IlvexApplication::instance())
        recentColors->load(app->settingsGroup());
}

void SolidColorRows::saveRecent()
{
    // Leaves the settings untouched when the list has not been modified.
    if (!recentColors->modified())
        return;
    if (IlvexApplication* app = IlvexApplication::instance()) {
        SettingsGroupRW root = app->settingsGroup();
        recentColors->save(root);
    }
}

// The rows' texts in the contexts of the panels that show them (the context
// is a parameter, which lupdate cannot follow).
[[maybe_unused]] const char* const SolidRowTexts[] = {
    QT_TRANSLATE_NOOP("ShapesFillUIClass", "Color"),
    QT_TRANSLATE_NOOP("ShapesFillUIClass", "Opacity"),
    QT_TRANSLATE_NOOP("ShapesFillUIClass", "Font Color"),
    QT_TRANSLATE_NOOP("ShapesFillUIClass", "ComponentCurrentColor_HINT"),
    QT_TRANSLATE_NOOP("ShapesStrokeUIClass", "Color"),
    QT_TRANSLATE_NOOP("ShapesStrokeUIClass", "Opacity"),
    QT_TRANSLATE_NOOP("ShapesStrokeUIClass", "Font Color"),
    QT_TRANSLATE_NOOP("ShapesStrokeUIClass", "ComponentCurrentColor_HINT"),
};

// The context has to be one listed in SolidRowTexts above, otherwise the lookup finds no
// translation and the source text itself is shown.
void SolidColorRows::retranslate(const char* context)
{
    label->setText(QCoreApplication::translate(context, "Color"));
    opacity->setText(QCoreApplication::translate(context, "Opacity"));
    swatch->setToolTip(QCoreApplication::translate(context, "Font Color"));
    swatch->setStatusTip(QCoreApplication::translate(context, "ComponentCurrentColor_HINT"));
}

QToolButton* makeFormButton(QWidget* parent, const char* name, bool checkable)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumSize(30, 30);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCheckable(checkable);
    return b;
}

QFrame* makeSunkenLine(QWidget* parent, const char* name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// The actions belong to owner, not to the menu, and neither addAction nor setMenu takes ownership.
// Deleting the menu alone would therefore leave the actions alive until owner goes.
QMenu* makeTypeMenu(QWidget* owner, QToolButton* button, int size,
                    std::initializer_list<std::pair<int, const char*>> items)
{
    auto* menu = new QMenu(owner);
    menu->setProperty("ilvexIconSize", QSize(size, size));
    for (const auto& [type, icon] : items) {
        auto* action = new QAction(owner);
        action->setProperty("type", type);
        action->setProperty("ilvexIcon", QString::fromLatin1(icon));
        action->setIcon(Style::iconByName(QString::fromLatin1(icon), QSize(size, size)));
        action->setCheckable(true);
        menu->addAction(action);
    }
    button->setMenu(menu);
    return menu;
}

// The source must not be null, since its property is read before its kind is checked. A source
// that is neither an action nor a button passes on only the icon name.
void copyLook(QToolButton* button, const QObject* source)
{
    button->setProperty("ilvexIcon", source->property("ilvexIcon"));
    if (const auto* action = qobject_cast<const QAction*>(source)) {
        button->setIcon(action->icon());
        button->setToolTip(action->toolTip());
        button->setStatusTip(action->statusTip());
    } else if (const auto* other = qobject_cast<const QAbstractButton*>(source)) {
        button->setIcon(other->icon());
        button->setToolTip(other->toolTip());
        button->setStatusTip(other->statusTip());
    }
}

// When nothing matches, every action ends up unchecked and the button keeps its previous look. An
// action without a type property reads as type 0.
bool showTypeInMenu(QMenu* menu, QToolButton* button, int type)
{
    const QAction* match = nullptr;
    for (QAction* action : menu->actions()) {
        const bool on = action->property("type").toInt() == type;
        if (action->isChecked() != on) {
            // Holds back the toggled signal that setChecked would send, so that showing a stored
            // type is not mistaken for a choice.
            const SignalBlocker block(action);
            action->setChecked(on);
        }
        // If several actions share the type, all are checked but the first one gives the button
        // its look.
        if (on && !match)
            match = action;
    }
    if (match)
        copyLook(button, match);
    return match != nullptr;
}

} // namespace Ilvex::Document
