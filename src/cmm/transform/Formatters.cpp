/*
 * Turns a run-time format code into the address of one Unpack or Pack instantiation, so the pixel
 * loop makes an indirect call instead of testing the layout for every value. Both choosers pass
 * the code through CheckFormat, then select by Lab float, sample type and order case. The
 * converter constructors keep the result as a type-erased pointer, null for a refused code, which
 * CanRun tests before the loop calls it.
 */
#include "cmm/transform/Formatters.h"
#include "cmm/Logging.h"

namespace Ilvex::CMM::Detail {

namespace {

// Routine tables indexed by [order case][one-channel spread]; Lab float has
// its own row per order case.
template <int S>
UnpackFn UnpackFor(int order, bool oneChannel)
{
    static constexpr UnpackFn table[4][2] = {
        {&Unpack<S, Order_Plain, false, false>, &Unpack<S, Order_Plain, true, false>},
        {&Unpack<S, Order_Reversed, false, false>, &Unpack<S, Order_Reversed, true, false>},
        {&Unpack<S, Order_FirstMoved, false, false>, &Unpack<S, Order_FirstMoved, true, false>},
        {&Unpack<S, Order_ReversedMoved, false, false>, &Unpack<S, Order_ReversedMoved, true, false>},
    };
    // OrderCaseOf joins two flag bits, so order stays within 0..3: reversed and first-moved
    // together give 1 | 2 = 3, the last row.
    return table[order][oneChannel ? 1 : 0];
}

template <int S>
PackFn PackFor(int order)
{
    static constexpr PackFn table[4] = {
        &Pack<S, Order_Plain, false>,
        &Pack<S, Order_Reversed, false>,
        &Pack<S, Order_FirstMoved, false>,
        &Pack<S, Order_ReversedMoved, false>,
    };
    return table[order];
}

constexpr UnpackFn LabUnpack[4] = {
    &Unpack<CMMSample_Float, Order_Plain, false, true>,
    &Unpack<CMMSample_Float, Order_Reversed, false, true>,
    &Unpack<CMMSample_Float, Order_FirstMoved, false, true>,
    &Unpack<CMMSample_Float, Order_ReversedMoved, false, true>,
};

constexpr PackFn LabPack[4] = {
    &Pack<CMMSample_Float, Order_Plain, true>,
    &Pack<CMMSample_Float, Order_Reversed, true>,
    &Pack<CMMSample_Float, Order_FirstMoved, true>,
    &Pack<CMMSample_Float, Order_ReversedMoved, true>,
};

bool CheckFormat(CMMFormat format, bool fits)
{
    // Must refuse other sample types here, because the choosers' default case takes whatever
    // remains as 16-bit.
    if (!SampleTypeSupported(format)) {
        qCCritical(lcCMM, "Unsupported bytes size: %d\n", FormatSampleType(format));
        return false;
    }
    if (!fits) {
        // More colour and extra values than working slots: nothing can hold them.
        qCCritical(lcCMM, "Unsupported pixel layout: %d colour and %d extra channels\n", FormatChannels(format),
                   FormatExtras(format));
        return false;
    }
    return true;
}

} // namespace

UnpackFn ChooseUnpack(CMMFormat format)
{
    if (!CheckFormat(format, InputFits(format)))
        return nullptr;
    const int order = OrderCaseOf(format);
    // Tested before the sample type: the plain float routine scales by 65535, so L = 50 would
    // clamp to 65535 instead of becoming 50 * 652.8 = 32640.
    if (UsesLabFloat(format))
        return LabUnpack[order];
    const bool spread = UsesOneChannelSpread(format);
    switch (FormatSampleType(format)) {
    case CMMSample_Float:
        return UnpackFor<CMMSample_Float>(order, spread);
    case CMMSample_UInt8:
        return UnpackFor<CMMSample_UInt8>(order, spread);
    default:
        return UnpackFor<CMMSample_UInt16>(order, spread);
    }
}

PackFn ChoosePack(CMMFormat format)
{
    // Packing has no spread, so one channel with 15 extras fits (1 + 15 = 16), while unpacking
    // starts extras at slot 3 and takes at most 13.
    if (!CheckFormat(format, OutputFits(format)))
        return nullptr;
    const int order = OrderCaseOf(format);
    if (UsesLabFloat(format))
        return LabPack[order];
    switch (FormatSampleType(format)) {
    case CMMSample_Float:
        return PackFor<CMMSample_Float>(order);
    case CMMSample_UInt8:
        return PackFor<CMMSample_UInt8>(order);
    default:
        return PackFor<CMMSample_UInt16>(order);
    }
}

sInputConv::sInputConv(CMMFormat format) : sCommonConv(format)
{
    // Unpack casts back to UnpackFn before calling, as a call through AnyRoutine itself would be
    // undefined.
    m_routine = reinterpret_cast<AnyRoutine>(ChooseUnpack(format));
}

sOutputConv::sOutputConv(CMMFormat format) : sCommonConv(format)
{
    m_routine = reinterpret_cast<AnyRoutine>(ChoosePack(format));
}

} // namespace Ilvex::CMM::Detail
