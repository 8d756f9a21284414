/*
 * Adapts the shared PackBits routines to the TIFF block stream. Reset must run at each block's
 * start, since it opens the stream and renews the byte budget.
 */
#include "document/fileformat/codecs/tiff/TiffPackBitsCodec.h"

#include "document/fileformat/codecs/PackBitsCore.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

namespace Ilvex::Document::FileFormat::Codecs {

TiffPackBitsCodec::TiffPackBitsCodec(TiffFileStruct* tiff)
    : TiffCodec(tiff)
{
}

void TiffPackBitsCodec::Reset()
{
    OpenBlockStream();
    left_ = BlockBound();
}

std::int64_t TiffPackBitsCodec::ReadBytes(void* buffer, std::int32_t count)
{
    // A null limit means unbounded, so the -1 is never handed on as a budget.
    return PackBitsDecodeWithin(*stream_, static_cast<std::uint8_t*>(buffer), count, left_ >= 0 ? &left_ : nullptr);
}

std::int64_t TiffPackBitsCodec::WriteBytes(const void* buffer, std::int32_t count)
{
    return PackBitsEncode(*stream_, static_cast<const std::uint8_t*>(buffer), count, packed_);
}

} // namespace Ilvex::Document::FileFormat::Codecs
