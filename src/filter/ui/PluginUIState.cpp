// The main window's state: its destruction, the heights of its panels,
// where the hints go, its language and zoom commands.

#include "filter/ui/PluginUI.h"

#include "filter/mask/Step1.h"
#include "filter/mask/Step1Params.h"
#include "filter/mask/Step2Params.h"
#include "filter/ui/Hotkeys.h"
#include "filter/ui/PluginUIForm.h"
#include "filter/ui/PluginUIPrivate.h"

#include "dataview/window/ImageWindow.h"
#include "document/workspace/WorkSpace.h"
#include "gui/CommonTexts.h"
#include "gui/IlvexParam.h"
#include "gui/RollupBox.h"
#include "gui/history/HistoryComponent.h"
#include "style/base/IlvexStyle.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QTextEdit>
#include <QToolButton>

#include <cmath>

namespace Ilvex {

using namespace PluginUIDetail;

void PluginUI::FitPanelHeights()
{
    if (QWidget* content = ui->historyAndLabel)
        content->setFixedHeight(int(std::lround(250 * Style::scaleFactor())));
    ui->OptionsStep1->setFixedHeight(ui->OptionsStep1->sizeHint().height());
    if (shownPanel_)
        shownPanel_->setFixedHeight(shownPanel_->sizeHint().height());
}

void PluginUI::ApplyHintsPlacement()
{
    const QString where = settingsRoot().value(QStringLiteral("showHints"), QStringLiteral("right")).toString();
    const bool right = where == QLatin1String("right");
    const bool left = where == QLatin1String("left");
    ui->PLtextInfo->setVisible(right);
    ui->line_17->setVisible(right);
    ui->PLtextInfo2->setVisible(left);
    ui->line_12->setVisible(left);
}

void PluginUI::setLang(const QString& /*language*/)
{
    ui->retranslateUi(this);
    const std::pair<QToolButton*, int> common[] = {
        {ui->btnLink, 12}, {ui->btnFileLoad, 1}, {ui->btnFileSave, 2}, {ui->btnPrint, 3}, {ui->btnHelp, 4},
        {ui->btnInfo, 5},  {ui->btnOK, 6},       {ui->btnOption, 7},   {ui->btnRun, 8},   {ui->btnUndo, 10},
        {ui->btnRedo, 11},
    };
    for (const auto& [button, kind] : common)
        GUI::setCommonButtonTexts(button, kind);
    deleteColorAction_->setText(tr2("QMainWindow", "Delete"));
    clearColorsAction_->setText(tr2("QMainWindow", "Clear All"));
    retranslateHotkeys();
}

void PluginUI::showRunParameters()
{
    const Step1Params& p1 = step1Params();
    ui->ap_EnergyLambda->setDoubleValue(p1.energyLambda);
    ui->v_EliminateHoles->setChecked(!p1.eliminateHoles);
    ui->ap_AlphaBlur->setIntValue(p1.alphaBlur);
    ui->ap_AlphaContrast->setIntValue(p1.alphaContrast);
    ui->apGamma->setDoubleValue(step2Params().gamma);
}

void PluginUI::zoomIn()
{
    if (ui->mainView)
        ui->mainView->SetImageZoom(ui->mainView->GetZoom() * 2.0);
}

void PluginUI::zoomOut()
{
    if (ui->mainView)
        ui->mainView->SetImageZoom(ui->mainView->GetZoom() / 2.0);
}

void PluginUI::UpdateWindowTitle() {}

void PluginUI::zoomInit() {}

} // namespace Ilvex
