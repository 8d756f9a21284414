#pragma once

// The GLX context of one GPU widget's native window, the process-wide stack
// of current contexts, and the screen helpers the widget creates contexts
// from. The program draws through GLX directly, not through Qt's OpenGL
// classes. GUI thread only.

#include "gpu/texture/Texture.h"

#include <QWindow>

#include <memory>

class QScreen;

namespace Ilvex::GPU {

class GPUCaps;
class GPUWidget;
class ProbeContext;

class OGL {
public:
    struct sPixelFormat {
        int width = -1;       // negative = not set
        int height = -1;
        int colorBits = -1;   // after creation the sum of the channel sizes
        int redBits = 0;
        int greenBits = 0;
        int blueBits = 0;
        int alphaBits = 0;
        bool windowBound = true; // the drawable is the widget's window; swap interval 1
        bool doubleBuffer = false;
        unsigned char swapInterval = 1; // used when not windowBound
        int depthBits = 24;   // -1 = choose from colorBits
        int stencilBits = 0;  // -1 = none
    };

    // `widget` may be null only for a context record without a drawable (the
    // caps are then those of the primary screen).
    OGL(const sPixelFormat& request, GPUWidget* widget);
    ~OGL();
    OGL(const OGL&) = delete;
    OGL& operator=(const OGL&) = delete;

    // Chooses the visual and creates the GLX context; false after a report.
    bool Create();
    void MakeCurrent();
    void DoneCurrent();
    void SwapBuffers();
    bool BeginFrame();
    void EndFrame(bool present);
    void SetSize(const sPixelFormat& request);
    void ReleaseCachedTextures(bool onlyVRAM_Objects);
    bool Activate();

    // Lowers depth and stencil requests the colour depth cannot carry.
    void AdjustDepthStencil();
    // glXChooseVisual for the format on `x11Screen`; null when none matches.
    void* ChooseVisual(int x11Screen);

    static void PushCurrent(OGL* context);
    static void PopCurrent();
    static void ReleaseCurrent(OGL* context);
    static OGL* Current();
    // Levels of the top entry (0 with an empty stack); for diagnosis and tests.
    static int CurrentDepth();
    static int StackSize();

    int stateReset = 2; // non-zero: reset the GL state before the next frame (1 passes true)

    const sPixelFormat& Format() const { return format_; }
    GPUWidget* Widget() const { return widget_; }
    GPUCaps* Caps() const { return caps_; }
    MonotoneCache& Cache() { return cache_; }
    bool HasGLXContext() const { return glxContext_ != nullptr; }
    void* Display() const { return display_; }
    int CurrentInterval() const { return currentInterval_; }
    // The X11 window the context draws into, 0 without one.
    unsigned long WindowId() const;

private:
    void Report(const QString& text, bool skipGlError, bool expected = false);

    sPixelFormat format_;
    GPUWidget* widget_;
    GPUCaps* caps_;
    bool frameOpen_ = false;
    void* display_ = nullptr;
    void* glxContext_ = nullptr;
    int currentInterval_ = -1;
    MonotoneCache cache_;
};

// The QScreen of a screen number (-1 and numbers out of range give the
// primary screen).
QScreen* ScreenOf(int screenNumber);
// -1 becomes the primary screen's number; a number outside the screens is
// logged and replaced by it.
int ResolveScreenNumber(int screenNumber);
// Size, depth and channel sizes of a screen (-1 = primary).
OGL::sPixelFormat ScreenPixelFormat(int screenNumber);

// A throw-away context on a hidden 3 x 3 window, made current while it
// lives, through which the capability probe talks to the driver before any
// widget context exists. Failures are reported on the screen's caps.
class QGLTempContext : public QWindow {
public:
    explicit QGLTempContext(int screenNumber);
    ~QGLTempContext() override;
    bool IsValid() const { return glxContext_ != nullptr; }

private:
    void* display_ = nullptr;
    void* glxContext_ = nullptr;
    unsigned long previousDrawable_ = 0;
    void* previousContext_ = nullptr;
};

// The platform's temporary context for the capability probe of `caps`'s
// screen, or null after the failure was reported.
std::unique_ptr<ProbeContext> OpenProbeContext(GPUCaps& caps);

} // namespace Ilvex::GPU
