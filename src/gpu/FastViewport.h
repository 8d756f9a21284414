#pragma once

#include "cmm/profile/Profile.h"
#include "datastorage/base/Rect.h"
#include "datastorage/base/RectMetaTypes.h"
#include "datastorage/base/RectRegion.h"
#include "datastorage/pyramid/PyramidSink.h"
#include "gpu/ZoomLimits.h"
#include "gpu/items/ClipperItem.h"

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QObject>
#include <QTransform>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Ilvex::DataStorage {
class DataPyramid;
}

namespace Ilvex::GPU {

class Decoration;
class DrawItemGPU;
class DrawItemWO;
class GPUWidget;
class cTexture;

// The object through which everything on the OpenGL image view is drawn. It
// is a QObject, not a widget: it draws into a rectangle of one GPU widget,
// and one widget may carry several viewports.
//
// Data sources are pyramids, each drawn through a draw item the viewport
// makes and owns; like decorations they must be disconnected before they
// are destroyed.
//
// Decorations are owned by whoever created them; the viewport only keeps
// them in its drawing list while they are connected, ordered by their layer
// (drawn after all data sources, later entries over earlier ones). A
// connected decoration asks for repaints through its Repaint signal. A
// decoration must be disconnected before it is destroyed: destroying a
// connected one is a broken invariant and ends the process. Destroying the
// viewport first is fine; the decorations then simply lose the connection.
//
// It is the sink of the scene graph's composite (DataStorage::PyramidSink):
// the graph renders the level of its zoom, the visible part first.
//
// GUI thread only.
class FastViewport : public QObject, public DataStorage::PyramidSink {
    Q_OBJECT

public:
    explicit FastViewport(QObject* parent = nullptr);
    ~FastViewport() override;

    // ---- the pyramid sink: GetZoom, GetVisibleImageRect(nullptr, true) and
    // this object
    double SinkZoom() const override;
    Detail::RectT<double> SinkVisibleRect() const override;
    QObject* SinkObject() override;

    FastViewport(const FastViewport&) = delete;
    FastViewport& operator=(const FastViewport&) = delete;

    // False when the decoration's connected mark is clear, otherwise whether
    // it is in this viewport's drawing list. A null decoration is logged and
    // answers false.
    bool IsConnected(const Decoration* decoration) const;

    // Adds the decoration to the drawing list, as close to the reference as
    // its layer allows: directly above the reference (above == 1) or below
    // it (any other value) when both share a layer; without a reference on
    // top of its layer's group (above == 1) or at its bottom. Connects the
    // decoration's repaint requests and marks it connected; a shown
    // decoration makes the viewport repaint in full. A decoration that is
    // already connected here is logged and left alone; a null one is refused.
    void ConnectDecoration(Decoration* decoration, int above, const Decoration* reference);
    // Removes the decoration from the drawing list, drops its connections to
    // the viewport and clears its connected mark; a shown decoration makes the
    // viewport repaint in full. One that is not in the list is only logged.
    void DisconnectDecoration(Decoration* decoration);

    // The drawing list, in drawing order (ascending layer).
    const std::vector<Decoration*>& GetDecorations() const { return decorations_; }

    // A pattern: two colours and a size (the cell size of a checkerboard,
    // the stripe width of the stripes, in texture pixels).
    struct PatternScheme {
        QColor first;
        QColor second;
        int size = 8;
        bool operator==(const PatternScheme& o) const
        {
            return first == o.first && second == o.second && size == o.size;
        }
        bool operator!=(const PatternScheme& o) const { return !(*this == o); }
    };
    // What EffectSchemeChanged reports.
    enum : int {
        Effect_Background = 0,
        Effect_Checker = 1,
        Effect_AuxChecker = 2,
        Effect_OverlayColor = 3,
        Effect_Stripes = 4,
    };

    // ---- data sources: pyramids drawn under the decorations, each through a
    // draw item owned by the viewport. The kind of a source is its drawing
    // method and layer (0 base image, 8 selection outline); kinds 3 to 6 are
    // view modes of one overlay and share one place in the stacking order.
    // At most one base image is visible; the first visible one sets the
    // image size of the view.

