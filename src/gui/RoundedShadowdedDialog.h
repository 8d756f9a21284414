#pragma once

// A frameless tool window that paints its own title bar and border in the
// colours of the style's extended palette. Its title bar may carry minimize,
// maximize and close buttons; the dialog is dragged by any point of its
// surface that does not take the mouse itself. The owner puts its widgets
// into the content area through setContentLayout().

#include <QDialog>
#include <QPoint>
#include <QRect>

class QLayout;
class QToolButton;
class QVBoxLayout;

namespace Ilvex::GUI {

class RoundedShadowdedDialog : public QDialog {
    Q_OBJECT

public:
    // Bits of the button flags: which buttons the title bar carries.
    enum ButtonFlag : int {
        MinimizeButton = 1,
        MaximizeButton = 2,
        CloseButton = 4,
    };

    RoundedShadowdedDialog(QWidget* parent, int buttonFlags);
    ~RoundedShadowdedDialog() override;

    // The layout of the content area below the title bar.
    void setContentLayout(QLayout* layout);

    int buttonFlags() const { return buttonFlags_; }
    QWidget* contentWidget() const { return content_; }
    // Null when the flags did not ask for the button.
    QToolButton* minimizeButton() const { return minimizeButton_; }
    QToolButton* maximizeButton() const { return maximizeButton_; }
    QToolButton* closeButton() const { return closeButton_; }
    // Folded to the title bar by the minimize button.
    bool isRolledUp() const { return minimized_; }
    // Spread over the screen by the maximize button.
    bool isSpread() const { return maximized_; }

protected slots:
    void minimizeWindow();
    void maximizeWindow();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* makeTitleButton(const char* icon);

    int buttonFlags_ = 0;
    QToolButton* closeButton_ = nullptr;
    QToolButton* minimizeButton_ = nullptr;
    QToolButton* maximizeButton_ = nullptr;
    QVBoxLayout* mainLayout_ = nullptr;
    QWidget* content_ = nullptr;
    QPoint pressPos_;
    bool minimized_ = false;
    int heightBeforeMinimize_ = 0;
    bool maximized_ = false;
    QRect geometryBeforeMaximize_;
};

} // namespace Ilvex::GUI
