#pragma once

// The pixel converter for every pair of layouts without a compile-time
// member: stored orders other than the logical one (B, G, R, A and the like),
// more than one extra channel, float mixed with 8 or 16 bits. It reads the
// transform's two codes once, at construction, and picks one unpack and one
// pack routine for them; the sample rules are those of the compile-time
// members (ConverterRules.h), so a pair converts to the same values whichever
// converter serves it.

#include "cmm/converters/StaticConverters.h"

#include <cstdint>

namespace Ilvex::DataStorage {

namespace Detail {

// Unpacks one stored pixel of n samples into the working input pixel; returns
// the address of the next stored pixel.
using GenericUnpackFn = const std::uint8_t* (*)(const std::uint8_t* stored, std::uint16_t* working, int n);
// Packs the working output pixel into one stored pixel of n samples; returns
// the address of the next stored pixel.
using GenericPackFn = std::uint8_t* (*)(const std::uint16_t* working, std::uint8_t* stored, int n);

// One code of a side.
struct sCommonConv : CMM::cColorFormat {
    sCommonConv() = default;
    explicit sCommonConv(CMMFormat format) : CMM::cColorFormat(format) {}
};

// Input side. A code that the converters cannot serve (sample type 3 to 7,
// planar, flavour, no colour channel, too many values) gets no routine; an
// unsupported sample type also logs "Unsupported bytes size: <type>" in
// "lib.cmm" (with one more space after the colon for a Lab code).
struct sInputConv : sCommonConv, InputConvDo {
    sInputConv() = default;
    explicit sInputConv(CMMFormat format);

    bool HasRoutine() const { return m_unpack != nullptr; }
    // Working word of the first extra: max(colour channels, 3).
    int ExtraSlot() const;
    const std::uint8_t* Unpack(const std::uint8_t* stored, std::uint16_t* working) const
    {
        return m_unpack(stored, working, ValueCount());
    }

private:
    GenericUnpackFn m_unpack = nullptr;
};

// Output side; the same refusals as the input side.
struct sOutputConv : sCommonConv, OutputConvDo {
    sOutputConv() = default;
    explicit sOutputConv(CMMFormat format);

    bool HasRoutine() const { return m_pack != nullptr; }
    std::uint8_t* Pack(const std::uint16_t* working, std::uint8_t* stored) const
    {
        return m_pack(working, stored, ValueCount());
    }

private:
    GenericPackFn m_pack = nullptr;
};

// The routines chosen for a code (null when it cannot be served; no message).
GenericUnpackFn ChooseGenericUnpack(CMMFormat format);
GenericPackFn ChooseGenericPack(CMMFormat format);

} // namespace Detail

// Converts between the transform's InputFormat and OutputFormat, which are
// read once, at construction. Extras: the first output-extra-count input
// extras are carried over in order, surplus input extras are dropped, output
// extras without an input one are full (255, 65535 or 1.0). A converter
// whose side has no routine, or whose transform has no evaluator, converts
// nothing (CanProcess() is false).
class cDefCMMProcessing : public CMM::cProcessing,
                          public CMM::tDynamicProcessor<Detail::sInputConv, Detail::sOutputConv> {
public:
    using Processor = CMM::tDynamicProcessor<Detail::sInputConv, Detail::sOutputConv>;

    // Takes one reference to the transform.
    explicit cDefCMMProcessing(const CMM::cXForm::ptr_t& xform);
    ~cDefCMMProcessing() override;

    void Convert(const void* in, void* out, int pixelCount) const override;
};

// A generic converter for the transform, or null when the transform is null.
CMM::cProcessing::ptr_t CreateGenericCMMProcessing(const CMM::cXForm::ptr_t& xform);

} // namespace Ilvex::DataStorage
