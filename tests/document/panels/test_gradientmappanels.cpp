// The noise and solid gradient map panels: the protocol rows, the alpha
// channel in what a change invalidates (the composite equals a fresh render
// of the same document, alpha included), the noise panel's model combo with
// its three range rows, roughness and seed, and the solid panel's reverse
// button, library, smoothness, alpha switch, editor and preset keys.

#include "PanelProtocol.h"

#include "document/adjust/panels/GradientMapPanels.h"

#include "gui/IlvexDualParam.h"
#include "gui/IlvexSpinBox.h"
#include "gui/Param.h"
#include "gui/gradient/GradientEdit.h"
#include "gui/gradient/GradientLibrary.h"
#include "kernel/IlvexApplication.h"
#include "style/StyleTestApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace PanelTest;

namespace {

const auto* const folders = ::testing::AddGlobalTestEnvironment(new PresetFolders);
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("doc_gradientmappanels_test"));

QString Tr(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text);
}

Adjustment::ptr_t Noise()
{
    auto* a = new Adjustment_GradientMapNoise;
    a->params.Roughness = 30.0f;
    a->params.Seed = 5;
    a->params.Channel2Min = 0.2f;
    return Adjustment::ptr_t(a);
}

GradientPoint Stop(float position, QColor colour, int opacity = 100)
{
    GradientPoint p;
    p.position = position;
    p.color = DataStorage::ColorExchange(colour);
    p.opacity = opacity;
    return p;
}

GradientData ThreeStops()
{
    GradientData g;
    g.points = {Stop(0.0f, QColor(20, 10, 90), 100), Stop(0.1f, QColor(230, 80, 20), 40),
                Stop(0.25f, QColor(240, 200, 60), 100), Stop(0.3f, QColor(10, 160, 60), 70),
                Stop(1.0f, QColor(250, 250, 240), 100)};
    g.smooth = 30;
    return g;
}

Adjustment::ptr_t Solid()
{
    auto* a = new Adjustment_GradientMapSolid;
    a->params.Smoothness = 30.0f;
    a->params.Gradient = ThreeStops();
    return Adjustment::ptr_t(a);
}

const PanelCase NoiseCase = {"GradientMapNoise", Noise,
                             [](QWidget* p, double v) { Widget<GUI::Param>(p, "vRoughness")->setValue(int(v)); }, 30,
                             70};
const PanelCase SolidCase = {"GradientMapSolid", Solid,
                             [](QWidget* p, double v) { Widget<GUI::Param>(p, "vSmoothness")->setValue(int(v)); },
                             30, 70};

template <class A>
const A& CurrentAs(const PanelHost& h)
{
    return *dynamic_cast<const A*>(h.Current());
}

DocumentData::ptr_t MapDocument(const Adjustment::ptr_t& a)
{
    return PanelDocument(a, RGB, DataStorage::ChannelType_UInt8, Size, [](PixelPlane& p) { Gradient(p, RGB); });
}

// The composite after the panel's changes against a fresh render of a
// document holding the published adjustment: every channel, alpha too.
void ExpectCompositeAsFresh(PanelHost& h)
{
    PanelHost fresh(MapDocument(Adjustment::ptr_t(static_cast<Adjustment*>(h.Current()->Clone()))));
    const PixelPlane got = h.Composite();
    const PixelPlane want = fresh.Composite();
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha})
        EXPECT_EQ(Bytes(got, id), Bytes(want, id)) << "channel " << int(id);
}

// The workspace marks a layer whose alpha it was told changed: its content
// bounds go stale. The layer is the writable one of the transaction, the
// same object for every change after the first.
void ExpectAlphaInvalidated(PanelHost& h, const std::function<void()>& change)
{
    auto* layer = const_cast<Layer*>(h.CurrentLayer());
    ASSERT_NE(layer, h.layer) << "detached by an earlier change";
    layer->flags &= ~std::uint32_t(Layer::Flag_BoundsStale);
    change();
    ASSERT_EQ(h.CurrentLayer(), layer);
    EXPECT_TRUE(layer->flags & Layer::Flag_BoundsStale) << "alpha is among the invalidated channels";
}

} // namespace

