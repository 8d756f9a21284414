// The dilation and erosion of float samples.

#include "document/morphology/CircleApplyImpl.h"

namespace Ilvex {

template class vHGW_Circle_apply<float, DataStorage::fmax<float>, 1024>;
template class vHGW_Circle_apply<float, DataStorage::fmin<float>, 1024>;

} // namespace Ilvex
