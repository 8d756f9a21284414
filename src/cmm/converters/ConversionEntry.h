#pragma once

// The one entry through which pixels are colour converted: a converter
// between two pixel layouts and two profiles, built around the colour
// engine's cached transform.

#include "cmm/transform/Processing.h"
#include "cmm/profile/Profile.h"
#include "cmm/transform/XForm.h"
#include "cmm/registry/XFormCache.h"
#include "datastorage/base/pixel/PixelFormat.h"

namespace Ilvex::DataStorage {

// A converter from packed pixels of inFormat in inProfile to packed pixels
// of outFormat in outProfile, or null when there is nothing to convert or the
// pair cannot be converted; callers then copy channels by ChannelId.
//
// A null profile stands for the working profile of its layout's colour
// space. Null results: the same colour space and the same profile object
// (before or after the working profiles are filled in), a profile still
// null, a layout without an engine code (Indexed, no whole colour set,
// mixed sample types, ...), a transform the engine cannot build.
// Profiles and options are the caller's copies; the caller's values never
// change. May be called on any thread.
CMM::cProcessing::ptr_t CreateCMMProcessing(const PixelFormat& inFormat, CMM::cProfile::ptr_t inProfile,
                                            const PixelFormat& outFormat, CMM::cProfile::ptr_t outProfile,
                                            sXFormOptions options);

// The cached transform CreateCMMProcessing builds its converter around, or
// null exactly when CreateCMMProcessing gives null (apart from a converter
// that cannot be made for a valid transform).
CMM::cXForm::ptr_t FindCMMXForm(const PixelFormat& inFormat, CMM::cProfile::ptr_t inProfile,
                                const PixelFormat& outFormat, CMM::cProfile::ptr_t outProfile,
                                const sXFormOptions& options);

// The converters of the last few conversions, for code that converts one
// colour at a time (pickers, swatches) and must not allocate per colour.
// Every request still asks the transform cache, so a change of a profile or
// of the user's conversion settings takes effect at once: a kept converter
// is reused only for the very transform it was built around. Not shared
// between threads.
class ConverterCache {
public:
    CMM::cProcessing::ptr_t Get(const PixelFormat& inFormat, const CMM::cProfile::ptr_t& inProfile,
                                const PixelFormat& outFormat, const CMM::cProfile::ptr_t& outProfile,
                                const sXFormOptions& options);

private:
    struct Slot {
        CMM::cXForm::ptr_t xform;
        CMM::cProcessing::ptr_t processing;
    };
    static constexpr int SlotCount = 4;
    Slot slots_[SlotCount];
    int next_ = 0;
};

// The converter that runs the transform between its own input and output
// codes: a compile-time converter for the common layouts (integer to
// integer or float to float, plain order, at most one extra channel), the
// generic one otherwise. Null (with a critical "lib.cmm" message) for a
// transform without pixel operation or a planar or flavoured code.
CMM::cProcessing::ptr_t CreateDefCMMProcessing(const CMM::cXForm::ptr_t& xform);

} // namespace Ilvex::DataStorage
