#pragma once

// The parameters of the mask computation's first step: the weight of the
// smoothness term, hole elimination, and the blur and contrast of the mask.
// They persist in the settings group "Step1" below the application's group
// and travel in the key and value lists of presets and project files.
//
// Both sources are outside input: every value read is brought into its
// range before the step sees it (a negative blur radius or a NaN weight
// would break the later stages).

#include <QList>
#include <QStringList>
#include <QVariant>

namespace Ilvex {

class SettingsGroupRO;
class SettingsGroupRW;

struct Step1Params
{
    static constexpr int kDefaultSubclassCount = 5;
    static constexpr float kDefaultCovarianceFloor = 0.1f;
    static constexpr float kDefaultEnergyLambda = 0.5f;
    static constexpr bool kDefaultEliminateHoles = true;
    static constexpr int kDefaultAlphaBlur = 2;
    static constexpr int kDefaultAlphaContrast = 0;

    static constexpr int kMaxAlphaBlur = 15;
    static constexpr int kMaxAlphaContrast = 100;

    int subclassCount = kDefaultSubclassCount;
    float covarianceFloor = kDefaultCovarianceFloor;
    float energyLambda = kDefaultEnergyLambda;
    bool eliminateHoles = kDefaultEliminateHoles;
    int alphaBlur = kDefaultAlphaBlur;
    int alphaContrast = kDefaultAlphaContrast;

    void SetDefaults();

    // The group "Step1" below the running application's settings group.
    // Without an application Load leaves the defaults and Save writes
    // nothing.
    void Save() const;
    void Load();

    // The same below a given group (the application's group in the program,
    // any store in tests and tools). Save removes every other key of
    // "Step1" first.
    void Save(const SettingsGroupRW& parent) const;
    void Load(const SettingsGroupRO& parent);

    // Keys "energyLambda", "eliminateHoles", "alphaBlur", "alphaContrast" in
    // this order with a double, a bool, an int and an int. Both lists are
    // cleared first.
    void ToLists(QStringList& keys, QList<QVariant>& values) const;
    // Takes value i for key i where the key is one of the four, compared
    // case-sensitively; other keys and keys beyond the shorter list are
    // ignored, absent keys leave their member as it is.
    void FromLists(const QStringList& keys, const QList<QVariant>& values);

    // The range rules shared by Load and FromLists. A weight that is not a
    // finite number gives the default; a finite one is clamped to 0..1.
    // Integers are read as numbers, rounded to the nearest and clamped;
    // a value that is no number leaves current unchanged.
    static float SanitizeEnergyLambda(const QVariant& value);
    static int SanitizeAlphaBlur(const QVariant& value, int current);
    static int SanitizeAlphaContrast(const QVariant& value, int current);
};

// The process-wide record the first step runs with.
Step1Params& step1Params();

} // namespace Ilvex
