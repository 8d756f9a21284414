#pragma once

// Message dialogs belong to the widget library, which builds on this one: the
// application object and the standard actions ask a provider that the program
// installs at start (GUI::installMessageBoxes). Without one a message is
// written to the log and answered with its default button, so programs
// without the widgets, and tests, never wait for a dialog nobody sees.

#include <QMessageBox>

class QString;
class QWidget;

namespace Ilvex {

class DialogProvider {
public:
    virtual ~DialogProvider() = default;
    // Shows a modal message over parent (may be null) and returns the
    // pressed standard button, 0 when the dialog was closed without one.
    // Called on the GUI thread only.
    virtual int showMessage(QMessageBox::Icon icon, const QString& title, const QString& text,
                            QMessageBox::StandardButtons buttons, QWidget* parent) = 0;
};

// The installed provider (not owned; null removes it) and the one in force.
// Installed on the GUI thread before any message can be asked for.
void setDialogProvider(DialogProvider* provider);
DialogProvider* dialogProvider();

// The answer of a message nobody is shown: the first of Ok, Save, Yes, Open,
// Apply, Retry, Ignore, YesToAll and SaveAll among the buttons, else the
// button of the lowest flag, and 0 for no buttons.
int defaultAnswer(QMessageBox::StandardButtons buttons);

// Through the provider when one is installed; otherwise logged (category
// "lib.kernel", warning) and answered with defaultAnswer. GUI thread.
int showMessage(QMessageBox::Icon icon, const QString& title, const QString& text,
                QMessageBox::StandardButtons buttons, QWidget* parent);

} // namespace Ilvex
