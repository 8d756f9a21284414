// The layer effect panels through their owner: one table of panels drives
// every row of each form through the shared protocol (start writes nothing,
// each edit writes the one field into a single copy of the layer and is
// notified, the composite follows, accept(true) is one history state with
// one recorded command, every other ending rolls back, "Default", the
// rounding of a non-whole opacity, effects without a combiner or with a mode
// the combo does not offer, colours differing in alpha), then the emboss
// family's titles and defaults and the English texts of the forms.

#include "EffectPanelHost.h"
#include "EffectTestSupport.h"

#include "document/combine/BlendModeTable.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/Glow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/Satin.h"
#include "document/effects/ui/EmbossUI.h"
#include "document/effects/ui/OptionPanels.h"
#include "document/effects/ui/OverlayPanels.h"
#include "kernel/Settings.h"

#include "datastorage/base/channel/DataChannel.h"
#include "gui/ColorButton.h"
#include "gui/ColorSwatch.h"
#include "gui/IlvexAngleParam.h"
#include "gui/IlvexSpinBox.h"
#include "gui/Param.h"
#include "style/StyleTestApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace EffectPanelTest;
using DataStorage::ColorExchange;
using DataStorage::PixelPlane;

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("doc_effectpanels_test"));

const int Normal = blendModeInt(BlendModeId::Normal);
const int Multiply = blendModeInt(BlendModeId::Multiply);
const int Screen = blendModeInt(BlendModeId::Screen);
const int Dissolve = blendModeInt(BlendModeId::Dissolve);

// A panel that counts its live-edit notifications (each still reaches the
// workspace).
template <class Panel>
class Counting : public Panel {
public:
    using Panel::Panel;
    int notified = 0;

protected:
    void NotifyLiveEdit() override
    {
        ++notified;
        Panel::NotifyLiveEdit();
    }
};

template <class E>
const typename E::sParams& P(const LayerEffect& e)
{
    return qobject_cast<const E*>(&e)->params;
}

ColorExchange Rgba(unsigned v)
{
    return ColorExchange(QColor::fromRgba(QRgb(v)));
}

// One row of a form: the widget, a value other than the kind's default, the
// range the row offers (min > max: not a GUI::Param row) and whether the
// effect holds a value.
struct Row {
    const char* widget;
    int changed;
    int min, max;
    std::function<bool(const LayerEffect&, int)> holds;
};

bool ModeIs(const LayerEffect& e, int v)
{
    return e.GetCombiner() && e.GetCombiner()->GetMode() == v;
}
bool OpacityIs(const LayerEffect& e, int v)
{
    return e.GetCombiner() && e.GetCombiner()->GetOpacity() == float(v) / 100.0f;
}

// The field of kind E: FIELD.
#define INT_ROW(E, W, FIELD, V, MIN, MAX) \
    Row{W, V, MIN, MAX, [](const LayerEffect& e, int v) { return int(P<E>(e).FIELD) == v; }}
#define COLOR_ROW(E, W, FIELD, V) \
    Row{W, int(V), 1, 0, [](const LayerEffect& e, int v) { return P<E>(e).FIELD.IsEqual(Rgba(unsigned(v))); }}

struct PanelCase {
    const char* name;
    int type;
    const char* panelClass;
    bool notifies;      // edits call NotifyChanges(0x200000)
    bool alphaCounts;   // a colour differing only in alpha is a change
    bool opacityRow;
    const char* colorWidget;
    std::function<EffectPanel*(const UIContext&)> make; // the counting panel
    std::vector<Row> rows;
};

template <class Panel>
std::function<EffectPanel*(const UIContext&)> Maker()
{
    return [](const UIContext& c) -> EffectPanel* { return new Counting<Panel>(c, nullptr); };
}
std::function<EffectPanel*(const UIContext&)> EmbossMaker(int type)
{
    return [type](const UIContext& c) -> EffectPanel* {
        std::unique_ptr<LayerEffect> kind(NewLayerEffect(type));
        return new Counting<EmbossUI>(c, qobject_cast<BaseEmboss*>(kind.get())->GetDefaults(), nullptr);
    };
}

std::vector<Row> EmbossRows(int type)
{
    using E = BaseEmboss;
    return {
        Row{"cbBlendMode", Multiply, 1, 0, ModeIs},
        INT_ROW(E, "slShadowOpacity", ShadowOpacity, 40, 0, 100),
        COLOR_ROW(E, "shadowColor", ShadowColor, 0xff3040c0u),
        INT_ROW(E, "slHighlightOpacity", HighlightOpacity, 55, 0, 100),
        COLOR_ROW(E, "highlightColor", HighlightColor, 0xffc0a010u),
        INT_ROW(E, "slSmooth", Smooth, 7, 0, 50),
        INT_ROW(E, "slSize", Size, 20, 1, 200),
        INT_ROW(E, "slAngle", Angle, -60, 1, 0),
        INT_ROW(E, "slAltitude", Altitude, 47, 0, 90),
        INT_ROW(E, "slDepth", Depth, 83, 1, 150),
        INT_ROW(E, "slBorder", Border, 37, 1, 99),
        INT_ROW(E, "cbPosition", Position, type == LayerEffect_Scarf ? 0 : 2, 1, 0),
    };
}

