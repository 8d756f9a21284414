/*
 * Builds and samples the table that desaturate shapes, and converts single pixels through the
 * transform if there is one.
 */
#include "filter/refine/RefineTiles.h"

#include "cmm/transform/Processing.h"

namespace Ilvex::ns_RefineEdge {

DecontameParams::DecontameParams() = default;
DecontameParams::~DecontameParams() = default;

void DecontameParams::buildCurve()
{
    curve.clear();
    if (!(desaturate > 0.0f))
        return;
    curve.resize(size_t(curveLength));
    // Example: desaturate 0.2 gives exponent 2, so curveAt(0.5) falls halfway between entries 499
    // and 500 and returns about 0.25.
    const float exponent = desaturate * 5.0f + 1.0f;
    for (int k = 0; k < curveLength; ++k)
        curve[size_t(k)] = std::pow(float(k) / float(curveLength - 1), exponent);
}

float DecontameParams::curveAt(float q) const
{
    if (curve.empty())
        return 1.0f;
    // Written as a negated test so that NaN also ends here, before the conversion to int.
    if (!(q > 0.0f))
        return curve.front();
    const float x = q * float(curveLength - 1);
    const int k = int(x);
    if (k >= curveLength - 1)
        return curve.back();
    const float f = x - float(k);
    return (1.0f - f) * curve[size_t(k)] + f * curve[size_t(k + 1)];
}

void DecontameParams::convertScratch()
{
    if (transform)
        transform->Convert(scratchIn, scratchOut, 1);
}

} // namespace Ilvex::ns_RefineEdge
