/*
 * Shows one colour on a button and lets the user change it through a dialog reached by a
 * replaceable function. A gesture leads to showDialog, the hook runs the dialog, and the answer
 * returns through the slot onColorSelected into setQColor, which keeps the stored colour, its
 * screen version and valueChanged in step. Painting takes the visible colour from the screen
 * version and the transparency from the stored one. While the button blinks, a timer moves the
 * dashes of its frame.
 */
#include "gui/ColorButton.h"

#include "cmm/registry/ProfileRegistry.h"
#include "style/ExtendedColor.h"
#include "style/StyleOptions.h"
#include "style/base/CustomElements.h"
#include "style/base/IlvexStyle.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolButton>

namespace Ilvex::GUI {

void runDefaultColorDialog(const DataStorage::ColorExchange& color, QWidget* parent, const QString& title)
{
    // The dialog lives on the stack and exec blocks, so the answer reaches the parent from done()
    // before this function returns.
    DefaultColorDialog dialog(color.ToQColor(nullptr), parent, title);
    dialog.exec();
}

// Each hook is one pointer for the whole process: replacing it affects all users of that hook.
// showDialog calls it without a test, so it must point to a function.
ColorDialogHook colorButtonDialog = &runDefaultColorDialog;
ColorDialogHook colorWidgetDialog = &runDefaultColorDialog;

QColor screenDisplayColor(const QWidget* widget, const QColor& color)
{
    DataStorage::cManagerCMM_Profile* registry = DataStorage::cManagerCMM_Profile::Instance();
    if (!registry)
        return color; // process exit
    const CMM::cProfile::ptr_t screen = registry->GetProfile(registry->ScreenProfileName(widget));
    return DataStorage::ColorExchange(color).ToQColor(screen);
}

DefaultColorDialog::DefaultColorDialog(const QColor& initial, QWidget* parent, const QString& title)
    : QColorDialog(initial, parent)
{
    setWindowTitle(title);
    if (parent) {
        // Only parents that can take the answer are connected, without the
        // toolkit's warning for the others.
        const QByteArray slot = QMetaObject::normalizedSignature("onColorSelected(Ilvex::DataStorage::ColorExchange)");
        // indexOfSlot compares normalised signatures and also finds private slots, such as the one
        // in colorButton.
        if (parent->metaObject()->indexOfSlot(slot.constData()) >= 0)
            connect(this, SIGNAL(colorSelected(Ilvex::DataStorage::ColorExchange)), parent,
                    SLOT(onColorSelected(Ilvex::DataStorage::ColorExchange)));
    }
}

void DefaultColorDialog::done(int result)
{
    // An invalid colour is no answer: sending transparent black for it would
    // make opaque black look like a cancelled dialog to the receiver.
    if (result == QDialog::Accepted) {
        const QColor current = currentColor();
        if (current.isValid())
            emit colorSelected(DataStorage::ColorExchange(current));
    }
    // Runs for every result, since the base class closes the dialog and ends exec. The signal has
    // already gone out by then.
    QColorDialog::done(result);
}

} // namespace Ilvex::GUI

using namespace Ilvex;

colorButton::colorButton(QWidget* parent)
    : QToolButton(parent)
{
    color_ = Style::extendedColor(Style::ColorButton1, QColor(192, 220, 192, 255));
    display_ = GUI::screenDisplayColor(this, color_);
    blinkTimer_.setInterval(100);
    connect(&blinkTimer_, &QTimer::timeout, this, &colorButton::updateAnimate);
    dashPen_.setDashPattern({3, 3});
    // clickMode_ starts at -1, so this call is not stopped as a repeat and makes the connection
    // for mode 0.
    setClickMode(0);
}

void colorButton::setClickMode(int mode)
{
    if (mode == clickMode_)
        return;
    // Only mode 0 needs a connection; mode 1 is read in mouseDoubleClickEvent. Going from 0 to 1
    // drops the connection, going from 1 to 2 changes just the number.
    if (mode == 0)
        connect(this, &QAbstractButton::clicked, this, &colorButton::showDialog, Qt::UniqueConnection);
    else if (clickMode_ == 0)
        disconnect(this, &QAbstractButton::clicked, this, &colorButton::showDialog);
    clickMode_ = mode;
}

void colorButton::setQColor(const QColor& color)
{
    // Setting the same colour again neither repaints nor emits, so a receiver of valueChanged that
    // writes the colour back starts no loop.
    if (color == color_)
        return;
    color_ = color;
    // A transparent colour is drawn as a pattern; the display colour keeps
    // the last visible one.
    if (color.alpha() != 0)
        display_ = GUI::screenDisplayColor(this, color);
    update();
    if (!signalsBlocked())
        emit valueChanged(int(color.rgba()));
}

