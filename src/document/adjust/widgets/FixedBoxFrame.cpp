/*
 * Draws one box over an image by giving a decoration a fixed shape and changing only its transform
 * as the view moves. Show sets the shape from the box size, places it, connects it to the active
 * viewport and subscribes to the window's view signals. Each signal recomputes the transform from
 * the current origin and scale. Hide undoes the connections, and the decoration itself is kept for
 * the next Show.
 */
#include "document/adjust/widgets/FixedBoxFrame.h"

#include "dataview/window/ImageWindow.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"
#include "style/ExtendedColor.h"

#include <QTransform>

namespace Ilvex::Document {

namespace {

// Plain lines (no stripes, no inversion), above the image and the tools'
// own markers.
constexpr int OutlineStyle = 2;
constexpr int OutlineLayer = 4;
constexpr int BoxShape = 1;

} // namespace

cFixedBoxFrame::cFixedBoxFrame() = default;

cFixedBoxFrame::~cFixedBoxFrame()
{
    // A viewport still drawing the decoration must let go of it first.
    disconnectViewport();
}

void cFixedBoxFrame::disconnectViewport()
{
    // viewport_ is null if the viewport was destroyed meanwhile, and then there is nothing to
    // disconnect from.
    if (decoration_ && viewport_ && viewport_->IsConnected(decoration_.get()))
        viewport_->DisconnectDecoration(decoration_.get());
    viewport_ = nullptr;
}

DataView::ImageWindow* cFixedBoxFrame::GetWindow() const { return window_.data(); }

bool cFixedBoxFrame::IsShown() const { return decoration_ && decoration_->IsVisible(); }

void cFixedBoxFrame::createDecoration()
{
    decoration_ = std::make_unique<GPU::Decoration>();
    decoration_->Reset(OutlineStyle, false, OutlineLayer, 1.0f);
    decoration_->SetColor(Style::extendedColor(Style::HighLightDecorationColor, QColor(0, 116, 214)));
    // The area starts with no extent; Show gives it the size of the box through the same BoxShape.
    decoration_->AddArea(false, true, BoxShape, 0, 0, 0, 0);
    decoration_->RecalcBounds();
}

void cFixedBoxFrame::Show(DataView::ImageWindow* window, const IRect& box)
{
    if (!window)
        return;
    if (!decoration_)
        createDecoration();
    if (decoration_->IsVisible())
        return;
    decoration_->SetVisible(true);
    // Both members must be set before updateViewportDecoration below, which reads the window and
    // the box corner from them.
    window_ = window;
    box_ = box;
    decoration_->BeginUpdate();
    // Corners inclusive: the outline covers the box's pixels exactly.
    decoration_->SetArea(BoxShape, false, 0, 0, box.right - box.left - 1, box.bottom - box.top - 1);
    decoration_->EndUpdate();
    updateViewportDecoration();
    viewport_ = window->GetActiveViewport();
    if (viewport_)
        viewport_->ConnectDecoration(decoration_.get(), 1, nullptr);
    connect(window, &DataView::ImageWindow::ImageZoomed, this, &cFixedBoxFrame::updateViewportDecoration);
    connect(window, &DataView::ImageWindow::ViewportMoved, this, &cFixedBoxFrame::updateViewportDecoration);
    connect(window, &DataView::ImageWindow::ViewportSized, this, &cFixedBoxFrame::updateViewportDecoration);
}

void cFixedBoxFrame::Hide()
{
    if (!window_ || !decoration_ || !decoration_->IsVisible())
        return;
    decoration_->SetVisible(false);
    disconnectViewport();
    // Show connects these signals each time it runs, so leaving them connected would run the slot
    // twice per signal after the next Show.
    disconnect(window_.data(), &DataView::ImageWindow::ImageZoomed, this, &cFixedBoxFrame::updateViewportDecoration);
    disconnect(window_.data(), &DataView::ImageWindow::ViewportMoved, this, &cFixedBoxFrame::updateViewportDecoration);
    disconnect(window_.data(), &DataView::ImageWindow::ViewportSized, this, &cFixedBoxFrame::updateViewportDecoration);
}

void cFixedBoxFrame::updateViewportDecoration()
{
    // With no image or no active viewport the last transform stays in place.
    if (!window_ || !window_->HasImage() || !decoration_)
        return;
    const GPU::FastViewport* vp = window_->GetActiveViewport();
    if (!vp)
        return;
    const DPoint origin = vp->ImageToViewport(DPoint(0, 0));
    const DPoint scale = vp->GetScale();
    // A shape point (u, v) lands at origin + scale * (box corner + (u, v)).
    decoration_->SetTransform(QTransform(scale.x, 0, 0, 0, scale.y, 0, origin.x + scale.x * box_.left,
                                         origin.y + scale.y * box_.top, 1));
}

} // namespace Ilvex::Document
