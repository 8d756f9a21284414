#pragma once

// Reading the mask computation's parameters from outside input (settings
// files, the key and value lists of presets and project files): every value
// is brought into its range before a step sees it.

#include <QVariant>

namespace Ilvex::ParamValues {

// The value as a finite double, or false. Strings are parsed as numbers
// ("1e30", "nan" and "inf" included), so a settings file and a list agree.
bool finiteNumber(const QVariant& value, double& out);

// The value rounded to the nearest integer and clamped to lo..hi; an
// infinite number gives the end it points to, anything that is no number
// leaves current.
int clampedInt(const QVariant& value, int current, int lo, int hi);

} // namespace Ilvex::ParamValues
