// The Curves panel through its owner: the shared protocol rows, the channel
// items of each colour model, channel switching, spline and pen modes with
// smoothing, the range slider's limits, presets that carry their colour
// space, the four eyedroppers on known colours against the arithmetic of
// the picks, the automatic correction against ComputeAutoCorrection and the
// image window's tool handed back.

#include "PanelProtocol.h"

#include "document/adjust/AutoColor.h"
#include "document/adjust/kinds/Curves.h"
#include "document/adjust/panels/ACCOptionsDlg.h"
#include "document/adjust/panels/CurvesPanel.h"
#include "document/adjust/presets/PresetsDialog.h"
#include "document/adjust/widgets/CurvesWidget.h"
#include "document/adjust/widgets/FixedBoxFrame.h"

#include "dataview/tools/EyeDropperTool.h"
#include "dataview/tools/PreviewRectTool.h"
#include "dataview/window/ImageWindow.h"
#include "gpu/FastViewport.h"
#include "gui/RangeGradientSlider.h"
#include "kernel/IlvexApplication.h"
#include "kernel/SettingsXML.h"
#include "style/StyleTestApp.h"

#include <QPushButton>
#include <QToolButton>

#include <cmath>

using namespace PanelTest;
using Ilvex::DataStorage::ColorExchange;

namespace {

// GoogleTest takes ownership of both environments, so the pointers exist just to run these calls
// during static initialisation. Set-up follows the order of registration, so the preset folders
// are in place before the application environment starts, and tear-down runs the other way round.
const auto* const folders = ::testing::AddGlobalTestEnvironment(new PresetFolders);
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("doc_curvespanel_test"));

// A colour model is passed as a bit mask with bit ChannelId set for each channel it has. The
// channel table below expects ids 9, 10 and 11 for L, a and b, which gives 0xE00.
const std::uint32_t Lab = (1u << ChannelId_L) | (1u << ChannelId_A) | (1u << ChannelId_B);

// Builds a new adjustment on each call, so hosts made from the same curves never share an object
// and one test's edits cannot reach another.
Adjustment::ptr_t CurvesWith(const CurvesMap& curves)
{
    auto* a = new Adjustment_Curves;
    a->curves = curves;
    return Adjustment::ptr_t(a);
}

// Sets just the points; the mode and the table keep the record's defaults.
CurveRecord Spline(CurvePoints p)
{
    CurveRecord r;
    r.points = std::move(p);
    return r;
}

// The cast gives null when the panel is of another class, and the callers dereference the result
// at once, so use it just with hosts that were built from a Curves adjustment.
Adj_CurvesUI* Curves(PanelHost& h)
{
    return qobject_cast<Adj_CurvesUI*>(h.panel);
}

// Looks the channel up by the id stored as item data, because the position of an id differs
// between colour models: Cyan has id 5 but is item 1. An id the box lacks makes findData return -1
// and leaves the box without a current item.
void SelectChannel(QWidget* panel, int id)
{
    auto* box = Widget<QComboBox>(panel, "cbChannel");
    box->setCurrentIndex(box->findData(id));
}

// The protocol row: the Red curve's point at input 0.5, output value / 100.
const PanelCase Row{"Curves",
                    [] { return CurvesWith({{ChannelId_Red, Spline({{0, 0}, {0.5f, 0.3f}, {1, 1}})}}); },
                    [](QWidget* panel, double v) {
                        // Red has to be chosen first: the panel ignores a report from a curve that
                        // is not the chosen channel's. The input 0.5 hits the existing inner
                        // point, so the value 70 moves it from 0.3 to 0.7 and adds no second
                        // point.
                        SelectChannel(panel, ChannelId_Red);
                        Widget<GUI::CurvesWidget>(panel, "curveBox")->SetPointAt(0.5f, float(v / 100.0));
                    },
                    30, 70};

// Checks a spline record: a pen curve fails here because its mode flag is off and it carries a
// table. Coordinates are compared within 1e-6, since they have been through float arithmetic.
void ExpectCurve(const CurvesMap& curves, int key, const CurvePoints& want)
{
    SCOPED_TRACE("channel " + std::to_string(key));
    const auto it = curves.find(key);
    // A failed ASSERT in a helper returns from the helper alone. That keeps the iterator from
    // being dereferenced at the end of the map, but the calling test goes on.
    ASSERT_NE(it, curves.end());
    EXPECT_TRUE(it->second.splineMode);
    EXPECT_TRUE(it->second.table.empty());
    ASSERT_EQ(it->second.points.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
        EXPECT_NEAR(it->second.points[k].x, want[k].x, 1e-6) << "point " << k;
        EXPECT_NEAR(it->second.points[k].y, want[k].y, 1e-6) << "point " << k;
    }
}

// A host with an image window, so that the eyedroppers can take over its
// tool.
struct PickHost : PanelHost {
    // The window is a member of this struct, so it does not exist yet while the base is
    // constructed. It is therefore handed over in the body, and before Start, so that the panel
    // has it from the beginning of its transaction.
    explicit PickHost(std::uint32_t colours, const CurvesMap& start = {})
        : PanelHost(PanelDocument(CurvesWith(start), colours, DataStorage::ChannelType_UInt8, Size,
                                  [colours](PixelPlane& p) { Gradient(p, colours); }))
    {
        ws.SetImageWindow(&window);
        Start();
    }
    // The window member is destroyed after this body and before the PanelHost base. A panel still
    // running must therefore end here, while it can hand the tool back to a living window, and the
    // workspace must drop its pointer to the window.
    ~PickHost()
    {
        if (panel && started && !accepted)
            Accept(false);
        ws.SetImageWindow(nullptr);
    }
    // Clicks the button to arm the eyedropper, then passes the colour straight to the panel, so
    // the result depends on the given numbers and not on the pixels of the gradient. The button is
    // a toggle: picking twice in a row with the same one would switch it off, and the ASSERT would
    // return before the colour is sent.
    void Pick(const char* button, const ColorExchange& colour)
    {
        Widget<QToolButton>(panel, button)->click();
        ASSERT_EQ(window.GetTool(), Curves(*this)->GetEyeDropper());
        Curves(*this)->OnClickColor(colour, IPoint(3, 4));
    }
    DataView::ImageWindow window;
};

