#pragma once

// Pixel formatters: unpack stored pixels of a CMMFormat into the working
// pixel of a transform and pack the transform's result back.
//
// Working pixel: 16 unsigned 16-bit slots. Ordinary values use 0..65535 for
// the full range; Lab uses L 0..0xFF00 for 0..100 and a, b with 0x8000 for 0
// and 256 codes per unit. An input routine writes the colour values first and
// the extras directly after them, except for one-channel formats, whose single
// value fills slots 0, 1 and 2 and whose extras start at slot 3. A transform
// leaves its colour values from slot 0 on; the output extras follow them.

#include "cmm/transform/ColorFormat.h"
#include "cmm/transform/FormatterRoutines.h"
#include "cmm/transform/XForm.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Ilvex::CMM {

namespace Detail {

// A format code and the routine chosen for it (null when none fits).
struct sCommonConv : cColorFormat {
    using AnyRoutine = void (*)();

    constexpr sCommonConv() = default;
    constexpr explicit sCommonConv(CMMFormat format) : cColorFormat(format) {}

    bool HasRoutine() const { return m_routine != nullptr; }

protected:
    AnyRoutine m_routine = nullptr;
};

// Unpacking side. Sample types other than float, 8 and 16 bits, and codes
// whose values do not fit the working pixel, get no routine; the former log
// "Unsupported bytes size: <type>" in "lib.cmm".
struct sInputConv : sCommonConv {
    sInputConv() = default;
    explicit sInputConv(CMMFormat format);

    // Working slot of the first extra value.
    int ExtraSlot() const { return InputExtraSlot(m_format); }
    // Unpacks one pixel; returns the address after it. Needs HasRoutine().
    const std::uint8_t* Unpack(const std::uint8_t* stored, std::uint16_t* working) const
    {
        return reinterpret_cast<UnpackFn>(m_routine)(stored, working, ValueCount());
    }
};

// Packing side; the same choice rules as sInputConv.
struct sOutputConv : sCommonConv {
    sOutputConv() = default;
    explicit sOutputConv(CMMFormat format);

    // Packs one pixel; returns the address after it. Needs HasRoutine().
    std::uint8_t* Pack(const std::uint16_t* working, std::uint8_t* stored) const
    {
        return reinterpret_cast<PackFn>(m_routine)(working, stored, ValueCount());
    }
};

// The routines the run-time formatters choose (null when none fits, with the
// same message as the constructors).
UnpackFn ChooseUnpack(CMMFormat format);
PackFn ChoosePack(CMMFormat format);

// Whether an input and an output side can run together: both have routines
// and the carried extras stay inside the working pixels.
template <class In, class Out>
inline bool CanRun(const In& in, const Out& out)
{
    return in.HasRoutine() && out.HasRoutine()
           && in.ExtraSlot() + std::max(in.Extras(), out.Extras()) <= WorkingSlots
           && out.Channels() + out.Extras() <= WorkingSlots;
}

// The conversion loop shared by the run-time and compile-time processors.
// Extras pass through: the first output-extra-count input extras are carried
// over, surplus input extras are dropped, missing ones are full (65535).
//
// RunPixelsWith takes the evaluator as a callable eval(wIn, wOut) that must
// do exactly what the transform's Eval does; RunPixels calls Eval.
template <class In, class Out, class Eval>
void RunPixelsWith(const In& in, const Out& out, const void* src, void* dst, int pixelCount, const Eval& eval)
{
    if (pixelCount <= 0 || !CanRun(in, out))
        return;
    const int m = in.ExtraSlot();
    const int ei = in.Extras();
    const int co = out.Channels();
    const int eo = out.Extras();

    // Zeroed once so that no evaluator ever reads an unset slot.
    std::uint16_t wIn[WorkingSlots] = {};
    std::uint16_t wOut[WorkingSlots] = {};
    for (int k = ei; k < eo; ++k)
        wIn[m + k] = WorkingMax; // never written by the input routine

    const std::uint8_t* s = static_cast<const std::uint8_t*>(src);
    std::uint8_t* d = static_cast<std::uint8_t*>(dst);
    for (int p = 0; p < pixelCount; ++p) {
        s = in.Unpack(s, wIn);
        eval(wIn, wOut);
        if (eo > 0)
            std::memcpy(wOut + co, wIn + m, sizeof(std::uint16_t) * eo);
        d = out.Pack(wOut, d);
    }
}

template <class In, class Out>
void RunPixels(const In& in, const Out& out, const void* src, void* dst, int pixelCount, const cXForm& xform)
{
    const cXForm::EvalFn eval = xform.Eval;
    if (!eval)
        return;
    RunPixelsWith(in, out, src, dst, pixelCount,
                  [&xform, eval](const std::uint16_t* wIn, std::uint16_t* wOut) { (xform.*eval)(wIn, wOut); });
}

} // namespace Detail

// A converter whose two formats are read at run time. In and Out provide
// Channels(), Extras(), HasRoutine(); In also ExtraSlot() and Unpack(), Out
// Pack().
template <class In, class Out>
class tDynamicProcessor : public In, public Out {
public:
    tDynamicProcessor() = default;
    tDynamicProcessor(CMMFormat inFormat, CMMFormat outFormat) : In(inFormat), Out(outFormat) {}

    const In& Input() const { return *this; }
    const Out& Output() const { return *this; }

    // False when either side has no routine or the extras do not fit;
    // Process then converts nothing.
    bool CanProcess() const { return Detail::CanRun(Input(), Output()); }

    // Converts pixelCount pixels, packed one after another, through the
    // transform's evaluator. Reads only this object and the transform.
    void Process(const void* in, void* out, int pixelCount, const cXForm& xform) const
    {
        Detail::RunPixels(Input(), Output(), in, out, pixelCount, xform);
    }
};

} // namespace Ilvex::CMM
