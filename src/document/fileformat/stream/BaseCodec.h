#pragma once

// The codec between a byte stream and typed sample arrays. The class itself
// is the pass-through codec every stream makes for itself: each typed read
// and write goes to the same-typed array operation of its stream, so samples
// travel in the stream's byte order. Compressing and packing codecs derive
// from it and read or write the stream themselves.

#include "document/fileformat/stream/Samples.h"

#include <cstdint>

namespace Ilvex::Document::FileFormat {
class BaseReadWrite;
}

namespace Ilvex::Document::FileFormat::Codecs {

class BaseCodec {
public:
    // The stream is kept, not owned; it holds the codec through a shared pointer.
    explicit BaseCodec(BaseReadWrite* stream);
    BaseCodec(const BaseCodec&) = delete;
    BaseCodec& operator=(const BaseCodec&) = delete;
    virtual ~BaseCodec();

    // Restarts before a strip, tile or block.
    virtual void Reset();
    // A count the packing codecs keep; the pass-through has none.
    virtual std::int64_t ReservedValue();
    // Ends a block.
    virtual std::int64_t Finish();

    // Element counts in, element counts (reads) or bytes written out.
    virtual std::int64_t ReadBytes(void* buffer, std::int32_t count);
    virtual std::int64_t ReadWords(std::uint16_t* buffer, std::int32_t count);
    virtual std::int64_t ReadTriples(Triple* buffer, std::int32_t count);
    virtual std::int64_t ReadDwords(std::uint32_t* buffer, std::int32_t count);
    virtual std::int64_t ReadQwords(std::uint64_t* buffer, std::int32_t count);
    virtual std::int64_t ReadShorts(std::int16_t* buffer, std::int32_t count);
    virtual std::int64_t ReadSignedTriples(SignedTriple* buffer, std::int32_t count);
    virtual std::int64_t ReadFloats(float* buffer, std::int32_t count);
    virtual std::int64_t ReadDoubles(double* buffer, std::int32_t count);
    virtual std::int64_t WriteBytes(const void* buffer, std::int32_t count);
    virtual std::int64_t WriteWords(const std::uint16_t* buffer, std::int32_t count);
    virtual std::int64_t WriteDwords(const std::uint32_t* buffer, std::int32_t count);
    virtual std::int64_t WriteQwords(const std::uint64_t* buffer, std::int32_t count);
    virtual std::int64_t WriteFloats(const float* buffer, std::int32_t count);
    virtual std::int64_t WriteDoubles(const double* buffer, std::int32_t count);

    BaseReadWrite* Stream() const { return stream_; }

protected:
    BaseReadWrite* stream_;
};

} // namespace Ilvex::Document::FileFormat::Codecs
