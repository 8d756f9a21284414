// The Selective Color, Photo Filter and Color Balance panels: the protocol
// rows, then what each panel does of its own: the range switch and whole
// percents, named filter against custom colour, density and luminosity,
// the Lab layout and the ten preset keys.

#include "PanelProtocol.h"

#include "document/adjust/kernels/PhotoFilterKernel.h"
#include "document/adjust/panels/ColourPanels.h"

#include "gui/ColorButton.h"
#include "gui/Param.h"
#include "style/StyleTestApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace PanelTest;

namespace {

// GoogleTest takes ownership of both environments, sets them up in the order they were added and
// tears them down in reverse. Objects in one source file are initialised from top to bottom, so
// keeping this line first means the preset folders are in place before the application environment
// starts and go after it ends.
const auto* const folders = ::testing::AddGlobalTestEnvironment(new PresetFolders);
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("doc_colourpanels_test"));

// Percents are stored as fractions: 0.2 is shown as 20 in paramCyan, -0.1 as -10 in paramBlack,
// and the Blues' 0.55 as 55 in paramYellow. The range tests below expect exactly these numbers, so
// changing one here means changing them there too.
Adjustment::ptr_t SC()
{
    auto* a = new Adjustment_SelectiveColor;
    a->params.Range(SelectiveColor_Reds)[0] = 0.2f;
    a->params.Range(SelectiveColor_Reds)[3] = -0.1f;
    a->params.Range(SelectiveColor_Blues)[2] = 0.55f;
    return Adjustment::ptr_t(a);
}

// The density 30 and the filter index 4 are the starting values that the tests below look for. The
// filter switch is left at its default, which is on, so a layer made here opens with rbFilter
// checked.
Adjustment::ptr_t PF()
{
    auto* a = new Adjustment_PhotoFilter;
    a->params().coef_lightness = 30;
    a->params().filterColor = 4;
    return Adjustment::ptr_t(a);
}

// Midtones_Cyan_Red is the value behind ap_cr2, the row the shared protocol checks drive. The
// Shadows value puts a second tab off its default as well.
Adjustment::ptr_t CB()
{
    auto* a = new Adjustment_ColorBalance;
    a->params().Midtones_Cyan_Red = 10;
    a->params().Shadows_Yellow_Blue = -20;
    return Adjustment::ptr_t(a);
}

// The first number of a row has to agree with what its factory stores: SC's 0.2 is 20 percent, PF
// has 30 and CB has 10. The second is a different value within the widget's range, so setting it
// is a real change.
const PanelCase Cases[] = {
    {"SelectiveColor", SC, [](QWidget* p, double v) { Widget<GUI::Param>(p, "paramCyan")->setValue(int(v)); }, 20,
     -45},
    {"PhotoFilter", PF, [](QWidget* p, double v) { Widget<GUI::Param>(p, "vCoefLightness")->setValue(int(v)); }, 30,
     75},
    {"ColorBalance", CB, [](QWidget* p, double v) { Widget<GUI::Param>(p, "ap_cr2")->setValue(int(v)); }, 10, 60},
};

// The texts are compared as the installed English translation gives them.
QString Tr(const char* context, const char* text)
{
    // The source text is the lookup key, so a key such as "Yallow" or "Preserve Luminocity" must
    // be spelled here exactly as the panel spells it. Without a matching entry, translate returns
    // the key itself.
    return QCoreApplication::translate(context, text);
}

// A must be the real type of the host's current adjustment, because the cast result is
// dereferenced directly. An edit can put another object in its place, so take a new reference
// after each edit instead of keeping an old one.
template <class A>
const A& CurrentAs(const PanelHost& h)
{
    return *dynamic_cast<const A*>(h.Current());
}

// The composite's colour channels against the adjustment run directly.
void ExpectRenderedAs(PanelHost& h, const PixelPlane& below)
{
    // The expected pixels come from running the current adjustment on the layer's input, outside
    // the panel and the workspace. The callers take that input once after Start and reuse it for
    // later edits. The bytes must match exactly, with no tolerance, and only the red, green and
    // blue channels are compared.
    const PixelPlane want = DirectProcess(*h.Current(), below);
    const PixelPlane got = h.Composite();
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue})
        EXPECT_EQ(Bytes(got, id), Bytes(want, id)) << "channel " << int(id);
}

