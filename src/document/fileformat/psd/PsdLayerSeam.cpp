#include "document/fileformat/psd/PsdLayerSeam.h"

#include "document/fileformat/psd/PsdFileStruct.h"
#include "document/layers/Layer.h"

namespace Ilvex::Document::FileFormat {

void PsdReadLegacyEffectsBlock(PsdFileStruct&, const ContainerNodePtr&, std::uint32_t)
{
}

void PsdApplyDescriptorEffects(const PsdFileStruct&, Layer&, const ContainerNodePtr&)
{
}

void PsdApplyLegacyEffects(const PsdFileStruct&, Layer&, const ContainerNodePtr&)
{
}

void PsdReadGradientStops(GradientData&, const ContainerNodePtr&)
{
}

} // namespace Ilvex::Document::FileFormat
