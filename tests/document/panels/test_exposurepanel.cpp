// The Exposure panel and its exposition slider: the slider's two piecewise
// scales, drag (shown at once, reported on release) and typing (reported at
// once); the panel's form, presets and eyedroppers: the black, gray and
// white picks against single-precision arithmetic computed apart (numpy),
// switching the eyedroppers with the tool given back, and a press before the
// image below has been delivered.

#include "PanelProtocol.h"

#include "document/adjust/kinds/Exposure.h"
#include "document/adjust/panels/ExposurePanel.h"
#include "document/adjust/presets/PresetsUI.h"
#include "document/adjust/widgets/CustomSlider.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"

#include "dataview/tools/EyeDropperTool.h"
#include "dataview/tools/MoveTool.h"
#include "dataview/window/ImageWindow.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "gui/Param.h"
#include "style/StyleTestApp.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace PanelTest;
using DataStorage::PixelPlane;

namespace {

// Registration happens during static initialisation, before main runs the tests. GoogleTest takes
// ownership of both environments, sets them up in registration order and tears them down in
// reverse, so PresetFolders is in place before the application environment starts and outlives it.
const auto* const folders = ::testing::AddGlobalTestEnvironment(new PresetFolders);
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("doc_exposurepanel_test"));

// Even width, so the two colours split it exactly: columns 0 to 23 and 24 to 47.
const ISize Small(48, 32);

// Left half (r, g, b) = (40, 60, 0), right half (200, 200, 200).
void TwoColours(PixelPlane& plane)
{
    const std::uint8_t left[3] = {40, 60, 0};
    for (int c = 0; c < 3; ++c) {
        const std::uint8_t l = left[c], r = 200;
        // The rectangles are given by their edges with right and bottom excluded, so both halves
        // may name column 24 without overlapping. The fill value is passed by address, one byte
        // for an 8-bit channel.
        DataStorage::fillRect(*plane.channelForWrite(ChannelId(ChannelId_Red + c)), IRect(0, 0, Small.width / 2, Small.height), &l);
        DataStorage::fillRect(*plane.channelForWrite(ChannelId(ChannelId_Red + c)),
                              IRect(Small.width / 2, 0, Small.width, Small.height), &r);
    }
}

// The default arguments are the neutral settings, which the panel shows as the preset "Default".
// The three pick colours stay as the adjustment's constructor leaves them.
Adjustment::ptr_t Exposure(float exposition = 0.0f, float offset = 0.0f, float gamma = 1.0f)
{
    auto* a = new Adjustment_Exposure;
    a->params.exposition = exposition;
    a->params.offset = offset;
    a->params.gamma = gamma;
    return Adjustment::ptr_t(a);
}

// The cast is unchecked, so the panel must hold an Adjustment_Exposure. Call this after the edits
// under test: a panel opens its writable copy on the first real change, and a reference bound
// earlier may name the older parameters.
const ExposureParams& Working(const AdjustPanel& panel)
{
    return static_cast<const Adjustment_Exposure&>(panel.GetParams()).params;
}

// Compares floats by representation. With == a result of 0.0 would pass for -0.0, which the black
// pick of (0, 30, 30) has to give.
std::uint32_t Bits(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// The protocol rows: the exposition typed into the spin box.
const PanelCase Rows[] = {
    {"Exposure", [] { return Exposure(1.5f, 0.05f, 1.2f); },
     [](QWidget* p, double v) { Widget<CustomSlider>(p, "vExposure")->spinBox()->setValue(v); }, 1.5, -4.25},
    {"ExposureOffset", [] { return Exposure(1.5f, 0.05f, 1.2f); },
     [](QWidget* p, double v) { Widget<GUI::ParamDbl>(p, "vOffset")->setValue(v); }, 0.05, -0.3},
};

} // namespace

TEST(ExposurePanel, Protocol)
{
    // In each row the first number is what the factory puts in and the second is the edit. Both
    // edits lie inside their control's range (-4.25 within -20..20, -0.3 within -0.5..0.5), so
    // clamping does not alter them. A new row must keep to this.
    for (const PanelCase& c : Rows) {
        CheckStartChangeRenderAndCommit(c);
        CheckEndingsWithoutAChangeRollBack(c);
        CheckDefaultsAndPresets(c);
        CheckProgramSetValuesAreSilent(c);
    }
}

// ---- the exposition slider

