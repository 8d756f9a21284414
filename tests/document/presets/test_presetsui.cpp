// The preset bar, offscreen: the list it shows, picking, saving under a new
// name (reserved and leading-dot names refused, the override question),
// deleting, cancelling with Escape, and two bars on one collection kept in
// step through the collection's signal.

#include "PresetsTestSupport.h"

#include "document/adjust/presets/PresetsDialog.h"
#include "document/adjust/presets/PresetsUI.h"
#include "gui/PopupDialog.h"

#include "style/StyleTestApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Ilvex;
using namespace PresetsTest;
using Document::PresetsDialog;
using Document::PresetsDialogs;
using Document::PresetsUI;

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("doc_presetsui_test"));

// What a panel does for the bar: hands out its current parameters, applies
// picked presets, refuses the values it was told to refuse.
class FakePanel : public QObject {
    Q_OBJECT

public:
    int current = 7;
    int refused = -1;
    QStringList activated;
    int asked = 0;
    int silentChecks = 0; // validate(true, ...): one per item of a rebuilt list

public slots:
    void Preset_Activated(QString name) { activated << name; }
    void Preset_GetParams(Ilvex::Document::Presets::Preset::ptr_t& preset)
    {
        ++asked;
        preset = Make(current);
    }
    void Preset_Validate(bool silence, const Ilvex::Document::Presets::Preset* preset, bool& valid)
    {
        silentChecks += silence;
        valid = static_cast<const TestPreset*>(preset)->value != refused;
    }
};

