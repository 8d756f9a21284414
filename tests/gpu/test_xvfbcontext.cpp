// Real OpenGL on an X server (run on a private Xvfb with Mesa's software
// rasteriser): the capability probe, and a GPU widget whose frame clears its
// window to a known colour and reads it back. Qt's xcb platform swallows
// Xlib errors, so a window re-created with a visual that does not match the
// context would show only as a black frame: the frame is read back, and the
// window's requested format is checked against the context's visual (Mesa's
// software GLX draws into any true-colour window, so the read-back alone
// would not notice a window that kept its raster format).

#include "LogCapture.h"

#include "gpu/caps/GPUCaps.h"
#include "gpu/context/OGL.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/widget/GPUWidget.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QWindow>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

using namespace Ilvex::GPU;

namespace {

// Set in the environment of the child run that hides an extension.
constexpr const char* kChildVariable = "ILVEX_GPU_XVFB_CHILD";


void printRecord(const GPUCaps& caps)
{
    std::printf("caps of screen %d: status %d\n", caps.screen, caps.status);
    std::printf("  version  %s\n  vendor   %s\n  renderer %s\n", qPrintable(caps.version), qPrintable(caps.vendor),
                qPrintable(caps.renderer));
    std::printf("  maxTextureSize %d, textureUnits %d, maxAnisotropy %d\n", caps.maxTextureSize, caps.textureUnits,
                caps.maxAnisotropy);
    std::printf("  formats:");
    for (int code = 0; code < 8; ++code)
        std::printf(" %d:%s", code, caps.formatSupported[code] ? "yes" : "no");
    std::printf("\n  extensions 0x%x\n", unsigned(caps.extensions));
    for (std::uint32_t bit = 1; bit != 0; bit <<= 1)
        if (caps.extensions & bit)
            std::printf("    %s\n", GLExtensionName(GPUCaps::Extension(bit)));
    std::printf("  message \"%s\"\n", qPrintable(caps.message));
    std::fflush(stdout);
}

class FrameWidget : public GPUWidget {
public:
    using GPUWidget::RenderGPU;
};

bool waitExposed(QWidget& w)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        if (w.windowHandle() && w.windowHandle()->isExposed())
            return true;
    }
    return false;
}

class XvfbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X server (run through tests/run_with_xvfb.sh)";
        app_ = std::make_unique<QApplication>(Ilvex::GPU::Test::appArgc, Ilvex::GPU::Test::appArgv);
        log_ = std::make_unique<Ilvex::GPU::Test::LibDvLog>();
    }
    void TearDown() override
    {
        log_.reset();
        app_.reset();
    }
    std::unique_ptr<QApplication> app_;
    std::unique_ptr<Ilvex::GPU::Test::LibDvLog> log_;
};

