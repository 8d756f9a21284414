/*
 * Shows a picture, or part of one, as a decoration shape, either as textured cells or, in style 8,
 * as an outline. Set copies or assigns the source into a pyramid of levels, or builds the outline
 * from it. PrepareImage then works out the visible part, picks a level and updates the grid cells,
 * and Draw paints what was prepared. The flag busy_ links the two: Draw paints nothing until a
 * preparation has run through. Fresh change numbers tell the grid that its textures are out of
 * date.
 */
#include "gpu/decoration/ShapeImage.h"

#include "cmm/converters/PixelFormatCodes.h"
#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/base/RectRegion.h"
#include "datastorage/plane/PixelPlane.h"
#include "gpu/FastViewport.h"
#include "gpu/items/GridStage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace Ilvex::GPU {

namespace DS = DataStorage;

namespace {

// Channels an image shape shows: every id but padding, up to 17.
constexpr std::uint32_t kShownChannels = 0x3fffe;

// Change numbers for the texture cells of image shapes: a new number for
// every new picture or monitor profile, never 0. GUI thread only.
int nextTextureChange()
{
    static unsigned counter = 0;
    // Unsigned overflow wraps to 0, and the second increment then moves on to 1.
    if (++counter == 0)
        ++counter;
    return int(counter);
}

// The working profile of the plane's colour model; null for channel sets
// that are no colour model.
DS::ProfilePtr workingProfileOf(const DS::PixelPlane& plane)
{
    // Each step can end in a null profile: an unknown colour space, no registry, or no working
    // profile name for that space.
    const int space = DS::ColorSpaceOfChannels(plane.channelMask());
    if (space == ColorSpace_Unknown)
        return {};
    auto* registry = DS::cManagerCMM_Profile::Instance();
    if (!registry)
        return {};
    const QString name = registry->WorkingProfileName(space);
    if (name.isEmpty())
        return {};
    return registry->GetProfile(name);
}

// Bounding box of r in whole pixels: floor of the minimum, ceiling of the
// maximum.
IRect widen(const DRect& r)
{
    // Rounding outwards keeps partly covered pixels: -0.5 to 3.2 becomes -1 to 4.
    return IRect(int(std::floor(r.left)), int(std::floor(r.top)), int(std::ceil(r.right)),
                 int(std::ceil(r.bottom)));
}

} // namespace

cShapeImage::cShapeImage(Decoration* owner, int id, bool visible, const DS::PixelPlane& plane,
                         const IRect& sourceRect, const DPoint& origin)
    : cDecoShape(owner, id, visible)
{
    // Nothing is prepared yet, so Draw has to wait for PrepareImage.
    busy_ = true;
    Set(plane, sourceRect, origin);
}

cShapeImage::~cShapeImage() = default;

DRect cShapeImage::GetBounds()
{
    if (!IsVisible())
        return DRect();
    if (pyramid_.levelCount() == 0 && GetStyle() == 8 && outline_.IsEmpty())
        return DRect();
    // The origin is the image point placed at the shape's zero. A 100 x 50 image with origin (10,
    // 20) covers -10 to 90 across and -20 to 30 down.
    return imageRect_.translated(-origin_.x, -origin_.y);
}

void cShapeImage::HitTest(const DPoint& point, int /*mode*/, std::vector<int>& ids)
{
    // Only shapes with a negative id can be hit.
    if (!IsVisible() || GetId() >= 0)
        return;
    const DRect b = GetBounds();
    if (b.isEmpty() || !b.contains(point))
        return;
    ids.push_back(GetId());
}

// Image shapes are prepared in PrepareImage instead, which also receives the viewport and the
// dirty region.
void cShapeImage::Prepare(const IRect& /*viewRect*/) {}

