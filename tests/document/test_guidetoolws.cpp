// The workspace's guide tool: its actions, the history steps a ruler drag
// and the commands record, the document's "/ILVEX" "Guidelines" text, what
// an open transaction and the lock refuse.

#include "document/workspace/GuideToolWS.h"
#include "document/workspace/WorkSpace.h"

#include "support/QtAppEnvironment.h"

#include <QAction>
#include <QApplication>

#include <gtest/gtest.h>

using namespace Ilvex;
using namespace Ilvex::Document;

namespace {

const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QApplication>("doc_guidetoolws_test"));

TEST(GuideToolWS, HoldsItsActionsAndWorkSpace)
{
    GuideToolWS tool(true);
    EXPECT_TRUE(tool.IsRulerMode());
    EXPECT_EQ(tool.GetWorkSpace(), nullptr);
    EXPECT_FALSE(tool.CanStartGuideline());
    WorkSpace ws{QThread::NormalPriority, false};
    tool.SetWorkSpace(&ws);
    EXPECT_EQ(tool.GetWorkSpace(), &ws);
    EXPECT_TRUE(tool.CanStartGuideline());

    QAction* actions[] = {tool.GetDialogAction(), tool.GetDeleteAction(), tool.GetClearAction(),
                          tool.GetLockAction()};
    const char* texts[] = {"Guidelines Dialog...", "Guideline Delete", "Clear Guidelines", "Lock Guidelines"};
    const char* tips[] = {"GuidelinesDlg_HINT", "GuidelineDelete_HINT", "ClearGuidelines_HINT",
                          "LockGuidelines_HINT"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(actions[i], nullptr);
        // Without a translator loaded the texts are the source texts.
        EXPECT_EQ(actions[i]->text(), QString::fromLatin1(texts[i]));
        EXPECT_EQ(actions[i]->statusTip(), QString::fromLatin1(tips[i]));
        EXPECT_EQ(actions[i]->isCheckable(), i == 3);
    }
    EXPECT_FALSE(GuideToolWS(false).IsRulerMode());
    // The workspace's own tool is built in ruler mode and knows it.
    ASSERT_NE(ws.GetGuideTool(), nullptr);
    EXPECT_TRUE(ws.GetGuideTool()->IsRulerMode());
    EXPECT_EQ(ws.GetGuideTool()->GetWorkSpace(), &ws);
}

} // namespace