TEST(CustomSlider, PiecewiseScalesBothWays)
{
    // Positions to values: the band -3..3 takes the middle quarter.
    const struct {
        int position;
        double value;
    } drag[] = {{0, -20.0},   {1000, -15.466666666666667}, {2500, -8.666666666666668}, {3750, -3.0},
                {4375, -1.5}, {5000, 0.0},                 {5625, 1.5},                {6250, 3.0},
                {8125, 11.5}, {10000, 20.0}};
    for (const auto& c : drag) {
        SCOPED_TRACE(c.position);
        // The band covers positions 3750 to 6250 and each outer part spreads 17 units over 3750
        // positions. Position 1000 gives -20 + 17 * 1000 / 3750 = -15.4667, and 8125 gives 3 + 17
        // * 1875 / 3750 = 11.5.
        EXPECT_NEAR(CustomSlider::PositionToValue(c.position), c.value, 1e-12);
    }
    // Values to positions, truncated: the band takes the middle half.
    const struct {
        double value;
        int position;
    } typed[] = {{-20.0, 0},   {-10.0, 1470}, {-3.0, 2500}, {-1.5, 3750},  {-0.01, 4991}, {0.0, 5000},
                 {0.01, 5008}, {1.5, 6250},   {3.0, 7500},  {10.0, 8529}, {20.0, 10000}};
    for (const auto& c : typed) {
        SCOPED_TRACE(c.value);
        // Here the band covers positions 2500 to 7500. The value -10 gives 2500 * 10 / 17 =
        // 1470.6, cut to 1470, and -0.01 gives 5000 - 8.33 = 4991.67, cut to 4991. Rounding to
        // nearest would give 1471 and 4992.
        EXPECT_EQ(CustomSlider::ValueToPosition(c.value), c.position);
    }
    // Every position maps into -20..20 and the mapping rises.
    double last = -1e9;
    for (int p = 0; p <= CustomSlider::Positions; ++p) {
        const double v = CustomSlider::PositionToValue(p);
        ASSERT_GE(v, -20.0 - 1e-12);
        ASSERT_LE(v, 20.0 + 1e-12);
        // Strictly greater, so no two neighbouring positions share a value, not even at the seams
        // 3750 and 6250 where the slope changes.
        ASSERT_GT(v, last) << p;
        last = v;
    }
}

TEST(CustomSlider, DragShowsAtOnceAndReportsOnRelease)
{
    CustomSlider s;
    QSignalSpy reported(&s, &CustomSlider::valueChanged);
    EXPECT_EQ(s.slider()->value(), 5000);
    EXPECT_EQ(s.spinBox()->text(), QStringLiteral("0.00"));
    EXPECT_EQ(s.caption()->text(), QStringLiteral("Exposure"));

    const struct {
        int position;
        double value;
        const char* shown;
    } drags[] = {{3750, -3.0, "-3.00"}, {1000, -15.466666666666667, "-15.47"}, {6250, 3.0, "3.00"},
                 {10000, 20.0, "20.00"}, {5000, 0.0, "0.00"}};
    for (const auto& d : drags) {
        SCOPED_TRACE(d.position);
        reported.clear();
        // QAbstractSlider emits sliderMoved only while the slider is down and sliderReleased when
        // it is let go, so the moves have to stand between these two calls to count as a drag.
        s.slider()->setSliderDown(true);
        // A detour 700 positions lower makes the next call a real move, since Qt ignores a
        // position equal to the current one. It also shows that intermediate positions are not
        // reported. The +300 branch would keep a target below 700 inside the range.
        s.slider()->setSliderPosition(d.position - 700 < 0 ? d.position + 300 : d.position - 700);
        s.slider()->setSliderPosition(d.position);
        EXPECT_EQ(reported.count(), 0) << "nothing while the handle is held";
        EXPECT_EQ(s.spinBox()->text(), QString::fromLatin1(d.shown));
        s.slider()->setSliderDown(false);
        ASSERT_EQ(reported.count(), 1);
        // The report carries the unrounded value: the box shows -15.47 while the signal delivers
        // -15.4667. Taking the value back from the box's text would fail here.
        EXPECT_NEAR(reported.at(0).at(0).toDouble(), d.value, 1e-12);
    }

    // The keyboard moves the handle and shows the value; the next release
    // reports it. A click on the handle without a move reports the value.
    reported.clear();
    s.setValue(0.0);
    // A page step moves the handle without pressing it, so no release follows and the new value
    // stays unreported for now.
    s.slider()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(reported.count(), 0);
    EXPECT_NE(s.spinBox()->value(), 0.0);
    // Kept before the press and release, to prove below that a click without a move reports
    // exactly this number.
    const double keyed = s.value();
    s.slider()->setSliderDown(true);
    s.slider()->setSliderDown(false);
    ASSERT_EQ(reported.count(), 1);
    EXPECT_EQ(reported.at(0).at(0).toDouble(), keyed);

    // A real mouse press and release on the handle, right after setValue.
    s.resize(300, 60);
    s.show();
    // 1.5 puts the handle at 6250, a position that a drag reads as 3.0. The expected report of 1.5
    // therefore shows that a release without a move gives the held value and does not convert the
    // position again.
    s.setValue(1.5);
    reported.clear();
    // The style option is filled by hand because QSlider's own initStyleOption is protected. Range
    // and position must match the slider, otherwise the computed handle rectangle lies elsewhere
    // and the press lands on the groove, which moves the handle.
    QStyleOptionSlider option;
    option.initFrom(s.slider());
    option.orientation = Qt::Horizontal;
    option.minimum = 0;
    option.maximum = CustomSlider::Positions;
    option.sliderPosition = option.sliderValue = s.slider()->value();
    const QRect handle =
        s.slider()->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, s.slider());
    QTest::mousePress(s.slider(), Qt::LeftButton, Qt::NoModifier, handle.center());
    QTest::mouseRelease(s.slider(), Qt::LeftButton, Qt::NoModifier, handle.center());
    ASSERT_EQ(reported.count(), 1);
    EXPECT_EQ(reported.at(0).at(0).toDouble(), 1.5);
}

