#pragma once

// Layers that render their pixels from vector content: a shapes layer (a
// path set placed by a layer transform, filled and stroked) and a
// text-on-path layer (text that follows a document path). Both render
// whenever their data changes; the compositor only reads the raster.

#include "document/gradient/GradientData.h"
#include "document/layers/Layer.h"
#include "document/layers/LayerTransform.h"
#include "document/objects/DocPath.h"

#include "cmm/converters/ColorExchange.h"
#include "datastorage/paths/VPaths.h"
#include "datastorage/plane/PixelPlane.h"

#include <cstdint>
#include <vector>

class QImage;

namespace Ilvex {
class RectRegion;
}

namespace Ilvex::Document {

// The gradient settings of a fill: what the gradient geometry reads and the
// fill cache compares.
struct GradientFillParams {
    int Type = 0;          // 0 linear, 1 radial, 2 angle, 3 reflected, 4 diamond
    int Opacity = 100;     // percent, of the whole fill (solid or gradient)
    int BlendMode = 2;     // stored and compared; no render step reads it
    bool Reverse = false;  // swap the gradient's ends
    bool Dither = true;    // noise before quantising (8- and 16-bit planes)
    double OffsetX = 0.0;  // centre shift, fraction of the rectangle's width
    double OffsetY = 0.0;  // the same in height, positive down
    double Angle = 0.0;    // degrees, 0 right, counter-clockwise on screen
    double Scale = 1.0;    // 1.0 reaches the rectangle's edge
    // Radial only: the second axis of the ellipse (across the angle's
    // direction) over the first (along it, the radius Scale gives); 1 is
    // a circle. Any affine image of a circle is such an ellipse.
    double Aspect = 1.0;

    // The ranges a fill is made safe to: Scale as the fill panel offers it,
    // Aspect far beyond any ellipse that draws differently from a line or
    // from its neighbour.
    static constexpr double MinScale = 0.1;
    static constexpr double MaxScale = 1.5;
    static constexpr double MinAspect = 1e-6;
    static constexpr double MaxAspect = 1e6;

    // Offsets within 1e-6 (single precision widened), Angle, Scale and
    // Aspect exactly (a NaN never compares equal), the rest equal.
    bool operator==(const GradientFillParams& other) const;
    bool operator!=(const GradientFillParams& other) const { return !(*this == other); }
};

// The same number of stops and, stop by stop, positions within 1e-6, equal
// flags, opacity and colour (alpha compared); equal smoothness.
bool SameGradient(const GradientData& a, const GradientData& b);

// The fill of a shape or text-on-path layer.
struct FillData {
    FillData();

    int Mode = 1;                          // 0 none, 1 solid colour, 2 gradient
    DataStorage::ColorExchange Color;      // black
    GradientData Gradient;                 // the stops
    GradientFillParams Params;             // the gradient settings and the fill opacity
    bool AlignWithLayer = true;            // gradient spans the drawn fill, else the document

    // Colours with alpha, the gradients by SameGradient, the parameters by
    // their equality, equal mode and alignment.
    bool operator==(const FillData& other) const;
    bool operator!=(const FillData& other) const { return !(*this == other); }
};

// The stroke of a shape or text-on-path layer: a pen centred on the outline.
struct StrokeData {
    StrokeData();

    int Mode = 0;                    // 0 none; any other value strokes
    int Style = 1;                   // Qt::PenStyle; 6 draws DashPattern
    std::vector<float> DashPattern;  // dash and gap lengths in pen widths
    int Reserved = 0;                // kept and compared, read by nothing
    int CapStyle = 0;                // Qt::PenCapStyle: 0x00 flat, 0x10 square, 0x20 round
    int JoinStyle = 0;               // Qt::PenJoinStyle: 0x00 miter, 0x40 bevel, 0x80 round
    int Width = 1;                   // pixels
    DataStorage::ColorExchange Color; // black
    int Opacity = 100;               // percent

