#include "kernel/IlvexApplication.h"

#include "kernel/DialogProvider.h"
#include "kernel/Locations.h"
#include "kernel/Logger.h"
#include "kernel/ProductInfo.h"
#include "kernel/SettingsFileCheck.h"

#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QFutureInterface>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QMutex>
#include <QNetworkReply>
#include <QThread>
#include <QThreadPool>
#include <QWidget>

#ifndef QT_NO_SSL
#include <QSslConfiguration>
#include <QSslError>
#endif

using Ilvex::lcLibKernel;

namespace {

const char kLangKey[] = "LangNo";
const char kTranslations[] = ":/translate/Translations/";

// The one callable another thread has handed to the GUI thread, and the
// mutex that serves those threads one after the other.
QMutex guiCallMutex;
std::function<void()> guiCall;

struct KnownLanguage {
    const char* code;
    const char* nativeName;
};

const KnownLanguage kKnownLanguages[] = {
    {"en", "English"},  {"de", "Deutsch"},   {"fr", "Français"},        {"es", "Español"}, {"it", "Italiano"},
    {"pt", "Português"}, {"jp", "日本語"}, {"cn", "简体中文"}, {"ru", "Русский"},
};

// The offered languages are a blank-separated list of codes.
bool isOffered(const QString& offered, const QString& code)
{
    return offered.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(code);
}

// The scope of the user's settings, in the folder the locations give: Qt
// takes XDG_CONFIG_HOME as it is, so a relative value would put the
// settings below the working folder. Only then is Qt's folder replaced
// (a program may have set its own before).
QSettings::Scope userSettingsScope()
{
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    if (!configHome.isEmpty() && !configHome.startsWith('/'))
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Ilvex::Locations::configHome());
    return QSettings::UserScope;
}

// Checks the files that QSettings of the user scope reads for the
// application: the application's own and the organisation's. Their paths are
// QSettings' own, taken from a store of an application that has no file.
bool checkUserSettingsFiles(const QString& application)
{
    // The folder first: Qt's would follow a relative XDG_CONFIG_HOME.
    userSettingsScope();
    // The findings go to the log with the program's rules.
    Ilvex::Logger::init();
    const QSettings probe(QSettings::UserScope, Ilvex::GetOrganizationName(),
                          QStringLiteral("settings-file-check-%1").arg(QCoreApplication::applicationPid()));
    const QString folder = QFileInfo(probe.fileName()).absolutePath();
    const QString suffix = QLatin1Char('.') + QFileInfo(probe.fileName()).completeSuffix();
    for (const QString& path : {folder + QLatin1Char('/') + application + suffix, folder + suffix})
        Ilvex::CheckSettingsFile(path, Ilvex::kMaxSettingsFileSize, true);
    return true;
}

QString productBaseName()
{
    return Ilvex::GetProductName().toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
}

} // namespace

