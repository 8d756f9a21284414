#include "cmm/registry/XFormCache.h"

#include "cmm/Logging.h"
#include "cmm/registry/ProfileRegistry.h"
#include "kernel/IlvexApplication.h"

#include <algorithm>
#include <utility>

namespace Ilvex::DataStorage {

namespace {

// The cache holds this many entries before a miss cleans it up first.
constexpr std::size_t CleanupThreshold = 51;

const char* const IntentNames[4] = {"icPerceptual", "icRelativeColorimetric", "icSaturation",
                                    "icAbsoluteColorimetric"};

} // namespace

bool sXFormEntry::SameKey(const sXFormEntry& o) const
{
    if (o.profiles.size() != 2)
        return profiles == o.profiles && inputFormat == o.inputFormat && outputFormat == o.outputFormat
               && intent == o.intent && flags == o.flags && proofProfile == o.proofProfile
               && proofIntent == o.proofIntent && defaultsUsed == o.defaultsUsed;
    return Matches(o.profiles[0], o.profiles[1], o.inputFormat, o.outputFormat, o.intent, o.flags, o.proofProfile,
                   o.proofIntent, o.defaultsUsed);
}

bool sXFormEntry::Matches(const CMM::cProfile::ptr_t& input, const CMM::cProfile::ptr_t& output, CMMFormat inFormat,
                          CMMFormat outFormat, int intentValue, int flagsValue,
                          const CMM::cProfile::ptr_t& proof, int proofIntentValue, int defaults) const
{
    return profiles.size() == 2 && profiles[0] == input && profiles[1] == output && inputFormat == inFormat
           && outputFormat == outFormat && intent == intentValue && flags == flagsValue && proofProfile == proof
           && proofIntent == proofIntentValue && defaultsUsed == defaults;
}

cManagerCMM_XForm::cManagerCMM_XForm(QObject* parent) : QObject(parent) {}

cManagerCMM_XForm::~cManagerCMM_XForm() = default;

CMM::cXForm::ptr_t cManagerCMM_XForm::Create(const sXFormEntry& key)
{
    const CMM::cProfile* input = key.profiles.size() > 0 ? key.profiles[0].get() : nullptr;
    const CMM::cProfile* output = key.profiles.size() > 1 ? key.profiles[1].get() : nullptr;
    // The transform builder treats a missing profile as a broken invariant
    // and ends the process; for a request it is just a transform that cannot
    // be made. A device link needs no output profile.
    if (!input || (!output && input->deviceClass != CMM::SigOf("link"))) {
        qCCritical(CMM::lcCMM(), "GetXForm: missing profile\n");
        return {};
    }
    CMM::sXFormOptions options;
    options.Flags = key.flags;
    options.Proofing = key.proofProfile;
    options.ProofingIntent = key.proofIntent;
    CMM::cXForm::ptr_t xform(new CMM::cXForm);
    CMM::CreateTransform(*xform, input, key.inputFormat, output, key.outputFormat, key.intent, std::move(options));
    if (!xform->IsValid())
        return {};
    return xform;
}

CMM::cXForm::ptr_t cManagerCMM_XForm::GetXForm(const CMM::cProfile::ptr_t& inputProfile, unsigned inputFormat,
                                               const CMM::cProfile::ptr_t& outputProfile, unsigned outputFormat,
                                               const sXFormOptions& options)
{
    const std::lock_guard lock(cManagerCMM_Profile::Mutex());

    // The options with the defaults filled in, and which defaults were
    // taken: a request for "the user's flags" must not answer with an entry
    // made for explicit flags that happen to be equal.
    int defaultsUsed = 0;
    int intent = options.intent;
    if (intent == -1) {
        intent = m_defaultIntent;
        defaultsUsed |= sXFormEntry::DefaultIntent;
    }
    int flags = options.flags;
    if (flags == -1) {
        flags = m_defaultFlags;
        defaultsUsed |= sXFormEntry::DefaultFlags;
    }
    const CMM::cProfile::ptr_t& proofProfile = options.proofProfile ? options.proofProfile : m_defaultProofProfile;
    if (!options.proofProfile)
        defaultsUsed |= sXFormEntry::DefaultProofProfile;
    int proofIntent = options.proofIntent;
    if (proofIntent == -1) {
        proofIntent = m_defaultProofIntent;
        defaultsUsed |= sXFormEntry::DefaultProofIntent;
    }

    // A hit allocates nothing: single colours are converted through here
    // one at a time.
    for (const sXFormEntry& entry : m_entries) {
        // Entries dropped by a profile change wait for the cleanup without a
        // transform; they must not answer.
        if (entry.xform
            && entry.Matches(inputProfile, outputProfile, inputFormat, outputFormat, intent, flags, proofProfile,
                             proofIntent, defaultsUsed))
            return entry.xform;
    }

    sXFormEntry key;
    key.profiles = {inputProfile, outputProfile};
    key.inputFormat = inputFormat;
    key.outputFormat = outputFormat;
    key.intent = intent;
    key.flags = flags;
    key.proofProfile = proofProfile;
    key.proofIntent = proofIntent;
    key.defaultsUsed = defaultsUsed;
    key.xform = Create(key);
    if (!key.xform)
        return {};
    if (m_entries.size() >= CleanupThreshold)
        Cleanup();
    m_entries.push_back(key);
    return key.xform;
}

void cManagerCMM_XForm::Cleanup()
{
    const std::lock_guard lock(cManagerCMM_Profile::Mutex());
    // Only the cache can hand a transform out, and it does so under the
    // mutex: a count of 1 cannot grow while the lock is held.
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [](const sXFormEntry& e) { return !e.xform || e.xform->refCount() < 2; }),
                    m_entries.end());
}

