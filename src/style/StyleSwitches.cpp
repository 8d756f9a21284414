/*
 * Answers the product's look questions from the kernel's product id, compared with a fixed list,
 * except for the modern look, which is constant.
 */
#include "style/StyleSwitches.h"

#include "kernel/ProductInfo.h"

namespace Ilvex::Style {

namespace {

constexpr bool productHasShadowStyles(int productId)
{
    return productId == 12 || productId == 15 || productId == 17 || productId == 20 || productId == 26;
}

} // namespace

bool useShadowStyles()
{
    return productHasShadowStyles(GetProductId());
}

bool hasShadowStyles()
{
    return useShadowStyles();
}

bool isModernUI()
{
    return true;
}

} // namespace Ilvex::Style
