#pragma once

// The standard commands of the product main window as Qt actions: their menu
// texts (translation context "MacMenu"), keyboard shortcuts, and the slots of
// the commands that need no document (help, the maker's web site, the
// product page and the About box). The window makes one set with itself as
// owner, binds its buttons and menus to the actions and connects the
// document commands (open, save, apply, cancel, run, preferences) itself.

#include <QAction>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <cstdint>

class QToolButton;
class QWidget;

// An action with two state values (both 2 when made) kept beside Qt's own
// enabled state.
class TActionWrapper : public QAction {
    Q_OBJECT

public:
    explicit TActionWrapper(const QString& text, QObject* parent);

    int state() const { return state_; }
    int enableState() const { return enableState_; }

    // Resets the enable state to 2, then enables or disables the action.
    void enable(bool on);

private:
    int32_t state_ = 2;
    int32_t enableState_ = 2;
};

class TActionSet : public QObject {
    Q_OBJECT

public:
    // The owner is also the set's Qt parent; it may be null.
    explicit TActionSet(QObject* owner);
    ~TActionSet() override;

    QObject* owner() const { return owner_.data(); }

    TActionWrapper* openAction() const { return open_; }
    TActionWrapper* saveAction() const { return save_; }
    TActionWrapper* applyAction() const { return apply_; }
    TActionWrapper* helpAction() const { return help_; }
    TActionWrapper* webSiteAction() const { return webSite_; }
    TActionWrapper* aboutAction() const { return about_; }
    TActionWrapper* preferencesAction() const { return preferences_; }
    TActionWrapper* cancelAction() const { return cancel_; }
    TActionWrapper* runAction() const { return run_; }
    TActionWrapper* productPageAction() const { return productPage_; }

    // The address the help command opens first: the local help page of the
    // interface language ("index_<lang>.html", else "index.html") as a file
    // URL when installed, else the web tutorial of the product.
    static QUrl helpUrl();
    // The installed help page of the interface language, else "index.html",
    // found in the help folders; empty when neither is installed.
    static QString installedHelpFile();
    // The product's web tutorial in the interface language.
    static QUrl tutorialUrl();

public slots:
    // The menu texts in the interface language; run at construction and on
    // every change of the language.
    void retranslate();
    // Opens the installed help, else the web tutorial, through the desktop's
    // default programs; when neither can be opened a message says so. Each
    // step is logged (category "lib.kernel": what was looked for and opened
    // at info level, what failed as a warning).
    void showHelp();
    void visitSite();
    void openProductWebPage(bool checked = false);
    void showAbout();

private:
    TActionWrapper* make();
    // Runs a modal box over the owner while the owner, which filters
    // application-wide events otherwise, leaves them to the box.
    template <class ShowBox>
    void withBoxOverOwner(ShowBox&& show);

    QPointer<QObject> owner_;
    TActionWrapper* open_ = nullptr;
    TActionWrapper* save_ = nullptr;
    TActionWrapper* apply_ = nullptr;
    TActionWrapper* help_ = nullptr;
    TActionWrapper* webSite_ = nullptr;
    TActionWrapper* about_ = nullptr;
    TActionWrapper* preferences_ = nullptr;
    TActionWrapper* cancel_ = nullptr;
    TActionWrapper* run_ = nullptr;
    TActionWrapper* productPage_ = nullptr;
};

// Binds a tool button to an action: the action takes over the button's icon,
// tool tip and status tip and becomes the button's default action. The second
// form also connects the action's triggered() to the receiver's slot (a
// SLOT() text).
void bindActionToButton(QAction* action, QToolButton* button);
void bindActionToButton(QAction* action, QToolButton* button, const QObject* receiver, const char* slot);

// The product's About box (name, version and maker), modal over the parent,
// through the installed dialog provider.
void showAboutBox(QWidget* parent);
