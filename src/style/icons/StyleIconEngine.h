#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QSize>
#include <QString>

namespace Ilvex::Style {

// Holds the icon of one relative image name and reloads it on the next paint
// or size request after the application's style folder or scale changed, so
// that an icon made once shows the images of whatever style is applied later.
class StyleIconEngine : public QIconEngine {
public:
    StyleIconEngine(const QString& name, const QSize& size);
    ~StyleIconEngine() override;

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;

    const QIcon& icon() const { return icon_; }

private:
    StyleIconEngine(const StyleIconEngine& other) = default;
    void reloadIfNeeded();

    QString resourcePath_;
    QString name_;
    QIcon icon_;
    double scale_ = 1.0;
    QSize size_;
};

} // namespace Ilvex::Style
