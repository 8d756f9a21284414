/*
 * Draws a texture grid's uploaded cells into the viewport's widget, in a way chosen by the item
 * kind. The kind selects a begin call, made at once, and the matching tile and end functions,
 * which one shared loop then uses for every kind. The loop reads the quads and upload flags left
 * by the grid's layout and upload steps, so those must run before it. In return it marks the cells
 * it draws, which stops the grid from reporting them as dirty.
 */
#include "gpu/items/GridStage.h"

#include "datastorage/base/RectRegion.h"
#include "gpu/FastViewport.h"
#include "gpu/TextureGrid.h"
#include "gpu/widget/GPUWidget.h"

#include <vector>

namespace Ilvex::GPU {

// False means that no tile was drawn: no viewport or widget, an unknown kind, or a begin call that
// failed. Opacity matters only for kinds 1, 2 and 7.
bool DrawGridCells(FastViewport* viewport, cTextureGrid& grid, int kind, float opacity,
                   const RectRegion& paintRegion)
{
    if (!viewport)
        return false;
    GPUWidget* widget = viewport->GetWidget();
    if (!widget)
        return false;

    using TileFn = void (GPUWidget::*)(const sPointF[4], sPointF, int, int, cTexture&);
    using EndFn = void (GPUWidget::*)();
    // The tile functions share one signature, so the loop needs no switch; the begin calls differ
    // in their arguments and are made in the cases. A new kind must set all three from the same
    // family.
    TileFn tile = nullptr;
    EndFn end = nullptr;
    bool begun = false;
    switch (kind) {
    case 0:
        begun = widget->BeginImageOverPattern(viewport->GetPatternTexture(1));
        tile = &GPUWidget::DrawImageOverPatternTile;
        end = &GPUWidget::EndImageOverPattern;
        break;
    case 1:
        begun = widget->BeginPatternByAlpha(viewport->GetPatternTexture(2), opacity);
        tile = &GPUWidget::DrawPatternByAlphaTile;
        end = &GPUWidget::EndPatternByAlpha;
        break;
    case 2:
    case 7:
        begun = widget->BeginImage(grid.GetTextureFormat(), opacity);
        tile = &GPUWidget::DrawImageTile;
        end = &GPUWidget::EndImage;
        break;
    case 3:
        begun = widget->BeginAlphaGray();
        tile = &GPUWidget::DrawAlphaGrayTile;
        end = &GPUWidget::EndAlphaGray;
        break;
    case 4:
        begun = widget->BeginAlphaLevels();
        tile = &GPUWidget::DrawAlphaLevelsTile;
        end = &GPUWidget::EndAlphaLevels;
        break;
    case 5:
    case 6:
    case 8:
        // Kinds 6 and 8 weight the overlay by the texture's alpha, kind 5 by
        // its complement.
        begun = widget->BeginOverlay(viewport->GetPatternTexture(1), viewport->GetOverlayColor(), kind != 5);
        tile = &GPUWidget::DrawOverlayTile;
        end = &GPUWidget::EndOverlay;
        break;
    case 9:
        begun = widget->BeginContrastAlpha();
        tile = &GPUWidget::DrawContrastAlphaTile;
        end = &GPUWidget::EndContrastAlpha;
        break;
    default:
        return false;
    }
    // The end function is skipped here, as it belongs only to a begin that succeeded.
    if (!begun)
        return false;

    std::vector<cTextureGrid::sNodeInfo>& nodes = grid.Nodes();
    sPointF patternOrigin;
    // Every tile gets the first cell's top-left corner, even when that cell is not repainted, so
    // the pattern runs on across cell borders and keeps its place in a partial repaint.
    if (!nodes.empty())
        patternOrigin = sPointF{nodes.front().corners[0][0], nodes.front().corners[0][1]};

    for (cTextureGrid::sNodeInfo& node : nodes) {
        if (!paintRegion.intersects(node.bounds))
            continue;
        // A cell still waiting for its upload is left out and stays unmarked, so CollectDirtyRects
        // keeps reporting it.
        if (!(node.flags & 1) || !node.texture || node.texture->GLName() == 0)
            continue;
        // Set even if the region covers only part of the cell; a new upload or new geometry clears
        // it.
        node.flags |= 2;
        // Corners run top-left, top-right, bottom-right, bottom-left in cell space, the order
        // ComputeNodeGeometry stores. The content size goes along because edge cells fill only
        // part of their texture.
        const sPointF quad[4] = {{node.corners[0][0], node.corners[0][1]},
                                 {node.corners[1][0], node.corners[1][1]},
                                 {node.corners[2][0], node.corners[2][1]},
                                 {node.corners[3][0], node.corners[3][1]}};
        (widget->*tile)(quad, patternOrigin, node.contentWidth, node.contentHeight, *node.texture);
    }
    (widget->*end)();
    // Also true when no cell met the region.
    return true;
}

} // namespace Ilvex::GPU
