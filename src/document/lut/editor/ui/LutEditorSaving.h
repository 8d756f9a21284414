#pragma once

// Keeping an edited LUT: into the user's LUT library (the editor's OK),
// into any file (Export LUT) or as a Hald image of its cube (Write to
// file). The editor hands over what its form shows; the functions ask for
// paths and show their messages through the editor's dialogs
// (LutEditorDialogs, whose last-folder setting they share with the 3D LUT panel), so they run on the GUI thread only.
//
// Each operation first runs the editor's pending update, so what is written
// always holds the last edit, a cube size changed a moment ago included.

#include "document/lut/Lut3D.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QImage;
class QWidget;

namespace Ilvex::Document {

// What the editor's form holds for saving.
struct LutEditorForm {
    QString fileName;      // the "File name:" text as typed
    QString formatText;    // the format box's current text (".3dl", ".cube (Ir)", ...)
    QString title;
    QString comments;      // plain text, lines split at line feeds
    QString copyright;
    QString createdBy;
    QByteArray editorData; // the polar grid's description (gridToJson)
    int cubeSize = 0;      // the cube size control's value
    int haldLevel = 0;     // the Hald level box's item data (0: none)
};

// One save request from the editor.
struct LutEditorSave {
    QWidget* dialog = nullptr;    // parent of every box and file dialog
    Lut3DParams* params = nullptr; // the parameters the editor installs into
    bool isNew = false;           // the editor makes a new LUT
    LutEditorForm form;
    // Runs an update that is still pending (timer or retry) at once, waiting
    // for the preview thread when it must, so that params and editLut hold
    // every edit. May be empty.
    std::function<void()> flushUpdate;
    // The LUT being edited (its 3D stage is what a Hald image shows), read
    // after flushUpdate.
    std::function<LutPtr()> editLut;
    // Where the cleaned name with its extension goes ("File name:").
    std::function<void(const QString&)> showName;
};

// The name cleaning of all three operations: white space simplified, the
// characters / \ < > | ! % @ : * ? removed, a trailing ".cube" or ".3dl"
// (any case) cut before its last ".". Empty when nothing is left or when
// the cut name still reads "Untitled.3dl".
QString CleanLutFileName(const QString& text);
// The extension of the chosen format: the first word of its text.
QString LutFormatExtension(const QString& formatText);
// Comments as stored: the text split at line feeds, empty lines dropped.
QStringList LutCommentLines(const QString& text);

// OK: writes the LUT into the library under the cleaned name. True when it
// was written and *params took the written record; the editor then marks
// itself closed and accepts.
bool SaveLutFromEditor(const LutEditorSave& save);
// Export LUT: writes a copy to a path the user picks; params unchanged.
bool ExportLutFromEditor(const LutEditorSave& save);
// Write to file: the Hald image (PNG) of the edited cube at the chosen
// level, to a path the user picks.
bool SaveHaldFromEditor(const LutEditorSave& save);

// The Hald image of a cube of n nodes per axis at level L (n = L², side
// L³); the identity when lut is null or does not apply its grid. Null image
// when n ≠ L² or L ≤ 0.
QImage MakeHaldImage(const cLUT_1D3_3D* lut, int cubeSize, int level);

} // namespace Ilvex::Document
