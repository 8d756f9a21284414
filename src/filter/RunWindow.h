#pragma once

// The window of one filter run: the host image, an Apply and a Cancel
// button, and a Help menu, all bound to the standard actions. The window
// only collects the user's decision; the run entry moves the pixels.

#include <QMainWindow>

class QImage;
class QLabel;
class QToolButton;
class TActionSet;

namespace Ilvex {

class FilterRunWindow : public QMainWindow {
    Q_OBJECT

public:
    // How the window ended.
    static constexpr int StatusRunning = -1;
    static constexpr int StatusApplied = 0;
    static constexpr int StatusCancelled = 0xFF80;
    // The host went away while the window was open.
    static constexpr int StatusHostGone = 0xFF81;

    explicit FilterRunWindow(const QImage& preview, QWidget* parent = nullptr);
    ~FilterRunWindow() override;

    // "<maker> <product> v.<version>".
    static QString runTitle();

    int status() const { return status_; }
    TActionSet* actions() const { return actions_; }
    QToolButton* applyButton() const { return applyButton_; }
    QToolButton* cancelButton() const { return cancelButton_; }

public slots:
    // Records the status (the first one wins) and closes the window.
    void finish(int status);
    void apply() { finish(StatusApplied); }
    void cancel() { finish(StatusCancelled); }

signals:
    void finished(int status);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TActionSet* actions_ = nullptr;
    QLabel* imageLabel_ = nullptr;
    QToolButton* applyButton_ = nullptr;
    QToolButton* cancelButton_ = nullptr;
    int status_ = StatusRunning;
};

} // namespace Ilvex
