#pragma once

// Probes for drawing tests: a palette whose every role of every group has a
// colour of its own, a program style whose extended palette does the same
// (a pixel then tells which role painted it), a pixel-exact image
// comparison, and a dock item of the main window for the dock separators.

#include "style/palette/ExtendedPalette.h"
#include "style/palette/ExtendedRole.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QLayoutItem>
#include <QMargins>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace StyleTest {

inline QPalette probePalette()
{
    QPalette palette;
    for (int group = 0; group < 3; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const QColor colour(10 + role * 11, 30 + group * 70, 250 - role * 11);
            palette.setColor(QPalette::ColorGroup(group), QPalette::ColorRole(role), colour);
        }
    }
    palette.setCurrentColorGroup(QPalette::Active);
    return palette;
}

// The colour the probe style gives an extended role.
inline QColor roleColour(int role)
{
    return QColor(40 + (role * 37) % 180, 3 + role, 220 - (role * 13) % 150);
}

// A program style whose extended palette gives every role its own colour,
// less the roles a test takes away to see the fallbacks.
template <typename Base>
class Probe : public Base {
public:
    const Ilvex::Style::ExtendedPalette& extendedPalette() const override
    {
        if (!palette_) {
            palette_ = std::make_unique<Ilvex::Style::ExtendedPalette>();
            for (int role = 1; role < Ilvex::Style::ExtendedRoleCount; ++role)
                if (!removed.count(role))
                    (*palette_)[role] = roleColour(role).rgba();
        }
        return *palette_;
    }
    std::set<int> removed;

private:
    mutable std::unique_ptr<Ilvex::Style::ExtendedPalette> palette_;
};

// An expected picture built pixel by pixel on a plain background.
struct Expected {
    QImage image;

    Expected(const QSize& size, QRgb background)
        : image(size, QImage::Format_ARGB32_Premultiplied)
    {
        image.fill(background);
    }
    void point(int x, int y, QRgb c)
    {
        if (image.rect().contains(x, y))
            image.setPixel(x, y, c);
    }
    void hline(int x1, int x2, int y, QRgb c)
    {
        for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
            point(x, y, c);
    }
    void vline(int x, int y1, int y2, QRgb c)
    {
        for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
            point(x, y, c);
    }
    void fill(int x1, int y1, int x2, int y2, QRgb c)
    {
        for (int y = y1; y <= y2; ++y)
            hline(x1, x2, y, c);
    }
    // The one-pixel outline that QPainter::drawRect draws for the
    // rectangle (a, b) to (c, d).
    void outline(int a, int b, int c, int d, QRgb colour)
    {
        hline(a, c + 1, b, colour);
        hline(a, c + 1, d + 1, colour);
        vline(a, b, d + 1, colour);
        vline(c + 1, b, d + 1, colour);
    }
};

// A pixel as #aarrggbb, for failure messages.
inline std::string hex(QRgb value)
{
    return QColor::fromRgba(value).name(QColor::HexArgb).toStdString();
}

// Whether two pixels agree within the tolerance in every channel.
inline ::testing::AssertionResult near(QRgb actual, QRgb expected, int tolerance = 1)
{
    if (std::abs(qRed(actual) - qRed(expected)) <= tolerance && std::abs(qGreen(actual) - qGreen(expected)) <= tolerance
        && std::abs(qBlue(actual) - qBlue(expected)) <= tolerance
        && std::abs(qAlpha(actual) - qAlpha(expected)) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << hex(actual) << " is not within " << tolerance << " of " << hex(expected);
}

// Whether the images agree pixel for pixel, less the pixels skip names; the
// first difference is reported.
inline ::testing::AssertionResult sameImage(const QImage& actual, const QImage& expected,
                                            const std::function<bool(int, int)>& skip = {})
{
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            if (skip && skip(x, y))
                continue;
            if (actual.pixel(x, y) != expected.pixel(x, y))
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex
                                                     << actual.pixel(x, y) << ", expected " << expected.pixel(x, y);
        }
    }
    return ::testing::AssertionSuccess();
}

// A dock item of the main window with a chosen geometry and emptiness; its
// widget carries the dock's contents margins.
class DockItem : public QLayoutItem {
public:
    DockItem(const QRect& geometry, const QMargins& margins, bool empty = false, bool withWidget = true)
        : geometry_(geometry)
        , empty_(empty)
    {
        if (withWidget) {
            widget_ = std::make_unique<QWidget>();
            widget_->setContentsMargins(margins);
        }
    }
    QSize sizeHint() const override { return geometry_.size(); }
    QSize minimumSize() const override { return geometry_.size(); }
    QSize maximumSize() const override { return geometry_.size(); }
    Qt::Orientations expandingDirections() const override { return {}; }
    void setGeometry(const QRect& r) override { geometry_ = r; }
    QRect geometry() const override { return geometry_; }
    bool isEmpty() const override { return empty_; }
    QWidget* widget() override { return widget_.get(); }

private:
    QRect geometry_;
    bool empty_;
    std::unique_ptr<QWidget> widget_;
};

} // namespace StyleTest
