/*
 * Builds a modal question with refuse, cancel and accept buttons, runs it, and turns the way it
 * was closed into a message box button. Only the window class and the installing of the layout
 * depend on the style switch, while the wording depends on the application kind and on whether a
 * document name was given. A click travels through a signal mapper into the dialog's result code,
 * which exec() hands back.
 */
#include "gui/QuitQuestion.h"

#include "gui/RoundedShadowdedDialog.h"

#include "kernel/ProductInfo.h"
#include "style/StyleSwitches.h"
#include "style/widgets/WidgetUtils.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalMapper>
#include <QVBoxLayout>

#include <utility>

namespace Ilvex::GUI {

QMessageBox::StandardButton askSaveChanges(QWidget* parent, const QString& documentName)
{
    QDialog* dialog = nullptr;
    // Stays null for the plain dialog. It points to the same object as dialog otherwise, and is
    // kept because setContentLayout is needed further down.
    RoundedShadowdedDialog* rounded = nullptr;
    if (Style::isModernUI()) {
        rounded = new RoundedShadowdedDialog(parent, RoundedShadowdedDialog::CloseButton);
        dialog = rounded;
    } else {
        dialog = new QDialog(parent, Style::dialogWindowFlags());
    }
    dialog->setWindowTitle(QCoreApplication::translate("QuitDialog", "Attention"));

    // Application kind 2 saves its documents itself; every other kind applies
    // the changes.
    const bool saves = GetApplicationKind() == 2;
    QString message;
    if (documentName.isEmpty())
        message = saves ? QCoreApplication::translate("QuitDialog", "Do you want to save the changes?")
                        : QCoreApplication::translate("QuitDialog", "Do you want to apply the changes?");
    else
        message = (saves ? QCoreApplication::translate("QuitDialog", "Do you want to save the changes to %1?")
                         : QCoreApplication::translate("QuitDialog", "Do you want to apply the changes to %1?"))
                      .arg(documentName);

    auto* label = new QLabel(message, dialog);
    // The document name comes from outside: as rich text a name such as
    // <img src="/dev/zero"> would make the label load that file.
    label->setTextFormat(Qt::PlainText);
    // The button texts follow the same flag as the message, so question and answers always use the
    // same verb.
    auto* refuse = new QPushButton(saves ? QCoreApplication::translate("QuitDialog", "&Don't save")
                                         : QCoreApplication::translate("QuitDialog", "&Don't apply"),
                                   dialog);
    auto* cancel = new QPushButton(QCoreApplication::translate("QuitDialog", "Cancel"), dialog);
    auto* accept = new QPushButton(saves ? QCoreApplication::translate("QuitDialog", "&Save")
                                         : QCoreApplication::translate("QuitDialog", "&Apply"),
                                   dialog);

    // Neither layout gets a parent here: the row passes to the column, and the column to the
    // dialog when it is installed.
    auto* column = new QVBoxLayout();
    column->addWidget(label);
    column->addSpacing(9);
    auto* row = new QHBoxLayout();
    row->addWidget(refuse);
    row->addSpacing(20);
    // The stretch takes up spare width, so the refusing button stays apart at one side, at least
    // 20 pixels from the other two.
    row->addStretch();
    row->addWidget(cancel);
    row->addWidget(accept);
    column->addLayout(row);
    if (rounded)
        rounded->setContentLayout(column);
    else
        dialog->setLayout(column);

    // Return answers Cancel: the window stays, nothing is applied over the
    // host's image and nothing is given up (as every question's safe answer).
    cancel->setFocus(Qt::OtherFocusReason);
    cancel->setDefault(true);

    // The mapper is a child of the dialog and goes with it. It turns each argumentless click into
    // the number of its standard button.
    auto* mapper = new QSignalMapper(dialog);
    const std::pair<QPushButton*, QMessageBox::StandardButton> results[] = {
        {refuse, QMessageBox::Discard}, {cancel, QMessageBox::Cancel}, {accept, QMessageBox::Save}};
    for (const auto& entry : results) {
        QObject::connect(entry.first, &QPushButton::clicked, mapper, qOverload<>(&QSignalMapper::map));
        mapper->setMapping(entry.first, int(entry.second));
    }
    // done() closes the dialog with the mapped number as its result, so exec() returns Discard,
    // Cancel or Save directly.
    QObject::connect(mapper, &QSignalMapper::mappedInt, dialog, &QDialog::done);

    const int result = dialog->exec();
    delete dialog;
    // Escape or the window's close button rejects the dialog with 0. None of the three mapped
    // buttons has that number, so 0 can stand for Cancel.
    return result == 0 ? QMessageBox::Cancel : QMessageBox::StandardButton(result);
}

} // namespace Ilvex::GUI
