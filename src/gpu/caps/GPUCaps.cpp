/*
 * Judges what an X screen's OpenGL driver offers and fills in the extension functions the drawing
 * code calls. CheckCaps runs Probe on a record whose status is still 0. Probe opens a temporary
 * context, reads the driver's strings and limits, and passes the wanted extension bits through
 * InitGLExtension, which looks each up in one static table, finds its name in the driver's list
 * and stores its function pointers in the shared GL() table. CheckCaps then compares the record
 * with fixed minimums and may turn the status from 1 to -1. The per-screen records, the probe
 * factory and the GL() table are process-wide state.
 */
#include "gpu/caps/GPUCaps.h"

#include "cmm/registry/NativeScreen.h"
#include "datastorage/base/RefCounted.h"
#include "gpu/Logging.h"
#include "gpu/context/OGL.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/texture/TextureFormat.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <GL/gl.h>
#include <GL/glext.h>

#include <map>
#include <string_view>

namespace Ilvex::GPU {

namespace {

// Writes one loaded pointer into its typed slot of the table.
using SlotSetter = void (*)(GLFunctions&, GLProc);

// The name goes to the GLX lookup and the setter stores the result, so one loop can fill slots
// whose function types all differ.
struct sEntryPoint {
    const char* name;
    SlotSetter set;
};

// One identifier yields both the lookup string and the table member, so they cannot drift apart,
// and a misspelt name fails to compile. The lambda captures nothing, which is what lets it convert
// to the plain SlotSetter pointer; decltype supplies the slot's own signature for the cast.
#define ILVEX_ENTRY(fn) \
    sEntryPoint { #fn, [](GLFunctions& t, GLProc p) { t.fn = reinterpret_cast<decltype(t.fn)>(p); } }

const sEntryPoint kBlendColor[] = {ILVEX_ENTRY(glBlendColorEXT)};
const sEntryPoint kBlendMinmax[] = {ILVEX_ENTRY(glBlendEquationEXT)};
const sEntryPoint kSecondaryColor[] = {ILVEX_ENTRY(glSecondaryColorPointerEXT), ILVEX_ENTRY(glSecondaryColor3fEXT),
                                       ILVEX_ENTRY(glSecondaryColor3fvEXT)};
const sEntryPoint kMultitexture[] = {
    ILVEX_ENTRY(glActiveTextureARB),   ILVEX_ENTRY(glClientActiveTextureARB), ILVEX_ENTRY(glMultiTexCoord1fARB),
    ILVEX_ENTRY(glMultiTexCoord1fvARB), ILVEX_ENTRY(glMultiTexCoord2fARB),     ILVEX_ENTRY(glMultiTexCoord2fvARB),
    ILVEX_ENTRY(glMultiTexCoord3fARB), ILVEX_ENTRY(glMultiTexCoord3fvARB),    ILVEX_ENTRY(glMultiTexCoord4fARB),
    ILVEX_ENTRY(glMultiTexCoord4fvARB)};
const sEntryPoint kCompression[] = {
    ILVEX_ENTRY(glCompressedTexImage3DARB),    ILVEX_ENTRY(glCompressedTexImage2DARB),
    ILVEX_ENTRY(glCompressedTexImage1DARB),    ILVEX_ENTRY(glCompressedTexSubImage3DARB),
    ILVEX_ENTRY(glCompressedTexSubImage2DARB), ILVEX_ENTRY(glCompressedTexSubImage1DARB),
    ILVEX_ENTRY(glGetCompressedTexImageARB)};
const sEntryPoint kRegisterCombiners[] = {
    ILVEX_ENTRY(glCombinerParameterfvNV),          ILVEX_ENTRY(glCombinerParameterivNV),
    ILVEX_ENTRY(glCombinerParameterfNV),           ILVEX_ENTRY(glCombinerParameteriNV),
    ILVEX_ENTRY(glCombinerInputNV),                ILVEX_ENTRY(glCombinerOutputNV),
    ILVEX_ENTRY(glFinalCombinerInputNV),           ILVEX_ENTRY(glGetCombinerInputParameterfvNV),
    ILVEX_ENTRY(glGetCombinerInputParameterivNV),  ILVEX_ENTRY(glGetCombinerOutputParameterfvNV),
    ILVEX_ENTRY(glGetCombinerOutputParameterivNV), ILVEX_ENTRY(glGetFinalCombinerInputParameterfvNV),
    ILVEX_ENTRY(glGetFinalCombinerInputParameterivNV)};
const sEntryPoint kVideoSync[] = {ILVEX_ENTRY(glXGetVideoSyncSGI), ILVEX_ENTRY(glXWaitVideoSyncSGI)};
const sEntryPoint kSwapEXT[] = {ILVEX_ENTRY(glXSwapIntervalEXT)};
// The EXT and MESA swap functions take different parameters, so each has its own slot, and both
// can be loaded side by side when the driver lists both.
const sEntryPoint kSwapMESA[] = {ILVEX_ENTRY(glXSwapIntervalMESA)};

#undef ILVEX_ENTRY

// Ties an extension bit to its driver name and to the functions that must load before the bit
// counts as found.
struct sExtensionInfo {
    GPUCaps::Extension bit;
    const char* name;
    const sEntryPoint* entries;
    int count;
};

// N is deduced from the array, so the count follows when an entry is added to a list:
// kSecondaryColor gives 3.
template <std::size_t N>
constexpr sExtensionInfo ext(GPUCaps::Extension bit, const char* name, const sEntryPoint (&e)[N])
{
    return {bit, name, e, int(N)};
}
// For extensions that add no functions: with a count of 0 the loading loop never runs and the name
// test alone decides.
constexpr sExtensionInfo ext(GPUCaps::Extension bit, const char* name)
{
    return {bit, name, nullptr, 0};
}

// The sole link from a bit to its name and functions. A bit without a row here can never be found,
// and InitGLExtension then returns false without logging. Row order does not matter, because the
// search compares bits.
const sExtensionInfo kExtensions[] = {
    ext(GPUCaps::NV_blend_square, "GL_NV_blend_square"),
    ext(GPUCaps::EXT_blend_color, "GL_EXT_blend_color", kBlendColor),
    ext(GPUCaps::EXT_blend_minmax, "GL_EXT_blend_minmax", kBlendMinmax),
    ext(GPUCaps::EXT_blend_subtract, "GL_EXT_blend_subtract"),
    ext(GPUCaps::EXT_secondary_color, "GL_EXT_secondary_color", kSecondaryColor),
    ext(GPUCaps::EXT_bgra, "GL_EXT_bgra"),
    ext(GPUCaps::EXT_abgr, "GL_EXT_abgr"),
    ext(GPUCaps::ARB_multitexture, "GL_ARB_multitexture", kMultitexture),
    ext(GPUCaps::ARB_texture_compression, "GL_ARB_texture_compression", kCompression),
    ext(GPUCaps::ARB_texture_border_clamp, "GL_ARB_texture_border_clamp"),
    ext(GPUCaps::SGIS_generate_mipmap, "GL_SGIS_generate_mipmap"),
    ext(GPUCaps::EXT_texture_filter_anisotropic, "GL_EXT_texture_filter_anisotropic"),
    ext(GPUCaps::EXT_texture_env_add, "GL_EXT_texture_env_add"),
    ext(GPUCaps::EXT_texture_env_dot3, "GL_EXT_texture_env_dot3"),
    ext(GPUCaps::ARB_texture_env_dot3, "GL_ARB_texture_env_dot3"),
    ext(GPUCaps::ARB_texture_env_combine, "GL_ARB_texture_env_combine"),
    ext(GPUCaps::EXT_texture_env_combine, "GL_EXT_texture_env_combine"),
    ext(GPUCaps::ATI_texture_env_combine3, "GL_ATI_texture_env_combine3"),
    ext(GPUCaps::NV_texture_env_combine4, "GL_NV_texture_env_combine4"),
    ext(GPUCaps::NV_register_combiners, "GL_NV_register_combiners", kRegisterCombiners),
    ext(GPUCaps::GLX_SGI_video_sync, "GLX_SGI_video_sync", kVideoSync),
    ext(GPUCaps::GLX_EXT_swap_control, "GLX_EXT_swap_control", kSwapEXT),
    ext(GPUCaps::GLX_MESA_swap_control, "GLX_MESA_swap_control", kSwapMESA),
};

// Compares for equality, not by mask, so a combination such as 0x18000 (both combine bits) matches
// no row and gives null.
const sExtensionInfo* findExtension(GPUCaps::Extension bit)
{
    for (const auto& e : kExtensions)
        if (e.bit == bit)
            return &e;
    return nullptr;
}

// Records stay until exit; callers keep plain pointers.
std::map<int, SharedPtr<GPUCaps>>& records()
{
    // A function-local static is built on the first call, so it does not depend on the
    // initialisation order of other files.
    static std::map<int, SharedPtr<GPUCaps>> map;
    return map;
}

// Never null, since the setter swaps null for the default; Probe calls it unchecked.
ProbeContextFactory g_probeContextFactory = &OpenProbeContext;

// Null for a negative number, one past the last screen, or when there are no screens; Probe then
// skips the GLX tests.
QScreen* screenOf(int number)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    return number >= 0 && number < screens.size() ? screens[number] : nullptr;
}

// noquote keeps quotation marks and escaped line breaks out of the log, as these texts bring their
// own newlines.
void logCritical(const QString& text)
{
    if (lcLibDV().isCriticalEnabled())
        qCCritical(lcLibDV).noquote().nospace() << text;
}

void logDebug(const QString& text)
{
    if (lcLibDV().isDebugEnabled())
        qCDebug(lcLibDV).noquote().nospace() << text;
}

// Translations are found by this context plus the exact English text, so rewording a message also
// means updating its catalogue entry.
QString trWidget(const char* text)
{
    return QCoreApplication::translate("Ilvex::GPU::GPUWidget", text);
}

} // namespace

void SetProbeContextFactory(ProbeContextFactory factory)
{
    g_probeContextFactory = factory ? factory : &OpenProbeContext;
}

bool HasGLExtension(const char* name, const char* extensionString, bool quiet)
{
    if (extensionString && name) {
        // Tokens are compared where they lie: a token of any length is just
        // a view, and one longer than every name never matches.
        const std::string_view wanted(name);
        // Whole tokens are compared because extension names can be prefixes of one another, which
        // would fool a substring search. In "GL_EXT_bgra GL_EXT_abgr" the first blank is at 11;
        // removing 12 characters leaves the second name as the last token. Doubled blanks give
        // empty tokens, which are skipped.
        std::string_view rest(extensionString);
        while (!rest.empty()) {
            const auto blank = rest.find(' ');
            const std::string_view token = rest.substr(0, blank);
            if (!token.empty() && token == wanted)
                return true;
            // Needed before the step below: npos + 1 wraps to 0, so nothing would be removed and
            // the loop would never end.
            if (blank == std::string_view::npos)
                break;
            rest.remove_prefix(blank + 1);
        }
    }
    // A missing extension is no fault by itself (swap control, say, is
    // missing on any X server without a driver of its own): what the view
    // cannot do without is judged and reported by the requirement check.
    if (!quiet)
        logDebug(QStringLiteral("OGL extension '%1' not found\n").arg(QString::fromUtf8(name ? name : "")));
    return false;
}

const char* GLExtensionName(GPUCaps::Extension extension)
{
    const sExtensionInfo* info = findExtension(extension);
    return info ? info->name : nullptr;
}

bool InitGLExtension(GPUCaps::Extension extension, const char* extensionString, bool quiet)
{
    const sExtensionInfo* info = findExtension(extension);
    // The list is consulted before any address is fetched, since GLX may return a non-null address
    // even for a function the driver does not support.
    if (!info || !HasGLExtension(info->name, extensionString, quiet))
        return false;
    for (int i = 0; i < info->count; ++i) {
        const GLProc p = GetProcAddressGLX(info->entries[i].name);
        if (!p)
            return false;
        // Stored as soon as it is found, so if the third of three functions is missing, the first
        // two slots stay filled. Go by the result or the extension bit, not by a filled slot.
        info->entries[i].set(GL(), p);
    }
    return true;
}

GPUCaps* GPUCaps::ForScreen(int screenNumber)
{
    // Resolved before the lookup, so that -1 and the primary screen's own number share one record
    // and one probe.
    screenNumber = ResolveScreenNumber(screenNumber);
    auto& map = records();
    auto it = map.find(screenNumber);
    if (it == map.end())
        it = map.emplace(screenNumber, SharedPtr<GPUCaps>(new GPUCaps(screenNumber))).first;
    return it->second.get();
}

bool GPUCaps::Probe(unsigned mask)
{
    // Set before the context is opened: a Report made meanwhile then takes its short form and
    // leaves the message alone, and a nested CheckCaps answers false instead of probing again. The
    // early returns below leave it at -1.
    status = -1;
    version.clear();
    vendor.clear();
    renderer.clear();
    message.clear();
    formatSupported.fill(false);

    // Held until the function returns, because the GL queries below need a current context.
    const std::unique_ptr<ProbeContext> context = g_probeContextFactory(*this);
    if (!context)
        return false;

    GLFunctions& gl = GL();
    const char* ext = reinterpret_cast<const char*>(gl.glGetString(GL_EXTENSIONS));
    if (!ext) {
        logCritical(QStringLiteral("Problems getting GL extension string using glGetString\n"));
        return false;
    }
    // A null from the driver becomes an empty string; CheckCaps allows for an empty version.
    auto glString = [&](unsigned name) {
        return QString::fromUtf8(reinterpret_cast<const char*>(gl.glGetString(name)));
    };
    version = glString(GL_VERSION);
    vendor = glString(GL_VENDOR);
    renderer = glString(GL_RENDERER);

    std::uint32_t found = 0;
    // The mask is tested first, so an extension nobody asked for is neither loaded nor logged as
    // missing.
    auto test = [&](Extension bit, const char* string, bool quiet = false) {
        if ((mask & bit) && InitGLExtension(bit, string, quiet)) {
            found |= bit;
            return true;
        }
        return false;
    };

    QScreen* screenObject = screenOf(screen);
    if (void* display = screenObject ? DataStorage::NativeScreenDisplay(screenObject) : nullptr) {
        // GLX extensions are listed per display and screen, apart from GL_EXTENSIONS. A null list
        // counts as empty.
        const char* glx = gl.glXQueryExtensionsString(display, DataStorage::ScreenNumberOf(screenObject));
        for (Extension bit : {GLX_SGI_video_sync, GLX_EXT_swap_control, GLX_MESA_swap_control})
            test(bit, glx);
    }
    for (Extension bit : {NV_blend_square, EXT_blend_color, EXT_blend_minmax, EXT_blend_subtract,
                          EXT_secondary_color, EXT_bgra, EXT_abgr})
        test(bit, ext);

    int value = 0;
    gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    maxTextureSize = value;
    // Stays 1 if multitexture is missing or not in the mask, which CheckCaps rejects as too few.
    textureUnits = 1;
    if (test(ARB_multitexture, ext)) {
        value = 0;
        gl.glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &value);
        textureUnits = value;
    }
    for (Extension bit : {ARB_texture_compression, ARB_texture_border_clamp, SGIS_generate_mipmap})
        test(bit, ext);
    maxAnisotropy = 1;
    if (test(EXT_texture_filter_anisotropic, ext)) {
        value = 0;
        gl.glGetIntegerv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &value);
        maxAnisotropy = value;
    }
    if (mask & (EXT_texture_env_combine | ARB_texture_env_combine)) {
        // Either combine extension will do: when both are asked for, a
        // single miss is no news and only missing both is logged.
        const bool both = (mask & EXT_texture_env_combine) && (mask & ARB_texture_env_combine);
        const bool quiet = both;
        // Both results are taken before they are combined, so that a driver with both extensions
        // gets both bits recorded.
        const bool extCombine = test(EXT_texture_env_combine, ext, quiet);
        const bool arbCombine = test(ARB_texture_env_combine, ext, quiet);
        if (both && !extCombine && !arbCombine)
            logDebug(QStringLiteral("OGL extension XXX_texture_env_combine not found\n"));
    }
    for (Extension bit : {EXT_texture_env_add, EXT_texture_env_dot3, ARB_texture_env_dot3, ATI_texture_env_combine3,
                          NV_texture_env_combine4, NV_register_combiners})
        test(bit, ext);

    for (int code = 0; code < 8; ++code) {
        if (code == X8R8G8B8)
            continue; // shares its GL format with A8R8G8B8
        const sTextureFormatGL f = GetTextureFormatGL(code);
        // A proxy target allocates no texture; the driver only checks the request and reports a
        // width of 0 if it cannot serve it.
        gl.glTexImage2D(GL_PROXY_TEXTURE_2D, 0, f.internalFormat, 16, 16, 0, f.pixelFormat, f.pixelType, nullptr);
        int width = 0;
        gl.glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        formatSupported[code] = width != 0;
    }
    // This renderer claims the one-channel formats but draws them wrongly.
    if (renderer.compare(QLatin1String("Generic"), Qt::CaseInsensitive) == 0)
        formatSupported[A8] = formatSupported[L8] = formatSupported[L8A8] = false;

    // Reached only after the full set of queries, so a status of 1 means the fields above are
    // filled in.
    status = 1;
    extensions = found;
    return true;
}

