/*
 * Builds a small document in memory, opens it in a workspace of its own and runs one effect panel
 * on it. EffectDocument makes the layers; EffectPanelHost opens them, creates the panel and then
 * waits for Start and, after it, one Accept. The current-state getters go through the workspace
 * and so follow the edits, while opened and layer stay with the version before them. A test
 * compares the two sides to see what an edit changed or a rollback restored.
 */
#pragma once

// The owner of a layer effect panel for the tests and the demo: a workspace
// with a white background under a raster layer (an opaque disc) carrying two
// effects, a colour overlay at index 0 that no panel edits and the edited
// effect at index 1. It asks the effect for its panel through the layer
// and index, starts it and accepts it at the end.

#include "document/combine/LayerCombiner.h"
#include "document/effects/EffectFactory.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ui/EffectPanel.h"
#include "document/history/UndoRedoTree.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"
#include "document/workspace/WorkSpace.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/DataPyramid.h"

#include <QColor>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace EffectPanelTest {

using namespace Ilvex;
using namespace Ilvex::Document;

constexpr int LayerId = 1;
constexpr int BackgroundId = 2;
// Has to match the order in which EffectDocument pushes the effects.
constexpr int EditedIndex = 1;
constexpr int Side = 40;

inline std::uint32_t RGBChannels()
{
    return (1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Blue);
}

// An 8-bit RGB document with the raster layer; edited is the effect at
// index 1.
inline DocumentData::ptr_t EffectDocument(const LayerEffect::ptr_t& edited)
{
    DocumentData::ptr_t doc(new DocumentData);
    doc->size = ISize(Side, Side);
    doc->channelType = DataStorage::ChannelType_UInt8;
    doc->channelSet = RGBChannels() | (1u << ChannelId_Alpha);
    doc->metadata = MetaData::ptr_t(new MetaData);

    Scriptable::ptr<RasterLayer> raster(new RasterLayer);
    raster->id = LayerId;
    raster->name = QStringLiteral("Shape");
    auto* pixels = new DataStorage::PixelPlane(doc->channelSet, doc->channelType, doc->size);
    for (int id : {int(ChannelId_Red), int(ChannelId_Green), int(ChannelId_Blue), int(ChannelId_Alpha)}) {
        std::vector<std::uint8_t> v(std::size_t(Side * Side));
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x) {
                // Measures from the pixel's centre to the middle of the image at (20, 20). Pixel
                // (8, 20) is 11.5 away and opaque, (7, 20) is 12.5 away and clear; no alpha lies
                // in between.
                const double d = std::hypot(x + 0.5 - Side / 2.0, y + 0.5 - Side / 2.0);
                v[std::size_t(y * Side + x)] = id == ChannelId_Alpha ? (d < 12 ? 255 : 0) : std::uint8_t(60 + 3 * x + id);
            }
        DataStorage::setData(*pixels->channelForWrite(ChannelId(id)), IRect(0, 0, Side, Side), v.data(), unsigned(Side));
    }
    raster->SetPixels(pixels);
    Scriptable::ptr<LayerCombiner> combiner(new LayerCombiner);
    raster->combiner = combiner;
    // 0x3fffe keeps bits 1 to 17, the same ids that Composite walks through.
    raster->blendChannels = doc->channelSet & 0x3fffe;
    auto* filler = new ColorOverlay;
    filler->params.OverlayColor = DataStorage::ColorExchange(QColor(10, 200, 30));
    filler->ModifyCombiner()->SetOpacity(0.25f);
    raster->effects.push_back(LayerEffect::ptr_t(filler));
    // Pushed second, so it lands at EditedIndex. The pointer is stored, not a copy of the effect,
    // so the caller and the opened document share one object.
    raster->effects.push_back(edited);

    // An opaque white background below.
    Scriptable::ptr<RasterLayer> background(new RasterLayer);
    background->id = BackgroundId;
    background->name = QStringLiteral("Background");
    auto* white = new DataStorage::PixelPlane(doc->channelSet, doc->channelType, doc->size);
    const std::vector<std::uint8_t> full(std::size_t(Side * Side), 255);
    for (int id : {int(ChannelId_Red), int(ChannelId_Green), int(ChannelId_Blue), int(ChannelId_Alpha)})
        DataStorage::setData(*white->channelForWrite(ChannelId(id)), IRect(0, 0, Side, Side), full.data(), unsigned(Side));
    background->SetPixels(white);
    background->combiner = Scriptable::ptr<LayerCombiner>(new LayerCombiner);
    background->blendChannels = doc->channelSet & 0x3fffe;
    Layer::ptr_t bottom(background.get());
    // Both layers go in with the same position arguments, so the order of the two calls decides
    // the stack: the background has to come first to lie below.
    doc->AddLayer(bottom, 0, 0, 0);

    Layer::ptr_t layer(raster.get());
    doc->AddLayer(layer, 0, 0, 0);
    doc->editState.SelectLayer(LayerId);
    return doc;
}

