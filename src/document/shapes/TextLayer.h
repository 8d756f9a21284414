#pragma once

// A layer of rich text: a QTextDocument laid out in a text box at a text
// resolution, placed by rotation, scale, shear and perspective, optionally
// bent by a text warp, and rendered into a plane whenever it changes. The
// compositor reads that plane like a raster layer's pixels.
//
// The loading protocol (readers, the clipboard, tests; MakeTextLayer does
// it): SetData with a fresh holder; undo off; box, placement, box position,
// SetResolution, Antialias; the HTML with the default font; undo on; the
// warp and UpdateWarp; the layer position at GetTopLeft (warp) or
// BoxPosition; a plane in the document's format; Render of everything.

#include "document/layers/Layer.h"
#include "document/layers/LayerTransform.h"
#include "document/shapes/TextWarp.h"

#include "datastorage/plane/PixelPlane.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QString>

#include <array>
#include <functional>

namespace Ilvex {
class RectRegion;
}

namespace Ilvex::Document {

class SafeTextDocument;

// The seven placement values, in LayerTransform's order.
struct TextPlacement {
    float RotationAngle = 0.0f;
    double ScaleX = 1.0;
    double ScaleY = 1.0;
    double ShearX = 0.0;
    double ShearY = 0.0;
    double PerspectiveX = 0.0;
    double PerspectiveY = 0.0;

    // Angle within 1e-6 of 0, scales of 1, shears and perspective of 0.
    bool IsIdentity() const;
    void ToTransform(LayerTransform& to) const;
    void FromTransform(const LayerTransform& from);
};

class TextLayer : public Layer {
    Q_OBJECT

public:
    struct sDataHolder : RefCounted<MultiThreadedLocks>, Tagged {
        // An empty document laid out on PaintDevice, left aligned with word
        // wrap, indent 40, no margin.
        sDataHolder();
        // The same with the layout held back (HoldLayout): a reader that
        // fills the document lays it out once, with ResumeLayout(*page).
        explicit sDataHolder(QSizeF* page);
        // New serial; the document cloned (safe) and laid out on the copy's
        // own paint device; the plane shares its channels.
        sDataHolder(const sDataHolder& other);
        sDataHolder& operator=(const sDataHolder&) = delete;
        ~sDataHolder() override;

        bool Antialias = true;
        double BoxWidth = 0.0;  // both sides > 0: a fixed box, else automatic
        double BoxHeight = 0.0;
        double ResolutionX = 0.0; // dots per inch
        double ResolutionY = 0.0;
        QImage PaintDevice;     // 1 x 1 mono; its dots per metre carry the resolution
        SafeTextDocument* TextDocument = nullptr; // owned
        TextPlacement Placement;
        DPoint BoxPosition{0.0, 0.0}; // document top-left of the unwarped box
        TextWarp Warp;
        QPainterPath WarpPath;  // the box outline after the warp
        std::array<double, 4> WarpBounds{0.0, 0.0, 0.0, 0.0}; // left, top, right, bottom
        DataStorage::PixelPlane Pixels;

