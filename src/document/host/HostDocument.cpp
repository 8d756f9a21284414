/*
 * Turns an image handed in by the host into a one-layer document and makes it the list's sole
 * item. The shorter overload only picks the settings root and forwards to the longer one, which
 * does the work. That one settles the resolution, resets the list, and completes the plane with an
 * alpha channel before copying the plane's properties to the document. The layer, the metadata and
 * the optional thumbnails follow, each relying on the document set up before it.
 */
#include "document/host/HostDocument.h"

#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/channel/SampleConvert.h"
#include "document/combine/LayerCombiner.h"
#include "document/host/UserName.h"
#include "document/layers/MetaData.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "kernel/IlvexApplication.h"
#include "kernel/Settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QImage>

#include <cstdint>

namespace Ilvex::Document {

namespace {

using DataStorage::ChannelType;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;

// A null root and a missing key end alike in the fallback, so callers need no check of their own.
QVariant settingValue(const SettingsGroupRO* root, const char* group, const char* key, const QVariant& fallback)
{
    if (!root)
        return fallback;
    return SettingsGroupRO(*root, QLatin1String(group)).value(QLatin1String(key), fallback);
}

// A channel of the plane's size, opaque everywhere: the 8-bit full value
// converted to the type. Every tile is the cached uniform tile of that value.
DataChannel opaqueChannel(const ISize& size, ChannelType type)
{
    DataChannel channel(size, type);
    const std::uint8_t full8 = 255;
    // Raw storage for one sample of whichever type is asked for; the alignment lets it be read as
    // a type of up to 8 bytes.
    alignas(8) unsigned char value[8] = {};
    DataStorage::convertSamples(value, &full8, type, DataStorage::ChannelType_UInt8, 1);
    for (int slot = 0, n = channel.tileCount(); slot < n; ++slot)
        channel.setTileValue(slot, value);
    return channel;
}

} // namespace

Layer* CreateDocumentFromHostImage(DocumentList& list, PixelPlane::ptr_t& plane, const QImage& thumbnail,
                                   int resolution)
{
    if (IlvexApplication* app = IlvexApplication::instance()) {
        // This local group must outlive the call below, which receives its address.
        const SettingsGroupRW root = app->settingsGroup();
        return CreateDocumentFromHostImage(list, plane, thumbnail, resolution, &root);
    }
    return CreateDocumentFromHostImage(list, plane, thumbnail, resolution, nullptr);
}

Layer* CreateDocumentFromHostImage(DocumentList& list, PixelPlane::ptr_t& plane, const QImage& thumbnail,
                                   int resolution, const SettingsGroupRO* settingsRoot)
{
    const QDateTime now = QDateTime::currentDateTime();
    if (resolution < 1) {
        bool ok = false;
        // The stored value may be text that is no number; toInt then clears ok and 72 is used. A
        // resolution of 300 passed in never gets here.
        resolution = settingValue(settingsRoot, "Units", "ScreenResolution", 72).toInt(&ok);
        if (!ok)
            resolution = 72;
    }

    // The extra reference is not the list's content and stays.
    list.items.clear();
    list.current = -1;
    list.items.push_back({DocumentData::ptr_t(new DocumentData), QString()});
    DocumentData& doc = *list.items.back().document.detach();

    // Others holding the plane must not see the alpha channel appear.
    if (plane->refCount() > 1)
        plane = PixelPlane::ptr_t(new PixelPlane(*plane));
    if (!plane->hasChannel(ChannelId_Alpha)) {
        ChannelType type = plane->commonType();
        // A zero common type names no usable sample type, so alpha then takes the type of the
        // colour channels.
        if (type == ChannelType(0))
            type = plane->colorChannelType();
        plane->setChannel(ChannelId_Alpha, opaqueChannel(plane->size(), type));
    }

    // Read only after the alpha step, so that the document's channel set includes alpha; the
    // layer's blend channels are taken from that set further down.
    doc.SetChannelSet(plane->channelMask());
    doc.SetChannelType(plane->colorChannelType());
    doc.SetProfile(plane->profile());
    doc.SetSize(plane->size());

    Layer::ptr_t layer(new RasterLayer);
    auto* raster = static_cast<RasterLayer*>(layer.get());
    raster->SetName(QCoreApplication::translate("Document", "Layer %1").arg(1));
    raster->SetBlendChannels(doc.channelSet);
    raster->GetPixelsForWrite() = plane;
    raster->SetCombiner(Scriptable::ptr<LayerCombiner>(new LayerCombiner));
    doc.AddLayer(layer, 0, 0, 0);

    MetaData::ptr_t metadata(new MetaData);
    MetaDataSection::ptr& stdSection = metadata->GetSectionForWrite("/STD");
    QString author = settingValue(settingsRoot, "UserInfo", "Author", QString()).toString();
    const QString copyright = settingValue(settingsRoot, "UserInfo", "Copyright", QString()).toString();
    // An author setting that is present but empty counts as unset and also leads to the login
    // name.
    if (author.isEmpty())
        author = GetUserFullName();
    if (!author.isEmpty())
        stdSection->SetValue("Author", author);
    if (!copyright.isEmpty())
        stdSection->SetValue("Copyright", copyright);
    stdSection->SetValue("CreationDate", now);
    stdSection->SetValue("XResolution", resolution);
    stdSection->SetValue("YResolution", resolution);
    stdSection->SetValue("ResolutionUnit", 2);
    doc.SetMetaData(metadata);

    if (!thumbnail.isNull()) {
        doc.SetThumbnail(0, 0, thumbnail, QString());
        doc.SetThumbnail(0, layer->id, thumbnail, QString());
    }
    return layer.get();
}

} // namespace Ilvex::Document
