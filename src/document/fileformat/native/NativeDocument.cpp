/*
 * Saves a document as one record and rebuilds a DocumentData from it. For saving, MakeSaveRecord
 * gathers the state and WriteDocumentRecord writes the header, the sub-blocks and the closing
 * index. Loading takes the index first, then the header, whose end is the base for the sub-block
 * offsets, and builds the layers before the selections and paths. The active selection and path
 * are saved as the ids that loading will hand out by list order, so the order of writing and
 * reading must stay the same. Two lighter readers share the header code and answer questions about
 * a file without building a document.
 */
#include "document/fileformat/native/NativeDocument.h"

#include "document/fileformat/codecs/IlvexZipCodec.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/ImageLimits.h"
#include "document/fileformat/framework/SaveConversion.h"
#include "document/fileformat/native/BlockFileStruct.h"
#include "document/fileformat/native/ChannelBlocks.h"
#include "document/fileformat/native/IlvexFileStruct.h"
#include "document/fileformat/native/NativeContainer.h"
#include "document/fileformat/native/NativeLayers.h"
#include "document/fileformat/native/NativeMetadata.h"
#include "document/fileformat/native/NativePaths.h"

#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"

#include "cmm/profile/Profile.h"
#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PlaneImage.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace Ilvex::Document::FileFormat::Native {

namespace {

constexpr int kThumbnailSide = 256;
// The largest ICC profile a file may carry.
constexpr std::int64_t kMaxProfileBytes = std::int64_t(64) << 20;
// deflate never inflates a byte into more than this many (its best ratio
// is about 1032 to 1), plus a zlib stream's fixed overhead.
constexpr std::int64_t kInflateRatio = 1032;
constexpr std::int64_t kInflateSlack = 64;

[[noreturn]] void ThrowDamaged()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

// Needed after ReadBlockIndex, which leaves the position close to the end of the record, while the
// header is at its start.
void SeekStart(BlockFileStruct& record)
{
    if (!record.Seek(0))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Seek error!"));
}

bool IsDocPathKey(std::uint32_t key)
{
    return DocPathRevisionOfKey(key) != 0;
}

bool IsFirstPathKey(std::uint32_t key)
{
    return key == DocPathKeyFirst || key == DocPathKeyFirstSized;
}

// The id a reader gives the active selection: its place in the list, from 1.
std::uint32_t StoredSelectionId(const IlvexSaveRecord& record)
{
    // Ids in memory may have gaps, the ids after loading do not. For selections with ids 7, 3 and
    // 9 and 3 active, the stored value is 2. Zero stands for no active selection.
    if (record.activeSelection == 0)
        return 0;
    for (std::size_t i = 0; i < record.selections.size(); ++i)
        if (record.selections[i] && record.selections[i]->GetId() == record.activeSelection)
            return std::uint32_t(i + 1);
    return 0;
}

// The id a reader gives the active path: 1 for the path with id 1, else 2
// plus the number of other paths before it.
std::uint32_t StoredPathId(const IlvexSaveRecord& record)
{
    // Both 0 and -1 are stored as 0, no active path. For paths with ids 5, 1 and 8 and 8 active,
    // one other path comes before it, so the stored value is 2 + 1 = 3.
    if (record.activePath == 0 || record.activePath == -1)
        return 0;
    std::uint32_t others = 0;
    for (const DocPath::ptr_t& path : record.paths) {
        if (!path)
            continue;
        if (path->GetId() == record.activePath)
            return path->GetId() == 1 ? 1 : 2 + others;
        if (path->GetId() != 1)
            ++others;
    }
    // An active id that no path in the list carries is stored as no active path.
    return 0;
}

// Goes from channel set to color space to the name of the working profile to the profile. It gives
// an empty pointer when there is no registry. The loader uses it for documents that bring no
// profile.
SharedPtr<CMM::cProfile> WorkingProfileFor(std::uint32_t channelSet)
{
    DataStorage::cManagerCMM_Profile* registry = DataStorage::cManagerCMM_Profile::Instance();
    if (!registry)
        return SharedPtr<CMM::cProfile>();
    return registry->GetProfile(registry->WorkingProfileName(ColorSpaceOfChannelSet(channelSet)));
}

} // namespace

