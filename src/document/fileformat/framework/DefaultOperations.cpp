// The defaults of FileFormatBase that do not depend on a file layout: the
// one-layer document built from the flattened image, the loss checks, and
// the conversion of a save request's image to what the format writes.

#include "document/fileformat/framework/FileFormatBase.h"
#include "document/fileformat/framework/SaveConversion.h"
#include "document/fileformat/options/FileSaveOptionsBase.h"

#include "cmm/profile/Profile.h"
#include "cmm/registry/ProfileRegistry.h"
#include "cmm/transform/Processing.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneImage.h"
#include "document/combine/LayerCombiner.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentList.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QStringList>

namespace Ilvex::Document::FileFormat {

namespace {

constexpr std::uint32_t AlphaBit = channelBit(ChannelId_Alpha);

} // namespace

// The default for formats that hold one flat image: LoadPlane supplies pixels, profile, metadata
// and thumbnail, and the rest is built around them. When LoadPlane fails, the list is left as it
// was and the error text is the one LoadPlane set.
bool FileFormatBase::LoadData(QIODevice* device, DocumentList& documents, DataStorage::BaseProgressData* progress)
{
    MetaData::ptr_t metaData(new MetaData);
    DataStorage::PixelPlane::ptr_t plane(new DataStorage::PixelPlane);
    ProfileRef profile;
    QImage thumbnail;
    if (!LoadPlane(device, *plane, profile, metaData, &thumbnail, progress))
        return false;

    DocumentData::ptr_t document(new DocumentData);
    document->SetChannelSet(plane->channelMask(0x7ffffffeu));
    document->SetChannelType(plane->colorChannelType());
    document->SetSize(plane->size());
    document->SetProfile(profile);
    document->SetMetaData(metaData);

    Scriptable::ptr<RasterLayer> raster(new RasterLayer);
    // The name follows the pixels: a plane that passes as an opaque layer becomes "Background",
    // otherwise arg(1) gives "Layer 1".
    raster->SetName(PlaneIsOpaqueLayer(*plane) ? QCoreApplication::translate("Document", "Background")
                                               : QCoreApplication::translate("Document", "Layer %1").arg(1));
    raster->SetPixels(plane);

    std::uint32_t blendChannels = document->channelSet;
    // The mask channel is made before asking, because LoadMask fills a channel of the image's
    // size. With the default LoadMask, which answers false, it is simply dropped and the layer
    // gets no mask. LoadMask finds the device wherever LoadPlane left it.
    SharedPtr<DataStorage::DataChannel> mask(new DataStorage::DataChannel(plane->size(), DataStorage::ChannelType_UInt8));
    if (LoadMask(device, mask) && mask) {
        raster->SetMask(mask);
        QImage maskThumbnail;
        if (DataStorage::channelThumbnail(maskThumbnail, *mask, QColor(Qt::white), 256))
            raster->SetThumbnail(maskThumbnail, true, QString());
        // The mask's bit joins the blend channels only when a mask was really attached.
        blendChannels |= channelBit(ChannelId_Mask);
    }
    raster->SetBlendChannels(blendChannels);
    raster->SetCombiner(Scriptable::ptr<LayerCombiner>(new LayerCombiner));

    Layer::ptr_t layer(raster.get());
    const int id = document->AddLayer(layer, 0, 0, 0);
    EditState state;
    state.SelectLayer(id);
    document->SetLayerSelection(state);
    // The one thumbnail is stored twice, under 0 and under the new layer's id, since this layer is
    // all the document has.
    if (!thumbnail.isNull()) {
        document->SetThumbnail(0, 0, thumbnail, QString());
        document->SetThumbnail(0, id, thumbnail, QString());
    }
    documents.items.push_back(DocumentList::Item{document, QString()});
    return true;
}

// Fills two separate bit sets: present takes FormatCapability bits for what the image carries,
// lost takes LossFlag bits for what this format would drop. An image with alpha sets the alpha bit
// in present in any case, and LossFlag_Alpha only if the capability is missing.
void FileFormatBase::GetPlaneLosses(const DataStorage::PixelPlane& plane, const ProfileRef& profile,
                                    const MetaData::ptr_t& metaData, std::uint32_t& present, std::uint32_t& lost)
{
    present = 0;
    lost = 0;
    const std::uint32_t caps = GetCapabilities();
    const int model = PlaneColorModel(plane);
    const int type = plane.colorChannelType();
    if (GetSaveColorModel(model) != model)
        lost |= LossFlag_ColorSpace;
    if (GetSaveSampleType(type) != type)
        lost |= LossFlag_BitDepth;

    // When the colour model itself changes, the profile counts neither as present nor as lost. A
    // CMYK profile is counted without further question. Any other counts only if it is not the
    // working profile of its model; the comparison is by object, and without a registry every
    // profile counts.
    if (profile && !(lost & LossFlag_ColorSpace)) {
        bool counts = model == ColorSpace_CMYK;
        if (!counts) {
            DataStorage::cManagerCMM_Profile* registry = DataStorage::cManagerCMM_Profile::Instance();
            const ProfileRef working =
                registry ? registry->GetProfile(registry->WorkingProfileName(model)) : ProfileRef();
            counts = profile.get() != working.get();
        }
        if (counts) {
            present |= FormatCapability_Profile;
            if (!(caps & FormatCapability_Profile))
                lost |= LossFlag_Profile;
        }
    }

    if (PlaneIsTransparent(plane)) {
        present |= FormatCapability_Alpha;
        if (!(caps & FormatCapability_Alpha))
            lost |= LossFlag_Alpha;
    }

    const MetaDataSection::ptr& root = metaData ? metaData->root() : MetaDataSection::Null();
    if (!root || (root->values().empty() && root->subsections().empty()))
        return;
    // The section names serve as a checklist: each known name is struck off, and whatever remains
    // counts as native extras. Sections EXIF, GPS and a private ABC, for instance, give Exif for
    // the first, nothing for the second and NativeExtras for the third.
    QStringList names;
    for (const MetaDataSection::ptr& section : root->subsections())
        if (section)
            names.append(QString::fromUtf8(section->sectionName()));
    bool exif = false;
    // The loop must not stop at the first hit: a name left in the list would be taken for a native
    // extra.
    for (const char* name : {"EXIF", "IPTC", "XMP"})
        if (names.removeAll(QLatin1String(name)) > 0)
            exif = true;
    names.removeAll(QStringLiteral("GPS"));
    names.removeAll(QStringLiteral("TEXT"));
    if (names.removeAll(QStringLiteral("STD")) > 0 && !exif) {
        const MetaDataSection::ptr& std = metaData->GetSection("STD");
        exif = std && (std->HasValue("Author") || std->HasValue("Copyright"));
    }
    // TMP holds working notes such as the FileHints that FileFormatManager::Load writes, so it
    // never counts as something to lose.
    names.removeAll(QStringLiteral("TMP"));
    if (!names.isEmpty()) {
        present |= FormatCapability_NativeExtras;
        if (!(caps & FormatCapability_NativeExtras))
            lost |= LossFlag_NativeExtras;
    }
    if (exif) {
        present |= FormatCapability_Exif;
        if (!(caps & FormatCapability_Exif))
            lost |= LossFlag_Exif;
    }
}

// GetPlaneLosses has to run first because it resets both words; the document's own features are
// then added to its result.
void FileFormatBase::GetDocumentLosses(const DocumentList& documents, const DataStorage::PixelPlane& flattened,
                                       std::uint32_t& present, std::uint32_t& lost)
{
    static const ProfileRef noProfile;
    static const MetaData::ptr_t noMetaData;
    const DocumentList::Item* item = documents.currentItem();
    const DocumentData* document = item ? item->document.get() : nullptr;
    GetPlaneLosses(flattened, document ? document->profile : noProfile, document ? document->metadata : noMetaData,
                   present, lost);
    const std::uint32_t caps = GetCapabilities();
    auto mark = [&](std::uint32_t capability, std::uint32_t loss) {
        present |= capability;
        if (!(caps & capability))
            lost |= loss;
    };
    if (documents.current >= 0)
        mark(FormatCapability_Current, LossFlag_Current);
    if (!document)
        return;
    if (!document->paths.empty())
        mark(FormatCapability_Paths, LossFlag_Paths);
    if (!document->selections.empty())
        mark(FormatCapability_Selections, LossFlag_Selections);
    // Tested this late so that bit 0x4 silences only the layer count, while paths and selections
    // are still reported.
    if (OptionWord() & 0x4)
        return;
    if (document->root) {
        LayersCountVisitor counter;
        document->root->Accept(counter);
        if (counter.count >= 2)
            mark(FormatCapability_Layers, LossFlag_Layers);
    }
}

void FileFormatBase::ConvertForSave(SaveOptionsRef& options)
{
    if (!options)
        return;
    DataStorage::PixelPlane& plane = options->plane;
    // A conversion is also needed when nothing is lost but a present profile is not among the used
    // features: the samples must then make sense without it.
    const bool needed = (options->lostFeatures & (LossFlag_Profile | LossFlag_ColorSpace | LossFlag_BitDepth))
        || ((options->presentFeatures & FormatCapability_Profile)
            && !(options->usedFeatures & FormatCapability_Profile));
    if (needed && plane.channelCount() > 0) {
        const std::uint32_t mask = plane.channelMask(0x3fffe);
        const int type = plane.colorChannelType();
        // Alpha is kept here even if GetSaveChannels leaves it out, because FlattenAlphaOnWhite
        // still needs it at the end.
        DataStorage::PixelPlane converted((mask & AlphaBit) | (GetSaveChannels(mask) & ~AlphaBit),
                                          DataStorage::ChannelType(GetSaveSampleType(type)), plane.size());
        const SharedPtr<CMM::cProcessing> transform =
            CreateColorTransform(plane, plane.profile(), converted, ProfileRef());
        const bool profileWritten = (options->presentFeatures & options->usedFeatures & FormatCapability_Profile)
            == FormatCapability_Profile;
        // If the profile goes into the file, the samples are copied unchanged, as transformed
        // values would no longer match it.
        if (!transform || profileWritten) {
            converted.copyFrom(plane, mask, plane.rect(), IPoint(0, 0));
            converted.setProfile(plane.profile());
        } else {
            converted.convertRect(plane, *transform, plane.rect(), IPoint(0, 0));
            if (mask & AlphaBit)
                converted.copyFrom(plane, AlphaBit, plane.rect(), IPoint(0, 0));
        }
        plane.swap(converted);
    }
    // Outside the block above, so that an alpha loss alone is handled too, and after it, so that
    // flattening works on the converted colours.
    if (options->lostFeatures & LossFlag_Alpha)
        FlattenAlphaOnWhite(plane);
}

} // namespace Ilvex::Document::FileFormat
