#pragma once

// What the GPU view benchmarks share: a GL table whose calls do nothing but
// answer what the texture code asks (texture names, proxy widths, no
// errors), optionally keeping the uploaded texture images so that one run
// can be checked; a current context without widget whose capabilities are
// set by hand; the wide-gamut monitor profile and the test image.

#include "BenchApplication.h"
#include "LcmsProfiles.h"

#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/profile/Profile.h"
#include "cmm/registry/NativeScreen.h"
#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "gpu/caps/GPUCaps.h"
#include "gpu/context/OGL.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/TextureGrid.h"

#include <GL/gl.h>
#include <lcms2.h>

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace BenchGPU {

using namespace Ilvex;

// ---- the no-op GL table -------------------------------------------------------------

struct sTexImage {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<std::uint8_t> bytes; // 4 bytes per pixel
};

struct GLState {
    unsigned nextName = 0;
    unsigned bound = 0;
    int proxyWidth = 0;
    // When true, level-0 images of 4-byte texels are kept per GL name (last one wins).
    bool capture = false;
    std::map<unsigned, sTexImage> images;
    // Texel bytes handed over, so that no upload can be skipped unnoticed.
    std::uint64_t uploadedBytes = 0;
};

inline GLState& State()
{
    static GLState s;
    return s;
}

inline void Keep(int level, int x, int y, int width, int height, unsigned type, const void* pixels)
{
    GLState& s = State();
    const int bpp = type == GL_UNSIGNED_BYTE ? 4 : 4;
    s.uploadedBytes += std::uint64_t(width) * height * bpp;
    if (!s.capture || level != 0 || !pixels)
        return;
    sTexImage& image = s.images[s.bound];
    image.x = x;
    image.y = y;
    image.width = width;
    image.height = height;
    const auto* p = static_cast<const std::uint8_t*>(pixels);
    image.bytes.assign(p, p + std::size_t(width) * height * 4);
}

// Zeroed memory handed out as the visual and the context.
inline void* VisualStandIn()
{
    static std::uint64_t block[64] = {};
    return block;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
inline GPU::GLFunctions NoOpTable()
{
    GPU::GLFunctions t;
#define BENCH_GL_NOOP(ret, name, params, args) t.name = [] params -> ret { return ret(); };
    ILVEX_GL_CORE_CALLS(BENCH_GL_NOOP)
#undef BENCH_GL_NOOP
    t.glBindTexture = [](unsigned, unsigned name) { State().bound = name; };
    t.glGetString = [](unsigned) -> const unsigned char* { return reinterpret_cast<const unsigned char*>(""); };
    t.glGetIntegerv = [](unsigned, int* v) { *v = 2048; };
    t.glGetFloatv = [](unsigned, float* v) { *v = 0; };
    t.glGetError = []() -> unsigned { return 0; };
    t.glTexImage2D = [](unsigned target, int level, int, int width, int height, int, unsigned, unsigned type,
                        const void* pixels) {
        if (target == GL_PROXY_TEXTURE_2D)
            State().proxyWidth = width;
        else
            Keep(level, 0, 0, width, height, type, pixels);
    };
    t.glGetTexLevelParameteriv = [](unsigned, int, unsigned, int* v) { *v = State().proxyWidth; };
    t.glTexSubImage2D = [](unsigned, int level, int x, int y, int width, int height, unsigned, unsigned type,
                           const void* pixels) { Keep(level, x, y, width, height, type, pixels); };
    t.glTexEnvfv = [](unsigned, unsigned, const float*) {};
    t.glGenTextures = [](int n, unsigned* names) {
        for (int i = 0; i < n; ++i)
            names[i] = ++State().nextName;
    };
    t.glDeleteTextures = [](int, const unsigned*) {};
    t.glPrioritizeTextures = [](int, const unsigned*, const float*) {};
    t.glReadPixels = [](int, int, int, int, unsigned, unsigned, void*) {};
    t.glXQueryExtensionsString = [](void*, int) -> const char* { return ""; };
    t.glXGetClientString = [](void*, int) -> const char* { return ""; };
    t.XFree = [](void*) { return 0; };
    // One double-buffered RGBA visual with 8-bit channels and a depth buffer,
    // and a context: enough for a widget to believe it draws.
    t.glXChooseVisual = [](void*, int, int*) -> void* { return VisualStandIn(); };
    t.glXGetConfig = [](void*, void*, int attrib, int* v) {
        *v = attrib == GPU::GLXToken::Rgba || attrib == GPU::GLXToken::DoubleBuffer ? 1
             : attrib == GPU::GLXToken::DepthSize                                   ? 24
             : attrib >= GPU::GLXToken::RedSize && attrib <= GPU::GLXToken::AlphaSize ? 8
                                                                                     : 0;
        return 0;
    };
    t.glXCreateContext = [](void*, void*, void*, int) -> void* { return VisualStandIn(); };
    t.glXDestroyContext = [](void*, void*) {};
    t.glXMakeCurrent = [](void*, unsigned long, void*) { return 1; };
    t.glXSwapBuffers = [](void*, unsigned long) {};
    t.glXGetCurrentDrawable = []() -> unsigned long { return 0; };
    t.glXGetCurrentContext = []() -> void* { return nullptr; };
    t.glActiveTextureARB = [](unsigned) {};
    t.glClientActiveTextureARB = [](unsigned) {};
    t.glMultiTexCoord2fARB = [](unsigned, float, float) {};
    t.glMultiTexCoord2fvARB = [](unsigned, const float*) {};
    t.glBlendColorEXT = [](float, float, float, float) {};
    t.glBlendEquationEXT = [](unsigned) {};
    t.glSecondaryColor3fEXT = [](float, float, float) {};
    t.glSecondaryColor3fvEXT = [](const float*) {};
    t.resolveGetProcAddressARB = []() -> GPU::GLProc (*)(const unsigned char*) { return nullptr; };
    return t;
}
#pragma GCC diagnostic pop

// Installs the table and makes a widgetless context current whose
// capabilities allow every texture format; once per process.
inline void EnsureContext()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    BenchSupport::ensureApplication();
    (void)DataStorage::cManagerCMM_Profile::Instance();
    const GPU::GLFunctions table = NoOpTable();
    GPU::SetGLFunctions(&table);
    static GPU::OGL context(GPU::OGL::sPixelFormat{}, nullptr);
    GPU::OGL::PushCurrent(&context);
    GPU::GPUCaps* caps = context.Caps();
    caps->status = 1;
    caps->maxTextureSize = 2048;
    caps->formatSupported.fill(true);
    caps->extensions = GPU::GPUCaps::ARB_multitexture;
}

// The widgets' screen 0 on a display of its own, with the capabilities a
// viewport needs for multitextured, combined drawing of every format.
inline void FakeScreenZero()
{
    static char display = 0;
    DataStorage::sNativeScreenAccess access;
    access.display = [] { return static_cast<void*>(&display); };
    access.screenDisplay = [](QScreen*) { return static_cast<void*>(&display); };
    access.screenNumber = [](QScreen*) { return 0; };
    DataStorage::SetNativeScreenAccess(&access);
    GPU::GPUCaps* caps = GPU::GPUCaps::ForScreen(0);
    caps->status = 1;
    caps->maxTextureSize = 2048;
    caps->textureUnits = 2;
    caps->formatSupported.fill(true);
    caps->extensions = GPU::GPUCaps::ARB_multitexture | GPU::GPUCaps::ARB_texture_env_combine;
}

// ---- profiles and pixels --------------------------------------------------------------

struct Profiles {
    CMM::cProfile::ptr_t srgb = CMM::CreateSRGBProfile();
    QByteArray srgbBytes = srgb->ToByteArray();
    QByteArray monitorBytes = IccTest::LcmsWideGamutRGB();
    CMM::cProfile::ptr_t monitor{new CMM::cProfile()};
    Profiles()
    {
        if (!monitor->LoadFromMemory(monitorBytes.constData(), unsigned(monitorBytes.size())))
            std::abort();
    }
};

inline const Profiles& P()
{
    static Profiles p;
    return p;
}

// Noise-like 8-bit RGBA pixels, row-major: no cell is uniform, alpha varies.
inline std::vector<std::uint8_t> NoisePixels(int w, int h)
{
    std::vector<std::uint8_t> pixels(std::size_t(w) * h * 4);
    std::uint32_t state = 0x9e3779b9u;
    for (std::uint8_t& b : pixels) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        b = std::uint8_t(state >> 11);
    }
    return pixels;
}

