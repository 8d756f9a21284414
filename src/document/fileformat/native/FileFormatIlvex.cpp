/*
 * Reads and writes one native file that can hold several documents, and offers partial reads for
 * previews, metadata and sizes. Each reader checks the magic, builds an OpenedFile, then looks up
 * entries in its index and hands a window on the wanted block to a record reader. Saving takes two
 * steps: AttachDocument or AttachPlane puts planes, records and metadata into the save options,
 * and Save writes them from there. The tile table is shared by the records when reading; when
 * writing, the tile runs follow the records and the index comes last.
 */
#include "document/fileformat/native/FileFormatIlvex.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/Progress.h"
#include "document/fileformat/jpeg/JpegFileStruct.h"
#include "document/fileformat/native/BlockFileStruct.h"
#include "document/fileformat/native/ChannelBlocks.h"
#include "document/fileformat/native/IlvexFileStruct.h"
#include "document/fileformat/native/NativeContainer.h"
#include "document/fileformat/native/NativeDocument.h"
#include "document/fileformat/native/NativeLayers.h"
#include "document/fileformat/native/NativeMetadata.h"
#include "document/fileformat/options/SimpleSaveOptions.h"

#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"

#include "cmm/profile/Profile.h"
#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneImage.h"
#include "datastorage/base/Guideline.h"
#include "datastorage/plane/PlaneImage.h"

#include <QImage>
#include <QIODevice>
#include <QStringList>

#include <memory>
#include <optional>

namespace Ilvex::Document::FileFormat {

using namespace Native;

namespace {

// Also the limit in LoadThumbnail: a request for 256 uses the stored thumbnail, one for 257
// decodes the composite.
constexpr int kStoredThumbnailSide = 256;
constexpr int kJpegThumbnailSide = 160;
// An earlier revision's JPEG thumbnail larger than this is refused before
// it is decoded: it was written fitted into 160 x 160.
constexpr std::uint32_t kMaxJpegThumbnailSide = 4096;

// Being noreturn, it lets callers use a pointer right after the null check that calls it.
[[noreturn]] void ThrowDamaged()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

// Null when there is no progress object or it is of another kind, so the result needs a check
// before it is dereferenced.
DataStorage::ProgressData* Stages(DataStorage::BaseProgressData* progress)
{
    return dynamic_cast<DataStorage::ProgressData*>(progress);
}

// A native file opened for reading: the top-level window after the magic,
// its index, the current-document word and the document entries. The tile
// table is read on first use.
struct OpenedFile {
    explicit OpenedFile(QIODevice* device) : file(device)
    {
        if (!file.Seek(0))
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Seek error!"));
        const std::int64_t size = file.Size();
        // A file shorter than the start offset gives a window of length 0; without the limit the
        // negative difference would turn into a huge unsigned length.
        top = std::make_unique<BlockFileStruct>(file, std::uint64_t(kTopLevelStart),
                                                std::uint64_t(std::max<std::int64_t>(0, size - kTopLevelStart)));
        index = ReadBlockIndex(*top);
        // The current-document word stands at the start of the window, so the position is set back
        // after the index has been read.
        if (!top->Seek(0))
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Seek error!"));
        current = top->ReadWord();
        // Block positions are resolved against the place right behind the word, so this must be
        // taken after ReadWord and before anything else moves the window.
        base = std::uint64_t(top->Pos());

        std::size_t old = 0, now = 0;
        for (const BlockIndexEntry& e : index) {
            if (e.key == Keys::Document || e.key == Keys::DocumentOld)
                documents.push_back(&e);
            old += e.key == Keys::DocumentOld;
            now += e.key == Keys::Document;
        }
        // Old records take precedence in the count, while the list holds both kinds in index
        // order. With 2 old and 3 new entries the list has 5 pointers and count is 2. Count
        // therefore never exceeds the list's size, which makes an index below count valid.
        count = old > 0 ? old : now;
    }

