/*
 * Ties the life of an OpenGL context to the visibility of a Qt widget and runs frames in it. A
 * Show event builds a context from request_ and fits the native window to it; a Hide event frees
 * the GL objects and deletes it. In between, a paint event leads through RenderGPU to PaintFrame,
 * where signal receivers decide whether to draw and present. The flag needsRepaint_ collects
 * reasons for a full redraw until a receiver has drawn one. GL work must sit between a successful
 * BeginGPU and a release.
 */
#include "gpu/widget/GPUWidget.h"

#include "gpu/Logging.h"
#include "gpu/caps/GPUCaps.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/widget/GPUWidget_p.h"

#include <QGuiApplication>
#include <QScreen>
#include <QEvent>
#include <QPainter>
#include <QSurfaceFormat>
#include <QThread>
#include <QWindow>

#include <algorithm>

namespace Ilvex::GPU {

GPUWidget::GPUWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(*new GPUWidgetPrivate, parent, flags | Qt::MSWindowsOwnDC)
{
    EnablePaintOnScreen();
    // The palette and font set here serve the fallback in paintEvent: without a context the
    // capability message appears in white on blue.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Highlight);
    setForegroundRole(QPalette::HighlightedText);
    setFocusPolicy(Qt::WheelFocus);
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Highlight, QBrush(Qt::blue));
    pal.setBrush(QPalette::All, QPalette::HighlightedText, QBrush(Qt::white));
    setPalette(pal);
    setFont(QFont(QStringLiteral("Arial"), 10));
}

GPUWidget::~GPUWidget()
{
    Q_D(GPUWidget);
    // Cached textures and the receivers' GL objects can only be freed while their context is
    // current, so this comes before DestroyContext. If activation fails, the context is deleted
    // without the cleanup signal.
    if (BeginGPU() && d->context) {
        d->context->ReleaseCachedTextures(false);
        emit CleanupGPU(false);
        OGL::ReleaseCurrent(d->context);
        RecacheCurrent();
    }
    d->DestroyContext();
    cursors_.clear();
}

OGL* GPUWidget::Context() const
{
    Q_D(const GPUWidget);
    return d->context;
}

bool GPUWidget::HasContext() const
{
    Q_D(const GPUWidget);
    return d->context && d->context->HasGLXContext();
}

int GPUWidget::ScreenNumber() const
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* screen = screens.size() == 1 ? QGuiApplication::primaryScreen() : this->screen();
    // indexOf gives -1 for a screen that is not in the list; that becomes screen 0, so callers get
    // a non-negative number.
    return std::max(0, int(screens.indexOf(screen)));
}

GPUCaps* GPUWidget::Caps() const
{
    return GPUCaps::ForScreen(ScreenNumber());
}

bool GPUWidget::CheckCaps() const
{
    return GPU::CheckCaps(*Caps());
}

void GPUWidget::EnablePaintOnScreen()
{
    if (!testAttribute(Qt::WA_PaintOnScreen)) {
        setAttribute(Qt::WA_PaintOnScreen, true);
        setAttribute(Qt::WA_NoSystemBackground, true);
    }
}

void GPUWidget::DisablePaintOnScreen()
{
    if (testAttribute(Qt::WA_PaintOnScreen)) {
        setAttribute(Qt::WA_PaintOnScreen, false);
        setAttribute(Qt::WA_NoSystemBackground, false);
    }
}

bool GPUWidget::BeginGPU()
{
    Q_D(GPUWidget);
    // A call from another thread returns before the cached pointers are touched. A failed
    // activation on the right thread clears both.
    if (QThread::currentThread() != thread()) {
        if (lcLibDV().isCriticalEnabled())
            qCCritical(lcLibDV, "Attempt call GPU function from other thread\n");
        return false;
    }
    if (d->context && d->context->Activate()) {
        currentContext_ = d->context;
        caps_ = GPUCaps::ForScreen(ScreenNumber());
        return true;
    }
    currentContext_ = nullptr;
    caps_ = nullptr;
    return false;
}

void GPUWidget::RecacheCurrent()
{
    // After a release another context may be current, so the cache follows OGL::Current() and not
    // the widget's own context.
    if (OGL* current = OGL::Current()) {
        currentContext_ = current;
    } else {
        currentContext_ = nullptr;
        caps_ = nullptr;
    }
}

void GPUWidget::EndGPU()
{
    Q_D(GPUWidget);
    if (d->context)
        OGL::ReleaseCurrent(d->context);
    RecacheCurrent();
}

// Does not activate the context itself: the caller must have made it current, as event() does
// through BeginGPU.
void GPUWidget::ReleaseGPUObjects(bool onlyVRAM_Objects)
{
    Q_D(GPUWidget);
    if (!d->context)
        return;
    d->context->ReleaseCachedTextures(onlyVRAM_Objects);
    emit CleanupGPU(onlyVRAM_Objects);
}

