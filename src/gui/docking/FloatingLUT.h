#pragma once

// The window in which the LUT editor runs: a floating dock of its own that
// is application-modal, carries the editor's title in a strip at the top
// and moves by that strip (the content is a dialog, not panel groups, so no
// tab row moves it and it never docks anywhere). Its borders and corners
// resize it, its size and geometry are saved like any floating dock's, and
// the style draws its frame, margins and shape; under a style that knows
// none of these it gets a plain frame and margins of its own.

#include "gui/docking/FloatingDock.h"

#include <QPoint>
#include <QRect>
#include <QString>

namespace Ilvex::GUI {

class FloatingLUT : public FloatingDock {
    Q_OBJECT

public:
    // The title strip's height.
    static constexpr int TitleHeight = 28;

    // parent: the top-level window the editor belongs to.
    explicit FloatingLUT(QWidget* parent = nullptr);
    ~FloatingLUT() override;

    const QString& title() const { return title_; }
    void setTitle(const QString& title);
    bool isMoving() const { return moving_; }
    // Ends a move by the title strip without a release.
    void stopMoving();
    // The title strip of the last paint (null before the first).
    QRect titleRect() const { return titleRect_; }

    // Only the sides a floating dock of the LUT editor is made for.
    bool acceptsArea(fDockArea areas) const override;
    // The editor is no tool palette: its window is resized by its borders
    // like a line of panel groups.
    fDockType dockType() const override;
    // The borders a press at a point in window coordinates would drag; none
    // while the window moves.
    int edgesAt(const QPoint& pos) const;

    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Margins of their own when the style gives none.
    void applyFallbackMargins();

    bool moving_ = false;
    QString title_;
    QRect titleRect_;
    QPoint pressGlobalPos_;
    QPoint pressWindowPos_;
};

} // namespace Ilvex::GUI
