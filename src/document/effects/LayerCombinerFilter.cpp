// Placeholder: only the constructors and the destructor, so that the
// document library links while the filter's own implementation is written
// on another branch. That branch's file replaces this one as a whole.

#include "document/effects/LayerCombinerFilter.h"

namespace Ilvex::Document {

LayerCombinerFilter::LayerCombinerFilter() = default;

LayerCombinerFilter::LayerCombinerFilter(const LayerCombinerFilter& other)
    : QObject(), RefCounted<MultiThreadedLocks>(), thisLayer(other.thisLayer), underlying(other.underlying)
{
}

LayerCombinerFilter::~LayerCombinerFilter() = default;

} // namespace Ilvex::Document
