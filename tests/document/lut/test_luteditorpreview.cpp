// The LUT editor's update and preview on a private X server: one update per
// burst of edits, the 5 ms retry while the preview runs, the cancel of a
// running preview by an edit, which tiles a run renders (only the visible
// ones, only those not yet rendered for the same level, edit and method),
// the pyramid level of the zoom, the preview's pixels against the LUT's own
// per-colour mapping, the sample view's zoom list, and destroying the dialog
// while its preview renders. Also runs under ThreadSanitizer.

#include "LutEditorHarness.h"

#include "document/lut/Lut3DKernel.h"

#include "dataview/window/ImageWindow.h"
#include "gpu/FastViewport.h"

#include "support/QtAppEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>

namespace {

using namespace LutEditorTest;

const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QApplication>("doc_luteditorpreview_test"));

IRect visibleRect(Adj_LUTedit_UI& d)
{
    const auto v = d.viewSample->GetViewport()->GetVisibleImageRect(&d.ResultPyramid(), true);
    return IRect(int(std::floor(v.left)), int(std::floor(v.top)), int(std::ceil(v.right)), int(std::ceil(v.bottom)));
}

bool coversRect(const RectRegion& region, const IRect& r)
{
    RectRegion rest;
    rest.add(r);
    for (const IRect& q : region.rects())
        rest.subtract(q);
    return rest.isEmpty();
}

bool intersects(const RectRegion& a, const RectRegion& b)
{
    for (const IRect& p : a.rects())
        for (const IRect& q : b.rects())
            if (p.overlaps(q))
                return true;
    return false;
}

TEST(LutEditorUpdate, BurstOfEditsGivesOneUpdate)
{
    Editor e(false, makeLut(16, 9));
    Adj_LUTedit_UI& d = *e.dialog;
    QSignalSpy updates(&d, &LutEditorBase::DefferedUpdate);
    // Two grid edits and a cube size within a few milliseconds.
    d.OnCubeGridChanged();
    d.sboxCubeSize->setValue(17);
    d.OnCubeGridChanged();
    EXPECT_EQ(updates.count(), 0);
    EXPECT_EQ(d.UpdateTimer().interval(), 50);
    ASSERT_TRUE(e.settle());
    EXPECT_EQ(updates.count(), 1);
    EXPECT_EQ(e.params.editCount, 1);
    EXPECT_EQ(e.params.lut.get(), d.InstalledLut().get());
    EXPECT_EQ(e.params.lut->grid.size(), 17);
    // The installed LUT is a copy of the edited one, not the same object.
    EXPECT_NE(d.InstalledLut().get(), d.EditedLut().get());
    EXPECT_TRUE(d.InstalledLut()->IsEqual(*d.EditedLut()));
    // Edits before the dialog is ready start nothing.
    Lut3DParams params;
    params.name = QStringLiteral("x.3dl");
    params.lut = makeLut(9, 5);
    const PixelPlane image = makeImage(32, 32);
    Adj_LUTedit_UI early(false);
    early.Open(params, image);
    early.OnCubeGridChanged();
    early.OnDefferedUpdate();
    EXPECT_FALSE(early.UpdateTimer().isActive());
    EXPECT_EQ(params.editCount, 0);
}

TEST(LutEditorUpdate, BusyPreviewGetsOneRetryAtATime)
{
    Editor e(false, makeLut(16, 9));
    Adj_LUTedit_UI& d = *e.dialog;
    ASSERT_TRUE(e.settle());
    QSignalSpy updates(&d, &LutEditorBase::DefferedUpdate);
    // A run whose end has not been handled yet.
    d.Preview().busy = true;
    d.OnDefferedUpdate();
    d.OnDefferedUpdate();
    d.OnDefferedUpdate();
    EXPECT_TRUE(d.RetryPending());
    EXPECT_EQ(updates.count(), 0);
    // The retry finds it still busy and schedules the next one.
    QThread::msleep(8);
    QCoreApplication::processEvents();
    EXPECT_TRUE(d.RetryPending());
    EXPECT_EQ(updates.count(), 0);
    // Once the end is handled the next retry installs, exactly once.
    d.Preview().busy = false;
    ASSERT_TRUE(waitFor([&] { return !d.RetryPending(); }));
    EXPECT_EQ(updates.count(), 1);
    ASSERT_TRUE(e.settle());
    QThread::msleep(20);
    QCoreApplication::processEvents();
    EXPECT_EQ(updates.count(), 1);
    EXPECT_EQ(e.params.editCount, 1);
}

