#pragma once

// The application object of a style test program: an IlvexApplication (the
// styles reach it by an unchecked cast), offscreen, with its settings and
// log inside a private sandbox folder made before main() runs. Made once
// before the first test and destroyed after the last.

#include "kernel/IlvexApplication.h"
#include "style/base/IlvexStyle.h"
#include "support/MessageCapture.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPixmapCache>
#include <QSettings>
#include <QStyleFactory>

#include <memory>

namespace StyleTest {

// Made before main() runs, so that no path comes from the real environment.
inline TestSupport::TestSandbox sandbox({
    .prefix = "ilvex-style-test",
    .logRules = "lib.style=debug",
    .untranslated = true,
});

class AppEnvironment : public ::testing::Environment {
public:
    explicit AppEnvironment(const char* programName)
        : name_(programName)
    {
    }

    void SetUp() override
    {
        {
            // No network preparation in tests.
            QSettings settings(QSettings::UserScope, "ILVEX", "StyleTest");
            settings.setValue("NoInternet", true);
        }
        app = std::make_unique<IlvexApplication>(argc_, argv_, QStringLiteral("StyleTest"));
    }
    void TearDown() override { app.reset(); }

    std::unique_ptr<IlvexApplication> app;

private:
    QByteArray name_;
    int argc_ = 1;
    char* argv_[2] = {name_.data(), nullptr};
};

// The running application object.
inline IlvexApplication& application()
{
    return *IlvexApplication::instance();
}

// Collects the messages logged while it lives, on top of the installed handler.
class MessageCapture : public TestSupport::MessageCapture {
public:
    MessageCapture()
        : TestSupport::MessageCapture({.forwardCaptured = true})
    {
    }
    QStringList captured() const { return texts(); }
};

// A fresh program style (of type S) in force for the application while it
// lives (the elements that take colours or the scale from the application
// style, and the skin loader, ask it), with an empty pixmap cache before
// and after; a plain toolkit style afterwards.
template <class S>
class AppStyleScopeOf {
public:
    AppStyleScopeOf()
        : style_(new S)
    {
        QApplication::setStyle(style_);
        QPixmapCache::clear();
    }
    ~AppStyleScopeOf()
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QPixmapCache::clear();
    }
    AppStyleScopeOf(const AppStyleScopeOf&) = delete;
    AppStyleScopeOf& operator=(const AppStyleScopeOf&) = delete;

    // Owned by the application.
    S* style() const { return style_; }
    S& operator*() const { return *style_; }
    S* operator->() const { return style_; }
    operator S*() const { return style_; }

private:
    S* style_;
};
using AppStyleScope = AppStyleScopeOf<Ilvex::Style::IlvexStyle>;

// Distinct colours for every role the elements read, the same in every group.
inline QPalette distinctPalette()
{
    QPalette pal;
    const std::pair<QPalette::ColorRole, QColor> roles[] = {
        {QPalette::Window, QColor(200, 190, 180)},   {QPalette::Button, QColor(150, 160, 170)},
        {QPalette::Light, QColor(240, 236, 230)},    {QPalette::Midlight, QColor(220, 210, 200)},
        {QPalette::Mid, QColor(120, 130, 140)},      {QPalette::Dark, QColor(60, 70, 80)},
        {QPalette::Base, QColor(250, 248, 245)},     {QPalette::BrightText, QColor(255, 255, 0)},
        {QPalette::Text, QColor(10, 20, 30)},        {QPalette::WindowText, QColor(5, 15, 25)},
        {QPalette::ButtonText, QColor(1, 2, 3)},     {QPalette::Shadow, QColor(30, 30, 30)},
    };
    for (const auto& [role, colour] : roles)
        pal.setColor(role, colour);
    return pal;
}

// An image of one colour to draw on.
inline QImage canvas(int width, int height, QRgb fill)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

} // namespace StyleTest
