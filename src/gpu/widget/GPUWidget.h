#pragma once

// The widget that shows all OpenGL output of the program. While shown it
// owns one GLX context on its own native window; it draws nothing itself but
// drives each frame through TestPaintGPU and PaintGPU, guards GL work to the
// GUI thread, falls back to painting its screen's capability message when no
// context can be had, keeps a cursor stack for the view tools, and is the
// fixed-function painter the draw items call.

#include "datastorage/base/Rect.h"
#include "gpu/context/OGL.h"
#include "gpu/widget/PointF.h"

#include <QColor>
#include <QCursor>
#include <QWidget>

#include <cstdint>
#include <vector>

namespace Ilvex::GPU {

class GPUCaps;
class GPUWidgetPrivate;
class cTexture;

class GPUWidget : public QWidget {
    Q_OBJECT
    Q_DECLARE_PRIVATE(GPUWidget)

public:
    struct CursorEntry {
        bool hadCursor = false;
        QCursor cursor;
    };

    explicit GPUWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~GPUWidget() override;

    bool BeginGPU();
    void EndGPU();
    void ReleaseGPUObjects(bool onlyVRAM_Objects);
    bool HasContext() const;
    int ScreenNumber() const;
    GPUCaps* Caps() const;
    // Probes the screen once and judges the adapter.
    bool CheckCaps() const;
    void RequestUpdate();
    void SetAnimationTick(std::uint64_t tick) { animationTick_ = tick; }
    std::uint64_t AnimationTick() const { return animationTick_; }
    void EnablePaintOnScreen();
    void DisablePaintOnScreen();
    QPaintEngine* paintEngine() const override { return nullptr; }

    // What the next context is created with.
    OGL::sPixelFormat& FormatRequest() { return request_; }
    bool NeedsRepaint() const { return needsRepaint_; }
    // The context the widget owns, null without one.
    OGL* Context() const;
    // The context made current by BeginGPU, and its screen's caps.
    OGL* CurrentContext() const { return currentContext_; }
    GPUCaps* CurrentCaps() const { return caps_; }

    // Cursor stack.
    void SetCursor(const QCursor& cursor);
    void SetDefaultCursor();
    void PushCursor();
    void PopCursor();
    void RestoreCursor();
    int CursorDepth() const { return int(cursors_.size()); }

    // --- Fixed-function drawing; the widget's context is current. ---
    void ResetGLState(bool full);

    // Depth buffer as a clip mask.
    void BeginDepthMask(bool clear, float depth);
    void EndDepthMask();
    void DisableDepthTest();
    void FillDepthRects(const std::vector<IRect>& rects);
    float MaskDepth() const { return maskDepth_; }

    // Image stages: Begin once (false: draw nothing, no End), Draw per tile,
    // End once. `quad` holds the corners top-left, top-right, bottom-right,
    // bottom-left in viewport pixels; `origin` anchors the pattern;
    // tileWidth x tileHeight is the tile's pixel data inside its texture.
    bool BeginImageOverPattern(cTexture* pattern);
    void DrawImageOverPatternTile(const sPointF quad[4], sPointF origin, int tileWidth, int tileHeight,
                                  cTexture& texture);
    void EndImageOverPattern();

    bool BeginPatternByAlpha(cTexture* pattern, float opacity);
    void DrawPatternByAlphaTile(const sPointF quad[4], sPointF origin, int tileWidth, int tileHeight,
                                cTexture& texture);
    void EndPatternByAlpha();

    bool BeginImage(int textureFormat, float opacity);
    void DrawImageTile(const sPointF quad[4], sPointF origin, int tileWidth, int tileHeight, cTexture& texture);
    void EndImage();

    bool BeginAlphaGray();
    void DrawAlphaGrayTile(const sPointF quad[4], sPointF origin, int tileWidth, int tileHeight, cTexture& texture);
    void EndAlphaGray();

    bool BeginAlphaLevels();
    void DrawAlphaLevelsTile(const sPointF quad[4], sPointF origin, int tileWidth, int tileHeight,
                             cTexture& texture);
    void EndAlphaLevels();

    bool BeginOverlay(cTexture* pattern, const QColor& colour, bool byAlpha);
    void DrawOverlayTile(const sPointF quad[4], sPointF origin, int tileWidth, int tileHeight, cTexture& texture);
    void EndOverlay();

    bool BeginContrastAlpha();
    void DrawContrastAlphaTile(const sPointF quad[4], sPointF origin, int tileWidth, int tileHeight,
                               cTexture& texture);
    void EndContrastAlpha();

    // Primitives; points in viewport pixels, `count` points.
    void DrawPoints(const sPointF* points, int count, const QColor& colour);
    void DrawInvertedPoints(const sPointF* points, int count);
    void DrawLines(const sPointF* points, int count, bool strip, const QColor& colour, int stipple, float width);
    void DrawPatternLines(const sPointF* points, int count, bool strip, cTexture& pattern, const QColor& colour);
    // The vertices DrawPatternLines sends for `points` with this pattern,
    // written to `out` (room for `count`): made once, they can be drawn
    // again and again by DrawPatternVertices.
    static void MakePatternVertices(const sPointF* points, int count, const cTexture& pattern,
                                    sPatternVertex* out);
    // DrawPatternLines from ready vertices, in one call from an array: the
    // same pixels, without a call per vertex.
    void DrawPatternVertices(const sPatternVertex* vertices, int count, bool strip, cTexture& pattern,
                             const QColor& colour);
    void DrawInvertedLines(const sPointF* points, int count, bool strip, int stipple, float width);
    void FillQuad(const sPointF quad[4], const QColor& colour);
    void FillFan(sPointF centre, const sPointF* points, int count, const QColor& colour);

signals:
    void ResizeGPU(int width, int height);
    void VisibleChanged(bool show);
    void ScreenChanged();
    void CleanupGPU(bool onlyVRAM_Objects);
    void TestPaintGPU(bool forceRepaint, int* paints, int* present);
    void PaintGPU();

protected:
    // One GL frame.
    virtual void RenderGPU();
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void PaintFrame();
    void UpdateSize();
    // Re-caches the current context after a release.
    void RecacheCurrent();
    // The contrast passes of kind 9 and the inverted primitives.
    template <typename DrawFn>
    void ContrastPasses(DrawFn draw);
    // The texture unit, combiner and moving texture matrix of patterned
    // lines, and their reset.
    void BeginPatternLines(cTexture& pattern, const QColor& colour);
    void EndPatternLines();

    OGL::sPixelFormat request_;
    bool needsRepaint_ = true;
    OGL* currentContext_ = nullptr;
    GPUCaps* caps_ = nullptr;
    std::uint64_t animationTick_ = 0;
    cTexture* stagePattern_ = nullptr;
    QColor stageColour_;
    float maskDepth_ = 0;
    std::vector<CursorEntry> cursors_;
};

} // namespace Ilvex::GPU
