#include "document/lut/editor/ui/LutEditorSaving.h"

#include <QImage>

namespace Ilvex::Document {

QString CleanLutFileName(const QString&) { return {}; }
QString LutFormatExtension(const QString&) { return {}; }
QStringList LutCommentLines(const QString&) { return {}; }
bool SaveLutFromEditor(const LutEditorSave&) { return false; }
bool ExportLutFromEditor(const LutEditorSave&) { return false; }
bool SaveHaldFromEditor(const LutEditorSave&) { return false; }
QImage MakeHaldImage(const cLUT_1D3_3D*, int, int) { return {}; }

} // namespace Ilvex::Document
