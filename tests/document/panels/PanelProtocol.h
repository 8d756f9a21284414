#pragma once

// The protocol table of the adjustment panels, shared by the panels' test
// files: a row names a panel kind, makes its adjustment at the starting
// values and changes one parameter as the user would. The checks run one
// row: start, change, render and commit; every ending without an effective
// change rolls back; Defaults and presets; values the program sets are
// silent. A test file lists its rows and calls the checks in its own TESTs.

#include "PanelHost.h"

#include "document/adjust/presets/PresetsUI.h"
#include "document/history/UndoRedoTree.h"

#include "cmm/profile/Profile.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace PanelTest {

using DataStorage::ChannelRegions;
using DataStorage::ChannelType;
using DataStorage::PixelPlane;

// Preset files go to a private folder.
struct PresetFolders : ::testing::Environment {
    QTemporaryDir dir;
    void SetUp() override
    {
        qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
    }
};

inline const std::uint32_t RGB = (1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Blue);
inline const std::uint32_t Gray = 1u << ChannelId_Gray;
inline const std::uint32_t CMYK =
    (1u << ChannelId_Cyan) | (1u << ChannelId_Magenta) | (1u << ChannelId_Yellow) | (1u << ChannelId_Black);
inline const ISize Size(70, 40);

// A smooth picture with every level of each channel somewhere.
inline void Gradient(PixelPlane& plane, std::uint32_t colours)
{
    int k = 0;
    for (int id = 1; id < 13; ++id) {
        if (!(colours & (1u << id)))
            continue;
        std::vector<std::uint8_t> v(std::size_t(Size.width * Size.height));
        for (int y = 0; y < Size.height; ++y)
            for (int x = 0; x < Size.width; ++x)
                v[std::size_t(y * Size.width + x)] = std::uint8_t((x * 255 / (Size.width - 1) + 37 * k + 5 * y) % 256);
        DataStorage::setData(*plane.channelForWrite(ChannelId(id)), IRect(0, 0, Size.width, Size.height), v.data(),
                             unsigned(Size.width));
        ++k;
    }
}

template <class W>
W* Widget(QWidget* panel, const char* name)
{
    return panel->findChild<W*>(QString::fromLatin1(name));
}

inline QString PresetShown(const AdjustPanel& panel)
{
    return panel.GetPresetBar()->form().cbPresets->currentData().toString();
}

// One row of the protocol table: the layer's adjustment at start, how the
// user changes the one parameter the row drives, and two values.
struct PanelCase {
    const char* name;
    std::function<Adjustment::ptr_t()> make; // at the starting values
    std::function<void(QWidget*, double)> set; // as the user would
    double start;
    double changed;
};

// The adjustment run directly on the composite below the layer, in its
// working format, converted back.
inline PixelPlane DirectProcess(const Adjustment& adj, const PixelPlane& below)
{
    const std::uint32_t set = below.channelMask();
    std::uint32_t channels = set;
    ChannelType type = below.channelType(ChannelId_Alpha);
    const ChannelType docType = type;
    SharedPtr<CMM::cProfile> profile = below.profile();
    const SharedPtr<CMM::cProfile> docProfile = profile;
    adj.SelectWorkingFormat(channels, type, profile);
    PixelPlane want = below;
    RectRegion whole;
    whole.add(below.rect());
    if (channels == set && type == docType && profile == docProfile) {
        adj.Process(want, want, ChannelRegions(set, whole), 0, nullptr, nullptr);
    } else {
        PixelPlane work(channels, type, below.size(), profile);
        work.convertFrom(below, below.rect(), IPoint(0, 0));
        RectRegion all;
        all.add(work.rect());
        adj.Process(work, work, ChannelRegions(channels, all), 0, nullptr, nullptr);
        want.convertFrom(work, work.rect(), IPoint(0, 0));
    }
    return want;
}

inline std::vector<std::uint8_t> Bytes(const PixelPlane& plane, ChannelId id)
{
    const ISize s = plane.size();
    std::vector<std::uint8_t> v(std::size_t(s.width * s.height));
    DataStorage::getData(*plane.channel(id), IRect(0, 0, s.width, s.height), v.data(), unsigned(s.width));
    return v;
}

inline int HistoryStates(WorkSpace& ws)
{
    return int(ws.GetHistory().CurrentSlot().root->entries.size());
}

struct Host : PanelHost {
    explicit Host(const PanelCase& c, std::uint32_t colours = RGB)
        : PanelHost(PanelDocument(c.make(), colours, DataStorage::ChannelType_UInt8, Size,
                                  [colours](PixelPlane& p) { Gradient(p, colours); }))
    {
    }
};

