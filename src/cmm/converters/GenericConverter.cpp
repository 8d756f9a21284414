/*
 * Turns a layout pair known only at run time into two function pointers, so that sample type and
 * channel order are not decided again for each pixel. Each side's constructor computes a table
 * index from its code and keeps the routine found there, or null for a refused code. Convert then
 * passes the held transform to the inherited Process, which works with these two sides. The index
 * formulas and the template arguments of the tables mirror each other and must change together.
 */
#include "cmm/converters/GenericConverter.h"

#include "cmm/converters/ConverterRules.h"
#include "cmm/Logging.h"

#include <array>
#include <utility>

namespace Ilvex::DataStorage {

namespace Detail {

namespace {

// The routines: one per sample type, order variant and family. With the
// colour counts that ConverterCodeSupported admits, logical sample i goes to
// working word i, except for a one-channel code, whose word also fills words
// 1 and 2 and whose extras start at word 3; a Lab code's first three samples
// take the Lab rule. So the sample count n is all a routine needs.

enum Family : int { Family_Other = 0, Family_Gray = 1, Family_Lab = 2 };

// The pixel is walked in logical order and StoredIndex finds each sample's stored place, so the
// working words come out the same for every order variant.
template <int S, int Order, int Fam>
const std::uint8_t* UnpackRoutine(const std::uint8_t* stored, std::uint16_t* working, int n)
{
    if constexpr (Fam == Family_Gray) {
        const std::uint16_t w = LoadSample<S, false>(stored, StoredIndex(Order, 0, n));
        working[0] = w;
        working[1] = w;
        working[2] = w;
        // Starts at 1 because sample 0 is the gray value. With two extras n is 3, and samples 1
        // and 2 go to words 3 and 4.
        for (int i = 1; i < n; ++i)
            working[i + 2] = LoadSample<S, false>(stored, StoredIndex(Order, i, n));
    } else {
        for (int i = 0; i < n; ++i) {
            const int at = StoredIndex(Order, i, n);
            // The index test keeps extras off the Lab rule: with n = 4, samples 0 to 2 use it and
            // sample 3 is read plainly.
            working[i] = Fam == Family_Lab && i < 3 ? LoadSample<S, true>(stored, at) : LoadSample<S, false>(stored, at);
        }
    }
    return stored + n * SampleBytes<S>;
}

// Gray needs no variant here: on the output side the extras directly follow the colour words, so
// word i is sample i even for one channel.
template <int S, int Order, bool Lab>
std::uint8_t* PackRoutine(const std::uint16_t* working, std::uint8_t* stored, int n)
{
    for (int i = 0; i < n; ++i) {
        const int at = StoredIndex(Order, i, n);
        if (Lab && i < 3)
            StoreSample<S, true>(stored, at, working[i]);
        else
            StoreSample<S, false>(stored, at, working[i]);
    }
    return stored + n * SampleBytes<S>;
}

// Tables indexed by (sample type x 4 + order variant) x families + family.
constexpr int OrderVariants = 4;
constexpr int SampleTypes = 3;

// Undoes the index formula of ChooseGenericUnpack. K = 17 gives sample type 17 / 12 = 1, order
// variant (17 / 3) % 4 = 1 and family 17 % 3 = 2, which is Lab.
template <int K>
constexpr GenericUnpackFn UnpackAt = &UnpackRoutine<K / (OrderVariants * 3), (K / 3) % OrderVariants, K % 3>;
template <int K>
constexpr GenericPackFn PackAt = &PackRoutine<K / (OrderVariants * 2), (K / 2) % OrderVariants, (K % 2) != 0>;

template <int... K>
constexpr std::array<GenericUnpackFn, sizeof...(K)> MakeUnpackTable(std::integer_sequence<int, K...>)
{
    return {{UnpackAt<K>...}};
}
template <int... K>
constexpr std::array<GenericPackFn, sizeof...(K)> MakePackTable(std::integer_sequence<int, K...>)
{
    return {{PackAt<K>...}};
}

constexpr auto UnpackTable = MakeUnpackTable(std::make_integer_sequence<int, SampleTypes * OrderVariants * 3>{});
constexpr auto PackTable = MakePackTable(std::make_integer_sequence<int, SampleTypes * OrderVariants * 2>{});

void ReportSampleType(CMMFormat format)
{
    if (!CMM::lcCMM().isCriticalEnabled())
        return;
    const int type = CMM::FormatSampleType(format);
    if (IsLabCode(format))
        qCCritical(CMM::lcCMM, "Unsupported bytes size:  %d\n", type);
    else
        qCCritical(CMM::lcCMM, "Unsupported bytes size: %d\n", type);
}

} // namespace

GenericUnpackFn ChooseGenericUnpack(CMMFormat format)
{
    // Must precede the lookup: the table has 3 x 4 x 3 = 36 entries, and sample type 3 would
    // already give index 36, one past the end.
    if (!ConverterCodeSupported(format))
        return nullptr;
    // Lab is tested before the channel count, so a Lab code never gets the gray routine, matching
    // the compile-time members.
    const int family = IsLabCode(format)                  ? Family_Lab
                       : CMM::FormatChannels(format) == 1 ? Family_Gray
                                                          : Family_Other;
    const int index = (CMM::FormatSampleType(format) * OrderVariants + OrderVariantOf(format)) * 3 + family;
    return UnpackTable[std::size_t(index)];
}

GenericPackFn ChooseGenericPack(CMMFormat format)
{
    if (!ConverterCodeSupported(format))
        return nullptr;
    const int lab = IsLabCode(format) ? 1 : 0;
    const int index = (CMM::FormatSampleType(format) * OrderVariants + OrderVariantOf(format)) * 2 + lab;
    return PackTable[std::size_t(index)];
}

sInputConv::sInputConv(CMMFormat format) : sCommonConv(format)
{
    if (CMM::FormatSampleType(format) > CMM::CMMSample_UInt16)
        ReportSampleType(format);
    m_unpack = ChooseGenericUnpack(format);
}

// Must agree with where UnpackRoutine puts the first extra: word 3 for gray and three-channel
// codes, word 4 for CMYK.
int sInputConv::ExtraSlot() const { return InputExtraBase(m_format); }

sOutputConv::sOutputConv(CMMFormat format) : sCommonConv(format)
{
    if (CMM::FormatSampleType(format) > CMM::CMMSample_UInt16)
        ReportSampleType(format);
    m_pack = ChooseGenericPack(format);
}

} // namespace Detail

cDefCMMProcessing::cDefCMMProcessing(const CMM::cXForm::ptr_t& xform)
    : CMM::cProcessing(xform), Processor(xform->InputFormat, xform->OutputFormat)
{
}

cDefCMMProcessing::~cDefCMMProcessing() = default;

void cDefCMMProcessing::Convert(const void* in, void* out, int pixelCount) const
{
    Process(in, out, pixelCount, *m_xform);
}

CMM::cProcessing::ptr_t CreateGenericCMMProcessing(const CMM::cXForm::ptr_t& xform)
{
    // The constructor reads both codes through the pointer, so null has to stop here. An
    // unsupported pair still yields an object, one without a routine on the refused side.
    if (!xform)
        return {};
    return CMM::cProcessing::ptr_t(new cDefCMMProcessing(xform));
}

} // namespace Ilvex::DataStorage