// The order of the branches matters. A window re-creation is ignored first, then Hide counts only
// with a context and Show only without one, so a repeated Show cannot build a second context. The
// base class still gets the event in each case.
bool GPUWidget::event(QEvent* e)
{
    Q_D(GPUWidget);
    if (e->type() == QEvent::ScreenChangeInternal) {
        emit ScreenChanged();
    } else if (d->recreatingWindow) {
        // The Hide and Show of a window re-creation belong to SetContext.
    } else if (d->context) {
        if (e->type() == QEvent::Hide) {
            if (BeginGPU()) {
                ReleaseGPUObjects(false);
                // Waits until GL has carried out the deletions before the context goes.
                GL().glFinish();
                EndGPU();
            }
            // Outside the BeginGPU test, so the context is destroyed on Hide even when it could
            // not be activated.
            d->DestroyContext();
            emit VisibleChanged(false);
        }
    } else if (e->type() == QEvent::Show) {
        EnablePaintOnScreen();
        if (CheckCaps()) {
            // One negative value is enough to replace all seven fields with the screen's. A
            // request of 800 x 600 with colorBits -1 loses its 800 x 600 too, unless windowBound
            // then puts the widget's size there.
            if (request_.width < 0 || request_.height < 0 || request_.colorBits < 0) {
                const OGL::sPixelFormat screen = ScreenPixelFormat(ScreenNumber());
                request_.width = screen.width;
                request_.height = screen.height;
                request_.colorBits = screen.colorBits;
                request_.redBits = screen.redBits;
                request_.greenBits = screen.greenBits;
                request_.blueBits = screen.blueBits;
                request_.alphaBits = screen.alphaBits;
            }
            if (request_.windowBound) {
                request_.width = width();
                request_.height = height();
            }
            d->SetContext(new OGL(request_, this));
            d->usesDoubleBufferedGLContext = request_.doubleBuffer;
        }
        if (!HasContext())
            DisablePaintOnScreen();
        emit VisibleChanged(true);
    }
    return QWidget::event(e);
}

bool GPUWidget::eventFilter(QObject* watched, QEvent* e)
{
    // An expose (a window above it went away, the widget was mapped) is
    // answered by Qt with a paint event. What the window shows there is
    // gone, and the back buffer need not hold the last frame either: that
    // frame must be drawn in full, not only presented.
    if (e->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed())
        needsRepaint_ = true;
    // The expose is only noted here and still reaches the window, which turns it into the paint
    // event.
    return QWidget::eventFilter(watched, e);
}

void GPUWidget::paintEvent(QPaintEvent* e)
{
    if (HasContext()) {
        RenderGPU();
        return;
    }
    // paintEngine() returns null, so QPainter can draw only once WA_PaintOnScreen is off and Qt
    // paints through its backing store.
    DisablePaintOnScreen();
    QWidget::paintEvent(e);
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::HighlightedText));
    painter.drawText(QRect(QPoint(1, 1), QPoint(width(), height())), Qt::AlignLeft | Qt::TextWordWrap,
                     Caps()->GetMessage());
}

void GPUWidget::RenderGPU()
{
    Q_D(GPUWidget);
    if (testAttribute(Qt::WA_UpdatesDisabled) || !HasContext())
        return;
    QWindow* window = windowHandle();
    if (!window || !window->isExposed())
        return;
    // Catches a size change that UpdateSize has not passed on yet, so the frame is drawn at the
    // widget's present size.
    if (request_.windowBound && (request_.width != width() || request_.height != height())) {
        request_.width = width();
        request_.height = height();
        d->context->SetSize(request_);
        needsRepaint_ = true;
    }
    if (BeginGPU()) {
        // Cleared once handled, so one request causes one reset. Whatever was drawn under the old
        // state is redrawn in full.
        if (d->context->stateReset != 0) {
            ResetGLState(d->context->stateReset == 1);
            d->context->stateReset = 0;
            needsRepaint_ = true;
        }
        PaintFrame();
    }
    // Tested again because receivers run inside PaintFrame and may have destroyed the context.
    if (d->context) {
        OGL::ReleaseCurrent(d->context);
        RecacheCurrent();
    }
}

void GPUWidget::PaintFrame()
{
    Q_D(GPUWidget);
    if (!d->context || !d->context->BeginFrame())
        return;
    int paints = 0;
    int present = 0;
    // Receivers answer through the two integers, and zeros mean no. With paints 0 and present 1,
    // PaintGPU is skipped, EndFrame gets true and needsRepaint_ stays set for a later frame.
    emit TestPaintGPU(needsRepaint_, &paints, &present);
    if (paints != 0) {
        emit PaintGPU();
        // Cleared after the signal, so NeedsRepaint() still answers true to receivers drawing a
        // forced frame.
        needsRepaint_ = false;
    }
    // A receiver may have hidden the widget and so destroyed the context.
    if (d->context)
        d->context->EndFrame(present != 0);
}

void GPUWidget::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    UpdateSize();
}

