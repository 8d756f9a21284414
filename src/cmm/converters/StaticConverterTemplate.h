#pragma once

// The template behind the compile-time pixel converters, and the tables that
// turn lists of codes into factories. Include only where members are
// instantiated (each instantiation costs compile time); users of a
// converter need StaticConverters.h alone.

#include "cmm/converters/ConverterRules.h"
#include "cmm/converters/StaticConverters.h"
#include "cmm/transform/ByteEvaluator.h"

#include <array>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace Ilvex::DataStorage {

namespace Detail {

// The compile-time facts of a code.
template <CMMFormat F>
struct tCommonConv : CMM::tColorFormat<F> {
    using Fmt = CMM::tColorFormat<F>;
    static_assert(ConverterCodeSupported(F), "a compile-time converter cannot serve this code");
    static constexpr int Order = OrderVariantOf(F);
    static constexpr int N = Fmt::ValueCount;

    static constexpr int Channels() { return Fmt::Channels; }
    static constexpr int Extras() { return Fmt::Extras; }
    static constexpr bool HasRoutine() { return true; }
};

// Reads one stored pixel of code F into the working input pixel: colour
// sample k into word k (a gray word into words 0, 1 and 2), extra j into word
// ExtraSlot() + j.
template <CMMFormat F>
struct tInputConv : tCommonConv<F>, InputConvDo {
    using Base = tCommonConv<F>;
    static constexpr int ExtraSlot() { return InputExtraBase(F); }

    static const std::uint8_t* Unpack(const std::uint8_t* stored, std::uint16_t* working)
    {
        constexpr int s = CMM::FormatSampleType(F);
        [&]<int... I>(std::integer_sequence<int, I...>) {
            ((working[InputWord(F, I)] =
                  LoadSample<s, UsesLabRule(F, I)>(stored, StoredIndex(Base::Order, I, Base::N))),
             ...);
        }(std::make_integer_sequence<int, Base::N>{});
        if constexpr (Base::Fmt::Channels == 1 && !IsLabCode(F)) {
            working[1] = working[0];
            working[2] = working[0];
        }
        return stored + Base::Fmt::PixelSize;
    }
};

// Writes the working output pixel (colour words from word 0, the extras
// directly after them) as one stored pixel of code F.
template <CMMFormat F>
struct tOutputConv : tCommonConv<F>, OutputConvDo {
    using Base = tCommonConv<F>;

    static std::uint8_t* Pack(const std::uint16_t* working, std::uint8_t* stored)
    {
        constexpr int s = CMM::FormatSampleType(F);
        [&]<int... I>(std::integer_sequence<int, I...>) {
            (StoreSample<s, UsesLabRule(F, I)>(stored, StoredIndex(Base::Order, I, Base::N), working[I]), ...);
        }(std::make_integer_sequence<int, Base::N>{});
        return stored + Base::Fmt::PixelSize;
    }
};

// The per-pixel loop over two compile-time sides (the engine's loop, with the
// sides bound directly).
template <class In, class Out>
struct tStaticLoop : In, Out {
    static_assert(In::ExtraSlot() + (In::Extras() > Out::Extras() ? In::Extras() : Out::Extras()) <= CMM::WorkingSlots,
                  "carried extras do not fit the working pixel");

    static void Process(const void* in, void* out, int pixelCount, const CMM::cXForm& xform)
    {
        CMM::Detail::RunPixels(In(), Out(), in, out, pixelCount, xform);
    }
};

} // namespace Detail

