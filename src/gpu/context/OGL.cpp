/*
 * Builds a GLX context for a widget's window, tracks which context is current, and presents
 * finished frames. Create turns the requested pixel format into a visual and then a context, and
 * writes the format actually obtained back into format_. PushCurrent and PopCurrent keep a shared
 * stack of counted entries and call MakeCurrent and DoneCurrent so that GLX follows its top. A
 * frame runs from BeginFrame to EndFrame, which swaps only if asked to present. The context's swap
 * interval is adjusted whenever it is made current.
 */
#include "gpu/context/OGL.h"

#include "cmm/registry/NativeScreen.h"
#include "gpu/Logging.h"
#include "gpu/caps/GPUCaps.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/widget/GPUWidget.h"

#include <vector>

namespace Ilvex::GPU {

namespace {

struct sStackEntry {
    OGL* context;
    int count;
};

// The contexts current on the GUI thread, innermost last. Unguarded: all GL
// work is confined to the GUI thread.
std::vector<sStackEntry>& contextStack()
{
    static std::vector<sStackEntry> stack;
    return stack;
}

} // namespace

OGL::OGL(const sPixelFormat& request, GPUWidget* widget)
    : format_(request), widget_(widget), caps_(GPUCaps::ForScreen(widget ? widget->ScreenNumber() : -1))
{
}

OGL::~OGL()
{
    // The context is taken off the top of the stack before it is destroyed, because ReleaseCurrent
    // goes through PopCurrent, which still makes GLX calls on this object.
    if (glxContext_) {
        if (!cache_.IsEmpty() && lcLibDV().isCriticalEnabled())
            qCCritical(lcLibDV, "MonotoneCache has texture object\n");
        ReleaseCurrent(this);
        GL().glXDestroyContext(display_, glxContext_);
        glxContext_ = nullptr;
    } else {
        // A record that never got a GLX context can still sit on the stack
        // (a context without a drawable); it must not outlive its entry.
        ReleaseCurrent(this);
    }
}

unsigned long OGL::WindowId() const
{
    if (!widget_)
        return 0;
    QWindow* window = widget_->windowHandle();
    return window ? static_cast<unsigned long>(window->winId()) : 0;
}

void OGL::Report(const QString& text, bool skipGlError, bool expected)
{
    caps_->Report(text, skipGlError, expected);
}

void OGL::AdjustDepthStencil()
{
    // Resolve the -1 placeholders first, since the limits below compare real bit counts. A 16-bit
    // colour depth gives 16 depth bits, a 24-bit one gives 24.
    if (format_.depthBits == -1)
        format_.depthBits = format_.colorBits < 24 ? 16 : 24;
    if (format_.stencilBits == -1)
        format_.stencilBits = 0;
    // The default request of 24 depth bits is lowered here on shallow formats. With colorBits
    // unset, Create raises it from -1 to 16 before calling, so depth goes from 24 to 16.
    if (format_.depthBits > 16 && format_.colorBits <= 23) {
        if (lcLibDV().isWarningEnabled())
            qCWarning(lcLibDV, "Change Z-Buffer from %d to %d depth\n", format_.depthBits, 16);
        format_.depthBits = 16;
    }
    if (format_.stencilBits >= 9) {
        if (lcLibDV().isWarningEnabled())
            qCWarning(lcLibDV, "Change S-Buffer from %d to %d depth\n", format_.stencilBits, 8);
        format_.stencilBits = 8;
    }
}

void* OGL::ChooseVisual(int x11Screen)
{
    // Rgba and DoubleBuffer are bare flags, while the other tokens are each followed by a value.
    // The order within a pair therefore matters, and the list has to end with 0. GLX treats the
    // channel sizes as minimums, so the visual may offer more than was asked. The caller must
    // release the result with XFree.
    std::vector<int> attribs = {GLXToken::Level,     0,
                                GLXToken::Rgba,      GLXToken::RedSize,
                                format_.redBits, GLXToken::GreenSize,
                                format_.greenBits, GLXToken::BlueSize,
                                format_.blueBits, GLXToken::AlphaSize,
                                format_.alphaBits};
    if (format_.doubleBuffer)
        attribs.push_back(GLXToken::DoubleBuffer);
    if (format_.depthBits != 0)
        attribs.insert(attribs.end(), {GLXToken::DepthSize, format_.depthBits});
    if (format_.stencilBits != 0)
        attribs.insert(attribs.end(), {GLXToken::StencilSize, format_.stencilBits});
    attribs.push_back(0); // None
    return GL().glXChooseVisual(display_, x11Screen, attribs.data());
}

bool OGL::Create()
{
    // Each failure below is reported and returns false with glxContext_ still null, which
    // HasGLXContext and BeginFrame rely on.
    if (caps_->status <= 0) {
        Report(QStringLiteral("OGL::Create: OGL Extentions don't initialized"), true);
        return false;
    }
    const int screenNumber = widget_ ? widget_->ScreenNumber() : -1;
    QScreen* screen = ScreenOf(screenNumber);
    display_ = DataStorage::NativeScreenDisplay(screen);
    if (!display_) {
        Report(QStringLiteral("XLib isn't available or has not been initialized"), true, WithoutXDisplay());
        return false;
    }
    const int x11Screen = DataStorage::ScreenNumberOf(screen);
    // An unset depth (-1) is raised as well. This has to come before AdjustDepthStencil, which
    // derives the depth buffer size from colorBits.
    if (format_.colorBits <= 15)
        format_.colorBits = 16;
    AdjustDepthStencil();

    void* visual = ChooseVisual(x11Screen);
    if (!visual) {
        Report(QStringLiteral("OGL::Create, Unsupported PixelFormat( [%1] %2:%3_%4 )")
                   .arg(screenNumber)
                   .arg(format_.colorBits)
                   .arg(format_.depthBits)
                   .arg(format_.stencilBits),
               false);
        return false;
    }
    GLFunctions& gl = GL();
    auto config = [&](int attrib) {
        int value = 0;
        gl.glXGetConfig(display_, visual, attrib, &value);
        return value;
    };
    // From here on the visual is owned by this function, so this early exit frees it too.
    if (config(GLXToken::Rgba) == 0) {
        gl.XFree(visual);
        Report(QStringLiteral("OGL::Create: indexed color mode not supported"), true);
        return false;
    }
    // Replace the request with what the visual really has. SwapBuffers later depends on
    // doubleBuffer being the true value. The colour depth now includes alpha: channels of 8, 8, 8
    // and 8 give 32, not 24.
    format_.doubleBuffer = config(GLXToken::DoubleBuffer) != 0;
    format_.depthBits = config(GLXToken::DepthSize);
    format_.stencilBits = config(GLXToken::StencilSize);
    format_.redBits = config(GLXToken::RedSize);
    format_.greenBits = config(GLXToken::GreenSize);
    format_.blueBits = config(GLXToken::BlueSize);
    format_.alphaBits = config(GLXToken::AlphaSize);
    format_.colorBits = format_.redBits + format_.greenBits + format_.blueBits + format_.alphaBits;

    glxContext_ = gl.glXCreateContext(display_, visual, nullptr, 1); // direct
    gl.XFree(visual);
    if (!glxContext_) {
        Report(QStringLiteral("Can't OGL::CreateContext->wglCreateLayerContext"), false);
        return false;
    }
    // No interval computed in MakeCurrent is negative, so -1 forces the first call to set one.
    currentInterval_ = -1;
    return true;
}

void OGL::MakeCurrent()
{
    GLFunctions& gl = GL();
    const unsigned long window = WindowId();
    // This comes before the interval is set, because the MESA call takes no drawable and acts on
    // the current context.
    gl.glXMakeCurrent(display_, window, glxContext_);
    const std::uint32_t ext = caps_->GetExtensions();
    if (!(ext & (GPUCaps::GLX_EXT_swap_control | GPUCaps::GLX_MESA_swap_control)))
        return;
    // A window-bound context uses 1 whatever swapInterval says. The result is compared with the
    // last value set, so repeated calls do not reach the driver again.
    const int interval = format_.windowBound ? 1 : int(format_.swapInterval);
    if (interval == currentInterval_)
        return;
    currentInterval_ = interval;
    // EXT is preferred when both extensions are present; it sets the interval for the given
    // window.
    if (ext & GPUCaps::GLX_EXT_swap_control) {
        if (gl.glXSwapIntervalEXT)
            gl.glXSwapIntervalEXT(display_, window, interval);
    } else if (gl.glXSwapIntervalMESA) {
        gl.glXSwapIntervalMESA(unsigned(interval));
    }
}

void OGL::DoneCurrent()
{
    GL().glXMakeCurrent(display_, 0, nullptr); // None
}

void OGL::SwapBuffers()
{
    GL().glFlush();
    // A single-buffered format has no back buffer to swap, so the flush alone brings the drawing
    // out.
    if (format_.doubleBuffer)
        GL().glXSwapBuffers(display_, WindowId());
}

bool OGL::BeginFrame()
{
    if (glxContext_)
        frameOpen_ = true;
    return glxContext_ != nullptr;
}

void OGL::EndFrame(bool present)
{
    // An EndFrame without a matching BeginFrame does nothing, and a second one cannot swap twice.
    if (glxContext_ && frameOpen_) {
        frameOpen_ = false;
        if (present)
            SwapBuffers();
    }
}

void OGL::SetSize(const sPixelFormat& request)
{
    // Only the recorded size changes; no GL call is made here.
    if (request.width != format_.width || request.height != format_.height) {
        format_.width = request.width;
        format_.height = request.height;
    }
}

void OGL::ReleaseCachedTextures(bool onlyVRAM_Objects)
{
    if (!onlyVRAM_Objects)
        cache_.Clear();
}

bool OGL::Activate()
{
    PushCurrent(this);
    return true;
}

void OGL::PushCurrent(OGL* context)
{
    auto& stack = contextStack();
    // Pushing the context already on top adds a level instead of an entry, and the same number of
    // pops is needed to leave it.
    if (!stack.empty() && stack.back().context == context && context) {
        context->MakeCurrent();
        ++stack.back().count;
        return;
    }
    // A different context first takes one level off the top entry. If A has count 2, pushing B
    // leaves A with 1 beneath B; if A has count 1, B replaces it. A null context stops after this
    // pop.
    if (!stack.empty())
        PopCurrent();
    if (!context)
        return;
    context->MakeCurrent();
    contextStack().push_back({context, 1});
}

void OGL::PopCurrent()
{
    auto& stack = contextStack();
    if (stack.empty())
        return;
    sStackEntry& top = stack.back();
    if (top.count >= 2) {
        --top.count;
        top.context->MakeCurrent();
        return;
    }
    // Copy the pointer before pop_back, which leaves the reference top dangling.
    OGL* leaving = top.context;
    stack.pop_back();
    leaving->DoneCurrent();
    // DoneCurrent has left no context current, so the entry now on top has to be bound again.
    if (!stack.empty())
        stack.back().context->MakeCurrent();
}

void OGL::ReleaseCurrent(OGL* context)
{
    auto& stack = contextStack();
    // A context deeper in the stack is left alone; only the top entry is considered.
    if (!stack.empty() && stack.back().context == context)
        PopCurrent();
}

OGL* OGL::Current()
{
    auto& stack = contextStack();
    return stack.empty() ? nullptr : stack.back().context;
}

int OGL::CurrentDepth()
{
    auto& stack = contextStack();
    return stack.empty() ? 0 : stack.back().count;
}

int OGL::StackSize()
{
    return int(contextStack().size());
}

} // namespace Ilvex::GPU
