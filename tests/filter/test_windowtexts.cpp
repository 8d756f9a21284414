// Every status tip, tool tip and hint-panel text the main window shows, in
// English: the window itself, its menus, the hosted refine-edge dialog (with
// its top bar, tool panel and context panel), the hosted chroma-key dialog,
// the preferences and the hot-key editor. A text that is still a catalogue
// key (one token with an underscore, an upper-case token, or a key ending in
// "_HINT") fails, with the object and the key named.

#include "filter/chroma/ChromaKeyUI.h"
#include "filter/refine/RefineEdgeUI.h"
#include "filter/ui/HotkeysUI.h"
#include "filter/ui/OptionsUI.h"
#include "filter/ui/PluginUI.h"
#include "filter/ui/PluginUIForm.h"

#include "ObjectPath.h"
#include "RefineDialogSupport.h"
#include "WindowHarness.h"

#include "kernel/IlvexApplication.h"

#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QRegularExpression>
#include <QStatusTipEvent>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include <set>

using namespace Ilvex;

namespace {

TestSupport::TestSandbox sandbox({
    .prefix = "ilvex-filter-windowtexts",
    .logRules = "qt*=warning;default=warning",
    .untranslated = true, // the system language is then English
});

struct AppName {
    static constexpr const char* value = "WindowTextsTest";
};
using TextsApp = TestSupport::OfflineApplication<AppName>;

auto* const environment = static_cast<TestSupport::AppEnvironment<TextsApp>*>(
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<TextsApp>("filter_windowtexts_test")));

// The plain text of a tip, which may be rich text.
QString plain(const QString& tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip.trimmed();
    QTextDocument doc;
    doc.setHtml(tip);
    return doc.toPlainText().trimmed();
}

// A catalogue key shown instead of its text.
bool looksLikeKey(const QString& tip)
{
    const QString text = plain(tip);
    if (text.isEmpty())
        return false;
    if (text.endsWith(QLatin1String("_HINT")))
        return true;
    static const QRegularExpression token(QStringLiteral("^\\S+$"));
    if (!token.match(text).hasMatch())
        return false;
    if (text.contains(QLatin1Char('_')))
        return true;
    // Upper-case words of a few letters ("OK", "RGB") are texts.
    static const QRegularExpression upper(QStringLiteral("^[A-Z][A-Z0-9]{4,}$"));
    return upper.match(text).hasMatch();
}

QString describe(const QObject* o) { return FilterTest::objectPath(o); }

// Collects the key-like tips of root, its widgets and their actions.
class KeyFinder
{
public:
    void walk(QObject* root)
    {
        // A later walk sees the tips as they are then.
        seen.clear();
        walkFrom(root);
    }
    const std::set<std::string>& found() const { return keys; }
    void walkFrom(QObject* root)
    {
        visit(root);
        for (QObject* o : root->findChildren<QObject*>())
            visit(o);
    }
    std::string report() const
    {
        std::string text;
        for (const std::string& k : keys)
            text += "  " + k + "\n";
        return text;
    }

private:
    void check(const QObject* o, const char* what, const QString& tip)
    {
        if (looksLikeKey(tip))
            keys.insert((describe(o) + QStringLiteral(" ") + QLatin1String(what) + QStringLiteral(": ") + plain(tip))
                            .toStdString());
    }
    void visit(QObject* o)
    {
        if (!seen.insert(o).second)
            return;
        if (auto* w = qobject_cast<QWidget*>(o)) {
            check(w, "status tip", w->statusTip());
            check(w, "tool tip", w->toolTip());
            for (QAction* a : w->actions())
                visit(a);
            if (auto* b = qobject_cast<QToolButton*>(w); b && b->menu())
                walkFrom(b->menu());
        } else if (auto* a = qobject_cast<QAction*>(o)) {
            check(a, "status tip", a->statusTip());
            check(a, "tool tip", a->toolTip());
            if (a->menu())
                walkFrom(a->menu());
        }
    }
    std::set<const QObject*> seen;
    std::set<std::string> keys;
};

class WindowTexts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(IlvexApplication::instance()->language(), QStringLiteral("en"));
        window = std::make_unique<WindowHarness::Window>(RefineDialogTest::picture());
        window->ui->resize(1200, 800);
        window->showReady();
    }
    PluginUI& w() const { return *window->ui; }
    std::unique_ptr<WindowHarness::Window> window;
};

TEST_F(WindowTexts, MainWindowShowsTextsNotKeys)
{
    KeyFinder finder;
    finder.walk(&w());
    EXPECT_TRUE(finder.found().empty()) << "keys shown:\n" << finder.report();
}

