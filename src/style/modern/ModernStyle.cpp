// The modern style's construction, widget and application polish.

#include "style/modern/ModernStyle.h"

#include "style/base/StyleDrawing.h"
#include "style/base/StyleUtils.h"
#include "style/icons/StyleIcons.h"
#include "style/palette/ExtendedRole.h"
#include "style/scale/Scaling.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QListView>
#include <QMenuBar>
#include <QPixmapCache>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSizeGrip>
#include <QSlider>
#include <QSplitterHandle>
#include <QTabBar>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QTreeView>

namespace Ilvex::Style {

namespace {

// Widgets whose skins have a hovered look. Tool buttons and item views get
// hover tracking here but keep it when the style is taken away.
bool hoverWidget(const QWidget* w)
{
    // qobject_cast also matches subclasses, so a date editor counts as a QAbstractSpinBox here,
    // and it yields null for a null widget, which makes the result false.
    return qobject_cast<const QPushButton*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QGroupBox*>(w)
        || qobject_cast<const QSplitterHandle*>(w) || qobject_cast<const QTabBar*>(w)
        || qobject_cast<const QScrollBar*>(w) || qobject_cast<const QSlider*>(w) || qobject_cast<const QSizeGrip*>(w)
        || qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w);
}

bool hoverWidgetKept(const QWidget* w)
{
    return qobject_cast<const QToolButton*>(w) || qobject_cast<const QTreeView*>(w)
        || qobject_cast<const QListView*>(w);
}

// Private helper widgets of the toolkit, known only by class name.
bool hoverHelperWidget(const QWidget* w)
{
    // qt_metacast is not a const member although it merely looks a name up, hence the cast. It
    // answers for the widget's own class and for its base classes, so a class derived from one of
    // these helpers matches too. The widget must not be null; both callers return early on null.
    auto* object = const_cast<QWidget*>(w);
    for (const char* name : {"QWorkspaceTitleBar", "QDockSeparator", "QDockWidgetSeparator",
                             "Q3DockWindowResizeHandle"})
        if (object->qt_metacast(name))
            return true;
    return false;
}

// Widgets whose labels are bold under this style; item views stay bold
// after unpolish.
bool boldWidget(const QWidget* w)
{
    // These four classes are all in hoverWidget as well. polish relies on that, because it asks
    // for boldness inside its hover branch; a class added here alone would lose its bold weight on
    // unpolish without having been given it.
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QPushButton*>(w) || qobject_cast<const QTabBar*>(w);
}

void setFontWeight(QWidget* widget, int weight)
{
    // Works on a copy of the widget's font, so family, size and the other attributes carry over
    // and just the weight changes.
    QFont font = widget->font();
    font.setWeight(weight);
    widget->setFont(font);
}

} // namespace

ModernStyle::ModernStyle()
{
    // The object name is more than a label: the application polish builds its arrow paths from it,
    // so it has to equal the resource folder's name.
    setObjectName(QStringLiteral("ModernStyle"));
    setProperty("ResourcePath", QStringLiteral(":/Styles/ModernStyle/"));
}

ModernGray::ModernGray()
{
    // The ModernStyle constructor has already run and set its own name and path; both are
    // overwritten here, which is what leads this variant to its own resources.
    setObjectName(QStringLiteral("ModernGray"));
    setProperty("ResourcePath", QStringLiteral(":/Styles/ModernGray/"));
}

// ModernGray inherits this answer, so both styles report true.
bool ModernStyle::isModernFamily() const
{
    return true;
}

