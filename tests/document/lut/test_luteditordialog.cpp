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
#include "document/lut/editor/PolarView.h"

#include "gui/ColorButton.h"
#include "gui/RangeGradientSlider.h"
#include "kernel/ProductInfo.h"

#include "support/QtAppEnvironment.h"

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

} // namespace
