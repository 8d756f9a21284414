// The standard actions: texts, shortcuts, the addresses the document-free
// commands open, the About box and its event-filter hand-over, and binding
// tool buttons.

#include "gui/IlvexMessageBox.h"
#include "kernel/ActionSet.h"
#include "kernel/IlvexApplication.h"
#include "kernel/Locations.h"
#include "kernel/ProductPage.h"
#include "support/MessageCapture.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QSettings>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <utility>

// GoogleTest finds this overload by argument-dependent lookup, so it has to stand in the namespace
// of QString, the global one, and not in the unnamed namespace below. It only shapes the text of
// failed expectations.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Settings, the program log and the help folder live below one private
// folder, set up before main() runs.
TestSupport::TestSandbox sandbox({
    .prefix = "ilvex-actions-test",
    .logRules = "qt*=warning;lib.kernel=info",
    .untranslated = true,
});

// Builds the application on the first call and hands the same object to every test of this file.
// It is never deleted, so a state that one test leaves behind, above all the interface language,
// is what the next one starts with; tests that switch to German therefore go back to English at
// their end.
IlvexApplication& app()
{
    // Static because QApplication keeps a reference to argc and uses argv for as long as it lives.
    static int argc = 1;
    static char arg0[] = "kernel_actions_test";
    static char* argv[] = {arg0, nullptr};
    static IlvexApplication* instance = [] {
        // The setting has to be on disk before the constructor below runs, since the application
        // reads the store through an object of its own; hence the sync().
        QSettings user(QSettings::UserScope, "ILVEX", "Lumenweaver");
        user.setValue("NoInternet", true);
        user.sync();
        auto* created = new IlvexApplication(argc, argv, "Lumenweaver");
        // The About box is shown, as in the program.
        Ilvex::GUI::installMessageBoxes();
        return created;
    }();
    return *instance;
}

// Takes the addresses the desktop services are asked to open.
// Takes the addresses of the given schemes only; the others go to the
// desktop. The machine's opener (xdg-open) is off the program path while it
// lives: the help runs the opener itself where it finds one, and the test's
// desktop is its own.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // An empty list registers no handler at all, so every address is then left to the desktop. The
    // members are built in the order of their declaration, which means that empty_ exists and
    // path_ holds the old PATH before the body replaces it.
    explicit UrlCatcher(QStringList schemes = {"file", "http", "https"})
        : schemes_(std::move(schemes)), path_(qgetenv("PATH"))
    {
        qputenv("PATH", QFile::encodeName(empty_.path()));
        for (const QString& scheme : schemes_)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // Drops the handlers while the object is still whole, then puts the saved PATH back. Catchers
    // and BareDesktop objects may be nested, as each restores what it found, provided that they
    // end in the reverse order of their creation.
    ~UrlCatcher() override
    {
        for (const QString& scheme : schemes_)
            QDesktopServices::unsetUrlHandler(scheme);
        qputenv("PATH", path_);
    }
    // The caught addresses in the order in which they were opened.
    QList<QUrl> urls;
private:
    QStringList schemes_;
    QTemporaryDir empty_;
    QByteArray path_;
public slots:
    // QDesktopServices calls this by its name through the meta-object system, so it must stay a
    // slot called "open" that takes one QUrl, and the class needs Q_OBJECT.
    void open(const QUrl& url) { urls.append(url); }
};

// Counts the application-wide events it sees as an event filter.
class FilterCounter : public QWidget {
public:
    int seen = 0;
    // Returning false lets the event travel on to its receiver, so counting does not change what
    // the application does.
    bool eventFilter(QObject*, QEvent*) override
    {
        ++seen;
        return false;
    }
};

class Receiver : public QObject {
    Q_OBJECT
public:
    int hits = 0;
public slots:
    // A slot, because the binding test names it with the string-based SLOT(hit()).
    void hit() { ++hits; }
};

// A desktop on which nothing opens addresses: while it lives no browser or
// file launcher can be found on the program path, so whatever the catcher
// leaves to the desktop is refused and nothing is started.
class BareDesktop {
public:
    // path_ takes the old value before the body points PATH at a fresh empty folder, in which no
    // program can be found.
    BareDesktop()
        : path_(qgetenv("PATH"))
    {
        qputenv("PATH", QFile::encodeName(empty_.path()));
    }
    ~BareDesktop() { qputenv("PATH", path_); }
    // A copy would restore PATH a second time from its own destructor, perhaps after somebody else
    // has changed it.
    BareDesktop(const BareDesktop&) = delete;
    BareDesktop& operator=(const BareDesktop&) = delete;

private:
    QTemporaryDir empty_;
    QByteArray path_;
};

