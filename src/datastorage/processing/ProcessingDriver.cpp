/*
 * Starts two-input runs and holds the type check and block geometry that the drivers of every
 * arity share. For inputs not aligned with the output's tiles, splitBlockByInputTiles takes one
 * cell off a block, lets subtractRect list what remains and recurses into those pieces. Nothing is
 * kept between calls; results go into the caller's array and counter.
 */
#include "datastorage/processing/ProcessingDriver.h"

#include "datastorage/processing/ProcessingDriverImpl.h"

namespace Ilvex::DataStorage {

namespace Detail {

void checkArgType(const BaseDataProcessing& processor, int index, ChannelType channelType)
{
    const ChannelType expected = processor.getArgType(index);
    if (expected != channelType)
        qFatal("Different type of argument%d ( DataChannel: %d, Function: %d )\n", index, int(channelType),
               int(expected));
}

} // namespace Detail

void applyProcessing2(BaseDataProcessing& processor, sProcessingTarget& target, const sProcessingSource& source1,
                      const sProcessingSource& source2, BaseProgressData* progress)
{
    const sProcessingSource* sources[2] = {&source1, &source2};
    Detail::runProcessing<2>(processor, target, sources, progress);
}

// The bands span a's full width and the side parts only the overlap's height, so pieces never
// overlap. For a = (0, 0, 100, 100) and b = (20, 30, 60, 200) the top, left and right pieces are
// written and 3 is returned.
int subtractRect(const IRect& a, const IRect& b, IRect out[4])
{
    if (a.isEmpty() || b.isEmpty() || a == b)
        return 0;
    if (!a.overlaps(b)) {
        out[0] = a;
        return 1;
    }
    const IRect i = a.intersected(b);
    int n = 0;
    if (a.top != i.top)
        out[n++] = IRect(a.left, a.top, a.right, i.top);
    if (a.left != i.left)
        out[n++] = IRect(a.left, i.top, i.left, i.bottom);
    if (a.right != i.right)
        out[n++] = IRect(i.right, i.top, a.right, i.bottom);
    if (a.bottom != i.bottom)
        out[n++] = IRect(a.left, i.bottom, a.right, a.bottom);
    return n;
}

void splitBlockByInputTiles(int inputs, const IRect& block, IRect* out, int& count, const IRect& clip,
                            const IRect* inputClip, const IPoint* delta)
{
    // The cell of the block's top-left sample: cut by the tile of every
    // input that holds that sample.
    IRect r = block;
    for (int k = 0; k < inputs && !r.isEmpty(); ++k) {
        const int px = block.left + delta[k].x;
        const int py = block.top + delta[k].y;
        const int tl = px & ~TileMask;
        const int tt = py & ~TileMask;
        // The input's tile, moved back to output coordinates. With delta.x = 10, a block from x =
        // 0 to 64 is cut at 54, where the input enters its next tile.
        const IRect span = IRect(tl, tt, tl + TileSize, tt + TileSize)
                               .intersected(inputClip[k])
                               .translated(-delta[k].x, -delta[k].y);
        r = r.intersected(span);
    }
    if (!r.isEmpty())
        r = r.intersected(clip);
    // Each input cuts a block at most once per axis, so two inputs give up to 3 x 3 = 9 cells.
    Q_ASSERT(count < maxBlocksPerTile(inputs));
    out[count++] = r;

    // The rest lies to the right of the cell and below it; each piece starts
    // a new cell at its own top-left corner.
    IRect pieces[4];
    // An empty r yields no pieces, which ends the recursion.
    const int n = subtractRect(block, r, pieces);
    for (int i = 0; i < n; ++i)
        splitBlockByInputTiles(inputs, pieces[i], out, count, clip, inputClip, delta);
}

} // namespace Ilvex::DataStorage
