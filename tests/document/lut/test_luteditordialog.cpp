// The LUT editor dialog on a private X server: opening an existing, a
// product and a new LUT, the grid restore from the editor block, the revert
// of Cancel and of the window's close button, the format and stage rules,
// the cube size, quality and Hald level in step, Clear and Restore of both
// stages, the curve states and the histogram pictures behind the curve, and
// the eyedropper readout.

#include "LutEditorHarness.h"

#include "document/adjust/panels/DrawHistogramImage.h"
#include "document/adjust/widgets/CurvesWidget.h"
#include "document/lut/editor/PolarColorConverter.h"
#include "document/lut/editor/PolarGrid.h"
#include "document/lut/editor/ui/PolarView.h"

#include "gui/ColorButton.h"
#include "gui/GeneralSlider.h"
#include "gui/RangeGradientSlider.h"
#include "kernel/ProductInfo.h"

#include "support/QtAppEnvironment.h"

#include "cmm/profile/Profile.h"

#include <lcms2.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

namespace {

using namespace LutEditorTest;

const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QApplication>("doc_luteditordialog_test"));

TEST(LutEditorOpen, ExistingLutShowsItsStagesTextsAndSizes)
{
    LutPtr lut = makeLut(33, 17);
    Editor e(false, lut);
    Adj_LUTedit_UI& d = *e.dialog;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("LUT Editor - Mine.3dl"));
    EXPECT_EQ(d.lineFName->text(), QStringLiteral("Mine.3dl"));
    EXPECT_TRUE(d.lineFName->isReadOnly());
    EXPECT_TRUE(d.btnSave->isEnabled());
    EXPECT_TRUE(d.CanSave());
    EXPECT_EQ(d.sboxCurveSize->value(), 33);
    EXPECT_EQ(d.sboxCubeSize->value(), 17);
    EXPECT_TRUE(d.radio1D->isChecked());
    EXPECT_TRUE(d.radio3D->isChecked());
    EXPECT_EQ(d.cboxFormat->currentData().toInt(), int(LutFileKind_3dl));
    EXPECT_EQ(d.tabWidget->currentWidget(), d.tabCube);
    EXPECT_EQ(d.lineTitle->text(), QStringLiteral("A title"));
    EXPECT_EQ(d.textComment->toPlainText(), QStringLiteral("one\ntwo"));
    EXPECT_EQ(d.lineCopyrt->text(), QStringLiteral("(c) me"));
    EXPECT_EQ(d.lineCreated->text(), QStringLiteral("someone"));
    // A copy, not the record's object, and equal to it.
    ASSERT_TRUE(d.EditedLut());
    EXPECT_NE(d.EditedLut().get(), lut.get());
    EXPECT_TRUE(d.EditedLut()->IsEqual(*lut));
    EXPECT_EQ(d.InitialLut().get(), lut.get());
    // Equal curves: "All channels" and one state per channel.
    EXPECT_TRUE(d.chkAllChs->isChecked());
    ASSERT_EQ(d.CurveStates().size(), 3u);
    EXPECT_EQ(d.CurveStates().at(ChannelId_Red).points.size(), d.CurveStates().at(ChannelId_Blue).points.size());
    // Opening alone installs nothing.
    EXPECT_EQ(e.params.editCount, 0);
    EXPECT_EQ(e.params.lut.get(), lut.get());
}

TEST(LutEditorOpen, ProductLutDropsTheDotAndCannotSave)
{
    Editor e(false, makeLut(16, 9, 0.5f, LutFileKind_CubeRange), QStringLiteral(".Film.cube"));
    Adj_LUTedit_UI& d = *e.dialog;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("LUT Editor - Film.cube"));
    EXPECT_EQ(d.lineFName->text(), QStringLiteral("Film.cube"));
    EXPECT_FALSE(d.btnSave->isEnabled());
    EXPECT_FALSE(d.CanSave());
    EXPECT_EQ(d.cboxFormat->currentData().toInt(), int(LutFileKind_CubeRange));
}

TEST(LutEditorOpen, NewLutStartsAsAnIdentityThreeDlAndInstallsIt)
{
    Editor e(true, nullptr, QString());
    Adj_LUTedit_UI& d = *e.dialog;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("LUT Editor - Creating"));
    EXPECT_EQ(d.lineFName->text(), QStringLiteral("Untitled.3dl"));
    EXPECT_FALSE(d.lineFName->isReadOnly());
    EXPECT_EQ(d.cboxFormat->currentText(), QStringLiteral(".3dl"));
    EXPECT_FALSE(d.radio1D->isChecked());
    EXPECT_TRUE(d.radio3D->isChecked());
    EXPECT_EQ(d.sboxCurveSize->value(), 25);
    EXPECT_EQ(d.sboxCubeSize->value(), 25);
    EXPECT_TRUE(d.radioTetrahedral->isChecked());
    EXPECT_EQ(d.lineCreated->text(), GetProductName());
    EXPECT_TRUE(d.btnRestore1D->isHidden());
    EXPECT_TRUE(d.btnRestore3D->isHidden());
    EXPECT_TRUE(d.lineTitle->text().isEmpty());
    // A new LUT runs one update when it is ready.
    EXPECT_EQ(e.params.editCount, 1);
    EXPECT_EQ(e.params.lut.get(), d.InstalledLut().get());
    EXPECT_EQ(d.EditedLut()->grid.size(), 25);
    EXPECT_EQ(d.EditedLut()->stageFlags, 2);
}