inline const DataStorage::PixelFormat& RGBA8()
{
    static const DataStorage::PixelFormat f(
        {ChannelId_Red, ChannelId_Green, ChannelId_Blue,
         ChannelId_Alpha},
        DataStorage::ChannelType_UInt8);
    return f;
}

// An sRGB-tagged 8-bit RGBA pyramid of the given pixels.
inline std::unique_ptr<DataStorage::DataPyramid> MakeImage(const std::vector<std::uint8_t>& pixels, int w, int h)
{
    DataStorage::PixelPlane plane(RGBA8(), ISize{w, h}, P().srgb);
    DataStorage::tSetData(plane, IRect(0, 0, w, h), pixels.data(), 0, RGBA8());
    return std::make_unique<DataStorage::DataPyramid>(plane);
}

// lcms2's transform of the same profiles into blue, green, red, alpha, with
// the black point compensation our transform cache uses by default.
struct LcmsToMonitor {
    cmsHPROFILE in = nullptr, out = nullptr;
    cmsHTRANSFORM xform = nullptr;
    explicit LcmsToMonitor(cmsUInt32Number flags = 0)
    {
        in = cmsOpenProfileFromMem(P().srgbBytes.constData(), cmsUInt32Number(P().srgbBytes.size()));
        out = cmsOpenProfileFromMem(P().monitorBytes.constData(), cmsUInt32Number(P().monitorBytes.size()));
        xform = cmsCreateTransform(in, TYPE_RGBA_8, out, TYPE_BGRA_8, INTENT_PERCEPTUAL,
                                   flags | cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_COPY_ALPHA);
        if (!xform)
            std::abort();
    }
    ~LcmsToMonitor()
    {
        cmsDeleteTransform(xform);
        cmsCloseProfile(in);
        cmsCloseProfile(out);
    }
    LcmsToMonitor(const LcmsToMonitor&) = delete;
    LcmsToMonitor& operator=(const LcmsToMonitor&) = delete;
};

