// The Levels panel through its owner: the protocol rows; the channel list
// of each colour model and the channel it starts on; spin boxes and handles
// in step (typed levels, dragged handles, the midtone); the three
// eyedroppers, picking from a known image through the image window, with
// the gray point on input points lying on one spot; Auto and the options
// dialog against the automatic correction run directly; presets that carry
// their colour model; the histograms and their pictures (CMYK mirrored);
// the published form of the map.

#include "PanelProtocol.h"

#include "document/adjust/panels/ACCOptionsDlg.h"
#include "document/adjust/panels/DrawHistogramImage.h"
#include "document/adjust/panels/LevelsPanel.h"
#include "document/adjust/widgets/FixedBoxFrame.h"

#include "../../dataview/WindowTestSupport.h"

#include "cmm/converters/ColorExchange.h"
#include "dataview/tools/EyeDropperTool.h"
#include "dataview/tools/PreviewRectTool.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"
#include "gui/IlvexSpinBox.h"
#include "gui/RangeGradientSlider.h"
#include "kernel/IlvexApplication.h"
#include "style/StyleTestApp.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

using namespace PanelTest;
using DataStorage::ColorExchange;

namespace {

// Runs while the file's globals are initialised, ahead of the two registrations below, because
// globals in one file are initialised in the order they are written. The comma expression exists
// to make a plain function call usable as an initialiser, and the stored value is just true.
const bool prepared = (DataView::WindowTest::PrepareEnvironment(), true);
// GoogleTest takes ownership of both registered environments, sets them up in the order of
// registration and tears them down in reverse. The preset folders are therefore in place before
// the application environment starts.
const auto* const folders = ::testing::AddGlobalTestEnvironment(new PresetFolders);
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("doc_levelspanel_test"));

// The three ids are consecutive (2, 3 and 4 in the channel list test), and the point tests below
// rely on that when they write Red + i for the i-th colour component.
constexpr int Red = ChannelId_Red, Green = ChannelId_Green, Blue = ChannelId_Blue;
// One bit per channel id, in the same form as the RGB, CMYK and Gray sets used below. With ids 9,
// 10 and 11 this is 512 + 1024 + 2048 = 3584.
const std::uint32_t Lab = (1u << ChannelId_L) | (1u << ChannelId_A) | (1u << ChannelId_B);

// Wraps a settings map in a Levels adjustment that the returned pointer owns. Keys are channel
// ids, with 0 standing for the composite.
Adjustment::ptr_t LV(const LevelsParamsMap& map)
{
    auto* a = new Adjustment_Levels;
    a->params = map;
    return Adjustment::ptr_t(a);
}

// Same keys, every value within 1e-6.
bool Same(const LevelsParamsMap& a, const LevelsParamsMap& b)
{
    // The size test has to come first, because this form of std::equal reads as many elements from
    // b as a holds. Both maps iterate in ascending key order, so equal key sets line up pair by
    // pair.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
               return x.first == y.first && x.second.Matches(y.second);
           });
}

// Argument order is input black, input white, gamma, output black, output white. Entry(0, 1, 1, 0,
// 1) is therefore the identity, and most rows below change one number of it.
LevelsParams Entry(float sd, float sl, float g, float dd, float dl) { return LevelsParams{sd, sl, g, dd, dl}; }

// Stop 0 of the input slider is black, 1 the midtone and 2 white. The level goes to whichever
// channel the panel currently shows, so the caller has to select that channel first.
void SetInBlack(QWidget* p, double v) { Widget<GUI::RangeGradientSlider>(p, "sliderIn")->setPosition(0, float(v)); }
void SetOutWhite(QWidget* p, double v)
{
    // The output slider has two stops and no midtone, so white is stop 1 here, not 2.
    Widget<GUI::RangeGradientSlider>(p, "sliderOut")->setPosition(1, float(v));
}

// In both rows the first number repeats the level already in the start map and the second is a
// different one. The rows do not pick a channel: the first depends on the panel opening on Red
// because red is the changed entry, the second on it opening on the composite.
const PanelCase Cases[] = {
    {"Levels, red input black", [] { return LV({{Red, Entry(0.1f, 1, 1, 0, 1)}}); }, SetInBlack, 0.1, 0.3},
    {"Levels, composite output white", [] { return LV({{0, Entry(0, 1, 1, 0, 0.9f)}}); }, SetOutWhite, 0.9, 0.6},
};

// The cast is unchecked and holds because the hosts in this file are built around a Levels
// adjustment.
Adj_LevelsUI* UI(PanelHost& h) { return static_cast<Adj_LevelsUI*>(h.panel); }

// Gives a reference to the panel's own map and not a snapshot. A test that compares before and
// after must copy the result into a LevelsParamsMap by value, otherwise it compares the map with
// itself.
const LevelsParamsMap& Working(PanelHost& h) { return static_cast<const Adjustment_Levels&>(h.panel->GetParams()).params; }

LevelsParams At(PanelHost& h, int id)
{
    // A channel without an entry reads as the identity. Using find keeps a missing key from being
    // added, which matters because several tests check the exact number of entries.
    const auto it = Working(h).find(id);
    return it == Working(h).end() ? LevelsParams() : it->second;
}

// Patches of known colours, 10 pixels wide each, over the whole height.
const QColor Patches[] = {QColor(200, 100, 50), QColor(255, 255, 255), QColor(128, 128, 128), QColor(30, 60, 90),
                          QColor(0, 0, 0),      QColor(90, 200, 140)};

// Fills the plane with vertical stripes of the patch colours. The channels present receive red,
// green and blue in ascending id order, so on an RGB plane a pixel carries exactly its patch's
// colour.
void PaintPatches(PixelPlane& plane, std::uint32_t colours)
{
    const ISize s = Size;
    int k = 0;
    for (int id = 1; id < 13; ++id) {
        // Skipped ids do not advance k, so the first channel that is present gets the red
        // component whatever its id is.
        if (!(colours & (1u << id)))
            continue;
        std::vector<std::uint8_t> v(std::size_t(s.width * s.height));
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                // Columns 0 to 9 show patch 0, columns 30 to 39 patch 3. The cap at 5 extends the
                // last patch to the right edge when the image is wider than 60 pixels and keeps
                // the index inside the array.
                const QColor& c = Patches[std::size_t(std::min(x / 10, 5))];
                const int comp[3] = {c.red(), c.green(), c.blue()};
                // The remainder wraps round for sets with more than three channels: a fourth one
                // gets the red component again.
                v[std::size_t(y * s.width + x)] = std::uint8_t(comp[k % 3]);
            }
        // The buffer holds its rows without padding, so the row step passed last equals the width.
        DataStorage::setData(*plane.channelForWrite(ChannelId(id)), IRect(0, 0, s.width, s.height), v.data(),
                             unsigned(s.width));
        ++k;
    }
}

