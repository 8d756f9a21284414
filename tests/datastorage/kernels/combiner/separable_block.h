#pragma once

// Worked values of the separable families by mode: SeparableCases' 16-lane
// block through the mode's factory, on the vector rows (SIMD level -1) or the
// scalar loops (level 0), samples held as doubles by type code so that one
// table can mix the 81 members; checkWorked runs such a table.

#include "kernels/combiner/separable_rows_cases.h"

#include <gtest/gtest.h>

namespace SeparableBlock {

using namespace SeparableModel;
using SeparableCases::F;
using SeparableCases::runBlock;
using SeparableCases::sameResult;
using SeparableCases::Types;
using SeparableCases::U16;
using SeparableCases::U8;

// A table of worked values: each row on the rows, the loops or both.
enum Path { Rows, Loops, Both };

struct Worked {
    const char* what;
    Mode mode;
    Types types;
    double x1, a1, x2, a2;
    float opacity;
    bool invert;
    Path path;
    double want;
};

template <size_t N>
void checkWorked(const Worked (&table)[N])
{
    for (const Worked& w : table)
        for (const Path path : {Rows, Loops}) {
            if (w.path != Both && w.path != path)
                continue;
            const double got =
                runBlock(w.mode, w.types, w.x1, w.a1, w.x2, w.a2, w.opacity, w.invert, path == Rows ? -1 : 0);
            EXPECT_TRUE(sameResult(w.types.out, got, w.want))
                << modeName(w.mode) << " " << w.what << (w.invert ? " inverted" : "") << " on the "
                << (path == Rows ? "rows" : "loops") << ": " << got << ", want " << w.want;
        }
}

} // namespace SeparableBlock