// Answers the colour dialog of colorButton in the user's place.
struct ColourDialogAnswer {
    // The hook's lambda captures nothing and reaches its answer and counter through these statics,
    // so just one answer can be in force at a time. Each new object resets the counter, which
    // makes asked count the dialogs since the latest construction.
    static inline QColor answer;
    static inline int asked = 0;
    // Member initialisers run before the constructor body, so this holds the earlier hook by the
    // time the body installs its own. The destructor puts it back, which limits the replacement to
    // the enclosing block.
    GUI::ColorDialogHook saved = GUI::colorButtonDialog;
    explicit ColourDialogAnswer(QColor c)
    {
        answer = c;
        asked = 0;
        // The picked colour is handed over by calling the parent's slot by name, so the type name
        // inside Q_ARG must match the slot's signature as text. Within one thread the call is
        // direct: the colour has arrived when the simulated click returns.
        GUI::colorButtonDialog = [](const DataStorage::ColorExchange&, QWidget* parent, const QString&) {
            ++asked;
            QMetaObject::invokeMethod(parent, "onColorSelected",
                                      Q_ARG(Ilvex::DataStorage::ColorExchange, DataStorage::ColorExchange(answer)));
        };
    }
    ~ColourDialogAnswer() { GUI::colorButtonDialog = saved; }
};

} // namespace

TEST(ColourPanelsProtocol, EveryRow)
{
    // The checks receive the case with its factory, not a finished adjustment, so each of them can
    // start from a fresh layer.
    for (const PanelCase& c : Cases) {
        CheckStartChangeRenderAndCommit(c);
        CheckEndingsWithoutAChangeRollBack(c);
        CheckDefaultsAndPresets(c);
        CheckProgramSetValuesAreSilent(c);
    }
}

TEST(ColourPanelsForms, NamesFrameAndRanges)
{
    // The children are looked up by name alone, while the rows must also be GUI::Param widgets
    // with the given limits. One min and max pair serves all rows of a form.
    const struct {
        const char* name;
        std::function<Adjustment::ptr_t()> make;
        const char* objectName;
        std::vector<const char*> children;
        std::vector<const char*> rows;
        int min, max;
        const char* groupTitle;
    } forms[] = {
        {"SelectiveColor", SC, "SelectiveColorUIClass",
         {"verticalLayout_2", "Presets", "line", "horizontalLayout", "label_tone", "cbTone", "verticalLayout_3",
          "horizontalLayout_2", "cBoxRealtive", "label"},
         {"paramCyan", "paramMagenta", "paramYellow", "paramBlack"}, -100, 100, "Selective Color"},
        {"PhotoFilter", PF, "PhotoFilter",
         {"verticalLayout_4", "Presets", "line", "verticalLayout_3", "gridLayout", "rbFilter", "cbFilter", "rbColor",
          "photoFilterColor", "bgFilterColor", "horizontalLayout_4", "horizontalLayout_2", "chbPerserveLuminocity"},
         {"vCoefLightness"}, 1, 100, "Photo Filter"},
        {"ColorBalance", CB, "ColorBalance",
         {"verticalLayout_2", "Presets", "line", "frame_4", "verticalLayout_8", "tabWidget", "tab", "tab_2", "tab_3",
          "verticalLayout_4", "verticalLayout_5", "verticalLayout_6", "verticalLayout_3", "verticalLayout_7",
          "verticalLayout_9", "horizontalLayout_2", "chbPerserveLuminocity"},
         {"ap_cr1", "ap_mg1", "ap_yb1", "ap_cr2", "ap_mg2", "ap_yb2", "ap_cr3", "ap_mg3", "ap_yb3"}, -100, 100,
         "Color Balance"},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.name);
        PanelHost h(PanelDocument(f.make(), RGB, DataStorage::ChannelType_UInt8, Size, nullptr));
        h.Start();
        EXPECT_EQ(h.panel->objectName(), QString::fromLatin1(f.objectName));
        // The lists mix widgets and layouts. A name counts as found if either the general object
        // search or the pass over the layouts meets it, and the trace names the one that is
        // absent.
        for (const char* child : f.children) {
            bool found = h.panel->findChild<QObject*>(QString::fromLatin1(child)) != nullptr;
            for (QLayout* l : h.panel->findChildren<QLayout*>())
                found = found || l->objectName() == QLatin1String(child);
            EXPECT_TRUE(found) << child;
        }
        for (const char* name : f.rows) {
            const auto* row = Widget<GUI::Param>(h.panel, name);
            ASSERT_NE(row, nullptr) << name;
            EXPECT_EQ(row->minimum(), f.min) << name;
            EXPECT_EQ(row->maximum(), f.max) << name;
        }
        const auto boxes = h.panel->findChildren<QGroupBox*>();
        // Exactly one group box is required, so the title checked next can only be the panel's own
        // frame. The assertion also keeps front() from running on an empty list.
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes.front()->title(), QString::fromLatin1(f.groupTitle));
        h.Accept(false);
    }
}

