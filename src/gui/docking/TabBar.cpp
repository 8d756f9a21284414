/*
 * Extends Qt's tab bar with animated icons, a colour blink and its own tab sizes. animations_ runs
 * parallel to the tabs: inserting, removing and moving a tab changes it by the same step, so an
 * index means the same tab in both. Movie frames arrive in one slot, which finds the tabs by the
 * sender. A blink runs from startBlink() through the colour steps to On_BlickColorFinished(),
 * which releases the animation; a new blink and a tab's removal go through it too. Both size hints
 * meet in the three-argument tabSizeHint(), with whole or shortened text.
 */
#include "gui/docking/TabBar.h"

#include "style/base/IlvexStyle.h"

#include <QEvent>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionTab>
#include <QVariantAnimation>

#include <algorithm>

namespace Ilvex::GUI {

namespace {

QSize styleIconSize(const QTabBar* bar)
{
    const int icon = bar->style()->pixelMetric(QStyle::PM_TabBarIconSize, nullptr, bar);
    return QSize(icon, icon);
}

bool isVertical(QTabBar::Shape shape)
{
    return shape == QTabBar::RoundedWest || shape == QTabBar::RoundedEast || shape == QTabBar::TriangularWest
        || shape == QTabBar::TriangularEast;
}

// The room a tab gives a button at one end: the padding alone without a
// button, else the button along the tab plus the padding on both sides.
int endPart(const QSize& button, bool vertical, int padding)
{
    if (button.width() <= 0 || button.height() <= 0)
        return padding;
    return (vertical ? button.height() : button.width()) + 2 * padding;
}

// A text of more than three characters cut to two characters and "..." as
// the elide mode says; the middle mode keeps one character at each end.
QString shortened(const QString& text, Qt::TextElideMode mode)
{
    if (text.size() <= 3)
        return text;
    const QString dots = QStringLiteral("...");
    switch (mode) {
    case Qt::ElideLeft:
        return dots + text.right(2);
    case Qt::ElideRight:
        return text.left(2) + dots;
    case Qt::ElideMiddle:
        return text.left(1) + dots + text.right(1);
    case Qt::ElideNone:
        break;
    }
    return text;
}

} // namespace

TabBar::TabBar(QWidget* parent)
    : QTabBar(parent)
{
    setMovable(true);
    // An icon size set explicitly no longer follows the style by itself, which is why event() sets
    // it again on a style change.
    setIconSize(styleIconSize(this));
    // Only the rounded shapes are drawn by the program's styles.
    switch (shape()) {
    case TriangularNorth:
        setShape(RoundedNorth);
        break;
    case TriangularSouth:
        setShape(RoundedSouth);
        break;
    case TriangularWest:
        setShape(RoundedWest);
        break;
    case TriangularEast:
        setShape(RoundedEast);
        break;
    default:
        break;
    }
    connect(this, &QTabBar::tabMoved, this, &TabBar::onTabMoved);
    // Queued: the tabs are laid out again once the bar has finished its own
    // handling of the change.
    connect(this, &QTabBar::currentChanged, this, &TabBar::onCurrentChanged, Qt::QueuedConnection);
}

// The blink animation, when still set, belongs to whoever made it from now on.
TabBar::~TabBar() = default;

void TabBar::setDragableTabs(bool on)
{
    setMovable(on);
}

bool TabBar::dragableTabs() const
{
    return isMovable();
}

void TabBar::setTabMovie(int index, Movie* movie)
{
    if (index < 0 || std::size_t(index) >= animations_.size())
        return;
    Movie* old = animations_[std::size_t(index)];
    animations_[std::size_t(index)] = movie;
    // The slot was overwritten first, so finding the old movie here means another tab still uses
    // it and its signal must stay connected.
    if (old && old != movie && std::find(animations_.begin(), animations_.end(), old) == animations_.end())
        disconnect(old, &QMovie::frameChanged, this, &TabBar::onNextAnimationFrame);
    // A movie may be attached to several tabs. One connection is enough, since
    // onNextAnimationFrame() serves all of them; a second would set each icon twice per frame.
    if (movie)
        connect(movie, &QMovie::frameChanged, this, &TabBar::onNextAnimationFrame, Qt::UniqueConnection);
}

Movie* TabBar::tabMovie(int index) const
{
    if (index < 0 || std::size_t(index) >= animations_.size())
        return nullptr;
    return animations_[std::size_t(index)];
}

void TabBar::startBlink(int index, QVariantAnimation* animation)
{
    // Must come before the members are overwritten, or the running animation would stay connected
    // and lose its owner. With a null animation this call just stops the blink.
    On_BlickColorFinished();
    if (!animation)
        return;
    blinkTab_ = index;
    blinkAnimation_ = animation;
    connect(animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { On_BlickColorChanged(value.value<QColor>()); });
    connect(animation, &QAbstractAnimation::finished, this, &TabBar::On_BlickColorFinished);
}

bool TabBar::event(QEvent* event)
{
    if (event->type() == QEvent::StyleChange)
        setIconSize(styleIconSize(this));
    return QTabBar::event(event);
}

QSize TabBar::tabSizeHint(int index) const
{
    return tabSizeHint(index, tabText(index), tabIcon(index));
}

QSize TabBar::minimumTabSizeHint(int index) const
{
    // With ElideRight, "Documents" counts as "Do..." here unless it is the current tab.
    const QString text = index == currentIndex() ? tabText(index) : shortened(tabText(index), elideMode());
    return tabSizeHint(index, text, tabIcon(index));
}

QSize TabBar::tabSizeHint(int index, QString text, QIcon icon) const
{
    QStyleOptionTab option;
    initStyleOption(&option, index);
    option.text = text;

    const QSize iconSize(icon.isNull() ? 0 : option.iconSize.width(), option.iconSize.height());
    const int hframe = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, this);
    const int vframe = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, this);

    // Bold for every tab, so the current tab is no wider than the others.
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    const QFontMetrics metrics(bold);
    option.fontMetrics = metrics;

    // The cast drops the fraction: a scale factor of 1.3 gives 5 pixels.
    const int padding = int(Style::scaleFactor() * 4.0);
    const bool vertical = isVertical(shape());
    int leading = endPart(option.leftButtonSize, vertical, padding);
    const int trailing = endPart(option.rightButtonSize, vertical, padding);
    // With a padding of 4, no left button and a 16-pixel icon, leading is 4 + 4 + 16 = 24.
    if (!option.icon.isNull())
        leading += padding + (vertical ? iconSize.height() : iconSize.width());

    const int textHeight = metrics.height() + vframe;
    const int thickness = option.icon.isNull() ? textHeight : std::max(textHeight, iconSize.height());
    const int half = hframe / 2;
    const int textWidth = metrics.size(Qt::TextShowMnemonic, text).width();
    // Each end gets at least half of the style's horizontal space. With hframe 24, a bare padding
    // of 4 grows to 12, while a button part of 24 stays 24.
    const int along = textWidth + std::max(leading, half) + std::max(trailing, half);

    QSize contents;
    if (vertical) {
        // In a vertical bar the text runs down the tab, so the buttons' widths count toward its
        // thickness and their heights were already counted in endPart().
        const int buttons = std::max(option.leftButtonSize.width(), option.rightButtonSize.width());
        contents = QSize(std::max(thickness, buttons), along);
    } else {
        const int buttons = std::max(option.leftButtonSize.height(), option.rightButtonSize.height());
        contents = QSize(along, std::max(thickness, buttons));
    }
    return style()->sizeFromContents(QStyle::CT_TabBarTab, &option, contents, this);
}

