#pragma once

#include "cmm/transform/Formatters.h"
#include "cmm/transform/XForm.h"
#include "cmm/math/InterpolationKernels.h"
#include "datastorage/base/RefCounted.h"

#include <vector>

namespace Ilvex::CMM {

// A pixel converter that runs one transform over runs of packed pixels.
// Convert only reads the processing and the transform, so one processing may
// convert on several threads at once.
class cProcessing : public RefCounted<MultiThreadedLocks> {
public:
    using ptr_t = SharedPtr<cProcessing>;

    ~cProcessing() override;

    // Converts pixelCount pixels, packed one after another, from the input
    // layout to the output layout. pixelCount <= 0 converts nothing.
    virtual void Convert(const void* in, void* out, int pixelCount) const = 0;

    const cXForm* XForm() const { return m_xform; }

protected:
    // Borrows a transform that lives elsewhere; it must outlive the processing.
    explicit cProcessing(const cXForm& xform) : m_xform(&xform) {}
    // Holds a reference to the transform.
    explicit cProcessing(const cXForm::ptr_t& xform) : m_xform(xform.get()), m_holder(xform) {}

    cProcessing(const cProcessing&) = delete;
    cProcessing& operator=(const cProcessing&) = delete;

    const cXForm* m_xform;  // the transform it runs; not owned
    cXForm::ptr_t m_holder; // the same transform when held, else null
};

// The engine's own processing: formatters chosen at run time from the
// transform's two format codes when it is built. A processing whose formats
// have no routine (or a transform without evaluator) converts nothing.
class cInternalProcessing : public cProcessing,
                            public tDynamicProcessor<Detail::sInputConv, Detail::sOutputConv> {
public:
    using Processor = tDynamicProcessor<Detail::sInputConv, Detail::sOutputConv>;

    explicit cInternalProcessing(const cXForm& xform);
    explicit cInternalProcessing(const cXForm::ptr_t& xform);
    ~cInternalProcessing() override;

    void Convert(const void* in, void* out, int pixelCount) const override;

    // The loop Convert runs: one with both routines bound at compile time
    // when the two formats are common layouts, else the generic loop. Both
    // run the same routines in the same order, so results are the same.
    using RunFn = void (*)(const cInternalProcessing& processing, const void* in, void* out, int pixelCount);
    // The bound loop for two format codes, null when the pair has none.
    static RunFn BoundLoop(CMMFormat in, CMMFormat out);
    bool IsBound() const { return m_run != &RunGeneric; }
    // Whether the bound loop also looks the grid position of each 8-bit
    // input value up in m_byteAxes instead of computing it per pixel.
    bool UsesByteAxes() const { return !m_byteAxes.empty(); }

    // See m_byteAxes; null when empty.
    const Kernels::sAxis* ByteAxes() const { return m_byteAxes.empty() ? nullptr : m_byteAxes.data(); }

private:
    static void RunGeneric(const cInternalProcessing& processing, const void* in, void* out, int pixelCount);
    void ChooseLoop();

    RunFn m_run = &RunGeneric;
    // The grid positions of the 256 values of each of the three 8-bit
    // inputs (input k at 256 k), after the table's input curves when it has
    // them: what the transform's evaluator works out from a pixel before it
    // interpolates. Empty when the transform is not a three-input grid
    // interpolation the loop can run itself.
    std::vector<Kernels::sAxis> m_byteAxes;
};

} // namespace Ilvex::CMM
