#pragma once

// A plain yes/no question: a centred, word-wrapped message above a line and
// a row of centred standard buttons. The static functions run it modally.

#include <QDialog>

class QAbstractButton;
class Ui_WarningDlgClass;

class WarningDlg : public QDialog {
    Q_OBJECT

public:
    explicit WarningDlg(QWidget* parent = nullptr);
    ~WarningDlg() override;

    // Return the pressed standard button (QDialogButtonBox::Yes 0x4000, No
    // 0x10000, Cancel 0x400000), or 0 when the dialog was closed otherwise.
    static int askYesNo(QWidget* parent, const QString& text, const QString& title);
    static int askYesNoCancel(QWidget* parent, const QString& text, const QString& title);

private slots:
    void clickedButton(QAbstractButton* button);

private:
    static int ask(QWidget* parent, const QString& text, const QString& title, int buttons);

    Ui_WarningDlgClass* ui_ = nullptr;
};
