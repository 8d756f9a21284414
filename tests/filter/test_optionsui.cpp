// The preferences dialog: what it reads, what "OK" stores and applies (the
// language always, the theme and scale only when they changed), what
// "Default" and "Cancel" leave alone, the hot-key editor behind it, and the
// window following "showHints" after "OK".

#include "filter/ui/Hotkeys.h"
#include "filter/ui/HotkeysUI.h"
#include "filter/ui/OptionsUI.h"
#include "filter/ui/PluginUI.h"

#include "HotkeyLookup.h"
#include "WindowHarness.h"

#include "kernel/ActionSet.h"
#include "kernel/IlvexApplication.h"
#include "style/StyleCatalogue.h"

#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <cstring>
#include <functional>

using namespace Ilvex;

namespace {

// Defined ahead of the test environment because objects in one source file are initialised in
// order of declaration, so the sandbox stands before the application is set up. The tests compare
// literal English texts, hence `untranslated`.
TestSupport::TestSandbox sandbox({
    .prefix = "ilvex-optionsui-test",
    .logRules = "qt*=warning;default=warning",
    .untranslated = true,
});

struct AppName {
    static constexpr const char* value = "OptionsTest";
};
using OptionsApp = TestSupport::OfflineApplication<AppName>;

// Registered while statics are initialised, which is before the tests run. GoogleTest takes
// ownership of the object and returns it as its base class, hence the cast.
auto* const environment = static_cast<TestSupport::AppEnvironment<OptionsApp>*>(
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<OptionsApp>("filter_optionsui_test")));

IlvexApplication& app()
{
    return *IlvexApplication::instance();
}

SettingsGroupRW root()
{
    return app().settingsGroup(QString());
}

// The list serves two purposes: these keys are removed before a test, and OK is expected to store
// each of them. Settings outside it, such as the language and the hot keys, are handled by the
// tests that touch them.
const QStringList kKeys = {"InitZoom", "AutoPointSelection", "showHints", "Topbar/LockPanel", "Style", "UIScale"};

// The tests share one application and its settings, so each test calls this first; otherwise
// values stored by an earlier OK would be read as the starting state.
void clearKeys()
{
    SettingsGroupRW r = root();
    for (const QString& k : kKeys)
        r.remove(k);
}

// Runs `answer` on the first modal widget of type T that comes up.
template <class T>
void answerModal(const std::function<void(T*)>& answer)
{
    // A modal dialog blocks the code that opens it, so the answer has to be scheduled beforehand.
    // The timer then fires inside the dialog's own event loop and polls until a matching widget is
    // up.
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        // The cast gives null both when no modal widget is up and when it is of another type; in
        // either case the timer simply tries again.
        if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before `answer` runs, since the answer may process events and a further tick
            // would answer the same dialog twice. The timer is deleted later because this code
            // runs inside its own signal.
            timer->stop();
            timer->deleteLater();
            answer(modal);
        }
    });
    timer->start(5);
}

TEST(Options, ReadsTheSettings)
{
    clearKeys();
    {
        // With no key stored, the dialog falls back to its defaults: fit zoom, automatic point
        // selection, hints on the right and a locked top panel.
        OptionsUI d(nullptr);
        const OptionsForm& f = d.form();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Options"));
        EXPECT_TRUE(f.btnZoomFit->isChecked());
        EXPECT_TRUE(f.cbUseAutoPointSelection->isChecked());
        EXPECT_EQ(f.hintsCombo->currentData().toString(), QStringLiteral("right"));
        EXPECT_TRUE(f.chkLockTopPanel->isChecked());
        // The dialog is never shown here, so `isVisible()` would be false for every widget.
        // `isHidden()` tells the explicitly hidden ones apart. The list type is spelled out
        // because the pointers have different types.
        for (QWidget* hidden : std::initializer_list<QWidget*>{f.styleCombo, f.themeLabel, f.scaleCombo, f.scaleLabel,
                                                                f.cbUseAutoPointSelection, f.widgetRecent})
            EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
        ASSERT_EQ(f.hintsCombo->count(), 3);
        EXPECT_EQ(f.hintsCombo->itemText(0), QStringLiteral("Under Settings Panel"));
        EXPECT_EQ(f.hintsCombo->itemData(1).toString(), QStringLiteral("left"));
        EXPECT_EQ(f.hintsCombo->itemText(2), QStringLiteral("Hide"));
        EXPECT_GT(f.langCombo->count(), 1);
        EXPECT_EQ(f.langCombo->currentData().toString(), app().language());
    }
    SettingsGroupRW r = root();
    // A true `InitZoom` means 100%, a false one means fit, as the two radio buttons below show.
    r.setValue(QStringLiteral("InitZoom"), true);
    r.setValue(QStringLiteral("showHints"), QStringLiteral("nowhere"));
    r.setValue(QStringLiteral("Topbar/LockPanel"), false);
    {
        OptionsUI d(nullptr);
        EXPECT_TRUE(d.form().btnZoom100->isChecked());
        EXPECT_FALSE(d.form().btnZoomFit->isChecked());
        // No item carries "nowhere", so the combo box has index -1. Its current data is then an
        // invalid variant, which reads as an empty string, and that is what OK stores below.
        EXPECT_EQ(d.form().hintsCombo->currentIndex(), -1) << "an unknown place selects nothing";
        EXPECT_FALSE(d.form().chkLockTopPanel->isChecked());
        // OK then stores an empty place.
        d.form().btnOk->click();
    }
    EXPECT_EQ(root().value(QStringLiteral("showHints")).toString(), QString());
}

