// Fuzz target: the LUT editor's grid text. The bytes are read as the JSON of
// a LUT file's editor block; a grid that reads must keep the size and value
// rules, write back to a text that reads to the same grid, and give a small
// 3D table of finite colours from which a grid derives without fault.

#include "document/lut/Lut3D.h"
#include "document/lut/editor/PolarColorConverter.h"
#include "document/lut/editor/PolarGrid.h"

#include <QByteArray>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const PolarColorConverter converter;
    const QByteArray json(reinterpret_cast<const char*>(data), int(size));
    PolarColorSpace model = PolarColorSpace_HSL;
    PolarGridMatrix grid;
    if (!PolarGridFromJson(json, model, grid))
        return 0;
    const std::int64_t S = grid.width(), K = grid.height();
    if (S < 4 || S > 32 || K < 4 || K > 12 || (S <= 12 && K != S))
        std::abort();
    for (std::int64_t i = 0; i < S * K; ++i) {
        for (float v : {grid.data()[i].x, grid.data()[i].y, grid.data()[i].z}) {
            if (!(v >= -3.0f && v <= 3.0f))
                std::abort();
        }
    }

    PolarColorSpace again = PolarColorSpace_HSL;
    PolarGridMatrix back;
    if (!PolarGridFromJson(gridToJson(model, grid), again, back) || again != model || back.width() != S ||
        back.height() != K)
        std::abort();
    for (std::int64_t i = 0; i < S * K; ++i) {
        if (!(back.data()[i] == grid.data()[i]))
            std::abort();
    }

    Ilvex::Document::cLUT_1D3_3D lut;
    lut.Reset3D(5);
    PolarGridMakeLut(converter, int(model), grid, lut.grid.data, 5);
    for (float v : lut.grid.data) {
        if (!std::isfinite(v))
            std::abort();
    }
    PolarGridFromLut(converter, lut.grid, model, grid);
    return 0;
}
