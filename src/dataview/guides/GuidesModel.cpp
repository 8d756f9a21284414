/*
 * Draws the grid, the pixel grid and the guidelines as line shapes over the image viewports,
 * places and repaints the rulers, and works out how far a point or rectangle must move to snap.
 * State changes redraw through the Draw methods, which fill the shared scratch lists majorLines_
 * and minorLines_ and hand them to a decoration, so their contents do not outlast the next draw.
 * Snapping runs from SnapPoint or SnapRect through SnapPoints and snapPass, which leaves its
 * matches in records_ for ShowSnapMarker. Snapping to guidelines reads the visible segments that
 * DrawGuides last computed, so the guides have to be drawn before they can attract a point.
 */
#include "dataview/guides/GuidesModel.h"

#include "dataview/guides/CornerWidget.h"
#include "dataview/guides/MouseInfoPanel.h"
#include "dataview/guides/Ruler.h"
#include "dataview/window/ImageWindow.h"
#include "dataview/window/ImageWindowLayout.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"
#include "kernel/DialogProvider.h"
#include "style/ExtendedColor.h"
#include "style/base/IlvexStyle.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Ilvex::DataView {

namespace {

using DRect = Detail::RectT<double>;

// Half away from zero, as the viewport rounds its integer mappings.
double roundAway(double v) { return std::round(v); }

// Replaces whatever d held. The new decoration is not attached to a viewport here; callers first
// add their empty shapes and then pass it to connectTo.
void makeDecoration(std::unique_ptr<GPU::Decoration>& d, int layer)
{
    d = std::make_unique<GPU::Decoration>();
    d->Reset(2, false, layer, 1.0f);
}

// Does nothing for a missing viewport or decoration, or when the two are already connected, so
// callers need not check first.
void connectTo(GPU::FastViewport* vp, GPU::Decoration* d)
{
    if (vp && d && !vp->IsConnected(d))
        vp->ConnectDecoration(d, 1, nullptr);
}

void disconnectFrom(GPU::FastViewport* vp, GPU::Decoration* d)
{
    if (vp && d && vp->IsConnected(d))
        vp->DisconnectDecoration(d);
}

// One update of a line shape with id 1: visibility, opacity, colour,
// stipple and the segments (pairs of points).
void setLines(GPU::Decoration* d, int id, bool visible, float opacity, const QColor& color, int stipple,
              const std::vector<DPoint>& lines)
{
    d->SetShapeOpacity(id, opacity);
    d->SetShapeColor(id, color);
    d->SetShapeStipple(id, stipple);
    // The count is in points, so it is twice the number of segments.
    d->SetLines(id, lines.data(), int(lines.size()));
    // Visibility belongs to the whole decoration, not to shape id: hiding the major grid lines
    // hides the minor ones with them.
    d->SetVisible(visible);
}

} // namespace

// The thresholds of one snap (image pixels per axis), whether some x or y
// candidate was taken, and the caller's flags.
struct GuidesModel::SnapPass {
    // Both start at the largest distance that may still snap and shrink to that of the best match,
    // so after snapPass they tell the caller how near the match was.
    double dX = 0.0;
    double dY = 0.0;
    bool tookX = false;
    bool tookY = false;
    // Two ints, x then y, owned by the caller and shared by the passes of one SnapPoints call.
    int* snapped = nullptr;
};

// Without a window there are no rulers, and without a master viewport no decorations; the other
// methods test for these nulls. Each decoration gets its empty shapes before it is connected, and
// later draws only replace the lines in them.
GuidesModel::GuidesModel(ImageWindow* window) : window_(window)
{
    rulerStyle_.background = Style::extendedColor(49, Qt::white);
    rulerStyle_.ticks = Style::extendedColor(50, Qt::black);
    rulerStyle_.marker = Style::extendedColor(51, QColor(136, 136, 136));
    if (window_) {
        rulers_[1] = new Ruler(2, this, window_);
        rulers_[0] = new Ruler(1, this, window_);
        corner_ = new CornerWidget(this, window_);
        for (QWidget* w : {static_cast<QWidget*>(rulers_[0]), static_cast<QWidget*>(rulers_[1]),
                           static_cast<QWidget*>(corner_)})
            w->hide();
    }
    GPU::FastViewport* master = viewportAt(0);
    if (!master)
        return;
    setUpGridDecorations(0);
    makeDecoration(guidesDeco_, 2);
    guidesDeco_->AddLines(nullptr, 0, true, 1);
    guidesDeco_->RecalcBounds();
    makeDecoration(marker_, 3);
    marker_->SetColor(QColor(255, 0, 255, 255));
    marker_->AddLines(nullptr, 0, true, 1);
    marker_->RecalcBounds();
    connectTo(master, gridDeco_[0].get());
    connectTo(master, pixelGridDeco_[0].get());
    connectTo(master, guidesDeco_.get());
    connectTo(master, marker_.get());
    // The second viewport may not exist yet; ConnectSecondViewport then does this step later, and
    // secondConnected_ keeps it from being done twice.
    if (viewportAt(1)) {
        setUpGridDecorations(1);
        connectTo(viewportAt(1), gridDeco_[1].get());
        connectTo(viewportAt(1), pixelGridDeco_[1].get());
        secondConnected_ = true;
    }
}

