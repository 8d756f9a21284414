/*
 * Recolours red, green and blue through a LUT that is loaded by name at render time.
 * SelectWorkingFormat first turns any other colour layout into an RGB request, and Process then
 * loads the LUT into a local record and hands it to the kernel. When no usable LUT comes back, the
 * changed regions are copied across unaltered. The stored state is params, which Process reads but
 * does not modify.
 */
#include "document/adjust/kinds/LUT3D.h"

#include "document/adjust/AdjustmentKinds.h"
#include "document/effects/MergeChangeRegions.h"
#include "document/lut/Lut3DKernel.h"
#include "document/lut/LutLibrary.h"

#include "cmm/profile/Profile.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "kernel/Settings.h"

namespace Ilvex::Document {

namespace {
// Channel ids are bit positions: 0x1ffe covers ids 1 to 12, 0x1c (4 + 8 + 16) is red, green and
// blue at ids 2 to 4, and 0x2000 is alpha at id 13.
constexpr std::uint32_t kColourBits = 0x1ffe;
constexpr std::uint32_t kRgbBits = 0x1c;
constexpr std::uint32_t kAlphaBit = 0x2000;
} // namespace

Adjustment_LUT3D::Adjustment_LUT3D() = default;
Adjustment_LUT3D::Adjustment_LUT3D(const Adjustment_LUT3D& src) = default;
Adjustment_LUT3D::~Adjustment_LUT3D() = default;

Scriptable* Adjustment_LUT3D::Clone() const
{
    return new Adjustment_LUT3D(*this);
}

void Adjustment_LUT3D::WriteParams(SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, QStringLiteral("LUT3D"));
    params.WriteName(group);
}

void Adjustment_LUT3D::ReadParams(const SettingsGroupRO& parent)
{
    const SettingsGroupRO group(parent, QStringLiteral("LUT3D"));
    params.ReadName(group);
}

void Adjustment_LUT3D::SetDefaults()
{
}

AdjustmentType Adjustment_LUT3D::GetType() const
{
    return AdjustmentType_LUT3D;
}

bool Adjustment_LUT3D::IsEqual(const Adjustment& other) const
{
    if (!Adjustment::IsEqual(other))
        return false;
    // The downcast needs other to be an Adjustment_LUT3D, so it stays behind the base comparison.
    const sParams& o = static_cast<const Adjustment_LUT3D&>(other).params;
    return o.name == params.name && o.editCount == params.editCount && o.trilinear == params.trilinear;
}

void Adjustment_LUT3D::SelectWorkingFormat(std::uint32_t& channels, DataStorage::ChannelType&,
                                           SharedPtr<CMM::cProfile>& profile) const
{
    // Alpha is masked out of the test, so 0x201c passes as RGB and keeps its profile. A gray mask
    // with alpha, 0x2002, goes on and becomes 0x201c.
    if ((channels & kColourBits) == kRgbBits)
        return;
    channels = kRgbBits | (channels & kAlphaBit);
    profile.reset();
}

void Adjustment_LUT3D::Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                               const DataStorage::ChannelRegions& changed, int, DataStorage::ProgressData* progress,
                               PrecalcCache*) const
{
    using namespace DataStorage;
    ProgressStage stage(progress);
    // A run cancelled before it starts writes nothing.
    if (!(changed.mask() & kColourBits) || DataStorage::isCancelled(progress))
        return;
    // In place, the destination already holds the source's samples, so both the alpha copy and the
    // pass-through copy are left out.
    const bool inPlace = &source == &destination;
    // Loaded into a record of its own: this object may be read by the GUI
    // at the same time and is never written here.
    sParams local = params;
    // The order of the tests matters: lut is checked for null before its stage flags are read. A
    // failure of any test falls through to the plain copy below.
    if (LoadLutFile(local) && local.lut && (local.lut->apply1D || local.lut->apply3D)) {
        // Alpha is copied over its own changed region, whereas the kernel is given the merged
        // regions of the change set.
        if (!inPlace && (changed.mask() & kAlphaBit) && source.hasChannel(ChannelId_Alpha) &&
            destination.hasChannel(ChannelId_Alpha))
            destination.channelForWrite(ChannelId_Alpha)
                ->copyRegion(*source.channel(ChannelId_Alpha), changed.region(ChannelId_Alpha), IPoint(0, 0));
        // The interpolation is this layer's choice: loading hands over the
        // library entry's whole record, whose flag is its own.
        RunLut3DKernel(*local.lut, params.trilinear, source, destination, MergeChangeRegions(changed), progress);
        return;
    }
    if (!inPlace)
        destination.copyRegions(source, changed, IPoint(0, 0));
}

ILVEX_ADJUSTMENT_FACTORY(LUT3D)

} // namespace Ilvex::Document