// ---- Selective Color

// Each range keeps its four values across switches; switching is no edit;
// the method switch changes all ranges at once.
TEST(SelectiveColorPanel, RangeSwitchKeepsEachRangesValues)
{
    PanelHost h(PanelDocument(SC(), RGB, DataStorage::ChannelType_UInt8, Size,
                              [](PixelPlane& p) { Gradient(p, RGB); }));
    h.Start();
    const PixelPlane below = h.ws.GetEditedLayerInput(2);
    auto* tone = Widget<QComboBox>(h.panel, "cbTone");
    const std::array<GUI::Param*, 4> rows{Widget<GUI::Param>(h.panel, "paramCyan"),
                                          Widget<GUI::Param>(h.panel, "paramMagenta"),
                                          Widget<GUI::Param>(h.panel, "paramYellow"),
                                          Widget<GUI::Param>(h.panel, "paramBlack")};
    // The rows are read anew at each call, in the order cyan, magenta, yellow, black. That is also
    // the order of the four values inside a range, so position k here matches Range(r)[k].
    auto shown = [&] { return std::array<int, 4>{rows[0]->value(), rows[1]->value(), rows[2]->value(), rows[3]->value()}; };
    ASSERT_EQ(tone->count(), 9);
    EXPECT_EQ(tone->currentText(), Tr("SelectiveColorUIClass", "Reds"));
    EXPECT_EQ(rows[2]->captionLabel()->text(), Tr("SelectiveColorUIClass", "Yallow"));
    EXPECT_EQ(shown(), (std::array<int, 4>{20, 0, 0, -10}));

    rows[0]->setValue(35);
    // Exact float equality holds because 35 and 100 are exact as floats and the division is
    // correctly rounded: it yields the float nearest to 0.35, which is what the literal 0.35f is.
    EXPECT_EQ(CurrentAs<Adjustment_SelectiveColor>(h).params.Range(SelectiveColor_Reds)[0], 0.35f);
    EXPECT_EQ(PresetShown(*h.panel), QStringLiteral("Custom"));
    ExpectRenderedAs(h, below);

    // Switching shows another range and changes nothing.
    const Adjustment* before = h.Current();
    QSignalSpy updates(h.panel, SIGNAL(DefferedUpdate()));
    // The enum value is used directly as the list index, so the order of the items in cbTone must
    // stay the order of the ranges in the enum.
    tone->setCurrentIndex(SelectiveColor_Greens);
    EXPECT_EQ(shown(), (std::array<int, 4>{0, 0, 0, 0}));
    tone->setCurrentIndex(SelectiveColor_Blues);
    EXPECT_EQ(shown(), (std::array<int, 4>{0, 0, 55, 0}));
    EXPECT_EQ(updates.count(), 0);
    // The addresses are compared, not the values: even an edit that stored equal numbers in a new
    // adjustment would be noticed.
    EXPECT_EQ(h.Current(), before);
    // This edit is made while the Blues are shown. Going back to the Reds must bring up their 35
    // from before, and the loop over the remaining ranges shows that neither edit landed in a
    // range that was not selected.
    rows[3]->setValue(-70);
    tone->setCurrentIndex(SelectiveColor_Reds);
    EXPECT_EQ(shown(), (std::array<int, 4>{35, 0, 0, -10}));
    const auto& p = CurrentAs<Adjustment_SelectiveColor>(h).params;
    EXPECT_EQ(p.Range(SelectiveColor_Blues)[3], -0.7f);
    EXPECT_EQ(p.Range(SelectiveColor_Blues)[2], 0.55f) << "the other rows of the range kept";
    for (int r = 0; r < SelectiveColor_RangeCount; ++r)
        if (r != SelectiveColor_Reds && r != SelectiveColor_Blues)
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(p.Range(r)[k], 0.0f) << r << " " << k;

    // The method: one switch for all ranges.
    Widget<QCheckBox>(h.panel, "cBoxRealtive")->click();
    // One click turns the method off, so a new adjustment starts with it on. The rendering is
    // compared again because the method changes the result although no slider has moved.
    EXPECT_FALSE(CurrentAs<Adjustment_SelectiveColor>(h).params.relative);
    ExpectRenderedAs(h, below);

    // The list reports -1 while it is refilled: the range stays shown.
    tone->setCurrentIndex(SelectiveColor_Blues);
    // The Blues, now 0, 0, 55, -70, are selected first so that the return to the Reds can be seen.
    // If the rows did not follow the list back to index 0, shown() would still give the Blues'
    // numbers.
    h.panel->retranslate();
    EXPECT_EQ(tone->currentIndex(), 0);
    EXPECT_EQ(shown(), (std::array<int, 4>{35, 0, 0, -10})) << "after a language change the Reds";
    h.Accept(true);
    EXPECT_FALSE(dynamic_cast<const Adjustment_SelectiveColor*>(h.Current())->params.relative);
}

