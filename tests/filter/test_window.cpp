// The run window on its own: title, buttons bound to the standard actions,
// and how each way of ending it is reported.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QToolButton>

#include "../Excluded/EntryTestSupport.h"
#include "filter/RunWindow.h"
#include "kernel/ActionSet.h"

using Ilvex::FilterRunWindow;

namespace {

// Built during static initialisation, so it is in place before a test body first calls app().
EntryTest::Sandbox sandbox;

QApplication& app()
{
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so all three
    // are static rather than locals that would die on return. The instance is made on the first
    // call and shared by later ones.
    static int argc = 1;
    static char name[] = "filter_window_test";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

QImage preview()
{
    QImage image(40, 30, QImage::Format_RGB32);
    // A QImage made from a size and format starts with uninitialised pixels; the fill gives the
    // preview defined content.
    image.fill(Qt::darkCyan);
    return image;
}

} // namespace

TEST(RunWindow, TitleAndButtons)
{
    app();
    FilterRunWindow window(preview());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("ILVEX Velistrom v.14.0"));
    EXPECT_EQ(FilterRunWindow::runTitle(), window.windowTitle());
    EXPECT_EQ(window.applyButton()->defaultAction(), window.actions()->applyAction());
    EXPECT_EQ(window.cancelButton()->defaultAction(), window.actions()->cancelAction());
    EXPECT_EQ(window.applyButton()->text(), QStringLiteral("Apply"));
    EXPECT_EQ(window.cancelButton()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(window.status(), FilterRunWindow::StatusRunning);
}

TEST(RunWindow, EachEndIsReportedOnce)
{
    app();
    struct Case
    {
        const char* what;
        std::function<void(FilterRunWindow&)> act;
        int status;
    };
    const Case cases[] = {
        {"apply button", [](FilterRunWindow& w) { w.applyButton()->click(); }, FilterRunWindow::StatusApplied},
        {"cancel button", [](FilterRunWindow& w) { w.cancelButton()->click(); }, FilterRunWindow::StatusCancelled},
        {"apply action", [](FilterRunWindow& w) { w.actions()->applyAction()->trigger(); },
         FilterRunWindow::StatusApplied},
        {"window closed", [](FilterRunWindow& w) { w.close(); }, FilterRunWindow::StatusCancelled},
        {"host gone", [](FilterRunWindow& w) { w.finish(FilterRunWindow::StatusHostGone); },
         FilterRunWindow::StatusHostGone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FilterRunWindow window(preview());
        // The spy is connected before the case acts, because a signal emitted earlier would not be
        // counted.
        QSignalSpy finished(&window, &FilterRunWindow::finished);
        window.show();
        c.act(window);
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.status(), c.status);
        // Stops the test here when nothing was emitted, since at(0) below needs an entry.
        ASSERT_EQ(finished.count(), 1);
        EXPECT_EQ(finished.at(0).at(0).toInt(), c.status);
        // Later ends change nothing.
        window.cancel();
        // Both opposite ends are tried on every row: after an applied run cancel() is the one that
        // could overwrite the status, after a cancelled run it is apply(), and after
        // StatusHostGone either could.
        window.apply();
        window.close();
        EXPECT_EQ(window.status(), c.status);
        EXPECT_EQ(finished.count(), 1);
    }
}