// The viewports were handed plain pointers to decorations that this object owns, so they are
// detached here, before the members are destroyed.
GuidesModel::~GuidesModel()
{
    GPU::FastViewport* master = viewportAt(0);
    disconnectFrom(master, gridDeco_[0].get());
    disconnectFrom(master, pixelGridDeco_[0].get());
    disconnectFrom(master, guidesDeco_.get());
    disconnectFrom(master, marker_.get());
    if (secondConnected_) {
        disconnectFrom(viewportAt(1), gridDeco_[1].get());
        disconnectFrom(viewportAt(1), pixelGridDeco_[1].get());
    }
}

GPU::FastViewport* GuidesModel::viewportAt(int index) const
{
    return window_ ? window_->GetViewportAt(index) : nullptr;
}

// Shape 1 takes the major lines and shape 2 the minor ones. DrawGrid sets the opacity of shape 1
// at each draw but not that of shape 2, so the 0.4 given here is what makes minor lines fainter.
void GuidesModel::setUpGridDecorations(int index)
{
    makeDecoration(gridDeco_[index], 2);
    gridDeco_[index]->SetOpacity(0.8f);
    gridDeco_[index]->AddLines(nullptr, 0, true, 1);
    gridDeco_[index]->SetOpacity(0.4f);
    gridDeco_[index]->AddLines(nullptr, 0, true, 2);
    gridDeco_[index]->RecalcBounds();
    makeDecoration(pixelGridDeco_[index], 0);
    pixelGridDeco_[index]->AddLines(nullptr, 0, true, 1);
    pixelGridDeco_[index]->RecalcBounds();
}

// Gives null for an index other than 0 or 1, and also for 1 until the second viewport has been set
// up.
GPU::Decoration* GuidesModel::GetGridDecoration(int index) const
{
    return index == 0 || index == 1 ? gridDeco_[index].get() : nullptr;
}

GPU::Decoration* GuidesModel::GetPixelGridDecoration(int index) const
{
    return index == 0 || index == 1 ? pixelGridDeco_[index].get() : nullptr;
}

// Only the rulers repaint at once; the grid takes up the new resolution the next time DrawGrid
// runs.
void GuidesModel::SetResolution(const DPoint& resolution)
{
    if (resolution.x != resolution_.x || resolution.y != resolution_.y) {
        resolution_ = resolution;
        RedrawRulers();
    }
}

// The origin is in image pixels. It shifts the ruler zero and the grid, while guidelines and pixel
// grid do not depend on it and are left alone. Returns false, with nothing redrawn, when the
// origin is unchanged.
bool GuidesModel::MoveOrigin(const IPoint& origin)
{
    if (origin == origin_)
        return false;
    origin_ = origin;
    RedrawRulers();
    DrawGrid(0);
    DrawGrid(1);
    return true;
}

// ---- rulers

int GuidesModel::RulerThickness() const { return int(13 * Style::scaleFactor()); }

void GuidesModel::RedrawRulers()
{
    ++rulerRepaints_;
    if (corner_)
        corner_->update();
    for (Ruler* r : rulers_)
        if (r) {
            // A changed scale or unit needs the dirty mark as well as a repaint;
            // SetCursorPosition, which only moves the pointer mark, calls update alone.
            r->MarkDirty();
            r->update();
        }
}

// Orientations count from 1 while the array counts from 0; other values give null.
Ruler* GuidesModel::GetRuler(int orientation) const
{
    return orientation == 1 ? rulers_[0] : orientation == 2 ? rulers_[1] : nullptr;
}

void GuidesModel::SetRulerUnit(int unit)
{
    // Units run from 0 to 6. An unknown or unchanged unit is dropped here, so the window's signal
    // goes out only on a real change.
    if (unit < 0 || unit > 6 || unit == rulerStyle_.unit)
        return;
    rulerStyle_.unit = unit;
    RedrawRulers();
    if (window_)
        emit window_->InternalAssistantChanged();
}

