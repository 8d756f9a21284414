/*
 * Picks a ready-made converter for a transform by looking up its two format codes in short lists
 * of grid slices. Both factories go through CreateFromSlices, which checks the transform, takes
 * the first slice that contains the pair and has that slice create the member. The two pair
 * queries run the same FindSlice search over the same lists, so they and the factories agree on
 * which pairs exist.
 */
#include "cmm/converters/StaticConverters.h"

#include "cmm/converters/FloatConverters.h"
#include "cmm/converters/StaticConverterParts.h"

namespace Ilvex::DataStorage {

namespace {

const Detail::sGridSlice* const IntegerSlices[] = {
    &Detail::IntegerSliceRGB,
    &Detail::IntegerSliceGray,
    &Detail::IntegerSliceLab,
    &Detail::IntegerSliceCMYK,
};

const Detail::sGridSlice* const FloatSlices[] = {
    &Detail::FloatSliceRGBLab,
    &Detail::FloatSliceGrayCMYK,
};

template <std::size_t N>
const Detail::sGridSlice* FindSlice(const Detail::sGridSlice* const (&slices)[N], CMMFormat in, CMMFormat out)
{
    for (const Detail::sGridSlice* slice : slices)
        if (slice->contains(in, out))
            return slice;
    return nullptr;
}

template <std::size_t N>
CMM::cProcessing::ptr_t CreateFromSlices(const Detail::sGridSlice* const (&slices)[N], const CMM::cXForm::ptr_t& xform)
{
    // Must come before the lookup, which reads both formats through xform and would dereference a
    // null one.
    if (!xform || !xform->IsValid())
        return {};
    const Detail::sGridSlice* slice = FindSlice(slices, xform->InputFormat, xform->OutputFormat);
    return slice ? CMM::cProcessing::ptr_t(slice->create(xform)) : CMM::cProcessing::ptr_t();
}

} // namespace

bool IsStaticIntegerPair(CMMFormat in, CMMFormat out) { return FindSlice(IntegerSlices, in, out) != nullptr; }

CMM::cProcessing::ptr_t CreateStaticCMMProcessing(const CMM::cXForm::ptr_t& xform)
{
    return CreateFromSlices(IntegerSlices, xform);
}

bool IsFloatPair(CMMFormat in, CMMFormat out) { return FindSlice(FloatSlices, in, out) != nullptr; }

CMM::cProcessing::ptr_t CreateFloatCMMProcessing(const CMM::cXForm::ptr_t& xform)
{
    return CreateFromSlices(FloatSlices, xform);
}

} // namespace Ilvex::DataStorage
