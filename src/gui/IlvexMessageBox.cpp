/*
 * Shows a modal message and returns the user's answer as a number, either in a frameless dialog
 * that paints itself or in a plain QMessageBox. The static functions build the dialog on the stack
 * and run exec(); the constructor lays it out and connects the click handlers that store the
 * pressed button and end the loop. Painting also sets the strip that a mouse press must hit to
 * start a drag. The provider at the end chooses between the two kinds of box for each message,
 * once installMessageBoxes() has registered it.
 */
#include "gui/IlvexMessageBox.h"

#include "gui/WidgetHelpers.h"

#include "kernel/DialogProvider.h"
#include "style/StyleSwitches.h"
#include "style/base/IlvexStyle.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

int trunc(double v)
{
    return int(v);
}

// The result counts only when ok comes back true; SP_CustomBase merely fills the return value for
// a code without an icon.
QStyle::StandardPixmap standardIconFor(int icon, bool& ok)
{
    ok = true;
    switch (icon) {
    case 1: return QStyle::SP_MessageBoxInformation;
    case 2: return QStyle::SP_MessageBoxWarning;
    case 3: return QStyle::SP_MessageBoxCritical;
    case 4: return QStyle::SP_MessageBoxQuestion;
    default: ok = false; return QStyle::SP_CustomBase;
    }
}

} // namespace

