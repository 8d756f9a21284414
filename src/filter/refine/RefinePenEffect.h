#pragma once

// The stroke effect of the refine pens: circular soft dabs along a stroke
// go into a private 16-bit coverage channel (strokeMask, 0 none, 65535
// full); the coverage is merged tile by tile into working copies of the red
// and blue marks, always from the marks' state at the stroke's start, so
// going over the same place twice within a stroke adds nothing beyond the
// stroke's own coverage. On the GUI thread (guiNotify) the changed tiles go
// into the pyramids of the owning ToolUtils, and every stroke that changed
// something becomes a history step.
//
// Threads: beginStroke, continueStroke and commitStroke run on the worker
// and touch only the channels, scratch, the tip and the regions; guiNotify
// runs on the GUI thread while the worker is blocked in its emission. The
// parameter table is shared and read and written only under `lock`.

#include "datastorage/base/Rect.h"
#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/DataChannel.h"
#include "filter/refine/RefineBrushTools.h"

#include <QMap>
#include <QMutex>

#include <cstdint>
#include <vector>

namespace Ilvex {

// The parameters of one stroke; the pens write {kind, size / 2, hard / 100,
// 0.2, 1, 0}. spacing is kept but the dab spacing follows radius, hardness
// and aspect.
struct StrokeParams {
    int kind = PenKind_Erase;
    float radius = 0.0f;
    float hardness = 0.8f;
    float spacing = 0.2f;
    float aspect = 1.0f;
    int angle = 0;
};

// The cached dab: a circle of full strength up to innerRadius with a
// smoothstep falloff to radius.
struct BrushTip {
    // Builds the samples for the full-strength radius x and the outer
    // radius c (aspect 1, angle 0 give a circle).
    void build(float x, float c);

    float aspect = 1.0f;
    float angle = 0.0f; // radians
    float innerRadius = 0.0f;
    float radius = 0.0f;
    // The smallest box that holds the non-zero samples.
    int extentWidth = 0;
    int extentHeight = 0;
    // The sample buffer is side x side.
    int side = 0;
    std::vector<std::uint16_t> samples;
    // The sub-pixel placement of the last stamp.
    int anchorX = 0;
    int anchorY = 0;
    int sx = 1;
    int sy = 1;
    int w00 = 10000;
    int w01 = 0;
    int w10 = 0;
    int w11 = 0;

    std::uint16_t at(int column, int row) const
    {
        return column < 0 || row < 0 || column >= side || row >= side
            ? 0
            : samples[std::size_t(row) * std::size_t(side) + std::size_t(column)];
    }
};

class PenEffect : public ToolEffect {
    Q_OBJECT

public:
    explicit PenEffect(ToolUtils* owner, QObject* parent = nullptr);
    ~PenEffect() override;

    void beginStroke(const ToolEvent& press, DataStorage::ProgressData* progress) override;
    void continueStroke(const ToolEvent& previous, const ToolEvent& current,
                        DataStorage::ProgressData* progress) override;
    bool commitStroke(const ToolEvent& event, DataStorage::ProgressData* progress) override;

    // Parameter table, under the lock. strokeParams creates the default
    // entry for an unknown id.
    void setStrokeParams(int strokeId, const StrokeParams& params);
    StrokeParams strokeParams(int strokeId);
    void removeStrokeParams(int strokeId);
    bool hasStrokeParams(int strokeId);

    // GUI thread only.
    int lastStrokeId = 0;

    // For tests and the pens' own bookkeeping: the coverage of the current
    // stroke, the working marks and the distance since the last dab.
    const DataStorage::DataChannel& coverage() const { return strokeMask_; }
    const DataStorage::DataChannel& redWork() const { return redWork_; }
    const DataStorage::DataChannel& blueWork() const { return blueWork_; }
    float residual() const { return residual_; }
    const BrushTip& tip() const { return tip_; }
    // The centres of the dabs stamped since the stroke began (the press dab
    // first), those wholly outside the image left out.
    const std::vector<DPoint>& dabPositions() const { return dabPositions_; }

    // The dab spacing of a stroke: max(0.5, (0.25 - 0.15 h) x round(2r) x aspect).
    static float dabSpacing(const StrokeParams& params);

public slots:
    void guiNotify(int code, const void* event = nullptr) override;

private:
    bool stampDab(double x, double y);
    bool drawSegment(const StrokeParams& params, double fromX, double fromY, double toX, double toY);
    // Stamps the tip at (x, y) into scratch, which holds `area` of
    // strokeMask; `clip` bounds the pixels touched. Adds the dab's
    // tile-aligned box to the regions; false when nothing was touched.
    bool stampInto(double x, double y, const IRect& area, const IRect& clip);
    void mergeRegion(RectRegion& region, int kind);
    void mergeTile(int tile, const IRect& rect, const DataStorage::DataChannel& source,
                   DataStorage::DataChannel& destination, std::uint8_t target);
    void showChanges();

    ToolUtils* owner_;
    DataStorage::DataChannel redWork_;
    DataStorage::DataChannel redStart_;
    DataStorage::DataChannel blueWork_;
    DataStorage::DataChannel blueStart_;
    RectRegion viewDirty_;
    RectRegion mergeDirty_;
    RectRegion strokeChanged_;
    QMap<int, StrokeParams> table_;
    QMutex lock_;
    BrushTip tip_;
    float residual_ = 0.0f;
    DataStorage::DataChannel strokeMask_;
    std::vector<std::uint16_t> scratch_;
    std::vector<DPoint> dabPositions_;
};

} // namespace Ilvex