TEST_F(WindowTexts, EveryToolsPanelShowsTextsNotKeys)
{
    // Each tool's parameter panel is built when the tool is first chosen.
    Ui::PluginUIClass& f = w().form();
    KeyFinder finder;
    for (QToolButton* tool : {f.btnQuickBrush, f.btnMagicBrush, f.btnRestoreBrush, f.btnEraseBrush, f.btnBlurBrush,
                              f.btnDesatBrush, f.btnHandTool, f.btnZoomTool}) {
        ASSERT_NE(tool, nullptr);
        tool->click();
        QCoreApplication::processEvents();
        finder.walk(&w());
    }
    ASSERT_NE(f.btnSelectMenu->menu(), nullptr);
    for (QAction* shape : f.btnSelectMenu->menu()->actions()) {
        shape->trigger();
        QCoreApplication::processEvents();
        finder.walk(&w());
    }
    EXPECT_TRUE(finder.found().empty()) << "keys shown:\n" << finder.report();
}

TEST_F(WindowTexts, HintPanelShowsTheTitledTextOfEveryControl)
{
    // The hint panel takes the status tip of the control under the pointer.
    QTextEdit* panel = w().form().PLtextInfo;
    ASSERT_NE(panel, nullptr);
    int shown = 0;
    for (QWidget* control : w().findChildren<QWidget*>()) {
        if (control->statusTip().isEmpty())
            continue;
        QStatusTipEvent tip(control->statusTip());
        QCoreApplication::sendEvent(&w(), &tip);
        const QString text = panel->toPlainText();
        EXPECT_FALSE(looksLikeKey(text)) << describe(control).toStdString() << ": " << text.toStdString();
        ++shown;
    }
    EXPECT_GT(shown, 40);
    // A title and a sentence.
    QStatusTipEvent tip(w().form().btnSelectApply->statusTip());
    QCoreApplication::sendEvent(&w(), &tip);
    EXPECT_GT(panel->toPlainText().split(QLatin1Char(' '), Qt::SkipEmptyParts).size(), 4)
        << panel->toPlainText().toStdString();
}

TEST_F(WindowTexts, HostedRefineEdgeDialogShowsTextsNotKeys)
{
    w().form().btnRefine->click();
    RefineEdgeUI* dialog = w().refineEdgeDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isConnected());
    // The context panel is built on its first showing.
    dialog->ExecContextUI();
    QCoreApplication::processEvents();
    KeyFinder finder;
    finder.walk(&w());
    finder.walk(dialog);
    if (dialog->contextWidget())
        finder.walk(dialog->contextWidget());
    EXPECT_TRUE(finder.found().empty()) << "keys shown:\n" << finder.report();
    dialog->AcceptContextUI(false);
    ASSERT_TRUE(QTest::qWaitFor([dialog] { return dialog->isIdle() && !dialog->calculation().isRunning(); }, 30000));
    emit dialog->Dlg_closed(false);
}

TEST_F(WindowTexts, HostedChromaKeyDialogShowsTextsNotKeys)
{
    w().form().btnChroma->click();
    ChromaKeyUI* dialog = w().chromaKeyDialog();
    ASSERT_NE(dialog, nullptr);
    KeyFinder finder;
    finder.walk(&w());
    EXPECT_TRUE(finder.found().empty()) << "keys shown:\n" << finder.report();
    ASSERT_TRUE(QTest::qWaitFor([dialog] { return dialog->isIdle(); }, 30000));
    emit dialog->Dlg_closed(false);
}

TEST_F(WindowTexts, PreferencesAndHotKeyEditorShowTextsNotKeys)
{
    KeyFinder finder;
    OptionsUI options(&w());
    finder.walk(&options);
    HotkeysUI hotkeys(&w());
    finder.walk(&hotkeys);
    EXPECT_TRUE(finder.found().empty()) << "keys shown:\n" << finder.report();
}

TEST(KeyShape, TellsKeysFromTexts)
{
    const struct {
        const char* tip;
        bool key;
    } cases[] = {
        {"SMART_COMMAND_MENU_HINT", true},
        {"Tool Hardness_HINT", true},
        {"btnChroma_HINT", true},
        {"BTN_SMART_POINT_SELECTION_TOOL", true},
        {"VIEWMODE", true},
        {"<b>Hand</b><br><br>Scroll the image.", false},
        {"Undo (Ctrl+Z)", false},
        {"OK", false},
        {"Zoom", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(looksLikeKey(QString::fromLatin1(c.tip)), c.key) << c.tip;
}

} // namespace
