#include "document/fileformat/codecs/tiff/TiffPackBitsCodec.h"

#include "document/fileformat/codecs/PackBitsCore.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

namespace Ilvex::Document::FileFormat::Codecs {

TiffPackBitsCodec::TiffPackBitsCodec(TiffFileStruct* tiff)
    : TiffCodec(tiff)
    , tiff_(tiff)
{
}

void TiffPackBitsCodec::Reset()
{
    TiffCodec::Reset();
    left_ = -1;
    if (!shortBlocksFail_ || tiff_->nextBlock == 0)
        return;
    // Only when the stream stands at the block's offset: a reset anywhere
    // else bounds nothing. A count of 0 or none says nothing of the block.
    const std::size_t block = tiff_->nextBlock - 1;
    if (block >= tiff_->blockByteCounts.size() || block >= tiff_->blockOffsets.size() ||
        tiff_->blockByteCounts[block] == 0 || tiff_->Pos() != std::int64_t(tiff_->blockOffsets[block]))
        return;
    left_ = tiff_->blockByteCounts[block];
}

std::int64_t TiffPackBitsCodec::ReadBytes(void* buffer, std::int32_t count)
{
    return PackBitsDecodeWithin(*stream_, static_cast<std::uint8_t*>(buffer), count, left_ >= 0 ? &left_ : nullptr);
}

std::int64_t TiffPackBitsCodec::WriteBytes(const void* buffer, std::int32_t count)
{
    return PackBitsEncode(*stream_, static_cast<const std::uint8_t*>(buffer), count, packed_);
}

} // namespace Ilvex::Document::FileFormat::Codecs