    bool operator==(const StrokeData& other) const;
    bool operator!=(const StrokeData& other) const { return !(*this == other); }
};

// How far the stroke reaches beyond the outline's box: 0 without a stroke
// or for a width of 0 or less; else at least 1, half the width for bevel and
// round joins and twice the width (the pen's miter limit) for miter joins.
float StrokeMargin(const StrokeData& stroke);

// The safe form of a fill and a stroke read from outside: opacities 0..100,
// the width 0..1000 (0 and below draw a one-pixel pen alike), dash entries
// 0..1000, the gradient's Scale and Aspect within their ranges, offsets
// and angle limited; a value that is not finite takes its default (a dash
// entry 1). True when anything changed.
bool MakeSafe(FillData& fill, StrokeData& stroke);

// The seven placement values (angle, scales, shears, perspective) of from,
// the rest of to untouched.
void CopyPlacement(LayerTransform& to, const LayerTransform& from);

// Writes the alpha bytes of image (alphaOffset into each pixel of pixelSize
// bytes), starting at the image's (0, 0), into rect of channel, converted
// to the channel's sample type; clipped to the channel.
void CopyImageAlphaToChannel(DataStorage::DataChannel& channel, const QImage& image, const IRect& rect,
                             int alphaOffset, int pixelSize);

// Whether plane has the document's layer channels, sample type and profile;
// ConvertPlaneTo converts it (size and content kept) when not.
bool PlaneAgrees(const DataStorage::PixelPlane& plane, const DocumentData& doc);
void ConvertPlaneTo(DataStorage::PixelPlane& plane, const DocumentData& doc);

// The property panels of shape and text-on-path layers live in a library
// above the document model; it registers their maker here (GUI thread).
using ShapePanelMaker = BaseAutomationUI* (*)(Layer* layer);
void SetShapePanelMaker(ShapePanelMaker maker);
// A new panel for layer, or null when none is registered.
BaseAutomationUI* MakeShapePanel(Layer* layer);

class ShapesLayer : public Layer {
    Q_OBJECT

public:
    // The shape data, shared between copies of the layer until one changes.
    struct sDataHolder : RefCounted<MultiThreadedLocks>, Tagged {
        sDataHolder();
        // New serial; shares the paths and the rendered plane's channels,
        // copies the placement.
        sDataHolder(const sDataHolder& other);
        sDataHolder& operator=(const sDataHolder&) = delete;
        ~sDataHolder() override;

        LayerTransform params;                 // the seven transform values
        DataStorage::VPaths::shared_ptr_t paths; // box kept at (0, 0)
        FillData fill;
        StrokeData stroke;
        DPoint position{0.0, 0.0};             // document top-left of the transformed box, no stroke
        // The rendered raster: the document's layer channels, sample type and
        // profile; its pixel (0, 0) lies at the render origin
        // floor(position - margin).
        DataStorage::PixelPlane rendered;

        // StrokeMargin of the stroke.
        float GetStrokeMargin() const;

        // The placement of the local rectangle (0, 0, size of the paths'
        // bounding box) at position, matrices computed.
        LayerTransform GetLayerTransform(ScratchBuffers& scratch) const;

        // After the paths were edited or loaded: moves the paths' box back
        // to (0, 0), keeping the shape where it was in the document, and
        // sets position and the layer's position (position minus margin).
        // placement is GetLayerTransform as taken before the edit.
        void UpdateBounds(Layer& layer, const LayerTransform& placement, ScratchBuffers& scratch);

        // Renders rendered from the paths, fill and stroke. canvas is the
        // document size (a document-aligned gradient spans it); changed,
        // when given, receives the area of rendered that was rewritten or
        // cleared. A raster beyond 2^20 pixels per side, or of more pixels
        // than VectorRasterLimit(canvas) (VectorRender.h), is refused with a
        // logged error, and the old raster stays.
        void Render(const ISize* canvas, ScratchBuffers& scratch, RectRegion* changed);
        // The pixels of the raster Render draws (0 when it draws none), the
        // values made safe first.
        std::int64_t RasterPixels(ScratchBuffers& scratch);

        // Brings the stroke and fill values read from a file into the
        // ranges the panels offer, finite (Render does it too).
        void MakeSafe();
    };
    using DataPtr = SharedPtr<sDataHolder>;

    // Object name "ShapesLayer"; an empty holder.
    ShapesLayer();
    ShapesLayer(const ShapesLayer& src); // shares the holder
    ~ShapesLayer() override;
    Scriptable* Clone() const override;
    BaseAutomationUI* CreateUI(const UIContext& context) override;

    DataPtr data;

    int GetLayerType() const override { return Type_Shapes; }
    int GetCapabilities() const override { return 38; }
    LayerTransform GetTransform(ScratchBuffers& scratch) const override;
    // Moves the layer and its shape; a document-aligned gradient renders
    // again, other content moves with the layer.
    void Move(const DPoint& delta, const ISize& canvas, ScratchBuffers& scratch, unsigned flags) override;
    // Places the shape of source (the layer before the interactive
    // transform began) through xf and renders it; the paths stay.
    void ApplyTransform(const Layer& source, const LayerTransform& xf, const ISize& canvas, ScratchBuffers& scratch,
                        unsigned flags, DataStorage::ProgressData* progress) override;
    const DataStorage::PixelPlane* GetPixels() const override;
    void UpdateBounds(const IRect* changed) override;
    // The base's work, then the raster converted to the document's channels,
    // sample type and profile when they differ.
    void Validate(const DocumentData& doc, bool onlyIfStale) override;
    void Accept(LayerVisitor& visitor) override;
};

// One line of text whose glyphs follow a guide path: each glyph is turned to
// the guide's direction at its place. The text is laid out and placed in a
// cache kept in the caller's buffer manager (TextOnPathCache.h); the
// combined outline renders like a shape.
class TextOnPathLayer : public Layer {
    Q_OBJECT

public:
    // Font, fill, stroke and layout settings.
    struct sTextStyle {
        sTextStyle();

