#pragma once

// The image view's zoom limits. They live with the viewport, which holds
// every limited zoom within them; the image window above it reads the same.

namespace Ilvex::DataView {

// The smallest and largest zoom factor an image view takes when a zoom is
// limited (a user zoom, a limited fit).
inline constexpr double ZoomMinimum = 0.01;
inline constexpr double ZoomMaximum = 64.0;

} // namespace Ilvex::DataView
