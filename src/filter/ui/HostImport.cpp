#include "filter/ui/HostImport.h"
#include "filter/Logging.h"

#include "ZBQ/ZBQBridge.h"
#include "ZBQ/ZBQRequests.h"
#include "cmm/converters/ColorExchange.h"
#include "cmm/converters/PixelFormatCodes.h"
#include "cmm/profile/Profile.h"
#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/kernels/multiply/DataProcessing_mul.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneCopy.h"
#include "datastorage/plane/PlaneImage.h"
#include "datastorage/processing/ProcessingDriver.h"
#include "document/combine/LayerCombiner.h"
#include "document/host/HostDocument.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentList.h"
#include "document/workspace/WorkSpace.h"
#include "filter/mask/DataUtils.h"
#include "filter/mask/MaskDocument.h"
#include "filter/ProcessImage.h"
#include "gui/TestModal.h"
#include "gui/history/HistoryComponent.h"
#include "kernel/ProductInfo.h"

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace Ilvex {

namespace {

using DataStorage::DataChannel;
using DataStorage::PixelPlane;

// Longest side of the document's thumbnail.
constexpr int ThumbnailSide = 64;
// The run status of a run that did not apply anything.
constexpr std::uint16_t StatusNotApplied = 0xFF80;

// The untranslated text of the last refusal, for the host's reply.
std::string& lastRefusal()
{
    static std::string text;
    return text;
}

// Tells the user why the image cannot be masked and ends the window's
// construction; the run entry then fails the run with the refusal's text.
[[noreturn]] void refuse(HostImportTarget& t, const QString& title, const char* text, const char* logLine)
{
    GUI::installTestModalHook();
    QMessageBox box(QMessageBox::Critical, title, QApplication::translate("QApplication", text), QMessageBox::Ok,
                    t.parent);
    // An automated run has nobody to press OK: the box is answered as soon
    // as it is up, as the automation presses Apply.
    if (runWindowAutomated())
        QTimer::singleShot(0, &box, &QDialog::accept);
    box.exec();
    lastRefusal() = text;
    qWarning("%s", logLine);
    if (t.runStatus)
        *t.runStatus = StatusNotApplied;
    if (t.history)
        t.history->ConnectToWS(nullptr);
    throw "getFromHost";
}

// A plane without a profile gets the working profile of its colour space, so
// that the document does not change meaning when the working space changes.
void assignWorkingProfile(PixelPlane& plane)
{
    if (plane.profile())
        return;
    const int space = DataStorage::ColorSpaceOfChannels(plane.channelMask());
    if (space == ColorSpace_Unknown)
        return;
    if (auto* registry = DataStorage::cManagerCMM_Profile::Instance())
        plane.setProfile(registry->GetProfile(registry->WorkingProfileName(space)));
}

// The layer mask of the foreground: the image's alpha (moved out of the
// layer's pixels, which become opaque) or fully opaque.
DataChannel::shared_ptr_t takeAlphaIntoMask(PixelPlane& layerPixels)
{
    const IRect whole = layerPixels.rect();
    DataChannel::shared_ptr_t mask(new DataChannel(layerPixels.size(), DataStorage::ChannelType_UInt8));
    if (!HasTransparency(layerPixels)) {
        DataStorage::fillRectMax(*mask, whole);
        return mask;
    }
    DataStorage::copyFromPlane(*mask, layerPixels, ChannelId_Alpha, whole, IPoint(0, 0));
    // A private alpha channel: the plane read from the host shares the old
    // one and keeps its transparency for the original layer.
    if (DataChannel* alpha = layerPixels.channelForWrite(ChannelId_Alpha))
        DataStorage::fillRectMax(*alpha, whole);
    return mask;
}

// channel = channel x (max - selection), in the channel's own type.
void multiplyByInverted(DataChannel& channel, const DataChannel& selection)
{
    auto kernel = DataStorage::createDataProcessing_invert_mul(channel.type(), channel.type(), selection.type());
    if (!kernel)
        return;
    DataStorage::sProcessingTarget target;
    target.channel = &channel;
    target.region.add(IRect(0, 0, channel.width(), channel.height()));
    DataStorage::applyProcessing2(kernel.get(), target, DataStorage::sProcessingSource{&channel, IPoint(0, 0)},
                                  DataStorage::sProcessingSource{&selection, IPoint(0, 0)});
}

// mask = mask x (max - selection): what the host selected is cut out of the
// foreground; the host's own alpha (when kept) the same way.
void cutOutHostSelection(DataChannel& mask, DataChannel* hostAlpha, const IRect& hostRect)
{
    if (!ZBQ::currentRunRequest.hasSelection)
        return;
    DataChannel selection(mask.size(), DataStorage::ChannelType_UInt8);
    IRect bounds;
    if (!ZBQ::getMask(selection, hostRect, bounds, false))
        return; // an unreadable selection leaves the mask as the alpha made it
    multiplyByInverted(mask, selection);
    // In the alpha's own type: a float and an 8-bit sample would multiply
    // in 8 bits.
    if (hostAlpha)
        multiplyByInverted(*hostAlpha, selection.type() == hostAlpha->type()
                                           ? selection
                                           : DataChannel(selection, hostAlpha->type()));
}

// Float samples into 0..1 (NaN 0), as the 8-bit mask takes them.
void clampToUnit(DataChannel& channel)
{
    if (channel.type() != DataStorage::ChannelType_Float)
        return;
    const int width = channel.width();
    std::vector<float> rows(std::size_t(width) * DataStorage::TileSize);
    for (int y0 = 0; y0 < channel.height(); y0 += DataStorage::TileSize) {
        const IRect band(0, y0, width, std::min(channel.height(), y0 + DataStorage::TileSize));
        DataStorage::getData(channel, band, rows.data(), unsigned(width * 4));
        for (float& f : rows)
            f = std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f);
        DataStorage::setData(channel, band, rows.data(), unsigned(width * 4));
    }
}

template <class T>
void keepRows(T* alpha, const std::uint8_t* mask, const std::uint8_t* imported, const T* host, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        if (mask[i] != imported[i])
            continue;
        alpha[i] = host[i];
    }
}

