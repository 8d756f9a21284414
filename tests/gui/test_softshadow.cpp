#include "gui/IlvexMessageBox.h"
#include "gui/WidgetHelpers.h"
#include "style/StyleTestApp.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

using namespace Ilvex;

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_softshadow_test"));

struct ShadowCase {
    const char* name;
    QRect rect;
    int size;
    int radius;
    double opacity;
};

// Large enough rectangles that the five fills never overlap.
const ShadowCase kShadowCases[] = {
    {"message box band", QRect(10, 10, 140, 90), 4, 6, 0.3},
    {"wide band", QRect(5, 7, 160, 120), 16, 8, 0.6},
    {"radius 0", QRect(12, 9, 120, 100), 10, 0, 1.0},
    {"odd size 7", QRect(8, 8, 130, 110), 7, 5, 0.5},
    {"large radius", QRect(20, 4, 150, 140), 12, 20, 0.8},
};

QImage transparentCanvas(int w, int h)
{
    return StyleTest::canvas(w, h, 0u);
}

QImage paintShadow(const ShadowCase& c)
{
    QImage image = transparentCanvas(c.rect.right() + c.size + c.radius + 20, c.rect.bottom() + c.size + c.radius + 20);
    QPainter p(&image);
    GUI::drawSoftShadow(&p, c.rect, c.size, c.radius, c.opacity);
    return image;
}

// The four-stop alpha ramp, t measured from the darkest end, with the first
// stop at `inner` (0 for the edges). The stop colours hold 8-bit alphas.
double rampAlpha(double t, double inner, double opacity)
{
    const double full = qRound(255.0 * opacity);
    const double stops[4][2] = {{inner, full},
                                {inner + 0.2 * (1 - inner), double(qRound(255.0 * 0.9 * opacity))},
                                {inner + 0.8 * (1 - inner), double(qRound(255.0 * 0.1 * opacity))},
                                {1.0, 0.0}};
    if (t <= stops[0][0])
        return full;
    for (int i = 1; i < 4; ++i) {
        if (t <= stops[i][0]) {
            const double f = (t - stops[i - 1][0]) / (stops[i][0] - stops[i - 1][0]);
            return stops[i - 1][1] + f * (stops[i][1] - stops[i - 1][1]);
        }
    }
    return 0.0;
}

// The alpha the shadow gives the pixel (x, y), from the fills' rectangles and
// gradients; nothing when no fill covers it.
std::optional<double> expectedAlpha(const ShadowCase& c, int x, int y)
{
    const int L = c.rect.left(), T = c.rect.top(), R = c.rect.right(), B = c.rect.bottom();
    const int S = c.size, r = c.radius, D = S + r, o = S / 2 + 2;
    const double inner = double(r) / D;
    const double px = x + 0.5, py = y + 0.5; // gradients are sampled at pixel centres
    struct Corner {
        QRect square;
        QPointF centre;
    };
    const Corner corners[] = {
        {QRect(R + 1 - r, T + o, D, D), QPointF(R + 1 - r, T + o + D - 1)},
        {QRect(R + 1 - r, B + 1 - r, D, D), QPointF(R + 1 - r, B + 1 - r)},
        {QRect(L + o, B + 1 - r, D, D), QPointF(L + o + D - 1, B + 1 - r)},
    };
    for (const Corner& k : corners) {
        if (k.square.contains(x, y))
            return rampAlpha(std::hypot(px - k.centre.x(), py - k.centre.y()) / D, inner, c.opacity);
    }
    if (QRect(QPoint(L + o + D, B + 1), QPoint(R - r, B + 1 + S)).contains(x, y))
        return rampAlpha((py - (B + 1)) / S, 0.0, c.opacity);
    if (QRect(QPoint(R + 1, T + o + D), QPoint(R + 1 + S, B - r)).contains(x, y))
        return rampAlpha((px - (R + 1)) / S, 0.0, c.opacity);
    return std::nullopt;
}

class SoftShadowAlpha : public ::testing::TestWithParam<ShadowCase> {};

