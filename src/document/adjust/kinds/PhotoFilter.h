#pragma once

// The Photo Filter adjustment: tints the image as a coloured filter in front
// of a lens would, with one of the built-in filters or a custom colour, at a
// density in percent, optionally keeping each pixel's lightness. The pixel
// work is ProcessPhotoFilter.

#include "document/adjust/Adjustment.h"

#include <QColor>

namespace Ilvex::Document {

// The five parameters in their stored order, as the kernel receives them.
struct PhotoFilterParams {
    std::int32_t coef_lightness = 50;       // density in percent (not clamped)
    QColor color1 = QColor(128, 128, 128);  // custom colour (8-bit RGB read)
    bool _IsFilter = true;                  // built-in filter (else color1)
    std::int32_t filterColor = 0;           // built-in filter index, 0..19
    bool preserve_luminosity = false;

    bool operator==(const PhotoFilterParams& o) const
    {
        return _IsFilter == o._IsFilter && coef_lightness == o.coef_lightness && color1 == o.color1 &&
               filterColor == o.filterColor && preserve_luminosity == o.preserve_luminosity;
    }
};

// The five keys into and out of a group (the adjustment's subgroup, or a
// preset's data group): "coef_lightness", "color1" (as colour text),
// "filterColor", "preserve_luminosity", "_IsFilter". Missing keys read as
// the defaults; a "color1" text of neither colour form gives white.
void WritePhotoFilterParams(const PhotoFilterParams& params, SettingsGroupRW& group);
void ReadPhotoFilterParams(PhotoFilterParams& params, const SettingsGroupRO& group);

class Adjustment_PhotoFilter : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "PhotoFilter")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/PhotoFilter")

public:
    Adjustment_PhotoFilter();
    Adjustment_PhotoFilter(const Adjustment_PhotoFilter& src);
    ~Adjustment_PhotoFilter() override;

    Scriptable* Clone() const override;
    // The group "PhotoFilter": "coef_lightness", "color1" (as colour text),
    // "filterColor", "preserve_luminosity", "_IsFilter".
    void WriteParams(SettingsGroupRW& parent) const override;
    // Missing keys read as the defaults; a "color1" text of neither colour
    // form gives white.
    void ReadParams(const SettingsGroupRO& parent) override;
    void SetDefaults() override;
    AdjustmentType GetType() const override;
    bool IsEqual(const Adjustment& other) const override;
    // The colour region of changed through ProcessPhotoFilter.
    void Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                 const DataStorage::ChannelRegions& changed, int level, DataStorage::ProgressData* progress,
                 PrecalcCache* cache) const override;

    const PhotoFilterParams& params() const { return m_params; }
    PhotoFilterParams& params() { return m_params; }

private:
    PhotoFilterParams m_params;
};

} // namespace Ilvex::Document
