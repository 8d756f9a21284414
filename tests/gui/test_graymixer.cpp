#include "gui/GrayMixer.h"
#include "gui/SignalRecorder.h"
#include "style/StyleTestApp.h"
#include "style/base/IlvexStyle.h"
#include "style/shadow/ShadowStyle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <cmath>
#include <numbers>

using namespace Ilvex;
using GUI::GrayMixer;
using GuiTest::SignalRecorder;

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_graymixer_test"));

constexpr double Pi = std::numbers::pi;

// Runs the program's style at a chosen interface scale and puts the former
// scale back afterwards.
class ScaleGuard {
public:
    explicit ScaleGuard(double scale)
        : style_(qobject_cast<Style::IlvexStyle*>(QApplication::style()))
    {
        if (!style_) {
            style_ = new Style::ModernDarkShadow;
            QApplication::setStyle(style_);
        }
        if (style_) {
            former_ = style_->scaleFactor();
            style_->setScaleFactor(scale);
        }
    }
    ~ScaleGuard()
    {
        if (style_) {
            style_->setScaleFactor(former_);
        }
    }
    bool active() const { return style_ != nullptr; }

private:
    Style::IlvexStyle* style_;
    double former_ = 1.0;
};

// Middle of each channel's sector in screen degrees (clockwise, y down):
// red is the upper right sector, yellow the lower right one.
constexpr double MiddleAngle[GrayMixer::ChannelCount] = {-30, 90, -150, 150, -90, 30};

struct Rig {
    Rig()
    {
        mixer.resize(150, 130); // centre (74, 64)
        rec.watch(&mixer, &GrayMixer::changed, "changed");
    }
    // The pixel at distance `dist` from the centre along a screen angle.
    QPoint along(double degrees, double dist) const
    {
        const double t = degrees * Pi / 180;
        return QPoint(74, 64) + QPoint(int(std::lround(dist * std::cos(t))), int(std::lround(dist * std::sin(t))));
    }
    void send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, QPointF(pos), QPointF(mixer.mapToGlobal(pos)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&mixer, &e);
    }
    void press(QPoint p) { send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); }
    void move(QPoint p) { send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
    void release(QPoint p) { send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }

    GrayMixer mixer;
    SignalRecorder rec;
};

// The hexagon radius (vertex distance) of a weight: -2 on the inner hexagon
// of 15 pixels, 3 on the outer one of 64.
double radiusOf(double w, double scale = 1.0)
{
    return std::lround(((w + 2) / 5 * 49 + 15) * scale);
}