TEST(CustomSlider, TypingReportsEveryChangeAndSetValueIsSilent)
{
    CustomSlider s;
    QSignalSpy reported(&s, &CustomSlider::valueChanged);
    const struct {
        double typed;
        int position;
    } typed[] = {{1.5, 6250}, {-10.0, 1470}, {-20.0, 0}, {20.0, 10000}};
    for (const auto& t : typed) {
        SCOPED_TRACE(t.typed);
        reported.clear();
        // Each value differs from the one before, starting from 0, because a spin box emits
        // nothing when set to the value it already has.
        s.spinBox()->setValue(t.typed);
        ASSERT_EQ(reported.count(), 1);
        EXPECT_EQ(reported.at(0).at(0).toDouble(), t.typed);
        EXPECT_EQ(s.slider()->value(), t.position);
        // Typing 1.5 moves the handle to 6250, and the value must remain 1.5. If the handle's move
        // were read back through the drag scale, it would become 3.0 and could cause a second
        // report.
        EXPECT_EQ(s.value(), t.typed);
    }
    // Keystrokes: one report per edit of the text.
    s.setValue(0.0);
    reported.clear();
    // With the old text selected, the first key replaces "0.00" instead of being inserted into it.
    s.spinBox()->selectAll();
    QTest::keyClicks(s.spinBox(), QStringLiteral("2.5"));
    // "2", "2." and "2.5": the box reports the two that change its value.
    EXPECT_EQ(reported.count(), 2);
    EXPECT_EQ(s.value(), 2.5);

    reported.clear();
    const struct {
        double set;
        double shown;
        int position;
    } sets[] = {{25.0, 20.0, 10000}, {-30.0, -20.0, 0}, {-3.0, -3.0, 2500}, {std::nan(""), 0.0, 5000}};
    for (const auto& c : sets) {
        // Out-of-range values stop at the ends, 25 at 20 and -30 at -20. NaN compares false with
        // both limits, so it needs its own treatment, and the expected result is 0 with the handle
        // in the centre.
        s.setValue(c.set);
        EXPECT_EQ(s.value(), c.shown);
        EXPECT_EQ(s.spinBox()->value(), c.shown);
        EXPECT_EQ(s.slider()->value(), c.position);
    }
    // Counted once after the loop, so it covers all four sets, including those where the stored
    // value differs from the one passed in.
    EXPECT_EQ(reported.count(), 0);
    // Not inverses: -3 typed stands at 2500, which a drag reads as -8.67.
    s.slider()->setSliderDown(true);
    // A drag reads 2501 as -20 + 17 * 2501 / 3750 = -8.662, whereas on the typing scale the same
    // position stands for about -2.999. The handle is at 5000 after the NaN case, so this is a
    // real move.
    s.slider()->setSliderPosition(2501);
    s.slider()->setSliderDown(false);
    ASSERT_EQ(reported.count(), 1);
    EXPECT_NEAR(reported.at(0).at(0).toDouble(), CustomSlider::PositionToValue(2501), 1e-12);
}

// ---- the panel

namespace {

// A panel host with an image window, opened on an 8-bit RGB document filled by TwoColours. The
// usual order is construct, optionally ShowWindow, Start, Deliver, then clicks and picks, then
// Accept; the destructor rolls back a panel that was started and not ended.
struct ExposureHost : PanelHost {
    explicit ExposureHost(const Adjustment::ptr_t& a = Exposure())
        : PanelHost(PanelDocument(a, RGB, DataStorage::ChannelType_UInt8, Small, TwoColours))
    {
        ws.SetImageWindow(&window);
    }
    // The window belongs to this struct and is destroyed before the PanelHost part. The panel
    // therefore has to be ended here, while the window it may still hand a tool back to exists,
    // and the workspace must drop its pointer before the window goes.
    ~ExposureHost()
    {
        if (panel && !accepted && started)
            panel->accept(false);
        accepted = true;
        ws.SetImageWindow(nullptr);
    }
    // Shows the window with the document (before Start: this runs the
    // event loop).
    void ShowWindow()
    {
        // Called after Start, the processEvents calls below would also deliver the queued fetch,
        // and a test of the time before delivery would lose its subject. The window is detached
        // while it is resized and shown, and attached again before the view is reset.
        ws.SetImageWindow(nullptr);
        window.resize(300, 200);
        window.show();
        QCoreApplication::processEvents();
        ws.SetImageWindow(&window);
        QCoreApplication::processEvents();
        window.Reset();
        QCoreApplication::processEvents();
    }
    // Unchecked cast, valid because the host is built on an exposure adjustment. A null panel
    // stays null.
    ExposureUI* Panel() const { return static_cast<ExposureUI*>(panel); }
    // Returns null for an unknown name, and the tests dereference the result directly, so a
    // renamed button crashes them instead of failing a check.
    QToolButton* Button(const char* name) const { return panel->findChild<QToolButton*>(QString::fromLatin1(name)); }
    // Delivers the queued fetch of the image below.
    static void Deliver() { QCoreApplication::sendPostedEvents(); }
    void Pick(const QColor& c)
    {
        // Emits the tool's signal directly, skipping hit testing and sampling. A test can thus
        // pick colours that the document does not contain, and the point passed along is not tied
        // to any pixel.
        emit Panel()->GetEyeDropperTool()->mousePress(DataStorage::ColorExchange(c), IPoint(0, 0));
    }

