/*
 * Forwards each call with its arguments unchanged to the effects methods of PsdFileStruct or to
 * ReadPsdGradient, so callers need only forward declarations of the stream and layer classes.
 */
#include "document/fileformat/psd/PsdLayerSeam.h"

#include "document/fileformat/psd/PsdFileStruct.h"
#include "document/fileformat/psd/PsdGradient.h"
#include "document/layers/Layer.h"

namespace Ilvex::Document::FileFormat {

// Reads from the stream's current position, hence the non-const reference; the apply calls work on
// trees already read.
void PsdReadLegacyEffectsBlock(PsdFileStruct& stream, const ContainerNodePtr& tree, std::uint32_t length)
{
    stream.ReadLegacyEffects(tree, length);
}

void PsdApplyDescriptorEffects(const PsdFileStruct& stream, Layer& layer, const ContainerNodePtr& object)
{
    stream.ApplyLayerEffects(layer, object);
}

void PsdApplyLegacyEffects(const PsdFileStruct& stream, Layer& layer, const ContainerNodePtr& tree)
{
    stream.ApplyLegacyLayerEffects(layer, tree);
}

void PsdReadGradientStops(GradientData& gradient, const ContainerNodePtr& owner)
{
    ReadPsdGradient(gradient, owner);
}

} // namespace Ilvex::Document::FileFormat
