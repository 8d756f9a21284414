#pragma once

// Every GL, GLX and Xlib call of the GPU code goes through one process-wide
// table of function pointers. The real table passes straight through to
// libGL and Xlib; tests install a recording stand-in and run without a
// display. The header names no GL types so that it stays cheap to include:
// GLenum, GLint, GLsizei are int-sized in every GL header we build against.

namespace Ilvex::GPU {

// The core GL 1.x calls that need no special handling in a stand-in: return
// type, name, parameter list, argument list. GLboolean travels as unsigned
// char, GLushort as unsigned short, GLclampd and GLdouble as double.
#define ILVEX_GL_CORE_CALLS(X)                                                                                   \
    X(void, glEnable, (unsigned cap), (cap))                                                                     \
    X(void, glDisable, (unsigned cap), (cap))                                                                    \
    X(void, glClearDepth, (double depth), (depth))                                                               \
    X(void, glClearStencil, (int s), (s))                                                                        \
    X(void, glClearColor, (float r, float g, float b, float a), (r, g, b, a))                                    \
    X(void, glClear, (unsigned mask), (mask))                                                                    \
    X(void, glShadeModel, (unsigned mode), (mode))                                                               \
    X(void, glPolygonMode, (unsigned face, unsigned mode), (face, mode))                                         \
    X(void, glColorMask, (unsigned char r, unsigned char g, unsigned char b, unsigned char a), (r, g, b, a))     \
    X(void, glDepthMask, (unsigned char flag), (flag))                                                           \
    X(void, glDepthFunc, (unsigned func), (func))                                                                \
    X(void, glDepthRange, (double zNear, double zFar), (zNear, zFar))                                            \
    X(void, glAlphaFunc, (unsigned func, float ref), (func, ref))                                                \
    X(void, glBlendFunc, (unsigned sfactor, unsigned dfactor), (sfactor, dfactor))                               \
    X(void, glMatrixMode, (unsigned mode), (mode))                                                               \
    X(void, glLoadIdentity, (), ())                                                                              \
    X(void, glPushMatrix, (), ())                                                                                \
    X(void, glPopMatrix, (), ())                                                                                 \
    X(void, glTranslatef, (float x, float y, float z), (x, y, z))                                                \
    X(void, glScalef, (float x, float y, float z), (x, y, z))                                                    \
    X(void, glOrtho, (double l, double r, double b, double t, double n, double f), (l, r, b, t, n, f))           \
    X(void, glViewport, (int x, int y, int w, int h), (x, y, w, h))                                              \
    X(void, glScissor, (int x, int y, int w, int h), (x, y, w, h))                                               \
    X(void, glEnableClientState, (unsigned array), (array))                                                      \
    X(void, glDisableClientState, (unsigned array), (array))                                                     \
    X(void, glVertexPointer, (int size, unsigned type, int stride, const void* pointer),                         \
      (size, type, stride, pointer))                                                                             \
    X(void, glTexCoordPointer, (int size, unsigned type, int stride, const void* pointer),                       \
      (size, type, stride, pointer))                                                                             \
    X(void, glDrawArrays, (unsigned mode, int first, int count), (mode, first, count))                           \
    X(void, glTexEnvi, (unsigned target, unsigned pname, int param), (target, pname, param))                     \
    X(void, glTexEnvf, (unsigned target, unsigned pname, float param), (target, pname, param))                   \
    X(void, glColor4f, (float r, float g, float b, float a), (r, g, b, a))                                       \
    X(void, glBegin, (unsigned mode), (mode))                                                                    \
    X(void, glEnd, (), ())                                                                                       \
    X(void, glVertex2f, (float x, float y), (x, y))                                                              \
    X(void, glVertex3f, (float x, float y, float z), (x, y, z))                                                  \
    X(void, glTexCoord2f, (float s, float t), (s, t))                                                            \
    X(void, glLineStipple, (int factor, unsigned short pattern), (factor, pattern))                              \
    X(void, glLineWidth, (float width), (width))                                                                 \
    X(void, glPointSize, (float size), (size))                                                                   \
    X(void, glHint, (unsigned target, unsigned mode), (target, mode))                                            \
    X(void, glPixelStorei, (unsigned pname, int param), (pname, param))                                          \
    X(void, glBindTexture, (unsigned target, unsigned texture), (target, texture))                               \
    X(void, glTexParameteri, (unsigned target, unsigned pname, int param), (target, pname, param))               \
    X(void, glFlush, (), ())                                                                                     \
    X(void, glFinish, (), ())

// The GLX tokens the context code uses, without glx.h: that header's
// macros (None, Bool, GLX_EXT_swap_control ...) collide with our names.
namespace GLXToken {
inline constexpr int Level = 3;
inline constexpr int Rgba = 4;
inline constexpr int DoubleBuffer = 5;
inline constexpr int RedSize = 8;
inline constexpr int GreenSize = 9;
inline constexpr int BlueSize = 10;
inline constexpr int AlphaSize = 11;
inline constexpr int DepthSize = 12;
inline constexpr int StencilSize = 13;
inline constexpr int Extensions = 3; // glXGetClientString
} // namespace GLXToken

// A function pointer as glXGetProcAddressARB hands it out.
using GLProc = void (*)();

struct GLFunctions {
    // Core GL 1.x.
    const unsigned char* (*glGetString)(unsigned name) = nullptr;
    void (*glGetIntegerv)(unsigned pname, int* params) = nullptr;
    void (*glGetFloatv)(unsigned pname, float* params) = nullptr;
    unsigned (*glGetError)() = nullptr;
    void (*glTexImage2D)(unsigned target, int level, int internalFormat, int width, int height, int border,
                         unsigned format, unsigned type, const void* pixels) = nullptr;
    void (*glGetTexLevelParameteriv)(unsigned target, int level, unsigned pname, int* params) = nullptr;
    void (*glTexSubImage2D)(unsigned target, int level, int x, int y, int width, int height, unsigned format,
                            unsigned type, const void* pixels) = nullptr;
    void (*glTexEnvfv)(unsigned target, unsigned pname, const float* params) = nullptr;
    void (*glGenTextures)(int n, unsigned* textures) = nullptr;
    void (*glDeleteTextures)(int n, const unsigned* textures) = nullptr;
    void (*glPrioritizeTextures)(int n, const unsigned* textures, const float* priorities) = nullptr;
    void (*glReadPixels)(int x, int y, int width, int height, unsigned format, unsigned type, void* pixels) = nullptr;
#define ILVEX_GL_SLOT(ret, name, params, args) ret(*name) params = nullptr;
    ILVEX_GL_CORE_CALLS(ILVEX_GL_SLOT)
#undef ILVEX_GL_SLOT