// Every whole percent set in a row comes back unchanged, stored as the
// percent over 100; a stored value between percents shows rounded and the
// next edit of its range stores the shown percent.
TEST(SelectiveColorPanel, WholePercentsRoundTrip)
{
    PanelHost h(PanelDocument(SC(), RGB, DataStorage::ChannelType_UInt8, Size, nullptr));
    h.Start();
    auto* tone = Widget<QComboBox>(h.panel, "cbTone");
    const char* names[4] = {"paramCyan", "paramMagenta", "paramYellow", "paramBlack"};
    int failures = 0;
    // Four rows with 201 values each make 804 checks. Both loops stop after five failures, so one
    // broken conversion does not flood the log.
    for (int k = 0; k < 4 && failures < 5; ++k) {
        auto* row = Widget<GUI::Param>(h.panel, names[k]);
        for (int v = -100; v <= 100 && failures < 5; ++v) {
            tone->setCurrentIndex(SelectiveColor_Cyans);
            row->setValue(v);
            // Another row of the range edited: this one keeps its value.
            auto* other = Widget<GUI::Param>(h.panel, names[(k + 1) % 4]);
            // A row set to the value it already has would make no edit, so the neighbour switches
            // between 7 and 8 and really changes on each pass. Its edit writes the range again
            // while this row must keep v.
            other->setValue(other->value() == 7 ? 8 : 7);
            // Leaving the range and coming back makes the row reload from the stored fraction.
            // Without this detour, row->value() would only repeat what was just set.
            tone->setCurrentIndex(SelectiveColor_Whites);
            tone->setCurrentIndex(SelectiveColor_Cyans);
            const float stored = dynamic_cast<const Adjustment_SelectiveColor&>(h.panel->GetParams())
                                     .params.Range(SelectiveColor_Cyans)[k];
            // Both directions are checked. The float nearest to 0.29 lies slightly below it, so
            // multiplying by 100 in double precision gives about 28.9999992; cutting that off
            // would show 28, while rounding gives 29 back.
            if (row->value() != v || stored != float(v) / 100.0f) {
                ++failures;
                ADD_FAILURE() << names[k] << " " << v << ": shows " << row->value() << ", stored " << stored;
            }
        }
    }

    // 0.354 from a preset shows 35; editing another row stores 0.35.
    auto* fromFile = new Adjustment_SelectiveColor;
    fromFile->params.Range(SelectiveColor_Reds)[1] = 0.354f;
    // This is 150 percent, beyond the row's upper limit of 100. The row can only show 100, and
    // that is what the later edit of the range writes back, as 1.0.
    fromFile->params.Range(SelectiveColor_Reds)[2] = 1.5f;
    Presets::Preset::ptr_t preset(new SelectiveColorUI::sPreset(Adjustment::ptr_t(fromFile)));
    Presets* presets = h.panel->GetPresetBar()->presets();
    presets->Add(QStringLiteral("From file"), preset);
    tone->setCurrentIndex(SelectiveColor_Reds);
    // The preset is found by its name, so it has to be in the list before this call.
    QMetaObject::invokeMethod(h.panel, "Preset_Activated", Q_ARG(QString, QStringLiteral("From file")));
    EXPECT_EQ(Widget<GUI::Param>(h.panel, "paramMagenta")->value(), 35);
    EXPECT_EQ(Widget<GUI::Param>(h.panel, "paramYellow")->value(), 100) << "shown clipped by the row";
    // Applying a preset fills the rows but must not read them back: the parameter is still 0.354
    // although the row shows 35. Only the edit of paramBlack below collects all four rows and
    // replaces it with 0.35.
    EXPECT_EQ(CurrentAs<Adjustment_SelectiveColor>(h).params.Range(SelectiveColor_Reds)[1], 0.354f);
    Widget<GUI::Param>(h.panel, "paramBlack")->setValue(5);
    const auto& p = CurrentAs<Adjustment_SelectiveColor>(h).params;
    EXPECT_EQ(p.Range(SelectiveColor_Reds)[1], 0.35f);
    EXPECT_EQ(p.Range(SelectiveColor_Reds)[2], 1.0f);
    presets->Remove(QStringLiteral("From file"));
    h.Accept(false);
}