TEST_F(XvfbTest, ProbeAndClearedFrame)
{
    if (qEnvironmentVariableIsSet(kChildVariable))
        GTEST_SKIP() << "child run";
    GPUCaps* caps = GPUCaps::ForScreen(0);
    ASSERT_TRUE(CheckCaps(*caps)) << caps->GetMessage().toStdString();
    printRecord(*caps);
    EXPECT_EQ(caps->status, 1);
    EXPECT_FALSE(caps->version.isEmpty());
    EXPECT_FALSE(caps->vendor.isEmpty());
    EXPECT_FALSE(caps->renderer.isEmpty());
    EXPECT_GE(caps->maxTextureSize, 128);
    EXPECT_GE(caps->textureUnits, 2);
    EXPECT_TRUE(caps->formatSupported[7]); // A8R8G8B8
    EXPECT_FALSE(caps->formatSupported[6]); // never probed
    EXPECT_EQ(caps->maxAnisotropy, 1);      // not asked for
    // Mesa's software rasteriser offers every extension the widget asks for
    // but the swap controls (which the GLX server string of Xvfb lacks).
    constexpr std::uint32_t gl = GPUCaps::NV_blend_square | GPUCaps::ARB_multitexture
        | GPUCaps::ARB_texture_border_clamp | GPUCaps::SGIS_generate_mipmap | GPUCaps::ARB_texture_env_combine
        | GPUCaps::EXT_texture_env_combine;
    EXPECT_EQ(caps->extensions & gl, gl);
    EXPECT_EQ(caps->extensions & ~GPUCaps::WidgetMask, 0u);
    EXPECT_NE(GL().glActiveTextureARB, nullptr);
    EXPECT_TRUE(caps->message.isEmpty());
    EXPECT_EQ(OGL::StackSize(), 0);

    struct Case {
        const char* what;
        bool doubleBuffer;
        float r, g, b;
    } cases[] = {{"single buffer", false, 0.25f, 0.5f, 0.75f}, {"double buffer", true, 0.75f, 0.125f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameWidget w;
        w.FormatRequest().doubleBuffer = c.doubleBuffer;
        std::array<unsigned char, 4> centre{}, corner{};
        int frames = 0;
        unsigned long drawable = 0;
        QObject::connect(&w, &GPUWidget::TestPaintGPU, [](bool, int* paints, int* present) {
            *paints = 1;
            *present = 1;
        });
        QObject::connect(&w, &GPUWidget::PaintGPU, [&] {
            ++frames;
            GLFunctions& f = GL();
            drawable = f.glXGetCurrentDrawable();
            f.glClearColor(c.r, c.g, c.b, 1.0f);
            f.glClear(GL_COLOR_BUFFER_BIT);
            f.glFinish();
            f.glReadPixels(128, 128, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre.data());
            f.glReadPixels(255, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner.data());
        });
        w.resize(256, 256);
        w.show();
        ASSERT_TRUE(w.HasContext()) << caps->GetMessage().toStdString();
        EXPECT_EQ(w.Context()->Format().doubleBuffer, c.doubleBuffer);
        EXPECT_GE(w.Context()->Format().colorBits, 24);
        ASSERT_TRUE(waitExposed(w));
        const QSurfaceFormat requested = w.windowHandle()->requestedFormat();
        EXPECT_EQ(w.windowHandle()->surfaceType(), QSurface::OpenGLSurface);
        EXPECT_EQ(requested.depthBufferSize(), w.Context()->Format().depthBits);
        w.RenderGPU();
        ASSERT_GE(frames, 1);
        // The frame drew into the widget's window as it is after the
        // re-creation.
        EXPECT_EQ(drawable, static_cast<unsigned long>(w.windowHandle()->winId()));
        const int want[3] = {int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f)};
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(centre[i], want[i], 1) << "channel " << i;
            EXPECT_NEAR(corner[i], want[i], 1) << "channel " << i;
        }
        std::printf("%s: format %d bits (%d/%d/%d/%d), depth %d, stencil %d, read back %d %d %d\n", c.what,
                    w.Context()->Format().colorBits, w.Context()->Format().redBits, w.Context()->Format().greenBits,
                    w.Context()->Format().blueBits, w.Context()->Format().alphaBits, w.Context()->Format().depthBits,
                    w.Context()->Format().stencilBits, centre[0], centre[1], centre[2]);
        w.hide();
        EXPECT_FALSE(w.HasContext());
        EXPECT_EQ(OGL::StackSize(), 0);
    }
}

// Runs this program again with GL_ARB_multitexture hidden by Mesa: the probe
// happens once per process, so the case needs a process of its own.
TEST_F(XvfbTest, WithoutMultitextureTheAdapterIsRejected)
{
    if (qEnvironmentVariableIsSet(kChildVariable))
        GTEST_SKIP() << "child run";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildVariable, "1");
    env.insert("MESA_EXTENSION_OVERRIDE", "-GL_ARB_multitexture");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=XvfbChild.*"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.toStdString();
    std::printf("%s", qPrintable(output));
}

TEST(XvfbChild, RejectedWithoutMultitexture)
{
    if (!qEnvironmentVariableIsSet(kChildVariable))
        GTEST_SKIP() << "runs only as the child of WithoutMultitextureTheAdapterIsRejected";
    QApplication app(Ilvex::GPU::Test::appArgc, Ilvex::GPU::Test::appArgv);
    // A missing extension is logged at debug level only.
    QLoggingCategory::setFilterRules(QStringLiteral("lib.dv.debug=true"));
    Ilvex::GPU::Test::LibDvLog log;
    FrameWidget w;
    w.resize(64, 64);
    w.show();
    EXPECT_FALSE(w.HasContext());
    GPUCaps* caps = w.Caps();
    printRecord(*caps);
    EXPECT_EQ(caps->status, -1);
    EXPECT_FALSE(caps->GetExtensions() & GPUCaps::ARB_multitexture);
    const QString header = QString("Videocard < %1 ( %2 : %3 ) > not supported required caps:\n")
                               .arg(caps->vendor, caps->renderer, caps->version);
    // Mesa cannot really switch the extension off ("cannot be disabled"),
    // but with any override its extension string drops the extensions it
    // always enables, the texture_env_combine pair among them: the message
    // may name those too.
    const QString message = caps->GetMessage();
    EXPECT_TRUE(message.startsWith(header + " Not enough blend stages: 1\n ARB_multitexture\n")) << message.toStdString();
    EXPECT_TRUE(message == header + " Not enough blend stages: 1\n ARB_multitexture\n"
                || message == header + " Not enough blend stages: 1\n ARB_multitexture\n XXX_texture_env_combine\n")
        << message.toStdString();
    EXPECT_TRUE(Ilvex::GPU::Test::LibDvLog::texts().contains("OGL extension 'GL_ARB_multitexture' not found\n"));
    EXPECT_EQ(Ilvex::GPU::Test::LibDvLog::texts().last(), caps->GetMessage());
}

} // namespace