    // GLX and Xlib. Display* and the like travel as void*.
    const char* (*glXQueryExtensionsString)(void* display, int screen) = nullptr;
    const char* (*glXGetClientString)(void* display, int name) = nullptr;
    int (*XFree)(void* data) = nullptr;
    // XVisualInfo* and GLXContext travel as void*, GLXDrawable as unsigned long.
    void* (*glXChooseVisual)(void* display, int screen, int* attribList) = nullptr;
    int (*glXGetConfig)(void* display, void* visual, int attrib, int* value) = nullptr;
    void* (*glXCreateContext)(void* display, void* visual, void* shareList, int direct) = nullptr;
    void (*glXDestroyContext)(void* display, void* context) = nullptr;
    int (*glXMakeCurrent)(void* display, unsigned long drawable, void* context) = nullptr;
    void (*glXSwapBuffers)(void* display, unsigned long drawable) = nullptr;
    unsigned long (*glXGetCurrentDrawable)() = nullptr;
    void* (*glXGetCurrentContext)() = nullptr;
    // Finds glXGetProcAddressARB itself: the library's export first, then the
    // symbol as the running process sees it. Null when neither has it.
    GLProc (*(*resolveGetProcAddressARB)())(const unsigned char*) = nullptr;

    // Extension entry points, filled by the capability probe through
    // glXGetProcAddressARB; null until an extension that owns them is found.
    // GL_EXT_blend_color, GL_EXT_blend_minmax
    void (*glBlendColorEXT)(float r, float g, float b, float a) = nullptr;
    void (*glBlendEquationEXT)(unsigned mode) = nullptr;
    // GL_EXT_secondary_color
    void (*glSecondaryColorPointerEXT)(int size, unsigned type, int stride, const void* pointer) = nullptr;
    void (*glSecondaryColor3fEXT)(float r, float g, float b) = nullptr;
    void (*glSecondaryColor3fvEXT)(const float* v) = nullptr;
    // GL_ARB_multitexture
    void (*glActiveTextureARB)(unsigned texture) = nullptr;
    void (*glClientActiveTextureARB)(unsigned texture) = nullptr;
    void (*glMultiTexCoord1fARB)(unsigned target, float s) = nullptr;
    void (*glMultiTexCoord1fvARB)(unsigned target, const float* v) = nullptr;
    void (*glMultiTexCoord2fARB)(unsigned target, float s, float t) = nullptr;
    void (*glMultiTexCoord2fvARB)(unsigned target, const float* v) = nullptr;
    void (*glMultiTexCoord3fARB)(unsigned target, float s, float t, float r) = nullptr;
    void (*glMultiTexCoord3fvARB)(unsigned target, const float* v) = nullptr;
    void (*glMultiTexCoord4fARB)(unsigned target, float s, float t, float r, float q) = nullptr;
    void (*glMultiTexCoord4fvARB)(unsigned target, const float* v) = nullptr;
    // GL_ARB_texture_compression: kept as untyped pointers, nothing calls them.
    GLProc glCompressedTexImage3DARB = nullptr;
    GLProc glCompressedTexImage2DARB = nullptr;
    GLProc glCompressedTexImage1DARB = nullptr;
    GLProc glCompressedTexSubImage3DARB = nullptr;
    GLProc glCompressedTexSubImage2DARB = nullptr;
    GLProc glCompressedTexSubImage1DARB = nullptr;
    GLProc glGetCompressedTexImageARB = nullptr;
    // GL_NV_register_combiners: untyped as well.
    GLProc glCombinerParameterfvNV = nullptr;
    GLProc glCombinerParameterivNV = nullptr;
    GLProc glCombinerParameterfNV = nullptr;
    GLProc glCombinerParameteriNV = nullptr;
    GLProc glCombinerInputNV = nullptr;
    GLProc glCombinerOutputNV = nullptr;
    GLProc glFinalCombinerInputNV = nullptr;
    GLProc glGetCombinerInputParameterfvNV = nullptr;
    GLProc glGetCombinerInputParameterivNV = nullptr;
    GLProc glGetCombinerOutputParameterfvNV = nullptr;
    GLProc glGetCombinerOutputParameterivNV = nullptr;
    GLProc glGetFinalCombinerInputParameterfvNV = nullptr;
    GLProc glGetFinalCombinerInputParameterivNV = nullptr;
    // GLX_SGI_video_sync
    int (*glXGetVideoSyncSGI)(unsigned* count) = nullptr;
    int (*glXWaitVideoSyncSGI)(int divisor, int remainder, unsigned* count) = nullptr;
    // GLX_EXT_swap_control, GLX_MESA_swap_control
    void (*glXSwapIntervalEXT)(void* display, unsigned long drawable, int interval) = nullptr;
    int (*glXSwapIntervalMESA)(unsigned interval) = nullptr;
};

// The installed table. Extension entry points are written into it.
GLFunctions& GL();

// Installs a copy of `table`; null installs the real pass-through. Either way
// the cached glXGetProcAddressARB lookup is forgotten, so the next extension
// load asks the new table. Not synchronised: install before any GL work.
void SetGLFunctions(const GLFunctions* table);

// The real pass-through table (extension slots empty).
GLFunctions RealGLFunctions();

// An entry point by name through glXGetProcAddressARB, or null. That
// function is looked for once per installed table, and only when the GLX
// client string of the application's display lists GLX_ARB_get_proc_address;
// without it (or without a display) no entry point is ever found.
GLProc GetProcAddressGLX(const char* name);

} // namespace Ilvex::GPU