// What answeringBoxes() saw: with shown at 0 no box came up and both strings are empty; with
// several boxes the strings are those of the last.
struct SeenBox {
    int shown = 0;
    QString title;
    QString text;
};

// Runs the action and answers every modal message box it brings up with OK,
// keeping the last one's title and text.
template <class Action>
SeenBox answeringBoxes(Action&& action)
{
    SeenBox seen;
    // The action blocks in the nested event loop of its modal box, and this timer is what still
    // runs there. It asks every 20 ms for the active modal widget and presses OK, which ends the
    // loop and lets the action return. An action that opens no box returns without being touched.
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&seen] {
        QWidget* modal = QApplication::activeModalWidget();
        // Both kinds of box are handled, the program's own and Qt's. Each must have an OK button,
        // since button() gives null for one that is missing.
        if (auto* box = qobject_cast<IlvexMessageBox*>(modal)) {
            ++seen.shown;
            seen.title = box->windowTitle();
            seen.text = box->textLabel()->text();
            box->buttonBox()->button(QDialogButtonBox::Ok)->click();
        } else if (auto* plain = qobject_cast<QMessageBox*>(modal)) {
            ++seen.shown;
            seen.title = plain->windowTitle();
            seen.text = plain->text();
            plain->button(QMessageBox::Ok)->click();
        }
    });
    timer.start();
    action();
    return seen;
}

// Takes the first of the help folders; the list must not be empty, as front() is called unchecked.
QString helpFolder()
{
    return Ilvex::Locations::dirs(Ilvex::Locations::Help).front();
}

// Creates the parent folders too, so a test may call it right after removing the help folder. The
// function returns void because ASSERT_TRUE needs that; a failed open ends only this function, not
// the test that called it.
void writeFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html></html>");
}

} // namespace

