#pragma once

// Every GL, GLX and Xlib call of the GPU code goes through one process-wide
// table of function pointers. The real table passes straight through to
// libGL and Xlib; tests install a recording stand-in and run without a
// display. The header names no GL types so that it stays cheap to include:
// GLenum, GLint, GLsizei are int-sized in every GL header we build against.

namespace Ilvex::GPU {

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

    // GLX and Xlib. Display* and the like travel as void*.
    const char* (*glXQueryExtensionsString)(void* display, int screen) = nullptr;
    const char* (*glXGetClientString)(void* display, int name) = nullptr;
    int (*XFree)(void* data) = nullptr;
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
