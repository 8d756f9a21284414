/*
 * Reduces each colour channel to a limited number of levels, rectangle by rectangle. Process
 * accepts a change set only if its colour channels form one complete colour model, then decides
 * once whether a look-up table pays off. PosterizeRect does the pixel work with that table or an
 * empty one. The level count is stored as read and limited only when processing.
 */
#include "document/adjust/kinds/Posterize.h"

#include "document/adjust/AdjustmentKinds.h"
#include "document/adjust/kernels/PosterizeKernels.h"
#include "document/adjust/kinds/KindSupport.h"

#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "kernel/Settings.h"

#include <algorithm>

namespace Ilvex::Document {

namespace {

const QString Group = QStringLiteral("Posterize");
const QString Key = QStringLiteral("Levels");

// The colour sets Posterize works on: Gray; Red, Green, Blue; Cyan,
// Magenta, Yellow, Black; L, A, B.
bool isWholeModel(std::uint32_t colours)
{
    // The match is exact: Red alone (0x4) or RGB together with Gray (0x1e) is refused, and Process
    // then writes nothing.
    return colours == 0x2u || colours == 0x1cu || colours == 0x1e0u || colours == 0xe00u;
}

// Below this many samples a 16-bit table costs more than it saves.
constexpr std::int64_t TableWorthSamples = 65536;

} // namespace

Adjustment_Posterize::Adjustment_Posterize() = default;
Adjustment_Posterize::Adjustment_Posterize(const Adjustment_Posterize& src) : Adjustment(src), levels(src.levels) {}
Adjustment_Posterize::~Adjustment_Posterize() = default;

Scriptable* Adjustment_Posterize::Clone() const
{
    return new Adjustment_Posterize(*this);
}

void Adjustment_Posterize::WriteParams(SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, Group);
    group.setValue(Key, levels);
}

void Adjustment_Posterize::ReadParams(const SettingsGroupRO& parent)
{
    const SettingsGroupRO group(parent, Group);
    // The value is not limited to MinLevels and MaxLevels here; Process clamps a copy, so an
    // out-of-range setting is written back as it was read.
    levels = AdjustKinds::IntFromSetting(group.value(Key, DefaultLevels));
}

void Adjustment_Posterize::SetDefaults()
{
    levels = DefaultLevels;
}

AdjustmentType Adjustment_Posterize::GetType() const
{
    return AdjustmentType_Posterize;
}

bool Adjustment_Posterize::IsEqual(const Adjustment& other) const
{
    return Adjustment::IsEqual(other) && static_cast<const Adjustment_Posterize&>(other).levels == levels;
}

void Adjustment_Posterize::Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                                   const DataStorage::ChannelRegions& changed, int,
                                   DataStorage::ProgressData* progress, PrecalcCache*) const
{
    using namespace DataStorage;
    ProgressStage stage(progress);
    const ChannelType type = destination.commonType();
    if (!AdjustKinds::isIntegerOrFloat(type) || isCancelled(progress))
        return;
    const std::uint32_t todo = changed.mask() & ColorChannelsMask;
    if (!isWholeModel(todo))
        return;
    // 255 / (N - 1) is infinite or negative below 2 levels.
    const int n = std::clamp(levels, MinLevels, MaxLevels);
    const RectRegion& area = changed.colorRegion();
    std::int64_t total = 0;
    // Widening before the multiplication matters: 50000 x 50000 is 2.5 billion, beyond a 32-bit
    // int.
    for (const IRect& r : area)
        total += std::int64_t(r.width()) * r.height();
    // An empty region ends here, which also keeps the weight division below from dividing by zero.
    if (total <= 0)
        return;
    const int channels = std::popcount(todo);
    // For 16-bit RGB, 150 x 150 pixels make 67500 samples and get a table, while 100 x 100 make
    // 30000 and do not. 8-bit data uses one at any size, float data never.
    const bool useTable = type == ChannelType_UInt8 ||
                          (type == ChannelType_UInt16 && total * channels >= TableWorthSamples);
    // The table depends on the sample type and level count alone, so one serves every rectangle
    // and channel.
    const std::vector<std::uint16_t> table = useTable ? AdjustKernels::PosterizeTable(type, n)
                                                      : std::vector<std::uint16_t>();
    for (const IRect& rect : area) {
        // Each rectangle weighs its share of the pixels, so the weights add up to 1: areas of
        // 10000 and 30000 give 0.25 and 0.75.
        if (progress && !progress->simple)
            progress->setStepWeight(double(std::int64_t(rect.width()) * rect.height()) / double(total));
        for (int id = 1; id < 13; ++id) {
            if (!(todo & channelBit(id)))
                continue;
            // A false result ends the whole run, not just this rectangle; channels and rectangles
            // already finished stay written.
            if (!AdjustKernels::PosterizeRect(source, destination, rect, ChannelId(id), n, table, progress))
                return;
        }
    }
}

ILVEX_ADJUSTMENT_FACTORY(Posterize)

} // namespace Ilvex::Document
