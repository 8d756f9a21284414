#pragma once

// The document record of the native format: one top-level block per
// document, holding its header values and, as sub-blocks, its metadata, its
// ICC profile, its layer tree, its selections and its document paths.
//
// Document record header: name (UTF-16), width, height, channel set
// (uint32 each), channel type (int8), active selection id (uint32), and
// under the current key 0x800017 the active path id (uint32); records of
// the earlier key 0x80000d have no active path and their paths are not read.
// Sub-blocks in the order the saver writes them: metadata (0x800004), ICC
// profile (3), root layer group (0x800006, required), one selection record
// per selection (0x80000e), one document path record per path (40 for the
// path with id 1, 39 for the others; 42 and 41 for paths that need sized
// payloads).
//
// Neither selections nor paths carry their id: a reader gives selections
// 1, 2, 3 in file order, the path of key 40 the id 1 and the others 2, 3 and
// so on. The active ids in the header are therefore the ids the reader will
// give, not the document's own: an active selection with id 7 that is
// second in the list is stored as 2, so it is active again after a load.

#include "document/fileformat/framework/FormatTypes.h"
#include "document/layers/MetaData.h"
#include "document/objects/DocPath.h"
#include "document/objects/Selection.h"

#include "datastorage/base/RefCounted.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace Ilvex::CMM {
class cProfile;
}

namespace Ilvex::DataStorage {
class BaseProgressData;
}

namespace Ilvex::Document {
class DocumentData;
struct DocumentList;
} // namespace Ilvex::Document

namespace Ilvex::Document::FileFormat::Native {
class BlockFileStruct;
class IlvexFileStruct;
class TileTable;
struct IlvexLayerStruct;
} // namespace Ilvex::Document::FileFormat::Native

namespace Ilvex::Document::FileFormat {

// What the native writer saves of one document: filled by the attach steps
// of the native format, consumed by WriteDocumentRecord.
struct IlvexSaveRecord {
    QString name;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t channelSet = 0;
    std::int32_t channelType = -1;
    MetaData::ptr_t metaData;
    SharedPtr<CMM::cProfile> profile;
    std::shared_ptr<Native::IlvexLayerStruct> layers;
    std::int32_t activeSelection = 0;
    std::vector<Selection::ptr_t> selections;
    std::int32_t activePath = 0;
    std::vector<DocPath::ptr_t> paths;
};

} // namespace Ilvex::Document::FileFormat

namespace Ilvex::Document::FileFormat::Native {

namespace DocumentKeys {
inline constexpr std::uint32_t Profile = 3;
inline constexpr std::uint32_t Selection = 0x80000e;
} // namespace DocumentKeys

// The header of a document record.
struct DocumentHeader {
    QString name;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t channelSet = 0;
    std::int8_t channelType = -1;
    std::uint32_t activeSelection = 0;
    std::uint32_t activePath = 0; // 0 under the earlier key
};

// The record seen through the window must be positioned at its start.
DocumentHeader ReadDocumentHeader(BlockFileStruct& record, std::uint32_t key);

// The colour-space id of a channel set, bits 1 to 12: 1 Gray (0x2), 2 RGB
// (0x1c), 3 CMYK (0x1e0), 4 Lab (0xe00), 5 Indexed (0x1000), else 0.
int ColorSpaceOfChannelSet(std::uint32_t channelSet);

// The save record of a document as it stands: header values, metadata,
// profile, the layer tree, selections and paths with their active ids.
IlvexSaveRecord MakeSaveRecord(const DocumentData& document, const QString& name);

// ---- writing; each returns the bytes written (0: nothing, no index entry)

// uint32 size, then the profile's ICC bytes through the prediction codec;
// the stream's codec is put back afterwards. 0 for a null profile or one
// that cannot be written.
std::int64_t WriteProfileBlock(IlvexFileStruct& file, const SharedPtr<CMM::cProfile>& profile);
// Name, flags, position (rounded down), the cached bounds, the mask as a
// tiled channel record (key 25) when it has one of non-zero size, the index.
std::int64_t WriteSelectionRecord(IlvexFileStruct& file, Selection* selection);
// The header, the sub-blocks and the index. The metadata keeps the EXIF,
// IPTC, GPS and XMP sections only with keepExif; the profile is written only
// with keepProfile.
std::int64_t WriteDocumentRecord(IlvexFileStruct& file, const IlvexSaveRecord& record, bool keepExif,
                                 bool keepProfile);

// ---- reading

// False when the block gives no profile that reads: none for an empty block,
// else short or damaged bytes, or a profile that does not parse, leave a
// profile with its fault (cProfile::LoadFault). A size above 64 MiB, or one the block's bytes cannot hold
// even at deflate's best ratio, is "Read beyond of file!" before anything
// is allocated.
bool ReadProfileBlock(BlockFileStruct& block, SharedPtr<CMM::cProfile>& profile);
// Name, bit 0 of the flags, position, cached bounds; the mask from key 25
// (or the earlier key 2).
void ReadSelectionRecord(BlockFileStruct& record, TileTable& tiles, Selection& selection);
// Appends (document, name) to the list. A record without a root layer group
// is "Damaged file!" and appends nothing.
void ReadDocumentRecord(BlockFileStruct& record, std::uint32_t key, TileTable& tiles, DocumentList& documents,
                        DataStorage::BaseProgressData* progress);
// The image facts of a document record: size, channels (bits set in the
// channel set), colour model and bits per sample. False for a channel type
// below -4.
bool ReadImageInfoHeader(BlockFileStruct& record, std::uint32_t key, ImageInfo& info);

// The first profile (key 3) and metadata (key 0x800004) blocks of a document
// record, without its layers: for the preview entry points.
struct DocumentExtras {
    DocumentHeader header;
    // Null when absent; the default profile of the channels when unreadable.
    SharedPtr<CMM::cProfile> profile;
    bool hasMetaData = false;
};
// Reads the header, the profile when profile is wanted, the metadata into
// metaData (when not null). A profile that does not read is said as dropped
// unless quiet (a thumbnail's read).
DocumentExtras ReadDocumentExtras(BlockFileStruct& record, std::uint32_t key, TileTable& tiles, bool profile,
                                  MetaData::ptr_t* metaData, bool quiet = false);

} // namespace Ilvex::Document::FileFormat::Native
