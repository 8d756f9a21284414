// The dilation and erosion of unsigned short samples.

#include "document/morphology/CircleApplyImpl.h"

namespace Ilvex {

template class vHGW_Circle_apply<unsigned short, DataStorage::fmax<unsigned short>, 1024>;
template class vHGW_Circle_apply<unsigned short, DataStorage::fmin<unsigned short>, 1024>;

} // namespace Ilvex