// Cuts the ruler strips off area in place, so the caller gets back what remains for the image.
// With hidden rulers area stays as it was. The corner and both rulers are created together, so
// testing the corner covers all three.
void GuidesModel::LayoutRulers(QRect& area)
{
    if (!corner_)
        return;
    if (!rulersVisible_) {
        rulers_[0]->hide();
        rulers_[1]->hide();
        corner_->hide();
        return;
    }
    const int d = RulerThickness();
    const int L = area.left();
    const int T = area.top();
    // QRect built from two points includes both. With L = T = 0 and d = 13 the corner covers 0 to
    // 11 each way, the top ruler starts at x = 12 and is 13 pixels high, and the left ruler starts
    // at y = 12, so the two rulers share pixel (12, 12). The image area then begins at 13.
    corner_->setGeometry(QRect(QPoint(L, T), QPoint(L + d - 2, T + d - 2)));
    rulers_[0]->setGeometry(QRect(QPoint(L + d - 1, T), QPoint(area.right() - 2, T + d - 1)));
    area.setTop(T + d);
    // Uses area.top() after it has moved down past the top ruler, so this line must follow setTop.
    rulers_[1]->setGeometry(QRect(QPoint(L, area.top() - 1), QPoint(L + d - 1, area.bottom() - 2)));
    area.setLeft(L + d);
    corner_->show();
    rulers_[0]->show();
    rulers_[1]->show();
    RedrawRulers();
    for (int i = 0; i < 2; ++i) {
        DrawGrid(i);
        DrawPixelGrid(i);
    }
    DrawGuides(0);
}

void GuidesModel::SetCursorPosition(const QPoint& global)
{
    cursorPosition_ = global;
    for (Ruler* r : rulers_)
        if (r) {
            r->SetPointerPosition(global);
            r->update();
        }
}

void GuidesModel::Retranslate()
{
    for (Ruler* r : rulers_)
        if (r)
            r->Retranslate();
}

// Runs the window's layout again within its present rectangle, for changes that alter how the
// space is divided.
void GuidesModel::relayout()
{
    if (!window_ || !window_->GetWindowLayout())
        return;
    QLayout* layout = window_->GetWindowLayout();
    // The rectangle passed next is the one the layout already has, and a layout that caches its
    // result could skip the work if it were not invalidated first.
    layout->invalidate();
    layout->setGeometry(layout->geometry());
}

// Creates the panel on the first request with create set. Otherwise it may return null, as it does
// whenever there is no window.
MouseInfoPanel* GuidesModel::GetMouseInfoPanel(bool create)
{
    if (!infoPanel_ && create && window_)
        infoPanel_ = new MouseInfoPanel(this, window_);
    return infoPanel_;
}

// Needed when the guides change while the visible area does not: DrawGuides compares only the area
// and would otherwise keep the old segments.
void GuidesModel::forgetCache()
{
    cacheValid_ = false;
    for (double& v : cachedVisible_)
        v = 0.0;
}

void GuidesModel::SetGuides(const QList<Guideline>& guides)
{
    guides_ = guides;
    forgetCache();
    DrawGuides(0);
}

// Pass true after guides were edited in place. Scrolling and zooming need no forgetting, since
// DrawGuides notices a changed area by itself.
void GuidesModel::RefreshGuides(bool forget)
{
    if (forget)
        forgetCache();
    DrawGuides(0);
}

// Hidden guidelines also stop attracting points, because both IsSnapPossible and snapPass test
// this flag.
void GuidesModel::SetGuidesVisible(bool on)
{
    if (guidesVisible_ == on)
        return;
    guidesVisible_ = on;
    forgetCache();
    DrawGuides(0);
}

// Callers about to edit guides need only test the result: when locked, the user has already been
// told by the time false comes back. Without a parent the message appears over the image window.
bool GuidesModel::CheckUnlocked(QWidget* parent)
{
    if (!locked_)
        return true;
    QWidget* over = parent ? parent : static_cast<QWidget*>(window_);
    showMessage(QMessageBox::Critical, QCoreApplication::applicationName(),
                QCoreApplication::translate("Guidelines", "Guidelines is locked"), QMessageBox::Ok, over);
    return false;
}

// ---- drawing

void GuidesModel::Update(bool rulers, bool grid, bool pixelGrid, bool guides)
{
    ++updates_;
    if (rulers)
        RedrawRulers();
    if (grid) {
        DrawGrid(0);
        DrawGrid(1);
    }
    if (pixelGrid) {
        DrawPixelGrid(0);
        DrawPixelGrid(1);
    }
    if (guides)
        DrawGuides(0);
}

// May be called repeatedly: the decorations are made once, but everything is redrawn each time.
// Connecting comes before the redraw because DrawGrid and DrawPixelGrid skip a decoration that is
// not connected.
void GuidesModel::ConnectSecondViewport()
{
    GPU::FastViewport* second = viewportAt(1);
    if (second && !secondConnected_) {
        setUpGridDecorations(1);
        connectTo(second, gridDeco_[1].get());
        connectTo(second, pixelGridDeco_[1].get());
        secondConnected_ = true;
    }
    Update(true, true, true, true);
}