// The (text, data) pairs of the combo box; separators read ("-", "").
std::vector<std::pair<QString, QString>> Items(const PresetsUI& bar)
{
    const QComboBox* combo = bar.form().cbPresets;
    std::vector<std::pair<QString, QString>> items;
    for (int i = 0; i < combo->count(); ++i) {
        const bool separator =
            combo->itemData(i, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
        items.emplace_back(separator ? QStringLiteral("-") : combo->itemText(i), combo->itemData(i).toString());
    }
    return items;
}

QString Current(const PresetsUI& bar)
{
    return bar.form().cbPresets->currentData().toString();
}

struct PresetBar : ::testing::Test {
    QStringList criticals;
    QStringList questions;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    PresetsDialogs saved = PresetsDialog::dialogs();

    void SetUp() override
    {
        ClearPresetFolders();
        PresetsDialog::dialogs().critical = [this](QWidget*, const QString&, const QString& text) {
            criticals << text;
        };
        PresetsDialog::dialogs().question = [this](QWidget*, const QString&, const QString& text) {
            questions << text;
            return answer;
        };
    }
    void TearDown() override
    {
        PresetsDialog::dialogs() = saved;
        ClearPresetFolders();
    }

    // Built-in A (1) and B (2), user c (3).
    std::unique_ptr<TestPresets> Collection()
    {
        WriteFile(BuiltInFile("Bar"), "Bar", {{"A", 1}, {"B", 2}});
        WriteFile(UserFile("Bar"), "Bar", {{"c", 3}});
        auto p = std::make_unique<TestPresets>("Bar");
        p->Load(true);
        p->Load(false);
        return p;
    }

    static void Bind(PresetsUI& bar, Document::Presets* presets, FakePanel& panel, bool validate = true)
    {
        bar.Connect(presets, &panel, SLOT(Preset_Activated(QString)),
                    SLOT(Preset_GetParams(Ilvex::Document::Presets::Preset::ptr_t&)),
                    validate ? SLOT(Preset_Validate(bool, const Ilvex::Document::Presets::Preset*, bool&)) : nullptr);
    }

    // Starts naming and types the name, then presses Return.
    static void SaveAs(PresetsUI& bar, const QString& name)
    {
        bar.ActivatePreset("Custom");
        bar.form().bnCustomAction->click();
        ASSERT_EQ(bar.mode(), 3);
        QLineEdit* edit = bar.form().cbPresets->lineEdit();
        ASSERT_TRUE(edit);
        edit->setText(name);
        emit edit->returnPressed();
    }
};

TEST_F(PresetBar, ListOfAnEmptyAndAFilledCollection)
{
    TestPresets empty("Bar");
    FakePanel panel;
    PresetsUI bar;
    Bind(bar, &empty, panel);
    EXPECT_EQ(Items(bar), (std::vector<std::pair<QString, QString>>{{"Default", "Default"}, {"-", ""},
                                                                     {"Custom", "Custom"}}));
    EXPECT_FALSE(bar.form().bnExport->isEnabled());
    EXPECT_TRUE(bar.form().bnImport->isEnabled());
    EXPECT_FALSE(bar.form().bnCustomAction->isEnabled());

    auto full = Collection();
    PresetsUI filled;
    Bind(filled, full.get(), panel);
    EXPECT_EQ(Items(filled), (std::vector<std::pair<QString, QString>>{
                                 {"Default", "Default"}, {"-", ""}, {"A", ".A"}, {"B", ".B"}, {"-", ""},
                                 {"c", "c"}, {"-", ""}, {"Custom", "Custom"}}));
    EXPECT_EQ(filled.form().bnImport->property("ilvexIcon").toString(), "components/load");
    EXPECT_EQ(filled.form().bnExport->property("ilvexIcon").toString(), "components/save");
}

TEST_F(PresetBar, PickingEmitsForDefaultAndStoredPresetsOnly)
{
    auto presets = Collection();
    FakePanel panel;
    panel.refused = 2; // B does not fit the layer
    PresetsUI bar;
    Bind(bar, presets.get(), panel);
    QComboBox* combo = bar.form().cbPresets;
    // A refused preset is greyed in the list.
    const int b = combo->findData(".B");
    EXPECT_TRUE(combo->itemData(b, Qt::ForegroundRole).isValid());
    EXPECT_FALSE(combo->itemData(combo->findData(".A"), Qt::ForegroundRole).isValid());

    struct Pick {
        QString data;
        QStringList emitted; // what the panel hears
        int mode;
        QString current;     // the bar's current item afterwards
    };
    const Pick picks[] = {
        {"Custom", {}, 0, "Custom"},
        {"Default", {"Default"}, 0, "Default"},
        {".A", {".A"}, 0, ".A"},
        {"c", {"c"}, 1, "c"},
        {".B", {}, 0, "Custom"},
    };
    for (const Pick& p : picks) {
        SCOPED_TRACE(p.data.toStdString());
        panel.activated.clear();
        const int index = combo->findData(p.data);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        EXPECT_EQ(panel.activated, p.emitted);
        EXPECT_EQ(bar.mode(), p.mode);
        EXPECT_EQ(Current(bar), p.current);
    }
    // Mode 1 on a user preset offers to delete it.
    bar.ActivatePreset("c");
    EXPECT_EQ(bar.mode(), 1);
    EXPECT_TRUE(bar.form().bnCustomAction->isEnabled());
    EXPECT_EQ(bar.form().bnCustomAction->property("ilvexIcon").toString(), "components/delete");
    EXPECT_TRUE(panel.activated.isEmpty() || panel.activated == QStringList{});
}

TEST_F(PresetBar, SaveNewNameAndTwoBarsInStep)
{
    auto presets = Collection();
    FakePanel panel;
    PresetsUI first, second;
    Bind(first, presets.get(), panel);
    Bind(second, presets.get(), panel);
    second.ActivatePreset("c");

    panel.current = 9;
    first.ActivatePreset("Custom");
    first.form().bnCustomAction->click();
    EXPECT_EQ(first.mode(), 3);
    EXPECT_EQ(first.form().cbPresets->lineEdit()->text(), "Custom_1");
    EXPECT_FALSE(first.form().bnImport->isEnabled());
    EXPECT_EQ(first.form().bnCustomAction->property("ilvexIcon").toString(), "components/cancel");
    QLineEdit* edit = first.form().cbPresets->lineEdit();
    edit->setText("b user");
    emit edit->returnPressed();

    EXPECT_EQ(panel.asked, 1);
    EXPECT_EQ(ValueOf(*presets, "b user"), 9);
    EXPECT_EQ(first.mode(), 1);
    EXPECT_FALSE(first.form().cbPresets->isEditable());
    EXPECT_EQ(Current(first), "b user");
    // The new item stands at its sorted place, behind a separator after the
    // built-in presets; the other bar rebuilt its list the same way and kept
    // its current item.
    const std::vector<std::pair<QString, QString>> expected{
        {"Default", "Default"}, {"-", ""}, {"A", ".A"}, {"B", ".B"}, {"-", ""}, {"b user", "b user"},
        {"c", "c"}, {"-", ""}, {"Custom", "Custom"}};
    EXPECT_EQ(Items(first), expected);
    EXPECT_EQ(Items(second), expected);
    EXPECT_EQ(Current(second), "c");

    // Deleting the current preset in one bar: it shows Custom and offers to
    // save again; the other drops the item and, showing it, switches too.
    second.ActivatePreset("b user");
    first.form().bnCustomAction->click();
    EXPECT_EQ(presets->Find("b user"), nullptr);
    for (PresetsUI* bar : {&first, &second}) {
        EXPECT_EQ(Current(*bar), "Custom");
        EXPECT_EQ(bar->mode(), 2);
        EXPECT_EQ(bar->form().cbPresets->findData("b user"), -1);
        EXPECT_EQ(Items(*bar).size(), 8u);
    }
    EXPECT_TRUE(panel.activated.isEmpty());
}

TEST_F(PresetBar, FirstPresetOfAnEmptyCollection)
{
    TestPresets presets("Bar");
    FakePanel panel;
    PresetsUI bar, other;
    Bind(bar, &presets, panel);
    Bind(other, &presets, panel);
    SaveAs(bar, "mine");
    const std::vector<std::pair<QString, QString>> expected{
        {"Default", "Default"}, {"-", ""}, {"mine", "mine"}, {"-", ""}, {"Custom", "Custom"}};
    EXPECT_EQ(Items(bar), expected);
    EXPECT_EQ(Items(other), expected);
    EXPECT_TRUE(bar.form().bnExport->isEnabled());
}

TEST_F(PresetBar, RefusedNamesKeepNaming)
{
    auto presets = Collection();
    FakePanel panel;
    PresetsUI bar;
    Bind(bar, presets.get(), panel);
    for (const QString name : {"Default", "Custom", ".hidden", ".A"}) {
        SCOPED_TRACE(name.toStdString());
        criticals.clear();
        SaveAs(bar, name);
        EXPECT_EQ(criticals, QStringList{QStringLiteral("Preset name \"%1\" reservied").arg(name)});
        EXPECT_EQ(bar.mode(), 3);
        EXPECT_EQ(panel.asked, 0);
        bar.form().bnCustomAction->click(); // cancel
        EXPECT_EQ(bar.mode(), 2);
        EXPECT_FALSE(bar.form().cbPresets->isEditable());
    }
    EXPECT_EQ(presets->GetPresets().size(), 3u);
    // Another case is an ordinary name.
    SaveAs(bar, "default");
    EXPECT_TRUE(criticals.size() == 1);
    EXPECT_EQ(ValueOf(*presets, "default"), 7);
}

TEST_F(PresetBar, OverrideQuestion)
{
    auto presets = Collection();
    FakePanel panel;
    PresetsUI bar;
    Bind(bar, presets.get(), panel);

    // The text of a built-in preset: after Yes a new user preset "A1".
    panel.current = 11;
    SaveAs(bar, "A");
    EXPECT_EQ(questions, QStringList{"Preset name \"A\" already exist, override ?"});
    EXPECT_EQ(ValueOf(*presets, "A1"), 11);
    EXPECT_EQ(ValueOf(*presets, ".A"), 1);
    EXPECT_EQ(Current(bar), "A1");

    // A stored user preset is replaced after Yes...
    panel.current = 12;
    SaveAs(bar, "c");
    EXPECT_EQ(ValueOf(*presets, "c"), 12);
    EXPECT_EQ(Current(bar), "c");
    EXPECT_EQ(bar.mode(), 1);

    // ...and kept after No, which goes on naming.
    answer = QMessageBox::No;
    panel.current = 13;
    SaveAs(bar, "c");
    EXPECT_EQ(ValueOf(*presets, "c"), 12);
    EXPECT_EQ(bar.mode(), 3);
}

TEST_F(PresetBar, DefaultParametersEndNamingWithoutSaving)
{
    auto presets = Collection();
    FakePanel panel;
    panel.current = 0;
    PresetsUI bar;
    Bind(bar, presets.get(), panel);
    SaveAs(bar, "zero");
    EXPECT_EQ(bar.mode(), 0);
    EXPECT_EQ(presets->Find("zero"), nullptr);
    EXPECT_FALSE(bar.form().cbPresets->isEditable());
}

TEST_F(PresetBar, EscapeCancelsNamingInsideAPopup)
{
    auto presets = Collection();
    FakePanel panel;
    GUI::PopupDialog popup;
    auto* host = new QWidget(&popup);
    auto* bar = new PresetsUI(host);
    Bind(*bar, presets.get(), panel);
    popup.show();
    QApplication::setActiveWindow(&popup);

    bar->ActivatePreset("Custom");
    bar->form().bnCustomAction->click();
    ASSERT_EQ(bar->mode(), 3);
    EXPECT_TRUE(popup.isKeyboardIgnored());
    QComboBox* combo = bar->form().cbPresets;
    combo->setFocus();
    ASSERT_TRUE(combo->hasFocus());
    QTest::keyClick(combo, Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([&] { return bar->mode() == 2 && !popup.isKeyboardIgnored(); }));
    EXPECT_EQ(bar->mode(), 2);
    EXPECT_FALSE(combo->isEditable());
    EXPECT_FALSE(popup.isKeyboardIgnored());
    EXPECT_TRUE(presets->GetPresets().size() == 3);
}

TEST_F(PresetBar, ImportThatDeletedTheCurrentPresetLeavesCustomIdle)
{
    auto presets = Collection();
    FakePanel panel;
    PresetsUI bar;
    Bind(bar, presets.get(), panel);
    bar.ActivatePreset("c");
    ASSERT_EQ(bar.mode(), 1);
    SettingsMap file;
    SettingsGroupRW entry(&file, "BarPreset/presets");
    entry.setValue("size", 1);
    entry.setValue("1/Name", "d");
    entry.setValue("1/Value", 4);
    presets->Import(file, {"d"}, false, true);
    EXPECT_EQ(Current(bar), "Custom");
    EXPECT_EQ(bar.mode(), 0);
    EXPECT_FALSE(bar.form().bnCustomAction->isEnabled());
    EXPECT_EQ(bar.form().cbPresets->findData("d") > 0, true);
}

TEST_F(PresetBar, NamesFromFilesStayText)
{
    WriteFile(UserFile("Bar"), "Bar", {{"<b>x</b>&amp;", 5}});
    TestPresets presets("Bar");
    presets.Load(false);
    FakePanel panel;
    PresetsUI bar;
    Bind(bar, &presets, panel, false);
    QComboBox* combo = bar.form().cbPresets;
    const int i = combo->findData("<b>x</b>&amp;");
    ASSERT_GT(i, 0);
    EXPECT_EQ(combo->itemText(i), "<b>x</b>&amp;");
    EXPECT_EQ(combo->itemData(i, Qt::ToolTipRole).toString(), "<qt>&lt;b&gt;x&lt;/b&gt;&amp;amp;</qt>");
}

TEST_F(PresetBar, OnlyTheOtherBarsRebuildTheirLists)
{
    auto presets = Collection();
    FakePanel panelA, panelB;
    PresetsUI a, b;
    Bind(a, presets.get(), panelA);
    Bind(b, presets.get(), panelB);
    EXPECT_EQ(panelA.silentChecks, 3); // the first fill: A, B, c
    panelA.silentChecks = panelB.silentChecks = 0;
    SaveAs(a, "new");
    // The bar that saved updated its own list; the other rebuilt all four.
    EXPECT_EQ(panelA.silentChecks, 0);
    EXPECT_EQ(panelB.silentChecks, 4);
    // A change made elsewhere (an import) rebuilds both.
    panelA.silentChecks = panelB.silentChecks = 0;
    SettingsMap file;
    presets->Import(file, {}, false, false);
    EXPECT_EQ(panelA.silentChecks, 4);
    EXPECT_EQ(panelB.silentChecks, 4);
}

TEST_F(PresetBar, EscapeIsLeftAloneWhenNotNaming)
{
    auto presets = Collection();
    FakePanel panel;
    PresetsUI bar;
    Bind(bar, presets.get(), panel);
    bar.show();
    bar.ActivatePreset("Custom");
    QComboBox* combo = bar.form().cbPresets;
    combo->setFocus();
    // Not editable: the bar's filter passes the key on. Taken, it would
    // run the custom action, which in mode 2 starts naming.
    QTest::keyClick(combo, Qt::Key_Escape);
    QTest::qWait(50);
    EXPECT_EQ(bar.mode(), 2);
    EXPECT_FALSE(combo->isEditable());
}

} // namespace

#include "test_presetsui.moc"
