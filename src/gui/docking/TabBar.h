#pragma once

// The program's tab bar: the tab row of dock panel groups and of the
// closable tab widget. Tabs can be dragged by default. Every tab is sized
// with a bold version of the bar's font, current or not, so that a change of
// the current tab does not make the row jump; tabs other than the current
// one may shrink to a few characters. While the current tab blinks, its
// colour is in the dynamic property "ActiveTabColor", which the styles
// paint.

#include <QMovie>
#include <QPointer>
#include <QTabBar>

#include <vector>

class QVariantAnimation;

namespace Ilvex::GUI {

// The animation of a tab's icon.
class Movie : public QMovie {
    Q_OBJECT

public:
    using QMovie::QMovie;
};

class TabBar : public QTabBar {
    Q_OBJECT
    Q_PROPERTY(bool dragableTabs READ dragableTabs WRITE setDragableTabs)
    Q_PROPERTY(bool usesContextMenuButton READ usesContextMenuButton WRITE setUsesContextMenuButton)

public:
    explicit TabBar(QWidget* parent = nullptr);
    ~TabBar() override;

    void setDragableTabs(bool on);
    bool dragableTabs() const;

    // Whether the bar's user shows a context-menu button; kept for the user,
    // the bar itself does not read it.
    void setUsesContextMenuButton(bool on) { usesContextMenuButton_ = on; }
    bool usesContextMenuButton() const { return usesContextMenuButton_; }

    // Animates the icon of a tab: every new frame of the movie becomes the
    // icon of each tab the movie is attached to. The movie is not owned; a
    // null movie detaches the tab's animation. Indexes out of range are
    // ignored.
    void setTabMovie(int index, Movie* movie);
    Movie* tabMovie(int index) const;

    // Makes a tab blink: the colour steps of the animation (valueChanged,
    // carrying QColor values) reach the current tab through
    // "ActiveTabColor", its end (finished) stops the blink. The bar owns the
    // animation until the blink ends and then deletes it later; the caller
    // starts it. A blink already running ends first.
    void startBlink(int index, QVariantAnimation* animation);
    // The index of the blinking tab, -1 when none blinks.
    int blinkTab() const { return blinkTab_; }
    QObject* blinkAnimation() const { return blinkAnimation_; }

signals:
    // Requests of the bar's users: the context-menu button and a tab's close
    // button were clicked.
    void contextMenuClicked(const QPoint& pos);
    void tabCloseClicked(int index);

protected:
    // A change of style sets the icon size again from the new style.
    bool event(QEvent* event) override;
    QSize tabSizeHint(int index) const override;
    // The current tab keeps its whole text; longer texts of the others are
    // shortened to two characters and "..." by the bar's elide mode.
    QSize minimumTabSizeHint(int index) const override;
    void tabInserted(int index) override;
    void tabRemoved(int index) override;

private slots:
    void onNextAnimationFrame();
    void onTabMoved(int from, int to);
    void _q_closeTab();
    void onCurrentChanged(int index);
    // The size of a tab showing `text` and `icon`.
    QSize tabSizeHint(int index, QString text, QIcon icon) const;
    void On_BlickColorChanged(QColor value);
    void On_BlickColorFinished();

private:
    bool usesContextMenuButton_ = false;
    // One entry per tab, moved with the tabs; null where a tab has no
    // animated icon or its movie is gone.
    std::vector<QPointer<Movie>> animations_;
    int blinkTab_ = -1;
    QPointer<QObject> blinkAnimation_;
};

} // namespace Ilvex::GUI
