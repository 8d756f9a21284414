#pragma once

// Message dialogs belong to the widget library, which builds on this one: the
// application object and the standard actions ask a provider that the program
// installs at start (GUI::installMessageBoxes), every program that shows the
// library's windows. Without one no box can be shown: the message goes to
// standard error and a question is answered No (nothing is replaced or
// given up unasked), so programs without the widgets, and tests, never wait
// for a dialog nobody sees.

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

// The answer of a message nobody is shown, and the default button (the one
// Return presses) of every box that is shown: a question is refused, with
// the first of Cancel (which neither does nor gives up anything), No,
// NoToAll, Abort and Close among the buttons; a
// message that asks nothing is taken note of, with the first of Ok, Close
// and Ignore; else the button of the lowest flag, and 0 for no buttons.
int defaultAnswer(QMessageBox::StandardButtons buttons);

// Through the provider when one is installed; otherwise one line on
// standard error (the title, the text, the answer of a question) and
// answered with defaultAnswer. GUI thread.
int showMessage(QMessageBox::Icon icon, const QString& title, const QString& text,
                QMessageBox::StandardButtons buttons, QWidget* parent);

} // namespace Ilvex