        QString Family;            // "Arial"
        int FontSize = 10;         // points
        int Weight = 50;           // QFont weight
        bool Italic = false;
        FillData Fill;
        StrokeData Stroke;
        int Capitalization = 0;    // QFont::Capitalization
        int VerticalAlignment = 0; // QTextCharFormat::VerticalAlignment; 1 and 2 shift the glyphs
        int Flags = 0;             // bit 2 reverses the guide; bits 0 to 2 choose the glyph mirroring
        bool Antialias = true;
        int Alignment = 0;         // 0 start, 1 centre, 2 end, 3 spread over the range
        int Offset = 0;            // pixels along the guide from the aligned place
        int BaselineShift = 0;     // pixels above the guide
        int LetterSpacing = 0;     // pixels between glyphs, not below minus a space
    };

    // The text data, shared between copies of the layer until one changes.
    struct sDataHolder : RefCounted<MultiThreadedLocks>, Tagged {
        sDataHolder();
        // New serial; copies text, style, resolution, range and the render
        // flag, shares the guide path and the rendered plane's channels.
        sDataHolder(const sDataHolder& other);
        sDataHolder& operator=(const sDataHolder&) = delete;
        ~sDataHolder() override;

        QString text;                      // one line
        sTextStyle TextStyle;
        double Resolution[2] = {72.0, 72.0}; // dots per inch; 72 makes a point one pixel
        Scriptable::ptr<DocPath> path;     // the guide; several holders may share it
        double RangeStart = 0.0;           // used part of the guide, fractions of its length
        double RangeEnd = 1.0;
        bool NeedsRender = true;           // the pixels are older than the data
        // The rendered raster; its pixel (0, 0) lies at the document pixel
        // floor(text position - stroke margin).
        DataStorage::PixelPlane rendered;

        float GetStrokeMargin() const;
        // Replaces the guide and lays out and places the text again.
        void SetPath(const Scriptable::ptr<DocPath>& guide, ScratchBuffers& scratch);
        // The placed outline's box (0, 0, width, height).
        DRect GetBounds(ScratchBuffers& scratch) const;
        // The identity placement of that box at the text position (the
        // identity alone for an empty box).
        LayerTransform GetLayerTransform(ScratchBuffers& scratch) const;
        // The length of the flattened guide; 0 with fewer than two points.
        double GetPathLength(ScratchBuffers& scratch) const;
        // Where the placed text starts along the guide (reversed with the
        // guide when Flags bit 2 is set) and how long it is there, spreading
        // included; false when no glyph is placed.
        bool GetPlacedSpan(ScratchBuffers& scratch, double& start, double& length) const;
        // Renders rendered from the placed outline, fill and stroke, as a
        // shape renders (see ShapesLayer::sDataHolder::Render).
        void Render(const ISize* canvas, ScratchBuffers& scratch, RectRegion* changed);
    };
    using DataPtr = SharedPtr<sDataHolder>;

    // Object name "TextOnPathLayer"; no holder.
    TextOnPathLayer();
    TextOnPathLayer(const TextOnPathLayer& src); // shares the holder
    ~TextOnPathLayer() override;
    Scriptable* Clone() const override;
    BaseAutomationUI* CreateUI(const UIContext& context) override;

    DataPtr data;

    // Replaces the holder; the content bounds become stale.
    void SetData(const DataPtr& d);
    // The holder's slot for writing (detach it before changing); the content
    // bounds become stale.
    DataPtr& ModifyData();

    // Brings the cache up to date for d and, when its pixels are stale,
    // moves the layer to the text and renders them. Every editor calls it
    // after changing the data.
    void LayoutGlyphs(sDataHolder& d, const ISize* canvas, ScratchBuffers& scratch, RectRegion* changed);

    int GetLayerType() const override { return Type_TextOnPath; }
    int GetCapabilities() const override { return 54; }
    LayerTransform GetTransform(ScratchBuffers& scratch) const override;
    // Moves the guide path (detached) and the layer; the pixels move with
    // the layer and render at the next LayoutGlyphs.
    void Move(const DPoint& delta, const ISize& canvas, ScratchBuffers& scratch, unsigned flags) override;
    // Places the guide of source through xf; the glyphs keep their size
    // unless the buffer manager asks for the font to follow the scale.
    void ApplyTransform(const Layer& source, const LayerTransform& xf, const ISize& canvas, ScratchBuffers& scratch,
                        unsigned flags, DataStorage::ProgressData* progress) override;
    const DataStorage::PixelPlane* GetPixels() const override;
    void UpdateBounds(const IRect* changed) override;
    // The base's work, the guide's thumbnail keys, then the raster converted
    // to the document's channels, sample type and profile.
    void Validate(const DocumentData& doc, bool onlyIfStale) override;
    void Accept(LayerVisitor& visitor) override;
};

} // namespace Ilvex::Document
