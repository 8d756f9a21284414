#include "kernel/ActionSet.h"

#include "kernel/DialogProvider.h"
#include "kernel/IlvexApplication.h"
#include "kernel/Locations.h"
#include "kernel/Logger.h"
#include "kernel/ProductInfo.h"
#include "kernel/ProductPage.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeySequence>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace {

QString menuText(const char* text)
{
    return QCoreApplication::translate("MacMenu", text);
}

QString brandedProductName()
{
    return QStringLiteral("ILVEX ") + Ilvex::GetProductName();
}

} // namespace

TActionWrapper::TActionWrapper(const QString& text, QObject* parent)
    : QAction(text, parent)
{
}

void TActionWrapper::enable(bool on)
{
    enableState_ = 2;
    setEnabled(on);
}

TActionSet::TActionSet(QObject* owner)
    : QObject(owner),
      owner_(owner)
{
    open_ = make();
    open_->setShortcut(QKeySequence::Open);

    save_ = make();
    save_->setShortcut(QKeySequence::Save);

    // Apply answers the same sequence as save: the filter has no file to
    // save, so Ctrl+S hands the result back to the host.
    apply_ = make();
    apply_->setShortcut(QKeySequence::Save);

    help_ = make();
    help_->setShortcut(QKeySequence::HelpContents);
    connect(help_, &QAction::triggered, this, &TActionSet::showHelp);

    webSite_ = make();
    connect(webSite_, &QAction::triggered, this, &TActionSet::visitSite);

    about_ = make();
    about_->setMenuRole(QAction::AboutRole);
    connect(about_, &QAction::triggered, this, &TActionSet::showAbout);

    preferences_ = make();
    cancel_ = make();

    run_ = make();
    run_->setShortcut(QKeySequence(int(Qt::CTRL) | int(Qt::Key_R)));

    productPage_ = make();
    connect(productPage_, &QAction::triggered, this, &TActionSet::openProductWebPage);

    retranslate();
    // The texts follow the interface language; the owner's slots, connected
    // after this one, see the new texts already.
    if (IlvexApplication* app = IlvexApplication::instance())
        connect(app, &IlvexApplication::languageChanged, this, &TActionSet::retranslate);
}

void TActionSet::retranslate()
{
    open_->setText(menuText("&Open..."));
    save_->setText(menuText("&Save..."));
    apply_->setText(menuText("Apply"));
    help_->setText(brandedProductName() + QLatin1Char(' ') + menuText("&help..."));
    webSite_->setText(menuText("ILVEX web-site"));
    about_->setText(menuText("About ILVEX") + QLatin1Char(' ') + Ilvex::GetProductName() + QStringLiteral("..."));
    preferences_->setText(menuText("Preferences..."));
    cancel_->setText(menuText("Cancel"));
    run_->setText(menuText("&Run"));
    productPage_->setText(menuText("%1 home page...").arg(brandedProductName()));
}

TActionSet::~TActionSet()
{
    owner_.clear();
}

TActionWrapper* TActionSet::make()
{
    auto* action = new TActionWrapper(QString(), this);
    action->setIconVisibleInMenu(false);
    return action;
}

template <class ShowBox>
void TActionSet::withBoxOverOwner(ShowBox&& show)
{
    // The owner filters application-wide events; while the modal box is up
    // those events belong to the box.
    QObject* owner = owner_.data();
    QCoreApplication* app = QCoreApplication::instance();
    if (owner && app)
        app->removeEventFilter(owner);
    show(qobject_cast<QWidget*>(owner));
    owner = owner_.data(); // the owner may have gone while the box was up
    if (owner && app)
        app->installEventFilter(owner);
}

namespace {

// How long the desktop's opener is waited for: one that fails (no browser,
// no program for the file) ends at once; one still running after this has
// started a browser in the foreground, which opened the page.
constexpr int kOpenerWaitMsec = 5000;

// The opener's own lines (its programs' complaints) in the debug log.
void logOpenerOutput(QProcess& process)
{
    const QString output = QString::fromLocal8Bit(process.readAll());
    for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        qCDebug(Ilvex::lcLibKernel).noquote() << "Help: xdg-open:" << line;
}

// The page opened by the desktop's opener (xdg-open), run and waited for, so
// that its failure is known: true when it opened the page (or still runs,
// a browser in the foreground). Qt's desktop services start the opener and
// never hear its end; they serve only where no opener is on the path (and
// for a scheme a program handles itself).
bool openOnDesktop(const QUrl& url)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return QDesktopServices::openUrl(url);
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QEventLoop loop;
    bool ended = false;
    QObject::connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &loop, [&] {
        ended = true;
        loop.quit();
    });
    QObject::connect(process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            ended = true;
            loop.quit();
        }
    });
    QTimer::singleShot(kOpenerWaitMsec, &loop, &QEventLoop::quit);
    process->start(opener, {url.isLocalFile() ? url.toLocalFile() : url.toString()});
    if (!ended)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    logOpenerOutput(*process);
    if (!ended) {
        // A browser in the foreground: the page is open; the opener is let
        // be, its later lines logged as well.
        QObject::connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), process, [process] {
            logOpenerOutput(*process);
            process->deleteLater();
        });
        return true;
    }
    const bool opened = process->error() != QProcess::FailedToStart && process->exitStatus() == QProcess::NormalExit
                        && process->exitCode() == 0;
    if (!opened)
        qCDebug(Ilvex::lcLibKernel).noquote() << "Help: xdg-open ended with" << process->exitCode();
    process->deleteLater();
    return opened;
}

} // namespace

