/*
 * Holds the grid, its colour model and the key flags together: a path that replaces the offsets
 * also recomputes the flags from them. Table computation, grid fitting and JSON reading are left
 * to the free PolarGrid functions, called with the widget's own converter. The changes made here
 * are announced with currNodeChanged, not valueChanged.
 */
#include "document/lut/editor/PolarView.h"

#include "document/lut/Lut3D.h"

PolarView::PolarView(QWidget* parent) : QWidget(parent), grid_(8, 8)
{
    keys_ = PolarGridRecoverKeys(grid_);
}

PolarView::~PolarView() = default;

void PolarView::setGrid(eColorSpace model, const Grid& grid)
{
    // grid() hands out a reference to grid_, so a caller may pass the view's own grid back; it is
    // then not assigned to itself.
    if (&grid != &grid_)
        grid_ = grid;
    keys_ = PolarGridRecoverKeys(grid_);
    colorSpace_ = model;
    emit currNodeChanged();
    update();
}

void PolarView::setGridSize(int sectors, int circles)
{
    if (sectors == this->sectors() && circles == this->circles())
        return;
    grid_ = Grid(sectors, circles);
    keys_ = PolarGridRecoverKeys(grid_);
    update();
    emit currNodeChanged();
}

void PolarView::resetGrid()
{
    const std::int64_t count = grid_.width() * grid_.height();
    bool zero = true;
    for (std::int64_t i = 0; i < count && zero; ++i)
        zero = grid_.data()[i] == GridPoint{};
    if (zero)
        return;
    grid_.fill(GridPoint{});
    keys_ = PolarGridRecoverKeys(grid_);
    update();
    emit currNodeChanged();
}

bool PolarView::makeLUTbyOffs(eColorSpace model, const Grid& grid, std::vector<float>& table, int n) const
{
    return PolarGridMakeLut(converter_, int(model), grid, table, n);
}

bool PolarView::makeGridFromLut(const Ilvex::Document::LutGrid& lut)
{
    eColorSpace model = colorSpace_;
    Grid grid;
    if (!PolarGridFromLut(converter_, lut, model, grid))
        return false;
    // Reached after a successful fit, so a failed one leaves model, offsets and flags as they
    // were.
    setGrid(model, grid);
    return true;
}

void RestorePolarGrid(PolarView& view, bool isNew, const QByteArray& editorData,
                      const Ilvex::Document::LutGrid& editLut, int& jsonColorSpace, PolarView::Grid& jsonGrid)
{
    if (isNew)
        return;
    if (!editorData.isEmpty()) {
        PolarView::eColorSpace model = PolarColorSpace_HSL;
        PolarView::Grid grid;
        if (PolarGridFromJson(editorData, model, grid)) {
            jsonColorSpace = int(model);
            jsonGrid = grid;
            view.setGrid(model, grid);
            return;
        }
    }
    // Also reached when the JSON is present but invalid; jsonColorSpace and jsonGrid then keep the
    // caller's values.
    view.makeGridFromLut(editLut);
}
