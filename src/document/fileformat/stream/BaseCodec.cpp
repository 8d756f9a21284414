/*
 * Passes each typed read and write on to the stream's array operation of the same type, widening
 * the count to 64 bits. It keeps no samples or position of its own, so the stream's results and
 * exceptions reach the caller unchanged.
 */
#include "document/fileformat/stream/BaseCodec.h"

#include "document/fileformat/stream/BaseReadWrite.h"

namespace Ilvex::Document::FileFormat::Codecs {

// BaseReadWrite passes itself in while it is still being constructed, so the pointer may be stored
// here but not used.
BaseCodec::BaseCodec(BaseReadWrite* stream)
    : stream_(stream)
{
}

BaseCodec::~BaseCodec() = default;

// Nothing is carried from one block to the next, so there is nothing to restart.
void BaseCodec::Reset() {}

std::int64_t BaseCodec::ReservedValue()
{
    return 0;
}

// No output is held back, so ending a block writes 0 bytes.
std::int64_t BaseCodec::Finish()
{
    return 0;
}

// The forwarders must call the stream's Read and Write operations, not its Decode and Encode ones:
// those call the codec again and would recurse without end.
std::int64_t BaseCodec::ReadBytes(void* buffer, std::int32_t count)
{
    return stream_->ReadBytes(buffer, std::int64_t(count));
}

std::int64_t BaseCodec::ReadWords(std::uint16_t* buffer, std::int32_t count)
{
    return stream_->ReadWords(buffer, std::int64_t(count));
}

std::int64_t BaseCodec::ReadTriples(Triple* buffer, std::int32_t count)
{
    return stream_->ReadTriples(buffer, std::int64_t(count));
}

std::int64_t BaseCodec::ReadDwords(std::uint32_t* buffer, std::int32_t count)
{
    return stream_->ReadDwords(buffer, std::int64_t(count));
}

std::int64_t BaseCodec::ReadQwords(std::uint64_t* buffer, std::int32_t count)
{
    return stream_->ReadQwords(buffer, std::int64_t(count));
}

std::int64_t BaseCodec::ReadShorts(std::int16_t* buffer, std::int32_t count)
{
    return stream_->ReadShorts(buffer, std::int64_t(count));
}

std::int64_t BaseCodec::ReadSignedTriples(SignedTriple* buffer, std::int32_t count)
{
    return stream_->ReadSignedTriples(buffer, std::int64_t(count));
}

std::int64_t BaseCodec::ReadFloats(float* buffer, std::int32_t count)
{
    return stream_->ReadFloats(buffer, std::int64_t(count));
}

std::int64_t BaseCodec::ReadDoubles(double* buffer, std::int32_t count)
{
    return stream_->ReadDoubles(buffer, std::int64_t(count));
}

// The stream throws when the device takes too little, so a write that returns was complete.
std::int64_t BaseCodec::WriteBytes(const void* buffer, std::int32_t count)
{
    return stream_->WriteBytes(buffer, std::int64_t(count));
}

std::int64_t BaseCodec::WriteWords(const std::uint16_t* buffer, std::int32_t count)
{
    return stream_->WriteWords(buffer, std::int64_t(count));
}

std::int64_t BaseCodec::WriteDwords(const std::uint32_t* buffer, std::int32_t count)
{
    return stream_->WriteDwords(buffer, std::int64_t(count));
}

std::int64_t BaseCodec::WriteQwords(const std::uint64_t* buffer, std::int32_t count)
{
    return stream_->WriteQwords(buffer, std::int64_t(count));
}

std::int64_t BaseCodec::WriteFloats(const float* buffer, std::int32_t count)
{
    return stream_->WriteFloats(buffer, std::int64_t(count));
}

std::int64_t BaseCodec::WriteDoubles(const double* buffer, std::int32_t count)
{
    return stream_->WriteDoubles(buffer, std::int64_t(count));
}

} // namespace Ilvex::Document::FileFormat::Codecs
