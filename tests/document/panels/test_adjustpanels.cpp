// The adjustment panels through their owner: the protocol over all five
// panels (transaction, one detach, invalidation and a render equal to the
// adjustment run directly, one history state and one recorded command, the
// cases that end in a roll-back, a layer removed meanwhile), then each
// panel's form, ranges and connections, the Black & White widgets and the
// Threshold histogram picture.

#include "PanelProtocol.h"

#include "document/adjust/kinds/BlackAndWhite.h"
#include "document/adjust/kinds/BrightnessContrast.h"
#include "document/adjust/kinds/Posterize.h"
#include "document/adjust/kinds/Threshold.h"
#include "document/adjust/kinds/VibranceSaturation.h"
#include "document/adjust/panels/AdjustPanels.h"
#include "document/adjust/presets/PresetsUI.h"
#include "document/history/UndoRedoTree.h"
#include "kernel/SettingsStores.h"

#include "cmm/profile/Profile.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "gui/GrayMixer.h"
#include "gui/HueSaturationWidget.h"
#include "gui/Param.h"
#include "gui/histogram/HistogramImage.h"
#include "kernel/Settings.h"
#include "style/StyleTestApp.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>
#include <QFrame>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

using namespace PanelTest;
using DataStorage::ChannelRegions;
using DataStorage::ChannelType;
using DataStorage::PixelPlane;

namespace {

// Runs five adjustment panels through the shared protocol checks, then checks what is particular
// to each form. The makers feed the tables, and the tables drive loops that build a fresh
// PanelHost per row, start it, act on its widgets by object name and end it with Accept. Expected
// pixels and counts are worked out apart from the panel and compared exactly. The folder
// environment has to stay registered first: googletest sets environments up in registration order,
// so the private paths are in place before the application environment starts.
const auto* const folders = ::testing::AddGlobalTestEnvironment(new PresetFolders);
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("doc_adjustpanels_test"));

// Each maker returns a new object per call, because the checks call it again to get an untouched
// copy of the starting values. The driven parameter has to equal the row's start column in Cases,
// and the values have to stay off the defaults, or the bar would not show "Custom" at start.
Adjustment::ptr_t BC()
{
    auto* a = new Adjustment_BrightnessContrast;
    a->params.brightness = 12.5;
    a->params.contrast = -40;
    return Adjustment::ptr_t(a);
}
// No table row drives the saturation. Changing the vibrance to -55 and back to 30 therefore ends
// in a roll-back only if the panel carried -20 along unchanged.
Adjustment::ptr_t VS()
{
    auto* a = new Adjustment_VibranceSaturation;
    a->vibrance = 30;
    a->saturation = -20;
    return Adjustment::ptr_t(a);
}
// Only weight 0 leaves the default of 0.5. Both 0.25 and the changed value 1.5 are exact in float,
// so the way from double to float and back loses nothing.
Adjustment::ptr_t BW()
{
    auto* a = new Adjustment_BlackAndWhite;
    a->mixer[0] = 0.25f;
    return Adjustment::ptr_t(a);
}
Adjustment::ptr_t TH()
{
    auto* a = new Adjustment_Threshold;
    a->threshold = 40;
    return Adjustment::ptr_t(a);
}
Adjustment::ptr_t PO()
{
    auto* a = new Adjustment_Posterize;
    a->levels = 6;
    return Adjustment::ptr_t(a);
}

// The mixer takes its weights as one set, so the current set is read first and only entry 0 is
// replaced; building a new set would reset the other weights.
void SetMixerRed(QWidget* panel, double v)
{
    auto* mixer = Widget<GUI::GrayMixer>(panel, "vGrayMixer");
    GUI::GrayMixer::Weights w = mixer->values();
    w[0] = float(v);
    mixer->setValues(w);
}