TEST(LutEditorUpdate, EditCancelsARunningPreviewAtOnce)
{
    Editor e(false, makeLut(16, 65));
    Adj_LUTedit_UI& d = *e.dialog;
    ASSERT_TRUE(e.settle());
    // A long run over a large float image, as viewAreaChanged starts one.
    Adj_LUTedit_UI::PreviewThread& t = d.Preview();
    t.busy = true;
    t.source = PixelPlane(kRGB, ChannelType_Float, ISize(3000, 3000));
    RectRegion all;
    all.add(t.source.rect());
    t.request = Adj_LUTedit_UI::PreviewThread::sRequest{all, 0, 12345, makeLut(1024, 65), true};
    t.done = false;
    t.progress.reset();
    t.start();
    QSignalSpy updates(&d, &LutEditorBase::DefferedUpdate);
    QElapsedTimer clock;
    clock.start();
    d.radioTrilinear->click(); // an update at once
    EXPECT_TRUE(t.progress.cancel.load());
    EXPECT_EQ(updates.count(), 0); // not while the run reads its LUT
    ASSERT_TRUE(waitFor([&] { return updates.count() == 1; }));
    // The run stopped early: it rendered nothing of its request.
    EXPECT_FALSE(t.lastRequest.editCount == 12345);
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_TRUE(e.params.trilinear);
    ASSERT_TRUE(e.settle());
}

TEST(LutEditorUpdate, FlushInstallsAPendingEditAtOnceEvenWhileAPreviewRuns)
{
    Editor e(false, makeLut(16, 9));
    Adj_LUTedit_UI& d = *e.dialog;
    ASSERT_TRUE(e.settle());
    // Nothing pending: nothing installed.
    EXPECT_TRUE(d.FlushPendingUpdate());
    EXPECT_EQ(e.params.editCount, 0);
    // A cube size typed a moment ago, while a long preview runs.
    Adj_LUTedit_UI::PreviewThread& t = d.Preview();
    t.busy = true;
    t.source = PixelPlane(kRGB, ChannelType_Float, ISize(3000, 3000));
    RectRegion all;
    all.add(t.source.rect());
    t.request = Adj_LUTedit_UI::PreviewThread::sRequest{all, 0, 999, makeLut(1024, 65), true};
    t.done = false;
    t.progress.reset();
    t.start();
    d.sboxCubeSize->setValue(16);
    ASSERT_TRUE(d.UpdateTimer().isActive());
    EXPECT_TRUE(d.FlushPendingUpdate());
    EXPECT_EQ(e.params.editCount, 1);
    EXPECT_EQ(e.params.lut->grid.size(), 16);
    EXPECT_FALSE(d.RetryPending());
    ASSERT_TRUE(e.settle());
    EXPECT_EQ(e.params.editCount, 1);
}

TEST(LutEditorPreview, ViewChangeBetweenARunsEndAndItsHandlingIsNotLost)
{
    Editor e(false, makeLut(16, 9), QStringLiteral("Mine.3dl"), 1500, 1100);
    Adj_LUTedit_UI& d = *e.dialog;
    d.viewSample->SetImageZoom(1.0);
    d.OnDefferedUpdate();
    ASSERT_TRUE(e.settle());
    Adj_LUTedit_UI::PreviewThread& t = d.Preview();
    // A run has ended; its finished call is still in the queue.
    const DPoint pivot = d.viewSample->GetImagePivot();
    d.viewSample->SetImagePivot(DPoint(pivot.x + 400, pivot.y));
    t.busy = true;
    d.viewAreaChanged(); // must not be dropped
    EXPECT_TRUE(t.restart);
    d.previewFinishEvent();
    ASSERT_TRUE(e.settle());
    EXPECT_TRUE(coversRect(t.validRegion, visibleRect(d)));
}