struct LevelsHost : PanelHost {
    // The base builds the document, and the lambda paints its plane with either the patches, for
    // tests that must know the colour under a click, or the gradient, which spreads values for
    // histograms. It captures by value, so it does not depend on the constructor's arguments
    // staying alive.
    explicit LevelsHost(const LevelsParamsMap& map, std::uint32_t colours = RGB, bool patches = false)
        : PanelHost(PanelDocument(LV(map), colours, DataStorage::ChannelType_UInt8, Size,
                                  [colours, patches](PixelPlane& p) {
                                      if (patches)
                                          PaintPatches(p, colours);
                                      else
                                          Gradient(p, colours);
                                  }))
    {
    }
};

} // namespace

// The shared protocol checks in this group run over both rows of Cases, so a single channel and
// the composite are covered, as are the input and the output slider.
TEST(LevelsPanelProtocol, StartChangeRenderAndCommit)
{
    for (const PanelCase& c : Cases)
        CheckStartChangeRenderAndCommit(c);
}

TEST(LevelsPanelProtocol, EndingsWithoutAChangeRollBack)
{
    for (const PanelCase& c : Cases)
        CheckEndingsWithoutAChangeRollBack(c);
}

TEST(LevelsPanelProtocol, DefaultsAndPresets)
{
    for (const PanelCase& c : Cases)
        CheckDefaultsAndPresets(c);
}

TEST(LevelsPanelProtocol, ProgramSetValuesAreSilent)
{
    for (const PanelCase& c : Cases)
        CheckProgramSetValuesAreSilent(c);
}

// The published map is in the kernels' form and a commit of identity-only
// entries sends no command.
TEST(LevelsPanelProtocol, PublishedFormAndRecording)
{
    // The changed red entry makes the panel open on Red, so the composite has to be chosen
    // explicitly before its black point is moved.
    LevelsHost h({{Red, Entry(0.2f, 0.9f, 1.3f, 0, 1)}});
    int commands = 0;
    // Recording is switched on before the start, so that a command sent at any moment of the edit
    // would be counted.
    h.panel->SetRecording(true);
    QObject::connect(h.panel, &BaseAutomationUI::WriteCommand, [&] { ++commands; });
    h.Start();
    auto* combo = Widget<QComboBox>(h.panel, "cbChannel");
    combo->setCurrentIndex(0); // the composite
    ASSERT_EQ(UI(h)->GetCurrentChannel(), 0);
    SetInBlack(h.panel, 0.25);
    const auto& published = static_cast<const Adjustment_Levels*>(h.Current())->params;
    // Four entries are the composite plus three colour channels. Green and blue had none in the
    // start map and are filled in with identity entries, because the composite is no longer
    // neutral.
    EXPECT_EQ(published.size(), 4u) << "a non-identity composite gets an entry for every channel";
    EXPECT_TRUE(published.at(Green).IsIdentity());
    EXPECT_FALSE(published.at(Red).IsIdentity());
    // Composite back to identity, red to identity: nothing left to publish.
    SetInBlack(h.panel, 0.0);
    combo->setCurrentIndex(combo->findData(Red));
    SetInBlack(h.panel, 0.0);
    // Red began as 0.2, 0.9 and gamma 1.3. White goes to 1 before the midtone is placed, because
    // moving an end handle shifts the midtone to preserve its gamma, and position 0.5 means gamma
    // 1 only while the ends are at 0 and 1.
    Widget<GUI::RangeGradientSlider>(h.panel, "sliderIn")->setPosition(2, 1.0f);
    Widget<GUI::RangeGradientSlider>(h.panel, "sliderIn")->setPosition(1, 0.5f); // gamma 1
    // The working map may still hold a red entry at this point, since an absent one would read as
    // the identity too. The next check is the one that needs the published map to be empty.
    EXPECT_TRUE(At(h, Red).IsIdentity());
    EXPECT_TRUE(static_cast<const Adjustment_Levels*>(h.Current())->params.empty());
    h.Accept(true);
    EXPECT_EQ(commands, 0) << "only identity entries: committed without a command";
    EXPECT_TRUE(static_cast<const Adjustment_Levels*>(h.Current())->params.empty());
}