TEST(LutEditorOpen, EditorBlockRestoresTheGridOtherwiseItIsDerived)
{
    // A LUT made from a 16-sector HCY grid, with and without its block.
    LutPtr lut = makeLut(16, 17);
    PolarView::Grid moved(16, 12);
    moved.at(3, 5) = {0.1f, -0.05f, 0.25f};
    ASSERT_TRUE(PolarGridMakeLut(PolarColorConverter(), PolarColorSpace_HCY, moved, lut->grid.data, 17));
    struct Case {
        const char* what;
        QByteArray data;
        bool saved;
    };
    const Case cases[] = {
        {"saved block", gridToJson(PolarColorSpace_HCY, moved), true},
        {"bad block", QByteArray("{\"1_ColorSpace\":"), false},
        {"no block", QByteArray(), false},
    };
    for (const Case& c : cases) {
        Lut3DParams params;
        params.name = QStringLiteral("Grid.3dl");
        params.lut = lut;
        params.editorData = c.data;
        const PixelPlane image = makeImage(64, 48);
        Adj_LUTedit_UI d(false);
        d.Open(params, image);
        EXPECT_FALSE(d.IsReady()) << c.what; // the second half is queued
        ASSERT_TRUE(waitFor([&] { return d.IsReady(); })) << c.what;
        EXPECT_EQ(d.JsonColorSpace() != 0, c.saved) << c.what;
        if (c.saved) {
            EXPECT_EQ(d.framePolarView->colorSpace(), PolarColorSpace_HCY);
            EXPECT_EQ(d.framePolarView->sectors(), 16);
            EXPECT_EQ(d.JsonGrid().at(3, 5), (PolarView::GridPoint{0.1f, -0.05f, 0.25f}));
        } else {
            // Derived from the table: the model and size the derivation picks.
            PolarColorSpace model = PolarColorSpace_HSV;
            PolarView::Grid g;
            ASSERT_TRUE(PolarGridFromLut(d.framePolarView->converter(), lut->grid, model, g)) << c.what;
            EXPECT_EQ(d.framePolarView->colorSpace(), model) << c.what;
            EXPECT_EQ(d.framePolarView->sectors(), g.width()) << c.what;
        }
        // The lists show the grid's model and size.
        EXPECT_EQ(d.cboxCSpace->currentData().toInt(), int(d.framePolarView->colorSpace())) << c.what;
        EXPECT_EQ(d.cboxGridSize->currentData().toInt(), d.framePolarView->sectors()) << c.what;
        EXPECT_TRUE(d.isEnabled()) << c.what;
    }
}

TEST(LutEditorClose, CancelPutsTheOpeningLutBackAndEmitsOnce)
{
    LutPtr lut = makeLut(16, 9);
    Editor e(false, lut);
    e.params.trilinear = false;
    Adj_LUTedit_UI& d = *e.dialog;
    QSignalSpy updates(&d, &LutEditorBase::DefferedUpdate);
    d.radioTrilinear->click(); // an update at once
    ASSERT_TRUE(e.settle());
    EXPECT_EQ(e.params.editCount, 1);
    EXPECT_TRUE(e.params.trilinear);
    EXPECT_EQ(e.params.lut.get(), d.InstalledLut().get());
    EXPECT_EQ(updates.count(), 1);
    d.btnCancel->click();
    EXPECT_EQ(e.params.lut.get(), lut.get());
    EXPECT_FALSE(e.params.trilinear);
    EXPECT_EQ(e.params.editCount, 0);
    EXPECT_EQ(updates.count(), 2);
    EXPECT_TRUE(d.IsClosed());
    EXPECT_EQ(d.result(), int(QDialog::Rejected));
    EXPECT_TRUE(e.params.lut->IsEqual(*makeLut(16, 9)));
}

TEST(LutEditorClose, CloseButtonRevertsOnceAndNotWithoutEdits)
{
    LutPtr lut = makeLut(16, 9);
    {
        Editor e(false, lut);
        QSignalSpy updates(e.dialog.get(), &LutEditorBase::DefferedUpdate);
        e.dialog->close();
        EXPECT_EQ(updates.count(), 0);
        EXPECT_TRUE(e.dialog->IsClosed());
    }
    Editor e(false, lut);
    Adj_LUTedit_UI& d = *e.dialog;
    d.cboxCubeList->setCurrentIndex(2);
    emit d.cboxCubeList->activated(2);
    ASSERT_TRUE(e.settle());
    EXPECT_EQ(e.params.editCount, 1);
    QSignalSpy updates(&d, &LutEditorBase::DefferedUpdate);
    d.close();
    EXPECT_EQ(updates.count(), 1);
    EXPECT_EQ(e.params.lut.get(), lut.get());
    // A second close event reverts nothing more.
    QCloseEvent again;
    QCoreApplication::sendEvent(&d, &again);
    EXPECT_EQ(updates.count(), 1);
}