// Converts packed pixels of code In into packed pixels of code Out through
// the transform it holds. Immutable; Convert may run on several threads at
// once.
template <CMMFormat In, CMMFormat Out>
class tDefCMMProcessing final : public CMM::cProcessing,
                                public Detail::tStaticLoop<Detail::tInputConv<In>, Detail::tOutputConv<Out>> {
public:
    using Loop = Detail::tStaticLoop<Detail::tInputConv<In>, Detail::tOutputConv<Out>>;
    static constexpr CMMFormat InputCode = In;
    static constexpr CMMFormat OutputCode = Out;

    // Takes one reference to the transform, whose codes must be In and Out.
    explicit tDefCMMProcessing(const CMM::cXForm::ptr_t& xform) : CMM::cProcessing(xform)
    {
        if constexpr (ByteInput)
            m_bytes.Build(*xform, 3);
    }

    void Convert(const void* in, void* out, int pixelCount) const override
    {
        if constexpr (ByteInput) {
            using E = CMM::Detail::cByteEvaluator;
            switch (m_bytes.kind()) {
            case E::Kind_Shaper:
                RunBytes<E::Kind_Shaper>(in, out, pixelCount);
                return;
            case E::Kind_Tetrahedral:
                RunBytes<E::Kind_Tetrahedral>(in, out, pixelCount);
                return;
            case E::Kind_Trilinear:
                RunBytes<E::Kind_Trilinear>(in, out, pixelCount);
                return;
            default:
                break;
            }
        }
        Loop::Process(in, out, pixelCount, *m_xform);
    }

private:
    // 8-bit RGB into the texture layouts (what the GPU view converts most):
    // the transform's evaluator runs inline with its per-value work looked
    // up (the same results, see ByteEvaluator.h).
    static constexpr bool ByteInput =
        (Out == CMM::Formats::BGRA8 || Out == CMM::Formats::BGR8)
        && (In == CMM::Formats::RGBA8 || In == CMM::Formats::RGB8 || In == CMM::Formats::BGRA8);
    struct sNoBytes {};
    [[no_unique_address]] std::conditional_t<ByteInput, CMM::Detail::cByteEvaluator, sNoBytes> m_bytes;

    template <int Kind>
    void RunBytes(const void* in, void* out, int pixelCount) const
    {
        CMM::Detail::RunPixelsWith(Detail::tInputConv<In>(), Detail::tOutputConv<Out>(), in, out, pixelCount,
                                   [this](const std::uint16_t* wIn, std::uint16_t* wOut) {
                                       m_bytes.template Eval<Kind, 3>(wIn, wOut);
                                   });
    }
};

namespace Detail {

using MemberFactory = CMM::cProcessing* (*)(const CMM::cXForm::ptr_t&);

template <CMMFormat In, CMMFormat Out>
CMM::cProcessing* MakeMember(const CMM::cXForm::ptr_t& xform)
{
    return new tDefCMMProcessing<In, Out>(xform);
}

template <CMMFormat... Codes>
struct tCodeList {
    static constexpr std::size_t Size = sizeof...(Codes);
    static constexpr CMMFormat Values[] = {Codes...};

    static constexpr int IndexOf(CMMFormat code)
    {
        for (std::size_t i = 0; i < Size; ++i)
            if (Values[i] == code)
                return int(i);
        return -1;
    }
};

// Every input code of InList with every output code of OutList: a table of
// member factories, instantiated where the grid is used.
template <class InList, class OutList>
struct tMemberGrid;

template <CMMFormat... Ins, CMMFormat... Outs>
struct tMemberGrid<tCodeList<Ins...>, tCodeList<Outs...>> {
    using InList = tCodeList<Ins...>;
    using OutList = tCodeList<Outs...>;
    using Row = std::array<MemberFactory, sizeof...(Outs)>;

    template <CMMFormat In>
    static constexpr Row MakeRow()
    {
        return Row{{&MakeMember<In, Outs>...}};
    }

    static constexpr std::array<Row, sizeof...(Ins)> Table = {{MakeRow<Ins>()...}};
    static constexpr std::size_t Count = sizeof...(Ins) * sizeof...(Outs);

    static bool Contains(CMMFormat in, CMMFormat out) { return InList::IndexOf(in) >= 0 && OutList::IndexOf(out) >= 0; }

    // The member for the transform's two codes, or null when the grid lacks
    // the pair.
    static CMM::cProcessing* Create(const CMM::cXForm::ptr_t& xform)
    {
        const int i = InList::IndexOf(xform->InputFormat);
        const int o = OutList::IndexOf(xform->OutputFormat);
        if (i < 0 || o < 0)
            return nullptr;
        return Table[std::size_t(i)][std::size_t(o)](xform);
    }
};

} // namespace Detail
} // namespace Ilvex::DataStorage