// The start column repeats the maker's value, since setting it again must count as no change. The
// protocol also sets (changed + start) / 2 + 1, which has to differ from the changed value and lie
// in range: Posterize gives (3 + 6) / 2 + 1 = 5.5, cut to 5 levels, and Threshold gives 52.5, cut
// to 52.
const PanelCase Cases[] = {
    {"BrightnessContrast", BC, [](QWidget* p, double v) { Widget<GUI::ParamDbl>(p, "vBrightness")->setValue(v); },
     12.5, 60.0},
    {"VibranceSaturation", VS, [](QWidget* p, double v) { Widget<GUI::ParamDbl>(p, "vVibrance")->setValue(v); },
     30.0, -55.0},
    {"BlackAndWhite", BW, SetMixerRed, 0.25, 1.5},
    {"Threshold", TH, [](QWidget* p, double v) { Widget<GUI::Param>(p, "vThreshold")->setValue(int(v)); }, 40, 63},
    {"Posterize", PO, [](QWidget* p, double v) { Widget<GUI::Param>(p, "vSample")->setValue(int(v)); }, 6, 3},
};

} // namespace

TEST(AdjustPanelProtocol, StartChangeRenderAndCommit)
{
    // A fatal assertion inside the check leaves only that call, so the remaining rows still run;
    // the row's name is in the trace.
    for (const PanelCase& c : Cases)
        CheckStartChangeRenderAndCommit(c);
}

// The typed write look-up: a null slot, and nothing detached, for an id of
// another kind or of no layer; the private adjustment layer otherwise.
TEST(AdjustPanelProtocol, AdjustLayerWriteLookUp)
{
    PanelHost h(PanelDocument(TH(), RGB, DataStorage::ChannelType_UInt8, Size, nullptr));
    h.ws.BeginTransaction(QStringLiteral("Look-up"), QString(), 0);
    // This is a reference to the document pointer itself, so the look-up can put a private copy in
    // its place. Asking for it detaches nothing yet: the loop below still finds the opened
    // document.
    DocumentData::ptr_t& doc = h.ws.GetDocumentForWrite();
    for (int id : {RasterId, 99}) {
        SCOPED_TRACE(id);
        Layer::ptr_t& none = h.ws.GetAdjustLayerForWrite(doc, id, 2);
        EXPECT_TRUE(none.isNull());
        EXPECT_EQ(h.ws.GetDocument(), h.opened) << "nothing detached";
    }
    // Kept as a reference, because the test is about the slot inside the detached document; a
    // copied pointer could not be told apart from one to a layer outside it.
    Layer::ptr_t& slot = h.ws.GetAdjustLayerForWrite(doc, AdjustId, 2);
    ASSERT_FALSE(slot.isNull());
    EXPECT_NE(slot.get(), h.layer) << "a private copy";
    EXPECT_EQ(slot.get(), h.ws.GetDocument()->FindLayer(AdjustId).get()) << "the document's own slot";
    EXPECT_NE(h.ws.GetDocument(), h.opened);
    // A failed look-up also returns a writable reference, so this asks again after a successful
    // one to show that the success left nothing in the null slot.
    EXPECT_TRUE(h.ws.GetAdjustLayerForWrite(doc, RasterId, 2).isNull()) << "the null slot stays null";
    // The roll-back brings back the very document object that was opened, not an equal copy. The
    // references doc and slot belong to the transaction and are not used after it.
    h.ws.RollbackTransaction();
    EXPECT_EQ(h.ws.GetDocument(), h.opened);
}

TEST(AdjustPanelProtocol, EndingsWithoutAChangeRollBack)
{
    // Each row goes through six endings, each with its own host, so one ending cannot leave state
    // for the next.
    for (const PanelCase& c : Cases)
        CheckEndingsWithoutAChangeRollBack(c);
}

TEST(AdjustPanelProtocol, DefaultsAndPresets)
{
    for (const PanelCase& c : Cases)
        CheckDefaultsAndPresets(c);
}