    // Makes the draw item of a new source; tests install their own.
    using SourceItemFactory = DrawItemWO* (*)(FastViewport* viewport, DataStorage::DataPyramid* source,
                                              const DPoint& offset, int kind, float opacity);
    // Null restores the default (the real image and selection items).
    static void SetSourceItemFactory(SourceItemFactory factory);
    // The stacking class of a kind.
    static int StackClass(int kind) { return kind >= 3 && kind <= 6 ? 3 : kind; }

    // Whether an item shows this source. A null source is logged and
    // answers false.
    bool IsConnected(const DataStorage::DataPyramid* source) const;
    // Adds a source as close to the reference source as its stacking class
    // allows: directly above it (above == 1) or below it when both share a
    // class; without a reference (or one of another class) on top of its
    // class group (above == 1) or at its bottom. A second base image starts
    // hidden. Connecting twice is logged; a null source is refused.
    void ConnectSource(DataStorage::DataPyramid* source, const DPoint& offset, int kind, int above,
                       QObject* reference, float opacity);
    // Removes the source's item; hiding a visible base image shows the first
    // other one. One that is not connected is only logged.
    void DisconnectSource(QObject* source);
    // Showing a base image hides the visible one; hiding it shows the first
    // other base image. A source that is not connected only repaints.
    void SetSourceVisible(QObject* source, bool visible, bool repaint);
    bool IsSourceVisible(QObject* source) const;
    void SetSourceChannelMask(DataStorage::DataPyramid* source, int mask, bool repaint);
    // A new kind: the item moves to the top of its new class group (it keeps
    // its place within the class); a change to or from a selection outline
    // replaces the item.
    void SetSourceLayer(QObject* source, int kind, bool repaint);
    // Disconnects every source and decoration except the viewport's own text
    // overlay, which stays connected as it was.
    void DisconnectAll();

    // The item that shows a source, null when not connected.
    DrawItemWO* FindSourceItem(const QObject* source) const;
    // The items in drawing order (ascending stacking class).
    const std::vector<DrawItemWO*>& GetSourceItems() const { return sources_; }
    // The viewport's own text overlay; connected only while it shows text.
    Decoration& GetTextDecoration() { return *textDecoration_; }

    // ---- text overlay: one line (or block) of text over everything else,
    // rendered once with a soft dark halo so that it reads over any picture.
    struct TextStyle {
        // Qt alignment bits: left 0x1, right 0x2, top 0x20, bottom 0x40;
        // without a horizontal (vertical) bit the text is centred that way.
        int placement = 0x24;
        int horizontalMargin = 10;
        int verticalMargin = 2;
        // Its alpha is the opacity of the whole overlay.
        QColor color;
        QFont font;
    };
    void GetTextStyle(TextStyle& out) const;
    const TextStyle& GetTextStyle() const { return textStyle_; }
    // Re-renders only when margins, colour or font change; a new placement
    // alone only moves the overlay.
    void SetTextStyle(const TextStyle& style);
    // A null text hides the overlay; the current text does nothing.
    void SetText(const QString& text);
    const QString& GetText() const { return text_; }
    void RenderText();
    // Places the rendered text by the style's placement and margins.
    void PlaceText();

    // Union of the visible selection outlines' bounds in image coordinates,
    // clipped to the image when not empty.
    Detail::RectT<double> GetItemsBounds() const;

    // ---- effect schemes: what the view shows that is not image content
    // Every setter ignores a value equal to the current one; otherwise it
    // stores it (a pattern's texture is rebuilt at the next paint), repaints
    // in full when the viewport is shown and emits EffectSchemeChanged with
    // the scheme's id, also when it is not shown.
    const QColor& GetBackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(const QColor& color);
    const PatternScheme& GetCheckerScheme() const { return schemes_[0]; }
    void GetCheckerScheme(PatternScheme& out) const { out = schemes_[0]; }
    void SetCheckerScheme(const PatternScheme& scheme);
    const PatternScheme& GetAuxCheckerScheme() const { return schemes_[1]; }
    void GetAuxCheckerScheme(PatternScheme& out) const { out = schemes_[1]; }
    void SetAuxCheckerScheme(const PatternScheme& scheme);
    const QColor& GetOverlayColor() const { return overlayColor_; }
    void SetOverlayColor(const QColor& color);
    const PatternScheme& GetStripeScheme() const { return schemes_[2]; }
    void GetStripeScheme(PatternScheme& out) const { out = schemes_[2]; }
    void SetStripeScheme(const PatternScheme& scheme);
    // Whether the texture of a pattern scheme (1, 2 or 4) matches its scheme.
    bool IsPatternTextureValid(int scheme) const;
    // Rebuilds every pattern texture that does not match its scheme; the
    // caller makes the widget's context current (the paint pass does).
    void UpdatePatternTextures();

