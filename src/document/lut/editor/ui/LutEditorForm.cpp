#include "document/lut/editor/ui/LutEditorForm.h"

#include <QDialog>

void Ui_Adj_LUTedit_UIClass::setupUi(QDialog* dialog)
{
    (void)dialog;
}

void Ui_Adj_LUTedit_UIClass::retranslateUi(QDialog* dialog)
{
    (void)dialog;
}
