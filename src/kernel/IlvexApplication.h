#pragma once

// The QApplication of the filter process. Its constructor brings the process
// up in a fixed order (logger, compiled-in resources, translators and the
// interface language, names, application icon, network preparation); then it
// is the process-wide service point for the settings store, the interface
// language, the style scale, message dialogs that any thread may request,
// and callables that another thread wants run on the GUI thread.

#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"
#include "kernel/UserSettings.h"

#include <QApplication>
#include <QFutureWatcher>
#include <QIcon>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QTranslator>

#include <functional>

class QComboBox;
class QLocale;
class QNetworkReply;
class QSslError;

class IlvexApplication : public QApplication {
    Q_OBJECT

public:
    // settingsApplication names the application of the persistent settings
    // store (organisation "ILVEX", user scope); the filter passes the host
    // product's name so that both keep their keys in one file.
    IlvexApplication(int& argc, char** argv, const QString& settingsApplication);
    ~IlvexApplication() override;

    // The running application object, or null when there is none (or it is
    // not an IlvexApplication).
    static IlvexApplication* instance();

    // The group under which settingsGroup() opens groups: "Filters/ZBQ/" +
    // product name while a run is in progress, empty otherwise.
    QString settingsRoot;

    // A writable view on a group of the settings store: the root itself for
    // an empty name, the name alone when the root is empty, else root/name.
    Ilvex::SettingsGroupRW settingsGroup(const QString& name = QString());

    Ilvex::ISettings* settingsStore() { return &settingsStore_; }
    // The QSettings of the user's own settings file, below settingsStore():
    // it works on a private copy of the file (its fileName()), which every
    // save of the store writes to the file (settingsPath()).
    QSettings& settings() { return settingsStore_.file(); }
    const QString& settingsPath() const { return settingsStore_.path(); }

    QString language() const { return currentLanguage_; }
    QString offeredLanguages() const { return offeredLanguages_; }
    QString forcedLanguage() const { return forcedLanguage_; }
    double styleScale() const { return styleScale_; }
    void notifyStyleChanged();

    // Fills the preferences' language box with the offered languages (native
    // names, codes as item data) and selects the current one; disabled while
    // a language is forced.
    void fillLanguageCombo(QComboBox* combo) const;

    // The command-line arguments, decoded as UTF-8.
    const QStringList& commandLine() const { return arguments_; }
    // Files the desktop asked the program to open (FileOpen events).
    const QStringList& pendingOpenRequests() const { return pendingOpenRequests_; }
    QStringList takePendingOpenRequests();

    QNetworkAccessManager* networkAccessManager() { return &networkManager_; }
    bool isNetworkReady() const { return networkReady_; }
    bool noInternet() const { return noInternet_; }

    // The system's interface language as a program code. The locale is the
    // first of LC_ALL, LC_MESSAGES and LANG that is set and not empty; the C
    // locale ("C", "POSIX", "C.UTF-8") gives "en" and LANGUAGE is not read,
    // as gettext does. Else LANGUAGE is a list in order of preference
    // ("ja:en"): its entries, locale names ("zh_TW.UTF-8") or bare languages
    // ("ja"; a bare "zh" is Simplified Chinese), are tried in turn and the
    // first that is one of the `offered` codes wins; an entry without a
    // catalogue is passed over. When none is, the locale decides, read as
    // an entry of LANGUAGE ("ja_JP.UTF-8", or a bare "ja" or "zh.UTF-8"), as
    // "en" when its language has no catalogue. Nothing of the kind gives "en".
    static QString systemLanguage(const QString& offered);

    // Qt's own translation files are named after other codes than the
    // program's for some languages ("jp" -> "ja", "cn" -> "zh_CN", "pt" ->
    // "pt" or "pt_PT"): the names to try, in order.
    static QStringList qtTranslationCodes(const QString& code);
    // The locale of the numbers and dates shown in the interface language
    // `code`: the system locale when it is of that language (the C locale
    // counts as English), else the language's main locale.
    static QLocale interfaceLocale(const QString& code);

signals:
    void languageChanged(const QString& code);
    void styleScaleChanged(double scale);
    void styleChanged();
    void quitting();
    void networkReady();

public slots:
    void switchLanguage(const QString& code);
    void setStyleScale(double scale);
    // Emits quitting, then leaves the event loop.
    void quit();
    // A modal message dialog from any thread: another thread waits until the
    // GUI thread has shown it and the user closed it. The pressed standard
    // button is stored in *result when a pointer is given. The dialog is the
    // installed provider's (kernel/DialogProvider.h); without one the message
    // is logged and answered with its default button.
    void show_dialog(const QString& title, const QString& text,
                     QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                     QMessageBox::Icon icon = QMessageBox::NoIcon, int* result = nullptr);
    // Runs the callable on the GUI thread and returns when it has run; callers
    // on other threads are served one after the other.
    void do_in_gui_thread(std::function<void()> fn);
    void translateUi();
    void OnNetInit();
    void do_in_gui_thread_internal();

protected:
    bool event(QEvent* event) override;

private:
    void readForcedAndOfferedLanguages();
    void buildApplicationIcon();
    void startNetworkPreparation();
    void onSslErrors(QNetworkReply* reply, const QList<QSslError>& errors);
    bool loadTranslator(QTranslator& translator, const QStringList& files, bool failureIsSuccess);

    QString offeredLanguages_ = QStringLiteral("en de fr es ru it pt jp");
    QString forcedLanguage_;
    QTranslator productTranslator_;
    QTranslator libraryTranslator_;
    QTranslator qtTranslator_;
    // The settings folder and the log made ready before the store checks
    // and reads its files.
    bool settingsPrepared_ = false;
    Ilvex::UserSettingsStore settingsStore_;
    QString currentLanguage_;
    QStringList arguments_;
    QIcon applicationIcon_;
    QStringList pendingOpenRequests_;
    double styleScale_ = 1.0;
    bool networkReady_ = false;
    QFutureWatcher<void> networkWatcher_;
    QNetworkAccessManager networkManager_;
    bool noInternet_ = false;
};
