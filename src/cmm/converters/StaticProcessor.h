/*
 * Binds the unpack and pack routines of two fixed formats to the shared pixel loop.
 * tStaticProcessor wraps each format in an adapter without data members and hands both to
 * RunPixels together with the transform. Static assertions reject formats that cannot be handled,
 * so the run-time queries CanProcess and HasRoutine are constant.
 */
#pragma once

// Converters whose formats are fixed at compile time; they run the same
// per-pixel sequence as tDynamicProcessor with the routines bound directly.

#include "cmm/transform/Formatters.h"

namespace Ilvex::CMM {

namespace Detail {

template <CMMFormat F>
struct tStaticInputConv {
    using Format = tColorFormat<F>;
    static_assert(SampleTypeSupported(F), "unsupported sample type");
    static_assert(InputFits(F), "pixel does not fit the working pixel");

    static constexpr int Channels() { return Format::Channels; }
    static constexpr int Extras() { return Format::Extras; }
    static constexpr int ExtraSlot() { return InputExtraSlot(F); }
    static constexpr bool HasRoutine() { return true; }
    static const std::uint8_t* Unpack(const std::uint8_t* stored, std::uint16_t* working)
    {
        return StaticUnpack<F>()(stored, working, Format::ValueCount);
    }
};

template <CMMFormat F>
struct tStaticOutputConv {
    using Format = tColorFormat<F>;
    static_assert(SampleTypeSupported(F), "unsupported sample type");
    static_assert(OutputFits(F), "pixel does not fit the working pixel");

    static constexpr int Channels() { return Format::Channels; }
    static constexpr int Extras() { return Format::Extras; }
    static constexpr bool HasRoutine() { return true; }
    static std::uint8_t* Pack(const std::uint16_t* working, std::uint8_t* stored)
    {
        return StaticPack<F>()(working, stored, Format::ValueCount);
    }
};

} // namespace Detail

// In and Out are tColorFormat<code> types.
template <class In, class Out>
class tStaticProcessor {
public:
    using InputConv = Detail::tStaticInputConv<In::Format>;
    using OutputConv = Detail::tStaticOutputConv<Out::Format>;
    // Extras occupy the working pixel from ExtraSlot() on, and room is needed for the larger of
    // the two counts: with 1 extra in and 2 out, two slots must fit, not one.
    static_assert(InputConv::ExtraSlot() + (In::Extras > Out::Extras ? In::Extras : Out::Extras) <= WorkingSlots,
                  "carried extras do not fit the working pixel");

    static constexpr bool CanProcess() { return true; }

    static void Process(const void* in, void* out, int pixelCount, const cXForm& xform)
    {
        // The adapters are passed as empty objects, for their types alone; their member functions
        // are static.
        Detail::RunPixels(InputConv(), OutputConv(), in, out, pixelCount, xform);
    }
};

} // namespace Ilvex::CMM