void GuidesModel::DrawGuides(int index)
{
    // The guidelines are drawn over the master viewport only.
    GPU::FastViewport* vp = index == 0 ? viewportAt(0) : nullptr;
    if (!vp || !vp->IsShown() || !guidesDeco_)
        return;
    const ISize size = vp->GetSize();
    const DRect v = vp->ViewportRectToImage(DRect(0, 0, size.width, size.height));
    // When the guides are off the list stays empty but is still sent below, which erases the lines
    // drawn before.
    majorLines_.clear();
    if (guidesVisible_) {
        const double area[4] = {v.left, v.top, v.right, v.bottom};
        // Clipping each guide to the visible area is repeated only when that area changes. The
        // comparison is exact, so the slightest scroll recomputes the segments, which snapPass
        // then reads as well.
        if (!cacheValid_ || !std::equal(area, area + 4, cachedVisible_)) {
            std::copy(area, area + 4, cachedVisible_);
            cacheValid_ = true;
            for (Guideline& g : guides_)
                g.visible = g.VisibleSegment(v.left, v.top, v.right, v.bottom);
        }
        for (const Guideline& g : guides_) {
            if (g.IsHidden())
                continue;
            const DPoint a = vp->ImageToViewport(DPoint(g.visible.x0, g.visible.y0));
            const DPoint b = vp->ImageToViewport(DPoint(g.visible.x1, g.visible.y1));
            if (std::fabs(a.x - b.x) <= 1e-6 && std::fabs(a.y - b.y) <= 1e-6)
                continue;
            majorLines_.push_back(a);
            majorLines_.push_back(b);
        }
    }
    guidesDeco_->BeginUpdate();
    setLines(guidesDeco_.get(), 1, true, 1.0f, guideColor_, guideStipple_, majorLines_);
    guidesDeco_->EndUpdate();
}

// Length of one grid unit in image pixels along an axis. With a resolution of 300, unit 1 gives
// 300, unit 2 about 11.8, unit 4 about 4.17 and unit 5 gives 50. Unit 6 is a percentage of
// imageExtent, where an extent near zero yields 1 so that the step does not vanish. DrawGrid
// handles unit 6 itself and passes 0 for the others.
double GuidesModel::unitInImagePixels(int axis, double imageExtent) const
{
    const double res = axis == 0 ? resolution_.x : resolution_.y;
    switch (gridUnit_) {
    case 0: return 1.0;
    case 1: return res;
    case 2: return res / 25.4;
    case 3: return res / 2.54;
    case 4: return res / 72.0;
    case 5: return res / 6.0;
    case 6: return std::fabs(imageExtent) <= 1e-6 ? 1.0 : imageExtent / 100.0;
    default: return 1.0;
    }
}

