#pragma once

#include "cmm/ColorFormat.h"
#include "datastorage/RefCounted.h"

#include <cstdint>

namespace Ilvex::CMM {

// A colour transform from one profile and pixel format to another. It
// computes on working pixels (16 unsigned 16-bit slots); processings unpack
// stored pixels into working pixels, call Eval and pack the result.
//
// A transform is valid when Eval is set. It is read-only while it converts,
// so one transform may run on several threads at once: evaluators keep their
// intermediate values on the stack.
class cXForm : public RefCounted<MultiThreadedLocks> {
public:
    using ptr_t = SharedPtr<cXForm>;
    // Per-pixel evaluator: working input pixel to working output pixel.
    using EvalFn = void (cXForm::*)(const std::uint16_t* in, std::uint16_t* out) const;

    cXForm() = default;
    ~cXForm() override;

    int Flags = 0;
    // The pixel layouts; processings choose their formatters from them. A
    // caller that wants other layouts for the same transform changes these
    // before it builds the processing.
    CMMFormat InputFormat = 0;
    CMMFormat OutputFormat = 0;

    // Null marks a failed transform.
    EvalFn Eval = nullptr;
};

} // namespace Ilvex::CMM
