/*
 * Treats the swatches as a move-to-front list of which the first count_ entries are in use.
 * build() has to come first: without swatches a push is dropped and a load ends with a count of 0.
 * A press leaves through ColorSelected and does not reorder the row; that happens when a colour
 * comes back through PushColor(). load() and save() carry the used entries from and to a settings
 * group.
 */
#include "gui/RecentColors.h"

#include "datastorage/plane/PlaneImage.h"
#include "gui/ColorSwatch.h"
#include "kernel/Settings.h"
#include "style/ExtendedColor.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMetaType>

#include <algorithm>

namespace Ilvex::GUI {

namespace {

const QString kDefaultGroup = QStringLiteral("Gradient/RecentColors");

// Indices start at 0, so Point_0 holds the newest colour, while the swatch ids given in build()
// start at 1.
QString pointGroup(int i)
{
    return QStringLiteral("Point_%1").arg(i);
}

void paintWindow(QWidget* w, const QColor& colour)
{
    QPalette palette = w->palette();
    palette.setBrush(QPalette::Window, QBrush(colour, Qt::SolidPattern));
    w->setPalette(palette);
    w->setAutoFillBackground(true);
}

} // namespace

RecentColors::RecentColors(QWidget* parent)
    : QWidget(parent)
{
    // Registered under the qualified name that the signal and slot declare, so that queued
    // connections can find the type.
    qRegisterMetaType<DataStorage::ColorExchange>("Ilvex::DataStorage::ColorExchange");
}

bool RecentColors::isEmpty(int i) const
{
    return swatches_[std::size_t(i)]->isEmpty();
}

void RecentColors::build(int n)
{
    // The layout set at the end marks the row as built; a second call would otherwise append n
    // more swatches.
    if (layout())
        return;
    auto* outer = new QHBoxLayout;
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    setCursor(DataStorage::loadCursor("EyeDrop_32x32.png", 2, 15));

    frame_ = new QWidget(this);
    // These limits fit nine swatches of 15 pixels: 15 + 2 = 17 high and (15 + 1) * 9 + 1 = 145
    // wide. eventFilter() works them out for the real count when the frame is resized.
    frame_->setMaximumHeight(17);
    frame_->setMaximumWidth(145);
    auto* strip = new QHBoxLayout(frame_);
    strip->setSpacing(1);
    strip->setContentsMargins(1, 1, 1, 1);
    paintWindow(frame_, Qt::black);
    outer->addWidget(frame_);

    const QColor frameColour = Style::extendedColor(Style::ColorComponent1, QColor());
    for (int k = 1; k <= n; ++k) {
        auto* swatch = new ColorWidget(this);
        paintWindow(swatch, QColor(180, 180, 180));
        SwatchFrame frame = swatch->frame();
        frame.color = frameColour;
        frame.width = 0;
        swatch->setFrame(frame);
        swatch->id = k;
        swatch->clickMode = 2; // a press picks, no dialog
        swatch->setFixedSize(15, 15);
        swatches_.push_back(swatch);
        strip->addWidget(swatch);
        connect(swatch, &ColorWidget::colorSelected, this, &RecentColors::ColorSelected);
    }

    frame_->installEventFilter(this);
    setLayout(outer);
}

void RecentColors::PushColor(Ilvex::DataStorage::ColorExchange color)
{
    const int n = int(swatches_.size());
    if (n == 0)
        return; // not built: nowhere to keep the colour
    const auto same = [&color](const ColorWidget* w) { return w->color().IsEqual(color, true); };
    if (count_ == 0) {
        modified_ = true;
        swatches_[0]->setColor(color);
        count_ = 1;
        return;
    }
    if (same(swatches_[0]))
        return;
    modified_ = true;
    // The first gap or copy of the colour takes the shift; without one the
    // row grows by one, or the last colour drops out of a full row.
    int j = std::min(n - 1, count_);
    for (int i = 0; i < count_; ++i) {
        if (isEmpty(i) || same(swatches_[std::size_t(i)])) {
            j = i;
            break;
        }
    }
    // Runs from the far end so that each colour is copied before its place is overwritten. With A,
    // B, C in a row of five, pushing D gives j = 3 and D, A, B, C; pushing C instead gives j = 2
    // and C, A, B.
    for (int i = j; i >= 1; --i) {
        if (!isEmpty(i - 1))
            swatches_[std::size_t(i)]->setColor(swatches_[std::size_t(i - 1)]->color());
    }
    swatches_[0]->setColor(color);
    // True only when the row grows: a reused gap or copy lies below count_, and in a full row j is
    // n - 1 while count_ is n.
    if (j == count_)
        count_ = std::min(j + 1, n);
}

namespace {

// The group the row's keys live in: the given one, or the default group of
// the store when given the store's top level.
template <class Group>
Group recentGroup(const Group& settings)
{
    if (settings.group().isEmpty())
        return Group(settings.store(), kDefaultGroup);
    return settings;
}

} // namespace

void RecentColors::load(const SettingsGroupRO& settings)
{
    const SettingsGroupRO group = recentGroup(settings);
    const int n = int(swatches_.size());
    // A negative count would leave the row unable to grow.
    count_ = std::clamp(group.value(QStringLiteral("Count"), 0).toInt(), 0, n);
    const DataStorage::ColorExchange black(QColor(0, 0, 0));
    const DataStorage::ColorExchange transparent{QColor(Qt::transparent)};
    for (int i = 0; i < count_; ++i) {
        const SettingsGroupRO point(group, pointGroup(i));
        ColorWidget* swatch = swatches_[std::size_t(i)];
        // A gap keeps its index, so the colours after it return to the same swatches.
        if (point.value(QStringLiteral("Empty"), false).toBool())
            swatch->setColor(transparent);
        else
            swatch->setColor(DataStorage::LoadColorExchange(point, "Color", black));
    }
}

void RecentColors::save(SettingsGroupRW& settings)
{
    SettingsGroupRW group = recentGroup(settings);
    group.setValue(QStringLiteral("Count"), count_);
    for (int i = 0; i < count_; ++i) {
        // Written afresh, so that an emptied swatch leaves no colour behind.
        group.remove(pointGroup(i));
        SettingsGroupRW point(group, pointGroup(i));
        const bool empty = isEmpty(i);
        point.setValue(QStringLiteral("Empty"), empty);
        if (!empty)
            DataStorage::SaveColorExchange(point, "Color", swatches_[std::size_t(i)]->color());
    }
    modified_ = false;
}

bool RecentColors::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Resize)
        return QWidget::eventFilter(watched, event);
    if (frame_ && !swatches_.empty()) {
        const QSize swatch = swatches_[0]->size();
        const int n = int(swatches_.size());
        frame_->setMaximumHeight(swatch.height() + 2);
        frame_->setMaximumWidth((swatch.width() + 1) * n + 1);
        if (QLayout* strip = frame_->layout()) {
            strip->setContentsMargins(1, 1, 1, 1);
            strip->setSpacing(1);
        }
    }
    // The frame's resize events end here and do not reach its own handler; other event types are
    // passed on above.
    return true;
}

} // namespace Ilvex::GUI
