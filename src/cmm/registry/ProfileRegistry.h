#pragma once

// The process-wide registry of named ICC profiles: the built-in profiles,
// the user's profile files, one profile per screen, the working profile of
// each colour space and the embedded-profile policy. It owns the transform
// cache (cmm/registry/XFormCache.h), with which it shares one recursive mutex.
//
// Names carry their origin in the first character: "*" built-in and screen
// profiles, "+" files of the user's profile folder, ":" files of the external
// list, "-" profiles registered by other parts of the program; "~" is a
// look-up form only (see GetProfile).

#include "cmm/profile/Profile.h"

#include <QChar>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <mutex>

class QWidget;

namespace Ilvex::DataStorage {

class cManagerCMM_XForm;

class cManagerCMM_Profile : public QObject {
    Q_OBJECT

public:
    // What to do with a document's embedded profile, per working slot.
    enum EmbeddedAction : int { PreserveEmbedded = 0, ConvertToWorking = 1 };
    // When to ask the user about embedded profiles (bit set).
    enum AskFlag : int { Missing = 1, Mismatches = 2, MismatchesInGroup = 4 };

    // The registry, created and initialised on the first call (built-in
    // profiles, the user's profiles, settings; the screen profiles on the
    // first call from the application's thread). Null once it was destroyed
    // at process exit.
    static cManagerCMM_Profile* Instance();

    // The mutex of the registry and the transform cache. A standard mutex
    // rather than Qt's, so that thread checkers see what it orders.
    static std::recursive_mutex& Mutex();

    // Null when not found. An unregistered "*SCREENn" falls back to
    // "*SCREEN0". "~description" looks for ":description", then for the
    // first "-" or "*" entry (in name order) with that description.
    CMM::cProfile::ptr_t GetProfile(const QString& name);
    // Registers or replaces; a replacement by another object emits
    // ProfileChanged(new, old).
    void SetProfile(const QString& name, const CMM::cProfile::ptr_t& profile);
    bool Contains(const QString& name);
    // Loads a profile file and registers it as prefix + description. With a
    // colour-space id other than 0 the profile must be of that space (a
    // message box tells the user otherwise). Returns the name, or an empty
    // string on failure.
    QString ImportProfile(const QString& path, QChar prefix, int colorSpace);

    // The working profile name of a colour-space id (Lab: "*LabD65"); empty
    // for ids without one.
    QString WorkingProfileName(int colorSpace) const;
    // The registered profile under WorkingProfileName(colorSpace); null when
    // the id has no working profile or the name is not registered.
    CMM::cProfile::ptr_t WorkingProfile(int colorSpace) const;
    // The factory working profile names.
    static QString DefaultProfileName(int colorSpace);
    // "*SCREENn" of the screen the widget is on.
    QString ScreenProfileName(const QWidget* widget) const;

    // The embedded-profile policy as read from the settings.
    int EmbeddedProfileAction(int colorSpace) const;
    int AskFlags() const;
    QString LastDir() const;

    cManagerCMM_XForm* GetXFormManager() const { return m_xformManager; }

    // (Re)registers "*SCREENn" for every screen: the profile the X11 root
    // window names, else "*sRGB".
    void RegisterScreensProfile();
    // Reads working names, policy and last directory, and the transform
    // cache's defaults.
    void LoadSettings();

signals:
    void ProfileChanged(Ilvex::CMM::cProfile::ptr_t rNewProfile, Ilvex::CMM::cProfile::ptr_t rOldProfile);

public slots:
    void NotifyDisplayChanged();

private:
    struct sEntry {
        CMM::cProfile::ptr_t profile;
        QString path; // the file it was imported from; empty for SetProfile
    };
    struct sHolder;
    friend struct sHolder;

    cManagerCMM_Profile();
    ~cManagerCMM_Profile() override;

    void FirstUse();
    int SlotOf(int colorSpace) const;

    std::map<QString, sEntry>* m_entries = nullptr;
    QString m_lastDir;
    std::pair<int, QString> m_working[3];
    std::pair<int, int> m_actions[3];
    int m_askFlags = 0;
    cManagerCMM_XForm* m_xformManager = nullptr;
};

// Shows the message boxes of the registry (title, text). The default shows a
// critical message box over the active window; tests install their own.
using ProfileMessageHook = std::function<void(const QString& title, const QString& text)>;
// Installs a hook (an empty one restores the default); returns the previous.
ProfileMessageHook SetProfileMessageHook(ProfileMessageHook hook);

} // namespace Ilvex::DataStorage