IlvexMessageBox::IlvexMessageBox(int icon, const QString& title, const QString& text,
                                 QDialogButtonBox::StandardButtons buttons, QWidget* parent)
    : QDialog(parent, Qt::Dialog)
{
    // Leaves the pixels outside the rounded body transparent, so that the corners and the soft
    // shadow show what lies behind the window.
    setAttribute(Qt::WA_TranslucentBackground);
    if (parent) {
        // A window of its own, kept above the window that asked for it.
        setParent(nullptr);
        setAttribute(Qt::WA_AlwaysStackOnTop);
        // setParent() resets the window flags, so they have to be set after it.
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    } else {
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    }
    setMinimumSize(450, 100);

    auto* mainLayout = new QVBoxLayout(this);
    // The body is painted 4 pixels short of the right and bottom edges to make room for the
    // shadow, so a bottom margin of 11 leaves 7 inside the body.
    mainLayout->setContentsMargins(0, 0, 0, 11);
    auto* topRow = new QHBoxLayout();
    // The top margin leaves room for the painted title bar.
    topRow->setContentsMargins(7, 32, 7, 0);
    topRow->setSpacing(6);

    appIcon_ = Ilvex::GUI::applicationIcon();

    iconLabel_ = new QLabel(this);
    iconLabel_->setFixedSize(31, 31);
    iconLabel_->setAlignment(Qt::AlignRight);
    textLabel_ = new QLabel(this);
    textLabel_->setWordWrap(true);
    textLabel_->setAlignment(Qt::AlignCenter);
    topRow->addItem(new QSpacerItem(20, 1, QSizePolicy::Maximum, QSizePolicy::Minimum));
    topRow->addWidget(iconLabel_);
    topRow->addWidget(textLabel_);
    topRow->addItem(new QSpacerItem(20, 1, QSizePolicy::Maximum, QSizePolicy::Minimum));

    setWindowTitle(title);
    textLabel_->setText(text);

    bottomRow_ = new QHBoxLayout();
    bottomRow_->setContentsMargins(7, 6, 11, 0);
    bottomRow_->setSpacing(6);

    bool hasIcon = false;
    const QStyle::StandardPixmap sp = standardIconFor(icon, hasIcon);
    if (hasIcon) {
        const QIcon standard = QApplication::style()->standardIcon(sp);
        if (!standard.isNull()) {
            // QIcon may deliver a pixmap smaller than the size asked for; scaling brings it up to
            // the label's size and keeps its proportions.
            iconLabel_->setPixmap(standard.pixmap(31, 31, QIcon::Normal, QIcon::Off)
                                      .scaled(iconLabel_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
    }

    buttonBox_ = new QDialogButtonBox(Qt::Horizontal, this);
    buttonBox_->setCenterButtons(true);
    // Buttons with other roles, such as the ActionRole buttons of showCustom(), pass through here
    // without effect and are handled by the second connection alone.
    connect(buttonBox_, &QDialogButtonBox::clicked, this, [this](QAbstractButton* button) {
        switch (buttonBox_->buttonRole(button)) {
        case QDialogButtonBox::AcceptRole:
        case QDialogButtonBox::YesRole: accept(); break;
        case QDialogButtonBox::RejectRole:
        case QDialogButtonBox::DestructiveRole:
        case QDialogButtonBox::NoRole: reject(); break;
        default: break;
        }
    });
    // Connected second, so its result is the one exec() returns.
    connect(buttonBox_, &QDialogButtonBox::clicked, this, [this](QAbstractButton* button) {
        // Stays null when the box is closed without a button, which is how showCustom() recognises
        // Escape.
        clickedButton_ = button;
        done(resultFor(button));
        // done() only asks the event loop to end. exec() returns after this handler has finished,
        // so its caller already finds this value set.
        clickedValue_ = int(buttonBox_->standardButton(button));
    });
    if (buttons != QDialogButtonBox::NoButton)
        buttonBox_->setStandardButtons(buttons);
    // Has to follow setStandardButtons(), since the answer is looked up among the buttons present.
    // Without one the null pointer is ignored and no default is set.
    setDefaultButton(Ilvex::GUI::safeAnswerButton(buttonBox_));
    bottomRow_->addWidget(buttonBox_);
    mainLayout->addLayout(topRow);
    mainLayout->addLayout(bottomRow_);

    // This tests the constructor's argument, so a box detached from its parent above is not
    // centred here. The zero timer fires once the event loop runs, when width() and height() are
    // those of the laid-out box.
    if (!parent)
        QTimer::singleShot(0, this, &IlvexMessageBox::centreOverActiveWindow);
}

IlvexMessageBox::~IlvexMessageBox() = default;

// Standard buttons give their own number, others their place in customButtons_. The translated OK
// of showCustom() is not in that list, so indexOf() gives -1 for it.
int IlvexMessageBox::resultFor(QAbstractButton* button) const
{
    const int standard = int(buttonBox_->standardButton(button));
    if (standard != QDialogButtonBox::NoButton)
        return standard;
    auto* push = qobject_cast<QPushButton*>(button);
    return push ? int(customButtons_.indexOf(push)) : -1;
}

void IlvexMessageBox::centreOverActiveWindow()
{
    QWidget* active = QApplication::activeWindow();
    if (!active || active == this)
        return;
    const QPoint topLeft = active->mapToGlobal(QPoint(0, 0));
    // Half the difference in size is the offset: a 450 x 200 box over a 1000 x 600 window moves
    // 275 right and 200 down. A box larger than the window gets a negative offset and overlaps it
    // evenly.
    move(topLeft + QPoint(qRound((active->width() - width()) * 0.5), qRound((active->height() - height()) * 0.5)));
}

void IlvexMessageBox::setDefaultButton(QPushButton* button)
{
    // Membership is checked by address before the button is used, so a null pointer or another
    // box's button leaves the present default as it is.
    if (!button || !buttonBox_->buttons().contains(button))
        return;
    defaultButton_ = button;
    button->setDefault(true);
    // Push buttons in a dialog are auto-default: a focused one takes Return ahead of the default
    // button, so the focus has to move along with the default.
    button->setFocus(Qt::OtherFocusReason);
}

int IlvexMessageBox::information(QWidget* parent, const QString& title, const QString& text,
                                 QDialogButtonBox::StandardButtons buttons)
{
    IlvexMessageBox box(1, title, text, buttons, parent);
    return box.exec();
}

int IlvexMessageBox::warning(QWidget* parent, const QString& title, const QString& text,
                             QDialogButtonBox::StandardButtons buttons)
{
    return warning(parent, title, text, buttons, QDialogButtonBox::NoButton);
}

int IlvexMessageBox::warning(QWidget* parent, const QString& title, const QString& text,
                             QDialogButtonBox::StandardButtons buttons,
                             QDialogButtonBox::StandardButton defaultButton)
{
    IlvexMessageBox box(2, title, text, buttons, parent);
    // The constructor has already chosen the safe answer; this replaces it. button() gives null
    // for a button the box lacks, and then the safe answer stays.
    if (defaultButton != QDialogButtonBox::NoButton)
        box.setDefaultButton(box.buttonBox_->button(defaultButton));
    return box.exec();
}

int IlvexMessageBox::critical(QWidget* parent, const QString& title, const QString& text,
                              QDialogButtonBox::StandardButtons buttons)
{
    IlvexMessageBox box(3, title, text, buttons, parent);
    return box.exec();
}

int IlvexMessageBox::question(QWidget* parent, const QString& title, const QString& text,
                              QDialogButtonBox::StandardButtons buttons)
{
    IlvexMessageBox box(4, title, text, buttons, parent);
    return box.exec();
}

// Positions follow the buttons really added. With an empty text0 and a text1, defaultIndex 1
// selects the text1 button, but customButtons_ holds only that one, so pressing it returns 0 and
// pressing OK returns -1.
int IlvexMessageBox::showCustom(int icon, QWidget* parent, const QString& title, const QString& text,
                                const QString& text0, const QString& text1, const QString& text2,
                                int defaultIndex)
{
    IlvexMessageBox box(icon, title, text, QDialogButtonBox::NoButton, parent);
    QList<QPushButton*> created;
    auto add = [&](const QString& label, bool custom) {
        auto* b = new QPushButton(label, &box);
        // The button box belongs to the dialog on the stack, so the buttons are deleted with it;
        // created and customButtons_ only point to them.
        box.buttonBox_->addButton(b, QDialogButtonBox::ActionRole);
        if (custom)
            box.customButtons_.append(b);
        created.append(b);
    };
    add(text0.isEmpty() ? QCoreApplication::translate("QDialogButtonBox", "OK") : text0, !text0.isEmpty());
    if (!text1.isEmpty())
        add(text1, true);
    if (!text2.isEmpty())
        add(text2, true);
    // Zero leaves the choice of default to Qt. An index past the added buttons, such as 2 when
    // text1 is empty, becomes null and is ignored.
    if (defaultIndex != 0)
        box.setDefaultButton(defaultIndex > 0 && defaultIndex < created.size() ? created.at(defaultIndex) : nullptr);
    box.exec();
    // The result of exec() is not used, because it is 0 both for Escape and for the first custom
    // button.
    if (!box.clickedButton_)
        return -1;
    if (box.clickedValue_ != QDialogButtonBox::NoButton)
        return box.clickedValue_;
    auto* push = qobject_cast<QPushButton*>(box.clickedButton_);
    return push ? int(box.customButtons_.indexOf(push)) : -1;
}

int IlvexMessageBox::showCustom(QWidget* parent, const QString& title, const QString& text, const QString& text0,
                                const QString& text1, const QString& text2, int defaultIndex)
{
    return showCustom(1, parent, title, text, text0, text1, text2, defaultIndex);
}

void IlvexMessageBox::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->localPos().toPoint();
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Screen coordinates are needed because the window moves under the pointer during a drag,
    // which would shift local ones.
    pressPos_ = event->screenPos().toPoint();
    pressFrameTopLeft_ = frameGeometry().topLeft();
    // The strip is empty until the first paint, so no drag can start before then.
    if (titleStrip_.contains(pos)) {
        dragging_ = true;
        event->accept();
    } else {
        event->ignore();
    }
}

void IlvexMessageBox::mouseMoveEvent(QMouseEvent* event)
{
    lastPos_ = event->screenPos().toPoint();
    // The position is worked out from the two points stored at the press, not from the last move,
    // so no error adds up. With the frame at (100, 100), a press at (150, 110) and the pointer now
    // at (170, 105), the window goes to (120, 95).
    if (dragging_)
        move(pressFrameTopLeft_ + (lastPos_ - pressPos_));
}

void IlvexMessageBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
}

void IlvexMessageBox::paintEvent(QPaintEvent*)
{
    // Lengths of the painted title bar follow the interface scale.
    const double s = Ilvex::Style::scaleFactor();
    const QRect cr = contentsRect();
    const int W = cr.width(), H = cr.height(), x1 = cr.left(), y1 = cr.top();
    // A QRect built from two points includes both, so a right end of W - 5 makes it W - 4 wide,
    // the same as the body.
    titleStrip_ = QRect(QPoint(0, 0), QPoint(W - 5, 27));
    const int r = qRound(6 * s);
    const int titleHeight = trunc(27 * s);

    QPainter p(this);
    // Painted first, since the body then covers all but the part that sticks out.
    Ilvex::GUI::drawSoftShadow(&p, QRect(QPoint(x1, y1), QPoint(x1 + W - 5, y1 + H - 5)), 4, r, 0.3);

    const QPalette pal = QApplication::style()->standardPalette();
    const QColor titleColor = pal.color(QPalette::Current, QPalette::Window);
    const QColor bodyColor = pal.color(QPalette::Current, QPalette::Base);
    const QColor frameColor = pal.color(QPalette::Current, QPalette::Midlight);
    const QColor titleTextColor = pal.color(QPalette::Current, QPalette::WindowText);

    const QLinearGradient g = Ilvex::GUI::titleBandGradient(height(), titleHeight, titleColor, bodyColor);

    const bool wasAntialiased = p.testRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath body;
    body.addRoundedRect(QRectF(0, 0, W - 4, H - 4), r, r);
    p.fillPath(body, g);
    p.setPen(frameColor);
    p.setBrush(g);
    // The half-pixel offset puts the one-pixel pen on pixel centres, which keeps the antialiased
    // straight edges sharp.
    p.drawRoundedRect(QRectF(0.5, 0.5, W - 4, H - 4), r, r);
    p.setRenderHint(QPainter::Antialiasing, wasAntialiased);
    // Separates title and body on the last row of the title bar, row 26 at scale 1. Antialiasing
    // is restored before it.
    p.drawLine(x1, y1 + titleHeight - 1, x1 + W - 5, y1 + titleHeight - 1);

    const int n = trunc(16 * s);
    const QRect iconRect(x1 + trunc(s * r), y1 + (titleHeight - n) / 2, n, n);
    appIcon_.paint(&p, iconRect, Qt::AlignCenter, QIcon::Normal, QIcon::Off);

    const QFont font = QApplication::font();
    const QFontMetrics fm(font);
    p.setFont(font);
    p.setPen(titleTextColor);
    // drawText() takes the baseline, so the ascent is added to the top of the centred line: a font
    // of height 15 and ascent 12 in a bar of 27 gives 6 + 12 + 1 = 19.
    p.drawText(QPoint(iconRect.right() + trunc(4 * s), y1 + (titleHeight - fm.height()) / 2 + fm.ascent() + 1),
               windowTitle());
}

namespace Ilvex::GUI {

namespace {

class MessageBoxProvider final : public DialogProvider {
public:
    int showMessage(QMessageBox::Icon icon, const QString& title, const QString& text,
                    QMessageBox::StandardButtons buttons, QWidget* parent) override
    {
        // Asked anew for each message, so a change of style applies from the next one.
        if (Style::useShadowStyles()) {
            IlvexMessageBox box(int(icon), title, text, QDialogButtonBox::StandardButtons(int(buttons)), parent);
            return box.exec();
        }
        QMessageBox box(icon, title, text, buttons, parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
        // The other branch needs no such call, because the IlvexMessageBox constructor picks its
        // own safe default.
        makeSafeAnswerDefault(box);
        return box.exec();
    }
};

} // namespace

QPushButton* safeAnswerButton(QDialogButtonBox* buttons)
{
    if (!buttons)
        return nullptr;
    // Both classes number their standard buttons alike, so the casts through int keep the meaning.
    // An answer of 0 means there is no such button.
    const int answer = defaultAnswer(QMessageBox::StandardButtons(int(buttons->standardButtons())));
    return answer ? buttons->button(QDialogButtonBox::StandardButton(answer)) : nullptr;
}

void makeSafeAnswerDefault(QDialogButtonBox* buttons)
{
    if (QPushButton* safe = safeAnswerButton(buttons)) {
        safe->setDefault(true);
        safe->setFocus(Qt::OtherFocusReason);
    }
}

void makeSafeAnswerDefault(QMessageBox& box)
{
    if (const int answer = defaultAnswer(box.standardButtons()))
        box.setDefaultButton(QMessageBox::StandardButton(answer));
}

void installMessageBoxes()
{
    // Static because the kernel is given its address and uses it after this function has returned;
    // calling again installs the same object.
    static MessageBoxProvider provider;
    setDialogProvider(&provider);
}

} // namespace Ilvex::GUI
