/*
 * Keeps named colour profiles in one map behind a recursive mutex that the transform cache takes
 * as well. The first Instance call builds the registry, fills it with built-in profiles and
 * imported files, and then reads the settings, which can select only working profiles already in
 * the map. Screen profiles are added on the first call made from the application's thread.
 * Replacing a registered profile emits ProfileChanged, on which the cache rebuilds or drops the
 * transforms that used the old one. Once process exit starts to destroy the registry, Instance
 * returns null.
 */
#include "cmm/registry/ProfileRegistry.h"

#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/converters/ColorExchange.h"
#include "cmm/math/ColorMath.h"
#include "cmm/Logging.h"
#include "cmm/registry/NativeScreen.h"
#include "cmm/tables/ToneCurve.h"
#include "cmm/transform/XForm.h"
#include "cmm/registry/XFormCache.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "kernel/IlvexApplication.h"
#include "kernel/Locations.h"
#include "kernel/SettingsXML.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMetaType>
#include <QScreen>
#include <QThread>

#include <atomic>

namespace Ilvex::DataStorage {

namespace {

// Guards the registry and the transform cache; lives from static
// initialisation to the end of the process.
std::recursive_mutex g_mutex;
// Both set under g_mutex.
bool g_initialised = false;
// Separate from g_initialised because the first use may come from a worker thread; it stays false
// until a call arrives on the application's thread.
bool g_screensRegistered = false;
// Atomic because Instance reads it before it holds g_mutex.
std::atomic<bool> g_destroyed{false};

std::mutex g_hookMutex;
ProfileMessageHook g_messageHook;

void showMessage(const QString& title, const QString& text)
{
    // The hook is copied under the lock and called after its release. g_hookMutex is not
    // recursive, so a hook that calls SetProfileMessageHook would otherwise deadlock.
    ProfileMessageHook hook;
    {
        const std::lock_guard lock(g_hookMutex);
        hook = g_messageHook;
    }
    if (hook) {
        hook(title, text);
        return;
    }
    // The application's dialog works from any thread; a bare QApplication
    // can only show one on its own thread.
    if (IlvexApplication* app = IlvexApplication::instance()) {
        app->show_dialog(title, text, QMessageBox::Ok, QMessageBox::Critical);
        return;
    }
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app && QThread::currentThread() == app->thread()) {
        QMessageBox::critical(QApplication::activeWindow(), title, text, QMessageBox::Ok);
        return;
    }
    qCCritical(CMM::lcCMM(), "%s: %s\n", qUtf8Printable(title), qUtf8Printable(text));
}

void registerMetaTypes()
{
    // QMetaType::type returns 0 for an unknown name, so a type registered earlier is left alone.
    // Queued signals can carry only registered types, and ProfileChanged is queued when it is
    // emitted away from the cache's thread.
    if (!QMetaType::type("Ilvex::CMM::sCIELab"))
        qRegisterMetaType<CMM::sCIELab>("Ilvex::CMM::sCIELab");
    if (!QMetaType::type("Ilvex::CMM::cProfile::ptr_t"))
        qRegisterMetaType<CMM::cProfile::ptr_t>("Ilvex::CMM::cProfile::ptr_t");
    if (!QMetaType::type("Ilvex::CMM::cXForm::ptr_t"))
        qRegisterMetaType<CMM::cXForm::ptr_t>("Ilvex::CMM::cXForm::ptr_t");
}

struct sColorSpaceName {
    const char* text;
    int id;
};
const sColorSpaceName ColorSpaceNames[] = {
    {"ColorSpace_Unknown", ColorSpace_Unknown}, {"ColorSpace_Gray", ColorSpace_Gray},
    {"ColorSpace_RGB", ColorSpace_RGB},         {"ColorSpace_CMYK", ColorSpace_CMYK},
    {"ColorSpace_LAB", ColorSpace_LAB},         {"ColorSpace_Indexed", ColorSpace_Indexed},
    {"ColorSpace_Count", 6},
};

// Combines names separated by "|": "Missing|Mismatches" gives 1 | 2 = 3. One unknown name discards
// the whole set, so "Missing|Other" gives 0, and so does "Missing|", whose last part is empty.
int parseAskFlags(const QString& text)
{
    if (text.isEmpty())
        return 0;
    int flags = 0;
    for (const QString& name : text.split(QLatin1Char('|'))) {
        if (name == QLatin1String("Missing"))
            flags |= cManagerCMM_Profile::Missing;
        else if (name == QLatin1String("Mismatches"))
            flags |= cManagerCMM_Profile::Mismatches;
        else if (name == QLatin1String("MismatchesInGroup"))
            flags |= cManagerCMM_Profile::MismatchesInGroup;
        else
            return 0;
    }
    return flags;
}

CMM::cProfile::ptr_t grayProfile(const CMM::sCIExyY& white, float gamma, const char* description)
{
    // A tone curve made from a single gamma value and expanded to 256 points. A null result from
    // CreateGrayProfile is passed on without a description.
    const CMM::sToneCurve curve(256, 1, &gamma);
    CMM::cProfile::ptr_t profile = CMM::CreateGrayProfile(&white, &curve);
    if (profile)
        profile->SetTag(CMM::SigOf("desc"), QString::fromLatin1(description));
    return profile;
}

} // namespace

