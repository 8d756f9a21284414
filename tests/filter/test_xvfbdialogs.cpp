// The hot-key editor and the preferences dialog on a real X screen, in the
// product's default style, over the main window: each is shown with the
// window's own table and settings and the whole screen is saved as a
// picture in the build folder ("hotkeys-dialog.png", "options-dialog.png")
// for a person to look at. The pictures must show the dialogs.

#include "filter/ui/HotkeysUI.h"
#include "filter/ui/OptionsUI.h"
#include "filter/ui/PluginUI.h"

#include "WindowHarness.h"

#include "gui/RollupBox.h"
#include "kernel/IlvexApplication.h"
#include "style/StyleCatalogue.h"

#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTest>
#include <QToolButton>

#include <cstdio>

using namespace Ilvex;

namespace {

TestSupport::TestSandbox sandbox({.prefix = "ilvex-xvfbdialogs-test", .platform = "xcb", .untranslated = true});

struct AppName {
    static constexpr const char* value = "XvfbDialogsTest";
};
using DialogsApp = TestSupport::OfflineApplication<AppName>;

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<DialogsApp>("filter_xvfbdialogs_test"));

// The screen with the dialog on top, saved under the name; the dialog's
// area must hold more than a few colours (text, frames, icons).
void shoot(QWidget* dialog, const char* name)
{
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QTest::qWait(300);
    const QString shot = QStringLiteral(ILVEX_SHOT_DIR "/") + QLatin1String(name);
    QFile::remove(shot);
    const int rc = QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot});
    ASSERT_EQ(rc, 0) << "ImageMagick's import failed";
    const QImage screen(shot);
    ASSERT_FALSE(screen.isNull());
    std::printf("[xvfbdialogs] saved %s (%dx%d)\n", qPrintable(shot), screen.width(), screen.height());
    const QRect area = dialog->frameGeometry().intersected(screen.rect());
    ASSERT_FALSE(area.isEmpty());
    QSet<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2)
            colours.insert(screen.pixel(x, y));
    EXPECT_GT(colours.size(), 20) << name << ": the dialog's area is nearly flat";
}

TEST(XvfbDialogs, HotKeysAndOptions)
{
    Style::applyStyleAndScale(Style::createStyle(Style::defaultStyleName()), 1.0);
    WindowHarness::Window w(WindowHarness::rgbaPicture(ISize(320, 240)));
    w.ui->resize(1200, 820);
    w.ui->move(0, 0);
    w.showReady();

    {
        HotkeysUI hotkeys(w.ui.get());
        hotkeys.resize(640, 760);
        hotkeys.show();
        QTest::qWait(100);
        for (GUI::RollupBox* box : {hotkeys.form().boxCommonTopPanel, hotkeys.form().boxCommonOther,
                                    hotkeys.form().boxManualMode, hotkeys.form().boxCommonToolPanel})
            if (!box->isExpanded())
                box->expanderButton()->click();
        QCoreApplication::processEvents();
        shoot(&hotkeys, "hotkeys-dialog.png");
    }
    {
        OptionsUI options(w.ui.get());
        options.move(300, 200);
        shoot(&options, "options-dialog.png");
    }
}

} // namespace