TEST(LutEditorPreview, RendersVisibleTilesOnceAndTheWholeAreaAfterAnEdit)
{
    Editor e(false, makeLut(16, 9), QStringLiteral("Mine.3dl"), 1500, 1100);
    Adj_LUTedit_UI& d = *e.dialog;
    d.viewSample->SetImageZoom(1.0);
    ASSERT_TRUE(e.settle());
    d.OnDefferedUpdate(); // install and render the visible area
    ASSERT_TRUE(e.settle());
    Adj_LUTedit_UI::PreviewThread& t = d.Preview();
    const IRect first = visibleRect(d);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_LT(first.width(), 1500) << "the view must not show the whole image";
    EXPECT_EQ(t.lastRequest.level, 0);
    EXPECT_EQ(t.lastRequest.editCount, e.params.editCount);
    EXPECT_TRUE(coversRect(t.validRegion, first));
    // Tiles rounded outward to 64 but clipped to the visible area's bounds:
    // nothing outside the view.
    EXPECT_EQ(t.validRegion.bounds(), first);
    EXPECT_TRUE(t.pendingRegion.isEmpty());
    const RectRegion before = t.validRegion;
    const int runs = t.renderedRuns;

    // The same view again renders nothing.
    d.viewAreaChanged();
    ASSERT_TRUE(e.settle());
    EXPECT_EQ(t.renderedRuns, runs);

    // Scrolling renders only the newly uncovered tiles.
    const DPoint pivot = d.viewSample->GetImagePivot();
    d.viewSample->SetImagePivot(DPoint(pivot.x + 300, pivot.y + 200));
    QCoreApplication::processEvents();
    d.viewAreaChanged();
    ASSERT_TRUE(e.settle());
    const IRect second = visibleRect(d);
    ASSERT_NE(second.left, first.left);
    EXPECT_EQ(t.renderedRuns, runs + 1);
    EXPECT_FALSE(intersects(t.lastRequest.region, before));
    EXPECT_TRUE(coversRect(t.validRegion, second));

    // A new method renders the whole visible area again.
    d.radioTrilinear->click();
    ASSERT_TRUE(e.settle());
    EXPECT_TRUE(t.lastRequest.trilinear);
    EXPECT_TRUE(coversRect(t.lastRequest.region, second));
}

TEST(LutEditorPreview, PixelsFollowTheLutsOwnMapping)
{
    Editor e(false, makeLut(33, 9, 0.5f), QStringLiteral("Mine.3dl"), 300, 200);
    Adj_LUTedit_UI& d = *e.dialog;
    d.viewSample->SetImageZoom(1.0);
    ASSERT_TRUE(e.settle());
    d.OnDefferedUpdate();
    ASSERT_TRUE(e.settle());
    const IRect vis = visibleRect(d);
    ASSERT_FALSE(vis.isEmpty());
    const PixelPlane shown(d.ResultPyramid().level(0));
    const cLUT_1D3_3D& lut = *e.params.lut;
    int checked = 0;
    for (int y = vis.top; y < vis.bottom; y += 7)
        for (int x = vis.left; x < vis.right; x += 11) {
            const float in[3] = {sampleAt(e.image, ChannelId_Red, x, y) / 255.0f,
                                 sampleAt(e.image, ChannelId_Green, x, y) / 255.0f,
                                 sampleAt(e.image, ChannelId_Blue, x, y) / 255.0f};
            float out[3];
            lut.MapInput(in, out, e.params.trilinear);
            const ChannelId ids[3] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(sampleAt(shown, ids[c], x, y), std::clamp(out[c], 0.0f, 1.0f) * 255.0f, 1.0)
                    << x << "," << y << " channel " << c;
            ++checked;
        }
    EXPECT_GT(checked, 50);
    // "Original" shows the unchanged image; the preview still renders into
    // the result.
    d.checkBefore->click();
    EXPECT_TRUE(d.viewSample->GetViewport()->IsSourceVisible(&d.SourcePyramid()));
    EXPECT_FALSE(d.viewSample->GetViewport()->IsSourceVisible(&d.ResultPyramid()));
    const int runs = d.Preview().renderedRuns;
    d.radioTrilinear->click();
    ASSERT_TRUE(e.settle());
    EXPECT_EQ(d.Preview().renderedRuns, runs + 1);
}

