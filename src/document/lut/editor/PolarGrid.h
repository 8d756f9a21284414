#pragma once

// The LUT editor's polar grid without its widget: S sectors by K circles of
// node offsets laid over the colour wheel of one model, its JSON text (the
// editor block of LUT files), the 3D table it describes and the grid that
// best describes an existing table. Row c, column s of the matrix is circle
// c, sector s; row 0 is the centre. Offsets are in wheel units (the outer
// circle has radius 1, y grows downwards); z in −1..1 darkens or brightens.

#include "datastorage/base/Matrix.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <vector>

class PolarColorConverter;

namespace Ilvex::Document {
class cLUT_1D3_3D;
struct LutGrid;
} // namespace Ilvex::Document

struct PolarGridPoint {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    bool operator==(const PolarGridPoint&) const = default;
};

using PolarGridMatrix = Ilvex::Detail::MatrixDynamic<PolarGridPoint>;

// Colour model ids of the grid; the converter's model index is id − 1.
enum PolarColorSpace : int {
    PolarColorSpace_HSL = 1,
    PolarColorSpace_HSV = 2,
    PolarColorSpace_HSI = 3,
    PolarColorSpace_Lab = 4,
    PolarColorSpace_YUV = 5,
    PolarColorSpace_AHSL = 6,
    PolarColorSpace_HCY = 7,
};

// Id to name ("HSL" ... "HCY"); the names are also the JSON values.
const std::map<int, QString>& PolarColorSpaceNames();

// The converter's index of a model id, −1 outside 1..7.
int PolarModelIndex(int colorSpace);

// A chroma of 1 lies at this radius of the wheel.
inline constexpr float kPolarChromaScale = 0.86f;

// Compact JSON, keys in ascending order. A model outside the table throws
// std::out_of_range; an empty grid gives an empty array.
QByteArray gridToJson(PolarColorSpace model, const PolarGridMatrix& grid);

// Reads the text written above; false (model and grid untouched) for
// anything that is not a valid grid: 4..32 sectors, 4..12 circles and as many
// circles as sectors up to 12 sectors, exactly S · K elements, components
// finite within −3..3, and no key named twice in one object.
bool PolarGridFromJson(const QByteArray& json, PolarColorSpace& model, PolarGridMatrix& grid);

// Fills table (3 n³ floats, blue fastest) with the colours the grid moves
// each node's input to; a grid of zeros gives the identity and false. From
// 71 nodes per axis the red slices spread over at most maxThreads threads
// (0: the pool's default). The result is not clamped.
bool PolarGridMakeLut(const PolarColorConverter& converter, int model, const PolarGridMatrix& grid,
                      std::vector<float>& table, int n, unsigned int maxThreads = 0);

// Base position of circle c, sector s in wheel units: radius c / (K − 1),
// angle s · 2π / S counter-clockwise on screen; z is 0.
PolarGridPoint PolarGridBase(int circle, int sector, int sectors, int circles);

// Where the grid moves the wheel point at (angle, radius) (no chroma scale):
// the displaced position in x, y and the level in z; false when the point's
// cell has no moved corner (or the grid moves nothing).
bool PolarGridProbe(const PolarColorConverter& converter, const PolarGridMatrix& grid, float angle, float radius,
                    PolarGridPoint& displaced);

// The colour (0..1) that the table computation gives one input colour;
// the input itself when the grid leaves it.
void PolarGridMapColor(const PolarColorConverter& converter, int model, const PolarGridMatrix& grid,
                       const float in[3], float out[3]);

// The grid of Lab, YUV or HSL with 6..24 sectors that shows the largest
// displacement of the table's 3D stage; false when the table has not 3 n³
// floats or no candidate differs from the identity by more than 0.002.
bool PolarGridFromLut(const PolarColorConverter& converter, const Ilvex::Document::LutGrid& lut,
                      PolarColorSpace& model, PolarGridMatrix& grid);

// Offsets that differ from the straight line between their sector's key
// neighbours mark keys: one flag per node (node 0 the centre, node k ≥ 1
// circle (k − 1) / S + 1, sector (k − 1) mod S).
std::vector<bool> PolarGridRecoverKeys(const PolarGridMatrix& grid);
