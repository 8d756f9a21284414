#include "dataview/window/ImageWindow.h"
#include "gpu/FastViewport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QSignalSpy>

#include <vector>

using namespace Ilvex;
using DataView::ImageWindow;

namespace {

const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");

int argc = 1;
char arg0[] = "dataview_splitlayout_test";
char* argv[] = {arg0, nullptr};

class SplitLayout : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }
};

std::vector<int> ints(const QSignalSpy& spy)
{
    std::vector<int> values;
    for (const auto& args : spy)
        values.push_back(args.at(0).toInt());
    return values;
}

TEST_F(SplitLayout, StartsSingleUnswapped)
{
    ImageWindow window;
    EXPECT_EQ(window.GetSplitMode(), 0);
    EXPECT_EQ(window.GetSplitDirection(), 0);
    EXPECT_FALSE(window.IsSplitSwapped());
}

// Each step starts from the state the previous one left; the signals are
// those of that step alone.
TEST_F(SplitLayout, ModeAndDirectionSignals)
{
    struct Step {
        int mode, direction;
        int wantMode, wantDirection;
        std::vector<int> modeSignals, directionSignals;
    };
    const Step steps[] = {
        {1, 1, 1, 1, {1}, {}},  // a new mode carries its direction silently
        {1, 0, 1, 0, {}, {0}},  // same mode: the direction alone, announced
        {1, 0, 1, 0, {}, {0}},  // announced again even when unchanged
        {2, 0, 2, 0, {2}, {}},  // a new mode carries its direction silently
        {3, 1, 3, 1, {3}, {}},
        {3, 0, 3, 0, {}, {0}},
        {4, 0, 3, 0, {}, {}},   // unknown mode
        {-1, 0, 3, 0, {}, {}},
        {2, 2, 3, 0, {}, {}},   // unknown direction
        {0, 1, 0, 1, {0}, {}},  // single view: the direction is kept for the next split
        {2, 1, 2, 1, {2}, {}},
    };
    ImageWindow window;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "SetSplitMode(" << s.mode << ", " << s.direction << ")");
        QSignalSpy modes(&window, &ImageWindow::SplitModeChanged);
        QSignalSpy directions(&window, &ImageWindow::SplitDirectionChanged);
        window.SetSplitMode(s.mode, s.direction);
        EXPECT_EQ(window.GetSplitMode(), s.wantMode);
        EXPECT_EQ(window.GetSplitDirection(), s.wantDirection);
        EXPECT_EQ(ints(modes), s.modeSignals);
        EXPECT_EQ(ints(directions), s.directionSignals);
    }
}

TEST_F(SplitLayout, SwapStateIsStoredAndSurvivesModeChanges)
{
    ImageWindow window;
    window.SetSplitSwapped(true);
    EXPECT_TRUE(window.IsSplitSwapped());
    window.SetSplitSwapped(true);
    EXPECT_TRUE(window.IsSplitSwapped());
    window.SetSplitMode(2, 1);
    EXPECT_TRUE(window.IsSplitSwapped());
    window.SetSplitSwapped(false);
    EXPECT_FALSE(window.IsSplitSwapped());
}

// The viewport keeps the colour and redraws (announces its scheme) only on
// a change.
TEST_F(SplitLayout, BackgroundGoesToTheViewport)
{
    ImageWindow window;
    QSignalSpy schemes(&window, &ImageWindow::EffectSchemeChanged);
    const QColor first(28, 12, 88);
    window.SetBackgroundColor(first);
    EXPECT_EQ(window.GetViewport()->GetBackgroundColor(), first);
    window.SetBackgroundColor(first);
    window.SetBackgroundColor(Qt::white);
    EXPECT_EQ(window.GetViewport()->GetBackgroundColor(), QColor(Qt::white));
    ASSERT_EQ(schemes.count(), 2);
    EXPECT_EQ(schemes.at(0).at(0).toInt(), int(GPU::FastViewport::Effect_Background));
}

} // namespace
