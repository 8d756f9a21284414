#pragma once

// The layout item of one dock of the docking main window: the dock's own
// size hint, and the strip its ring occupies on its side, which the styles
// draw the dock frames along.

#include <QRect>
#include <QWidgetItem>

namespace Ilvex::GUI {

class MainWindowItem : public QWidgetItem {
public:
    explicit MainWindowItem(QWidget* widget);
    ~MainWindowItem() override;

    QSize sizeHint() const override;

    QRect frameRect() const { return frameRect_; }
    void setFrameRect(const QRect& rect) { frameRect_ = rect; }
    // Tells a line dock inside that the user resized it along the
    // orientation (1 horizontal, 2 vertical).
    void markResized(int orientation);

private:
    QRect frameRect_;
};

} // namespace Ilvex::GUI