TEST(Options, OkStoresAndAppliesOnlyWhatChanged)
{
    clearKeys();
    // The spy lives for the whole test, so its count adds up over the three parts: 0 after the
    // plain OK, 0 after Cancel, 1 after the theme change.
    QSignalSpy styled(&app(), &IlvexApplication::styleChanged);
    {
        OptionsUI d(nullptr);
        d.form().btnOk->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    // The keys were removed above and no widget was touched, so finding them all proves that OK
    // writes unchanged values too.
    for (const QString& k : kKeys)
        EXPECT_TRUE(root().contains(k)) << "OK stores " << k.toStdString();
    EXPECT_EQ(styled.count(), 0) << "no change: neither theme nor scale applied";

    // Default, then Cancel: nothing stored, nothing applied.
    root().setValue(QStringLiteral("InitZoom"), true);
    // Each value stored here differs from its default, so that "Default" has something visible to
    // change and Cancel something to preserve.
    root().setValue(QStringLiteral("showHints"), QStringLiteral("hide"));
    root().setValue(QStringLiteral("Topbar/LockPanel"), false);
    root().setValue(QStringLiteral("AutoPointSelection"), false);
    {
        OptionsUI d(nullptr);
        // "Default" changes the widgets alone; the store keeps its values until OK, which the
        // checks after Cancel confirm.
        d.form().btnReset->click();
        EXPECT_TRUE(d.form().btnZoomFit->isChecked());
        EXPECT_EQ(d.form().hintsCombo->currentData().toString(), QStringLiteral("right"));
        EXPECT_TRUE(d.form().chkLockTopPanel->isChecked());
        EXPECT_TRUE(d.form().cbUseAutoPointSelection->isChecked());
        // Index 0 is the automatic scale, which OK stores as 0.0 further down.
        EXPECT_EQ(d.form().scaleCombo->currentIndex(), 0);
        d.form().btnCancel->click();
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    EXPECT_TRUE(root().value(QStringLiteral("InitZoom")).toBool());
    EXPECT_EQ(root().value(QStringLiteral("showHints")).toString(), QStringLiteral("hide"));
    EXPECT_EQ(styled.count(), 0);

    // A stored theme other than the default: Default then OK stores and
    // applies the default theme and the automatic scale.
    const QStringList styles = Style::styleNames();
    // Stays empty if the catalogue holds nothing but the default style, and the assertion then
    // ends the test. With several others the last one is taken.
    QString other;
    for (const QString& s : styles)
        if (s != Style::defaultStyleName())
            other = s;
    ASSERT_FALSE(other.isEmpty());
    root().setValue(QStringLiteral("Style"), other);
    root().setValue(QStringLiteral("UIScale"), 1.5);
    {
        OptionsUI d(nullptr);
        ASSERT_EQ(d.form().styleCombo->currentData().toString(), other);
        d.form().btnReset->click();
        d.form().btnOk->click();
    }
    EXPECT_EQ(root().value(QStringLiteral("Style")).toString(), Style::defaultStyleName());
    EXPECT_EQ(root().value(QStringLiteral("UIScale")).toDouble(), 0.0);
    EXPECT_FALSE(root().value(QStringLiteral("InitZoom")).toBool());
    EXPECT_EQ(root().value(QStringLiteral("showHints")).toString(), QStringLiteral("right"));
    EXPECT_TRUE(root().value(QStringLiteral("Topbar/LockPanel")).toBool());
    EXPECT_TRUE(root().value(QStringLiteral("AutoPointSelection")).toBool());
    // Theme and scale both changed in this OK, yet the signal came once.
    EXPECT_EQ(styled.count(), 1) << "the changed theme applied at once";
    // Compared in lower case because Qt's style factory names its style objects in lower case.
    EXPECT_EQ(QApplication::style()->objectName().toLower(), Style::defaultStyleName().toLower());
}

TEST(Options, LanguageSwitchesOnOk)
{
    clearKeys();
    const QString before = app().language();
    QSignalSpy changed(&app(), &IlvexApplication::languageChanged);
    QString other;
    {
        OptionsUI d(nullptr);
        // Stops at the first language that differs from the current one, since a non-empty `other`
        // ends the loop.
        for (int i = 0; i < d.form().langCombo->count() && other.isEmpty(); ++i)
            if (d.form().langCombo->itemData(i).toString() != before)
                other = d.form().langCombo->itemData(i).toString();
        ASSERT_FALSE(other.isEmpty());
        d.form().langCombo->setCurrentIndex(d.form().langCombo->findData(other));
        d.form().btnCancel->click();
    }
    EXPECT_EQ(app().language(), before) << "Cancel keeps the language";
    {
        OptionsUI d(nullptr);
        d.form().langCombo->setCurrentIndex(d.form().langCombo->findData(other));
        d.form().btnOk->click();
    }
    EXPECT_EQ(app().language(), other);
    EXPECT_GE(changed.count(), 1);
    // The application outlives this test, so its language is put back by hand. The assertion above
    // can end the test early, but at that point nothing has been switched yet.
    app().switchLanguage(before);
}

using FilterTest::hotkeyItem;

TEST(Options, HotKeysStayWhenThePreferencesAreCancelled)
{
    clearKeys();
    app().settingsGroup(QString()).remove(QStringLiteral("Hotkeys"));
    WindowHarness::Window w(WindowHarness::rgbaPicture(ISize(32, 24)));
    // Undo must have a key to lose, or the empty list expected at the end would prove nothing.
    ASSERT_FALSE(hotkeyItem("Undo").keys.isEmpty());
    OptionsUI d(w.ui.get());
    answerModal<HotkeysUI>([](HotkeysUI* editor) {
        // Ctrl+Z for Redo takes it from Undo.
        QTableWidget* t = editor->table(1);
        for (int r = 0; r < t->rowCount(); ++r)
            if (t->item(r, 1)->data(Qt::UserRole).toString() == QLatin1String("Redo")) {
                // The row is found by the command name stored as item data in column 1, not by its
                // shown text; the key is edited in column 3.
                const QModelIndex index = t->model()->index(r, 3);
                t->edit(index);
                QWidget* cell = t->indexWidget(index);
                QTest::keyClick(cell, Qt::Key_Z, Qt::ControlModifier);
                // Tab leaves the cell, so the new key is in the table before OK is pressed.
                QTest::keyClick(cell, Qt::Key_Tab);
            }
        editor->form().btnOk->click();
    });
    // This click returns once the scheduled answer has closed the editor with OK. The preferences
    // are cancelled after that, so the editor's result must already stand on its own.
    d.form().btnHotkey->click();
    d.form().btnCancel->click();
    EXPECT_TRUE(hotkeyItem("Undo").keys.isEmpty());
    EXPECT_EQ(hotkeyItem("Redo").keys.size(), 2);
}

TEST(Options, TheWindowFollowsShowHints)
{
    clearKeys();
    WindowHarness::Window w(WindowHarness::rgbaPicture(ISize(32, 24)));
    // The window has to be on screen, as `isVisible()` is false for any child of a window that is
    // not shown.
    w.showReady();
    const auto& f = w.form();
    struct Case {
        const char* data;
        bool right, left;
    };
    // Begins with "left" because the default is "right", so each step is a real change. It ends
    // with "right", the placement that the Cancel part below expects to find unchanged.
    for (const Case& c : {Case{"left", false, true}, Case{"hide", false, false}, Case{"right", true, false}}) {
        // Capturing `c` by reference is sound because the action triggered below does not return
        // until the dialog is closed, within the same pass of the loop.
        answerModal<OptionsUI>([&c](OptionsUI* d) {
            d->form().hintsCombo->setCurrentIndex(d->form().hintsCombo->findData(QLatin1String(c.data)));
            d->form().btnOk->click();
        });
        w.ui->actionSet()->preferencesAction()->trigger();
        EXPECT_EQ(root().value(QStringLiteral("showHints")).toString(), QLatin1String(c.data));
        EXPECT_EQ(f.PLtextInfo->isVisible(), c.right) << c.data;
        EXPECT_EQ(f.PLtextInfo2->isVisible(), c.left) << c.data;
    }
    // Cancel leaves the placement.
    answerModal<OptionsUI>([](OptionsUI* d) {
        d->form().hintsCombo->setCurrentIndex(d->form().hintsCombo->findData(QStringLiteral("hide")));
        d->form().btnCancel->click();
    });
    w.ui->actionSet()->preferencesAction()->trigger();
    EXPECT_TRUE(f.PLtextInfo->isVisible());
    // The window's event filter is back after the dialog.
    EXPECT_TRUE(w.ui->isVisible());
}

} // namespace