// ---- Photo Filter

// A named filter against a custom colour picked through the swatch's
// dialog; the inactive choice keeps its value.
TEST(PhotoFilterPanel, NamedFilterAgainstCustomColour)
{
    PanelHost h(PanelDocument(PF(), RGB, DataStorage::ChannelType_UInt8, Size,
                              [](PixelPlane& p) { Gradient(p, RGB); }));
    h.Start();
    const PixelPlane below = h.ws.GetEditedLayerInput(2);
    auto* rbFilter = Widget<QRadioButton>(h.panel, "rbFilter");
    auto* rbColor = Widget<QRadioButton>(h.panel, "rbColor");
    auto* cbFilter = Widget<QComboBox>(h.panel, "cbFilter");
    auto* swatch = Widget<colorButton>(h.panel, "photoFilterColor");
    EXPECT_TRUE(rbFilter->isChecked());
    EXPECT_TRUE(cbFilter->isEnabled());
    EXPECT_FALSE(swatch->isEnabled());
    // The loop below uses the item number as an index into PhotoFilterNamedColors, so the test
    // stops here if the list and the table differ in length.
    ASSERT_EQ(cbFilter->count(), PhotoFilterNamedColorCount);
    for (int i = 0; i < PhotoFilterNamedColorCount; ++i) {
        EXPECT_EQ(cbFilter->itemText(i), Tr("PhotoFilter", PhotoFilterNamedColors[i].name));
        EXPECT_EQ(cbFilter->itemData(i).toInt(), i);
    }
    EXPECT_EQ(cbFilter->currentIndex(), 4);
    EXPECT_EQ(swatch->statusTip(), Tr("PhotoFilter", "outlineForeground_HINT"));
    // An untranslated key would come back unchanged on both sides of the comparison above and
    // still pass. This check rules that out.
    EXPECT_NE(swatch->statusTip(), QStringLiteral("outlineForeground_HINT")) << "the key has an English text";

    // The item already current changes nothing.
    QSignalSpy updates(h.panel, SIGNAL(DefferedUpdate()));
    cbFilter->setCurrentIndex(4);
    EXPECT_EQ(updates.count(), 0);
    cbFilter->setCurrentIndex(17);
    EXPECT_EQ(CurrentAs<Adjustment_PhotoFilter>(h).params().filterColor, 17);
    ExpectRenderedAs(h, below);

    // To the custom colour: one update, "Custom", the swatch usable.
    updates.clear();
    QTest::mouseClick(rbColor, Qt::LeftButton);
    // Clicking rbColor also unchecks rbFilter, so two buttons change state. The count of one shows
    // that the switch is reported once and not once per button.
    EXPECT_EQ(updates.count(), 1);
    EXPECT_FALSE(CurrentAs<Adjustment_PhotoFilter>(h).params()._IsFilter);
    EXPECT_FALSE(cbFilter->isEnabled());
    EXPECT_TRUE(swatch->isEnabled());
    ExpectRenderedAs(h, below);
    // Taken with the custom colour the layer had before any pick. The later comparison against it
    // is needed because ExpectRenderedAs would also pass if the colour had no effect on either
    // side.
    const PixelPlane grey = h.Composite();
    {
        const ColourDialogAnswer pick(QColor(30, 160, 220));
        QTest::mouseClick(swatch, Qt::LeftButton);
        EXPECT_EQ(ColourDialogAnswer::asked, 1);
    }
    EXPECT_EQ(CurrentAs<Adjustment_PhotoFilter>(h).params().color1, QColor(30, 160, 220));
    ExpectRenderedAs(h, below);
    EXPECT_NE(Bytes(h.Composite(), ChannelId_Blue), Bytes(grey, ChannelId_Blue)) << "the colour tints";
    updates.clear();
    {
        const ColourDialogAnswer same(QColor(30, 160, 220));
        QTest::mouseClick(swatch, Qt::LeftButton);
    }
    EXPECT_EQ(updates.count(), 0) << "the colour it already has";

    // Back to the filter: the named filter chosen before, not the colour.
    QTest::mouseClick(rbFilter, Qt::LeftButton);
    const PhotoFilterParams& p = CurrentAs<Adjustment_PhotoFilter>(h).params();
    EXPECT_TRUE(p._IsFilter);
    EXPECT_EQ(p.filterColor, 17);
    EXPECT_EQ(p.color1, QColor(30, 160, 220)) << "kept for a switch back";
    EXPECT_TRUE(cbFilter->isEnabled());
    EXPECT_FALSE(swatch->isEnabled());
    {
        const ColourDialogAnswer ignored(QColor(200, 0, 0));
        QTest::mouseClick(swatch, Qt::LeftButton);
        // The constructor of ignored has just reset the counter, so 0 speaks for this click alone
        // and not for the earlier dialogs.
        EXPECT_EQ(ColourDialogAnswer::asked, 0) << "a disabled swatch opens nothing";
    }
    ExpectRenderedAs(h, below);

    // A language change renames the items in place.
    h.panel->retranslate();
    // Index 17 survives here because the items are renamed and not refilled. The range list of the
    // Selective Color panel behaves differently and returns to its first item.
    EXPECT_EQ(cbFilter->currentIndex(), 17);
    h.Accept(true);
    EXPECT_EQ(dynamic_cast<const Adjustment_PhotoFilter*>(h.Current())->params().filterColor, 17);
}

