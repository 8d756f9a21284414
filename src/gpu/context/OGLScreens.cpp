// The screen helpers contexts are created from, and the temporary context
// of the capability probe.

#include "gpu/context/OGL.h"

#include "cmm/registry/NativeScreen.h"
#include "gpu/Logging.h"
#include "gpu/caps/GPUCaps.h"
#include "gpu/gl/GLFunctions.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace Ilvex::GPU {

QScreen* ScreenOf(int screenNumber)
{
    // -1 takes the first screen in Qt's list. Other negative numbers fail the range test below, as
    // does 0 when the list is empty.
    const int i = screenNumber == -1 ? 0 : screenNumber;
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (i < 0 || i >= screens.size())
        return QGuiApplication::primaryScreen();
    return screens[i];
}

int ResolveScreenNumber(int screenNumber)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    // indexOf gives -1 when the primary screen is not in the list, and max turns that into 0. With
    // no screens at all the result is therefore 0, which is not a valid index, so callers must
    // still check it against the list.
    const int primary = std::max(0, int(screens.indexOf(QGuiApplication::primaryScreen())));
    if (screenNumber == -1)
        return primary;
    if (screenNumber < 0 || screenNumber >= screens.size()) {
        if (lcLibDV().isCriticalEnabled())
            qCCritical(lcLibDV, "Invalid screenNum: %d, switch to parimary screenNum\n", screenNumber);
        return primary;
    }
    return screenNumber;
}

OGL::sPixelFormat ScreenPixelFormat(int screenNumber)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    screenNumber = ResolveScreenNumber(screenNumber);
    // Guards against the empty list, for which the resolved number is 0. Size and depth then
    // become 0 and the switch ends in its default case.
    QScreen* screen = screenNumber < screens.size() ? screens[screenNumber] : nullptr;
    OGL::sPixelFormat format;
    format.width = screen ? screen->size().width() : 0;
    format.height = screen ? screen->size().height() : 0;
    format.colorBits = screen ? screen->depth() : 0;
    // The channel sizes follow from the depth alone: 16 splits into 5, 6 and 5 without alpha, and
    // only 32 yields alpha bits. For another depth, such as 30, colorBits keeps its value while
    // the channels are 0.
    switch (format.colorBits) {
    case 32:
        format.redBits = format.greenBits = format.blueBits = format.alphaBits = 8;
        break;
    case 24:
        format.redBits = format.greenBits = format.blueBits = 8;
        format.alphaBits = 0;
        break;
    case 16:
        format.redBits = 5;
        format.greenBits = 6;
        format.blueBits = 5;
        format.alphaBits = 0;
        break;
    default:
        if (lcLibDV().isCriticalEnabled())
            qCCritical(lcLibDV, "Invalid ColorBpp:%d for screenNum: %d\n", format.colorBits, screenNumber);
        format.redBits = format.greenBits = format.blueBits = format.alphaBits = 0;
        break;
    }
    return format;
}

// Each early return leaves glxContext_ null, which makes IsValid false and the destructor a no-op.
QGLTempContext::QGLTempContext(int screenNumber) : QWindow(ScreenOf(screenNumber))
{
    GPUCaps* caps = GPUCaps::ForScreen(screenNumber);
    display_ = DataStorage::NativeScreenDisplay(screen());
    if (!display_) {
        caps->Report(QStringLiteral("XLib isn't available or has not been initialized"), true, WithoutXDisplay());
        return;
    }
    GLFunctions& gl = GL();
    // Any RGBA visual will do, so no sizes are requested.
    int attribs[] = {GLXToken::Rgba, 0};
    void* visual = gl.glXChooseVisual(display_, DataStorage::ScreenNumberOf(screen()), attribs);
    if (!visual) {
        caps->Report(QStringLiteral("QGLTempContext: No GL capable X11 visuals available."), true);
        return;
    }
    glxContext_ = gl.glXCreateContext(display_, visual, nullptr, 1); // direct
    gl.XFree(visual);
    if (!glxContext_) {
        caps->Report(QStringLiteral("QGLTempContext: Unable to create GL context."), true);
        return;
    }
    // Remember what was current before this context replaces it; the destructor puts it back.
    previousDrawable_ = gl.glXGetCurrentDrawable();
    previousContext_ = gl.glXGetCurrentContext();
    // The surface type is set before create() makes the native window, whose id is needed for the
    // binding below.
    setSurfaceType(QSurface::OpenGLSurface);
    setGeometry(0, 0, 3, 3);
    create();
    // On failure the context is destroyed at once and the pointer cleared, so that the destructor
    // neither restores a binding nor destroys it a second time.
    if (!gl.glXMakeCurrent(display_, static_cast<unsigned long>(winId()), glxContext_)) {
        gl.glXDestroyContext(display_, glxContext_);
        glxContext_ = nullptr;
        caps->Report(QStringLiteral("QGLTempContext: Unable to create GL context."), true);
    }
}

QGLTempContext::~QGLTempContext()
{
    if (glxContext_) {
        // Rebinding the previous context first means that the temporary one is no longer current
        // when it is destroyed. If nothing was current before, the saved values are null and this
        // just releases it.
        GL().glXMakeCurrent(display_, previousDrawable_, previousContext_);
        GL().glXDestroyContext(display_, glxContext_);
    }
}

namespace {

// Holds the temporary context by value, so it stays current exactly as long as the probe object
// lives.
class TempProbeContext : public ProbeContext {
public:
    explicit TempProbeContext(int screenNumber) : context(screenNumber) {}
    QGLTempContext context;
};

} // namespace

std::unique_ptr<ProbeContext> OpenProbeContext(GPUCaps& caps)
{
    auto probe = std::make_unique<TempProbeContext>(caps.screen);
    // The constructor has already reported the reason, so nothing is added here. Returning null
    // also destroys the probe and its hidden window.
    if (!probe->context.IsValid())
        return nullptr;
    return probe;
}

} // namespace Ilvex::GPU
