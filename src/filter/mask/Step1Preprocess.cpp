/*
 * Prepares the first step's input: Preprocess converts the source layer into a three-colour
 * working plane, denoises it, starts the colour model fits and then builds the segments and the
 * edges between them. BuildSegments goes from the plane to a gradient, from the gradient to
 * segments and their map, and then back to the plane for the segments' average colours. Each stage
 * reads what the one before it wrote, so the order is fixed. The results are shared through impl,
 * whose flag is set once the last stage has succeeded. Cancellation is checked between the stages
 * and ends the run with false.
 */
#include "filter/mask/Step1.h"
#include "filter/Logging.h"

#include "filter/mask/DataUtils.h"
#include "filter/mask/Step1Energy.h"
#include "filter/mask/PlaneConvert.h"
#include "filter/mask/TileJob.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/layers/Layer.h"
#include "document/workspace/WorkSpace.h"

#include <QtGlobal>

#include <memory>

namespace Ilvex::Step1 {

using namespace VelistromStep1;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;
using DataStorage::ProgressData;
using DataStorage::TileSize;
using MaskJobs::forEachTile;
using MaskJobs::forEachTileOnPool;
using MaskJobs::StageSteps;
using MaskJobs::TileSteps;

namespace {

// The position in this array is also the index of the channel and tile arrays below.
// TileSumSegmentColors hands its tiles to sumSegmentRow by position, so another order here would
// change which colour reaches which argument.
constexpr ChannelId kColours[3] = {ChannelId_Red, ChannelId_Green,
                                   ChannelId_Blue};
constexpr std::uint32_t kWorkingMask = channelBit(ChannelId_Red)
                                       | channelBit(ChannelId_Green)
                                       | channelBit(ChannelId_Blue);

// The working plane's colour channels; null when one is missing or not
// 8-bit.
bool colourChannels(const PixelPlane& plane, const DataChannel* out[3])
{
    for (int c = 0; c < 3; ++c) {
        out[c] = plane.channel(kColours[c]);
        // On failure out is only partly filled, and its last entry may be null or of another type,
        // so callers must not use it after false.
        if (!out[c] || out[c]->type() != DataStorage::ChannelType_UInt8)
            return false;
    }
    return true;
}

} // namespace

bool TileGradient(const IRect& rect, const PixelPlane& plane, GradientMatrix& gradient, ProgressData* progress)
{
    // With a missing channel or a gradient of another size nothing is written, and the result is
    // still true unless the run was cancelled. True therefore doesn't prove that the gradient was
    // filled.
    const DataChannel* channels[3];
    if (!colourChannels(plane, channels) || gradient.width() != plane.width() || gradient.height() != plane.height())
        return !DataStorage::isCancelled(progress);
    const int w = plane.width(), h = plane.height();
    // Each tile's gradient from its pixels and their neighbours alone: the
    // tiles run on the pool.
    return forEachTileOnPool(rect, plane.size(), progress, [&] {
        struct Chunk
        {
            DataStorage::TileNeighbours tiles[3];
        };
        // The readers belong to the worker returned below, because switchTo moves them to another
        // tile and workers sharing one set would disturb each other. The shared pointer keeps them
        // alive after this outer lambda has returned.
        auto chunk = std::make_shared<Chunk>(Chunk{{DataStorage::TileNeighbours(*channels[0]),
                                                    DataStorage::TileNeighbours(*channels[1]),
                                                    DataStorage::TileNeighbours(*channels[2])}});
        return [&, chunk](const IPoint& pos, const IRect& area) {
            auto& tiles = chunk->tiles;
            for (auto& t : tiles)
                t.switchTo(pos);
            const int x0 = pos.x * TileSize, y0 = pos.y * TileSize;
            // Columns relative to the tile: in tile column 2, an area starting at plane column 2 *
            // TileSize + 5 has lx = 5.
            const int lx = area.left - x0, n = area.width();
            const int lxEnd = lx + n; // one past the last column, tile coordinates
            for (int y = area.top; y < area.bottom; ++y) {
                const int ly = y - y0;
                int* out = gradient.row(y) + area.left;
                // The passes for the three channels share this output row, so it has to start from
                // zero rather than from what the matrix held.
                std::fill(out, out + n, 0);
                for (const DataStorage::TileNeighbours& t : tiles) {
                    const std::uint8_t* mid = t.centre.data() + ly * TileSize + lx;
                    const std::uint8_t* above = mid;
                    // In the plane's top row the pixel stands in for its own missing neighbour. In
                    // the first row of any lower tile, the neighbour is in the last row of the
                    // tile above, which starts at (TileSize - 1) * TileSize.
                    if (y > 0)
                        above = ly > 0 ? mid - TileSize : t.above.data() + (TileSize - 1) * TileSize + lx;
                    const std::uint8_t* below = mid;
                    // The test is against the plane's height because the plane may end in the
                    // middle of a tile. Its last row then uses itself instead of the unused tile
                    // row below.
                    if (y + 1 < h)
                        below = ly + 1 < TileSize ? mid + TileSize : t.below.data() + lx;
                    std::uint8_t before = mid[0];
                    // Tile rows lie directly behind one another, so at lx = 0 mid[-1] would be the
                    // last pixel of the previous row. The true neighbour is the last pixel of the
                    // same row in the left tile.
                    if (area.left > 0)
                        before = lx > 0 ? mid[-1] : t.left.data()[ly * TileSize + TileSize - 1];
                    std::uint8_t after = mid[n - 1];
                    // The comparison is with the plane's width, not with rect, so a partial rect
                    // still sees the real pixel beyond its right edge. When the area ends at the
                    // tile's edge, that pixel is the first of the same row in the right tile.
                    if (area.right < w)
                        after = lxEnd < TileSize ? mid[n] : t.right.data()[ly * TileSize];
                    addGradientRow(out, above, mid, below, before, after, n);
                }
            }
        };
    }, TileSteps::OwnTotal);
}

bool TileSumSegmentColors(const IRect& rect, const PixelPlane& plane, const SegmentMap& map, ProgressData* progress)
{
    const DataChannel* channels[3];
    if (!colourChannels(plane, channels) || map.width() != plane.width() || map.height() != plane.height())
        return !DataStorage::isCancelled(progress);
    DataChannel::TileReadOnly tiles[3] = {DataChannel::TileReadOnly(*channels[0]),
                                          DataChannel::TileReadOnly(*channels[1]),
                                          DataChannel::TileReadOnly(*channels[2])};
    // The tiles are not put on the pool here: one set of readers serves them all, and a segment
    // may have pixels in several tiles, so parallel rows could update the same segment at once.
    return forEachTile(rect, plane.size(), progress, [&](const IPoint& pos, const IRect& area) {
        for (auto& t : tiles)
            t.switchTo(pos);
        const int x0 = pos.x * TileSize, y0 = pos.y * TileSize;
        const int offset = area.left - x0;
        for (int y = area.top; y < area.bottom; ++y) {
            // One index serves all three colours, as their tiles are laid out alike. Row 3 of the
            // tile with offset 5 gives 3 * TileSize + 5.
            const int at = (y - y0) * TileSize + offset;
            sumSegmentRow(map.row(y) + area.left, tiles[0].data() + at, tiles[1].data() + at, tiles[2].data() + at,
                          area.width());
        }
    }, TileSteps::OwnTotal);
}

bool BuildSegments(SegmentList& segments, SegmentMap& map, const PixelPlane& plane, ProgressData* progress)
{
    DataStorage::ProgressStage stage(progress);
    StageSteps steps(progress);
    steps.add("Gradient", 0.3);
    steps.add("Truncate", 0.1);
    steps.add("Toboggan", 0.5);
    steps.add("Summing", 0.1);
    steps.add("Average", 0.1);
    const std::int64_t w = plane.width(), h = plane.height();

    GradientMatrix gradient(w, h);
    steps.begin("Gradient");
    // The return value is dropped and the cancel flag asked directly, which is the only reason for
    // false that matters here.
    TileGradient(plane.rect(), plane, gradient, progress);
    if (DataStorage::isCancelled(progress))
        return false;

    steps.begin("Truncate");
    if (!truncateGradient(gradient, progress))
        return false;

    steps.begin("Toboggan");
    if (!tobogganSegments(gradient, segments, map, progress))
        return false;
    // No later stage reads the gradient, so its w x h integers are not held through the summing.
    gradient = GradientMatrix();

    steps.begin("Summing");
    TileSumSegmentColors(plane.rect(), plane, map, progress);
    // A cancelled pass has summed only some of the tiles, so averaging must not follow it.
    if (DataStorage::isCancelled(progress))
        return false;

    steps.begin("Average");
    if (!averageSegmentColors(segments, progress))
        return false;
    return !DataStorage::isCancelled(progress);
}

bool GatherSegmentEdges(SegmentEdgeList& edges, const SegmentMap& map, ProgressData* progress)
{
    DataStorage::ProgressStage stage(progress);
    if (gatherSegmentEdges(edges, map, progress))
        return true;
    // The plain routine gives false for a cancel and for a failed
    // allocation alike; only the latter is a message for the user.
    if (!DataStorage::isCancelled(progress))
        ReportError(QStringLiteral("Step1::GatherSegmentEdges(): Exception throwed"));
    return false;
}

// Once the old results are dropped, impl.flags stays 0 until every stage has finished, so a
// cancelled or failed run never looks prepared. A run that finds no pixels returns before that
// point and leaves the earlier results and their flag as they were.
bool Preprocess(Impl& impl, DataUtils& data)
{
    ProgressData* progress = CurrentProgress();
    DataStorage::ProgressStage stage(progress);
    StageSteps steps(progress);
    steps.add("makeRgb", 0.1);
    steps.add("Denoise", 0.1);
    steps.add("Segments", 0.4);
    steps.add("Edges", 0.5);

    qCDebug(lcFilter, "Step1::Preprocess() started...\n");

    steps.begin("makeRgb");
    const DataStorage::PixelPlane* pixels = nullptr;
    if (Document::WorkSpace* workspace = data.workspace())
        if (const Document::DocumentData::ptr_t& document = workspace->GetDocument())
            if (const Document::Layer::ptr_t& layer = document->FindLayer(data.sourceLayerId))
                pixels = layer->GetPixels();
    if (!pixels) {
        // Without the image there is nothing to segment; the run reports
        // that the image was not prepared.
        qWarning("Step1::Preprocess(): no source layer %d: Image not preprocessed\n", data.sourceLayerId);
        return false;
    }
    // The segments and edges no longer describe the plane about to be
    // replaced, nor do fits made from it.
    impl.flags = 0;
    // Destroying the old fits waits for their thread to stop. This has to happen before the swap
    // below, which would replace the plane while that thread reads it.
    impl.fits.reset();
    if (progress)
        progress->setTotal(1);
    {
        auto working = std::make_unique<PixelPlane>(kWorkingMask, DataStorage::ChannelType_UInt8, pixels->size());
        if (impl.plane)
            impl.plane->swap(*working);
        else
            impl.plane = std::move(working);
        // Swapping keeps an existing plane object at its address and gives it the fresh channels;
        // the old contents go with working at the end of this block. The conversion therefore
        // writes into impl.plane, which has the source's size.
        MaskJobs::convertOnPool(*impl.plane, *pixels, pixels->rect());
    }
    // One counted step, so the stage's share is finished.
    if (progress)
        progress->step();
    if (DataStorage::isCancelled(progress))
        return false;

    steps.begin("Denoise");
    // Denoising changes the plane in place, so it must end before the fits start reading. If the
    // strokes are missing, not 8-bit or of another size, no fits are made and the run goes on
    // without them.
    if (!DataUtils::Denoise(*impl.plane, progress) || DataStorage::isCancelled(progress))
        return false;
    // The plane is final: the colour models are fitted from here on while
    // the segments are built.
    if (const DataChannel* strokes = data.strokesPyramid.channel(ChannelId_Indexed))
        if (strokes->type() == DataStorage::ChannelType_UInt8 && strokes->size() == impl.plane->size())
            impl.fits = std::make_unique<ModelFits>(*impl.plane, *strokes);
    qCDebug(lcFilter, "Step1::Preprocess(): +1\n");

    steps.begin("Segments");
    impl.flags = 0;
    // The links point into the segments about to be replaced.
    impl.edges.clear();
    // The fits may be running beside this, so from here on the plane may only be read. They don't
    // depend on the segments and stay in impl if this stage fails.
    if (!BuildSegments(impl.segments, impl.segmentMap, *impl.plane, progress) || DataStorage::isCancelled(progress))
        return false;
    qCDebug(lcFilter, "Step1::Preprocess(): +2\n");

    steps.begin("Edges");
    // The edges refer to the segments reached through the map, so they have to be gathered again
    // whenever the segments are rebuilt.
    if (!GatherSegmentEdges(impl.edges, impl.segmentMap, progress) || DataStorage::isCancelled(progress))
        return false;

    impl.flags = Preprocessed;
    qCDebug(lcFilter, "Step1::Preprocess() ended: %lld segments, %lld edges\n", static_cast<long long>(impl.segments.size()),
             static_cast<long long>(impl.edges.size()));
    return true;
}

} // namespace Ilvex::Step1
