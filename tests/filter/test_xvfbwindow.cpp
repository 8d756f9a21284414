// The main window as a person first sees it, on a private X server with the
// real driver and the product's default style: the host's photograph in
// the image view (the view's pixels match the photograph), the top bar and
// the tool column with their icons, the right panel. A screenshot of the
// whole screen is written to the build folder for a person to look at.

#include "filter/ui/PluginUI.h"
#include "filter/ui/PluginUIForm.h"

#include "dataview/window/ImageWindow.h"
#include "gpu/FastViewport.h"
#include "datastorage/plane/PlaneImage.h"
#include "gpu/widget/GPUWidget.h"
#include "kernel/IlvexApplication.h"
#include "style/StyleCatalogue.h"

#include "WindowHarness.h"
#include "../dataview/XvfbWindowSupport.h"
#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QToolButton>

#include <cmath>
#include <cstdio>

using namespace Ilvex;

namespace {

TestSupport::TestSandbox sandbox({.prefix = "ilvex-xvfbwindow-test", .platform = "xcb", .untranslated = true});


struct AppName {
    static constexpr const char* value = "XvfbWindowTest";
};
using WindowApp = TestSupport::OfflineApplication<AppName>;

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<WindowApp>("filter_xvfbwindow_test"));

// The photograph as an opaque 8-bit RGBA host image.
DataStorage::PixelPlane Photograph(QImage& out)
{
    QImage image(QStringLiteral(ILVEX_SAMPLES_DIR "/coffee.png"));
    EXPECT_FALSE(image.isNull());
    out = image.scaled(480, 360, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
    DataStorage::PixelPlane plane;
    GPU::QImageToPixelPlane(plane, out);
    return plane;
}

TEST(XvfbWindow, FirstLook)
{
    Style::applyStyleAndScale(Style::createStyle(Style::defaultStyleName()), 1.0);
    QImage photo;
    WindowHarness::Window w(Photograph(photo));
    PluginUI& ui = *w.ui;
    DataView::ImageWindow& view = *w.form().mainView;
    ui.resize(1280, 860);
    ui.move(0, 0);
    ui.show();
    GPU::GPUWidget* gpu = view.GetGPUWidget();
    ASSERT_TRUE(XvfbSupport::WaitForContext(&ui, gpu)) << "no GL context on the X server";
    view.SetImagePivotZoom(DPoint(photo.width() / 2.0, photo.height() / 2.0), 1.0, true);
    XvfbSupport::Settle(
        [&] {
            int pending = 0;
            for (int i = 0; i < 2; ++i)
                if (GPU::FastViewport* vp = view.GetViewportAt(i))
                    pending += XvfbSupport::PendingCells(vp);
            return pending;
        },
        {gpu});

    // The view shows the photograph at zoom 1: its pixels at a few image
    // points, read back from the view's own context.
    XvfbSupport::GLFrame frame;
    frame.Read(gpu);
    ASSERT_FALSE(HasFatalFailure());
    int matched = 0, probed = 0;
    for (int y = 60; y < photo.height() - 60; y += 60)
        for (int x = 60; x < photo.width() - 60; x += 60) {
            const DPoint v = view.ImageToViewport(DPoint(x + 0.5, y + 0.5));
            const int vx = int(std::floor(v.x)), vy = int(std::floor(v.y));
            if (vx < 0 || vy < 0 || vx >= frame.width || vy >= frame.height)
                continue;
            ++probed;
            const QRgb p = photo.pixel(x, y);
            if (XvfbSupport::Near(frame.Pixel(vx, vy), {qRed(p), qGreen(p), qBlue(p)}, 6))
                ++matched;
        }
    ASSERT_GT(probed, 10);
    EXPECT_GE(matched, probed - 1) << "the view does not show the host image";

    // The manual tools and the commands carry their icons and are shown.
    for (QToolButton* b : {w.form().btnQuickBrush, w.form().btnMagicBrush, w.form().btnSelectMenu,
                           w.form().btnHandTool, w.form().btnOK, w.form().btnUndo})
        EXPECT_TRUE(b->isVisible() && !b->icon().isNull()) << b->objectName().toStdString();

    // The whole screen as a person sees it.
    const QString shot = QStringLiteral(ILVEX_SHOT_DIR "/main-window.png");
    QFile::remove(shot);
    XvfbSupport::Settle([] { return 0; }, {gpu});
    const int rc = QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot});
    ASSERT_EQ(rc, 0) << "ImageMagick's import failed";
    const QImage screen(shot);
    ASSERT_FALSE(screen.isNull());
    std::printf("[xvfbwindow] saved %s (%dx%d)\n", qPrintable(shot), screen.width(), screen.height());
    // The screenshot holds the window: its view's centre shows the photograph.
    const QPoint centre = gpu->mapToGlobal(gpu->rect().center());
    const DPoint imageAtCentre = view.ViewportToImage(DPoint(gpu->width() / 2, gpu->height() / 2));
    const QRgb want = photo.pixel(std::clamp(int(imageAtCentre.x), 0, photo.width() - 1),
                                  std::clamp(int(imageAtCentre.y), 0, photo.height() - 1));
    const QRgb got = screen.pixel(centre);
    EXPECT_TRUE(XvfbSupport::Near({qRed(got), qGreen(got), qBlue(got)}, {qRed(want), qGreen(want), qBlue(want)}, 12));
}

} // namespace
