#pragma once

// The program's own modal message dialog in the look of the shadowed styles: a
// frameless, translucent window that paints its rounded body with a soft
// shadow, a title bar with the application icon and the title, a standard
// icon beside the centred text and a row of centred buttons. It is dragged by
// its title bar.

#include <QDialog>
#include <QDialogButtonBox>
#include <QIcon>
#include <QList>
#include <QPoint>
#include <QRect>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QMessageBox;
class QPushButton;

class IlvexMessageBox : public QDialog {
    Q_OBJECT

public:
    // icon: 1 information, 2 warning, 3 critical, 4 question (the values of
    // QMessageBox::Icon); any other code shows no icon. With a parent the box
    // still becomes a window of its own, kept on top; without one it centres
    // itself over the active window once the event loop runs.
    IlvexMessageBox(int icon, const QString& title, const QString& text,
                    QDialogButtonBox::StandardButtons buttons, QWidget* parent = nullptr);
    ~IlvexMessageBox() override;

    // Makes one of the box's buttons the default button; other buttons are
    // ignored. The box starts with its safe answer as the default
    // (GUI::safeAnswerButton).
    void setDefaultButton(QPushButton* button);

    // exec() returns the pressed standard button (QDialogButtonBox::Yes and so
    // on, the same numbers as QMessageBox), for another button its index in
    // the custom buttons or -1, and 0 when the box was closed with Escape.
    static int information(QWidget* parent, const QString& title, const QString& text,
                           QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok);
    static int warning(QWidget* parent, const QString& title, const QString& text,
                       QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok);
    // With a default button; one that is not among the buttons is ignored.
    static int warning(QWidget* parent, const QString& title, const QString& text,
                       QDialogButtonBox::StandardButtons buttons, QDialogButtonBox::StandardButton defaultButton);
    static int critical(QWidget* parent, const QString& title, const QString& text,
                        QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok);
    static int question(QWidget* parent, const QString& title, const QString& text,
                        QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Yes | QDialogButtonBox::No);

    // Up to three buttons with the caller's texts (an empty first text gives a
    // translated "OK" that counts as no custom button). Returns the index of
    // the pressed button, or -1 (also for Escape). defaultIndex 1 or 2 makes
    // the second or third button the default.
    static int showCustom(int icon, QWidget* parent, const QString& title, const QString& text,
                          const QString& text0, const QString& text1 = QString(),
                          const QString& text2 = QString(), int defaultIndex = 0);
    static int showCustom(QWidget* parent, const QString& title, const QString& text, const QString& text0,
                          const QString& text1 = QString(), const QString& text2 = QString(),
                          int defaultIndex = 0);

    QDialogButtonBox* buttonBox() const { return buttonBox_; }
    QAbstractButton* clickedButton() const { return clickedButton_; }
    // The button that setDefaultButton accepted, else null.
    QPushButton* defaultButton() const { return defaultButton_; }
    const QList<QPushButton*>& customButtons() const { return customButtons_; }
    QLabel* iconLabel() const { return iconLabel_; }
    QLabel* textLabel() const { return textLabel_; }
    const QIcon& applicationIcon() const { return appIcon_; }
    // The rectangle by which the box is dragged; set by each paint.
    QRect titleStrip() const { return titleStrip_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int resultFor(QAbstractButton* button) const;
    void centreOverActiveWindow();

    QDialogButtonBox* buttonBox_ = nullptr;
    QPushButton* defaultButton_ = nullptr;
    QAbstractButton* clickedButton_ = nullptr;
    int clickedValue_ = 0;
    QList<QPushButton*> customButtons_;
    QLabel* iconLabel_ = nullptr;
    QLabel* textLabel_ = nullptr;
    QHBoxLayout* bottomRow_ = nullptr;
    QIcon appIcon_;
    QRect titleStrip_;
    bool dragging_ = false;
    QPoint pressPos_;
    QPoint pressFrameTopLeft_;
    QPoint lastPos_;
};

namespace Ilvex::GUI {

// The button that Return presses in a box of standard buttons: the answer a
// box nobody sees is given (Ilvex::defaultAnswer: a question's refusal, No
// before Cancel; Ok where nothing is asked). A user who presses Return twice,
// once for a file dialog and once more for the question behind it, then never
// replaces, deletes, resets or gives up anything. Null without such a button.
QPushButton* safeAnswerButton(QDialogButtonBox* buttons);
// Makes the safe answer the default and focused button of every question of
// the program (message boxes and button boxes alike).
void makeSafeAnswerDefault(QDialogButtonBox* buttons);
void makeSafeAnswerDefault(QMessageBox& box);

// Makes the program's message boxes the application's dialogs (the kernel's
// dialog provider): IlvexMessageBox under the shadow styles, QMessageBox
// otherwise. Called once at start, on the GUI thread, before any message.
void installMessageBoxes();

} // namespace Ilvex::GUI
