#pragma once

// The colour models of the LUT editor's polar grid: RGB on the 0..255 scale
// to an angle on the wheel (the model's hue plus a quarter turn, so red lies
// up and to the right), a radius (saturation or chroma, 1 at the rim of full
// saturation) and a level (lightness, value, intensity or luma), and back;
// and the wheel image and the colour distribution of an image drawn in one
// model. The tables are filled once; everything else is a pure function, so
// one converter serves several threads at once.

#include <array>

class QImage;

namespace Ilvex::DataStorage {
class ProgressData;
}

class PolarColorConverter {
public:
    // Model indices: the polar grid's colour-model ids minus 1.
    enum Model { HSL = 0, HSV = 1, HSI = 2, Lab = 3, YUV = 4, AHSL = 5, HCY = 6, ModelCount = 7 };

    PolarColorConverter();

    // An index outside 0..6 gives angle pi/4 with radius and level 0.
    void toPolar(int model, float& angle, float& radius, float& level, float r, float g, float b) const;
    // An index outside 0..6 gives black. Radius and level are limited to
    // 0..1 first.
    void fromPolar(int model, float& r, float& g, float& b, float angle, float radius, float level) const;

    // The wheel of the model in a (2 (R + M) + 1)² RGB32 image, full
    // saturation at R × scale; false when the progress object's stop flag
    // ended it (the rows drawn so far stay).
    bool renderWheel(int model, int radius, int margin, QImage& image, Ilvex::DataStorage::ProgressData* progress,
                     float scale) const;
    // Where the source's colours lie on that wheel, as white with alpha in
    // an ARGB32 image of the same size; false when stopped (the image is then
    // not replaced).
    bool renderDistribution(int model, int radius, int margin, QImage& image, const QImage& source, float scale,
                            Ilvex::DataStorage::ProgressData* progress) const;

    // CIE Lab (D65) of 8-bit-scale RGB and back, as the Lab model uses them.
    void rgbToLab(float r, float g, float b, float& L, float& a, float& bb) const;
    void labToRgb(float L, float a, float bb, float& r, float& g, float& b) const;

private:
    void initTables();
    static float lookup(const std::array<float, 1024>& table, float v);

    std::array<float, 1024> srgbToLinear_{};
    std::array<float, 1024> labF_{};
    std::array<float, 1024> labFInverse_{};
    std::array<float, 1024> linearToSrgb_{};
};