// A raster layer over the pixels, blending normally into the document's
// channels; hidden unless visible is set.
Document::Layer::ptr_t hiddenLayer(const char* name, PixelPlane* pixels, std::uint32_t channelSet,
                                   bool visible = false)
{
    Document::Layer::ptr_t layer(new Document::RasterLayer);
    auto* raster = static_cast<Document::RasterLayer*>(layer.get());
    raster->SetName(QString::fromLatin1(name));
    raster->SetPixels(PixelPlane::ptr_t(pixels));
    raster->SetBlendChannels(channelSet);
    raster->SetCombiner(Document::Scriptable::ptr<Document::LayerCombiner>(new Document::LayerCombiner));
    raster->SetVisible(visible);
    return layer;
}

} // namespace

void KeepHostAlpha(DataChannel& alpha, const DataChannel& mask, const DataChannel* importedMask,
                   const DataChannel* hostAlpha)
{
    if (!importedMask || !hostAlpha || mask.type() != DataStorage::ChannelType_UInt8 ||
        importedMask->type() != mask.type() || hostAlpha->type() != alpha.type() || !(mask.size() == alpha.size()) ||
        !(importedMask->size() == mask.size()) || !(hostAlpha->size() == mask.size()))
        return;
    const bool isFloat = alpha.type() == DataStorage::ChannelType_Float;
    if (!isFloat && alpha.type() != DataStorage::ChannelType_UInt16)
        return;
    const int width = mask.width(), height = mask.height();
    const int sampleSize = alpha.elementSize();
    // A band of tile rows at a time: four rows of samples, not four planes.
    const int band = DataStorage::TileSize;
    std::vector<std::uint8_t> maskRows(std::size_t(width) * band), importedRows(maskRows.size());
    std::vector<unsigned char> alphaRows(maskRows.size() * std::size_t(sampleSize)), hostRows(alphaRows.size());
    for (int y0 = 0; y0 < height; y0 += band) {
        const IRect rows(0, y0, width, std::min(height, y0 + band));
        const std::size_t n = std::size_t(width) * std::size_t(rows.height());
        DataStorage::getData(mask, rows, maskRows.data(), unsigned(width));
        DataStorage::getData(*importedMask, rows, importedRows.data(), unsigned(width));
        DataStorage::getData(alpha, rows, alphaRows.data(), unsigned(width * sampleSize));
        DataStorage::getData(*hostAlpha, rows, hostRows.data(), unsigned(width * sampleSize));
        if (isFloat)
            keepRows(reinterpret_cast<float*>(alphaRows.data()), maskRows.data(), importedRows.data(),
                     reinterpret_cast<const float*>(hostRows.data()), n);
        else
            keepRows(reinterpret_cast<std::uint16_t*>(alphaRows.data()), maskRows.data(), importedRows.data(),
                     reinterpret_cast<const std::uint16_t*>(hostRows.data()), n);
        DataStorage::setData(alpha, rows, alphaRows.data(), unsigned(width * sampleSize));
    }
}

