#pragma once

// The grid of 128 x 128 textures through which the GPU view shows the
// visible part of one level of an image pyramid. On each paint the owning
// draw item asks the grid to follow the view; the grid uploads changed cells
// within a time budget it measures itself, nearest to the focus first, and
// recycles the textures of cells that scroll away for cells that scroll in.
// Tile pixels come from a cache entry shared by every grid showing the same
// pyramid with the same channel choice, converted to the monitor profile.
// GUI thread only, with the viewport's context current.

#include "cmm/profile/Profile.h"
#include "datastorage/base/Rect.h"
#include "datastorage/base/RefCounted.h"
#include "gpu/texture/Texture.h"

#include <QTransform>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Ilvex::CMM {
class cProcessing;
class cXForm;
} // namespace Ilvex::CMM

namespace Ilvex {
class RectRegion;
} // namespace Ilvex

namespace Ilvex::DataStorage {
class DataPyramid;
} // namespace Ilvex::DataStorage

namespace Ilvex::GPU {

class cTextureGrid {
public:
    // Shared per pyramid and channel choice (gpu/grid/CacheEntry.h).
    struct sCacheEntry;
    using EntryPtr = SharedPtr<sCacheEntry>;

    struct sNodeInfo {
        int flags = 0; // bit 0 uploaded, bit 1 drawn since the geometry was last computed
        std::unique_ptr<cTexture> texture;
        // Viewport positions of the content's corners: (left, top), (right,
        // top), (right, bottom), (left, bottom).
        float corners[4][2] = {};
        IRect bounds{0, 0, 0, 0}; // integer viewport bounds; empty outside the level
        int contentWidth = 0;     // the cell's part of the level, at most 128
        int contentHeight = 0;
    };

    struct sQueueEntry {
        int key = 0;
        IRect cell;             // the cell's rect in level pixels
        sNodeInfo* node = nullptr;
    };

    // Microseconds of a steady clock; tests install their own.
    using Clock = std::function<std::int64_t()>;

    cTextureGrid();
    ~cTextureGrid();
    cTextureGrid(const cTextureGrid&) = delete;
    cTextureGrid& operator=(const cTextureGrid&) = delete;

    // Finds or makes the shared cache entry when one must be looked up; true
    // when there is an entry whose pyramid has levels and whose format is
    // not 8.
    bool UpdateCacheEntry(DataStorage::DataPyramid* pyramid, int channelMask, const CMM::cProfile::ptr_t& monitor);
    // Follows the view; the number of nodes still to upload.
    int Update(const IRect& cellRect, int level, double zoomX, double zoomY, const QTransform& transform,
               int minMode, int magMode, bool monotone);
    void CollectDirtyRects(RectRegion& out, const IRect& clip);
    void InvalidateTextures(int changeId);
    void UpdateTextures(int changeId);
    void ReleaseGPUResources();
    bool HasGPUResources() const;
    bool IsValid() const;
    bool IsProfileIndependent() const;
    int GetTextureFormat() const;

    // The nodes, row by row over the cell range; the draw pass reads them.
    const IRect& GetCellRect() const { return cellRect_; }
    std::vector<sNodeInfo>& Nodes() { return nodes_; }
    int GetLevel() const { return level_; }
    int GetPending() const { return pending_; }
    int GetBudget() const { return budget_; }
    const EntryPtr& GetEntry() const { return entry_; }

    // Replaces the clock of every grid (null restores the steady clock).
    static void SetClock(Clock clock);

    // The process-wide list of entries (see the cache entry).
    static EntryPtr FindCacheEntry(DataStorage::DataPyramid* pyramid, std::uint32_t mask);
    static void DropCacheEntry(EntryPtr& entry);

    // The converter that turns tile pixels of the transform's input layout
    // into texture pixels, running the transform (source profile to monitor
    // profile) on every pixel. With an extra (alpha) channel in the input
    // the texture layout is blue, green, red, alpha, else blue, green, red;
    // the transform's output code must be that layout. Inputs: Lab, Gray,
    // RGB or CMYK in 8 bits, 16 bits or float, each with or without one
    // extra channel, and the 8-bit blue, green, red, alpha layout itself
    // (the palette of an indexed image, converted in place).
    //
    // Null for a null transform, a transform without pixel operation, another
    // colour space, or an input or output code that no converter reads or
    // writes exactly (other orders, more extras); the grid then shows the
    // tiles without colour conversion. The converter holds one reference to
    // the transform.
    static SharedPtr<CMM::cProcessing> CreateTextureProcessing(const SharedPtr<CMM::cXForm>& xform);

private:
    friend struct TextureGridAccess; // tests drive the steps below without a cache entry

    // Update after the entry check: follows the view over a level of the
    // given extent and uploads within the budget.
    int Follow(const IRect& levelRect, const IRect& cellRect, int level, double zoomX, double zoomY,
               const QTransform& transform, int minMode, int magMode, bool monotone);
    void Layout(const IRect& cellRect, const IRect& levelRect, int level, double zoomX, double zoomY,
                const QTransform& transform, int minMode, int magMode);
    void ComputeNodeGeometry();
    void BuildUploadQueue(int focusX, int focusY);
    void UploadNode(sNodeInfo& node, const IRect& cell, int minMode, int magMode, bool monotone);
    // The node's cell in level pixels, clipped to the level.
    IRect CellOf(int index) const;
    static std::int64_t Now();

    IRect levelRect_{0, 0, 0, 0};
    IRect cellRect_{0, 0, 0, 0};
    int level_ = -1;
    double zoomX_ = 0;
    double zoomY_ = 0;
    IRect viewBounds_{0, 0, 0, 0};
    QTransform transform_;
    int minMode_ = 3; // none yet
    int magMode_ = 0;
    std::vector<sNodeInfo> nodes_;
    int pending_ = 0;
    std::vector<sQueueEntry> queue_;
    int budget_ = -1;
    bool needsEntry_ = true;
    int pendingChangeId_ = -1;
    EntryPtr entry_;
};

} // namespace Ilvex::GPU
