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

#include <functional>
#include <memory>
#include <set>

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
