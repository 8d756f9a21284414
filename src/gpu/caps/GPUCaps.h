#pragma once

// What the graphics adapter of a screen can do, asked once per screen before
// the first GPU widget there creates its context, and the loading of the
// extension entry points into the GL function table.

#include "datastorage/base/RefCounted.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

namespace Ilvex::GPU {

class GPUCaps : public RefCounted<MultiThreadedLocks> {
public:
    enum Extension : std::uint32_t {
        NV_blend_square = 0x1,
        EXT_blend_color = 0x2,
        EXT_blend_minmax = 0x4,
        EXT_blend_subtract = 0x8,
        EXT_secondary_color = 0x10,
        EXT_bgra = 0x20,
        EXT_abgr = 0x40,
        ARB_multitexture = 0x80,
        ARB_texture_compression = 0x100,
        ARB_texture_border_clamp = 0x200,
        SGIS_generate_mipmap = 0x400,
        EXT_texture_filter_anisotropic = 0x800,
        EXT_texture_env_add = 0x1000,
        EXT_texture_env_dot3 = 0x2000,
        ARB_texture_env_dot3 = 0x4000,
        ARB_texture_env_combine = 0x8000,
        EXT_texture_env_combine = 0x10000,
        ATI_texture_env_combine3 = 0x20000,
        NV_texture_env_combine4 = 0x40000,
        NV_register_combiners = 0x80000,
        GLX_SGI_video_sync = 1u << 25,
        GLX_EXT_swap_control = 1u << 26,
        GLX_MESA_swap_control = 1u << 27,
    };
    // What the GPU widget asks for: the extensions the drawing code uses.
    static constexpr std::uint32_t WidgetMask = NV_blend_square | ARB_multitexture | ARB_texture_border_clamp
        | SGIS_generate_mipmap | ARB_texture_env_combine | EXT_texture_env_combine | GLX_EXT_swap_control
        | GLX_MESA_swap_control;

    explicit GPUCaps(int screenNumber) : screen(screenNumber) {}
    ~GPUCaps() override = default;

    // The record of a screen, created on first use and kept until exit. -1 is
    // the primary screen; a number outside the screens is logged and replaced
    // by the primary screen.
    static GPUCaps* ForScreen(int screenNumber);

    // Asks the driver through a temporary context; only the extensions in
    // `mask` are looked for. False when no context or no extension string.
    bool Probe(unsigned mask);
    // Logs an error of the GL code, with the pending GL error unless
    // `skipGlError`; a probed record also keeps it as its message. An
    // `expected` failure (one WithoutXDisplay explains) is logged at debug
    // level only.
    void Report(const QString& text, bool skipGlError, bool expected = false);

    void SetMessage(const QString& text, int newStatus)
    {
        message = text;
        status = newStatus;
    }
    QString GetMessage() const { return message; }
    std::uint32_t GetExtensions() const { return extensions; }

    int status = 0; // 0 not probed, 1 probed (and accepted), -1 running, failed or rejected
    int screen;
    QString version;
    QString vendor;
    QString renderer;
    int maxTextureSize = -1;
    int textureUnits = -1;
    int maxAnisotropy = -1;
    std::array<bool, 8> formatSupported{}; // by texture format code
    std::uint32_t extensions = 0;
    QString message;
};

// True when the process has no X display at all, as on the offscreen and
// minimal platforms: the GL code finds neither a display nor an accelerator
// there, which is what such a platform is and no error, so the code says so
// at debug level only. (A screen without a display on an X platform is an
// error.)
bool WithoutXDisplay();

// Probes the record once and judges whether the drawing code can run on the
// adapter: textures of 128 x 128, two texture units, the 32-bit BGRA format,
// ARB_multitexture and a texture_env_combine. On failure the record gets the
// user's message (translated in the GPU widget's context) and status -1; the
// failure is logged as critical, or as debug when WithoutXDisplay().
// Later calls answer from the status without probing.
bool CheckCaps(GPUCaps& caps);

// Whether the blank-separated `extensionString` lists `name` exactly. A null
// string lists nothing; unless `quiet`, a miss is logged.
bool HasGLExtension(const char* name, const char* extensionString, bool quiet);

// Tests one extension and, when present, loads its entry points into GL() in
// order; a missing entry point stops the loading and makes the result false.
bool InitGLExtension(GPUCaps::Extension extension, const char* extensionString, bool quiet);
// The extension's name, or null for a value that is not one bit of the set.
const char* GLExtensionName(GPUCaps::Extension extension);

// The temporary context the probe talks to the driver through. The probe
// holds it while it asks and destroys it on every path.
class ProbeContext {
public:
    virtual ~ProbeContext() = default;
};
// Opens the temporary context on the record's screen, or gives null after
// reporting why it could not.
using ProbeContextFactory = std::unique_ptr<ProbeContext> (*)(GPUCaps& caps);
// Null restores the platform's factory.
void SetProbeContextFactory(ProbeContextFactory factory);

} // namespace Ilvex::GPU
