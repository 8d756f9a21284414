#include "filter/refine/RefineEdgeUIMarks.h"

namespace Ilvex {

RefineEdgeUIMarks::RefineEdgeUIMarks(QObject* parent) : QObject(parent) {}

RefineEdgeUIMarks::~RefineEdgeUIMarks() = default;

} // namespace Ilvex
