#pragma once

// The font every text test measures with: DejaVu Sans from the system's
// font files, loaded into a headless application once per test program.

#include <QFontDatabase>
#include <QGuiApplication>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace TextTestFont {

inline const QString kFile = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
inline const QString kFamily = QStringLiteral("DejaVu Sans");

class Environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "text_test";
            static char* argv[] = {name, nullptr};
            app_ = std::make_unique<QGuiApplication>(argc, argv);
        }
        ASSERT_GE(QFontDatabase::addApplicationFont(kFile), 0) << "missing " << kFile.toStdString();
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QGuiApplication> app_;
};

} // namespace TextTestFont
