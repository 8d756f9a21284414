#pragma once

// The LUT editor's polar grid widget: it owns the grid, its colour model and
// the converter, computes the 3D table the grid describes and derives a grid
// from an existing table.

#include "document/lut/editor/PolarColorConverter.h"
#include "document/lut/editor/PolarGrid.h"

#include <QWidget>

#include <vector>

namespace Ilvex::Document {
struct LutGrid;
} // namespace Ilvex::Document

class PolarView : public QWidget {
    Q_OBJECT

public:
    using eColorSpace = PolarColorSpace;
    using GridPoint = PolarGridPoint;
    using Grid = PolarGridMatrix;

    explicit PolarView(QWidget* parent = nullptr);
    ~PolarView() override;

    eColorSpace colorSpace() const { return colorSpace_; }
    const Grid& grid() const { return grid_; }
    int sectors() const { return int(grid_.width()); }
    int circles() const { return int(grid_.height()); }
    // Key flags per node (node 0 the centre).
    const std::vector<bool>& keyNodes() const { return keys_; }

    // Installs a model and a grid; the key nodes are recovered from the
    // offsets.
    void setGrid(eColorSpace model, const Grid& grid);
    // A zero grid of S sectors and K circles; nothing when both are already
    // so.
    void setGridSize(int sectors, int circles);
    // Every offset back to zero.
    void resetGrid();

    // Fills the LUT's table of n nodes per axis from the grid; true when
    // some offset is not zero.
    bool makeLUTbyOffs(eColorSpace model, const Grid& grid, std::vector<float>& table, int n) const;
    // Installs the grid that best describes the table; false leaves the view
    // unchanged.
    bool makeGridFromLut(const Ilvex::Document::LutGrid& lut);

    const PolarColorConverter& converter() const { return converter_; }

signals:
    void valueChanged();
    void currNodeChanged();

private:
    PolarColorConverter converter_;
    eColorSpace colorSpace_ = PolarColorSpace_HSL;
    Grid grid_;
    std::vector<bool> keys_;
};

// The grid of an opened LUT: for a LUT that is not new, the editor block's
// JSON when it reads (then also kept in jsonColorSpace and jsonGrid for the
// restore action), else the grid derived from the LUT's table. A new LUT
// keeps the view's grid.
void RestorePolarGrid(PolarView& view, bool isNew, const QByteArray& editorData,
                      const Ilvex::Document::LutGrid& editLut, int& jsonColorSpace, PolarView::Grid& jsonGrid);