void TabBar::tabInserted(int index)
{
    QTabBar::tabInserted(index);
    // An index outside the vector appends, so the vector still grows by one entry per inserted
    // tab.
    const auto at = index < 0 || std::size_t(index) > animations_.size() ? animations_.end()
                                                                          : animations_.begin() + index;
    animations_.insert(at, QPointer<Movie>());
}

void TabBar::tabRemoved(int index)
{
    // Any blink ends on a removal, even that of another tab, instead of having its index adjusted.
    // It runs before the base class handles the removal.
    On_BlickColorFinished();
    QTabBar::tabRemoved(index);
    if (index >= 0 && std::size_t(index) < animations_.size())
        animations_.erase(animations_.begin() + index);
}

void TabBar::onNextAnimationFrame()
{
    auto* movie = qobject_cast<Movie*>(sender());
    if (!movie)
        return;
    const QIcon icon(movie->currentPixmap());
    if (icon.isNull())
        return;
    // No early exit after a match: the same movie may sit on further tabs.
    for (std::size_t i = 0; i < animations_.size(); ++i) {
        if (animations_[i] == movie)
            setTabIcon(int(i), icon);
    }
}

void TabBar::onTabMoved(int from, int to)
{
    if (from == to)
        return;
    const auto size = int(animations_.size());
    if (from >= 0 && from < size && to >= 0 && to < size) {
        // Erasing first makes `to` the final place: moving 0 to 2 in A B C leaves B C, and
        // inserting at 2 gives B C A.
        QPointer<Movie> moved = animations_[std::size_t(from)];
        animations_.erase(animations_.begin() + from);
        animations_.insert(animations_.begin() + to, moved);
    }
    // The blinking tab keeps blinking wherever it goes: the tabs between
    // the two places shift by one toward the place the moved tab left.
    if (blinkTab_ == from)
        blinkTab_ = to;
    else if (from < to && blinkTab_ > from && blinkTab_ <= to)
        --blinkTab_;
    else if (to < from && blinkTab_ >= to && blinkTab_ < from)
        ++blinkTab_;
}

void TabBar::_q_closeTab()
{
    const QObject* button = sender();
    if (!button)
        return;
    // The index is looked up at the click because insertions and moves change it while the button
    // stays the same.
    for (int i = 0; i < count(); ++i) {
        if (tabButton(i, RightSide) == button) {
            emit tabCloseRequested(i);
            return;
        }
    }
}

void TabBar::onCurrentChanged(int /*index*/)
{
    // The bar's own resize handling lays the tabs out again; it does not
    // read the event.
    QTabBar::resizeEvent(nullptr);
}

void TabBar::On_BlickColorChanged(QColor value)
{
    if (!isVisible())
        return;
    // The property holds one colour for whichever tab is current, so it is cleared when the
    // blinking tab is not the current one; otherwise the wrong tab would take the colour.
    if (currentIndex() == blinkTab_) {
        setProperty("ActiveTabColor", value);
        update(tabRect(blinkTab_));
    } else {
        setProperty("ActiveTabColor", QVariant());
    }
}

void TabBar::On_BlickColorFinished()
{
    if (!blinkAnimation_)
        return;
    if (blinkTab_ != -1) {
        setProperty("ActiveTabColor", QVariant());
        blinkTab_ = -1;
    }
    QObject* animation = blinkAnimation_;
    // sender() has to be read before the disconnect below, which would make its result invalid.
    const bool fromAnimation = sender() == animation;
    disconnect(animation, nullptr, this, nullptr);
    // This slot may be running inside the animation's own finished signal, so the object has to
    // outlive the call.
    animation->deleteLater();
    blinkAnimation_ = nullptr;
    if (!fromAnimation)
        update();
}

} // namespace Ilvex::GUI