// ---- format, stages and sizes ----

TEST(LutEditorStages, FormatAndStageRules)
{
    struct Case {
        const char* what;
        int kind;
        bool a, b;     // radio1D, radio3D before the click
        int click;     // 1: radio1D, 3: radio3D
        bool wantA, wantB;
        bool on1D, on3D; // size controls enabled
    };
    const Case cases[] = {
        {"Ir: 1D while 3D wins", LutFileKind_CubeDomain, false, true, 1, true, false, true, false},
        {"Ir: 3D while 1D wins", LutFileKind_CubeDomain, true, false, 3, false, true, false, true},
        {"Ir: unchecking the only box checks the other", LutFileKind_CubeDomain, false, true, 3, true, false, true,
         false},
        {"3dl: both may be checked", LutFileKind_3dl, false, true, 1, true, true, true, true},
        {"Re: both may be checked", LutFileKind_CubeRange, true, false, 3, true, true, true, true},
        {"Re: unchecking the only box checks the other", LutFileKind_CubeRange, true, false, 1, false, true, true,
         true},
    };
    Editor e(false, makeLut(16, 9));
    Adj_LUTedit_UI& d = *e.dialog;
    for (const Case& c : cases) {
        d.cboxFormat->setCurrentIndex(d.cboxFormat->findData(c.kind));
        d.radio1D->setChecked(c.a);
        d.radio3D->setChecked(c.b);
        d.OnDatasetChanged(d.radio1D->isChecked(), false);
        ASSERT_EQ(d.radio1D->isChecked(), c.a) << c.what;
        ASSERT_EQ(d.radio3D->isChecked(), c.b) << c.what;
        (c.click == 1 ? d.radio1D : d.radio3D)->click();
        EXPECT_EQ(d.radio1D->isChecked(), c.wantA) << c.what;
        EXPECT_EQ(d.radio3D->isChecked(), c.wantB) << c.what;
        EXPECT_EQ(d.sboxCurveSize->isEnabled(), c.on1D) << c.what;
        EXPECT_EQ(d.sldrCurveSize->isEnabled(), c.on1D) << c.what;
        EXPECT_EQ(d.sboxCubeSize->isEnabled(), c.on3D) << c.what;
        EXPECT_EQ(d.cboxCubeList->isEnabled(), c.on3D) << c.what;
        EXPECT_EQ(d.tabWidget->isTabEnabled(d.tabWidget->indexOf(d.tabCurves)), c.on1D) << c.what;
        EXPECT_EQ(d.tabWidget->isTabEnabled(d.tabWidget->indexOf(d.tabCube)), c.on3D) << c.what;
        if (!c.on3D)
            EXPECT_EQ(d.tabWidget->currentWidget(), d.tabCurves) << c.what;
        EXPECT_EQ(d.EditedLut()->fileKind, c.kind) << c.what;
        EXPECT_EQ(d.EditedLut()->stageFlags, (c.wantA ? 1 : 0) + (c.wantB ? 2 : 0)) << c.what;
    }
    // A change of the stages starts the update timer; ".3dl" forces "All
    // channels" on and disables it.
    d.cboxFormat->setCurrentIndex(d.cboxFormat->findData(int(LutFileKind_CubeRange)));
    EXPECT_TRUE(d.chkAllChs->isEnabled());
    d.chkAllChs->setChecked(false);
    d.cboxFormat->setCurrentIndex(d.cboxFormat->findData(int(LutFileKind_3dl)));
    EXPECT_TRUE(d.chkAllChs->isChecked());
    EXPECT_FALSE(d.chkAllChs->isEnabled());
}

