// Without any OpenGL the GPU widget shows its screen's capability message:
// the real GL table and the real probe on the offscreen platform, with GLX
// switched off and no display to fall back to; what the probe met is logged
// at debug level, as no error.

#include "LogCapture.h"

#include "gpu/caps/GPUCaps.h"
#include "gpu/widget/GPUWidget.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QLoggingCategory>
#include <QPixmap>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Ilvex::GPU;

namespace {


// Whether `c` lies on the line from `from` to `to` (anti-aliased text).
bool isBlendOf(QColor c, QColor from, QColor to)
{
    const int r = c.red(), g = c.green(), b = c.blue();
    auto between = [](int v, int a, int z) { return v >= std::min(a, z) - 1 && v <= std::max(a, z) + 1; };
    if (!between(r, from.red(), to.red()) || !between(g, from.green(), to.green())
        || !between(b, from.blue(), to.blue()))
        return false;
    // Blue stays at 255 between blue and white, and red follows green.
    return std::abs(r - g) <= 2;
}

TEST(NoGL, WidgetPaintsTheMessageOnHighlight)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QPA_OFFSCREEN_NO_GLX", "1");
    qputenv("DISPLAY", "");
    QApplication app(Ilvex::GPU::Test::appArgc, Ilvex::GPU::Test::appArgv);
    // Without a window system the missing display and accelerator are no
    // errors: they are told at debug level, which is off until asked for.
    QLoggingCategory::setFilterRules(QStringLiteral("lib.dv.debug=true"));
    Ilvex::GPU::Test::LibDvLog log(-1, false);

    GPUWidget widget;
    widget.resize(200, 90);
    widget.show();
    QApplication::processEvents();
    EXPECT_FALSE(widget.HasContext());
    EXPECT_EQ(widget.Caps()->status, -1);
    const QString message = "No graphic 3d accelerator has been found.\n";
    EXPECT_EQ(widget.Caps()->GetMessage(), message);
    // The probe explained why, then the verdict was logged.
    ASSERT_GE(Ilvex::GPU::Test::LibDvLog::texts().size(), 2);
    EXPECT_EQ(Ilvex::GPU::Test::LibDvLog::texts().first(), "ERROR: XLib isn't available or has not been initialized\n");
    EXPECT_EQ(Ilvex::GPU::Test::LibDvLog::texts().last(), message);
    for (const Ilvex::GPU::Test::sLogLine& line : Ilvex::GPU::Test::LibDvLog::lines())
        EXPECT_EQ(line.type, QtDebugMsg) << line.text.toStdString();
    QLoggingCategory::setFilterRules(QString());
    EXPECT_FALSE(widget.testAttribute(Qt::WA_PaintOnScreen));

    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(200, 90));
    const QString out = QDir(QCoreApplication::applicationDirPath()).filePath("gpu_nogl_fallback.png");
    EXPECT_TRUE(image.save(out)) << out.toStdString();

    const QColor highlight = widget.palette().color(QPalette::Highlight);
    const QColor text = widget.palette().color(QPalette::HighlightedText);
    EXPECT_EQ(highlight, QColor(Qt::blue));
    EXPECT_EQ(text, QColor(Qt::white));
    const QRect textRect = QFontMetrics(widget.font()).boundingRect(
        QRect(QPoint(1, 1), QPoint(widget.width(), widget.height())), Qt::AlignLeft | Qt::TextWordWrap, message);
    ASSERT_TRUE(QRect(0, 0, 200, 90).contains(textRect)) << textRect.width() << "x" << textRect.height();
    // The message wraps inside the widget: at least two lines here.
    EXPECT_GE(textRect.height(), 2 * QFontMetrics(widget.font()).lineSpacing());

    int outsideWrong = 0;
    int textPixels = 0;
    int inkPixels = 0;
    int foreign = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (!textRect.contains(x, y)) {
                outsideWrong += c != highlight;
                continue;
            }
            textPixels += c == text;
            inkPixels += c != highlight;
            foreign += !isBlendOf(c, highlight, text);
        }
    }
    EXPECT_EQ(outsideWrong, 0);
    EXPECT_EQ(foreign, 0);
    EXPECT_GT(textPixels, 50);
    // Ink reaches the first and the last row and column of the text's box
    // loosely: the box is the text's, not the widget's.
    EXPECT_GT(inkPixels, textRect.width() * textRect.height() / 20);
}

} // namespace
