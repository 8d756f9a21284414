#include "filter/mask/Step2.h"

#include "filter/mask/Step1.h"
#include "filter/mask/Step2Params.h"
#include "filter/mask/TileJob.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/jobs/Progress.h"

#include <algorithm>
#include <cmath>

namespace Ilvex::Step2 {

using DataStorage::DataChannel;
using DataStorage::TileSize;

namespace {

// A value outside (0, 1) or a NaN never reaches the mask: the exponent of a
// stored setting may be anything, and a NaN alpha would survive every later
// blend.
float clampAlpha(float v, float exponent)
{
    if (!(v > 0.0f))
        return 0.0f;
    if (v >= 1.0f)
        return 1.0f;
    if (exponent == 1.0f)
        return v;
    const float r = std::pow(v, exponent);
    if (!(r > 0.0f))
        return 0.0f;
    return r >= 1.0f ? 1.0f : r;
}

} // namespace

RunValues computeRunValues(const Step2Params& params)
{
    RunValues v;
    v.epsilon2 = std::pow(10.0f, float(params.epsilon));
    v.window_size = params.window_size | 1;
    v.new_window_size = 2 * v.window_size - 1;
    v.kol_weights = v.new_window_size * v.new_window_size - 1;
    v.clampExponent = params.gamma;
    return v;
}

RunValues& runValues()
{
    static RunValues values;
    return values;
}

bool Create()
{
    step2Params().SetDefaults();
    return true;
}

void Destroy()
{
}

// The calculation thread opens one running context for a whole run, so both
// steps report to the same record.
bool Progress(int n)
{
    return Step1::Progress(n);
}

DataStorage::ProgressData* CurrentProgress()
{
    return Step1::CurrentProgress();
}

int PyramidLevels(const ISize& size)
{
    // A side of one pixel halves to nothing: such an image has no coarse level.
    return std::max(size.width, size.height) >= 9 && std::min(size.width, size.height) >= 2 ? 2 : 1;
}

int ProgressBudget(const ISize& size)
{
    const int levels = PyramidLevels(size);
    const int t0 = MaskJobs::tileCount(size.width, size.height);
    int d = 0;
    for (int i = 0; i < levels; ++i) {
        const int t = MaskJobs::tileCount(size.width >> i, size.height >> i);
        d += 22 * t;
        if (i + 1 < levels)
            d += 4 * t;
    }
    runValues().d = d;
    return t0 + 2 * d;
}

bool TileClampAlpha(const IRect& rect, DataChannel& alpha, float exponent, DataStorage::ProgressData* progress)
{
    if (alpha.type() != DataStorage::ChannelType_Float)
        return !DataStorage::isCancelled(progress);
    DataChannel::TileReadWrite tile(alpha);
    return MaskJobs::forEachTile(rect, alpha.size(), progress, [&](const IPoint& pos, const IRect& area) {
        float uniform = 0.0f;
        if (alpha.isUniform(area, &uniform)) {
            const float v = clampAlpha(uniform, exponent);
            if (!(v == uniform))
                DataStorage::fillRect(alpha, area, &v);
            return;
        }
        tile.switchTo(pos);
        float* data = tile.dataAs<float>();
        const int x0 = pos.x * TileSize, y0 = pos.y * TileSize;
        for (int y = area.top; y < area.bottom; ++y) {
            float* row = data + (y - y0) * TileSize + (area.left - x0);
            for (int i = 0, n = area.width(); i < n; ++i)
                row[i] = clampAlpha(row[i], exponent);
        }
        tile.release();
    });
}

} // namespace Ilvex::Step2