std::string takeHostImportRefusal()
{
    return std::exchange(lastRefusal(), std::string());
}

int AddBackgroundOriginalLayer(Document::DocumentData& doc, int foregroundId)
{
    Document::Layer::ptr_t layer = hiddenLayer(
        kRawBackgroundLayerName, new PixelPlane(doc.channelSet, doc.channelType, ISize(0, 0), doc.profile),
        doc.channelSet);
    return doc.AddLayer(layer, 0, foregroundId, 2);
}

int AddBackgroundColorLayer(Document::DocumentData& doc, int backgroundId, const QColor& colour)
{
    auto* pixels = new PixelPlane(doc.channelSet, doc.channelType, doc.size, doc.profile);
    FillPlaneRect(*pixels, pixels->rect(), DataStorage::ColorExchange(colour));
    Document::Layer::ptr_t layer = hiddenLayer(kBackgroundColorLayerName, pixels, doc.channelSet, true);
    return doc.AddLayer(layer, 0, backgroundId, 2);
}

QString MessageBoxTitle()
{
    return GetOrganizationName() + QLatin1Char(' ') + GetProductName();
}

bool LoadHostImage(PixelPlane& plane, const IRect& rect, bool withAlpha)
{
    DataStorage::PixelFormat layout;
    ZBQ::dsChannelType(layout, withAlpha);
    if (layout.count() == 0 || layout.commonType() == 0)
        return false;
    const IRect area = rect.isEmpty() ? rect : rect.intersected(ZBQ::GetHostImageRect());
    PixelPlane image(layout, ISize(area.width(), area.height()), ZBQ::DocumentProfile());
    plane.swap(image);
    const std::uint32_t ids = plane.channelMask();
    for (int id = 0; id < PixelPlane::MaxChannels; ++id) {
        if (!(ids & (1u << id)))
            continue;
        DataChannel* channel = plane.channelForWrite(ChannelId(id));
        if (!channel || !ZBQ::getChannel(*channel, ChannelId(id), area))
            return false;
    }
    return true;
}

bool PutHostImage(const PixelPlane& plane, const IRect& rect)
{
    const std::uint32_t ids = plane.channelMask(0x7FFFFFFEu);
    for (int id = 1; id < PixelPlane::MaxChannels; ++id) {
        if (!(ids & (1u << id)))
            continue;
        const DataChannel* channel = plane.channel(ChannelId(id));
        if (!channel || !ZBQ::putChannel(*channel, ChannelId(id), rect))
            return false;
    }
    return true;
}