TEST(LutEditorSizes, CubeSizeQualityAndHaldLevelStayInStep)
{
    struct Case {
        int size;
        const char* quality;
        const char* hald;
        const char* haldSize;
        bool canWriteHald;
    };
    const Case cases[] = {
        {2, "Minimum", "None", "0 x 0", false},      {9, "Very Low", "3", "27 x 27", true},
        {10, "Very Low", "None", "0 x 0", false},    {17, "Low", "None", "0 x 0", false},
        {25, "Normal", "5", "125 x 125", true},      {26, "Normal", "None", "0 x 0", false},
        {64, "High", "8", "512 x 512", true},        {65, "High", "None", "0 x 0", false},
        {100, "High", "10", "1000 x 1000", true},    {129, "Very High", "None", "0 x 0", false},
        {256, "Maximum", "16", "4096 x 4096", true}, {4, "Very Low", "2", "8 x 8", true},
    };
    Editor e(false, makeLut(16, 9));
    Adj_LUTedit_UI& d = *e.dialog;
    for (const Case& c : cases) {
        d.sboxCubeSize->setValue(c.size);
        EXPECT_EQ(d.cboxCubeList->currentText(), QString::fromLatin1(c.quality)) << c.size;
        EXPECT_EQ(d.cboxHaldLevel->currentText(), QString::fromLatin1(c.hald)) << c.size;
        EXPECT_EQ(d.labelHaldSize->text(), QString::fromLatin1(c.haldSize)) << c.size;
        EXPECT_EQ(d.btnSaveHald->isEnabled(), c.canWriteHald) << c.size;
        EXPECT_EQ(d.sldrCubeSize->value(), int(std::lround(100.0 * std::log2(double(c.size))))) << c.size;
        EXPECT_TRUE(d.Dirty3D()) << c.size;
    }
    // The slider sets the spin box, and the spin box the slider back.
    d.sldrCubeSize->setValue(500); // 2^5
    EXPECT_EQ(d.sboxCubeSize->value(), 32);
    EXPECT_EQ(d.cboxCubeList->currentText(), QStringLiteral("Middle"));
    ASSERT_TRUE(e.settle());

    // A quality level: its cube size, and an update at once.
    const int before = e.params.editCount;
    const int veryLow = d.cboxCubeList->findText(QStringLiteral("Very Low"));
    d.cboxCubeList->setCurrentIndex(veryLow);
    emit d.cboxCubeList->activated(veryLow);
    EXPECT_EQ(d.sboxCubeSize->value(), 9);
    EXPECT_EQ(d.cboxCubeList->currentText(), QStringLiteral("Very Low"));
    EXPECT_EQ(e.params.editCount, before + 1);
    EXPECT_EQ(e.params.lut->grid.size(), 9);
    const int qualities[8] = {2, 9, 17, 25, 33, 65, 128, 256};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(CubeSizeOfQualityIndex(i), qualities[i]) << i;
    ASSERT_TRUE(e.settle());

    // A Hald level: the square as cube size, and the quality it selects.
    const int eight = d.cboxHaldLevel->findText(QStringLiteral("8"));
    d.cboxHaldLevel->setCurrentIndex(eight);
    emit d.cboxHaldLevel->activated(eight);
    EXPECT_EQ(d.sboxCubeSize->value(), 64);
    EXPECT_EQ(d.cboxCubeList->currentText(), QStringLiteral("High"));
    EXPECT_EQ(e.params.lut->grid.size(), 64);
    ASSERT_TRUE(e.settle());
}

TEST(LutEditorCube, ClearAndRestoreOfTheThreeDStage)
{
    // Clear on a LUT whose grid is not applied only checks Tetrahedral.
    {
        LutPtr lut = makeLut(16, 9);
        lut->apply3D = false;
        Editor e(false, lut);
        e.dialog->radioTrilinear->setChecked(true);
        e.dialog->on_btnReset3D_clicked();
        EXPECT_TRUE(e.dialog->radioTetrahedral->isChecked());
        EXPECT_EQ(e.params.editCount, 0);
    }
    LutPtr lut = makeLut(16, 9);
    Editor e(false, lut);
    e.params.trilinear = false;
    Adj_LUTedit_UI& d = *e.dialog;
    // Restore on an unchanged LUT does nothing.
    d.on_btnRestore3D_clicked();
    EXPECT_EQ(e.params.editCount, 0);
    // Clear: the identity cube at the spin box's size, the neutral grid.
    d.sboxCubeSize->setValue(17);
    d.on_btnReset3D_clicked();
    ASSERT_TRUE(e.settle());
    ASSERT_EQ(e.params.lut.get(), d.InstalledLut().get());
    EXPECT_FALSE(d.EditedLut()->apply3D);
    EXPECT_EQ(d.EditedLut()->grid.size(), 17);
    cLUT_1D3_3D identity;
    identity.Reset3D(17);
    EXPECT_EQ(d.EditedLut()->grid.data, identity.grid.data);
    EXPECT_TRUE(d.radioTetrahedral->isChecked());
    // Restore: the opening grid and size come back.
    d.on_btnRestore3D_clicked();
    ASSERT_TRUE(e.settle());
    EXPECT_TRUE(d.EditedLut()->apply3D);
    EXPECT_EQ(d.sboxCubeSize->value(), 9);
    EXPECT_EQ(d.EditedLut()->grid.data, lut->grid.data);
    EXPECT_TRUE(e.params.lut->IsEqual(*lut));
}