// The fields must be read in the order WriteDocumentRecord writes them. The position afterwards is
// the base of all sub-block offsets, so one field too many or too few misplaces every block.
DocumentHeader ReadDocumentHeader(BlockFileStruct& record, std::uint32_t key)
{
    DocumentHeader h;
    h.name = ReadUtf16String(record);
    h.width = record.ReadDword();
    h.height = record.ReadDword();
    h.channelSet = record.ReadDword();
    // Goes through a signed byte, because the built-in sample types are the negative values -1 to
    // -4.
    h.channelType = std::int8_t(record.ReadByte());
    h.activeSelection = record.ReadDword();
    // Records under other keys have no such word. Reading it there would move the base 4 bytes too
    // far.
    if (key == Keys::Document)
        h.activePath = record.ReadDword();
    return h;
}

int ColorSpaceOfChannelSet(std::uint32_t channelSet)
{
    // Bits 1 to 12 decide and the rest are ignored: 0x1d is masked to 0x1c and gives 2. The match
    // must be exact, so a partial or mixed set such as 0x1e gives 0.
    switch (channelSet & 0x1ffeu) {
    case 0x2: return 1;
    case 0x1c: return 2;
    case 0x1e0: return 3;
    case 0xe00: return 4;
    case 0x1000: return 5;
    default: return 0;
    }
}

IlvexSaveRecord MakeSaveRecord(const DocumentData& document, const QString& name)
{
    IlvexSaveRecord r;
    r.name = name;
    r.width = document.size.width;
    r.height = document.size.height;
    r.channelSet = document.channelSet;
    r.channelType = int(document.channelType);
    r.metaData = document.metadata;
    r.profile = document.profile;
    // Without a root, layers stays null and WriteDocumentRecord refuses the record.
    if (document.root)
        r.layers = std::make_shared<IlvexLayerStruct>(MakeLayerStruct(*document.root, document.editState));
    r.activeSelection = document.editState.activeSelection;
    r.selections = document.selections;
    r.activePath = document.editState.activePath;
    r.paths = document.paths;
    return r;
}

// ---- writing

std::int64_t WriteProfileBlock(IlvexFileStruct& file, const SharedPtr<CMM::cProfile>& profile)
{
    if (!profile)
        return 0;
    // A profile that yields no bytes, or more than the limit, writes nothing. AddBlock then makes
    // no entry, and the document loads with the working profile of its channel set.
    const QByteArray bytes = ProfileFileData(profile);
    if (bytes.isEmpty() || bytes.size() > kMaxProfileBytes)
        return 0;
    // The codec belongs to the whole file stream, so the previous one is put back for the blocks
    // that follow.
    const std::shared_ptr<Codecs::BaseCodec> previous = file.GetCodec();
    file.SetCodec(std::make_shared<Codecs::IlvexZipPredCodec>(&file));
    // The size goes in front of the encoded bytes because the reader needs it to allocate its
    // buffer before decoding.
    std::int64_t written = file.WriteDword(std::uint32_t(bytes.size()));
    written += file.EncodeBytes(bytes.constData(), std::int32_t(bytes.size()));
    file.SetCodec(previous);
    return written;
}

std::int64_t WriteSelectionRecord(IlvexFileStruct& file, Selection* selection)
{
    // A null selection writes nothing at all, not even an index, so it leaves no entry in the
    // document's list.
    if (!selection)
        return 0;
    std::int64_t bytes = WriteUtf16String(file, selection->GetName());
    bytes += file.WriteDword(selection->GetFlags());
    // Offsets are floored to whole pixels and stored as the bits of an int32: -1.5 becomes -2,
    // written as 0xFFFFFFFE, and the reader casts it back.
    bytes += file.WriteDword(std::uint32_t(FloorToInt32(selection->GetOffset().x)));
    bytes += file.WriteDword(std::uint32_t(FloorToInt32(selection->GetOffset().y)));
    const IRect box = selection->GetBounds();
    bytes += file.WriteDword(std::uint32_t(box.left));
    bytes += file.WriteDword(std::uint32_t(box.top));
    bytes += file.WriteDword(std::uint32_t(box.right));
    bytes += file.WriteDword(std::uint32_t(box.bottom));
    BlockList list;
    // A selection without a mask, or with an empty one, is still a complete record: its header and
    // an index without entries.
    const Selection::ChannelPtr& mask = selection->GetChannel();
    if (mask && mask->width() > 0 && mask->height() > 0)
        bytes += AddBlock(list, Keys::TiledChannel, WriteChannelRecord(file, *mask));
    return bytes + WriteBlockIndex(file, list);
}