// Destroys the registry at process exit and closes Instance behind it.
struct cManagerCMM_Profile::sHolder {
    cManagerCMM_Profile registry;
    // This body runs before the member registry is destroyed, so Instance already returns null
    // while the registry's destructor is at work.
    ~sHolder() { g_destroyed.store(true, std::memory_order_release); }
};

std::recursive_mutex& cManagerCMM_Profile::Mutex()
{
    return g_mutex;
}

ProfileMessageHook SetProfileMessageHook(ProfileMessageHook hook)
{
    const std::lock_guard lock(g_hookMutex);
    // After the swap the parameter holds the previous hook, which is what the caller gets back.
    std::swap(g_messageHook, hook);
    return hook;
}

cManagerCMM_Profile* cManagerCMM_Profile::Instance()
{
    if (g_destroyed.load(std::memory_order_acquire))
        return nullptr;
    const std::lock_guard lock(g_mutex);
    // Checked again because the registry's destruction may have begun while this thread waited for
    // the mutex.
    if (g_destroyed.load(std::memory_order_acquire))
        return nullptr;
    if (!g_initialised)
        registerMetaTypes();
    // Constructed on the first call that gets here, with g_mutex held. The constructor locks the
    // same mutex again, which works because it is recursive.
    static sHolder holder;
    cManagerCMM_Profile* registry = &holder.registry;
    if (!g_initialised) {
        // Set before FirstUse so that a nested Instance call on this thread returns the registry
        // instead of starting the initialisation again.
        g_initialised = true;
        registry->FirstUse();
    }
    if (!g_screensRegistered) {
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        // QScreen objects belong to the application's thread. Calls from other threads still get
        // the registry, and until the screens are registered a "*SCREENn" look-up finds no entry.
        if (app && QThread::currentThread() == app->thread()) {
            g_screensRegistered = true;
            registry->RegisterScreensProfile();
        }
    }
    return registry;
}

cManagerCMM_Profile::cManagerCMM_Profile()
    : m_working{{ColorSpace_RGB, QStringLiteral("*sRGB")},
                {ColorSpace_CMYK, QStringLiteral("*CMYK")},
                {ColorSpace_Gray, QStringLiteral("*Gray_2.2")}},
      m_actions{{ColorSpace_RGB, PreserveEmbedded}, {ColorSpace_CMYK, PreserveEmbedded}, {ColorSpace_Gray, PreserveEmbedded}}
{
    const std::lock_guard lock(g_mutex);
    m_entries = new std::map<QString, sEntry>;
    m_xformManager = new cManagerCMM_XForm;
    // AutoConnection decides at each emit: the cache's slot runs at once when the emitting thread
    // is the one the cache lives in, and is queued to that thread otherwise.
    connect(this, &cManagerCMM_Profile::ProfileChanged, m_xformManager, &cManagerCMM_XForm::ProfileChanged,
            Qt::AutoConnection);
    // Queued profile changes must reach the cache even when the first use
    // came from a worker thread that has ended since.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        // An object can be moved only from the thread it currently lives in, which holds here
        // because both were just created on this one.
        if (app->thread() != QThread::currentThread()) {
            moveToThread(app->thread());
            m_xformManager->moveToThread(app->thread());
        }
    }
}