TEST(LutEditorCube, GridControlsAndTheCurrentNode)
{
    Editor e(true, nullptr, QString());
    Adj_LUTedit_UI& d = *e.dialog;
    ASSERT_TRUE(e.settle());
    const int start = e.params.editCount;
    // A colour model: set on the grid, update at once; the same model
    // again changes nothing.
    const int lab = d.cboxCSpace->findText(QStringLiteral("Lab"));
    d.cboxCSpace->setCurrentIndex(lab);
    emit d.cboxCSpace->activated(lab);
    EXPECT_EQ(d.framePolarView->colorSpace(), PolarColorSpace_Lab);
    EXPECT_EQ(e.params.editCount, start + 1);
    ASSERT_TRUE(e.settle());
    EXPECT_EQ(e.params.editCount, start + 1);
    emit d.cboxCSpace->activated(lab);
    EXPECT_EQ(e.params.editCount, start + 1);
    // A grid size: n sectors and min(n, 12) circles.
    const int twenty = d.cboxGridSize->findText(QStringLiteral("20"));
    emit d.cboxGridSize->activated(twenty);
    EXPECT_EQ(d.framePolarView->sectors(), 20);
    EXPECT_EQ(d.framePolarView->circles(), 12);
    ASSERT_TRUE(e.settle());
    EXPECT_EQ(e.params.editCount, start + 2);
    // The luminance offset of the current node through the slider, and its
    // readout back.
    d.sldrZOff->setValue(40);
    EXPECT_EQ(d.sboxZOff->value(), 40);
    EXPECT_NEAR(d.framePolarView->currZOff(), 0.4f, 1e-6f);
    // Half a step rounds away from zero.
    d.framePolarView->setCurrZOff(-0.125f, false);
    d.OnCurrNodeChanged();
    EXPECT_EQ(d.sldrZOff->value(), -13);
    EXPECT_EQ(d.sboxZOff->value(), -13);
    EXPECT_NEAR(d.framePolarView->currZOff(), -0.125f, 1e-6f); // the readout does not write back
    const auto [sector, circle] = d.framePolarView->currNode();
    EXPECT_EQ(d.labelZOffNum->text(), QStringLiteral("%1,%2").arg(sector).arg(circle));
    // A grid edit marks the cube and coalesces through the timer.
    d.OnCubeGridChanged();
    EXPECT_TRUE(d.Dirty3D());
    EXPECT_TRUE(d.UpdateTimer().isActive());
    ASSERT_TRUE(e.settle());
    EXPECT_FALSE(d.Dirty3D());
    EXPECT_TRUE(d.EditedLut()->apply3D);
}

// ---- the 1D curves ----

// Sets a curve in the widget as a mouse edit would and reports it.
void dragCurve(Adj_LUTedit_UI& d, int channel, const CurvePoints& points)
{
    const int index = d.CurveIndex(channel);
    d.curveBox->SetCurvePoints(index, points);
    emit d.curveBox->ChangedByMouse(index);
}

TEST(LutEditorCurves, EqualCurvesOpenAsAllChannelsOneDifferenceDoesNot)
{
    LutPtr lut = makeLut(33, 9);
    {
        Editor e(false, lut, QStringLiteral("Mine.cube"));
        Adj_LUTedit_UI& d = *e.dialog;
        EXPECT_TRUE(d.chkAllChs->isChecked());
        const auto& st = d.CurveStates();
        ASSERT_EQ(st.size(), 3u);
        const CurvePoints& red = st.at(ChannelId_Red).points;
        for (int channel : {ChannelId_Green, ChannelId_Blue}) {
            ASSERT_EQ(st.at(channel).points.size(), red.size());
            for (std::size_t k = 0; k < red.size(); ++k) {
                EXPECT_EQ(st.at(channel).points[k].x, red[k].x);
                EXPECT_EQ(st.at(channel).points[k].y, red[k].y);
            }
        }
        // Every state draws its curve (none is neutral).
        for (int channel : {ChannelId_Red, ChannelId_Green, ChannelId_Blue})
            EXPECT_TRUE(d.curveBox->GetCurve(d.CurveIndex(channel)).visible) << channel;
    }
    auto other = std::make_shared<cLUT_1D3_3D>(*lut);
    other->fileKind = LutFileKind_CubeRange; // ".3dl" would force "All channels" on
    other->curves[2][7] += 0.01f;
    Editor e(false, other, QStringLiteral("Mine.cube"));
    EXPECT_FALSE(e.dialog->chkAllChs->isChecked());
    EXPECT_EQ(e.dialog->CurveStates().size(), 3u);
}

TEST(LutEditorCurves, IdentityCurvesAreNeutralAndOnlyTheCurrentOneShows)
{
    auto lut = makeLut(25, 9);
    lut->Reset1D(25);
    lut->apply1D = true;
    Editor e(false, lut);
    Adj_LUTedit_UI& d = *e.dialog;
    ASSERT_EQ(d.CurveStates().size(), 3u);
    const CurvePoints& p = d.CurveStates().at(ChannelId_Red).points;
    ASSERT_EQ(p.size(), 2u);
    EXPECT_NEAR(p[0].x, 0.0f, 1e-6f);
    EXPECT_NEAR(p[0].y, 0.0f, 1e-6f);
    EXPECT_NEAR(p[1].x, 1.0f, 1e-6f);
    EXPECT_NEAR(p[1].y, 1.0f, 1e-6f);
    EXPECT_TRUE(d.CurveStates().at(ChannelId_Red).IsNeutral());
    EXPECT_TRUE(d.curveBox->GetCurve(d.CurveIndex(ChannelId_Red)).visible);
    EXPECT_FALSE(d.curveBox->GetCurve(d.CurveIndex(ChannelId_Green)).visible);
    EXPECT_FALSE(d.curveBox->GetCurve(d.CurveIndex(ChannelId_Blue)).visible);
    // Choosing Green makes it the shown and edited curve.
    d.cbChannel->setCurrentIndex(d.cbChannel->findData(int(ChannelId_Green)));
    EXPECT_EQ(d.CurrentChannel(), int(ChannelId_Green));
    EXPECT_EQ(d.curveBox->GetCurrentCurve(), d.CurveIndex(ChannelId_Green));
    EXPECT_TRUE(d.curveBox->GetCurve(d.CurveIndex(ChannelId_Green)).visible);
    EXPECT_FALSE(d.curveBox->GetCurve(d.CurveIndex(ChannelId_Red)).visible);
}