bool WithoutXDisplay()
{
    return DataStorage::NativeDisplay() == nullptr;
}

void GPUCaps::Report(const QString& text, bool skipGlError, bool expected)
{
    QString code;
    if (!skipGlError) {
        // Reading the error also clears it in GL. Code 1281 is shown as "[ 0x501 ]"; with
        // skipGlError no GL call is made.
        const unsigned error = GL().glGetError();
        if (error != GL_NO_ERROR)
            code = QStringLiteral("[ 0x%1 ]").arg(error, 0, 16);
    }
    QString full;
    if (status > 0) {
        full = QStringLiteral("ERROR: %1%2\nVideocard: %3 ( %4 : %5 )\n").arg(text, code, vendor, renderer, version);
        // Passes the present status back, so a drawing error changes the message but does not
        // revoke the adapter's acceptance. A record that is not accepted keeps its earlier
        // message, such as the reason for its rejection.
        SetMessage(full, status);
    } else {
        full = QStringLiteral("ERROR: %1%2\n").arg(text, code);
    }
    if (expected)
        logDebug(full);
    else
        logCritical(full);
}

bool CheckCaps(GPUCaps& caps)
{
    // Probe leaves 1 or -1 behind, never 0, so it runs at most once per record through here, even
    // after a failure.
    if (caps.status != 0)
        return caps.status > 0;
    const bool ok = caps.Probe(GPUCaps::WidgetMask);
    QString logText;
    QString userText;
    bool expected = false;
    if (ok) {
        const QString desc = caps.version.isEmpty()
            ? QString()
            : QStringLiteral(" %1 ( %2 : %3 ) ").arg(caps.vendor, caps.renderer, caps.version);
        const char* header = "Videocard <%1> not supported required caps:\n";
        logText = QString::fromLatin1(header).arg(desc);
        userText = trWidget(header).arg(desc);
        bool missed = false;
        // The argument is put into the line before it is appended, so a percent sign in the
        // driver's strings is never taken for a placeholder. Both texts grow together: English for
        // the log, translated for the user.
        auto add = [&](const char* line, const QString& arg) {
            logText += QString::fromLatin1(line).arg(arg);
            userText += trWidget(line).arg(arg);
            missed = true;
        };
        auto addUntranslated = [&](const char* line) {
            logText += QLatin1String(line);
            userText += QLatin1String(line);
            missed = true;
        };
        // A limit of 128 passes, one cell of the texture grid. With 64 the line reads "64x64",
        // because arg replaces both %1 marks.
        if (caps.maxTextureSize <= 127)
            add(" Too small texture size: %1x%1\n", QString::number(caps.maxTextureSize));
        if (caps.textureUnits <= 1)
            add(" Not enough blend stages: %1\n", QString::number(caps.textureUnits));
        if (!caps.formatSupported[A8R8G8B8])
            add(" Not supported texture format: %1\n", QStringLiteral("32BGRA"));
        if (!(caps.extensions & GPUCaps::ARB_multitexture))
            addUntranslated(" ARB_multitexture\n");
        if (!(caps.extensions & (GPUCaps::ARB_texture_env_combine | GPUCaps::EXT_texture_env_combine)))
            addUntranslated(" XXX_texture_env_combine\n");
        if (!missed)
            return true;
    } else {
        const char* none = "No graphic 3d accelerator has been found.\n";
        logText = QString::fromLatin1(none);
        userText = trWidget(none);
        expected = WithoutXDisplay();
    }
    // Turns a probed record's 1 into -1 too, so later calls return false at the top and the
    // message stays available to the caller.
    caps.SetMessage(userText, -1);
    if (expected)
        logDebug(logText);
    else
        logCritical(logText);
    return false;
}

} // namespace Ilvex::GPU