cManagerCMM_Profile::~cManagerCMM_Profile()
{
    const std::lock_guard lock(g_mutex);
    delete m_xformManager;
    m_xformManager = nullptr;
    delete m_entries;
    m_entries = nullptr;
}

// The order matters: LoadSettings comes last because it ignores a working profile name that is not
// registered yet. The imports pass 0 as colour space, so no message box can appear during
// start-up.
void cManagerCMM_Profile::FirstUse()
{
    CMM::sCIExyY d65{};
    // The fixed chromaticity stands in when the temperature cannot be converted, so the profiles
    // below have a white point either way.
    if (!CMM::WhitePointFromTemp(d65, 6504))
        d65 = CMM::sCIExyY{0.3127f, 0.3290f, 1.0f};
    const CMM::sCIExyY d50 = CMM::XYZToxyY(CMM::D50XYZ);

    SetProfile(QStringLiteral("*XYZ"), CMM::CreateXYZProfile());
    SetProfile(QStringLiteral("*sRGB"), CMM::CreateSRGBProfile());
    SetProfile(QStringLiteral("*CMYK"), CMM::CreateCMYKProfile());
    SetProfile(QStringLiteral("*Lab"), CMM::CreateLabProfile(&d50));
    SetProfile(QStringLiteral("*LabD65"), CMM::CreateLabProfile(&d65));
    SetProfile(QStringLiteral("*Gray_1.8"), grayProfile(d65, 1.8f, "Gray Gamma 1.8"));
    SetProfile(QStringLiteral("*Gray_2.2"), grayProfile(d65, 2.2f, "Gray Gamma 2.2"));

    for (const QString& path :
         Locations::entries(Locations::UserPresets, QStringLiteral("/Profiles/*.icc"), Locations::KeepAll))
        ImportProfile(path, QLatin1Char('+'), 0);

    {
        // Only read: the store writes its file back only after a change.
        SettingsXML external(Locations::locate(Locations::UserPresets, QStringLiteral("/Profiles/external.db")),
                             true);
        const SettingsGroupRO group(&external, QStringLiteral("profiles"));
        for (const QString& key : group.childKeys()) {
            const QString path = group.value(key).toString();
            // Listed files that no longer exist are skipped here, before ImportProfile would log
            // an error for them.
            if (!path.isEmpty() && QFileInfo::exists(path))
                ImportProfile(path, QLatin1Char(':'), 0);
        }
    }

    LoadSettings();
}

CMM::cProfile::ptr_t cManagerCMM_Profile::GetProfile(const QString& name)
{
    if (name.isEmpty())
        return {};
    const std::lock_guard lock(g_mutex);
    const auto it = m_entries->find(name);
    if (it != m_entries->end())
        return it->second.profile;

    // Index 7 is the first character after "*SCREEN". "*SCREEN2" and a bare "*SCREEN" go on to
    // "*SCREEN0"; the test for '0' ends the recursion when "*SCREEN0" itself is not registered.
    if (name.startsWith(QLatin1Char('*')) && name.contains(QLatin1String("*SCREEN"))
        && (name.size() <= 7 || name.at(7) != QLatin1Char('0')))
        return GetProfile(QStringLiteral("*SCREEN0"));

    if (!name.startsWith(QLatin1Char('~'))) {
        qCCritical(CMM::lcCMM(), "Profile: %snot found\n", qUtf8Printable(name));
        return {};
    }

    const auto external = m_entries->find(QLatin1Char(':') + name.mid(1));
    if (external != m_entries->end())
        return external->second.profile;

    const QString description = name.mid(1);
    // Entries with "+" or ":" are passed over. '*' sorts before '-', so a built-in or screen
    // profile wins over a "-" profile with the same description.
    for (const auto& [key, entry] : *m_entries) {
        if (!key.startsWith(QLatin1Char('-')) && !key.startsWith(QLatin1Char('*')))
            continue;
        if (entry.profile && entry.profile->GetDescription() == description)
            return entry.profile;
    }
    return {};
}