std::vector<PanelCase> Cases()
{
    std::vector<PanelCase> cases;
    for (int type : {int(LayerEffect_Emboss), int(LayerEffect_Bevel), int(LayerEffect_Scarf)})
        cases.push_back({type == LayerEffect_Emboss ? "Emboss" : type == LayerEffect_Bevel ? "Bevel" : "Scarf", type,
                         "Ilvex::Document::EmbossUI", true, false, false, "shadowColor", EmbossMaker(type),
                         EmbossRows(type)});
    cases.push_back({"ColorOverlay", LayerEffect_ColorOverlay, "Ilvex::Document::ColorOverlayUI", false, false, true,
                     "overlayColor", Maker<ColorOverlayUI>(),
                     {Row{"cbBlendMode", Multiply, 1, 0, ModeIs},
                      COLOR_ROW(ColorOverlay, "overlayColor", OverlayColor, 0xff2050a0u),
                      Row{"slOpacity", 40, 0, 100, OpacityIs}}});
    cases.push_back({"InnerShadow", LayerEffect_InnerShadow, "Ilvex::Document::InnerShadowUI", true, false, true,
                     "shadowColor", Maker<InnerShadowUI>(),
                     {Row{"cbBlendMode", Normal, 1, 0, ModeIs},
                      COLOR_ROW(InnerShadow, "shadowColor", OverlayColor, 0xff802020u),
                      Row{"slOpacity", 20, 0, 100, OpacityIs}, INT_ROW(InnerShadow, "slDistance", Distance, 700, 0, 3000),
                      INT_ROW(InnerShadow, "slAngle", Angle, 45, 1, 0), INT_ROW(InnerShadow, "slChoke", Choke, 30, 0, 100),
                      INT_ROW(InnerShadow, "slSize", Size, 60, 0, 250)}});
    cases.push_back({"Satin", LayerEffect_Satin, "Ilvex::Document::SatinUI", true, false, true, "satinColor",
                     Maker<SatinUI>(),
                     {Row{"cbBlendMode", Multiply, 1, 0, ModeIs}, COLOR_ROW(Satin, "satinColor", OverlayColor, 0xff105090u),
                      Row{"slOpacity", 30, 0, 100, OpacityIs}, INT_ROW(Satin, "slDistance", Distance, 40, 0, 300),
                      INT_ROW(Satin, "slAngle", Angle, -90, 1, 0), INT_ROW(Satin, "slSize", Size, 12, 0, 300),
                      INT_ROW(Satin, "checkBoxInvert", Invert, 1, 1, 0)}});
    cases.push_back({"OuterGlow", LayerEffect_OuterGlow, "Ilvex::Document::OuterGlowUI", true, true, true, "glowColor",
                     Maker<OuterGlowUI>(),
                     {Row{"cbBlendMode", Multiply, 1, 0, ModeIs}, COLOR_ROW(OuterGlow, "glowColor", GlowColor, 0xffe0c040u),
                      Row{"slOpacity", 80, 0, 100, OpacityIs}, INT_ROW(OuterGlow, "slSpread", Spread, 20, 0, 100),
                      INT_ROW(OuterGlow, "slSize", Size, 30, 0, 250), INT_ROW(OuterGlow, "slRange", Range, 70, 1, 100)}});
    cases.push_back({"InnerGlow", LayerEffect_InnerGlow, "Ilvex::Document::InnerGlowUI", true, true, true, "glowColor",
                     Maker<InnerGlowUI>(),
                     {Row{"cbBlendMode", Screen, 1, 0, ModeIs}, COLOR_ROW(InnerGlow, "glowColor", GlowColor, 0xff40c0e0u),
                      Row{"slOpacity", 80, 0, 100, OpacityIs}, INT_ROW(InnerGlow, "slChoke", Choke, 20, 0, 100),
                      INT_ROW(InnerGlow, "slSize", Size, 30, 0, 250), INT_ROW(InnerGlow, "slRange", Range, 70, 1, 100)}});
    cases.push_back({"DropShadow", LayerEffect_DropShadow, "Ilvex::Document::DropShadowUI", true, true, true,
                     "shadowColor", Maker<DropShadowUI>(),
                     {Row{"cbBlendMode", Normal, 1, 0, ModeIs},
                      COLOR_ROW(DropShadow, "shadowColor", OverlayColor, 0xff203080u),
                      Row{"slOpacity", 30, 0, 100, OpacityIs}, INT_ROW(DropShadow, "slDistance", Distance, 100, 0, 3000),
                      INT_ROW(DropShadow, "slAngle", Angle, 90, 1, 0), INT_ROW(DropShadow, "slSpread", Spread, 40, 0, 100),
                      INT_ROW(DropShadow, "slSize", Size, 50, 0, 250),
                      INT_ROW(DropShadow, "chkKnocks", LayerKnocks, 1, 1, 0)}});
    cases.push_back({"ColorStroke", LayerEffect_ColorStroke, "Ilvex::Document::ColorStrokeUI", true, true, true,
                     "satinColor", Maker<ColorStrokeUI>(),
                     {Row{"cbBlendMode", Multiply, 1, 0, ModeIs},
                      COLOR_ROW(ColorStroke, "satinColor", OverlayColor, 0xffa02020u),
                      Row{"slOpacity", 50, 0, 100, OpacityIs}, INT_ROW(ColorStroke, "slSize", Size, 9, 1, 250),
                      INT_ROW(ColorStroke, "slSmooth", Smooth, 4, 0, 50), INT_ROW(ColorStroke, "slBorder", Border, 40, 1, 99),
                      INT_ROW(ColorStroke, "cbPosition", Position, 0, 1, 0)}});
    return cases;
}