std::int64_t WriteDocumentRecord(IlvexFileStruct& file, const IlvexSaveRecord& record, bool keepExif,
                                 bool keepProfile)
{
    // Tested before the first write, so a record without layers leaves no bytes behind. The reader
    // requires the group block as well.
    if (!record.layers)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    std::int64_t bytes = WriteUtf16String(file, record.name);
    bytes += file.WriteDword(std::uint32_t(record.width));
    bytes += file.WriteDword(std::uint32_t(record.height));
    bytes += file.WriteDword(record.channelSet);
    bytes += file.WriteByte(std::uint8_t(std::int8_t(record.channelType)));
    bytes += file.WriteDword(StoredSelectionId(record));
    bytes += file.WriteDword(StoredPathId(record));

    // Entries must be listed in the order the blocks are written, since offsets are derived from
    // that order. Nesting each writer call inside AddBlock ensures it: the bytes are out before
    // the entry is appended.
    BlockList list;
    if (record.metaData)
        bytes += AddBlock(list, MetadataKeys::DocumentBlock, WriteMetadataBlock(file, *record.metaData, keepExif));
    if (keepProfile)
        bytes += AddBlock(list, DocumentKeys::Profile, WriteProfileBlock(file, record.profile));
    bytes += AddBlock(list, LayerKeys::Group, WriteLayerRecord(file, *record.layers));
    for (const Selection::ptr_t& selection : record.selections)
        bytes += AddBlock(list, DocumentKeys::Selection, WriteSelectionRecord(file, selection.get()));
    // Null paths are skipped here and not counted in StoredPathId, which keeps the stored id in
    // step with the blocks.
    for (const DocPath::ptr_t& path : record.paths)
        if (path)
            bytes += AddBlock(list, DocPathKeyFor(*path), WriteDocPathRecord(file, path.get()));
    return bytes + WriteBlockIndex(file, list);
}

// ---- reading

bool ReadProfileBlock(BlockFileStruct& block, SharedPtr<CMM::cProfile>& profile)
{
    block.SetCodec(std::make_shared<Codecs::IlvexZipPredCodec>(&block));
    const std::uint32_t stored = block.ReadDword();
    // Taken as signed, so a stored value of 2^31 or more turns negative and is refused below.
    const std::int64_t size = std::int32_t(stored);
    // Stops a small block from forcing a large allocation: 1000 bytes left allow at most 1000 *
    // 1032 + 64 = 1032064. This throw lies outside the try below, so unlike a decoding fault it
    // ends the load of the document.
    if (size < 0 || size > kMaxProfileBytes || size > block.Left() * kInflateRatio + kInflateSlack)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read beyond of file!"));
    // profile is left untouched here, so a caller that passed null sees no profile rather than a
    // faulty one.
    if (size == 0)
        return false;
    QByteArray bytes(int(size), Qt::Uninitialized);
    // An unreadable profile keeps its fault, for the load to drop and say;
    // the rest of the file still loads.
    try {
        // Too few bytes and an exception from the codec end the same way: false, with a profile
        // that carries the fault.
        if (block.DecodeBytes(bytes.data(), std::int32_t(size)) != size) {
            profile = UnreadableProfile(QStringLiteral("its compressed data do not inflate"));
            return false;
        }
    } catch (const FileFormatError&) {
        profile = UnreadableProfile(QStringLiteral("its compressed data do not inflate"));
        return false;
    }
    profile = ProfileFromFileData(bytes);
    // False with profile set tells the caller that a profile was there but is unusable, as opposed
    // to none being stored.
    return profile->LoadFault().isEmpty();
}

namespace {

// The document's profile block into profile: null for none; one that does
// not read becomes the default profile of the channels' model, and the load
// says so unless quiet.
void ReadDocumentProfile(BlockFileStruct& record, const std::vector<BlockIndexEntry>& index, std::uint64_t base,
                         std::uint32_t channelSet, SharedPtr<CMM::cProfile>& profile, bool quiet)
{
    const BlockIndexEntry* entry = FindBlock(index, DocumentKeys::Profile);
    if (!entry)
        return;
    BlockFileStruct block(record, BlockStart(base, *entry), entry->length);
    // The replacement needs both a failed read and a profile that holds the fault. An empty block
    // leaves profile null, and the caller then chooses.
    if (!ReadProfileBlock(block, profile) && profile)
        ReplaceVirtualProfile(profile, ColorSpaceOfChannelSet(channelSet), quiet ? nullptr : record.Device());
}

} // namespace

