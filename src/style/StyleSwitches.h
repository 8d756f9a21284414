#pragma once

// Build switches of the product's look that panels, dialogs and the styles
// themselves branch on. They depend only on the product id, so this library
// reads the product constants by include and needs no link to the kernel.

namespace Ilvex::Style {

// True for the products that offer the three shadow styles ("ModernDarkShadow",
// "ModernLightShadow", "ModernMidShadow"); message dialogs then use the
// program's own shadowed message box.
bool useShadowStyles();
// Another name for the same test.
bool hasShadowStyles();
// The modern look of the widgets; true in this product.
bool isModernUI();

} // namespace Ilvex::Style
