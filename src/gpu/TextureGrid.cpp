#include "gpu/TextureGrid.h"

#include "cmm/converters/TextureConverters.h"

namespace Ilvex::GPU {

SharedPtr<CMM::cProcessing> cTextureGrid::CreateTextureProcessing(const SharedPtr<CMM::cXForm>& xform)
{
    if (!xform || !xform->IsValid())
        return {};
    const CMMFormat in = xform->InputFormat;
    switch (CMM::FormatColorSpace(in)) {
    case CMM::CMMSpace_Lab:
    case CMM::CMMSpace_Gray:
    case CMM::CMMSpace_RGB:
    case CMM::CMMSpace_CMYK:
        break;
    default:
        return {};
    }
    // The texture layout follows the input: an extra channel becomes the
    // texture's alpha. A transform built for the other layout would make the
    // converter write pixels of a size the caller's buffer is not made for.
    const CMMFormat texture = CMM::FormatExtras(in) > 0 ? DataStorage::TextureBGRA8 : DataStorage::TextureBGR8;
    if (xform->OutputFormat != texture)
        return {};
    return DataStorage::CreateTextureTileProcessing(xform);
}

} // namespace Ilvex::GPU
