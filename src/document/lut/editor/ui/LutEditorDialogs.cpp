/*
 * Routes the editor's file choosers, message boxes and modal dialog runs through a table of
 * replaceable callables, whose default entries forward to QFileDialog, IlvexMessageBox and
 * QDialog::exec. Callers get the one shared table by reference, so an entry assigned there takes
 * effect for later calls through it.
 */
#include "document/lut/editor/ui/LutEditorDialogs.h"

#include "gui/IlvexMessageBox.h"

#include <QDialog>
#include <QFileDialog>

namespace Ilvex::Document {

LutEditorDialogs DefaultLutEditorDialogs()
{
    LutEditorDialogs d;
    d.getOpenFileNames = [](QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
        return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
    };
    d.getSaveFileName = [](QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, caption, dir, filter);
    };
    d.question = [](QWidget* parent, const QString& title, const QString& text) {
        return IlvexMessageBox::question(parent, title, text);
    };
    d.information = [](QWidget* parent, const QString& title, const QString& text) {
        IlvexMessageBox::information(parent, title, text);
    };
    d.warning = [](QWidget* parent, const QString& title, const QString& text) {
        IlvexMessageBox::warning(parent, title, text);
    };
    d.critical = [](QWidget* parent, const QString& title, const QString& text) {
        IlvexMessageBox::critical(parent, title, text);
    };
    d.exec = [](QDialog* dialog) { return dialog->exec(); };
    return d;
}

LutEditorDialogs& GetLutEditorDialogs()
{
    // Filled on the first call only, so entries replaced since then survive later calls.
    static LutEditorDialogs current = DefaultLutEditorDialogs();
    return current;
}

} // namespace Ilvex::Document
