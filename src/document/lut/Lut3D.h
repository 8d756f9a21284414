#pragma once

// A two-stage colour LUT: three 1D curves (one per channel), then a cube of
// RGB outputs indexed by RGB input, each stage with an optional linear
// rescaling of its input. Shared between document versions, the adjustment
// layers that name it, the LUT editor and the file readers through a
// reference-counted pointer; an object that a renderer may read is never
// changed while shared.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace Ilvex {
class SettingsGroupRO;
class SettingsGroupRW;
} // namespace Ilvex

namespace Ilvex::Document {

// Where a LUT came from, which decides how it is written back.
enum LutFileKind : std::int32_t {
    LutFileKind_3dl = 1,
    LutFileKind_CubeDomain = 2, // ".cube" with TITLE or DOMAIN keywords
    LutFileKind_CubeRange = 3,  // ".cube" with input-range keywords or none
};

// The header of a grid as the lookups read it: nodes per axis, floats per
// node and one stride per axis, innermost (blue) first.
struct LutGridView {
    std::int32_t size = 0;
    std::int32_t components = 0;
    std::int32_t strides[9] = {};
};

// Fills size, components and the first `axes` strides of a view.
void ComputeGridStrides(LutGridView& view, std::int32_t size, std::int32_t axes, std::int32_t components);

// The cube of the 3D stage: the node for input (r, g, b) starts at float
// 3·((r·n + g)·n + b) and holds red, green, blue; red is the slowest axis.
struct LutGrid {
    std::uint32_t axes = 0;
    LutGridView view;
    std::vector<float> data;

    LutGrid() = default;
    // Zeroed data of components × size^axes floats.
    LutGrid(std::int32_t size, std::int32_t axes, std::int32_t components);

    std::int32_t size() const { return view.size; }
    void swap(LutGrid& other) noexcept;
};

class cLUT_1D3_3D {
public:
    cLUT_1D3_3D();

    // size1D = n, apply1D off; the identity ramp i / (n − 1) in all three
    // curves (a single entry holds 0); n < 1 empties them.
    void Reset1D(int n);
    // A new grid of n nodes per axis when the size changes, apply3D off,
    // every node (r, g, b) holding (r, g, b) / (n − 1) (a single node
    // holds 0).
    void Reset3D(int n);

    // The same mapping as far as the stages used (stageFlags) go, every
    // float within 1e-6: two LUTs without red curve and grid data are equal;
    // different bits 0 or 1 of stageFlags differ; for each used stage the
    // domain and apply flags and data lengths, the rescaling when domain is
    // set and the curves or grid when apply is set must match.
    bool IsEqual(const cLUT_1D3_3D& other) const;

    // Whether the red curve or the grid holds anything.
    bool HasData() const { return !curves[0].empty() || !grid.data.empty(); }

    // One RGB triple through the stages; input and output may be one array.
    void MapInput(const float input[3], float output[3], bool trilinear) const;

    // Tetrahedral and trilinear interpolation in a grid; the input is read
    // completely before the first output is written. Inputs are expected
    // non-negative; values at or above 1 use the last node.
    static void Lookup3D(const LutGridView& grid, const float input[3], float* output, const float* nodes);
    static void Lookup3DTrilinear(const LutGridView& grid, const float input[3], float* output, const float* nodes);

    std::int32_t fileKind = LutFileKind_3dl;
    std::int32_t stageFlags = 3; // bit 0: 1D stage used, bit 1: 3D stage used
    std::vector<float> curves[3];
    std::int32_t size1D = 0;
    bool apply1D = false;
    bool domain1D = false;
    float scale1D[3] = {1.0f, 1.0f, 1.0f};
    float offset1D[3] = {0.0f, 0.0f, 0.0f};
    LutGrid grid;
    bool apply3D = false;
    bool domain3D = false;
    float scale3D[3] = {1.0f, 1.0f, 1.0f};
    float offset3D[3] = {0.0f, 0.0f, 0.0f};
    QString message; // why the last read of the LUT's file failed
};

using LutPtr = std::shared_ptr<cLUT_1D3_3D>;

// What names and describes a LUT: the 3D LUT adjustment's parameters and the
// value of each library entry. Copies share the LUT object.
struct Lut3DParams {
    QString name; // file name with extension; product LUTs begin with "."
    QString title;
    QString copyright;
    QString createdBy;
    QStringList comments;
    QByteArray editorData; // the LUT editor's grid description
    std::int32_t editCount = 0; // nonzero: differs from its file
    LutPtr lut;
    bool trilinear = false; // 3D interpolation: trilinear, else tetrahedral

    // Only the key "Name" is stored; reading it also clears editCount.
    void WriteName(SettingsGroupRW& group) const;
    void ReadName(const SettingsGroupRO& group);
};

} // namespace Ilvex::Document
