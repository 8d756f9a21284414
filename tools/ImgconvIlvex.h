#pragma once

// imgconv --layers IN.ilvex OUT: the project's current document drawn from
// its layers by the scene graph (shape, text and adjustment layers
// rendered as loaded), instead of the composite stored in the file; saved
// as OUT in the format of its suffix.

#include <optional>

// The exit code when the arguments ask for it, else nothing.
std::optional<int> RunImgconvIlvex(int argc, char** argv);
