/*
 * Carries gamma between the parameter record and its two stores, settings and key/value lists.
 * Both ways in pass through SanitizeGamma; the other fields are never written out.
 */
#include "filter/mask/Step2Params.h"

#include "filter/mask/ParamValues.h"

#include "kernel/IlvexApplication.h"
#include "kernel/Settings.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace Ilvex {

namespace {

const QString kGroup = QStringLiteral("Step2");
const QString kGamma = QStringLiteral("gamma");

} // namespace

float Step2Params::SanitizeGamma(const QVariant& value)
{
    double d = 0.0;
    // Zero and negatives must be caught before the clamp, which would raise them to 0.02: 0 gives
    // 1.0, but 0.001 gives 0.02 and 80 gives 50.
    if (!ParamValues::finiteNumber(value, d) || d <= 0.0)
        return kDefaultGamma;
    return float(std::clamp(d, double(kMinGamma), double(kMaxGamma)));
}

void Step2Params::SetDefaults()
{
    *this = Step2Params();
}

void Step2Params::Save() const
{
    if (IlvexApplication* app = IlvexApplication::instance())
        Save(app->settingsGroup());
}

void Step2Params::Load()
{
    if (IlvexApplication* app = IlvexApplication::instance())
        Load(app->settingsGroup());
    else
        SetDefaults();
}

void Step2Params::Save(const SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, kGroup);
    group.remove(QString());
    group.setValue(kGamma, double(gamma));
}

void Step2Params::Load(const SettingsGroupRO& parent)
{
    // Resets all fields first, so a missing key yields 1.0 instead of keeping the previous gamma.
    SetDefaults();
    const SettingsGroupRO group(parent, kGroup);
    if (group.contains(kGamma))
        gamma = SanitizeGamma(group.value(kGamma));
}

void Step2Params::ToLists(QStringList& keys, QList<QVariant>& values) const
{
    keys.clear();
    values.clear();
    keys << kGamma;
    values << QVariant(double(gamma));
}

// Unlike Load, resets nothing: without a "gamma" key the current value stays, and with duplicates
// the last one wins.
void Step2Params::FromLists(const QStringList& keys, const QList<QVariant>& values)
{
    const int n = int(std::min(keys.size(), values.size()));
    for (int i = 0; i < n; ++i)
        if (keys.at(i) == kGamma)
            gamma = SanitizeGamma(values.at(i));
}

Step2Params& step2Params()
{
    static Step2Params params;
    return params;
}

} // namespace Ilvex
