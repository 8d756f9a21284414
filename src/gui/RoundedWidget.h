#pragma once

// A plain content widget that draws a one-pixel frame line in the style's
// floating-dock frame colour. The frame is stretched one pixel past either
// side, so only its top edge lands inside the widget and neighbouring
// widgets join into one line. It paints only while an enabling object is
// set; the frame is kept in a pixmap until the size or the style changes.

#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace Ilvex::GUI {

class RoundedWidget : public QWidget {
    Q_OBJECT

public:
    explicit RoundedWidget(QWidget* parent = nullptr);

    // The object whose presence enables painting; null paints nothing. It
    // is watched: once destroyed, the widget paints nothing again.
    void setPaintEnabler(QObject* enabler);
    QObject* paintEnabler() const { return enabler_; }

    // The frame as last painted; null after a resize or a style change
    // until the next paint.
    const QPixmap& cachedPixmap() const { return cache_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QPixmap frame() const;

    QPointer<QObject> enabler_;
    QPixmap cache_;
};

} // namespace Ilvex::GUI