// Sets a row the way the user would end an edit on it.
void Drive(QWidget* panel, const char* name, int v)
{
    QWidget* w = panel->findChild<QWidget*>(QString::fromLatin1(name));
    ASSERT_NE(w, nullptr) << name;
    if (auto* p = qobject_cast<GUI::Param*>(w))
        p->setValue(v);
    else if (auto* a = qobject_cast<IlvexAngleParam*>(w))
        a->my_valueChanged(v);
    else if (auto* c = qobject_cast<QComboBox*>(w))
        c->setCurrentIndex(c->findData(v));
    else if (auto* b = qobject_cast<QCheckBox*>(w)) {
        if (b->isChecked() != (v != 0))
            b->click();
    } else if (auto* s = qobject_cast<GUI::ColorWidget*>(w))
        s->setColor(Rgba(unsigned(v)));
    else
        FAIL() << name << " is no row";
}

// What sets a row back to the value it shows now.
std::function<void()> Restorer(QWidget* panel, const char* name)
{
    QWidget* w = panel->findChild<QWidget*>(QString::fromLatin1(name));
    if (auto* p = qobject_cast<GUI::Param*>(w))
        return [p, v = p->value()] { p->setValue(v); };
    if (auto* a = qobject_cast<IlvexAngleParam*>(w))
        return [a, v = a->value()] { a->my_valueChanged(v); };
    if (auto* c = qobject_cast<QComboBox*>(w))
        return [c, i = c->currentIndex()] { c->setCurrentIndex(i); };
    if (auto* b = qobject_cast<QCheckBox*>(w))
        return [b, on = b->isChecked()] {
            if (b->isChecked() != on)
                b->click();
        };
    if (auto* s = qobject_cast<GUI::ColorWidget*>(w)) {
        ColorExchange shown;
        s->getColor(shown);
        return [s, shown] { s->setColor(shown); };
    }
    ADD_FAILURE() << name << " is no row";
    return [] {};
}

int Notified(const EffectPanel* panel)
{
    const QObject* o = panel;
    // Every counting panel has the counter at the same place of its class.
    if (auto* p = dynamic_cast<const Counting<EmbossUI>*>(o))
        return p->notified;
    if (auto* p = dynamic_cast<const Counting<ColorOverlayUI>*>(o))
        return p->notified;
    if (auto* p = dynamic_cast<const Counting<InnerShadowUI>*>(o))
        return p->notified;
    if (auto* p = dynamic_cast<const Counting<SatinUI>*>(o))
        return p->notified;
    if (auto* p = dynamic_cast<const Counting<OuterGlowUI>*>(o))
        return p->notified;
    if (auto* p = dynamic_cast<const Counting<InnerGlowUI>*>(o))
        return p->notified;
    if (auto* p = dynamic_cast<const Counting<DropShadowUI>*>(o))
        return p->notified;
    if (auto* p = dynamic_cast<const Counting<ColorStrokeUI>*>(o))
        return p->notified;
    ADD_FAILURE() << "not a counting panel";
    return -1;
}

LayerEffect::ptr_t Fresh(int type)
{
    return LayerEffect::ptr_t(NewLayerEffect(type));
}

std::vector<std::uint8_t> Bytes(const PixelPlane& plane, ChannelId id)
{
    const ISize s = plane.size();
    std::vector<std::uint8_t> v(std::size_t(s.width * s.height));
    DataStorage::getData(*plane.channel(id), IRect(0, 0, s.width, s.height), v.data(), unsigned(s.width));
    return v;
}

class EffectPanels : public ::testing::TestWithParam<PanelCase> {};