// Compares BGRA pixels with a reference: the largest difference in a colour
// byte, and how many bytes are off by more than 1 (5 where both sides are at
// most 16: near black the monitor's gamma-2.2 curve is so steep that the
// engine's output table lands up to 5 bytes from lcms2's exact curve) or
// have another alpha.
struct sDifference {
    int worst = 0;
    long outliers = 0;
    void Add(const std::uint8_t* got, const std::uint8_t* want, std::size_t pixels)
    {
        for (std::size_t i = 0; i < pixels; ++i) {
            for (int c = 0; c < 3; ++c) {
                const int a = got[i * 4 + c], b = want[i * 4 + c];
                const int d = std::abs(a - b);
                worst = std::max(worst, d);
                if (d > (a <= 16 && b <= 16 ? 5 : 1))
                    ++outliers;
            }
            if (got[i * 4 + 3] != want[i * 4 + 3])
                ++outliers;
        }
    }
};

// ---- checks ----------------------------------------------------------------------------

// Every uploaded texture of a grid on level 0 of the image against lcms2's
// conversion of its cell (without lcms2's 8-bit shortcuts); false when a
// cell was not uploaded.
inline bool CheckGrid(GPU::cTextureGrid& grid, const std::vector<std::uint8_t>& pixels, int width, int height,
                      sDifference& diff)
{
    const LcmsToMonitor lcms(cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
    const IRect cells = grid.GetCellRect();
    std::vector<std::uint8_t> want(std::size_t(128) * 4);
    for (int i = 0; i < int(grid.Nodes().size()); ++i) {
        const GPU::cTextureGrid::sNodeInfo& node = grid.Nodes()[std::size_t(i)];
        const int cx = cells.left + i % cells.width(), cy = cells.top + i / cells.width();
        const IRect cell = IRect(cx * 128, cy * 128, cx * 128 + 128, cy * 128 + 128)
                               .intersected(IRect(0, 0, width, height));
        if (cell.isEmpty())
            continue;
        const auto it = State().images.find(node.texture->GLName());
        if (!(node.flags & 1) || it == State().images.end() || it->second.width != 128)
            return false;
        for (int y = 0; y < cell.height(); ++y) {
            cmsDoTransform(lcms.xform, pixels.data() + (std::size_t(cell.top + y) * width + cell.left) * 4,
                           want.data(), cmsUInt32Number(cell.width()));
            diff.Add(it->second.bytes.data() + std::size_t(y) * 128 * 4, want.data(), std::size_t(cell.width()));
        }
    }
    return true;
}

} // namespace BenchGPU