    DataView::ImageWindow window;
};

} // namespace

TEST(ExposurePanel, FormTextsAndRanges)
{
    ExposureHost h;
    // An assertion, not an expectation, because everything below dereferences the panel.
    ASSERT_NE(h.Panel(), nullptr);
    h.Start();
    QWidget* p = h.panel;
    EXPECT_EQ(p->objectName(), QStringLiteral("Adj_ExposureUIClass"));
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Exposure"));
    for (const char* name : {"verticalLayout_2", "verticalLayout_3", "horizontalLayout", "verticalLayout",
                             "horizontalLayout_7"}) {
        bool found = false;
        // Layouts are QObjects but not widgets, so they need this separate search; the widget
        // names are checked in the next loop.
        for (QLayout* l : p->findChildren<QLayout*>())
            found = found || l->objectName() == QLatin1String(name);
        EXPECT_TRUE(found) << name;
    }
    for (const char* name : {"Presets", "line", "vExposure", "vOffset", "vGamma", "btnBlackPoint", "btnGrayPoint",
                             "btnWhitePoint"})
        EXPECT_NE(p->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    auto* offset = p->findChild<GUI::ParamDbl*>(QStringLiteral("vOffset"));
    auto* gamma = p->findChild<GUI::ParamDbl*>(QStringLiteral("vGamma"));
    EXPECT_EQ(offset->captionLabel()->text(), QStringLiteral("Offset"));
    EXPECT_EQ(gamma->captionLabel()->text(), QStringLiteral("Gamma"));
    EXPECT_EQ(offset->decimals(), 4);
    // 0.5 is exact in binary, so the offset limits are compared tightly. 0.01 and 9.99 are not,
    // and the 1e-6 allowed for gamma leaves room for limits that passed through single precision.
    EXPECT_DOUBLE_EQ(offset->minimum(), -0.5);
    EXPECT_DOUBLE_EQ(offset->maximum(), 0.5);
    EXPECT_EQ(gamma->decimals(), 2);
    EXPECT_NEAR(gamma->minimum(), 0.01, 1e-6);
    EXPECT_NEAR(gamma->maximum(), 9.99, 1e-6);
    for (const char* name : {"btnBlackPoint", "btnGrayPoint", "btnWhitePoint"}) {
        EXPECT_TRUE(h.Button(name)->isCheckable()) << name;
        EXPECT_TRUE(h.Button(name)->text().isEmpty()) << name;
    }
    EXPECT_EQ(PresetShown(*h.panel), QStringLiteral("Default"));
}

// Each row changes its one value; a value equal to the current one opens
// no writable copy; the re-render follows.
TEST(ExposurePanel, RowsChangeOnlyOnNewValues)
{
    ExposureHost h(Exposure(1.0f, 0.1f, 1.5f));
    h.Start();
    auto* exposure = h.panel->findChild<CustomSlider*>(QStringLiteral("vExposure"));
    auto* offset = h.panel->findChild<GUI::ParamDbl*>(QStringLiteral("vOffset"));
    auto* gamma = h.panel->findChild<GUI::ParamDbl*>(QStringLiteral("vGamma"));
    EXPECT_DOUBLE_EQ(exposure->value(), 1.0);
    EXPECT_NEAR(offset->value(), 0.1, 1e-6);
    EXPECT_NEAR(gamma->value(), 1.5, 1e-6);
    EXPECT_EQ(PresetShown(*h.panel), QStringLiteral("Custom"));

    exposure->spinBox()->setValue(1.0);
    // The double 0.1 differs from the stored 0.1f by about 1.5e-9. The row must still count as
    // unchanged, so a comparison in double without rounding or narrowing to float would open a
    // writable copy here.
    offset->setValue(0.1);
    EXPECT_EQ(h.panel->GetWritable(), nullptr) << "the values it already has";
    // -2.25 and -0.125 have exact float representations, which allows the plain equality below.
    exposure->spinBox()->setValue(-2.25);
    offset->setValue(-0.125);
    gamma->setValue(2.0);
    // Taken after the first change on purpose, since GetWritable was still null before it.
    const ExposureParams& w = Working(*h.panel);
    EXPECT_EQ(w.exposition, -2.25f);
    EXPECT_EQ(w.offset, -0.125f);
    EXPECT_NEAR(w.gamma, 2.0f, 0.01f);
    ASSERT_NE(h.panel->GetWritable(), nullptr);
    // The parameters in the document equal those of the panel, so the edits went through and did
    // not stop at the controls.
    EXPECT_TRUE(h.Current()->IsEqual(h.panel->GetParams()));
    // The slot is called by its name at run time. A misspelt or renamed slot only prints a warning
    // and returns false, and it is the checks below that would then fail.
    QMetaObject::invokeMethod(h.panel, "OnRestoreDefaults");
    EXPECT_TRUE(h.Current()->IsEqual(Adjustment_Exposure()));
    EXPECT_DOUBLE_EQ(exposure->value(), 0.0);
    EXPECT_NEAR(gamma->value(), 1.0, 1e-9);
    EXPECT_EQ(PresetShown(*h.panel), QStringLiteral("Default"));
}

TEST(ExposurePanel, PresetKeysAndColours)
{
    ExposureUIPreset preset(Exposure(2.5f, -0.25f, 0.5f));
    // A colour other than the default, so that leaving it out of the stored keys and the
    // inequality further down can be observed.
    static_cast<Adjustment_Exposure&>(*preset.params).params.grayPointColor = QColor(1, 2, 3);
    SettingsMap map;
    {
        // The inner block ends the writing group before the same map is opened for reading.
        SettingsGroupRW group(&map, QStringLiteral("P"));
        preset.Save(group);
    }
    const SettingsGroupRO read(&map, QStringLiteral("P"));
    // 2.5, -0.25 and 0.5 are exact in binary, so storing and reading them back must lose nothing.
    EXPECT_EQ(read.value(QStringLiteral("exposition")).toFloat(), 2.5f);
    EXPECT_EQ(read.value(QStringLiteral("offset")).toFloat(), -0.25f);
    EXPECT_EQ(read.value(QStringLiteral("gamma")).toFloat(), 0.5f);
    EXPECT_EQ(read.childKeys().size(), 3) << "the colours are not stored";

    ExposureUIPreset loaded(Exposure());
    loaded.Load(read);
    const ExposureParams& l = static_cast<const Adjustment_Exposure&>(*loaded.params).params;
    EXPECT_EQ(l.exposition, 2.5f);
    EXPECT_EQ(l.gamma, 0.5f);
    EXPECT_EQ(l.grayPointColor, QColor(128, 128, 128)) << "the colours keep their defaults";
    EXPECT_FALSE(loaded.IsEqual(preset)) << "equality includes the colours";

    // A preset without "gamma" loads gamma 1.
    SettingsMap partial;
    {
        SettingsGroupRW group(&partial, QStringLiteral("P"));
        group.setValue(QStringLiteral("exposition"), 1.0f);
    }
    // Starts at gamma 3, so the expected 1 has to come from Load itself. A Load that skipped
    // missing keys would leave 3.
    ExposureUIPreset noGamma(Exposure(0.0f, 0.0f, 3.0f));
    noGamma.Load(SettingsGroupRO(&partial, QStringLiteral("P")));
    EXPECT_EQ(static_cast<const Adjustment_Exposure&>(*noGamma.params).params.gamma, 1.0f);
}

// The picks' arithmetic against the values worked out by hand for the
// edge cases, then every 8-bit level against numpy's float32 arithmetic.
TEST(ExposurePanel, PickArithmetic)
{
    const struct {
        QColor colour;
        float exposition;
        float offset;
    } black[] = {{QColor(40, 60, 0), 0.0f, -0.15686275f},
                 {QColor(200, 200, 200), 0.0f, -0.5f},
                 {QColor(64, 64, 64), 1.0f, -0.5f},
                 {QColor(100, 20, 30), 0.0f, -0.078431375f},
                 {QColor(0, 30, 30), 0.0f, -0.0f}};
    for (const auto& c : black) {
        SCOPED_TRACE(c.colour.name().toStdString());
        // The offset is -(level / 255) * 2^exposition, stopped at -0.5. These rows fit the smaller
        // of red and green as the level: (40, 60, 0) gives -40 / 255 = -0.15686. For 64 at
        // exposition 1, 64 / 255 * 2 = 0.502 passes the limit, so the result is -0.5.
        const float got = ExposureUI::BlackPointOffset(c.colour, c.exposition);
        EXPECT_FLOAT_EQ(got, c.offset);
        EXPECT_GE(got, -0.5f);
        EXPECT_LE(got, 0.0f);
    }
    // The zero comes from negating a level of 0. EXPECT_FLOAT_EQ treats both zeros as equal, so
    // the sign needs a check of its own.
    EXPECT_TRUE(std::signbit(ExposureUI::BlackPointOffset(QColor(0, 30, 30), 0.0f))) << "a negative zero";

    const struct {
        int level;
        float exposition;
    } gray[] = {{128, -2.8925781f}, {24, -0.03125f}, {100, -2.4707031f}, {1, 5.40625f}},
      white[] = {{128, 0.99895668f}, {255, 0.0f}, {64, 2.0754852f}, {1, 10.365879f}};
    for (const auto& c : gray) {
        SCOPED_TRACE(c.level);
        // A gray of this lightness.
        const QColor colour(c.level, c.level, c.level);
        EXPECT_EQ(colour.lightness(), c.level);
        // The old exposition of 7 must not influence the result. Level 100 gives the ratio 1,
        // whose power is 1, so 17100 - 17102.4707 = -2.4707.
        EXPECT_FLOAT_EQ(ExposureUI::GrayPointExposition(colour, 7.0f), c.exposition);
    }
    for (const auto& c : white) {
        SCOPED_TRACE(c.level);
        // The level is the largest component, here the green one. 255 gives 14 / 1 - 14 = 0, and
        // 128 gives 14 / 0.9334 - 14 = 0.999.
        EXPECT_FLOAT_EQ(ExposureUI::WhitePointExposition(QColor(0, c.level, c.level / 2), 7.0f), c.exposition);
    }
    // A lightness or maximum of 0 keeps the exposition.
    EXPECT_EQ(ExposureUI::GrayPointExposition(QColor(0, 0, 0), 7.5f), 7.5f);
    // A level of 0 would make the power 0 and the quotient infinite, which the limit would turn
    // into 20. Getting the old value back shows that zero is dealt with before the division.
    EXPECT_EQ(ExposureUI::WhitePointExposition(QColor(0, 0, 0), -3.5f), -3.5f);

    // All levels: float32 arithmetic by numpy, whose powf is not ours.
    QProcess py;
    // The test needs this interpreter with numpy installed; without them it fails, it does not
    // skip. Each output line holds level, exposition, gray, white and black result. Exposition
    // matters to the black result alone: at -1.5 even level 255 gives just -0.354, while at 2.25
    // the -0.5 limit is reached from level 27 on.
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"), QStringLiteral("import numpy as np\n"
                                                   "f=np.float32\n"
                                                   "for v in range(1,256):\n"
                                                   "  L=f(v)/f(100)\n"
                                                   "  g=min(max(f(17100)/np.power(L,f(0.0001))+f(-17102.470703125),f(-20)),f(20))\n"
                                                   "  W=f(v)/f(255)\n"
                                                   "  w=min(max(f(14)/np.power(W,f(0.1))-f(14),f(-20)),f(20))\n"
                                                   "  for e in (f(-1.5),f(0),f(2.25)):\n"
                                                   "    a=np.exp2(e); k=f(0.5)/a; d=f(v)/f(255)\n"
                                                   "    b=f(-0.5) if k<=d else f(-d/k*f(0.5))\n"
                                                   "    print(v,float(e),repr(float(g)),repr(float(w)),repr(float(b)))\n")});
    ASSERT_TRUE(py.waitForFinished(60000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    const QList<QByteArray> lines = py.readAllStandardOutput().split('\n');
    int checked = 0;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> f = line.split(' ');
        // Passes over the empty piece that split leaves after the last newline. The count at the
        // end keeps this from hiding malformed lines.
        if (f.size() != 5)
            continue;
        const int v = f[0].toInt();
        // Python's repr prints enough digits to restore the number, so converting the text to
        // float yields the very float32 that numpy computed.
        const float e = f[1].toFloat();
        SCOPED_TRACE(line.toStdString());
        const float g = ExposureUI::GrayPointExposition(QColor(v, v, v), e);
        const float w = ExposureUI::WhitePointExposition(QColor(v, 0, 0), e);
        const float b = ExposureUI::BlackPointOffset(QColor(v, v, v), e);
        // A power computed elsewhere may differ by one unit in the last
        // place of the quotient before the subtraction (17100 and 14).
        EXPECT_NEAR(g, f[2].toFloat(), 0.004f);
        EXPECT_NEAR(w, f[3].toFloat(), 4e-6f);
        EXPECT_EQ(b, f[4].toFloat());
        EXPECT_GE(g, -20.0f);
        EXPECT_LE(w, 20.0f);
        ++checked;
    }
    // Without this, a script that printed nothing usable would pass with no comparison made.
    EXPECT_EQ(checked, 255 * 3);
}

