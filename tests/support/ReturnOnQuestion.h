#pragma once

// A person who presses Return on the next question box: once a modal dialog
// is up and active, Return goes to the widget that has the focus there (the
// focused button, else the dialog), as a key press of a keyboard does. What
// the box showed (its focused and default buttons' texts) is recorded, and a
// box still open after a while is closed, so that a test never hangs.
// RETURN_ON_QUESTION_SHOTS names a folder for a picture of each box.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace TestSupport {

struct ReturnOnQuestion {
    bool shown = false;
    QString focused; // the text of the focused button, without '&'
    QString byDefault; // the text of the default button, without '&'
};

// Arms the answer for the next modal dialog; call before the code that asks.
inline std::shared_ptr<ReturnOnQuestion> PressReturnOnNextQuestion()
{
    auto seen = std::make_shared<ReturnOnQuestion>();
    QTimer::singleShot(0, [seen] {
        QElapsedTimer clock;
        clock.start();
        QWidget* modal = nullptr;
        while (clock.elapsed() < 5000 && !(modal = QApplication::activeModalWidget()))
            QTest::qWait(5);
        if (!modal)
            return;
        QTest::qWaitForWindowActive(modal);
        QTest::qWait(10);
        seen->shown = true;
        const auto plain = [](QString t) { return t.remove(QLatin1Char('&')); };
        QWidget* focus = QApplication::focusWidget();
        if (auto* b = qobject_cast<QAbstractButton*>(focus); b && modal->isAncestorOf(b))
            seen->focused = plain(b->text());
        for (QPushButton* b : modal->findChildren<QPushButton*>())
            if (b->isDefault())
                seen->byDefault = plain(b->text());
        // RETURN_ON_QUESTION_SHOTS=<folder>: a picture of each box as it is
        // answered, to look at.
        if (const QByteArray shots = qgetenv("RETURN_ON_QUESTION_SHOTS"); !shots.isEmpty()) {
            static int n = 0;
            modal->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/question-%1.png").arg(++n));
        }
        QPointer<QWidget> guard(modal);
        QTimer::singleShot(3000, modal, [guard] {
            if (auto* d = qobject_cast<QDialog*>(guard.data()); d && d->isVisible())
                d->done(-99);
        });
        QTest::keyClick(focus && modal->isAncestorOf(focus) ? focus : modal, Qt::Key_Return);
    });
    return seen;
}

} // namespace TestSupport
