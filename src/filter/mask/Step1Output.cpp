#include "filter/mask/Step1Output.h"
#include "filter/Logging.h"

#include "filter/mask/MaskBlur.h"
#include "filter/mask/Step1.h"
#include "filter/mask/Step1Params.h"
// TileJob.h uses the tile geometry without including it.
#include "datastorage/base/channel/DataChannel.h"
#include "filter/mask/TileJob.h"

#include "datastorage/base/jobs/Progress.h"

#include <QtGlobal>

#include <algorithm>

namespace Ilvex::Step1 {

using namespace VelistromStep1;
using DataStorage::DataChannel;
using DataStorage::ProgressData;
using DataStorage::TileSize;

namespace {

constexpr std::uint8_t kDropValue = 0;
constexpr std::uint8_t kKeepValue = 255;
constexpr std::uint8_t kUndecidedValue = 128;

// The trees a solved segment ends in.
constexpr int kDropTree = 1;
constexpr int kKeepTree = 2;

// Walks the tiles of rect within the mask and a source of w x h, handing
// each tile's row pieces to write(maskRow, x, y, n).
template <typename WriteRow>
bool writeMaskTiles(const IRect& rect, std::int64_t w, std::int64_t h, DataChannel& mask, ProgressData* progress,
                    WriteRow write)
{
    if (mask.type() != DataStorage::ChannelType_UInt8)
        return !DataStorage::isCancelled(progress);
    const IRect area = rect.clippedTo(int(std::min<std::int64_t>(w, mask.width())),
                                      int(std::min<std::int64_t>(h, mask.height())));
    DataChannel::TileReadWrite tile(mask);
    return MaskJobs::forEachTile(area, mask.size(), progress, [&](const IPoint& pos, const IRect& part) {
        tile.switchTo(pos);
        std::uint8_t* data = tile.data();
        const int x0 = pos.x * TileSize, y0 = pos.y * TileSize;
        for (int y = part.top; y < part.bottom; ++y)
            write(data + (y - y0) * TileSize + (part.left - x0), part.left, y, part.width());
        tile.release();
    });
}

} // namespace

std::uint8_t SegmentAlpha(const SegmentNode& segment)
{
    return segment.tree == kDropTree ? kDropValue : segment.tree == kKeepTree ? kKeepValue : kUndecidedValue;
}

bool TileWriteSegmentAlpha(const IRect& rect, const SegmentMap& map, DataChannel& mask, ProgressData* progress)
{
    return writeMaskTiles(rect, map.width(), map.height(), mask, progress,
                          [&](std::uint8_t* out, int x, int y, int n) {
                              const SegmentNode* const* in = map.row(y) + x;
                              for (int i = 0; i < n; ++i)
                                  out[i] = SegmentAlpha(*in[i]);
                          });
}

bool TileWriteAlphaMatrix(const IRect& rect, const MatrixDynamic<std::uint8_t>& work, DataChannel& mask,
                          ProgressData* progress)
{
    return writeMaskTiles(rect, work.width(), work.height(), mask, progress,
                          [&](std::uint8_t* out, int x, int y, int n) {
                              const std::uint8_t* in = work.row(y) + x;
                              for (int i = 0; i < n; ++i)
                                  out[i] = std::uint8_t(255 - in[i]);
                          });
}

bool MarkBySegmentation(MatrixDynamic<std::uint8_t>& work, const SegmentMap& map)
{
    qCDebug(lcFilter, "Step1::MarkBySegmentation(): started...\n");
    const std::int64_t w = map.width(), h = map.height();
    work.resize(w, h);
    for (std::int64_t y = 0; y < h; ++y) {
        const SegmentNode* const* in = map.row(y);
        std::uint8_t* out = work.row(y);
        // The work matrix holds the inverted labels (drop 255, keep 0). An
        // undecided pixel is 127 here, so that it comes back as 255 - 127 =
        // 128 in the mask: the same value the direct path writes, whether
        // or not the parameters ask for a blur or contrast.
        for (std::int64_t x = 0; x < w; ++x)
            out[x] = in[x]->tree == kDropTree ? 255 : in[x]->tree == kKeepTree ? 0 : 255 - kUndecidedValue;
        if (Progress(1))
            return false;
    }
    qCDebug(lcFilter, "Step1::MarkBySegmentation(): ended\n");
    return true;
}

bool BlurAlpha(DataChannel& mask, const SegmentMap& map)
{
    const Step1Params& params = step1Params();
    ProgressData* progress = CurrentProgress();
    const IRect whole(0, 0, mask.width(), mask.height());
    if (params.alphaBlur == 0 && params.alphaContrast == 0) {
        // Nothing to soften: the labels go straight into the mask tiles.
        TileWriteSegmentAlpha(whole, map, mask, progress);
        return !DataStorage::isCancelled(progress);
    }

    MatrixDynamic<std::uint8_t> work;
    if (!MarkBySegmentation(work, map))
        return false;
    qCDebug(lcFilter, "Step1::BlurAlpha(): started...\n");
    // The contrast curve belongs to the blur: without a radius the labels
    // pass through the work matrix unchanged.
    if (params.alphaBlur != 0) {
        const int r = params.alphaBlur;
        // A negative radius makes no kernel (a length error leaves the run
        // as an exception); the parameter readers never store one.
        const std::vector<float> kernel = MaskBlur::MakeBlurKernel(2 * r + 1, 3.0f);
        if (!MaskBlur::BlurMatrix(work, kernel, &Progress))
            return false;
        if (params.alphaContrast != 0) {
            if (!MaskBlur::ApplyContrast(work, MaskBlur::MakeContrastTable(params.alphaContrast), &Progress))
                return false;
            qCDebug(lcFilter, "Step1::BlurAlpha(): ended 2\n");
        } else {
            qCDebug(lcFilter, "Step1::BlurAlpha(): ended 1\n");
        }
    }
    TileWriteAlphaMatrix(whole, work, mask, progress);
    return !DataStorage::isCancelled(progress);
}

} // namespace Ilvex::Step1
