/*
 * Gives the ReadScaled methods of TiffFileStruct bodies that refuse the image with an error
 * instead of decoding it.
 */
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

// Stand-ins until the direct readers of every depth exist.

namespace Ilvex::Document::FileFormat {

// The parameters are unnamed because the body uses none of them: the plane is left untouched and
// no progress is reported.
#define ILVEX_TIFF_PENDING(name)                                                                                       \
    void TiffFileStruct::name(int, DataStorage::PixelPlane&, std::uint32_t, DataStorage::BaseProgressData*)            \
    {                                                                                                                  \
        ThrowFileFormatError("Unsupported bit depth!");                                                                \
    }

// A program can hold one definition of each method, so a line here cannot be linked together with
// a unit that defines the same one, as TiffDirectLow.cpp does for ReadScaled1. When a real reader
// is linked in, its line has to go.
ILVEX_TIFF_PENDING(ReadScaled1)
ILVEX_TIFF_PENDING(ReadScaled2)
ILVEX_TIFF_PENDING(ReadScaled3)
ILVEX_TIFF_PENDING(ReadScaled4)
ILVEX_TIFF_PENDING(ReadScaled5)
ILVEX_TIFF_PENDING(ReadScaled6)
ILVEX_TIFF_PENDING(ReadScaled7)
ILVEX_TIFF_PENDING(ReadScaled8)
ILVEX_TIFF_PENDING(ReadScaled9)
ILVEX_TIFF_PENDING(ReadScaled10)
ILVEX_TIFF_PENDING(ReadScaled11)
ILVEX_TIFF_PENDING(ReadScaled12)
ILVEX_TIFF_PENDING(ReadScaled13)
ILVEX_TIFF_PENDING(ReadScaled14)
ILVEX_TIFF_PENDING(ReadScaled15)
ILVEX_TIFF_PENDING(ReadScaled16Int)
ILVEX_TIFF_PENDING(ReadScaled16Float)
ILVEX_TIFF_PENDING(ReadScaled24Int)
ILVEX_TIFF_PENDING(ReadScaled24Float)
ILVEX_TIFF_PENDING(ReadScaled32Int)
ILVEX_TIFF_PENDING(ReadScaled32Float)
ILVEX_TIFF_PENDING(ReadScaled64Int)
ILVEX_TIFF_PENDING(ReadScaled64Float)

#undef ILVEX_TIFF_PENDING

} // namespace Ilvex::Document::FileFormat
