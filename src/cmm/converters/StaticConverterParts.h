#pragma once

// The compile-time members are spread over several translation units, one
// per input colour space (and sample family), so that a build compiles them
// in parallel and no unit grows slow. Each unit exports the factory of its
// slice of the grid.

#include "cmm/converters/StaticConverterTemplate.h"

namespace Ilvex::DataStorage::Detail {

using IntegerOutputs = tCodeList<CMM::Formats::RGB8, CMM::Formats::RGBA8, CMM::Formats::Gray8, CMM::Formats::GrayA8,
                                 CMM::Formats::Lab8, CMM::Formats::LabA8, CMM::Formats::CMYK8, CMM::Formats::CMYKA8,
                                 CMM::Formats::RGB16, CMM::Formats::RGBA16, CMM::Formats::Gray16,
                                 CMM::Formats::GrayA16, CMM::Formats::Lab16, CMM::Formats::LabA16,
                                 CMM::Formats::CMYK16, CMM::Formats::CMYKA16>;
using FloatOutputs = tCodeList<CMM::Formats::RGBF, CMM::Formats::RGBAF, CMM::Formats::GrayF, CMM::Formats::GrayAF,
                               CMM::Formats::LabF, CMM::Formats::LabAF, CMM::Formats::CMYKF, CMM::Formats::CMYKAF>;

// One slice: its input codes and its factory (null when the transform's pair
// is not in the slice).
struct sGridSlice {
    bool (*contains)(CMMFormat in, CMMFormat out);
    MemberFactory create;
    std::size_t members;
};

// Integer inputs by colour space (8 and 16 bits, with and without extra).
extern const sGridSlice IntegerSliceRGB;
extern const sGridSlice IntegerSliceGray;
extern const sGridSlice IntegerSliceLab;
extern const sGridSlice IntegerSliceCMYK;
// Float inputs: colour spaces with three or more channels, and gray.
extern const sGridSlice FloatSliceRGBLab;
extern const sGridSlice FloatSliceGrayCMYK;

template <class Grid>
constexpr sGridSlice MakeSlice()
{
    return sGridSlice{&Grid::Contains, &Grid::Create, Grid::Count};
}

} // namespace Ilvex::DataStorage::Detail