QString TActionSet::installedHelpFile()
{
    const QString language = Ilvex::WebLanguage();
    for (const QString& name : {QStringLiteral("index_%1.html").arg(language), QStringLiteral("index.html")}) {
        const QString path = Ilvex::Locations::find(Ilvex::Locations::Help, name);
        if (!path.isEmpty() && QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

QUrl TActionSet::tutorialUrl()
{
    return QUrl(Ilvex::MakerSiteAddress()
                + QStringLiteral("/%1/%2-tutorial/howwork/index.php")
                      .arg(Ilvex::WebLanguage(), Ilvex::ProductSlug(Ilvex::GetProductName())));
}

QUrl TActionSet::helpUrl()
{
    const QString file = installedHelpFile();
    return file.isEmpty() ? tutorialUrl() : QUrl::fromLocalFile(file);
}

void TActionSet::showHelp()
{
    using Ilvex::lcLibKernel;
    const QString language = Ilvex::WebLanguage();
    QStringList folders;
    for (const QString& folder : Ilvex::Locations::dirs(Ilvex::Locations::Help))
        folders << QDir::toNativeSeparators(folder);
    qCInfo(lcLibKernel).noquote() << QStringLiteral("Help: looking for index_%1.html, then index.html, in %2")
                                         .arg(language, folders.join(QStringLiteral(", ")));

    // The desktop's default programs open the pages; a desktop without a
    // browser or file launcher refuses, so every refusal is logged and the
    // user is told when nothing opened.
    const auto open = [](const QUrl& url) {
        qCInfo(lcLibKernel).noquote() << "Help: opening" << url.toString();
        if (openOnDesktop(url))
            return true;
        qCWarning(lcLibKernel).noquote() << "Help: the desktop could not open" << url.toString();
        return false;
    };

    const QString file = installedHelpFile();
    if (file.isEmpty())
        qCInfo(lcLibKernel) << "Help: no help file is installed";
    else if (open(QUrl::fromLocalFile(file)))
        return;
    const QUrl tutorial = tutorialUrl();
    if (open(tutorial))
        return;

    const QString first =
        file.isEmpty()
            ? QCoreApplication::translate("MacMenu", "No help is installed. The help files are looked for in %1.")
                  .arg(folders.join(QStringLiteral(", ")))
            : QCoreApplication::translate("MacMenu", "The help %1 is installed, but no program could open it.")
                  .arg(QDir::toNativeSeparators(file));
    const QString text =
        first + QStringLiteral("\n\n")
        + QCoreApplication::translate("MacMenu", "The online tutorial %1 could not be opened in a web browser.")
              .arg(tutorial.toString());
    qCWarning(lcLibKernel).noquote() << "Help: nothing could be opened; telling the user:"
                                     << QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString title = QCoreApplication::translate("MacMenu", "Help");
    withBoxOverOwner([&](QWidget* parent) {
        Ilvex::showMessage(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    });
}

void TActionSet::visitSite()
{
    QDesktopServices::openUrl(QUrl(Ilvex::MakerSiteAddress() + QStringLiteral("?utm_source=8bf")));
}

void TActionSet::openProductWebPage(bool)
{
    QDesktopServices::openUrl(QUrl(Ilvex::MakeProductPageUrl()));
}

void TActionSet::showAbout()
{
    withBoxOverOwner([](QWidget* parent) { showAboutBox(parent); });
}

void bindActionToButton(QAction* action, QToolButton* button)
{
    if (!action || !button)
        return;
    action->setIcon(button->icon());
    action->setToolTip(button->toolTip());
    action->setStatusTip(button->statusTip());
    button->setDefaultAction(action);
}

void bindActionToButton(QAction* action, QToolButton* button, const QObject* receiver, const char* slot)
{
    bindActionToButton(action, button);
    if (action && receiver && slot)
        QObject::connect(action, SIGNAL(triggered()), receiver, slot);
}

void showAboutBox(QWidget* parent)
{
    const QString title = QCoreApplication::translate("MacMenu", "About ILVEX") + QLatin1Char(' ')
                          + Ilvex::GetProductName();
    const QString text = QStringLiteral("<b>%1</b><br>%2 %3<br>%4")
                             .arg(brandedProductName().toHtmlEscaped(),
                                  QCoreApplication::translate("MacMenu", "Version"),
                                  Ilvex::GetVersionText().toHtmlEscaped(),
                                  Ilvex::MakerSiteAddress().toHtmlEscaped());
    Ilvex::showMessage(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
}
