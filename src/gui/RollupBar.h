#pragma once

// A strip at one edge of a window that holds one content widget. Expanded,
// the content sits in the bar beside a small roll-up button; collapsed, only
// the button remains and hovering over the bar opens the content in a
// frameless popup beside it (or over it, when the window has its own pair of
// roll-up buttons elsewhere).

#include <QBrush>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QAbstractButton;
class QBoxLayout;
class QToolButton;

namespace Ilvex::GUI {

class RollupBar : public QWidget {
    Q_OBJECT

public:
    // side: 1 left, 2 right, 4 top, 8 bottom; 0 keeps the defaults until a
    // side is set.
    RollupBar(QWidget* parent, int side, QWidget* widget);
    ~RollupBar() override;

    void setSide(int side);
    int side() const { return side_; }
    void setWidget(QWidget* widget);
    QWidget* widget() const { return content_; }
    void setExpanded(bool expanded);
    bool isExpanded() const { return expanded_; }
    void setColors(const QBrush& expanded, const QBrush& collapsed);
    void setButtonVisible(bool visible);
    bool buttonVisible() const { return buttonsVisible_; }
    void setExternalButtons(QAbstractButton* first, QAbstractButton* second);

    QToolButton* rollupButton() const { return button_; }
    QWidget* popup() const { return popup_; }
    // For tests: the hover timers, to drive them by their timer events.
    QTimer* showTimer() { return &showTimer_; }
    QTimer* hideTimer() { return &hideTimer_; }
    // For tests: the process-wide flag that makes the next hover open nothing.
    static bool skipNextHover();

signals:
    void expandChanged(bool expanded);

public slots:
    void showPopup();
    void hidePopup();

protected slots:
    void my_rollupBtn_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void updateIcons();
    void updateButtonBackground();
    QString arrowName(bool expanded) const;
    void leaveBarOrPopup();

    int side_ = 0;
    QWidget* content_ = nullptr;
    QWidget* popup_ = nullptr;
    QBoxLayout* popupLayout_ = nullptr;
    QBoxLayout* layout_ = nullptr;
    QToolButton* button_ = nullptr;
    bool expanded_ = true;
    bool buttonsVisible_ = true;
    QBrush expandedBrush_;
    QBrush collapsedBrush_;
    bool outside_ = false;
    QPointer<QAbstractButton> first_;
    QPointer<QAbstractButton> second_;
    QTimer showTimer_;
    QTimer hideTimer_;
};

} // namespace Ilvex::GUI
