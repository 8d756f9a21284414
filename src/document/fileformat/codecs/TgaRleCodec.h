#pragma once

// TGA run-length packets (image types 9 to 11). A packet's header byte
// either repeats one pixel (bit 7 set) or introduces raw pixels, 1 to 128
// of them. A packet that does not fit the caller's buffer carries its rest
// into the next call, so packets that cross rows decode as well.

#include "document/fileformat/stream/BaseCodec.h"

#include <cstdint>

namespace Ilvex::Document::FileFormat::Codecs {

class TgaRleCodec : public BaseCodec {
public:
    // Pixel size (bitsPerPixel + 7) / 8; the byte slots support 1 to 4.
    TgaRleCodec(BaseReadWrite* stream, std::int32_t bitsPerPixel);

    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;
    std::int64_t ReadWords(std::uint16_t* buffer, std::int32_t count) override;
    std::int64_t WriteBytes(const void* buffer, std::int32_t count) override;
    std::int64_t WriteWords(const std::uint16_t* buffer, std::int32_t count) override;

    std::int32_t PixelSize() const { return pixelSize_; }
    // Where the image data ends at the latest (the stream's end when never
    // set). With `bounded`, the file holds more behind it (a footer) and a
    // packet that would read past it fails as a damaged file; otherwise the
    // stream's end fails it as a read error.
    void SetDataEnd(std::int64_t end, bool bounded);
    // After the last row of an image: whether its last packet ended with
    // the last pixel. A packet that runs on past it has lost step with the
    // pixels; whatever follows the last packet is not looked at.
    bool EndsWithImage() const;

private:
    template <class Pixels>
    std::int64_t Encode(const Pixels& pixels, std::int64_t count);

    // The bytes the packets are about to read, checked against the data end.
    void Take(std::int64_t bytes) const;

    std::int32_t pixelSize_;
    std::int64_t dataEnd_ = -1;
    bool bounded_ = false;
    // What is left of the packet the last call stopped in.
    std::int32_t pendingPixels_ = 0;
    bool pendingRun_ = false;
    std::uint8_t runValue_[4] = {};
    std::uint16_t runWord_ = 0;
};

} // namespace Ilvex::Document::FileFormat::Codecs
