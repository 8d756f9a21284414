#pragma once

// The widgets every save-options page is built from, named as the pages'
// tests and settings find them.

class QCheckBox;
class QLabel;
class QString;
class QWidget;

namespace Ilvex::Document::FileFormat {

// A label in the bold font of the pages' titles and section heads.
QLabel* BoldLabel(QWidget* parent, const char* objectName, const QString& text);

// A check box with its object name and (already translated) text.
QCheckBox* NamedCheckBox(QWidget* parent, const char* objectName, const QString& text);

} // namespace Ilvex::Document::FileFormat
