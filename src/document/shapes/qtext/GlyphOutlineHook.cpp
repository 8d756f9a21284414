// The stand-in glyph-outline hook: TextLayout2Path for the outlines, and an
// outline paint engine for warped painting.
//
// How warped text reaches the image: a QPainter opened on the outline
// device calls the engine. The engine keeps a real QPainter on the image
// and mirrors every state change onto it (transform, brush, pen, clip,
// hints, composition mode, opacity), so anything but text paints exactly as
// it would on the image itself. For text, drawTextItem raises an in-text
// flag and lets the base QPaintEngine turn the glyphs into a filled path,
// which comes back through drawPath under the glyph run's own translation:
// that path is brought back to the user coordinates of the text's painter
// transform (as the transform was when the text item arrived), handed to the
// warper, mapped to the device and filled with an identity transform.
// Text is therefore always filled as outlines here, while plain text on an
// image goes through Qt's glyph rasteriser; the two differ slightly at the
// edges.

#include "document/shapes/qtext/GlyphOutlineHook.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

namespace Ilvex {

namespace {

class OutlinePaintEngine final : public QPaintEngine {
public:
    explicit OutlinePaintEngine(QImage& image)
        : QPaintEngine(QPaintEngine::AllFeatures), image_(image)
    {
    }

    void setWarper(GlyphWarper warper) { warper_ = std::move(warper); }

    bool begin(QPaintDevice*) override
    {
        if (!inner_.begin(&image_))
            return false;
        transform_ = QTransform();
        return true;
    }

    bool end() override { return inner_.end(); }

    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override
    {
        const DirtyFlags f = state.state();
        if (f & DirtyTransform) {
            transform_ = state.transform();
            inner_.setTransform(transform_);
        }
        if (f & DirtyBrush)
            inner_.setBrush(state.brush());
        if (f & DirtyBrushOrigin)
            inner_.setBrushOrigin(state.brushOrigin());
        if (f & DirtyPen)
            inner_.setPen(state.pen());
        if (f & DirtyBackground)
            inner_.setBackground(state.backgroundBrush());
        if (f & DirtyBackgroundMode)
            inner_.setBackgroundMode(state.backgroundMode());
        if (f & DirtyHints) {
            const QPainter::RenderHints hints = state.renderHints();
            inner_.setRenderHints(~hints, false);
            inner_.setRenderHints(hints, true);
        }
        if (f & DirtyCompositionMode)
            inner_.setCompositionMode(state.compositionMode());
        if (f & DirtyOpacity)
            inner_.setOpacity(state.opacity());
        if (f & (DirtyClipPath | DirtyClipRegion)) {
            // Device coordinates: set with an identity transform.
            inner_.setTransform(QTransform());
            if (f & DirtyClipPath)
                inner_.setClipPath(state.clipPath(), state.clipOperation());
            if (f & DirtyClipRegion)
                inner_.setClipRegion(state.clipRegion(), state.clipOperation());
            inner_.setTransform(transform_);
        }
        if (f & DirtyClipEnabled)
            inner_.setClipping(state.isClipEnabled());
    }

    void drawTextItem(const QPointF& p, const QTextItem& textItem) override
    {
        inText_ = true;
        textTransform_ = transform_;
        QPaintEngine::drawTextItem(p, textItem);
        inText_ = false;
    }

    void drawPath(const QPainterPath& path) override
    {
        if (!inText_ || !warper_) {
            inner_.drawPath(path);
            return;
        }
        // The path's transform is the text's plus the glyph run's offset.
        bool invertible = false;
        const QTransform back = textTransform_.inverted(&invertible);
        QPainterPath outline = invertible ? (transform_ * back).map(path) : path;
        warper_(outline, 0);
        inner_.setTransform(QTransform());
        inner_.drawPath(textTransform_.map(outline));
        inner_.setTransform(transform_);
    }

    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override { inner_.drawPixmap(r, pm, sr); }

    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags flags) override
    {
        inner_.drawImage(r, image, sr, flags);
    }

    void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF& p) override
    {
        inner_.drawTiledPixmap(r, pm, p);
    }

    void drawRects(const QRectF* rects, int count) override { inner_.drawRects(rects, count); }
    void drawRects(const QRect* rects, int count) override { inner_.drawRects(rects, count); }
    void drawLines(const QLineF* lines, int count) override { inner_.drawLines(lines, count); }
    void drawLines(const QLine* lines, int count) override { inner_.drawLines(lines, count); }
    void drawEllipse(const QRectF& r) override { inner_.drawEllipse(r); }
    void drawPoints(const QPointF* points, int count) override { inner_.drawPoints(points, count); }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        switch (mode) {
        case PolylineMode:
            inner_.drawPolyline(points, count);
            break;
        case WindingMode:
            inner_.drawPolygon(points, count, Qt::WindingFill);
            break;
        default:
            inner_.drawPolygon(points, count, Qt::OddEvenFill);
            break;
        }
    }

private:
    QImage& image_;
    QPainter inner_;
    QTransform transform_;
    QTransform textTransform_;
    GlyphWarper warper_;
    bool inText_ = false;
};

class OutlinePaintDevice final : public QPaintDevice {
public:
    explicit OutlinePaintDevice(QImage& image) : image_(image), engine_(image) {}

    QPaintEngine* paintEngine() const override { return &engine_; }
    OutlinePaintEngine& engine() { return engine_; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return image_.width();
        case PdmHeight:
            return image_.height();
        case PdmWidthMM:
            return image_.widthMM();
        case PdmHeightMM:
            return image_.heightMM();
        case PdmNumColors:
            return image_.colorCount();
        case PdmDepth:
            return image_.depth();
        case PdmDpiX:
            return image_.logicalDpiX();
        case PdmDpiY:
            return image_.logicalDpiY();
        case PdmPhysicalDpiX:
            return image_.physicalDpiX();
        case PdmPhysicalDpiY:
            return image_.physicalDpiY();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QImage& image_;
    mutable OutlinePaintEngine engine_;
};

class StandInOutlineDevice final : public GlyphOutlineDevice {
public:
    explicit StandInOutlineDevice(QImage& image) : device_(image) {}
    QPaintDevice* device() override { return &device_; }
    void setWarper(GlyphWarper warper) override { device_.engine().setWarper(std::move(warper)); }

private:
    OutlinePaintDevice device_;
};

const GlyphOutlineHook kStandIn;
const GlyphOutlineHook* installed = nullptr;

} // namespace

GlyphOutlineDevice::~GlyphOutlineDevice() = default;

GlyphOutlineHook::~GlyphOutlineHook() = default;

void GlyphOutlineHook::LayoutToPaths(const QTextLayout& layout, QPointF origin, QRectF clip,
                                     std::vector<std::pair<unsigned, sGlyphPath>>& out) const
{
    TextLayout2Path(layout, origin, clip, out);
}

std::unique_ptr<GlyphOutlineDevice> GlyphOutlineHook::CreateOutlineDevice(QImage& image) const
{
    return std::make_unique<StandInOutlineDevice>(image);
}

const GlyphOutlineHook& GetGlyphOutlineHook()
{
    return installed ? *installed : kStandIn;
}

void SetGlyphOutlineHook(const GlyphOutlineHook* hook)
{
    installed = hook;
}

} // namespace Ilvex
