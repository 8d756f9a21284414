#include "style/StyleCatalogue.h"

#include "kernel/IlvexApplication.h"
#include "style/StyleSwitches.h"
#include "style/base/IlvexStyle.h"
#include "style/legacy/IlvexOldStyle.h"
#include "style/modern/ModernStyle.h"
#include "style/scale/Scaling.h"
#include "style/shadow/ShadowStyle.h"
#include "style/widgets/FakeDisabled.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPixmapCache>
#include <QPointer>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace Ilvex::Style {

namespace {

const QString kStyleKey = QStringLiteral("Style");
const QString kScaleKey = QStringLiteral("UIScale");
const QString kShowOldKey = QStringLiteral("Preferences/ShowOldStyle");

// The value of a key in the application's root settings group, or the
// default when there is no program application object (tools, benchmarks).
QVariant rootSetting(const QString& key, const QVariant& defaultValue)
{
    IlvexApplication* app = IlvexApplication::instance();
    if (!app)
        return defaultValue;
    return app->settingsGroup(QString()).value(key, defaultValue);
}

// The scale to put into force: automatic for 0, and also for what the
// settings store or a caller may hand over that is no scale at all (not a
// number, infinite, negative); then capped by the screen. Small positive
// values are taken as they are.
double effectiveScale(double scale)
{
    if (!std::isfinite(scale) || scale <= 0.0)
        scale = autoScale();
    return std::min(scale, screenScaleLimit());
}

// Widgets that the style pass of a rescale walks: every one except the
// desktop stand-ins.
bool isDesktop(const QWidget* widget)
{
    return widget->windowType() == Qt::Desktop;
}

void scaleTopLevels(double scale)
{
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget* top : tops)
        scaleWidget(top, true, scale);
}

} // namespace

QStringList styleNames()
{
    return {QStringLiteral("IlvexStyle"),       QStringLiteral("MidStyle"),
            QStringLiteral("DarkStyle"),        QStringLiteral("ModernStyle"),
            QStringLiteral("ModernGray"),       QStringLiteral("ModernDarkShadow"),
            QStringLiteral("ModernLightShadow"), QStringLiteral("ModernMidShadow")};
}

QStyle* createStyle(const QString& name)
{
    if (name == QLatin1String("IlvexStyle"))
        return new IlvexStyle;
    if (name == QLatin1String("MidStyle"))
        return new MidStyle;
    if (name == QLatin1String("DarkStyle"))
        return new DarkStyle;
    if (name == QLatin1String("IlvexOldStyle"))
        return new IlvexOldStyle;
    if (name == QLatin1String("ModernStyle"))
        return new ModernStyle;
    if (name == QLatin1String("ModernGray"))
        return new ModernGray;
    if (name == QLatin1String("ModernDarkShadow"))
        return new ModernDarkShadow;
    if (name == QLatin1String("ModernLightShadow"))
        return new ModernLightShadow;
    if (name == QLatin1String("ModernMidShadow"))
        return new ModernMidShadow;
    return new IlvexStyle;
}

QString defaultStyleName()
{
    return useShadowStyles() ? QStringLiteral("ModernDarkShadow") : QStringLiteral("ModernGray");
}

bool showOldStyles()
{
    return rootSetting(kShowOldKey, false).toBool();
}

void fillStyleCombo(QComboBox* combo)
{
    if (!combo)
        return;
    combo->clear();
    combo->setIconSize(QSize(0, 0));

    const QStyle* inForce = QApplication::style();
    QString current = rootSetting(kStyleKey, inForce ? inForce->objectName() : QString()).toString();
    const bool showOld = showOldStyles();
    if (!current.startsWith(QLatin1String("Modern")) && !showOld)
        current = defaultStyleName();

    QStringList names = styleNames();
    if (names.isEmpty())
        return;
    if (!showOld)
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [](const QString& n) { return !n.contains(QLatin1String("Modern")); }),
                    names.end());
    const QStringList shadowNames = {QStringLiteral("ModernDarkShadow"), QStringLiteral("ModernLightShadow"),
                                     QStringLiteral("ModernMidShadow")};
    // Where the shadow styles are offered they are the only choice; the
    // "show old styles" preference then changes nothing.
    if (useShadowStyles())
        names = shadowNames;
    else
        for (const QString& n : shadowNames)
            names.removeAll(n);

    for (const QString& n : names) {
        const QByteArray source = n.toUtf8();
        combo->addItem(QCoreApplication::translate("StyleName", source.constData()), n);
    }
    const int index = combo->findData(current, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo->setCurrentIndex(index >= 0 ? index : 0);
}

void applyStyleAndScale(QStyle* style, double scale)
{
    if (!style)
        return;
    scale = effectiveScale(scale);
    if (auto* own = qobject_cast<IlvexStyle*>(style))
        own->setScaleFactor(scale);

    // A new style never inherits fake palettes built from the old one.
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        widget->setProperty("FakeDisabled", QVariant());
        clearFakePalette(widget, false);
    }
    QApplication::setPalette(style->standardPalette());
    QPixmapCache::clear();
    QApplication::setStyle(style); // deletes the previous style

    scaleTopLevels(scale);
    if (IlvexApplication* app = IlvexApplication::instance()) {
        app->setStyleScale(scale);
        app->notifyStyleChanged();
    }
}

void applyScale(double scale)
{
    scale = effectiveScale(scale);
    if (auto* style = qobject_cast<IlvexStyle*>(QApplication::style())) {
        QPixmapCache::clear();
        // Guarded: a widget may drop helper widgets of its own while it is
        // polished or told of the change.
        QList<QPointer<QWidget>> widgets;
        for (QWidget* widget : QApplication::allWidgets())
            widgets.append(widget);
        auto polished = [](const QWidget* w) {
            return w && !isDesktop(w) && w->testAttribute(Qt::WA_WState_Polished);
        };
        for (QWidget* widget : widgets)
            if (polished(widget) && widget->style() == style)
                style->unpolish(widget);

        // The application polish reads the factor (fonts, palettes).
        style->unpolish(qApp);
        style->setScaleFactor(scale);
        style->polish(qApp);

        for (QWidget* widget : widgets) {
            if (!polished(widget))
                continue;
            if (widget->style() == style)
                style->polish(widget);
            else
                widget->setStyleSheet(widget->styleSheet());
        }
        for (QWidget* widget : widgets) {
            if (!widget || isDesktop(widget) || widget->testAttribute(Qt::WA_SetStyle))
                continue;
            QEvent change(QEvent::StyleChange);
            QApplication::sendEvent(widget, &change);
            widget->update();
        }
    }
    scaleTopLevels(scale);
    if (IlvexApplication* app = IlvexApplication::instance())
        app->setStyleScale(scale);
}

void applyStoredScale(QStyle* style)
{
    bool ok = false;
    double scale = rootSetting(kScaleKey, autoScale()).toDouble(&ok);
    if (!ok)
        scale = 0.0; // not a number: automatic
    applyStyleAndScale(style, scale);
}

} // namespace Ilvex::Style