    // Full-resolution size of the first visible base-image source; 0 x 0
    // when none is shown.
    ISize GetImageSize() const;
    // That size times the applied zoom.
    DPoint GetScaledImageSize() const;
    // Image (source level 0) to viewport pixels: scale by the zoom, then
    // shift by the scroll. Identity scale and shift for the main view; a
    // source not connected gets the same mapping.
    QTransform GetViewTransform(const DataStorage::DataPyramid* source) const;

    // ---- view transform: viewport pixel v shows image point (v + scroll) / zoom
    // Smallest and largest zoom a limited zoom takes.
    static constexpr double ZoomMinimum = DataView::ZoomMinimum;
    static constexpr double ZoomMaximum = DataView::ZoomMaximum;

    // The applied zoom (x component; the zoom is isotropic).
    double GetZoom() const { return zoom_.x; }
    DPoint GetScale() const { return zoom_; }
    // Viewport-pixel offset of the zoomed image; whole numbers.
    DPoint GetScroll() const { return scroll_; }
    // The image point at the centre of the viewport.
    DPoint GetPivot() const { return pivot_; }
    DPoint GetRequestedPivot() const { return requestedPivot_; }
    DPoint GetRequestedZoom() const { return requestedZoom_; }
    // The rectangle of the widget the viewport draws into.
    const IRect& GetGeometry() const { return geometry_; }
    // Level-0 size of the image shown (0 x 0 when none).
    const ISize& GetBaseSize() const { return baseSize_; }
    // -1: not shown, the view is re-established when shown; 0: a transform
    // is being applied (or the view was never established); 1: laid out.
    int GetLayoutState() const { return layoutState_; }

    DPoint ViewportToImage(const DPoint& v) const;
    DPoint ImageToViewport(const DPoint& p) const;
    // Integer forms: to the nearest integer (halves away from zero) into the
    // viewport, truncated toward zero into the image.
    IPoint ImageToViewport(const IPoint& p) const;
    IPoint ViewportToImage(const IPoint& v) const;
    // Lengths, no scroll.
    DPoint ScaleToViewport(const DPoint& vector) const { return {vector.x * zoom_.x, vector.y * zoom_.y}; }
    DPoint ScaleToImage(const DPoint& vector) const { return {vector.x / zoom_.x, vector.y / zoom_.y}; }
    // Rectangles through the mappings above (with the source's offset); a
    // mapped rectangle never has zero width or height. The integer form
    // takes each corner to the nearest integer, halves away from zero.
    Detail::RectT<double> ImageRectToViewport(const Detail::RectT<double>& r,
                                              const DataStorage::DataPyramid* source = nullptr) const;
    IRect ImageRectToViewport(const IRect& r, const DataStorage::DataPyramid* source = nullptr) const;
    Detail::RectT<double> ViewportRectToImage(const Detail::RectT<double>& r,
                                              const DataStorage::DataPyramid* source = nullptr) const;
    // The viewport's rectangle in image coordinates of the source (moved by
    // its offset; the base image without one), never of zero extent; with
    // clip, limited to that image.
    Detail::RectT<double> GetVisibleImageRect(const DataStorage::DataPyramid* source, bool clip) const;

    // Record a pivot and zoom (or a pivot) to show at the next
    // re-establishment of the view; nothing moves now. Either also stops the
    // next new image size from moving the pivot proportionally.
    void SetTransform(const DPoint& pivot, const DPoint& zoom);
    void SetPan(const DPoint& pivot);
    void SetRequestedZoom(const DPoint& zoom) { requestedZoom_ = zoom; }
    // Whether the applied pivot or zoom differs from the requested one.
    bool IsTransformPending() const;
    void ApplyRequestedTransform();
    // 0 unsplit; 1: the horizontal scroll follows the pivot unclamped;
    // -1: the vertical one does.
    void SetSplitSide(int side) { splitSide_ = side; }
    int GetSplitSide() const { return splitSide_; }

