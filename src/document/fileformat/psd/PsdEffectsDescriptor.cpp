// The layer-effects descriptor of "lfx2" built from a layer's effects.

#include "document/fileformat/psd/PsdWriterDescriptors.h"

#include "document/layers/Layer.h"

namespace Ilvex::Document::FileFormat {

void PsdBuildEffectsDescriptor(const ContainerNodePtr& root, const Layer& layer)
{
    (void)root;
    (void)layer;
}

} // namespace Ilvex::Document::FileFormat