// Works in viewport pixels: finds a step t between major lines, a number n of parts per step that
// stay readable at this zoom, and a start p, then walks to the end of the visible image. A hidden
// grid or empty image sends empty lists and hides the decoration.
void GuidesModel::DrawGrid(int index)
{
    GPU::FastViewport* vp = viewportAt(index);
    GPU::Decoration* deco = GetGridDecoration(index);
    if (!vp || !vp->IsShown() || !deco || !vp->IsConnected(deco))
        return;
    majorLines_.clear();
    minorLines_.clear();
    const double z = vp->GetZoom();
    const ISize image = vp->GetImageSize();
    const IRect i = vp->ImageRectToViewport(IRect(0, 0, image.width, image.height));
    const bool run = gridVisible_ && !i.isEmpty();
    if (run) {
        const DRect a = vp->ImageRectToViewport(vp->GetVisibleImageRect(nullptr, true));
        for (int axis = 1; axis >= 0; --axis) { // rows first, then columns
            const bool rows = axis == 1;
            const double iStart = rows ? i.top : i.left;
            const double iEnd = rows ? i.bottom : i.right;
            const double aEnd = rows ? a.bottom : a.right;
            // Percent: 1 % of the image's viewport extent, itself a viewport
            // length, so no zoom factor.
            const double u = gridUnit_ == 6 ? (std::fabs(iEnd - iStart) <= 1e-6 ? 1.0 : (iEnd - iStart) / 100.0)
                                            : unitInImagePixels(axis, 0.0) * z;
            double t = u * gridSpacing_;
            const double o = (rows ? origin_.y : origin_.x) * z;
            // A zero, negative or NaN step would keep the loops below from ending; the negated
            // test also catches NaN.
            if (!(t > 0.0) || !std::isfinite(t))
                continue;
            int n = 1;
            const int s = gridSubdivisions_;
            if (t >= 5.0) {
                // Minor lines must lie more than 5 pixels apart. If all s parts do not fit, the
                // largest smaller divisor of s that does is taken, so the remaining lines still
                // fall on true subdivisions. With s = 10, t = 40 gives n = 5 (8 pixels each),
                // while t = 20 skips 5, 4 and 3 and gives n = 2.
                if (s > 0 && t / s > 5.0) {
                    n = s;
                } else if (s >= 4) {
                    n = s / 2;
                    while (n >= 2 && (s % n != 0 || t / n <= 5.0))
                        --n;
                    if (n < 2)
                        n = 1;
                }
            } else {
                // Major lines closer than 5 pixels are thinned by doubling: 1.5 becomes 3, then 6,
                // so every fourth line is drawn, without minor ones since n stays 1.
                while (t < 5.0)
                    t *= 2.0;
            }
            // Steps back from the origin to just before the image's start or the viewport's edge,
            // whichever needs fewer steps. With iStart = 100, o = 30 and t = 20 the origin is at
            // 130, the smaller count is 1, and p = 130 - 40 - 1 = 89; lines follow at 109 and 129,
            // one pixel before the origin.
            double p = (iStart + o) - (std::min(std::trunc((iStart + o) / t), std::trunc(o / t)) + 1.0) * t - 1.0;
            const double end = std::min(aEnd, iEnd);
            auto line = [&](std::vector<DPoint>& out, double q) {
                if (rows) {
                    out.push_back(DPoint(a.left, q));
                    out.push_back(DPoint(a.right, q));
                } else {
                    out.push_back(DPoint(q, a.top));
                    out.push_back(DPoint(q, a.bottom));
                }
            };
            for (; p < end; p += t) {
                // The first p may lie before the image. Its major line is dropped, but the loop
                // below still adds the minor lines of that cell that fall inside: from 89 with t =
                // 20 and n = 4, only 104 passes iStart = 100.
                if (p > iStart)
                    line(majorLines_, p);
                for (int k = 1; k < n; ++k) {
                    const double q = p + k * t / n;
                    if (iStart < q && q < iEnd)
                        line(minorLines_, q);
                }
            }
        }
    }
    deco->BeginUpdate();
    setLines(deco, 1, run, 0.8f, gridColor_, majorStipple_, majorLines_);
    // setLines has dealt with shape 1 and with visibility; the minor lines go into shape 2 within
    // the same update.
    deco->SetShapeColor(2, gridColor_);
    deco->SetShapeStipple(2, minorStipple_);
    deco->SetLines(2, minorLines_.data(), int(minorLines_.size()));
    deco->EndUpdate();
}

// Draws a line at each pixel boundary in view once the zoom reaches pixelGridMinZoom_. Below that
// it sends an empty list and hides the decoration.
void GuidesModel::DrawPixelGrid(int index)
{
    GPU::FastViewport* vp = viewportAt(index);
    GPU::Decoration* deco = GetPixelGridDecoration(index);
    if (!vp || !vp->IsShown() || !deco || !vp->IsConnected(deco))
        return;
    majorLines_.clear();
    const double z = vp->GetZoom();
    const ISize image = vp->GetImageSize();
    const bool run = pixelGridVisible_ && z >= pixelGridMinZoom_ &&
                     !vp->ImageRectToViewport(IRect(0, 0, image.width, image.height)).isEmpty();
    if (run) {
        const DRect vis = vp->GetVisibleImageRect(nullptr, true);
        const DRect a = vp->ImageRectToViewport(vis);
        const QTransform m = vp->GetViewTransform(nullptr);
        const ISize size = vp->GetSize();
        for (int axis = 0; axis < 2; ++axis) {
            const bool columns = axis == 0;
            // Columns or rows are limited to those both visible and inside the image, so the work
            // depends on the view and not on the image size.
            const int first = std::max(0, int(std::floor(columns ? vis.left : vis.top)));
            const int last = std::min(columns ? image.width : image.height,
                                      int(std::ceil(columns ? vis.right : vis.bottom)));
            const int limit = columns ? size.width : size.height;
            auto map = [&](int c) {
                // One coordinate is mapped with the other held at 0, which holds for a view
                // transform without rotation or shear.
                const DPoint v = GPU::MapPoint(m, columns ? DPoint(c, 0) : DPoint(0, c));
                return roundAway(columns ? v.x : v.y);
            };
            // Two boundaries per block through the transform, the rest
            // placed between them.
            for (int b = first; b < last; b += 128) {
                // The end of one block is mapped again as the start of the next, so no gap opens
                // between blocks. If column 0 maps to 3 and column 128 to 1283, column 5 lands at
                // 3 + 1280 * 5 / 128 = 53.
                const int e = std::min(b + 128, last);
                const double vb = map(b);
                double ve = map(e);
                if (ve == vb)
                    ve += 1.0;
                for (int c = b; c < e; ++c) {
                    const double pos = roundAway(vb + (ve - vb) * double(c - b) / double(e - b));
                    if (pos < 0.0 || pos >= limit)
                        continue;
                    if (columns) {
                        majorLines_.push_back(DPoint(pos, a.top));
                        majorLines_.push_back(DPoint(pos, a.bottom));
                    } else {
                        majorLines_.push_back(DPoint(a.left, pos));
                        majorLines_.push_back(DPoint(a.right, pos));
                    }
                }
            }
        }
    }
    // The lines fade in: half of the set opacity at the minimum zoom, full at twice that. With a
    // minimum of 8, zoom 12 gives a factor of 0.75.
    const float opacity = float(pixelGridOpacity_ * std::clamp(z / (2.0 * pixelGridMinZoom_), 0.5, 1.0));
    deco->BeginUpdate();
    setLines(deco, 1, run, opacity, pixelGridColor_, pixelGridStipple_, majorLines_);
    deco->EndUpdate();
}

