#include "gui/RollupBox.h"

#include "style/ExtendedColor.h"
#include "style/StyleSwitches.h"
#include "style/base/IlvexStyle.h"
#include "style/scale/Scaling.h"
#include "style/widgets/WidgetUtils.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QChildEvent>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QToolButton>
#include <QWindow>

namespace Ilvex::GUI {

static_assert(Style::RollupHeaderColor == 53 && Style::RollupHeaderTextColor == 78, "header colour roles");

RollupHeaderWidget::RollupHeaderWidget(QWidget* parent)
    : QWidget(parent)
{
    applyHeaderPalette();
}

bool RollupHeaderWidget::event(QEvent* event)
{
    if (event->type() == QEvent::StyleChange)
        applyHeaderPalette();
    return QWidget::event(event);
}

void RollupHeaderWidget::applyHeaderPalette()
{
    QPalette p = palette();
    const QColor text = Style::extendedColor(Style::RollupHeaderTextColor, QColor());
    const QColor window = Style::useShadowStyles()
        ? p.color(QPalette::Window)
        : Style::extendedColor(Style::RollupHeaderColor, p.color(QPalette::Window));
    p.setBrush(QPalette::All, QPalette::WindowText, QBrush(text));
    p.setBrush(QPalette::All, QPalette::Window, QBrush(window));
    setPalette(p);
}

cAnimationHelper::cAnimationHelper(QObject* parent)
    : QVariantAnimation(parent)
{
}

void cAnimationHelper::updateCurrentValue(const QVariant& value)
{
    if (state() != QAbstractAnimation::Running)
        return;
    if (auto* box = qobject_cast<RollupBox*>(parent()))
        box->fixHeight(value.toInt());
}

RollupBox::RollupBox(QWidget* parent)
    : QWidget(parent)
    , parent_(parent)
{
    busy_ = true;
    animation_ = new cAnimationHelper(this);
    animation_->setEasingCurve(QEasingCurve::InQuint);

    header_ = new RollupHeaderWidget(this);
    header_->setObjectName(QStringLiteral("__RollupHeader__"));
    header_->setFixedHeight(18);
    header_->setAutoFillBackground(true);
    header_->installEventFilter(this);

    checkBox_ = new QCheckBox(header_);
    checkBox_->setChecked(true);
    checkBox_->hide();
    connect(checkBox_, &QCheckBox::clicked, this, [this](bool checked) {
        checkBox_->setChecked(checked);
        holder_->setEnabled(checked);
        emit CheckClicked(checked);
    });

    title_ = new QLabel(header_);
    QFont bold = title_->font();
    bold.setWeight(75);
    title_->setFont(bold);

    menuButton_ = new QToolButton(header_);
    menuButton_->setFocusPolicy(Qt::NoFocus);
    menuButton_->setPopupMode(QToolButton::InstantPopup);
    Style::setButtonSkin(menuButton_, "Docking/menu_c", "None", QSize());
    menuButton_->hide();

    expander_ = new QToolButton(header_);
    expander_->setFocusPolicy(Qt::NoFocus);
    expander_->setCheckable(true);
    expander_->setChecked(false);
    Style::setButtonSkin(expander_, "Docking/expander", "None", QSize());
    connect(expander_, &QToolButton::toggled, this, &RollupBox::OnExpandToggled);

    auto* headerLayout = new QHBoxLayout(header_);
    headerLayout->setContentsMargins(10, 0, 10, 0);
    headerLayout->setSpacing(10);
    headerLayout->addWidget(checkBox_);
    headerLayout->addWidget(title_);
    headerLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Preferred));
    headerLayout->addWidget(menuButton_);
    headerLayout->addWidget(expander_);
    Style::scaleLayout(headerLayout, Style::scaleFactor());
    Style::scaleWidgetNow(header_, false);

    holder_ = new QWidget(this);
    holder_->setContentsMargins(4, 4, 4, 4);
    holder_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    holder_->setFocusPolicy(Qt::NoFocus);
    holder_->installEventFilter(this);

    auto* boxLayout = new QVBoxLayout(this);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->setSpacing(0);
    boxLayout->addWidget(header_);
    if (Style::isModernUI()) {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Plain);
        line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        line->setFixedHeight(1);
        boxLayout->addWidget(line);
    }
    boxLayout->addWidget(holder_);

    Style::setIgnoreScale(this, true, false);
    fixHeight(collapsedHeight());
    busy_ = false;
}