std::string CaseName(const ::testing::TestParamInfo<PanelCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(All, EffectPanels, ::testing::ValuesIn(Cases()), CaseName);

// The effect's CreateUI makes the kind's panel for the layer and index;
// start opens the transaction and shows the effect without writing, and the
// rows offer their ranges.
TEST_P(EffectPanels, StartShowsTheEffectAndWritesNothing)
{
    const PanelCase& c = GetParam();
    LayerEffect::ptr_t effect = Fresh(c.type);
    Testing::Customise(*effect);
    EffectPanelHost h(effect);
    ASSERT_NE(h.panel, nullptr);
    EXPECT_STREQ(h.panel->metaObject()->className(), c.panelClass);
    EXPECT_EQ(h.panel->GetTargetLayer(), h.layer);
    EXPECT_EQ(h.panel->GetEffectIndex(), EditedIndex);
    h.Start();
    EXPECT_TRUE(h.ws.IsTransactionOpen());
    EXPECT_EQ(h.ws.GetDocument(), h.opened) << "showing the effect writes nothing";
    EXPECT_EQ(h.panel->GetWriteLayer(), nullptr);

    auto* mode = h.panel->findChild<QComboBox*>(QStringLiteral("cbBlendMode"));
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->currentData().toInt(), Screen);
    EXPECT_EQ(mode->findData(Dissolve), -1);
    EXPECT_EQ(mode->findData(blendModeInt(BlendModeId::PassThrough)), -1);
    if (c.opacityRow) {
        EXPECT_EQ(h.panel->findChild<GUI::Param*>(QStringLiteral("slOpacity"))->value(), 25);
    }
    for (const Row& r : c.rows) {
        SCOPED_TRACE(r.widget);
        QWidget* w = h.panel->findChild<QWidget*>(QString::fromLatin1(r.widget));
        ASSERT_NE(w, nullptr);
        if (r.min <= r.max) {
            auto* p = qobject_cast<GUI::Param*>(w);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->minimum(), r.min);
            EXPECT_EQ(p->maximum(), r.max);
        }
        if (auto* a = qobject_cast<IlvexAngleParam*>(w)) {
            EXPECT_EQ(a->spinBox()->minimum(), -180);
            EXPECT_EQ(a->spinBox()->maximum(), 180);
        }
    }
    auto* swatch = h.panel->findChild<GUI::ColorWidget*>(QString::fromLatin1(c.colorWidget));
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(swatch->clickMode, 0);
    EXPECT_FALSE(swatch->clearable);
    EXPECT_EQ(swatch->frame().width, 2);
    EXPECT_FALSE(swatch->statusTip().isEmpty());
    EXPECT_EQ(swatch->cursor().shape(), Qt::PointingHandCursor);
}

// Each row writes its field into one copy of the layer, notified per edit
// (not by the overlay), the other effect untouched; a repeated value writes
// nothing; the composite shows the edits; accept(true) is one history state
// "Layer Effect Options" with the command "SetLayerEffectParams"; after it
// the rows do nothing.
TEST_P(EffectPanels, LiveEditsCommitAsOneStep)
{
    const PanelCase& c = GetParam();
    EffectPanelHost h(Fresh(c.type), c.make);
    const LayerEffect* filler = h.layer->effects[0].get();
    const int states = h.HistoryStates();
    std::vector<std::string> commands;
    h.panel->SetRecording(true);
    QObject::connect(h.panel.get(), &BaseAutomationUI::WriteCommand,
                     [&](const char* tag, WorkSpace* ws, SettingsGroupRO* params) {
                         EXPECT_EQ(ws, &h.ws);
                         commands.emplace_back(tag);
                         ASSERT_NE(params, nullptr);
                         // The command carries the edited parameters.
                         const LayerEffect::ptr_t read = Fresh(c.type);
                         read->ReadParams(*params);
                         EXPECT_TRUE(read->IsEqual(*h.Current())) << "the command's parameters";
                         EXPECT_FALSE(read->IsEqual(*Fresh(c.type)));
                     });
    h.Composite(); // the scene graph has the effect rendered before the edits
    h.Start();
    ASSERT_EQ(Notified(h.panel.get()), 0);

    const Layer* written = nullptr;
    int edits = 0;
    for (const Row& r : c.rows) {
        SCOPED_TRACE(r.widget);
        ASSERT_FALSE(r.holds(*h.Current(), r.changed)) << "the table's value is no change";
        Drive(h.panel.get(), r.widget, r.changed);
        ++edits;
        EXPECT_TRUE(r.holds(*h.Current(), r.changed));
        EXPECT_EQ(Notified(h.panel.get()), c.notifies ? edits : 0);
        ASSERT_NE(h.panel->GetWriteLayer(), nullptr);
        if (written) {
            EXPECT_EQ(h.panel->GetWriteLayer(), written) << "the layer is copied once";
        }
        written = h.panel->GetWriteLayer();
        EXPECT_EQ(h.CurrentLayer(), written);
        EXPECT_EQ(h.Current(0), filler) << "the other effect is shared, not copied";
        EXPECT_TRUE(h.layer->effects[EditedIndex]->IsEqual(*Fresh(c.type))) << "the version before is kept";
        Drive(h.panel.get(), r.widget, r.changed);
        EXPECT_EQ(Notified(h.panel.get()), c.notifies ? edits : 0) << "the same value again writes nothing";
    }

    // The scene graph follows the edits: the live composite equals a fresh
    // render of the edited document.
    const PixelPlane live = h.Composite();
    {
        WorkSpace fresh(QThread::NormalPriority, false);
        DocumentList list;
        list.items.push_back({h.ws.GetDocument(), QString()});
        fresh.Open(list, QString(), true);
        DataStorage::DataPyramid& pyramid = fresh.GetCompositePyramid(2);
        for (int id : {int(ChannelId_Red), int(ChannelId_Green), int(ChannelId_Blue)}) {
            PixelPlane want(1u << id, pyramid.channelType(), pyramid.baseSize());
            want.setChannel(ChannelId(id), *pyramid.channel(ChannelId(id)));
            EXPECT_EQ(Bytes(live, ChannelId(id)), Bytes(want, ChannelId(id))) << "channel " << id;
        }
    }

    h.Accept(true);
    EXPECT_FALSE(h.ws.IsTransactionOpen());
    EXPECT_EQ(h.HistoryStates(), states + 1);
    EXPECT_TRUE(h.CurrentStateName().contains(QStringLiteral("Layer Effect Options")))
        << h.CurrentStateName().toStdString();
    EXPECT_EQ(commands, std::vector<std::string>{"SetLayerEffectParams"});
    for (const Row& r : c.rows)
        EXPECT_TRUE(r.holds(*h.Current(), r.changed)) << r.widget;

    const DocumentData* committed = h.ws.GetDocument().get();
    for (const Row& r : c.rows)
        Drive(h.panel.get(), r.widget, 1);
    EXPECT_EQ(h.ws.GetDocument().get(), committed) << "rows do nothing after accept";
}

