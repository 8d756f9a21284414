// Asks the graphics adapter of every screen what the GPU code can use, and
// optionally draws each fixed-function stage and primitive once into a GPU
// widget and writes the read-back frame.
//
//   gpu-probe --caps
//   gpu-probe OUT.png
//
// Needs an X server with GLX (for example under xvfb-run -a).

#include "kernel/DisplayCheck.h"
#include "ToolOutput.h"
#include "ToolUsage.h"

#include "gpu/caps/GPUCaps.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/texture/Texture.h"
#include "gpu/texture/TextureFormat.h"
#include "gpu/widget/GPUWidget.h"

#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QWindow>

#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Ilvex::GPU;
using Ilvex::IRect;

namespace {

// The index is the format code, which is also the index into formatSupported. printCaps looks
// names up without a bound of its own, so every supported code needs an entry here.
const char* const kFormatNames[] = {"A8",       "L8",       "L8A8",     "R5G6B5",
                                    "A1R5G5B5", "A4R4G4B4", "X8R8G8B8", "A8R8G8B8"};

void printCaps(int screen, GPUCaps& caps, bool accepted)
{
    std::printf("screen %d\n", screen);
    std::printf("  status:          %d (%s)\n", caps.status, accepted ? "accepted" : "rejected");
    std::printf("  version:         %s\n", qPrintable(caps.version));
    std::printf("  vendor:          %s\n", qPrintable(caps.vendor));
    std::printf("  renderer:        %s\n", qPrintable(caps.renderer));
    std::printf("  max texture:     %d\n", caps.maxTextureSize);
    std::printf("  texture units:   %d\n", caps.textureUnits);
    std::printf("  max anisotropy:  %d\n", caps.maxAnisotropy);
    QStringList formats;
    for (int code = 0; code < int(caps.formatSupported.size()); ++code)
        if (caps.formatSupported[code])
            formats << QString::fromLatin1(kFormatNames[code]);
    std::printf("  formats:         %s\n", qPrintable(formats.join(QLatin1Char(' '))));
    std::printf("  extensions:      0x%08x\n", unsigned(caps.extensions));
    // Walks all 32 bits of the mask. Bits without a known name are skipped, so they show up only
    // in the hexadecimal value printed above.
    for (int bit = 0; bit < 32; ++bit) {
        const auto ext = GPUCaps::Extension(1u << bit);
        const char* name = GLExtensionName(ext);
        if (!name)
            continue;
        // Whether the widget code asks for an extension is separate from whether the adapter has
        // it, so a line can read "yes" and still carry the "not asked for" note.
        const bool wanted = (GPUCaps::WidgetMask & ext) != 0;
        const bool has = (caps.extensions & ext) != 0;
        std::printf("    %-3s %s%s\n", has ? "yes" : "no", name, wanted ? "" : " (not asked for)");
    }
    QString message = caps.GetMessage();
    // Trailing newlines go first; otherwise the replacement below would turn them into blank
    // indented lines. The newlines left inside the text are then padded so that the following
    // lines sit under the value column.
    while (message.endsWith(QLatin1Char('\n')))
        message.chop(1);
    message.replace(QLatin1Char('\n'), QStringLiteral("\n                  "));
    std::printf("  message:         %s\n", message.isEmpty() ? "(none)" : qPrintable(message));
}

// ---- the drawing sheet -------------------------------------------------------------------------------

constexpr int kSheetWidth = 512;
// 192 / 64 = 3 rows of 512 / 64 = 8 cells make 24, and drawCells uses all 24. One more cell needs
// a taller sheet, or it is drawn outside the picture.
constexpr int kSheetHeight = 192;
constexpr int kCell = 64;
// Half a cell, so tileQuad leaves a margin of 16 on every side and the tile lies across the border
// between the dark and the light half.
constexpr int kTileSize = 32;

// Writes the bytes in blue, green, red, alpha order, which is how a 32-bit ARGB value lies in
// little-endian memory. Values are cut to eight bits, so callers keep them within 0 to 255.
void argb(std::uint8_t* p, int r, int g, int b, int a)
{
    p[0] = std::uint8_t(b);
    p[1] = std::uint8_t(g);
    p[2] = std::uint8_t(r);
    p[3] = std::uint8_t(a);
}

// Whole-texture upload; `texel` writes texel (i, j) in the texture's format.
bool upload(cTexture& texture, int format, int size, int wrap,
            const std::function<void(std::uint8_t*, int, int)>& texel)
{
    // Setup must fix the size and format before Lock can hand out memory for them. When the lock
    // fails, texel is never called and false is returned.
    texture.Setup(size, size, format, wrap, false, 0, 0);
    cTexture::sLock lock;
    if (!texture.Lock(lock, 0))
        return false;
    // Rows are stepped by the lock's pitch and not by size * bpp, since a row in locked memory may
    // be longer than its texels.
    const int bpp = cTexture::BytesPerPixel(format);
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i)
            texel(lock.bits + j * lock.pitch + i * bpp, i, j);
    texture.Unlock(lock);
    return true;
}