// Density and the luminosity switch through their widgets; a layer that
// starts on a custom colour; a stored density beyond the row's range.
TEST(PhotoFilterPanel, DensityLuminosityAndStartingStates)
{
    {
        PanelHost h(PanelDocument(PF(), RGB, DataStorage::ChannelType_UInt8, Size,
                                  [](PixelPlane& p) { Gradient(p, RGB); }));
        h.Start();
        const PixelPlane below = h.ws.GetEditedLayerInput(2);
        auto* density = Widget<GUI::Param>(h.panel, "vCoefLightness");
        EXPECT_EQ(density->value(), 30);
        density->setValue(90);
        EXPECT_EQ(CurrentAs<Adjustment_PhotoFilter>(h).params().coef_lightness, 90);
        ExpectRenderedAs(h, below);
        auto* luminosity = Widget<QCheckBox>(h.panel, "chbPerserveLuminocity");
        EXPECT_EQ(luminosity->text(), Tr("PhotoFilter", "Preserve Luminocity"));
        QTest::mouseClick(luminosity, Qt::LeftButton);
        EXPECT_TRUE(CurrentAs<Adjustment_PhotoFilter>(h).params().preserve_luminosity);
        ExpectRenderedAs(h, below);
        QTest::mouseClick(luminosity, Qt::LeftButton);
        // Both switches and the density are now back at their starting values. Accepting must
        // therefore leave the very document that was opened: what counts is the end state, not
        // that edits took place in between.
        density->setValue(30);
        h.Accept(true);
        EXPECT_EQ(h.ws.GetDocument(), h.opened) << "changed back: rolled back";
    }
    {
        auto* start = new Adjustment_PhotoFilter;
        start->params()._IsFilter = false;
        start->params().color1 = QColor(10, 200, 40);
        PanelHost h(PanelDocument(Adjustment::ptr_t(start), RGB, DataStorage::ChannelType_UInt8, Size, nullptr));
        h.Start();
        EXPECT_TRUE(Widget<QRadioButton>(h.panel, "rbColor")->isChecked());
        EXPECT_FALSE(Widget<QComboBox>(h.panel, "cbFilter")->isEnabled());
        EXPECT_TRUE(Widget<colorButton>(h.panel, "photoFilterColor")->isEnabled());
        EXPECT_EQ(Widget<colorButton>(h.panel, "photoFilterColor")->color(), QColor(10, 200, 40));
        // Showing a custom colour sets the radio buttons and the swatch while the panel is filled.
        // That must not count as an edit, so there is still nothing writable after Start.
        EXPECT_EQ(h.panel->GetWritable(), nullptr);

        // Defaults: back to the named filter, "Default" on the bar.
        QMetaObject::invokeMethod(h.panel, "OnRestoreDefaults");
        EXPECT_TRUE(Widget<QRadioButton>(h.panel, "rbFilter")->isChecked());
        EXPECT_TRUE(Widget<QComboBox>(h.panel, "cbFilter")->isEnabled());
        EXPECT_EQ(PresetShown(*h.panel), QStringLiteral("Default"));

        // A stored density of 150 applies as 150; an index beyond the list
        // shows no item and is not turned into -1.
        auto* stored = new Adjustment_PhotoFilter;
        stored->params().coef_lightness = 150;
        stored->params().filterColor = 25;
        Presets::Preset::ptr_t preset(new PhotoFilterUI::sPreset(Adjustment::ptr_t(stored)));
        Presets* presets = h.panel->GetPresetBar()->presets();
        presets->Add(QStringLiteral("Strong"), preset);
        QMetaObject::invokeMethod(h.panel, "Preset_Activated", Q_ARG(QString, QStringLiteral("Strong")));
        EXPECT_EQ(CurrentAs<Adjustment_PhotoFilter>(h).params().coef_lightness, 150);
        EXPECT_EQ(CurrentAs<Adjustment_PhotoFilter>(h).params().filterColor, 25);
        EXPECT_EQ(Widget<QComboBox>(h.panel, "cbFilter")->currentIndex(), -1);
        presets->Remove(QStringLiteral("Strong"));
        h.Accept(false);
    }
}

