#pragma once

// The process-wide cache of colour transforms: one transform per pair of
// profile objects, pixel formats and options, shared by every conversion
// that asks for the same key. It also holds the default rendering intent and
// transform flags from the settings group "Profiles/XFrom". The profile
// registry (cmm/registry/ProfileRegistry.h) creates and owns it and shares its mutex
// with it.

#include "cmm/transform/ColorFormat.h"
#include "cmm/profile/Profile.h"
#include "cmm/transform/XForm.h"

#include <QObject>

#include <vector>

namespace Ilvex::DataStorage {

// Options of a transform request; -1 and null take the cache's defaults.
struct sXFormOptions {
    int intent = -1;                  // rendering intent 0 to 3
    int flags = -1;                   // transform flags (CMM::XFormFlag)
    CMM::cProfile::ptr_t proofProfile; // proofing profile
    int proofIntent = -1;             // rendering intent of the proofing step
};

// One cached transform with its key.
struct sXFormEntry {
    enum DefaultsUsed : int { DefaultIntent = 1, DefaultFlags = 2, DefaultProofProfile = 4, DefaultProofIntent = 8 };

    CMM::cXForm::ptr_t xform;
    std::vector<CMM::cProfile::ptr_t> profiles; // input, output
    CMMFormat inputFormat = 0;
    CMMFormat outputFormat = 0;
    int intent = 0;
    int flags = 0;
    CMM::cProfile::ptr_t proofProfile;
    int proofIntent = 0;
    int defaultsUsed = 0; // DefaultsUsed bits

    // Same profile objects, formats and resolved options.
    bool SameKey(const sXFormEntry& other) const;
    // The same comparison against the parts of a key, input and output
    // profile first, without building one.
    bool Matches(const CMM::cProfile::ptr_t& input, const CMM::cProfile::ptr_t& output, CMMFormat inFormat,
                 CMMFormat outFormat, int intent, int flags, const CMM::cProfile::ptr_t& proof, int proofIntent,
                 int defaults) const;
};

class cManagerCMM_XForm : public QObject {
    Q_OBJECT

public:
    explicit cManagerCMM_XForm(QObject* parent = nullptr);
    ~cManagerCMM_XForm() override;

    // The cached transform of the key, or a new one; null when the transform
    // cannot be created (nothing is cached then). A transform is never
    // changed once handed out: a profile change puts a new object into the
    // cache and announces it through XFormChanged.
    CMM::cXForm::ptr_t GetXForm(const CMM::cProfile::ptr_t& inputProfile, unsigned inputFormat,
                                const CMM::cProfile::ptr_t& outputProfile, unsigned outputFormat,
                                const sXFormOptions& options);

    // Reads the default intent and flags from the settings group
    // "Profiles/XFrom".
    void LoadSettings();

    int DefaultIntent() const;
    int DefaultFlags() const;
    CMM::cProfile::ptr_t DefaultProofProfile() const;
    int DefaultProofIntent() const;
    // Number of cached entries.
    int Count() const;

signals:
    // A profile change replaced a cached transform by rNewXForm, or dropped
    // it (rNewXForm null). Holders of rOldXForm may keep converting with it.
    void XFormChanged(Ilvex::CMM::cXForm::ptr_t rNewXForm, Ilvex::CMM::cXForm::ptr_t rOldXForm);

public slots:
    // Drops the entries whose transform nobody outside the cache holds.
    void Cleanup();
    // Rebuilds (same device class and colour space) or drops the entries that
    // use the old profile, then cleans up.
    void ProfileChanged(Ilvex::CMM::cProfile::ptr_t rNewProfile, Ilvex::CMM::cProfile::ptr_t rOldProfile);

private:
    // A new transform for the key; null when it cannot be created.
    static CMM::cXForm::ptr_t Create(const sXFormEntry& key);

    std::vector<sXFormEntry> m_entries;
    int m_defaultIntent = 0;
    int m_defaultFlags = CMM::XFormFlag_BlackPointCompensation;
    CMM::cProfile::ptr_t m_defaultProofProfile;
    int m_defaultProofIntent = CMM::Intent_AbsoluteColorimetric;
};

} // namespace Ilvex::DataStorage
