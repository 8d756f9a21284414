// Fuzz target: Windows bitmap files read by the BMP format (the round of
// RasterFormatFuzz.h); the round trip saves at 32 bits, bottom-up or
// top-down.

#include "../RasterFormatFuzz.h"

#include "document/fileformat/bmp/FileFormatBMP.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Ilvex::Document::FileFormat;
    return RasterFuzz::Run<FileFormatBMP, FileSaveOptionsBMP>(
        data, size,
        [](FileSaveOptionsBMP& request, size_t n) {
            request.bitsPerPixel = 32;
            request.flipped = (n & 1) != 0;
        },
        true);
}
