// Fuzz target: the mapping of SVG gradient axes onto a layer box. Doubles
// from the input make a row-vector matrix, two points and an integer box;
// a mapping either refuses (record unchanged) or gives finite angle, scale
// and offsets, and an aspect above 0 (1 for linear gradients).

#include "document/fileformat/svg/SvgGradient.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    double Next()
    {
        double v = 0.0;
        if (size >= sizeof v) {
            std::memcpy(&v, data, sizeof v);
            data += sizeof v;
            size -= sizeof v;
        }
        return v;
    }
    int NextInt()
    {
        std::int32_t v = 0;
        if (size >= sizeof v) {
            std::memcpy(&v, data, sizeof v);
            data += sizeof v;
            size -= sizeof v;
        }
        return v;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const bool radial = data[0] & 1;
    Reader r{data + 1, size - 1};
    double m[9];
    for (double& v : m)
        v = r.Next();
    const QTransform matrix(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
    const DPoint a(r.Next(), r.Next());
    const DPoint b(r.Next(), r.Next());
    const int left = r.NextInt() % 100000;
    const int top = r.NextInt() % 100000;
    const IRect box(left, top, left + r.NextInt() % 100000, top + r.NextInt() % 100000);
    SVG::Gradient g;
    g.Angle = 7.0;
    const bool mapped =
        radial ? MapRadialGradient(g, matrix, a, b, box) : MapLinearGradient(g, matrix, a, b, box);
    if (!mapped) {
        if (g.Angle != 7.0 || g.Scale != 1.0 || g.OriginX != 0.0 || g.OriginY != 0.0 || g.Aspect != 1.0)
            Fail("refused mapping changed the record");
        return 0;
    }
    if (!std::isfinite(g.Angle) || !std::isfinite(g.Scale) || !std::isfinite(g.OriginX) || !std::isfinite(g.OriginY))
        Fail("mapping gave a value that is not finite");
    if (!std::isfinite(g.Aspect) || !(g.Aspect > 0.0) || (!radial && g.Aspect != 1.0))
        Fail("mapping gave an aspect that is not finite and above 0");
    return 0;
}
