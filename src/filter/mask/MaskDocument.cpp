#include "filter/mask/MaskDocument.h"

#include "filter/mask/DataUtils.h"

#include "cmm/profile/Profile.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/combine/LayerCombiner.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentList.h"
#include "document/workspace/WorkSpace.h"

#include <QString>

namespace Ilvex {

using DataStorage::DataChannel;
using DataStorage::PixelPlane;

void OpenMaskDocument(Document::WorkSpace& workspace, DataUtils& data, const PixelPlane& image,
                      const DataChannel* mask)
{
    Document::DocumentData::ptr_t doc(new Document::DocumentData);
    doc->size = image.size();
    // The document takes the image's profile: otherwise opening it would
    // convert an image with a profile of its own into the working space
    // before the computation sees it.
    doc->profile = image.profile();
    doc->channelType = DataStorage::ChannelType_UInt8;
    for (int id = 1; id <= 30; ++id)
        if (const DataChannel* ch = image.channel(ChannelId(id)))
            doc->channelType = ch->type();
    doc->metadata = Document::MetaData::ptr_t(new Document::MetaData);

    // The document has an alpha channel: an image without one is opaque, as
    // an opened image's layer is, instead of wholly transparent.
    PixelPlane pixels(image);
    if (!pixels.hasChannel(ChannelId_Alpha)) {
        DataChannel opaque(image.size(), doc->channelType);
        DataStorage::fillRectMax(opaque, IRect(0, 0, image.width(), image.height()));
        pixels.setChannel(ChannelId_Alpha, opaque);
    }

    for (int id : {kMaskSourceLayerId, kMaskForegroundLayerId}) {
        Document::Scriptable::ptr<Document::RasterLayer> layer(new Document::RasterLayer);
        layer->id = id;
        layer->name = QString::fromLatin1(id == kMaskSourceLayerId ? kSourceLayerName : kForegroundLayerName);
        layer->SetPixels(new PixelPlane(pixels));
        // A new layer blends into no channel and has no combiner, so it
        // would add nothing to the composite: both layers blend normally
        // into every channel of the document, like an opened image's layer.
        layer->SetBlendChannels(doc->channelSet);
        layer->SetCombiner(Document::Scriptable::ptr<Document::LayerCombiner>(new Document::LayerCombiner));
        // The untouched image lies above the foreground, hidden, as in the
        // window's own document: what shows is the foreground as masked.
        if (id == kMaskSourceLayerId)
            layer->SetVisible(false);
        if (id == kMaskForegroundLayerId) {
            DataChannel::shared_ptr_t layerMask(new DataChannel(image.size(), DataStorage::ChannelType_UInt8));
            if (mask && mask->type() == DataStorage::ChannelType_UInt8 && mask->size() == image.size())
                *layerMask = *mask;
            else
                DataStorage::fillRectMax(*layerMask, IRect(0, 0, image.width(), image.height()));
            layer->SetMask(layerMask);
            // The mask takes part in compositing, as on an opened layer
            // that comes with one.
            layer->SetBlendChannels(layer->blendChannels | Document::Layer::Blend_Mask);
        }
        doc->root->children.push_back(Document::Layer::ptr_t(layer.get()));
    }
    Document::DocumentList list;
    list.items.push_back({doc, QString()});
    workspace.Open(list, QString(), false);

    data.sourceLayerId = kMaskSourceLayerId;
    data.foregroundLayerId = kMaskForegroundLayerId;
    data.UpdateMaskPyramid(image.size());
    const std::uint8_t none = StrokeNone;
    DataStorage::fillRect(*data.strokesPyramid.channelForWrite(ChannelId_Indexed),
                          IRect(0, 0, image.width(), image.height()), &none);
}

} // namespace Ilvex
