/*
 * Binds a transform to formatters built from its two format codes and sends each conversion
 * through the loop picked at construction.
 */
#include "cmm/transform/Processing.h"

namespace Ilvex::CMM {

cProcessing::~cProcessing() = default;

cInternalProcessing::cInternalProcessing(const cXForm& xform)
    : cProcessing(xform), Processor(xform.InputFormat, xform.OutputFormat)
{
    ChooseLoop();
}

cInternalProcessing::cInternalProcessing(const cXForm::ptr_t& xform)
    : cProcessing(xform), Processor(xform->InputFormat, xform->OutputFormat)
{
    ChooseLoop();
}

cInternalProcessing::~cInternalProcessing() = default;

void cInternalProcessing::Convert(const void* in, void* out, int pixelCount) const
{
    m_run(*this, in, out, pixelCount);
}

void cInternalProcessing::RunGeneric(const cInternalProcessing& processing, const void* in, void* out, int pixelCount)
{
    // The evaluator is read from the transform on each call, whereas the formatters stay as they
    // were constructed.
    processing.Process(in, out, pixelCount, *processing.m_xform);
}

} // namespace Ilvex::CMM