TEST(GradientMapPanelsProtocol, EveryRow)
{
    CheckStartChangeRenderAndCommit(NoiseCase);
    CheckEndingsWithoutAChangeRollBack(NoiseCase);
    CheckDefaultsAndPresets(NoiseCase);
    CheckProgramSetValuesAreSilent(NoiseCase);

    CheckStartChangeRenderAndCommit(SolidCase);
    CheckDefaultsAndPresets(SolidCase);
    CheckProgramSetValuesAreSilent(SolidCase);
}

// The solid panel's Defaults at the defaults still shows them, names
// "Default" and asks for one update, which writes nothing; the other endings
// without a change roll back as for every panel.
TEST(GradientMapPanelsProtocol, SolidDefaultsAtTheDefaults)
{
    Adjustment::ptr_t start(new Adjustment_GradientMapSolid);
    PanelHost h(MapDocument(start));
    const int states = HistoryStates(h.ws);
    QSignalSpy updates(h.panel, SIGNAL(DefferedUpdate()));
    h.Start();
    EXPECT_EQ(PresetShown(*h.panel), QStringLiteral("Default"));
    for (QPushButton* b : h.panel->findChildren<QPushButton*>())
        if (b->text() == Tr("Brushes", "Defaults"))
            b->click();
    EXPECT_EQ(updates.count(), 1);
    EXPECT_EQ(PresetShown(*h.panel), QStringLiteral("Default"));
    EXPECT_EQ(h.ws.GetDocument(), h.opened);
    h.Accept(true);
    EXPECT_EQ(HistoryStates(h.ws), states);
    EXPECT_EQ(h.ws.GetDocument(), h.opened);

    // Changed and changed back through the library's own Smooth: equal.
    PanelHost back(MapDocument(Solid()));
    back.Start();
    SolidCase.set(back.panel, 70);
    SolidCase.set(back.panel, 30);
    back.Accept(true);
    EXPECT_EQ(back.ws.GetDocument(), back.opened);
}

// A change of either map invalidates alpha with the colour channels: with
// the masked colour set the composite's alpha would keep the old render.
TEST(GradientMapPanels, AlphaIsInvalidatedWithTheColours)
{
    {
        SCOPED_TRACE("noise");
        PanelHost h(MapDocument(Noise()));
        h.Start();
        const std::vector<std::uint8_t> opaque = Bytes(h.Composite(), ChannelId_Red);
        QTest::mouseClick(Widget<QCheckBox>(h.panel, "vUseTransparency"), Qt::LeftButton);
        ASSERT_TRUE(CurrentAs<Adjustment_GradientMapNoise>(h).params.UseTransparency);
        EXPECT_NE(Bytes(h.Composite(), ChannelId_Red), opaque) << "the random opacity shows";
        ExpectCompositeAsFresh(h);
        ExpectAlphaInvalidated(h, [&] { Widget<GUI::Param>(h.panel, "vRoughness")->setValue(90); });
        ExpectCompositeAsFresh(h);
        h.Accept(true);
    }
    {
        SCOPED_TRACE("solid");
        PanelHost h(MapDocument(Solid()));
        h.Start();
        const std::vector<std::uint8_t> opaque = Bytes(h.Composite(), ChannelId_Red);
        QTest::mouseClick(Widget<QCheckBox>(h.panel, "cbUseAlpha"), Qt::LeftButton);
        ASSERT_TRUE(CurrentAs<Adjustment_GradientMapSolid>(h).params.UseAlpha);
        EXPECT_NE(Bytes(h.Composite(), ChannelId_Red), opaque) << "the stops' opacities show";
        ExpectCompositeAsFresh(h);
        QTest::mouseClick(Widget<QCheckBox>(h.panel, "cbUseAlpha"), Qt::LeftButton);
        EXPECT_EQ(Bytes(h.Composite(), ChannelId_Red), opaque) << "and switched off again";
        ExpectAlphaInvalidated(h, [&] { Widget<GUI::Param>(h.panel, "vSmoothness")->setValue(64); });
        h.Accept(false);
    }
}

// ---- noise

