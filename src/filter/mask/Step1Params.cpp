/*
 * Moves the first step's settings between a Step1Params record and two kinds of storage, a
 * settings group and a pair of parallel key and value lists. Both readers pass the numbers through
 * the same Sanitize functions and convert the hole flag with toBool. The subclass count and the
 * covariance floor are in neither form, so Load puts them back to their defaults while FromLists
 * leaves them alone.
 */
#include "filter/mask/Step1Params.h"

#include "filter/mask/ParamValues.h"

#include "kernel/IlvexApplication.h"
#include "kernel/Settings.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace Ilvex {

namespace {

// Settings and lists share these names, so values stored under an old name are no longer found
// after a rename.
const QString kGroup = QStringLiteral("Step1");
const QString kEnergyLambda = QStringLiteral("energyLambda");
const QString kEliminateHoles = QStringLiteral("eliminateHoles");
const QString kAlphaBlur = QStringLiteral("alphaBlur");
const QString kAlphaContrast = QStringLiteral("alphaContrast");

} // namespace

float Step1Params::SanitizeEnergyLambda(const QVariant& value)
{
    double d = 0.0;
    if (!ParamValues::finiteNumber(value, d))
        return kDefaultEnergyLambda;
    // Clamping in double comes before the narrowing, so 1e300 becomes 1.0 instead of overflowing
    // the float.
    return float(std::clamp(d, 0.0, 1.0));
}

int Step1Params::SanitizeAlphaBlur(const QVariant& value, int current)
{
    return ParamValues::clampedInt(value, current, 0, kMaxAlphaBlur);
}

int Step1Params::SanitizeAlphaContrast(const QVariant& value, int current)
{
    // The range is symmetric: -250 becomes -100, and 250 becomes 100.
    return ParamValues::clampedInt(value, current, -kMaxAlphaContrast, kMaxAlphaContrast);
}

void Step1Params::SetDefaults()
{
    *this = Step1Params();
}

void Step1Params::Save() const
{
    if (IlvexApplication* app = IlvexApplication::instance())
        Save(app->settingsGroup());
}

void Step1Params::Load()
{
    if (IlvexApplication* app = IlvexApplication::instance())
        Load(app->settingsGroup());
    else
        SetDefaults();
}

void Step1Params::Save(const SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, kGroup);
    // This must precede the writes, or it would wipe the new values too.
    group.remove(QString());
    group.setValue(kEnergyLambda, double(energyLambda));
    group.setValue(kEliminateHoles, eliminateHoles);
    group.setValue(kAlphaBlur, alphaBlur);
    group.setValue(kAlphaContrast, alphaContrast);
}

void Step1Params::Load(const SettingsGroupRO& parent)
{
    // Starting from the defaults keeps values of an earlier load from surviving an absent key. It
    // also makes the default the fallback for a blur or contrast that is no number.
    SetDefaults();
    const SettingsGroupRO group(parent, kGroup);
    if (group.contains(kEnergyLambda))
        energyLambda = SanitizeEnergyLambda(group.value(kEnergyLambda));
    eliminateHoles = group.value(kEliminateHoles, eliminateHoles).toBool();
    if (group.contains(kAlphaBlur))
        alphaBlur = SanitizeAlphaBlur(group.value(kAlphaBlur), alphaBlur);
    if (group.contains(kAlphaContrast))
        alphaContrast = SanitizeAlphaContrast(group.value(kAlphaContrast), alphaContrast);
}

void Step1Params::ToLists(QStringList& keys, QList<QVariant>& values) const
{
    keys.clear();
    values.clear();
    // Keys and values pair up by position, so a new entry needs the same place in both lists and a
    // branch in FromLists.
    keys << kEnergyLambda << kEliminateHoles << kAlphaBlur << kAlphaContrast;
    values << QVariant(double(energyLambda)) << QVariant(eliminateHoles) << QVariant(alphaBlur)
           << QVariant(alphaContrast);
}

void Step1Params::FromLists(const QStringList& keys, const QList<QVariant>& values)
{
    const int n = int(std::min(keys.size(), values.size()));
    for (int i = 0; i < n; ++i) {
        const QString& key = keys.at(i);
        const QVariant& value = values.at(i);
        // With a repeated key the later entry wins. If that entry is no number, the weight returns
        // to 0.5, while blur and contrast keep what the earlier entry set.
        if (key == kEnergyLambda)
            energyLambda = SanitizeEnergyLambda(value);
        else if (key == kEliminateHoles)
            eliminateHoles = value.toBool();
        else if (key == kAlphaBlur)
            alphaBlur = SanitizeAlphaBlur(value, alphaBlur);
        else if (key == kAlphaContrast)
            alphaContrast = SanitizeAlphaContrast(value, alphaContrast);
    }
}

Step1Params& step1Params()
{
    static Step1Params params;
    return params;
}

} // namespace Ilvex
