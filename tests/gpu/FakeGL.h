#pragma once

// A stand-in for the GL function table: it records every call with its
// arguments and answers from a script (strings, limits, proxy widths, GL
// errors, which entry points glXGetProcAddressARB knows). One fake at a time
// is installed; its destructor restores the real table.

#include "gpu/gl/GLFunctions.h"

#include <GL/gl.h>

#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Ilvex::GPU::Test {

class FakeGL {
public:
    // GLX_EXTENSIONS of glx.h, which drags in Xlib's macros.
    static constexpr int kGlxExtensions = 3;

    // Script.
    std::map<unsigned, std::string> strings;   // glGetString; absent names give null
    std::map<unsigned, int> integers;          // glGetIntegerv
    std::map<int, int> proxyWidths;            // internal format -> proxy width (16 when absent)
    std::deque<unsigned> errors;               // glGetError pops; GL_NO_ERROR when empty
    const char* glxExtensions = "";            // glXQueryExtensionsString
    const char* clientExtensions = "GLX_ARB_get_proc_address"; // glXGetClientString(GLX_EXTENSIONS)
    bool hasGetProcAddress = true;             // whether glXGetProcAddressARB can be found
    std::set<std::string> missingEntryPoints;  // names glXGetProcAddressARB answers null for

    // Log, one line per call: "glGetIntegerv 0xd33".
    std::vector<std::string> calls;

    FakeGL()
    {
        current() = this;
        GLFunctions t;
        t.glGetString = [](unsigned name) -> const unsigned char* {
            log("glGetString", name);
            auto it = current()->strings.find(name);
            return it == current()->strings.end() ? nullptr
                                                  : reinterpret_cast<const unsigned char*>(it->second.c_str());
        };
        t.glGetIntegerv = [](unsigned pname, int* params) {
            log("glGetIntegerv", pname);
            auto it = current()->integers.find(pname);
            if (it != current()->integers.end())
                *params = it->second;
        };
        t.glGetFloatv = [](unsigned pname, float*) { log("glGetFloatv", pname); };
        t.glGetError = []() -> unsigned {
            log("glGetError");
            auto& e = current()->errors;
            if (e.empty())
                return GL_NO_ERROR;
            const unsigned v = e.front();
            e.pop_front();
            return v;
        };
        t.glTexImage2D = [](unsigned target, int level, int internalFormat, int width, int height, int border,
                            unsigned format, unsigned type, const void*) {
            char line[160];
            std::snprintf(line, sizeof line, "glTexImage2D 0x%x %d 0x%x %d %d %d 0x%x 0x%x", target, level,
                          unsigned(internalFormat), width, height, border, format, type);
            current()->calls.push_back(line);
            auto it = current()->proxyWidths.find(internalFormat);
            current()->lastProxyWidth = it == current()->proxyWidths.end() ? width : it->second;
        };
        t.glGetTexLevelParameteriv = [](unsigned target, int level, unsigned pname, int* params) {
            char line[96];
            std::snprintf(line, sizeof line, "glGetTexLevelParameteriv 0x%x %d 0x%x", target, level, pname);
            current()->calls.push_back(line);
            *params = current()->lastProxyWidth;
        };
        t.glXQueryExtensionsString = [](void*, int screen) {
            log("glXQueryExtensionsString", unsigned(screen));
            return current()->glxExtensions;
        };
        t.glXGetClientString = [](void*, int name) {
            log("glXGetClientString", unsigned(name));
            return name == kGlxExtensions ? current()->clientExtensions : "";
        };
        t.XFree = [](void*) {
            log("XFree");
            return 1;
        };
        t.resolveGetProcAddressARB = []() -> GLProc (*)(const unsigned char*) {
            log("resolveGetProcAddressARB");
            if (!current()->hasGetProcAddress)
                return nullptr;
            return [](const unsigned char* name) -> GLProc {
                const std::string n(reinterpret_cast<const char*>(name));
                current()->calls.push_back("glXGetProcAddressARB " + n);
                if (current()->missingEntryPoints.count(n))
                    return nullptr;
                return &dummy;
            };
        };
        SetGLFunctions(&t);
    }
    ~FakeGL()
    {
        SetGLFunctions(nullptr);
        current() = nullptr;
    }
    FakeGL(const FakeGL&) = delete;
    FakeGL& operator=(const FakeGL&) = delete;

    int count(const std::string& prefix) const
    {
        int n = 0;
        for (const auto& c : calls)
            n += c.compare(0, prefix.size(), prefix) == 0;
        return n;
    }

    static void dummy() {}

private:
    int lastProxyWidth = 0;

    static FakeGL*& current()
    {
        static FakeGL* fake = nullptr;
        return fake;
    }
    static void log(const char* fn)
    {
        current()->calls.push_back(fn);
    }
    static void log(const char* fn, unsigned arg)
    {
        char line[96];
        std::snprintf(line, sizeof line, "%s 0x%x", fn, arg);
        current()->calls.push_back(line);
    }
};

} // namespace Ilvex::GPU::Test
