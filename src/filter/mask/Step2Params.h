#pragma once

// The parameters of the mask computation's second step: the regulariser and
// window of the matting affinities, the exponent applied to the solved
// alpha, and the blur and contrast of the final mask. Only the exponent
// ("gamma") persists, in the settings group "Step2" below the application's
// group and in the key and value lists of project files.
//
// Both sources are outside input: a gamma that is no finite positive number
// gives 1.0, any other is clamped to kMinGamma..kMaxGamma (a zero or negative
// exponent would turn the solved alpha into 1 or infinity, a NaN would pass
// into the mask).

#include <QList>
#include <QStringList>
#include <QVariant>

namespace Ilvex {

class SettingsGroupRO;
class SettingsGroupRW;

struct Step2Params
{
    static constexpr int kDefaultEpsilon = -7;
    static constexpr int kDefaultWindowSize = 3;
    static constexpr float kDefaultGamma = 1.0f;
    static constexpr int kDefaultAlphaBlur = 2;
    static constexpr int kDefaultAlphaContrast = 0;

    static constexpr float kMinGamma = 0.02f;
    static constexpr float kMaxGamma = 50.0f;

    // Decimal exponent of the affinities' regulariser.
    int epsilon = kDefaultEpsilon;
    // Side of the colour-statistics window; used with its lowest bit set.
    int window_size = kDefaultWindowSize;
    // Exponent applied to the solved alpha.
    float gamma = kDefaultGamma;
    // Blur radius of the final mask; 0 or less: no blur.
    int alphaBlur = kDefaultAlphaBlur;
    // Contrast of the blurred mask; 0: none.
    int alphaContrast = kDefaultAlphaContrast;

    void SetDefaults();

    // The group "Step2" below the running application's settings group.
    // Without an application Load leaves the defaults and Save writes
    // nothing.
    void Save() const;
    void Load();
    // The same below a given group. Save removes every other key of "Step2"
    // first.
    void Save(const SettingsGroupRW& parent) const;
    void Load(const SettingsGroupRO& parent);

    // The key "gamma" and its value as a double; both lists are cleared
    // first.
    void ToLists(QStringList& keys, QList<QVariant>& values) const;
    // Takes value i for every key i that is "gamma" (case-sensitive); other
    // keys and keys beyond the shorter list are ignored.
    void FromLists(const QStringList& keys, const QList<QVariant>& values);

    // The range rule of Load and FromLists.
    static float SanitizeGamma(const QVariant& value);
};

// The process-wide record the second step runs with.
Step2Params& step2Params();

} // namespace Ilvex
