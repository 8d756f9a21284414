/*
 * Builds a blank layer record whose descriptor trees already exist as empty containers, so code
 * filling it has a root to add to.
 */
#include "document/fileformat/psd/PsdLayerRecord.h"

namespace Ilvex::Document::FileFormat {

namespace {

// Source bytes, then destination bytes: black at 0, white at 255, so no level is excluded.
constexpr PsdChannelRange kDefaultChannelRange{0, 0, 255, 255, 0, 0, 255, 255};

} // namespace

PsdLayerRecord::PsdLayerRecord()
    : channelRanges(4, kDefaultChannelRange), typeTree(MakeContainerNode()), solidFillTree(MakeContainerNode()),
      gradientFillTree(MakeContainerNode()), strokeTree(MakeContainerNode()), oldEffectsTree(MakeContainerNode()),
      effectsTree(MakeContainerNode()), multiEffectsTree(MakeContainerNode()), lfxsTree(MakeContainerNode())
{
}

PsdLayerRecord::~PsdLayerRecord() = default;

} // namespace Ilvex::Document::FileFormat