// The tile every image stage draws: a colour gradient with alpha rising
// from 0 at the left to 255 at the right, fully transparent in the top rows
// and opaque in the bottom rows.
void tileTexel(std::uint8_t* p, int i, int j)
{
    // With a tile of 32, rows 0 to 3 are transparent and rows 28 to 31 opaque. Between them alpha
    // follows the column: i = 15 gives 15 * 255 / 31 = 123, and i = 31 gives exactly 255.
    const int alpha = j < 4 ? 0 : j >= kTileSize - 4 ? 255 : i * 255 / (kTileSize - 1);
    // The factors keep each colour inside a byte for 32 texels: red runs from 255 down to 7, green
    // from 0 to 248, and blue from 4 to 252. A larger kTileSize would wrap them.
    argb(p, 255 - i * 8, j * 8, 128 + (i - j) * 4, alpha);
}

// Holds what one paint needs and what it leaves behind. The widget is borrowed. The textures live
// only within drawCells, while legend, pixels and painted are read by DrawProbeSheet once the
// paint is over.
struct Sheet {
    GPUWidget* widget = nullptr;
    cTexture tile;
    cTexture tileNoAlpha;
    cTexture pattern;
    cTexture stripes;
    std::vector<QString> legend;
    // Four bytes per pixel in red, green, blue, alpha order, with the bottom row of the frame
    // first, as glReadPixels delivers them.
    std::vector<std::uint8_t> pixels;
    bool painted = false;

    // Cell `index` in rows of eight; the lower half of each cell is light so
    // that the contrast stages show both of their cases.
    sPointF cellOrigin(int index) const
    {
        // Cell 10 is column 2 of row 1, so its origin is (128, 64). The 8 here has to stay equal
        // to kSheetWidth / kCell.
        return {float((index % 8) * kCell), float((index / 8) * kCell)};
    }
    static void quad(sPointF q[4], float x, float y, float w, float h)
    {
        // The corners go round the outline from the top left through the top right, with y growing
        // downwards. The drawing calls get them in this order, and q[0] also serves as the tile's
        // origin.
        q[0] = {x, y};
        q[1] = {x + w, y};
        q[2] = {x + w, y + h};
        q[3] = {x, y + h};
    }
    // The tile's quad centred in the cell.
    void tileQuad(int index, sPointF q[4]) const
    {
        const sPointF o = cellOrigin(index);
        quad(q, o.x + (kCell - kTileSize) / 2, o.y + (kCell - kTileSize) / 2, kTileSize, kTileSize);
    }

    void paint();
    void drawCells();
};