// The components lie in channel order, which the gray point test relies on when it reads values[id
// - ChannelId_Red]; Blue, with id 4, is at 4 - 2 = 2.
ColorExchange Rgb(float r, float g, float b)
{
    ColorExchange c(ColorSpace_RGB);
    c.values[0] = r;
    c.values[1] = g;
    c.values[2] = b;
    c.values[3] = 1;
    return c;
}

// The curves of a CMYK document run against these values: a component v is expected at input 1 -
// v, so a cyan of 0.3 lands at 0.7.
ColorExchange Cmyk(float c, float m, float y, float k)
{
    ColorExchange x(ColorSpace_CMYK);
    x.values[0] = c;
    x.values[1] = m;
    x.values[2] = y;
    x.values[3] = k;
    x.values[4] = 1;
    return x;
}

// The gray point's middle point in double precision: where the power curve
// through p0 and p1 that maps the clamped sample to the level R reaches
// half the output.
CurvePoint GrayMiddle(CurvePoint p0, CurvePoint p1, double v, double R)
{
    // The sample is held 0.0315 inside both ends, so t stays strictly between 0 and 1 and the
    // middle point cannot fall on an end point. This needs ends more than 0.063 apart; otherwise
    // lo would pass hi.
    const double lo = p0.x + 0.0315, hi = p1.x - 0.0315;
    const double vv = v < lo ? lo : std::min(v, hi);
    // R must lie strictly between 0 and 1, because log2 of 1 is a zero divisor and log2 of 0 is
    // infinite; the caller handles those two levels itself. Example: ends at 0.1 and 0.9, v = 0.7
    // and R = 0.526 give t = 0.75, an exponent of about 1.079 and a middle x of about 0.687.
    const double t = (vv - p0.x) / (p1.x - p0.x);
    // 2^(log2 t / -log2 R) = t^(1 / -log2 R)
    return {float(p0.x + (p1.x - p0.x) * std::pow(t, 1.0 / -std::log2(R))), float((p0.y + p1.y) * 0.5)};
}

} // namespace

TEST(CurvesPanel, ProtocolRow)
{
    CheckStartChangeRenderAndCommit(Row);
    CheckEndingsWithoutAChangeRollBack(Row);
    CheckDefaultsAndPresets(Row);
    CheckProgramSetValuesAreSilent(Row);
}