RollupBox::~RollupBox()
{
    // The content may go before the box's own children; keep the filter from
    // acting on a half-destroyed box.
    busy_ = true;
    animation_->stop();
    if (content_)
        content_->removeEventFilter(this);
}

QString RollupBox::text() const
{
    return title_->text();
}

void RollupBox::setText(const QString& text)
{
    title_->setText(text);
}

QVariantAnimation* RollupBox::animation() const
{
    return animation_;
}

int RollupBox::contentHeight() const
{
    if (!content_)
        return 0;
    const int min = content_->minimumHeight();
    const int h = min > 0 ? min : content_->sizeHint().height();
    const QMargins m = holder_->contentsMargins();
    return h + m.top() + m.bottom();
}

int RollupBox::collapsedHeight() const
{
    return header_->minimumHeight();
}

int RollupBox::fullHeight() const
{
    return collapsedHeight() + contentHeight();
}

void RollupBox::fixHeight(int height)
{
    if (QWindow* w = windowHandle()) {
        w->setMinimumHeight(0);
        w->setMaximumHeight(height);
    }
    setFixedHeight(height);
}

void RollupBox::doExpand(bool val, bool animate)
{
    const bool old = expanded_;
    expanded_ = val;
    {
        const QSignalBlocker blocker(expander_);
        expander_->setChecked(val);
    }
    animation_->stop();
    const bool animating = old != val && animate;
    const int from = val ? collapsedHeight() : fullHeight();
    const int to = val ? fullHeight() : collapsedHeight();
    if (animating) {
        animation_->setStartValue(from);
        animation_->setEndValue(to);
        animation_->start();
        emit expandChanged(val, true);
    } else {
        fixHeight(to);
        emit expandChanged(val, false);
    }
}

void RollupBox::doRollup(bool val, bool animate)
{
    doExpand(!val, animate);
}

void RollupBox::OnExpandToggled(bool val)
{
    if (val == expanded_)
        return;
    emit expandClicked(val);
    doExpand(val, animated_);
}

void RollupBox::setChecked(bool checked)
{
    checkBox_->setChecked(checked);
    holder_->setEnabled(checked);
}

void RollupBox::layOutContent()
{
    const bool wasBusy = busy_;
    busy_ = true;
    content_->setGeometry(holder_->contentsRect());
    busy_ = wasBusy;
}

void RollupBox::setContent(QWidget* widget, bool deleteOld)
{
    const bool wasBusy = busy_;
    busy_ = true;
    if (QWidget* old = content_.data(); old && old != widget) {
        old->removeEventFilter(this);
        old->hide();
        old->setParent(nullptr);
        if (deleteOld)
            old->deleteLater();
    }
    content_ = widget;
    if (widget) {
        widget->setParent(holder_);
        widget->show();
        widget->installEventFilter(this);
    }
    if (expanded_) {
        const int full = fullHeight();
        if (minimumHeight() == full && maximumHeight() == full) {
            if (content_)
                content_->setGeometry(holder_->contentsRect());
        } else {
            fixHeight(full);
        }
    }
    busy_ = wasBusy;
}

void RollupBox::childEvent(QChildEvent* event)
{
    if (event->type() == QEvent::ChildAdded && !busy_ && event->child()->isWidgetType()) {
        setContent(static_cast<QWidget*>(event->child()), true);
        event->accept();
        return;
    }
    QWidget::childEvent(event);
}

bool RollupBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == header_ && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && header_->isEnabled()) {
            OnExpandToggled(!expanded_);
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::Resize && expanded_) {
        const bool running = animation_->state() == QAbstractAnimation::Running;
        if (watched == holder_ && content_
            && !(running && animation_->currentValue() != animation_->endValue())) {
            layOutContent();
            return true;
        }
        if (!busy_ && content_ && watched == content_.data() && !running)
            fixHeight(fullHeight());
    }
    return QWidget::eventFilter(watched, event);
}

bool RollupBox::event(QEvent* event)
{
    if (event->type() == QEvent::StyleChange && holder_) {
        Style::updateGeometries(holder_);
        fixHeight(expanded_ ? fullHeight() : collapsedHeight());
        if (content_)
            content_->update();
    }
    return QWidget::event(event);
}

} // namespace Ilvex::GUI
