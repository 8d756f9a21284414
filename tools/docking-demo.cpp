// A docking main window: a central image area, a line dock of three panel
// groups (two tabs each) between two tool palettes on its right side, and
// floating docks. With --show it runs until the window is closed; --script
//   1. tears the second tab of the first group out of the line and drops it
//      on the first floating dock's group, which merges it;
//   2. drags the second floating dock by its tab row onto the window's left
//      side, where it becomes a new line dock;
//   3. drags a third floating dock onto the top-right corner of the central
//      area, where it stays pinned;
//   4. drags the splitter after the new left dock to widen it;
//   5. tears the tool palette at the lower end of the right dock out by its
//      handle and leaves it floating over the central area;
// then quits. --shot DIR writes a picture of the screen's content after each
// step (step-0-start.png to step-6-palette.png).
//
// Meant for a real window system, e.g.
//   xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb
//       ./build/tools/docking-demo --script --shot /tmp/docking
// (one command line)

// The scripted mouse goes through the window system's input queue, so the
// toolkit's own press bookkeeping (which the tear-out hands over) is real.
#define QTEST_QPA_MOUSE_HANDLING

#include "kernel/DisplayCheck.h"
#include "ToolOutput.h"
#include "ToolUsage.h"

#include "gui/IlvexMessageBox.h"
#include "gui/docking/BaseDock.h"
#include "gui/docking/DockPanelGroup.h"
#include "gui/docking/DockPanelGroupLayout.h"
#include "gui/docking/FloatingDock.h"
#include "gui/docking/IlvexMainWindow.h"
#include "gui/docking/LineDock.h"
#include "gui/docking/MainDockLayout.h"
#include "gui/docking/TabBar.h"
#include "gui/docking/ToolPalette.h"
#include "style/StyleOptions.h"
#include "style/icons/StyleIcons.h"
#include "style/shadow/ShadowStyle.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <initializer_list>
#include <utility>

using namespace Ilvex;
using GUI::DockPanel;
using GUI::DockPanelGroup;
using GUI::FloatingDock;
using GUI::IlvexMainWindow;
using GUI::LineDock;
using GUI::MainDockLayout;
using GUI::ToolPalette;

namespace {

QLabel* content(const QString& text)
{
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumSize(120, 80);
    // A panel wants the size its content has.
    label->resize(220, 160);
    return label;
}

DockPanelGroup* makeGroup(const char* first, const char* second)
{
    auto* group = new DockPanelGroup;
    for (const char* id : {first, second}) {
        auto* action = new QAction(QString::fromLatin1(id), group);
        group->addPanel(new DockPanel(id, content(QString::fromLatin1(id)), action));
    }
    return group;
}

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QTest::qWait(20);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// The main window and every visible floating dock, each at its place on the
// screen: a picture that does not depend on the window system's own
// screen capture.
QImage picture(QWidget& window)
{
    const QRect screen = window.screen()->geometry();
    QImage image(screen.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(40, 40, 40));
    QPainter painter(&image);
    painter.drawPixmap(window.geometry().topLeft() - screen.topLeft(), window.grab());
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* dock = qobject_cast<FloatingDock*>(top);
        if (!dock || !dock->isVisible())
            continue;
        painter.drawPixmap(dock->geometry().topLeft() - screen.topLeft(), dock->grab());
    }
    for (FloatingDock* dock : window.findChildren<FloatingDock*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (dock->isVisible() && dock->isWindow())
            painter.drawPixmap(dock->mapToGlobal(QPoint(0, 0)) - screen.topLeft(), dock->grab());
    }
    return image;
}

// The pictures of the script's steps, in order.
const char* const kShots[] = {"step-0-start.png",  "step-1-torn.png",     "step-2-dropped.png", "step-3-left.png",
                              "step-4-corner.png", "step-5-splitter.png", "step-6-palette.png"};

bool shoot(QWidget& window, const QString& dir, const char* name)
{
    if (dir.isEmpty())
        return true;
    const QString file = QDir(dir).filePath(QString::fromLatin1(name));
    if (const QString error = saveToolImage(picture(window), file, "PNG"); !error.isEmpty()) {
        std::fprintf(stderr, "docking-demo: %s\n", qUtf8Printable(error));
        return false;
    }
    std::printf("%s\n", qUtf8Printable(file));
    return true;
}

// Where a floating dock is grabbed: the lowest row of its first group's
// header, right of the tabs, in group coordinates.
QPoint grabPoint(DockPanelGroup* group)
{
    const GUI::TabBar* bar = group->groupLayout()->tabBar();
    return QPoint(group->width() - 12, bar->y() + bar->height() - 1);
}

// Drags a floating dock by the header of its first group so that the
// pointer ends at `target` (global), and releases it there. The press goes
// to the dock's own window; the dock then takes the rest of the press, so
// the moves and the release may go to the main window's.
void dragFloating(QWidget& window, FloatingDock* dock, DockPanelGroup* group, const QPoint& target)
{
    const QPoint press = group->mapToGlobal(grabPoint(group));
    QTest::mousePress(dock->windowHandle(), Qt::LeftButton, Qt::NoModifier, dock->mapFromGlobal(press));
    const QPoint way = target - press;
    for (int i = 1; i <= 8; ++i) {
        QTest::mouseMove(&window, window.mapFromGlobal(press + way * i / 8));
        QApplication::processEvents();
    }
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, window.mapFromGlobal(target));
    settle();
}

