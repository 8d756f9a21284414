#include "document/fileformat/codecs/ZStream.h"

#include "document/fileformat/framework/FileFormatError.h"

#include <cstring>
#include <string>

namespace Ilvex::Document::FileFormat::Codecs {

ZStream::ZStream()
{
    Clear();
}

ZStream::~ZStream()
{
    End();
}

void ZStream::Clear()
{
    std::memset(&z_, 0, sizeof(z_));
    z_.zalloc = Z_NULL;
    z_.zfree = Z_NULL;
    z_.opaque = Z_NULL;
}

void ZStream::StartInflate(int windowBits)
{
    End();
    const int result = windowBits == 15 ? inflateInit(&z_) : inflateInit2(&z_, windowBits);
    if (result != Z_OK) {
        const std::string message = z_.msg ? z_.msg : "";
        Clear();
        throw FileFormatError(message.c_str());
    }
    kind_ = Kind::Inflater;
}

void ZStream::StartDeflate(int level)
{
    End();
    if (deflateInit(&z_, level) != Z_OK) {
        const std::string message = z_.msg ? z_.msg : "";
        Clear();
        throw FileFormatError(message.c_str());
    }
    kind_ = Kind::Deflater;
}

void ZStream::End()
{
    if (kind_ == Kind::Inflater)
        inflateEnd(&z_);
    else if (kind_ == Kind::Deflater)
        deflateEnd(&z_);
    kind_ = Kind::None;
    Clear();
}

void ZStream::Fail()
{
    const std::string message = z_.msg ? z_.msg : "";
    End();
    throw FileFormatError(message.c_str());
}

} // namespace Ilvex::Document::FileFormat::Codecs