void ModernStyle::polish(QWidget* widget)
{
    // The base style's widget polish is replaced, not extended.
    BaseStyle::polish(widget);
    if (!widget)
        return;

    if (widgetShape(widget) == QLatin1String("TopBar")) {
        widget->setContentsMargins(0, 0, 0, 0);
        if (auto* frame = qobject_cast<QFrame*>(widget))
            frame->setFrameStyle(static_cast<int>(QFrame::NoFrame) | static_cast<int>(QFrame::Plain));
        QPalette palette = widget->palette();
        // The brush shows up because auto-fill is switched on below; without it Qt would not fill
        // a plain child widget's background from its palette.
        palette.setBrush(QPalette::Window,
                         QBrush(ownExtendedColor(TopBarBackground, palette.color(QPalette::Window))));
        widget->setPalette(palette);
        widget->setAutoFillBackground(true);
    }

    // Buttons named their icon so that it can be rebuilt for this style.
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        const QString iconName = button->property("ilvexIcon").toString();
        if (!iconName.isEmpty()) {
            // A missing size property gives QSize(-1, -1), and an icon the button already has is
            // kept. With a width or height below 1, the size comes from the icon itself, asked for
            // at most 512 x 512. If no icon could be found either, the button's icon size stays
            // untouched.
            QSize iconSize = button->property("ilvexIconSize").toSize();
            if (button->icon().isNull())
                button->setIcon(iconByName(iconName, iconSize));
            if (!button->icon().isNull()) {
                if (iconSize.width() < 1 || iconSize.height() < 1)
                    iconSize = button->icon().actualSize(QSize(512, 512), QIcon::Normal, QIcon::Off);
                button->setIconSize(iconSize);
            }
        }
    }

    if (hoverWidget(widget) || hoverWidgetKept(widget)) {
        // WA_Hover makes Qt repaint the widget when the mouse enters or leaves; without it a
        // hovered look would not appear at that moment.
        widget->setAttribute(Qt::WA_Hover, true);
        if (boldWidget(widget) || qobject_cast<QTreeView*>(widget) || qobject_cast<QListView*>(widget))
            setFontWeight(widget, QFont::Bold);
    }
    // Has to follow the bold step, so that a widget carrying this property ends up with normal
    // weight even when its class is bold. An unset property reads as false.
    if (widget->property("unBoldFont").toBool())
        setFontWeight(widget, QFont::Normal);

    if (qobject_cast<QAbstractSpinBox*>(widget)) {
        static_cast<QAbstractSpinBox*>(widget)->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setFlat(true);
        group->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

    if (hoverHelperWidget(widget))
        widget->setAttribute(Qt::WA_Hover, true);

    polishBars(widget);

    // Comes last, when margins, font, icon size and bars already have this style's values.
    scaleWidgetNow(widget, false);
}

void ModernStyle::unpolish(QWidget* widget)
{
    // The base style's widget unpolish is replaced, not extended.
    BaseStyle::unpolish(widget);
    if (!widget)
        return;

    // Widgets outside these two groups are skipped, so a hover attribute that other code set on
    // them survives.
    if (hoverWidget(widget) || hoverHelperWidget(widget))
        widget->setAttribute(Qt::WA_Hover, false);
    if (boldWidget(widget))
        setFontWeight(widget, QFont::Normal);

    if (qobject_cast<QAbstractSpinBox*>(widget)) {
        // polish records no earlier alignment, so fixed values are put back here and for the group
        // box below.
        static_cast<QAbstractSpinBox*>(widget)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setFlat(false);
        group->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

    unpolishBars(widget);
}

void ModernStyle::polish(QApplication* application)
{
    IlvexStyle::polish(application);

    // The combo and spin-box arrows are drawn from the cache; they are
    // loaded once per style and scale.
    const QStyle* current = QApplication::style();
    const QString styleName = current ? current->objectName() : QString();
    for (const char* state : {"checked", "normal", "disabled"}) {
        // One string serves as both resource path and cache key. With ModernStyle current, the
        // first pass gives ":/Styles/ModernStyle/components/arrow_down-checked.svg"; code that
        // looks the arrow up must build the same text.
        const QString key = QStringLiteral(":/Styles/") + styleName + QStringLiteral("/components/arrow_down-")
            + QLatin1String(state) + QStringLiteral(".svg");
        QPixmap pixmap;
        if (QPixmapCache::find(key, &pixmap))
            continue;
        // A failed load leaves the cache without an entry, so the next application polish tries
        // that arrow again.
        if (loadPixmapAnySize(pixmap, key))
            QPixmapCache::insert(key, pixmap);
    }
}

} // namespace Ilvex::Style
