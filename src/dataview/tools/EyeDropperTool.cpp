/*
 * Turns pointer events in a viewport into colour signals sampled from the owner's plane. Press and
 * double-click go through pickStart, which sets pressed_; moves with the left button report
 * colours while pressed_ holds, and the release clears it. These paths read through ReadColor,
 * which clips a box to the image, has readBox unpack it tile by tile and averages the result. A
 * read needs both an attached viewport and a sample plane; without them ReadColor returns false
 * and the pick signals stay silent.
 */
#include "dataview/tools/EyeDropperTool.h"

#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/plane/PlaneImage.h"
#include "dataview/window/ImageWindow.h"
#include "gpu/FastViewport.h"
#include "gpu/widget/GPUWidget.h"

#include <algorithm>

namespace Ilvex::DataView {

namespace {

// Pixels (and averages) more transparent than one step of an 8-bit alpha
// carry no colour worth reporting.
constexpr float MinimumAlpha = 10.0f / 255.0f;

// An empty colour: no colour space, so owners can tell it from black.
DataStorage::ColorExchange emptyColor() { return DataStorage::ColorExchange(ColorSpace_Unknown); }

// Reads the box (inside the plane) in the float format into out, rows of
// box width pixels. Straight through tile cursors rather than tGetData: that
// one hands its rows to the worker pool, which costs an allocation per call,
// and a pick must not allocate.
void readBox(const DataStorage::PixelPlane& plane, const IRect& box, const DataStorage::PixelFormat& format,
             float* out)
{
    using DataStorage::TileMask;
    using DataStorage::TileSize;
    // out must hold the whole box. Rows are packed without padding, so a box 3 pixels wide at 16
    // bytes a pixel steps 48 bytes per row.
    const int bpp = format.bytesPerPixel();
    const int rowBytes = bpp * box.width();
    auto* const base = reinterpret_cast<std::uint8_t*>(out);
    DataStorage::ReadCursorSet cursors;
    // right and bottom are exclusive, hence the - 1. If tiles were 64 wide, a box from 62 to 64
    // would stay in tile 0, while one from 62 to 65 would read tiles 0 and 1.
    for (int ty = box.top / TileSize; ty <= (box.bottom - 1) / TileSize; ++ty) {
        for (int tx = box.left / TileSize; tx <= (box.right - 1) / TileSize; ++tx) {
            const int x0 = std::max(box.left, tx * TileSize), x1 = std::min(box.right, tx * TileSize + TileSize);
            const int y0 = std::max(box.top, ty * TileSize), y1 = std::min(box.bottom, ty * TileSize + TileSize);
            const int tileNumber = tx + ty * plane.tilesX();
            int k = 0;
            // k counts just the entries that name a channel, so an empty entry leaves no gap in
            // the cursor numbering.
            for (int i = 0; i < format.count(); ++i)
                if (format.entry(i).id != ChannelId_None)
                    cursors.set(k++, plane.channel(format.entry(i).id), tileNumber);
            // The destination is relative to the box and the source index relative to the tile, so
            // the parts read from neighbouring tiles join into whole rows.
            for (int y = y0; y < y1; ++y)
                DataStorage::packChannelRows(base + std::ptrdiff_t(y - box.top) * rowBytes
                                                 + std::ptrdiff_t(x0 - box.left) * bpp,
                                             cursors, format, (x0 & TileMask) + TileSize * (y & TileMask), x1 - x0);
        }
    }
}

} // namespace

EyeDropperTool::EyeDropperTool()
{
    setObjectName(QStringLiteral("EyeDropperTool"));
    cursor_ = DataStorage::loadCursor("EyeDrop_32x32.png", 2, 15);
}

EyeDropperTool::~EyeDropperTool() = default;

void EyeDropperTool::SetSamplePlane(const DataStorage::PixelPlane* plane)
{
    samplePlane_ = plane && !(plane->width() == 0 && plane->height() == 0) ? plane : nullptr;
}

void EyeDropperTool::Attach(ImageWindow* window)
{
    // The base class attaches first, because UpdateCursor looks up the window and whether the tool
    // is active.
    AbstractTool::Attach(window);
    UpdateCursor(0);
}

void EyeDropperTool::Detach()
{
    // The owner releases its eyedropper button on this.
    emit disconnected();
    // The base detaches last, so slots connected directly to disconnected run before the tool lets
    // go of its window.
    AbstractTool::Detach();
}

void EyeDropperTool::UpdateCursor(int state)
{
    // State 0 is ignored on an inactive tool, whereas state 2 still gives the widget its cursor
    // back.
    if (state == 0 && !IsActive())
        return;
    ImageWindow* window = GetWindow();
    GPU::GPUWidget* widget = window ? window->GetGPUWidget() : nullptr;
    if (!widget)
        return;
    if (state == 2)
        widget->RestoreCursor();
    else
        widget->SetCursor(cursor_);
}

ISize EyeDropperTool::imageSize() const
{
    const GPU::FastViewport* viewport = GetViewport();
    return viewport ? viewport->GetImageSize() : ISize(0, 0);
}

IPoint EyeDropperTool::imagePoint(const IPoint& viewportPoint) const
{
    const GPU::FastViewport* viewport = GetViewport();
    // (-1, -1) lies outside any image, so the range tests in the callers reject it without a
    // separate check for a missing viewport.
    return viewport ? viewport->ViewportToImage(viewportPoint) : IPoint(-1, -1);
}

bool EyeDropperTool::ReadColor(const IPoint& q, int boxSize, DataStorage::ColorExchange& out)
{
    const ISize size = imageSize();
    if (!samplePlane_ || q.x < 0 || q.y < 0 || q.x >= size.width || q.y >= size.height)
        return false;
    // Sent after the range test, so the owner is not asked to prepare a plane for a point off the
    // image.
    emit colorRequested();
    // The owner may have changed the plane from its slot.
    if (!samplePlane_)
        return false;
    const DataStorage::PixelPlane& plane = *samplePlane_;

    // The box is centred for odd sizes and clipped at the borders. With boxSize 3 at x = 0, half
    // is 1 and the columns run from 0 up to 2 exclusive, so two columns are averaged instead of
    // three.
    const int half = (boxSize - 1) / 2;
    const int left = std::max(q.x - half, 0);
    const int top = std::max(q.y - half, 0);
    const int right = std::min(q.x - half + boxSize, size.width);
    const int bottom = std::min(q.y - half + boxSize, size.height);
    if (right <= left || bottom <= top)
        return false;

    DataStorage::ColorExchange color(plane.pixelFormat(), plane.profile(), nullptr);
    // Taken from color and not from the plane, because readBox must write in the layout that
    // color.values has.
    const DataStorage::PixelFormat format = color.GetPixelFormat();
    const IRect box(left, top, right, bottom);
    const int alphaIndex = format.indexOf(ChannelId_Alpha);
    const int components = format.count();

    const int n = box.width() * box.height();
    // A single pixel goes straight into the result and needs no weighting; the alpha test further
    // down still applies to it.
    if (n == 1) {
        readBox(plane, box, format, color.values);
    } else if (components > 0) {
        const std::size_t pixelBytes = std::size_t(format.bytesPerPixel());
        float* pixels = DataStorage::threadScratchFloats(pixelBytes * std::size_t(n), false);
        readBox(plane, box, format, pixels);
        // Without a known colour space there is no weighting: one float per pixel is averaged into
        // the first value.
        if (color.colorSpace == ColorSpace_Unknown) {
            double sum = 0.0;
            for (int i = 0; i < n; ++i)
                sum += pixels[i];
            color.values[0] = sum == 0.0 ? 0.0f : float(sum / n);
        } else {
            // Colours are weighted by alpha and divided by the alpha sum. Three opaque pixels of
            // value 1.0 among six clear ones give 3 / 3 = 1.0, where a plain mean would give 0.33.
            // The array bounds the format to five components.
            double sums[5] = {};
            double alphaSum = 0.0;
            for (int i = 0; i < n; ++i) {
                const float* p = pixels + std::size_t(i) * std::size_t(components);
                // A format without alpha (indexed) counts every pixel as opaque.
                const float a = alphaIndex >= 0 ? p[alphaIndex] : 1.0f;
                if (a < MinimumAlpha)
                    continue;
                for (int c = 0; c < components; ++c)
                    if (c != alphaIndex)
                        sums[c] += double(p[c]) * a;
                alphaSum += a;
            }
            for (int c = 0; c < components; ++c)
                if (c != alphaIndex && alphaSum != 0.0)
                    color.values[c] = float(sums[c] / alphaSum);
            // Alpha is divided by the full pixel count, skipped pixels included, so it measures
            // how much of the box is covered. One pixel of alpha 0.3 among nine gives 0.033, which
            // is below MinimumAlpha, and the read fails.
            if (alphaIndex >= 0)
                color.values[alphaIndex] = alphaSum == 0.0 ? 0.0f : float(alphaSum / n);
        }
    }

    if (color.colorSpace != ColorSpace_Unknown && alphaIndex >= 0) {
        if (color.values[alphaIndex] < MinimumAlpha)
            return false;
        // The owners want the colour itself, not how it was covered.
        color.values[alphaIndex] = 1.0f;
    }
    out = std::move(color);
    return true;
}

void EyeDropperTool::OnLeave(const IPoint& viewportPoint)
{
    (void)viewportPoint;
    // The empty colour tells the owner to clear its live display; it is sent just when there is an
    // image to have left.
    if (liveColor && !imageSize().isEmpty())
        emit currentColor(emptyColor(), IPoint(-1, -1), false);
    UpdateCursor(2);
}

void EyeDropperTool::pickStart(const IPoint& point, int button, bool& handled)
{
    if (button != Qt::LeftButton)
        return;
    const ISize size = imageSize();
    if (size.width < 1 || size.height < 1)
        return;
    // A press beside the image still starts a drag, which reports colours
    // once the pointer reaches the image.
    pressed_ = true;
    handled = true;
    const IPoint q = imagePoint(point);
    if (q.x < 0 || q.y < 0 || q.x >= size.width || q.y >= size.height)
        return;
    DataStorage::ColorExchange color;
    // A failed read sends no mousePress, but the live report below still goes out, then with the
    // empty colour.
    if (ReadColor(q, sampleSize, color))
        emit mousePress(color, q);
    if (liveColor) {
        DataStorage::ColorExchange single;
        if (!ReadColor(q, 1, single))
            single = emptyColor();
        emit currentColor(single, q, true);
    }
}

void EyeDropperTool::OnMousePress(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                                  std::int64_t timeMs, const TabletRecord* tablet)
{
    (void)buttons, (void)modifiers, (void)timeMs, (void)tablet;
    pickStart(point, button, handled);
}

void EyeDropperTool::OnMouseDblClick(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                                     std::int64_t timeMs, const TabletRecord* tablet)
{
    (void)buttons, (void)modifiers, (void)timeMs, (void)tablet;
    // Qt delivers the second press of a quick pair as a double-click, so without this call every
    // second fast pick would be lost.
    pickStart(point, button, handled);
}

void EyeDropperTool::OnMouseRelease(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                                    std::int64_t timeMs, const TabletRecord* tablet)
{
    (void)point, (void)buttons, (void)modifiers, (void)timeMs, (void)tablet;
    if (button != Qt::LeftButton || !pressed_)
        return;
    // Cleared before the image test, so that a drag cannot stay open when the image disappears
    // during it. In that case mouseRelease is not sent.
    pressed_ = false;
    if (imageSize().isEmpty())
        return;
    handled = true;
    emit mouseRelease();
}

void EyeDropperTool::OnMouseMove(const IPoint& point, int buttons, int modifiers, bool& handled,
                                 std::int64_t timeMs, const TabletRecord* tablet)
{
    (void)modifiers, (void)timeMs, (void)tablet;
    const ISize size = imageSize();
    if (size.width < 1 || size.height < 1)
        return;
    handled = true;
    const IPoint q = imagePoint(point);
    // The live report goes out for points beside the image too, carrying the empty colour and the
    // position there.
    if (liveColor) {
        DataStorage::ColorExchange single;
        if (!ReadColor(q, 1, single))
            single = emptyColor();
        emit currentColor(single, q, false);
    }
    // pressed_ is tested besides the button, so a drag that began elsewhere does not pick when it
    // crosses the image.
    if ((buttons & Qt::LeftButton) && pressed_) {
        DataStorage::ColorExchange color;
        if (ReadColor(q, sampleSize, color))
            emit colorSelected(color, q);
    }
}

} // namespace Ilvex::DataView
