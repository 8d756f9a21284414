// lut-editor-demo IMAGE.png [LUT.cube|LUT.3dl] [--shot OUT.png]
//
// Opens the LUT editor in its floating window over the image, as the 3D LUT
// panel does: on the LUT file when one is given, else on a new LUT. With
// --shot the editor is given a visible edit (a bent red curve and a turned
// grid node), and once the preview of that edit has been copied into the
// sample view the floating window is grabbed into OUT.png and the program
// ends (the edits are cancelled). Without --shot the editor runs until it is
// closed. Needs a display with OpenGL (the sample view); tests run it on a
// private Xvfb.

#include "kernel/DisplayCheck.h"
#include "ToolUsage.h"
#include "ToolImages.h"
#include "ToolLut.h"

#include "document/lut/LutFiles.h"
#include "document/lut/editor/ui/LutEditorDialog.h"
#include "gui/IlvexMessageBox.h"
#include "gui/docking/FloatingLUT.h"

#include "document/adjust/widgets/CurvesWidget.h"
#include "kernel/IlvexApplication.h"
#include "style/StyleCatalogue.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace Ilvex;
using namespace Ilvex::Document;

namespace {

void usage(std::FILE* to)
{
    std::fprintf(to, "usage: lut-editor-demo IMAGE.png [LUT.cube|LUT.3dl] [--shot OUT.png]\n");
}

int usageError()
{
    usage(stderr);
    return 2;
}

// Waits in the event loop until the condition holds; false after the time.
bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    if (!Ilvex::displayAvailable(argc, argv))
        return 1;
    IlvexApplication app(argc, argv, QStringLiteral("lut-editor-demo"));
    // The library's questions and warnings in boxes over its windows, as in
    // the filter.
    Ilvex::GUI::installMessageBoxes();
    Style::applyStyleAndScale(Style::createStyle(Style::defaultStyleName()), 1.0);
    RegisterLutEditor();

    QString in, lutPath, shot;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--shot") && i + 1 < args.size())
            shot = args[++i];
        else if (args[i].startsWith(QLatin1String("--")))
            return usageError();
        else if (in.isEmpty())
            in = args[i];
        else if (lutPath.isEmpty())
            lutPath = args[i];
        else
            return usageError();
    }
    if (in.isEmpty())
        return usageError();
    if (const QString refused = OutputsRefusal({shot}); !refused.isEmpty()) {
        std::fprintf(stderr, "lut-editor-demo: %s\n", qPrintable(refused));
        return 1;
    }

    QString error;
    const QImage image = ToolImages::readImage(in, error);
    if (image.isNull()) {
        std::fprintf(stderr, "lut-editor-demo: %s\n", qPrintable(error));
        return 1;
    }
    const DataStorage::PixelPlane source = ToolImages::sourcePlane(image.convertToFormat(QImage::Format_RGB888));

    Lut3DParams params;
    const bool isNew = lutPath.isEmpty();
    if (!isNew) {
        params.lut = std::make_shared<cLUT_1D3_3D>();
        if (QString why; !readToolLut(lutPath, params, why)) {
            std::fprintf(stderr, "lut-editor-demo: %s\n", qPrintable(why));
            return 1;
        }
        params.name = QFileInfo(lutPath).fileName();
    }

    // The image the editor belongs to, as a plain window behind it.
    QLabel backdrop;
    backdrop.setWindowTitle(QStringLiteral("lut-editor-demo"));
    const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableSize()
                                                          : QSize(1280, 1024);
    backdrop.setPixmap(QPixmap::fromImage(image.scaled(screen, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    backdrop.show();

    std::unique_ptr<LutEditorBase> base = CreateLutEditor(isNew, nullptr);
    auto* editor = static_cast<Adj_LUTedit_UI*>(base.get());
    editor->setWindowFlag(Qt::FramelessWindowHint);
    editor->Open(params, source);
    auto* floating = new GUI::FloatingLUT(&backdrop);
    floating->addWidget(editor);
    floating->setTitle(editor->windowTitle());
    floating->resize(900, 720);
    floating->move(20, 20);
    floating->show();

    int code = 0;
    if (shot.isEmpty()) {
        QObject::connect(editor, &QDialog::finished, &app, &QCoreApplication::quit);
        code = app.exec();
    } else {
        if (!waitFor([&] { return editor->IsReady(); }, 30000)) {
            std::fprintf(stderr, "lut-editor-demo: the editor did not finish opening\n");
            return 1;
        }
        // A visible edit: the red curve bent, a node of the grid turned.
        editor->chkAllChs->setChecked(false);
        const int red = editor->CurveIndex(ChannelId_Red);
        editor->curveBox->SetCurvePoints(red, {{0.0f, 0.0f}, {0.4f, 0.65f}, {1.0f, 1.0f}});
        emit editor->curveBox->ChangedByMouse(red);
        // The first node of the outer circle, a key node, pulled inward.
        PolarView& grid = *editor->framePolarView;
        const int node = grid.nodeCount() - grid.sectors();
        const auto p = grid.nodeScreen(node);
        const QPointF c = grid.wheelCentre();
        grid.moveNode(node, QPointF(c.x() + 0.6 * (p.x - c.x()), c.y() + 0.6 * (p.y - c.y())), p.z);
        editor->OnCubeGridChanged();
        editor->OnDefferedUpdate();
        const int runs = editor->Preview().renderedRuns;
        const bool previewed = waitFor(
            [&] {
                return editor->Preview().renderedRuns > runs && !editor->Preview().busy &&
                       !editor->Preview().isRunning();
            },
            30000);
        if (!previewed) {
            std::fprintf(stderr, "lut-editor-demo: no preview within 30 s\n");
            return 1;
        }
        editor->framePolarView->waitForJobs();
        waitFor([] { return false; }, 300); // let the view and the grid repaint
        // From the screen: the sample view draws through OpenGL, which a
        // widget grab does not see.
        QScreen* screenOf = floating->screen();
        const QRect g = floating->frameGeometry();
        const QImage grabbed =
            screenOf ? screenOf->grabWindow(0, g.x(), g.y(), g.width(), g.height()).toImage() : QImage();
        editor->btnCancel->click();
        if (const QString error = saveToolImage(grabbed, shot); !error.isEmpty()) {
            std::fprintf(stderr, "lut-editor-demo: %s\n", qPrintable(error));
            code = 1;
        }
    }
    floating->hide();
    // The window holds the editor now: both go with it, as in the panel.
    base.release();
    delete floating;
    return code;
}