// ---- snapping

bool GuidesModel::IsSnapPossible(int mask, const GPU::FastViewport* viewport) const
{
    // A quick test whether a snap could find any target at all. A target counts only if both the
    // caller's mask and snapTargets_ allow it. SnapPoints works with the mask exactly as given and
    // does not repeat this filtering.
    if (!snappingEnabled_)
        return false;
    const int m = mask & snapTargets_;
    if (m == 0)
        return false;
    if ((m & Snap_Grid) && gridVisible_)
        return true;
    if ((m & Snap_ImageEdges) && viewport && viewport->GetImageSize().width > 0 &&
        viewport->GetImageSize().height > 0)
        return true;
    if ((m & Snap_Guidelines) && guidesVisible_ && !guides_.isEmpty())
        return true;
    if ((m & Snap_LayerBounds) && !layerBounds_.isEmpty())
        return true;
    if (m & Snap_SelectionBounds)
        return viewport && !viewport->GetItemsBounds().isEmpty();
    return false;
}

// Snaps one point, in image pixels, and returns its new position. Distances are measured from the
// original p and not from the partly snapped s, so one match does not pull the next. The records
// carry over from earlier points of the same call.
DPoint GuidesModel::snapPass(SnapPass& pass, const DPoint& p, int mask)
{
    DPoint s = p;
    SnapRecord& rx = records_[0];
    SnapRecord& ry = records_[1];
    SnapRecord& ra = records_[2];
    const bool skipX = mask & Snap_NotX;
    const bool skipY = mask & Snap_NotY;

    // A candidate in one axis with the segment that marks it.
    auto candidate = [&](int axis, double c, double x0, double y0, double x1, double y1) {
        if (axis == 0 ? skipX : skipY)
            return;
        SnapRecord& r = axis == 0 ? rx : ry;
        double& threshold = axis == 0 ? pass.dX : pass.dY;
        const double d = std::fabs(c - (axis == 0 ? p.x : p.y));
        // An equal distance passes, so of two targets equally far away the later one ends up in s.
        if (!(d <= threshold))
            return;
        (axis == 0 ? s.x : s.y) = c;
        (axis == 0 ? pass.tookX : pass.tookY) = true;
        if (!r.filled)
            pass.snapped[axis] = 1;
        if (!r.filled || d < threshold) {
            r.filled = true;
            r.x0 = x0;
            r.y0 = y0;
            r.x1 = x1;
            r.y1 = y1;
            r.distance = d;
            threshold = d;
        } else if (d == threshold) {
            if (axis == 0) {
                r.x0 = std::min(r.x0, c);
                r.x1 = std::max(r.x1, c);
            } else {
                r.y0 = std::min(r.y0, c);
                r.y1 = std::max(r.y1, c);
            }
        }
    };
    // Offers the edges as targets, each marked along its full length. The centre lines take part
    // only when the mask has Snap_Centres, for image, layers and selection alike.
    auto rectangle = [&](double l, double t, double r, double b) {
        candidate(0, l, l, t, l, b);
        candidate(0, r, r, t, r, b);
        if (mask & Snap_Centres)
            candidate(0, (l + r) / 2, (l + r) / 2, t, (l + r) / 2, b);
        candidate(1, t, l, t, r, t);
        candidate(1, b, l, b, r, b);
        if (mask & Snap_Centres)
            candidate(1, (t + b) / 2, l, (t + b) / 2, r, (t + b) / 2);
    };

    GPU::FastViewport* master = viewportAt(0);
    const ISize image = master ? master->GetImageSize() : ISize(0, 0);
    if (mask & Snap_ImageEdges)
        rectangle(0, 0, image.width, image.height);
    if ((mask & Snap_Grid) && gridVisible_) {
        for (int axis = 0; axis < 2; ++axis) {
            const double extent = axis == 0 ? image.width : image.height;
            // Snaps to subdivisions as well as major lines, including those DrawGrid leaves out at
            // a low zoom. The lower bound of 1 avoids dividing by zero when there are no
            // subdivisions.
            const double g = unitInImagePixels(axis, extent) * gridSpacing_ / std::max(1, gridSubdivisions_);
            if (!(g > 0.0) || !std::isfinite(g))
                continue;
            const double o = axis == 0 ? origin_.x : origin_.y;
            const double v = axis == 0 ? p.x : p.y;
            // Finds the grid lines on either side of v. As trunc goes towards zero, the side of
            // the origin matters: with o = 0 and g = 10, v = 23 gives 20 and 30, and v = -23 gives
            // -30 and -20.
            const double k = std::trunc((v - o) / g);
            const double c1 = (o > v ? k - 1 : k) * g + o;
            const double c2 = (v >= o ? k + 1 : k) * g + o;
            for (double c : {c1, c2}) {
                if (axis == 0)
                    candidate(0, c, c, p.y, c, p.y);
                else
                    candidate(1, c, p.x, c, p.x, c);
            }
        }
    }
    if (mask & Snap_LayerBounds)
        for (const LayerRect& r : layerBounds_)
            rectangle(r.left, r.top, r.right, r.bottom);
    if ((mask & Snap_SelectionBounds) && master) {
        // No selection gives an empty rectangle, which is no target.
        const DRect b = master->GetItemsBounds();
        if (!b.isEmpty())
            rectangle(b.left, b.top, b.right, b.bottom);
    }
    if ((mask & Snap_Guidelines) && guidesVisible_) {
        for (const Guideline& g : guides_) {
            if (g.IsHidden() || g.visible.isNone())
                continue;
            const Guideline::Segment& seg = g.visible;
            // Upright and level guides move one axis and compete as ordinary candidates. Slanted
            // ones move both and are handled below.
            if (g.IsVertical()) {
                candidate(0, seg.x0, seg.x0, seg.y0, seg.x1, seg.y1);
                continue;
            }
            if (g.IsHorizontal()) {
                candidate(1, seg.y0, seg.x0, seg.y0, seg.x1, seg.y1);
                continue;
            }
            if ((skipX && skipY) || (std::fabs(seg.x0 - seg.x1) <= 1e-6 && std::fabs(seg.y0 - seg.y1) <= 1e-6))
                continue;
            double ux = seg.x1 - seg.x0, uy = seg.y1 - seg.y0;
            const double len = std::hypot(ux, uy);
            if (len > 0.0) {
                ux /= len;
                uy /= len;
            } else {
                ux = uy = 0.0;
            }
            // Drops a perpendicular from p onto the guide. For a guide from (0, 0) to (10, 10) and
            // p = (4, 2), along is about 4.24, q is (3, 3) and d about 1.41. The value is not
            // clamped, so a point beyond the ends still meets the line's extension.
            const double along = (p.x - seg.x0) * ux + (p.y - seg.y0) * uy;
            const DPoint q(seg.x0 + along * ux, seg.y0 + along * uy);
            const double d = std::hypot(q.x - p.x, q.y - p.y);
            // A slanted guide must be at least as near as the matches already found in either
            // axis, so it does not displace a closer edge or grid line.
            double limit = std::min(pass.dX, pass.dY);
            if (rx.filled)
                limit = std::min(limit, rx.distance);
            if (ry.filled)
                limit = std::min(limit, ry.distance);
            if (ra.filled) {
                const double r = std::min(std::hypot(ra.dx, ra.dy), limit);
                if (d > r)
                    continue;
                if (d == r) {
                    s = q;
                    continue;
                }
            } else {
                if (d > limit)
                    continue;
                pass.snapped[0] = std::fabs(ux) > 1e-6 ? 1 : 0;
                pass.snapped[1] = std::fabs(uy) > 1e-6 ? 1 : 0;
            }
            // Replaces both coordinates, including any taken from an earlier x or y candidate.
            s = q;
            ra.filled = true;
            ra.x0 = seg.x0;
            ra.y0 = seg.y0;
            ra.x1 = seg.x1;
            ra.y1 = seg.y1;
            ra.dx = std::fabs(q.x - p.x);
            ra.dy = std::fabs(q.y - p.y);
            // The thresholds take the offsets per axis and not d, because ShowSnapMarker compares
            // them with dx and dy to tell whether this guide is the one to mark.
            pass.dX = ra.dx;
            pass.dY = ra.dy;
        }
    }
    // Stretches the marker to reach the snapped point. An edge from y = 0 to 100 with the point at
    // y = 140 is marked down to 140. This waits until the end because later candidates can still
    // change s.
    if (pass.tookX) {
        rx.y0 = std::min(rx.y0, s.y);
        rx.y1 = std::max(rx.y1, s.y);
    }
    if (pass.tookY) {
        ry.x0 = std::min(ry.x0, s.x);
        ry.x1 = std::max(ry.x1, s.x);
    }
    return s;
}