// The log rules hold from before Qt's application is built: it looks for the
// runtime folder and warns in "default" where XDG_RUNTIME_DIR is unset, which
// the built-in rules keep quiet.
IlvexApplication::IlvexApplication(int& argc, char** argv, const QString& settingsApplication)
    : QApplication((Ilvex::Logger::applyRules(), argc), argv),
      settingsChecked_(checkUserSettingsFiles(settingsApplication)),
      settings_(QSettings::UserScope, Ilvex::GetOrganizationName(), settingsApplication),
      settingsStore_(&settings_)
{
    qCDebug(lcLibKernel, "IlvexApplication ctor");
    qCDebug(lcLibKernel, "IlvexApplication ctor: init logger");
    Ilvex::Logger::init();
    qCDebug(lcLibKernel, "IlvexApplication ctor: logger done");
    // Where the program runs from goes to the log, never on standard output:
    // the output of a program is its own.
    if (const QByteArray appDir = qgetenv("APPDIR"); !appDir.isNull())
        qCDebug(lcLibKernel, "APPDIR=%s", appDir.constData());
    if (!qEnvironmentVariableIsEmpty("SNAP"))
        qCDebug(lcLibKernel, "SNAP detected: snap packages run with the system layout");

    qCDebug(lcLibKernel, "IlvexApplication ctor: init qrc");
    Q_INIT_RESOURCE(kernel_resources);
    Q_INIT_RESOURCE(kernel_translations);
    qCDebug(lcLibKernel, "IlvexApplication ctor: qrc done");

    // Qt consults the translator installed last first: product texts win over
    // the library's, and both over Qt's own.
    qCDebug(lcLibKernel, "IlvexApplication ctor: init translations");
    installTranslator(&qtTranslator_);
    installTranslator(&libraryTranslator_);
    installTranslator(&productTranslator_);
    qCDebug(lcLibKernel, "IlvexApplication ctor: translations done");

    qCDebug(lcLibKernel, "IlvexApplication ctor: set lang");
    readForcedAndOfferedLanguages();
    QString lang = settings_.value(QLatin1String(kLangKey), QString()).toString();
    if (lang.isEmpty())
        lang = systemLanguage(offeredLanguages_);
    switchLanguage(lang.toLower());
    qCDebug(lcLibKernel, "IlvexApplication ctor: lang done");

    setOrganizationName(Ilvex::GetOrganizationName());
    setOrganizationDomain(Ilvex::GetOrganizationDomain());
    setApplicationName(Ilvex::GetProductName());
    setQuitOnLastWindowClosed(false);

    buildApplicationIcon();
    setWindowIcon(applicationIcon_);
    qCDebug(lcLibKernel, "IlvexApplication ctor: icon done");

    noInternet_ = settings_.value(QStringLiteral("NoInternet"), false).toBool();

    for (int i = 0; i < argc; ++i)
        arguments_.append(QString::fromUtf8(argv[i]));
    qCDebug(lcLibKernel, "IlvexApplication ctor: params done");

    qCDebug(lcLibKernel, "IlvexApplication ctor: async ssl");
    connect(&networkWatcher_, &QFutureWatcher<void>::finished, this, &IlvexApplication::OnNetInit,
            Qt::QueuedConnection);
    if (!noInternet_)
        startNetworkPreparation();

    connect(&networkManager_, &QNetworkAccessManager::sslErrors, this, &IlvexApplication::onSslErrors,
            Qt::DirectConnection);
    qCDebug(lcLibKernel, "IlvexApplication ctor: done");
}

IlvexApplication::~IlvexApplication()
{
    qCDebug(lcLibKernel, "IlvexApplication dtor.0");
    removeTranslator(&productTranslator_);
    removeTranslator(&libraryTranslator_);
    removeTranslator(&qtTranslator_);
    settings_.sync();
    Q_CLEANUP_RESOURCE(kernel_translations);
    Q_CLEANUP_RESOURCE(kernel_resources);
    qCDebug(lcLibKernel, "IlvexApplication dtor.+");
}

IlvexApplication* IlvexApplication::instance()
{
    return qobject_cast<IlvexApplication*>(QCoreApplication::instance());
}

Ilvex::SettingsGroupRW IlvexApplication::settingsGroup(const QString& name)
{
    QString group;
    if (name.isEmpty())
        group = settingsRoot;
    else if (settingsRoot.isEmpty())
        group = name;
    else
        group = settingsRoot + QLatin1Char('/') + name;
    return Ilvex::SettingsGroupRW(&settingsStore_, group);
}

void IlvexApplication::notifyStyleChanged()
{
    emit styleChanged();
}

QStringList IlvexApplication::takePendingOpenRequests()
{
    QStringList list;
    list.swap(pendingOpenRequests_);
    return list;
}

void IlvexApplication::readForcedAndOfferedLanguages()
{
    // An installation may pin the interface language for every user.
    QSettings system(QSettings::SystemScope, Ilvex::GetOrganizationName(), Ilvex::GetProductName());
    try {
        forcedLanguage_ = system.value(QStringLiteral("ForceLang"), QString()).toString().toLower();
    } catch (const std::exception& e) {
        Ilvex::ReportUnreadableSetting(system.fileName(), QStringLiteral("ForceLang"), e.what());
    }
    if (!forcedLanguage_.isEmpty()) {
        offeredLanguages_ = forcedLanguage_;
        return;
    }
    QFile list(QLatin1String(kTranslations) + QLatin1String("lang.txt"));
    if (list.exists() && list.open(QIODevice::ReadOnly)) {
        QByteArray bytes = list.readAll();
        const int zero = bytes.indexOf('\0');
        if (zero >= 0)
            bytes.truncate(zero);
        const QString text = QString::fromLatin1(bytes);
        if (!text.isEmpty())
            offeredLanguages_ = text;
    }
}