// Owns the workspace and the panel for one session. started and accepted record how far the
// session got, so that the destructor knows whether it still has to be closed.
class EffectPanelHost {
public:
    // make: builds the panel for the context (null: the effect's CreateUI).
    explicit EffectPanelHost(const LayerEffect::ptr_t& edited,
                             const std::function<EffectPanel*(const UIContext&)>& make = nullptr)
        : ws(QThread::NormalPriority, false)
    {
        RegisterEffectPanels();
        DocumentList list;
        list.items.push_back({EffectDocument(edited), QString()});
        ws.Open(list, QString(), true);
        // Keeps the starting version alive, and with it the raw layer pointer taken next.
        opened = ws.GetDocument();
        layer = opened->FindLayer(LayerId).get();
        UIContext context;
        context.object = layer;
        // Tells the panel which of the layer's effects to edit; a panel from make gets the same
        // context.
        context.index = EditedIndex;
        if (make)
            panel.reset(make(context));
        else
            panel.reset(qobject_cast<EffectPanel*>(
                const_cast<LayerEffect*>(layer->effects[EditedIndex].get())->CreateUI(context)));
    }
    // A test that returns early from a failed assertion leaves the session open; this rolls it
    // back while the panel and the workspace still exist, as members are destroyed after this
    // body.
    ~EffectPanelHost()
    {
        if (panel && started && !accepted)
            panel->accept(false);
    }

    void Start()
    {
        started = true;
        panel->start(&ws);
    }
    void Accept(bool apply)
    {
        // Set for a rollback too, so the destructor does not end the session a second time.
        accepted = true;
        panel->accept(apply);
    }

    // Null once the layer has been removed. Current dereferences the result, so it may be called
    // only while the layer is there.
    const Layer* CurrentLayer() const { return ws.GetDocument()->FindLayer(LayerId).get(); }
    const LayerEffect* Current(int index = EditedIndex) const { return CurrentLayer()->effects[index].get(); }
    int HistoryStates() const { return int(ws.GetHistory().CurrentSlot().root->entries.size()); }
    QString CurrentStateName() const
    {
        const auto& root = *ws.GetHistory().CurrentSlot().root;
        // The test for a negative index comes before the cast, which would turn -1 into a huge
        // one.
        return root.current >= 0 ? root.entries[std::size_t(root.current)].name : QString();
    }

    // The composite, rendered up to date.
    DataStorage::PixelPlane Composite()
    {
        DataStorage::DataPyramid& pyramid = ws.GetCompositePyramid(2);
        // The mask leaves ids 1 to 17, exactly the range of the loop, so each channel the plane is
        // created with also gets its data.
        const std::uint32_t set = pyramid.channelSet() & 0x3fffe;
        DataStorage::PixelPlane plane(set, pyramid.channelType(), pyramid.baseSize());
        for (int id = 1; id < 18; ++id)
            if (set & (1u << id))
                plane.setChannel(ChannelId(id), *pyramid.channel(ChannelId(id)));
        return plane;
    }

    // Declared before the panel and therefore destroyed after it.
    WorkSpace ws;
    DocumentData::ptr_t opened;
    const Layer* layer = nullptr;
    std::unique_ptr<EffectPanel> panel;
    bool started = false;
    bool accepted = false;
};

} // namespace EffectPanelTest