// The table fixes the two directions of the function. A non-identity composite gives each channel
// of the set an entry, while a neutral or absent composite has the identity entries removed, so
// that equal settings end up as equal maps. An empty set switches both off.
TEST(LevelsPanel, NormalizeTable)
{
    const std::uint32_t rgb = RGB;
    const struct {
        const char* what;
        LevelsParamsMap in;
        std::uint32_t set;
        std::vector<int> keys;
    } cases[] = {
        {"set 0 leaves it", {{0, LevelsParams()}, {Red, LevelsParams()}}, 0, {0, Red}},
        {"composite fills the set", {{0, Entry(0.1f, 1, 1, 0, 1)}, {Blue, LevelsParams()}}, rgb, {0, Red, Green, Blue}},
        {"identity composite and channels go",
         {{0, LevelsParams()}, {Red, LevelsParams()}, {Green, Entry(0, 0.5f, 1, 0, 1)}},
         rgb,
         {Green}},
        {"identity outside the set goes too", {{ChannelId_Cyan, LevelsParams()}, {Red, Entry(0, 1, 2, 0, 1)}}, rgb, {Red}},
        {"within 1e-6 counts as identity", {{Red, Entry(5e-7f, 1, 1, 0, 1)}}, rgb, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The function changes the map it is given, so each row works on a copy of its constant
        // input.
        LevelsParamsMap m = c.in;
        NormalizeLevelsParams(m, c.set);
        // The map yields its keys in ascending order, so the expected lists must be written
        // ascending as well.
        std::vector<int> keys;
        for (const auto& e : m)
            keys.push_back(e.first);
        EXPECT_EQ(keys, c.keys);
    }
}

// The panel opens on the composite for an empty map when the model has one, and on the channel
// whose entry is not the identity when there is such an entry. In the row with nothing but
// identity entries, green and blue, it opens on green, the lower id.
TEST(LevelsPanel, ChannelListAndStartingChannel)
{
    const struct {
        const char* what;
        std::uint32_t colours;
        LevelsParamsMap map;
        std::vector<std::pair<QString, int>> items;
        int current;
        // Whether the gray eyedropper is enabled. It is expected off for Gray and Lab, the two
        // models whose lists have no composite item.
        bool grayPoint;
        int model;
    } cases[] = {
        {"RGB", RGB, {}, {{"RGB", 0}, {"Red", 2}, {"Green", 3}, {"Blue", 4}}, 0, true, 2},
        {"RGB, red changed", RGB, {{Red, Entry(0.2f, 1, 1, 0, 1)}}, {{"RGB", 0}, {"Red", 2}, {"Green", 3}, {"Blue", 4}}, Red,
         true, 2},
        {"RGB, identity only", RGB, {{Green, LevelsParams()}, {Blue, LevelsParams()}},
         {{"RGB", 0}, {"Red", 2}, {"Green", 3}, {"Blue", 4}}, Green, true, 2},
        {"Gray", Gray, {}, {{"Gray", 1}}, 1, false, 1},
        {"CMYK", CMYK, {}, {{"CMYK", 0}, {"Cyan", 5}, {"Magenta", 6}, {"Yellow", 7}, {"Black", 8}}, 0, true, 3},
        {"Lab", Lab, {}, {{"L", 9}, {"A", 10}, {"B", 11}}, ChannelId_L, false, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LevelsHost h(c.map, c.colours);
        h.Start();
        auto* combo = Widget<QComboBox>(h.panel, "cbChannel");
        // A fatal check, because the loop below indexes the expected items by the combo box's own
        // count and would read past their end if the box held more.
        ASSERT_EQ(combo->count(), int(c.items.size()));
        for (int i = 0; i < combo->count(); ++i) {
            EXPECT_EQ(combo->itemText(i), c.items[std::size_t(i)].first);
            EXPECT_EQ(combo->itemData(i).toInt(), c.items[std::size_t(i)].second);
        }
        EXPECT_EQ(UI(h)->GetCurrentChannel(), c.current);
        // The combo box and the panel's own idea of the current channel are checked separately, as
        // an edit goes to the latter while the user sees the former.
        EXPECT_EQ(combo->currentData().toInt(), c.current);
        EXPECT_EQ(Widget<QToolButton>(h.panel, "btnGrayPoint")->isEnabled(), c.grayPoint);
        EXPECT_EQ(UI(h)->GetColorModel(), c.model);
        h.Accept(false);
    }
}

// Names, ranges and handle counts are pinned here because other tests find widgets by name and
// compute expected positions from these limits.
TEST(LevelsPanel, FormRangesAndStops)
{
    LevelsHost h({});
    h.Start();
    EXPECT_EQ(h.panel->objectName(), QStringLiteral("Adj_LevelsUIClass"));
    for (const char* name : {"verticalLayout_5", "verticalLayout_6", "Presets", "line", "verticalLayout", "label_2",
                             "horizontalLayout_3", "label_3", "cbChannel", "lblHistView", "sliderIn",
                             "horizontalLayout_4", "srcDark", "srcGamma", "srcLight", "label_4", "sliderOut",
                             "horizontalLayout_5", "dstDark", "dstLight", "horizontalLayout", "btnWhitePoint",
                             "btnGrayPoint", "btnBlackPoint", "btnAuto", "btnAutoOptions"}) {
        bool found = h.panel->findChild<QObject*>(QString::fromLatin1(name)) != nullptr;
        // Layouts are looked up by name separately, since several of the names above belong to
        // layouts and not to widgets.
        for (QLayout* l : h.panel->findChildren<QLayout*>())
            found = found || l->objectName() == QLatin1String(name);
        EXPECT_TRUE(found) << name;
    }
    for (const char* name : {"srcDark", "srcLight", "dstDark", "dstLight"}) {
        const auto* box = Widget<IlvexSpinBox>(h.panel, name);
        EXPECT_EQ(box->spinBox()->minimum(), 0) << name;
        EXPECT_EQ(box->spinBox()->maximum(), 255) << name;
    }
    const auto* gamma = Widget<IlvexSpinBoxDbl>(h.panel, "srcGamma")->spinBox();
    EXPECT_DOUBLE_EQ(gamma->minimum(), 0.1);
    // The box stops at 9.9 although a dragged midtone can store a gamma of 10, so box and stored
    // value may differ at that end.
    EXPECT_DOUBLE_EQ(gamma->maximum(), 9.9);
    EXPECT_DOUBLE_EQ(gamma->singleStep(), 0.01);
    const auto* in = Widget<GUI::RangeGradientSlider>(h.panel, "sliderIn");
    const auto* out = Widget<GUI::RangeGradientSlider>(h.panel, "sliderOut");
    EXPECT_EQ(in->count(), 3);
    // Without free order the three input handles block each other, which is why later drags move
    // the midtone aside first. The output handles may cross, and crossing them is a valid setting.
    EXPECT_FALSE(in->freeOrder());
    EXPECT_EQ(out->count(), 2);
    EXPECT_TRUE(out->freeOrder());
    EXPECT_EQ(in->position(0), 0.0f);
    // Gamma 1 puts the midtone half way between the ends, here exactly at 0.5.
    EXPECT_EQ(in->position(1), 0.5f);
    EXPECT_EQ(in->position(2), 1.0f);
    EXPECT_EQ(Widget<QLabel>(h.panel, "lblHistView")->minimumSize(), QSize(3, 130));
    EXPECT_EQ(Widget<QToolButton>(h.panel, "btnBlackPoint")->toolTip(),
              QStringLiteral("Sample in image to set black point"));
    EXPECT_TRUE(Widget<QToolButton>(h.panel, "btnWhitePoint")->isCheckable());
    EXPECT_EQ(Widget<QPushButton>(h.panel, "btnAutoOptions")->text(), QStringLiteral("Options..."));
    EXPECT_EQ(Widget<QPushButton>(h.panel, "btnAuto")->focusPolicy(), Qt::NoFocus);
    h.Accept(false);
}

namespace {

// Types a value into a wrapped spin box as the user would: through the
// inner box, without focus (so it is forwarded at once).
void Type(QWidget* panel, const char* name, double v)
{
    // The lookup by type decides which kind of box the name belongs to: the integer boxes take
    // whole levels, and the fraction of v is cut off there. A name that is not an integer box is
    // taken for the gamma box.
    if (auto* box = Widget<IlvexSpinBox>(panel, name))
        box->spinBox()->setValue(int(v));
    else
        Widget<IlvexSpinBoxDbl>(panel, name)->spinBox()->setValue(v);
}

int Shown(QWidget* panel, const char* name) { return Widget<IlvexSpinBox>(panel, name)->value(); }

// The midtone handle sits at the fraction 2^-gamma of the way from input black to input white. For
// 0.2, 0.8 and gamma 2 that is 0.2 + 0.25 * 0.6 = 0.35. Read backwards, a handle at fraction f
// stores gamma -log2(f).
float Midtone(const LevelsParams& p) { return p.SrcDark + std::exp2(-p.Gamma) * (p.SrcLight - p.SrcDark); }

} // namespace

TEST(LevelsPanel, SpinBoxesAndHandlesInStep)
{
    // The empty map makes the panel open on the composite, so the levels below are read back from
    // entry 0.
    LevelsHost h({});
    h.Start();
    auto* in = Widget<GUI::RangeGradientSlider>(h.panel, "sliderIn");
    auto* out = Widget<GUI::RangeGradientSlider>(h.panel, "sliderOut");

    // Typed levels move the handles and are stored through them.
    const struct {
        const char* box;
        int typed;
        GUI::RangeGradientSlider* slider;
        int stop;
        // A pointer to member lets one loop check that each box writes its own field.
        float LevelsParams::*field;
    } typed[] = {
        {"srcDark", 128, in, 0, &LevelsParams::SrcDark},  {"srcLight", 230, in, 2, &LevelsParams::SrcLight},
        {"dstDark", 17, out, 0, &LevelsParams::DstDark}, {"dstLight", 201, out, 1, &LevelsParams::DstLight},
    };
    for (const auto& t : typed) {
        SCOPED_TRACE(t.box);
        Type(h.panel, t.box, t.typed);
        // Typed levels are 0 to 255 and stored levels 0 to 1. The checks below compare exactly, so
        // this must be the same single-precision division that gives the stored value: 128 becomes
        // 128 / 255, about 0.502.
        const float want = float(t.typed) / 255.0f;
        EXPECT_EQ(t.slider->position(t.stop), want);
        EXPECT_EQ(At(h, 0).*t.field, want);
        EXPECT_EQ(Shown(h.panel, t.box), t.typed) << "shown back, rounded half away from zero";
        EXPECT_EQ(PresetShown(*h.panel), QStringLiteral("Custom"));
    }
    // Input handles moved: the midtone keeps its gamma between them.
    EXPECT_FLOAT_EQ(in->position(1), Midtone(At(h, 0)));

    // The gamma box places the midtone handle, which stores the gamma.
    Type(h.panel, "srcGamma", 2.0);
    EXPECT_NEAR(At(h, 0).Gamma, 2.0f, 1e-5f);
    // Gamma 2 is a quarter of the way up: 0.25 * 102 = 25.5 levels above 128, so 153.5 / 255 or
    // about 0.602.
    EXPECT_NEAR(in->position(1), 128.0f / 255.0f + 0.25f * (230.0f - 128.0f) / 255.0f, 1e-6f);

    // Dragged midtone: half way gives 1, a quarter from black 2, the black
    // end is clamped at 10.
    const struct {
        float fraction;
        float gamma;
    } midtones[] = {{0.5f, 1.0f}, {0.25f, 2.0f}, {0.125f, 3.0f}, {0.0005f, 10.0f}};
    for (const auto& m : midtones) {
        SCOPED_TRACE(m.fraction);
        const LevelsParams p = At(h, 0);
        in->setPosition(1, p.SrcDark + m.fraction * (p.SrcLight - p.SrcDark));
        EXPECT_NEAR(At(h, 0).Gamma, m.gamma, 1e-4f);
        // The box cannot show more than 9.9, so for the last row it differs from the stored 10.
        // That display limit must not flow back into the stored gamma, which the line above
        // checks.
        EXPECT_NEAR(Widget<IlvexSpinBoxDbl>(h.panel, "srcGamma")->value(), std::min(m.gamma, 9.9f), 1e-4);
    }

    // A handle pushed onto its partner is kept a step away (the midtone
    // handle, which bounds the drag, moved out of the way first).
    const LevelsParams before = At(h, 0);
    in->setPosition(1, before.SrcLight - 0.001f);
    // Input white is at 230 / 255, about 0.902, so black is dragged to about 0.898, closer than
    // the minimum distance of 0.01. It is stored a full 0.01 below the dragged position, at about
    // 0.888, not 0.01 below white.
    in->setPosition(0, before.SrcLight - 0.004f);
    EXPECT_FLOAT_EQ(At(h, 0).SrcDark, before.SrcLight - 0.004f - 0.01f);
    EXPECT_FLOAT_EQ(in->position(0), At(h, 0).SrcDark) << "the handle went there too";
    EXPECT_FLOAT_EQ(in->position(1), Midtone(At(h, 0))) << "the midtone follows";
    const float dark = At(h, 0).SrcDark;
    in->setPosition(0, 0.2f);
    // The midtone goes down next to black first, as it would otherwise stop white on its way to
    // 0.202.
    in->setPosition(1, 0.2001f);
    // The mirror case: white lands 0.002 above black and is therefore stored 0.01 above the
    // dragged position, at 0.212.
    in->setPosition(2, 0.202f);
    EXPECT_FLOAT_EQ(At(h, 0).SrcLight, 0.202f + 0.01f);
    EXPECT_FLOAT_EQ(in->position(2), At(h, 0).SrcLight);
    EXPECT_NE(dark, 0.2f);

    // Output black dragged above output white stays above it, a step
    // below the dragged position.
    out->setPosition(1, 0.5f);
    out->setPosition(0, 0.8f);
    EXPECT_FLOAT_EQ(At(h, 0).DstDark, 0.79f);
    EXPECT_FLOAT_EQ(At(h, 0).DstLight, 0.5f);
    EXPECT_FLOAT_EQ(out->position(0), 0.79f);
    // At the end of the range a step below 0 is kept at 0 (the stored form
    // takes levels in 0..1 only).
    out->setPosition(1, 0.0f);
    // One step below 0.001 would be -0.009, which is outside the range and becomes 0.
    out->setPosition(0, 0.001f);
    EXPECT_EQ(At(h, 0).DstDark, 0.0f);
    h.Accept(false);
}

namespace {

// A shown image window on the panel's workspace (offscreen, no GL context).
struct Sampling {
    DataView::WindowTest::ShownWindow view{ISize(300, 200)};
    explicit Sampling(PanelHost& h)
    {
        h.ws.SetImageWindow(&view.window);
        DataView::WindowTest::Settle();
        // The image centre is placed in the middle at zoom 2. The zoom matters to Click, which
        // cuts viewport coordinates to whole numbers and needs a pixel to be wider than that
        // error.
        view.window.SetImagePivotZoom(DPoint(Size.width / 2.0, Size.height / 2.0), 2.0, false);
        DataView::WindowTest::Settle();
    }
    // A press and release of the left button on an image pixel.
    void Click(int x, int y)
    {
        // Aims at the centre of the pixel. At zoom 2 the centre is one unit from the pixel's
        // edges, and cutting off the fraction moves the point by less than one, so it stays on the
        // intended pixel.
        const DPoint at = view.window.GetActiveViewport()->ImageToViewport(DPoint(x + 0.5, y + 0.5));
        const QPoint p(int(at.x), int(at.y));
        view.Press(p);
        view.Release(p);
        DataView::WindowTest::Settle();
    }
};

// Goes through click(), so the button toggles and sends its signals as it does for the user.
// Pressing the same button twice therefore starts and ends sampling.
void Press(QWidget* panel, const char* button) { Widget<QToolButton>(panel, button)->click(); }

// A pixel in the middle of patch k.
constexpr int PatchX(int k) { return 10 * k + 5; }

} // namespace

// Follows one sampling session through start, switch to another button and end, then a second one
// ended by accept. In both endings the tool that was active before sampling has to come back.
TEST(LevelsPanel, EyedropperSamplingStates)
{
    LevelsHost h({}, RGB, true);
    h.Start();
    Sampling s(h);
    DataView::ImageWindow& window = s.view.window;
    DataView::PreviewRectTool preview;
    preview.SetEnabled(true);
    preview.SetRect(IRect(5, 6, 25, 30));
    window.SetTool(&preview);
    DataView::WindowTest::Settle();
    // A precondition for the checks below: the preview frame must be showing before sampling
    // replaces its tool, or there would be nothing for the fixed box to stand in for.
    ASSERT_TRUE(preview.GetFrameMarker().IsVisible());

    Press(h.panel, "btnBlackPoint");
    EXPECT_EQ(window.GetTool(), UI(h)->GetEyeDropper());
    EXPECT_TRUE(Widget<QToolButton>(h.panel, "btnBlackPoint")->isChecked());
    // While sampling lasts, the popup carries the image window in this property. It is removed
    // again afterwards, which the later isValid check shows, since an unset property reads as an
    // invalid variant.
    EXPECT_EQ(h.popup->property("IgnoreWidget").value<QWidget*>(), &window);
    EXPECT_TRUE(UI(h)->GetFixedBox().IsShown()) << "the preview area stays visible";
    EXPECT_EQ(UI(h)->GetFixedBox().GetBox().left, 5);
    EXPECT_EQ(UI(h)->GetEyeDropper()->GetSamplePlane()->size().width, Size.width);

    // Switch: the other button, the same kept tool.
    Press(h.panel, "btnWhitePoint");
    // The panel has to release the other button itself and must keep the same tool in the window.
    // Taking the window's tool afresh at a switch would remember the eyedropper as the tool to
    // return to, and the preview would be lost.
    EXPECT_FALSE(Widget<QToolButton>(h.panel, "btnBlackPoint")->isChecked());
    EXPECT_TRUE(Widget<QToolButton>(h.panel, "btnWhitePoint")->isChecked());
    EXPECT_EQ(window.GetTool(), UI(h)->GetEyeDropper());

    // The active one again: sampling ends, the preview tool is back.
    Press(h.panel, "btnWhitePoint");
    EXPECT_EQ(window.GetTool(), &preview);
    EXPECT_FALSE(Widget<QToolButton>(h.panel, "btnWhitePoint")->isChecked());
    EXPECT_FALSE(h.popup->property("IgnoreWidget").isValid());
    EXPECT_FALSE(UI(h)->GetFixedBox().IsShown());
    EXPECT_EQ(UI(h)->GetActiveEyeDropperButton(), nullptr);

    // accept while sampling gives the tool back as well.
    Press(h.panel, "btnGrayPoint");
    EXPECT_EQ(window.GetTool(), UI(h)->GetEyeDropper());
    h.Accept(false);
    EXPECT_EQ(window.GetTool(), &preview);
    // The preview tool was declared after the window's holder and is destroyed before it, so the
    // window must let go of the pointer first.
    window.SetTool(nullptr);
    h.ws.SetImageWindow(nullptr);
}

// No image window is attached in this test, so there is nowhere to put the tool. The press must
// leave no button active.
TEST(LevelsPanel, EyedroppersWithoutAWindowDoNothing)
{
    LevelsHost h({});
    h.Start();
    Press(h.panel, "btnBlackPoint");
    EXPECT_EQ(UI(h)->GetActiveEyeDropperButton(), nullptr);
    h.Accept(false);
}

namespace {

struct PointCase {
    const char* what;
    std::uint32_t colours;
    LevelsParamsMap start;
    int channel;        // chosen in the combo box first (-1: as started)
    const char* button; // the eyedropper
    int patch;          // clicked
    // The expected map, computed here from the sampled colour.
    std::function<LevelsParamsMap(const float v[3], const LevelsParamsMap& start)> expect;
};

// The test plane has 8 bits per channel, so a colour component of 0 to 255 corresponds to a sample
// of v / 255.
float c8(int v) { return float(v) / 255.0f; }

// The point rules, written apart from the panel.
LevelsParams BlackRule(LevelsParams e, float v)
{
    // Black stops at level 239, which leaves room for the 16 levels that must separate it from
    // white at 255. A pick on pure white therefore gives 239 and not 255.
    e.SrcDark = std::min(v, 239.0f / 255.0f);
    // White is pushed up when it is less than 16 levels above the new black: black at 200 and
    // white at 210 gives white at 216. Otherwise it stays, limited to 1.
    e.SrcLight = e.SrcLight < e.SrcDark + 16.0f / 255.0f ? e.SrcDark + 16.0f / 255.0f : std::min(e.SrcLight, 1.0f);
    return e;
}
LevelsParams WhiteRule(LevelsParams e, float v)
{
    e.SrcLight = std::max(v, 16.0f / 255.0f);
    // Here the picked white wins and black gives way: a pick at level 50 with black at 40 moves
    // black down to 34. Since white is at least 16, the upper limit for black cannot fall below 0.
    e.SrcDark = e.SrcDark < 0 ? 0 : std::min(e.SrcDark, e.SrcLight - 16.0f / 255.0f);
    return e;
}
// The gray point in double precision.
float GrayGamma(const LevelsParams& e, double v, double g)
{
    // Both values are taken relative to their own range, and the result solves tin = tout^gamma.
    // With tin 0.25 and tout 0.5 that is log 0.25 / log 0.5 = 2. The caller has to skip empty
    // ranges, as they would divide by zero here.
    const double tin = (v - e.SrcDark) / (double(e.SrcLight) - e.SrcDark);
    const double tout = (g - e.DstDark) / (double(e.DstLight) - e.DstDark);
    // Equal values need no correction, and the other conditions are those for which a logarithm is
    // undefined or log(tout) is zero. All of them give a neutral gamma of 1.
    if (std::fabs(tin - tout) <= 1e-6 || tin <= 0 || tout <= 0 || std::fabs(tout - 1) <= 1e-6)
        return 1.0f;
    return float(std::clamp(std::log(tin) / std::log(tout), 0.1, 9.9));
}

} // namespace

// Picks on the image through the window: the tool samples the patch, the
// panel applies the point rule of its model and channel.
TEST(LevelsPanel, EyedropperPoints)
{
    const auto rgbOf = [](const float v[3], const LevelsParamsMap& start, auto rule) {
        LevelsParamsMap m = start;
        // The black and white rules reset the composite and leave an entry for it, so the expected
        // map has four entries even when the start map was empty.
        m[0] = LevelsParams();
        for (int i = 0; i < 3; ++i)
            m[Red + i] = rule(m[Red + i], v[i]);
        return m;
    };
    const auto gray = [](const float v[3], const LevelsParamsMap& start) {
        LevelsParamsMap m = start;
        // The neutral target is the quadratic mean of the three components. For patch 5 (90, 200,
        // 140) it is about 150.2 / 255 = 0.589, and an identity red channel then needs a gamma of
        // about 1.97.
        const double g = std::sqrt((double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]) / 3);
        for (int i = 0; i < 3; ++i) {
            LevelsParams& e = m[Red + i];
            // A channel whose input or output points coincide keeps its gamma, yet still appears
            // in the result because the line above has already created its entry. In the last row
            // this applies to red, which stays at 1.7, and to blue.
            if (e.SrcLight - e.SrcDark <= 1e-6f || e.DstLight - e.DstDark <= 1e-6f)
                continue;
            e.Gamma = GrayGamma(e, v[i], g);
        }
        return m;
    };
    // The second row chooses Red and still expects three channels to change: in RGB the point
    // rules ignore the chosen channel. The gray point rows expect no composite entry, unlike the
    // black and white ones.
    const PointCase cases[] = {
        {"white point on (200, 100, 50)", RGB, {}, -1, "btnWhitePoint", 0,
         [&](const float v[3], const LevelsParamsMap& s) { return rgbOf(v, s, WhiteRule); }},
        {"black point on white", RGB, {}, Red, "btnBlackPoint", 1,
         [&](const float v[3], const LevelsParamsMap& s) { return rgbOf(v, s, BlackRule); }},
        {"black point, composite reset", RGB, {{0, Entry(0.1f, 0.9f, 1.5f, 0, 1)}}, -1, "btnBlackPoint", 3,
         [&](const float v[3], const LevelsParamsMap& s) { return rgbOf(v, s, BlackRule); }},
        {"gray point on neutral gray", RGB, {}, -1, "btnGrayPoint", 2,
         [](const float*, const LevelsParamsMap&) {
             return LevelsParamsMap{{Red, LevelsParams()}, {Green, LevelsParams()}, {Blue, LevelsParams()}};
         }},
        {"gray point on a colour", RGB, {{Green, Entry(0.05f, 0.95f, 1, 0.02f, 0.97f)}}, -1, "btnGrayPoint", 5, gray},
        {"gray point with input points on one spot", RGB,
         {{Red, Entry(0.390625f, 0.390625f, 1.7f, 0, 1)}, {Blue, Entry(0.2f, 0.8f, 1, 0.6f, 0.6f)}}, -1, "btnGrayPoint", 3,
         gray},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.what);
        LevelsHost h(c.start, c.colours, true);
        h.Start();
        Sampling s(h);
        if (c.channel >= 0) {
            auto* combo = Widget<QComboBox>(h.panel, "cbChannel");
            combo->setCurrentIndex(combo->findData(c.channel));
        }
        Press(h.panel, c.button);
        // Fatal, because a click with any other tool in the window would sample nothing and make
        // the checks below misleading.
        ASSERT_EQ(s.view.window.GetTool(), UI(h)->GetEyeDropper());
        s.Click(PatchX(c.patch), Size.height / 2);
        const QColor& p = Patches[std::size_t(c.patch)];
        const float v[3] = {c8(p.red()), c8(p.green()), c8(p.blue())};
        const LevelsParamsMap want = c.expect(v, c.start);
        const LevelsParamsMap& got = Working(h);
        ASSERT_EQ(got.size(), want.size());
        for (const auto& [id, e] : want) {
            SCOPED_TRACE(id);
            ASSERT_TRUE(got.count(id));
            const LevelsParams& g = got.at(id);
            // Guards the row with coinciding input points, where a division by the empty range
            // would give infinity or not-a-number.
            EXPECT_TRUE(std::isfinite(g.Gamma));
            EXPECT_NEAR(g.SrcDark, e.SrcDark, 1e-6f);
            EXPECT_NEAR(g.SrcLight, e.SrcLight, 1e-6f);
            // Gamma has a wider tolerance than the levels because the expected one is worked out
            // in double precision through two logarithms.
            EXPECT_NEAR(g.Gamma, e.Gamma, 2e-5f);
            EXPECT_NEAR(g.DstDark, e.DstDark, 1e-6f);
            EXPECT_NEAR(g.DstLight, e.DstLight, 1e-6f);
        }
        EXPECT_EQ(PresetShown(*h.panel), QStringLiteral("Custom"));
        // Published unless the result is the start in the published form
        // (identity entries only on an empty map).
        LevelsParamsMap a = want, b = c.start;
        NormalizeLevelsParams(a, RGB);
        NormalizeLevelsParams(b, RGB);
        // Neutral gray shows the difference: the working map gains three identity entries, but
        // normalised it is as empty as the start, so no writable adjustment is expected.
        EXPECT_EQ(h.panel->GetWritable() != nullptr, !Same(a, b));
        h.Accept(false);
        // The image window lives in an object declared after the host and is destroyed before it,
        // so both connections are cut while the two still exist.
        s.view.window.SetTool(nullptr);
        h.ws.SetImageWindow(nullptr);
    }
}