void cManagerCMM_XForm::ProfileChanged(CMM::cProfile::ptr_t rNewProfile, CMM::cProfile::ptr_t rOldProfile)
{
    const std::lock_guard lock(cManagerCMM_Profile::Mutex());

    const auto compatible = [&](const CMM::cProfile::ptr_t& p) {
        return p->deviceClass == rNewProfile->deviceClass && p->colorSpace == rNewProfile->colorSpace;
    };

    // Every entry is brought up to date before anything is announced: a
    // receiver connected directly may come back into the cache.
    std::vector<std::pair<CMM::cXForm::ptr_t, CMM::cXForm::ptr_t>> changes;
    for (sXFormEntry& entry : m_entries) {
        if (!entry.xform)
            continue;
        bool drop = !rNewProfile;
        if (!drop) {
            // A null old profile stands for no entry: null proofing profiles
            // are "no proofing", not uses of a registered profile.
            bool uses = false;
            bool allCompatible = true;
            if (rOldProfile) {
                for (const CMM::cProfile::ptr_t& p : entry.profiles) {
                    if (p == rOldProfile) {
                        uses = true;
                        allCompatible = allCompatible && compatible(p);
                    }
                }
                if (entry.proofProfile == rOldProfile) {
                    uses = true;
                    allCompatible = allCompatible && compatible(entry.proofProfile);
                }
            }
            if (!uses)
                continue;
            if (allCompatible) {
                sXFormEntry rebuilt = entry;
                for (CMM::cProfile::ptr_t& p : rebuilt.profiles)
                    if (p == rOldProfile)
                        p = rNewProfile;
                if (rebuilt.proofProfile == rOldProfile)
                    rebuilt.proofProfile = rNewProfile;
                rebuilt.xform = Create(rebuilt);
                if (rebuilt.xform) {
                    // A new object: conversions running with the old one on
                    // other threads finish with it undisturbed.
                    changes.emplace_back(rebuilt.xform, entry.xform);
                    entry = std::move(rebuilt);
                    continue;
                }
            }
            drop = true;
        }
        if (drop) {
            CMM::cXForm::ptr_t old = std::move(entry.xform);
            entry.xform.reset();
            changes.emplace_back(CMM::cXForm::ptr_t(), std::move(old));
        }
    }

    for (const auto& [newXForm, oldXForm] : changes)
        emit XFormChanged(newXForm, oldXForm);
    Cleanup();
}

void cManagerCMM_XForm::LoadSettings()
{
    const std::lock_guard lock(cManagerCMM_Profile::Mutex());
    IlvexApplication* app = IlvexApplication::instance();
    if (!app)
        return;
    const SettingsGroupRO group(app->settingsGroup(QStringLiteral("Profiles/XFrom")));

    const QString intent = group.value(QStringLiteral("Intent")).toString();
    for (int i = 0; i < 4; ++i)
        if (intent == QLatin1String(IntentNames[i]))
            m_defaultIntent = i;

    const QVariant bbc = group.value(QStringLiteral("UseBBC"));
    if (bbc.isValid()) {
        if (bbc.toBool())
            m_defaultFlags |= CMM::XFormFlag_BlackPointCompensation;
        else
            m_defaultFlags &= ~CMM::XFormFlag_BlackPointCompensation;
    }

    const QVariant black = group.value(QStringLiteral("PreserveBlack"));
    if (black.isValid()) {
        m_defaultFlags &= ~(CMM::XFormFlag_PreserveBlackOnly | CMM::XFormFlag_PreserveBlackPlane);
        const unsigned v = black.toUInt();
        if (v == CMM::XFormFlag_PreserveBlackOnly || v == CMM::XFormFlag_PreserveBlackPlane)
            m_defaultFlags |= int(v);
    }

    const QVariant precalc = group.value(QStringLiteral("Precalc"));
    if (precalc.isValid()) {
        m_defaultFlags &= ~(CMM::XFormFlag_NoPrecalc | CMM::XFormFlag_HighResPrecalc);
        const unsigned v = precalc.toUInt();
        if (v == CMM::XFormFlag_NoPrecalc || v == CMM::XFormFlag_HighResPrecalc)
            m_defaultFlags |= int(v);
    }
}

int cManagerCMM_XForm::DefaultIntent() const
{
    const std::lock_guard lock(cManagerCMM_Profile::Mutex());
    return m_defaultIntent;
}

int cManagerCMM_XForm::DefaultFlags() const
{
    const std::lock_guard lock(cManagerCMM_Profile::Mutex());
    return m_defaultFlags;
}

CMM::cProfile::ptr_t cManagerCMM_XForm::DefaultProofProfile() const
{
    const std::lock_guard lock(cManagerCMM_Profile::Mutex());
    return m_defaultProofProfile;
}

int cManagerCMM_XForm::DefaultProofIntent() const
{
    const std::lock_guard lock(cManagerCMM_Profile::Mutex());
    return m_defaultProofIntent;
}

int cManagerCMM_XForm::Count() const
{
    const std::lock_guard lock(cManagerCMM_Profile::Mutex());
    return int(m_entries.size());
}

} // namespace Ilvex::DataStorage