TEST(LutEditorCurves, AllChannelsCopiesEditsAndStraightensTogether)
{
    auto lut = makeLut(25, 9, 1.0f, LutFileKind_CubeRange);
    Editor e(false, lut, QStringLiteral("Mine.cube"));
    Adj_LUTedit_UI& d = *e.dialog;
    d.chkAllChs->setChecked(true);
    const CurvePoints bent = {{0.0f, 0.2f}, {1.0f, 0.8f}};
    dragCurve(d, ChannelId_Red, bent);
    ASSERT_EQ(d.CurveStates().size(), 3u);
    for (int channel : {ChannelId_Green, ChannelId_Blue}) {
        const auto& pts = d.curveBox->GetCurve(d.CurveIndex(channel)).points;
        ASSERT_EQ(pts.size(), 2u) << channel;
        EXPECT_FLOAT_EQ(pts[0].y, 0.2f);
        EXPECT_FLOAT_EQ(pts[1].y, 0.8f);
    }
    EXPECT_TRUE(d.Dirty1D());
    EXPECT_TRUE(d.UpdateTimer().isActive());
    ASSERT_TRUE(e.settle());
    // The update samples the straight line 0.2 .. 0.8 into every curve.
    const cLUT_1D3_3D& installed = *e.params.lut;
    EXPECT_TRUE(installed.apply1D);
    ASSERT_EQ(installed.curves[0].size(), 25u);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 25; ++i)
            EXPECT_NEAR(installed.curves[c][std::size_t(i)], 0.2f + 0.6f * float(i) / 24.0f, 2e-3f) << c << " " << i;
    // Back to the straight line: every channel straight, no state left.
    dragCurve(d, ChannelId_Red, {{0.0f, 0.0f}, {1.0f, 1.0f}});
    EXPECT_TRUE(d.CurveStates().empty());
    for (int channel : {ChannelId_Green, ChannelId_Blue}) {
        const auto& pts = d.curveBox->GetCurve(d.CurveIndex(channel)).points;
        for (const CurvePoint& q : pts)
            EXPECT_NEAR(q.x, q.y, 1e-6f) << channel;
    }
    // No state: the 1D stage is reset at once.
    EXPECT_FALSE(d.EditedLut()->apply1D);
    // Without "All channels" an edit stays on its channel.
    d.chkAllChs->setChecked(false);
    dragCurve(d, ChannelId_Red, bent);
    EXPECT_EQ(d.CurveStates().size(), 1u);
    EXPECT_EQ(d.CurveStates().count(ChannelId_Red), 1u);
    ASSERT_TRUE(e.settle());
}

TEST(LutEditorCurves, BlackPointStopIsHeldAtItsLimitAndRecorded)
{
    auto lut = makeLut(25, 9, 1.0f, LutFileKind_CubeRange);
    Editor e(false, lut, QStringLiteral("Mine.cube"));
    Adj_LUTedit_UI& d = *e.dialog;
    dragCurve(d, ChannelId_Red, {{0.0f, 0.0f}, {0.3f, 0.6f}, {1.0f, 1.0f}});
    ASSERT_EQ(d.slRange->count(), 2);
    // Within the limit.
    d.OnCurvesSliderChanged(0, 0.1f);
    EXPECT_NEAR(d.slRange->position(0), 0.1f, 1e-6f);
    EXPECT_NEAR(d.CurveStates().at(ChannelId_Red).points.front().x, 0.1f, 1e-6f);
    // Beyond it: the stop goes back to the next point's x - 0.01.
    d.OnCurvesSliderChanged(0, 0.5f);
    EXPECT_NEAR(d.slRange->position(0), 0.29f, 1e-5f);
    EXPECT_NEAR(d.CurveStates().at(ChannelId_Red).points.front().x, 0.29f, 1e-5f);
    d.OnCurvesSliderChanged(1, 0.2f);
    EXPECT_NEAR(d.slRange->position(1), 0.31f, 1e-5f);
    EXPECT_NEAR(d.CurveStates().at(ChannelId_Red).points.back().x, 0.31f, 1e-5f);
    ASSERT_TRUE(e.settle());
}

