#include "cmm/transform/Processing.h"

namespace Ilvex::CMM {

cProcessing::~cProcessing() = default;

cInternalProcessing::cInternalProcessing(const cXForm& xform)
    : cProcessing(xform), Processor(xform.InputFormat, xform.OutputFormat)
{
}

cInternalProcessing::cInternalProcessing(const cXForm::ptr_t& xform)
    : cProcessing(xform), Processor(xform->InputFormat, xform->OutputFormat)
{
}

cInternalProcessing::~cInternalProcessing() = default;

void cInternalProcessing::Convert(const void* in, void* out, int pixelCount) const
{
    Process(in, out, pixelCount, *m_xform);
}

} // namespace Ilvex::CMM
