#pragma once

// The question whether to apply (or save) the changes before the document
// is closed or replaced.

#include <QMessageBox>

class QWidget;

namespace Ilvex::GUI {

// Runs the modal question over the parent. QMessageBox::Save for the
// accepting button (whether it reads "&Save" or "&Apply"), Discard for the
// refusing one, Cancel for "Cancel" and for a dialog closed any other way.
// The document name is shown as plain text.
QMessageBox::StandardButton askSaveChanges(QWidget* parent, const QString& documentName);

} // namespace Ilvex::GUI
