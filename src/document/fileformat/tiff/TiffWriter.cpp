#include "document/fileformat/tiff/TiffFileStruct.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/options/TiffSaveOptions.h"


namespace Ilvex::Document::FileFormat {

void TiffFileStruct::WriteFile(FileSaveOptionsTiff&, DataStorage::BaseProgressData*)
{
    ThrowFileFormatError("Write error!");
}

void TiffFileStruct::WriteStrips(const ContainerNodePtr&, const DataStorage::PixelPlane&, bool, int, std::uint32_t,
                                 std::uint32_t*, DataStorage::BaseProgressData*)
{
    ThrowFileFormatError("Write error!");
}

void TiffFileStruct::WriteTiles(const ContainerNodePtr&, const DataStorage::PixelPlane&, bool, int, std::uint32_t,
                                std::uint32_t, std::uint32_t*, DataStorage::BaseProgressData*)
{
    ThrowFileFormatError("Write error!");
}

} // namespace Ilvex::Document::FileFormat
