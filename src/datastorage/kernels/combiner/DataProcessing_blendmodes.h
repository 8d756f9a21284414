#pragma once

// The separable blend-mode families, declared for their factories: each a
// class template over the codes of out, x1, a1 (= x1), x2 and a2, defined in
// DataProcessing_blendmodes_impl.h and compiled in its units, one per family
// and output type (DataProcessing_<mode>_{u8,u16,float}.cpp).

namespace Ilvex::DataStorage {

template <int Out, int X1, int A1, int X2, int A2> class DataProcessing_lighten;
template <int Out, int X1, int A1, int X2, int A2> class DataProcessing_screen;
template <int Out, int X1, int A1, int X2, int A2> class DataProcessing_color_dodge;
template <int Out, int X1, int A1, int X2, int A2> class DataProcessing_plus;
template <int Out, int X1, int A1, int X2, int A2> class DataProcessing_plus_ab;
template <int Out, int X1, int A1, int X2, int A2> class DataProcessing_darken;
template <int Out, int X1, int A1, int X2, int A2> class DataProcessing_multiply;
template <int Out, int X1, int A1, int X2, int A2> class DataProcessing_color_burn;
template <int Out, int X1, int A1, int X2, int A2> class DataProcessing_linear_burn;
template <int Out, int X1, int A1, int X2, int A2> class DataProcessing_overlay;
template <int Out, int X1, int A1, int X2, int A2> class DataProcessing_soft_light;
template <int Out, int X1, int A1, int X2, int A2> class DataProcessing_hard_light;
template <int Out, int X1, int A1, int X2, int A2> class DataProcessing_linear_light;
template <int Out, int X1, int A1, int X2, int A2> class DataProcessing_vivid_light;
template <int Out, int X1, int A1, int X2, int A2> class DataProcessing_pin_light;
template <int Out, int X1, int A1, int X2, int A2> class DataProcessing_hard_mix;
template <int Out, int X1, int A1, int X2, int A2> class DataProcessing_subtract;
template <int Out, int X1, int A1, int X2, int A2> class DataProcessing_divide;
template <int Out, int X1, int A1, int X2, int A2> class DataProcessing_difference;
template <int Out, int X1, int A1, int X2, int A2> class DataProcessing_exclusion;

} // namespace Ilvex::DataStorage