// Every ending without a kept change restores the document of start and
// adds no state and no command: accept(true) without an edit, an edit set
// back before accept(true), accept(false) after edits (which is also what
// the owner does when the panel is closed), and a layer removed meanwhile.
TEST_P(EffectPanels, EndingsWithoutAKeptChangeRollBack)
{
    const PanelCase& c = GetParam();
    enum Ending { NoEdit, EditedBack, Dropped, LayerRemoved };
    for (Ending ending : {NoEdit, EditedBack, Dropped, LayerRemoved}) {
        SCOPED_TRACE(int(ending));
        EffectPanelHost h(Fresh(c.type), c.make);
        const int states = h.HistoryStates();
        int commands = 0;
        h.panel->SetRecording(true);
        QObject::connect(h.panel.get(), &BaseAutomationUI::WriteCommand, [&] { ++commands; });
        h.Start();
        std::vector<std::function<void()>> back;
        if (ending != NoEdit) {
            for (const Row& r : c.rows) {
                back.push_back(Restorer(h.panel.get(), r.widget));
                Drive(h.panel.get(), r.widget, r.changed);
            }
            ASSERT_NE(h.panel->GetWriteLayer(), nullptr);
        }
        if (ending == LayerRemoved) {
            // Another part of the program removes the layer: the rows find
            // no effect and write nothing, and there is nothing to keep.
            h.ws.RemoveLayer(LayerId);
            ASSERT_EQ(h.ws.GetDocument()->FindLayer(LayerId).get(), nullptr);
            const DocumentData* removed = h.ws.GetDocument().get();
            for (const Row& r : c.rows)
                Drive(h.panel.get(), r.widget, r.changed == 1 ? 2 : 1);
            emit h.panel->findChild<QPushButton*>(QStringLiteral("btnDefault"))->pressed();
            EXPECT_EQ(h.ws.GetDocument().get(), removed);
        }
        if (ending == EditedBack) {
            for (auto& restore : back)
                restore();
            EXPECT_TRUE(h.Current()->IsEqual(*h.layer->effects[EditedIndex])) << "every row is back";
        }
        h.Accept(ending == Dropped ? false : true);
        EXPECT_FALSE(h.ws.IsTransactionOpen());
        EXPECT_EQ(h.ws.GetDocument(), h.opened);
        EXPECT_EQ(h.HistoryStates(), states);
        EXPECT_EQ(commands, 0);
    }
}

// "Default" on an effect that has its kind's defaults writes nothing and is
// not notified; on a changed effect it restores the kind's record, the rows
// follow, and still no notification comes from it.
TEST_P(EffectPanels, DefaultRestoresTheKindsRecord)
{
    const PanelCase& c = GetParam();
    {
        EffectPanelHost h(Fresh(c.type), c.make);
        h.Start();
        auto* button = h.panel->findChild<QPushButton*>(QStringLiteral("btnDefault"));
        ASSERT_NE(button, nullptr);
        emit button->pressed();
        EXPECT_EQ(h.panel->GetWriteLayer(), nullptr);
        EXPECT_EQ(h.ws.GetDocument(), h.opened);
        EXPECT_EQ(Notified(h.panel.get()), 0);
    }
    LayerEffect::ptr_t effect = Fresh(c.type);
    Testing::Customise(*effect);
    EffectPanelHost h(effect, c.make);
    h.Start();
    const int shown = Notified(h.panel.get()); // the start may round the opacity
    emit h.panel->findChild<QPushButton*>(QStringLiteral("btnDefault"))->pressed();
    EXPECT_EQ(Notified(h.panel.get()), shown) << "Default is not notified";
    ASSERT_NE(h.panel->GetWriteLayer(), nullptr);
    EXPECT_TRUE(h.Current()->IsEqual(*Fresh(c.type))) << "the kind's defaults";
    EXPECT_TRUE(effect->IsEqual(*h.layer->effects[EditedIndex])) << "the version before is kept";
    const LayerCombiner* combiner = h.Current()->GetCombiner().get();
    auto* mode = h.panel->findChild<QComboBox*>(QStringLiteral("cbBlendMode"));
    EXPECT_EQ(mode->currentData().toInt(), combiner->GetMode());
    if (c.opacityRow) {
        EXPECT_EQ(h.panel->findChild<GUI::Param*>(QStringLiteral("slOpacity"))->value(),
                  int(std::lround(combiner->GetOpacity() * 100.0f)));
    }
    // Pressing it again finds the defaults.
    const LayerEffect* after = h.Current();
    emit h.panel->findChild<QPushButton*>(QStringLiteral("btnDefault"))->pressed();
    EXPECT_EQ(h.Current(), after);
    const int states = h.HistoryStates();
    h.Accept(true);
    EXPECT_EQ(h.HistoryStates(), states + 1);
}

