#pragma once

// The pixel work of the Hue/Saturation adjustment: the range processor (a
// Master shift of every colour plus six hue ranges with linear falloffs) and
// the colorize processor, each for 8-bit, 16-bit and float samples, and the
// HSL conversions both use.
//
// Hue conventions: RGBtoHSL and HSLtoRGB take and give hues in degrees on the
// usual wheel (red 0, green 120, blue 240), saturation and lightness in
// percent and colours as floats 0..255. The ranges' bounds are radians on the
// same wheel, prepared once per call by HueRangeBounds.
//
// Threads: a processor is made, used and destroyed on the caller's thread;
// it reads the working plane and writes only the output plane.

#include "datastorage/base/Rect.h"

#include <vector>

namespace Ilvex {
namespace DataStorage {
class PixelPlane;
class ProgressData;
} // namespace DataStorage

namespace Document {

// Colour model of a working plane, from its colour channels.
enum class HueSaturationModelSpace { Unknown, RGB, CMYK, Lab };
HueSaturationModelSpace HueSaturationSpaceOf(unsigned colorMask);

// Hue in degrees (0..360), saturation and lightness in percent, from a
// colour whose components are 0..255. A component within 1e-4 of the
// maximum counts as the maximum; Blue is tested last and wins ties.
void RGBtoHSL(float r, float g, float b, float& h, float& s, float& l);
// The inverse: components 0..255 from hue in degrees and percent values.
void HSLtoRGB(float h, float s, float l, float& r, float& g, float& b);
// The weight of hue h (radians, 0..2 pi) in the range b0..b3: 1 from b1 to b2,
// linear falloffs to 0 at b0 and b3, tested at h and one turn later.
float HueRangeWeight(float h, float b0, float b1, float b2, float b3);

// The four bounds of one colour range on the wheel from red at 0, in radians.
struct HueRangeBounds {
    float b0 = 0, b1 = 0, b2 = 0, b3 = 0;
    // From stored bounds (radians measured from cyan): each moved by half a
    // turn, and every bound that lies below its predecessor moved on by
    // whole turns, so that b0 <= b1 <= b2 <= b3 < b0 + 2 pi and a range that
    // crosses the red point keeps both of its sides. The default layout
    // (Reds straddling the half turn) comes out exactly as the plain move
    // plus one turn on Reds' upper bounds. Bounds that are not finite give
    // a range of weight 0 everywhere.
    static HueRangeBounds FromStored(float pH0, float pH1, float pH2, float pH3);
};

struct HueSaturationShift {
    float hue = 0;        // radians
    float saturation = 0; // -1..1
    float lightness = 0;  // -1..1
};

// Everything the range processor reads: the Master shift and the six colour
// ranges in the order Reds, Yellows, Greens, Cyans, Blues, Magentas.
struct HueSaturationRangeSetup {
    HueSaturationShift master;
    HueSaturationShift shifts[6];
    HueRangeBounds bounds[6];
};

struct HueSaturationColorizeSetup {
    float hue = 0;        // degrees
    float saturation = 25; // percent
    float lightness = 0;  // -1..1
};

// Range mode over one rectangle of the working plane into the output plane
// (both of one size and of the sample type T, the colour channels of RGB,
// CMYK or Lab). CMYK leaves Black alone.
template <class T>
class HueSaturationProcessing {
public:
    HueSaturationProcessing(const DataStorage::PixelPlane& work, DataStorage::PixelPlane& out,
                            const HueSaturationRangeSetup& setup);
    // Returns false when the progress object's cancel flag stopped it.
    bool ProcessRect(const IRect& rect, DataStorage::ProgressData* progress);
    // The parts of the planes written so far (tile parts, plane coordinates).
    const std::vector<IRect>& Done() const { return done_; }

private:
    const DataStorage::PixelPlane& work_;
    DataStorage::PixelPlane& out_;
    HueSaturationModelSpace space_;
    HueSaturationRangeSetup setup_;
    std::vector<IRect> done_;
};

// Colorize mode; CMYK writes all four inks.
template <class T>
class HueSaturationColorizeProcessing {
public:
    HueSaturationColorizeProcessing(const DataStorage::PixelPlane& work, DataStorage::PixelPlane& out,
                                    const HueSaturationColorizeSetup& setup);
    bool ProcessRect(const IRect& rect, DataStorage::ProgressData* progress);
    const std::vector<IRect>& Done() const { return done_; }

private:
    const DataStorage::PixelPlane& work_;
    DataStorage::PixelPlane& out_;
    HueSaturationModelSpace space_;
    HueSaturationColorizeSetup setup_;
    std::vector<IRect> done_;
};

extern template class HueSaturationProcessing<unsigned char>;
extern template class HueSaturationProcessing<unsigned short>;
extern template class HueSaturationProcessing<float>;
extern template class HueSaturationColorizeProcessing<unsigned char>;
extern template class HueSaturationColorizeProcessing<unsigned short>;
extern template class HueSaturationColorizeProcessing<float>;

// The per-pixel formulas on values 0..1, for tests and the panel's preview:
// in and out hold three (RGB, Lab) or four (CMYK) components in channel
// order.
void HueSaturationRangePixel(HueSaturationModelSpace space, const HueSaturationRangeSetup& setup,
                             const float* in, float* out);
void HueSaturationColorizePixel(HueSaturationModelSpace space, const HueSaturationColorizeSetup& setup,
                                const float* in, float* out);

namespace Testing {
// The constant divisors of the range rows (their count; up to eight written
// at divisors) and x / c by the k-th of them as the eight-lane rows take it
// where the processor allows them (without a division), else divided; n a
// multiple of 8.
int HueSaturationRowDivisors(float* divisors);
void HueSaturationRowQuotients(int k, const float* x, float* q, int n);
} // namespace Testing

} // namespace Document
} // namespace Ilvex
