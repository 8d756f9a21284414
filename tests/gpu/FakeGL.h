#pragma once

// A stand-in for the GL function table: it records every call with its
// arguments and answers from a script (strings, limits, proxy widths, GL
// errors, visuals, which entry points glXGetProcAddressARB knows). One fake
// at a time is installed; its destructor restores the real table.
//
// Each call is logged twice: as a line ("glEnable 0xbe2") and as a record
// with the arguments as numbers. In a line an integer of 256 or more is
// written in hex, a smaller one in decimal, a float with %g, a pointer as
// "p" and its address; Line() builds an expected line the same way.

#include "gpu/gl/GLFunctions.h"

#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace Ilvex::GPU::Test {

class FakeGL {
public:
    // GLX tokens of glx.h, which drags in Xlib's macros.
    static constexpr int kGlxExtensions = GLXToken::Extensions;
    static constexpr int kGlxRgba = GLXToken::Rgba;
    static constexpr int kGlxDoubleBuffer = GLXToken::DoubleBuffer;

    struct sCall {
        std::string fn;
        std::vector<double> args;
    };
    // A texture image handed to glTexImage2D (not proxy) or glTexSubImage2D.
    struct sUpload {
        bool sub = false;
        unsigned texture = 0; // bound name at the time
        int level = 0, x = 0, y = 0, width = 0, height = 0;
        int internalFormat = 0;
        unsigned format = 0, type = 0;
        std::vector<std::uint8_t> bytes; // tightly packed rows
    };

    // Script.
    std::map<unsigned, std::string> strings;   // glGetString; absent names give null
    std::map<unsigned, int> integers;          // glGetIntegerv
    std::map<int, int> proxyWidths;            // internal format -> proxy width (16 when absent)
    std::deque<unsigned> errors;               // glGetError pops; GL_NO_ERROR when empty
    const char* glxExtensions = "";            // glXQueryExtensionsString
    const char* clientExtensions = "GLX_ARB_get_proc_address"; // glXGetClientString(GLX_EXTENSIONS)
    bool hasGetProcAddress = true;             // whether glXGetProcAddressARB can be found
    std::set<std::string> missingEntryPoints;  // names glXGetProcAddressARB answers null for
    bool chooseVisualFails = false;            // glXChooseVisual finds nothing
    std::map<int, int> visualConfig;           // glXGetConfig overrides; otherwise what was asked for
    bool createContextFails = false;           // glXCreateContext gives null
    bool makeCurrentFails = false;             // glXMakeCurrent gives False

    // Log.
    std::vector<std::string> calls;
    std::vector<sCall> records;
    std::vector<sUpload> uploads;
    std::vector<int> lastAttribs;              // attribute list of the last glXChooseVisual, without None
    unsigned long currentDrawable = 0;         // as glXMakeCurrent left it
    void* currentContext = nullptr;
    std::set<unsigned> liveTextures;           // generated and not deleted
    // Client arrays as glVertexPointer and glTexCoordPointer set them, and
    // which of them are enabled.
    const float* vertexArray = nullptr;
    int vertexStride = 0;
    const float* texCoordArray = nullptr;
    int texCoordStride = 0;
    bool vertexArrayOn = false;
    bool texCoordArrayOn = false;

    FakeGL(const FakeGL&) = delete;
    FakeGL& operator=(const FakeGL&) = delete;

