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

    // Offsets within 1e-6 (single precision widened), Angle and Scale
    // exactly (a NaN never compares equal), the rest equal.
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
// 0..1000, the gradient's Scale 0.1..1.5 as the fill panel offers, offsets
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
        // cleared. A raster beyond 2^20 pixels per side is refused with a
        // logged error, and the old raster stays.
        void Render(const ISize* canvas, ScratchBuffers& scratch, RectRegion* changed);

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

class TextOnPathLayer : public Layer {
    Q_OBJECT

public:
    struct sDataHolder : RefCounted<MultiThreadedLocks>, Tagged {
        sDataHolder();
        // New serial; copies the texts and placement, shares the path and
        // the rendered plane's channels.
        sDataHolder(const sDataHolder& other);
        sDataHolder& operator=(const sDataHolder&) = delete;
        ~sDataHolder() override;

        QString text;
        QString styledText;
        double startOffset = 0.0;   // along the path
        double baselineShift = 0.0;
        Scriptable::ptr<DocPath> path; // the path the text follows
        DataStorage::PixelPlane rendered;
        DPoint position{0.0, 0.0};
    };
    using DataPtr = SharedPtr<sDataHolder>;

    // Object name "TextOnPathLayer"; an empty holder.
    TextOnPathLayer();
    TextOnPathLayer(const TextOnPathLayer& src); // shares the holder
    ~TextOnPathLayer() override;
    Scriptable* Clone() const override;

    DataPtr data;

    int GetLayerType() const override { return Type_TextOnPath; }
    int GetCapabilities() const override { return 54; }
    const DataStorage::PixelPlane* GetPixels() const override;
    void UpdateBounds(const IRect* changed) override;
    void Accept(LayerVisitor& visitor) override;
};

} // namespace Ilvex::Document
