// The fill and stroke tabs offscreen: every slot through its control, with
// an equal value (nothing announced), a changed one (the record written,
// one DefferedUpdate) and a fill or stroke that was off (turned on, and
// announced even when the value itself is unchanged); the smoothness kept
// across a stop edit; the shown values; and pictures of both tabs.

#include "document/shapes/ui/ShapesFillUI.h"
#include "document/shapes/ui/ShapesStrokeUI.h"

#include "gui/ColorPalette.h"
#include "gui/ColorSwatch.h"
#include "gui/IlvexAngleParam.h"
#include "gui/Param.h"
#include "gui/RecentColors.h"
#include "gui/gradient/GradientEdit.h"
#include "style/StyleTestApp.h"

#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::Document;
using DataStorage::ColorExchange;

::testing::Environment* const appEnvironment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("doc_shapespanels_test"));

// Looks the control up by object name in the whole widget tree below the panel. A wrong name or a
// wrong type W is recorded as a failure carrying the name, but null is still returned, and most
// callers use the result at once, so names here must match the panels' object names exactly.
template <class W>
W* child(QWidget* panel, const char* name)
{
    W* w = panel->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Matches on the action's dynamic property "type", first match wins. An action without that
// property reads as 0, because an invalid QVariant converts to 0, so a search for type 0 relies on
// the real type 0 action coming before any action that has no type.
QAction* menuAction(QWidget* panel, const char* button, int type)
{
    QToolButton* b = child<QToolButton>(panel, button);
    for (QAction* a : b->menu()->actions())
        if (a->property("type").toInt() == type)
            return a;
    ADD_FAILURE() << "no action " << type << " in " << button;
    return nullptr;
}

// The user's choice in a button's menu: the menu announces the action, the
// button passes it on.
void pick(QWidget* panel, const char* button, int type)
{
    QAction* a = menuAction(panel, button, type);
    // Emitting the menu's signal directly needs no open menu and does not toggle the action's own
    // checked state. A type that is already chosen can therefore be picked again, which the
    // "equal" rows depend on.
    emit child<QToolButton>(panel, button)->menu()->triggered(a);
}

// One slot exercised through its control: prepare the record, act, then
// how many announcements and what the record must hold.
template <class Record, class Panel>
struct SlotCase {
    // Shown in the trace of a failure, since all rows of a table fail at the same source lines.
    const char* name;
    // Changes a default record before the panel is built on it. Left empty, the row starts from
    // the defaults.
    std::function<void(Record&)> prepare;
    std::function<void(Panel&)> act;
    // Exact number of DefferedUpdate signals during act alone; whatever the panel sends while it
    // is being set up is not counted.
    int emits;
    // Reads the record after act. Left empty, the row checks only the number of signals.
    std::function<void(const Record&)> check;
};

// In hex this is DC0A0A (220 is DC, 10 is 0A), the text ShowsTheRecord expects in the hex field.
const ColorExchange kRed{QColor(220, 10, 10)};
// Equal to the default colour of both records, so sending it is the "equal value" case for
// colours.
const ColorExchange kBlack{QColor(Qt::black)};

// The record must stay declared before the panel: members are built in order of declaration and
// destroyed in reverse, so the panel gets a finished record and is gone before the record is.
struct FillPanel {
    FillData record;
    ShapesFillUI panel{record};
    FillPanel()
    {
        panel.Init();
        panel.ParamsToUI();
    }
};

// Changes mostly go through setValue or click. Rows that need an equal value emit the control's
// signal by hand instead, so the slot runs even though the control already shows that value, and
// the slot's own comparison with the record decides whether anything is announced.
TEST(ShapesFillUI, EverySlot)
{
    using Case = SlotCase<FillData, ShapesFillUI>;
    // The rows capture param and trigger by reference, so both must be declared before the table
    // and live as long as it does.
    auto param = [](ShapesFillUI& p, const char* name, int v) { child<GUI::Param>(&p, name)->setValue(v); };
    auto trigger = [](ShapesFillUI& p, int type) { pick(&p, "bnGrType", type); };
    // Some expected values are derived. Scale is held as a factor and limited to 0.10 to 1.50: 100
    // gives 1.0, the default, so no signal; 5 gives 0.10 and 200 gives 1.50. The "solid opacity
    // equal" row goes from 100 to 50 and back to 100, two real changes and so two signals. Solid
    // opacity switches an off fill to mode 1, while gradient opacity leaves mode 0 as it is.
    const std::vector<Case> cases = {
        {"mode none", {}, [](ShapesFillUI& p) { child<QToolButton>(&p, "rbFillNone")->click(); }, 1,
         [](const FillData& r) { EXPECT_EQ(r.Mode, 0); }},
        {"mode solid again still announces", {}, [](ShapesFillUI& p) { child<QToolButton>(&p, "rbFillSolidColor")->click(); },
         1, [](const FillData& r) { EXPECT_EQ(r.Mode, 1); }},
        {"mode gradient", {}, [](ShapesFillUI& p) { child<QToolButton>(&p, "rbFillGradient")->click(); }, 1,
         [](const FillData& r) { EXPECT_EQ(r.Mode, 2); }},
        {"colour equal", {}, [](ShapesFillUI& p) { emit child<GUI::ColorPalette>(&p, "solidColorPalette")->colorFinished(kBlack); },
         0, [](const FillData& r) { EXPECT_TRUE(r.Color.IsEqual(kBlack)); }},
        {"colour changed", {}, [](ShapesFillUI& p) { emit child<GUI::RecentColors>(&p, "solidRecentColors")->ColorSelected(kRed); },
         1, [](const FillData& r) { EXPECT_TRUE(r.Color.IsEqual(kRed)); }},
        {"colour equal on a fill that was off", [](FillData& r) { r.Mode = 0; },
         [](ShapesFillUI& p) { emit child<GUI::ColorWidget>(&p, "bnSolidColor")->colorSelected(kBlack); }, 1,
         [](const FillData& r) { EXPECT_EQ(r.Mode, 1); }},
        {"colour preview", {}, [](ShapesFillUI& p) { emit child<GUI::ColorPalette>(&p, "solidColorPalette")->colorSelected(kRed); },
         0, [](const FillData& r) { EXPECT_TRUE(r.Color.IsEqual(kBlack)); }},
        {"solid opacity equal", {}, [&](ShapesFillUI& p) { param(p, "vSolidlOpacity", 50), param(p, "vSolidlOpacity", 100); },
         2, [](const FillData& r) { EXPECT_EQ(r.Params.Opacity, 100); }},
        {"solid opacity on a fill that was off", [](FillData& r) { r.Mode = 0; r.Params.Opacity = 40; },
         [&](ShapesFillUI& p) { emit child<GUI::Param>(&p, "vSolidlOpacity")->valueChanged(40); }, 1,
         [](const FillData& r) { EXPECT_EQ(r.Mode, 1); }},
        {"gradient opacity leaves the mode", [](FillData& r) { r.Mode = 0; },
         [&](ShapesFillUI& p) { param(p, "vGrOpacity", 30); }, 1,
         [](const FillData& r) { EXPECT_EQ(r.Mode, 0); EXPECT_EQ(r.Params.Opacity, 30); }},
        {"gradient opacity equal", {}, [&](ShapesFillUI& p) { emit child<GUI::Param>(&p, "vGrOpacity")->valueChanged(100); }, 0,
         {}},
        {"type equal", {}, [&](ShapesFillUI& p) { trigger(p, 0); }, 0, {}},
        {"type changed", {}, [&](ShapesFillUI& p) { trigger(p, 3); }, 1,
         [](const FillData& r) { EXPECT_EQ(r.Params.Type, 3); }},
        {"reverse", {}, [](ShapesFillUI& p) { child<QToolButton>(&p, "bnGrReverse")->click(); }, 1,
         [](const FillData& r) { EXPECT_TRUE(r.Params.Reverse); }},
        {"align", {}, [](ShapesFillUI& p) { child<QCheckBox>(&p, "chGrLayerAlign")->click(); }, 1,
         [](const FillData& r) { EXPECT_FALSE(r.AlignWithLayer); }},
        {"dither", {}, [](ShapesFillUI& p) { child<QCheckBox>(&p, "chGrDither")->click(); }, 1,
         [](const FillData& r) { EXPECT_FALSE(r.Params.Dither); }},
        {"scale equal", {}, [&](ShapesFillUI& p) { emit child<GUI::Param>(&p, "vGrScale")->valueChanged(100); }, 0, {}},
        {"scale below the range", {}, [&](ShapesFillUI& p) { emit child<GUI::Param>(&p, "vGrScale")->valueChanged(5); }, 1,
         [](const FillData& r) { EXPECT_DOUBLE_EQ(r.Params.Scale, 0.10); }},
        {"scale above the range", {}, [&](ShapesFillUI& p) { emit child<GUI::Param>(&p, "vGrScale")->valueChanged(200); }, 1,
         [](const FillData& r) { EXPECT_DOUBLE_EQ(r.Params.Scale, 1.50); }},
        {"angle", {}, [](ShapesFillUI& p) { emit child<::IlvexAngleParam>(&p, "vGrRotate")->valueChanged(-45); }, 1,
         [](const FillData& r) { EXPECT_EQ(r.Params.Angle, -45.0); }},
        {"angle equal", {}, [](ShapesFillUI& p) { emit child<::IlvexAngleParam>(&p, "vGrRotate")->valueChanged(0); }, 0, {}},
        {"smooth", {}, [&](ShapesFillUI& p) { param(p, "vGrSmooth", 40); }, 1,
         [](const FillData& r) { EXPECT_EQ(r.Gradient.smooth, 40); }},
        {"stop edit", {},
         [](ShapesFillUI& p) {
             // The editor works on its own gradient, and the record receives the new stop only
             // when dataChanged is emitted. The next row emits the same signal with untouched
             // stops and expects silence.
             auto* e = child<GUI::GradientEdit>(&p, "gradientEdit");
             e->gradient.points[0].color = kRed;
             emit e->dataChanged();
         },
         1, [](const FillData& r) { EXPECT_TRUE(r.Gradient.points[0].color.IsEqual(kRed)); }},
        {"stop edit without change", {}, [](ShapesFillUI& p) { emit child<GUI::GradientEdit>(&p, "gradientEdit")->dataChanged(); },
         0, {}},
        {"defaults", [](FillData& r) { r.Mode = 2; r.Params.Opacity = 20; r.Color = kRed; r.Params.OffsetX = 0.3; },
         [](ShapesFillUI& p) { child<QPushButton>(&p, "bnDefaultsFill")->click(); }, 1,
         [](const FillData& r) { EXPECT_EQ(r, FillData()); }},
    };
    // Each row gets a fresh record and panel, so rows can be added, removed or reordered without
    // affecting each other.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillData record;
        // Calling an empty std::function throws, so rows that leave prepare or check as {} have to
        // be skipped here and below.
        if (c.prepare)
            c.prepare(record);
        ShapesFillUI panel(record);
        panel.Init();
        panel.ParamsToUI();
        // Attached only after ParamsToUI, so that the count holds nothing but the signals caused
        // by act.
        QSignalSpy spy(&panel, &ShapesFillUI::DefferedUpdate);
        c.act(panel);
        EXPECT_EQ(spy.count(), c.emits);
        if (c.check)
            c.check(record);
    }
}

