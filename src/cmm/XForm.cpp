/*
 * Clears the evaluator pointer when a transform is destroyed.
 */
#include "cmm/XForm.h"

namespace Ilvex::CMM {

cXForm::~cXForm()
{
    Eval = nullptr;
}

} // namespace Ilvex::CMM