// A first registration emits nothing, since no transform can depend on an entry that did not
// exist. Setting the same object again is silent too.
void cManagerCMM_Profile::SetProfile(const QString& name, const CMM::cProfile::ptr_t& profile)
{
    const std::lock_guard lock(g_mutex);
    const auto it = m_entries->find(name);
    if (it == m_entries->end()) {
        m_entries->emplace(name, sEntry{profile, QString()});
        return;
    }
    if (it->second.profile == profile)
        return;
    CMM::cProfile::ptr_t old = std::exchange(it->second.profile, profile);
    // Emitted with the mutex held. A directly connected slot may call back into the registry on
    // this thread, but one that waits for another thread needing the mutex would deadlock.
    emit ProfileChanged(profile, old);
}

bool cManagerCMM_Profile::Contains(const QString& name)
{
    if (name.isEmpty())
        return false;
    const std::lock_guard lock(g_mutex);
    // An entry holding a null profile counts as present, although GetProfile returns null for it.
    return m_entries->count(name) != 0;
}

QString cManagerCMM_Profile::ImportProfile(const QString& path, QChar prefix, int colorSpace)
{
    if (path.isEmpty())
        return {};
    CMM::cProfile::ptr_t profile(new CMM::cProfile);
    if (!profile->LoadFromFile(path)) {
        qCCritical(CMM::lcCMM(), "Profile: %snot found\n", qUtf8Printable(path));
        return {};
    }
    if (colorSpace != 0 && colorSpace != ColorSpaceFromICC(profile->colorSpace)) {
        showMessage(QCoreApplication::translate("Profiles", "Import profile"),
                    QCoreApplication::translate("Profiles", "Incompatible profile color space"));
        return {};
    }
    // The name comes from the profile's description, not its file name, so two files with the same
    // description and prefix share one entry.
    const QString name = prefix + profile->GetDescription();

    const std::lock_guard lock(g_mutex);
    const auto it = m_entries->find(name);
    if (it == m_entries->end()) {
        m_entries->emplace(name, sEntry{profile, path});
    } else if (it->second.path != path) {
        CMM::cProfile::ptr_t old = std::exchange(it->second.profile, profile);
        it->second.path = path;
        emit ProfileChanged(profile, old);
    }
    return name;
}

// Index into both m_working and m_actions, so it must match the order of the constructor's
// initialisers. Indexed images share the RGB slot; -1 means there is no slot, and callers must
// check for it before indexing.
int cManagerCMM_Profile::SlotOf(int colorSpace) const
{
    switch (colorSpace) {
    case ColorSpace_RGB:
    case ColorSpace_Indexed: return 0;
    case ColorSpace_CMYK: return 1;
    case ColorSpace_Gray: return 2;
    default: return -1;
    }
}

QString cManagerCMM_Profile::WorkingProfileName(int colorSpace) const
{
    // Lab has no slot: its working profile is fixed and cannot be changed by the settings.
    if (colorSpace == ColorSpace_LAB)
        return QStringLiteral("*LabD65");
    const int slot = SlotOf(colorSpace);
    if (slot < 0)
        return {};
    // Settings may be read again while other threads ask.
    const std::lock_guard lock(g_mutex);
    return m_working[slot].second;
}

CMM::cProfile::ptr_t cManagerCMM_Profile::WorkingProfile(int colorSpace) const
{
    const QString name = WorkingProfileName(colorSpace);
    if (name.isEmpty())
        return {};
    // Looking a profile up changes nothing in the registry.
    return const_cast<cManagerCMM_Profile*>(this)->GetProfile(name);
}

// These names must be ones FirstUse registers, because LoadSettings takes them when a group has no
// "Key" and then checks that they exist.
QString cManagerCMM_Profile::DefaultProfileName(int colorSpace)
{
    switch (colorSpace) {
    case ColorSpace_Gray: return QStringLiteral("*Gray_2.2");
    case ColorSpace_RGB:
    case ColorSpace_Indexed: return QStringLiteral("*sRGB");
    case ColorSpace_CMYK: return QStringLiteral("*CMYK");
    case ColorSpace_LAB: return QStringLiteral("*LabD65");
    default: return {};
    }
}