// ---- Color Balance

// RGB and CMYK show three rows per tab; Lab hides the cyan-red rows and
// names the others as the kernel moves a and b.
TEST(ColorBalancePanel, LabLayoutAndCaptions)
{
    // The document's colour channels are given as a bit mask with one bit per channel id.
    const std::uint32_t Lab = (1u << ChannelId_L) | (1u << ChannelId_A) | (1u << ChannelId_B);
    const struct {
        const char* model;
        std::uint32_t colours;
        bool lab;
    } models[] = {{"RGB", RGB, false}, {"CMYK", CMYK, false}, {"Lab", Lab, true}};
    for (const auto& m : models) {
        SCOPED_TRACE(m.model);
        PanelHost h(PanelDocument(CB(), m.colours, DataStorage::ChannelType_UInt8, Size, nullptr));
        h.Start();
        auto* tabs = Widget<QTabWidget>(h.panel, "tabWidget");
        ASSERT_EQ(tabs->count(), 3);
        EXPECT_EQ(tabs->tabText(0), Tr("ColorBalance", "Shadows"));
        EXPECT_EQ(tabs->tabText(1), Tr("ColorBalance", "Midtones"));
        EXPECT_EQ(tabs->tabText(2), Tr("ColorBalance", "Highlights"));
        EXPECT_EQ(tabs->currentIndex(), 0);
        EXPECT_EQ(tabs->property("AllTabs").toBool(), true);
        EXPECT_EQ(tabs->property("ilvexShape").toString(), QStringLiteral("BorderOver"));
        // The number in a row's name is its tab: 1 for shadows, 2 for midtones, 3 for highlights.
        // The joined strings are temporaries that live until the end of each full expression,
        // which is long enough for the lookup.
        for (int t = 1; t <= 3; ++t) {
            const auto* cr = Widget<GUI::Param>(h.panel, ("ap_cr" + std::to_string(t)).c_str());
            const auto* mg = Widget<GUI::Param>(h.panel, ("ap_mg" + std::to_string(t)).c_str());
            const auto* yb = Widget<GUI::Param>(h.panel, ("ap_yb" + std::to_string(t)).c_str());
            // isHidden reports whether the row itself was hidden. isVisible would not do here, as
            // it is also false for rows on the two tabs that are not in front.
            EXPECT_EQ(cr->isHidden(), m.lab);
            EXPECT_FALSE(mg->isHidden());
            EXPECT_EQ(mg->captionLabel()->text(), Tr("ColorBalance", m.lab ? "Green Magenta" : "Magenta Green"));
            EXPECT_EQ(yb->captionLabel()->text(), Tr("ColorBalance", m.lab ? "Blue Yellow" : "Yellow Blue"));
        }
        h.panel->retranslate();
        // Setting the texts again must choose by colour model once more, or a Lab panel would fall
        // back to the RGB captions after a language change.
        EXPECT_EQ(Widget<GUI::Param>(h.panel, "ap_yb2")->captionLabel()->text(),
                  Tr("ColorBalance", m.lab ? "Blue Yellow" : "Yellow Blue"));

        // A preset saved elsewhere applies its nine shifts as stored, the
        // hidden ones included.
        auto* stored = new Adjustment_ColorBalance;
        stored->params().Shadows_Cyan_Red = 33;
        stored->params().Highlights_Yellow_Blue = -44;
        Presets::Preset::ptr_t preset(new ColorBalanceUI::sPreset(Adjustment::ptr_t(stored)));
        Presets* presets = h.panel->GetPresetBar()->presets();
        presets->Add(QStringLiteral("Elsewhere"), preset);
        QMetaObject::invokeMethod(h.panel, "Preset_Activated", Q_ARG(QString, QStringLiteral("Elsewhere")));
        // The whole parameter set is compared, so the 10 and -20 that CB() put in must be gone: a
        // preset replaces the values and does not merge with them.
        EXPECT_EQ(CurrentAs<Adjustment_ColorBalance>(h).params(), stored->params());
        EXPECT_EQ(Widget<GUI::Param>(h.panel, "ap_cr1")->value(), 33);
        presets->Remove(QStringLiteral("Elsewhere"));
        h.Accept(false);
    }
}