TEST(LutEditorCurves, SizeChangeWithoutStatesAndClearBeforeTheFirstUpdate)
{
    // A LUT without curves opens without curve states.
    LutPtr lut = makeLut(16, 9, 1.0f, LutFileKind_CubeRange);
    lut->Reset1D(0);
    Editor e(false, lut, QStringLiteral("Cube only.cube"));
    Adj_LUTedit_UI& d = *e.dialog;
    ASSERT_TRUE(d.CurveStates().empty());
    const int count = e.params.editCount;
    // No curve state: a new table size changes nothing.
    d.sboxCurveSize->setValue(2048);
    EXPECT_EQ(d.sldrCurveSize->value(), 1500);
    EXPECT_FALSE(d.Dirty1D());
    EXPECT_FALSE(d.UpdateTimer().isActive());
    EXPECT_EQ(e.params.editCount, count);
    // Clear before an update applied the 1D stage does nothing.
    d.tabWidget->setCurrentWidget(d.tabCurves);
    dragCurve(d, ChannelId_Red, {{0.0f, 0.1f}, {1.0f, 1.0f}});
    ASSERT_FALSE(d.EditedLut()->apply1D);
    d.on_btnReset1D_clicked();
    EXPECT_EQ(d.CurveStates().size(), 1u);
    ASSERT_TRUE(e.settle());
    EXPECT_TRUE(d.EditedLut()->apply1D);
    EXPECT_EQ(d.EditedLut()->curves[0].size(), 2048u);
    EXPECT_NEAR(d.EditedLut()->curves[0][0], 0.1f, 1e-3f);
    // After it, Clear resets the stage and installs.
    const int before = e.params.editCount;
    d.on_btnReset1D_clicked();
    EXPECT_TRUE(d.CurveStates().empty());
    ASSERT_TRUE(e.settle());
    EXPECT_FALSE(e.params.lut->apply1D);
    EXPECT_EQ(e.params.editCount, before + 1);
    // The slider moves the spin box, piece by piece.
    d.sldrCurveSize->setValue(1750);
    EXPECT_EQ(d.sboxCurveSize->value(), 3072);
}

TEST(LutEditorCurves, RestoreBringsTheOpeningCurvesBack)
{
    LutPtr lut = makeLut(33, 9, 0.5f, LutFileKind_CubeRange);
    Editor e(false, lut, QStringLiteral("Mine.cube"));
    Adj_LUTedit_UI& d = *e.dialog;
    d.on_btnRestore1D_clicked(); // unchanged: nothing
    EXPECT_EQ(e.params.editCount, 0);
    d.chkAllChs->setChecked(false);
    dragCurve(d, ChannelId_Green, {{0.0f, 0.5f}, {1.0f, 0.5f}});
    d.sboxCurveSize->setValue(100);
    ASSERT_TRUE(e.settle());
    ASSERT_FALSE(e.params.lut->IsEqual(*lut));
    d.on_btnRestore1D_clicked();
    ASSERT_TRUE(e.settle());
    EXPECT_EQ(d.sboxCurveSize->value(), 33);
    EXPECT_TRUE(e.params.lut->IsEqual(*lut));
    EXPECT_EQ(d.CurveStates().size(), 3u);
}

TEST(LutEditorCurves, HistogramPicturesBehindTheCurve)
{
    Editor e(false, makeLut(16, 9), QStringLiteral("Mine.3dl"), 120, 90);
    Adj_LUTedit_UI& d = *e.dialog;
    // The image's red, green, blue and composite measurements.
    ASSERT_EQ(d.Histograms().size(), 4u);
    const Histogram* red = nullptr;
    for (const Histogram& h : d.Histograms()) {
        EXPECT_NE(h.channelId, 24);
        if (h.channelId == ChannelId_Red)
            red = &h;
    }
    ASSERT_NE(red, nullptr);
    // Each red value of the image's 120 columns is counted 90 times.
    int total = 0;
    for (int b : red->bins)
        total += b;
    EXPECT_EQ(total, 120 * 90);
    const QImage& picture = d.CurveBackground(ChannelId_Red);
    ASSERT_FALSE(picture.isNull());
    const int f = d.curveBox->frameWidth();
    EXPECT_EQ(picture.size(), QSize(d.curveBox->width() - 2 * f, d.curveBox->height() - 2 * f));
    EXPECT_EQ(picture, DrawHistogramImage(*red, picture.size(), ChannelCurveColor(ChannelId_Red, 0.3f)));
    // A resize drops the cache and draws at the new size.
    d.curveBox->setMinimumSize(320, 320);
    d.curveBox->resize(320, 320);
    QCoreApplication::processEvents();
    d.OnCurveBoxResized();
    EXPECT_EQ(d.CurveBackground(ChannelId_Red).size(),
              QSize(d.curveBox->width() - 2 * f, d.curveBox->height() - 2 * f));
    // No histogram for a channel: a null picture.
    Editor empty(false, makeLut(16, 9), QStringLiteral("Mine.3dl"), 0, 0);
    EXPECT_TRUE(empty.dialog->Histograms().empty());
    EXPECT_TRUE(empty.dialog->CurveBackground(ChannelId_Red).isNull());
}

// ---- the eyedropper ----

