#pragma once

// The JPEG file structure: a big-endian stream with a JPEG decompressor
// whose input is the stream from a start offset onward. No C++ exception
// crosses the decompressor's frames: its errors jump back into the member
// that called it, which then throws FileFormatError.

#include "document/fileformat/stream/BaseReadWrite.h"

#include <cstdint>
#include <memory>

namespace Ilvex::Document::FileFormat {

class JpegFileStruct : public BaseReadWrite {
public:
    // Reads the other stream's device from offset on; that stream stays
    // usable (its position is restored by whoever reads it next).
    JpegFileStruct(BaseReadWrite& other, std::uint32_t offset);
    ~JpegFileStruct() override;

    // Throws FileFormatError when the data is not a readable JPEG header.
    void ReadHeader(bool keepIccMarkers, bool keepOtherMarkers);
    int GetWidth() const;
    int GetHeight() const;
    double XResolution() const { return xResolution_; }
    double YResolution() const { return yResolution_; }

private:
    struct Decoder;
    std::unique_ptr<Decoder> decoder_;
    std::uint32_t offset_;
    double xResolution_ = 72;
    double yResolution_ = 72;
};

} // namespace Ilvex::Document::FileFormat
