// Fuzz target: TGA files read by the TGA format (the round of
// RasterFormatFuzz.h); the round trip saves raw or run-length coded,
// bottom-up or top-down.

#include "../RasterFormatFuzz.h"

#include "document/fileformat/tga/FileFormatTGA.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Ilvex::Document::FileFormat;
    return RasterFuzz::Run<FileFormatTGA, FileSaveOptionsTGA>(
        data, size,
        [](FileSaveOptionsTGA& request, size_t n) {
            request.compress = (n & 2) != 0;
            request.flipped = (n & 1) != 0;
        },
        false);
}