// Picks through the panel: the eyedropper buttons choose which value the
// picked colour sets; the eyedropper stays on; the tool is given back.
TEST(ExposurePanel, EyedropperPicks)
{
    const struct {
        const char* button;
        QColor colour;
        float exposition; // at the pick
        float wantExposition;
        float wantOffset;
    } picks[] = {
        {"btnBlackPoint", QColor(40, 60, 0), 0.0f, 0.0f, -0.15686275f},
        {"btnBlackPoint", QColor(0, 30, 30), 0.0f, 0.0f, -0.0f},
        {"btnBlackPoint", QColor(64, 64, 64), 1.0f, 1.0f, -0.5f},
        {"btnGrayPoint", QColor(128, 128, 128), 3.0f, -2.8925781f, 0.25f},
        {"btnGrayPoint", QColor(0, 0, 0), 3.0f, 3.0f, 0.25f},
        {"btnWhitePoint", QColor(128, 20, 7), 3.0f, 0.99895668f, 0.25f},
        {"btnWhitePoint", QColor(1, 0, 0), -4.0f, 10.365879f, 0.25f},
        {"btnWhitePoint", QColor(0, 0, 0), -4.0f, -4.0f, 0.25f},
    };
    for (const auto& c : picks) {
        SCOPED_TRACE(std::string(c.button) + " " + c.colour.name().toStdString());
        // Each row gets a new host. The offset starts at 0.25, which no black pick here produces,
        // so a black pick visibly changes it and a gray or white pick visibly leaves it alone.
        ExposureHost h(Exposure(c.exposition, 0.25f, 1.5f));
        DataView::MoveTool& before = h.window.GetMoveTool();
        // A known tool is made current before the panel starts, so that giving it back can be
        // checked by address.
        h.window.SetTool(&before);
        h.Start();
        // Runs what Start has posted without entering an event loop, so the pick below does not
        // meet a fetch still in the queue.
        ExposureHost::Deliver();
        // Created after Start and Deliver, so it counts just what the click and the pick cause.
        // The expected single update also means that refreshing the rows after a pick does not
        // trigger another one.
        QSignalSpy updates(h.panel, SIGNAL(DefferedUpdate()));
        h.Button(c.button)->click();
        EXPECT_TRUE(h.Button(c.button)->isChecked());
        EXPECT_EQ(h.window.GetTool(), h.Panel()->GetEyeDropperTool());
        // While an eyedropper is on, the popup carries the image window in this dynamic property;
        // switching off removes the property altogether, which isValid checks at the end.
        EXPECT_EQ(h.popup->property("IgnoreWidget").value<QWidget*>(), &h.window);
        h.Pick(c.colour);
        const ExposureParams& w = Working(*h.panel);
        EXPECT_EQ(Bits(w.exposition), Bits(c.wantExposition)) << w.exposition;
        EXPECT_EQ(Bits(w.offset), Bits(c.wantOffset)) << w.offset;
        EXPECT_EQ(w.gamma, 1.5f) << "no eyedropper changes gamma";
        // The colour is kept even if the value is not touched: a gray pick of (0, 0, 0) leaves the
        // exposition at 3 but still stores black and sends one update.
        const QColor stored = QString(c.button) == "btnBlackPoint"  ? w.blackPointColor
                              : QString(c.button) == "btnGrayPoint" ? w.grayPointColor
                                                                    : w.whitePointColor;
        EXPECT_EQ(stored, c.colour);
        EXPECT_EQ(updates.count(), 1);
        EXPECT_EQ(PresetShown(*h.panel), QStringLiteral("Custom"));
        ASSERT_NE(h.Current(), nullptr);
        EXPECT_TRUE(h.Current()->IsEqual(h.panel->GetParams())) << "the pick reached the layer";
        auto* exposure = h.panel->findChild<CustomSlider*>(QStringLiteral("vExposure"));
        // The slider widget holds the full value, -2.8925781 for the first gray pick, although its
        // box has two decimals. A value rounded to -2.89 would fail.
        EXPECT_NEAR(exposure->value(), double(c.wantExposition), 1e-6) << "the rows show the values";
        EXPECT_TRUE(h.Button(c.button)->isChecked()) << "the eyedropper stays on";

        // Off again: the tool that was active before comes back.
        h.Button(c.button)->click();
        EXPECT_FALSE(h.Button(c.button)->isChecked());
        // Compared by address: it must be the same tool object, not merely another move tool.
        EXPECT_EQ(h.window.GetTool(), &before);
        EXPECT_FALSE(h.popup->property("IgnoreWidget").isValid());
    }
}

