/*
 * Chooses the converter that turns a texture tile's pixels into one of two BGR layouts. Two member
 * grids, each with a single output code, serve both the pair query and the factory; as their
 * output codes differ, no pair is in both and the order of the tests does not matter.
 */
#include "cmm/converters/TextureConverters.h"

#include "cmm/converters/StaticConverterTemplate.h"

namespace Ilvex::DataStorage {

namespace {

namespace F = CMM::Formats;

using IntoBGRA8 = Detail::tMemberGrid<
    Detail::tCodeList<F::RGBA8, F::LabA8, F::GrayA8, F::CMYKA8, F::RGBA16, F::LabA16, F::GrayA16, F::CMYKA16,
                      F::RGBAF, F::LabAF, F::GrayAF, F::CMYKAF, F::BGRA8>,
    Detail::tCodeList<TextureBGRA8>>;

using IntoBGR8 = Detail::tMemberGrid<
    Detail::tCodeList<F::RGB8, F::Lab8, F::Gray8, F::CMYK8, F::RGB16, F::Lab16, F::Gray16, F::CMYK16, F::RGBF,
                      F::LabF, F::GrayF, F::CMYKF>,
    Detail::tCodeList<TextureBGR8>>;

// The header lists the same inputs, 13 and 12 codes; adding or dropping one here without changing
// these counts stops the build.
static_assert(IntoBGRA8::Count == 13 && IntoBGR8::Count == 12);

} // namespace

bool IsTexturePair(CMMFormat in, CMMFormat out) { return IntoBGRA8::Contains(in, out) || IntoBGR8::Contains(in, out); }

CMM::cProcessing::ptr_t CreateTextureTileProcessing(const CMM::cXForm::ptr_t& xform)
{
    if (!xform || !xform->IsValid())
        return {};
    if (IntoBGRA8::Contains(xform->InputFormat, xform->OutputFormat))
        return CMM::cProcessing::ptr_t(IntoBGRA8::Create(xform));
    if (IntoBGR8::Contains(xform->InputFormat, xform->OutputFormat))
        return CMM::cProcessing::ptr_t(IntoBGR8::Create(xform));
    return {};
}

} // namespace Ilvex::DataStorage
