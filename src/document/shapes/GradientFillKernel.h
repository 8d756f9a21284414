#pragma once

// The per-pixel gradient writer behind FillGradient: one object per fill,
// over the sample types of the mask channel (M) and of the plane (P), each
// one of uint8_t, uint16_t, float and double. Only the sixteen pairs are
// instantiated (in GradientFillKernel.cpp); callers go through FillGradient.

#include "document/gradient/GradientData.h"
#include "document/shapes/GradientFill.h"

#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/pixel/PixelFormat.h"

#include <optional>
#include <vector>

namespace Ilvex::Document {

template <class M, class P>
class tGradientFill {
public:
    // Prepares the stop colours in the plane's format and profile, the
    // direction and the cursors; the plane's channels are taken for
    // overwriting here.
    tGradientFill(DataStorage::PixelPlane& plane, const GradientData& gradient, const GradientGeometry& geometry,
                  const DataStorage::DataChannel* mask, int level);
    tGradientFill(const tGradientFill&) = delete;
    tGradientFill& operator=(const tGradientFill&) = delete;
    ~tGradientFill();

    // Fills the region rectangle by rectangle; stops when cancelled.
    void Run(const RectRegion& region, DataStorage::BaseProgressData* progress);

private:
    void FillRect(const IRect& rect, DataStorage::BaseProgressData* progress);
    void FillTiles(const IRect& rect, DataStorage::BaseProgressData* progress);
    // 0: skip the tile, 1: every pixel, 2: the pixels whose mask is set.
    int BeginTile(int tileX, int tileY, const IRect& area, DataStorage::BaseProgressData* progress);
    // Inlined into the tile walk: the call per pixel costs more than it
    // saves in code size.
    [[gnu::always_inline]] inline void FillPixel(int position);
    [[gnu::always_inline]] inline double ParameterAt(double x, double y) const;
    void FindSegment(double t);
    static P Quantise(double v);

    std::vector<GradientPoint> stops_;
    int n_ = 0;
    GradientGeometry geometry_;
    float smooth_ = 0.0f;
    float scale_ = 1.0f;
    double ox_ = 0.0, oy_ = 0.0;
    double length_ = 0.0;
    double ux_ = 0.0, uy_ = 0.0;
    double baseAngle_ = 0.0;
    double acrossScale_ = 1.0; // radial: 1 / Aspect; 1 takes the circle's own arithmetic
    bool degenerate_ = false; // no direction: t = 0 everywhere
    int k_ = 0;
    int alphaIndex_ = -1;
    std::vector<P> table_; // n_ rows of k_ samples
    std::vector<DataStorage::DataChannel::TileReadWrite> cursors_;
    std::vector<P*> rows_; // the current tile's data per cursor
    const DataStorage::DataChannel* mask_ = nullptr;
    std::optional<DataStorage::DataChannel::TileReadOnly> maskCursor_;
    const M* maskData_ = nullptr;
    int tilesX_ = 0;
    int originX_ = 0, originY_ = 0;
    int segment_ = -1;
    int c0_ = 0, c1_ = 1, a0_ = 0, a1_ = 1;
    bool someColorDisabled_ = false;
    bool someOpacityDisabled_ = false;
};

} // namespace Ilvex::Document