TEST(ExposurePanel, SwitchingEyedroppersAndAccept)
{
    ExposureHost h;
    DataView::MoveTool& before = h.window.GetMoveTool();
    h.window.SetTool(&before);
    h.Start();
    ExposureHost::Deliver();
    // No window: the buttons do nothing.
    h.ws.SetImageWindow(nullptr);
    h.Button("btnGrayPoint")->click();
    EXPECT_EQ(h.Panel()->GetActiveButton(), nullptr);
    h.ws.SetImageWindow(&h.window);
    // Sets the known tool once more after the window was detached and attached, so that the next
    // click surely finds it as the current one.
    h.window.SetTool(&before);

    // Only the first of these three clicks may save the current tool. If switching saved again,
    // the eyedropper itself would be stored and later handed back in place of the move tool.
    h.Button("btnBlackPoint")->click();
    h.Button("btnGrayPoint")->click();
    h.Button("btnWhitePoint")->click();
    EXPECT_FALSE(h.Button("btnBlackPoint")->isChecked());
    EXPECT_FALSE(h.Button("btnGrayPoint")->isChecked());
    EXPECT_TRUE(h.Button("btnWhitePoint")->isChecked());
    EXPECT_EQ(h.window.GetTool(), h.Panel()->GetEyeDropperTool());
    h.Button("btnWhitePoint")->click();
    EXPECT_EQ(h.window.GetTool(), &before) << "the first saved tool, after switching";

    // Accept while an eyedropper is on gives the tool back too.
    h.Button("btnGrayPoint")->click();
    h.Pick(QColor(100, 100, 100));
    int commands = 0;
    h.panel->SetRecording(true);
    // Connected after the pick, so the one command counted comes from accepting. The lambda refers
    // to a local counter, which has to live until Accept has returned.
    QObject::connect(h.panel, &BaseAutomationUI::WriteCommand, [&] { ++commands; });
    h.Accept(true);
    EXPECT_EQ(h.window.GetTool(), &before);
    EXPECT_EQ(commands, 1);
    EXPECT_FALSE(h.ws.IsTransactionOpen());
    // Read from the document after the transaction has closed: the gray pick of level 100 was
    // kept.
    EXPECT_NEAR(static_cast<const Adjustment_Exposure*>(h.Current())->params.exposition, -2.4707031f, 1e-6f);
}