// lcms2's conversion of an 8-bit pixel from a profile to sRGB.
QColor lcmsToSrgb(const std::vector<char>& profileBytes, const std::uint8_t rgb[3])
{
    cmsHPROFILE from = cmsOpenProfileFromMem(profileBytes.data(), cmsUInt32Number(profileBytes.size()));
    cmsHPROFILE to = cmsCreate_sRGBProfile();
    cmsHTRANSFORM xf = cmsCreateTransform(from, TYPE_RGB_8, to, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    std::uint8_t out[3] = {};
    cmsDoTransform(xf, rgb, out, 1);
    cmsDeleteTransform(xf);
    cmsCloseProfile(to);
    cmsCloseProfile(from);
    return QColor(out[0], out[1], out[2]);
}

TEST(LutEditorEyedropper, ReadoutOfBothPixelsAndTheGridMarker)
{
    // An image in a gamma 1.8 RGB profile, so its display colour differs
    // from its working-space colour; one transparent corner.
    const cmsCIExyY white = {0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 1.8);
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE handle = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(gamma);
    cmsUInt32Number bytes = 0;
    ASSERT_TRUE(cmsSaveProfileToMem(handle, nullptr, &bytes));
    std::vector<char> data(bytes);
    ASSERT_TRUE(cmsSaveProfileToMem(handle, data.data(), &bytes));
    cmsCloseProfile(handle);
    CMM::cProfile::ptr_t profile(new CMM::cProfile);
    ASSERT_TRUE(profile->LoadFromMemory(data.data(), bytes));

    const int w = 80, h = 60;
    PixelPlane rgb = makeImage(w, h);
    PixelPlane image(kRGB | channelBit(ChannelId_Alpha), ChannelType_UInt8, ISize(w, h), profile);
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue})
        *image.channelForWrite(id) = *rgb.channel(id);
    std::vector<std::uint8_t> alpha(std::size_t(w) * h, 255);
    alpha[0] = 0; // (0, 0) transparent
    DataStorage::setData(*image.channelForWrite(ChannelId_Alpha), image.rect(), alpha.data(), unsigned(w));

    Lut3DParams params;
    params.name = QStringLiteral("Eye.3dl");
    params.lut = makeLut(16, 9);
    Adj_LUTedit_UI d(false);
    d.show();
    d.Open(params, image);
    ASSERT_TRUE(waitFor([&] { return d.IsReady(); }));

    // An opaque pixel: both readouts, the star, the grid's marker.
    const int x = 50, y = 20;
    const std::uint8_t px[3] = {sampleAt(image, ChannelId_Red, x, y), sampleAt(image, ChannelId_Green, x, y),
                                sampleAt(image, ChannelId_Blue, x, y)};
    d.OnEyeDropMoved(DataStorage::ColorExchange(), IPoint(x, y), false);
    EXPECT_EQ(d.labelOrigin->text(), QStringLiteral("RGB (%1,%2,%3)*").arg(px[0]).arg(px[1]).arg(px[2]));
    const QColor shown = d.currentOrigin->color();
    const QColor oracle = lcmsToSrgb(data, px);
    EXPECT_NEAR(shown.red(), oracle.red(), 1);
    EXPECT_NEAR(shown.green(), oracle.green(), 1);
    EXPECT_NEAR(shown.blue(), oracle.blue(), 1);
    EXPECT_FALSE(d.framePolarView->eyeDropMarker().isNull());
    // The result pixel is read from the result pyramid (unchanged before a
    // preview, so the same here).
    EXPECT_EQ(d.labelRColor->text(), d.labelOrigin->text());

    // Outside the image: the marker goes, the readouts stay.
    const QString before = d.labelOrigin->text();
    d.OnEyeDropMoved(DataStorage::ColorExchange(), IPoint(w, 5), false);
    EXPECT_TRUE(d.framePolarView->eyeDropMarker().isNull());
    EXPECT_EQ(d.labelOrigin->text(), before);
    d.OnEyeDropMoved(DataStorage::ColorExchange(), IPoint(x, y), false);
    EXPECT_FALSE(d.framePolarView->eyeDropMarker().isNull());
    // A transparent pixel: empty readout, no marker.
    d.OnEyeDropMoved(DataStorage::ColorExchange(), IPoint(0, 0), true);
    EXPECT_EQ(d.labelOrigin->text(), QStringLiteral("RGB (,,)"));
    EXPECT_TRUE(d.framePolarView->eyeDropMarker().isNull());
}

TEST(LutEditorEyedropper, WorkingSpacePixelHasNoStar)
{
    Editor e(false, makeLut(16, 9), QStringLiteral("Mine.3dl"), 64, 48);
    Adj_LUTedit_UI& d = *e.dialog;
    d.OnEyeDropMoved(DataStorage::ColorExchange(), IPoint(10, 30), false);
    EXPECT_EQ(d.labelOrigin->text(), QStringLiteral("RGB (%1,%2,%3)")
                                         .arg(sampleAt(e.image, ChannelId_Red, 10, 30))
                                         .arg(sampleAt(e.image, ChannelId_Green, 10, 30))
                                         .arg(sampleAt(e.image, ChannelId_Blue, 10, 30)));
}

} // namespace
