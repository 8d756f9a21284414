/*
 * Computes the interface scale from the screen and applies it to widgets, layouts and the
 * application font. Sizing starts at scaleWidget(), which handles the widget's own limits, passes
 * its layouts to scaleLayout() and recurses into child widgets. Each scaled value is first
 * recorded unscaled in a dynamic property, and later calls multiply that record instead of the
 * current value, so rounding never accumulates: a margin of 9 becomes 13 at 1.5 and then 18 at
 * 2.0. Screen reads go through screenMetrics(), whose override and the cached automatic scale are
 * the state shared across the file.
 */
#include "style/scale/Scaling.h"

#include "kernel/IlvexApplication.h"
#include "style/base/IlvexStyle.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLayout>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace Ilvex::Style {

namespace {

// The toolkit's largest widget size (QWIDGETSIZE_MAX).
constexpr int kMaxWidgetSize = 16777215;

// While set, this replaces the real screen for both the scale limit and the automatic scale.
std::optional<ScreenMetrics> screenOverride;
// The automatic scale once computed (capped by the screen limit); negative
// until the first autoScale().
double autoScaleCache = -1.0;

// Presence alone counts, so a property holding false still exempts the object.
bool ignoresScale(const QObject* object)
{
    return object->property("IgnoreScale").isValid();
}

// The cap matters for limits that are open in one direction: a maximum of 200 x 16777215 at scale
// 2.0 becomes 400 x 16777215 instead of exceeding what a widget accepts.
QSize scaledSize(const QSize& size, double scale)
{
    return QSize(std::min(scaledValue(size.width(), scale), kMaxWidgetSize),
                 std::min(scaledValue(size.height(), scale), kMaxWidgetSize));
}

// One int that the layout keeps unscaled in `key`: set from the stored value
// when there is one, else (at a scale other than 1.0, and unless `keep` says
// the current value stays unrecorded) record the current value and scale it.
template <class Get, class Set, class Keep>
void scaleKeptInt(QObject* owner, const char* key, double scale, Get get, Set set, Keep keep)
{
    const QVariant stored = owner->property(key);
    if (stored.isValid()) {
        set(scaledValue(stored.toInt(), scale));
        return;
    }
    // Nothing is recorded at 1.0, so a value the form changes before the first real rescale is
    // still picked up as the unscaled one.
    if (scale == 1.0)
        return;
    const int current = get();
    if (keep(current))
        return;
    // The record is made from the value read before set() runs; afterwards only the scaled number
    // would be left.
    owner->setProperty(key, current);
    set(scaledValue(current, scale));
}

// The variant for values that are recorded whatever they are, zero included.
template <class Get, class Set>
void scaleKeptInt(QObject* owner, const char* key, double scale, Get get, Set set)
{
    scaleKeptInt(owner, key, scale, get, set, [](int) { return false; });
}

// The minimum heights of a grid's rows (or widths of its columns), kept as
// decimal numbers joined by ",". A stored list applies only while its length
// matches the grid; an empty string stands for no rows.
template <class Get, class Set>
void scaleKeptList(QObject* owner, const char* key, double scale, int count, Get get, Set set)
{
    const QVariant stored = owner->property(key);
    if (stored.isValid()) {
        const QString text = stored.toString();
        const QStringList parts = text.isEmpty() ? QStringList() : text.split(QLatin1Char(','));
        // A grid that has gained or lost rows since the record was made keeps its present
        // minimums, as the stored numbers can no longer be matched to rows.
        if (parts.size() != count)
            return;
        // All parts are parsed before the first set(), so a bad entry cannot leave the grid half
        // rescaled. For example "10,0,20" at 1.5 sets 15, 0 and 30.
        std::vector<int> values;
        values.reserve(std::size_t(count));
        for (const QString& part : parts) {
            bool ok = false;
            const int v = part.toInt(&ok);
            if (!ok)
                return; // not a list this code wrote: leave the grid as it is
            values.push_back(v);
        }
        for (int i = 0; i < count; ++i)
            set(i, scaledValue(values[std::size_t(i)], scale));
        return;
    }
    if (scale == 1.0)
        return;
    QStringList parts;
    for (int i = 0; i < count; ++i) {
        const int current = get(i);
        parts.append(QString::number(current));
        set(i, scaledValue(current, scale));
    }
    owner->setProperty(key, parts.join(QLatin1Char(',')));
}

} // namespace