// Outside a transaction a pick changes nothing; before the queued fetch the
// eyedropper has no plane, so a press in the image picks nothing.
TEST(ExposurePanel, PressBeforeDeliveryAndAfterTheEnd)
{
    ExposureHost h;
    // The presses below travel through the tool's own mouse handlers and viewport coordinates, so
    // unlike in the other tests the window has to be really shown.
    h.ShowWindow();
    h.Start();
    DataView::EyeDropperTool* tool = h.Panel()->GetEyeDropperTool();
    EXPECT_EQ(tool->GetSamplePlane(), nullptr) << "nothing before the delivery";
    QSignalSpy presses(tool, &DataView::EyeDropperTool::mousePress);
    h.Button("btnBlackPoint")->click();
    // A press as the window hands it to the tool.
    DataStorage::ColorExchange colour;
    bool handled = false;
    // Image point (5, 5) lies well inside the left half, which ends at column 24, so cutting the
    // coordinates to int cannot move the press into the other colour.
    const DPoint v = h.window.ImageToViewport(DPoint(5, 5));
    h.Panel()->GetEyeDropperTool()->OnMousePress(IPoint(int(v.x), int(v.y)), Qt::LeftButton, 0, Qt::LeftButton,
                                                 handled, 0, nullptr);
    // Pairs the press with its release, so the tool is not left in a pressed state for the second
    // press further down.
    h.Panel()->GetEyeDropperTool()->OnMouseRelease(IPoint(int(v.x), int(v.y)), 0, 0, Qt::LeftButton, handled, 0,
                                                   nullptr);
    EXPECT_EQ(presses.count(), 0);
    EXPECT_EQ(h.panel->GetWritable(), nullptr);

    h.Button("btnBlackPoint")->click(); // off
    ExposureHost::Deliver();
    const PixelPlane* plane = tool->GetSamplePlane();
    ASSERT_NE(plane, nullptr);
    // Compared by address: the tool samples the plane the panel holds, not a duplicate of it.
    EXPECT_EQ(plane, &h.Panel()->GetSamplePlane().Plane()) << "the panel's own copy";
    EXPECT_EQ(plane->size(), Small);
    EXPECT_TRUE(h.Panel()->GetFetchFailure().isEmpty());
    // The copy holds the image below: (40, 60, 0) on the left.
    std::uint8_t red = 0, green = 0;
    // The rectangle covers the single pixel (3, 3), so exactly one byte is written into the
    // variable.
    DataStorage::getData(*plane->channel(ChannelId_Red), IRect(3, 3, 4, 4), &red, 1);
    DataStorage::getData(*plane->channel(ChannelId_Green), IRect(3, 3, 4, 4), &green, 1);
    EXPECT_EQ(red, 40);
    EXPECT_EQ(green, 60);
    h.Button("btnBlackPoint")->click();
    ASSERT_TRUE(tool->ReadColor(IPoint(3, 3), 3, colour)) << "the window shows the document";
    {
        // With an empty profile pointer the stored numbers come back unchanged.
        EXPECT_EQ(colour.ToQColor(CMM::cProfile::ptr_t()), QColor(40, 60, 0));
        h.Panel()->GetEyeDropperTool()->OnMousePress(IPoint(int(v.x), int(v.y)), Qt::LeftButton, 0,
                                                     Qt::LeftButton, handled, 0, nullptr);
        // The same press as before, at the same point; the difference is that the sample plane now
        // exists.
        EXPECT_EQ(presses.count(), 1) << "after the delivery a press picks";
        EXPECT_NEAR(Working(*h.panel).offset, -0.15686275f, 1e-7f);
        h.Panel()->GetEyeDropperTool()->OnMouseRelease(IPoint(int(v.x), int(v.y)), 0, 0, Qt::LeftButton, handled,
                                                       0, nullptr);
    }

    h.Accept(false);
    EXPECT_FALSE(h.ws.IsTransactionOpen());
    // A copy, not a reference: a reference into the panel would follow a change, and the
    // comparison below would then compare the value with itself.
    const ExposureParams before = Working(*h.panel);
    // The signal still reaches a living panel, and at exposition 0 this colour would set the
    // offset to -0.5, so an accepted pick could not go unnoticed.
    h.Pick(QColor(200, 200, 200));
    EXPECT_EQ(Working(*h.panel).offset, before.offset) << "no transaction, no change";
}