namespace {

// The limits are doubles for both sorts of row; decimals decides which widget class is looked up
// and whether the limits are compared as int.
struct RowRange {
    const char* name;
    double min, max;
    int decimals; // -1: an integer row
    const char* caption;
};

struct FormCase {
    const char* name;
    std::function<Adjustment::ptr_t()> make;
    const char* objectName;
    std::vector<const char*> children; // widgets and layouts by object name
    std::vector<RowRange> rows;
    // Written as Qt stores it: a single ampersand in a group box title marks a shortcut key, so
    // the doubled one in "Black && White" is what shows as one.
    const char* groupTitle;
};

const FormCase Forms[] = {
    {"BrightnessContrast", BC, "Adj_BrightnessContrastUIClass",
     {"verticalLayout_2", "Presets", "line", "verticalLayout_3", "vBrightness", "vContrast"},
     {{"vBrightness", -200, 200, 1, "Brightness"}, {"vContrast", -200, 200, 1, "Contrast"}}, "Brightness/Contrast"},
    {"VibranceSaturation", VS, "Adj_VibranceSaturationUIClass",
     {"verticalLayout_2", "Presets", "line", "verticalLayout_3", "vVibrance", "vSaturation"},
     {{"vVibrance", -100, 100, 1, "Vibrance"}, {"vSaturation", -100, 100, 1, "Saturation"}}, "Vibrance/Saturation"},
    {"BlackAndWhite", BW, "Adj_BlackAndWhiteUIClass",
     {"verticalLayout_3", "Presets", "line", "verticalLayout_5", "horizontalLayout_2", "vGrayMixer", "verticalLayout_2",
      "vHueSat", "verticalLayout_6", "paramColoration"},
     {{"paramColoration", 0, 80, -1, "Coloration"}}, "Black && White"},
    {"Threshold", TH, "Adj_ThresholdUIClass",
     {"verticalLayout_2", "Presets", "line", "verticalLayout_3", "vImage", "verticalLayout_4", "vThreshold"},
     {{"vThreshold", 0, 100, -1, "Threshold"}}, "Threshold"},
    {"Posterize", PO, "Adj_PosterizeUIClass",
     {"verticalLayout_2", "Presets", "line", "verticalLayout_3", "vSample"},
     {{"vSample", 2, 255, -1, "Levels"}},
     "Posterize"},
};

// Looks for any QObject, because the expected names cover layouts as well as widgets. The result
// is null if neither search finds the name, and the caller then reports that name.
QObject* Named(QWidget* panel, const char* name)
{
    QObject* o = panel->findChild<QObject*>(QString::fromLatin1(name));
    if (!o) // layouts moved into the frame's group box are children of it
        for (QLayout* l : panel->findChildren<QLayout*>())
            if (l->objectName() == QLatin1String(name))
                return l;
    return o;
}

} // namespace

TEST(AdjustPanelForms, NamesRangesAndFrame)
{
    for (const FormCase& f : Forms) {
        SCOPED_TRACE(f.name);
        PanelHost h(PanelDocument(f.make(), RGB, DataStorage::ChannelType_UInt8, Size, nullptr));
        // Widget look-ups are therefore valid only after Start; before it they all return null.
        EXPECT_EQ(h.panel->findChildren<QWidget*>().size(), 0) << "the form is built by start";
        h.Start();
        EXPECT_EQ(h.panel->objectName(), QString::fromLatin1(f.objectName));
        for (const char* child : f.children)
            EXPECT_NE(Named(h.panel, child), nullptr) << child;
        const auto* line = Widget<QFrame>(h.panel, "line");
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->frameShape(), QFrame::HLine);
        EXPECT_EQ(line->frameShadow(), QFrame::Plain);
        for (const RowRange& r : f.rows) {
            SCOPED_TRACE(r.name);
            // The look-up is by class as well as name, so a row built with the wrong sort of
            // widget comes back null and stops at the assertion.
            if (r.decimals >= 0) {
                const auto* row = Widget<GUI::ParamDbl>(h.panel, r.name);
                ASSERT_NE(row, nullptr);
                // Exact comparison of doubles is fine here, since the limits in the table are
                // whole numbers.
                EXPECT_EQ(row->minimum(), r.min);
                EXPECT_EQ(row->maximum(), r.max);
                EXPECT_EQ(row->decimals(), r.decimals);
                EXPECT_EQ(row->captionLabel()->text(), QString::fromLatin1(r.caption));
            } else {
                const auto* row = Widget<GUI::Param>(h.panel, r.name);
                ASSERT_NE(row, nullptr);
                EXPECT_EQ(row->minimum(), int(r.min));
                EXPECT_EQ(row->maximum(), int(r.max));
                EXPECT_EQ(row->captionLabel()->text(), QString::fromLatin1(r.caption));
            }
        }
        // The frame: one group box titled with the kind's name.
        const auto boxes = h.panel->findChildren<QGroupBox*>();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes.front()->title(), QString::fromUtf8(f.groupTitle));
        const auto defaults = h.panel->findChildren<QPushButton*>();
        // The search covers the whole panel with the preset bar, so a push button added anywhere
        // in it breaks this count.
        ASSERT_EQ(defaults.size(), 1);
        EXPECT_EQ(defaults.front()->text(), QStringLiteral("Defaults"));
        // The preset bar shows "Custom" for non-default, unstored values.
        EXPECT_EQ(PresetShown(*h.panel), QStringLiteral("Custom"));
        h.Accept(false);
    }
}

