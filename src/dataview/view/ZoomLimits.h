#pragma once

namespace Ilvex::DataView {

// The smallest and largest zoom factor an image view takes when a zoom is
// limited (a user zoom, a limited fit).
inline constexpr double ZoomMinimum = 0.01;
inline constexpr double ZoomMaximum = 64.0;

} // namespace Ilvex::DataView