void ImportHostImage(HostImportTarget& t)
{
    const IRect hostRect = ZBQ::GetHostImageRect();
    t.data.UpdateMaskPyramid(ISize(hostRect.width(), hostRect.height()));
    t.hostFileName = ZBQ::GetHostFileName();
    const QString title = MessageBoxTitle();

    // The checks run in this order: the user hears of the first problem only.
    if (!ZBQ::currentRunRequest.hasAlpha)
        refuse(t, title, QT_TRANSLATE_NOOP("QApplication", "Source image has no alpha channel"),
               "hasAlphaChannel() == false\n");
    if (ZBQ::currentRunRequest.alphaLocked)
        refuse(t, title, QT_TRANSLATE_NOOP("QApplication", "Source image has read-only alpha channel"),
               "readonlyAlphaChannel() == true\n");
    PixelPlane plane;
    if (!LoadHostImage(plane, hostRect, true))
        refuse(t, title, QT_TRANSLATE_NOOP("QApplication", "Source image load error"), "Host2DataStorage() failed\n");
    assignWorkingProfile(plane);

    t.data.imagePyramid.assignPlane(plane);
    QImage thumbnail;
    DataStorage::planeThumbnail(thumbnail, plane, ThumbnailSide);

    // The foreground layer holds a copy that shares the image's channels;
    // only what is written to it below becomes its own.
    Document::DocumentList list;
    PixelPlane::ptr_t copy(new PixelPlane(plane));
    Document::Layer* foreground = Document::CreateDocumentFromHostImage(list, copy, thumbnail, -1);

    // The host's alpha at its own precision, before the mask takes it.
    DataChannel::shared_ptr_t hostAlpha;
    const DataChannel* planeAlpha = plane.channel(ChannelId_Alpha);
    if (planeAlpha && planeAlpha->type() != DataStorage::ChannelType_UInt8) {
        hostAlpha = DataChannel::shared_ptr_t(new DataChannel(*planeAlpha));
        clampToUnit(*hostAlpha);
    }
    DataChannel::shared_ptr_t mask = takeAlphaIntoMask(*copy);
    cutOutHostSelection(*mask, hostAlpha.get(), hostRect);
    t.data.hostAlpha = hostAlpha;
    t.data.importedMask = hostAlpha ? DataChannel::shared_ptr_t(new DataChannel(*mask)) : DataChannel::shared_ptr_t();
    foreground->SetMask(mask);
    foreground->SetMaskEnabled(true);
    foreground->SetBlendChannels(copy->channelMask() | Document::Layer::Blend_Mask);
    foreground->SetName(QString::fromLatin1(kForegroundLayerName));
    t.data.foregroundLayerId = foreground->id;

    Document::DocumentList::Item& item =
        list.current < 0 ? list.items.back() : list.items[std::size_t(list.current)];
    Document::DocumentData& doc = *item.document.detach();
    const std::uint32_t channelSet = doc.channelSet;

    Document::Layer::ptr_t background = hiddenLayer(
        kBackgroundLayerName, new PixelPlane(channelSet, doc.channelType, doc.size, doc.profile), channelSet);
    t.data.backgroundLayerId = doc.AddLayer(background, 0, t.data.foregroundLayerId, 2);

    auto* colourPixels = new PixelPlane(channelSet, doc.channelType, doc.size, doc.profile);
    FillPlaneRect(*colourPixels, colourPixels->rect(), DataStorage::ColorExchange(t.backgroundColor));
    Document::Layer::ptr_t backgroundColor = hiddenLayer(kBackgroundColorLayerName, colourPixels, channelSet);
    t.data.backgroundColorLayerId = doc.AddLayer(backgroundColor, 0, t.data.backgroundLayerId, 2);

    Document::Layer::ptr_t original = hiddenLayer(kSourceLayerName, new PixelPlane(plane), channelSet);
    t.data.sourceLayerId = doc.AddLayer(original, 0, 0, 0);

    t.workspace.Open(std::move(list), t.hostFileName, true);
    qCDebug(lcFilter, "UI.10\n");

    const ISize docSize = t.workspace.GetDocument() ? t.workspace.GetDocument()->size : ISize(0, 0);
    if (DataChannel* strokes = t.data.strokesPyramid.channelForWrite(ChannelId_Indexed)) {
        const std::uint8_t none = StrokeNone;
        DataStorage::fillRect(*strokes, IRect(0, 0, docSize.width, docSize.height), &none);
        t.data.strokesPyramid.emitUpdated();
    }
    qCDebug(lcFilter, "UI.11\n");
}

} // namespace Ilvex
