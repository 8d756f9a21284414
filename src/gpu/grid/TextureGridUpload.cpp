// The grid's texture content: filling a cell from the cache entry, and
// marking cells for another upload when the source or the GPU state changes.

#include "gpu/TextureGrid.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/processing/ProcessingDriver.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "gpu/grid/CacheEntry.h"

#include <algorithm>

namespace Ilvex::GPU {

namespace {

// Must equal the cell size CellOf uses in the layout code: textures are created at this size, and
// UpdateTextures turns pixels into cell indices with it.
constexpr int kCell = 128;

// Rounds towards positive infinity for a positive divisor: 129 / 128 gives 2, and -5 / 4 gives -1,
// because the division of the negated value truncates.
int CeilDiv(int v, int d)
{
    return v >= 0 ? (v + d - 1) / d : -((-v) / d);
}

} // namespace

void cTextureGrid::UploadNode(sNodeInfo& node, const IRect& cell, int minMode, int magMode, bool monotone)
{
    const int format = entry_ ? entry_->textureFormat : L8;
    cTexture& texture = *node.texture;
    cTexture::sLock lock;
    const IRect whole(0, 0, kCell, kCell);
    // A texture that is new, of another format or in a nonzero state is set up afresh; otherwise
    // its storage is kept and the whole cell is overwritten. Textures recycled by Layout pass
    // through the same test.
    if (!texture.IsCreated() || texture.Format() != format || texture.State() != 0) {
        texture.Setup(kCell, kCell, format, 1, false, minMode, magMode);
        if (!texture.Lock(lock, monotone ? 1 : 0))
            return;
    } else if (!texture.LockRect(lock, whole, 0)) {
        return;
    }

    const bool read = entry_ && entry_->ReadTile(level_, cell, lock.bits, lock.pitch);
    if (!read) {
        lock.mode = -666; // shows a wholly transparent cell
    } else if (monotone) {
        // The part of the texture beyond the level's edge takes the content's
        // first pixel, so a uniform cell stays a uniform texture.
        const int bpp = cTexture::BytesPerPixel(format);
        // A cell at the level's edge may hold 100 x 128 pixels; columns 100 to 127 are then
        // filled, starting 100 * bpp bytes into the row. The content size comes from
        // ComputeNodeGeometry, which must have run first.
        IRect rest[4];
        const int bands = DataStorage::subtractRect(whole, IRect(0, 0, node.contentWidth, node.contentHeight), rest);
        for (int i = 0; i < bands; ++i)
            DataStorage::fillElementRect(lock.bits + std::ptrdiff_t(rest[i].top) * lock.pitch + rest[i].left * bpp,
                                         lock.bits, bpp, rest[i].width(), rest[i].height(), lock.pitch);
    }
    texture.Unlock(lock);
    // Sets the uploaded bit and clears the drawn bit 2 at once, so CollectDirtyRects reports the
    // cell again until it is painted with its new content.
    node.flags = 1;
}

// Only reads the flags: a cell is reported on each call until DrawGridCells sets bit 2. Cells
// beyond the level have empty bounds and are passed over.
void cTextureGrid::CollectDirtyRects(RectRegion& out, const IRect& clip)
{
    for (const sNodeInfo& node : nodes_) {
        if (node.bounds.isEmpty() || (node.flags & 2))
            continue;
        const IRect r = node.bounds.intersected(clip);
        if (!r.isEmpty())
            out.add(r);
    }
}

// Textures are kept for refilling. With the queue empty, Follow uploads all cells in one pass
// unless Layout builds a new queue first.
void cTextureGrid::InvalidateTextures(int changeId)
{
    needsEntry_ = true;
    pendingChangeId_ = changeId;
    queue_.clear();
    pending_ = int(nodes_.size());
    for (sNodeInfo& node : nodes_)
        node.flags = 0;
}

void cTextureGrid::UpdateTextures(int changeId)
{
    if (!entry_ || !entry_->source || entry_->source->levelCount() < 1 || entry_->textureFormat == NoTexFormat) {
        needsEntry_ = true;
        pendingChangeId_ = changeId;
        return;
    }
    // While a new entry is due, the id waits for UpdateCacheEntry to hand it over; otherwise the
    // current entry takes it directly.
    if (needsEntry_)
        pendingChangeId_ = changeId;
    else
        entry_->SetChangeId(changeId);
    if (level_ < 0 || cellRect_.isEmpty())
        return;

    const int f = 1 << level_;
    const RectRegion changed = entry_->source->changedRegion();
    for (const IRect& r : changed) {
        // Left and top round down, right and bottom up, so partly touched pixels and cells count.
        // At level 2, x from 300 to 520 becomes 75 to 130 and covers cells 0 and 1.
        const IRect scaled(r.left / f, r.top / f, CeilDiv(r.right, f), CeilDiv(r.bottom, f));
        IRect cells(scaled.left / kCell, scaled.top / kCell, CeilDiv(scaled.right, kCell),
                    CeilDiv(scaled.bottom, kCell));
        // An empty rectangle on a cell border, such as 128 to 128, gives cells 1 to 1; widening it
        // still marks cell 1.
        if (cells.right <= cells.left)
            cells.right = cells.left + 1;
        if (cells.bottom <= cells.top)
            cells.bottom = cells.top + 1;
        cells = cells.intersected(cellRect_);
        for (int y = cells.top; y < cells.bottom; ++y)
            for (int x = cells.left; x < cells.right; ++x) {
                sNodeInfo& node =
                    nodes_[std::size_t((y - cellRect_.top) * cellRect_.width() + x - cellRect_.left)];
                // Cells already waiting are in pending_, so overlapping rectangles must not count
                // them twice.
                if (node.flags & 1) {
                    node.flags = 0;
                    ++pending_;
                }
            }
    }
}

// The texture objects stay with their nodes, so a later UploadNode can set them up again.
void cTextureGrid::ReleaseGPUResources()
{
    pending_ = int(nodes_.size());
    queue_.clear();
    for (sNodeInfo& node : nodes_) {
        node.flags = 0;
        node.texture->Release();
    }
}

bool cTextureGrid::HasGPUResources() const
{
    return std::any_of(nodes_.begin(), nodes_.end(),
                       [](const sNodeInfo& node) { return node.texture && node.texture->IsCreated(); });
}

} // namespace Ilvex::GPU