// Runs inside the widget's PaintGPU signal, where its context is current. It sets up the
// projection, draws, and reads the frame back before returning, so the result does not depend on
// what happens to the buffer later.
void Sheet::paint()
{
    GLFunctions& gl = GL();
    gl.glViewport(0, 0, kSheetWidth, kSheetHeight);
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadIdentity();
    // Passing the height as the bottom and 0 as the top makes one unit one pixel with y growing
    // downwards, which is what cellOrigin and quad assume.
    gl.glOrtho(0, kSheetWidth, kSheetHeight, 0, -1, 1);
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadIdentity();
    gl.glClearColor(0.1f, 0.12f, 0.25f, 1);
    // Depth is cleared together with colour because the last cell draws through a depth mask.
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawCells();
    gl.glFinish();
    pixels.assign(std::size_t(kSheetWidth) * kSheetHeight * 4, 0);
    // A row is 512 * 4 = 2048 bytes, a multiple of 4, so this alignment adds no padding and the
    // rows fit the buffer exactly.
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.glReadPixels(0, 0, kSheetWidth, kSheetHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Set last, after the read-back, because the wait loop in DrawProbeSheet takes it as the sign
    // that pixels is complete.
    painted = true;
}

void Sheet::drawCells()
{
    GPUWidget& w = *widget;
    upload(tile, A8R8G8B8, kTileSize, 1, &tileTexel);
    // Filled by the same function as tile, so a difference between the two image cells at half
    // opacity comes from the format and not from the texels.
    upload(tileNoAlpha, X8R8G8B8, kTileSize, 1, &tileTexel);
    upload(pattern, A8R8G8B8, 16, 0, [](std::uint8_t* p, int i, int j) {
        // Squares of 4 texels alternate between 255 and 204: texel (4, 0) gives 1 + 0, which is
        // odd and so dark, and (4, 4) gives 2 and is light.
        const bool dark = ((i / 4) + (j / 4)) % 2 != 0;
        argb(p, dark ? 204 : 255, dark ? 204 : 255, dark ? 204 : 255, 255);
    });
    upload(stripes, A8R8G8B8, 16, 0, [](std::uint8_t* p, int i, int j) {
        // Adding 16 keeps the sum positive, as j - i goes down to -15. Without it, division
        // towards zero would put -3 to 3 into one stripe and make the diagonal nearly twice as
        // wide as the rest. The period of 8 fits 16 texels twice, so the stripes join when the
        // texture repeats.
        const bool on = (((j - i + 16) / 4) % 2) == 0;
        argb(p, on ? 255 : 0, on ? 200 : 0, 0, 255);
    });

    // The light halves are laid down for all the cells before any stage runs, so every stage draws
    // over both backgrounds.
    const int cells = 8 * (kSheetHeight / kCell);
    for (int index = 0; index < cells; ++index) {
        const sPointF o = cellOrigin(index);
        sPointF lower[4];
        quad(lower, o.x, o.y + kCell / 2, kCell, kCell / 2);
        w.FillQuad(lower, QColor(225, 225, 215));
    }

    GPUCaps* caps = w.CurrentCaps();
    // Remembers the reported bits, because contrastCaps overwrites them in the live record and
    // they have to be put back. Without a record the 0 is never written anywhere.
    const std::uint32_t extensions = caps ? caps->extensions : 0;
    int index = 0;
    sPointF q[4];
    // Claims the next cell: it adds the legend entry, points q at the tile's place and moves index
    // on. Code after the call therefore finds its own cell at index - 1. A stage whose Begin fails
    // still uses up its cell, so legend entry i keeps describing cell i.
    auto next = [&](const QString& name) {
        legend.push_back(name);
        tileQuad(index, q);
        return index++;
    };
    // Sets or clears one bit in the record the widget consults, so that both ways of drawing
    // contrast can be shown on one adapter. It has to be called before the Begin or draw call it
    // is meant to steer.
    auto contrastCaps = [&](bool blendSquare) {
        if (caps)
            caps->extensions = blendSquare ? (extensions | GPUCaps::NV_blend_square)
                                           : (extensions & ~std::uint32_t(GPUCaps::NV_blend_square));
    };

    next(QStringLiteral("kind 0: image over pattern"));
    // Every stage below has this shape: tiles are drawn, and End is called, only when Begin has
    // returned true.
    if (w.BeginImageOverPattern(&pattern)) {
        w.DrawImageOverPatternTile(q, q[0], kTileSize, kTileSize, tile);
        w.EndImageOverPattern();
    }
    for (float opacity : {1.0f, 0.5f}) {
        next(QStringLiteral("kind 1: pattern by alpha, opacity %1").arg(double(opacity)));
        if (w.BeginPatternByAlpha(&stripes, opacity)) {
            w.DrawPatternByAlphaTile(q, q[0], kTileSize, kTileSize, tile);
            w.EndPatternByAlpha();
        }
    }
    for (float opacity : {1.0f, 0.5f}) {
        next(QStringLiteral("kind 2/7: image, opacity %1").arg(double(opacity)));
        if (w.BeginImage(A8R8G8B8, opacity)) {
            w.DrawImageTile(q, q[0], kTileSize, kTileSize, tile);
            w.EndImage();
        }
    }
    next(QStringLiteral("kind 2/7: image without alpha (X8R8G8B8), opacity 0.5"));
    // The format given to Begin is that of the texture drawn, so this cell pairs X8R8G8B8 with
    // tileNoAlpha, where the loop above pairs A8R8G8B8 with tile.
    if (w.BeginImage(X8R8G8B8, 0.5f)) {
        w.DrawImageTile(q, q[0], kTileSize, kTileSize, tileNoAlpha);
        w.EndImage();
    }
    next(QStringLiteral("kind 3: alpha as gray"));
    if (w.BeginAlphaGray()) {
        w.DrawAlphaGrayTile(q, q[0], kTileSize, kTileSize, tile);
        w.EndAlphaGray();
    }
    next(QStringLiteral("kind 4: alpha levels"));
    if (w.BeginAlphaLevels()) {
        w.DrawAlphaLevelsTile(q, q[0], kTileSize, kTileSize, tile);
        w.EndAlphaLevels();
    }
    // The four rows cross two choices: an overlay colour with alpha 180 or 0, and byAlpha off or
    // on. The stripes are passed each time; the rows labelled as pattern are those whose colour
    // has alpha 0.
    const struct {
        const char* name;
        int alpha;
        bool byAlpha;
    } overlays[] = {{"kind 5: overlay colour by 1-a", 180, false},
                    {"kind 6: overlay colour by a", 180, true},
                    {"kind 5: overlay pattern by 1-a", 0, false},
                    {"kind 6: overlay pattern by a", 0, true}};
    for (const auto& overlay : overlays) {
        next(QString::fromLatin1(overlay.name));
        if (w.BeginOverlay(&stripes, QColor(230, 20, 40, overlay.alpha), overlay.byAlpha)) {
            w.DrawOverlayTile(q, q[0], kTileSize, kTileSize, tile);
            w.EndOverlay();
        }
    }
    for (bool blendSquare : {true, false}) {
        next(QStringLiteral("kind 9: contrast alpha, %1 GL_NV_blend_square")
                 .arg(blendSquare ? QStringLiteral("with") : QStringLiteral("without")));
        contrastCaps(blendSquare);
        if (w.BeginContrastAlpha()) {
            w.DrawContrastAlphaTile(q, q[0], kTileSize, kTileSize, tile);
            w.EndContrastAlpha();
        }
        contrastCaps(true);
    }
    // Puts the reported bits back, so the primitives below start from the adapter's own record and
    // not from the forced one.
    if (caps)
        caps->extensions = extensions;

    // Primitives: a small star of lines, a grid of points.
    auto star = [&](std::vector<sPointF>& pts) {
        // Uses index - 1 because next has already moved past the cell being drawn. The star adds
        // 16 points, a centre and a tip for each of its 8 rays, so every pair is one line.
        const sPointF o = cellOrigin(index - 1);
        const float cx = o.x + kCell / 2, cy = o.y + kCell / 2;
        for (int k = 0; k < 8; ++k) {
            pts.push_back({cx, cy});
            // 0.785398 is a quarter of pi, or 45 degrees per step. As y grows downwards, k = 2
            // points down. The length of 28 leaves 4 pixels to the edge of the cell.
            const float angle = float(k) * 0.785398f;
            pts.push_back({cx + 28 * std::cos(angle), cy + 28 * std::sin(angle)});
        }
    };
    next(QStringLiteral("points"));
    {
        std::vector<sPointF> pts;
        const sPointF o = cellOrigin(index - 1);
        for (int y = 4; y < kCell; y += 6)
            for (int x = 4; x < kCell; x += 6)
                pts.push_back({o.x + x, o.y + y});
        w.DrawPoints(pts.data(), int(pts.size()), QColor(255, 60, 60));
    }
    next(QStringLiteral("inverted points"));
    {
        std::vector<sPointF> pts;
        const sPointF o = cellOrigin(index - 1);
        for (int y = 4; y < kCell; y += 4)
            for (int x = 4; x < kCell; x += 4)
                pts.push_back({o.x + x, o.y + y});
        w.DrawInvertedPoints(pts.data(), int(pts.size()));
    }
    next(QStringLiteral("lines, width 1 and 3"));
    {
        std::vector<sPointF> pts;
        star(pts);
        // The count is in points, so 8 points are 4 lines: the first half of the star is drawn at
        // width 1 and the second half, from pts.data() + 8, at width 3. The next two cells split
        // the star in the same way.
        w.DrawLines(pts.data(), 8, false, QColor(40, 220, 40), 0xFFFF, 1.0f);
        w.DrawLines(pts.data() + 8, 8, false, QColor(40, 220, 40), 0xFFFF, 3.0f);
    }
    next(QStringLiteral("stippled lines 0x00FF and 0x0F0F factor 2"));
    {
        std::vector<sPointF> pts;
        star(pts);
        w.DrawLines(pts.data(), 8, false, QColor(255, 255, 0), 0x00FF, 1.0f);
        // The repeat factor sits above the low 16 bits, which hold the stipple pattern, so factor
        // 2 with 0x0F0F is passed as 0x20F0F.
        w.DrawLines(pts.data() + 8, 8, false, QColor(255, 255, 0), (2 << 16) | 0x0F0F, 1.0f);
    }
    next(QStringLiteral("pattern lines, tick 0 and 5000"));
    {
        std::vector<sPointF> pts;
        star(pts);
        // The tick is widget state that outlives a draw call, so it is set before each half and
        // returned to 0 at the end.
        w.SetAnimationTick(0);
        w.DrawPatternLines(pts.data(), 8, false, stripes, Qt::white);
        w.SetAnimationTick(5000);
        w.DrawPatternLines(pts.data() + 8, 8, false, stripes, QColor(80, 160, 255));
        w.SetAnimationTick(0);
    }
    for (bool blendSquare : {true, false}) {
        next(QStringLiteral("inverted lines, %1 GL_NV_blend_square")
                 .arg(blendSquare ? QStringLiteral("with") : QStringLiteral("without")));
        contrastCaps(blendSquare);
        std::vector<sPointF> pts;
        star(pts);
        w.DrawInvertedLines(pts.data(), 16, false, 0xFFFF, 2.0f);
        if (caps)
            caps->extensions = extensions;
    }
    next(QStringLiteral("FillQuad opaque and alpha 0.5"));
    {
        const sPointF o = cellOrigin(index - 1);
        sPointF a[4], b[4];
        quad(a, o.x + 8, o.y + 8, 32, 32);
        // The quads overlap in a square of 16 pixels, from 24 to 40 both ways, where the
        // half-transparent one shows blending over the opaque one as well as over the background.
        quad(b, o.x + 24, o.y + 24, 32, 32);
        w.FillQuad(a, QColor(20, 120, 255));
        w.FillQuad(b, QColor(255, 120, 20, 128));
    }
    next(QStringLiteral("FillFan alpha 0.75"));
    {
        const sPointF o = cellOrigin(index - 1);
        const sPointF centre{o.x + kCell / 2, o.y + kCell / 2};
        std::vector<sPointF> pts;
        // Six points for five corners: 1.256637 is a fifth of a full turn, so k = 5 lands on the
        // first point again and closes the fan. Starting from sin and minus cos puts the first
        // corner at the top.
        for (int k = 0; k <= 5; ++k) {
            const float angle = float(k) * 1.256637f;
            pts.push_back({centre.x + 28 * std::sin(angle), centre.y - 28 * std::cos(angle)});
        }
        w.FillFan(centre, pts.data(), int(pts.size()), QColor(200, 0, 255, 191));
    }
    next(QStringLiteral("depth-mask clip: quad drawn only inside two rectangles"));
    {
        const sPointF o = cellOrigin(index - 1);
        const int x = int(o.x), y = int(o.y);
        // The order matters: the rectangles are written between Begin and End, the quad is drawn
        // against them, and only then is the depth test turned off. The quad is larger than both
        // rectangles together, so any colour outside them would show that the clip did not work.
        w.BeginDepthMask(true, 1.0f);
        w.FillDepthRects({IRect(x + 8, y + 8, x + 28, y + 56), IRect(x + 36, y + 20, x + 56, y + 44)});
        w.EndDepthMask();
        sPointF all[4];
        quad(all, o.x + 4, o.y + 4, kCell - 8, kCell - 8);
        w.FillQuad(all, QColor(255, 40, 160));
        w.DisableDepthTest();
    }

    // Released here while the widget's context is still current. The sheet outlives the widget, so
    // its own destruction would come too late for that.
    tile.Release();
    tileNoAlpha.Release();
    pattern.Release();
    stripes.Release();
}

// Draws the sheet into a widget and writes the frame; false when nothing
// could be drawn or written.
bool DrawProbeSheet(const QString& path)
{
    // Declared before the widget and so destroyed after it, because the PaintGPU handler keeps a
    // reference to the sheet for as long as the widget can emit.
    Sheet sheet;
    GPUWidget widget;
    sheet.widget = &widget;
    widget.resize(kSheetWidth, kSheetHeight);
    QObject::connect(&widget, &GPUWidget::TestPaintGPU, [](bool, int* paints, int* present) {
        *paints = 1;
        *present = 1;
    });
    // The signal can come more than once, from the window system as well as from the repaint
    // below; the flag lets only the first one draw, so the legend is not filled twice.
    QObject::connect(&widget, &GPUWidget::PaintGPU, [&sheet] {
        if (!sheet.painted)
            sheet.paint();
    });
    widget.show();
    QElapsedTimer timer;
    timer.start();
    // Pumps events in slices of up to 20 ms for at most about 10 seconds, so a display that never
    // exposes the window ends in an error and not in a hang.
    while (!sheet.painted && timer.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        // windowHandle is null until the native window exists, so it is tested before isExposed is
        // asked. A repaint is forced only once there is a context and a visible window.
        if (widget.HasContext() && widget.windowHandle() && widget.windowHandle()->isExposed())
            widget.repaint();
    }
    if (!sheet.painted) {
        std::fprintf(stderr, "gpu-probe: the widget never painted\n");
        return false;
    }
    std::printf("sheet %d x %d, cells of %d x %d in rows of 8 (lower half of each cell light):\n", kSheetWidth,
                kSheetHeight, kCell, kCell);
    for (std::size_t i = 0; i < sheet.legend.size(); ++i)
        std::printf("  cell %2zu (column %zu, row %zu): %s\n", i, i % 8, i / 8, qPrintable(sheet.legend[i]));
    // This QImage only wraps sheet.pixels. mirrored makes the copy that is saved and turns the
    // rows over, since OpenGL delivers the bottom row first.
    const QImage image = QImage(sheet.pixels.data(), kSheetWidth, kSheetHeight, kSheetWidth * 4,
                                QImage::Format_RGBA8888)
                             .mirrored(false, true);
    if (const QString error = saveToolImage(image, path); !error.isEmpty()) {
        std::fprintf(stderr, "gpu-probe: %s\n", qPrintable(error));
        return false;
    }
    std::printf("wrote %s\n", qPrintable(path));
    return true;
}

void usage(std::FILE* to)
{
    std::fputs("usage: gpu-probe --caps\n"
               "       gpu-probe OUT.png\n"
               "Prints each screen's GPU capability record; with OUT.png also draws one cell per\n"
               "fixed-function stage and primitive and writes the read-back frame.\n",
               to);
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    // Checked before QApplication is built, because Qt ends the process by itself when it cannot
    // open the display.
    if (!Ilvex::displayAvailable(argc, argv))
        return 1;
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // From here on an empty list means that only the capabilities are wanted. Running without
    // arguments does not get that far: its size of 0 fails the test below and prints the usage.
    if (args == QStringList{QStringLiteral("--caps")}) {
        args.clear();
    } else if (args.size() != 1 || args[0].startsWith(QLatin1Char('-'))) {
        usage(stderr);
        return 1;
    }
    // An output that may not be written is refused before any adapter is asked or any window
    // opened.
    if (!args.isEmpty())
        if (const QString refused = OutputsRefusal({args[0]}); !refused.isEmpty()) {
            std::fprintf(stderr, "gpu-probe: %s\n", qPrintable(refused));
            return 1;
        }

    const QList<QScreen*> screens = QGuiApplication::screens();
    bool anyAccepted = false;
    for (int i = 0; i < screens.size(); ++i) {
        GPUCaps* caps = GPUCaps::ForScreen(i);
        // Called outside the || below, so each screen is checked and printed even after one has
        // been accepted. One accepted screen is enough to go on.
        const bool accepted = CheckCaps(*caps);
        anyAccepted = anyAccepted || accepted;
        printCaps(i, *caps, accepted);
    }
    // Standard output is usually buffered when it goes to a file or a pipe; the flush puts the
    // report ahead of any later message on standard error.
    std::fflush(stdout);

    // With --caps the exit code carries the answer for scripts: 0 when at least one screen was
    // accepted, 1 when none was, which includes having no screens.
    if (args.isEmpty())
        return anyAccepted ? 0 : 1;
    if (!anyAccepted) {
        std::fprintf(stderr, "gpu-probe: no screen can draw, nothing written\n");
        return 1;
    }
    return DrawProbeSheet(args[0]) ? 0 : 1;
}