namespace {

bool isLower(char c)
{
    return c >= 'a' && c <= 'z';
}

bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

// Whether `name` is a locale name, "ll_CC" or "ll_Ssss_CC" followed by
// anything (".UTF-8", "@euro"), or a bare language ("ll", "ll_Ssss",
// "ll.UTF-8"). `code` becomes the program's code of its
// language: "ja" -> "jp", Simplified Chinese ("zh_CN", "zh_SG", "zh_Hans",
// a bare "zh") -> "cn", others the language itself; empty for Traditional Chinese
// ("zh_TW", "zh_HK", "zh_Hant"), which has no catalogue.
bool parseLocaleName(const QByteArray& name, QString& code)
{
    const auto at = [&](int i) { return i < name.size() ? name[i] : '\0'; };
    const auto ends = [&](int i) { return i >= name.size() || name[i] == '.' || name[i] == '@' || name[i] == '_'; };
    if (!isLower(at(0)) || !isLower(at(1)))
        return false;
    QByteArray script, region;
    int i = 2;
    if (at(i) == '_' && isUpper(at(i + 1)) && isLower(at(i + 2)) && isLower(at(i + 3)) && isLower(at(i + 4)) &&
        ends(i + 5)) {
        script = name.mid(i + 1, 4);
        i += 5;
    }
    if (at(i) == '_' && isUpper(at(i + 1)) && isUpper(at(i + 2)))
        region = name.mid(i + 1, 2);
    else if (!ends(i) || at(i) == '_')
        return false;

    const QByteArray language = name.left(2);
    if (language == "ja")
        code = QStringLiteral("jp");
    else if (language != "zh")
        code = QString::fromLatin1(language);
    else if (script == "Hans" || (script.isEmpty() && (region.isEmpty() || region == "CN" || region == "SG")))
        code = QStringLiteral("cn");
    else
        code.clear();
    return true;
}

// The C locale by either of its names, with or without a code set
// ("C.UTF-8"): English, whatever LANGUAGE asks.
bool isCLocale(const QByteArray& name)
{
    const int dot = name.indexOf('.');
    const QByteArray base = dot < 0 ? name : name.left(dot);
    return base == "C" || base == "POSIX";
}

} // namespace

QString IlvexApplication::systemLanguage(const QString& offered)
{
    // The messages' locale, as the C library takes it: the first of the
    // three that is set and not empty, LC_ALL over the others. The C locale
    // is English, and then LANGUAGE is not read, as gettext does.
    QByteArray locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = qgetenv(name);
        if (!locale.isEmpty())
            break;
    }
    if (isCLocale(locale))
        return QStringLiteral("en");
    // A list of preferences: an entry without a catalogue leaves the choice
    // to the next one.
    QString code;
    for (const QByteArray& entry : qgetenv("LANGUAGE").split(':')) {
        if (parseLocaleName(entry, code) && !code.isEmpty() && isOffered(offered, code))
            return code;
    }
    // The locale is read as an entry of LANGUAGE is: a bare language ("ja",
    // "zh.UTF-8") names its language as "ja_JP" does.
    if (parseLocaleName(locale, code) && !code.isEmpty())
        return code;
    return QStringLiteral("en");
}

QStringList IlvexApplication::qtTranslationCodes(const QString& code)
{
    if (code == QLatin1String("jp"))
        return {QStringLiteral("ja")};
    if (code == QLatin1String("cn"))
        return {QStringLiteral("zh_CN")};
    if (code == QLatin1String("pt"))
        return {QStringLiteral("pt"), QStringLiteral("pt_PT")};
    return {code};
}

bool IlvexApplication::loadTranslator(QTranslator& translator, const QStringList& files, bool failureIsSuccess)
{
    QString tried;
    for (const QString& file : files) {
        tried = file;
        // Only an existing file is handed over, so the translator never falls
        // back to a shorter name of another language.
        if (QFileInfo::exists(file) && translator.load(file)) {
            qCDebug(lcLibKernel) << "Loaded translation:" << QFileInfo(file).fileName();
            return true;
        }
    }
    // Nothing loaded: whatever the translator held before goes as well (a
    // load empties the translator first; this name never exists).
    translator.load(QLatin1String(kTranslations) + QLatin1String("none"));
    if (!failureIsSuccess)
        qCWarning(lcLibKernel) << "Error loading translation:" << QFileInfo(tried).fileName();
    return failureIsSuccess;
}