// Returns the offset to add to point, not the snapped position. Both entries of snapped are
// overwritten.
DPoint GuidesModel::SnapPoint(const DPoint& point, int mask, int snapped[2])
{
    return SnapPoints(&point, 1, mask, snapped);
}

// Tries the four corners and returns one offset for the whole rectangle. Its x and y parts may
// come from different corners, so a left edge and a bottom edge can snap at once.
DPoint GuidesModel::SnapRect(const DRect& r, int mask, int snapped[2])
{
    const DPoint corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    return SnapPoints(corners, 4, mask, snapped);
}

// One point is the case of SnapPoint: its offset is that of the snapped
// point, whether or not a threshold fell.
DPoint GuidesModel::SnapPoints(const DPoint* points, int count, int mask, int snapped[2])
{
    snapped[0] = snapped[1] = 0;
    for (SnapRecord& r : records_)
        r = SnapRecord();
    GPU::FastViewport* master = viewportAt(0);
    const double z = master ? master->GetZoom() : 1.0;
    // The reach is 5 screen pixels at any zoom: 2.5 image pixels at zoom 2, 10 at zoom 0.5.
    double bX = 5.0 / z, bY = 5.0 / z;
    DPoint result(0, 0);
    for (int i = 0; i < count; ++i) {
        SnapPass pass;
        // Each corner starts from the best distances so far, so a later one counts only if it
        // comes nearer.
        pass.dX = bX;
        pass.dY = bY;
        pass.snapped = snapped;
        const DPoint s = snapPass(pass, points[i], mask);
        if (count == 1) {
            bX = pass.dX;
            bY = pass.dY;
            result = DPoint(s.x - points[i].x, s.y - points[i].y);
            break;
        }
        // Only a strict gain counts: after a corner at distance 2, another at 1.5 replaces its
        // offset and one at 2 does not.
        if (pass.dX < bX) {
            bX = pass.dX;
            result.x = s.x - points[i].x;
        }
        if (pass.dY < bY) {
            bY = pass.dY;
            result.y = s.y - points[i].y;
        }
    }
    // Called even without a match; the empty list then clears the previous marker.
    ShowSnapMarker(bX, bY);
    return result;
}

