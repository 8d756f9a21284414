// A GL program as the sanitized tests and tools on the private X server are:
// it draws one textured frame with the real driver in a GPU widget and ends
// as an application does, the widget first, then the application object,
// whose end closes the display and with it Mesa's GLX screens. It then says
// which GL driver is still mapped. With --leak the frame also drops a block
// it allocated, while the context is current.
// check-xvfb-leak-report.sh runs it both ways and reads LeakSanitizer's
// report.

#include "gpu/gl/GLFunctions.h"
#include "gpu/widget/GPUWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <GL/gl.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace Ilvex::GPU;

namespace {

// The planted block's size; the check looks for it in the report.
constexpr std::size_t kPlantedBytes = 4321;

// Allocates through realloc, as the driver's own block was, and forgets the
// block: a suppression that matched realloc itself would hide this leak too.
// Never inlined, so that the report names this function.
[[gnu::noinline]] void plantLeakInProjectCode()
{
    void* block = std::malloc(16);
    // A block that only grows: the report's allocation is this realloc's.
    block = block ? std::realloc(block, kPlantedBytes) : nullptr;
    if (!block)
        std::abort();
    std::memset(block, 0x5a, kPlantedBytes);
    // Keeps the allocation from being optimised away.
    asm volatile("" : : "r"(block) : "memory");
}

// Clears the frame to red and draws a green texture over all of it, so that
// the driver builds its texturing state and shaders as the real views make it
// do; reads back the centre pixel.
void drawTexturedFrame(int size, unsigned char* pixel)
{
    GLFunctions& gl = GL();
    gl.glViewport(0, 0, size, size);
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadIdentity();
    gl.glOrtho(0, 1, 0, 1, -1, 1);
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadIdentity();
    gl.glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT);

    unsigned char texels[4 * 4 * 4];
    for (std::size_t i = 0; i < sizeof texels; ++i)
        texels[i] = (i % 4 == 1 || i % 4 == 3) ? 255 : 0;
    unsigned texture = 0;
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    gl.glEnable(GL_TEXTURE_2D);
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    gl.glBegin(GL_QUADS);
    gl.glTexCoord2f(0, 0);
    gl.glVertex2f(0, 0);
    gl.glTexCoord2f(1, 0);
    gl.glVertex2f(1, 0);
    gl.glTexCoord2f(1, 1);
    gl.glVertex2f(1, 1);
    gl.glTexCoord2f(0, 1);
    gl.glVertex2f(0, 1);
    gl.glEnd();
    gl.glDisable(GL_TEXTURE_2D);
    gl.glFinish();
    gl.glReadPixels(size / 2, size / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    gl.glDeleteTextures(1, &texture);
}

class FrameWidget : public GPUWidget {
public:
    using GPUWidget::RenderGPU;
};

// Shows a GPU widget, draws one frame into it and closes it. 0 when the
// frame showed the texture.
int drawOneFrame(bool leak)
{
    constexpr int size = 64;
    int frames = 0;
    unsigned char pixel[4] = {};
    FrameWidget widget;
    QObject::connect(&widget, &GPUWidget::TestPaintGPU, [](bool, int* paints, int* present) {
        *paints = 1;
        *present = 1;
    });
    QObject::connect(&widget, &GPUWidget::PaintGPU, [&] {
        ++frames;
        drawTexturedFrame(size, pixel);
        if (leak && frames == 1)
            plantLeakInProjectCode();
    });
    widget.resize(size, size);
    widget.show();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000 && !(widget.windowHandle() && widget.windowHandle()->isExposed()))
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!widget.HasContext()) {
        std::fprintf(stderr, "xvfb-leak-probe: no GL context on the X server\n");
        return 1;
    }
    widget.RenderGPU();
    std::printf("frames %d, centre pixel %d %d %d\n", frames, pixel[0], pixel[1], pixel[2]);
    return frames >= 1 && pixel[0] == 0 && pixel[1] == 255 && pixel[2] == 0 ? 0 : 1;
}

// The path of the mapped Mesa DRI driver, empty when none is.
std::string mappedDriver()
{
    std::string found;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            const std::size_t length = info->dlpi_name ? std::strlen(info->dlpi_name) : 0;
            if (length > 7 && std::strcmp(info->dlpi_name + length - 7, "_dri.so") == 0) {
                *static_cast<std::string*>(data) = info->dlpi_name;
                return 1;
            }
            return 0;
        },
        &found);
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    const bool leak = argc == 2 && std::strcmp(argv[1], "--leak") == 0;
    if (argc > 2 || (argc == 2 && !leak)) {
        std::fprintf(stderr, "usage: xvfb-leak-probe [--leak]\n");
        return 2;
    }
    int rc = 0;
    {
        QApplication app(argc, argv);
        rc = drawOneFrame(leak);
    }
    const std::string driver = mappedDriver();
    std::printf("GL driver after the display closed: %s\n", driver.empty() ? "unloaded" : driver.c_str());
    return rc;
}