void cShapeImage::Set(const DS::PixelPlane& plane, const IRect& sourceRect, const DPoint& origin)
{
    origin_ = origin;
    imageRect_ = DRect(0.0, 0.0, double(plane.width()), double(plane.height()));
    // The source rectangle is clipped to the plane, so a request reaching past its edge shows only
    // the existing pixels.
    const IRect area = sourceRect.intersected(plane.rect());
    const bool outline = GetStyle() == 8;

    // An outline needs no pyramid, so the old one is swapped into a local and released at the end
    // of this block.
    if (outline) {
        DS::DataPyramid none;
        pyramid_.swap(none);
        outline_.Invalidate();
    }

    if (plane.width() < 1 || plane.height() < 1 || area.isEmpty()) {
        // Nothing to show: no level, no outline, no cell kept.
        imageRect_ = DRect();
        if (pyramid_.levelCount() > 0) {
            DS::DataPyramid none;
            pyramid_.swap(none);
        }
        outline_.Invalidate();
        grid_.InvalidateTextures(nextTextureChange());
        return;
    }

    const bool whole = area == plane.rect();

    if (outline) {
        if (whole) {
            outline_.RebuildFromPlane(plane);
        } else {
            // For a partial source the area is copied to the corner of a temporary pyramid, so the
            // outline's coordinates start at 0, matching imageRect_ below.
            DS::DataPyramid part(plane.pixelFormat(kShownChannels), area.size(), plane.profile());
            part.copyFrom(plane, kShownChannels, area, IPoint{0, 0});
            outline_.RebuildFromPyramid(part);
        }
        imageRect_ = DRect(0.0, 0.0, double(area.width()), double(area.height()));
        return;
    }

    // A plane without a profile falls back to the working profile of its colour model, which may
    // be null as well.
    DS::ProfilePtr profile = plane.profile();
    if (!profile)
        profile = workingProfileOf(plane);
    if (whole) {
        pyramid_.assignPlane(plane);
        if (!pyramid_.profile() && profile)
            pyramid_.setProfile(profile);
    } else {
        std::unique_ptr<DS::DataPyramid> part;
        // A palette picture is built from its palette, so that its indices keep their meaning;
        // others get a format limited to the shown channels.
        if (plane.palette())
            part = std::make_unique<DS::DataPyramid>(plane.palette(), area.size(), profile);
        else
            part = std::make_unique<DS::DataPyramid>(plane.pixelFormat(kShownChannels), area.size(), profile);
        // After the swap the temporary holds the old levels and frees them when the block ends.
        pyramid_.swap(*part);
        pyramid_.copyFrom(plane, kShownChannels, area, IPoint{0, 0});
    }
    const ISize size = pyramid_.size();
    imageRect_ = DRect(0.0, 0.0, double(size.width), double(size.height));
    // The grid may still hold cells of the previous picture, so they are marked outdated even if
    // the size is unchanged.
    grid_.InvalidateTextures(nextTextureChange());
}