inline void CheckStartChangeRenderAndCommit(const PanelCase& c)
{
    SCOPED_TRACE(c.name);
    Host h(c);
    ASSERT_NE(h.panel, nullptr);
    const int states = HistoryStates(h.ws);
    std::vector<std::string> commands;
    h.panel->SetRecording(true);
    QObject::connect(h.panel, &BaseAutomationUI::WriteCommand,
                     [&](const char* tag, WorkSpace* ws, SettingsGroupRO* params) {
                         EXPECT_EQ(ws, &h.ws);
                         EXPECT_NE(params, nullptr);
                         commands.emplace_back(tag);
                     });
    h.Start();
    EXPECT_TRUE(h.ws.IsTransactionOpen());
    EXPECT_EQ(h.ws.GetDocument(), h.opened) << "starting writes nothing";
    const PixelPlane below = h.ws.GetEditedLayerInput(2);

    c.set(h.panel, c.changed);
    const Layer* first = h.CurrentLayer();
    EXPECT_NE(first, h.layer) << "the layer was detached";
    EXPECT_TRUE(h.layer->adjustment->IsEqual(*c.make())) << "the version before is untouched";
    const Adjustment* published = h.Current();
    ASSERT_EQ(published, h.panel->GetWritable());
    EXPECT_TRUE(published->IsEqual(h.panel->GetParams()));
    EXPECT_EQ(PresetShown(*h.panel), QStringLiteral("Custom"));
    {
        const PixelPlane want = DirectProcess(*published, below);
        const PixelPlane got = h.Composite();
        for (int id = 1; id < 13; ++id) {
            if (RGB & (1u << id)) {
                EXPECT_EQ(Bytes(got, ChannelId(id)), Bytes(want, ChannelId(id))) << "channel " << id;
            }
        }
    }

    // Another change: the same layer object, a fresh adjustment object.
    c.set(h.panel, (c.changed + c.start) / 2 + 1);
    EXPECT_EQ(h.CurrentLayer(), first) << "detached once";
    EXPECT_NE(h.Current(), published) << "a fresh object for every change";
    c.set(h.panel, c.changed);
    {
        const PixelPlane want = DirectProcess(*h.Current(), below);
        const PixelPlane got = h.Composite();
        for (int id = 1; id < 13; ++id) {
            if (RGB & (1u << id)) {
                EXPECT_EQ(Bytes(got, ChannelId(id)), Bytes(want, ChannelId(id))) << "channel " << id;
            }
        }
    }

    h.Accept(true);
    EXPECT_FALSE(h.ws.IsTransactionOpen());
    EXPECT_EQ(HistoryStates(h.ws), states + 1);
    {
        const auto& root = *h.ws.GetHistory().CurrentSlot().root;
        EXPECT_TRUE(root.entries[std::size_t(root.current)].name.contains(QStringLiteral("Adjustment Property")))
            << root.entries[std::size_t(root.current)].name.toStdString();
    }
    EXPECT_EQ(commands, std::vector<std::string>{"SetAdjustLayerParams"});
    EXPECT_TRUE(h.Current()->IsEqual(h.panel->GetParams()));
    EXPECT_FALSE(h.Current()->IsEqual(*c.make()));
}

// Every way of ending without an effective change rolls back: the document
// is the one before start and the history has no new state.
inline void CheckEndingsWithoutAChangeRollBack(const PanelCase& c)
{
    enum Ending { NoChange, ChangedBack, Refused, DefaultsAtDefaults, EqualPreset, LayerRemoved };
    const struct {
        const char* what;
        Ending ending;
    } endings[] = {{"no change", NoChange},
                   {"changed back", ChangedBack},
                   {"accept(false)", Refused},
                   {"Defaults at the defaults", DefaultsAtDefaults},
                   {"a preset equal to the current values", EqualPreset},
                   {"the layer removed meanwhile", LayerRemoved}};
    for (const auto& e : endings) {
        SCOPED_TRACE(std::string(c.name) + ": " + e.what);
        // Defaults are tested on a layer at its defaults.
        Adjustment::ptr_t start = c.make();
        if (e.ending == DefaultsAtDefaults)
            start->SetDefaults();
        PanelHost h(PanelDocument(start, RGB, DataStorage::ChannelType_UInt8, Size, nullptr));
        const int states = HistoryStates(h.ws);
        int commands = 0;
        h.panel->SetRecording(true);
        QObject::connect(h.panel, &BaseAutomationUI::WriteCommand, [&] { ++commands; });
        QSignalSpy updates(h.panel, SIGNAL(DefferedUpdate()));
        h.Start();
        bool apply = true;
        switch (e.ending) {
        case NoChange:
            break;
        case ChangedBack:
            c.set(h.panel, c.changed);
            ASSERT_NE(h.panel->GetWritable(), nullptr);
            c.set(h.panel, c.start);
            EXPECT_EQ(PresetShown(*h.panel), QStringLiteral("Custom")) << "only Defaults and presets rename";
            break;
        case Refused:
            c.set(h.panel, c.changed);
            ASSERT_NE(h.panel->GetWritable(), nullptr);
            apply = false;
            break;
        case DefaultsAtDefaults: {
            EXPECT_EQ(PresetShown(*h.panel), QStringLiteral("Default"));
            QMetaObject::invokeMethod(h.panel, "OnRestoreDefaults");
            EXPECT_EQ(updates.count(), 0);
            EXPECT_EQ(h.ws.GetDocument(), h.opened);
            break;
        }
        case EqualPreset: {
            Presets::Preset::ptr_t p;
            QMetaObject::invokeMethod(h.panel, "Preset_GetParams",
                                      Q_ARG(Ilvex::Document::Presets::Preset::ptr_t&, p));
            ASSERT_FALSE(p.isNull());
            h.panel->GetPresetBar()->presets()->Add(QStringLiteral("Same"), p);
            QMetaObject::invokeMethod(h.panel, "Preset_Activated", Q_ARG(QString, QStringLiteral("Same")));
            EXPECT_EQ(updates.count(), 1) << "the preset still asks for an update";
            EXPECT_EQ(h.ws.GetDocument(), h.opened) << "which finds nothing to change";
            h.panel->GetPresetBar()->presets()->Remove(QStringLiteral("Same"));
            break;
        }
        case LayerRemoved:
            h.ws.RemoveLayer(AdjustId);
            ASSERT_EQ(h.ws.GetDocument()->FindLayer(AdjustId).get(), nullptr);
            c.set(h.panel, c.changed);
            EXPECT_EQ(h.panel->GetWritable(), nullptr) << "a vanished layer stops the update";
            break;
        }
        h.Accept(apply);
        EXPECT_FALSE(h.ws.IsTransactionOpen());
        EXPECT_EQ(HistoryStates(h.ws), states);
        EXPECT_EQ(commands, 0);
        EXPECT_EQ(h.ws.GetDocument(), h.opened);
        EXPECT_TRUE(h.Current()->IsEqual(*start));
    }
}