TEST(LutEditorPreview, ZoomChoosesThePyramidLevel)
{
    Editor e(false, makeLut(16, 9), QStringLiteral("Mine.3dl"), 1600, 1200);
    Adj_LUTedit_UI& d = *e.dialog;
    struct Case {
        int percent;
        int level;
    };
    for (const Case c : {Case{100, 0}, Case{50, 1}, Case{25, 2}, Case{75, 0}, Case{10, 3}}) {
        d.zoomSample(c.percent);
        QCoreApplication::processEvents();
        ASSERT_TRUE(e.settle()) << c.percent;
        d.radioTrilinear->setChecked(!d.radioTrilinear->isChecked());
        d.OnDefferedUpdate();
        ASSERT_TRUE(e.settle()) << c.percent;
        EXPECT_NEAR(d.viewSample->GetZoom(), c.percent / 100.0, 1e-9) << c.percent;
        EXPECT_EQ(d.Preview().lastRequest.level, c.level) << c.percent;
        EXPECT_EQ(d.ResultPyramid().baseLevel(), c.level) << c.percent;
    }
}

TEST(LutEditorPreview, FitAndFillFollowResizesAPercentageDoesNot)
{
    Editor e(false, makeLut(16, 9), QStringLiteral("Mine.3dl"), 1600, 1200);
    Adj_LUTedit_UI& d = *e.dialog;
    const int fill = d.cbSampleZoom->findData(-1);
    const int fit = d.cbSampleZoom->findData(-2);
    const int hundred = d.cbSampleZoom->findData(100);
    EXPECT_EQ(d.cbSampleZoom->currentIndex(), fill);
    // Fit: the whole image in the view; a resize fits again.
    d.cbSampleZoom->setCurrentIndex(fit);
    emit d.cbSampleZoom->activated(fit);
    const double fitZoom = d.viewSample->GetZoom();
    EXPECT_LT(fitZoom, 1.0);
    d.resize(d.width() + 200, d.height());
    QCoreApplication::processEvents();
    EXPECT_GT(d.viewSample->GetZoom(), fitZoom);
    // A percentage stays on resize.
    d.cbSampleZoom->setCurrentIndex(hundred);
    emit d.cbSampleZoom->activated(hundred);
    EXPECT_NEAR(d.viewSample->GetZoom(), 1.0, 1e-9);
    d.resize(d.width() - 150, d.height());
    QCoreApplication::processEvents();
    EXPECT_NEAR(d.viewSample->GetZoom(), 1.0, 1e-9);
    ASSERT_TRUE(e.settle());
}

TEST(LutEditorPreview, DestroyingTheDialogWhilePreviewRendersIsClean)
{
    for (int round = 0; round < 3; ++round) {
        auto e = std::make_unique<Editor>(false, makeLut(64, 33), QStringLiteral("Mine.3dl"), 1200, 900);
        Adj_LUTedit_UI& d = *e->dialog;
        d.viewSample->SetImageZoom(1.0);
        QCoreApplication::processEvents();
        d.radioTrilinear->click();
        // Whatever is running now (the preview, the grid's jobs) is stopped
        // and joined by the destructor.
        e->dialog.reset();
        e.reset();
        QCoreApplication::processEvents();
    }
    SUCCEED();
}

} // namespace
