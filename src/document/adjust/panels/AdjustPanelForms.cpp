/*
 * Lays out the opening part of a panel from top to bottom: preset bar, line and, on request, the
 * box for the rows. It returns the pieces in a struct so that the caller can add its own rows to
 * paramsLayout.
 */
#include "document/adjust/panels/AdjustPanelForms.h"

#include "document/adjust/presets/PresetsUI.h"

#include <QCoreApplication>
#include <QFrame>
#include <QVBoxLayout>

namespace Ilvex::Document::PanelForm {

AdjustPanelForm setupCommon(QWidget* panel, const char* className, QSize size, const char* presetsBox,
                            QMargins presetsMargins, const char* paramsBox, QMargins paramsMargins)
{
    AdjustPanelForm f;
    if (panel->objectName().isEmpty())
        panel->setObjectName(QString::fromLatin1(className));
    panel->resize(size);
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    f.verticalLayout = new QVBoxLayout(panel);
    f.verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    f.verticalLayout->setSpacing(0);
    f.verticalLayout->setContentsMargins(0, 2, 0, 0);
    // Made without a parent; addLayout below hands it to the outer box, which then owns it.
    f.presetsLayout = new QVBoxLayout();
    f.presetsLayout->setObjectName(QString::fromLatin1(presetsBox));
    f.presetsLayout->setSpacing(2);
    f.presetsLayout->setContentsMargins(presetsMargins);
    f.Presets = new PresetsUI(panel);
    f.Presets->setObjectName(QStringLiteral("Presets"));
    f.presetsLayout->addWidget(f.Presets);
    f.verticalLayout->addLayout(f.presetsLayout);
    f.line = new QFrame(panel);
    f.line->setObjectName(QStringLiteral("line"));
    f.line->setFrameShape(QFrame::HLine);
    f.line->setFrameShadow(QFrame::Plain);
    f.verticalLayout->addWidget(f.line);
    // A null paramsBox ends the form after the line and paramsLayout stays null, so such a caller
    // has to add its content to verticalLayout.
    if (!paramsBox)
        return f;
    f.paramsLayout = new QVBoxLayout();
    f.paramsLayout->setObjectName(QString::fromLatin1(paramsBox));
    f.paramsLayout->setSpacing(2);
    f.paramsLayout->setContentsMargins(paramsMargins);
    f.verticalLayout->addLayout(f.paramsLayout);
    return f;
}

// Gives text itself back when no translation for the context is installed.
QString translated(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text);
}

} // namespace Ilvex::Document::PanelForm