TEST(CurvesPanel, ChannelItemsFollowTheColourModel)
{
    struct Case {
        const char* what;
        std::uint32_t colours;
        std::vector<std::pair<QString, int>> items;
        int current;
    };
    // The ids are spelled as numbers, so renumbering the channel enum makes this test fail. Id 0
    // is the composite, which RGB and CMYK have; Lab and Gray have none and start on their own
    // first channel, 9 and 1.
    const Case cases[] = {
        {"RGB", RGB, {{"RGB", 0}, {"Red", 2}, {"Green", 3}, {"Blue", 4}}, 0},
        {"CMYK", CMYK, {{"CMYK", 0}, {"Cyan", 5}, {"Magenta", 6}, {"Yellow", 7}, {"Black", 8}}, 0},
        {"Lab", Lab, {{"L", 9}, {"a", 10}, {"b", 11}}, 9},
        {"Gray", Gray, {{"Gray", 1}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PanelHost h(PanelDocument(CurvesWith({}), c.colours, DataStorage::ChannelType_UInt8, Size, nullptr));
        h.Start();
        auto* box = Widget<QComboBox>(h.panel, "cbChannel");
        ASSERT_EQ(box->count(), int(c.items.size()));
        for (int i = 0; i < box->count(); ++i) {
            EXPECT_EQ(box->itemText(i).toLower(), c.items[std::size_t(i)].first.toLower());
            EXPECT_EQ(box->itemData(i).toInt(), c.items[std::size_t(i)].second);
            // The curve index in the widget equals the item's position in the box, not the channel
            // id: L with id 9 is curve 0.
            EXPECT_EQ(Adj_CurvesUI::CurveIndexOf(c.colours, c.items[std::size_t(i)].second), i);
        }
        EXPECT_EQ(Widget<GUI::CurvesWidget>(h.panel, "curveBox")->GetCurveCount(), int(c.items.size()));
        EXPECT_EQ(Curves(h)->GetCurrentChannel(), c.current);
        EXPECT_EQ(Widget<QToolButton>(h.panel, "btnGrayPoint")->isEnabled(), c.colours == RGB || c.colours == CMYK);
    }
    // The first curve that is not the identity is the current one.
    PanelHost h(PanelDocument(CurvesWith({{ChannelId_Red, Spline({{0, 0}, {1, 1}})},
                                          {ChannelId_Green, Spline({{0, 0.2f}, {1, 1}})}}),
                              RGB, DataStorage::ChannelType_UInt8, Size, nullptr));
    // Red has a record here, but its points are the identity, so having a record is not enough to
    // be chosen. Green is curve 2, after the composite and Red.
    h.Start();
    EXPECT_EQ(Curves(h)->GetCurrentChannel(), int(ChannelId_Green));
    EXPECT_EQ(Widget<QComboBox>(h.panel, "cbChannel")->currentText(), QStringLiteral("Green"));
    EXPECT_EQ(Widget<GUI::CurvesWidget>(h.panel, "curveBox")->GetCurrentCurve(), 2);
}

TEST(CurvesPanel, ChannelSwitchEditsTheChosenCurveOnly)
{
    Host h(Row);
    h.Start();
    auto* box = Widget<GUI::CurvesWidget>(h.panel, "curveBox");
    SelectChannel(h.panel, ChannelId_Blue);
    EXPECT_EQ(box->GetCurrentCurve(), 3);
    box->SetPointAt(0.25f, 0.75f);
    // Another curve's report is ignored.
    box->SetCurrentCurve(1);
    // The widget now edits curve 1 while the combo box still says Blue. The panel must drop this
    // report: neither the Blue record nor the Red one may take the point at 0.25.
    box->SetPointAt(0.25f, 0.1f);
    const CurvesMap& w = Curves(h)->GetWorkingCurves();
    ExpectCurve(w, ChannelId_Blue, {{0, 0}, {0.25f, 0.75f}, {1, 1}});
    ExpectCurve(w, ChannelId_Red, {{0, 0}, {0.5f, 0.3f}, {1, 1}});
    // A channel nobody edited gets no record at all, not an identity one.
    EXPECT_EQ(w.count(ChannelId_Green), 0u);
    // Shown again with its points when chosen again.
    SelectChannel(h.panel, ChannelId_Red);
    EXPECT_EQ(box->GetCurrentCurve(), 1);
    // The ignored edit put a point at 0.25 into the widget's own copy of this curve. Finding three
    // points and not four shows that choosing the channel reloads the widget from the working
    // curves.
    ASSERT_EQ(box->GetCurve(1).points.size(), 3u);
    EXPECT_FLOAT_EQ(box->GetCurve(1).points[1].y, 0.3f);
    h.Accept(false);
}

TEST(CurvesPanel, PenModeSmoothingAndBackToSpline)
{
    Host h(Row);
    h.Start();
    SelectChannel(h.panel, ChannelId_Red);
    auto* box = Widget<GUI::CurvesWidget>(h.panel, "curveBox");
    auto* slider = Widget<GUI::RangeGradientSlider>(h.panel, "slRange");
    // The two handles stand for the curve's end points. A free-hand table has no such points, so
    // the slider is emptied and disabled in pen mode.
    EXPECT_EQ(slider->count(), 2);
    EXPECT_FALSE(Widget<QPushButton>(h.panel, "btnSmooth")->isEnabled());
    Widget<QToolButton>(h.panel, "btnPenMode")->click();
    // This is a reference to the live working record, so the checks on red further down see later
    // edits without fetching it again.
    const CurveRecord& red = Curves(h)->GetWorkingCurves().at(ChannelId_Red);
    EXPECT_FALSE(red.splineMode);
    EXPECT_EQ(box->GetCurveMode(1), GUI::CurvesWidget::FreehandMode);
    EXPECT_EQ(slider->count(), 0);
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_TRUE(Widget<QPushButton>(h.panel, "btnSmooth")->isEnabled());
    EXPECT_FALSE(Widget<QToolButton>(h.panel, "btnBlackPoint")->isEnabled());
    // Draw a spike as a table and smooth it: the record follows the editor.
    std::vector<float> spike(256, 0.0f);
    spike[128] = 0.7f;
    box->SetCurveTable(1, spike);
    ASSERT_EQ(red.table.size(), box->GetCurve(1).table.size());
    // The widget stores rows as integers scaled to its own height, so the peak is read back from
    // it and not derived from 0.7.
    const int top = box->GetCurve(1).table[128];
    Widget<QPushButton>(h.panel, "btnSmooth")->click();
    // Smoothing averages seven columns. The six neighbours of the spike are zero, so the column
    // keeps a seventh of the peak, rounded: a peak of 178 would give 25.
    EXPECT_EQ(box->GetCurve(1).table[128], int(std::lround(top / 7.0)));
    std::vector<float> shown;
    box->GetCurveTable(1, shown);
    EXPECT_EQ(red.table, shown);
    EXPECT_FALSE(h.Current()->IsEqual(*Row.make())) << "the free-hand table reached the layer";
    // Clicking the mode already on keeps the button checked and changes nothing.
    Widget<QToolButton>(h.panel, "btnPenMode")->click();
    EXPECT_TRUE(Widget<QToolButton>(h.panel, "btnPenMode")->isChecked());
    Widget<QToolButton>(h.panel, "btnSplineMode")->click();
    EXPECT_TRUE(Curves(h)->GetWorkingCurves().at(ChannelId_Red).splineMode);
    // How many points the way back to a spline yields depends on how the table is fitted, so the
    // check asks just for the two ends that a curve needs.
    EXPECT_GE(Curves(h)->GetWorkingCurves().at(ChannelId_Red).points.size(), 2u);
    EXPECT_EQ(slider->count(), 2);
    h.Accept(false);
}

TEST(CurvesPanel, RangeSliderMovesTheEndPointsAndStopsShortOfTheNeighbour)
{
    Host h(Row);
    h.Start();
    SelectChannel(h.panel, ChannelId_Red);
    auto* slider = Widget<GUI::RangeGradientSlider>(h.panel, "slRange");
    // Calls the slot directly with a position beyond the inner point at 0.5. The end point has to
    // stop 0.01 short of it, at 0.49, and the panel has to write that limited value back to the
    // slider handle.
    Curves(h)->OnCurvesSliderChanged(0, 0.9f);
    EXPECT_FLOAT_EQ(slider->position(0), 0.5f - 0.01f);
    ExpectCurve(Curves(h)->GetWorkingCurves(), ChannelId_Red, {{0.49f, 0}, {0.5f, 0.3f}, {1, 1}});
    // The upper end may go down to 0.51 here, so 0.8 is taken unchanged.
    Curves(h)->OnCurvesSliderChanged(1, 0.8f);
    EXPECT_FLOAT_EQ(slider->position(1), 0.8f);
    ExpectCurve(Curves(h)->GetWorkingCurves(), ChannelId_Red, {{0.49f, 0}, {0.5f, 0.3f}, {0.8f, 1}});
    EXPECT_EQ(PresetShown(*h.panel), QStringLiteral("Custom"));
    h.Accept(false);
}

TEST(CurvesPanel, PresetsCarryTheirColourSpace)
{
    Presets::Preset::ptr_t rgbPreset;
    {
        Host h(Row);
        h.Start();
        // The slot is found by name and by the spelled parameter type, so the text in Q_ARG must
        // match its declaration. Within one thread the call is direct, and the slot fills
        // rgbPreset through the reference. If no slot matches, the pointer stays null, which the
        // ASSERT after the block catches.
        QMetaObject::invokeMethod(h.panel, "Preset_GetParams", Q_ARG(Ilvex::Document::Presets::Preset::ptr_t&, rgbPreset));
        h.Accept(false);
    }
    ASSERT_FALSE(rgbPreset.isNull());
    // The numbers used for colour spaces in these tests are 1 for Gray, 2 for RGB, 3 for CMYK and
    // 4 for Lab.
    EXPECT_EQ(static_cast<const Adj_CurvesUIPreset&>(*rgbPreset).colorSpace, 2);
    // Stored and read back with its "ColorSpace".
    SettingsMap map;
    {
        SettingsGroupRW g(&map, QStringLiteral("P"));
        rgbPreset->Save(g);
    }
    EXPECT_EQ(map.value(QStringLiteral("P/ColorSpace")).toInt(), 2);
    Adj_CurvesUIPreset read(CurvesWith({}));
    read.Load(SettingsGroupRO(&map, QStringLiteral("P")));
    EXPECT_EQ(read.colorSpace, 2);
    EXPECT_TRUE(read.IsEqual(*rgbPreset));
    // Without a colour space nothing is read.
    map.setValue(QStringLiteral("P/ColorSpace"), 0);
    // The curve entries saved above are still in the map; just the colour space was set to 0. A
    // default preset therefore shows that Load stops at the missing space and does not take curves
    // it cannot place.
    Adj_CurvesUIPreset none(CurvesWith({}));
    none.Load(SettingsGroupRO(&map, QStringLiteral("P")));
    EXPECT_TRUE(none.IsDefault());

    // A CMYK document refuses it, with a message unless silenced.
    PanelHost h(PanelDocument(CurvesWith({}), CMYK, DataStorage::ChannelType_UInt8, Size, nullptr));
    h.Start();
    QStringList messages;
    // dialogs() returns a reference to shared callbacks. The replacement captures the local
    // message list by reference, so the saved copy has to go back before this test's locals are
    // gone.
    const PresetsDialogs saved = PresetsDialog::dialogs();
    PresetsDialog::dialogs().critical = [&](QWidget*, const QString&, const QString& text) { messages << text; };
    bool valid = true;
    // The first argument asks for silence: the verdict must still be false, but no message may
    // appear. The second call passes false and must produce the text.
    Curves(h)->Preset_Validate(true, rgbPreset.get(), valid);
    EXPECT_FALSE(valid);
    EXPECT_TRUE(messages.isEmpty());
    Curves(h)->Preset_Validate(false, rgbPreset.get(), valid);
    EXPECT_FALSE(valid);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Incompatible Color Space")});
    // Through the preset bar: the RGB preset is not applied.
    Presets* presets = h.panel->GetPresetBar()->presets();
    presets->Add(QStringLiteral("RGB only"), rgbPreset);
    auto* bar = h.panel->GetPresetBar();
    const int item = bar->form().cbPresets->findData(QStringLiteral("RGB only"));
    ASSERT_GE(item, 0);
    bar->form().cbPresets->setCurrentIndex(item);
    // Setting the index from code does not emit Qt's activated signal, which is kept for the
    // user's choice, so the slot is called by hand.
    bar->OnCbPresets_activated(item);
    EXPECT_TRUE(Curves(h)->GetWorkingCurves().empty());
    // One message came from the direct call that was not silenced, the other from the preset bar.
    EXPECT_EQ(messages.size(), 2);
    // Its own model's preset is fine.
    Widget<GUI::CurvesWidget>(h.panel, "curveBox")->SetPointAt(0.5f, 0.8f);
    Presets::Preset::ptr_t cmykPreset;
    QMetaObject::invokeMethod(h.panel, "Preset_GetParams", Q_ARG(Ilvex::Document::Presets::Preset::ptr_t&, cmykPreset));
    EXPECT_EQ(static_cast<const Adj_CurvesUIPreset&>(*cmykPreset).colorSpace, 3);
    // valid is still false from the refusal above, so the validator has to write true itself and
    // cannot just leave the argument alone.
    Curves(h)->Preset_Validate(true, cmykPreset.get(), valid);
    EXPECT_TRUE(valid);
    presets->Remove(QStringLiteral("RGB only"));
    PresetsDialog::dialogs() = saved;
    h.Accept(false);
}

TEST(CurvesPanel, BlackAndWhitePointPicks)
{
    struct Case {
        const char* what;
        std::uint32_t colours;
        // The chosen channel matters for CMYK: a pick made on Cyan changes Cyan, Magenta and
        // Yellow and leaves Black, while one made on Black changes Black alone.
        int channel;
        const char* button;
        ColorExchange colour;
        std::vector<std::pair<int, CurvePoints>> want;
        // Channels that must have no record at all after the pick.
        std::vector<int> untouched;
    };
    // Black and white ends stay at least 0.063 apart. In RGB a black pick of 0.95 is held at 1 -
    // 0.063 = 0.937, and a white pick of 0.01 is raised to 0.063 because the black end is already
    // at 0. CMYK samples are inverted first: black 0.75 gives a white end at 0.25.
    const Case cases[] = {
        {"RGB black", RGB, 0, "btnBlackPoint", Rgb(0.2f, 0.5f, 0.95f),
         {{0, {{0, 0}, {1, 1}}},
          {ChannelId_Red, {{0.2f, 0}, {1, 1}}},
          {ChannelId_Green, {{0.5f, 0}, {1, 1}}},
          {ChannelId_Blue, {{0.937f, 0}, {1, 1}}}},
         {}},
        {"RGB white", RGB, 0, "btnWhitePoint", Rgb(0.01f, 0.5f, 0.9f),
         {{ChannelId_Red, {{0, 0}, {0.063f, 1}}},
          {ChannelId_Green, {{0, 0}, {0.5f, 1}}},
          {ChannelId_Blue, {{0, 0}, {0.9f, 1}}}},
         {}},
        {"CMYK black on Cyan", CMYK, ChannelId_Cyan, "btnBlackPoint", Cmyk(0.3f, 0.6f, 0.1f, 0.5f),
         {{ChannelId_Cyan, {{0.7f, 0}, {1, 1}}},
          {ChannelId_Magenta, {{0.4f, 0}, {1, 1}}},
          {ChannelId_Yellow, {{0.9f, 0}, {1, 1}}}},
         {0, ChannelId_Black}},
        {"CMYK white on Black", CMYK, ChannelId_Black, "btnWhitePoint", Cmyk(0.3f, 0.6f, 0.1f, 0.75f),
         {{ChannelId_Black, {{0, 0}, {0.25f, 1}}}},
         {0, ChannelId_Cyan, ChannelId_Magenta, ChannelId_Yellow}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PickHost h(c.colours);
        SelectChannel(h.panel, c.channel);
        h.Pick(c.button, c.colour);
        const CurvesMap& w = Curves(h)->GetWorkingCurves();
        for (const auto& [key, points] : c.want)
            ExpectCurve(w, key, points);
        for (int key : c.untouched)
            EXPECT_EQ(w.count(key), 0u) << key;
        EXPECT_EQ(PresetShown(*h.panel), QStringLiteral("Custom"));
        // The layer must hold the same curves as the panel's own adjustment, so the pick was
        // published at once and not just stored in the working curves.
        EXPECT_TRUE(h.Current()->IsEqual(*h.panel->GetWritable()));
    }
    // The black point keeps the old white point when it lies further right.
    PickHost h(RGB, {{ChannelId_Red, Spline({{0.1f, 0}, {0.5f, 1}})}});
    // The new black end at 0.3 replaces the one at 0.1. The white end at 0.5 is more than 0.063
    // away and stays.
    h.Pick("btnBlackPoint", Rgb(0.3f, 0.2f, 0.2f));
    ExpectCurve(Curves(h)->GetWorkingCurves(), ChannelId_Red, {{0.3f, 0}, {0.5f, 1}});
    // The white pick at 0.32 comes too close to the black end at 0.3. The newly picked end wins,
    // and the black one is pushed back to 0.32 - 0.063 = 0.257.
    h.Pick("btnWhitePoint", Rgb(0.32f, 0.9f, 0.9f));
    ExpectCurve(Curves(h)->GetWorkingCurves(), ChannelId_Red, {{0.32f - 0.063f, 0}, {0.32f, 1}});
}

TEST(CurvesPanel, GrayPointPicks)
{
    struct Case {
        const char* what;
        ColorExchange colour;
    };
    const Case cases[] = {
        {"neutral mid gray", Rgb(0.5f, 0.5f, 0.5f)},
        {"warm", Rgb(0.7f, 0.5f, 0.3f)},
        {"dark blue", Rgb(0.02f, 0.1f, 0.6f)},
        {"white", Rgb(1, 1, 1)},
        {"black", Rgb(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A red curve with an inner point that the pick replaces.
        PickHost h(RGB, {{ChannelId_Red, Spline({{0.1f, 0.05f}, {0.4f, 0.6f}, {0.9f, 1}})}});
        h.Pick("btnGrayPoint", c.colour);
        // The target level is the root mean square of the three components, so a neutral gray of
        // 0.5 gives exactly its own value.
        const double R = std::sqrt((double(c.colour.values[0]) * c.colour.values[0] +
                                    double(c.colour.values[1]) * c.colour.values[1] +
                                    double(c.colour.values[2]) * c.colour.values[2]) / 3.0);
        const CurvesMap& w = Curves(h)->GetWorkingCurves();
        for (int id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue}) {
            // The pick keeps the end points a curve already has. Red starts with its own, while
            // Green and Blue have no record and use those of the identity.
            const CurvePoint p0 = id == ChannelId_Red ? CurvePoint{0.1f, 0.05f} : CurvePoint{0, 0};
            const CurvePoint p1 = id == ChannelId_Red ? CurvePoint{0.9f, 1} : CurvePoint{1, 1};
            // For black and white no power curve can be formed, so the pick leaves just the two
            // end points. Red's old inner point at 0.4 has to go here too.
            if (R < 1e-6 || std::fabs(R - 1) < 1e-6) {
                ExpectCurve(w, id, {p0, p1});
                continue;
            }
            const CurvePoint m = GrayMiddle(p0, p1, c.colour.values[id - ChannelId_Red], R);
            SCOPED_TRACE("channel " + std::to_string(id));
            const auto& pts = w.at(id).points;
            ASSERT_EQ(pts.size(), 3u);
            // The x value passes through a logarithm and a power, so it gets a small tolerance
            // against the double result; y is a plain average of the ends and must match as a
            // float.
            EXPECT_NEAR(pts[1].x, m.x, 2e-6);
            EXPECT_FLOAT_EQ(pts[1].y, m.y);
            EXPECT_FLOAT_EQ(pts[0].x, p0.x);
            EXPECT_FLOAT_EQ(pts[2].x, p1.x);
        }
        // Of the cases, just the neutral gray has a red of 0.5. Sample and level are equal there,
        // the exponent is 1, and Green stays a straight line with an explicit point in its middle.
        if (c.colour.values[0] == 0.5f) {
            ExpectCurve(w, ChannelId_Green, {{0, 0}, {0.5f, 0.5f}, {1, 1}});
        }
    }
}

TEST(CurvesPanel, AddPointOnTheCompositeSamplesTheRootMeanSquare)
{
    PickHost h(RGB);
    h.Pick("btnAddPoint", Rgb(0.3f, 0.4f, 0.5f));
    // For this colour the level is sqrt(0.5 / 3), about 0.408.
    const float v = std::sqrt((0.3f * 0.3f + 0.4f * 0.4f + 0.5f * 0.5f) / 3.0f);
    const auto& pts = Curves(h)->GetWorkingCurves().at(0).points;
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_FLOAT_EQ(pts[1].x, v);
    // On the identity the output is the input to within one row.
    EXPECT_NEAR(pts[1].y, v, 1.0 / 255);
    // A second pick on Green samples the green component.
    SelectChannel(h.panel, ChannelId_Green);
    // The add-point eyedropper is still armed from the first pick, so the colour goes straight to
    // the panel; Pick would click the button again and switch it off.
    Curves(h)->OnClickColor(Rgb(0.3f, 0.8f, 0.5f), IPoint(1, 1));
    EXPECT_FLOAT_EQ(Curves(h)->GetWorkingCurves().at(ChannelId_Green).points[1].x, 0.8f);
    // Picks outside the transaction change nothing.
    const CurvesMap before = Curves(h)->GetWorkingCurves();
    h.Accept(false);
    Curves(h)->OnClickColor(Rgb(0.1f, 0.1f, 0.1f), IPoint(1, 1));
    EXPECT_EQ(Curves(h)->GetWorkingCurves().size(), before.size());
}

TEST(CurvesPanel, AddPointDragMovesThePointByTheViewportHeight)
{
    PickHost h(RGB);
    // The drag is measured against the viewport's height, which is known only after the window has
    // been shown and laid out.
    h.window.resize(320, 240);
    h.window.show();
    QApplication::processEvents();
    GPU::FastViewport* viewport = h.window.GetActiveViewport();
    if (!viewport || viewport->GetSize().height <= 0)
        GTEST_SKIP() << "no laid-out viewport offscreen";
    const int vh = viewport->GetSize().height;
    SelectChannel(h.panel, ChannelId_Red);
    h.Pick("btnAddPoint", Rgb(0.4f, 0.5f, 0.5f)); // pressed at image row 4
    // Returns the points by value and reads the map anew on each call, so no reference is held
    // across an edit that may replace or remove points.
    const auto red = [&] { return Curves(h)->GetWorkingCurves().at(ChannelId_Red).points; };
    ASSERT_EQ(red().size(), 3u);
    const float u = red()[1].y;
    // A quarter of the viewport's height upwards raises the output by 0.25.
    Curves(h)->OnSelectColor(Rgb(0, 0, 0), IPoint(3, 4 - vh / 4));
    ASSERT_EQ(red().size(), 3u);
    EXPECT_FLOAT_EQ(red()[1].x, 0.4f);
    // Image rows grow downwards, so a negative distance raises the output. The integer quotient vh
    // / 4 appears in the move and in the expectation, so heights not divisible by four match as
    // well: 230 rows move by 57 and add 57 / 230.
    EXPECT_FLOAT_EQ(red()[1].y, u - float(-(vh / 4)) / float(vh));
    // Past the top (clamped to one height): the output leaves 0..1 and the
    // point goes.
    Curves(h)->OnSelectColor(Rgb(0, 0, 0), IPoint(3, 4 - 3 * vh));
    // Three heights count as one, so the output would be its start value plus 1, above the range,
    // and just the two end points remain.
    EXPECT_EQ(red().size(), 2u);
    // Only the add-point eyedropper drags.
    Widget<QToolButton>(h.panel, "btnBlackPoint")->click();
    const CurvesMap before = Curves(h)->GetWorkingCurves();
    Curves(h)->OnSelectColor(Rgb(0, 0, 0), IPoint(3, 0));
    EXPECT_EQ(Curves(h)->GetWorkingCurves().at(ChannelId_Red).points.size(), before.at(ChannelId_Red).points.size());
}

TEST(CurvesPanel, EyedroppersHandTheToolBack)
{
    PickHost h(RGB);
    DataView::PreviewRectTool preview;
    preview.SetRect(IRect(2, 3, 20, 10));
    h.window.SetTool(&preview);
    auto* black = Widget<QToolButton>(h.panel, "btnBlackPoint");
    auto* white = Widget<QToolButton>(h.panel, "btnWhitePoint");
    black->click();
    EXPECT_EQ(h.window.GetTool(), Curves(h)->GetEyeDropper());
    // While an eyedropper is active the popup carries the image window in this dynamic property.
    // It must be removed again afterwards, not set to null, since isValid() is checked below.
    EXPECT_EQ(h.popup->property("IgnoreWidget").value<QObject*>(), &h.window);
    EXPECT_TRUE(Curves(h)->GetFixedBox().IsShown());
    EXPECT_EQ(Curves(h)->GetEyeDropper()->GetSamplePlane()->size(), Size);
    // Another eyedropper takes over; the remembered tool stays the preview's.
    white->click();
    EXPECT_FALSE(black->isChecked());
    EXPECT_TRUE(white->isChecked());
    // A click on the active eyedropper's button switches it off. The preview tool must come back
    // even though two eyedroppers were used in turn, so the second one must not have remembered
    // the first one's tool.
    white->click();
    EXPECT_EQ(h.window.GetTool(), &preview);
    EXPECT_FALSE(h.popup->property("IgnoreWidget").isValid());
    EXPECT_FALSE(Curves(h)->GetFixedBox().IsShown());
    // Pen mode puts the tool back too.
    black->click();
    Widget<QToolButton>(h.panel, "btnPenMode")->click();
    EXPECT_EQ(h.window.GetTool(), &preview);
    EXPECT_FALSE(black->isChecked());
    EXPECT_EQ(Curves(h)->GetActiveEyeDropper(), nullptr);
    // And so does accepting.
    Widget<QToolButton>(h.panel, "btnSplineMode")->click();
    // Spline mode comes back first because pen mode disables the point buttons, and Qt ignores
    // click() on a disabled button.
    white->click();
    h.Accept(false);
    EXPECT_EQ(h.window.GetTool(), &preview);
    // The preview tool was declared after the host and is destroyed before it, so the window must
    // let go of it here.
    h.window.SetTool(nullptr);
}

TEST(CurvesPanel, AutoEqualsTheAutomaticCorrection)
{
    PickHost h(RGB);
    ASSERT_FALSE(Curves(h)->GetHistograms().empty());
    std::vector<int> ids;
    for (const Histogram& x : Curves(h)->GetHistograms())
        ids.push_back(x.channelId);
    // In the order counted, the composite (the colour sum) last.
    EXPECT_EQ(ids, (std::vector<int>{ChannelId_Red, ChannelId_Green, ChannelId_Blue, 0}));
    Widget<QPushButton>(h.panel, "btnAuto")->click();
    // The expected result is computed from the same stored options and the same histograms the
    // panel uses, so the test holds for whatever options are set. The settings group has to be the
    // one the panel reads.
    AutoColorOptions options;
    AutoColorOptions::Load(IlvexApplication::instance()->settingsGroup(QStringLiteral("Filters/Parameters/Curves")),
                           options);
    LevelsParamsMap levels;
    ComputeAutoCorrection(options, RGB, Curves(h)->GetHistograms(), levels);
    ASSERT_FALSE(levels.empty());
    const CurvesMap& w = Curves(h)->GetWorkingCurves();
    ASSERT_EQ(w.size(), levels.size());
    // Each correction becomes a straight line of two points. A source range of 0.1 to 0.9 mapped
    // to 0 and 1 would give {0.1, 0} and {0.9, 1}.
    for (const auto& [key, l] : levels)
        ExpectCurve(w, key, {{l.SrcDark, l.DstDark}, {l.SrcLight, l.DstLight}});
    EXPECT_FALSE(h.Current()->IsEqual(*CurvesWith({}))) << "the corrected curves reached the layer";

    // "Options..." cancelled after a preview restores the curves.
    SelectChannel(h.panel, ChannelId_Red);
    // Adds an inner point that an automatic correction never has. Two points during the preview
    // then prove that the correction was applied, and getting the inner point back proves that
    // cancelling restored the curves.
    Widget<GUI::CurvesWidget>(h.panel, "curveBox")->SetPointAt(0.5f, 0.9f);
    const CurvesMap before = Curves(h)->GetWorkingCurves();
    bool previewed = false;
    // Takes the place of the dialog's modal loop, which would otherwise wait for a user. Emitting
    // the signal acts as a changed option, and the return value acts as Cancel.
    Curves(h)->autoOptionsExec = [&](ACCOptionsDlg& d) {
        emit d.parametersChanged();
        previewed = !Curves(h)->GetWorkingCurves().at(ChannelId_Red).points.empty() &&
                    Curves(h)->GetWorkingCurves().at(ChannelId_Red).points.size() == 2;
        return int(QDialog::Rejected);
    };
    Widget<QPushButton>(h.panel, "btnAutoOptions")->click();
    EXPECT_TRUE(previewed);
    ASSERT_EQ(Curves(h)->GetWorkingCurves().size(), before.size());
    ExpectCurve(Curves(h)->GetWorkingCurves(), ChannelId_Red, before.at(ChannelId_Red).points);
}

TEST(CurvesPanel, CommitsNormalisedCurvesAndRecordsOnlyWhatRemains)
{
    // A composite curve gives every colour channel its own record.
    {
        Host h(Row);
        h.Start();
        SelectChannel(h.panel, 0);
        Widget<GUI::CurvesWidget>(h.panel, "curveBox")->SetPointAt(0.5f, 0.7f);
        // This reads the curves as published to the layer, not the working ones. Green and Blue
        // were never edited, yet they must have records here because the composite affects them.
        const auto& published = static_cast<const Adjustment_Curves&>(*h.Current()).curves;
        for (int id : {0, int(ChannelId_Red), int(ChannelId_Green), int(ChannelId_Blue)})
            EXPECT_EQ(published.count(id), 1u) << id;
        h.Accept(false);
    }
    // Red edited back to the identity: committed, nothing recorded.
    Host h(Row);
    int commands = 0;
    h.panel->SetRecording(true);
    QObject::connect(h.panel, &BaseAutomationUI::WriteCommand, [&] { ++commands; });
    // Counted before Start, so that the commit shows up as exactly one more state.
    const int states = HistoryStates(h.ws);
    h.Start();
    SelectChannel(h.panel, ChannelId_Red);
    Widget<GUI::CurvesWidget>(h.panel, "curveBox")->SetPointAt(0.5f, 2.0f); // removes the point
    EXPECT_TRUE(static_cast<const Adjustment_Curves&>(*h.Current()).curves.empty());
    h.Accept(true);
    EXPECT_EQ(HistoryStates(h.ws), states + 1);
    // The commit still adds its history state, but with no curve left there is nothing to record
    // as a command.
    EXPECT_EQ(commands, 0);
}

namespace {

// Inherits the constructor and makes Read publicly callable, so the test can load a preset file
// directly.
struct ReadableCurvesPresets : tAdjustPresets<Adjustment_Curves, Adj_CurvesUIPreset> {
    using tAdjustPresets::tAdjustPresets;
    using Presets::Read;
};

} // namespace

TEST(CurvesPanel, PresetFilesReadWithTheirColourSpaces)
{
    ReadableCurvesPresets presets("Curves");
    for (const char* file : {"curves_rgb_colorspace.presets", "curves_cmyk_lab_gray.presets"}) {
        const auto store = Presets::OpenFile(QStringLiteral(ILVEX_PRESET_SEEDS "/") + QString::fromLatin1(file));
        ASSERT_TRUE(store);
        presets.Read(*store, false);
    }
    // Returns -1 for a name that was not kept, which cannot be confused with the colour spaces 1
    // to 4.
    const auto space = [&](const char* name) {
        const Presets::Preset::ptr_t p = presets.Find(QString::fromLatin1(name));
        return p ? static_cast<const Adj_CurvesUIPreset&>(*p).colorSpace : -1;
    };
    // The explicit return type avoids copying the map. The reference points into a preset owned by
    // the store, so it lasts as long as that preset is kept there, and the name must exist because
    // the result of Find is dereferenced unchecked.
    const auto curves = [&](const char* name) -> const CurvesMap& {
        return static_cast<const Adjustment_Curves&>(
                   *static_cast<const Adj_CurvesUIPreset&>(*presets.Find(QString::fromLatin1(name))).params)
            .curves;
    };
    EXPECT_EQ(space("Contrast S"), 2);
    ExpectCurve(curves("Contrast S"), 0, {{0, 0}, {0.25f, 0.17f}, {0.75f, 0.86f}, {1, 1}});
    ExpectCurve(curves("Contrast S"), ChannelId_Red, {{0, 0}, {0.5f, 0.55f}, {1, 1}});
    EXPECT_EQ(space("Cool shadows"), 2);
    // A stored table keeps its own length: five values stay five and are not resampled on reading.
    EXPECT_EQ(curves("Cool shadows").at(ChannelId_Green).table, (std::vector<float>{0, 0.2f, 0.45f, 0.7f, 1}));
    EXPECT_EQ(space("Ink lift"), 3);
    EXPECT_EQ(space("Lab bright"), 4);
    EXPECT_EQ(space("Gray table"), 1);
    // Without a colour space no curve is read: a default preset, not kept.
    EXPECT_EQ(space("No space"), -1);
    // Points stop at the first one out of order; an unreadable table is none.
    ExpectCurve(curves("Bad points"), ChannelId_Red, {{0, 0}, {0.5f, 0.9f}});
    EXPECT_EQ(curves("Bad points").count(ChannelId_Blue), 0u);

    // An RGB document takes the RGB presets only.
    PanelHost h(PanelDocument(CurvesWith({}), RGB, DataStorage::ChannelType_UInt8, Size, nullptr));
    h.Start();
    for (const auto& [name, want] : std::vector<std::pair<const char*, bool>>{
             {"Contrast S", true}, {"Ink lift", false}, {"Lab bright", false}, {"Gray table", false}}) {
        // Starts as the opposite of the expected answer, so a validator that leaves the argument
        // untouched fails in both directions.
        bool valid = !want;
        Curves(h)->Preset_Validate(true, presets.Find(QString::fromLatin1(name)).get(), valid);
        EXPECT_EQ(valid, want) << name;
    }
}