// Defaults and presets: Defaults resets and names the bar "Default"; a
// stored preset sets its values; an unknown name, and "default" in lower
// case, give the defaults.
inline void CheckDefaultsAndPresets(const PanelCase& c)
{
    SCOPED_TRACE(c.name);
    Host h(c);
    h.Start();
    Adjustment::ptr_t defaults = DefaultsOf(*c.make());
    QMetaObject::invokeMethod(h.panel, "OnRestoreDefaults");
    EXPECT_TRUE(h.panel->GetParams().IsEqual(*defaults));
    EXPECT_TRUE(h.Current()->IsEqual(*defaults));
    EXPECT_EQ(PresetShown(*h.panel), QStringLiteral("Default"));

    // A stored preset at the changed value.
    c.set(h.panel, c.changed);
    Presets::Preset::ptr_t stored;
    QMetaObject::invokeMethod(h.panel, "Preset_GetParams",
                              Q_ARG(Ilvex::Document::Presets::Preset::ptr_t&, stored));
    Presets* presets = h.panel->GetPresetBar()->presets();
    presets->Add(QStringLiteral("Mine"), stored);
    QMetaObject::invokeMethod(h.panel, "Preset_Activated", Q_ARG(QString, QStringLiteral("default")));
    EXPECT_TRUE(h.panel->GetParams().IsEqual(*defaults));
    QMetaObject::invokeMethod(h.panel, "Preset_Activated", Q_ARG(QString, QStringLiteral("Mine")));
    EXPECT_TRUE(h.Current()->IsEqual(*static_cast<const AdjustPreset&>(*stored).params));
    QMetaObject::invokeMethod(h.panel, "Preset_Activated", Q_ARG(QString, QStringLiteral("Nowhere")));
    EXPECT_TRUE(h.Current()->IsEqual(*defaults));

    // The preset keys are the adjustment's own, directly in the group.
    SettingsMap map;
    {
        SettingsGroupRW group(&map, QStringLiteral("P"));
        stored->Save(group);
    }
    SettingsMap written;
    {
        SettingsGroupRW parent(&written, QStringLiteral("P"));
        static_cast<const AdjustPreset&>(*stored).params->WriteParams(parent);
    }
    const Presets::Preset::ptr_t loaded = presets->CreatePreset();
    loaded->Load(SettingsGroupRO(&map, QStringLiteral("P")));
    EXPECT_TRUE(loaded->IsEqual(*stored));
    const Adjustment::ptr_t read = DefaultsOf(*c.make());
    read->ReadParams(SettingsGroupRO(&written, QStringLiteral("P")));
    EXPECT_TRUE(read->IsEqual(*static_cast<const AdjustPreset&>(*stored).params));
    presets->Remove(QStringLiteral("Mine"));
    h.Accept(false);
}

// Values the program sets reach no change slot: starting, Defaults and a
// preset each emit at most their one own update and never name "Custom".
inline void CheckProgramSetValuesAreSilent(const PanelCase& c)
{
    SCOPED_TRACE(c.name);
    Host h(c);
    QSignalSpy updates(h.panel, SIGNAL(DefferedUpdate()));
    h.Start();
    EXPECT_EQ(updates.count(), 0);
    QMetaObject::invokeMethod(h.panel, "OnRestoreDefaults");
    EXPECT_EQ(updates.count(), 1);
    EXPECT_EQ(PresetShown(*h.panel), QStringLiteral("Default"));
    QMetaObject::invokeMethod(h.panel, "Preset_Activated", Q_ARG(QString, QStringLiteral("Default")));
    EXPECT_EQ(updates.count(), 2);
    EXPECT_EQ(PresetShown(*h.panel), QStringLiteral("Default"));
    h.Accept(false);
}

} // namespace PanelTest