// An opacity that is no whole percent shows rounded, and showing it stores
// the rounded value at once (a change accept(true) keeps).
TEST_P(EffectPanels, NonWholeOpacityIsStoredRoundedAtStart)
{
    const PanelCase& c = GetParam();
    if (!c.opacityRow)
        GTEST_SKIP() << "no opacity row";
    LayerEffect::ptr_t effect = Fresh(c.type);
    effect->ModifyCombiner().detach();
    effect->ModifyCombiner()->SetOpacity(0.749f);
    EffectPanelHost h(effect, c.make);
    h.Start();
    EXPECT_EQ(h.panel->findChild<GUI::Param*>(QStringLiteral("slOpacity"))->value(), 75);
    ASSERT_NE(h.panel->GetWriteLayer(), nullptr) << "the shown value is written";
    EXPECT_EQ(h.Current()->GetCombiner()->GetOpacity(), 0.75f);
    EXPECT_EQ(h.layer->effects[EditedIndex]->GetCombiner()->GetOpacity(), 0.749f);
    EXPECT_EQ(Notified(h.panel.get()), c.notifies ? 1 : 0);
    const int states = h.HistoryStates();
    h.Accept(true);
    EXPECT_EQ(h.HistoryStates(), states + 1);
    EXPECT_EQ(h.Current()->GetCombiner()->GetOpacity(), 0.75f);
}

// An effect without a combiner shows Normal at 100 and writes nothing at
// start; the first blend-mode or opacity edit gives it a combiner of its
// kind at Normal and full opacity and then sets the edited value.
TEST_P(EffectPanels, EffectWithoutCombinerGetsOneAtItsFirstEdit)
{
    const PanelCase& c = GetParam();
    for (const char* row : {"cbBlendMode", "slOpacity"}) {
        if (!c.opacityRow && row[0] == 's')
            continue;
        SCOPED_TRACE(row);
        LayerEffect::ptr_t effect = Fresh(c.type);
        const bool stroke = dynamic_cast<const ColorStroke::StrokeCombiner*>(effect->GetCombiner().get());
        effect->ModifyCombiner().reset();
        EffectPanelHost h(effect, c.make);
        h.Start();
        EXPECT_EQ(h.panel->findChild<QComboBox*>(QStringLiteral("cbBlendMode"))->currentData().toInt(), Normal);
        if (c.opacityRow) {
            EXPECT_EQ(h.panel->findChild<GUI::Param*>(QStringLiteral("slOpacity"))->value(), 100);
        }
        EXPECT_EQ(h.panel->GetWriteLayer(), nullptr);
        Drive(h.panel.get(), row, row[0] == 'c' ? Multiply : 40);
        const LayerCombiner* made = h.Current()->GetCombiner().get();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetMode(), row[0] == 'c' ? Multiply : Normal);
        EXPECT_EQ(made->GetOpacity(), row[0] == 'c' ? 1.0f : 0.4f);
        EXPECT_EQ(dynamic_cast<const ColorStroke::StrokeCombiner*>(made) != nullptr, stroke) << "the kind's class";
    }
}

// A mode the combo does not offer shows no item and stays until the user
// picks one; a negative index is ignored.
TEST_P(EffectPanels, ModeTheComboDoesNotOfferStays)
{
    const PanelCase& c = GetParam();
    LayerEffect::ptr_t effect = Fresh(c.type);
    effect->ModifyCombiner().detach();
    effect->ModifyCombiner()->SetMode(Dissolve);
    EffectPanelHost h(effect, c.make);
    h.Start();
    auto* mode = h.panel->findChild<QComboBox*>(QStringLiteral("cbBlendMode"));
    EXPECT_EQ(mode->currentIndex(), -1);
    EXPECT_EQ(h.panel->GetWriteLayer(), nullptr);
    mode->setCurrentIndex(-1);
    EXPECT_EQ(h.Current()->GetCombiner()->GetMode(), Dissolve);
    Drive(h.panel.get(), "cbBlendMode", Multiply);
    EXPECT_EQ(h.Current()->GetCombiner()->GetMode(), Multiply);
    EXPECT_EQ(h.layer->effects[EditedIndex]->GetCombiner()->GetMode(), Dissolve) << "shared combiner detached";
}