// Values the program sets reach no change slot: starting, Defaults and a
// preset each emit at most their one own update and never name "Custom".
TEST(AdjustPanelForms, ProgramSetValuesAreSilent)
{
    // The check expects one update from Defaults, which holds only because the rows start off
    // their defaults; at the defaults the same call emits none. Activating "Default" afterwards
    // changes no value but still emits, which makes the count 2.
    for (const PanelCase& c : Cases)
        CheckProgramSetValuesAreSilent(c);
}

TEST(AdjustPanelForms, BlackAndWhiteMixerWheelAndColoration)
{
    auto* start = new Adjustment_BlackAndWhite;
    // A whole number, so the integer row can show it exactly; this and weight 4 are markers that
    // later edits of other values must leave alone.
    start->coloration = 37.0f;
    start->mixer[4] = 1.25f;
    PanelHost h(PanelDocument(Adjustment::ptr_t(start), RGB, DataStorage::ChannelType_UInt8, Size, nullptr));
    h.Start();
    auto* mixer = Widget<GUI::GrayMixer>(h.panel, "vGrayMixer");
    auto* wheel = Widget<GUI::HueSaturationWidget>(h.panel, "vHueSat");
    auto* coloration = Widget<GUI::Param>(h.panel, "paramColoration");
    EXPECT_EQ(mixer->values()[4], 1.25f);
    EXPECT_EQ(coloration->value(), 37) << "the hidden row shows the loaded coloration";
    EXPECT_TRUE(coloration->isHidden());

    GUI::GrayMixer::Weights w = mixer->values();
    w[2] = -1.0f;
    mixer->setValues(w);
    // Fetched again after every edit: each change publishes a fresh adjustment object, so a
    // pointer from before the edit no longer shows the current values.
    const auto* current = dynamic_cast<const Adjustment_BlackAndWhite*>(h.Current());
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->mixer[2], -1.0f);
    EXPECT_EQ(current->mixer[4], 1.25f);
    EXPECT_EQ(current->coloration, 37.0f) << "kept for the next save";

    // The wheel: a point off the centre tints, the centre does not.
    wheel->resize(120, 120);
    // The geometry is taken from the widget's size after the resize, so the points clicked below
    // match the wheel as it stands. Six tenths of the radius to the right is well inside the
    // circle and clearly off the centre.
    const GUI::HueSaturationWidget::Geometry g = GUI::HueSaturationWidget::geometry(wheel->size());
    const QPoint off = g.centre + QPoint(int(g.radius * 0.6), 0);
    QTest::mousePress(wheel, Qt::LeftButton, Qt::NoModifier, off);
    QTest::mouseRelease(wheel, Qt::LeftButton, Qt::NoModifier, off);
    current = dynamic_cast<const Adjustment_BlackAndWhite*>(h.Current());
    EXPECT_GT(current->saturation, 0.0f);
    // Compared without tolerance: the panel has to pass on the wheel's hue as it is, with no
    // rounding or change of unit.
    EXPECT_EQ(current->hue, wheel->value().first);
    EXPECT_EQ(current->mixer[2], -1.0f) << "the wheel leaves the weights";
    // The centre has to give exactly zero saturation, not just a small one, as the check after it
    // compares with 0.
    QTest::mousePress(wheel, Qt::LeftButton, Qt::NoModifier, g.centre);
    QTest::mouseRelease(wheel, Qt::LeftButton, Qt::NoModifier, g.centre);
    current = dynamic_cast<const Adjustment_BlackAndWhite*>(h.Current());
    EXPECT_EQ(current->saturation, 0.0f);

    // "Default" from the bar: all weights 0.5, no tint.
    QMetaObject::invokeMethod(h.panel, "Preset_Activated", Q_ARG(QString, QStringLiteral("Default")));
    current = dynamic_cast<const Adjustment_BlackAndWhite*>(h.Current());
    for (float x : current->mixer)
        EXPECT_EQ(x, 0.5f);
    EXPECT_EQ(current->saturation, 0.0f);
    // The widget is checked as well as the adjustment, since a preset has to refresh the form too;
    // this weight was 1.25 until now.
    EXPECT_EQ(mixer->values()[4], 0.5f);
    h.Accept(true);
}