    // Stores the widget rectangle and shows the requested pivot again.
    void SetGeometry(const IRect& rect);
    // A new image size; the requested pivot keeps its relative place.
    void SetBaseSize(const ISize& size);
    // Scrolls so that the pivot lies at the centre, clamped to the image
    // (centred when the image is smaller than the viewport).
    void ApplyPan(const DPoint& pivot, bool onlyIfMoved);
    // Applies an isotropic zoom (the x component) about the pivot; with limit
    // the zoom is held within ZoomMinimum..ZoomMaximum and taken to three
    // decimals, without to six (truncated).
    void ApplyZoom(const DPoint& pivot, const DPoint& zoom, bool limit);
    // Zoom 1 about the image centre.
    void ResetZoom();
    // The largest zoom that shows the whole rectangle (limited and rounded as
    // ApplyZoom does), about its centre.
    void FitRect(const IRect& rect, bool limit);
    void FitImage(bool limit);
    // Re-establishes the view for the current base image (resets it without
    // one); in a viewport that is not shown it only marks the layout for
    // re-establishment when shown.
    void UpdateBaseImage();

    // ---- attachment and visibility
    // Attaches the viewport to a widget (null detaches). The old widget's
    // context is made current to free the viewport's GPU objects; the new
    // widget's screen profile becomes the monitor profile and the widget is
    // asked for a paint.
    void SetWidget(GPUWidget* widget);
    // Widget present and visible, viewport enabled.
    bool IsShown() const;
    bool IsDisabled() const { return !enabled_; }
    void SetCursor(const QCursor& cursor);
    void SetDefaultCursor();
    // A global point in viewport pixels.
    QPoint MapFromGlobal(const QPoint& global) const;
    // The viewport's extent at (0, 0).
    QRect GetRect() const;
    ISize GetSize() const;

    // The widget the viewport draws into; null until attached.
    GPUWidget* GetWidget() const { return widget_; }
    // The profile of the widget's screen; draw items convert into it.
    const CMM::cProfile::ptr_t& GetMonitorProfile() const { return monitorProfile_; }
    // The texture of a pattern scheme (1 transparency checkerboard, 2
    // auxiliary checkerboard, 4 diagonal stripes); null for other ids.
    cTexture* GetPatternTexture(int scheme) const;
    // Image point of a source (its level 0, moved by the source's offset) to
    // viewport pixels.
    DPoint ImageToViewport(const DPoint& p, const DataStorage::DataPyramid* source) const;
    DPoint ViewportToImage(const DPoint& v, const DataStorage::DataPyramid* source) const;

    // Whether the next frame repaints the whole viewport.
    bool IsFullRepaintPending() const { return fullRepaint_; }
    // Number of repaint requests the viewport has received since it was
    // constructed (its own and those of its decorations).
    int GetRepaintRequests() const { return repaintRequests_; }
    // The delay of the last repaint request, in milliseconds.
    int GetLastRepaintDefer() const { return lastRepaintDefer_; }

    // ---- repaint scheduling and the animation clock
    // Requests since the last first pass plus the animated parts the items
    // reported in it: non-zero when another frame is wanted.
    int GetRequestCounter() const { return requestCounter_; }
    // The delay the running repaint timer serves (ms).
    int GetPendingDelay() const { return pendingDelay_; }
    // Id of the repaint timer, 0 when none runs, and its interval.
    int GetRepaintTimerId() const { return timerId_; }
    int GetRepaintTimerInterval() const { return timerInterval_; }
    // Whether a request waits for the application or the cursor to return.
    bool IsRepaintSuspended() const { return suspended_; }
    // Whether a Repaint request waits for its frame (a change to show, as
    // opposed to the animation's next step).
    bool IsChangeWaiting() const { return changeWaiting_; }
    // Elapsed 32 ms animation steps.
    std::uint64_t GetAnimationTicks() const { return tickCounter_; }
    // The ticks between two animation frames: the largest step the animated
    // items of the last first pass asked for (DrawItemGPU::GetAnimationStep).
    int GetAnimationStep() const { return animationStep_; }
    // The repaint clock reads this (milliseconds, monotonic); null restores
    // the steady clock. Tests drive frames with their own.
    void SetRepaintClock(std::function<std::int64_t()> clock);

