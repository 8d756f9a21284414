#pragma once

#include "cmm/profile/Profile.h"
#include "datastorage/base/Rect.h"

#include <QColor>
#include <QObject>
#include <QTransform>

#include <memory>
#include <vector>

namespace Ilvex::DataStorage {
class DataPyramid;
}

namespace Ilvex::GPU {

class Decoration;
class GPUWidget;
class cTexture;

// The object through which everything on the OpenGL image view is drawn. It
// is a QObject, not a widget: it draws into a rectangle of one GPU widget,
// and one widget may carry several viewports.
//
// Decorations are owned by whoever created them; the viewport only keeps
// them in its drawing list while they are connected, ordered by their layer
// (drawn after all data sources, later entries over earlier ones). A
// connected decoration asks for repaints through its Repaint signal. A
// decoration must be disconnected before it is destroyed: destroying a
// connected one is a broken invariant and ends the process. Destroying the
// viewport first is fine; the decorations then simply lose the connection.
//
// GUI thread only.
class FastViewport : public QObject {
    Q_OBJECT

public:
    explicit FastViewport(QObject* parent = nullptr);
    ~FastViewport() override;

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

    // ---- data sources: pyramids drawn under the decorations
    // A connected pyramid, its kind (drawing layer; kind 0 is the base
    // image), display mode, opacity, visibility and the caller's parameters.
    struct Source {
        DataStorage::DataPyramid* pyramid = nullptr;
        int kind = 0;
        int mode = 0;
        int parameters = 0;
        float opacity = 1.0f;
        bool visible = false;
    };
    // The transparency checkerboard: two colours and a cell size in pixels.
    struct CheckerScheme {
        QColor first{204, 204, 204};
        QColor second{255, 255, 255};
        int cellSize = 8;
        bool operator==(const CheckerScheme& o) const
        {
            return first == o.first && second == o.second && cellSize == o.cellSize;
        }
        bool operator!=(const CheckerScheme& o) const { return !(*this == o); }
    };
    // What EffectSchemeChanged reports.
    enum : int { Effect_Checker = 1, Effect_OverlayColor = 3 };

    // Adds the pyramid (hidden, mode 0) at the end of its kind's group; a
    // pyramid already connected is logged and left alone, a null one refused.
    void ConnectSource(DataStorage::DataPyramid* pyramid, int kind, int parameters, float opacity);
    // Removes it; one that is not connected is only logged.
    void DisconnectSource(DataStorage::DataPyramid* pyramid);
    bool IsSourceConnected(const DataStorage::DataPyramid* pyramid) const;
    // The source record of a connected pyramid, else null.
    const Source* FindSource(const DataStorage::DataPyramid* pyramid) const;
    // Connected sources in drawing order (ascending kind, stable).
    const std::vector<Source>& GetSources() const { return sources_; }
    // Shows or hides a connected source; showing a base image (kind 0) hides
    // the other base images. Not connected: logged, nothing changes.
    void SetSourceVisible(DataStorage::DataPyramid* pyramid, bool visible, bool repaint);
    void SetSourceMode(DataStorage::DataPyramid* pyramid, int mode, bool repaint);
    // A new kind; the sources are sorted by kind again (stable).
    void SetSourceLayer(DataStorage::DataPyramid* pyramid, int kind, bool repaint);

    // Both emit EffectSchemeChanged when the value changes (unless the
    // viewport's signals are blocked).
    const CheckerScheme& GetCheckerScheme() const { return checker_; }
    void SetCheckerScheme(const CheckerScheme& scheme);
    const QColor& GetOverlayColor() const { return overlayColor_; }
    void SetOverlayColor(const QColor& color);

    // Full-resolution size of the first visible base-image source; 0 x 0
    // when none is shown.
    ISize GetImageSize() const;
    // Image (source level 0) to viewport pixels: scale by the zoom, then
    // shift by the scroll. Identity scale and shift for the main view; a
    // source not connected gets the same mapping.
    QTransform GetViewTransform(const DataStorage::DataPyramid* source) const;

    // ---- view transform: viewport pixel v shows image point (v + scroll) / zoom
    // Smallest and largest zoom a limited zoom takes.
    static constexpr double ZoomMinimum = 0.01;
    static constexpr double ZoomMaximum = 64.0;

    // The applied zoom (x component; the zoom is isotropic).
    double GetZoom() const { return zoom_.x; }
    DPoint GetScale() const { return zoom_; }
    // Viewport-pixel offset of the zoomed image; whole numbers.
    DPoint GetScroll() const { return scroll_; }
    // The image point at the centre of the viewport.
    DPoint GetPivot() const { return pivot_; }
    // The rectangle of the widget the viewport draws into.
    const IRect& GetGeometry() const { return geometry_; }
    // Level-0 size of the image shown (0 x 0 when none).
    const ISize& GetBaseSize() const { return baseSize_; }

    DPoint ViewportToImage(const DPoint& v) const;
    DPoint ImageToViewport(const DPoint& p) const;
    // The viewport's rectangle in image coordinates (a rectangle of doubles,
    // never of zero extent); with clip, limited to the image. Only the main
    // image is known here, so source must be null.
    Detail::RectT<double> GetVisibleImageRect(const void* source, bool clip) const;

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

    // Whether the next frame repaints the whole viewport.
    bool IsFullRepaintPending() const { return fullRepaint_; }
    // Number of repaint requests the viewport has received since it was
    // constructed (its own and those of its decorations).
    int GetRepaintRequests() const { return repaintRequests_; }

signals:
    void EffectSchemeChanged(int effect);
    void ImageZoomed(double imageZoom);
    void ViewportMoved(const DPoint& imagePivot);
    void ViewportSized(const ISize& viewportSize);

public slots:
    // Asks for a frame about deferMS milliseconds from now. Without a widget
    // there is nothing to ask, so the request is only counted.
    void Repaint(int deferMS = 0);

private slots:
    void DecorationDestroyed(QObject* pObject);
    void DecorationUpdated(bool fullRepaint);

private:
    Source* findSource(const DataStorage::DataPyramid* pyramid);
    void sortSources();
    // Where a new decoration of the given layer goes in the drawing list.
    size_t decorationInsertPlace(int layer, int above, const Decoration* reference) const;

    GPUWidget* widget_ = nullptr;
    CMM::cProfile::ptr_t monitorProfile_;
    std::unique_ptr<cTexture> patternTextures_[3]; // schemes 1, 2, 4
    std::vector<Decoration*> decorations_;
    std::vector<Source> sources_;
    CheckerScheme checker_;
    QColor overlayColor_{255, 0, 0, 128};
    DPoint zoom_{1.0, 1.0};
    DPoint requestedZoom_{1.0, 1.0};
    DPoint scroll_{0.0, 0.0};
    DPoint pivot_{0.0, 0.0};
    DPoint requestedPivot_{0.0, 0.0};
    DPoint announcedPivot_{-1.0, -1.0};
    IRect geometry_{0, 0, 0, 0};
    ISize baseSize_{0, 0};
    ISize lastBaseSize_{-666, -666};
    bool fullRepaint_ = true;
    int repaintRequests_ = 0;
};

} // namespace Ilvex::GPU