ScreenMetrics screenMetrics()
{
    if (screenOverride)
        return *screenOverride;
    // Offscreen runs (the widget tests) see the same screen on every machine.
    const ScreenMetrics fixed{QSize(800, 600), 72.0};
    // The instance test comes first because the platform name is meaningful only once an
    // application object exists.
    if (!QGuiApplication::instance() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return fixed;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return fixed;
    return ScreenMetrics{screen->virtualSize(), screen->logicalDotsPerInch()};
}

void setScreenMetricsOverride(std::optional<ScreenMetrics> metrics)
{
    screenOverride = metrics;
    // Without this reset autoScale() would go on using the dots per inch of the previous screen.
    autoScaleCache = -1.0;
}

bool isValidScale(double scale)
{
    return std::isfinite(scale) && scale > 0.0;
}

double roundToScaleStep(double v)
{
    const double m = v <= 2.0 ? 4.0 : 2.0;
    const double step = v <= 2.0 ? 0.25 : 0.5;
    return std::trunc(v * m + 0.5) * step;
}

double screenScaleLimit()
{
    const QSize size = screenMetrics().virtualSize;
    // The tighter direction decides. A 1920 x 1080 screen gives min(2.16, 2.13), which rounds to
    // 2.0; 800 x 600 gives 0.89, which is raised to 1.0.
    double limit = std::min(size.height() / 500.0, size.width() / 900.0);
    limit = std::max(std::min(limit, 3.0), 1.0);
    return roundToScaleStep(limit);
}

double autoScale()
{
    if (autoScaleCache < 0.0) {
        // The fallback is set first, so unusable dots per inch mean 100 % and also count as
        // computed.
        autoScaleCache = 1.0;
        const double dpi = screenMetrics().logicalDpi;
        if (std::isfinite(dpi) && dpi > 0.0)
            autoScaleCache = std::trunc(dpi) / 72.0;
    }
    const double base = autoScaleCache < 1.0 ? 1.0 : autoScaleCache;
    // The limit is read afresh on each call, and the smaller value goes back into the cache. A
    // screen that shrinks therefore lowers the result for good, until the override setter clears
    // the cache.
    const double v = std::min(screenScaleLimit(), base);
    autoScaleCache = v;
    // Only the returned value is rounded; the cache keeps the exact one. 96 dpi on a 1920 x 1080
    // screen caches 1.333 and returns 1.25.
    return roundToScaleStep(v);
}

// Truncation works toward zero on both sides: 7 at 1.25 gives 8, and -7 gives -8. NaN is tested
// first since it fails both range comparisons, and converting it or an out-of-range double to int
// is undefined.
int scaledValue(int value, double scale)
{
    const double v = std::trunc(double(value) * scale);
    if (std::isnan(v))
        return 0;
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    return int(v);
}

void scaleWidget(QWidget* widget, bool recursive, double scale)
{
    if (!widget || !isValidScale(scale))
        return;
    // The mark covers only this widget's own limits; its layouts and children are still visited
    // below.
    if (!ignoresScale(widget)) {
        const QLayout* layout = widget->layout();
        const QLayout::SizeConstraint c = layout ? layout->sizeConstraint() : QLayout::SetDefaultConstraint;
        // Under these constraints the layout sets the widget's minimum itself. Recording that
        // computed size would turn it into a fixed one and work against the layout.
        if (c != QLayout::SetMinimumSize && c != QLayout::SetMinAndMaxSize) {
            const QVariant stored = widget->property("MinSizeScaled");
            if (stored.isValid()) {
                widget->setMinimumSize(scaledSize(stored.toSize(), scale));
            } else if (scale != 1.0 && widget->minimumSize() != QSize(0, 0)) {
                const QSize unscaled = widget->minimumSize();
                widget->setProperty("MinSizeScaled", unscaled);
                widget->setMinimumSize(scaledSize(unscaled, scale));
            }
        }
        // The maximum follows the same scheme, with the toolkit's largest size in the part of "no
        // limit set", which is left unrecorded.
        if (c != QLayout::SetMaximumSize && c != QLayout::SetMinAndMaxSize) {
            const QVariant stored = widget->property("MaxSizeScaled");
            if (stored.isValid()) {
                widget->setMaximumSize(scaledSize(stored.toSize(), scale));
            } else if (scale != 1.0 && widget->maximumSize() != QSize(kMaxWidgetSize, kMaxWidgetSize)) {
                const QSize unscaled = widget->maximumSize();
                widget->setProperty("MaxSizeScaled", unscaled);
                widget->setMaximumSize(scaledSize(unscaled, scale));
            }
        }
    }
    // The list is a copy, since changing sizes can run event handlers that add children and so
    // alter the original during the loop.
    const QObjectList children = widget->children();
    for (QObject* child : children) {
        // Layouts of this widget are rescaled even when recursive is false; the flag governs child
        // widgets only.
        if (auto* w = qobject_cast<QWidget*>(child)) {
            if (recursive)
                scaleWidget(w, true, scale);
        } else if (auto* l = qobject_cast<QLayout*>(child)) {
            scaleLayout(l, scale);
        }
    }
}

void scaleWidgetNow(QWidget* widget, bool recursive)
{
    const auto* style = qobject_cast<const IlvexStyle*>(QApplication::style());
    if (style)
        scaleWidget(widget, recursive, style->scaleFactor());
}

void scaleLayout(QLayout* layout, double scale)
{
    if (!layout || !isValidScale(scale))
        return;
    if (!ignoresScale(layout)) {
        const QVariant stored = layout->property("MarginsScaled");
        if (stored.isValid()) {
            // A QRect serves merely as a container for four ints here; its width and height are
            // the right and bottom margins, not extents.
            const QRect m = stored.toRect(); // x = left, y = top, width = right, height = bottom
            layout->setContentsMargins(scaledValue(m.x(), scale), scaledValue(m.y(), scale),
                                       scaledValue(m.width(), scale), scaledValue(m.height(), scale));
        } else if (scale != 1.0) {
            const QMargins m = layout->contentsMargins();
            // All-zero margins stay unrecorded, so margins set later can still be taken up by the
            // next rescale.
            if (!m.isNull()) {
                layout->setProperty("MarginsScaled", QRect(m.left(), m.top(), m.right(), m.bottom()));
                layout->setContentsMargins(scaledValue(m.left(), scale), scaledValue(m.top(), scale),
                                           scaledValue(m.right(), scale), scaledValue(m.bottom(), scale));
            }
        }

        // Grids and forms keep separate spacings for the two directions. The plain spacing() of a
        // grid is -1 when they differ, which would be useless as a record.
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            scaleKeptInt(
                grid, "VSpacingScaled", scale, [grid] { return grid->verticalSpacing(); },
                [grid](int v) { grid->setVerticalSpacing(v); });
            scaleKeptInt(
                grid, "HSpacingScaled", scale, [grid] { return grid->horizontalSpacing(); },
                [grid](int v) { grid->setHorizontalSpacing(v); });
            scaleKeptList(
                grid, "MinRowScaled", scale, grid->rowCount(), [grid](int i) { return grid->rowMinimumHeight(i); },
                [grid](int i, int v) { grid->setRowMinimumHeight(i, v); });
            scaleKeptList(
                grid, "MinColumnScaled", scale, grid->columnCount(),
                [grid](int i) { return grid->columnMinimumWidth(i); },
                [grid](int i, int v) { grid->setColumnMinimumWidth(i, v); });
        } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
            scaleKeptInt(
                form, "VSpacingScaled", scale, [form] { return form->verticalSpacing(); },
                [form](int v) { form->setVerticalSpacing(v); });
            scaleKeptInt(
                form, "HSpacingScaled", scale, [form] { return form->horizontalSpacing(); },
                [form](int v) { form->setHorizontalSpacing(v); });
        } else {
            // A spacing of 0 would not change at any scale, so it is left without a record.
            scaleKeptInt(
                layout, "SpacingScaled", scale, [layout] { return layout->spacing(); },
                [layout](int v) { layout->setSpacing(v); }, [](int v) { return v == 0; });
        }
    }
    // Only nested layouts are found here: widgets placed in a layout are children of the widget
    // that owns it, and scaleWidget() reaches them there.
    const QObjectList children = layout->children();
    for (QObject* child : children)
        if (auto* l = qobject_cast<QLayout*>(child))
            scaleLayout(l, scale);
    layout->invalidate();
}