// A smoothness change survives a later stop edit, which hands over the
// editor's stops and smoothness together.
TEST(ShapesFillUI, SmoothKeptAcrossAStopEdit)
{
    FillPanel f;
    // The new smoothness has to reach the gradient editor as well as the record. If the editor
    // kept its old value, the dataChanged below would write that value back over 35.
    child<GUI::Param>(&f.panel, "vGrSmooth")->setValue(35);
    auto* e = child<GUI::GradientEdit>(&f.panel, "gradientEdit");
    e->gradient.points[1].color = kRed;
    emit e->dataChanged();
    EXPECT_EQ(f.record.Gradient.smooth, 35);
    EXPECT_TRUE(f.record.Gradient.points[1].color.IsEqual(kRed));
}

TEST(ShapesFillUI, ShowsTheRecord)
{
    FillData r;
    r.Mode = 2;
    r.Params.Scale = 0.756;
    r.Params.Angle = -45.9;
    r.Params.Type = 4;
    r.Params.Opacity = 65;
    r.Color = kRed;
    ShapesFillUI panel(r);
    panel.Init();
    // Here the spy is attached before ParamsToUI, unlike in EverySlot: filling the controls from
    // the record must not announce a change.
    QSignalSpy spy(&panel, &ShapesFillUI::DefferedUpdate);
    panel.ParamsToUI();
    EXPECT_EQ(spy.count(), 0);
    // Scale is shown as a rounded percentage: 0.756 becomes 75.6 and then 76.
    EXPECT_EQ(child<GUI::Param>(&panel, "vGrScale")->value(), 76);
    // The angle drops its fraction towards zero: -45.9 shows as -45, where rounding would give
    // -46.
    EXPECT_EQ(child<::IlvexAngleParam>(&panel, "vGrRotate")->value(), -45);
    // The record has a single opacity, shown by both the solid and the gradient control.
    EXPECT_EQ(child<GUI::Param>(&panel, "vSolidlOpacity")->value(), 65);
    EXPECT_EQ(child<GUI::Param>(&panel, "vGrOpacity")->value(), 65);
    EXPECT_EQ(child<QLineEdit>(&panel, "solidEditHex")->text(), QStringLiteral("DC0A0A"));
    // Page numbers are not mode numbers: mode 2 shows page 1, and mode 0, after the click at the
    // end of this test, shows page 0.
    EXPECT_EQ(child<QStackedWidget>(&panel, "swFillMode")->currentIndex(), 1);
    EXPECT_TRUE(child<QToolButton>(&panel, "rbFillGradient")->isChecked());
    EXPECT_TRUE(menuAction(&panel, "bnGrType", 4)->isChecked());
    EXPECT_FALSE(menuAction(&panel, "bnGrType", 0)->isChecked());
    // The button takes on the icon of the chosen type, here type 4.
    EXPECT_EQ(child<QToolButton>(&panel, "bnGrType")->property("ilvexIcon").toString(),
              QStringLiteral("DocumentFilters/Gradient/gradient_diamond"));
    child<QToolButton>(&panel, "rbFillNone")->click();
    EXPECT_EQ(child<QStackedWidget>(&panel, "swFillMode")->currentIndex(), 0);
}