    // Installs the fake. With `extensionSlots` the entry points of the
    // extensions are recording functions from the start, as if a probe had
    // loaded them.
    explicit FakeGL(bool extensionSlots = true)
    {
        current() = this;
        GLFunctions t;
#define ILVEX_FAKE_GENERIC(ret, name, params, args) \
    t.name = [] params -> ret {                     \
        record(#name ILVEX_FAKE_ARGS args);         \
        return ret();                               \
    };
#define ILVEX_FAKE_ARGS(...) __VA_OPT__(, ) __VA_ARGS__
        ILVEX_GL_CORE_CALLS(ILVEX_FAKE_GENERIC)
#undef ILVEX_FAKE_ARGS
#undef ILVEX_FAKE_GENERIC
        // Two-float arrays only. A draw from them is logged as the
        // immediate calls it stands for (the texture coordinates for unit
        // 0), so that tests read the same vertices whichever way they came.
        t.glEnableClientState = [](unsigned array) {
            record("glEnableClientState", array);
            current()->clientState(array, true);
        };
        t.glDisableClientState = [](unsigned array) {
            record("glDisableClientState", array);
            current()->clientState(array, false);
        };
        t.glVertexPointer = [](int size, unsigned type, int stride, const void* pointer) {
            FakeGL* f = current();
            f->vertexArray = size == 2 && type == GL_FLOAT ? static_cast<const float*>(pointer) : nullptr;
            f->vertexStride = stride > 0 ? stride : int(2 * sizeof(float));
        };
        t.glTexCoordPointer = [](int size, unsigned type, int stride, const void* pointer) {
            FakeGL* f = current();
            f->texCoordArray = size == 2 && type == GL_FLOAT ? static_cast<const float*>(pointer) : nullptr;
            f->texCoordStride = stride > 0 ? stride : int(2 * sizeof(float));
        };
        t.glDrawArrays = [](unsigned mode, int first, int count) {
            FakeGL* f = current();
            if (!f->vertexArrayOn || !f->vertexArray) {
                record("glDrawArrays", mode, first, count);
                return;
            }
            const auto at = [](const float* base, int stride, int i) {
                return reinterpret_cast<const float*>(reinterpret_cast<const char*>(base) + std::ptrdiff_t(i) * stride);
            };
            record("glBegin", mode);
            for (int i = first; i < first + count; ++i) {
                if (f->texCoordArrayOn && f->texCoordArray) {
                    const float* c = at(f->texCoordArray, f->texCoordStride, i);
                    record("glMultiTexCoord2fARB", unsigned(GL_TEXTURE0_ARB), c[0], c[1]);
                }
                const float* v = at(f->vertexArray, f->vertexStride, i);
                record("glVertex2f", v[0], v[1]);
            }
            record("glEnd");
        };
        t.glGetString = [](unsigned name) -> const unsigned char* {
            record("glGetString", name);
            auto it = current()->strings.find(name);
            return it == current()->strings.end() ? nullptr
                                                  : reinterpret_cast<const unsigned char*>(it->second.c_str());
        };
        t.glGetIntegerv = [](unsigned pname, int* params) {
            record("glGetIntegerv", pname);
            auto it = current()->integers.find(pname);
            if (it != current()->integers.end())
                *params = it->second;
        };
        t.glGetFloatv = [](unsigned pname, float*) { record("glGetFloatv", pname); };
        t.glGetError = []() -> unsigned {
            record("glGetError");
            auto& e = current()->errors;
            if (e.empty())
                return GL_NO_ERROR;
            const unsigned v = e.front();
            e.pop_front();
            return v;
        };
        t.glTexImage2D = [](unsigned target, int level, int internalFormat, int width, int height, int border,
                            unsigned format, unsigned type, const void* pixels) {
            record("glTexImage2D", target, level, unsigned(internalFormat), width, height, border, format, type);
            FakeGL* f = current();
            if (target == GL_PROXY_TEXTURE_2D) {
                auto it = f->proxyWidths.find(internalFormat);
                f->lastProxyWidth = it == f->proxyWidths.end() ? width : it->second;
                return;
            }
            f->keepUpload(false, level, 0, 0, width, height, internalFormat, format, type, pixels);
        };
        t.glTexSubImage2D = [](unsigned target, int level, int x, int y, int width, int height, unsigned format,
                               unsigned type, const void* pixels) {
            record("glTexSubImage2D", target, level, x, y, width, height, format, type);
            current()->keepUpload(true, level, x, y, width, height, 0, format, type, pixels);
        };
        t.glGetTexLevelParameteriv = [](unsigned target, int level, unsigned pname, int* params) {
            record("glGetTexLevelParameteriv", target, level, pname);
            *params = current()->lastProxyWidth;
        };
        t.glTexEnvfv = [](unsigned target, unsigned pname, const float* p) {
            record("glTexEnvfv", target, pname, p[0], p[1], p[2], p[3]);
        };
        t.glGenTextures = [](int n, unsigned* textures) {
            FakeGL* f = current();
            for (int i = 0; i < n; ++i) {
                textures[i] = ++f->nextTexture;
                f->liveTextures.insert(textures[i]);
            }
            record("glGenTextures", n);
        };
        t.glDeleteTextures = [](int n, const unsigned* textures) {
            for (int i = 0; i < n; ++i) {
                current()->liveTextures.erase(textures[i]);
                record("glDeleteTextures", n, textures[i]);
            }
        };
        t.glPrioritizeTextures = [](int n, const unsigned* textures, const float* priorities) {
            for (int i = 0; i < n; ++i)
                record("glPrioritizeTextures", n, textures[i], priorities[i]);
        };
        t.glBindTexture = [](unsigned target, unsigned texture) {
            record("glBindTexture", target, texture);
            current()->boundTexture = texture;
        };
        t.glReadPixels = [](int x, int y, int width, int height, unsigned format, unsigned type, void*) {
            record("glReadPixels", x, y, width, height, format, type);
        };
        t.glXQueryExtensionsString = [](void*, int screen) {
            record("glXQueryExtensionsString", screen);
            return current()->glxExtensions;
        };
        t.glXGetClientString = [](void*, int name) {
            record("glXGetClientString", name);
            return name == kGlxExtensions ? current()->clientExtensions : "";
        };
        t.XFree = [](void* data) {
            record("XFree", data);
            return 1;
        };
        t.glXChooseVisual = [](void* display, int screen, int* attribs) -> void* {
            FakeGL* f = current();
            f->lastAttribs.clear();
            // Boolean attributes stand alone; the others carry a value, which
            // may be 0 (GLX_LEVEL 0): only None in attribute place ends.
            for (int i = 0; attribs && attribs[i] != 0;) {
                const int a = attribs[i++];
                f->lastAttribs.push_back(a);
                if (!isBooleanAttrib(a))
                    f->lastAttribs.push_back(attribs[i++]);
            }
            record("glXChooseVisual", display, screen);
            return f->chooseVisualFails ? nullptr : &f->visual;
        };
        t.glXGetConfig = [](void*, void*, int attrib, int* value) {
            record("glXGetConfig", attrib);
            *value = current()->configValue(attrib);
            return 0;
        };
        t.glXCreateContext = [](void* display, void* visual, void* share, int direct) -> void* {
            record("glXCreateContext", display, visual, share, direct);
            FakeGL* f = current();
            if (f->createContextFails)
                return nullptr;
            return reinterpret_cast<void*>(std::uintptr_t(0x1000 + 0x10 * ++f->contextCount));
        };
        t.glXDestroyContext = [](void* display, void* context) { record("glXDestroyContext", display, context); };
        t.glXMakeCurrent = [](void* display, unsigned long drawable, void* context) -> int {
            record("glXMakeCurrent", display, drawable, context);
            FakeGL* f = current();
            if (f->makeCurrentFails)
                return 0;
            f->currentDrawable = drawable;
            f->currentContext = context;
            return 1;
        };
        t.glXSwapBuffers = [](void* display, unsigned long drawable) { record("glXSwapBuffers", display, drawable); };
        t.glXGetCurrentDrawable = []() -> unsigned long {
            record("glXGetCurrentDrawable");
            return current()->currentDrawable;
        };
        t.glXGetCurrentContext = []() -> void* {
            record("glXGetCurrentContext");
            return current()->currentContext;
        };
        t.resolveGetProcAddressARB = []() -> GLProc (*)(const unsigned char*) {
            record("resolveGetProcAddressARB");
            if (!current()->hasGetProcAddress)
                return nullptr;
            return [](const unsigned char* name) -> GLProc {
                const std::string n(reinterpret_cast<const char*>(name));
                current()->calls.push_back("glXGetProcAddressARB " + n);
                current()->records.push_back({"glXGetProcAddressARB", {}});
                if (current()->missingEntryPoints.count(n))
                    return nullptr;
                return entryPoint(n);
            };
        };
        if (extensionSlots) {
            t.glActiveTextureARB = recordingActiveTexture();
            t.glMultiTexCoord2fARB = recordingMultiTexCoord2f();
            t.glXSwapIntervalEXT = recordingSwapIntervalEXT();
            t.glXSwapIntervalMESA = recordingSwapIntervalMESA();
        }
        SetGLFunctions(&t);
    }
    ~FakeGL()
    {
        SetGLFunctions(nullptr);
        current() = nullptr;
    }

    // The number of log lines that begin with `prefix`.
    int count(const std::string& prefix) const
    {
        int n = 0;
        for (const auto& c : calls)
            n += c.compare(0, prefix.size(), prefix) == 0;
        return n;
    }
    // The log lines that begin with one of `prefixes`, in order; for call
    // order tests that ignore unrelated calls.
    std::vector<std::string> only(const std::vector<std::string>& prefixes) const
    {
        std::vector<std::string> out;
        for (const auto& c : calls)
            for (const auto& p : prefixes)
                if (c.compare(0, p.size(), p) == 0 && (c.size() == p.size() || c[p.size()] == ' ')) {
                    out.push_back(c);
                    break;
                }
        return out;
    }
    void clear()
    {
        calls.clear();
        records.clear();
        uploads.clear();
    }

    template <typename... A>
    static std::string Line(const char* fn, A... args)
    {
        std::string line = fn;
        (append(line, args), ...);
        return line;
    }

    static void dummy() {}

private:
    int lastProxyWidth = 0;
    unsigned nextTexture = 0;
    unsigned boundTexture = 0;
    int contextCount = 0;
    char visual[64] = {};

    static FakeGL*& current()
    {
        static FakeGL* fake = nullptr;
        return fake;
    }

    template <typename T>
    static void append(std::string& line, T v)
    {
        char buf[48];
        if constexpr (std::is_pointer_v<T>) {
            std::snprintf(buf, sizeof buf, " p%llx", (unsigned long long)(std::uintptr_t)v);
        } else if constexpr (std::is_floating_point_v<T>) {
            std::snprintf(buf, sizeof buf, " %g", double(v));
        } else {
            const long long i = (long long)v;
            if (i >= 256)
                std::snprintf(buf, sizeof buf, " 0x%llx", i);
            else
                std::snprintf(buf, sizeof buf, " %lld", i);
        }
        line += buf;
    }
    template <typename T>
    static double number(T v)
    {
        if constexpr (std::is_pointer_v<T>)
            return double(std::uintptr_t(v));
        else
            return double(v);
    }

    template <typename... A>
    static void record(const char* fn, A... args)
    {
        current()->calls.push_back(Line(fn, args...));
        current()->records.push_back({fn, {number(args)...}});
    }

    void clientState(unsigned array, bool on)
    {
        if (array == GL_VERTEX_ARRAY)
            vertexArrayOn = on;
        else if (array == GL_TEXTURE_COORD_ARRAY)
            texCoordArrayOn = on;
    }

    int configValue(int attrib) const
    {
        auto it = visualConfig.find(attrib);
        if (it != visualConfig.end())
            return it->second;
        for (std::size_t i = 0; i < lastAttribs.size();) {
            const int a = lastAttribs[i];
            if (isBooleanAttrib(a)) {
                if (a == attrib)
                    return 1;
                ++i;
                continue;
            }
            if (a == attrib)
                return i + 1 < lastAttribs.size() ? lastAttribs[i + 1] : 0;
            i += 2;
        }
        return 0;
    }

    // GLX_USE_GL, GLX_RGBA, GLX_DOUBLEBUFFER, GLX_STEREO.
    static bool isBooleanAttrib(int a) { return a == 1 || a == kGlxRgba || a == kGlxDoubleBuffer || a == 6; }

    static int bytesPerPixel(unsigned format, unsigned type)
    {
        if (type == GL_UNSIGNED_BYTE)
            return format == GL_LUMINANCE_ALPHA ? 2 : format == GL_RGBA || format == GL_BGRA ? 4 : format == GL_RGB ? 3 : 1;
        if (type == GL_UNSIGNED_INT_8_8_8_8_REV || type == GL_UNSIGNED_INT_8_8_8_8)
            return 4;
        return 2; // the packed 16-bit types
    }

    void keepUpload(bool sub, int level, int x, int y, int width, int height, int internalFormat, unsigned format,
                    unsigned type, const void* pixels)
    {
        sUpload u;
        u.sub = sub;
        u.texture = boundTexture;
        u.level = level;
        u.x = x;
        u.y = y;
        u.width = width;
        u.height = height;
        u.internalFormat = internalFormat;
        u.format = format;
        u.type = type;
        if (pixels && width > 0 && height > 0) {
            const std::size_t n = std::size_t(width) * height * bytesPerPixel(format, type);
            u.bytes.assign(static_cast<const std::uint8_t*>(pixels), static_cast<const std::uint8_t*>(pixels) + n);
        }
        uploads.push_back(std::move(u));
    }

    static void (*recordingActiveTexture())(unsigned)
    {
        return [](unsigned texture) { record("glActiveTextureARB", texture); };
    }
    static void (*recordingMultiTexCoord2f())(unsigned, float, float)
    {
        return [](unsigned target, float s, float t) { record("glMultiTexCoord2fARB", target, s, t); };
    }
    static void (*recordingSwapIntervalEXT())(void*, unsigned long, int)
    {
        return [](void* display, unsigned long drawable, int interval) {
            record("glXSwapIntervalEXT", display, drawable, interval);
        };
    }
    static int (*recordingSwapIntervalMESA())(unsigned)
    {
        return [](unsigned interval) {
            record("glXSwapIntervalMESA", interval);
            return 0;
        };
    }
    // What glXGetProcAddressARB hands out: a recording function of the right
    // type for the entry points the drawing code calls, a no-op otherwise
    // (never called through a wrong type: nothing calls the others).
    static GLProc entryPoint(const std::string& n)
    {
        if (n == "glActiveTextureARB")
            return reinterpret_cast<GLProc>(recordingActiveTexture());
        if (n == "glMultiTexCoord2fARB")
            return reinterpret_cast<GLProc>(recordingMultiTexCoord2f());
        if (n == "glXSwapIntervalEXT")
            return reinterpret_cast<GLProc>(recordingSwapIntervalEXT());
        if (n == "glXSwapIntervalMESA")
            return reinterpret_cast<GLProc>(recordingSwapIntervalMESA());
        return &dummy;
    }
};

} // namespace Ilvex::GPU::Test
