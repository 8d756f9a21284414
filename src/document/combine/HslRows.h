#pragma once

// Rows of blend results X for the whole-pixel blend modes: for count pixels,
// the scaled float samples of the backdrop and the layer in, X out, every X
// component clamped to 0..1. The rules are those of HslMath.h; the vector
// form (SSE2, four pixels per step, the rest one by one) gives the same bits
// as the one-pixel form.

namespace Ilvex::Document::HslMath {

enum class Mode { DarkerColor, LighterColor, Hue, Saturation, Color, Luminosity };

// The colour models that get a blend result; any other colour set gets none.
enum class Model { Rgb, Cmyk, Lab };

// One row: channel k of the model's list (see blendChannels) of the backdrop
// pixels, of the layer pixels and of X. x may be the same memory as an input
// of the same channel.
struct Row {
    const float* backdrop[4];
    const float* layer[4];
    float* x[4];
    int count;
};

using RowFunction = void (*)(const Row& row, bool vector);

// The ids of the channels that the blend rule of the mode reads from both
// pixels and writes as X, in ascending order; returns their number, 0 when
// the mode forms X without a blend rule in that model (Color and Luminosity
// on Lab copy whole channels). CMYK Black is in the list of Darker and
// Lighter Color only; the other modes take X's Black from the layer.
int blendChannels(Mode mode, Model model, int ids[4]);

// The row routine of the mode and model; null when blendChannels gives 0.
// vector asks for the four-wide step; Hue and Saturation have none (they
// call atan2, cos and sin per pixel) and ignore it.
RowFunction rowFunction(Mode mode, Model model);

} // namespace Ilvex::Document::HslMath