void GPUWidget::UpdateSize()
{
    Q_D(GPUWidget);
    if (!request_.windowBound || (request_.width == width() && request_.height == height())) {
        emit ResizeGPU(width(), height());
        return;
    }
    // Stored even without a context, so that the next one starts from the current size. ResizeGPU
    // is emitted on both paths of this method.
    request_.width = width();
    request_.height = height();
    needsRepaint_ = true;
    emit ResizeGPU(width(), height());
    if (d->context) {
        d->context->SetSize(request_);
        RequestUpdate();
    }
}

void GPUWidget::RequestUpdate()
{
    QWindow* window = windowHandle();
    // A request for an unexposed window is dropped; the later expose sets needsRepaint_ and brings
    // its own paint event.
    if (window && window->isExposed())
        window->requestUpdate();
}

void GPUWidget::SetCursor(const QCursor& cursor)
{
    setCursor(cursor);
}

void GPUWidget::SetDefaultCursor()
{
    setCursor(HasContext() ? Qt::BlankCursor : Qt::ArrowCursor);
}

void GPUWidget::PushCursor()
{
    // cursor() also returns a cursor inherited from the parent, so WA_SetCursor is saved to tell
    // the two apart. Restoring an inherited one must unset it, or the widget would stop following
    // its parent.
    cursors_.push_back({testAttribute(Qt::WA_SetCursor), cursor()});
}

void GPUWidget::PopCursor()
{
    // Only ever called after a matching push; an empty stack is left alone.
    if (cursors_.empty())
        return;
    // Restoring reads the top entry, so it has to come before the pop.
    RestoreCursor();
    cursors_.pop_back();
}

void GPUWidget::RestoreCursor()
{
    if (cursors_.empty())
        return;
    const CursorEntry& top = cursors_.back();
    if (top.hadCursor)
        setCursor(top.cursor);
    else
        unsetCursor();
}

void GPUWidgetPrivate::DestroyContext()
{
    if (context) {
        delete context;
        context = nullptr;
    }
}

// Takes ownership of the new context and deletes the old one on every path. If Create fails, the
// widget is left with no context at all, which event() detects through HasContext.
void GPUWidgetPrivate::SetContext(OGL* fresh)
{
    Q_Q(GPUWidget);
    OGL* old = context;
    bool wasCurrent = false;
    // An old context that is already current is popped here and the new one pushed at the end, so
    // the caller finds a current context as before. Otherwise the old one is activated just for
    // the cleanup.
    if (old && OGL::Current() == old) {
        q->ReleaseGPUObjects(false);
        OGL::PopCurrent();
        wasCurrent = true;
    } else if (old) {
        old->Activate();
        q->ReleaseGPUObjects(false);
        OGL::ReleaseCurrent(old);
    }

    context = fresh;
    if (!fresh->Create()) {
        delete fresh;
        context = nullptr;
        delete old;
        return;
    }

    QWindow* window = q->windowHandle();
    if (!window) {
        (void)q->winId(); // the context draws into the widget's own native window
        window = q->windowHandle();
    }
    // The window is matched to the format the context really obtained, which may differ from the
    // one requested.
    const OGL::sPixelFormat& got = fresh->Format();
    QSurfaceFormat requested = window->requestedFormat();
    QSurfaceFormat format = requested;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setSwapBehavior(got.doubleBuffer ? QSurfaceFormat::DoubleBuffer : QSurfaceFormat::SingleBuffer);
    format.setDepthBufferSize(got.depthBits);
    format.setStencilBufferSize(got.stencilBits);
    format.setRedBufferSize(got.redBits);
    format.setGreenBufferSize(got.greenBits);
    format.setBlueBufferSize(got.blueBits);
    format.setAlphaBufferSize(got.alphaBits);
    format.setSwapInterval(got.windowBound ? 1 : int(got.swapInterval));
    // An unset swap behaviour should not count as a difference. If it is the only one, the
    // comparison below finds the formats equal and the native window is kept.
    if (requested.swapBehavior() == QSurfaceFormat::DefaultSwapBehavior)
        requested.setSwapBehavior(format.swapBehavior());

    bool recreated = false;
    bool wasVisible = false;
    // Surface type and format take effect only when the native window is created, so a mismatch
    // means destroying and creating it again.
    if (!window->handle() || requested != format || window->surfaceType() != QSurface::OpenGLSurface) {
        wasVisible = q->testAttribute(Qt::WA_WState_Visible);
        window->setSurfaceType(QSurface::OpenGLSurface);
        window->setFormat(format);
        // Destroying a widget's window hides the widget; that Hide must not
        // destroy the context being installed.
        recreatingWindow = true;
        window->destroy();
        window->create();
        recreatingWindow = false;
        recreated = true;
    }
    window->removeEventFilter(q);
    window->installEventFilter(q);
    delete old;
    if (wasCurrent)
        OGL::PushCurrent(fresh);
    // The Show sent from here finds a context in place, so event() does not build another.
    if (recreated && wasVisible)
        q->show();
}

} // namespace Ilvex::GPU