// Every pixel of the canvas: black with the alpha of the fill that covers it
// (the 8-bit alpha within one step), untouched where no fill reaches.
TEST_P(SoftShadowAlpha, EveryPixelFollowsItsFill)
{
    const ShadowCase& c = GetParam();
    const QImage image = paintShadow(c);
    int covered = 0, failures = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = image.pixel(x, y);
            const std::optional<double> want = expectedAlpha(c, x, y);
            if (!want) {
                if (px != 0u && failures++ < 10)
                    ADD_FAILURE() << "pixel outside the fills painted at " << x << "," << y;
                continue;
            }
            ++covered;
            const bool black = qRed(px) == 0 && qGreen(px) == 0 && qBlue(px) == 0;
            if ((!black || std::abs(qAlpha(px) - qRound(*want)) > 1) && failures++ < 10)
                ADD_FAILURE() << "at " << x << "," << y << " alpha " << qAlpha(px) << " expected " << *want;
        }
    }
    EXPECT_EQ(failures, 0);
    EXPECT_GT(covered, 0);
}

// The shadow begins size / 2 + 2 pixels down the right side and along the
// bottom (size 7: 5), and it is solid inside the corner radius only.
TEST_P(SoftShadowAlpha, OffsetAndSolidCore)
{
    const ShadowCase& c = GetParam();
    const QImage image = paintShadow(c);
    const int L = c.rect.left(), T = c.rect.top(), R = c.rect.right(), B = c.rect.bottom();
    const int o = c.size / 2 + 2;
    const int full = qRound(255 * c.opacity);
    // The upper right end starts at row T + o in the corner's own column.
    EXPECT_EQ(qAlpha(image.pixel(R + 1 - c.radius, T + o - 1)), 0);
    EXPECT_GT(qAlpha(image.pixel(R + 1 - c.radius, T + o)), 0);
    // Likewise the lower left end at column L + o.
    EXPECT_EQ(qAlpha(image.pixel(L + o - 1, B + 1 - c.radius)), 0);
    EXPECT_GT(qAlpha(image.pixel(L + o, B + 1 - c.radius)), 0);
    // The pixel beside the lower right corner's centre: full inside a
    // radius, already fading with radius 0.
    const int nearCentre = qAlpha(image.pixel(R + 1 - c.radius, B + 1 - c.radius));
    if (c.radius > 0) {
        EXPECT_NEAR(nearCentre, full, 1);
    } else {
        EXPECT_LT(nearCentre, full - 1);
        EXPECT_GT(nearCentre, qRound(255 * 0.9 * c.opacity) - 1);
    }
    // The far end of both edges has faded out.
    EXPECT_LE(qAlpha(image.pixel(R + 1 + c.size, (T + B) / 2 + c.size)), 1);
    EXPECT_LE(qAlpha(image.pixel((L + R) / 2, B + 1 + c.size)), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoftShadowAlpha, ::testing::ValuesIn(kShadowCases),
                         [](const ::testing::TestParamInfo<ShadowCase>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// The routine the message box painted its shadow with before the widgets
// shared one, kept here unchanged as the reference.
void previousMessageBoxShadow(QPainter& p, const QRect& rect, int size, int radius, double opacity)
{
    const QColor c0(0, 0, 0, qRound(255 * opacity));
    const QColor c1(0, 0, 0, qRound(255 * 0.9 * opacity));
    const QColor c2(0, 0, 0, qRound(255 * 0.1 * opacity));
    const QColor c3(0, 0, 0, 0);
    const int L = rect.left(), T = rect.top(), R = rect.right(), B = rect.bottom();
    const int S = size, r = radius;
    const int D = S + r;
    const int o = S / 2 + 2;
    const double inner = double(r) / D;

    auto corner = [&](const QRect& area, const QPointF& centre) {
        QRadialGradient g(centre, D, centre);
        g.setColorAt(0, c0);
        g.setColorAt(inner, c0);
        g.setColorAt(inner + 0.2 * (1 - inner), c1);
        g.setColorAt(inner + 0.8 * (1 - inner), c2);
        g.setColorAt(1, c3);
        p.fillRect(area, g);
    };
    auto edge = [&](const QRect& area, const QPointF& from, const QPointF& to) {
        QLinearGradient g(from, to);
        g.setColorAt(0, c0);
        g.setColorAt(0.2, c1);
        g.setColorAt(0.8, c2);
        g.setColorAt(1, c3);
        p.fillRect(area, g);
    };
    corner(QRect(R + 1 - r, T + o, D, D), QPointF(R + 1 - r, T + o + D - 1));
    corner(QRect(R + 1 - r, B + 1 - r, D, D), QPointF(R + 1 - r, B + 1 - r));
    corner(QRect(L + o, B + 1 - r, D, D), QPointF(L + o + D - 1, B + 1 - r));
    edge(QRect(QPoint(L + o + D, B + 1), QPoint(R - r, B + 1 + S)), QPointF(L + o + D, B + 1),
         QPointF(L + o + D, B + 1 + S));
    edge(QRect(QPoint(R + 1, T + o + D), QPoint(R + 1 + S, B - r)), QPointF(R + 1, T + o + D),
         QPointF(R + 1 + S, T + o + D));
}

// Same pixels as the previous routine, also where the fills overlap on small
// rectangles, over a background that is not empty.
TEST(SoftShadow, SamePixelsAsThePreviousRoutine)
{
    const ShadowCase cases[] = {
        kShadowCases[0], kShadowCases[1], kShadowCases[2], kShadowCases[3], kShadowCases[4],
        {"small, overlapping", QRect(3, 3, 12, 10), 6, 5, 0.7},
        {"empty band", QRect(4, 4, 40, 30), 0, 4, 0.5},
    };
    for (const ShadowCase& c : cases) {
        SCOPED_TRACE(c.name);
        QImage shared = StyleTest::canvas(220, 200, qRgba(40, 80, 120, 200));
        QImage reference = shared.copy();
        {
            QPainter p(&shared);
            GUI::drawSoftShadow(&p, c.rect, c.size, c.radius, c.opacity);
        }
        {
            QPainter p(&reference);
            previousMessageBoxShadow(p, c.rect, c.size, c.radius, c.opacity);
        }
        EXPECT_TRUE(shared == reference);
    }
}

struct BoxCase {
    double scale;
    QSize size;
};

class MessageBoxShadow : public ::testing::TestWithParam<BoxCase> {};

// The message box's own painting outside its body is the shadow alone: band
// 4, radius qRound(6 s), opacity 0.3 around the box less the band; it must
// be what the previous routine painted there.
TEST_P(MessageBoxShadow, UnchangedOutsideTheBody)
{
    const BoxCase& bc = GetParam();
    StyleTest::AppStyleScope scope;
    scope.style()->setScaleFactor(bc.scale);
    IlvexMessageBox box(1, QStringLiteral("Title"), QStringLiteral("Text"), QDialogButtonBox::Ok);
    box.resize(bc.size);
    ASSERT_EQ(box.size(), bc.size);
    const int W = box.width(), H = box.height();
    const int r = qRound(6 * bc.scale);

    QImage painted = transparentCanvas(W, H);
    box.render(&painted, QPoint(), QRegion(), QWidget::RenderFlags());
    QImage reference = transparentCanvas(W, H);
    {
        QPainter p(&reference);
        previousMessageBoxShadow(p, QRect(QPoint(0, 0), QPoint(W - 5, H - 5)), 4, r, 0.3);
    }

    // The body and its antialiased outline reach at most a pixel beyond the
    // rounded rectangle (0.5, 0.5, W - 4, H - 4).
    QPainterPath body;
    body.addRoundedRect(QRectF(-1, -1, W - 1, H - 1), r + 1.5, r + 1.5);
    int shaded = 0, failures = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            if (body.contains(QPointF(x + 0.5, y + 0.5)))
                continue;
            if (qAlpha(reference.pixel(x, y)) > 0)
                ++shaded;
            if (painted.pixel(x, y) != reference.pixel(x, y) && failures++ < 10)
                ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << painted.pixel(x, y) << " vs "
                              << reference.pixel(x, y);
        }
    }
    EXPECT_EQ(failures, 0);
    EXPECT_GT(shaded, W + H);
    // The body itself is painted (the comparison is not of two empty images).
    EXPECT_EQ(qAlpha(painted.pixel(W / 2, H / 2)), 255);
}

INSTANTIATE_TEST_SUITE_P(Scales, MessageBoxShadow,
                         ::testing::Values(BoxCase{1.0, QSize(450, 100)}, BoxCase{1.25, QSize(480, 140)},
                                           BoxCase{1.5, QSize(520, 160)}, BoxCase{2.0, QSize(600, 220)}));

} // namespace