// Returns true while grid cells are still pending. False can mean finished, nothing visible, or
// failed. The exits after busy_ is set leave it set, so Draw does not paint from a preparation
// that broke off.
bool cShapeImage::PrepareImage(FastViewport* viewport, RectRegion& dirty, const IRect& viewRect)
{
    if (!IsVisible())
        return false;
    const bool outline = GetStyle() == 8;
    if (pyramid_.levelCount() == 0 && outline && outline_.IsEmpty())
        return false;
    busy_ = true;

    // Qt applies the left factor first: the origin is subtracted in image pixels, then the owner's
    // transform maps to the view.
    QTransform m = QTransform::fromTranslate(-origin_.x, -origin_.y) * GetOwner()->GetTransform();
    bool invertible = false;
    const QTransform inverse = m.inverted(&invertible);
    if (!invertible)
        return false;
    const DRect view(viewRect.left, viewRect.top, viewRect.right, viewRect.bottom);
    // Mapping the view back into the image shows which image pixels are needed. This is why the
    // transform has to be invertible.
    DRect visible = TransformRect(inverse, view).intersected(imageRect_);
    if (visible.isEmpty() || imageRect_.isEmpty())
        return false;

    if (outline) {
        // The outline is complete after this call, so it never reports pending work.
        outline_.BuildGeometry(widen(visible), viewRect, m);
        outline_.AddDirtyAreas(dirty, viewRect);
        busy_ = false;
        return false;
    }

    if (!viewport || pyramid_.levelCount() == 0)
        return false;
    if (!grid_.UpdateCacheEntry(&pyramid_, int(pyramid_.channelSet() & kShownChannels),
                                viewport->GetMonitorProfile()))
        return false;

    auto [sx, sy] = GetScale(m);
    const double s0 = std::max(std::fabs(sx), std::fabs(sy));
    double s = s0;
    const int level = pyramid_.levelForScale(s);
    // Each level halves the size. At level 2, f is 4, and a visible span of 0 to 1000 becomes 0 to
    // 250 in level pixels.
    const double f = std::ldexp(1.0, level);
    const DS::DataPyramid::Level& lv = pyramid_.level(level);
    IRect area = widen(DRect(visible.left / f, visible.top / f, visible.right / f, visible.bottom / f));
    // Rounding outwards can pass the level's edge, so the area is clipped to it.
    area = area.intersected(IRect(0, 0, lv.width(), lv.height()));
    if (area.isEmpty())
        return false;
    // The matrix so far expects full-size pixels. Scaling it by f lets it take level pixels
    // without moving the picture: at level 2, a scale of 0.25 becomes 1.
    if (level > 0) {
        PreScale(m, f, f);
        sx *= f;
        sy *= f;
    }

    // Cells are 128 level pixels wide and high, with right and bottom exclusive. An area from 100
    // to 300 gives 0 to 3, so cells 0, 1 and 2.
    IRect cells(area.left >> 7, area.top >> 7, (area.right + 127) >> 7, (area.bottom + 127) >> 7);
    cells.right = std::max(cells.right, cells.left + 1);
    cells.bottom = std::max(cells.bottom, cells.top + 1);

    const int smooth = pyramid_.smoothFlags();
    const bool turned = std::fabs(m.m12()) > 1e-6 || std::fabs(m.m21()) > 1e-6;
    int minMode = 0;
    // Mode 1 is considered only when the picture shrinks or is turned, and only if the pyramid has
    // smoothing flags. A palette picture also needs its palette's own smooth flag.
    if ((s < 1.0 || turned) && smooth != 0) {
        const DS::DataPalette::ptr_t& palette = pyramid_.palette();
        minMode = palette ? (palette->smooth ? 1 : 0) : 1;
    }
    // Scales strictly between 1 and 2 always get mode 1, as does an owner with smooth images.
    // Otherwise bit 1 of the flags decides: flags of 2 give 1, flags of 1 give 0.
    const int magMode = ((s0 > 1.0 && s0 < 2.0) || GetOwner()->GetSmoothImages()) ? 1 : ((smooth >> 1) & 1);

    const int pending = grid_.Update(cells, level, sx, sy, m, minMode, magMode, false);
    // Cleared even with cells pending, so that Draw may run before the grid is complete.
    busy_ = false;
    return pending > 0;
}

void cShapeImage::Draw(FastViewport* viewport, const RectRegion& region)
{
    if (busy_ || !IsVisible())
        return;
    const int style = GetStyle();
    if (style == 8) {
        outline_.Draw(viewport, region);
        return;
    }
    if (style < 1 || style > 9)
        return;
    if (!grid_.IsValid() || grid_.GetCellRect().isEmpty())
        return;
    DrawGridCells(viewport, grid_, style, GetOpacity(), region);
}

bool cShapeImage::ProfileChanged()
{
    // Style 8 draws no grid cells, and a profile-independent grid keeps its textures; neither
    // needs a refresh. True tells the caller that textures were invalidated.
    if (GetStyle() == 8 || grid_.IsProfileIndependent())
        return false;
    grid_.InvalidateTextures(nextTextureChange());
    return true;
}

bool cShapeImage::HasGPUResources() const
{
    return grid_.HasGPUResources();
}

void cShapeImage::ReleaseGPUResources(FastViewport* /*viewport*/)
{
    grid_.ReleaseGPUResources();
}

void Decoration::AddImage(const DS::PixelPlane& plane, const IRect& sourceRect, const DPoint& origin,
                          bool visible, int id)
{
    shapes_.push_back(new cShapeImage(this, id, visible, plane, sourceRect, origin));
}

void Decoration::SetImage(int id, const DS::PixelPlane& plane, const IRect& sourceRect, const DPoint& origin)
{
    cShapeImage* s = findShapeOf<cShapeImage>(cDecoShape::KindImage, id);
    // An unknown id changes nothing and does not mark the decoration as changed.
    if (!s)
        return;
    s->Set(plane, sourceRect, origin);
    markShapeChanged();
}

} // namespace Ilvex::GPU