void IlvexApplication::switchLanguage(const QString& requested)
{
    if (requested == currentLanguage_)
        return;
    QString code = forcedLanguage_.isEmpty() ? requested.toLower() : forcedLanguage_;
    if (code.size() == 1 && code.at(0).isDigit()) {
        static const char* const byNumber[] = {"en", "de", "fr", "es", "ru", "it", "pt", "jp"};
        const int n = code.at(0).digitValue();
        code = QString::fromLatin1(n >= 1 && n <= 7 ? byNumber[n] : "en");
    }
    if (code == QLatin1String("sp"))
        code = QStringLiteral("es");
    if (!isOffered(offeredLanguages_, code))
        code = QStringLiteral("en");

    // Qt's texts: compiled in, then Qt's own folder, then the folder of the
    // Qt libraries that come with the program.
    QStringList qtFiles{QLatin1String(kTranslations) + QStringLiteral("qt_") + code + QStringLiteral(".qm")};
    const QStringList folders{QLibraryInfo::location(QLibraryInfo::TranslationsPath),
                              Ilvex::Locations::join(Ilvex::Locations::installPrefix(),
                                                     QStringLiteral("lib/qt-ilvex2/translations"))};
    for (const QString& folder : folders) {
        for (const QString& qtCode : qtTranslationCodes(code))
            qtFiles.append(Ilvex::Locations::join(folder, QStringLiteral("qt_") + qtCode + QStringLiteral(".qm")));
    }
    loadTranslator(qtTranslator_, qtFiles, code == QLatin1String("en"));
    loadTranslator(libraryTranslator_,
                   {QLatin1String(kTranslations) + QStringLiteral("ilvexlib_") + code + QStringLiteral(".qm")}, false);
    loadTranslator(productTranslator_,
                   {QLatin1String(kTranslations) + productBaseName() + QLatin1Char('_') + code +
                    QStringLiteral(".qm")},
                   false);

    settings_.setValue(QLatin1String(kLangKey), code);
    currentLanguage_ = code;

    // Numbers and dates follow the interface language: widgets made from now
    // on take the new default locale, those already there are told at once
    // (QApplication hands the new default to every widget without a locale
    // of its own, and spin boxes write their values anew).
    QLocale::setDefault(interfaceLocale(code));
    QEvent localeChange(QEvent::LocaleChange);
    QCoreApplication::sendEvent(this, &localeChange);
    emit languageChanged(code);
}

QLocale IlvexApplication::interfaceLocale(const QString& code)
{
    const QLocale language(qtTranslationCodes(code).constFirst());
    // The system's own locale keeps its country (and the user's choices)
    // when it speaks the interface language; the C locale writes numbers as
    // English does.
    const QLocale system = QLocale::system();
    if (system.language() == language.language() ||
        (language.language() == QLocale::English && system.language() == QLocale::C))
        return system;
    return language;
}

void IlvexApplication::setStyleScale(double scale)
{
    // Written so that a NaN on either side always counts as a change.
    if (scale == styleScale_)
        return;
    styleScale_ = scale;
    emit styleScaleChanged(scale);
}

void IlvexApplication::quit()
{
    emit quitting();
    QCoreApplication::quit();
}

void IlvexApplication::translateUi() {}

void IlvexApplication::OnNetInit()
{
    networkReady_ = true;
    emit networkReady();
}