    TileTable& Tiles()
    {
        // Parsed once per opened file and then shared, so calls that need no tiles, such as
        // GetImageInfo, don't pay for the table.
        if (!tiles)
            tiles.emplace(ReadTileTable(*top, index, base));
        return *tiles;
    }

    std::unique_ptr<BlockFileStruct> Window(const BlockIndexEntry& entry) const
    {
        // The window is built over top, so it must not outlive this structure.
        return std::make_unique<BlockFileStruct>(*top, BlockStart(base, entry), entry.length);
    }

    // The document the preview entry points show: the current one, or the
    // first when the word names none. Null without documents.
    const BlockIndexEntry* Selected() const
    {
        if (count == 0)
            return nullptr;
        // With 3 documents a word of 1 picks the second and a word of 7 picks the first.
        return documents[current < count ? current : 0];
    }

    // Declared before top, which is built over it, so that it is constructed first and destroyed
    // last.
    IlvexFileStruct file;
    std::unique_ptr<BlockFileStruct> top;
    std::vector<BlockIndexEntry> index;
    std::uint16_t current = 0;
    std::uint64_t base = 0;
    // Points into index: adding, removing or reordering index entries after construction would
    // leave these pointers wrong.
    std::vector<const BlockIndexEntry*> documents;
    std::size_t count = 0; // D: the documents the current-document word counts
    std::optional<TileTable> tiles;
};

// The size of a plane record without decoding it: the width and height
// that begin its first channel record.
ISize PlaneRecordSize(OpenedFile& f, const BlockIndexEntry& entry)
{
    // The first dword of the record is skipped; the next two are width and height. Values above
    // the int range count as damage, since the cast would otherwise make them negative.
    std::unique_ptr<BlockFileStruct> block = f.Window(entry);
    block->ReadDword();
    const std::uint32_t w = block->ReadDword();
    const std::uint32_t h = block->ReadDword();
    if (w > std::uint32_t(std::numeric_limits<int>::max()) || h > std::uint32_t(std::numeric_limits<int>::max()))
        ThrowDamaged();
    return ISize{int(w), int(h)};
}

// The JPEG thumbnail of an earlier revision, decoded and fitted.
void LoadJpegThumbnail(OpenedFile& f, const BlockIndexEntry& entry, QImage& image, int side)
{
    std::unique_ptr<BlockFileStruct> block = f.Window(entry);
    JpegFileStruct jpeg(*block, 0);
    // The header has to be read first: it supplies the size that is checked before ReadImage
    // allocates and decodes pixels.
    jpeg.ReadHeader(false, false);
    if (jpeg.GetWidth() > kMaxJpegThumbnailSide || jpeg.GetHeight() > kMaxJpegThumbnailSide)
        ThrowDamaged();
    DataStorage::PixelPlane plane;
    jpeg.ReadImage(plane, 1, false, 1, nullptr);
    if (!DataStorage::planeThumbnail(image, plane, side))
        ThrowDamaged();
}

// The stored thumbnail fitted into side (false without one).
bool LoadStoredThumbnail(OpenedFile& f, QImage& image, int plainSide, int jpegSide)
{
    // The plane thumbnail wins over the JPEG one. If it is present but unreadable the error is
    // thrown on, and the JPEG entry is not tried instead.
    if (const BlockIndexEntry* entry = FindBlock(f.index, Keys::Thumbnail)) {
        DataStorage::PixelPlane plane;
        // The temporary window lives until the end of this statement, long enough for the read but
        // not for a reference kept beyond it.
        ReadPlaneRecord(*f.Window(*entry), f.Tiles(), plane, nullptr);
        if (!DataStorage::planeThumbnail(image, plane, plainSide))
            ThrowDamaged();
        return true;
    }
    if (const BlockIndexEntry* entry = FindBlock(f.index, Keys::ThumbnailJpeg)) {
        LoadJpegThumbnail(f, *entry, image, jpegSide);
        return true;
    }
    return false;
}

// Chooses the registry's working profile for the colour space that the plane's channels suggest.
// Without a registry the result is an empty reference. The mask 0x7ffffffe covers bits 1 to 30 and
// leaves out bits 0 and 31.
ProfileRef WorkingProfileOfPlane(const DataStorage::PixelPlane& plane)
{
    DataStorage::cManagerCMM_Profile* registry = DataStorage::cManagerCMM_Profile::Instance();
    if (!registry)
        return ProfileRef();
    return registry->GetProfile(registry->WorkingProfileName(ColorSpaceOfChannelSet(plane.channelMask(0x7ffffffeu))));
}

// The resolution defaults of a document without "/STD", its size, and the
// format hint.
void SetLoadedFacts(MetaData& metaData, int width, int height)
{
    // Has to be asked before GetSectionForWrite, which can hand back a section where none existed;
    // afterwards the defaults could no longer be told from values read from the file.
    const bool hadStd = metaData.HasSection("/STD");
    if (MetaDataSection::ptr& std = metaData.GetSectionForWrite("/STD")) {
        if (!hadStd) {
            std->SetValue("XResolution", 72.0);
            std->SetValue("YResolution", 72.0);
            std->SetValue("ResolutionUnit", 2);
        }
        // Unlike the resolution, the size is overwritten even when the section was there, so it
        // matches the loaded pixels and not an older entry.
        std->SetValue("Width", uint(width));
        std->SetValue("Height", uint(height));
    }
    if (MetaDataSection::ptr& hints = metaData.GetSectionForWrite("/TMP/FileHints"))
        hints->SetValue("FileFormat", QStringLiteral("Ilvex"));
}

// For Save, options of another type are an error; the two Attach methods return quietly in that
// case.
FileSaveOptionsIlvex& IlvexOptions(SaveOptionsRef& options)
{
    auto* ilvex = dynamic_cast<FileSaveOptionsIlvex*>(options.get());
    if (!ilvex)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    return *ilvex;
}

} // namespace

void ConvertOldGuideLists(MetaData& metaData, int width, int height)
{
    // Tested before asking for write access, so that a document without this section does not gain
    // an empty one.
    if (!metaData.HasSection("/ILVEX"))
        return;
    MetaDataSection::ptr& section = metaData.GetSectionForWrite("/ILVEX");
    if (!section || (!section->HasValue("GuidelinesHorz") && !section->HasValue("GuidelinesVert")))
        return;
    QString result;
    for (const char* name : {"GuidelinesHorz", "GuidelinesVert"}) {
        const QVariant* value = section->FindValue(name);
        if (!value)
            continue;
        // "Guidelines" takes characters 0 to 9, so character 10 is the H or V that tells the two
        // names apart.
        const bool horizontal = name[10] == 'H';
        if (value->isValid()) {
            const QStringList parts = value->toString().split(QLatin1Char(';'), Qt::SkipEmptyParts);
            for (const QString& part : parts) {
                bool ok = false;
                const double v = part.toDouble(&ok);
                if (!ok)
                    continue;
                // In an 800 x 600 document the horizontal list "100;x;250" gives guides at (400,
                // 100) and (400, 250) with angle 0, and "x" is skipped. The vertical list "40"
                // gives (40, 300) with angle 90.
                const DataView::Guideline guide = horizontal ? DataView::Guideline(width / 2.0, v, 0.0f)
                                                             : DataView::Guideline(v, height / 2.0, 90.0f);
                result += guide.ToString() + QLatin1Char(';');
            }
        }
        // Comes after the parsing because value points into the section. The old list goes even
        // when none of its parts was a number.
        section->RemoveValue(name);
    }
    // When no position could be read, an existing "Guidelines" value stays; otherwise the
    // converted text replaces it.
    if (!result.isEmpty())
        section->SetValue("Guidelines", result);
}

FileFormatIlvex::FileFormatIlvex() = default;
FileFormatIlvex::~FileFormatIlvex() = default;

bool FileFormatIlvex::CheckFile(QIODevice* device)
{
    return CheckSignature(device, kFileMagic, 8);
}

// A wrong magic returns false quietly, whereas a file with the right magic but no usable current
// document is reported as damaged. The documents are appended to out as they are read, so out may
// already hold some of them when a later block fails.
bool FileFormatIlvex::LoadData(QIODevice* device, DocumentList& out, DataStorage::BaseProgressData* progress)
{
    return Guarded("FileFormatIlvex::LoadData", Report::Logged, [&] {
        if (!CheckFile(device))
            return false;
        OpenedFile f(device);
        if (f.count == 0)
            ThrowDamaged();
        DataStorage::ProgressStage stage(Stages(progress));

        // A damaged thumbnail costs the thumbnail, never the documents.
        QImage thumbnail;
        try {
            LoadStoredThumbnail(f, thumbnail, kStoredThumbnailSide, kJpegThumbnailSide);
        } catch (const FileFormatError&) {
            // The failed read may have left something in the image; a null image makes the step
            // after the loop skip SetThumbnail.
            thumbnail = QImage();
        }

        // Index order decides the order of the documents in the list, and the current-document
        // word counts in that order.
        for (const BlockIndexEntry& entry : f.index) {
            if (entry.key == Keys::Document || entry.key == Keys::DocumentOld) {
                // The weight is set again before each document. With 4 counted documents each one
                // takes 0.25 of the progress.
                if (DataStorage::ProgressData* stages = Stages(progress))
                    stages->setStepWeight(1.0 / double(f.count));
                ReadDocumentRecord(*f.Window(entry), entry.key, f.Tiles(), out, progress);
            } else if (entry.key == Keys::FileMetadata) {
                MetaData::ptr_t fileMeta(new MetaData);
                ReadMetadataBlock(*f.Window(entry), f.Tiles(), fileMeta);
                // If the index held several file metadata blocks, the last one would stay.
                out.metadata = fileMeta;
            }
        }
        // Compared with the documents really read, so the stored word can be resolved only after
        // the loop; -1 stands for a word beyond the list.
        out.current = f.current < out.items.size() ? int(f.current) : -1;

        const DocumentList::Item* item = out.currentItem();
        if (!item || !item->document)
            ThrowDamaged();
        DocumentData* document = item->document.get();
        if (!thumbnail.isNull())
            document->SetThumbnail(0, 0, thumbnail, QString());
        if (!document->metadata)
            document->SetMetaData(MetaData::ptr_t(new MetaData));
        // Detached before the reference is taken, as detaching can replace the object; the changes
        // below then don't reach other holders of the same metadata.
        document->metadata.detach();
        MetaData& meta = *document->metadata;
        SetLoadedFacts(meta, document->size.width, document->size.height);
        ConvertOldGuideLists(meta, document->size.width, document->size.height);
        return true;
    });
}

// Loads the flattened composite together with the profile and metadata of the selected document.
// Both the composite and a document must exist. A non-null metaData asks for metadata and is
// replaced by a new object; a null thumbnail pointer skips the thumbnail.
bool FileFormatIlvex::LoadPlane(QIODevice* device, DataStorage::PixelPlane& plane, ProfileRef& profile,
                                MetaData::ptr_t& metaData, QImage* thumbnail, DataStorage::BaseProgressData*)
{
    return Guarded("FileFormatIlvex::LoadPlane", Report::Logged, [&] {
        if (!CheckFile(device))
            return false;
        OpenedFile f(device);
        const BlockIndexEntry* selected = f.Selected();
        if (!selected)
            ThrowDamaged();
        if (thumbnail)
            LoadStoredThumbnail(f, *thumbnail, kStoredThumbnailSide, kJpegThumbnailSide);
        const BlockIndexEntry* composite = FindBlock(f.index, Keys::Composite);
        if (!composite)
            ThrowDamaged();
        DataStorage::PixelPlane read;
        ReadPlaneRecord(*f.Window(*composite), f.Tiles(), read, nullptr);

        // Stays null when the caller wants no metadata, and the extras reader then gets a null
        // pointer as well.
        MetaData::ptr_t meta;
        if (metaData)
            meta = MetaData::ptr_t(new MetaData);
        const DocumentExtras extras =
            ReadDocumentExtras(*f.Window(*selected), selected->key, f.Tiles(), true, metaData ? &meta : nullptr);
        if (metaData) {
            // The size recorded is that of the composite plane, not the one in the document's
            // header.
            SetLoadedFacts(*meta, read.width(), read.height());
            metaData = meta;
        }
        // Done on the local plane before it is moved out, so the caller receives it already
        // expanded.
        ExpandPlaneTiles(read);
        profile = extras.profile ? extras.profile : WorkingProfileOfPlane(read);
        plane = std::move(read);
        return true;
    });
}

// Works on a copy of the caller's metadata and swaps it in at the end, so a failed read leaves the
// caller's object as it was. A null metaData is refused.
bool FileFormatIlvex::LoadMetaInfo(QIODevice* device, MetaData::ptr_t& metaData)
{
    return Guarded("FileFormatIlvex::LoadMetaInfo", Report::Quiet, [&] {
        if (!metaData)
            return false;
        if (!CheckFile(device))
            return false;
        OpenedFile f(device);
        // The size reported for a file without any document.
        int width = 64, height = 64;
        MetaData::ptr_t meta(new MetaData(*metaData));
        if (const BlockIndexEntry* selected = f.Selected()) {
            const DocumentExtras extras = ReadDocumentExtras(*f.Window(*selected), selected->key, f.Tiles(), false, &meta);
            // Limited before the cast: a header width of 4294967295 becomes 2147483647 and not -1.
            width = int(std::min<std::uint32_t>(extras.header.width, std::uint32_t(std::numeric_limits<int>::max())));
            height = int(std::min<std::uint32_t>(extras.header.height, std::uint32_t(std::numeric_limits<int>::max())));
            if (const BlockIndexEntry* entry = FindBlock(f.index, Keys::FileMetadata)) {
                MetaData::ptr_t fileMeta(new MetaData);
                ReadMetadataBlock(*f.Window(*entry), f.Tiles(), fileMeta);
                // Merged after the document's own metadata has been read, and limited to this one
                // section; the rest of the file metadata is not taken over.
                if (const MetaDataSection::ptr& source = fileMeta->GetSection("ILVEX"))
                    if (MetaDataSection::ptr& target = meta->GetSectionForWrite("ILVEX"))
                        MergeSection(*target, *source);
            }
        }
        SetLoadedFacts(*meta, width, height);
        metaData = meta;
        return true;
    });
}

// Parses the header of the current document without touching the tile table. Both limits are
// tested because count may be smaller than the list.
bool FileFormatIlvex::GetImageInfo(QIODevice* device, ImageInfo& info)
{
    return Guarded("FileFormatIlvex::GetImageInfo", Report::Quiet, [&] {
        if (!CheckFile(device))
            return false;
        OpenedFile f(device);
        if (f.current >= f.count || f.current >= f.documents.size())
            return false;
        const BlockIndexEntry& entry = *f.documents[f.current];
        return ReadImageInfoHeader(*f.Window(entry), entry.key, info);
    });
}

// Reads sizes from record headers, decoding no pixels. The list is empty for a foreign file and
// has at most two entries, the composite's first.
std::vector<ISize> FileFormatIlvex::GetThumbnailSizes(QIODevice* device)
{
    return Guarded("FileFormatIlvex::GetThumbnailSizes", Report::Quiet, std::vector<ISize>(), [&] {
        std::vector<ISize> sizes;
        if (!CheckFile(device))
            return sizes;
        OpenedFile f(device);
        if (const BlockIndexEntry* entry = FindBlock(f.index, Keys::Composite))
            sizes.push_back(PlaneRecordSize(f, *entry));
        // The same preference as in LoadStoredThumbnail, so the size given here belongs to the
        // thumbnail that would be loaded.
        if (const BlockIndexEntry* entry = FindBlock(f.index, Keys::Thumbnail)) {
            sizes.push_back(PlaneRecordSize(f, *entry));
        } else if (const BlockIndexEntry* jpegEntry = FindBlock(f.index, Keys::ThumbnailJpeg)) {
            std::unique_ptr<BlockFileStruct> block = f.Window(*jpegEntry);
            JpegFileStruct jpeg(*block, 0);
            jpeg.ReadHeader(false, false);
            sizes.push_back(ISize{int(std::min<std::uint32_t>(jpeg.GetWidth(), 65535)),
                                  int(std::min<std::uint32_t>(jpeg.GetHeight(), 65535))});
        }
        return sizes;
    });
}

// Both fitting sides are the requested one here, whichever kind of thumbnail is stored. When the
// stored thumbnail can't serve, the composite is decoded in full and reduced, which costs far
// more.
bool FileFormatIlvex::LoadThumbnail(QIODevice* device, QImage& image, int side, DataStorage::BaseProgressData*)
{
    return Guarded("FileFormatIlvex::LoadThumbnail", Report::Quiet, [&] {
        if (!CheckFile(device))
            return false;
        OpenedFile f(device);
        if (side <= kStoredThumbnailSide && LoadStoredThumbnail(f, image, side, side))
            return true;
        const BlockIndexEntry* selected = f.Selected();
        if (!selected)
            return false;
        const DocumentExtras extras =
            ReadDocumentExtras(*f.Window(*selected), selected->key, f.Tiles(), true, nullptr, true);
        const BlockIndexEntry* composite = FindBlock(f.index, Keys::Composite);
        if (!composite)
            return false;
        DataStorage::PixelPlane plane;
        ReadPlaneRecord(*f.Window(*composite), f.Tiles(), plane, nullptr);
        // The profile belongs to the document, not to the composite record, so it is attached
        // before the plane is turned into an image.
        if (extras.profile)
            plane.setProfile(extras.profile);
        return DataStorage::planeThumbnail(image, plane, side);
    });
}

SaveOptionsRef FileFormatIlvex::CreateSaveOptions(int colorModel, int sampleType, const ISize&, std::uint32_t present,
                                                  std::uint32_t lost, const QString& group)
{
    return SaveOptionsRef(new FileSaveOptionsIlvex(this, colorModel, sampleType, present, lost, group, false));
}

// Differs from CreateSaveOptions just in the last argument of the options.
SaveOptionsRef FileFormatIlvex::CreateSaveOptionsWithPage(int colorModel, int sampleType, const ISize&,
                                                          std::uint32_t present, std::uint32_t lost,
                                                          const QString& group)
{
    return SaveOptionsRef(new FileSaveOptionsIlvex(this, colorModel, sampleType, present, lost, group, true));
}

// Prepares options for a whole document list. Earlier records are dropped first, so attaching
// twice does not write documents twice, and list items without a document are skipped.
void FileFormatIlvex::AttachDocument(SaveOptionsRef& options, const DocumentList& documents,
                                     const DataStorage::PixelPlane& flattened)
{
    auto* ilvex = dynamic_cast<FileSaveOptionsIlvex*>(options.get());
    if (!ilvex)
        return;
    ilvex->saveRecords.clear();
    for (const DocumentList::Item& item : documents.items)
        if (item.document)
            ilvex->saveRecords.push_back(std::make_shared<IlvexSaveRecord>(MakeSaveRecord(*item.document, item.name)));
    ilvex->plane = flattened;
    // Without a current document the last one is named: 3 items give 2. An empty list gives 0
    // instead of -1.
    ilvex->documentIndex = documents.current < 0 ? std::max(0, int(documents.items.size()) - 1) : documents.current;
    const DocumentList::Item* current = documents.currentItem();
    ilvex->metaData = current && current->document ? current->document->metadata : MetaData::ptr_t();
    ilvex->fileMetaData = documents.metadata;
    ilvex->thumbnail = QImage();
    // Takes the first image the root layer already has. If there is none the image stays null, and
    // Save makes one from the flattened plane.
    if (ilvex->writeThumbnail && current && current->document && current->document->root) {
        const std::vector<QImage>& images = current->document->root->thumbnails.Images();
        if (!images.empty())
            ilvex->thumbnail = images.front();
    }
}

// Wraps a single plane as a one-document file: a root group holding one raster layer, with size,
// channels and sample type taken from the plane.
void FileFormatIlvex::AttachPlane(SaveOptionsRef& options, const DataStorage::PixelPlane& plane,
                                  const ProfileRef& profile, const MetaData::ptr_t& metaData)
{
    auto* ilvex = dynamic_cast<FileSaveOptionsIlvex*>(options.get());
    if (!ilvex)
        return;
    ilvex->plane = plane;
    ilvex->metaData = metaData;

    IlvexLayerStruct raster(LayerKeys::Raster);
    raster.id = 1;
    raster.flags = 0x16b;
    raster.blendChannels = plane.channelMask(0x7ffffffeu);
    // Points at the copy held by the options, not at the caller's plane, so the options must stay
    // alive, and that plane unchanged, until the record has been written.
    raster.plane = &ilvex->plane;

    auto root = std::make_shared<IlvexLayerStruct>(LayerKeys::Group);
    root->id = 0;
    root->flags = 0x2b;
    // The layer is copied into the group here, so its fields have to be set before this line.
    root->children.push_back(raster);

    auto record = std::make_shared<IlvexSaveRecord>();
    record->width = plane.width();
    record->height = plane.height();
    record->channelSet = plane.channelMask(0x7ffffffeu);
    record->channelType = int(plane.colorChannelType());
    record->profile = profile;
    record->metaData = metaData;
    record->layers = root;
    ilvex->saveRecords.clear();
    ilvex->saveRecords.push_back(record);
    ilvex->documentIndex = 0;
}

// Writes the blocks in a fixed order while collecting their index entries in top. Needs options
// prepared by one of the Attach methods and a device set in them.
bool FileFormatIlvex::Save(SaveOptionsRef& options, DataStorage::BaseProgressData* progress)
{
    return Guarded("FileFormatIlvex::Save", Report::Logged, [&] {
        FileSaveOptionsIlvex& o = IlvexOptions(options);
        IlvexFileStruct file(o.device);
        file.WriteBytes(kFileMagic, 8);
        file.WriteWord(std::uint16_t(o.documentIndex));
        BlockList top;

        if (o.writeThumbnail) {
            // The codec stays in force for the planes written after it, so it is chosen for the
            // thumbnail here and set again before the composite.
            SetBlockCodec(file, CodecIds::Lossy);
            QImage image = o.thumbnail;
            // Covers options that carry no ready image. If this gives no image either, the file
            // simply gets no thumbnail block.
            if (image.isNull())
                DataStorage::planeThumbnail(image, o.plane, kStoredThumbnailSide);
            if (!image.isNull()) {
                // Blue, green and red: the thumbnail keeps no transparency.
                DataStorage::PixelPlane thumbnail;
                GPU::QImageToPixelPlane(thumbnail, image);
                thumbnail.removeChannel(ChannelId_Alpha);
                AddBlock(top, Keys::Thumbnail, WritePlaneRecord(file, thumbnail));
            }
        }
        // Without this line the composite and the documents would be stored with the thumbnail's
        // lossy codec.
        SetBlockCodec(file, std::uint8_t(o.blockCodec));
        AddBlock(top, Keys::Composite, WritePlaneRecord(file, o.plane));
        if (o.fileMetaData)
            AddBlock(top, Keys::FileMetadata, WriteMetadataBlock(file, *o.fileMetaData, false));
        const bool keepExif = o.Keeps(FormatCapability_Exif);
        const bool keepProfile = o.Keeps(FormatCapability_Profile);
        for (const std::shared_ptr<IlvexSaveRecord>& record : o.saveRecords)
            if (record)
                AddBlock(top, Keys::Document, WriteDocumentRecord(file, *record, keepExif, keepProfile));
        // Comes after the last record because writing the records is what enters tiles. It
        // receives top as well, so the index must wait until the runs are written.
        WriteTileRuns(file, top, progress);
        WriteBlockIndex(file, top);
        return true;
    });
}

} // namespace Ilvex::Document::FileFormat
