/*
 * Builds the dialog's widget tree from top to bottom and fills the struct's pointers as it goes.
 * Rows sit in verticalLayout_2, which is nested in verticalLayout above the separator and the
 * button row. Texts are set afterwards by retranslateUi, which dereferences the pointers and so
 * needs setupUi to have run first. Signals are connected by object name last, once the widgets
 * exist.
 */
#include "filter/chroma/ChromaKeyUIForm.h"

#include "filter/ui/FormWidgets.h"

#include "gui/ColorButton.h"
#include "gui/IlvexDualParam.h"
#include "gui/IlvexParam.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Constructing the layout with the frame installs it there, so the frame owns it. The zero margins
// replace the style's default ones, which would otherwise indent the row's contents.
QHBoxLayout* rowIn(QFrame* frame, const char* name)
{
    auto* layout = new QHBoxLayout(frame);
    layout->setObjectName(QString::fromLatin1(name));
    layout->setSpacing(4);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace

using namespace Ilvex::FormWidgets;

void Ui_ChromaKeyUIClass::setupUi(QWidget* dialog)
{
    // A name the caller has already given the dialog is kept.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("ChromaKeyUIClass"));
    dialog->resize(250, 209);
    dialog->setMinimumSize(250, 0);
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(4);
    verticalLayout->setContentsMargins(11, 11, 11, 11);
    // Created without a parent; the addLayout call further down hands it to verticalLayout, which
    // then owns it.
    verticalLayout_2 = new QVBoxLayout();
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(2);
    verticalLayout_2->setContentsMargins(6, 0, 6, 0);

    frameChromaKey = named<QFrame>(dialog, "frameChromaKey");
    horizontalLayout_2 = rowIn(frameChromaKey, "horizontalLayout_2");
    lChromaKey = named<QLabel>(frameChromaKey, "lChromaKey");
    horizontalLayout_2->addWidget(lChromaKey);
    // Pointers to the struct's members, so the loop can assign them: i = 1 creates the button
    // named vChromaKey_2 and stores it in that member.
    colorButton** keys[3] = {&vChromaKey_1, &vChromaKey_2, &vChromaKey_3};
    const char* keyNames[3] = {"vChromaKey_1", "vChromaKey_2", "vChromaKey_3"};
    for (int i = 0; i < 3; ++i) {
        *keys[i] = named<colorButton>(frameChromaKey, keyNames[i]);
        (*keys[i])->setMinimumSize(42, 24);
        horizontalLayout_2->addWidget(*keys[i]);
    }
    verticalLayout_2->addWidget(frameChromaKey);

    frame = named<QFrame>(dialog, "frame");
    horizontalLayout_4 = rowIn(frame, "horizontalLayout_4");
    lUseLumen = named<QLabel>(frame, "lUseLumen");
    // Maximum stops the label from growing past its size hint, which leaves the row's spare width
    // to the combo box.
    lUseLumen->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    horizontalLayout_4->addWidget(lUseLumen);
    cbUseLumen = named<QComboBox>(frame, "cbUseLumen");
    horizontalLayout_4->addWidget(cbUseLumen);
    verticalLayout_2->addWidget(frame);

    vDropValue = named<IlvexDualParam>(dialog, "vDropValue");
    vDropValue->setMinimumHeight(32);
    vDropValue->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    verticalLayout_2->addWidget(vDropValue);
    vDecontame = named<IlvexParam>(dialog, "vDecontame");
    verticalLayout_2->addWidget(vDecontame);
    vDesaturate = named<IlvexParam>(dialog, "vDesaturate");
    verticalLayout_2->addWidget(vDesaturate);
    vBlurRadius = named<IlvexParamDouble>(dialog, "vBlurRadius");
    // A hidden widget takes no room in the layout but keeps its place, so making it visible puts
    // it between vDesaturate and vSmartBlur.
    vBlurRadius->setVisible(false);
    verticalLayout_2->addWidget(vBlurRadius);
    vSmartBlur = named<IlvexParam>(dialog, "vSmartBlur");
    verticalLayout_2->addWidget(vSmartBlur);

    frameViewMode = named<QFrame>(dialog, "frameViewMode");
    horizontalLayout_3 = rowIn(frameViewMode, "horizontalLayout_3");
    lViewMode = named<QLabel>(frameViewMode, "lViewMode");
    lViewMode->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    horizontalLayout_3->addWidget(lViewMode);
    cbViewMode = named<QComboBox>(frameViewMode, "cbViewMode");
    horizontalLayout_3->addWidget(cbViewMode);
    verticalLayout_2->addWidget(frameViewMode);
    verticalLayout->addLayout(verticalLayout_2);

    line = separator(dialog, "line");
    verticalLayout->addWidget(line);

    // btnBox and btnDefault are still null here and are filled by this call. retranslateUi uses
    // btnDefault, so the row has to be built before it runs.
    horizontalLayout = buttonRow(dialog, QMargins(6, 0, 6, 2), btnBox, btnDefault);
    verticalLayout->addLayout(horizontalLayout);

    retranslateUi(dialog);
    // Connects slots named on_object_signal, such as on_btnDefault_clicked in ChromaKeyUI, to
    // existing children with that object name, hence its place at the end. Slots without that
    // pattern, such as paramChanged, get no connection from it.
    QMetaObject::connectSlotsByName(dialog);
}

// Can be called again after a language change, since it only replaces texts. A key such as
// BlurRadius_HINT is itself shown when no translation for it is installed.
void Ui_ChromaKeyUIClass::retranslateUi(QWidget*)
{
    frameChromaKey->setStatusTip(tr("ChromaKeyColor_HINT"));
    lChromaKey->setText(tr("Chroma Keys"));
    frame->setStatusTip(tr("UseLuminance_HINT"));
    lUseLumen->setText(tr("Background"));
    vDropValue->setStatusTip(tr("RemoveLeave_HINT"));
    vDecontame->setStatusTip(tr("Decontame_HINT"));
    vDecontame->setText(tr("Decontamination"));
    vDesaturate->setStatusTip(tr("Desaturate_HINT"));
    vDesaturate->setText(tr("Desaturation"));
    vBlurRadius->setStatusTip(tr("BlurRadius_HINT"));
    vBlurRadius->setText(tr("Blur Radius"));
    vSmartBlur->setStatusTip(tr("SmartBlur_HINT"));
    vSmartBlur->setText(tr("Smart Blur"));
    frameViewMode->setStatusTip(tr("ViewMode_HINT"));
    btnDefault->setText(tr("Default"));
}