    // What a frame draws: an item, the clipper it is drawn through (null for
    // none) and the viewport rectangle that clipper covers. A phase record
    // is drawn over the last frame in its phase area, outside the dirty
    // region as well as inside.
    struct DrawRecord {
        DrawItemGPU* item = nullptr;
        ClipperItem* clipper = nullptr;
        IRect rect{0, 0, 0, 0};
        bool phase = false;
    };

    // Confines a partial repaint to the dirty rectangles: the mask it draws
    // is the rectangles themselves, whatever the region it is given. Draws
    // inside the clip and shares its depth mask with a following one.
    class sPartialDrawMask : public ClipperItem {
    public:
        sPartialDrawMask();
        void SetRegion(const RectRegion& region);
        const RectRegion& Region() const { return region_; }
        void GetViewportRect(IRect& rect, const IRect& viewRect) override;
        void DrawMask(FastViewport* viewport, const RectRegion& region) override;

    private:
        RectRegion region_;
    };

    // State of the frame between its first and its second pass. The phase
    // region is where items only move their patterns (GetPhaseArea): they
    // are drawn again there over the last frame, nothing beneath them is.
    const RectRegion& GetDirtyRegion() const { return dirty_; }
    const RectRegion& GetPhaseRegion() const { return phaseRegion_; }
    const IRect& GetPaintRect() const { return paintRect_; }
    const IRect& GetImageRect() const { return imageRect_; }
    bool IsClearingBackground() const { return clearBackground_; }
    bool IsClearingWhole() const { return clearWhole_; }
    bool HasImageInFrame() const { return hasImage_; }
    bool IsImageSmaller() const { return imageSmaller_; }
    const std::vector<DrawRecord>& GetSourceRecords() const { return sourceRecords_; }
    const std::vector<DrawRecord>& GetDecorationRecords() const { return decorationRecords_; }

signals:
    void SetBaseImage();
    void ImageZoomed(double imageZoom);
    void ViewportMoved(const DPoint& imagePivot);
    void ViewportSized(const ISize& viewportSize);
    void EffectSchemeChanged(int effect);

public slots:
    // Asks for a frame about deferMS milliseconds from now. At most one
    // timer runs: a new request replaces it only when due in less than half
    // the pending delay. In the background a request of up to 31 ms is
    // served at once. Without a shown viewport nothing is scheduled (the
    // request still counts in GetRepaintRequests).
    void Repaint(int deferMS = 0);
    void setVisible(bool set);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }

private slots:
    void OnScreenChanged();
    void OnVisibleChanged(bool show);
    void OnCleanupGPU(bool onlyVRAM_Objects);
    void OnTestPaintGPU(bool forceRepaint, int* paints, int* present);
    void OnPaintGPU();
    void DecorationDestroyed(QObject* pObject);
    void SourceDestroyed(QObject* pObject);
    void SourceRecreated(int transaction);
    void SourceUpdated(int transaction);
    void SourceFullRepaint(int transaction);
    void MonitorProfileChanged(Ilvex::CMM::cProfile::ptr_t rNewProfile, Ilvex::CMM::cProfile::ptr_t rOldProfile);
    void DecorationUpdated(bool fullRepaint);
    void ApplicationStateChanged(Qt::ApplicationState state);

protected:
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // After a frame: keeps the timer while items ask for frames, else stops it.
    void UpdateAnimationTimer();
    void PrepareItem(std::vector<DrawRecord>& records, DrawItemGPU* item, const IRect& viewRect);
    // Turns the source records whose items only move their patterns into
    // phase records; where the frame repaints the whole view, or another
    // source may be drawn over such an item, its area joins the dirty
    // region instead.
    void collectPhaseRecords(bool wholeView);
    // Whether a visible source that draws something comes after the item.
    bool sourceDrawnAfter(const DrawItemGPU* item) const;
    void DrawRecords(const std::vector<DrawRecord>& records, const RectRegion& region, ClipperItem*& current);
    std::int64_t clockNow() const;
    void restartClock() { clockStart_ = clockNow(); }
    void startRepaintTimer(int interval);
    void killRepaintTimer();
    // A request kept while the application was inactive runs again.
    void resumeRepaint();
    // The offset a source is drawn with (none for base images).
    DPoint sourceOffset(const DataStorage::DataPyramid* source) const;
    // The item of a source and its place, -1 when not connected.
    int findSource(const QObject* source) const;
    // Where a new item of the class goes (reference item's place or -1).
    size_t sourceInsertPlace(int stackClass, int above, int referencePlace) const;
    // The first item of kind 0 in list order that is visible / any; -1 none.
    int firstVisibleBase() const;
    DrawItemWO* createItem(DataStorage::DataPyramid* source, const DPoint& offset, int kind, float opacity);
    void connectSourceSignals(DataStorage::DataPyramid* source);
    // Frees the GPU objects of one item between BeginGPU and EndGPU; skipped
    // without a widget or when the context cannot be made current.
    void releaseItem(DrawItemWO* item);
    // Frees the GPU objects of every item; the context is current.
    void releaseItemResources();
    // Textures of items converted into the monitor profile are stale;
    // answers whether a visible one was.
    bool invalidateProfileDependentItems();
    // Same for items and decorations; repaints when a shown one was.
    void invalidateProfileDependent();
    // The item behind a source signal, logging the given text when the
    // sender is not a pyramid.
    DrawItemWO* senderItem(const char* noSender);
    void connectDecorationSignals(Decoration* decoration);
    // One pattern setter: slot 0..2, the id EffectSchemeChanged carries.
    void setPattern(int slot, int effect, const PatternScheme& scheme);
    // Full repaint when shown; the signal in any case.
    void schemeChanged(int effect);
    // Frees the pattern textures; they are rebuilt at the next paint.
    void releasePatternTextures();
    // Where a new decoration of the given layer goes in the drawing list.
    size_t decorationInsertPlace(int layer, int above, const Decoration* reference) const;