void IlvexApplication::fillLanguageCombo(QComboBox* combo) const
{
    if (!combo)
        return;
    combo->clear();
    combo->setIconSize(QSize(0, 0));
    for (const KnownLanguage& lang : kKnownLanguages) {
        if (isOffered(offeredLanguages_, QString::fromLatin1(lang.code)))
            combo->addItem(QString::fromUtf8(lang.nativeName), QString::fromLatin1(lang.code));
    }
    const int current = combo->findData(currentLanguage_, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo->setCurrentIndex(current >= 0 ? current : 0);
    combo->setEnabled(forcedLanguage_.isEmpty());
}

void IlvexApplication::buildApplicationIcon()
{
    const QString product = Ilvex::GetProductName().remove(QLatin1Char(' '));
    QDirIterator it(QStringLiteral(":/appicon/Resources"), {QStringLiteral("*_*x*.png")}, QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString file = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        const int underscore = file.indexOf(QLatin1Char('_'));
        if (underscore < 0 || file.left(underscore).compare(product, Qt::CaseInsensitive) != 0)
            continue;
        const QString size = file.mid(underscore + 1, file.size() - underscore - 1 - 4);
        const int x = size.indexOf(QLatin1Char('x'));
        bool okW = false, okH = false;
        const int w = size.left(x).toInt(&okW);
        const int h = size.mid(x + 1).toInt(&okH);
        if (x < 0 || !okW || !okH || w != h || w <= 0)
            continue;
        applicationIcon_.addFile(path, QSize(w, h), QIcon::Normal, QIcon::Off);
    }
}

void IlvexApplication::startNetworkPreparation()
{
    // The program's own libraries are found through the run path recorded in
    // the executable; the environment is left alone, since changing it while
    // other threads may read it is not safe.
    const QString libraryFolder =
        Ilvex::Locations::hasAppRoot()
            ? Ilvex::Locations::join(Ilvex::Locations::installPrefix(), QStringLiteral("lib/qt-ilvex2/lib"))
            : QLibraryInfo::location(QLibraryInfo::LibrariesPath);

    QFutureInterface<void> job;
    job.reportStarted();
    networkWatcher_.setFuture(job.future());
    QThreadPool::globalInstance()->start([job, libraryFolder]() mutable {
        qCDebug(lcLibKernel) << "network libraries:" << libraryFolder;
        qCDebug(lcLibKernel, "IlvexApplication ctor: ssl init");
#ifndef QT_NO_SSL
        // Loads and initialises the SSL libraries once, off the GUI thread.
        (void)QSslConfiguration::defaultConfiguration();
#endif
        qCDebug(lcLibKernel, "IlvexApplication ctor: ssl done");
        job.reportFinished();
    });
}

void IlvexApplication::onSslErrors(QNetworkReply* reply, const QList<QSslError>& errors)
{
#ifndef QT_NO_SSL
    // No certificate error is ever ignored, an expired certificate included:
    // the request fails.
    if (!errors.isEmpty()) {
        const QSslError& e = errors.first();
        qCWarning(lcLibKernel) << "SSL error:" << int(e.error()) << e.errorString() << "on URL"
                               << reply->request().url();
    }
#else
    Q_UNUSED(reply);
    Q_UNUSED(errors);
#endif
}

// The largest visible window: each one wider or taller than all before it
// takes over.
static QWidget* chooseDialogParent()
{
    QWidget* parent = nullptr;
    int maxWidth = 0, maxHeight = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        const bool wider = w->width() > maxWidth;
        const bool taller = w->height() > maxHeight;
        maxWidth = qMax(maxWidth, w->width());
        maxHeight = qMax(maxHeight, w->height());
        if (wider || taller)
            parent = w;
    }
    return parent;
}

void IlvexApplication::show_dialog(const QString& title, const QString& text, QMessageBox::StandardButtons buttons,
                                   QMessageBox::Icon icon, int* result)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [=, this] { show_dialog(title, text, buttons, icon, result); }, Qt::BlockingQueuedConnection);
        return;
    }
    const int pressed = Ilvex::showMessage(icon, title, text, buttons, chooseDialogParent());
    if (result)
        *result = pressed;
}

void IlvexApplication::do_in_gui_thread(std::function<void()> fn)
{
    if (!fn)
        return;
    if (QThread::currentThread() == thread()) {
        fn();
        return;
    }
    QMutexLocker lock(&guiCallMutex);
    guiCall = std::move(fn);
    QMetaObject::invokeMethod(this, "do_in_gui_thread_internal", Qt::BlockingQueuedConnection);
    guiCall = nullptr;
}

void IlvexApplication::do_in_gui_thread_internal()
{
    if (guiCall)
        guiCall();
}

bool IlvexApplication::event(QEvent* e)
{
    if (e->type() == QEvent::FileOpen) {
        const QString file = static_cast<QFileOpenEvent*>(e)->file();
        if (QFileInfo::exists(file))
            pendingOpenRequests_.append(file);
    }
    return QApplication::event(e);
}