void ReadSelectionRecord(BlockFileStruct& record, TileTable& tiles, Selection& selection)
{
    const std::vector<BlockIndexEntry> index = ReadBlockIndex(record);
    SeekStart(record);
    selection.SetName(ReadUtf16String(record));
    const std::uint32_t flags = record.ReadDword();
    const std::int32_t x = std::int32_t(record.ReadDword());
    const std::int32_t y = std::int32_t(record.ReadDword());
    IRect box;
    box.left = std::int32_t(record.ReadDword());
    box.top = std::int32_t(record.ReadDword());
    box.right = std::int32_t(record.ReadDword());
    box.bottom = std::int32_t(record.ReadDword());
    const std::uint64_t base = std::uint64_t(record.Pos());

    // Of the stored flags, just this bit is applied; the others are read to keep the position
    // right.
    selection.SetStateFlag((flags & Selection::Flag_State) != 0);
    selection.SetPosition(IPoint(x, y));
    selection.SetBounds(box, true);

    const BlockIndexEntry* tiled = FindBlock(index, Keys::TiledChannel);
    // The inline form is looked up when there is no tiled one, so a record with both uses the
    // tiled channel.
    const BlockIndexEntry* inlined = tiled ? nullptr : FindBlock(index, Keys::InlineChannel);
    Selection::ChannelPtr mask(new DataStorage::DataChannel);
    // The mask is attached after a successful read; otherwise the selection keeps the channel it
    // was created with.
    if (ReadChannelFrom(record, tiles, tiled, inlined, base, *mask, nullptr))
        selection.SetChannel(mask);
}

void ReadDocumentRecord(BlockFileStruct& record, std::uint32_t key, TileTable& tiles, DocumentList& documents,
                        DataStorage::BaseProgressData* progress)
{
    const std::vector<BlockIndexEntry> index = ReadBlockIndex(record);
    SeekStart(record);
    const DocumentHeader h = ReadDocumentHeader(record, key);
    const std::uint64_t base = std::uint64_t(record.Pos());
    // Documents have the built-in sample types only, channels, and a size
    // every canvas of the program can be built at.
    if (h.channelType < -4 || h.channelType > -1 || h.width == 0 || h.height == 0 || (h.channelSet & 0x3fffeu) == 0)
        ThrowDamaged();
    // Comes before the document is created and before the sizes are cast to int below.
    CheckImageSize(h.width, h.height);

    DocumentData::ptr_t document(new DocumentData);
    document->SetChannelSet(h.channelSet);
    document->SetChannelType(DataStorage::ChannelType(h.channelType));
    document->SetSize(ISize{int(h.width), int(h.height)});

    // Created even when the record has no metadata block, so the document always gets a metadata
    // object.
    MetaData::ptr_t metaData(new MetaData);
    if (const BlockIndexEntry* entry = FindBlock(index, MetadataKeys::DocumentBlock)) {
        BlockFileStruct block(record, BlockStart(base, *entry), entry->length);
        ReadMetadataBlock(block, tiles, metaData);
    }
    document->SetMetaData(metaData);

    SharedPtr<CMM::cProfile> profile;
    ReadDocumentProfile(record, index, base, h.channelSet, profile, false);
    // profile is null here when the record has no profile block or one of size zero. A block that
    // failed to decode has already been replaced.
    document->SetProfile(profile ? profile : WorkingProfileFor(h.channelSet));

    const BlockIndexEntry* root = FindBlock(index, LayerKeys::Group);
    if (!root)
        ThrowDamaged();
    DocumentData::IndexedBuild build(*document);
    // Filled while the layers are read, but applied near the end of the function, when the whole
    // tree exists.
    EditState selected;
    {
        BlockFileStruct block(record, BlockStart(base, *root), root->length);
        LayerReadContext context;
        context.tiles = &tiles;
        ReadGroupRecord(block, context, *document, selected, 0, progress);
    }

    // Each selection is added with the result of the previous AddSelection call, so the list
    // follows the index order that StoredSelectionId counted on.
    int previous = 0;
    for (const BlockIndexEntry& entry : index) {
        if (entry.key != DocumentKeys::Selection)
            continue;
        BlockFileStruct block(record, BlockStart(base, entry), entry.length);
        Selection::ptr_t selection(new Selection);
        ReadSelectionRecord(block, tiles, *selection);
        previous = document->AddSelection(selection, previous, 0);
        if (const Selection::ChannelPtr& mask = selection->GetChannel()) {
            QImage image;
            if (DataStorage::channelThumbnail(image, *mask, QColor(Qt::white), kThumbnailSide) && !image.isNull())
                selection->SetThumbnail(image, DocumentData::MakeThumbnailKey(*document, *selection));
        }
    }
    // A value beyond the int range is skipped, since the cast would turn it into a negative id.
    if (h.activeSelection <= std::uint32_t(std::numeric_limits<int>::max()))
        document->SetActiveSelection(int(h.activeSelection));

    // Path blocks and the active path are taken from records with the current key; under any other
    // key they are passed over.
    if (key == Keys::Document) {
        DataStorage::tBufferMgr<DataStorage::PixelPlane> context;
        // Masks of paths that reach far beyond the canvas are made later.
        const std::int64_t area = std::int64_t(h.width) * std::int64_t(h.height);
        // Four times the canvas area, but at least 1 << 22 samples and never above the fixed
        // maximum. Maximum aside, a 1000 x 1000 canvas gets 4194304, because 4000000 is below the
        // floor, and 2000 x 2000 gets 16000000.
        const std::int64_t maskLimit = std::min(kMaxReadMaskSamples, std::max<std::int64_t>(area * 4, 1 << 22));
        int previousPath = 0;
        for (const BlockIndexEntry& entry : index) {
            if (!IsDocPathKey(entry.key))
                continue;
            BlockFileStruct block(record, BlockStart(base, entry), entry.length);
            DocPath::ptr_t path(new DocPath);
            ReadDocPathRecord(block, entry.key, *path, context, maskLimit);
            previousPath = document->AddPath(path, !IsFirstPathKey(entry.key), previousPath, 0);
        }
        // Cleared after the paths are added, so that a stored id outside the int range leaves no
        // path active.
        document->editState.activePath = 0;
        if (h.activePath <= std::uint32_t(std::numeric_limits<int>::max()))
            document->SetActivePath(int(h.activePath));
    }

    if (!selected.selectedLayers.empty()) {
        // A fresh state carries over the layer list alone, so nothing else gathered in selected
        // reaches the document.
        EditState state;
        state.selectedLayers = selected.selectedLayers;
        document->SetLayerSelection(state);
    }
    // Appended as the last step: an exception anywhere above leaves the caller's list as it was.
    documents.items.push_back(DocumentList::Item{document, h.name});
}

