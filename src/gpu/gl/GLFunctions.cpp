/*
 * Builds and holds the function table behind GL(), and finds extension entry points by name. The
 * table starts out with thin wrappers around the linked GL, GLX and Xlib functions, and
 * SetGLFunctions overwrites it in place. GetProcAddressGLX does its own queries through the
 * installed table, so a replacement table also controls which extensions are found. The lookup
 * result is kept beside the table and must be reset whenever the table changes.
 */
#include "gpu/gl/GLFunctions.h"

#include "cmm/registry/NativeScreen.h"

#include <QLibrary>

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <string_view>

namespace Ilvex::GPU {

namespace {

using GetProcAddressFn = GLProc (*)(const unsigned char*);

GetProcAddressFn realResolveGetProcAddressARB()
{
    // The library's export first; the process's own symbol wins when there is
    // one, so that a driver loaded under another name is still reached.
    auto fn = reinterpret_cast<GetProcAddressFn>(QLibrary("GL").resolve("glXGetProcAddressARB"));
    // A null file name opens the running program itself, which also searches the libraries loaded
    // with it. The dlsym result replaces fn even when it is null, which is why the library is
    // asked once more below.
    if (void* self = dlopen(nullptr, RTLD_LAZY)) {
        fn = reinterpret_cast<GetProcAddressFn>(dlsym(self, "glXGetProcAddressARB"));
        // This only gives back the handle; the program stays loaded, so the address found remains
        // valid.
        dlclose(self);
    }
    if (!fn)
        fn = reinterpret_cast<GetProcAddressFn>(QLibrary("GL").resolve("glXGetProcAddressARB"));
    return fn;
}

// Slots that are not assigned here, among them all extension entry points, keep the null from
// their declaration.
GLFunctions makeReal()
{
    GLFunctions t;
    // A lambda without captures converts to a plain function pointer, and the leading :: selects
    // the library function rather than the slot of the same name.
    t.glGetString = [](unsigned name) { return ::glGetString(name); };
    t.glGetIntegerv = [](unsigned pname, int* params) { ::glGetIntegerv(pname, params); };
    t.glGetFloatv = [](unsigned pname, float* params) { ::glGetFloatv(pname, params); };
    t.glGetError = []() -> unsigned { return ::glGetError(); };
    t.glTexImage2D = [](unsigned target, int level, int internalFormat, int width, int height, int border,
                        unsigned format, unsigned type, const void* pixels) {
        ::glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
    };
    t.glGetTexLevelParameteriv = [](unsigned target, int level, unsigned pname, int* params) {
        ::glGetTexLevelParameteriv(target, level, pname, params);
    };
    t.glTexSubImage2D = [](unsigned target, int level, int x, int y, int width, int height, unsigned format,
                           unsigned type, const void* pixels) {
        ::glTexSubImage2D(target, level, x, y, width, height, format, type, pixels);
    };
    t.glTexEnvfv = [](unsigned target, unsigned pname, const float* params) { ::glTexEnvfv(target, pname, params); };
    t.glGenTextures = [](int n, unsigned* textures) { ::glGenTextures(n, textures); };
    t.glDeleteTextures = [](int n, const unsigned* textures) { ::glDeleteTextures(n, textures); };
    t.glPrioritizeTextures = [](int n, const unsigned* textures, const float* priorities) {
        ::glPrioritizeTextures(n, textures, priorities);
    };
    t.glReadPixels = [](int x, int y, int width, int height, unsigned format, unsigned type, void* pixels) {
        ::glReadPixels(x, y, width, height, format, type, pixels);
    };
// Turns each row of the core list into one wrapper: the glClear row becomes t.glClear =
// [](unsigned mask) -> void { return ::glClear(mask); }. Returning a void call is allowed, so one
// form serves every return type.
#define ILVEX_GL_REAL(ret, name, params, args) \
    t.name = [] params -> ret { return ::name args; };
    ILVEX_GL_CORE_CALLS(ILVEX_GL_REAL)
#undef ILVEX_GL_REAL
    t.glXChooseVisual = [](void* display, int screen, int* attribList) -> void* {
        // The visual returned is the caller's to release with XFree.
        return ::glXChooseVisual(static_cast<Display*>(display), screen, attribList);
    };
    t.glXGetConfig = [](void* display, void* visual, int attrib, int* value) {
        return ::glXGetConfig(static_cast<Display*>(display), static_cast<XVisualInfo*>(visual), attrib, value);
    };
    // GLXContext is itself a pointer type, so a null shareList passes through as null and means no
    // sharing.
    t.glXCreateContext = [](void* display, void* visual, void* shareList, int direct) -> void* {
        return ::glXCreateContext(static_cast<Display*>(display), static_cast<XVisualInfo*>(visual),
                                  static_cast<GLXContext>(shareList), direct);
    };
    t.glXDestroyContext = [](void* display, void* context) {
        ::glXDestroyContext(static_cast<Display*>(display), static_cast<GLXContext>(context));
    };
    // Drawable 0 together with a null context releases the current context.
    t.glXMakeCurrent = [](void* display, unsigned long drawable, void* context) -> int {
        return ::glXMakeCurrent(static_cast<Display*>(display), drawable, static_cast<GLXContext>(context));
    };
    t.glXSwapBuffers = [](void* display, unsigned long drawable) {
        ::glXSwapBuffers(static_cast<Display*>(display), drawable);
    };
    t.glXGetCurrentDrawable = []() -> unsigned long { return ::glXGetCurrentDrawable(); };
    t.glXGetCurrentContext = []() -> void* { return ::glXGetCurrentContext(); };
    t.glXQueryExtensionsString = [](void* display, int screen) {
        return ::glXQueryExtensionsString(static_cast<Display*>(display), screen);
    };
    t.glXGetClientString = [](void* display, int name) {
        return ::glXGetClientString(static_cast<Display*>(display), name);
    };
    t.XFree = [](void* data) { return ::XFree(data); };
    t.resolveGetProcAddressARB = &realResolveGetProcAddressARB;
    return t;
}

// Filled during static initialisation, so static initialisers in other source files must not count
// on it being ready.
GLFunctions g_table = makeReal();

// The glXGetProcAddressARB of the installed table, and whether it was looked
// for yet.
GetProcAddressFn g_getProcAddress = nullptr;
// Tells "not tried yet" from "tried without success", as the pointer is null in both cases.
bool g_lookedUp = false;

// Compares whole blank-separated names, since a plain substring search would also match a longer
// name that begins with the token. In "GLX_ARB_multisample GLX_ARB_get_proc_address" the first
// blank is at 19, so 20 characters are dropped before the second name is compared.
bool listsToken(std::string_view list, std::string_view token)
{
    while (!list.empty()) {
        const auto blank = list.find(' ');
        if (list.substr(0, blank) == token)
            return true;
        if (blank == std::string_view::npos)
            break;
        list.remove_prefix(blank + 1);
    }
    return false;
}

} // namespace

// The reference stays good when another table is installed, but a function pointer copied out of
// it may then be out of date.
GLFunctions& GL()
{
    return g_table;
}

GLFunctions RealGLFunctions()
{
    return makeReal();
}

void SetGLFunctions(const GLFunctions* table)
{
    // The extension slots are replaced as well, so after installing the real table they are null
    // until loaded again.
    g_table = table ? *table : makeReal();
    g_getProcAddress = nullptr;
    g_lookedUp = false;
}

GLProc GetProcAddressGLX(const char* name)
{
    if (!g_lookedUp) {
        // Set before the checks, so a failure is remembered too: a first call made without a
        // display settles the answer as null until SetGLFunctions is called.
        g_lookedUp = true;
        // Without a display there is no client string to ask.
        if (void* display = DataStorage::NativeDisplay()) {
            // An installed table may leave slots null, so both are tested before they are called.
            const char* client = GL().glXGetClientString ? GL().glXGetClientString(display, GLX_EXTENSIONS) : nullptr;
            if (client && listsToken(client, "GLX_ARB_get_proc_address") && GL().resolveGetProcAddressARB)
                g_getProcAddress = GL().resolveGetProcAddressARB();
        }
    }
    if (!g_getProcAddress || !name)
        return nullptr;
    // A non-null result does not prove support, as GLX may return an address for a function the
    // context lacks; callers must check the extension itself.
    return g_getProcAddress(reinterpret_cast<const unsigned char*>(name));
}

} // namespace Ilvex::GPU