void colorButton::setColor(int rgba)
{
    const QRgb v = QRgb(rgba);
    // With alpha disabled the top byte is ignored: 0x00FF0000 becomes opaque red, whereas with
    // alpha enabled it is fully transparent.
    setQColor(QColor(qRed(v), qGreen(v), qBlue(v), alphaEnabled_ ? qAlpha(v) : 255));
}

void colorButton::setBlinking(bool on)
{
    if (on == blinking_)
        return;
    // phase_ is kept when blinking stops, so the dashes later go on from where they stood.
    blinking_ = on;
    if (on)
        blinkTimer_.start();
    else
        blinkTimer_.stop();
    update();
}

void colorButton::updateAnimate()
{
    // Six steps equal one dash period (3 on, 3 off), so the wrap from 5 to 0 shows no jump. At 100
    // ms a step, one period takes 0.6 s.
    phase_ = (phase_ + 1) % 6;
    update();
}

void colorButton::showDialog()
{
    if (!isEnabled())
        return;
    // The button passes itself as the parent, which is what brings the answer back to its own
    // slot.
    GUI::colorButtonDialog(DataStorage::ColorExchange(color_), this,
                           QCoreApplication::translate("ColorDialog", "Select Color"));
}

void colorButton::onColorSelected(Ilvex::DataStorage::ColorExchange color)
{
    // Transparent black is what a dialog without an answer sends; alpha is
    // compared so that opaque black can still be picked.
    if (color.IsEqual(DataStorage::ColorExchange(QColor(Qt::transparent))))
        return;
    setQColor(color.ToQColor(nullptr));
}

void colorButton::mousePressEvent(QMouseEvent* e)
{
    if (alphaEnabled_ &&
        (e->button() == Qt::RightButton || (e->button() == Qt::LeftButton && (e->modifiers() & Qt::AltModifier))))
        setQColor(QColor(0, 0, 0, 0));
    QToolButton::mousePressEvent(e);
}

// The base class is left out on purpose of the event flow: QWidget's default treats a double click
// as another press, which would lead to a second clicked().
void colorButton::mouseDoubleClickEvent(QMouseEvent*)
{
    if (!signalsBlocked())
        emit mouseDblClickEvent();
    if (clickMode_ == 1)
        showDialog();
}

void colorButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = contentsRect();
    if (!selfPainted) {
        ColorButtonStyleOption option;
        initStyleOption(&option);
        option.swatchRect = r;
        option.blinking = blinkTimer_.isActive();
        option.skinned = true;
        // Colour and alpha travel separately, because display_ still holds the last visible colour
        // when color_ is transparent.
        option.color = display_;
        option.alpha = color_.alpha();
        option.pen = dashPen_;
        option.phase = phase_;
        style()->drawControl(QStyle::ControlElement(QStyle::CE_CustomBase + Style::kColorButton), &option, &painter,
                             this);
        return;
    }

    const int w = qRound(Style::scaleFactor());
    const int x1 = r.left();
    const int y1 = r.top();
    const int x2 = r.right();
    const int y2 = r.bottom();
    painter.setPen(QPen(isEnabled() ? Qt::darkGray : Qt::gray, w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(QBrush(Qt::lightGray, Qt::SolidPattern));
    // The pen is centred on the outline and drawRect strokes one pixel beyond a QRect's right and
    // bottom, hence the uneven insets. With w = 1 and columns 0 to 19 the rectangle spans 0 to 18
    // and the lines fall on columns 0 and 19.
    const QRect frame(QPoint(x1 + w / 2, y1 + w / 2), QPoint(x2 - (w + 1) / 2, y2 - (w + 1) / 2));
    painter.drawRect(frame);
    if (!isEnabled())
        painter.setBrush(palette().brush(QPalette::Window));
    else if (color_.alpha() == 0)
        painter.setBrush(QBrush(Qt::gray, Qt::DiagCrossPattern));
    else
        painter.setBrush(display_);
    // Two pen widths between the outlines leave a light grey ring one pen wide around the swatch.
    const int inset = 2 * w;
    painter.drawRect(frame.adjusted(inset, inset, -inset, -inset));
    if (blinkTimer_.isActive()) {
        QPen dashes = dashPen_;
        dashes.setDashOffset(phase_);
        const QRectF around(QPointF(x1 + 2, y1 + 3), QPointF(x2 - 3, y2 - 4));
        painter.setBrush(Qt::NoBrush);
        // A solid white outline goes under the dashes, so their gaps show white and not the swatch
        // colour.
        painter.setPen(Qt::white);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.drawRoundedRect(around, 4, 4);
        painter.setPen(dashes);
        painter.drawRoundedRect(around, 4, 4);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
}
