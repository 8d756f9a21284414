#include "gui/RoundedShadowdedDialog.h"
#include "gui/WidgetHelpers.h"

#include "style/ExtendedColor.h"
#include "style/base/IlvexStyle.h"
#include "style/widgets/WidgetUtils.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace Ilvex::GUI {

namespace {

// The title bar's lengths follow the interface scale, cut to whole pixels.
int scaled(double length, double s)
{
    return int(length * s);
}

QRect availableArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Height of the painted title band and of the strip the separator closes.
constexpr double kBand = 27;
constexpr double kTitleStrip = 25;
// Height the dialog folds to.
constexpr double kRolledUpHeight = 48;
constexpr double kButtonSide = 15;
constexpr double kButtonTop = 6;
constexpr double kTitleLeft = 12;

} // namespace

RoundedShadowdedDialog::RoundedShadowdedDialog(QWidget* parent, int buttonFlags)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint)
    , buttonFlags_(buttonFlags)
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_Hover);

    mainLayout_ = new QVBoxLayout(this);
    // The top margin keeps the painted title bar free.
    mainLayout_->setContentsMargins(0, 25, 0, 0);
    content_ = new QWidget();
    content_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    mainLayout_->addWidget(content_);

    if (buttonFlags & MinimizeButton) {
        minimizeButton_ = makeTitleButton("skin/top-icon-minw");
        connect(minimizeButton_, &QToolButton::clicked, this, &RoundedShadowdedDialog::minimizeWindow);
    }
    if (buttonFlags & MaximizeButton) {
        maximizeButton_ = makeTitleButton("skin/top-icon-maxw");
        connect(maximizeButton_, &QToolButton::clicked, this, &RoundedShadowdedDialog::maximizeWindow);
    }
    if (buttonFlags & CloseButton) {
        closeButton_ = makeTitleButton("skin/top-icon-closew");
        connect(closeButton_, &QToolButton::clicked, this, &QWidget::close);
    }
}

RoundedShadowdedDialog::~RoundedShadowdedDialog() = default;

QToolButton* RoundedShadowdedDialog::makeTitleButton(const char* icon)
{
    auto* button = new QToolButton();
    Style::setButtonSkin(button, icon, "None", QSize(15, 15));
    button->setParent(this);
    return button;
}

void RoundedShadowdedDialog::setContentLayout(QLayout* layout)
{
    content_->setLayout(layout);
}

void RoundedShadowdedDialog::resizeEvent(QResizeEvent* event)
{
    // Folded and spread at once: the sizes of both states fight, keep the
    // children where they are.
    if (minimized_ && maximized_)
        return;
    QDialog::resizeEvent(event);
    content_->setGeometry(mainLayout_->contentsRect());

    const double s = Style::scaleFactor();
    const QRect cr = contentsRect();
    const int side = scaled(kButtonSide, s);
    const int top = cr.top() + scaled(kButtonTop, s);
    const std::pair<QToolButton*, double> buttons[] = {
        {minimizeButton_, 69}, {maximizeButton_, 46}, {closeButton_, 23}};
    for (const auto& entry : buttons) {
        if (entry.first)
            entry.first->setGeometry(cr.right() + 1 - scaled(entry.second, s), top, side, side);
    }
}

void RoundedShadowdedDialog::paintEvent(QPaintEvent*)
{
    const double s = Style::scaleFactor();
    const int w = width();
    const int h = height();
    const QColor border = Style::extendedColor(Style::TabBorder, QColor());

    QPainter p(this);
    p.setPen(QPen(border, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));

    // Two flat areas: the title band and the body, with a hard edge between.
    const QColor band = Style::extendedColor(Style::TabBackgroundColor, QColor());
    const QColor body = Style::extendedColor(Style::TabRealBackgroundColor, QColor());
    const QLinearGradient gradient = titleBandGradient(h, scaled(kBand, s), band, body);
    p.setBrush(gradient);
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));

    QFont font = QApplication::font();
    font.setWeight(75);
    const QFontMetrics fm(font);
    p.setFont(font);
    p.setPen(Style::extendedColor(Style::WindowTitle, QColor()));
    const int strip = scaled(kTitleStrip, s);
    p.drawText(QPoint(scaled(kTitleLeft, s), (strip - fm.height()) / 2 + fm.ascent() + 1), windowTitle());

    if (!minimized_) {
        p.setPen(border);
        p.drawLine(0, strip - 1, w - 1, strip - 1);
    }
}

void RoundedShadowdedDialog::minimizeWindow()
{
    if (!minimized_) {
        heightBeforeMinimize_ = height();
        minimized_ = true;
        const int folded = scaled(kRolledUpHeight, Style::scaleFactor());
        setMinimumHeight(folded);
        setMaximumHeight(folded);
        return;
    }
    minimized_ = false;
    if (heightBeforeMinimize_ > 0) {
        setMinimumHeight(heightBeforeMinimize_);
        setMaximumHeight(availableArea().height());
    }
}

void RoundedShadowdedDialog::maximizeWindow()
{
    const QRect area = availableArea();
    if (!maximized_) {
        maximized_ = true;
        geometryBeforeMaximize_ = QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1));
        // The near corners stay 3 pixels inside the area; the far corners
        // reach 20 pixels past it.
        setGeometry(area.adjusted(3, 3, 20, 20));
        setMinimumHeight(geometryBeforeMaximize_.height());
        setMaximumHeight(height());
        return;
    }
    maximized_ = false;
    if (!geometryBeforeMaximize_.isValid())
        return;
    setGeometry(geometryBeforeMaximize_);
    move(area.center());
    setMinimumHeight(geometryBeforeMaximize_.height());
    setMaximumHeight(area.height());
}

void RoundedShadowdedDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pressPos_ = event->localPos().toPoint();
        setCursor(Qt::OpenHandCursor);
    }
}

void RoundedShadowdedDialog::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        setCursor(Qt::ArrowCursor);
}

void RoundedShadowdedDialog::mouseMoveEvent(QMouseEvent* event)
{
    // The press point stays under the pointer.
    move(pos() + (event->localPos().toPoint() - pressPos_));
}

} // namespace Ilvex::GUI