struct StrokePanel {
    StrokeData record;
    ShapesStrokeUI panel{record};
    StrokePanel()
    {
        panel.Init();
        panel.ParamsToUI();
    }
};

// Style buttons are searched for in two places: first inside the menu of bnStrokeStyle, then
// anywhere in the panel.
QToolButton* styleButton(QWidget* panel, int type)
{
    for (QToolButton* b : child<QToolButton>(panel, "bnStrokeStyle")->menu()->findChildren<QToolButton*>())
        if (b->property("type").toInt() == type)
            return b;
    // The panel also holds tool buttons that carry no type, such as the mode buttons. isValid
    // keeps them from being read as type 0.
    for (QToolButton* b : panel->findChildren<QToolButton*>())
        if (b->property("type").isValid() && b->property("type").toInt() == type)
            return b;
    ADD_FAILURE() << "no style button " << type;
    return nullptr;
}

TEST(ShapesStrokeUI, EverySlot)
{
    using Case = SlotCase<StrokeData, ShapesStrokeUI>;
    // A default stroke is off (mode 0), unlike a default fill. Rows for an equal value use this to
    // expect no signal; the same edit without it switches the stroke on and expects one.
    auto on = [](StrokeData& r) { r.Mode = 1; };
    // The equal rows spell out the defaults: width 1, flat cap, mitre join, solid line, opacity
    // 100, black. An edit on an off stroke sets mode 1 and the value with one signal, not two.
    // Only mode 0 is switched on this way; mode 2 stays 2.
    const std::vector<Case> cases = {
        {"mode solid", {}, [](ShapesStrokeUI& p) { child<QToolButton>(&p, "rbStrokeSolidColor")->click(); }, 1,
         [](const StrokeData& r) { EXPECT_EQ(r.Mode, 1); }},
        {"mode none again still announces", {}, [](ShapesStrokeUI& p) { child<QToolButton>(&p, "rbStrokeNone")->click(); }, 1,
         [](const StrokeData& r) { EXPECT_EQ(r.Mode, 0); }},
        {"width on a stroke that was off", {}, [](ShapesStrokeUI& p) { child<GUI::Param>(&p, "vStrokeWidth")->setValue(5); },
         1, [](const StrokeData& r) { EXPECT_EQ(r.Mode, 1); EXPECT_EQ(r.Width, 5); }},
        {"width equal", on, [](ShapesStrokeUI& p) { emit child<GUI::Param>(&p, "vStrokeWidth")->valueChanged(1); }, 0, {}},
        {"width equal on a stroke that was off", {},
         [](ShapesStrokeUI& p) { emit child<GUI::Param>(&p, "vStrokeWidth")->valueChanged(1); }, 1,
         [](const StrokeData& r) { EXPECT_EQ(r.Mode, 1); }},
        {"round cap on a stroke that was off", {}, [](ShapesStrokeUI& p) { pick(&p, "bnStrokeCapStyle", Qt::RoundCap); },
         1, [](const StrokeData& r) { EXPECT_EQ(r.Mode, 1); EXPECT_EQ(r.CapStyle, int(Qt::RoundCap)); }},
        {"cap equal", on, [](ShapesStrokeUI& p) { pick(&p, "bnStrokeCapStyle", Qt::FlatCap); }, 0, {}},
        {"join", on, [](ShapesStrokeUI& p) { pick(&p, "bnStrokeJoinStyle", Qt::BevelJoin); }, 1,
         [](const StrokeData& r) { EXPECT_EQ(r.JoinStyle, int(Qt::BevelJoin)); }},
        {"join equal", on, [](ShapesStrokeUI& p) { pick(&p, "bnStrokeJoinStyle", Qt::MiterJoin); }, 0, {}},
        {"style", on, [](ShapesStrokeUI& p) { styleButton(&p, Qt::DotLine)->click(); }, 1,
         [](const StrokeData& r) { EXPECT_EQ(r.Style, int(Qt::DotLine)); }},
        {"style equal", on, [](ShapesStrokeUI& p) { styleButton(&p, Qt::SolidLine)->click(); }, 0, {}},
        {"opacity", on, [](ShapesStrokeUI& p) { child<GUI::Param>(&p, "vSolidOpacity")->setValue(45); }, 1,
         [](const StrokeData& r) { EXPECT_EQ(r.Opacity, 45); }},
        {"opacity equal", on, [](ShapesStrokeUI& p) { emit child<GUI::Param>(&p, "vSolidOpacity")->valueChanged(100); }, 0, {}},
        {"colour", on, [](ShapesStrokeUI& p) { emit child<GUI::RecentColors>(&p, "solidRecentColors")->ColorSelected(kRed); }, 1,
         [](const StrokeData& r) { EXPECT_TRUE(r.Color.IsEqual(kRed)); }},
        {"colour equal", on, [](ShapesStrokeUI& p) { emit child<GUI::ColorPalette>(&p, "solidColorPalette")->colorFinished(kBlack); },
         0, {}},
        {"colour equal on a stroke that was off", {},
         [](ShapesStrokeUI& p) { emit child<GUI::ColorWidget>(&p, "bnSolidColor")->colorSelected(kBlack); }, 1,
         [](const StrokeData& r) { EXPECT_EQ(r.Mode, 1); }},
        {"mode 2 stays through an edit", [](StrokeData& r) { r.Mode = 2; },
         [](ShapesStrokeUI& p) { child<GUI::Param>(&p, "vStrokeWidth")->setValue(3); }, 1,
         [](const StrokeData& r) { EXPECT_EQ(r.Mode, 2); }},
        {"defaults",
         [](StrokeData& r) {
             r.Mode = 1;
             r.Width = 12;
             r.Style = Qt::DashLine;
             r.Color = kRed;
             // DashPattern and Reserved are touched by no other row; they are set here so that the
             // reset is tried on a record that differs from the defaults in more than the values
             // edited through the controls above.
             r.DashPattern = {1, 2};
             r.Reserved = 3;
         },
         [](ShapesStrokeUI& p) { child<QPushButton>(&p, "bnDefaultsStroke")->click(); }, 1,
         [](const StrokeData& r) { EXPECT_EQ(r, StrokeData()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StrokeData record;
        if (c.prepare)
            c.prepare(record);
        ShapesStrokeUI panel(record);
        panel.Init();
        panel.ParamsToUI();
        // As in the fill test, the spy comes after ParamsToUI so that setup signals stay out of
        // the count.
        QSignalSpy spy(&panel, &ShapesStrokeUI::DefferedUpdate);
        c.act(panel);
        EXPECT_EQ(spy.count(), c.emits);
        if (c.check)
            c.check(record);
    }
}

TEST(ShapesStrokeUI, ShowsTheRecordAndLimitsTheWidth)
{
    StrokeData r;
    // Mode 2 belongs to neither of the two mode buttons, so both must show unchecked below.
    r.Mode = 2;
    r.Style = Qt::CustomDashLine;
    r.Width = 7;
    r.JoinStyle = Qt::RoundJoin;
    ShapesStrokeUI panel(r);
    panel.Init();
    panel.ParamsToUI();
    EXPECT_FALSE(child<QToolButton>(&panel, "rbStrokeNone")->isChecked());
    EXPECT_FALSE(child<QToolButton>(&panel, "rbStrokeSolidColor")->isChecked());
    EXPECT_EQ(child<GUI::Param>(&panel, "vStrokeWidth")->value(), 7);
    EXPECT_TRUE(menuAction(&panel, "bnStrokeJoinStyle", Qt::RoundJoin)->isChecked());
    // These are the Qt pen styles from SolidLine (1) to DashDotDotLine (5). CustomDashLine is 6
    // and has no button to check.
    for (int t : {1, 2, 3, 4, 5})
        EXPECT_FALSE(styleButton(&panel, t)->isChecked()) << "custom dashes check no style";
    auto* width = child<GUI::Param>(&panel, "vStrokeWidth");
    // The limits are checked on what the control announces, not on its final value, so an
    // out-of-range value that is corrected by a second signal would fail too. From 5000 at most
    // 1000 may come out, and from -3 at least 1.
    QSignalSpy values(width, &GUI::Param::valueChanged);
    width->setValue(5000);
    width->setValue(-3);
    for (const QList<QVariant>& v : values) {
        EXPECT_GE(v.at(0).toInt(), 1);
        EXPECT_LE(v.at(0).toInt(), 1000);
    }
}

// Pictures of both tabs, written for a look by eye.
TEST(ShapesPanels, Pictures)
{
    StyleTest::AppStyleScope style; // the program's style draws the swatches and icons
    const QString dir = QDir::temp().filePath(QStringLiteral("ilvex_shapespanels"));
    // Succeeds when the directory already exists. It has to come before the first save, which does
    // not create directories; the file names are fixed, so each run overwrites the pictures of the
    // last.
    QDir().mkpath(dir);
    FillData fill;
    fill.Mode = 2;
    fill.Params.Type = 1;
    ShapesFillUI f(fill);
    f.Init();
    f.resize(349, 330);
    f.show();
    // Only the writing of the file is checked, not what the picture shows.
    EXPECT_TRUE(f.grab().save(QDir(dir).filePath(QStringLiteral("fill_gradient.png"))));
    // The same panel is switched to the solid page, so one widget gives both fill pictures.
    child<QToolButton>(&f, "rbFillSolidColor")->click();
    EXPECT_TRUE(f.grab().save(QDir(dir).filePath(QStringLiteral("fill_solid.png"))));
    StrokeData stroke;
    // The stroke is off by default, so it is turned on here for the picture.
    stroke.Mode = 1;
    stroke.Width = 6;
    ShapesStrokeUI s(stroke);
    s.Init();
    s.resize(260, 330);
    s.show();
    EXPECT_TRUE(s.grab().save(QDir(dir).filePath(QStringLiteral("stroke.png"))));
}

} // namespace