void setIgnoreScale(QObject* object, bool on, bool recursive)
{
    if (!object)
        return;
    // An invalid QVariant deletes a dynamic property. Storing false would not do, because
    // ignoresScale() asks only whether the property exists.
    object->setProperty("IgnoreScale", on ? QVariant(true) : QVariant());
    if (!recursive)
        return;
    const QObjectList children = object->children();
    for (QObject* child : children)
        if (qobject_cast<QWidget*>(child) || qobject_cast<QLayout*>(child))
            setIgnoreScale(child, on, true);
}

void applyFontScale(QApplication* application)
{
    if (!application)
        return;
    const double s = scaleFactor();
    // The record starts from this constant and not from the font's present size, which may already
    // be scaled. With 12 stored, a factor of 1.25 gives 15 pixels however often this runs.
    int unscaled = 12;
    const QVariant stored = application->property("FontSizeScaled");
    if (stored.isValid())
        unscaled = stored.toInt();
    else
        application->setProperty("FontSizeScaled", unscaled);
    QFont font = QApplication::font();
    // A font needs at least one pixel; a factor that is no scale at all
    // (not finite) leaves the unscaled size.
    const int pixels = isValidScale(s) ? scaledValue(unscaled, s) : unscaled;
    font.setPixelSize(std::clamp(pixels, 1, kMaxWidgetSize));
    QApplication::setFont(font);
}