// Reads the header without the index, so neither the CRC nor the sub-blocks are looked at.
bool ReadImageInfoHeader(BlockFileStruct& record, std::uint32_t key, ImageInfo& info)
{
    SeekStart(record);
    const DocumentHeader h = ReadDocumentHeader(record, key);
    // The clamp turns a stored width above the int range into the largest int instead of a
    // negative number.
    info.width = int(std::min<std::uint32_t>(h.width, std::uint32_t(std::numeric_limits<int>::max())));
    info.height = int(std::min<std::uint32_t>(h.height, std::uint32_t(std::numeric_limits<int>::max())));
    // Each set bit counts as a channel, so 0x1c gives 3 channels.
    info.channels = std::popcount(h.channelSet);
    info.colorModel = ColorSpaceOfChannelSet(h.channelSet);
    // Returns false with size, channels and color model already filled in and bitsPerSample
    // untouched.
    if (h.channelType < -4)
        return false;
    static constexpr int kBits[] = {8, 16, 32, 64};
    // Negative types index the table: -1 gives 8 and -3 gives kBits[2] = 32. The others are taken
    // as bytes per sample, so 2 gives 16.
    info.bitsPerSample = h.channelType < 0 ? kBits[-h.channelType - 1] : 8 * int(h.channelType);
    return true;
}

// The profile flag and a non-null metaData choose what is read. The header is returned as stored,
// without the range checks ReadDocumentRecord makes, so callers must not assume a valid size or
// type.
DocumentExtras ReadDocumentExtras(BlockFileStruct& record, std::uint32_t key, TileTable& tiles, bool profile,
                                  MetaData::ptr_t* metaData, bool quiet)
{
    DocumentExtras extras;
    const std::vector<BlockIndexEntry> index = ReadBlockIndex(record);
    SeekStart(record);
    extras.header = ReadDocumentHeader(record, key);
    const std::uint64_t base = std::uint64_t(record.Pos());
    if (profile)
        ReadDocumentProfile(record, index, base, extras.header.channelSet, extras.profile, quiet);
    if (metaData) {
        if (const BlockIndexEntry* entry = FindBlock(index, MetadataKeys::DocumentBlock)) {
            BlockFileStruct block(record, BlockStart(base, *entry), entry->length);
            extras.hasMetaData = ReadMetadataBlock(block, tiles, *metaData);
        }
    }
    return extras;
}

} // namespace Ilvex::Document::FileFormat::Native