// fX and fY are the final distances of the snap. A record is drawn only if its own distance equals
// them within 1e-6, which leaves out matches that a nearer target has since replaced.
void GuidesModel::ShowSnapMarker(double fX, double fY)
{
    GPU::FastViewport* master = viewportAt(0);
    if (!snappingEnabled_ || !marker_ || !master)
        return;
    const double z = master->GetZoom();
    majorLines_.clear();
    auto add = [&](double x0, double y0, double x1, double y1) {
        majorLines_.push_back(master->ImageToViewport(DPoint(x0, y0)));
        majorLines_.push_back(master->ImageToViewport(DPoint(x1, y1)));
    };
    // A point-like target (the grid) still gets a marker 100 screen pixels
    // long.
    const double shortest = 5.0 / z, grow = 50.0 / z;
    const SnapRecord& ry = records_[1];
    if (ry.filled && std::fabs(ry.distance - fY) <= 1e-6) {
        double x0 = std::min(ry.x0, ry.x1), x1 = std::max(ry.x0, ry.x1);
        if (x1 - x0 < shortest) {
            x0 -= grow;
            x1 += grow;
        }
        add(x0, ry.y0, x1, ry.y0);
    }
    const SnapRecord& rx = records_[0];
    if (rx.filled && std::fabs(rx.distance - fX) <= 1e-6) {
        double y0 = std::min(rx.y0, rx.y1), y1 = std::max(rx.y0, rx.y1);
        if (y1 - y0 < shortest) {
            y0 -= grow;
            y1 += grow;
        }
        add(rx.x0, y0, rx.x0, y1);
    }
    const SnapRecord& ra = records_[2];
    if (ra.filled && std::fabs(ra.dx - fX) <= 1e-6 && std::fabs(ra.dy - fY) <= 1e-6)
        add(ra.x0, ra.y0, ra.x1, ra.y1);
    marker_->BeginUpdate();
    marker_->SetVisible(true);
    marker_->SetLines(1, majorLines_.data(), int(majorLines_.size()));
    marker_->EndUpdate();
}

// Snapping itself does not hide the marker, so whoever ends the drag calls this. The old lines
// stay in the shape until the next ShowSnapMarker replaces them and makes it visible again.
void GuidesModel::HideSnapMarker()
{
    if (!marker_ || !marker_->IsVisible())
        return;
    marker_->BeginUpdate();
    marker_->SetVisible(false);
    marker_->EndUpdate();
}

} // namespace Ilvex::DataView