void updateGeometries(QWidget* widget)
{
    if (!widget)
        return;
    // Children go first, so that the parent's layout is activated after the size hints below it
    // have been refreshed.
    const QObjectList children = widget->children();
    for (QObject* child : children)
        if (auto* w = qobject_cast<QWidget*>(child))
            updateGeometries(w);
    widget->updateGeometry();
    relayout(widget->layout());
}

void relayout(QLayout* layout)
{
    if (!layout)
        return;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (!item)
            continue;
        if (QLayout* nested = item->layout())
            relayout(nested);
        else
            item->invalidate();
    }
    // The order matters: activate() redoes a layout only if it has been invalidated since the last
    // time.
    layout->invalidate();
    layout->activate();
}

void fillScaleCombo(QComboBox* combo)
{
    if (!combo)
        return;
    combo->clear();
    combo->setIconSize(QSize(0, 0));
    // With no stored setting this stays 0.0, which is the data of the "Auto" entry and so selects
    // it.
    double stored = 0.0;
    if (IlvexApplication* app = IlvexApplication::instance())
        stored = app->settingsGroup(QString()).value(QStringLiteral("UIScale"), 0.0).toDouble();

    combo->addItem(QCoreApplication::translate("QApplication", "Auto"), 0.0);
    combo->insertSeparator(combo->count());

    const double limit = screenScaleLimit();
    for (const double g : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0}) {
        // The list ascends, so the first scale above the limit ends it. The limit is at least 1.0,
        // hence 100 % is always offered.
        if (g > limit)
            break;
        combo->addItem(QString::number(int(g * 100)) + QLatin1Char('%'), g);
    }

    // Index 0 is "Auto", also the choice when the stored scale exceeds the limit and has no entry.
    // The separator carries no data and is skipped by isValid(). Comparing doubles with == works
    // because these steps are exact in binary.
    int selected = 0;
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant data = combo->itemData(i, Qt::UserRole);
        if (data.isValid() && data.toDouble() == stored) {
            selected = i;
            break;
        }
    }
    combo->setCurrentIndex(selected);
}

void makeSeparatorLine(QFrame* frame, bool ignoreScale)
{
    if (!frame)
        return;
    const QFrame::Shape shape = frame->frameShape();
    frame->setFrameShadow(QFrame::Plain);
    if (shape == QFrame::HLine)
        frame->setFixedHeight(1);
    else if (shape == QFrame::VLine)
        frame->setFixedWidth(1);
    if (ignoreScale)
        frame->setProperty("IgnoreScale", true);
}

} // namespace Ilvex::Style
