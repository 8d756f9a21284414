#pragma once

// The colour model of the magic brush: the window's keep and drop colours
// turned, at every stroke start, into what one pixel needs to get its magic
// alpha (how far it is from the drop colours, how close to the keep colours,
// where it lies between a drop and a keep colour), the per-tile computation
// of that alpha with the optional recovery of foreground colours, and the
// mask rule that moves the work mask from its stroke-start value towards the
// magic alpha by the brush coverage.
//
// Colours are compared in a 16-bit working copy of the image: 16-bit RGB
// (ChannelIds 2, 3, 4), or with useLab 16-bit Lab (ChannelIds 9, 10, 11) in
// the working Lab profile. The list colours and the pixels are brought to the
// same units: (R, G, B) in 0..255, or (L, a + 128, b + 128).
//
// Built on the GUI thread when a stroke begins; ComputeAlpha and
// ApplyMaskRule then run on the brush's work thread. ComputeAlpha uses the
// model's scratch buffers, so one thread at a time may call it.

#include "cmm/profile/Profile.h"
#include "cmm/transform/Processing.h"
#include "datastorage/base/Rect.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "filter/mask/DataUtils.h"

#include <QList>

#include <array>
#include <cstdint>
#include <vector>

namespace Ilvex {

namespace DataStorage {
class DataChannel;
class PixelPlane;
} // namespace DataStorage

// The magic modes; the panel offers 1 to 3.
enum MagicMode : int {
    MagicMode_None = 0,      // no alpha rule: the stroke does not begin
    MagicMode_Clean = 1,     // lowers the mask near drop colours
    MagicMode_Repair = 2,    // raises the mask near keep colours
    MagicMode_Calculate = 3, // sets the mask between drop and keep colours
};

// The mode a stroke runs with, from the chosen magic mode and the sizes of
// the two colour lists; 0 means the stroke does not begin. A mode outside
// 0..3 (a parameter map may carry any integer) is clamped into it first.
// Calculate with one list empty falls back to the rule of the other list
// (only drop colours: Clean, only keep colours: Repair).
int MagicEffectiveMode(int mode, int dropCount, int keepCount);

// Keeps the two bounds of the fine-tuning range as the panel keeps them:
// transition in 10..100, threshold in 0..transition - 10. A threshold too
// close to the transition is lowered. The alpha formulas divide by the
// distance of the two bounds (and of a keep colour's limit from the
// threshold), so with this they never divide by 0. The brush tool uses the
// same rule on its setters and when it reads a parameter map.
void ClampThresholds(int& threshold, int& transition);

// The magic mode as a parameter map may carry it, kept in 0..3.
int ClampMagicMode(int mode);

class MagicColorModel {
public:
    MagicColorModel();
    ~MagicColorModel();
    MagicColorModel(const MagicColorModel&) = delete;
    MagicColorModel& operator=(const MagicColorModel&) = delete;

    // Rebuilds the model at a stroke start and returns the effective mode
    // (MagicEffectiveMode; 0: the stroke does not begin, and ComputeAlpha and
    // ApplyMaskRule then change nothing).
    //
    // keep: ColorEntry::transition is the entry's transition value, ::weight its
    // weight in percent (used with useWeight only; clamped to 0..100).
    // threshold and transition go through ClampThresholds, alphaPower is
    // clamped to -50..50, recovery to 0..100. recoveryColor is an ARGB value;
    // an alpha byte of 0 means no recovery colour. sourceFormat and
    // sourceProfile describe the stroke-start pixels (only their colour
    // channels, ChannelIds 1 to 12, count); the conversions into the working
    // format and back are made again only when those, or useLab, differ from
    // the previous stroke's.
    int Build(int magicMode, const QList<ColorEntry>& keep, const QList<ColorEntry>& drop, int threshold,
              int transition, int alphaPower, int recovery, int recoveryColor, bool decont, bool useLab,
              bool useWeight, const DataStorage::PixelFormat& sourceFormat,
              const CMM::cProfile::ptr_t& sourceProfile);

    // The magic alpha of a rectangle (a tile, or the first work rectangle of
    // a stroke), clipped to the plane: every sample of auxAlpha that is not 0
    // is multiplied by the factor of its pixel in auxPlane (auxAlpha has the
    // plane's size and is full at stroke start; integer results rounded half
    // away from zero). With Foreground Recovery (Calculate and decont) the
    // colours of partly transparent pixels are corrected in auxPlane.
    // Returns whether auxPlane's colours were changed.
    bool ComputeAlpha(DataStorage::PixelPlane& auxPlane, DataStorage::DataChannel& auxAlpha, const IRect& rect);

