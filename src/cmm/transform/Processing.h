#pragma once

#include "cmm/transform/Formatters.h"
#include "cmm/transform/XForm.h"
#include "cmm/transform/ByteEvaluator.h"
#include "datastorage/base/RefCounted.h"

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
    // Whether the bound loop runs the transform's evaluator itself for 8-bit
    // inputs, with what it works out per input value looked up.
    bool UsesByteTables() const { return m_bytes.kind() != Detail::cByteEvaluator::Kind_None; }
    const Detail::cByteEvaluator& ByteEvaluator() const { return m_bytes; }

private:
    static void RunGeneric(const cInternalProcessing& processing, const void* in, void* out, int pixelCount);
    void ChooseLoop();

    RunFn m_run = &RunGeneric;
    // Built for 8-bit three-value inputs when the transform's evaluator is
    // one the loop can run itself; else of kind none.
    Detail::cByteEvaluator m_bytes;
};

} // namespace Ilvex::CMM