// The model combo relabels the three range rows and keeps their values;
// a model the combo does not offer selects its first item and leaves the
// captions.
TEST(GradientMapNoisePanel, ModelComboAndRangeRows)
{
    PanelHost h(MapDocument(Noise()));
    h.Start();
    auto* combo = Widget<QComboBox>(h.panel, "cbColorModelType");
    ASSERT_EQ(combo->count(), 3);
    std::array<IlvexDualParam*, 3> rows{Widget<IlvexDualParam>(h.panel, "vChannel1"),
                                        Widget<IlvexDualParam>(h.panel, "vChannel2"),
                                        Widget<IlvexDualParam>(h.panel, "vChannel3")};
    auto titles = [&] { return QStringList{rows[0]->text(), rows[1]->text(), rows[2]->text()}; };
    const struct {
        int model;
        const char* titles[3];
        const char* item;
    } models[] = {{0, {"R:", "G:", "B:"}, "RGB"}, {1, {"H:", "S:", "B:"}, "HSB"}, {2, {"L:", "A:", "B:"}, "LAB"}};
    for (const auto& m : models) {
        EXPECT_EQ(combo->itemData(m.model).toInt(), m.model);
        EXPECT_EQ(combo->itemText(m.model), Tr("GradientMapNoise", m.item));
    }
    EXPECT_EQ(titles(), (QStringList{Tr("GradientMapNoise", "R:"), Tr("GradientMapNoise", "G:"),
                                     Tr("GradientMapNoise", "B:")}));
    EXPECT_EQ(rows[1]->values(), qMakePair(20, 100));

    QSignalSpy updates(h.panel, SIGNAL(DefferedUpdate()));
    for (const auto& m : {models[1], models[2], models[0]}) {
        SCOPED_TRACE(m.model);
        combo->setFocus();
        while (combo->currentIndex() != m.model)
            QTest::keyClick(combo, m.model > combo->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
        const GradientMapNoiseParams& p = CurrentAs<Adjustment_GradientMapNoise>(h).params;
        EXPECT_EQ(p.ColorModelType, m.model);
        EXPECT_EQ(titles(), (QStringList{Tr("GradientMapNoise", m.titles[0]), Tr("GradientMapNoise", m.titles[1]),
                                         Tr("GradientMapNoise", m.titles[2])}));
        EXPECT_EQ(p.Channel2Min, 0.2f) << "the ranges stay";
        EXPECT_EQ(rows[1]->values(), qMakePair(20, 100));
        EXPECT_EQ(PresetShown(*h.panel), QStringLiteral("Custom"));
    }
    EXPECT_GE(updates.count(), 3);

    // A range dragged to 20..80 stores 0.2 and 0.8; the same pair again
    // stores nothing.
    IlvexDualParam* third = rows[2];
    third->minSpinBox()->setValue(20);
    third->maxSpinBox()->setValue(80);
    third->emitValueChanged();
    const GradientMapNoiseParams& p = CurrentAs<Adjustment_GradientMapNoise>(h).params;
    EXPECT_EQ(p.Channel3Min, 0.2f);
    EXPECT_EQ(p.Channel3Max, 0.8f);
    updates.clear();
    QMetaObject::invokeMethod(h.panel, "OnChannel3Changed", Q_ARG(int, 20), Q_ARG(int, 80));
    EXPECT_EQ(updates.count(), 0);
    // The handles keep five percent apart.
    third->maxSpinBox()->setValue(22);
    EXPECT_GE(third->values().second - third->values().first, 5);
    third->emitValueChanged();
    const GradientMapNoiseParams& q = CurrentAs<Adjustment_GradientMapNoise>(h).params;
    EXPECT_GE(q.Channel3Max - q.Channel3Min, 0.05f - 1e-6f);

    // A model from elsewhere that the combo lacks.
    auto* odd = new Adjustment_GradientMapNoise;
    odd->params.ColorModelType = 7;
    Presets::Preset::ptr_t preset(new GradientMapNoiseUI::sPreset(Adjustment::ptr_t(odd)));
    h.panel->GetPresetBar()->presets()->Add(QStringLiteral("Odd"), preset);
    const QStringList before = titles();
    QMetaObject::invokeMethod(h.panel, "Preset_Activated", Q_ARG(QString, QStringLiteral("Odd")));
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(titles(), before);
    EXPECT_EQ(CurrentAs<Adjustment_GradientMapNoise>(h).params.ColorModelType, 7);
    h.panel->GetPresetBar()->presets()->Remove(QStringLiteral("Odd"));
    h.Accept(false);
}

// Roughness through its row, a stored 50.4 shown and taken as 50; "Random
// Seed" draws rand() % 1000 + 1 on the calling thread, and a typed 0 is a
// seed too.
TEST(GradientMapNoisePanel, RoughnessAndSeed)
{
    PanelHost h(MapDocument(Noise()));
    h.Start();
    auto* roughness = Widget<GUI::Param>(h.panel, "vRoughness");
    EXPECT_EQ(roughness->minimum(), 0);
    EXPECT_EQ(roughness->maximum(), 100);
    roughness->setValue(65);
    EXPECT_EQ(CurrentAs<Adjustment_GradientMapNoise>(h).params.Roughness, 65.0f);

    auto* stored = new Adjustment_GradientMapNoise;
    stored->params.Roughness = 50.4f;
    Presets::Preset::ptr_t preset(new GradientMapNoiseUI::sPreset(Adjustment::ptr_t(stored)));
    Presets* presets = h.panel->GetPresetBar()->presets();
    presets->Add(QStringLiteral("Rough"), preset);
    QMetaObject::invokeMethod(h.panel, "Preset_Activated", Q_ARG(QString, QStringLiteral("Rough")));
    EXPECT_EQ(roughness->value(), 50);
    EXPECT_EQ(CurrentAs<Adjustment_GradientMapNoise>(h).params.Roughness, 50.0f);
    EXPECT_EQ(PresetShown(*h.panel), QStringLiteral("Custom"));
    presets->Remove(QStringLiteral("Rough"));

    auto* seedBox = Widget<IlvexSpinBox>(h.panel, "sBoxSeed");
    EXPECT_EQ(seedBox->spinBox()->minimum(), 0);
    EXPECT_EQ(seedBox->spinBox()->maximum(), 1000);
    auto* button = Widget<QPushButton>(h.panel, "btnSeed");
    for (unsigned start : {1u, 77u, 4242u, 99991u}) {
        std::srand(start);
        const int want = std::rand() % 1000 + 1;
        std::srand(start);
        const int before = CurrentAs<Adjustment_GradientMapNoise>(h).params.Seed;
        QSignalSpy updates(h.panel, SIGNAL(DefferedUpdate()));
        QTest::mouseClick(button, Qt::LeftButton);
        const int seed = CurrentAs<Adjustment_GradientMapNoise>(h).params.Seed;
        EXPECT_EQ(seed, want) << start;
        EXPECT_GE(seed, 1);
        EXPECT_LE(seed, 1000);
        EXPECT_EQ(seedBox->value(), want);
        EXPECT_EQ(updates.count(), want == before ? 0 : 1);
    }
    seedBox->spinBox()->setValue(0);
    EXPECT_EQ(CurrentAs<Adjustment_GradientMapNoise>(h).params.Seed, 0);
    h.Accept(true);
    EXPECT_EQ(dynamic_cast<const Adjustment_GradientMapNoise*>(h.Current())->params.Seed, 0);
}

// ---- solid

// Reversing twice gives the stops back in their order with positions
// 1 - (1 - p) in single precision.
TEST(GradientMapSolidPanel, ReverseTwice)
{
    PanelHost h(MapDocument(Solid()));
    h.Start();
    auto* reverse = Widget<QToolButton>(h.panel, "reverseGradient");
    ASSERT_NE(reverse, nullptr);
    EXPECT_EQ(reverse->toolTip(), Tr("Gradient", "Reverse Gradient"));
    EXPECT_FALSE(reverse->isCheckable());
    EXPECT_FALSE(reverse->icon().isNull()) << "the skin icon";
    const GradientData start = ThreeStops();
    reverse->click();
    {
        const auto& points = CurrentAs<Adjustment_GradientMapSolid>(h).params.Gradient.points;
        ASSERT_EQ(points.size(), start.points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            const GradientPoint& from = start.points[points.size() - 1 - i];
            EXPECT_EQ(points[i].position, 1.0f - from.position) << i;
            EXPECT_EQ(points[i].opacity, from.opacity) << i;
            EXPECT_TRUE(points[i].color.IsEqual(from.color, true)) << i;
        }
        const auto* editor = static_cast<GradientMapSolidUI*>(h.panel)->GetEditor();
        EXPECT_TRUE(SameGradientStops(editor->gradient.points, points)) << "the editor shows it";
    }
    ExpectCompositeAsFresh(h);
    reverse->click();
    const auto& points = CurrentAs<Adjustment_GradientMapSolid>(h).params.Gradient.points;
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].position, 1.0f - (1.0f - start.points[i].position)) << i;
        EXPECT_EQ(points[i].opacity, start.points[i].opacity) << i;
    }
    EXPECT_EQ(points[2].position, 0.25f);
    EXPECT_EQ(points[3].position, 0.3f);
    EXPECT_NE(points[1].position, 0.1f) << "0.1 comes back as 0.10000002";
    EXPECT_EQ(points[1].position, 0.100000024f);
    EXPECT_EQ(PresetShown(*h.panel), QStringLiteral("Custom"));
    h.Accept(true);
}

