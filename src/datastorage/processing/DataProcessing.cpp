/*
 * Holds the defaults a processor falls back on for slots it does not override. Where the drivers
 * consult classifyN, its code decides whether processN runs at all.
 */
#include "datastorage/processing/DataProcessing.h"

namespace Ilvex::DataStorage {

BaseDataProcessing::~BaseDataProcessing() = default;

void BaseDataProcessing::setParameter(float p)
{
    parameter_ = p;
}

bool BaseDataProcessing::alwaysClassify() const
{
    // With false, a block whose inputs all vary skips classifyN and goes straight to processN.
    return false;
}

bool BaseDataProcessing::independentBlocks() const
{
    // With false the driver makes no helpers, so workerCopy is not called.
    return false;
}

BaseDataProcessing::ptr_t BaseDataProcessing::workerCopy()
{
    return ptr_t(this);
}

// With every input constant over the block the result is constant too:
// compute it once on one sample.
int BaseDataProcessing::classify1(const void* u1)
{
    return u1 ? Classify_Uniform : Classify_Process;
}

int BaseDataProcessing::classify2(const void* u1, const void* u2)
{
    // Tests presence, not value: a uniform input holding 0 counts as set, while u1 set and u2 null
    // gives Classify_Process.
    return (u1 && u2) ? Classify_Uniform : Classify_Process;
}

int BaseDataProcessing::classify3(const void* u1, const void* u2, const void* u3)
{
    return (u1 && u2 && u3) ? Classify_Uniform : Classify_Process;
}

int BaseDataProcessing::classify4(const void* u1, const void* u2, const void* u3, const void* u4)
{
    return (u1 && u2 && u3 && u4) ? Classify_Uniform : Classify_Process;
}

int BaseDataProcessing::classify5(const void* u1, const void* u2, const void* u3, const void* u4, const void* u5)
{
    return (u1 && u2 && u3 && u4 && u5) ? Classify_Uniform : Classify_Process;
}

// If this default runs for a uniform block, the driver's zeroed temporary stays untouched and the
// block is filled with zeros.
void BaseDataProcessing::process1(void*, const void*, const ISize&, int)
{
}

void BaseDataProcessing::process2(void*, const void*, const void*, const ISize&, int)
{
}

void BaseDataProcessing::process3(void*, const void*, const void*, const void*, const ISize&, int)
{
}

void BaseDataProcessing::process4(void*, const void*, const void*, const void*, const void*, const ISize&, int)
{
}

void BaseDataProcessing::process5(void*, const void*, const void*, const void*, const void*, const void*,
                                  const ISize&, int)
{
}

} // namespace Ilvex::DataStorage