TEST(StandardActions, TextsShortcutsAndOwnership)
{
    app().switchLanguage("en");
    QObject owner;
    // Made with new although it has a parent, because the test deletes it by hand further down.
    // Deleting a child takes it out of its parent's list, so owner does not delete it again.
    auto* set = new TActionSet(&owner);
    EXPECT_EQ(set->parent(), &owner);
    EXPECT_EQ(set->owner(), &owner);

    struct Case {
        QAction* action;
        QString text;
        QKeySequence shortcut;
    };
    const Case cases[] = {
        {set->openAction(), "&Open...", QKeySequence(QKeySequence::Open)},
        {set->saveAction(), "&Save...", QKeySequence(QKeySequence::Save)},
        {set->applyAction(), "Apply", QKeySequence(QKeySequence::Save)},
        {set->helpAction(), "ILVEX Velistrom &help...", QKeySequence(QKeySequence::HelpContents)},
        {set->webSiteAction(), "ILVEX web-site", QKeySequence()},
        {set->aboutAction(), "About ILVEX Velistrom...", QKeySequence()},
        {set->preferencesAction(), "Preferences...", QKeySequence()},
        {set->cancelAction(), "Cancel", QKeySequence()},
        {set->runAction(), "&Run", QKeySequence(QStringLiteral("Ctrl+R"))},
        {set->productPageAction(), "Go to ILVEX Velistrom Home Page", QKeySequence()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ASSERT_NE(c.action, nullptr);
        EXPECT_EQ(c.action->text(), c.text);
        EXPECT_EQ(c.action->shortcut(), c.shortcut);
        EXPECT_EQ(c.action->parent(), set);
        EXPECT_FALSE(c.action->isIconVisibleInMenu());
        // The cast is unchecked: it relies on the set creating each of its actions as a
        // TActionWrapper.
        EXPECT_EQ(static_cast<TActionWrapper*>(c.action)->state(), 2);
        EXPECT_EQ(static_cast<TActionWrapper*>(c.action)->enableState(), 2);
    }
    // Apply and save share Ctrl+S.
    EXPECT_EQ(set->applyAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_EQ(set->aboutAction()->menuRole(), QAction::AboutRole);

    // Disabling and enabling again must bring enableState() back to the value checked in the loop
    // above.
    set->cancelAction()->enable(false);
    EXPECT_FALSE(set->cancelAction()->isEnabled());
    set->cancelAction()->enable(true);
    EXPECT_TRUE(set->cancelAction()->isEnabled());
    EXPECT_EQ(set->cancelAction()->enableState(), 2);

    // The actions go with the set, the set with its owner.
    QPointer<QAction> apply = set->applyAction();
    // The QPointer turns null by itself when its action is destroyed, which shows that the set
    // owns the action.
    delete set;
    EXPECT_TRUE(apply.isNull());

    // A null owner is allowed: the set is then an ordinary local object, and its actions have the
    // same texts.
    TActionSet orphan(nullptr);
    EXPECT_EQ(orphan.owner(), nullptr);
    EXPECT_EQ(orphan.runAction()->text(), QStringLiteral("&Run"));
}

// The menu texts follow a change of the interface language made after the
// set was built, and come back with English.
TEST(StandardActions, TextsFollowTheLanguage)
{
    app().switchLanguage("en");
    TActionSet set(nullptr);
    const QString about = set.aboutAction()->text();
    const QString page = set.productPageAction()->text();
    app().switchLanguage("de");
    ASSERT_EQ(app().language(), QStringLiteral("de"));
    // A set built after the switch serves as the reference, so the test needs no German texts of
    // its own and goes on holding when the catalogue is reworded.
    const TActionSet fresh(nullptr);
    // Without this check a missing catalogue would pass unnoticed, as both sets would show the
    // same English texts.
    EXPECT_NE(fresh.aboutAction()->text(), about) << "no German catalogue";
    const std::pair<QAction*, const QAction*> pairs[] = {
        {set.openAction(), fresh.openAction()},       {set.saveAction(), fresh.saveAction()},
        {set.applyAction(), fresh.applyAction()},     {set.helpAction(), fresh.helpAction()},
        {set.webSiteAction(), fresh.webSiteAction()}, {set.aboutAction(), fresh.aboutAction()},
        {set.preferencesAction(), fresh.preferencesAction()}, {set.cancelAction(), fresh.cancelAction()},
        {set.runAction(), fresh.runAction()},         {set.productPageAction(), fresh.productPageAction()},
    };
    // The first of each pair was built in English and has to be retranslated in place; the second
    // was German from the start.
    for (const auto& [switched, built] : pairs)
        EXPECT_EQ(switched->text(), built->text());
    app().switchLanguage("en");
    EXPECT_EQ(set.aboutAction()->text(), about);
    EXPECT_EQ(set.productPageAction()->text(), page);
}

TEST(StandardActions, WebAddresses)
{
    // The language is part of the product page's address: "en" gives /en/velistrom/, "de" gives
    // /de/velistrom/. The slug is the name in lower case with hyphens for its spaces, as "Veli
    // Strom AI" becomes "veli-strom-ai".
    app().switchLanguage("en");
    EXPECT_EQ(Ilvex::MakeProductPageUrl(), QStringLiteral("https://ilvex.example/en/velistrom/index.php?utm_source=btn"));
    app().switchLanguage("de");
    ASSERT_EQ(app().language(), QStringLiteral("de"));
    EXPECT_EQ(Ilvex::MakeProductPageUrl(), QStringLiteral("https://ilvex.example/de/velistrom/index.php?utm_source=btn"));
    EXPECT_EQ(Ilvex::ProductSlug(QStringLiteral("Veli Strom AI")), QStringLiteral("veli-strom-ai"));

    UrlCatcher catcher;
    TActionSet set(nullptr);
    // The catcher's slot runs within trigger(), as both live on this thread, so the list can be
    // read at once without an event loop.
    set.productPageAction()->trigger();
    set.webSiteAction()->trigger();
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls[0].toString(), QStringLiteral("https://ilvex.example/de/velistrom/index.php?utm_source=btn"));
    // The web-site action's address carries no language, even while the interface is German.
    EXPECT_EQ(catcher.urls[1].toString(), QStringLiteral("https://ilvex.example?utm_source=8bf"));
    app().switchLanguage("en");
}

TEST(StandardActions, HelpPrefersTheLanguageFileThenIndexThenTheTutorial)
{
    app().switchLanguage("de");
    const QString folder = helpFolder();
    // Whatever an earlier test left has to go, or the first trigger would not reach the online
    // tutorial.
    QDir(folder).removeRecursively();
    UrlCatcher catcher;
    TActionSet set(nullptr);

    // One set serves all three triggers while files are added between them, so the folder must be
    // searched anew each time: an empty folder leads to the tutorial, index.html replaces it, and
    // index_de.html then wins over index.html although both are there.
    set.helpAction()->trigger();
    writeFile(folder + "/index.html");
    set.helpAction()->trigger();
    writeFile(folder + "/index_de.html");
    set.helpAction()->trigger();

    ASSERT_EQ(catcher.urls.size(), 3);
    EXPECT_EQ(catcher.urls[0].toString(),
              QStringLiteral("https://ilvex.example/de/velistrom-tutorial/howwork/index.php"));
    EXPECT_EQ(catcher.urls[1], QUrl::fromLocalFile(folder + "/index.html"));
    EXPECT_EQ(catcher.urls[2], QUrl::fromLocalFile(folder + "/index_de.html"));
    QDir(folder).removeRecursively();
    app().switchLanguage("en");
}

TEST(StandardActions, HelpTellsWhenNothingOpens)
{
    app().switchLanguage("en");
    const QString folder = helpFolder();
    const QString tutorial = QStringLiteral("https://ilvex.example/en/velistrom-tutorial/howwork/index.php");
    // One way the help can go. Page and tutorial are tried in this order until one opens, and a
    // box appears only when both were refused. With an installed page and only "https" caught, the
    // page gives one warning, the tutorial opens, and no box is shown.
    struct Case {
        const char* name;
        bool installed;       // index.html in the help folder
        QStringList caught;   // the schemes that open; the desktop refuses the others
        QList<QUrl> opened;
        QString message;      // empty: no box
        QStringList warnings; // lib.kernel warnings, in order, each as it begins
    };
    const QUrl page = QUrl::fromLocalFile(folder + "/index.html");
    const QString refusedPage = "Help: the desktop could not open " + page.toString();
    const QString refusedTutorial = "Help: the desktop could not open " + tutorial;
    const QString notOpened = "The online tutorial " + tutorial + " could not be opened in a web browser.";
    const Case cases[] = {
        {"installed page opens", true, {"file"}, {page}, {}, {}},
        {"no page, the tutorial opens", false, {"https"}, {tutorial}, {}, {}},
        {"the page is refused, the tutorial opens", true, {"https"}, {tutorial}, {}, {refusedPage}},
        {"no page, no browser", false, {},  {},
         "No help is installed. The help files are looked for in " + folder + ".\n\n" + notOpened,
         {refusedTutorial, "Help: nothing could be opened; telling the user:"}},
        {"the page and the tutorial are refused", true, {}, {},
         "The help " + folder + "/index.html is installed, but no program could open it.\n\n" + notOpened,
         {refusedPage, refusedTutorial, "Help: nothing could be opened; telling the user:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder).removeRecursively();
        if (c.installed)
            writeFile(folder + "/index.html");
        // The desktop is bared first and the catcher made second; destroyed in reverse, they hand
        // PATH back in two steps to its first value.
        BareDesktop desktop;
        UrlCatcher catcher(c.caught);
        QWidget owner;
        TActionSet set(&owner);
        // Made after the set, so that only the messages of the trigger are collected.
        TestSupport::MessageCapture log({.category = "lib.kernel", .forwardOthers = true});
        const SeenBox box = answeringBoxes([&] { set.helpAction()->trigger(); });

        EXPECT_EQ(catcher.urls, c.opened);
        EXPECT_EQ(box.shown, c.message.isEmpty() ? 0 : 1);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(box.title, QStringLiteral("Help"));
            EXPECT_EQ(box.text, c.message);
        }
        QStringList infos, warnings;
        for (const TestSupport::LoggedMessage& m : TestSupport::MessageCapture::lines())
            (m.type == QtWarningMsg ? warnings : infos) << m.text;
        // What was looked for, and every address tried, is in the log.
        ASSERT_FALSE(infos.isEmpty());
        EXPECT_EQ(infos.front(), "Help: looking for index_en.html, then index.html, in " + folder);
        EXPECT_EQ(infos.contains("Help: no help file is installed"), !c.installed);
        EXPECT_EQ(infos.contains("Help: opening " + page.toString()), c.installed);
        // The tutorial is tried in every case except the one in which the installed page opened.
        EXPECT_EQ(infos.contains("Help: opening " + tutorial), !c.opened.contains(page));
        // An ASSERT, since the loop below uses the same index for both lists and would run past
        // the shorter one.
        ASSERT_EQ(warnings.size(), c.warnings.size()) << warnings.join(" | ").toStdString();
        for (int i = 0; i < warnings.size(); ++i)
            EXPECT_TRUE(warnings[i].startsWith(c.warnings[i])) << warnings[i].toStdString();
    }
    QDir(folder).removeRecursively();
}

TEST(StandardActions, HelpMessageIsTranslated)
{
    app().switchLanguage("de");
    ASSERT_EQ(app().language(), QStringLiteral("de"));
    QDir(helpFolder()).removeRecursively();
    BareDesktop desktop;
    // The empty list is spelt out because the default argument would catch file, http and https,
    // and then the tutorial would open and no box appear.
    UrlCatcher catcher(QStringList{});
    TActionSet set(nullptr);
    const SeenBox box = answeringBoxes([&] { set.helpAction()->trigger(); });
    ASSERT_EQ(box.shown, 1);
    EXPECT_EQ(box.title, QStringLiteral("Hilfe"));
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Es ist keine Hilfe installiert."))) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QStringLiteral("https://ilvex.example/de/velistrom-tutorial/howwork/index.php")));
    app().switchLanguage("en");
}

TEST(StandardActions, AboutHandsTheEventFilterBack)
{
    app();
    for (bool withOwner : {true, false}) {
        SCOPED_TRACE(withOwner ? "with owner" : "without owner");
        FilterCounter owner;
        // Installed on the application, the filter sees the events of all its objects on this
        // thread. In the round without an owner it is never installed, so its count stays at 0 and
        // the round checks that the box still works with a null owner.
        if (withOwner)
            app().installEventFilter(&owner);
        TActionSet set(withOwner ? &owner : nullptr);
        int seenDuringBox = -1;
        bool boxShown = false;
        // Armed before the trigger, because the trigger does not return while the box is open; the
        // timer fires in the box's own event loop.
        QTimer::singleShot(50, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box)
                return;
            boxShown = true;
            // Count before the event, then the difference after it. sendEvent() delivers at once,
            // so nothing else gets between the two readings.
            seenDuringBox = owner.seen;
            QEvent during(QEvent::User); // an event the owner must not see
            QCoreApplication::sendEvent(box, &during);
            seenDuringBox = owner.seen - seenDuringBox;
            // Ends the modal loop, which lets trigger() below return.
            box->close();
        });
        set.aboutAction()->trigger();
        ASSERT_TRUE(boxShown);
        EXPECT_EQ(seenDuringBox, 0);
        // The count may already be above zero, so only its growth through the probe tells whether
        // the filter is back.
        const int before = owner.seen;
        QEvent probe(QEvent::User);
        QCoreApplication::sendEvent(&set, &probe);
        // Filtering again after the box, but only an owner is installed.
        EXPECT_EQ(owner.seen > before, withOwner);
        // The application outlives owner, so the filter is taken off before owner goes; the call
        // does nothing where none was installed.
        app().removeEventFilter(&owner);
    }
}