QString cManagerCMM_Profile::ScreenProfileName(const QWidget* widget) const
{
    int screen = 0;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        screen = QApplication::desktop()->screenNumber(widget);
    // A negative result, meaning no screen was found, becomes screen 0, as does running without a
    // QApplication.
    return QStringLiteral("*SCREEN%1").arg(screen < 1 ? 0 : screen);
}

int cManagerCMM_Profile::EmbeddedProfileAction(int colorSpace) const
{
    const int slot = SlotOf(colorSpace);
    if (slot < 0)
        return PreserveEmbedded;
    const std::lock_guard lock(g_mutex);
    return m_actions[slot].second;
}

int cManagerCMM_Profile::AskFlags() const
{
    const std::lock_guard lock(g_mutex);
    return m_askFlags;
}

QString cManagerCMM_Profile::LastDir() const
{
    // The string is copied under the lock because LoadSettings may assign it on another thread.
    const std::lock_guard lock(g_mutex);
    return m_lastDir;
}

void cManagerCMM_Profile::LoadSettings()
{
    const std::lock_guard lock(g_mutex);
    // Comes before the application check because the cache makes the same check itself.
    m_xformManager->LoadSettings();

    IlvexApplication* app = IlvexApplication::instance();
    if (!app)
        return;
    const SettingsGroupRO profiles(app->settingsGroup(QStringLiteral("Profiles")));
    const SettingsGroupRO working(profiles, QStringLiteral("Working"));

    for (const QString& child : working.childGroups()) {
        // A group name missing from the table leaves -1, for which SlotOf finds no slot, so the
        // group is skipped.
        int id = -1;
        for (const sColorSpaceName& cs : ColorSpaceNames)
            if (child == QLatin1String(cs.text))
                id = cs.id;
        const int slot = SlotOf(id);
        if (slot < 0 || id == ColorSpace_LAB)
            continue;
        const SettingsGroupRO group(working, child);
        const QString key = group.value(QStringLiteral("Key"), DefaultProfileName(id)).toString();
        // A name that is not registered, such as one whose file has gone, leaves the slot's
        // previous profile in place.
        if (Contains(key))
            m_working[slot].second = key;
        // A missing value reads as "0", which matches neither name, so the previous action stays.
        const QString action = group.value(QStringLiteral("Action"), 0).toString();
        if (action == QLatin1String("PreserveEmbedded"))
            m_actions[slot].second = PreserveEmbedded;
        else if (action == QLatin1String("ConvertToWorking"))
            m_actions[slot].second = ConvertToWorking;
    }

    // Unlike the slots above, these two do not keep their old values: a missing entry resets the
    // flags to 0 and the directory to empty.
    m_askFlags = parseAskFlags(working.value(QStringLiteral("Ask")).toString());
    m_lastDir = profiles.value(QStringLiteral("LastDir")).toString();
}

void cManagerCMM_Profile::RegisterScreensProfile()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i) {
        QScreen* screen = screens.at(i);
        const int number = ScreenNumberOf(screen);
        void* display = NativeScreenDisplay(screen);
        const unsigned long root = NativeRootWindow(screen);
        // Screen number 0 reads "_ICC_PROFILE", number 1 reads "_ICC_PROFILE_1". This number comes
        // from ScreenNumberOf, while the registered name below uses the position in Qt's list.
        const QByteArray property =
            number == 0 ? QByteArrayLiteral("_ICC_PROFILE") : "_ICC_PROFILE_" + QByteArray::number(number);

        CMM::cProfile::ptr_t profile;
        sRootWindowProperty value;
        if (display && root && ReadRootWindowProperty(display, root, property, value))
            profile = ScreenProfileFromProperty(value);
        if (!profile)
            profile = GetProfile(QStringLiteral("*sRGB"));
        // On a repeated run this replaces the entry, and transforms cached for the old screen
        // profile follow through ProfileChanged. A screen that stays on "*sRGB" gets the same
        // object and causes no signal.
        SetProfile(QStringLiteral("*SCREEN%1").arg(i), profile);
    }
}

void cManagerCMM_Profile::NotifyDisplayChanged()
{
    RegisterScreensProfile();
}

} // namespace Ilvex::DataStorage