        // (BoxWidth, BoxHeight) when both are positive, else the laid-out
        // size of the document (empty without a GUI application, which
        // text layout needs).
        QSizeF GetRawSize() const;
        // The raw size, the warped bounds' size with an active warp; (0, 0)
        // when a side is not positive; each side at most 16000.
        DPoint GetSize() const;
        void GetLayerTransform(LayerTransform& out, const DPoint& position) const;
        // Stores the resolution and lays the document out again at it;
        // nothing within 1e-6. Values that are not finite or not positive
        // are refused (72 dpi is taken).
        void SetResolution(const DPoint& dpi);
        // Recomputes WarpPath and WarpBounds; whether the bounds changed.
        bool UpdateWarp();
        // The box of rect (left, top, right, bottom) bent by the warp.
        std::array<double, 4> WarpRect(const std::array<double, 4>& rect) const;
        // Where the top-left of the warped text lands in the document.
        DPoint GetTopLeft() const;
        // Bends a glyph outline into the coordinates of the placement's
        // input: warp, then minus the top-left of WarpBounds. One warper
        // keeps the runs it has bent and hands them out again (a render's
        // tiles bring it the same runs), exactly as a new bend gives them.
        std::function<void(QPainterPath&, int)> CreateWarper() const;
        // Lays the text out and renders it into Pixels (only the area of
        // region, in box pixels, or everything for an empty region);
        // changed receives the rewritten and cleared plane rectangles.
        // The holder must be the caller's alone. A plane beyond 2^20 per
        // side is refused, the old plane kept.
        void Render(const RectRegion& region, const ISize* docSize,
                    QAbstractTextDocumentLayout::PaintContext& context, RectRegion* changed);
        // Render of everything with a fresh paint context.
        void RenderAll(RectRegion* changed = nullptr);
        // Lays the document out again (after a paint-device or option change).
        void Relayout();
        // Holds the document's layout back: the edits up to ResumeLayout
        // (text, formats, resolution) lay nothing out, and ResumeLayout lays
        // the whole document out once, as the last of them would have left
        // it. page keeps the document's page size in between; the edits must
        // not set the page size or the text width.
        void HoldLayout(QSizeF& page);
        void ResumeLayout(const QSizeF& page);
        template <class F>
        void WithLayoutHeld(F&& edits)
        {
            QSizeF page;
            HoldLayout(page);
            edits();
            ResumeLayout(page);
        }
        // Brings values read from outside into a usable form: non-finite
        // boxes, resolutions, placement and position take their defaults.
        // True when anything changed.
        bool MakeSafe();
    };
    using DataPtr = SharedPtr<sDataHolder>;

    // Object name "TextLayer"; a holder with an empty document.
    TextLayer();
    // Object name "TextLayer" on the given holder (a reader's, set up
    // already): no empty document is made only to be replaced.
    explicit TextLayer(const DataPtr& holder);
    TextLayer(const TextLayer& src); // shares the holder
    ~TextLayer() override;
    Scriptable* Clone() const override;

    DataPtr data;

    // Stores the holder and invalidates the bounds.
    void SetData(const DataPtr& holder);

    int GetLayerType() const override { return Type_Text; }
    int GetCapabilities() const override { return 22; }
    LayerTransform GetTransform(ScratchBuffers& scratch) const override;
    // Shifts the box and the layer; the raster moves with the layer.
    void Move(const DPoint& delta, const ISize& canvas, ScratchBuffers& scratch, unsigned flags) override;
    // Places the text of source through xf ("DirectXForm" set: xf is the
    // placement itself) and renders it; "DPI" changes the resolution.
    void ApplyTransform(const Layer& source, const LayerTransform& xf, const ISize& canvas, ScratchBuffers& scratch,
                        unsigned flags, DataStorage::ProgressData* progress) override;
    // The rendered plane (never null).
    const DataStorage::PixelPlane* GetPixels() const override;
    void UpdateBounds(const IRect* changed) override;
    // The base's work, then the plane converted to the document's channels,
    // sample type and profile when they differ.
    void Validate(const DocumentData& doc, bool onlyIfStale) override;
    void Accept(LayerVisitor& visitor) override;
};

// What a reader knows of a text layer.
struct TextLayerSetup {
    QString html;
    QFont font;                 // the document's default font
    double boxWidth = 0.0;
    double boxHeight = 0.0;
    DPoint resolution{72.0, 72.0};
    bool antialias = true;
    TextPlacement placement;
    DPoint boxPosition{0.0, 0.0};
    TextWarp warp;
};

// The loading protocol up to the drawing: gives a layer a holder set up from
// the setup (box, placement, resolution, font, text, warp) and places the
// layer. Readers that check the drawing's size before rendering call this.
void SetUpTextLayer(TextLayer& layer, const TextLayerSetup& setup);

// A text layer built by the loading protocol, rendered into a plane of
// channel mask, type and profile.
TextLayer* MakeTextLayer(const TextLayerSetup& setup, std::uint32_t channelMask, DataStorage::ChannelType type,
                         const DataStorage::ProfilePtr& profile);

} // namespace Ilvex::Document