TEST(StandardActions, BindingAToolButton)
{
    // The last check below expects "Cancel", so the shared application must be in English here.
    app();
    TActionSet set(nullptr);
    QToolButton button;
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::red);
    // Icon and tips are set before the binding, as the action is expected to take them from the
    // button. Qt itself works the other way: a default action gives the button its own.
    button.setIcon(QIcon(pixmap));
    button.setToolTip("Apply the mask");
    button.setStatusTip("Writes the result");
    Receiver receiver;
    bindActionToButton(set.applyAction(), &button, &receiver, SLOT(hit()));
    EXPECT_EQ(button.defaultAction(), set.applyAction());
    EXPECT_FALSE(set.applyAction()->icon().isNull());
    EXPECT_EQ(set.applyAction()->toolTip(), QStringLiteral("Apply the mask"));
    EXPECT_EQ(set.applyAction()->statusTip(), QStringLiteral("Writes the result"));
    // The click goes through the default action to the receiver. Exactly one hit shows that button
    // and action are not both connected to the slot.
    button.click();
    EXPECT_EQ(receiver.hits, 1);
    set.applyAction()->trigger();
    EXPECT_EQ(receiver.hits, 2);

    // Without a receiver, and with a button that has nothing to give, the action's own text
    // appears on the button.
    QToolButton plain;
    bindActionToButton(set.cancelAction(), &plain);
    EXPECT_EQ(plain.defaultAction(), set.cancelAction());
    EXPECT_EQ(plain.text(), QStringLiteral("Cancel"));
}

#include "test_actions.moc"