// A colour differing only in alpha is a change for the glows, the drop
// shadow and the stroke, and none for the others (their comparison leaves
// alpha out).
TEST_P(EffectPanels, AlphaOnlyColourChange)
{
    const PanelCase& c = GetParam();
    EffectPanelHost h(Fresh(c.type), c.make);
    h.Start();
    auto* swatch = h.panel->findChild<GUI::ColorWidget*>(QString::fromLatin1(c.colorWidget));
    ColorExchange shown;
    swatch->getColor(shown);
    ColorExchange faded = shown;
    faded.values[3] = 0.5f;
    swatch->setColor(faded);
    EXPECT_EQ(h.panel->GetWriteLayer() != nullptr, c.alphaCounts);
}

// The colour dialog's answer, given through the swatches' dialog seam.
const unsigned DialogAnswer = 0xff11aa55u;
int dialogsOpened = 0;
void AnswerDialog(const ColorExchange&, QWidget* parent, const QString&)
{
    ++dialogsOpened;
    QMetaObject::invokeMethod(parent, "onColorSelected", Qt::DirectConnection,
                              Q_ARG(Ilvex::DataStorage::ColorExchange, Rgba(DialogAnswer)));
}

// One left click on the swatch opens the colour dialog, whose colour is
// written; the right button does not clear the swatch.
TEST_P(EffectPanels, SwatchOpensTheColourDialogOnOneClick)
{
    const PanelCase& c = GetParam();
    EffectPanelHost h(Fresh(c.type), c.make);
    h.Start();
    auto* swatch = h.panel->findChild<GUI::ColorWidget*>(QString::fromLatin1(c.colorWidget));
    const GUI::ColorDialogHook before = GUI::colorWidgetDialog;
    GUI::colorWidgetDialog = &AnswerDialog;
    dialogsOpened = 0;
    QTest::mouseClick(swatch, Qt::RightButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(swatch->isEmpty()) << "not cleared";
    EXPECT_EQ(h.panel->GetWriteLayer(), nullptr);
    QTest::mouseClick(swatch, Qt::LeftButton);
    QCoreApplication::processEvents();
    GUI::colorWidgetDialog = before;
    EXPECT_EQ(dialogsOpened, 1);
    ASSERT_NE(h.panel->GetWriteLayer(), nullptr);
    const Row* colour = nullptr;
    for (const Row& r : c.rows)
        if (std::strcmp(r.widget, c.colorWidget) == 0)
            colour = &r;
    ASSERT_NE(colour, nullptr);
    EXPECT_TRUE(colour->holds(*h.Current(), int(DialogAnswer)));
}

// Before start the rows write nothing (there is no transaction to write in).
TEST_P(EffectPanels, RowsBeforeStartDoNothing)
{
    const PanelCase& c = GetParam();
    EffectPanelHost h(Fresh(c.type), c.make);
    for (const Row& r : c.rows)
        Drive(h.panel.get(), r.widget, r.changed);
    emit h.panel->findChild<QPushButton*>(QStringLiteral("btnDefault"))->pressed();
    EXPECT_EQ(h.panel->GetWriteLayer(), nullptr);
    EXPECT_EQ(h.ws.GetDocument(), h.opened);
    EXPECT_FALSE(h.ws.IsTransactionOpen());
}

// A stored value outside its row's range (a glow Range of 0 read from an
// older file) is shown clamped and left as it is until the user moves the
// row.
TEST(GlowPanels, StoredValueOutsideTheRowStays)
{
    auto* glow = new OuterGlow;
    glow->params.Range = 0;
    EffectPanelHost h{LayerEffect::ptr_t(glow)};
    h.Start();
    EXPECT_EQ(h.panel->GetWriteLayer(), nullptr);
    EXPECT_EQ(P<OuterGlow>(*h.Current()).Range, 0);
    auto* row = h.panel->findChild<GUI::Param*>(QStringLiteral("slRange"));
    EXPECT_EQ(row->spinBox()->value(), 1);
    Drive(h.panel.get(), "slRange", 30);
    EXPECT_EQ(P<OuterGlow>(*h.Current()).Range, 30);
}

// The emboss family: the group names the kind; "Default" on a changed Bevel
// gives the Bevel record, Position and Gradient included, at Normal 100.
TEST(EmbossPanel, TitleAndDefaultsFollowTheKind)
{
    const struct {
        int type;
        const char* title;
    } kinds[] = {{LayerEffect_Emboss, "BaseEmboss"}, {LayerEffect_Bevel, "Bevel"}, {LayerEffect_Scarf, "Scarf"}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.title);
        LayerEffect::ptr_t effect = Fresh(k.type);
        Testing::Customise(*effect);
        EffectPanelHost h(effect);
        auto* group = h.panel->findChild<QGroupBox*>(QStringLiteral("groupBox"));
        EXPECT_EQ(group->title(), QStringLiteral("Emboss")) << "until start";
        EXPECT_TRUE(h.panel->findChild<QComboBox*>(QStringLiteral("cbPosition"))->isHidden());
        h.Start();
        EXPECT_EQ(group->title(), QCoreApplication::translate("EmbossEffect", k.title));
        emit h.panel->findChild<QPushButton*>(QStringLiteral("btnDefault"))->pressed();
        const auto& p = P<BaseEmboss>(*h.Current());
        const auto want = qobject_cast<const BaseEmboss*>(effect.get())->GetDefaults();
        EXPECT_TRUE(p == want);
        EXPECT_EQ(p.Position, want.Position);
        EXPECT_EQ(p.Gradient, want.Gradient);
        EXPECT_EQ(p.Combiner->GetMode(), Normal);
        EXPECT_EQ(p.Combiner->GetOpacity(), 1.0f);
        EXPECT_EQ(h.panel->findChild<QComboBox*>(QStringLiteral("cbPosition"))->currentIndex(), want.Position);
    }
}