    // The mask rule over workRect, tile by tile: where the coverage
    // (ChannelType_UInt16, 0..65535) is above 0, the work mask moves from the
    // start mask towards the magic alpha (auxAlpha) by coverage / 65535 (in
    // Clean only downwards, in Repair only upwards), and the colour channels
    // of auxPlane that the pixels have get the premultiplied blend of start
    // and auxiliary colour. Tiles of uniformly zero coverage are skipped.
    //
    // Runs for these (mask type, colour type) pairs: (UInt8, UInt8),
    // (UInt16, UInt16), (Float, Float), (UInt8, UInt16), (UInt8, Float); the
    // three masks share one type, the colour channels of the three planes
    // another, and every channel and plane has the work mask's size. For
    // anything else, and without an effective mode, the work data is left
    // unchanged and false is returned.
    bool ApplyMaskRule(DataStorage::DataChannel& workMask, DataStorage::PixelPlane& workPixels,
                       const DataStorage::DataChannel& startMask, const DataStorage::PixelPlane& startPixels,
                       const DataStorage::DataChannel& auxAlpha, const DataStorage::PixelPlane& auxPlane,
                       const DataStorage::DataChannel& coverage, const IRect& workRect) const;

    // ---- what Build made of its inputs ----
    using Colour = std::array<float, 3>;
    int effectiveMode() const { return mode_; }
    bool useLab() const { return useLab_; }
    bool useWeight() const { return useWeight_; }
    int threshold() const { return threshold_; }
    int transition() const { return transition_; }
    float power() const { return power_; }
    float recoveryStrength() const { return recoveryStrength_; }
    bool hasRecoveryColour() const { return recoverySet_; }
    const Colour& recoveryColour() const { return recoveryColour_; }
    // In the units of the comparison: (R, G, B) or (L, a + 128, b + 128).
    const std::vector<Colour>& dropColours() const { return drop_; }
    const std::vector<Colour>& keepColours() const { return keep_; }
    const std::vector<int>& keepLimits() const { return keepLimit_; }
    const std::vector<float>& keepWeights() const { return keepWeight_; }
    const DataStorage::PixelFormat& workingFormat() const { return workingFormat_; }
    // How often the conversions were made; stays while strokes keep the
    // image format, profile and useLab.
    int conversionBuilds() const { return conversionBuilds_; }

private:
    struct Pair {
        Colour d;      // keep - drop
        float lengthSq; // |d|^2
        float dotDrop;  // d . drop
    };

    Colour listColour(const QColor& colour) const;
    // The factor t of one scaled pixel; fills weights_ and returns the sum
    // of the weights through weightSum (Calculate only).
    float factor(const Colour& p, float& weightSum);

    DataStorage::PixelFormat workingFormat_;
    DataStorage::PixelFormat sourceFormat_;
    CMM::cProfile::ptr_t sourceProfile_;
    CMM::cProcessing::ptr_t forward_;
    CMM::cProcessing::ptr_t backward_;
    bool conversionsMade_ = false;
    int conversionBuilds_ = 0;

    int mode_ = 0;
    bool useLab_ = false;
    bool useWeight_ = false;
    bool decont_ = false;
    std::vector<Colour> drop_;
    std::vector<Colour> keep_;
    std::vector<int> keepLimit_;
    std::vector<float> keepWeight_;
    std::vector<Pair> pairs_; // row-major by drop colour
    int threshold_ = 10;
    int transition_ = 90;
    float power_ = 1.0f;
    float recoveryStrength_ = 0.5f;
    bool recoverySet_ = false;
    Colour recoveryColour_{0.0f, 0.0f, 0.0f};

    // Scratch of ComputeAlpha, at most one tile each.
    std::vector<float> weights_;               // one per pair, of the current pixel
    std::vector<std::uint16_t> workingPixels_; // the working-format copy
    std::vector<std::uint8_t> alphaBytes_;     // auxAlpha samples as stored
    std::vector<float> alphaValues_;           // the same, normalised
    std::vector<float> factors_;               // the factor of each sample
    std::vector<std::uint8_t> sourceBytes_;    // the pixels in the source format
    std::vector<std::uint8_t> backBytes_;      // the working copy converted back
};

} // namespace Ilvex
