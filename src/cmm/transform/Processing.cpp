#include "cmm/transform/Processing.h"

namespace Ilvex::CMM {

cProcessing::~cProcessing() = default;

cInternalProcessing::cInternalProcessing(const cXForm& xform)
    : cProcessing(xform), Processor(xform.InputFormat, xform.OutputFormat)
{
    if (const RunFn bound = BoundLoop(xform.InputFormat, xform.OutputFormat))
        m_run = bound;
}

cInternalProcessing::cInternalProcessing(const cXForm::ptr_t& xform)
    : cProcessing(xform), Processor(xform->InputFormat, xform->OutputFormat)
{
    if (const RunFn bound = BoundLoop(xform->InputFormat, xform->OutputFormat))
        m_run = bound;
}

cInternalProcessing::~cInternalProcessing() = default;

void cInternalProcessing::Convert(const void* in, void* out, int pixelCount) const
{
    m_run(*this, in, out, pixelCount, *m_xform);
}

void cInternalProcessing::RunGeneric(const Processor& processor, const void* in, void* out, int pixelCount,
                                     const cXForm& xform)
{
    processor.Process(in, out, pixelCount, xform);
}

} // namespace Ilvex::CMM