    GPUWidget* widget_ = nullptr;
    CMM::cProfile::ptr_t monitorProfile_;
    std::unique_ptr<cTexture> patternTextures_[3]; // schemes 1, 2, 4
    std::vector<Decoration*> decorations_;
    std::vector<DrawItemWO*> sources_; // owned
    std::unique_ptr<Decoration> textDecoration_;
    TextStyle textStyle_;
    QString text_;
    QColor backgroundColor_{136, 136, 136, 255};
    QColor overlayColor_{255, 0, 0, 128};
    // Transparency checkerboard, auxiliary checkerboard, stripes; their
    // textures follow in patternTextures_, valid while patternValid_ holds.
    PatternScheme schemes_[3] = {
        {QColor(214, 214, 214, 255), QColor(255, 255, 255, 255), 8},
        {QColor(240, 240, 200, 255), QColor(15, 15, 15, 255), 4},
        {QColor(255, 255, 255, 255), QColor(0, 0, 0, 255), 4},
    };
    bool patternValid_[3] = {false, false, false};
    DPoint zoom_{1.0, 1.0};
    DPoint requestedZoom_{1.0, 1.0};
    DPoint scroll_{0.0, 0.0};
    DPoint pivot_{0.0, 0.0};
    DPoint requestedPivot_{0.0, 0.0};
    DPoint announcedPivot_{-1.0, -1.0};
    IRect geometry_{0, 0, 0, 0};
    ISize baseSize_{0, 0};
    ISize lastBaseSize_{-666, -666};
    int splitSide_ = 0;
    int layoutState_ = 0;
    bool enabled_ = false;
    bool fullRepaint_ = true;
    int repaintRequests_ = 0;
    int lastRepaintDefer_ = 0;

    // Repaint scheduling and animation.
    int requestCounter_ = 0;
    int pendingDelay_ = 32;
    int timerId_ = 0;
    int timerInterval_ = 0;
    bool suspended_ = false;
    bool changeWaiting_ = false;
    std::function<std::int64_t()> clock_;
    std::int64_t clockStart_ = 0;
    std::uint64_t tickCounter_ = 0;
    bool tickAdvanced_ = false;
    int animationStep_ = 1;

    // The frame.
    IRect paintRect_{0, 0, 0, 0};
    IRect imageRect_{0, 0, 0, 0};
    RectRegion dirty_;
    RectRegion phaseRegion_;
    bool clearBackground_ = false;
    bool clearWhole_ = false;
    bool hasImage_ = false;
    bool imageSmaller_ = false;
    std::vector<DrawRecord> sourceRecords_;
    std::vector<DrawRecord> decorationRecords_;
};

} // namespace Ilvex::GPU