// The library: stored in the settings group "Gradient", loaded at start,
// its entry equal to the working gradient selected; picking an entry takes
// its stops and smoothness; picking the same again changes nothing;
// the smoothness row changes the gradient's Smooth too.
TEST(GradientMapSolidPanel, LibrarySelectionAndSmoothness)
{
    GradientData other = ThreeStops();
    other.points.erase(other.points.begin() + 1, other.points.begin() + 4);
    other.smooth = 80;
    {
        // Two user entries written as the library writes them.
        GUI::GradientLibrary writer;
        writer.selectGradient(ThreeStops());
        QMetaObject::invokeMethod(&writer, "OnNewClicked");
        writer.selectGradient(other);
        QMetaObject::invokeMethod(&writer, "OnNewClicked");
    }
    PanelHost h(MapDocument(Solid()));
    h.Start();
    GUI::GradientLibrary* library = static_cast<GradientMapSolidUI*>(h.panel)->GetLibrary();
    auto* list = library->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    int mine = -1, theirs = -1;
    for (const auto& [id, item] : library->entries()) {
        if (SameGradientStops(item.gradient.points, ThreeStops().points))
            mine = id;
        if (SameGradientStops(item.gradient.points, other.points))
            theirs = id;
    }
    ASSERT_GE(mine, 0);
    ASSERT_GE(theirs, 0);
    ASSERT_NE(list->currentItem(), nullptr) << "the working gradient's entry is selected";
    EXPECT_EQ(list->currentItem()->data(Qt::UserRole).toInt(), mine);
    auto itemOf = [&](int id) {
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->data(Qt::UserRole).toInt() == id)
                return list->item(row);
        return static_cast<QListWidgetItem*>(nullptr);
    };

    // The entry that is already the working gradient, same smoothness.
    QSignalSpy updates(h.panel, SIGNAL(DefferedUpdate()));
    const QString shown = PresetShown(*h.panel);
    QMetaObject::invokeMethod(library, "OnItemChanged", Q_ARG(QListWidgetItem*, itemOf(mine)));
    EXPECT_EQ(updates.count(), 0);
    EXPECT_EQ(PresetShown(*h.panel), shown);

    QMetaObject::invokeMethod(library, "OnItemChanged", Q_ARG(QListWidgetItem*, itemOf(theirs)));
    EXPECT_EQ(updates.count(), 1);
    {
        const GradientMapSolidParams& p = CurrentAs<Adjustment_GradientMapSolid>(h).params;
        EXPECT_TRUE(SameGradientStops(p.Gradient.points, other.points));
        EXPECT_EQ(p.Gradient.smooth, 80);
        EXPECT_EQ(p.Smoothness, 80.0f);
        EXPECT_EQ(Widget<GUI::Param>(h.panel, "vSmoothness")->value(), 80);
        EXPECT_TRUE(SameGradientStops(static_cast<GradientMapSolidUI*>(h.panel)->GetEditor()->gradient.points,
                                      other.points));
    }
    ExpectCompositeAsFresh(h);

    // The smoothness row moves the gradient's Smooth: the entry is no
    // longer the working gradient.
    Widget<GUI::Param>(h.panel, "vSmoothness")->setValue(55);
    const GradientMapSolidParams& p = CurrentAs<Adjustment_GradientMapSolid>(h).params;
    EXPECT_EQ(p.Smoothness, 55.0f);
    EXPECT_EQ(p.Gradient.smooth, 55);
    EXPECT_EQ(library->currentName(), Tr("Gradient", "New Gradient"));
    ExpectCompositeAsFresh(h);
    h.Accept(true);
}

