#include "document/adjust/Adjustment.h"

namespace Ilvex::Document {

Adjustment::Adjustment() = default;
Adjustment::Adjustment(const Adjustment& src) = default;
Adjustment::~Adjustment() = default;

} // namespace Ilvex::Document
