#include "gui/TestModal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QLabel>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <utility>

namespace Ilvex::GUI {

namespace {

constexpr int DefaultIntervalMs = 50;

struct ModalAnswer
{
    QString answer; // empty: the variable is not set
    int intervalMs = DefaultIntervalMs;
};

ModalAnswer readAnswer()
{
    const QByteArray value = qgetenv("ILVEX_TEST_MODAL");
    ModalAnswer result;
    // A button text may itself hold a colon: only a number after the last
    // one is taken as the interval.
    const int colon = value.lastIndexOf(':');
    QByteArray what = value;
    if (colon >= 0) {
        bool ok = false;
        const int ms = value.mid(colon + 1).toInt(&ok);
        if (ok) {
            what = value.left(colon);
            if (ms > 0)
                result.intervalMs = ms;
        }
    }
    result.answer = QString::fromUtf8(what);
    return result;
}

QString plainText(const QString& text)
{
    QString t = text;
    t.remove(QLatin1Char('&'));
    return t;
}

QAbstractButton* buttonWithRole(const QMessageBox& box, QMessageBox::ButtonRole first, QMessageBox::ButtonRole second)
{
    for (QAbstractButton* b : box.buttons())
        if (box.buttonRole(b) == first)
            return b;
    for (QAbstractButton* b : box.buttons())
        if (box.buttonRole(b) == second)
            return b;
    return nullptr;
}

QAbstractButton* chooseButton(QMessageBox& box, const QString& answer)
{
    if (answer == QLatin1String("accept"))
        return buttonWithRole(box, QMessageBox::AcceptRole, QMessageBox::YesRole);
    if (answer == QLatin1String("reject")) {
        if (QAbstractButton* escape = box.escapeButton())
            return escape;
        if (QAbstractButton* b = buttonWithRole(box, QMessageBox::RejectRole, QMessageBox::NoRole))
            return b;
        // As Escape does on a box with a single button.
        return box.buttons().size() == 1 ? box.buttons().front() : nullptr;
    }
    for (QAbstractButton* b : box.buttons())
        if (plainText(b->text()) == answer)
            return b;
    return nullptr;
}

// The dialogs whose answer is on its way or still being given (an answer
// may raise a question of its own first): none is answered twice.
QList<QPointer<QWidget>>& answering()
{
    static QList<QPointer<QWidget>> dialogs;
    return dialogs;
}

bool beingAnswered(const QWidget* dialog)
{
    for (const QPointer<QWidget>& d : answering())
        if (d == dialog)
            return true;
    return false;
}

// The answer is given on the next turn of the event loop, not from inside
// the timer's call: a dialog that asks a question of its own when answered
// (a file dialog asking whether to replace a file) runs that question's
// loop there, and the timer, still in its call, could not answer it.
void later(QWidget* dialog, QObject* context, std::function<void()> act)
{
    answering().append(dialog);
    QTimer::singleShot(0, context, [dialog = QPointer<QWidget>(dialog), act = std::move(act)] {
        act();
        answering().removeAll(dialog);
        answering().removeAll(nullptr);
    });
}

void answerActiveModal()
{
    const ModalAnswer a = readAnswer();
    if (a.answer.isEmpty())
        return;
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    if (beingAnswered(modal))
        return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        qWarning("test-modal: %s | %s -> %s", qUtf8Printable(box->windowTitle()), qUtf8Printable(box->text()),
                 qUtf8Printable(a.answer));
        if (QAbstractButton* button = chooseButton(*box, a.answer)) {
            later(box, button, [button] { button->click(); });
        } else if (a.answer == QLatin1String("accept")) {
            later(box, box, [box] { box->accept(); });
        } else {
            // A named button the box lacks: say so, and close the box rather
            // than leave the test waiting for ever.
            if (a.answer != QLatin1String("reject"))
                qWarning("test-modal: no button \"%s\"", qUtf8Printable(a.answer));
            later(box, box, [box] { box->reject(); });
        }
        return;
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        // A dialog of labels and buttons (the program's questions): its
        // first label is its text, and a named answer is one of its buttons.
        const QLabel* label = dialog->findChild<QLabel*>();
        qWarning("test-modal: %s | %s -> %s", qUtf8Printable(dialog->windowTitle()),
                 qUtf8Printable(label ? label->text() : QString()), qUtf8Printable(a.answer));
        if (a.answer == QLatin1String("accept")) {
            later(dialog, dialog, [dialog] { dialog->accept(); });
            return;
        }
        if (a.answer != QLatin1String("reject"))
            for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
                if (plainText(b->text()) == plainText(a.answer)) {
                    later(dialog, b, [b] { b->click(); });
                    return;
                }
        if (a.answer != QLatin1String("reject"))
            qWarning("test-modal: no button \"%s\"", qUtf8Printable(a.answer));
        later(dialog, dialog, [dialog] { dialog->reject(); });
    }
}

} // namespace

void installTestModalHook()
{
    static QPointer<QTimer> timer;
    if (timer || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    const ModalAnswer a = readAnswer();
    if (a.answer.isEmpty())
        return;
    // Owned by the application: a later application object gets a new one.
    timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(a.intervalMs);
    QObject::connect(timer.data(), &QTimer::timeout, timer.data(), &answerActiveModal);
    timer->start();
}

} // namespace Ilvex::GUI
