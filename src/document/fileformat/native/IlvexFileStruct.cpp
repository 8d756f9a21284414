/*
 * Sets up the stream of a native file with an empty tile store, whose pending entries it can
 * count.
 */
#include "document/fileformat/native/IlvexFileStruct.h"

#include "document/fileformat/native/NativeContainer.h"
#include "document/fileformat/native/SavedTiles.h"

namespace Ilvex::Document::FileFormat::Native {

IlvexFileStruct::IlvexFileStruct(QIODevice* device)
    : BaseReadWrite(device, LittleEndian)
    , saved_(std::make_unique<SavedTiles>())
{
    Seek(0);
    SetBlockCodec(*this, CodecIds::ZipPred);
}

// Defined here because the header only declares SavedTiles, and deleting it needs the full type.
IlvexFileStruct::~IlvexFileStruct() = default;

std::size_t IlvexFileStruct::PendingTileCount() const
{
    return saved_->pending.size();
}

} // namespace Ilvex::Document::FileFormat::Native