TEST(GrayMixer, SizeHintAndHandleRadius)
{
    ScaleGuard one(1.0);
    ASSERT_TRUE(one.active());
    GrayMixer mixer;
    EXPECT_EQ(mixer.sizeHint(), QSize(64, 55));
    EXPECT_EQ(GrayMixer::handleRadius(0.5f, 1.0), 40);
    EXPECT_EQ(GrayMixer::handleRadius(-2.0f, 1.0), 15);
    EXPECT_EQ(GrayMixer::handleRadius(3.0f, 1.0), 64);
    EXPECT_EQ(GrayMixer::handleRadius(0.5f, 2.0), 79);
    EXPECT_EQ(GrayMixer::handleRadius(-7.0f, 1.0), 15);
    EXPECT_EQ(GrayMixer::handleRadius(9.0f, 1.0), 64);
    EXPECT_EQ(GrayMixer::handleRadius(std::nanf(""), 1.0), 15);
    {
        ScaleGuard two(2.0);
        EXPECT_EQ(mixer.sizeHint(), QSize(128, 110));
        // Picking scales too: the red handle of 0.5 lies at hexagon radius 79.
        Rig rig;
        rig.mixer.resize(300, 260); // centre (149, 129)
        const double d = 79 * std::cos(Pi / 6);
        const QPoint at(149 + int(std::lround(d * std::cos(-Pi / 6))), 129 + int(std::lround(d * std::sin(-Pi / 6))));
        rig.mixer.setValues({0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
        rig.press(at);
        EXPECT_NEAR(rig.mixer.values()[GrayMixer::Red], 0.5, 5.0 / 98);
        rig.release(at);
    }
    for (const float w : mixer.values()) {
        EXPECT_EQ(w, 0.5f);
    }
}

// A press along the middle of each sector sets that sector's channel alone, to
// the weight of the hexagon radius pressed.
TEST(GrayMixer, PressSetsTheChannelOfItsSector)
{
    ScaleGuard one(1.0);
    for (int ch = 0; ch < GrayMixer::ChannelCount; ++ch) {
        for (const double r : {20.0, 40.0, 58.0, 80.0}) {
            Rig rig;
            rig.press(rig.along(MiddleAngle[ch], r * std::cos(Pi / 6)));
            const GrayMixer::Weights w = rig.mixer.values();
            const double expected = std::min(3.0, (r - 15) * 5 / 49 - 2);
            for (int k = 0; k < GrayMixer::ChannelCount; ++k) {
                if (k == ch) {
                    EXPECT_NEAR(w[std::size_t(k)], expected, 7.5 / 49) << "channel " << ch << " at " << r;
                } else {
                    EXPECT_EQ(w[std::size_t(k)], 0.5f) << "channel " << k << " pressing " << ch;
                }
            }
            EXPECT_TRUE(rig.rec.take().isEmpty()) << "reported at the release";
            rig.release(rig.along(MiddleAngle[ch], r * std::cos(Pi / 6)));
            EXPECT_EQ(rig.rec.take(), QStringList{"changed()"});
        }
    }
}

TEST(GrayMixer, CentrePressResetsAllWeights)
{
    ScaleGuard one(1.0);
    Rig rig;
    rig.release({74, 64});
    rig.press({74, 64});
    rig.release({74, 64});
    EXPECT_TRUE(rig.rec.take().isEmpty()) << "all at 0.5 already";

    rig.mixer.setValues({1.0f, -1.0f, 0.5f, 0.5f, 2.0f, 0.5f});
    EXPECT_EQ(rig.rec.take(), QStringList{"changed()"}) << "from code, idle: at once";
    rig.mixer.setValues({1.0f, -1.0f, 0.5f, 0.5f, 2.0f, 0.5f});
    EXPECT_TRUE(rig.rec.take().isEmpty());

    rig.press({76, 63});
    EXPECT_TRUE(rig.rec.take().isEmpty());
    for (const float w : rig.mixer.values()) {
        EXPECT_EQ(w, 0.5f);
    }
    rig.release({76, 63});
    EXPECT_EQ(rig.rec.take(), QStringList{"changed()"});

    // Right presses do nothing.
    rig.send(QEvent::MouseButtonPress, rig.along(-30, 30), Qt::RightButton, Qt::RightButton);
    rig.send(QEvent::MouseMove, rig.along(-30, 40), Qt::NoButton, Qt::RightButton);
    rig.send(QEvent::MouseButtonRelease, rig.along(-30, 40), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(rig.mixer.values()[0], 0.5f);
    EXPECT_TRUE(rig.rec.take().isEmpty());
    // Values set while the left button is held wait for its release.
    rig.press({74, 64});
    rig.mixer.setValues({0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(rig.rec.take().isEmpty());
    rig.release({74, 64});
    EXPECT_EQ(rig.rec.take(), QStringList{"changed()"});
    EXPECT_EQ(rig.mixer.values()[0], 0.0f);
}

TEST(GrayMixer, DragStaysInItsSector)
{
    ScaleGuard one(1.0);
    Rig rig;
    const double c30 = std::cos(Pi / 6);
    rig.press(rig.along(-30, 30 * c30));
    rig.move(rig.along(-30, 50 * c30));
    const float inRed = rig.mixer.values()[GrayMixer::Red];
    EXPECT_NEAR(inRed, (50.0 - 15) * 5 / 49 - 2, 7.5 / 49) << "within a pixel and a half";
    // Into the magenta sector: red stops, magenta is untouched.
    rig.move(rig.along(-70, 30));
    rig.move(rig.along(-90, 20));
    EXPECT_EQ(rig.mixer.values()[GrayMixer::Red], inRed);
    EXPECT_EQ(rig.mixer.values()[GrayMixer::Magenta], 0.5f);
    // Back in red the drag goes on; past the rim gives 3, the centre -2
    // without resetting the others.
    rig.move(rig.along(-40, 25 * c30));
    EXPECT_NEAR(rig.mixer.values()[GrayMixer::Red], (25.0 - 15) * 5 / 49 - 2, 7.5 / 49);
    rig.move(rig.along(-30, 90));
    EXPECT_EQ(rig.mixer.values()[GrayMixer::Red], 3.0f);
    rig.move(rig.along(-30, 3));
    EXPECT_EQ(rig.mixer.values()[GrayMixer::Red], -2.0f);
    EXPECT_EQ(rig.mixer.values()[GrayMixer::Yellow], 0.5f);
    EXPECT_TRUE(rig.rec.take().isEmpty());
    rig.release(rig.along(-30, 3));
    EXPECT_EQ(rig.rec.take(), QStringList{"changed()"});
    // No drag after the release.
    rig.send(QEvent::MouseMove, rig.along(-30, 40), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(rig.mixer.values()[GrayMixer::Red], -2.0f);
}

// Each sector is strong up to its handle line and pale beyond it.
TEST(GrayMixer, SectorsAreFilledUpToTheirHandles)
{
    ScaleGuard one(1.0);
    Rig rig;
    const GrayMixer::Weights weights{-1.0f, 0.0f, 0.5f, 1.5f, 2.5f, -0.5f};
    rig.mixer.setValues(weights);
    const QImage image = rig.mixer.grab().toImage();
    image.save(QStringLiteral("graymixer.png"));
    const QRgb strong[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255),
                           qRgb(0, 255, 255), qRgb(255, 0, 255), qRgb(255, 255, 0)};
    const QRgb pale[] = {qRgb(200, 100, 100), qRgb(100, 200, 100), qRgb(100, 100, 200),
                         qRgb(100, 200, 200), qRgb(200, 100, 200), qRgb(200, 200, 100)};
    const double c30 = std::cos(Pi / 6);
    for (int ch = 0; ch < GrayMixer::ChannelCount; ++ch) {
        const double handle = radiusOf(weights[std::size_t(ch)]) * c30;
        for (double dist = 15 * c30 + 3; dist < 64 * c30 - 3; dist += 1) {
            if (std::fabs(dist - handle) < 3) {
                continue;
            }
            const QRgb want = dist < handle ? strong[ch] : pale[ch];
            const QRgb got = image.pixel(rig.along(MiddleAngle[ch], dist));
            EXPECT_EQ(QColor(got), QColor(want)) << "channel " << ch << " at " << dist;
        }
    }
    // The inner hexagon is dark grey; outside the outer one the background.
    EXPECT_EQ(QColor(image.pixel(74, 64)), QColor(Qt::darkGray));
    EXPECT_EQ(image.pixel(rig.along(-30, 60)), image.pixel(0, 0));
}

} // namespace