// A palette of buttons for commands with the style's icons.
ToolPalette* makePalette(const char* id, std::initializer_list<std::pair<const char*, const char*>> commands)
{
    auto* palette = new ToolPalette(id);
    palette->setWindowTitle(QString::fromLatin1(id));
    for (const auto& [icon, text] : commands)
        palette->addAction(Style::iconByName(QString::fromLatin1(icon)), QString::fromLatin1(text));
    return palette;
}

FloatingDock* makeFloating(QWidget& window, DockPanelGroup* group, const QRect& geometry)
{
    auto* dock = new FloatingDock(&window);
    dock->insertWidget(-1, group, true, false);
    dock->setGeometry(geometry);
    dock->show();
    return dock;
}

void usage(std::FILE* to)
{
    std::fputs("usage: docking-demo --show\n"
               "       docking-demo --script [--shot DIR]\n"
               "--show opens the docking window until it is closed; --script runs the scripted\n"
               "drags and quits, --shot DIR writes a picture after each step.\n",
               to);
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    if (!Ilvex::displayAvailable(argc, argv))
        return 1;
    QApplication app(argc, argv);
    // The library's questions and warnings in boxes over its windows, as in
    // the filter.
    Ilvex::GUI::installMessageBoxes();
    bool script = false, show = false;
    QString shotDir;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--script")) {
            script = true;
        } else if (args[i] == QLatin1String("--show")) {
            show = true;
        } else if (args[i] == QLatin1String("--shot") && i + 1 < args.size()) {
            shotDir = args[++i];
        } else {
            usage(stderr);
            return 1;
        }
    }
    if (script == show || (show && !shotDir.isEmpty())) {
        usage(stderr);
        return 1;
    }
    QStringList shots;
    for (const char* name : kShots)
        shots << QLatin1String(name);
    if (const QString refused = FolderOutputsRefusal(shotDir, shots); !refused.isEmpty()) {
        std::fprintf(stderr, "docking-demo: %s\n", qUtf8Printable(refused));
        return 1;
    }
    if (const QString why = shotDir.isEmpty() ? QString() : Ilvex::MakeFolders(shotDir); !why.isEmpty()) {
        std::fprintf(stderr, "docking-demo: %s\n", qUtf8Printable(why));
        return 1;
    }
    auto* style = new Style::ModernDarkShadow;
    QApplication::setStyle(style);
    QApplication::setPalette(style->standardPalette());

    IlvexMainWindow window;
    window.setWindowTitle(QStringLiteral("Docking"));
    MainDockLayout* docks = window.dockLayout();
    QLabel* image = content(QStringLiteral("Image"));
    image->setAutoFillBackground(true);
    window.setCentralWidget(image);
    auto* line = new LineDock(0x02, &window);
    // A palette at each end; the groups go in between, last, so that the
    // line stays a line of groups.
    line->insertWidget(-1, makePalette("Edit", {{"components/undo", "Undo"}, {"components/redo", "Redo"}}), true,
                       false);
    ToolPalette* lowerPalette =
        makePalette("History", {{"tools/history_brush", "History brush"}, {"components/checkpoint", "Checkpoint"}});
    line->insertWidget(-1, lowerPalette, true, false);
    DockPanelGroup* first = makeGroup("Layers", "Channels");
    line->insertWidget(1, first, true, false);
    line->insertWidget(2, makeGroup("History", "Actions"), true, false);
    line->insertWidget(3, makeGroup("Colour", "Swatches"), true, false);
    docks->insertDock(-1, 0x02, line);
    window.setGeometry(100, 100, 900, 640);
    window.show();

    DockPanelGroup* loose = makeGroup("Navigator", "Info");
    makeFloating(window, loose, QRect(1060, 140, 260, 320));
    DockPanelGroup* brushes = makeGroup("Brushes", "Presets");
    FloatingDock* toSide = makeFloating(window, brushes, QRect(1060, 500, 240, 300));
    DockPanelGroup* styles = makeGroup("Styles", "Paths");
    FloatingDock* toCorner = makeFloating(window, styles, QRect(1340, 500, 220, 240));
    settle();
    if (!script)
        return app.exec();

    if (!shoot(window, shotDir, kShots[0]))
        return 1;

    // Tear the second tab of the first group out of the line.
    GUI::TabBar* bar = first->groupLayout()->tabBar();
    const QPoint press = bar->mapToGlobal(bar->tabRect(1).center());
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, window.mapFromGlobal(press));
    for (const QPoint step : {QPoint(1, 0), QPoint(-60, 120), QPoint(-200, 160)})
        QTest::mouseMove(&window, window.mapFromGlobal(press + step));
    settle();
    if (first->panelCount() != 1) {
        std::fprintf(stderr, "docking-demo: the tab did not leave its group\n");
        return 1;
    }
    if (!shoot(window, shotDir, kShots[1]))
        return 1;

    // Over the middle of the floating dock's group, then release.
    const QPoint over = loose->mapToGlobal(QPoint(loose->width() / 2, loose->height() / 2));
    QTest::mouseMove(&window, window.mapFromGlobal(over));
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, window.mapFromGlobal(over));
    settle();
    if (loose->panelCount() != 3) {
        std::fprintf(stderr, "docking-demo: the tab was not merged (the group holds %d panels)\n",
                     loose->panelCount());
        return 1;
    }
    if (!shoot(window, shotDir, kShots[2]))
        return 1;
    std::printf("torn out and merged: the floating group holds %d panels\n", loose->panelCount());

    // A floating group onto the window's left edge.
    dragFloating(window, toSide, brushes, window.mapToGlobal(QPoint(5, window.height() / 2)));
    if (docks->areaOf(brushes) != 0x01) {
        std::fprintf(stderr, "docking-demo: the floating group did not land on the left side\n");
        return 1;
    }
    if (!shoot(window, shotDir, kShots[3]))
        return 1;
    std::printf("dropped on the left side: %d rings\n", docks->ringCount());

    // Another one onto the top-right corner of the central area: its frame's
    // top-right corner ends 12 pixels left of and below the area's.
    const QRect central = docks->centralRect();
    const QPoint cornerAt = window.mapToGlobal(central.topRight()) + QPoint(-12, 12);
    const QPoint frameOffset = styles->mapTo(toCorner, grabPoint(styles));
    const QPoint pointerEnd = cornerAt + QPoint(-(toCorner->frameGeometry().width() - 1), 0) + frameOffset;
    dragFloating(window, toCorner, styles, pointerEnd);
    const auto holder = window.topRightCorner();
    if (!holder || holder->dock() != toCorner) {
        std::fprintf(stderr, "docking-demo: the floating group was not pinned at the top-right corner\n");
        return 1;
    }
    if (toCorner->frameGeometry().topRight() != window.mapToGlobal(docks->centralRect().topRight())) {
        std::fprintf(stderr, "docking-demo: the pinned group is not at the corner\n");
        return 1;
    }
    if (!shoot(window, shotDir, kShots[4]))
        return 1;
    std::printf("pinned at the top-right corner\n");

    // Widen the new left dock by its splitter.
    QWidget* leftDock = brushes->parentWidget();
    const int before = leftDock->width();
    const QRect strip = docks->splitters(MainDockLayout::Left).value(0);
    const QPoint on(strip.left(), docks->centralRect().center().y());
    QTest::mouseMove(&window, on);
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, on);
    for (int dx = 10; dx <= 60; dx += 10) {
        QTest::mouseMove(&window, on + QPoint(dx, 0));
        QApplication::processEvents();
    }
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, on + QPoint(60, 0));
    settle();
    if (leftDock->width() != before + 60) {
        std::fprintf(stderr, "docking-demo: the splitter drag gave a width of %d instead of %d\n",
                     leftDock->width(), before + 60);
        return 1;
    }
    if (!shoot(window, shotDir, kShots[5]))
        return 1;
    std::printf("splitter dragged: the left dock is %d pixels wide\n", leftDock->width());

    // Tear the lower palette out by its handle and leave it over the middle
    // of the central area, away from the edges that would take it.
    GUI::ToolPaletteStyleOption paletteOption;
    lowerPalette->initStyleOption(&paletteOption);
    const QRect handle = lowerPalette->style()->subElementRect(QStyle::SE_ToolBarHandle, &paletteOption, lowerPalette);
    const QPoint grab = lowerPalette->mapToGlobal(handle.center());
    const QPoint dropAt = window.mapToGlobal(docks->centralRect().center());
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, window.mapFromGlobal(grab));
    for (int i = 1; i <= 8; ++i) {
        QTest::mouseMove(&window, window.mapFromGlobal(grab + (dropAt - grab) * i / 8));
        QApplication::processEvents();
    }
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, window.mapFromGlobal(dropAt));
    settle();
    auto* paletteDock = qobject_cast<FloatingDock*>(lowerPalette->parentWidget());
    if (!paletteDock || !paletteDock->isVisible() || line->count() != 4) {
        std::fprintf(stderr, "docking-demo: the palette was not torn out into a floating dock\n");
        return 1;
    }
    if (!paletteDock->geometry().contains(dropAt)) {
        const QRect g = paletteDock->geometry();
        std::fprintf(stderr, "docking-demo: the torn-out palette (%d,%d %dx%d) is not under the pointer (%d,%d)\n", g.x(),
                     g.y(), g.width(), g.height(), dropAt.x(), dropAt.y());
        return 1;
    }
    if (!shoot(window, shotDir, kShots[6]))
        return 1;
    std::printf("palette torn out: it floats at %d,%d\n", paletteDock->x(), paletteDock->y());
    return 0;
}