// The distance rows of the inner and drop shadows put 50 at the slider's
// centre over 0..3000.
TEST(ShadowPanels, DistanceRowIsCentredOnFifty)
{
    for (int type : {int(LayerEffect_InnerShadow), int(LayerEffect_DropShadow)}) {
        SCOPED_TRACE(type);
        EffectPanelHost h(Fresh(type));
        auto* row = h.panel->findChild<GUI::Param*>(QStringLiteral("slDistance"));
        const auto& scale = row->scale();
        EXPECT_NEAR(scale.sliderToValue((scale.positions() - 1) / 2), 50, 1);
        EXPECT_EQ(scale.sliderToValue(scale.positions() - 1), 3000);
        EXPECT_EQ(row->minimum(), 0);
        EXPECT_EQ(row->maximum(), 3000);
    }
}

// The English catalogue's texts of the forms: the renamed captions and the
// swatches' hints.
TEST(EffectPanelTexts, EnglishCatalogue)
{
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/translate/Translations/ilvexlib_en.qm")));
    QCoreApplication::installTranslator(&english);
    const struct {
        int type;
        const char* widget;
        const char* text;
    } texts[] = {
        {LayerEffect_ColorStroke, "groupBox_ColorStroke", "Stroke"},
        {LayerEffect_DropShadow, "groupBox_DropShadow", "Outer Shadow"},
        {LayerEffect_OuterGlow, "groupBox_DropShadow", "Outer Glow"},
        {LayerEffect_InnerGlow, "groupBox_DropShadow", "Inner Glow"},
        {LayerEffect_Emboss, "groupBox", "Emboss"},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.widget);
        EffectPanelHost h(Fresh(t.type));
        h.Start(); // the emboss family names its kind at start
        EXPECT_EQ(h.panel->findChild<QGroupBox*>(QString::fromLatin1(t.widget))->title(), QString::fromLatin1(t.text));
    }
    {
        EffectPanelHost h(Fresh(LayerEffect_ColorStroke));
        auto* smooth = h.panel->findChild<GUI::Param*>(QStringLiteral("slSmooth"));
        auto* border = h.panel->findChild<GUI::Param*>(QStringLiteral("slBorder"));
        EXPECT_TRUE(smooth->captionLabel()->text().contains(QStringLiteral("Blur")));
        EXPECT_TRUE(border->captionLabel()->text().contains(QStringLiteral("Shift")));
        auto* position = h.panel->findChild<QComboBox*>(QStringLiteral("cbPosition"));
        ASSERT_EQ(position->count(), 3);
        EXPECT_EQ(position->itemText(0), QStringLiteral("Inside"));
        EXPECT_EQ(position->itemText(1), QStringLiteral("Center"));
        EXPECT_EQ(position->itemText(2), QStringLiteral("Outside"));
    }
    const struct {
        int type;
        const char* swatch;
        const char* contains;
    } hints[] = {
        {LayerEffect_OuterGlow, "glowColor", "Click on the color square to open the Select Color dialog box."},
        {LayerEffect_DropShadow, "shadowColor", "Click on the color square to open the Select Color dialog box."},
        {LayerEffect_ColorStroke, "satinColor", "Click on the color square to open the Select Color dialog box."},
        {LayerEffect_InnerGlow, "glowColor", "Click on the color plate to set the color of the glow"},
        {LayerEffect_Emboss, "shadowColor", "Click on the color square"},
        {LayerEffect_ColorOverlay, "overlayColor", "Click on the color square"},
        {LayerEffect_InnerShadow, "shadowColor", "Click on the color square"},
        {LayerEffect_Satin, "satinColor", "Click on the color square"},
    };
    for (const auto& t : hints) {
        SCOPED_TRACE(t.swatch);
        EffectPanelHost h(Fresh(t.type));
        const QString tip = h.panel->findChild<GUI::ColorWidget*>(QString::fromLatin1(t.swatch))->statusTip();
        EXPECT_TRUE(tip.contains(QString::fromLatin1(t.contains))) << tip.toStdString();
        EXPECT_TRUE(tip.contains(QStringLiteral("#18115A"))) << tip.toStdString();
    }
    QCoreApplication::removeTranslator(&english);
}

} // namespace
