/*
 * Picks how strongly a preview is decimated, from the image's sides and a limit.
 */
#include "document/fileformat/framework/PreviewReduction.h"

#include <initializer_list>

namespace Ilvex::Document::FileFormat {

std::uint32_t ReductionFactor(std::uint32_t width, std::uint32_t height, std::uint32_t limit)
{
    // Strongest factor first, so the first hit wins: 4000 x 300 with limit 600 fails at 8 (500)
    // and returns 4 (1000).
    for (std::uint32_t factor : {8u, 4u, 2u})
        if (width / factor >= limit || height / factor >= limit)
            return factor;
    return 1;
}

} // namespace Ilvex::Document::FileFormat
