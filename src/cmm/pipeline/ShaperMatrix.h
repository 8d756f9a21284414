#pragma once

// The matrix-shaper model of ICC profiles as a 16-bit pipeline stage: three
// tone curves and a 3x3 colorant matrix for RGB, one gray curve for gray.
// A stage talks PCS XYZ (u1.15, 0x8000 = 1.0) on its PCS side whatever PCS
// the profile header names. A joined stage links two RGB matrix-shaper
// profiles device to device with no PCS step.

#include "cmm/math/ColorMath.h"
#include "cmm/math/Interpolation.h"

#include <cstdint>
#include <vector>

namespace Ilvex::CMM {

class cProfile;
struct sToneCurve;

enum ShaperFlag : std::uint32_t {
    ShaperFlag_Matrix = 0x1,       // the matrix is applied
    ShaperFlag_DeviceCurves = 0x2, // the device curve set is applied
    ShaperFlag_InputCurves = 0x4,  // the input curve set is applied (joined stages only)
    ShaperFlag_FromDevice = 0x8,   // reads device values
    ShaperFlag_ToDevice = 0x10,    // writes device values
};

struct sShaperMatrix {
    // Three 16-bit values in, three out; all three channels are always
    // computed (a gray value travels in the first).
    using Evaluator = void (sShaperMatrix::*)(const std::uint16_t in[3], std::uint16_t out[3]) const;

    std::uint32_t flags = 0;
    // s15.16, row-major; row i gives output channel i.
    std::int32_t matrix[9] = {0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x10000};
    sTableDomain deviceDomain;
    std::vector<std::uint16_t> deviceCurves[3];
    sTableDomain inputDomain;
    std::vector<std::uint16_t> inputCurves[3];
    // Null: no stage (a reader could not build it).
    Evaluator evaluator = nullptr;

    bool IsValid() const { return evaluator != nullptr; }
    void Eval(const std::uint16_t in[3], std::uint16_t out[3]) const { (this->*evaluator)(in, out); }

    // One-sided stage: side ShaperFlag_FromDevice or ShaperFlag_ToDevice;
    // curves (three, or null) become the device curve set. Identity
    // matrices and identity curve sets are dropped.
    void Setup(const sMatrix3& m, const sToneCurve* curves, std::uint32_t side);
    // Device-to-device stage (side 0x18): input curves, matrix, device curves.
    void SetupJoined(const sMatrix3& m, const sToneCurve* inCurves, const sToneCurve* deviceCurves,
                     std::uint32_t side);
    // Sets the evaluator from the flag word; a word outside the sixteen
    // valid ones is a broken invariant (fatal).
    void ChooseEvaluator();

    void swap(sShaperMatrix& other) noexcept;

    template <std::uint32_t Flags>
    void EvalT(const std::uint16_t in[3], std::uint16_t out[3]) const;
};

// Device-to-PCS-XYZ stage of a profile ('GRAY' goes to the gray reader).
// A profile without the needed tags gives a stage without evaluator; nothing
// is logged.
sShaperMatrix BuildInputShaper(const cProfile& profile);
// PCS-XYZ-to-device stage; also without evaluator when the colorant matrix
// does not invert.
sShaperMatrix BuildOutputShaper(const cProfile& profile);
sShaperMatrix BuildGrayInputShaper(const cProfile& profile);
sShaperMatrix BuildGrayOutputShaper(const cProfile& profile);
// Device-to-device stage from an RGB matrix-shaper input profile to an RGB
// matrix-shaper output profile.
sShaperMatrix BuildJoinedShaper(const cProfile& input, const cProfile& output);

} // namespace Ilvex::CMM
