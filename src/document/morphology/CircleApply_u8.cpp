// The dilation and erosion of unsigned char samples.

#include "document/morphology/CircleApplyImpl.h"

namespace Ilvex {

template class vHGW_Circle_apply<unsigned char, DataStorage::fmax<unsigned char>, 1024>;
template class vHGW_Circle_apply<unsigned char, DataStorage::fmin<unsigned char>, 1024>;

} // namespace Ilvex
