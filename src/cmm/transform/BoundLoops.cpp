// The conversion loops of cInternalProcessing for the common layouts, with
// the unpacking and packing routines bound at compile time: the same
// routines the run-time formatters pick for these codes, called directly so
// that the compiler inlines them into the pixel loop.

#include "cmm/converters/StaticProcessor.h"
#include "cmm/transform/Processing.h"

#include <array>
#include <cstddef>

namespace Ilvex::CMM {

namespace {

template <CMMFormat... Codes>
struct tCodes {
    static constexpr std::array<CMMFormat, sizeof...(Codes)> Values = {Codes...};

    static constexpr int IndexOf(CMMFormat code)
    {
        for (std::size_t i = 0; i < Values.size(); ++i)
            if (Values[i] == code)
                return int(i);
        return -1;
    }
};

// 8- and 16-bit RGB, RGB with alpha, blue-first with alpha, CMYK, gray and
// 16-bit Lab, on both sides.
using Common = tCodes<Formats::RGB8, Formats::RGBA8, Formats::BGRA8, Formats::BGR8, Formats::CMYK8, Formats::Gray8,
                      Formats::RGB16, Formats::RGBA16, Formats::CMYK16, Formats::Gray16, Formats::Lab16>;

template <CMMFormat In, CMMFormat Out>
void RunBound(const cInternalProcessing::Processor&, const void* in, void* out, int pixelCount, const cXForm& xform)
{
    tStaticProcessor<tColorFormat<In>, tColorFormat<Out>>::Process(in, out, pixelCount, xform);
}

template <CMMFormat In, std::size_t... O>
constexpr std::array<cInternalProcessing::RunFn, sizeof...(O)> Row(std::index_sequence<O...>)
{
    return {{&RunBound<In, Common::Values[O]>...}};
}

template <std::size_t... I>
constexpr auto Table(std::index_sequence<I...>)
{
    constexpr std::size_t n = Common::Values.size();
    return std::array<std::array<cInternalProcessing::RunFn, n>, sizeof...(I)>{
        {Row<Common::Values[I]>(std::make_index_sequence<n>{})...}};
}

constexpr auto Loops = Table(std::make_index_sequence<Common::Values.size()>{});

} // namespace

cInternalProcessing::RunFn cInternalProcessing::BoundLoop(CMMFormat in, CMMFormat out)
{
    const int i = Common::IndexOf(in);
    const int o = Common::IndexOf(out);
    if (i < 0 || o < 0)
        return nullptr;
    return Loops[std::size_t(i)][std::size_t(o)];
}

} // namespace Ilvex::CMM
