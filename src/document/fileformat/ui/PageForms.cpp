/*
 * Creates named label and check box widgets that belong to the given parent, which also deletes
 * them.
 */
#include "document/fileformat/ui/PageForms.h"

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QString>

namespace Ilvex::Document::FileFormat {

QLabel* BoldLabel(QWidget* parent, const char* objectName, const QString& text)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    QFont font = label->font();
    font.setBold(true);
    // Comes after setBold and so decides the final weight. The font is a copy of the label's own,
    // which keeps family and size.
    font.setWeight(75);
    label->setFont(font);
    label->setText(text);
    return label;
}

QCheckBox* NamedCheckBox(QWidget* parent, const char* objectName, const QString& text)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setText(text);
    return box;
}

} // namespace Ilvex::Document::FileFormat
