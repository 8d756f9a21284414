/*
 * Builds a two-layer document and runs an adjustment panel on it through a whole editing session.
 * PanelDocument() makes the document, and PanelHost opens it in a workspace and creates the panel,
 * which stays idle until Start(). Accept() closes the session, and the destructor cancels one that
 * was started but not closed. Current(), CurrentLayer() and Composite() read the workspace's
 * present state, whereas opened and layer stay as they were right after opening. Both layers are
 * found by their fixed ids throughout.
 */
#pragma once

// The owner of an adjustment panel for the tests and the demo: a workspace
// with one opaque raster layer under an adjustment layer (the edited layer).
// It asks the layer for its panel, shows the panel in a popup, starts it and
// accepts it at the end.

#include "document/adjust/Adjustment.h"
#include "document/adjust/panels/AdjustPanel.h"
#include "document/layers/AdjustLayer.h"
#include "document/combine/LayerCombiner.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"
#include "document/workspace/WorkSpace.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "gui/PopupDialog.h"

#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace PanelTest {

using namespace Ilvex;
using namespace Ilvex::Document;

constexpr int RasterId = 1;
constexpr int AdjustId = 2;

// colours: the document's colour channels; paint fills the raster layer.
inline DocumentData::ptr_t PanelDocument(const Adjustment::ptr_t& adjustment, std::uint32_t colours,
                                         DataStorage::ChannelType type, ISize size,
                                         const std::function<void(DataStorage::PixelPlane&)>& paint)
{
    DocumentData::ptr_t doc(new DocumentData);
    doc->size = size;
    doc->channelType = type;
    // Bit n of the set stands for channel id n; alpha is added here, so callers pass colours only.
    doc->channelSet = colours | (1u << ChannelId_Alpha);
    doc->metadata = MetaData::ptr_t(new MetaData);

    Scriptable::ptr<RasterLayer> raster(new RasterLayer);
    raster->id = RasterId;
    raster->name = QStringLiteral("Background");
    auto* pixels = new DataStorage::PixelPlane(doc->channelSet, type, size);
    // All bits set is the maximum of an integer sample of any width up to eight bytes: 255 for 8
    // bits, 65535 for 16. As a float the same bytes would be NaN, so float channels are filled
    // from one instead.
    const unsigned char opaque[8] = {255, 255, 255, 255, 255, 255, 255, 255};
    const float one = 1.0f;
    DataStorage::fillRect(*pixels->channelForWrite(ChannelId_Alpha), IRect(0, 0, size.width, size.height),
                          type == DataStorage::ChannelType_Float ? static_cast<const void*>(&one) : opaque);
    // Runs after the alpha fill, so paint may overwrite the opacity; an empty function leaves the
    // colour channels as the plane was constructed.
    if (paint)
        paint(*pixels);
    raster->SetPixels(pixels);
    auto configure = [&](Layer& layer) {
        Scriptable::ptr<LayerCombiner> combiner(new LayerCombiner);
        combiner->SetMode(2); // normal
        combiner->SetOpacity(1.0f);
        layer.combiner = combiner;
        // The mask 0x3fffe keeps bits 1 to 17 and drops bit 0, the same range Composite() walks.
        layer.blendChannels = doc->channelSet & 0x3fffe;
    };
    configure(*raster);

    Scriptable::ptr<AdjustLayer> adjust(new AdjustLayer);
    adjust->id = AdjustId;
    adjust->name = QStringLiteral("Adjustment");
    adjust->adjustment = adjustment;
    configure(*adjust);

    Layer::ptr_t bottom(raster.get());
    doc->AddLayer(bottom, 0, 0, 0);
    Layer::ptr_t top(adjust.get());
    doc->AddLayer(top, 0, 0, 0);
    // Makes the adjustment layer, not the raster, the selected one.
    doc->editState.SelectLayer(AdjustId);
    return doc;
}

class PanelHost {
public:
    explicit PanelHost(const DocumentData::ptr_t& doc) : ws(QThread::NormalPriority, false)
    {
        RegisterAdjustmentPanels();
        DocumentList list;
        list.items.push_back({doc, QString()});
        ws.Open(list, QString(), true);
        opened = ws.GetDocument();
        layer = static_cast<const AdjustLayer*>(opened->FindLayer(AdjustId).get());
        UIContext context;
        context.object = layer;
        ui = const_cast<AdjustLayer*>(layer)->CreateUI(context);
        // Null for a panel that is not an AdjustPanel; ui then still holds it, and Start() and
        // Accept() call it by slot name.
        panel = qobject_cast<AdjustPanel*>(ui);
        popup = std::make_unique<GUI::PopupDialog>();
        auto* box = new QVBoxLayout(popup.get());
        box->setContentsMargins(0, 0, 0, 0);
        if (ui)
            box->addWidget(ui);
    }
    ~PanelHost()
    {
        // Done in the destructor body, while the members the panel works with are still alive.
        if (ui && !accepted && started)
            Accept(false);
    }

    // Panels of their own protocol (not AdjustPanel) are driven through
    // their start and accept slots.
    void Start()
    {
        // Noted before the call, so the destructor knows there is a session to cancel. The direct
        // connection runs the slot before invokeMethod returns, as a plain call would. The
        // argument type is spelled with its namespaces because Qt matches slots by the text of
        // their signature.
        started = true;
        if (panel)
            panel->start(&ws);
        else
            QMetaObject::invokeMethod(ui, "start", Qt::DirectConnection, Q_ARG(Ilvex::Document::WorkSpace*, &ws));
    }
    void Accept(bool apply)
    {
        // Set first, so the destructor does not accept a second time.
        accepted = true;
        if (panel)
            panel->accept(apply);
        else
            QMetaObject::invokeMethod(ui, "accept", Qt::DirectConnection, Q_ARG(bool, apply));
    }

    // The adjustment the current document's layer holds.
    const Adjustment* Current() const
    {
        // Gives null both when the layer is gone and when the id belongs to another kind of layer.
        // The pointer is not owning, so fetch it again after a step that may change the document.
        const auto* l = dynamic_cast<const AdjustLayer*>(ws.GetDocument()->FindLayer(AdjustId).get());
        return l ? l->adjustment.get() : nullptr;
    }
    const Layer* CurrentLayer() const { return ws.GetDocument()->FindLayer(AdjustId).get(); }

    // The composite, rendered up to date.
    DataStorage::PixelPlane Composite()
    {
        // The plane takes its channel set, sample type and size from the pyramid, and only
        // channels in the set are copied. With set 0b1110, for example, ids 1, 2 and 3 are taken
        // and the rest of the loop does nothing.
        DataStorage::DataPyramid& pyramid = ws.GetCompositePyramid(2);
        const std::uint32_t set = pyramid.channelSet() & 0x3fffe;
        DataStorage::PixelPlane plane(set, pyramid.channelType(), pyramid.baseSize());
        for (int id = 1; id < 18; ++id)
            if (set & (1u << id))
                plane.setChannel(ChannelId(id), *pyramid.channel(ChannelId(id)));
        return plane;
    }

    // First of the members, hence destroyed last: the popup and the panel in it are gone before
    // the workspace is.
    WorkSpace ws;
    DocumentData::ptr_t opened;
    const AdjustLayer* layer = nullptr;
    BaseAutomationUI* ui = nullptr;
    AdjustPanel* panel = nullptr; // when ui is one
    std::unique_ptr<GUI::PopupDialog> popup;
    bool started = false;
    bool accepted = false;
};

} // namespace PanelTest