// One slider writes all nine rows; the check box toggles the method and a
// second click restores it; the preset holds exactly the ten keys.
TEST(ColorBalancePanel, RowsSwitchAndPresetKeys)
{
    PanelHost h(PanelDocument(CB(), RGB, DataStorage::ChannelType_UInt8, Size,
                              [](PixelPlane& p) { Gradient(p, RGB); }));
    h.Start();
    const PixelPlane below = h.ws.GetEditedLayerInput(2);
    const char* names[9] = {"ap_cr1", "ap_mg1", "ap_yb1", "ap_cr2", "ap_mg2", "ap_yb2", "ap_cr3", "ap_mg3", "ap_yb3"};
    // The steps run from -40 for i = 0 to 40 for i = 8. All nine values differ, so two rows wired
    // to each other's parameters would show up in the comparison with want.
    for (int i = 0; i < 9; ++i)
        Widget<GUI::Param>(h.panel, names[i])->setValue(i * 10 - 40);
    ColorBalanceParams want;
    want.Shadows_Cyan_Red = -40;
    want.Shadows_Magenta_Green = -30;
    want.Shadows_Yellow_Blue = -20;
    want.Midtones_Cyan_Red = -10;
    want.Midtones_Magenta_Green = 0;
    want.Midtones_Yellow_Blue = 10;
    want.Highlights_Cyan_Red = 20;
    want.Highlights_Magenta_Green = 30;
    want.Highlights_Yellow_Blue = 40;
    EXPECT_EQ(CurrentAs<Adjustment_ColorBalance>(h).params(), want);
    ExpectRenderedAs(h, below);
    Widget<GUI::Param>(h.panel, "ap_yb3")->setValue(250);
    // The value moves from 40 to the limit of 100; it is clipped, not ignored.
    EXPECT_EQ(CurrentAs<Adjustment_ColorBalance>(h).params().Highlights_Yellow_Blue, 100) << "the row refuses 250";

    auto* box = Widget<QCheckBox>(h.panel, "chbPerserveLuminocity");
    // Kept only for its address. It is never dereferenced after the click, since the edit may have
    // released the object.
    const Adjustment* before = h.Current();
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(CurrentAs<Adjustment_ColorBalance>(h).params().Preserve_Luminocity);
    EXPECT_NE(h.Current(), before);
    ExpectRenderedAs(h, below);
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(CurrentAs<Adjustment_ColorBalance>(h).params().Preserve_Luminocity);
    // The method is back where it started, but the nine shifts still differ from the layer's first
    // state, so the bar goes on showing "Custom".
    EXPECT_EQ(PresetShown(*h.panel), QStringLiteral("Custom"));

    Presets::Preset::ptr_t preset;
    // The slot fills preset through the reference passed in Q_ARG. This works because the call is
    // direct and has finished before preset is used.
    QMetaObject::invokeMethod(h.panel, "Preset_GetParams", Q_ARG(Ilvex::Document::Presets::Preset::ptr_t&, preset));
    SettingsMap map;
    {
        // The braces end the writing group before a reading group is opened on the same map and
        // name.
        SettingsGroupRW group(&map, QStringLiteral("PresetData"));
        preset->Save(group);
    }
    const SettingsGroupRO group(&map, QStringLiteral("PresetData"));
    QStringList keys = group.childKeys();
    // Sorting makes the comparison independent of the order in which the group returns its keys;
    // the expected list is alphabetical for the same reason.
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"Highlights_Cyan_Red", "Highlights_Magenta_Green", "Highlights_Yellow_Blue",
                                 "Midtones_Cyan_Red", "Midtones_Magenta_Green", "Midtones_Yellow_Blue",
                                 "Preserve_Luminocity", "Shadows_Cyan_Red", "Shadows_Magenta_Green",
                                 "Shadows_Yellow_Blue"}));
    EXPECT_TRUE(group.childGroups().isEmpty());
    // A new preset of the panel's own kind is loaded from the saved keys and compared with the
    // original. Values such as the 100 in Highlights_Yellow_Blue must come through the settings
    // for the two to be equal.
    const Presets::Preset::ptr_t read = h.panel->GetPresetBar()->presets()->CreatePreset();
    read->Load(group);
    EXPECT_TRUE(read->IsEqual(*preset));
    h.Accept(true);
}