namespace {

// Bytes packs the rows without padding, so the same index in two channels is the same pixel, which
// the weighted sums below rely on.
std::vector<int> Samples8(const PixelPlane& plane, ChannelId id)
{
    const std::vector<std::uint8_t> b = Bytes(plane, id);
    return std::vector<int>(b.begin(), b.end());
}

} // namespace

// The picture under the Threshold row: the luminosity of RGB and CMYK, the
// gray of Gray, drawn black on white; white before anything was counted.
TEST(AdjustPanelForms, ThresholdHistogramPicture)
{
    const struct {
        const char* model;
        std::uint32_t colours;
        int shown;
    } models[] = {{"RGB", RGB, 25}, {"Gray", Gray, ChannelId_Gray}, {"CMYK", CMYK, 25}};
    for (const auto& m : models) {
        SCOPED_TRACE(m.model);
        PanelHost h(PanelDocument(TH(), m.colours, DataStorage::ChannelType_UInt8, Size,
                                  [&](PixelPlane& p) { Gradient(p, m.colours); }));
        h.Start();
        // The cast is unchecked and holds only because the document is made with TH(), which gives
        // the Threshold panel.
        auto* panel = static_cast<Adj_ThresholdUI*>(h.panel);
        EXPECT_EQ(panel->GetShownChannel(), m.shown);
        // This is the picture below the layer, so the threshold of 40 has no influence on the
        // counts.
        const PixelPlane& below = h.ws.GetEditedLayerInput(2);

        // The counts, worked out here from the samples.
        std::vector<int> values;
        if (m.colours == Gray) {
            values = Samples8(below, ChannelId_Gray);
        } else if (m.colours == RGB) {
            const auto r = Samples8(below, ChannelId_Red), g = Samples8(below, ChannelId_Green),
                       b = Samples8(below, ChannelId_Blue);
            // The weights add up to 1000 and the division cuts off the fraction: 10, 20, 30 gives
            // 18150 / 1000 = 18, and three times 255 gives 255, the last bin. Rounding instead
            // would move pixels to other bins and break the exact comparison.
            for (std::size_t i = 0; i < r.size(); ++i)
                values.push_back((299 * r[i] + 587 * g[i] + 114 * b[i]) / 1000);
        } else {
            const auto c = Samples8(below, ChannelId_Cyan), mg = Samples8(below, ChannelId_Magenta),
                       y = Samples8(below, ChannelId_Yellow);
            // The inverted cyan, magenta and yellow; black takes no part.
            for (std::size_t i = 0; i < c.size(); ++i) {
                // Ink is turned into light before weighting: 55 in all three inks gives 200 for
                // each colour and so level 200.
                const int r = 255 - c[i], g = 255 - mg[i], b = 255 - y[i];
                values.push_back((299 * r + 587 * g + 114 * b) / 1000);
            }
        }
        Histogram expected;
        expected.SetChannelId(m.shown);
        // One bin per 8-bit level; the bins add up to 70 * 40 = 2800 pixels.
        expected.bins.assign(256, 0);
        for (int v : values)
            ++expected.bins[std::size_t(v)];
        const Histogram* got = nullptr;
        // Found by channel id and not by position, so the order of the panel's histograms does not
        // matter; got stays null if the channel was not counted.
        for (const Histogram& x : panel->GetHistograms())
            if (x.channelId == m.shown)
                got = &x;
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->bins, expected.bins);

        QImage want(256, 128, QImage::Format_ARGB32);
        GUI::drawHistogramImage(want, {expected}, m.shown, false, Qt::white, Qt::black);
        const QLabel* image = Widget<QLabel>(h.panel, "vImage");
        // QImage equality also compares the format, and a pixmap may hold another one than it was
        // given, so the picture is converted to the format of want.
        const QImage shown = image->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(shown, want);
        int black = 0;
        // Two blank pictures would also be equal, so the bottom row is counted: a column is black
        // there if its bar has any height, and more than a quarter of the 256 columns must be.
        for (int x = 0; x < 256; ++x)
            black += shown.pixelColor(x, 127) == QColor(Qt::black);
        EXPECT_GT(black, 64) << "bars are drawn";
        h.Accept(false);
    }
}