// A smoothness between whole numbers shows rounded and stays until moved;
// an editor edit of a colour's alpha alone is no change; a moved stop is.
TEST(GradientMapSolidPanel, SmoothnessRoundingAndEditorEdits)
{
    auto* start = new Adjustment_GradientMapSolid;
    start->params.Smoothness = 49.6f;
    start->params.Gradient = ThreeStops();
    PanelHost h(MapDocument(Adjustment::ptr_t(start)));
    h.Start();
    auto* row = Widget<GUI::Param>(h.panel, "vSmoothness");
    EXPECT_EQ(row->value(), 50);
    EXPECT_EQ(h.panel->GetWritable(), nullptr);
    EXPECT_EQ(dynamic_cast<const Adjustment_GradientMapSolid&>(h.panel->GetParams()).params.Smoothness, 49.6f);
    row->setValue(51);
    row->setValue(50);
    EXPECT_EQ(CurrentAs<Adjustment_GradientMapSolid>(h).params.Smoothness, 50.0f) << "the layer counts as changed";

    GUI::GradientEdit* editor = static_cast<GradientMapSolidUI*>(h.panel)->GetEditor();
    QSignalSpy updates(h.panel, SIGNAL(DefferedUpdate()));
    editor->gradient.points[1].color.values[3] = 0.25f;
    emit editor->dataChanged();
    EXPECT_EQ(updates.count(), 0) << "alpha of a colour alone";
    editor->gradient.points[2].position = 0.6f;
    editor->gradient.smooth = 3;
    emit editor->dataChanged();
    EXPECT_EQ(updates.count(), 1);
    const GradientMapSolidParams& p = CurrentAs<Adjustment_GradientMapSolid>(h).params;
    EXPECT_EQ(p.Gradient.points[2].position, 0.6f);
    EXPECT_EQ(p.Gradient.smooth, 50) << "the editor's Smooth is not taken";
    ExpectCompositeAsFresh(h);
    h.Accept(true);
}

// The preset's keys lie directly in its data group, with the stops beside
// them, and read back to an equal record.
TEST(GradientMapSolidPanel, PresetKeys)
{
    PanelHost h(MapDocument(Solid()));
    h.Start();
    Presets::Preset::ptr_t preset;
    QMetaObject::invokeMethod(h.panel, "Preset_GetParams", Q_ARG(Ilvex::Document::Presets::Preset::ptr_t&, preset));
    SettingsMap map;
    {
        SettingsGroupRW group(&map, QStringLiteral("PresetData"));
        preset->Save(group);
    }
    const SettingsGroupRO group(&map, QStringLiteral("PresetData"));
    QStringList keys = group.childKeys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"GradientSmooth", "Smoothness", "UseAlpha"}));
    EXPECT_EQ(group.childGroups(), QStringList{"gradientsPoints"});
    EXPECT_EQ(SettingsGroupRO(group, QStringLiteral("gradientsPoints")).value("size").toInt(), 5);
    const Presets::Preset::ptr_t read = h.panel->GetPresetBar()->presets()->CreatePreset();
    read->Load(group);
    EXPECT_TRUE(read->IsEqual(*preset));
    EXPECT_FALSE(read->IsDefault());
    h.Accept(false);
}