// Samples handed to the panel directly for the other models: Gray and Lab
// take the sample unclamped for the current channel; CMYK's black is alone.
TEST(LevelsPanel, PointRulesOfTheOtherModels)
{
    // Gray keeps 250 and 0.02 although the RGB rules would limit them to 239 / 255 and 16 / 255.
    // Lab on channel B takes the first value, 0.7, and not the third. For CMYK the chosen item
    // decides: Black changes alone, the composite changes the three inks, and no entry for the
    // composite itself is expected.
    const struct {
        const char* what;
        std::uint32_t colours;
        int space;
        std::vector<float> sample;
        int channel;
        const char* button;
        LevelsParamsMap want;
    } cases[] = {
        {"Gray black point above 239", Gray, ColorSpace_Gray, {250.0f / 255.0f, 1}, -1, "btnBlackPoint",
         {{ChannelId_Gray, Entry(250.0f / 255.0f, 1, 1, 0, 1)}}},
        {"Gray white point below 16", Gray, ColorSpace_Gray, {0.02f, 1}, -1, "btnWhitePoint",
         {{ChannelId_Gray, Entry(0, 0.02f, 1, 0, 1)}}},
        {"Lab on channel B takes L", Lab, ColorSpace_LAB, {0.7f, 0.3f, 0.6f, 1}, ChannelId_B, "btnWhitePoint",
         {{ChannelId_B, Entry(0, 0.7f, 1, 0, 1)}}},
        {"CMYK black alone", CMYK, ColorSpace_CMYK, {0.1f, 0.2f, 0.3f, 0.5f, 1}, ChannelId_Black, "btnBlackPoint",
         {{ChannelId_Black, BlackRule(LevelsParams(), 0.5f)}}},
        {"CMYK inks without black", CMYK, ColorSpace_CMYK, {0.1f, 0.2f, 0.3f, 0.5f, 1}, -1, "btnWhitePoint",
         {{ChannelId_Cyan, WhiteRule(LevelsParams(), 0.1f)},
          {ChannelId_Magenta, WhiteRule(LevelsParams(), 0.2f)},
          {ChannelId_Yellow, WhiteRule(LevelsParams(), 0.3f)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LevelsHost h({}, c.colours);
        h.Start();
        Sampling s(h);
        if (c.channel >= 0) {
            auto* combo = Widget<QComboBox>(h.panel, "cbChannel");
            combo->setCurrentIndex(combo->findData(c.channel));
        }
        Press(h.panel, c.button);
        // The sample is built by hand in the model's own colour space, so its values reach the
        // panel without passing through an image or a click.
        ColorExchange sample(c.space);
        std::copy(c.sample.begin(), c.sample.end(), sample.values);
        emit UI(h)->GetEyeDropper()->mousePress(sample, IPoint(1, 1));
        const LevelsParamsMap& got = Working(h);
        ASSERT_EQ(got.size(), c.want.size());
        for (const auto& [id, e] : c.want) {
            SCOPED_TRACE(id);
            ASSERT_TRUE(got.count(id));
            EXPECT_NEAR(got.at(id).SrcDark, e.SrcDark, 1e-6f);
            EXPECT_NEAR(got.at(id).SrcLight, e.SrcLight, 1e-6f);
        }
        h.Accept(false);
        // After accept the transaction is closed: a sample changes nothing.
        const LevelsParamsMap kept = Working(h);
        // The slot is called by name, and Q_ARG compares the type as text with the slot's
        // signature, so its spelling has to match the declaration.
        QMetaObject::invokeMethod(h.panel, "OnGetColor", Q_ARG(Ilvex::DataStorage::ColorExchange, sample));
        EXPECT_EQ(Working(h).size(), kept.size());
        s.view.window.SetTool(nullptr);
        h.ws.SetImageWindow(nullptr);
    }
}

TEST(LevelsPanel, HistogramsAndPictures)
{
    for (const std::uint32_t colours : {RGB, CMYK, Gray}) {
        SCOPED_TRACE(colours);
        LevelsHost h({}, colours);
        h.Start();
        const PixelPlane& below = h.ws.GetEditedLayerInput(2);
        // The counts, worked out here: one per channel, the composite the
        // bin-by-bin sum of the colour channels (RGB and CMYK).
        std::map<int, std::vector<std::int32_t>> want;
        for (int id = 1; id < 13; ++id)
            if (colours & (1u << id)) {
                // One bin for each possible byte value, so a byte can be used directly as the
                // index.
                std::vector<std::int32_t> bins(256, 0);
                for (std::uint8_t v : Bytes(below, ChannelId(id)))
                    ++bins[v];
                want[id] = bins;
                if (colours != Gray) {
                    auto& sum = want[0];
                    // The first call creates 256 zeros and later calls change nothing, so the
                    // counts add up over the channels. A value found 5 times in red, 3 in green
                    // and 2 in blue gives 10 in the composite's bin.
                    sum.resize(256);
                    for (int b = 0; b < 256; ++b)
                        sum[std::size_t(b)] += bins[std::size_t(b)];
                }
            }
        const std::vector<Histogram>& got = UI(h)->GetHistograms();
        ASSERT_EQ(got.size(), want.size());
        for (const Histogram& g : got) {
            ASSERT_TRUE(want.count(g.channelId)) << g.channelId;
            EXPECT_EQ(g.bins, want[g.channelId]) << g.channelId;
        }

        // The picture of the current channel, at the label's contents size;
        // CMYK mirrored so that full ink is on the left.
        h.popup->resize(300, 500);
        h.popup->show();
        // The layout gives the label its final size while these events are processed. The expected
        // picture below is drawn at that size, so this has to happen first.
        QCoreApplication::processEvents();
        auto* label = Widget<QLabel>(h.panel, "lblHistView");
        auto* combo = Widget<QComboBox>(h.panel, "cbChannel");
        for (int i = 0; i < combo->count(); ++i) {
            combo->setCurrentIndex(i);
            const int id = combo->currentData().toInt();
            SCOPED_TRACE(id);
            // The frame takes its width from both sides, and the picture fills what is left.
            const QSize size(label->width() - 2 * label->frameWidth(), label->height() - 2 * label->frameWidth());
            Histogram source;
            for (const Histogram& g : got)
                if (g.channelId == id)
                    source = g;
            QImage expected = DrawHistogramImage(source, size, Qt::black);
            if (colours == CMYK)
                expected = expected.mirrored(true, false);
            // Both images have to be in the same pixel format, because QImage compares the format
            // along with the contents.
            const QImage shown = label->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32);
            EXPECT_EQ(shown, expected);
            EXPECT_EQ(UI(h)->GetHistogramImages().at(id), expected) << "drawn once and kept";
        }
        // Drawn once per channel and size: switching back reuses it.
        const qint64 key = UI(h)->GetHistogramImages().begin()->second.cacheKey();
        combo->setCurrentIndex(combo->count() - 1);
        combo->setCurrentIndex(0);
        EXPECT_EQ(UI(h)->GetHistogramImages().begin()->second.cacheKey(), key);
        // A resize draws every channel again.
        h.popup->resize(360, 520);
        QCoreApplication::processEvents();
        // Kept pictures fit one label size. The resize discards them, and the other channels are
        // left out until they are chosen again.
        EXPECT_EQ(UI(h)->GetHistogramImages().size(), 1u) << "only the shown channel redrawn";

        // An empty input: no histograms and no picture.
        UI(h)->UpdateHistograms(PixelPlane());
        EXPECT_TRUE(UI(h)->GetHistograms().empty());
        EXPECT_EQ(UI(h)->GetEyeDropper()->GetSamplePlane(), nullptr);
        // With no histograms there is no entry for the current channel, and the call has to cope
        // with that.
        UI(h)->ShowHistogram();
        h.popup->hide();
        h.Accept(false);
    }
}

TEST(LevelsPanel, AutoEqualsTheCorrectionRunDirectly)
{
    for (const std::uint32_t colours : {RGB, CMYK, Gray}) {
        SCOPED_TRACE(colours);
        // The start map has a changed composite, so the run covers how the correction treats
        // existing settings and not just an empty map.
        LevelsHost h({{0, Entry(0.1f, 0.9f, 1.2f, 0, 1)}}, colours);
        h.Start();
        EXPECT_EQ(UI(h)->GetAutoOptions().Algorithm, 0) << "not loaded before the first Auto";
        const LevelsParamsMap before = Working(h);
        Widget<QPushButton>(h.panel, "btnAuto")->click();
        AutoColorOptions loaded; // what the settings give without a saved group
        SettingsMap none;
        // Reading from an empty settings map yields the defaults that the panel should also arrive
        // at on its first Auto.
        AutoColorOptions::Load(SettingsGroupRO(&none, QString()), loaded);
        EXPECT_EQ(UI(h)->GetAutoOptions(), loaded);
        LevelsParamsMap want = before;
        // The mask 0x1ffe keeps bits 1 to 12, the same ids the loops above run over, and leaves
        // out bit 0, the composite. The map is both input and output, so it has to begin as a copy
        // of the map before the click.
        ComputeAutoCorrection(loaded, h.ws.GetWorkingChannels() & 0x1ffe, UI(h)->GetHistograms(), want);
        ASSERT_EQ(Working(h).size(), want.size());
        for (const auto& [id, e] : want)
            EXPECT_TRUE(Working(h).at(id).Matches(e)) << id;
        EXPECT_FALSE(Same(Working(h), before)) << "the correction changed something";
        EXPECT_EQ(PresetShown(*h.panel), QStringLiteral("Custom"));
        EXPECT_TRUE(static_cast<const Adjustment_Levels*>(h.Current())->IsEqual(
            *[&] {
                auto* a = new Adjustment_Levels;
                a->params = want;
                NormalizeLevelsParams(a->params, h.ws.GetWorkingChannels() & 0x1ffe);
                return Adjustment::ptr_t(a);
            }()));
        h.Accept(false);
    }
}

TEST(LevelsPanel, OptionsDialogPreviewsAndRestores)
{
    struct Restore {
        // The runner is static and captures locals by reference. Clearing it in a destructor also
        // covers a fatal check that leaves the test early, so no later test can call it with dead
        // references.
        ~Restore() { Adj_LevelsUI::optionsDialogRunner() = nullptr; }
    } restore;
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        LevelsHost h({}, RGB);
        h.Start();
        const LevelsParamsMap before = Working(h);
        LevelsParamsMap previewed;
        // Stands in for showing the dialog: it operates the controls and returns the result a
        // user's button would give, so the test does not block.
        Adj_LevelsUI::optionsDialogRunner() = [&](ACCOptionsDlg& dialog) {
            // The per-channel algorithm with wider clips, as the user would
            // pick them; the panel follows live.
            dialog.findChild<QRadioButton*>(QStringLiteral("rbPerChannel"))->setChecked(true);
            dialog.findChild<IlvexSpinBoxDbl*>(QStringLiteral("dsbShadows"))->spinBox()->setValue(2.0);
            dialog.findChild<IlvexSpinBoxDbl*>(QStringLiteral("dsbHighlights"))->spinBox()->setValue(3.0);
            EXPECT_EQ(dialog.options().Algorithm, 2);
            // Copied while the dialog is still open, because on rejection the panel puts the old
            // map back as soon as the runner returns.
            previewed = Working(h);
            return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
        Widget<QPushButton>(h.panel, "btnAutoOptions")->click();
        // Starts from the map before the dialog, not from the preview. Repeated previews must
        // therefore not build on one another, although three controls were changed in turn.
        LevelsParamsMap want = before;
        AutoColorOptions o;
        o.Algorithm = 2;
        o.ShadowsClip = 2.0f;
        o.HighlightsClip = 3.0f;
        ComputeAutoCorrection(o, RGB, UI(h)->GetHistograms(), want);
        ASSERT_EQ(previewed.size(), want.size());
        for (const auto& [id, e] : want)
            EXPECT_TRUE(previewed.at(id).Matches(e)) << id;
        if (accept)
            EXPECT_EQ(Working(h).size(), want.size()) << "the preview stays";
        else
            EXPECT_TRUE(Same(Working(h), before)) << "rejected: restored";
        h.Accept(false);
    }
}

TEST(LevelsPanel, PresetsCarryTheirColourModel)
{
    struct Restore {
        // Saves the handler when the object is created, before it is replaced below, so the
        // destructor can put it back on any way out of the test.
        std::function<void(QWidget*, const QString&, const QString&)> kept = Adj_LevelsUI::criticalBox();
        ~Restore() { Adj_LevelsUI::criticalBox() = kept; }
    } restore;
    QStringList shown;
    Adj_LevelsUI::criticalBox() = [&](QWidget*, const QString&, const QString& text) { shown << text; };

    LevelsHost h({{Red, Entry(0.2f, 1, 1, 0, 1)}, {Green, LevelsParams()}}, RGB);
    h.Start();
    // Made here: identity entries dropped, the document's model.
    Presets::Preset::ptr_t made;
    QMetaObject::invokeMethod(h.panel, "Preset_GetParams", Q_ARG(Ilvex::Document::Presets::Preset::ptr_t&, made));
    const auto& preset = static_cast<const Adj_LevelsUIPreset&>(*made);
    EXPECT_EQ(preset.ColorSpace, ColorSpace_RGB);
    // The start map had two entries; the identity one for green is left out of the preset.
    EXPECT_EQ(static_cast<const Adjustment_Levels&>(*preset.params).params.size(), 1u);

    const auto validate = [&](int space, bool silence) {
        // The map holds a Gray entry in each call and only the model number varies. That the RGB
        // number is accepted shows that the number decides, not the channels in the map.
        Adj_LevelsUIPreset p(LV({{ChannelId_Gray, Entry(0.1f, 1, 1, 0, 1)}}));
        p.ColorSpace = space;
        bool valid = false;
        QMetaObject::invokeMethod(h.panel, "Preset_Validate", Q_ARG(bool, silence),
                                  Q_ARG(const Ilvex::Document::Presets::Preset*, &p), Q_ARG(bool&, valid));
        return valid;
    };
    EXPECT_TRUE(validate(ColorSpace_RGB, false));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(validate(ColorSpace_Gray, true));
    EXPECT_TRUE(shown.isEmpty()) << "silent";
    EXPECT_FALSE(validate(ColorSpace_Gray, false));
    // Comparing with a one-element list also proves that the earlier valid and silent calls added
    // no message.
    EXPECT_EQ(shown, QStringList{QStringLiteral("Incompatible Color Space")});
    EXPECT_TRUE(validate(0, false)) << "a preset without entries suits every model";

    // Save and load: "ColorSpace" and the channels; without ColorSpace the
    // map is not read.
    SettingsMap map;
    {
        SettingsGroupRW group(&map, QStringLiteral("P"));
        made->Save(group);
    }
    EXPECT_EQ(SettingsGroupRO(&map, QStringLiteral("P")).value(QStringLiteral("ColorSpace")).toInt(), 2);
    Adj_LevelsUIPreset loaded(LV({}));
    loaded.Load(SettingsGroupRO(&map, QStringLiteral("P")));
    EXPECT_EQ(loaded.ColorSpace, 2);
    EXPECT_TRUE(loaded.IsEqual(preset));
    {
        SettingsGroupRW group(&map, QStringLiteral("P"));
        group.remove(QStringLiteral("ColorSpace"));
    }
    Adj_LevelsUIPreset noModel(LV({}));
    noModel.Load(SettingsGroupRO(&map, QStringLiteral("P")));
    // Without the model number the stored channels cannot be assigned to a model, so the loaded
    // preset is the empty one with model 0, although the channel data is still in the settings.
    EXPECT_EQ(noModel.ColorSpace, 0);
    EXPECT_TRUE(static_cast<const Adjustment_Levels&>(*noModel.params).params.empty());
    EXPECT_TRUE(noModel.IsDefault());

    // A preset from a Gray document, picked on the bar of an RGB one, is
    // refused and the values stay.
    Presets* presets = h.panel->GetPresetBar()->presets();
    auto* grayPreset = new Adj_LevelsUIPreset(LV({{ChannelId_Gray, Entry(0.1f, 1, 1, 0, 1)}}));
    grayPreset->ColorSpace = ColorSpace_Gray;
    // The preset list takes the object through the owning pointer made here. The model had to be
    // set before, while the plain pointer was the way to reach it.
    presets->Add(QStringLiteral("From gray"), Presets::Preset::ptr_t(grayPreset));
    const LevelsParamsMap before = Working(h);
    shown.clear();
    auto* combo = h.panel->GetPresetBar()->form().cbPresets;
    const int index = combo->findData(QStringLiteral("From gray"));
    ASSERT_GE(index, 0);
    EXPECT_EQ(combo->itemData(index, Qt::ForegroundRole).isValid(), true) << "listed as unusable";
    combo->setCurrentIndex(index);
    // Changing the index from code does not send activated, which Qt reserves for a choice by the
    // user, so the signal is sent by hand.
    emit combo->activated(index);
    EXPECT_EQ(shown, QStringList{QStringLiteral("Incompatible Color Space")});
    EXPECT_TRUE(Same(Working(h), before));
    presets->Remove(QStringLiteral("From gray"));

    // Defaults on a map of identity entries only: emptied, "Default".
    h.Accept(false);
    // Needs a new host, as the first one has been accepted. The identity entry changes nothing in
    // the image, yet restoring the defaults must still remove it from the working map.
    LevelsHost d({{Green, LevelsParams()}}, RGB);
    d.Start();
    QMetaObject::invokeMethod(d.panel, "OnRestoreDefaults");
    EXPECT_TRUE(Working(d).empty());
    EXPECT_EQ(PresetShown(*d.panel), QStringLiteral("Default"));
    d.Accept(false);
}
